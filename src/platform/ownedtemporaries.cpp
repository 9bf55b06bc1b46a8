#include "ownedtemporaries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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

int RemoveOrphanedTemporaries(const QString &folder, const QString &prefix, const QString &suffix)
{
  const QRegularExpression name(QLatin1Char('^') + QRegularExpression::escape(prefix + kMark) +
                                QStringLiteral("(\\d{1,10})-[A-Za-z0-9]{6}") + QRegularExpression::escape(suffix) +
                                QLatin1Char('$'));
  QDir dir(folder);
  if (folder.isEmpty() || !dir.exists())
    return 0;
  int removed = 0;
  // Names only, unsorted: a folder of thousands of files is read once per
  // writer, so nothing more than a name test is spent on a stranger.
  const QByteArray start = QFile::encodeName(prefix + kMark);
  QStringList names;
  if (DIR *d = ::opendir(QFile::encodeName(folder).constData())) {
    while (const dirent *e = ::readdir(d))
      if (std::strncmp(e->d_name, start.constData(), size_t(start.size())) == 0)
        names.append(QFile::decodeName(e->d_name));
    ::closedir(d);
  }
  for (const QString &fileName : names) {
    const QRegularExpressionMatch m = name.match(fileName);
    if (!m.hasMatch())
      continue;
    const QFileInfo entry(dir.filePath(fileName));
    const qint64 pid = m.captured(1).toLongLong();
    if (pid == QCoreApplication::applicationPid() || OwnerProcessRuns(pid))
      continue;
    bool ok = false;
    if (entry.isDir() && !entry.isSymLink())
      ok = QDir(entry.absoluteFilePath()).removeRecursively();
    else
      ok = QFile::remove(entry.absoluteFilePath());
    removed += ok ? 1 : 0;
  }
  return removed;
}
