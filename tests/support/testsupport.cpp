#include "testsupport.h"

#include <QDir>
#include <QUuid>

namespace zorvtest {

static QString g_sandbox;

void SetSandboxDir(const QString &dir) { g_sandbox = dir; }

const QString &SandboxDir() { return g_sandbox; }

QString MakeTempDir(const QString &prefix)
{
  const QString dir = g_sandbox + QLatin1Char('/') + prefix + QLatin1Char('-') +
                      QUuid::createUuid().toString(QUuid::Id128).left(12);
  QDir().mkpath(dir);
  return dir;
}

}  // namespace zorvtest
