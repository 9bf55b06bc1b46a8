// How MariaDB runs the manuals' reads that join the large tables. Its
// statistics are made to mislead it, as a repository filled right after it
// was analysed does: the tables analysed while they hold a few rows, then
// many rows added (everything looks tiny), and after that the occurrences
// analysed again (objects, models and connectors look tiny beside them).
// Whatever they say, every table of a join is entered by an index, never
// read whole nor through a join buffer, and the manuals show what they
// showed.
#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <tuple>

#include "adobatchinsert.h"
#include "adostatements.h"
#include "joinplan.h"
#include "kclassmethodology.h"
#include "kvarnmanualdata.h"
#include "marivelspecdata.h"
#include "oxbelmanualdata.h"
#include "processspectestrepo.h"
#include "trevanpdddata.h"
#include "testsupport.h"

// Texts as gtest prints them in a failed comparison.

namespace {

using namespace spectest;

// AnalyseLargeTables() and Fill() must cover the same five tables. A table that is filled but not
// listed here would keep whatever statistics it had, and the plans would no longer be tested under
// the misleading ones.
const char *const kLargeTables[] = {"dbModel", "dbObject", "dbObjectOcc", "dbConnector", "dbConnectorOcc"};

// Each index test follows one order: build a small process, call AnalyseLargeTables(), then
// Fill(), then make the statement watch, run the manual's reading, compare its lists, and pass the
// watch to ExpectEveryJoinByIndexes(). Analysing after the filling would give the server true
// sizes and prove nothing. Making the watch last keeps the inserts out of the statements that are
// examined.
class ManualPlans : public SpecRepository {
 protected:
  ManualPlans() : SpecRepository(QStringLiteral("plans")) {}

  void SetUp() override
  {
    // The suite is also instantiated for SQLite, whose instances end here before a repository is
    // set up. GoogleTest still calls TearDown() after a skip in SetUp(), so the base class has to
    // accept that its own SetUp() did not run.
    if (GetParam() == Backend::Sqlite)
      GTEST_SKIP() << "how MariaDB plans its reads is the point";
    // A skip or a fatal assertion inside the base SetUp() returns from that function only, so its
    // outcome has to be asked for before anything here uses the repository.
    SpecRepository::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    // The schema is these tests' own: the large tables keep this test's
    // rows only, so that what is analysed first is a few rows.
    const QString mine = QStringLiteral("%-") + suffix + QLatin1Char('}');
    // The order goes from the rows that refer to others down to the rows they refer to: connector
    // occurrences, connectors, object occurrences, objects, models. The pattern keeps keys that
    // end in a dash, this test's suffix and a closing brace; NOT LIKE deletes the rest.
    const struct {
      const char *table, *key;
    } keys[] = {{"dbConnectorOcc", "ConnectorOccID"},
                {"dbConnector", "ConnectorID"},
                {"dbObjectOcc", "ObjectOccID"},
                {"dbObject", "ObjectID"},
                {"dbModel", "ModelID"}};
    // Deleting nothing is fine, as on a table that holds only this test's rows, so 0 passes and
    // only a negative result stops the set-up.
    for (const auto &k : keys)
      ASSERT_GE(SqlExecute(repo.query,
                           QStringLiteral("DELETE FROM %1 WHERE %2 NOT LIKE ?")
                               .arg(QLatin1String(k.table), QLatin1String(k.key)),
                           {mine}),
                0)
          << repo.query.LastError().toStdString();
    // The statistics the server keeps apart from the tables, which it uses
    // until they are taken again.
    Run(QStringLiteral("SET SESSION use_stat_tables = 'PREFERABLY_FOR_QUERIES'"));
  }

  // Uses a query object of its own, so repo.query keeps its state, but on the same connection,
  // because a SET SESSION counts only for the connection that ran it. The assertion ends Run()
  // alone: a caller goes on to its next line with the test already marked as failed.
  void Run(const QString &sql)
  {
    QSqlQuery q(repo.connection.Database());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    // ANALYZE TABLE answers with rows. They are read to the end, so that nothing of them is
    // pending when the next statement runs on this connection.
    while (q.next()) {
    }
  }
  // The tables' statistics taken now, as they are.
  void Analyse(const QStringList &tables)
  {
    // PERSISTENT FOR ALL is what makes the server store the statistics that use_stat_tables in
    // SetUp() tells it to prefer. With the FOR_QUERIES setting, a plain ANALYZE does not collect
    // them.
    for (const QString &t : tables)
      Run(QStringLiteral("ANALYZE TABLE %1 PERSISTENT FOR ALL").arg(t));
  }
  void AnalyseLargeTables()
  {
    QStringList tables;
    for (const char *t : kLargeTables)
      tables << QLatin1String(t);
    Analyse(tables);
  }

  // Other processes: models of objects drawn in a chain, far more rows than
  // were analysed.
  void Fill(int models = 150, int perModel = 8)
  {
    // By default this adds 150 models, 1200 objects and as many occurrences, and 150 x 7 = 1050
    // connectors, each with one occurrence. It all runs in one transaction, and a false from any
    // Add() or Flush() ends the lambda at once.
    const bool ok = SqlInTransaction(repo.query, [&] {
      kAdoBatchInsert model(repo.query, QStringLiteral("dbModel"),
                            {"ModelID", "GroupID", "Name", "ModelType", "ModelLevel", "Width", "Height", "FlagOpen"});
      kAdoBatchInsert object(repo.query, QStringLiteral("dbObject"),
                             {"ObjectID", "GroupID", "Name", "ObjectType", "FlagOpen"});
      kAdoBatchInsert occ(repo.query, QStringLiteral("dbObjectOcc"),
                          {"ObjectOccID", "ObjectID", "ModelID", "PositionX", "PositionY", "SizeX", "SizeY", "Color",
                           "FlagOpen"});
      kAdoBatchInsert cxn(repo.query, QStringLiteral("dbConnector"),
                          {"ConnectorID", "GroupID", "ConnectorType", "ObjectIDOrigin", "ObjectIDDestiny", "FlagOpen"});
      kAdoBatchInsert cxnOcc(repo.query, QStringLiteral("dbConnectorOcc"),
                             {"ConnectorOccID", "ConnectorID", "ModelID", "ObjectOccIDOrigin", "ObjectOccIDDestiny",
                              "QuantPoints", "DockOrigin", "DockDestiny", "BreakX", "BreakY", "Point1X", "Point1Y",
                              "Point2X", "Point2Y", "FlagOpen"});
      // Eight types for o % 8: with the default perModel each object of a model takes one entry,
      // and a larger perModel starts again from the first.
      static const int kTypes[] = {11, 20, 30, 13, 11, 50, 21, 52};
      for (int m = 0; m < models; ++m) {
        const QString mk = QStringLiteral("fill%1").arg(m);
        if (!model.Add({M(mk), G, QStringLiteral("Outro processo %1").arg(m), 20, 2, 32000, 32000, 0}))
          return false;
        for (int o = 0; o < perModel; ++o) {
          // Inside this loop ok is the object's key and hides the outer result of the same name.
          // For m = 3 and o = 2 it is "fill3-2", from which O(), S() and Id() make the ids of the
          // object, its occurrence, its connector and the connector's occurrence.
          const QString ok = mk + QStringLiteral("-%1").arg(o);
          if (!object.Add({O(ok), G, QStringLiteral("Objeto %1").arg(ok), kTypes[o % 8], 0}) ||
              !occ.Add({S(ok), O(ok), M(mk), 10 * o, 10 * o, 100, 50, 0, 0}))
            return false;
          // The first object has nothing before it to be joined to, so a model of eight objects
          // gets seven connectors.
          if (o == 0)
            continue;
          const QString prev = mk + QStringLiteral("-%1").arg(o - 1);
          // The connector takes the key of the object it leads to. That is unique, because in a
          // chain each object is the destination of one connector at most.
          if (!cxn.Add({Id(QStringLiteral("C"), ok), G, cxnType, O(prev), O(ok), 0}) ||
              !cxnOcc.Add({Id(QStringLiteral("D"), ok), Id(QStringLiteral("C"), ok), M(mk), S(prev), S(ok), 2, 0, 0, 0,
                           0, 0, 0, 0, 0, 0}))
            return false;
        }
      }
      // Rows may still be waiting in the batches, so each is flushed before the transaction ends,
      // the referred tables ahead of those that refer to them. The first failure skips the flushes
      // after it.
      return model.Flush() && object.Flush() && occ.Flush() && cxn.Flush() && cxnOcc.Flush();
    });
    // The assertion stands outside the lambda because it returns without a value, which a lambda
    // returning bool does not allow.
    ASSERT_TRUE(ok) << repo.query.LastError().toStdString();
  }

  // One row of EXPLAIN, as text. Rows with the same id belong to the same SELECT, which is how
  // Joins() recognises a join; type tells how the table is entered.
  struct Step {
    QString id, selectType, table, type, extra;
  };
  // The server's plan of the statement, as EXPLAIN gives it for its values.
  std::vector<Step> Explain(const kAdoStatementWatch::Statement &s, QString &error)
  {
    // A failure gives back no steps and fills error. Success leaves error untouched, so the caller
    // must pass in an empty string to tell the two apart.
    std::vector<Step> steps;
    QSqlQuery q(repo.connection.Database());
    if (!q.prepare(QStringLiteral("EXPLAIN ") + s.text)) {
      error = q.lastError().text();
      return steps;
    }
    // The placeholders are positional, so the values have to be bound in the order in which they
    // were recorded.
    for (const QVariant &v : s.values)
      q.addBindValue(v);
    if (!q.exec()) {
      error = q.lastError().text();
      return steps;
    }
    const QSqlRecord r = q.record();
    // Columns are found by name, so the result does not depend on where EXPLAIN puts them or on
    // extra ones between them. The order of the names must stay that of the members of Step, since
    // at[0] to at[4] fill them by position.
    QList<int> at;
    for (const char *name : {"id", "select_type", "table", "type", "Extra"})
      at << r.indexOf(QLatin1String(name));
    while (q.next())
      steps.push_back({q.value(at[0]).toString(), q.value(at[1]).toString(), q.value(at[2]).toString(),
                       q.value(at[3]).toString(), q.value(at[4]).toString()});
    return steps;
  }
  // Each statement run that joins tables (two in one SELECT, or a
  // subquery run for each row), with the steps of its plan that read a
  // table whole or through a join buffer (none: the statement alone); the
  // statements that join nothing are left out. Tables the server makes
  // itself (<derived2>, <union1,2>) are its own small results.
  QStringList Joins(const kAdoStatementWatch &watch)
  {
    // An entry holds " => " only when something is to be reported: an error or the steps that read
    // too much. ExpectEveryJoinByIndexes() picks out failures by that mark, so both places must
    // change together.
    QStringList joins;
    for (const kAdoStatementWatch::Statement &s : watch.Statements()) {
      QString error;
      const std::vector<Step> steps = Explain(s, error);
      // A statement that cannot be explained is listed with its error, join or not, so it makes
      // the test fail instead of dropping out unseen.
      if (!error.isEmpty()) {
        joins << s.text + QStringLiteral(" => ") + error;
        continue;
      }
      // Tables are counted for each SELECT id. Two steps with id 1 on dbObjectOcc and dbObject
      // bring the count to 2 and make a join, while one step with id 1 and one with id 2 do not,
      // unless the select type starts with DEPENDENT. The increment comes first in the condition,
      // so it also happens once join is true.
      QHash<QString, int> tablesOf;
      bool join = false;
      for (const Step &step : steps)
        if (!step.table.startsWith(QLatin1Char('<')))
          join = ++tablesOf[step.id] >= 2 || step.selectType.startsWith(QLatin1String("DEPENDENT")) || join;
      if (!join)
        continue;
      QStringList whole;
      // "ALL" reads every row and "index" walks a whole index, so both count as reading whole;
      // ref, eq_ref and range do not. The join buffer is looked for on the server's own derived
      // tables too, because that test stands outside the condition on the name.
      for (const Step &step : steps)
        if ((!step.table.startsWith(QLatin1Char('<')) &&
             (step.type == QLatin1String("ALL") || step.type == QLatin1String("index"))) ||
            step.extra.contains(QLatin1String("join buffer")))
          whole << step.table + QLatin1Char(' ') + step.type + QStringLiteral(" (") + step.extra + QLatin1Char(')');
      joins << s.text + (whole.isEmpty() ? QString() : QStringLiteral(" => ") + whole.join(QStringLiteral("; ")));
    }
    return joins;
  }
  // The joins the reading ran whose plans read a table whole, under both
  // misleading statistics; the reading ran once everything was analysed
  // small and filled.
  void ExpectEveryJoinByIndexes(const kAdoStatementWatch &watch)
  {
    // The reading is not repeated: only the plans of its recorded statements are asked for again.
    // The first round uses the statistics as the test left them. The second analyses the two
    // occurrence tables at their filled size, which cannot be taken back, so the rounds cannot be
    // swapped.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "everything analysed small" : "occurrences analysed large, the rest small");
      if (round == 1)
        Analyse({QStringLiteral("dbObjectOcc"), QStringLiteral("dbConnectorOcc")});
      const QStringList joins = Joins(watch);
      // Without this, a watch that recorded nothing, or a reading without joins, would pass with
      // no plan examined.
      ASSERT_FALSE(joins.isEmpty());
      QStringList whole;
      for (const QString &j : joins)
        if (j.contains(QStringLiteral(" => ")))
          whole << j;
      EXPECT_TRUE(whole.isEmpty()) << whole.join(QStringLiteral("\n\n")).toStdString();
    }
  }

  // A connector of the type, drawn in the origin's model.
  void Link(const QString &fromOcc, const QString &toOcc, int type)
  {
    // The model comes from the origin's entry in occModel, so the origin must have been placed
    // before. A connector drawn in some other model needs Connect() with that model named, as the
    // Kvarn test does.
    Connect(fromOcc, toOcc, occModel.value(fromOcc), type);
  }

  // An Oxbel sub-process with everything its manual shows.
  void OxbelSubprocess()
  {
    // The chain top, proc, sub is what ExpectOxbelLists() finds again as grandparent, parent and
    // model name. The model alloc lies outside the chain and is reached only through the
    // ModelIDAlloc of the activities.
    AddModel("top", "Suprimentos", "", 1);
    AddModel("proc", "Compras", "top", 2);
    AddModel("sub", "SP01 Aprovar pedidos", "proc", 3);
    AddModel("alloc", "Alocação", "", 1);
    // The activity "own" is drawn in the parent model and owns the sub-process. The objective and
    // the indicator are linked to it there, not inside the sub-process.
    Node("own", "Aprovar pedidos", kvarntest::kActivity, "proc");
    Owner("own", "sub");
    // The lists are counted from 0, so FreeText04 is expected as ControlTexts.value(3).
    Set("own", "FreeText04", "Diretoria");
    Node("obj", "Reduzir prazo", 12, "proc", "Em dias");
    Node("ind", "Prazo médio", 111, "proc");
    Link("own", "obj", cxnType);
    Link("own", "ind", cxnType);
    Node("lane", "Compras", kvarntest::kUnit, "sub", "Área");
    Place("lane", 146, 0, 0);
    Node("link", "Ligação", 167, "sub");
    Node("timer", "Fechamento", 162, "sub");
    Set("timer", "FreeText01", "Mensal");
    Node("rule", "Limite", 176, "sub");
    AddModel("d1", "Detalhe", "sub", 4);
    AddModel("d2", "Detalhe horizontal", "sub", 4);
    // The positions tell the two reading directions apart. By x, Assinar (10) comes before
    // Conferir (300); by y, Conferir (10) would come before Assinar (300). Registrar has no detail
    // model and is missing from the expected activities.
    for (const auto &[key, name, detail, x, y] :
         {std::tuple<QString, QString, QString, int, int>{"a1", "Conferir", "d1", 300, 10},
          {"a2", "Assinar", "d2", 10, 300}, {"a3", "Registrar", "", 10, 10}}) {
      Node(key, name, kvarntest::kActivity, "sub");
      Place(key, QVariant(), x, y);
      if (!detail.isEmpty())
        Set(key, "ModelIDChild", M(detail));
      // All three activities share one allocation model, yet its inputs, outputs and documents are
      // expected once each, so the reading has to drop the repeats.
      Set(key, "ModelIDAlloc", M("alloc"));
    }
    // A second occurrence of the same object, further right at x = 500. It is expected as an
    // activity of its own, with the same steps, which is why Conferir appears twice.
    Put("a1", "sub", "a1-again");
    Place("a1-again", QVariant(), 500, 0);
    Node("d2lane", "Raia", kvarntest::kUnit, "d2");
    Place("d2lane", 146, 0, 0);
    // y runs on across both detail models: s1 (100, 0), s2 (90, 10), s3 (80, 20), s4 (70, 30). In
    // d1 the steps are expected by y, s1 then s2. In d2, which has the lane, they are expected by
    // x, s4 (70) then s3 (80).
    int y = 0;
    for (const auto &[key, model] :
         {std::pair<QString, QString>{"s1", "d1"}, {"s2", "d1"}, {"s3", "d2"}, {"s4", "d2"}}) {
      Node(key, "Passo " + key, kvarntest::kActivity, model);
      Place(key, QVariant(), 100 - y, y);
      y += 10;
    }
    Node("act", "Emitir", kvarntest::kActivity, "alloc");
    // This object serves two lists: as the origin of a connector into the activity it is an input,
    // and it is also expected among the documents beside "Manual".
    Node("in", "Requisição", 52, "alloc", "Pedido interno");
    Node("out", "Pedido", 40, "alloc");
    Link("in", "act", cxnType);
    Link("act", "out", cxnType);
    Node("law", "Lei 1", 50, "alloc", "Lei federal");
    Node("erp", "ERP", 30, "alloc");
    Node("doc", "Manual", 52, "alloc");
    Node("term", "Pedido de compra", 56, "alloc");
    Node("cargo", "Gerente", 20, "alloc");
    Node("limit", "Até 10 mil", 20, "alloc", "Valor");
    // The approval is read from this connector: its destination gives ApprovalNames and its origin
    // ApprovalOriginNames, though both objects have the same type.
    Link("limit", "cargo", 232);
  }
  // Activities of the sub-process, each with a detail model of two steps,
  // added after the analysis, left to right after the others.
  void FillOxbelActivities(int count)
  {
    const bool ok = SqlInTransaction(repo.query, [&] {
      kAdoBatchInsert model(repo.query, QStringLiteral("dbModel"),
                            {"ModelID", "GroupID", "ModelIDParent", "Name", "ModelType", "ModelLevel", "Width",
                             "Height", "FlagOpen"});
      kAdoBatchInsert object(repo.query, QStringLiteral("dbObject"),
                             {"ObjectID", "GroupID", "Name", "ObjectType", "ModelIDChild", "FlagOpen"});
      kAdoBatchInsert occ(repo.query, QStringLiteral("dbObjectOcc"),
                          {"ObjectOccID", "ObjectID", "ModelID", "PositionX", "PositionY", "SizeX", "SizeY", "Color",
                           "FlagOpen"});
      for (int i = 0; i < count; ++i) {
        // Padded to three digits, so 7 gives "007", the key "lote007" and the step keys
        // "lote007-1" and "lote007-2". ExpectOxbelLists() builds the same numbers, so the two
        // formats must agree.
        const QString n = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        const QString detail = QStringLiteral("lote") + n;
        const QString name = QStringLiteral("Atividade em lote ") + n;
        // The occurrence stands at x = 1000 + i, beyond the 500 of the last activity drawn by
        // hand, so reading from left to right gives these activities last and in the order of i.
        if (!model.Add({M(detail), G, M("sub"), QString(QStringLiteral("Detalhe em lote ") + n), 20, 4, 32000, 32000,
                        0}) ||
            !object.Add({O(detail), G, name, kvarntest::kActivity, M(detail), 0}) ||
            !occ.Add({S(detail), O(detail), M("sub"), 1000 + i, 10, 100, 50, 0, 0}))
          return false;
        // Both steps have x = 10 and differ only in y, 10 and 20, so step 1 is read before step 2.
        for (int step = 1; step <= 2; ++step) {
          const QString key = detail + QStringLiteral("-%1").arg(step);
          if (!object.Add({O(key), G, QStringLiteral("Passo em lote %1.%2").arg(n).arg(step), kvarntest::kActivity,
                           QVariant(), 0}) ||
              !occ.Add({S(key), O(key), M(detail), 10, 10 * step, 100, 50, 0, 0}))
            return false;
        }
      }
      return model.Flush() && object.Flush() && occ.Flush();
    });
    ASSERT_TRUE(ok) << repo.query.LastError().toStdString();
  }
  kOxbelManualData OxbelReading()
  {
    // The queries object lives for this one call. The methodology it is given must already have
    // its object types loaded, which both Oxbel tests do first.
    kOxbelQueries queries(&repo.connection, &methodology);
    return LoadOxbelManualData(queries, M("sub"));
  }
  static void ExpectOxbelLists(const kOxbelManualData &d, int filled = 0)
  {
    // Plain expectations throughout, so one run reports every list that differs. The argument
    // filled is the count given to FillOxbelActivities(), or 0 where it was not called.
    EXPECT_EQ(d.ModelName, "SP01 Aprovar pedidos");
    EXPECT_EQ(d.ParentName, "Compras");
    EXPECT_EQ(d.GrandparentName, "Suprimentos");
    EXPECT_EQ(d.ControlTexts.value(3), "Diretoria");
    EXPECT_EQ(d.LaneUnits, QStringList({"Compras"}));
    EXPECT_EQ(d.LinkEvents, QStringList({"Ligação"}));
    // The timer's free text comes first, then the name of the event in brackets.
    EXPECT_EQ(d.TimerTexts, QStringList({"Mensal [Fechamento]"}));
    EXPECT_EQ(d.InternalRules.Names, QStringList({"Limite"}));
    EXPECT_EQ(d.Objectives.Names, QStringList({"Reduzir prazo"}));
    // The object's description is "Em dias": the reading adds the closing full stop, as it does
    // for "Lei federal".
    EXPECT_EQ(d.Objectives.Descriptions, QStringList({"Em dias."}));
    EXPECT_EQ(d.IndicatorNames, QStringList({"Prazo médio"}));
    EXPECT_EQ(d.InputNames, QStringList({"Requisição"}));
    EXPECT_EQ(d.OutputNames, QStringList({"Pedido"}));
    EXPECT_EQ(d.ApprovalNames, QStringList({"Gerente"}));
    EXPECT_EQ(d.ApprovalOriginNames, QStringList({"Até 10 mil"}));
    EXPECT_EQ(d.Legislation.Names, QStringList({"Lei 1"}));
    EXPECT_EQ(d.Legislation.Descriptions, QStringList({"Lei federal."}));
    EXPECT_EQ(d.Systems.Names, QStringList({"ERP"}));
    EXPECT_EQ(d.DocumentNames, QStringList({"Manual", "Requisição"}));
    EXPECT_EQ(d.Concepts.Names, QStringList({"Pedido de compra"}));
    // Left to right in the sub-process and in the horizontal detail model.
    QStringList names{"Assinar", "Conferir", "Conferir"},
        steps{"Passo s4\r\n\r\nPasso s3", "Passo s1\r\n\r\nPasso s2", "Passo s1\r\n\r\nPasso s2"};
    // For i = 7 this expects "Atividade em lote 007" with the steps 007.1 and 007.2. One arg() is
    // enough, since it replaces both places marked %1. With 300 filled, the lists have 303
    // entries.
    for (int i = 0; i < filled; ++i) {
      const QString n = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
      names << QStringLiteral("Atividade em lote ") + n;
      steps << QStringLiteral("Passo em lote %1.1\r\n\r\nPasso em lote %1.2").arg(n);
    }
    EXPECT_EQ(d.ActivityNames, names);
    EXPECT_EQ(d.ActivitySteps, steps);
  }

  kClassMethodology methodology;
};

TEST_P(ManualPlans, OxbelReadsEveryJoinByIndexes)
{
  ASSERT_EQ(methodology.LoadObjectTypes(repo.query), 1);
  OxbelSubprocess();
  AnalyseLargeTables();
  Fill();
  FillOxbelActivities(300);
  kAdoStatementWatch watch(repo.connection.Name());
  ExpectOxbelLists(OxbelReading(), 300);
  ExpectEveryJoinByIndexes(watch);
}

// A repository whose indexes carry other names than this program gives
// them: the server refuses the plan, and the reading runs without it.
TEST_P(ManualPlans, OxbelReadsWithoutThePlanWhereTheIndexesAreNamedOtherwise)
{
  ASSERT_EQ(methodology.LoadObjectTypes(repo.query), 1);
  OxbelSubprocess();
  // The plan names its indexes, so renaming one that it forces makes the server refuse the
  // statement, while the data and the index itself stay as they were.
  Run(QStringLiteral("ALTER TABLE dbObjectOcc RENAME INDEX IX_dbObjectOcc_2 TO IX_OccurrencesOfModel"));
  // Renames the index back however the test ends. Otherwise the tests that follow in this schema
  // would not find IX_dbObjectOcc_2.
  const auto back = qScopeGuard(
      [&] { Run(QStringLiteral("ALTER TABLE dbObjectOcc RENAME INDEX IX_OccurrencesOfModel TO IX_dbObjectOcc_2")); });
  kAdoStatementWatch watch(repo.connection.Name());
  ExpectOxbelLists(OxbelReading());
  // The planned statements refused, each then run as the server plans it.
  QStringList refused;
  const auto &run = watch.Statements();
  // Looks at neighbours: a statement that forces the renamed index, followed directly by the same
  // statement without its plan. The bound is written i + 1 < size() because size() - 1 on an empty
  // list would wrap round to a huge unsigned number.
  for (size_t i = 0; i + 1 < run.size(); ++i)
    if (run[i].text.contains(QStringLiteral("FORCE INDEX (IX_dbObjectOcc_2)")) &&
        run[i + 1].text == kJoinPlan::Unplanned(run[i].text))
      refused << run[i + 1].text;
  EXPECT_FALSE(refused.isEmpty());
}

TEST_P(ManualPlans, KvarnReadsEveryJoinByIndexes)
{
  // The object "own" ties the two models together: it owns PM and allocates FAD. The department
  // and the reference document are expected from FAD, the system from PM.
  AddModel("PM", "Processo", "", 2);
  AddModel("FAD", "Alocação", "", 1);
  Obj("own", "Dono", 10);
  Owner("own", "PM");
  Set("own", "ModelIDAlloc", M("FAD"));
  Node("u", "Controladoria", kvarntest::kUnit, "FAD");
  Node("n1", "Norma", kvarntest::kNormative, "FAD");
  Node("s1", "ERP", kvarntest::kSystem, "PM");
  Node("a1", "Receber", kvarntest::kActivity, "PM");
  Node("a2", "Registrar", kvarntest::kActivity, "PM");
  Node("pa", "Analista", kvarntest::kPosition, "PM");
  Node("e1", "Pedido registrado", kvarntest::kEvent, "PM");
  // The activities run a1, a2, e1. The position and the system lead into a2, so they are expected
  // on its line as "(Analista) [ERP]" and not as steps of their own.
  Flow("a1", "a2");
  Flow("a2", "e1");
  Flow("pa", "a2");
  Flow("s1", "a2");
  // A connector drawn in another model, from an occurrence of this one.
  AddModel("other", "Outro", "", 2);
  Node("x", "Compras", kvarntest::kExternalProcess, "other");
  // The reading has to follow connectors of a1 beyond the model PM: the external process drawn in
  // "other" is expected as a flow line directly after Receber.
  Connect("a1", "x", "other", cxnType);
  AnalyseLargeTables();
  Fill();
  kAdoStatementWatch watch(repo.connection.Name());
  const kKvarnManualData d = Load("PM");
  EXPECT_EQ(d.DepartmentNames, QStringList({"Controladoria"}));
  EXPECT_EQ(d.SystemNames, QStringList({"ERP"}));
  EXPECT_EQ(d.ReferenceDocumentNames, QStringList({"Norma"}));
  EXPECT_EQ(FlowLines(d), QStringList({"Atividade: Receber.", "Processo externo: Compras {FIM}.",
                                       "Atividade: Registrar (Analista) [ERP].", "Evento: Pedido registrado {FIM}."}));
  ExpectEveryJoinByIndexes(watch);
}

TEST_P(ManualPlans, MarivelReadsEveryJoinByIndexes)
{
  AddTypedModel("l1", "Cadeia de valor", "", 1, 20);
  AddTypedModel("l2", "Vendas", "l1", 2, 20);
  AddTypedModel("l3", "Pedido a entrega", "l2", 3, 20);
  AddTypedModel("bpmn", "Aprovar pedido", "l3", 4, 150);
  Detail("o2", "Vendas", "l2", "Macro");
  Detail("o3", "Pedido a entrega", "l3", "Cenário dos pedidos");
  Detail("ob", "Aprovar pedido", "bpmn", "Aprova o pedido");
  AddTypedModel("ind", "Indicadores", "l3", 4, 21);
  Alloc("o3", "ind");
  Node("i1", "Lead time", 111, "ind", "Tempo de ciclo");
  At("i1", 20);
  Node("i2", "Custo", 111, "ind");
  At("i2", 10);
  AddTypedModel("fad1", "Alocação", "bpmn", 5, 21);
  // The allocation model fad1 fills the last two columns of this step: the two systems joined as
  // "A, B", and the screen. The step Aprovar has neither description nor allocation, so its row
  // shows dashes.
  Node("s1", "Conferir", 11, "bpmn", "Confere o pedido");
  Alloc("s1", "fad1");
  Node("sysA", "A", 30, "fad1");
  Node("sysB", "B", 30, "fad1");
  Node("tela", "ME21N tela", 33, "fad1");
  Node("s2", "Aprovar", 190, "bpmn");
  Node("p1", "Estoque", 10, "bpmn");
  Node("p4", "Entrega", 14, "bpmn");
  // One process leads into the bpmn model's step and one leads out of it, which together make the
  // single integration row Estoque, Entrega.
  Connect("p1", "s1", "bpmn", cxnType);
  Connect("s1", "p4", "bpmn", cxnType);
  AddTypedModel("fadp", "Perfis", "bpmn", 5, 21);
  // The step is drawn a second time in the profiles model. Its connector there leads to the
  // profile, so the reading has to go from the object to its other occurrences.
  Put("s1", "fadp", "s1p");
  Node("prof", "ME21N", 44, "fadp", "Criar pedido");
  Connect("s1p", "prof", "fadp", 41);
  AddTypedModel("mdm", "Dados mestres", "bpmn", 5, 21);
  Alloc("ob", "mdm");
  Node("md1", "Fornecedor", 32, "mdm", "Cadastro de fornecedores");
  AnalyseLargeTables();
  Fill();
  kAdoStatementWatch watch(repo.connection.Name());
  kMarivelData d;
  kMarivelLoader loader(&repo.connection);
  // An empty text means that all levels were found. LoadSections() works on the models
  // LoadHierarchy() put into d, so a failure must end the test here.
  ASSERT_EQ(loader.LoadHierarchy(M("bpmn"), d), "");
  loader.LoadSections(d);
  const QString dash = QStringLiteral("---");
  EXPECT_EQ(Rows(d.Indicators), QList<QStringList>({{"Custo", dash, dash}, {"Lead time", "Tempo de ciclo", dash}}));
  EXPECT_EQ(Rows(d.Steps), QList<QStringList>({{"Aprovar", dash, dash, dash},
                                               {"Conferir", "Confere o pedido", "A, B", "ME21N tela"}}));
  EXPECT_EQ(Rows(d.Integration), QList<QStringList>({{"Estoque", "Entrega"}}));
  EXPECT_EQ(Rows(d.Profiles), QList<QStringList>({{"Conferir", "ME21N", "Criar pedido"}}));
  // Fatal, because the next line takes the first element.
  ASSERT_EQ(d.MasterData.size(), 1u);
  EXPECT_EQ(d.MasterData[0], std::make_pair(QStringLiteral("Fornecedor"), QStringLiteral("Cadastro de fornecedores")));
  ExpectEveryJoinByIndexes(watch);
}

TEST_P(ManualPlans, TrevanReadsEveryJoinByIndexes)
{
  // Systems and modules are the systems' dimension.
  ASSERT_GE(SqlUpdateRows(repo.query, QStringLiteral("dbObjectType"), {{QStringLiteral("DimensionType"), 30}},
                          {QStringLiteral("ObjectType IN (30, 31)"), {}}),
            0);
  AddTypedModel("l3", "Cenário", "", 3, 20);
  AddTypedModel("bpmn", "Aprovar pedido", "l3", 4, 150);
  Detail("ob", "Aprovar pedido", "bpmn");
  // The process object is also drawn in its parent model, where the connector from "Receber
  // pedido" reaches it. That connector gives the integration row.
  Put("ob", "l3");
  Node("before", "Receber pedido", 10, "l3");
  Connect("before", "ob", "l3", cxnType);
  AddTypedModel("palloc", "Alocação do processo", "l3", 4, 21);
  Alloc("ob", "palloc");
  AddTypedModel("fad", "FAD", "bpmn", 5, 21);
  Node("a", "Conferir", 11, "bpmn");
  Alloc("a", "fad");
  Node("b", "Aprovar", 11, "bpmn");
  // Both activities use the same allocation model, so SAP is expected on both rows, but the gap
  // that lies there is expected only once.
  Alloc("b", "fad");
  Node("md1", "Fornecedor", 55, "palloc");
  Set("md1", "FreeText01", "Cadastro");
  Node("im1", "Zeladoria", 12, "palloc");
  Set("im1", "FreeText01", "Impacto Externo");
  Node("g2", "GAP do pedido", 70, "fad");
  Node("s1", "SAP", 30, "fad");
  // This gap lies in the allocation model of the process, not of an activity, and is not expected
  // in the list of gaps.
  Node("gp", "GAP do processo", 70, "palloc");
  AnalyseLargeTables();
  Fill();
  kAdoStatementWatch watch(repo.connection.Name());
  kTrevanPddLoader loader(&repo.connection);
  kTrevanPddSections s;
  loader.LoadSections(M("bpmn"), M("l3"), O("ob"), M("palloc"), s);
  const QString dash = QStringLiteral("-");
  // The numbers follow the order of the list, not that of creation: Aprovar was added second and
  // is expected as 01.
  EXPECT_EQ(Rows(s.Activities),
            QList<QStringList>({{"01", "Aprovar", "SAP", dash, dash}, {"02", "Conferir", "SAP", dash, dash}}));
  EXPECT_EQ(Rows(s.MasterData), QList<QStringList>({{"01", "Fornecedor", "Cadastro"}}));
  EXPECT_EQ(Rows(s.Gaps), QList<QStringList>({{"01", "GAP do pedido", "SAP"}}));
  EXPECT_EQ(Rows(s.Integration), QList<QStringList>({{"01", "Receber pedido"}}));
  EXPECT_EQ(Rows(s.Impacts), QList<QStringList>({{"01", "Zeladoria", "Impacto Externo"}}));
  ExpectEveryJoinByIndexes(watch);
}

INSTANTIATE_TEST_SUITE_P(Repositories, ManualPlans, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
