#pragma once
// Shared by the units that read rows (adoquery, adorowreader, the report
// viewer's connection) so they judge texts alike: not a public interface.
#include <QSqlDatabase>
#include <QSqlRecord>
#include <vector>

// The columns of a result that hold texts although the driver hands them
// over as bytes (MariaDB's binary-collated texts); all false elsewhere.
std::vector<bool> AdoTextColumns(const QSqlDatabase &db, const QSqlRecord &record);
