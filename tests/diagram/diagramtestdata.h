#pragma once
#include <QDir>
#include <QFileInfo>
#include <QString>

// The folder of the diagram tests' reference files, beside this header.
inline QString DiagramTestDataDir()
{
  return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("data"));
}
