#include "ownedtemporaries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <csignal>

#include "machineidentity.h"

namespace {

const QString kMark = QStringLiteral(".zorv-");
// Written when the system names no machine: such files are nobody's to
// sweep, since no machine can tell its own from another's.
const QString kNoMachine = QStringLiteral("00000000");

// This machine's part of the mark; empty when the system names none.
QString ThisMachine()
{
  QString machine;
  MachineTemporaryMark(&machine);
  return machine;
}

// The part of a name pattern from the mark on, the owner's process id its
// first capture; empty when this machine cannot know its own files.
QString OwnMarkPattern()
{
  const QString machine = ThisMachine();
  if (machine.isEmpty())
    return QString();
  return QRegularExpression::escape(kMark + machine + QLatin1Char('-')) + QStringLiteral("(\\d{1,10})-[A-Za-z0-9]{6}");
}

}  // namespace

QString OwnedTemporaryMark(qint64 pid)
{
  const QString machine = ThisMachine();
  return kMark + (machine.isEmpty() ? kNoMachine : machine) + QLatin1Char('-') + QString::number(pid) +
         QLatin1Char('-');
}

QString OwnedTemporaryTemplate(const QString &folder, const QString &prefix, const QString &suffix)
{
  return QDir(folder).filePath(prefix + OwnedTemporaryMark(QCoreApplication::applicationPid()) +
                               QStringLiteral("XXXXXX") + suffix);
}

bool OwnerProcessRuns(qint64 pid)
{
  if (pid <= 0)
    return true;  // no owner to ask: treated as alive, so kept
  if (::kill(pid_t(pid), 0) == 0)
    return true;
  return errno != ESRCH;  // EPERM: it runs under another user
}

namespace {

bool RemoveEntry(const QFileInfo &entry)
{
  if (entry.isDir() && !entry.isSymLink())
    return QDir(entry.absoluteFilePath()).removeRecursively();
  return QFile::remove(entry.absoluteFilePath());
}

QStringList NamesStartingWith(const QString &folder, const QByteArray &start)
{
  QStringList names;
  if (DIR *d = ::opendir(QFile::encodeName(folder).constData())) {
    while (const dirent *e = ::readdir(d))
      if (std::strncmp(e->d_name, start.constData(), size_t(start.size())) == 0)
        names.append(QFile::decodeName(e->d_name));
    ::closedir(d);
  }
  return names;
}

// The entries of folder whose name starts with start and matches name, its
// first capture the owner's process id, and whose owner has ended.
QList<QFileInfo> EndedOwnersEntries(const QString &folder, const QByteArray &start, const QRegularExpression &name)
{
  QList<QFileInfo> entries;
  const QDir dir(folder);
  for (const QString &fileName : NamesStartingWith(folder, start)) {
    const QRegularExpressionMatch m = name.match(fileName);
    if (!m.hasMatch())
      continue;
    const qint64 pid = m.captured(1).toLongLong();
    if (pid == QCoreApplication::applicationPid() || OwnerProcessRuns(pid))
      continue;
    entries.append(QFileInfo(dir.filePath(fileName)));
  }
  return entries;
}

const QString kFolderNotePrefix = QStringLiteral("zorv-folders");
// A note is ours, but read with bounds all the same.
constexpr qint64 kFolderNoteMaxBytes = 1 << 20;

QString FolderNotesPath()
{
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString CleanFolder(const QString &folder)
{
  return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// This process's note, dropped when it ends normally: everything it wrote
// beside documents went with it. And the folders swept in this run.
struct FolderNote {
  QMutex lock;
  QString path;
  QSet<QString> folders;
  QSet<QString> swept;
  ~FolderNote()
  {
    if (!path.isEmpty())
      QFile::remove(path);
  }
};

FolderNote &OwnFolderNote()
{
  static FolderNote note;
  return note;
}

// False when the folder was swept already in this run.
bool FirstSweep(const QString &clean)
{
  FolderNote &note = OwnFolderNote();
  const QMutexLocker locked(&note.lock);
  if (note.swept.contains(clean))
    return false;
  note.swept.insert(clean);
  return true;
}

int SweepDocumentTemporaries(const QString &folder)
{
  const QString mark = OwnMarkPattern();
  if (mark.isEmpty() || folder.isEmpty() || !QFileInfo(folder).isDir())
    return 0;
  const QRegularExpression name(QStringLiteral("^\\..+") + mark +
                                QStringLiteral("(\\.tmp(\\.[A-Za-z0-9]{6})?|\\.xlsx)?$"));
  int removed = 0;
  for (const QFileInfo &entry : EndedOwnersEntries(folder, QByteArrayLiteral("."), name)) {
    // Only files: a folder or a link of that name is not one of ours.
    if (entry.isFile() && !entry.isSymLink())
      removed += QFile::remove(entry.absoluteFilePath()) ? 1 : 0;
  }
  return removed;
}

}  // namespace

int RemoveOrphanedDocumentTemporaries(const QString &folder)
{
  if (folder.isEmpty())
    return 0;
  FirstSweep(CleanFolder(folder));
  return SweepDocumentTemporaries(folder);
}

void PrepareDocumentTemporaryFolder(const QString &folder)
{
  if (folder.isEmpty())
    return;
  const QString clean = CleanFolder(folder);
  if (!clean.contains(QLatin1Char('\n'))) {
    FolderNote &note = OwnFolderNote();
    const QMutexLocker locked(&note.lock);
    if (!note.folders.contains(clean)) {
      const QByteArray line = QFile::encodeName(clean) + '\n';
      if (note.path.isEmpty()) {
        const QString notes = FolderNotesPath();
        QTemporaryFile file(OwnedTemporaryTemplate(notes, kFolderNotePrefix));
        if (!notes.isEmpty() && QDir().mkpath(notes) && file.open() && file.write(line) == line.size() &&
            file.flush()) {
          file.setAutoRemove(false);
          note.path = file.fileName();
          note.folders.insert(clean);
        }
      } else {
        QFile file(note.path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(line) == line.size())
          note.folders.insert(clean);
      }
    }
  }
  // Outside the lock: a save into another folder need not wait for this one.
  if (FirstSweep(clean))
    SweepDocumentTemporaries(clean);
}

QStringList TakeNotedDocumentFolders()
{
  const QString notes = FolderNotesPath();
  const QString mark = OwnMarkPattern();
  if (notes.isEmpty() || mark.isEmpty() || !QFileInfo(notes).isDir())
    return {};
  const QRegularExpression name(QLatin1Char('^') + QRegularExpression::escape(kFolderNotePrefix) + mark +
                                QLatin1Char('$'));
  QStringList folders;
  for (const QFileInfo &entry : EndedOwnersEntries(notes, QFile::encodeName(kFolderNotePrefix + kMark), name)) {
    if (entry.isSymLink() || !entry.isFile())
      continue;
    QFile file(entry.absoluteFilePath());
    if (file.open(QIODevice::ReadOnly)) {
      const QList<QByteArray> lines = file.read(kFolderNoteMaxBytes).split('\n');
      for (const QByteArray &line : lines) {
        const QString folder = QFile::decodeName(line);
        if (!line.isEmpty() && QDir::isAbsolutePath(folder))
          folders << CleanFolder(folder);
      }
      file.close();
    }
    QFile::remove(entry.absoluteFilePath());
  }
  return folders;
}

QStringList OrphanedTemporaries(const QString &folder, const QString &prefix, const QString &suffix)
{
  const QString mark = OwnMarkPattern();
  if (mark.isEmpty() || folder.isEmpty() || !QDir(folder).exists())
    return {};
  const QRegularExpression name(QLatin1Char('^') + QRegularExpression::escape(prefix) + mark +
                                QRegularExpression::escape(suffix) + QLatin1Char('$'));
  QStringList paths;
  // Names only, unsorted: nothing more than a name test is spent on a
  // stranger.
  for (const QFileInfo &entry : EndedOwnersEntries(folder, QFile::encodeName(prefix + kMark), name))
    paths << entry.absoluteFilePath();
  return paths;
}

int RemoveOrphanedTemporaries(const QString &folder, const QString &prefix, const QString &suffix)
{
  int removed = 0;
  for (const QString &path : OrphanedTemporaries(folder, prefix, suffix))
    removed += RemoveEntry(QFileInfo(path)) ? 1 : 0;
  return removed;
}
