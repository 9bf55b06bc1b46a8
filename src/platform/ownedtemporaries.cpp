#include "ownedtemporaries.h"

#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>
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

namespace {

const QString kMark = QStringLiteral(".zorv-");

}  // namespace

QString OwnedTemporaryTemplate(const QString &folder, const QString &prefix, const QString &suffix)
{
  return QDir(folder).filePath(prefix + kMark + QString::number(QCoreApplication::applicationPid()) +
                               QStringLiteral("-XXXXXX") + suffix);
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

}  // namespace

int RemoveOrphanedDocumentTemporaries(const QString &folder)
{
  static const QRegularExpression name(QStringLiteral("^\\..+") + QRegularExpression::escape(kMark) +
                                       QStringLiteral("(\\d{1,10})-[A-Za-z0-9]{6}(\\.tmp(\\.[A-Za-z0-9]{6})?|\\.xlsx)?$"));
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    return 0;
  int removed = 0;
  for (const QFileInfo &entry : EndedOwnersEntries(folder, QByteArrayLiteral("."), name)) {
    // Only files: a folder or a link of that name is not one of ours.
    if (entry.isFile() && !entry.isSymLink())
      removed += QFile::remove(entry.absoluteFilePath()) ? 1 : 0;
  }
  return removed;
}

namespace {

const QString kFolderNotePrefix = QStringLiteral("zorv-folders");
// A note is ours, but read with bounds all the same.
constexpr qint64 kFolderNoteMaxBytes = 1 << 20;

QString FolderNotesPath()
{
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// This process's note, dropped when it ends normally: everything it wrote
// beside documents went with it.
struct FolderNote {
  QMutex lock;
  QString path;
  QSet<QString> folders;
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

}  // namespace

void NoteDocumentTemporaryFolder(const QString &folder)
{
  const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  if (folder.isEmpty() || clean.contains(QLatin1Char('\n')))
    return;
  FolderNote &note = OwnFolderNote();
  const QMutexLocker locked(&note.lock);
  if (note.folders.contains(clean))
    return;
  const QByteArray line = QFile::encodeName(clean) + '\n';
  if (note.path.isEmpty()) {
    const QString notes = FolderNotesPath();
    if (notes.isEmpty() || !QDir().mkpath(notes))
      return;
    QTemporaryFile file(OwnedTemporaryTemplate(notes, kFolderNotePrefix));
    if (!file.open() || file.write(line) != line.size() || !file.flush())
      return;
    file.setAutoRemove(false);
    note.path = file.fileName();
  } else {
    QFile file(note.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line) != line.size())
      return;
  }
  note.folders.insert(clean);
}

int RemoveNotedDocumentTemporaries()
{
  const QString notes = FolderNotesPath();
  if (notes.isEmpty() || !QFileInfo(notes).isDir())
    return 0;
  const QRegularExpression name(QLatin1Char('^') + QRegularExpression::escape(kFolderNotePrefix + kMark) +
                                QStringLiteral("(\\d{1,10})-[A-Za-z0-9]{6}$"));
  int removed = 0;
  for (const QFileInfo &entry : EndedOwnersEntries(notes, QFile::encodeName(kFolderNotePrefix + kMark), name)) {
    if (entry.isSymLink() || !entry.isFile())
      continue;
    QFile file(entry.absoluteFilePath());
    if (file.open(QIODevice::ReadOnly)) {
      const QList<QByteArray> lines = file.read(kFolderNoteMaxBytes).split('\n');
      for (const QByteArray &line : lines) {
        const QString folder = QFile::decodeName(line);
        if (!line.isEmpty() && QDir::isAbsolutePath(folder))
          removed += RemoveOrphanedDocumentTemporaries(folder);
      }
      file.close();
    }
    QFile::remove(entry.absoluteFilePath());
  }
  return removed;
}

int RemoveStaleTemporaries(const QString &folder, const QString &pattern, qint64 maxAgeSeconds, bool folders)
{
  const QRegularExpression name(QLatin1Char('^') + pattern + QLatin1Char('$'));
  if (folder.isEmpty() || !QFileInfo(folder).isDir() || !name.isValid())
    return 0;
  const QDir dir(folder);
  const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-maxAgeSeconds);
  int removed = 0;
  for (const QString &fileName : NamesStartingWith(folder, QByteArray())) {
    if (!name.match(fileName).hasMatch())
      continue;
    const QFileInfo entry(dir.filePath(fileName));
    if (entry.isSymLink() || (entry.isDir() && !folders))
      continue;
    // A folder counts by its newest entry: a live run writes into it.
    QDateTime changed = entry.lastModified().toUTC();
    if (entry.isDir() && !entry.isSymLink())
      for (const QFileInfo &inner : QDir(entry.absoluteFilePath()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        changed = std::max(changed, inner.lastModified().toUTC());
    if (changed > before)
      continue;
    removed += RemoveEntry(entry) ? 1 : 0;
  }
  return removed;
}

int RemoveOrphanedTemporaries(const QString &folder, const QString &prefix, const QString &suffix)
{
  const QRegularExpression name(QLatin1Char('^') + QRegularExpression::escape(prefix + kMark) +
                                QStringLiteral("(\\d{1,10})-[A-Za-z0-9]{6}") + QRegularExpression::escape(suffix) +
                                QLatin1Char('$'));
  if (folder.isEmpty() || !QDir(folder).exists())
    return 0;
  int removed = 0;
  // Names only, unsorted: a folder of thousands of files is read once per
  // writer, so nothing more than a name test is spent on a stranger.
  for (const QFileInfo &entry : EndedOwnersEntries(folder, QFile::encodeName(prefix + kMark), name))
    removed += RemoveEntry(entry) ? 1 : 0;
  return removed;
}
