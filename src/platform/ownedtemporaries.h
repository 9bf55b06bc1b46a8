#pragma once
#include <QString>
#include <QStringList>

// Temporary files and folders the program makes carry their owner's machine
// and process id in the name: "<prefix>.zorv-<machine>-<pid>-XXXXXX<suffix>",
// the machine being MachineTemporaryMark's 8 hex digits. One left by a
// process of this machine that has since ended (killed, crashed, the machine
// switched off) is found by that name and removed, at start or at the first
// write into the same folder in a run. A name not of this form, one of
// another machine (a folder on a share: its process ids mean nothing here),
// or of a process still running, is never touched; nor are the names of
// earlier versions, which carried the process id alone and so could be
// another machine's live save.

// The mark of a temporary of this machine's process pid: ".zorv-<machine>-<pid>-".
QString OwnedTemporaryMark(qint64 pid);

// The template for QTemporaryFile or QTemporaryDir inside folder.
QString OwnedTemporaryTemplate(const QString &folder, const QString &prefix, const QString &suffix = QString());

// The leftovers of this machine's ended processes in folder with that
// prefix and suffix, for a caller that must look inside before it removes.
QStringList OrphanedTemporaries(const QString &folder, const QString &prefix, const QString &suffix = QString());

// Removes the leftovers of ended processes in folder with that prefix and
// suffix (folders with everything in them); the number removed.
int RemoveOrphanedTemporaries(const QString &folder, const QString &prefix, const QString &suffix = QString());

// Removes the temporaries of ended processes that the program writes beside
// documents in folder, whatever document they were for:
// ".<name>.zorv-<machine>-<pid>-XXXXXX" followed by nothing, ".tmp",
// ".xlsx", or ".tmp.XXXXXX" (the zip library's own, named after ours). Files
// only: a folder or a link of such a name is left alone. The folder counts as
// swept for the rest of the run.
int RemoveOrphanedDocumentTemporaries(const QString &folder);

// Before a temporary is made beside a document: notes that this process
// writes in folder, so that a start after it was killed sweeps the folder
// even when no setting names it (one note per process, in the data folder),
// and sweeps the folder as RemoveOrphanedDocumentTemporaries does, once in a
// run: a folder of many files is read once, not at every save.
void PrepareDocumentTemporaryFolder(const QString &folder);

// At start: the folders that this machine's ended processes noted (their
// notes are dropped), to be swept by RemoveOrphanedDocumentTemporaries.
// Another machine's notes (a data folder on a shared home) stay.
QStringList TakeNotedDocumentFolders();

// The private folder of a copy (or merge) in the system's temporary area.
inline constexpr const char *kCopyTemporaryPrefix = "zorv-merge";
// The private folders of the document exports' pictures and of the parts
// an Office package keeps outside memory.
inline constexpr const char *kWordTemporaryPrefix = "zorv-word";
inline constexpr const char *kPresentationTemporaryPrefix = "zorv-pptx";
inline constexpr const char *kPartsTemporaryPrefix = "zorv-parts";

// True while a process with that id runs.
bool OwnerProcessRuns(qint64 pid);
