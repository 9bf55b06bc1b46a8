#pragma once
#include <QString>
#include <QVariantList>

class kAdoQuery;

// The wanted name, or when a name of the SELECT's first column has the same
// comparison key, the part before its first " #" plus the lowest free
// " #01", " #02" ... " #100". The SELECT is a fixed text with its values
// bound. When it cannot be read the wanted name comes back.
QString SqlMakeUniqueName(kAdoQuery &query, const QString &select, const QString &wantedName,
                          const QVariantList &values = {});

inline constexpr const char *kObjectsRepositoryGroupName = "ZORV_Objects_Repository";

// The project's object-repository group, created ("G" + GUID, user and
// machine "ZORV") when it has none; false with "0" in groupId on failure.
bool SqlGetRepositoryGroupId(kAdoQuery &query, const QString &databaseId, QString &groupId);
