#include "pendingtarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

#include "ownedtemporaries.h"

kPendingTarget::kPendingTarget(const QString &target, bool sweepLeftovers) : target_(target)
{
  const QFileInfo info(target);
  if (info.fileName().isEmpty() || !info.absoluteDir().exists())
    return;
  // What ended writers left in the folder goes first, once in a run.
  const QString prefix = QStringLiteral(".") + info.fileName();
  if (sweepLeftovers)
    PrepareDocumentTemporaryFolder(info.absolutePath());
  QTemporaryFile reserve(OwnedTemporaryTemplate(info.absolutePath(), prefix));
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
