// Methodology files: restoring a ".zms" of the default methodology on a
// SQLite file and (when the test server's variables are set) on MariaDB,
// beside its limit: the same rows put back by one prepared INSERT per table
// in one transaction; the default methodology's own restore beside the same
// limit. Then the methodology form's loading (records and
// tree) with every object type of the default methodology shown.
#include <benchmark/benchmark.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "benchkept.h"
#include "benchapp.h"
#include "benchrepository.h"
#include "formmethodobject.h"
#include "kclasscertifyuser.h"
#include "kclassfileimport.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "maintenancehost.h"
#include "methodologyfiles.h"
#include "methodologyhost.h"
#include "restoredefaultmethodology.h"

namespace {

using benchrepo::Target;

// The seven tables in the order the file carries them.
const char *const kTables[] = {"dbDimensionType", "dbModelType",  "dbObjectType",    "dbConnectorType",
                               "dbObjectTypeAlternative", "dbModelObject", "dbModelConnector"};

// One target's prepared state, kept between benchmark runs. The first failure stays in error, and
// an empty error means that the repository, the file and the row snapshot are all usable.
struct Seeded {
  benchrepo::Repo repo{QStringLiteral("methodfiles")};
  QTemporaryDir dir;
  QString file;
  QString error;
  // Each table's rows as the repository holds them, for the limit.
  QList<QStringList> columns;
  QList<QList<QVariantList>> rows;
};

// Prepares a target on its first call and hands back the same state afterwards. On failure it
// marks the run as skipped and returns nullptr, so callers must leave at once. The stored error
// makes later runs on that target skip with the same message instead of trying again.
Seeded *Ready(benchmark::State &state, Target target)
{
  static std::unique_ptr<Seeded> seeded[2];
  static std::string message;  // outlives the run that reports it
  std::unique_ptr<Seeded> &s = seeded[target == Target::Sqlite ? 0 : 1];
  benchapp::EnsureGuiApp();  // the readers and writers show the hourglass
  if (!s) {
    s = std::make_unique<Seeded>();
    // s refers to an element of the static array, so the captured reference stays valid after this
    // function returns.
    benchkept::UntilEnd([&s] { s.reset(); });
    s->error = benchrepo::OpenRepo(s->repo, target, s->dir.filePath(QStringLiteral("method.sqlite")),
                                   QStringLiteral("methodfiles"));
    if (s->error.isEmpty() && !RestoreDefaultMethodology(s->repo.db, 0, nullptr))
      s->error = QStringLiteral("seeding failed: ") + s->repo.db.LastError;
    s->file = s->dir.filePath(QStringLiteral("default.zms"));
    // The file is written from the freshly restored repository, so it carries the same default
    // methodology that the snapshot below reads.
    if (s->error.isEmpty() && !WriteMethodologySystemFile(s->repo.query, s->file))
      s->error = QStringLiteral("the file was not written");
    QSqlDatabase db = s->repo.connection.Database();
    for (const char *table : kTables) {
      if (!s->error.isEmpty())
        break;
      QSqlQuery q(db);
      q.setForwardOnly(true);
      if (!q.exec(QStringLiteral("SELECT * FROM ") + QLatin1String(table))) {
        s->error = q.lastError().text();
        break;
      }
      QStringList names;
      for (int i = 0; i < q.record().count(); ++i)
        names << q.record().fieldName(i);
      // Names and rows are appended together, once per table, so index t in both lists belongs to
      // kTables[t]. The limit benchmark relies on this.
      s->columns << names;
      s->rows.append(QList<QVariantList>());
      while (q.next()) {
        QVariantList r;
        for (int i = 0; i < names.size(); ++i)
          r << q.value(i);
        s->rows.last().append(r);
      }
    }
  }
  if (!s->error.isEmpty()) {
    message = s->error.toStdString();
    state.SkipWithError(message.c_str());
    return nullptr;
  }
  return s.get();
}

// The ".zms" file restored, or the default methodology restored over itself.
void RunRestore(benchmark::State &state, Target target, bool fromFile)
{
  // Preparation happens before the timed loop, so neither the seeding nor the writing of the file
  // is measured.
  Seeded *s = Ready(state, target);
  if (!s)
    return;
  // The count comes from the snapshot, not from the restore itself, so the restores and the limit
  // report their speed over the same number of rows.
  qint64 rows = 0;
  for (const auto &table : s->rows)
    rows += table.size();
  for (auto _ : state) {
    kClassFileImport reader;
    kMethodologyRestoreResult result;
    // Each pass restores over the rows the previous one left, so the cost of replacing existing
    // content is part of the time.
    const bool ok = fromFile ? RestoreMethodology(reader, s->repo.query, s->file, result)
                             : RestoreDefaultMethodology(s->repo.db, 0, nullptr);
    if (!ok) {
      static std::string message;
      message = "restore failed: " + (fromFile ? result.Error : s->repo.db.LastError).toStdString();
      state.SkipWithError(message.c_str());
      // SkipWithError does not leave the loop by itself, so the break is needed.
      break;
    }
  }
  // Items are rows: 5 iterations over 400 rows would count as 2000 items, from which the library
  // derives rows per second.
  state.SetItemsProcessed(state.iterations() * rows);
  state.counters["rows"] = double(rows);
}

void BM_MethodologyFileRestore(benchmark::State &state, Target target) { RunRestore(state, target, true); }
void BM_DefaultMethodologyRestore(benchmark::State &state, Target target) { RunRestore(state, target, false); }

// The limit: every table emptied and refilled with the same rows by one
// prepared INSERT per table, in one transaction.
void BM_MethodologyFileRestoreLimit(benchmark::State &state, Target target)
{
  Seeded *s = Ready(state, target);
  if (!s)
    return;
  qint64 rows = 0;
  for (const auto &table : s->rows)
    rows += table.size();
  QSqlDatabase db = s->repo.connection.Database();
  for (auto _ : state) {
    db.transaction();
    bool ok = true;
    // Emptied from the last table to the first, so the rules in dbModelConnector and dbModelObject
    // go before the types they name. The refill below runs forwards and puts the types back first.
    for (int t = int(std::size(kTables)) - 1; t >= 0 && ok; --t)
      ok = QSqlQuery(db).exec(QStringLiteral("DELETE FROM ") + QLatin1String(kTables[t]));
    for (int t = 0; t < int(std::size(kTables)) && ok; ++t) {
      QSqlQuery q(db);
      const QStringList &names = s->columns[t];
      // For columns A and B of dbModelType this gives INSERT INTO dbModelType (A,B) VALUES (?,?).
      // The names keep the order of the SELECT that read the rows, so value i of a row binds to
      // placeholder i.
      ok = q.prepare(QStringLiteral("INSERT INTO ") + QLatin1String(kTables[t]) + QStringLiteral(" (") +
                     names.join(u',') + QStringLiteral(") VALUES (") +
                     QStringList(names.size(), QStringLiteral("?")).join(u',') + u')');
      for (const QVariantList &r : s->rows[t]) {
        for (int i = 0; i < r.size(); ++i)
          q.bindValue(i, r[i]);
        // The assignment records the failure as well as ending the row loop; the table loop then
        // stops on its own ok test.
        if (!(ok = q.exec()))
          break;
      }
    }
    // The commit is tried only if every statement succeeded. Otherwise the rollback brings back
    // the emptied rows, which later benchmarks on the same repository still need.
    if (!ok || !db.commit()) {
      db.rollback();
      state.SkipWithError("the limit's inserts failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * rows);
  state.counters["rows"] = double(rows);
}

// The least session the form can be given. Main and auxiliary query are one and the same object,
// so a statement run through one replaces the result held by the other. The query is borrowed and
// must outlive the session.
class BenchSession : public kMaintenanceSession {
 public:
  explicit BenchSession(kAdoQuery &query) : query_(query) {}
  kAdoQuery &MainQuery() override { return query_; }
  kAdoQuery &AuxQuery() override { return query_; }
  kClassMethodology *Methodology() override { return &methodology_; }
  const kClassCertifyUser &User() override { return user_; }
  QString CurrentProjectId() override { return QString(); }

 private:
  kAdoQuery &query_;
  kClassMethodology methodology_;
  kClassCertifyUser user_;
};

// Answers the form's requests to the surrounding program by doing nothing and reporting no open
// model, so no work outside the form enters the timing.
class BenchHost : public kMethodologyHost {
 public:
  void ReloadMethodology() override {}
  void RebuildExplorer() override {}
  void LayOutAgain() override {}
  void HideWaitNotice() override {}
  bool HasOpenModel() override { return false; }
  bool ReopenOpenModel() override { return false; }
};

// Every object type of the default methodology: the types no rule names
// get one rule of their own in a repository of this run alone.
void BM_MethodologyFormLoad(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  // Declared before the repository, so the directory is removed only after the repository object
  // is gone.
  QTemporaryDir dir;
  benchrepo::Repo repo(QStringLiteral("methodform"));
  QString error = benchrepo::OpenRepo(repo, Target::Sqlite, dir.filePath(QStringLiteral("form.sqlite")),
                                      QStringLiteral("methodform"));
  if (error.isEmpty() && !RestoreDefaultMethodology(repo.db, 0, nullptr))
    error = QStringLiteral("seeding failed");
  // An object type 37 without a rule gets the row (20, 237, 37): model type 20, position 200 + 37.
  // Adding the type number gives different types different positions. A negative result means
  // failure, while zero added rows is accepted.
  if (error.isEmpty() &&
      SqlExecute(repo.query, QStringLiteral("INSERT INTO dbModelObject (ModelType, ListPosition, ObjectType) SELECT "
                                            "20, 200 + ObjectType, ObjectType FROM dbObjectType WHERE ObjectType NOT "
                                            "IN (SELECT ObjectType FROM dbModelObject)")) < 0)
    error = QStringLiteral("the extra rules were not written");
  if (!error.isEmpty()) {
    static std::string message;
    message = error.toStdString();
    state.SkipWithError(message.c_str());
    return;
  }
  BenchSession session(repo.query);
  BenchHost host;
  // Built once, outside the loop, so only LoadObjectTypes is timed, and passes after the first
  // reload a form that is already filled.
  TfrmMethodObject form(session, host);
  for (auto _ : state) {
    if (!form.LoadObjectTypes()) {
      state.SkipWithError("loading failed");
      break;
    }
  }
  const int types = int(form.TypeData().size());
  state.counters["types"] = types;
  // The condition 1 = 1 counts the whole table. Equal values in types and all_types show that the
  // form really loaded every object type.
  state.counters["all_types"] = SqlCountRows(repo.query, QStringLiteral("dbObjectType"), {QStringLiteral("1 = 1"), {}});
}

}  // namespace

// The limit is registered after the file restore and again after the default restore, so each
// restore has a limit run right behind it and drift between the two limit figures is visible. The
// first run on a target also triggers its preparation.
BENCHMARK_CAPTURE(BM_MethodologyFileRestore, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_MethodologyFileRestoreLimit, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_DefaultMethodologyRestore, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_MethodologyFileRestoreLimit, SqliteAgain, Target::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(5);
// The MariaDB runs use a Seeded of their own, so a server that cannot be opened skips these four
// and leaves the SQLite results untouched.
BENCHMARK_CAPTURE(BM_MethodologyFileRestore, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_MethodologyFileRestoreLimit, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_DefaultMethodologyRestore, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_MethodologyFileRestoreLimit, MariaDbAgain, Target::MariaDb)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MethodologyFormLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
