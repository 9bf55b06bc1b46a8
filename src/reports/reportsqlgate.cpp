/*
 * Runs report statements on a separate connection that is set up to read and not write. OpenFrom
 * clones the repository connection under a name of its own, restricts it for its driver and drops
 * it again if a restriction fails. Run passes the text through the gate, executes it under a time
 * limit, copies the rows into a local result, classifies them and moves them to the caller. The
 * methods share the connection through name_ in Qt's registry, and driver_ selects the SQLite,
 * MariaDB or general path.
 */
#include "reportsqlgate.h"

#include <QAtomicInt>
#include <QDeadlineTimer>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <sqlite3.h>

#include "adoquery.h"
#include "adotextcolumns_p.h"
#include "kclassadonative.h"
#include "sqlreadgate.h"

namespace {

const QString kRefused = QStringLiteral(" EXCEÇÃO SQL \r\n \r\n Comando SQL recusado \r\n \r\n ");

}  // namespace

bool ReportGateCheck(const QString &statement, QString &single, QString &message)
{
  return ReportGateCheck(statement, kSqlReadGateContext{}, single, message);
}

bool ReportGateCheck(const QString &statement, const kSqlReadGateContext &context, QString &single,
                     QString &message)
{
  single.clear();
  QString why;
  if (!SqlReadGateCheck(statement, context, single, why)) {
    message = kRefused + why + QLatin1Char(' ');
    // Cleared again so that a refusal leaves no text to run, whatever the check had already
    // written.
    single.clear();
    return false;
  }
  message.clear();
  return true;
}

namespace {

// Reading alone; the password column reads as NULL.
int ReadOnlyAuthorizer(void *, int action, const char *a, const char *b, const char *, const char *)
{
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
      return SQLITE_OK;
    case SQLITE_READ:
      // For a read, a is the table and b the column. SQLITE_IGNORE lets the statement go on with
      // NULL in that column, where SQLITE_DENY would fail it.
      if (a && b && QString::fromUtf8(a).compare(QLatin1String("dbUser"), Qt::CaseInsensitive) == 0 &&
          QString::fromUtf8(b).compare(QLatin1String("UserPassword"), Qt::CaseInsensitive) == 0)
        return SQLITE_IGNORE;
      return SQLITE_OK;
    case SQLITE_FUNCTION: {
      // For a function call the name comes in the second string, b.
      const QString name = QString::fromUtf8(b ? b : "").toLower();
      static const QSet<QString> denied{"load_extension", "readfile", "writefile", "edit", "fts3_tokenizer"};
      return denied.contains(name) ? SQLITE_DENY : SQLITE_OK;
    }
    default:
      return SQLITE_DENY;
  }
}

// Numbers the connection names, so that two kReportConnection objects never share an entry in Qt's
// registry.
QAtomicInt connectionNumber;

sqlite3 *SqliteHandle(const QSqlDatabase &db)
{
  const QVariant handle = db.driver()->handle();
  // The type name is checked before the cast, because other drivers keep a different kind of
  // handle in the QVariant. They give null here.
  return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
             ? *static_cast<sqlite3 *const *>(handle.constData())
             : nullptr;
}

// A running SQLite statement asks about every thousand steps whether to
// go on; past the deadline it is interrupted.
struct StatementDeadline {
  QDeadlineTimer timer;
  bool passed = false;
};

int StopPastDeadline(void *data)
{
  auto *deadline = static_cast<StatementDeadline *>(data);
  if (deadline->timer.hasExpired())
    deadline->passed = true;
  // A nonzero return interrupts the statement. passed stays set, which lets Run tell a timeout
  // from another error.
  return deadline->passed ? 1 : 0;
}

// MariaDB's "max_statement_time exceeded".
constexpr const char *kMariaDbStatementTimeout = "1969";

}  // namespace

kReportConnection::kReportConnection()
    : name_(QStringLiteral("zorv_report_readonly_") + QString::number(connectionNumber.fetchAndAddRelaxed(1)))
{
}

kReportConnection::~kReportConnection() { Close(); }

void kReportConnection::Close()
{
  if (QSqlDatabase::contains(name_)) {
    {
      // The inner block ends the life of db before removeDatabase, which needs the connection to
      // have no users left. The false argument stops the lookup from opening a closed connection.
      QSqlDatabase db = QSqlDatabase::database(name_, false);
      if (db.isOpen())
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
  }
  driver_.clear();
}

bool kReportConnection::IsOpen() const
{
  return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

QSqlDatabase kReportConnection::Database() const { return QSqlDatabase::database(name_, false); }

bool kReportConnection::MinerAllowed() const
{
  return IsOpen() && (driver_ == QLatin1String("QSQLITE") || driver_ == QLatin1String("QMYSQL"));
}

bool kReportConnection::OpenFrom(const QSqlDatabase &repository, QString &error)
{
  // Frees name_ for the clone. The old connection is gone even when the new one then fails to
  // open.
  Close();
  if (!repository.isValid() || !repository.isOpen()) {
    error = QStringLiteral("Repositório não conectado");
    return false;
  }
  const QString driver = repository.driverName();
  // A memory or temporary database belongs to the connection that made it, so a clone would open a
  // different, empty one. Names starting with "file:" are turned down as well.
  if (driver == QLatin1String("QSQLITE") &&
      (repository.databaseName().isEmpty() || repository.databaseName().startsWith(QLatin1Char(':')) ||
       repository.databaseName().startsWith(QLatin1String("file:")))) {
    error = QStringLiteral("Repositório sem arquivo próprio");
    return false;
  }
  // Doubles as the failure flag: an empty message means success so far. The block below makes sure
  // db and q are destroyed before removeDatabase is called.
  QString message;
  {
    QSqlDatabase db = QSqlDatabase::cloneDatabase(repository, name_);
    // Connect options take effect when the connection opens, so this has to come before open.
    if (driver == QLatin1String("QSQLITE"))
      db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
      message = db.lastError().text();
    } else {
      QSqlQuery q(db);
      QStringList setup;
      if (driver == QLatin1String("QSQLITE")) {
        setup << QStringLiteral("PRAGMA query_only = ON");
      } else if (driver == QLatin1String("QMYSQL")) {
        setup << MariaDbSessionStatements() << QStringLiteral("SET SESSION TRANSACTION READ ONLY");
      }
      for (const QString &statement : setup)
        if (!q.exec(statement)) {
          message = q.lastError().text();
          break;
        }
      q.finish();
      if (message.isEmpty() && driver == QLatin1String("QSQLITE")) {
        sqlite3 *raw = SqliteHandle(db);
        if (!raw || sqlite3_set_authorizer(raw, ReadOnlyAuthorizer, nullptr) != SQLITE_OK)
          message = QStringLiteral("Conexão somente leitura indisponível");
      }
      if (!message.isEmpty())
        db.close();
    }
  }
  if (!message.isEmpty()) {
    QSqlDatabase::removeDatabase(name_);
    error = message;
    return false;
  }
  driver_ = driver;
  // A MariaDB server that rejects the time limit makes the open fail, so no statement runs there
  // without one.
  if (driver == QLatin1String("QMYSQL") && !ApplyMariaDbTimeLimit(message)) {
    Close();
    error = message;
    return false;
  }
  return true;
}

QString kReportConnection::TimeLimitText(int milliseconds)
{
  // Rounds up to whole seconds: 1500 gives 2499 / 1000 = 2, "2 segundos", and 1000 gives 1, "1
  // segundo".
  const int seconds = std::max(1, (milliseconds + 999) / 1000);
  return QStringLiteral("Comando interrompido: passou do tempo limite de ") + QString::number(seconds) +
         (seconds == 1 ? QStringLiteral(" segundo") : QStringLiteral(" segundos"));
}

void kReportConnection::SetTimeLimit(int milliseconds)
{
  // At least 1 ms, since MariaDB reads a max_statement_time of 0 as no limit. SQLite picks the
  // value up at the next Run, while an open MariaDB session has to be told.
  timeLimitMs_ = std::max(1, milliseconds);
  QString error;
  if (IsOpen() && driver_ == QLatin1String("QMYSQL"))
    ApplyMariaDbTimeLimit(error);
}

bool kReportConnection::ApplyMariaDbTimeLimit(QString &error)
{
  QSqlQuery q(QSqlDatabase::database(name_, false));
  // MariaDB counts in seconds, so 120000 ms is sent as "120.000". Three decimals keep single
  // milliseconds.
  if (q.exec(QStringLiteral("SET SESSION max_statement_time = ") + QString::number(timeLimitMs_ / 1000.0, 'f', 3)))
    return true;
  error = q.lastError().text();
  return false;
}

bool kReportConnection::Run(const QString &statement, kReportResult &result, QString &error)
{
  if (!IsOpen()) {
    error = QStringLiteral("Conexão de relatórios fechada");
    return false;
  }
  QSqlDatabase db = QSqlDatabase::database(name_, false);
  QString single;
  // A refusal returns here, before a transaction is begun, so there is nothing to undo.
  if (!ReportGateCheck(statement, SqlReadGateContextFor(db), single, error))
    return false;
  const bool mariaDb = driver_ == QLatin1String("QMYSQL");
  const bool sqlite = driver_ == QLatin1String("QSQLITE");
  kReportResult read;
  {
    QSqlQuery control(db);
    if (mariaDb && !control.exec(QStringLiteral("START TRANSACTION READ ONLY"))) {
      error = control.lastError().text();
      return false;
    }
    // SQLite goes without a transaction: its authorizer would deny the BEGIN.
    if (!mariaDb && !sqlite && !db.transaction()) {
      error = QStringLiteral("Transação indisponível");
      return false;
    }
    QSqlQuery q(db);
    // Has to be set before exec. It lets the driver pass rows on without caching those already
    // read.
    q.setForwardOnly(true);
    // The bound covers reading the rows too: SQLite computes them as they
    // are read.
    StatementDeadline deadline{QDeadlineTimer(timeLimitMs_)};
    sqlite3 *raw = sqlite ? SqliteHandle(db) : nullptr;
    if (raw)
      sqlite3_progress_handler(raw, 1000, StopPastDeadline, &deadline);
    bool ok = q.exec(single);
    if (ok) {
      const QSqlRecord record = q.record();
      const std::vector<bool> texts = AdoTextColumns(db, record);
      // The password column never reaches the grid, whatever the select list.
      QList<int> kept;
      // kept holds the original positions, because q.value and texts are indexed by them. For ID,
      // UserPassword, Name it becomes 0 and 2, while names and the rows have two entries.
      for (int i = 0; i < record.count(); ++i)
        if (record.fieldName(i).compare(QLatin1String("UserPassword"), Qt::CaseInsensitive) != 0) {
          kept.append(i);
          read.names.append(record.fieldName(i));
        }
      while (q.next()) {
        // Tested after next has found a row, so a result of exactly kRowCap rows is not marked
        // truncated; one row more is.
        if (read.rows.size() >= kRowCap) {
          read.truncated = true;
          break;
        }
        QVariantList row;
        row.reserve(kept.size());
        for (int i : kept) {
          QVariant value = q.value(i);
          // A NULL text keeps the QString type, so the column's type does not depend on which
          // values are missing.
          if (texts[std::size_t(i)])
            value = value.isNull() ? QVariant(QMetaType(QMetaType::QString))
                                   : QVariant(AdoTextFromUtf8(value.toByteArray()));
          row.append(std::move(value));
        }
        read.rows.append(std::move(row));
      }
      // next returns false both at the end and on a failure, and lastError tells them apart.
      if (q.lastError().isValid() && !read.truncated) {
        ok = false;
      }
    }
    // The error is read before q.clear below, which would discard it.
    if (!ok)
      error = deadline.passed || q.lastError().nativeErrorCode() == QLatin1String(kMariaDbStatementTimeout)
                  ? TimeLimitText(timeLimitMs_)
                  : q.lastError().text().trimmed();
    q.finish();
    q.clear();
    // SQLite holds a pointer to deadline, a local of this block, so the handler is removed while
    // deadline still exists. Failed statements pass here too.
    if (raw)
      sqlite3_progress_handler(raw, 0, nullptr, nullptr);
    if (mariaDb)
      control.exec(QStringLiteral("ROLLBACK"));
    else if (!sqlite)
      db.rollback();
    if (!ok) {
      if (error.isEmpty())
        error = QStringLiteral("Erro desconhecido");
      return false;
    }
  }
  // result is replaced in one move after everything has succeeded. Classify comes last because it
  // needs the complete names and rows.
  read.active = true;
  read.Classify();
  result = std::move(read);
  return true;
}
