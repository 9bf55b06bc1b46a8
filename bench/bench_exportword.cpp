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
#include "formexportword.h"
#include "zodov_functions_settings.h"

// The Word document of the export project (benchexportproject.h). Beside
// it the same paragraphs, styles and pictures written with QXmlStreamWriter
// and libzip alone.

namespace {

using namespace benchexport;

void BM_WordExportDocument(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  const int models = int(state.range(0));
  QTemporaryDir dir;
  benchrepo::Repo repo(QStringLiteral("word%1").arg(models));
  const QString error = benchrepo::OpenRepo(repo, benchrepo::Target::Sqlite, dir.filePath("word.sqlite"),
                                            QStringLiteral("word%1").arg(models));
  if (!error.isEmpty() || !Fill(repo, models)) {
    state.SkipWithError("repository not filled");
    return;
  }
  IniWriteLastPath(QStringLiteral("Export.Word"), dir.path() + QLatin1Char('/'));
  Session session(repo.query);
  ScopeHost host;
  CopyPictures pictures(MakeEmf(dir.path()));
  TfrmExportWord form(session, &host, pictures, nullptr);
  form.SetScope(QStringLiteral("P"), QString(), QString(), -2);
  for (auto _ : state) {
    form.FormShow();
    benchmark::DoNotOptimize(form.CreateDocument());
  }

  state.counters["models"] = models;
  state.counters["docx_MB"] = double(QFileInfo(form.TargetFilePath()).size()) / (1 << 20);
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
}
BENCHMARK(BM_WordExportDocument)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

// The least work for the same file: the same paragraphs and pictures
// streamed into the package's parts with no document model in between.
void BM_WordExportXmlAndZipAlone(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  const int models = int(state.range(0));
  QTemporaryDir dir;
  const QString emf = MakeEmf(dir.path());
  for (auto _ : state) {
    QByteArray body;
    QXmlStreamWriter w(&body);
    w.writeStartDocument();
    w.writeNamespace(QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main"), "w");
    w.writeStartElement(QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main"), "document");
    w.writeStartElement("w:body");
    const auto para = [&w](const QString &text, const char *style) {
      w.writeStartElement("w:p");
      w.writeStartElement("w:pPr");
      w.writeEmptyElement("w:pStyle");
      w.writeAttribute("w:val", QLatin1String(style));
      w.writeEndElement();
      w.writeStartElement("w:r");
      w.writeTextElement("w:t", text);
      w.writeEndElement();
      w.writeEndElement();
    };
    for (int m = 0; m < models; ++m) {
      para(QStringLiteral("MODELO: Modelo %1").arg(m), "Heading2");
      w.writeStartElement("w:p");
      w.writeStartElement("w:r");
      w.writeEmptyElement("w:drawing");
      w.writeAttribute("r", QStringLiteral("rId%1").arg(m + 10));
      w.writeEndElement();
      w.writeEndElement();
      para(QStringLiteral("DESCRIÇÃO DOS OBJETOS: Modelo %1").arg(m), "Heading2");
      for (int i = 0; i < kObjects; ++i) {
        para(QStringLiteral("Objeto %1").arg(i), "Normal");
        for (const QString &line : Description(i).split(QStringLiteral("\r\n")))
          para(line, "Normal");
      }
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    QByteArray styles = "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"/>";
    const std::string path = dir.filePath("peer.docx").toStdString();
    int err = 0;
    zip_t *z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    const auto add = [z](const char *name, const QByteArray &bytes) {
      zip_source_t *s = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
      zip_file_add(z, name, s, ZIP_FL_OVERWRITE);
    };
    add("word/document.xml", body);
    add("word/styles.xml", styles);
    const std::string emfPath = emf.toStdString();
    for (int m = 0; m < models; ++m) {
      const std::string name = "word/media/image" + std::to_string(m + 1) + ".emf";
      zip_file_add(z, name.c_str(), zip_source_file(z, emfPath.c_str(), 0, -1), ZIP_FL_OVERWRITE);
    }
    zip_close(z);
  }
  state.counters["models"] = models;
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
}
BENCHMARK(BM_WordExportXmlAndZipAlone)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
