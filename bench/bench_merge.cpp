// Copying a group of models (20 objects and 19 connectors each, with their
// occurrences) into another project through the copy form, and merging a
// project backup of one large model (objects of the default methodology's
// types, some of them named uniquely) into another project, each at two
// sizes, on a SQLite file and (when the test server's variables are set)
// on MariaDB. Beside each, its limit: the same rows read by plain queries
// and inserted by one prepared INSERT per table in one transaction (rolled
// back); the merge's limit also reads the file line by line once. The
// copy's time holds the file written and read between the two. Every run
// leaves the target project as it found it (only its repository group), so
// the runs can come in any order.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "backupwriter.h"
#include "benchkept.h"
#include "benchrepository.h"
#include "formmerge.h"
#include "kclasscertifyuser.h"
#include "kclassfile.h"
#include "kclassfileimport.h"
#include "kclassmethodology.h"
#include "maintenancehost.h"
#include "restoredefaultmethodology.h"

namespace {

using benchrepo::Target;

constexpr int kObjectsPerModel = 20;

QTemporaryDir &Folder()
{
  static QTemporaryDir dir;
  return dir;
}

void EnsureGuiApp()
{
  if (QCoreApplication::instance())
    return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "zorv_bench";
  static char *argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

class BenchMergeHost : public kMergeHost {
 public:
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

bool Insert(QSqlQuery &q, const QVariantList &values)
{
  for (const QVariant &v : values)
    q.addBindValue(v);
  if (q.exec())
    return true;
  qWarning("bench insert failed: %s", qPrintable(q.lastError().text()));
  return false;
}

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
  const QString groups = QStringLiteral("(SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)");
  const QString models = QStringLiteral("(SELECT ModelID FROM dbModel WHERE GroupID IN ") + groups + u')';
  return Exec(db, QStringLiteral("DELETE FROM dbConnectorOcc WHERE ModelID IN ") + models, {project}) &&
         Exec(db, QStringLiteral("DELETE FROM dbObjectOcc WHERE ModelID IN ") + models, {project}) &&
         Exec(db, QStringLiteral("DELETE FROM dbConnector WHERE GroupID IN ") + groups, {project}) &&
         Exec(db, QStringLiteral("DELETE FROM dbObject WHERE GroupID IN ") + groups, {project}) &&
         Exec(db, QStringLiteral("DELETE FROM dbModel WHERE GroupID IN ") + groups, {project}) &&
         Exec(db, QStringLiteral("DELETE FROM dbGroup WHERE DatabaseID = ? AND GroupID <> ?"), {project, keptGroup});
}

// Rows of one table read for a limit, and the names of their columns.
struct TableRows {
  QString table;
  QStringList names;
  QList<QVariantList> rows;
};

QList<TableRows> ReadRows(const QSqlDatabase &db, const QStringList &tables, const QStringList &selects,
                          const QVariantList &values)
{
  QList<TableRows> out;
  for (qsizetype t = 0; t < tables.size(); ++t) {
    QSqlQuery read(db);
    read.setForwardOnly(true);
    read.prepare(selects[t]);
    for (const QVariant &v : values)
      read.addBindValue(v);
    read.exec();
    TableRows rows{tables[t], {}, {}};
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
  QSqlDatabase(db).transaction();
  for (const TableRows &t : tables) {
    QSqlQuery write(db);
    write.prepare(QStringLiteral("INSERT INTO ") + t.table + QStringLiteral(" (") + t.names.join(u',') +
                  QStringLiteral(") VALUES (") + QStringList(t.names.size(), QStringLiteral("?")).join(u',') + u')');
    for (const QVariantList &r : t.rows) {
      write.addBindValue(QString(r[0].toString() + u'#'));
      for (qsizetype i = 1; i < r.size(); ++i)
        write.addBindValue(r[i]);
      write.exec();
    }
  }
  QSqlDatabase(db).rollback();
}

struct Bench {
  benchrepo::Repo repo{QStringLiteral("merge")};
  kClassMethodology methodology;
  QString error;
  std::map<int, bool> copyGroups;       // filled sizes
  std::map<int, QString> mergeFiles;    // backups by size
  std::map<int, QList<TableRows>> copyRows, mergeRows;
};

Bench *Open(Target target)
{
  EnsureGuiApp();
  static std::map<Target, std::unique_ptr<Bench>> benches;
  auto &b = benches[target];
  if (b)
    return b.get();
  b = std::make_unique<Bench>();
  benchkept::UntilEnd([&b] { b.reset(); });
  b->error = benchrepo::OpenRepo(b->repo, target,
                                 Folder().filePath(target == Target::Sqlite ? QStringLiteral("merge.sqlite")
                                                                            : QStringLiteral("merge-m.sqlite")),
                                 QStringLiteral("merge"));
  if (!b->error.isEmpty())
    return b.get();
  if (!RestoreDefaultMethodology(b->repo.db, 0, nullptr)) {
    b->error = QStringLiteral("the default methodology could not be restored");
    return b.get();
  }
  b->methodology.LoadModelTypes(b->repo.query);
  b->methodology.LoadObjectTypes(b->repo.query);
  b->methodology.LoadConnectorTypes(b->repo.query);
  QSqlDatabase db = b->repo.connection.Database();
  QSqlQuery q(db);
  bool ok = db.transaction();
  q.prepare(QStringLiteral("INSERT INTO dbDatabase (DatabaseID, Name, Option01, Option02, Option03, Option04, Option05) "
                           "VALUES (?, ?, 0, 0, 0, 0, 0)"));
  ok = ok && Insert(q, {QStringLiteral("D{S}"), QStringLiteral("Origem")}) &&
       Insert(q, {QStringLiteral("D{T}"), QStringLiteral("Destino")}) &&
       Insert(q, {QStringLiteral("D{MT}"), QStringLiteral("Destino da restauração")});
  q.prepare(QStringLiteral("INSERT INTO dbGroup (GroupID, DatabaseID, Name, GroupLevel) VALUES (?, ?, ?, ?)"));
  ok = ok && Insert(q, {QStringLiteral("G{R}"), QStringLiteral("D{S}"), QStringLiteral("ZORV_Objects_Repository"), 0}) &&
       Insert(q, {QStringLiteral("G{TR}"), QStringLiteral("D{T}"), QStringLiteral("ZORV_Objects_Repository"), 0}) &&
       Insert(q, {QStringLiteral("G{MTR}"), QStringLiteral("D{MT}"), QStringLiteral("ZORV_Objects_Repository"), 0});
  if (!ok || !db.commit()) {
    b->error = QStringLiteral("filling failed: ") + db.lastError().text();
    db.rollback();
  }
  return b.get();
}

QString GroupOf(int models) { return QStringLiteral("G{C%1}").arg(models); }

// A group of the source project with the models, filled once.
QString FillCopyGroup(Bench &b, int models)
{
  if (b.copyGroups[models])
    return QString();
  QSqlDatabase db = b.repo.connection.Database();
  db.transaction();
  const QString group = GroupOf(models), tag = QString::number(models) + u'-';
  QSqlQuery q(db), model(db), object(db), occ(db), cxn(db), cxnOcc(db);
  q.prepare(QStringLiteral("INSERT INTO dbGroup (GroupID, DatabaseID, Name, GroupLevel) VALUES (?, 'D{S}', ?, 1)"));
  bool ok = Insert(q, {group, QStringLiteral("Processos %1").arg(models)});
  model.prepare(QStringLiteral("INSERT INTO dbModel (ModelID, GroupID, Name, ModelType, ModelLevel, Width, Height, "
                               "FlagOpen) VALUES (?, ?, ?, 20, 1, 2000, 1500, 0)"));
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
      const QString suffix = tag + QStringLiteral("%1-%2}").arg(m).arg(o);
      const QString objectId = QStringLiteral("O{") + suffix, occId = QStringLiteral("S{") + suffix;
      ok = Insert(object, {objectId, QString(QStringLiteral("Atividade ") + suffix)}) &&
           Insert(occ, {occId, objectId, modelId, o * 150});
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
  const QString inGroup = QStringLiteral("(SELECT ModelID FROM dbModel WHERE GroupID = ?)");
  b.copyRows[models] = ReadRows(
      db, {"dbGroup", "dbModel", "dbObject", "dbObjectOcc", "dbConnector", "dbConnectorOcc"},
      {QStringLiteral("SELECT * FROM dbGroup WHERE GroupID = ?"), QStringLiteral("SELECT * FROM dbModel WHERE GroupID = ?"),
       QStringLiteral("SELECT * FROM dbObject WHERE ObjectID IN (SELECT ObjectID FROM dbObjectOcc WHERE ModelID IN ") +
           inGroup + u')',
       QStringLiteral("SELECT * FROM dbObjectOcc WHERE ModelID IN ") + inGroup,
       QStringLiteral("SELECT * FROM dbConnector WHERE ConnectorID IN (SELECT ConnectorID FROM dbConnectorOcc WHERE "
                      "ModelID IN ") +
           inGroup + u')',
       QStringLiteral("SELECT * FROM dbConnectorOcc WHERE ModelID IN ") + inGroup},
      {group});
  b.copyGroups[models] = true;
  return QString();
}

// A project of one model holding the objects (six types of the default
// methodology in turn) with a connector between most neighbours, and its
// backup file, made once.
QString FillMergeProject(Bench &b, int objects)
{
  if (b.mergeFiles.count(objects))
    return QString();
  QSqlDatabase db = b.repo.connection.Database();
  const QString n = QString::number(objects);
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
  const auto id = [&](const char *kind, int i) -> QString {
    return QLatin1String(kind) + n + u'-' + QString::number(i) + u'}';
  };
  for (int i = 0; i < objects && ok; ++i) {
    const int type = types[i % 6];
    ok = Insert(object, {id("O{", i), repository, QStringLiteral("Atividade %1\r\nde teste").arg(i), type}) &&
         Insert(occ, {id("S{", i), id("O{", i), modelId, type, 100 + (i % 100) * 256, 100 + (i / 100) * 192});
    if (ok && i > 0 && i % 6 != 0)
      ok = Insert(cxn, {id("C{", i), repository, id("O{", i - 1), id("O{", i)}) &&
           Insert(cxnOcc, {id("X{", i), id("C{", i), modelId, id("S{", i - 1), id("S{", i)});
  }
  if (!ok || !db.commit()) {
    db.rollback();
    return QStringLiteral("filling failed: ") + db.lastError().text();
  }
  const QString path = Folder().filePath(QStringLiteral("merge-%1-%2.zrv").arg(objects).arg(quintptr(&b)));
  kClassFile file;
  if (!WriteProjectBackup(file, b.repo.query, nullptr, path, project))
    return QStringLiteral("the backup failed");
  const QString inProject = QStringLiteral("GroupID IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)");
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

Bench *Ready(benchmark::State &state, Target target, QString (*fill)(Bench &, int), int size)
{
  static std::string message;
  Bench *b = Open(target);
  QString error = b->error;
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
    TfrmMerge form(host);
    form.PrepareCopyGroup(GroupOf(models), QStringLiteral("D{T}"));
    form.show();
    form.actYesExecute();
    state.PauseTiming();
    const bool cleared = ClearProject(db, QStringLiteral("D{T}"), QStringLiteral("G{TR}"));
    state.ResumeTiming();
    if (!form.Succeeded || !cleared) {
      state.SkipWithError("copy failed");
      break;
    }
  }
  state.counters["models"] = models;
}

// The limit: the group's rows inserted again by one prepared INSERT per
// table in one transaction, rolled back.
void BM_MergeCopyGroupLimit(benchmark::State &state, Target target)
{
  const int models = int(state.range(0));
  Bench *ready = Ready(state, target, FillCopyGroup, models);
  if (!ready)
    return;
  const QSqlDatabase db = ready->repo.connection.Database();
  for (auto _ : state)
    InsertRows(db, ready->copyRows[models]);
  state.counters["models"] = models;
}

void BM_MergeRestore(benchmark::State &state, Target target)
{
  const int objects = int(state.range(0));
  Bench *ready = Ready(state, target, FillMergeProject, objects);
  if (!ready)
    return;
  const QSqlDatabase db = ready->repo.connection.Database();
  kAdoQuery aux(&ready->repo.connection);
  for (auto _ : state) {
    kClassFileImport reader;
    reader.SetDataSources(&ready->repo.query, &aux, &ready->methodology);
    const bool ok = reader.RestoreBackupFile(nullptr, ready->mergeFiles[objects], false, QStringLiteral("D{MT}"), 2);
    state.PauseTiming();
    const bool cleared = ClearProject(db, QStringLiteral("D{MT}"), QStringLiteral("G{MTR}"));
    state.ResumeTiming();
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
    QFile f(ready->mergeFiles[objects]);
    f.open(QIODevice::ReadOnly);
    qint64 lines = 0;
    while (!f.atEnd()) {
      f.readLine();
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
    InsertRows(db, ready->mergeRows[objects]);
  }
  state.counters["objects"] = objects;
}

}  // namespace

BENCHMARK_CAPTURE(BM_MergeCopyGroup, Sqlite, Target::Sqlite)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_MergeCopyGroupLimit, Sqlite, Target::Sqlite)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_MergeCopyGroup, MariaDb, Target::MariaDb)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_MergeCopyGroupLimit, MariaDb, Target::MariaDb)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_MergeRestore, Sqlite, Target::Sqlite)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_MergeRestoreLimit, Sqlite, Target::Sqlite)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_MergeRestore, MariaDb, Target::MariaDb)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_MergeRestoreLimit, MariaDb, Target::MariaDb)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(1);
