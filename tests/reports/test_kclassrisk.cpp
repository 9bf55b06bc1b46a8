/*
 * Fills a small repository with risk maps, objects and connectors, lets kClassRisk build its
 * report and compares the rows, which run category, event, risk, impact, control, test. The
 * fixture sets the context first, Build then collects the rows, and InsertReportRows copies them
 * to the table dbReportRisk, which CreateReportTable must have made. The engine works through the
 * same query object that the tests use for their own SQL. Database cases run on SQLite and on
 * MariaDB; the column formats and cell texts at the end need no database.
 */
#include <gtest/gtest.h>

#include "kclassrisk.h"
#include "reporttestdb.h"

namespace {

using dlgtest::Backend;
constexpr int kMap = kClassRisk::kRiskMapModelType;

// A project with two risk maps M1 and M2 in its group.
class RiskReport : public reporttest::ReportRepository {
 protected:
  void SetUp() override
  {
    Start("Report.Fad");
    // A skip or a fatal failure inside Start ends just that function, so it has to be checked here
    // before the repository is used.
    if (IsSkipped() || HasFatalFailure())
      return;
    M1 = Id("M", "m1");
    M2 = Id("M", "m2");
    Model(M1, G, "Mapa 1", "0", 1, kMap);
    Model(M2, G, "Mapa 2", "0", 1, kMap);
    // The third and fourth arguments come back in the exported rows as kReportProject and
    // kReportOwner.
    engine.SetContext(&repo.query, P, "Vendas/2026", "u1");
  }
  void Set(const QString &key, const SqlColumnValues &values)
  {
    // Exactly one row must change, so a key that was not placed fails here and not later as a
    // puzzling dash.
    ASSERT_EQ(SqlUpdateRows(repo.query, "dbObject", values, {"ObjectID = ?", {Id("O", key)}}), 1);
  }
  // The row's ids as object keys ("-" kept), for short comparisons.
  QStringList RowKeys(int row) const
  {
    QStringList keys;
    // Skips two leading characters and keeps what stands before the first '-': for "xyR-9" the
    // dash is at 3, so mid(2, 1) gives "R".
    for (const QString &id : engine.Row(row).ids)
      keys.append(id == "-" ? id : id.mid(2, id.indexOf('-') - 2));
    return keys;
  }
  int ColumnOf(const QString &name) const
  {
    for (int c = 0; c < engine.ColumnCount(); ++c)
      if (engine.Column(c).columnName == name)
        return c;
    return -1;
  }
  QString Cell(const QString &column, int row) const { return engine.CellText(ColumnOf(column), row); }

  kClassRisk engine;
  QString M1, M2;
};

TEST_P(RiskReport, ARiskWithoutLinksGivesOneRowOfDashesAroundItsOwnValues)
{
  Place("R", "Fraude", kClassRisk::kRiskType, {M1, M2}, "Desvio\r\n de   valores ");
  // "0" and an empty text must both come out as a dash, while the quotes must pass through the
  // database unchanged.
  Set("R", {{"FreeText01", "0"}, {"FreeText02", "Fin'anças \"SP\""}, {"FreeText03", ""}});
  ASSERT_TRUE(engine.Build());
  ASSERT_EQ(engine.RowCount(), 1);  // drawn in two maps, listed once
  ASSERT_EQ(engine.ColumnCount(), 50);
  EXPECT_EQ(RowKeys(0), QStringList({"-", "-", "R", "-", "-", "-"}));
  EXPECT_EQ(Cell("Agravante_Nome", 0), "Fraude");
  EXPECT_EQ(Cell("Agravante_Descricao", 0), "Desvio de valores");
  EXPECT_EQ(Cell("Agravante_Potencial", 0), "-");
  EXPECT_EQ(Cell("Agravante_Area", 0), "Fin'anças \"SP\"");
  EXPECT_EQ(Cell("Agravante_Revisao", 0), "-");
  // Groups count from 1 and the risk is the third, columns 8 to 13. Without links the other five
  // groups hold nothing but dashes.
  for (int c = 0; c < 50; ++c)
    if (engine.Column(c).group != 3)
      EXPECT_EQ(engine.CellText(c, 0), "-") << c;
  // One past the last column and one past the last row: such reads give a dash and no error.
  EXPECT_EQ(engine.CellText(50, 0), "-");
  EXPECT_EQ(engine.CellText(0, 1), "-");
}

// Two events, three impacts and two controls give 2 * 3 * 2 = 12 rows, with the control changing
// fastest.
TEST_P(RiskReport, EventsImpactsAndControlsMultiplyInThatOrder)
{
  Place("R", "Fraude", kClassRisk::kRiskType, {M1});
  Place("E1", "Evento A", kClassRisk::kCategoryType, {M1});
  Place("E2", "Evento B", kClassRisk::kCategoryType, {M1});
  Place("C1", "Categoria A", kClassRisk::kCategoryType, {M1});
  Place("C2", "Categoria B", kClassRisk::kCategoryType, {M1});
  for (const char *i : {"I1", "I2", "I3"})
    Place(i, QString("Impacto ") + i, kClassRisk::kImpactType, {M1});
  Place("K1", "Controle A", kClassRisk::kControlType, {M1});
  Place("K2", "Controle B", kClassRisk::kControlType, {M1});
  // An event and its category share one object type and one link type. Their place in the chain
  // tells them apart: the risk links to the event, the event to the category. Links are made out
  // of order here so that the expected order cannot come from the order of creation.
  Link("R", "E2", kClassRisk::kPartOfCategory, M1);
  Link("R", "E1", kClassRisk::kPartOfCategory, M1);
  Link("R", "E1", kClassRisk::kPartOfCategory, M1);  // a second connector: still one event
  Link("E1", "C1", kClassRisk::kPartOfCategory, M1);
  Link("E2", "C2", kClassRisk::kPartOfCategory, M1);
  for (const char *i : {"I3", "I1", "I2"})
    Link(i, "R", kClassRisk::kAudits, M1);
  Link("K2", "R", kClassRisk::kMitigates, M1);
  Link("K1", "R", kClassRisk::kMitigates, M1);
  ASSERT_TRUE(engine.Build());
  ASSERT_EQ(engine.RowCount(), 12);
  QStringList rows;
  for (int r = 0; r < 12; ++r)
    rows.append(RowKeys(r).join(' '));
  EXPECT_EQ(rows, QStringList({"C1 E1 R I1 K1 -", "C1 E1 R I1 K2 -", "C1 E1 R I2 K1 -", "C1 E1 R I2 K2 -",
                               "C1 E1 R I3 K1 -", "C1 E1 R I3 K2 -", "C2 E2 R I1 K1 -", "C2 E2 R I1 K2 -",
                               "C2 E2 R I2 K1 -", "C2 E2 R I2 K2 -", "C2 E2 R I3 K1 -", "C2 E2 R I3 K2 -"}));
  EXPECT_EQ(Cell("Categoria_Nome", 11), "Categoria B");
  EXPECT_EQ(Cell("Evento_Nome", 0), "Evento A");
  // The row number is event * 6 + impact * 2 + control, each counted from 0. Row 5 is 0 * 6 + 2 *
  // 2 + 1: first event, third impact, second control.
  EXPECT_EQ(Cell("Impacto_Nome", 5), "Impacto I3");
  EXPECT_EQ(Cell("Controle_Nome", 1), "Controle B");
  EXPECT_EQ(Cell("Teste_Nome", 1), "-");
}

TEST_P(RiskReport, CategoriesComeFromTheFallbackDirectionAndControlsPerOccurrence)
{
  Place("R", "Fraude", kClassRisk::kRiskType, {M1, M2});
  Place("E", "Evento", kClassRisk::kCategoryType, {M1});
  Place("C", "Categoria", kClassRisk::kCategoryType, {M1});
  Place("K", "Controle", kClassRisk::kControlType, {M1, M2});
  // The objects are placed with type 99; what makes them tests of the control is the kEvaluates
  // link below.
  Place("T1", "Teste 1", 99, {M1});
  Place("T2", "Teste 2", 99, {M2});
  Link("R", "E", kClassRisk::kPartOfCategory, M1);
  Link("C", "E", kClassRisk::kPartOfCategory, M1);  // ends at the event
  Link("K", "R", kClassRisk::kMitigates, M1);
  // The same control mitigates the risk in both maps and counts once for each occurrence. T1 is
  // linked in M1 and T2 in M2, so each test joins the control of its own map: two rows, not four.
  Link("K", "R", kClassRisk::kMitigates, M2);
  Link("T1", "K", kClassRisk::kEvaluates, M1);
  Link("T2", "K", kClassRisk::kEvaluates, M2);
  ASSERT_TRUE(engine.Build());
  ASSERT_EQ(engine.Risks().size(), 1);
  ASSERT_EQ(engine.Risks()[0].controls.size(), 2);
  ASSERT_EQ(engine.RowCount(), 2);
  QStringList rows{RowKeys(0).join(' '), RowKeys(1).join(' ')};
  // Sorted because the order of the two occurrences is not part of what is checked.
  rows.sort();
  EXPECT_EQ(rows, QStringList({"C E R - K T1", "C E R - K T2"}));
}

TEST_P(RiskReport, OnlyThisProjectsRiskMapsCountAndShortIdsAreNotLookedUp)
{
  // X lies in a model of another type in this project and Y in a risk map of another project.
  // Either one would add a second row if a filter were missing.
  const QString other = Id("M", "process");
  Model(other, G, "Processo", "0", 1, 20);
  const QString P2 = Id("P", "outro"), G2 = Id("G", "outro"), M3 = Id("M", "m3");
  Project(P2, "Outro");
  Group(G2, "Outro", P2);
  Model(M3, G2, "Mapa 3", "0", 1, kMap);
  Place("R", "Fraude", kClassRisk::kRiskType, {M1});
  Place("X", "Fora do mapa", kClassRisk::kRiskType, {other});
  Place("Y", "Outro projeto", kClassRisk::kRiskType, {M3});
  // An id of ten characters is never read.
  Object("I{short}", G, "Curto", kClassRisk::kImpactType);
  Occurrence("S{short}", "I{short}", M1);
  // Written row by row because Link works from object keys, while this connector has to carry the
  // short id as it stands. It needs both rows: the connector and its occurrence in the map.
  ASSERT_TRUE(DbCreateConnectorRow(repo.query, Id("C", "s"), G, "liga", kClassRisk::kAudits, "I{short}",
                                   Id("O", "R"), "u", "m"));
  ASSERT_TRUE(DbCreateConnectorOccRow(repo.query, Id("D", "s"), Id("C", "s"), M1, "S{short}", Occ("R", M1), 0, 0,
                                      0));
  ASSERT_TRUE(engine.Build());
  ASSERT_EQ(engine.RowCount(), 1);
  // The id taken from the connector still stands in the row, but the name is a dash since the
  // object was not looked up.
  EXPECT_EQ(engine.Row(0).ids[3], "I{short}");
  EXPECT_EQ(Cell("Impacto_Nome", 0), "-");
  EXPECT_EQ(Cell("Agravante_Nome", 0), "Fraude");
}

TEST_P(RiskReport, AProjectWithoutRisksStopsAndForgetsTheLastReport)
{
  Place("R", "Fraude", kClassRisk::kRiskType, {M1});
  ASSERT_TRUE(engine.Build());
  ASSERT_EQ(engine.RowCount(), 1);
  const QString P2 = Id("P", "vazio");
  Project(P2, "Vazio");
  // The same engine is used again on purpose: rows left from the first project would show up
  // below.
  engine.SetContext(&repo.query, P2, "Vazio", "u1");
  zorvtest::MessageLog().clear();
  EXPECT_FALSE(engine.Build());
  EXPECT_EQ(Boxes(MsgKind::Info, "No risk found in the project"), 1);
  EXPECT_EQ(engine.RowCount(), 0);
  // The column formats do not depend on a build, so all 50 remain when the rows are gone.
  EXPECT_EQ(engine.ColumnCount(), 50);
  EXPECT_EQ(engine.CellText(8, 0), "-");
}

TEST_P(RiskReport, ObjectsDeletedDuringTheBuildGiveDashes)
{
  Place("R", "Fraude", kClassRisk::kRiskType, {M1});
  Place("I", "Impacto", kClassRisk::kImpactType, {M1});
  Link("I", "R", kClassRisk::kAudits, M1);
  // The link stays while the impact's row is gone.
  ASSERT_EQ(SqlDeleteRows(repo.query, "dbObject", {"ObjectID = ?", {Id("O", "I")}}), 1);
  // Build still succeeds: it finds the impact through the connector, gets no object row for it and
  // fills that group with dashes.
  ASSERT_TRUE(engine.Build());
  ASSERT_EQ(engine.RowCount(), 1);
  EXPECT_EQ(Cell("Impacto_Nome", 0), "-");
  EXPECT_EQ(Cell("Agravante_Nome", 0), "Fraude");
}

// More risks than the cap and more keys than one statement binds: every
// risk keeps its own impact, control and test, whichever slice read them.
TEST_P(RiskReport, ManyRisksKeepTheirOwnLinksAcrossSlices)
{
  constexpr int kCount = 620;
  ManyObjects(kCount, G, M1, "R", kClassRisk::kRiskType);
  ManyObjects(kCount, G, M1, "I", kClassRisk::kImpactType);
  ManyObjects(kCount, G, M1, "K", kClassRisk::kControlType);
  ManyObjects(kCount, G, M1, "T", 99);
  int links = 0;
  // Adds one connector and its occurrence in M1. The counter goes up once, when the connector id
  // is made, and both rows then use the same number. It returns false if either insert fails.
  const auto link = [&](const QString &from, const QString &to, int type) {
    const QString c = Id("C", QStringLiteral("many%1").arg(++links));
    return DbCreateConnectorRow(repo.query, c, G, "liga", std::uint8_t(type), Id("O", from), Id("O", to), "u", "m") &&
           DbCreateConnectorOccRow(repo.query, Id("D", QStringLiteral("many%1").arg(links)), c, M1, Id("S", from),
                                   Id("S", to), 0, 0, 0);
  };
  // One transaction for all 1550 links, two rows each, spares a commit after every insert.
  // Returning false from the body makes the assertion fail.
  ASSERT_TRUE(SqlInTransaction(repo.query, [&] {
    for (int i = 0; i < kCount; ++i) {
      // Padding to five digits makes text order equal to number order ("00009" before "00010"),
      // which lets report row r be compared with risk r below.
      const QString n = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
      if (!link("I" + n, "R" + n, kClassRisk::kAudits) || !link("K" + n, "R" + n, kClassRisk::kMitigates) ||
          (i % 2 == 0 && !link("T" + n, "K" + n, kClassRisk::kEvaluates)))
        return false;
    }
    return true;
  }));
  zorvtest::MessageLog().clear();
  ASSERT_TRUE(engine.Build());
  // Reaching the cap is no failure: Build returns true, tells the user once and keeps the first
  // kMaxRisks risks.
  EXPECT_EQ(Boxes(MsgKind::Plain, "Limite de quantidade de riscos atingida"), 1);
  ASSERT_EQ(engine.RowCount(), kClassRisk::kMaxRisks);
  for (int r = 0; r < engine.RowCount(); ++r) {
    const QString n = QStringLiteral("%1").arg(r, 5, 10, QLatin1Char('0'));
    const QString found = QStringList{Cell("Categoria_Nome", r), Cell("Agravante_Nome", r), Cell("Impacto_Nome", r),
                                      Cell("Controle_Nome", r), Cell("Teste_Nome", r)}
                              .join('|');
    // Row 2 must read "-|R 00002|I 00002|K 00002|T 00002" and row 3 must end in a dash, because
    // only even numbers got a test. A link given to the wrong risk shows as mixed numbers.
    ASSERT_EQ(found, "-|R " + n + "|I " + n + "|K " + n + "|" + (r % 2 == 0 ? "T " + n : QString("-"))) << r;
  }
}

// Ids are binary texts on both databases: case tells two risks apart.
TEST_P(RiskReport, RisksWhoseIdsDifferOnlyInCaseKeepTheirOwnLinks)
{
  Place("Ra", "Fraude a", kClassRisk::kRiskType, {M1});
  Place("RA", "Fraude A", kClassRisk::kRiskType, {M1});
  Place("Ia", "Impacto a", kClassRisk::kImpactType, {M1});
  Place("IA", "Impacto A", kClassRisk::kImpactType, {M1});
  Link("Ia", "Ra", kClassRisk::kAudits, M1);
  Link("IA", "RA", kClassRisk::kAudits, M1);
  ASSERT_TRUE(engine.Build());
  QStringList rows;
  for (int r = 0; r < engine.RowCount(); ++r)
    rows.append(Cell("Agravante_Nome", r) + "|" + Cell("Impacto_Nome", r));
  // Capitals come first, as in a binary comparison. Ids compared without case would merge the two
  // risks or swap their impacts.
  EXPECT_EQ(rows, QStringList({"Fraude A|Impacto A", "Fraude a|Impacto a"}));
}

// The work table lives beside the repository: each case starts without it.
class RiskTable : public RiskReport {
 protected:
  void SetUp() override
  {
    RiskReport::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    Drop();
  }
  void TearDown() override
  {
    // A test may have closed the connection itself. The table then stays behind, and the next
    // SetUp on that database drops it.
    if (repo.connection.Connected())
      Drop();
  }
  void Drop()
  {
    if (SqlTableExists(repo.query, "dbReportRisk"))
      ASSERT_GE(SqlExecute(repo.query, "DROP TABLE dbReportRisk"), 0);
  }
  int Rows()
  {
    // -1 means the count could not be read, which keeps a missing table apart from an empty one.
    return SqlOpenQuery(repo.query, "SELECT COUNT(*) FROM dbReportRisk") ? repo.query.Field(0).toInt() : -1;
  }
  // Takes the text of every logged message, whatever its kind, so an unexpected extra message also
  // breaks the comparison.
  QStringList Plain() const
  {
    QStringList texts;
    for (const MsgRequest &r : zorvtest::MessageLog())
      texts.append(r.text);
    return texts;
  }
  // Builds two events, three impacts and two controls around one risk. The events get no category,
  // which leaves dashes for the NULL check, and the texts hold a line break, quotes and a
  // backslash to try the export.
  void TwelveRows()
  {
    Place("R", "Fraude", kClassRisk::kRiskType, {M1}, "Linha 1\nLinha 2");
    Set("R", {{"FreeText02", "D'Ávila \"Sul\" \\ ok"}});
    for (const char *e : {"E1", "E2"}) {
      Place(e, e, kClassRisk::kCategoryType, {M1});
      Link("R", e, kClassRisk::kPartOfCategory, M1);
    }
    for (const char *i : {"I1", "I2", "I3"}) {
      Place(i, i, kClassRisk::kImpactType, {M1});
      Link(i, "R", kClassRisk::kAudits, M1);
    }
    for (const char *k : {"K1", "K2"}) {
      Place(k, k, kClassRisk::kControlType, {M1});
      Link(k, "R", kClassRisk::kMitigates, M1);
    }
    ASSERT_TRUE(engine.Build());
    ASSERT_EQ(engine.RowCount(), 12);
  }
};

TEST_P(RiskTable, CreatedBeforeAnyBuildWithAllColumnsAndItsKey)
{
  zorvtest::MessageLog().clear();
  ASSERT_TRUE(engine.CreateReportTable());
  ASSERT_TRUE(SqlOpenQuery(repo.query, "SELECT * FROM dbReportRisk"));
  // Four key columns come first and the 50 report columns follow, so field 4 is report column 0
  // and field 53 is column 49.
  ASSERT_EQ(repo.query.FieldCount(), 54);
  EXPECT_EQ(repo.query.FieldName(0), "kReportProject");
  EXPECT_EQ(repo.query.FieldName(4), "Categoria_Nome");
  EXPECT_EQ(repo.query.FieldName(53), "Teste_Aspecto");
  repo.query.Close();
  // The key holds: the same line twice is refused.
  const QString insert = "INSERT INTO dbReportRisk (kReportProject, kReportDateTime, kReportOwner, kReportLine)"
                         " VALUES ('p', 'd', 'o', 1)";
  // Filling just the four key columns works, so the report columns accept NULL.
  EXPECT_EQ(SqlExecute(repo.query, insert), 1);
  EXPECT_EQ(SqlExecute(repo.query, insert), -1);
  // Creating a table that exists returns true and leaves it alone; the message is the sole sign.
  // Dropping a missing table behaves the same way.
  EXPECT_TRUE(engine.CreateReportTable());
  EXPECT_EQ(Plain(), QStringList({"Table dbReportRisk created with success",
                                  "Cannot create table dbReportRisk\nReason: Table already exists"}));
  zorvtest::MessageLog().clear();
  EXPECT_TRUE(engine.DropReportTable());
  EXPECT_FALSE(SqlTableExists(repo.query, "dbReportRisk"));
  EXPECT_TRUE(engine.DropReportTable());
  EXPECT_EQ(Plain(), QStringList({"Table dbReportRisk dropped", "Cannot drop a table that not exists"}));
}

TEST_P(RiskTable, ExportWritesEveryRowExactlyAndTwoExportsDoNotCollide)
{
  TwelveRows();
  ASSERT_TRUE(engine.CreateReportTable());
  ASSERT_TRUE(engine.InsertReportRows()) << engine.LastError().toStdString();
  // Kept now because the next export replaces it; the query below uses it to pick out the rows of
  // the first export.
  const QString first = engine.LastExportStamp();
  ASSERT_TRUE(engine.InsertReportRows()) << engine.LastError().toStdString();
  EXPECT_NE(engine.LastExportStamp(), first);
  EXPECT_EQ(Rows(), 24);
  ASSERT_TRUE(SqlOpenQuery(repo.query,
                           "SELECT kReportLine, kReportProject, kReportOwner, Agravante_Area, Agravante_Descricao,"
                           " Categoria_Nome, Impacto_Nome FROM dbReportRisk WHERE kReportDateTime = ?"
                           " ORDER BY kReportLine",
                           {first}));
  QList<int> lines;
  for (; !repo.query.Eof(); repo.query.Next()) {
    lines.append(repo.query.Field(0).toInt());
    EXPECT_EQ(repo.query.Field(1).toString(), "Vendas/2026");
    EXPECT_EQ(repo.query.Field(2).toString(), "u1");
    EXPECT_EQ(repo.query.Field(3).toString(), "D'Ávila \"Sul\" \\ ok");
    EXPECT_EQ(repo.query.Field(4).toString(), "Linha 1 Linha 2");
    EXPECT_TRUE(repo.query.Field(5).isNull());  // "-" is stored as NULL
  }
  repo.query.Close();
  EXPECT_EQ(lines, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST_P(RiskTable, AHandMadeTableOrALostConnectionKeepsTheTableAsItWas)
{
  TwelveRows();
  ASSERT_GE(SqlExecute(repo.query, "CREATE TABLE dbReportRisk (kReportProject VARCHAR(90), kReportDateTime"
                                   " VARCHAR(20), kReportOwner VARCHAR(250), kReportLine INTEGER, Outra VARCHAR(10))"),
            0);
  // The table has the key columns but lacks the report's own. The export must fail with an error
  // text and leave no row behind.
  EXPECT_FALSE(engine.InsertReportRows());
  EXPECT_FALSE(engine.LastError().isEmpty());
  EXPECT_EQ(Rows(), 0);
  Drop();
  ASSERT_TRUE(engine.CreateReportTable());
  // Closed behind the engine's back: the export has to return false with an error text.
  repo.connection.Close();
  EXPECT_FALSE(engine.InsertReportRows());
  EXPECT_FALSE(engine.LastError().isEmpty());
}

// RiskTable derives from RiskReport but does not inherit its tests, so each suite needs its own
// list of databases.
INSTANTIATE_TEST_SUITE_P(Backends, RiskTable, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

INSTANTIATE_TEST_SUITE_P(Backends, RiskReport, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

TEST(RiskColumns, FiftyFormatsWithTheirCaptionsWidthsAndFills)
{
  const kClassRisk engine;
  ASSERT_EQ(engine.ColumnCount(), 50);
  // Red is in the low byte and blue in the third, so N is red 255, green 163, blue 165.
  const int N = 255 | 163 << 8 | 165 << 16, G = 215 | 215 << 8 | 215 << 16, Y = 255 | 255 << 8 | 204 << 16;
  struct Case {
    int column;
    const char *name, *field, *caption;
    int width, size, fill;
  };
  const Case cases[] = {
      {0, "Categoria_Nome", "Name", "Categoria de risco", 30, 250, N},
      {2, "Categoria_Identificador", "Identifier", "Identificador", 15, 30, G},
      {4, "Evento_Nome", "Name", "Evento de risco", 30, 250, N},
      {6, "Evento_Identificador", "Identifier", "Identificador", 15, 30, G},
      {13, "Agravante_Avaliacao", "FreeText04", "Avaliação gestão de riscos", 15, 250, Y},
      {15, "Impacto_Identificador", "Identifier", "Identificador", 30, 250, G},
      {29, "Controle_Status", "Status", "Status do objeto", 15, 40, G},
      {37, "Teste_Identificador", "Identifier", "Identificador", 30, 30, G},
      {45, "Teste_Percepcao", "FreeText07", "Percepção do consumidor}", 15, 250, Y},
      {49, "Teste_Aspecto", "FreeText11", "Aspecto identificado", 15, 250, Y},
  };
  for (const Case &c : cases) {
    const kClassRisk::sColFormat &f = engine.Column(c.column);
    EXPECT_EQ(f.columnName, c.name);
    EXPECT_EQ(f.sourceField, c.field);
    EXPECT_EQ(f.caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(f.width, c.width) << c.name;
    EXPECT_EQ(f.textSize, c.size) << c.name;
    EXPECT_EQ(f.fillColor, c.fill) << c.name;
    EXPECT_EQ(f.textColor, 0xFFFFFF);
  }
  QList<int> counts;
  for (const kClassRisk::sReportSelect &s : engine.GroupSelects())
    counts.append(s.fieldCount);
  // The counts add up to 50 and give the first column of each group: 0, 4, 8, 14, 26 and 36. A
  // field added to one group moves the columns of all groups after it.
  EXPECT_EQ(counts, QList<int>({4, 4, 6, 12, 10, 14}));
  EXPECT_EQ(engine.GroupSelects()[0].fieldList, "Name, Description, Identifier, FreeText01");
  int width = 0, text = 0, fill = 0;
  QString caption;
  // Column 50 is one past the last. The call still returns true and hands out a default format
  // instead of leaving the variables as they were.
  ASSERT_TRUE(engine.GetColumnFormat(50, width, text, fill, caption));
  EXPECT_EQ(width, 10);
  EXPECT_EQ(caption, "-");
  EXPECT_EQ(fill, 0xC0C0C0);
}

TEST(RiskCells, ZeroEmptyBreaksAndBlankRunsFold)
{
  // Line breaks count as blanks, runs of blanks become one and the ends are trimmed; a text with
  // nothing left becomes a dash. Zero is matched as the exact text "0", so "00" is kept.
  struct Case {
    const char *in, *out;
  } cases[] = {{"0", "-"}, {"", "-"}, {"  a  b ", "a b"}, {"a\r\nb\n\nc", "a b c"}, {"00", "00"}, {"   ", "-"}};
  for (const Case &c : cases)
    EXPECT_EQ(kClassRisk::FormatCellValue(c.in), c.out) << c.in;
}

}  // namespace
