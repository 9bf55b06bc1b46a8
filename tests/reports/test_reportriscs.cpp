/*
 * Runs the risk report form on a seeded repository, once per backend, and checks the workbook it
 * publishes and the dbReportRisk table an administrator can keep. The fixture draws one risk with
 * two impacts; Open gives a new form its project and shows it, actPublishExecute writes the
 * workbook, and the tests load the file named by LastGeneratedFile. The fake host's admin flag
 * switches the table buttons on, and a form already open has to be hidden and shown again to
 * follow it. Boxes are counted in a shared log that is cleared before the step under test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include "formreportriscs.h"
#include "reporttestdb.h"
#include "statementtrace.h"
#include "riskreporthost.h"
#include "testsupport.h"

namespace {

using dlgtest::Backend;

// Stands in for the main window. The admin flag can be changed while a form is open, and
// "analista" is the owner under which the table test looks for its rows.
class FakeRiskHost : public kRiskReportHost {
 public:
  QStringList GetModelSubtreeIdList(const QString &modelId) override { return {modelId}; }
  const kFindModelFilter *ModelFilter() override { return nullptr; }
  bool HasRight(int) override { return false; }  // the risk form asks for none
  QString CurrentUserId() override { return QStringLiteral("analista"); }
  bool HasFullAccess() override { return admin; }
  bool admin = false;
};

// A risk map with one risk and two impacts: two report rows.
class RiskForm : public reporttest::ReportRepository {
 protected:
  void SetUp() override
  {
    Start("Report.Fad");
    // Without this a skipped or failed Start would go on to write into a repository that is not
    // there.
    if (IsSkipped() || HasFatalFailure())
      return;
    M1 = Id("M", "m1");
    Model(M1, G, "Mapa", "0", 1, kClassRisk::kRiskMapModelType);
    Place("R", "Fraude", kClassRisk::kRiskType, {M1}, "Desvio de valores");
    Place("I1", "Impacto A", kClassRisk::kImpactType, {M1});
    Place("I2", "Impacto B", kClassRisk::kImpactType, {M1});
    // Impacts point at their risk. Two impacts make two report rows, which is the row count the
    // workbook and table tests expect.
    Link("I1", "R", kClassRisk::kAudits, M1);
    Link("I2", "R", kClassRisk::kAudits, M1);
  }
  void TearDown() override
  {
    // This also runs after a skipped SetUp, so the connection is asked for first. The table is
    // dropped because a test may leave one behind, and the next one expects to start without it.
    if (repo.connection.Connected() && SqlTableExists(repo.query, "dbReportRisk"))
      SqlExecute(repo.query, "DROP TABLE dbReportRisk");
  }
  std::unique_ptr<TfrmReportRiscs> Open(const QString &project)
  {
    auto form = std::make_unique<TfrmReportRiscs>(&repo.query, &lookup, &dlgtest::DefaultMethodology(), &risk);
    // An ASSERT cannot be used in a function that returns a value, so a refused project is noted
    // and the form is shown all the same.
    EXPECT_TRUE(form->SetProject(project));
    form->show();
    return form;
  }
  // Hidden files count too, so leftovers of a failed save are seen.
  QStringList Files() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

  FakeRiskHost risk;
  QString M1;
};

TEST_P(RiskForm, PublishWritesTheHeaderAndTheRowsFromA1)
{
  auto form = Open(P);
  EXPECT_TRUE(form->TargetFileName().endsWith("Vendas-2026.xlsx")) << form->TargetFileName().toStdString();
  EXPECT_EQ(form->TargetFolder(), folder + "/");
  EXPECT_FALSE(form->Button1->isVisible());
  zorvtest::MessageLog().clear();
  form->actPublishExecute();
  ASSERT_EQ(Boxes(MsgKind::Info, "foi gerado com sucesso"), 1);
  EXPECT_TRUE(form->actView->isEnabled());
  const kWorkbook book = Load(form->LastGeneratedFile());
  EXPECT_EQ(At(book, 1, 1), "Categoria de risco");
  EXPECT_EQ(At(book, 1, 5), "Evento de risco");
  EXPECT_EQ(At(book, 1, 50), "Aspecto identificado");  // AX1
  // AX is 26 for the A plus 24 for the X, which makes 50 the last column; a header in column 51
  // would be one too many.
  EXPECT_EQ(At(book, 1, 51), "<none>");
  EXPECT_EQ(StyleAt(book, 1, 5).fillRgb, 0xFFA3A5);
  EXPECT_EQ(StyleAt(book, 1, 6).fillRgb, 0xD7D7D7);
  EXPECT_EQ(StyleAt(book, 1, 8).fillRgb, 0xFFFFCC);
  EXPECT_EQ(book.sheets[0].widths.at(5), 30);
  EXPECT_EQ(book.sheets[0].widths.at(7), 15);
  EXPECT_EQ(At(book, 2, 9), "Fraude");
  // Rows follow the impacts: A in row 2, B in row 3, and row 4 does not exist.
  EXPECT_EQ(At(book, 2, 15), "Impacto A");
  EXPECT_EQ(At(book, 3, 15), "Impacto B");
  // The risk has no category, and a field without a value is written as "-", not left out.
  EXPECT_EQ(At(book, 2, 1), "-");
  EXPECT_EQ(StyleAt(book, 2, 1).fillRgb, 0xFFFFFF);
  EXPECT_EQ(At(book, 4, 1), "<none>");
  // The next run proposes a name not yet taken.
  EXPECT_TRUE(form->TargetFileName().endsWith("Vendas-2026 (1).xlsx"));
  EXPECT_EQ(IniReadLastPath("Report.Fad", "x/"), folder + "/");
  zorvtest::SaveScreenshot(*form, "frmReportRiscs");
}

// Every statement the report reads the repository with passes the viewer's
// check, its bound values written in: a risk with events, impacts and
// controls, as the user and as the administrator who keeps the report table.
TEST_P(RiskForm, EveryStatementItReadsWithPassesTheViewersCheck)
{
  if (GetParam() != Backend::Sqlite)
    GTEST_SKIP() << "the statements are the same on both; SQLite tells them as it runs them";
  // The event and the control are added so that the reads for these parts of the report run as
  // well; the seeded risk alone has only impacts.
  Place("E", "Evento", kClassRisk::kCategoryType, {M1});
  Place("K", "Controle", kClassRisk::kControlType, {M1});
  Link("R", "E", kClassRisk::kPartOfCategory, M1);
  Link("K", "R", kClassRisk::kMitigates, M1);
  reporttest::StatementTrace trace(repo.connection.Database());
  ASSERT_TRUE(trace.Tracing());
  // A new form is opened for each round, since the flag must be set before the form is shown.
  for (bool admin : {false, true}) {
    risk.admin = admin;
    auto form = Open(P);
    zorvtest::MessageLog().clear();
    form->actPublishExecute();
    EXPECT_EQ(Boxes(MsgKind::Info, "foi gerado com sucesso"), 1) << admin;
  }
  QStringList reads;
  // The report table is the program's own, not the repository's: its
  // counts are no statement of a report.
  for (const QString &statement : trace.Reads())
    if (!statement.contains("dbReportRisk"))
      reads << statement;
  const QString all = reads.join(u'\n');
  EXPECT_TRUE(all.contains("OBJ_DEF")) << all.toStdString();
  // A lower limit on the reads keeps an empty trace from passing as one without refusals.
  EXPECT_GE(reads.size(), 5) << all.toStdString();
  EXPECT_EQ(reporttest::StatementTrace::Refused(repo.connection.Database(), reads).join(u'\n').toStdString(),
            std::string());
}

// Every cell of the workbook read back (text, kind and style), the widths,
// for a project with events, categories from either end, impacts, controls
// drawn twice with their tests, folded texts, zeros and a deleted object.
TEST_P(RiskForm, TheWorkbookKeepsEveryCellItAlwaysWrote)
{
  // Two risk maps and one model of another type: R2 lies in both maps, R3 only in the other model,
  // so the golden file also fixes what becomes of such a risk.
  const QString M2 = Id("M", "m2"), process = Id("M", "process");
  Model(M2, G, "Mapa 2", "0", 1, kClassRisk::kRiskMapModelType);
  Model(process, G, "Processo", "0", 1, 20);
  // Writes columns that Place does not take, straight into the object's row. The count of one
  // catches a mistyped key, which would otherwise update nothing unnoticed.
  const auto set = [&](const QString &key, const SqlColumnValues &values) {
    ASSERT_EQ(SqlUpdateRows(repo.query, "dbObject", values, {"ObjectID = ?", {Id("O", key)}}), 1);
  };
  set("R", {{"Identifier", "R-01"}, {"FreeText01", "0"}, {"FreeText02", "Fin'anças \"SP\"; <Sul> & 100%"},
            {"FreeText03", ""}, {"FreeText04", "  Alta\r\n\r\n  prioridade  "}});
  set("I1", {{"Identifier", "IMP-1"}, {"FreeText01", "Alto"}, {"FreeText05", "-3"}, {"FreeText10", "=SOMA(A1)"}});
  set("I2", {{"FreeText02", "Ç\tã"}, {"FreeText06", "  "}});
  Place("R2", "Atraso", kClassRisk::kRiskType, {M1, M2}, "Prazo\n\nvencido");
  Place("R3", "Fora do mapa", kClassRisk::kRiskType, {process});
  Place("E1", "Evento A", kClassRisk::kCategoryType, {M1}, "Evento\r\ncom linhas");
  Place("E2", "Evento B", kClassRisk::kCategoryType, {M1});
  Place("C1", "Categoria A", kClassRisk::kCategoryType, {M1});
  Place("C2", "Categoria B", kClassRisk::kCategoryType, {M1});
  Place("K1", "Controle A", kClassRisk::kControlType, {M1, M2}, "Revisão mensal");
  Place("K2", "Controle B", kClassRisk::kControlType, {M1});
  Place("T1", "Teste 1", 99, {M1});
  Place("T2", "Teste 2", 99, {M2});
  Place("I3", "Impacto apagado", kClassRisk::kImpactType, {M1});
  set("E1", {{"FreeText01", "Operacional"}, {"Identifier", "EV-1"}});
  set("C2", {{"Description", "Categoria pela outra ponta"}});
  set("K1", {{"Status", 2}, {"FreeText06", "Verde"}, {"Identifier", "K-1"}});
  set("T2", {{"Status", 1}, {"FreeText11", "Aspecto\r\n  final"}, {"FreeText07", "0"}});
  Link("R", "E1", kClassRisk::kPartOfCategory, M1);
  Link("R", "E2", kClassRisk::kPartOfCategory, M1);
  Link("E1", "C1", kClassRisk::kPartOfCategory, M1);
  Link("C2", "E2", kClassRisk::kPartOfCategory, M1);  // the category at the event's end
  // K1 mitigates the same risk in both maps and has a different test in each, so the rows show how
  // a control drawn twice is joined with its tests.
  Link("K1", "R", kClassRisk::kMitigates, M1);
  Link("K1", "R", kClassRisk::kMitigates, M2);
  Link("K2", "R", kClassRisk::kMitigates, M1);
  Link("T1", "K1", kClassRisk::kEvaluates, M1);
  Link("T2", "K1", kClassRisk::kEvaluates, M2);
  Link("I3", "R2", kClassRisk::kAudits, M1);
  Link("I1", "R2", kClassRisk::kAudits, M2);
  Link("K2", "R3", kClassRisk::kMitigates, process);
  // I3 is linked first and only then removed from dbObject by a direct delete, so the report meets
  // an impact that is no longer in the table.
  ASSERT_EQ(SqlDeleteRows(repo.query, "dbObject", {"ObjectID = ?", {Id("O", "I3")}}), 1);

  auto form = Open(P);
  zorvtest::MessageLog().clear();
  form->actPublishExecute();
  ASSERT_EQ(Boxes(MsgKind::Info, "foi gerado com sucesso"), 1);
  const kWorkbook book = Load(form->LastGeneratedFile());
  ASSERT_EQ(book.sheets.size(), 1u);
  const kWorkbookSheet &sheet = book.sheets[0];
  QStringList lines{"sheet " + sheet.name};
  for (const auto &[column, width] : sheet.widths)
    lines << QStringLiteral("width %1 %2").arg(column).arg(width);
  for (const auto &[row, cells] : sheet.rows)
    for (const kWorkbookCell &c : cells) {
      const kWorkbookStyle &s = book.Style(c.style);
      // Line feeds and tabs are escaped so that a cell stays one golden line. Each arg fills the
      // lowest marker still in the string, the inserted text included, so a seeded text must not
      // hold a percent sign followed by a digit; "100%" ends in the sign and does no harm.
      lines << QStringLiteral("%1,%2 kind %3 [%4] font '%5' %6 %7 b%8 i%9 fill %10 c%11%12 wrap%13 border %14 %15 '%16'")
                   .arg(row)
                   .arg(c.column)
                   .arg(int(c.kind))
                   .arg(QString(c.text).replace('\n', "\\n").replace('\t', "\\t"))
                   .arg(s.fontName)
                   .arg(s.fontSize)
                   .arg(s.fontRgb, 0, 16)
                   .arg(int(s.bold))
                   .arg(int(s.italic))
                   .arg(s.fillRgb, 0, 16)
                   .arg(int(s.centerHorizontally))
                   .arg(int(s.centerVertically))
                   .arg(int(s.wrap))
                   .arg(s.borderWeight)
                   .arg(s.borderRgb, 0, 16)
                   .arg(s.numberFormat);
    }
  EXPECT_EQ(sheet.rows.size(), 14u) << "the header and thirteen rows";
  // Each backend has a golden file of its own.
  const QString golden = zorvtest::TestsPath(
      QStringLiteral("reports/golden/risk-workbook-%1.txt").arg(GetParam() == Backend::Sqlite ? "sqlite" : "mariadb"));
  zorvtest::ExpectGoldenLines(lines, golden);
}

TEST_P(RiskForm, AProjectWithoutRisksWritesNoWorkbook)
{
  auto form = Open(P);
  // A first publish on the full project leaves a file and a last name, so the empty project is
  // tested on a form that already has results.
  form->actPublishExecute();
  ASSERT_FALSE(form->LastGeneratedFile().isEmpty());
  const QString P2 = Id("P", "vazio");
  Project(P2, "Vazio");
  ASSERT_TRUE(form->SetProject(P2));
  // Showing a visible window does nothing, so it is hidden first to make the form start afresh
  // with the new project.
  form->hide();
  form->show();
  const QStringList before = Files();
  zorvtest::MessageLog().clear();
  form->actPublishExecute();
  EXPECT_EQ(Boxes(MsgKind::Info, "No risk found in the project"), 1);
  EXPECT_EQ(Boxes(MsgKind::Info, "foi gerado com sucesso"), 0);
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(form->Engine().RowCount(), 0);
  EXPECT_FALSE(form->SetProject(QString()));
}

TEST_P(RiskForm, ARefusedSaveIsAFailedRun)
{
  auto form = Open(P);
  // A file takes the folder's place after the name was proposed (a missing
  // folder is made when the workbook first goes there).
  ASSERT_TRUE(QDir(folder).removeRecursively());
  {
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  zorvtest::MessageLog().clear();
  form->actPublishExecute();
  // The blocking file gives way to a real folder again, so that the listing below reads a folder
  // and an empty list means nothing was written.
  ASSERT_TRUE(QFile::remove(folder));
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_EQ(Boxes(MsgKind::Error, "Erro ao exportar relatório para Excel"), 1);
  EXPECT_EQ(Boxes(MsgKind::Info, "foi gerado com sucesso"), 0);
  EXPECT_FALSE(form->actView->isEnabled());
  EXPECT_TRUE(Files().isEmpty());
}

TEST_P(RiskForm, TheTableButtonsServeOnlyTheAdministrator)
{
  auto form = Open(P);
  // Called as a plain method, the handler still refuses a user without full access; the hidden
  // button is not the only barrier.
  form->Button1Click();
  EXPECT_FALSE(SqlTableExists(repo.query, "dbReportRisk"));
  risk.admin = true;
  form->hide();
  form->show();
  EXPECT_TRUE(form->Button1->isVisible());
  EXPECT_EQ(form->Button3->text(), "Export");
  zorvtest::SaveScreenshot(*form, "frmReportRiscs_admin");
  zorvtest::MessageLog().clear();
  form->Button1Click();
  ASSERT_TRUE(SqlTableExists(repo.query, "dbReportRisk"));
  form->actPublishExecute();
  form->Button3Click();
  ASSERT_TRUE(SqlOpenQuery(repo.query, "SELECT COUNT(*) FROM dbReportRisk WHERE kReportOwner = ?", {"analista"}));
  // The export wrote one row for each of the two impacts, under the current user's name.
  EXPECT_EQ(repo.query.Field(0).toInt(), 2);
  repo.query.Close();
  QStringList plain;
  // Publishing adds an info box of its own, so only the plain ones, those of the table buttons,
  // are compared.
  for (const MsgRequest &r : zorvtest::MessageLog())
    if (r.kind == MsgKind::Plain)
      plain.append(r.text);
  EXPECT_EQ(plain, QStringList({"Table dbReportRisk created with success", "Concluído"}));
  {
    // "No" keeps the table.
    zorvtest::ScopedMsgAnswers no([](const MsgRequest &) { return 0; });
    form->Button2Click();
  }
  EXPECT_TRUE(SqlTableExists(repo.query, "dbReportRisk"));
  // A hand-made table: the export says why and keeps nothing.
  SqlExecute(repo.query, "DROP TABLE dbReportRisk");
  // The table exists but has four columns only, so the export passes the question of existence and
  // fails on writing. One box then tells the reason after "Export failed: ".
  ASSERT_GE(SqlExecute(repo.query, "CREATE TABLE dbReportRisk (kReportProject VARCHAR(90), kReportDateTime"
                                   " VARCHAR(20), kReportOwner VARCHAR(250), kReportLine INTEGER)"),
            0);
  zorvtest::MessageLog().clear();
  form->Button3Click();
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_TRUE(zorvtest::MessageLog()[0].text.startsWith("Export failed: "));
  form->Button2Click();
  EXPECT_FALSE(SqlTableExists(repo.query, "dbReportRisk"));
}

INSTANTIATE_TEST_SUITE_P(Backends, RiskForm, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
