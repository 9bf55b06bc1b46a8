#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <xlsxwriter.h>
#include <zip.h>

#include "benchapp.h"
#include "benchrepository.h"
#include "kclasscertifyuser.h"
#include "kclassmethodology.h"
#include "kclasszorvimporter.h"
#include "kdbmidas_functions.h"
#include "kworkbook.h"
#include "maintenancehost.h"
#include "messageseam.h"
#include "projectimporthost.h"
#include "workbookxlsx.h"

// A project workbook with both sheets filled to their last rows: 462 models
// in 33 groups, and 2,392 object rows in 104 blocks of five levels with
// 1,976 detail models. Read through the importer beside one libzip +
// QXmlStreamReader pass over its parts; imported on SQLite and MariaDB
// beside the same rows inserted by prepared statements in one transaction.

namespace {

using benchrepo::Target;

constexpr int kGroups = 33;
constexpr int kModelsPerGroup = 14;
constexpr int kBlocks = 104;
// Levels of one block's rows; every object above level 5 has a detail model.
constexpr int kLevels[] = {1, 2, 3, 4, 5, 5, 4, 5, 3, 4, 2, 3, 1, 2, 3, 4, 5, 1, 2, 2, 1, 1, 1};
constexpr int kDetailModels = kBlocks * [] {
  int n = 0;
  for (int level : kLevels)
    n += level < 5 ? 1 : 0;
  return n;
}();

QString Folder()
{
  static QTemporaryDir dir;
  return dir.path();
}

QString BookPath()
{
  const QString path = Folder() + QStringLiteral("/project.xlsx");
  if (QFile::exists(path))
    return path;
  lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
  lxw_worksheet *p = workbook_add_worksheet(book, "Projeto");
  const char *ph[] = {"PROJECT NAME", "GROUP NAME", "MODEL NAME (LEVEL 1)", "MODEL TYPE"};
  for (int c = 0; c < 4; ++c)
    worksheet_write_string(p, 1, lxw_col_t(1 + c), ph[c], nullptr);
  worksheet_write_string(p, 2, 1, "Projeto de carga", nullptr);
  // The group pass stops after fifteen rows without a group: a group row
  // every fifteen rows keeps every group (and so every model) in.
  int row = 2, model = 0;
  for (int g = 0; g < kGroups; ++g) {
    worksheet_write_string(p, lxw_row_t(row++), 2, QStringLiteral("Grupo %1").arg(g).toUtf8().constData(), nullptr);
    for (int m = 0; m < kModelsPerGroup; ++m, ++model) {
      worksheet_write_string(p, lxw_row_t(row), 3, QStringLiteral("Modelo %1").arg(model).toUtf8().constData(),
                             nullptr);
      worksheet_write_string(p, lxw_row_t(row++), 4, "040 Processo", nullptr);
    }
  }
  lxw_worksheet *s = workbook_add_worksheet(book, "Modelos");
  const char *mh[] = {"MODEL NAME (LEVEL 1)", "OBJECT NAME AND LEVEL", "", "", "", "", "OBJECT TYPE",
                      "DESCRIPTION", "IDENTIFIER", "OBJECT SUBLEVEL"};
  for (int c = 0; c < 10; ++c)
    if (*mh[c])
      worksheet_write_string(s, 1, lxw_col_t(1 + c), mh[c], nullptr);
  row = 2;
  int object = 0;
  for (int b = 0; b < kBlocks; ++b) {
    worksheet_write_string(s, lxw_row_t(row++), 1, QStringLiteral("Modelo %1").arg(b).toUtf8().constData(), nullptr);
    for (int level : kLevels) {
      const lxw_row_t r = lxw_row_t(row++);
      worksheet_write_string(s, r, lxw_col_t(1 + level),
                             QStringLiteral("Atividade numero %1 do processo").arg(++object).toUtf8().constData(),
                             nullptr);
      worksheet_write_string(s, r, 7, "020 Atividade", nullptr);
      worksheet_write_string(s, r, 8, "Uma descricao curta da atividade", nullptr);
      worksheet_write_string(s, r, 9, QStringLiteral("%1.%2").arg(b).arg(object).toUtf8().constData(), nullptr);
      if (level < 5)
        worksheet_write_string(s, r, 10, "040", nullptr);
    }
  }
  workbook_close(book);
  return path;
}

// The two sheets with their headings, the project's name and one group
// "Grupo" in row 3.
void SheetsWithHeadings(lxw_workbook *book, const char *project, lxw_worksheet *&p, lxw_worksheet *&s)
{
  p = workbook_add_worksheet(book, "Projeto");
  const char *ph[] = {"PROJECT NAME", "GROUP NAME", "MODEL NAME (LEVEL 1)", "MODEL TYPE"};
  for (int c = 0; c < 4; ++c)
    worksheet_write_string(p, 1, lxw_col_t(1 + c), ph[c], nullptr);
  worksheet_write_string(p, 2, 1, project, nullptr);
  worksheet_write_string(p, 2, 2, "Grupo", nullptr);
  s = workbook_add_worksheet(book, "Modelos");
  const char *mh[] = {"MODEL NAME (LEVEL 1)", "OBJECT NAME AND LEVEL", "OBJECT TYPE", "DESCRIPTION", "IDENTIFIER",
                      "OBJECT SUBLEVEL"};
  const lxw_col_t mc[] = {1, 2, 7, 8, 9, 10};
  for (int c = 0; c < 6; ++c)
    worksheet_write_string(s, 1, mc[c], mh[c], nullptr);
}

// Objects of one name, many of them, in five models of one group: their
// type keeps names unique in the group, so each takes the next suffix.
constexpr int kOneNameModels = 5;
constexpr int kOneNamePerModel = 498;

// Such a workbook, the n-th object named by spelling(n).
QString OneNameBookPath(const char *file, const char *project, QString (*spelling)(int))
{
  const QString path = Folder() + u'/' + QLatin1String(file);
  if (QFile::exists(path))
    return path;
  lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
  lxw_worksheet *p = nullptr, *s = nullptr;
  SheetsWithHeadings(book, project, p, s);
  lxw_row_t row = 2;
  int n = 0;
  for (int m = 0; m < kOneNameModels; ++m) {
    const QByteArray name = QStringLiteral("Modelo %1").arg(m).toUtf8();
    worksheet_write_string(p, lxw_row_t(3 + m), 3, name.constData(), nullptr);
    worksheet_write_string(p, lxw_row_t(3 + m), 4, "040", nullptr);
    worksheet_write_string(s, row++, 1, name.constData(), nullptr);
    for (int i = 0; i < kOneNamePerModel; ++i, ++row, ++n) {
      worksheet_write_string(s, row, 2, spelling(n).toUtf8().constData(), nullptr);
      worksheet_write_string(s, row, 7, "020", nullptr);
    }
  }
  workbook_close(book);
  return path;
}

// Every object "Tarefa".
QString OneNameBookPath()
{
  return OneNameBookPath("onename.xlsx", "Um nome", [](int) { return QStringLiteral("Tarefa"); });
}

// Each object another spelling of one name: the letters of "tarefa de
// processo" in upper or lower case by the bits of its number. Each is a
// text of its own with one compare key, so each after the first takes the
// next suffix of that key.
QString CaseNamesBookPath()
{
  return OneNameBookPath("casenames.xlsx", "Caixas", [](int n) {
    QString spelled = QStringLiteral("tarefa de processo");
    for (int c = 0, bit = 0; c < spelled.size(); ++c)
      if (spelled[c] != u' ' && (n >> bit++) & 1)
        spelled[c] = spelled[c].toUpper();
    return spelled;
  });
}

// A workbook an import benchmark reads, and the rows it must create.
struct ImportBook {
  const char *key;
  QString (*path)();
  int groups, models, detailModels;
};
const ImportBook kLoadBook{"load", BookPath, kGroups, kGroups * kModelsPerGroup, kDetailModels};
const ImportBook kOneNameBook{"onename", OneNameBookPath, 1, kOneNameModels, 0};
const ImportBook kCaseNamesBook{"casenames", CaseNamesBookPath, 1, kOneNameModels, 0};

class BenchHost : public kMaintenanceSession, public kMaintenanceExplorer, public kProjectImportHost {
 public:
  explicit BenchHost(kAdoQuery &query) : query_(query) { user.UserID = QStringLiteral("ana"); }
  kAdoQuery &MainQuery() override { return query_; }
  kAdoQuery &AuxQuery() override { return query_; }
  kClassMethodology *Methodology() override { return &methodology; }
  const kClassCertifyUser &User() override { return user; }
  QString CurrentProjectId() override { return QString(); }
  void AddProjectNode(const QString &, const QString &) override {}
  void ReloadRights() override {}
  void OpenHelpTopic(int) override {}
  QString UserName() override { return QStringLiteral("ana"); }
  QString MachineName() override { return QStringLiteral("estacao"); }
  bool IsMasterUser() override { return true; }
  void AddGroupNode(const QString &, const QString &, const QString &) override {}
  kClassMethodology methodology;
  kClassCertifyUser user;

 private:
  kAdoQuery &query_;
};

// The least work giving the same cells: every part decompressed and
// tokenised once.
void OnePass(const QByteArray &path)
{
  int error = 0;
  zip_t *zip = zip_open(path.constData(), ZIP_RDONLY, &error);
  qint64 tokens = 0;
  const zip_int64_t n = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_index(zip, zip_uint64_t(i), 0, &st);
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    zip_file_t *f = zip_fopen_index(zip, zip_uint64_t(i), 0);
    zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    QXmlStreamReader x(data);
    while (!x.atEnd())
      if (x.readNext() == QXmlStreamReader::Characters)
        ++tokens;
  }
  zip_close(zip);
  benchmark::DoNotOptimize(tokens);
}

double ThreadCpuSeconds()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Each read is followed, untimed, by one pass over the same file, so that
// x_pass (CPU of the reads over CPU of the passes) compares the two under
// the same load of the machine.
void BM_ProjectWorkbookRead(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  const QString path = BookPath();
  const QByteArray encoded = QFile::encodeName(path);
  kClassZorvImporter importer;
  static std::string box;
  box.clear();
  SetMsgAnswerer([](const MsgRequest &r) {
    if (box.empty())
      box = r.text.toStdString();
    return 0;
  });
  bool ok = true;
  double readCpu = 0, passCpu = 0;
  for (auto _ : state) {
    double start = ThreadCpuSeconds();
    ok = importer.ReadWorkbook(path) && ok;
    readCpu += ThreadCpuSeconds() - start;
    state.PauseTiming();
    start = ThreadCpuSeconds();
    OnePass(encoded);
    passCpu += ThreadCpuSeconds() - start;
    state.ResumeTiming();
  }
  SetMsgAnswerer({});
  if (!ok || !box.empty())
    state.SkipWithError(box.empty() ? "the workbook did not pass" : box.c_str());
  state.counters["objects"] = double(importer.Objects().size());
  state.counters["x_pass"] = passCpu > 0 ? readCpu / passCpu : 0;
}
BENCHMARK(BM_ProjectWorkbookRead)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ProjectWorkbookOnePassAlone(benchmark::State &state)
{
  const QByteArray path = QFile::encodeName(BookPath());
  for (auto _ : state)
    OnePass(path);
}
BENCHMARK(BM_ProjectWorkbookOnePassAlone)->Unit(benchmark::kMillisecond)->Iterations(10);

QString Prepare(benchrepo::Repo &repo, Target target, const QString &tag)
{
  static int n = 0;
  const QString error =
      benchrepo::OpenRepo(repo, target, Folder() + QStringLiteral("/%1%2.sqlite").arg(tag).arg(++n), tag);
  if (!error.isEmpty())
    return error;
  const auto insert = [&](const char *table, const SqlColumnValues &values) {
    return SqlInsertRow(repo.query, QLatin1String(table), values) == 1;
  };
  if (!insert("dbObjectType", {{"ObjectType", 20}, {"Description", "Atividade"}, {"SizeX", 160}, {"SizeY", 96},
                               {"NameUniqueness", 1}}) ||
      !insert("dbModelObject",
              {{"ModelType", 40}, {"ObjectType", 20}, {"ObjOccType", 20}, {"SubLevelType1", 40}, {"ListPosition", 1}}))
    return QStringLiteral("methodology rows: ") + repo.query.LastError();
  return QString();
}

const char *const kTables[] = {"dbDatabase", "dbGroup", "dbModel", "dbObject", "dbObjectOcc"};

// The rows an import writes, per table, for the inserts alone; one set per
// database, as their tables' columns differ.
using TableRows = QList<QPair<QString, QList<QSqlRecord>>>;

TableRows &KeptRows(Target target, const ImportBook &book = kLoadBook)
{
  static QHash<QString, TableRows> rows;
  const QString on = target == Target::Sqlite ? QStringLiteral(":sqlite") : QStringLiteral(":mariadb");
  return rows[QLatin1String(book.key) + on];
}

// Every row of the tables an import writes, in the order of their ids.
TableRows ReadTables(const QSqlDatabase &db)
{
  TableRows rows;
  QSqlQuery q(db);
  for (const char *t : kTables) {
    q.exec(QStringLiteral("SELECT * FROM ") + QLatin1String(t) + QStringLiteral(" ORDER BY 1"));
    QList<QSqlRecord> records;
    while (q.next())
      records << q.record();
    rows << qMakePair(QString::fromLatin1(t), records);
  }
  return rows;
}

// Imports the read workbook into the open repository; the time of the
// import alone goes to the state when one is given.
QString ImportInto(benchrepo::Repo &repo, Target target, benchmark::State *timed, const ImportBook &book = kLoadBook)
{
  BenchHost host(repo.query);
  host.methodology.LoadObjectTypes(repo.query);
  host.methodology.LoadModelObjectRules(repo.query);
  kClassZorvImporter importer;
  importer.BindTargets(&host, &host, &host, nullptr);
  importer.BindSession(host.UserName(), host.MachineName());
  // A box would wait for a user: its text becomes the benchmark's error.
  QString box;
  SetMsgAnswerer([&box](const MsgRequest &r) {
    if (box.isEmpty())
      box = r.text;
    return 0;
  });
  const bool read = importer.ReadWorkbook(book.path());
  if (timed && read)
    timed->ResumeTiming();
  const bool ok = read && importer.Import(false, false);
  if (timed && read)
    timed->PauseTiming();
  SetMsgAnswerer({});
  if (!read)
    return QStringLiteral("the workbook did not pass: ") + box;
  if (!ok)
    return importer.LastFailure() + u' ' + box;
  if (!box.isEmpty())
    return box;
  // Every row of the workbook made it: nothing was skipped.
  const auto &made = importer.Created();
  if (made.groups != book.groups || made.models != book.models || made.objects != int(importer.Objects().size()) ||
      made.occurrences != made.objects || made.detailModels != book.detailModels)
    return QStringLiteral("created %1 groups, %2 models, %3 objects, %4 occurrences, %5 detail models")
        .arg(made.groups)
        .arg(made.models)
        .arg(made.objects)
        .arg(made.occurrences)
        .arg(made.detailModels);
  KeptRows(target, book) = ReadTables(repo.connection.Database());
  return QString();
}

qint64 RowCount(Target target, const ImportBook &book)
{
  qint64 n = 0;
  for (const auto &table : KeptRows(target, book))
    n += table.second.size();
  return n;
}

void RunImport(benchmark::State &state, Target target, bool alone, const ImportBook &book = kLoadBook)
{
  benchapp::EnsureGuiApp();
  static std::string message;
  const QString tag = alone ? QStringLiteral("wbalone") : QStringLiteral("wbimport");
  const auto fail = [&](const QString &why) {
    message = why.toStdString();
    state.SkipWithError(message.c_str());
  };
  for (auto _ : state) {
    state.PauseTiming();
    benchrepo::Repo repo(tag);
    QString error = Prepare(repo, target, tag);
    if (!error.isEmpty()) {
      fail(error);
      break;
    }
    if (!alone) {
      error = ImportInto(repo, target, &state, book);
      if (!error.isEmpty()) {
        fail(error);
        break;
      }
    } else {
      // Run alone, the limit first makes its rows by one untimed import
      // into a scratch repository.
      if (KeptRows(target, book).isEmpty()) {
        benchrepo::Repo scratch(QStringLiteral("wbscratch"));
        error = Prepare(scratch, target, QStringLiteral("wbscratch"));
        if (error.isEmpty())
          error = ImportInto(scratch, target, nullptr, book);
        scratch.query.Close();
        scratch.connection.Close();
        if (!error.isEmpty()) {
          fail(error);
          break;
        }
      }
      QSqlDatabase db = repo.connection.Database();
      state.ResumeTiming();
      db.transaction();
      for (const auto &[table, records] : KeptRows(target, book)) {
        if (records.isEmpty())
          continue;
        // Only the columns holding a value somewhere: the others keep
        // their default, checked below to be what the import wrote.
        QList<int> used;
        QStringList names, marks;
        for (int i = 0; i < records[0].count(); ++i) {
          if (std::none_of(records.cbegin(), records.cend(), [i](const QSqlRecord &r) { return !r.isNull(i); }))
            continue;
          used << i;
          names << records[0].fieldName(i);
          marks << QStringLiteral("?");
        }
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(u',') +
                  QStringLiteral(") VALUES (") + marks.join(u',') + u')');
        for (const QSqlRecord &r : records) {
          for (int i = 0; i < used.size(); ++i)
            q.bindValue(i, r.value(used[i]));
          if (!q.exec())
            error = q.lastError().text();
        }
      }
      if (!db.commit() && error.isEmpty())
        error = db.lastError().text();
      state.PauseTiming();
      if (error.isEmpty() && ReadTables(db) != KeptRows(target, book))
        error = QStringLiteral("the inserts alone wrote other rows than the import");
      if (!error.isEmpty()) {
        fail(error);
        break;
      }
    }
    repo.query.Close();
    repo.connection.Close();
    state.ResumeTiming();
  }
  state.counters["rows"] = double(RowCount(target, book));
}

void BM_ProjectWorkbookImportSqlite(benchmark::State &s) { RunImport(s, Target::Sqlite, false); }
void BM_ProjectWorkbookInsertsAloneSqlite(benchmark::State &s) { RunImport(s, Target::Sqlite, true); }
void BM_ProjectWorkbookImportMariaDb(benchmark::State &s) { RunImport(s, Target::MariaDb, false); }
void BM_ProjectWorkbookInsertsAloneMariaDb(benchmark::State &s) { RunImport(s, Target::MariaDb, true); }
// 2,490 objects of one name: each takes the next suffix in one walk.
void BM_ProjectWorkbookOneNameImportSqlite(benchmark::State &s) { RunImport(s, Target::Sqlite, false, kOneNameBook); }
void BM_ProjectWorkbookOneNameInsertsAloneSqlite(benchmark::State &s)
{
  RunImport(s, Target::Sqlite, true, kOneNameBook);
}
void BM_ProjectWorkbookOneNameImportMariaDb(benchmark::State &s) { RunImport(s, Target::MariaDb, false, kOneNameBook); }
void BM_ProjectWorkbookOneNameInsertsAloneMariaDb(benchmark::State &s)
{
  RunImport(s, Target::MariaDb, true, kOneNameBook);
}
// 2,490 spellings of one name, alike but for letter case: they share the
// suffixes of their compare key, walked once.
void BM_ProjectWorkbookCaseNamesImportSqlite(benchmark::State &s)
{
  RunImport(s, Target::Sqlite, false, kCaseNamesBook);
}
void BM_ProjectWorkbookCaseNamesInsertsAloneSqlite(benchmark::State &s)
{
  RunImport(s, Target::Sqlite, true, kCaseNamesBook);
}
void BM_ProjectWorkbookCaseNamesImportMariaDb(benchmark::State &s)
{
  RunImport(s, Target::MariaDb, false, kCaseNamesBook);
}
void BM_ProjectWorkbookCaseNamesInsertsAloneMariaDb(benchmark::State &s)
{
  RunImport(s, Target::MariaDb, true, kCaseNamesBook);
}

// Rows below the end of the data, each a row apart from the next: the
// read names every one, and the end's box lists them. Beside it, the
// limit: the same workbook loaded by the same reader and its rows below
// the end walked once, which must give the same rows.
QString ApartBookPath(int rows)
{
  const QString path = Folder() + QStringLiteral("/apart%1.xlsx").arg(rows);
  if (QFile::exists(path))
    return path;
  lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
  lxw_worksheet *p = nullptr, *s = nullptr;
  SheetsWithHeadings(book, "Apartadas", p, s);
  worksheet_write_string(p, 3, 3, "Vendas", nullptr);
  worksheet_write_string(p, 3, 4, "040", nullptr);
  worksheet_write_string(s, 2, 1, "Vendas", nullptr);
  worksheet_write_string(s, 3, 2, "Receber", nullptr);
  worksheet_write_string(s, 3, 7, "020", nullptr);
  // Sheet row 20 on (0-based 19), one row in two.
  for (int i = 0; i < rows; ++i) {
    const lxw_row_t row = lxw_row_t(19 + 2 * i);
    worksheet_write_string(s, row, 2, QStringLiteral("Tarde %1").arg(i).toUtf8().constData(), nullptr);
    worksheet_write_string(s, row, 7, "020", nullptr);
  }
  workbook_close(book);
  return path;
}

// The rows of the models sheet from the first row below the end that hold
// an object's name: the necessary work of the listing.
QList<int> RowsBelowTheEnd(const QString &path)
{
  kWorkbook book;
  QString why;
  QList<int> out;
  if (!LoadXlsx(path, book, why) || book.sheets.size() < 2)
    return out;
  const auto &rows = book.sheets[1].rows;
  for (auto it = rows.lower_bound(20); it != rows.end(); ++it)
    for (const kWorkbookCell &cell : it->second)
      if (cell.column >= 3 && cell.column <= 7 && cell.kind == kCellKind::Text && cell.text.trimmed().size() >= 3) {
        out << it->first;
        break;
      }
  return out;
}

void BM_ProjectWorkbookRowsBelowTheEnd(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  const QString path = ApartBookPath(int(state.range(0)));
  kClassZorvImporter importer;
  SetMsgAnswerer([](const MsgRequest &) { return 0; });
  QString box;
  QList<int> named, limit;
  double readCpu = 0, limitCpu = 0;
  for (auto _ : state) {
    double start = ThreadCpuSeconds();
    importer.ReadWorkbook(path);
    box = importer.EndText();
    readCpu += ThreadCpuSeconds() - start;
    state.PauseTiming();
    start = ThreadCpuSeconds();
    limit = RowsBelowTheEnd(path);
    limitCpu += ThreadCpuSeconds() - start;
    state.ResumeTiming();
  }
  SetMsgAnswerer({});
  named.clear();
  for (const auto &r : importer.NamedRows())
    named << r.row;
  if (!importer.ReadPassed() || named != limit || !box.contains(QStringLiteral("e mais")))
    state.SkipWithError("the read did not name exactly the rows below the end");
  state.counters["named"] = double(named.size());
  state.counters["x_limit"] = limitCpu > 0 ? readCpu / limitCpu : 0;
}
BENCHMARK(BM_ProjectWorkbookRowsBelowTheEnd)->Arg(16000)->Arg(32000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK(BM_ProjectWorkbookImportSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ProjectWorkbookInsertsAloneSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ProjectWorkbookImportMariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ProjectWorkbookInsertsAloneMariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ProjectWorkbookOneNameImportSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ProjectWorkbookOneNameInsertsAloneSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ProjectWorkbookOneNameImportMariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ProjectWorkbookOneNameInsertsAloneMariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ProjectWorkbookCaseNamesImportSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ProjectWorkbookCaseNamesInsertsAloneSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ProjectWorkbookCaseNamesImportMariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ProjectWorkbookCaseNamesInsertsAloneMariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
