/*
 * These tests build small models with FakeModel, run the semantic rule finders over them and
 * compare what comes back with expected offenders. Obj adds an object and returns its pointer, Cxn
 * draws a connector from its first argument to its second, and Elements hands the result to the
 * finders. The first two tests check settings looked up by model type; the later ones take the
 * rules R1 to R8, then half-connected, empty and very large models. Types are raw numbers, so each
 * expectation depends on how the rules group those numbers.
 */
#include <gtest/gtest.h>

#include "dialogstestsupport.h"
#include "ksemanticrules.h"

using dlgtest::FakeModel;

namespace {

// Keeps the order and any repeats of the list, so comparing its result also checks the order in
// which a finder reports. Each pointer is dereferenced, so the list must hold no nulls.
QStringList Names(const std::vector<comTObj *> &objects)
{
  QStringList n;
  for (const comTObj *o : objects)
    n << o->cName;
  return n;
}

}  // namespace

TEST(SemanticRules, ApplyByModelTypeAndLevel)
{
  struct Case {
    int type, level;
    // Filled by position in the tables below: reordering the fields of kSemanticFlags would change
    // what every row means. In these rows the first flag is false at levels 0 and 1 and true at 2
    // and 3, while the last two are true throughout.
    kSemanticFlags expected;
  };
  const Case cases[] = {
      {20, 1, {false, true, true, true, true, true, true, true}},
      {20, 2, {true, true, true, true, true, true, true, true}},
      {233, 2, {true, true, true, true, true, true, true, true}},
      {234, 1, {false, true, true, true, true, true, true, true}},
      {150, 1, {false, true, true, true, true, false, true, true}},
      {235, 2, {true, true, true, true, true, false, true, true}},
      {236, 3, {true, true, true, true, true, false, true, true}},
      {10, 2, {true, false, false, false, false, false, true, true}},
      {231, 1, {false, false, false, false, false, false, true, true}},
      {30, 1, {false, false, false, false, false, false, true, true}},
      {40, 0, {false, false, false, false, false, false, true, true}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(SemanticRulesFor(std::uint8_t(c.type), c.level), c.expected) << "type " << c.type << " level " << c.level;
}

// Limit and word are looked up separately and do not follow from each other: 232 and 238 share the
// limit 60, but one counts "processos" and the other "objetos".
TEST(SemanticRules, ObjectLimitAndCountedWordByModelType)
{
  struct Case {
    int type, limit;
    const char *word;
  };
  const Case cases[] = {{10, 60, "processos"},  {231, 60, "processos"}, {232, 60, "processos"}, {238, 60, "objetos"},
                        {20, 80, "atividades"}, {233, 80, "atividades"}, {234, 80, "atividades"},
                        {150, 80, "tarefas"},   {235, 80, "tarefas"},   {236, 80, "tarefas"},   {21, 40, "objetos"},
                        {30, 90, "objetos"},    {237, 90, "objetos"}};
  for (const Case &c : cases) {
    EXPECT_EQ(SemanticObjectLimit(std::uint8_t(c.type)), c.limit) << c.type;
    EXPECT_EQ(SemanticCountedWord(std::uint8_t(c.type)), QString::fromUtf8(c.word)) << c.type;
  }
  // The excess text opens with the counted word of the same type and carries no number itself.
  EXPECT_EQ(SemanticExcessText(20), QStringLiteral("atividades além do limite sugerido de"));
}

TEST(SemanticRules, R1ListsConnectableObjectsWithoutAnyRelationship)
{
  const kClassMethodology &m = dlgtest::DefaultMethodology();
  // R1 judges only types the methodology allows connectors for. Without these checks, a change in
  // the default methodology would show up below as a puzzling list of names.
  ASSERT_TRUE(m.CanObjectTypeHaveConnectors(20, 11));
  ASSERT_TRUE(m.CanObjectTypeHaveConnectors(20, 13));
  FakeModel model(20, 2);
  comTObj *a = model.Obj(11, QStringLiteral("Ligada"));
  comTObj *e = model.Obj(13, QStringLiteral("Evento ligado"));
  model.Obj(11, QStringLiteral("Sozinha"));
  model.Obj(145, QStringLiteral("Pool"));       // pools and lanes are never candidates
  model.Obj(81, QStringLiteral("Título"));      // nor titles and shapes
  model.Obj(13, QStringLiteral("Evento solto"));
  // One connector clears both of its ends, the source as well as the target, which leaves the two
  // unconnected objects as offenders.
  model.Cxn(e, a);
  std::vector<comTObj *> offenders;
  ASSERT_TRUE(FindObjectsWithoutRelationship(model.Elements(), 20, &m, offenders));
  EXPECT_EQ(Names(offenders), QStringList({QStringLiteral("Sozinha"), QStringLiteral("Evento solto")}));
}

// The return value says whether the rule applies, so false with an empty list differs from true
// with an empty list. The type that decides is the argument: the model is built as type 10, yet
// the same elements are evaluated when 231 is passed.
TEST(SemanticRules, R1IsNotEvaluatedInProcessMapType10ButIsIn231)
{
  const kClassMethodology &m = dlgtest::DefaultMethodology();
  FakeModel model(10, 2);
  model.Obj(10, QStringLiteral("Processo solto"));
  std::vector<comTObj *> offenders;
  EXPECT_FALSE(FindObjectsWithoutRelationship(model.Elements(), 10, &m, offenders));
  EXPECT_TRUE(offenders.empty());
  EXPECT_TRUE(FindObjectsWithoutRelationship(model.Elements(), 231, &m, offenders));
}

TEST(SemanticRules, R2CountsOnlyConnectorsBetweenFlowObjects)
{
  FakeModel model;
  comTObj *a = model.Obj(11, QStringLiteral("A"));
  comTObj *b = model.Obj(11, QStringLiteral("B"));
  comTObj *c = model.Obj(11, QStringLiteral("C"));
  comTObj *d = model.Obj(11, QStringLiteral("D"));
  comTObj *role = model.Obj(21, QStringLiteral("Cargo"));
  comTObj *doc = model.Obj(50, QStringLiteral("Documento"));
  comTObj *xorRule = model.Obj(92, QStringLiteral("XOR"));
  model.Cxn(a, b);
  model.Cxn(a, c);         // A: two out
  model.Cxn(d, role);      // roles and documents do not count
  model.Cxn(d, doc);
  model.Cxn(role, d);
  // The rule is no offender, but its connectors still count for the other end: B and C each have
  // one in from A and one from here, and those two make them offenders.
  model.Cxn(xorRule, b);   // a rule with two out is never an R2 offender
  model.Cxn(xorRule, c);
  EXPECT_EQ(Names(FindRelationshipsPerObject(model.Elements())),
            QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
}

// The in and out columns say how many connectors a node gets. Starts (160) pass with no entry,
// ends (180) with no exit, and a task (190) needs both sides. Types 13 and 10 pass with a single
// connector, while 13 and 14 offend when isolated. Type 177 passes with an exit alone, where 170
// does not.
TEST(SemanticRules, R3JudgesEachFamilyByItsPlaceInThePath)
{
  FakeModel model(150, 1);
  struct Node {
    int type;
    const char *name;
    int in, out;
    bool offends;
  };
  const Node nodes[] = {
      {160, "início com entrada", 1, 1, true}, {160, "início certo", 0, 1, false},
      {180, "fim com saída", 1, 1, true},      {180, "fim certo", 1, 0, false},
      {190, "tarefa só entrada", 1, 0, true},  {190, "tarefa certa", 1, 1, false},
      {170, "intermediário só saída", 0, 1, true}, {177, "link que envia", 0, 1, false},
      {13, "evento com um", 1, 0, false},      {13, "evento isolado", 0, 0, true},
      {10, "processo com um", 0, 1, false},    {14, "interface isolada", 0, 0, true},
      {150, "gateway só saída", 0, 2, true},   {150, "gateway certo", 1, 2, false},
  };
  // Filled in table order, so objs[i] belongs to nodes[i]; the loop below relies on that match.
  std::vector<comTObj *> objs;
  for (const Node &n : nodes)
    objs.push_back(model.Obj(std::uint8_t(n.type), QString::fromUtf8(n.name)));
  // Each node gets its connectors from and to helpers of its own (flow
  // objects that themselves pass: processes with one connector).
  for (size_t i = 0; i < objs.size(); ++i) {
    for (int k = 0; k < nodes[i].in; ++k)
      model.Cxn(model.Obj(10, QStringLiteral("p")), objs[i]);
    for (int k = 0; k < nodes[i].out; ++k)
      model.Cxn(objs[i], model.Obj(10, QStringLiteral("p")));
  }
  // Built from the same table, so a helper wrongly reported would show up as an extra "p".
  QStringList expected;
  for (const Node &n : nodes)
    if (n.offends)
      expected << QString::fromUtf8(n.name);
  EXPECT_EQ(Names(FindPathStartEnd(model.Elements())), expected);
}

// A rule passes when one side has exactly one connector and the other more than one: 3 in and 1
// out is a join, 1 in and 2 out a split. With 1 and 1 it does neither, with 2 and 2 it does both,
// and an empty side offends too.
TEST(SemanticRules, R4LogicalRulesEitherSplitOrJoin)
{
  struct Case {
    int in, out;
    bool offends;
  };
  const Case cases[] = {{1, 1, true}, {2, 2, true}, {0, 2, true}, {2, 0, true}, {2, 1, false}, {1, 2, false}, {3, 1, false}};
  for (const Case &c : cases) {
    // A new model for each case keeps the rule under test the sole possible offender, so the size
    // is 1 or 0.
    FakeModel model;
    comTObj *rule = model.Obj(91, QStringLiteral("OR"));
    for (int k = 0; k < c.in; ++k)
      model.Cxn(model.Obj(13), rule);
    for (int k = 0; k < c.out; ++k)
      model.Cxn(rule, model.Obj(11));
    EXPECT_EQ(FindRelationshipsPerRule(model.Elements()).size(), c.offends ? 1u : 0u) << c.in << " in, " << c.out << " out";
  }
}

// Each rule gets one connector in and two out, which makes it an opening one. The offence needs
// both the kind of rule and what precedes it: 92 offends after 13 but not after 11, and 90 does
// not offend even after 13.
TEST(SemanticRules, R5EpcEventBeforeAnOpeningOrXorOrDecision)
{
  struct Case {
    int rule, before;
    bool offends;
  };
  const Case cases[] = {{92, 13, true}, {91, 13, true}, {15, 237, true}, {90, 13, false}, {92, 11, false}};
  for (const Case &c : cases) {
    FakeModel model;
    comTObj *rule = model.Obj(std::uint8_t(c.rule), QStringLiteral("regra"));
    model.Cxn(model.Obj(std::uint8_t(c.before)), rule);
    model.Cxn(rule, model.Obj(11));
    model.Cxn(rule, model.Obj(11));
    EXPECT_EQ(FindEventBeforeOpeningRule(model.Elements()).size(), c.offends ? 1u : 0u) << c.rule << " after " << c.before;
  }
  // A joining XOR after an event does not open anything.
  FakeModel join;
  comTObj *x = join.Obj(92);
  join.Cxn(join.Obj(13), x);
  join.Cxn(join.Obj(13), x);
  join.Cxn(x, join.Obj(11));
  EXPECT_TRUE(FindEventBeforeOpeningRule(join.Elements()).empty());
}

TEST(SemanticRules, R5BpmnSplittingGatewaysNeedConditions)
{
  FakeModel model(150, 1);
  comTObj *named = model.Obj(154, QStringLiteral("XOR nomeado"));
  model.Cxn(named, model.Obj(190), QStringLiteral("sim"));
  model.Cxn(named, model.Obj(190), QStringLiteral("não"));
  // Both texts count as default names, so these connectors state no condition although neither
  // text is empty.
  comTObj *defaults = model.Obj(154, QStringLiteral("XOR padrão"));
  model.Cxn(defaults, model.Obj(190), QStringLiteral("Relacionamento"));
  model.Cxn(defaults, model.Obj(190), QStringLiteral("relación"));
  // The connectors have empty texts, but each target event has a name other than its default
  // "Evento", and that name serves as the condition.
  comTObj *events = model.Obj(153, QStringLiteral("XOR para eventos"));
  model.Cxn(events, model.Obj(170, QStringLiteral("Prazo vencido"), QStringLiteral("Evento")), QString());
  model.Cxn(events, model.Obj(172, QStringLiteral("Mensagem recebida"), QStringLiteral("Evento")), QString());
  // One exit without a condition is enough to offend: the event still has its default name and its
  // connector no text, and "condição" on the other exit does not make up for it.
  comTObj *defaultEvent = model.Obj(152, QStringLiteral("OR para evento padrão"));
  model.Cxn(defaultEvent, model.Obj(170, QStringLiteral("Evento"), QStringLiteral("Evento")), QString());
  model.Cxn(defaultEvent, model.Obj(190), QStringLiteral("condição"));
  comTObj *andGateway = model.Obj(151, QStringLiteral("AND"));
  model.Cxn(andGateway, model.Obj(190));
  model.Cxn(andGateway, model.Obj(190));
  // Type 155 is judged by the events it leads to. Neither the texts on its connectors nor the
  // names of the events clear this one, while the next gateway passes with no texts given, leading
  // to 171 and 208.
  comTObj *eventPlain = model.Obj(155, QStringLiteral("Baseado em evento simples"));
  model.Cxn(eventPlain, model.Obj(170, QStringLiteral("Nomeado"), QStringLiteral("Evento")), QStringLiteral("nome"));
  model.Cxn(eventPlain, model.Obj(171, QStringLiteral("Tempo"), QStringLiteral("Evento")), QStringLiteral("nome"));
  comTObj *eventGood = model.Obj(155, QStringLiteral("Baseado em evento certo"));
  model.Cxn(eventGood, model.Obj(171, QStringLiteral("Tempo"), QStringLiteral("Evento")));
  model.Cxn(eventGood, model.Obj(208, QStringLiteral("Sinal"), QStringLiteral("Evento")));
  // With a single exit there is nothing to choose between, so the missing condition is not
  // reported.
  comTObj *single = model.Obj(154, QStringLiteral("XOR com uma saída"));
  model.Cxn(single, model.Obj(190));
  EXPECT_EQ(Names(FindGatewaysWithoutConditions(model.Elements())),
            QStringList({QStringLiteral("XOR padrão"), QStringLiteral("OR para evento padrão"),
                         QStringLiteral("Baseado em evento simples")}));
}

// The result is not in model order: the 155 gateway is created first but reported after the 154
// one. Merging the two groups into one pass over the model would break this.
TEST(SemanticRules, R5BpmnListsEventBasedGatewaysAfterTheOthers)
{
  FakeModel model(150, 1);
  comTObj *eventBased = model.Obj(155, QStringLiteral("primeiro no modelo"));
  model.Cxn(eventBased, model.Obj(170));
  model.Cxn(eventBased, model.Obj(170));
  comTObj *xorGateway = model.Obj(154, QStringLiteral("segundo no modelo"));
  model.Cxn(xorGateway, model.Obj(190));
  model.Cxn(xorGateway, model.Obj(190));
  EXPECT_EQ(Names(FindGatewaysWithoutConditions(model.Elements())),
            QStringList({QStringLiteral("segundo no modelo"), QStringLiteral("primeiro no modelo")}));
}

TEST(SemanticRules, R6ObjectsBeforeAndAfterARuleDiffer)
{
  // Joining two events into an event.
  FakeModel join;
  comTObj *andRule = join.Obj(90, QStringLiteral("E"));
  join.Cxn(join.Obj(13), andRule);
  join.Cxn(join.Obj(13), andRule);
  join.Cxn(andRule, join.Obj(13));
  EXPECT_EQ(FindObjectsAroundRule(join.Elements()).size(), 1u);
  // Two in and one out satisfy R4, so the offence above comes from the object types alone.
  EXPECT_TRUE(FindRelationshipsPerRule(join.Elements()).empty());
  // Joining two events into an activity.
  FakeModel joinOk;
  comTObj *r = joinOk.Obj(90);
  joinOk.Cxn(joinOk.Obj(13), r);
  joinOk.Cxn(joinOk.Obj(13), r);
  joinOk.Cxn(r, joinOk.Obj(11));
  EXPECT_TRUE(FindObjectsAroundRule(joinOk.Elements()).empty());
  // Splitting an activity into an activity and an event.
  FakeModel split;
  comTObj *s = split.Obj(15);
  split.Cxn(split.Obj(11), s);
  split.Cxn(s, split.Obj(13));
  split.Cxn(s, split.Obj(11));
  // One matching exit is enough: the activity after the rule repeats the one before it, although
  // the other exit leads to an event.
  EXPECT_EQ(FindObjectsAroundRule(split.Elements()).size(), 1u);
  // Neither one in nor one out: not judged.
  FakeModel many;
  comTObj *m = many.Obj(92);
  many.Cxn(many.Obj(13), m);
  many.Cxn(many.Obj(13), m);
  many.Cxn(m, many.Obj(13));
  many.Cxn(m, many.Obj(13));
  EXPECT_TRUE(FindObjectsAroundRule(many.Elements()).empty());
}

// The third argument of Obj is the default name. Case and line breaks both matter: "atividade"
// differs from "Atividade", and a CR LF in the name does not match a space in the default. The
// last caption offends because its default holds the same CR LF.
TEST(SemanticRules, R7ComparesTheDefaultNameExactly)
{
  FakeModel model;
  model.Obj(11, QStringLiteral("Atividade"), QStringLiteral("Atividade"));
  model.Obj(11, QStringLiteral("atividade"), QStringLiteral("Atividade"));
  model.Obj(11, QStringLiteral("Nova\r\natividade"), QStringLiteral("Nova atividade"));
  model.Obj(11, QStringLiteral("Nova\r\natividade"), QStringLiteral("Nova\r\natividade"));
  model.Obj(160, QStringLiteral("Início"), QStringLiteral("Início"));  // caption outside: not judged
  EXPECT_EQ(Names(FindDefaultNames(model.Elements())),
            QStringList({QStringLiteral("Atividade"), QStringLiteral("Nova\r\natividade")}));
}

// One set of 13 objects is counted under four model types. Types 130 and 190 count both as
// activities for 20 and as tasks for 150; for 30, leaving out 81, 88 and 109 gives 10.
TEST(SemanticRules, R8CountsTheKindOfObjectOfTheModelType)
{
  FakeModel model;
  for (int t : {10, 5, 14, 11, 16, 234, 130, 190, 81, 88, 109, 13, 21})
    model.Obj(std::uint8_t(t));
  const kSemanticElements e = model.Elements();
  EXPECT_EQ(CountObjectsForLimit(e, 10), 3);   // 10, 5, 14
  EXPECT_EQ(CountObjectsForLimit(e, 20), 5);   // EPC activities: 11, 16, 234, 130, 190
  EXPECT_EQ(CountObjectsForLimit(e, 150), 2);  // BPMN tasks: 130, 190
  EXPECT_EQ(CountObjectsForLimit(e, 30), 10);  // everything but titles and shapes
}

TEST(SemanticRules, ConnectorsWithMissingEndsAreNotCounted)
{
  const kClassMethodology &m = dlgtest::DefaultMethodology();
  FakeModel model(20, 2);
  comTObj *a = model.Obj(11, QStringLiteral("A"));
  model.Cxn(a, nullptr);
  model.Cxn(nullptr, a);
  model.Cxn(nullptr, nullptr);
  std::vector<comTObj *> r1;
  ASSERT_TRUE(FindObjectsWithoutRelationship(model.Elements(), 20, &m, r1));
  EXPECT_TRUE(r1.empty());  // each present end counts on its own
  EXPECT_TRUE(FindRelationshipsPerObject(model.Elements()).empty());
  // R3 ignores both half connectors, so A is reported as if it had none, although R1 accepted it
  // just above.
  EXPECT_EQ(Names(FindPathStartEnd(model.Elements())), QStringList{QStringLiteral("A")});
  EXPECT_EQ(CountOutgoingConnectors(model.Elements(), a), 1);
  // A null object gives -1 rather than a count of the two connectors whose source is null.
  EXPECT_EQ(CountOutgoingConnectors(model.Elements(), nullptr), -1);
}

TEST(SemanticRules, EmptyModelHasNoOffenders)
{
  FakeModel model;
  const kSemanticElements e = model.Elements();
  std::vector<comTObj *> r1;
  // Still true for an empty model: the result depends on the type passed, not on whether there is
  // anything to judge.
  EXPECT_TRUE(FindObjectsWithoutRelationship(e, 20, &dlgtest::DefaultMethodology(), r1));
  EXPECT_TRUE(r1.empty());
  EXPECT_TRUE(FindRelationshipsPerObject(e).empty());
  EXPECT_TRUE(FindPathStartEnd(e).empty());
  EXPECT_TRUE(FindRelationshipsPerRule(e).empty());
  EXPECT_TRUE(FindEventBeforeOpeningRule(e).empty());
  EXPECT_TRUE(FindGatewaysWithoutConditions(e).empty());
  EXPECT_TRUE(FindObjectsAroundRule(e).empty());
  EXPECT_TRUE(FindDefaultNames(e).empty());
  EXPECT_EQ(CountObjectsForLimit(e, 20), 0);
}

// Every object offends twice over: it has no connectors, and its name must equal the default name
// Obj assigns when no third argument is given. A list with a fixed capacity of 15000 would fall
// short of both sizes.
TEST(SemanticRules, ListsGrowBeyondFifteenThousandObjects)
{
  FakeModel model(30, 1);
  for (int i = 0; i < 15100; ++i)
    model.Obj(11, QStringLiteral("Padrão"));
  EXPECT_EQ(FindDefaultNames(model.Elements()).size(), 15100u);
  EXPECT_EQ(FindPathStartEnd(model.Elements()).size(), 15100u);
}
