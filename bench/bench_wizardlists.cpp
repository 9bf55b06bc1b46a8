// The report assistant's choice lists and hints for a project of 100,000
// occurrences and 300 relationship types, beside the same DISTINCT queries
// run alone.
#include <benchmark/benchmark.h>

#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

#include "benchkept.h"
#include "benchrepository.h"
#include "kdbmidas_functions.h"
#include "wizardchoicelists.h"

namespace {

using benchrepo::Target;

// Binds by position, so the list must follow the order of the question marks in the statement
// prepared last. Running the statement lets the next call bind from the first one again, so one
// prepare serves a whole loop of rows.
void Exec(QSqlQuery &q, const QVariantList &values)
{
  for (const QVariant &v : values)
    q.addBindValue(v);
  q.exec();
}

// One project, one group, 100 models, 2,000 objects of 50 types with 100,000
// occurrences, 300 relationship types with 3,000 connectors and occurrences.
void Fill(QSqlDatabase db)
{
  // One transaction holds all the inserts; without it each of the more than 100,000 statements
  // would be committed by itself.
  db.transaction();
  QSqlQuery q(db);
  q.exec("INSERT INTO dbDatabase (DatabaseID, Name) VALUES ('P', 'P')");
  q.exec("INSERT INTO dbGroup (GroupID, DatabaseID, GroupLevel, Name) VALUES ('G', 'P', 1, 'G')");
  q.prepare("INSERT INTO dbModelType (ModelType, Description) VALUES (?, ?)");
  for (int t = 1; t <= 10; ++t)
    Exec(q, {t, QStringLiteral("Modelo %1").arg(t)});
  q.prepare("INSERT INTO dbObjectType (ObjectType, Description) VALUES (?, ?)");
  for (int t = 1; t <= 50; ++t)
    Exec(q, {t, QStringLiteral("Objeto %1").arg(t)});
  q.prepare("INSERT INTO dbConnectorType (ConnectorType, Description) VALUES (?, ?)");
  for (int t = 1; t <= 300; ++t)
    Exec(q, {t, QStringLiteral("Relação %1").arg(t)});
  q.prepare("INSERT INTO dbModel (ModelID, GroupID, Name, ModelType, ModelLevel, Width, Height, FlagOpen) "
            "VALUES (?, 'G', ?, ?, 1, 100, 100, 0)");
  // Types run from 1 to 10, ten models each: M0 and M10 both get type 1.
  for (int m = 0; m < 100; ++m)
    Exec(q, {QStringLiteral("M%1").arg(m), QStringLiteral("M%1").arg(m), 1 + m % 10});
  q.prepare("INSERT INTO dbObject (ObjectID, GroupID, ObjectType, Name, FlagOpen) VALUES (?, 'G', ?, ?, 0)");
  for (int o = 0; o < 2000; ++o)
    Exec(q, {QStringLiteral("O%1").arg(o), 1 + o % 50, QStringLiteral("Objeto %1").arg(o)});
  q.prepare("INSERT INTO dbObjectOcc (ObjectOccID, ObjectID, ModelID, PositionX, PositionY, SizeX, SizeY, Color, "
            "FlagOpen) VALUES (?, ?, ?, 0, 0, 10, 10, 0, 0)");
  // As 100 divides 2000, all 50 occurrences of an object fall on one model: S105 and S2105 both
  // show O105 on M5. Each model gets 1,000 occurrences, which the DISTINCT queries have to fold
  // together.
  for (int s = 0; s < 100000; ++s)
    Exec(q, {QStringLiteral("S%1").arg(s), QStringLiteral("O%1").arg(s % 2000), QStringLiteral("M%1").arg(s % 100)});
  q.prepare("INSERT INTO dbConnector (ConnectorID, GroupID, ConnectorType, ObjectIDOrigin, ObjectIDDestiny, FlagOpen) "
            "VALUES (?, 'G', ?, ?, ?, 0)");
  // Ten connectors share each type. C300 wraps round to type 1 and goes from O300 to O100, since
  // 300 * 7 = 2100 and 2100 % 2000 = 100.
  for (int c = 0; c < 3000; ++c)
    Exec(q, {QStringLiteral("C%1").arg(c), 1 + c % 300, QStringLiteral("O%1").arg(c % 2000),
             QStringLiteral("O%1").arg((c * 7) % 2000)});
  q.prepare("INSERT INTO dbConnectorOcc (ConnectorOccID, ConnectorID, ModelID, ObjectOccIDOrigin, "
            "ObjectOccIDDestiny, QuantPoints, DockOrigin, DockDestiny, BreakX, BreakY, Point1X, Point1Y, Point2X, "
            "Point2Y, FlagOpen) VALUES (?, ?, ?, ?, ?, 2, 0, 0, 0, 0, 0, 0, 10, 10, 0)");
  for (int c = 0; c < 3000; ++c)
    Exec(q, {QStringLiteral("X%1").arg(c), QStringLiteral("C%1").arg(c), QStringLiteral("M%1").arg(c % 100),
             QStringLiteral("S%1").arg(c), QStringLiteral("S%1").arg(c + 1)});
  db.commit();
}

// An empty error means the repository can be used. Members are destroyed in reverse order, so the
// repository goes before the folder that holds its SQLite file.
struct Bench {
  QTemporaryDir dir;
  std::unique_ptr<benchrepo::Repo> repo;
  QString error;
};

// Builds the repository for a target at its first use and hands the same one to both benchmarks,
// so the rows are filled once per target even though Google Benchmark may call a function several
// times to settle its iteration count. After a failed opening the error stays set, and later calls
// return it without trying again.
Bench &Repository(Target target)
{
  static Bench sqlite, mariadb;
  Bench &b = target == Target::Sqlite ? sqlite : mariadb;
  if (!b.repo && b.error.isEmpty()) {
    b.repo = std::make_unique<benchrepo::Repo>(target == Target::Sqlite ? "wiz-s" : "wiz-m");
    // The callback refers to a static object, so the reference is still valid after this function
    // has returned.
    benchkept::UntilEnd([&b] { b.repo.reset(); });
    b.error = benchrepo::OpenRepo(*b.repo, target, b.dir.path() + "/wizard.sqlite", "wizard");
    if (b.error.isEmpty()) {
      b.repo->query.SetConnection(&b.repo->connection);
      Fill(b.repo->connection.Database());
    }
  }
  return b;
}

// ProjectID has to be the DatabaseID that Fill inserts; the plain queries name the same 'P' in
// their text.
kWizardScope ProjectScope()
{
  kWizardScope s;
  s.kind = kWizardScope::Project;
  s.ProjectID = "P";
  return s;
}

void BM_WizardReloadLists(benchmark::State &state, Target target)
{
  Bench &b = Repository(target);
  // A target that cannot be opened is reported as skipped, and the other target's benchmarks still
  // run.
  if (!b.error.isEmpty()) {
    state.SkipWithError(b.error.toStdString().c_str());
    return;
  }
  std::vector<kWizardChoice> m, o, c;
  for (auto _ : state) {
    wizardchoices::LoadModelTypes(b.repo->query, ProjectScope(), m);
    wizardchoices::LoadObjectTypes(b.repo->query, ProjectScope(), {}, o);
    wizardchoices::LoadRelationshipTypes(b.repo->query, ProjectScope(), {}, c);
    // The hints are used nowhere else, so this keeps the compiler from dropping the result.
    benchmark::DoNotOptimize(wizardchoices::LoadRelationshipTypeHints(b.repo->query));
  }
  state.counters["relationship_types"] = static_cast<double>(c.size());
}

void BM_WizardDistinctQueriesAlone(benchmark::State &state, Target target)
{
  Bench &b = Repository(target);
  if (!b.error.isEmpty()) {
    state.SkipWithError(b.error.toStdString().c_str());
    return;
  }
  // The second and third queries go through the occurrences, so they list only types placed on a
  // model of the project. On the filled data the three give 10, 50 and 300 rows.
  const char *const kQueries[] = {
      "SELECT DISTINCT MOL.ModelType FROM dbModel MOL WHERE MOL.GroupID IN (SELECT GroupID FROM dbGroup WHERE "
      "DatabaseID = 'P')",
      "SELECT DISTINCT OBJ.ObjectType FROM dbModel MOL, dbObject OBJ, dbObjectOcc OCC WHERE MOL.GroupID IN "
      "(SELECT GroupID FROM dbGroup WHERE DatabaseID = 'P') AND MOL.ModelID = OCC.ModelID AND OCC.ObjectID = "
      "OBJ.ObjectID",
      "SELECT DISTINCT CXN.ConnectorType FROM dbModel MOL, dbConnector CXN, dbConnectorOcc OCC WHERE MOL.GroupID "
      "IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = 'P') AND MOL.ModelID = OCC.ModelID AND OCC.ConnectorID "
      "= CXN.ConnectorID"};
  for (auto _ : state)
    for (const char *sql : kQueries) {
      SqlOpenQuery(b.repo->query, QString::fromLatin1(sql));
      // The three statements share one query object, so each is closed before the next is opened.
      b.repo->query.Close();
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_WizardReloadLists, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WizardDistinctQueriesAlone, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WizardReloadLists, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WizardDistinctQueriesAlone, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond);
