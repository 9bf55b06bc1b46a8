// Opening a model gives the same elements, with every property read, and the
// same frame (within a tolerance) as when these goldens were written
// (tests/model/golden): rows with pictures good and bad, NULL and stored
// styles, every name position, a repeated occurrence id, connectors of each
// value kind and with ends missing. The frame shows each name, connector and
// connector label where the elements' own geometry places them.
#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "kzorv_methodology_outlines.h"
#include "testsupport.h"
#include "modeltestsupport.h"
#include "zodov_functions_colors.h"

using namespace modeltest;

namespace {

// What a frame shows where an element's own geometry puts its drawing (boxes,
// routes, arrow heads and caption boxes in window pixels, read through the
// grab's device pixel ratio): pixels of the element's own colour. Another
// processor moves ink by a pixel and other fonts change a caption's measures,
// but neither leaves a name, a label or a line without ink.
class FrameInk {
 public:
  // A pixel within this of a colour in every channel is of that colour: the
  // cores of glyphs and lines, not the blend at their edges.
  static constexpr int kNear = 48;

  explicit FrameInk(const QImage &frame)
      : image_(frame.convertToFormat(QImage::Format_RGB32)), ratio_(frame.devicePixelRatio())
  {
  }
  QRectF Logical() const { return QRectF(QPointF(0, 0), QSizeF(image_.size()) / ratio_); }
  qreal Ratio() const { return ratio_; }

  // Lines of every connector, left out where a caption's ink is counted.
  void Mask(const QPainterPath &area)
  {
    mask_.setFillRule(Qt::WindingFill);
    mask_.addPath(area);
  }

  // Device pixels of the colour inside a logical area, outside the mask and
  // what other elements draw there.
  int Ink(const QRectF &area, const QColor &colour, const QPainterPath &others) const
  {
    const QRect device = Device(area);
    int ink = 0;
    for (int y = device.top(); y <= device.bottom(); ++y)
      for (int x = device.left(); x <= device.right(); ++x)
        if (Near(x, y, colour) && !mask_.contains(Centre(x, y)) && !others.contains(Centre(x, y)))
          ++ink;
    return ink;
  }

  // How many points of a route, one per logical pixel and outside the boxes
  // of its ends, have a pixel of the colour within `half` across; of how many.
  std::pair<int, int> Route(const QList<QPointF> &route, const QColor &colour, qreal half,
                            const QList<QRectF> &ends) const
  {
    int drawn = 0, points = 0;
    for (qsizetype i = 0; i + 1 < route.size(); ++i) {
      const QPointF a = route[i], b = route[i + 1];
      const int steps = std::max(1, int(std::ceil(QLineF(a, b).length())));
      for (int s = 0; s <= steps; ++s) {
        const QPointF p = a + (b - a) * (qreal(s) / steps);
        const auto inEnd = [&p](const QRectF &e) { return e.contains(p); };
        if (!Logical().contains(p) || std::any_of(ends.begin(), ends.end(), inEnd))
          continue;
        ++points;
        const QRect window = Device(QRectF(p.x() - half, p.y() - half, 2 * half, 2 * half));
        bool found = false;
        for (int y = window.top(); y <= window.bottom() && !found; ++y)
          for (int x = window.left(); x <= window.right() && !found; ++x)
            found = Near(x, y, colour);
        drawn += found ? 1 : 0;
      }
    }
    return {drawn, points};
  }

  // How many device pixels inside a logical shape are of the colour; of how many.
  std::pair<int, int> Filled(const QPainterPath &shape, const QColor &colour) const
  {
    const QRect device = Device(shape.boundingRect());
    int filled = 0, pixels = 0;
    for (int y = device.top(); y <= device.bottom(); ++y)
      for (int x = device.left(); x <= device.right(); ++x)
        if (shape.contains(Centre(x, y))) {
          ++pixels;
          filled += Near(x, y, colour) ? 1 : 0;
        }
    return {filled, pixels};
  }

 private:
  QRect Device(const QRectF &logical) const
  {
    const QRectF r = logical & Logical();
    if (r.isEmpty())
      return {};
    return QRect(QPoint(int(std::floor(r.left() * ratio_)), int(std::floor(r.top() * ratio_))),
                 QPoint(int(std::ceil(r.right() * ratio_)) - 1, int(std::ceil(r.bottom() * ratio_)) - 1)) &
           image_.rect();
  }
  QPointF Centre(int x, int y) const { return QPointF((x + 0.5) / ratio_, (y + 0.5) / ratio_); }
  bool Near(int x, int y, const QColor &colour) const
  {
    const QRgb p = image_.pixel(x, y);
    return std::abs(qRed(p) - colour.red()) <= kNear && std::abs(qGreen(p) - colour.green()) <= kNear &&
           std::abs(qBlue(p) - colour.blue()) <= kNear;
  }

  QImage image_;
  qreal ratio_;
  QPainterPath mask_;
};

// The least ink, in logical pixels, a name or label shows: well under what
// one small letter draws in the captions' fonts, and more than a missing
// caption leaves (none).
constexpr int kLeastCaptionInk = 8;
// The share of a route's points and of an arrow head's pixels that is drawn.
constexpr double kLeastLineShare = 0.9;

QRectF BoxOf(const comTObj &o) { return QRectF(o.Left, o.Top, o.Width, o.Height); }

QPainterPath ArrowHead(const comTCxn &c, eDock dock, QPoint tip, const std::array<QPoint, 3> &triangle)
{
  QPainterPath head;
  if (dock == eDockCenter) {
    const qreal half = c.ArrowLength() / 2.0;
    head.addEllipse(QPointF(tip), half, half);
  } else {
    head.addPolygon(QPolygonF(QList<QPointF>{triangle[0], triangle[1], triangle[2]}));
    head.closeSubpath();
  }
  return head;
}

// Checks that the frame shows each name, each connector with its arrow heads
// and each connector label that the window places within it, and answers
// what it checked.
QStringList ExpectFrameShowsEachElement(TfrmModel &w, const QImage &frame, const kClassMethodology &methodology)
{
  FrameInk ink(frame);
  const QRectF view = ink.Logical();
  const qreal least = kLeastCaptionInk * ink.Ratio() * ink.Ratio();
  auto routeOf = [](const comTCxn &c) {
    const QList<QPoint> points(c.Frame().begin(), c.Frame().begin() + std::min(c.FrameCount(), comTCxn::kRoutePoints));
    return QList<QPointF>(points.begin(), points.end());
  };
  struct Head {
    bool drawn;
    QPainterPath shape;
  };
  auto headsOf = [](const comTCxn &c) {
    const bool shown = c.Path().RelativePosition != 6;
    return std::array<Head, 2>{
        Head{shown && c.cOriginArrow(),
             ArrowHead(c, c.cOriginDock, QPoint(c.cOriginPointX(), c.cOriginPointY()), c.OriginArrowPoints())},
        Head{shown && c.cDestinyArrow(),
             ArrowHead(c, c.cDestinyDock, QPoint(c.cDestinyPointX(), c.cDestinyPointY()), c.DestinyArrowPoints())}};
  };
  // The connectors the window draws: visible, with both ends and docks.
  std::vector<const comTCxn *> connectors;
  for (const auto &p : w.ConnectorList())
    if (p->cVisible && p->cOrigin() && p->cDestiny() && p->cOriginDock != eDockNotDefined &&
        p->cDestinyDock != eDockNotDefined && p->FrameCount() >= 2)
      connectors.push_back(p.get());
  // Captions are counted away from every line and arrow head...
  for (const comTCxn *c : connectors) {
    QPainterPath line;
    line.addPolygon(QPolygonF(routeOf(*c)));
    QPainterPathStroker stroker;
    stroker.setWidth(c->FCalcPenWidth() + 4);
    ink.Mask(stroker.createStroke(line));
    for (const Head &h : headsOf(*c))
      if (h.drawn) {
        QPainterPath around;
        around.addRect(h.shape.boundingRect().adjusted(-2, -2, 2, 2));
        ink.Mask(around);
      }
  }
  // ... and from the boxes of other objects with their borders and shadows
  // (a title over a pool's head), pools and lanes being drawn under all.
  auto othersThan = [&w](const comTObj *self) {
    QPainterPath others;
    others.setFillRule(Qt::WindingFill);
    for (const auto &p : w.ObjectList())
      if (p.get() != self && !kClassMethodology::IsSwimlaneType(p->cObjOccType))
        others.addRect(BoxOf(*p).adjusted(-8, -8, 8, 8));
    return others;
  };
  QStringList checked;
  for (const auto &p : w.ObjectList()) {
    comTObj &o = *p;
    if (!o.cDisplayName)
      continue;
    // Inside the border, in the area the type leaves to its caption; or
    // where a caption drawn beside the symbol lies.
    QRectF area = o.cOutsideCaptionRect();
    if (area.isEmpty()) {
      const NotationRect a = NotationCaptionArea(o.cObjOccType, o.Width, o.Height);
      const int border = o.FCalcPenWidth_Border() + 1;
      area = QRectF(QPointF(o.Left + a.Left, o.Top + a.Top), QPointF(o.Left + a.Right, o.Top + a.Bottom))
                 .adjusted(border, border, -border, -border);
    }
    if (!area.intersects(view))
      continue;
    const QString what = QStringLiteral("name of %1/%2").arg(o.cObjectOccID, o.cObjectID);
    checked << what;
    const int found = ink.Ink(area, ColorToQColor(o.cFontColor), othersThan(&o));
    EXPECT_GE(found, least) << qPrintable(what) << " \"" << qPrintable(QString(o.cName)) << "\": " << found
                            << " device pixels of its font colour inside its caption area";
  }
  const QPainterPath objects = othersThan(nullptr);
  for (const comTCxn *c : connectors) {
    const QList<QPointF> route = routeOf(*c);
    const QColor colour =
        ColorToQColor(methodology.GetConnectorLineColor(c->cOrigin()->cObjectType, c->cDestiny()->cObjectType));
    if (QPolygonF(route).boundingRect().adjusted(-1, -1, 1, 1).intersects(view)) {
      const QString what = QStringLiteral("route of %1").arg(c->cConnectorOccID);
      checked << what;
      // The ends' borders are of the line's colour.
      const QList<QRectF> ends{BoxOf(*c->cOrigin()).adjusted(-3, -3, 3, 3),
                               BoxOf(*c->cDestiny()).adjusted(-3, -3, 3, 3)};
      const auto [drawn, points] = ink.Route(route, colour, c->FCalcPenWidth() / 2.0 + 1, ends);
      EXPECT_TRUE(points > 0 && drawn >= kLeastLineShare * points)
          << qPrintable(what) << ": " << drawn << " of its " << points << " points show its line colour";
    }
    int end = 0;
    for (const Head &h : headsOf(*c)) {
      const QString what = QStringLiteral("%1 arrow head of %2")
                               .arg(end++ == 0 ? QStringLiteral("origin") : QStringLiteral("destiny"),
                                    c->cConnectorOccID);
      if (!h.drawn || !h.shape.boundingRect().intersects(view))
        continue;
      checked << what;
      const auto [filled, pixels] = ink.Filled(h.shape, colour);
      EXPECT_TRUE(pixels > 0 && filled >= kLeastLineShare * pixels)
          << qPrintable(what) << ": " << filled << " of its " << pixels << " pixels show its line colour";
    }
    const PathRect box = c->cReadFrame();
    const QRectF label(QPointF(box.l, box.t), QPointF(box.r, box.b));
    if (c->cFlagCaption() && c->CaptionLineCount() > 0 && label.intersects(view)) {
      const QString what = QStringLiteral("label of %1").arg(c->cConnectorOccID);
      checked << what;
      const int found = ink.Ink(label, ColorToQColor(c->cFontColor), objects);
      EXPECT_GE(found, least) << qPrintable(what) << " \"" << qPrintable(c->CaptionLine(0)) << "\": " << found
                              << " device pixels of its font colour inside its caption box";
    }
  }
  return checked;
}

class ModelLoadGolden : public ModelRepoTest {
 protected:
  QString RepositoryName() const override { return QStringLiteral("modelgolden"); }

  QString Object(const QString &id, int type, const QString &name, int namePosition = 0)
  {
    EXPECT_TRUE(DbCreateObjectRow(repo->query, id, host.group, name, std::uint8_t(type), QString(), QString(),
                                  host.user, host.machine, static_cast<signed char>(namePosition)));
    return id;
  }
  void Occ(const QString &occ, const QString &object, int occType, int x, int y, int w, int h, int z, int lane = 0,
           int color = -1, int hideName = 0)
  {
    EXPECT_TRUE(DbCreateObjectOccRow(repo->query, occ, std::uint8_t(occType), object, modelId, x, y, w, h, lane, color,
                                     -1, -1, host.user, host.machine, z, hideName));
  }
  void Cxn(const QString &occ, const QString &from, const QString &to, int type, int dockFrom, int dockTo,
           int breakX, const QString &name, const QVariantList &values)
  {
    const QString cxn = QStringLiteral("C") + occ;
    EXPECT_TRUE(DbCreateConnectorRow(repo->query, cxn, host.group, name, std::uint8_t(type), QStringLiteral("O?"),
                                     QStringLiteral("O?"), host.user, host.machine));
    EXPECT_TRUE(DbCreateConnectorOccRow(repo->query, occ, cxn, modelId, from, to, breakX,
                                        static_cast<signed char>(dockFrom), static_cast<signed char>(dockTo)));
    Exec(QStringLiteral("UPDATE dbConnector SET FreeValue01 = ?, FreeValue02 = ?, FreeValue03 = ? WHERE "
                        "ConnectorID = ?"),
         {values.value(0), values.value(1), values.value(2), cxn});
  }

  void Fill()
  {
    Exec(QStringLiteral("UPDATE dbModelType SET AutoHeader = 1 WHERE ModelType = 233"));
    ASSERT_EQ(host.methodology.LoadModelTypes(repo->query), 1);
    // The title comes from the object this model details.
    Object(QStringLiteral("OPARENT"), 11, QStringLiteral("Processo pai"));
    Exec(QStringLiteral("UPDATE dbObject SET ModelIDChild = ?, Description = ? WHERE ObjectID = 'OPARENT'"),
         {modelId, QStringLiteral("Descrição do processo")});
    Object(QStringLiteral("OPOOL"), 145, QStringLiteral("Área"));
    Occ(QStringLiteral("SPOOL"), QStringLiteral("OPOOL"), 145, 60, 60, 1500, 500, 3, 90, 0xE0E0FF);
    Object(QStringLiteral("OLANE"), 146, QStringLiteral("Raia"));
    Occ(QStringLiteral("SLANE"), QStringLiteral("OLANE"), 146, 60, 600, 1500, 300, 1, 0);
    Object(QStringLiteral("OROLE"), 21, QStringLiteral("Analista"), 2);
    Occ(QStringLiteral("SROLE"), QStringLiteral("OROLE"), 21, 200, 120, 128, 80, 9);
    Object(QStringLiteral("OTASK"), 11, QStringLiteral("Conferir \"pedido\" d'O\\Brien – ação"), 1);
    Occ(QStringLiteral("STASK"), QStringLiteral("OTASK"), 11, 420, 130, 150, 90, 0);
    Exec(QStringLiteral("UPDATE dbObject SET Identifier = 'ID-1', Description = ?, Link1 = 'http://a', "
                        "Link2 = 'b.doc', Link3 = '', ModelIDAlloc = 'MALLOC', Status = 2, Subtype = 1 WHERE "
                        "ObjectID = 'OTASK'"),
         {QStringLiteral("Confere o pedido\r\nlinha 2 – ação")});
    Exec(QStringLiteral("UPDATE dbObjectOcc SET NamePosition = 3, BorderLine = 2, BorderSize = 4, BorderColor = "
                        "255, BorderStyle = 2, FontName = 'Serif', FontSize = 14, FontColor = 32768, FontStyle = 3 "
                        "WHERE ObjectOccID = 'STASK'"));
    Object(QStringLiteral("ODOC"), 40, QStringLiteral("Documento"));
    Occ(QStringLiteral("SDOC"), QStringLiteral("ODOC"), 40, 700, 130, 100, 70, 4, 0, -1, 1);
    Object(QStringLiteral("OEVENT"), 15, QStringLiteral("Evento"));
    Occ(QStringLiteral("SEVENT"), QStringLiteral("OEVENT"), 15, 900, 130, 40, 40, 2);
    Exec(QStringLiteral("UPDATE dbObjectOcc SET ObjectOccType = NULL, ZOrder = NULL, FlagHideName = NULL, "
                        "NamePosition = NULL, BorderLine = NULL, FontName = NULL, FontSize = NULL "
                        "WHERE ObjectOccID = 'SEVENT'"));
    // Pictures: a BMP, bytes that are no BMP, an empty blob.
    QImage bmp(12, 8, QImage::Format_RGB32);
    bmp.fill(QColor(200, 40, 90));
    bmp.setPixel(3, 2, qRgb(0, 255, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(bmp.save(&buffer, "BMP"));
    Object(QStringLiteral("OPIC"), 80, QStringLiteral("Figura"));
    Occ(QStringLiteral("SPIC"), QStringLiteral("OPIC"), 80, 420, 300, 160, 100, 5);
    Exec(QStringLiteral("UPDATE dbObject SET BlobImage = ? WHERE ObjectID = 'OPIC'"), {bytes});
    Object(QStringLiteral("OBAD"), 80, QStringLiteral("Figura ruim"));
    Occ(QStringLiteral("SBAD"), QStringLiteral("OBAD"), 80, 620, 300, 160, 100, 6);
    Exec(QStringLiteral("UPDATE dbObject SET BlobImage = ? WHERE ObjectID = 'OBAD'"),
         {QByteArray("\x89PNG not a bitmap", 17)});
    Object(QStringLiteral("OEMPTY"), 80, QString());
    Occ(QStringLiteral("SEMPTY"), QStringLiteral("OEMPTY"), 80, 820, 300, 160, 100, 7);
    Exec(QStringLiteral("UPDATE dbObject SET BlobImage = ? WHERE ObjectID = 'OEMPTY'"), {QByteArray("", 0)});
    // An unknown type, a clamped place, a size snapped.
    Object(QStringLiteral("OODD"), 222, QStringLiteral("Estranho"));
    Occ(QStringLiteral("SODD"), QStringLiteral("OODD"), 222, -40, 31990, 77, 55, 8);
    // A repeated occurrence id: the title's "0".
    Object(QStringLiteral("OZERO"), 13, QStringLiteral("Zero"));
    Occ(QStringLiteral("0"), QStringLiteral("OZERO"), 13, 1000, 400, 64, 48, 1);
    Cxn(QStringLiteral("XFTE"), QStringLiteral("SROLE"), QStringLiteral("STASK"), 51, 13, 10, 30, QStringLiteral("a"),
        {QVariant(), 1.5, 0.25});
    Cxn(QStringLiteral("XQTY"), QStringLiteral("SDOC"), QStringLiteral("STASK"), 51, 7, 4, 50, QString(),
        {12.125, 3, QVariant()});
    Cxn(QStringLiteral("XPRB"), QStringLiteral("SEVENT"), QStringLiteral("STASK"), 51, 99, 0, 80,
        QStringLiteral("Sim"), {1, 2, 0.75});
    Cxn(QStringLiteral("XZERO"), QStringLiteral("0"), QStringLiteral("SPIC"), 52, 2, 2, 0, QStringLiteral("z"),
        {QVariant(), QVariant(), QVariant()});
    Cxn(QStringLiteral("XGONE"), QStringLiteral("SGONE"), QStringLiteral("STASK"), 51, 2, 2, 50, QString(),
        {QVariant(), QVariant(), QVariant()});
    Exec(QStringLiteral("UPDATE dbModel SET Bench1Value = 100 WHERE ModelID = ?"), {modelId});
  }

  static QString Digest(const QImage &image)
  {
    if (image.isNull())
      return QStringLiteral("none");
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (int y = 0; y < image.height(); ++y)
      h.addData(QByteArrayView(reinterpret_cast<const char *>(image.constScanLine(y)),
                               qsizetype(image.width()) * image.depth() / 8));
    return QStringLiteral("%1x%2/%3/%4")
        .arg(image.width())
        .arg(image.height())
        .arg(int(image.format()))
        .arg(QString::fromLatin1(h.result().toHex().left(16)));
  }

  QString Text(QString s) const
  {
    s.replace(modelId, QStringLiteral("<model>"));
    s.replace(host.group, QStringLiteral("<group>"));
    s.replace(QLatin1String("\r"), QLatin1String("\\r")).replace(QLatin1String("\n"), QLatin1String("\\n"));
    return s;
  }

  QStringList Elements(TfrmModel &w) const
  {
    QStringList out;
    for (const auto &p : w.ObjectList()) {
      const comTObj &o = *p;
      QStringList f;
      f << o.cObjectOccID << o.cObjectID << QString::number(o.cObjectType) << QString::number(o.cObjOccType)
        << QString::number(o.cSubtype)
        << QStringLiteral("%1,%2,%3,%4").arg(int(o.Left)).arg(int(o.Top)).arg(int(o.Width)).arg(int(o.Height))
        << QStringLiteral("model %1,%2").arg(w.ObjectModelPosition(o).x()).arg(w.ObjectModelPosition(o).y())
        << QStringLiteral("meta %1,%2,%3 lane %4").arg(o.cMetaWidth).arg(o.cMetaHeight).arg(o.cMetaLane).arg(o.cSizeLane)
        << QStringLiteral("z %1 moved %2").arg(o.cZOrder).arg(o.cPositionChanged) << QString(o.cName)
        << QString(o.cIdentifier) << QString(o.cDescription) << o.cHint << o.Hint << o.cLink1 << o.cLink2 << o.cLink3
        << o.cChildModelID << o.cAllocModelID << o.cModelID << o.cGroupID << o.cDefaultName
        << QStringLiteral("pos %1 shown %2 vis %3").arg(int(o.cNamePosition)).arg(o.cDisplayName).arg(o.Visible)
        << QStringLiteral("color %1 head %2").arg(o.cColor).arg(o.cHeadColor)
        << QStringLiteral("border %1,%2,%3,%4,%5")
               .arg(o.cBorderLine)
               .arg(o.cBorderSize)
               .arg(o.cBorderColor)
               .arg(o.cBorderShadow)
               .arg(o.cBorderFuzzy)
        << QStringLiteral("font %1,%2,%3,%4,%5")
               .arg(o.cFontName)
               .arg(int(o.cFontSize))
               .arg(o.cFontColor)
               .arg(o.cFontBold)
               .arg(o.cFontItalic)
        << QStringLiteral("images %1%2%3%4 status %5")
               .arg(o.cHasImageBack)
               .arg(o.cHasImageIcon)
               .arg(o.cHasImageStatus)
               .arg(o.cCanHaveImageBack)
               .arg(o.cIndexIconStatus)
        << Digest(o.cImageBack) << Digest(o.cImageIcon) << Digest(o.cImageStatus)
        << QStringLiteral("outline %1/%2 resizable %3 fit %4")
               .arg(o.OutlineCount())
               .arg(o.OutlineLastIndex())
               .arg(o.cIsResizable)
               .arg(o.cFlagResizeObjText);
      out << Text(QStringLiteral("obj ") + f.join(QLatin1Char('|')));
    }
    for (const auto &p : w.ConnectorList()) {
      const comTCxn &c = *p;
      QStringList f;
      f << c.cConnectorOccID << c.cConnectorID << QString::number(c.cConnectorType)
        << (c.cOrigin() ? c.cOrigin()->cObjectOccID + QLatin1Char('/') + c.cOrigin()->cObjectID : QStringLiteral("-"))
        << (c.cDestiny() ? c.cDestiny()->cObjectOccID + QLatin1Char('/') + c.cDestiny()->cObjectID
                         : QStringLiteral("-"))
        << QStringLiteral("docks %1,%2").arg(int(eDock(c.cOriginDock))).arg(int(eDock(c.cDestinyDock)))
        << QStringLiteral("hot %1 name %2").arg(c.cHotSpotPercent()).arg(c.cNamePosition()) << QString(c.cName)
        << c.cDescription << c.Hint << c.cModelID << c.cGroupID
        << QStringLiteral("line %1 color %2 font %3,%4,%5")
               .arg(c.cLineStyle)
               .arg(c.cColor)
               .arg(c.cFontName)
               .arg(c.cFontColor)
               .arg(c.cFontStyles)
        << QStringLiteral("flags %1%2%3%4 show %5%6 it %7")
               .arg(bool(c.cFlagIT))
               .arg(bool(c.cFlagFTE))
               .arg(bool(c.cFlagQuantity))
               .arg(bool(c.cFlagProbability))
               .arg(c.cShowIT)
               .arg(c.cShowFTE)
               .arg(c.cValueIT)
        << QStringLiteral("values %1,%2,%3")
               .arg(c.cValueFTE.ToText())
               .arg(c.cValueQuantity.ToText())
               .arg(c.cValueProbability.ToText())
        << QStringLiteral("arrows %1%2 caption %3 path %4 moved %5 visible %6")
               .arg(c.cOriginArrow())
               .arg(c.cDestinyArrow())
               .arg(c.cFlagCaption())
               .arg(int(c.cPathType))
               .arg(c.cPositionChanged)
               .arg(c.cVisible);
      out << Text(QStringLiteral("cxn ") + f.join(QLatin1Char('|')));
    }
    return out;
  }

  void Compare(const QStringList &lines)
  {
    const QString path = zorvtest::TestsPath(QStringLiteral("model/golden/open-%1.txt")
                                                   .arg(Sqlite() ? QStringLiteral("sqlite") : QStringLiteral("mariadb")));
    zorvtest::ExpectGoldenLines(lines, path);
  }
};

// The same elements and frame whether the window's elements live in its
// arena or on the heap.
TEST_P(ModelLoadGolden, OpenGivesTheElementsAndFrameItAlwaysGave)
{
  Fill();
  ASSERT_FALSE(HasFailure());
  struct Case {
    const char *name;
    std::size_t minimum;
    bool hugePages, inArena;
  };
  const Case cases[] = {
      {"too small for an arena", std::size_t(1) << 40, true, false},
      {"in the window's arena", 0, true, true},
      {"no huge pages on the system", 0, false, false},
  };
  const std::size_t minimum = kElementArena::MinimumBytes();
  const bool offered = kElementArena::HugePagesOffered();
  struct Restore {
    std::size_t minimum;
    bool offered;
    ~Restore()
    {
      kElementArena::SetMinimumBytes(minimum);
      kElementArena::SetHugePagesOffered(offered);
    }
  } restore{minimum, offered};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    kElementArena::SetMinimumBytes(c.minimum);
    kElementArena::SetHugePagesOffered(c.hugePages);
    const int mappings = kElementArena::MappingsAlive();
    TfrmModel *w = opener->LoadModelWindow(modelId, true);
    ASSERT_TRUE(w);
    ASSERT_FALSE(w->ObjectList().empty());
    EXPECT_EQ(kElementArena::InArena(w->ObjectList().front().get()), c.inArena);
    EXPECT_EQ(kElementArena::InArena(w->ConnectorList().front().get()), c.inArena);
    EXPECT_EQ(kElementArena::MappingsAlive(), mappings + (c.inArena ? 1 : 0));
    w->resize(900, 600);
    w->ScrollTo(0, 0);
    QStringList lines = Elements(*w);
    lines << QStringLiteral("loaded %1 %2 skipped %3")
                 .arg(opener->LoadedObjects)
                 .arg(opener->LoadedConnectors)
                 .arg(opener->SkippedConnectors);
    const QImage frame = ViewAtRatioOne(*w);
    // Every element in view is checked: the names of the pool, the title,
    // the task, the role and the three texts (the document hides its name),
    // and each connector drawn (the event's, with no dock, is not).
    const QStringList inView{
        QStringLiteral("name of SPOOL/OPOOL"),        QStringLiteral("name of 0/0"),
        QStringLiteral("name of STASK/OTASK"),        QStringLiteral("name of SPIC/OPIC"),
        QStringLiteral("name of SBAD/OBAD"),          QStringLiteral("name of SEMPTY/OEMPTY"),
        QStringLiteral("name of SROLE/OROLE"),        QStringLiteral("route of XFTE"),
        QStringLiteral("destiny arrow head of XFTE"), QStringLiteral("label of XFTE"),
        QStringLiteral("route of XQTY"),              QStringLiteral("destiny arrow head of XQTY"),
        QStringLiteral("label of XQTY"),              QStringLiteral("route of XZERO"),
        QStringLiteral("destiny arrow head of XZERO"), QStringLiteral("label of XZERO")};
    EXPECT_EQ(ExpectFrameShowsEachElement(*w, frame, host.methodology), inView);
    SaveScreenshot(frame, QStringLiteral("model_open_golden_%1").arg(Sqlite() ? "sqlite" : "mariadb"));
    // What Qt draws differs between processors and font builds: the frame
    // is its size here, and its reference picture (drawn with the fonts the
    // test run sets up) within a tolerance.
    lines << QStringLiteral("frame %1x%2").arg(frame.width()).arg(frame.height());
    Compare(lines);
    zorvtest::ExpectMatchesReferencePicture(frame, zorvtest::TestsPath(QStringLiteral("model/golden/open-frame.png")),
                                            0.005, 24);
    delete w;
    EXPECT_EQ(kElementArena::MappingsAlive(), mappings);
  }
}

INSTANTIATE_TEST_SUITE_P(Repos, ModelLoadGolden,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
