#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QXmlStreamReader>

#include "kclassxpdlimport.h"

namespace {

// An XPDL 2.2 file shaped as our writer lays it out: a byte-order mark, LF
// inside blocks and CR LF between them, a hidden main pool, data stores,
// then one process of tasks, gateways and events with graphics, data store
// references and transitions with routes.
QByteArray MakeXpdl(int activities, int transitions, int references)
{
  QString s = QString(QChar(0xFEFF)) + QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                             "<Package xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" Id=\"m\" Name=\"Bench\" "
                             "xmlns=\"http://www.wfmc.org/2009/XPDL2.2\">\r\n"
                             "<Pools>\n<Pool Id=\"m\" Name=\"Main Process\" Process=\"w\" BoundaryVisible=\"false\" Mistery=\"true\">\n"
                             "<Lanes />\n<NodeGraphicsInfos>\n<NodeGraphicsInfo ToolId=\"Zorv Rararad\" Height=\"0\" Width=\"0\" "
                             "BorderColor=\"-16777216\" FillColor=\"-1\">\n<Coordinates XCoordinate=\"30\" YCoordinate=\"30\" />\n"
                             "</NodeGraphicsInfo>\n</NodeGraphicsInfos>\n</Pool>\n</Pools>\r\n<DataStores>\n");
  for (int i = 0; i < references; ++i)
    s += QStringLiteral("<DataStore Id=\"ds%1\" Name=\"Cadastro %1\" IsUnlimited=\"true\">\n"
                        "<Documentation>Base %1</Documentation>\n</DataStore>\n").arg(i);
  s += QStringLiteral("</DataStores>\r\n<WorkflowProcesses>\n<WorkflowProcess Id=\"w\" Name=\"Bench\">\n<Activities>\r\n");
  for (int i = 0; i < activities; ++i) {
    QString inner;
    switch (i % 4) {
      case 0: inner = QStringLiteral("<Implementation>\n<Task>\n<TaskUser Implementation=\"Unspecified\" />\n</Task>\n</Implementation>\n"); break;
      case 1: inner = QStringLiteral("<Implementation>\n<Task />\n</Implementation>\n<Loop LoopType=\"Standard\">\n<LoopStandard />\n</Loop>\n"); break;
      case 2: inner = QStringLiteral("<Route GatewayType=\"Exclusive\" MarkerVisible=\"true\" />\n"); break;
      default: inner = QStringLiteral("<Event>\n<IntermediateEvent Trigger=\"Message\">\n<TriggerResultMessage CatchThrow=\"THROW\">\n"
                                      "<Message Id=\"\" />\n</TriggerResultMessage>\n</IntermediateEvent>\n</Event>\n"); break;
    }
    s += QStringLiteral("<Activity Id=\"a%1\" Name=\"Atividade de aprovação %1\">\n<Description>&lt;p&gt;Texto %1&lt;/p&gt;</Description>\n")
             .arg(i) + inner +
         QStringLiteral("<NodeGraphicsInfos>\n<NodeGraphicsInfo ToolId=\"Zorv Rararad\" Height=\"60\" Width=\"90\" "
                        "BorderColor=\"-16553830\" FillColor=\"-657665\">\n<Coordinates XCoordinate=\"%1\" YCoordinate=\"%2\" />\n"
                        "</NodeGraphicsInfo>\n</NodeGraphicsInfos>\n</Activity>\r\n")
             .arg((i % 100) * 150)
             .arg((i / 100) * 120);
  }
  s += QStringLiteral("</Activities>\r\n<DataStoreReferences>\n");
  for (int i = 0; i < references; ++i)
    s += QStringLiteral("<DataStoreReference Id=\"r%1\" Name=\"\" DataStoreRef=\"ds%1\">\n<NodeGraphicsInfos>\n"
                        "<NodeGraphicsInfo ToolId=\"Zorv Rararad\" Height=\"50\" Width=\"40\">\n"
                        "<Coordinates XCoordinate=\"%2\" YCoordinate=\"-100\" />\n</NodeGraphicsInfo>\n</NodeGraphicsInfos>\n"
                        "</DataStoreReference>\r\n").arg(i).arg(i * 60);
  s += QStringLiteral("</DataStoreReferences>\r\n<Transitions>\r\n");
  for (int i = 0; i < transitions; ++i) {
    const int from = i % activities, to = (i + 1) % activities;
    s += QStringLiteral("<Transition Id=\"t%1\" From=\"a%2\" To=\"a%3\" Name=\"\">\n<ConnectorGraphicsInfos>\n"
                        "<ConnectorGraphicsInfo ToolId=\"Zorv Rararad\" BorderColor=\"-8621687\">\n"
                        "<Coordinates XCoordinate=\"%4\" YCoordinate=\"%5\" />\n<Coordinates XCoordinate=\"%6\" YCoordinate=\"%5\" />\n"
                        "</ConnectorGraphicsInfo>\n</ConnectorGraphicsInfos>\n</Transition>\r\n")
             .arg(i)
             .arg(from)
             .arg(to)
             .arg((from % 100) * 150 + 90)
             .arg((from / 100) * 120 + 30)
             .arg((to % 100) * 150);
  }
  s += QStringLiteral("</Transitions>\r\n</WorkflowProcess>\n</WorkflowProcesses>\r\n</Package>\r\n");
  return s.toUtf8();
}

const QByteArray &XpdlFile()
{
  static const QByteArray file = MakeXpdl(10000, 10000, 300);
  return file;
}

void BM_XpdlReadToRecords(benchmark::State &state)
{
  const QByteArray &file = XpdlFile();
  int nodes = 0, connectors = 0;
  for (auto _ : state) {
    kClassXPDLImport reader;
    benchmark::DoNotOptimize(reader.ReadBytes(file));
    nodes = reader.NodeCount();
    connectors = reader.ConnectorCount();
  }
  state.counters["nodes"] = nodes;            // 10300 expected
  state.counters["connectors"] = connectors;  // 10000 expected
  state.SetBytesProcessed(state.iterations() * file.size());
}
BENCHMARK(BM_XpdlReadToRecords)->Unit(benchmark::kMillisecond);

// The floor: the XML reader alone, reading the same file to its end.
void BM_XpdlStreamReaderOnly(benchmark::State &state)
{
  const QByteArray &file = XpdlFile();
  for (auto _ : state) {
    QXmlStreamReader reader(file);
    while (!reader.atEnd())
      reader.readNext();
    benchmark::DoNotOptimize(reader.hasError());
  }
  state.SetBytesProcessed(state.iterations() * file.size());
}
BENCHMARK(BM_XpdlStreamReaderOnly)->Unit(benchmark::kMillisecond);

}  // namespace
