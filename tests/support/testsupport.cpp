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

namespace zorvtest {

QList<MsgRequest> &MessageLog()
{
  static QList<MsgRequest> log;
  return log;
}

ScopedMsgAnswers::ScopedMsgAnswers(std::function<int(const MsgRequest &)> answer)
    : previous_(CurrentMsgAnswerer())
{
  SetMsgAnswerer([answer](const MsgRequest &r) {
    MessageLog().append(r);
    return answer(r);
  });
}

ScopedMsgAnswers::~ScopedMsgAnswers() { SetMsgAnswerer(previous_); }

}  // namespace zorvtest
