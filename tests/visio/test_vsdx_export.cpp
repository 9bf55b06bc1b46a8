/*
 * Exports a small project from a repository database to a Visio drawing and checks the saved file,
 * once on SQLite and once on MariaDB. The fixture writes the project's rows before a test body
 * runs; Run then sets up an export over the same connection, lets the test adjust it, and keeps
 * the progress lines, while the messages shown to the user gather in a process-wide log. Most
 * checks read the saved package back as pages, shapes and masters. The two layout tests go on
 * through LibreOffice to a PDF and look for the texts there. Tests that add rows of their own
 * first point the fixture's group at a new one, so that a group scope leaves the fixture's models
 * out.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointF>
#include <QProcess>
#include <QUuid>
#include <QXmlStreamReader>

#include <algorithm>
#include <tuple>

#include "../seed/defaultrepositoryfixture.h"
#include "kclasseditfind.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_projects.h"
#include "officeconvert.h"
#include "testsupport.h"
#include "vsdxexport.h"
#include "vsdxtestsupport.h"
#include "zodov_functions_escape.h"

namespace {

using defaultrepo::Backend;

// A project of three models on the default methodology: "Vendas" twice
// (the second page gets " #1") and "Compras", with shapes of the kinds
// the export treats apart and connectors, one of them to another page.
class VisioExport : public testing::TestWithParam<Backend> {
 protected:
  // Runs before every test body. A skip or a fatal failure raised here keeps the body from
  // running, so the tests may take the repository and its rows for granted.
  void SetUp() override
  {
    // The log outlives a test, and several tests count its entries, so messages of an earlier test
    // must not remain in it.
    zorvtest::MessageLog().clear();
    if (!repo.Open(GetParam())) {
      // A MariaDB that cannot be opened skips the test only when no test server is there; with a
      // server present, or on SQLite, the same failure is an error.
      if (GetParam() == Backend::MariaDb && !zorvtest::TestMariaDb())
        GTEST_SKIP() << "no MariaDB test server";
      FAIL() << "default repository not opened: " << repo.Error.toStdString();
    }
    kAdoQuery &q = repo.query;
    methodology.LoadDimensionTypes(q);
    methodology.LoadModelTypes(q);
    methodology.LoadObjectTypes(q);
    methodology.LoadObjectTypeAlternatives(q);
    methodology.LoadConnectorTypes(q);
    // Eight hexadecimal digits that go into every id. The MariaDB schema is shared by the tests,
    // so fixed ids would meet rows of other tests.
    suffix = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
    project = Id("P", "1");
    group = Id("G", "1");
    ASSERT_TRUE(DbCreateDatabaseRow(q, project, "Projeto " + suffix, QString(), "u", "m"));
    ASSERT_TRUE(DbCreateGroupRow(q, group, "Grupo", project, QString(), "u", "m"));
    // Models A and C share a name on purpose, and B, created between them, sorts before both. The
    // page order and the " #1" ending are checked against this.
    ASSERT_TRUE(DbCreateModelRow(q, Id("M", "A"), group, "0", "Vendas", 20, 1, QString(), "u", "m"));
    ASSERT_TRUE(DbCreateModelRow(q, Id("M", "B"), group, "0", "Compras", 20, 1, QString(), "u", "m"));
    ASSERT_TRUE(DbCreateModelRow(q, Id("M", "C"), group, "0", "Vendas", 20, 1, QString(), "u", "m"));
    Occ("1", "A", "Receber pedido", 10, 135, 235, 160, 96, 0x66FF99);
    // Carries the name of its own object type, which the export leaves out of the shape's text.
    Occ("2", "A", "Decisão", 15, 400, 100, 80, 80);
    // Has no name, only a description of two lines, so its text must be built from the type's name
    // and the description.
    Occ("3", "A", QString(), 80, 600, 100, 192, 80, 0xFFFFFF, 0, "Primeira linha\r\nSegunda linha");
    Occ("4", "A", "Aprovar", 194, 135, 400, 192, 112, 0x66FF99, 1);
    // The largest shape, with a higher ZOrder than the four before it; it must still come out
    // first on its page.
    Occ("5", "A", "Área", 146, 35, 35, 900, 300);
    Occ("6", "A", "Aprovado?", 15, 400, 400, 192, 112);
    Occ("7", "B", "Comprar", 10, 135, 135, 160, 96);
    Occ("8", "C", "Outro", 10, 135, 135, 160, 96);
    Cxn("1", "A", "1", "4", 3, QString(), 13, 10);
    // A connector type drawn without an end arrow, carrying its default name; neither an arrow nor
    // a text may appear.
    Cxn("2", "A", "4", "6", 7, "Relacionamento", 2, 2);
    Cxn("3", "A", "1", "7", 3, "para fora", 2, 2);  // its end lies on another page
    dir = zorvtest::MakeTempDir("vsdxexport");
  }

  // Builds ids such as "S{1-1A2B3C4D}": a letter for the kind of row, the short name the test
  // uses, and the run's suffix. Tests find a shape again by building the same id.
  QString Id(const QString &kind, const QString &name) const { return kind + "{" + name + "-" + suffix + "}"; }
  void Occ(const QString &n, const QString &model, const QString &name, int type, int x, int y, int w, int h,
           int color = 0xFFFFFF, int subtype = 0, const QString &description = QString())
  {
    // Each call writes one object and its single occurrence under the same number, so O and S ids
    // pair up. An empty name or description is stored as NULL. The fatal assertions need a
    // function returning void, and they leave only this helper.
    ASSERT_EQ(SqlInsertRow(repo.query, "dbObject",
                           {{"ObjectID", Id("O", n)},
                            {"GroupID", group},
                            {"Name", name.isEmpty() ? QVariant() : QVariant(name)},
                            {"ObjectType", type},
                            {"Subtype", subtype},
                            {"Description", description.isEmpty() ? QVariant() : QVariant(description)},
                            {"FlagOpen", 0}}),
              1);
    // The number also serves as ZOrder, so it must be numeric, and the order of the numbers is the
    // stacking order the model asks for.
    ASSERT_EQ(SqlInsertRow(repo.query, "dbObjectOcc",
                           {{"ObjectOccID", Id("S", n)},
                            {"ObjectID", Id("O", n)},
                            {"ModelID", Id("M", model)},
                            {"PositionX", x},
                            {"PositionY", y},
                            {"SizeX", w},
                            {"SizeY", h},
                            {"Color", color},
                            {"ZOrder", n.toInt()},
                            {"FlagOpen", 0}}),
              1);
  }
  void Cxn(const QString &n, const QString &model, const QString &from, const QString &to, int type,
           const QString &name, int dockFrom, int dockTo)
  {
    // The connector row names the two objects and the occurrence row below names their shapes.
    // Both are derived from the same numbers, which works because each object has exactly one
    // occurrence. The shapes must have been written with Occ first for the ends to exist.
    ASSERT_EQ(SqlInsertRow(repo.query, "dbConnector",
                           {{"ConnectorID", Id("C", n)},
                            {"GroupID", group},
                            {"ConnectorType", type},
                            {"ObjectIDOrigin", Id("O", from)},
                            {"ObjectIDDestiny", Id("O", to)},
                            {"Name", name.isEmpty() ? QVariant() : QVariant(name)},
                            {"FlagOpen", 0}}),
              1);
    // Two points and zero breaks and coordinates: the row stores no route, only the shapes at its
    // ends and the docking positions.
    SqlColumnValues v = {{"ConnectorOccID", Id("X", n)}, {"ConnectorID", Id("C", n)},
                         {"ModelID", Id("M", model)},    {"ObjectOccIDOrigin", Id("S", from)},
                         {"ObjectOccIDDestiny", Id("S", to)}, {"QuantPoints", 2},
                         {"DockOrigin", dockFrom},        {"DockDestiny", dockTo},
                         {"BreakX", 0},                   {"BreakY", 0},
                         {"Point1X", 0},                  {"Point1Y", 0},
                         {"Point2X", 0},                  {"Point2Y", 0},
                         {"FlagOpen", 0}};
    ASSERT_EQ(SqlInsertRow(repo.query, "dbConnectorOcc", v), 1);
  }

  // The export of the project into target, with its status kept.
  bool Run(const QString &target, std::function<void(kVisioDrawingExport &)> adjust = {})
  {
    // Two queries of their own on the fixture's connection, so the export sees the rows just
    // written and does not disturb repo.query.
    kAdoQuery occurrences, connectors;
    occurrences.SetConnection(repo.query.Connection());
    connectors.SetConnection(repo.query.Connection());
    kVisioDrawingExport e(occurrences, connectors, methodology);
    e.scope.kind = kReportScope::Project;
    e.scope.projectId = project;
    e.options.targetFile = target;
    // A test may run several exports; the list then holds the lines of the last one only.
    status.clear();
    // Position and text are joined without a separator, and the text starts with a blank: position
    // 100 gives "100 Exportação para Visio concluída ". The expected strings in the tests are
    // written in this form.
    e.ShowProgress = [this](const QString &text, int position) { status << QString::number(position) + text; };
    // Comes last, so a test can override the project scope, the options and the callbacks set
    // above. What it captures must live until Run returns.
    if (adjust)
      adjust(e);
    return e.CreateDrawing();
  }

  defaultrepo::DefaultRepository repo{QStringLiteral("visio")};
  kClassMethodology methodology;
  QString suffix, project, group, dir;
  QStringList status;
};

// Copies only the texts of the logged messages, oldest first. The log is not cleared here, so
// after several runs the texts of all of them are returned unless the test empties it in between.
QStringList ExportTexts()
{
  QStringList out;
  for (const MsgRequest &m : zorvtest::MessageLog())
    out << m.text;
  return out;
}

}  // namespace

TEST_P(VisioExport, EveryModelBecomesAPageOfMasterShapesWithTheirTextsAndGluedConnectors)
{
  const QString target = dir + "/processos.vsdx";
  ASSERT_TRUE(Run(target));
  EXPECT_EQ(status.last(), QStringLiteral("100 Exportação para Visio concluída "));
  // The fixture has eight occurrences over its three models, hence "/ 8"; the counter runs over
  // the whole project and not page by page.
  EXPECT_TRUE(status.contains(QStringLiteral("43 Exportando objeto # 3 / 8")));
  EXPECT_TRUE(ExportTexts().isEmpty()) << ExportTexts().join('|').toStdString();
  const vsdxtest::Drawing d = vsdxtest::ReadDrawing(target);
  ASSERT_TRUE(d.ok) << d.why.toStdString();
  ASSERT_EQ(d.pages.size(), 3);
  EXPECT_EQ(d.pages[0].name, QStringLiteral(" 1: Compras"));
  EXPECT_EQ(d.pages[1].name, QStringLiteral(" 1: Vendas"));
  EXPECT_EQ(d.pages[2].name, QStringLiteral(" 1: Vendas #1"));
  EXPECT_EQ(d.pages[0].sheet.value("PrintPageOrientation").v, "2");
  const vsdxtest::Page &p = d.pages[1];
  // Model A has six occurrences. Connectors do not count here, since their shapes carry no Data1;
  // further down they are found by their master's name.
  ASSERT_EQ(p.WithData1().size(), 6);
  // Goes from an occurrence number to its shape and on to the name of the master that the shape
  // refers to.
  const auto master = [&](const QString &n) { return d.masters.value(p.ByData1(Id("S", n))->master); };
  EXPECT_EQ(master("1"), QStringLiteral("Process group"));
  EXPECT_EQ(master("2"), QStringLiteral("Decision"));
  EXPECT_EQ(master("4"), QStringLiteral("Task"));
  EXPECT_EQ(master("5"), QStringLiteral("Pool / Lane"));
  EXPECT_EQ(p.shapes.first().data1, Id("S", "5"));  // the lane behind everything
  EXPECT_EQ(p.ByData1(Id("S", "1"))->text, QStringLiteral("Receber pedido"));
  // The repository keeps colours with blue in the high byte: 0x66FF99 is blue 66, green FF, red
  // 99, and Visio wants red first, so "#99ff66".
  EXPECT_EQ(p.ByData1(Id("S", "1"))->cells.value("FillForegnd").v, QStringLiteral("#99ff66"));
  // Pixels become inches at 96 per inch: the scaled shape spans 64 to 167, 103 pixels, about 1.073
  // inches.
  EXPECT_NEAR(p.ByData1(Id("S", "1"))->Num("Width"), (167 - 64) / 96.0, 1e-6);
  EXPECT_FALSE(p.ByData1(Id("S", "2"))->hasText);  // named like its type
  EXPECT_EQ(p.ByData1(Id("S", "6"))->text, QStringLiteral("Aprovado?"));
  QString caption =
      CaptionJoinWithColon(methodology.GetObjectTypeName(80, false), QString(), "Primeira linha\r\nSegunda linha");
  // The drawing holds plain line feeds where the repository has CR LF. The check that a break is
  // left in the caption keeps the comparison from passing on a single line.
  caption.replace("\r\n", "\n");
  EXPECT_EQ(p.ByData1(Id("S", "3"))->text, caption);
  EXPECT_TRUE(caption.contains('\n'));
  EXPECT_TRUE(p.ByData1(Id("S", "4"))->Prop(6).startsWith("INDEX(4,"));
  EXPECT_TRUE(p.ByData1(Id("S", "4"))->Prop(5).startsWith("INDEX(1,"));
  // Two connectors: the one to another page is left out; arrows follow
  // the connector type; the default name is not written.
  QList<vsdxtest::Shape> connectors;
  for (const vsdxtest::Shape &s : p.shapes)
    if (d.masters.value(s.master) == QLatin1String("Dynamic connector"))
      connectors << s;
  ASSERT_EQ(connectors.size(), 2);
  EXPECT_EQ(connectors[0].cells.value("EndArrow").v, "4");
  EXPECT_EQ(connectors[0].cells.value("EndArrowSize").v, "3");
  EXPECT_FALSE(connectors[1].cells.contains("EndArrow"));
  EXPECT_FALSE(connectors[1].hasText);
  // One entry for each glued end: two connectors with two ends each.
  EXPECT_EQ(p.connects.size(), 4);
  EXPECT_EQ(d.pages[0].WithData1().size(), 1);

  QString xhtml;
  EXPECT_TRUE(vsdxtest::ParsedByLibvisio(target, &xhtml));
  QStringList pdfs;
  QString message;
  // The checks of the package itself are done by now. Without LibreOffice the test ends as
  // skipped, but a check that failed above still makes it fail.
  const auto result = officetest::ConvertWithSoffice({target}, "pdf", dir, pdfs, message);
  if (result == officetest::ConvertResult::Skipped)
    GTEST_SKIP() << message.toStdString();
  ASSERT_EQ(result, officetest::ConvertResult::Converted) << message.toStdString();
  EXPECT_EQ(officetest::PdfPageCount(pdfs[0]), 3);
  // Collapses line breaks and runs of blanks, so a name wrapped inside its shape is still found as
  // "Receber pedido".
  const QString text = officetest::PdfText(pdfs[0]).simplified();
  // "Comprar" and "Outro" stand on the other two pages, so the list shows that all three pages
  // carry their texts.
  for (const char *name : {"Receber pedido", "Aprovado?", "Comprar", "Outro", "Aprovar", "Segunda linha"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name;
  officetest::PdfFirstPageScreenshot(pdfs[0], "vsdx_export_page2", 2);
}

namespace {

// One word as pdftotext reports it: the box is in points, with y growing downwards from the top of
// the page, so yMax is the lower edge.
struct PdfWord {
  QString text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The words of one page of a PDF with their boxes in points, as poppler
// lays them out.
QList<PdfWord> PdfWords(const QString &pdf, int page)
{
  // First and last page are the same number, and "-" sends the result to standard output. If the
  // tool is missing or takes over a minute the list is empty, and the callers fail on the first
  // word they look up.
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                        QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
  QList<PdfWord> out;
  if (!p.waitForFinished(60000))
    return out;
  QXmlStreamReader x(p.readAllStandardOutput());
  // atEnd also turns true on malformed XML, so the loop ends there and keeps the words read so
  // far.
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement() && x.name() == QLatin1String("word")) {
      PdfWord w;
      // The attributes are taken before readElementText, which moves the reader on to the end tag,
      // where there are none.
      const auto a = x.attributes();
      w.xMin = a.value(QLatin1String("xMin")).toDouble();
      w.yMin = a.value(QLatin1String("yMin")).toDouble();
      w.xMax = a.value(QLatin1String("xMax")).toDouble();
      w.yMax = a.value(QLatin1String("yMax")).toDouble();
      w.text = x.readElementText();
      out << w;
    }
  }
  return out;
}

// Finds the first word equal to the text, case included, or null. poppler splits at blanks, so a
// name of two words must be looked up by one of them. The pointer goes into the caller's list and
// is valid only as long as that list.
const PdfWord *Word(const QList<PdfWord> &words, const QString &text)
{
  for (const PdfWord &w : words)
    if (w.text == text)
      return &w;
  return nullptr;
}

}  // namespace

// How LibreOffice shows the drawing: a lane's caption in its header band,
// a gateway's and an event's names whole below their symbols; a value
// chain drawn with its chevrons. The pages are kept as screenshots.
TEST_P(VisioExport, LaneCaptionsStandInTheirBandsAndSymbolNamesBelowTheSymbols)
{
  kAdoQuery &q = repo.query;
  const QString g2 = Id("G", "2");
  ASSERT_TRUE(DbCreateGroupRow(q, g2, "Desenhos", project, QString(), "u", "m"));
  ASSERT_TRUE(DbCreateModelRow(q, Id("M", "L"), g2, "0", "Raias", 150, 1, QString(), "u", "m"));
  ASSERT_TRUE(DbCreateModelRow(q, Id("M", "V"), g2, "0", "Cadeia", 10, 1, QString(), "u", "m"));
  // Occ and Cxn write their objects into the member group, so it must change before the first of
  // them; from here on the rows belong to the new group.
  group = g2;
  Occ("21", "L", "Vendas", 146, 35, 35, 1400, 300, 0xEBEBEB);
  Occ("22", "L", "Financeiro", 146, 35, 335, 1400, 300, 0xEBEBEB);
  Occ("23", "L", "Pedido recebido", 160, 200, 150, 48, 48);
  Occ("24", "L", "Analisar pedido", 190, 330, 120, 192, 112, 0x66FF99);
  Occ("25", "L", "Aprovado?", 154, 620, 140, 80, 80);
  Occ("26", "L", "Faturar pedido", 190, 330, 420, 192, 112, 0x66FF99);
  Occ("27", "L", "Pedido faturado", 180, 620, 450, 48, 48);
  Cxn("21", "L", "23", "24", 2, QString(), 13, 10);
  Cxn("22", "L", "24", "25", 2, QString(), 13, 10);
  Cxn("23", "L", "25", "26", 2, QStringLiteral("sim"), 7, 4);
  Cxn("24", "L", "26", "27", 2, QString(), 13, 10);
  Occ("31", "V", "Comercializar", 10, 100, 100, 288, 112, 0x66FF99);
  Occ("32", "V", "Produzir", 10, 420, 100, 288, 112, 0x66FF99);
  Occ("33", "V", "Entregar", 10, 740, 100, 288, 112, 0x66FF99);
  const QString target = dir + "/raias.vsdx";
  // The scope is narrowed to the new group, which leaves the three fixture models out: two pages
  // instead of five.
  ASSERT_TRUE(Run(target, [&](kVisioDrawingExport &e) {
    e.scope.kind = kReportScope::Group;
    e.scope.groupId = g2;
  }));
  const vsdxtest::Drawing d = vsdxtest::ReadDrawing(target);
  ASSERT_TRUE(d.ok) << d.why.toStdString();
  ASSERT_EQ(d.pages.size(), 2);
  // "Cadeia" comes first although "Raias" was created before it. The page numbers used further
  // down, 1 for the chain and 2 for the lanes, rest on this.
  EXPECT_EQ(d.pages[0].name, QStringLiteral(" 1: Cadeia"));
  const vsdxtest::Page &lanes = d.pages[1];
  const vsdxtest::Shape *lane = lanes.ByData1(Id("S", "21"));
  ASSERT_TRUE(lane);
  // The centre of a header band half an inch wide. The text block is as wide as the lane is high,
  // since the caption runs along the lane's height.
  EXPECT_NEAR(lane->Num("TxtPinX"), 0.25, 1e-9);
  EXPECT_NEAR(lane->Num("TxtWidth"), lane->Num("Height"), 1e-9);
  const vsdxtest::Shape *gateway = lanes.ByData1(Id("S", "25"));
  ASSERT_TRUE(gateway);
  // A shape's own coordinates start at its lower edge and grow upwards, so a negative pin puts the
  // text below the symbol.
  EXPECT_LT(gateway->Num("TxtPinY"), 0);
  // The symbol itself is only about half an inch wide; the text block must be wider than it, or
  // the name would be broken.
  EXPECT_GE(gateway->Num("TxtWidth"), 1.6);

  QStringList pdfs;
  QString message;
  const auto result = officetest::ConvertWithSoffice({target}, "pdf", dir, pdfs, message);
  if (result == officetest::ConvertResult::Skipped)
    GTEST_SKIP() << message.toStdString();
  ASSERT_EQ(result, officetest::ConvertResult::Converted) << message.toStdString();
  ASSERT_EQ(officetest::PdfPageCount(pdfs[0]), 2);
  const QString shots = zorvtest::ScreenshotFolder();
  // With -singlefile pdftoppm adds no page number to the file name, so each page needs its own
  // name here.
  for (const auto &[page, name] : {std::pair{1, "vsdx_page_value_chain"}, std::pair{2, "vsdx_page_two_lanes"}}) {
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("110"),
                                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                         QString::number(page), QStringLiteral("-singlefile"), pdfs[0],
                                         QDir(shots).filePath(QLatin1String(name))});
    ASSERT_TRUE(p.waitForFinished(60000));
  }
  const QList<PdfWord> words = PdfWords(pdfs[0], 2);
  const auto center = [](const PdfWord *w) { return QPointF((w->xMin + w->xMax) / 2, (w->yMin + w->yMax) / 2); };
  // Shape rectangles in points: pixels at 96 per inch, the page's top at 0.
  const auto points = [](int pixels) { return pixels * 72.0 / 96.0; };
  // Positions and sizes repeat those of occurrences 21, 25 and 27 above, and the two factors must
  // be those the run uses, as Run leaves the scale at its default. If one side changes, the other
  // must follow.
  const kVisioPixelRect laneRect = kVisioDrawingExport::ScaledRect(35, 35, 1400, 300, 0.65f, 0.6f);
  const kVisioPixelRect gatewayRect = kVisioDrawingExport::ScaledRect(620, 140, 80, 80, 0.65f, 0.6f);
  const kVisioPixelRect eventRect = kVisioDrawingExport::ScaledRect(620, 450, 48, 48, 0.65f, 0.6f);
  // Both lanes start at x 35, so the rectangle of the first serves for both captions. 36 points
  // are half an inch.
  for (const char *caption : {"Vendas", "Financeiro"}) {
    const PdfWord *w = Word(words, QLatin1String(caption));
    ASSERT_TRUE(w) << caption;
    EXPECT_LT(center(w).x(), points(laneRect.left) + 36) << caption;  // inside the half-inch band
  }
  const PdfWord *approved = Word(words, QStringLiteral("Aprovado?"));
  ASSERT_TRUE(approved) << "the gateway's name is cut";
  // Allows the word's box to reach two points into the symbol, as the box is somewhat taller than
  // the letters.
  EXPECT_GT(approved->yMin, points(gatewayRect.bottom) - 2);
  EXPECT_NEAR(center(approved).x(), points((gatewayRect.left + gatewayRect.right) / 2), 12);
  // Only one word of "Pedido faturado", so its middle need not be the middle of the name; just the
  // height is checked.
  const PdfWord *invoiced = Word(words, QStringLiteral("faturado"));
  ASSERT_TRUE(invoiced);
  EXPECT_GT(invoiced->yMin, points(eventRect.bottom) - 2);
  const QList<PdfWord> chain = PdfWords(pdfs[0], 1);
  for (const char *name : {"Comercializar", "Produzir", "Entregar"})
    EXPECT_TRUE(Word(chain, QLatin1String(name))) << name;
}

// Pools, lanes, expanded sub-processes and groups are written before the
// shapes they hold, the larger container first, whatever the model's order:
// here the pool and the containers come after what they hold.
TEST_P(VisioExport, ContainersLieBehindTheShapesTheyHoldAndTheLargerBehindTheSmaller)
{
  kAdoQuery &q = repo.query;
  const QString g2 = Id("G", "2");
  ASSERT_TRUE(DbCreateGroupRow(q, g2, "Conteiners", project, QString(), "u", "m"));
  ASSERT_TRUE(DbCreateModelRow(q, Id("M", "K"), g2, "0", "Pedidos", 150, 1, QString(), "u", "m"));
  group = g2;
  // Stored in the wrong order on purpose: the numbers are the ZOrder, and the step of 40 precedes
  // the lane of 41 and the pool of 43 that surround it.
  Occ("40", "K", "Registrar", 190, 200, 120, 192, 112);
  Occ("41", "K", "Balcão", 146, 35, 35, 1400, 300);
  Occ("42", "K", "Depósito", 146, 35, 335, 1400, 300);
  Occ("43", "K", "Vendas", 146, 35, 35, 1400, 600);
  Occ("44", "K", "Lacrar caixa", 190, 560, 420, 192, 112);
  Occ("45", "K", "Embalar", 10, 520, 380, 300, 200);
  Occ("46", "K", "Pedido chegou", 160, 960, 150, 48, 48);
  Occ("47", "K", "Entrada", 142, 920, 110, 160, 140);
  const QString target = dir + "/conteiners.vsdx";
  ASSERT_TRUE(Run(target, [&](kVisioDrawingExport &e) {
    e.scope.kind = kReportScope::Group;
    e.scope.groupId = g2;
  }));
  const vsdxtest::Drawing d = vsdxtest::ReadDrawing(target);
  ASSERT_TRUE(d.ok) << d.why.toStdString();
  ASSERT_EQ(d.pages.size(), 1);
  QStringList order;
  // The names are all different, so the texts alone tell the order in which the shapes were
  // written.
  for (const vsdxtest::Shape &s : d.pages[0].WithData1())
    order << s.text;
  // By area: Vendas 1400 x 600, then Balcão and Depósito, equal at 1400 x 300 and so in the
  // model's order, Embalar 300 x 200, Entrada 160 x 140. The shapes that hold nothing follow in
  // the model's order: 40, 44, 46.
  EXPECT_EQ(order.join(QStringLiteral(", ")).toStdString(),
            "Vendas, Balcão, Depósito, Embalar, Entrada, Registrar, Lacrar caixa, Pedido chegou");
}

TEST_P(VisioExport, AStopDuringTheFirstObjectSavesOnePageWithOneShape)
{
  const QString target = dir + "/parado.vsdx";
  ASSERT_TRUE(Run(target, [this](kVisioDrawingExport &e) {
    // Turns true once the first object has been announced and stays true, so the stop falls while
    // that object is being exported. The object is still completed, and the run counts as a
    // success that saves what it has, only without the closing progress line.
    e.AbortRequested = [this] { return status.contains(QStringLiteral("21 Exportando objeto # 1 / 8")); };
  }));
  const vsdxtest::Drawing d = vsdxtest::ReadDrawing(target);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.pages.size(), 1);
  EXPECT_EQ(d.pages[0].WithData1().size(), 1);
  EXPECT_NE(status.last(), QStringLiteral("100 Exportação para Visio concluída "));
}

TEST_P(VisioExport, AFailedSaveFailsTheRunAndLeavesTheEarlierFile)
{
  const QString target = dir + "/antigo.vsdx";
  {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("earlier");
  }
  // The folder does not exist, so the drawing cannot be created there. The second attempt below
  // aims at a name already taken by a folder.
  EXPECT_FALSE(Run(dir + "/faltando/novo.vsdx"));
  EXPECT_FALSE(status.contains(QStringLiteral("100 Exportação para Visio concluída ")));
  ASSERT_EQ(ExportTexts().size(), 1);
  EXPECT_TRUE(ExportTexts()[0].contains("salvar o arquivo de desenho"));
  QDir(dir).mkdir("pasta.vsdx");
  EXPECT_FALSE(Run(dir + "/pasta.vsdx"));
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "earlier");
  // Only the earlier file may remain. Hidden files are listed too, so a temporary file left behind
  // would be counted; the folder made above is not a file and does not count.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_P(VisioExport, AFailedReadSaysWhyAndWritesNothing)
{
  const QString target = dir + "/antigo.vsdx";
  {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("earlier");
  }
  // The occurrences' table is gone for the run (MariaDB's schema is shared
  // by the binary's tests: it comes back whatever the run does).
  ASSERT_GE(SqlExecute(repo.query, QStringLiteral("ALTER TABLE dbObjectOcc RENAME TO dbObjectOccGone")), 0);
  // The destructor runs on every way out of the test, a fatal assertion included, and so before
  // the fixture and its connection go.
  struct Back {
    kAdoQuery &q;
    ~Back() { SqlExecute(q, QStringLiteral("ALTER TABLE dbObjectOccGone RENAME TO dbObjectOcc")); }
  } back{repo.query};
  EXPECT_FALSE(Run(target));
  ASSERT_EQ(ExportTexts().size(), 1);
  const QString shown = ExportTexts()[0];
  EXPECT_EQ(zorvtest::MessageLog()[0].kind, MsgKind::Error);
  // The end of the fixed part of the message, up to and including the blank line; what the
  // database said must come after it, with more than five characters.
  const QString said = QStringLiteral("ler os dados do repositório \r\n \r\n ");
  ASSERT_TRUE(shown.contains(said)) << shown.toStdString();
  // The database's reason follows.
  EXPECT_GT(shown.size(), shown.indexOf(said) + said.size() + 5);
  // Visio never started.
  EXPECT_TRUE(status.filter(QStringLiteral("Iniciando aplicativo Visio")).isEmpty());
  EXPECT_FALSE(status.contains(QStringLiteral("100 Exportação para Visio concluída ")));
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Here the earlier file is the target itself: a run that cannot read its data must not have
  // opened it for writing.
  EXPECT_EQ(f.readAll(), "earlier");
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_P(VisioExport, AScopeWithoutOccurrencesSavesTheBlankDrawing)
{
  const QString target = dir + "/vazio.vsdx";
  ASSERT_TRUE(Run(target, [this](kVisioDrawingExport &e) {
    e.scope.kind = kReportScope::ModelSingle;
    // No row has this id, so the export finds nothing to draw. That is not an error: the run
    // succeeds with one empty page.
    e.scope.modelId = Id("M", "nenhum");
  }));
  const vsdxtest::Drawing d = vsdxtest::ReadDrawing(target);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.pages.size(), 1);
  EXPECT_TRUE(d.pages[0].shapes.isEmpty());
  EXPECT_TRUE(vsdxtest::ParsedByLibvisio(target));
}

TEST_P(VisioExport, OnlyTheModelsTheUsersViewsShowArePages)
{
  // The user's views show the model "Compras" alone.
  struct OnlyOne : kFindModelFilter {
    QString model;
    bool ListsEveryModel() const override { return false; }
    bool IsModelListed(const QString &, const QString &, const QString &m) const override { return m == model; }
  } filter;
  filter.model = Id("M", "B");
  const QString target = dir + "/visoes.vsdx";
  // The filter must hold for either scope; without it both would give three pages. The second run
  // writes over the drawing of the first.
  for (const kReportScope::Kind kind : {kReportScope::Project, kReportScope::Group}) {
    ASSERT_TRUE(Run(target, [&](kVisioDrawingExport &e) {
      e.scope.kind = kind;
      e.scope.groupId = group;
      e.scope.filter = &filter;
    }));
    const vsdxtest::Drawing d = vsdxtest::ReadDrawing(target);
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.pages.size(), 1);
    EXPECT_EQ(d.pages[0].name, QStringLiteral(" 1: Compras"));
  }
}

TEST_P(VisioExport, AMasterDrawingsOwnMasterOfAUsedNameDrawsBeforeTheStencils)
{
  // The user's "Process group" (the master of type 10) is a triangle with
  // a mark of its own; the stencil's is a box.
  auto user = kVsdxDocument::NewDrawing();
  // Two inches by one with the pin in the middle. The "Marca" row and the four geometry rows are
  // what the exported shape is recognised by later.
  kVsdxMaster mine;
  mine.nameU = QStringLiteral("Process group");
  mine.shape.id = 5;
  mine.shape.cells.SetNumber(QStringLiteral("PinX"), 1);
  mine.shape.cells.SetNumber(QStringLiteral("PinY"), 0.5);
  mine.shape.cells.SetNumber(QStringLiteral("Width"), 2);
  mine.shape.cells.SetNumber(QStringLiteral("Height"), 1);
  kVsdxRow mark;
  mark.name = QStringLiteral("Marca");
  mark.cells.Set(QStringLiteral("Value"), QStringLiteral("1"));
  mine.shape.AddSection(QStringLiteral("User")).rows.append(mark);
  kVsdxSection &g = mine.shape.AddSection(QStringLiteral("Geometry"), 0);
  // A start and three lines, the last back to the first corner, which closes the triangle.
  const std::tuple<const char *, double, double> corners[] = {
      {"MoveTo", 0.0, 0.0}, {"LineTo", 2.0, 0.0}, {"LineTo", 1.0, 1.0}, {"LineTo", 0.0, 0.0}};
  for (const auto &[type, x, y] : corners) {
    kVsdxRow r;
    r.type = QLatin1String(type);
    r.cells.Set(QStringLiteral("X"), VsdxNumber(x));
    r.cells.Set(QStringLiteral("Y"), VsdxNumber(y));
    g.rows.append(r);
  }
  // The id given here is kept through saving and export, so the test can compare the exported
  // shape's master with it.
  const int mineId = user->AdoptMaster(mine);
  const QString masterFile = dir + "/mestre-proprio.vsdx";
  QString why;
  ASSERT_TRUE(user->Save(masterFile, why)) << why.toStdString();

  const QString target = dir + "/com-mestre-proprio.vsdx";
  ASSERT_TRUE(Run(target, [&](kVisioDrawingExport &e) {
    e.options.masterDefault = false;
    e.options.masterFile = masterFile;
  }));
  const vsdxtest::Drawing d = vsdxtest::ReadDrawing(target);
  ASSERT_TRUE(d.ok) << d.why.toStdString();
  ASSERT_EQ(d.pages.size(), 4);  // the master's own page and the three models'
  // Looked up by name, since the master drawing brings a page of its own and shifts the positions.
  const auto vendas = std::find_if(d.pages.begin(), d.pages.end(),
                                   [](const vsdxtest::Page &page) { return page.name == QStringLiteral(" 1: Vendas"); });
  ASSERT_NE(vendas, d.pages.end());
  const vsdxtest::Page &p = *vendas;
  const vsdxtest::Shape *process = p.ByData1(Id("S", "1"));
  ASSERT_TRUE(process);
  EXPECT_EQ(process->master, mineId);
  EXPECT_EQ(d.masters.value(mineId), QStringLiteral("Process group"));
  // Had the stencil's master been added as well, the name would occur twice.
  EXPECT_EQ(d.masters.values().count(QStringLiteral("Process group")), 1);  // the stencil's never came in
  ASSERT_TRUE(process->Sec("User"));
  EXPECT_EQ(process->Sec("User")->rows.value(0).name, QStringLiteral("Marca"));
  ASSERT_TRUE(process->Sec("Geometry"));
  EXPECT_EQ(process->Sec("Geometry")->rows.size(), 4);
  // A name the drawing lacks still comes from the stencil.
  EXPECT_EQ(d.masters.value(p.ByData1(Id("S", "2"))->master), QStringLiteral("Decision"));
  EXPECT_TRUE(vsdxtest::ParsedByLibvisio(target));
}

TEST_P(VisioExport, AnUnreadableMasterDrawingFallsBackToANewDrawingWithTheWarning)
{
  // A good master drawing first: the run adds its pages after the master's.
  const QString good = dir + "/mestre.vsdx";
  ASSERT_TRUE(Run(good, [this](kVisioDrawingExport &e) {
    e.scope.kind = kReportScope::ModelSingle;
    e.scope.modelId = Id("M", "B");
  }));
  const QString viaMaster = dir + "/commestre.vsdx";
  bool fellBack = false;
  ASSERT_TRUE(Run(viaMaster, [&](kVisioDrawingExport &e) {
    e.options.masterDefault = false;
    e.options.masterFile = good;
    e.MasterFellBack = [&] { fellBack = true; };
  }));
  EXPECT_FALSE(fellBack);
  // The good drawing has one page, for the single model exported into it, and the three models'
  // pages are added to it.
  EXPECT_EQ(vsdxtest::ReadDrawing(viaMaster).pages.size(), 4);

  QFile in(good);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray bytes = in.readAll();
  QList<QPair<QString, QByteArray>> bad;
  // Cuts at one ninth to eight ninths of the file. A ZIP keeps its directory at the end, so none
  // of these has a whole one.
  for (int i = 1; i <= 8; ++i)
    bad.append({QStringLiteral("trunc%1.vsdx").arg(i), bytes.left(bytes.size() * i / 9)});
  for (int i = 0; i < 8; ++i) {
    QByteArray b = bytes;
    // Eight spots spread over the file, leaving the first 30 bytes alone: with 8060 bytes they
    // start at 30, 1030, 2030 and so on to 7030. Sixteen bytes are changed at each.
    const qsizetype at = 30 + (b.size() - 60) * i / 8;
    for (qsizetype k = at; k < at + 16 && k < b.size(); ++k)
      b[k] = char(b[k] ^ 0x5A);
    bad.append({QStringLiteral("flip%1.vsdx").arg(i), b});
  }
  for (int i = 0; i < 4; ++i) {
    // Cuts at one to four fifths. One file gets the 200 bytes before the cut twice, the other
    // loses the 300 after it; the good file must be over 1000 bytes long for the first to work.
    const qsizetype at = bytes.size() * (i + 1) / 5;
    bad.append({QStringLiteral("repeat%1.vsdx").arg(i), bytes.left(at) + bytes.mid(at - 200, 200) + bytes.mid(at)});
    bad.append({QStringLiteral("drop%1.vsdx").arg(i), bytes.left(at) + bytes.mid(at + 300)});
  }
  bad.append({QStringLiteral("texto.vsdx"), QByteArray("apenas um texto\n")});
  // The bytes are the good drawing's, so only the file's extension can be the ground for refusing
  // it.
  bad.append({QStringLiteral("antigo.vsd"), bytes});
  // Crafted packages: an entity declaration, a relationship to a missing
  // part and one outside the package, a part inflating past the bound.
  const auto package = [](const std::function<void(kPackageWriter &)> &edit) {
    auto doc = kVsdxDocument::NewDrawing();
    kPackageWriter pw;
    QString why;
    doc->Build(pw, why);
    edit(pw);
    return pw.Build(why);
  };
  bad.append({QStringLiteral("entidade.vsdx"), package([](kPackageWriter &pw) {
                pw.AddPart("visio/extra.xml", "application/xml",
                           "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaa\">]><x>&a;</x>");
                pw.AddRelation("visio/document.xml",
                               {"rId7", "http://schemas.microsoft.com/visio/2010/relationships/pages", "extra.xml", false});
              })});
  bad.append({QStringLiteral("faltante.vsdx"), package([](kPackageWriter &pw) {
                pw.AddRelation("visio/document.xml",
                               {"rId8", "http://schemas.microsoft.com/visio/2010/relationships/windows", "nada.xml", false});
              })});
  bad.append({QStringLiteral("fora.vsdx"), package([](kPackageWriter &pw) {
                // The source part lies two folders deep, so three steps up lead above the
                // package's root.
                pw.AddRelation("visio/pages/pages.xml",
                               {"rId9", "http://schemas.microsoft.com/visio/2010/relationships/page", "../../../etc/x.xml",
                                false});
              })});
  bad.append({QStringLiteral("grande.vsdx"), package([](kPackageWriter &pw) {
                // 40 MiB of blanks, which pack into a small file: the size shows only when the
                // part is unpacked.
                pw.AddPart("visio/pages/page9.xml", "application/vnd.ms-visio.page+xml", QByteArray(40 << 20, ' '));
                pw.AddRelation("visio/pages/pages.xml",
                               {"rId9", "http://schemas.microsoft.com/visio/2010/relationships/page", "page9.xml", false});
              })});
  {
    // A part dropped: the document names a page list the package lacks.
    kPackageWriter pw;
    QString why;
    pw.AddPart("visio/document.xml", "application/vnd.ms-visio.drawing.main+xml",
               "<VisioDocument xmlns=\"http://schemas.microsoft.com/office/visio/2012/main\"/>");
    pw.AddRelation(QString(), {"rId1", "http://schemas.microsoft.com/visio/2010/relationships/document",
                               "visio/document.xml", false});
    pw.AddRelation("visio/document.xml",
                   {"rId1", "http://schemas.microsoft.com/visio/2010/relationships/pages", "pages/pages.xml", false});
    bad.append({QStringLiteral("semparte.vsdx"), pw.Build(why)});
  }
  QStringList refused;
  for (const auto &[name, data] : bad) {
    SCOPED_TRACE(name.toStdString());
    const QString path = dir + "/" + name;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    // Closed before the run, which opens the same path for reading.
    f.close();
    // Messages and the flag are judged per file, so both start afresh; the output file is the same
    // for all and is replaced each time.
    zorvtest::MessageLog().clear();
    fellBack = false;
    const QString out = dir + "/saida.vsdx";
    ASSERT_TRUE(Run(out, [&](kVisioDrawingExport &e) {
      e.options.masterDefault = false;
      e.options.masterFile = path;
      e.MasterFellBack = [&] { fellBack = true; };
    })) << ExportTexts().join(QStringLiteral(" | ")).toStdString();
    const vsdxtest::Drawing d = vsdxtest::ReadDrawing(out);
    ASSERT_TRUE(d.ok);
    // Either outcome is accepted here, as a changed byte or a dropped stretch may leave a readable
    // drawing. What counts is that the run succeeds and that its messages fit the outcome.
    if (fellBack) {
      refused << name;
      // Only the models' pages: nothing of the refused master drawing may have got into the new
      // one.
      EXPECT_EQ(d.pages.size(), 3);
      ASSERT_EQ(ExportTexts().size(), 2);
      EXPECT_TRUE(ExportTexts()[0].contains("abrir o arquivo de desenho"));
      EXPECT_EQ(ExportTexts()[0].count("\r\n \r\n "), 4);  // with the reason on a line of its own
      EXPECT_TRUE(ExportTexts()[1].contains("Continuar utilizando padrão"));
    } else {
      // A damaged master drawing that was still accepted may bring a page or not, but the three
      // models' pages must be there.
      EXPECT_GE(d.pages.size(), 3);
    }
  }
  // Every truncated, renamed and crafted one must have been refused.
  for (const char *name : {"trunc1.vsdx", "trunc4.vsdx", "trunc8.vsdx", "texto.vsdx", "antigo.vsd", "entidade.vsdx",
                           "faltante.vsdx", "fora.vsdx", "grande.vsdx", "semparte.vsdx"})
    EXPECT_TRUE(refused.contains(QLatin1String(name))) << name;
  // A floor of 15: eight truncated files, the plain text and the renamed drawing, and five crafted
  // packages. Refused files among the flipped, repeated and shortened ones come on top.
  EXPECT_GE(refused.size(), 8 + 2 + 5);
}

// Runs each test once per database; the MariaDB half is skipped in SetUp when there is no server.
INSTANTIATE_TEST_SUITE_P(Backends, VisioExport, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);
