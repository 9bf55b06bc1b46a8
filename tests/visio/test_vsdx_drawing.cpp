/*
 * Tests the drawing export from the application object down to the saved .vsdx package. A typical
 * case starts the application, opens stencils, creates or opens a document, adds a page, drops
 * shapes on it and sets text, in that order, because each call works on the current document, page
 * or shape left by the one before. Results are checked either on the live objects or by saving and
 * reading the package back with a separate reader, with libvisio as a second opinion. User
 * messages go to one log shared by the tests, so a case that counts them first needs it empty.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>

#include "hostilexml.h"
#include "kclassmsvisio.h"
#include "officepackage.h"
#include "seeddata.h"
#include "testsupport.h"
#include "vsdxexport.h"
#include "vsdxstencil.h"
#include "vsdxtestsupport.h"
#include "xlsxfixtures.h"

namespace {

// Visio started with the standard stencils and a new drawing, as the
// export begins.
struct Visio {
  kClassMSVisio v;
  // Uses EXPECT rather than ASSERT because googletest's fatal assertions return from the function,
  // which a constructor does not allow. A failed start is therefore recorded, but the test body
  // still runs.
  explicit Visio(bool stencils = true)
  {
    // The log outlives a single test, so messages left by an earlier one would otherwise be
    // counted here.
    zorvtest::MessageLog().clear();
    EXPECT_TRUE(v.StartApplication(true));
    if (stencils)
      v.OpenStandardStencils();
    EXPECT_TRUE(v.NewDocument(QStringLiteral("ZORV Rararad")));
  }
  // Saves into a new temporary folder, has libvisio parse the result and returns what the test
  // reader finds in it. A successful save closes the document, so call this once, after the last
  // shape; the document object itself can still be queried, as the page test does for a style id.
  // Check ok on the result before indexing its pages.
  vsdxtest::Drawing Save(const QString &name = QStringLiteral("drawing"))
  {
    const QString path = zorvtest::MakeTempDir(name) + QLatin1Char('/') + name + QStringLiteral(".vsdx");
    EXPECT_TRUE(v.SaveDocumentAs(path));
    EXPECT_TRUE(vsdxtest::ParsedByLibvisio(path)) << path.toStdString();
    return vsdxtest::ReadDrawing(path);
  }
  // Looks the id up among the document's own masters and dereferences the result, so the shape
  // must have been dropped from a master.
  QString MasterOf(const kVsdxShape &s) { return v.DocumentObject->MasterById(s.master)->nameU; }
};

// Returns the texts in the order they were logged, as a copy, so clearing the log later does not
// change a list already taken.
QStringList PlainMessages()
{
  QStringList out;
  for (const MsgRequest &m : zorvtest::MessageLog())
    out << m.text;
  return out;
}

// 160 by 96 pixels with its corner at 35, 35. At 96 pixels to the inch that is 1.6667 by 1 inches,
// the size the geometry test expects.
const kVisioPixelRect kBox{35, 35, 195, 131};

}  // namespace

TEST(VsdxGeometry, APixelRectangleBecomesInchesFromTheBottomOfTheLandscapePage)
{
  Visio a;
  // The sizes are millimetres: 210 / 25.4 gives 8.2677 inches, or 793.7 pixels, which rounds to
  // the 794 used below.
  ASSERT_TRUE(a.v.AddPage(297, 210));
  EXPECT_NEAR(a.v.PageObject->Height(), 8.2677, 1e-4);
  // Flipping measures from the foot of the page and swaps the edges so that top stays the smaller
  // number: the old bottom 131 becomes top 663, and the old top 35 becomes bottom 759.
  const kVisioPixelRect f = a.v.FlipRectToPage(kBox);
  EXPECT_EQ(f.top, 794 - 131);
  EXPECT_EQ(f.bottom, 794 - 35);
  float x, y, w, h;
  ASSERT_TRUE(a.v.PixelRectToPage(kBox, x, y, w, h));
  // 35 / 96 is 0.3646 across, and the flipped top 663 / 96 is 6.9063 up, so x and y are the
  // lower-left corner of the shape.
  EXPECT_NEAR(x, 0.3646, 1e-4);
  EXPECT_NEAR(y, 6.9063, 1e-4);
  EXPECT_NEAR(w, 1.6667, 1e-4);
  EXPECT_NEAR(h, 1.0, 1e-6);
  ASSERT_EQ(a.v.DropMasterInRect(QStringLiteral("OCC-1"), QStringLiteral("Rectangle"), false, kBox), 1);
  // The pin is the centre of the shape: 0.3646 + 1.6667 / 2 is 1.1979, and 6.9063 + 0.5 is 7.4063.
  EXPECT_NEAR(a.v.ShapeObject->cells.Number(QStringLiteral("PinX")), 1.1979, 1e-4);
  EXPECT_NEAR(a.v.ShapeObject->cells.Number(QStringLiteral("PinY")), 7.4063, 1e-4);
  // The local pin is kept as a formula, not only as a number, so it stays at the middle when the
  // width changes.
  EXPECT_EQ(a.v.ShapeObject->cells.Find(QStringLiteral("LocPinX"))->formula, QStringLiteral("Width*0.5"));
  // Below the lower edge of the page the shape still goes where it says.
  ASSERT_TRUE(a.v.PixelRectToPage({0, 800, 96, 896}, x, y, w, h));
  // The lower edge at 896 pixels lies 102 pixels under a 794 pixel page, so y is about -1.06
  // inches and is not clamped to zero.
  EXPECT_LT(y, 0);
}

TEST(VsdxGeometry, ScalesAreSinglePrecisionWhileTheirProductsAreDouble)
{
  // The factor starts at 0.40 and grows by 0.05 a step: step 5 gives 0.65, step 4 gives 0.60 and
  // step 16 gives 1.20. The nearest float to 0.65 is slightly below it and the one to 0.60
  // slightly above, which decides the truncations below.
  const float sx = kVisioDrawingExport::ScaleFactor(5), sy = kVisioDrawingExport::ScaleFactor(4);
  EXPECT_EQ(sx, 0.64999998f);
  EXPECT_EQ(sy, 0.60000002f);
  EXPECT_EQ(kVisioDrawingExport::ScaleFactor(0), 0.40f);
  EXPECT_EQ(kVisioDrawingExport::ScaleFactor(16), 1.20f);
  // Positions lose a margin of 35 before scaling, sizes do not. Left is 100 * 0.64999998 =
  // 64.999998, cut to 64; right is 64 + 103.999997, cut to 167; top is 200 * 0.60000002, cut to
  // 120; bottom is 120 + 57.6, cut to 177.
  const kVisioPixelRect r = kVisioDrawingExport::ScaledRect(135, 235, 160, 96, sx, sy);
  EXPECT_EQ(r.left, 64);
  EXPECT_EQ(r.top, 120);
  EXPECT_EQ(r.right, 167);
  EXPECT_EQ(r.bottom, 177);
  // What float arithmetic would give instead.
  const float floatLeft = float(135 - 35) * sx;
  EXPECT_EQ(int(floatLeft), 65);
  EXPECT_EQ(int(float(160) * sx + float(int(floatLeft))), 169);
  // A position equal to the margin lands on 0, the edge of the page.
  EXPECT_EQ(kVisioDrawingExport::ScaledRect(35, 35, 10, 10, sx, sy).left, 0);
  EXPECT_EQ(kVisioDrawingExport::PageName(2, QStringLiteral("Compras")), QStringLiteral(" 2: Compras"));
}

TEST(VsdxPages, RepeatedNamesAreNumberedAndTheFirstPageTakesOverTheBlankOne)
{
  Visio a;
  // A new document already holds one untouched page. The first added page reuses it, so the count
  // stays at 1 and the drawing does not begin with an empty sheet.
  ASSERT_EQ(a.v.DocumentObject->pages.size(), 1u);
  EXPECT_FALSE(a.v.PageExists(QStringLiteral(" 1: Vendas")));
  ASSERT_TRUE(a.v.AddNamedPage(QStringLiteral(" 1: Vendas")));
  EXPECT_EQ(a.v.DocumentObject->pages.size(), 1u);
  ASSERT_TRUE(a.v.AddNamedPage(QStringLiteral(" 1: Vendas")));
  ASSERT_TRUE(a.v.AddNamedPage(QStringLiteral(" 1: Vendas")));
  // The fourth page is square and has no name given. It is there for the orientation: 297 by 210
  // is written as 2, while a width that does not exceed the height is written as 1.
  ASSERT_TRUE(a.v.AddPage(210, 210));
  const vsdxtest::Drawing d = a.Save();
  ASSERT_TRUE(d.ok) << d.why.toStdString();
  ASSERT_EQ(d.pages.size(), 4);
  EXPECT_EQ(d.pages[0].name, QStringLiteral(" 1: Vendas"));
  EXPECT_EQ(d.pages[1].name, QStringLiteral(" 1: Vendas #1"));
  EXPECT_EQ(d.pages[2].name, QStringLiteral(" 1: Vendas #2"));
  EXPECT_EQ(d.pages[0].sheet.value("PrintPageOrientation").v, "2");
  EXPECT_EQ(d.pages[3].sheet.value("PrintPageOrientation").v, "1");
  EXPECT_NEAR(d.pages[0].sheet.value("PageWidth").v.toDouble(), 11.6929, 1e-4);
  EXPECT_EQ(d.header, QStringLiteral("ZORV Rararad"));
  EXPECT_FALSE(d.footer.isEmpty());
  // The guide: 2 inches below the top of the (empty) page, across it.
  ASSERT_EQ(d.pages[0].shapes.size(), 1);
  const vsdxtest::Shape &guide = d.pages[0].shapes[0];
  EXPECT_NEAR(guide.Num("BeginY"), 8.2677 - 2, 1e-4);
  EXPECT_NEAR(guide.Num("EndX"), 11.6929, 1e-4);
  EXPECT_EQ(guide.lineStyle, a.v.DocumentObject->StyleId(QStringLiteral("Guide")));
}

TEST(VsdxPages, WithEveryNumberedNameTakenNoPageIsAddedAndTheUserIsTold)
{
  Visio a;
  const QString name = QStringLiteral(" 1: Cheio");
  kVsdxDocument &doc = *a.v.DocumentObject;
  // Without this the first page would count as blank and be taken over, and the call under test
  // would succeed without looking for a free name.
  doc.pages.front()->untouched = false;
  doc.pages.front()->nameU = name;
  // The plain name and the suffixes #1 to #4999 fill all the names the search tries, 5000 pages in
  // all. They are added straight to the document to get past the numbering in AddNamedPage.
  for (int n = 1; n <= 4999; ++n)
    doc.AddPage()->nameU = name + QStringLiteral(" #") + QString::number(n);
  const size_t before = doc.pages.size();
  zorvtest::MessageLog().clear();
  EXPECT_FALSE(a.v.AddNamedPage(name));
  EXPECT_EQ(doc.pages.size(), before);
  ASSERT_EQ(PlainMessages().size(), 1);
  EXPECT_TRUE(PlainMessages()[0].endsWith(QStringLiteral("Nome da página: ") + name));
  // The last page holds #4999, so renaming it frees just that suffix. The next call finding it
  // shows that the search includes 4999 as its upper end.
  doc.pages.back()->nameU = QStringLiteral("outro");
  EXPECT_TRUE(a.v.AddNamedPage(name));
  EXPECT_EQ(a.v.PageObject->nameU, name + QStringLiteral(" #4999"));
}

TEST(VsdxMasters, SearchFoldsAToZOnlyAndTheFirstOpenDocumentWins)
{
  Visio a;
  EXPECT_TRUE(a.v.SelectMaster(QStringLiteral("rectangle")));
  EXPECT_EQ(a.v.MasterObject->nameU, QStringLiteral("Rectangle"));
  EXPECT_TRUE(a.v.MasterExists(QStringLiteral("DYNAMIC CONNECTOR")));
  // Two documents with a master "Task" (and one accented name): the one
  // opened first wins; accented letters keep their case.
  auto first = std::make_shared<kVsdxDocument>();
  // Type 2 is what documents opened from stencils carry, as the stencil test checks.
  first->type = 2;
  first->name = QStringLiteral("MINE.VSS");
  auto task = std::make_shared<kVsdxMaster>();
  task->id = 77;
  task->nameU = QStringLiteral("task");
  auto accented = std::make_shared<kVsdxMaster>();
  accented->id = 78;
  accented->nameU = QStringLiteral("évento");
  first->masters = {task, accented};
  // Put at the front of the list to stand for the document opened first. The stencils already open
  // also have a Task master, so finding id 77 proves that list order decides.
  a.v.AppObject->documents.insert(a.v.AppObject->documents.begin(), first);
  ASSERT_TRUE(a.v.SelectMaster(QStringLiteral("Task")));
  EXPECT_EQ(a.v.MasterObject->id, 77);
  // Only the letters A to Z are folded: VENTO matches vento, but a capital É does not match é, so
  // the second spelling is not found.
  EXPECT_TRUE(a.v.MasterExists(QStringLiteral("éVENTO")));
  EXPECT_FALSE(a.v.MasterExists(QStringLiteral("ÉVENTO")));
  // Opening a stencil twice keeps one document; unknown ones fail.
  const size_t docs = a.v.AppObject->documents.size();
  EXPECT_EQ(a.v.OpenStencil(QStringLiteral("BPMN_M.VSS")), 1);
  EXPECT_EQ(a.v.AppObject->documents.size(), docs);
  // Stencil file names are compared exactly, unlike master names, so the lower-case spelling fails
  // even though that stencil is already open.
  EXPECT_EQ(a.v.OpenStencil(QStringLiteral("bpmn_m.vss")), 0);
  EXPECT_EQ(a.v.OpenStencil(QStringLiteral("NADA.VSS")), 0);
}

TEST(VsdxMasters, TheTypeTakesItsMasterThenTheAlternativeThenRectangle)
{
  Visio a;
  // Each row holds a type, its master and the alternative. "Nenhum" and "Outro" exist in no open
  // stencil, so the rows exercise, in order, the first choice, the alternative and the final
  // fallback to Rectangle; the last row has a type above 255.
  a.v.FExportMap = {{10, QStringLiteral("Process group"), QStringLiteral("Main process")},
                    {11, QStringLiteral("Nenhum"), QStringLiteral("Circle")},
                    {12, QStringLiteral("Nenhum"), QStringLiteral("Outro")},
                    {0x10D, QStringLiteral("Decision"), QStringLiteral("Circle")}};
  EXPECT_EQ(a.v.GetMasterNameForType(10), QStringLiteral("Process group"));
  EXPECT_EQ(a.v.GetMasterNameForType(11), QStringLiteral("Circle"));
  EXPECT_EQ(a.v.GetMasterNameForType(12), QStringLiteral("Rectangle"));
  // 0x10D is 269, whose low byte is 0x0D, or 13. The row therefore answers for type 13, and two
  // rows that share a low byte would compete for the same type.
  EXPECT_EQ(a.v.GetMasterNameForType(13), QStringLiteral("Decision"));  // low byte
  EXPECT_EQ(a.v.GetMasterNameForType(99), QStringLiteral("Rectangle"));
  EXPECT_EQ(kClassMSVisio::StripMasterSuffix(QStringLiteral("Process.23")), QStringLiteral("Process"));
  // A dot in the first position is not taken as the start of a suffix, since cutting there would
  // leave an empty name.
  EXPECT_EQ(kClassMSVisio::StripMasterSuffix(QStringLiteral(".oculto")), QStringLiteral(".oculto"));
  EXPECT_EQ(kClassMSVisio::StripMasterSuffix(QStringLiteral("Task")), QStringLiteral("Task"));
  // An empty reference is accepted and gets the general kind instead of being dereferenced.
  kAutoRef<kVsdxMaster> none;
  EXPECT_EQ(a.v.GetShapeKind(none), QStringLiteral("Control or Activitie"));
}

TEST(VsdxMasters, RoundedMastersAndMissingOnesAreDrawnAsOutlinedRectangles)
{
  Visio a;
  ASSERT_TRUE(a.v.AddNamedPage(QStringLiteral(" 1: M")));
  ASSERT_EQ(a.v.DropObjectShape("A", 10, 0, QStringLiteral("Rounded process"), kBox, 0xFFFFFF), 1);
  EXPECT_EQ(a.MasterOf(*a.v.ShapeObject), QStringLiteral("Rectangle"));
  // The rounded master is replaced by a rectangle silently, whereas a master that cannot be found
  // is replaced and reported.
  EXPECT_TRUE(PlainMessages().isEmpty());
  ASSERT_EQ(a.v.DropObjectShape("B", 10, 0, QStringLiteral("Nenhum"), kBox, 0x0000FF), 1);
  ASSERT_EQ(a.v.DropObjectShape("C", 10, 0, QStringLiteral("Nenhum"), kBox, 0x0000FF), 1);
  // The message is repeated for each shape dropped, not once for each missing name.
  EXPECT_EQ(PlainMessages(), QStringList({QStringLiteral("Master not found: Nenhum"),
                                          QStringLiteral("Master not found: Nenhum")}));
  const kVsdxShape &s = *a.v.ShapeObject;
  EXPECT_EQ(a.MasterOf(s), QStringLiteral("Rectangle"));
  EXPECT_NEAR(s.cells.Number(QStringLiteral("LineWeight")), 1.0 / 72, 1e-6);
  EXPECT_EQ(s.cells.Find(QStringLiteral("LineColor"))->Value(), QStringLiteral("#000000"));
  // Colours hold red in the low byte and blue in the high one, so 0x0000FF is pure red. Likewise
  // 0x123456 gives red 0x56 = 86, green 0x34 = 52 and blue 0x12 = 18.
  EXPECT_EQ(s.cells.Find(QStringLiteral("FillForegnd"))->Value(), QStringLiteral("#ff0000"));
  EXPECT_EQ(s.cells.Find(QStringLiteral("FillForegnd"))->formula, QStringLiteral("RGB(255,0,0)"));
  EXPECT_EQ(kClassMSVisio::ColorToRgbFormula(0xFFFFFF), QStringLiteral("=RGB(255,255,255)"));
  EXPECT_EQ(kClassMSVisio::ColorToRgbFormula(0x123456), QStringLiteral("=RGB(86,52,18)"));
}

TEST(VsdxMasters, PoolsAndLanesGoBehindEverythingAlreadyOnThePage)
{
  Visio a;
  ASSERT_TRUE(a.v.AddNamedPage(QStringLiteral(" 1: M")));
  ASSERT_EQ(a.v.DropObjectShape("T", 10, 0, QStringLiteral("Rectangle"), kBox, 0), 1);
  ASSERT_EQ(a.v.DropObjectShape("L", 146, 0, QStringLiteral("Pool / Lane"), {35, 35, 800, 300}, 0), 1);
  // The order of the shapes list is the stacking order, back to front. The lane is dropped last
  // yet comes first, ahead of the task and of the page's guide, so it cannot cover them.
  ASSERT_EQ(a.v.PageObject->shapes.front()->data1, QStringLiteral("L"));
  EXPECT_EQ(a.MasterOf(*a.v.PageObject->shapes.front()), QStringLiteral("Pool / Lane"));
  // Compares the pointers, so the lookup must return the shape on the page itself, not a copy.
  EXPECT_EQ(a.v.FindShapeByData1("L"), a.v.PageObject->shapes.front());
}

// One export type with the master it must get and two property rows to look at. Where a type has a
// single row of interest, both pairs name the same row.
struct BpmnCase {
  int type, subtype;
  const char *master;
  int row;
  const char *formula;  // expected start (or the whole, when exact)
  int row2;
  const char *formula2;
};

TEST(VsdxBpmn, ShapesOfBpmnTypesCarryTheirKindInTheMastersPropertyRows)
{
  const BpmnCase cases[] = {
      {194, 1, "Task", 6, "INDEX(4,Prop.BpmnTaskType.Format)", 5, "INDEX(1,Prop.BpmnLoopType.Format)"},
      {194, 4, "Task", 5, "INDEX(0,Prop.BpmnLoopType.Format)", 12, "TRUE"},
      {197, 5, "Task", 6, "INDEX(5,Prop.BpmnTaskType.Format)", 14, "TRUE"},
      {153, 0, "Gateway", 5, "INDEX(0,Prop.BpmnGatewayType.Format)", 7, "TRUE"},
      {154, 0, "Gateway", 7, "TRUE", 7, "TRUE"},
      {150, 0, "Gateway", 5, "INDEX(0,Prop.BpmnGatewayType.Format)", 7, "FALSE"},
      {151, 0, "Gateway", 5, "INDEX(3,Prop.BpmnGatewayType.Format)", 7, "FALSE"},
      {189, 0, "End Event", 4, "INDEX(5,Prop.BpmnEventType.Format)", 5,
       "IF(LOOKUP(INDEX(9,Prop.BpmnEventDetailType.Format),Prop.BpmnTriggerOrResult.Format)>-1,INDEX(9,"
       "Prop.BpmnEventDetailType.Format),INDEX(0,Prop.BpmnTriggerOrResult.Format))"},
      {165, 0, "Start Event", 4, "INDEX(0,Prop.BpmnEventType.Format)", 5, "IF(LOOKUP(INDEX(5,"},
      {214, 0, "Intermediate Event", 4, "INDEX(2,Prop.BpmnEventType.Format)", 5, "IF(LOOKUP(INDEX(1,"},
  };
  Visio a;
  ASSERT_TRUE(a.v.AddNamedPage(QStringLiteral(" 1: BPMN")));
  int i = 0;
  for (const BpmnCase &c : cases) {
    SCOPED_TRACE(c.type);
    // Rectangle is passed on purpose: the BPMN type must override the master asked for. The
    // running number becomes the shape's data1, by which the second loop finds the same shape in
    // the saved file.
    ASSERT_EQ(a.v.DropObjectShape(QString::number(i++), c.type, c.subtype, QStringLiteral("Rectangle"), kBox, 0), 1);
    EXPECT_EQ(a.MasterOf(*a.v.ShapeObject), QLatin1String(c.master));
  }
  const vsdxtest::Drawing d = a.Save(QStringLiteral("bpmn"));
  ASSERT_TRUE(d.ok);
  i = 0;
  for (const BpmnCase &c : cases) {
    SCOPED_TRACE(c.type);
    const vsdxtest::Shape *s = d.pages[0].ByData1(QString::number(i++));
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->Prop(c.row).startsWith(QLatin1String(c.formula))) << s->Prop(c.row).toStdString();
    EXPECT_TRUE(s->Prop(c.row2).startsWith(QLatin1String(c.formula2))) << s->Prop(c.row2).toStdString();
    EXPECT_FALSE(s->cells.contains("LineWeight"));  // no outline on BPMN shapes
  }
  // Cached values follow the formulas.
  const vsdxtest::Shape *end = d.pages[0].ByData1("7");
  EXPECT_EQ(end->Prop(4, "Value", false), QStringLiteral("End"));
  EXPECT_EQ(end->Prop(5, "Value", false), QStringLiteral("Signal"));
  // The formula tests the detail index and then returns it, so the number occurs twice. Replacing
  // only the first would test one event kind and show another.
  EXPECT_EQ(end->Prop(5).count(QStringLiteral("INDEX(9,")), 2);
}

TEST(VsdxBpmn, WithoutTheBpmnMasterTheMethodologyMasterGetsNoPropertiesAndNoOutline)
{
  // Built by hand instead of with Visio, so that only the basic stencil is open and no Task master
  // can be found. Type 194 then keeps the Circle passed in, yet is still treated as BPMN and gets
  // no outline.
  kClassMSVisio v;
  ASSERT_TRUE(v.StartApplication(true));
  ASSERT_EQ(v.OpenStencil(QStringLiteral("BASIC_M.VSS")), 1);
  ASSERT_TRUE(v.NewDocument(QStringLiteral("h")));
  ASSERT_TRUE(v.AddNamedPage(QStringLiteral(" 1: X")));
  ASSERT_EQ(v.DropObjectShape("T", 194, 1, QStringLiteral("Circle"), kBox, 0), 1);
  EXPECT_EQ(v.DocumentObject->MasterById(v.ShapeObject->master)->nameU, QStringLiteral("Circle"));
  EXPECT_EQ(v.ShapeObject->Section(QStringLiteral("Property")), nullptr);
  EXPECT_EQ(v.ShapeObject->cells.Find(QStringLiteral("LineWeight")), nullptr);
  QString out;
  // The arguments are the formula, the new index and how many INDEX calls to change, counted from
  // the left. With 3 and 2 the first two become INDEX(3, and the third keeps its 1.
  EXPECT_TRUE(kClassMSVisio::ReplaceIndexArguments("A+INDEX(0,x)+INDEX(7,y)+INDEX(1,z)", 3, 2, out));
  EXPECT_EQ(out, QStringLiteral("A+INDEX(3,x)+INDEX(3,y)+INDEX(1,z)"));
  // Fewer INDEX calls than asked for is a failure: one where two are wanted, or none where one is
  // wanted.
  EXPECT_FALSE(kClassMSVisio::ReplaceIndexArguments("INDEX(0,x)", 3, 2, out));
  EXPECT_FALSE(kClassMSVisio::ReplaceIndexArguments("TRUE", 3, 1, out));
}

TEST(VsdxText, FlatteningJoinsLinesAndFoldsRunsOfBlanks)
{
  // The run of 17 blanks checks that folding goes on until one is left, as a single pass over
  // pairs would leave 9. In the third case the literal is split after \x0B because C is a
  // hexadecimal digit and would otherwise join the escape.
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("A\r\nB\tC"), QStringLiteral("A B C")},
      {QStringLiteral("A") + QString(17, ' ') + QStringLiteral("B"), QStringLiteral("A B")},
      {QStringLiteral("  \t A\n\rB\x0B" "C \r\n"), QStringLiteral("A B C")},
      {QStringLiteral("A\r\n\r\nB"), QStringLiteral("A B")},
      {QString(), QString()},
  };
  for (const auto &[in, out] : cases)
    EXPECT_EQ(kClassMSVisio::FlattenText(in), out) << in.toStdString();
}

TEST(VsdxText, AwkwardNamesReachTheShapesExactly)
{
  Visio a;
  // Mixes quotes, markup, a ready-made entity and a character outside the basic plane. The entity
  // must come back as the same five characters, which fails if escaping is skipped or done twice.
  const QString awkward = QStringLiteral("O'Brien \"quoted\" <b>&amp; & ") + QString::fromUtf8("\xF0\x9F\x98\x80") +
                          QStringLiteral(" fim");
  const QString page = QStringLiteral(" 1: ") + awkward;
  ASSERT_TRUE(a.v.AddNamedPage(page));
  ASSERT_EQ(a.v.DropObjectShape("A", 10, 0, QStringLiteral("Rectangle"), kBox, 0), 1);
  // Text goes to the shape dropped last. With true as the last argument the text is flattened, so
  // the vertical tab becomes a blank.
  ASSERT_EQ(a.v.SetShapeText(awkward + QStringLiteral("\x0B") + QStringLiteral("x"), 10, true), 1);
  ASSERT_EQ(a.v.DropObjectShape("B", 80, 0, QStringLiteral("Rectangle"), kBox, 0), 1);
  // With false the lines are kept, and both the carriage return pair and the vertical tab are
  // stored as a single line feed.
  ASSERT_EQ(a.v.SetShapeText(QStringLiteral("Texto:\r\nlinha\x0B") + QStringLiteral("fim"), 80, false), 1);
  const QString longText = QString(20000, QLatin1Char('x'));
  ASSERT_EQ(a.v.DropObjectShape("C", 10, 0, QStringLiteral("Rectangle"), kBox, 0), 1);
  ASSERT_EQ(a.v.SetShapeText(longText, 10, true), 1);
  ASSERT_EQ(a.v.DropObjectShape("V", 147, 0, QStringLiteral("Rectangle"), kBox, 0), 1);
  ASSERT_EQ(a.v.SetShapeText(QStringLiteral("Pool"), 147, true), 1);
  const vsdxtest::Drawing d = a.Save(QStringLiteral("awkward"));
  ASSERT_TRUE(d.ok) << d.why.toStdString();
  EXPECT_EQ(d.pages[0].name, page);
  EXPECT_EQ(d.pages[0].ByData1("A")->text, awkward + QStringLiteral(" x"));
  EXPECT_EQ(d.pages[0].ByData1("B")->text, QStringLiteral("Texto:\nlinha\nfim"));
  EXPECT_EQ(d.pages[0].ByData1("C")->text, longText);
  // Vertical pools and lanes: 10 point bold, text on top; others 8 point.
  const vsdxtest::Shape *pool = d.pages[0].ByData1("V");
  const vsdxtest::Row &ch = pool->Sec("Character")->rows[0];
  EXPECT_NEAR(ch.cells.value("Size").v.toDouble(), 10.0 / 72, 1e-6);
  EXPECT_EQ(ch.cells.value("Style").v, "1");
  EXPECT_EQ(ch.cells.value("Font").v, "Arial");
  EXPECT_EQ(pool->cells.value("VerticalAlign").v, "0");
  EXPECT_NEAR(d.pages[0].ByData1("A")->Sec("Character")->rows[0].cells.value("Size").v.toDouble(), 8.0 / 72, 1e-6);
}

TEST(VsdxConnectors, GluedConnectorsCarryTheirOwnLineAndOnlyRealNames)
{
  Visio a;
  ASSERT_TRUE(a.v.AddNamedPage(QStringLiteral(" 1: M")));
  // Two squares of 96 pixels with the facing sides at 131 and 335, a gap of 204 pixels or 2.125
  // inches, which is the connector width checked below.
  ASSERT_EQ(a.v.DropObjectShape("A", 10, 0, QStringLiteral("Rectangle"), {35, 35, 131, 131}, 0), 1);
  ASSERT_EQ(a.v.DropObjectShape("B", 10, 0, QStringLiteral("Rectangle"), {335, 35, 431, 131}, 0), 1);
  // The two numbers before the text are the docks at the start and at the end. The call returns 1
  // when a connector was drawn and 0 when an end cannot be found on the current page.
  EXPECT_EQ(a.v.ConnectShapes(3, "A", "B", 13, 10, QStringLiteral("Relacionamento")), 1);
  EXPECT_EQ(a.v.ConnectShapes(3, "B", "A", 0, 1, QStringLiteral("envia")), 1);
  EXPECT_EQ(a.v.ConnectShapes(3, "A", "nenhum", 2, 2, QStringLiteral("x")), 0);
  // An end on another page is skipped without a message.
  ASSERT_TRUE(a.v.AddNamedPage(QStringLiteral(" 1: N")));
  ASSERT_EQ(a.v.DropObjectShape("C", 10, 0, QStringLiteral("Rectangle"), kBox, 0), 1);
  EXPECT_EQ(a.v.ConnectShapes(3, "A", "C", 2, 2, QString()), 0);
  const vsdxtest::Drawing d = a.Save(QStringLiteral("connectors"));
  ASSERT_TRUE(d.ok);
  const vsdxtest::Page &p = d.pages[0];
  QList<vsdxtest::Shape> connectors;
  // Connectors are picked out by master name because the page also holds the two boxes and the
  // guide.
  for (const vsdxtest::Shape &s : p.shapes)
    if (d.masters.value(s.master) == QLatin1String("Dynamic connector"))
      connectors << s;
  ASSERT_EQ(connectors.size(), 2);
  // "Relacionamento" is treated as a default name and leaves the connector without text, while
  // "envia" is kept.
  EXPECT_FALSE(connectors[0].hasText);
  EXPECT_EQ(connectors[1].text, QStringLiteral("envia"));
  // Dock 13 is the middle of the right side, 10 of the left side.
  const vsdxtest::Shape *sa = p.ByData1("A"), *sb = p.ByData1("B");
  EXPECT_NEAR(connectors[0].Num("BeginX"), sa->Num("PinX") + sa->Num("Width") / 2, 1e-6);
  EXPECT_NEAR(connectors[0].Num("BeginY"), sa->Num("PinY"), 1e-6);
  EXPECT_NEAR(connectors[0].Num("EndX"), sb->Num("PinX") - sb->Num("Width") / 2, 1e-6);
  // Docks 0 and 1 glue at the lower-left corner.
  EXPECT_NEAR(connectors[1].Num("BeginX"), sb->Num("PinX") - sb->Num("Width") / 2, 1e-6);
  EXPECT_NEAR(connectors[1].Num("BeginY"), sb->Num("PinY") - sb->Num("Height") / 2, 1e-6);
  EXPECT_NEAR(connectors[1].Num("EndY"), sa->Num("PinY") - sa->Num("Height") / 2, 1e-6);
  // Glued, and drawn by their own geometry as well.
  EXPECT_EQ(p.connects.size(), 4);
  EXPECT_EQ(p.connects[0].fromSheet, connectors[0].id);
  EXPECT_EQ(p.connects[0].toSheet, sa->id);
  EXPECT_TRUE(p.connects[0].toCell.startsWith("Connections.X"));
  // The glue is a formula that points at the other shape, so the end follows when that shape is
  // moved in the drawing.
  EXPECT_TRUE(connectors[0].cells.value("BeginX").f.startsWith("PAR(PNT(Sheet."));
  ASSERT_TRUE(connectors[0].Sec("Geometry"));
  EXPECT_NEAR(connectors[0].Num("Width"), (335 - 131) / 96.0, 1e-6);  // between the facing sides
  EXPECT_NEAR(connectors[0].Num("LineWeight"), 0.75 / 72, 1e-9);
  EXPECT_FALSE(connectors[0].cells.contains("EndArrow") && connectors[0].cells.value("EndArrow").v == "4");
  float x, y;
  // Glue points are fractions of the shape's width and height from its lower-left corner: dock 1
  // is 0, 0, and dock 9 lies on the left side, three quarters of the way up.
  kClassMSVisio::GetDockGluePoint(1, x, y);
  EXPECT_EQ(x + y, 0.f);
  kClassMSVisio::GetDockGluePoint(9, x, y);
  EXPECT_EQ(x, 0.f);
  EXPECT_EQ(y, 0.75f);
}

TEST(VsdxDocuments, AFailedSaveLeavesNoPartialFileAndKeepsTheEarlierOne)
{
  const QString dir = zorvtest::MakeTempDir("vsdxsave");
  const QString target = dir + "/keep.vsdx";
  {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("earlier");
  }
  QDir(dir).mkdir("folder.vsdx");
  Visio a;
  ASSERT_TRUE(a.v.AddNamedPage(QStringLiteral(" 1: M")));
  // Four different ways to fail: a folder that does not exist, a name already taken by a folder,
  // the old binary extension and an extension that is no drawing at all. Each must give a message
  // of its own.
  const QString targets[] = {dir + "/missing/x.vsdx", dir + "/folder.vsdx", dir + "/x.vsd", dir + "/x.txt"};
  zorvtest::MessageLog().clear();
  for (const QString &t : targets)
    EXPECT_FALSE(a.v.SaveDocumentAs(t)) << t.toStdString();
  EXPECT_EQ(PlainMessages().size(), 4);
  EXPECT_TRUE(PlainMessages()[0].contains(QStringLiteral("salvar o arquivo de desenho")));
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "earlier");
  f.close();
  // Hidden files are listed too, so a temporary file left behind by a failed save would be
  // counted. The folder made above is not, since only files are asked for.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 1);
  EXPECT_TRUE(a.v.SaveDocumentAs(target));  // still open after the failures
  EXPECT_TRUE(vsdxtest::ReadDrawing(target).ok);
  EXPECT_FALSE(a.v.SaveDocumentAs(target));  // closed by the save
}

TEST(VsdxDocuments, QuitClosesEveryDocumentAndTheStartCanFail)
{
  {
    // The probe takes effect while the scope object lives, so the failing start is limited to this
    // block and the starts after it succeed.
    kVisioStartProbe probe;
    probe.starts = false;
    ScopedVisioStartProbe scope(probe);
    kClassMSVisio v;
    EXPECT_FALSE(v.StartApplication(true));
  }
  kClassMSVisio v;
  ASSERT_TRUE(v.StartApplication(true));
  zorvtest::MessageLog().clear();
  EXPECT_TRUE(v.QuitApplication());  // with no document open
  EXPECT_TRUE(PlainMessages().isEmpty());
  ASSERT_TRUE(v.StartApplication(true));
  // Starting again while already started is allowed and must not add the extra stencil folder to
  // the search paths a second time.
  ASSERT_TRUE(v.StartApplication(true));
  EXPECT_EQ(v.AppObject->stencilPaths.count(kClassMSVisio::ExtraStencilFolder()), 1);
  EXPECT_TRUE(v.SetWindowBounds(5, 6, 20, 30));
  // The width asked for is 20, but it is raised to 100, while the position is taken as given.
  EXPECT_EQ(v.WindowObject->width, 100);
  EXPECT_EQ(v.WindowObject->left, 5);
  v.OpenStandardStencils();
  EXPECT_EQ(v.AppObject->documents.size(), 5u);
  const auto kept = v.AppObject;
  EXPECT_TRUE(v.QuitApplication());
  EXPECT_TRUE(v.AppObject.IsEmpty());
  zorvtest::MessageLog().clear();
  // No application is running after the quit, yet the user is told that the drawing file was not
  // found.
  EXPECT_FALSE(v.OpenDocument(QStringLiteral("/nao/existe.vsdx")));
  ASSERT_EQ(PlainMessages().size(), 1);
  EXPECT_TRUE(PlainMessages()[0].contains(QStringLiteral("encontrar o arquivo de desenho")));
  {
    kVisioStartProbe probe;
    // Makes the creation of a document fail while the start itself succeeds, which is how
    // NewDocument's own failure path is reached.
    probe.failingMembers = {"Documents.Add"};
    ScopedVisioStartProbe scope(probe);
    ASSERT_TRUE(v.StartApplication(true));
    EXPECT_FALSE(v.NewDocument(QStringLiteral("h")));
  }
}

TEST(VsdxStencil, EverySeededMasterNameIsInExactlyOneStencil)
{
  // The names the export uses directly. Those in the seeded type table are added below, and the
  // set drops names that several types share.
  QSet<QString> wanted = {QStringLiteral("Rectangle"),  QStringLiteral("Dynamic connector"),
                          QStringLiteral("Pool / Lane"), QStringLiteral("Task"),
                          QStringLiteral("Gateway"),     QStringLiteral("Start Event"),
                          QStringLiteral("Intermediate Event"), QStringLiteral("End Event"),
                          QStringLiteral("Collapsed Sub-Process"), QStringLiteral("Expanded Sub-Process"),
                          QStringLiteral("Data Store"), QStringLiteral("Text Annotation")};
  for (const kSeedObjectType &t : SeedObjectTypeRows()) {
    wanted.insert(QString::fromUtf8(t.VisioStencilName));
    wanted.insert(QString::fromUtf8(t.VisioStencilAlternative));
  }
  QHash<QString, int> found;
  for (const QString &stencil : VsdxStencilNames()) {
    const auto d = VsdxOpenStencil(stencil);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->type, 2);
    for (const auto &m : d->masters)
      ++found[m->nameU];
  }
  for (const QString &name : wanted)
    EXPECT_EQ(found.value(name), 1) << name.toStdString();
  EXPECT_FALSE(VsdxOpenStencil(QStringLiteral("OUTRO.VSS")));
}

TEST(VsdxMasterDrawing, PagesAreAppendedToTheDrawingsOwnAndMacrosAreDropped)
{
  const QString dir = zorvtest::MakeTempDir("vsdxbase");
  const QString master = dir + "/master.vsdx";
  {
    // A drawing of two pages with a macro part beside it.
    auto doc = kVsdxDocument::NewDrawing();
    doc->pages.front()->nameU = QStringLiteral("Capa");
    // The page must count as used, or the first page added by the export would take it over
    // instead of being appended.
    doc->pages.front()->untouched = false;
    doc->AddPage()->nameU = QStringLiteral(" 1: Vendas");
    doc->headerRight = QStringLiteral("Cabeçalho do mestre");
    kPackageWriter pw;
    QString why;
    ASSERT_TRUE(doc->Build(pw, why));
    // The macro part is added after Build and linked from the document part, so it is a genuine
    // member of the package that the export has to leave out, not a stray file.
    pw.AddPart(QStringLiteral("visio/vbaProject.bin"), QStringLiteral("application/vnd.ms-office.vbaProject"),
               QByteArray("macro"));
    pw.AddRelation(QStringLiteral("visio/document.xml"),
                   {QStringLiteral("rId9"), QStringLiteral("http://schemas.microsoft.com/office/2006/relationships/vbaProject"),
                    QStringLiteral("vbaProject.bin"), false});
    ASSERT_TRUE(pw.Save(master, why)) << why.toStdString();
  }
  kClassMSVisio v;
  ASSERT_TRUE(v.StartApplication(true));
  v.OpenStandardStencils();
  ASSERT_TRUE(v.OpenDocument(master)) << v.LastError().toStdString();
  ASSERT_TRUE(v.AddNamedPage(QStringLiteral(" 1: Vendas")));
  // Names are also checked against the pages that came with the drawing, so the exported page gets
  // #1 while the original keeps its name.
  EXPECT_EQ(v.PageObject->nameU, QStringLiteral(" 1: Vendas #1"));
  ASSERT_EQ(v.DropObjectShape("A", 10, 0, QStringLiteral("Process group"), kBox, 0), 1);
  ASSERT_EQ(v.SetShapeText(QStringLiteral("Comprar"), 10, true), 1);
  const QString out = dir + "/out.vsdx";
  ASSERT_TRUE(v.SaveDocumentAs(out));
  const vsdxtest::Drawing d = vsdxtest::ReadDrawing(out);
  ASSERT_TRUE(d.ok) << d.why.toStdString();
  ASSERT_EQ(d.pages.size(), 3);
  EXPECT_EQ(d.pages[0].name, QStringLiteral("Capa"));
  EXPECT_EQ(d.pages[2].name, QStringLiteral(" 1: Vendas #1"));
  // The new page's id must be above those already in use, since ids identify pages within the
  // package.
  EXPECT_GT(d.pages[2].id, d.pages[1].id);
  EXPECT_EQ(d.header, QStringLiteral("Cabeçalho do mestre"));
  EXPECT_EQ(d.pages[2].ByData1("A")->text, QStringLiteral("Comprar"));
  // The shape's master came from a stencil, so it has to be copied into the saved drawing for the
  // id to resolve there.
  EXPECT_EQ(d.masters.value(d.pages[2].ByData1("A")->master), QStringLiteral("Process group"));
  kPackageReader r;
  QString why;
  ASSERT_TRUE(r.Open(out, 1000, why));
  EXPECT_FALSE(r.Has(QStringLiteral("visio/vbaProject.bin")));
  EXPECT_TRUE(vsdxtest::ParsedByLibvisio(out));
  // The master itself is unchanged.
  EXPECT_EQ(vsdxtest::ReadDrawing(master).pages.size(), 2);
}

// A drawing taken as the master of a new one whose page holds what would
// hold the reader (levels, a tag of many attributes, namespaces in force
// past the bound, a document type, a declaration naming UTF-16 in ASCII)
// is refused, the box naming the file and the part; one
// whose parts hold comments, instructions and CDATA sections full of what
// a tag may not, and a page nested as deep as the reader takes, is kept
// part for part.
TEST(VsdxMasterDrawing, DeepOrWideMarkupIsRefusedNamingTheFileAndThePart)
{
  const QString dir = zorvtest::MakeTempDir("vsdxbasebounds");
  const QString master = dir + "/master.vsdx";
  // The parts of a good package, kept in memory. Each case changes its own copy, so the damage
  // from one does not carry over to the next.
  xlsxfixture::Parts base;
  {
    auto doc = kVsdxDocument::NewDrawing();
    doc->pages.front()->nameU = QStringLiteral("Capa");
    doc->pages.front()->untouched = false;
    kPackageWriter pw;
    QString why;
    ASSERT_TRUE(doc->Build(pw, why));
    ASSERT_TRUE(pw.Save(master, why)) << why.toStdString();
    base = xlsxfixture::ReadZip(master);
  }
  const QString page = QStringLiteral("visio/pages/page1.xml");
  // Looks like 300 attributes followed by stray quotes and brackets. Inside a comment or an
  // instruction this is plain text, so a scanner that counted it as part of a tag would refuse a
  // valid page.
  const QByteArray equals = QByteArray("a=\"b\" ").repeated(300) + "> ' \" =";
  const QByteArray markup = "<!-- " + equals + " --><?outra " + equals + " ?>";
  const QString grammar = QStringLiteral(
      "A parte tem uma declaração XML fora da sua forma (versão, codificação e standalone, nessa ordem, cada um uma "
      "vez e sem referências): ");
  // The part behind a declaration the reader would read otherwise.
  const auto misdeclared = [](int which) {
    // Takes the part's text as UTF-8 and replaces all of it with the chosen variant, so it has to
    // run after the payload is in place.
    return [which](QByteArray &bytes) { bytes = hostilexml::MisdeclaredVariants(QString::fromUtf8(bytes))[size_t(which)].bytes; };
  };
  // The accepted case sits right on the depth bound: 200 levels that declare a prefix plus 55
  // plain ones, under the root, make 256. The relationships part has a much lower bound of 8
  // levels, so 10 are enough there.
  const struct {
    const char *what;
    QString part;
    QByteArray payload;  // before the part's last end tag
    QString reason;      // empty: the drawing is taken
    std::function<void(QByteArray &)> then = {};  // what is done to the part after
    QString renamed = {};                          // the part's name in the package, when another
  } cases[] = {
      // Stopped where the declarations in force pass their bound, before the depth's.
      {"256,000 levels in the page, each declaring a prefix", page, hostilexml::PrefixedLevels(256'000),
       QStringLiteral("A parte tem mais de 256 declarações de espaço de nomes em vigor num elemento: ") + page},
      {"4 million plain levels in the page", page, hostilexml::PlainLevels(4'000'000),
       QStringLiteral("A parte tem elementos aninhados em mais de 256 níveis: ") + page},
      {"one tag of 100,000 attributes in the page", page, hostilexml::Attributes(100'000),
       QStringLiteral("A parte tem uma marcação com atributos demais: ") + page},
      {"levels in the document's relationships", QStringLiteral("visio/_rels/document.xml.rels"),
       hostilexml::PlainLevels(10),
       QStringLiteral("A parte tem elementos aninhados em mais de 8 níveis: visio/_rels/document.xml.rels")},
      {"markup in comments and instructions, levels as deep as the reader takes, 200 declaring a prefix", page,
       markup + QByteArray("<x xmlns:a=\"urn:a\">").repeated(200) + hostilexml::PlainLevels(55) +
           QByteArray("</x>").repeated(200),
       QString()},
      {"257 namespace declarations in force in the page", page,
       hostilexml::NamespaceLevels(2, 128, "<e xmlns:m=\"urn:m\"/>"),
       QStringLiteral("A parte tem mais de 256 declarações de espaço de nomes em vigor num elemento: ") + page},
      {"an internal entity cited in the page", page, "<e>&e;</e>",
       QStringLiteral("A parte declara um tipo de documento (DOCTYPE), que o formato não usa: ") + page,
       [](QByteArray &bytes) {
         // A document type may stand only before the root element, so it is inserted there, while
         // the payload that cites the entity stays inside the root.
         bytes.insert(bytes.indexOf("<PageContents"), "<!DOCTYPE PageContents [<!ENTITY e \"texto\">]>");
       }},
      {"the page declared UTF-16 in ASCII, 300 levels in it read from twice the declaration on", page,
       hostilexml::PlainLevels(300),
       QStringLiteral("A parte declara a codificação \"UTF-16\", que não é a dos seus bytes: ") + page,
       [](QByteArray &bytes) { bytes = hostilexml::DeclaredUtf16(QString::fromUtf8(bytes)); }},
      {"an internal entity cited in a page named page1.dat", page, "<e>&e;</e>",
       QStringLiteral("A parte declara um tipo de documento (DOCTYPE), que o formato não usa: visio/pages/page1.dat"),
       [](QByteArray &bytes) {
         bytes.insert(bytes.indexOf("<PageContents"), "<!DOCTYPE PageContents [<!ENTITY e \"texto\">]>");
       },
       QStringLiteral("visio/pages/page1.dat")},
      {"a reference in the page's encoding name, UTF-16LE levels after it", page, hostilexml::PlainLevels(300),
       grammar + page, misdeclared(0)},
      {"the page's encoding UTF-8 then UTF-16LE", page, hostilexml::PlainLevels(300), grammar + page, misdeclared(1)},
      {"a reference in the page's encoding name, EBCDIC levels after it", page, hostilexml::PlainLevels(300),
       grammar + page, misdeclared(2)},
      {"the page's encoding UTF-8 then UTF-7", page, hostilexml::PlainLevels(300), grammar + page, misdeclared(3)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    xlsxfixture::Parts parts = base;
    bool found = false;
    if (!c.renamed.isEmpty())
      for (auto &[name, bytes] : parts) {
        // The file name is replaced in the contents of every part, so that whatever refers to the
        // page still finds it under the new name. The refusal must then quote the new name as
        // well.
        bytes.replace(c.part.section(u'/', -1).toUtf8(), c.renamed.section(u'/', -1).toUtf8());
        if (name == c.part)
          name = c.renamed;
      }
    for (auto &[name, bytes] : parts)
      if (name == (c.renamed.isEmpty() ? c.part : c.renamed)) {
        // Inside the root, which an empty page closes in its own tag.
        const qsizetype end = bytes.lastIndexOf("</");
        // The last end tag belongs to the root, so inserting before it makes the payload the
        // root's last child. Without any end tag the root is self-closing and has to be opened
        // first.
        if (end >= 0)
          bytes.insert(end, c.payload);
        else
          bytes.replace(bytes.lastIndexOf("/>"), 2, QByteArray(">" + c.payload + "</PageContents>"));
        if (c.then)
          c.then(bytes);
        found = true;
      }
    // Guards against a misspelled part name, with which the unchanged package would be tested.
    ASSERT_TRUE(found);
    ASSERT_TRUE(xlsxfixture::WriteZip(master, parts));
    // A new object for each case, so LastError cannot still hold the reason from the previous one.
    kClassMSVisio v;
    ASSERT_TRUE(v.StartApplication(true));
    zorvtest::MessageLog().clear();
    const bool opened = v.OpenDocument(master);
    if (c.reason.isEmpty()) {
      ASSERT_TRUE(opened) << v.LastError().toStdString();
      const QString out = dir + "/out.vsdx";
      ASSERT_TRUE(v.SaveDocumentAs(out));
      // The page is kept as it was written.
      const xlsxfixture::Parts written = xlsxfixture::ReadZip(out);
      // Looks for the markup byte for byte. A page that was parsed and written out anew could lose
      // it or change its form.
      EXPECT_TRUE(std::any_of(written.cbegin(), written.cend(),
                              [&](const auto &p) { return p.first == page && p.second.contains(markup); }));
      continue;
    }
    EXPECT_FALSE(opened);
    EXPECT_EQ(v.LastError(), c.reason);
    EXPECT_EQ(PlainMessages().size(), 1);
    // The box shows the file's path, a blank line and then the same reason that LastError gives.
    // Reading with value(0) avoids an index error if no message was logged, since the size check
    // above does not stop the test.
    EXPECT_TRUE(PlainMessages().value(0).endsWith(master + QStringLiteral("\r\n \r\n ") + c.reason))
        << PlainMessages().value(0).toStdString();
  }
}
