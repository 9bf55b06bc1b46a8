#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <zip.h>

#include "benchapp.h"
#include "benchrepository.h"
#include "emfwriter.h"
#include "formexportpowerpoint.h"
#include "kclasscertifyuser.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_projects.h"
#include "maintenancehost.h"
#include "modelpicturehost.h"
#include "reportscopehost.h"
#include "zodov_functions_settings.h"

// The presentation of a project of N models in two groups and two levels;
// the picture role copies one prepared EMF per model, so rendering stays
// out. Beside it the same slides, layouts and media parts written with
// QXmlStreamWriter and libzip alone.

namespace {


class Session : public kMaintenanceSession {
 public:
  explicit Session(kAdoQuery &q) : q_(q) {}
  kAdoQuery &MainQuery() override { return q_; }
  kAdoQuery &AuxQuery() override { return q_; }
  kClassMethodology *Methodology() override { return &methodology_; }
  const kClassCertifyUser &User() override { return user_; }
  QString CurrentProjectId() override { return {}; }

 private:
  kAdoQuery &q_;
  kClassMethodology methodology_;
  kClassCertifyUser user_;
};

class ScopeHost : public kReportScopeHost {
 public:
  QStringList GetModelSubtreeIdList(const QString &modelId) override { return {modelId}; }
  const kFindModelFilter *ModelFilter() override { return nullptr; }
  bool HasRight(int) override { return true; }
};

class CopyPictures : public kModelPictureHost {
 public:
  explicit CopyPictures(QString source) : source_(std::move(source)) {}
  bool SaveModelImage(const QString &, const QString &fileName, int) override
  {
    return QFile::copy(source_, fileName);
  }
  bool SaveModelImageWithSize(const QString &id, const QString &fileName, int zoom, QPoint &origin) override
  {
    origin = QPoint();
    return SaveModelImage(id, fileName, zoom);
  }
  bool SaveWebsiteModelImage(const QString &, const QString &, int, QPoint &origin,
                             WebsiteImageFailure &why) override
  {
    origin = QPoint();
    why = WebsiteImageFailure::NoOccurrences;
    return false;
  }

 private:
  QString source_;
};

bool Fill(benchrepo::Repo &repo, int models)
{
  kAdoQuery &q = repo.query;
  q.SetConnection(&repo.connection);
  return SqlInTransaction(q, [&] {
    if (!DbCreateDatabaseRow(q, "P", "Bench", QString(), "u", "m") ||
        !DbCreateGroupRow(q, "G1", "Compras", "P", QString(), "u", "m") ||
        !DbCreateGroupRow(q, "G2", "Vendas", "P", QString(), "u", "m"))
      return false;
    for (int m = 0; m < models; ++m) {
      const QString mid = QStringLiteral("M%1").arg(m);
      if (!DbCreateModelRow(q, mid, m % 2 ? "G2" : "G1", "0", QStringLiteral("Modelo %1").arg(m, 4, 10, QLatin1Char('0')),
                            20, 1 + (m % 4 == 0), QString(), "u", "m"))
        return false;
    }
    return true;
  });
}

QString MakeEmf(const QString &dir)
{
  const QString path = dir + QStringLiteral("/model.emf");
  EmfWriter dev(path, QSize(1600, 1000), 96);
  QPainter p(&dev);
  for (int i = 0; i < 100; ++i) {
    p.drawRect(QRect(20 + (i % 10) * 150, 20 + (i / 10) * 95, 128, 64));
    p.drawText(QRect(20 + (i % 10) * 150, 20 + (i / 10) * 95, 128, 64), Qt::AlignCenter,
               QStringLiteral("Objeto %1").arg(i));
  }
  p.end();
  return path;
}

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
