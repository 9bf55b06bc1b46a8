// The Trevan process definition document and the simulation document,
// written by the Trevan form over a repository and read back from the
// saved file.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPainter>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStatusBar>

#include "clock.h"
#include "emfwriter.h"
#include "formexportmanualtrevan.h"
#include "manualformfixture.h"
#include "modelpicturehost.h"
#include "officeconvert.h"
#include "processspectestrepo.h"
#include "trevanfixture.h"
#include "trevanpdddocument.h"
#include "testsupport.h"

namespace {

using namespace spectest;

// Stands where a value is missing, in table cells as well as in the place of a description.
const QString kPddDash = QStringLiteral("-");
// Put into the flow by BodyFlow for a page break. It is a marker of these tests and not a text of
// the document.
const QString kPage = QStringLiteral("<page>");

// Titles as printed, number included. The tests pick them by index, so chapter n sits at n - 1 and
// the order must stay.
const QStringList kChapters = {"1. Cenário B2E e B2C",
                               "2. Processo de negócio",
                               "3. Atividades do Processo",
                               "4. Requerimentos de Dados Mestre",
                               "5. Requerimentos de GAPs",
                               "6. Integração com outros Processos",
                               "7. Racional de Configuração",
                               "8. Levantamento de Impactos",
                               "9. Homologação"};
// One flat list over all chapters: indexes 0 and 1 belong to chapter 1, 2 to 4 to chapter 2, 5 and
// 6 to chapter 3, and 7 to 10 to chapter 9. Chapters 4 to 8 have no sections. The digit before the
// point ties a section to its chapter.
const QStringList kSections = {"1.1 Descrição do cenário B2E e B2C",
                               "1.2 Mapa do Cenário",
                               "2.1 Descrição do Processo",
                               "2.2 Indicadores do Processo",
                               "2.3 Fluxo do Processo",
                               "3.1 Resumo das Atividades",
                               "3.2 Descrição das Atividades",
                               "9.1 Key Users",
                               "9.2 Líderes de frente",
                               "9.3 Validadores",
                               "9.4 Donos do Processo"};

// The headings in document order.
QStringList SpecHeadings(const docxtest::Document &doc)
{
  QStringList out;
  for (const auto &p : doc.body.Paragraphs()) {
    const QString text = QString(p.text).remove(QChar('\f'));
    // A paragraph in heading style that holds nothing but a page break is left out, so it does not
    // count as a heading.
    if ((p.style == "Heading1" || p.style == "Heading2") && !text.isEmpty())
      out << text;
  }
  return out;
}

// The body as a reader meets it: paragraph texts, "<page>" where a page
// break stands, a table as "[" + its header cells + "]"; drawings as
// "<picture>".
QStringList BodyFlow(const docxtest::Document &doc)
{
  // Walks the blocks rather than the separate lists of paragraphs and tables, because only the
  // blocks show which table stands between which texts.
  QStringList out;
  for (const docxtest::Block &b : doc.body.blocks) {
    if (b.isTable) {
      // A table without rows gives "[]", since value(0) returns an empty row instead of failing.
      out << QStringLiteral("[") + b.table.rows.value(0).join(u'|') + QStringLiteral("]");
      continue;
    }
    // Entered before the text of its paragraph, so a picture and a text in the same paragraph come
    // out in that order.
    if (b.paragraph.xml.contains(QLatin1String("<w:drawing")))
      out << QStringLiteral("<picture>");
    // A form feed marks the break. "a\fb" gives "a", the page marker and "b", while a lone "\f"
    // splits into two empty parts and leaves just the marker.
    const QStringList parts = b.paragraph.text.split(QChar('\f'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
      if (i > 0)
        out << kPage;
      if (!parts[i].isEmpty())
        out << parts[i];
    }
  }
  return out;
}

// The flow between two entries (the first one met of each), both left out.
QStringList Between(const QStringList &flow, const QString &from, const QString &to)
{
  const qsizetype a = flow.indexOf(from);
  // The end is looked for after the start, so an equal entry further up, such as an earlier page
  // marker, is passed over. An empty end means the rest of the flow.
  const qsizetype b = to.isEmpty() ? flow.size() : flow.indexOf(to, a + 1);
  // A missing entry comes back as a text naming it, which makes the caller's comparison fail with
  // a readable reason instead of with an empty list.
  if (a < 0 || b < 0)
    return {QStringLiteral("(missing ") + (a < 0 ? from : to) + QLatin1Char(')')};
  // Both bounds are left out: with the start at 3 and the end at 6, the two entries 4 and 5 are
  // returned.
  return flow.mid(a + 1, b - a - 1);
}

// Draws models as pictures; a listed model cannot be drawn, a wide one is
// far wider than a page.
class Pictures : public kModelPictureHost {
 public:
  bool SaveModelImage(const QString &modelId, const QString &fileName, int zoom) override
  {
    // Noted before the refusals below, so the list holds failed attempts too.
    calls << modelId;
    if (zoom != 100 || failing.contains(modelId))
      return false;
    // Ten times as wide as the ordinary picture, to force the document to scale it down to the
    // text width.
    const QSize size = modelId == wide ? QSize(4000, 400) : QSize(400, 200);
    EmfWriter dev(fileName, size, 72);
    QPainter p(&dev);
    p.drawRect(QRect(QPoint(10, 10), size - QSize(20, 20)));
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, QStringLiteral("figura"));
    p.end();
    return true;
  }
  // Draws and refuses just as the plain method does, with the origin set to zero in both cases.
  bool SaveModelImageWithSize(const QString &modelId, const QString &fileName, int zoom, QPoint &origin) override
  {
    origin = QPoint();
    return SaveModelImage(modelId, fileName, zoom);
  }
  bool SaveWebsiteModelImage(const QString &, const QString &, int, QPoint &origin,
                             WebsiteImageFailure &why) override
  {
    // Always refuses with the same reason. Both output values are set first, and the call is not
    // noted.
    origin = QPoint();
    why = WebsiteImageFailure::NoOccurrences;
    return false;
  }
  // Set by the tests before a run. As long as nothing is in the failing list, a model asked for at
  // zoom 100 gets a picture.
  QStringList calls, failing;
  QString wide;
};

// The layout every PDD and simulation run prepares: styles, chapter plan,
// section parameters and captions.
TEST(TrevanPddLayout, StylesPlanParametersAndCaptions)
{
  // Both modes are held to one set of expected values, since they share the layout and differ in
  // what they read.
  for (int mode : {int(TrevanModePdd), int(TrevanModeSimulation)}) {
    kTrevanPddBuilder b(mode);
    trevantest::FakeRun run;
    // A simulation run reads nothing, so it prepares without a repository.
    if (mode != TrevanModePdd)
      ASSERT_TRUE(b.Prepare(run));
    else
      EXPECT_FALSE(b.Prepare(run));  // no connection: no model
    const struct {
      int size, before;
      float indent;
    } styles[] = {{18, 24, 0.0f}, {14, 12, 0.5f}, {12, 6, 0.5f}, {10, 6, 0.5f}};
    // The index is the style level. Level 0 alone has no indent and takes the largest size and
    // spacing, and the space after is 6 on all four.
    for (int i = 0; i < 4; ++i) {
      const kSpecStyle s = b.Layout.Style(i);
      EXPECT_EQ(s.font, "Verdana") << i;
      EXPECT_EQ(s.size, styles[i].size) << i;
      EXPECT_EQ(s.colorIndex, 0) << i;
      EXPECT_EQ(s.spaceBefore, styles[i].before) << i;
      EXPECT_EQ(s.spaceAfter, 6) << i;
      EXPECT_FLOAT_EQ(s.indentCm, styles[i].indent) << i;
    }
    EXPECT_EQ(b.DocumentTitle, "Definição de processo");
    EXPECT_EQ(b.CompanyName, TrevanCompanyTable()[0].Name);
    // Entries 1 to 9 are the bar's positions for the numbered chapters, 30 to 90, which the full
    // run reports again. Entry 0 belongs to no numbered chapter, so its progress is checked but
    // its title is not.
    const int progress[] = {25, 30, 40, 50, 55, 60, 65, 70, 80, 90};
    QStringList titles;
    for (int c = 0; c < 10; ++c) {
      EXPECT_EQ(b.Plan.ChapterProgress[size_t(c)], progress[c]) << c;
      if (c > 0)
        titles << QString::number(c) + ". " + b.Plan.ChapterTitles[size_t(c)];
      // Sections count from 1, and an empty title means there is no such section. The number is
      // put in front here because the plan holds the bare titles.
      for (int s = 1; s <= 4; ++s)
        if (!b.Plan.SectionTitles[size_t(c)][size_t(s)].isEmpty())
          titles << QStringLiteral("%1.%2 ").arg(c).arg(s) + b.Plan.SectionTitles[size_t(c)][size_t(s)];
    }
    // Nine chapters and eleven sections. With the count fixed, finding all twenty expected titles
    // below also proves that there is no extra one.
    EXPECT_EQ(titles.size(), 20);
    for (const QString &t : kChapters)
      EXPECT_TRUE(titles.contains(t)) << t.toStdString();
    for (const QString &t : kSections)
      EXPECT_TRUE(titles.contains(t)) << t.toStdString();
    const kTrevanPddParameters &p = b.Parameters;
    // The test data uses the same type numbers and columns. The first indicator column prints
    // before the second, so FreeText05 gives "Tático" and FreeText04 gives "Mensal" to its right.
    EXPECT_EQ(std::make_tuple(p.IndicatorObjectType, p.IndicatorColumn1, p.IndicatorColumn2),
              std::make_tuple(111, QStringLiteral("FreeText05"), QStringLiteral("FreeText04")));
    EXPECT_EQ(std::make_tuple(p.MasterDataObjectType, p.MasterDataColumn, p.GapObjectType, p.RationalColumn),
              std::make_tuple(55, QStringLiteral("FreeText01"), 70, QStringLiteral("FreeText06")));
    // A GAP whose FreeText06 holds this text is listed a second time, in the chapter of rationals.
    EXPECT_EQ(p.RationalMarker, "Racional de configuração");
    EXPECT_EQ(std::make_tuple(p.ImpactObjectType, p.ImpactColumn), std::make_tuple(12, QStringLiteral("FreeText01")));
  }
  // The three captions come back as the names of the custom properties in the saved document.
  EXPECT_EQ(kTrevanPddBuilder::MacroprocessCaption, "Macroprocesso");
  EXPECT_EQ(kTrevanPddBuilder::ScenarioCaption, "Cenário B2E e B2C");
  EXPECT_EQ(kTrevanPddBuilder::ProcessCaption, "Processo");
}

class TrevanPdd : public SpecRepository {
 protected:
  void SetUp() override
  {
    SpecRepository::SetUp();
    // A skip in the base set-up does not stop this function, so it has to be asked for before the
    // repository is used.
    if (IsSkipped() || HasFatalFailure())
      return;
    SetClockSource([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
    // Systems and modules are the systems' dimension.
    ASSERT_GE(SqlUpdateRows(repo.query, QStringLiteral("dbObjectType"), {{QStringLiteral("DimensionType"), 30}},
                            {QStringLiteral("ObjectType IN (30, 31)"), {}}),
              0);
    // Takes dimension 30 away from the other types, so that only types 30 and 31 count as systems.
    // A count of zero is accepted, because no row may need the change.
    ASSERT_GE(SqlUpdateRows(repo.query, QStringLiteral("dbObjectType"), {{QStringLiteral("DimensionType"), 0}},
                            {QStringLiteral("ObjectType NOT IN (30, 31) AND DimensionType = 30"), {}}),
              0);
    session = std::make_unique<manualtest::FakeSession>(repo.query);
    commands = std::make_unique<manualtest::FakeCommands>(repo.connection);
    // The form gets the address of the picture host, which is a member declared before the form
    // and so outlives it.
    form = std::make_unique<TfrmExportManualTrevan>(session.get(), commands.get(), &pictures, nullptr);
    // The fixture keeps its own share of both builders, so a test can ask them about statements
    // and models once the run is over.
    pdd = std::make_shared<kTrevanPddBuilder>(TrevanModePdd);
    simulation = std::make_shared<kTrevanPddBuilder>(TrevanModeSimulation);
    form->SetBuilders(pdd, nullptr, simulation);
    folder = zorvtest::MakeTempDir(QStringLiteral("trevanpdd")) + u'/';
    // Answers the file dialog that the target action opens below. It has to be in place before
    // that call.
    zorvtest::ScopedModalRunner runner([&](QDialog &d) {
      static_cast<QFileDialog &>(d).selectFile(folder + QStringLiteral("x.docx"));
      return int(QDialog::Accepted);
    });
    form->actDefineTargetExecute();
    zorvtest::MessageLog().clear();
  }
  void TearDown() override
  {
    // The form goes before the repository it reads from, and the clock is released because it
    // would otherwise stay fixed for later tests.
    form.reset();
    SetClockSource({});
    SpecRepository::TearDown();
  }

  // Exactly one occurrence must match. A failed ASSERT leaves this helper alone, and the calling
  // test goes on with the failure recorded.
  void AtXY(const QString &occKey, int x, int y)
  {
    ASSERT_EQ(SqlUpdateRows(repo.query, QStringLiteral("dbObjectOcc"),
                            {{QStringLiteral("PositionX"), x}, {QStringLiteral("PositionY"), y}},
                            {QStringLiteral("ObjectOccID = ?"), {S(occKey)}}),
              1);
  }

  // Three value-added-chain levels over the process model, each detailed
  // by one object; the process object carries the process allocation model.
  void Chain()
  {
    // Each model names the one above it: the process hangs under l3, l3 under l2 and l2 under l1.
    // A run starts at the process model and climbs this chain to fill the cover.
    AddTypedModel("l1", "Cadeia de valor", "", 1, 20);
    AddTypedModel("l2", "Vendas", "l1", 2, 20);
    AddTypedModel("l3", "Pedido a entrega", "l2", 3, 20);
    AddTypedModel("bpmn", "Aprovar pedido", "l3", 4, 150);
    // The object stands in the model above and leads to the one below: o2 is placed in l1 and
    // details l2. Without it the climb from l2 to l1 would stop.
    Detail("o2", "Vendas", "l2", "Macro");
    Put("o2", "l1");
    Detail("o3", "Pedido a entrega", "l3", "Cenário dos pedidos");
    Put("o3", "l2");
    Detail("ob", "Aprovar pedido", "bpmn");  // no description: "-"
    Put("ob", "l3");
    // Allocated to the process object itself. Indicators, master data and impacts are read from
    // here, so those tables fall back to placeholders when the allocation is missing.
    AddTypedModel("palloc", "Alocação do processo", "l3", 4, 21);
    Alloc("ob", "palloc");
  }
  // Every table with rows.
  void Content()
  {
    // Placed in the process allocation model, with the two columns that fill the last two cells of
    // the indicator row.
    Node("ind", "Lead time", 111, "palloc", "Tempo de ciclo");
    Set("ind", "FreeText05", "Tático");
    Set("ind", "FreeText04", "Mensal");
    AddTypedModel("fad", "FAD", "bpmn", 5, 21);
    AddTypedModel("fad2", "FAD 2", "bpmn", 5, 21);
    // The two activities have different types, 11 and 190, and both must be listed. Their
    // horizontal positions of 100 and 200 match their numbers 01 and 02.
    Node("a", "Conferir pedido", 11, "bpmn", "Confere o pedido.");
    AtXY("a", 100, 10);
    Alloc("a", "fad");
    Node("b", "Aprovar", 190, "bpmn");
    AtXY("b", 200, 10);
    Alloc("b", "fad2");
    // System, transaction and role all stand in the model allocated to the first activity. The
    // second activity's model has none of them, so its three cells print "-".
    Node("sys", "SAP", 30, "fad");
    Node("trx", "ME21N", 32, "fad");
    Node("role", "Comprador", 21, "fad");
    // Takes the role's connection. It has an activity's type but stands outside the process model,
    // so it does not become a row of the activity table.
    Node("fn", "Função", 11, "fad");
    Connect("role", "fn", "fad", 19);
    Node("md", "Fornecedor", 55, "palloc");
    Set("md", "FreeText01", "Cadastro");
    // Shares a model with the system, so its row shows "SAP". It also carries the marker text and
    // so appears among the rationals. The second GAP has neither.
    Node("g1", "Falta integração", 70, "fad");
    Set("g1", "FreeText06", QStringLiteral("Racional de configuração"));
    Node("g2", "GAP sem sistema", 70, "fad2");
    Node("im", "Treinar equipe", 12, "palloc");
    Set("im", "FreeText01", "Impacto Treinamento");
    // Two ways for a process to count as integrated: this one stands inside the process model, and
    // the one below is connected to the process object one level up.
    Node("p1", "Compras", 10, "bpmn");
    AtXY("p1", 5000, 10);
    Node("p2", "Estoque", 10, "l3");
    Connect("p2", "ob", "l3", cxnType);
  }

  QString Target() const { return folder + QStringLiteral("x.docx"); }

  // Publishes in the form's mode; the file read back when one was written.
  docxtest::Document Publish(const QString &screenshot = QString())
  {
    zorvtest::ShowForTest(*form);
    if (!screenshot.isEmpty()) {
      EXPECT_TRUE(zorvtest::SaveScreenshot(*form, screenshot + QStringLiteral("_before_run")));
    }
    // The same action writes the process document and the simulation. The form's mode decides
    // which one.
    form->actPublishPDD->trigger();
    if (!screenshot.isEmpty()) {
      EXPECT_TRUE(zorvtest::SaveScreenshot(*form, screenshot + QStringLiteral("_after_run")));
    }
    form->hide();
    // Nothing is read when no file was created, and the caller gets an empty document.
    if (form->LastOutcome() != kManualOutcome::Created)
      return {};
    docxtest::Document doc = docxtest::ReadDocx(form->LastResultPath());
    EXPECT_TRUE(doc.ok) << doc.error.toStdString();
    return doc;
  }

  Pictures pictures;
  std::unique_ptr<manualtest::FakeSession> session;
  std::unique_ptr<manualtest::FakeCommands> commands;
  std::unique_ptr<TfrmExportManualTrevan> form;
  std::shared_ptr<kTrevanPddBuilder> pdd, simulation;
  QString folder;
};

TEST_P(TrevanPdd, WritesTheNineChaptersOfTheProcess)
{
  Chain();
  Content();
  // The process model gets the oversized picture and the scenario map the ordinary one, so both
  // cases appear in one document.
  pictures.wide = M("bpmn");
  ASSERT_TRUE(form->SetSourcePDD(P, G, M("bpmn"), 4));
  EXPECT_EQ(form->DocumentMode, 1);
  QList<int> positions;
  // Equal values in a row are folded, so the list shows the steps and not how often a step was
  // reported.
  QObject::connect(form->barExecution, &QProgressBar::valueChanged, form.get(), [&](int v) {
    if (positions.isEmpty() || positions.last() != v)
      positions << v;
  });
  const bool sqlite = GetParam() == Backend::Sqlite;
  const docxtest::Document doc = Publish(sqlite ? QStringLiteral("manuals_trevan_pdd") : QString());
  ASSERT_EQ(form->LastOutcome(), kManualOutcome::Created);
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(form->LastResultPath(), QString(folder + QStringLiteral("2024.03.15_PDD_Aprovar pedido.docx")));
  EXPECT_EQ(form->StatusText(), QStringLiteral("  Definição de processo criada com sucesso"));
  // Word, the document, the front matter, chapters 1 to 9, save, quit.
  if (positions.value(0) != 0)
    positions.prepend(0);
  // The bar signals changes only, so a run that starts with the bar already at zero reports no
  // zero, and the lines above add it. The values 30 to 90 are the chapter positions of the plan.
  EXPECT_EQ(positions, QList<int>({0, 10, 20, 30, 40, 50, 55, 60, 65, 70, 80, 90, 95, 99, 100}));

  // The headings in their order, page breaks before chapters 1, 2, 4 and 9 only.
  QStringList order;
  // Builds the expected order from the two lists by the leading digit: a section follows the
  // chapter whose number it starts with.
  for (int c = 0; c < 9; ++c) {
    order << kChapters[c];
    for (const QString &s : kSections)
      if (s.startsWith(QString::number(c + 1) + QLatin1Char('.')))
        order << s;
  }
  EXPECT_EQ(SpecHeadings(doc), order);
  const QStringList flow = BodyFlow(doc);
  for (int c = 0; c < 9; ++c) {
    const qsizetype at = flow.indexOf(kChapters[c]);
    ASSERT_GT(at, 0) << kChapters[c].toStdString();
    // The entry just before a chapter must be a page marker for chapters 1, 2, 4 and 9 and must
    // not be one for the other five.
    EXPECT_EQ(flow[at - 1] == kPage, c == 0 || c == 1 || c == 3 || c == 8) << kChapters[c].toStdString();
  }
  // Rules out further breaks in the middle of a chapter, which the loop above would not notice.
  EXPECT_EQ(flow.count(kPage), 4);

  // The cover, before the first chapter.
  EXPECT_EQ(flow.mid(0, flow.indexOf(kPage)),
            QStringList({"DEFINIÇÃO DE PROCESSO", "MACROPROCESSO:", "Vendas", "CENÁRIO B2E E B2C:",
                         "Pedido a entrega", "PROCESSO:", "Aprovar pedido"}));

  // Each section's content, in the twenty steps' order.
  const QString indicators = "[Nome do Indicador|Descrição|Nível|Frequência]";
  const QString activities = "[ID|Nome da Atividade|Sistema|Transação|Cargo Executor]";
  const QString signOff = "[Nome|Data|Assinatura]";
  // The description is stored without a period and gets one. In section 2.1, where there is none,
  // the "-" is printed bare.
  EXPECT_EQ(Between(flow, kSections[0], kSections[1]), QStringList({"Pedido a entrega", "Cenário dos pedidos."}));
  // Bounded by the page break before chapter 2. This works because the search for the end begins
  // after the section title.
  EXPECT_EQ(Between(flow, kSections[1], kPage), QStringList({"<picture>"}));
  EXPECT_EQ(Between(flow, kSections[2], kSections[3]), QStringList({"Aprovar pedido", kPddDash}));
  EXPECT_EQ(Between(flow, kSections[3], kSections[4]), QStringList({indicators}));
  EXPECT_EQ(Between(flow, kSections[4], kChapters[2]), QStringList({"<picture>"}));
  EXPECT_EQ(Between(flow, kSections[5], kSections[6]), QStringList({activities}));
  // A missing activity description prints a full sentence, where other places print "-". The
  // activities carry the same numbers as in the table before them.
  EXPECT_EQ(Between(flow, kSections[6], kPage),
            QStringList({"01. Conferir pedido", "Confere o pedido.", "02. Aprovar", "Descrição não informada."}));
  EXPECT_EQ(Between(flow, kChapters[3], kChapters[4]), QStringList({"[ID|Nome do Dado Mestre|Tipo de Dado Mestre]"}));
  EXPECT_EQ(Between(flow, kChapters[4], kChapters[5]), QStringList({"[ID|Nome do GAP|Sistema/Módulo]"}));
  EXPECT_EQ(Between(flow, kChapters[5], kChapters[6]), QStringList({"[ID|Nome do Processo]"}));
  EXPECT_EQ(Between(flow, kChapters[6], kChapters[7]), QStringList({"[ID|Nome do Racional]"}));
  const QStringList impacts = Between(flow, kChapters[7], kPage);
  // One table, the legend's heading and ten legend lines. The last line sits at index 11.
  ASSERT_EQ(impacts.size(), 12);
  EXPECT_EQ(impacts[0], "[ID|Nome do Impacto|Tipo de Impacto]");
  EXPECT_EQ(impacts[1], "Tipos de Impacto:");
  EXPECT_EQ(impacts[11],
            "Impacto no treinamento de colaboradores (conhecimento técnico, conhecimentos complementares).");
  EXPECT_EQ(Between(flow, kChapters[8], QString()),
            QStringList({kSections[7], signOff, kSections[8], signOff, kSections[9], signOff, kSections[10], signOff}));

  // The tables' cells.
  const auto tables = doc.body.Tables();
  // Seven tables of content, in the order indicators, activities, master data, GAPs, integration,
  // rationals and impacts, and then the four sign-off tables. The tests use these indexes.
  ASSERT_EQ(tables.size(), 11);
  EXPECT_EQ(tables[0].rows.mid(1), QList<QStringList>({{"Lead time", "Tempo de ciclo", "Tático", "Mensal"}}));
  EXPECT_EQ(tables[1].rows.mid(1), QList<QStringList>({{"01", "Conferir pedido", "SAP", "ME21N", "Comprador"},
                                                       {"02", "Aprovar", kPddDash, kPddDash, kPddDash}}));
  EXPECT_EQ(tables[2].rows.mid(1), QList<QStringList>({{"01", "Fornecedor", "Cadastro"}}));
  EXPECT_EQ(tables[3].rows.mid(1),
            QList<QStringList>({{"01", "Falta integração", "SAP"}, {"02", "GAP sem sistema", kPddDash}}));
  EXPECT_EQ(tables[4].rows.mid(1), QList<QStringList>({{"01", "Compras"}, {"02", "Estoque"}}));
  EXPECT_EQ(tables[5].rows.mid(1), QList<QStringList>({{"01", "Falta integração"}}));
  EXPECT_EQ(tables[6].rows.mid(1), QList<QStringList>({{"01", "Treinar equipe", "Impacto Treinamento"}}));
  // Blank rows to be signed by hand, three cells each. The four tables start at index 7, after the
  // content tables.
  const int signOffRows[] = {6, 4, 6, 4};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(tables[7 + i].rows.mid(1), QList<QStringList>(signOffRows[i], QStringList(3, QString()))) << i;
    EXPECT_TRUE(tables[7 + i].xml.contains(QLatin1String("w:ascii=\"Verdana\"")));
  }

  // Both pictures inline, uncaptioned, the wide one no wider than the text.
  EXPECT_EQ(pictures.calls, QStringList({M("l3"), M("bpmn")}));
  const QRegularExpression extent(QStringLiteral("<wp:extent cx=\"(\\d+)\""));
  // A4 less the 2.5 and 2.0 cm margins, in EMU.
  const qint64 textWidth = qint64((21.0 - 4.5) / 2.54 * 914400);
  // Counted because the loop would pass without a single drawing.
  int drawings = 0;
  for (const auto &p : doc.body.Paragraphs()) {
    if (!p.xml.contains(QLatin1String("<w:drawing")))
      continue;
    ++drawings;
    EXPECT_TRUE(p.xml.contains(QLatin1String("<wp:inline")));
    const auto m = extent.match(p.xml);
    ASSERT_TRUE(m.hasMatch());
    // The allowance of 1,000 units covers rounding and is about 0.03 mm.
    EXPECT_LE(m.captured(1).toLongLong(), textWidth + 1000);
  }
  EXPECT_EQ(drawings, 2);

  // Front matter: the process in the header, the three custom properties.
  for (const char *type : {"first", "default"})
    EXPECT_EQ(trevantest::Lines(trevantest::Part(doc, "headerReference", type)),
              QStringList({"DOCUMENTO DE DEFINIÇÃO DE PROCESSO", "PROJETO: TRANSFORMAÇÃO DIGITAL",
                           "PROCESSO: APROVAR PEDIDO"}));
  EXPECT_EQ(doc.core.value("title"), "Definição de processo");
  EXPECT_EQ(doc.core.value("description"), "Documento gerado por ZORV");
  EXPECT_EQ(doc.custom, (QList<QPair<QString, QString>>{{"Macroprocesso", "Vendas"},
                                                        {"Cenário B2E e B2C", "Pedido a entrega"},
                                                        {"Processo", "Aprovar pedido"}}));
  // Every reading ran before Word started, in a fixed number of statements.
  EXPECT_LE(pdd->StatementCount(), 22);

  if (!sqlite)
    return;  // the file is the same whichever database it came from: converted once
  QStringList pdfs;
  QString message;
  const QString out = zorvtest::MakeTempDir("trevan-pdd-pdf");
  const auto result = officetest::ConvertWithSoffice({form->LastResultPath()}, "pdf", out, pdfs, message);
  if (result == officetest::ConvertResult::Skipped)
    GTEST_SKIP() << "soffice is not installed: the PDF check skipped. " << message.toStdString();
  ASSERT_EQ(result, officetest::ConvertResult::Converted) << message.toStdString();
  const QString pdf = officetest::PdfText(pdfs.front()).simplified();
  qsizetype from = pdf.indexOf(QStringLiteral("DEFINIÇÃO DE PROCESSO"));
  EXPECT_GE(from, 0);
  for (const QString &t : kChapters) {
    // The search goes on from the last title found, so the chapters must appear in order. The same
    // titles in a table of contents would not upset it.
    const qsizetype found = pdf.indexOf(t, from);
    EXPECT_GE(found, 0) << t.toStdString();
    if (found >= 0)
      from = found;
  }
  officetest::PdfFirstPageScreenshot(pdfs.front(), "trevan-pdd-cover");
  officetest::PdfFirstPageScreenshot(pdfs.front(), "trevan-pdd-chapter1", 2);
}

// The process object without a usable allocation model: placeholders in
// 2.2, 4 and 8, the rationals of the objects' allocation models in 7, the
// legend after the placeholders; a model that cannot be drawn is noted.
TEST_P(TrevanPdd, WithoutAProcessAllocationModel)
{
  Chain();
  Content();
  // Both models used for pictures are refused, so sections 1.2 and 2.3 have to print their notes.
  pictures.failing << M("l3") << M("bpmn");
  Set("o3", "Description", QVariant());  // the scenario without a description: "-"
  ASSERT_TRUE(form->SetSourcePDD(P, G, M("bpmn"), 4));
  // From NULL to an id that merely looks like SQL, five values that lead to no model. All of them
  // must give the same document.
  const struct {
    const char *name;
    QVariant allocation;
  } cases[] = {{"null", QVariant()}, {"empty", QString()}, {"three characters", QStringLiteral("abc")},
               {"no such model", QStringLiteral("M{nenhum}")}, {"a quote", QStringLiteral("x' OR '1'='1")}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The same form and the same source serve all cases, so each run has to read the allocation
    // afresh.
    Set("ob", "ModelIDAlloc", c.allocation);
    const docxtest::Document doc = Publish();
    ASSERT_EQ(form->LastOutcome(), kManualOutcome::Created);
    const auto tables = doc.body.Tables();
    ASSERT_EQ(tables.size(), 11);
    // The placeholder is three full rows of "-": four columns here, three for master data and
    // impacts.
    EXPECT_EQ(tables[0].rows.mid(1), QList<QStringList>(3, QStringList(4, kPddDash)));
    EXPECT_EQ(tables[2].rows.mid(1), QList<QStringList>(3, QStringList(3, kPddDash)));
    // The rationals do not need the process allocation. The marked GAP is found through the model
    // allocated to its activity.
    EXPECT_EQ(tables[5].rows.mid(1), QList<QStringList>({{"01", "Falta integração"}}));
    EXPECT_EQ(tables[6].rows.mid(1), QList<QStringList>(3, QStringList(3, kPddDash)));
    const QStringList flow = BodyFlow(doc);
    EXPECT_EQ(Between(flow, kSections[0], kSections[1]), QStringList({"Pedido a entrega", kPddDash}));
    EXPECT_EQ(Between(flow, kSections[1], kPage), QStringList({"Não há imagem disponível"}));
    EXPECT_EQ(Between(flow, kSections[4], kChapters[2]), QStringList({"Não há imagem disponível"}));
    const QStringList impacts = Between(flow, kChapters[7], kPage);
    // As many entries as in the complete document: the placeholder rows are inside the table, and
    // the legend still follows it.
    ASSERT_EQ(impacts.size(), 12);
    EXPECT_EQ(impacts[1], "Tipos de Impacto:");
    EXPECT_EQ(impacts[2], "Impacto Organizacional");
  }
}

// A missing level stops the run before Word with its message in the plain
// box; an earlier file stays as it was.
TEST_P(TrevanPdd, AMissingLevelStopsTheRunWithItsMessage)
{
  Chain();
  {
    QFile earlier(Target());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("anterior");
  }
  AddTypedModel("lone", "Sem objeto", "l3", 4, 150);  // no object details it
  AddTypedModel("twice", "Dois objetos", "l3", 4, 150);
  // Two objects detail the same model. The climb needs exactly one, so this counts as not found,
  // just as having none does.
  Detail("t1", "Um", "twice");
  Detail("t2", "Dois", "twice");
  // The process under this scenario has its object but the scenario has none. The climb reaches
  // level 3 and stops there, and the message names level 2.
  AddTypedModel("l3b", "Cenário sem dono", "l2", 3, 20);  // its parent level has no object
  AddTypedModel("l2b", "Macro sem cadeia", "", 2, 20);
  AddTypedModel("l3c", "Cenário", "l2b", 3, 20);
  AddTypedModel("pc", "Processo", "l3c", 4, 150);
  Detail("opc", "Processo", "pc");
  Detail("ol3c", "Cenário", "l3c");
  Detail("ol2b", "Macro", "l2b");  // its parent "0": no level 1
  AddTypedModel("pb", "Processo b", "l3b", 4, 150);
  Detail("opb", "Processo b", "pb");
  // The message names the level that could not be reached, one above the model where the climb
  // stopped: a process model without its object reports level 3.
  const struct {
    const char *model;
    const char *message;
  } cases[] = {
      {"", "Data for the BPMN model not found"},
      {"lone", "Data for the VAC model Level 3 not found"},
      {"twice", "Data for the VAC model Level 3 not found"},
      {"pb", "Data for the VAC model Level 2 not found"},
      {"pc", "Data for the VAC model Level 1 not found"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.model);
    zorvtest::MessageLog().clear();
    const QString key = QString::fromLatin1(c.model);
    // The form accepts the source even when the model is empty. What is missing comes to light
    // when the run starts.
    ASSERT_TRUE(form->SetSourcePDD(P, G, key.isEmpty() ? QString() : M(key), key.isEmpty() ? -2 : 4));
    form->actPublishPDD->trigger();
    EXPECT_EQ(form->LastOutcome(), kManualOutcome::NotSaved);
    ASSERT_EQ(zorvtest::MessageLog().size(), 1);
    EXPECT_EQ(zorvtest::MessageLog().constFirst().kind, MsgKind::Plain);
    EXPECT_EQ(zorvtest::MessageLog().constFirst().text, QString::fromLatin1(c.message));
    // The earlier file is still the only one in the folder, so nothing was written under another
    // name either.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.docx")}, QDir::Files), QStringList({"x.docx"}));
    EXPECT_FALSE(form->actView->isEnabled());
  }
  QFile earlier(Target());
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), QByteArray("anterior"));
}

// An abort while chapter 4 is written: the run stops at chapter 5, the
// document is closed unsaved and the earlier file stays as it was.
TEST_P(TrevanPdd, AnAbortLeavesTheEarlierFileAsItWas)
{
  Chain();
  Content();
  ASSERT_TRUE(form->SetSourcePDD(P, G, M("bpmn"), 4));
  zorvtest::ShowForTest(*form);
  // Asked for after the source is set, so that the earlier file lies at the path the form itself
  // proposes for this process.
  const QString target = form->DialogFileName();
  {
    QFile earlier(target);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("anterior");
  }
  QStringList shown;
  // All texts are collected, and the one for chapter 4 triggers the abort from inside the run. The
  // list is needed afterwards to see what was still announced.
  QObject::connect(form->staMessage, &QStatusBar::messageChanged, form.get(), [&](const QString &text) {
    shown << text;
    if (text.contains(kChapters[3]))
      form->actAbort->trigger();
  });
  form->actPublishPDD->trigger();
  form->hide();
  EXPECT_EQ(form->LastOutcome(), kManualOutcome::Aborted);
  EXPECT_EQ(form->StatusText(), QStringLiteral("  Criação de definição de processo abortada pelo usuário"));
  // Chapter 5 was not announced, so the run stopped at the next chapter and did not just drop the
  // finished document at the end.
  EXPECT_FALSE(shown.join(u'\n').contains(kChapters[4]));
  QFile earlier(target);
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), QByteArray("anterior"));
  EXPECT_FALSE(form->actView->isEnabled());
}

// Markup characters, quotes, line breaks, control characters and
// characters beyond the basic plane: every text exact where it is printed.
TEST_P(TrevanPdd, AwkwardTextsArePrintedExactly)
{
  Chain();
  Content();
  const QString macro = QStringLiteral("Vendas <&> \"aspas\" 'x' \U0001F600");
  // The name is set on the object and on its model alike, so the expected text is the same
  // whichever of the two is printed.
  Set("o2", "Name", macro);
  ASSERT_EQ(SqlUpdateRows(repo.query, QStringLiteral("dbModel"), {{QStringLiteral("Name"), macro}},
                          {QStringLiteral("ModelID = ?"), {M("l2")}}),
            1);
  // Only the model is renamed here and the process object keeps its old name. The cover, section
  // 2.1 and the custom property must therefore follow the model.
  ASSERT_EQ(SqlUpdateRows(repo.query, QStringLiteral("dbModel"),
                          {{QStringLiteral("Name"), QStringLiteral("Aprovar\r\npedido & <já> \U0001F600")}},
                          {QStringLiteral("ModelID = ?"), {M("bpmn")}}),
            1);
  // Three kinds of break in one text: CR LF starts a new paragraph, 0x0B is a line break inside
  // one and 0x01 is dropped. The result is "Linha 1" and a second paragraph that ends in "fim.".
  Set("o3", "Description",
      QString(QStringLiteral("Linha 1\r\nLinha <2> &") + QChar(0x01) + QStringLiteral(" \U0001F600") + QChar(0x0B) +
              QStringLiteral("fim")));
  // A line feed in a name becomes a blank, since a name must fit one line in the table and in the
  // numbered title.
  Set("a", "Name", QStringLiteral("Conferir <pedido> & \"x\"\n\U0001F600"));
  Set("a", "Description", QStringLiteral("Texto com <tags> & 'aspas'\r\nsegunda linha"));
  Set("g1", "Name", QStringLiteral("GAP \U0001F600 <&>"));
  Set("ind", "FreeText05", QStringLiteral("Nível \"alto\" & <baixo>"));
  ASSERT_TRUE(form->SetSourcePDD(P, G, M("bpmn"), 4));
  const docxtest::Document doc = Publish();
  ASSERT_EQ(form->LastOutcome(), kManualOutcome::Created);
  const QString process = QStringLiteral("Aprovar pedido & <já> \U0001F600");
  const QStringList flow = BodyFlow(doc);
  EXPECT_EQ(flow.mid(0, flow.indexOf(kPage)),
            QStringList({"DEFINIÇÃO DE PROCESSO", "MACROPROCESSO:", macro, "CENÁRIO B2E E B2C:", "Pedido a entrega",
                         "PROCESSO:", process}));
  EXPECT_EQ(Between(flow, kSections[0], kSections[1]),
            QStringList({"Pedido a entrega", "Linha 1",
                         QString(QStringLiteral("Linha <2> & \U0001F600") + QChar(0x0B) + QStringLiteral("fim."))}));
  EXPECT_EQ(Between(flow, kSections[2], kSections[3]), QStringList({process, kPddDash}));
  // Activity descriptions are printed as stored: "segunda linha" gets no period, while the
  // scenario's description above does.
  EXPECT_EQ(Between(flow, kSections[6], kPage),
            QStringList({"01. Conferir <pedido> & \"x\" \U0001F600", "Texto com <tags> & 'aspas'", "segunda linha",
                         "02. Aprovar", "Descrição não informada."}));
  const auto tables = doc.body.Tables();
  ASSERT_EQ(tables.size(), 11);
  EXPECT_EQ(tables[0].rows.value(1).value(2), "Nível \"alto\" & <baixo>");
  EXPECT_EQ(tables[1].rows.value(1).value(1), "Conferir <pedido> & \"x\" \U0001F600");
  // The names are gathered from all rows, so this check does not depend on which of the two GAPs
  // is numbered first.
  QStringList gapNames;
  for (const QStringList &row : tables[3].rows)
    gapNames << row.value(1);
  EXPECT_TRUE(gapNames.contains(QStringLiteral("GAP \U0001F600 <&>"))) << gapNames.join(u'|').toStdString();
  EXPECT_EQ(tables[5].rows.value(1).value(1), "GAP \U0001F600 <&>");
  EXPECT_EQ(doc.custom, (QList<QPair<QString, QString>>{
                            {"Macroprocesso", macro}, {"Cenário B2E e B2C", "Pedido a entrega"}, {"Processo", process}}));
  // The header prints the name in capitals, accented letters included, so "já" becomes "JÁ". The
  // markup characters and the emoji stay as they are.
  EXPECT_EQ(trevantest::Lines(trevantest::Part(doc, "headerReference", "default")).value(2),
            QStringLiteral("PROCESSO: APROVAR PEDIDO & <JÁ> \U0001F600"));
}

// 3,000 activities and 1,000 GAPs: every row, four-digit numbers.
TEST_P(TrevanPdd, ThousandsOfRowsAreEveryOneWritten)
{
  Chain();
  AddTypedModel("fad", "FAD", "bpmn", 5, 21);
  Node("sys", "SAP", 30, "fad");
  // Numbered from zero by name, so "Atividade 02999" is the last one and gets the number 3000 in
  // the document.
  ManyObjects(3000, G, M("bpmn"), QStringLiteral("Atividade"), 11);
  ManyObjects(1000, G, M("fad"), QStringLiteral("GAP"), 70);
  // All activities share one allocation model. Its single system therefore appears in each
  // activity row, and its thousand GAPs must be listed once and not once per activity.
  ASSERT_EQ(SqlUpdateRows(repo.query, QStringLiteral("dbObject"), {{QStringLiteral("ModelIDAlloc"), M("fad")}},
                          {QStringLiteral("ObjectType = 11 AND GroupID = ?"), {G}}),
            3000);
  ASSERT_TRUE(form->SetSourcePDD(P, G, M("bpmn"), 4));
  const docxtest::Document doc = Publish();
  ASSERT_EQ(form->LastOutcome(), kManualOutcome::Created);
  const auto tables = doc.body.Tables();
  ASSERT_EQ(tables.size(), 11);
  const auto &acts = tables[1].rows;
  ASSERT_EQ(acts.size(), 3001);
  // The width of the number follows the count of rows: two digits in the small document, four with
  // 3,000 or 1,000 rows.
  EXPECT_EQ(acts[1], QStringList({"0001", "Atividade 00000", "SAP", kPddDash, kPddDash}));
  EXPECT_EQ(acts[3000], QStringList({"3000", "Atividade 02999", "SAP", kPddDash, kPddDash}));
  const auto &gaps = tables[3].rows;
  ASSERT_EQ(gaps.size(), 1001);
  EXPECT_EQ(gaps[1], QStringList({"0001", "GAP 00000", "SAP"}));
  EXPECT_EQ(gaps[1000], QStringList({"1000", "GAP 00999", "SAP"}));
  const QStringList flow = BodyFlow(doc);
  // None of the activities has a description, so the sentence must appear once for each.
  EXPECT_EQ(flow.count(QStringLiteral("Descrição não informada.")), 3000);
  EXPECT_TRUE(flow.contains(QStringLiteral("3000. Atividade 02999")));
}

// A query that fails while the document is read: the integration table
// keeps its header only, the systems of the activities and GAPs are "-",
// the rest of the document is written.
TEST_P(TrevanPdd, AFailedQueryLeavesItsTableAndTheRestIsWritten)
{
  Chain();
  Content();
  ASSERT_TRUE(form->SetSourcePDD(P, G, M("bpmn"), 4));
  const QString moved = QStringLiteral("dbConnectorOccMoved");
  const bool sqlite = GetParam() == Backend::Sqlite;
  // Takes the table away by renaming it, which makes the statements that read it fail while the
  // data stays intact. The two databases need different statements for this.
  auto rename = [&](const QString &from, const QString &to) {
    kAdoQuery q(&repo.connection);
    q.SetSql(sqlite ? QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(from, to)
                    : QStringLiteral("RENAME TABLE %1 TO %2").arg(from, to));
    return q.ExecSQL();
  };
  ASSERT_TRUE(rename(QStringLiteral("dbConnectorOcc"), moved));
  const docxtest::Document doc = Publish();
  // Renamed back straight after the run and before the other checks, so a failing assertion there
  // cannot leave the repository without its table.
  ASSERT_TRUE(rename(moved, QStringLiteral("dbConnectorOcc")));
  ASSERT_EQ(form->LastOutcome(), kManualOutcome::Created);
  EXPECT_EQ(SpecHeadings(doc).size(), 20);
  const auto tables = doc.body.Tables();
  ASSERT_EQ(tables.size(), 11);
  // A failed query leaves the bare header. This differs from a missing allocation model, which
  // gives three rows of "-".
  EXPECT_EQ(tables[4].rows, QList<QStringList>({{"ID", "Nome do Processo"}}));
  // The roles are read from the connectors drawn: "-".
  EXPECT_EQ(tables[1].rows.value(1), QStringList({"01", "Conferir pedido", "SAP", "ME21N", kPddDash}));
  // The rationals are listed as usual, which shows that the failure stays with the parts that read
  // the connectors.
  EXPECT_EQ(tables[5].rows.mid(1), QList<QStringList>({{"01", "Falta integração"}}));
}

// A form whose mode was never set writes the simulation document: no
// reading, nine chapters each on a new page, the eleven sections with three
// sample items each, the simulation texts on the cover and in the header,
// no custom properties.
TEST_P(TrevanPdd, AFormWithoutAModeWritesTheSimulationDocument)
{
  // The mode becomes 1 when a source process is set, which this test does not do. Publishing is
  // possible all the same.
  EXPECT_EQ(form->DocumentMode, 0);
  EXPECT_TRUE(form->actPublishPDD->isEnabled());
  const docxtest::Document doc = Publish(GetParam() == Backend::Sqlite ? QStringLiteral("manuals_trevan_simulation")
                                                                        : QString());
  ASSERT_EQ(form->LastOutcome(), kManualOutcome::Created);
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(form->LastResultPath(), QString(folder + QStringLiteral("2024.03.15_Simulation.docx")));
  // No statement was run, and neither builder looked up a model.
  EXPECT_EQ(simulation->StatementCount(), 0);
  EXPECT_FALSE(simulation->BpmnModel.Found);
  EXPECT_FALSE(pdd->BpmnModel.Found);

  QStringList expected = {"DEFINIÇÃO DE PROCESSO", "MACROPROCESSO:", "Texto de simulação nível 2",
                          "CENÁRIO B2E E B2C:", "Texto de simulação nível 3", "PROCESSO:",
                          "Texto de simulação nível 4"};
  // In the simulation a page marker stands before each of the nine chapters, where the process
  // document has four. With the seven cover texts, two entries per chapter and seven per section,
  // the flow has 7 + 18 + 77 = 102 entries.
  for (int c = 0; c < 9; ++c) {
    expected << kPage << kChapters[c];
    for (const QString &s : kSections) {
      if (!s.startsWith(QString::number(c + 1) + QLatin1Char('.')))
        continue;
      expected << s;
      // An item is a title followed by its description, so the three letters add six entries under
      // each section.
      for (const char *letter : {"A", "B", "C"})
        expected << QStringLiteral("Item simulado ") + QLatin1String(letter)
                 << QStringLiteral("Descrição de um item simulado ") + QLatin1String(letter);
    }
  }
  EXPECT_EQ(BodyFlow(doc), expected);
  EXPECT_TRUE(doc.custom.isEmpty());
  EXPECT_EQ(doc.core.value("title"), "Definição de processo");
  EXPECT_EQ(trevantest::Lines(trevantest::Part(doc, "headerReference", "default")),
            QStringList({"SIMULAÇÃO DE DOCUMENTO WORD GERADO PELO ZORV", "PROJETO: TRANSFORMAÇÃO DIGITAL",
                         "DETALHE: DETALHE DEFINIDO PELO USUÁRIO"}));
  // Sections 1.2 and 2.3 take sample items like the others, so the picture host is not asked.
  EXPECT_TRUE(pictures.calls.isEmpty());
}

// Runs each test of this fixture on both databases. Several tests look at the parameter to take
// screenshots or convert to PDF on SQLite alone.
INSTANTIATE_TEST_SUITE_P(Repositories, TrevanPdd, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
