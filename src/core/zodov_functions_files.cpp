/*
 * Checks, creates and picks folders through Qt's file classes, and shapes file names and paths
 * purely as text, without looking at the disk. The folder functions build on one another: choosing
 * relies on creating, and browsing on the existence check.
 */
#include "zodov_functions_files.h"
#include "zodov_functions_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

QString HomeFolder() { return QDir::homePath() + u'/'; }

}  // namespace

bool DirExists(const QString &folder)
{
  return !folder.isEmpty() && QFileInfo(folder).isDir();
}

bool DirEnsureExists(const QString &folder)
{
  if (folder.isEmpty())
    return false;
  if (QFileInfo(folder).isDir())
    return true;
  // Checked again after creation, so true means that a folder really stands at the path.
  return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

QString DirChooseUsable(const QString &first, const QString &second)
{
  if (DirEnsureExists(first))
    return first;
  if (DirEnsureExists(second))
    return second;
  // This fallback ends in "/", while the two candidates are returned exactly as given.
  return HomeFolder();
}

bool DirBrowse(QString &folder)
{
  // The caller's path changes only after a confirmed choice; a missing start folder or a cancelled
  // dialog leaves it alone.
  if (!DirExists(folder))
    return false;
  const QString chosen = QFileDialog::getExistingDirectory(nullptr, QString(), folder);
  if (chosen.isEmpty())
    return false;
  folder = chosen;
  return true;
}

bool DirSetCurrentToExe()
{
  const QString dir = QCoreApplication::applicationDirPath();
  return !dir.isEmpty() && QDir::setCurrent(dir);
}

QString FileNameSanitize(const QString &text)
{
  QString out = StrTrim(text);
  // Replaced one for one, so "a/b:c" becomes "a-b-c".
  for (QChar &c : out) {
    switch (c.unicode()) {
      case u'/': case u'\\': case u':': case u'*': case u'?':
      case u'"': case u'<': case u'>': case u'|': case 0:
        c = u'-';
        break;
      default:
        break;
    }
  }
  // "." and ".." name folders, not files.
  if (out.isEmpty() || out == u"." || out == u"..")
    return QStringLiteral("filename");
  return out;
}

QString FileNameSanitizeNoDots(const QString &text)
{
  QString out = FileNameSanitize(text);
  out.replace(u'.', u' ');
  return out;
}

QString PathEnsureTrailingBackslash(const QString &path)
{
  if (path.isEmpty())
    return QStringLiteral("./");
  return path.endsWith(u'/') ? path : path + u'/';
}

QString PathStripTrailingBackslash(const QString &path)
{
  if (path.isEmpty())
    return QStringLiteral(".");
  // Only one separator goes: "/a//" becomes "/a/".
  if (path == u"/" || !path.endsWith(u'/'))
    return path;
  return path.left(path.size() - 1);
}

int LogDiscardLine(const QString &, bool) { return 0; }
