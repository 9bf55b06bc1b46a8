#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QXmlStreamWriter>
#include <QtEndian>

#include <cmath>

#include <zip.h>

#include "benchapp.h"
#include "benchexportproject.h"
#include "benchrepository.h"
#include "formexportword.h"
#include "kclassmsword.h"
#include "zodov_functions_settings.h"

// The Word document of the export project (benchexportproject.h). Beside
// it the least work giving the same file: the same rows read with
// QSqlQuery, the same document.xml bytes written with QXmlStreamWriter, the
// same parts and pictures put into a libzip archive at the same compression.

namespace {

using namespace benchexport;

// The export's document.xml of the last run at each size, read back.
std::map<int, QByteArray> &ExportedBodies()
{
  static std::map<int, QByteArray> bodies;
  return bodies;
}

struct WordRun {
  explicit WordRun(Project &p)
      : lastPath(QStringLiteral("Export.Word"), p.dir.path() + QLatin1Char('/')),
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
  TfrmExportWord form;
};

void BM_WordExportDocument(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  const int models = int(state.range(0));
  Project &p = Kept(QStringLiteral("word"), models);
  if (!p.error.isEmpty()) {
    state.SkipWithError(p.error.toStdString().c_str());
    return;
  }
  WordRun run(p);
  benchapp::ResetPeak();
  const double before = benchapp::PeakMegabytes();
  for (auto _ : state) {
    run.form.FormShow();
    benchmark::DoNotOptimize(run.form.CreateDocument());
  }
  const QString docx = run.form.TargetFilePath();
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
  state.counters["peak_over_start_MB"] = benchapp::PeakMegabytes() - before;
  const QByteArray body = ZipEntry(docx, "word/document.xml");
  ExportedBodies()[models] = body;
  state.counters["models"] = models;
  state.counters["docx_MB"] = double(QFileInfo(docx).size()) / (1 << 20);
  state.counters["document_xml_MB"] = double(body.size()) / (1 << 20);
}
BENCHMARK(BM_WordExportDocument)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

// Where the paragraph holding the text starts.
qsizetype ParagraphOf(const QByteArray &xml, const QByteArray &text)
{
  const qsizetype at = xml.indexOf(text);
  return at < 0 ? -1 : xml.lastIndexOf("<w:p>", at);
}

bool IsNumberColumn(const QString &column)
{
  for (const char *prefix : {"Frequency", "Volume", "Time", "Cost", "FreeValue"})
    if (column.startsWith(QLatin1String(prefix)))
      return column != QLatin1String("CostUnit");
  return column.startsWith(QLatin1String("Bench")) && column.endsWith(QLatin1String("Value"));
}

// The model section of the document, paragraph by paragraph as the export
// lays it out, with QXmlStreamWriter.
class PlainModelSection {
 public:
  explicit PlainModelSection(QIODevice *out) : w(out) {}

  void Font(const QString &name, int size, bool bold, bool underline)
  {
    w.writeStartElement(QStringLiteral("w:rPr"));
    if (!name.isEmpty()) {
      w.writeEmptyElement(QStringLiteral("w:rFonts"));
      w.writeAttribute(QStringLiteral("w:ascii"), name);
      w.writeAttribute(QStringLiteral("w:hAnsi"), name);
      w.writeAttribute(QStringLiteral("w:cs"), name);
    }
    if (bold)
      w.writeEmptyElement(QStringLiteral("w:b"));
    if (size > 0) {
      w.writeEmptyElement(QStringLiteral("w:sz"));
      w.writeAttribute(QStringLiteral("w:val"), QString::number(size * 2));
    }
    if (underline) {
      w.writeEmptyElement(QStringLiteral("w:u"));
      w.writeAttribute(QStringLiteral("w:val"), QStringLiteral("single"));
    }
    w.writeEndElement();
  }
  // A paragraph; the one before it ends here.
  void Start(const QString &jc)
  {
    End();
    open = true;
    w.writeStartElement(QStringLiteral("w:p"));
    w.writeStartElement(QStringLiteral("w:pPr"));
    w.writeEmptyElement(QStringLiteral("w:spacing"));
    w.writeAttribute(QStringLiteral("w:before"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("w:after"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("w:line"), QStringLiteral("240"));
    w.writeAttribute(QStringLiteral("w:lineRule"), QStringLiteral("auto"));
    w.writeEmptyElement(QStringLiteral("w:ind"));
    w.writeAttribute(QStringLiteral("w:left"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("w:firstLine"), QStringLiteral("0"));
    w.writeEmptyElement(QStringLiteral("w:jc"));
    w.writeAttribute(QStringLiteral("w:val"), jc);
    Font(QString(), 0, false, false);
    w.writeEndElement();
  }
  void Text(const QString &text, int size, bool bold, bool underline)
  {
    if (text.isEmpty())
      return;
    w.writeStartElement(QStringLiteral("w:r"));
    Font(verdana, size, bold, underline);
    w.writeStartElement(QStringLiteral("w:t"));
    w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    w.writeCharacters(text);
    w.writeEndElement();
    w.writeEndElement();
  }
  void PageBreak(const QString &font, int size, bool bold, bool underline)
  {
    w.writeStartElement(QStringLiteral("w:r"));
    Font(font, size, bold, underline);
    w.writeEmptyElement(QStringLiteral("w:br"));
    w.writeAttribute(QStringLiteral("w:type"), QStringLiteral("page"));
    w.writeEndElement();
  }
  // A paragraph per line.
  void Lines(const QStringList &lines, int size, bool bold, bool underline, const QString &jc)
  {
    for (const QString &line : lines) {
      Start(jc);
      Text(line, size, bold, underline);
    }
  }
  void Picture(int id, const QString &rid, long long cx, long long cy, long long left, long long top)
  {
    const QString n = QString::number(id);
    w.writeStartElement(QStringLiteral("w:r"));
    w.writeStartElement(QStringLiteral("w:drawing"));
    w.writeStartElement(QStringLiteral("wp:anchor"));
    for (const char *a : {"distT", "distB", "distL", "distR", "simplePos"})
      w.writeAttribute(QLatin1String(a), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("relativeHeight"), n);
    w.writeAttribute(QStringLiteral("behindDoc"), QStringLiteral("1"));
    w.writeAttribute(QStringLiteral("locked"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("layoutInCell"), QStringLiteral("1"));
    w.writeAttribute(QStringLiteral("allowOverlap"), QStringLiteral("1"));
    w.writeEmptyElement(QStringLiteral("wp:simplePos"));
    w.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    w.writeStartElement(QStringLiteral("wp:positionH"));
    w.writeAttribute(QStringLiteral("relativeFrom"), QStringLiteral("page"));
    w.writeTextElement(QStringLiteral("wp:posOffset"), QString::number(left));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("wp:positionV"));
    w.writeAttribute(QStringLiteral("relativeFrom"), QStringLiteral("page"));
    w.writeTextElement(QStringLiteral("wp:posOffset"), QString::number(top));
    w.writeEndElement();
    w.writeEmptyElement(QStringLiteral("wp:extent"));
    w.writeAttribute(QStringLiteral("cx"), QString::number(cx));
    w.writeAttribute(QStringLiteral("cy"), QString::number(cy));
    w.writeEmptyElement(QStringLiteral("wp:effectExtent"));
    for (const char *a : {"l", "t", "r", "b"})
      w.writeAttribute(QLatin1String(a), QStringLiteral("0"));
    w.writeEmptyElement(QStringLiteral("wp:wrapNone"));
    w.writeEmptyElement(QStringLiteral("wp:docPr"));
    w.writeAttribute(QStringLiteral("id"), n);
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("Imagem ") + n);
    w.writeEmptyElement(QStringLiteral("wp:cNvGraphicFramePr"));
    w.writeStartElement(QStringLiteral("a:graphic"));
    w.writeStartElement(QStringLiteral("a:graphicData"));
    w.writeAttribute(QStringLiteral("uri"), QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture"));
    w.writeStartElement(QStringLiteral("pic:pic"));
    w.writeStartElement(QStringLiteral("pic:nvPicPr"));
    w.writeEmptyElement(QStringLiteral("pic:cNvPr"));
    w.writeAttribute(QStringLiteral("id"), n);
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("image%1.emf").arg(id));
    w.writeEmptyElement(QStringLiteral("pic:cNvPicPr"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("pic:blipFill"));
    w.writeEmptyElement(QStringLiteral("a:blip"));
    w.writeAttribute(QStringLiteral("r:embed"), rid);
    w.writeStartElement(QStringLiteral("a:stretch"));
    w.writeEmptyElement(QStringLiteral("a:fillRect"));
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("pic:spPr"));
    w.writeStartElement(QStringLiteral("a:xfrm"));
    w.writeEmptyElement(QStringLiteral("a:off"));
    w.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    w.writeEmptyElement(QStringLiteral("a:ext"));
    w.writeAttribute(QStringLiteral("cx"), QString::number(cx));
    w.writeAttribute(QStringLiteral("cy"), QString::number(cy));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("a:prstGeom"));
    w.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
    w.writeEmptyElement(QStringLiteral("a:avLst"));
    w.writeEndElement();
    w.writeEndElement();  // spPr
    w.writeEndElement();  // pic
    w.writeEndElement();  // graphicData
    w.writeEndElement();  // graphic
    w.writeEndElement();  // anchor
    w.writeEndElement();  // drawing
    w.writeEndElement();  // r
  }
  void End()
  {
    if (open)
      w.writeEndElement();
    open = false;
  }

  QXmlStreamWriter w;
  bool open = false;
  const QString verdana = QStringLiteral("Verdana");
};

// The least work for the same file.
void BM_WordExportXmlAndZipAlone(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  const int models = int(state.range(0));
  Project &p = Kept(QStringLiteral("word"), models);
  if (!p.error.isEmpty()) {
    state.SkipWithError(p.error.toStdString().c_str());
    return;
  }
  WordRun run(p);
  if (!ExportedBodies().count(models)) {
    run.form.FormShow();
    run.form.CreateDocument();
    ExportedBodies()[models] = ZipEntry(run.form.TargetFilePath(), "word/document.xml");
  }
  // Cover, introduction, conclusions: a few fixed paragraphs, taken as the
  // export wrote them; the models' section is what grows.
  const QByteArray exported = ExportedBodies()[models];
  const qsizetype from = ParagraphOf(exported, "MODELO: ");
  const qsizetype to = ParagraphOf(exported, QStringLiteral("CONCLUSÕES DO TIME").toUtf8());
  if (from < 0 || to < from) {
    state.SkipWithError("no model section in the export");
    return;
  }
  const QByteArray prefix = exported.left(from), suffix = exported.mid(to);
  run.form.FormShow();
  QString modelSql;
  QVariantList binds;
  run.form.BuildModelQuery(modelSql, binds);
  const QString objectSql = run.form.ObjectQuerySql();
  QStringList captions;
  std::vector<bool> numeric;
  for (int i = 0; i < TfrmExportWord::kPropertyCount; ++i) {
    captions << run.form.GetPropertyCaption(i);
    numeric.push_back(IsNumberColumn(TfrmExportWord::PropertyColumns().at(i)));
  }
  kClassMSWord page;
  page.StartApplication(false);
  page.NewDocument();
  page.SetPageA4Orientation(run.form.cboOrientation->currentIndex() == 0 ? 0 : 1);
  const bool rotate = run.form.ckbModelRotate->isChecked();
  const QString path = p.dir.filePath("plain.docx");
  const std::string emfPath = QFile::encodeName(p.emf).toStdString();
  QByteArray body;
  benchapp::ResetPeak();
  const double before = benchapp::PeakMegabytes();
  for (auto _ : state) {
    QSqlDatabase db = p.repo->connection.Database();
    QSqlQuery modelRows(db);
    modelRows.setForwardOnly(true);
    modelRows.prepare(modelSql);
    for (const QVariant &v : binds)
      modelRows.addBindValue(v);
    modelRows.exec();
    QSqlQuery objects(db);
    objects.setForwardOnly(true);
    objects.prepare(objectSql);
    body = prefix;
    int pictures = 0;
    {
      QBuffer sink(&body);
      sink.open(QIODevice::WriteOnly | QIODevice::Append);
      PlainModelSection s(&sink);
      while (modelRows.next()) {
        const QString modelName = modelRows.value(1).toString();
        const QString modelId = modelRows.value(3).toString();
        // The picture's own size from its frame.
        QFile emf(p.emf);
        emf.open(QIODevice::ReadOnly);
        const QByteArray head = emf.read(88);
        const auto i32 = [&head](int at) { return qFromLittleEndian<qint32>(head.constData() + at); };
        const double ownW = (double(i32(32)) - i32(24)) / 2540.0 * 72.0;
        const double ownH = (double(i32(36)) - i32(28)) / 2540.0 * 72.0;
        const kPictureFit f = FitPictureGeometry(page.PageWidth, page.PageHeight, page.LeftMargin, page.RightMargin,
                                                 page.BottomMargin, page.Orientation, ownW, ownH, false, rotate, 104);
        ++pictures;
        s.Lines({QStringLiteral("MODELO: ") + modelName, QString()}, 13, true, true, QStringLiteral("left"));
        s.Start(QStringLiteral("center"));
        s.Picture(pictures, QStringLiteral("rId%1").arg(pictures + 2), std::llround(ownW * f.scale * 12700),
                  std::llround(ownH * f.scale * 12700), std::llround(f.left * 12700), std::llround(f.top * 12700));
        s.PageBreak(QString(), 0, false, false);

        objects.bindValue(0, modelId);
        objects.exec();
        QString last;
        bool any = false;
        while (objects.next()) {
          const QString id = objects.value(0).toString();
          if (id == last)
            continue;
          last = id;
          const QString name = objects.value(1).toString().simplified();
          const QString identifier = objects.value(2).toString().simplified();
          QString lines;
          for (int i = 0; i < TfrmExportWord::kPropertyCount; ++i) {
            const QVariant v = objects.value(5 + i);
            if (v.isNull())
              continue;
            QString text = v.toString();
            bool ok = false;
            const double number = text.toDouble(&ok);
            if (ok && numeric[size_t(i)])
              text = QString::number(number, 'g', 15);
            if (i > 0) {
              text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
              for (QChar c : {QChar(u'\r'), QChar(u'\n'), QChar(u'\t')})
                text.replace(c, QLatin1Char(' '));
            }
            text = text.trimmed();
            if (!text.isEmpty() && text != QLatin1String("0"))
              lines += captions.at(i) + QStringLiteral(": ") + text + QStringLiteral("\r\n");
          }
          if (!any) {
            s.Lines({QStringLiteral("DESCRIÇÃO DOS OBJETOS: ") + modelName, QString()}, 13, true, true,
                    QStringLiteral("left"));
          }
          any = true;
          s.Lines({identifier.isEmpty() ? name : identifier + QStringLiteral(" - ") + name}, 10, true, true,
                  QStringLiteral("left"));
          s.Lines(QString(lines + QStringLiteral("\r\n")).split(QStringLiteral("\r\n")), 10, false, false,
                  QStringLiteral("left"));
        }
        if (any)
          s.PageBreak(s.verdana, 10, false, false);
      }
      s.End();
    }
    body += suffix;

    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    const auto add = [z](const std::string &name, const QByteArray &bytes) {
      ZipAdd(z, name, zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0));
    };
    QByteArray types, rels, styles, settings, docRels, app, core;
    {
      QXmlStreamWriter w(&types);
      w.writeStartDocument(QStringLiteral("1.0"), true);
      w.writeStartElement(QStringLiteral("Types"));
      w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
      for (const char *e : {"rels", "xml", "png", "jpeg", "emf"}) {
        w.writeEmptyElement(QStringLiteral("Default"));
        w.writeAttribute(QStringLiteral("Extension"), QLatin1String(e));
        w.writeAttribute(QStringLiteral("ContentType"), QStringLiteral("application/octet-stream"));
      }
      for (const char *part : {"/word/document.xml", "/word/styles.xml", "/word/settings.xml", "/docProps/app.xml"}) {
        w.writeEmptyElement(QStringLiteral("Override"));
        w.writeAttribute(QStringLiteral("PartName"), QLatin1String(part));
        w.writeAttribute(QStringLiteral("ContentType"),
                         QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.part+xml"));
      }
      w.writeEndDocument();
    }
    const auto relations = [](QByteArray &out, const QList<QPair<QString, QString>> &targets) {
      QXmlStreamWriter w(&out);
      w.writeStartDocument(QStringLiteral("1.0"), true);
      w.writeStartElement(QStringLiteral("Relationships"));
      w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships"));
      int id = 1;
      for (const auto &[type, target] : targets) {
        w.writeEmptyElement(QStringLiteral("Relationship"));
        w.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId%1").arg(id++));
        w.writeAttribute(QStringLiteral("Type"),
                         QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/") + type);
        w.writeAttribute(QStringLiteral("Target"), target);
      }
      w.writeEndDocument();
    };
    relations(rels, {{QStringLiteral("officeDocument"), QStringLiteral("word/document.xml")},
                     {QStringLiteral("extended-properties"), QStringLiteral("docProps/app.xml")}});
    QList<QPair<QString, QString>> targets = {{QStringLiteral("styles"), QStringLiteral("styles.xml")},
                                              {QStringLiteral("settings"), QStringLiteral("settings.xml")}};
    for (int m = 1; m <= pictures; ++m)
      targets.append({QStringLiteral("image"), QStringLiteral("media/image%1.emf").arg(m)});
    relations(docRels, targets);
    for (QByteArray *small : {&styles, &settings, &app}) {
      QXmlStreamWriter w(small);
      w.writeStartDocument(QStringLiteral("1.0"), true);
      w.writeStartElement(QStringLiteral("w:styles"));
      w.writeAttribute(QStringLiteral("xmlns:w"), QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main"));
      for (const char *style : {"Normal", "Heading1", "Heading2", "Heading3", "Index1", "Header", "Footer", "Title",
                                "Subtitle", "Date", "TOC1", "TOC2", "Hyperlink"}) {
        w.writeStartElement(QStringLiteral("w:style"));
        w.writeAttribute(QStringLiteral("w:styleId"), QLatin1String(style));
        w.writeEmptyElement(QStringLiteral("w:name"));
        w.writeAttribute(QStringLiteral("w:val"), QLatin1String(style));
        w.writeEndElement();
      }
      w.writeEndDocument();
    }
    add("[Content_Types].xml", types);
    add("_rels/.rels", rels);
    add("word/document.xml", body);
    add("word/styles.xml", styles);
    add("word/settings.xml", settings);
    for (int m = 1; m <= pictures; ++m)
      ZipAdd(z, "word/media/image" + std::to_string(m) + ".emf", zip_source_file(z, emfPath.c_str(), 0, -1));
    add("word/_rels/document.xml.rels", docRels);
    add("docProps/app.xml", app);
    zip_close(z);
  }
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
  state.counters["peak_over_start_MB"] = benchapp::PeakMegabytes() - before;
  state.counters["models"] = models;
  state.counters["document_xml_MB"] = double(body.size()) / (1 << 20);
  // The models' section byte for byte as the export wrote it.
  state.counters["same_document_xml"] = body.mid(from) == exported.mid(from) ? 1 : 0;
}
BENCHMARK(BM_WordExportXmlAndZipAlone)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
