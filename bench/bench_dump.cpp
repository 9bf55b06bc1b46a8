// Table dumps of a large occurrence table into a UTF-8 file.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "adoquery.h"
#include "dialectwords.h"
#include "kclassfile.h"
#include "kdbmidas_functions.h"
#include "repositoryschema.h"

namespace {

constexpr int kRows = 100000;

// The folder is made on first use and removed with its contents at program exit. The database and
// the dump share it.
QTemporaryDir &Folder()
{
  static QTemporaryDir dir;
  return dir;
}

// A local repository file with kRows occurrences, made once.
QString RepositoryWithOccurrences()
{
  const QString path = Folder().path() + QStringLiteral("/dump-bench.sqlite");
  // The folder is new in each process, so a file found here was made by an earlier call in the
  // same run.
  if (QFile::exists(path))
    return path;
  {
    // The inner block ends the life of db and q before removeDatabase is called; Qt warns that a
    // connection is still in use when copies of it remain.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-dump-make"));
    db.setDatabaseName(path);
    db.open();
    CreateRepositorySchema(db, DialectSqlite);
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "INSERT INTO dbObjectOcc (ObjectOccID, ObjectID, ModelID, ObjectOccType, PositionX, PositionY, "
        "SizeX, SizeY, Color, BorderColor, FontName, FontSize, FlagOpen, CreationGUID, CreationUser, "
        "CreationDate, LastChangeDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // A fixed time rather than the current one, so the dumped text has the same length and content
    // in each run.
    const QString stamp = QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (int i = 0; i < kRows; ++i) {
      const QString id = QStringLiteral("{S%1-0B7E-4D21-9A6C-3E5F7D9B1C24}").arg(i, 8, 10, QLatin1Char('0'));
      // Three occurrences share an object and 500 share a model: row 1000 belongs to {O333} and
      // {M2}. The 17 values must stay in the order of the columns above, as they are bound by
      // position.
      const QVariantList values{id, QStringLiteral("{O%1}").arg(i / 3), QStringLiteral("{M%1}").arg(i / 500),
                                i % 200, (i * 7) % 3000, (i * 13) % 2000, 120, 60, 0xC0FFEE, 0x404040,
                                QStringLiteral("Tahoma"), 11, 0, id, QStringLiteral("usuário"), stamp, stamp};
      for (const QVariant &v : values)
        q.addBindValue(v);
      q.exec();
    }
    db.commit();
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("bench-dump-make"));
  return path;
}

void BM_DumpOccurrences(benchmark::State &state)
{
  kAdoConnection connection;
  kAdoConnectionParams p;
  p.Driver = QStringLiteral("QSQLITE");
  p.DatabaseName = RepositoryWithOccurrences();
  connection.Open(p);
  kAdoQuery query(&connection);
  SqlOpenQuery(query, QStringLiteral("SELECT * FROM dbObjectOcc"));
  // The roles are worked out once, outside the timed loop.
  const kDumpRoles roles = SqlDumpRolesOf(query, QStringLiteral("dbObjectOcc"));
  const QString out = Folder().path() + QStringLiteral("/dump.txt");
  int rows = 0;
  for (auto _ : state) {
    // A new file object writes the same path each time, so creating and closing the file count in
    // the result.
    kClassFile f;
    f.CreateForWriting(out, 1);
    rows = f.WriteDataSet(query, nullptr, 0, roles);
    f.Close();
  }
  state.counters["rows"] = rows;
  // A rate counter is divided by the measured time, so the rows of all iterations are given:
  // 100,000 rows in 3 iterations count as 300,000.
  state.counters["rows_per_s"] = benchmark::Counter(double(rows) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DumpOccurrences)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
