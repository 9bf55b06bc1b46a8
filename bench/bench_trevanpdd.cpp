#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include <zip.h>

#include "benchapp.h"
#include "benchbeside.h"
#include "benchmanualsproject.h"
#include "benchmanualsave.h"
#include "benchrepository.h"
#include "kclassmsword.h"
#include "trevanpdddocument.h"

// The Trevan process definition document of a BPMN model of 1,000
// activities in the manuals' project, each activity with an allocation
// model of two systems, a transaction, an executing role and one GAP
// (1,000 GAPs in all): its reading, its document without pictures and the
// save, beside the same rows read by one plain SELECT per table, and the
// same parts written by the document's own XML writer class
// (kXmlQuickWriter) into a libzip archive alone, byte for byte (every part
// checked against the saved document).

namespace {

using benchrepo::Target;

constexpr int kActivities = 1000;
const QString kModel = QStringLiteral("BM-TRV");
const QString kScenario = QStringLiteral("BM-VAC3-0-0");
// A process of a fifth of the activities in another scenario of the same
// repository, to show how the reading grows with its work.
const QString kSmallModel = QStringLiteral("BM-TRS");
const QString kSmallScenario = QStringLiteral("BM-VAC3-0-1");

QString ProcessAlloc(const QString &model) { return model + QStringLiteral("-PAL"); }

QString Folder()
{
  static QTemporaryDir dir;
  return dir.path();
}

// The size of the package's body part as written, before compression.
double BodyKB(const QString &path)
{
  int error = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (!z)
    return -1;
  zip_stat_t st;
  zip_stat_init(&st);
  const double kb = zip_stat(z, "word/document.xml", 0, &st) == 0 ? double(st.size) / 1024.0 : -1;
  zip_discard(z);
  return kb;
}

// The process under a level-3 model of the chain.
bool BuildTrevanProcess(kAdoQuery &q, benchmanuals::ManualsProject &p, const QString &model,
                        const QString &scenario, int activities)
{
  namespace d = benchmanuals::detail;
  const QString processAlloc = ProcessAlloc(model);
  return SqlInTransaction(q, [&] {
    // Systems and modules are the systems' dimension.
    if (SqlUpdateRows(q, QStringLiteral("dbObjectType"), {{QStringLiteral("DimensionType"), 30}},
                      {QStringLiteral("ObjectType IN (30, 31)"), {}}) < 0)
      return false;
    for (const auto &[code, name] : QList<QPair<int, const char *>>{
             {12, "Objetivo"}, {55, "Meio de comunicação"}, {21, "Cargo"}, {11, "Atividade manual"}})
      if (!SqlRowExists(q, QStringLiteral("dbObjectType"), {QStringLiteral("ObjectType = ?"), {code}}) &&
          SqlInsertRow(q, QStringLiteral("dbObjectType"),
                       {{QStringLiteral("ObjectType"), code},
                        {QStringLiteral("Description"), QString::fromUtf8(name)}}) != 1)
        return false;
    d::Writer w(q, p);
    w.Model(model, "Processo definido", scenario, benchmanuals::kBpmnModel, 4);
    w.Model(processAlloc, "Alocação do processo definido", model, benchmanuals::kFadModel, 5);
    w.Object(model + "-own", "Processo definido", 10, "Processo descrito no documento de definição", QString(),
             model, processAlloc);
    w.Occ(model + "-own-s", model + "-own", scenario, 700, 0);
    const struct {
      const char *key, *name;
      int type, count;
    } own[] = {{"ind", "Indicador", 111, 10}, {"md", "Dado mestre", 55, 30}, {"imp", "Impacto", 12, 30}};
    int y = 0;
    for (const auto &k : own)
      for (int i = 0; i < k.count; ++i)
        d::Place(w, processAlloc, model + "-" + k.key + QString::number(i),
                 QStringLiteral("%1 %2").arg(QString::fromUtf8(k.name)).arg(i + 1, 3, 10, QChar('0')), k.type, 0,
                 40 * y++, QStringLiteral("%1 do processo").arg(QString::fromUtf8(k.name)));
    // Neighbours in the scenario and other processes in the model.
    const d::Placed before = d::Place(w, scenario, model + "-prev", "Processo anterior", 10, 600, 0);
    const d::Placed after = d::Place(w, scenario, model + "-next", "Processo seguinte", 7, 800, 0);
    w.Link(before.obj, model + "-own", before.occ, model + "-own-s", scenario);
    w.Link(model + "-own", after.obj, model + "-own-s", after.occ, scenario);
    for (int i = 0; i < 10; ++i)
      d::Place(w, model, model + "-proc" + QString::number(i), QStringLiteral("Processo vizinho %1").arg(i + 1),
               i % 2 ? 10 : 14, 0, 60 * i);
    static const int kTypes[] = {190, 191, 192, 193, 194, 195, 196, 197, 11, 16, 17, 130};
    for (int i = 0; i < activities; ++i) {
      const QString n = QString::number(i);
      const QString fad = model + "-AL" + n;
      if (!w.Model(fad, QStringLiteral("Alocação da atividade %1").arg(i), model, benchmanuals::kFadModel, 5))
        return false;
      const QString act = model + "-a" + n;
      w.Object(act, QStringLiteral("Atividade %1 do processo").arg(i, 5, 10, QChar('0')), kTypes[i % 12],
               QStringLiteral("Descrição da atividade %1, como o analista a escreve.").arg(i), QString(), QString(),
               fad);
      w.Occ(act + "-s", act, model, 200 + 3 * i, 50 + (i % 3) * 100);
      d::Place(w, fad, fad + "-sysA", QStringLiteral("Sistema %1").arg(i % 7 + 1), 30, 0, 0);
      d::Place(w, fad, fad + "-sysB", QStringLiteral("Módulo %1").arg(i % 5 + 1), 31, 0, 40);
      d::Place(w, fad, fad + "-trx", QStringLiteral("Transação %1").arg(i % 40 + 1), 32, 0, 80);
      const d::Placed role = d::Place(w, fad, fad + "-role", QStringLiteral("Cargo %1").arg(i % 12 + 1), 21, 0, 120);
      const d::Placed fn = d::Place(w, fad, fad + "-fn", QStringLiteral("Função %1").arg(i), 11, 100, 120);
      w.Link(role.obj, fn.obj, role.occ, fn.occ, fad, 19);
      d::Place(w, fad, fad + "-gap", QStringLiteral("GAP %1 da atividade").arg(i, 5, 10, QChar('0')), 70, 0, 160);
    }
    if (!w.Flush() || !w.ok)
      return false;
    // One GAP in ten is a configuration rational.
    return SqlUpdateRows(q, QStringLiteral("dbObject"),
                         {{QStringLiteral("FreeText06"), QStringLiteral("Racional de configuração")}},
                         {QStringLiteral("ObjectType = 70 AND ObjectID LIKE ?"), {QString("BM-O-" + model + "-AL%0-gap")}}) >
           0;
  });
}

struct TrevanRepo {
  benchmanuals::ManualsRepo *repo = nullptr;
  QString error;
};

TrevanRepo &Get(Target target)
{
  static std::map<int, TrevanRepo> repos;
  auto it = repos.find(int(target));
  if (it != repos.end())
    return it->second;
  TrevanRepo &t = repos[int(target)];
  benchmanuals::ManualsRepo &p = benchmanuals::GetManualsRepo(target);
  t.repo = &p;
  t.error = p.error;
  if (t.error.isEmpty() && (!BuildTrevanProcess(p.repo->query, p.project, kModel, kScenario, kActivities) ||
                            !BuildTrevanProcess(p.repo->query, p.project, kSmallModel, kSmallScenario,
                                                kActivities / 5)))
    t.error = QStringLiteral("the Trevan process could not be written: ") + p.repo->query.LastError();
  return t;
}

benchmanuals::ManualsRepo *Repo(benchmark::State &state, Target target)
{
  benchapp::EnsureGuiApp();
  TrevanRepo &t = Get(target);
  if (!t.error.isEmpty()) {
    state.SkipWithError(t.error.toStdString().c_str());
    return nullptr;
  }
  return t.repo;
}

class BenchRun : public kManualRun {
 public:
  explicit BenchRun(kAdoConnection *c, const QString &model = kModel) : connection_(c) { source_.ModelID = model; }
  void ShowStatus(const QString &, int) override {}
  bool AbortRequested() const override { return false; }
  bool ConnectionAlive() override { return true; }
  const kManualSource &Source() const override { return source_; }
  kAdoConnection *Connection() override { return connection_; }
  kClassMethodology *Methodology() override { return nullptr; }
  kModelPictureHost *Pictures() override { return nullptr; }
  QString PictureFolder() override { return QString(); }
  QString DataFile(const QString &) const override { return QString(); }
  QString ProjectTitle() const override { return QStringLiteral("Transformação digital"); }
  QString GapObjectID() const override { return QString(); }

 private:
  kAdoConnection *connection_;
  kManualSource source_;
};

// Every reading of the document: the hierarchy and the tables.
void BM_TrevanPddData(benchmark::State &state)
{
  auto *p = Repo(state, Target(state.range(0)));
  if (!p)
    return;
  BenchRun run(&p->repo->connection);
  kTrevanPddBuilder builder;
  for (auto _ : state) {
    if (!builder.Prepare(run)) {
      state.SkipWithError("the hierarchy was not found");
      return;
    }
  }
  const kTrevanPddSections &s = builder.Sections();
  state.counters["activities"] = s.Activities.RowCount();
  state.counters["gaps"] = s.Gaps.RowCount();
  state.counters["rationals"] = s.Rationals.RowCount();
  state.counters["statements"] = builder.StatementCount();
}
BENCHMARK(BM_TrevanPddData)->Arg(int(Target::Sqlite))->Arg(int(Target::MariaDb))->Iterations(3)->Unit(
    benchmark::kMillisecond);

// The least reading giving the same rows: one plain SELECT per table, the
// rows walked and dropped, no ordering, cleaning, grouping or placeholders.
QList<QPair<QString, QVariantList>> PlainStatements(const QString &model, const QString &scenario)
{
  const QString processAlloc = ProcessAlloc(model);
  const QString allocations = QStringLiteral(
      "SELECT A.ModelIDAlloc FROM dbObjectOcc AO, dbObject A WHERE AO.ModelID = ? AND AO.ObjectID = A.ObjectID"
      " AND A.ModelIDAlloc IS NOT NULL");
  const QList<QPair<QString, QVariantList>> statements = {
      {"SELECT ModelID, ModelType, ModelLevel, Name, ModelIDParent FROM dbModel WHERE ModelID IN (?, ?, ?, ?)",
       {model, scenario, "BM-VAC2-0", "BM-VAC1"}},
      {"SELECT ObjectID, ObjectType, Name, Description, ModelIDAlloc, ModelIDChild FROM dbObject"
       " WHERE ModelIDChild IN (?, ?, ?)",
       {model, scenario, "BM-VAC2-0"}},
      // The process model's objects: activities and other processes.
      {"SELECT O.ObjectID, O.Name, O.Description, O.ModelIDAlloc, O.ObjectType, OO.PositionX, OO.PositionY"
       " FROM dbObjectOcc OO, dbObject O WHERE OO.ModelID = ? AND OO.ObjectID = O.ObjectID",
       {model}},
      // The process allocation model's and the activities' allocation models' objects.
      {"SELECT AO.ModelID, A.ObjectID, A.ObjectType, A.Name, A.Description, A.FreeText01, A.FreeText04,"
       " A.FreeText05, A.FreeText06 FROM dbObjectOcc AO, dbObject A WHERE AO.ObjectID = A.ObjectID AND"
       " (AO.ModelID = ? OR AO.ModelID IN (" +
           allocations + "))",
       {processAlloc, model}},
      // The executing roles' connectors drawn in those models.
      {"SELECT CO.ModelID, C.ObjectIDOrigin, C.ObjectIDDestiny FROM dbConnectorOcc CO, dbConnector C"
       " WHERE CO.ConnectorID = C.ConnectorID AND C.ConnectorType = 19 AND CO.ModelID IN (" +
           allocations + ")",
       {model}},
      // The system types, and the scenario's connectors with their ends.
      {"SELECT ObjectType FROM dbObjectType WHERE DimensionType = 30", {}},
      {"SELECT CO.ObjectOccIDOrigin, CO.ObjectOccIDDestiny, OO.ObjectID, OD.ObjectID FROM dbConnectorOcc CO,"
       " dbObjectOcc OO, dbObjectOcc OD WHERE CO.ModelID = ? AND CO.ObjectOccIDOrigin = OO.ObjectOccID"
       " AND CO.ObjectOccIDDestiny = OD.ObjectOccID",
       {scenario}},
  };
  return statements;
}

void BM_TrevanPddPlainSelects(benchmark::State &state)
{
  auto *p = Repo(state, Target(state.range(0)));
  if (!p)
    return;
  const auto statements = PlainStatements(kModel, kScenario);
  qint64 rows = 0;
  for (auto _ : state) {
    QString why;
    rows = benchmanuals::PlainSelects(p->repo->connection, statements, why);
    if (rows < 0) {
      state.SkipWithError(why.toStdString().c_str());
      return;
    }
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_TrevanPddPlainSelects)->Arg(int(Target::Sqlite))->Arg(int(Target::MariaDb))->Iterations(3)->Unit(
    benchmark::kMillisecond);

// Every reading of the document and its plain SELECTs timed in turns in the
// same process, for the process of a fifth of the activities (size 0) and
// the large one (size 1).
void BM_TrevanPddDataBesideLimit(benchmark::State &state)
{
  auto *p = Repo(state, Target(state.range(0)));
  if (!p)
    return;
  const QString model = state.range(1) ? kModel : kSmallModel;
  const auto statements = PlainStatements(model, state.range(1) ? kScenario : kSmallScenario);
  benchmanuals::ReadBesidePlainSelects(
      state, p->repo->connection, statements,
      [&] {
        BenchRun run(&p->repo->connection, model);
        kTrevanPddBuilder builder;
        return builder.Prepare(run) ? int(builder.Sections().Activities.RowCount()) : 0;
      },
      "the hierarchy was not found");
}
BENCHMARK(BM_TrevanPddDataBesideLimit)
    ->ArgsProduct({{int(Target::Sqlite), int(Target::MariaDb)}, {0, 1}})
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

// Reading, document and save, as one run of the form does them (no pictures).
void BM_TrevanPddDocument(benchmark::State &state)
{
  auto *p = Repo(state, Target(state.range(0)));
  if (!p)
    return;
  const QString path = Folder() + QStringLiteral("/pdd.docx");
  double read = 0, build = 0, save = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    BenchRun run(&p->repo->connection);
    kTrevanPddBuilder builder;
    if (!builder.Prepare(run)) {
      state.SkipWithError("the hierarchy was not found");
      return;
    }
    read = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    kClassMSWord word;
    word.StartApplication(false);
    word.NewDocument();
    builder.Build(word, run);
    build = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    if (!word.SaveDocumentAs(path)) {
      state.SkipWithError("not saved");
      return;
    }
    word.QuitApplication();
    save = double(t.nsecsElapsed()) / 1e6;
  }
  state.counters["read_ms"] = read;
  state.counters["build_ms"] = build;
  state.counters["save_ms"] = save;
  state.counters["docx_KB"] = double(QFile(path).size()) / 1024.0;
}
BENCHMARK(BM_TrevanPddDocument)->Arg(int(Target::Sqlite))->Arg(int(Target::MariaDb))->Iterations(3)->Unit(
    benchmark::kMillisecond);

// A builder that has read the SQLite project once, for the document alone.
kTrevanPddBuilder *SqliteBuilder(benchmark::State &state)
{
  static std::unique_ptr<kTrevanPddBuilder> builder;
  static std::unique_ptr<BenchRun> run;
  if (!builder) {
    auto *p = Repo(state, Target::Sqlite);
    if (!p)
      return nullptr;
    run = std::make_unique<BenchRun>(&p->repo->connection);
    builder = std::make_unique<kTrevanPddBuilder>();
    if (!builder->Prepare(*run)) {
      builder.reset();
      state.SkipWithError("the hierarchy was not found");
      return nullptr;
    }
  }
  return builder.get();
}

void WriteDocument(kClassMSWord &word, kTrevanPddBuilder &builder)
{
  static BenchRun run(nullptr);
  word.StartApplication(false);
  word.NewDocument();
  builder.Build(word, run);
}

// The document alone (built and saved), to set beside the plain writer.
void BM_TrevanPddDocumentBuildAndSave(benchmark::State &state)
{
  kTrevanPddBuilder *builder = SqliteBuilder(state);
  if (!builder)
    return;
  const QString path = Folder() + QStringLiteral("/pdd-doc.docx");
  double build = 0, save = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    kClassMSWord word;
    WriteDocument(word, *builder);
    build = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    if (!word.SaveDocumentAs(path)) {
      state.SkipWithError("not saved");
      return;
    }
    save = double(t.nsecsElapsed()) / 1e6;
    word.QuitApplication();
  }
  state.counters["build_ms"] = build;
  state.counters["save_ms"] = save;
  state.counters["body_KB"] = BodyKB(path);
}
BENCHMARK(BM_TrevanPddDocumentBuildAndSave)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_TrevanPddPlainXmlAndZip(benchmark::State &state)
{
  kTrevanPddBuilder *builder = SqliteBuilder(state);
  if (!builder)
    return;
  kClassMSWord word;
  WriteDocument(word, *builder);
  const kWordDocument &doc = *word.DocumentObject;
  const QString path = benchmanualsave::TimePlainWrite(state, doc, Folder(), QStringLiteral("pdd"));
  if (!path.isEmpty())
    state.counters["body_KB"] = BodyKB(path);
  word.CloseDocument();
}
BENCHMARK(BM_TrevanPddPlainXmlAndZip)->Iterations(10)->Unit(benchmark::kMillisecond);

// The document built and saved, and its limit writing the same bytes from
// the built document, timed in turns in the same process.
void BM_TrevanPddSaveBesideLimit(benchmark::State &state)
{
  kTrevanPddBuilder *builder = SqliteBuilder(state);
  if (!builder)
    return;
  kClassMSWord word;
  WriteDocument(word, *builder);
  const kWordDocument &doc = *word.DocumentObject;
  benchmanualsave::SaveBesideLimit(state, doc, Folder(), QStringLiteral("pdd"), [&](const QString &saved) {
    kClassMSWord path;
    WriteDocument(path, *builder);
    const bool ok = path.SaveDocumentAs(saved);
    path.QuitApplication();
    return ok;
  });
  word.CloseDocument();
}
BENCHMARK(BM_TrevanPddSaveBesideLimit)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace
