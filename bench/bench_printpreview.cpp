/*
 * Measures loading, picture export and PDF printing of the print preview against plain code that
 * does comparable work on the same model. A fixture for each database is built on first use and
 * shared by the benchmarks on it. Each plain benchmark leaves its mean time in the fixture, and
 * the preview benchmark that follows divides its own mean by it, so the order of registration
 * matters. Form ties a preview form to the fixture's connection, and PdfPrinter puts a PDF device
 * behind the program's global printer while it lives.
 */
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdlib>
#include <map>
#include <memory>

#include "benchapp.h"
#include "benchbigmodel.h"
#include "benchkept.h"
#include "benchrepository.h"
#include "formprintpreview.h"
#include "kclassprintpreview.h"
#include "messageseam.h"
#include "reportshost.h"
#include "zprinter.h"

// The print preview on the model benchmark's model (6000 objects, 5000
// connectors with two points each), each beside a plain version of the same
// work in the same run:
// - loading the records, beside the loader's SELECTs read through kAdoQuery
//   alone (SQLite and MariaDB);
// - the picture at 100 % as JPEG, beside a QPainter frame of the same boxes,
//   lines and texts into a QImage of the same size saved by QImageWriter;
// - printing every page of a grid of about 30 landscape A4 pages at 600 dpi
//   to PDF, beside QPdfWriter drawing the same boxes, lines and texts page by
//   page. "x_plain" is the preview's time over its plain twin's.

namespace {

using benchrepo::Target;

// Answers the preview's questions about its surroundings with fixed values: null images, no status
// images and no connector values. Only the methodology is real; the pointer is not owned and must
// be set before a form uses the host.
class BenchPrintHost : public kPrintPreviewHost {
 public:
  const kClassMethodology *methodology = nullptr;
  const kClassMethodology *Methodology() const override { return methodology; }
  QImage TaskIcon(int) const override { return QImage(); }
  int StatusImageCount() const override { return 0; }
  QImage StatusImage(int) const override { return QImage(); }
  bool ShowConnectorValues() const override { return false; }
  QString PrintCommandCaption() const override { return QStringLiteral("Imprimir modelo"); }
};

struct PreviewFixture {
  // Declared before repo so that it is destroyed after it: the directory holding the SQLite file
  // goes only once the repository is gone.
  QTemporaryDir dir;
  benchrepo::Repo repo;
  kClassMethodology methodology;
  BenchPrintHost host;
  QString modelId = QStringLiteral("M-print");
  // Empty means the fixture is usable. Each step of the constructor runs only while it is empty,
  // so the first failure is the one kept.
  QString error;
  // The plain twins' time of one run, once measured (ms).
  double plainLoadMs = 0, plainPictureMs = 0, plainPdfMs = 0;

  // Opens the repository, fills the model, then gives each connector two points; the update must
  // report exactly 5000 rows. For an origin object at (100, 40) sized 90 x 50 and a destination at
  // (310, 40) of the same size, the line runs from (190, 65) to (310, 65).
  explicit PreviewFixture(Target target)
      : repo(target == Target::Sqlite ? QStringLiteral("preview_s") : QStringLiteral("preview_m"))
  {
    benchapp::EnsureGuiApp();
    error = benchrepo::OpenRepo(repo, target, dir.filePath(QStringLiteral("preview.sqlite")),
                                target == Target::Sqlite ? QStringLiteral("preview_s") : QStringLiteral("preview_m"));
    if (error.isEmpty())
      error = benchmodel::FillBigModel(repo, methodology, modelId);
    // A line from each object's right edge to the next one's left edge.
    if (error.isEmpty() &&
        SqlExecute(repo.query,
                   QStringLiteral("UPDATE dbConnectorOcc SET QuantPoints = 2, "
                                  "Point1X = (SELECT PositionX + SizeX FROM dbObjectOcc o WHERE o.ObjectOccID = "
                                  "dbConnectorOcc.ObjectOccIDOrigin), "
                                  "Point1Y = (SELECT PositionY + SizeY / 2 FROM dbObjectOcc o WHERE o.ObjectOccID = "
                                  "dbConnectorOcc.ObjectOccIDOrigin), "
                                  "Point2X = (SELECT PositionX FROM dbObjectOcc o WHERE o.ObjectOccID = "
                                  "dbConnectorOcc.ObjectOccIDDestiny), "
                                  "Point2Y = (SELECT PositionY + SizeY / 2 FROM dbObjectOcc o WHERE o.ObjectOccID = "
                                  "dbConnectorOcc.ObjectOccIDDestiny) WHERE ModelID = ?"),
                   {modelId}) != 5000)
      error = QStringLiteral("connector points: ") + repo.query.LastError();
    // Points at a member of this same object, so the fixture must stay where it was built;
    // FixtureFor holds it through a unique_ptr.
    host.methodology = &methodology;
  }
};

PreviewFixture &FixtureFor(Target target)
{
  // The map is never deleted, and references to its elements survive later insertions, so the slot
  // captured by the clean-up below is still valid when that runs. A fixture that failed to build
  // is kept as well and is not tried again.
  static auto *fixtures = new std::map<Target, std::unique_ptr<PreviewFixture>>();
  auto &slot = (*fixtures)[target];
  if (!slot) {
    slot = std::make_unique<PreviewFixture>(target);
    benchkept::UntilEnd([&slot] { slot.reset(); });
  }
  return *slot;
}

bool Usable(benchmark::State &state, PreviewFixture &f)
{
  // Static, so the pointer passed to SkipWithError outlives this call. Callers must return at once
  // when the result is false, because the fixture may hold no model.
  static std::string message;
  if (f.error.isEmpty())
    return true;
  message = f.error.toStdString();
  state.SkipWithError(message.c_str());
  return false;
}

// A form on the fixture's repository.
struct Form {
  explicit Form(PreviewFixture &f) : main(&f.repo.connection), aux(&f.repo.connection)
  {
    form.SetQueries(&main, &aux);
    form.SetHost(&f.host);
    form.ModelID = f.modelId;
  }
  // The queries stand before the form so that they are built first and destroyed last: the form
  // holds pointers to them. The fixture must outlive all three.
  kAdoQuery main, aux;
  TfrmPrintPreview form;
};

// A PDF printer of landscape A4 at 600 dpi and a 96-dpi screen.
struct PdfPrinter {
  explicit PdfPrinter(const QString &file) : printer(QPrinter::HighResolution)
  {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    // With the full page the origin is the paper's edge, as with the zero margins of the plain PDF
    // writer.
    printer.setFullPage(true);
    printer.setOutputFileName(file);
    // The device and the dpi source are global state, so only one PdfPrinter may live at a time.
    // The destructor withdraws both before the QPrinter member is destroyed.
    Printer().SetDevice(&printer);
    kClassPrintPreview::SetScreenDpiSource([] { return 96; });
  }
  ~PdfPrinter()
  {
    Printer().SetDevice(nullptr);
    kClassPrintPreview::SetScreenDpiSource({});
  }
  QPrinter printer;
};

// ---- Loading ----

void BM_PreviewLoadSelectsAlone(benchmark::State &state, Target target)
{
  PreviewFixture &f = FixtureFor(target);
  if (!Usable(state, f))
    return;
  const QString objects = TfrmPrintPreview::ObjectsQuery();
  const QString connectors = TfrmPrintPreview::ConnectorsQuery();
  const QString extent[] = {
      QStringLiteral("SELECT PositionX, SizeX, PositionY, SizeY FROM dbObjectOcc WHERE ModelID = ?"),
      QStringLiteral("SELECT Point1X, Point1Y, Point2X, Point2Y, Point3X, Point3Y, Point4X, Point4Y, Point5X, "
                     "Point5Y, Point6X, Point6Y FROM dbConnectorOcc WHERE ModelID = ?"),
      QStringLiteral("SELECT Name FROM dbModel WHERE ModelID = ?")};
  kAdoQuery q(&f.repo.connection);
  QElapsedTimer clock;
  qint64 total = 0;
  int runs = 0;
  for (auto _ : state) {
    clock.start();
    qint64 fields = 0;
    for (const QString &sql : {objects, connectors, extent[0], extent[1], extent[2]}) {
      // Returning here leaves plainLoadMs unset by this run; while it is 0, BM_PreviewLoad
      // publishes no ratio.
      if (!SqlOpenQuery(q, sql, {f.modelId})) {
        state.SkipWithError("a select failed");
        return;
      }
      // Every field of every row is read, so the time covers fetching the values and not just
      // running the statements. The count exists only to keep that work from being optimised away.
      for (q.First(); !q.Eof(); q.Next())
        for (int c = 0; c < q.FieldCount(); ++c)
          fields += q.Field(c).isNull() ? 0 : 1;
    }
    benchmark::DoNotOptimize(fields);
    total += clock.nsecsElapsed();
    ++runs;
  }
  f.plainLoadMs = double(total) / std::max(1, runs) / 1e6;
}

void BM_PreviewLoad(benchmark::State &state, Target target)
{
  PreviewFixture &f = FixtureFor(target);
  if (!Usable(state, f))
    return;
  Form form(f);
  QElapsedTimer clock;
  qint64 total = 0;
  int runs = 0;
  for (auto _ : state) {
    clock.start();
    form.form.LoadSequence();
    total += clock.nsecsElapsed();
    ++runs;
    // Checked after each pass on the same form, outside the clock: a repeated load has to replace
    // the earlier records, as adding to them would give 12000 objects on the second pass.
    if (form.form.ObjectCount != 6000 || form.form.CxnCount != 5000)
      state.SkipWithError("the model was not loaded whole");
  }
  // Nanoseconds per run become milliseconds before the division: 30 ms against a plain 20 ms gives
  // 1.5. The counter is left out when the plain twin has not been measured.
  if (f.plainLoadMs > 0)
    state.counters["x_plain"] = double(total) / std::max(1, runs) / 1e6 / f.plainLoadMs;
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
}

// ---- The picture ----

// The same boxes, lines and texts as the loaded records, with a plain painter.
void PaintPlain(QPainter &p, const TfrmPrintPreview &form, double scale, QPoint origin, const QRect &page)
{
  p.setRenderHint(QPainter::Antialiasing);
  QFont font(QStringLiteral("Verdana"));
  // The floor of one pixel matters at small scales, since Qt rejects a pixel size of 0. At the PDF
  // scale of 1.5625 the size is int(20.3) = 20.
  font.setPixelSize(std::max(1, int(13 * scale)));
  p.setFont(font);
  for (int i = 0; i < form.ObjectCount; ++i) {
    const kClassPrintObj &o = form.PrintObj[std::size_t(i)];
    // The origin is in scaled pixels and is subtracted after scaling. At scale 1.5625 an object at
    // x = 1000 lands on 1562, less the origin's x.
    const QRect r(int(o.PositionX * scale) - origin.x(), int(o.PositionY * scale) - origin.y(),
                  int(o.SizeX * scale), int(o.SizeY * scale));
    // A null page means no culling, as for the single picture. Otherwise the margin of 200 pixels
    // keeps boxes just off the page, whose wrapped text may spill onto it.
    if (!page.isNull() && !r.adjusted(-200, -200, 200, 200).intersects(page))
      continue;
    p.setPen(QPen(Qt::black, std::max(1.0, scale)));
    p.setBrush(QColor(0xFFF4D6));
    p.drawRect(r);
    p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, o.Name);
  }
  p.setPen(QPen(Qt::darkGray, std::max(1.0, scale)));
  for (int i = 0; i < form.CxnCount; ++i) {
    const kClassPrintCxn &c = form.PrintCxn[std::size_t(i)];
    // Only the first two points are used, which is enough because the fixture sets QuantPoints to
    // 2 for the model's connectors.
    const QPoint a(int(c.StoredPoints[0].x() * scale) - origin.x(), int(c.StoredPoints[0].y() * scale) - origin.y());
    const QPoint b(int(c.StoredPoints[1].x() * scale) - origin.x(), int(c.StoredPoints[1].y() * scale) - origin.y());
    // Normalized before it is widened: for a line running left or up, the adjustment would
    // otherwise move the wrong sides.
    if (!page.isNull() && !QRect(a, b).normalized().adjusted(-20, -20, 20, 20).intersects(page))
      continue;
    p.drawLine(a, b);
  }
}

void BM_PreviewPictureJpegPlainFrame(benchmark::State &state)
{
  PreviewFixture &f = FixtureFor(Target::Sqlite);
  if (!Usable(state, f))
    return;
  Form form(f);
  // The picture's size, found by the preview once.
  if (!form.form.SaveModelImage(f.modelId, f.dir.filePath(QStringLiteral("size.jpg")), 100)) {
    state.SkipWithError("the picture failed");
    return;
  }
  // Read only after SaveModelImage has run, as is DrawOrigin below. That call lies outside the
  // clock, so the plain time covers painting and writing alone.
  const QSize size(form.form.Metafile.Width() + 1, form.form.Metafile.Height() + 1);
  const QString file = f.dir.filePath(QStringLiteral("plain.jpg"));
  QElapsedTimer clock;
  qint64 total = 0;
  int runs = 0;
  for (auto _ : state) {
    clock.start();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      // The inner block ends the painter before the writer reads the image.
      QPainter p(&image);
      PaintPlain(p, form.form, 1.0, QPoint(form.form.DrawOrigin), QRect());
    }
    QImageWriter writer(file, "jpg");
    if (!writer.write(image))
      state.SkipWithError("QImageWriter failed");
    total += clock.nsecsElapsed();
    ++runs;
  }
  f.plainPictureMs = double(total) / std::max(1, runs) / 1e6;
  state.counters["width"] = size.width();
  state.counters["height"] = size.height();
}

void BM_PreviewPictureJpeg(benchmark::State &state)
{
  PreviewFixture &f = FixtureFor(Target::Sqlite);
  if (!Usable(state, f))
    return;
  Form form(f);
  const QString file = f.dir.filePath(QStringLiteral("model.jpg"));
  QElapsedTimer clock;
  qint64 total = 0;
  int runs = 0;
  for (auto _ : state) {
    clock.start();
    // The clock covers the whole call, whatever it does besides painting and encoding.
    if (!form.form.SaveModelImage(f.modelId, file, 100))
      state.SkipWithError("the picture failed");
    total += clock.nsecsElapsed();
    ++runs;
  }
  if (f.plainPictureMs > 0)
    state.counters["x_plain"] = double(total) / std::max(1, runs) / 1e6 / f.plainPictureMs;
  state.counters["file_MB"] = double(QFileInfo(file).size()) / (1 << 20);
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
}

// ---- PDF ----

constexpr int kPdfScale = 25;

void BM_PreviewPdfPlainWriter(benchmark::State &state)
{
  PreviewFixture &f = FixtureFor(Target::Sqlite);
  if (!Usable(state, f))
    return;
  Form form(f);
  // Nothing is printed through this device; it is there so that the preview lays out its grid for
  // the same paper and resolution as in BM_PreviewPdfPages.
  PdfPrinter printer(f.dir.filePath(QStringLiteral("size.pdf")));
  // The page grid as the preview lays it out.
  form.form.InitialScale = kPdfScale;
  form.form.InitialOrientation = 1;
  // Scale and orientation are set before the form is shown, and the grid is read only afterwards.
  // Hiding the form keeps it out of the timed loop.
  form.form.show();
  const int columns = form.form.Preview.Columns, rows = form.form.Preview.Rows;
  form.form.hide();
  const QString file = f.dir.filePath(QStringLiteral("plain.pdf"));
  QElapsedTimer clock;
  qint64 total = 0;
  int runs = 0;
  for (auto _ : state) {
    clock.start();
    QPdfWriter writer(file);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    const QRect page(0, 0, writer.width(), writer.height());
    // Converts model units at 96 dpi to 600 dpi at 25 %: 0.25 * 600 / 96 = 1.5625 pixels per unit.
    const double scale = kPdfScale / 100.0 * 600.0 / 96.0;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        // The painter starts on an open first page, so a new one is asked for only before the
        // later ones. A grid of 5 x 6 makes 29 calls for 30 pages.
        if (r + c > 0)
          writer.newPage();
        PaintPlain(p, form.form, scale, QPoint(c * page.width(), r * page.height()), page);
      }
    // Ending the painter completes the PDF, so it belongs inside the clock and must come before
    // the file size is read.
    p.end();
    total += clock.nsecsElapsed();
    ++runs;
  }
  f.plainPdfMs = double(total) / std::max(1, runs) / 1e6;
  state.counters["pages"] = columns * rows;
  state.counters["file_MB"] = double(QFileInfo(file).size()) / (1 << 20);
}

void BM_PreviewPdfPages(benchmark::State &state)
{
  PreviewFixture &f = FixtureFor(Target::Sqlite);
  if (!Usable(state, f))
    return;
  Form form(f);
  PdfPrinter printer(f.dir.filePath(QStringLiteral("job.pdf")));
  form.form.InitialScale = kPdfScale;
  form.form.InitialOrientation = 1;
  form.form.show();
  const int pages = form.form.Preview.PageCount;
  // The print tells where the PDF went: answered here, so that no box waits
  // for a click whichever application an earlier benchmark made.
  QStringList boxes;
  // The answerer holds a reference to boxes, so it is removed right after the loop, before that
  // list goes out of scope.
  SetMsgAnswerer([&boxes](const MsgRequest &r) {
    boxes << r.text;
    return 0;
  });
  QElapsedTimer clock;
  qint64 total = 0, bytes = 0;
  int runs = 0;
  for (auto _ : state) {
    clock.start();
    form.form.actPrintExecute();
    total += clock.nsecsElapsed();
    ++runs;
    bytes = QFileInfo(printer.printer.outputFileName()).size();
  }
  SetMsgAnswerer({});
  form.form.hide();
  // The notice about printing to a PDF file is expected. The first box with any other text marks
  // the run as failed and is quoted in the message, with its white space collapsed to one line.
  for (const QString &box : boxes)
    if (!box.contains(QStringLiteral("IMPRESSÃO EM ARQUIVO PDF"))) {
      static std::string message;
      message = "a message box: " + box.simplified().toStdString();
      state.SkipWithError(message.c_str());
      break;
    }
  const double ms = double(total) / std::max(1, runs) / 1e6;
  state.counters["pages"] = pages;
  state.counters["ms_per_page"] = ms / std::max(1, pages);
  state.counters["file_MB"] = double(bytes) / (1 << 20);
  if (f.plainPdfMs > 0)
    state.counters["x_plain"] = ms / f.plainPdfMs;
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
}

// Each plain twin runs first: the preview's ratio reads its time.
BENCHMARK_CAPTURE(BM_PreviewLoadSelectsAlone, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_PreviewLoad, Sqlite, Target::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
// MariaDB has its own fixture, so its ratio compares two times taken on the same database.
BENCHMARK_CAPTURE(BM_PreviewLoadSelectsAlone, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_PreviewLoad, MariaDb, Target::MariaDb)->Unit(benchmark::kMillisecond)->Iterations(3);
// The picture and PDF benchmarks use the SQLite fixture only. Running one without its plain twin
// still works, but gives no x_plain.
BENCHMARK(BM_PreviewPictureJpegPlainFrame)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PreviewPictureJpeg)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PreviewPdfPlainWriter)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PreviewPdfPages)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
