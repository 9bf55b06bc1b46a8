// The Marivel process document's reading: the hierarchy of four models and
// every section's rows and texts.
#include <gtest/gtest.h>

#include "marivelspecdata.h"
#include "processspectestrepo.h"
#include "testsupport.h"

namespace {

using namespace spectest;

const QString kSpecDash = QStringLiteral("---");

class MarivelData : public SpecRepository {
 protected:
  // Three value-added-chain levels above a BPMN model; the top one has no
  // detailing object.
  void Chain()
  {
    AddTypedModel("l1", "Cadeia de valor", "", 1, 20);
    AddTypedModel("l2", "Vendas", "l1", 2, 20);
    AddTypedModel("l3", "Pedido\r\na entrega", "l2", 3, 20);
    AddTypedModel("bpmn", "Aprovar pedido", "l3", 4, 150);
    Detail("o2", "Vendas", "l2", "Macro");
    Detail("o3", "Pedido a entrega", "l3", "Cenário dos pedidos");
    Detail("ob", "Aprovar pedido", "bpmn", "Aprova o pedido");
  }
  QString Hierarchy(const QString &key, kMarivelData &d, int *statements = nullptr)
  {
    kMarivelLoader loader(&repo.connection);
    const QString message = loader.LoadHierarchy(key.isEmpty() ? QString() : M(key), d);
    if (statements)
      *statements = loader.StatementCount();
    return message;
  }
};

TEST_P(MarivelData, TheHierarchyNeedsThreeLevelsAboveTheProcess)
{
  Chain();
  kMarivelData d;
  EXPECT_EQ(Hierarchy("bpmn", d), "");
  EXPECT_EQ(d.BpmnModel.Name, "Aprovar pedido");
  EXPECT_EQ(d.VacLevel3Model.Name, "Pedido a entrega");
  EXPECT_EQ(d.VacLevel3Model.Description, "Cenário dos pedidos.");
  EXPECT_EQ(d.VacLevel2Model.Name, "Vendas");
  EXPECT_EQ(d.VacLevel1Model.Name, "Cadeia de valor");
  EXPECT_FALSE(d.VacLevel1Model.HasObject);

  // A top process; a process without or with two detailing objects; a
  // scenario without one; a deleted process; a loop in the parents.
  AddTypedModel("top", "Topo", "", 1, 150);
  AddTypedModel("bare", "Sem dono", "l3", 4, 150);
  AddTypedModel("twice", "Dois donos", "l3", 4, 150);
  Detail("t1", "Dono 1", "twice");
  Detail("t2", "Dono 2", "twice");
  AddTypedModel("l3b", "Cenário sem dono", "l2", 3, 20);
  AddTypedModel("p3b", "Processo", "l3b", 4, 150);
  Detail("op3b", "Processo", "p3b");
  AddTypedModel("l2b", "Macro sem dono", "l1", 2, 20);
  AddTypedModel("l3c", "Cenário", "l2b", 3, 20);
  Detail("ol3c", "Cenário", "l3c");
  AddTypedModel("p3c", "Processo", "l3c", 4, 150);
  Detail("op3c", "Processo", "p3c");
  AddTypedModel("loopA", "A", "loopB", 3, 150);
  AddTypedModel("loopB", "B", "loopA", 3, 20);
  Detail("oA", "A", "loopA");
  Detail("oB", "B", "loopB");
  const struct {
    const char *model;
    const char *message;
  } cases[] = {
      {"top", "Data for the VAC model Level 3 not found"},
      {"bare", "Data for the VAC model Level 3 not found"},
      {"twice", "Data for the VAC model Level 3 not found"},
      {"p3b", "Data for the VAC model Level 2 not found"},
      {"p3c", "Data for the VAC model Level 1 not found"},
      {"missing", "Data for the BPMN model not found"},
      {"", "Data for the BPMN model not found"},
      {"loopA", "Data for the VAC model Level 2 not found"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.model);
    kMarivelData m;
    int statements = 0;
    EXPECT_EQ(Hierarchy(c.model, m, &statements), QString::fromLatin1(c.message));
    // Two statements per model at most, four models at most.
    EXPECT_LE(statements, 8);
  }
}

TEST_P(MarivelData, SectionsReadTheirRowsAndTexts)
{
  Chain();
  // Indicators in the scenario's allocation model, by height then name.
  AddTypedModel("ind", "Indicadores", "l3", 4, 21);
  Alloc("o3", "ind");
  Node("i1", "Lead time", 111, "ind", "Tempo de ciclo");
  Set("i1", "FreeText01", "dias");
  At("i1", 20);
  Node("i2", "Custo", 111, "ind");
  At("i2", 10);
  Set("o3", "FreeText04", "Reduz\r\ncustos");
  // Steps, with systems and screens in their allocation models.
  AddTypedModel("fad1", "Alocação", "bpmn", 5, 21);
  Node("s1", "Conferir", 11, "bpmn", "Confere\r\no pedido");
  Alloc("s1", "fad1");
  Node("sysA", "A", 30, "fad1");
  Node("sysB", "B", 30, "fad1");
  Put("sysA", "fad1", "sysA2");
  Node("tela", "ME21N tela", 33, "fad1");
  Node("s2", "Aprovar", 190, "bpmn");
  Node("ev", "Pedido recebido", 13, "bpmn");
  // Integration: three origins, one destination.
  const int flow = cxnType;
  Node("p1", "Estoque", 10, "bpmn");
  Node("p2", "Compras", 7, "bpmn");
  Node("p3", "Faturamento", 5, "bpmn");
  Node("p4", "Entrega", 14, "bpmn");
  Connect("p1", "s1", "bpmn", flow);
  Connect("p2", "s1", "bpmn", flow);
  Connect("p3", "s2", "bpmn", flow);
  Connect("s1", "p4", "bpmn", flow);
  // Access profiles: only FAD models under the process count.
  AddTypedModel("fadp", "Perfis", "bpmn", 5, 21);
  Put("s1", "fadp", "s1p");
  Node("prof", "ME21N", 44, "fadp", "Criar\r\npedido");
  Connect("s1p", "prof", "fadp", 41);
  AddTypedModel("other", "Outro", "bpmn", 5, 20);
  Put("s2", "other", "s2o");
  Put("prof", "other", "profo");
  Connect("s2o", "profo", "other", 41);
  // Master data, texts and links of the process object.
  AddTypedModel("mdm", "Dados mestres", "bpmn", 5, 21);
  Alloc("ob", "mdm");
  Node("md1", "Fornecedor", 32, "mdm", "Cadastro\r\nde fornecedores");
  At("md1", 30);
  Node("md2", "Cliente", 32, "mdm");
  At("md2", 30);
  Set("ob", "FreeText05", "");
  Set("ob", "FreeText06", "Impacto?");
  Set("ob", "Link1", "https://exemplo.org/norma");
  Set("ob", "Link1Title", "Norma");
  Set("ob", "Link3", "mailto:processos@exemplo.org");

  kMarivelData d;
  kMarivelLoader loader(&repo.connection);
  ASSERT_EQ(loader.LoadHierarchy(M("bpmn"), d), "");
  loader.Reader().ResetStatementCount();
  loader.LoadSections(d);
  // The steps' systems and screens are read once for the model.
  EXPECT_EQ(loader.StatementCount(), 11);

  EXPECT_EQ(d.ScenarioBenefits, "Reduz\r\ncustos.");
  EXPECT_EQ(d.Configuration, kSpecDash);
  EXPECT_EQ(d.Impacts, "Impacto?");
  EXPECT_EQ(Rows(d.Indicators), QList<QStringList>({{"Custo", kSpecDash, kSpecDash}, {"Lead time", "Tempo de ciclo", "dias"}}));
  EXPECT_EQ(d.Indicators.Level, 2);
  EXPECT_EQ(Rows(d.Steps), QList<QStringList>({{"Aprovar", kSpecDash, kSpecDash, kSpecDash},
                                               {"Conferir", "Confere\r\no pedido", "A, B", "ME21N tela"}}));
  EXPECT_EQ(Rows(d.Integration),
            QList<QStringList>({{"Compras", "Entrega"}, {"Estoque", kSpecDash}, {"Faturamento", kSpecDash}}));
  EXPECT_EQ(Rows(d.Profiles), QList<QStringList>({{"Conferir", "ME21N", "Criar\r\npedido"}}));
  ASSERT_EQ(d.MasterData.size(), 2u);
  EXPECT_EQ(d.MasterData[0], std::make_pair(QStringLiteral("Cliente"), kSpecDash));
  EXPECT_EQ(d.MasterData[1],
            std::make_pair(QStringLiteral("Fornecedor"), QStringLiteral("Cadastro\r\nde fornecedores")));
  ASSERT_EQ(d.Links.size(), 2u);
  EXPECT_EQ(d.Links[0].title, "Norma");
  EXPECT_EQ(d.Links[0].address, "https://exemplo.org/norma");
  EXPECT_EQ(d.Links[1].title, "");
  EXPECT_EQ(d.Links[1].address, "mailto:processos@exemplo.org");
}

// Nothing found, no key or a failed query: three rows of "---".
TEST_P(MarivelData, EmptySectionsGetPlaceholderRows)
{
  Chain();
  kMarivelData d;
  kMarivelLoader loader(&repo.connection);
  ASSERT_EQ(loader.LoadHierarchy(M("bpmn"), d), "");
  loader.LoadSections(d);
  for (const kSpecTable *t : {&d.Indicators, &d.Steps, &d.Integration, &d.Profiles}) {
    ASSERT_EQ(t->RowCount(), 3);
    EXPECT_EQ(t->CellTexts, QStringList(3 * t->ColumnCount(), kSpecDash));
  }
  EXPECT_TRUE(d.MasterData.empty());
  EXPECT_TRUE(d.Links.empty());
  EXPECT_EQ(d.ScenarioBenefits, kSpecDash);
  // No key: no statement either.
  loader.Reader().ResetStatementCount();
  kSpecTable t;
  EXPECT_FALSE(loader.QueryIndicators(QString(), t));
  EXPECT_EQ(t.CellTexts, QStringList(9, kSpecDash));
  EXPECT_EQ(loader.StatementCount(), 0);
  // A failed query.
  repo.connection.Close();
  EXPECT_FALSE(loader.QueryProcessSteps(M("bpmn"), t));
  EXPECT_EQ(t.CellTexts, QStringList(12, kSpecDash));
  EXPECT_FALSE(loader.QueryIntegrationPoints(M("bpmn"), t));
  EXPECT_EQ(t.CellTexts, QStringList(6, kSpecDash));
}

// Names sort as users read them on both databases: case and accents do
// not put a name after "Z".
TEST_P(MarivelData, StepsSortByTheProgramsCollator)
{
  Chain();
  for (const char *name : {"Zeta", "alfa", "Ética", "Beta"})
    Node(QString::fromUtf8(name), QString::fromUtf8(name), 11, "bpmn");
  kMarivelLoader loader(&repo.connection);
  kSpecTable t;
  ASSERT_TRUE(loader.QueryProcessSteps(M("bpmn"), t));
  QStringList names;
  for (const QStringList &r : Rows(t))
    names << r.first();
  EXPECT_EQ(names, QStringList({"alfa", "Beta", "Ética", "Zeta"}));
}

// The lists grow with the model: 150 origins give 150 rows.
TEST_P(MarivelData, ManyIntegrationOriginsAreAllListed)
{
  Chain();
  Node("s1", "Conferir", 11, "bpmn");
  ManyObjects(150, G, M("bpmn"), QStringLiteral("Processo"), 10);
  // ManyObjects names its occurrences itself: map them for Connect.
  for (int i = 0; i < 150; ++i) {
    const QString n = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
    occObject.insert("Processo" + n, "Processo" + n);
    occModel.insert("Processo" + n, "bpmn");
    Connect("Processo" + n, "s1", "bpmn", cxnType);
  }
  kMarivelData d;
  kMarivelLoader loader(&repo.connection);
  ASSERT_EQ(loader.LoadHierarchy(M("bpmn"), d), "");
  loader.LoadSections(d);
  const auto rows = Rows(d.Integration);
  ASSERT_EQ(rows.size(), 150);
  EXPECT_EQ(rows.front(), QStringList({"Processo 00000", kSpecDash}));
  EXPECT_EQ(rows.back(), QStringList({"Processo 00149", kSpecDash}));
}

INSTANTIATE_TEST_SUITE_P(Repositories, MarivelData, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
