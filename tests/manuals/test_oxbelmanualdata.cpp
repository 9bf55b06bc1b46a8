/*
 * Runs the manual's queries against a real repository and compares the lists they return with rows
 * the tests have just inserted. The fixture lays down a small tree of models. A test adds objects,
 * occurrences, connectors and lane marks to it, then asks a fresh kOxbelQueries for parallel lists
 * in which one index stands for one row. Some tests fix the order, the cleaning of texts and the
 * clearing of old output. Others count SQL statements, or check that LoadOxbelManualData gives the
 * same lists as the single queries. Rows must be inserted before the query call that is expected
 * to see them.
 */
#include <gtest/gtest.h>

#include <QCollator>

#include <tuple>

#include "adotransaction.h"
#include "kdbmidas_functions.h"
#include "manualtexts.h"
#include "oxbeltestrepo.h"
#include "programlocale.h"

namespace {

using kvarntest::Backend;
using namespace oxbeltest;

// What GetModelName leaves in its output when it returns false for an unknown id, so a caller that
// ignores the result still has a text to show.
const QString kDataNotFound = QStringLiteral("Nome não encontrado");
// Fills the control texts that have no value. The comparison is exact, accents included.
const QString kDataNA = QStringLiteral("Não se aplica");

// Holds the models that the tests share. The parent chain is sub, proc, top, while alloc has no
// parent and is reached through an activity's ModelIDAlloc. The last argument of AddModel is the
// level, so the sub-process stands at 3 and the detail models that tests add under it at 4.
class OxbelData : public OxbelRepository {
 protected:
  void SetUp() override
  {
    OxbelRepository::SetUp();
    // A skip or a fatal assertion leaves only the function it stands in, so the base SetUp returns
    // here normally even when it gave up. Without this check the inserts below would run without a
    // usable repository.
    if (IsSkipped() || HasFatalFailure())
      return;
    AddModel("top", "Suprimentos", "", 1);
    AddModel("proc", "Compras", "top", 2);
    AddModel("sub", "SP01 Aprovar pedidos", "proc", 3);
    AddModel("alloc", "Alocação", "", 1);
  }
};

// The activities in flow order: by identifier, then left to right when the
// model holds a horizontal lane, else top to bottom, then by name.
TEST_P(OxbelData, ActivitiesFollowTheLaneOrientation)
{
  struct Spot {
    const char *key, *name, *identifier;
    int x, y;
  };
  // The spots separate the sort keys. Registrar and Arquivar share (10, 10), so the name decides
  // between them. Conferir shares their y but not their x, and Aprovar their x but not their y, so
  // the orientation decides those two. Receber has the only identifier and comes last, because the
  // empty ones sort first.
  const Spot places[] = {{"a", "Conferir", "", 300, 10},  {"b", "Aprovar", "", 10, 200},
                          {"c", "Registrar", "", 10, 10},  {"d", "Arquivar", "", 10, 10},
                          {"e", "Receber", "01", 900, 900}};
  for (const Spot &p : places) {
    Node(p.key, p.name, kvarntest::kActivity, "sub", "Texto");
    Place(p.key, QVariant(), p.x, p.y);
    if (*p.identifier)
      Set(p.key, "Identifier", p.identifier);
  }
  // Obj makes the object alone and Put gives it an occurrence in the model, whereas Node does both
  // in one call.
  Obj("lane", "Compras", kvarntest::kUnit);
  Put("lane", "sub");
  struct Case {
    QVariant laneType;
    QStringList order;
  };
  // With the vertical lane y comes first and x breaks its ties: y 10 holds Arquivar and Registrar
  // at x 10, then Conferir at x 300, and Aprovar follows at y 200. With the horizontal lane x
  // comes first: x 10 holds Arquivar and Registrar at y 10, then Aprovar at y 200, and Conferir
  // follows at x 300.
  for (const Case &c : {Case{kVerticalLane, {"Arquivar", "Registrar", "Conferir", "Aprovar", "Receber"}},
                        Case{kHorizontalLane, {"Arquivar", "Registrar", "Aprovar", "Conferir", "Receber"}}}) {
    SCOPED_TRACE(c.laneType.toInt());
    // Moves the same occurrence to the other lane type. The activities stay untouched between the
    // two rounds, so a change of order can come from the lane alone.
    Place("lane", c.laneType, 0, 0);
    kOxbelQueries q = Queries();
    QStringList names, descriptions;
    ASSERT_TRUE(q.GetFlowActivities(M("sub"), names, descriptions));
    EXPECT_EQ(names, c.order);
    // The stored text is "Texto"; the query closes a description with a full stop.
    EXPECT_EQ(descriptions, QStringList(5, "Texto."));
  }
}

TEST_P(OxbelData, LanesLinkEventsAndOrderByTheProgramsCollator)
{
  // One unit with two lane occurrences, one horizontal and one vertical. It must be listed once,
  // so the lanes are gathered by object and not by occurrence.
  Obj("u1", "Compras", kvarntest::kUnit, "Área de compras");
  Put("u1", "sub", "u1a");
  Put("u1", "sub", "u1b");
  Place("u1a", kHorizontalLane, 0, 0);
  Place("u1b", kVerticalLane, 0, 0);
  Node("u2", "Ágil", kvarntest::kUnit, "sub");
  Place("u2", kHorizontalLane, 0, 0);
  Node("u3", "Jurídico", kvarntest::kUnit, "sub");  // a symbol, no lane
  Node("u4", "auditoria", kvarntest::kUnit, "sub");
  Place("u4", kVerticalLane, 0, 0);
  int i = 0;
  // Numbers the events in the order of the types: 167 becomes Ligação 1 and 216 becomes Ligação 4.
  // The last one must be missing from the result below, since 216 does not count as a link event.
  for (int type : {167, 177, 187, 216})
    Node(QString("e%1").arg(type), QString("Ligação %1").arg(++i), type, "sub");
  kOxbelQueries q = Queries();
  QStringList names, descriptions;
  ASSERT_TRUE(q.GetLaneUnits(M("sub"), names, descriptions));
  // Plain code unit order would give Compras, auditoria, Ágil, because capitals come before small
  // letters and accented letters after both. The collator puts Ágil first and ignores the case of
  // auditoria.
  EXPECT_EQ(names, QStringList({"Ágil", "auditoria", "Compras"}));
  // An empty description stays empty and gets no full stop of its own.
  EXPECT_EQ(descriptions, QStringList({"", "", "Área de compras."}));
  ASSERT_TRUE(q.GetLinkEvents(M("sub"), names, descriptions));
  EXPECT_EQ(names, QStringList({"Ligação 1", "Ligação 2", "Ligação 3"}));
}

TEST_P(OxbelData, TimerTextsAndRuleEventsNamedLikeTheirType)
{
  struct Timer {
    const char *key;
    int type;
    QString name, first, second, third;
    QString text;
  };
  const QString typeName = TypeName(162);
  // A timer's text is its first free text followed by the name in square brackets. A name equal to
  // the type's name counts as no name, so t2 shows "Semanal" alone, although its name is in lower
  // case. With no first free text the separating blank remains, as in " [Prazo]". With neither
  // part, t4 still gives a row with an empty text.
  const Timer timers[] = {
      {"t1", 162, "Fechamento", "Mensal", "Conciliar", "Até o dia 5", "Mensal [Fechamento]"},
      {"t2", 172, TypeName(172).toLower(), "Semanal", "", "", "Semanal"},
      {"t3", 182, "Prazo", "", "", "", " [Prazo]"},
      {"t4", 162, typeName, "", "", "", ""},
  };
  for (const Timer &t : timers) {
    Node(t.key, t.name, t.type, "sub");
    Set(t.key, "FreeText01", t.first);
    Set(t.key, "FreeText02", t.second);
    Set(t.key, "FreeText03", t.third);
  }
  // The type's name with line breaks folded and ASCII case ignored.
  QString ruleName = TypeName(176).toLower();
  // Makes a name that differs from the type's name in case and, where that name has blanks, in its
  // line breaks. It must still be taken as unnamed.
  ruleName.replace(' ', "\r\n");
  Node("r1", ruleName, 176, "sub", "Regra sem nome");
  Node("r2", "Limite de crédito", 176, "sub", "");
  kOxbelQueries q = Queries();
  QStringList texts, second, third;
  ASSERT_TRUE(q.GetTimerEvents(M("sub"), texts, second, third));
  // Ordered by the first free texts: "", "", "Mensal", "Semanal".
  EXPECT_EQ(texts, QStringList({"", " [Prazo]", "Mensal [Fechamento]", "Semanal"}));
  // The three lists are parallel. Conciliar and the deadline stand at index 2, the row of Mensal,
  // and the other rows hold empty strings instead of being dropped.
  EXPECT_EQ(second, QStringList({"", "", "Conciliar", ""}));
  // The third text gets a closing full stop; the second, one line up, comes back as it was stored.
  EXPECT_EQ(third, QStringList({"", "", "Até o dia 5.", ""}));
  QStringList names, descriptions;
  ASSERT_TRUE(q.GetModelObjectsOfType(M("sub"), 176, names, descriptions));
  ASSERT_EQ(names.size(), 2);
  // The test does not fix the order of the two rules, so the row is found by its description. The
  // size was asserted as 2 before, which makes 1 - unnamed the index of the other row.
  const qsizetype unnamed = descriptions.indexOf("Regra sem nome.");
  ASSERT_GE(unnamed, 0);
  EXPECT_EQ(names[unnamed], "");
  EXPECT_EQ(names[1 - unnamed], "Limite de crédito");
  EXPECT_EQ(descriptions[1 - unnamed], "");
}

// Inputs and outputs of the activities in the allocation model; a document
// joined both ways stands on both sides, one named like its type goes.
TEST_P(OxbelData, InputsOutputsAndAllocatedListsComeFromTheAllocationModels)
{
  // The owner is an activity drawn in the parent model, which Owner ties to the sub-process. It is
  // no part of the allocation model, so it must not show up in the lists below.
  Node("own", "Aprovar pedidos", kvarntest::kActivity, "proc");
  Owner("own", "sub");
  Node("x", "Emitir pedido", kvarntest::kActivity, "sub");
  Set("x", "ModelIDAlloc", M("alloc"));
  Node("x2", "Outra", kvarntest::kActivity, "sub");
  Set("x2", "ModelIDAlloc", M("alloc"));  // the same model twice: one scope
  Node("act", "Emitir", kvarntest::kActivity, "alloc");
  Node("in", "Requisição", 52, "alloc", "Pedido interno");
  Node("out", "Pedido", 52, "alloc");
  Node("both", "Contrato", 40, "alloc");
  Node("typed", TypeName(52), 52, "alloc");
  // Connect takes the origin first. An object that points to the activity is an input, and one the
  // activity points to is an output. Contrato has a connector each way, so it is expected in both
  // lists.
  Connect("in", "act", cxnType);
  Connect("act", "out", cxnType);
  Connect("both", "act", cxnType);
  Connect("act", "both", cxnType);
  Connect("typed", "act", cxnType);
  Node("n1", "Lei 1", 50, "alloc", "Lei federal");
  Node("s1", "ERP", 30, "alloc");
  Node("d1", "Manual", 52, "alloc");
  Set("d1", "Link2", "https://zorv.example/manual");
  Node("cargo", "Gerente", 20, "alloc");
  Node("alcada", "Até 10 mil", 20, "alloc", "Valor");
  // The limit points to the position, so the position is the target. This decides which of the two
  // lands in names and which in n2 further down.
  Connect("alcada", "cargo", kApproval);

  kOxbelQueries q = Queries();
  QStringList names, descriptions, types;
  // The last argument picks the side: false reads the inputs, true the outputs. Contrato and
  // Requisição appear once each, although two activities lead to the same allocation model.
  ASSERT_TRUE(q.GetActivityInputsOutputs(M("sub"), names, descriptions, types, false));
  EXPECT_EQ(names, QStringList({"Contrato", "Requisição"}));
  EXPECT_EQ(descriptions, QStringList({"", "Pedido interno."}));
  // The type names pass through CleanText before they are returned, so the expected values are
  // built with the same call instead of being written out.
  EXPECT_EQ(types, QStringList({CleanText(TypeName(40), true, false), CleanText(TypeName(52), true, false)}));
  ASSERT_TRUE(q.GetActivityInputsOutputs(M("sub"), names, descriptions, types, true));
  EXPECT_EQ(names, QStringList({"Contrato", "Pedido"}));

  ASSERT_TRUE(q.GetAllocatedObjects(M("sub"), 50, names, descriptions));
  EXPECT_EQ(names, QStringList{"Lei 1"});
  EXPECT_EQ(descriptions, QStringList{"Lei federal."});
  QStringList l1, l2, l3;
  ASSERT_TRUE(q.GetAllocatedObjectsWithLinks(M("sub"), 52, names, descriptions, l1, l2, l3));
  // Requisição and Pedido are also of type 52 and stand in the same model, so the row is looked up
  // by name and not taken as the first.
  const qsizetype manual = names.indexOf("Manual");
  ASSERT_GE(manual, 0);
  EXPECT_EQ(l1[manual], "");
  EXPECT_EQ(l2[manual], "https://zorv.example/manual");
  QStringList n2, d2;
  // With the final true, names holds the targets of the connectors, and n2 and d2 the names and
  // descriptions of their origins. The connector from "Até 10 mil" to Gerente thus gives Gerente
  // in names and the limit in n2.
  ASSERT_TRUE(q.GetAllocatedConnections(M("sub"), kApproval, names, descriptions, n2, d2, true));
  EXPECT_EQ(names, QStringList{"Gerente"});
  EXPECT_EQ(n2, QStringList{"Até 10 mil"});
  EXPECT_EQ(d2, QStringList{"Valor."});
  QStringList ids;
  ASSERT_TRUE(q.GetAllocationModelIds(M("sub"), ids));
  // Here the id is repeated, once for x and once for x2. A caller that needs distinct models has
  // to remove the duplicates itself.
  EXPECT_EQ(ids, QStringList({M("alloc"), M("alloc")}));
}

TEST_P(OxbelData, WithoutAllocationModelOrParentTheListsAreEmpty)
{
  Node("x", "Emitir pedido", kvarntest::kActivity, "top");
  kOxbelQueries q = Queries();
  // The old values show that the queries replace their output. If a query merely appended, or
  // returned early without clearing, "velho" would still be there.
  QStringList names = {"velho"}, descriptions = {"velho"}, types = {"velho"}, f1, f2, f3;
  // Having no allocation model is a normal state: the call succeeds and gives empty lists, so the
  // caller can tell it from a refused statement.
  EXPECT_TRUE(q.GetActivityInputsOutputs(M("top"), names, descriptions, types, false));
  EXPECT_TRUE(names.isEmpty() && descriptions.isEmpty() && types.isEmpty());
  names = {"velho"};
  EXPECT_TRUE(q.GetAllocatedObjects(M("top"), 50, names, descriptions));
  EXPECT_TRUE(names.isEmpty());
  names = {"velho"};
  // The top model has no parent in which an owner's connectors could be looked up, and this too
  // counts as success.
  EXPECT_TRUE(q.GetOwnerTargets(M("top"), 12, names, descriptions));
  EXPECT_TRUE(names.isEmpty());
  EXPECT_TRUE(q.GetOwnerTargetsWithFreeTexts(M("top"), 111, names, descriptions, f1, f2, f3));
  EXPECT_TRUE(names.isEmpty());
}

TEST_P(OxbelData, OwnerTargetsComeFromTheOwnersConnectorsInTheParent)
{
  // The path to follow is sub-process, owner, the owner's connectors, then their targets. The
  // owner and both targets are therefore placed in proc and not in sub.
  Node("own", "Aprovar pedidos", kvarntest::kActivity, "proc");
  Owner("own", "sub");
  Node("obj", "Reduzir prazo", 12, "proc", "Em dias");
  Node("ind", "Prazo médio", 111, "proc", "não mostrada");
  Set("ind", "FreeText01", "soma / n");
  Set("ind", "FreeText02", "dias");
  Set("ind", "FreeText03", "mensal");
  // Has the wanted type 12 but no connector from the owner, and stands in another model. Picking
  // objects by type alone would wrongly return it.
  Node("far", "Outro", 12, "top");
  Connect("own", "obj", cxnType);
  Connect("own", "ind", cxnType);
  kOxbelQueries q = Queries();
  QStringList names, descriptions, f1, f2, f3;
  ASSERT_TRUE(q.GetOwnerTargets(M("sub"), 12, names, descriptions));
  EXPECT_EQ(names, QStringList{"Reduzir prazo"});
  EXPECT_EQ(descriptions, QStringList{"Em dias."});
  ASSERT_TRUE(q.GetOwnerTargetsWithFreeTexts(M("sub"), 111, names, descriptions, f1, f2, f3));
  EXPECT_EQ(names, QStringList{"Prazo médio"});
  // Free texts come back as they were stored; unlike the description above, they get no full stop.
  EXPECT_EQ(f1, QStringList{"soma / n"});
  EXPECT_EQ(f3, QStringList{"mensal"});
}

TEST_P(OxbelData, DetailModelsGiveStepTextsAndEmptyOnesAreLeftOut)
{
  AddModel("d3", "Detalhe", "sub", 4);
  AddModel("d0", "Vazio", "sub", 4);
  Node("a", "Aprovar", kvarntest::kActivity, "sub");
  // The three activities cover the three cases: a has a detail model with activities, b has one
  // whose single object is of type 1 and no step, and c has none. Only a may give a row.
  Set("a", "ModelIDChild", M("d3"));
  Node("b", "Registrar", kvarntest::kActivity, "sub");
  Set("b", "ModelIDChild", M("d0"));
  Node("c", "Sem detalhe", kvarntest::kActivity, "sub");
  int y = 0;
  for (const char *s : {"Conferir", "Assinar", "Enviar"}) {
    Node(s, s, kvarntest::kActivity, "d3");
    // Places the steps at y 10, 20 and 30. Sorting by name would put Assinar first, so the
    // expected text shows that the position decides.
    Place(s, QVariant(), 10, y += 10);
  }
  Node("d0x", "Nota", 1, "d0");
  kOxbelQueries q = Queries();
  QStringList names, steps;
  ASSERT_TRUE(q.GetDetailedActivities(M("sub"), names, steps));
  EXPECT_EQ(names, QStringList{"Aprovar"});
  // The steps of one activity are a single string, with a blank line between one step and the
  // next.
  EXPECT_EQ(steps, QStringList{"Conferir\r\n\r\nAssinar\r\n\r\nEnviar"});
  // A detail model under two occurrences of its owner and under a second
  // owner: each row has its steps once. A detail model with a horizontal
  // lane orders its steps left to right.
  Put("a", "sub", "a-again");
  Node("e", "Revisar", kvarntest::kActivity, "sub");
  Set("e", "ModelIDChild", M("d3"));
  AddModel("d4", "Detalhe horizontal", "sub", 4);
  Node("f", "Despachar", kvarntest::kActivity, "sub");
  Set("f", "ModelIDChild", M("d4"));
  Node("lane", "Raia", 20, "d4");
  Place("lane", kHorizontalLane, 0, 0);
  Node("p1", "Primeiro", kvarntest::kActivity, "d4");
  // Primeiro is further left but lower than Segundo: (10, 90) against (50, 10). Left to right
  // gives Primeiro, Segundo, and top to bottom would reverse them.
  Place("p1", QVariant(), 10, 90);
  Node("p2", "Segundo", kvarntest::kActivity, "d4");
  Place("p2", QVariant(), 50, 10);
  ASSERT_TRUE(q.GetDetailedActivities(M("sub"), names, steps));
  EXPECT_EQ(names, QStringList({"Aprovar", "Aprovar", "Despachar", "Revisar"}));
  const QString three = "Conferir\r\n\r\nAssinar\r\n\r\nEnviar";
  // The steps for d3 are needed in three rows. Joining occurrences to steps carelessly would
  // repeat the steps inside a row, so the full strings are compared.
  EXPECT_EQ(steps, QStringList({three, three, "Primeiro\r\n\r\nSegundo", three}));
}

TEST_P(OxbelData, UnknownModelsQuotedIdsAndRefusedStatements)
{
  kOxbelQueries q = Queries();
  // Starts with a value so that the check below proves the output was emptied.
  QString name, parent = "x";
  EXPECT_FALSE(q.GetModelName(M("nobody"), name));
  EXPECT_EQ(name, kDataNotFound);
  // An unknown model is no failure here: the call returns true with an empty parent, the same
  // answer a model without a parent would call for. GetModelName returns false for the same id.
  EXPECT_TRUE(q.GetParentModelId(M("nobody"), parent));
  EXPECT_EQ(parent, "");
  // An id with quotes is a value like any other.
  AddModel("o'q\"", "Aspas", "sub", 4);
  Node("a", "Aprovar", kvarntest::kActivity, "o'q\"");
  QStringList names, descriptions;
  ASSERT_TRUE(q.GetFlowActivities(M("o'q\""), names, descriptions));
  EXPECT_EQ(names, QStringList{"Aprovar"});
  EXPECT_TRUE(q.GetModelName(M("o'q\""), name));
  EXPECT_EQ(name, "Aspas");
  EXPECT_TRUE(q.GetParentModelId(M("o'q\""), parent));
  EXPECT_EQ(parent, M("sub"));

  // A table of this session that hides the occurrences: every statement over them is refused.
  ASSERT_GE(SqlExecute(repo.query, QStringLiteral("CREATE TEMPORARY TABLE dbObjectOcc (Hidden INTEGER)")), 0)
      << repo.query.LastError().toStdString();
  // The lists are filled again before the calls so that a refused statement is seen to clear them.
  // A caller that ignored the false result would otherwise print the rows of an earlier read.
  names = {"velho"};
  descriptions = {"velho"};
  EXPECT_FALSE(q.GetFlowActivities(M("o'q\""), names, descriptions));
  EXPECT_TRUE(names.isEmpty() && descriptions.isEmpty());
  names = {"velho"};
  EXPECT_FALSE(q.GetLaneUnits(M("sub"), names, descriptions));
  EXPECT_TRUE(names.isEmpty());
  QStringList t2, t3;
  names = {"velho"};
  EXPECT_FALSE(q.GetTimerEvents(M("sub"), names, t2, t3));
  EXPECT_TRUE(names.isEmpty());
  names = {"velho"};
  EXPECT_FALSE(q.GetDetailedActivities(M("sub"), names, t2));
  EXPECT_TRUE(names.isEmpty());
  // Both forms name the temporary table explicitly, so the real dbObjectOcc, which has the same
  // name, cannot be dropped by mistake.
  ASSERT_GE(SqlExecute(repo.query, GetParam() == Backend::Sqlite ? QStringLiteral("DROP TABLE temp.dbObjectOcc")
                                                                 : QStringLiteral("DROP TEMPORARY TABLE dbObjectOcc")),
            0);
  // The real table again.
  EXPECT_TRUE(q.GetFlowActivities(M("o'q\""), names, descriptions));
}

TEST_P(OxbelData, ControlTextsAreTheOwnersFreeTextsAsRead)
{
  kOxbelQueries q = Queries();
  // Without an owner the list still has ten entries, so callers can index it without checking its
  // size.
  EXPECT_EQ(q.LoadControlTexts(M("sub")), QStringList(10, kDataNA));
  // The owner has no occurrence in any model here; the tie made by Owner is enough to find its
  // texts.
  Obj("own", "Aprovar pedidos", kvarntest::kActivity);
  Owner("own", "sub");
  Set("own", "FreeText01", "3");
  Set("own", "FreeText02", "01/02/2024\r\nem diante");
  Set("own", "FreeText03", "   ");
  Set("own", "FreeText04", "");
  Set("own", "FreeText09", "a < b & c");
  const QStringList texts = q.LoadControlTexts(M("sub"));
  // FreeText01 is at index 0, FreeText09 at index 8. Empty and unset texts both become the
  // not-applicable text, but three blanks count as a value. Line breaks, "<" and "&" are kept, and
  // no full stop is added.
  EXPECT_EQ(texts, QStringList({"3", "01/02/2024\r\nem diante", "   ", kDataNA, kDataNA, kDataNA, kDataNA, kDataNA, "a < b & c", kDataNA}));
}

// Many activities with detail models in the identifiers' order by the
// program's collator (accents and case as it weighs them), ties by place.
TEST_P(OxbelData, ManyDetailedActivitiesFollowTheCollatorsOrderOfIdentifiers)
{
  // Mixes accents, case, digits and an empty identifier. "b" appears twice, at 0 and 21, so that
  // one pair can be ordered by place alone.
  const QStringList identifiers = {"b",  "Á",  "a",  "B",   "á",  "10", "9",  "ç",  "c",  "Ç",  "ab",
                                   "Ab", "aB", "é",  "e",   "E",  "",   "z",  "Z",  "ã",  "à",  "b"};
  for (int i = 0; i < identifiers.size(); ++i) {
    const QString n = QString::number(i);
    AddModel("d" + n, "Detalhe " + n, "sub", 4);
    Node("a" + n, "Atividade " + n, kvarntest::kActivity, "sub");
    Set("a" + n, "ModelIDChild", M("d" + n));
    Set("a" + n, "Identifier", identifiers[i]);
    // A later index stands higher: index 21 is at y 79 and index 0 at y 100. Of the two "b"
    // activities, number 21 must therefore come first.
    Place("a" + n, QVariant(), 10, 100 - i);
    // One step per detail model, carrying the number of its activity. Steps attached to the wrong
    // row would show at once.
    Node("s" + n, "Passo " + n, kvarntest::kActivity, "d" + n);
  }
  QList<int> order;
  for (int i = 0; i < identifiers.size(); ++i)
    order << i;
  // The expected order is computed with the program's own locale and not written out, so it
  // follows whatever order ProgramLocale() implies.
  const QCollator collator(ProgramLocale());
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const int c = collator.compare(identifiers[a], identifiers[b]);
    if (c != 0)
      return c < 0;
    // Separates identifiers that the collator weighs as equal though their characters differ.
    // Without it such a pair would fall through to the place and no longer match the expected
    // order.
    const int exact = QString::compare(identifiers[a], identifiers[b]);
    return exact != 0 ? exact < 0 : a > b;  // then top to bottom: the later one stands higher
  });
  QStringList expected, expectedSteps;
  for (const int i : order) {
    expected << "Atividade " + QString::number(i);
    expectedSteps << "Passo " + QString::number(i);
  }
  kOxbelQueries q = Queries();
  QStringList names, steps;
  ASSERT_TRUE(q.GetDetailedActivities(M("sub"), names, steps));
  EXPECT_EQ(names, expected);
  EXPECT_EQ(steps, expectedSteps);
}

// Every activity with a detail model is kept, however many.
TEST_P(OxbelData, ManyActivitiesWithDetailModelsAreAllKept)
{
  constexpr int kCount = 2500;
  // One transaction for the thousands of inserts, as committing them singly would be far slower. A
  // false from the lambda ends the filling and reaches the assertion through ok.
  const bool ok = SqlInTransaction(repo.query, [&] {
    for (int i = 0; i < kCount; ++i) {
      // Pads the number to five digits, so 7 becomes "00007" and the names have one length.
      const QString n = QString("%1").arg(i, 5, 10, QLatin1Char('0'));
      const QString detail = M("det" + n);
      if (!DbCreateModelRow(repo.query, detail, G, M("sub"), "Detalhe " + n, 20, 4, QString(), "u", "m"))
        return false;
      // Two objects per round: the activity in the sub-process, which points to the new detail
      // model, and the single step inside that model. The empty child of the step is written as a
      // null ModelIDChild and not as an empty id.
      for (const auto &[key, model, name, child] :
           {std::tuple<QString, QString, QString, QString>{"a" + n, M("sub"), "Atividade " + n, detail},
            std::tuple<QString, QString, QString, QString>{"s" + n, detail, "Passo " + n, QString()}}) {
        if (SqlInsertRow(repo.query, "dbObject",
                         {{"ObjectID", O(key)},
                          {"GroupID", G},
                          {"Name", name},
                          {"ObjectType", kvarntest::kActivity},
                          {"ModelIDChild", child.isEmpty() ? QVariant() : QVariant(child)},
                          {"FlagOpen", 0}}) != 1)
          return false;
        // PositionY wraps at 1000, so numbers 0, 1000 and 2000 share a height. The test therefore
        // does not rely on the order of the rows.
        if (SqlInsertRow(repo.query, "dbObjectOcc",
                         {{"ObjectOccID", S(key)},
                          {"ObjectID", O(key)},
                          {"ModelID", model},
                          {"PositionX", 10},
                          {"PositionY", i % 1000},
                          {"SizeX", 10},
                          {"SizeY", 10},
                          {"Color", 0},
                          {"FlagOpen", 0}}) != 1)
          return false;
      }
    }
    return true;
  });
  ASSERT_TRUE(ok);
  kOxbelQueries q = Queries();
  QStringList names, steps;
  ASSERT_TRUE(q.GetDetailedActivities(M("sub"), names, steps));
  ASSERT_EQ(names.size(), kCount);
  EXPECT_EQ(steps.size(), kCount);
  // Samples 0, 499, 998, 1497, 1996 and 2495, spread from the first rows to nearly the last. The
  // step must carry the same number as the activity at that index.
  for (int i = 0; i < kCount; i += 499) {
    const qsizetype at = names.indexOf(QString("Atividade %1").arg(i, 5, 10, QLatin1Char('0')));
    ASSERT_GE(at, 0);
    EXPECT_EQ(steps[at], QString("Passo %1").arg(i, 5, 10, QLatin1Char('0')));
  }
  // The lane test, then the activities with the detail models' lanes and activities.
  EXPECT_EQ(q.StatementCount(), 2);
}

// The manual's reading takes its lists together, in a few statements; each
// list is what its own query gives alone.
TEST_P(OxbelData, TheWholeReadingGivesWhatEachListGivesAlone)
{
  Node("own", "Aprovar pedidos", kvarntest::kActivity, "proc");
  Owner("own", "sub");
  Set("own", "FreeText01", "3");
  Set("own", "FreeText04", "Diretoria");
  Node("obj", "Reduzir prazo", 12, "proc", "Em dias");
  Node("ind", "Prazo médio", 111, "proc");
  Set("ind", "FreeText01", "soma / n");
  Connect("own", "obj", cxnType);
  Connect("own", "ind", cxnType);
  // The name holds a quote and a backslash. MariaDB by default treats a backslash in a string
  // literal as an escape and SQLite does not, so a name pasted into SQL text would come out
  // differently.
  Node("lane", "O'Brien \\ Cia", kvarntest::kUnit, "sub", "Área");
  Place("lane", kHorizontalLane, 0, 0);
  Node("link", "Ligação", 167, "sub");
  Node("timer", "Fechamento", 162, "sub");
  Set("timer", "FreeText01", "Mensal");
  Node("rule", TypeName(176), 176, "sub", "Regra sem nome");
  Node("rule2", "Limite", 176, "sub");
  AddModel("d1", "Detalhe", "sub", 4);
  AddModel("d2", "Detalhe horizontal", "sub", 4);
  // a1 is at (300, 10) and a2 at (10, 300), so the two orientations give opposite orders. a3 has
  // no detail model and must be missing from the detailed activities.
  for (const auto &[key, name, detail, x, y] :
       {std::tuple<QString, QString, QString, int, int>{"a1", "Conferir", "d1", 300, 10},
        {"a2", "Assinar", "d2", 10, 300}, {"a3", "Registrar", "", 10, 10}}) {
    Node(key, name, kvarntest::kActivity, "sub");
    Place(key, QVariant(), x, y);
    if (!detail.isEmpty())
      Set(key, "ModelIDChild", M(detail));
    Set(key, "ModelIDAlloc", M("alloc"));
  }
  // The second occurrence is rightmost but also topmost. Top to bottom it would come first; left
  // to right it comes last.
  Put("a1", "sub", "a1-again");
  Place("a1-again", QVariant(), 500, 0);
  Node("d2lane", "Raia", kvarntest::kUnit, "d2");
  Place("d2lane", kHorizontalLane, 0, 0);
  int y = 0;
  // Each step lies 10 further left and 10 lower than the one before. In d1, read top to bottom, s1
  // comes before s2. In d2, which has the horizontal lane, s4 at x 70 comes before s3 at x 80.
  for (const auto &[key, model] : {std::pair<QString, QString>{"s1", "d1"}, {"s2", "d1"}, {"s3", "d2"}, {"s4", "d2"}}) {
    Node(key, "Passo " + key, kvarntest::kActivity, model);
    Place(key, QVariant(), 100 - y, y);
    y += 10;
  }
  Node("act", "Emitir", kvarntest::kActivity, "alloc");
  Node("in", "Requisição", 52, "alloc", "Pedido interno");
  Node("out", "Pedido", 40, "alloc");
  Connect("in", "act", cxnType);
  Connect("act", "out", cxnType);
  Node("law", "Lei 1", 50, "alloc", "Lei federal");
  Node("erp", "ERP", 30, "alloc");
  Node("doc", "Manual", 52, "alloc");
  Set("doc", "Link2", "https://zorv.example/manual");
  Node("term", "Pedido de compra", 56, "alloc");
  Node("cargo", "Gerente", 20, "alloc");
  Node("limit", "Até 10 mil", 20, "alloc", "Valor");
  Connect("limit", "cargo", kApproval);

  // Has its own query object, so the statements of the single queries below do not enter its
  // count.
  kOxbelQueries together = Queries();
  const kOxbelManualData d = LoadOxbelManualData(together, M("sub"));
  EXPECT_LE(together.StatementCount(), 5);

  kOxbelQueries q = Queries();
  // Shared by the calls below, and each call overwrites them. A comparison has to stand before the
  // next query that uses the same list.
  QStringList a, b, c, e, f;
  QString text;
  // Insists that the single query found something, since two empty lists would be equal and prove
  // nothing. A list compared here therefore needs at least one row in the data above.
  const auto same = [](const QStringList &read, const QStringList &alone, const char *what) {
    EXPECT_FALSE(alone.isEmpty()) << what;
    EXPECT_EQ(read, alone) << what;
  };
  EXPECT_TRUE(q.GetModelName(M("sub"), text));
  EXPECT_EQ(d.ModelName, text);
  q.GetModelName(M("proc"), text);
  EXPECT_EQ(d.ParentName, text);
  q.GetModelName(M("top"), text);
  EXPECT_EQ(d.GrandparentName, text);
  EXPECT_EQ(d.ControlTexts, q.LoadControlTexts(M("sub")));
  EXPECT_EQ(d.ControlTexts.at(3), "Diretoria");
  q.GetLaneUnits(M("sub"), a, b);
  same(d.LaneUnits, a, "lanes");
  q.GetLinkEvents(M("sub"), a, b);
  same(d.LinkEvents, a, "link events");
  q.GetOwnerTargets(M("sub"), 12, a, b);
  same(d.Objectives.Names, a, "objectives");
  EXPECT_EQ(d.Objectives.Descriptions, b);
  q.GetOwnerTargetsWithFreeTexts(M("sub"), 111, a, b, c, e, f);
  same(d.IndicatorNames, a, "indicators");
  EXPECT_EQ(d.IndicatorFreeText1, c);
  q.GetTimerEvents(M("sub"), a, b, c);
  same(d.TimerTexts, a, "timers");
  EXPECT_EQ(d.TimerFreeText2, b);
  q.GetActivityInputsOutputs(M("sub"), a, b, c, false);
  same(d.InputNames, a, "inputs");
  EXPECT_EQ(d.InputTypeNames, c);
  q.GetActivityInputsOutputs(M("sub"), a, b, c, true);
  same(d.OutputNames, a, "outputs");
  EXPECT_EQ(d.OutputTypeNames, c);
  q.GetAllocatedConnections(M("sub"), kApproval, a, b, c, e, true);
  same(d.ApprovalNames, a, "approvals");
  EXPECT_EQ(d.ApprovalOriginNames, c);
  EXPECT_EQ(d.ApprovalOriginDescriptions, e);
  // These three differ only in the object type and in the member that receives them, so the loop
  // pairs each type with a pointer to its list in d.
  for (const auto &[type, list, what] :
       {std::tuple<int, const kOxbelNamedList *, const char *>{50, &d.Legislation, "legislation"},
        {30, &d.Systems, "systems"}, {56, &d.Concepts, "concepts"}}) {
    q.GetAllocatedObjects(M("sub"), type, a, b);
    same(list->Names, a, what);
    EXPECT_EQ(list->Descriptions, b) << what;
  }
  QStringList l1, l2, l3;
  q.GetAllocatedObjectsWithLinks(M("sub"), 52, a, b, l1, l2, l3);
  same(d.DocumentNames, a, "documents");
  EXPECT_EQ(d.DocumentLink2, l2);
  q.GetModelObjectsOfType(M("sub"), 176, a, b);
  same(d.InternalRules.Names, a, "rules");
  EXPECT_EQ(d.InternalRules.Descriptions, b);
  q.GetDetailedActivities(M("sub"), a, b);
  same(d.ActivityNames, a, "activities");
  EXPECT_EQ(d.ActivitySteps, b);
  // Left to right in the sub-process and in the horizontal detail model.
  EXPECT_EQ(d.ActivityNames, QStringList({"Assinar", "Conferir", "Conferir"}));
  EXPECT_EQ(d.ActivitySteps.value(0), "Passo s4\r\n\r\nPasso s3");
}

// Runs the whole suite once per database, so an expectation has to hold for SQLite and MariaDB
// alike.
INSTANTIATE_TEST_SUITE_P(Repositories, OxbelData, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
