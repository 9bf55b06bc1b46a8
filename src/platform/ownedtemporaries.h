#pragma once
#include <QString>

// Temporary files and folders the program makes carry their owner's process
// id in the name: "<prefix>.zorv-<pid>-XXXXXX<suffix>". One left by a process
// that has since ended (killed, crashed, the machine switched off) is found
// by that name and removed, at start or at the next write into the same
// folder; a name not of this form, or of a process still running, is never
// touched.

// The template for QTemporaryFile or QTemporaryDir inside folder.
QString OwnedTemporaryTemplate(const QString &folder, const QString &prefix, const QString &suffix = QString());

// Removes the leftovers of ended processes in folder with that prefix and
// suffix (folders with everything in them); the number removed.
int RemoveOrphanedTemporaries(const QString &folder, const QString &prefix, const QString &suffix = QString());

// Removes the temporaries of ended processes that the program writes beside
// documents in folder, whatever document they were for:
// ".<name>.zorv-<pid>-XXXXXX" followed by nothing, ".tmp", ".xlsx", or
// ".tmp.XXXXXX" (the zip library's own, named after ours). Files only: a
// folder or a link of such a name is left alone.
int RemoveOrphanedDocumentTemporaries(const QString &folder);

// Before a temporary is made beside a document: notes that this process
// writes in folder, so that a start after it was killed sweeps the folder
// even when no setting names it. One note per process, in the data folder.
void NoteDocumentTemporaryFolder(const QString &folder);

// At start: sweeps the folders that ended processes noted, then drops their
// notes; the number of temporaries removed.
int RemoveNotedDocumentTemporaries();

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
