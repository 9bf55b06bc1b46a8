/*
 * Writes small process models into a repository, loads them and compares the resulting manual
 * data, down to whole flow lists line by line. The fixture tests run once on each database, while
 * the first three tests cover text cleaning, collation shortcuts and the text index without one.
 * Most tests follow one path: rows go in through the fixture's helpers, Load gathers them by model
 * key, and FlowLines turns the flow entries into printed text. Objects must exist before they are
 * placed, and occurrences before they are connected, because the helpers look up earlier keys.
 */
#include <gtest/gtest.h>

#include <QCollator>

#include "kvarnflow.h"
#include "kvarntestrepo.h"
#include "programlocale.h"

namespace {

using kvarntest::Backend;
using namespace kvarntest;

// The first two stand where no row supplies the value; the third where the row exists but its
// description is empty, as for "o3" in the hierarchy test. A plain "---" is a separate default and
// is checked literally.
const QString kNameNotFound = QStringLiteral("Nome não encontrado");
const QString kDescNotFound = QStringLiteral("Descrição não encontrada");
const QString kDescEmpty = QStringLiteral("Descrição não preenchida");

class KvarnData : public KvarnRepository {};

// The two flags are independent: one folds line breaks into blanks, the other adds a closing
// period. An exclamation or question mark already closes a text, but a colon does not, so "Assim:"
// becomes "Assim:.". An empty text stays empty instead of turning into a lone period. Tabs and
// vertical tabs become blanks even when line breaks are kept.
TEST(CleanText, FoldsBlanksAndAddsThePeriodAsAsked)
{
  struct Case {
    QString in;
    bool breaks, period;
    QString out;
  };
  const QString vt(QChar(11));
  for (const Case &c : {
           Case{"  Aprovar\r\npedido   de compra ", true, true, "Aprovar pedido de compra."},
           Case{"  Aprovar\r\npedido   de compra ", false, false, "Aprovar\r\npedido de compra"},
           Case{"", true, true, ""},
           Case{"Pronto!", true, true, "Pronto!"},
           Case{"Pronto?", true, true, "Pronto?"},
           Case{"Assim:", true, true, "Assim:."},
           Case{"a" + vt + "b\tc", false, false, "a b\tc"},
           Case{"a" + vt + "b\tc", true, false, "a b c"},
           Case{"a          b", true, false, "a b"},
       })
    EXPECT_EQ(CleanText(c.in, c.breaks, c.period), c.out) << c.in.toStdString();
}

// The shortcuts for texts that first differ in a digit, or where one is
// the other and a letter or digit more, answer as the program locale's
// collator does; every other pair is left to it.
TEST(CollatedCompare, AgreesWithTheProgramLocalesCollator)
{
  const QCollator collator(ProgramLocale());
  const QString acute = QString(QChar(0x301));
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  // Plain digits stand beside digits followed by a combining accent (U+0301), since "a1" and "a1"
  // with the accent share their first two characters but do not end alike. A shortcut that looked
  // only at the differing position would miss what follows it.
  const QStringList texts = {
      "Atividade 00012 do processo", "Atividade 00013 do processo", "Atividade 00012", "Atividade 0001",
      "1", "10", "2", "9", "09", "", "a1", "A2", "a2b", "a1" + acute, "a2" + acute, "é1", "é2", "e1", "E1",
      "x 1", "x-1", "x1", "x10", "x1.", "a1\x01", "1" + emoji, "2" + emoji, "1 ", "1\t", "Ä1", "ä2", "ab",
      "abc", "abC", "abc" + acute, "ab" + emoji, "123", "1234", "12a"};
  // Both orders of each pair are tried, and each text against itself, so a shortcut that is right
  // one way round but not the other is caught.
  for (const QString &a : texts)
    for (const QString &b : texts) {
      const int expected = collator.compare(a, b), got = CollatedCompare(collator, a, b);
      // Only the signs are compared, because the size of a comparison result carries no meaning.
      EXPECT_EQ((expected > 0) - (expected < 0), (got > 0) - (got < 0)) << a.toStdString() << " | " << b.toStdString();
    }
}

// An empty first text still gets a block to point into; the texts kept
// stay good as later ones fill that block and the next.
TEST(KvarnTextIndex, KeepsAnEmptyFirstTextAndThoseAfterIt)
{
  kKvarnTextIndex index;
  EXPECT_TRUE(index.Add(QString(), 0).isEmpty());
  const QString longText(40000, u'x');
  // This view points into the index's own storage. It is read again at the very end, after the
  // long text and another one were added, so it would show if growth had moved or overwritten
  // earlier texts.
  const QStringView first = index.Add(u"abc", 1);
  index.Add(longText, 2);
  index.Add(u"def", 3);
  EXPECT_EQ(index.Size(), 4);
  EXPECT_EQ(index.Value(u""), 0);
  EXPECT_EQ(index.Value(u"abc"), 1);
  EXPECT_EQ(index.Value(longText), 2);
  EXPECT_EQ(index.Value(u"def"), 3);
  // An unknown text gives -1, which keeps it apart from the valid value 0 held by the empty text.
  EXPECT_EQ(index.Value(u"ghi"), -1);
  EXPECT_EQ(first, u"abc");
}

// The hierarchy at every depth: the names and descriptions of the process,
// its parent and its macroprocess.
TEST_P(KvarnData, TheHierarchyIsReadAtEveryLevel)
{
  // L1 and L5 have no object detailing them. L1 still shows the model's own name and description,
  // while L5 reports them as not found. L2 to L4 take both from their owner objects, so "Modelo 2"
  // and "não lida" must not appear in the results.
  AddModel("L1", "Cadeia de valor", "", 1, "Topo");
  AddModel("L2", "Modelo 2", "L1", 2, "não lida");
  AddModel("L3", "Modelo 3", "L2", 3);
  AddModel("L4", "Modelo 4", "L3", 4);
  AddModel("L5", "Modelo 5", "L4", 5);
  Obj("o2", "Vendas", 10, "Área de vendas");
  Owner("o2", "L2");
  Obj("o3", "Pedidos", 10, "");
  Owner("o3", "L3");
  Obj("o4", "Aprovar\r\npedidos", 10, "Aprovação\r\ndos pedidos");
  Owner("o4", "L4");

  struct Case {
    const char *model;
    int level;
    QString process, processDesc, parent, parentDesc, macro, macroDesc;
  };
  // The macroprocess is the level 3 model on the way up, the process itself included. L5 climbs
  // through L4 to L3 and gets "Pedidos"; L1 and L2 lie above that level and find none. L1 has no
  // parent at all, so its parent fields hold "---" rather than the not-found texts.
  for (const Case &c : {
           Case{"L1", 1, "Cadeia de valor", "Topo.", "---", "---", kNameNotFound, kDescNotFound},
           Case{"L2", 2, "Vendas", "Área de vendas.", "Cadeia de valor", "Topo.", kNameNotFound, kDescNotFound},
           Case{"L3", 3, "Pedidos", kDescEmpty, "Vendas", "Área de vendas.", "Pedidos", kDescEmpty},
           Case{"L4", 4, "Aprovar pedidos", "Aprovação dos pedidos.", "Pedidos", kDescEmpty, "Pedidos", kDescEmpty},
           Case{"L5", 5, kNameNotFound, kDescNotFound, "Aprovar pedidos", "Aprovação dos pedidos.", "Pedidos",
                kDescEmpty},
       }) {
    SCOPED_TRACE(c.model);
    const kKvarnManualData d = Load(c.model);
    EXPECT_EQ(d.ProcessModelID, M(c.model));
    EXPECT_EQ(d.ProcessLevel, c.level);
    EXPECT_EQ(d.ProcessName, c.process);
    EXPECT_EQ(d.ProcessDescription, c.processDesc);
    EXPECT_EQ(d.ParentName, c.parent);
    EXPECT_EQ(d.ParentDescription, c.parentDesc);
    EXPECT_EQ(d.MacroprocessName, c.macro);
    EXPECT_EQ(d.MacroprocessDescription, c.macroDesc);
  }
  // Level 3 is its own macroprocess; level 4 has its parent as heading and body.
  EXPECT_EQ(Load("L3").MacroprocessModelID, M("L3"));
  EXPECT_EQ(Load("L4").MacroprocessModelID, M("L3"));
  EXPECT_EQ(Load("L4").ParentLevel, 3);
  EXPECT_EQ(Load("L5").GrandparentModelID, M("L3"));
}

// Climbing from A goes to B and back to A without meeting level 3, so the load has to notice the
// circle in order to end. The direct parent is still read normally.
TEST_P(KvarnData, AParentLoopWithoutLevelThreeEndsNotFound)
{
  AddModel("A", "A", "B", 2);
  AddModel("B", "B", "A", 2);
  const kKvarnManualData d = Load("A");
  EXPECT_EQ(d.MacroprocessName, kNameNotFound);
  EXPECT_EQ(d.MacroprocessDescription, kDescNotFound);
  EXPECT_EQ(d.ParentLevel, 2);
}

TEST_P(KvarnData, ControlInformationTakesDefaultsForEmptyFields)
{
  AddModel("L2", "Modelo", "", 2);
  Obj("own", "Dono", 10, "Dono do processo");
  Owner("own", "L2");
  // An empty text here and the untouched NULL in the other columns must give the same default. The
  // value with blanks and a line break around it comes back trimmed.
  Set("own", "FreeText05", "");
  Set("own", "FreeText07", "  01/02/2024\r\n");
  const kKvarnManualData d = Load("L2");
  EXPECT_EQ(d.DocumentNumber, "---");
  EXPECT_EQ(d.DocumentVersion, "---");
  EXPECT_EQ(d.ValidFrom, "01/02/2024");
  EXPECT_EQ(d.ValidTo, "__/__/____");
  EXPECT_EQ(d.ResponsibleDepartment, "---");

  Set("own", "FreeText05", "N-17");
  Set("own", "FreeText06", "3.1");
  Set("own", "FreeText08", "31/12/2025");
  Set("own", "FreeText09", "Compras\r\ncorporativas");
  const kKvarnManualData e = Load("L2");
  EXPECT_EQ(e.DocumentNumber, "N-17");
  EXPECT_EQ(e.DocumentVersion, "3.1");
  EXPECT_EQ(e.ValidTo, "31/12/2025");
  EXPECT_EQ(e.ResponsibleDepartment, "Compras corporativas");
}

// Two owners: no allocation model, so no departments; systems only from
// the process model; control information of the first owner row.
TEST_P(KvarnData, TwoOwnersGiveNoDepartmentsAndTheFirstOwnersControl)
{
  AddModel("PM", "Processo", "", 2);
  AddModel("FAD", "Alocação", "", 1);
  Obj("a-first", "Primeiro", 10);
  Obj("b-second", "Segundo", 10);
  // Both owners name the same allocation model, so it is their number, not a disagreement between
  // them, that keeps FAD's unit and its system "CRM" out of the result.
  for (const char *o : {"a-first", "b-second"}) {
    Owner(o, "PM");
    Set(o, "ModelIDAlloc", M("FAD"));
  }
  Set("a-first", "FreeText05", "N1");
  Set("b-second", "FreeText05", "N2");
  Node("u", "Controladoria", kUnit, "FAD");
  Node("s1", "ERP", kSystem, "PM");
  Node("s2", "CRM", kSystem, "FAD");
  kKvarnManualData d = Load("PM");
  EXPECT_TRUE(d.DepartmentNames.isEmpty());
  EXPECT_EQ(d.SystemNames, QStringList{"ERP"});
  EXPECT_EQ(d.DocumentNumber, "N1");
  EXPECT_EQ(d.ProcessName, "Primeiro");

  // With one owner the allocation model gives departments and more systems.
  ASSERT_EQ(SqlUpdateRows(repo.query, "dbObject", {{"ModelIDChild", QVariant()}}, {"ObjectID = ?", {O("b-second")}}),
            1);
  // The same model is loaded again after "b-second" stops being an owner. FAD now counts, and its
  // "CRM" is merged with the process model's "ERP" into one sorted list.
  d = Load("PM");
  EXPECT_EQ(d.DepartmentNames, QStringList{"Controladoria"});
  EXPECT_EQ(d.SystemNames, (QStringList{"CRM", "ERP"}));
}

TEST_P(KvarnData, ListsKeepEveryEntryAndSortWithTheProgramLocale)
{
  AddModel("PM", "Processo", "", 2);
  AddModel("FAD", "Alocação", "", 1);
  Obj("own", "Dono", 10);
  Owner("own", "PM");
  Set("own", "ModelIDAlloc", M("FAD"));
  ManyObjects(301, G, M("FAD"), "Unidade", kUnit);
  ManyObjects(301, G, M("PM"), "Sistema", kModule);
  ManyObjects(301, G, M("FAD"), "Norma", kNormative);
  // One name, two descriptions: listed twice; accents and case sort as users read them.
  Node("d1", "Manual", kNormative, "PM", "Primeira");
  Node("d2", "Manual", kNormative, "PM", "Segunda");
  Node("x1", "área", kSystem, "PM");
  Node("x2", "Ética", kSystem, "PM");
  Node("x3", "etapa", kSystem, "PM");
  Node("x4", "Zona", kSystem, "PM");
  const kKvarnManualData d = Load("PM");
  EXPECT_EQ(d.DepartmentNames.size(), 301);
  // Modules and systems share one list: 301 modules plus the four systems x1 to x4. The reference
  // documents likewise come from both models, 301 from FAD plus the two named "Manual" in PM.
  ASSERT_EQ(d.SystemNames.size(), 305);
  ASSERT_EQ(d.ReferenceDocumentNames.size(), 303);
  EXPECT_EQ(d.ReferenceDocumentNames.count("Manual"), 2);
  // Ordering by character code would put the "Sistema" names first and "área" last, as accented
  // letters have higher codes than plain ones.
  EXPECT_EQ(d.SystemNames.mid(0, 3), (QStringList{"área", "etapa", "Ética"}));
  EXPECT_EQ(d.SystemNames.back(), "Zona");
  EXPECT_EQ(d.DepartmentNames.front(), "Unidade 00000");
  EXPECT_EQ(d.DepartmentNames.back(), "Unidade 00300");
}

TEST_P(KvarnData, ActivitiesComeIdentifiedFirstWithPositionsAndSystems)
{
  AddModel("PM", "Processo", "", 2);
  Node("a10", "Conferir", kActivity, "PM");
  Set("a10", "Identifier", "10");
  Node("a2", "Registrar", kActivity, "PM");
  Set("a2", "Identifier", "2");
  Node("a0", "Sem número", kActivity, "PM", "Faz algo");
  Set("a0", "Identifier", "");
  Node("zb", "Beta", kActivity, "PM");
  Node("za", "alfa", kActivity, "PM");
  Put("za", "PM", "za-2");  // drawn twice
  Node("pa", "Analista", kPosition, "PM");
  Node("pb", "Gerente", kPosition, "PM");
  Node("sy", "ERP  central", kSystem, "PM");
  // The manager is connected before the analyst, yet the expected line names the analyst first, so
  // positions are sorted by name and not by connection.
  Flow("pb", "a2");
  Flow("pa", "a2");
  Flow("pa", "a2");  // a position connected twice is listed twice
  Flow("sy", "a2");
  Flow("pb", "za");  // the object's, so both of its occurrences show it
  const kKvarnManualData d = Load("PM");
  // Identifiers sort as text, so "10" comes before "2". An empty identifier still counts as one
  // and leaves a blank before the colon, while activities whose identifier is NULL follow after
  // the identified ones, sorted by name without regard to case.
  EXPECT_EQ(FlowLines(d), (QStringList{"Atividade : Sem número: Faz algo.", "Atividade 10: Conferir.",
                                       "Atividade 2: Registrar (Analista / Analista / Gerente) [ERP central].",
                                       "Atividade: alfa (Gerente).", "Atividade: alfa (Gerente).", "Atividade: Beta."}));
  ASSERT_EQ(d.Activities.size(), 6u);
  // The stored identifier carries its own leading blank, so the printed text can join it directly
  // to "Atividade"; without an identifier nothing is added.
  EXPECT_EQ(d.Activities[2].Identifier, " 2");
  EXPECT_EQ(d.Activities[3].Identifier, QString());
}

// Each case is a small model around the activity "A"; the whole flow list
// is compared.
TEST_P(KvarnData, FlowNeighboursAreToldAsText)
{
  struct Case {
    const char *name;
    std::function<void(const QString &m)> build;
    QStringList lines;
  };
  // Keys are prefixed with the case's model key, so all the cases can live in one repository
  // without their ids colliding.
  auto act = [&](const QString &m, const QString &k, const QString &name) { Node(m + k, name, kActivity, m); };
  auto ev = [&](const QString &m, const QString &k, const QString &name, const QString &desc = QString()) {
    Node(m + k, name, kEvent, m, desc);
  };
  auto flow = [&](const QString &m, const QString &a, const QString &b) { Flow(m + a, m + b); };
  const QList<Case> cases = {
      {"process and events with marks",
       [&](const QString &m) {
         act(m, "A", "Receber");
         Node(m + "P", "Compras", kExternalProcess, m);
         ev(m, "E", "Pedido recusado");
         flow(m, "P", "A");
         flow(m, "A", "E");
       },
       {"Processo externo: Compras {INÍCIO}.", "Atividade: Receber.", "Evento: Pedido recusado {FIM}."}},
      {"splitting operator with two events",
       [&](const QString &m) {
         // The operator has one input and two outputs, which makes it a split. Its events are told
         // in brackets by name, although E2 was connected first. E1 leads on to B and so has no
         // end mark, and it is listed again as the input of "Aprovar".
         act(m, "A", "Analisar");
         act(m, "B", "Aprovar");
         Node(m + "X", "x", kAndOperator, m, "Divide");
         ev(m, "E1", "Pedido aprovado", "O pedido foi aprovado");
         ev(m, "E2", "Pedido recusado");
         flow(m, "A", "X");
         flow(m, "X", "E2");
         flow(m, "X", "E1");
         flow(m, "E1", "B");
       },
       {"Atividade: Analisar.",
        "Operador E de Divisão (Evento:Pedido aprovado:O pedido foi aprovado, Evento:Pedido recusado {FIM}): "
        "Divide.",
        "Evento: Pedido aprovado: O pedido foi aprovado.", "Atividade: Aprovar."}},
      {"joining operator",
       [&](const QString &m) {
         // Activities are listed by name, each with its inputs before it and its outputs after it.
         // The one operator is therefore told three times: after "Dois", before "Juntar" and after
         // "Um".
         act(m, "A", "Juntar");
         act(m, "B", "Um");
         act(m, "C", "Dois");
         Node(m + "X", "x", kAndOperator, m);
         flow(m, "B", "X");
         flow(m, "C", "X");
         flow(m, "X", "A");
       },
       {"Atividade: Dois.", "Operador E de Junção.", "Operador E de Junção.", "Atividade: Juntar.",
        "Atividade: Um.", "Operador E de Junção."}},
      {"one in one out, and two of each: no word",
       [&](const QString &m) {
         // X has one input and one output, Y has two of each. The word for a split or a join needs
         // one on one side and several on the other, so neither operator gets it.
         act(m, "A", "A1");
         act(m, "B", "B1");
         act(m, "C", "C1");
         act(m, "D", "D1");
         Node(m + "X", "x", kAndOperator, m);
         Node(m + "Y", "y", kAndOperator, m);
         flow(m, "A", "X");
         flow(m, "X", "B");
         flow(m, "B", "Y");
         flow(m, "A", "Y");
         flow(m, "Y", "C");
         flow(m, "Y", "D");
       },
       {"Atividade: A1.", "Operador E.", "Operador E.", "Operador E.", "Atividade: B1.", "Operador E.",
        "Operador E.", "Atividade: C1.", "Operador E.", "Atividade: D1."}},
      {"marks first and last, others by name; roles never count",
       [&](const QString &m) {
         // By name alone "alfa" would come before "Zeta" and "Beta" before "Gama"; the marks
         // override that. The role feeds Z and receives from F, yet Z remains a start and F an
         // end. Its connector to the activity shows up only as "(Papel)".
         act(m, "A", "Meio");
         act(m, "B", "Antes");
         ev(m, "Z", "Zeta");     // no input: start, listed first
         ev(m, "L", "alfa");     // has an input: no mark
         ev(m, "F", "Beta");     // no output but to a role: end, listed last
         ev(m, "G", "Gama");     // has an output: no mark
         Node(m + "R", "Papel", kPosition, m);
         act(m, "C", "Depois");
         flow(m, "B", "L");
         flow(m, "Z", "A");
         flow(m, "L", "A");
         flow(m, "A", "F");
         flow(m, "A", "G");
         flow(m, "F", "R");
         flow(m, "R", "Z");
         flow(m, "G", "C");
         flow(m, "R", "A");
       },
       {"Atividade: Antes.", "Evento: alfa.", "Evento: Gama.", "Atividade: Depois.", "Evento: Zeta {INÍCIO}.",
        "Evento: alfa.", "Atividade: Meio (Papel).", "Evento: Gama.", "Evento: Beta {FIM}."}},
      {"two connector occurrences give two entries",
       [&](const QString &m) {
         // Each call to flow writes a new connector, so the same pair is joined twice and the
         // event must not be merged into one entry.
         act(m, "A", "Repetir");
         ev(m, "E", "Fim", "Acabou");
         flow(m, "A", "E");
         flow(m, "A", "E");
       },
       {"Atividade: Repetir.", "Evento: Fim {FIM}: Acabou.", "Evento: Fim {FIM}: Acabou."}},
      {"neighbours of one name in the order of their occurrences, whatever the connectors' order",
       [&](const QString &m) {
         // E2 is both created and connected first, yet E1 is expected first, so neither of those
         // orders settles a tie between equal names.
         act(m, "A", "Encerrar");
         ev(m, "E2", "Fim", "Segundo");
         ev(m, "E1", "Fim", "Primeiro");
         flow(m, "A", "E2");
         flow(m, "A", "E1");
       },
       {"Atividade: Encerrar.", "Evento: Fim {FIM}: Primeiro.", "Evento: Fim {FIM}: Segundo."}},
      {"processes, then operators, then events on each side",
       [&](const QString &m) {
         // The names run against the expected order: "Zz processo" leads although the operator and
         // the event begin with "Aa", which shows that the kind is compared before the name.
         act(m, "A", "Centro");
         ev(m, "E", "Aa evento");
         Node(m + "X", "Aa operador", kAndOperator, m);
         Node(m + "P", "Zz processo", kExternalProcess, m);
         act(m, "B", "Outra");
         flow(m, "E", "A");
         flow(m, "X", "A");
         flow(m, "P", "A");
         flow(m, "B", "X");
       },
       {"Processo externo: Zz processo {INÍCIO}.", "Operador E.", "Evento: Aa evento {INÍCIO}.",
        "Atividade: Centro.", "Atividade: Outra.", "Operador E."}},
      {"neighbours in another model, drawn there or here",
       [&](const QString &m) {
         // Flow draws a connector in the model of its origin. The first one therefore lies in the
         // other model and the second in this one, and both neighbours have to be found.
         act(m, "A", "Central");
         AddModel(m + "O", m + "O", "", 2);
         Node(m + "E", "Chegada", kEvent, m + "O");
         Node(m + "S", "Saída", kEvent, m + "O");
         Flow(m + "E", m + "A");  // drawn in the other model
         Flow(m + "A", m + "S");  // drawn in this one
       },
       {"Evento: Chegada {INÍCIO}.", "Atividade: Central.", "Evento: Saída {FIM}."}},
      {"a connector drawn in another model between two of this model's occurrences, once",
       [&](const QString &m) {
         // The rows are written directly because Flow would draw the connector in this model. Both
         // ends are placed here while the drawing belongs to the other model, and the event may
         // appear only once.
         act(m, "A", "Central");
         ev(m, "E", "Fim");
         AddModel(m + "O", m + "O", "", 2);
         const QString c = Id(QStringLiteral("C"), QString::number(++links));
         ASSERT_TRUE(DbCreateConnectorRow(repo.query, c, G, QStringLiteral("liga"), std::uint8_t(cxnType),
                                          O(occObject.value(m + "A")), O(occObject.value(m + "E")),
                                          QStringLiteral("u"), QStringLiteral("m")));
         ASSERT_TRUE(DbCreateConnectorOccRow(repo.query, Id(QStringLiteral("D"), QString::number(links)), c,
                                             M(m + "O"), S(m + "A"), S(m + "E"), 0, 0, 0));
       },
       {"Atividade: Central.", "Evento: Fim {FIM}."}},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh model, F1, F2 and so on, so occurrences from earlier cases do not
    // enter its list.
    const QString m = QStringLiteral("F%1").arg(++n);
    AddModel(m, m, "", 2);
    c.build(m);
    EXPECT_EQ(FlowLines(Load(m)), c.lines);
  }
}

TEST_P(KvarnData, AnOperatorTypeWithoutDescriptionShowsItsOwnName)
{
  AddModel("PM", "Processo", "", 2);
  Node("A", "Tarefa", kActivity, "PM");
  Node("B", "Outra", kActivity, "PM");
  Node("C", "Mais uma", kActivity, "PM");
  Node("X", "Gate\r\nsem tipo", 156, "PM");
  Flow("A", "X");
  Flow("X", "B");
  Flow("X", "C");
  repo.query.SetSql("SELECT Description FROM dbObjectType WHERE ObjectType = 156");
  ASSERT_TRUE(repo.query.Open());
  // The type's description is kept so that it can be put back, since the row belongs to the
  // repository's type table and not to this test's own objects.
  const QVariant old = repo.query.Field(0);
  repo.query.Close();
  ASSERT_GE(SqlUpdateRows(repo.query, "dbObjectType", {{"Description", ""}}, {"ObjectType = ?", {156}}), 0);
  const kKvarnManualData d = Load("PM");
  // Restored before the comparison, so a mismatch below does not leave the type without its
  // description.
  SqlUpdateRows(repo.query, "dbObjectType", {{"Description", old}}, {"ObjectType = ?", {156}});
  // One input and two outputs would make a known operator a split, but here only the object's name
  // appears, with its line break folded. It comes first because "Mais uma" is the first activity
  // by name and the gate is its input.
  EXPECT_EQ(FlowLines(d).mid(0, 2), (QStringList{"Gate sem tipo.", "Atividade: Mais uma."}));
}

TEST_P(KvarnData, NoModelOrADeletedModelGivesThePlaceholders)
{
  AddModel("PM", "Processo", "", 2);
  Obj("own", "Dono", 10, "Dono");
  Owner("own", "PM");
  Set("own", "FreeText05", "N1");
  Node("A", "Tarefa", kActivity, "PM");
  Node("S", "ERP", kSystem, "PM");
  // Two rows, the occurrences of A and S; the owner object was never placed in the model. Both
  // objects and the owner stay behind without it.
  ASSERT_EQ(SqlDeleteRows(repo.query, "dbObjectOcc", {"ModelID = ?", {M("PM")}}), 2);
  ASSERT_EQ(SqlDeleteRows(repo.query, "dbModel", {"ModelID = ?", {M("PM")}}), 1);
  // A null key and the key of a deleted model must load alike, apart from the control information
  // checked after the loop.
  for (const QString &key : {QString(), QStringLiteral("PM")}) {
    SCOPED_TRACE(key.toStdString());
    const kKvarnManualData d = Load(key);
    EXPECT_EQ(d.ProcessName, kNameNotFound);
    EXPECT_EQ(d.ProcessDescription, kDescNotFound);
    EXPECT_EQ(d.ProcessLevel, -1);
    EXPECT_EQ(d.ParentName, "---");
    EXPECT_EQ(d.ParentDescription, "---");
    EXPECT_EQ(d.MacroprocessName, "---");
    EXPECT_EQ(d.MacroprocessDescription, "---");
    EXPECT_TRUE(d.Activities.empty());
    EXPECT_TRUE(d.Flow.empty());
    EXPECT_TRUE(d.SystemNames.isEmpty());
    EXPECT_TRUE(d.DepartmentNames.isEmpty());
  }
  // The owner row outlives its model: its control information is still read.
  EXPECT_EQ(Load("PM").DocumentNumber, "N1");
  EXPECT_EQ(Load("").DocumentNumber, "---");
  EXPECT_EQ(Load("").ValidFrom, "__/__/____");
}

// Quotes, markup characters, line breaks, controls and characters beyond
// the basic plane travel exactly, in ids and in names.
TEST_P(KvarnData, OddIdsAndNamesTravelExactly)
{
  const QString odd = QString::fromUtf8("O'Brien \"<b>&amp;</b>\" \xF0\x9F\x98\x80 fim");
  AddModel("m'<&\"x", "Modelo", "", 2);
  Obj("o'<&", odd + "\r\nlin" + QChar(1) + "ha", 10, "Descrição \xF0\x9F\x98\x80'");
  Owner("o'<&", "m'<&\"x");
  Set("o'<&", "FreeText06", "v'1 <2>");
  Node("a'\"", odd, kActivity, "m'<&\"x");
  Node("e<&", "Fim & <fim>", kEvent, "m'<&\"x", "Acabou 'mesmo'");
  Flow("a'\"", "e<&");
  const kKvarnManualData d = Load("m'<&\"x");
  // The line break turns into a single blank, but the control character U+0001 inside the word is
  // kept as it is.
  EXPECT_EQ(d.ProcessName, odd + " lin" + QChar(1) + "ha");
  EXPECT_EQ(d.ProcessDescription, QString::fromUtf8("Descrição \xF0\x9F\x98\x80'."));
  EXPECT_EQ(d.DocumentVersion, "v'1 <2>");
  EXPECT_EQ(FlowLines(d), (QStringList{"Atividade: " + odd + ".", "Evento: Fim & <fim> {FIM}: Acabou 'mesmo'."}));
}

TEST_P(KvarnData, AFailingQueryLeavesItsPlaceholders)
{
  // Nothing opens this connection, so the loader's queries cannot run.
  kAdoConnection closed(QStringLiteral("kvarn-closed"));
  kKvarnManualLoader loader(&closed);
  const kKvarnManualData d = loader.Load(QStringLiteral("M1"));
  // The name is "---" here, not the not-found text: that one needs a query that ran and returned
  // no row, as with the deleted model above.
  EXPECT_EQ(d.ProcessName, "---");
  EXPECT_EQ(d.ProcessDescription, "---");
  EXPECT_EQ(d.ProcessLevel, -1);
  EXPECT_EQ(d.ParentName, "---");
  EXPECT_EQ(d.MacroprocessName, "---");
  EXPECT_EQ(d.DocumentNumber, "---");
  EXPECT_EQ(d.ValidTo, "__/__/____");
  EXPECT_TRUE(d.SystemNames.isEmpty());
  EXPECT_TRUE(d.Flow.empty());
}

// A graph is laid out for one model: a second load reads nothing and
// leaves the first model's occurrences and flow as they were.
TEST_P(KvarnData, AFlowGraphLoadsOneModelOnly)
{
  AddModel("A", "Primeiro", "", 2);
  AddModel("B", "Segundo", "", 2);
  Node("a", "Receber", kActivity, "A");
  Node("e", "Pedido", kEvent, "A");
  Flow("a", "e");
  Node("b", "Enviar", kActivity, "B");
  Node("f", "Fatura", kEvent, "B");
  Node("g", "Nota", kEvent, "B");
  Flow("f", "b");
  Flow("g", "b");
  const QCollator collator(ProgramLocale());
  const kKvarnTexts texts;
  kKvarnFlowGraph graph(repo.query, texts, collator);
  ASSERT_TRUE(graph.LoadModel(M("A")));
  // Taken between the two loads, so an equal count afterwards proves that the refused load sent
  // nothing to the database.
  const int statements = graph.StatementCount();
  EXPECT_FALSE(graph.LoadModel(M("B")));
  EXPECT_EQ(graph.StatementCount(), statements);
  ASSERT_EQ(graph.ModelOccurrences().size(), 2u);
  int a = -1;
  // The graph refers to occurrences by index, so the activity's index has to be found through its
  // id before its neighbours can be asked for.
  for (int occ : graph.ModelOccurrences())
    if (graph.At(occ).id == S("a"))
      a = occ;
  ASSERT_GE(a, 0);
  std::vector<kKvarnFlowEntry> flow;
  // With false the call gives the neighbours that the activity leads to. The event has no output
  // of its own, hence the end mark.
  graph.AddFlowNeighbours(a, false, flow);
  ASSERT_EQ(flow.size(), 1u);
  EXPECT_EQ(flow[0].Text, "Evento: Pedido {FIM}");
}

// Thousands of activities with four neighbours each: everything is listed,
// with a number of statements that does not grow with the activities.
TEST_P(KvarnData, ManyActivitiesAreAllListed)
{
  if (GetParam() == Backend::MariaDb)
    GTEST_SKIP() << "the size is the point, one database shows it";
  constexpr int kCount = 3500;
  AddModel("PM", "Processo", "", 2);
  const QString m = M("PM");
  // One transaction covers all the inserts, which spares SQLite a commit for each row. The
  // fixture's helpers cannot be used inside, because their ASSERT macros do not report back to the
  // caller, while this function has to return whether every insert worked.
  ASSERT_TRUE(SqlInTransaction(repo.query, [&] {
    auto object = [&](const QString &key, const QString &name, int type) {
      return SqlInsertRow(repo.query, "dbObject",
                          {{"ObjectID", O(key)}, {"GroupID", G}, {"Name", name}, {"ObjectType", type},
                           {"FlagOpen", 0}}) == 1 &&
             SqlInsertRow(repo.query, "dbObjectOcc",
                          {{"ObjectOccID", S(key)}, {"ObjectID", O(key)}, {"ModelID", m}, {"PositionX", 0},
                           {"PositionY", 0}, {"SizeX", 1}, {"SizeY", 1}, {"Color", 0}, {"FlagOpen", 0}}) == 1;
    };
    auto link = [&](const QString &a, const QString &b) {
      const QString c = Id("C", QString::number(++links));
      return DbCreateConnectorRow(repo.query, c, G, "l", std::uint8_t(cxnType), O(a), O(b), "u", "m") &&
             DbCreateConnectorOccRow(repo.query, Id("D", QString::number(links)), c, m, S(a), S(b), 0, 0, 0);
    };
    for (int i = 0; i < kCount; ++i) {
      const QString n = QString::number(i);
      // The activity number is padded to five digits, so sorting by name also sorts by number and
      // activity 3499 comes last.
      if (!object("a" + n, QStringLiteral("Atividade %1").arg(i, 5, 10, QLatin1Char('0')), kActivity) ||
          !object("e" + n, "Evento " + n, kEvent) || !object("f" + n, "Fato " + n, kEvent) ||
          !link("a" + n, "e" + n) || !link("a" + n, "f" + n))
        return false;
      // Both events of the previous activity lead into this one. The activities form a chain in
      // which each has two inputs and two outputs, except the first, which has no inputs.
      if (i > 0 && (!link("e" + QString::number(i - 1), "a" + n) || !link("f" + QString::number(i - 1), "a" + n)))
        return false;
    }
    return true;
  }));
  kKvarnManualLoader loader(&repo.connection);
  const kKvarnManualData d = loader.Load(m);
  ASSERT_EQ(d.Activities.size(), size_t(kCount));
  // 3500 activities with four neighbours each, less the two inputs the first one lacks: 3500 +
  // 14000 - 2 = 17498 entries.
  EXPECT_EQ(d.Flow.size(), size_t(kCount + 4 * kCount - 2));
  EXPECT_LT(loader.StatementCount(), 40);
  // Both events of the last activity are ends, so their names decide, and "Fato 3499" follows
  // "Evento 3499".
  EXPECT_EQ(d.Flow.back().Text, "Evento: Fato 3499 {FIM}");
}

INSTANTIATE_TEST_SUITE_P(Repositories, KvarnData, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
