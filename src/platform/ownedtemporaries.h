#pragma once
#include <QString>

// Temporary files and folders the program makes carry their owner's process
// id in the name: "<prefix>.zorv-<pid>-XXXXXX<suffix>". One left by a process
// that has since ended (killed, crashed, the machine switched off) is found
// by that name and removed, at start or at the next write of the same target;
// a name not of this form, or of a process still running, is never touched.

// The template for QTemporaryFile or QTemporaryDir inside folder.
QString OwnedTemporaryTemplate(const QString &folder, const QString &prefix, const QString &suffix = QString());

// Removes the leftovers of ended processes in folder with that prefix and
// suffix (folders with everything in them); the number removed.
int RemoveOrphanedTemporaries(const QString &folder, const QString &prefix, const QString &suffix = QString());

// The private folder of a copy (or merge) in the system's temporary area.
inline constexpr const char *kCopyTemporaryPrefix = "zorv-merge";

// True while a process with that id runs.
bool OwnerProcessRuns(qint64 pid);
