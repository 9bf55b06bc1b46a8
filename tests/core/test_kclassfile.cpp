/*
 * Checks a line-based text file class against real files in a scratch folder. A test writes bytes
 * directly or through kClassFile, then reads them back the other way, so that reader and writer
 * are not only checked against each other. The mark at the start of the file decides the encoding
 * for reading and for later appending: 0 is code page 1252, 1 is UTF-8 and 2 is little-endian
 * UTF-16. An object moves between reading and writing, and RewindForReading is needed before lines
 * can be read after a write.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "kclassfile.h"
#include "testsupport.h"

namespace {

// Returns the raw bytes, so an empty file and one that cannot be opened give different results.
QByteArray ReadOrMissing(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Returns void because the ASSERT macros leave the function with a plain return. A failure here is
// recorded but does not stop the calling test.
void WriteRaw(const QString &path, const QByteArray &bytes)
{
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// Collects lines with their endings until ReadLine fails. If the file does not open, the result is
// one line of explanation and the encoding argument keeps its old value.
QStringList ReadLines(const QString &path, unsigned char *encoding = nullptr)
{
  kClassFile f;
  QStringList lines;
  if (!f.OpenForReading(path))
    return {QStringLiteral("<not opened>")};
  if (encoding)
    *encoding = f.Encoding;
  QString line;
  while (f.ReadLine(line))
    lines << line;
  return lines;
}

class TextFile : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each one asks for its own folder.
  QString dir = zorvtest::MakeTempDir(QStringLiteral("kfile"));
  QString Path(const char *name) const { return dir + u'/' + QLatin1String(name); }
};

}  // namespace

TEST_F(TextFile, NewFileHoldsOnlyTheMarkOfItsEncoding)
{
  struct Case { int encoding; QByteArray mark; };
  // Encoding 7 is not a known one and gives a file without a mark, as 0 does.
  const Case cases[] = {{0, QByteArray()},
                        {1, QByteArray("\xEF\xBB\xBF")},
                        {2, QByteArray("\xFF\xFE")},
                        {7, QByteArray()}};
  for (const Case &c : cases) {
    const QString path = Path("new.txt");
    // The earlier contents show that creating truncates, also where no mark is written over them.
    WriteRaw(path, "old contents that must go");
    kClassFile f;
    ASSERT_TRUE(f.CreateForWriting(path, c.encoding)) << c.encoding;
    EXPECT_TRUE(f.Writing);
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(ReadOrMissing(path), c.mark) << c.encoding;
  }
}

TEST_F(TextFile, WritesLinesWithCrLfInTheFileEncoding)
{
  struct Case { int encoding; QByteArray bytes; };
  // The same text in three forms: the euro sign is the byte 80, then E2 82 AC, then AC 20. The
  // mark is a separate literal because a hex escape would swallow the following a, b and c. The
  // last row needs its length, 2 + 10 + 14 = 26, because of the zero bytes.
  const Case cases[] = {
      {0, QByteArray("abc\r\n\xA4\xE7\xE3o\x80\r\n")},
      {1, QByteArray("\xEF\xBB\xBF" "abc\r\n\xC2\xA4\xC3\xA7\xC3\xA3o\xE2\x82\xAC\r\n")},
      {2, QByteArray("\xFF\xFE" "a\0b\0c\0\r\0\n\0\xA4\0\xE7\0\xE3\0o\0\xAC\x20\r\0\n\0", 26)}};
  for (const Case &c : cases) {
    const QString path = Path("lines.txt");
    kClassFile f;
    ASSERT_TRUE(f.CreateForWriting(path, c.encoding));
    EXPECT_TRUE(f.WriteLine(QStringLiteral("abc")));
    EXPECT_TRUE(f.Write(QString()));  // writes nothing
    EXPECT_TRUE(f.WriteLine(QStringLiteral("¤ção€")));
    f.Close();
    EXPECT_EQ(ReadOrMissing(path), c.bytes) << c.encoding;
  }
}

TEST_F(TextFile, ReadsBackWhatItWroteInEveryEncoding)
{
  // The empty line must come back as a bare CR LF and must not be taken for the end of the file.
  const QStringList written = {QStringLiteral("first line"), QStringLiteral("¤ acentuação ÀÉÎÕÜ ç €"),
                               QString(), QStringLiteral("last")};
  for (int encoding : {0, 1, 2}) {
    const QString path = Path("roundtrip.txt");
    {
      // There is no Close call: the end of this scope destroys the writer, and the complete file
      // must be on disk for the read that follows.
      kClassFile f;
      ASSERT_TRUE(f.CreateForWriting(path, encoding));
      for (const QString &l : written)
        ASSERT_TRUE(f.WriteLine(l));
    }
    // 99 is no valid encoding, so a value that was not set would show.
    unsigned char detected = 99;
    const QStringList lines = ReadLines(path, &detected);
    EXPECT_EQ(detected, encoding);
    ASSERT_EQ(lines.size(), written.size()) << encoding;
    for (qsizetype i = 0; i < lines.size(); ++i)
      EXPECT_EQ(lines[i], written[i] + QStringLiteral("\r\n")) << encoding;
  }
}

TEST_F(TextFile, DetectsTheEncodingByTheMarkOnly)
{
  struct Case { QByteArray bytes; unsigned char encoding; };
  // A mark counts only when complete: EF BB and a single FF are read as code page 1252, and so is
  // UTF-8 text without a mark.
  const Case cases[] = {{QByteArray("\xFF\xFE"), 2},
                        {QByteArray("\xFF\xFE" "a\0", 4), 2},
                        {QByteArray("\xEF\xBB\xBF"), 1},
                        {QByteArray("\xEF\xBB"), 0},
                        {QByteArray("\xFF"), 0},
                        {QByteArray(), 0},
                        {QByteArray("\xC3\xA7" "abc"), 0}};
  for (const Case &c : cases) {
    const QString path = Path("detect.txt");
    WriteRaw(path, c.bytes);
    kClassFile f;
    ASSERT_TRUE(f.OpenForReading(path));
    EXPECT_EQ(f.Encoding, c.encoding) << c.bytes.toHex().constData();
    EXPECT_EQ(f.CharSize, c.encoding == 2 ? 2u : 1u);
    EXPECT_EQ(f.BomLength, c.encoding == 2 ? 2u : c.encoding == 1 ? 3u : 0u);
  }
}

TEST_F(TextFile, LinesKeepTheirEndingsAndTheLastLineMayHaveNone)
{
  const QString path = Path("endings.txt");
  // A CR alone does not end a line, so the third line contains one.
  WriteRaw(path, "one\r\ntwo\nthree\rstill three\r\nlast");
  EXPECT_EQ(ReadLines(path), (QStringList{"one\r\n", "two\n", "three\rstill three\r\n", "last"}));

  kClassFile f;
  ASSERT_TRUE(f.OpenForReading(path));
  QString line;
  while (f.ReadLine(line)) {
  }
  EXPECT_EQ(line, QStringLiteral("last"));  // untouched by the failed read
  // Reading again at the end keeps failing and still leaves the caller's text alone.
  EXPECT_FALSE(f.ReadLine(line));
  EXPECT_EQ(line, QStringLiteral("last"));
}

TEST_F(TextFile, LongLinesAndLineFeedsAtAnyPositionAreReadWhole)
{
  // Lines of every length around the old 49-byte piece, with LF and CR LF
  // endings: none is ever joined to the next.
  QByteArray bytes;
  QStringList expected;
  for (int len = 40; len <= 130; ++len) {
    // The letter changes with the length, so a wrongly joined or split line is easy to see in a
    // failure.
    const QByteArray body(len, char('a' + len % 26));
    const QByteArray ending = len % 2 ? QByteArray("\n") : QByteArray("\r\n");
    bytes += body + ending;
    expected << QString::fromLatin1(body + ending);
  }
  const QString path = Path("long.txt");
  WriteRaw(path, bytes);
  EXPECT_EQ(ReadLines(path), expected);
}

TEST_F(TextFile, Utf8CharactersAcrossAnyBoundaryAreDecoded)
{
  // A line much longer than the read-ahead block, made of two-byte and
  // three-byte characters, so that block edges fall inside characters.
  QString longLine;
  // Each group of € ç ç takes 7 bytes, 140000 in total. Block edges therefore shift through the
  // group unless the block size is a multiple of 7.
  for (int i = 0; i < 60000; ++i)
    longLine += i % 3 ? QStringLiteral("ç") : QStringLiteral("€");
  // With 48 leading bytes, a cut after 49 bytes falls between the two bytes of ç.
  QString shortLine = QString(48, u'x') + QStringLiteral("çã€ ÀÉÎ");
  const QString path = Path("utf8.txt");
  WriteRaw(path, "\xEF\xBB\xBF" + shortLine.toUtf8() + "\r\n" + longLine.toUtf8() + "\r\nend");
  EXPECT_EQ(ReadLines(path), (QStringList{shortLine + "\r\n", longLine + "\r\n", "end"}));
}

TEST_F(TextFile, NulBytesInsideALineAreKept)
{
  const QString path = Path("nul.txt");
  // The size is given because the literal would otherwise end at the zero byte.
  WriteRaw(path, QByteArray("ab\0cd\r\nef", 9));
  EXPECT_EQ(ReadLines(path), (QStringList{QString::fromLatin1("ab\0cd\r\n", 7), "ef"}));
}

TEST_F(TextFile, Utf8FileWithoutMarkIsReadAsCodePage1252)
{
  const QString path = Path("nomark.txt");
  // Each byte becomes one character: C3 A7 turns into Ã§, and the three bytes of the euro sign
  // into â‚¬.
  WriteRaw(path, "a\xC3\xA7\xE2\x82\xAC\r\n");
  EXPECT_EQ(ReadLines(path), QStringList{QStringLiteral("aÃ§â‚¬\r\n")});
}

TEST_F(TextFile, InvalidUtf8LineComesBackUndecoded)
{
  const QString path = Path("invalid.txt");
  // A stray continuation byte, an overlong form, a cut character, and a
  // valid line after them.
  WriteRaw(path, "\xEF\xBB\xBF" "a\x80z\r\n" "\xC0\xAF\r\n" "ok \xC3\r\n" "\xC3\xA7\r\n");
  // The fallback to code page 1252 holds for one line only: byte 80 becomes €, while the valid
  // last line is decoded as UTF-8 again.
  EXPECT_EQ(ReadLines(path), (QStringList{QStringLiteral("a€z\r\n"), QStringLiteral("À¯\r\n"),
                                          QStringLiteral("ok Ã\r\n"), QStringLiteral("ç\r\n")}));
}

TEST_F(TextFile, TruncatedUtf16FileLosesOnlyItsLoneLastByte)
{
  const QString path = Path("cut16.txt");
  // 2 bytes of mark, four whole characters and half of a fifth make 11 bytes. The half character
  // is dropped and b is still returned as a last line.
  WriteRaw(path, QByteArray("\xFF\xFE" "a\0\r\0\n\0b\0c", 11));
  EXPECT_EQ(ReadLines(path), (QStringList{"a\r\n", "b"}));

  WriteRaw(path, QByteArray("\xFF\xFE" "x", 3));
  EXPECT_EQ(ReadLines(path), QStringList());
}

TEST_F(TextFile, WritingAfterReadingAppendsInTheFileEncoding)
{
  const QString path = Path("append16.txt");
  {
    kClassFile f;
    ASSERT_TRUE(f.CreateForWriting(path, 2));
    ASSERT_TRUE(f.WriteLine(QStringLiteral("one")));
  }
  kClassFile f;
  ASSERT_TRUE(f.OpenForReading(path));
  QString line;
  ASSERT_TRUE(f.ReadLine(line));
  ASSERT_TRUE(f.RewindForReading());  // positioned at the start again
  // Write has to go to the end although the position is at the start; otherwise it would overwrite
  // the first line.
  EXPECT_TRUE(f.Write(QStringLiteral("two")));
  EXPECT_TRUE(f.Writing);
  EXPECT_FALSE(f.Reading);
  EXPECT_FALSE(f.ReadLine(line));  // at the end until rewound
  ASSERT_TRUE(f.RewindForReading());
  QStringList lines;
  while (f.ReadLine(line))
    lines << line;
  EXPECT_EQ(lines, (QStringList{"one\r\n", "two"}));
  f.Close();
  // 2 + 10 + 6 = 18 bytes: appending adds no second mark and no line ending.
  EXPECT_EQ(ReadOrMissing(path), QByteArray("\xFF\xFE" "o\0n\0e\0\r\0\n\0t\0w\0o\0", 18));
}

TEST_F(TextFile, ReadOnlyFileCanBeReadButNotWritten)
{
  QString path = Path("readonly.txt");
  WriteRaw(path, "line\r\n");
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  EXPECT_EQ(ReadLines(path), QStringList{"line\r\n"});
  if (QFile(path).open(QIODevice::ReadWrite)) {
    // Permissions do not bind this user: take a file no one may write.
    path = QStringLiteral("/sys/kernel/address_bits");
    if (!QFile::exists(path) || QFile(path).open(QIODevice::ReadWrite))
      GTEST_SKIP() << "no file here refuses writing";
  }
  // The contents of the substitute file are not known here, so the bytes are compared before and
  // after.
  const QByteArray before = ReadOrMissing(path);
  kClassFile f;
  // Opening must succeed without permission to write; the refusal comes only with Write.
  ASSERT_TRUE(f.OpenForReading(path));
  QString line;
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_FALSE(line.isEmpty());
  EXPECT_FALSE(f.Write(QStringLiteral("more")));
  f.Close();
  EXPECT_EQ(ReadOrMissing(path), before);
}

TEST_F(TextFile, MissingFileOrFolderOpensNothing)
{
  kClassFile f;
  for (const QString &path : {Path("missing.txt"), dir}) {
    EXPECT_FALSE(f.OpenForReading(path));
    EXPECT_FALSE(f.Opened);
    // 255 stands for no open file, which keeps it apart from encoding 0.
    EXPECT_EQ(f.Encoding, 255);
    QString line = QStringLiteral("kept");
    EXPECT_FALSE(f.ReadLine(line));
    EXPECT_EQ(line, QStringLiteral("kept"));
    EXPECT_FALSE(f.Write(QStringLiteral("x")));
    EXPECT_FALSE(f.Close());
  }
  // Neither the failed opening nor the refused Write may leave a new file behind.
  EXPECT_FALSE(QFile::exists(Path("missing.txt")));
  EXPECT_FALSE(f.CreateForWriting(dir + QStringLiteral("/no/such/folder/x.txt"), 1));
}

TEST_F(TextFile, OpeningAnotherFileClosesTheFirst)
{
  const QString a = Path("a.txt"), b = Path("b.txt");
  WriteRaw(b, "b\r\n");
  kClassFile f;
  ASSERT_TRUE(f.CreateForWriting(a, 1));
  ASSERT_TRUE(f.Write(QStringLiteral("pending")));
  ASSERT_TRUE(f.OpenForReading(b));
  // Read while the object is still alive, so the pending text must have been written out by the
  // second opening and not by the destructor.
  EXPECT_EQ(ReadOrMissing(a), QByteArray("\xEF\xBB\xBFpending"));
  QString line;
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line, QStringLiteral("b\r\n"));
}
