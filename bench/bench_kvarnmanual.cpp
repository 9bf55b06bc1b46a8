#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <map>

#include <zip.h>

#include "benchapp.h"
#include "benchmanualsproject.h"
#include "benchrepository.h"
#include "kclassmsword.h"
#include "kvarnmanualdata.h"
#include "kvarnmanualwriter.h"

// The Kvarn procedures manual of the large process model of the manuals'
// project (3,000 activities, about 10,000 connector occurrences): its data,
// build and save phases, beside the same rows read by one plain SELECT per
// list, and the same parts written with QXmlStreamWriter into a libzip
// archive alone.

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
  QString error;
  double buildSeconds = 0;
};

Project &Get(Target target)
{
  static std::map<int, Project> projects;
  auto it = projects.find(int(target));
  if (it != projects.end())
    return it->second;
  Project &p = projects[int(target)];
  const QString tag = QStringLiteral("manuals");
  p.repo = std::make_unique<benchrepo::Repo>(tag + (target == Target::Sqlite ? "-lite" : "-maria"));
  p.error = benchrepo::OpenRepo(*p.repo, target, Folder() + QStringLiteral("/manuals.sqlite"), tag);
  if (p.error.isEmpty()) {
    QElapsedTimer t;
    t.start();
    p.repo->query.SetConnection(&p.repo->connection);
    if (!benchmanuals::BuildManualsProject(p.repo->query, p.project))
      p.error = QStringLiteral("the project could not be written: ") + p.repo->query.LastError();
    p.buildSeconds = double(t.elapsed()) / 1000.0;
  }
  return p;
}

void BM_KvarnManualData(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  Project &p = Get(Target(state.range(0)));
  if (!p.error.isEmpty()) {
    state.SkipWithError(p.error.toStdString().c_str());
    return;
  }
  kKvarnManualData data;
  int statements = 0;
  for (auto _ : state) {
    kKvarnManualLoader loader(&p.repo->connection);
    data = loader.Load(p.project.largeModelId);
    statements = loader.StatementCount();
  }
  state.counters["activities"] = double(data.Activities.size());
  state.counters["flow_entries"] = double(data.Flow.size());
  state.counters["statements"] = statements;
  state.counters["connector_occs"] = p.project.largeConnectorOccs;
  state.counters["models"] = p.project.models;
  state.counters["project_build_s"] = p.buildSeconds;
}
BENCHMARK(BM_KvarnManualData)->Arg(int(Target::Sqlite))->Arg(int(Target::MariaDb))->Iterations(3)->Unit(
    benchmark::kMillisecond);

// The least reading giving the same rows: each list's SELECT once, rows
// walked and dropped.
void BM_KvarnPlainSelects(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  Project &p = Get(Target(state.range(0)));
  if (!p.error.isEmpty()) {
    state.SkipWithError(p.error.toStdString().c_str());
    return;
  }
  const QString m = p.project.largeModelId;
  const QString alloc = p.project.allocationModels.front();
  const QList<QPair<QString, QVariantList>> statements = {
      {"SELECT Name, Description, ModelLevel, ModelIDParent FROM dbModel WHERE ModelID = ?", {m}},
      {"SELECT Name, Description, FreeText05, FreeText06, FreeText07, FreeText08, FreeText09, ModelIDAlloc"
       " FROM dbObject WHERE ModelIDChild = ?",
       {m}},
      {"SELECT DISTINCT dbObject.Name, dbObject.Description FROM dbObject, dbObjectOcc WHERE dbObjectOcc.ModelID = ?"
       " AND dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObject.ObjectType IN (20)",
       {alloc}},
      {"SELECT DISTINCT dbObject.Name, dbObject.Description FROM dbObject, dbObjectOcc WHERE (dbObjectOcc.ModelID = ?"
       " OR dbObjectOcc.ModelID = ?) AND dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObject.ObjectType IN (30, 31)",
       {m, alloc}},
      {"SELECT DISTINCT dbObject.Name, dbObject.Description FROM dbObject, dbObjectOcc WHERE (dbObjectOcc.ModelID = ?"
       " OR dbObjectOcc.ModelID = ?) AND dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObject.ObjectType IN (50)",
       {m, alloc}},
      {"SELECT dbObjectOcc.ObjectOccID, dbObject.ObjectID, dbObject.Name, dbObject.Description, dbObject.ObjectType,"
       " dbObject.Identifier, dbObjectType.Description FROM dbObjectOcc INNER JOIN dbObject ON dbObjectOcc.ObjectID ="
       " dbObject.ObjectID LEFT JOIN dbObjectType ON dbObject.ObjectType = dbObjectType.ObjectType"
       " WHERE dbObjectOcc.ModelID = ?",
       {m}},
      {"SELECT ConnectorOccID, ObjectOccIDOrigin, ObjectOccIDDestiny, ConnectorID FROM dbConnectorOcc WHERE ModelID = ?",
       {m}},
      {"SELECT dbConnector.ObjectIDDestiny, MyObject.ObjectType, MyObject.Name FROM dbConnector, dbConnectorOcc,"
       " dbObject MyObject WHERE dbConnectorOcc.ModelID = ? AND dbConnectorOcc.ConnectorID = dbConnector.ConnectorID"
       " AND dbConnector.ObjectIDOrigin = MyObject.ObjectID AND MyObject.ObjectType IN (21, 30, 31)",
       {m}},
  };
  qint64 rows = 0;
  kAdoQuery q(&p.repo->connection);
  for (auto _ : state) {
    rows = 0;
    for (const auto &[sql, values] : statements) {
      q.SetSql(sql);
      q.SetBindValues(values);
      if (!q.Open()) {
        state.SkipWithError(q.LastError().toStdString().c_str());
        return;
      }
      for (; !q.Eof(); q.Next())
        ++rows;
      q.Close();
    }
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_KvarnPlainSelects)->Arg(int(Target::Sqlite))->Arg(int(Target::MariaDb))->Iterations(3)->Unit(
    benchmark::kMillisecond);

const kKvarnManualData &LargeData()
{
  static kKvarnManualData data;
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    Project &p = Get(Target::Sqlite);
    if (p.error.isEmpty())
      data = kKvarnManualLoader(&p.repo->connection).Load(p.project.largeModelId);
  }
  return data;
}

void BM_KvarnManualBuildAndSave(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  const kKvarnManualData &data = LargeData();
  if (data.Activities.empty()) {
    state.SkipWithError("no data");
    return;
  }
  double build = 0, save = 0;
  const QString path = Folder() + QStringLiteral("/kvarn.docx");
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    kClassMSWord word;
    word.StartApplication(false);
    word.NewDocument();
    WriteKvarnManual(word, data, {}, {});
    build = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    if (!word.SaveDocumentAs(path)) {
      state.SkipWithError("not saved");
      return;
    }
    word.QuitApplication();
    save = double(t.nsecsElapsed()) / 1e6;
  }
  state.counters["build_ms"] = build;
  state.counters["save_ms"] = save;
  state.counters["docx_KB"] = double(QFile(path).size()) / 1024.0;
}
BENCHMARK(BM_KvarnManualBuildAndSave)->Iterations(3)->Unit(benchmark::kMillisecond);

// --- The same parts with QXmlStreamWriter and libzip alone -------------

const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

void Runs(QXmlStreamWriter &w, const kWordParagraph &p)
{
  w.writeStartElement(kW, "p");
  w.writeStartElement(kW, "pPr");
  w.writeEmptyElement(kW, "pStyle");
  w.writeAttribute(kW, "val", QString::number(p.style));
  if (p.numId > 0) {
    w.writeStartElement(kW, "numPr");
    w.writeEmptyElement(kW, "numId");
    w.writeAttribute(kW, "val", QString::number(p.numId));
    w.writeEndElement();
  }
  w.writeEndElement();
  for (const kWordInline &i : p.items) {
    w.writeStartElement(kW, "r");
    w.writeStartElement(kW, "rPr");
    w.writeEmptyElement(kW, "rFonts");
    w.writeAttribute(kW, "ascii", p.font.name);
    w.writeEmptyElement(kW, "sz");
    w.writeAttribute(kW, "val", QString::number(int(p.font.size * 2)));
    w.writeEndElement();
    if (i.kind == kWordInline::Text) {
      w.writeStartElement(kW, "t");
      w.writeAttribute("xml:space", "preserve");
      w.writeCharacters(i.text);
      w.writeEndElement();
    } else {
      w.writeEmptyElement(kW, i.kind == kWordInline::Tab ? "tab" : "br");
    }
    w.writeEndElement();
  }
  w.writeEndElement();
}

void Story(QXmlStreamWriter &w, const kWordStory &s)
{
  for (const kWordBlock &b : s.blocks) {
    if (b.paragraph) {
      Runs(w, *b.paragraph);
      continue;
    }
    w.writeStartElement(kW, "tbl");
    for (const auto &row : b.table->rows) {
      w.writeStartElement(kW, "tr");
      for (const auto &cell : row->cells) {
        w.writeStartElement(kW, "tc");
        Story(w, *cell->story);
        w.writeEndElement();
      }
      w.writeEndElement();
    }
    w.writeEndElement();
  }
}

QByteArray Part(const QString &root, const kWordStory &s)
{
  QByteArray bytes;
  QXmlStreamWriter w(&bytes);
  w.writeStartDocument();
  w.writeNamespace(kW, "w");
  w.writeStartElement(kW, root);
  if (root == "document")
    w.writeStartElement(kW, "body");
  Story(w, s);
  w.writeEndDocument();
  return bytes;
}

void BM_KvarnPlainXmlAndZip(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  const kKvarnManualData &data = LargeData();
  if (data.Activities.empty()) {
    state.SkipWithError("no data");
    return;
  }
  kClassMSWord word;
  word.StartApplication(false);
  word.NewDocument();
  WriteKvarnManual(word, data, {}, {});
  const kWordDocument &doc = *word.DocumentObject;
  const QString path = Folder() + QStringLiteral("/plain.docx");
  for (auto _ : state) {
    std::vector<std::pair<const char *, QByteArray>> parts;
    parts.emplace_back("word/document.xml", Part("document", *doc.body));
    const char *names[] = {"word/header1.xml", "word/header2.xml", "word/footer1.xml", "word/footer2.xml"};
    for (int k = 0; k < 2; ++k) {
      if (doc.headers[k])
        parts.emplace_back(names[k], Part("hdr", *doc.headers[k]));
      if (doc.footers[k])
        parts.emplace_back(names[2 + k], Part("ftr", *doc.footers[k]));
    }
    QByteArray core;
    {
      QXmlStreamWriter w(&core);
      w.writeStartDocument();
      w.writeStartElement("cp:coreProperties");
      w.writeTextElement("dc:title", doc.properties.title);
      w.writeTextElement("dc:creator", doc.properties.creator);
      w.writeEndDocument();
    }
    parts.emplace_back("docProps/core.xml", core);
    parts.emplace_back("[Content_Types].xml", QByteArray("<?xml version=\"1.0\"?><Types/>"));
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) {
      state.SkipWithError("zip_open");
      return;
    }
    for (const auto &[name, bytes] : parts) {
      zip_source_t *src = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
      if (!src || zip_file_add(z, name, src, ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(src);
        zip_discard(z);
        state.SkipWithError("zip_file_add");
        return;
      }
    }
    if (zip_close(z) != 0) {
      zip_discard(z);
      state.SkipWithError("zip_close");
      return;
    }
  }
  state.counters["docx_KB"] = double(QFile(path).size()) / 1024.0;
}
BENCHMARK(BM_KvarnPlainXmlAndZip)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
