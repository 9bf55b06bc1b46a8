#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <zip.h>

#include "benchrepository.h"
#include "benchvsdxmodel.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "vsdxexport.h"

// Exporting one model of 6,000 occurrences and 5,000 connectors as a Visio
// drawing, on SQLite (and MariaDB when the test server's variables are
// set); beside it, the same page, master and document parts written by
// QXmlStreamWriter and libzip alone.

namespace {

using benchrepo::Target;

using benchvsdx::FillModel;
using benchvsdx::kConnectors;
using benchvsdx::kObjects;

void RunExport(benchmark::State &state, Target target)
{
  static std::string message;
  QTemporaryDir dir;
  benchrepo::Repo repo(QStringLiteral("vsdx"));
  QString error = benchrepo::OpenRepo(repo, target, dir.filePath(QStringLiteral("vsdx.sqlite")), QStringLiteral("vsdx"));
  if (error.isEmpty() && !FillModel(repo.query))
    error = QStringLiteral("filling the model failed: ") + repo.query.LastError();
  if (!error.isEmpty()) {
    message = error.toStdString();
    state.SkipWithError(message.c_str());
    return;
  }
  kClassMethodology methodology;  // no types loaded: every type maps to its fallback master
  kAdoQuery occurrences(&repo.connection), connectors(&repo.connection);
  for (auto _ : state) {
    kVisioDrawingExport e(occurrences, connectors, methodology);
    e.scope.kind = kReportScope::ModelSingle;
    e.scope.modelId = QStringLiteral("MBENCH");
    e.options.targetFile = dir.filePath(QStringLiteral("bench.vsdx"));
    if (!e.CreateDrawing()) {
      state.SkipWithError("export failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * (kObjects + kConnectors));
}

void BM_VsdxExportSqlite(benchmark::State &s) { RunExport(s, Target::Sqlite); }
void BM_VsdxExportMariaDb(benchmark::State &s) { RunExport(s, Target::MariaDb); }

void Cell(QXmlStreamWriter &w, const char *n, double v, const char *f = nullptr)
{
  w.writeEmptyElement(QStringLiteral("Cell"));
  w.writeAttribute(QStringLiteral("N"), QLatin1String(n));
  w.writeAttribute(QStringLiteral("V"), QString::number(v, 'g', 17));
  if (f)
    w.writeAttribute(QStringLiteral("F"), QLatin1String(f));
}

void Geometry(QXmlStreamWriter &w, int rows)
{
  w.writeStartElement(QStringLiteral("Section"));
  w.writeAttribute(QStringLiteral("N"), QStringLiteral("Geometry"));
  w.writeAttribute(QStringLiteral("IX"), QStringLiteral("0"));
  for (int r = 0; r < rows; ++r) {
    w.writeStartElement(QStringLiteral("Row"));
    w.writeAttribute(QStringLiteral("T"), r ? QStringLiteral("LineTo") : QStringLiteral("MoveTo"));
    w.writeAttribute(QStringLiteral("IX"), QString::number(r + 1));
    Cell(w, "X", r * 0.25, "Width*0.25");
    Cell(w, "Y", r * 0.5, "Height*0.5");
    w.writeEndElement();
  }
  w.writeEndElement();
}

// The limit: a page of as many shapes with the same cells, sections, texts
// and glue, the master list, one master and the document, zipped.
void BM_VsdxPlainPartsAlone(benchmark::State &state)
{
  QTemporaryDir dir;
  const QString ns = QStringLiteral("http://schemas.microsoft.com/office/visio/2012/main");
  for (auto _ : state) {
    QByteArray page, masters, master, document;
    {
      QXmlStreamWriter w(&page);
      w.writeStartDocument();
      w.writeStartElement(QStringLiteral("PageContents"));
      w.writeDefaultNamespace(ns);
      w.writeStartElement(QStringLiteral("Shapes"));
      for (int i = 0; i < kObjects + kConnectors; ++i) {
        const bool connector = i >= kObjects;
        w.writeStartElement(QStringLiteral("Shape"));
        w.writeAttribute(QStringLiteral("ID"), QString::number(i + 1));
        w.writeAttribute(QStringLiteral("Type"), QStringLiteral("Shape"));
        w.writeAttribute(QStringLiteral("Master"), QString::number(connector ? 2 : 1));
        for (const char *n : {"PinX", "PinY", "Width", "Height", "Angle", "ObjType", "FillPattern", "VerticalAlign"})
          Cell(w, n, i * 0.01);
        Cell(w, "LocPinX", 0.5, "Width*0.5");
        Cell(w, "LocPinY", 0.5, "Height*0.5");
        Cell(w, "FillForegnd", 0, "RGB(102,255,153)");
        Cell(w, "LineWeight", 1.0 / 72);
        if (connector)
          for (const char *n : {"BeginX", "BeginY", "EndX", "EndY", "EndArrow", "EndArrowSize"})
            Cell(w, n, i * 0.01, "PAR(PNT(Sheet.1!Connections.X1,Sheet.1!Connections.Y1))");
        w.writeStartElement(QStringLiteral("Section"));
        w.writeAttribute(QStringLiteral("N"), QStringLiteral("Character"));
        w.writeStartElement(QStringLiteral("Row"));
        w.writeAttribute(QStringLiteral("IX"), QStringLiteral("0"));
        for (const char *n : {"Font", "Color", "Style", "Size"})
          Cell(w, n, 0);
        w.writeEndElement();
        w.writeEndElement();
        Geometry(w, connector ? 2 : 5);
        if (!connector) {
          w.writeStartElement(QStringLiteral("Section"));
          w.writeAttribute(QStringLiteral("N"), QStringLiteral("Connection"));
          w.writeStartElement(QStringLiteral("Row"));
          w.writeAttribute(QStringLiteral("IX"), QStringLiteral("0"));
          Cell(w, "X", 1, "Width*1");
          Cell(w, "Y", 0.5, "Height*0.5");
          w.writeEndElement();
          w.writeEndElement();
          w.writeStartElement(QStringLiteral("Text"));
          w.writeEmptyElement(QStringLiteral("cp"));
          w.writeAttribute(QStringLiteral("IX"), QStringLiteral("0"));
          w.writeCharacters(QStringLiteral("Atividade S%1").arg(i));
          w.writeEndElement();
          w.writeTextElement(QStringLiteral("Data1"), QStringLiteral("S%1").arg(i));
        }
        w.writeEndElement();
      }
      w.writeEndElement();
      w.writeStartElement(QStringLiteral("Connects"));
      for (int i = 0; i < 2 * kConnectors; ++i) {
        w.writeEmptyElement(QStringLiteral("Connect"));
        w.writeAttribute(QStringLiteral("FromSheet"), QString::number(kObjects + i / 2 + 1));
        w.writeAttribute(QStringLiteral("FromCell"), i % 2 ? QStringLiteral("EndX") : QStringLiteral("BeginX"));
        w.writeAttribute(QStringLiteral("ToSheet"), QString::number(i % kObjects + 1));
        w.writeAttribute(QStringLiteral("ToCell"), QStringLiteral("Connections.X1"));
      }
      w.writeEndDocument();
    }
    for (QByteArray *part : {&masters, &master, &document}) {
      QXmlStreamWriter w(part);
      w.writeStartDocument();
      w.writeStartElement(QStringLiteral("Part"));
      w.writeDefaultNamespace(ns);
      for (int i = 0; i < 20; ++i)
        Cell(w, "X", i);
      w.writeEndDocument();
    }
    const QString file = dir.filePath(QStringLiteral("plain.vsdx"));
    int err = 0;
    zip_t *z = zip_open(file.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (const auto &[name, data] : {std::pair{"visio/pages/page1.xml", &page},
                                     std::pair{"visio/masters/masters.xml", &masters},
                                     std::pair{"visio/masters/master1.xml", &master},
                                     std::pair{"visio/document.xml", &document}}) {
      zip_source_t *src = zip_source_buffer(z, data->constData(), zip_uint64_t(data->size()), 0);
      zip_file_add(z, name, src, ZIP_FL_ENC_UTF_8);
    }
    zip_close(z);
  }
  state.SetItemsProcessed(state.iterations() * (kObjects + kConnectors));
}

}  // namespace

BENCHMARK(BM_VsdxExportSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_VsdxExportMariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VsdxPlainPartsAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
