/*
 * Builds small projects row by row, lets a form count them and compares the texts it shows, once
 * on SQLite and once on MariaDB. SetSource takes the query, the project and its repository group
 * and fills the labels at once, so most tests read them without showing the form. Where numbers or
 * dates are compared, a locale is fixed first, because separators and date order follow it.
 */
#include <QDateTime>

#include "../core/scoped_locale_clock.h"
#include "formstatistics.h"
#include "projecttoolsfixture.h"

using projecttoolstest::ProjectToolsTest;
using repotest::Backend;

namespace {

class StatisticsTest : public ProjectToolsTest {
 protected:
  QString Tag() const override { return QStringLiteral("statistics"); }

  void ModelType(int type, const QString &description)
  {
    ASSERT_EQ(SqlInsertRow(query, "dbModelType", {{"ModelType", type}, {"Description", description}}), 1);
  }
  // The model must exist first: the update has to hit exactly one row. Type and date go in
  // together because a last change needs both to be shown.
  void Changed(const QString &model, int type, const QDateTime &when)
  {
    ASSERT_EQ(SqlUpdateRows(query, "dbModel", {{"ModelType", type}, {"LastChangeDate", when}},
                            {"ModelID = ?", {model}}),
              1);
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, StatisticsTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

TEST_P(StatisticsTest, CountsTheRepositoryGroupsDefinitionsAndEveryModelsOccurrences)
{
  ScopedProgramLocale locale(BrazilLocale());
  Project("P", "Vendas d'Ávila\\Sul");
  Repository("G0", "P");
  Group("G1", "P", "Um");
  Group("G2", "P", "Dois");
  Model("M1", "G1");
  Model("M2", "G2");
  Model("M3", "G2", "M2", 2);
  Object("O1", "G0");
  Object("O2", "G0");
  Object("OX", "G1");  // not in the repository group: not counted
  Cxn("C1", "G0", "O1", "O2");
  Cxn("CX", "G1", "O1", "O2");
  // S1 to S3 give the expected 3. SQ draws this project's O1 but lies on Q's model, and X1 is a
  // connector's drawing, so neither adds to it.
  Occ("S1", "O1", "M1");
  Occ("S2", "O1", "M2");
  Occ("S3", "O1", "M3");
  CxnOcc("X1", "C1", "M1", "S1", "S1");
  Project("Q", "Q");
  Repository("H0", "Q");
  Model("N1", "H0");
  Occ("SQ", "O1", "N1");  // another project's model
  ModelType(20, "Processo");
  ModelType(21, "Fluxo");
  // M1 beats M2 by a year and is the expected last change, although M3 is dated later still. Its
  // 33 seconds must not show.
  Changed("M1", 20, QDateTime(QDate(2026, 3, 5), QTime(14, 7, 33)));
  Changed("M2", 21, QDateTime(QDate(2025, 1, 1), QTime(9, 0)));
  Changed("M3", 99, QDateTime(QDate(2027, 1, 1), QTime(9, 0)));  // no type row: left out
  const QStringList before = Snapshot();

  TfrmStatistics form(&host);
  form.SetSource(&query, "P", "G0");
  EXPECT_EQ(form.NameText(), QString::fromUtf8("   Vendas d'Ávila\\Sul"));
  // Groups come to 2 because G0, the repository group, is left out; objects and relationships are
  // counted in G0 alone, which drops OX and CX.
  for (const auto &[row, text] : std::vector<std::pair<TfrmStatistics::Row, QString>>{
           {TfrmStatistics::RowGroups, "2"},
           {TfrmStatistics::RowModels, "3"},
           {TfrmStatistics::RowObjects, "2"},
           {TfrmStatistics::RowRelationships, "1"},
           {TfrmStatistics::RowOccurrences, "3"}})
    EXPECT_EQ(form.ValueText(row), text) << int(row);
  EXPECT_EQ(form.LastChangeModelText(), "   M1");
  EXPECT_EQ(form.LastChangeTypeText(), "   Processo");
  EXPECT_EQ(form.LastChangeDateText(), "05/03/2026 14:07");
  EXPECT_EQ(Snapshot(), before);  // it only reads
}

TEST_P(StatisticsTest, LargeCountsHaveThousandsSeparatorsAndAProjectWithoutModelsShowsNoChange)
{
  ScopedProgramLocale locale(BrazilLocale());
  Project("P", "P");
  Repository("G0", "P");
  InOneTransaction([&] {
    for (int i = 0; i < 1234; ++i)
      Object(QStringLiteral("O%1").arg(i), "G0");
  });
  TfrmStatistics form(&host);
  form.SetSource(&query, "P", "G0");
  EXPECT_EQ(form.ValueText(TfrmStatistics::RowObjects), "1.234");
  EXPECT_EQ(form.ValueText(TfrmStatistics::RowGroups), "0");
  EXPECT_EQ(form.ValueText(TfrmStatistics::RowModels), "0");
  // Without a model the text is really empty, not the three blanks of padding that stand before a
  // name.
  EXPECT_TRUE(form.LastChangeModelText().isEmpty());
  EXPECT_TRUE(form.LastChangeDateText().isEmpty());
}

TEST_P(StatisticsTest, FailedCountsShowTheFailureValues)
{
  Project("P", "P");
  kAdoQuery closed;  // no connection: every statement fails
  TfrmStatistics form(&host);
  form.SetSource(&closed, "P", "G0");
  // Negative figures keep a failure apart from a true zero, as shown for the project without
  // models. Groups fail with -2, one lower than occurrences.
  EXPECT_EQ(form.ValueText(TfrmStatistics::RowGroups), "-2");
  EXPECT_EQ(form.ValueText(TfrmStatistics::RowOccurrences), "-1");
  EXPECT_EQ(form.NameText(), "   ");
  EXPECT_TRUE(form.LastChangeModelText().isEmpty());
}

TEST_P(StatisticsTest, AnyKeyClosesTheShownForm)
{
  Project("P", QString::fromUtf8("Vendas d'Ávila"));
  Repository("G0", "P");
  Group("G1", "P", "Um");
  Model("M1", "G1");
  Object("O1", "G0");
  Occ("S1", "O1", "M1");
  ModelType(20, "Processo");
  Changed("M1", 20, QDateTime(QDate(2026, 12, 13), QTime(1, 7, 33)));
  host.captions["actProjectStatistics"] = QString::fromUtf8("Consultar estatísticas do projeto");
  TfrmStatistics form(&host);
  form.SetSource(&query, "P", "G0");
  form.ApplySkinColors(DefaultSkinDialogColors());
  EXPECT_EQ(form.windowTitle(), " D A T A B A S E   S T A T I S T I C S");
  zorvtest::ShowForTest(form);
  // Layout does not depend on the backend, so one picture and one check for clipped texts are
  // enough.
  if (GetParam() == Backend::Sqlite) {
    form.adjustSize();
    EXPECT_TRUE(zorvtest::SaveScreenshot(form, QStringLiteral("frmStatistics")));
    EXPECT_TRUE(zorvtest::TextsThatDoNotFit(form).isEmpty()) << zorvtest::TextsThatDoNotFit(form).join("\n").toStdString();
  }
  zorvtest::SendKey(form, Qt::Key_X, Qt::NoModifier, "x");
  EXPECT_FALSE(form.isVisible());
}

}  // namespace
