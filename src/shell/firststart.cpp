/*
 * Decides whether a new local repository is needed and builds one. CreateLocalRepository opens an
 * SQLite file under a temporary name and hands it to FillNewRepository, which writes schema,
 * methodology, theme, version and administrator in that order and stops at the first failure. The
 * file gets its final name when the filling has succeeded, and the connection settings are stored
 * last. Failing steps put their text in *reason, so the pointer must not be null.
 */
#include "firststart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

#include "adoquery.h"
#include "dialectwords.h"
#include "kclassadonative.h"
#include "kclasszorvdatabase.h"
#include "repositoryadministrator.h"
#include "repositoryschema.h"
#include "repositorysettings.h"
#include "restoredefaultmethodology.h"

bool NeedsFirstStart(int typeCode)
{
  // Only these two type codes can lead to a first start; with another code the answer is false
  // before file or settings are looked at.
  if (typeCode != 11 && typeCode != 21)
    return false;
  if (QFileInfo::exists(LocalRepositoryFile()))
    return false;
  // A stored connection to a file that exists elsewhere still works.
  kClassAdoNative probe;
  if (!probe.SetConnectionType(nullptr, static_cast<unsigned char>(typeCode)))
    return false;
  // Settings that can be read count as a usable connection, even though the local file is absent.
  return !probe.ReadSettings();
}

bool IsEmptyDatabase(kClassZorvDatabase &db)
{
  // Without a connection the answer is false, so an unreachable database is not mistaken for an
  // empty one.
  if (!db.Connection || !db.Connection->Connected())
    return false;
  const QStringList present = db.Connection->Database().tables();
  // One repository table is enough to answer false, whatever its letter case; unrelated tables do
  // not count.
  for (const QString &table : SchemaTableNames())
    for (const QString &p : present)
      if (p.compare(table, Qt::CaseInsensitive) == 0)
        return false;
  return true;
}

bool FillNewRepository(kClassZorvDatabase &db, kAdoQuery &query, QWidget *parent, QString *reason)
{
  if (!db.Connection || !db.Connection->Connected()) {
    *reason = QStringLiteral("Sem conexão com a base de dados.");
    return false;
  }
  // Nothing is undone here on failure: tables and rows already written stay, and the caller has to
  // discard the database.
  QSqlDatabase sql = db.Connection->Database();
  QString failed, error;
  if (!CreateRepositorySchema(sql, db.Dialect, &failed, &error)) {
    *reason = QStringLiteral("As tabelas do repositório não puderam ser criadas.\r\n") + failed +
              QStringLiteral("\r\n") + error;
    return false;
  }
  if (!RestoreDefaultMethodology(db, 0, nullptr)) {
    *reason = QStringLiteral("A metodologia padrão não pôde ser gravada.\r\n") + db.LastError;
    return false;
  }
  if (!db.ApplyThemeZorvNeo(nullptr, false, false)) {
    *reason = QStringLiteral("O tema de cores Neo não pôde ser aplicado.");
    return false;
  }
  if (!db.UpgradeSchema()) {
    *reason = QStringLiteral("A versão do repositório não pôde ser registrada.\r\n") + db.UpgradeError;
    return false;
  }
  if (!EnsureRepositoryAdministrator(query, parent)) {
    *reason = QStringLiteral("A senha do administrador não foi definida: o repositório não foi criado.");
    return false;
  }
  return true;
}

bool CreateLocalRepository(int typeCode, QWidget *parent, QString *reason)
{
  const QString target = LocalRepositoryFile();
  const QString building = target + QStringLiteral(".creating");
  QFile::remove(building);  // what an interrupted attempt left
  // The inner block destroys query, database object and connection before removeDatabase runs, as
  // Qt requires that no copy of a connection is still in use when its name is removed.
  bool ok = false;
  {
    kAdoConnection connection(QStringLiteral("zorv-first-start"));
    kAdoQuery query(&connection);
    kClassZorvDatabase db;
    kAdoConnectionParams params;
    params.Driver = QStringLiteral("QSQLITE");
    params.DatabaseName = building;
    QString error;
    if (!connection.Open(params, &error)) {
      *reason = QStringLiteral("O arquivo do repositório não pôde ser criado: ") + building + QStringLiteral("\r\n") +
                error;
    } else {
      db.SetDialectWords(DialectSqlite);
      db.SetDatabaseKind(10);
      db.AttachConnection(&connection, &query);
      ok = FillNewRepository(db, query, parent, reason);
    }
    query.Close();
    connection.Close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("zorv-first-start"));
  if (!ok) {
    QFile::remove(building);
    return false;
  }
  // Access is narrowed to the owner before the rename, so the file has these permissions when it
  // appears under its final name.
  QFile(building).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  // QFile::rename does not overwrite, so a target that has appeared in the meantime makes this
  // fail and only the temporary file is deleted.
  if (!QFile::rename(building, target)) {
    QFile::remove(building);
    *reason = QStringLiteral("O arquivo do repositório não pôde ser gravado: ") + target;
    return false;
  }
  // Stored as the connection dialog stores the local file, so that the next
  // start opens it directly.
  kAdoConnection probe(QStringLiteral("zorv-first-start-store"));
  kClassAdoNative ado;
  const bool stored =
      ado.ConnectWithSettings(&probe, static_cast<unsigned char>(typeCode), QStringLiteral("Microsoft.Jet.OLEDB.4.0"),
                              QStringLiteral("Admin"), LocalPresetPassword(typeCode == 11 ? 10 : 20),
                              QFileInfo(target).fileName(), QStringLiteral("Vask 2022"), 1234);
  probe.Close();
  QSqlDatabase::removeDatabase(QStringLiteral("zorv-first-start-store"));
  if (!stored) {
    *reason = QStringLiteral("A conexão com o novo repositório não pôde ser gravada nas configurações.");
    return false;
  }
  return true;
}
