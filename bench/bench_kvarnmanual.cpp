#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <map>

#include "benchapp.h"
#include "benchmanualsproject.h"
#include "benchmanualsave.h"
#include "benchrepository.h"
#include "kclassmsword.h"
#include "kvarnmanualdata.h"
#include "kvarnmanualwriter.h"

// The Kvarn procedures manual of the large process model of the manuals'
// project (3,000 activities, about 10,000 connector occurrences): its data,
// build and save phases, beside the same rows read by one plain SELECT per
// list, and the same parts, byte for byte, written by the document's own
// XML writer class (kXmlQuickWriter) into a libzip archive alone.

namespace {

using benchrepo::Target;

QString Folder()
{
  static QTemporaryDir dir;
  return dir.path();
}

using Project = benchmanuals::ManualsRepo;
Project &Get(Target target) { return benchmanuals::GetManualsRepo(target); }

// A process model of a fifth of the large one's activities, with its owner
// and allocation model, added to the project on first use, to show how the
// reading grows with its work.
const QString kSmallModel = QStringLiteral("BM-KVS");
const QString kSmallAlloc = QStringLiteral("BM-KVS-FAD");

QString AddSmallModel(Project &p)
{
  static auto *errors = new std::map<Project *, QString>();
  if (const auto it = errors->find(&p); it != errors->end())
    return it->second;
  QString &error = (*errors)[&p];
  if (!p.error.isEmpty())
    return error = p.error;
  kAdoQuery &q = p.repo->query;
  const bool ok = SqlInTransaction(q, [&] {
    namespace d = benchmanuals::detail;
    d::Writer w(q, p.project);
    const QString l3 = QStringLiteral("BM-VAC3-0-2");
    w.Model(kSmallModel, QStringLiteral("Subprocesso menor"), l3, benchmanuals::kBpmnModel, 4);
    w.Model(kSmallAlloc, QStringLiteral("Alocação do subprocesso menor"), "0", benchmanuals::kFadModel, 1);
    w.Object(kSmallModel + "-own", QStringLiteral("Subprocesso menor"), 10, "Subprocesso descrito no manual",
             QString(), kSmallModel, kSmallAlloc, true);
    w.Occ(kSmallModel + "-own-s", kSmallModel + "-own", l3, 300, 0);
    d::AllocationModel(w, kSmallAlloc);
    int occs = 0;
    d::ProcessModel(w, kSmallModel, p.project.largeActivities / 5, occs);
    return w.Flush() && w.ok;
  });
  if (!ok)
    error = QStringLiteral("the small model could not be written: ") + q.LastError();
  return error;
}

// The least reading giving the same rows: each list's SELECT once, rows
// walked and dropped.
QList<QPair<QString, QVariantList>> PlainStatements(const QString &m, const QString &alloc)
{
  return {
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
}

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
  const auto statements = PlainStatements(p.project.largeModelId, p.project.allocationModels.front());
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

// The data and its plain SELECTs timed in turns in the same process, for
// the model of a fifth of the activities (size 0) and the large one (size 1).
void BM_KvarnDataBesideLimit(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  Project &p = Get(Target(state.range(0)));
  const QString error = AddSmallModel(p);
  if (!error.isEmpty()) {
    state.SkipWithError(error.toStdString().c_str());
    return;
  }
  const bool large = state.range(1) != 0;
  const QString model = large ? p.project.largeModelId : kSmallModel;
  const auto statements = PlainStatements(model, large ? p.project.allocationModels.front() : kSmallAlloc);
  benchmanuals::ReadBesidePlainSelects(state, p.repo->connection, statements, [&] {
    kKvarnManualLoader loader(&p.repo->connection);
    return int(loader.Load(model).Activities.size());
  });
}
BENCHMARK(BM_KvarnDataBesideLimit)
    ->ArgsProduct({{int(Target::Sqlite), int(Target::MariaDb)}, {0, 1}})
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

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

// --- The same parts, byte for byte, by the document's writer class and libzip alone

// The manual written once: its limit alone, or its build and save beside
// the limit writing the same bytes from the built document, in turns.
void KvarnDocument(benchmark::State &state, bool beside)
{
  benchapp::EnsureGuiApp();
  const kKvarnManualData &data = LargeData();
  if (data.Activities.empty()) {
    state.SkipWithError("no data");
    return;
  }
  benchmanualsave::ManualPlainOrBeside(state, beside, Folder(), QStringLiteral("kvarn"),
                                       [&](kClassMSWord &w) { WriteKvarnManual(w, data, {}, {}); });
}

void BM_KvarnPlainXmlAndZip(benchmark::State &state) { KvarnDocument(state, false); }
BENCHMARK(BM_KvarnPlainXmlAndZip)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_KvarnSaveBesideLimit(benchmark::State &state) { KvarnDocument(state, true); }
BENCHMARK(BM_KvarnSaveBesideLimit)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace
