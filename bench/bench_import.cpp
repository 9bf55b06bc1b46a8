#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QDateTime>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>
#include <QXmlStreamReader>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <memory>
#include <vector>

#include "benchkept.h"
#include "../tests/interchange/bpmnlanesfile.h"
#include "../tests/interchange/bpmnundrawnfile.h"
#include "../tests/seed/methodologyseedfill.h"
#include "benchapp.h"
#include "benchbands.h"
#include "benchrepository.h"
#include "formmodel.h"
#include "kclassbpmnimport.h"
#include "kclassxpdlexport.h"
#include "kclassxpdlimport.h"
#include "kclassimportbuilder.h"
#include "kimportinventory.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kmodelhost.h"
#include "kmodelopener.h"
#include "kmodelwindowadapter.h"

// Importing a generated BPMN file of 1,000 or 5,000 nodes in ten lanes of
// one pool and as many sequence flows into an empty BPMN model, on SQLite
// and on MariaDB when the test server's variables are set; the two sizes
// show how the time grows. Beside it in the same run: the same file parsed
// alone, and as many object, occurrence, connector and connector-occurrence
// rows inserted by prepared statements in one transaction. Each import gets
// a new model in a new group of a new project; making them is not timed. "x_inserts" is the
// import's time over the inserts' of the same size, once those ran.

namespace {

using benchrepo::Target;

using bpmnlanes::kColumns;
using bpmnlanes::kLanes;
using bpmnlanes::MakeBpmn;

const QByteArray &BpmnFile(int nodes)
{
  static std::map<int, QByteArray> files;
  QByteArray &bytes = files[nodes];
  if (bytes.isEmpty())
    bytes = MakeBpmn(nodes);
  return bytes;
}

class BenchModelHost : public kModelHost {
 public:
  kClassMethodology methodology;
  QString project;
  QString group;
  const kClassMethodology &Methodology() const override { return methodology; }
  QString ChangeUserName() const override { return QStringLiteral("u"); }
  QString ComputerName() const override { return QStringLiteral("m"); }
  QString CurrentProjectID() const override { return project; }
  QString CurrentGroupID() const override { return group; }
  bool CanModifyContents() const override { return true; }
  bool MayEditModel(const QString &) override { return true; }
  void ShowStatus(const QString &) override {}
};

class BenchImportHost : public kInterchangeImportHost {
 public:
  BenchImportHost(BenchModelHost &model, kModelOpener &opener) : model_(model), opener_(opener) {}
  TfrmModel *CurrentModelWindow() override { return opener_.CurrentModelWindow(); }
  kModelWindowAccess *CurrentModelAccess() override
  {
    TfrmModel *w = opener_.CurrentModelWindow();
    if (!w)
      return nullptr;
    if (!adapter_ || adapterOf_ != w) {
      adapter_ = std::make_unique<kModelWindowAdapter>(*w, &opener_);
      adapterOf_ = w;
    }
    return adapter_.get();
  }
  kClassMethodology &Methodology() override { return model_.methodology; }
  QString CurrentGroupId() override { return model_.group; }
  void ZoomReset() override {}
  void HoldTimers(bool) override {}

 private:
  BenchModelHost &model_;
  kModelOpener &opener_;
  std::unique_ptr<kModelWindowAdapter> adapter_;
  TfrmModel *adapterOf_ = nullptr;
};

struct ImportRepo {
  QTemporaryDir dir;
  benchrepo::Repo repo;
  BenchModelHost host;
  std::unique_ptr<kModelOpener> opener;
  QString error;
  int runs = 0;
  std::map<int, double> insertMs;  // by size: the mean of the prepared inserts, once measured

  explicit ImportRepo(Target target)
      : repo(target == Target::Sqlite ? QStringLiteral("import_sqlite") : QStringLiteral("import_mariadb"))
  {
    benchapp::EnsureGuiApp();
    const QString tag = target == Target::Sqlite ? QStringLiteral("import_s") : QStringLiteral("import_m");
    error = benchrepo::OpenRepo(repo, target, dir.filePath(QStringLiteral("import.sqlite")), tag);
    if (!error.isEmpty())
      return;
    QString seedError;
    if (!seedfill::FillDefaultMethodology(repo.connection.Database(), &seedError)) {
      error = QStringLiteral("methodology: ") + seedError;
      return;
    }
    kAdoQuery &q = repo.query;
    host.methodology.LoadModelTypes(q);
    host.methodology.LoadObjectTypes(q);
    host.methodology.LoadConnectorTypes(q);
    host.methodology.LoadModelObjectRules(q);
    host.methodology.LoadModelConnectorRules(q);
    opener = std::make_unique<kModelOpener>(&repo.connection, host);
  }

  // A new project, a group and an empty BPMN model in it, opened: the names
  // an import makes unique across its project meet none of an earlier run's,
  // so every run does the same work.
  bool NextEmptyModel(QString &modelId)
  {
    ++runs;
    host.project = QStringLiteral("D{IMP%1}").arg(runs);
    host.group = QStringLiteral("G{IMP%1}").arg(runs);
    modelId = QStringLiteral("M{IMP%1}").arg(runs);
    kAdoQuery &q = repo.query;
    return DbCreateDatabaseRow(q, host.project, QStringLiteral("Importações %1").arg(runs), QString(),
                               QStringLiteral("u"), QStringLiteral("m")) &&
           DbCreateGroupRow(q, host.group, host.group, host.project, QString(), QStringLiteral("u"),
                            QStringLiteral("m")) &&
           DbCreateModelRow(q, modelId, host.group, QStringLiteral("0"), modelId, 150, 1, QString(),
                            QStringLiteral("u"), QStringLiteral("m")) &&
           opener->OpenModel(modelId, false) && opener->CurrentModelWindow() &&
           opener->CurrentModelWindow()->ModelID() == modelId && DropRun(previous_) &&
           (previous_ = {host.project, host.group, modelId}, true);
  }

  // What one run wrote, taken away again once its window is closed, so that
  // every run, import or inserts, meets the same tables.
  struct Run {
    QString project, group, model;
  };
  bool DropRun(const Run &run)
  {
    if (run.group.isEmpty())
      return true;
    QSqlDatabase db = repo.connection.Database();
    static const char *const statements[][2] = {
        {"DELETE FROM dbConnectorOcc WHERE ModelID = ?", "m"}, {"DELETE FROM dbObjectOcc WHERE ModelID = ?", "m"},
        {"DELETE FROM dbConnector WHERE GroupID = ?", "g"},    {"DELETE FROM dbObject WHERE GroupID = ?", "g"},
        {"DELETE FROM dbModel WHERE ModelID = ?", "m"},        {"DELETE FROM dbGroup WHERE GroupID = ?", "g"},
        {"DELETE FROM dbDatabase WHERE DatabaseID = ?", "p"},
    };
    if (!db.transaction())
      return false;
    for (const auto &[sql, key] : statements) {
      QSqlQuery q(db);
      q.prepare(QLatin1String(sql));
      q.addBindValue(*key == 'm' ? run.model : *key == 'g' ? run.group : run.project);
      if (!q.exec()) {
        db.rollback();
        return false;
      }
    }
    return db.commit();
  }

 private:
  Run previous_;
};

ImportRepo &RepoFor(Target target)
{
  static auto *repos = new std::map<Target, std::unique_ptr<ImportRepo>>();
  auto &slot = (*repos)[target];
  if (!slot) {
    slot = std::make_unique<ImportRepo>(target);
    benchkept::UntilEnd([&slot] { slot.reset(); });
  }
  return *slot;
}

bool Usable(benchmark::State &state, ImportRepo &r)
{
  static std::string message;
  if (r.error.isEmpty())
    return true;
  message = r.error.toStdString();
  state.SkipWithError(message.c_str());
  return false;
}

void BM_ImportParseOnly(benchmark::State &state)
{
  const int nodes = int(state.range(0));
  const QByteArray &bytes = BpmnFile(nodes);
  for (auto _ : state) {
    kClassBPMNImport reader;
    if (!reader.ReadBytes(bytes) || reader.NodeCount() != nodes || reader.ConnectorCount() != nodes)
      state.SkipWithError("the generated file was not read whole");
    benchmark::DoNotOptimize(reader.NodeCount());
  }
  state.counters["file_MB"] = double(bytes.size()) / (1 << 20);
}

// The account's own reading of the generated file beside one bare pass of
// the XML reader over the same bytes: the reading should cost little more.
// The second argument, where not 0, is a number of bands: the file is then
// the one of pools side by side whose lanes list every node (benchbands.h).
const QByteArray &ReadingFile(const benchmark::State &state)
{
  if (state.range(1) == 0)
    return BpmnFile(int(state.range(0)));
  static std::map<std::pair<int, int>, QByteArray> files;
  QByteArray &bytes = files[{int(state.range(0)), int(state.range(1))}];
  if (bytes.isEmpty())
    benchbands::MakeBpmn({int(state.range(0)), int(state.range(1)) / 100, 100}, bytes);
  return bytes;
}

void BM_ImportInventoryRead(benchmark::State &state)
{
  const QByteArray &bytes = ReadingFile(state);
  for (auto _ : state) {
    kImportInventory inventory;
    if (!inventory.ReadBpmnBytes(bytes) || inventory.Items.empty())
      state.SkipWithError("the generated file was not read");
    benchmark::DoNotOptimize(inventory.Items.size());
  }
  state.counters["file_MB"] = double(bytes.size()) / (1 << 20);
}

void BM_ImportInventoryBareXml(benchmark::State &state)
{
  const QByteArray &bytes = ReadingFile(state);
  qint64 elements = 0;
  for (auto _ : state) {
    QXmlStreamReader xml(bytes);
    elements = 0;
    while (!xml.atEnd())
      if (xml.readNext() == QXmlStreamReader::StartElement)
        ++elements;
    benchmark::DoNotOptimize(elements);
  }
  state.counters["elements"] = double(elements);
}

// The rows an import of the file writes, by four prepared statements: the
// same columns, ids of the same shape made fresh per row (so each key lands
// where the import's would in the tables' indexes), and one audit stamp.
bool InsertRows(QSqlDatabase db, const QString &group, const QString &model, const int kNodes)
{
  const int kConnectors = kNodes;
  if (!db.transaction())
    return false;
  QSqlQuery obj(db), occ(db), cxn(db), cxnOcc(db);
  bool ok = obj.prepare(QStringLiteral("INSERT INTO dbObject (ObjectID, GroupID, Name, ObjectType, CreationGUID, "
                                       "CreationUser, LastChangeUser, CreationMachine, LastChangeMachine, "
                                       "CreationDate, LastChangeDate, NamePosition, FlagOpen) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)")) &&
            occ.prepare(QStringLiteral("INSERT INTO dbObjectOcc (ObjectOccID, ObjectID, ModelID, ObjectOccType, "
                                       "PositionX, PositionY, SizeX, SizeY, SizeLane, Color, ColorLaneHead, "
                                       "BorderColor, CreationGUID, CreationUser, LastChangeUser, CreationMachine, "
                                       "LastChangeMachine, CreationDate, LastChangeDate, ZOrder, FlagHideName, "
                                       "FlagOpen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                       "0, 0, 0)")) &&
            cxn.prepare(QStringLiteral("INSERT INTO dbConnector (ConnectorID, GroupID, ObjectIDOrigin, "
                                       "ObjectIDDestiny, Name, ConnectorType, CreationGUID, CreationUser, "
                                       "LastChangeUser, CreationMachine, LastChangeMachine, CreationDate, "
                                       "LastChangeDate, FlagOpen) VALUES (?, ?, ?, ?, 'Relacionamento', 51, ?, ?, "
                                       "?, ?, ?, ?, ?, 0)")) &&
            cxnOcc.prepare(QStringLiteral("INSERT INTO dbConnectorOcc (ConnectorOccID, ConnectorID, ModelID, "
                                          "ObjectOccIDOrigin, ObjectOccIDDestiny, QuantPoints, DockOrigin, "
                                          "DockDestiny, BreakX, BreakY, Point1X, Point1Y, Point2X, Point2Y, "
                                          "FlagOpen) VALUES (?, ?, ?, ?, ?, 2, 13, 10, ?, 50, 1, 2, 10, 20, 0)"));
  const QString user = QStringLiteral("u"), machine = QStringLiteral("m");
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // The pool is no row of its own: the lanes and the nodes are.
  const int objects = kLanes + kNodes;
  std::vector<QString> objectIds(static_cast<std::size_t>(objects)), occIds(objectIds.size());
  const auto audit = [&](QSqlQuery &q, const QString &id) {
    q.addBindValue(id);
    q.addBindValue(user);
    q.addBindValue(user);
    q.addBindValue(machine);
    q.addBindValue(machine);
    q.addBindValue(stamp);
    q.addBindValue(stamp);
  };
  for (int i = 0; ok && i < objects; ++i) {
    const QString &o = objectIds[std::size_t(i)] = QLatin1Char('O') + QUuid::createUuid().toString().toUpper();
    const QString &s = occIds[std::size_t(i)] = QLatin1Char('S') + QUuid::createUuid().toString().toUpper();
    obj.addBindValue(o);
    obj.addBindValue(group);
    obj.addBindValue(QStringLiteral("Passo %1 da aprovação").arg(i));
    obj.addBindValue(i < kLanes ? 20 : 191);
    audit(obj, o);
    obj.addBindValue(0);
    occ.addBindValue(s);
    occ.addBindValue(o);
    occ.addBindValue(model);
    occ.addBindValue(i < kLanes ? 146 : 191);
    occ.addBindValue((i % kColumns) * 150);
    occ.addBindValue((i / kColumns) * 100);
    occ.addBindValue(192);
    occ.addBindValue(112);
    occ.addBindValue(i < kLanes ? 112 : 0);
    occ.addBindValue(0xFFE4C8);
    occ.addBindValue(0xFFFFFF);
    occ.addBindValue(0x8C7E6E);
    audit(occ, s);
    ok = obj.exec() && occ.exec();
  }
  for (int i = 0; ok && i < kConnectors; ++i) {
    const std::size_t from = std::size_t(kLanes + (i < kNodes - 1 ? i : 0)),
                      to = std::size_t(kLanes + (i < kNodes - 1 ? i + 1 : 2));
    const QString c = QLatin1Char('C') + QUuid::createUuid().toString().toUpper();
    cxn.addBindValue(c);
    cxn.addBindValue(group);
    cxn.addBindValue(objectIds[from]);
    cxn.addBindValue(objectIds[to]);
    audit(cxn, c);
    cxnOcc.addBindValue(QString(QLatin1Char('D') + QUuid::createUuid().toString().toUpper()));
    cxnOcc.addBindValue(c);
    cxnOcc.addBindValue(model);
    cxnOcc.addBindValue(occIds[from]);
    cxnOcc.addBindValue(occIds[to]);
    cxnOcc.addBindValue(5);
    ok = cxn.exec() && cxnOcc.exec();
  }
  if (!ok) {
    db.rollback();
    return false;
  }
  return db.commit();
}

void RunPreparedInserts(benchmark::State &state, Target target)
{
  const int nodes = int(state.range(0));
  ImportRepo &r = RepoFor(target);
  if (!Usable(state, r))
    return;
  QElapsedTimer clock;
  qint64 total = 0;
  int n = 0;
  for (auto _ : state) {
    const int run = ++r.runs;
    const QString group = QStringLiteral("G{INS%1}").arg(run), model = QStringLiteral("M{INS%1}").arg(run);
    clock.start();
    if (!InsertRows(r.repo.connection.Database(), group, model, nodes))
      state.SkipWithError("the prepared inserts failed");
    total += clock.nsecsElapsed();
    ++n;
    state.PauseTiming();
    if (!r.DropRun({QString(), group, model}))
      state.SkipWithError("the inserted rows could not be taken away");
    state.ResumeTiming();
  }
  if (n > 0)
    r.insertMs[nodes] = double(total) / n / 1e6;
}

void RunImport(benchmark::State &state, Target target)
{
  const int nodes = int(state.range(0));
  ImportRepo &r = RepoFor(target);
  if (!Usable(state, r))
    return;
  BenchImportHost importHost(r.host, *r.opener);
  kAdoQuery aux2(&r.repo.connection);
  QElapsedTimer clock;
  qint64 total = 0, accountTotal = 0, fillTotal = 0;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QString model;
    if (!r.NextEmptyModel(model)) {
      state.SkipWithError("no empty model to import into");
      break;
    }
    state.ResumeTiming();
    clock.start();
    kClassBPMNImport reader;
    kClassImportBuilder builder(reader);
    builder.BpmnRules = true;
    // The file found here: the reading's thread only reads it.
    const QByteArray &file = BpmnFile(nodes);
    builder.InventoryReading = [&file] {
      return [&file] {
        kImportInventory inventory;
        inventory.ReadBpmnBytes(file);
        return inventory;
      };
    };
    const bool imported = reader.ReadBytes(file) && builder.FImportModel(importHost, aux2);
    total += clock.nsecsElapsed();
    ++n;
    if (!imported || r.opener->CurrentModelWindow()->CountObjects() < nodes) {
      static std::string message;
      message = "the import failed: " + builder.ErrorText.toStdString();
      state.SkipWithError(message.c_str());
      break;
    }
    // The account the dialog takes at the end: the file read again by
    // itself (on its own thread, beside the import) and checked against
    // the window; what it adds after the import is timed.
    state.PauseTiming();
    clock.start();
    builder.Account.Check(*r.opener->CurrentModelWindow());
    // The entries the import made in it as it went are the account's too.
    accountTotal += clock.nsecsElapsed() + builder.AccountFillNanoseconds;
    fillTotal += builder.AccountFillNanoseconds;
    if (!builder.Account.Findings.isEmpty())
      state.SkipWithError("the account named points in a file imported whole");
    state.ResumeTiming();
  }
  if (n > 0) {
    state.counters["account_ms"] = double(accountTotal) / n / 1e6;
    state.counters["account_pct_of_import"] =
        total > fillTotal ? 100.0 * double(accountTotal) / double(total - fillTotal) : 0.0;
  }
  if (n > 0 && r.insertMs[nodes] > 0)
    state.counters["x_inserts"] = double(total) / n / 1e6 / r.insertMs[nodes];
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
}

void BM_ImportPreparedInsertsSqlite(benchmark::State &state) { RunPreparedInserts(state, Target::Sqlite); }
void BM_ImportBuildSqlite(benchmark::State &state) { RunImport(state, Target::Sqlite); }
void BM_ImportPreparedInsertsMariaDb(benchmark::State &state) { RunPreparedInserts(state, Target::MariaDb); }
void BM_ImportBuildMariaDb(benchmark::State &state) { RunImport(state, Target::MariaDb); }

// ---- BPMN elements the first diagram does not draw -------------------------
// n tasks the first diagram draws nowhere, and either a participant's band
// over the whole drawing area (no room: each task is made, finds no place,
// is taken out again and named) or a task at each far corner of the area
// (room among them for about 16,000 such tasks, the rest named), imported
// on SQLite; timed per task. Beside the no-room path, in the same
// iterations, its limit: the same file read whole and the same rows
// written, the undrawn tasks dropped from the records before the build and
// named as the run names them; both models must hold the same rows and
// the same names. "x_limit" is the path's time over the limit's.

// The reader with the undrawn nodes dropped, each named as the import
// names one with no room.
class UndrawnDropped : public kClassBPMNImport {
 public:
  QStringList DropUndrawn()
  {
    QStringList named;
    std::vector<xpdl_Object> kept;
    for (xpdl_Object &n : Nodes) {
      if (n.Unplaced)
        named << QStringLiteral("atividade \"%1\": sem lugar no diagrama nem espaço livre no modelo").arg(n.Name);
      else
        kept.push_back(std::move(n));
    }
    Nodes = std::move(kept);
    IndexNodes();
    return named;
  }
};

// The model's occurrences as name, type and rectangle, sorted.
QStringList ModelRows(ImportRepo &r, const QString &model)
{
  QStringList rows;
  QSqlQuery q(r.repo.connection.Database());
  q.prepare(QStringLiteral("SELECT o.Name, c.ObjectOccType, c.PositionX, c.PositionY, c.SizeX, c.SizeY "
                           "FROM dbObjectOcc c JOIN dbObject o ON o.ObjectID = c.ObjectID WHERE c.ModelID = ?"));
  q.addBindValue(model);
  if (!q.exec())
    return {QStringLiteral("(the rows could not be read)")};
  while (q.next())
    rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString(), q.value(5).toString()}
                .join(u'|');
  rows.sort();
  return rows;
}

void RunUndrawn(benchmark::State &state, bpmnundrawn::Drawing drawing)
{
  const int n = int(state.range(0));
  ImportRepo &r = RepoFor(Target::Sqlite);
  if (!Usable(state, r))
    return;
  const QByteArray bytes = bpmnundrawn::MakeBpmn(n, drawing);
  const bool limit = drawing == bpmnundrawn::Drawing::Covered;
  BenchImportHost importHost(r.host, *r.opener);
  kAdoQuery aux2(&r.repo.connection);
  static std::string message;
  double pathMs = 0, limitMs = 0;
  int runs = 0, placed = 0;
  for (auto _ : state) {
    QString model;
    if (!r.NextEmptyModel(model)) {
      state.SkipWithError("no empty model to import into");
      break;
    }
    QElapsedTimer clock;
    clock.start();
    kClassBPMNImport reader;
    kClassImportBuilder builder(reader);
    builder.BpmnRules = true;
    const bool imported = reader.ReadBytes(bytes) && builder.FImportModel(importHost, aux2);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    state.SetIterationTime(ms / 1e3);
    pathMs += ms;
    placed = builder.Unplaced;
    if (!imported || builder.Unplaced + builder.NodesLeftOut.size() != n) {
      message = "the import failed or lost undrawn tasks: " + builder.ErrorText.toStdString();
      state.SkipWithError(message.c_str());
      break;
    }
    if (limit) {
      const QStringList rows = ModelRows(r, model);
      QString limitModel;
      if (!r.NextEmptyModel(limitModel)) {
        state.SkipWithError("no empty model for the limit");
        break;
      }
      clock.start();
      UndrawnDropped limitReader;
      kClassImportBuilder limitBuilder(limitReader);
      limitBuilder.BpmnRules = true;
      QStringList named;
      const bool built = limitReader.ReadBytes(bytes) && (named = limitReader.DropUndrawn(), true) &&
                         limitBuilder.FImportModel(importHost, aux2);
      limitMs += double(clock.nsecsElapsed()) / 1e6;
      if (!built || ModelRows(r, limitModel) != rows || named != builder.NodesLeftOut) {
        state.SkipWithError("the limit did not give the same rows and names");
        break;
      }
    }
    ++runs;
  }
  if (runs == 0)
    return;
  state.counters["us_per_task"] = pathMs * 1e3 / runs / n;
  state.counters["placed"] = placed;
  if (limit && limitMs > 0) {
    state.counters["limit_us_per_task"] = limitMs * 1e3 / runs / n;
    state.counters["x_limit"] = pathMs / limitMs;
  }
}

void BM_ImportUndrawnNoRoomSqlite(benchmark::State &state) { RunUndrawn(state, bpmnundrawn::Drawing::Covered); }
void BM_ImportUndrawnAmongCornersSqlite(benchmark::State &state) { RunUndrawn(state, bpmnundrawn::Drawing::Corners); }

// ---- The account at thousands of bands -------------------------------------
// A generated BPMN file of pools side by side, each of a hundred lanes one
// below the other and every lane listing its nodes (benchbands.h), imported
// on SQLite at the file's own sizes; and the program's own XPDL of 2,000
// pools written from such an import and imported again. The import is the
// file read, the model built and its layout saved; beside it, the account
// the dialog takes at its end: its own reading of the file, what the save
// stored read back, and its check, with the entries the import makes in
// it as it goes. The account's reading runs beside the import, on a
// thread of its own started with it. "account_ms" is what the account adds
// to the import's time: its entries, the wait for its reading where that
// is not done yet, the stored model read back and the check;
// "account_pct_of_import" that over the import's (without those entries);
// "account_work_pct" all the account's work, its reading included, over the
// import's: what it adds on one core. "account_MB" what its reading and its
// check add to the resident set, each measured alone (its entries, made
// during the import, lie within the import's), "import_MB" what the
// import adds over the empty model's; "account_peak_MB" what the account
// adds to the peak of the whole run, the import and its check, over the
// same import without the account's reading and check
// ("peak_without_account_MB"; the entries the import makes are in both):
// what a user's machine must hold more. "reading_ms" the account's reading
// of the file alone, run once more after it, "reading_x_bare" that over
// one bare pass of the XML reader over the same bytes, "reading_MB" what
// it adds alone. The sizes show how the account grows with the file.

struct AccountShare {
  double importMs = 0, accountMs = 0, readingMs = 0, bareMs = 0, importMB = 0, accountMB = 0, readingMB = 0;
  // The peak over the import and its check, and over the same import
  // without the account's reading and check, each over the resident set
  // before it.
  double withAccountPeakMB = 0, withoutAccountPeakMB = 0;
  int runs = 0;
};

// One import of the file into a new empty model and its account; false with
// the reason in error.
bool ImportWithAccount(ImportRepo &r, const QByteArray &bytes, bool xpdl, AccountShare &share, QString &error,
                       bool account = true)
{
  QString model;
  if (!r.NextEmptyModel(model)) {
    error = QStringLiteral("no empty model to import into");
    return false;
  }
  BenchImportHost importHost(r.host, *r.opener);
  kAdoQuery aux2(&r.repo.connection);
  // Freed memory goes back first, so each part's own peak shows.
  malloc_trim(0);
  benchapp::ResetPeak();
  const double before = benchapp::ResidentMegabytes();
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<kInterchangeRecords> reader;
  bool read = false;
  if (xpdl) {
    auto x = std::make_unique<kClassXPDLImport>();
    read = x->ReadBytes(bytes);
    reader = std::move(x);
  } else {
    auto b = std::make_unique<kClassBPMNImport>();
    read = b->ReadBytes(bytes);
    reader = std::move(b);
  }
  kClassImportBuilder builder(*reader);
  builder.BpmnRules = !xpdl;
  // At the file's own sizes: converted, a drawing of thousands of bands
  // grows past the model's area.
  builder.RuleSizes = false;
  const auto readInventory = [&bytes, xpdl] {
    kImportInventory inventory;
    if (xpdl)
      inventory.ReadXpdlBytes(bytes);
    else
      inventory.ReadBpmnBytes(bytes);
    return inventory;
  };
  if (account)
    builder.InventoryReading = [&] { return readInventory; };
  // The layout saved as the program saves it after the dialog: the
  // account reads back what it stored.
  TfrmModel *window = r.opener->CurrentModelWindow();
  const bool imported = read && builder.FImportModel(importHost, aux2) && window->SaveLayout();
  const qint64 importNs = clock.nsecsElapsed();
  const double importPeak = benchapp::PeakMegabytes();
  if (!imported) {
    error = QStringLiteral("the import failed: ") + builder.ErrorText;
    return false;
  }
  if (!account) {
    share.withoutAccountPeakMB = importPeak - before;
    return true;
  }
  malloc_trim(0);
  benchapp::ResetPeak();
  const double accountBefore = benchapp::ResidentMegabytes();
  clock.start();
  kAdoQuery stored(&r.repo.connection);
  builder.Account.SetSave({}, [&stored, &model](const TfrmModel &w, kImportStored &s) {
    return ReadImportStored(stored, model, w, s);
  });
  builder.Account.Check(*window);
  const qint64 accountNs = clock.nsecsElapsed();
  const double checkMB = benchapp::PeakMegabytes() - accountBefore;
  share.withAccountPeakMB = std::max(importPeak, benchapp::PeakMegabytes()) - before;
  // Its own reading of the file again, alone, to tell it from the check:
  // once for its memory, with the freed memory given back first, then
  // timed, as the bare pass below is, on the heap that one left (given
  // back, each page would be counted anew in its time).
  malloc_trim(0);
  benchapp::ResetPeak();
  const double readingBefore = benchapp::ResidentMegabytes();
  benchmark::DoNotOptimize(readInventory().Items.size());
  const double readingMB = benchapp::PeakMegabytes() - readingBefore;
  clock.start();
  benchmark::DoNotOptimize(readInventory().Items.size());
  share.readingMs += clock.nsecsElapsed() / 1e6;
  share.readingMB = std::max(share.readingMB, readingMB);
  share.accountMB = std::max(share.accountMB, readingMB + checkMB);
  // Its limit: one bare pass of the XML reader over the same bytes.
  clock.start();
  {
    QXmlStreamReader xml(bytes);
    qint64 elements = 0;
    while (!xml.atEnd())
      elements += xml.readNext() == QXmlStreamReader::StartElement;
    benchmark::DoNotOptimize(elements);
  }
  share.bareMs += clock.nsecsElapsed() / 1e6;
  // The entries the import made in the account as it went are the
  // account's.
  share.importMs += (importNs - builder.AccountFillNanoseconds) / 1e6;
  share.accountMs += (accountNs + builder.AccountFillNanoseconds) / 1e6;
  share.importMB = std::max(share.importMB, importPeak - before);
  ++share.runs;
  if (!builder.Account.Findings.isEmpty() || !builder.NodesLeftOut.isEmpty() || builder.Unplaced > 0) {
    error = QStringLiteral("the file did not import whole: ") +
            builder.Account.Findings.value(0, builder.NodesLeftOut.value(0, QStringLiteral("elements laid out anew")));
    return false;
  }
  return true;
}

// The import without the account and with it, twice: the peaks are the
// second round's, as a first run's peak holds what later ones reuse (the
// heap grown, the repository's caches).
bool PeaksWithAndWithout(ImportRepo &r, const QByteArray &bytes, bool xpdl, AccountShare &share, QString &error)
{
  for (int round = 0; round < 2; ++round)
    if (!ImportWithAccount(r, bytes, xpdl, share, error, false) || !ImportWithAccount(r, bytes, xpdl, share, error))
      return false;
  return true;
}

void ReportShare(benchmark::State &state, const AccountShare &s, int bands)
{
  if (s.runs == 0)
    return;
  state.counters["import_ms"] = s.importMs / s.runs;
  state.counters["account_ms"] = s.accountMs / s.runs;
  state.counters["reading_ms"] = s.readingMs / s.runs;
  state.counters["reading_x_bare"] = s.readingMs / s.bareMs;
  state.counters["reading_MB"] = s.readingMB;
  state.counters["account_pct_of_import"] = 100.0 * s.accountMs / s.importMs;
  state.counters["account_work_pct"] = 100.0 * (s.accountMs + s.readingMs) / s.importMs;
  state.counters["import_MB"] = s.importMB;
  state.counters["account_MB"] = s.accountMB;
  state.counters["account_peak_MB"] = s.withAccountPeakMB - s.withoutAccountPeakMB;
  state.counters["peak_without_account_MB"] = s.withoutAccountPeakMB;
  state.counters["bands"] = bands;
}

void BM_ImportAccountBandsSqlite(benchmark::State &state)
{
  ImportRepo &r = RepoFor(Target::Sqlite);
  if (!Usable(state, r))
    return;
  const benchbands::Layout layout{int(state.range(0)), int(state.range(1)) / 100, 100};
  QByteArray bytes;
  if (!benchbands::MakeBpmn(layout, bytes)) {
    state.SkipWithError("the drawing does not fit the model's area");
    return;
  }
  AccountShare share;
  for (auto _ : state) {
    QString error;
    if (!PeaksWithAndWithout(r, bytes, false, share, error)) {
      static std::string message;
      message = error.toStdString();
      state.SkipWithError(message.c_str());
      break;
    }
    state.SetIterationTime((share.importMs + share.accountMs) / 1e3 / share.runs);
  }
  ReportShare(state, share, layout.Bands());
}

// The program's own XPDL of a model of 2,000 pools, 50,000 activities and
// a transition into every other one (written with every transition, the
// file is past the size the import reads): the model made by importing the
// generated BPMN file, then written out; neither is timed.
const QByteArray &OwnXpdlOfPools(ImportRepo &r, QString &error)
{
  static QByteArray file;
  static QTemporaryDir dir;
  if (!file.isEmpty())
    return file;
  QByteArray bpmn;
  if (!benchbands::MakeBpmn({50000, 2000, 0, 2}, bpmn)) {
    error = QStringLiteral("the drawing does not fit the model's area");
    return file;
  }
  AccountShare ignored;
  if (!ImportWithAccount(r, bpmn, false, ignored, error))
    return file;
  kAdoQuery lookup(&r.repo.connection);
  kClassXPDLExport writer;
  writer.SetQueries(&r.repo.query, &lookup);
  const QString path = dir.filePath(QStringLiteral("pools.xpdl"));
  QFile f(path);
  if (!writer.ExportModel(path, r.opener->CurrentModelWindow()->ModelID(), false, false) ||
      !f.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("the model could not be written");
    return file;
  }
  file = f.readAll();
  return file;
}

void BM_ImportAccountOwnXpdlPoolsSqlite(benchmark::State &state)
{
  ImportRepo &r = RepoFor(Target::Sqlite);
  if (!Usable(state, r))
    return;
  static std::string message;
  QString error;
  const QByteArray &bytes = OwnXpdlOfPools(r, error);
  if (bytes.isEmpty()) {
    message = error.toStdString();
    state.SkipWithError(message.c_str());
    return;
  }
  AccountShare share;
  for (auto _ : state) {
    if (!PeaksWithAndWithout(r, bytes, true, share, error)) {
      message = error.toStdString();
      state.SkipWithError(message.c_str());
      break;
    }
    state.SetIterationTime((share.importMs + share.accountMs) / 1e3 / share.runs);
  }
  ReportShare(state, share, 2000);
  state.counters["file_MB"] = double(bytes.size()) / (1 << 20);
}

// The inserts run first: the import's ratio reads their mean.
BENCHMARK(BM_ImportInventoryRead)->Args({10000, 0})->Args({50000, 0})->Args({50000, 6000})->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportInventoryBareXml)->Args({10000, 0})->Args({50000, 0})->Args({50000, 6000})->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportParseOnly)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportPreparedInsertsSqlite)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportBuildSqlite)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ImportPreparedInsertsMariaDb)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportBuildMariaDb)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ImportUndrawnNoRoomSqlite)->Arg(8000)->Arg(16000)->Arg(24000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportUndrawnAmongCornersSqlite)->Arg(16000)->Arg(24000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportAccountBandsSqlite)->Args({1000, 100})->Args({5000, 600})->Args({10000, 1200})->Args({50000, 6000})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportAccountOwnXpdlPoolsSqlite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
