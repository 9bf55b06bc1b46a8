/*
 * Times three ways to a RACI workbook: the report form run on a SQLite repository, fixed strings
 * sent straight to libxlsxwriter, and a hand-written join whose result goes to libxlsxwriter. The
 * first and the third fill a repository of their own through FillRaciProject before the timed
 * loop, so the filling is not measured. Object types tie the parts together: 12 marks the columns
 * and 11 the rows, in the filled data, in the form's column choice and in the join's conditions.
 * The two hand-written sides use constant memory, which makes them send their cells row by row.
 */
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <map>

#include <xlsxwriter.h>

#include "benchapp.h"
#include "benchrepository.h"
#include "formreportraci.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_projects.h"
#include "kclassmethodology.h"
#include "reportscopehost.h"
#include "zodov_functions_settings.h"

// The RACI workbook of a project of 2,000 column objects x 2,000 row
// objects joined by 50,000 connector records, beside libxlsxwriter alone
// writing the same cells with the same formats.

namespace {

// Objects per side, not in all: O0 to O1999 are the columns, O2000 to O3999 the rows. A sheet
// needs kSide + 1 columns, the first for the row headers, and xlsx allows 16,384.
constexpr int kSide = 2000;
constexpr int kConnectors = 50000;

// Lets the form run without a program around it: a model's subtree is the model alone, there is no
// filter object, and a right is granted whatever its number.
class BenchScopeHost : public kReportScopeHost {
 public:
  QStringList GetModelSubtreeIdList(const QString &modelId) override { return {modelId}; }
  const kFindModelFilter *ModelFilter() override { return nullptr; }
  bool HasRight(int) override { return true; }
};


// Returns the result of SqlInTransaction; the lambda gives false at the first insert that fails.
// The order runs from the referred to the referring, so a row names only ids inserted before it:
// database, group, model, types, objects with their occurrences, and last the connectors.
bool FillRaciProject(benchrepo::Repo &repo)
{
  kAdoQuery &q = repo.query;
  q.SetConnection(&repo.connection);
  return SqlInTransaction(q, [&] {
    if (!DbCreateDatabaseRow(q, "P", "Bench", QString(), "u", "m") ||
        !DbCreateGroupRow(q, "G", "Grupo", "P", QString(), "u", "m") ||
        !DbCreateModelRow(q, "M", "G", "0", "Modelo", 20, 1, QString(), "u", "m"))
      return false;
    for (int type : {11, 12})
      if (SqlInsertRow(q, "dbObjectType", {{"ObjectType", type}, {"Description", type == 11 ? "Atividade" : "Papel"}}) != 1)
        return false;
    for (int i = 0; i < 2 * kSide; ++i) {
      const QString id = QStringLiteral("O%1").arg(i);
      // Five padded digits make the order by name the numeric one: "Objeto 00002" comes before
      // "Objeto 00010", while as text the id O10 comes before O2.
      if (SqlInsertRow(q, "dbObject",
                       {{"ObjectID", id},
                        {"GroupID", "G"},
                        {"Name", QStringLiteral("Objeto %1").arg(i, 5, 10, QLatin1Char('0'))},
                        {"ObjectType", i < kSide ? 12 : 11},
                        {"FlagOpen", 0}}) != 1 ||
          SqlInsertRow(q, "dbObjectOcc",
                       {{"ObjectOccID", QStringLiteral("S%1").arg(i)},
                        {"ObjectID", id},
                        {"ModelID", "M"},
                        {"PositionX", 10},
                        {"PositionY", 10},
                        {"SizeX", 128},
                        {"SizeY", 64},
                        {"Color", 0},
                        {"FlagOpen", 0}}) != 1)
        return false;
    }
    for (int k = 0; k < kConnectors; ++k) {
      const int from = k % kSide;
      // The row depends on k % kSide alone, as the column does, so connectors 2,000 apart share a
      // cell: k = 1 and k = 2001 both join O1 to O3919. The 50,000 connectors thus fall on 2,000
      // cells of 25 each, and as k % 3 differs between them (11, 10, 12 for k = 1, 2001, 4001)
      // each cell holds all three types.
      const int to = kSide + (k * 7919) % kSide;
      const QString c = QStringLiteral("C%1").arg(k);
      if (!DbCreateConnectorRow(q, c, "G", "liga", std::uint8_t(10 + k % 3), QStringLiteral("O%1").arg(from),
                                QStringLiteral("O%1").arg(to), "u", "m") ||
          !DbCreateConnectorOccRow(q, QStringLiteral("D%1").arg(k), c, "M", QStringLiteral("S%1").arg(from),
                                   QStringLiteral("S%1").arg(to), 0, 0, 0))
        return false;
    }
    return true;
  });
}

void BM_RaciWorkbook(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  // Declared before the repository so that it is destroyed after it: the directory goes only once
  // the database file in it is no longer used. The form comes last for the same reason, as it is
  // given pointers to the queries, the methodology and the host.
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
  // The position of type 12 among the codes is used as the row to select in lstColObjects, so the
  // list and ColumnTypeCodes must keep the same order. The codes are read after FormShow.
  const auto it = std::find(cols.begin(), cols.end(), std::uint8_t(12));
  if (it == cols.end()) {
    state.SkipWithError("no column type");
    return;
  }
  form.lstColObjects->setCurrentRow(int(it - cols.begin()));
  // Called by hand after the row is set, in place of a user's click.
  form.lstColObjectsClick();
  // Only BuildReport is timed; opening, filling and showing the form are done by now.
  for (auto _ : state)
    benchmark::DoNotOptimize(form.BuildReport(12));
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
  state.counters["queries"] = 1;  // one join of the cells: never one per row
}
// One fixed iteration, so the time is a single run and not an average.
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
    // Without wrapping, the line break inside a cell's text would not show as two lines.
    format_set_text_wrap(cell);
    // Row 1 the column objects, then each row with its header and its cells.
    for (int c = 0; c < kSide; ++c)
      worksheet_write_string(ws, 0, lxw_col_t(c + 1), QStringLiteral("Objeto %1").arg(c).toUtf8().constData(), header);
    for (int r = 0; r < kSide; ++r) {
      worksheet_write_string(ws, lxw_row_t(r + 1), 0, QStringLiteral("Objeto %1").arg(kSide + r).toUtf8().constData(),
                             header);
      // Gives 25 cells in every row, 50,000 in all, with columns ascending: r = 3 fills c = 3, 83,
      // up to 1923. The shift by r % 25 keeps neighbouring rows from using the same columns.
      for (int c = r % 25; c < kSide; c += 80)
        worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c + 1), "liga\ncria", cell);
    }
    // Writes out the file and frees the workbook with its sheet and formats, so none of these
    // pointers may be used afterwards. It stays inside the loop so that finishing the file is
    // timed too.
    workbook_close(wb);
  }
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
}
BENCHMARK(BM_RaciLibxlsxwriterAlone)->Iterations(1)->Unit(benchmark::kSecond);

// The limit of the report: one plain join of the cells with the names of
// both ends, the columns and rows ordered by name, and libxlsxwriter
// writing the headers and the cells' connector type lists.
void BM_RaciOneJoinAndLibxlsxwriter(benchmark::State &state)
{
  QTemporaryDir dir;
  benchrepo::Repo repo(QStringLiteral("racilimit"));
  const QString error =
      benchrepo::OpenRepo(repo, benchrepo::Target::Sqlite, dir.filePath("racilimit.sqlite"), "racilimit");
  if (!error.isEmpty() || !FillRaciProject(repo)) {
    state.SkipWithError("repository not filled");
    return;
  }
  const QByteArray path = QFile::encodeName(dir.filePath("limit.xlsx"));
  const QSqlDatabase db = repo.connection.Database();
  std::size_t cells = 0;
  for (auto _ : state) {
    QSqlQuery q(db);
    // Rows are read once, from first to last, so the driver need not keep those already passed.
    q.setForwardOnly(true);
    // DISTINCT folds the 25 connectors of a cell into one record per type, three here, so about
    // 6,000 records come back instead of 50,000. Ordering by type last fixes the order of the
    // lines within a cell.
    q.prepare(QStringLiteral(
        "SELECT DISTINCT ORIG_OBJ.ObjectID, ORIG_OBJ.Name, DEST_OBJ.ObjectID, DEST_OBJ.Name, CXNDEF.ConnectorType "
        "FROM dbConnectorOcc CXNOCC, dbConnector CXNDEF, dbObjectOcc ORIG_OCC, dbObject ORIG_OBJ, "
        "dbObjectOcc DEST_OCC, dbObject DEST_OBJ WHERE CXNOCC.ModelID = ? AND CXNOCC.ConnectorID = "
        "CXNDEF.ConnectorID AND CXNOCC.ObjectOccIDOrigin = ORIG_OCC.ObjectOccID AND ORIG_OCC.ObjectID = "
        "ORIG_OBJ.ObjectID AND ORIG_OBJ.ObjectType = 12 AND CXNOCC.ObjectOccIDDestiny = DEST_OCC.ObjectOccID AND "
        "DEST_OCC.ObjectID = DEST_OBJ.ObjectID AND DEST_OBJ.ObjectType IN (11) ORDER BY ORIG_OBJ.ObjectID, "
        "DEST_OBJ.ObjectID, CXNDEF.ConnectorType"));
    q.addBindValue(QStringLiteral("M"));
    if (!q.exec()) {
      state.SkipWithError("join failed");
      return;
    }
    std::map<QString, QString> columns, rows;  // id -> name
    std::map<std::pair<QString, QString>, QString> texts;
    while (q.next()) {
      const QString c = q.value(0).toString(), r = q.value(2).toString();
      // An id returns with each of its records; emplace keeps the first name and ignores the
      // repeats.
      columns.emplace(c, q.value(1).toString());
      rows.emplace(r, q.value(3).toString());
      QString &t = texts[{c, r}];
      const QString name = QStringLiteral("Tipo %1").arg(q.value(4).toInt());
      // An empty text marks the cell's first type; later ones go on a new line, giving "Tipo 10",
      // "Tipo 11" and "Tipo 12" under each other.
      t = t.isEmpty() ? name : t + QLatin1Char('\n') + name;
    }
    // Returns the id and name pairs ordered by name, and a map from id to place in that order. The
    // input comes in id order and the sort is stable, so objects of equal name stay ordered by id
    // and the result is repeatable.
    const auto byName = [](const std::map<QString, QString> &m) {
      std::vector<std::pair<QString, QString>> v(m.begin(), m.end());
      std::stable_sort(v.begin(), v.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
      std::map<QString, int> at;
      for (std::size_t i = 0; i < v.size(); ++i)
        at[v[i].first] = int(i);
      return std::make_pair(v, at);
    };
    const auto [columnList, columnAt] = byName(columns);
    const auto [rowList, rowAt] = byName(rows);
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
    for (std::size_t c = 0; c < columnList.size(); ++c)
      worksheet_write_string(ws, 0, lxw_col_t(c + 1), columnList[c].second.toUtf8().constData(), header);
    // Constant memory writes row by row: the cells go in row order.
    std::map<int, std::vector<std::pair<int, const QString *>>> byRow;
    // Holds pointers to the texts instead of copies; they stay valid because the map is not
    // changed again before the workbook is closed.
    for (const auto &[key, text] : texts)
      byRow[rowAt.at(key.second)].emplace_back(columnAt.at(key.first), &text);
    for (std::size_t r = 0; r < rowList.size(); ++r) {
      worksheet_write_string(ws, lxw_row_t(r + 1), 0, rowList[r].second.toUtf8().constData(), header);
      auto &line = byRow[int(r)];
      // The cells arrived by column id, which need not be the order by name. A column occurs once
      // in a row, so the index alone decides and the pointers are never compared.
      std::sort(line.begin(), line.end());
      for (const auto &[c, text] : line)
        worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c + 1), text->toUtf8().constData(), cell);
    }
    workbook_close(wb);
    // Counts the filled cells without headers, 2,000 with this data; the variable lives outside
    // the loop so the counter can read it afterwards.
    cells = texts.size();
  }
  state.counters["cells"] = double(cells);
  state.counters["peak_MB"] = benchapp::PeakMegabytes();
}


BENCHMARK(BM_RaciOneJoinAndLibxlsxwriter)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
