/*
 * Times the writing, reading and saving of xlsx workbooks through the application's classes, with
 * versions built on lower layers to compare the large write and read against. The large benchmarks
 * share one file in a temporary folder: the write leaves it there, and each read makes it before
 * its timed loop if it is absent, so any of them can run alone. The small saves take their folder
 * from a helper that fills it and makes the first save once, then keeps both for later calls.
 * Benchmarks run in the order they are registered, which decides what each peak memory figure
 * already includes.
 */
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <xlsxwriter.h>

#include "benchapp.h"
#include "kclassmsexcel.h"
#include "kworkbook.h"
#include "kzippackage.h"
#include "workbookxlsx.h"

// Workbooks of 50,000 rows x 20 columns: written through kClassMSExcel
// (texts, numbers, a filled header row, auto-fit) beside libxlsxwriter
// alone in constant-memory mode; read back by 10,000 A1 reads beside one
// libzip + QXmlStreamReader pass alone. Peak memory is the process's high
// water mark after each run (it only grows, so the order of runs matters).

namespace {

// The header row is counted, so data fills rows 2 to 50,000 and the sheet has 1,000,000 cells.
constexpr int kRows = 50000;
constexpr int kColumns = 20;



// The folder is made at the first call and removed when the process ends, so a file written by one
// benchmark is there for the next.
QString Folder()
{
  static QTemporaryDir dir;
  return dir.path();
}

// Both large writers take their texts from here, so they store the same content; row 2, column 1
// gives "Objeto 2 coluna 1".
QString CellText(int row, int column)
{
  return QStringLiteral("Objeto %1 coluna %2").arg(row).arg(column);
}

QString OursPath()
{
  return Folder() + QStringLiteral("/ours.xlsx");
}

void WriteOurs()
{
  kClassMSExcel xl;
  xl.StartApplication(false);
  xl.NewWorkbook();
  QString address;
  for (int c = 1; c <= kColumns; ++c)
    xl.SetCellText(kClassMSExcel::GetCellAddress(c, 1, address), QStringLiteral("Coluna %1").arg(c));
  QString range;
  xl.SetCellFillColor(kClassMSExcel::GetRangeAddress(1, 1, kColumns, 1, range), 0xFF0000);
  for (int r = 2; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c) {
      // The address takes the column first and then the row, the reverse of CellText.
      kClassMSExcel::GetCellAddress(c, r, address);
      // Odd columns hold text and even ones numbers, ten of each per row. The largest number is
      // 50,000 * 20 = 1,000,000.
      if (c % 2)
        xl.SetCellText(address, CellText(r, c));
      else
        xl.SetCellInteger(address, qint64(r) * c);
    }
  // Fitting comes after the last cell is set, so that it has the whole content to work from.
  xl.AutoFitColumns();
  xl.SaveWorkbookAs(OursPath());
}

void BM_WorkbookWriteThroughLayer(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  for (auto _ : state)
    WriteOurs();
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
  state.counters["cells"] = double(kRows) * kColumns;
}
// The count is fixed at one because a single pass already writes the whole sheet; it also keeps
// the peak figure to one run.
BENCHMARK(BM_WorkbookWriteThroughLayer)->Iterations(1)->Unit(benchmark::kSecond);

void BM_WorkbookWriteLibxlsxwriterAlone(benchmark::State &state)
{
  const QByteArray path = QFile::encodeName(Folder() + QStringLiteral("/alone.xlsx"));
  for (auto _ : state) {
    lxw_workbook_options options = {};
    // In this mode the library keeps only the current row in memory, so cells must be written row
    // by row, as the loops below do.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(path.constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *header = workbook_add_format(wb);
    format_set_bg_color(header, 0x0000FF);
    lxw_format *integer = workbook_add_format(wb);
    format_set_num_format(integer, "#,##0");
    // The library counts rows and columns from 0, hence the - 1 on indexes that otherwise match
    // those of WriteOurs.
    for (int c = 1; c <= kColumns; ++c)
      worksheet_write_string(ws, 0, lxw_col_t(c - 1), QStringLiteral("Coluna %1").arg(c).toUtf8().constData(),
                             header);
    for (int r = 2; r <= kRows; ++r)
      for (int c = 1; c <= kColumns; ++c) {
        if (c % 2)
          worksheet_write_string(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), CellText(r, c).toUtf8().constData(),
                                 nullptr);
        else
          worksheet_write_number(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), double(r) * c, integer);
      }
    // Closing writes the file and frees the workbook with its sheets and formats, so it belongs
    // inside the timed loop.
    workbook_close(wb);
  }
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
}
BENCHMARK(BM_WorkbookWriteLibxlsxwriterAlone)->Iterations(1)->Unit(benchmark::kSecond);

void BM_WorkbookRead10000CellsThroughLayer(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  // Done before the loop, so making the file does not count in the time, though it does in the
  // peak memory.
  if (!QFile::exists(OursPath()))
    WriteOurs();
  for (auto _ : state) {
    kClassMSExcel xl;
    xl.StartApplication(false);
    xl.OpenWorkbook(OursPath());
    QString text;
    // The file is opened once per iteration and the same cell is then read 10,000 times, so the
    // time is that of one opening plus repeated reads.
    for (int i = 0; i < 10000; ++i)
      xl.GetCellText(QStringLiteral("A1"), text);
    benchmark::DoNotOptimize(text);
  }
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
}
BENCHMARK(BM_WorkbookRead10000CellsThroughLayer)->Iterations(1)->Unit(benchmark::kSecond);

void BM_WorkbookReadOnePassAlone(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  if (!QFile::exists(OursPath()))
    WriteOurs();
  for (auto _ : state) {
    kZipPackage zip;
    QString why;
    zip.Open(OursPath(), kXlsxMaxEntries, why);
    QByteArray data;
    zip.Read(QStringLiteral("xl/worksheets/sheet1.xml"), kXlsxMaxPartBytes, data, why);
    QXmlStreamReader x(data);
    qint64 values = 0;
    // Counting the text tokens gives the pass a result to keep, so the parsing cannot be optimized
    // away.
    while (!x.atEnd())
      if (x.readNext() == QXmlStreamReader::Characters)
        ++values;
    benchmark::DoNotOptimize(values);
  }
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
}
BENCHMARK(BM_WorkbookReadOnePassAlone)->Iterations(1)->Unit(benchmark::kSecond);

// A small workbook (20 rows x 5 columns) saved into a folder of 100,000
// files beside the same save into an empty folder, in one run. A run looks
// for leftovers in a folder once, at its first save there: first_save_ms is
// that save (made once, before the timed ones), the iterations the saves
// after it.
constexpr int kCrowd = 100000;

kWorkbook SmallBook()
{
  kWorkbook book;
  book.sheets.emplace_back(QStringLiteral("Dados"));
  for (int r = 1; r <= 20; ++r)
    for (int c = 1; c <= 5; ++c) {
      kWorkbookCell &cell = book.sheets[0].Touch(r, c);
      cell.kind = kCellKind::Text;
      cell.text = CellText(r, c);
    }
  return book;
}

// A negative firstSaveMs with an empty why means not tried yet; with why set, the preparation
// failed.
struct SaveFolder {
  QTemporaryDir dir;
  double firstSaveMs = -1;
  QString why;
};

// Prepares each folder at most once: success sets the time and failure sets why, and either one
// stops a second attempt.
SaveFolder &Prepared(bool crowded)
{
  static SaveFolder folders[2];
  SaveFolder &f = folders[crowded ? 1 : 0];
  if (f.firstSaveMs < 0 && f.why.isEmpty()) {
    // For the empty folder the condition is false at once and no file is made.
    for (int i = 0; crowded && i < kCrowd; ++i) {
      const QByteArray name = QFile::encodeName(f.dir.path()) + QByteArray("/arquivo-") + QByteArray::number(i) + ".txt";
      // O_EXCL makes the call fail if the name exists, so each success adds one new file to the
      // folder.
      const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) {
        f.why = QStringLiteral("a pasta cheia não pôde ser feita");
        return f;
      }
      ::close(fd);
    }
    // Started only after the files are made, so filling the folder stays out of the figure;
    // 2,500,000 ns is stored as 2.5.
    QElapsedTimer first;
    first.start();
    if (SaveXlsx(SmallBook(), f.dir.path() + QStringLiteral("/pequena.xlsx"), f.why))
      f.firstSaveMs = double(first.nsecsElapsed()) / 1e6;
  }
  return f;
}

void SaveSmallWorkbook(benchmark::State &state, bool crowded)
{
  SaveFolder &folder = Prepared(crowded);
  if (folder.firstSaveMs < 0) {
    state.SkipWithError(folder.why.toUtf8().constData());
    return;
  }
  const kWorkbook book = SmallBook();
  // The same name as the first save, so each timed save replaces an existing file.
  const QString path = folder.dir.path() + QStringLiteral("/pequena.xlsx");
  QString why;
  for (auto _ : state)
    if (!SaveXlsx(book, path, why)) {
      state.SkipWithError(why.toUtf8().constData());
      return;
    }
  state.counters["first_save_ms"] = folder.firstSaveMs;
  state.counters["files_beside"] = crowded ? kCrowd : 0;
}

void BM_SmallWorkbookSaveInAnEmptyFolder(benchmark::State &state) { SaveSmallWorkbook(state, false); }
BENCHMARK(BM_SmallWorkbookSaveInAnEmptyFolder)->Unit(benchmark::kMillisecond);

void BM_SmallWorkbookSaveInAFolderOf100000Files(benchmark::State &state) { SaveSmallWorkbook(state, true); }
BENCHMARK(BM_SmallWorkbookSaveInAFolderOf100000Files)->Unit(benchmark::kMillisecond);

}  // namespace
