// Row finders on a local repository: free spot, unique name, reusable object.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "adoquery.h"
#include "dialectwords.h"
#include "kdbmidas_functions.h"
#include "repositoryschema.h"

namespace {

// The function-local static makes the folder on first use and deletes it with its content at
// program exit, so the file in it serves every benchmark below.
QTemporaryDir &RowsFolder()
{
  static QTemporaryDir dir;
  return dir;
}

// One file, made once: model "MB" with 6000 occurrences where every
// candidate spot clashes only with the last row read; 10,000 group names of
// project "PB" (300 of them colliding with "Order"); 20,000 objects of
// type 5 in group "GB", none named like the one looked for.
QString RowsRepository()
{
  const QString path = RowsFolder().path() + QStringLiteral("/rows-bench.sqlite");
  // The file itself marks that the work is done: the first caller fills it, later callers in the
  // same run only get the path.
  if (QFile::exists(path))
    return path;
  {
    // The copy of the connection and the queries on it live in this inner block, because Qt wants
    // them gone before removeDatabase is called for their name.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-rows-make"));
    db.setDatabaseName(path);
    db.open();
    CreateRepositorySchema(db, DialectSqlite);
    // One transaction holds all 36,000 inserts; without it SQLite would commit each one by itself,
    // which is far slower.
    db.transaction();
    QSqlQuery occ(db);
    occ.prepare(QStringLiteral("INSERT INTO dbObjectOcc (ObjectOccID, ObjectID, ModelID, PositionX, PositionY, "
                               "SizeX, SizeY, Color, FlagOpen) VALUES (?, 'O', 'MB', ?, ?, ?, ?, 0, 0)"));
    for (int i = 0; i < 6000; ++i) {
      const bool last = i == 5999;
      // The values follow the order of the placeholders: id, X, Y, width, height. Rows 0 to 5998
      // are 10 x 10 boxes from (40000, 40000) to (45998, 40000), far from the origin; row 5999 is
      // a 20000 x 20000 box at (0, 0).
      for (const QVariant &v : QVariantList{QStringLiteral("S%1").arg(i), last ? 0 : 40000 + i, last ? 0 : 40000,
                                            last ? 20000 : 10, last ? 20000 : 10})
        occ.addBindValue(v);
      occ.exec();
    }
    QSqlQuery group(db);
    group.prepare(QStringLiteral("INSERT INTO dbGroup (GroupID, DatabaseID, GroupLevel, Name) VALUES (?, 'PB', 1, ?)"));
    for (int i = 0; i < 10000; ++i) {
      // The number is padded to two digits: i = 7 gives "Order #07" and i = 120 gives "Order
      // #120". The taken names thus run without a gap from "Order" to "Order #299".
      const QString name = i == 0 ? QStringLiteral("Order")
                           : i < 300 ? QStringLiteral("Order #%1").arg(i, 2, 10, QLatin1Char('0'))
                                     : QStringLiteral("Grupo %1").arg(i);
      group.addBindValue(QStringLiteral("G%1").arg(i));
      group.addBindValue(name);
      group.exec();
    }
    QSqlQuery object(db);
    object.prepare(QStringLiteral("INSERT INTO dbObject (ObjectID, GroupID, ObjectType, Name, FlagOpen) "
                                  "VALUES (?, 'GB', 5, ?, 0)"));
    for (int i = 0; i < 20000; ++i) {
      object.addBindValue(QStringLiteral("O%1").arg(i));
      object.addBindValue(QString::fromUtf8("Atividade de aprovação nº %1").arg(i));
      object.exec();
    }
    db.commit();
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("bench-rows-make"));
  return path;
}

// The query keeps a pointer to the connection, so the connection is declared first and destroyed
// last. Building this object also fills the repository if needed, so create it before the timed
// loop.
struct RowsBenchConnection {
  kAdoConnection connection;
  kAdoQuery query;
  RowsBenchConnection()
  {
    kAdoConnectionParams p;
    p.Driver = QStringLiteral("QSQLITE");
    p.DatabaseName = RowsRepository();
    connection.Open(p);
    query.SetConnection(&connection);
  }
};

void BM_FreeSpotAmong6000Occurrences(benchmark::State &state)
{
  RowsBenchConnection db;
  if (SqlFindFreeOccPosition(db.query, QStringLiteral("MB"), QSize(160, 96)) != QPoint(36, 36))
    state.SkipWithError("the occurrences are missing");
  for (auto _ : state)
    benchmark::DoNotOptimize(SqlFindFreeOccPosition(db.query, QStringLiteral("MB"), QSize(160, 96)));
}
BENCHMARK(BM_FreeSpotAmong6000Occurrences)->Unit(benchmark::kMillisecond);

void BM_UniqueNameAmong10000Siblings(benchmark::State &state)
{
  RowsBenchConnection db;
  const QString select = QStringLiteral("SELECT Name FROM dbGroup WHERE DatabaseID = ?");
  // With "Order" and #01 to #299 taken, the first free number is 300. Another answer means the
  // rows are not as expected, and the error set here keeps the loop from running.
  if (SqlMakeUniqueName(db.query, select, QStringLiteral("Order"), {QStringLiteral("PB")}) != QStringLiteral("Order #300"))
    state.SkipWithError("the sibling names are missing");
  for (auto _ : state)
    benchmark::DoNotOptimize(SqlMakeUniqueName(db.query, QStringLiteral("SELECT Name FROM dbGroup WHERE DatabaseID = ?"),
                                               QStringLiteral("Order"), {QStringLiteral("PB")}));
}
BENCHMARK(BM_UniqueNameAmong10000Siblings)->Unit(benchmark::kMillisecond);

void BM_ReusableObjectAmong20000(benchmark::State &state)
{
  RowsBenchConnection db;
  for (auto _ : state) {
    // The name is set again in each turn, so a call that changed it could not alter the next
    // search. No stored name matches it.
    QString name = QStringLiteral("Nada parecido");
    benchmark::DoNotOptimize(SqlFindReusableObject(db.query, QStringLiteral("GB"), 5, name));
  }
}
BENCHMARK(BM_ReusableObjectAmong20000)->Unit(benchmark::kMillisecond);

}  // namespace
