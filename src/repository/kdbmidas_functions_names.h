#pragma once
#include <QString>
#include <QVariantList>

class kAdoQuery;

// The wanted name, or when a name of the SELECT's first column has the same
// comparison key, the part before its first " #" plus the lowest free
// " #01", " #02" ... " #100". The SELECT is a fixed text with its values
// bound. When it cannot be read the wanted name comes back. With a column
// size, a suffixed name is kept within it (SqlNameWithSuffix).
QString SqlMakeUniqueName(kAdoQuery &query, const QString &select, const QString &wantedName,
                          const QVariantList &values = {}, int maxCharacters = 0);

// The name followed by its suffix, the name cut where both would not fit
// in maxCharacters characters (counted as the databases count them; a
// character outside the basic plane is never split). 0: no limit.
QString SqlNameWithSuffix(const QString &name, const QString &suffix, int maxCharacters);

inline constexpr const char *kObjectsRepositoryGroupName = "ZORV_Objects_Repository";

// The project's object-repository group, created ("G" + GUID, user and
// machine "ZORV") when it has none; false with "0" in groupId on failure.
bool SqlGetRepositoryGroupId(kAdoQuery &query, const QString &databaseId, QString &groupId);
