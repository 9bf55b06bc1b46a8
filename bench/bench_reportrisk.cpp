#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include "benchapp.h"
#include "benchrepository.h"
#include "formreportriscs.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_projects.h"
#include "riskreporthost.h"
#include "zodov_functions_settings.h"

// The risk workbook of a project of 600 risks giving 800 report rows (200
// risks with two impacts), beside the same dbObject rows read by one query
// and libxlsxwriter alone writing the same cells.

namespace {

constexpr int kRisks = 600;
constexpr int kDoubled = 200;

class BenchRiskHost : public kRiskReportHost {
 public:
  QStringList GetModelSubtreeIdList(const QString &modelId) override { return {modelId}; }
  const kFindModelFilter *ModelFilter() override { return nullptr; }
  bool HasRight(int) override { return true; }
  QString CurrentUserId() override { return QStringLiteral("bench"); }
  bool HasFullAccess() override { return false; }
};

bool AddObject(kAdoQuery &q, const QString &id, const QString &name, int type)
{
  return SqlInsertRow(q, "dbObject",
                      {{"ObjectID", id},
                       {"GroupID", "G"},
                       {"Name", name},
                       {"ObjectType", type},
                       {"Description", "Uma descrição\r\ncom duas linhas"},
                       {"FreeText01", "Alto"},
                       {"FlagOpen", 0}}) == 1 &&
         SqlInsertRow(q, "dbObjectOcc",
                      {{"ObjectOccID", QString("S" + id)},
                       {"ObjectID", id},
                       {"ModelID", "M"},
                       {"PositionX", 10},
                       {"PositionY", 10},
                       {"SizeX", 128},
                       {"SizeY", 64},
                       {"Color", 0},
                       {"FlagOpen", 0}}) == 1;
}

bool FillRiskProject(benchrepo::Repo &repo)
{
  kAdoQuery &q = repo.query;
  q.SetConnection(&repo.connection);
  return SqlInTransaction(q, [&] {
    if (!DbCreateDatabaseRow(q, "P", "Bench", QString(), "u", "m") ||
        !DbCreateGroupRow(q, "G", "Grupo", "P", QString(), "u", "m") ||
        !DbCreateModelRow(q, "M", "G", "0", "Mapa", kClassRisk::kRiskMapModelType, 1, QString(), "u", "m"))
      return false;
    int links = 0;
    for (int i = 0; i < kRisks; ++i) {
      const QString risk = QStringLiteral("RISK-OBJECT-%1").arg(i, 5, 10, QLatin1Char('0'));
      if (!AddObject(q, risk, QStringLiteral("Agravante %1").arg(i, 5, 10, QLatin1Char('0')), kClassRisk::kRiskType))
        return false;
      for (int k = 0; k < (i < kDoubled ? 2 : 1); ++k) {
        const QString impact = QStringLiteral("IMPACT-OBJECT-%1-%2").arg(i).arg(k);
        const QString c = QStringLiteral("CXN-%1").arg(++links);
        if (!AddObject(q, impact, QStringLiteral("Impacto %1 %2").arg(i).arg(k), kClassRisk::kImpactType) ||
            !DbCreateConnectorRow(q, c, "G", "audita", std::uint8_t(kClassRisk::kAudits), impact, risk, "u", "m") ||
            !DbCreateConnectorOccRow(q, "D" + c, c, "M", "S" + impact, "S" + risk, 0, 0, 0))
          return false;
      }
    }
    return true;
  });
}

struct RiskBench {
  QTemporaryDir dir;
  benchrepo::Repo repo{QStringLiteral("risk")};
  bool ok = false;
  RiskBench()
  {
    ok = benchrepo::OpenRepo(repo, benchrepo::Target::Sqlite, dir.filePath("risk.sqlite"), "risk").isEmpty() &&
         FillRiskProject(repo);
  }
};

void BM_RiskWorkbook(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  RiskBench b;
  if (!b.ok) {
    state.SkipWithError("repository not filled");
    return;
  }
  IniWriteLastPath(QStringLiteral("Report.Fad"), b.dir.path() + QLatin1Char('/'));
  kAdoQuery report(&b.repo.connection), lookup(&b.repo.connection);
  kClassMethodology methodology;
  BenchRiskHost host;
  TfrmReportRiscs form(&report, &lookup, &methodology, &host);
  form.SetProject(QStringLiteral("P"));
  form.FormShow();
  bool built = true;
  for (auto _ : state)
    built = form.BuildReport() && built;
  if (!built || form.Engine().RowCount() != kRisks + kDoubled)
    state.SkipWithError("report not built");
  state.counters["rows"] = form.Engine().RowCount();
  // The engine's share of the run.
  kClassRisk engine;
  engine.SetContext(&report, QStringLiteral("P"), QStringLiteral("Bench"), QStringLiteral("bench"));
  QElapsedTimer timer;
  timer.start();
  engine.Build();
  state.counters["build_s"] = double(timer.nsecsElapsed()) / 1e9;
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
}
BENCHMARK(BM_RiskWorkbook)->Iterations(1)->Unit(benchmark::kSecond);

void BM_RiskObjectsOneQuery(benchmark::State &state)
{
  RiskBench b;
  if (!b.ok) {
    state.SkipWithError("repository not filled");
    return;
  }
  int rows = 0;
  for (auto _ : state) {
    rows = 0;
    if (SqlOpenQuery(b.repo.query, "SELECT Name, Description, Identifier, Status, FreeText01, FreeText02,"
                                   " FreeText03, FreeText04, FreeText05, FreeText06, FreeText07, FreeText08,"
                                   " FreeText09, FreeText10, FreeText11 FROM dbObject"))
      for (; !b.repo.query.Eof(); b.repo.query.Next())
        rows += !b.repo.query.Field(0).toString().isEmpty();
    b.repo.query.Close();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_RiskObjectsOneQuery)->Iterations(1)->Unit(benchmark::kSecond);

void BM_RiskLibxlsxwriterAlone(benchmark::State &state)
{
  QTemporaryDir dir;
  const QByteArray path = QFile::encodeName(dir.filePath("alone.xlsx"));
  const kClassRisk engine;
  for (auto _ : state) {
    lxw_workbook *wb = workbook_new(path.constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *white = workbook_add_format(wb);
    format_set_bg_color(white, 0xFFFFFF);
    for (int c = 0; c < engine.ColumnCount(); ++c) {
      const kClassRisk::sColFormat &f = engine.Column(c);
      lxw_format *header = workbook_add_format(wb);
      const int bgr = f.fillColor;
      format_set_bg_color(header, lxw_color_t((bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF)));
      worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), f.width, nullptr);
      worksheet_write_string(ws, 0, lxw_col_t(c), f.caption.toUtf8().constData(), header);
    }
    for (int r = 0; r < kRisks + kDoubled; ++r)
      for (int c = 0; c < engine.ColumnCount(); ++c)
        worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), c % 4 ? "-" : "Agravante 00001", white);
    workbook_close(wb);
  }
}
BENCHMARK(BM_RiskLibxlsxwriterAlone)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
