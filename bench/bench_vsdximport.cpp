#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "kclassmsvisio.h"
#include "officepackage.h"

// Reading a drawing of 6,000 shapes and 5,000 connectors into the shape and
// connector tables with their ends attached; beside it, QXmlStreamReader
// alone reading the same parts to their end.

namespace {

constexpr int kShapes = 6000;
constexpr int kConnectors = 5000;

const QString kNs = QStringLiteral("http://schemas.microsoft.com/office/visio/2012/main");
const QString kRel = QStringLiteral("http://schemas.microsoft.com/visio/2010/relationships/");
const QString kType = QStringLiteral("application/vnd.ms-visio.");

QString Drawing(const QTemporaryDir &dir)
{
  QString page = QStringLiteral("<PageContents xmlns='%1'><Shapes>").arg(kNs);
  for (int i = 0; i < kShapes; ++i) {
    const double x = 0.5 + (i % 100) * 2.0, y = 0.5 + (i / 100) * 1.5;
    page += QStringLiteral("<Shape ID='%1' Type='Shape' Master='%2'><Cell N='PinX' V='%3'/><Cell N='PinY' V='%4'/>"
                           "<Cell N='Width' V='1.2'/><Cell N='Height' V='0.8'/><Cell N='LocPinX' V='0.6'/>"
                           "<Cell N='LocPinY' V='0.4'/><Cell N='FillForegnd' V='#99FF66'/>"
                           "<Text><cp IX='0'/>Atividade %1</Text></Shape>")
                .arg(i + 1)
                .arg(1 + i % 2)
                .arg(x)
                .arg(y);
  }
  for (int i = 0; i < kConnectors; ++i) {
    const int a = i % (kShapes - 1);
    const double x = 0.5 + (a % 100) * 2.0, y = 0.5 + (a / 100) * 1.5;
    page += QStringLiteral("<Shape ID='%1' Type='Shape' Master='3'><Cell N='BeginX' V='%2'/><Cell N='BeginY' V='%3'/>"
                           "<Cell N='EndX' V='%4'/><Cell N='EndY' V='%3'/></Shape>")
                .arg(kShapes + i + 1)
                .arg(x + 0.6)
                .arg(y)
                .arg(x + 1.4);
  }
  page += QStringLiteral("</Shapes></PageContents>");
  kPackageWriter w;
  w.AddDefault(QStringLiteral("rels"), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
  w.AddDefault(QStringLiteral("xml"), QStringLiteral("application/xml"));
  w.AddPart(QStringLiteral("visio/document.xml"), kType + QStringLiteral("drawing.main+xml"),
            QStringLiteral("<VisioDocument xmlns='%1'><StyleSheets><StyleSheet ID='0' NameU='No Style'>"
                           "<Cell N='FillPattern' V='1'/></StyleSheet></StyleSheets></VisioDocument>")
                .arg(kNs)
                .toUtf8());
  w.AddRelation(QString(), {QStringLiteral("rId1"), kRel + QStringLiteral("document"), QStringLiteral("visio/document.xml"),
                            false});
  w.AddPart(QStringLiteral("visio/pages/pages.xml"), kType + QStringLiteral("pages+xml"),
            QStringLiteral("<Pages xmlns='%1' xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/"
                           "relationships'><Page ID='0' NameU='P'><PageSheet><Cell N='PageHeight' V='160'/>"
                           "</PageSheet><Rel r:id='rId1'/></Page></Pages>")
                .arg(kNs)
                .toUtf8());
  w.AddRelation(QStringLiteral("visio/document.xml"),
                {QStringLiteral("rId1"), kRel + QStringLiteral("pages"), QStringLiteral("pages/pages.xml"), false});
  w.AddPart(QStringLiteral("visio/pages/page1.xml"), kType + QStringLiteral("page+xml"), page.toUtf8());
  w.AddRelation(QStringLiteral("visio/pages/pages.xml"),
                {QStringLiteral("rId1"), kRel + QStringLiteral("page"), QStringLiteral("page1.xml"), false});
  QString masters = QStringLiteral("<Masters xmlns='%1' xmlns:r='http://schemas.openxmlformats.org/officeDocument/"
                                   "2006/relationships'>")
                        .arg(kNs);
  const char *names[3] = {"Task", "Process.3", "Dynamic connector"};
  for (int m = 0; m < 3; ++m) {
    masters += QStringLiteral("<Master ID='%1' NameU='%2'><Rel r:id='rId%1'/></Master>").arg(m + 1).arg(names[m]);
    w.AddPart(QStringLiteral("visio/masters/master%1.xml").arg(m + 1), kType + QStringLiteral("master+xml"),
              QStringLiteral("<MasterContents xmlns='%1'><Shapes><Shape ID='5' FillStyle='0'><Section N='Property'>"
                             "<Row N='A'/><Row N='B'/><Row N='C'/><Row N='D'/><Row N='E'/><Row N='F'/>"
                             "<Row N='T'><Cell N='Value' V='0' F='INDEX(4,x)'/></Row></Section></Shape></Shapes>"
                             "</MasterContents>")
                  .arg(kNs)
                  .toUtf8());
    w.AddRelation(QStringLiteral("visio/masters/masters.xml"),
                  {QStringLiteral("rId%1").arg(m + 1), kRel + QStringLiteral("master"),
                   QStringLiteral("master%1.xml").arg(m + 1), false});
  }
  masters += QStringLiteral("</Masters>");
  w.AddPart(QStringLiteral("visio/masters/masters.xml"), kType + QStringLiteral("masters+xml"), masters.toUtf8());
  w.AddRelation(QStringLiteral("visio/document.xml"),
                {QStringLiteral("rId2"), kRel + QStringLiteral("masters"), QStringLiteral("masters/masters.xml"), false});
  const QString path = dir.filePath(QStringLiteral("bench.vsdx"));
  QString why;
  w.Save(path, why);
  return path;
}

void BM_VsdxImportRead(benchmark::State &state)
{
  QTemporaryDir dir;
  const QString path = Drawing(dir);
  for (auto _ : state) {
    kClassMSVisio v;
    v.DrawingPath = path;
    if (!v.GetActiveDocument() || !v.GetActivePage() || !v.ReadPageShapes() || v.ShapeCount() != kShapes ||
        v.ConnectorCount() != kConnectors) {
      state.SkipWithError("read failed");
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
  const QStringList parts = {QStringLiteral("visio/document.xml"), QStringLiteral("visio/pages/pages.xml"),
                             QStringLiteral("visio/pages/page1.xml"), QStringLiteral("visio/masters/masters.xml"),
                             QStringLiteral("visio/masters/master1.xml"), QStringLiteral("visio/masters/master2.xml"),
                             QStringLiteral("visio/masters/master3.xml")};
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
