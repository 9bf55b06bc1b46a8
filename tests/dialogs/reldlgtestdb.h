#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QWidget>
#include <map>
#include <memory>

#include "../methodology/methodologytestdb.h"
#include "adoquery.h"
#include "comtobj.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "kdialogconnection.h"
#include "testsupport.h"

// A small methodology and a project for the relationship and name dialogs
// and the picker, on SQLite or the test MariaDB server.
namespace reldlgtest {

using repotest::Backend;

// Renders the widget into a PNG in a screenshots folder beside the test program, creating the
// folder if needed and replacing an earlier picture of that name. An empty result means the
// picture could not be saved.
inline QString SaveScreenshot(QWidget &window, const QString &name)
{
  const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
  QDir().mkpath(dir);
  const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
  return window.grab().save(path) ? path : QString();
}

inline std::array<QColor, 10> Skin()
{
  return {QColor(0x3c, 0x5a, 0x7d), QColor(0x8f, 0xa8, 0xc8), QColor(0x6f, 0x8c, 0xb0), QColor(0x7e, 0x9a, 0xbc),
          QColor(0xa4, 0xbe, 0xdc), QColor(0x5e, 0x7e, 0xa4), QColor(0x86, 0xa2, 0xc4), QColor(0xb8, 0xcc, 0xe6),
          QColor(0xff, 0xff, 0xff), QColor(0xe6, 0xe6, 0xe6)};
}

// Answers each check with the value of ok, whatever the argument, and counts the checks. Setting
// ok to false lets a test play a lost connection without touching the database.
struct FakeConnection : kDialogConnection {
  bool ok = true;
  int calls = 0;
  bool CheckConnection(bool) override
  {
    ++calls;
    return ok;
  }
};

// Ids of the rows that Build creates. The helpers below use kGroup and kModel as defaults, so rows
// added without naming a group or model land there.
inline constexpr const char *kProject = "P{PROJECT}";
inline constexpr const char *kGroup = "G{GROUP-A}";
inline constexpr const char *kGroupB = "G{GROUP-B}";
inline constexpr const char *kModel = "M{MODEL-1}";

// Connector types 101 to 115 are offered between a system (30) and a
// function (11) in model type 50, more than the chooser's 13 slots.
class RelDlgDb : public methtest::MethodologyDb {
 public:
  using MethodologyDb::MethodologyDb;

  bool Build(Backend backend, const QString &tag)
  {
    // A failed Open is the one case answered with false, which the fixture turns into a skip.
    // Later problems in the project rows are reported by the expectations, and the answer is still
    // true.
    if (!Open(backend, tag))
      return false;
    Begin();
    Dimension(1, QStringLiteral("Processos"), 1);
    for (int m : {10, 20, 50})
      ModelType(m, QStringLiteral("Modelo %1").arg(m), 1, 0, m);
    const auto type = [&](int code, const QString &name, int unique) {
      ObjectType(code, name, 1, code, {{QStringLiteral("NameUniqueness"), unique}});
    };
    type(10, QStringLiteral("Processo"), 1);
    type(11, QString::fromUtf8("Função"), 1);
    type(13, QStringLiteral("Evento"), 0);
    type(15, QString::fromUtf8("Decisão"), 0);
    type(21, QStringLiteral("Cargo"), 1);
    type(30, QStringLiteral("Sistema"), 1);
    type(40, QStringLiteral("Documento"), 1);
    for (int c : {5, 6, 7, 8, 9})
      ConnectorType(c, QStringLiteral("Tipo %1").arg(c), 0, 0, 1);
    for (int c = 101; c <= 115; ++c)
      ConnectorType(c, QStringLiteral("Relação %1").arg(c), 0, 0, 1);
    // The position keeps counting across the model types: 10 gets 1 to 7, 20 gets 8 to 14 and 50
    // gets 15 to 21.
    int pos = 1;
    for (int m : {10, 20, 50})
      for (int o : {10, 11, 13, 15, 21, 30, 40})
        ModelObject(m, pos++, o, o, 1, o == 40 ? 0 : 1);
    ModelConnector(20, 11, 13, 5, 1);  // one rule
    // Connector type 7 is written before 6 but carries the higher order value. An offer of 6
    // before 7 therefore shows that the order value decides, not the order of insertion.
    ModelConnector(20, 21, 11, 7, 2);  // two rules, combo order 6 then 7
    ModelConnector(20, 21, 11, 6, 1);
    ModelConnector(50, 21, 11, 8, 1);
    ModelConnector(50, 21, 11, 9, 2);
    // The reverse direction has connector types of its own, 6 and 7 against 8 and 9, so an answer
    // tells which direction was looked up.
    ModelConnector(50, 11, 21, 6, 1);
    ModelConnector(50, 11, 21, 7, 2);
    for (int c = 101; c <= 115; ++c)
      ModelConnector(50, 30, 11, c, c - 100);
    Commit();
    // Loaded after the commit, so the methodology holds all the types and rules written above.
    // Rules added later would need another load.
    methtest::MethodologyDb::LoadAll(methodology);
    EXPECT_TRUE(DbCreateDatabaseRow(query, kProject, QStringLiteral("Projeto"), QString(), user, machine));
    EXPECT_TRUE(DbCreateGroupRow(query, kGroup, QStringLiteral("Grupo A"), kProject, QString(), user, machine));
    EXPECT_TRUE(DbCreateGroupRow(query, kGroupB, QStringLiteral("Grupo B"), kProject, QString(), user, machine));
    EXPECT_TRUE(DbCreateModelRow(query, kModel, kGroup, QStringLiteral("0"), QStringLiteral("Modelo"), 20, 1,
                                 QString(), user, machine));
    return true;
  }

  // Like Object and Occurrence, returns the id it was given, so a call can be nested as an
  // argument of the next one.
  QString Model(const QString &id, const QString &name, int type = 20, const QString &group = kGroup)
  {
    EXPECT_TRUE(DbCreateModelRow(query, id, group, QStringLiteral("0"), name, std::uint8_t(type), 1, QString(), user,
                                 machine));
    return id;
  }
  QString Object(const QString &id, const QString &name, int type, const QString &group = kGroup)
  {
    EXPECT_TRUE(DbCreateObjectRow(query, id, group, name, std::uint8_t(type), QString(), QString(), user, machine, 0));
    return id;
  }
  QString Occurrence(const QString &occId, const QString &objectId, int type, const QString &model = kModel)
  {
    EXPECT_TRUE(DbCreateObjectOccRow(query, occId, std::uint8_t(type), objectId, model, 100, 100, 128, 80, 0, 0x66FFFF,
                                     0, 0, user, machine, 1, 0));
    return occId;
  }
  // Writes the connector and one occurrence of it. The occurrence goes into kModel, so both object
  // occurrences should be in that model too, as Occurrence places them by default.
  void Connector(const QString &id, const QString &occId, const QString &name, int type, const QString &origin,
                 const QString &originOcc, const QString &destiny, const QString &destinyOcc, int breakX = 50)
  {
    EXPECT_TRUE(DbCreateConnectorRow(query, id, kGroup, name, std::uint8_t(type), origin, destiny, user, machine));
    EXPECT_TRUE(DbCreateConnectorOccRow(query, occId, id, kModel, originOcc, destinyOcc, breakX, eDockCenter,
                                        eDockCenter));
  }
  // Uses a query of its own on the same connection, so reading a value back leaves the shared
  // query member undisturbed. Count does the same.
  QString Value(const QString &column, const QString &table, const QString &where, const QVariantList &values)
  {
    kAdoQuery q(&connection);
    return SqlSelectValue(q, column, table, {where, values});
  }
  int Count(const QString &table, const QString &where, const QVariantList &values)
  {
    kAdoQuery q(&connection);
    return SqlCountRows(q, table, {where, values});
  }

  kClassMethodology methodology;
  QString user = QStringLiteral("tester");
  QString machine = QStringLiteral("bench");
};

// One database per backend and test suite, made fresh for every test.
class RelDlgTest : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override
  {
    // The counter lives as long as the process, so each test gets a new tag: the first has
    // reldlg_1, with the connection name reldlg_1_s on SQLite or reldlg_1_m on MariaDB.
    static int counter = 0;
    const QString tag = QStringLiteral("reldlg_%1").arg(++counter);
    db = std::make_unique<RelDlgDb>(tag + (GetParam() == Backend::Sqlite ? QStringLiteral("_s") : QStringLiteral("_m")));
    if (!db->Build(GetParam(), tag))
      GTEST_SKIP() << "backend not available";
    // Cleared after Build, so tests see the messages and modal dialogs of their own actions and
    // none from the setup.
    zorvtest::MessageLog().clear();
    zorvtest::ModalLog().clear();
  }
  void TearDown() override
  {
    // Also runs after a skip in SetUp. The query is closed before the connection it works on.
    if (db) {
      db->query.Close();
      db->connection.Close();
    }
  }

  std::unique_ptr<RelDlgDb> db;
};

}  // namespace reldlgtest
