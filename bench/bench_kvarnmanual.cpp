#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <map>

#include "benchapp.h"
#include "benchmanualsproject.h"
#include "benchplaindocx.h"
#include "benchrepository.h"
#include "kclassmsword.h"
#include "kvarnmanualdata.h"
#include "kvarnmanualwriter.h"

// The Kvarn procedures manual of the large process model of the manuals'
// project (3,000 activities, about 10,000 connector occurrences): its data,
// build and save phases, beside the same rows read by one plain SELECT per
// list, and the same parts written with QXmlStreamWriter into a libzip
// archive alone.

namespace {

using benchrepo::Target;

QString Folder()
{
  static QTemporaryDir dir;
  return dir.path();
}

using Project = benchmanuals::ManualsRepo;
Project &Get(Target target) { return benchmanuals::GetManualsRepo(target); }

void BM_KvarnManualData(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  Project &p = Get(Target(state.range(0)));
  if (!p.error.isEmpty()) {
    state.SkipWithError(p.error.toStdString().c_str());
    return;
  }
  kKvarnManualData data;
  int statements = 0;
  for (auto _ : state) {
    kKvarnManualLoader loader(&p.repo->connection);
    data = loader.Load(p.project.largeModelId);
    statements = loader.StatementCount();
  }
  state.counters["activities"] = double(data.Activities.size());
  state.counters["flow_entries"] = double(data.Flow.size());
  state.counters["statements"] = statements;
  state.counters["connector_occs"] = p.project.largeConnectorOccs;
  state.counters["models"] = p.project.models;
  state.counters["project_build_s"] = p.buildSeconds;
}
BENCHMARK(BM_KvarnManualData)->Arg(int(Target::Sqlite))->Arg(int(Target::MariaDb))->Iterations(3)->Unit(
    benchmark::kMillisecond);

// The least reading giving the same rows: each list's SELECT once, rows
// walked and dropped.
void BM_KvarnPlainSelects(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  Project &p = Get(Target(state.range(0)));
  if (!p.error.isEmpty()) {
    state.SkipWithError(p.error.toStdString().c_str());
    return;
  }
  const QString m = p.project.largeModelId;
  const QString alloc = p.project.allocationModels.front();
  const QList<QPair<QString, QVariantList>> statements = {
      {"SELECT Name, Description, ModelLevel, ModelIDParent FROM dbModel WHERE ModelID = ?", {m}},
      {"SELECT Name, Description, FreeText05, FreeText06, FreeText07, FreeText08, FreeText09, ModelIDAlloc"
       " FROM dbObject WHERE ModelIDChild = ?",
       {m}},
      {"SELECT DISTINCT dbObject.Name, dbObject.Description FROM dbObject, dbObjectOcc WHERE dbObjectOcc.ModelID = ?"
       " AND dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObject.ObjectType IN (20)",
       {alloc}},
      {"SELECT DISTINCT dbObject.Name, dbObject.Description FROM dbObject, dbObjectOcc WHERE (dbObjectOcc.ModelID = ?"
       " OR dbObjectOcc.ModelID = ?) AND dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObject.ObjectType IN (30, 31)",
       {m, alloc}},
      {"SELECT DISTINCT dbObject.Name, dbObject.Description FROM dbObject, dbObjectOcc WHERE (dbObjectOcc.ModelID = ?"
       " OR dbObjectOcc.ModelID = ?) AND dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObject.ObjectType IN (50)",
       {m, alloc}},
      {"SELECT dbObjectOcc.ObjectOccID, dbObject.ObjectID, dbObject.Name, dbObject.Description, dbObject.ObjectType,"
       " dbObject.Identifier, dbObjectType.Description FROM dbObjectOcc INNER JOIN dbObject ON dbObjectOcc.ObjectID ="
       " dbObject.ObjectID LEFT JOIN dbObjectType ON dbObject.ObjectType = dbObjectType.ObjectType"
       " WHERE dbObjectOcc.ModelID = ?",
       {m}},
      {"SELECT ConnectorOccID, ObjectOccIDOrigin, ObjectOccIDDestiny, ConnectorID FROM dbConnectorOcc WHERE ModelID = ?",
       {m}},
      {"SELECT dbConnector.ObjectIDDestiny, MyObject.ObjectType, MyObject.Name FROM dbConnector, dbConnectorOcc,"
       " dbObject MyObject WHERE dbConnectorOcc.ModelID = ? AND dbConnectorOcc.ConnectorID = dbConnector.ConnectorID"
       " AND dbConnector.ObjectIDOrigin = MyObject.ObjectID AND MyObject.ObjectType IN (21, 30, 31)",
       {m}},
  };
  qint64 rows = 0;
  for (auto _ : state) {
    QString why;
    rows = benchmanuals::PlainSelects(p.repo->connection, statements, why);
    if (rows < 0) {
      state.SkipWithError(why.toStdString().c_str());
      return;
    }
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_KvarnPlainSelects)->Arg(int(Target::Sqlite))->Arg(int(Target::MariaDb))->Iterations(3)->Unit(
    benchmark::kMillisecond);

const kKvarnManualData &LargeData()
{
  static kKvarnManualData data;
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    Project &p = Get(Target::Sqlite);
    if (p.error.isEmpty())
      data = kKvarnManualLoader(&p.repo->connection).Load(p.project.largeModelId);
  }
  return data;
}

void BM_KvarnManualBuildAndSave(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  const kKvarnManualData &data = LargeData();
  if (data.Activities.empty()) {
    state.SkipWithError("no data");
    return;
  }
  double build = 0, save = 0;
  const QString path = Folder() + QStringLiteral("/kvarn.docx");
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    kClassMSWord word;
    word.StartApplication(false);
    word.NewDocument();
    WriteKvarnManual(word, data, {}, {});
    build = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    if (!word.SaveDocumentAs(path)) {
      state.SkipWithError("not saved");
      return;
    }
    word.QuitApplication();
    save = double(t.nsecsElapsed()) / 1e6;
  }
  state.counters["build_ms"] = build;
  state.counters["save_ms"] = save;
  state.counters["docx_KB"] = double(QFile(path).size()) / 1024.0;
}
BENCHMARK(BM_KvarnManualBuildAndSave)->Iterations(3)->Unit(benchmark::kMillisecond);

// --- The same parts with QXmlStreamWriter and libzip alone -------------

void BM_KvarnPlainXmlAndZip(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  const kKvarnManualData &data = LargeData();
  if (data.Activities.empty()) {
    state.SkipWithError("no data");
    return;
  }
  kClassMSWord word;
  word.StartApplication(false);
  word.NewDocument();
  WriteKvarnManual(word, data, {}, {});
  const kWordDocument &doc = *word.DocumentObject;
  const QString path = Folder() + QStringLiteral("/plain.docx");
  for (auto _ : state) {
    const QString error = benchplaindocx::WriteDocx(doc, path);
    if (!error.isEmpty()) {
      state.SkipWithError(error.toStdString().c_str());
      return;
    }
  }
  state.counters["docx_KB"] = double(QFile(path).size()) / 1024.0;
}
BENCHMARK(BM_KvarnPlainXmlAndZip)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
