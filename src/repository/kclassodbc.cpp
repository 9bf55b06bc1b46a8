/*
 * Decides when the local repository file is due for compaction and carries the compaction out. A
 * counter kept as registry text advances once per call and signals when its limit is reached;
 * nothing here links that signal to the compaction, so the caller does. Compaction settles on a
 * file, refuses one that this program has open, writes a compacted copy beside it and renames the
 * copy over the original.
 */
#include "kclassodbc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cstdio>

#include "adoquery.h"
#include "repositorysettings.h"

const char *const kZorvRegistryKey = "\\SOFTWARE\\WOW6432Node\\ZORV\\";
const char *const kZorvDataSourceName = "ZORV BPMN++ Vuvorezu";

namespace {

// True when a connection of this program holds the file open: replacing it
// under that connection would lose what it writes later.
bool FileInUse(const QString &path)
{
  // Canonical paths make links and relative spellings of one file compare equal. The path is empty
  // for a missing file, so the file must exist, as CompactAccessFile checks first.
  const QString target = QFileInfo(path).canonicalFilePath();
  for (const QString &name : QSqlDatabase::connectionNames()) {
    // The false argument keeps the lookup from opening a connection that is closed.
    const QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isOpen() && db.driverName() == QLatin1String("QSQLITE") &&
        QFileInfo(db.databaseName()).canonicalFilePath() == target)
      return true;
  }
  return false;
}

// Writes a compacted copy of the file into target; false on any failure.
bool VacuumInto(const QString &source, const QString &target)
{
  // A fresh name per call matters because addDatabase replaces an existing connection of the same
  // name.
  const QString name = QStringLiteral("zorv-compact-") + QUuid::createUuid().toString(QUuid::Id128);
  bool ok = false;
  {
    // The inner block destroys the query and the database handle before removeDatabase, which
    // needs the connection to be no longer in use.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(source);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (db.open()) {
      QSqlQuery q(db);
      ok = AdoPrepareExact(q, QStringLiteral("VACUUM INTO ?"), {target}) && q.exec();
      q.finish();
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(name);
  return ok && QFileInfo(target).size() > 0;
}

}  // namespace

kClassODBC::kClassODBC() = default;
kClassODBC::~kClassODBC() = default;

// A missing value is created as "0" and not counted. From "0", thirty calls raise it to "30"; the
// next finds 30, resets it and returns true.
bool kClassODBC::AdvanceStartCounter(const QString &valueName)
{
  const QString key = QLatin1String(kZorvRegistryKey);
  if (!RegistryEnsureKey(key))
    return false;
  const auto value = RegistryReadText(key, valueName);
  if (!value) {
    RegistryWriteText(key, valueName, QStringLiteral("0"));
    return false;
  }
  bool ok = false;
  const int n = value->toInt(&ok);
  if (!ok)
    return false;
  if (n < 30) {
    RegistryWriteText(key, valueName, QString::number(n + 1));
    return false;
  }
  RegistryWriteText(key, valueName, QStringLiteral("0"));
  return true;
}

// On failure path is left untouched. On success it holds the registered text, with no check that
// the file exists.
bool kClassODBC::FindDsnFile(const QString &dataSourceName, QString &path)
{
  if (dataSourceName.size() < 3)
    return false;
  const auto value =
      RegistryReadText(QStringLiteral("SOFTWARE\\WOW6432Node\\ODBC\\ODBC.INI\\") + dataSourceName + QLatin1Char('\\'),
                       QStringLiteral("DBQ"));
  if (!value)
    return false;
  path = *value;
  return true;
}

// With an empty file name the folder argument is ignored too, since both parts come from the path
// found. The report is dropped, so callers learn only success or failure.
bool kClassODBC::CompactRepositoryFile(const QString &folder, const QString &file)
{
  QString useFolder = folder;
  QString useFile = file;
  if (useFile.isEmpty()) {
    QString path;
    if (FindDsnFile(QLatin1String(kZorvDataSourceName), path)) {
      const QFileInfo info(path);
      useFolder = info.absolutePath() + QLatin1Char('/');
      useFile = info.fileName();
    } else {
      const QFileInfo info(LocalRepositoryFile());
      useFolder = info.absolutePath() + QLatin1Char('/');
      useFile = info.fileName();
    }
  }
  QString report;
  return CompactAccessFile(useFolder, useFile, report, LocalPresetPassword(10));
}

bool kClassODBC::CompactAccessFile(const QString &folder, const QString &file, QString &report,
                                   const QString & /*password: the local file has none*/)
{
  QString base = folder;
  if (base.size() < 3 || !QFileInfo(base).isDir())
    base = RepositoryDataFolder();
  // cleanPath merges the doubled slash that arises when the folder already ends in one.
  const QString f = QDir::cleanPath(base + QLatin1Char('/') + file);
  if (!QFileInfo(f).isFile()) {
    report = QStringLiteral("System cannot compact the access file.") + QStringLiteral("\r\n\r\n") +
             QStringLiteral("REASON: File not found.") + QStringLiteral("\r\n\r\n") + f;
    return false;
  }
  const QString t = f + QStringLiteral(".tmp");
  const auto failed = [&] {
    QFile::remove(t);
    report = QStringLiteral("Error on try to compact the access file.") + QStringLiteral("\r\n\r\n") +
             QStringLiteral("REASON: Invalid password or database in use.") + QStringLiteral("\r\n\r\n") + f;
    return false;
  };
  if (FileInUse(f))
    return failed();
  // VACUUM INTO refuses a target that already has content, so a leftover copy must go first.
  QFile::remove(t);
  if (!VacuumInto(f, t))
    return failed();
  // rename() replaces the file in one step: the original stays until then.
  if (std::rename(QFile::encodeName(t).constData(), QFile::encodeName(f).constData()) != 0)
    return failed();
  report = QStringLiteral("Access file compacted with success.") + QStringLiteral("\r\n\r\n") + f;
  return true;
}
