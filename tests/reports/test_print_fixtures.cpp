// Small models drawn as the printer draws them, written as pictures for
// people to compare with the model window.
#include <set>

#include "printtestsupport.h"

using namespace printtest;

namespace {

// One model to draw, with its size in model units at 100 percent. Connectors hold no pointer to
// their ends; Render matches them by ObjectOccID, so both ends of each connector must be among the
// objects of the same Scene.
struct Scene {
  QString name;
  std::vector<kClassPrintObj> objects;
  std::vector<kClassPrintCxn> connectors;
  QSize size;
};

// Copies ids, rectangles and the line colour out of a and b at the time of the call, so both must
// have their final position, size, type and id by then. Moving an object afterwards leaves the
// connector where it was.
kClassPrintCxn Link(const kClassPrintObj &a, const kClassPrintObj &b, int type, const QString &caption = QString())
{
  // From the bottom centre of a to the top centre of b, or right to left
  // when b lies to the right.
  kClassPrintCxn c(&DefaultMethodology());
  c.ConnectorType = static_cast<std::uint8_t>(type);
  c.OriginOccID = a.ObjectOccID;
  c.DestinyOccID = b.ObjectOccID;
  // Sideways means that b starts at or beyond the right edge of a, however far it lies above or
  // below. In the epc scene the XOR ends at x 268 and "Pedido recusado" starts at 320, so that
  // link leaves from the right side, while the one to "Pedido aprovado" at x 40 leaves from the
  // bottom.
  const bool sideways = b.PositionX >= a.PositionX + a.SizeX;
  QPoint p0, p1;
  if (sideways) {
    p0 = QPoint(a.PositionX + a.SizeX, a.PositionY + a.SizeY / 2);
    p1 = QPoint(b.PositionX, b.PositionY + b.SizeY / 2);
    // Dock codes must agree with the points: 13 is the right side and 10 the left, 7 below is the
    // bottom and 4 the top. The arrow head is turned by the dock code and not by the direction of
    // the line.
    c.OriginDock = 13;
    c.DestinyDock = 10;
  } else {
    p0 = QPoint(a.PositionX + a.SizeX / 2, a.PositionY + a.SizeY);
    p1 = QPoint(b.PositionX + b.SizeX / 2, b.PositionY);
    c.OriginDock = 7;
    c.DestinyDock = 4;
  }
  // Ends that share an x or a y need no bend. The first epc link runs straight from (244, 84) to
  // (244, 130) with two points.
  if (p0.x() == p1.x() || p0.y() == p1.y()) {
    c.StoredPoints[0] = p0;
    c.StoredPoints[1] = p1;
    c.PointCount = 2;
  } else if (sideways) {
    // The bend stands halfway between the two sides. From (268, 274) to (320, 382) mx is 294,
    // giving (268, 274), (294, 274), (294, 382), (320, 382).
    const int mx = (p0.x() + p1.x()) / 2;
    c.StoredPoints = {p0, QPoint(mx, p0.y()), QPoint(mx, p1.y()), p1};
    c.PointCount = 4;
  } else {
    // The same route turned by a right angle: from (244, 298) to (104, 350) my is 324, so the line
    // goes down, across at 324 and down again.
    const int my = (p0.y() + p1.y()) / 2;
    c.StoredPoints = {p0, QPoint(p0.x(), my), QPoint(p1.x(), my), p1};
    c.PointCount = 4;
  }
  // Built from two corners, a QRect counts the second corner as inside. Its right() is therefore
  // exactly PositionX + SizeX, the edge the dock points lie on, and its width() is one more than
  // SizeX.
  c.OriginRect = QRect(QPoint(a.PositionX, a.PositionY), QPoint(a.PositionX + a.SizeX, a.PositionY + a.SizeY));
  c.DestinyRect = QRect(QPoint(b.PositionX, b.PositionY), QPoint(b.PositionX + b.SizeX, b.PositionY + b.SizeY));
  c.HotSpot = 50;
  c.NamePosition = 50;
  c.Caption = caption;
  c.LineColor = DefaultMethodology().GetConnectorLineColor(a.OccType, b.OccType);
  return c;
}

// Overrides what MakeObj set for shadow and colours with the methodology's values for the type, so
// the pictures show each type in its own look.
kClassPrintObj Obj(std::uint8_t type, int x, int y, int w, int h, const QString &name)
{
  // The counter runs on for the whole process, so ids never repeat between scenes or between calls
  // of Scenes(). Connectors stay valid because Link copies the id from the finished object instead
  // of computing it.
  static int next = 0;
  kClassPrintObj o = MakeObj(type, x, y, w, h, name);
  o.ObjectOccID = QStringLiteral("O%1").arg(++next);
  o.Shadow = DefaultMethodology().GetObjectTypeDrawShadow(type);
  o.Fuzzy = false;
  o.BorderColor = DefaultMethodology().GetObjectTypeBorderColor(type);
  o.ColorLaneHead = DefaultMethodology().GetObjectTypeColorLaneHead(type);
  return o;
}

// Each call builds new scenes, so a test may draw and change them freely. Within a scene the
// objects come first and the links last, since Link reads the objects. The order of the objects is
// also the drawing order.
std::vector<Scene> Scenes()
{
  std::vector<Scene> out;
  const int flow = 1;  // the first connector type: the usual flow
  {
    Scene s{QStringLiteral("epc"), {}, {}, QSize(520, 520)};
    s.objects = {Obj(13, 180, 20, 128, 64, QStringLiteral("Pedido recebido")),
                 Obj(10, 180, 130, 128, 80, QStringLiteral("Analisar pedido de compra")),
                 Obj(92, 220, 250, 48, 48, QStringLiteral("XOR")),
                 Obj(13, 40, 350, 128, 64, QStringLiteral("Pedido aprovado")),
                 Obj(13, 320, 350, 128, 64, QStringLiteral("Pedido recusado"))};
    s.objects[1].Identifier = QStringLiteral("F-01");
    s.objects[1].ModelIDChild = QStringLiteral("M9");
    s.objects[1].Link1 = QStringLiteral("http://a");
    s.connectors = {Link(s.objects[0], s.objects[1], flow), Link(s.objects[1], s.objects[2], flow),
                    Link(s.objects[2], s.objects[3], flow, QStringLiteral("Sim")),
                    Link(s.objects[2], s.objects[4], flow, QStringLiteral("Não"))};
    out.push_back(std::move(s));
  }
  {
    Scene s{QStringLiteral("valuechain"), {}, {}, QSize(640, 200)};
    s.objects = {Obj(81, 10, 10, 300, 40, QStringLiteral("Cadeia de valor")),
                 Obj(5, 20, 90, 160, 80, QStringLiteral("Comprar")),
                 Obj(7, 200, 90, 160, 80, QStringLiteral("Produzir")),
                 Obj(7, 380, 90, 160, 80, QStringLiteral("Vender e entregar"))};
    s.objects[0].Description = QStringLiteral("Visão geral");
    s.objects[0].MinWidth = 300;
    // An equal-channel grey, which the fill check in the first test leaves out; the other objects
    // of this scene have to supply the coloured fill.
    s.objects[0].SetColor(0xECECEC);
    out.push_back(std::move(s));
  }
  {
    Scene s{QStringLiteral("fad"), {}, {}, QSize(560, 360)};
    s.objects = {Obj(10, 200, 130, 150, 80, QStringLiteral("Emitir nota fiscal")),
                 Obj(20, 20, 20, 144, 64, QStringLiteral("Faturamento")),
                 Obj(30, 390, 20, 128, 64, QStringLiteral("ERP")),
                 Obj(52, 390, 250, 128, 64, QStringLiteral("Nota fiscal")),
                 Obj(80, 20, 250, 180, 80, QStringLiteral("Observação"))};
    s.objects[4].Description = QStringLiteral("Somente notas\r\nde venda");
    s.connectors = {Link(s.objects[1], s.objects[0], flow), Link(s.objects[0], s.objects[2], flow),
                    Link(s.objects[0], s.objects[3], flow)};
    out.push_back(std::move(s));
  }
  {
    Scene s{QStringLiteral("orgchart"), {}, {}, QSize(560, 300)};
    s.objects = {Obj(20, 200, 20, 144, 64, QStringLiteral("Diretoria")),
                 Obj(21, 40, 160, 128, 64, QStringLiteral("Gerente de compras")),
                 Obj(22, 380, 160, 128, 64, QStringLiteral("Maria Souza"))};
    // M1 is the id for which test_printobj.cpp expects the darker of the two mark fills.
    s.objects[0].ModelIDAlloc = QStringLiteral("M1");
    s.connectors = {Link(s.objects[0], s.objects[1], flow), Link(s.objects[0], s.objects[2], flow)};
    out.push_back(std::move(s));
  }
  {
    Scene s{QStringLiteral("bpmn"), {}, {}, QSize(860, 420)};
    // The pool and its lanes stand first so that the later shapes are drawn over them. The lanes
    // start at x 40, which is the pool's 10 plus its 30 wide head, and their two heights of 190
    // fill its 380.
    s.objects = {Obj(145, 10, 10, 820, 380, QStringLiteral("Empresa")),
                 Obj(146, 40, 10, 790, 190, QStringLiteral("Comercial")),
                 Obj(146, 40, 200, 790, 190, QStringLiteral("Financeiro")),
                 Obj(160, 100, 80, 40, 40, QStringLiteral("Início")),
                 Obj(191, 200, 60, 128, 80, QStringLiteral("Registrar pedido")),
                 Obj(151, 400, 76, 48, 48, QStringLiteral("Crédito ok?")),
                 Obj(195, 520, 260, 128, 80, QStringLiteral("Cobrar cliente")),
                 Obj(180, 720, 80, 40, 40, QStringLiteral("Fim"))};
    s.objects[0].SizeLane = 30;
    s.objects[1].SizeLane = 30;
    s.objects[2].SizeLane = 30;
    s.objects[5].NamePosition = 2;
    s.objects[7].NamePosition = 3;
    s.connectors = {Link(s.objects[3], s.objects[4], flow), Link(s.objects[4], s.objects[5], flow),
                    Link(s.objects[5], s.objects[6], flow, QStringLiteral("Não")),
                    Link(s.objects[5], s.objects[7], flow, QStringLiteral("Sim"))};
    out.push_back(std::move(s));
  }
  return out;
}

// Draws a scene into a new image. The scene is not const because drawing writes into its objects
// and connectors; the white flag is set again on each call, so one scene can switch between modes.
QImage Render(Scene &s, double zoom, double factor, bool monochrome)
{
  // Zoom is a percentage and factor the device's multiplier: 50 with 6.25 gives 3.125, so the 520
  // wide epc scene becomes 1625 pixels plus 2 of margin.
  const double scale = zoom * factor / 100.0;
  ZImageCanvas canvas(int(s.size.width() * scale) + 2, int(s.size.height() * scale) + 2);
  canvas.Begin();
  for (auto &o : s.objects) {
    o.Monochrome = monochrome;
    DrawOn(o, &canvas, zoom, factor);
    // A connector is drawn after each of its two ends, hence twice in all. The second pass puts it
    // above both ends, even when the later one covered part of the first pass. An object further
    // down the list can still cover it.
    for (auto &c : s.connectors)
      if (c.OriginOccID == o.ObjectOccID || c.DestinyOccID == o.ObjectOccID)
        DrawOn(c, &canvas, zoom, factor);
  }
  canvas.End();
  return canvas.Image();
}

TEST(PrintFixtures, ModelsDrawAtEveryScaleInColourAndWhite)
{
  struct Scale {
    double zoom, factor;
    QString tag;
  } scales[] = {{50, 1.0, QStringLiteral("50")},
                {100, 1.0, QStringLiteral("100")},
                {200, 1.0, QStringLiteral("200")},
                {50, 6.25, QStringLiteral("50-printer")}};
  // The vector returned by Scenes() lives until the loop ends, so the reference stays valid. The
  // same scene goes through all scales and both modes.
  for (Scene &s : Scenes()) {
    for (const auto &sc : scales)
      for (bool white : {false, true}) {
        const QImage image = Render(s, sc.zoom, sc.factor, white);
        ASSERT_FALSE(image.isNull());
        // At the printer factor only the coloured picture is saved, which makes seven pictures for
        // each scene. The checks below still run on the white one.
        if (sc.factor == 1.0 || !white)
          SavePicture(image, QStringLiteral("print-%1-%2%3").arg(s.name, sc.tag, white ? QStringLiteral("-white")
                                                                                         : QString()));
        // Something was drawn, and white mode shows none of the fills.
        std::set<QRgb> fills;
        for (const auto &o : s.objects) {
          // The mask drops the alpha byte, so that the value compares equal to the pixels masked
          // the same way further down.
          const QRgb f = ColorToQColor(o.Color).rgb() & 0xFFFFFF;
          // Greys and white are left out because pens, text and marks may show them in white mode
          // too, where they would pass for a fill.
          if (qRed(f) != qGreen(f) || qGreen(f) != qBlue(f))
            fills.insert(f);
        }
        bool drawn = false, filled = false;
        // Sampling every third pixel both ways reads about one in nine, which keeps the large
        // printer images quick. A fill only has to be hit once.
        for (int y = 0; y < image.height(); y += 3)
          for (int x = 0; x < image.width(); x += 3) {
            const QRgb p = image.pixel(x, y) & 0xFFFFFF;
            drawn = drawn || p != 0xFFFFFF;
            filled = filled || fills.count(p) > 0;
          }
        EXPECT_TRUE(drawn) << s.name.toStdString();
        // Checks both directions: colour mode must show a fill and white mode none. A new scene
        // therefore needs at least one object with a fill that is not grey, or its coloured runs
        // fail.
        EXPECT_EQ(filled, !white) << s.name.toStdString() << " " << sc.tag.toStdString();
      }
  }
}

// Draws the same objects again and again, so any scaled value, pen or colour that one drawing
// leaves in them and the next one reuses shows up as a difference between the first and last
// image.
TEST(PrintFixtures, DrawingTwiceGivesTheSamePixels)
{
  for (Scene &s : Scenes()) {
    const QImage first = Render(s, 100, 1.0, false);
    // Other scales and the white mode in between leave nothing behind.
    Render(s, 200, 1.0, true);
    Render(s, 50, 6.25, false);
    const QImage second = Render(s, 100, 1.0, false);
    EXPECT_EQ(first, second) << s.name.toStdString();
  }
}

TEST(PrintFixtures, BadRecordsDrawWithoutStoppingTheOthers)
{
  // Each record but the last is odd in its own way: unknown type, negative size, coordinates whose
  // sum of 4000000000 does not fit in 32 bits, a name of 100000 letters, a lane with a negative
  // head. The good one must stay last, as it proves that the drawing got past the others.
  std::vector<kClassPrintObj> objects = {Obj(249, 10, 10, 100, 60, QStringLiteral("Tipo desconhecido")),
                                         Obj(10, 150, 10, -80, -40, QStringLiteral("Negativo")),
                                         Obj(10, 2000000000, -2000000000, 2000000000, 10, QStringLiteral("Longe")),
                                         Obj(10, 20, 100, 120, 60, QString(100000, QLatin1Char('n'))),
                                         Obj(146, 10, 200, 20, 50, QStringLiteral("Raia")),
                                         Obj(10, 250, 150, 100, 60, QStringLiteral("Última"))};
  objects[4].SizeLane = -5;
  // An unknown type gets this general name already when the object is made, before any drawing.
  EXPECT_EQ(objects[0].TypeName, QStringLiteral("Objeto"));
  ZImageCanvas canvas(400, 300);
  canvas.Begin();
  for (auto &o : objects)
    DrawOn(o, &canvas);
  canvas.End();
  // The last record was drawn: its fill shows.
  const QRgb fill = ColorToQColor(objects.back().Color).rgb() & 0xFFFFFF;
  // The point is the middle of the last record, 250 to 350 by 150 to 210, a place none of the
  // ordinary-sized records before it reaches.
  EXPECT_EQ(canvas.Image().pixel(300, 180) & 0xFFFFFF, fill);
  SavePicture(canvas.Image(), QStringLiteral("print-bad-records"));
}

}  // namespace
