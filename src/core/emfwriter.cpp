/*
 * Records what a QPainter draws as the records of a Windows enhanced metafile (EMF). The paint
 * engine keeps the painter's pen, brush, font and transform, maps each shape to whole device
 * pixels itself, and appends records to a buffer in memory, selecting pens, brushes and fonts only
 * when a drawing call needs them. When painting ends it puts the header in front, since that holds
 * the final size, record count and bounds, and hands the result to a byte array or a file.
 * EmfWriter is the paint device: it supplies size and resolution, owns the engine and receives the
 * outcome.
 */
#include "emfwriter.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainterPath>
#include <QSaveFile>
#include <QtEndian>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "zodov_functions_pictures.h"

namespace {

// These numbers are written to the file as record types, so they are fixed by the EMF format.
enum : quint32 {
  EMR_HEADER = 1, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_POLYPOLYLINE = 7, EMR_POLYPOLYGON = 8,
  EMR_EOF = 14, EMR_SETBKMODE = 18, EMR_SETPOLYFILLMODE = 19, EMR_SETTEXTALIGN = 22,
  EMR_SETTEXTCOLOR = 24, EMR_SELECTOBJECT = 37, EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40,
  EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTW = 84, EMR_EXTCREATEPEN = 95,
};
// Stock objects have the high bit set, which tells them apart from the slots below in the same
// field of a select record.
constexpr quint32 kNullBrush = 0x80000005, kNullPen = 0x80000008, kSystemFont = 0x8000000D;
// One slot per kind of object, reused through Replace. The handle count in Header covers these
// three plus index 0, which the format reserves, so a further slot must raise it.
constexpr quint32 kPenSlot = 1, kBrushSlot = 2, kFontSlot = 3;

// Red goes into the lowest byte: red 255, green 128, blue 0 gives 0x0080FF.
quint32 ColorRef(const QColor &c) { return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16); }

// Rounds to a whole pixel and clamps first, so the cast cannot overflow. The lower bound leaves
// out the lowest qint32, so a result can also be negated, as drawTextItem does for the font
// height.
qint32 Px(qreal v)
{
  const qreal r = std::round(v);
  return static_cast<qint32>(std::clamp<qreal>(r, -2147483647.0, 2147483647.0));
}

// One record being built: little-endian fields, padded to 4 bytes.
class Record {
 public:
  // Writes the type and a zero that holds the place of the record's size until Finish fills it in.
  explicit Record(quint32 type) { U32(type); U32(0); }
  Record &U32(quint32 v) { char b[4]; qToLittleEndian(v, b); data_.append(b, 4); return *this; }
  Record &I32(qint32 v) { return U32(static_cast<quint32>(v)); }
  Record &U16(quint16 v) { char b[2]; qToLittleEndian(v, b); data_.append(b, 2); return *this; }
  Record &U8(quint8 v) { data_.append(static_cast<char>(v)); return *this; }
  // Writes the bit pattern of the float, not its value converted to an integer.
  Record &F32(float v) { quint32 u; std::memcpy(&u, &v, 4); return U32(u); }
  Record &Bytes(const QByteArray &b) { data_.append(b); return *this; }
  // QRect's right and bottom are the last pixels inside, which is how EMF bounds are meant:
  // QRect(0, 0, 10, 10) is written as 0, 0, 9, 9.
  Record &Rect(const QRect &r) { return I32(r.left()).I32(r.top()).I32(r.right()).I32(r.bottom()); }
  Record &Utf16(const QString &s, int chars)  // exactly chars code units, zero-filled
  {
    for (int i = 0; i < chars; ++i)
      U16(i < s.size() ? s.at(i).unicode() : 0);
    return *this;
  }
  int Size() const { return static_cast<int>(data_.size()); }
  // Pads before it stores the size at offset 4, because the size has to include the padding for a
  // reader to find the next record.
  QByteArray Finish()
  {
    while (data_.size() % 4)
      data_.append('\0');
    qToLittleEndian(static_cast<quint32>(data_.size()), data_.data() + 4);
    return data_;
  }

 private:
  QByteArray data_;
};

// A flat line still counts here: the bounding rectangle of an integer polygon includes its end
// points, so it is at least one pixel wide and high.
QRect BoundsOf(const QList<QPolygon> &polys)
{
  QRect r;
  for (const QPolygon &p : polys)
    r |= p.boundingRect();
  return r;
}

}  // namespace

// Fills and outlines are written as separate records, the fill first so that the outline lies on
// top. Coordinates in the records are already transformed, so the metafile needs no transform
// records.
class EmfPaintEngine : public QPaintEngine {
 public:
  explicit EmfPaintEngine(EmfWriter *device) : QPaintEngine(AllFeatures), dev_(device) {}

  // Empties the buffer and sets the remembered selections to values no real one has, so the first
  // pen, brush, font, text colour and fill mode used are written out.
  bool begin(QPaintDevice *) override
  {
    body_.clear();
    records_ = 0;
    bounds_ = QRect();
    penKey_.clear();
    brushKey_.clear();
    fontKey_.clear();
    textColor_ = 0xFFFFFFFF;
    fillMode_ = 0;
    Add(Record(EMR_SETBKMODE).U32(1));     // transparent text background
    Add(Record(EMR_SETTEXTALIGN).U32(24));  // reference point on the baseline
    setActive(true);
    return true;
  }

  bool end() override
  {
    // Selects stock objects in place of the pen and brush slots before the file closes.
    SelectStock(kNullPen);
    SelectStock(kNullBrush);
    // No palette entries, their offset, and this record's own length: 8 bytes of type and size
    // plus three fields make 20.
    Add(Record(EMR_EOF).U32(0).U32(16).U32(20));
    // Only now are the record count, bounds and body size final, so the header must be built after
    // the last Add.
    const QByteArray file = Header() + body_;
    // The byte array comes first: when there is one, neither the path nor the way of writing is
    // looked at.
    if (dev_->out_) {
      *dev_->out_ = file;
      dev_->written_ = true;
      setActive(false);
      return true;
    }
    if (dev_->how_ == kEmfFileWrite::NewPrivate) {
      const bool ok = SaveNewPrivateFile(dev_->path_, file);
      if (!ok)
        dev_->error_ = QStringLiteral("O arquivo não pôde ser gravado: ") + dev_->path_;
      dev_->written_ = ok;
      setActive(false);
      return ok;
    }
    QSaveFile out(dev_->path_);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed or
    // short write leaves an existing file as it was.
    bool ok = out.open(QIODevice::WriteOnly) && out.write(file) == file.size() && out.flush() &&
              out.size() == file.size();
    ok = ok && out.commit();
    if (!ok) {
      dev_->error_ = out.errorString();
      out.cancelWriting();
    }
    dev_->written_ = ok;
    setActive(false);
    return ok;
  }

  // Copies only what changed and writes nothing. The records follow at the next drawing call, so a
  // state that is set but not drawn with costs no record.
  void updateState(const QPaintEngineState &state) override
  {
    const DirtyFlags f = state.state();
    if (f & DirtyPen)
      pen_ = state.pen();
    if (f & DirtyBrush)
      brush_ = state.brush();
    if (f & DirtyFont)
      font_ = state.font();
    if (f & DirtyTransform)
      xf_ = state.transform();
  }

  void drawPath(const QPainterPath &path) override
  {
    // Mapping comes before the curves are flattened, so the line segments suit the final size and
    // not the unscaled path.
    const QPainterPath p = xf_.map(path);
    if (brush_.style() != Qt::NoBrush) {
      QList<QPolygon> polys;
      for (const QPolygonF &poly : p.toFillPolygons())
        polys.append(poly.toPolygon());
      FillPolys(polys, p.fillRule() == Qt::WindingFill);
    }
    if (pen_.style() != Qt::NoPen) {
      QList<QPolygon> lines;
      // Outlines use the subpaths as drawn; the fill polygons above may join several subpaths with
      // connecting edges that must not be stroked.
      for (const QPolygonF &poly : p.toSubpathPolygons())
        lines.append(poly.toPolygon());
      StrokePolys(lines);
    }
  }

  void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
  {
    QPolygonF poly;
    for (int i = 0; i < count; ++i)
      poly.append(points[i]);
    const QPolygon mapped = xf_.map(poly).toPolygon();
    if (mode != PolylineMode && brush_.style() != Qt::NoBrush)
      FillPolys({mapped}, mode == WindingMode);
    if (pen_.style() != Qt::NoPen) {
      QPolygon line = mapped;
      // A polyline record does not close itself, so a closed shape gets its first point again at
      // the end.
      if (mode != PolylineMode && !line.isEmpty())
        line.append(line.first());
      StrokePolys({line});
    }
  }

  void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
  {
    QList<QPointF> f;
    for (int i = 0; i < count; ++i)
      f.append(points[i]);
    drawPolygon(f.constData(), count, mode);
  }

  void drawTextItem(const QPointF &p, const QTextItem &item) override
  {
    const QString text = item.text();
    if (text.isEmpty())
      return;
    const QFont font = item.font();
    // One factor for both directions: scaling by 2 and 2 has determinant 4 and gives 2; unequal
    // factors 1 and 4 also give 2, their geometric mean.
    const qreal scale = std::sqrt(std::abs(xf_.determinant()));
    const qreal angle = qRadiansToDegrees(std::atan2(xf_.m12(), xf_.m11()));
    const QFontMetricsF fm(font, dev_);
    // A font set in points has no pixel size, so it is worked out from the device's resolution: 12
    // points at 96 dpi are 16 pixels.
    const qreal pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dev_->dpi_ / 72.0;
    // A negative height asks for the character height without internal leading, which matches Qt's
    // pixel size. Angles are tenths of a degree counterclockwise, while Qt turns clockwise, hence
    // the sign: a quarter turn in Qt becomes -900.
    SelectFont(font, -Px(pixels * scale), Px(-angle * 10));
    const quint32 color = ColorRef(pen_.color());
    if (color != textColor_) {
      Add(Record(EMR_SETTEXTCOLOR).U32(color));
      textColor_ = color;
    }
    const QPointF at = xf_.map(p);
    const int n = static_cast<int>(text.size());
    const QRectF box = xf_.mapRect(QRectF(p.x(), p.y() - fm.ascent(), fm.horizontalAdvance(text), fm.height()));
    const QRect bounds = box.toAlignedRect();
    bounds_ |= bounds;
    // The string takes whole 4-byte units: 3 characters are 6 bytes and occupy 8, so the advances
    // start at 76 + 8 = 84.
    const int stringBytes = ((n * 2) + 3) / 4 * 4;
    Record r(EMR_EXTTEXTOUTW);
    r.Rect(bounds).U32(1).F32(0).F32(0);            // compatible graphics mode, no scaling
    r.I32(Px(at.x())).I32(Px(at.y())).U32(n).U32(76).U32(0).Rect(QRect(0, 0, 0, 0)).U32(76 + stringBytes);
    r.Utf16(text, n);
    if (n % 2)
      r.U16(0);
    // One advance per code unit, scaled like the font, so the spacing is stored in the file and
    // not left to the program that plays it.
    for (int i = 0; i < n; ++i)
      r.U32(static_cast<quint32>(Px(fm.horizontalAdvance(text.at(i)) * scale)));
    Add(std::move(r));
  }

  void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override
  {
    drawImage(r, pm.toImage(), sr, Qt::AutoColor);
  }

  void drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags) override
  {
    // The source part is cut out first; RGB888 has no alpha, so transparency is not carried over.
    const QImage src = image.copy(sr.toRect()).convertToFormat(QImage::Format_RGB888);
    if (src.isNull())
      return;
    const QRect dest = xf_.mapRect(r).toRect();
    bounds_ |= dest;
    const int w = src.width(), h = src.height();
    // Bitmap rows end on a 4-byte boundary: 5 pixels are 15 bytes and take 16. The spare bytes
    // stay zero from the fill below.
    const int stride = (w * 3 + 3) / 4 * 4;
    QByteArray bits(stride * h, '\0');
    for (int y = 0; y < h; ++y) {  // bottom-up rows, blue first
      const uchar *in = src.constScanLine(h - 1 - y);
      char *out = bits.data() + y * stride;
      for (int x = 0; x < w; ++x) {
        out[x * 3] = static_cast<char>(in[x * 3 + 2]);
        out[x * 3 + 1] = static_cast<char>(in[x * 3 + 1]);
        out[x * 3 + 2] = static_cast<char>(in[x * 3]);
      }
    }
    Record rec(EMR_STRETCHDIBITS);
    rec.Rect(dest).I32(dest.x()).I32(dest.y()).I32(0).I32(0).I32(w).I32(h);
    // Offsets and sizes: the fixed fields end at 80, the 40-byte bitmap header follows, and the
    // pixels start at 120.
    rec.U32(80).U32(40).U32(120).U32(static_cast<quint32>(bits.size()));
    rec.U32(0).U32(0x00CC0020).I32(dest.width()).I32(dest.height());
    // BITMAPINFOHEADER
    rec.U32(40).I32(w).I32(h).U16(1).U16(24).U32(0).U32(static_cast<quint32>(bits.size())).I32(3780).I32(3780).U32(0).U32(0);
    rec.Bytes(bits);
    Add(std::move(rec));
  }

  void drawTiledPixmap(const QRectF &r, const QPixmap &pm, const QPointF &s) override
  {
    // A null pixmap has no width or height, so the loops below would not advance.
    if (pm.isNull())
      return;
    // Starts s before the edge and clips each tile to r. With r from 0 to 100, a 40-pixel tile and
    // an offset of 10, x runs -10, 30, 70, and the first tile shows source pixels 10 to 40 at 0 to
    // 30.
    for (qreal y = r.top() - s.y(); y < r.bottom(); y += pm.height())
      for (qreal x = r.left() - s.x(); x < r.right(); x += pm.width()) {
        const QRectF tile = QRectF(QPointF(x, y), pm.size()).intersected(r);
        drawPixmap(tile, pm, tile.translated(-x, -y));
      }
  }

  Type type() const override { return QPaintEngine::User; }

 private:
  // Every body record has to pass here, or the count in the header would not match.
  void Add(Record r)
  {
    body_.append(r.Finish());
    ++records_;
  }

  void SelectStock(quint32 stock) { Add(Record(EMR_SELECTOBJECT).U32(stock)); }

  // The order matters: a selected object must not be deleted, so a stock object takes its place
  // first; then the slot is freed, filled again and selected.
  void Replace(quint32 slot, quint32 stockFirst, Record create)
  {
    SelectStock(stockFirst);
    Add(Record(EMR_DELETEOBJECT).U32(slot));
    Add(std::move(create));
    Add(Record(EMR_SELECTOBJECT).U32(slot));
  }

  void SelectPen(bool none)
  {
    if (none) {
      // "null" cannot equal a real key, as those start with a number. It also overwrites the key
      // of the last pen, so the same pen is created again after a fill.
      if (penKey_ != "null") {
        SelectStock(kNullPen);
        penKey_ = "null";
      }
      return;
    }
    const qreal scale = std::sqrt(std::abs(xf_.determinant()));
    // At least one pixel wide. A cosmetic pen ignores the transform; others grow with it, so width
    // 2 at scale 1.5 gives 3.
    const quint32 width = static_cast<quint32>(std::max<qint32>(1, Px(pen_.isCosmetic() ? std::max<qreal>(pen_.widthF(), 1) : pen_.widthF() * scale)));
    // Round caps and round joins are the zero bits, so the defaults below add nothing.
    quint32 style = 0x10000;  // geometric
    switch (pen_.capStyle()) {
      case Qt::FlatCap: style |= 0x200; break;
      case Qt::SquareCap: style |= 0x100; break;
      default: break;
    }
    switch (pen_.joinStyle()) {
      case Qt::BevelJoin: style |= 0x1000; break;
      case Qt::MiterJoin: case Qt::SvgMiterJoin: style |= 0x2000; break;
      default: break;
    }
    QList<quint32> entries;
    if (pen_.style() != Qt::SolidLine) {
      style |= 7;  // user style
      // Qt gives dashes in multiples of the pen width, the record wants lengths: a dash of 4 with
      // width 3 becomes 12.
      for (qreal d : pen_.dashPattern())
        entries.append(static_cast<quint32>(std::max<qint32>(0, Px(d * width))));
    }
    // The key holds each value that goes into the record; a new pen property must be added here
    // too, or a changed pen would pass as already selected.
    const QByteArray key = QByteArray::number(style) + '/' + QByteArray::number(width) + '/' +
                           QByteArray::number(ColorRef(pen_.color())) + '/' +
                           QByteArray::number(entries.size()) + '/' +
                           QByteArray(reinterpret_cast<const char *>(entries.constData()), entries.size() * 4);
    if (key == penKey_)
      return;
    Record r(EMR_EXTCREATEPEN);
    r.U32(kPenSlot).U32(0).U32(0).U32(0).U32(0);
    r.U32(style).U32(width).U32(0).U32(ColorRef(pen_.color())).U32(0).U32(static_cast<quint32>(entries.size()));
    for (quint32 e : entries)
      r.U32(e);
    Replace(kPenSlot, kNullPen, std::move(r));
    penKey_ = key;
  }

  void SelectBrush(bool none)
  {
    // Style 0 is solid, 1 is no brush and 2 is hatched; hatch has a meaning only for style 2.
    quint32 style = 1, hatch = 0;
    const Qt::BrushStyle s = none ? Qt::NoBrush : brush_.style();
    switch (s) {
      case Qt::NoBrush: style = 1; break;
      case Qt::HorPattern: style = 2; hatch = 0; break;
      case Qt::VerPattern: style = 2; hatch = 1; break;
      case Qt::FDiagPattern: style = 2; hatch = 2; break;
      case Qt::BDiagPattern: style = 2; hatch = 3; break;
      case Qt::CrossPattern: style = 2; hatch = 4; break;
      case Qt::DiagCrossPattern: style = 2; hatch = 5; break;
      default: style = 0; break;  // solid; gradients and textures take their main colour
    }
    if (style == 1) {
      if (brushKey_ != "null") {
        SelectStock(kNullBrush);
        brushKey_ = "null";
      }
      return;
    }
    QColor c = brush_.color();
    // A gradient is reduced to the colour of its first stop.
    if (brush_.gradient() && !brush_.gradient()->stops().isEmpty())
      c = brush_.gradient()->stops().first().second;
    const QByteArray key = QByteArray::number(style) + '/' + QByteArray::number(hatch) + '/' + QByteArray::number(ColorRef(c));
    if (key == brushKey_)
      return;
    Replace(kBrushSlot, kNullBrush, std::move(Record(EMR_CREATEBRUSHINDIRECT).U32(kBrushSlot).U32(style).U32(ColorRef(c)).U32(hatch)));
    brushKey_ = key;
  }

  void SelectFont(const QFont &font, qint32 height, qint32 escapement)
  {
    const QByteArray key = font.family().toUtf8() + '/' + QByteArray::number(height) + '/' +
                           QByteArray::number(escapement) + '/' + QByteArray::number(font.bold()) +
                           QByteArray::number(font.italic()) + QByteArray::number(font.underline()) +
                           QByteArray::number(font.strikeOut());
    if (key == fontKey_)
      return;
    Record r(EMR_EXTCREATEFONTINDIRECTW);
    r.U32(kFontSlot);
    // LOGFONTW
    r.I32(height).I32(0).I32(escapement).I32(escapement).I32(font.bold() ? 700 : 400);
    r.U8(font.italic()).U8(font.underline()).U8(font.strikeOut()).U8(1).U8(0).U8(0).U8(0).U8(0);
    // Cut to 31 units so the 32-unit field keeps its closing zero.
    r.Utf16(font.family().left(31), 32);
    // the rest of LOGFONTPANOSE: full name, style, numbers, panose
    r.Utf16(QString(), 64).Utf16(QString(), 32);
    for (int i = 0; i < 6; ++i)
      r.U32(0);
    for (int i = 0; i < 12; ++i)
      r.U8(0);
    Replace(kFontSlot, kSystemFont, std::move(r));
    fontKey_ = key;
  }

  void FillPolys(const QList<QPolygon> &polys, bool winding)
  {
    if (polys.isEmpty())
      return;
    const quint32 mode = winding ? 2 : 1;
    if (mode != fillMode_) {
      Add(Record(EMR_SETPOLYFILLMODE).U32(mode));
      fillMode_ = mode;
    }
    // A polygon record draws its outline with the selected pen, so the pen is switched off;
    // StrokePolys draws the outline on its own.
    SelectPen(true);
    SelectBrush(false);
    WritePolys(polys, EMR_POLYGON, EMR_POLYPOLYGON);
  }

  void StrokePolys(const QList<QPolygon> &polys)
  {
    if (polys.isEmpty())
      return;
    SelectBrush(true);
    SelectPen(false);
    WritePolys(polys, EMR_POLYLINE, EMR_POLYPOLYLINE);
  }

  // Drops polygons of fewer than two points, then uses the single record for one polygon and the
  // multi record for several. The multi record lists all point counts before the first point.
  void WritePolys(const QList<QPolygon> &polys, quint32 single, quint32 multi)
  {
    QList<QPolygon> used;
    for (const QPolygon &p : polys)
      if (p.size() >= 2)
        used.append(p);
    if (used.isEmpty())
      return;
    const QRect b = BoundsOf(used);
    bounds_ |= b;
    if (used.size() == 1) {
      Record r(single);
      r.Rect(b).U32(static_cast<quint32>(used.first().size()));
      for (const QPoint &pt : used.first())
        r.I32(pt.x()).I32(pt.y());
      Add(std::move(r));
      return;
    }
    quint32 total = 0;
    for (const QPolygon &p : used)
      total += static_cast<quint32>(p.size());
    Record r(multi);
    r.Rect(b).U32(static_cast<quint32>(used.size())).U32(total);
    for (const QPolygon &p : used)
      r.U32(static_cast<quint32>(p.size()));
    for (const QPolygon &p : used)
      for (const QPoint &pt : p)
        r.I32(pt.x()).I32(pt.y());
    Add(std::move(r));
  }

  QByteArray Header() const
  {
    const QSize s = dev_->size_;
    const int dpi = dev_->dpi_;
    // Drawing outside the device area does not count. An empty picture gets a single pixel, so the
    // bounds stay valid.
    QRect bounds = bounds_.intersected(QRect(QPoint(0, 0), s));
    if (bounds.isEmpty())
      bounds = QRect(0, 0, 1, 1);
    // Micrometres, in 64 bits because the product passes 32 bits from 84547 pixels on. 960 pixels
    // at 96 dpi are 254000, which gives a frame of 25400 and 254 mm.
    const qint64 umX = qint64(s.width()) * 25400 / dpi, umY = qint64(s.height()) * 25400 / dpi;
    const QString description = QStringLiteral("ZORV") + QChar(0) + QStringLiteral("Modelo") + QChar(0) + QChar(0);
    Record r(EMR_HEADER);
    r.Rect(bounds);
    r.I32(0).I32(0).I32(static_cast<qint32>(umX / 10)).I32(static_cast<qint32>(umY / 10));  // frame, 0.01 mm
    r.U32(0x464D4520).U32(0x00010000);
    // The header counts as a record too, hence the one added.
    r.U32(0).U32(static_cast<quint32>(records_ + 1));  // bytes patched below
    r.U16(4).U16(0);
    // The description starts at 108, right after the fixed fields; a field added before it would
    // move this offset.
    r.U32(static_cast<quint32>(description.size())).U32(108).U32(0);
    r.I32(std::max(s.width(), 1)).I32(std::max(s.height(), 1));
    r.I32(static_cast<qint32>(std::max<qint64>(umX / 1000, 1))).I32(static_cast<qint32>(std::max<qint64>(umY / 1000, 1)));
    r.U32(0).U32(0).U32(0);
    r.I32(static_cast<qint32>(umX)).I32(static_cast<qint32>(umY));
    r.Utf16(description, static_cast<int>(description.size()));
    QByteArray h = r.Finish();
    // Offset 48 is the field for the whole file's length, left at zero above because the header's
    // own padded size was not known yet.
    qToLittleEndian(static_cast<quint32>(h.size() + body_.size()), h.data() + 48);
    return h;
  }

  EmfWriter *dev_;
  QByteArray body_;
  int records_ = 0;
  QRect bounds_;
  QPen pen_;
  QBrush brush_;
  QFont font_;
  QTransform xf_;
  // What is selected in the metafile at this point, as opposed to pen_, brush_ and font_, which
  // are what the painter last asked for.
  QByteArray penKey_, brushKey_, fontKey_;
  // A real colour has a zero top byte, so this value matches none.
  quint32 textColor_ = 0xFFFFFFFF;
  quint32 fillMode_ = 0;
};

// A resolution of zero or less becomes 96, because metric and Header divide by it. The engine only
// stores the pointer here, so it may be given a device still under construction.
EmfWriter::EmfWriter(const QString &path, const QSize &size, int dpi, kEmfFileWrite how)
    : path_(path), size_(size), dpi_(dpi > 0 ? dpi : 96), how_(how), engine_(std::make_unique<EmfPaintEngine>(this))
{
}

EmfWriter::EmfWriter(QByteArray *out, const QSize &size, int dpi)
    : size_(size), dpi_(dpi > 0 ? dpi : 96), how_(kEmfFileWrite::Replacing), out_(out),
      engine_(std::make_unique<EmfPaintEngine>(this))
{
}

EmfWriter::~EmfWriter() = default;

QPaintEngine *EmfWriter::paintEngine() const { return engine_.get(); }

int EmfWriter::metric(PaintDeviceMetric m) const
{
  switch (m) {
    case PdmWidth: return size_.width();
    case PdmHeight: return size_.height();
    // 25.4 mm per inch in whole numbers: 960 pixels at 96 dpi give 960 * 254 / 960 = 254.
    case PdmWidthMM: return size_.width() * 254 / (10 * dpi_);
    case PdmHeightMM: return size_.height() * 254 / (10 * dpi_);
    case PdmNumColors: return 0xFFFFFF;
    case PdmDepth: return 24;
    case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return dpi_;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    default: return QPaintDevice::metric(m);
  }
}
