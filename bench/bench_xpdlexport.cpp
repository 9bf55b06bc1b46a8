#include <benchmark/benchmark.h>

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include "benchrepository.h"
#include "kclassxpdlexport.h"
#include "kdbmidas_functions.h"

// Exporting a generated BPMN model of 6,000 objects (pools, lanes, tasks,
// gateways, events, data) and 5,000 connectors as XPDL, on SQLite and on
// MariaDB when the test server's variables are set; beside it,
// QXmlStreamWriter alone writing as many elements to a file.

namespace {

using benchrepo::Target;

constexpr int kObjects = 6000;
constexpr int kConnectors = 5000;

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
  for (auto _ : state)
    if (!writer.ExportModel(dir.filePath(QStringLiteral("bench.xpdl")), QStringLiteral("MBENCH"), true, true)) {
      state.SkipWithError("export failed");
      break;
    }
  state.SetItemsProcessed(state.iterations() * (kObjects + kConnectors));
}

void BM_XpdlExportSqlite(benchmark::State &s) { RunExport(s, Target::Sqlite); }
void BM_XpdlExportMariaDb(benchmark::State &s) { RunExport(s, Target::MariaDb); }

// The limit's read: every row the export needs, each read once by a plain
// forward-only query into its values (the writer is timed on its own below).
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
  struct Node {
    QString id, name, description;
    int occType, type, x, y, w, h, color;
  };
  struct Flow {
    QString name, description, id, from, to;
    int docks[2], count, points[12];
  };
  qint64 rows = 0;
  for (auto _ : state) {
    QSqlQuery q(repo.connection.Database());
    q.setForwardOnly(true);
    std::vector<Node> nodes;
    std::vector<Flow> flows;
    q.prepare(QStringLiteral("SELECT o.ObjectOccID, d.Name, d.Description, o.ObjectOccType, d.ObjectType, "
                             "o.PositionX, o.PositionY, o.SizeX, o.SizeY, o.Color FROM dbObjectOcc o LEFT JOIN "
                             "dbObject d ON d.ObjectID = o.ObjectID WHERE o.ModelID = ?"));
    q.addBindValue(QStringLiteral("MBENCH"));
    q.exec();
    while (q.next())
      nodes.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(),
                       q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt(),
                       q.value(8).toInt(), q.value(9).toInt()});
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
      for (int i = 0; i < 12; ++i)
        f.points[i] = q.value(8 + i).toInt();
      flows.push_back(std::move(f));
    }
    rows = qint64(nodes.size() + flows.size());
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = double(rows);
}

void BM_XpdlPlainReadSqlite(benchmark::State &s) { RunPlainRead(s, Target::Sqlite); }
void BM_XpdlPlainReadMariaDb(benchmark::State &s) { RunPlainRead(s, Target::MariaDb); }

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
BENCHMARK(BM_XpdlPlainReadSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XpdlPlainReadMariaDb)->Unit(benchmark::kMillisecond)->Iterations(2);
