#pragma once
// Every reading statement SQLite runs on a connection while the trace
// lives (but the repository layer's looks at SQLite's catalogue), with its bound values written in as SQLite expands them, so that
// a report's statements can be put through the viewer's check as the user
// would type them.
#include <sqlite3.h>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <QVariant>

#include "reportsqlgate.h"

namespace reporttest {

class StatementTrace {
 public:
  // Traces nothing (Tracing() false) on a connection that is no SQLite one.
  explicit StatementTrace(const QSqlDatabase &db)
  {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
      raw_ = *static_cast<sqlite3 *const *>(handle.constData());
    if (raw_)
      sqlite3_trace_v2(raw_, SQLITE_TRACE_STMT, &StatementTrace::Seen, this);
  }
  ~StatementTrace()
  {
    if (raw_)
      sqlite3_trace_v2(raw_, 0, nullptr, nullptr);
  }
  StatementTrace(const StatementTrace &) = delete;
  StatementTrace &operator=(const StatementTrace &) = delete;

  bool Tracing() const { return raw_ != nullptr; }
  // Each distinct SELECT or WITH statement once, in the order first run.
  const QStringList &Reads() const { return reads_; }

  // The reads the viewer's check refuses, each with its reason.
  QStringList Refused(const QSqlDatabase &db) const { return Refused(db, reads_); }
  // A copy of the statements: the check's own reads of the catalogue are
  // traced too while it runs.
  static QStringList Refused(const QSqlDatabase &db, const QStringList statements)
  {
    const kSqlReadGateContext context = SqlReadGateContextFor(db);
    QStringList out;
    for (const QString &statement : statements) {
      QString single, message;
      if (!ReportGateCheck(statement, context, single, message))
        out << statement + QStringLiteral("\n  -> ") + message;
    }
    return out;
  }

 private:
  static int Seen(unsigned type, void *self, void *statement, void *)
  {
    if (type != SQLITE_TRACE_STMT || !statement)
      return 0;
    auto *trace = static_cast<StatementTrace *>(self);
    char *expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement));
    const QString text = QString::fromUtf8(expanded ? expanded : sqlite3_sql(static_cast<sqlite3_stmt *>(statement)))
                             .trimmed();
    sqlite3_free(expanded);
    const QString head = text.left(6).toUpper();
    // The repository layer's looks at SQLite's own catalogue (does a table
    // or column exist) are no statement a report builds.
    const bool catalogue = text.contains(QLatin1String("sqlite_master"), Qt::CaseInsensitive) ||
                           text.contains(QLatin1String("sqlite_schema"), Qt::CaseInsensitive) ||
                           text.contains(QLatin1String("pragma_"), Qt::CaseInsensitive);
    if ((head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("WITH"))) && !catalogue &&
        !trace->reads_.contains(text))
      trace->reads_.append(text);
    return 0;
  }

  sqlite3 *raw_ = nullptr;
  QStringList reads_;
};

}  // namespace reporttest
