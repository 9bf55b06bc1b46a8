#include "pendingtarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

kPendingTarget::kPendingTarget(const QString &target) : target_(target)
{
  const QFileInfo info(target);
  if (info.fileName().isEmpty() || !info.absoluteDir().exists())
    return;
  QTemporaryFile reserve(info.absoluteDir().filePath(QStringLiteral(".") + info.fileName() +
                                                     QStringLiteral(".XXXXXX")));
  reserve.setAutoRemove(false);
  if (reserve.open()) {
    path_ = reserve.fileName();
    reserve.close();
  }
}

kPendingTarget::~kPendingTarget()
{
  if (!path_.isEmpty())
    QFile::remove(path_);
}

// rename() replaces the target in one step; QFile::rename would refuse an
// existing target.
bool kPendingTarget::ReplaceTarget()
{
  if (path_.isEmpty() ||
      std::rename(QFile::encodeName(path_).constData(), QFile::encodeName(target_).constData()) != 0)
    return false;
  path_.clear();
  return true;
}
