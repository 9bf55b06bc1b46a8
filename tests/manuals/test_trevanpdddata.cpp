// The Trevan process definition document's tables: indicators, activities,
// descriptions, master data, GAPs, integration, rationals and impacts.
#include <gtest/gtest.h>

#include "processspectestrepo.h"
#include "trevanpdddata.h"
#include "testsupport.h"

namespace {

using namespace spectest;

const QString kDash = QStringLiteral("-");

QList<QStringList> Placeholders(int columns) { return QList<QStringList>(3, QStringList(columns, kDash)); }

QStringList Column(const kSpecTable &t, int c)
{
  QStringList out;
  for (const QStringList &r : Rows(t))
    out << r.at(c);
  return out;
}

TEST(TrevanItemNumber, TheTotalSetsTheWidth)
{
  const struct {
    int number, total;
    const char *text;
  } cases[] = {{7, 12, "07"},   {7, 5, "07"},      {7, 150, "007"},  {12, 1200, "0012"}, {1, 99, "01"},
               {1, 100, "001"}, {1, 999, "001"},   {1, 1000, "0001"}, {150, 150, "150"}, {100, 50, "100"},
               {12345, 20000, "12345"}};
  for (const auto &c : cases)
    EXPECT_EQ(TrevanItemNumber(c.number, c.total), QString::fromLatin1(c.text)) << c.number << " of " << c.total;
}

TEST(TrevanSignOff, EmptyRowsAtFiftyTwentyThirty)
{
  for (int rows : {6, 4}) {
    const kSpecTable t = TrevanSignOffTable(rows);
    EXPECT_EQ(t.ColumnWidths, QStringList({"50", "20", "30"}));
    EXPECT_EQ(t.HeaderTexts, QStringList({"Nome", "Data", "Assinatura"}));
    EXPECT_EQ(t.CellAlignments, QStringList({"Left", "Left", "Left"}));
    EXPECT_EQ(t.RowCount(), rows);
    EXPECT_EQ(t.CellTexts, QStringList(3 * rows, QString()));
  }
}

class TrevanPddData : public SpecRepository {
 protected:
  void SetUp() override
  {
    SpecRepository::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    // Systems and modules are the systems' dimension.
    ASSERT_GE(SqlUpdateRows(repo.query, QStringLiteral("dbObjectType"), {{QStringLiteral("DimensionType"), 30}},
                            {QStringLiteral("ObjectType IN (30, 31)"), {}}),
              0);
    ASSERT_GE(SqlUpdateRows(repo.query, QStringLiteral("dbObjectType"), {{QStringLiteral("DimensionType"), 0}},
                            {QStringLiteral("ObjectType NOT IN (30, 31) AND DimensionType = 30"), {}}),
              0);
  }
  void AtXY(const QString &occKey, int x, int y)
  {
    ASSERT_EQ(SqlUpdateRows(repo.query, QStringLiteral("dbObjectOcc"),
                            {{QStringLiteral("PositionX"), x}, {QStringLiteral("PositionY"), y}},
                            {QStringLiteral("ObjectOccID = ?"), {S(occKey)}}),
              1);
  }
  // The scenario with its process object detailing the BPMN model.
  void Process()
  {
    AddTypedModel("l3", "Cenário", "", 3, 20);
    AddTypedModel("bpmn", "Aprovar pedido", "l3", 4, 150);
    Detail("ob", "Aprovar pedido", "bpmn");
    Put("ob", "l3");
  }
};

TEST_P(TrevanPddData, ActivitiesLeftToRightWithTheirAllocationModels)
{
  Process();
  AddTypedModel("fad", "Alocação", "bpmn", 5, 21);
  Node("a", "Conferir\r\npedido", 11, "bpmn", "Confere");
  Alloc("a", "fad");
  AtXY("a", 300, 10);
  Put("a", "bpmn", "a2");  // drawn twice: two rows
  AtXY("a2", 50, 90);
  Node("b", "Aprovar", 190, "bpmn");  // no allocation model
  AtXY("b", 100, 10);
  Node("u", "", 16, "bpmn");  // unnamed: no number, no row
  AtXY("u", 10, 10);
  Node("ev", "Recebido", 13, "bpmn");  // an event is no activity
  Node("beta", "Beta", 30, "fad");
  Node("alfa", "Alfa", 30, "fad");
  Put("alfa", "fad", "alfa2");
  Node("tx", "ME21N", 32, "fad");
  Node("r1", "Comprador", 21, "fad");
  Node("r2", "Gerente", 21, "fad");
  Node("r3", "Auditor", 21, "fad");
  Node("fn", "Função", 11, "fad");
  Connect("r1", "fn", "fad", 19);   // role at the origin
  Connect("fn", "r2", "fad", 19);   // role at the destination
  Connect("r3", "fn", "fad", cxnType == 19 ? 20 : cxnType);  // not "executa"
  Node("r4", "Diretor", 21, "fad");
  Connect("r4", "r2", "fad", 19);   // roles at both ends

  kTrevanPddLoader loader(&repo.connection);
  kSpecTable t;
  ASSERT_TRUE(loader.QueryActivities(M("bpmn"), t));
  EXPECT_EQ(t.HeaderTexts, QStringList({"ID", "Nome da Atividade", "Sistema", "Transação", "Cargo Executor"}));
  EXPECT_EQ(t.ColumnWidths, QStringList({"10", "38", "16", "16", "20"}));
  EXPECT_EQ(t.Level, 1);
  const QList<QStringList> expected = {{"01", "Conferir pedido", "Alfa, Beta", "ME21N", "Comprador, Diretor, Gerente"},
                                       {"02", "Aprovar", kDash, kDash, kDash},
                                       {"03", "Conferir pedido", "Alfa, Beta", "ME21N", "Comprador, Diretor, Gerente"}};
  EXPECT_EQ(Rows(t), expected);
  // Read with the other tables, through the process's objects.
  kTrevanPddSections s;
  loader.LoadSections(M("bpmn"), M("l3"), O("ob"), QString(), s);
  EXPECT_EQ(Rows(s.Activities), expected);

  kTrevanActivityTexts texts;
  ASSERT_TRUE(loader.QueryActivityTexts(M("bpmn"), texts));
  ASSERT_EQ(texts.items.size(), 3u);
  EXPECT_EQ(texts.items[0].title, "01. Conferir pedido");
  EXPECT_EQ(texts.items[0].description, "Confere");
  EXPECT_EQ(texts.items[1].title, "02. Aprovar");
  EXPECT_EQ(texts.items[1].description, "Descrição não informada.");
  // The lookups are read once for the model, not per activity.
  loader.Reader().ResetStatementCount();
  loader.QueryActivities(M("bpmn"), t);
  EXPECT_EQ(loader.StatementCount(), 3);
}

// Name lists that would join into the same text keep cells of their own:
// a system drawn twice, and one whose name holds the joining character.
TEST_P(TrevanPddData, ListsThatJoinAlikeKeepTheirOwnCells)
{
  Process();
  AddTypedModel("fad", "Alocação", "bpmn", 5, 21);
  AddTypedModel("fad2", "Alocação 2", "bpmn", 5, 21);
  Node("a", "Conferir", 11, "bpmn");
  Alloc("a", "fad");
  AtXY("a", 10, 10);
  Node("b", "Aprovar", 11, "bpmn");
  Alloc("b", "fad2");
  AtXY("b", 100, 10);
  Node("x", "X", 30, "fad");
  Put("x", "fad", "x2");
  const QString joined = QStringLiteral("X") + QChar(0x1f) + QStringLiteral("X");
  Node("y", joined, 30, "fad2");
  kTrevanPddLoader loader(&repo.connection);
  kSpecTable t;
  ASSERT_TRUE(loader.QueryActivities(M("bpmn"), t));
  EXPECT_EQ(Rows(t), QList<QStringList>({{"01", "Conferir", "X", kDash, kDash}, {"02", "Aprovar", joined, kDash, kDash}}));
}

TEST_P(TrevanPddData, ActivityNumbersFollowTheOccurrenceTotal)
{
  Process();
  const struct {
    int named, unnamed;
    const char *first, *last;
  } cases[] = {{12, 0, "01", "12"}, {150, 0, "001", "150"}, {99, 1, "001", "099"}};
  int model = 0;
  for (const auto &c : cases) {
    const QString key = QStringLiteral("m%1").arg(++model);
    AddTypedModel(key, "Processo", "l3", 4, 150);
    ManyObjects(c.named, G, M(key), QStringLiteral("Atividade ") + key, 11);
    for (int i = 0; i < c.unnamed; ++i)
      Node(key + QString::number(i), "", 11, key);
    kTrevanPddLoader loader(&repo.connection);
    kSpecTable t;
    ASSERT_TRUE(loader.QueryActivities(M(key), t));
    const QStringList ids = Column(t, 0);
    ASSERT_EQ(ids.size(), c.named);
    EXPECT_EQ(ids.first(), QString::fromLatin1(c.first));
    EXPECT_EQ(ids.last(), QString::fromLatin1(c.last));
  }
}

TEST_P(TrevanPddData, DescriptionsOfUnnamedActivitiesOnly)
{
  Process();
  Node("u1", "", 11, "bpmn", "Sem nome");
  kTrevanPddLoader loader(&repo.connection);
  kTrevanActivityTexts texts;
  EXPECT_TRUE(loader.QueryActivityTexts(M("bpmn"), texts));
  EXPECT_TRUE(texts.found);
  EXPECT_TRUE(texts.items.empty());
  EXPECT_FALSE(loader.QueryActivityTexts(M("l3"), texts));
  EXPECT_FALSE(texts.found);
  EXPECT_FALSE(loader.QueryActivityTexts(QString(), texts));
}

TEST_P(TrevanPddData, IndicatorsOnePerPosition)
{
  Process();
  AddTypedModel("ind", "Indicadores", "l3", 4, 21);
  Node("i1", "Lead time", 111, "ind", "Tempo");
  Set("i1", "FreeText05", "Tático");
  Set("i1", "FreeText04", "Mensal");
  AtXY("i1", 10, 10);
  Put("i1", "ind", "i1b");  // a second position: a second row
  AtXY("i1b", 10, 80);
  Node("i2", "Custo", 111, "ind");
  Put("i2", "ind", "i2b");  // the same position: one row
  kTrevanPddLoader loader(&repo.connection);
  kSpecTable t;
  ASSERT_TRUE(loader.QueryIndicators(M("ind"), t));
  EXPECT_EQ(t.HeaderTexts, QStringList({"Nome do Indicador", "Descrição", "Nível", "Frequência"}));
  EXPECT_EQ(t.HeaderAlignments, QStringList({"Left", "Center", "Center", "Center"}));
  EXPECT_EQ(Rows(t), QList<QStringList>({{"Custo", kDash, kDash, kDash},
                                         {"Lead time", "Tempo", "Tático", "Mensal"},
                                         {"Lead time", "Tempo", "Tático", "Mensal"}}));
  // None, no key, a failed query: three rows of "-".
  EXPECT_FALSE(loader.QueryIndicators(M("bpmn"), t));
  EXPECT_EQ(Rows(t), Placeholders(4));
  EXPECT_FALSE(loader.QueryIndicators(QString(), t));
  EXPECT_EQ(Rows(t), Placeholders(4));
  repo.connection.Close();
  EXPECT_FALSE(loader.QueryIndicators(M("ind"), t));
  EXPECT_EQ(Rows(t), Placeholders(4));
  EXPECT_FALSE(loader.QueryActivities(M("bpmn"), t));
  EXPECT_EQ(Rows(t), Placeholders(5));
}

// Chapters 4 to 8 over a process whose objects and the process itself
// carry allocation models.
class TrevanPddChapters : public TrevanPddData {
 protected:
  void Build()
  {
    Process();
    AddTypedModel("palloc", "Alocação do processo", "l3", 4, 21);
    Alloc("ob", "palloc");
    AddTypedModel("fad", "FAD", "bpmn", 5, 21);
    AddTypedModel("fad2", "FAD 2", "bpmn", 5, 21);
    Node("a", "Conferir", 11, "bpmn");
    Alloc("a", "fad");
    Node("b", "Aprovar", 11, "bpmn");
    Alloc("b", "fad2");
    // Master data and impacts of the process allocation model.
    Node("md1", "Fornecedor", 55, "palloc");
    Set("md1", "FreeText01", "Cadastro");
    Node("md2", "Cliente", 55, "palloc");
    Node("im1", "Zeladoria", 12, "palloc");
    Set("im1", "FreeText01", "Impacto Externo");
    Node("im2", "Área", 12, "palloc");
    Set("im2", "FreeText01", "Impacto Organizacional");
    Node("im3", "Balcão", 12, "palloc");
    // GAPs: in the FADs with systems, and one in the process allocation model.
    Node("g1", "GAP sem sistema", 70, "fad2");
    Node("g2", "GAP <&> \"aspas\"", 70, "fad");
    Node("s1", "SAP", 30, "fad");
    Node("s2", "CRM", 31, "fad");
    Node("gp", "GAP do processo", 70, "palloc");
    Node("sp", "Legado", 30, "palloc");
    // Rationals: the marker exactly, in both kinds of models.
    const QString marker = QStringLiteral("Racional de configuração");
    Set("gp", "FreeText06", marker);
    Set("g2", "FreeText06", marker);
    Node("g3", "GAP outro marcador", 70, "fad");
    Set("g3", "FreeText06", "racional de configuração");
    Node("g4", "GAP com espaço", 70, "fad");
    Set("g4", "FreeText06", QVariant(marker + QStringLiteral(" ")));
  }
};

TEST_P(TrevanPddChapters, EachChapterListsItsObjects)
{
  Build();
  kTrevanPddLoader loader(&repo.connection);
  kSpecTable t;
  const QString palloc = M("palloc");
  ASSERT_TRUE(loader.QueryMasterData(palloc, t));
  EXPECT_EQ(t.HeaderTexts, QStringList({"ID", "Nome do Dado Mestre", "Tipo de Dado Mestre"}));
  EXPECT_EQ(Rows(t), QList<QStringList>({{"01", "Cliente", kDash}, {"02", "Fornecedor", "Cadastro"}}));

  // The process allocation model is not searched for GAPs.
  loader.Reader().ResetStatementCount();
  ASSERT_TRUE(loader.QueryGaps(M("bpmn"), t));
  EXPECT_EQ(t.HeaderTexts, QStringList({"ID", "Nome do GAP", "Sistema/Módulo"}));
  EXPECT_EQ(Rows(t), QList<QStringList>({{"01", "GAP <&> \"aspas\"", "CRM, SAP"},
                                         {"02", "GAP com espaço", "CRM, SAP"},
                                         {"03", "GAP outro marcador", "CRM, SAP"},
                                         {"04", "GAP sem sistema", kDash}}));
  // The model's objects, the dimension's types (read once per run; MariaDB
  // joins them to the objects instead) and its allocation models' objects
  // with their systems; each GAP is drawn there only, so its models need no
  // look-up: each list read once, whatever the number of GAPs.
  EXPECT_EQ(loader.StatementCount(), GetParam() == Backend::MariaDb ? 2 : 3);
  loader.Reader().ResetStatementCount();
  loader.QueryGaps(M("bpmn"), t);
  EXPECT_EQ(loader.StatementCount(), 2);

  // Rationals: the process allocation model first, the marker exactly.
  ASSERT_TRUE(loader.QueryRationals(M("bpmn"), palloc, t));
  EXPECT_EQ(t.HeaderTexts, QStringList({"ID", "Nome do Racional"}));
  EXPECT_EQ(Rows(t), QList<QStringList>({{"01", "GAP <&> \"aspas\""}, {"02", "GAP do processo"}}));

  // Impacts by their type's text.
  ASSERT_TRUE(loader.QueryImpacts(palloc, t));
  EXPECT_EQ(t.HeaderTexts, QStringList({"ID", "Nome do Impacto", "Tipo de Impacto"}));
  EXPECT_EQ(Rows(t), QList<QStringList>({{"01", "Balcão", kDash},
                                         {"02", "Zeladoria", "Impacto Externo"},
                                         {"03", "Área", "Impacto Organizacional"}}));
}

// A GAP's systems are those of every FAD it is drawn in, also a FAD no
// object of the process is allocated to; a model of another type adds none,
// also when an object of the process is allocated to it.
TEST_P(TrevanPddChapters, GapSystemsComeFromEveryFadTheGapIsIn)
{
  Build();
  AddTypedModel("fad3", "FAD 3", "bpmn", 5, 21);
  Put("g1", "fad3", "g1b");
  Node("s3", "ERP", 30, "fad3");
  AddTypedModel("outro", "Outro", "bpmn", 5, 150);
  Put("g1", "outro", "g1c");
  Node("s4", "Mainframe", 30, "outro");
  AddTypedModel("alocado", "Alocado sem ser FAD", "bpmn", 5, 150);
  Node("c", "Arquivar", 11, "bpmn");
  Alloc("c", "alocado");
  Node("g5", "GAP em outro tipo", 70, "alocado");
  Node("s5", "Legado", 31, "alocado");
  const QList<QStringList> expected = {{"01", "GAP <&> \"aspas\"", "CRM, SAP"},
                                       {"02", "GAP com espaço", "CRM, SAP"},
                                       {"03", "GAP em outro tipo", kDash},
                                       {"04", "GAP outro marcador", "CRM, SAP"},
                                       {"05", "GAP sem sistema", "ERP"}};
  kTrevanPddLoader loader(&repo.connection);
  kSpecTable t;
  ASSERT_TRUE(loader.QueryGaps(M("bpmn"), t));
  EXPECT_EQ(Rows(t), expected);
  kTrevanPddSections s;
  loader.LoadSections(M("bpmn"), M("l3"), O("ob"), M("palloc"), s);
  EXPECT_EQ(Rows(s.Gaps), expected);
}

TEST_P(TrevanPddChapters, MissingAllocationModelsGivePlaceholders)
{
  Build();
  kTrevanPddLoader loader(&repo.connection);
  kSpecTable t;
  // No process allocation model: placeholders in 4 and 8, while 7 still
  // lists the rationals of the objects' allocation models.
  for (const QString &none : {QString(), QStringLiteral("0"), M("nenhum")}) {
    SCOPED_TRACE(none.toStdString());
    EXPECT_FALSE(loader.QueryMasterData(none, t));
    EXPECT_EQ(Rows(t), Placeholders(3));
    EXPECT_FALSE(loader.QueryImpacts(none, t));
    EXPECT_EQ(Rows(t), Placeholders(3));
    EXPECT_TRUE(loader.QueryRationals(M("bpmn"), none, t));
    EXPECT_EQ(Rows(t), QList<QStringList>({{"01", "GAP <&> \"aspas\""}}));
  }
  // An allocation id of exactly 3 characters is not searched.
  ASSERT_TRUE(DbCreateModelRow(repo.query, QStringLiteral("abc"), G, M("l3"), QStringLiteral("Curta"), 21, 4,
                               QString(), QStringLiteral("u"), QStringLiteral("m")));
  Obj("g5", "GAP curto", 70);
  Set("g5", "FreeText06", QStringLiteral("Racional de configuração"));
  Occurrence(S("g5"), O("g5"), QStringLiteral("abc"));
  EXPECT_TRUE(loader.QueryRationals(M("bpmn"), QStringLiteral("abc"), t));
  EXPECT_EQ(Rows(t), QList<QStringList>({{"01", "GAP <&> \"aspas\""}}));
  EXPECT_TRUE(loader.QueryImpacts(QStringLiteral("abc"), t) == false);
  // A process model whose objects have no allocation model.
  EXPECT_FALSE(loader.QueryGaps(M("fad"), t));
  EXPECT_EQ(Rows(t), Placeholders(3));
  EXPECT_FALSE(loader.QueryRationals(M("fad"), QString(), t));
  EXPECT_EQ(Rows(t), Placeholders(2));
  // A failed query: placeholders, the integration header only.
  repo.connection.Close();
  EXPECT_FALSE(loader.QueryMasterData(M("palloc"), t));
  EXPECT_EQ(Rows(t), Placeholders(3));
  EXPECT_FALSE(loader.QueryGaps(M("bpmn"), t));
  EXPECT_EQ(Rows(t), Placeholders(3));
  EXPECT_FALSE(loader.QueryRationals(M("bpmn"), M("palloc"), t));
  EXPECT_EQ(Rows(t), Placeholders(2));
  EXPECT_FALSE(loader.QueryImpacts(M("palloc"), t));
  EXPECT_EQ(Rows(t), Placeholders(3));
  EXPECT_FALSE(loader.QueryIntegration(M("bpmn"), M("l3"), O("ob"), t));
  EXPECT_TRUE(t.CellTexts.isEmpty());
  EXPECT_EQ(t.HeaderTexts, QStringList({"ID", "Nome do Processo"}));
}

// A column name outside dbObject's free texts is never put into a
// statement: the table keeps its placeholder rows.
TEST_P(TrevanPddChapters, ColumnsOutsideTheFixedSeriesRunNoStatement)
{
  Build();
  kTrevanPddParameters p;
  p.MasterDataColumn = QStringLiteral("Name FROM dbObject --");
  p.ImpactColumn = QStringLiteral("FreeText11");
  p.RationalColumn = QStringLiteral("dbObject.Name");
  p.IndicatorColumn1 = QStringLiteral("FreeText05, (SELECT 1)");
  kTrevanPddLoader loader(&repo.connection, p);
  kSpecTable t;
  EXPECT_FALSE(loader.QueryMasterData(M("palloc"), t));
  EXPECT_EQ(Rows(t), Placeholders(3));
  EXPECT_FALSE(loader.QueryImpacts(M("palloc"), t));
  EXPECT_EQ(Rows(t), Placeholders(3));
  EXPECT_FALSE(loader.QueryRationals(M("bpmn"), M("palloc"), t));
  EXPECT_EQ(Rows(t), Placeholders(2));
  EXPECT_FALSE(loader.QueryIndicators(M("palloc"), t));
  EXPECT_EQ(Rows(t), Placeholders(4));
  EXPECT_EQ(loader.StatementCount(), 0);
}

// The whole process read at once: the tables from their own identifiers.
TEST_P(TrevanPddChapters, SectionsOfAProcess)
{
  Build();
  kTrevanPddLoader loader(&repo.connection);
  kTrevanPddSections s;
  loader.LoadSections(M("bpmn"), M("l3"), O("ob"), M("palloc"), s);
  EXPECT_EQ(Rows(s.Indicators), Placeholders(4));
  EXPECT_EQ(Column(s.Activities, 1), QStringList({"Aprovar", "Conferir"}));
  EXPECT_EQ(s.ActivityTexts.items.size(), 2u);
  EXPECT_EQ(s.MasterData.RowCount(), 2);
  EXPECT_EQ(s.Gaps.RowCount(), 4);
  EXPECT_TRUE(s.Integration.CellTexts.isEmpty());
  EXPECT_EQ(s.Rationals.RowCount(), 2);
  EXPECT_EQ(s.Impacts.RowCount(), 3);
  // Thirteen statements whatever the number of activities and GAPs.
  EXPECT_LE(loader.StatementCount(), 14);
}

// The process allocation model's indicators, master data and impacts read
// together give the rows each table reads alone: twins made distinct as
// the database makes them (MariaDB ignores trailing blanks), rows apart
// where a column of the table differs, a text outside the table no cause.
TEST_P(TrevanPddChapters, OwnTablesReadTogetherAsEachAlone)
{
  Build();
  const QString palloc = M("palloc");
  Node("md3", "Fornecedor", 55, "palloc", "Outra descrição");  // a twin of md1 but its description
  Set("md3", "FreeText01", "Cadastro");
  Node("md4", "Fornecedor", 55, "palloc");  // another type text: a row of its own
  Set("md4", "FreeText01", "Cadastro 2");
  Node("md5", "Cliente ", 55, "palloc");  // md2 but a trailing blank
  Node("im4", "Zeladoria", 12, "palloc");
  Set("im4", "FreeText01", "Impacto Externo");
  Node("i1", "Lead time", 111, "palloc", "Tempo");
  Set("i1", "FreeText05", "Tático");
  AtXY("i1", 10, 10);
  Put("i1", "palloc", "i1b");  // the same position: one row
  AtXY("i1b", 10, 10);
  Put("i1", "palloc", "i1c");  // another one: a second row
  AtXY("i1c", 10, 90);
  Node("i2", "Lead time", 111, "palloc", "Tempo ");
  Set("i2", "FreeText05", "Tático");
  AtXY("i2", 10, 10);
  kTrevanPddLoader alone(&repo.connection);
  kSpecTable indicators, masterData, impacts;
  ASSERT_TRUE(alone.QueryIndicators(palloc, indicators));
  ASSERT_TRUE(alone.QueryMasterData(palloc, masterData));
  ASSERT_TRUE(alone.QueryImpacts(palloc, impacts));
  EXPECT_EQ(masterData.RowCount(), GetParam() == Backend::MariaDb ? 3 : 4);
  EXPECT_EQ(impacts.RowCount(), 3);

  kTrevanPddLoader together(&repo.connection);
  kTrevanPddSections s;
  together.LoadSections(M("bpmn"), M("l3"), O("ob"), palloc, s);
  EXPECT_EQ(Rows(s.Indicators), Rows(indicators));
  EXPECT_EQ(Rows(s.MasterData), Rows(masterData));
  EXPECT_EQ(Rows(s.Impacts), Rows(impacts));
  // Types shared by two tables: each table reads alone, as it would.
  kTrevanPddParameters shared;
  shared.ImpactObjectType = shared.MasterDataObjectType;
  kTrevanPddLoader apart(&repo.connection, shared);
  kTrevanPddSections t;
  apart.LoadSections(M("bpmn"), M("l3"), O("ob"), palloc, t);
  EXPECT_EQ(Rows(t.MasterData), Rows(masterData));
  EXPECT_EQ(t.Impacts.RowCount(), masterData.RowCount());
  EXPECT_EQ(apart.StatementCount(), together.StatementCount() + 2);
}

// Rows whose texts hold control characters stay apart: the same characters
// split differently between the name and the type are two rows.
TEST_P(TrevanPddChapters, OwnTablesKeepRowsThatDifferWhereTheirFieldsMeet)
{
  Build();
  const QString palloc = M("palloc");
  const QChar gs(0x1d);
  Node("md6", QStringLiteral("Fornecedor") + gs + QStringLiteral("Cadastro"), 55, "palloc");
  Set("md6", "FreeText01", "Pessoa");
  Node("md7", "Fornecedor", 55, "palloc");
  Set("md7", "FreeText01", QString(QStringLiteral("Cadastro") + gs + QStringLiteral("Pessoa")));
  kTrevanPddLoader alone(&repo.connection);
  kSpecTable masterData;
  ASSERT_TRUE(alone.QueryMasterData(palloc, masterData));
  EXPECT_EQ(masterData.RowCount(), 4);

  kTrevanPddLoader together(&repo.connection);
  kTrevanPddSections s;
  together.LoadSections(M("bpmn"), M("l3"), O("ob"), palloc, s);
  EXPECT_EQ(Rows(s.MasterData), Rows(masterData));
}

// 100 rows of which 5 are unnamed are numbered 001 to 095.
TEST_P(TrevanPddChapters, UnnamedRowsCountInTheWidth)
{
  Build();
  AddTypedModel("many", "Muitos", "l3", 4, 21);
  ManyObjects(95, G, M("many"), QStringLiteral("Dado"), 55);
  // Distinct types keep the unnamed rows apart.
  for (int i = 0; i < 5; ++i) {
    Node(QStringLiteral("x%1").arg(i), "", 55, "many");
    Set(QStringLiteral("x%1").arg(i), "FreeText01", QStringLiteral("tipo %1").arg(i));
  }
  kTrevanPddLoader loader(&repo.connection);
  kSpecTable t;
  ASSERT_TRUE(loader.QueryMasterData(M("many"), t));
  const QStringList ids = Column(t, 0);
  ASSERT_EQ(ids.size(), 95);
  EXPECT_EQ(ids.first(), "001");
  EXPECT_EQ(ids.last(), "095");
}

TEST_P(TrevanPddChapters, IntegrationMergesOneSortedList)
{
  Build();
  // Processes in the process model (the process object itself left out),
  // predecessors and successors in the scenario model.
  Node("p1", "estoque", 10, "bpmn");
  Node("p2", "Compras", 5, "bpmn");
  Node("p3", "Ética", 14, "bpmn");
  Put("ob", "bpmn", "obb");
  Node("p4", "Compras", 7, "l3");
  Node("p5", "Zeta", 10, "l3");
  Node("p6", "Estoque", 10, "l3");
  Node("p7", "Ativo", 13, "l3");  // not a process type
  Connect("p4", "ob", "l3", cxnType);
  Connect("p6", "ob", "l3", cxnType);
  Connect("p7", "ob", "l3", cxnType);
  Connect("ob", "p5", "l3", cxnType);
  // A case variant of a name met twice: the twin is written once, the
  // variant apart.
  Node("p8", "compras", 10, "l3");
  Connect("ob", "p8", "l3", cxnType);
  kTrevanPddLoader loader(&repo.connection);
  kSpecTable t;
  ASSERT_TRUE(loader.QueryIntegration(M("bpmn"), M("l3"), O("ob"), t));
  EXPECT_EQ(Rows(t), QList<QStringList>({{"01", "compras"},
                                         {"02", "Compras"},
                                         {"03", "estoque"},
                                         {"04", "Estoque"},
                                         {"05", "Ética"},
                                         {"06", "Zeta"}}));
  // Nothing related: the header row only.
  EXPECT_TRUE(loader.QueryIntegration(M("fad"), M("fad2"), O("ob"), t));
  EXPECT_TRUE(t.CellTexts.isEmpty());
  EXPECT_FALSE(loader.QueryIntegration(M("bpmn"), QStringLiteral("ab"), O("ob"), t));
  EXPECT_EQ(Rows(t), Placeholders(2));
}

// 50 names met twice make 100 entries: three digits, each name once.
TEST_P(TrevanPddChapters, IntegrationWidthCountsTheDuplicates)
{
  Build();
  ManyObjects(50, G, M("bpmn"), QStringLiteral("Processo"), 10);
  for (int i = 0; i < 50; ++i) {
    const QString n = QStringLiteral("Processo%1").arg(i, 5, 10, QLatin1Char('0'));
    Put(n, "l3", n + "s");
    occObject.insert(n + "s", n);
    Connect(n + "s", "ob", "l3", cxnType);
  }
  kTrevanPddLoader loader(&repo.connection);
  kSpecTable t;
  ASSERT_TRUE(loader.QueryIntegration(M("bpmn"), M("l3"), O("ob"), t));
  const QStringList ids = Column(t, 0);
  ASSERT_EQ(ids.size(), 50);
  EXPECT_EQ(ids.first(), "001");
  EXPECT_EQ(ids.last(), "050");
}

INSTANTIATE_TEST_SUITE_P(Repositories, TrevanPddData, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);
INSTANTIATE_TEST_SUITE_P(Repositories, TrevanPddChapters, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
