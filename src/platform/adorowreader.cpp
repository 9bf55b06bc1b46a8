/*
 * Streams one SELECT forward-only, so a row can be read only while it is current. Open builds the
 * query locally and stores it only on success, so a null query_ means closed. Next moves the row
 * and drops the query at the end or on an error. The readers share text_, one flag per column,
 * which tells them to decode the driver's bytes as UTF-8.
 */
#include "adorowreader.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <limits>

#include "adoquery.h"
#include "adostatements.h"
#include "adotextcolumns_p.h"

namespace {

// QSqlQuery::value and isNull check the query's state at every call; the
// reader knows its row is current and asks the driver's result directly
// (the calls QSqlQuery makes after its checks).
struct DriverResult : QSqlResult {
  static QVariant Value(const QSqlQuery &query, int index)
  {
    // data is protected in QSqlResult; naming it through the derived type is allowed and yields a
    // pointer to the base's member, so the call still reaches the driver's override.
    return (const_cast<QSqlResult *>(query.result())->*(&DriverResult::data))(index);
  }
  static bool IsNull(const QSqlQuery &query, int index)
  {
    return (const_cast<QSqlResult *>(query.result())->*(&DriverResult::isNull))(index);
  }
};

QString ErrorText(const QSqlQuery &q)
{
  const QString text = q.lastError().text();
  return text.trimmed().isEmpty() ? QStringLiteral("Statement failed") : text;
}

}  // namespace

kAdoRowReader::kAdoRowReader(kAdoConnection *connection) : connection_(connection) {}

kAdoRowReader::~kAdoRowReader() = default;

bool kAdoRowReader::Open(const QString &sql, const QVariantList &values)
{
  // Cleared before any check, so a failed reopening leaves no earlier rows readable.
  query_.reset();
  text_.clear();
  onRow_ = false;
  lastError_.clear();
  if (!connection_ || !connection_->Connected()) {
    lastError_ = QStringLiteral("Connection is closed");
    return false;
  }
  AdoWatchStatement(connection_->Name(), sql, values);
  const QSqlDatabase db = connection_->Database();
  auto query = std::make_unique<QSqlQuery>(db);
  // Must precede the prepare and exec to take effect; it lets the driver skip caching rows already
  // passed.
  query->setForwardOnly(true);
  bool ran = AdoPrepareExact(*query, sql, values);
  if (ran)
    ran = query->exec();
  if (!ran) {
    lastError_ = ErrorText(*query);
    return false;
  }
  // The statement has already run here, so returning false does not undo what it wrote.
  if (!query->isSelect()) {
    lastError_ = QStringLiteral("The statement returns no rows");
    return false;
  }
  text_ = AdoTextColumns(db, query->record());
  query_ = std::move(query);
  return true;
}

bool kAdoRowReader::Next()
{
  onRow_ = false;
  if (!query_)
    return false;
  if (query_->next()) {
    onRow_ = true;
    return true;
  }
  // next() returns false both at the end and on a failure; only the error tells them apart, and it
  // must be read before the reset.
  if (query_->lastError().isValid())
    lastError_ = ErrorText(*query_);
  query_.reset();
  return false;
}


QVariant kAdoRowReader::Field(int index) const
{
  if (!query_ || !query_->isValid() || index < 0 || size_t(index) >= text_.size())
    return {};
  QVariant v = query_->value(index);
  if (text_[size_t(index)])
    return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(AdoTextFromUtf8(v.toByteArray()));
  return v;
}

bool kAdoRowReader::IsNull(int index) const
{
  // Outside the rows or columns counts as null, as an invalid QVariant does.
  return !Current(index) || DriverResult::IsNull(*query_, index);
}

bool kAdoRowReader::TextAt(int index, QString &text) const
{
  if (!Current(index))
    return false;
  const QVariant v = DriverResult::Value(*query_, index);
  if (text_[size_t(index)]) {
    // As Field: the bytes decoded, NULL as a null text.
    text = v.isNull() ? QString() : AdoTextFromUtf8(*static_cast<const QByteArray *>(v.constData()));
    return true;
  }
  // Other types are left to the caller: Text then falls back to Field(index).toString().
  if (v.metaType().id() != QMetaType::QString)
    return false;
  text = v.isNull() ? QString() : *static_cast<const QString *>(v.constData());
  return true;
}

bool kAdoRowReader::WholeAt(int index, qint64 &value) const
{
  if (!Current(index) || text_[size_t(index)])
    return false;
  const QVariant v = DriverResult::Value(*query_, index);
  if (v.isNull())
    return false;
  const void *data = v.constData();
  switch (v.metaType().id()) {
  case QMetaType::Int: value = *static_cast<const int *>(data); return true;
  case QMetaType::LongLong: value = *static_cast<const qlonglong *>(data); return true;
  case QMetaType::Short: value = *static_cast<const short *>(data); return true;
  case QMetaType::UShort: value = *static_cast<const ushort *>(data); return true;
  case QMetaType::UInt: value = *static_cast<const uint *>(data); return true;
  case QMetaType::Char: value = *static_cast<const char *>(data); return true;
  case QMetaType::SChar: value = *static_cast<const signed char *>(data); return true;
  case QMetaType::UChar: value = *static_cast<const uchar *>(data); return true;
  case QMetaType::ULongLong: {
    const qulonglong u = *static_cast<const qulonglong *>(data);
    // 9223372036854775807 still fits; one more would turn negative, so it is refused and value
    // stays untouched.
    if (u > qulonglong(std::numeric_limits<qint64>::max()))
      return false;
    value = qint64(u);
    return true;
  }
  default:
    return false;
  }
}

QString kAdoRowReader::Text(int index) const
{
  QString text;
  return TextAt(index, text) ? text : Field(index).toString();
}

int kAdoRowReader::Int(int index) const
{
  qint64 whole = 0;
  // A text "12" is no whole number to WholeAt, so Field converts it to 12; NULL takes the same
  // path and gives 0.
  return WholeAt(index, whole) ? int(whole) : Field(index).toInt();
}
