/*
 * Times the export through its dialog, then a plain writer of the same package, then the two in
 * turns. PptRun ties the form to a kept project, and the path of the exported file is remembered
 * by model count so that the plain writer can use it as its pattern. PlainPresentation takes the
 * query, the entry order and the unchanging parts from the form and that file when constructed,
 * builds and packs the rest in Run, and compares the packages in SameBytes, which needs a Run
 * before it. FormShow comes before each CreatePresentation or BuildModelQuery.
 */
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

#include <algorithm>
#include <vector>

#include "benchapp.h"
#include "benchexportproject.h"
#include "benchrepository.h"
#include "formexportpowerpoint.h"
#include "kclassmspowerpoint.h"
#include "zodov_functions_settings.h"

// The presentation of the export project (benchexportproject.h). Beside it
// the least work giving the same file: the same rows read with QSqlQuery,
// the slide parts, the presentation, its content types and relationships
// written with QXmlStreamWriter (the writer the export uses), the design's
// fixed parts as the export wrote them, and the pictures put into a libzip
// archive at the same compression; every entry checked equal once.

namespace {

using namespace benchexport;

// The export's file of the last run at each size.
std::map<int, QString> &ExportedFiles()
{
  static std::map<int, QString> files;
  return files;
}

// The form is built from the session, the host and the pictures, so these are declared before it
// and destroyed after it. lastPath comes first of all and is thus in place before the form is
// constructed.
struct PptRun {
  explicit PptRun(Project &p)
      : lastPath(QStringLiteral("Export.Powerpoint"), p.dir.path() + QLatin1Char('/')),
        session(p.repo->query),
        pictures(p.emf),
        form(session, &host, pictures, nullptr)
  {
    // The same project id that PlainPresentation::Run binds when it reads the project's name.
    form.SetScope(QStringLiteral("P"), QString(), QString(), -2);
  }
  LastPathFirst lastPath;
  Session session;
  ScopeHost host;
  CopyPictures pictures;
  TfrmExportPowerpoint form;
};

// The dialog's file choosers list their folders in the background once
// made; a dialog on screen has taken those lists in before its button is
// pressed, so they are taken in outside the measure.
void Settle()
{
  // Handles events for at least 300 ms, whether or not any arrive. The timer is invalid until the
  // first pass starts it, and isValid is tested first because elapsed means nothing before that.
  for (QElapsedTimer settle; !settle.isValid() || settle.elapsed() < 300;) {
    if (!settle.isValid())
      settle.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
}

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
  // Reset first, so that before holds the level at the start and the later difference shows what
  // the export added.
  benchapp::ResetPeak();
  const double before = benchapp::PeakMegabytes();
  double runCpu = 0;
  for (auto _ : state) {
    run.form.FormShow();
    state.PauseTiming();
    Settle();
    // Cleared after FormShow and before the export, so the role's figure covers the same stretch
    // as runCpu, from which it is subtracted below.
    run.pictures.cpuSeconds = 0;
    state.ResumeTiming();
    // FormShow counts in the benchmark's time but not in this CPU time, which covers
    // CreatePresentation alone.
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
  // Left for BM_PowerpointXmlAndZipAlone, which then does not have to export again at this size.
  ExportedFiles()[models] = run.form.TargetFilePath();
  state.counters["models"] = models;
  state.counters["pptx_MB"] = double(QFileInfo(run.form.TargetFilePath()).size()) / (1 << 20);
}
// A single iteration, so the counters describe exactly the run that was timed.
BENCHMARK(BM_PowerpointExport)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

const QString kA = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString kR = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kP = QStringLiteral("http://schemas.openxmlformats.org/presentationml/2006/main");
// The start of the relationship types; the short type name, such as slide or image, is appended to
// it.
const QString kRel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
// English Metric Units in a point: 914,400 to the inch divided by 72. A slide 720 points wide is
// 9,144,000 units.
constexpr long long kEmu = 12700;

// One slide part as the export lays it out.
QByteArray Slide(bool titleLayout, const QString &title, const QString &subtitle, const QString &pictureName,
                 const kSlidePictureFit *fit)
{
  QByteArray out;
  // The elements are written in the export's order with their prefixes as plain text. A changed
  // order or an extra attribute would still be valid XML but would fail the byte comparison.
  QXmlStreamWriter w(&out);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  // The namespaces are written after the start element, so their declarations land on p:sld and
  // hold for the prefixes used throughout the slide.
  w.writeStartElement(QStringLiteral("p:sld"));
  w.writeNamespace(kA, QStringLiteral("a"));
  w.writeNamespace(kR, QStringLiteral("r"));
  w.writeNamespace(kP, QStringLiteral("p"));
  w.writeStartElement(QStringLiteral("p:cSld"));
  w.writeStartElement(QStringLiteral("p:spTree"));
  w.writeStartElement(QStringLiteral("p:nvGrpSpPr"));
  // An empty element takes the attributes that follow it and is closed by the next write, so it
  // has no writeEndElement of its own.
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
    // Tells sizes from positions by one letter: a:ext has e at index 2 and a:chExt has E at index
    // 4, so both get cx and cy. a:off and a:chOff match neither and get x and y.
    const bool ext = e[2] == 'e' || e[4] == 'E';
    w.writeAttribute(ext ? QStringLiteral("cx") : QStringLiteral("x"), QStringLiteral("0"));
    w.writeAttribute(ext ? QStringLiteral("cy") : QStringLiteral("y"), QStringLiteral("0"));
  }
  w.writeEndElement();
  w.writeEndElement();
  // Writes one text shape. An idx below zero leaves the attribute out, as for the title; the
  // subtitle passes 1.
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
    // One paragraph for each line. An empty line gives a paragraph without a run, and an empty
    // text gives one such paragraph, since split then returns a single empty string; a text body
    // needs at least one paragraph.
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
  // Without a fit there is no picture. The calls below pass either a title layout or a fit, so the
  // id 3 is not used twice on one slide.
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
    // Must match the slide's relationships: Relations numbers from 1 and gets the layout first,
    // which makes the picture rId2.
    w.writeAttribute(QStringLiteral("r:embed"), QStringLiteral("rId2"));
    w.writeStartElement(QStringLiteral("a:stretch"));
    w.writeEmptyElement(QStringLiteral("a:fillRect"));
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("p:spPr"));
    w.writeStartElement(QStringLiteral("a:xfrm"));
    // Angles are stored in 60,000ths of a degree, so 90 degrees become 5400000. No rotation means
    // no attribute.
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
  // Also closes p:sld, which is still open here.
  w.writeEndDocument();
  return out;
}

// Ids follow the order of the list, counted from firstId, and the slide part refers to them by
// number. A changed order in the caller would therefore make a slide point at the wrong part.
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

// The names of a package's entries in their order.
QStringList EntryNames(const QString &path)
{
  QStringList names;
  int err = 0;
  // A package that cannot be opened gives an empty list.
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
  if (!z)
    return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
    names << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
  // The names are copied into QStrings before this, as the pointers from zip_get_name belong to
  // the archive.
  zip_close(z);
  return names;
}

// The least work for the export's file, set up once per size.
class PlainPresentation {
 public:
  // Does the preparation that is not to be timed. The SQL, its values, the rotation choice and the
  // subtitle come from the form itself, so that Run reads the same rows and makes the same slides
  // as the export.
  PlainPresentation(Project &p, PptRun &run, const QString &exported) : p_(p), exported_(exported)
  {
    run.form.FormShow();
    run.form.BuildModelQuery(modelSql_, binds_);
    rotate_ = run.form.ckbModelRotate->isChecked();
    subtitle_ = run.form.ScopeSubtitle[1];
    path_ = p.dir.filePath("plain.pptx");
    emfPath_ = QFile::encodeName(p.emf).toStdString();
    // This list later sets both which entries Run writes and their order.
    names_ = EntryNames(exported);
    // The design's parts and the package's own are fixed texts: taken as
    // the export wrote them.
    for (const QString &name : names_)
      if (!Grows(name))
        fixed_.insert(name, ZipEntry(exported, name.toUtf8().constData()));
  }

  void Run()
  {
    QSqlDatabase db = p_.repo->connection.Database();
    QSqlQuery projectName(db);
    projectName.prepare(QStringLiteral("SELECT Name FROM dbDatabase WHERE DatabaseID = ?"));
    projectName.addBindValue(QStringLiteral("P"));
    projectName.exec();
    projectName.next();
    QSqlQuery modelRows(db);
    // Forward-only has to be set before the query is executed; it spares the driver from caching
    // rows that are read just once.
    modelRows.setForwardOnly(true);
    modelRows.prepare(modelSql_);
    for (const QVariant &v : binds_)
      modelRows.addBindValue(v);
    modelRows.exec();
    QSqlQuery parentName(db);
    parentName.setForwardOnly(true);
    parentName.prepare(QStringLiteral("SELECT Name FROM dbModel WHERE ModelID = ?"));

    // Cleared so that Run can be repeated. Both lists grow together, one flag for each slide, and
    // the later steps use one index for both.
    slides_.clear();
    withPicture_.clear();
    // The opening slide with the project's name; it has no picture.
    slides_.push_back(Slide(true, projectName.value(0).toString(), subtitle_, QString(), nullptr));
    withPicture_.push_back(false);
    int lastLevel = -1, n = 0;
    QString lastGroup;
    for (; modelRows.next(); ++n) {
      // The columns are taken by position from the export's own query, so a change to its select
      // list has to be followed here.
      const QString group = modelRows.value(0).toString();
      const QString name = modelRows.value(1).toString();
      const QString parent = modelRows.value(2).toString();
      const int level = modelRows.value(4).toInt();
      if (!parent.isEmpty()) {
        // Done for the reading work only: the name found goes into no slide.
        parentName.bindValue(0, parent);
        parentName.exec();
        parentName.next();
      }
      QFile emf(p_.emf);
      emf.open(QIODevice::ReadOnly);
      // The start of an EMF header. The frame's left, top, right and bottom are stored as 32-bit
      // little-endian numbers at offsets 24, 28, 32 and 36.
      const QByteArray head = emf.read(88);
      const auto i32 = [&head](int at) { return qFromLittleEndian<qint32>(head.constData() + at); };
      // The frame is in hundredths of a millimetre, 2540 to the inch, and becomes points: a width
      // of 25400 gives 720. The conversion to double comes before the subtraction, so the
      // difference cannot overflow an int.
      const double ownW = (double(i32(32)) - i32(24)) * 72.0 / 2540.0;
      const double ownH = (double(i32(36)) - i32(28)) * 72.0 / 2540.0;
      // A heading slide goes before the first model and wherever group or level changes. Three
      // models at levels 1, 1 and 2 of one group give two headings, so with the opening slide
      // there are six slides. The test of n covers a first row that happens to equal the starting
      // values.
      if (level != lastLevel || group != lastGroup || n == 0) {
        slides_.push_back(Slide(true, group, QStringLiteral("Modelos de nível %1").arg(level), QString(), nullptr));
        withPicture_.push_back(false);
        lastGroup = group;
        lastLevel = level;
      }
      const kSlidePictureFit fit = FitSlidePicture(720, 540, 1, 16, 108, 16, 16, ownW, ownH, rotate_);
      // n counts models from 0, so the first picture is named "Slide 0" although its slide number
      // is higher.
      slides_.push_back(Slide(false, name, QString(), QStringLiteral("Slide %1").arg(n), &fit));
      withPicture_.push_back(true);
    }

    presentation_.clear();
    {
      QXmlStreamWriter w(&presentation_);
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
      for (size_t i = 0; i < slides_.size(); ++i) {
        w.writeEmptyElement(QStringLiteral("p:sldId"));
        // Slide ids start at 256, the lowest value the format allows; the master's id comes from a
        // separate range that starts at 2147483648.
        w.writeAttribute(QStringLiteral("id"), QString::number(256 + i));
        // These ids are paired with the ones written to the relationships part below; both loops
        // count from 1 over the same slides.
        w.writeAttribute(QStringLiteral("r:id"), QStringLiteral("rIdZs%1").arg(i + 1));
      }
      w.writeEndElement();
      w.writeEmptyElement(QStringLiteral("p:sldSz"));
      w.writeAttribute(QStringLiteral("cx"), QString::number(720 * kEmu));
      w.writeAttribute(QStringLiteral("cy"), QString::number(540 * kEmu));
      w.writeEmptyElement(QStringLiteral("p:notesSz"));
      w.writeAttribute(QStringLiteral("cx"), QString::number(540 * kEmu));
      w.writeAttribute(QStringLiteral("cy"), QString::number(720 * kEmu));
      w.writeEndDocument();
    }
    QList<QPair<QString, QString>> presentationTargets = {
        {QStringLiteral("slideMaster"), QStringLiteral("slideMasters/slideMaster1.xml")},
        {QStringLiteral("theme"), QStringLiteral("theme/theme1.xml")}};
    presentationRels_.clear();
    {
      QXmlStreamWriter w(&presentationRels_);
      w.writeStartDocument(QStringLiteral("1.0"), true);
      w.writeStartElement(QStringLiteral("Relationships"));
      w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships"));
      // Takes the id as text, because this part mixes several id patterns where Relations would
      // number straight through.
      const auto relation = [&w](const QString &id, const char *type, const QString &target) {
        w.writeEmptyElement(QStringLiteral("Relationship"));
        w.writeAttribute(QStringLiteral("Id"), id);
        w.writeAttribute(QStringLiteral("Type"), kRel + QLatin1String(type));
        w.writeAttribute(QStringLiteral("Target"), target);
      };
      relation(QStringLiteral("rId1"), "slideMaster", QStringLiteral("slideMasters/slideMaster1.xml"));
      relation(QStringLiteral("rId2"), "theme", QStringLiteral("theme/theme1.xml"));
      relation(QStringLiteral("rIdZv1"), "viewProps", QStringLiteral("/ppt/zorvViewProps.xml"));
      for (size_t i = 0; i < slides_.size(); ++i)
        relation(QStringLiteral("rIdZs%1").arg(i + 1), "slide", QStringLiteral("/ppt/slides/zorvSlide%1.xml").arg(i + 1));
      w.writeEndDocument();
    }
    types_.clear();
    {
      const QString ct = QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.");
      QXmlStreamWriter w(&types_);
      w.writeStartDocument(QStringLiteral("1.0"), true);
      w.writeStartElement(QStringLiteral("Types"));
      w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
      // Default gives the type for a file extension, Override for a single part. The calls follow
      // the export's order, which the byte comparison depends on.
      const auto entry = [&w](const char *element, const char *key, const QString &value, const QString &type) {
        w.writeEmptyElement(QLatin1String(element));
        w.writeAttribute(QLatin1String(key), value);
        w.writeAttribute(QStringLiteral("ContentType"), type);
      };
      entry("Default", "Extension", QStringLiteral("rels"),
            QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
      entry("Default", "Extension", QStringLiteral("xml"), QStringLiteral("application/xml"));
      entry("Override", "PartName", QStringLiteral("/ppt/presentation.xml"), ct + QStringLiteral("presentation.main+xml"));
      entry("Override", "PartName", QStringLiteral("/ppt/slideMasters/slideMaster1.xml"), ct + QStringLiteral("slideMaster+xml"));
      entry("Override", "PartName", QStringLiteral("/ppt/slideLayouts/slideLayout1.xml"), ct + QStringLiteral("slideLayout+xml"));
      entry("Override", "PartName", QStringLiteral("/ppt/slideLayouts/slideLayout2.xml"), ct + QStringLiteral("slideLayout+xml"));
      entry("Override", "PartName", QStringLiteral("/ppt/theme/theme1.xml"),
            QStringLiteral("application/vnd.openxmlformats-officedocument.theme+xml"));
      entry("Override", "PartName", QStringLiteral("/ppt/zorvViewProps.xml"), ct + QStringLiteral("viewProps+xml"));
      int media = 0;
      for (size_t i = 0; i < slides_.size(); ++i) {
        // The picture's entry goes before its slide's, and pictures have a count of their own.
        // With flags false, false, true, true, slide 3 has zorvImage1 and slide 4 has zorvImage2,
        // the same numbers MediaOf gives.
        if (withPicture_[i])
          entry("Override", "PartName", QStringLiteral("/ppt/media/zorvImage%1.emf").arg(++media),
                QStringLiteral("image/x-emf"));
        entry("Override", "PartName", QStringLiteral("/ppt/slides/zorvSlide%1.xml").arg(i + 1), ct + QStringLiteral("slide+xml"));
      }
      entry("Override", "PartName", QStringLiteral("/docProps/core.xml"),
            QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml"));
      entry("Override", "PartName", QStringLiteral("/docProps/app.xml"),
            QStringLiteral("application/vnd.openxmlformats-officedocument.extended-properties+xml"));
      w.writeEndDocument();
    }

    int err = 0;
    // Truncating drops what an earlier Run left, so the package starts empty instead of being
    // added to.
    zip_t *z = zip_open(QFile::encodeName(path_).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // libzip keeps only the pointer given to zip_source_buffer and reads the bytes in zip_close.
    // The relationship parts are made inside the loop and would be gone by then, so they are held
    // here; the other parts live in members.
    std::vector<QByteArray> keep;
    keep.reserve(2 * slides_.size() + 8);
    const auto add = [z](const QString &name, const QByteArray &bytes) {
      // The last argument, 0, tells libzip not to free the bytes, which belong to the QByteArray.
      ZipAdd(z, name.toStdString(), zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0));
    };
    int media = 0;
    // In the export's order: the package's own parts, the design, each
    // slide's picture and slide, the relationships, the properties.
    for (const QString &name : names_) {
      if (name == QLatin1String("[Content_Types].xml")) {
        add(name, types_);
      } else if (name == QLatin1String("ppt/presentation.xml")) {
        add(name, presentation_);
      } else if (name == QLatin1String("ppt/_rels/presentation.xml.rels")) {
        add(name, presentationRels_);
      } else if (name.startsWith(QLatin1String("ppt/media/"))) {
        // Offset 0 and length -1 take the whole file. It too is read when the archive is closed,
        // so the pictures are not all held in memory here.
        ZipAdd(z, name.toStdString(), zip_source_file(z, emfPath_.c_str(), 0, -1));
        ++media;
      } else if (name.startsWith(QLatin1String("ppt/slides/_rels/"))) {
        // The 26 characters of "ppt/slides/_rels/zorvSlide" are cut off and the text up to the dot
        // is the number: zorvSlide12.xml.rels gives index 11. This branch has to stand before the
        // one for ppt/slides/, whose prefix matches these names as well.
        const int i = name.mid(26).section(QLatin1Char('.'), 0, 0).toInt() - 1;
        QList<QPair<QString, QString>> targets = {
            {QStringLiteral("slideLayout"), withPicture_[size_t(i)] ? QStringLiteral("/ppt/slideLayouts/slideLayout2.xml")
                                                                   : QStringLiteral("/ppt/slideLayouts/slideLayout1.xml")}};
        // Appended after the layout so that it becomes rId2, the id the slide's picture uses.
        if (withPicture_[size_t(i)])
          targets.append({QStringLiteral("image"), QStringLiteral("/ppt/media/zorvImage%1.emf").arg(MediaOf(i))});
        keep.push_back(Relations(targets));
        add(name, keep.back());
      } else if (name.startsWith(QLatin1String("ppt/slides/"))) {
        // Here the prefix "ppt/slides/zorvSlide" has 20 characters, so zorvSlide12.xml takes
        // slides_[11].
        add(name, slides_[size_t(name.mid(20).section(QLatin1Char('.'), 0, 0).toInt() - 1)]);
      } else {
        // The constructor has stored each name for which Grows is false, and those are the names
        // that reach this branch.
        add(name, fixed_[name]);
      }
    }
    // The compressing and writing happen in this call, so it has to stay inside Run to be
    // measured.
    zip_close(z);
  }
  size_t Slides() const { return slides_.size(); }
  // Every entry of the limit's file byte for byte as the export wrote it.
  bool SameBytes() const
  {
    // Names and order are compared first, so the loop below looks up only entries that both
    // packages have.
    if (EntryNames(path_) != names_)
      return false;
    for (const QString &name : names_)
      if (ZipEntry(path_, name.toUtf8().constData()) != ZipEntry(exported_, name.toUtf8().constData()))
        return false;
    return true;
  }

 private:
  // True for the parts that depend on the models. It has to agree with the branches in Run: a name
  // missing here would be copied from the export in the constructor instead of being skipped.
  static bool Grows(const QString &name)
  {
    return name == QLatin1String("[Content_Types].xml") || name == QLatin1String("ppt/presentation.xml") ||
           name == QLatin1String("ppt/_rels/presentation.xml.rels") || name.startsWith(QLatin1String("ppt/media/")) ||
           name.startsWith(QLatin1String("ppt/slides/"));
  }
  // The picture's number of slide i: pictures are numbered in slide order.
  int MediaOf(int slide) const
  {
    // Counts the pictures up to and including the slide. With flags false, false, true, true,
    // index 3 gives 2.
    int m = 0;
    for (int i = 0; i <= slide; ++i)
      m += withPicture_[size_t(i)] ? 1 : 0;
    return m;
  }

  Project &p_;
  QString exported_, modelSql_, subtitle_, path_;
  QVariantList binds_;
  bool rotate_ = false;
  std::string emfPath_;
  QStringList names_;
  QHash<QString, QByteArray> fixed_;
  // The bytes are handed to libzip without a copy, so this list must not change between add and
  // zip_close.
  std::vector<QByteArray> slides_;
  std::vector<bool> withPicture_;
  QByteArray presentation_, presentationRels_, types_;
};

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
  // The export measure may not have run at this size, for instance when a filter selects this one
  // alone; the pattern file is then made here, outside the clock.
  if (!ExportedFiles().count(models)) {
    run.form.FormShow();
    run.form.CreatePresentation();
    ExportedFiles()[models] = run.form.TargetFilePath();
  }
  PlainPresentation plain(p, run, ExportedFiles()[models]);
  benchapp::ResetPeak();
  const double before = benchapp::PeakMegabytes();
  for (auto _ : state)
    plain.Run();
  // Both peak figures are read before SameBytes, which loads the entries of both packages and
  // could raise them.
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
  state.counters["peak_over_start_MB"] = benchapp::PeakMegabytes() - before;
  state.counters["models"] = models;
  state.counters["slides"] = double(plain.Slides());
  // A difference shows as 0 in the results here; BM_PowerpointExportBesideLimit stops with an
  // error instead.
  state.counters["same_bytes"] = plain.SameBytes() ? 1 : 0;
}
BENCHMARK(BM_PowerpointXmlAndZipAlone)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

// The export beside its limit, in turns (ExportBesideLimit).
void BM_PowerpointExportBesideLimit(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  const int models = int(state.range(0));
  Project &p = Kept(QStringLiteral("ppt"), models);
  if (!p.error.isEmpty()) {
    state.SkipWithError(p.error.toStdString().c_str());
    return;
  }
  PptRun run(p);
  run.form.FormShow();
  Settle();
  // A first export outside the comparison: the plain writer needs a finished file for its entry
  // order and fixed parts.
  if (!run.form.CreatePresentation()) {
    state.SkipWithError("export failed");
    return;
  }
  PlainPresentation plain(p, run, run.form.TargetFilePath());
  plain.Run();
  // Checked before the timing, since comparing times makes sense only if both sides produce the
  // same contents.
  if (!plain.SameBytes()) {
    state.SkipWithError("the limit did not write the export's bytes");
    return;
  }
  // Preparation, export and plain writer are passed as separate functions. They refer to local
  // objects, which outlive the call.
  ExportBesideLimit(
      state, run.pictures,
      [&run] {
        run.form.FormShow();
        Settle();
      },
      [&run] { return run.form.CreatePresentation(); }, [&plain] { plain.Run(); });
  state.counters["models"] = models;
}
BENCHMARK(BM_PowerpointExportBesideLimit)->Arg(40)->Arg(200)->Iterations(5)->Unit(benchmark::kSecond);

}  // namespace
