#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

#include "kdbmidas_functions.h"

class kAdoQuery;

// The editable columns of one object definition (a dbObject row) as the
// object properties dialog shows them. Values are texts keyed by column
// name; the release column is keyed "Release" whatever the database calls it.
// Decimal amounts read as their shortest text with "." ("12.5"); NULL reads
// as "".
struct kObjectDefinitionRow {
  QString ObjectID;
  std::uint8_t ObjectType = 0;
  int Status = 0;   // NULL reads as 0
  int Subtype = 0;  // NULL reads as 0
  QHash<QString, QString> Values;
  QVariant CreationDate, LastChangeDate;

  QString Value(const QString &column) const { return Values.value(column); }
};

// Column lists of the definition, in the dialog's order.
// Texts: Name .. Bench4Desc and the 30 custom texts (FreeText01-10, 21-40).
const QStringList &ObjectDefinitionTextColumns();
// Whole numbers: FrequencyMonthly, VolumeValue.
const QStringList &ObjectDefinitionWholeColumns();
// Decimal amounts: indicators, times, costs (totals included) and the 30
// custom numbers (FreeValue01-10, 21-40).
const QStringList &ObjectDefinitionAmountColumns();
// The six creation and last-change columns.
const QStringList &ObjectDefinitionStampColumns();
// "FreeText01".."FreeText10", "FreeText21".."FreeText40" (prefix given).
QStringList ObjectCustomColumns(const QString &prefix);

// Reads the definition; true when exactly one row has the id.
bool ReadObjectDefinition(kAdoQuery &query, const QString &objectId, kObjectDefinitionRow &row);

// The database name of a logical column of dbObject ("Release" becomes the
// dialect's release column).
QString ObjectDefinitionColumnName(const kAdoQuery &query, const QString &column);

// One change of the definition: the logical column and its new value (a
// null QVariant stores NULL).
// Writes the changes and the change stamp to the object's row; the number
// of rows changed (1 expected), -1 on failure. Names are checked against the
// schema; values are bound.
int SqlUpdateObjectDefinition(kAdoQuery &query, const QString &objectId, const SqlColumnValues &changes,
                              const QString &user, const QString &machine, const QDateTime &now);
// Writes a changed type pair: the definition's type (when objectType is not
// 0) and the occurrence type of every occurrence of the object (when occType
// is not 0). True when every statement that ran succeeded.
bool SqlWriteObjectTypeChange(kAdoQuery &query, const QString &objectId, std::uint8_t objectType,
                              std::uint8_t occType);
// Writes look columns of one occurrence; rows changed or -1.
int SqlUpdateObjectOccFormat(kAdoQuery &query, const QString &objectOccId, const SqlColumnValues &values);

// The custom property labels and value lists of an object type: keyed by the
// dbObjectType column names ("FreeText01Label", "FreeValue21Combo" ..).
// False (and empty) unless exactly one row has the type.
bool ReadObjectTypeCustomProperties(kAdoQuery &query, std::uint8_t objectType, QHash<QString, QString> &columns);
