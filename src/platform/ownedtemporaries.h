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

// Removes the hidden temporaries of ended processes beside documents in
// folder, whatever document they were for: ".<name>.zorv-<pid>-XXXXXX<suffix>".
int RemoveOrphanedHiddenTemporaries(const QString &folder, const QString &suffix);

// Removes what an earlier version left without an owner's id: entries of
// folder whose whole name matches pattern and that nothing has changed for
// at least maxAgeSeconds (a run still going writes into its own). Folders
// only when asked for.
int RemoveStaleTemporaries(const QString &folder, const QString &pattern, qint64 maxAgeSeconds, bool folders);

// The private folder of a copy (or merge) in the system's temporary area.
inline constexpr const char *kCopyTemporaryPrefix = "zorv-merge";
// The private folders of the document exports' pictures and of the parts
// an Office package keeps outside memory.
inline constexpr const char *kWordTemporaryPrefix = "zorv-word";
inline constexpr const char *kPresentationTemporaryPrefix = "zorv-pptx";
inline constexpr const char *kPartsTemporaryPrefix = "zorv-parts";

// True while a process with that id runs.
bool OwnerProcessRuns(qint64 pid);
