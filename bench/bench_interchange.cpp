#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QXmlStreamReader>
#include <sys/resource.h>
#include <ctime>

#include "kclassbpmnimport.h"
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

// Page faults of the process so far: a read that lands on memory the
// allocator has to take from the system again pays one per page, and that
// depends on what ran before in the process.
long PageFaults()
{
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt + u.ru_majflt;
}

// One untimed read before the timed ones, on both sides: the first read in
// a process grows the heap and faults every new page in (tens of
// microseconds each on a virtual machine), and that cost fell on whichever
// side ran first.
template <typename R>
void WarmUp(const QByteArray &file)
{
  R reader;
  benchmark::DoNotOptimize(reader.ReadBytes(file));
}

void WarmUpStreamReader(const QByteArray &file)
{
  QXmlStreamReader reader(file);
  while (!reader.atEnd())
    reader.readNext();
  benchmark::DoNotOptimize(reader.hasError());
}

// Reads the file into records with the reader R, again and again.
template <typename R>
void ReadToRecords(benchmark::State &state, const QByteArray &file)
{
  int nodes = 0, connectors = 0;
  WarmUp<R>(file);
  const long faults = PageFaults();
  for (auto _ : state) {
    R reader;
    benchmark::DoNotOptimize(reader.ReadBytes(file));
    nodes = reader.NodeCount();
    connectors = reader.ConnectorCount();
  }
  state.counters["faults_per_read"] = double(PageFaults() - faults) / double(state.iterations());
  state.counters["nodes"] = nodes;
  state.counters["connectors"] = connectors;
  state.SetBytesProcessed(state.iterations() * file.size());
}

// The floor: the XML reader alone, reading the same file to its end.
void StreamReaderOnly(benchmark::State &state, const QByteArray &file)
{
  WarmUpStreamReader(file);
  const long faults = PageFaults();
  for (auto _ : state) {
    QXmlStreamReader reader(file);
    while (!reader.atEnd())
      reader.readNext();
    benchmark::DoNotOptimize(reader.hasError());
  }
  state.counters["faults_per_read"] = double(PageFaults() - faults) / double(state.iterations());
  state.SetBytesProcessed(state.iterations() * file.size());
}

double ThreadCpuSeconds()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The read and its limit one after the other in every iteration, each on the
// thread's CPU clock: a burst of load on the shared machine, or what ran
// before in the process, falls on both alike. Reports both times and their
// ratio.
template <typename R>
void ReadBesideLimit(benchmark::State &state, const QByteArray &file)
{
  WarmUp<R>(file);
  WarmUpStreamReader(file);
  double readSeconds = 0, limitSeconds = 0;
  long readFaults = 0, limitFaults = 0;
  for (auto _ : state) {
    const long startFaults = PageFaults();
    const double start = ThreadCpuSeconds();
    {
      QXmlStreamReader reader(file);
      while (!reader.atEnd())
        reader.readNext();
      benchmark::DoNotOptimize(reader.hasError());
    }
    const double between = ThreadCpuSeconds();
    const long betweenFaults = PageFaults();
    {
      R reader;
      benchmark::DoNotOptimize(reader.ReadBytes(file));
    }
    const double end = ThreadCpuSeconds();
    readFaults += PageFaults() - betweenFaults;
    limitFaults += betweenFaults - startFaults;
    limitSeconds += between - start;
    readSeconds += end - between;
  }
  const double n = double(state.iterations());
  state.counters["read_ms"] = readSeconds * 1000 / n;
  state.counters["limit_ms"] = limitSeconds * 1000 / n;
  state.counters["read_faults"] = double(readFaults) / n;
  state.counters["limit_faults"] = double(limitFaults) / n;
  state.counters["ratio"] = limitSeconds > 0 ? readSeconds / limitSeconds : 0;
}

// 10300 nodes and 10000 connectors expected.
void BM_XpdlReadToRecords(benchmark::State &state) { ReadToRecords<kClassXPDLImport>(state, XpdlFile()); }
BENCHMARK(BM_XpdlReadToRecords)->Unit(benchmark::kMillisecond);

void BM_XpdlStreamReaderOnly(benchmark::State &state) { StreamReaderOnly(state, XpdlFile()); }
BENCHMARK(BM_XpdlStreamReaderOnly)->Unit(benchmark::kMillisecond);

void BM_XpdlReadBesideLimit(benchmark::State &state) { ReadBesideLimit<kClassXPDLImport>(state, XpdlFile()); }
BENCHMARK(BM_XpdlReadBesideLimit)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A BPMN file of tasks, gateways and events in two lanes, each flow node
// followed by a sequence flow, with a shape per node and an edge per flow.
QByteArray MakeBpmn(int nodes)
{
  QString process, shapes;
  process.reserve(nodes * 200);
  shapes.reserve(nodes * 300);
  QString laneRefs[2];
  for (int i = 0; i < nodes; ++i) {
    const QString id = QStringLiteral("n%1").arg(i);
    const int x = (i % 100) * 150, y = (i / 100) * 120;
    QString element;
    int w = 100, h = 80;
    switch (i % 4) {
      case 0: element = QStringLiteral("bpmn:userTask"); break;
      case 1: element = QStringLiteral("bpmn:task"); break;
      case 2: element = QStringLiteral("bpmn:exclusiveGateway"); w = h = 50; break;
      default: element = QStringLiteral("bpmn:intermediateCatchEvent"); w = h = 36; break;
    }
    process += QStringLiteral("<%1 id=\"%2\" name=\"Passo %3 do processo\">").arg(element, id).arg(i);
    if (i % 4 == 3)
      process += QStringLiteral("<bpmn:timerEventDefinition/>");
    process += QStringLiteral("</%1>\n").arg(element);
    laneRefs[i % 2] += QStringLiteral("<bpmn:flowNodeRef>%1</bpmn:flowNodeRef>").arg(id);
    shapes += QStringLiteral("<bpmndi:BPMNShape id=\"%1_di\" bpmnElement=\"%1\"><dc:Bounds x=\"%2\" y=\"%3\" "
                             "width=\"%4\" height=\"%5\"/></bpmndi:BPMNShape>\n")
                  .arg(id)
                  .arg(x)
                  .arg(y)
                  .arg(w)
                  .arg(h);
  }
  for (int i = 0; i < nodes; ++i) {
    const int from = i, to = (i + 1) % nodes;
    process += QStringLiteral("<bpmn:sequenceFlow id=\"f%1\" sourceRef=\"n%2\" targetRef=\"n%3\"/>\n").arg(i).arg(from).arg(to);
    shapes += QStringLiteral("<bpmndi:BPMNEdge id=\"f%1_di\" bpmnElement=\"f%1\"><di:waypoint x=\"%2\" y=\"%3\"/>"
                             "<di:waypoint x=\"%4\" y=\"%3\"/></bpmndi:BPMNEdge>\n")
                  .arg(i)
                  .arg((from % 100) * 150 + 100)
                  .arg((from / 100) * 120 + 40)
                  .arg((to % 100) * 150);
  }
  const QString doc =
      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<bpmn:definitions "
                     "xmlns:bpmn=\"http://www.omg.org/spec/BPMN/20100524/MODEL\" "
                     "xmlns:bpmndi=\"http://www.omg.org/spec/BPMN/20100524/DI\" "
                     "xmlns:dc=\"http://www.omg.org/spec/DD/20100524/DC\" "
                     "xmlns:di=\"http://www.omg.org/spec/DD/20100524/DI\" id=\"d\">\n"
                     "<bpmn:collaboration id=\"c\"><bpmn:participant id=\"pa\" name=\"Empresa\" processRef=\"P\"/></bpmn:collaboration>\n"
                     "<bpmn:process id=\"P\"><bpmn:laneSet id=\"ls\"><bpmn:lane id=\"L1\" name=\"Vendas\">") +
      laneRefs[0] + QStringLiteral("</bpmn:lane><bpmn:lane id=\"L2\" name=\"Compras\">") + laneRefs[1] +
      QStringLiteral("</bpmn:lane></bpmn:laneSet>\n") + process +
      QStringLiteral("</bpmn:process>\n<bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane id=\"PL\" bpmnElement=\"c\">\n"
                     "<bpmndi:BPMNShape id=\"pa_di\" bpmnElement=\"pa\"><dc:Bounds x=\"-50\" y=\"-50\" width=\"16000\" height=\"13000\"/></bpmndi:BPMNShape>\n"
                     "<bpmndi:BPMNShape id=\"L1_di\" bpmnElement=\"L1\"><dc:Bounds x=\"-20\" y=\"-50\" width=\"15970\" height=\"6500\"/></bpmndi:BPMNShape>\n"
                     "<bpmndi:BPMNShape id=\"L2_di\" bpmnElement=\"L2\"><dc:Bounds x=\"-20\" y=\"6450\" width=\"15970\" height=\"6500\"/></bpmndi:BPMNShape>\n") +
      shapes + QStringLiteral("</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>\n</bpmn:definitions>\n");
  return doc.toUtf8();
}

const QByteArray &BpmnFile()
{
  static const QByteArray file = MakeBpmn(10000);
  return file;
}

// 10000 nodes and 10000 connectors expected.
void BM_BpmnReadToRecords(benchmark::State &state) { ReadToRecords<kClassBPMNImport>(state, BpmnFile()); }
BENCHMARK(BM_BpmnReadToRecords)->Unit(benchmark::kMillisecond);

void BM_BpmnStreamReaderOnly(benchmark::State &state) { StreamReaderOnly(state, BpmnFile()); }
BENCHMARK(BM_BpmnStreamReaderOnly)->Unit(benchmark::kMillisecond);

void BM_BpmnReadBesideLimit(benchmark::State &state) { ReadBesideLimit<kClassBPMNImport>(state, BpmnFile()); }
BENCHMARK(BM_BpmnReadBesideLimit)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// One pool of many lanes, each lane a row of tasks, as tools that give
// their pools and lanes no place write it: the pool with colours only,
// each lane with its height and colour, each task from its lane's corner
// naming its lane; or the same drawing with every place, the pool at the
// origin and each lane below the one before: the reading of that one is
// the limit, with the same lanes and tasks where the other puts them.
constexpr int kRowLanes = 1000, kRowTasks = 50000, kRowHeight = 140, kRowStep = 150;

QByteArray MakeLanesXpdl(int lanes, int activities, bool placed)
{
  const int perLane = (activities + lanes - 1) / lanes;
  const int width = 60 + (perLane - 1) * kRowStep + 90 + 30;
  QString laneText, tasks;
  laneText.reserve(lanes * 220);
  tasks.reserve(activities * 330);
  for (int l = 0; l < lanes; ++l) {
    const QString block =
        placed ? QStringLiteral("<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" Width=\"%1\" Height=\"%2\" "
                                "FillColor=\"255,255,215\"><Coordinates XCoordinate=\"30\" YCoordinate=\"%3\"/>"
                                "</NodeGraphicsInfo></NodeGraphicsInfos>")
                     .arg(width - 30)
                     .arg(kRowHeight)
                     .arg(l * kRowHeight)
               : QStringLiteral("<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" Height=\"%1\" "
                                "FillColor=\"255,255,215\"/></NodeGraphicsInfos>")
                     .arg(kRowHeight);
    laneText += QStringLiteral("<Lane Id=\"L%1\" Name=\"Raia %1\" ParentPool=\"P\">%2</Lane>\n").arg(l).arg(block);
  }
  for (int i = 0; i < activities; ++i) {
    const int lane = i / perLane, k = i % perLane;
    tasks += QStringLiteral("<Activity Id=\"a%1\" Name=\"Tarefa %1\"><Implementation><Task/></Implementation>"
                            "<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" LaneId=\"L%2\" Width=\"90\" Height=\"60\" "
                            "FillColor=\"-657665\"><Coordinates XCoordinate=\"%3\" YCoordinate=\"%4\"/>"
                            "</NodeGraphicsInfo></NodeGraphicsInfos></Activity>\n")
                 .arg(i)
                 .arg(lane)
                 .arg(60 + k * kRowStep)
                 .arg((placed ? lane * kRowHeight : 0) + 40);
  }
  const QString pool =
      placed ? QStringLiteral("<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" Width=\"%1\" Height=\"%2\" "
                              "FillColor=\"0,128,64\"><Coordinates XCoordinate=\"0\" YCoordinate=\"0\"/>"
                              "</NodeGraphicsInfo></NodeGraphicsInfos>")
                   .arg(width)
                   .arg(lanes * kRowHeight)
             : QStringLiteral("<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" FillColor=\"0,128,64\"/>"
                              "</NodeGraphicsInfos>");
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Package "
                         "xmlns=\"http://www.wfmc.org/2008/XPDL2.1\" Id=\"pk\">\n<Pools>\n<Pool Id=\"P\" Name=\"Empresa\" "
                         "Process=\"w\" BoundaryVisible=\"true\">\n<Lanes>\n") +
          laneText + QStringLiteral("</Lanes>\n") + pool +
          QStringLiteral("</Pool>\n</Pools>\n<WorkflowProcesses>\n<WorkflowProcess Id=\"w\">\n<Activities>\n") + tasks +
          QStringLiteral("</Activities>\n</WorkflowProcess>\n</WorkflowProcesses>\n</Package>\n"))
      .toUtf8();
}

// Every lane and node where the reader put it.
QStringList PlacesOf(const kClassXPDLImport &r)
{
  QStringList out;
  for (const auto *records : {&r.LaneRecords(), &r.NodeRecords()})
    for (const xpdl_Object &o : *records)
      out << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(o.Id).arg(o.X).arg(o.Y).arg(o.Width).arg(o.Height).arg(o.FillColor);
  return out;
}

// The placeless file read beside its limit, the same drawing with places,
// on the thread's CPU clock in turns within each iteration; both must give
// the same lanes and nodes at the same places (checked once, untimed).
void BM_XpdlPlacelessLanesBesideLimit(benchmark::State &state)
{
  static const QByteArray placeless = MakeLanesXpdl(kRowLanes, kRowTasks, false);
  static const QByteArray placed = MakeLanesXpdl(kRowLanes, kRowTasks, true);
  {
    kClassXPDLImport a, b;
    if (!a.ReadBytes(placeless) || !b.ReadBytes(placed) || a.LaneCount() != kRowLanes ||
        a.NodeCount() != kRowTasks || PlacesOf(a) != PlacesOf(b)) {
      state.SkipWithError("the two files do not read to the same places");
      return;
    }
  }
  double readSeconds = 0, limitSeconds = 0;
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    {
      kClassXPDLImport reader;
      benchmark::DoNotOptimize(reader.ReadBytes(placed));
    }
    const double between = ThreadCpuSeconds();
    {
      kClassXPDLImport reader;
      benchmark::DoNotOptimize(reader.ReadBytes(placeless));
    }
    const double end = ThreadCpuSeconds();
    limitSeconds += between - start;
    readSeconds += end - between;
  }
  const double n = double(state.iterations());
  state.counters["read_ms"] = readSeconds * 1000 / n;
  state.counters["limit_ms"] = limitSeconds * 1000 / n;
  state.counters["ratio"] = limitSeconds > 0 ? readSeconds / limitSeconds : 0;
  state.counters["lanes"] = kRowLanes;
  state.counters["nodes"] = kRowTasks;
}
BENCHMARK(BM_XpdlPlacelessLanesBesideLimit)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
