/*
 * Records drawings into a ZMetafile, saves or renders them as BMP, JPEG, EMF or QImage, and checks
 * the result from its raw bytes or by loading the picture again. The canvas goes out of scope
 * before a picture is rendered, so the recording is finished by then. Bitmap rendering may halve
 * the metafile it is given when memory is short, while JPEG saving must keep the size asked. The
 * render memory limit and the file-size limit hold for the whole process, so the tests that lower
 * them put the old value back before they check the outcome.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QtEndian>
#include <csignal>
#include <map>
#include <sys/resource.h>

#include "testsupport.h"
#include "zcanvas.h"
#include "zodov_functions_canvas.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_pictures.h"

namespace {

// A small model picture: a red box with a black frame, a blue line and a caption.
void DrawSample(ZMetafile &mf)
{
  auto canvas = mf.CreateCanvas();
  // The style passed is bsClear, yet the tests expect a filled box (pixel 150,150 is pure red), so
  // the colour given here must end up as a solid fill.
  CanvasSetPenAndBrush(canvas.get(), 2, pmCopy, psSolid, clBlack, bsClear, clRed);
  // The probes below depend on these coordinates: the box centre is read at 150,150 in full size,
  // at 75,75 when halved and at 450,450 when tripled.
  canvas->Rectangle(100, 100, 200, 200);
  CanvasSetPlainPen(canvas.get(), 3, pmCopy, psSolid, clBlue);
  canvas->MoveTo(300, 50);
  canvas->LineTo(700, 50);
  CanvasSetFont(canvas.get(), QStringLiteral("DejaVu Sans"), 14, clBlack, true);
  canvas->Brush.Style = bsClear;
  canvas->TextOut(300, 300, QStringLiteral("Processo de compra"));
}

// Reads little-endian, the byte order of BMP and EMF files, on a host of either order. Bounds are
// not checked, so the caller must know that the array reaches past the bytes read.
quint16 U16At(const QByteArray &b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 U32At(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
qint32 I32At(const QByteArray &b, int at) { return qFromLittleEndian<qint32>(b.constData() + at); }

QByteArray ReadAll(const QString &path)
{
  QFile f(path);
  // A file that cannot be opened gives an empty array, so the size or content check that follows
  // reports the failure.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps the file-size limit of the process for one test.
struct FileSizeLimit {
  rlimit saved{};
  explicit FileSizeLimit(rlim_t bytes)
  {
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error instead, as on a full disk. The signal stays ignored after the
    // limit is lifted.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit l = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can raise
    // the soft one again without special rights.
    l.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &l);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved); }
};

}  // namespace

TEST(Pictures, BitmapIsOnePixelLargerOnWhite)
{
  ZMetafile mf(800, 600);
  DrawSample(mf);
  const QString path = zorvtest::MakeTempDir() + QStringLiteral("/modelo.bmp");
  ASSERT_TRUE(MetafileSaveAsBitmap(&mf, path));
  const QByteArray bytes = ReadAll(path);
  // 54 bytes are the 14 of the file header plus the 40 of the info header, which hold the offsets
  // read below.
  ASSERT_GT(bytes.size(), 54);
  EXPECT_EQ(bytes.left(2), QByteArray("BM"));
  EXPECT_EQ(I32At(bytes, 18), 801);
  // A BMP whose rows are stored top down has a negative height, so only the magnitude is compared.
  EXPECT_EQ(std::abs(I32At(bytes, 22)), 601);
  EXPECT_EQ(U16At(bytes, 28), 24);
  QImage img(path);
  ASSERT_EQ(img.size(), QSize(801, 601));
  EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255));
  // This is the added column and row, outside the 800 x 600 of the metafile; the white background
  // must reach it too.
  EXPECT_EQ(img.pixel(800, 600), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(150, 150), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(500, 50), qRgb(0, 0, 255));
  EXPECT_EQ(mf.Width(), 800);
}

TEST(Pictures, JpegIsOnePixelLargerOnWhite)
{
  ZMetafile mf(800, 600);
  DrawSample(mf);
  const QString path = zorvtest::MakeTempDir() + QStringLiteral("/modelo.jpg");
  ASSERT_TRUE(MetafileSaveAsJpeg(&mf, path));
  const QByteArray bytes = ReadAll(path);
  EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xD8"));
  QImage img(path);
  ASSERT_EQ(img.size(), QSize(801, 601));
  // JPEG is lossy, so colours are checked against thresholds and not for the exact values used
  // with the BMP.
  EXPECT_GT(qGray(img.pixel(5, 5)), 245);
  EXPECT_GT(qRed(img.pixel(150, 150)), 200);
  EXPECT_LT(qGreen(img.pixel(150, 150)), 60);
}

TEST(Pictures, UnwritablePathFailsEveryAttemptAndLeavesNoFile)
{
  ZMetafile mf(80, 60);
  DrawSample(mf);
  const QString dir = zorvtest::MakeTempDir();
  const QString bmp = dir + QStringLiteral("/missing/modelo.bmp");
  const QString jpg = dir + QStringLiteral("/missing/modelo.jpg");
  EXPECT_FALSE(MetafileSaveAsBitmap(&mf, bmp));
  EXPECT_FALSE(MetafileSaveAsJpeg(&mf, jpg));
  EXPECT_FALSE(QFile::exists(bmp));
  EXPECT_FALSE(QFile::exists(jpg));
}

TEST(Pictures, FailedSaveKeepsTheExistingFile)
{
  ZMetafile mf(800, 600);
  DrawSample(mf);
  const QString dir = zorvtest::MakeTempDir();
  for (const QString &name : {QStringLiteral("modelo.bmp"), QStringLiteral("modelo.jpg")}) {
    const QString path = dir + QLatin1Char('/') + name;
    {
      // The block closes the file, so its 20 bytes are on disk before a save is tried over them.
      QFile old(path);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("picture of yesterday");
    }
    bool saved = true;
    {
      FileSizeLimit limit(256);  // the disk is full for anything larger
      saved = name.endsWith(QLatin1String("bmp")) ? MetafileSaveAsBitmap(&mf, path) : MetafileSaveAsJpeg(&mf, path);
    }
    EXPECT_FALSE(saved) << name.toStdString();
    // A saver that opened the target for writing straight away would have truncated the old bytes
    // before it failed.
    EXPECT_EQ(ReadAll(path), QByteArray("picture of yesterday")) << name.toStdString();
  }
  // One file for each format: the failed saves left no visible temporary file beside them.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 2);
}

TEST(Pictures, OutOfMemoryHalvesTheMetafile)
{
  ZMetafile mf(800, 600);
  DrawSample(mf);
  const qint64 saved = MetafileRenderMemoryLimit();
  MetafileSetRenderMemoryLimit(500000);  // 801 x 601 x 3 does not fit, 401 x 301 x 3 does
  const QString path = zorvtest::MakeTempDir() + QStringLiteral("/modelo.bmp");
  const bool ok = MetafileSaveAsBitmap(&mf, path);
  // Restored before the assertion, because a failed ASSERT returns at once and would leave the low
  // limit to later tests.
  MetafileSetRenderMemoryLimit(saved);
  ASSERT_TRUE(ok);
  // The halving changes the caller's metafile itself: 800 x 600 becomes 400 x 300, and the bitmap
  // is again one pixel larger each way.
  EXPECT_EQ(mf.Width(), 400);
  EXPECT_EQ(mf.Height(), 300);
  QImage img(path);
  EXPECT_EQ(img.size(), QSize(401, 301));
  EXPECT_EQ(img.pixel(75, 75), qRgb(255, 0, 0));  // the red box at half scale
}

// At 300 % under a memory limit that made the whole bitmap halve twice, the
// JPEG keeps the size asked, its bands (the last one short) giving the very
// bytes of the whole bitmap encoded at once.
TEST(Pictures, JpegKeepsTheSizeAskedAndTheWholeBitmapsBytes)
{
  ZMetafile mf(800, 600);
  DrawSample(mf);
  mf.SetWidth(2400);
  mf.SetHeight(1800);
  QByteArray whole;
  {
    // Rendering may halve its argument, so it works on a copy and mf keeps 2400 x 1800 for the
    // save below.
    ZMetafile copy = mf;
    QImage bitmap;
    ASSERT_TRUE(MetafileRenderToBitmap(&copy, &bitmap, 24));
    // Confirms that the limit in force let the full size through; a halved bitmap would be no
    // reference for the bytes.
    ASSERT_EQ(bitmap.size(), QSize(2401, 1801));
    QBuffer buffer(&whole);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&buffer, "jpeg").write(bitmap));
  }
  const QString path = zorvtest::MakeTempDir() + QStringLiteral("/modelo.jpg");
  const qint64 saved = MetafileRenderMemoryLimit();
  // A row takes 2401 x 3 = 7203 bytes, so the limit is 460,992 bytes against 12,972,603 for the
  // whole picture. The rows add up as 28 x 64 + 9 = 1801.
  MetafileSetRenderMemoryLimit(2401 * 3 * 64);  // bands of 64 rows: 28 whole ones and one of 9
  const bool ok = MetafileSaveAsJpeg(&mf, path);
  MetafileSetRenderMemoryLimit(saved);
  ASSERT_TRUE(ok);
  EXPECT_EQ(mf.Width(), 2400);
  EXPECT_EQ(mf.Height(), 1800);
  const QByteArray bytes = ReadAll(path);
  EXPECT_EQ(bytes.size(), whole.size());
  // Compared as a bool so that a mismatch does not print both files; the size check above gives
  // the first hint.
  EXPECT_TRUE(bytes == whole);
  const QImage img(path);
  ASSERT_EQ(img.size(), QSize(2401, 1801));
  EXPECT_GT(qRed(img.pixel(450, 450)), 200);  // the red box at three times its size
  EXPECT_LT(qGreen(img.pixel(450, 450)), 60);
}

// A folder standing where the picture should go, or a disk that fills up
// while the bands are written: failure, and nothing left behind.
TEST(Pictures, JpegThatCannotBeWrittenLeavesNothing)
{
  ZMetafile mf(800, 600);
  {
    auto canvas = mf.CreateCanvas();
    for (int i = 0; i < 60; ++i) {  // enough detail to fill several of the encoder's buffers
      // With i up to 59 the colour parts stay within 0 to 255 (236 and 19 at the end), and the
      // last line starts at y = 590, inside the 600 of the metafile.
      CanvasSetFont(canvas.get(), QStringLiteral("DejaVu Sans"), 9, ColorFromRgb(i * 4, 0, 255 - i * 4), false);
      canvas->Brush.Style = bsClear;
      canvas->TextOut(5, i * 10, QStringLiteral("Atividade %1 da raia de compras e pagamentos do processo").arg(i));
    }
  }
  mf.SetWidth(2400);
  mf.SetHeight(1800);
  const QString dir = zorvtest::MakeTempDir();
  const QString path = dir + QStringLiteral("/modelo.jpg");
  ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("modelo.jpg")));
  EXPECT_FALSE(MetafileSaveAsJpeg(&mf, path));
  // The full-size saver tells its outcomes apart: 1 for saved, -1 for too large and -2 for not
  // written. MetafileSaveAsJpeg gives false for both failures.
  EXPECT_EQ(MetafileSaveAsJpegFullSize(&mf, path), -2);
  EXPECT_TRUE(QFileInfo(path).isDir());
  // Hidden entries are listed as well, so a temporary file with a leading dot would show up here.
  EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{QStringLiteral("modelo.jpg")});

  const QString full = dir + QStringLiteral("/cheio.jpg");
  int written = 0;
  {
    FileSizeLimit limit(100000);  // the disk fills up after a few bands
    written = MetafileSaveAsJpegFullSize(&mf, full);
  }
  EXPECT_EQ(written, -2);
  EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{QStringLiteral("modelo.jpg")});
  // Unlimited, the same picture is larger than what the disk took.
  ASSERT_EQ(MetafileSaveAsJpegFullSize(&mf, full), 1);
  // Shows that the limit of 100000 bytes really cut the file short, which explains the -2 above.
  EXPECT_GT(QFileInfo(full).size(), 100000);

  // Wider than a JPEG can be: too large, never shrunk, nothing written.
  ZMetafile wide = mf;
  // JPEG stores each dimension in 16 bits, so 65535 is the most it can express, and 70000 is
  // beyond that however little memory the picture needs.
  wide.SetWidth(70000);
  wide.SetHeight(20);
  const QString widePath = dir + QStringLiteral("/largo.jpg");
  EXPECT_EQ(MetafileSaveAsJpegFullSize(&wide, widePath), -1);
  EXPECT_FALSE(MetafileSaveAsJpeg(&wide, widePath));
  EXPECT_EQ(wide.Width(), 70000);
  // The listing is sorted by name, which fixes the order of the expected entries.
  EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            (QStringList{QStringLiteral("cheio.jpg"), QStringLiteral("modelo.jpg")}));
}

TEST(Pictures, RenderFailsWhenEvenHalfSizeDoesNotFit)
{
  ZMetafile mf(800, 600);
  DrawSample(mf);
  const qint64 saved = MetafileRenderMemoryLimit();
  // Half size still needs 401 x 301 x 3 = 362,103 bytes, so 1000 bytes rule out both tries.
  MetafileSetRenderMemoryLimit(1000);
  QImage bmp;
  const bool ok = MetafileRenderToBitmap(&mf, &bmp, 24);
  MetafileSetRenderMemoryLimit(saved);
  EXPECT_FALSE(ok);
  // 400 and not 200: the size is halved once before rendering gives up, and the metafile stays
  // halved after the failure.
  EXPECT_EQ(mf.Width(), 400);
}

TEST(Pictures, PixelFormats)
{
  // A maxColours of 0 marks a format without a palette, for which the colour count is not checked.
  struct Case { int bits; QImage::Format format; int maxColours; };
  // QImage has no format of 4 bits, so that depth comes back as Indexed8 with at most 16 colours.
  const Case cases[] = {{24, QImage::Format_RGB888, 0}, {16, QImage::Format_RGB16, 0},
                        {8, QImage::Format_Indexed8, 256}, {4, QImage::Format_Indexed8, 16},
                        {1, QImage::Format_Mono, 2}};
  for (const Case &c : cases) {
    ZMetafile mf(200, 100);
    DrawSample(mf);
    QImage bmp;
    ASSERT_TRUE(MetafileRenderToBitmap(&mf, &bmp, c.bits)) << c.bits;
    EXPECT_EQ(bmp.format(), c.format) << c.bits;
    EXPECT_EQ(bmp.size(), QSize(201, 101)) << c.bits;
    EXPECT_EQ(bmp.pixel(0, 0), qRgb(255, 255, 255)) << c.bits;
    if (c.maxColours) {
      EXPECT_LE(bmp.colorCount(), c.maxColours) << c.bits;
    }
  }
}

TEST(Pictures, EmfFileHoldsRealRecords)
{
  ZMetafile mf(800, 600);
  {
    auto canvas = mf.CreateCanvas();
    CanvasSetPenAndBrush(canvas.get(), 2, pmCopy, psSolid, clBlack, bsClear, clRed);
    canvas->Rectangle(100, 100, 200, 200);
    CanvasSetDashedPen(canvas.get(), 2, pmCopy, psDash, clBlue, 100);
    canvas->MoveTo(300, 50);
    canvas->LineTo(700, 50);
    CanvasSetFont(canvas.get(), QStringLiteral("Arial"), 12, clGray, false);
    canvas->Brush.Style = bsClear;
    canvas->TextOut(300, 300, QStringLiteral("Processo de compra"));
    QImage icon(4, 2, QImage::Format_RGB32);
    icon.fill(Qt::green);
    // Qt counts both corners as inside, which makes this rectangle 41 x 21. The record is expected
    // to hold 40 x 20, so the canvas must take the corners as edges: 50 - 10 and 30 - 10.
    canvas->StretchDraw(QRect(QPoint(10, 10), QPoint(50, 30)), icon);
  }
  const QString path = zorvtest::MakeTempDir() + QStringLiteral("/modelo.emf");
  ASSERT_TRUE(mf.SaveToEmfFile(path));
  const QByteArray b = ReadAll(path);
  ASSERT_GE(b.size(), 108);

  // Header.
  EXPECT_EQ(U32At(b, 0), 1u);
  EXPECT_EQ(U32At(b, 40), 0x464D4520u);  // " EMF"
  EXPECT_EQ(U32At(b, 48), static_cast<quint32>(b.size()));
  EXPECT_EQ(I32At(b, 24), 0);
  // 800 pixels at 96 to the inch, with 2540 hundredths of a millimetre to the inch: 2032000 / 96
  // gives 21166 in whole numbers.
  EXPECT_EQ(I32At(b, 32), 800 * 2540 / 96);  // frame right in 0.01 mm

  // Walk the records.
  std::map<quint32, int> count;
  std::vector<std::pair<quint32, int>> records;
  int at = 0;
  // A record starts with its type and its size, four bytes each, and the size covers the whole
  // record, so adding it leads to the next one.
  while (at + 8 <= b.size()) {
    const quint32 type = U32At(b, at), size = U32At(b, at + 4);
    // A size of 0 would keep the loop in place for ever, and one past the end would make the later
    // reads leave the array.
    ASSERT_GE(size, 8u);
    ASSERT_EQ(size % 4, 0u);
    ASSERT_LE(at + static_cast<int>(size), b.size());
    records.emplace_back(type, at);
    ++count[type];
    at += static_cast<int>(size);
  }
  EXPECT_EQ(at, b.size());
  // The header counts itself as a record, as the walk does by starting at offset 0.
  EXPECT_EQ(U32At(b, 52), static_cast<quint32>(records.size()));
  EXPECT_EQ(records.back().first, 14u);  // EOF
  EXPECT_GE(count[95], 1);  // EXTCREATEPEN
  EXPECT_GE(count[39], 1);  // CREATEBRUSHINDIRECT
  EXPECT_GE(count[82], 1);  // EXTCREATEFONTINDIRECTW
  EXPECT_EQ(count[81], 1);  // STRETCHDIBITS

  bool filledBox = false, dashedPen = false, caption = false, picture = false;
  for (const auto &[type, off] : records) {
    if (type == 3) {  // POLYGON: the red box, right and bottom exclusive
      const int n = static_cast<int>(U32At(b, off + 24));
      int minX = 1 << 30, maxX = -(1 << 30);
      for (int i = 0; i < n; ++i) {
        minX = std::min(minX, I32At(b, off + 28 + i * 8));
        maxX = std::max(maxX, I32At(b, off + 28 + i * 8));
      }
      // A polygon without points keeps the start values of plus and minus 1 << 30 and cannot
      // match.
      if (minX == 100 && maxX == 199)
        filledBox = true;
    }
    if (type == 95) {  // EXTCREATEPEN: geometric, user style, flat ends, bevel joins
      const quint32 style = U32At(b, off + 28);
      // The low four bits hold the line style, 7 being the user style. The pen must be 2 wide with
      // two entries, a dash of 16 and a gap of 4. Colours are stored as blue, green, red from the
      // top, so 0xFF0000 is blue. The flag is assigned afresh, so the last such pen decides.
      if ((style & 0xF) == 7) {
        dashedPen = (style & 0x10000) && (style & 0x200) && (style & 0x1000) && U32At(b, off + 32) == 2 &&
                    U32At(b, off + 48) == 2 && U32At(b, off + 52) == 16 && U32At(b, off + 56) == 4 &&
                    U32At(b, off + 40) == 0xFF0000u;
      }
    }
    if (type == 84) {  // EXTTEXTOUTW
      const int chars = static_cast<int>(U32At(b, off + 44));
      // The string offset counts from the start of the record, and the text is held in 16-bit
      // units.
      const int offString = static_cast<int>(U32At(b, off + 48));
      QString text;
      for (int i = 0; i < chars; ++i)
        text.append(QChar(U16At(b, off + offString + i * 2)));
      caption = text == QStringLiteral("Processo de compra");
    }
    if (type == 81) {  // STRETCHDIBITS into 10,10 - 50,30 from a 4 x 2 bitmap
      // The destination corner is at 24 and 28 and its size at 72 and 76. The bitmap header found
      // through the offset starts with its own size, 40, then width and height.
      const int offBmi = static_cast<int>(U32At(b, off + 48));
      picture = I32At(b, off + 24) == 10 && I32At(b, off + 28) == 10 && I32At(b, off + 72) == 40 &&
                I32At(b, off + 76) == 20 && U32At(b, off + offBmi) == 40 && I32At(b, off + offBmi + 4) == 4 &&
                I32At(b, off + offBmi + 8) == 2;
    }
  }
  EXPECT_TRUE(filledBox);
  EXPECT_TRUE(dashedPen);
  EXPECT_TRUE(caption);
  EXPECT_TRUE(picture);
}

// A recording's bounds are only what was drawn so far: a polygon or polyline
// beyond them, first on the canvas or after a dot in the corner, is drawn.
TEST(Pictures, PolygonsBeyondWhatTheRecordingHeldAreDrawn)
{
  struct Case { bool dotFirst; bool line; };
  const Case cases[] = {{false, false}, {true, false}, {true, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "ponto " << c.dotFirst << ", linha " << c.line);
    const QPoint at(150, 60);
    ZMetafile mf(200, 100);
    {
      auto canvas = mf.CreateCanvas();
      if (c.dotFirst) {
        // One step away from white, the dot is hard to see, but it gives the recording bounds in
        // the corner, far from the shape around 150,60.
        CanvasSetPlainPen(canvas.get(), 1, pmCopy, psSolid, 0xFFFFFE);
        canvas->MoveTo(0, 0);
        canvas->LineTo(0, 1);
      }
      CanvasSetPenAndBrush(canvas.get(), 3, pmCopy, psSolid, clBlack, bsSolid, clBlack);
      // The shape spans 130 to 170 across and 40 to 80 down. The first point is repeated at the
      // end so that the polyline closes as well.
      const QList<QPoint> chevron{at + QPoint(-20, -20), at + QPoint(10, -20), at + QPoint(20, 0),
                                  at + QPoint(10, 20),   at + QPoint(-20, 20), at + QPoint(-10, 0),
                                  at + QPoint(-20, -20)};
      if (c.line)
        canvas->Polyline(chevron);
      else
        canvas->Polygon(chevron);
    }
    QImage bmp;
    ASSERT_TRUE(MetafileRenderToBitmap(&mf, &bmp, 24));
    // A polygon is filled, so its middle is probed. A polyline has no fill, so the probe sits on
    // its top edge, which runs from 130 to 160 at y = 40.
    const QPoint probe = c.line ? QPoint(150, 40) : QPoint(150, 60);
    EXPECT_EQ(bmp.pixel(probe), qRgb(0, 0, 0));
  }
}
