#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <malloc.h>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <map>
#include <memory>

#include "benchbigmodel.h"
#include "benchkept.h"
#include "benchrepository.h"
#include "elementarena.h"
#include "formmodel.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "kmodelhost.h"
#include "kmodelopener.h"
#include "modelelementindex.h"
#include "modeltransaction.h"
#include "restoredefaultmethodology.h"

// A model of 6000 objects and 5000 connectors on the default methodology:
// opening it into a model window, painting a frame of it at zoom 100, 200
// and 500, and the first save after opening (the loader's restack marks
// every object whose stored z-order it changed).

namespace {

using benchrepo::Target;

void EnsureApp()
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

class BenchHost : public kModelHost {
 public:
  kClassMethodology methodology;
  const kClassMethodology &Methodology() const override { return methodology; }
  QString ChangeUserName() const override { return QStringLiteral("bench"); }
  QString ComputerName() const override { return QStringLiteral("bench-pc"); }
  QString CurrentProjectID() const override { return QStringLiteral("D-bench"); }
  QString CurrentGroupID() const override { return QStringLiteral("G-bench"); }
  bool CanModifyContents() const override { return true; }
  bool MayEditModel(const QString &) override { return true; }
  void ShowStatus(const QString &) override {}
  void PlaceModelWindow(TfrmModel &window) override { window.resize(1600, 1000); }
};

struct Fixture {
  QTemporaryDir dir;
  benchrepo::Repo repo{QStringLiteral("model")};
  BenchHost host;
  QString modelId = QStringLiteral("M-bench");
  QString error;
};

QString Fill(Fixture &f) { return benchmodel::FillBigModel(f.repo, f.host.methodology, f.modelId); }

std::map<Target, std::unique_ptr<Fixture>> &Fixtures()
{
  static auto *fixtures = new std::map<Target, std::unique_ptr<Fixture>>();
  return *fixtures;
}

Fixture *Shared(Target target)
{
  auto &slot = Fixtures()[target];
  if (!slot) {
    EnsureApp();
    slot = std::make_unique<Fixture>();
    slot->error = benchrepo::OpenRepo(slot->repo, target, slot->dir.filePath(QStringLiteral("model.sqlite")),
                                      QStringLiteral("model"));
    benchkept::UntilEnd([&slot] { slot.reset(); });
    if (slot->error.isEmpty())
      slot->error = Fill(*slot);
  }
  return slot.get();
}

// Whether no model window was opened yet in this process.
bool &NoWindowOpenedYet()
{
  static bool none = true;
  return none;
}

// A fresh claim each time: the last run's window closed and cleared it.
TfrmModel *Open(Fixture &f, kModelOpener &opener)
{
  SqlExecute(f.repo.query, QStringLiteral("UPDATE dbModel SET FlagOpen = 0 WHERE ModelID = ?"), {f.modelId});
  TfrmModel *w = opener.LoadModelWindow(f.modelId, false);
  NoWindowOpenedYet() = false;
  return w;
}

double ProcessCpuMs()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The first iteration's CPU time (ms), system time and page faults as
// counters beside the later iterations' means: what only the first pays
// shows as their difference.
struct FirstIteration {
  double cpuAt = 0, sysAt = 0, first = -1, firstSys = 0, later = 0;
  long faultsAt = 0, firstFaults = 0, laterFaults = 0;
  int count = 0;
  static rusage Usage()
  {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u;
  }
  static double SystemMs(const rusage &u) { return double(u.ru_stime.tv_sec) * 1e3 + double(u.ru_stime.tv_usec) / 1e3; }
  static long Faults(const rusage &u) { return u.ru_minflt + u.ru_majflt; }
  void Begin()
  {
    const rusage u = Usage();
    faultsAt = Faults(u);
    sysAt = SystemMs(u);
    cpuAt = ProcessCpuMs();
  }
  void End()
  {
    const double ms = ProcessCpuMs() - cpuAt;
    const rusage u = Usage();
    if (count++ == 0) {
      first = ms;
      firstFaults = Faults(u) - faultsAt;
      firstSys = SystemMs(u) - sysAt;
    } else {
      later += ms;
      laterFaults += Faults(u) - faultsAt;
    }
  }
  void Report(benchmark::State &state) const
  {
    state.counters["first_cpu_ms"] = first;
    state.counters["first_sys_ms"] = firstSys;
    state.counters["first_faults"] = double(firstFaults);
    if (count > 1) {
      state.counters["later_cpu_ms"] = later / (count - 1);
      state.counters["later_faults"] = double(laterFaults) / (count - 1);
    }
  }
};

void BM_ModelOpen(benchmark::State &state, Target target)
{
  Fixture *f = Shared(target);
  if (!f->error.isEmpty()) {
    state.SkipWithError(f->error.toStdString().c_str());
    return;
  }
  kModelOpener opener(&f->repo.connection, f->host);
  // process_first_open is 1 when this run's first iteration made the
  // process's first model window (run it first, e.g. alone with its limit).
  const bool processFirst = NoWindowOpenedYet();
  FirstIteration iterations;
  for (auto _ : state) {
    iterations.Begin();
    TfrmModel *w = Open(*f, opener);
    iterations.End();
    state.PauseTiming();
    if (!w || w->CountObjects() != 6000 || w->ConnectorList().size() != 5000)
      state.SkipWithError("model not loaded");
    delete w;
    state.ResumeTiming();
  }
  iterations.Report(state);
  state.counters["process_first_open"] = processFirst ? 1 : 0;
}

// The model in a 1600 x 1000 window at the zoom, scrolled to its middle,
// where it is dense.
std::unique_ptr<TfrmModel> OpenInDenseView(benchmark::State &state, Fixture &f, kModelOpener &opener, int zoom)
{
  std::unique_ptr<TfrmModel> w(Open(f, opener));
  if (!w) {
    state.SkipWithError("model not loaded");
    return nullptr;
  }
  w->resize(1600, 1000);
  if (zoom != w->Zoom())
    w->ApplyZoom(zoom);
  w->ScrollTo(12800 * zoom / 100 - 800, 5800 * zoom / 100 - 500);
  return w;
}

// buffered: every frame drawn into the window's own image and copied, as
// before frames were drawn in place.
void BM_ModelPaint(benchmark::State &state, Target target, int zoom, bool buffered = false)
{
  Fixture *f = Shared(target);
  if (!f->error.isEmpty()) {
    state.SkipWithError(f->error.toStdString().c_str());
    return;
  }
  kModelOpener opener(&f->repo.connection, f->host);
  std::unique_ptr<TfrmModel> w = OpenInDenseView(state, *f, opener, zoom);
  if (!w)
    return;
  w->SetPaintBuffered(buffered);
  QImage frame(w->viewport()->size(), QImage::Format_RGB32);
  w->viewport()->render(&frame);
  const ModelElementIndex *index = w->KeptElementIndex();
  const int passes = index ? index->FieldPasses() : 0, skipped = index ? index->FieldPassesSkipped() : 0;
  for (auto _ : state) {
    w->viewport()->render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
  // Frames that changed nothing compare no element's fields.
  if (index) {
    state.counters["field_passes"] = index->FieldPasses() - passes;
    state.counters["passes_skipped"] = index->FieldPassesSkipped() - skipped;
  }
  w->Editable = false;
}

// The check every paint and hit test makes before asking the kept element
// index: every element compared with what was filed, nothing changed.
void BM_ModelElementIndexCheck(benchmark::State &state, Target target)
{
  Fixture *f = Shared(target);
  if (!f->error.isEmpty()) {
    state.SkipWithError(f->error.toStdString().c_str());
    return;
  }
  kModelOpener opener(&f->repo.connection, f->host);
  std::unique_ptr<TfrmModel> w = OpenInDenseView(state, *f, opener, 100);
  if (!w)
    return;
  w->Render();
  ModelElementIndex index;
  const QPoint scroll(w->HorzPosition(), w->VertPosition());
  index.Sync(w->ObjectList(), w->ConnectorList(), w->Zoom(), scroll);
  for (auto _ : state)
    index.Sync(w->ObjectList(), w->ConnectorList(), w->Zoom(), scroll);
  state.counters["rebuilds"] = index.FullRebuilds();
  state.counters["field_passes"] = index.FieldPasses();
  state.counters["passes_skipped"] = index.FieldPassesSkipped();
  w->Editable = false;
}

// ---- The limit of a frame: the boxes, names and connector routes that the
// frame above shows, drawn by a plain QPainter into the same image. Names go
// in their objects' own caption fonts at the zoom: above 64 pixels Qt draws
// glyphs as paths, which no frame of the same texts escapes.
struct PlainFrame {
  std::vector<QRect> boxes;
  std::vector<QString> names;
  std::vector<int> fontOf;  // per box, into fonts
  std::vector<QFont> fonts;
  std::vector<std::vector<QPoint>> lines;
};

PlainFrame VisibleElements(TfrmModel &w)
{
  PlainFrame frame;
  const int zoom = w.Zoom();
  const QRect client(QPoint(0, 0), w.viewport()->size());
  w.Render();  // routes the connectors in view
  for (const auto &o : w.ObjectList()) {
    const QRect box(o->Left, o->Top, o->Width, o->Height);
    if (!box.intersects(client))
      continue;
    frame.boxes.push_back(box);
    frame.names.push_back(o->cName);
    QFont font(o->cFontName);
    font.setPixelSize(std::max(1, int(std::lround(o->cFontSize * 96.0 / 72.0 * zoom / 100.0))));
    font.setBold(o->cFontBold);
    font.setItalic(o->cFontItalic);
    auto known = std::find(frame.fonts.begin(), frame.fonts.end(), font);
    if (known == frame.fonts.end())
      known = frame.fonts.insert(frame.fonts.end(), font);
    frame.fontOf.push_back(int(known - frame.fonts.begin()));
  }
  for (const auto &c : w.ConnectorList()) {
    std::vector<QPoint> line(c->Frame().begin(), c->Frame().begin() + std::min(c->FrameCount(), int(comTCxn::kRoutePoints)));
    if (line.size() < 2 || !QPolygon(QList<QPoint>(line.begin(), line.end())).boundingRect().intersects(client))
      continue;
    frame.lines.push_back(std::move(line));
  }
  return frame;
}

void BM_ModelPaintLimitPlainFrame(benchmark::State &state, Target target, int zoom)
{
  Fixture *f = Shared(target);
  if (!f->error.isEmpty()) {
    state.SkipWithError(f->error.toStdString().c_str());
    return;
  }
  kModelOpener opener(&f->repo.connection, f->host);
  std::unique_ptr<TfrmModel> w = OpenInDenseView(state, *f, opener, zoom);
  if (!w)
    return;
  const PlainFrame plain = VisibleElements(*w);
  QImage frame(w->viewport()->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&frame);
    p.fillRect(frame.rect(), Qt::white);
    int current = -1;
    p.setPen(QPen(Qt::black, std::max(1, 2 * zoom / 100)));
    p.setBrush(QColor(0x66, 0xFF, 0xFF));
    for (std::size_t i = 0; i < plain.boxes.size(); ++i) {
      if (plain.fontOf[i] != current)
        p.setFont(plain.fonts[std::size_t(current = plain.fontOf[i])]);
      p.drawRect(plain.boxes[i]);
      p.drawText(plain.boxes[i], Qt::AlignCenter | Qt::TextWordWrap, plain.names[i]);
    }
    for (const auto &line : plain.lines)
      p.drawPolyline(line.data(), int(line.size()));
    p.end();
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.counters["boxes"] = double(plain.boxes.size());
  state.counters["lines"] = double(plain.lines.size());
  state.counters["fonts"] = double(plain.fonts.size());
  w->Editable = false;
}

void BM_ModelSave(benchmark::State &state, Target target)
{
  Fixture *f = Shared(target);
  if (!f->error.isEmpty()) {
    state.SkipWithError(f->error.toStdString().c_str());
    return;
  }
  kModelOpener opener(&f->repo.connection, f->host);
  for (auto _ : state) {
    state.PauseTiming();
    // Stored z-orders of 0 make every object's mark, and their connectors'.
    SqlExecute(f->repo.query, QStringLiteral("UPDATE dbObjectOcc SET ZOrder = 0 WHERE ModelID = ?"), {f->modelId});
    TfrmModel *w = Open(*f, opener);
    if (!w) {
      state.SkipWithError("model not loaded");
      break;
    }
    w->Modified = true;
    w->MarkConnectorsOfMovedObjects();
    int marked = 0;
    for (comTObj *o : w->Objects())
      marked += o->cPositionChanged ? 1 : 0;
    for (comTCxn *c : w->Connectors())
      marked += c->cPositionChanged ? 1 : 0;
    state.counters["rows_written"] = marked;
    state.ResumeTiming();
    const bool ok = w->SaveLayout();
    state.PauseTiming();
    if (!ok)
      state.SkipWithError("save failed");
    w->Editable = false;
    delete w;
    state.ResumeTiming();
  }
}

// ---- The limits of the same paths on the same rows, in the same run.

// A plain SELECT of the rows the open reads, into structs.
struct PlainObjectRow {
  QString name, objectId, childModelId, allocModelId, identifier, description, link1, link2, link3, occId, fontName;
  int objectType = 0, namePosition = 0, x = 0, y = 0, w = 0, h = 0, lane = 0, occType = 0, hideName = 0, status = 0,
      subtype = 0, z = 0, occNamePosition = 0, color = 0, headColor = 0, borderLine = 0, borderSize = 0,
      borderColor = 0, borderStyle = 0, fontSize = 0, fontColor = 0, fontStyle = 0;
  bool picture = false;
};
struct PlainConnectorRow {
  QString connectorId, name, occId, origin, destiny;
  int type = 0, dockOrigin = 0, dockDestiny = 0, breakX = 0, breakY = 0;
  double v1 = 0, v2 = 0, v3 = 0;
};

// The rows the open reads, by a plain SELECT into structs.
void ReadPlainRows(QSqlDatabase db, const QString &modelId, std::vector<PlainObjectRow> &objects,
                   std::vector<PlainConnectorRow> &connectors)
{
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral(
      "SELECT OBJ.Name, OBJ.ObjectType, OBJ.ObjectID, OBJ.ModelIDChild, OBJ.ModelIDAlloc, OBJ.Identifier, "
      "OBJ.Description, OBJ.Link1, OBJ.Link2, OBJ.Link3, OBJ.NamePosition, OCC.ObjectOccID, OCC.PositionX, "
      "OCC.PositionY, OCC.SizeX, OCC.SizeY, OCC.SizeLane, OCC.ObjectOccType, OCC.FlagHideName, OBJ.BlobImage, "
      "OBJ.Status, OBJ.Subtype, OCC.ZOrder, OCC.NamePosition, OCC.Color, OCC.ColorLaneHead, OCC.BorderLine, "
      "OCC.BorderSize, OCC.BorderColor, OCC.BorderStyle, OCC.FontName, OCC.FontSize, OCC.FontColor, OCC.FontStyle "
      "FROM dbObject OBJ, dbObjectOcc OCC WHERE OCC.ModelID = ? AND OCC.ObjectID = OBJ.ObjectID "
      "ORDER BY ZOrder ASC, OCC.PositionX ASC, OCC.PositionY ASC"));
  q.addBindValue(modelId);
  q.exec();
  while (q.next()) {
    PlainObjectRow r;
    r.name = q.value(0).toString();
    r.objectType = q.value(1).toInt();
    r.objectId = q.value(2).toString();
    r.childModelId = q.value(3).toString();
    r.allocModelId = q.value(4).toString();
    r.identifier = q.value(5).toString();
    r.description = q.value(6).toString();
    r.link1 = q.value(7).toString();
    r.link2 = q.value(8).toString();
    r.link3 = q.value(9).toString();
    r.namePosition = q.value(10).toInt();
    r.occId = q.value(11).toString();
    int *ints[] = {&r.x, &r.y, &r.w, &r.h, &r.lane, &r.occType, &r.hideName};
    for (int i = 0; i < 7; ++i)
      *ints[i] = q.value(12 + i).toInt();
    r.picture = !q.value(19).isNull();
    int *more[] = {&r.status, &r.subtype, &r.z, &r.occNamePosition, &r.color, &r.headColor, &r.borderLine,
                   &r.borderSize, &r.borderColor, &r.borderStyle};
    for (int i = 0; i < 10; ++i)
      *more[i] = q.value(20 + i).toInt();
    r.fontName = q.value(30).toString();
    r.fontSize = q.value(31).toInt();
    r.fontColor = q.value(32).toInt();
    r.fontStyle = q.value(33).toInt();
    objects.push_back(std::move(r));
  }
  q.prepare(QStringLiteral("SELECT CXN.ConnectorID, CXN.ConnectorType, CXN.Name, OCC.ConnectorOccID, "
                           "OCC.ObjectOccIDOrigin, OCC.ObjectOccIDDestiny, OCC.DockOrigin, OCC.DockDestiny, "
                           "OCC.BreakX, OCC.BreakY, CXN.FreeValue01, CXN.FreeValue02, CXN.FreeValue03 FROM "
                           "dbConnector CXN, dbConnectorOcc OCC WHERE OCC.ModelID = ? AND OCC.ConnectorID = "
                           "CXN.ConnectorID"));
  q.addBindValue(modelId);
  q.exec();
  while (q.next()) {
    PlainConnectorRow r;
    r.connectorId = q.value(0).toString();
    r.type = q.value(1).toInt();
    r.name = q.value(2).toString();
    r.occId = q.value(3).toString();
    r.origin = q.value(4).toString();
    r.destiny = q.value(5).toString();
    r.dockOrigin = q.value(6).toInt();
    r.dockDestiny = q.value(7).toInt();
    r.breakX = q.value(8).toInt();
    r.breakY = q.value(9).toInt();
    r.v1 = q.value(10).toDouble();
    r.v2 = q.value(11).toDouble();
    r.v3 = q.value(12).toDouble();
    connectors.push_back(std::move(r));
  }
}

void BM_ModelOpenLimitPlainSelect(benchmark::State &state, Target target)
{
  Fixture *f = Shared(target);
  if (!f->error.isEmpty()) {
    state.SkipWithError(f->error.toStdString().c_str());
    return;
  }
  QSqlDatabase db = f->repo.connection.Database();
  FirstIteration iterations;
  for (auto _ : state) {
    iterations.Begin();
    std::vector<PlainObjectRow> objects;
    std::vector<PlainConnectorRow> connectors;
    ReadPlainRows(db, f->modelId, objects, connectors);
    iterations.End();
    if (objects.size() != 6000 || connectors.size() != 5000)
      state.SkipWithError("rows not read");
    benchmark::DoNotOptimize(objects.data());
  }
  iterations.Report(state);
}

// What the save's limits write: every occurrence's and connector
// occurrence's layout columns with the values they already hold, so the
// model that later benchmarks open stays as the fixture made it.
struct SaveLimitRows {
  QStringList objectColumns = TfrmModel::ObjectLayoutColumns();
  QStringList connectorColumns = TfrmModel::ConnectorLayoutColumns();
  std::vector<QString> occs, cxnOccs;
  std::vector<QVariantList> occValues, cxnValues;
};

void ReadKeyedRows(QSqlDatabase &db, const QString &table, const QString &key, const QStringList &columns,
                   const QString &modelId, std::vector<QString> &ids, std::vector<QVariantList> &values)
{
  QSqlQuery q(db);
  q.prepare(QStringLiteral("SELECT ") + key + QStringLiteral(", ") + columns.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ModelID = ?"));
  q.addBindValue(modelId);
  q.exec();
  while (q.next()) {
    ids.push_back(q.value(0).toString());
    QVariantList v;
    for (int k = 1; k <= int(columns.size()); ++k)
      v << q.value(k);
    values.push_back(std::move(v));
  }
}

SaveLimitRows ReadSaveLimitRows(QSqlDatabase &db, const QString &modelId)
{
  SaveLimitRows r;
  ReadKeyedRows(db, QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), r.objectColumns, modelId, r.occs,
                r.occValues);
  ReadKeyedRows(db, QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"), r.connectorColumns, modelId,
                r.cxnOccs, r.cxnValues);
  return r;
}

// One prepared UPDATE per row of the table.
bool RunPerRow(QSqlDatabase &db, const QString &table, const QString &key, const QStringList &columns,
               const std::vector<QString> &ids, const std::vector<QVariantList> &values)
{
  QSqlQuery q(db);
  if (!q.prepare(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                 columns.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? WHERE ") + key + QStringLiteral(" = ?")))
    return false;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    int k = 0;
    for (const QVariant &v : values[i])
      q.bindValue(k++, v);
    q.bindValue(k, ids[i]);
    if (!q.exec())
      return false;
  }
  return true;
}

using LimitRows = bool (*)(QSqlDatabase &db, const QString &table, const QString &key, const QStringList &columns,
                           const std::vector<QString> &ids, const std::vector<QVariantList> &values);

// The save's 11,001 UPDATEs (every occurrence, every connector occurrence
// and the model) written by the runner given, in one transaction.
void RunSaveLimit(benchmark::State &state, Target target, LimitRows run)
{
  Fixture *f = Shared(target);
  if (!f->error.isEmpty()) {
    state.SkipWithError(f->error.toStdString().c_str());
    return;
  }
  QSqlDatabase db = f->repo.connection.Database();
  const SaveLimitRows rows = ReadSaveLimitRows(db, f->modelId);
  for (auto _ : state) {
    db.transaction();
    QSqlQuery model(db);
    model.prepare(QStringLiteral("UPDATE dbModel SET FlagOpen = 1, LastChangeUser = ? WHERE ModelID = ?"));
    model.addBindValue(QStringLiteral("bench"));
    model.addBindValue(f->modelId);
    bool ok = model.exec();
    ok = ok && run(db, QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), rows.objectColumns, rows.occs,
                   rows.occValues);
    ok = ok && run(db, QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"), rows.connectorColumns,
                   rows.cxnOccs, rows.cxnValues);
    ok = db.commit() && ok;
    if (!ok)
      state.SkipWithError("limit updates failed");
  }
}

// Each text prepared once, one row to a statement.
void BM_ModelSaveLimitPreparedUpdates(benchmark::State &state, Target target)
{
  RunSaveLimit(state, target, RunPerRow);
}

}  // namespace

BENCHMARK_CAPTURE(BM_ModelOpen, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ModelPaint, Sqlite_Zoom100, Target::Sqlite, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelPaint, Sqlite_Zoom200, Target::Sqlite, 200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelPaint, Sqlite_Zoom500, Target::Sqlite, 500)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelPaint, Sqlite_Zoom100_Buffered, Target::Sqlite, 100, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelElementIndexCheck, Sqlite, Target::Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ModelPaintLimitPlainFrame, Sqlite_Zoom100, Target::Sqlite, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelPaintLimitPlainFrame, Sqlite_Zoom200, Target::Sqlite, 200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelPaintLimitPlainFrame, Sqlite_Zoom500, Target::Sqlite, 500)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelSave, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ModelOpenLimitPlainSelect, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ModelSaveLimitPreparedUpdates, Sqlite, Target::Sqlite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ModelOpen, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ModelPaint, MariaDb_Zoom100, Target::MariaDb, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelSave, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ModelOpenLimitPlainSelect, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ModelSaveLimitPreparedUpdates, MariaDb, Target::MariaDb)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// ---- The open as the model grows, and the memory of the open model beside
// the same rows in structs.
namespace {

// Models of 1,500 and 6,000 objects (5 connectors to 6 objects), each in a
// repository of its own so that no other benchmark changes their rows.
Fixture *Sized(int objects)
{
  static auto *sized = new std::map<int, std::unique_ptr<Fixture>>();
  auto &slot = (*sized)[objects];
  if (!slot) {
    EnsureApp();
    slot = std::make_unique<Fixture>();
    const QString tag = QStringLiteral("model%1").arg(objects);
    slot->error = benchrepo::OpenRepo(slot->repo, Target::Sqlite, slot->dir.filePath(tag + QStringLiteral(".sqlite")),
                                      tag);
    benchkept::UntilEnd([&slot] { slot.reset(); });
    if (slot->error.isEmpty())
      slot->error = benchmodel::FillBigModel(slot->repo, slot->host.methodology, slot->modelId, objects,
                                             objects * 5 / 6);
  }
  return slot.get();
}

void BM_ModelOpenGrowth(benchmark::State &state)
{
  const int objects = int(state.range(0));
  Fixture *f = Sized(objects);
  if (!f->error.isEmpty()) {
    state.SkipWithError(f->error.toStdString().c_str());
    return;
  }
  kModelOpener opener(&f->repo.connection, f->host);
  for (auto _ : state) {
    TfrmModel *w = Open(*f, opener);
    state.PauseTiming();
    if (!w || w->CountObjects() != objects)
      state.SkipWithError("model not loaded");
    delete w;
    state.ResumeTiming();
  }
  state.counters["per_object"] =
      benchmark::Counter(double(objects), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Bytes the allocator hands out now (small blocks and mapped ones), with
// the rooms model windows map for their elements.
double HeapInUse()
{
  const struct mallinfo2 m = mallinfo2();
  return double(m.uordblks) + double(m.hblkhd) + double(kElementArena::BytesMapped());
}

// The growth of the heap while the open model window of 6,000 objects and
// 5,000 connectors is alive.
void BM_ModelOpenMemory(benchmark::State &state)
{
  Fixture *f = Sized(6000);
  if (!f->error.isEmpty()) {
    state.SkipWithError(f->error.toStdString().c_str());
    return;
  }
  kModelOpener opener(&f->repo.connection, f->host);
  double grown = 0;
  for (auto _ : state) {
    const double before = HeapInUse();
    TfrmModel *w = Open(*f, opener);
    grown = HeapInUse() - before;
    state.PauseTiming();
    if (!w || w->CountObjects() != 6000)
      state.SkipWithError("model not loaded");
    delete w;
    state.ResumeTiming();
  }
  state.counters["MB"] = grown / 1e6;
}

// The same rows read into plain structs and kept.
void BM_ModelOpenMemoryLimitStructs(benchmark::State &state)
{
  Fixture *f = Sized(6000);
  if (!f->error.isEmpty()) {
    state.SkipWithError(f->error.toStdString().c_str());
    return;
  }
  double grown = 0;
  for (auto _ : state) {
    const double before = HeapInUse();
    std::vector<PlainObjectRow> objects;
    std::vector<PlainConnectorRow> connectors;
    ReadPlainRows(f->repo.connection.Database(), f->modelId, objects, connectors);
    grown = HeapInUse() - before;
    if (objects.size() != 6000)
      state.SkipWithError("rows not read");
  }
  state.counters["MB"] = grown / 1e6;
}

}  // namespace

BENCHMARK(BM_ModelOpenGrowth)->Arg(1500)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ModelOpenMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ModelOpenMemoryLimitStructs)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- A pointer move over the 6000-object model: the hit test and the
// repaint of what changed (hovering, a rubber band growing, ghosts dragged).
namespace {

void SendMouse(TfrmModel &w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
  QMouseEvent e(type, QPointF(p), w.viewport()->mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(w.viewport(), &e);
}

// gesture 0: hover; 1: rubber band; 2: dragging one object's ghost; 3: moving
// a connector's end (candidates looked up under the pointer at every move).
void BM_ModelPointerMove(benchmark::State &state, Target target, int gesture, bool keptDiagram = true)
{
  Fixture *f = Shared(target);
  if (!f->error.isEmpty()) {
    state.SkipWithError(f->error.toStdString().c_str());
    return;
  }
  kModelOpener opener(&f->repo.connection, f->host);
  std::unique_ptr<TfrmModel> w(Open(*f, opener));
  if (!w) {
    state.SkipWithError("model not loaded");
    return;
  }
  w->SetDiagramKeptWhileDragging(keptDiagram);
  w->resize(1600, 1000);
  w->show();
  w->ScrollTo(12800 - 800, 5800 - 500);
  QCoreApplication::processEvents();
  // An object near the middle of the client.
  QPoint start(800, 500);
  if (gesture == 2) {
    for (const auto &o : w->ObjectList())
      if (o->Left > 700 && o->Top > 400 && o->Left < 1000 && o->Top < 700) {
        start = QPoint(o->Left + 20, o->Top + 20);
        break;
      }
  } else if (gesture == 1) {
    start = QPoint(5, 5);
  } else if (gesture == 3) {
    // A quarter along the last segment of a connector in view, off its objects.
    w->Render();
    for (const auto &c : w->ConnectorList()) {
      int n = 0;
      std::array<QPoint, comTCxn::kRoutePoints> p{};
      c->cReadPoints(n, p);
      if (n < 2)
        continue;
      const QPoint on = p[n - 1] + (p[n - 2] - p[n - 1]) / 4;
      if (on.x() > 400 && on.y() > 300 && on.x() < 1200 && on.y() < 700 && w->FindConnectorAt(on.x(), on.y())) {
        start = on;
        break;
      }
    }
  }
  if (gesture > 0) {
    SendMouse(*w, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    SendMouse(*w, QEvent::MouseMove, start + QPoint(1, 1), Qt::NoButton, Qt::LeftButton);
    if (gesture == 3 && w->EditMode != 8) {
      w->Editable = false;
      state.SkipWithError("no connector end in view");
      return;
    }
  }
  const Qt::MouseButtons held = gesture > 0 ? Qt::LeftButton : Qt::NoButton;
  int i = 0;
  for (auto _ : state) {
    ++i;
    const QPoint p = start + QPoint(20 + (i % 40) * 3, 20 + (i % 30) * 3);
    SendMouse(*w, QEvent::MouseMove, p, Qt::NoButton, held);
    QCoreApplication::processEvents();
  }
  w->Editable = false;
}

}  // namespace

BENCHMARK_CAPTURE(BM_ModelPointerMove, Sqlite_Hover, Target::Sqlite, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelPointerMove, Sqlite_Band, Target::Sqlite, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelPointerMove, Sqlite_Ghosts, Target::Sqlite, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelPointerMove, Sqlite_ConnectorEnd, Target::Sqlite, 3)->Unit(benchmark::kMillisecond);
// The same drags painting the whole diagram again on every move.
BENCHMARK_CAPTURE(BM_ModelPointerMove, Sqlite_Band_Afresh, Target::Sqlite, 1, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelPointerMove, Sqlite_Ghosts_Afresh, Target::Sqlite, 2, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelPointerMove, Sqlite_ConnectorEnd_Afresh, Target::Sqlite, 3, false)
    ->Unit(benchmark::kMillisecond);

// ---- The save's multi-row limit on a server: the same 11,001 row updates
// as BM_ModelSaveLimitPreparedUpdates, 500 rows to a statement
// (UPDATE ... JOIN (SELECT ? ... UNION ALL SELECT ? ...)), each text
// prepared once, in one transaction.
namespace {

// "UPDATE table JOIN (rows of key and columns) AS v ON key SET columns".
QString MultiRowUpdateText(const QString &table, const QString &key, const QStringList &columns, int rows)
{
  QStringList names{key};
  names += columns;
  QStringList firstRow, sets;
  for (const QString &name : names)
    firstRow << QStringLiteral("? AS ") + name;
  for (const QString &c : columns)
    sets << QStringLiteral("%1.%2 = v.%2").arg(table, c);
  const QString other = QStringLiteral(" UNION ALL SELECT ") + QStringList(names.size(), QStringLiteral("?")).join(',');
  return QStringLiteral("UPDATE %1 JOIN (SELECT %2%3) AS v ON %1.%4 = v.%4 SET %5")
      .arg(table, firstRow.join(','), other.repeated(rows - 1), key, sets.join(','));
}

// Runs the rows' updates many to a statement; false when one failed.
bool RunMultiRow(QSqlDatabase &db, const QString &table, const QString &key, const QStringList &columns,
                 const std::vector<QString> &ids, const std::vector<QVariantList> &values)
{
  constexpr int kRows = 500;
  QSqlQuery full(db);
  full.prepare(MultiRowUpdateText(table, key, columns, kRows));
  for (std::size_t first = 0; first < ids.size(); first += kRows) {
    const int n = int(std::min<std::size_t>(kRows, ids.size() - first));
    QSqlQuery part(db);
    if (n < kRows)
      part.prepare(MultiRowUpdateText(table, key, columns, n));
    QSqlQuery &q = n < kRows ? part : full;
    int k = 0;
    for (std::size_t i = first; i < first + std::size_t(n); ++i) {
      q.bindValue(k++, ids[i]);
      for (const QVariant &v : values[i])
        q.bindValue(k++, v);
    }
    if (!q.exec() || q.numRowsAffected() != n)
      return false;
  }
  return true;
}

void BM_ModelSaveLimitMultiRowUpdates(benchmark::State &state, Target target)
{
  RunSaveLimit(state, target, RunMultiRow);
}

}  // namespace

BENCHMARK_CAPTURE(BM_ModelSaveLimitMultiRowUpdates, MariaDb, Target::MariaDb)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
