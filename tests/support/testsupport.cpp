#include "testsupport.h"

#include <QDir>
#include <QUuid>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

namespace zorvtest {

static QString g_sandbox;

void SetSandboxDir(const QString &dir) { g_sandbox = dir; }

const QString &SandboxDir() { return g_sandbox; }

QString MakeTempDir(const QString &prefix)
{
  const QString dir = g_sandbox + QLatin1Char('/') + prefix + QLatin1Char('-') +
                      QUuid::createUuid().toString(QUuid::Id128).left(12);
  QDir().mkpath(dir);
  return dir;
}

}  // namespace zorvtest

namespace zorvtest {

QList<MsgRequest> &MessageLog()
{
  static QList<MsgRequest> log;
  return log;
}

ScopedMsgAnswers::ScopedMsgAnswers(std::function<int(const MsgRequest &)> answer)
    : previous_(CurrentMsgAnswerer())
{
  SetMsgAnswerer([answer](const MsgRequest &r) {
    MessageLog().append(r);
    return answer(r);
  });
}

ScopedMsgAnswers::~ScopedMsgAnswers() { SetMsgAnswerer(previous_); }

ScopedNoMsgAnswerer::ScopedNoMsgAnswerer() : previous_(CurrentMsgAnswerer()) { SetMsgAnswerer({}); }

ScopedNoMsgAnswerer::~ScopedNoMsgAnswerer() { SetMsgAnswerer(previous_); }

QStringList &ModalLog()
{
  static QStringList log;
  return log;
}

ScopedModalRunner::ScopedModalRunner(ModalRunner runner) : previous_(CurrentModalRunner())
{
  SetModalRunner(std::move(runner));
}

ScopedModalRunner::~ScopedModalRunner() { SetModalRunner(previous_); }

void ShowForTest(QWidget &window)
{
  window.show();
  QApplication::setActiveWindow(&window);
  QCoreApplication::processEvents();
  QApplication::setActiveWindow(&window);
}

void SendKey(QWidget &window, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
  QWidget *target = window.focusWidget() ? window.focusWidget() : &window;
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

bool WaitUntilHidden(QWidget &window, int milliseconds)
{
  QElapsedTimer timer;
  timer.start();
  while (window.isVisible() && timer.elapsed() < milliseconds)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return !window.isVisible();
}

}  // namespace zorvtest

#include <QSqlError>
#include <QSqlQuery>

namespace zorvtest {

std::optional<MariaDbServer> TestMariaDb()
{
  const QString host = qEnvironmentVariable("ZORV_TEST_MYSQL_HOST");
  if (host.isEmpty())
    return std::nullopt;
  return MariaDbServer{host, qEnvironmentVariableIntValue("ZORV_TEST_MYSQL_PORT"),
                       qEnvironmentVariable("ZORV_TEST_MYSQL_USER"),
                       qEnvironmentVariable("ZORV_TEST_MYSQL_PASSWORD")};
}

QSqlDatabase OpenFreshMariaDbSchema(const QString &connectionName, const QString &schema)
{
  const auto server = TestMariaDb();
  if (!server)
    return {};
  QSqlDatabase::removeDatabase(connectionName);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName);
  db.setHostName(server->host);
  db.setPort(server->port);
  db.setUserName(server->user);
  db.setPassword(server->password);
  db.setConnectOptions(QStringLiteral("CLIENT_FOUND_ROWS=1"));
  if (!db.open())
    return db;
  QSqlQuery q(db);
  q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(schema));
  q.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(schema));
  db.close();
  db.setDatabaseName(schema);
  if (db.open()) {
    QSqlQuery s(db);
    s.exec(QStringLiteral("SET NAMES utf8mb4"));
    // As the program's sessions: strict, so a fixture's bad row fails at once.
    s.exec(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES')"));
  }
  return db;
}

QSqlDatabase OpenFreshSqliteFile(const QString &connectionName, QString *path)
{
  const QString file = MakeTempDir(QStringLiteral("db")) + QStringLiteral("/repo.sqlite");
  if (path)
    *path = file;
  QSqlDatabase::removeDatabase(connectionName);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
  db.setDatabaseName(file);
  db.open();
  return db;
}

}  // namespace zorvtest
