// Copying a group of 1,000 models (20 objects and 19 connectors each, with
// their occurrences) into another project through the copy form, on a
// SQLite file and (when the test server's variables are set) on MariaDB.
// Beside it, its limit: the same rows read by plain queries and inserted by
// one prepared INSERT per table in one transaction (rolled back). The
// copy's time holds the file written and read between the two.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "benchrepository.h"
#include "formmerge.h"
#include "kclasscertifyuser.h"
#include "kclassmethodology.h"
#include "maintenancehost.h"

namespace {

using benchrepo::Target;

constexpr int kModels = 1000, kObjectsPerModel = 20;

QTemporaryDir &Folder()
{
  static QTemporaryDir dir;
  return dir;
}

class BenchMergeHost : public kMergeHost {
 public:
  explicit BenchMergeHost(kAdoConnection &connection) : main_(&connection), aux_(&connection)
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
  kClassMethodology methodology_;
};

struct Bench {
  benchrepo::Repo repo{QStringLiteral("merge")};
  QString error;
  bool filled = false;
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

Bench &Get(Target target)
{
  if (!QCoreApplication::instance()) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "zorv_bench";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  static Bench *sqlite = new Bench, *mariadb = new Bench;
  Bench &b = target == Target::Sqlite ? *sqlite : *mariadb;
  if (b.filled || !b.error.isEmpty())
    return b;
  b.error = benchrepo::OpenRepo(b.repo, target, Folder().filePath(QStringLiteral("merge.sqlite")),
                                QStringLiteral("merge"));
  if (!b.error.isEmpty())
    return b;
  QSqlDatabase db = b.repo.connection.Database();
  db.transaction();
  QSqlQuery q(db);
  bool ok = true;
  q.prepare(QStringLiteral("INSERT INTO dbDatabase (DatabaseID, Name, Option01, Option02, Option03, Option04, Option05) "
                           "VALUES (?, ?, 0, 0, 0, 0, 0)"));
  ok = ok && Insert(q, {QStringLiteral("D{S}"), QStringLiteral("Origem")});
  ok = ok && Insert(q, {QStringLiteral("D{T}"), QStringLiteral("Destino")});
  q.prepare(QStringLiteral("INSERT INTO dbGroup (GroupID, DatabaseID, Name, GroupLevel) VALUES (?, ?, ?, ?)"));
  ok = ok && Insert(q, {QStringLiteral("G{R}"), QStringLiteral("D{S}"), QStringLiteral("ZORV_Objects_Repository"), 0});
  ok = ok && Insert(q, {QStringLiteral("G{1}"), QStringLiteral("D{S}"), QStringLiteral("Processos"), 1});
  ok = ok && Insert(q, {QStringLiteral("G{TR}"), QStringLiteral("D{T}"), QStringLiteral("ZORV_Objects_Repository"), 0});
  QSqlQuery model(db), object(db), occ(db), cxn(db), cxnOcc(db);
  model.prepare(QStringLiteral("INSERT INTO dbModel (ModelID, GroupID, Name, ModelType, ModelLevel, Width, Height, "
                               "FlagOpen) VALUES (?, 'G{1}', ?, 20, 1, 2000, 1500, 0)"));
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
  for (int m = 0; m < kModels && ok; ++m) {
    const QString modelId = QStringLiteral("M{%1}").arg(m);
    ok = Insert(model, {modelId, QStringLiteral("Modelo %1").arg(m)});
    for (int o = 0; o < kObjectsPerModel && ok; ++o) {
      const QString suffix = QStringLiteral("%1-%2}").arg(m).arg(o);
      const QString objectId = QStringLiteral("O{") + suffix, occId = QStringLiteral("S{") + suffix;
      ok = Insert(object, {objectId, QString(QStringLiteral("Atividade ") + suffix)}) &&
           Insert(occ, {occId, objectId, modelId, o * 150});
      if (ok && o > 0) {
        const QString previous = QStringLiteral("%1-%2}").arg(m).arg(o - 1);
        const QString cxnId = QStringLiteral("C{") + suffix;
        ok = Insert(cxn, {cxnId, QString(QStringLiteral("O{") + previous), objectId}) &&
             Insert(cxnOcc, {QString(QStringLiteral("X{") + suffix), cxnId, modelId,
                             QString(QStringLiteral("S{") + previous), occId});
      }
    }
  }
  if (!ok || !db.commit()) {
    b.error = QStringLiteral("filling failed: ") + db.lastError().text();
    db.rollback();
    return b;
  }
  b.filled = true;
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

void BM_MergeCopyGroup(benchmark::State &state, Target target)
{
  Bench *ready = Ready(state, target);
  if (!ready)
    return;
  BenchMergeHost host(ready->repo.connection);
  for (auto _ : state) {
    TfrmMerge form(host);
    form.PrepareCopyGroup(QStringLiteral("G{1}"), QStringLiteral("D{T}"));
    form.show();
    form.actYesExecute();
    if (!form.Succeeded) {
      state.SkipWithError("copy failed");
      break;
    }
  }
}

// The limit: the group's rows by plain queries, inserted again by one
// prepared INSERT per table in one transaction, rolled back.
void BM_MergeCopyGroupLimit(benchmark::State &state, Target target)
{
  Bench *ready = Ready(state, target);
  if (!ready)
    return;
  static const QStringList tables{"dbModel", "dbObject", "dbObjectOcc", "dbConnector", "dbConnectorOcc"};
  static const QStringList selects{
      "SELECT * FROM dbModel WHERE GroupID = 'G{1}'",
      "SELECT DISTINCT dbObject.* FROM dbObject, dbObjectOcc, dbModel WHERE dbObject.ObjectID = dbObjectOcc.ObjectID "
      "AND dbObjectOcc.ModelID = dbModel.ModelID AND dbModel.GroupID = 'G{1}'",
      "SELECT dbObjectOcc.* FROM dbObjectOcc, dbModel WHERE dbObjectOcc.ModelID = dbModel.ModelID AND "
      "dbModel.GroupID = 'G{1}'",
      "SELECT DISTINCT dbConnector.* FROM dbConnector, dbConnectorOcc, dbModel WHERE dbConnector.ConnectorID = "
      "dbConnectorOcc.ConnectorID AND dbConnectorOcc.ModelID = dbModel.ModelID AND dbModel.GroupID = 'G{1}'",
      "SELECT dbConnectorOcc.* FROM dbConnectorOcc, dbModel WHERE dbConnectorOcc.ModelID = dbModel.ModelID AND "
      "dbModel.GroupID = 'G{1}'"};
  for (auto _ : state) {
    QSqlDatabase db = ready->repo.connection.Database();
    db.transaction();
    for (int t = 0; t < tables.size(); ++t) {
      QSqlQuery read(db);
      read.setForwardOnly(true);
      read.exec(selects[t]);
      QStringList names;
      for (int i = 0; i < read.record().count(); ++i)
        names << read.record().fieldName(i);
      QList<QVariantList> rows;
      while (read.next()) {
        QVariantList r;
        for (int i = 0; i < names.size(); ++i)
          r << read.value(i);
        r[0] = QVariant(QString(r[0].toString() + QStringLiteral("#")));
        rows.append(r);
      }
      QSqlQuery write(db);
      write.prepare(QStringLiteral("INSERT INTO ") + tables[t] + QStringLiteral(" (") + names.join(u',') +
                    QStringLiteral(") VALUES (") + QStringList(names.size(), QStringLiteral("?")).join(u',') + u')');
      for (const QVariantList &r : rows) {
        for (const QVariant &v : r)
          write.addBindValue(v);
        write.exec();
      }
    }
    db.rollback();
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_MergeCopyGroup, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_MergeCopyGroupLimit, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_MergeCopyGroup, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_MergeCopyGroupLimit, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
