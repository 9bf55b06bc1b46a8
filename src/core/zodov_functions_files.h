#pragma once
#include <QString>

// Folders, file names and paths. Paths are the system's own (separator "/").
// None of these shows a message.

// False for an empty path.
bool DirExists(const QString &folder);
// Creates the folder with every missing parent; false for an empty path.
bool DirEnsureExists(const QString &folder);
// The first folder that exists or can be made, else the second, else the
// user's home folder.
QString DirChooseUsable(const QString &first, const QString &second);
// Lets the user pick a folder, starting at the given one (which must exist);
// true and the chosen folder in place of the path when confirmed.
bool DirBrowse(QString &folder);
// Makes the program's own folder the current one.
bool DirSetCurrentToExe();

// A text usable as a file name: trimmed, the characters / \ : * ? " < > |
// and NUL replaced by "-"; "filename" when nothing usable is left.
QString FileNameSanitize(const QString &text);
// The same with every "." turned into a blank.
QString FileNameSanitizeNoDots(const QString &text);
// Adds the separator "/" unless the path ends in one; "" gives "./".
QString PathEnsureTrailingBackslash(const QString &path);
// Removes one final separator (never the root's); "" gives ".".
QString PathStripTrailingBackslash(const QString &path);

// Writes nothing anywhere; 0.
int LogDiscardLine(const QString &line, bool flag);
