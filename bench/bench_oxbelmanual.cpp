#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <map>

#include <zip.h>

#include "benchapp.h"
#include "benchkept.h"
#include "benchmanualsproject.h"
#include "benchmanualsave.h"
#include "benchrepository.h"
#include "emfwriter.h"
#include "kclassmethodology.h"
#include "kclassmsword.h"
#include "oxbelmanualdata.h"
#include "oxbelmanualwriter.h"

// The Oxbel process manual of a sub-process added to the manuals' project:
// 2,000 activities, each with a detail model of three activities, and five
// allocation models holding 500 objects with the activities' inputs and
// outputs. Its reading and its document (with and without the picture),
// beside the same rows read by one plain SELECT per table and the same
// parts, byte for byte, written by the document's own XML writer class
// (kXmlQuickWriter) into a libzip archive alone.

namespace {

using benchrepo::Target;

constexpr int kActivities = 2000;
constexpr int kAllocationModels = 5;
constexpr int kAllocatedObjects = 100;  // per allocation model
const QString kSub = QStringLiteral("BM-OX-SUB");
// A sub-process of a fifth of the activities, beside the first in the same
// repository, to show how the reading grows with its work.
const QString kSmallKey = QStringLiteral("BM-OY");

QString Folder()
{
  static QTemporaryDir dir;
  return dir.path();
}

// The sub-process (keys from key, "BM-OX" for the large one) under a
// level-3 model, owned there by an object with the control texts.
bool AddOxbelSubprocess(kAdoQuery &q, benchmanuals::ManualsProject &p, const QString &key, const QString &parent,
                        int activities)
{
  return SqlInTransaction(q, [&] {
    using benchmanuals::detail::Place;
    benchmanuals::detail::Writer w(q, p);
    const QString sub = key + QStringLiteral("-SUB");
    w.Model(sub, QStringLiteral("OX01 Subprocesso Oxbel"), parent, benchmanuals::kBpmnModel, 4);
    w.Object(sub + "-own", QStringLiteral("Subprocesso Oxbel"), 10, QStringLiteral("Dono"), QString(), sub,
             QString(), true);
    w.Occ(sub + "-own-s", sub + "-own", parent);
    QStringList allocs;
    static const int kAllocatedTypes[] = {50, 30, 56, 52, 20};
    for (int a = 0; a < kAllocationModels; ++a) {
      const QString fad = key + QStringLiteral("-FAD-%1").arg(a);
      allocs << fad;
      w.Model(fad, QStringLiteral("Alocação Oxbel %1").arg(a), "0", benchmanuals::kFadModel, 1);
      // An activity of the allocation model with its inputs and outputs.
      const auto act = Place(w, fad, fad + "-act", QStringLiteral("Atividade alocada %1").arg(a), 11, 0, 0);
      for (int i = 0; i < kAllocatedObjects - 1; ++i) {
        const int type = kAllocatedTypes[i % 5];
        const auto o = Place(w, fad, fad + "-o" + QString::number(i),
                             QStringLiteral("Objeto %1.%2").arg(a).arg(i, 3, 10, QChar('0')), type, 100, 10 * i,
                             QStringLiteral("Descrição do objeto alocado %1").arg(i));
        if (type == 52) {
          if (i % 2)
            w.Link(o.obj, act.obj, o.occ, act.occ, fad);
          else
            w.Link(act.obj, o.obj, act.occ, o.occ, fad);
        }
      }
    }
    for (int i = 0; i < activities; ++i) {
      const QString n = QString::number(i);
      const QString det = key + QStringLiteral("-DET-") + n;
      const QString obj = key + QStringLiteral("-a") + n;
      w.Model(det, QStringLiteral("Detalhe Oxbel ") + n, sub, benchmanuals::kDetailModel, 5);
      w.Object(obj, QStringLiteral("Atividade %1 do subprocesso").arg(i, 5, 10, QChar('0')), 11,
               QStringLiteral("Descrição da atividade %1").arg(i), i % 4 ? QString::number(i) : QString(), det,
               allocs[i % kAllocationModels]);
      w.Occ(obj + "-s", obj, sub, 200 + 3 * i, 50 + (i % 3) * 100);
      for (int s = 0; s < 3; ++s)
        Place(w, det, det + "-t" + QString::number(s), QStringLiteral("Tarefa %1.%2").arg(i).arg(s + 1), 11, 100,
              100 * s);
    }
    return w.Flush() && w.ok;
  });
}

struct Project {
  std::unique_ptr<benchrepo::Repo> repo;
  benchmanuals::ManualsProject project;
  kClassMethodology methodology;
  QString error;
  double buildSeconds = 0;
};

Project &Get(Target target)
{
  // Kept on the heap, its connections closed by the benchmark main while Qt
  // is whole: at static destruction they would outlive Qt's SQL layer.
  static auto *projects = new std::map<int, Project>();
  auto it = projects->find(int(target));
  if (it != projects->end())
    return it->second;
  Project &p = (*projects)[int(target)];
  const QString tag = QStringLiteral("oxbel");
  p.repo = std::make_unique<benchrepo::Repo>(tag + (target == Target::Sqlite ? "-lite" : "-maria"));
  benchkept::UntilEnd([&p] { p.repo.reset(); });
  p.error = benchrepo::OpenRepo(*p.repo, target, Folder() + QStringLiteral("/oxbel.sqlite"), tag);
  if (p.error.isEmpty()) {
    QElapsedTimer t;
    t.start();
    p.repo->query.SetConnection(&p.repo->connection);
    if (!benchmanuals::BuildManualsProject(p.repo->query, p.project) ||
        !AddOxbelSubprocess(p.repo->query, p.project, QStringLiteral("BM-OX"), QStringLiteral("BM-VAC3-0-0"),
                            kActivities) ||
        !AddOxbelSubprocess(p.repo->query, p.project, kSmallKey, QStringLiteral("BM-VAC3-0-1"), kActivities / 5))
      p.error = QStringLiteral("the project could not be written: ") + p.repo->query.LastError();
    p.methodology.LoadObjectTypes(p.repo->query);
    p.buildSeconds = double(t.elapsed()) / 1000.0;
  }
  return p;
}

void BM_OxbelManualData(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  Project &p = Get(Target(state.range(0)));
  if (!p.error.isEmpty()) {
    state.SkipWithError(p.error.toStdString().c_str());
    return;
  }
  kOxbelManualData data;
  int statements = 0;
  for (auto _ : state) {
    kOxbelQueries queries(&p.repo->connection, &p.methodology);
    data = LoadOxbelManualData(queries, kSub);
    statements = queries.StatementCount();
  }
  state.counters["activities"] = double(data.ActivityNames.size());
  state.counters["inputs"] = double(data.InputNames.size());
  state.counters["outputs"] = double(data.OutputNames.size());
  state.counters["statements"] = statements;
  state.counters["project_build_s"] = p.buildSeconds;
}
BENCHMARK(BM_OxbelManualData)->Arg(int(Target::Sqlite))->Arg(int(Target::MariaDb))->Iterations(3)->Unit(
    benchmark::kMillisecond);

// The least reading giving the same rows: each table's SELECT once, rows
// walked and dropped. key: the sub-process's keys ("BM-OX" for the large one).
QList<QPair<QString, QVariantList>> PlainStatements(const QString &key)
{
  const QString sub = key + QStringLiteral("-SUB");
  const QString acts = "11,16,17,130,131,132,133,134,135,190,191,192,193,194,195,196,197,234,235,236";
  QVariantList allocs;
  QStringList marks;
  for (int a = 0; a < kAllocationModels; ++a) {
    allocs << QString(key + QStringLiteral("-FAD-%1").arg(a));
    marks << "?";
  }
  const QString in = " IN (" + marks.join(',') + ")";
  const QString occ = " FROM dbObjectOcc, dbObject WHERE dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObjectOcc.ModelID";
  const QString cxn = " FROM dbConnectorOcc, dbConnector, dbObject Origin, dbObject Destiny"
                      " WHERE dbConnectorOcc.ConnectorID = dbConnector.ConnectorID"
                      " AND dbConnector.ObjectIDOrigin = Origin.ObjectID AND dbConnector.ObjectIDDestiny = Destiny.ObjectID"
                      " AND dbConnectorOcc.ModelID" + in;
  QList<QPair<QString, QVariantList>> statements = {
      {"SELECT ModelIDParent, Name FROM dbModel WHERE ModelID = ?", {sub}},
      {"SELECT FreeText01, FreeText02, FreeText03, FreeText04, FreeText05, FreeText06, FreeText07, FreeText08,"
       " FreeText09, FreeText10 FROM dbObject WHERE ModelIDChild = ?",
       {sub}},
      {"SELECT DISTINCT dbObject.Name" + occ + " = ? AND dbObjectOcc.ObjectOccType IN (146,148)", {sub}},
      {"SELECT DISTINCT dbObject.Name" + occ + " = ? AND dbObject.ObjectType IN (167,177,187)", {sub}},
      {"SELECT dbObject.Name, dbObject.FreeText01" + occ + " = ? AND dbObject.ObjectType IN (162,172,182)", {sub}},
      {"SELECT dbObject.Name" + occ + " = ? AND dbObject.ObjectType = 176", {sub}},
      {"SELECT dbObject.ModelIDAlloc" + occ + " = ? AND dbObject.ModelIDAlloc IS NOT NULL", {sub}},
      {"SELECT DISTINCT Origin.Name" + cxn + " AND Destiny.ObjectType IN (" + acts + ")", allocs},
      {"SELECT DISTINCT Destiny.Name" + cxn + " AND Origin.ObjectType IN (" + acts + ")", allocs},
      {"SELECT DISTINCT Destiny.Name, Origin.Name" + cxn + " AND dbConnector.ConnectorType = 232", allocs},
      {"SELECT DISTINCT dbObject.Name, dbObject.Description, dbObject.Link1, dbObject.Link2, dbObject.Link3,"
       " dbObject.ObjectType" + occ + in + " AND dbObject.ObjectType IN (50,30,56,52)",
       allocs},
      // The detailed activities and their detail models' activities and
      // lanes, with the identifiers, places and kinds their order needs.
      {"SELECT dbObject.Name, dbObject.Identifier, dbObjectOcc.PositionX, dbObjectOcc.PositionY,"
       " dbObject.ModelIDChild" + occ + " = ? AND dbObject.ObjectType IN (" + acts + ")"
       " AND dbObject.ModelIDChild IS NOT NULL",
       {sub}},
      {"SELECT dbObject.Name, dbObject.Identifier, dbObjectOcc.PositionX, dbObjectOcc.PositionY,"
       " dbObjectOcc.ModelID, dbObjectOcc.ObjectOccType, dbObject.ObjectType FROM dbObjectOcc, dbObject, dbModel"
       " WHERE dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObjectOcc.ModelID = dbModel.ModelID"
       " AND dbModel.ModelIDParent = ? AND (dbObject.ObjectType IN (" + acts + ") OR dbObjectOcc.ObjectOccType = 146)",
       {sub}},
  };
  return statements;
}

void BM_OxbelPlainSelects(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  Project &p = Get(Target(state.range(0)));
  if (!p.error.isEmpty()) {
    state.SkipWithError(p.error.toStdString().c_str());
    return;
  }
  const auto statements = PlainStatements(QStringLiteral("BM-OX"));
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
BENCHMARK(BM_OxbelPlainSelects)->Arg(int(Target::Sqlite))->Arg(int(Target::MariaDb))->Iterations(3)->Unit(
    benchmark::kMillisecond);

// The reading and its plain SELECTs timed in turns in the same process, for
// the sub-process of a fifth of the activities (size 0) and the large one
// (size 1): the ratio at both sizes shows whether the reading grows faster
// than its limit.
void BM_OxbelDataBesideLimit(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  Project &p = Get(Target(state.range(0)));
  if (!p.error.isEmpty()) {
    state.SkipWithError(p.error.toStdString().c_str());
    return;
  }
  const QString key = state.range(1) ? QStringLiteral("BM-OX") : kSmallKey;
  const QString sub = key + QStringLiteral("-SUB");
  const auto statements = PlainStatements(key);
  benchmanuals::ReadBesidePlainSelects(state, p.repo->connection, statements, [&] {
    kOxbelQueries queries(&p.repo->connection, &p.methodology);
    return int(LoadOxbelManualData(queries, sub).ActivityNames.size());
  });
}
BENCHMARK(BM_OxbelDataBesideLimit)
    ->ArgsProduct({{int(Target::Sqlite), int(Target::MariaDb)}, {0, 1}})
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

const kOxbelManualData &LargeData()
{
  static kOxbelManualData data;
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    Project &p = Get(Target::Sqlite);
    if (p.error.isEmpty()) {
      kOxbelQueries queries(&p.repo->connection, &p.methodology);
      data = LoadOxbelManualData(queries, kSub);
    }
  }
  return data;
}

// A drawing of the size of the sub-process's model, as an EMF.
QString ModelPicture()
{
  const QString file = Folder() + QStringLiteral("/modelo.emf");
  EmfWriter dev(file, QSize(6400, 900), 72);
  QPainter painter(&dev);
  for (int i = 0; i < kActivities; ++i) {
    const int x = 10 + (i / 3) * 10, y = 50 + (i % 3) * 280;
    painter.drawRect(QRect(x, y, 9, 200));
    painter.drawText(QPoint(x, y + 220), QString::number(i));
  }
  painter.end();
  return file;
}

void BuildAndSave(benchmark::State &state, bool picture)
{
  benchapp::EnsureGuiApp();
  const kOxbelManualData &data = LargeData();
  if (data.ActivityNames.isEmpty()) {
    state.SkipWithError("no data");
    return;
  }
  double build = 0, save = 0, draw = 0;
  const QString path = Folder() + QStringLiteral("/oxbel.docx");
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    kClassMSWord word;
    word.StartApplication(false);
    word.NewDocument();
    kOxbelWriteOptions options;
    options.printedDate = QStringLiteral("15/03/2024");
    options.makePicture = [&]() -> QString {
      if (!picture)
        return QString();
      QElapsedTimer d;
      d.start();
      const QString file = ModelPicture();
      draw = double(d.nsecsElapsed()) / 1e6;
      return file;
    };
    WriteOxbelManual(word, data, options, {});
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
  if (picture)
    state.counters["picture_draw_ms"] = draw;
  state.counters["docx_KB"] = double(QFile(path).size()) / 1024.0;
}

void BM_OxbelManualBuildAndSave(benchmark::State &state)
{
  BuildAndSave(state, false);
}
BENCHMARK(BM_OxbelManualBuildAndSave)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_OxbelManualBuildAndSaveWithPicture(benchmark::State &state)
{
  BuildAndSave(state, true);
}
BENCHMARK(BM_OxbelManualBuildAndSaveWithPicture)->Iterations(3)->Unit(benchmark::kMillisecond);

// --- The same parts, byte for byte, by the document's writer class and libzip alone

// The manual written once: its limit alone, or its build and save beside
// the limit writing the same bytes from the built document, in turns.
void OxbelDocument(benchmark::State &state, bool beside)
{
  benchapp::EnsureGuiApp();
  const kOxbelManualData &data = LargeData();
  if (data.ActivityNames.isEmpty()) {
    state.SkipWithError("no data");
    return;
  }
  benchmanualsave::ManualPlainOrBeside(state, beside, Folder(), QStringLiteral("oxbel"),
                                       [&](kClassMSWord &w) { WriteOxbelManual(w, data, {}, {}); });
}

void BM_OxbelPlainXmlAndZip(benchmark::State &state) { OxbelDocument(state, false); }
BENCHMARK(BM_OxbelPlainXmlAndZip)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_OxbelSaveBesideLimit(benchmark::State &state) { OxbelDocument(state, true); }
BENCHMARK(BM_OxbelSaveBesideLimit)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Each query of the reading on its own, to see where the time goes.
void BM_OxbelQueryTimes(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  Project &p = Get(Target(state.range(0)));
  if (!p.error.isEmpty()) {
    state.SkipWithError(p.error.toStdString().c_str());
    return;
  }
  kOxbelQueries q(&p.repo->connection, &p.methodology);
  QStringList a, b, c, d, e;
  std::vector<std::pair<const char *, std::function<void()>>> steps = {
      {"lanes_ms", [&] { q.GetLaneUnits(kSub, a, b); }},
      {"links_ms", [&] { q.GetLinkEvents(kSub, a, b); }},
      {"owner_ms", [&] { q.GetOwnerTargets(kSub, 12, a, b); }},
      {"timers_ms", [&] { q.GetTimerEvents(kSub, a, b, c); }},
      {"inputs_ms", [&] { q.GetActivityInputsOutputs(kSub, a, b, c, false); }},
      {"approvals_ms", [&] { q.GetAllocatedConnections(kSub, 232, a, b, c, d, true); }},
      {"allocated_ms", [&] { q.GetAllocatedObjects(kSub, 50, a, b); }},
      {"rules_ms", [&] { q.GetModelObjectsOfType(kSub, 176, a, b); }},
      {"detailed_ms", [&] { q.GetDetailedActivities(kSub, a, b); }},
  };
  std::map<std::string, double> ms;
  for (auto _ : state)
    for (auto &[name, run] : steps) {
      QElapsedTimer t;
      t.start();
      run();
      ms[name] = double(t.nsecsElapsed()) / 1e6;
    }
  for (const auto &[name, value] : ms)
    state.counters[name] = value;
}
BENCHMARK(BM_OxbelQueryTimes)->Arg(int(Target::Sqlite))->Arg(int(Target::MariaDb))->Iterations(1)->Unit(
    benchmark::kMillisecond);

}  // namespace
