#pragma once
// Runs the site's scripts outside a browser: node's syntax check, and a
// script with a stand-in of the browser objects it reads.
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include "testsupport.h"

namespace webtest {

inline QString NodeBinary() { return QStandardPaths::findExecutable(QStringLiteral("node")); }

// node's syntax check of a script file; empty when it passes.
inline QString NodeSyntaxError(const QString &path)
{
  QProcess p;
  p.start(NodeBinary(), {QStringLiteral("--check"), path});
  if (!p.waitForFinished(20000))
    return QStringLiteral("node did not finish");
  return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAllStandardError());
}

// Runs the text in node and gives what it printed; stderr after "ERROR:"
// when it failed.
inline QString RunInNode(const QString &script)
{
  const QString path = zorvtest::MakeTempDir(QStringLiteral("node")) + QStringLiteral("/run.js");
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly))
    return QStringLiteral("ERROR: cannot write ") + path;
  f.write(script.toUtf8());
  f.close();
  QProcess p;
  p.start(NodeBinary(), {path});
  if (!p.waitForFinished(20000))
    return QStringLiteral("ERROR: node did not finish");
  if (p.exitCode() != 0)
    return QStringLiteral("ERROR: ") + QString::fromUtf8(p.readAllStandardError());
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace webtest
