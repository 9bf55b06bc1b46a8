/*
 * Decides for both batch writers which names may enter the SQL text, what a row weighs and how
 * many rows one statement takes.
 */
#include "adobatch_p.h"

#include <QRegularExpression>
#include <algorithm>

#include "adoquery.h"

namespace adobatch {

bool IsPlainName(const QString &name)
{
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
  return plain.match(name).hasMatch();
}

qsizetype BoundBytes(const QVariantList &values)
{
  qsizetype bytes = 0;
  for (const QVariant &value : values) {
    switch (value.metaType().id()) {
      case QMetaType::QString:
        bytes += value.toString().size() * 4;
        break;
      case QMetaType::QByteArray:
        bytes += value.toByteArray().size();
        break;
      default:
        bytes += 16;
    }
  }
  return bytes;
}

bool TakesManyRows(const kAdoQuery &query)
{
  return query.Connection() && query.Connection()->DriverName() == QLatin1String("QMYSQL");
}

int RowsPerStatement(int placeholdersPerRow, int maxPlaceholders)
{
  const int limit = maxPlaceholders > 0 ? std::min(maxPlaceholders, kMariaDbPlaceholders) : kMariaDbPlaceholders;
  // Three placeholders a row give 65535 / 3 = 21845, cut to 500; 200 give 327. A row wider than
  // the limit gives 0, which the writers treat as no batching.
  return std::min(kMaxRowsPerStatement, limit / std::max(1, placeholdersPerRow));
}

}  // namespace adobatch
