#include "repositorysettings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "inifile.h"
#include "kclassencryptation.h"
#include "registrystore.h"
#include "settingslocation.h"

namespace {

const QString kRepositorySection = QStringLiteral("Repository");

// Keeps a missing key apart from an empty one: only a failed Read gives nothing, while a key
// stored without text gives an empty string. Callers that refuse empty values must test for that
// themselves.
std::optional<QString> IniValue(const IniFile &ini, const QString &section, const QString &key)
{
  QString value;
  if (!ini.Read(section, key, &value))
    return std::nullopt;
  return value;
}

}  // namespace

QString RepositoryDataFolder()
{
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(dir);
  return dir;
}

QString LocalRepositoryFile()
{
  return RepositoryDataFolder() + QStringLiteral("/ZORV-Database-Local.sqlite");
}

bool ReadStoredConnection(const QString &section, kStoredConnection *out)
{
  IniFile ini(SettingsFilePath());
  if (!ini.Load())
    return false;
  // Ties a key to the cipher kind and the field it fills. The kind must equal the one
  // WriteStoredConnection passes for the same key: 2 for the user ID, 3 for the password, 1 for
  // the other four.
  struct Key {
    const char *name;
    int kind;
    QString kStoredConnection::*field;
  };
  // "<<<Password..>>" holds the user ID and "<<<Username..>>" the password:
  // files in use are written so.
  static const Key keys[] = {
      {"<<<Provider..>>", 1, &kStoredConnection::Provider},
      {"<<<Password..>>", 2, &kStoredConnection::UserId},
      {"<<<Username..>>", 3, &kStoredConnection::Password},
      {"<<<Server....>>", 1, &kStoredConnection::Server},
      {"<<<Database..>>", 1, &kStoredConnection::Database},
      {"<<<PortNumber>>", 1, &kStoredConnection::Port},
  };
  // Filled apart from *out, so a section that breaks off at its fourth key leaves the caller's
  // values as they were.
  kStoredConnection read;
  for (const Key &k : keys) {
    const auto value = IniValue(ini, section, QLatin1String(k.name));
    if (!value || value->isEmpty())
      return false;
    read.*(k.field) = kClassEncryptation::Decipher(*value, k.kind);
  }
  // A null out is allowed: the call then only tells whether the section is complete.
  if (out)
    *out = read;
  return true;
}

bool WriteStoredConnection(const QString &section, const kStoredConnection &values)
{
  IniFile ini(SettingsFilePath());
  if (!ini.Load())
    return false;
  // "<<<Username..>>" holds the password and "<<<Password..>>" the user ID.
  const bool written =
      ini.Write(section, QStringLiteral("<<<Provider..>>"), kClassEncryptation::Encipher(values.Provider, 1)) &&
      ini.Write(section, QStringLiteral("<<<Username..>>"), kClassEncryptation::Encipher(values.Password, 3)) &&
      ini.Write(section, QStringLiteral("<<<Password..>>"), kClassEncryptation::Encipher(values.UserId, 2)) &&
      ini.Write(section, QStringLiteral("<<<Server....>>"), kClassEncryptation::Encipher(values.Server, 1)) &&
      ini.Write(section, QStringLiteral("<<<Database..>>"), kClassEncryptation::Encipher(values.Database, 1)) &&
      ini.Write(section, QStringLiteral("<<<PortNumber>>"), kClassEncryptation::Encipher(values.Port, 1));
  // The && chain stops at the first failed write, and Save runs only after six successes, so a
  // partly filled section is not saved from here.
  return written && ini.Save();
}

int RepositoryStartTypeCode()
{
  IniFile ini(SettingsFilePath());
  ini.Load();
  bool ok = false;
  // A missing key becomes empty text, which toInt rejects just like "abc"; both end in 11, while a
  // stored "20" gives 20.
  const int code = IniValue(ini, kRepositorySection, QStringLiteral("TypeCode")).value_or(QString()).toInt(&ok);
  return ok ? code : 11;
}

QString LocalPresetPassword(int preset)
{
  IniFile ini(SettingsFilePath());
  ini.Load();
  if (preset == 20)
    return IniValue(ini, kRepositorySection, QStringLiteral("PresetPassword20"))
        .value_or(QStringLiteral("k8m2z9q#415nuv"));
  return IniValue(ini, kRepositorySection, QStringLiteral("PresetPassword10"))
      .value_or(QStringLiteral("q2tzh93b58rn4v"));
}

bool RegistryEnsureKey(const QString &key)
{
  if (RegistryKeyName(key).isEmpty())
    return false;
  // A key in a file that cannot be written is no use: the counter could not advance.
  const QFileInfo file(RegistryFilePath());
  // A file that does not exist yet passes this test; creating it is left to RegistryCreateKey.
  if (file.exists() && !file.isWritable())
    return false;
  return RegistryCreateKey(key);
}

std::optional<QString> RegistryReadText(const QString &key, const QString &name)
{
  QString value;
  if (RegistryReadValue(key, name, &value) != RegistryRead::Found || value.trimmed().isEmpty())
    return std::nullopt;
  return value.trimmed();
}

bool RegistryWriteText(const QString &key, const QString &name, const QString &value)
{
  return RegistryWriteValue(key, name, value);
}
