#pragma once
#include <QString>

// Why a local repository file cannot be used, in Portuguese for the user:
// missing, unreadable, empty, not a database, damaged, another program's
// database, or read-only. Empty when the file looks usable. The file is
// only read (a database is opened read-only), never changed.
QString LocalRepositoryFileProblem(const QString &path);

// The start-up message for a stored local repository that cannot be used:
// which file and why, and that it was left as it was.
QString LocalRepositoryFileMessage(const QString &path, const QString &problem);
