// Project backup files: writing a generated project of about 100,000 rows,
// scanning the file, and restoring it as a new project, on a SQLite file
// and (when the test server's variables are set) on MariaDB. Beside each,
// its limit: the same rows read by a plain forward-only query with the same
// bytes written to a file; the file read line by line alone; the same rows
// inserted by one prepared INSERT per table in one transaction. Peak memory
// is reset before each run and reported beside the file size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "backupwriter.h"
#include "benchrepository.h"
#include "kclassfile.h"
#include "kclassfileimport.h"
#include "kdbmidas_functions.h"

namespace {

using benchrepo::Target;

constexpr int kObjects = 5000, kOccurrences = 30000, kConnectors = 30000, kImages = 100, kModels = 100;
const QString kProject = QStringLiteral("D{BENCH}");

QTemporaryDir &Folder()
{
  static QTemporaryDir dir;
  return dir;
}

// Resets the peak resident size; the peak since then in kB.
void ResetPeak()
{
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly))
    f.write("5");
}
double PeakKb()
{
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray &line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').value(0).toDouble();
  return 0;
}

struct Bench {
  benchrepo::Repo repo{QStringLiteral("backup")};
  QString error;
  QString file;
};

bool Insert(QSqlQuery &q, const QVariantList &values)
{
  for (const QVariant &v : values)
    q.addBindValue(v);
  if (q.exec())
    return true;
  static int told = 0;
  if (told++ < 3)
    qWarning("bench insert failed: %s", qPrintable(q.lastError().text()));
  return false;
}

// One repository per target, filled once.
Bench &Get(Target target)
{
  // The writers show the hourglass: a GUI application must exist.
  if (!QCoreApplication::instance()) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "zorv_bench";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  // Never destroyed: the connections must outlive nothing at exit.
  static Bench *sqlite = new Bench, *mariadb = new Bench;
  Bench &b = target == Target::Sqlite ? *sqlite : *mariadb;
  if (!b.file.isEmpty() || !b.error.isEmpty())
    return b;
  b.error = benchrepo::OpenRepo(b.repo, target, Folder().filePath(QStringLiteral("backup.sqlite")),
                                QStringLiteral("backup"));
  if (!b.error.isEmpty())
    return b;
  QSqlDatabase db = b.repo.connection.Database();
  db.transaction();
  QSqlQuery q(db);
  const QString stamp = QStringLiteral("2024-03-15 14:05:09");
  q.prepare(QStringLiteral("INSERT INTO dbDatabase (DatabaseID, Name, Option01, Option02, Option03, Option04, Option05) "
                           "VALUES (?, 'Bench', 0, 0, 0, 0, 0)"));
  Insert(q, {kProject});
  q.prepare(QStringLiteral("INSERT INTO dbGroup (GroupID, DatabaseID, Name, GroupLevel) VALUES (?, ?, ?, 1)"));
  Insert(q, {QStringLiteral("G{R}"), kProject, QStringLiteral("ZORV_Objects_Repository")});
  Insert(q, {QStringLiteral("G{1}"), kProject, QStringLiteral("Processos")});
  q.prepare(QStringLiteral("INSERT INTO dbModel (ModelID, GroupID, Name, ModelType, ModelLevel, Width, Height, "
                           "FlagOpen, CreationDate) VALUES (?, 'G{1}', ?, 20, 1, 2000, 1500, 0, ?)"));
  for (int i = 0; i < kModels; ++i)
    Insert(q, {QStringLiteral("M{%1}").arg(i), QStringLiteral("Modelo %1").arg(i), stamp});
  const QByteArray image(200 * 1024, '\x5A');
  q.prepare(QStringLiteral("INSERT INTO dbObject (ObjectID, GroupID, Name, ObjectType, Description, BlobImage, "
                           "FlagOpen, CreationDate) VALUES (?, 'G{R}', ?, 10, ?, ?, 0, ?)"));
  for (int i = 0; i < kObjects; ++i)
    Insert(q, {QStringLiteral("O{%1}").arg(i), QStringLiteral("Atividade %1").arg(i),
               QStringLiteral("Descrição da atividade %1, com texto").arg(i),
               i < kImages ? QVariant(image) : QVariant(QMetaType::fromType<QByteArray>()), stamp});
  q.prepare(QStringLiteral("INSERT INTO dbObjectOcc (ObjectOccID, ObjectID, ModelID, ObjectOccType, PositionX, "
                           "PositionY, SizeX, SizeY, Color, FlagOpen, FontName, CreationDate) VALUES (?, ?, ?, 10, ?, ?, 120, "
                           "60, 0, 0, 'Tahoma', ?)"));
  for (int i = 0; i < kOccurrences; ++i)
    Insert(q, {QStringLiteral("S{%1}").arg(i), QStringLiteral("O{%1}").arg(i % kObjects),
               QStringLiteral("M{%1}").arg(i % kModels), (i * 7) % 3000, (i * 13) % 2000, stamp});
  q.prepare(QStringLiteral("INSERT INTO dbConnector (ConnectorID, GroupID, ConnectorType, ObjectIDOrigin, "
                           "ObjectIDDestiny, FlagOpen) VALUES (?, 'G{R}', 1, ?, ?, 0)"));
  for (int i = 0; i < kConnectors; ++i)
    Insert(q, {QStringLiteral("C{%1}").arg(i), QStringLiteral("O{%1}").arg(i % kObjects),
               QStringLiteral("O{%1}").arg((i + 1) % kObjects)});
  q.prepare(QStringLiteral("INSERT INTO dbConnectorOcc (ConnectorOccID, ConnectorID, ModelID, ObjectOccIDOrigin, "
                           "ObjectOccIDDestiny, QuantPoints, DockOrigin, DockDestiny, BreakX, BreakY, FlagOpen, "
                           "Point1X, Point1Y, Point2X, Point2Y, Point3X, Point3Y, Point4X, Point4Y, Point5X, Point5Y, Point6X, Point6Y) VALUES (?, ?, ?, ?, ?, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
  for (int i = 0; i < kConnectors; ++i)
    Insert(q, {QStringLiteral("X{%1}").arg(i), QStringLiteral("C{%1}").arg(i), QStringLiteral("M{%1}").arg(i % kModels),
               QStringLiteral("S{%1}").arg(i), QStringLiteral("S{%1}").arg((i + 1) % kOccurrences)});
  db.commit();
  b.file = Folder().filePath(target == Target::Sqlite ? QStringLiteral("s.zrv") : QStringLiteral("m.zrv"));
  kClassFile file;
  if (!WriteProjectBackup(file, b.repo.query, nullptr, b.file, kProject))
    b.error = QStringLiteral("the first backup failed");
  return b;
}

Bench *Ready(benchmark::State &state, Target target)
{
  Bench &b = Get(target);
  if (b.error.isEmpty())
    return &b;
  state.SkipWithError(b.error.toStdString().c_str());
  return nullptr;
}

const QStringList kSelects{
    "SELECT * FROM dbDatabase WHERE DatabaseID = ?",
    "SELECT * FROM dbGroup WHERE DatabaseID = ?",
    "SELECT * FROM dbModel WHERE GroupID IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)",
    "SELECT * FROM dbObject WHERE GroupID IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)",
    "SELECT dbObjectOcc.* FROM dbObjectOcc, dbObject WHERE dbObjectOcc.ObjectID = dbObject.ObjectID AND "
    "dbObject.GroupID IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)",
    "SELECT * FROM dbConnector WHERE GroupID IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)",
    "SELECT dbConnectorOcc.* FROM dbConnectorOcc, dbConnector WHERE dbConnectorOcc.ConnectorID = "
    "dbConnector.ConnectorID AND dbConnector.GroupID IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)"};

void BM_BackupWrite(benchmark::State &state, Target target)
{
  Bench *ready = Ready(state, target);
  if (!ready)
    return;
  Bench &b = *ready;
  const QString out = Folder().filePath(QStringLiteral("w.zrv"));
  double peak = 0;
  for (auto _ : state) {
    ResetPeak();
    kClassFile file;
    if (!WriteProjectBackup(file, b.repo.query, nullptr, out, kProject))
      state.SkipWithError("backup failed");
    peak = PeakKb();
  }
  state.counters["file_MB"] = double(QFile(out).size()) / 1e6;
  state.counters["peak_MB"] = peak / 1024;
}

// The limit: the same rows by a plain forward-only read, the same bytes written.
void BM_BackupWriteLimit(benchmark::State &state, Target target)
{
  Bench *ready = Ready(state, target);
  if (!ready)
    return;
  Bench &b = *ready;
  QFile source(b.file);
  source.open(QIODevice::ReadOnly);
  const QByteArray bytes = source.readAll();
  for (auto _ : state) {
    qint64 values = 0;
    for (const QString &sql : kSelects) {
      QSqlQuery q(b.repo.connection.Database());
      q.setForwardOnly(true);
      q.prepare(sql);
      q.addBindValue(kProject);
      q.exec();
      const int n = q.record().count();
      while (q.next())
        for (int i = 0; i < n; ++i)
          values += q.value(i).isNull() ? 0 : 1;
    }
    QFile out(Folder().filePath(QStringLiteral("limit.bin")));
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (qsizetype at = 0; at < bytes.size(); at += 1 << 16)
      out.write(bytes.constData() + at, std::min<qsizetype>(1 << 16, bytes.size() - at));
    out.close();
    benchmark::DoNotOptimize(values);
  }
}

void BM_BackupScan(benchmark::State &state, Target target)
{
  Bench *ready = Ready(state, target);
  if (!ready)
    return;
  Bench &b = *ready;
  double peak = 0;
  for (auto _ : state) {
    ResetPeak();
    kClassFileImport reader;
    if (!reader.OpenBackup(b.file))
      state.SkipWithError("open failed");
    peak = PeakKb();
  }
  state.counters["file_MB"] = double(QFile(b.file).size()) / 1e6;
  state.counters["peak_MB"] = peak / 1024;
}

void BM_BackupScanLimit(benchmark::State &state, Target target)
{
  Bench *ready = Ready(state, target);
  if (!ready)
    return;
  Bench &b = *ready;
  for (auto _ : state) {
    QFile f(b.file);
    f.open(QIODevice::ReadOnly);
    qint64 lines = 0;
    while (!f.atEnd()) {
      f.readLine();
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
}

void BM_BackupRestore(benchmark::State &state, Target target)
{
  Bench *ready = Ready(state, target);
  if (!ready)
    return;
  Bench &b = *ready;
  kAdoQuery aux(&b.repo.connection);
  double peak = 0;
  for (auto _ : state) {
    ResetPeak();
    kClassFileImport reader;
    reader.SetDataSources(&b.repo.query, &aux, nullptr);
    if (!reader.OpenBackup(b.file) || !reader.ImportBackup(1, QStringLiteral("0")))
      state.SkipWithError("restore failed");
    peak = PeakKb();
  }
  state.counters["peak_MB"] = peak / 1024;
}

// The limit: the same rows inserted again by one prepared INSERT per table
// in one transaction (rolled back).
void BM_BackupRestoreLimit(benchmark::State &state, Target target)
{
  Bench *ready = Ready(state, target);
  if (!ready)
    return;
  Bench &b = *ready;
  static const QStringList tables{"dbDatabase", "dbGroup", "dbModel", "dbObject", "dbObjectOcc", "dbConnector",
                                  "dbConnectorOcc"};
  for (auto _ : state) {
    QSqlDatabase db = b.repo.connection.Database();
    QList<QList<QVariantList>> rows;
    QList<QStringList> names;
    for (const QString &sql : kSelects) {
      QSqlQuery q(db);
      q.setForwardOnly(true);
      q.prepare(sql);
      q.addBindValue(kProject);
      q.exec();
      QStringList n;
      for (int i = 0; i < q.record().count(); ++i)
        n << q.record().fieldName(i);
      names << n;
      rows.append(QList<QVariantList>());
      while (q.next()) {
        QVariantList r;
        for (int i = 0; i < n.size(); ++i)
          r << q.value(i);
        r[0] = QVariant(QString(r[0].toString() + QStringLiteral("#")));
        rows.last().append(r);
      }
    }
    db.transaction();
    for (int t = 0; t < tables.size(); ++t) {
      QSqlQuery q(db);
      q.prepare(QStringLiteral("INSERT INTO ") + tables[t] + QStringLiteral(" (") + names[t].join(u',') +
                QStringLiteral(") VALUES (") + QStringList(names[t].size(), QStringLiteral("?")).join(u',') + u')');
      for (const QVariantList &r : rows[t]) {
        for (const QVariant &v : r)
          q.addBindValue(v);
        q.exec();
      }
    }
    db.rollback();
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_BackupWrite, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_BackupWriteLimit, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_BackupScan, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_BackupScanLimit, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_BackupRestore, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BackupRestoreLimit, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BackupWrite, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BackupWriteLimit, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BackupScan, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BackupScanLimit, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BackupRestore, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BackupRestoreLimit, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
