// Reading a drawing into the shape and connector tables, with the BPMN
// kinds refined from the shapes' property rows.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <random>

#include <zip.h>

#include "hostilexml.h"
#include "kclassmsvisio.h"
#include "kzorv_methodology_docks.h"
#include "vsdximportsupport.h"

using namespace vsdximport;

namespace {

// Writes the drawing into a temporary directory of its own and reads it at once, so a test needs
// only one declaration. The directory is declared before the reader and is therefore destroyed
// after it, which keeps the file in place for as long as the reader lives.
struct Read {
  QTemporaryDir dir;
  kClassMSVisio visio;
  bool ok = false;
  explicit Read(const Drawing &d)
  {
    visio.DrawingPath = Save(QDir(dir.path()), QStringLiteral("d.vsdx"), d);
    // The four steps run in this order and stop at the first that fails. ok is true only when all
    // of them succeed; after a failure the reason is looked for in visio.ReadError.
    ok = visio.AttachApplication() && visio.GetActiveDocument() && visio.GetActivePage() && visio.ReadPageShapes();
  }
  // Gives the kinds in row order, so one comparison checks which shapes were read, how many, and
  // in what order.
  QStringList Kinds() const
  {
    QStringList k;
    for (const kVisioShapeRow &r : visio.ShapeRows)
      k << r.Kind;
    return k;
  }
};

// The opening words expected of a refusal. Tests check this prefix apart from the reason that
// follows, so a message made of the prefix alone can be told from one that explains itself.
const QString kUnreadable = QStringLiteral("O desenho não pôde ser lido: ");

// The package with the bytes of one part put in place of its own.
QByteArray WithPart(const QByteArray &package, const QString &part, const QByteArray &bytes)
{
  // The archive is edited on disk and read back as bytes, so nothing outlives the call but the
  // returned array. An empty array stands for failure.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("p.vsdx"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly))
    return {};
  f.write(package);
  f.close();
  int error = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), 0, &error);
  if (!z)
    return {};
  // The lookup gives a negative index for a name the archive lacks. Only a part that is already
  // there can be replaced; this helper never adds one.
  const zip_int64_t at = zip_name_locate(z, part.toUtf8().constData(), 0);
  // The last argument, 0, leaves the buffer with the caller: libzip neither copies nor frees it.
  // It reads the bytes only when zip_close writes the archive, so they must stay alive until then.
  zip_source_t *source = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
  if (at < 0 || !source || zip_file_replace(z, zip_uint64_t(at), source, 0) != 0 || zip_close(z) != 0) {
    zip_source_free(source);
    zip_discard(z);
    return {};
  }
  // The changed archive reaches the disk in zip_close, so the file is opened anew after it.
  // Reading earlier would return the old package.
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// The bytes of one part of a package.
QByteArray PartOf(const QByteArray &package, const QString &part)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("p.vsdx"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly))
    return {};
  f.write(package);
  f.close();
  kPackageReader r;
  QString why;
  QByteArray data;
  // Both steps report failure by an empty array, which a caller can't tell from a part that is
  // really empty. The tests that need the part therefore assert that the result isn't empty before
  // they damage it.
  if (!r.Open(path, 100, why) || !r.Part(part, 1 << 20, data, why))
    return {};
  return data;
}

}  // namespace

TEST(VsdxImportRead, KindsComeFromMastersCutAtTheirDotAndContainersAreSkipped)
{
  // In these calls Box takes an id, a master id (0 for none), the pin in inches, and the width and
  // height. Line takes an id, a master id and the begin and end points.
  Drawing d;
  d.masters = {M(1, QStringLiteral("Process.1")), M(2, QStringLiteral("Process.2")), M(3, QStringLiteral("Decision")),
               M(4, QStringLiteral("CFF Container")), M(5, QStringLiteral("Phase List")),
               M(6, QStringLiteral("Separator")), M(7, QStringLiteral("Swimlane List")),
               M(8, QStringLiteral("Dynamic connector.12"))};
  d.shapes = Box(1, 1, 1, 1, 1, 1) + Box(2, 2, 3, 1, 1, 1) + Box(3, 3, 5, 1, 1, 1) + Box(4, 0, 7, 1, 1, 1) +
             Box(5, 4, 1, 5, 1, 1) + Box(6, 5, 1, 7, 1, 1) + Box(7, 6, 3, 7, 1, 1) + Box(8, 7, 5, 7, 1, 1) +
             Line(9, 0, 1, 1, 3, 1) + Line(10, 8, 3, 1, 5, 1);
  Read r(d);
  ASSERT_TRUE(r.ok) << r.visio.ReadError.toStdString();
  // "Process.1" and "Process.2" both become "Process", because a shape's kind ends at the dot.
  // Eight boxes leave four rows.
  EXPECT_EQ(r.Kinds(), (QStringList{"Process", "Process", "Decision", "Control or Activitie"}));
  ASSERT_EQ(r.visio.ConnectorCount(), 2);
  EXPECT_EQ(r.visio.ConnectorRows[0].Kind, "Dynamic Connector");
  // A connector's kind isn't cut at the dot: the master's name is kept with its number. Code that
  // compares connector kinds has to allow for such a suffix.
  EXPECT_EQ(r.visio.ConnectorRows[1].Kind, "Dynamic connector.12");
  EXPECT_EQ(r.visio.ShapeRows[2].ShapeId, "3");
}

TEST(VsdxImportRead, BoundsArePixelsFromThePageTopAndAQuarterTurnSwapsTheSides)
{
  struct Case {
    const char *angle;
    kVisioPixelRect expected;
  };
  // Pin (2, 10) inches, 2 x 1 inches on an 11-inch page: 192 x 96 px.
  const Case cases[] = {{"0", {96, 48, 288, 144}},
                        {"1.5707963", {144, 0, 240, 192}},
                        {"0.7679449", {96, 48, 288, 144}},  // 44 degrees
                        {"-1.5707963", {144, 0, 240, 192}}};
  // At 96 px an inch the pin lies at x = 192 and, measured from the top, y = (11 - 10) * 96 = 96.
  // Unturned, the box runs from 96 to 288 and from 48 to 144. After a quarter turn it is 96 px
  // wide and 192 high about the same centre: 144 to 240 and 0 to 192. At 44 degrees the sides
  // aren't swapped.
  for (const Case &c : cases) {
    Drawing d;
    d.shapes = Box(1, 0, 2, 10, 2, 1, {}, QStringLiteral("<Cell N='Angle' V='%1'/>").arg(c.angle));
    Read r(d);
    ASSERT_TRUE(r.ok);
    const kVisioPixelRect b = r.visio.ShapeRows[0].Bounds;
    // Comparing lists instead of single edges makes one failure print all four numbers, which
    // shows at once whether the box was shifted or its sides were swapped.
    EXPECT_EQ(QList<int>({b.left, b.top, b.right, b.bottom}),
              QList<int>({c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
        << c.angle;
  }
}

TEST(VsdxImportRead, FillColoursFollowPatternForegroundBackgroundAndPalette)
{
  struct Case {
    QString cells;
    std::int32_t colour;
  };
  // Colours are held with red in the lowest byte, so RGB(255,0,0) is 0x0000FF and RGB(10,20,30) is
  // 0x1E140A. A fill pattern of 0 gives white whatever the foreground. A black foreground yields
  // to the background colour, and with no other colour to take it ends as white. The THEMEGUARD
  // formula also gives white although its cell carries a value, so a formula, where there is one,
  // outranks the stored value.
  const Case cases[] = {
      {"<Cell N='FillPattern' V='0'/><Cell N='FillForegnd' V='#FF0000'/>", 0xFFFFFF},
      {"<Cell N='FillForegnd' V='#000000' F='RGB(0,0,0)'/><Cell N='FillBkgnd' V='#FF0000' F='RGB(255,0,0)'/>",
       0x0000FF},
      {"<Cell N='FillForegnd' V='0' F='0'/><Cell N='FillBkgnd' V='0' F='0'/>", 0xFFFFFF},
      {"<Cell N='FillForegnd' V='#000000' F='HSL(0,0,0)'/>", 0xFFFFFF},
      {"<Cell N='FillForegnd' V='#0A141E' F='THEMEGUARD(RGB(10,20,30))'/>", 0xFFFFFF},
      {"<Cell N='FillForegnd' V='#00FF00' F='3'/>", 0x00FF00},
      {"<Cell N='FillForegnd' V='#0A141E'/>", 0x1E140A},  // only a value: read as RGB(10,20,30)
      {"<Cell N='FillForegnd' V='#000000' F='HSL(0,255,128)'/>", 0x0000FF + 0x0101 * 0},
  };
  for (const Case &c : cases) {
    Drawing d;
    d.shapes = Box(1, 0, 2, 2, 1, 1, {}, c.cells);
    Read r(d);
    ASSERT_TRUE(r.ok);
    // For this HSL colour only the lowest byte, red, is compared. The green and blue that the
    // conversion leaves are not pinned down.
    if (c.cells.contains("HSL(0,255,128)"))
      EXPECT_EQ(r.visio.ShapeRows[0].FillColor & 0xFF, 0xFF) << c.cells.toStdString();
    else
      EXPECT_EQ(r.visio.ShapeRows[0].FillColor, c.colour) << c.cells.toStdString();
  }
}

TEST(VsdxImportRead, CellsInheritFromMasterAndStyleSheetsWithInhFormulasFromThere)
{
  Drawing d;
  // Sheet 4 has no fill of its own and names sheet 3 as its fill style, so the red can be found
  // only by following the chain from one sheet to the next.
  d.styles = QStringLiteral(
      "<StyleSheet ID='3' NameU='Base'><Cell N='FillForegnd' V='#FF0000' F='RGB(255,0,0)'/></StyleSheet>"
      "<StyleSheet ID='4' NameU='Child' FillStyle='3'/>");
  // The first master holds size, text and a fill style but no colour cell. The second holds a
  // colour cell whose formula is the palette number 3.
  d.masters = {{1, QStringLiteral("Process"),
                QStringLiteral("<Shape ID='5' Type='Shape' FillStyle='4'><Cell N='Width' V='2'/>"
                               "<Cell N='Height' V='1'/><Text>Master text</Text></Shape>")},
               {2, QStringLiteral("Decision"),
                QStringLiteral("<Shape ID='5' Type='Shape'><Cell N='FillForegnd' V='#00FF00' F='3'/></Shape>")}};
  // Shape 1 sets only its pin, so everything else must come from its master. Shape 2 repeats the
  // colour as a value with the formula "Inh", which sends the reader to the master for the real
  // formula.
  d.shapes = QStringLiteral("<Shape ID='1' Type='Shape' Master='1'><Cell N='PinX' V='2'/><Cell N='PinY' V='10'/>"
                            "</Shape>") +
             QStringLiteral("<Shape ID='2' Type='Shape' Master='2'><Cell N='PinX' V='5'/><Cell N='PinY' V='10'/>"
                            "<Cell N='Width' V='1'/><Cell N='Height' V='1'/>"
                            "<Cell N='FillForegnd' V='#00FF00' F='Inh'/><Text>Own</Text></Shape>");
  Read r(d);
  ASSERT_TRUE(r.ok) << r.visio.ReadError.toStdString();
  ASSERT_EQ(r.visio.ShapeCount(), 2);
  // Red is reached in four steps: shape 1, its master's shape, style sheet 4, style sheet 3.
  EXPECT_EQ(r.visio.ShapeRows[0].FillColor, 0x0000FF);
  EXPECT_EQ(r.visio.ShapeRows[0].Text, "Master text");
  // The master's width of 2 inches gives 2 * 96 = 192 px, although the instance has no Width cell.
  EXPECT_EQ(r.visio.ShapeRows[0].Bounds.right - r.visio.ShapeRows[0].Bounds.left, 192);
  EXPECT_EQ(r.visio.ShapeRows[1].FillColor, 0x00FF00);
  EXPECT_EQ(r.visio.ShapeRows[1].Text, "Own");
}

TEST(VsdxImportRead, TextsAreFlattenedFromTheirMarkersAndFieldTextsKept)
{
  Drawing d;
  // The cp and pp elements are formatting marks without text, while fld holds a field's shown
  // value, here "2". The marks must vanish without leaving a space, the field text must stay in
  // its place, the line break must survive, and the two entities must be decoded.
  d.shapes = Box(1, 0, 2, 2, 1, 1, QStringLiteral("<cp IX='0'/>Linha 1\nLinha <fld IX='0'>2</fld><pp IX='0'/> &amp; &lt;"));
  Read r(d);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.visio.ShapeRows[0].Text, "Linha 1\nLinha 2 & <");
}

TEST(VsdxImportRead, AGroupGrowsToItsLargestMemberAndAFunctionalBandMovesDown)
{
  // One member is the widest (3 inches) and the other the tallest (2 inches), so the expected size
  // can come only from taking each maximum separately, not from one member's rectangle.
  const QString members = QStringLiteral("<Shapes>") + Box(11, 0, 1, 1, 3, 0.5) + Box(12, 0, 1, 1, 0.5, 2) +
                          QStringLiteral("</Shapes>");
  Drawing d;
  d.masters = {M(1, QStringLiteral("Functional band")), M(2, QStringLiteral("Block"))};
  // Both groups hold the same members. The second copy gets ids 21 and 22 so that no id occurs
  // twice on the page.
  d.shapes = QStringLiteral("<Shape ID='1' Type='Group' Master='2'><Cell N='PinX' V='2'/><Cell N='PinY' V='10'/>"
                            "<Cell N='Width' V='1'/><Cell N='Height' V='1'/>") +
             members + QStringLiteral("</Shape>") +
             QStringLiteral("<Shape ID='2' Type='Group' Master='1'><Cell N='PinX' V='5'/><Cell N='PinY' V='5'/>"
                            "<Cell N='Width' V='1'/><Cell N='Height' V='1'/>") +
             QString(members).replace("'11'", "'21'").replace("'12'", "'22'") + QStringLiteral("</Shape>");
  Read r(d);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.visio.ShapeCount(), 2);  // members are no rows of their own
  // The group alone would be 96 x 96 px with its corner at (144, 48). The corner stays, and the
  // sides become 3 * 96 = 288 and 2 * 96 = 192.
  const kVisioPixelRect g = r.visio.ShapeRows[0].Bounds;
  EXPECT_EQ(QList<int>({g.left, g.top, g.right, g.bottom}), QList<int>({144, 48, 144 + 288, 48 + 192}));
  // The order of the two changes shows in the numbers. The centre is at (11 - 5) * 96 = 576, so
  // the top is 528; moving down by the band's own 96 px gives 624, and then the sides grow.
  // Growing first would move it by 192 px, to 720.
  const kVisioPixelRect b = r.visio.ShapeRows[1].Bounds;
  // 1 x 1 inch at (5, 5): top 528 - 48 = 528 - ... moved down by its height first.
  EXPECT_EQ(QList<int>({b.left, b.top, b.right, b.bottom}), QList<int>({432, 624, 432 + 288, 624 + 192}));
}

TEST(VsdxImportRead, BpmnShapesTakeTheirFinerKindFromThePropertyRows)
{
  const auto props = [](const QStringList &f) { return Props(f); };
  // A filler that isn't an INDEX formula. It keeps the rows that matter at their positions, since
  // the kind is refined by a row's place in the list.
  const QString none = QStringLiteral("x");
  struct Case {
    QString master;
    QStringList formulas;
    QString kind;
  };
  // The seventh row decides a task's kind, rows six to eight a gateway's, and rows five and six an
  // event's. An index with no matching kind, such as 100, leaves the plain master name. The "Start
  // Event" case ends as "End Event Terminate": for events the rows outrank the master's name. The
  // marker row counts only for an exclusive gateway of the data sort.
  const Case cases[] = {
      {"Task", {none, none, none, none, none, none, "INDEX(4,\"a;b\")"}, "Task User"},
      {"Task", {}, "Task"},
      {"Task", {none, none, none, none, none, none, "INDEX(100,\"a;b\")"}, "Task"},
      {"Gateway", {none, none, none, none, none, "INDEX(0,x)", "INDEX(0,x)", "TRUE"},
       "Gateway Exclusive Data with Marker"},
      {"Gateway", {none, none, none, none, none, "INDEX(0,x)", "INDEX(0,x)", "FALSE"}, "Gateway Exclusive"},
      {"Gateway", {none, none, none, none, none, "INDEX(0,x)", "INDEX(1,x)", "TRUE"}, "Gateway Exclusive Event"},
      {"Gateway", {none, none, none, none, none, "INDEX(3,x)"}, "Gateway Parallel"},
      {"End Event", {none, none, none, none, "INDEX(5,x)", "INDEX(12,x)"}, "End Event Parallel Multiple"},
      {"Start Event", {none, none, none, none, "INDEX(5,x)", "INDEX(9,x)"}, "End Event Terminate"},
      {"Intermediate Event", {none, none, none, none, "INDEX(7,x)", "INDEX(1,x)"}, "BPMN Event Message"},
  };
  for (const Case &c : cases) {
    Drawing d;
    // With no formulas the master gets an empty body instead of a section of empty rows, so the
    // plain "Task" case covers a shape without property rows.
    d.masters = {M(1, c.master, c.formulas.isEmpty() ? QString() : props(c.formulas))};
    d.shapes = Box(1, 1, 2, 2, 1, 1);
    Read r(d);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.visio.ShapeRows[0].Kind, c.kind) << c.master.toStdString();
  }
  // The same pairs of event indexes as in the cases above, asked of the mapping directly. If only
  // the loop fails, the trouble lies in reading the rows; if these fail as well, it lies in the
  // mapping.
  EXPECT_EQ(kClassMSVisio::EventKindToObjectType(5, 12), 180);
  EXPECT_EQ(kClassMSVisio::EventKindToObjectType(5, 9), 189);
  EXPECT_EQ(kClassMSVisio::EventKindToObjectType(7, 1), 171);
}

TEST(VsdxImportRead, InstancePropertyRowsFollowTheMastersOrder)
{
  Drawing d;
  // The master puts TaskType in the seventh place, the one the task refinement looks at, behind
  // six rows without values.
  d.masters = {M(1, QStringLiteral("Task"),
                 QStringLiteral("<Section N='Property'><Row N='A'/><Row N='B'/><Row N='C'/><Row N='D'/>"
                                "<Row N='E'/><Row N='F'/><Row N='TaskType'><Cell N='Value' V='0' F='INDEX(0,x)'/>"
                                "</Row></Section>"))};
  // The instance sets the task type under its name, and adds a row of its own.
  d.shapes = Box(1, 1, 2, 2, 1, 1, {},
                 QStringLiteral("<Section N='Property'><Row N='Own'><Cell N='Value' V='1' F='INDEX(1,x)'/></Row>"
                                "<Row N='TaskType'><Cell N='Value' V='0' F='INDEX(7,x)'/></Row></Section>"));
  Read r(d);
  ASSERT_TRUE(r.ok);
  // The instance lists its own row first and TaskType second, yet INDEX(7,x) must land in the
  // seventh place because the rows are matched by name. Taken in the instance's order, the seventh
  // place would not hold it and the kind would not be "Task Manual".
  EXPECT_EQ(r.visio.ShapeRows[0].Kind, "Task Manual");
}

TEST(VsdxImportRead, TheBpmnKindTableHoldsSixtyFiveEntriesAlsoWhenBuiltTwice)
{
  kClassMSVisio v;
  // The table is empty until it is built, so a lookup before BuildBpmnKindTable finds nothing.
  EXPECT_EQ(v.GetBpmnKindCount(), 0);
  ASSERT_TRUE(v.BuildBpmnKindTable());
  // The second build must replace the entries, not append to them: the count stays 65 and doesn't
  // become 130.
  ASSERT_TRUE(v.BuildBpmnKindTable());
  EXPECT_EQ(v.GetBpmnKindCount(), 65);
  QString name;
  std::uint8_t t = 0, o = 0;
  // Valid indexes run from 0 to 64. The count itself and a negative index are refused by the
  // return value, which a caller must check before using the outputs.
  EXPECT_FALSE(v.GetBpmnKind(65, name, t, o));
  EXPECT_FALSE(v.GetBpmnKind(-1, name, t, o));
  // Spot checks of fixed positions. They fail if an entry is inserted or removed before them, even
  // when the total is still right.
  ASSERT_TRUE(v.GetBpmnKind(12, name, t, o));
  EXPECT_EQ(name, "Pool / Lane");
  EXPECT_EQ(int(t), 20);
  EXPECT_EQ(int(o), 146);
  ASSERT_TRUE(v.GetBpmnKind(21, name, t, o));
  EXPECT_EQ(name, "Start Event None");
  ASSERT_TRUE(v.GetBpmnKind(59, name, t, o));
  EXPECT_EQ(name, "End Event Parallel Multiple");
  // 180 is also what EventKindToObjectType gives for the pair (5, 12), so the table and the
  // mapping must be changed together.
  EXPECT_EQ(int(t), 180);
  ASSERT_TRUE(v.GetBpmnKind(64, name, t, o));
  EXPECT_EQ(name, "Text Annotation");
  int index = 0;
  EXPECT_TRUE(kClassMSVisio::ParseIndexFormula(QStringLiteral("INDEX(3,\"a\")"), index));
  EXPECT_EQ(index, 3);
  // The parser is strict: the name must be in capitals, and a comma must follow the number.
  // "INDEX(3)" is refused although its number is readable.
  EXPECT_FALSE(kClassMSVisio::ParseIndexFormula(QStringLiteral("index(3,x)"), index));
  EXPECT_FALSE(kClassMSVisio::ParseIndexFormula(QStringLiteral("INDEX(3)"), index));
}

TEST(VsdxImportRead, AConnectorEndAttachesToTheFrontMostShapeHoldingItAndToASwimlaneLast)
{
  // Builds a row with only the fields that attachment needs: an id, a kind that tells lanes and
  // bands from other shapes, and a rectangle.
  const auto row = [](const char *id, const char *kind, kVisioPixelRect b) {
    kVisioShapeRow r;
    r.ShapeId = QLatin1String(id);
    r.Kind = QLatin1String(kind);
    r.Bounds = b;
    return r;
  };
  const kVisioShapeRow lane = row("1", "Pool / Lane", {0, 0, 1000, 300});
  const kVisioShapeRow task = row("2", "Task User", {100, 100, 300, 200});
  const kVisioShapeRow note = row("3", "Text Annotation", {250, 150, 400, 250});
  const kVisioShapeRow band = row("4", "Functional band", {0, 0, 1000, 300});
  const kVisioShapeRow around = row("5", "Expanded Sub-Process", {50, 50, 600, 280});
  struct Case {
    const char *what;
    std::vector<kVisioShapeRow> rows;
    int x, y;
    const char *expected;
  };
  // Rows are listed from back to front. The task spans x 100 to 300, so x = 97 is still within
  // reach and x = 96 is not. A shape whose edge is near the point wins over one that merely
  // surrounds it: at (302, 150) the task beats the container drawn after it. Away from edges the
  // front-most holder wins, which is why (200, 150) goes to the container. A lane or band gets the
  // end only when no other shape takes it.
  const Case cases[] = {
      {"3 px outside the left edge", {task}, 97, 150, "2"},
      {"4 px outside the left edge", {task}, 96, 150, "0"},
      {"the middle of a 200-px-wide shape", {task}, 200, 150, "2"},
      {"on a task's edge inside a lane drawn first", {lane, task}, 300, 150, "2"},
      {"just outside a task inside a lane", {lane, task}, 302, 150, "2"},
      {"inside the lane, away from its shapes", {lane, task}, 600, 150, "1"},
      {"a lane drawn in front of the task", {task, lane}, 100, 150, "2"},
      {"a band of a cross-functional drawing", {band, task}, 200, 199, "2"},
      {"two shapes holding it: the front one", {task, note}, 280, 180, "3"},
      {"the same two drawn the other way", {note, task}, 280, 180, "2"},
      {"nothing there", {lane, task}, 1200, 150, "0"},
      {"on a task's edge, a container drawn after it", {task, around}, 300, 150, "2"},
      {"just outside that task's edge", {task, around}, 302, 150, "2"},
      {"on the container's own edge", {task, around}, 52, 150, "5"},
      {"inside the container, away from the task", {task, around}, 450, 150, "5"},
      {"inside the task, away from its edges", {task, around}, 200, 150, "5"},
  };
  for (const Case &c : cases) {
    kClassMSVisio v;
    v.ShapeRows = c.rows;
    QString id;
    std::uint8_t dock = 0;
    const bool found = v.FindShapeAtPoint(c.x, c.y, id, dock);
    EXPECT_EQ(id, QLatin1String(c.expected)) << c.what;
    // The id "0" stands for no shape, and the return value must say the same, so a caller may test
    // either one.
    EXPECT_EQ(found, QLatin1String(c.expected) != QLatin1String("0")) << c.what;
    if (found) {
      // Dock 0 is kept for an end that attaches to nothing; a shape that was found always comes
      // with a real dock.
      EXPECT_NE(dock, 0) << c.what;
    }
    // The read's own attachment agrees.
    kVisioConnectorRow cx;
    // Both ends sit on the same point, so checking the begin side is enough to compare the row
    // attachment with the direct search.
    cx.BeginX = cx.EndX = c.x;
    cx.BeginY = cx.EndY = c.y;
    v.ConnectorRows = {cx};
    v.AttachConnectorEnds();
    EXPECT_EQ(v.ConnectorRows[0].FromShapeId, QLatin1String(c.expected)) << c.what;
  }
}

// Two shapes touching, joined by a connector 0.005 inch long glued to the
// middles of the sides they touch by: each end finds its own shape, the
// one whose connection point it lies on, whichever is drawn in front.
TEST(VsdxImportRead, AShortConnectorBetweenTouchingShapesJoinsTheTwo)
{
  // Both drawing orders are tried, because a choice made by which shape is in front would give one
  // of them the wrong pair.
  for (const bool gatewayInFront : {true, false}) {
    SCOPED_TRACE(gatewayInFront ? "the second shape in front" : "the first shape in front");
    Drawing d;
    d.masters = {M(1, QStringLiteral("Process")), M(2, QStringLiteral("Decision")),
                 M(3, QStringLiteral("Dynamic connector"))};
    // The first from x 1 to 3, the second from x 3 to 3.5, its middle
    // 0.005 inch below the first's: both ends round to the same pixel.
    const QString first = Box(1, 1, 2, 9.5, 2, 1.25, QStringLiteral("Conferir"));
    // The first box ends at x = 2 + 1 = 3 and the second starts at x = 3.25 - 0.25 = 3, so they
    // share an edge and both hold each end of the line.
    const QString second = Box(2, 2, 3.25, 9.495, 0.5, 0.5, QStringLiteral("Há estoque?"));
    d.shapes = (gatewayInFront ? first + second : second + first) + Line(3, 3, 3, 9.5, 3, 9.495);
    Read r(d);
    ASSERT_TRUE(r.ok) << r.visio.ReadError.toStdString();
    ASSERT_EQ(r.visio.ConnectorRows.size(), 1u);
    const kVisioConnectorRow &c = r.visio.ConnectorRows[0];
    // In pixels the ends lie at (11 - 9.5) * 96 = 144 and (11 - 9.495) * 96 = 144.48, which rounds
    // to 144. This confirms that the pixels no longer tell the ends apart, so the ids below must
    // come from the finer positions.
    EXPECT_EQ(c.BeginX, c.EndX);
    EXPECT_EQ(c.BeginY, c.EndY);
    EXPECT_EQ(c.FromShapeId, "1");
    EXPECT_EQ(c.ToShapeId, "2");
    // The docks must face each other across the shared edge. The right shape with the wrong side
    // would still draw a bad connector.
    EXPECT_EQ(c.FromDock, std::uint8_t(eDockRightMiddle));
    EXPECT_EQ(c.ToDock, std::uint8_t(eDockLeftMiddle));
  }
}

// The read attaches all ends in one go, visiting only the rows filed near
// each end; every end must land where the row-by-row scan puts it.
TEST(VsdxImportRead, EndsAttachedTogetherLandWhereTheScanPutsEachOne)
{
  // The seed is fixed, so a failure comes back with the same rectangles and points on the next
  // run.
  std::mt19937 random(78);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  struct Layout {
    const char *what;
    std::vector<kVisioPixelRect> rects;
  };
  std::vector<Layout> layouts;
  {
    // Boxes of 115 x 77 px stand at steps of 192 x 144, which leaves gaps of 77 and 67 px. Ends
    // can fall in a gap out of every box's reach, so this layout yields loose ends too.
    Layout boxes{"a grid of boxes", {}};
    for (int i = 0; i < 400; ++i)
      boxes.rects.push_back({(i % 20) * 192, (i / 20) * 144, (i % 20) * 192 + 115, (i / 20) * 144 + 77});
    layouts.push_back(boxes);
  }
  {
    // The four lanes lie edge to edge and come first. The loop that builds the rows relies on this
    // order when it marks the first four as lanes.
    Layout lanes{"lanes first, then boxes inside them", {}};
    for (int l = 0; l < 4; ++l)
      lanes.rects.push_back({0, l * 400, 6000, l * 400 + 400});
    for (int i = 0; i < 300; ++i) {
      const int x = pick(40, 5800), y = pick(10, 1500);
      lanes.rects.push_back({x, y, x + pick(30, 200), y + pick(20, 120)});
    }
    layouts.push_back(lanes);
  }
  {
    // Each container lies 100 px inside the one before it, so a point near the middle is held by
    // all nine and the choice among many holders is tested. Boxes may have a width or height of 0.
    Layout nested{"containers nested around boxes", {}};
    for (int k = 0; k < 9; ++k)
      nested.rects.push_back({-4000 + k * 100, -4000 + k * 100, 4000 - k * 100, 4000 - k * 100});
    for (int i = 0; i < 100; ++i) {
      const int x = pick(-3000, 3000), y = pick(-3000, 3000);
      nested.rects.push_back({x, y, x + pick(0, 300), y + pick(0, 300)});
    }
    layouts.push_back(nested);
  }
  // Containers wider than the grid files, holding every end.
  for (const int containers : {4, 5}) {
    // Boxes of 100 px at steps of 300 leave gaps of 200 px in which no box is near. An end there
    // can attach only to a container, so the search near the point must still find rectangles far
    // larger than its surroundings.
    Layout apart{containers == 4 ? "boxes apart inside four containers" : "boxes apart inside five containers", {}};
    for (int k = 0; k < containers; ++k)
      apart.rects.push_back({-10000 + k * 10, -10000 + k * 10, 10000 - k * 10, 10000 - k * 10});
    for (int i = 0; i < 400; ++i)
      apart.rects.push_back({(i % 20) * 300, (i / 20) * 300, (i % 20) * 300 + 100, (i / 20) * 300 + 100});
    layouts.push_back(apart);
  }
  {
    // Sides are drawn from -150 to 150, so some rectangles have a right edge left of their left
    // edge, or no area at all. The scan and the joint attachment must treat such rows alike.
    Layout odd{"empty, inverted, tiny and far rectangles", {}};
    for (int i = 0; i < 300; ++i) {
      const int x = pick(-2000, 2000), y = pick(-2000, 2000);
      odd.rects.push_back({x, y, x + pick(-150, 150), y + pick(-150, 150)});
    }
    // One rectangle spans two million pixels each way, and a tiny one lies far from all the
    // others. Filing rows by place has to cope with both extremes.
    odd.rects.push_back({-1000000, -1000000, 1000000, 1000000});
    odd.rects.push_back({900000, 900000, 900010, 900010});
    layouts.push_back(odd);
  }
  for (const Layout &layout : layouts) {
    kClassMSVisio v;
    for (std::size_t i = 0; i < layout.rects.size(); ++i) {
      kVisioShapeRow row;
      // Ids start at 1, because "0" means that no shape was found.
      row.ShapeId = QString::number(i + 1);
      row.Bounds = layout.rects[i];
      if (i < 4 && QLatin1String(layout.what).startsWith(QLatin1String("lanes")))
        row.Kind = QStringLiteral("Pool / Lane");
      v.ShapeRows.push_back(row);
    }
    // Ends on every edge and up to 140 px off it, at every centre, and
    // anywhere.
    std::vector<std::pair<int, int>> points;
    // Each rectangle adds six points. A negative offset moves a point up to 12 px inside the edge
    // and a positive one up to 140 px outside, so both sides of the reach are crossed. The last
    // point is free of the rectangle.
    for (const kVisioPixelRect &b : layout.rects) {
      const int mx = (b.left + b.right) / 2, my = (b.top + b.bottom) / 2;
      points.push_back({b.left - pick(-12, 140), my});
      points.push_back({b.right + pick(-12, 140), b.top + pick(-12, 12)});
      points.push_back({mx, b.bottom + pick(-12, 140)});
      points.push_back({mx, b.top - pick(-12, 140)});
      points.push_back({mx, my});
      points.push_back({pick(-5000, 8000), pick(-5000, 8000)});
    }
    // Two successive points make one connector. Six points a rectangle give three connectors, so
    // the number of points is even and none is left over.
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
      kVisioConnectorRow c;
      c.BeginX = points[i].first;
      c.BeginY = points[i].second;
      c.EndX = points[i + 1].first;
      c.EndY = points[i + 1].second;
      v.ConnectorRows.push_back(c);
    }
    // This call fills all the ends at once. The loop below asks FindShapeAtPoint for each end
    // again and takes that answer as the reference.
    v.AttachConnectorEnds();
    int attached = 0, loose = 0;
    for (const kVisioConnectorRow &c : v.ConnectorRows) {
      for (const bool begin : {true, false}) {
        QString id;
        std::uint8_t dock = 0;
        // The ids are compared even when nothing is found, since both ways must then give "0".
        // Docks are compared only for a shape that was found.
        const bool found = v.FindShapeAtPoint(begin ? c.BeginX : c.EndX, begin ? c.BeginY : c.EndY, id, dock);
        EXPECT_EQ(begin ? c.FromShapeId : c.ToShapeId, id) << layout.what;
        if (found) {
          EXPECT_EQ(begin ? c.FromDock : c.ToDock, dock) << layout.what;
        }
        (found ? attached : loose)++;
      }
    }
    // Keeps the comparison from passing emptily: if hardly any end attached, agreement between the
    // two ways would prove little.
    EXPECT_GT(attached, 20) << layout.what;
    // Where a container holds every point (the far layout's huge rectangle
    // too), ends attach to it: few stay loose.
    if (!QLatin1String(layout.what).startsWith(QLatin1String("boxes apart")) &&
        !QLatin1String(layout.what).startsWith(QLatin1String("empty, inverted"))) {
      // The same guard for the other outcome, where both ways must agree that an end belongs to no
      // shape.
      EXPECT_GT(loose, 10) << layout.what;
    }
  }
}

TEST(VsdxImportRead, ThePageTheWindowShowsIsReadElseTheFirstForegroundPage)
{
  Drawing d;
  d.shapes = Box(1, 0, 2, 2, 1, 1, QStringLiteral("Visible"));
  // The drawing is read twice, first with shownPage left at its default and then set to 1. Both
  // reads must arrive at the page that holds "Visible", by the fallback and by the window's page.
  d.firstPageBackground = true;
  Read r(d);
  ASSERT_TRUE(r.ok) << r.visio.ReadError.toStdString();
  EXPECT_EQ(r.visio.ShapeRows[0].Text, "Visible");
  d.shownPage = 1;
  Read shown(d);
  ASSERT_TRUE(shown.ok);
  EXPECT_EQ(shown.visio.ShapeRows[0].Text, "Visible");
}

TEST(VsdxImportRead, ConnectorsFindTheShapesUnderTheirEnds)
{
  Drawing d;
  // Two 1-inch boxes at (2, 10) and (5, 10); a line from the first's right edge to the second's left.
  d.shapes = Box(1, 0, 2, 10, 1, 1) + Box(2, 0, 5, 10, 1, 1) + Line(3, 0, 2.5, 10, 4.5, 10, QStringLiteral("sim")) +
             Line(4, 0, 8, 2, 9, 2);
  Read r(d);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.visio.ConnectorCount(), 2);
  EXPECT_EQ(r.visio.ConnectorRows[0].FromShapeId, "1");
  EXPECT_EQ(r.visio.ConnectorRows[0].ToShapeId, "2");
  EXPECT_EQ(r.visio.ConnectorRows[0].Text, "sim");
  // An end with no shape near it holds "0", not an empty id, and the connector still keeps its
  // row.
  EXPECT_EQ(r.visio.ConnectorRows[1].FromShapeId, "0");
  EXPECT_EQ(r.visio.ConnectorRows[1].ToShapeId, "0");
}

TEST(VsdxImportRead, BadDrawingsAreRefusedWithAReason)
{
  QTemporaryDir dir;
  // Writes the bytes, tries to read them and returns the error text for the caller to examine. The
  // path is used again for each case, so the file is truncated first; otherwise the tail of a
  // longer drawing would remain behind a shorter one.
  const auto refused = [&](const QByteArray &bytes, const char *what) {
    const QString path = dir.filePath(QStringLiteral("bad.vsdx"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    f.close();
    kClassMSVisio v;
    v.DrawingPath = path;
    const bool read = v.GetActiveDocument() && v.GetActivePage() && v.ReadPageShapes();
    EXPECT_FALSE(read) << what;
    // A failed read may leave the error text empty only if no shape was read, since the caller
    // then words the message itself.
    if (!read && v.ReadError.isEmpty()) {
      EXPECT_EQ(v.ShapeCount(), 0) << what;  // the caller tells "no shape found"
    }
    return v.ReadError;
  };
  EXPECT_FALSE(refused("just some text", "text").isEmpty());
  EXPECT_FALSE(refused(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0'), "vsd").isEmpty());
  Drawing d;
  // Sheet 3 takes its fill from sheet 4 and sheet 4 from sheet 3. Following the styles without a
  // check would never end.
  d.styles = QStringLiteral("<StyleSheet ID='3' NameU='A' FillStyle='4'/><StyleSheet ID='4' NameU='B' FillStyle='3'/>");
  d.shapes = Box(1, 0, 2, 2, 1, 1);
  EXPECT_TRUE(refused(Bytes(d), "style loop").contains(QStringLiteral("herda")));
  Drawing m;
  // The box names master 9, but the drawing defines no masters.
  m.shapes = Box(1, 9, 2, 2, 1, 1);
  EXPECT_TRUE(refused(Bytes(m), "missing master").contains(QStringLiteral("mestre")));
  Drawing self;
  // The master's own shape names that same master, so resolving it would come back to itself. The
  // expected message speaks of the master, as it does for a missing one.
  self.masters = {{1, QStringLiteral("Loop"), QStringLiteral("<Shape ID='5' Master='1'/>")}};
  self.shapes = Box(1, 1, 2, 2, 1, 1);
  EXPECT_TRUE(refused(Bytes(self), "master loop").contains(QStringLiteral("mestre")));
  Drawing dtd;
  dtd.shapes = Box(1, 0, 2, 2, 1, 1);
  QByteArray withDtd = Bytes(dtd);
  // A zip file keeps its directory at the end, so with only the first half left the package can't
  // be opened and no part is reached.
  EXPECT_FALSE(refused(withDtd.left(withDtd.size() / 2), "truncated").isEmpty());
  Drawing lines;
  lines.shapes = Line(1, 0, 1, 1, 2, 2) + Line(2, 0, 2, 2, 3, 3);
  // A drawing of two lines has no shape row. The text isn't checked here; the call relies on the
  // checks inside the lambda.
  refused(Bytes(lines), "connectors only");
  // More glue than the lines a drawing can hold have ends.
  Drawing glue;
  glue.shapes = Box(1, 0, 2, 2, 1, 1) + Line(2, 0, 2.5, 2, 4, 2);
  // One connection more than the limit, all of them identical. The refusal must count the entries
  // as they stand and not only the different ones.
  glue.connects = QStringLiteral("<Connect FromSheet='2' FromCell='BeginX' ToSheet='1'/>").repeated(kVsdxReadMaxGlue + 1);
  EXPECT_TRUE(refused(Bytes(glue), "glue").contains(QStringLiteral("ligações")));
}

// A damaged page or master part is refused with the part, the place and
// what is wrong in it.
TEST(VsdxImportRead, ADamagedPageOrMasterPartIsRefusedWithItsReason)
{
  Drawing d;
  d.masters = {M(1, QStringLiteral("Task"), Props({"a", "b"}))};
  d.shapes = Box(1, 1, 2, 10, 1, 1, QStringLiteral("Aprovar")) + Box(2, 0, 5, 10, 1, 1);
  // Every case starts from this one sound package and changes a single part, so a refusal can come
  // only from the damage made to that part.
  const QByteArray good = Bytes(d);
  const QString page = QStringLiteral("visio/pages/page1.xml"), master = QStringLiteral("visio/masters/master1.xml");
  const QByteArray pageXml = PartOf(good, page), masterXml = PartOf(good, master);
  ASSERT_FALSE(pageXml.isEmpty());
  ASSERT_FALSE(masterXml.isEmpty());
  QByteArray badId = pageXml;
  badId.replace("<Shape ID='2'", "<Shape ID='dois'");
  QByteArray mismatch = masterXml;
  mismatch.replace("</Section>", "</Secao>");
  QByteArray withDtd = pageXml;
  withDtd.replace("?>", "?><!DOCTYPE PageContents [<!ENTITY a 'b'>]>");
  QByteArray control = pageXml;
  // A hex escape takes in every hex digit that follows it. It ends here because "v" isn't one;
  // splitting the word before an "a" would give a different character.
  control.replace("Aprovar", "Apro\x01var");
  struct Case {
    const char *what;
    QString part;
    QByteArray bytes;
    // The columns are worked out from byte positions, which holds while the part is a single line
    // and has only ASCII before the damage. A cut part reports as its column the number of bytes
    // kept. For a bad tag the column is the tag's last character, hence 30 for the length of the
    // shape's start tag and 8 for "</Secao>".
    QString reason;  // the reason after the prefix
  } cases[] = {
      {"page cut short", page, pageXml.left(pageXml.indexOf("<Shape ID='2'")),
       QStringLiteral("A parte visio/pages/page1.xml não é XML bem formado (linha 1, coluna %1): a parte termina antes "
                      "do fim (está cortada).")
           .arg(pageXml.indexOf("<Shape ID='2'"))},
      {"page empty", page, QByteArray(),
       QStringLiteral("A parte visio/pages/page1.xml não é XML bem formado (linha 1, coluna 0): a parte termina antes do "
                      "fim (está cortada).")},
      {"shape without a number for its ID", page, badId,
       QStringLiteral("Uma figura do desenho não tem identificador válido. (parte visio/pages/page1.xml, linha 1, "
                      "coluna %1)")
           .arg(badId.indexOf("<Shape ID='dois' Type='Shape'>") + 30)},
      {"page with a DTD", page, withDtd,
       QStringLiteral("A parte declara um tipo de documento (DOCTYPE), que o formato não usa: visio/pages/page1.xml")},
      {"page with a control character", page, control,
       QStringLiteral("A parte visio/pages/page1.xml não é XML bem formado (linha 1, coluna %1): caractere não "
                      "permitido em XML.")
           .arg(control.indexOf('\x01') + 1)},
      {"page with an attribute twice", page, QByteArray(pageXml).replace("<Shape ID='2'", "<Shape ID='2' ID='3'"),
       QStringLiteral("atributo 'ID' repetido")},
      {"master cut short", master, masterXml.left(masterXml.size() / 2),
       QStringLiteral("A parte visio/masters/master1.xml não é XML bem formado (linha 1, coluna")},
      {"master tags that do not match", master, mismatch,
       QStringLiteral("A parte visio/masters/master1.xml não é XML bem formado (linha 1, coluna %1): a marca de "
                      "fechamento não corresponde à de abertura.")
           .arg(mismatch.indexOf("</Secao>") + 8)},
  };
  for (const Case &c : cases) {
    const QByteArray bytes = WithPart(good, c.part, c.bytes);
    // An empty result means that the replacement itself failed. Without this check the case would
    // test an empty file and not the damaged part.
    ASSERT_FALSE(bytes.isEmpty()) << c.what;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.vsdx"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    kClassMSVisio v;
    v.DrawingPath = path;
    // The refusal must come from the first step already; a damaged part may not wait until the
    // page's shapes are read.
    EXPECT_FALSE(v.GetActiveDocument()) << c.what;
    EXPECT_TRUE(v.ReadError.startsWith(kUnreadable)) << c.what;
    EXPECT_TRUE(v.ReadError.contains(c.reason)) << c.what << ": " << v.ReadError.toStdString();
  }
}

TEST(VsdxImportRead, APageGuideWithoutAMasterIsNeitherAConnectorNorAShape)
{
  // The guide has begin and end cells like any line and no master, so only its line style, named
  // "Guide", tells it from a plain connector. Shape 3 is the other form, marked by its type.
  const QString guideLine = QStringLiteral("<Shape ID='%1' Type='Shape' LineStyle='9'><Cell N='BeginX' V='0'/>"
                                           "<Cell N='BeginY' V='9'/><Cell N='EndX' V='11'/><Cell N='EndY' V='9'/>"
                                           "</Shape>");
  Drawing d;
  d.styles = QStringLiteral("<StyleSheet ID='9' NameU='Guide'/>");
  d.shapes = Box(1, 0, 2, 9, 1, 1) + guideLine.arg(2) +
             QStringLiteral("<Shape ID='3' Type='Guide'><Cell N='PinX' V='4'/><Cell N='PinY' V='9'/></Shape>") +
             Line(4, 0, 2.5, 9, 4.5, 9);
  Read r(d);
  ASSERT_TRUE(r.ok) << r.visio.ReadError.toStdString();
  EXPECT_EQ(r.visio.ShapeCount(), 1);
  ASSERT_EQ(r.visio.ConnectorCount(), 1);  // a plain line without a master still is one
  EXPECT_EQ(r.visio.ConnectorRows[0].ShapeId, "4");

  // A page of as many connectors as the table holds, with its guide.
  QString shapes = Box(1, 0, 2, 9, 1, 1) + guideLine.arg(2);
  // Ids start at 10 to stay clear of the box and the guide. With the table exactly full, counting
  // the guide as a connector would go one past the capacity and the read would be refused.
  for (int i = 0; i < kClassMSVisio::kConnectorCapacity; ++i)
    shapes += Line(10 + i, 0, 2.5, 9, 4, 4);
  d.shapes = shapes;
  Read full(d);
  ASSERT_TRUE(full.ok) << full.visio.ReadError.toStdString();
  EXPECT_EQ(full.visio.ConnectorCount(), kClassMSVisio::kConnectorCapacity);
}

TEST(VsdxImportRead, MoreShapesThanTheTablesHoldAreRefusedBeforeARowIsWritten)
{
  Drawing d;
  QString shapes;
  // Counting from 1 to the capacity plus one gives exactly one shape too many, the smallest
  // drawing that must be refused.
  for (int i = 1; i <= kClassMSVisio::kShapeCapacity + 1; ++i)
    shapes += QStringLiteral("<Shape ID='%1'><Cell N='PinX' V='1'/></Shape>").arg(i);
  d.shapes = shapes;
  Read r(d);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.visio.ReadError.startsWith(QStringLiteral("LIMITAÇÃO DO SISTEMA")));
  EXPECT_TRUE(r.visio.ReadError.contains(QStringLiteral("6000")));
  // No row may remain from a refused drawing: the count is checked before the table is filled, so
  // the caller never sees a partial one.
  EXPECT_EQ(r.visio.ShapeCount(), 0);
}

// A hang fails the run at ctest's time-out; the reading's speed is
// BM_VsdxImportRead beside BM_VsdxImportXmlAlone.
TEST(VsdxImportRead, MutatedDrawingsNeverCrashOrHang)
{
  // A small drawing that still takes many paths: masters with property rows, a style sheet, a
  // text, a plain line, a grouped line and glue. Damage at almost any place then hits something
  // the reader uses.
  Drawing d;
  d.masters = {M(1, QStringLiteral("Task"), Props({"a", "b", "c", "d", "e", "f", "INDEX(4,x)"})),
               M(2, QStringLiteral("Decision"))};
  d.styles = QStringLiteral("<StyleSheet ID='3' NameU='Base'><Cell N='FillForegnd' V='#FF0000'/></StyleSheet>");
  d.shapes = Box(1, 1, 2, 10, 1, 1, QStringLiteral("Aprovar")) + Box(2, 2, 5, 10, 1, 1) +
             Line(3, 0, 2.5, 10, 4.5, 10, QStringLiteral("sim")) +
             GroupLine(4, 0, 2, 9.5, 5, 9.5, QString(), QStringLiteral("aviso"));
  d.connects = Glued(3, 1, 2) + Glued(4, 1, 2);
  d.shownPage = 0;
  const QByteArray good = Bytes(d);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("m.vsdx"));
  int variants = 0, refused = 0;
  // Reads one damaged package and counts it. A reason is demanded only when the document or the
  // page is refused; ReadPageShapes may end either way, as the point there is that it returns.
  const auto run = [&](const QByteArray &bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    f.close();
    kClassMSVisio v;
    v.DrawingPath = path;
    if (v.GetActiveDocument() && v.GetActivePage()) {
      v.ReadPageShapes();
    } else {
      // Every refusal says why after its opening words.
      ++refused;
      EXPECT_TRUE(v.ReadError.startsWith(kUnreadable)) << v.ReadError.toStdString();
      EXPECT_FALSE(v.ReadError.mid(kUnreadable.size()).trimmed().isEmpty())
          << "refused without a reason, variant " << variants;
    }
    ++variants;
  };
  // The step comes from the size, so about a hundred cuts are spread over the package however
  // large it grows. qMax keeps the step at 1 or more, without which a tiny package would loop
  // forever.
  for (int cut = 0; cut < good.size(); cut += qMax(1, int(good.size() / 97)))
    run(good.left(cut));
  for (int at = 0; at < good.size(); at += qMax(1, int(good.size() / 151))) {
    QByteArray b = good;
    // XOR with a value other than 0 changes the byte every time, so no variant is by chance the
    // sound file.
    b[at] = char(b[at] ^ 0x5A);
    run(b);
  }
  for (int at = 0; at + 64 < good.size(); at += qMax(1, int(good.size() / 41))) {
    run(good.left(at) + good.mid(at, 64) + good.mid(at));  // repeated span
    run(good.left(at) + good.mid(at + 64));               // dropped span
  }
  // The page and master parts themselves damaged inside a sound package,
  // and the page made hostile first: declared UTF-16 in ASCII, 257
  // namespace declarations in force, a document type whose entity is cited.
  const QString pagePart = QStringLiteral("visio/pages/page1.xml");
  const QByteArray page = PartOf(good, pagePart);
  QByteArray namespaces = page, doctype = page;
  // The last closing tag is the page root's, so the declarations go inside the root and the
  // document stays well nested until they are reached.
  namespaces.insert(namespaces.lastIndexOf("</"), hostilexml::NamespaceLevels(2, 128));
  // A document type must stand before the root element, so it goes directly in front of it. The
  // next line then swaps the text for a reference to the entity.
  doctype.insert(doctype.indexOf("<PageContents"), hostilexml::EntityType("PageContents", 100));
  doctype.replace(">Aprovar<", ">&e;<");
  const QString masterPart = QStringLiteral("visio/masters/master1.xml");
  for (const auto &[part, xml] : {std::pair{pagePart, page}, std::pair{masterPart, PartOf(good, masterPart)},
                                  std::pair{pagePart, hostilexml::DeclaredUtf16(QString::fromUtf8(page))},
                                  std::pair{pagePart, namespaces}, std::pair{pagePart, doctype}}) {
    ASSERT_FALSE(xml.isEmpty()) << part.toStdString();
    // The packages above are mostly damaged in compressed data, where the archive reader stops
    // them. Changing the XML and packing it again brings the damage to the XML reader and the code
    // behind it.
    const int step = qMax(1, int(xml.size() / 37));
    for (int at = 0; at < xml.size(); at += step) {
      QByteArray flipped = xml;
      flipped[at] = char(flipped[at] ^ 0x5A);
      // Four damages at each position: cut there, one byte changed, 24 bytes repeated, 24 bytes
      // dropped. The cut at position 0 leaves an empty part.
      run(WithPart(good, part, xml.left(at)));
      run(WithPart(good, part, flipped));
      run(WithPart(good, part, xml.left(at) + xml.mid(at, 24) + xml.mid(at)));
      run(WithPart(good, part, xml.left(at) + xml.mid(at + 24)));
    }
  }
  // Lower bounds well under the real numbers. They fail if the loops stop producing variants or if
  // damage is no longer noticed.
  EXPECT_GT(refused, 100);
  EXPECT_GT(variants, 300);
}

// Groups within groups, turned, mirrored and placed by local pins, with
// each of their place cells in turn given a value no page has (past the
// int, past any double, the largest double, a tiny one, no number), and
// the page's bytes flipped: every row read has a place named or a
// rectangle whose pixels an int holds with room for every sum after; the
// sanitizer build reports no undefined arithmetic on the way.
TEST(VsdxImportRead, MutatedGroupsPinsAndTurnsNeverOverflowThePlacement)
{
  Drawing d;
  d.masters = {M(1, QStringLiteral("Process")), M(2, QStringLiteral("Dynamic connector")),
               M(3, QStringLiteral("Moldura"))};
  Frame turned = FrameOver(1, 6, 6, 9, true, 0.3, true, false);
  // These cells move the frame's local pin to a chosen point, so placing its members depends on
  // the pin as well as on the turn and the mirroring.
  turned.locX = 0.4;
  turned.locY = 2.5;
  // Group 21 becomes a member of group 20, so its two boxes pass through two placements, and an
  // extreme value in the outer group reaches them through the inner one.
  const QString inner = Grouped(21, 0, FrameOver(3.4, 6.6, 5.6, 7.4, false, M_PI / 2, false, true),
                                {Box(4, 1, 4, 7, 0.8, 0.6, QStringLiteral("Dentro um")),
                                 Box(5, 1, 5, 7, 0.8, 0.6, QStringLiteral("Dentro dois"))});
  d.shapes = Box(1, 1, 1.5, 3, 1.2, 0.8, QStringLiteral("Receber"), QStringLiteral("<Cell N='Angle' V='2.5'/>")) +
             Grouped(20, 0, turned,
                     {Box(2, 1, 2, 8, 1.2, 0.8, QStringLiteral("Tarefa um"),
                          QStringLiteral("<Cell N='LocPinX' V='0'/>")),
                      Line(3, 2, 2.6, 8, 4.4, 8, QStringLiteral("segue")),
                      Box(6, 1, 5, 8, 1.2, 0.8, QStringLiteral("Tarefa dois")), inner}) +
             Grouped(30, 3, FrameOver(6.5, 2, 9.5, 4, false, -2, false, false),
                     {Box(31, 1, 7, 3, 0.8, 0.6, QStringLiteral("Um")), Box(32, 1, 9, 3, 0.8, 0.6)},
                     QStringLiteral("<Text>Etapa</Text>")) +
             Line(7, 2, 2.1, 3, 2, 7.6);
  d.connects = Glued(3, 2, 6) + Glued(7, 1, 2);
  const QByteArray good = Bytes(d);
  const QString pagePart = QStringLiteral("visio/pages/page1.xml");
  const QByteArray page = PartOf(good, pagePart);
  ASSERT_FALSE(page.isEmpty());
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("m.vsdx"));
  // An int holds four of these pixels summed.
  constexpr int kWithinReach = 1 << 29;
  // Both bounds are strict, so four values sum to at most 4 * (2^29 - 1) = 2147483644, just below
  // the largest int of 2147483647.
  const auto sane = [](int v) { return -kWithinReach < v && v < kWithinReach; };
  // Of the last drawing read: its rows placed and named.
  int placed = 0, named = 0;
  // Puts the changed page into the sound package and reads it. A refused drawing is an accepted
  // outcome and leaves both counters at 0; only a drawing that was read has its rows checked.
  const auto run = [&](const QByteArray &xml, const std::string &what) {
    placed = named = 0;
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(WithPart(good, pagePart, xml));
    f.close();
    kClassMSVisio v;
    v.DrawingPath = path;
    if (!v.GetActiveDocument() || !v.GetActivePage() || !v.ReadPageShapes())
      return;
    for (const kVisioShapeRow &r : v.ShapeRows) {
      // A row with a PlaceFault is one whose place could not be worked out and says so. Its
      // rectangle isn't checked, so other code must look at PlaceFault before using Bounds.
      if (!r.PlaceFault.isEmpty()) {
        ++named;
        continue;
      }
      ++placed;
      const kVisioPixelRect &b = r.Bounds;
      EXPECT_TRUE(sane(b.left) && sane(b.top) && sane(b.right) && sane(b.bottom) && b.left <= b.right &&
                  b.top <= b.bottom)
          << what << ": shape " << r.ShapeId.toStdString() << " at " << b.left << ", " << b.top << ", " << b.right
          << ", " << b.bottom;
    }
    // Line ends follow the same rule, but with no order between them, since a line may run in any
    // direction.
    for (const kVisioConnectorRow &r : v.ConnectorRows)
      if (r.PlaceFault.isEmpty())
        EXPECT_TRUE(sane(r.BeginX) && sane(r.BeginY) && sane(r.EndX) && sane(r.EndY))
            << what << ": line " << r.ShapeId.toStdString();
  };
  // The unchanged page goes first, to show that all eight rows can be placed. Without it, a
  // drawing refused for some other reason would let every later variant pass unchecked.
  run(page, "as written");
  // "Receber", the frame "Etapa", the four tasks the gathering group
  // holds, two of them in the group inside it, and the two shapes the frame
  // holds, rows the model leaves out.
  EXPECT_EQ(placed, 8);
  EXPECT_EQ(named, 0);
  // Each place cell's value in turn, at every depth.
  static const QRegularExpression cell(
      QStringLiteral("<Cell N='(PinX|PinY|Width|Height|LocPinX|LocPinY|Angle|FlipX|FlipY|BeginX|BeginY|EndX|EndY)' "
                     "V='([^']*)'"));
  const QString text = QString::fromUtf8(page);
  // Values are kept as text, because some, such as "abc" and the empty one, aren't numbers. Even
  // 2147483647, which an int can hold, is past its range once multiplied by 96 px an inch.
  const QStringList values{"2147483647", "-2147483648", "4294967296", "1e15",   "-1e15", "1e300", "-1e300",
                           "1.7976931348623157e308", "4.9e-324", "10000", "10001", "-10001", "22369621",
                           "1.5707963267948966", "-0", "INF", "NaN", "abc", ""};
  int cells = 0;
  for (auto it = cell.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    ++cells;
    for (const QString &value : values) {
      QString changed = text;
      // The match positions belong to the unchanged text, so each value goes into a fresh copy.
      // Only one cell differs from the sound page, and the label names it if a check fails.
      changed.replace(m.capturedStart(2), m.capturedLength(2), value);
      run(changed.toUtf8(), m.captured(1).toStdString() + " of cell " + std::to_string(cells) + " = " +
                                value.toStdString());
    }
  }
  // Guards the pattern: if the way cells are written changed, it would match few or none and the
  // loop would test nothing. More than 60 cells with 19 values each give over a thousand reads.
  EXPECT_GT(cells, 60);  // every place cell of the drawing
  // Bytes flipped, spans repeated and dropped.
  const int step = qMax(1, int(page.size() / 97));
  // Unlike the loop above, this damage can hit ids, tags and nesting, so the groups themselves may
  // change shape. Drawings that can still be read must meet the same bounds.
  for (int at = 0; at < page.size(); at += step) {
    QByteArray flipped = page;
    flipped[at] = char(flipped[at] ^ 0x5A);
    run(flipped, "flipped at " + std::to_string(at));
    run(page.left(at) + page.mid(at, 24) + page.mid(at), "repeated at " + std::to_string(at));
    run(page.left(at) + page.mid(at + 24), "dropped at " + std::to_string(at));
  }
}
