#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <zip.h>

#include "benchapp.h"
#include "benchexportproject.h"
#include "benchrepository.h"
#include "formexportpowerpoint.h"
#include "zodov_functions_settings.h"

// The presentation of the export project (benchexportproject.h). Beside it
// the same slides, layouts and media parts written with QXmlStreamWriter
// and libzip alone.

namespace {

using namespace benchexport;

void BM_PowerpointExport(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  const int models = int(state.range(0));
  QTemporaryDir dir;
  benchrepo::Repo repo(QStringLiteral("ppt%1").arg(models));
  const QString error = benchrepo::OpenRepo(repo, benchrepo::Target::Sqlite, dir.filePath("ppt.sqlite"),
                                            QStringLiteral("ppt%1").arg(models));
  if (!error.isEmpty() || !Fill(repo, models)) {
    state.SkipWithError("repository not filled");
    return;
  }
  IniWriteLastPath(QStringLiteral("Export.Powerpoint"), dir.path() + QLatin1Char('/'));
  Session session(repo.query);
  ScopeHost host;
  CopyPictures pictures(MakeEmf(dir.path()));
  TfrmExportPowerpoint form(session, &host, pictures, nullptr);
  form.SetScope(QStringLiteral("P"), QString(), QString(), -2);
  for (auto _ : state) {
    form.FormShow();
    benchmark::DoNotOptimize(form.CreatePresentation());
  }
  state.counters["models"] = models;
  state.counters["pptx_MB"] = double(QFileInfo(form.TargetFilePath()).size()) / (1 << 20);
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
}
BENCHMARK(BM_PowerpointExport)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

// The least work for the same file: one slide part per model and its
// picture streamed from the file, with no presentation model in between.
void BM_PowerpointXmlAndZipAlone(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  const int models = int(state.range(0));
  QTemporaryDir dir;
  const QString emf = MakeEmf(dir.path());
  const QString p = QStringLiteral("http://schemas.openxmlformats.org/presentationml/2006/main");
  for (auto _ : state) {
    const std::string path = dir.filePath("peer.pptx").toStdString();
    int err = 0;
    zip_t *z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    QList<QByteArray> keep;
    const auto add = [z, &keep](const std::string &name, QByteArray bytes) {
      keep.append(std::move(bytes));
      zip_source_t *s = zip_source_buffer(z, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
      zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE);
    };
    for (int layout = 1; layout <= 2; ++layout) {
      QByteArray x;
      QXmlStreamWriter w(&x);
      w.writeStartDocument();
      w.writeNamespace(p, "p");
      w.writeStartElement(p, "sldLayout");
      w.writeStartElement(p, "cSld");
      w.writeEmptyElement(p, "spTree");
      w.writeEndDocument();
      add("ppt/slideLayouts/slideLayout" + std::to_string(layout) + ".xml", x);
    }
    const std::string emfPath = emf.toStdString();
    for (int m = 0; m < models; ++m) {
      QByteArray x;
      QXmlStreamWriter w(&x);
      w.writeStartDocument();
      w.writeNamespace(p, "p");
      w.writeStartElement(p, "sld");
      w.writeStartElement(p, "cSld");
      w.writeStartElement(p, "spTree");
      w.writeStartElement(p, "sp");
      w.writeTextElement(QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main"), "t",
                         QStringLiteral("Modelo %1").arg(m));
      w.writeEndElement();
      w.writeEmptyElement(p, "pic");
      w.writeEndDocument();
      add("ppt/slides/slide" + std::to_string(m + 1) + ".xml", x);
      const std::string name = "ppt/media/image" + std::to_string(m + 1) + ".emf";
      zip_file_add(z, name.c_str(), zip_source_file(z, emfPath.c_str(), 0, -1), ZIP_FL_OVERWRITE);
    }
    zip_close(z);
  }
  state.counters["models"] = models;
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
}
BENCHMARK(BM_PowerpointXmlAndZipAlone)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
