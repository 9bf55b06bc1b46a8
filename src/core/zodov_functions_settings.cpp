/*
 * Reads and writes the program's settings and its registry values. Each settings call builds its
 * own IniFile and loads it, and a write saves it before returning, so no settings are kept in
 * memory between calls. Stored values pass through IniReadString and IniWriteString, which turn a
 * failure into an empty text or false. The registry functions hand over to the registry store and
 * differ in how they treat an empty value.
 */
#include "zodov_functions_settings.h"
#include "zodov_functions_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "inifile.h"
#include "registrystore.h"
#include "settingslocation.h"
#include "zodov_functions_files.h"
#include "zodov_functions_messages.h"

namespace {

// As the platform's profile reader: 2048 characters with the terminator.
constexpr qsizetype kIniValueMax = 2047;

}  // namespace

// A failed Load ends the call before Write and Save, so a file that could not be read is not
// replaced by one holding just this value.
bool IniWriteString(const QString &section, const QString &key, const QString &value)
{
  IniFile ini(SettingsFilePath());
  if (!ini.Load())
    return false;
  // A value stored already, in a file only its owner reads, is not written
  // again: a rewrite waits for the disk (every start stores the last skin).
  if (ini.Holds(section, key, value) &&
      QFile::permissions(ini.Path()) == (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                          QFileDevice::WriteUser))
    return true;
  return ini.Write(section, key, value) && ini.Save();
}

QString IniReadString(const QString &section, const QString &key)
{
  IniFile ini(SettingsFilePath());
  QString value;
  if (!ini.Load() || !ini.Read(section, key, &value))
    return QString();
  return value.left(kIniValueMax);
}

bool IniTryReadString(const QString &section, const QString &key, QString &value)
{
  const QString read = IniReadString(section, key);
  if (read.isEmpty())
    return false;
  value = read;
  return true;
}

QString IniReadLastPath(const QString &section, const QString &subfolder)
{
  const QString stored = IniReadString(section, QStringLiteral("LastPath"));
  if (!stored.isEmpty() && DirExists(stored))
    return stored;
  const QString folder = DataKindFolder(subfolder);
  // A file standing where the folder should be: the data folder itself.
  const QFileInfo standing(QDir::cleanPath(folder));
  // cleanPath drops the final slash that DataKindFolder adds; with it, a plain file of that name
  // would not be seen as existing. A folder that is merely missing passes this test and is
  // returned.
  if (standing.exists() && !standing.isDir())
    return DataKindFolder(QString());
  return folder;
}

QString DataKindFolder(const QString &subfolder)
{
  // Stored subfolder names end in a backslash ("Backup\").
  QString sub = subfolder;
  // "\Backup\" becomes "/Backup/" and then "Backup/"; "Xpdl" becomes "Xpdl/". An empty name stays
  // empty, so the result is the data folder with one slash.
  sub.replace(u'\\', u'/');
  while (sub.startsWith(u'/'))
    sub.remove(0, 1);
  if (!sub.isEmpty() && !sub.endsWith(u'/'))
    sub += u'/';
  QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (data.isEmpty())
    data = QDir::homePath();
  return data + u'/' + sub;
}

bool IniWriteLastPath(const QString &section, const QString &folder)
{
  return IniWriteString(section, QStringLiteral("LastPath"), folder);
}

// A missing key has its own box; a missing value and an empty one share the second. The text
// returned is not trimmed, unlike that of RegTryReadString.
QString RegReadString(const QString &keyPath, const QString &valueName, bool report)
{
  QString value;
  const RegistryRead r = RegistryReadValue(keyPath, valueName, &value);
  if (r == RegistryRead::NoKey) {
    if (report)
      MsgShowError(QStringLiteral(" EXCEÇÃO DE SISTEMA \r\n \r\n Sistema não pôde \r\n \r\n "
                                  "encontrar caminho do Registry "));
    return QString();
  }
  if (r == RegistryRead::NoValue)
    value.clear();
  if (value.isEmpty() && report)
    MsgShowError(QStringLiteral(" EXCEÇÃO DE SISTEMA \r\n \r\n Sistema não pôde \r\n \r\n "
                                "encontrar campo do Registry "));
  return value;
}

bool RegKeyExists(const QString &keyPath) { return RegistryKeyExists(keyPath); }

bool RegCreateKey(const QString &keyPath) { return RegistryCreateKey(keyPath); }

bool RegTryReadString(const QString &keyPath, const QString &valueName, QString &text)
{
  QString value;
  if (RegistryReadValue(keyPath, valueName, &value) != RegistryRead::Found || value.isEmpty())
    return false;
  // Emptiness is tested before trimming: blanks alone give true and "".
  text = StrTrim(value);
  return true;
}

bool RegWriteString(const QString &keyPath, const QString &valueName, const QString &text)
{
  return RegistryWriteValue(keyPath, valueName, text);
}
