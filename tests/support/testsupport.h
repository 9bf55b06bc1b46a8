#pragma once
#include <QString>
#include <QTemporaryDir>

namespace zorvtest {

// Folder private to this test process; the settings, data and cache
// locations all point below it, so tests never touch the user's files.
const QString &SandboxDir();

// A fresh empty folder under the sandbox.
QString MakeTempDir(const QString &prefix = QStringLiteral("t"));

}  // namespace zorvtest
