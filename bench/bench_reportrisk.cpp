#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

#include <xlsxwriter.h>

#include "benchapp.h"
#include "benchrepository.h"
#include "formreportriscs.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_projects.h"
#include "riskreporthost.h"
#include "workbookxlsx.h"
#include "zodov_functions_settings.h"

// The risk workbook of a project of 600 risks giving 800 report rows (200
// risks with two impacts), on SQLite (argument 0) and MariaDB (1), beside
// its limit: the risk/impact pairs read by one join through QSqlQuery, their
// cell texts made, and libxlsxwriter alone writing the report's cells (the
// same texts, fills and widths, checked by reading both workbooks back).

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

// The workbooks go to a folder one level down: the form's save dialog
// watches the folder and its parent, and watching this machine's crowded
// /tmp costs the kernel a walk of its every entry.
struct OutFolder {
  QTemporaryDir top;
  QString path() const { return top.filePath(QStringLiteral("out")); }
  QString filePath(const QString &name) const { return path() + QLatin1Char('/') + name; }
  OutFolder() { QDir().mkpath(path()); }
};

struct RiskBench {
  OutFolder dir;
  benchrepo::Repo repo;
  QString error;
  explicit RiskBench(const benchmark::State &state)
      : repo(state.range(0) ? QStringLiteral("riskm") : QStringLiteral("risk"))
  {
    error = benchrepo::OpenRepo(repo, state.range(0) ? benchrepo::Target::MariaDb : benchrepo::Target::Sqlite,
                                dir.filePath("risk.sqlite"), state.range(0) ? "riskm" : "risk");
    if (error.isEmpty() && !FillRiskProject(repo))
      error = QStringLiteral("repository not filled");
  }
};

// The report's form on the project, shown, saving into the bench's folder.
struct RiskForm {
  kAdoQuery report, lookup;
  kClassMethodology methodology;
  BenchRiskHost host;
  std::unique_ptr<TfrmReportRiscs> form;
  explicit RiskForm(RiskBench &b) : report(&b.repo.connection), lookup(&b.repo.connection)
  {
    IniWriteLastPath(QStringLiteral("Report.Fad"), b.dir.path() + QLatin1Char('/'));
    form = std::make_unique<TfrmReportRiscs>(&report, &lookup, &methodology, &host);
    form->SetProject(QStringLiteral("P"));
    form->FormShow();
  }
};

// The report's workbook, built once by the form.
QString BuildWithForm(RiskBench &b, int *rows = nullptr)
{
  RiskForm shown(b);
  TfrmReportRiscs &form = *shown.form;
  if (!form.BuildReport())
    return QString();
  if (rows)
    *rows = form.Engine().RowCount();
  return form.LastGeneratedFile();
}

void BM_RiskWorkbook(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  RiskBench b(state);
  if (!b.error.isEmpty()) {
    state.SkipWithError(b.error.toStdString().c_str());
    return;
  }
  RiskForm shown(b);
  TfrmReportRiscs &form = *shown.form;
  // The first run pays for the process's first workbook and for the scan
  // its save dialog starts in the background when the form shows: told
  // apart, not timed.
  QElapsedTimer first;
  first.start();
  bool built = form.BuildReport();
  state.counters["first_s"] = double(first.nsecsElapsed()) / 1e9;
  QCoreApplication::processEvents();
  for (auto _ : state)
    built = form.BuildReport() && built;
  if (!built || form.Engine().RowCount() != kRisks + kDoubled)
    state.SkipWithError("report not built");
  state.counters["rows"] = form.Engine().RowCount();
  // The engine's share of the run.
  kClassRisk engine;
  engine.SetContext(&shown.report, QStringLiteral("P"), QStringLiteral("Bench"), QStringLiteral("bench"));
  QElapsedTimer timer;
  timer.start();
  engine.Build();
  state.counters["build_s"] = double(timer.nsecsElapsed()) / 1e9;
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
}
BENCHMARK(BM_RiskWorkbook)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// The limit's read: every risk of the project's risk maps with each impact
// auditing it in a risk map, one join, and the cell texts of each pair
// (columns of the other groups stay "-").
struct PairCells {
  int columns = 0;
  QVector<QStringList> rows;
};

bool ReadPairs(QSqlDatabase db, PairCells &out)
{
  const kClassRisk shape;
  out.columns = shape.ColumnCount();
  out.rows.clear();
  // The risk's and the impact's shown fields, in the columns' order.
  QStringList riskFields, impactFields;
  for (int c = 0; c < shape.ColumnCount(); ++c) {
    if (shape.Column(c).group == 3)
      riskFields << "R." + shape.Column(c).sourceField;
    else if (shape.Column(c).group == 4)
      impactFields << "I." + shape.Column(c).sourceField;
  }
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare("SELECT DISTINCT R.Name, R.ObjectID, " + riskFields.join(", ") + ", I.Name, I.ObjectID, " +
                 impactFields.join(", ") +
                 " FROM dbGroup G JOIN dbModel M ON M.GroupID = G.GroupID"
                 " JOIN dbObjectOcc RO ON RO.ModelID = M.ModelID"
                 " JOIN dbObject R ON R.ObjectID = RO.ObjectID AND R.ObjectType = ?"
                 " LEFT JOIN (dbConnector C JOIN dbConnectorOcc CO ON CO.ConnectorID = C.ConnectorID"
                 " JOIN dbModel CM ON CM.ModelID = CO.ModelID AND CM.ModelType = ?"
                 " JOIN dbObject I ON I.ObjectID = C.ObjectIDOrigin AND I.ObjectType = ?)"
                 " ON C.ObjectIDDestiny = R.ObjectID AND C.ConnectorType = ?"
                 " WHERE G.DatabaseID = ? AND M.ModelType = ?"
                 " ORDER BY R.Name, R.ObjectID, I.Name, I.ObjectID"))
    return false;
  for (const QVariant &v : {QVariant(kClassRisk::kRiskType), QVariant(kClassRisk::kRiskMapModelType),
                            QVariant(kClassRisk::kImpactType), QVariant(kClassRisk::kAudits), QVariant("P"),
                            QVariant(kClassRisk::kRiskMapModelType)})
    q.addBindValue(v);
  if (!q.exec())
    return false;
  const int impactAt = 2 + int(riskFields.size());
  while (q.next()) {
    QStringList cells(out.columns, QStringLiteral("-"));
    int r = 2, i = impactAt + 2;
    const bool impact = !q.value(impactAt).isNull();
    for (int c = 0; c < out.columns; ++c) {
      if (shape.Column(c).group == 3)
        cells[c] = kClassRisk::FormatCellValue(q.value(r++).toString());
      else if (shape.Column(c).group == 4 && impact)
        cells[c] = kClassRisk::FormatCellValue(q.value(i++).toString());
    }
    out.rows.append(cells);
  }
  return true;
}

void BM_RiskPairsOneQuery(benchmark::State &state)
{
  RiskBench b(state);
  if (!b.error.isEmpty()) {
    state.SkipWithError(b.error.toStdString().c_str());
    return;
  }
  PairCells cells;
  for (auto _ : state)
    if (!ReadPairs(b.repo.connection.Database(), cells))
      state.SkipWithError("pairs not read");
  state.counters["rows"] = cells.rows.size();
}
BENCHMARK(BM_RiskPairsOneQuery)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

lxw_color_t Rgb(int bgr)
{
  return lxw_color_t((bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF));
}

// The report's cells: captions on their fills, every text on white, the
// columns' widths; streamed as the workbook layer streams them.
void WriteAlone(const QByteArray &path, const PairCells &cells)
{
  const kClassRisk shape;
  lxw_workbook_options options = {};
  options.constant_memory = LXW_TRUE;
  lxw_workbook *wb = workbook_new_opt(path.constData(), &options);
  lxw_worksheet *ws = workbook_add_worksheet(wb, "Planilha1");
  lxw_format *white = workbook_add_format(wb);
  format_set_pattern(white, LXW_PATTERN_SOLID);
  format_set_bg_color(white, 0xFFFFFF);
  for (int c = 0; c < cells.columns; ++c) {
    const kClassRisk::sColFormat &f = shape.Column(c);
    lxw_format *header = workbook_add_format(wb);
    format_set_pattern(header, LXW_PATTERN_SOLID);
    format_set_bg_color(header, Rgb(f.fillColor));
    worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), f.width, nullptr);
    worksheet_write_string(ws, 0, lxw_col_t(c), f.caption.toUtf8().constData(), header);
  }
  for (int r = 0; r < cells.rows.size(); ++r)
    for (int c = 0; c < cells.columns; ++c)
      worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), cells.rows[r][c].toUtf8().constData(), white);
  workbook_close(wb);
}

// Both workbooks read back: the same cells (texts and styles) and widths.
bool SameCells(const QString &a, const QString &b)
{
  kWorkbook x, y;
  QString why;
  if (!LoadXlsx(a, x, why) || !LoadXlsx(b, y, why) || x.sheets.size() != 1 || y.sheets.size() != 1)
    return false;
  const kWorkbookSheet &s = x.sheets[0], &t = y.sheets[0];
  if (s.widths != t.widths || s.rows.size() != t.rows.size())
    return false;
  for (auto i = s.rows.begin(), j = t.rows.begin(); i != s.rows.end(); ++i, ++j) {
    if (i->first != j->first || i->second.size() != j->second.size())
      return false;
    for (size_t k = 0; k < i->second.size(); ++k) {
      const kWorkbookCell &p = i->second[k], &q = j->second[k];
      if (p.column != q.column || p.kind != q.kind || p.text != q.text || !(x.Style(p.style) == y.Style(q.style)))
        return false;
    }
  }
  return true;
}

void BM_RiskLibxlsxwriterAlone(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  RiskBench b(state);
  if (!b.error.isEmpty()) {
    state.SkipWithError(b.error.toStdString().c_str());
    return;
  }
  PairCells cells;
  if (!ReadPairs(b.repo.connection.Database(), cells)) {
    state.SkipWithError("pairs not read");
    return;
  }
  const QString alone = b.dir.filePath("alone.xlsx");
  const QByteArray path = QFile::encodeName(alone);
  // The limit writes the report's cells, or it is no limit.
  WriteAlone(path, cells);
  const QString report = BuildWithForm(b);
  state.counters["same_cells"] = !report.isEmpty() && SameCells(report, alone) ? 1 : 0;
  for (auto _ : state)
    WriteAlone(path, cells);
  state.counters["rows"] = cells.rows.size();
}
BENCHMARK(BM_RiskLibxlsxwriterAlone)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
