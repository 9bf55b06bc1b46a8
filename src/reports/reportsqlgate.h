#pragma once
#include <QSqlDatabase>
#include <QString>

#include "reportresult.h"

#include "sqlreadgate.h"

// The one gate every statement of the report viewer passes (reports, SQL
// Miner statements, sorts, stack lines): the repository's allowlist of
// names (sqlreadgate.h). single is the text to run. On failure message
// holds the box text. Without a context no view is known.
bool ReportGateCheck(const QString &statement, QString &single, QString &message);
bool ReportGateCheck(const QString &statement, const kSqlReadGateContext &context, QString &single,
                     QString &message);

// A connection of the viewer's own that cannot write: a twin of the
// repository connection opened read-only. SQLite: opened read-only, with
// query_only on and an authorizer that allows reading alone and reads the
// password column as NULL. MariaDB: a read-only session, and every statement
// inside START TRANSACTION READ ONLY ... ROLLBACK. Other kinds run reports
// inside a transaction that is rolled back, and refuse the SQL Miner.
// A statement on SQLite or MariaDB that runs past the time limit is stopped
// (SQLite by a progress handler, MariaDB by max_statement_time) and fails
// with the time-limit text; the connection stays usable.
class kReportConnection {
 public:
  static constexpr int kRowCap = 100000;
  static constexpr int kTimeLimitMs = 120000;

  kReportConnection();
  ~kReportConnection();
  kReportConnection(const kReportConnection &) = delete;
  kReportConnection &operator=(const kReportConnection &) = delete;

  // Opens (again) on the repository's settings; false with a reason.
  bool OpenFrom(const QSqlDatabase &repository, QString &error);
  void Close();
  bool IsOpen() const;
  // SQLite and MariaDB; the other kinds cannot be made read-only here.
  bool MinerAllowed() const;
  // The gate, then the statement; the rows are read up to the cap. A
  // failure leaves result untouched and says why in error.
  bool Run(const QString &statement, kReportResult &result, QString &error);
  // The connection itself, for checks that it refuses to write.
  QSqlDatabase Database() const;
  // The time a statement may run, in milliseconds (kTimeLimitMs unless
  // changed); kept when the connection is opened again.
  void SetTimeLimit(int milliseconds);
  int TimeLimit() const { return timeLimitMs_; }
  // The failure text of a statement stopped at the time limit.
  static QString TimeLimitText(int milliseconds);

 private:
  bool ApplyMariaDbTimeLimit(QString &error);

  QString name_;
  QString driver_;
  int timeLimitMs_ = kTimeLimitMs;
};
