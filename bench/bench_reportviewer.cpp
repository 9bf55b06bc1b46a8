// The report viewer: a SQL Miner statement of 100,000 dbObjectOcc rows into
// the grid (read, classify, fit) beside the same SELECT through kAdoQuery
// alone; the spreadsheet and CSV exports of those rows beside libxlsxwriter
// alone writing the same cells and a plain write of the same bytes; a
// statement stopped at its time limit beside that limit.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QFontMetrics>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <charconv>
#include <map>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <xlsxwriter.h>

#include "benchapp.h"
#include "benchbeside.h"
#include "benchkept.h"
#include "benchrepository.h"
#include "formanalysereport.h"
#include "reportexports.h"
#include "reportsqlgate.h"

namespace {

using benchrepo::Target;

constexpr int kRows = 100000;
const char *const kStatement =
    "SELECT ObjectOccID, ObjectID, ModelID, PositionX, PositionY, SizeX, SizeY FROM dbObjectOcc";

struct Bench {
  QTemporaryDir dir;
  std::unique_ptr<benchrepo::Repo> repo;
  QString error;
  kReportResult result;
};

Bench &Repository()
{
  benchapp::EnsureGuiApp();
  static Bench b;
  if (!b.repo && b.error.isEmpty()) {
    b.repo = std::make_unique<benchrepo::Repo>("viewer");
    benchkept::UntilEnd([] { b.result = kReportResult(); b.repo.reset(); });
    b.error = benchrepo::OpenRepo(*b.repo, Target::Sqlite, b.dir.path() + "/viewer.sqlite", "viewer");
    if (b.error.isEmpty()) {
      QSqlDatabase db = b.repo->connection.Database();
      db.transaction();
      QSqlQuery q(db);
      q.prepare("INSERT INTO dbObjectOcc (ObjectOccID, ObjectID, ModelID, PositionX, PositionY, SizeX, SizeY, Color, "
                "FlagOpen) VALUES (?, ?, ?, ?, ?, 128, 64, 0, 0)");
      for (int s = 0; s < kRows; ++s) {
        q.addBindValue(QStringLiteral("S%1").arg(s));
        q.addBindValue(QStringLiteral("O%1").arg(s % 2000));
        q.addBindValue(QStringLiteral("M%1").arg(s % 100));
        q.addBindValue(s % 3000);
        q.addBindValue(s % 2000);
        q.exec();
      }
      db.commit();
      b.repo->query.SetConnection(&b.repo->connection);
    }
  }
  // The exports' rows, read once whichever benchmark runs first.
  if (b.error.isEmpty() && b.result.RecordCount() == 0) {
    kReportConnection connection;
    if (connection.OpenFrom(b.repo->connection.Database(), b.error))
      connection.Run(QString::fromLatin1(kStatement), b.result, b.error);
  }
  return b;
}

void BM_ViewerMinerIntoGrid(benchmark::State &state)
{
  Bench &b = Repository();
  if (!b.error.isEmpty()) {
    state.SkipWithError(b.error.toStdString().c_str());
    return;
  }
  kReportConnection connection;
  QString error;
  if (!connection.OpenFrom(b.repo->connection.Database(), error)) {
    state.SkipWithError(error.toStdString().c_str());
    return;
  }
  const QFontMetrics fm(QFont(QStringLiteral("Arial"), 9));
  for (auto _ : state) {
    kReportResult result;
    connection.Run(QString::fromLatin1(kStatement), result, error);
    // The grid's fit: titles and the first 48 rows.
    int width = 0;
    for (int r = 0; r < std::min(48, result.RecordCount()); ++r)
      for (int c = 0; c < result.FieldCount(); ++c)
        width += fm.horizontalAdvance(kReportGridModel::DisplayText(result, r, c));
    benchmark::DoNotOptimize(width);
    b.result = std::move(result);
  }
  state.counters["rows"] = b.result.RecordCount();
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
}
BENCHMARK(BM_ViewerMinerIntoGrid)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ViewerAdoQueryAlone(benchmark::State &state)
{
  Bench &b = Repository();
  if (!b.error.isEmpty()) {
    state.SkipWithError(b.error.toStdString().c_str());
    return;
  }
  for (auto _ : state) {
    b.repo->query.SetSql(QString::fromLatin1(kStatement));
    b.repo->query.Open();
    benchmark::DoNotOptimize(b.repo->query.RecordCount());
    b.repo->query.Close();
  }
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
}
BENCHMARK(BM_ViewerAdoQueryAlone)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ViewerExcelExport(benchmark::State &state)
{
  Bench &b = Repository();
  if (b.result.RecordCount() == 0) {
    state.SkipWithError("no grid result");
    return;
  }
  for (auto _ : state) {
    QString error;
    WriteReportWorkbook(b.result, "ZORV", false, false, b.dir.path() + "/viewer.xlsx", error);
  }
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
}
BENCHMARK(BM_ViewerExcelExport)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ViewerLibxlsxwriterAlone(benchmark::State &state)
{
  Bench &b = Repository();
  if (b.result.RecordCount() == 0) {
    state.SkipWithError("no grid result");
    return;
  }
  const QByteArray path = QFile::encodeName(b.dir.path() + "/alone.xlsx");
  for (auto _ : state) {
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(path.constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    for (int c = 0; c < b.result.FieldCount(); ++c)
      worksheet_write_string(ws, 0, lxw_col_t(c), b.result.names.at(c).toUtf8().constData(), nullptr);
    for (int r = 0; r < b.result.RecordCount(); ++r)
      for (int c = 0; c < b.result.FieldCount(); ++c) {
        const QVariant &v = b.result.Value(r, c);
        if (v.metaType().id() == QMetaType::QString)
          worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
        else if (v.toLongLong() != 0)
          worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), v.toDouble(), nullptr);
      }
    workbook_close(wb);
  }
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
}
BENCHMARK(BM_ViewerLibxlsxwriterAlone)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ViewerCsvExport(benchmark::State &state)
{
  Bench &b = Repository();
  if (b.result.RecordCount() != kRows) {
    state.SkipWithError("no grid result");
    return;
  }
  for (auto _ : state)
    WriteReportCsv(b.result, "t", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), b.dir.path() + "/viewer.csv");
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
}
BENCHMARK(BM_ViewerCsvExport)->Iterations(3)->Unit(benchmark::kMillisecond);

// The limit: the same values formatted plainly (texts quoted as they are,
// whole numbers by QString::number) into the same bytes, written to a
// temporary name in the folder and renamed over the file, as every file of
// the program is, and synced to disk first, as the export's save does.
void BM_ViewerCsvPlainWrite(benchmark::State &state)
{
  Bench &b = Repository();
  if (b.result.RecordCount() != kRows) {
    state.SkipWithError("no grid result");
    return;
  }
  const QString path = b.dir.path() + "/plain.csv";
  for (auto _ : state) {
    QString text;
    text.reserve((1 << 20) + (1 << 12));
    for (const QString &name : b.result.names)
      text += name + QLatin1Char(';');
    text += QStringLiteral("\r\n");
    QFile f(path + QStringLiteral(".part"));
    f.open(QIODevice::WriteOnly);
    f.write("\xEF\xBB\xBF");
    for (int r = 0; r < b.result.RecordCount(); ++r) {
      for (int c = 0; c < b.result.FieldCount(); ++c) {
        const QVariant &v = b.result.Value(r, c);
        text += QLatin1Char('"');
        if (v.metaType().id() == QMetaType::QString) {
          text += *static_cast<const QString *>(v.constData());
        } else {
          char digits[24];
          text += QLatin1StringView(digits, std::to_chars(digits, digits + sizeof digits, v.toLongLong()).ptr - digits);
        }
        text += QLatin1StringView("\";");
      }
      text += QLatin1StringView("\r\n");
      if (text.size() >= (1 << 20)) {
        f.write(text.toUtf8());
        text.resize(0);
      }
    }
    text += QStringLiteral(" \r\n \r\n \r\n") + QStringLiteral("t;02/01/2026 03:04:05\r\n");
    f.write(text.toUtf8());
    // Synced before the rename, as the export's save syncs its file.
    f.flush();
    ::fdatasync(f.handle());
    f.close();
    std::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(path).constData());
  }
  // The limit writes the export's bytes, or it is no limit.
  QFile p(path);
  if (p.open(QIODevice::ReadOnly))
    state.counters["same_bytes"] =
        p.readAll() == ReportCsvBytes(b.result, "t", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))) ? 1 : 0;
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
}
BENCHMARK(BM_ViewerCsvPlainWrite)->Iterations(3)->Unit(benchmark::kMillisecond);

// A SQL Miner statement that would count 10^12 rows, run on the viewer's
// connection with a time limit of 1.5 s (SQLite: 0; MariaDB: 1, when the
// test server's variables are set): the wall time until it is stopped
// (stopped_ms), beside the limit itself (limit_ms), and what the stop took
// past it (past_limit_ms); then the next statement runs. Medians.
void BM_ViewerMinerStatementStoppedAtTheTimeLimit(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  const Target target = state.range(0) == 0 ? Target::Sqlite : Target::MariaDb;
  static QTemporaryDir dir;
  static std::map<Target, std::unique_ptr<benchrepo::Repo>> repos;
  static std::map<Target, QString> errors;
  std::unique_ptr<benchrepo::Repo> &repo = repos[target];
  if (!repo) {
    repo = std::make_unique<benchrepo::Repo>("viewerlimit");
    benchkept::UntilEnd([&repo] { repo.reset(); });
    errors[target] = benchrepo::OpenRepo(*repo, target, dir.path() + "/viewerlimit.sqlite", "viewerlimit");
  }
  QString error = errors[target];
  kReportConnection connection;
  static std::string failure;
  failure.clear();
  if (!error.isEmpty() || !connection.OpenFrom(repo->connection.Database(), error)) {
    failure = error.toStdString();
    state.SkipWithError(failure.c_str());
    return;
  }
  constexpr int kLimitMs = 1500;
  connection.SetTimeLimit(kLimitMs);
  QString digits = QStringLiteral("(SELECT 0 AS i");
  for (int d = 1; d <= 9; ++d)
    digits += QStringLiteral(" UNION ALL SELECT %1").arg(d);
  digits += QLatin1Char(')');
  QString endless = QStringLiteral("SELECT COUNT(*) AS n FROM ") + digits + QStringLiteral(" a");
  for (const char *alias : {"b", "c", "d", "e", "f", "g", "h", "k", "m", "p", "q"})
    endless += QStringLiteral(", ") + digits + QLatin1Char(' ') + QLatin1String(alias);
  std::vector<double> stopped;
  for (auto _ : state) {
    kReportResult result;
    QString why;
    const double w0 = benchbeside::WallMs();
    const bool ran = connection.Run(endless, result, why);
    stopped.push_back(benchbeside::WallMs() - w0);
    state.PauseTiming();
    kReportResult next;
    QString nextWhy;
    const bool nextRan = connection.Run(QStringLiteral("SELECT Name FROM dbObject"), next, nextWhy);
    state.ResumeTiming();
    if (ran || why != kReportConnection::TimeLimitText(kLimitMs) || !nextRan) {
      failure = ran ? std::string("the statement was not stopped") : (nextRan ? why : nextWhy).toStdString();
      state.SkipWithError(failure.c_str());
      break;
    }
  }
  if (!failure.empty())
    return;
  const double median = benchbeside::Median(stopped);
  state.counters["limit_ms"] = kLimitMs;
  state.counters["stopped_ms"] = median;
  state.counters["past_limit_ms"] = median - kLimitMs;
}
BENCHMARK(BM_ViewerMinerStatementStoppedAtTheTimeLimit)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
