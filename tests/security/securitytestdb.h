/*
 * Gives the security tests a repository on either backend, with helpers that write accounts,
 * profiles and views and read back what the program stored. SetUp puts the hooks in place before
 * Open builds and opens the database, and TearDown removes them and closes the query before its
 * connection. SQLite gets a new file for each test, while MariaDB keeps one schema and has the
 * users' tables made again. A suite derives from RepositoryTest and is run on both backends
 * through SECURITY_BACKENDS.
 */
#pragma once
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>

#include "adoquery.h"
#include "clock.h"
#include "dialectwords.h"
#include "kclassadonative.h"
#include "kdbmidas_functions.h"
#include "loginthrottle.h"
#include "passwordhash.h"
#include "repositoryschema.h"
#include "securityhooks.h"
#include "testsupport.h"

namespace sectest {

using zorvtest::Backend;
using zorvtest::BackendName;

// A new repository with every table, on SQLite or on the test MariaDB
// server, opened through the program's connection and one query on it.
// Hashes are made cheap, the clock is fixed and login pauses are recorded
// instead of slept.
class RepositoryTest : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override
  {
    // The cost, the clock and the hooks are set for the whole program, not for this object, so
    // whatever is set here needs its counterpart in TearDown.
    SetPasswordHashCost({1, 8192});
    LoginThrottle().Clear();
    now = QDateTime(QDate(2026, 3, 15), QTime(10, 0, 0));
    // The lambda reads the member at each call, so a test moves time forward by assigning to now.
    SetClockSource([this] { return now; });
    SetLoginDelayHook([this](int ms) { delays.append(ms); });
    SetStatusMessageHook([this](const QString &t) { statusTexts.append(t); });
    zorvtest::MessageLog().clear();
    // A skip here leaves out the test body, but TearDown still runs and has to cope with a
    // connection that was never opened.
    if (!Open())
      GTEST_SKIP() << "no MariaDB test server";
  }
  void TearDown() override
  {
    // The hooks hold this; left in place, they would call into a fixture that no longer exists.
    SetClockSource({});
    SetLoginDelayHook({});
    SetStatusMessageHook({});
    SetPasswordHashCost(PasswordHashDefaultCost());
    query.Close();
    connection.Close();
  }

  bool Open()
  {
    const QString setupName = QStringLiteral("sec-setup");
    kAdoConnectionParams p;
    if (GetParam() == Backend::Sqlite) {
      QString path;
      {
        // The inner block ends the life of db before removeDatabase, because Qt expects no
        // QSqlDatabase copy to be in use when a connection is removed. The MariaDB branch does the
        // same.
        QSqlDatabase db = zorvtest::OpenFreshSqliteFile(setupName, &path);
        if (!CreateRepositorySchema(db, DialectSqlite))
          return false;
        db.close();
      }
      QSqlDatabase::removeDatabase(setupName);
      p.Driver = QStringLiteral("QSQLITE");
      p.DatabaseName = path;
      dialect = DialectSqlite;
    } else {
      const auto server = zorvtest::TestMariaDb();
      if (!server)
        return false;
      // One schema for the whole program; each test gets the users' tables new.
      const QString schema = QStringLiteral("zorv_security_tests");
      // Shared by all tests of the program. It stays false when the schema could not be made, so
      // the next test tries again.
      static bool created = false;
      if (!created) {
        {
          QSqlDatabase db = zorvtest::OpenFreshMariaDbSchema(setupName, schema);
          if (!db.isOpen())
            return false;
          created = CreateRepositorySchema(db, DialectMySql);
          EXPECT_TRUE(created);
          db.close();
        }
        QSqlDatabase::removeDatabase(setupName);
      }
      p.Driver = QStringLiteral("QMYSQL");
      p.HostName = server->host;
      p.Port = server->port;
      p.UserName = server->user;
      p.Password = server->password;
      p.DatabaseName = schema;
      p.ConnectOptions = QLatin1String(kMariaDbConnectOptions);
      p.SessionStatements = MariaDbSessionStatements();
      dialect = DialectMySql;
    }
    QString error;
    const bool ok = connection.Open(p, &error);
    EXPECT_TRUE(ok) << error.toStdString();
    if (ok && dialect == DialectMySql)
      RenewUserTables();
    return ok;
  }

  // On MariaDB, rows in tables outside this list stay for the next test, so a test that writes to
  // another table needs it added here.
  void RenewUserTables()
  {
    for (const char *name : {"dbUserProfile", "dbUser", "dbUserDatabase", "dbUserWorking", "dbActionLog", "dbDatabase", "dbGroup", "dbModel"}) {
      const QString table = QLatin1String(name);
      const kSchemaTable *t = SchemaTableOf(table);
      ASSERT_TRUE(t);
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + table);
      // The table comes first, then its key, then the indexes. An empty key statement means there
      // is nothing to run for it.
      Exec(*SchemaCreateTableStatement(table, dialect, t->primaryKey));
      const QString key = *SchemaPrimaryKeyStatement(table, dialect, t->primaryKey);
      if (!key.isEmpty())
        Exec(key);
      for (const QString &index : SchemaIndexStatements(table, dialect))
        Exec(index);
    }
  }

  // Runs a statement on a query of its own; the test fails when it does not run.
  void Exec(const QString &sql, const QVariantList &values = {})
  {
    // A query of its own leaves the fixture's query member, and any rows open on it, undisturbed.
    kAdoQuery q(&connection);
    q.SetSql(sql);
    q.SetBindValues(values);
    // ASSERT returns from this helper only; the calling test goes on, now marked as failed.
    ASSERT_TRUE(q.ExecSQL()) << sql.toStdString() << " : " << q.LastError().toStdString();
  }
  // The first column of the first row, or an invalid value.
  QVariant Value(const QString &sql, const QVariantList &values = {})
  {
    kAdoQuery q(&connection);
    if (!SqlOpenQuery(q, sql, values) || q.Eof())
      return {};
    return q.Field(0);
  }
  // Value gives an invalid result both for no row and for a select that did not open, and toInt
  // makes either one 0.
  int Count(const QString &sql, const QVariantList &values = {}) { return Value(sql, values).toInt(); }

  // The texts of the boxes shown so far.
  QStringList Texts() const
  {
    QStringList t;
    for (const MsgRequest &m : zorvtest::MessageLog())
      t.append(m.text);
    return t;
  }
  static QStringList ComboItems(const QComboBox *box)
  {
    QStringList t;
    for (int i = 0; i < box->count(); ++i)
      t.append(box->itemText(i));
    return t;
  }
  // A whole-project view of project P1 through 2026.
  void AddView(int id, const QString &user)
  {
    // The range takes in the clock's starting day, 15 March 2026; a test that needs an expired
    // view can move now past 31 December.
    Exec(QStringLiteral("INSERT INTO dbUserDatabase (RightID, UserID, DatabaseID, DateSince, DateUntil) "
                        "VALUES (?, ?, 'P1', ?, ?)"),
         {id, user, QDate(2026, 1, 1), QDate(2026, 12, 31)});
  }

  // A profile row; rights not listed are 0.
  void AddProfile(const QString &name, const QMap<int, QVariant> &rights)
  {
    // Columns, marks and values grow together, so their order must stay the same. With rights {{3,
    // 1}} the insert binds 1 for Right03 and 0 for the other 44; a number outside 1 to 45 is
    // ignored.
    QString columns = QStringLiteral("UserProfile, Description");
    QString marks = QStringLiteral("?, ?");
    QVariantList values{name, QStringLiteral("perfil")};
    for (int n = 1; n <= 45; ++n) {
      columns += QStringLiteral(", Right%1").arg(n, 2, 10, QLatin1Char('0'));
      marks += QStringLiteral(", ?");
      values.append(rights.value(n, 0));
    }
    Exec(QStringLiteral("INSERT INTO dbUserProfile (") + columns + QStringLiteral(") VALUES (") + marks + u')',
         values);
  }
  // An account whose stored password is given as stored.
  void AddUserStored(const QString &id, const QString &stored, const QVariant &profile, int changeRequested = 0,
                     int strong = 0)
  {
    // The profile is written to the Email column, and OptionDenyWinLogin is fixed at 1. A null
    // password text is turned into an empty one first, so that it cannot arrive as SQL NULL.
    Exec(QStringLiteral("INSERT INTO dbUser (UserID, UserPassword, FullName, OptionStrongPassword, "
                        "OptionDenyWinLogin, Email, PasswordChangeRequested) VALUES (?, ?, ?, ?, 1, ?, ?)"),
         {id, stored.isNull() ? QStringLiteral("") : stored, QString(QStringLiteral("Nome ") + id), strong, profile,
          changeRequested});
  }
  // Hashes the password at the cheap cost from SetUp and leaves the strong password option at 0.
  void AddUser(const QString &id, const QString &password, const QVariant &profile, int changeRequested = 0)
  {
    AddUserStored(id, PasswordHashCreate(password), profile, changeRequested);
  }
  // An unknown account gives an empty text, just like an account stored with an empty password.
  QString StoredPassword(const QString &id)
  {
    return Value(QStringLiteral("SELECT UserPassword FROM dbUser WHERE UserID = ?"), {id}).toString();
  }
  int LogCount(const QString &title)
  {
    return Count(QStringLiteral("SELECT COUNT(*) FROM dbActionLog WHERE ActionTitle = ?"), {title});
  }

  // Declared before query, which takes its address, so it is built first and destroyed last.
  kAdoConnection connection{QStringLiteral("security-test")};
  kAdoQuery query{&connection};
  unsigned char dialect = DialectSqlite;
  QDateTime now;
  QList<int> delays;
  QStringList statusTexts;
};

// Names are written with sectest:: so that the macro also works in a test file outside this
// namespace.
#define SECURITY_BACKENDS(Suite)                                                                         \
  INSTANTIATE_TEST_SUITE_P(Backends, Suite, testing::Values(sectest::Backend::Sqlite, sectest::Backend::MariaDb), \
                           sectest::BackendName)

}  // namespace sectest
