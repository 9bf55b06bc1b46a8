/*
 * Drives the RACI report form on a seeded repository, once per backend, and reads the saved
 * workbook back to check it. The fixture seeds two roles, two activities and their links in two
 * models; a test makes a form, lets Prepare set the scope and the object types, runs BuildReport
 * or actPublishExecute, and loads the file named by LastGeneratedFile. The fixture's host decides
 * the subtree, the view filter and the rights, so tests change it before the step that reads it.
 * Message boxes land in one shared log, cleared just before the step whose boxes are counted.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>

#include "formreportraci.h"
#include "linkopener.h"
#include "reporttestdb.h"
#include "statementtrace.h"
#include "zodov_functions_convert.h"

namespace {

using dlgtest::Backend;
using reporttest::OnlyModels;

// These codes are cast to std::uint8_t on their way to the form and the methodology, so they have
// to stay below 256.
constexpr int kRaciActivity = 11;
constexpr int kRaciRole = 12;
constexpr int kEvent = 13;

class RaciReport : public reporttest::ReportRepository {
 protected:
  void SetUp() override
  {
    Start("Report.Raci");
    // A skip or a fatal failure inside Start only returns from Start, so it has to be asked for
    // here before anything is written to the repository.
    if (IsSkipped() || HasFatalFailure())
      return;
    M1 = Id("M", "m1");
    M2 = Id("M", "m2");
    Model(M1, G, "Processo");
    Model(M2, G, "Detalhe", M1, 2);
    // Zeta is placed before Alfa and Comprar before Aprovar, so a matrix left in creation order
    // instead of name order would fail the cell checks.
    Place("R1", "Zeta Papel", kRaciRole, {M1, M2});
    Place("R2", "Alfa Papel", kRaciRole, {M1, M2});
    Place("A1", "Comprar", kRaciActivity, {M1, M2});
    Place("A2", "Aprovar", kRaciActivity, {M1, M2});
    Link("R1", "A1", cxnTypes[0], M1);
    Link("R1", "A1", cxnTypes[0], M2);  // the same type again in another model
    Link("R1", "A1", cxnTypes[1], M1);
    // Alfa's one link lies in M2 alone, which is what the test of hidden models builds on. Zeta
    // with Aprovar and Alfa with Comprar have no link, so their cells stay missing.
    Link("R2", "A2", cxnTypes[0], M2);
    host.subtree = {M1, M2};
  }

  std::unique_ptr<TfrmReportRACI> MakeForm()
  {
    // The form gets plain pointers into the fixture, so it must be gone before the fixture is; the
    // tests hold it in a local variable.
    return std::make_unique<TfrmReportRACI>(&repo.query, &lookup, &dlgtest::DefaultMethodology(), &host);
  }

  // Opens the form on the scope as the main window does, and picks the
  // column type and the row types.
  void Prepare(TfrmReportRACI &form, int level, int columnType, const QList<int> &rowTypes)
  {
    // Level -2 passes neither group nor model, -1 passes the group, and 0 or more passes both.
    // With level 1 the call is SetScope(P, G, M1, 1).
    ASSERT_TRUE(form.SetScope(P, level >= -1 ? G : QString(), level >= 0 ? M1 : QString(), level));
    form.FormShow();
    const auto &cols = form.ColumnTypeCodes();
    // The codes stand in the same order as the lines of lstColObjects, so the position of a code
    // is the line to select. The check that follows keeps a type the form does not offer from
    // becoming a line past the end.
    const auto it = std::find(cols.begin(), cols.end(), std::uint8_t(columnType));
    ASSERT_NE(it, cols.end());
    form.lstColObjects->setCurrentRow(int(it - cols.begin()));
    // Setting the current row is no click, so the handler is called by hand. The row types are
    // read only afterwards, when the column type is settled.
    form.lstColObjectsClick();
    const auto &rows = form.RowTypeCodes();
    for (int i = 0; i < int(rows.size()); ++i)
      form.lstRowObjects->item(i)->setSelected(rowTypes.contains(rows[size_t(i)]));
  }

  QString Name(int type) const { return dlgtest::DefaultMethodology().GetObjectTypeName(std::uint8_t(type), false); }
  QString Cxn(int index) const
  {
    return dlgtest::DefaultMethodology().GetConnectorTypeName(std::uint8_t(cxnTypes[index]));
  }

  QString M1, M2;
};

TEST_P(RaciReport, TheScopeNodeDecidesTheOptionsAndTheDefault)
{
  struct Case { int level; bool group; bool model; const char *checked; };
  for (const Case &c : {Case{-2, false, false, "rdbDatabase"}, Case{-1, true, false, "rdbGroup"},
                        Case{1, true, true, "rdbModelList"}}) {
    auto form = MakeForm();
    // Project, group and model are passed at each level, so only the level can make the difference
    // in the options.
    ASSERT_TRUE(form->SetScope(P, G, M1, c.level));
    form->FormShow();
    EXPECT_TRUE(form->rdbDatabase->isEnabled());
    EXPECT_EQ(form->rdbGroup->isEnabled(), c.group);
    EXPECT_EQ(form->rdbModelList->isEnabled(), c.model);
    EXPECT_EQ(form->rdbModelSingle->isEnabled(), c.model);
    // The button is looked up by its object name; a renamed one would come back as a null pointer
    // here.
    EXPECT_TRUE(form->findChild<QRadioButton *>(c.checked)->isChecked()) << c.checked;
  }
  auto form = MakeForm();
  zorvtest::MessageLog().clear();
  // An empty project is refused with one error box, whatever group and model come with it.
  EXPECT_FALSE(form->SetScope(QString(), G, M1, 1));
  EXPECT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog()[0].kind, MsgKind::Error);
}

TEST_P(RaciReport, ProposedNamesAreDatedSanitisedAndNumbered)
{
  auto form = MakeForm();
  Prepare(*form, -2, kRaciRole, {kRaciActivity});
  const QString first = DateTimeFormatFilePrefix() + "Vendas-2026.xlsx";
  EXPECT_EQ(form->TargetFileName(), first);
  // Comparing as QDir leaves a trailing slash in either path without effect.
  EXPECT_EQ(QDir(form->TargetFolder()), QDir(folder));
  // An empty file is enough to take the name. The next proposal puts " (1)" before the extension.
  QFile taken(folder + "/" + first);
  ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
  taken.close();
  form->UpdateTargetFile(true);
  EXPECT_EQ(form->TargetFileName(), DateTimeFormatFilePrefix() + "Vendas-2026 (1).xlsx");
}

TEST_P(RaciReport, ForwardMatrixListsTheConnectorTypesOfEachPair)
{
  auto form = MakeForm();
  Prepare(*form, 1, kRaciRole, {kRaciActivity});  // model and below: both models
  ASSERT_EQ(form->RowTypeCodes(), std::vector<std::uint8_t>{kRaciActivity});
  zorvtest::MessageLog().clear();
  form->actPublishExecute();
  // Publishing asks the host for one right, once; a second question would lengthen this list.
  EXPECT_EQ(host.asked, QList<int>{38});
  ASSERT_EQ(Boxes(MsgKind::Info, "foi gerado com sucesso"), 1);
  const QString path = form->LastGeneratedFile();
  ASSERT_TRUE(QFileInfo::exists(path));
  EXPECT_TRUE(form->actView->isEnabled());
  EXPECT_NE(form->TargetFile(), path);  // the next name is proposed
  EXPECT_EQ(IniReadLastPath("Report.Raci", "MS Excel\\"), folder + "/");

  const kWorkbook book = Load(path);
  ASSERT_EQ(book.sheets.size(), 1u);
  EXPECT_EQ(book.sheets[0].name, "Modelo e abaixo");
  EXPECT_EQ(At(book, 1, 1), TfrmReportRACI::CleanCellText(Name(kRaciActivity) + " x " + Name(kRaciRole)));
  // Both directions are sorted by name: Alfa is column 2 and Zeta 3, Aprovar is row 2 and Comprar
  // 3. So cell (2, 2) is Alfa with Aprovar, and (3, 3) is Zeta with Comprar, the pair linked by
  // two types.
  EXPECT_EQ(At(book, 1, 2), "Alfa Papel");
  EXPECT_EQ(At(book, 1, 3), "Zeta Papel");
  EXPECT_EQ(At(book, 2, 1), "Aprovar");
  EXPECT_EQ(At(book, 3, 1), "Comprar");
  EXPECT_EQ(At(book, 2, 2), Cxn(0));
  EXPECT_EQ(At(book, 3, 3), Cxn(0) + "\n" + Cxn(1));  // once per type, whatever the models
  EXPECT_TRUE(StyleAt(book, 3, 3).wrap);
  // A pair without a link gets no cell at all, not an empty one.
  EXPECT_EQ(At(book, 2, 3), "<none>");
  const kWorkbookStyle &title = StyleAt(book, 1, 1);
  EXPECT_EQ(title.fontName, "Arial");
  EXPECT_EQ(title.fontSize, 11);
  EXPECT_TRUE(title.bold);
  EXPECT_EQ(title.fontRgb, 0xFFFFFF);
  EXPECT_EQ(title.fillRgb, 0);
  const int roleColour = dlgtest::DefaultMethodology().GetObjectTypeColor(kRaciRole);
  const int activityColour = dlgtest::DefaultMethodology().GetObjectTypeColor(kRaciActivity);
  // The header row takes the colour of the column type, the first column that of the row type.
  EXPECT_EQ(StyleAt(book, 1, 2).fillRgb, Rgb(roleColour));
  EXPECT_TRUE(StyleAt(book, 1, 2).bold);
  EXPECT_EQ(StyleAt(book, 1, 2).fontSize, 10);
  EXPECT_EQ(StyleAt(book, 2, 1).fillRgb, Rgb(activityColour));
  EXPECT_TRUE(StyleAt(book, 2, 1).bold);
  EXPECT_FALSE(StyleAt(book, 3, 3).bold);
  EXPECT_GT(book.sheets[0].widths.at(1), 10);
  zorvtest::SaveScreenshot(*form, "frmReportRACI");
}

TEST_P(RaciReport, DirectionIsReversedOnlyWhenNoForwardConnectorExists)
{
  {
    auto form = MakeForm();
    // The seeded links run from role to activity. With activities as columns none starts at a
    // column object, so the report turns the direction and finds the same pairs, now with Comprar
    // in column 3 and Zeta in row 3.
    Prepare(*form, -2, kRaciActivity, {kRaciRole});
    ASSERT_TRUE(form->BuildReport(kRaciActivity));
    const kWorkbook book = Load(form->LastGeneratedFile());
    EXPECT_EQ(At(book, 1, 2), "Aprovar");
    EXPECT_EQ(At(book, 3, 1), "Zeta Papel");
    EXPECT_EQ(At(book, 3, 3), Cxn(0) + "\n" + Cxn(1));
  }
  // A connector the other way: forward now, and only forward.
  Link("A1", "R1", cxnTypes[2], M1);
  auto form = MakeForm();
  Prepare(*form, -2, kRaciActivity, {kRaciRole});
  ASSERT_TRUE(form->BuildReport(kRaciActivity));
  const kWorkbook book = Load(form->LastGeneratedFile());
  // One link from an activity to a role is enough to drop the reversed ones. Only Comprar with
  // Zeta is left, so they move up to column 2 and row 2, and the cell holds the new type alone.
  EXPECT_EQ(At(book, 1, 2), "Comprar");
  EXPECT_EQ(At(book, 2, 1), "Zeta Papel");
  EXPECT_EQ(At(book, 2, 2), Cxn(2));
}

TEST_P(RaciReport, SeveralRowTypesAddATypeColumn)
{
  Place("E1", "Pedido recebido", kEvent, {M1, M2});
  Link("R2", "E1", cxnTypes[1], M1);
  auto form = MakeForm();
  Prepare(*form, -2, kRaciRole, {kRaciActivity, kEvent});
  ASSERT_TRUE(form->BuildReport(kRaciRole));
  const kWorkbook book = Load(form->LastGeneratedFile());
  EXPECT_EQ(book.sheets[0].name, "Todo o projeto");
  EXPECT_EQ(At(book, 1, 1), "Tipo de objeto");
  // With several row types column 1 holds the type, column 2 the name, and the roles start at
  // column 3.
  EXPECT_EQ(At(book, 1, 2), TfrmReportRACI::CleanCellText("Nome do objeto x " + Name(kRaciRole)));
  EXPECT_EQ(At(book, 1, 3), "Alfa Papel");
  EXPECT_EQ(StyleAt(book, 1, 2).fillRgb, 0);  // the title overwrote the header's first cell
  QStringList types, names;
  for (int r = 2; r <= 4; ++r) {
    types.append(At(book, r, 1));
    names.append(At(book, r, 2));
  }
  // Grouped by type description, by name within a type.
  EXPECT_EQ(names.count("Aprovar") + names.count("Comprar") + names.count("Pedido recebido"), 3);
  // Which type group comes first depends on the methodology's descriptions, so only the order of
  // the two activities is checked, and that they share one type text.
  EXPECT_LT(names.indexOf("Aprovar"), names.indexOf("Comprar"));
  EXPECT_EQ(types[names.indexOf("Aprovar")], types[names.indexOf("Comprar")]);
}

TEST_P(RaciReport, CapsWarnAndCutTheMatrix)
{
  auto form = MakeForm();
  Prepare(*form, -2, kRaciRole, {kRaciActivity});
  form->SetCapsForTest(1, 1);
  zorvtest::MessageLog().clear();
  std::vector<int> positions;
  form->ProgressProbe = [&](const QString &, int p) { positions.push_back(p); };
  ASSERT_TRUE(form->BuildReport(kRaciRole));
  EXPECT_EQ(Boxes(MsgKind::Warning, "Quantidade de colunas excessiva - Assumindo limite de 1"), 1);
  EXPECT_EQ(Boxes(MsgKind::Warning, "Quantidade de linhas excessiva - Assumindo limite de 1"), 1);
  const kWorkbook book = Load(form->LastGeneratedFile());
  // The caps cut after sorting, so the first name of each direction stays: Alfa and Aprovar, with
  // their link in cell (2, 2).
  EXPECT_EQ(At(book, 1, 2), "Alfa Papel");
  EXPECT_EQ(At(book, 1, 3), "<none>");
  EXPECT_EQ(At(book, 2, 1), "Aprovar");
  EXPECT_EQ(At(book, 3, 1), "<none>");
  EXPECT_EQ(At(book, 2, 2), Cxn(0));
  // 20 % columns, 20 % rows, 60 % cells.
  ASSERT_EQ(positions.size(), 1u + 1u + 3u);
  // Positions run to 1000. One column fills 20 % (200), one row the next 20 % (400), and three
  // cell steps share the rest. Three is also the number of distinct role, activity and type
  // combinations seeded.
  EXPECT_EQ(positions[0], 200);
  EXPECT_EQ(positions[1], 400);
  EXPECT_EQ(positions.back(), 1000);
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
}

TEST_P(RaciReport, NamesAreCleanedIntoSingleLinesThatAreNoFormulas)
{
  EXPECT_EQ(TfrmReportRACI::CleanCellText("=SUM(A1)"), " SUM(A1)");
  // A run of line breaks, quotes and blanks becomes one blank: the blank and the quote before
  // "aspas" give one, and the closing quote leaves one at the end.
  EXPECT_EQ(TfrmReportRACI::CleanCellText("dois\r\nlinhas \"aspas\""), "dois linhas aspas ");
  EXPECT_EQ(TfrmReportRACI::CleanCellText(QString(40000, QLatin1Char('n'))).size(), 30000);
  // The name is changed in the table itself, so the formula text reaches the report the way a
  // stored name does.
  repo.query.SetSql("UPDATE dbObject SET Name = ? WHERE ObjectID = ?");
  repo.query.SetBindValues({QStringLiteral("=SUM(A1)"), Id("O", "R2")});
  ASSERT_TRUE(repo.query.ExecSQL());
  auto form = MakeForm();
  Prepare(*form, -2, kRaciRole, {kRaciActivity});
  ASSERT_TRUE(form->BuildReport(kRaciRole));
  const kWorkbook book = Load(form->LastGeneratedFile());
  EXPECT_EQ(At(book, 1, 2), " SUM(A1)");
}

TEST_P(RaciReport, ModelsHiddenByTheUsersViewsDoNotCount)
{
  OnlyModels onlyFirst({M1});
  // The host keeps only the address, so the filter is declared before the form and outlives its
  // run.
  host.filter = &onlyFirst;
  auto form = MakeForm();
  Prepare(*form, -2, kRaciRole, {kRaciActivity});
  ASSERT_TRUE(form->BuildReport(kRaciRole));
  const kWorkbook book = Load(form->LastGeneratedFile());
  EXPECT_EQ(At(book, 1, 2), "Zeta Papel");  // Alfa's only link lies in the hidden model
  EXPECT_EQ(At(book, 1, 3), "<none>");
}

// Every statement the report reads with passes the viewer's check, its
// bound values written in: both directions, several row types and every
// scope the tree offers.
TEST_P(RaciReport, EveryStatementItReadsWithPassesTheViewersCheck)
{
  if (GetParam() != Backend::Sqlite)
    GTEST_SKIP() << "the statements are the same on both; SQLite tells them as it runs them";
  Place("E1", "Pedido recebido", kEvent, {M1, M2});
  Link("R2", "E1", cxnTypes[1], M1);
  // The trace starts after the seeding, so the fixture's own statements stay out of it.
  reporttest::StatementTrace trace(repo.connection.Database());
  ASSERT_TRUE(trace.Tracing());
  struct Case {
    int level, columnType;
    QList<int> rowTypes;
  };
  const Case cases[] = {{-2, kRaciRole, {kRaciActivity}}, {-1, kRaciActivity, {kRaciRole}}, {1, kRaciRole, {kRaciActivity, kEvent}},
                        {-2, kRaciActivity, {kRaciRole, kEvent}}};
  for (const Case &c : cases) {
    auto form = MakeForm();
    Prepare(*form, c.level, c.columnType, c.rowTypes);
    ASSERT_TRUE(form->BuildReport(std::uint8_t(c.columnType)));
  }
  const QString all = trace.Reads().join(u'\n');
  EXPECT_TRUE(all.contains(" UNION ")) << all.toStdString();
  // Four runs have to give at least eight reads, so an empty or broken trace cannot pass as a run
  // without refusals.
  EXPECT_GE(trace.Reads().size(), 8) << all.toStdString();
  EXPECT_EQ(trace.Refused(repo.connection.Database()).join(u'\n').toStdString(), std::string());
}

TEST_P(RaciReport, ARefusedSaveIsAnErrorAndKeepsTheLastWorkbook)
{
  auto form = MakeForm();
  Prepare(*form, -2, kRaciRole, {kRaciActivity});
  form->actPublishExecute();
  const QString first = form->LastGeneratedFile();
  ASSERT_TRUE(QFileInfo::exists(first));
  // A file took the folder's place (a missing folder is made when used).
  ASSERT_TRUE(QDir(folder).removeRecursively());
  {
    // The inner block closes the file before publishing. As a file now bears the folder's name,
    // the folder cannot be made again.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  zorvtest::MessageLog().clear();
  form->actPublishExecute();
  EXPECT_EQ(Boxes(MsgKind::Error, "Erro ao exportar relatório para Excel"), 1);
  EXPECT_EQ(Boxes(MsgKind::Info, "foi gerado com sucesso"), 0);
  // The first workbook went with its folder, yet the form still names it: a failed run leaves the
  // last result's name and the view command alone.
  EXPECT_EQ(form->LastGeneratedFile(), first);
  EXPECT_TRUE(form->actView->isEnabled());
  EXPECT_TRUE(form->actPublish->isEnabled());
  EXPECT_TRUE(form->pnlScope->isEnabled());
}

TEST_P(RaciReport, ViewingAndTheMissingSpreadsheetPaths)
{
  auto form = MakeForm();
  Prepare(*form, -2, kRaciRole, {kRaciActivity});
  QList<QUrl> opened;
  // The opener catches links while it is in scope and reports success, so no outside program
  // starts.
  ScopedLinkOpener opener([&](const QUrl &u) {
    opened.append(u);
    return true;
  });
  zorvtest::MessageLog().clear();
  form->actViewExecute();
  EXPECT_EQ(Boxes(MsgKind::Warning, "abrir arquivo Excel"), 1);
  EXPECT_TRUE(opened.isEmpty());
  form->actPublishExecute();
  form->actViewExecute();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(form->LastGeneratedFile()));

  // The probe reports a missing Excel and is set before the second form is made, so that form
  // meets it from the start. Its proposed name then ends in ".*" and BuildReport itself refuses,
  // not just the disabled command.
  ScopedExcelStartProbe missing({false, QString()});
  auto other = MakeForm();
  zorvtest::MessageLog().clear();
  Prepare(*other, -2, kRaciRole, {kRaciActivity});
  EXPECT_EQ(Boxes(MsgKind::Warning, "Sistema não detectou o MS-Excel"), 1);
  EXPECT_TRUE(other->TargetFileName().endsWith(".*"));
  EXPECT_FALSE(other->actPublish->isEnabled());
  EXPECT_FALSE(other->actDefineTarget->isEnabled());
  EXPECT_FALSE(other->BuildReport(kRaciRole));
  EXPECT_EQ(Boxes(MsgKind::Info, "abrir aplicativo Excel"), 1);

  // Without the right the command does nothing.
  host.allowed = false;
  zorvtest::MessageLog().clear();
  form->actPublishExecute();
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
}

TEST_P(RaciReport, AConnectionLostMidRunEndsInTheErrorBoxWithoutAFile)
{
  auto form = MakeForm();
  Prepare(*form, -2, kRaciRole, {kRaciActivity});
  // The connection drops once the run has started: the one read of the
  // cells fails.
  host.whenAsked = [&] { repo.connection.Close(); };
  zorvtest::MessageLog().clear();
  form->actPublishExecute();
  EXPECT_EQ(Boxes(MsgKind::Error, "Erro ao exportar relatório para Excel"), 1);
  EXPECT_EQ(Boxes(MsgKind::Info, "foi gerado com sucesso"), 0);
  // Hidden files are listed too, so a half-written file under a hidden name would show.
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
  EXPECT_TRUE(form->LastGeneratedFile().isEmpty());
  EXPECT_FALSE(form->actView->isEnabled());
  EXPECT_TRUE(form->actPublish->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Backends, RaciReport, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
