#pragma once
#include <QString>

// The settings file (zorvstudio.ini in the user's configuration folder) and
// the stand-in for the machine-wide registry values. Every call opens the
// store, does its one operation and closes it again.

// False when the value cannot be written (nothing is shown).
bool IniWriteString(const QString &section, const QString &key, const QString &value);
// The value, at most 2047 characters; "" when the file, section or key is
// missing or on any error.
QString IniReadString(const QString &section, const QString &key);
// True and the value when it is not empty; otherwise false, value untouched.
bool IniTryReadString(const QString &section, const QString &key, QString &value);
// The folder to offer in the dialog owning the section: its stored
// "LastPath" when that folder exists, else the data folder's own folder for
// that kind of file (DataKindFolder), else the data folder. Never empty.
// Nothing is made here: the command that writes or browses makes the folder
// when it first needs it (DirEnsureExists), so a first start makes none.
QString IniReadLastPath(const QString &section, const QString &subfolder);
// The data folder followed by the subfolder ("Backup\", "Xpdl"), ending in
// a slash: the one folder of a kind of file, shared by the command writing
// it and the one reading it. Not made here.
QString DataKindFolder(const QString &subfolder);
bool IniWriteLastPath(const QString &section, const QString &folder);

// Registry key paths are relative to the machine-wide root; a leading
// backslash changes nothing. With report set, a missing key or an empty
// value is told in an error box.
QString RegReadString(const QString &keyPath, const QString &valueName, bool report);
bool RegKeyExists(const QString &keyPath);
bool RegCreateKey(const QString &keyPath);
// True and the trimmed value when the value is not empty; otherwise false,
// text untouched.
bool RegTryReadString(const QString &keyPath, const QString &valueName, QString &text);
bool RegWriteString(const QString &keyPath, const QString &valueName, const QString &text);
