/*
 * Strips the maintenance switch from the command line and redirects settings and data by creating
 * the folders and setting XDG variables, which must happen before paths are looked up.
 */
#include "shellservices.h"

#include <QDir>
#include <QFile>

bool TakeMaintenanceSwitch(QStringList &words)
{
  return words.removeAll(QStringLiteral("--maintenance")) > 0;
}

void ApplyShellFolders(const kShellServices &services)
{
  // Every settings and repository path of the program derives from these.
  if (!services.ConfigFolder.isEmpty()) {
    QDir().mkpath(services.ConfigFolder);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(services.ConfigFolder));
  }
  if (!services.DataFolder.isEmpty()) {
    QDir().mkpath(services.DataFolder);
    qputenv("XDG_DATA_HOME", QFile::encodeName(services.DataFolder));
  }
}
