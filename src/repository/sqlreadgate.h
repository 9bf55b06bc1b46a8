#pragma once
#include <QString>
#include <functional>
#include <optional>

class QSqlDatabase;

// The allowlist every statement a user writes on purpose passes (report
// viewer, SQL Miner, view manager): one SELECT or WITH statement whose every
// name is known. A name is a table or column of the repository's schema, a
// view of this repository whose own text passes the same check, a name the
// statement defines itself (alias, CTE, CTE column), or, before "(", a
// function of a fixed list of plain SQL functions. The users' password
// column is refused wherever its name stands; a "*" over dbUser is made to
// read dbUser through a derived table without that column. Qualified names
// of another schema, variables, parameters and executable comments are
// refused; plain comments are left out of the text that runs.

// What the gate knows beyond the schema.
struct kSqlReadGateContext {
  // The stored text of a view of this repository (its whole CREATE VIEW or
  // its bare SELECT); nothing when the repository has no view of that name.
  std::function<std::optional<QString>(const QString &name)> ViewText;
  // The schema MariaDB qualifies a view's stored names with; empty on SQLite.
  QString OwnSchema;
};

// The views and schema of the connection: SQLite's catalogue, or MariaDB's
// information_schema limited to the current schema.
kSqlReadGateContext SqlReadGateContextFor(const QSqlDatabase &db);

// True with the text to run (comments left out, a final ";" dropped, dbUser
// under "*" read without the password column); false with a short reason.
bool SqlReadGateCheck(const QString &statement, const kSqlReadGateContext &context, QString &runnable,
                      QString &message);
