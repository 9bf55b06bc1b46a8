/*
 * Times two kinds of work on large data: the semantic rules over a chain of objects held in
 * memory, and a text search over rows read from a SQLite file. Both data sets are built on first
 * use, ahead of the timed loop, and kept for later calls. The rule model needs its database only
 * while the methodology is loaded, whereas the search keeps its connection open because each
 * iteration runs the statement again and reads the rows through it.
 */
#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

#include "../tests/seed/methodologyseedfill.h"
#include "adoquery.h"
#include "benchkept.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "dialectwords.h"
#include "kclasseditfind.h"
#include "kdbmidas_functions.h"
#include "kclassmethodology.h"
#include "kfindresultmodel.h"
#include "ksemanticrules.h"
#include "programlocale.h"
#include "repositoryschema.h"

// The semantic rules on a 6000-object / 5000-connector EPC model, and the
// object search scanning 100,000 occurrences of a local repository.

namespace {

// Owns the objects and connectors; elements holds plain pointers to them and is valid only as long
// as this struct. The objects are allocated one by one, so growth of the vectors does not move
// them.
struct SemanticModel {
  std::vector<std::unique_ptr<comTObj>> objects;
  std::vector<std::unique_ptr<comTCxn>> connectors;
  kSemanticElements elements;
  kClassMethodology methodology;
  QTemporaryDir dir;

  SemanticModel()
  {
    // Local to the constructor: the methodology is filled from it here, and the connection is gone
    // before a rule runs.
    kAdoConnection connection(QStringLiteral("bench-semantic"));
    kAdoConnectionParams p;
    p.Driver = QStringLiteral("QSQLITE");
    p.DatabaseName = dir.filePath(QStringLiteral("semantic.sqlite"));
    if (connection.Open(p)) {
      QSqlDatabase db = connection.Database();
      if (CreateRepositorySchema(db, DialectSqlite) && seedfill::FillDefaultMethodology(db)) {
        kAdoQuery q(&connection);
        methodology.LoadObjectTypes(q);
        methodology.LoadModelConnectorRules(q);
      }
    }
    // Event, activity, XOR, activity, ... joined in a chain, with a few
    // branches: every rule has work to do.
    const std::uint8_t cycle[] = {13, 11, 92, 11, 13, 16, 15, 11, 90, 13};
    for (int i = 0; i < 6000; ++i) {
      auto o = std::make_unique<comTObj>();
      o->cObjectType = cycle[i % 10];
      o->cObjOccType = o->cObjectType;
      o->cDefaultName = QStringLiteral("Padrão");
      // Objects 0, 97, 194 and so on up to 5917 keep the default name, which gives
      // FindDefaultNames 62 objects to find.
      o->cName = i % 97 == 0 ? QStringLiteral("Padrão") : QStringLiteral("Objeto %1").arg(i);
      o->Left = 100 * (i % 60);
      o->Top = 80 * (i / 60);
      objects.push_back(std::move(o));
    }
    for (int i = 0; i < 5000; ++i) {
      auto c = std::make_unique<comTCxn>();
      comTObj *from = objects[size_t(i)].get();
      // Most connectors lead to the next object, and each seventh skips ahead: 8 goes to 9, but 7
      // goes to 10. The highest target is 5001, from 4998, so objects 5002 to 5999 have no
      // connector and give the search for objects without a relationship something to find.
      comTObj *to = objects[size_t(i % 7 == 0 ? (i + 3) % 6000 : i + 1)].get();
      c->cSetConnector(from, eDockCenter, to, eDockCenter);
      connectors.push_back(std::move(c));
    }
    // The plain pointers are collected after both lists are complete.
    for (auto &o : objects)
      elements.objects.push_back(o.get());
    for (auto &c : connectors)
      elements.connectors.push_back(c.get());
  }
};

void BM_SemanticAnalysisAllRules6000x5000(benchmark::State &state)
{
  // Static because the library may call this function several times while it settles the iteration
  // count; the model is built in the first call only.
  static SemanticModel model;
  for (auto _ : state) {
    std::vector<comTObj *> r1;
    FindObjectsWithoutRelationship(model.elements, 20, &model.methodology, r1);
    // The result sizes are added up and handed to DoNotOptimize, so the calls have a used result
    // and cannot be dropped.
    size_t n = r1.size();
    n += FindRelationshipsPerObject(model.elements).size();
    n += FindPathStartEnd(model.elements).size();
    n += FindRelationshipsPerRule(model.elements).size();
    n += FindEventBeforeOpeningRule(model.elements).size();
    n += FindGatewaysWithoutConditions(model.elements).size();
    n += FindObjectsAroundRule(model.elements).size();
    n += FindDefaultNames(model.elements).size();
    n += size_t(CountObjectsForLimit(model.elements, 20));
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_SemanticAnalysisAllRules6000x5000)->Unit(benchmark::kMillisecond);

// The member order matters on destruction, which runs backwards: the query goes first, then the
// connection, and the folder with the database file last. ok stays false when the constructor
// returns early, and Scan then skips the benchmark.
struct SearchRepository {
  QTemporaryDir dir;
  kAdoConnection connection{QStringLiteral("bench-find")};
  kAdoQuery query;
  bool ok = false;

  SearchRepository()
  {
    kAdoConnectionParams p;
    p.Driver = QStringLiteral("QSQLITE");
    p.DatabaseName = dir.filePath(QStringLiteral("find.sqlite"));
    if (!connection.Open(p))
      return;
    QSqlDatabase db = connection.Database();
    if (!CreateRepositorySchema(db, DialectSqlite) || !seedfill::FillDefaultMethodology(db))
      return;
    // One transaction for all rows; otherwise SQLite would commit after each insert, and 200,000
    // commits would make the setup very slow.
    db.transaction();
    QSqlQuery q(db);
    q.exec(QStringLiteral("INSERT INTO dbDatabase (DatabaseID, Name, Option1, Option2, Option3, Option4, Option5) "
                          "VALUES ('D1', 'Projeto', 0, 0, 0, 0, 0)"));
    q.exec(QStringLiteral("INSERT INTO dbGroup (GroupID, DatabaseID, Name, GroupLevel) VALUES ('G1', 'D1', 'Grupo', 1)"));
    for (int m = 0; m < 100; ++m)
      q.exec(QStringLiteral("INSERT INTO dbModel (ModelID, GroupID, ModelType, ModelLevel, Width, Height, Name, FlagOpen) "
                            "VALUES ('M%1', 'G1', 20, 1, 32000, 32000, 'Modelo %1', 0)")
                 .arg(m));
    QSqlQuery obj(db), occ(db);
    obj.prepare(QStringLiteral("INSERT INTO dbObject (ObjectID, GroupID, ObjectType, Name, FlagOpen) VALUES (?, 'G1', ?, ?, 0)"));
    occ.prepare(QStringLiteral("INSERT INTO dbObjectOcc (ObjectOccID, ObjectID, ModelID, PositionX, PositionY, SizeX, "
                               "SizeY, Color, FlagOpen) VALUES (?, ?, ?, 0, 0, 128, 64, 0, 0)"));
    const int types[] = {11, 13, 92, 16, 15};
    for (int i = 0; i < 100000; ++i) {
      const QString id = QStringLiteral("O%1").arg(i);
      obj.addBindValue(id);
      obj.addBindValue(types[i % 5]);
      // The number is padded to six digits, so 999 becomes 000999. A search for "numero 0999" that
      // ignores accents and case therefore finds 099900 to 099999, 100 rows.
      obj.addBindValue(QStringLiteral("Atividade de número %1").arg(i, 6, 10, QLatin1Char('0')));
      obj.exec();
      occ.addBindValue(QStringLiteral("S%1").arg(i));
      occ.addBindValue(id);
      // Each model gets 1000 occurrences. As 100 is a multiple of the five types, the occurrences
      // of one model all have the same type.
      occ.addBindValue(QStringLiteral("M%1").arg(i % 100));
      occ.exec();
    }
    ok = db.commit();
    query.SetConnection(&connection);
  }
};

// One search as the dialog runs it, without the message pump: open the
// statement, read and test every row, sort the hits, write at most 3000.
void Scan(benchmark::State &state, const QString &text)
{
  // A static pointer rather than a static object, so that the registered function decides when the
  // repository is deleted. The lambda needs no capture for a static, and the null it leaves makes
  // a later call build anew.
  static SearchRepository *kept = nullptr;
  if (!kept) {
    kept = new SearchRepository;
    benchkept::UntilEnd([] { delete kept; kept = nullptr; });
  }
  SearchRepository &repo = *kept;
  if (!repo.ok) {
    state.SkipWithError("repository not built");
    return;
  }
  kFindResultModel grid;
  kClassEditFind find;
  find.Attach(&repo.query, nullptr, &grid);
  find.SetScope(1, QStringLiteral("D1"));
  find.SetFilters(text, 1, 0, 0);
  kFindStatement statement;
  // The statement is built once; the loop times opening it, reading, sorting and writing, but not
  // composing the SQL.
  find.BuildSearchSql(1, true, statement);
  size_t hits = 0;
  for (auto _ : state) {
    SqlOpenQuery(repo.query, statement.Sql, statement.Values);
    std::vector<kFindRow> rows;
    for (; !repo.query.Eof(); repo.query.Next()) {
      find.ReadCurrentRow();
      if (find.MatchesText())
        rows.push_back(find.CurrentRow());
    }
    SortFindRows(rows, 1, true, ProgramLocale());
    hits = rows.size();
    const int shown = std::min(int(rows.size()), kClassEditFind::kResultLimit);
    grid.SetRowCount(std::max(shown, kFindResultModel::kMinimumRows));
    // Result rows are counted from 1 and the vector from 0, hence r - 1. With no hits the loop
    // does not run, and the grid still has kMinimumRows rows.
    for (int r = 1; r <= shown; ++r) {
      find.SetCurrentRow(rows[size_t(r - 1)]);
      find.WriteResultRow(r);
    }
  }
  state.counters["hits"] = double(hits);
}

void BM_FindScan100kOccurrencesTextFilter(benchmark::State &state) { Scan(state, QStringLiteral("numero 0999")); }
BENCHMARK(BM_FindScan100kOccurrencesTextFilter)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindScan100kOccurrencesEveryRowAHit(benchmark::State &state) { Scan(state, QStringLiteral("atividade")); }
BENCHMARK(BM_FindScan100kOccurrencesEveryRowAHit)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
