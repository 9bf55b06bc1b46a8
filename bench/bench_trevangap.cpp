#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <map>

#include <zip.h>

#include "benchapp.h"
#include "benchbeside.h"
#include "benchkept.h"
#include "benchmanualsproject.h"
#include "benchmanualsave.h"
#include "benchrepository.h"
#include "kclassmsword.h"
#include "trevangapdata.h"
#include "trevangapdocument.h"

// The functional GAP document of one GAP object of the manuals' project
// (200 models): load, build and save as the form runs them, beside the
// same parts, byte for byte, written by the document's own XML writer class
// (kXmlQuickWriter) into a libzip archive alone.

namespace {

using benchrepo::Target;

QString Folder()
{
  static QTemporaryDir dir;
  return dir.path();
}

struct Project {
  std::unique_ptr<benchrepo::Repo> repo;
  benchmanuals::ManualsProject project;
  QString gapId;
  QString error;
};

// The GAP's type with labels and choices, the object with a value in each
// of its thirty properties.
bool FillGap(kAdoQuery &q, const QString &gapId)
{
  SqlColumnValues type, values;
  for (int i = 0; i < kTrevanGapPropertyCount; ++i) {
    const QString s = TrevanGapSuffixes()[size_t(i)];
    type.append({QString(QStringLiteral("FreeText") + s + QStringLiteral("Label")),
                 QVariant(QString(QStringLiteral("Propriedade ") + s))});
    type.append({QString(QStringLiteral("FreeText") + s + QStringLiteral("Combo")),
                 i >= 5 && i <= 17 && i % 2 == 1 ? QVariant(QStringLiteral("Alta;Média;Baixa;Nenhuma")) : QVariant()});
    values.append({QString(QStringLiteral("FreeText") + s),
                   QVariant(i >= 5 && i <= 17 && i % 2 == 1 ? QStringLiteral("Média")
                                                            : QStringLiteral("Texto da propriedade %1 do GAP").arg(s))});
  }
  values.append({QStringLiteral("LastChangeDate"), QStringLiteral("2024-03-14 09:05:00")});
  return SqlUpdateRows(q, QStringLiteral("dbObjectType"), type, {QStringLiteral("ObjectType = ?"), {70}}) == 1 &&
         SqlUpdateRows(q, QStringLiteral("dbObject"), values, {QStringLiteral("ObjectID = ?"), {gapId}}) == 1;
}

Project &Get(Target target)
{
  // Kept on the heap, its connections closed by the benchmark main while Qt
  // is whole: at static destruction they would outlive Qt's SQL layer.
  static auto *projects = new std::map<int, Project>();
  auto it = projects->find(int(target));
  if (it != projects->end())
    return it->second;
  Project &p = (*projects)[int(target)];
  const QString tag = QStringLiteral("manualsgap");
  p.repo = std::make_unique<benchrepo::Repo>(tag + (target == Target::Sqlite ? "-lite" : "-maria"));
  benchkept::UntilEnd([&p] { p.repo.reset(); });
  p.error = benchrepo::OpenRepo(*p.repo, target, Folder() + QStringLiteral("/manualsgap.sqlite"), tag);
  if (p.error.isEmpty()) {
    p.repo->query.SetConnection(&p.repo->connection);
    p.gapId = QStringLiteral("BM-O-") + QStringLiteral("BM-FAD-0-gap0");
    if (!benchmanuals::BuildManualsProject(p.repo->query, p.project))
      p.error = QStringLiteral("the project could not be written: ") + p.repo->query.LastError();
    else if (!FillGap(p.repo->query, p.gapId))
      p.error = QStringLiteral("the GAP could not be filled: ") + p.repo->query.LastError();
  }
  return p;
}

class BenchRun : public kManualRun {
 public:
  BenchRun(kAdoConnection *c, const QString &gap) : connection_(c), gap_(gap) {}
  void ShowStatus(const QString &, int) override {}
  bool AbortRequested() const override { return false; }
  bool ConnectionAlive() override { return true; }
  const kManualSource &Source() const override { return source_; }
  kAdoConnection *Connection() override { return connection_; }
  kClassMethodology *Methodology() override { return nullptr; }
  kModelPictureHost *Pictures() override { return nullptr; }
  QString PictureFolder() override { return QString(); }
  QString DataFile(const QString &) const override { return QString(); }
  QString ProjectTitle() const override { return QStringLiteral("Transformação digital"); }
  QString GapObjectID() const override { return gap_; }

 private:
  kAdoConnection *connection_;
  QString gap_;
  kManualSource source_;
};

// Load, build and save, as one run of the form does them.
void BM_TrevanGapDocument(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  Project &p = Get(Target(state.range(0)));
  if (!p.error.isEmpty()) {
    state.SkipWithError(p.error.toStdString().c_str());
    return;
  }
  const QString path = Folder() + QStringLiteral("/gap.docx");
  double load = 0, build = 0, save = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    BenchRun run(&p.repo->connection, p.gapId);
    kTrevanGapBuilder builder;
    if (!builder.Prepare(run)) {
      state.SkipWithError("the GAP was not loaded");
      return;
    }
    load = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    kClassMSWord word;
    word.StartApplication(false);
    word.NewDocument();
    builder.Build(word, run);
    build = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    if (!word.SaveDocumentAs(path)) {
      state.SkipWithError("not saved");
      return;
    }
    word.QuitApplication();
    save = double(t.nsecsElapsed()) / 1e6;
  }
  state.counters["load_ms"] = load;
  state.counters["build_ms"] = build;
  state.counters["save_ms"] = save;
  state.counters["docx_KB"] = double(QFile(path).size()) / 1024.0;
  state.counters["models"] = p.project.models;
}
BENCHMARK(BM_TrevanGapDocument)->Arg(int(Target::Sqlite))->Arg(int(Target::MariaDb))->Iterations(5)->Unit(
    benchmark::kMillisecond);

// --- The same parts, byte for byte, by the document's writer class and libzip alone

void BM_TrevanGapPlainXmlAndZip(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  Project &p = Get(Target::Sqlite);
  if (!p.error.isEmpty()) {
    state.SkipWithError(p.error.toStdString().c_str());
    return;
  }
  BenchRun run(&p.repo->connection, p.gapId);
  kTrevanGapBuilder builder;
  kClassMSWord word;
  if (!builder.Prepare(run) || !word.StartApplication(false) || !word.NewDocument()) {
    state.SkipWithError("no document");
    return;
  }
  builder.Build(word, run);
  const kWordDocument &doc = *word.DocumentObject;
  benchmanualsave::TimePlainWrite(state, doc, Folder(), QStringLiteral("gap"));
  word.CloseDocument();
}
BENCHMARK(BM_TrevanGapPlainXmlAndZip)->Iterations(5)->Unit(benchmark::kMillisecond);

// --- A property's list of tiny choices: 124 one-letter choices, then the
// empty part that ends the split and the ";" left after it (250 characters),
// written as the document writes a property with choices. Beside it, its
// limit: the list split in one pass by the same rule and the same lines
// written, which must give the same text. Each turn writes the list 2,000
// times.

constexpr int kListsPerTurn = 2000;

QString TinyChoices()
{
  QString list;
  while (list.size() < 248)
    list += QStringLiteral("a;");
  return list + QStringLiteral(";;");
}

// The choices up to the first empty part, which ends the split: the rest
// after it is the last choice. One line each, "[X] " before the value.
QString OptionListInOnePass(const QString &value, const QString &choices)
{
  QString out;
  const auto line = [&](QStringView choice) {
    if (!out.isEmpty())
      out += QStringLiteral("\r\n");
    out += choice == value ? QStringLiteral("[X] ") : QStringLiteral("[  ] ");
    out += choice;
  };
  qsizetype from = 0;
  for (;;) {
    const qsizetype semi = choices.indexOf(QLatin1Char(';'), from);
    const qsizetype end = semi < 0 ? choices.size() : semi;
    if (end == from) {
      line(semi < 0 ? QStringView() : QStringView(choices).mid(semi + 1));
      break;
    }
    line(QStringView(choices).mid(from, end - from));
    if (semi < 0 || semi + 1 == choices.size())
      break;
    from = semi + 1;
  }
  return out;
}

void BM_TrevanGapTinyChoicesBesideLimit(benchmark::State &state)
{
  const QString list = TinyChoices();
  const QString value = QStringLiteral("a");
  QString written, plain;
  benchbeside::Run(
      state,
      [&]() -> std::string {
        for (int i = 0; i < kListsPerTurn; ++i)
          written = TrevanFormatOptionList(value, list);
        return written.count(QStringLiteral("[X] a")) == 124 ? std::string() : "the list lost choices";
      },
      [&]() -> std::string {
        for (int i = 0; i < kListsPerTurn; ++i)
          plain = OptionListInOnePass(value, list);
        return plain == written ? std::string() : "the limit writes another text than the document";
      });
  state.counters["list_chars"] = double(list.size());
  state.counters["lists_per_turn"] = kListsPerTurn;
}
BENCHMARK(BM_TrevanGapTinyChoicesBesideLimit)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
