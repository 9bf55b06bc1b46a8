#include <benchmark/benchmark.h>

#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <sys/resource.h>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <tuple>
#include <vector>

#include "benchrepository.h"
#include "kclassxpdlexport.h"
#include "kdbmidas_functions.h"

// Exporting a generated BPMN model of 6,000 objects (pools, lanes, tasks,
// gateways, events, data) and 5,000 connectors as XPDL, on SQLite and on
// MariaDB when the test server's variables are set. Its limit is a plain
// read of the rows plus a plain write of the same bytes; beside them,
// QXmlStreamWriter alone writing as many (smaller) elements to a file.

namespace {

using benchrepo::Target;

constexpr int kObjects = 6000;
constexpr int kConnectors = 5000;

// The process's user and system time and page faults, to tell where CPU
// time goes that instruction counts do not show.
struct Usage {
  double userMs = 0, systemMs = 0, faults = 0;
  static Usage Now()
  {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return {u.ru_utime.tv_sec * 1e3 + u.ru_utime.tv_usec / 1e3, u.ru_stime.tv_sec * 1e3 + u.ru_stime.tv_usec / 1e3,
            double(u.ru_minflt + u.ru_majflt)};
  }
  void Report(benchmark::State &state) const
  {
    const Usage now = Now();
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["user_ms"] = (now.userMs - userMs) / n;
    state.counters["sys_ms"] = (now.systemMs - systemMs) / n;
    state.counters["faults"] = (now.faults - faults) / n;
  }
};

// Rows are inserted in one transaction; the model is four pools, each with
// two lanes, and nodes in a grid.
bool FillModel(kAdoQuery &q)
{
  return SqlInTransaction(q, [&] {
    if (SqlInsertRow(q, "dbModel", {{"ModelID", "MBENCH"}, {"GroupID", "G"}, {"Name", "Bench"}, {"ModelType", 150},
                                    {"ModelLevel", 1}, {"Width", 2000}, {"Height", 2000}, {"FlagOpen", 0}}) != 1)
      return false;
    static const int kinds[] = {131, 194, 191, 154, 151, 160, 172, 180, 140, 144, 80};
    for (int i = 0; i < kObjects; ++i) {
      int type = kinds[i % 11], occType = type, x = (i % 100) * 200, y = (i / 100) * 150, w = 128, h = 112;
      if (i < 4) {
        type = 20, occType = 145, x = 0, y = i * 2250, w = 20000, h = 2250;
      } else if (i < 12) {
        type = 20, occType = 146, x = 0, y = (i - 4) * 1125, w = 20000, h = 1125;
      }
      const QString id = QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0'));
      if (SqlInsertRow(q, "dbObject", {{"ObjectID", QString(QStringLiteral("O") + id)}, {"GroupID", "G"}, {"Name", id},
                                       {"ObjectType", type}, {"Subtype", 0}, {"FlagOpen", 0}}) != 1 ||
          SqlInsertRow(q, "dbObjectOcc", {{"ObjectOccID", id}, {"ObjectID", QString(QStringLiteral("O") + id)},
                                          {"ModelID", "MBENCH"}, {"ObjectOccType", occType}, {"PositionX", x},
                                          {"PositionY", y}, {"SizeX", w}, {"SizeY", h}, {"Color", 0xFFFFFF},
                                          {"FlagOpen", 0}}) != 1)
        return false;
    }
    for (int i = 0; i < kConnectors; ++i) {
      const QString id = QStringLiteral("X%1").arg(i, 5, 10, QLatin1Char('0'));
      const QString from = QStringLiteral("S%1").arg(12 + i % (kObjects - 13), 5, 10, QLatin1Char('0'));
      const QString to = QStringLiteral("S%1").arg(13 + i % (kObjects - 13), 5, 10, QLatin1Char('0'));
      if (SqlInsertRow(q, "dbConnector", {{"ConnectorID", QString(QStringLiteral("C") + id)}, {"GroupID", "G"},
                                          {"ConnectorType", 1}, {"Name", id},
                                          {"ObjectIDOrigin", QString(QStringLiteral("O") + from)},
                                          {"ObjectIDDestiny", QString(QStringLiteral("O") + to)}, {"FlagOpen", 0}}) != 1 ||
          SqlInsertRow(q, "dbConnectorOcc",
                       {{"ConnectorOccID", id}, {"ConnectorID", QString(QStringLiteral("C") + id)}, {"ModelID", "MBENCH"},
                        {"ObjectOccIDOrigin", from}, {"ObjectOccIDDestiny", to}, {"DockOrigin", 13},
                        {"DockDestiny", 9}, {"QuantPoints", 2}, {"Point1X", i}, {"Point1Y", i}, {"Point2X", i + 50},
                        {"Point2Y", i}, {"BreakX", 0}, {"BreakY", 0}, {"FlagOpen", 0}}) != 1)
        return false;
    }
    return true;
  });
}

void RunExport(benchmark::State &state, Target target)
{
  static std::string message;
  QTemporaryDir dir;
  benchrepo::Repo repo(QStringLiteral("xpdl"));
  QString error = benchrepo::OpenRepo(repo, target, dir.filePath(QStringLiteral("xpdl.sqlite")), QStringLiteral("xpdl"));
  if (error.isEmpty() && !FillModel(repo.query))
    error = QStringLiteral("filling the model failed: ") + repo.query.LastError();
  if (!error.isEmpty()) {
    message = error.toStdString();
    state.SkipWithError(message.c_str());
    return;
  }
  kAdoQuery lookup(&repo.connection);
  kClassXPDLExport writer;
  writer.SetQueries(&repo.query, &lookup);
  const Usage usage = Usage::Now();
  for (auto _ : state)
    if (!writer.ExportModel(dir.filePath(QStringLiteral("bench.xpdl")), QStringLiteral("MBENCH"), true, true)) {
      state.SkipWithError("export failed");
      break;
    }
  usage.Report(state);
  state.SetItemsProcessed(state.iterations() * (kObjects + kConnectors));
}

void BM_XpdlExportSqlite(benchmark::State &s) { RunExport(s, Target::Sqlite); }
void BM_XpdlExportMariaDb(benchmark::State &s) { RunExport(s, Target::MariaDb); }

struct Node {
  QString id, name, description;
  int occType, type, subtype, x, y, w, h, color;
};
struct Flow {
  QString name, description, id, from, to;
  int docks[2], count, points[12];
};

// The limit's read: every row the export needs, each read once by a plain
// forward-only query into its values, then put in the orders the file
// lists them in (by place; flows by their first point).
void PlainRead(const QSqlDatabase &db, std::vector<Node> &nodes, std::vector<Flow> &flows)
{
  QSqlQuery q(db);
  q.setForwardOnly(true);
  nodes.clear();
  flows.clear();
  // The subtype gives a task's loop.
  q.prepare(QStringLiteral("SELECT o.ObjectOccID, d.Name, d.Description, o.ObjectOccType, d.ObjectType, d.Subtype, "
                           "o.PositionX, o.PositionY, o.SizeX, o.SizeY, o.Color FROM dbObjectOcc o LEFT JOIN "
                           "dbObject d ON d.ObjectID = o.ObjectID WHERE o.ModelID = ?"));
  q.addBindValue(QStringLiteral("MBENCH"));
  q.exec();
  while (q.next())
    nodes.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(),
                     q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt(),
                     q.value(8).toInt(), q.value(9).toInt(), q.value(10).toInt()});
  q.prepare(QStringLiteral("SELECT c.Name, c.Description, o.ConnectorOccID, o.ObjectOccIDOrigin, "
                           "o.ObjectOccIDDestiny, o.DockOrigin, o.DockDestiny, o.QuantPoints, o.Point1X, o.Point1Y, "
                           "o.Point2X, o.Point2Y, o.Point3X, o.Point3Y, o.Point4X, o.Point4Y, o.Point5X, o.Point5Y, "
                           "o.Point6X, o.Point6Y FROM dbConnectorOcc o, dbConnector c WHERE c.ConnectorID = "
                           "o.ConnectorID AND o.ModelID = ?"));
  q.addBindValue(QStringLiteral("MBENCH"));
  q.exec();
  while (q.next()) {
    Flow f{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
           q.value(4).toString(), {q.value(5).toInt(), q.value(6).toInt()}, q.value(7).toInt(), {}};
    // The file shows one to six points of a route, the stored count's.
    for (int i = 0; i < 2 * std::clamp(f.count, 1, 6); ++i)
      f.points[i] = q.value(8 + i).toInt();
    flows.push_back(std::move(f));
  }
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](const Node &a, const Node &b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); });
  std::stable_sort(flows.begin(), flows.end(), [](const Flow &a, const Flow &b) {
    return std::tie(a.points[0], a.points[1]) < std::tie(b.points[0], b.points[1]);
  });
}

void RunPlainRead(benchmark::State &state, Target target)
{
  static std::string message;
  QTemporaryDir dir;
  benchrepo::Repo repo(QStringLiteral("xpdlplain"));
  QString error =
      benchrepo::OpenRepo(repo, target, dir.filePath(QStringLiteral("xpdl.sqlite")), QStringLiteral("xpdlplain"));
  if (error.isEmpty() && !FillModel(repo.query))
    error = QStringLiteral("filling the model failed: ") + repo.query.LastError();
  if (!error.isEmpty()) {
    message = error.toStdString();
    state.SkipWithError(message.c_str());
    return;
  }
  qint64 rows = 0;
  const Usage usage = Usage::Now();
  for (auto _ : state) {
    std::vector<Node> nodes;
    std::vector<Flow> flows;
    PlainRead(repo.connection.Database(), nodes, flows);
    rows = qint64(nodes.size() + flows.size());
    benchmark::DoNotOptimize(rows);
  }
  usage.Report(state);
  state.counters["rows"] = double(rows);
}

void BM_XpdlPlainReadSqlite(benchmark::State &s) { RunPlainRead(s, Target::Sqlite); }
void BM_XpdlPlainReadMariaDb(benchmark::State &s) { RunPlainRead(s, Target::MariaDb); }

void AppendEscaped(QString &out, const QString &text)
{
  for (const QChar c : text) {
    switch (c.unicode()) {
    case u'&': out += QLatin1String("&amp;"); break;
    case u'"': out += QLatin1String("&quot;"); break;
    case u'\'': out += QLatin1String("&apos;"); break;
    case u'<': out += QLatin1String("&lt;"); break;
    case u'>': out += QLatin1String("&gt;"); break;
    default: out += c;
    }
  }
}

// The limit's writing: the values of the rows formatted as the file shows
// them (texts escaped, numbers as text), and the export's own bytes written
// in its blocks (each block encoded once) through QSaveFile, as the export
// writes them. The bytes are the export's, taken from a run before timing,
// so the limit writes exactly what the export writes.
class PlainWriter {
 public:
  // The export's file cut into its blocks; "" or why it cannot be had.
  QString Prepare(const QString &exported, const QString &target)
  {
    QFile file(exported);
    if (!file.open(QIODevice::ReadOnly))
      return QStringLiteral("the export's file cannot be read");
    bytes_ = file.readAll();
    target_ = target;
    // The blocks as the export formed them: each ends with CR LF.
    blocks_.clear();
    const QString text = QString::fromUtf8(bytes_.mid(kBom.size()));
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(QLatin1String("\r\n")); at >= 0;
         from = at + 2, at = text.indexOf(QLatin1String("\r\n"), from))
      blocks_ << text.mid(from, at + 2 - from);
    return QString();
  }
  void Write(const std::vector<Node> &nodes, const std::vector<Flow> &flows)
  {
    for (const Node &n : nodes) {
      scratch_.clear();
      AppendEscaped(scratch_, n.id);
      AppendEscaped(scratch_, n.name);
      AppendEscaped(scratch_, n.description);
      for (const int v : {n.x, n.y, n.w, n.h, n.color, n.color})
        scratch_ += QString::number(v);
      benchmark::DoNotOptimize(scratch_.data());
    }
    for (const Flow &f : flows) {
      scratch_.clear();
      for (const QString *t : {&f.id, &f.from, &f.to, &f.name, &f.description})
        AppendEscaped(scratch_, *t);
      for (int i = 0; i < 2 * std::clamp(f.count, 1, 6); ++i)
        scratch_ += QString::number(f.points[i]);
      benchmark::DoNotOptimize(scratch_.data());
    }
    QSaveFile out(target_);
    out.open(QIODevice::WriteOnly);
    out.write(kBom);
    // Each block encoded into one buffer kept from block to block.
    QStringEncoder encode(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    for (const QString &block : blocks_) {
      buffer_.resize(encode.requiredSpace(block.size()));
      buffer_.resize(encode.appendToBuffer(buffer_.data(), block) - buffer_.constData());
      out.write(buffer_);
    }
    out.commit();
  }
  // Whether the last Write gave the export's bytes.
  bool WroteTheExportsBytes() const
  {
    QFile written(target_);
    return written.open(QIODevice::ReadOnly) && written.readAll() == bytes_;
  }
  qsizetype Size() const { return bytes_.size(); }

 private:
  static inline const QByteArray kBom{"\xEF\xBB\xBF"};
  QByteArray bytes_;
  QStringList blocks_;
  QString target_, scratch_;
  QByteArray buffer_;
};

// The model filled and exported once, and the plain writer prepared to
// write the export's bytes; error empty when all went well.
struct ExportedModel {
  QTemporaryDir dir;
  benchrepo::Repo repo;
  kAdoQuery lookup;
  kClassXPDLExport writer;
  PlainWriter plain;
  QString exported = dir.filePath(QStringLiteral("export.xpdl"));
  QString error;
  ExportedModel(Target target, const QString &name) : repo(name)
  {
    error = benchrepo::OpenRepo(repo, target, dir.filePath(QStringLiteral("xpdl.sqlite")), name);
    if (error.isEmpty() && !FillModel(repo.query))
      error = QStringLiteral("filling the model failed: ") + repo.query.LastError();
    lookup.SetConnection(&repo.connection);
    writer.SetQueries(&repo.query, &lookup);
    if (error.isEmpty() && !writer.ExportModel(exported, QStringLiteral("MBENCH"), true, true))
      error = QStringLiteral("the export failed");
    if (error.isEmpty())
      error = plain.Prepare(exported, dir.filePath(QStringLiteral("plain.xpdl")));
  }
  // Skips the benchmark when the set-up failed.
  bool Usable(benchmark::State &state) const
  {
    static std::string message;
    if (error.isEmpty())
      return true;
    message = error.toStdString();
    state.SkipWithError(message.c_str());
    return false;
  }
};

void BM_XpdlPlainWrite(benchmark::State &state)
{
  ExportedModel m(Target::Sqlite, QStringLiteral("xpdlwrite"));
  if (!m.Usable(state))
    return;
  PlainWriter &plain = m.plain;
  benchrepo::Repo &repo = m.repo;
  std::vector<Node> nodes;
  std::vector<Flow> flows;
  PlainRead(repo.connection.Database(), nodes, flows);
  const Usage usage = Usage::Now();
  for (auto _ : state)
    plain.Write(nodes, flows);
  usage.Report(state);
  if (!plain.WroteTheExportsBytes())
    state.SkipWithError("the limit did not write the export's bytes");
  state.counters["bytes"] = double(plain.Size());
  state.SetItemsProcessed(state.iterations() * (kObjects + kConnectors));
}

double CpuMs()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double WallMs()
{
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The export and its limit (the plain read and the plain write) timed in
// the same iteration, in turns first and second, so that load from outside
// falls on both alike; the ratios are the medians of the iterations'.
void RunBesideLimit(benchmark::State &state, Target target)
{
  ExportedModel m(target, QStringLiteral("xpdlpair"));
  if (!m.Usable(state))
    return;
  benchrepo::Repo &repo = m.repo;
  kClassXPDLExport &writer = m.writer;
  PlainWriter &plain = m.plain;
  const QString &exported = m.exported;
  std::vector<Node> nodes;
  std::vector<Flow> flows;
  std::vector<double> exportCpu, limitCpu, cpuRatio, wallRatio;
  bool exportFirst = true, failed = false;
  for (auto _ : state) {
    double cpu[2] = {}, wall[2] = {};
    for (int turn = 0; turn < 2; ++turn) {
      const bool exporting = (turn == 0) == exportFirst;
      const double c0 = CpuMs(), w0 = WallMs();
      if (exporting) {
        failed = failed || !writer.ExportModel(exported, QStringLiteral("MBENCH"), true, true);
      } else {
        PlainRead(repo.connection.Database(), nodes, flows);
        plain.Write(nodes, flows);
      }
      cpu[exporting ? 0 : 1] = CpuMs() - c0;
      wall[exporting ? 0 : 1] = WallMs() - w0;
    }
    exportFirst = !exportFirst;
    exportCpu.push_back(cpu[0]);
    limitCpu.push_back(cpu[1]);
    cpuRatio.push_back(cpu[0] / cpu[1]);
    wallRatio.push_back(wall[0] / wall[1]);
  }
  if (failed)
    state.SkipWithError("export failed");
  else if (!plain.WroteTheExportsBytes())
    state.SkipWithError("the limit did not write the export's bytes");
  state.counters["export_cpu_ms"] = Median(exportCpu);
  state.counters["limit_cpu_ms"] = Median(limitCpu);
  state.counters["cpu_ratio"] = Median(cpuRatio);
  state.counters["wall_ratio"] = Median(wallRatio);
}

void BM_XpdlExportBesideLimitSqlite(benchmark::State &s) { RunBesideLimit(s, Target::Sqlite); }
void BM_XpdlExportBesideLimitMariaDb(benchmark::State &s) { RunBesideLimit(s, Target::MariaDb); }

// The same number of elements, each with a few attributes and a child, by
// the XML writer alone.
void BM_XmlStreamWriterAlone(benchmark::State &state)
{
  QTemporaryDir dir;
  for (auto _ : state) {
    QFile file(dir.filePath(QStringLiteral("plain.xml")));
    file.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&file);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Package"));
    for (int i = 0; i < kObjects + kConnectors; ++i) {
      w.writeStartElement(QStringLiteral("Activity"));
      w.writeAttribute(QStringLiteral("Id"), QStringLiteral("S%1").arg(i));
      w.writeAttribute(QStringLiteral("Name"), QStringLiteral("Name %1").arg(i));
      w.writeStartElement(QStringLiteral("NodeGraphicsInfo"));
      w.writeAttribute(QStringLiteral("Height"), QString::number(i));
      w.writeEmptyElement(QStringLiteral("Coordinates"));
      w.writeAttribute(QStringLiteral("XCoordinate"), QString::number(i));
      w.writeEndElement();
      w.writeEndElement();
    }
    w.writeEndDocument();
  }
  state.SetItemsProcessed(state.iterations() * (kObjects + kConnectors));
}

}  // namespace

BENCHMARK(BM_XpdlExportSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XpdlExportMariaDb)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_XmlStreamWriterAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XpdlPlainWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XpdlPlainReadSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XpdlPlainReadMariaDb)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_XpdlExportBesideLimitSqlite)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_XpdlExportBesideLimitMariaDb)->Unit(benchmark::kMillisecond)->Iterations(10);
