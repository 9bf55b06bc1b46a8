/*
 * Checks the activity report form by seeding a small model repository, building an Excel workbook
 * from it and reading the cells back. The fixture fills the repository before each test; a test
 * then makes a form, gives it a scope, shows it and publishes or builds, in that order. Expected
 * cells are addressed as row and column counted from 1, with headings in rows 1 and 2 and data
 * from row 3. One test skips the workbook and asks the form for heading colours directly.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>

#include "formreportfads.h"
#include "reporttestdb.h"
#include "statementtrace.h"

namespace {

using dlgtest::Backend;

// Object type numbers as stored in the repository. The colour test at the end writes them as plain
// 11 and 12 in its rules.
constexpr int kActivity = 11;
constexpr int kRole = 12;

// Process models P1 > P2 > P3 (P1 directly in the group) and an allocation
// diagram F1 that joins two roles to the activity "Aprovar".
class FadReport : public reporttest::ReportRepository {
 protected:
  void SetUp() override
  {
    Start("Report.Fad");
    // A skip or fatal failure inside Start leaves only Start, so it has to be tested here before
    // anything is written to the repository.
    if (IsSkipped() || HasFatalFailure())
      return;
    P1 = Id("M", "p1");
    P2 = Id("M", "p2");
    P3 = Id("M", "p3");
    F1 = Id("M", "f1");
    // The arguments after the name are parent, level and model type. "0" marks a model without a
    // parent, and the level matches the depth of the parent chain: P3 under P2 under P1 gives 3.
    Model(P1, G, "Processo A", "0", 1, 20);
    Model(P2, G, "Processo B", P1, 2, 20);
    Model(P3, G, "Processo C", P2, 3, 20);
    Model(F1, G, "Alocação", "0", 1, 21);
    // These placements give three report rows: "Aprovar" and "Comprar" in P1, and "Aprovar" again
    // in P3. Being placed in F1, which has type 21 instead of 20, adds no row. The line break in
    // the description is there to be replaced by a blank.
    Place("A", "Aprovar", kActivity, {P1, P3, F1}, "Aprova\r\no pedido");
    Place("B", "Comprar", kActivity, {P1});
    Place("R1", "Zeta", kRole, {F1});
    Place("R2", "Alfa", kRole, {F1});
    Link("R1", "A", cxnTypes[0], F1);
    Link("A", "R2", cxnTypes[0], F1);
    Link("R2", "A", cxnTypes[0], F1);  // the same object the other way: listed once
  }

  // The form gets the addresses of fixture members, so it must be destroyed before the fixture;
  // each test keeps it in a local variable.
  std::unique_ptr<TfrmReportFADs> MakeForm()
  {
    return std::make_unique<TfrmReportFADs>(&repo.query, &lookup, &rules, &dlgtest::DefaultMethodology(), &host);
  }
  // The scope must be set before FormShow, which is expected to leave the group option checked for
  // a group without a model. A failed ASSERT here ends this helper, not the calling test.
  void Prepare(TfrmReportFADs &form)
  {
    ASSERT_TRUE(form.SetScope(P, G, QString(), -1));
    form.FormShow();
    ASSERT_TRUE(form.rdbGroup->isChecked());
  }

  QString P1, P2, P3, F1;
};

TEST_P(FadReport, RowsColumnsAndLevelsFollowTheRepository)
{
  auto form = MakeForm();
  Prepare(*form);
  QStringList statuses;
  // The probe writes into a local list by reference, so the list has to outlive the publish call.
  form->ProgressProbe = [&](const QString &text, int) { statuses.append(text); };
  // Emptied after the form is shown, so the count of message boxes covers this publish alone.
  zorvtest::MessageLog().clear();
  form->actPublishExecute();
  EXPECT_EQ(host.asked, QList<int>{37});
  ASSERT_EQ(Boxes(MsgKind::Info, "foi gerado com sucesso"), 1);
  ASSERT_FALSE(statuses.isEmpty());
  EXPECT_EQ(statuses.first(), "  Exportando registro 0 de 3");
  const kWorkbook book = Load(form->LastGeneratedFile());
  EXPECT_EQ(book.sheets[0].name, "Planilha1");
  const kClassMethodology &m = dlgtest::DefaultMethodology();
  // Headings.
  EXPECT_EQ(At(book, 2, 1), "Tipo de Atividade");
  EXPECT_EQ(At(book, 2, 2), "Atividade");
  EXPECT_EQ(At(book, 2, 3), "Descrição da atividade");
  // The allocation column sits between the activity columns 1 to 3 and the level columns 5 to 8.
  // Its connector type is written in row 1, above the heading row.
  EXPECT_EQ(At(book, 1, 4), QString::number(cxnTypes[0]));
  EXPECT_EQ(StyleAt(book, 1, 4).fillRgb, 0x808080);
  EXPECT_EQ(StyleAt(book, 1, 1).fillRgb, 0);
  EXPECT_EQ(StyleAt(book, 2, 1).fillRgb, Rgb(m.GetObjectTypeColor(kActivity)));
  EXPECT_EQ(At(book, 2, 5), "Grupo");
  EXPECT_EQ(At(book, 2, 6), "Modelo Nível 1");
  EXPECT_EQ(At(book, 2, 8), "Modelo Nível 3");
  EXPECT_EQ(StyleAt(book, 2, 8).fillRgb, 0xC0C0C0);
  EXPECT_EQ(StyleAt(book, 1, 8).fillRgb, 0);
  const kWorkbookStyle &heading = StyleAt(book, 2, 2);
  EXPECT_EQ(heading.fontName, "Verdana");
  EXPECT_EQ(heading.fontSize, 9);
  EXPECT_TRUE(heading.bold);
  EXPECT_TRUE(heading.centerHorizontally);
  EXPECT_TRUE(heading.wrap);
  EXPECT_EQ(heading.borderWeight, 4);
  EXPECT_EQ(heading.borderRgb, 0);
  // Rows by model name, then activity name; line breaks become blanks.
  EXPECT_EQ(At(book, 3, 2), "Aprovar");
  EXPECT_EQ(At(book, 3, 3), "Aprova o pedido");
  EXPECT_EQ(At(book, 4, 2), "Comprar");
  EXPECT_EQ(At(book, 5, 2), "Aprovar");
  // The type name may itself hold line breaks, so the expected text gets the same replacement as
  // the cell.
  EXPECT_EQ(At(book, 3, 1), m.GetObjectTypeName(kActivity, false).replace("\r\n", " "));
  // Names are sorted, not kept in link order: "Zeta" was linked first. Three links yield two names
  // because "Alfa" is joined in both directions.
  EXPECT_EQ(At(book, 3, 4), "Alfa\nZeta");
  EXPECT_TRUE(StyleAt(book, 3, 4).wrap);
  // Row 5 is "Aprovar" in P3. It shows the same roles as row 3, since allocations follow the
  // object and not the model of the row.
  EXPECT_EQ(At(book, 5, 4), "Alfa\nZeta");
  EXPECT_EQ(At(book, 4, 4), "");
  // Levels: group, top model, ..., own model in light grey.
  EXPECT_EQ(At(book, 3, 5), "Compras");
  EXPECT_EQ(At(book, 3, 6), "Processo A");
  EXPECT_EQ(StyleAt(book, 3, 6).fillRgb, 0xE6E6E6);
  EXPECT_EQ(StyleAt(book, 3, 5).fillRgb, 0xFFFFFF);
  // P1 is at level 1, so levels 2 and 3 stay empty in its rows; the cells still get a border but
  // no fill.
  EXPECT_EQ(At(book, 3, 7), "");
  EXPECT_EQ(StyleAt(book, 3, 7).fillRgb, -1);
  EXPECT_EQ(StyleAt(book, 3, 7).borderWeight, 2);
  QStringList chain;
  for (int c = 5; c <= 8; ++c)
    chain.append(At(book, 5, c));
  EXPECT_EQ(chain, QStringList({"Compras", "Processo A", "Processo B", "Processo C"}));
  EXPECT_EQ(StyleAt(book, 5, 8).fillRgb, 0xE6E6E6);
  const kWorkbookStyle &data = StyleAt(book, 3, 2);
  EXPECT_EQ(data.fontSize, 8);
  EXPECT_FALSE(data.bold);
  EXPECT_EQ(data.borderWeight, 2);
  EXPECT_EQ(data.borderRgb, 0x808080);
  EXPECT_EQ(data.fillRgb, 0xFFFFFF);
  for (const auto &[column, width] : book.sheets[0].widths) {
    EXPECT_GE(width, 20) << column;
    EXPECT_LE(width, 80) << column;
  }
  zorvtest::SaveScreenshot(*form, "frmReportFADs");
}

// Every statement the report reads with passes the viewer's check, its
// bound values written in, at each scope the tree offers.
TEST_P(FadReport, EveryStatementItReadsWithPassesTheViewersCheck)
{
  if (GetParam() != Backend::Sqlite)
    GTEST_SKIP() << "the statements are the same on both; SQLite tells them as it runs them";
  reporttest::StatementTrace trace(repo.connection.Database());
  ASSERT_TRUE(trace.Tracing());
  struct Case {
    QString group, model;
    int level;
  };
  // The scopes are the whole tree (-2), a group (-1) and a single model (1).
  for (const Case &c : {Case{QString(), QString(), -2}, Case{G, QString(), -1}, Case{G, P1, 1}}) {
    auto form = MakeForm();
    ASSERT_TRUE(form->SetScope(P, c.group, c.model, c.level));
    form->FormShow();
    zorvtest::MessageLog().clear();
    form->actPublishExecute();
    EXPECT_EQ(Boxes(MsgKind::Info, "foi gerado com sucesso"), 1) << c.level;
  }
  // An empty trace would also have no refused statements, so the test first proves that reads were
  // recorded, the connector ones among them.
  const QString all = trace.Reads().join(u'\n');
  EXPECT_TRUE(all.contains("dbConnectorOcc")) << all.toStdString();
  EXPECT_GE(trace.Reads().size(), 5) << all.toStdString();
  EXPECT_EQ(trace.Refused(repo.connection.Database()).join(u'\n').toStdString(), std::string());
}

TEST_P(FadReport, WithoutAllocationModelsTheLevelsStartAtColumnFour)
{
  // With only P1 in the subtree F1 is out of scope and the allocation column disappears. The group
  // moves from column 5 to 4 and the first level from 6 to 5.
  host.subtree = {P1};
  auto form = MakeForm();
  ASSERT_TRUE(form->SetScope(P, G, P1, 1));
  form->FormShow();
  form->rdbModelSingle->setChecked(true);
  ASSERT_TRUE(form->BuildReport());
  const kWorkbook book = Load(form->LastGeneratedFile());
  EXPECT_EQ(At(book, 2, 4), "Grupo");
  EXPECT_EQ(At(book, 3, 4), "Compras");
  EXPECT_EQ(At(book, 3, 5), "Processo A");
}

TEST_P(FadReport, EmptyScopesBadWidthsAndCapsAreTold)
{
  {
    // F1 does contain "Aprovar", but an allocation diagram alone yields no rows, so the build
    // returns false with a notice.
    host.subtree = {F1};
    auto form = MakeForm();
    ASSERT_TRUE(form->SetScope(P, G, F1, 1));
    form->FormShow();
    zorvtest::MessageLog().clear();
    EXPECT_FALSE(form->BuildReport());
    EXPECT_EQ(Boxes(MsgKind::Info, "Não há dados para geração do relatório no escopo selecionado"), 1);
  }
  auto form = MakeForm();
  Prepare(*form);
  // A width that is not a number makes the export fail: no file is left and viewing stays
  // disabled. The same form then builds normally once the width is valid.
  form->cboMaxColSize->setEditText("muito");
  zorvtest::MessageLog().clear();
  form->actPublishExecute();
  EXPECT_EQ(Boxes(MsgKind::Error, "Erro ao exportar relatório para Excel"), 1);
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
  EXPECT_FALSE(form->actView->isEnabled());
  form->cboMaxColSize->setEditText("80");
  form->SetRowCapForTest(1);
  zorvtest::MessageLog().clear();
  ASSERT_TRUE(form->BuildReport());
  EXPECT_EQ(Boxes(MsgKind::Warning, "Quantidade de linhas excessiva - Assumindo limite de 1"), 1);
  const kWorkbook book = Load(form->LastGeneratedFile());
  EXPECT_EQ(At(book, 3, 2), "Aprovar");
  EXPECT_EQ(At(book, 4, 2), "<none>");
}

TEST_P(FadReport, ALoopInTheModelTreeGivesTheOwnModelOnly)
{
  // Putting P1 under P3 closes the circle P1, P3, P2, P1, so climbing the parents would never
  // reach a top model. The row then shows just its own model, in the column where the group
  // otherwise stands.
  repo.query.SetSql("UPDATE dbModel SET ModelIDParent = ? WHERE ModelID = ?");
  repo.query.SetBindValues({P3, P1});
  ASSERT_TRUE(repo.query.ExecSQL());
  auto form = MakeForm();
  Prepare(*form);
  ASSERT_TRUE(form->BuildReport());
  const kWorkbook book = Load(form->LastGeneratedFile());
  EXPECT_EQ(At(book, 5, 2), "Aprovar");
  EXPECT_EQ(At(book, 5, 5), "Processo C");
  EXPECT_EQ(At(book, 5, 6), "<none>");
}

TEST_P(FadReport, HeadingColoursFollowTheFirstAllocationRule)
{
  // Clears the range first, so that type 255 surely has no rule and the inserted ones are the only
  // rules for 251 to 254.
  repo.query.SetSql("DELETE FROM dbModelConnector WHERE ConnectorType >= 251");
  ASSERT_TRUE(repo.query.ExecSQL());
  struct Rule { int type, origin, destiny; };
  for (const Rule &r : {Rule{251, 11, 12}, Rule{252, 11, 16}, Rule{253, 190, 12}, Rule{254, 13, 12}}) {
    repo.query.SetSql("INSERT INTO dbModelConnector (ModelType, ObjectTypeOrigin, ObjectTypeDestiny, ConnectorType)"
                      " VALUES (21, ?, ?, ?)");
    repo.query.SetBindValues({r.origin, r.destiny, r.type});
    ASSERT_TRUE(repo.query.ExecSQL());
  }
  auto form = MakeForm();
  const kClassMethodology &m = dlgtest::DefaultMethodology();
  // One end is the activity (11), so the column takes the colour of the other end, the role (12).
  // The cases below lack exactly one activity end and fall back to grey.
  EXPECT_EQ(form->GetConnectorColumnColor(rules, 251), m.GetObjectTypeColor(12));
  EXPECT_EQ(form->GetConnectorColumnColor(rules, 252), 0xC0C0C0);  // two activities
  EXPECT_EQ(form->GetConnectorColumnColor(rules, 253), 0xC0C0C0);  // a BPMN task is no activity
  EXPECT_EQ(form->GetConnectorColumnColor(rules, 254), 0xC0C0C0);  // no activity
  EXPECT_EQ(form->GetConnectorColumnColor(rules, 255), 0xC0C0C0);  // no rule
  // Removes the inserted rules again so they do not outlast this test.
  repo.query.SetSql("DELETE FROM dbModelConnector WHERE ConnectorType >= 251");
  EXPECT_TRUE(repo.query.ExecSQL());
}

// Runs each test once per database; the statement test skips itself on MariaDB.
INSTANTIATE_TEST_SUITE_P(Backends, FadReport, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
