/*
 * Checks how kClassProjTemplate plans a new project: groups holding models, which in turn hold
 * objects, all kept in fixed arrays indexed by zero-based group, model and object. A Configure
 * call first decides which choices the methodology database supports, and a Create call then fills
 * the arrays from that decision; AddGroup, AddModel and AddObjects fill single slots directly. The
 * plan reads the database through the query given to SetQuery, and without one it falls back to
 * fixed answers. The fixture rewrites its rows before each test, since one test changes them.
 */
#include "kclassprojtemplate.h"
#include "methodologytestdb.h"

using namespace methtest;

namespace {

using T = kClassProjTemplate;

class ProjTemplate : public testing::TestWithParam<Backend> {
 protected:
  static std::map<Backend, std::unique_ptr<MethodologyDb>> &Store()
  {
    static std::map<Backend, std::unique_ptr<MethodologyDb>> store;
    return store;
  }
  static void TearDownTestSuite() { Store().clear(); }

  void SetUp() override
  {
    // The fill function does nothing on purpose: only the database itself is shared, and the rows
    // are written below for each test.
    db = SharedDb(Store(), GetParam(), QStringLiteral("meth_template"), [](MethodologyDb &) {});
    if (!db)
      GTEST_SKIP() << "no test MariaDB server (run ./test.sh)";
    // Emptying the tables first keeps rows from piling up across tests. A repeated row would
    // matter, because an object type with two rule rows in a model is not creatable.
    for (const char *t : {"dbModelObject", "dbModelType", "dbObjectType"})
      db->Exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    db->Begin();
    // eEPC (20) is not available at the first level; FT (30) has no rules.
    for (auto [m, name, levelOne] :
         {std::tuple{10, "Cadeia de valor", 1}, {150, "Colaboração BPMN", 1}, {233, "EPC", 1}, {20, "eEPC", 0},
          {30, "Fluxo de trabalho", 1}, {40, "Organograma", 1}, {50, "Mapa de sistemas", 1},
          {60, "Mapa de informações", 1}, {231, "Processo detalhado", 0}})
      db->ModelType(m, QString::fromUtf8(name), levelOne, 0, 1);
    for (auto [t, name, dim] :
         {std::tuple{5, "Processo de valor", 10}, {10, "Processo", 10}, {11, "Função", 10}, {16, "Evento", 10},
          {190, "Tarefa", 10}, {191, "Tarefa de usuário", 10}, {20, "Unidade", 20}, {21, "Cargo", 20},
          {30, "Aplicação", 30}, {59, "Cluster", 40}, {62, "Meta", 80}})
      db->ObjectType(t, QString::fromUtf8(name), dim, 1);
    db->ModelObject(10, 1, 5, kNull, 1, 1);
    db->ModelObject(10, 2, 10, kNull, 1, 1);
    // The last argument is the right to create a definition. It is 0 for 190, so the pick for
    // model type 150 has to move on to 191; 20 and 21 in model type 40 work the same way.
    db->ModelObject(150, 1, 190, kNull, 1, 0);
    db->ModelObject(150, 2, 191, kNull, 1, 1);
    db->ModelObject(233, 1, 11, kNull, 1, 1);  // two rule rows: not taken
    db->ModelObject(233, 2, 11, 16, 1, 1);
    db->ModelObject(233, 3, 16, kNull, 1, 1);
    db->ModelObject(20, 1, 11, kNull, 1, 1);
    db->ModelObject(40, 1, 20, kNull, 1, 0);
    db->ModelObject(40, 2, 21, kNull, 1, 1);
    db->ModelObject(50, 1, 30, kNull, 1, 1);
    db->ModelObject(60, 1, 59, kNull, 1, 1);
    db->ModelObject(120, 1, 62, kNull, 1, 1);  // model type 120 is not at the first level
    db->Commit();
    // The plan works through a query that belongs to the shared database. That stays valid during
    // the test, because the store is cleared only after the whole suite.
    plan.SetQuery(&db->query);
  }

  MethodologyDb *db = nullptr;
  T plan;
};

// Reads only the first ObjectCount entries, so names beyond the count would not show up here.
QStringList ObjectNames(const T &p, int g, int s)
{
  QStringList names;
  for (int k = 0; k < p.ObjectCount[g][s]; ++k)
    names << p.ObjectName[g][s][k];
  return names;
}

TEST(ProjTemplateTexts, NumbersAndPrefixes)
{
  // A single digit gets a leading zero, and two digits stay as they are.
  for (auto [n, text] : {std::pair{0, "00"}, {1, "01"}, {9, "09"}, {10, "10"}, {12, "12"}, {16, "16"}})
    EXPECT_EQ(T::FormatTwoDigits(n), QLatin1String(text)) << n;
  // Both indexes start at zero and are shown from one, so group 8, model 2 gives "09.3 ". The
  // trailing space lets the prefix be put directly in front of a name.
  for (auto [g, s, text] : {std::tuple{0, 0, "01.1 "}, {8, 2, "09.3 "}, {11, 0, "12.1 "}, {1, 4, "02.5 "}})
    EXPECT_EQ(T::GetModelNumberPrefix(g, s), QLatin1String(text));
}

TEST(ProjTemplateNoQuery, TestsFailAndNamesFallBack)
{
  // No SetQuery call, so no question can reach a database: tests answer false, the pick is 0 and
  // names become the generic words.
  T p;
  EXPECT_FALSE(p.IsModelTypeOffered(10));
  EXPECT_FALSE(p.IsDimensionOffered(20));
  EXPECT_FALSE(p.CanCreateObjectDef(10, 5));
  EXPECT_EQ(p.PickObjectType(10), 0);
  EXPECT_EQ(p.GetModelTypeName(10), QStringLiteral("Modelo"));
  EXPECT_EQ(p.GetObjectTypeName(10), QStringLiteral("Objeto"));
  // The process group follows the choice; nothing else is offered.
  EXPECT_TRUE(p.ConfigureDimensionsTemplate(true, true, false, false, false, true, false, false, false, false,
                                            false, false, false, false, false, false));
  // VAC, BPMN and organisation were asked for, but none can be confirmed without a query. Only the
  // process group stays on, which is why the call still returns true.
  EXPECT_FALSE(p.NotationOn[0] || p.NotationOn[1] || p.GroupOn[1]);
  EXPECT_EQ(p.EnabledGroupCount, 1);
}

TEST_P(ProjTemplate, MethodologyTests)
{
  EXPECT_TRUE(plan.IsModelTypeOffered(10));
  EXPECT_FALSE(plan.IsModelTypeOffered(20));
  EXPECT_FALSE(plan.IsModelTypeOffered(99));  // no row
  // A dimension counts when an object type of it has a rule in a first-level model type. Dimension
  // 20 gets there through types 20 and 21 in model type 40.
  EXPECT_TRUE(plan.IsDimensionOffered(20));
  EXPECT_TRUE(plan.IsDimensionOffered(40));
  EXPECT_FALSE(plan.IsDimensionOffered(80));  // only in a model type not at the first level
  // 62 is an object type code, not a dimension, and must not be taken for one.
  EXPECT_FALSE(plan.IsDimensionOffered(62));
  EXPECT_FALSE(plan.CanCreateObjectDef(233, 11));  // two rule rows
  EXPECT_FALSE(plan.CanCreateObjectDef(40, 20));
  struct Pick {
    int model, object;
  };
  // The pick is the first creatable object type of the model. In 233, type 11 is passed over for
  // its two rule rows, which leaves 16; in 150 and 40 the first type lacks the create flag. 0
  // means that no type qualifies, be it for lack of rules or of the model type itself.
  for (Pick c : {Pick{10, 5}, {231, 0}, {150, 191}, {233, 16}, {40, 21}, {50, 30}, {60, 59}, {30, 0}, {241, 0}})
    EXPECT_EQ(plan.PickObjectType(std::uint8_t(c.model)), c.object) << c.model;
  EXPECT_EQ(plan.GetModelTypeName(40), QStringLiteral("Organograma"));
  // 77 has no row, so the generic name is used instead of an empty one.
  EXPECT_EQ(plan.GetModelTypeName(77), QStringLiteral("Modelo"));
  EXPECT_EQ(plan.GetObjectTypeName(11), QStringLiteral("Função"));
  EXPECT_EQ(plan.GetObjectTypeName(0), QStringLiteral("Objeto"));
}

TEST_P(ProjTemplate, DimensionsTemplateWithVacAndEpc)
{
  // The first five flags are the notations VAC, BPMN, EPC, eEPC and FT; organisation follows.
  // Chosen here are VAC, EPC and organisation, so two groups are enabled: processes and
  // organisation.
  ASSERT_TRUE(plan.ConfigureDimensionsTemplate(true, false, true, false, false, true, false, false, false, false,
                                               false, false, false, false, false, false));
  EXPECT_EQ(plan.EnabledGroupCount, 2);
  // Asks for eight objects in each process model, with identifiers but without sub-levels, and for
  // two objects in each model of the other groups.
  ASSERT_TRUE(plan.CreateDimensionsTemplateProject(QStringLiteral("P1"), 8, true, false, 2, false, false));
  EXPECT_EQ(plan.ProjectName, QStringLiteral("P1"));
  EXPECT_EQ(plan.GroupCount, 12);
  EXPECT_EQ(plan.GroupName[0], QStringLiteral("Dimensão 01: Processos de Negócio"));
  EXPECT_EQ(plan.GroupName[11], QStringLiteral("Dimensão 12: Inovação e Melhoria"));
  // Counts all slots of the group, enabled or not. Enabled notations fill the first slots without
  // gaps: EPC is the third choice but gets slot 1 and the number 01.2, and slots 2 to 4 stay
  // disabled.
  EXPECT_EQ(plan.ModelCount[0], 5);
  EXPECT_EQ(plan.ModelName[0][0], QStringLiteral("01.1 Processos com padrão VAC"));
  EXPECT_EQ(plan.ModelTypeCode[0][0], 10);
  EXPECT_EQ(plan.ModelName[0][1], QStringLiteral("01.2 Processos com padrão EPC"));
  EXPECT_EQ(plan.ModelTypeCode[0][1], 233);
  EXPECT_TRUE(plan.ModelEnabled[0][0] && plan.ModelEnabled[0][1]);
  EXPECT_FALSE(plan.ModelEnabled[0][2] || plan.ModelEnabled[0][3] || plan.ModelEnabled[0][4]);
  ASSERT_EQ(plan.ObjectCount[0][0], 8);
  for (int k = 0; k < 8; ++k) {
    // Adding a plain "0" in front is enough because k + 1 stays below 10.
    const QString n = QStringLiteral("0%1").arg(k + 1);
    EXPECT_EQ(plan.ObjectName[0][0][k], QStringLiteral("Processo VAC ") + n);
    EXPECT_EQ(plan.ObjectDescription[0][0][k], QStringLiteral("Descrição do processo VAC ") + n);
    EXPECT_EQ(plan.ObjectIdentifier[0][0][k], n);
    // Candidate 5: the definition is a type 10, the occurrence a type 5.
    EXPECT_EQ(plan.ObjectTypeCode[0][0][k], 10);
    EXPECT_EQ(plan.ObjectOccType[0][0][k], 5);
    EXPECT_EQ(plan.ObjectSubLevelType[0][0][k], 0);
    EXPECT_EQ(plan.ObjectName[0][1][k], QStringLiteral("Processo EPC ") + n);
    // Type 11 comes first in model type 233 but has two rule rows, so the objects get type 16.
    EXPECT_EQ(plan.ObjectTypeCode[0][1][k], 16);
  }
  // Organisation: named after the model type, objects after the object type,
  // the description repeating the name.
  EXPECT_TRUE(plan.GroupEnabled[1]);
  EXPECT_EQ(plan.ModelName[1][0], QStringLiteral("02.1 Organograma"));
  EXPECT_EQ(ObjectNames(plan, 1, 0), (QStringList{"Cargo 01", "Cargo 02"}));
  EXPECT_EQ(plan.ObjectDescription[1][0][1], QStringLiteral("Cargo 02"));
  EXPECT_TRUE(plan.ObjectIdentifier[1][0][1].isEmpty());
  // Groups left out keep their disabled models without objects.
  EXPECT_FALSE(plan.GroupEnabled[2]);
  EXPECT_FALSE(plan.ModelEnabled[2][0]);
  EXPECT_EQ(plan.ObjectCount[2][0], 0);
  EXPECT_EQ(plan.ModelCount[8], 3);
  // The test data has no names for these model types, so the generic "Modelo" follows the number.
  EXPECT_EQ(plan.ModelName[8][0], QStringLiteral("09.1 Modelo"));
  EXPECT_EQ(plan.ModelName[8][1], QStringLiteral("09.2 Modelo"));
  EXPECT_EQ(plan.ModelCount[9], 2);
}

TEST_P(ProjTemplate, DimensionsTemplateChoicesTable)
{
  struct Case {
    const char *what;
    std::array<bool, 5> notations;
    bool organisation, information;
    bool configured;
    bool processGroup;
    QStringList enabledProcessModels;
  };
  // An eEPC choice that the database does not offer still turns the process group on, but leaves
  // no process model enabled. Information alone does the reverse: the plan is configured while the
  // process group stays off.
  const std::vector<Case> cases = {
      {"nothing chosen", {}, false, false, false, false, {}},
      {"only EPC", {false, false, true, false, false}, false, false, true, true, {"01.1 Processos com padrão EPC"}},
      {"eEPC not offered", {false, false, false, true, false}, false, false, true, true, {}},
      {"BPMN and FT", {false, true, false, false, true}, false, false, true, true,
       {"01.1 Processos com padrão BPMN", "01.2 Processos com padrão FT"}},
      {"information only", {}, false, true, true, false, {}},
  };
  for (const Case &c : cases) {
    // A fresh plan for each case, so that no choice from the case before can linger.
    T p;
    p.SetQuery(&db->query);
    const auto &n = c.notations;
    EXPECT_EQ(p.ConfigureDimensionsTemplate(n[0], n[1], n[2], n[3], n[4], c.organisation, false, c.information,
                                            false, false, false, false, false, false, false, false),
              c.configured)
        << c.what;
    // Nothing was configured, so there is no project to create and check.
    if (!c.configured)
      continue;
    EXPECT_EQ(p.GroupOn[0], c.processGroup) << c.what;
    ASSERT_TRUE(p.CreateDimensionsTemplateProject(QStringLiteral("X"), 2, false, false, 2, false, false));
    // A one-letter project name is too short and is replaced by the default; two letters, as in
    // "FT" or "AB", are kept.
    EXPECT_EQ(p.ProjectName, QStringLiteral("_Template Dimensões")) << c.what;
    QStringList enabled;
    for (int s = 0; s < p.ModelCount[0]; ++s)
      if (p.ModelEnabled[0][s])
        enabled << p.ModelName[0][s];
    EXPECT_EQ(enabled, c.enabledProcessModels) << c.what;
  }
}

TEST_P(ProjTemplate, ModelsWithoutACreatableTypeGetEmptyEntries)
{
  ASSERT_TRUE(plan.ConfigureDimensionsTemplate(false, false, false, false, true, false, false, false, false, false,
                                               false, false, false, false, false, false));
  ASSERT_TRUE(plan.CreateDimensionsTemplateProject(QStringLiteral("FT"), 3, false, true, 0, false, false));
  EXPECT_EQ(plan.ProjectName, QStringLiteral("FT"));
  // Model type 30 is offered but has no rules, so the pick is 0. The three objects are created all
  // the same, with names and with type 0.
  EXPECT_EQ(plan.ModelObjectType[0][0], 0);
  EXPECT_EQ(ObjectNames(plan, 0, 0), (QStringList{"Processo FT 01", "Processo FT 02", "Processo FT 03"}));
  EXPECT_EQ(plan.ObjectTypeCode[0][0][2], 0);
  EXPECT_EQ(plan.ObjectSubLevelType[0][0][2], 30);  // the model's own type
  // Named after the type, an entry without a type is an "Objeto".
  plan.AddModel(1, 0, 30, true, true, QStringLiteral("OBJECT_NAMEX"));
  // OBJECT_NAMEX as a model name stands for the name of the model type. The fifth argument of
  // AddModel asks for the number in front, here 02.1.
  EXPECT_EQ(plan.ModelName[1][0], QStringLiteral("02.1 Fluxo de trabalho"));
  plan.AddObjects(1, 0, 2, plan.ModelObjectType[1][0], QStringLiteral("OBJECT_NAMEX"), QStringLiteral("OBJECT_NAMEY"),
                  false, false);
  EXPECT_EQ(ObjectNames(plan, 1, 0), (QStringList{"Objeto 01", "Objeto 02"}));
  // OBJECT_NAMEY as the description repeats the finished object name, number included.
  EXPECT_EQ(plan.ObjectDescription[1][0][1], QStringLiteral("Objeto 02"));
}

TEST_P(ProjTemplate, SubLevelsAndCounts)
{
  plan.SetProjectName(QStringLiteral("P"));
  plan.AddGroup(0, QStringLiteral("G"), true);
  plan.AddModel(0, 0, 10, true, false, QStringLiteral("VAC"));
  plan.AddModel(0, 1, 150, true, false, QString());
  // An empty name also falls back to the name of the model type, and there is no number because
  // the fifth argument is false.
  EXPECT_EQ(plan.ModelName[0][1], QStringLiteral("Colaboração BPMN"));
  plan.AddObjects(0, 0, 2, 5, QString(), QStringLiteral("D"), false, true);
  // The name comes from the definition type: candidate 5 is turned into type 10, so the objects
  // are called "Processo" and not "Processo de valor".
  EXPECT_EQ(ObjectNames(plan, 0, 0), (QStringList{"Processo 01", "Processo 02"}));
  EXPECT_EQ(plan.ObjectDescription[0][0][0], QString());  // a one-letter description template
  // The last argument asks for sub-levels. Model type 10 leads to 231, whereas 150 further down
  // leads to itself.
  EXPECT_EQ(plan.ObjectSubLevelType[0][0][0], 231);
  plan.AddObjects(0, 1, 0, 191, QStringLiteral("T"), QStringLiteral("Desc"), true, true);
  // A count of zero adds nothing and leaves the slot ready for the next call.
  EXPECT_EQ(plan.ObjectCount[0][1], 0);
  plan.AddObjects(0, 1, 40, 191, QStringLiteral("T"), QStringLiteral("Desc"), true, true);
  // 40 were asked for, but a model holds 16 objects, so the rest are dropped without an error.
  EXPECT_EQ(plan.ObjectCount[0][1], 16);
  EXPECT_EQ(plan.ObjectName[0][1][15], QStringLiteral("T 16"));
  EXPECT_EQ(plan.ObjectDescription[0][1][15], QStringLiteral("Desc 16"));
  EXPECT_EQ(plan.ObjectSubLevelType[0][1][15], 150);
  // A second call never writes past the model's 16 entries, nor a sixth model
  // past the group's five.
  plan.AddObjects(0, 1, 4, 191, QStringLiteral("U"), QString(), false, false);
  EXPECT_EQ(plan.ObjectCount[0][1], 16);
  EXPECT_EQ(plan.ObjectName[0][1][15], QStringLiteral("T 16"));
  plan.AddObjects(0, 0, 20, 5, QStringLiteral("More"), QString(), false, false);
  // Two objects were there already, so 14 of the 20 fit, at indexes 2 to 15. Numbering restarts
  // with each call: index 2 is "More 01" and index 15 is "More 14".
  EXPECT_EQ(plan.ObjectCount[0][0], 16);
  EXPECT_EQ(plan.ObjectName[0][0][2], QStringLiteral("More 01"));
  EXPECT_EQ(plan.ObjectName[0][0][15], QStringLiteral("More 14"));
  for (int i = 0; i < 7; ++i)
    plan.AddModel(0, 2, 40, true, false, QStringLiteral("again"));
  // AddModel adds one to the count at each call, even when the slot is the same one. Two models
  // plus seven calls would make 9, and the limit holds it at 5.
  EXPECT_EQ(plan.ModelCount[0], 5);
  // Slots that do not exist are ignored.
  const T before = plan;
  // Valid groups run from 0 to 11 and valid models from 0 to 4, so each of these calls is just
  // outside or below the range. The snapshot taken before them shows that neither names nor counts
  // moved.
  plan.AddGroup(12, QStringLiteral("no"), true);
  plan.AddModel(0, 5, 40, true, false, QStringLiteral("no"));
  plan.AddModel(-1, 0, 40, true, false, QStringLiteral("no"));
  plan.AddObjects(12, 0, 3, 21, QStringLiteral("no"), QString(), false, false);
  plan.AddObjects(0, -1, 3, 21, QStringLiteral("no"), QString(), false, false);
  EXPECT_EQ(plan.GroupCount, before.GroupCount);
  EXPECT_EQ(plan.ModelName, before.ModelName);
  EXPECT_EQ(plan.ObjectName, before.ObjectName);
  EXPECT_EQ(plan.ObjectCount, before.ObjectCount);
}

TEST_P(ProjTemplate, GroupsTemplateNamesAndMarks)
{
  // The flags are VAC, BPMN, EPC, organisation, systems and information. Three of the four model
  // kinds are on, and systems is left out.
  ASSERT_TRUE(plan.ConfigureGroupsTemplate(true, false, false, true, false, true));
  EXPECT_EQ(plan.EnabledGroupCount, 3);
  // "0" and "X" are both one letter long, so the project name and the group name fall back to
  // their defaults, "_Template Grupos" and "Grupo".
  ASSERT_TRUE(plan.CreateGroupsTemplateProject(QStringLiteral("0"), 12, QStringLiteral("X"), 2, true, true, 2,
                                               false, false));
  EXPECT_EQ(plan.ProjectName, QStringLiteral("_Template Grupos"));
  EXPECT_EQ(plan.GroupCount, 12);
  for (int g = 0; g < 12; ++g) {
    const QString m = T::FormatTwoDigits(g + 1);
    // The letter follows the index: group 0 is A and group 11 is L.
    const QString suffix = QStringLiteral(" ") + QChar(u'A' + g);
    EXPECT_EQ(plan.GroupSuffix[g], suffix);
    EXPECT_EQ(plan.GroupName[g], m + QStringLiteral(". Grupo") + suffix);
  }
  EXPECT_EQ(plan.ModelName[0][0], QStringLiteral("01.1 Processos (Grupo A)"));
  EXPECT_EQ(plan.ModelName[0][1], QStringLiteral("01.2 Organização (Grupo A)"));
  // A model left out keeps its slot but has X in place of its number, and it uses up no number:
  // information sits in slot 3 and is still numbered 01.3.
  EXPECT_EQ(plan.ModelName[0][2], QStringLiteral("01.X Sistemas (Grupo A)"));
  EXPECT_EQ(plan.ModelName[11][3], QStringLiteral("12.3 Informações (Grupo L)"));
  EXPECT_EQ(plan.ModelTypeCode[0][0], 10);
  EXPECT_FALSE(plan.ModelEnabled[0][2]);
  EXPECT_TRUE(plan.ModelEnabled[0][3]);
  EXPECT_EQ(ObjectNames(plan, 0, 0), (QStringList{"Processo A 01", "Processo A 02"}));
  EXPECT_EQ(plan.ObjectDescription[0][0][1], QStringLiteral("Descrição do processo A 02"));
  EXPECT_EQ(plan.ObjectIdentifier[0][0][1], QStringLiteral("02"));
  EXPECT_EQ(plan.ObjectSubLevelType[0][0][1], 231);
  EXPECT_EQ(ObjectNames(plan, 1, 1), (QStringList{"Cargo B 01", "Cargo B 02"}));
  EXPECT_EQ(plan.ObjectDescription[1][1][0], QStringLiteral("Cargo B 01"));
  EXPECT_EQ(ObjectNames(plan, 2, 3), (QStringList{"Cluster C 01", "Cluster C 02"}));
  EXPECT_EQ(plan.ObjectCount[0][2], 0);
}

TEST_P(ProjTemplate, GroupsTemplateProcessTypeAndCounts)
{
  struct Case {
    bool vac, bpmn, epc;
    bool bpmnOffered;
    int count;
    int expectedType;
    int expectedGroups;
  };
  // BPMN goes before EPC when it is offered, and EPC takes over when it is not. With no notation
  // chosen the type is 10. The group count is held between 1 and 12, so 0 and -5 give one group
  // and 13 gives twelve.
  for (const Case &c : {Case{false, true, true, true, 1, 150, 1}, Case{false, true, true, false, 0, 233, 1},
                        Case{true, true, false, false, 13, 10, 12}, Case{false, false, false, true, -5, 10, 1}}) {
    // Each case sets the flag both ways, so the cases do not depend on their order. The change
    // stays in the shared database until the next SetUp writes the rows again.
    db->Exec(QStringLiteral("UPDATE dbModelType SET AvailableSinceLevelOne = %1 WHERE ModelType = 150")
                 .arg(c.bpmnOffered ? 1 : 0));
    T p;
    p.SetQuery(&db->query);
    ASSERT_TRUE(p.ConfigureGroupsTemplate(c.vac, c.bpmn, c.epc, false, false, false));
    ASSERT_TRUE(p.CreateGroupsTemplateProject(QStringLiteral("AB"), c.count, QStringLiteral("Lote"), 2, false,
                                              false, 2, false, false));
    EXPECT_EQ(p.ProjectName, QStringLiteral("AB"));
    EXPECT_EQ(p.GroupCount, c.expectedGroups) << c.count;
    EXPECT_EQ(p.GroupName[0], QStringLiteral("01. Lote A"));
    EXPECT_EQ(p.ModelTypeCode[0][0], c.expectedType) << c.count;
    // Organisation was not chosen, so its number is X, yet the name still carries the group's own
    // name and letter.
    EXPECT_EQ(p.ModelName[0][1], QStringLiteral("01.X Organização (Lote A)"));
  }
}

TEST_P(ProjTemplate, ACopyHoldsThePlan)
{
  ASSERT_TRUE(plan.ConfigureGroupsTemplate(false, true, false, true, true, true));
  // Three groups with four objects in each model. The empty group name gives "Grupo" here too.
  ASSERT_TRUE(plan.CreateGroupsTemplateProject(QStringLiteral("Copiado"), 3, QString(), 4, true, false, 4, true,
                                               false));
  const T copy = plan;
  // Resetting the original must leave the copy whole, so the copy may not share its texts or
  // arrays with the plan it came from.
  plan = T();
  EXPECT_EQ(copy.ProjectName, QStringLiteral("Copiado"));
  EXPECT_EQ(copy.ModelName[2][0], QStringLiteral("03.1 Processos (Grupo C)"));
  EXPECT_EQ(copy.ModelTypeCode[2][0], 150);
  EXPECT_EQ(ObjectNames(copy, 2, 0).size(), 4);
  EXPECT_EQ(copy.ObjectName[2][0][3], QStringLiteral("Processo C 04"));
  EXPECT_EQ(copy.ObjectName[2][2][0], QStringLiteral("Aplicação C 01"));
}

// Only the fixture tests run once per backend. The tests for texts and for a plan without a query
// need no database and run even when no server is there.
INSTANTIATE_TEST_SUITE_P(Backends, ProjTemplate, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
