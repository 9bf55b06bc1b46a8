/*
 * Times the Word export of the project that Kept supplies for a number of models, and a
 * hand-written equivalent that shows how little work the same file needs. Each benchmark builds a
 * WordRun, whose form must get FormShow and then CreateDocument before its target file can be
 * read. PlainWord cuts that finished file into a prefix, a suffix and fixed parts, then its Run
 * writes the model section anew through PlainModelSection and packs all entries in the export's
 * order. The last benchmark times the two against each other, and only after the bytes have proved
 * equal.
 */
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QXmlStreamWriter>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include <zip.h>

#include "benchapp.h"
#include "benchexportproject.h"
#include "benchrepository.h"
#include "formexportword.h"
#include "kclassmsword.h"
#include "xmlquickwriter.h"
#include "zodov_functions_settings.h"

// The Word document of the export project (benchexportproject.h). Beside
// it the least work giving the same file: the same rows read with
// QSqlQuery, the same document.xml bytes written with the writer the export
// uses (kXmlQuickWriter) and handed over in pieces as the export's are, its
// relationships with QXmlStreamWriter as the export writes them, the fixed
// parts as the export wrote them, and the parts and pictures put into a
// libzip archive at the same compression; checked equal once.

namespace {

using namespace benchexport;

// Member order matters here: form is built from session, host and pictures, so they must be
// declared before it, and they are destroyed after it.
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
  // The peak is read before ZipEntry unpacks the body, so memory spent on that inspection stays
  // out of the counters.
  const QString docx = run.form.TargetFilePath();
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
  state.counters["peak_over_start_MB"] = benchapp::PeakMegabytes() - before;
  const QByteArray body = ZipEntry(docx, "word/document.xml");
  state.counters["models"] = models;
  state.counters["docx_MB"] = double(QFileInfo(docx).size()) / (1 << 20);
  state.counters["document_xml_MB"] = double(body.size()) / (1 << 20);
}
BENCHMARK(BM_WordExportDocument)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

// Where the paragraph holding the text starts.
qsizetype ParagraphOf(const QByteArray &xml, const QByteArray &text)
{
  // The first occurrence of the text decides, and text that is missing gives -1.
  const qsizetype at = xml.indexOf(text);
  // The guard is needed because lastIndexOf takes -1 as a start from the end and would return an
  // unrelated paragraph. The closing bracket in the tag keeps <w:pPr> from matching.
  return at < 0 ? -1 : xml.lastIndexOf("<w:p>", at);
}

bool IsNumberColumn(const QString &column)
{
  // The first prefix that fits settles the answer. CostUnit fits "Cost" but holds no number, so it
  // alone is refused among these prefixes.
  for (const char *prefix : {"Frequency", "Volume", "Time", "Cost", "FreeValue"})
    if (column.startsWith(QLatin1String(prefix)))
      return column != QLatin1String("CostUnit");
  return column.startsWith(QLatin1String("Bench")) && column.endsWith(QLatin1String("Value"));
}

// The model section of the document, paragraph by paragraph as the export
// lays it out, with the export's own writer.
class PlainModelSection {
 public:
  // Writes the run properties and leaves out whatever is not asked for: a null name gives no fonts
  // and a size of 0 no size. With nothing asked for, an empty w:rPr remains, which the byte
  // comparison needs too.
  void Font(const char *name, int size, bool bold, bool underline)
  {
    w.Start("w:rPr");
    if (name) {
      // Attributes go to the element begun last, so they must directly follow their Empty call.
      w.Empty("w:rFonts");
      w.Attr("w:ascii", name);
      w.Attr("w:hAnsi", name);
      w.Attr("w:cs", name);
    }
    if (bold)
      w.Empty("w:b");
    if (size > 0) {
      w.Empty("w:sz");
      // Word counts font sizes in half points, so 13 points are written as 26.
      w.Attr("w:val", size * 2);
    }
    if (underline) {
      w.Empty("w:u");
      w.Attr("w:val", "single");
    }
    w.End();
  }
  // A paragraph; the one before it ends here.
  void Start(const char *jc)
  {
    // Paragraphs stay open after Start so that runs, pictures and page breaks can be added to
    // them; only the next Start or the final End closes one.
    End();
    open = true;
    w.Start("w:p");
    w.Start("w:pPr");
    w.Empty("w:spacing");
    w.Attr("w:before", "0");
    w.Attr("w:after", "0");
    w.Attr("w:line", "240");
    w.Attr("w:lineRule", "auto");
    w.Empty("w:ind");
    w.Attr("w:left", "0");
    w.Attr("w:firstLine", "0");
    w.Empty("w:jc");
    w.Attr("w:val", jc);
    Font(nullptr, 0, false, false);
    w.End();
  }
  // Empty text writes no run at all, so an empty line becomes a paragraph with properties only.
  void Text(const QString &text, int size, bool bold, bool underline)
  {
    if (text.isEmpty())
      return;
    w.Start("w:r");
    Font("Verdana", size, bold, underline);
    w.Start("w:t");
    // Without this, spaces at the edges of a piece could be lost, and Runs cuts pieces right at
    // tabs and breaks.
    w.Attr("xml:space", "preserve");
    w.Characters(text);
    w.End();
    w.End();
  }
  // A tab or a line break (a vertical tab in the text) as a run of its own.
  void Mark(QChar c, int size, bool bold, bool underline)
  {
    w.Start("w:r");
    Font("Verdana", size, bold, underline);
    // Anything but a tab becomes a line break; Runs passes only tabs and vertical tabs.
    w.Empty(c == u'\t' ? "w:tab" : "w:br");
    w.End();
  }
  // The text's pieces between its tabs and line breaks.
  void Runs(const QString &text, int size, bool bold, bool underline)
  {
    // Start of the piece not yet written. For "a", tab, "b" the loop writes "a" and the tab, sets
    // this to 2, and the call after the loop writes "b".
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text.at(i);
      if (c != u'\t' && c != u'\v')
        continue;
      // Two marks side by side give an empty piece, which Text drops.
      Text(text.mid(from, i - from), size, bold, underline);
      Mark(c, size, bold, underline);
      from = i + 1;
    }
    // Still 0 means that no mark was found, so the whole text is passed on without cutting a copy.
    Text(from == 0 ? text : text.mid(from), size, bold, underline);
  }
  // The break joins the paragraph that is open, so a Start must have come before.
  void PageBreak(const char *font, int size, bool bold, bool underline)
  {
    w.Start("w:r");
    Font(font, size, bold, underline);
    w.Empty("w:br");
    w.Attr("w:type", "page");
    w.End();
  }
  // A paragraph per line.
  void Lines(const QStringList &lines, int size, bool bold, bool underline, const char *jc)
  {
    // The last line's paragraph is left open, and a following PageBreak lands in it.
    for (const QString &line : lines) {
      Start(jc);
      Runs(line, size, bold, underline);
    }
  }
  // Writes a picture floating at a fixed place on the page, into the open paragraph. Sizes and
  // offsets are in EMU, 12700 to the point. The id must be unique in the document, since it names
  // the drawing, the image and the relationship.
  void Picture(int id, long long cx, long long cy, long long left, long long top)
  {
    const std::string n = std::to_string(id);
    w.Start("w:r");
    w.Start("w:drawing");
    w.Start("wp:anchor");
    for (const char *a : {"distT", "distB", "distL", "distR", "simplePos"})
      w.Attr(a, "0");
    w.Attr("relativeHeight", id);
    w.Attr("behindDoc", "1");
    w.Attr("locked", "0");
    w.Attr("layoutInCell", "1");
    w.Attr("allowOverlap", "1");
    w.Empty("wp:simplePos");
    w.Attr("x", "0");
    w.Attr("y", "0");
    w.Start("wp:positionH");
    w.Attr("relativeFrom", "page");
    w.TextElement("wp:posOffset", QString::number(left));
    w.End();
    w.Start("wp:positionV");
    w.Attr("relativeFrom", "page");
    w.TextElement("wp:posOffset", QString::number(top));
    w.End();
    w.Empty("wp:extent");
    w.Attr("cx", cx);
    w.Attr("cy", cy);
    w.Empty("wp:effectExtent");
    for (const char *a : {"l", "t", "r", "b"})
      w.Attr(a, "0");
    w.Empty("wp:wrapNone");
    w.Empty("wp:docPr");
    w.Attr("id", id);
    w.Attr("name", ("Imagem " + n).c_str());
    w.Empty("wp:cNvGraphicFramePr");
    w.Start("a:graphic");
    w.Start("a:graphicData");
    w.Attr("uri", "http://schemas.openxmlformats.org/drawingml/2006/picture");
    w.Start("pic:pic");
    w.Start("pic:nvPicPr");
    w.Empty("pic:cNvPr");
    w.Attr("id", id);
    w.Attr("name", ("image" + n + ".emf").c_str());
    w.Empty("pic:cNvPicPr");
    w.End();
    w.Start("pic:blipFill");
    w.Empty("a:blip");
    // Relationships 1 and 2 belong to the styles and settings, so picture 1 uses rId3. Run numbers
    // its relationships by the same rule, and the two must change together.
    w.Attr("r:embed", ("rId" + std::to_string(id + 2)).c_str());
    w.Start("a:stretch");
    w.Empty("a:fillRect");
    w.End();
    w.End();
    w.Start("pic:spPr");
    w.Start("a:xfrm");
    w.Empty("a:off");
    w.Attr("x", "0");
    w.Attr("y", "0");
    w.Empty("a:ext");
    w.Attr("cx", cx);
    w.Attr("cy", cy);
    w.End();
    w.Start("a:prstGeom");
    w.Attr("prst", "rect");
    w.Empty("a:avLst");
    w.End();
    w.End();  // spPr
    w.End();  // pic
    w.End();  // graphicData
    w.End();  // graphic
    w.End();  // anchor
    w.End();  // drawing
    w.End();  // r
  }
  // Does nothing when no paragraph is open, so the first Start and a document without models need
  // no special case.
  void End()
  {
    if (open)
      w.End();
    open = false;
  }

  // Public because Run also writes raw bytes through it and empties its buffer.
  kXmlQuickWriter w;
  bool open = false;
};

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
  zip_close(z);
  return names;
}

// The least work for the export's file, set up once per size: the export's
// statements, its fixed paragraphs (cover, introduction, conclusions) and
// fixed parts as it wrote them. Run() reads the rows, writes document.xml
// and its relationships and puts the package together.
class PlainWord {
 public:
  // Needs a finished export at exportedFile. If the model section is not found, error_ is set and
  // the remaining members stay unfilled, so Error() must be checked before Run().
  PlainWord(Project &p, WordRun &run, const QString &exportedFile) : p_(p)
  {
    const QByteArray body = ZipEntry(exportedFile, "word/document.xml");
    exportedBody_ = body;
    exportedRels_ = ZipEntry(exportedFile, "word/_rels/document.xml.rels");
    const qsizetype from = ParagraphOf(body, "MODELO: ");
    const qsizetype to = ParagraphOf(body, QStringLiteral("CONCLUSÕES DO TIME").toUtf8());
    // Since from is not negative here, the second test also catches a missing end paragraph, where
    // to is -1.
    if (from < 0 || to < from) {
      error_ = "no model section in the export";
      return;
    }
    prefix_ = body.left(from);
    suffix_ = body.mid(to);
    run.form.FormShow();
    run.form.BuildModelQuery(modelSql_, binds_);
    objectSql_ = run.form.ObjectQuerySql();
    // Captions and number flags share the index i, which Run also uses to find the property's
    // column.
    for (int i = 0; i < TfrmExportWord::kPropertyCount; ++i) {
      captions_ << run.form.GetPropertyCaption(i);
      numeric_.push_back(IsNumberColumn(TfrmExportWord::PropertyColumns().at(i)));
    }
    // No document is written through page_; Run only takes the page size, margins and orientation
    // from it to place the pictures.
    page_.StartApplication(false);
    page_.NewDocument();
    page_.SetPageA4Orientation(run.form.cboOrientation->currentIndex() == 0 ? 0 : 1);
    rotate_ = run.form.ckbModelRotate->isChecked();
    emfPath_ = QFile::encodeName(p.emf).toStdString();
    // The body, its relationships and the pictures keep empty bytes here because Run supplies
    // them; other parts are copied from the export.
    for (const QString &name : EntryNames(exportedFile)) {
      Entry e{name.toStdString(), {}};
      if (name != QLatin1String("word/document.xml") && name != QLatin1String("word/_rels/document.xml.rels") &&
          !name.startsWith(QLatin1String("word/media/")))
        e.fixed = ZipEntry(exportedFile, e.name.c_str());
      entries_.push_back(std::move(e));
    }
  }
  const char *Error() const { return error_; }

  void Run()
  {
    // Everything the file needs is done in here, from the queries to the compression, because this
    // is the timed part.
    QSqlDatabase db = p_.repo->connection.Database();
    QSqlQuery modelRows(db);
    modelRows.setForwardOnly(true);
    modelRows.prepare(modelSql_);
    for (const QVariant &v : binds_)
      modelRows.addBindValue(v);
    modelRows.exec();
    QSqlQuery objects(db);
    objects.setForwardOnly(true);
    // Prepared once; each model only binds its id anew and executes again.
    objects.prepare(objectSql_);
    int pictures = 0;
    PlainModelSection s;
    chunks_.clear();
    // The part goes out in pieces, as the export's does: a buffer grown to
    // the whole part costs more than the writing.
    const auto drain = [this, &s](bool all) {
      // Pieces are cut at 1 MiB or more, checked once per model, so a piece can be larger than
      // that. The last call passes true to send the remainder.
      if (s.w.Pending().size() < (qsizetype(1) << 20) && !all)
        return;
      // The bytes are copied into the piece before Drained releases the writer's buffer.
      chunks_.emplace_back(s.w.Pending().constData(), s.w.Pending().size());
      s.w.Drained();
    };
    s.w.Raw(prefix_.constData(), prefix_.size());
    while (modelRows.next()) {
      const QString modelName = modelRows.value(1).toString();
      const QString modelId = modelRows.value(3).toString();
      // The picture's own size from its frame.
      QFile emf(p_.emf);
      emf.open(QIODevice::ReadOnly);
      const QByteArray head = emf.read(88);
      const auto i32 = [&head](int at) { return qFromLittleEndian<qint32>(head.constData() + at); };
      // The EMF header holds its frame at bytes 24 to 39 in hundredths of a millimetre. 2540 of
      // them make an inch of 72 points, so a frame 25400 wide gives 720 points.
      const double ownW = (double(i32(32)) - i32(24)) / 2540.0 * 72.0;
      const double ownH = (double(i32(36)) - i32(28)) / 2540.0 * 72.0;
      const kPictureFit f = FitPictureGeometry(page_.PageWidth, page_.PageHeight, page_.LeftMargin,
                                               page_.RightMargin, page_.BottomMargin, page_.Orientation, ownW, ownH,
                                               false, rotate_, 104);
      ++pictures;
      s.Lines({QStringLiteral("MODELO: ") + modelName, QString()}, 13, true, true, "left");
      s.Start("center");
      // Points become EMU here: 720 points at a scale of 0.5 give 360 * 12700 = 4572000.
      s.Picture(pictures, std::llround(ownW * f.scale * 12700), std::llround(ownH * f.scale * 12700),
                std::llround(f.left * 12700), std::llround(f.top * 12700));
      s.PageBreak(nullptr, 0, false, false);

      objects.bindValue(0, modelId);
      objects.exec();
      QString last;
      bool any = false;
      while (objects.next()) {
        const QString id = objects.value(0).toString();
        // The query can give several rows for one object, and only the first of neighbouring rows
        // counts. This relies on an object's rows being adjacent. An empty id equals the initial
        // value of last and is skipped as well.
        if (id == last)
          continue;
        last = id;
        const QString name = objects.value(1).toString().simplified();
        const QString identifier = objects.value(2).toString().simplified();
        QString lines;
        for (int i = 0; i < TfrmExportWord::kPropertyCount; ++i) {
          // The property columns follow the first five columns, in the order of the captions.
          const QVariant v = objects.value(5 + i);
          if (v.isNull())
            continue;
          QString text = v.toString();
          bool ok = false;
          const double number = text.toDouble(&ok);
          // Only number columns are rewritten, so "12.50" becomes "12.5" there but stays as it is
          // in a text column.
          if (ok && numeric_[size_t(i)])
            text = QString::number(number, 'g', 15);
          // Line breaks are Word's own breaks inside the property's paragraph.
          text.replace(QStringLiteral("\r\n"), QStringLiteral("\v"));
          // The pair has to be replaced first, or one line end would turn into two breaks.
          text.replace(QLatin1Char('\r'), QLatin1Char('\v'));
          text.replace(QLatin1Char('\n'), QLatin1Char('\v'));
          text = text.trimmed();
          // A value of zero counts as not filled in. "0.00" in a number column has already become
          // "0" and is dropped, while in a text column it is kept.
          if (!text.isEmpty() && text != QLatin1String("0"))
            lines += captions_.at(i) + QStringLiteral(": ") + text + QStringLiteral("\r\n");
        }
        // The heading waits for the first object, so a model without objects gets neither heading
        // nor closing page break.
        if (!any)
          s.Lines({QStringLiteral("DESCRIÇÃO DOS OBJETOS: ") + modelName, QString()}, 13, true, true, "left");
        any = true;
        s.Lines({identifier.isEmpty() ? name : identifier + QStringLiteral(" - ") + name}, 10, true, true, "left");
        // The extra line end makes the split finish with two empty strings, hence two blank
        // paragraphs after each object, even one without properties. Breaks inside a value are
        // vertical tabs by now and do not split it.
        s.Lines(QString(lines + QStringLiteral("\r\n")).split(QStringLiteral("\r\n")), 10, false, false, "left");
      }
      if (any)
        s.PageBreak("Verdana", 10, false, false);
      drain(false);
    }
    // The last paragraph must be closed before the suffix, which starts with a paragraph of its
    // own.
    s.End();
    s.w.Raw(suffix_.constData(), suffix_.size());
    drain(true);

    // The body's relationships as the export writes every relationship part.
    rels_.clear();
    {
      QXmlStreamWriter w(&rels_);
      w.writeStartDocument(QStringLiteral("1.0"), true);
      w.writeStartElement(QStringLiteral("Relationships"));
      w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships"));
      const QString base = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
      const auto relation = [&w, &base](int id, const char *type, const QString &target) {
        w.writeEmptyElement(QStringLiteral("Relationship"));
        w.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId%1").arg(id));
        w.writeAttribute(QStringLiteral("Type"), base + QLatin1String(type));
        w.writeAttribute(QStringLiteral("Target"), target);
      };
      // The order and numbers are fixed by the byte comparison and by the ids that Picture embeds.
      relation(1, "styles", QStringLiteral("styles.xml"));
      relation(2, "settings", QStringLiteral("settings.xml"));
      for (int m = 1; m <= pictures; ++m)
        relation(m + 2, "image", QStringLiteral("media/image%1.emf").arg(m));
      w.writeEndDocument();
    }

    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(p_.dir.filePath("plain.docx")).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // With a last argument of 0 libzip neither copies nor frees the bytes. They are read only in
    // zip_close, so they must live until then, as the members used here do.
    const auto add = [z](const std::string &name, const QByteArray &bytes) {
      ZipAdd(z, name, zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0));
    };
    std::vector<zip_buffer_fragment_t> fragments;
    for (const QByteArray &c : chunks_)
      fragments.push_back({reinterpret_cast<zip_uint8_t *>(const_cast<char *>(c.constData())), zip_uint64_t(c.size())});
    // Keeps the export's entry order. Each picture entry is read from the same EMF file.
    for (const Entry &e : entries_) {
      if (e.name == "word/document.xml")
        ZipAdd(z, e.name, zip_source_buffer_fragment(z, fragments.data(), fragments.size(), 0));
      else if (e.name == "word/_rels/document.xml.rels")
        add(e.name, rels_);
      else if (e.name.rfind("word/media/", 0) == 0)
        ZipAdd(z, e.name, zip_source_file(z, emfPath_.c_str(), 0, -1));
      else
        add(e.name, e.fixed);
    }
    // libzip compresses and writes the archive at this point, so the call belongs to the measured
    // work.
    zip_close(z);
  }
  qsizetype BodySize() const
  {
    qsizetype n = 0;
    for (const QByteArray &c : chunks_)
      n += c.size();
    return n;
  }
  // The export's document.xml and its relationships, byte for byte.
  bool SameBytes() const
  {
    // Meaningful only after Run(), and it covers the pieces of the latest one. The fixed parts
    // need no comparison because they are copies.
    QByteArray body;
    for (const QByteArray &c : chunks_)
      body += c;
    return body == exportedBody_ && rels_ == exportedRels_;
  }

 private:
  struct Entry {
    std::string name;
    QByteArray fixed;
  };
  Project &p_;
  const char *error_ = nullptr;
  QByteArray exportedBody_, exportedRels_, prefix_, suffix_, rels_;
  std::vector<QByteArray> chunks_;  // document.xml
  QString modelSql_, objectSql_;
  QVariantList binds_;
  QStringList captions_;
  std::vector<bool> numeric_;
  kClassMSWord page_;
  bool rotate_ = false;
  std::string emfPath_;
  std::vector<Entry> entries_;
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
  // This untimed export supplies the file that PlainWord takes apart.
  run.form.FormShow();
  run.form.CreateDocument();
  PlainWord plain(p, run, run.form.TargetFilePath());
  if (plain.Error()) {
    state.SkipWithError(plain.Error());
    return;
  }
  // Reset after the setup, so the export's own peak does not count here.
  benchapp::ResetPeak();
  const double before = benchapp::PeakMegabytes();
  for (auto _ : state)
    plain.Run();
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
  state.counters["peak_over_start_MB"] = benchapp::PeakMegabytes() - before;
  state.counters["models"] = models;
  state.counters["document_xml_MB"] = double(plain.BodySize()) / (1 << 20);
  // A difference shows only as a 0 in this counter; the run is not stopped.
  state.counters["same_bytes"] = plain.SameBytes() ? 1 : 0;
}
BENCHMARK(BM_WordExportXmlAndZipAlone)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

// The export beside its limit, in turns (ExportBesideLimit).
void BM_WordExportBesideLimit(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  const int models = int(state.range(0));
  Project &p = Kept(QStringLiteral("word"), models);
  if (!p.error.isEmpty()) {
    state.SkipWithError(p.error.toStdString().c_str());
    return;
  }
  WordRun run(p);
  run.form.FormShow();
  if (!run.form.CreateDocument()) {
    state.SkipWithError("export failed");
    return;
  }
  PlainWord plain(p, run, run.form.TargetFilePath());
  if (plain.Error()) {
    state.SkipWithError(plain.Error());
    return;
  }
  // One untimed pass proves the bytes equal first, as timings against different output would mean
  // nothing.
  plain.Run();
  if (!plain.SameBytes()) {
    state.SkipWithError("the limit did not write the export's bytes");
    return;
  }
  // Hands over the preparation, the export and the limit as separate calls; they refer to run and
  // plain, which outlive the call.
  ExportBesideLimit(
      state, run.pictures, [&run] { run.form.FormShow(); }, [&run] { return run.form.CreateDocument(); },
      [&plain] { plain.Run(); });
  state.counters["models"] = models;
}
BENCHMARK(BM_WordExportBesideLimit)->Arg(40)->Arg(200)->Iterations(5)->Unit(benchmark::kSecond);

}  // namespace
