#include "adorowreader.h"

#include <QSqlError>
#include <QSqlQuery>

#include "adoquery.h"
#include "adotextcolumns_p.h"

namespace {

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
  query_.reset();
  text_.clear();
  lastError_.clear();
  if (!connection_ || !connection_->Connected()) {
    lastError_ = QStringLiteral("Connection is closed");
    return false;
  }
  const QSqlDatabase db = connection_->Database();
  auto query = std::make_unique<QSqlQuery>(db);
  query->setForwardOnly(true);
  bool ran = query->prepare(sql);
  if (ran) {
    for (const QVariant &v : values)
      query->addBindValue(v);
    ran = query->exec();
  }
  if (!ran) {
    lastError_ = ErrorText(*query);
    return false;
  }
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
  if (!query_)
    return false;
  if (query_->next())
    return true;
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
    return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(QString::fromUtf8(v.toByteArray()));
  return v;
}
