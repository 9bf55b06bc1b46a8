// Project backup files: writing a generated project of about 100,000 rows,
// scanning the file, and restoring it as a new project (also a project of a
// fifth of the rows, to show the growth), on a SQLite file and (when the test
// server's variables are set) on MariaDB. Beside each, its limit: the same
// rows read by a plain forward-only query with the same bytes written to a
// file; the file read line by line alone; the file scanned and its rows
// inserted with new ids by one prepared INSERT per table in one transaction.
// Peak memory is reset before each run and reported beside the file size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "backupwriter.h"
#include "benchrepository.h"
#include "kclassfile.h"
#include "kclassfileimport.h"
#include "dialectwords.h"
#include "kdbmidas_functions.h"
#include "repositoryschema.h"
#include "zodov_functions_escape.h"

namespace {

using benchrepo::Target;

// Fill also writes one occurrence per connector, one database row and two groups, so the whole
// project holds 5,000 + 3 × 30,000 + 100 + 3 = 95,103 rows. All the counts divide by 5 without
// remainder, which gives the fifth 19,023 rows.
constexpr int kObjects = 5000, kOccurrences = 30000, kConnectors = 30000, kImages = 100, kModels = 100;
const QString kProject = QStringLiteral("D{BENCH}"), kFifth = QStringLiteral("D{FIFTH}");

// Both targets keep their files in this one directory, so file names must differ by target where
// the files have to coexist. It is created at first use and removed with its contents when static
// objects are destroyed.
QTemporaryDir &Folder()
{
  static QTemporaryDir dir;
  return dir;
}

// Resets the peak resident size; the peak since then in kB.
void ResetPeak()
{
  // On Linux, writing 5 here sets VmHWM back to the current resident size. When the file cannot be
  // opened nothing is reset, and the next peak is then the highest since the last successful reset
  // or the process start.
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly))
    f.write("5");
}
// Takes the first line that begins with the field, colon included, and keeps the number before the
// unit: "VmHWM:   123456 kB" gives 123456. An unreadable file or an absent field gives 0.
double StatusKb(const QByteArray &field)
{
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray &line : f.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(field.size()).trimmed().split(' ').value(0).toDouble();
  return 0;
}
double PeakKb() { return StatusKb("VmHWM:"); }

// One target's repository with its two backup files. A text in error means that the setup failed;
// error and file both empty mean that Get has not yet tried this target.
struct Bench {
  // One connection name per target: the two repositories are open at once.
  explicit Bench(const QString &connection) : repo(connection) {}
  benchrepo::Repo repo;
  QString error;
  QString file;
  QString fifth;  // a project of a fifth of the rows
};

// Binds the values to the placeholders by position, so their order must follow the prepared
// statement. Each exec starts the positions again, which lets Fill prepare once and insert
// thousands of rows through the same query.
bool Insert(QSqlQuery &q, const QVariantList &values)
{
  for (const QVariant &v : values)
    q.addBindValue(v);
  if (q.exec())
    return true;
  // The count is shared by all tables and both targets, so at most three failures are printed in
  // the whole process. Fill does not look at the result, which makes these lines the trace a
  // failed insert leaves.
  static int told = 0;
  if (told++ < 3)
    qWarning("bench insert failed: %s", qPrintable(q.lastError().text()));
  return false;
}

// Fills a project: its ids carry the tag, its counts are divided by part.
void Fill(QSqlDatabase db, const QString &project, const QString &tag, int part)
{
  // The fifth gets 1,000 objects, 6,000 occurrences, 6,000 connectors, 20 images and 20 models. A
  // new count must stay divisible by part, or the two projects no longer have the same
  // proportions.
  const int objects = kObjects / part, occurrences = kOccurrences / part, connectors = kConnectors / part;
  const int images = kImages / part, models = kModels / part;
  // Builds keys such as O{7} without a tag and O{f7} with the tag "f". The tag keeps the two
  // projects' keys apart, because both are stored in the same tables. The number is a QVariant so
  // that "R" can stand in its place for the repository group.
  const auto id = [&tag](char kind, const QVariant &n) {
    return QString(QLatin1Char(kind) + QStringLiteral("{") + tag + n.toString() + QStringLiteral("}"));
  };
  const QString repository = id('G', QStringLiteral("R")), group = id('G', 1);
  // All rows go into one transaction. Committed one by one, some 95,000 inserts would make SQLite
  // synchronise its file after each of them.
  db.transaction();
  QSqlQuery q(db);
  const QString stamp = QStringLiteral("2024-03-15 14:05:09");
  q.prepare(QStringLiteral("INSERT INTO dbDatabase (DatabaseID, Name, Option01, Option02, Option03, Option04, Option05) "
                           "VALUES (?, 'Bench', 0, 0, 0, 0, 0)"));
  Insert(q, {project});
  q.prepare(QStringLiteral("INSERT INTO dbGroup (GroupID, DatabaseID, Name, GroupLevel) VALUES (?, ?, ?, 1)"));
  Insert(q, {repository, project, QStringLiteral("ZORV_Objects_Repository")});
  Insert(q, {group, project, QStringLiteral("Processos")});
  q.prepare(QStringLiteral("INSERT INTO dbModel (ModelID, GroupID, Name, ModelType, ModelLevel, Width, Height, "
                           "FlagOpen, CreationDate) VALUES (?, ?, ?, 20, 1, 2000, 1500, 0, ?)"));
  for (int i = 0; i < models; ++i)
    Insert(q, {id('M', i), group, QStringLiteral("Modelo %1").arg(i), stamp});
  // One picture is 204,800 bytes, or 409,600 digits in hexadecimal. The 100 pictures of the whole
  // project thus make about 41 MB of text, a large part of what the benchmarks write and read.
  const QByteArray image(200 * 1024, '\x5A');
  q.prepare(QStringLiteral("INSERT INTO dbObject (ObjectID, GroupID, Name, ObjectType, Description, BlobImage, "
                           "FlagOpen, CreationDate) VALUES (?, ?, ?, 10, ?, ?, 0, ?)"));
  // Only the first objects carry the picture. The others bind a null that still has the byte-array
  // type, so the column receives NULL and not an empty value.
  for (int i = 0; i < objects; ++i)
    Insert(q, {id('O', i), repository, QStringLiteral("Atividade %1").arg(i),
               QStringLiteral("Descrição da atividade %1, com texto").arg(i),
               i < images ? QVariant(image) : QVariant(QMetaType::fromType<QByteArray>()), stamp});
  q.prepare(QStringLiteral("INSERT INTO dbObjectOcc (ObjectOccID, ObjectID, ModelID, ObjectOccType, PositionX, "
                           "PositionY, SizeX, SizeY, Color, FlagOpen, FontName, CreationDate) VALUES (?, ?, ?, 10, ?, ?, 120, "
                           "60, 0, 0, 'Tahoma', ?)"));
  // The remainders spread the occurrences evenly: in the whole project each object gets 30,000 /
  // 5,000 = 6 and each model 300. Positions stay within 0 to 2999 across and 0 to 1999 down.
  for (int i = 0; i < occurrences; ++i)
    Insert(q, {id('S', i), id('O', i % objects), id('M', i % models), (i * 7) % 3000, (i * 13) % 2000, stamp});
  q.prepare(QStringLiteral("INSERT INTO dbConnector (ConnectorID, GroupID, ConnectorType, ObjectIDOrigin, "
                           "ObjectIDDestiny, FlagOpen) VALUES (?, ?, 1, ?, ?, 0)"));
  // Each connector leads from one object to the next, and the remainder closes the ring: connector
  // 4999 of the whole project goes from O{4999} back to O{0}, so no connector points to an object
  // that does not exist.
  for (int i = 0; i < connectors; ++i)
    Insert(q, {id('C', i), repository, id('O', i % objects), id('O', (i + 1) % objects)});
  q.prepare(QStringLiteral("INSERT INTO dbConnectorOcc (ConnectorOccID, ConnectorID, ModelID, ObjectOccIDOrigin, "
                           "ObjectOccIDDestiny, QuantPoints, DockOrigin, DockDestiny, BreakX, BreakY, FlagOpen, "
                           "Point1X, Point1Y, Point2X, Point2Y, Point3X, Point3Y, Point4X, Point4Y, Point5X, Point5Y, Point6X, Point6Y) VALUES (?, ?, ?, ?, ?, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
  // Occurrence i shows object i % objects, the same object connector i starts from, and the next
  // occurrence shows its destination. This holds because occurrences is a multiple of objects, and
  // S{i} exists for each i because there are as many connectors as occurrences.
  for (int i = 0; i < connectors; ++i)
    Insert(q, {id('X', i), id('C', i), id('M', i % models), id('S', i), id('S', (i + 1) % occurrences)});
  db.commit();
}

// One repository per target, filled once.
Bench &Get(Target target)
{
  // The writers show the hourglass: a GUI application must exist.
  if (!QCoreApplication::instance()) {
    // Qt reads the platform when QApplication is constructed, so this has to come first. A value
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication holds a reference to argc and uses argv as long as it lives, hence the static
    // storage for both.
    static int argc = 1;
    static char name[] = "zorv_bench";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  // Never destroyed: the connections must outlive nothing at exit.
  static Bench *sqlite = new Bench(QStringLiteral("backup-sqlite")),
               *mariadb = new Bench(QStringLiteral("backup-mariadb"));
  // Only the chosen target is opened and filled, so a run filtered to SQLite does not touch
  // MariaDB.
  Bench &b = target == Target::Sqlite ? *sqlite : *mariadb;
  // Later calls return here. A failed setup is not tried again: its error stays and makes each
  // benchmark of that target skip with the same text.
  if (!b.file.isEmpty() || !b.error.isEmpty())
    return b;
  b.error = benchrepo::OpenRepo(b.repo, target, Folder().filePath(QStringLiteral("backup.sqlite")),
                                QStringLiteral("backup"));
  if (!b.error.isEmpty())
    return b;
  // Both projects live in one repository, so whatever reads one of them must select by project id.
  // The plain ids and those tagged "f" cannot collide.
  Fill(b.repo.connection.Database(), kProject, QString(), 1);
  Fill(b.repo.connection.Database(), kFifth, QStringLiteral("f"), 5);
  // Set before the backup is written, so together with error it marks the target as tried whether
  // or not the writing succeeds.
  b.file = Folder().filePath(target == Target::Sqlite ? QStringLiteral("s.zrv") : QStringLiteral("m.zrv"));
  kClassFile file;
  if (!WriteProjectBackup(file, b.repo.query, nullptr, b.file, kProject))
    b.error = QStringLiteral("the first backup failed");
  b.fifth = Folder().filePath(target == Target::Sqlite ? QStringLiteral("s5.zrv") : QStringLiteral("m5.zrv"));
  if (!WriteProjectBackup(file, b.repo.query, nullptr, b.fifth, kFifth))
    b.error = QStringLiteral("the fifth's backup failed");
  return b;
}

// Returns null when the setup failed, after marking the state as skipped; the caller then only has
// to return. The first call for a target pays for filling and both backups, before its measuring
// loop begins.
Bench *Ready(benchmark::State &state, Target target)
{
  Bench &b = Get(target);
  if (b.error.isEmpty())
    return &b;
  state.SkipWithError(b.error.toStdString().c_str());
  return nullptr;
}

// Each query takes the project id as its one bind value, so the limit can run them all alike.
// Tables without a DatabaseID are reached through their group, and the occurrences through the
// object or connector they belong to.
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
  // A name of its own, so that the backups the scan and restore benchmarks read are not
  // overwritten here.
  const QString out = Folder().filePath(QStringLiteral("w.zrv"));
  double peak = 0;
  for (auto _ : state) {
    // The reset lies inside the measured loop but costs little beside a backup. As it comes before
    // each run, the reported peak is that of the last iteration alone.
    ResetPeak();
    kClassFile file;
    if (!WriteProjectBackup(file, b.repo.query, nullptr, out, kProject))
      state.SkipWithError("backup failed");
    peak = PeakKb();
  }
  // The size is in millions of bytes, while the peak is kB divided by 1024. Mind the difference of
  // about 5% when the two are compared closely.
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
  // Read before the loop, so the limit pays for writing these bytes but not for getting them.
  const QByteArray bytes = source.readAll();
  for (auto _ : state) {
    qint64 values = 0;
    for (const QString &sql : kSelects) {
      QSqlQuery q(b.repo.connection.Database());
      // Forward-only lets the driver hand rows on without keeping those already passed, so the
      // limit does not pay for a cached result.
      q.setForwardOnly(true);
      q.prepare(sql);
      q.addBindValue(kProject);
      q.exec();
      const int n = q.record().count();
      // Every value is fetched, not only every row, since a driver may delay its work until a
      // value is asked for. The sum goes to DoNotOptimize so that the compiler cannot drop the
      // loop.
      while (q.next())
        for (int i = 0; i < n; ++i)
          values += q.value(i).isNull() ? 0 : 1;
    }
    QFile out(Folder().filePath(QStringLiteral("limit.bin")));
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Writes pieces of 65,536 bytes, the last one cut to what remains: 150,000 bytes go out as
    // 65,536, 65,536 and 18,928.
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
    // A new reader for each iteration, so that nothing kept from an earlier scan shortens this
    // one.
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
    // Counted only to give the loop a result that DoNotOptimize can hold on to.
    qint64 lines = 0;
    while (!f.atEnd()) {
      f.readLine();
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
}

// Removes what a restore or its limit added (their ids are GUIDs, the
// fixture's never hold "-"), so that every run starts from the same rows.
void RemoveRestored(benchmark::State &state, Bench &b)
{
  // Google Benchmark does not allow the timer to be paused on a state that has already been
  // skipped with an error.
  if (state.error_occurred())
    return;
  state.PauseTiming();
  QSqlDatabase db = b.repo.connection.Database();
  QSqlQuery q(db);
  db.transaction();
  bool removed = true;
  // Goes from the rows that refer to others towards the rows referred to: connector occurrences
  // first, then connectors, and groups and databases late.
  for (const char *table : {"dbConnectorOcc", "dbConnector", "dbObjectOcc", "dbObject", "dbModel", "dbGroup",
                            "dbDatabase", "dbProject"}) {
    // The key column follows from the table name: dbObjectOcc loses its first two letters and
    // becomes ObjectOccID. A table added to the list must keep to this pattern.
    const QString key = QString::fromLatin1(table).mid(2) + QStringLiteral("ID");
    // After one failed DELETE the && leaves out the remaining ones, and the failure is reported
    // once the timer runs again.
    removed = removed && q.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table) + QStringLiteral(" WHERE ") +
                                key + QStringLiteral(" LIKE '%-%'"));
  }
  db.commit();
  state.ResumeTiming();
  if (!removed)
    state.SkipWithError("the restored rows could not be removed");
}

// The rows each restore left, by target and size, for its limit to compare.
std::map<std::pair<int, bool>, double> &RestoreRowsLeft()
{
  // The key is the target and whether the fifth was restored. An entry exists only after
  // BM_BackupRestore has got past its setup for that pair.
  static std::map<std::pair<int, bool>, double> left;
  return left;
}

// The rows a restore or its limit added, per table.
QList<qint64> CountRestored(Bench &b)
{
  // A count that fails enters as -1, so the total no longer matches the inserted rows. Both the
  // restore and its limit call this inside the measured time, so it weighs on both alike.
  QList<qint64> counts;
  QSqlQuery q(b.repo.connection.Database());
  for (const char *table : {"dbConnectorOcc", "dbConnector", "dbObjectOcc", "dbObject", "dbModel", "dbGroup",
                            "dbDatabase", "dbProject"}) {
    const QString key = QString::fromLatin1(table).mid(2) + QStringLiteral("ID");
    counts << (q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table) + QStringLiteral(" WHERE ") +
                      key + QStringLiteral(" LIKE '%-%'")) && q.next()
                   ? q.value(0).toLongLong()
                   : -1);
  }
  return counts;
}

// A fifth of the rows beside the whole shows how the restore grows.
void BM_BackupRestore(benchmark::State &state, Target target, bool fifth)
{
  Bench *ready = Ready(state, target);
  if (!ready)
    return;
  Bench &b = *ready;
  // A second query on the same connection, because the reader is given two and could not keep two
  // results open in one.
  kAdoQuery aux(&b.repo.connection);
  double peak = 0, start = 0, rows = 0, left = 0;
  for (auto _ : state) {
    // Reset and start size are taken before the reader exists, so the peak covers its scan as well
    // as the inserts.
    ResetPeak();
    left = 0;
    start = StatusKb("VmRSS:");
    kClassFileImport reader;
    reader.SetDataSources(&b.repo.query, &aux, nullptr);
    if (!reader.OpenBackup(fifth ? b.fifth : b.file) || !reader.ImportBackup(1, QStringLiteral("0"))) {
      state.SkipWithError("restore failed");
      break;
    }
    rows = 0;
    for (const int n : reader.RestoredCounts)
      rows += n;
    peak = PeakKb();
    for (const qint64 n : CountRestored(b))
      left += double(n);
    RemoveRestored(state, b);
  }
  // The peak counts what the process held before the run (its start).
  state.counters["peak_MB"] = peak / 1024;
  state.counters["start_MB"] = start / 1024;
  // The rows the restore left; its own counts show the groups one less.
  state.counters["rows"] = left;
  state.counters["shown_rows"] = rows;
  // The limit compares itself with this entry, so the restore must run before the limit of the
  // same target and size. Without an entry the limit can only check its own count.
  RestoreRowsLeft()[{int(target), fifth}] = left;
}

// The limit: the file scanned line by line as bytes, each row's values
// split at the separator and made what the restore binds (texts without
// quotes and line markers, numbers, dates as stored text, images from their
// hexadecimal), every key a new GUID id with the references translated
// through a hash, and the rows inserted by one prepared INSERT per section
// in one committed transaction, as the restore leaves them.
void BM_BackupRestoreLimit(benchmark::State &state, Target target, bool fifth)
{
  Bench *ready = Ready(state, target);
  if (!ready)
    return;
  Bench &b = *ready;
  const unsigned char dialect = target == Target::Sqlite ? DialectSqlite : DialectMySql;
  const QByteArray separator = QString(kClassFile::DumpSeparator).toUtf8();
  qint64 rows = 0, left = 0;
  for (auto _ : state) {
    QSqlDatabase db = b.repo.connection.Database();
    QFile f(fifth ? b.fifth : b.file);
    if (!f.open(QIODevice::ReadOnly) || !db.transaction()) {
      state.SkipWithError("limit cannot start");
      break;
    }
    // Maps each key in the file to the new one. A reference is translated only if its row came
    // earlier, so the limit depends on sections of referred rows standing before those that refer
    // to them.
    QHash<QByteArray, QString> ids;
    QSqlQuery q(db);
    // Describes one column of the prepared INSERT. Its place in the file line is kept in at, since
    // columns unknown to the schema are left out and the two positions then differ.
    struct Column {
      int at;
      kColumnRole role;
      bool key, reference;
    };
    std::vector<Column> columns;
    QList<QByteArrayView> values;
    int section = 0;
    bool header = false;
    rows = 0;
    while (!f.atEnd()) {
      QByteArray line = f.readLine();
      while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
      if (line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
      // A marker line switches the section. An unknown marker leaves 0, and all lines up to the
      // next known one are passed over. Sections count from 1 so that 0 can mean none.
      if (line.startsWith("<<")) {
        section = 0;
        for (size_t i = 0; i < zrv::kSectionMarkers.size(); ++i)
          if (line == zrv::kSectionMarkers[i])
            section = int(i) + 1;
        // The next line long enough to hold data is then read as the column names, not as a row.
        header = section > 0;
        continue;
      }
      if (section == 0 || line.size() < 4)
        continue;
      values.clear();
      // A value counts only when a separator follows it: a, separator, b, separator gives a and b,
      // and anything after the last separator is dropped. The views point into line, so they are
      // valid for this pass only.
      for (qsizetype from = 0;;) {
        const qsizetype to = line.indexOf(separator, from);
        if (to < 0)
          break;
        values.append(QByteArrayView(line).sliced(from, to - from));
        from = to + separator.size();
      }
      const QString table = QLatin1String(zrv::kSectionTables[size_t(section - 1)]);
      if (header) {
        header = false;
        columns.clear();
        QStringList names;
        for (int i = 0; i < values.size(); ++i) {
          const QString name = QString::fromUtf8(values[i]);
          const auto c = SchemaFindColumn(table, name, dialect, Qt::CaseInsensitive);
          if (!c)
            continue;
          names << (c->isRelease ? ReleaseColumnNameFor(dialect) : QString::fromLatin1(c->name));
          // The first column is taken as the row's key; a later one counts as a reference when its
          // name contains "ID" in capitals, as ObjectIDOrigin does. Identifier holds only "Id" and
          // stays an ordinary value.
          columns.push_back({i, c->role, i == 0, i > 0 && QByteArrayView(c->name).contains("ID")});
        }
        // Prepared once per section, at its header. The rows that follow only bind and execute,
        // and must bind in the order of columns.
        q.prepare(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(u',') +
                  QStringLiteral(") VALUES (") + QStringList(names.size(), QStringLiteral("?")).join(u',') + u')');
        continue;
      }
      for (const Column &c : columns) {
        // A line with fewer values than the header gives an empty view here and so a NULL. The
        // same holds for a text of two quotes with nothing between them.
        QByteArrayView v = values.value(c.at);
        if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'')
          v = v.sliced(1, v.size() - 2);
        if (v.isEmpty()) {
          q.addBindValue(QVariant());
        } else if (c.key) {
          // The letter is picked by section, so the third section's keys start with M. The GUID
          // brings the hyphens by which CountRestored and RemoveRestored recognise added rows; ids
          // of another form would stay behind.
          const QString id = QLatin1Char("DGMOSCDD"[section - 1]) + QUuid::createUuid().toString().toUpper();
          ids.insert(v.toByteArray(), id);
          q.addBindValue(id);
        } else if (c.reference) {
          // A reference whose target was not met earlier becomes NULL instead of keeping the old
          // id, which would point into the original project.
          const auto found = ids.constFind(v.toByteArray());
          q.addBindValue(found == ids.constEnd() ? QVariant() : QVariant(*found));
        } else if (c.role == kColumnRole::Varchar || c.role == kColumnRole::LongText) {
          const QString text = QString::fromUtf8(v);
          q.addBindValue(text.contains(u'"') || text.contains(u"<<") ? StrDecodeLineMarkers(text) : text);
        } else if (c.role == kColumnRole::Date && v.size() == 19) {
          // dd/mm/yyyy hh:nn:ss as the stored yyyy-mm-dd hh:nn:ss.
          const char *d = v.data();
          // Picks the digits by position: 15/03/2024 14:05:09 becomes 2024-03-15 14:05:09. The
          // array has exactly 19 characters and no terminator, so its size must be passed along.
          const char stored[] = {d[6], d[7], d[8], d[9], '-', d[3], d[4], '-', d[0], d[1], ' ', d[11],
                                 d[12], ':', d[14], d[15], ':', d[17], d[18]};
          q.addBindValue(QString::fromLatin1(stored, sizeof stored));
        } else if (c.role == kColumnRole::Float || c.role == kColumnRole::Money) {
          q.addBindValue(v.toByteArray().toDouble());
        } else if (c.role == kColumnRole::Blob) {
          // A lone 0 stands for no picture and is bound as NULL; otherwise two hexadecimal digits
          // make one byte.
          q.addBindValue(v == "0" ? QVariant() : QVariant(QByteArray::fromHex(v.toByteArray())));
        } else {
          q.addBindValue(v.toByteArray().toLongLong());
        }
      }
      if (!q.exec()) {
        state.SkipWithError(QString(QStringLiteral("limit insert failed: ") + q.lastError().text()).toStdString().c_str());
        break;
      }
      ++rows;
    }
    if (!db.commit())
      state.SkipWithError("limit commit failed");
    left = 0;
    for (const qint64 n : CountRestored(b))
      left += n;
    RemoveRestored(state, b);
  }
  state.counters["rows"] = double(rows);
  // The limit leaves what it inserted, and as many rows as the restore left.
  static std::string message;
  const auto restored = RestoreRowsLeft().find({int(target), fifth});
  // Checked in two steps: the rows found in the tables must equal the inserts counted, and these
  // must equal what the restore left. The doubles hold whole numbers far below 2^53, so comparing
  // them exactly is sound.
  if (state.iterations() > 0 && left != rows)
    message = "the limit inserted " + std::to_string(rows) + " rows and left " + std::to_string(left);
  else if (state.iterations() > 0 && restored != RestoreRowsLeft().end() && double(rows) != restored->second)
    message = "the limit inserted " + std::to_string(rows) + " rows, the restore left " +
              std::to_string(std::llround(restored->second));
  else
    message.clear();
  if (!message.empty())
    state.SkipWithError(message.c_str());
}

}  // namespace

BENCHMARK_CAPTURE(BM_BackupWrite, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_BackupWriteLimit, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_BackupScan, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_BackupScanLimit, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
// Google Benchmark runs these in the order registered by default, and each restore has to stand
// before its limit so that the row count to compare with is there.
BENCHMARK_CAPTURE(BM_BackupRestore, Sqlite, Target::Sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BackupRestoreLimit, Sqlite, Target::Sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BackupRestore, SqliteFifth, Target::Sqlite, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BackupRestoreLimit, SqliteFifth, Target::Sqlite, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BackupWrite, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BackupWriteLimit, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BackupScan, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BackupScanLimit, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
// The same order holds for MariaDB. The fixed iteration counts keep the library from repeating
// these long runs until its own minimum time is reached.
BENCHMARK_CAPTURE(BM_BackupRestore, MariaDb, Target::MariaDb, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BackupRestoreLimit, MariaDb, Target::MariaDb, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BackupRestore, MariaDbFifth, Target::MariaDb, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BackupRestoreLimit, MariaDbFifth, Target::MariaDb, true)->Unit(benchmark::kMillisecond)->Iterations(1);
