/*
 * Times the reading, building and saving of one process document, beside the least work that
 * yields the same rows and parts. Repo hands a benchmark the shared repository or marks it
 * skipped; Load turns the model into a kMarivelData, and WriteDocument turns that into a document
 * held by a kClassMSWord. SqliteData keeps one loaded result for the process, so the two
 * benchmarks of the document alone time no reading. Fixtures are prepared before the timed loops,
 * and the counters are set after them from the last iteration.
 */
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "benchapp.h"
#include "benchmanualsproject.h"
#include "benchmanualsave.h"
#include "benchrepository.h"
#include "kclassmsword.h"
#include "marivelspecdata.h"
#include "marivelspecwriter.h"

// The Marivel process document of a BPMN model of 500 steps, each with
// an allocation model of systems and screens, in the manuals' project: its
// reading, its document without pictures and the save, beside the same rows
// read by one plain SELECT per table, and the same parts, byte for byte,
// written by the document's own XML writer class (kXmlQuickWriter) into a
// libzip archive alone.

namespace {

using benchrepo::Target;

// The folder is created at the first call and shared by all documents written here; QTemporaryDir
// removes it when the static is destroyed at exit.
QString Folder()
{
  static QTemporaryDir dir;
  return dir.path();
}

// Gives null once it has marked the state as skipped, so a caller must return at once without
// entering its timing loop.
benchmanuals::ManualsRepo *Repo(benchmark::State &state, Target target)
{
  benchapp::EnsureGuiApp();
  benchmanuals::ManualsRepo &p = benchmanuals::GetMarivelRepo(target);
  // An error of the repository itself goes before one of the Marivel model, and either one stops
  // the benchmark.
  const QString error = p.error.isEmpty() ? p.marivelError : p.error;
  if (!error.isEmpty()) {
    state.SkipWithError(error.toStdString().c_str());
    return nullptr;
  }
  return &p;
}

// LoadHierarchy answers with an error text, so an empty one means success and only then are the
// sections read. The text is not passed on: the caller sees only what reached the result.
kMarivelData Load(benchmanuals::ManualsRepo &p, int *statements = nullptr)
{
  kMarivelData d;
  kMarivelLoader loader(&p.repo->connection);
  if (loader.LoadHierarchy(p.marivelModelId, d).isEmpty())
    loader.LoadSections(d);
  // Taken after both loading steps, so that the count covers the hierarchy and the sections
  // together.
  if (statements)
    *statements = loader.StatementCount();
  return d;
}

void BM_MarivelSpecData(benchmark::State &state)
{
  auto *p = Repo(state, Target(state.range(0)));
  if (!p)
    return;
  kMarivelData data;
  int statements = 0;
  // Each iteration makes a new loader and replaces the previous result, so nothing read earlier
  // shortens a later run through the loader.
  for (auto _ : state)
    data = Load(*p, &statements);
  state.counters["steps"] = data.Steps.RowCount();
  state.counters["integration_rows"] = data.Integration.RowCount();
  state.counters["statements"] = statements;
}
BENCHMARK(BM_MarivelSpecData)->Arg(int(Target::Sqlite))->Arg(int(Target::MariaDb))->Iterations(3)->Unit(
    benchmark::kMillisecond);

// The least reading giving the same rows: one plain SELECT per table, the
// rows walked and dropped, no ordering, cleaning or placeholders.
void BM_MarivelPlainSelects(benchmark::State &state)
{
  auto *p = Repo(state, Target(state.range(0)));
  if (!p)
    return;
  const QString m = p->marivelModelId;
  // Built before the loop, so only running the statements and walking their rows is timed. The
  // third one binds the model twice: once for its own occurrences, once to find the allocation
  // models of the objects placed on it.
  const QList<QPair<QString, QVariantList>> statements = {
      {"SELECT ModelID, ModelType, ModelLevel, Name, ModelIDParent FROM dbModel WHERE ModelID IN (?, ?, ?, ?)",
       {m, "BM-VAC3-0-0", "BM-VAC2-0", "BM-VAC1"}},
      {"SELECT ObjectID, ObjectType, Name, Description, ModelIDAlloc, FreeText04, FreeText05, FreeText06, Link1,"
       " Link2, Link3, Link1Title, Link2Title, Link3Title FROM dbObject WHERE ModelIDChild IN (?, ?, ?)",
       {m, "BM-VAC3-0-0", "BM-VAC2-0"}},
      {"SELECT O.ObjectOccID, O.ObjectID, O.ModelID, O.PositionY, S.ObjectID, S.Name, S.Description, S.ObjectType"
       " FROM dbObjectOcc O, dbObject S WHERE O.ObjectID = S.ObjectID AND (O.ModelID = ? OR O.ModelID IN"
       " (SELECT ModelIDAlloc FROM dbObject WHERE ObjectID IN (SELECT ObjectID FROM dbObjectOcc WHERE ModelID = ?)))",
       {m, m}},
      {"SELECT ObjectOccIDOrigin, ObjectOccIDDestiny, ConnectorID FROM dbConnectorOcc WHERE ModelID = ?", {m}},
  };
  qint64 rows = 0;
  for (auto _ : state) {
    QString why;
    rows = benchmanuals::PlainSelects(p->repo->connection, statements, why);
    // A negative count is the failure signal, with the reason in why; zero rows would be a valid
    // result.
    if (rows < 0) {
      state.SkipWithError(why.toStdString().c_str());
      return;
    }
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_MarivelPlainSelects)->Arg(int(Target::Sqlite))->Arg(int(Target::MariaDb))->Iterations(3)->Unit(
    benchmark::kMillisecond);

// Callers must check for empty data, since a repository error is not reported here but leaves the
// default-constructed result.
const kMarivelData &SqliteData()
{
  static kMarivelData data;
  static bool loaded = false;
  if (!loaded) {
    // Set before the attempt, so a failed load is not repeated by the next benchmark that asks.
    loaded = true;
    benchmanuals::ManualsRepo &p = benchmanuals::GetMarivelRepo(Target::Sqlite);
    if (p.error.isEmpty() && p.marivelError.isEmpty())
      data = Load(p);
  }
  return data;
}

// Expects a kClassMSWord that is not started yet; saving and quitting are left to the caller,
// which times them apart from the build.
void WriteDocument(kClassMSWord &word, const kMarivelData &data)
{
  word.StartApplication(false);
  word.NewDocument();
  WriteMarivelDocument(word, data, {}, {}, {});
}

// The whole run without pictures: reading, document and save.
void BM_MarivelDocument(benchmark::State &state)
{
  auto *p = Repo(state, Target::Sqlite);
  if (!p)
    return;
  double read = 0, build = 0, save = 0;
  const QString path = Folder() + QStringLiteral("/marivel.docx");
  for (auto _ : state) {
    // One timer is restarted between phases, so the three figures do not overlap. Nanoseconds
    // divided by 1e6 give milliseconds: 2,500,000 ns is 2.5 ms.
    QElapsedTimer t;
    t.start();
    const kMarivelData data = Load(*p);
    read = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    kClassMSWord word;
    WriteDocument(word, data);
    build = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    if (!word.SaveDocumentAs(path)) {
      state.SkipWithError("not saved");
      return;
    }
    word.QuitApplication();
    save = double(t.nsecsElapsed()) / 1e6;
  }
  state.counters["read_ms"] = read;
  state.counters["build_ms"] = build;
  state.counters["save_ms"] = save;
  // Read after the loop, as the size of the file left by the last save.
  state.counters["docx_KB"] = double(QFile(path).size()) / 1024.0;
}
BENCHMARK(BM_MarivelDocument)->Iterations(3)->Unit(benchmark::kMillisecond);

// The document alone (built and saved), to set beside the plain writer.
void BM_MarivelDocumentBuildAndSave(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  const kMarivelData &data = SqliteData();
  if (data.Steps.CellTexts.isEmpty()) {
    state.SkipWithError("no data");
    return;
  }
  const QString path = Folder() + QStringLiteral("/marivel-doc.docx");
  double build = 0, save = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    kClassMSWord word;
    WriteDocument(word, data);
    build = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    if (!word.SaveDocumentAs(path)) {
      state.SkipWithError("not saved");
      return;
    }
    // The clock is read before QuitApplication here, whereas BM_MarivelDocument reads it
    // afterwards, so the two save_ms figures do not cover the same steps.
    save = double(t.nsecsElapsed()) / 1e6;
    word.QuitApplication();
  }
  state.counters["build_ms"] = build;
  state.counters["save_ms"] = save;
}
BENCHMARK(BM_MarivelDocumentBuildAndSave)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_MarivelPlainXmlAndZip(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  const kMarivelData &data = SqliteData();
  if (data.Steps.CellTexts.isEmpty()) {
    state.SkipWithError("no data");
    return;
  }
  // Built once and outside the timing: only the plain writing of the finished document is
  // measured. The reference doc points into word, which must therefore live until TimePlainWrite
  // returns.
  kClassMSWord word;
  WriteDocument(word, data);
  const kWordDocument &doc = *word.DocumentObject;
  benchmanualsave::TimePlainWrite(state, doc, Folder(), QStringLiteral("marivel"));
}
BENCHMARK(BM_MarivelPlainXmlAndZip)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
