#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>

#include "../tests/editing/testmodelwindow.h"
#include "benchrepository.h"
#include "kclipboard.h"
#include "kdbmidas_rowsupport.h"
#include "kpaste.h"

// Copy and paste of 1600 objects and 800 connectors into another model of
// the same project ("Colar definição": new definitions with their 122
// columns, occurrence formats and connector definitions), on a SQLite
// repository. Building the source model and each empty target is not timed.

namespace {

class BenchPasteHost : public kPasteHost {
 public:
  kClassMethodology &Methodology() override { return methodology; }
  QString UserName() const override { return QStringLiteral("u"); }
  QString MachineName() const override { return QStringLiteral("m"); }
  QString ProjectId() const override { return QStringLiteral("P{B}"); }
  QString ExplorerGroupId() const override { return QStringLiteral("G{B}"); }
  bool Editable() const override { return true; }
  kClassMethodology methodology;
};

struct PasteModel {
  QTemporaryDir dir;
  benchrepo::Repo repo{QStringLiteral("paste")};
  std::unique_ptr<TestModelWindow> source;
  BenchPasteHost host;
  QString error;
  int targets = 0;
};

bool FillRules(kAdoQuery &q)
{
  return SqlInsertRow(q, QStringLiteral("dbObjectType"),
                      {{QStringLiteral("ObjectType"), 11},
                       {QStringLiteral("Description"), QStringLiteral("Atividade")},
                       {QStringLiteral("SizeX"), 160},
                       {QStringLiteral("SizeY"), 80},
                       {QStringLiteral("NameUniqueness"), 0},
                       {QStringLiteral("DimensionType"), 1},
                       {QStringLiteral("ListPosition"), 1}}) == 1 &&
         SqlInsertRow(q, QStringLiteral("dbModelObject"),
                      {{QStringLiteral("ModelType"), 20},
                       {QStringLiteral("ListPosition"), 2},
                       {QStringLiteral("ObjectType"), 11},
                       {QStringLiteral("ObjOccType"), 11},
                       {QStringLiteral("AvailableOnToolbar"), 1},
                       {QStringLiteral("CanCreateObjectDef"), 1}}) == 1 &&
         SqlInsertRow(q, QStringLiteral("dbModelConnector"),
                      {{QStringLiteral("ModelType"), 20},
                       {QStringLiteral("ObjectTypeOrigin"), 11},
                       {QStringLiteral("ObjectTypeDestiny"), 11},
                       {QStringLiteral("ConnectorType"), 50},
                       {QStringLiteral("ComboPosition"), 1}}) == 1;
}

std::unique_ptr<PasteModel> BuildSource()
{
  auto m = std::make_unique<PasteModel>();
  m->error = benchrepo::OpenRepo(m->repo, benchrepo::Target::Sqlite, m->dir.filePath(QStringLiteral("paste.sqlite")),
                                 QStringLiteral("paste"));
  if (!m->error.isEmpty())
    return m;
  kAdoQuery &q = m->repo.query;
  kdbrows::Transaction tx(q);
  const QString project = QStringLiteral("P{B}"), group = QStringLiteral("G{B}"), model = QStringLiteral("M{B}");
  if (!FillRules(q) ||
      !DbCreateDatabaseRow(q, project, QStringLiteral("B"), QString(), QStringLiteral("u"), QStringLiteral("m")) ||
      !DbCreateGroupRow(q, group, QStringLiteral("B"), project, QString(), QStringLiteral("u"), QStringLiteral("m")) ||
      !DbCreateModelRow(q, model, group, QStringLiteral("0"), QStringLiteral("B"), 20, 1, QString(),
                        QStringLiteral("u"), QStringLiteral("m"))) {
    m->error = QStringLiteral("rows");
    return m;
  }
  m->source = std::make_unique<TestModelWindow>(m->repo.connection, model, group);
  std::vector<comTObj *> objs;
  for (int i = 0; i < kClassCopyBuffer::kMaxObjects; ++i) {
    comTObj *o = m->source->AddObject(11, 40 + (i % 40) * 200, 40 + (i / 40) * 120, QStringLiteral("Objeto %1").arg(i));
    if (!o) {
      m->error = QStringLiteral("object rows");
      return m;
    }
    o->cSelected = true;
    objs.push_back(o);
  }
  for (int i = 0; i < kClassCopyBuffer::kMaxConnectors; ++i) {
    comTCxn *c = m->source->AddConnector(*objs[std::size_t(2 * i)], *objs[std::size_t(2 * i + 1)], 50, QString());
    if (!c) {
      m->error = QStringLiteral("connector rows");
      return m;
    }
    c->cSelected = true;
  }
  if (SqlUpdateAllRows(q, QStringLiteral("dbObject"),
                       {{QStringLiteral("CostTotal"), QStringLiteral("12.5")},
                        {QStringLiteral("FreeText21"), QStringLiteral("texto")}}) < 0 ||
      !tx.Commit() || m->host.methodology.LoadObjectTypes(q) <= 0 || m->host.methodology.LoadModelObjectRules(q) <= 0 ||
      m->host.methodology.LoadModelConnectorRules(q) <= 0)
    m->error = QStringLiteral("commit");
  return m;
}

void BM_CopyAndPaste1600x800IntoAnotherModel(benchmark::State &state)
{
  static std::unique_ptr<PasteModel> m = BuildSource();
  if (!m->error.isEmpty()) {
    state.SkipWithError("set-up failed");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    const QString target = QStringLiteral("M{T%1}").arg(++m->targets);
    DbCreateModelRow(m->repo.query, target, QStringLiteral("G{B}"), QStringLiteral("0"), target, 20, 1, QString(),
                     QStringLiteral("u"), QStringLiteral("m"));
    TestModelWindow window(m->repo.connection, target, QStringLiteral("G{B}"));
    state.ResumeTiming();
    kClassCopyBuffer buffer;
    buffer.CopySelection(*m->source, QStringLiteral("P{B}"));
    kClassPaste paste(buffer, window, m->host);
    const kPasteResult r = paste.PasteCopiedElements(ePasteDefinition, std::nullopt, nullptr);
    if (r.Objects != kClassCopyBuffer::kMaxObjects || r.Connectors != kClassCopyBuffer::kMaxConnectors)
      state.SkipWithError("paste incomplete");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_CopyAndPaste1600x800IntoAnotherModel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
