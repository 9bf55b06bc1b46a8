#pragma once
#include <QString>
#include <optional>

// Stand-in for the machine-wide registry values the program keeps: an ini
// file whose sections are key paths ("SOFTWARE\WOW6432Node\ZORV") and whose
// keys are value names. Key paths are relative to the root; a leading or
// trailing backslash does not change the key reached. A key exists when its
// section exists or a subkey's does.

// The key path as stored; empty when it names no key.
QString RegistryKeyName(const QString &keyPath);

bool RegistryKeyExists(const QString &keyPath);
// Creates the key (its parents exist with it); true when it exists afterwards.
bool RegistryCreateKey(const QString &keyPath);

enum class RegistryRead { NoKey, NoValue, Found };
// Reads a string value; *value is set only when found.
RegistryRead RegistryReadValue(const QString &keyPath, const QString &valueName, QString *value);
// Writes a string value, creating the key when needed.
bool RegistryWriteValue(const QString &keyPath, const QString &valueName, const QString &value);
