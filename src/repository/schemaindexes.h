#pragma once
#include <QString>

// The name of the table's index whose first column is the one given, as
// the repository's schema creates it: "PRIMARY" for the primary key's
// first column, "IX_<table>_<n>" for the table's n-th index; empty when no
// index starts with it.
QString SchemaIndexName(const QString &table, const QString &column);
