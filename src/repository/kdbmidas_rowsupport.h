#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include "adoquery.h"
#include "adotransaction.h"
#include "kdbmidas_functions.h"

// Helpers shared by the row creators and finders; not for other units.
namespace kdbrows {

// Table names the row creators, finders and merge share.
inline const QString kDbObject = QStringLiteral("dbObject");
inline const QString kDbObjectOcc = QStringLiteral("dbObjectOcc");
inline const QString kDbConnector = QStringLiteral("dbConnector");

// The not-found marker of the name finders.
inline constexpr const char *kNotFoundMarker = "ZORV EMPTY STRRING";

// One stamp for both audit dates of a row: local time, to the second.
QString AuditStamp();

// A text bound as a text: a null QString would store NULL, an empty text ''.
inline QVariant BoundText(const QString &text)
{
  return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

// The creation and last-change columns of a new row: id, user and machine,
// both dates from one stamp.
void AppendAudit(SqlColumnValues &row, const QString &id, const QString &user, const QString &machine);

// NULL for an empty text, else the text.
inline QVariant BoundTextOrNull(const QString &text)
{
  return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// The first column of the open query's current row, "" / 0 without one.
QString FirstText(const kAdoQuery &query);
int FirstInt(const kAdoQuery &query);

// A transaction on the query's connection, rolled back unless committed.
// Inside a transaction the caller already holds it is a savepoint of it
// (kAdoTransaction): a failure undoes only its own writes, and the caller's
// commit or rollback decides what is kept.
class Transaction {
 public:
  explicit Transaction(kAdoQuery &query);
  ~Transaction();
  Transaction(const Transaction &) = delete;
  Transaction &operator=(const Transaction &) = delete;

  bool Started() const { return tx_.Started(); }
  bool Nested() const { return tx_.Nested(); }
  bool Commit();
  void Rollback();

 private:
  static QSqlDatabase DatabaseOf(const kAdoQuery &query);

  kAdoQuery &query_;
  kAdoTransaction tx_;
};

}  // namespace kdbrows
