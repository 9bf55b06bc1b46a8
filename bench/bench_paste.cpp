/*
 * Times a copy and paste of one prepared selection and, beside it, bare INSERTs of as many rows
 * into the same repository. BuildSource fills a repository once per database kind, and Shared
 * hands that one to both the paste and the limit benchmarks, so rows left by one run are still
 * there for the next. Each iteration takes an empty model from NewTarget; the paste reaches it
 * through a NamingWindow, the limit through WriteLimitRows with one of two writers. Those writers
 * copy a row already in each table, so the source must be built before a limit can run.
 */
#include <benchmark/benchmark.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "benchkept.h"
#include "../tests/editing/testmodelwindow.h"
#include "benchrepository.h"
#include "dialectwords.h"
#include "kclipboard.h"
#include "kdbmidas_rowsupport.h"
#include "kpaste.h"
#include "modelnames.h"

// Copy and paste of 1600 objects and 800 connectors into another model of
// the same project ("Colar definição": new definitions with their 122
// columns, occurrence formats and connector definitions, each name made
// unique in the project as a model window does), on a SQLite repository
// beside its limit (the same rows written by INSERTs prepared once in one
// transaction), and on MariaDB beside its limit (the same rows by multi-row
// INSERTs in one transaction). Building the source model and each empty
// target is not timed.

namespace {

// Answers the paste with fixed values. The project and group ids must stay those of the rows
// BuildSource creates, or the paste would work in a project that does not exist.
class BenchPasteHost : public kPasteHost {
 public:
  kClassMethodology &Methodology() override { return methodology; }
  QString UserName() const override { return QStringLiteral("u"); }
  QString MachineName() const override { return QStringLiteral("m"); }
  QString ProjectId() const override { return QStringLiteral("P{B}"); }
  QString ExplorerGroupId() const override { return QStringLiteral("G{B}"); }
  bool Editable() const override { return true; }
  // Empty until BuildSource loads the rules at its end; NamingWindow holds a reference to this
  // same object.
  kClassMethodology methodology;
};

// The uniqueness rule of a model window; with readOnce the names are read
// once per paste, else once per pasted object.
class NamingWindow : public TestModelWindow {
 public:
  NamingWindow(kAdoConnection &connection, const QString &modelId, const QString &groupId,
               kClassMethodology &rules, bool readOnce)
      : TestModelWindow(connection, modelId, groupId), rules_(rules), readOnce_(readOnce)
  {
  }
  // The book answers only while one is kept and the user is not to be asked; otherwise the free
  // function works through the window's query for each name.
  bool MakeObjectNameUnique(QString &name, comTObj &object, bool ask) override
  {
    if (book_ && !ask)
      return book_->MakeUnique(name, object);
    return ::MakeObjectNameUnique(Query(), rules_, QStringLiteral("P{B}"), name, object, ask);
  }
  void KeepObjectNames(bool keep) override
  {
    // Dropped first in either case, so that a new paste does not start from names read for an
    // earlier one. Without readOnce_ no book is made, and each name then takes the query path.
    book_.reset();
    if (keep && readOnce_)
      book_ = std::make_unique<kObjectNameBook>(Query(), rules_, QStringLiteral("P{B}"));
  }
  void ObjectNameWritten(const comTObj &object) override
  {
    // The book is made once per paste, so it has to be told of each row written since; two pasted
    // objects could otherwise be given the same name.
    if (book_)
      book_->Written(object, GroupId());
  }

 private:
  kClassMethodology &rules_;
  bool readOnce_;
  // Null outside a paste and whenever readOnce_ is false.
  std::unique_ptr<kObjectNameBook> book_;
};

using benchrepo::Target;

// Member order matters: target is read by the initialiser of repo, and destruction in reverse
// order ends the source window before the repository and the repository before the folder holding
// its SQLite file.
struct PasteModel {
  explicit PasteModel(Target t) : target(t) {}
  Target target;
  QTemporaryDir dir;
  benchrepo::Repo repo{target == Target::Sqlite ? QStringLiteral("paste") : QStringLiteral("pastemdb")};
  std::unique_ptr<TestModelWindow> source;
  BenchPasteHost host;
  QString error;
  // Number of targets made so far, from which NewTarget forms the next id.
  int targets = 0;
};

// The least rules the source needs: object type 11 allowed in model type 20, and connector type 50
// from an 11 to an 11. BuildSource and NewTarget use these same numbers, so change them together.
// Each insert must report exactly one row, and the first that does not ends the chain.
bool FillRules(kAdoQuery &q)
{
  return SqlInsertRow(q, QStringLiteral("dbObjectType"),
                      {{QStringLiteral("ObjectType"), 11},
                       {QStringLiteral("Description"), QStringLiteral("Atividade")},
                       {QStringLiteral("SizeX"), 160},
                       {QStringLiteral("SizeY"), 80},
                       {QStringLiteral("NameUniqueness"), 1},
                       {QStringLiteral("DimensionType"), 1},
                       {QStringLiteral("ListPosition"), 1}}) == 1 &&
         SqlInsertRow(q, QStringLiteral("dbModelObject"),
                      {{QStringLiteral("ModelType"), 20},
                       {QStringLiteral("ListPosition"), 2},
                       {QStringLiteral("ObjectType"), 11},
                       {QStringLiteral("ObjOccType"), 11},
                       {QStringLiteral("AvailableOnToolbar"), 1},
                       {QStringLiteral("CanCreateObjectDef"), 1}}) == 1 &&
         SqlInsertRow(q, QStringLiteral("dbModelConnector"),
                      {{QStringLiteral("ModelType"), 20},
                       {QStringLiteral("ObjectTypeOrigin"), 11},
                       {QStringLiteral("ObjectTypeDestiny"), 11},
                       {QStringLiteral("ConnectorType"), 50},
                       {QStringLiteral("ComboPosition"), 1}}) == 1;
}

// Does not return null: a failure is told in error, and source may then be null, so callers test
// error before anything else.
std::unique_ptr<PasteModel> BuildSource(Target target)
{
  auto m = std::make_unique<PasteModel>(target);
  m->error = benchrepo::OpenRepo(m->repo, target, m->dir.filePath(QStringLiteral("paste.sqlite")),
                                 target == Target::Sqlite ? QStringLiteral("paste") : QStringLiteral("pastemdb"));
  if (!m->error.isEmpty())
    return m;
  kAdoQuery &q = m->repo.query;
  // One transaction spans all the set-up rows, so that the thousands of inserts are not each
  // committed on their own; it is committed in the last condition below.
  kdbrows::Transaction tx(q);
  const QString project = QStringLiteral("P{B}"), group = QStringLiteral("G{B}"), model = QStringLiteral("M{B}");
  if (!FillRules(q) ||
      !DbCreateDatabaseRow(q, project, QStringLiteral("B"), QString(), QStringLiteral("u"), QStringLiteral("m")) ||
      !DbCreateGroupRow(q, group, QStringLiteral("B"), project, QString(), QStringLiteral("u"), QStringLiteral("m")) ||
      !DbCreateModelRow(q, model, group, QStringLiteral("0"), QStringLiteral("B"), 20, 1, QString(),
                        QStringLiteral("u"), QStringLiteral("m"))) {
    m->error = QStringLiteral("rows");
    return m;
  }
  m->source = std::make_unique<TestModelWindow>(m->repo.connection, model, group);
  std::vector<comTObj *> objs;
  for (int i = 0; i < kClassCopyBuffer::kMaxObjects; ++i) {
    // Lays the objects on a grid 40 wide: object 41 is in column 1 of row 1, at x = 40 + 200 = 240
    // and y = 40 + 120 = 160.
    comTObj *o = m->source->AddObject(11, 40 + (i % 40) * 200, 40 + (i / 40) * 120, QStringLiteral("Objeto %1").arg(i));
    if (!o) {
      m->error = QStringLiteral("object rows");
      return m;
    }
    // CopySelection works from the selection, so every object and connector is marked here once
    // and stays marked for all iterations.
    o->cSelected = true;
    objs.push_back(o);
  }
  for (int i = 0; i < kClassCopyBuffer::kMaxConnectors; ++i) {
    // Connector i joins objects 2i and 2i + 1, so each object has at most one connector; 800
    // connectors reach object 1599. This needs at least twice as many objects as connectors.
    comTCxn *c = m->source->AddConnector(*objs[std::size_t(2 * i)], *objs[std::size_t(2 * i + 1)], 50, QString());
    if (!c) {
      m->error = QStringLiteral("connector rows");
      return m;
    }
    c->cSelected = true;
  }
  // The steps run in this order and stop at the first failure: a negative count from the update is
  // an error, then the commit, then the rules are loaded from the committed rows, where a count of
  // zero is an error too.
  if (SqlUpdateAllRows(q, QStringLiteral("dbObject"),
                       {{QStringLiteral("CostTotal"), QStringLiteral("12.5")},
                        {QStringLiteral("FreeText21"), QStringLiteral("texto")}}) < 0 ||
      !tx.Commit() || m->host.methodology.LoadObjectTypes(q) <= 0 || m->host.methodology.LoadModelObjectRules(q) <= 0 ||
      m->host.methodology.LoadModelConnectorRules(q) <= 0)
    m->error = QStringLiteral("commit");
  return m;
}

// Each target has its own static, built at the first call that asks for it, so a run of the SQLite
// benchmarks alone does not open MariaDB.
PasteModel &Shared(Target target = Target::Sqlite)
{
  if (target == Target::MariaDb) {
    static std::unique_ptr<PasteModel> m = BuildSource(Target::MariaDb);
    // The comma expression registers the release once, as part of initialising a static. The
    // repository is then closed by benchkept and not at static destruction, when Qt's SQL layer
    // may be gone.
    static const bool kept = (benchkept::UntilEnd([] { m.reset(); }), true);
    (void)kept;
    return *m;
  }
  static std::unique_ptr<PasteModel> m = BuildSource(Target::Sqlite);
  static const bool kept = (benchkept::UntilEnd([] { m.reset(); }), true);
  (void)kept;
  return *m;
}

// Ids run M{T1}, M{T2} and so on. The counter lives in the shared model, so the paste and the
// limit never get the same id in one repository. Type 20 is the source's type, for which the rules
// were filled.
QString NewTarget(PasteModel &m)
{
  const QString target = QStringLiteral("M{T%1}").arg(++m.targets);
  DbCreateModelRow(m.repo.query, target, QStringLiteral("G{B}"), QStringLiteral("0"), target, 20, 1, QString(),
                   QStringLiteral("u"), QStringLiteral("m"));
  return target;
}

// The session's count of a server counter (MariaDB); -1 elsewhere.
double SessionCounter(kAdoQuery &q, const char *name)
{
  // UPPER lets callers write the name in the server's usual spelling while the view holds it in
  // capitals. A failed or empty read gives -1 as well.
  if (SqlDialectOf(q) == DialectSqlite ||
      !SqlOpenQuery(q,
                    QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                   "WHERE VARIABLE_NAME = UPPER(?)"),
                    {QLatin1String(name)}) ||
      q.Eof())
    return -1;
  const double n = q.Field(0).toDouble();
  // Ends this result before the shared query is used for anything else.
  q.Close();
  return n;
}

// rowsQueued false: the window writes each new row at once, as before the
// paste queued them (the "before" of the same binary).
void BM_CopyAndPaste1600x800IntoAnotherModel(benchmark::State &state, bool namesReadOnce,
                                              Target target = Target::Sqlite, bool rowsQueued = true)
{
  PasteModel &m = Shared(target);
  if (!m.error.isEmpty()) {
    state.SkipWithError("set-up failed");
    return;
  }
  // A switch of the class, not of one paste, so it holds for later benchmarks too until it is set
  // back after the loop.
  kClassPaste::SetRowsQueued(rowsQueued);
  double inserts = 0, statements = 0;
  for (auto _ : state) {
    state.PauseTiming();
    NamingWindow window(m.repo.connection, NewTarget(m), QStringLiteral("G{B}"), m.host.methodology, namesReadOnce);
    const double insertsBefore = SessionCounter(m.repo.query, "Com_insert");
    const double statementsBefore = SessionCounter(m.repo.query, "Questions");
    state.ResumeTiming();
    // The copy is part of the measured time, and the buffer is filled anew from the unchanged
    // source in each iteration.
    kClassCopyBuffer buffer;
    buffer.CopySelection(*m.source, QStringLiteral("P{B}"));
    kClassPaste paste(buffer, window, m.host);
    const kPasteResult r = paste.PasteCopiedElements(ePasteDefinition, std::nullopt, nullptr);
    // A paste that left elements out would look fast, so both counts must be complete.
    if (r.Objects != kClassCopyBuffer::kMaxObjects || r.Connectors != kClassCopyBuffer::kMaxConnectors)
      state.SkipWithError("paste incomplete");
    benchmark::DoNotOptimize(r);
    state.PauseTiming();
    // The two counter reads count as statements too.
    inserts += SessionCounter(m.repo.query, "Com_insert") - insertsBefore;
    statements += SessionCounter(m.repo.query, "Questions") - statementsBefore - 1;
    // The loop has to end with the timer running. The paste, buffer and window are destroyed after
    // this line, so their clean-up is measured.
    state.ResumeTiming();
  }
  kClassPaste::SetRowsQueued(true);
  // On SQLite both readings are -1 and their difference says nothing, so counters are given for
  // MariaDB alone, as averages per iteration.
  if (target == Target::MariaDb && state.iterations() > 0) {
    state.counters["inserts"] = inserts / double(state.iterations());
    state.counters["statements"] = statements / double(state.iterations());
  }
}
// Each paste leaves its 1600 new definitions in the shared project, so later iterations and
// benchmarks check names among more objects; the fixed count of three bounds that growth.
BENCHMARK_CAPTURE(BM_CopyAndPaste1600x800IntoAnotherModel, NamesReadOnce, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_CopyAndPaste1600x800IntoAnotherModel, NamesReadPerObject, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_CopyAndPaste1600x800IntoAnotherModel, MariaDbNamesReadOnce, true, Target::MariaDb)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// Differs from the run above only in the last argument, so the two show what queueing the rows
// saves.
BENCHMARK_CAPTURE(BM_CopyAndPaste1600x800IntoAnotherModel, MariaDbRowsWrittenAtOnce, true, Target::MariaDb, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One row of a table as an INSERT of all its columns, prepared once and
// valued as a source row; Write sets the named columns and runs it.
struct RowWriter {
  QSqlQuery insert;
  QStringList columns;
  QVariantList values;

  // Takes the first row found as the template, so an empty table fails. Column names, values and
  // placeholders share one order, which Write relies on. Call it once per writer, because the
  // lists are appended to.
  bool Prepare(QSqlDatabase &db, const QString &table)
  {
    QSqlQuery read(db);
    if (!read.exec(QStringLiteral("SELECT * FROM ") + table) || !read.next())
      return false;
    QStringList marks;
    for (int i = 0; i < read.record().count(); ++i) {
      columns << read.record().fieldName(i);
      values << read.value(i);
      marks << QStringLiteral("?");
    }
    read.finish();
    insert = QSqlQuery(db);
    return insert.prepare(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                          columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                          marks.join(QLatin1Char(',')) + QStringLiteral(")"));
  }
  bool Write(const std::initializer_list<std::pair<const char *, QVariant>> &set)
  {
    // All template values are bound again for each row, so nothing set for the previous row is
    // carried over. Callers must set the key columns, since the template's own key is already in
    // the table.
    for (qsizetype i = 0; i < values.size(); ++i)
      insert.bindValue(int(i), values[i]);
    for (const auto &[column, value] : set)
      for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
          insert.bindValue(int(i), value);
    return insert.exec();
  }
};

// The same rows many to an INSERT (MariaDB): every value bound, within the
// placeholder limit; Flush writes what is left.
struct MultiRowWriter {
  // Used for its column names and template values; its own single-row INSERT is not run here.
  RowWriter one;
  QSqlQuery full;
  int rowsPerStatement = 1;
  // Values of the waiting rows laid end to end, in placeholder order.
  QVariantList pending;
  QSqlDatabase *db = nullptr;
  QString table;

  // For columns a and b and three rows the text ends in (a,b) VALUES (?,?),(?,?),(?,?).
  QString Sql(int rows) const
  {
    QStringList marks;
    for (qsizetype i = 0; i < one.columns.size(); ++i)
      marks << QStringLiteral("?");
    const QString row = QStringLiteral("(") + marks.join(QLatin1Char(',')) + QStringLiteral(")");
    QStringList all;
    for (int r = 0; r < rows; ++r)
      all << row;
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + one.columns.join(QLatin1Char(',')) +
           QStringLiteral(") VALUES ") + all.join(QLatin1Char(','));
  }
  bool Prepare(QSqlDatabase &database, const QString &t)
  {
    // Only the address is kept, so the database must outlive the writer's last Flush.
    db = &database;
    table = t;
    if (!one.Prepare(database, t))
      return false;
    // A statement can hold 65535 placeholders. With 122 columns 537 rows would fit and the cap
    // makes it 500; with 200 columns the limit is 327.
    rowsPerStatement = std::max(1, std::min(500, int(65535 / one.columns.size())));
    full = QSqlQuery(database);
    return full.prepare(Sql(rowsPerStatement));
  }
  // The waiting values must match the placeholders of q exactly. They are cleared once bound, so a
  // failed batch is not sent again.
  bool Run(QSqlQuery &q)
  {
    for (qsizetype i = 0; i < pending.size(); ++i)
      q.bindValue(int(i), pending[i]);
    pending.clear();
    return q.exec();
  }
  bool Write(const std::initializer_list<std::pair<const char *, QVariant>> &set)
  {
    QVariantList row = one.values;
    for (const auto &[column, value] : set)
      for (qsizetype i = 0; i < one.columns.size(); ++i)
        if (one.columns[i].compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
          row[i] = value;
    // This overload of append adds the row's values one by one and does not nest the list as a
    // single value.
    pending.append(row);
    // True may mean only that the row is waiting; an error shows at the row that fills the batch,
    // or in Flush. At 500 rows a batch, 1600 rows go out as three full batches and leave 100.
    return pending.size() < rowsPerStatement * one.columns.size() || Run(full);
  }
  bool Flush()
  {
    if (pending.isEmpty())
      return true;
    // The remainder has fewer placeholders than the full statement, so it needs one of its own.
    QSqlQuery rest(*db);
    return rest.prepare(Sql(int(pending.size() / one.columns.size()))) && Run(rest);
  }
};

// The limit's 4800 rows (definitions with all their columns, occurrences,
// connectors and their occurrences) in one transaction, by the given writer.
template <typename Writer>
bool WriteLimitRows(QSqlDatabase &db, const QString &target)
{
  // Ids start with the target's id, such as M{T5}O12, so they stay unique from one iteration to
  // the next.
  const auto Id = [&](char kind, int n) { return QString(target + QLatin1Char(kind) + QString::number(n)); };
  // Writers that hold rows send them before rows that refer to them.
  const auto flush = [](Writer &a, Writer &b) {
    // RowWriter has no Flush and has already sent its rows, so the other branch is compiled for
    // it.
    if constexpr (requires(Writer w) { w.Flush(); })
      return a.Flush() && b.Flush();
    else
      return true;
  };
  db.transaction();
  // New writers for each call, so reading the templates and preparing the statements is part of
  // the measured time.
  Writer object, occ, cxn, cxnOcc;
  bool ok = object.Prepare(db, QStringLiteral("dbObject")) && occ.Prepare(db, QStringLiteral("dbObjectOcc")) &&
            cxn.Prepare(db, QStringLiteral("dbConnector")) && cxnOcc.Prepare(db, QStringLiteral("dbConnectorOcc"));
  for (int i = 0; i < kClassCopyBuffer::kMaxObjects && ok; ++i) {
    const QString id = Id('O', i);
    ok = object.Write({{"ObjectID", id}, {"Name", QStringLiteral("Objeto %1").arg(i)}}) &&
         occ.Write({{"ObjectOccID", Id('S', i)}, {"ObjectID", id}, {"ModelID", target}, {"PositionX", i * 10},
                    {"ZOrder", i}});
  }
  ok = ok && flush(object, occ);
  for (int i = 0; i < kClassCopyBuffer::kMaxConnectors && ok; ++i) {
    const QString id = Id('C', i);
    // Pairs objects as BuildSource does: connector 3 joins O6 and O7, and its occurrence joins S6
    // and S7, all written by the first loop.
    ok = cxn.Write({{"ConnectorID", id}, {"ObjectIDOrigin", Id('O', 2 * i)}, {"ObjectIDDestiny", Id('O', 2 * i + 1)}}) &&
         cxnOcc.Write({{"ConnectorOccID", Id('D', i)},
                       {"ConnectorID", id},
                       {"ModelID", target},
                       {"ObjectOccIDOrigin", Id('S', 2 * i)},
                       {"ObjectOccIDDestiny", Id('S', 2 * i + 1)}});
  }
  ok = ok && flush(cxn, cxnOcc);
  // Commit comes first in the expression so that the transaction is ended even after a failed row;
  // the result is still false then.
  return db.commit() && ok;
}

template <typename Writer>
void RunPasteLimit(benchmark::State &state, PasteModel &m)
{
  if (!m.error.isEmpty()) {
    state.SkipWithError("set-up failed");
    return;
  }
  // A QSqlDatabase copy is another handle to the same connection, so the limit writes over the
  // connection the paste uses.
  QSqlDatabase db = m.repo.connection.Database();
  for (auto _ : state) {
    state.PauseTiming();
    // The model row is made outside the timing and before the limit's transaction begins.
    const QString target = NewTarget(m);
    state.ResumeTiming();
    if (!WriteLimitRows<Writer>(db, target))
      state.SkipWithError("limit rows failed");
  }
}

// The limit: the paste's rows by INSERTs prepared once.
void BM_PasteLimit4800RowsByPreparedInserts(benchmark::State &state) { RunPasteLimit<RowWriter>(state, Shared()); }
BENCHMARK(BM_PasteLimit4800RowsByPreparedInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

// The MariaDB limit: the same rows by multi-row INSERTs.
void BM_PasteLimit4800RowsByMultiRowInserts(benchmark::State &state)
{
  RunPasteLimit<MultiRowWriter>(state, Shared(Target::MariaDb));
}
BENCHMARK(BM_PasteLimit4800RowsByMultiRowInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
