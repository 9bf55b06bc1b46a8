// The account's own reading of a drawing: shapes, groups and connectors
// drawn at known places, read back as the inventory the account checks the
// model against; compared with the import's page read on the same drawings;
// and damaged drawings refused with a reason, never a crash or a hang.
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>

#include "kclassmsvisio.h"
#include "vsdximportsupport.h"
#include "vsdxinventory.h"

namespace vsdxinventorytest {

using namespace vsdximport;

// Master ids as the shapes give them; 0 in a Box or Line call stands for a shape without a master.
// Some shapes below are written as raw XML with Master='1' and Master='2', so renumbering these
// means changing those strings too.
constexpr int kProcess = 1, kConnector = 2, kLane = 3, kPool = 4, kNote = 5;

// KindOf compares these names letter for letter, so a name changed here must be changed there.
// Process has to stay first: the first test writes its size and text into masters[0].
QList<Master> Masters()
{
  return {M(kProcess, QStringLiteral("Process")), M(kConnector, QStringLiteral("Dynamic connector")),
          M(kLane, QStringLiteral("Swimlane")), M(kPool, QStringLiteral("Pool")),
          M(kNote, QStringLiteral("Note"))};
}

// The dialog's rules as the tests give them: notes and shapes without a
// master are mapped to nothing.
kVsdxInventoryKind KindOf(const QString &master)
{
  if (master == QLatin1String("Process"))
    return kVsdxInventoryKind::Element;
  if (master == QLatin1String("Swimlane"))
    return kVsdxInventoryKind::Lane;
  if (master == QLatin1String("Pool"))
    return kVsdxInventoryKind::Pool;
  // Also reached by "Dynamic connector". That does not drop connectors: the tests expect them
  // among the inventory's lines, with or without a master, whatever kind comes back here.
  return kVsdxInventoryKind::None;
}

// Saves a drawing to a temporary folder and reads it back in one step. The folder is removed when
// the object goes, so path can be opened only while the object lives.
struct Inventory {
  QTemporaryDir dir;
  kImportInventory inv;
  bool ok = false;
  QString path;
  // The result is kept in ok and not asserted here, so the same helper serves the tests that
  // expect a refusal. The drawing is taken by value because its masters may be filled in below.
  explicit Inventory(Drawing d, const kVsdxInventoryKindOf &kindOf = KindOf)
  {
    // A drawing that brings its own masters keeps them; one with an empty list gets the standard
    // five, so this helper cannot save a drawing without masters.
    if (d.masters.isEmpty())
      d.masters = Masters();
    path = Save(QDir(dir.path()), QStringLiteral("d.vsdx"), d);
    ok = VsdxReadInventory(path, kindOf, inv);
  }
  // Gives null for an id that is not an item, so callers assert on the pointer before using it.
  // The pointer leads into inv.Items and lasts no longer than this object.
  const kInventoryItem *Item(const QString &id) const
  {
    const int i = inv.Find(id);
    return i < 0 ? nullptr : &inv.Items[std::size_t(i)];
  }
  // Gives the first line with this id, or null when there is none.
  const kInventoryLine *Line(const QString &id) const
  {
    for (const kInventoryLine &l : inv.Lines)
      if (l.id == id)
        return &l;
    return nullptr;
  }
  // Sorted as text, not as numbers: "10" comes before "2". An expected list must be in the same
  // order, as in {"1", "10", "11", "12", "2", "3", "7"}.
  QStringList ItemIds() const
  {
    QStringList ids;
    for (const kInventoryItem &i : inv.Items)
      ids << i.id;
    ids.sort();
    return ids;
  }
};

// The rectangle Box draws, from the page's top-left: pin at the centre.
QRectF Drawn(double x, double y, double w, double h, double pageHeight = 11)
{
  // The drawing counts y upwards from the bottom and the inventory downwards from the top, so the
  // upper edge y + h / 2 is taken from the page height. Drawn(3, 7.5, 1.2, 0.8) gives left 3 - 0.6
  // = 2.4 and top 11 - 7.9 = 3.1.
  return QRectF(x - w / 2, pageHeight - (y + h / 2), w, h);
}

// Compares with a small tolerance because places composed through turned groups pick up rounding.
// EXPECT and not ASSERT, so one wrong side does not hide the others.
void ExpectNear(const QRectF &got, const QRectF &want, const std::string &what)
{
  EXPECT_NEAR(got.left(), want.left(), 1e-6) << what;
  EXPECT_NEAR(got.top(), want.top(), 1e-6) << what;
  EXPECT_NEAR(got.width(), want.width(), 1e-6) << what;
  EXPECT_NEAR(got.height(), want.height(), 1e-6) << what;
}

// Lanes and pools are told by place: no shape here names the lane or pool it belongs to, so the
// expected ids follow from the coordinates alone.
TEST(VsdxInventory, ShapesAreItemsAtTheirPlacesWithTheirLanesAndPools)
{
  Drawing d;
  // Set here and not left to the helper, because the first master is altered before saving.
  d.masters = Masters();
  // The master writes the size and text a shape of it leaves out.
  d.masters[0].shapes = QStringLiteral("<Shape ID='5' Type='Shape'><Cell N='Width' V='2'/><Cell N='Height' V='1'/>"
                                       "<Text>Do mestre</Text></Shape>");
  // The pool covers x 1 to 9 and y 3 to 9; the lanes split it at y = 6, Vendas above and Compras
  // below. Shape 3 lies at x 9.5 to 10.5, outside both. Shapes 4 and 6 lie in the lower lane but
  // are mapped to nothing, so they must not be listed. Shape 7 has only a pin and takes its size
  // of 2 by 1 and its text from the master.
  d.shapes = Box(10, kPool, 5, 6, 8, 6, QStringLiteral("Empresa")) +
             Box(11, kLane, 5, 7.5, 8, 3, QStringLiteral("Vendas")) +
             Box(12, kLane, 5, 4.5, 8, 3, QStringLiteral("Compras")) +
             Box(1, kProcess, 3, 7.5, 1.2, 0.8, QStringLiteral("Receber pedido")) +
             Box(2, kProcess, 6, 4.5, 1.2, 0.8, QStringLiteral("Comprar")) +
             Box(3, kProcess, 10, 1, 1, 0.6, QStringLiteral("Fora")) +
             Box(4, kNote, 3, 4, 1, 1, QStringLiteral("Nota")) + Box(6, 0, 4, 4, 1, 1, QStringLiteral("Solta")) +
             QStringLiteral("<Shape ID='7' Master='1'><Cell N='PinX' V='7'/><Cell N='PinY' V='7.5'/></Shape>");
  Inventory r(d);
  ASSERT_TRUE(r.ok) << r.inv.Error.toStdString();
  EXPECT_TRUE(r.inv.Error.isEmpty());
  EXPECT_EQ(r.ItemIds(), QStringList({"1", "10", "11", "12", "2", "3", "7"}));
  struct Case {
    const char *id;
    kInventoryItem::Kind kind;
    const char *name;
    QRectF rect;
    const char *lane, *pool;
  };
  // A lane has a pool but no lane of its own, and the pool has neither; an empty string means
  // none.
  const Case cases[] = {
      {"10", kInventoryItem::Pool, "Empresa", Drawn(5, 6, 8, 6), "", ""},
      {"11", kInventoryItem::Lane, "Vendas", Drawn(5, 7.5, 8, 3), "", "10"},
      {"12", kInventoryItem::Lane, "Compras", Drawn(5, 4.5, 8, 3), "", "10"},
      {"1", kInventoryItem::Element, "Receber pedido", Drawn(3, 7.5, 1.2, 0.8), "11", "10"},
      {"2", kInventoryItem::Element, "Comprar", Drawn(6, 4.5, 1.2, 0.8), "12", "10"},
      {"3", kInventoryItem::Element, "Fora", Drawn(10, 1, 1, 0.6), "", ""},
      {"7", kInventoryItem::Element, "Do mestre", Drawn(7, 7.5, 2, 1), "11", "10"},
  };
  for (const Case &c : cases) {
    const kInventoryItem *item = r.Item(QString::fromLatin1(c.id));
    ASSERT_NE(item, nullptr) << c.id;
    EXPECT_EQ(item->kind, c.kind) << c.id;
    EXPECT_EQ(item->name, QString::fromUtf8(c.name)) << c.id;
    ExpectNear(item->rect, c.rect, c.id);
    EXPECT_EQ(item->laneId, QString::fromLatin1(c.lane)) << c.id;
    EXPECT_EQ(item->poolId, QString::fromLatin1(c.pool)) << c.id;
    EXPECT_TRUE(item->artifact) << c.id;
    EXPECT_EQ(item->drawnIn, 0) << c.id;
  }
}

// Each group form: which ids are items, with each one's name and where it
// lies on the page (the shapes drawn at known places, then grouped).
TEST(VsdxInventory, GroupsGiveTheirShapesPlacesComposedThroughThem)
{
  struct Expected {
    QString id, name;
    QRectF rect;
  };
  struct Case {
    std::string what;
    QString shapes;
    std::vector<Expected> items;
  };
  const QString a = Box(21, kProcess, 3, 8, 1.2, 0.8, QStringLiteral("Um"));
  const QString b = Box(22, kProcess, 5, 8, 1.2, 0.8, QStringLiteral("Dois"));
  const QString c = Box(23, kProcess, 4, 6, 1, 0.5, QStringLiteral("Três"));
  const Expected ea{"21", "Um", Drawn(3, 8, 1.2, 0.8)}, eb{"22", "Dois", Drawn(5, 8, 1.2, 0.8)},
      ec{"23", "Três", Drawn(4, 6, 1, 0.5)};
  // Both frames cover x 2 to 6 and y 5 to 9, so a group that is itself an item is expected at
  // Drawn(4, 7, 4, 4).
  const Frame flat = FrameOver(2, 5, 6, 9, true);
  const Frame turned = FrameOver(2, 5, 6, 9, false, M_PI / 2, false, true);
  // A group without a master is not an item when it gathers several shapes. When it gathers one,
  // its id 20 replaces the member's 21, but name and place stay the member's. A group with a
  // master is an item at its own frame; its members are listed beside it only when two of them
  // have masters, as in the fifth case and not in the last.
  const std::vector<Case> cases = {
      {"a group gathering two", Grouped(20, 0, flat, {a, b}), {ea, eb}},
      {"a turned and mirrored group gathering three", Grouped(20, 0, turned, {a, b, c}), {ea, eb, ec}},
      {"a group gathering one is that shape under the group's id",
       Grouped(20, 0, flat, {a}),
       {{"20", "Um", Drawn(3, 8, 1.2, 0.8)}}},
      {"gathering groups nested",
       Grouped(20, 0, flat, {Grouped(25, 0, FrameOver(2.2, 7.4, 5.8, 8.6, false, 0.4), {a, b}), c}),
       {ea, eb, ec}},
      {"a group of a master holding two shapes of masters: it and both",
       Grouped(20, kProcess, flat, {a, b}, QStringLiteral("<Text>Etapa</Text>")),
       {{"20", "Etapa", Drawn(4, 7, 4, 4)}, ea, eb}},
      {"a group of a master holding one: only the group, showing its text",
       Grouped(20, kProcess, flat, {a, Box(24, 0, 4, 6, 1, 0.5)}),
       {{"20", "Um", Drawn(4, 7, 4, 4)}}},
  };
  for (const Case &k : cases) {
    Drawing d;
    d.shapes = k.shapes;
    Inventory r(d);
    ASSERT_TRUE(r.ok) << k.what << ": " << r.inv.Error.toStdString();
    // The whole set of ids is compared first, since the loop below looks up expected items only
    // and would not notice an extra one.
    QStringList want;
    for (const Expected &e : k.items)
      want << e.id;
    want.sort();
    EXPECT_EQ(r.ItemIds(), want) << k.what;
    for (const Expected &e : k.items) {
      const kInventoryItem *item = r.Item(e.id);
      ASSERT_NE(item, nullptr) << k.what << ": " << e.id.toStdString();
      EXPECT_EQ(item->name, e.name) << k.what << ": " << e.id.toStdString();
      ExpectNear(item->rect, e.rect, k.what + ": " + e.id.toStdString());
    }
  }
}

// Ends are settled by glue where there is some, else by the shape the end lies in. A shape comes
// before the lane behind it: the ends of 41 also lie in lane 11, yet 1 and 2 are expected.
TEST(VsdxInventory, ConnectorsJoinTheShapesTheyAreGluedToOrLieIn)
{
  Drawing d;
  d.shapes = Box(11, kLane, 5, 7.5, 8, 3, QStringLiteral("Vendas")) +
             Box(1, kProcess, 2, 8, 1.2, 0.8, QStringLiteral("A")) +
             Box(2, kProcess, 6, 8, 1.2, 0.8, QStringLiteral("B")) +
             Grouped(30, kProcess, FrameOver(7, 6, 9, 7, true),
                     {Box(31, 0, 7.5, 6.5, 0.5, 0.5), Box(32, 0, 8.5, 6.5, 0.5, 0.5)}) +
             // Glued, drawn elsewhere: the glue wins.
             Line(40, kConnector, 0.5, 0.5, 0.7, 0.7, QStringLiteral("sim")) +
             // Not glued: each end inside a shape, one on its outline.
             Line(41, kConnector, 2.2, 8, 5.4, 8) +
             // An end on nothing, the other inside the lane only.
             Line(42, 0, 0.2, 0.2, 4, 6.5, QStringLiteral("solta")) +
             // Glued to a part of a group read as one: the group.
             Line(43, kConnector, 2, 7.6, 7.5, 6.5) +
             // Glued by its own formulas alone.
             QStringLiteral("<Shape ID='44' Master='2'><Cell N='BeginX' V='0' F='PAR(PNT(Sheet.2!Connections.X1,"
                            "Sheet.2!Connections.Y1))'/><Cell N='BeginY' V='0'/><Cell N='EndX' V='0' "
                            "F='PAR(PNT(Sheet.1!Connections.X1,Sheet.1!Connections.Y1))'/><Cell N='EndY' V='0'/>"
                            "</Shape>") +
             // A line drawn as a group: its label is its member's.
             GroupLine(45, 0, 2.6, 8, 5.4, 8, QString(), QStringLiteral("mensagem"));
  d.connects = Glued(40, 1, 2) +
               QStringLiteral("<Connect FromSheet='43' FromCell='BeginX' ToSheet='1' ToCell='PinX'/>"
                              "<Connect FromSheet='43' FromCell='EndX' ToSheet='31' ToCell='PinX'/>");
  Inventory r(d);
  ASSERT_TRUE(r.ok) << r.inv.Error.toStdString();
  struct Case {
    const char *id, *from, *to, *name;
  };
  const Case cases[] = {
      {"40", "1", "2", "sim"}, {"41", "1", "2", ""},  {"42", "", "11", "solta"},
      {"43", "1", "30", ""},   {"44", "2", "1", ""},  {"45", "1", "2", "mensagem"},
  };
  // Catches a line too many, which the lookups by id below would miss.
  EXPECT_EQ(r.inv.Lines.size(), std::size(cases));
  for (const Case &c : cases) {
    const kInventoryLine *line = r.Line(QString::fromLatin1(c.id));
    ASSERT_NE(line, nullptr) << c.id;
    EXPECT_EQ(line->sourceId, QString::fromLatin1(c.from)) << c.id;
    EXPECT_EQ(line->targetId, QString::fromLatin1(c.to)) << c.id;
    EXPECT_EQ(line->name, QString::fromLatin1(c.name)) << c.id;
    EXPECT_EQ(line->word, QStringLiteral("conector")) << c.id;
  }
}

TEST(VsdxInventory, ReadsThePageTheWindowShowsElseTheFirstInTheForeground)
{
  Drawing background;
  background.firstPageBackground = true;
  background.shapes = Box(1, kProcess, 2, 8, 1, 1, QStringLiteral("Na segunda"));
  Inventory second(background);
  ASSERT_TRUE(second.ok) << second.inv.Error.toStdString();
  // The background page comes first in the file, so finding this one shape shows that the reading
  // went on to the next page.
  ASSERT_EQ(second.inv.Items.size(), 1u);
  EXPECT_EQ(second.inv.Items[0].name, QStringLiteral("Na segunda"));

  Drawing shown;
  shown.shapes = Box(1, kProcess, 2, 8, 1, 1);
  shown.extraPages = QStringLiteral("<Page ID='7' NameU='Outra'><Rel r:id='rIdNone'/></Page>");
  // The first page is readable and has a shape. The reading must still fail, and not fall back to
  // a page other than the one the window shows.
  shown.shownPage = 7;  // a page whose contents are missing
  Inventory missing(shown);
  EXPECT_FALSE(missing.ok);
  EXPECT_FALSE(missing.inv.Error.isEmpty());
}

// A refusal has three parts: false is returned, Error has a text, and no items or lines are left
// that a caller could take for a whole reading.
TEST(VsdxInventory, RefusesWhatItCannotReadWithAReason)
{
  QTemporaryDir dir;
  const QString notZip = dir.filePath(QStringLiteral("x.vsdx"));
  {
    // The inner scope closes the file, which writes out its buffer before the reading opens it.
    QFile f(notZip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a drawing at all");
  }
  struct Case {
    std::string what;
    Drawing drawing;
  };
  std::vector<Case> cases;
  {
    Drawing d;
    d.shapes = Box(1, 9, 2, 8, 1, 1);  // no master 9
    cases.push_back({"a master that does not exist", d});
  }
  {
    Drawing d;
    QString many;
    // Shapes with nothing but an id keep the drawing simple while their number passes the limit.
    // If the reader's limit is raised above 60000, this count must go up with it.
    for (int i = 1; i <= 60001; ++i)
      many += QStringLiteral("<Shape ID='%1'/>").arg(i);
    d.shapes = many;
    cases.push_back({"more shapes than any drawing the import reads", d});
  }
  {
    Drawing d;
    QString nested = Box(1, kProcess, 2, 8, 1, 1);
    // Built from the inside out: the first turn wraps shape 1 in group 100 and the last leaves
    // group 119 outermost, twenty groups deep. Numbering from 100 keeps the ids distinct.
    for (int i = 0; i < 20; ++i)
      nested = QStringLiteral("<Shape ID='%1'><Shapes>%2</Shapes></Shape>").arg(100 + i).arg(nested);
    d.shapes = nested;
    cases.push_back({"groups nested past the bound", d});
  }
  {
    Drawing d;
    d.pageHeight = 0;
    cases.push_back({"a page of no height", d});
  }
  for (const Case &c : cases) {
    Inventory r(c.drawing);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_FALSE(r.inv.Error.isEmpty()) << c.what;
    EXPECT_TRUE(r.inv.Items.empty() && r.inv.Lines.empty()) << c.what;
  }
  kImportInventory inv;
  EXPECT_FALSE(VsdxReadInventory(notZip, KindOf, inv));
  EXPECT_FALSE(inv.Error.isEmpty());
  EXPECT_FALSE(VsdxReadInventory(dir.filePath(QStringLiteral("none.vsdx")), KindOf, inv));
  EXPECT_FALSE(inv.Error.isEmpty());

  // A place that is no number leaves the shape listed, without a place.
  Drawing d;
  d.shapes = Box(1, kProcess, 2, 8, 1, 1, QStringLiteral("A"), QStringLiteral("<Cell N='Angle' V='abc'/>"));
  Inventory r(d);
  ASSERT_TRUE(r.ok) << r.inv.Error.toStdString();
  ASSERT_EQ(r.inv.Items.size(), 1u);
  // A null QRectF has width and height 0, which is how the inventory shows a missing place. The
  // test of mutated drawings accepts it for the same reason.
  EXPECT_TRUE(r.inv.Items[0].rect.isNull());
}

// Drawings the import's page read and this reading both read: every row of
// a mapped kind that the model is to hold is an item of the same id, and
// each of the page's lines a line with the same ends.
TEST(VsdxInventory, AgreesWithTheImportsPageReadOnTheSameDrawings)
{
  const QString a = Box(21, kProcess, 3, 8, 1.2, 0.8, QStringLiteral("Um"));
  const QString b = Box(22, kProcess, 5, 8, 1.2, 0.8, QStringLiteral("Dois"));
  const QString lanes = Box(11, kLane, 5, 7.5, 9, 3, QStringLiteral("Raia"));
  const QStringList drawings = {
      lanes + a + b + Line(40, kConnector, 3.6, 8, 4.4, 8),
      lanes + Grouped(20, 0, FrameOver(2, 7, 6, 9, true), {a, b}) + Line(40, kConnector, 3.6, 8, 4.4, 8),
      lanes + Grouped(20, 0, FrameOver(2, 7, 6, 9, false, 0.7), {a}) + b + Line(40, kConnector, 3.3, 8, 4.4, 8),
      lanes + Grouped(20, kProcess, FrameOver(2, 7, 6, 9, true), {a, b}, QStringLiteral("<Text>G</Text>")) +
          Box(23, kProcess, 8, 8, 1, 1) + Line(40, kConnector, 5.6, 8, 7.5, 8),
      Box(1, kProcess, 2, 3, 1, 1) + Box(2, kNote, 5, 3, 1, 1) + Line(40, 0, 2.5, 3, 4.5, 3) +
          Line(41, kConnector, 1, 1, 2, 3),
  };
  for (int n = 0; n < drawings.size(); ++n) {
    Drawing d;
    d.shapes = drawings[n];
    Inventory r(d);
    ASSERT_TRUE(r.ok) << n << ": " << r.inv.Error.toStdString();
    kClassMSVisio v;
    // The import reads the very file the inventory was read from, so r has to outlive v's reading.
    v.DrawingPath = r.path;
    // The three calls run in this order, and && stops at the first that fails.
    ASSERT_TRUE(v.GetActiveDocument() && v.GetActivePage() && v.ReadPageShapes()) << n;
    QStringList rows;
    // The import's rows also take in shapes the inventory leaves out, such as the note in the last
    // drawing. They are filtered by the same rule before the ids are compared.
    for (const kVisioShapeRow &row : v.ShapeRows)
      if (KindOf(row.Kind) != kVsdxInventoryKind::None)
        rows << row.ShapeId;
    rows.sort();
    EXPECT_EQ(r.ItemIds(), rows) << "drawing " << n;
    for (const kVisioShapeRow &row : v.ShapeRows)
      if (const kInventoryItem *item = r.Item(row.ShapeId))
        EXPECT_EQ(item->name, row.Text) << "drawing " << n << ", shape " << row.ShapeId.toStdString();
    ASSERT_EQ(r.inv.Lines.size(), v.ConnectorRows.size()) << n;
    // The import writes "0" for an end joined to nothing where the inventory leaves the id empty.
    const auto id = [](const QString &shape) { return shape == QLatin1String("0") ? QString() : shape; };
    for (const kVisioConnectorRow &c : v.ConnectorRows) {
      const kInventoryLine *line = r.Line(c.ShapeId);
      ASSERT_NE(line, nullptr) << n << ": " << c.ShapeId.toStdString();
      EXPECT_EQ(line->sourceId, id(c.FromShapeId)) << "drawing " << n << ", line " << c.ShapeId.toStdString();
      EXPECT_EQ(line->targetId, id(c.ToShapeId)) << "drawing " << n << ", line " << c.ShapeId.toStdString();
    }
  }
}

// A hang fails the run at ctest's time-out.
TEST(VsdxInventory, MutatedDrawingsAreReadOrRefusedNeverCrashOrHang)
{
  Drawing d;
  d.masters = Masters();
  d.styles = QStringLiteral("<StyleSheet ID='3' NameU='Guide'/>");
  // One drawing with many forms in it: a lane, a plain shape, a turned group with a master, a
  // glued connector and a line drawn as a group. Damage at different places thus meets different
  // parts of the reading.
  d.shapes = Box(11, kLane, 5, 7.5, 8, 3, QStringLiteral("Vendas")) +
             Box(1, kProcess, 2, 8, 1.2, 0.8, QStringLiteral("Aprovar")) +
             Grouped(20, kProcess, FrameOver(4, 7, 7, 9, false, 0.3),
                     {Box(21, kProcess, 5, 8, 1, 0.6, QStringLiteral("Um")), Box(22, kProcess, 6, 8, 1, 0.6)},
                     QStringLiteral("<Text>Etapa</Text>")) +
             Line(40, kConnector, 2.6, 8, 4.5, 8, QStringLiteral("sim")) +
             GroupLine(45, 0, 2, 7.6, 6, 7.6, QString(), QStringLiteral("aviso"));
  d.connects = Glued(40, 1, 21);
  d.shownPage = 0;
  const QByteArray good = Bytes(d);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("m.vsdx"));
  int variants = 0, refused = 0;
  // Reads one variant and holds it to one of two outcomes: a refusal with a reason and nothing
  // listed, or an inventory that is consistent in itself. The ASSERT leaves only this lambda, not
  // the test.
  const auto run = [&](const QByteArray &bytes) {
    QFile f(path);
    // The same path is written again for each variant, so without Truncate a shorter one could
    // keep the tail of the one before.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    // Closed before the reading, or some of the bytes might still be in the buffer.
    f.close();
    // New for each variant, so nothing from an earlier reading can satisfy the checks.
    kImportInventory inv;
    ++variants;
    if (!VsdxReadInventory(path, KindOf, inv)) {
      ++refused;
      EXPECT_FALSE(inv.Error.isEmpty()) << "variant " << variants;
      EXPECT_TRUE(inv.Items.empty() && inv.Lines.empty()) << "variant " << variants;
      return;
    }
    QSet<QString> ids;
    for (const kInventoryItem &i : inv.Items) {
      EXPECT_FALSE(ids.contains(i.id)) << "variant " << variants;
      ids.insert(i.id);
      // bottom() is top plus height, so a height that is not finite shows here as well.
      EXPECT_TRUE(i.rect.isNull() || (std::isfinite(i.rect.left()) && std::isfinite(i.rect.bottom())))
          << "variant " << variants;
    }
    // A second pass, because a shape may be listed before its lane or pool; the set of ids must be
    // complete first.
    for (const kInventoryItem &i : inv.Items) {
      EXPECT_TRUE(i.laneId.isEmpty() || ids.contains(i.laneId)) << "variant " << variants;
      EXPECT_TRUE(i.poolId.isEmpty() || ids.contains(i.poolId)) << "variant " << variants;
    }
  };
  run(good);
  // The undamaged drawing has to be read, or the refusals counted later would say nothing about
  // the damage.
  ASSERT_EQ(refused, 0);
  // Cuts the package at about 97 evenly spaced lengths, starting with an empty file. qMax keeps
  // the step at 1 or more, as a step of 0 would never end.
  for (int cut = 0; cut < good.size(); cut += qMax(1, int(good.size() / 97)))
    run(good.left(cut));
  for (int at = 0; at < good.size(); at += qMax(1, int(good.size() / 151))) {
    QByteArray b = good;
    // XOR with a value other than 0 changes the byte whatever it was. b is a copy, so the damage
    // does not build up in good.
    b[at] = char(b[at] ^ 0x5A);
    run(b);
  }
  // The page's XML itself damaged inside a sound package: written again
  // with bytes flipped, spans repeated and dropped, cells given values no
  // page has.
  Drawing damaged = d;
  const QString page = d.shapes;
  const int step = qMax(1, int(page.size() / 61));
  for (int at = 0; at < page.size(); at += step) {
    // The same flip on a character of the XML: '<' (0x3C) becomes 'f' (0x66), which breaks a tag.
    QString flipped = page;
    flipped[at] = QChar(flipped[at].unicode() ^ 0x5A);
    // At each place three variants: the flipped character, the next 24 characters written twice,
    // and the same 24 left out. Each starts again from page, so a variant has one damage only.
    for (const QString &shapes :
         QStringList{flipped, page.left(at) + page.mid(at, 24) + page.mid(at), page.left(at) + page.mid(at + 24)}) {
      damaged.shapes = shapes;
      run(Bytes(damaged));
    }
  }
  for (const QString &value : QStringList{"1e308", "-1e308", "NaN", "INF", "", "abc", "1e15"}) {
    // Replaces the numeric V values together, so V='7.5' and V='0.8' both become V='NaN'. The XML
    // stays well formed, and the numbers themselves are what the reading has to cope with.
    damaged.shapes = QString(page).replace(QRegularExpression(QStringLiteral("V='[0-9.e-]+'")),
                                           QStringLiteral("V='%1'").arg(value));
    run(Bytes(damaged));
  }
  // The counts guard the test itself. The loops give at least 1 + 97 + 151 + 3 * 61 + 7 = 439
  // variants once the package has 151 bytes and the page 61 characters; coarser steps could fall
  // below 400. The lower bound on refusals shows that the damage really reaches the reader.
  EXPECT_GT(refused, 100);
  EXPECT_GT(variants, 400);
}

}  // namespace vsdxinventorytest
