#pragma once
#include <QString>

// While a connection's outer transaction is open (kAdoTransaction), the
// statements with bound values that queries run on it are prepared once and
// kept: a command that writes many rows compiles each text once. Nothing is
// kept outside a transaction, so a connection closed or reopened between
// commands never meets a stale statement.
void AdoKeepStatements(const QString &connectionName, bool keep);
// How many statements the connection keeps now (for tests).
int AdoKeptStatementCount(const QString &connectionName);
