#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <vector>

#include "kclassfile.h"

class kAdoConnection;
class kAdoQuery;
class QComboBox;

// Statement helpers shared by every part of the program. They never show a
// message and never pass an error on: the result tells the caller.
//
// THE QUERY CONTRACT (every caller follows it)
//
// 1. Values travel apart from the SQL text. A statement is a fixed SQL text
//    written in the program, with a "?" wherever a value goes, and a
//    QVariantList of the values in the order of the "?". Nothing typed,
//    read from a file or read from a row is ever pasted into SQL text.
//    (The literal helpers of the convert unit, SqlQuoteTextOrNull and
//    friends, remain for the few places that must write SQL text, such as
//    statement files; they clean names as typed names are cleaned, so they
//    cannot store an id or a text exactly. The helpers here never use them.)
// 2. Bound values are stored exactly as given: a text with ', \, %, ;, --
//    or line breaks comes back unchanged on every database. Cleaning typed
//    names (quotes removed, blanks normalised) is the caller's work, done
//    before the value is passed, where the program's rules ask for it.
//    A null QVariant (QVariant(), or QVariant(QMetaType::fromType<T>())) and
//    a null QString are stored as NULL (an empty but not null QString, such
//    as QStringLiteral(""), stores an empty text); a QByteArray as a blob; a QDateTime or QDate as the text
//    'yyyy-mm-dd hh:nn:ss' (00:00:00 for a date), the one date form that
//    orders correctly on every repository kind.
// 3. Table and column names given to the builders are checked before any
//    SQL runs: the table must be one of the repository schema's tables (or
//    the risk report's work table dbReportRisk), each column one of that
//    table's columns (any plain identifier for dbReportRisk). A name that
//    fails the check is refused without running a statement and gives the
//    failure value.
// 4. A condition (SqlCondition) is the text after WHERE, written in the
//    program with "?" for its values, and the values. Conditions are never
//    empty: the builders refuse an empty condition instead of acting on every
//    row; SqlUpdateAllRows and SqlDeleteAllRows are the forms for the callers
//    that mean every row.
// 5. Failure values: false for tests and opens, -1 for counts and rows
//    affected (0 rows affected is not a failure), "" for single values. A
//    statement that fails is a failure: nothing is retried (a retry with
//    other values would read or write other rows).
// 6. Every call replaces what the query held. After a successful open the
//    query sits on its first row; a caller that still walks the rows of a
//    query passes a second query to nested lookups.
// 7. Statements that must succeed or fail together run inside one
//    transaction on the connection (SqlInTransaction, kdbrows::Transaction);
//    these nest as savepoints inside a transaction the caller holds.
//
// Example:
//   SqlUpdateRows(q, "dbObject", {{"Name", name}, {"Description", text}},
//                 {"ObjectID = ?", {id}});
//   SqlCountRows(q, "dbConnectorOcc",
//                {"ObjectOccIDOrigin = ? OR ObjectOccIDDestiny = ?", {occ, occ}});

// A WHERE condition: its text with "?" placeholders and their values.
struct SqlCondition {
  QString Text;
  QVariantList Values;
};

// Column names and the values they take, in order.
using SqlColumnValues = QList<QPair<QString, QVariant>>;

// The risk report's work table: not part of the schema, allowed by name.
inline constexpr const char *kReportRiskTable = "dbReportRisk";

// Replaces the query's text (closing what it held) and opens it; true when
// it opened, the first row then current. On failure the query is closed and
// keeps the failed text.
bool SqlOpenQuery(kAdoQuery &query, const QString &sql, const QVariantList &values = {});

// Replaces the query's text and executes it; the number of rows affected
// (rows matched on MariaDB), -1 when it failed (LastError tells why).
int SqlExecute(kAdoQuery &query, const QString &sql, const QVariantList &values = {});

// Runs work inside one transaction on the query's connection: committed
// when work returns true, rolled back otherwise. Inside a transaction the
// caller already holds it is a savepoint: a failure rolls back only work's
// writes and answers false, and the caller's own commit or rollback decides
// about the rest. False without running work when no transaction can start.
bool SqlInTransaction(kAdoQuery &query, const std::function<bool()> &work);

// Builders. Each checks its names (rule 3), builds the statement and runs it
// through SqlExecute or SqlOpenQuery.

// "INSERT INTO table (c1, c2) VALUES (?, ?)"; rows affected or -1. No
// columns: -1.
int SqlInsertRow(kAdoQuery &query, const QString &table, const SqlColumnValues &values);
// "UPDATE table SET c1 = ?, c2 = ? WHERE condition"; rows affected, 0 when
// no row matched, -1 on failure and for an empty condition.
int SqlUpdateRows(kAdoQuery &query, const QString &table, const SqlColumnValues &values,
                  const SqlCondition &where);
// The same on every row of the table, for callers that mean it.
int SqlUpdateAllRows(kAdoQuery &query, const QString &table, const SqlColumnValues &values);
// "DELETE FROM table WHERE condition"; as SqlUpdateRows.
int SqlDeleteRows(kAdoQuery &query, const QString &table, const SqlCondition &where);
int SqlDeleteAllRows(kAdoQuery &query, const QString &table);
// "SELECT 'OK' FROM table WHERE condition": true when a row came back.
bool SqlRowExists(kAdoQuery &query, const QString &table, const SqlCondition &where);
// "SELECT COUNT(*) FROM table WHERE condition": the count; -1 on failure.
int SqlCountRows(kAdoQuery &query, const QString &table, const SqlCondition &where);
// "SELECT column FROM table WHERE condition": the first row's value as text,
// "" for NULL, no row or failure. Date-times read as 'yyyy-mm-dd hh:nn:ss'
// text on every database.
QString SqlSelectValue(kAdoQuery &query, const QString &column, const QString &table,
                       const SqlCondition &where);

// True when "SELECT 'XX' FROM <table>" opens. A name that is not a plain SQL
// identifier is never put into SQL and gives false.
bool SqlTableExists(kAdoQuery &query, const QString &table);

// True for a plain SQL identifier: a letter or "_", then letters, digits
// and "_", at most 64 characters.
bool SqlIsPlainIdentifier(const QString &name);

// Rule 3 as a test: the table's schema spelling (or dbReportRisk).
bool SqlIsKnownTable(const QString &table);
// A column of a known table, in the query connection's dialect.
bool SqlIsKnownColumn(const kAdoQuery &query, const QString &table, const QString &column);
// The dialect code of the query's connection: MySQL for QMYSQL, the local
// file for QSQLITE, none otherwise.
unsigned char SqlDialectOf(const kAdoQuery &query);

// "column IN (?,?,...)" with the ids bound, at most 900 ids to a group and
// the groups joined by " OR ": "ModelID IN (?,?) OR ModelID IN (?)". No
// outer parentheses: a caller joining it with AND adds them. An empty list,
// or a column that is not a plain name (or alias.name), gives an empty
// condition, which every builder refuses.
SqlCondition SqlBuildInList(const QString &column, const QStringList &ids);

// Combo boxes from a SELECT (its values bound as SqlOpenQuery binds them).
// The name combo is left enabled, not editable, cleared and refilled; the id
// combo is a parallel list: its item i holds the id of the name combo's item i.
//
// col0 of every row; exactly one item and lock: the item is shown in a
// disabled combo that selects nothing; one item without lock: selected.
void ComboFillFromQuery(kAdoQuery &query, const QString &sql, QComboBox *combo, bool lockSingle,
                        const QVariantList &values = {});
// Name combo col0, id combo col1; selects the last row whose col1 equals the
// id to select (exactly), none when it is empty or missing.
void SqlFillComboPair(kAdoQuery &query, const QString &sql, QComboBox *names, QComboBox *ids,
                      const QString &idToSelect, const QVariantList &values = {});
// As SqlFillComboPair with the name item col1 + "   |    " + col0.
void ComboFillPairFromQuery(kAdoQuery &query, const QString &sql, QComboBox *names, QComboBox *ids,
                            const QString &idToSelect, const QVariantList &values = {});
// The first item text in both combos, then the pair items of the rows with a
// non-empty col1; the first item selected when a row was added.
void ComboFillPairFromQueryWithFirst(kAdoQuery &query, const QString &sql, QComboBox *names,
                                     QComboBox *ids, const QString &firstItem,
                                     const QVariantList &values = {});
// The first item text, then col0 of the rows where it is not empty; the
// first item selected when a row was added.
void SqlFillCombo(kAdoQuery &query, const QString &sql, QComboBox *combo, const QString &firstItem,
                  const QVariantList &values = {});
inline constexpr const char *kComboPairSeparator = "   |    ";

// Probes of the start-up and the connection check. All read the process
// dimension row (DimensionType 10).
// True when the row can be read.
bool SqlHasProcessDimension(kAdoQuery &query);
// Writes the row's description back unchanged (bound, so any text works);
// true when exactly one row was written.
bool SqlSetProcessDimensionDescription(kAdoQuery &query);
// True when the connection answers. On failure, with reconnect, a closed
// connection is opened again (the MariaDB session settings reapplied); the
// result is then whether the connection counts as open.
bool SqlProbeConnection(kAdoConnection &connection, kAdoQuery &query, bool reconnect);

// Column sizes count characters as the databases do: a character outside
// the basic plane (🙂, 𠜎) counts one, where QString::size() counts two. A
// text longer than its column is refused by every database; a text the
// program cuts to a column is cut with SqlLeftCharacters, which never
// splits such a character.
int SqlCharacterCount(const QString &text);
QString SqlLeftCharacters(const QString &text, int characters);

// Number texts as typed under the program locale made into plain SQL
// numbers: currency symbol and thousand separators removed, the decimal
// separator made ".". Decimal: optional "-", no leading zeros, at most two
// decimals (cut, not rounded): "R$ 1.234,567" gives "1234.56"; "0.00" when
// the text holds no digit. Whole: the whole part only; "0" when no digit.
QString StrNormalizeDecimalText(const QString &text);
QString StrNormalizeWholeNumberText(const QString &text);

// The dump roles of a query's columns from the schema's column types of the
// table the rows come from (columns the table lacks: kDumpRole::Auto), for
// kClassFile::WriteDataSet.
kDumpRoles SqlDumpRolesOf(const kAdoQuery &query, const QString &table);
// The same for column names read by other means, in the given dialect.
kDumpRoles SqlDumpRolesOf(const QStringList &columns, const QString &table, unsigned char dialect);

#include "kdbmidas_functions_projects.h"
#include "kdbmidas_functions_lookups.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_names.h"
#include "kdbmidas_functions_merge.h"
#include "kdbmidas_functions_trees.h"
#include "kdbmidas_functions_views.h"
#include "kdbmidas_functions_cleanup.h"
