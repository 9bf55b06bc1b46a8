/*
 * Keeps the program's own version next to the one registered in dbSoftware, and reads or writes
 * that row by software name. SetProgramVersion comes first, because it supplies the query and the
 * name that the reading and writing methods depend on. Writing makes sure the row exists, then
 * updates its numbers.
 */
#include "kclassversionmanager.h"

#include "adoquery.h"
#include "kdbmidas_functions.h"

kClassVersionManager::kClassVersionManager() = default;
kClassVersionManager::~kClassVersionManager() = default;

// Version 3, release 7 gives 307. Codes sort in version order while releases stay within 0 to 99;
// a negative version gives -1.
int kClassVersionManager::VersionCode(int version, int release)
{
  return version < 0 ? -1 : version * 100 + release;
}

// Only stores values and touches no database. The build number is not part of the version code.
bool kClassVersionManager::SetProgramVersion(kAdoQuery *query, const QString &softwareName, int version,
                                             int release, int build)
{
  Query = query;
  SoftwareName = softwareName;
  Version = version;
  Release = release;
  Build = build;
  ProgramVersionCode = VersionCode(version, release);
  return true;
}

// The Registered fields change only once a row has been read; the earlier exits leave them as they
// were.
bool kClassVersionManager::ReadRegisteredVersion()
{
  if (SoftwareName.isEmpty()) {
    LastMessage = QStringLiteral("The software name is invalid");
    return false;
  }
  if (!Query)
    return false;
  // The name is bound, so whatever it holds stays a value.
  if (!SqlOpenQuery(*Query,
                    QStringLiteral("SELECT SoftwareVersion, SoftwareRelease, SoftwareBuild") +
                        QStringLiteral(" FROM dbSoftware") + QStringLiteral(" WHERE SoftwareName = ?"),
                    {SoftwareName}))
    return false;
  if (Query->Eof()) {
    LastMessage = QStringLiteral("Software Name not registered: ") + SoftwareName;
    return false;
  }
  const int version = Query->FieldByName(QStringLiteral("SoftwareVersion")).toInt();
  const int release = Query->FieldByName(QStringLiteral("SoftwareRelease")).toInt();
  const int build = Query->FieldByName(QStringLiteral("SoftwareBuild")).toInt();
  // A stored version of 0, which UpdateSoftwareRow writes for a negative release or build, ends
  // here as invalid.
  if (version < 1) {
    RegisteredVersion = -1;
    RegisteredRelease = -1;
    RegisteredVersionCode = -1;
    LastMessage = QStringLiteral("The version number must be greather than zero");
    return false;
  }
  RegisteredName = SoftwareName;
  RegisteredVersion = version;
  RegisteredRelease = release;
  RegisteredBuild = build;
  RegisteredVersionCode = VersionCode(version, release);
  LastMessage = QStringLiteral("System database registered in the database: ") + QString::number(version) +
                QLatin1Char('.') + QString::number(release) + QLatin1Char('.') + QString::number(build);
  return true;
}

// Replaces the numbers given to SetProgramVersion but still uses its name and query.
bool kClassVersionManager::RegisterVersion(int version, int release, int build)
{
  Version = version;
  Release = release;
  Build = build;
  return WriteVersion();
}

// The insert runs only when the check finds no single row. It sets just the name, so the update
// must follow in both cases.
bool kClassVersionManager::WriteVersion()
{
  if (IsSoftwareRegistered(SoftwareName) || InsertSoftwareRow(SoftwareName))
    return UpdateSoftwareRow(SoftwareName, Version, Release, Build);
  return false;
}

// False also covers a failed query, so it does not prove that the row is absent.
bool kClassVersionManager::IsSoftwareRegistered(const QString &name)
{
  if (name.isEmpty() || !Query)
    return false;
  if (!SqlOpenQuery(*Query, QStringLiteral("SELECT SoftwareName FROM dbSoftware WHERE SoftwareName = ?"),
                    {name}))
    return false;
  return Query->RecordCount() == 1;
}

bool kClassVersionManager::InsertSoftwareRow(const QString &name)
{
  if (name.isEmpty() || !Query)
    return false;
  return SqlExecute(*Query, QStringLiteral("INSERT INTO dbSoftware (SoftwareName) VALUES (?)"), {name}) == 1;
}

bool kClassVersionManager::UpdateSoftwareRow(const QString &name, int version, int release, int build)
{
  if (name.isEmpty() || !Query)
    return false;
  // Version 0, release 2, build 5 is stored as 1.2.5, while version 4 with release -1 stores
  // version 0.
  const int written = (release < 0 || build < 0) ? 0 : qMax(version, 1);
  // The numbers are integers and can be written into the text; the name is bound.
  const QString sql = QStringLiteral("UPDATE dbSoftware") + QStringLiteral(" SET SoftwareVersion = ") +
                      QString::number(written) + QLatin1Char(',') + QStringLiteral(" SoftwareRelease = ") +
                      QString::number(release) + QLatin1Char(',') + QStringLiteral(" SoftwareBuild = ") +
                      QString::number(build) + QStringLiteral(" WHERE SoftwareName = ?");
  return SqlExecute(*Query, sql, {name}) == 1;
}
