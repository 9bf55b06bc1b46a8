#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <zip.h>

#include "benchrepository.h"
#include "benchvsdxmodel.h"
#include "kclassmethodology.h"
#include "kclassmsvisio.h"
#include "officepackage.h"
#include "vsdxexport.h"

// Reading the drawing the export benchmark writes (6,000 shapes and 5,000
// connectors, the most a page may hold; the page's guide line is neither a
// shape nor a connector) into the shape and connector tables with their
// ends attached; beside it, QXmlStreamReader alone reading the same parts
// to their end.

namespace {

constexpr int kShapes = benchvsdx::kObjects;
constexpr int kConnectors = benchvsdx::kConnectors;

// The export benchmark's model drawn by the export, on SQLite; empty when
// it could not be made.
QString Drawing(const QTemporaryDir &dir)
{
  benchrepo::Repo repo(QStringLiteral("vsdxread"));
  if (!benchrepo::OpenRepo(repo, benchrepo::Target::Sqlite, dir.filePath(QStringLiteral("read.sqlite")),
                           QStringLiteral("vsdxread"))
           .isEmpty() ||
      !benchvsdx::FillModel(repo.query, kConnectors))
    return QString();
  kClassMethodology methodology;  // as the export benchmark: fallback masters, BPMN masters by type
  kAdoQuery occurrences(&repo.connection), connectors(&repo.connection);
  kVisioDrawingExport e(occurrences, connectors, methodology);
  e.scope.kind = kReportScope::ModelSingle;
  e.scope.modelId = QStringLiteral("MBENCH");
  e.options.targetFile = dir.filePath(QStringLiteral("bench.vsdx"));
  return e.CreateDrawing() ? e.options.targetFile : QString();
}

// The parts the read opens: the package's and the drawing's relationships
// and XML parts.
QStringList DrawingParts(const QString &path)
{
  QStringList parts;
  int error = 0;
  zip_t *z = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &error);
  if (!z)
    return parts;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    const QString name = QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    if (name == QLatin1String("_rels/.rels") ||
        (name.startsWith(QLatin1String("visio/")) &&
         (name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels")))))
      parts << name;
  }
  zip_close(z);
  return parts;
}

void BM_VsdxImportRead(benchmark::State &state)
{
  QTemporaryDir dir;
  const QString path = Drawing(dir);
  if (path.isEmpty()) {
    state.SkipWithError("the drawing could not be made");
    return;
  }
  for (auto _ : state) {
    kClassMSVisio v;
    v.DrawingPath = path;
    if (!v.GetActiveDocument() || !v.GetActivePage() || !v.ReadPageShapes() || v.ShapeCount() != kShapes ||
        v.ConnectorCount() != kConnectors) {
      // What was read, and why not more, for the one who looks into it.
      const QString what = QStringLiteral("read failed: %1 shapes, %2 connectors; %3")
                               .arg(v.ShapeCount())
                               .arg(v.ConnectorCount())
                               .arg(v.ReadError);
      state.SkipWithError(what.toStdString().c_str());
      break;
    }
    benchmark::DoNotOptimize(v.ConnectorRows.back().ToShapeId);
  }
  state.SetItemsProcessed(state.iterations() * (kShapes + kConnectors));
}

void BM_VsdxImportXmlAlone(benchmark::State &state)
{
  QTemporaryDir dir;
  const QString path = Drawing(dir);
  const QStringList parts = DrawingParts(path);
  if (parts.isEmpty()) {
    state.SkipWithError("the drawing could not be made");
    return;
  }
  for (auto _ : state) {
    kPackageReader r;
    QString why;
    r.Open(path, 4000, why);
    qint64 tokens = 0;
    for (const QString &p : parts) {
      QByteArray data;
      r.Part(p, 64 * 1024 * 1024, data, why);
      QXmlStreamReader x(data);
      while (!x.atEnd()) {
        x.readNext();
        ++tokens;
      }
    }
    benchmark::DoNotOptimize(tokens);
  }
  state.SetItemsProcessed(state.iterations() * (kShapes + kConnectors));
}

}  // namespace

BENCHMARK(BM_VsdxImportRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VsdxImportXmlAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
