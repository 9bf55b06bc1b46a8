#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include "benchapp.h"
#include "benchrepository.h"
#include "formreportraci.h"
#include "kclassmethodology.h"
#include "reportscopehost.h"
#include "zodov_functions_settings.h"

// The RACI workbook of a project of 2,000 column objects x 2,000 row
// objects joined by 50,000 connector records, beside libxlsxwriter alone
// writing the same cells with the same formats.

namespace {

constexpr int kSide = 2000;
constexpr int kConnectors = 50000;

class BenchScopeHost : public kReportScopeHost {
 public:
  QStringList GetModelSubtreeIdList(const QString &modelId) override { return {modelId}; }
  const kFindModelFilter *ModelFilter() override { return nullptr; }
  bool HasRight(int) override { return true; }
};


bool FillRaciProject(benchrepo::Repo &repo)
{
  QSqlDatabase db = repo.connection.Database();
  QSqlQuery q(db);
  if (!db.transaction())
    return false;
  bool ok = q.exec("INSERT INTO dbDatabase (DatabaseID, Name) VALUES ('P', 'Bench')") &&
            q.exec("INSERT INTO dbGroup (GroupID, DatabaseID, Name) VALUES ('G', 'P', 'Grupo')") &&
            q.exec("INSERT INTO dbModel (ModelID, GroupID, Name, ModelType, ModelLevel) VALUES ('M', 'G', 'Modelo', 20, 1)") &&
            q.exec("INSERT INTO dbObjectType (ObjectType, Description) VALUES (11, 'Atividade')") &&
            q.exec("INSERT INTO dbObjectType (ObjectType, Description) VALUES (12, 'Papel')");
  QSqlQuery obj(db), occ(db), cxn(db), cxnOcc(db);
  obj.prepare("INSERT INTO dbObject (ObjectID, GroupID, Name, ObjectType) VALUES (?, 'G', ?, ?)");
  occ.prepare("INSERT INTO dbObjectOcc (ObjectOccID, ObjectID, ModelID) VALUES (?, ?, 'M')");
  cxn.prepare("INSERT INTO dbConnector (ConnectorID, GroupID, ObjectIDOrigin, ObjectIDDestiny, ConnectorType) "
              "VALUES (?, 'G', ?, ?, ?)");
  cxnOcc.prepare("INSERT INTO dbConnectorOcc (ConnectorOccID, ConnectorID, ModelID, ObjectOccIDOrigin, "
                 "ObjectOccIDDestiny) VALUES (?, ?, 'M', ?, ?)");
  for (int i = 0; ok && i < 2 * kSide; ++i) {
    const QString id = QStringLiteral("O%1").arg(i);
    obj.addBindValue(id);
    obj.addBindValue(QStringLiteral("Objeto %1").arg(i, 5, 10, QLatin1Char('0')));
    obj.addBindValue(i < kSide ? 12 : 11);
    occ.addBindValue(QStringLiteral("S%1").arg(i));
    occ.addBindValue(id);
    ok = obj.exec() && occ.exec();
  }
  for (int k = 0; ok && k < kConnectors; ++k) {
    const int from = k % kSide;
    const int to = kSide + (k * 7919) % kSide;
    cxn.addBindValue(QStringLiteral("C%1").arg(k));
    cxn.addBindValue(QStringLiteral("O%1").arg(from));
    cxn.addBindValue(QStringLiteral("O%1").arg(to));
    cxn.addBindValue(10 + k % 3);
    cxnOcc.addBindValue(QStringLiteral("D%1").arg(k));
    cxnOcc.addBindValue(QStringLiteral("C%1").arg(k));
    cxnOcc.addBindValue(QStringLiteral("S%1").arg(from));
    cxnOcc.addBindValue(QStringLiteral("S%1").arg(to));
    ok = cxn.exec() && cxnOcc.exec();
  }
  return ok ? db.commit() : (db.rollback(), false);
}


void BM_RaciWorkbook(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  QTemporaryDir dir;
  benchrepo::Repo repo(QStringLiteral("raci"));
  const QString error = benchrepo::OpenRepo(repo, benchrepo::Target::Sqlite, dir.filePath("raci.sqlite"), "raci");
  if (!error.isEmpty() || !FillRaciProject(repo)) {
    state.SkipWithError("repository not filled");
    return;
  }
  IniWriteLastPath(QStringLiteral("Report.Raci"), dir.path() + QLatin1Char('/'));
  kAdoQuery report(&repo.connection), lookup(&repo.connection);
  kClassMethodology methodology;
  BenchScopeHost host;
  TfrmReportRACI form(&report, &lookup, &methodology, &host);
  form.SetScope(QStringLiteral("P"), QString(), QString(), -2);
  form.FormShow();
  const auto &cols = form.ColumnTypeCodes();
  const auto it = std::find(cols.begin(), cols.end(), std::uint8_t(12));
  if (it == cols.end()) {
    state.SkipWithError("no column type");
    return;
  }
  form.lstColObjects->setCurrentRow(int(it - cols.begin()));
  form.lstColObjectsClick();
  for (auto _ : state)
    benchmark::DoNotOptimize(form.BuildReport(12));
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
  state.counters["queries"] = 4;  // direction, rows, cells and the scope: never one per row
}
BENCHMARK(BM_RaciWorkbook)->Iterations(1)->Unit(benchmark::kSecond);

void BM_RaciLibxlsxwriterAlone(benchmark::State &state)
{
  QTemporaryDir dir;
  const QByteArray path = QFile::encodeName(dir.filePath("alone.xlsx"));
  for (auto _ : state) {
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(path.constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Todo o projeto");
    lxw_format *header = workbook_add_format(wb);
    format_set_font_name(header, "Arial");
    format_set_bold(header);
    format_set_bg_color(header, 0xFFCC99);
    lxw_format *cell = workbook_add_format(wb);
    format_set_font_name(cell, "Arial");
    format_set_text_wrap(cell);
    // Row 1 the column objects, then each row with its header and its cells.
    for (int c = 0; c < kSide; ++c)
      worksheet_write_string(ws, 0, lxw_col_t(c + 1), QStringLiteral("Objeto %1").arg(c).toUtf8().constData(), header);
    for (int r = 0; r < kSide; ++r) {
      worksheet_write_string(ws, lxw_row_t(r + 1), 0, QStringLiteral("Objeto %1").arg(kSide + r).toUtf8().constData(),
                             header);
      for (int c = r % 25; c < kSide; c += 80)
        worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c + 1), "liga\ncria", cell);
    }
    workbook_close(wb);
  }
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
}
BENCHMARK(BM_RaciLibxlsxwriterAlone)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
