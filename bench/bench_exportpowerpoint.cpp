#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QXmlStreamWriter>
#include <QtEndian>

#include <zip.h>

#include "benchapp.h"
#include "benchexportproject.h"
#include "benchrepository.h"
#include "formexportpowerpoint.h"
#include "kclassmspowerpoint.h"
#include "zodov_functions_settings.h"

// The presentation of the export project (benchexportproject.h). Beside it
// the least work giving the same file: the same rows read with QSqlQuery,
// the same slide parts written with QXmlStreamWriter, the design's parts and
// the pictures put into a libzip archive at the same compression.

namespace {

using namespace benchexport;

// The export's file of the last run at each size.
std::map<int, QString> &ExportedFiles()
{
  static std::map<int, QString> files;
  return files;
}

struct PptRun {
  explicit PptRun(Project &p)
      : lastPath(QStringLiteral("Export.Powerpoint"), p.dir.path() + QLatin1Char('/')),
        session(p.repo->query),
        pictures(p.emf),
        form(session, &host, pictures, nullptr)
  {
    form.SetScope(QStringLiteral("P"), QString(), QString(), -2);
  }
  LastPathFirst lastPath;
  Session session;
  ScopeHost host;
  CopyPictures pictures;
  TfrmExportPowerpoint form;
};

void BM_PowerpointExport(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  const int models = int(state.range(0));
  Project &p = Kept(QStringLiteral("ppt"), models);
  if (!p.error.isEmpty()) {
    state.SkipWithError(p.error.toStdString().c_str());
    return;
  }
  PptRun run(p);
  benchapp::ResetPeak();
  const double before = benchapp::PeakMegabytes();
  double runCpu = 0;
  for (auto _ : state) {
    run.form.FormShow();
    // The dialog's file choosers list their folders in the background once
    // made; a dialog on screen has taken those lists in before its button is
    // pressed, so they are taken in here outside the measure.
    state.PauseTiming();
    for (QElapsedTimer settle; !settle.isValid() || settle.elapsed() < 300;) {
      if (!settle.isValid())
        settle.start();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    run.pictures.cpuSeconds = 0;
    state.ResumeTiming();
    const double start = ThreadCpuSeconds();
    benchmark::DoNotOptimize(run.form.CreatePresentation());
    runCpu = ThreadCpuSeconds() - start;
  }
  // The run's CPU time, the picture role's part of it (work the real role
  // does too and the limit has no part in), and the rest.
  state.counters["run_cpu_s"] = runCpu;
  state.counters["role_cpu_s"] = run.pictures.cpuSeconds;
  state.counters["own_cpu_s"] = runCpu - run.pictures.cpuSeconds;
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
  state.counters["peak_over_start_MB"] = benchapp::PeakMegabytes() - before;
  ExportedFiles()[models] = run.form.TargetFilePath();
  state.counters["models"] = models;
  state.counters["pptx_MB"] = double(QFileInfo(run.form.TargetFilePath()).size()) / (1 << 20);
}
BENCHMARK(BM_PowerpointExport)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

const QString kA = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString kR = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kP = QStringLiteral("http://schemas.openxmlformats.org/presentationml/2006/main");
const QString kRel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
constexpr long long kEmu = 12700;

// One slide part as the export lays it out.
QByteArray Slide(bool titleLayout, const QString &title, const QString &subtitle, const QString &pictureName,
                 const kSlidePictureFit *fit)
{
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeStartElement(QStringLiteral("p:sld"));
  w.writeNamespace(kA, QStringLiteral("a"));
  w.writeNamespace(kR, QStringLiteral("r"));
  w.writeNamespace(kP, QStringLiteral("p"));
  w.writeStartElement(QStringLiteral("p:cSld"));
  w.writeStartElement(QStringLiteral("p:spTree"));
  w.writeStartElement(QStringLiteral("p:nvGrpSpPr"));
  w.writeEmptyElement(QStringLiteral("p:cNvPr"));
  w.writeAttribute(QStringLiteral("id"), QStringLiteral("1"));
  w.writeAttribute(QStringLiteral("name"), QString());
  w.writeEmptyElement(QStringLiteral("p:cNvGrpSpPr"));
  w.writeEmptyElement(QStringLiteral("p:nvPr"));
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("p:grpSpPr"));
  w.writeStartElement(QStringLiteral("a:xfrm"));
  for (const char *e : {"a:off", "a:ext", "a:chOff", "a:chExt"}) {
    w.writeEmptyElement(QLatin1String(e));
    const bool ext = e[2] == 'e' || e[4] == 'E';
    w.writeAttribute(ext ? QStringLiteral("cx") : QStringLiteral("x"), QStringLiteral("0"));
    w.writeAttribute(ext ? QStringLiteral("cy") : QStringLiteral("y"), QStringLiteral("0"));
  }
  w.writeEndElement();
  w.writeEndElement();
  const auto placeholder = [&w](int id, const QString &name, const QString &type, int idx, const QString &text) {
    w.writeStartElement(QStringLiteral("p:sp"));
    w.writeStartElement(QStringLiteral("p:nvSpPr"));
    w.writeEmptyElement(QStringLiteral("p:cNvPr"));
    w.writeAttribute(QStringLiteral("id"), QString::number(id));
    w.writeAttribute(QStringLiteral("name"), name);
    w.writeStartElement(QStringLiteral("p:cNvSpPr"));
    w.writeEmptyElement(QStringLiteral("a:spLocks"));
    w.writeAttribute(QStringLiteral("noGrp"), QStringLiteral("1"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("p:nvPr"));
    w.writeEmptyElement(QStringLiteral("p:ph"));
    w.writeAttribute(QStringLiteral("type"), type);
    if (idx >= 0)
      w.writeAttribute(QStringLiteral("idx"), QString::number(idx));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEmptyElement(QStringLiteral("p:spPr"));
    w.writeStartElement(QStringLiteral("p:txBody"));
    w.writeEmptyElement(QStringLiteral("a:bodyPr"));
    w.writeEmptyElement(QStringLiteral("a:lstStyle"));
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString &line : t.split(QLatin1Char('\n'))) {
      w.writeStartElement(QStringLiteral("a:p"));
      if (!line.isEmpty()) {
        w.writeStartElement(QStringLiteral("a:r"));
        w.writeEmptyElement(QStringLiteral("a:rPr"));
        w.writeAttribute(QStringLiteral("lang"), QStringLiteral("pt-BR"));
        w.writeTextElement(QStringLiteral("a:t"), line);
        w.writeEndElement();
      }
      w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
  };
  placeholder(2, QStringLiteral("Title 1"), titleLayout ? QStringLiteral("ctrTitle") : QStringLiteral("title"), -1,
              title);
  if (titleLayout)
    placeholder(3, QStringLiteral("Subtitle 2"), QStringLiteral("subTitle"), 1, subtitle);
  if (fit) {
    w.writeStartElement(QStringLiteral("p:pic"));
    w.writeStartElement(QStringLiteral("p:nvPicPr"));
    w.writeEmptyElement(QStringLiteral("p:cNvPr"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("3"));
    w.writeAttribute(QStringLiteral("name"), pictureName);
    w.writeStartElement(QStringLiteral("p:cNvPicPr"));
    w.writeEmptyElement(QStringLiteral("a:picLocks"));
    w.writeAttribute(QStringLiteral("noChangeAspect"), QStringLiteral("1"));
    w.writeEndElement();
    w.writeEmptyElement(QStringLiteral("p:nvPr"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("p:blipFill"));
    w.writeEmptyElement(QStringLiteral("a:blip"));
    w.writeAttribute(QStringLiteral("r:embed"), QStringLiteral("rId2"));
    w.writeStartElement(QStringLiteral("a:stretch"));
    w.writeEmptyElement(QStringLiteral("a:fillRect"));
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("p:spPr"));
    w.writeStartElement(QStringLiteral("a:xfrm"));
    if (fit->rotation)
      w.writeAttribute(QStringLiteral("rot"), QString::number(qint64(fit->rotation) * 60000));
    w.writeEmptyElement(QStringLiteral("a:off"));
    w.writeAttribute(QStringLiteral("x"), QString::number(fit->left * kEmu));
    w.writeAttribute(QStringLiteral("y"), QString::number(fit->top * kEmu));
    w.writeEmptyElement(QStringLiteral("a:ext"));
    w.writeAttribute(QStringLiteral("cx"), QString::number(fit->width * kEmu));
    w.writeAttribute(QStringLiteral("cy"), QString::number(fit->height * kEmu));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("a:prstGeom"));
    w.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
    w.writeEmptyElement(QStringLiteral("a:avLst"));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
  }
  w.writeEndElement();  // spTree
  w.writeEndElement();  // cSld
  w.writeStartElement(QStringLiteral("p:clrMapOvr"));
  w.writeEmptyElement(QStringLiteral("a:masterClrMapping"));
  w.writeEndElement();
  w.writeEndDocument();
  return out;
}

QByteArray Relations(const QList<QPair<QString, QString>> &targets, int firstId = 1)
{
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeStartElement(QStringLiteral("Relationships"));
  w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships"));
  int id = firstId;
  for (const auto &[type, target] : targets) {
    w.writeEmptyElement(QStringLiteral("Relationship"));
    w.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId%1").arg(id++));
    w.writeAttribute(QStringLiteral("Type"), kRel + type);
    w.writeAttribute(QStringLiteral("Target"), target);
  }
  w.writeEndDocument();
  return out;
}

// The least work for the same file.
void BM_PowerpointXmlAndZipAlone(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  const int models = int(state.range(0));
  Project &p = Kept(QStringLiteral("ppt"), models);
  if (!p.error.isEmpty()) {
    state.SkipWithError(p.error.toStdString().c_str());
    return;
  }
  PptRun run(p);
  if (!ExportedFiles().count(models)) {
    run.form.FormShow();
    run.form.CreatePresentation();
    ExportedFiles()[models] = run.form.TargetFilePath();
  }
  const QString exported = ExportedFiles()[models];
  // Our design's parts are fixed texts: taken as the export wrote them.
  QList<QPair<std::string, QByteArray>> design;
  for (const char *part : {"ppt/slideMasters/slideMaster1.xml", "ppt/slideLayouts/slideLayout1.xml",
                           "ppt/slideLayouts/slideLayout2.xml", "ppt/theme/theme1.xml", "ppt/zorvViewProps.xml",
                           "ppt/slideMasters/_rels/slideMaster1.xml.rels",
                           "ppt/slideLayouts/_rels/slideLayout1.xml.rels",
                           "ppt/slideLayouts/_rels/slideLayout2.xml.rels", "docProps/core.xml", "docProps/app.xml"})
    design.append({part, ZipEntry(exported, part)});
  run.form.FormShow();
  QString modelSql;
  QVariantList binds;
  run.form.BuildModelQuery(modelSql, binds);
  const bool rotate = run.form.ckbModelRotate->isChecked();
  const QString path = p.dir.filePath("plain.pptx");
  const std::string emfPath = QFile::encodeName(p.emf).toStdString();
  std::vector<QByteArray> slides;
  benchapp::ResetPeak();
  const double before = benchapp::PeakMegabytes();
  for (auto _ : state) {
    QSqlDatabase db = p.repo->connection.Database();
    QSqlQuery projectName(db);
    projectName.prepare(QStringLiteral("SELECT Name FROM dbDatabase WHERE DatabaseID = ?"));
    projectName.addBindValue(QStringLiteral("P"));
    projectName.exec();
    projectName.next();
    QSqlQuery modelRows(db);
    modelRows.setForwardOnly(true);
    modelRows.prepare(modelSql);
    for (const QVariant &v : binds)
      modelRows.addBindValue(v);
    modelRows.exec();
    QSqlQuery parentName(db);
    parentName.setForwardOnly(true);
    parentName.prepare(QStringLiteral("SELECT Name FROM dbModel WHERE ModelID = ?"));

    slides.clear();
    QList<bool> withPicture;
    slides.push_back(Slide(true, projectName.value(0).toString(), run.form.ScopeSubtitle[1], QString(), nullptr));
    withPicture.append(false);
    int lastLevel = -1, n = 0;
    QString lastGroup;
    for (; modelRows.next(); ++n) {
      const QString group = modelRows.value(0).toString();
      const QString name = modelRows.value(1).toString();
      const QString parent = modelRows.value(2).toString();
      const int level = modelRows.value(4).toInt();
      if (!parent.isEmpty()) {
        parentName.bindValue(0, parent);
        parentName.exec();
        parentName.next();
      }
      QFile emf(p.emf);
      emf.open(QIODevice::ReadOnly);
      const QByteArray head = emf.read(88);
      const auto i32 = [&head](int at) { return qFromLittleEndian<qint32>(head.constData() + at); };
      const double ownW = (double(i32(32)) - i32(24)) * 72.0 / 2540.0;
      const double ownH = (double(i32(36)) - i32(28)) * 72.0 / 2540.0;
      if (level != lastLevel || group != lastGroup || n == 0) {
        slides.push_back(Slide(true, group, QStringLiteral("Modelos de nível %1").arg(level), QString(), nullptr));
        withPicture.append(false);
        lastGroup = group;
        lastLevel = level;
      }
      const kSlidePictureFit fit = FitSlidePicture(720, 540, 1, 16, 108, 16, 16, ownW, ownH, rotate);
      slides.push_back(Slide(false, name, QString(), QStringLiteral("Slide %1").arg(n), &fit));
      withPicture.append(true);
    }

    QByteArray presentation;
    {
      QXmlStreamWriter w(&presentation);
      w.writeStartDocument(QStringLiteral("1.0"), true);
      w.writeStartElement(QStringLiteral("p:presentation"));
      w.writeNamespace(kA, QStringLiteral("a"));
      w.writeNamespace(kR, QStringLiteral("r"));
      w.writeNamespace(kP, QStringLiteral("p"));
      w.writeAttribute(QStringLiteral("saveSubsetFonts"), QStringLiteral("1"));
      w.writeStartElement(QStringLiteral("p:sldMasterIdLst"));
      w.writeEmptyElement(QStringLiteral("p:sldMasterId"));
      w.writeAttribute(QStringLiteral("id"), QStringLiteral("2147483648"));
      w.writeAttribute(QStringLiteral("r:id"), QStringLiteral("rId1"));
      w.writeEndElement();
      w.writeStartElement(QStringLiteral("p:sldIdLst"));
      for (size_t i = 0; i < slides.size(); ++i) {
        w.writeEmptyElement(QStringLiteral("p:sldId"));
        w.writeAttribute(QStringLiteral("id"), QString::number(256 + i));
        w.writeAttribute(QStringLiteral("r:id"), QStringLiteral("rIdZs%1").arg(i + 1));
      }
      w.writeEndElement();
      w.writeEmptyElement(QStringLiteral("p:sldSz"));
      w.writeAttribute(QStringLiteral("cx"), QString::number(720 * kEmu));
      w.writeAttribute(QStringLiteral("cy"), QString::number(540 * kEmu));
      w.writeEndDocument();
    }
    QList<QPair<QString, QString>> presentationTargets = {
        {QStringLiteral("slideMaster"), QStringLiteral("slideMasters/slideMaster1.xml")},
        {QStringLiteral("theme"), QStringLiteral("theme/theme1.xml")},
        {QStringLiteral("viewProps"), QStringLiteral("/ppt/zorvViewProps.xml")}};
    for (size_t i = 0; i < slides.size(); ++i)
      presentationTargets.append({QStringLiteral("slide"), QStringLiteral("/ppt/slides/zorvSlide%1.xml").arg(i + 1)});
    QByteArray types;
    {
      QXmlStreamWriter w(&types);
      w.writeStartDocument(QStringLiteral("1.0"), true);
      w.writeStartElement(QStringLiteral("Types"));
      w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
      for (const char *e : {"rels", "xml"}) {
        w.writeEmptyElement(QStringLiteral("Default"));
        w.writeAttribute(QStringLiteral("Extension"), QLatin1String(e));
        w.writeAttribute(QStringLiteral("ContentType"), QStringLiteral("application/xml"));
      }
      for (size_t i = 0; i < slides.size(); ++i) {
        w.writeEmptyElement(QStringLiteral("Override"));
        w.writeAttribute(QStringLiteral("PartName"), QStringLiteral("/ppt/slides/zorvSlide%1.xml").arg(i + 1));
        w.writeAttribute(QStringLiteral("ContentType"),
                         QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.slide+xml"));
        if (withPicture.at(qsizetype(i))) {
          w.writeEmptyElement(QStringLiteral("Override"));
          w.writeAttribute(QStringLiteral("PartName"), QStringLiteral("/ppt/media/zorvImage%1.emf").arg(i + 1));
          w.writeAttribute(QStringLiteral("ContentType"), QStringLiteral("image/x-emf"));
        }
      }
      w.writeEndDocument();
    }

    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    std::vector<QByteArray> keep;
    keep.reserve(4 * slides.size() + 8);
    const auto add = [z, &keep](const std::string &name, QByteArray bytes) {
      keep.push_back(std::move(bytes));
      ZipAdd(z, name, zip_source_buffer(z, keep.back().constData(), zip_uint64_t(keep.back().size()), 0));
    };
    add("[Content_Types].xml", types);
    add("_rels/.rels", Relations({{QStringLiteral("officeDocument"), QStringLiteral("ppt/presentation.xml")},
                                  {QStringLiteral("metadata/core-properties"), QStringLiteral("docProps/core.xml")},
                                  {QStringLiteral("extended-properties"), QStringLiteral("docProps/app.xml")}}));
    add("ppt/presentation.xml", presentation);
    for (const auto &[name, bytes] : design)
      add(name, bytes);
    int media = 0;
    for (size_t i = 0; i < slides.size(); ++i) {
      const std::string slide = "ppt/slides/zorvSlide" + std::to_string(i + 1) + ".xml";
      add(slide, slides[i]);
      QList<QPair<QString, QString>> targets = {
          {QStringLiteral("slideLayout"), withPicture.at(qsizetype(i)) ? QStringLiteral("/ppt/slideLayouts/slideLayout2.xml")
                                                                       : QStringLiteral("/ppt/slideLayouts/slideLayout1.xml")}};
      if (withPicture.at(qsizetype(i))) {
        const std::string image = "ppt/media/zorvImage" + std::to_string(++media) + ".emf";
        ZipAdd(z, image, zip_source_file(z, emfPath.c_str(), 0, -1));
        targets.append({QStringLiteral("image"), QLatin1Char('/') + QString::fromStdString(image)});
      }
      add("ppt/slides/_rels/zorvSlide" + std::to_string(i + 1) + ".xml.rels", Relations(targets));
    }
    add("ppt/_rels/presentation.xml.rels", Relations(presentationTargets));
    zip_close(z);
  }
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
  state.counters["peak_over_start_MB"] = benchapp::PeakMegabytes() - before;
  state.counters["models"] = models;
  state.counters["slides"] = double(slides.size());
  // Every slide part byte for byte as the export wrote it.
  bool same = true;
  for (size_t i = 0; i < slides.size() && same; ++i)
    same = ZipEntry(exported, ("ppt/slides/zorvSlide" + std::to_string(i + 1) + ".xml").c_str()) == slides[i];
  state.counters["same_slides_xml"] = same ? 1 : 0;
}
BENCHMARK(BM_PowerpointXmlAndZipAlone)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
