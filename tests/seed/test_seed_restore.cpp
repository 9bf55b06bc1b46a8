#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTimer>
#include <csignal>
#include <unistd.h>
#include <QRegularExpression>
#include <set>
#include <stdexcept>

#include "defaultrepositoryfixture.h"
#include "kclassmethodology.h"
#include "restoredefaultmethodology.h"
#include "seeddata.h"
#include "seedtestutil.h"
#include "seedtexts.h"

// Restoring the whole default methodology: the order of the steps, the
// answer, the progress bar, re-entry, and what a repository holds afterwards.

using seedtest::Backend;
using seedtest::RecordingRunner;
using seedtest::Repository;

namespace {

// The table each step works on, from the first statement after its "<begin>"
// (the restore's own "<begin>" comes first, with no statement of its own).
QStringList StepTables(const QStringList &log)
{
  static const QRegularExpression table(QStringLiteral("(?:FROM|INTO|UPDATE) (db\\w+)"));
  QStringList out;
  for (qsizetype i = 0; i + 1 < log.size(); ++i)
    if (log.at(i) == "<begin>" && log.at(i + 1) != "<begin>")
      out << table.match(log.at(i + 1)).captured(1);
  return out;
}

TEST(RestoreDefaultMethodology, RunsTheElevenStepsInOrderAndAnswersTrueWhenNothingFailed)
{
  RecordingRunner runner;
  kClassZorvDatabase db;
  EXPECT_TRUE(RestoreDefaultMethodology(db, 2, nullptr, runner));
  EXPECT_EQ(db.SeedLanguage, 2);
  EXPECT_EQ(StepTables(runner.Log),
            QStringList({"dbDimensionType", "dbModelType", "dbConnectorType", "dbObjectType",
                         "dbObjectTypeAlternative", "dbModelObject", "dbModelConnector", "dbDimensionType",
                         "dbModelType", "dbConnectorType", "dbObjectType"}));
  // One transaction around the eleven steps' own: begun first, committed last.
  EXPECT_EQ(runner.Count("<begin>"), 12);
  EXPECT_EQ(runner.Count("<commit>"), 12);
  EXPECT_EQ(runner.Log.first(), "<begin>");
  EXPECT_EQ(runner.Log.last(), "<commit>");
  EXPECT_FALSE(IsRestoringDefaultMethodology());
}

// Each statement text is built once and sent again with other values: the
// whole restore sends few distinct texts, and none holds a value.
TEST(RestoreDefaultMethodology, SendsEachKindOfStatementAsOneTextWithItsValuesBound)
{
  RecordingRunner runner;
  kClassZorvDatabase db;
  ASSERT_TRUE(RestoreDefaultMethodology(db, 0, nullptr, runner));
  const QStringList &texts = runner.Texts;
  QStringList distinct = texts;
  distinct.removeDuplicates();
  struct Case {
    const char *Start;
    int Distinct;
  };
  // DELETE: the three emptied tables; INSERT: the seven tables; UPDATE: the
  // four description stages and the two property kinds (no row was there, so
  // no row UPDATE).
  for (const Case c : {Case{"DELETE FROM ", 3}, Case{"INSERT INTO ", 7}, Case{"UPDATE ", 6}})
    EXPECT_EQ(distinct.filter(QRegularExpression(QStringLiteral("^") + QLatin1String(c.Start))).size(), c.Distinct)
        << c.Start;
  EXPECT_EQ(distinct.size(), 16);
  EXPECT_EQ(texts.size(), 3 + 6356 + 822);
  for (const QString &t : distinct) {
    EXPECT_FALSE(t.contains(QLatin1Char('\''))) << t.toStdString();
    EXPECT_FALSE(QRegularExpression(QStringLiteral("= \\d")).match(t).hasMatch()) << t.toStdString();
  }
}

struct FailureCase {
  const char *Name;
  std::function<bool(const QString &)> Fails;  // which statement fails
  int FailRead;                                // 1-based read of keys that fails, 0 none
};

class RestoreFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(RestoreFailures, AnyFailingStepMakesTheAnswerFalseAndTheOthersStillRun)
{
  RecordingRunner recorder;
  recorder.ExecuteAnswer = [&](const QString &sql) { return !GetParam().Fails(sql); };
  seedtest::FailingReadRunner runner(recorder, GetParam().FailRead);
  kClassZorvDatabase db;
  EXPECT_FALSE(RestoreDefaultMethodology(db, 0, nullptr, runner));
  EXPECT_EQ(recorder.Count("<begin>"), 12);
  // The whole restore is rolled back at the end.
  EXPECT_EQ(recorder.Log.last(), "<rollback>");
}

const FailureCase kFailures[] = {
    {"FailedInsert", [](const QString &s) { return s.startsWith("INSERT INTO dbDimensionType") && s.contains("(10,"); },
     0},
    {"FailedDeleteOfThePalettes", [](const QString &s) { return s == "DELETE FROM dbModelObject"; }, 0},
    {"FailedDeleteOfTheAlternatives", [](const QString &s) { return s == "DELETE FROM dbObjectTypeAlternative"; },
     0},
    {"FailedReadOfTheConnectorTypes", [](const QString &) { return false; }, 3},
    {"FailedUpdateInTheLastTextStepAlone",
     [](const QString &s) { return s.startsWith("UPDATE dbObjectType SET Description") && s.contains("= 10"); }, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, RestoreFailures, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.Name); });

// Starts a second restore from the message pump, as a second click would.
class ReenteringRunner : public RecordingRunner {
 public:
  kClassZorvDatabase *Other = nullptr;
  std::vector<bool> Answers;
  RecordingRunner Inner;
  void ProcessMessages() override
  {
    RecordingRunner::ProcessMessages();
    if (Answers.empty()) {
      EXPECT_TRUE(IsRestoringDefaultMethodology());
      Answers.push_back(RestoreDefaultMethodology(*Other, 1, nullptr, Inner));
    }
  }
};

TEST(RestoreDefaultMethodology, ASecondRestoreWhileOneRunsIsRefusedAndTouchesNothing)
{
  kClassZorvDatabase db, other;
  ReenteringRunner runner;
  runner.Other = &other;
  EXPECT_TRUE(RestoreDefaultMethodology(db, 0, nullptr, runner));
  ASSERT_EQ(runner.Answers.size(), 1u);
  EXPECT_FALSE(runner.Answers.front());
  EXPECT_TRUE(runner.Inner.Log.isEmpty());
  EXPECT_EQ(other.SeedLanguage, 0);
  EXPECT_FALSE(other.LastError.isEmpty());
  EXPECT_FALSE(IsRestoringDefaultMethodology());

  RecordingRunner again;  // and once it is over, a restore runs again
  EXPECT_TRUE(RestoreDefaultMethodology(other, 1, nullptr, again));
}

// Reads the bar at every pump.
class BarWatchingRunner : public RecordingRunner {
 public:
  QProgressBar *Bar = nullptr;
  int HighestMaximum = 0, HighestValue = 0, PumpsAtFull = 0;
  void ProcessMessages() override
  {
    HighestMaximum = std::max(HighestMaximum, Bar->maximum());
    HighestValue = std::max(HighestValue, Bar->value());
    PumpsAtFull += Bar->value() == Bar->maximum();
  }
};

TEST(RestoreDefaultMethodology, TheBarKeepsItsFixedMaximumAndStopsAtFull)
{
  QProgressBar bar;
  bar.setRange(0, 10);
  bar.setValue(7);
  BarWatchingRunner runner;
  runner.Bar = &bar;
  kClassZorvDatabase db;
  EXPECT_TRUE(RestoreDefaultMethodology(db, 0, &bar, runner));
  EXPECT_EQ(runner.HighestMaximum, kSeedProgressMaximum);
  EXPECT_EQ(runner.HighestValue, kSeedProgressMaximum);
  // The steps add up to more than the maximum: the bar is full before the end.
  EXPECT_GT(runner.PumpsAtFull, 1);
  EXPECT_EQ(bar.minimum(), 0);
  EXPECT_EQ(bar.maximum(), 6920);
  EXPECT_EQ(bar.value(), 6920);
  EXPECT_EQ(db.SeedProgressBar, nullptr);
}

TEST(RestoreDefaultMethodology, AFailedRestoreStillFinishesTheBar)
{
  QProgressBar bar;
  RecordingRunner runner;
  runner.BeginAnswer = false;
  kClassZorvDatabase db;
  EXPECT_FALSE(RestoreDefaultMethodology(db, 0, &bar, runner));
  EXPECT_EQ(bar.value(), 6920);
  EXPECT_EQ(db.SeedProgressBar, nullptr);
  // Without its transaction no step runs.
  EXPECT_EQ(runner.Log, QStringList{"<begin>"});
}

// Only the last commit, the restore's own, fails.
class LastCommitFails : public RecordingRunner {
 public:
  int Commits = 0;
  bool Commit() override
  {
    RecordingRunner::Commit();
    return ++Commits < 12;
  }
};

TEST(RestoreDefaultMethodology, AFailedFinalCommitMakesTheAnswerFalse)
{
  LastCommitFails runner;
  kClassZorvDatabase db;
  EXPECT_FALSE(RestoreDefaultMethodology(db, 0, nullptr, runner));
  EXPECT_EQ(runner.Commits, 12);
}

// Every methodology table's rows as texts, in a fixed order.
QStringList Snapshot(Repository &repo)
{
  static const char *const tables[] = {"dbDimensionType", "dbModelType", "dbConnectorType", "dbObjectType",
                                       "dbObjectTypeAlternative", "dbModelObject", "dbModelConnector"};
  QStringList out;
  for (const char *table : tables) {
    QStringList rows;
    for (const QVariantList &row : repo.Rows(QStringLiteral("SELECT * FROM ") + table)) {
      QStringList values;
      for (const QVariant &v : row)
        values << (v.isNull() ? QStringLiteral("<NULL>") : v.toString());
      rows << values.join('|');
    }
    rows.sort();
    out << QString::fromLatin1(table) + QStringLiteral(": ") + QString::number(rows.size());
    out << rows;
  }
  return out;
}

class RestoreOnDatabase : public testing::TestWithParam<Backend> {};

TEST_P(RestoreOnDatabase, EmptyRepositoryGetsTheWholeMethodologyAndASecondRestoreChangesNothing)
{
  Repository repo(QStringLiteral("restore_full"));
  SEEDTEST_OPEN(repo, GetParam());
  QProgressBar bar;
  ASSERT_TRUE(RestoreDefaultMethodology(repo.db, 0, &bar)) << repo.db.LastError.toStdString();
  EXPECT_EQ(bar.value(), 6920);
  const struct {
    const char *Table;
    int Rows;
  } counts[] = {{"dbDimensionType", 20}, {"dbModelType", 42},           {"dbConnectorType", 226},
                {"dbObjectType", 178},   {"dbObjectTypeAlternative", 796}, {"dbModelObject", 808},
                {"dbModelConnector", 4286}};
  for (const auto &c : counts)
    EXPECT_EQ(repo.Count(c.Table), c.Rows) << c.Table;
  const QStringList first = Snapshot(repo);

  ASSERT_TRUE(RestoreDefaultMethodology(repo.db, 0, nullptr)) << repo.db.LastError.toStdString();
  const QStringList second = Snapshot(repo);
  EXPECT_EQ(first.size(), second.size());
  EXPECT_TRUE(first == second);
}

// A repository holding the default methodology with changes of the user:
// texts changed, rules deleted, a rule of its own.
void ChangeTheMethodology(Repository &repo)
{
  repo.Exec("UPDATE dbObjectType SET Description = 'mudado' WHERE ObjectType < 50");
  repo.Exec("DELETE FROM dbModelConnector WHERE ModelType = 10");
  repo.Exec("DELETE FROM dbObjectTypeAlternative WHERE ObjectType < 20");
  repo.Exec("UPDATE dbDimensionType SET Description = 'minha' WHERE DimensionType = 10");
}

TEST_P(RestoreOnDatabase, AFailedStepLeavesEverythingAsItWas)
{
  Repository repo(QStringLiteral("restore_fail"));
  SEEDTEST_OPEN(repo, GetParam());
  ASSERT_TRUE(RestoreDefaultMethodology(repo.db, 0, nullptr)) << repo.db.LastError.toStdString();
  ChangeTheMethodology(repo);
  const QStringList before = Snapshot(repo);
  {  // The last read of keys fails, after the types and palettes were written
     // and the connector rules emptied.
    kSeedDatabaseRunner real(repo.db);
    seedtest::FailingReadRunner failing(real, 7);
    EXPECT_FALSE(RestoreDefaultMethodology(repo.db, 1, nullptr, failing));
  }
  EXPECT_TRUE(Snapshot(repo) == before);
  // A single failed statement counts as well: nothing is kept.
  {
    class FailingUpdate : public kSeedDatabaseRunner {
     public:
      using kSeedDatabaseRunner::kSeedDatabaseRunner;
      bool Execute(const QString &sql, const QVariantList &values) override
      {
        if (sql.startsWith(QStringLiteral("UPDATE dbConnectorType SET Description")))
          return false;
        return kSeedDatabaseRunner::Execute(sql, values);
      }
    } runner(repo.db);
    EXPECT_FALSE(RestoreDefaultMethodology(repo.db, 1, nullptr, runner));
  }
  EXPECT_TRUE(Snapshot(repo) == before);
  // And the connection holds no transaction afterwards: a restore commits.
  ASSERT_TRUE(RestoreDefaultMethodology(repo.db, 0, nullptr)) << repo.db.LastError.toStdString();
  EXPECT_EQ(repo.Count("dbModelConnector"), 4286);
}

// The pump between the steps repaints the bar but admits no timer and no
// user input: they could write while the restore's transaction is open.
TEST_P(RestoreOnDatabase, ThePumpRepaintsButAdmitsNoInputOrTimer)
{
  Repository repo(QStringLiteral("restore_pump"));
  SEEDTEST_OPEN(repo, GetParam());
  QProgressBar bar;
  bar.show();
  struct Watch : QObject {
    int Paints = 0, Keys = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
      Paints += e->type() == QEvent::Paint;
      Keys += e->type() == QEvent::KeyPress;
      return false;
    }
  } watch;
  bar.installEventFilter(&watch);
  QCoreApplication::processEvents();
  watch.Paints = 0;
  bool timerRan = false;
  QTimer::singleShot(0, [&] { timerRan = true; });
  QCoreApplication::postEvent(&bar, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
  ASSERT_TRUE(RestoreDefaultMethodology(repo.db, 0, &bar)) << repo.db.LastError.toStdString();
  EXPECT_FALSE(timerRan);
  EXPECT_EQ(watch.Keys, 0);
  EXPECT_GT(watch.Paints, 0);
  // They come once the restore is over.
  QCoreApplication::processEvents();
  EXPECT_TRUE(timerRan);
  EXPECT_EQ(watch.Keys, 1);
}

// Kills its own process at the pump number given, in the middle of the restore.
class KillingRunner : public kSeedDatabaseRunner {
 public:
  KillingRunner(kClassZorvDatabase &db, int killAt) : kSeedDatabaseRunner(db), killAt_(killAt) {}
  void ProcessMessages() override
  {
    if (++pumps_ == killAt_)
      raise(SIGKILL);
  }

 private:
  int killAt_;
  int pumps_ = 0;
};

TEST_P(RestoreOnDatabase, AProcessKilledDuringTheRestoreLeavesTheRepositoryUnchanged)
{
  Repository repo(QStringLiteral("restore_kill"));
  SEEDTEST_OPEN(repo, GetParam());
  ASSERT_TRUE(RestoreDefaultMethodology(repo.db, 0, nullptr)) << repo.db.LastError.toStdString();
  ChangeTheMethodology(repo);
  const QStringList before = Snapshot(repo);
  // The same repository, as a second program would open it.
  kAdoConnectionParams params;
  params.DatabaseName = repo.connection.DatabaseName();
  if (GetParam() == Backend::Sqlite) {
    params.Driver = QStringLiteral("QSQLITE");
  } else {
    const auto server = zorvtest::TestMariaDb();
    params.Driver = QStringLiteral("QMYSQL");
    params.HostName = server->host;
    params.Port = server->port;
    params.UserName = server->user;
    params.Password = server->password;
    params.ConnectOptions = QLatin1String(kMariaDbConnectOptions);
    params.SessionStatements = MariaDbSessionStatements();
  }
  const unsigned char dialect = repo.dialect;
  // The child writes through a connection of its own and is killed at the
  // 60th pump, after the seven type and rule steps began writing.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        kAdoConnection connection(QStringLiteral("restore-child"));
        if (!connection.Open(params))
          _exit(2);
        kAdoQuery query(&connection);
        kClassZorvDatabase db;
        db.SetDialectWords(dialect);
        if (!db.AttachConnection(&connection, &query))
          _exit(3);
        KillingRunner runner(db, 60);
        RestoreDefaultMethodology(db, 1, nullptr, runner);
        _exit(4);
      },
      testing::KilledBySignal(SIGKILL), "");
  EXPECT_TRUE(Snapshot(repo) == before);
  // The repository is usable: a restore runs to its end.
  ASSERT_TRUE(RestoreDefaultMethodology(repo.db, 0, nullptr)) << repo.db.LastError.toStdString();
  EXPECT_EQ(repo.Count("dbModelConnector"), 4286);
}

// Each methodology table's row count and the start of the SHA-256 of its
// sorted rows, one line per table.
QStringList TableDigests(Repository &repo)
{
  QStringList out;
  QString table;
  QStringList rows;
  const QStringList snapshot = Snapshot(repo) << QStringLiteral("end: 0");
  static const QRegularExpression header(QStringLiteral("^db\\w+: \\d+$"));
  for (const QString &line : snapshot) {
    if (!header.match(line).hasMatch() && line != QStringLiteral("end: 0")) {
      rows << line;
      continue;
    }
    if (!table.isEmpty()) {
      const QByteArray sha =
          QCryptographicHash::hash(rows.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256).toHex();
      out << table + QLatin1Char(' ') + QString::fromLatin1(sha.left(16));
    }
    table = line;
    rows.clear();
  }
  return out;
}

// The rows the restore leaves, captured from the statement-by-statement
// writers before they were made to keep their statements prepared: an empty
// repository in two languages, and a repository the user changed, with a
// key held twice and rows of its own, restored in English.
TEST_P(RestoreOnDatabase, EveryTableHoldsTheRowsTheRestoreHasAlwaysLeft)
{
  struct Case {
    const char *Name;
    bool Changed;
    unsigned char Language;
    QStringList Expected;
  };
  const Case cases[] = {
      {"empty, Portuguese", false, 0,
       {"dbDimensionType: 20 f5025f8617706e90", "dbModelType: 42 22186c6334a30874",
        "dbConnectorType: 226 7645da12ecf58fbc", "dbObjectType: 178 9047fd5579786f23",
        "dbObjectTypeAlternative: 796 868889cec010f9bc", "dbModelObject: 808 a70edfd819f4c7dd",
        "dbModelConnector: 4286 dce331fe85ac9505"}},
      {"empty, Spanish", false, 2,
       {"dbDimensionType: 20 729c96251363bf7d", "dbModelType: 42 f6208bd5401d70f1",
        "dbConnectorType: 226 88da5b6464076288", "dbObjectType: 178 108d1656e150968b",
        "dbObjectTypeAlternative: 796 868889cec010f9bc", "dbModelObject: 808 a70edfd819f4c7dd",
        "dbModelConnector: 4286 dce331fe85ac9505"}},
      {"changed, English", true, 1,
       {"dbDimensionType: 22 d89078ee0046c13f", "dbModelType: 42 8bcd7916f6831957",
        "dbConnectorType: 226 02df5c436af5d137", "dbObjectType: 179 89bb3c5306016325",
        "dbObjectTypeAlternative: 796 868889cec010f9bc", "dbModelObject: 808 a70edfd819f4c7dd",
        "dbModelConnector: 4286 dce331fe85ac9505"}},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Repository repo(QStringLiteral("restore_rows%1").arg(++n));
    SEEDTEST_OPEN(repo, GetParam());
    if (c.Changed) {
      ASSERT_TRUE(repo.DropKey("dbDimensionType"));
      repo.Exec("INSERT INTO dbDimensionType (DimensionType, Description, ListPosition) VALUES (10, 'a', 1)");
      repo.Exec("INSERT INTO dbDimensionType (DimensionType, Description, ListPosition) VALUES (10, 'b', 2)");
      repo.Exec("INSERT INTO dbDimensionType (DimensionType, Description, ListPosition) VALUES (200, 'own', 3)");
      ASSERT_TRUE(RestoreDefaultMethodology(repo.db, 0, nullptr)) << repo.db.LastError.toStdString();
      ChangeTheMethodology(repo);
      repo.Exec("UPDATE dbObjectType SET FreeText05Label = 'x', FreeValue25Combo = 'a;b', FreeText25Label = 'k' "
                "WHERE ObjectType = 36");
      repo.Exec("INSERT INTO dbObjectType (ObjectType, Description, FreeText01Label) VALUES (250, 'own''s', 'y')");
      repo.Exec("INSERT INTO dbModelConnector (ModelType, ObjectTypeOrigin, ObjectTypeDestiny, ConnectorType, "
                "ComboPosition) VALUES (10, 5, 5, 1, 9)");
      repo.Exec("INSERT INTO dbModelObject (ModelType, ListPosition, ObjectType) VALUES (10, 99, 5)");
    }
    ASSERT_TRUE(RestoreDefaultMethodology(repo.db, c.Language, nullptr)) << repo.db.LastError.toStdString();
    const QStringList digests = TableDigests(repo);
    EXPECT_TRUE(digests == c.Expected) << digests.join(QStringLiteral("\n")).toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, RestoreOnDatabase, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         seedtest::BackendName);

class RestoreLanguages : public testing::TestWithParam<int> {};

TEST_P(RestoreLanguages, DescriptionsComeInTheLanguageAsked)
{
  defaultrepo::DefaultRepository repo(QStringLiteral("lang"));
  DEFAULTREPO_OPEN(repo, defaultrepo::Backend::Sqlite);
  const int language = GetParam();
  ASSERT_TRUE(RestoreDefaultMethodology(repo.db, std::uint8_t(language), nullptr));

  QSqlDatabase d = repo.connection.Database();
  const struct {
    const char *Table, *Key;
    std::span<const kSeedTypeText> (*Texts)(int);
  } tables[] = {{"dbDimensionType", "DimensionType", SeedDimensionTypeTextRows},
                {"dbModelType", "ModelType", SeedModelTypeTextRows},
                {"dbConnectorType", "ConnectorType", SeedConnectorTypeTextRows},
                {"dbObjectType", "ObjectType", SeedObjectTypeTextRows}};
  for (const auto &t : tables) {
    std::map<int, QString> stored;
    QSqlQuery q(d);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT %1, Description FROM %2").arg(t.Key, t.Table)));
    while (q.next())
      stored[q.value(0).toInt()] = q.value(1).toString();
    for (const kSeedTypeText &text : t.Texts(language))
      EXPECT_EQ(stored[text.Code], QString::fromUtf8(text.Description)) << t.Table << " " << int(text.Code);
  }
  const QString profile = language == 0 ? "Perfil de usuário" : language == 2 ? "Perfil de usuario" : "User profile";
  QSqlQuery q(d);
  ASSERT_TRUE(q.exec("SELECT Description FROM dbObjectType WHERE ObjectType = 36") && q.next());
  EXPECT_EQ(q.value(0).toString(), profile);
}

INSTANTIATE_TEST_SUITE_P(Languages, RestoreLanguages, testing::Values(0, 1, 2, 3));

TEST(DefaultRepositoryFixture, HoldsTheLoadedMethodologyWithTheModelTypesInRuleOrder)
{
  defaultrepo::DefaultRepository repo(QStringLiteral("loaded"));
  DEFAULTREPO_OPEN(repo, defaultrepo::Backend::Sqlite);
  kClassMethodology m;
  kAdoQuery &q = repo.query;
  ASSERT_EQ(m.LoadDimensionTypes(q), 1);
  ASSERT_EQ(m.LoadModelTypes(q), 1);
  ASSERT_EQ(m.LoadObjectTypes(q), 1);
  ASSERT_EQ(m.LoadObjectTypeAlternatives(q), 1);
  ASSERT_EQ(m.LoadConnectorTypes(q), 1);
  ASSERT_EQ(m.LoadModelObjectRules(q), 1);
  ASSERT_EQ(m.LoadModelConnectorRules(q), 1);
  EXPECT_EQ(m.ModelObjectRuleCount(), 808);

  std::vector<std::uint8_t> types;
  ASSERT_TRUE(m.GetModelTypes(types));
  // Exactly the 24 model types that have rules, in the model-type table's
  // list order (list position, then code).
  const std::set<int> ruled = {10,  20,  21,  30,  40,  41,  42,  50,  60,  70,  80,  90,
                               100, 110, 111, 112, 120, 150, 160, 170, 231, 233, 238, 240};
  std::vector<std::pair<int, int>> listed;
  for (const kSeedModelType &r : SeedModelTypeRows())
    if (ruled.count(r.ModelType))
      listed.emplace_back(r.ListPosition, r.ModelType);
  std::sort(listed.begin(), listed.end());
  std::vector<std::uint8_t> expected;
  for (const auto &[position, code] : listed)
    expected.push_back(std::uint8_t(code));
  EXPECT_EQ(types, expected);

  // A palette comes in list position order, as seeded.
  std::vector<std::uint8_t> objects, occurrences, seeded;
  ASSERT_TRUE(m.GetModelObjectTypes(10, objects, occurrences, false, false));
  for (const kSeedModelObject &r : SeedModelObjectRows())
    if (r.ModelType == 10)
      seeded.push_back(r.ObjectType);
  EXPECT_EQ(objects, seeded);
  // List H: the first connector type is taken without a choice.
  EXPECT_EQ(m.GetDefaultConnectorType(10, 10, 10), 35);
}

TEST(DefaultRepositoryFixture, EveryTestGetsItsOwnCopyWithThemeColours)
{
  for (int round = 0; round < 2; ++round) {
    defaultrepo::DefaultRepository repo(QStringLiteral("copy"));
    DEFAULTREPO_OPEN(repo, defaultrepo::Backend::Sqlite);
    QSqlQuery q(repo.connection.Database());
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM dbObjectType WHERE Color IS NULL") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM dbModelConnector") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 4286) << "round " << round;
    ASSERT_TRUE(q.exec("DELETE FROM dbModelConnector"));
  }
}

TEST(DefaultRepositoryFixture, MariaDbSchemaIsSeededOnceAndHasThemeColours)
{
  for (int round = 0; round < 2; ++round) {
    defaultrepo::DefaultRepository repo(QStringLiteral("seedtests"));
    DEFAULTREPO_OPEN(repo, defaultrepo::Backend::MariaDb);
    QSqlQuery q(repo.connection.Database());
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM dbObjectType WHERE Color IS NULL") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM dbModelObject") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 808);
  }
}

}  // namespace
