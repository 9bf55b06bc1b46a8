// Copying a group of models (20 objects and 19 connectors each, with their
// occurrences) into another project through the copy form, and merging a
// project backup of one large model (objects of the default methodology's
// types, some of them named uniquely) into another project, each at two
// sizes, on a SQLite file and (when the test server's variables are set)
// on MariaDB. The merge's limit: the same rows read by plain queries and
// inserted by one prepared INSERT per table in one transaction (rolled
// back), the file read line by line once. The copy's limit (CopyLimitRun)
// does what the copy must: the rows read plainly, the copy's file written
// byte for byte and read back, every row inserted with a fresh key and its
// references translated, committed; BM_MergeCopyGroupBesideLimit times the
// two in the same iterations. Every run leaves the target project as it
// found it (only its repository group), so the runs can come in any order.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <vector>

#include "backupwriter.h"
#include "benchbeside.h"
#include "benchkept.h"
#include "benchrepository.h"
#include "formmerge.h"
#include "kclasscertifyuser.h"
#include "kclassfile.h"
#include "kclassfileimport.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kexacttexts.h"
#include "zodov_functions_system.h"
#include "maintenancehost.h"
#include "restoredefaultmethodology.h"

namespace {

using benchrepo::Target;

// Each model chains its objects one to the next, so 20 objects give 19 connectors; 1000 models
// hold 20,000 objects and 19,000 connectors.
constexpr int kObjectsPerModel = 20;

// One folder for the SQLite files, backups and limit files of all benchmarks here, created at the
// first call and removed when the static is destroyed at exit.
QTemporaryDir &Folder()
{
  static QTemporaryDir dir;
  return dir;
}

// TfrmMerge is a form that gets shown, so an application object must exist before the first one is
// made. Does nothing when one is already there.
void EnsureGuiApp()
{
  if (QCoreApplication::instance())
    return;
  // A platform already chosen in the environment is respected; otherwise the offscreen one lets
  // the forms be shown without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication keeps references to argc and argv for as long as it lives, so they are static
  // rather than locals of this call.
  static int argc = 1;
  static char name[] = "zorv_bench";
  static char *argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

// Answers what the merge form asks of its surroundings with fixed values, so that a copy runs
// without a main window or a login. The two queries are separate objects on one connection, which
// lets one be walked while the other runs statements.
class BenchMergeHost : public kMergeHost {
 public:
  // The methodology is kept by reference and the queries work on the given connection, so both
  // must outlive the host; in the benchmarks they belong to the Bench.
  BenchMergeHost(kAdoConnection &connection, kClassMethodology &methodology)
      : main_(&connection), aux_(&connection), methodology_(methodology)
  {
    user_.LoggedIn = true;
    user_.UserID = QStringLiteral("bench");
    user_.GrantAll();
  }
  kAdoQuery &MainQuery() override { return main_; }
  kAdoQuery &AuxQuery() override { return aux_; }
  kClassMethodology *Methodology() override { return &methodology_; }
  const kClassCertifyUser &User() override { return user_; }
  QString CurrentProjectId() override { return QString(); }
  bool RenameOnMerge() override { return false; }
  QString ChangeUserName() override { return QStringLiteral("bench"); }
  QString MachineName() override { return QStringLiteral("bench"); }

 private:
  kAdoQuery main_, aux_;
  kClassCertifyUser user_;
  kClassMethodology &methodology_;
};

// Expects a query already prepared, with the values in the order of its placeholders. Positional
// binding starts again after each exec, so one prepared query serves a whole loop. The false
// result lets callers stop a chain of inserts with &&.
bool Insert(QSqlQuery &q, const QVariantList &values)
{
  for (const QVariant &v : values)
    q.addBindValue(v);
  if (q.exec())
    return true;
  qWarning("bench insert failed: %s", qPrintable(q.lastError().text()));
  return false;
}

// For statements run once: it prepares anew at every call, unlike Insert, which reuses a prepared
// query.
bool Exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
  QSqlQuery q(db);
  q.prepare(sql);
  for (const QVariant &v : values)
    q.addBindValue(v);
  if (q.exec())
    return true;
  qWarning("bench statement failed: %s", qPrintable(q.lastError().text()));
  return false;
}

// Every row of the project but the project and its kept group.
bool ClearProject(const QSqlDatabase &db, const QString &project, const QString &keptGroup)
{
  // Both subselects hold exactly one placeholder, the project, so each statement built from them
  // binds one value.
  const QString groups = QStringLiteral("(SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)");
  const QString models = QStringLiteral("(SELECT ModelID FROM dbModel WHERE GroupID IN ") + groups + u')';
  // The order matters, because the rows are found through dbGroup and dbModel. Were the models
  // deleted first, the subselect for the occurrences would find nothing and they would stay
  // behind. Objects and connectors of the kept group are deleted too; only its own row remains.
  // The first failure stops the chain.
  return Exec(db, QStringLiteral("DELETE FROM dbConnectorOcc WHERE ModelID IN ") + models, {project}) &&
         Exec(db, QStringLiteral("DELETE FROM dbObjectOcc WHERE ModelID IN ") + models, {project}) &&
         Exec(db, QStringLiteral("DELETE FROM dbConnector WHERE GroupID IN ") + groups, {project}) &&
         Exec(db, QStringLiteral("DELETE FROM dbObject WHERE GroupID IN ") + groups, {project}) &&
         Exec(db, QStringLiteral("DELETE FROM dbModel WHERE GroupID IN ") + groups, {project}) &&
         Exec(db, QStringLiteral("DELETE FROM dbGroup WHERE DatabaseID = ? AND GroupID <> ?"), {project, keptGroup});
}

// Rows of one table read for a limit, and the names of their columns.
struct TableRows {
  // The names and the values of each row run in the same column order. InsertRows takes column 0
  // as the key, so a select must deliver the key first.
  QString table;
  QStringList names;
  QList<QVariantList> rows;
};

// The lists tables and selects are parallel, and the same values are bound to every select, so
// each select needs the same placeholders in the same order.
QList<TableRows> ReadRows(const QSqlDatabase &db, const QStringList &tables, const QStringList &selects,
                          const QVariantList &values)
{
  QList<TableRows> out;
  for (qsizetype t = 0; t < tables.size(); ++t) {
    QSqlQuery read(db);
    // Rows are read once from first to last, which spares the driver from keeping the result for
    // moving back.
    read.setForwardOnly(true);
    read.prepare(selects[t]);
    for (const QVariant &v : values)
      read.addBindValue(v);
    read.exec();
    TableRows rows{tables[t], {}, {}};
    // The column names come from the result itself, so a select with * needs no list of columns
    // here, and InsertRows can name exactly the columns read.
    for (int i = 0; i < read.record().count(); ++i)
      rows.names << read.record().fieldName(i);
    while (read.next()) {
      QVariantList r;
      for (int i = 0; i < rows.names.size(); ++i)
        r << read.value(i);
      rows.rows.append(r);
    }
    out << rows;
  }
  return out;
}

// The limit's writing: new ids, one prepared INSERT per table, rolled back.
void InsertRows(const QSqlDatabase &db, const QList<TableRows> &tables)
{
  // QSqlDatabase's transaction and rollback are not const, so a temporary copy is made; copies
  // refer to the same connection.
  QSqlDatabase(db).transaction();
  for (const TableRows &t : tables) {
    QSqlQuery write(db);
    // One placeholder per column: three columns A, B and C give "(A,B,C) VALUES (?,?,?)". Prepared
    // once per table and executed for each row.
    write.prepare(QStringLiteral("INSERT INTO ") + t.table + QStringLiteral(" (") + t.names.join(u',') +
                  QStringLiteral(") VALUES (") + QStringList(t.names.size(), QStringLiteral("?")).join(u',') + u')');
    for (const QVariantList &r : t.rows) {
      // The original rows are still in the table, so the key gets a suffix to stay unique:
      // "O{1000-5}" becomes "O{1000-5}#". The other columns, references included, keep their old
      // values.
      write.addBindValue(QString(r[0].toString() + u'#'));
      for (qsizetype i = 1; i < r.size(); ++i)
        write.addBindValue(r[i]);
      write.exec();
    }
  }
  // Undoing the inserts leaves the tables as they were, so the same suffixed keys can be inserted
  // again by the next run.
  QSqlDatabase(db).rollback();
}

// The copy's limit, doing what the copy must and no more: the group's rows
// read by plain queries in the file's order, written as the copy's file
// (same bytes, same writer class) and read back line by line, then inserted
// into the target project by one prepared INSERT per table with a fresh key
// for every row and every reference translated through the new keys, the
// project and the repository group joined to the target's, committed.
struct CopyLimitTable {
  // The marker opens the table's part in the file, and select gives its rows in the order in which
  // they are written.
  const char *marker, *table, *select;
  // Also the index into the key maps and into the string of key prefixes in CopyLimitRun, so a new
  // kind needs a place in both.
  int kind;  // the key's kind (2 groups .. 7 connector occurrences)
  // False for the project row: it is written to the file, but in the database the target project
  // takes its place.
  bool inserted;
};

// Tables stand before those that refer to them, since a reference can be translated only once the
// row it names has its new key. Models are sorted by level for the same reason, as they refer to
// parents in their own table. The first select has no placeholder and each of the others exactly
// one, the group, on which the binding in CopyLimitRun relies.
constexpr CopyLimitTable kCopyTables[] = {
    {zrv::kDatabase, "dbDatabase", "SELECT * FROM dbDatabase WHERE DatabaseID = 'D{S}'", 1, false},
    {zrv::kGroup, "dbGroup", "SELECT * FROM dbGroup WHERE GroupID = 'G{R}' OR GroupID = ? ORDER BY GroupID", 2, true},
    {zrv::kModel, "dbModel", "SELECT * FROM dbModel WHERE GroupID = ? ORDER BY ModelLevel, ModelID", 3, true},
    {zrv::kObject, "dbObject",
     "SELECT * FROM dbObject WHERE ObjectID IN (SELECT ObjectID FROM dbObjectOcc WHERE ModelID IN (SELECT ModelID "
     "FROM dbModel WHERE GroupID = ?)) ORDER BY ObjectID",
     4, true},
    {zrv::kObjectOcc, "dbObjectOcc",
     "SELECT * FROM dbObjectOcc WHERE ModelID IN (SELECT ModelID FROM dbModel WHERE GroupID = ?) ORDER BY "
     "ObjectOccID",
     5, true},
    {zrv::kConnector, "dbConnector",
     "SELECT * FROM dbConnector WHERE ConnectorID IN (SELECT ConnectorID FROM dbConnectorOcc WHERE ModelID IN "
     "(SELECT ModelID FROM dbModel WHERE GroupID = ?)) ORDER BY ConnectorID",
     6, true},
    {zrv::kConnectorOcc, "dbConnectorOcc",
     "SELECT * FROM dbConnectorOcc WHERE ModelID IN (SELECT ModelID FROM dbModel WHERE GroupID = ?) ORDER BY "
     "ConnectorOccID",
     7, true},
};

// The kind of key a column refers to (0: none), by its upper-case name.
int ReferenceKind(const QString &upper)
{
  // Keys of occurrences are listed only as origin and destiny, the columns by which connector
  // occurrences refer to them. A name not in the table gives 0, and its value is then copied
  // unchanged.
  static const QHash<QString, int> kinds{
      {QStringLiteral("GROUPID"), 2},           {QStringLiteral("GROUPIDPARENT"), 2},
      {QStringLiteral("MODELID"), 3},           {QStringLiteral("MODELIDPARENT"), 3},
      {QStringLiteral("MODELIDCHILD"), 3},      {QStringLiteral("MODELIDALLOC"), 3},
      {QStringLiteral("OBJECTID"), 4},          {QStringLiteral("OBJECTIDORIGIN"), 4},
      {QStringLiteral("OBJECTIDDESTINY"), 4},   {QStringLiteral("OBJECTOCCIDORIGIN"), 5},
      {QStringLiteral("OBJECTOCCIDDESTINY"), 5}, {QStringLiteral("CONNECTORID"), 6},
      {QStringLiteral("DATABASEID"), 1}};
  return kinds.value(upper, 0);
}

// The copy's file written by the limit: every value as the dump writes it
// (numbers with "." whatever the locale, as the backup writer does).
void AppendLimitValue(const QVariant &value, kDumpRole role, QString &out)
{
  // The type delivered by the driver decides together with the role: only floating-point values
  // take the path below, while whole numbers and nulls go through ValueToDumpText.
  const int type = value.metaType().id();
  if ((role == kDumpRole::Number || role == kDumpRole::Auto) && !value.isNull() &&
      (type == QMetaType::Double || type == QMetaType::Float)) {
    // Fifteen significant digits in the C locale: 1234.5 is written as "1234.5" even where the
    // system's decimal sign is a comma. This path returns early, so it adds the separator itself.
    out += QLocale::c().toString(value.toDouble(), 'g', 15);
    out += kClassFile::DumpSeparator;
    return;
  }
  // A driver may deliver a text column as bytes; they are decoded as UTF-8 so that the value is
  // written as text.
  if (role == kDumpRole::Text && type == QMetaType::QByteArray)
    kClassFile::ValueToDumpText(QString::fromUtf8(value.toByteArray()), role, out);
  else
    kClassFile::ValueToDumpText(value, role, out);
}

// One run of the copy's limit into the target project; the rows inserted
// per table, or empty when a statement failed.
QList<int> CopyLimitRun(const QSqlDatabase &db, unsigned char dialect, const QString &group, const QString &path)
{
  const QString separator(kClassFile::DumpSeparator);
  // One map from old to new key per kind, indexed by the kind itself. Places 0 and 1 stay empty,
  // as kind 0 is no reference and the project has one fixed target.
  std::array<QHash<QString, QString>, 8> keys;
  // Entered beforehand, this pair does two things: the repository group's own row is skipped
  // below, and objects and connectors lying in "G{R}" are moved to "G{TR}".
  keys[2].insert(QStringLiteral("G{R}"), QStringLiteral("G{TR}"));
  QList<int> inserted;
  kClassFile file;
  if (!file.CreateForWriting(path, 1))
    return {};
  struct Read {
    QStringList names;
    QList<QVariantList> rows;
  };
  // Holds all rows in memory, in the order of kCopyTables, because the inserts start only after
  // the file has been written and read back.
  std::array<Read, std::size(kCopyTables)> reads;
  // The reads, in one read transaction as the copy's.
  QSqlDatabase(db).transaction();
  for (size_t t = 0; t < std::size(kCopyTables); ++t) {
    const CopyLimitTable &table = kCopyTables[t];
    // The file has extra line ends before the fifth table, the object occurrences; without them
    // its bytes would differ from the copy's.
    if (t == 4)
      file.Write(QStringLiteral("\n\r\n"));
    file.WriteLine(QLatin1String(table.marker));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QLatin1String(table.select));
    // The select of the project at index 0 has its key in the text and takes no value.
    if (t > 0)
      q.addBindValue(group);
    if (!q.exec())
      return {};
    Read &read = reads[t];
    const QSqlRecord record = q.record();
    QString line;
    for (int i = 0; i < record.count(); ++i) {
      // Names are collected for the inserts and written to the header line in the same pass; the
      // separator follows every name, the last one included.
      read.names << record.fieldName(i);
      line += record.fieldName(i) + separator;
    }
    file.WriteLine(line);
    // The roles are worked out once per table from its columns, then looked up by position for
    // each value.
    const kDumpRoles roles = SqlDumpRolesOf(read.names, QLatin1String(table.table), dialect);
    const int n = record.count();
    while (q.next()) {
      QVariantList row;
      row.reserve(n);
      line.clear();
      for (int i = 0; i < n; ++i) {
        QVariant v = q.value(i);
        // A column beyond the end of the roles is treated as Auto, so a shorter list is never read
        // past its end.
        const kDumpRole role = i < int(roles.size()) ? roles[size_t(i)] : kDumpRole::Auto;
        AppendLimitValue(v, role, line);
        // The check is made for its cost alone and its answer is dropped; DoNotOptimize keeps the
        // compiler from removing the call. Nulls and columns of other roles are left out.
        if (role == kDumpRole::Text && !v.isNull())
          benchmark::DoNotOptimize(kExactTexts::DumpLoses(v.toString()));
        // The value is moved into the row, so writing and checking it must come first.
        row.append(std::move(v));
      }
      file.WriteLine(line);
      read.rows.append(std::move(row));
    }
    // A line holding one blank ends each table's part, also when the table gave no rows.
    file.WriteLine(QStringLiteral(" "));
  }
  // Nothing was changed, so the rollback merely ends the read transaction before the one for the
  // inserts begins.
  QSqlDatabase(db).rollback();
  const QString end = QLatin1String(zrv::kEndOfFile);
  // The end marker is written three times, each with a bare line feed, and one more line end
  // closes the file; the comparison with the copy's file depends on these exact bytes.
  file.Write(end + u'\n' + end + u'\n' + end + u'\n' + QStringLiteral("\r\n"));
  file.Close();
  // The file read back, line by line.
  if (!file.OpenForReading(path))
    return {};
  QString line;
  qsizetype lines = 0;
  // The lines are only counted, since the rows to insert are already in memory. The count is
  // handed to DoNotOptimize so that the reading remains part of the measured work.
  while (file.ReadLine(line))
    ++lines;
  benchmark::DoNotOptimize(lines);
  file.Close();
  // The inserts, in one transaction, committed.
  if (!QSqlDatabase(db).transaction())
    return {};
  for (size_t t = 0; t < std::size(kCopyTables); ++t) {
    const CopyLimitTable &table = kCopyTables[t];
    if (!table.inserted)
      continue;
    const Read &read = reads[t];
    // One entry per column, so the name lookup happens once per table instead of once per value.
    std::vector<int> kinds;
    int flagOpen = -1;
    for (qsizetype i = 0; i < read.names.size(); ++i) {
      const QString upper = read.names[i].toUpper();
      // Column 0 is the row's own key. It counts as no reference although GROUPID or MODELID would
      // be found in the table, since it gets a new key rather than a translated one.
      kinds.push_back(i == 0 ? 0 : ReferenceKind(upper));
      // Stays -1 when the table has no such column, and then matches no position in the loop
      // below.
      if (upper == QLatin1String("FLAGOPEN"))
        flagOpen = int(i);
    }
    QSqlQuery write(db);
    write.prepare(QStringLiteral("INSERT INTO ") + QLatin1String(table.table) + QStringLiteral(" (") +
                  read.names.join(u',') + QStringLiteral(") VALUES (") +
                  QStringList(read.names.size(), QStringLiteral("?")).join(u',') + u')');
    int count = 0;
    for (const QVariantList &r : read.rows) {
      const QString oldKey = r[0].toString();
      // The repository group joins the target's.
      if (table.kind == 2 && keys[2].contains(oldKey))
        continue;
      // The kind picks the first letter: 3 gives "M" and 6 gives "C", followed by a fresh GUID
      // text. The target therefore shares no row key with the source, though both projects lie in
      // the same tables.
      const QString newKey = QLatin1Char(" DGMOSCD"[table.kind]) + GuidCreateText();
      // Entered before the other columns are bound, so a reference to the row itself or to an
      // earlier one finds its new key.
      keys[size_t(table.kind)].insert(oldKey, newKey);
      write.bindValue(0, newKey);
      for (qsizetype i = 1; i < r.size(); ++i) {
        const int kind = kinds[size_t(i)];
        // References to the project need no map, for there is a single target.
        if (kind == 1)
          write.bindValue(int(i), QStringLiteral("D{T}"));
        else if (kind > 0)
          write.bindValue(int(i), r[i].isNull() ? QVariant() : QVariant(keys[size_t(kind)].value(r[i].toString())));
        else if (i == flagOpen)
          write.bindValue(int(i), 0);
        else
          write.bindValue(int(i), r[i]);
      }
      // One failed row gives up the whole run: the transaction is undone, and the empty result
      // tells the caller so.
      if (!write.exec()) {
        qWarning("copy limit insert failed: %s", qPrintable(write.lastError().text()));
        QSqlDatabase(db).rollback();
        return {};
      }
      ++count;
    }
    // Each inserted table adds an entry even when it had no rows, so a successful run returns six
    // counts and an empty list can only mean failure.
    inserted << count;
  }
  if (!QSqlDatabase(db).commit())
    return {};
  return inserted;
}

// Used in the error text for differing counts. For 200 models a full copy reads "1 200 4000 4000
// 3800 3800": group, models, objects, their occurrences, connectors, their occurrences.
QString Joined(const QList<int> &counts)
{
  QStringList parts;
  for (const int n : counts)
    parts << QString::number(n);
  return parts.join(u' ');
}

// The rows of the target project per table (groups but its repository).
QList<int> TargetCounts(const QSqlDatabase &db, const QString &project = QStringLiteral("D{T}"),
                        const QString &repository = QStringLiteral("G{TR}"))
{
  // The ids are put into the text instead of being bound, so each statement can run by a plain
  // exec; they must not contain quotes.
  const QString groups = QStringLiteral("(SELECT GroupID FROM dbGroup WHERE DatabaseID = '%1')").arg(project);
  const QString models = QStringLiteral("(SELECT ModelID FROM dbModel WHERE GroupID IN ") + groups + u')';
  QList<int> counts;
  // The order is that of the inserted tables in kCopyTables. Objects and connectors are counted
  // through their group, which includes the repository group, while the first count leaves that
  // group's own row out.
  for (const QString &sql : QStringList{
           QStringLiteral("SELECT COUNT(*) FROM dbGroup WHERE DatabaseID = '%1' AND GroupID <> '%2'").arg(project, repository),
        QStringLiteral("SELECT COUNT(*) FROM dbModel WHERE GroupID IN ") + groups,
        QStringLiteral("SELECT COUNT(*) FROM dbObject WHERE GroupID IN ") + groups,
        QStringLiteral("SELECT COUNT(*) FROM dbObjectOcc WHERE ModelID IN ") + models,
        QStringLiteral("SELECT COUNT(*) FROM dbConnector WHERE GroupID IN ") + groups,
        QStringLiteral("SELECT COUNT(*) FROM dbConnectorOcc WHERE ModelID IN ") + models}) {
    QSqlQuery q(db);
    // -1 marks a failed query, a value that COUNT never gives.
    counts << (q.exec(sql) && q.next() ? q.value(0).toInt() : -1);
  }
  return counts;
}

// What is kept per target between benchmarks: the open repository, its methodology and the data
// filled so far by size. A text in error means that opening failed and no fill should be tried.
struct Bench {
  benchrepo::Repo repo{QStringLiteral("merge")};
  kClassMethodology methodology;
  QString error;
  std::map<int, bool> copyGroups;       // filled sizes
  std::map<int, QString> mergeFiles;    // backups by size
  // Kept in memory so that the restore's limit times the file and the inserts without reading the
  // rows again.
  std::map<int, QList<TableRows>> mergeRows;
};

// Never gives null; the caller must look at error. The Bench is stored before anything can fail,
// so a target that could not be opened is not tried again and answers with the same error.
Bench *Open(Target target)
{
  EnsureGuiApp();
  static std::map<Target, std::unique_ptr<Bench>> benches;
  // References to elements of a std::map stay valid when others are added, which is what lets the
  // clean-up below capture b by reference.
  auto &b = benches[target];
  if (b)
    return b.get();
  b = std::make_unique<Bench>();
  // The static map would otherwise hold the connection until static destruction, after main has
  // returned; main calls benchkept::FreeAll as its last step.
  benchkept::UntilEnd([&b] { b.reset(); });
  b->error = benchrepo::OpenRepo(b->repo, target,
                                 Folder().filePath(target == Target::Sqlite ? QStringLiteral("merge.sqlite")
                                                                            : QStringLiteral("merge-m.sqlite")),
                                 QStringLiteral("merge"));
  if (!b->error.isEmpty())
    return b.get();
  // The default methodology must be in the database before its model, object and connector types
  // are loaded from it below.
  if (!RestoreDefaultMethodology(b->repo.db, 0, nullptr)) {
    b->error = QStringLiteral("the default methodology could not be restored");
    return b.get();
  }
  b->methodology.LoadModelTypes(b->repo.query);
  b->methodology.LoadObjectTypes(b->repo.query);
  b->methodology.LoadConnectorTypes(b->repo.query);
  QSqlDatabase db = b->repo.connection.Database();
  QSqlQuery q(db);
  // From here ok carries the first failure along: once false, it skips the remaining inserts and
  // the commit.
  bool ok = db.transaction();
  q.prepare(QStringLiteral("INSERT INTO dbDatabase (DatabaseID, Name, Option01, Option02, Option03, Option04, Option05) "
                           "VALUES (?, ?, 0, 0, 0, 0, 0)"));
  // Three projects: "D{S}" is copied from, "D{T}" receives the copies and "D{MT}" the restored
  // backups, so the two kinds of benchmark do not fill each other's target.
  ok = ok && Insert(q, {QStringLiteral("D{S}"), QStringLiteral("Origem")}) &&
       Insert(q, {QStringLiteral("D{T}"), QStringLiteral("Destino")}) &&
       Insert(q, {QStringLiteral("D{MT}"), QStringLiteral("Destino da restauração")});
  q.prepare(QStringLiteral("INSERT INTO dbGroup (GroupID, DatabaseID, Name, GroupLevel) VALUES (?, ?, ?, ?)"));
  // Each project gets its own repository group at level 0. For the two targets it is the group
  // that ClearProject is told to keep.
  ok = ok && Insert(q, {QStringLiteral("G{R}"), QStringLiteral("D{S}"), QStringLiteral("ZORV_Objects_Repository"), 0}) &&
       Insert(q, {QStringLiteral("G{TR}"), QStringLiteral("D{T}"), QStringLiteral("ZORV_Objects_Repository"), 0}) &&
       Insert(q, {QStringLiteral("G{MTR}"), QStringLiteral("D{MT}"), QStringLiteral("ZORV_Objects_Repository"), 0});
  if (!ok || !db.commit()) {
    // The error text is fetched before the rollback, which could replace it.
    b->error = QStringLiteral("filling failed: ") + db.lastError().text();
    db.rollback();
  }
  return b.get();
}

// 200 models give "G{C200}", so the groups of different sizes lie side by side in the source
// project.
QString GroupOf(int models) { return QStringLiteral("G{C%1}").arg(models); }

// A group of the source project with the models, filled once.
QString FillCopyGroup(Bench &b, int models)
{
  // Looking up an unknown size enters it as false, which still reads as not filled.
  if (b.copyGroups[models])
    return QString();
  QSqlDatabase db = b.repo.connection.Database();
  db.transaction();
  // The tag sets the sizes apart in every key: model 3 of the 200 is "M{200-3}", and its object 5
  // is "O{200-3-5}".
  const QString group = GroupOf(models), tag = QString::number(models) + u'-';
  // One query per table, prepared once below and executed for each row, all within the transaction
  // opened above.
  QSqlQuery q(db), model(db), object(db), occ(db), cxn(db), cxnOcc(db);
  q.prepare(QStringLiteral("INSERT INTO dbGroup (GroupID, DatabaseID, Name, GroupLevel) VALUES (?, 'D{S}', ?, 1)"));
  bool ok = Insert(q, {group, QStringLiteral("Processos %1").arg(models)});
  model.prepare(QStringLiteral("INSERT INTO dbModel (ModelID, GroupID, Name, ModelType, ModelLevel, Width, Height, "
                               "FlagOpen) VALUES (?, ?, ?, 20, 1, 2000, 1500, 0)"));
  // Objects, like the connectors below, lie in the repository group and not in the copied one, so
  // a copy can find them only through their occurrences on the group's models.
  object.prepare(QStringLiteral("INSERT INTO dbObject (ObjectID, GroupID, Name, ObjectType, FlagOpen) VALUES (?, "
                                "'G{R}', ?, 10, 0)"));
  occ.prepare(QStringLiteral("INSERT INTO dbObjectOcc (ObjectOccID, ObjectID, ModelID, ObjectOccType, PositionX, "
                             "PositionY, SizeX, SizeY, Color, FlagOpen) VALUES (?, ?, ?, 10, ?, 100, 120, 60, 0, 0)"));
  cxn.prepare(QStringLiteral("INSERT INTO dbConnector (ConnectorID, GroupID, ConnectorType, ObjectIDOrigin, "
                             "ObjectIDDestiny, FlagOpen) VALUES (?, 'G{R}', 1, ?, ?, 0)"));
  cxnOcc.prepare(QStringLiteral("INSERT INTO dbConnectorOcc (ConnectorOccID, ConnectorID, ModelID, ObjectOccIDOrigin, "
                                "ObjectOccIDDestiny, QuantPoints, DockOrigin, DockDestiny, BreakX, BreakY, FlagOpen, "
                                "Point1X, Point1Y, Point2X, Point2Y, Point3X, Point3Y, Point4X, Point4Y, Point5X, "
                                "Point5Y, Point6X, Point6Y) VALUES (?, ?, ?, ?, ?, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                                "0, 0, 0, 0, 0, 0)"));
  for (int m = 0; m < models && ok; ++m) {
    const QString modelId = QStringLiteral("M{") + tag + QString::number(m) + u'}';
    ok = Insert(model, {modelId, group, QStringLiteral("Modelo %1").arg(m)});
    for (int o = 0; o < kObjectsPerModel && ok; ++o) {
      // The suffix brings its closing brace along, so putting "O{", "S{", "C{" or "X{" before it
      // gives a complete key.
      const QString suffix = tag + QStringLiteral("%1-%2}").arg(m).arg(o);
      const QString objectId = QStringLiteral("O{") + suffix, occId = QStringLiteral("S{") + suffix;
      // Names differ also by their comparison key (punctuation dropped):
      // the copy joins no object of the type's unique names.
      ok = Insert(object, {objectId, QStringLiteral("Atividade %1 modelo %2 item %3").arg(models).arg(m).arg(o)}) &&
           Insert(occ, {occId, objectId, modelId, o * 150});
      // Each object but the first is joined to the one before it, both as a connector between the
      // objects and as its occurrence between their occurrences on the model.
      if (ok && o > 0) {
        const QString previous = tag + QStringLiteral("%1-%2}").arg(m).arg(o - 1);
        const QString cxnId = QStringLiteral("C{") + suffix;
        ok = Insert(cxn, {cxnId, QString(QStringLiteral("O{") + previous), objectId}) &&
             Insert(cxnOcc, {QString(QStringLiteral("X{") + suffix), cxnId, modelId,
                             QString(QStringLiteral("S{") + previous), occId});
      }
    }
  }
  if (!ok || !db.commit()) {
    db.rollback();
    return QStringLiteral("filling failed: ") + db.lastError().text();
  }
  // Marked only after the commit, so a failed filling is attempted again at the next request.
  b.copyGroups[models] = true;
  return QString();
}

// A project of one model holding the objects (six types of the default
// methodology in turn) with a connector between most neighbours, and its
// backup file, made once.
QString FillMergeProject(Bench &b, int objects)
{
  // The entry in mergeFiles is the last thing made below, so finding it means that project, backup
  // and rows are all ready.
  if (b.mergeFiles.count(objects))
    return QString();
  QSqlDatabase db = b.repo.connection.Database();
  const QString n = QString::number(objects);
  // For 1000 objects the project is "D{M1000}" and its repository "G{MR1000}"; the number keeps
  // projects of different sizes apart.
  const QString project = QStringLiteral("D{M") + n + u'}', repository = QStringLiteral("G{MR") + n + u'}',
                group = QStringLiteral("G{M") + n + u'}', modelId = QStringLiteral("M{M") + n + u'}';
  db.transaction();
  QSqlQuery q(db), object(db), occ(db), cxn(db), cxnOcc(db);
  q.prepare(QStringLiteral("INSERT INTO dbDatabase (DatabaseID, Name, Option01, Option02, Option03, Option04, Option05) "
                           "VALUES (?, ?, 0, 0, 0, 0, 0)"));
  bool ok = Insert(q, {project, QString(QStringLiteral("Grande ") + n)});
  q.prepare(QStringLiteral("INSERT INTO dbGroup (GroupID, DatabaseID, Name, GroupLevel) VALUES (?, ?, ?, ?)"));
  ok = ok && Insert(q, {repository, project, QStringLiteral("ZORV_Objects_Repository"), 0}) &&
       Insert(q, {group, project, QStringLiteral("Processos"), 1});
  q.prepare(QStringLiteral("INSERT INTO dbModel (ModelID, GroupID, Name, ModelType, ModelLevel, Width, Height, "
                           "FlagOpen) VALUES (?, ?, 'Grande', 233, 1, 30000, 20000, 0)"));
  ok = ok && Insert(q, {modelId, group});
  object.prepare(QStringLiteral("INSERT INTO dbObject (ObjectID, GroupID, Name, ObjectType, FlagOpen) VALUES (?, ?, ?, "
                                "?, 0)"));
  occ.prepare(QStringLiteral("INSERT INTO dbObjectOcc (ObjectOccID, ObjectID, ModelID, ObjectOccType, PositionX, "
                             "PositionY, SizeX, SizeY, Color, FlagOpen) VALUES (?, ?, ?, ?, ?, ?, 192, 112, 0, 0)"));
  cxn.prepare(QStringLiteral("INSERT INTO dbConnector (ConnectorID, GroupID, ConnectorType, ObjectIDOrigin, "
                             "ObjectIDDestiny, FlagOpen) VALUES (?, ?, 51, ?, ?, 0)"));
  cxnOcc.prepare(QStringLiteral("INSERT INTO dbConnectorOcc (ConnectorOccID, ConnectorID, ModelID, ObjectOccIDOrigin, "
                                "ObjectOccIDDestiny, QuantPoints, DockOrigin, DockDestiny, BreakX, BreakY, FlagOpen, "
                                "Point1X, Point1Y, Point2X, Point2Y, Point3X, Point3Y, Point4X, Point4Y, Point5X, "
                                "Point5Y, Point6X, Point6Y) VALUES (?, ?, ?, ?, ?, 2, 13, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                                "0, 0, 0, 0, 0, 0)"));
  const int types[] = {11, 13, 20, 191, 30, 52};
  // Builds a key from its prefix, the size and the index: id("O{", 5) gives "O{1000-5}" in the
  // project of 1000 objects.
  const auto id = [&](const char *kind, int i) -> QString {
    return QLatin1String(kind) + n + u'-' + QString::number(i) + u'}';
  };
  for (int i = 0; i < objects && ok; ++i) {
    const int type = types[i % 6];
    // The line break inside the name puts values of more than one line into the backup.
    // Occurrences stand in rows of 100: object 250 goes to column 50 and row 2, at X 12900 and Y
    // 484.
    ok = Insert(object, {id("O{", i), repository, QStringLiteral("Atividade %1\r\nde teste").arg(i), type}) &&
         Insert(occ, {id("S{", i), id("O{", i), modelId, type, 100 + (i % 100) * 256, 100 + (i / 100) * 192});
    // No connector leads into an object whose index is a multiple of six, so the chain breaks
    // after every sixth object. 6000 objects give 5000 connectors, 1000 give 833.
    if (ok && i > 0 && i % 6 != 0)
      ok = Insert(cxn, {id("C{", i), repository, id("O{", i - 1), id("O{", i)}) &&
           Insert(cxnOcc, {id("X{", i), id("C{", i), modelId, id("S{", i - 1), id("S{", i)});
  }
  if (!ok || !db.commit()) {
    db.rollback();
    return QStringLiteral("filling failed: ") + db.lastError().text();
  }
  // The address of the Bench makes the name differ between the two targets, which share the
  // folder.
  const QString path = Folder().filePath(QStringLiteral("merge-%1-%2.zrv").arg(objects).arg(quintptr(&b)));
  kClassFile file;
  // Written only after the commit, from the project as it stands in the database.
  if (!WriteProjectBackup(file, b.repo.query, nullptr, path, project))
    return QStringLiteral("the backup failed");
  // Starts with the bare column name so that the joined selects can put a table name and a dot
  // before it, GroupID being a column of both dbObject and dbConnector.
  const QString inProject = QStringLiteral("GroupID IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)");
  // The repository group is left out of the rows, as a merge joins it to the target's and does not
  // insert it.
  b.mergeRows[objects] = ReadRows(
      db, {"dbGroup", "dbModel", "dbObject", "dbObjectOcc", "dbConnector", "dbConnectorOcc"},
      {QStringLiteral("SELECT * FROM dbGroup WHERE DatabaseID = ? AND Name <> 'ZORV_Objects_Repository'"),
       QStringLiteral("SELECT * FROM dbModel WHERE ") + inProject,
       QStringLiteral("SELECT * FROM dbObject WHERE ") + inProject,
       QStringLiteral("SELECT dbObjectOcc.* FROM dbObjectOcc, dbObject WHERE dbObjectOcc.ObjectID = dbObject.ObjectID "
                      "AND dbObject.") +
           inProject,
       QStringLiteral("SELECT * FROM dbConnector WHERE ") + inProject,
       QStringLiteral("SELECT dbConnectorOcc.* FROM dbConnectorOcc, dbConnector WHERE dbConnectorOcc.ConnectorID = "
                      "dbConnector.ConnectorID AND dbConnector.") +
           inProject},
      {project});
  b.mergeFiles[objects] = path;
  return QString();
}

// The common start of the benchmarks: opens the target, then has fill provide the data of the
// wanted size. Null means the state is already marked as skipped and the caller must return.
Bench *Ready(benchmark::State &state, Target target, QString (*fill)(Bench &, int), int size)
{
  // Static, so the text handed to SkipWithError is still there after this function has returned.
  static std::string message;
  Bench *b = Open(target);
  QString error = b->error;
  // An opening error goes first; fill is not called on a repository that is not usable.
  if (error.isEmpty())
    error = fill(*b, size);
  if (error.isEmpty())
    return b;
  message = error.toStdString();
  state.SkipWithError(message.c_str());
  return nullptr;
}

void BM_MergeCopyGroup(benchmark::State &state, Target target)
{
  const int models = int(state.range(0));
  Bench *ready = Ready(state, target, FillCopyGroup, models);
  if (!ready)
    return;
  BenchMergeHost host(ready->repo.connection, ready->methodology);
  const QSqlDatabase db = ready->repo.connection.Database();
  for (auto _ : state) {
    // Making, preparing and showing the form are part of the measured copy, and a new form per
    // iteration carries no state over from the last one.
    TfrmMerge form(host);
    form.PrepareCopyGroup(GroupOf(models), QStringLiteral("D{T}"));
    form.show();
    form.actYesExecute();
    // Clearing the target is no part of a copy, so the clock stands still meanwhile. It must
    // happen in every iteration, or the next copy would meet the rows of this one.
    state.PauseTiming();
    const bool cleared = ClearProject(db, QStringLiteral("D{T}"), QStringLiteral("G{TR}"));
    state.ResumeTiming();
    // A target that could not be cleared ends the run as well, for later results would not be
    // comparable.
    if (!form.Succeeded || !cleared) {
      state.SkipWithError("copy failed");
      break;
    }
  }
  state.counters["models"] = models;
}

// The limit (see CopyLimitRun), the target cleared after each run.
void BM_MergeCopyGroupLimit(benchmark::State &state, Target target)
{
  const int models = int(state.range(0));
  Bench *ready = Ready(state, target, FillCopyGroup, models);
  if (!ready)
    return;
  const QSqlDatabase db = ready->repo.connection.Database();
  // The address of the Bench in the name keeps the limit files of the two targets apart.
  const QString file = Folder().filePath(QStringLiteral("limit-%1.zrv").arg(quintptr(ready)));
  for (auto _ : state) {
    // CopyLimitRun commits its rows, so this limit needs the same clearing as the copy, unlike
    // InsertRows, which rolls back.
    const bool ok = !CopyLimitRun(db, SqlDialectOf(ready->repo.query), GroupOf(models), file).isEmpty();
    state.PauseTiming();
    const bool cleared = ClearProject(db, QStringLiteral("D{T}"), QStringLiteral("G{TR}"));
    state.ResumeTiming();
    if (!ok || !cleared) {
      state.SkipWithError("the limit failed");
      break;
    }
  }
  state.counters["models"] = models;
}

// A file that cannot be opened gives an empty array, the same as an empty file; the comparison
// below therefore tests the copy's bytes for emptiness first.
QByteArray FileBytes(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The copy and its limit in the same iteration, in turns first and second,
// so that load from outside falls on both alike; the target cleared after
// each, untimed. The ratios are the medians of the iterations'. Checked:
// the limit writes the copy's file byte for byte and inserts as many rows
// per table as the copy.
void BM_MergeCopyGroupBesideLimit(benchmark::State &state, Target target)
{
  const int models = int(state.range(0));
  Bench *ready = Ready(state, target, FillCopyGroup, models);
  if (!ready)
    return;
  BenchMergeHost host(ready->repo.connection, ready->methodology);
  const QSqlDatabase db = ready->repo.connection.Database();
  const unsigned char dialect = SqlDialectOf(ready->repo.query);
  const QString limitFile = Folder().filePath(QStringLiteral("limit-%1.zrv").arg(quintptr(ready)));
  // The copy's own file, as it writes it.
  QByteArray copyBytes;
  {
    // Made once, before the loop and untimed: the form collects the selection and the backup
    // writer puts it into a file of its own. If either step fails, copyBytes stays empty and the
    // check after the loop reports it.
    TfrmMerge form(host);
    kBackupSelection selection;
    QString databaseId;
    kClassFile file;
    const QString path = Folder().filePath(QStringLiteral("copy-%1.zrv").arg(quintptr(ready)));
    if (form.CollectGroupCopy(ready->repo.query, GroupOf(models), selection, databaseId) &&
        WriteGroupsBackup(file, ready->repo.query, nullptr, path, databaseId, selection))
      copyBytes = FileBytes(path);
  }
  benchbeside::Side copySide, limitSide;
  bool copyFirst = true;
  QString error;
  QList<int> copyCounts, limitCounts;
  for (auto _ : state) {
    for (int turn = 0; turn < 2 && error.isEmpty(); ++turn) {
      // True for the side whose turn it is: with copyFirst set, turn 0 copies and turn 1 runs the
      // limit; without it, turn 0 runs the limit and turn 1 copies. Over five iterations the copy
      // goes first in the first, third and fifth.
      const bool copying = (turn == 0) == copyFirst;
      bool ok = false;
      if (copying) {
        benchbeside::Take(copySide, [&] {
          TfrmMerge form(host);
          form.PrepareCopyGroup(GroupOf(models), QStringLiteral("D{T}"));
          form.show();
          form.actYesExecute();
          // Besides succeeding, the copy must report no differences, or its time would stand for
          // another result than the limit's.
          ok = form.Succeeded && form.Differences.isEmpty();
        });
      } else {
        benchbeside::Take(limitSide,
                          [&] { ok = !CopyLimitRun(db, dialect, GroupOf(models), limitFile).isEmpty(); });
      }
      // The rows are counted before ClearProject removes them, and both happen with the clock
      // stopped. After a failure the target is not cleared, since the benchmark ends there.
      state.PauseTiming();
      (copying ? copyCounts : limitCounts) = TargetCounts(db);
      if (!ok)
        error = copying ? QStringLiteral("the copy failed") : QStringLiteral("the limit failed");
      else if (!ClearProject(db, QStringLiteral("D{T}"), QStringLiteral("G{TR}")))
        error = QStringLiteral("the target could not be cleared");
      state.ResumeTiming();
    }
    if (!error.isEmpty())
      break;
    // Reached only when both turns succeeded, so each side has as many samples as the other and
    // the ratios can be taken pair by pair.
    copyFirst = !copyFirst;
  }
  // Compared once, with the file left by the last limit run, as each run writes the same path
  // again.
  if (error.isEmpty() && (copyBytes.isEmpty() || FileBytes(limitFile) != copyBytes))
    error = QStringLiteral("the limit did not write the copy's file");
  // The counts are those of the last iteration. Both texts name the limit first and then the copy.
  if (error.isEmpty() && copyCounts != limitCounts)
    error = QStringLiteral("the limit did not insert the copy's rows (%1 against %2)")
                .arg(Joined(limitCounts), Joined(copyCounts));
  if (!error.isEmpty()) {
    static std::string message;
    message = error.toStdString();
    state.SkipWithError(message.c_str());
    return;
  }
  state.counters["models"] = models;
  state.counters["rows"] = 0;
  // The sum over the six tables: for 200 models 1 + 200 + 4000 + 4000 + 3800 + 3800 = 15801.
  for (const int n : copyCounts)
    state.counters["rows"] = state.counters["rows"] + n;
  using benchbeside::Median;
  using benchbeside::MedianRatio;
  state.counters["copy_cpu_ms"] = Median(copySide.cpu);
  state.counters["limit_cpu_ms"] = Median(limitSide.cpu);
  state.counters["copy_wall_ms"] = Median(copySide.wall);
  state.counters["limit_wall_ms"] = Median(limitSide.wall);
  state.counters["cpu_ratio"] = MedianRatio(copySide.cpu, limitSide.cpu);
  state.counters["wall_ratio"] = MedianRatio(copySide.wall, limitSide.wall);
}

void BM_MergeRestore(benchmark::State &state, Target target)
{
  const int objects = int(state.range(0));
  Bench *ready = Ready(state, target, FillMergeProject, objects);
  if (!ready)
    return;
  const QSqlDatabase db = ready->repo.connection.Database();
  // The import gets a second query on the same connection, beside the repository's own.
  kAdoQuery aux(&ready->repo.connection);
  for (auto _ : state) {
    // A new reader per iteration, so that RestoredCounts holds the figures of this run alone.
    kClassFileImport reader;
    reader.SetDataSources(&ready->repo.query, &aux, &ready->methodology);
    const bool ok = reader.RestoreBackupFile(nullptr, ready->mergeFiles[objects], false, QStringLiteral("D{MT}"), 2);
    state.PauseTiming();
    const bool cleared = ClearProject(db, QStringLiteral("D{MT}"), QStringLiteral("G{MTR}"));
    state.ResumeTiming();
    // A restore that reports success still counts as failed unless the number at index 3 equals
    // the objects filled in; this catches a merge that drops or joins some of them.
    if (!ok || !cleared || reader.RestoredCounts[3] != objects) {
      state.SkipWithError("merge failed");
      break;
    }
  }
  state.counters["objects"] = objects;
}

// The limit: the file read line by line once, the project's rows inserted
// again by one prepared INSERT per table in one transaction, rolled back.
void BM_MergeRestoreLimit(benchmark::State &state, Target target)
{
  const int objects = int(state.range(0));
  Bench *ready = Ready(state, target, FillMergeProject, objects);
  if (!ready)
    return;
  const QSqlDatabase db = ready->repo.connection.Database();
  for (auto _ : state) {
    // Read through a plain QFile and not through kClassFile, so the limit pays for the bytes and
    // line ends only and not for any parsing.
    QFile f(ready->mergeFiles[objects]);
    f.open(QIODevice::ReadOnly);
    qint64 lines = 0;
    while (!f.atEnd()) {
      f.readLine();
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
    // Rolls back by itself, so this loop has no clearing and never stops the clock; the rollback
    // is part of the measured time.
    InsertRows(db, ready->mergeRows[objects]);
  }
  state.counters["objects"] = objects;
}

}  // namespace

// The sizes are numbers of models, 4000 and 20,000 objects in all. A single iteration is run,
// since each one is a whole copy.
BENCHMARK_CAPTURE(BM_MergeCopyGroup, Sqlite, Target::Sqlite)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_MergeCopyGroupLimit, Sqlite, Target::Sqlite)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_MergeCopyGroup, MariaDb, Target::MariaDb)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_MergeCopyGroupLimit, MariaDb, Target::MariaDb)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
// Five iterations instead of one, as the reported figures are medians and the two sides take turns
// in going first.
BENCHMARK_CAPTURE(BM_MergeCopyGroupBesideLimit, Sqlite, Target::Sqlite)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_MergeCopyGroupBesideLimit, MariaDb, Target::MariaDb)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);
// Here the sizes are numbers of objects in the one model of the backup, not numbers of models as
// above.
BENCHMARK_CAPTURE(BM_MergeRestore, Sqlite, Target::Sqlite)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_MergeRestoreLimit, Sqlite, Target::Sqlite)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_MergeRestore, MariaDb, Target::MariaDb)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_MergeRestoreLimit, MariaDb, Target::MariaDb)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(1);
