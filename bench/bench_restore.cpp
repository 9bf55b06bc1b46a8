#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cmath>
#include <string>

#include "benchrepository.h"
#include "dialectwords.h"
#include "kclassadonative.h"
#include "kclasszorvdatabase.h"
#include "repositoryschema.h"
#include "restoredefaultmethodology.h"
#include "seedrunner.h"

// The whole default methodology restore on a new empty repository (a SQLite
// file, and a MariaDB schema when the test server's variables are set), and
// once more over the restored one. Statements per second count every read
// and statement sent; the schema build is not timed. Beside it, its limit:
// the rows it leaves, written into a new empty repository by prepared
// INSERTs.

namespace {

using benchrepo::Target;

// Counts what goes to the database.
class CountingRunner : public kSeedDatabaseRunner {
 public:
  using kSeedDatabaseRunner::kSeedDatabaseRunner;
  long long Statements = 0;
  std::optional<QList<QVariantList>> Read(const QString &sql) override
  {
    ++Statements;
    return kSeedDatabaseRunner::Read(sql);
  }
  bool Execute(const QString &sql, const QVariantList &values) override
  {
    ++Statements;
    return kSeedDatabaseRunner::Execute(sql, values);
  }
};

void RunRestore(benchmark::State &state, Target target, bool overRestored)
{
  static std::string message;  // outlives the run that reports it
  QTemporaryDir dir;
  int n = 0;
  long long statements = 0;
  for (auto _ : state) {
    state.PauseTiming();
    benchrepo::Repo repo(QStringLiteral("restore"));
    QString error = benchrepo::OpenRepo(repo, target, dir.filePath(QStringLiteral("restore%1.sqlite").arg(++n)), QStringLiteral("restore"));
    if (error.isEmpty() && overRestored && !RestoreDefaultMethodology(repo.db, 0, nullptr))
      error = QStringLiteral("first restore failed: ") + repo.db.LastError;
    if (!error.isEmpty()) {
      message = error.toStdString();
      state.SkipWithError(message.c_str());
      break;
    }
    CountingRunner runner(repo.db);
    state.ResumeTiming();
    const bool ok = RestoreDefaultMethodology(repo.db, 0, nullptr, runner);
    state.PauseTiming();
    statements += runner.Statements;
    if (!ok) {
      message = "restore failed: " + repo.db.LastError.toStdString();
      state.SkipWithError(message.c_str());
      break;
    }
    repo.query.Close();
    repo.connection.Close();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(statements);
  state.counters["statements"] = double(statements) / double(std::max<std::int64_t>(1, state.iterations()));
}

// The rows a restore leaves in a new repository, per table, read once.
struct SeedRows {
  QString table;
  QStringList names;
  QList<QVariantList> rows;
};

// Every row of every table of the repository.
QList<SeedRows> ReadTables(const QSqlDatabase &db)
{
  QList<SeedRows> out;
  for (const QString &table : SchemaTableNames()) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM ") + table))
      continue;
    SeedRows rows{table, {}, {}};
    for (int i = 0; i < q.record().count(); ++i)
      rows.names << q.record().fieldName(i);
    while (q.next()) {
      QVariantList r;
      for (int i = 0; i < rows.names.size(); ++i)
        r << q.value(i);
      rows.rows.append(r);
    }
    out << rows;
  }
  return out;
}

// The rows the restore inserts: those it leaves, less those the new empty
// repository already held (the schema's own rows stay out of the limit).
QList<SeedRows> ReadSeedRows(Target target, QString &error)
{
  QTemporaryDir dir;
  benchrepo::Repo repo(QStringLiteral("restore"));
  error = benchrepo::OpenRepo(repo, target, dir.filePath(QStringLiteral("rows.sqlite")), QStringLiteral("restore"));
  QList<SeedRows> out;
  if (!error.isEmpty())
    return out;
  const QList<SeedRows> before = ReadTables(repo.connection.Database());
  if (!RestoreDefaultMethodology(repo.db, 0, nullptr)) {
    error = QStringLiteral("restore failed: ") + repo.db.LastError;
    return out;
  }
  for (SeedRows rows : ReadTables(repo.connection.Database())) {
    for (const SeedRows &old : before)
      if (old.table == rows.table)
        for (const QVariantList &r : old.rows)
          rows.rows.removeOne(r);
    if (!rows.rows.isEmpty())
      out << rows;
  }
  repo.query.Close();
  repo.connection.Close();
  return out;
}

// The rows one restore inserts into a new empty repository (its rows after
// less its rows before), -1 when it failed.
long long RestoredRowCount(Target target)
{
  QTemporaryDir dir;
  benchrepo::Repo repo(QStringLiteral("restore"));
  if (!benchrepo::OpenRepo(repo, target, dir.filePath(QStringLiteral("count.sqlite")), QStringLiteral("restore")).isEmpty())
    return -1;
  const auto total = [&repo] {
    long long n = 0;
    for (const SeedRows &t : ReadTables(repo.connection.Database()))
      n += t.rows.size();
    return n;
  };
  const long long before = total();
  if (!RestoreDefaultMethodology(repo.db, 0, nullptr))
    return -1;
  const long long after = total();
  repo.query.Close();
  repo.connection.Close();
  return after - before;
}

// The limit: the same rows into a new empty repository by one prepared
// INSERT per table, in one transaction.
void RunRestoreLimit(benchmark::State &state, Target target)
{
  static std::string message;
  QString error;
  const QList<SeedRows> tables = ReadSeedRows(target, error);
  if (!error.isEmpty()) {
    message = error.toStdString();
    state.SkipWithError(message.c_str());
    return;
  }
  QTemporaryDir dir;
  int n = 0;
  long long rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    benchrepo::Repo repo(QStringLiteral("restore"));
    error = benchrepo::OpenRepo(repo, target, dir.filePath(QStringLiteral("limit%1.sqlite").arg(++n)),
                                QStringLiteral("restore"));
    if (!error.isEmpty()) {
      message = error.toStdString();
      state.SkipWithError(message.c_str());
      break;
    }
    state.ResumeTiming();
    bool written = true;
    {
      QSqlDatabase db = repo.connection.Database();
      written = db.transaction();
      for (const SeedRows &t : tables) {
        QSqlQuery q(db);
        written = written && q.prepare(QStringLiteral("INSERT INTO ") + t.table + QStringLiteral(" (") +
                                       t.names.join(u',') + QStringLiteral(") VALUES (") +
                                       QStringList(t.names.size(), QStringLiteral("?")).join(u',') + u')');
        for (const QVariantList &r : t.rows) {
          for (const QVariant &v : r)
            q.addBindValue(v);
          written = q.exec() && written;
          ++rows;
        }
      }
      written = db.commit() && written;
    }
    state.PauseTiming();
    // A limit whose rows did not all go in did less work than the restore.
    if (!written) {
      message = "the limit's rows were not all written";
      state.SkipWithError(message.c_str());
      break;
    }
    repo.query.Close();
    repo.connection.Close();
    state.ResumeTiming();
  }
  const double perRun = double(rows) / double(std::max<std::int64_t>(1, state.iterations()));
  state.counters["rows"] = perRun;
  // What the restore inserts, counted the same way: the limit inserts as many.
  const long long restored = RestoredRowCount(target);
  state.counters["restored_rows"] = double(restored);
  if (state.iterations() > 0 && perRun != double(restored)) {
    message = "the limit inserted " + std::to_string(std::llround(perRun)) + " rows, the restore " +
              std::to_string(restored);
    state.SkipWithError(message.c_str());
  }
}

void BM_RestoreDefaultMethodologySqlite(benchmark::State &s) { RunRestore(s, Target::Sqlite, false); }
void BM_RestoreDefaultMethodologyLimitSqlite(benchmark::State &s) { RunRestoreLimit(s, Target::Sqlite); }
void BM_RestoreDefaultMethodologyLimitMariaDb(benchmark::State &s) { RunRestoreLimit(s, Target::MariaDb); }
void BM_RestoreDefaultMethodologyAgainSqlite(benchmark::State &s) { RunRestore(s, Target::Sqlite, true); }
void BM_RestoreDefaultMethodologyMariaDb(benchmark::State &s) { RunRestore(s, Target::MariaDb, false); }
void BM_RestoreDefaultMethodologyAgainMariaDb(benchmark::State &s) { RunRestore(s, Target::MariaDb, true); }

}  // namespace

BENCHMARK(BM_RestoreDefaultMethodologySqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RestoreDefaultMethodologyLimitSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RestoreDefaultMethodologyAgainSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RestoreDefaultMethodologyMariaDb)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RestoreDefaultMethodologyLimitMariaDb)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RestoreDefaultMethodologyAgainMariaDb)->Unit(benchmark::kMillisecond)->Iterations(2);
