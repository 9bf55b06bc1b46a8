/*
 * Turns a dbUserDatabase row into one user view. Load runs the query for RightID and hands its
 * first row to TakeRow, which copies the columns and derives the view kind from which ID columns
 * are empty. Both dates pass through StoredDateTime. A caller with its own open result set can use
 * TakeRow directly.
 */
#include "kclassuserrights.h"

#include "adoquery.h"
#include "kdbmidas_functions.h"
#include "zodov_functions_convert.h"

QDateTime StoredDateTime(const QVariant &value)
{
  if (VariantIsNull(value) || !value.isValid())
    return {};
  if (value.typeId() == QMetaType::QDateTime)
    return value.toDateTime();
  if (value.typeId() == QMetaType::QDate)
    return value.toDate().startOfDay();
  const QString text = value.toString().trimmed();
  // A pattern has to match the whole text, so "2024-03-05" fails the first three and the last one
  // reads it as midnight.
  for (const char *pattern : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd"}) {
    const QDateTime dt = QDateTime::fromString(text, QLatin1String(pattern));
    if (dt.isValid())
      return dt;
  }
  return {};
}

bool kClassUserRights::TakeRow(const kAdoQuery &rows)
{
  UserID = VariantToText(rows.FieldByName(QStringLiteral("UserID")));
  UserProfile = VariantToText(rows.FieldByName(QStringLiteral("UserProfile")));
  DatabaseID = VariantToText(rows.FieldByName(QStringLiteral("DatabaseID")));
  GroupID = VariantToText(rows.FieldByName(QStringLiteral("GroupID")));
  ModelID = VariantToText(rows.FieldByName(QStringLiteral("ModelID")));
  DateSince = StoredDateTime(rows.FieldByName(QStringLiteral("DateSince")));
  DateUntil = StoredDateTime(rows.FieldByName(QStringLiteral("DateUntil")));
  // A filled GroupID wins over ModelID, so exactly one of the three flags ends up true.
  IsGroupView = !GroupID.isEmpty();
  IsProjectView = GroupID.isEmpty() && ModelID.isEmpty();
  IsModelView = GroupID.isEmpty() && !ModelID.isEmpty();
  Loaded = true;
  return true;
}

bool kClassUserRights::Load()
{
  // Only the flags are reset: after a failed load the other fields still hold their earlier
  // values, so check Loaded before using them.
  Loaded = IsProjectView = IsGroupView = IsModelView = false;
  if (!Query)
    return false;
  if (!SqlOpenQuery(*Query,
                    QStringLiteral("SELECT UserID, UserProfile, DatabaseID, GroupID, ModelID, DateSince, DateUntil"
                                   " FROM dbUserDatabase WHERE RightID = ?"),
                    {RightID}) ||
      Query->Eof())
    return false;
  return TakeRow(*Query);
}
