#pragma once
#include <QString>
#include <optional>
#include <QTemporaryDir>

namespace zorvtest {

// Folder private to this test process; the settings, data and cache
// locations all point below it, so tests never touch the user's files.
const QString &SandboxDir();

// A fresh empty folder under the sandbox.
QString MakeTempDir(const QString &prefix = QStringLiteral("t"));

}  // namespace zorvtest

#include <QList>
#include "messageseam.h"

namespace zorvtest {

// Every box shown during a test is recorded here; the test main installs an
// answerer that records and answers Yes. ScopedMsgAnswers replaces the
// answers for one test.
QList<MsgRequest> &MessageLog();

class ScopedMsgAnswers {
 public:
  explicit ScopedMsgAnswers(std::function<int(const MsgRequest &)> answer);
  ~ScopedMsgAnswers();
 private:
  MsgAnswerer previous_;
};

}  // namespace zorvtest

#include <QSqlDatabase>

namespace zorvtest {

// The private MariaDB server that test.sh starts (ZORV_TEST_MYSQL_* variables).
struct MariaDbServer {
  QString host;
  int port = 0;
  QString user;
  QString password;
};
std::optional<MariaDbServer> TestMariaDb();

// A fresh, empty schema on the test server, opened under the connection
// name given (dropped first when it exists). Invalid when there is no server.
QSqlDatabase OpenFreshMariaDbSchema(const QString &connectionName, const QString &schema);

// A fresh SQLite file under the sandbox, opened under the connection name.
QSqlDatabase OpenFreshSqliteFile(const QString &connectionName, QString *path = nullptr);

}  // namespace zorvtest
