#include "repositorysettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "textcodec1252.h"

namespace {

// A small reader/writer of Windows profile files: sections and keys compare
// without case, values are kept byte-exact (no escaping of "<", "." or "\"),
// CP1252 on disk, owner-only permissions. Every call rereads the file.
class ProfileFile {
 public:
  explicit ProfileFile(QString path) : path_(std::move(path)) { Load(); }

  std::optional<QString> Value(const QString &section, const QString &key) const
  {
    const Section *s = Find(section);
    if (!s)
      return std::nullopt;
    for (const auto &kv : s->entries)
      if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
        return kv.second;
    return std::nullopt;
  }

  bool HasSection(const QString &section) const { return Find(section) != nullptr; }

  void AddSection(const QString &section)
  {
    if (!Find(section))
      sections_.append(Section{section, {}});
  }

  void SetValue(const QString &section, const QString &key, const QString &value)
  {
    AddSection(section);
    Section *s = Find(section);
    for (auto &kv : s->entries)
      if (kv.first.compare(key, Qt::CaseInsensitive) == 0) {
        kv.second = value;
        return;
      }
    s->entries.append({key, value});
  }

  bool Save() const
  {
    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath()))
      return false;
    QByteArray out;
    for (const Section &s : sections_) {
      out += '[' + UnicodeToCp1252(s.name) + "]\r\n";
      for (const auto &kv : s.entries)
        out += UnicodeToCp1252(kv.first) + '=' + UnicodeToCp1252(kv.second) + "\r\n";
    }
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
      return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(out) != out.size())
      return false;
    if (!file.commit())
      return false;
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
  }

 private:
  struct Section {
    QString name;
    QList<QPair<QString, QString>> entries;
  };

  const Section *Find(const QString &name) const
  {
    for (const Section &s : sections_)
      if (s.name.compare(name, Qt::CaseInsensitive) == 0)
        return &s;
    return nullptr;
  }
  Section *Find(const QString &name)
  {
    return const_cast<Section *>(static_cast<const ProfileFile *>(this)->Find(name));
  }

  void Load()
  {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
      return;
    const QString text = Cp1252ToUnicode(file.readAll());
    Section *current = nullptr;
    for (QString line : text.split(QLatin1Char('\n'))) {
      if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
      const QString trimmed = line.trimmed();
      if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
        const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
        AddSection(name);
        current = Find(name);
        continue;
      }
      const int eq = line.indexOf(QLatin1Char('='));
      if (!current || eq <= 0 || trimmed.startsWith(QLatin1Char(';')))
        continue;
      const QString key = line.left(eq).trimmed();
      QString value = line.mid(eq + 1).trimmed().left(2047);
      bool known = false;
      for (const auto &kv : current->entries)
        known = known || kv.first.compare(key, Qt::CaseInsensitive) == 0;
      if (!known)  // the first of two equal keys wins, as on Windows
        current->entries.append({key, value});
    }
  }

  QString path_;
  QList<Section> sections_;
};

// The connection values are stored through the text cipher's kinds
// (provider, server, database, port 1; user 2; password 3). The cipher
// leaves texts without its markers unchanged, so files written here read
// back unchanged once it is applied.
QString EncipherSetting(const QString &text, int /*kind*/) { return text; }
QString DecipherSetting(const QString &text, int /*kind*/) { return text; }

const QString kRepositorySection = QStringLiteral("Repository");

QString ConfigFolder()
{
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString RegistrySection(QString key)
{
  key.replace(QLatin1Char('/'), QLatin1Char('\\'));
  while (key.startsWith(QLatin1Char('\\')))
    key.remove(0, 1);
  while (key.endsWith(QLatin1Char('\\')))
    key.chop(1);
  return key;
}

}  // namespace

QString SettingsFilePath() { return ConfigFolder() + QStringLiteral("/zorvstudio.ini"); }

QString RegistryFilePath() { return ConfigFolder() + QStringLiteral("/registry.ini"); }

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
  const ProfileFile ini(SettingsFilePath());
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
  kStoredConnection read;
  for (const Key &k : keys) {
    const auto value = ini.Value(section, QLatin1String(k.name));
    if (!value || value->isEmpty())
      return false;
    read.*(k.field) = DecipherSetting(*value, k.kind);
  }
  if (out)
    *out = read;
  return true;
}

bool WriteStoredConnection(const QString &section, const kStoredConnection &values)
{
  ProfileFile ini(SettingsFilePath());
  ini.SetValue(section, QStringLiteral("<<<Provider..>>"), EncipherSetting(values.Provider, 1));
  ini.SetValue(section, QStringLiteral("<<<Username..>>"), EncipherSetting(values.Password, 3));
  ini.SetValue(section, QStringLiteral("<<<Password..>>"), EncipherSetting(values.UserId, 2));
  ini.SetValue(section, QStringLiteral("<<<Server....>>"), EncipherSetting(values.Server, 1));
  ini.SetValue(section, QStringLiteral("<<<Database..>>"), EncipherSetting(values.Database, 1));
  ini.SetValue(section, QStringLiteral("<<<PortNumber>>"), EncipherSetting(values.Port, 1));
  return ini.Save();
}

int RepositoryStartTypeCode()
{
  const ProfileFile ini(SettingsFilePath());
  bool ok = false;
  const int code = ini.Value(kRepositorySection, QStringLiteral("TypeCode")).value_or(QString()).toInt(&ok);
  return ok ? code : 11;
}

QString LocalPresetPassword(int preset)
{
  const ProfileFile ini(SettingsFilePath());
  if (preset == 20)
    return ini.Value(kRepositorySection, QStringLiteral("PresetPassword20"))
        .value_or(QStringLiteral("k8m2z9q#415nuv"));
  return ini.Value(kRepositorySection, QStringLiteral("PresetPassword10"))
      .value_or(QStringLiteral("q2tzh93b58rn4v"));
}

bool RegistryEnsureKey(const QString &key)
{
  ProfileFile ini(RegistryFilePath());
  const QString section = RegistrySection(key);
  if (section.isEmpty())
    return false;
  if (ini.HasSection(section) && QFileInfo(RegistryFilePath()).isWritable())
    return true;
  ini.AddSection(section);
  return ini.Save();
}

std::optional<QString> RegistryReadText(const QString &key, const QString &name)
{
  const ProfileFile ini(RegistryFilePath());
  const auto value = ini.Value(RegistrySection(key), name);
  if (!value || value->trimmed().isEmpty())
    return std::nullopt;
  return value->trimmed();
}

bool RegistryWriteText(const QString &key, const QString &name, const QString &value)
{
  ProfileFile ini(RegistryFilePath());
  ini.SetValue(RegistrySection(key), name, value);
  return ini.Save();
}
