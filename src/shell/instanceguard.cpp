#include "instanceguard.h"

#include <QDir>
#include <QStandardPaths>

kInstanceGuard::kInstanceGuard(const QString &path) : lock_(path)
{
  lock_.setStaleLockTime(0);  // only a dead owner makes the lock stale
}

bool kInstanceGuard::Acquire() { return lock_.tryLock(0); }

QString kInstanceGuard::DefaultPath()
{
  // The name never changes between builds.
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty())
    dir = QDir::tempPath();
  return dir + QStringLiteral("/ZORV BPMN 4932061.lock");
}
