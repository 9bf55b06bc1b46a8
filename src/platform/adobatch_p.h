#pragma once
// Shared by the batch units (adobatchupdate, adobatchinsert): not a public
// interface.
#include <QString>
#include <QVariant>
#include <QVariantList>

class kAdoQuery;

namespace adobatch {

// MariaDB numbers a prepared statement's placeholders in two bytes.
constexpr int kMariaDbPlaceholders = 65535;
// Past a few hundred rows a longer statement saves no more round trips
// worth having, and costs the server more to prepare.
constexpr int kMaxRowsPerStatement = 500;
// Far below the server's smallest packet limit, whatever the texts hold.
constexpr qsizetype kMaxBatchBytes = qsizetype(1) << 20;

bool IsPlainName(const QString &name);
// An upper bound of what the values take on the wire.
qsizetype BoundBytes(const QVariantList &values);
// True when the query's connection takes many rows to a statement.
bool TakesManyRows(const kAdoQuery &query);
// Rows per statement under the placeholder limit (0: the driver's own).
int RowsPerStatement(int placeholdersPerRow, int maxPlaceholders);

}  // namespace adobatch
