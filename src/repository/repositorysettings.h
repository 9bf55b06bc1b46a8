#pragma once
#include <QString>
#include <optional>

#include "settingslocation.h"

// Where the repository connection keeps what it must remember between runs:
// the connection sections of the settings file, the start-up connection type,
// the local file's preset passwords and the start counter of the registry
// stand-in. Everything the connection code stores goes through here.

// The six values of one connection section, as text.
struct kStoredConnection {
  QString Provider;
  QString UserId;
  QString Password;
  QString Server;
  QString Database;
  QString Port;
};

QString RepositoryDataFolder();  // the program's data folder (created when missing)
QString LocalRepositoryFile();   // ZORV-Database-Local.sqlite in the data folder

// All six keys of the section, deciphered; false, with *out untouched, when
// one of them is missing or empty.
bool ReadStoredConnection(const QString &section, kStoredConnection *out);
// Writes the six keys in their fixed order, each only after the one before
// succeeded; true when all six were written.
bool WriteStoredConnection(const QString &section, const kStoredConnection &values);

// The connection type code the program connects with at start-up
// (section "Repository", key "TypeCode"); 11 when unset or not a number.
int RepositoryStartTypeCode();
// The password of local-file preset 10 or 20 (section "Repository", keys
// "PresetPassword10" and "PresetPassword20"), with the built-in defaults.
QString LocalPresetPassword(int preset);

// The machine-wide registry stand-in: keys are sections (a leading or
// trailing backslash does not matter), values are texts.
bool RegistryEnsureKey(const QString &key);
// The value trimmed; nothing when it is missing or empty.
std::optional<QString> RegistryReadText(const QString &key, const QString &name);
bool RegistryWriteText(const QString &key, const QString &name, const QString &value);
