/*
 * Builds names that are free by comparison key and fits them to a column size, and finds or
 * creates a project's repository group. SqlMakeUniqueName loads the taken keys once, then tests
 * numbered candidates from SqlNameWithSuffix in memory.
 */
#include "kdbmidas_functions_names.h"

#include <QSet>
#include <algorithm>

#include "adoquery.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_projects.h"
#include "kdbmidas_rowsupport.h"
#include "zodov_functions_system.h"
#include "zodov_functions_text.h"

using namespace kdbrows;

QString SqlNameWithSuffix(const QString &name, const QString &suffix, int maxCharacters)
{
  if (maxCharacters <= 0)
    return name + suffix;
  // The suffix is kept whole and the name gives way: with a limit of 10, "Customers" and " #01"
  // leave room for 6 and give "Custom #01".
  const int room = maxCharacters - SqlCharacterCount(suffix);
  if (SqlCharacterCount(name) <= room)
    return name + suffix;
  // A suffix longer than the limit makes the room negative; it then counts as 0 and the suffix
  // stands alone, uncut.
  return SqlLeftCharacters(name, std::max(room, 0)) + suffix;
}

QString SqlMakeUniqueName(kAdoQuery &query, const QString &select, const QString &wantedName,
                          const QVariantList &values, int maxCharacters)
{
  if (!SqlOpenQuery(query, select, values))
    return wantedName;
  // The keys are collected once: the lowest free number is the same as
  // walking the names again after each collision.
  QSet<QString> taken;
  taken.reserve(query.RecordCount());
  for (bool row = query.First(); row && !query.Eof(); row = query.Next())
    taken.insert(StrMakeCompareKey(query.Field(0).toString()));
  query.First();
  if (!taken.contains(StrMakeCompareKey(wantedName)))
    return wantedName;
  // An old number is dropped first, so a taken "Order #03" leads to "Order #01", not "Order #03
  // #01".
  const QString base = StrCopyBeforeOrAll(wantedName, QStringLiteral(" #"));
  for (qint64 counter = 1;; ++counter) {
    const QString candidate = SqlNameWithSuffix(
        base, QStringLiteral(" #") + QStringLiteral("%1").arg(counter, 2, 10, QLatin1Char('0')), maxCharacters);
    // The key is taken after cutting, since a shortened name may collide where the full one would
    // not.
    if (!taken.contains(StrMakeCompareKey(candidate)))
      return candidate;
  }
}

bool SqlGetRepositoryGroupId(kAdoQuery &query, const QString &databaseId, QString &groupId)
{
  const QString name = QLatin1String(kObjectsRepositoryGroupName);
  if (!SqlOpenQuery(query, QStringLiteral("SELECT GroupID FROM dbGroup WHERE DatabaseID = ? AND Name = ?"),
                    {BoundText(databaseId), name})) {
    groupId = QStringLiteral("0");
    return false;
  }
  if (query.RecordCount() > 0) {
    groupId = FirstText(query);
    return true;
  }
  const QString newId = QStringLiteral("G") + GuidCreateText();
  if (DbCreateGroupRow(query, newId, name, databaseId, QString(), QStringLiteral("ZORV"), QStringLiteral("ZORV"))) {
    groupId = newId;
    return true;
  }
  groupId = QStringLiteral("0");
  return false;
}
