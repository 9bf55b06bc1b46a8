/*
 * Builds both file paths on Qt's configuration folder for the application; nothing here creates
 * the folder.
 */
#include "settingslocation.h"

#include <QDir>
#include <QStandardPaths>

QString SettingsFolder()
{
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString SettingsFilePath() { return SettingsFolder() + QStringLiteral("/zorvstudio.ini"); }

QString RegistryFilePath() { return SettingsFolder() + QStringLiteral("/registry.ini"); }
