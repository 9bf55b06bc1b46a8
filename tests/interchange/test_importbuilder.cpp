#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <memory>
#include <set>

#include "../model/modeltestsupport.h"
#include "adostatements.h"
#include "clock.h"
#include "formimportmodel.h"
#include "interchangehost.h"
#include "importdialoghosts.h"
#include "interchangetestutil.h"
#include "kclassmethodology.h"
#include "bpmnlanesfile.h"
#include "bpmncalledprocess.h"
#include "bpmnundrawnfile.h"
#include "repositoryschema.h"
#include "testsupport.h"
#include "interchangerecords.h"
#include "kclassbpmnimport.h"
#include "kmodelwindowadapter.h"
#include "modellayertops.h"
#include "zorder.h"
#include "kclassimportbuilder.h"
#include "kclasssysmessage.h"
#include "zodov_functions_colors.h"

namespace {

// Records filled directly: the scale rules depend only on the nodes' kinds and sizes.
class Records : public kInterchangeRecords {
 public:
  void Add(std::uint8_t kind, int x, int y, int w, int h)
  {
    xpdl_Object o;
    o.Id = QStringLiteral("N%1").arg(Nodes.size());
    o.Kind = kind;
    o.X = x;
    o.Y = y;
    o.Width = w;
    o.Height = h;
    Nodes.push_back(o);
    IndexNodes();
  }
};

TEST(ImportBuilder, TheTrimmedMeanKeepsOnlySizesStrictlyNearTheMean)
{
  Records r;
  for (int w : {100, 100, 100, 200})
    r.Add(kRecordKindTask, 0, 0, w, 50);
  kClassImportBuilder b(r);
  int w = 0, h = 0;
  // Mean 125: the bounds 100 and 150 are exclusive, no node passes.
  EXPECT_FALSE(b.FGetTypicalNodeSize(kRecordKindTask, w, h));
  Records same;
  for (int i = 0; i < 3; ++i)
    same.Add(kRecordKindEvent, 0, 0, 36, 36);
  kClassImportBuilder s(same);
  ASSERT_TRUE(s.FGetTypicalNodeSize(kRecordKindEvent, w, h));
  EXPECT_EQ(w, 36);
  EXPECT_EQ(h, 36);
  EXPECT_FALSE(s.FGetTypicalNodeSize(kRecordKindGateway, w, h));
}

TEST(ImportBuilder, BoundsScaleAroundTheCentreAndPoolsShiftByTheHead)
{
  Records r;
  kClassImportBuilder b(r);
  b.ScaleTable[1] = {true, kRecordKindGateway, 2.0, 2.0};
  b.ScaleTable[0] = {false, kRecordKindTask, 1.0, 1.0};
  int x = 100, y = 100, w = 40, h = 40;
  b.FScaleBounds(kRecordKindGateway, x, y, w, h);
  EXPECT_EQ(QRect(x, y, w, h), QRect(264, 264, 80, 80));
  // A task without its own entry takes the gateway's scales.
  x = 100, y = 100, w = 40, h = 40;
  b.FScaleBounds(kRecordKindTask, x, y, w, h);
  EXPECT_EQ(QRect(x, y, w, h), QRect(264, 264, 80, 80));

  kClassImportBuilder one(r);
  one.ScaleTable[1] = {true, kRecordKindGateway, 1.0, 1.0};
  x = 0, y = 0, w = 1000, h = 200;
  one.FScaleBounds(kRecordKindPoolLane, x, y, w, h);
  EXPECT_EQ(QRect(x, y, w, h), QRect(112, 64, 1000, 200));
  EXPECT_EQ(one.LaneHead(), 112);

  // No gateway: positions doubled, sizes kept.
  kClassImportBuilder none(r);
  x = 100, y = 50, w = 30, h = 20;
  none.FScaleBounds(kRecordKindEvent, x, y, w, h);
  EXPECT_EQ(QRect(x, y, w, h), QRect(2 * 115 - 15 + 64, 2 * 60 - 10 + 64, 30, 20));

  // Without size conversion nothing moves and the head is 80.
  none.RuleSizes = false;
  x = 100, y = 50, w = 30, h = 20;
  none.FScaleBounds(kRecordKindEvent, x, y, w, h);
  EXPECT_EQ(QRect(x, y, w, h), QRect(100, 50, 30, 20));
  EXPECT_EQ(none.LaneHead(), 80);
}

TEST(ImportBuilder, OnlyEventsAndDataFallBackOnTheGatewayScales)
{
  Records r;
  for (int i = 0; i < 2; ++i)
    r.Add(kRecordKindGateway, 0, 0, 40, 40);
  r.Add(kRecordKindTask, 0, 0, 100, 100);
  r.Add(kRecordKindTask, 0, 0, 100, 100);
  r.Add(kRecordKindTask, 0, 0, 100, 100);
  r.Add(kRecordKindTask, 0, 0, 200, 100);
  kClassImportBuilder b(r);
  // Without a methodology no reference size is known: nothing is valid.
  EXPECT_FALSE(b.FComputeScaleTable());
  for (const ScaleEntry &e : b.ScaleTable)
    EXPECT_FALSE(e.Valid);
}

TEST(ImportBuilder, FileColoursBecomeWindowsColours)
{
  EXPECT_EQ(kClassImportBuilder::FConvertColor(0x123456), ColorFromRgb(0x12, 0x34, 0x56));
  EXPECT_EQ(kClassImportBuilder::FConvertColor(std::int32_t(0xFF123456)), ColorFromRgb(0x12, 0x34, 0x56));
}

}  // namespace

// A name is cut to its column as the database counts characters: a
// character outside the basic plane is one, and is never split; nor is the
// CR LF of a wrapped name.
TEST(ImportBuilder, NamesAreCutToTheColumnAtACharacterBoundary)
{
  const QString face = QString::fromUtf8("😀");
  const struct {
    QString text;
    int column;
    QString expected;
    bool cut;
  } cases[] = {
      {QStringLiteral("abcdef"), 6, QStringLiteral("abcdef"), false},
      {QStringLiteral("abcdefg"), 6, QStringLiteral("abcdef"), true},
      {face + face + face, 2, face + face, true},
      {QStringLiteral("ab") + face + QStringLiteral("cd"), 3, QStringLiteral("ab") + face, true},
      {QStringLiteral("abc\r\ndef"), 4, QStringLiteral("abc"), true},
      {QStringLiteral("abc\r\ndef"), 5, QStringLiteral("abc\r\n"), true},
      {QString(), 3, QString(), false},
  };
  for (const auto &c : cases) {
    bool cut = !c.cut;
    EXPECT_EQ(InterchangeCutToColumn(c.text, c.column, &cut), c.expected) << c.text.toStdString();
    EXPECT_EQ(cut, c.cut) << c.text.toStdString();
  }
  EXPECT_EQ(InterchangeLinesText({7}), QStringLiteral("linha 7"));
  EXPECT_EQ(InterchangeLinesText({3, 8, 40}), QStringLiteral("linhas 3, 8 e 40"));
}
// The end box names as many elements and connectors left out as it shows
// beside its other lines, in the file's order, and counts the rest; the
// elements leave room for the connectors.
TEST(ImportBuilder, WhatWasLeftOutIsNamedAsFarAsTheBoxShowsAndTheRestCounted)
{
  Records records;
  kClassImportBuilder b(records);
  EXPECT_TRUE(b.LeftOutLines().isEmpty());
  const QStringList head{QStringLiteral("Modelo importado parcialmente."), QString()};
  struct Case {
    int nodes, connectors;
    QStringList other;
    QStringList expected;
    int otherConnectors = 0;
  } const cases[] = {
      {1, 0, head, {QStringLiteral("1 elemento do arquivo não importado:"), QStringLiteral("E1")}},
      {2, 1, head,
       {QStringLiteral("2 elementos do arquivo não importados:"), QStringLiteral("E1"), QStringLiteral("E2"),
        QStringLiteral("1 conector com uma ponta neles não importado:"), QStringLiteral("C1")}},
      {9, 9, head,
       {QStringLiteral("9 elementos do arquivo não importados:"), QStringLiteral("E1"), QStringLiteral("E2"),
        QStringLiteral("E3"), QStringLiteral("E4"), QStringLiteral("e mais 5 elementos (em \"Mostrar detalhes\")."),
        QStringLiteral("9 conectores com uma ponta neles não importados:"),
        QStringLiteral("C1"), QStringLiteral("e mais 8 conectores (em \"Mostrar detalhes\").")}},
      {30, 0, head + QStringList{QStringLiteral("1 nome mais longo que o permitido foi cortado.")},
       {QStringLiteral("30 elementos do arquivo não importados:"), QStringLiteral("E1"), QStringLiteral("E2"),
        QStringLiteral("E3"), QStringLiteral("E4"), QStringLiteral("E5"), QStringLiteral("E6"),
        QStringLiteral("e mais 24 elementos (em \"Mostrar detalhes\").")}},
      // Connectors that join no element make a box of their own, and share
      // it with the others.
      {0, 0, head,
       {QStringLiteral("2 conectores do arquivo não importados:"), QStringLiteral("K1"), QStringLiteral("K2")}, 2},
      {1, 1, head,
       {QStringLiteral("1 elemento do arquivo não importado:"), QStringLiteral("E1"),
        QStringLiteral("1 conector com uma ponta neles não importado:"), QStringLiteral("C1"),
        QStringLiteral("1 conector do arquivo não importado:"), QStringLiteral("K1")}, 1},
      {9, 9, head,
       {QStringLiteral("9 elementos do arquivo não importados:"), QStringLiteral("E1"),
        QStringLiteral("e mais 8 elementos (em \"Mostrar detalhes\")."), QStringLiteral("9 conectores com uma ponta neles não importados:"),
        QStringLiteral("C1"), QStringLiteral("e mais 8 conectores (em \"Mostrar detalhes\")."),
        QStringLiteral("9 conectores do arquivo não importados:"), QStringLiteral("K1"),
        QStringLiteral("e mais 8 conectores (em \"Mostrar detalhes\").")}, 9},
      {0, 0, head,
       {QStringLiteral("30 conectores do arquivo não importados:"), QStringLiteral("K1"), QStringLiteral("K2"),
        QStringLiteral("K3"), QStringLiteral("K4"), QStringLiteral("K5"), QStringLiteral("K6"), QStringLiteral("K7"),
        QStringLiteral("e mais 23 conectores (em \"Mostrar detalhes\").")}, 30},
  };
  for (const Case &c : cases) {
    b.NodesLeftOut.clear();
    b.ConnectorsLeftOut.clear();
    b.OtherConnectorsLeftOut.clear();
    for (int i = 1; i <= c.nodes; ++i)
      b.NodesLeftOut << QStringLiteral("E%1").arg(i);
    for (int i = 1; i <= c.connectors; ++i)
      b.ConnectorsLeftOut << QStringLiteral("C%1").arg(i);
    for (int i = 1; i <= c.otherConnectors; ++i)
      b.OtherConnectorsLeftOut << QStringLiteral("K%1").arg(i);
    const QStringList lines = b.LeftOutLines(c.other);
    EXPECT_EQ(lines.join(u'|').toStdString(), c.expected.join(u'|').toStdString())
        << c.nodes << "/" << c.connectors << "/" << c.otherConnectors;
    EXPECT_LE(kClassSysMessage::WrappedLineCount(c.other + lines), kClassSysMessage::MaxSourceLines);
  }
}

// ---- The import into a model window, whole or not at all --------------------------

namespace importrun {

using interchangetest::ImportHost;

// A pool of two lanes, tasks, gateways and events in both lanes (two tasks
// share a name) and a chain of flows through them.
QByteArray Bpmn(int nodes)
{
  static const char *const kinds[] = {"task",        "exclusiveGateway", "userTask",   "intermediateCatchEvent",
                                      "serviceTask", "parallelGateway",  "manualTask", "intermediateThrowEvent"};
  QString process = QStringLiteral("<bpmn2:laneSet id=\"ls\"><bpmn2:lane id=\"L0\" name=\"Raia A\"/>"
                                   "<bpmn2:lane id=\"L1\" name=\"Raia B\"/></bpmn2:laneSet>");
  QString shapes = QStringLiteral(
      "<bpmndi:BPMNShape id=\"p_\" bpmnElement=\"pool\"><dc:Bounds x=\"0\" y=\"0\" width=\"2030\" height=\"600\"/>"
      "</bpmndi:BPMNShape><bpmndi:BPMNShape id=\"L0_\" bpmnElement=\"L0\"><dc:Bounds x=\"30\" y=\"0\" width=\"2000\" "
      "height=\"300\"/></bpmndi:BPMNShape><bpmndi:BPMNShape id=\"L1_\" bpmnElement=\"L1\"><dc:Bounds x=\"30\" "
      "y=\"300\" width=\"2000\" height=\"300\"/></bpmndi:BPMNShape>");
  QString edges;
  for (int i = 0; i < nodes; ++i) {
    const QString name = i == 5 ? QStringLiteral("Passo 0") : QStringLiteral("Passo %1").arg(i);
    process += QStringLiteral("<bpmn2:%1 id=\"n%2\" name=\"%3\"/>").arg(QLatin1String(kinds[i % 8])).arg(i).arg(name);
    shapes += QStringLiteral("<bpmndi:BPMNShape id=\"n%1_\" bpmnElement=\"n%1\"><dc:Bounds x=\"%2\" y=\"%3\" "
                             "width=\"100\" height=\"80\"/></bpmndi:BPMNShape>")
                  .arg(i)
                  .arg(80 + (i / 2) * 160)
                  .arg(i % 2 ? 400 : 100);
  }
  for (int i = 0; i + 1 < nodes; ++i) {
    process += QStringLiteral("<bpmn2:sequenceFlow id=\"f%1\" sourceRef=\"n%1\" targetRef=\"n%2\"/>").arg(i).arg(i + 1);
    edges += QStringLiteral("<bpmndi:BPMNEdge id=\"f%1_\" bpmnElement=\"f%1\"><di:waypoint x=\"1\" y=\"1\"/>"
                            "<di:waypoint x=\"2\" y=\"2\"/></bpmndi:BPMNEdge>")
                 .arg(i);
  }
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><bpmn2:definitions "
                         "xmlns:bpmn2=\"http://www.omg.org/spec/BPMN/20100524/MODEL\" "
                         "xmlns:bpmndi=\"http://www.omg.org/spec/BPMN/20100524/DI\" "
                         "xmlns:dc=\"http://www.omg.org/spec/DD/20100524/DC\" "
                         "xmlns:di=\"http://www.omg.org/spec/DD/20100524/DI\" id=\"d\"><bpmn2:collaboration id=\"c\">"
                         "<bpmn2:participant id=\"pool\" name=\"Processo\" processRef=\"P\"/></bpmn2:collaboration>"
                         "<bpmn2:process id=\"P\">") +
          process +
          QStringLiteral("</bpmn2:process><bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane id=\"PL\" bpmnElement=\"c\">") +
          shapes + edges + QStringLiteral("</bpmndi:BPMNPlane></bpmndi:BPMNDiagram></bpmn2:definitions>"))
      .toUtf8();
}


// Every row of every table as text; dates say only whether they are set,
// blobs are their digest.
QStringList AllRows(const QSqlDatabase &db)
{
  QStringList rows;
  for (const kSchemaTable &t : SchemaTables()) {
    QSet<QString> dates, blobs;
    for (const kSchemaColumn &c : t.columns)
      if (c.role == kColumnRole::Date)
        dates.insert(QString::fromLatin1(c.name).toLower());
      else if (c.role == kColumnRole::Blob)
        blobs.insert(QString::fromLatin1(c.name).toLower());
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM ") + QLatin1String(t.name))) << t.name;
    while (q.next()) {
      QStringList cells;
      const QSqlRecord r = q.record();
      for (int i = 0; i < r.count(); ++i) {
        const QVariant v = q.value(i);
        QString text;
        if (v.isNull())
          text = QStringLiteral("<null>");
        else if (dates.contains(r.fieldName(i).toLower()))
          text = QStringLiteral("<date>");
        else if (blobs.contains(r.fieldName(i).toLower()))
          text = QString::fromLatin1(QCryptographicHash::hash(v.toByteArray(), QCryptographicHash::Sha1).toHex());
        else
          text = v.toString();
        cells << r.fieldName(i) + u'=' + text;
      }
      rows << QLatin1String(t.name) + QStringLiteral(": ") + cells.join(u'|');
    }
  }
  return rows;
}

// The rows an import changed: those it added, and "gone" before those it
// took away or changed.
QStringList ChangedRows(const QStringList &before, const QStringList &after)
{
  QHash<QString, int> count;
  for (const QString &r : before)
    ++count[r];
  QStringList out;
  for (const QString &r : after) {
    auto it = count.find(r);
    if (it != count.end() && *it > 0)
      --*it;
    else
      out << r;
  }
  for (auto it = count.cbegin(); it != count.cend(); ++it)
    for (int i = 0; i < it.value(); ++i)
      out << QStringLiteral("gone ") + it.key();
  return out;
}

// What the window shows of each element, in its lists' order.
QStringList WindowLines(TfrmModel &window)
{
  QStringList out;
  for (comTObj *o : window.Objects())
    out << QStringLiteral("shown object %1|%2|type %3/%4/%5|at %6,%7 size %8x%9|z %10|name at %11|colour %12|"
                          "lane %13/%14|hint %15|shown name %16")
               .arg(o->cObjectOccID, QString(o->cName))
               .arg(o->cObjectType)
               .arg(int(o->cObjOccType))
               .arg(o->cSubtype)
               .arg(int(o->Left))
               .arg(int(o->Top))
               .arg(int(o->Width))
               .arg(int(o->Height))
               .arg(o->cZOrder)
               .arg(int(o->cNamePosition))
               .arg(o->cColor)
               .arg(o->cMetaLane)
               .arg(o->cSizeLane)
               .arg(o->cHint)
               .arg(o->cDisplayName ? 1 : 0);
  for (comTCxn *c : window.Connectors()) {
    int n = 0;
    std::array<QPoint, comTCxn::kRoutePoints> points{};
    c->cReadPoints(n, points);
    QStringList route;
    for (int i = 0; i < n; ++i)
      route << QStringLiteral("%1,%2").arg(points[std::size_t(i)].x()).arg(points[std::size_t(i)].y());
    out << QStringLiteral("shown connector %1|%2|type %3|%4 dock %5 to %6 dock %7|route %8|name at %9")
               .arg(c->cConnectorOccID, QString(c->cName))
               .arg(c->cConnectorType)
               .arg(c->cOrigin() ? c->cOrigin()->cObjectOccID : QString())
               .arg(int(c->cOriginDock))
               .arg(c->cDestiny() ? c->cDestiny()->cObjectOccID : QString())
               .arg(int(c->cDestinyDock))
               .arg(route.join(u' '))
               .arg(c->cNamePosition());
  }
  return out;
}

// The ids made fresh by each run named by their element's place in the
// window's lists, and the fixture's own ids by their role; sorted; more than
// a few hundred lines folded into a count and a digest per table.
QStringList Normalised(QStringList lines, TfrmModel &window, const QList<QPair<QString, QString>> &fixed)
{
  QHash<QString, QString> names;
  int i = 0;
  for (comTObj *o : window.Objects()) {
    names.insert(o->cObjectOccID, QStringLiteral("<occurrence %1>").arg(i));
    if (!names.contains(o->cObjectID))
      names.insert(o->cObjectID, QStringLiteral("<object %1>").arg(i));
    ++i;
  }
  i = 0;
  for (comTCxn *c : window.Connectors()) {
    names.insert(c->cConnectorOccID, QStringLiteral("<connector occurrence %1>").arg(i));
    if (!names.contains(c->cConnectorID))
      names.insert(c->cConnectorID, QStringLiteral("<connector %1>").arg(i));
    ++i;
  }
  for (const auto &[id, name] : fixed)
    names.insert(id, name);
  static const QRegularExpression ids(QStringLiteral("[A-Z]?\\{[0-9A-Fa-f-]{36}\\}"));
  for (QString &line : lines) {
    QString out;
    qsizetype from = 0;
    for (auto m = ids.globalMatch(line); m.hasNext();) {
      const auto hit = m.next();
      out += line.mid(from, hit.capturedStart() - from);
      out += names.value(hit.captured(), QStringLiteral("<unknown id>"));
      from = hit.capturedEnd();
    }
    line = out + line.mid(from);
  }
  lines.sort();
  if (lines.size() <= 400)
    return lines;
  QMap<QString, QPair<int, QByteArray>> folded;
  for (const QString &line : lines) {
    auto &f = folded[line.section(u':', 0, 0).section(u' ', 0, 1)];
    ++f.first;
    f.second = QCryptographicHash::hash(QByteArray(f.second + line.toUtf8()), QCryptographicHash::Sha1);
  }
  QStringList out;
  for (auto it = folded.cbegin(); it != folded.cend(); ++it)
    out << QStringLiteral("%1: %2 lines, %3").arg(it.key()).arg(it.value().first).arg(QString::fromLatin1(it.value().second.toHex()));
  return out;
}

class ImportIntoModel : public modeltest::ModelRepoTest {
 protected:
  QString RepositoryName() const override { return QStringLiteral("importbuilder"); }
  void SetUp() override
  {
    ModelRepoTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    host.methodology.LoadModelObjectRules(repo->query);
    modelId = AddModel(QStringLiteral("Importado"), 150);
    ASSERT_TRUE(opener->OpenModel(modelId, false));
    window = opener->CurrentModelWindow();
    ASSERT_TRUE(window);
  }
  int Count(const QString &table, const QString &column, const QString &id)
  {
    return SqlCountRows(repo->query, table, {column + QStringLiteral(" = ?"), {id}});
  }
  bool Import(int nodes, QString *error = nullptr) { return ImportBytes(Bpmn(nodes), error); }
  bool ImportBytes(const QByteArray &file, QString *error = nullptr)
  {
    ImportHost importHost(host, *opener);
    kAdoQuery aux(&repo->connection);
    kClassBPMNImport reader;
    kClassImportBuilder builder(reader);
    builder.BpmnRules = true;
    const bool done = reader.ReadBytes(file) && builder.FImportModel(importHost, aux);
    if (error)
      *error = builder.ErrorText;
    return done;
  }
  TfrmModel *window = nullptr;
};

TEST_P(ImportIntoModel, EachElementTakesTheTopOfItsLayerAsTheWholeListWouldGiveIt)
{
  ASSERT_TRUE(Import(24));
  const std::vector<comTObj *> objects = window->Objects();
  ASSERT_GE(objects.size(), 20u);
  std::vector<comTObj *> before;
  for (comTObj *o : objects) {
    // Created in list order into an empty model: each took the top of its
    // layer among those made before it, plus one.
    EXPECT_EQ(o->cZOrder, ZOrderTopOfLayer(before, o->cObjOccType) + 1) << o->cName.toStdString();
    before.push_back(o);
  }
  // Kept again: removing the top of a layer has the tops read anew, and
  // objects added later are folded in.
  ModelKeepLayerTops(*window, true);
  const std::uint8_t type = objects.back()->cObjOccType;
  EXPECT_EQ(window->GetTopZOrder(type), ZOrderTopOfLayer(objects, type));
  comTObj *top = nullptr;
  for (comTObj *o : objects)
    if (o->cObjOccType == type && (!top || o->cZOrder > top->cZOrder))
      top = o;
  ASSERT_TRUE(top);
  const int topZ = top->cZOrder;
  const std::size_t connectors = window->Connectors().size();
  window->RemoveObjectControl(top);
  EXPECT_EQ(window->GetTopZOrder(type), ZOrderTopOfLayer(window->Objects(), type));
  EXPECT_LT(window->GetTopZOrder(type), topZ);
  comTObj *added = window->CreateObject(type, type, QPoint(300, 300), QStringLiteral("Novo"), QString(), QString(), 0,
                                        0, 0, TfrmModel::kTypeColor, topZ + 5);
  ASSERT_TRUE(added);
  EXPECT_EQ(window->GetTopZOrder(type), topZ + 5);
  ModelKeepLayerTops(*window, false);
  EXPECT_EQ(window->GetTopZOrder(type), topZ + 5);
  // Every element's rows are written (the removed controls' rows stay).
  EXPECT_EQ(Count(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID"), modelId), int(objects.size()) + 1);
  EXPECT_EQ(Count(QStringLiteral("dbConnectorOcc"), QStringLiteral("ModelID"), modelId), int(connectors));
  EXPECT_GE(connectors, 15u);
  EXPECT_EQ(AdoKeptStatementCount(repo->connection.Name()), 0);
}

// The rows every table gains and what the window shows after importing
// into an empty model, against what the import always wrote: the small
// varied file, the same file again into a second model of the group (its
// objects reused where their type keeps names unique), and the lanes file
// of a thousand nodes.
TEST_P(ImportIntoModel, WritesTheRowsAndShowsTheModelItAlwaysDid)
{
  const struct {
    const char *name;
    QByteArray file;
    bool secondModel;
  } cases[] = {
      {"small", Bpmn(24), false},
      {"small-again", Bpmn(24), true},
      {"lanes-1000", bpmnlanes::MakeBpmn(1000), false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString model = c.secondModel ? AddModel(QStringLiteral("Importado de novo"), 150) : modelId;
    if (c.secondModel) {
      ASSERT_TRUE(opener->OpenModel(model, false));
    } else if (!window->IsModelEmpty()) {
      // Each case starts from a new group and model.
      host.group = modeltest::NewId("G");
      ASSERT_TRUE(DbCreateGroupRow(repo->query, host.group, QStringLiteral("Grupo"), host.project,
                                   QStringLiteral("Desc"), host.user, host.machine));
      modelId = AddModel(QStringLiteral("Importado"), 150);
      ASSERT_TRUE(opener->OpenModel(modelId, false));
    }
    window = opener->CurrentModelWindow();
    ASSERT_TRUE(window && window->IsModelEmpty());
    const QStringList before = AllRows(repo->connection.Database());
    QString error;
    ASSERT_TRUE(ImportBytes(c.file, &error)) << error.toStdString();
    QStringList lines = ChangedRows(before, AllRows(repo->connection.Database())) + WindowLines(*window);
    QList<QPair<QString, QString>> fixed{{host.project, QStringLiteral("<project>")},
                                         {host.group, QStringLiteral("<group>")},
                                         {model, QStringLiteral("<model>")}};
    if (c.secondModel) {
      // The objects reused from the first import are known by their names.
      kAdoQuery q(&repo->connection);
      ASSERT_TRUE(SqlOpenQuery(q, QStringLiteral("SELECT ObjectID, Name FROM dbObject WHERE GroupID = ?"), {host.group}));
      for (; !q.Eof(); q.Next())
        fixed.append({q.Field(0).toString(), QStringLiteral("<object named %1>").arg(q.Field(1).toString())});
    }
    const QString path = zorvtest::TestsPath(
        QStringLiteral("interchange/golden/import-%1-%2.txt").arg(QLatin1String(c.name), Sqlite() ? "sqlite" : "mariadb"));
    zorvtest::ExpectGoldenLines(Normalised(lines, *window, fixed), path);
  }
}

TEST_P(ImportIntoModel, AnElementRefusedByTheDatabaseLeavesNoRowAndNoElement)
{
  // The third connector of the model is refused: elements written before it
  // inside the one transaction go as well, though none has a savepoint.
  QSqlQuery raw(repo->connection.Database());
  raw.exec(QStringLiteral("DROP TRIGGER IF EXISTS zorv_refuse"));
  const QString count = QStringLiteral("(SELECT COUNT(*) FROM dbConnectorOcc WHERE ModelID = NEW.ModelID) >= 2");
  const bool made =
      Sqlite() ? raw.exec(QStringLiteral("CREATE TRIGGER zorv_refuse BEFORE INSERT ON dbConnectorOcc WHEN ") + count +
                          QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused'); END"))
               : raw.exec(QStringLiteral("CREATE TRIGGER zorv_refuse BEFORE INSERT ON dbConnectorOcc FOR EACH ROW "
                                         "BEGIN IF ") +
                          count + QStringLiteral(" THEN SIGNAL SQLSTATE '45000'; END IF; END"));
  ASSERT_TRUE(made) << raw.lastError().text().toStdString();
  QString error;
  EXPECT_FALSE(Import(16, &error));
  raw.exec(QStringLiteral("DROP TRIGGER zorv_refuse"));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(window->IsModelEmpty());
  EXPECT_EQ(Count(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID"), modelId), 0);
  EXPECT_EQ(Count(QStringLiteral("dbConnectorOcc"), QStringLiteral("ModelID"), modelId), 0);
  EXPECT_EQ(Count(QStringLiteral("dbObject"), QStringLiteral("GroupID"), host.group), 0);
  EXPECT_EQ(Count(QStringLiteral("dbConnector"), QStringLiteral("GroupID"), host.group), 0);
  // The connection holds no transaction afterwards: a new import writes.
  EXPECT_TRUE(Import(16, &error)) << error.toStdString();
  EXPECT_GE(window->Connectors().size(), 3u);
  EXPECT_EQ(Count(QStringLiteral("dbConnectorOcc"), QStringLiteral("ModelID"), modelId),
            int(window->Connectors().size()));
}

// A pool of two lanes holding a start, tasks, a sub-process, a gateway with
// two branches, an end, and a long annotation joined to a task.
QByteArray BpmnOfEveryKind()
{
  static const char *const nodes[][7] = {
      // element, id, name, x, y, width, height
      {"startEvent", "s", "Início", "60", "80", "36", "36"},
      {"task", "t1", "Analisar pedido", "140", "58", "100", "80"},
      {"exclusiveGateway", "g", "Aprovado?", "300", "73", "50", "50"},
      {"subProcess", "sp", "Tratar exceção", "400", "220", "120", "90"},
      {"userTask", "t2", "Registrar aprovação", "400", "58", "100", "80"},
      {"endEvent", "e", "Fim", "600", "80", "36", "36"},
  };
  static const char *const flows[][3] = {{"f1", "s", "t1"},  {"f2", "t1", "g"}, {"f3", "g", "sp"},
                                         {"f4", "g", "t2"},  {"f5", "sp", "e"}, {"f6", "t2", "e"}};
  QString process = QStringLiteral("<bpmn2:laneSet id=\"ls\"><bpmn2:lane id=\"L0\" name=\"Atendimento\"/>"
                                   "<bpmn2:lane id=\"L1\" name=\"Financeiro\"/></bpmn2:laneSet>");
  QString shapes = QStringLiteral(
      "<bpmndi:BPMNShape id=\"p_\" bpmnElement=\"pool\"><dc:Bounds x=\"0\" y=\"0\" width=\"730\" height=\"400\"/>"
      "</bpmndi:BPMNShape><bpmndi:BPMNShape id=\"L0_\" bpmnElement=\"L0\"><dc:Bounds x=\"30\" y=\"0\" width=\"700\" "
      "height=\"200\"/></bpmndi:BPMNShape><bpmndi:BPMNShape id=\"L1_\" bpmnElement=\"L1\"><dc:Bounds x=\"30\" "
      "y=\"200\" width=\"700\" height=\"200\"/></bpmndi:BPMNShape>");
  QString edges;
  for (const auto &n : nodes) {
    process += QStringLiteral("<bpmn2:%1 id=\"%2\" name=\"%3\"/>")
                   .arg(QLatin1String(n[0]), QLatin1String(n[1]), QString::fromUtf8(n[2]));
    shapes += QStringLiteral("<bpmndi:BPMNShape id=\"%1_\" bpmnElement=\"%1\"><dc:Bounds x=\"%2\" y=\"%3\" "
                             "width=\"%4\" height=\"%5\"/></bpmndi:BPMNShape>")
                  .arg(QLatin1String(n[1]), QLatin1String(n[3]), QLatin1String(n[4]), QLatin1String(n[5]),
                       QLatin1String(n[6]));
  }
  for (const auto &f : flows) {
    process += QStringLiteral("<bpmn2:sequenceFlow id=\"%1\" sourceRef=\"%2\" targetRef=\"%3\"/>")
                   .arg(QLatin1String(f[0]), QLatin1String(f[1]), QLatin1String(f[2]));
    edges += QStringLiteral("<bpmndi:BPMNEdge id=\"%1_\" bpmnElement=\"%1\"><di:waypoint x=\"1\" y=\"1\"/>"
                            "<di:waypoint x=\"2\" y=\"2\"/></bpmndi:BPMNEdge>")
                 .arg(QLatin1String(f[0]));
  }
  process += QString::fromUtf8("<bpmn2:textAnnotation id=\"a\"><bpmn2:text>Pedidos acima do limite passam pela "
                               "diretoria antes da aprovação final</bpmn2:text></bpmn2:textAnnotation>"
                               "<bpmn2:association id=\"as\" sourceRef=\"a\" targetRef=\"t1\"/>");
  shapes += QStringLiteral("<bpmndi:BPMNShape id=\"a_\" bpmnElement=\"a\"><dc:Bounds x=\"140\" y=\"240\" "
                           "width=\"150\" height=\"60\"/></bpmndi:BPMNShape>");
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><bpmn2:definitions "
                         "xmlns:bpmn2=\"http://www.omg.org/spec/BPMN/20100524/MODEL\" "
                         "xmlns:bpmndi=\"http://www.omg.org/spec/BPMN/20100524/DI\" "
                         "xmlns:dc=\"http://www.omg.org/spec/DD/20100524/DC\" "
                         "xmlns:di=\"http://www.omg.org/spec/DD/20100524/DI\" id=\"d\"><bpmn2:collaboration id=\"c\">"
                         "<bpmn2:participant id=\"pool\" name=\"Compras\" processRef=\"P\"/></bpmn2:collaboration>"
                         "<bpmn2:process id=\"P\">") +
          process +
          QStringLiteral("</bpmn2:process><bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane id=\"PL\" bpmnElement=\"c\">") +
          shapes + edges + QStringLiteral("</bpmndi:BPMNPlane></bpmndi:BPMNDiagram></bpmn2:definitions>"))
      .toUtf8();
}

// The model's occurrence and connector rows, every column as stored, by key;
// the columns named in leaveOut are left out.
QStringList ModelLayoutRows(const QSqlDatabase &db, const QString &model, const QStringList &leaveOut = {})
{
  QStringList rows;
  for (const char *table : {"dbObjectOcc", "dbConnectorOcc"}) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT * FROM %1 WHERE ModelID = ?").arg(QLatin1String(table)));
    q.addBindValue(model);
    EXPECT_TRUE(q.exec()) << table;
    while (q.next()) {
      QStringList cells;
      const QSqlRecord r = q.record();
      for (int i = 0; i < r.count(); ++i)
        if (!leaveOut.contains(r.fieldName(i), Qt::CaseInsensitive))
          cells << r.fieldName(i) + u'=' + (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
      rows << QLatin1String(table) + QStringLiteral(": ") + cells.join(u'|');
    }
  }
  rows.sort();
  return rows;
}

// The import stores every element as the window holds it once shown: the
// save that follows writes nothing, and a save of every element rewrites
// no column of what the import stored.
TEST_P(ImportIntoModel, TheFirstSaveAfterTheImportChangesNoRow)
{
  SetClockSource([] { return QDateTime(QDate(2026, 3, 2), QTime(9, 0)); });
  QString error;
  ASSERT_TRUE(ImportBytes(BpmnOfEveryKind(), &error)) << error.toStdString();
  // As the user sees it: the window drawn.
  window->show();
  window->viewport()->grab();
  QCoreApplication::processEvents();
  std::size_t texts = 0;
  for (comTObj *o : window->Objects())
    texts += o->cObjectType == 80 ? 1 : 0;
  ASSERT_EQ(texts, 1u);
  ASSERT_GE(window->Connectors().size(), 7u);
  const QSqlDatabase db = repo->connection.Database();
  const QStringList imported = ModelLayoutRows(db, modelId);
  ASSERT_EQ(imported.size(), 17);  // a pool, two lanes, seven nodes, seven connectors
  const QStringList stamp{QStringLiteral("LastChangeDate")};
  const QStringList importedBeside = ModelLayoutRows(db, modelId, stamp);

  // Saved a day later: a row written again would take the new date.
  SetClockSource([] { return QDateTime(QDate(2026, 3, 3), QTime(9, 0)); });
  ASSERT_TRUE(window->SaveLayout());
  EXPECT_EQ(ModelLayoutRows(db, modelId).join(u'\n').toStdString(), imported.join(u'\n').toStdString());

  // Every element written as the window holds it: only the stamp changes.
  for (comTObj *o : window->Objects())
    o->cPositionChanged = true;
  for (comTCxn *c : window->Connectors())
    c->cPositionChanged = true;
  window->Modified = true;
  ASSERT_TRUE(window->SaveLayout());
  EXPECT_NE(ModelLayoutRows(db, modelId), imported) << "the rows were written again";
  EXPECT_EQ(ModelLayoutRows(db, modelId, stamp).join(u'\n').toStdString(),
            importedBeside.join(u'\n').toStdString());
}

// A stored name as read: line breaks of the wrapping as blanks, a number
// the window added to keep it unique taken off.
QString NameAsRead(QString stored)
{
  static const QRegularExpression suffix(QStringLiteral(" #\\d+$"));
  return stored.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).remove(suffix);
}

// The name a test knows an object by: a free text by its text, any other
// by its name as read.
QString KnownName(const QVariant &name, const QVariant &type, const QVariant &description)
{
  return type.toInt() == 80 ? description.toString() : NameAsRead(name.toString());
}

// The stored rectangle of every occurrence of the model by its object's
// known name.
QMap<QString, QRect> StoredPlaces(const QSqlDatabase &db, const QString &model)
{
  QMap<QString, QRect> places;
  QSqlQuery q(db);
  q.prepare(QStringLiteral("SELECT o.Name, o.ObjectType, o.Description, c.PositionX, c.PositionY, c.SizeX, c.SizeY "
                           "FROM dbObjectOcc c JOIN dbObject o ON o.ObjectID = c.ObjectID WHERE c.ModelID = ?"));
  q.addBindValue(model);
  EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
  while (q.next()) {
    const QString name = KnownName(q.value(0), q.value(1), q.value(2));
    EXPECT_FALSE(places.contains(name)) << name.toStdString();
    places.insert(name, QRect(q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt()));
  }
  return places;
}

// Each stored connector as "origin > destiny" by known names with its
// docks, and whether its first and last route points lie on the rectangles
// its ends have now.
QStringList StoredConnectors(const QSqlDatabase &db, const QString &model, const QMap<QString, QRect> &places)
{
  QStringList out;
  QSqlQuery q(db);
  q.prepare(QStringLiteral(
      "SELECT c.DockOrigin, c.DockDestiny, c.QuantPoints, c.Point1X, c.Point1Y, c.Point2X, c.Point2Y, c.Point3X, "
      "c.Point3Y, c.Point4X, c.Point4Y, c.Point5X, c.Point5Y, c.Point6X, c.Point6Y, oa.Name, oa.ObjectType, "
      "oa.Description, ob.Name, ob.ObjectType, ob.Description FROM dbConnectorOcc c "
      "JOIN dbObjectOcc a ON a.ObjectOccID = c.ObjectOccIDOrigin JOIN dbObject oa ON oa.ObjectID = a.ObjectID "
      "JOIN dbObjectOcc b ON b.ObjectOccID = c.ObjectOccIDDestiny JOIN dbObject ob ON ob.ObjectID = b.ObjectID "
      "WHERE c.ModelID = ?"));
  q.addBindValue(model);
  EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
  while (q.next()) {
    const QString from = KnownName(q.value(15), q.value(16), q.value(17));
    const QString to = KnownName(q.value(18), q.value(19), q.value(20));
    const int n = std::clamp(q.value(2).toInt(), 1, 6);
    const QPoint first(q.value(3).toInt(), q.value(4).toInt());
    const QPoint last(q.value(1 + 2 * n).toInt(), q.value(2 + 2 * n).toInt());
    // A dock lies on its object's outline: within a unit of its rectangle.
    const bool onEnds = places.value(from).adjusted(-1, -1, 1, 1).contains(first) &&
                        places.value(to).adjusted(-1, -1, 1, 1).contains(last);
    out << QStringLiteral("%1 > %2%3 docks %4/%5")
               .arg(from, to, onEnds ? QString() : QStringLiteral(" (route off its ends)"), q.value(0).toString(),
                    q.value(1).toString());
  }
  out.sort();
  return out;
}

// A caller drawn in the file's first diagram and the process it calls drawn
// only in a second diagram, or nowhere: the caller's elements are stored
// exactly where the caller's process alone puts them; the called process's
// elements lie side by side below that drawing at their types' own sizes,
// on nothing drawn and on none of each other, and their flows (and the
// message flow from the caller) join them where they now are. A file
// without any diagram lays every element out so.
TEST_P(ImportIntoModel, ElementsTheFirstDiagramDoesNotDrawGoBelowTheDrawingWhichStaysAsItWas)
{
  using bpmncalled::Called;
  const QSqlDatabase db = repo->connection.Database();
  const QStringList caller{QStringLiteral("Cliente"), QStringLiteral("Início"), QStringLiteral("Pedir atendimento"),
                           QStringLiteral("Pagar"), QStringLiteral("Fim")};
  const QString note = QStringLiteral("Pedidos urgentes passam na frente de todos os outros pedidos do dia");
  const QStringList called{note, QStringLiteral("Pedido recebido"), QStringLiteral("Atender pedido"),
                           QStringLiteral("Registrar"), QStringLiteral("Atendido")};
  // The caller's flows dock as they always did; an end laid out apart on
  // its side facing the other end (a free text on its left, as always). A
  // dock "*" is not looked at: it faces the other end across the row, and
  // which side that is depends on the annotation's fitted width (the font's).
  const QStringList callerFlows{QStringLiteral("Início > Pedir atendimento docks 13/10"),
                                QStringLiteral("Pedir atendimento > Pagar docks 13/10"),
                                QStringLiteral("Pagar > Fim docks 13/10")};
  const QStringList calledFlows{QStringLiteral("Pedido recebido > Atender pedido docks 13/10"),
                                QStringLiteral("Atender pedido > Registrar docks 13/10"),
                                QStringLiteral("Registrar > Atendido docks 13/10"),
                                QStringLiteral("Pedir atendimento > Pedido recebido docks 10/*"),
                                note + QStringLiteral(" > Pedido recebido docks 10/10")};
  // Where the caller's process alone is stored: its nodes at the
  // methodology's sizes, as they always were, and its pool's lane around
  // them, scaled as their places are (the file has no gateway to scale it by).
  const QMap<QString, QRect> drawn{
      {QStringLiteral("Cliente"), QRect(204, 36, 1264, 320)},
      {QStringLiteral("Início"), QRect(260, 160, 64, 64)},
      {QStringLiteral("Pedir atendimento"), QRect(420, 136, 288, 112)},
      {QStringLiteral("Pagar"), QRect(720, 136, 192, 112)},
      {QStringLiteral("Fim"), QRect(1020, 160, 64, 64)},
  };
  const QMap<QString, std::uint8_t> typeOf{
      {QStringLiteral("Início"), 160},          {QStringLiteral("Pedir atendimento"), 10},
      {QStringLiteral("Pagar"), 190},           {QStringLiteral("Fim"), 180},
      {QStringLiteral("Pedido recebido"), 160}, {QStringLiteral("Atender pedido"), 190},
      {QStringLiteral("Registrar"), 194},       {QStringLiteral("Atendido"), 180}};
  const struct {
    const char *name;
    Called called;
  } cases[] = {{"alone", Called::Absent},
               {"second diagram", Called::SecondDiagram},
               {"drawn nowhere", Called::Nowhere},
               {"no diagram", Called::NoDiagramAtAll}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    if (!window->IsModelEmpty()) {
      modelId = AddModel(QStringLiteral("Importado %1").arg(QLatin1String(c.name)), 150);
      ASSERT_TRUE(opener->OpenModel(modelId, false));
      window = opener->CurrentModelWindow();
      ASSERT_TRUE(window && window->IsModelEmpty());
    }
    QString error;
    ASSERT_TRUE(ImportBytes(bpmncalled::File(c.called), &error)) << error.toStdString();
    const QMap<QString, QRect> places = StoredPlaces(db, modelId);
    const QStringList connectors = StoredConnectors(db, modelId, places);
    QStringList flows = callerFlows;
    if (c.called != Called::Absent)
      flows += calledFlows;
    // With nothing drawn every end faces the other along the row; the
    // annotation comes last.
    if (c.called == Called::NoDiagramAtAll)
      for (QString &flow : flows)
        flow = flow.section(QStringLiteral(" docks "), 0, 0) +
               (flow.startsWith(note) ? QStringLiteral(" docks 10/*") : QStringLiteral(" docks 13/10"));
    flows.sort();
    const auto ends = [](const QString &line) { return line.section(QStringLiteral(" docks "), 0, 0); };
    QStringList stored = connectors;
    for (QString &line : stored)
      for (const QString &flow : flows)
        if (flow.endsWith(u'*') && ends(line) == ends(flow))
          line = line.section(u'/', 0, -2) + QStringLiteral("/*");
    EXPECT_EQ(stored.join(u'\n').toStdString(), flows.join(u'\n').toStdString());

    // What the first diagram draws, as it always was.
    QRect drawing;
    if (c.called != Called::NoDiagramAtAll)
      for (const QString &name : caller) {
        EXPECT_EQ(places.value(name), drawn.value(name)) << name.toStdString();
        drawing |= places.value(name);
      }
    // The rest below it, in rows from its left edge in the order of the
    // flows (a process from where its flows start, the annotation before the
    // start it is joined to, unless it is reached later), each at the size
    // its type gives (the called activity at the process's, the annotation
    // at its text's), on nothing else.
    const QStringList apart = c.called == Called::NoDiagramAtAll ? caller.mid(1) + called.mid(1) + called.mid(0, 1)
                              : c.called == Called::Absent        ? QStringList()
                                                                  : called;
    // Rows start at the drawing's left edge (at the model's corner when
    // nothing is drawn) and each element follows the one before it, to its
    // right or at the start of the next row.
    const QPoint start = drawing.isNull() ? QPoint(64, 64) : QPoint(drawing.left(), drawing.bottom() + 1 + 96);
    int rowTop = start.y(), rowBottom = start.y(), right = start.x() - 1;
    for (const QString &name : apart) {
      ASSERT_TRUE(places.contains(name)) << name.toStdString();
      const QRect r = places.value(name);
      if (r.top() != rowTop) {
        EXPECT_GT(r.top(), rowBottom) << name.toStdString();
        EXPECT_EQ(r.left(), start.x()) << name.toStdString();
        rowTop = r.top();
      } else {
        EXPECT_GT(r.left(), right) << name.toStdString();
      }
      if (name == apart.first())
        EXPECT_EQ(r.topLeft(), start);
      right = r.right();
      rowBottom = std::max(rowBottom, r.bottom());
      if (name != note)
        EXPECT_EQ(r.size(), host.methodology.GetObjectTypeSize(typeOf.value(name))) << name.toStdString();
      // On nothing else, drawn or laid out.
      for (const auto &[other, place] : places.asKeyValueRange())
        EXPECT_TRUE(other == name || !r.intersects(place)) << name.toStdString() << " on " << other.toStdString();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ImportIntoModel,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace importrun

// ---- Pools and lanes the file gives no place, with an element far out -------------

namespace importrun {

using bpmncalled::Shape;

using interchangetest::DialogHost;

// How a run through the dialog ended: its status line and the boxes shown.
struct DialogEnd {
  QString status;
  QStringList boxes;
};

const char *const kFar = "99999999";

// An XPDL file as several tools write it: its two pools and their lanes
// have no position or size, so they follow one another, each as high as
// its elements need, each element placed from its lane's corner. "Loja"
// is told by its lanes "Vendas" and "Estoque", "Cliente" has none. Tasks
// and gateways are drawn at half the size the methodology gives their
// types, so the import doubles their sizes and all places; events at a
// quarter, so the import takes their sizes four times. The parts add to
// the lanes, to the two processes and to the first process's transitions.
struct XpdlParts {
  QString lanes, store, customer, transitions;
};

class XpdlDrawing {
 public:
  explicit XpdlDrawing(kClassMethodology &m)
      : task_(m.GetObjectTypeSize(190) / 2), gateway_(m.GetObjectTypeSize(150) / 2), event_(m.GetObjectTypeSize(160) / 4)
  {
  }
  static QString Graphics(int x, int y, const QString &w, const QString &h, const char *lane)
  {
    return QStringLiteral("<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" Width=\"%3\" Height=\"%4\"%5>"
                          "<Coordinates XCoordinate=\"%1\" YCoordinate=\"%2\"/></NodeGraphicsInfo></NodeGraphicsInfos>")
        .arg(x)
        .arg(y)
        .arg(w, h, lane ? QStringLiteral(" LaneId=\"%1\"").arg(QLatin1String(lane)) : QString());
  }
  QString Task(const char *id, const char *name, const QString &x, int y, const char *lane,
               const QString &width = QString()) const
  {
    return QStringLiteral("<Activity Id=\"%1\" Name=\"%2\"><Implementation><Task/></Implementation>"
                          "<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" Width=\"%3\" Height=\"%4\"%5>"
                          "<Coordinates XCoordinate=\"%6\" YCoordinate=\"%7\"/></NodeGraphicsInfo>"
                          "</NodeGraphicsInfos></Activity>\n")
        .arg(QLatin1String(id), QString::fromUtf8(name),
             width.isEmpty() ? QString::number(task_.width()) : width, QString::number(task_.height()),
             lane ? QStringLiteral(" LaneId=\"%1\"").arg(QLatin1String(lane)) : QString(), x, QString::number(y));
  }
  QString Event(const char *id, const char *name, const char *kind, int x, int y, const char *lane,
                const QString &width = QString()) const
  {
    return QStringLiteral("<Activity Id=\"%1\" Name=\"%2\"><Event><%3 Trigger=\"None\"/></Event>%4</Activity>\n")
        .arg(QLatin1String(id), QString::fromUtf8(name), QLatin1String(kind),
             Graphics(x, y, width.isEmpty() ? QString::number(event_.width()) : width,
                      QString::number(event_.height()), lane));
  }
  QString Gateway(const char *id, const char *name, int x, int y, const char *lane,
                  const char *type = "Exclusive") const
  {
    return QStringLiteral("<Activity Id=\"%1\" Name=\"%2\"><Route GatewayType=\"%4\"/>%3</Activity>\n")
        .arg(QLatin1String(id), QString::fromUtf8(name),
             Graphics(x, y, QString::number(gateway_.width()), QString::number(gateway_.height()), lane),
             QLatin1String(type));
  }
  static QString Flow(const char *id, const char *from, const char *to)
  {
    return QStringLiteral("<Transition Id=\"%1\" From=\"%2\" To=\"%3\"><ConnectorGraphicsInfos>"
                          "<ConnectorGraphicsInfo ToolId=\"T\"><Coordinates XCoordinate=\"0\" YCoordinate=\"0\"/>"
                          "<Coordinates XCoordinate=\"9\" YCoordinate=\"9\"/></ConnectorGraphicsInfo>"
                          "</ConnectorGraphicsInfos></Transition>\n")
        .arg(QLatin1String(id), QLatin1String(from), QLatin1String(to));
  }
  QByteArray File(const XpdlParts &p) const
  {
    const QString colours = QStringLiteral("<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" FillColor=\"-1\"/>"
                                           "</NodeGraphicsInfos>");
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                           "<Package xmlns=\"http://www.wfmc.org/2009/XPDL2.2\" Id=\"pk\"><Pools>\n"
                           "<Pool Id=\"P1\" Name=\"Loja\" Process=\"w1\" BoundaryVisible=\"true\"><Lanes>"
                           "<Lane Id=\"L1\" Name=\"Vendas\" ParentPool=\"P1\">%1</Lane>"
                           "<Lane Id=\"L2\" Name=\"Estoque\" ParentPool=\"P1\"/>%2</Lanes></Pool>\n"
                           "<Pool Id=\"P2\" Name=\"Cliente\" Process=\"w2\" BoundaryVisible=\"true\">%1</Pool>\n"
                           "</Pools><WorkflowProcesses><WorkflowProcess Id=\"w1\"><Activities>\n")
                .arg(colours, p.lanes) +
            Event("S1", "Início", "StartEvent", 60, 60, "L1") + Gateway("G1", "Ok?", 140, 56, "L1") +
            Task("T1", "Separar", QStringLiteral("240"), 50, "L1") +
            Task("T2", "Embalar", QStringLiteral("300"), 180, "L2") +
            Event("E1", "Fim", "EndEvent", 450, 192, "L2") + p.store +
            QStringLiteral("</Activities><Transitions>\n") + Flow("F1", "S1", "G1") + Flow("F2", "G1", "T1") +
            Flow("F3", "T1", "T2") + Flow("F4", "T2", "E1") + p.transitions +
            QStringLiteral("</Transitions></WorkflowProcess><WorkflowProcess Id=\"w2\"><Activities>\n") +
            Task("C1", "Pedir", QStringLiteral("150"), 400, nullptr) +
            Task("C2", "Pagar", QStringLiteral("300"), 420, nullptr) + p.customer +
            QStringLiteral("</Activities></WorkflowProcess></WorkflowProcesses></Package>\n"))
        .toUtf8();
  }

 private:
  QSize task_, gateway_, event_;
};

class ImportFarNodes : public ImportIntoModel {
 protected:
  static constexpr int kParallelGateway = 151, kDataObject = 140;
  void TearDown() override
  {
    // The repository of MariaDB outlives the test: its rules are set back.
    for (int type : refused_)
      SetObjectTypeAllowed(type, true);
    ImportIntoModel::TearDown();
  }
  // Whether BPMN models may create objects of the type, as an administrator
  // sets it in the methodology; the methodology read again.
  void SetObjectTypeAllowed(int type, bool allowed)
  {
    QSqlQuery q(repo->connection.Database());
    q.prepare(QStringLiteral("UPDATE dbModelObject SET CanCreateObjectDef = ? WHERE ModelType = 150 AND ObjectType = ?"));
    q.addBindValue(allowed ? 1 : 0);
    q.addBindValue(type);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    host.methodology.LoadModelObjectRules(repo->query);
    ASSERT_EQ(host.methodology.CanCreateObjectDef(150, std::uint8_t(type)), allowed);
    if (!allowed)
      refused_.insert(type);
  }
  // One more empty BPMN model, open in the window.
  void OpenNewModel(const QString &name)
  {
    modelId = AddModel(name, 150);
    ASSERT_TRUE(opener->OpenModel(modelId, false));
    window = opener->CurrentModelWindow();
    ASSERT_TRUE(window && window->IsModelEmpty());
  }
  // The dialog run as a user runs it: the file chosen and read, then the
  // start; the boxes of the run are what it shows at its end.
  template <class Form>
  // beforeStart runs between the file's reading and the start, with the
  // file's path.
  DialogEnd ImportThroughTheDialog(const QByteArray &bytes, const QString &fileName, bool ruleSizes = true,
                                   const std::function<void(const QString &)> &beforeStart = {})
  {
    ImportHost importHost(host, *opener);
    kAdoQuery aux(&repo->connection);
    DialogHost dialogHost(aux, modelId);
    Form form(&dialogHost, &importHost);
    form.FormShow();
    form.SetFilePath(interchangetest::WriteFixture(bytes, fileName));
    {
      // The file dialog cancelled reads the chosen file.
      zorvtest::ScopedModalRunner cancel([](QDialog &) { return int(QDialog::Rejected); });
      form.actChange->trigger();
    }
    EXPECT_TRUE(form.actExecute->isEnabled()) << form.StatusText().toStdString();
    if (beforeStart)
      beforeStart(form.FilePath());
    form.ckbRuleSizes->setChecked(ruleSizes);
    zorvtest::MessageLog().clear();
    form.actExecute->trigger();
    DialogEnd end;
    end.status = form.StatusText();
    for (const MsgRequest &r : zorvtest::MessageLog())
      end.boxes << r.text;
    return end;
  }

 private:
  std::set<int> refused_;
};

std::string Text(const QRect &r)
{
  return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

std::string Names(const QMap<QString, QRect> &places) { return places.keys().join(QStringLiteral(", ")).toStdString(); }

QString Partial(const QStringList &lines)
{
  return (QStringList{QStringLiteral("Modelo importado parcialmente."), QString()} + lines).join(QStringLiteral("\r\n"));
}

// A pool or lane the file gives no place, sized around its elements, is
// sized around those the model keeps: an activity whose place or size lies
// past the model's drawing area is left out and named as before, but the
// pools and lanes around it arrive, each element where the same file
// without it puts it; so with an element of a type the model refuses. Nor
// does it count in the sizes the import converts to: the start event keeps
// its methodology size about the same centre. A lane whose only element is
// left out is named with it.
TEST_P(ImportFarNodes, PoolsAndLanesOfTheFileWithoutPlaceAreSizedAroundTheElementsTheModelKeeps)
{
  const QSqlDatabase db = repo->connection.Database();
  // The model takes no parallel gateway: the file draws none but in its row.
  ASSERT_NO_FATAL_FAILURE(SetObjectTypeAllowed(kParallelGateway, false));
  const XpdlDrawing drawing(host.methodology);
  const QString far = QString::fromLatin1(kFar);
  const QStringList conferir{QStringLiteral("1 elemento do arquivo não importado:"),
                             QStringLiteral("atividade \"Conferir\": fora da área de desenho do modelo"),
                             QStringLiteral("1 conector com uma ponta neles não importado:"),
                             QStringLiteral("de \"Embalar\" a \"Conferir\"")};
  const QString toConferir = XpdlDrawing::Flow("F9", "T2", "X1");
  const struct {
    const char *name;
    XpdlParts parts;
    QStringList box;
  } cases[] = {
      {"a task far to the right", {{}, drawing.Task("X1", "Conferir", far, 180, "L2"), {}, toConferir}, conferir},
      {"a task far to the left",
       {{}, drawing.Task("X1", "Conferir", QStringLiteral("-") + far, 180, "L2"), {}, toConferir},
       conferir},
      {"a task wider than the drawing",
       {{}, drawing.Task("X1", "Conferir", QStringLiteral("350"), 180, "L2", far), {}, toConferir},
       conferir},
      {"an event wider than the drawing",
       {{}, drawing.Event("X1", "Cancelado", "EndEvent", 500, 100, "L1", far), {}, XpdlDrawing::Flow("F9", "T1", "X1")},
       {QStringLiteral("1 elemento do arquivo não importado:"),
        QStringLiteral("evento \"Cancelado\": fora da área de desenho do modelo"),
        QStringLiteral("1 conector com uma ponta neles não importado:"), QStringLiteral("de \"Separar\" a \"Cancelado\"")}},
      {"a task of the pool without lanes far out",
       {{}, {}, drawing.Task("X1", "Conferir", far, 400, nullptr), {}},
       {QStringLiteral("1 elemento do arquivo não importado:"),
        QStringLiteral("atividade \"Conferir\": fora da área de desenho do modelo")}},
      {"a gateway of a type the model refuses along its lane",
       {{}, drawing.Gateway("X1", "Espera", 3000, 180, "L2", "Parallel"), {}, XpdlDrawing::Flow("F9", "T2", "X1")},
       {QStringLiteral("1 elemento do arquivo não importado:"),
        QStringLiteral("operador \"Espera\": tipo de objeto não permitido neste tipo de modelo"),
        QStringLiteral("1 conector com uma ponta neles não importado:"), QStringLiteral("de \"Embalar\" a \"Espera\"")}},
      {"a lane whose only task is far out",
       {QStringLiteral("<Lane Id=\"L3\" Name=\"Arquivo\" ParentPool=\"P1\"/>"),
        drawing.Task("X1", "Conferir", far, 300, "L3"), {}, toConferir},
       {QStringLiteral("2 elementos do arquivo não importados:"),
        QStringLiteral("raia \"Arquivo\": sem posição no arquivo e nenhum elemento seu importado"),
        QStringLiteral("atividade \"Conferir\": fora da área de desenho do modelo"),
        QStringLiteral("1 conector com uma ponta neles não importado:"), QStringLiteral("de \"Embalar\" a \"Conferir\"")}},
  };

  // The file without the far element: every element arrives.
  const DialogEnd whole = ImportThroughTheDialog<TfrmImportXPDL>(drawing.File({}), QStringLiteral("inteiro.xpdl"));
  EXPECT_EQ(whole.status, QStringLiteral("   Modelo importado com sucesso"));
  EXPECT_TRUE(whole.boxes.isEmpty()) << whole.boxes.join(u'\n').toStdString();
  const QMap<QString, QRect> expected = StoredPlaces(db, modelId);
  ASSERT_EQ(Names(expected), "Cliente, Embalar, Estoque, Fim, Início, Loja, Ok?, Pagar, Pedir, Separar, Vendas");
  // Each element at its type's size about twice its centre in the file,
  // 64 further (the start event is drawn at (60, 60)); each lane about its
  // elements (an event, four times its size in the file, may reach past
  // the lane's band by a few units).
  const QSize eventSize = host.methodology.GetObjectTypeSize(160);
  const QPoint centre(2 * (60 + eventSize.width() / 8) + 64, 2 * (60 + eventSize.height() / 8) + 64);
  EXPECT_EQ(Text(expected.value(QStringLiteral("Início"))),
            Text(QRect(centre - QPoint(eventSize.width(), eventSize.height()) / 2, eventSize)));
  const QMap<QString, QStringList> inside{
      {QStringLiteral("Vendas"), {QStringLiteral("Início"), QStringLiteral("Ok?"), QStringLiteral("Separar")}},
      {QStringLiteral("Estoque"), {QStringLiteral("Embalar"), QStringLiteral("Fim")}},
      {QStringLiteral("Cliente"), {QStringLiteral("Pedir"), QStringLiteral("Pagar")}}};
  for (const auto &[lane, elements] : inside.asKeyValueRange())
    for (const QString &e : elements)
      EXPECT_TRUE(expected.value(lane).contains(expected.value(e).center()))
          << e.toStdString() << " " << Text(expected.value(e)) << " out of " << lane.toStdString() << " "
          << Text(expected.value(lane));

  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenNewModel(QString::fromUtf8(c.name)));
    const DialogEnd end = ImportThroughTheDialog<TfrmImportXPDL>(drawing.File(c.parts), QStringLiteral("longe.xpdl"));
    EXPECT_EQ(end.status, QStringLiteral("   Modelo importado parcialmente"));
    EXPECT_EQ(end.boxes.join(u'\n').toStdString(), Partial(c.box).toStdString());
    const QMap<QString, QRect> places = StoredPlaces(db, modelId);
    EXPECT_EQ(Names(places), Names(expected));
    for (const auto &[name, place] : expected.asKeyValueRange())
      EXPECT_EQ(Text(places.value(name)), Text(place)) << name.toStdString();
  }
}

// The same in a BPMN file, drawn as the XPDL file above: an element whose
// size lies past the drawing area is left out and named, and counts in no
// size or place the import converts to; every other element arrives where
// the file without it puts it.
TEST_P(ImportFarNodes, ABpmnElementLeftOutForItsSizeCountsInNoScale)
{
  const QSqlDatabase db = repo->connection.Database();
  const QSize task = host.methodology.GetObjectTypeSize(190) / 2, gateway = host.methodology.GetObjectTypeSize(150) / 2,
              event = host.methodology.GetObjectTypeSize(160) / 4;
  const auto file = [&](const QString &element, const QString &shape) {
    return bpmncalled::Document(
        QStringLiteral("<bpmn2:participant id=\"pc\" name=\"Loja\" processRef=\"P1\"/>"),
        QStringLiteral("<bpmn2:process id=\"P1\"><bpmn2:laneSet id=\"ls\"><bpmn2:lane id=\"L1\" name=\"Vendas\"/>"
                       "<bpmn2:lane id=\"L2\" name=\"Estoque\"/></bpmn2:laneSet>"
                       "<bpmn2:startEvent id=\"s1\" name=\"Início\"/><bpmn2:exclusiveGateway id=\"g1\" name=\"Ok?\"/>"
                       "<bpmn2:task id=\"t1\" name=\"Separar\"/><bpmn2:task id=\"t2\" name=\"Embalar\"/>"
                       "<bpmn2:endEvent id=\"e1\" name=\"Fim\"/>") +
            element +
            QStringLiteral("<bpmn2:sequenceFlow id=\"f1\" sourceRef=\"s1\" targetRef=\"g1\"/>"
                           "<bpmn2:sequenceFlow id=\"f2\" sourceRef=\"g1\" targetRef=\"t1\"/>"
                           "<bpmn2:sequenceFlow id=\"f3\" sourceRef=\"t1\" targetRef=\"t2\"/>"
                           "<bpmn2:sequenceFlow id=\"f4\" sourceRef=\"t2\" targetRef=\"e1\"/></bpmn2:process>"),
        QStringLiteral("<bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane id=\"PL\" bpmnElement=\"c\">") +
            Shape("L1", 30, 0, 600, 130) + Shape("L2", 30, 130, 600, 130) +
            Shape("s1", 60, 60, event.width(), event.height()) +
            Shape("g1", 140, 56, gateway.width(), gateway.height()) +
            Shape("t1", 240, 50, task.width(), task.height()) + Shape("t2", 300, 180, task.width(), task.height()) +
            Shape("e1", 450, 192, event.width(), event.height()) + shape +
            QStringLiteral("</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>"));
  };
  const QString far = QString::fromLatin1(kFar);
  const auto wide = [&](const char *id, QSize size) {
    return QStringLiteral("<bpmndi:BPMNShape id=\"%1_\" bpmnElement=\"%1\"><dc:Bounds x=\"500\" y=\"100\" "
                          "width=\"%2\" height=\"%3\"/></bpmndi:BPMNShape>")
        .arg(QLatin1String(id), far)
        .arg(size.height());
  };
  const struct {
    const char *name;
    QString element, shape, box;
  } cases[] = {
      {"an event", QStringLiteral("<bpmn2:endEvent id=\"x\" name=\"Cancelado\"/>"), wide("x", event),
       QStringLiteral("evento \"Cancelado\": fora da área de desenho do modelo")},
      {"a gateway", QStringLiteral("<bpmn2:parallelGateway id=\"x\" name=\"Junta\"/>"), wide("x", gateway),
       QStringLiteral("operador \"Junta\": fora da área de desenho do modelo")},
  };
  const DialogEnd whole = ImportThroughTheDialog<TfrmImportBPMN>(file({}, {}), QStringLiteral("inteiro.bpmn"));
  EXPECT_EQ(whole.status, QStringLiteral("   Modelo importado com sucesso"));
  EXPECT_TRUE(whole.boxes.isEmpty()) << whole.boxes.join(u'\n').toStdString();
  const QMap<QString, QRect> expected = StoredPlaces(db, modelId);
  ASSERT_EQ(Names(expected), "Embalar, Estoque, Fim, Início, Loja, Ok?, Separar, Vendas");
  EXPECT_EQ(expected.value(QStringLiteral("Início")).size(), host.methodology.GetObjectTypeSize(160));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenNewModel(QString::fromUtf8(c.name)));
    const DialogEnd end = ImportThroughTheDialog<TfrmImportBPMN>(file(c.element, c.shape), QStringLiteral("largo.bpmn"));
    EXPECT_EQ(end.status, QStringLiteral("   Modelo importado parcialmente"));
    EXPECT_EQ(end.boxes.join(u'\n').toStdString(),
              Partial({QStringLiteral("1 elemento do arquivo não importado:"), c.box}).toStdString());
    const QMap<QString, QRect> places = StoredPlaces(db, modelId);
    EXPECT_EQ(Names(places), Names(expected));
    for (const auto &[name, place] : expected.asKeyValueRange())
      EXPECT_EQ(Text(places.value(name)), Text(place)) << name.toStdString();
  }
}

// One process drawn as an XPDL file or a BPMN file writes it: each element
// by its kind, place and size as texts, and the flows between them.
struct Drawn {
  const char *id, *name, *kind;  // "start", "end", "gateway", "parallel", "task", "data"
  QString x, y, width, height;
};

QString XpdlActivity(const Drawn &d)
{
  const QString kind = QLatin1String(d.kind);
  const QString body = kind == QLatin1String("start")     ? QStringLiteral("<Event><StartEvent Trigger=\"None\"/></Event>")
                       : kind == QLatin1String("end")     ? QStringLiteral("<Event><EndEvent Result=\"None\"/></Event>")
                       : kind == QLatin1String("gateway") ? QStringLiteral("<Route GatewayType=\"Exclusive\"/>")
                       : kind == QLatin1String("parallel") ? QStringLiteral("<Route GatewayType=\"Parallel\"/>")
                       : kind == QLatin1String("data")     ? QString()
                                                          : QStringLiteral("<Implementation><Task/></Implementation>");
  const QString tag = kind == QLatin1String("data") ? QStringLiteral("DataObject") : QStringLiteral("Activity");
  return QStringLiteral("<%8 Id=\"%1\" Name=\"%2\">%3<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" "
                        "Width=\"%4\" Height=\"%5\"><Coordinates XCoordinate=\"%6\" YCoordinate=\"%7\"/>"
                        "</NodeGraphicsInfo></NodeGraphicsInfos></%8>\n")
      .arg(QLatin1String(d.id), QString::fromUtf8(d.name), body, d.width, d.height, d.x, d.y, tag);
}

QByteArray XpdlProcess(const std::vector<Drawn> &nodes, const QStringList &flows)
{
  QString activities, data, transitions;
  for (const Drawn &d : nodes)
    (qstrcmp(d.kind, "data") == 0 ? data : activities) += XpdlActivity(d);
  for (const QString &f : flows)
    transitions += XpdlDrawing::Flow(qPrintable(f.section(u'>', 0, 0) + f.section(u'>', 1, 1)),
                                     qPrintable(f.section(u'>', 0, 0)), qPrintable(f.section(u'>', 1, 1)));
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                         "<Package xmlns=\"http://www.wfmc.org/2009/XPDL2.2\" Id=\"pk\"><WorkflowProcesses>"
                         "<WorkflowProcess Id=\"w1\"><Activities>\n") +
          activities + QStringLiteral("</Activities>") +
          (data.isEmpty() ? QString() : QStringLiteral("<DataObjects>\n") + data + QStringLiteral("</DataObjects>")) +
          QStringLiteral("<Transitions>\n") + transitions +
          QStringLiteral("</Transitions></WorkflowProcess></WorkflowProcesses></Package>\n"))
      .toUtf8();
}

QByteArray BpmnProcess(const std::vector<Drawn> &nodes, const QStringList &flows)
{
  QString elements, shapes;
  for (const Drawn &d : nodes) {
    const QString kind = QLatin1String(d.kind);
    const QString tag = kind == QLatin1String("start")     ? QStringLiteral("startEvent")
                        : kind == QLatin1String("end")     ? QStringLiteral("endEvent")
                        : kind == QLatin1String("gateway") ? QStringLiteral("exclusiveGateway")
                        : kind == QLatin1String("parallel") ? QStringLiteral("parallelGateway")
                        : kind == QLatin1String("data")     ? QStringLiteral("dataObjectReference")
                                                           : QStringLiteral("task");
    elements += QStringLiteral("<bpmn2:%1 id=\"%2\" name=\"%3\"/>")
                    .arg(tag, QLatin1String(d.id), QString::fromUtf8(d.name));
    shapes += QStringLiteral("<bpmndi:BPMNShape id=\"%1_\" bpmnElement=\"%1\"><dc:Bounds x=\"%2\" y=\"%3\" "
                             "width=\"%4\" height=\"%5\"/></bpmndi:BPMNShape>")
                  .arg(QLatin1String(d.id), d.x, d.y, d.width, d.height);
  }
  for (const QString &f : flows)
    elements += QStringLiteral("<bpmn2:sequenceFlow id=\"%1%2\" sourceRef=\"%1\" targetRef=\"%2\"/>")
                    .arg(f.section(u'>', 0, 0), f.section(u'>', 1, 1));
  return bpmncalled::Document(QString(), QStringLiteral("<bpmn2:process id=\"P1\">") + elements +
                                             QStringLiteral("</bpmn2:process>"),
                              QStringLiteral("<bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane id=\"PL\" "
                                             "bpmnElement=\"P1\">") +
                                  shapes + QStringLiteral("</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>"));
}

// An element left out, for a size that fits nowhere in the drawing area or
// for a place or size that is no number, takes no part in any size or scale
// the import converts to, in either format: every other element is stored
// exactly where the same file without it puts it, and the left-out one is
// named with why. A gateway far too wide no longer moves a task near the
// area's edge out of it, nor does an end event of no width shrink the start
// event, nor does a gateway of a type the model refuses move every element.
// One of that type the group already defines is made an occurrence of it,
// and counts as where the type is allowed.
TEST_P(ImportFarNodes, AnElementLeftOutMovesNoOtherAndIsNamedWithWhy)
{
  const QSqlDatabase db = repo->connection.Database();
  // The model takes no new parallel gateway nor data object; the group
  // defines a data object already, and data objects of one name are one.
  ASSERT_NO_FATAL_FAILURE(SetObjectTypeAllowed(kParallelGateway, false));
  ASSERT_NO_FATAL_FAILURE(SetObjectTypeAllowed(kDataObject, false));
  const QString defined = ObjectIdOf(
      AddObject(AddModel(QStringLiteral("Definições"), 150), kDataObject, 0, 0, 50, 50, 0, QStringLiteral("Nota fiscal")));
  ASSERT_TRUE(host.methodology.GetObjectTypeNameUniqueness(kDataObject));
  const QSize task = host.methodology.GetObjectTypeSize(190), gateway = host.methodology.GetObjectTypeSize(150),
              event = host.methodology.GetObjectTypeSize(160) / 2;
  const auto n = [](int v) { return QString::number(v); };
  // Tasks and gateways at the methodology's sizes, events at half theirs:
  // the events' own scale differs from the gateways'.
  const std::vector<Drawn> base{
      {"s1", "Início", "start", n(100), n(100), n(event.width()), n(event.height())},
      {"g1", "Ok?", "gateway", n(300), n(100), n(gateway.width()), n(gateway.height())},
      {"t1", "Separar", "task", n(600), n(100), n(task.width()), n(task.height())},
      {"t2", "Conferir", "task", n(17000), n(100), n(task.width()), n(task.height())},
  };
  const QStringList flows{QStringLiteral("s1>g1"), QStringLiteral("g1>t1"), QStringLiteral("t1>t2")};
  const struct {
    const char *name;
    Drawn extra;
    QString flow, line;
  } cases[] = {
      {"a gateway far too wide",
       {"g2", "Junta", "gateway", n(900), n(100), QStringLiteral("99999999"), n(gateway.height())},
       QStringLiteral("g1>g2"), QStringLiteral("operador \"Junta\": fora da área de desenho do modelo")},
      {"an end event of a width that is no number",
       {"e1", "Fim", "end", n(1200), n(100), QStringLiteral("abc"), n(event.height())},
       QStringLiteral("t2>e1"), QStringLiteral("evento \"Fim\": largura \"abc\" no arquivo não é um número")},
      {"a task of a place that is no number",
       {"t3", "Arquivar", "task", n(1500), QStringLiteral("alto"), n(task.width()), n(task.height())},
       QStringLiteral("t2>t3"), QStringLiteral("atividade \"Arquivar\": posição y \"alto\" no arquivo não é um número")},
      {"a gateway of a type the model refuses, four times as large",
       {"g3", "Espera", "parallel", n(900), n(100), n(4 * gateway.width()), n(4 * gateway.height())},
       QStringLiteral("g1>g3"), QStringLiteral("operador \"Espera\": tipo de objeto não permitido neste tipo de modelo")},
  };
  const struct {
    const char *name;
    bool bpmn;
  } formats[] = {{"XPDL", false}, {"BPMN", true}};
  for (const auto &format : formats) {
    SCOPED_TRACE(format.name);
    const auto file = [&](const std::vector<Drawn> &nodes, const QStringList &f) {
      return format.bpmn ? BpmnProcess(nodes, f) : XpdlProcess(nodes, f);
    };
    const auto import = [&](const QByteArray &bytes) {
      return format.bpmn ? ImportThroughTheDialog<TfrmImportBPMN>(bytes, QStringLiteral("processo.bpmn"))
                         : ImportThroughTheDialog<TfrmImportXPDL>(bytes, QStringLiteral("processo.xpdl"));
    };
    ASSERT_NO_FATAL_FAILURE(OpenNewModel(QStringLiteral("%1 inteiro").arg(QLatin1String(format.name))));
    const DialogEnd whole = import(file(base, flows));
    EXPECT_EQ(whole.status, QStringLiteral("   Modelo importado com sucesso"));
    EXPECT_TRUE(whole.boxes.isEmpty()) << whole.boxes.join(u'\n').toStdString();
    const QMap<QString, QRect> expected = StoredPlaces(db, modelId);
    ASSERT_EQ(Names(expected), "Conferir, Início, Ok?, Separar");
    // The start event at its type's size, the task near the area's edge.
    EXPECT_EQ(expected.value(QStringLiteral("Início")).size(), host.methodology.GetObjectTypeSize(160));
    EXPECT_GT(expected.value(QStringLiteral("Conferir")).left(), 16900);
    for (const auto &c : cases) {
      SCOPED_TRACE(c.name);
      ASSERT_NO_FATAL_FAILURE(OpenNewModel(QStringLiteral("%1 %2").arg(QLatin1String(format.name), QLatin1String(c.name))));
      std::vector<Drawn> nodes = base;
      nodes.push_back(c.extra);
      const DialogEnd end = import(file(nodes, flows + QStringList{c.flow}));
      EXPECT_EQ(end.status, QStringLiteral("   Modelo importado parcialmente"));
      const QString from = QString::fromUtf8(
          std::find_if(base.begin(), base.end(), [&](const Drawn &d) { return c.flow.startsWith(QLatin1String(d.id)); })->name);
      EXPECT_EQ(end.boxes.join(u'\n').toStdString(),
                Partial({QStringLiteral("1 elemento do arquivo não importado:"), c.line,
                         QStringLiteral("1 conector com uma ponta neles não importado:"),
                         QStringLiteral("de \"%1\" a \"%2\"").arg(from, QString::fromUtf8(c.extra.name))})
                    .toStdString());
      const QMap<QString, QRect> places = StoredPlaces(db, modelId);
      EXPECT_EQ(Names(places), Names(expected));
      for (const auto &[name, place] : expected.asKeyValueRange())
        EXPECT_EQ(Text(places.value(name)), Text(place)) << name.toStdString();
    }

    // A data object named as the group's own: refused or allowed, the model
    // takes it as an occurrence of that object, and stores all alike.
    SCOPED_TRACE("a data object of a refused type the group defines");
    std::vector<Drawn> nodes = base;
    nodes.push_back({"d1", "Nota fiscal", "data", n(900), n(300), n(100), n(120)});
    const QByteArray bytes = file(nodes, flows);
    QMap<QString, QRect> reused[2];
    for (const bool allowed : {false, true}) {
      ASSERT_NO_FATAL_FAILURE(SetObjectTypeAllowed(kDataObject, allowed));
      ASSERT_NO_FATAL_FAILURE(OpenNewModel(QStringLiteral("%1 %2").arg(QLatin1String(format.name)).arg(allowed)));
      const DialogEnd end = import(bytes);
      EXPECT_EQ(end.status, QStringLiteral("   Modelo importado com sucesso"));
      EXPECT_TRUE(end.boxes.isEmpty()) << end.boxes.join(u'\n').toStdString();
      reused[allowed] = StoredPlaces(db, modelId);
      QSqlQuery q(db);
      q.prepare(QStringLiteral("SELECT c.ObjectID FROM dbObjectOcc c JOIN dbObject o ON o.ObjectID = c.ObjectID "
                               "WHERE c.ModelID = ? AND o.ObjectType = ?"));
      q.addBindValue(modelId);
      q.addBindValue(kDataObject);
      ASSERT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
      EXPECT_EQ(q.value(0).toString(), defined);
    }
    ASSERT_NO_FATAL_FAILURE(SetObjectTypeAllowed(kDataObject, false));
    EXPECT_EQ(Names(reused[0]), "Conferir, Início, Nota fiscal, Ok?, Separar");
    for (const auto &[name, place] : reused[1].asKeyValueRange())
      EXPECT_EQ(Text(reused[0].value(name)), Text(place)) << name.toStdString();
  }
}

// A BPMN drawing is lined up on its leftmost and topmost element from
// wherever it lies: one drawn far to the right of or below the drawing
// area arrives whole, each element where the same drawing near the corner
// puts it; one already near the corner stays as it always was.
TEST_P(ImportFarNodes, ABpmnDrawingFarOutIsLinedUpLikeOneNearTheCorner)
{
  const QSqlDatabase db = repo->connection.Database();
  const auto n = [](int v) { return QString::number(v); };
  const auto drawing = [&](int dx, int dy) {
    return BpmnProcess({{"s1", "Início", "start", n(100 + dx), n(136 + dy), n(36), n(36)},
                        {"g1", "Ok?", "gateway", n(200 + dx), n(129 + dy), n(50), n(50)},
                        {"t1", "Separar", "task", n(300 + dx), n(114 + dy), n(100), n(80)},
                        {"e1", "Fim", "end", n(500 + dx), n(100 + dy), n(36), n(36)}},
                       {QStringLiteral("s1>g1"), QStringLiteral("g1>t1"), QStringLiteral("t1>e1")});
  };
  ASSERT_NO_FATAL_FAILURE(OpenNewModel(QStringLiteral("perto do canto")));
  const DialogEnd near = ImportThroughTheDialog<TfrmImportBPMN>(drawing(0, 0), QStringLiteral("perto.bpmn"));
  EXPECT_EQ(near.status, QStringLiteral("   Modelo importado com sucesso"));
  const QMap<QString, QRect> expected = StoredPlaces(db, modelId);
  ASSERT_EQ(Names(expected), "Fim, Início, Ok?, Separar");
  const QStringList expectedFlows = StoredConnectors(db, modelId, expected);
  ASSERT_EQ(expectedFlows.size(), 3);
  const struct {
    const char *name;
    int dx, dy;
  } cases[] = {{"to the right", 119900, 0}, {"below", 0, 119900}, {"both", 119900, 119900}, {"to the left", -120500, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenNewModel(QString::fromUtf8(c.name)));
    const DialogEnd end = ImportThroughTheDialog<TfrmImportBPMN>(drawing(c.dx, c.dy), QStringLiteral("longe.bpmn"));
    EXPECT_EQ(end.status, QStringLiteral("   Modelo importado com sucesso"));
    EXPECT_TRUE(end.boxes.isEmpty()) << end.boxes.join(u'\n').toStdString();
    const QMap<QString, QRect> places = StoredPlaces(db, modelId);
    EXPECT_EQ(Names(places), Names(expected));
    for (const auto &[name, place] : expected.asKeyValueRange())
      EXPECT_EQ(Text(places.value(name)), Text(place)) << name.toStdString();
    EXPECT_EQ(StoredConnectors(db, modelId, places), expectedFlows);
  }
}

// BPMN elements the first diagram does not draw go wherever the drawing
// area is free, not only below or to the right of the drawing: with a task
// drawn at each far corner of the area, 3,000 undrawn tasks all arrive, at
// their type's size, inside the area, on nothing drawn and on none of each
// other, and the drawn tasks stay where the file alone puts them. Only
// what truly has no room (another process's participant drawn over the
// whole area) is left out, and named so; a participant of their own so
// drawn takes them in.
TEST_P(ImportFarNodes, UndrawnElementsGoWhereverTheDrawingAreaIsFree)
{
  using bpmnundrawn::Drawing;
  const QSqlDatabase db = repo->connection.Database();
  ASSERT_NO_FATAL_FAILURE(OpenNewModel(QStringLiteral("cantos")));
  const DialogEnd alone =
      ImportThroughTheDialog<TfrmImportBPMN>(bpmnundrawn::MakeBpmn(0, Drawing::Corners), QStringLiteral("cantos.bpmn"));
  EXPECT_EQ(alone.status, QStringLiteral("   Modelo importado com sucesso"));
  const QMap<QString, QRect> corners = StoredPlaces(db, modelId);
  ASSERT_EQ(Names(corners), "Canto 1, Canto 2");
  // The far corner near the area's end, so that nothing fits below or to
  // the right of the drawing.
  EXPECT_GT(corners.value(QStringLiteral("Canto 2")).bottom(), TfrmModel::kCanvasMarginHigh - 500);

  constexpr int kUndrawn = 3000;
  ASSERT_NO_FATAL_FAILURE(OpenNewModel(QStringLiteral("cantos e tarefas")));
  const DialogEnd end = ImportThroughTheDialog<TfrmImportBPMN>(bpmnundrawn::MakeBpmn(kUndrawn, Drawing::Corners),
                                                               QStringLiteral("tarefas.bpmn"));
  EXPECT_EQ(end.status, QStringLiteral("   Modelo importado com sucesso"));
  EXPECT_EQ(end.boxes.join(u'\n').toStdString(),
            "Modelo importado.\r\n\r\n3000 elementos não têm lugar no primeiro diagrama do arquivo e foram postos "
            "lado a lado abaixo do desenho e nos espaços livres da área de desenho.");
  const QMap<QString, QRect> places = StoredPlaces(db, modelId);
  EXPECT_EQ(places.size(), kUndrawn + 2);
  for (const auto &[name, place] : corners.asKeyValueRange())
    EXPECT_EQ(Text(places.value(name)), Text(place)) << name.toStdString();
  const QSize taskSize = host.methodology.GetObjectTypeSize(190);
  std::vector<QRect> laid;
  for (int i = 1; i <= kUndrawn; ++i) {
    const QString name = QStringLiteral("Tarefa %1").arg(i);
    ASSERT_TRUE(places.contains(name)) << name.toStdString();
    const QRect r = places.value(name);
    EXPECT_EQ(r.size(), taskSize) << name.toStdString();
    EXPECT_TRUE(r.left() > TfrmModel::kCanvasMarginLow && r.top() > TfrmModel::kCanvasMarginLow &&
                r.left() + r.width() <= TfrmModel::kCanvasMarginHigh &&
                r.top() + r.height() <= TfrmModel::kCanvasMarginHigh)
        << name.toStdString() << " " << Text(r);
    for (const QRect &corner : corners)
      EXPECT_FALSE(r.intersects(corner)) << name.toStdString() << " " << Text(r);
    laid.push_back(r);
  }
  // On none of each other: sorted by left edge, each meets only those that
  // start before it ends.
  std::sort(laid.begin(), laid.end(), [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
  int overlaps = 0;
  for (std::size_t i = 0; i < laid.size(); ++i)
    for (std::size_t j = i + 1; j < laid.size() && laid[j].left() <= laid[i].right(); ++j)
      overlaps += laid[i].intersects(laid[j]) ? 1 : 0;
  EXPECT_EQ(overlaps, 0);

  // No room at all: each undrawn task is named, nothing of it stays.
  ASSERT_NO_FATAL_FAILURE(OpenNewModel(QStringLiteral("tudo coberto")));
  const DialogEnd covered = ImportThroughTheDialog<TfrmImportBPMN>(bpmnundrawn::MakeBpmn(3, Drawing::Covered),
                                                                   QStringLiteral("coberto.bpmn"));
  EXPECT_EQ(covered.status, QStringLiteral("   Modelo importado parcialmente"));
  const QString noRoom = QStringLiteral("\": sem lugar no diagrama nem espaço livre no modelo");
  EXPECT_EQ(covered.boxes.join(u'\n').toStdString(),
            Partial({QStringLiteral("3 elementos do arquivo não importados:"),
                     QStringLiteral("atividade \"Tarefa 1") + noRoom, QStringLiteral("atividade \"Tarefa 2") + noRoom,
                     QStringLiteral("atividade \"Tarefa 3") + noRoom})
                .toStdString());
  EXPECT_EQ(Names(StoredPlaces(db, modelId)), "Tudo");

  // The participant drawn over the whole area their own: its band is their
  // room, and each lies inside it.
  ASSERT_NO_FATAL_FAILURE(OpenNewModel(QStringLiteral("tudo deles")));
  const DialogEnd own = ImportThroughTheDialog<TfrmImportBPMN>(bpmnundrawn::MakeBpmn(3, Drawing::CoveredOwn),
                                                               QStringLiteral("deles.bpmn"));
  EXPECT_EQ(own.status, QStringLiteral("   Modelo importado com sucesso"));
  const QMap<QString, QRect> inside = StoredPlaces(db, modelId);
  ASSERT_EQ(Names(inside), "Tarefa 1, Tarefa 2, Tarefa 3, Tudo");
  for (const char *task : {"Tarefa 1", "Tarefa 2", "Tarefa 3"})
    EXPECT_TRUE(inside.value(QStringLiteral("Tudo")).contains(inside.value(QLatin1String(task))))
        << task << " " << Text(inside.value(QLatin1String(task)));
}

// BPMN DI and XPDL write places and sizes as xsd:double. Three tasks drawn
// 100 x 80, the middle one's width (or place) written in each form: a
// number in any of its forms reads as that number, so the file stores what
// the same file with the number written plainly stores; a size that is no
// positive number is none: the task takes its type's size and no part in
// the others' sizes, which stay as without it (their type's size); a text
// that is no number, or a number past the drawing area, leaves the task out,
// named with why, the others as without it. Alike in either format.
TEST_P(ImportFarNodes, PlacesAndSizesAreReadAsNumbersInEveryForm)
{
  const QSqlDatabase db = repo->connection.Database();
  const QSize taskSize = host.methodology.GetObjectTypeSize(190);
  const QString name = QStringLiteral("Meio");
  const auto drawn = [&](const QString &x, const QString &width) {
    return std::vector<Drawn>{{"t1", "Antes", "task", QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("100"),
                               QStringLiteral("80")},
                              {"t2", "Meio", "task", x, QStringLiteral("100"), width, QStringLiteral("80")},
                              {"t3", "Depois", "task", QStringLiteral("1700"), QStringLiteral("100"),
                               QStringLiteral("100"), QStringLiteral("80")}};
  };
  const QStringList flows{QStringLiteral("t1>t3")};
  const QString notANumber = QStringLiteral("atividade \"Meio\": %1 \"%2\" no arquivo não é um número");
  const QString outside = QStringLiteral("atividade \"Meio\": fora da área de desenho do modelo");
  enum Outcome { Same, NoSize, Named };
  const struct {
    const char *x, *width;
    Outcome outcome;
    const char *plainX, *plainWidth;  // Same: the file it stores as
    QString line;                     // Named: the end box's line
  } cases[] = {
      {"400", "1e3", Same, "400", "1000", {}},
      {"400", "1.5e3", Same, "400", "1500", {}},
      {"400", " 100 ", Same, "400", "100", {}},
      {"4e2", "100", Same, "400", "100", {}},
      {" 4.0E+2\t", "100", Same, "400", "100", {}},
      {"400", "0", NoSize, nullptr, nullptr, {}},
      {"400", "-5", NoSize, nullptr, nullptr, {}},
      {"400", "abc", Named, nullptr, nullptr, notANumber.arg(QStringLiteral("largura"), QStringLiteral("abc"))},
      {"400", "NaN", Named, nullptr, nullptr, notANumber.arg(QStringLiteral("largura"), QStringLiteral("NaN"))},
      {"1e", "100", Named, nullptr, nullptr, notANumber.arg(QStringLiteral("posição x"), QStringLiteral("1e"))},
      {"400", "9999999999", Named, nullptr, nullptr, outside},
      {"400", "INF", Named, nullptr, nullptr, outside},
      {"400", "1e400", Named, nullptr, nullptr, outside},
      {"9999999999", "100", Named, nullptr, nullptr, outside},
  };
  const struct {
    const char *name;
    bool bpmn;
  } formats[] = {{"XPDL", false}, {"BPMN", true}};
  for (const auto &format : formats) {
    SCOPED_TRACE(format.name);
    const auto import = [&](const std::vector<Drawn> &nodes, const QString &model) {
      EXPECT_NO_FATAL_FAILURE(OpenNewModel(model));
      return format.bpmn
                 ? ImportThroughTheDialog<TfrmImportBPMN>(BpmnProcess(nodes, flows), QStringLiteral("numeros.bpmn"))
                 : ImportThroughTheDialog<TfrmImportXPDL>(XpdlProcess(nodes, flows), QStringLiteral("numeros.xpdl"));
    };
    // Without the middle task: the others at their type's size.
    std::vector<Drawn> two = drawn(QStringLiteral("400"), QStringLiteral("100"));
    two.erase(two.begin() + 1);
    const DialogEnd aloneEnd = import(two, QStringLiteral("%1 sem o meio").arg(QLatin1String(format.name)));
    EXPECT_EQ(aloneEnd.status, QStringLiteral("   Modelo importado com sucesso"));
    const QMap<QString, QRect> alone = StoredPlaces(db, modelId);
    ASSERT_EQ(Names(alone), "Antes, Depois");
    for (const QRect &r : alone)
      EXPECT_EQ(r.size(), taskSize);
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string("x \"") + c.x + "\", width \"" + c.width + "\"");
      const DialogEnd end = import(drawn(QString::fromUtf8(c.x), QString::fromUtf8(c.width)),
                                   QStringLiteral("%1 %2 %3").arg(QLatin1String(format.name), QLatin1String(c.x),
                                                                  QLatin1String(c.width)));
      const QMap<QString, QRect> places = StoredPlaces(db, modelId);
      if (c.outcome == Same) {
        EXPECT_EQ(end.status, QStringLiteral("   Modelo importado com sucesso"));
        EXPECT_TRUE(end.boxes.isEmpty()) << end.boxes.join(u'\n').toStdString();
        import(drawn(QLatin1String(c.plainX), QLatin1String(c.plainWidth)),
               QStringLiteral("%1 %2 %3 escrito").arg(QLatin1String(format.name), QLatin1String(c.x), QLatin1String(c.width)));
        const QMap<QString, QRect> plain = StoredPlaces(db, modelId);
        ASSERT_EQ(Names(plain), "Antes, Depois, Meio");
        EXPECT_EQ(Names(places), Names(plain));
        for (const auto &[n, place] : plain.asKeyValueRange())
          EXPECT_EQ(Text(places.value(n)), Text(place)) << n.toStdString();
        continue;
      }
      for (const auto &[n, place] : alone.asKeyValueRange())
        EXPECT_EQ(Text(places.value(n)), Text(place)) << n.toStdString();
      if (c.outcome == NoSize) {
        EXPECT_EQ(end.status, QStringLiteral("   Modelo importado com sucesso"));
        EXPECT_TRUE(end.boxes.isEmpty()) << end.boxes.join(u'\n').toStdString();
        EXPECT_EQ(Names(places), "Antes, Depois, Meio");
        EXPECT_EQ(places.value(name).size(), taskSize);
      } else {
        EXPECT_EQ(end.status, QStringLiteral("   Modelo importado parcialmente"));
        EXPECT_EQ(end.boxes.join(u'\n').toStdString(),
                  Partial({QStringLiteral("1 elemento do arquivo não importado:"), c.line}).toStdString());
        EXPECT_EQ(Names(places), "Antes, Depois");
      }
    }
  }
}

// A pool or lane whose bounds are written but are no number is never lost
// without a word. In XPDL it is sized around what it holds, as one drawn
// without bounds: the file stores what that file stores, its pool where it
// was; one that holds nothing is named with why. In BPMN it is sized
// around what it holds along the axis it gives no number (here the task
// drawn where it stands, the lane listing none), so that the lane
// arrangement that follows gives it that task; every element stays where
// the file without the lane's shape puts it.
TEST_P(ImportFarNodes, PoolsAndLanesWhoseBoundsAreNoNumberAreSizedAroundWhatTheyHoldOrNamed)
{
  const QSqlDatabase db = repo->connection.Database();
  const XpdlDrawing drawing(host.methodology);
  const QString colours = QStringLiteral("<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" FillColor=\"-1\"/>"
                                         "</NodeGraphicsInfos>");
  const auto lane = [](const QString &graphics) {
    return QStringLiteral("<Lane Id=\"L3\" Name=\"Arquivo\" ParentPool=\"P1\">%1</Lane>").arg(graphics);
  };
  const QString arquivar = drawing.Task("T3", "Arquivar", QStringLiteral("420"), 320, "L3");
  const QString toArquivar = XpdlDrawing::Flow("F5", "T2", "T3");
  // The same file with the lane drawn without bounds.
  ASSERT_NO_FATAL_FAILURE(OpenNewModel(QStringLiteral("raia sem posição")));
  const DialogEnd plain = ImportThroughTheDialog<TfrmImportXPDL>(
      drawing.File({lane(colours), arquivar, {}, toArquivar}), QStringLiteral("sem.xpdl"));
  EXPECT_EQ(plain.status, QStringLiteral("   Modelo importado com sucesso"));
  const QMap<QString, QRect> expected = StoredPlaces(db, modelId);
  ASSERT_EQ(Names(expected), "Arquivar, Arquivo, Cliente, Embalar, Estoque, Fim, Início, Loja, Ok?, Pagar, Pedir, Separar, Vendas");
  EXPECT_TRUE(expected.value(QStringLiteral("Arquivo")).contains(expected.value(QStringLiteral("Arquivar")).center()));
  for (const char *width : {"abc", "NaN"}) {
    SCOPED_TRACE(width);
    ASSERT_NO_FATAL_FAILURE(OpenNewModel(QStringLiteral("raia %1").arg(QLatin1String(width))));
    const DialogEnd end = ImportThroughTheDialog<TfrmImportXPDL>(
        drawing.File({lane(XpdlDrawing::Graphics(30, 300, QLatin1String(width), QStringLiteral("120"), nullptr)),
                      arquivar, {}, toArquivar}),
        QStringLiteral("raia.xpdl"));
    EXPECT_EQ(end.status, QStringLiteral("   Modelo importado com sucesso"));
    EXPECT_TRUE(end.boxes.isEmpty()) << end.boxes.join(u'\n').toStdString();
    const QMap<QString, QRect> places = StoredPlaces(db, modelId);
    EXPECT_EQ(Names(places), Names(expected));
    for (const auto &[n, place] : expected.asKeyValueRange())
      EXPECT_EQ(Text(places.value(n)), Text(place)) << n.toStdString();
  }
  // The pool "Cliente" drawn with a height that is no number: as drawn without bounds.
  ASSERT_NO_FATAL_FAILURE(OpenNewModel(QStringLiteral("pool sem posição")));
  ImportThroughTheDialog<TfrmImportXPDL>(drawing.File({}), QStringLiteral("inteiro.xpdl"));
  const QMap<QString, QRect> wholePlaces = StoredPlaces(db, modelId);
  ASSERT_TRUE(wholePlaces.contains(QStringLiteral("Cliente")));
  {
    ASSERT_NO_FATAL_FAILURE(OpenNewModel(QStringLiteral("pool alto")));
    QByteArray bytes = drawing.File({});
    const QByteArray cliente = "Process=\"w2\" BoundaryVisible=\"true\">";
    const qsizetype at = bytes.indexOf(cliente);
    ASSERT_GE(at, 0);
    const qsizetype from = at + cliente.size(), to = bytes.indexOf("</Pool>", from);
    bytes.replace(from, to - from, XpdlDrawing::Graphics(0, 380, QStringLiteral("700"), QStringLiteral("alto"), nullptr).toUtf8());
    const DialogEnd end = ImportThroughTheDialog<TfrmImportXPDL>(bytes, QStringLiteral("pool.xpdl"));
    EXPECT_EQ(end.status, QStringLiteral("   Modelo importado com sucesso"));
    EXPECT_TRUE(end.boxes.isEmpty()) << end.boxes.join(u'\n').toStdString();
    const QMap<QString, QRect> places = StoredPlaces(db, modelId);
    EXPECT_EQ(Names(places), Names(wholePlaces));
    for (const auto &[n, place] : wholePlaces.asKeyValueRange())
      EXPECT_EQ(Text(places.value(n)), Text(place)) << n.toStdString();
  }
  // A lane that holds nothing: named, and nothing else changes.
  {
    ASSERT_NO_FATAL_FAILURE(OpenNewModel(QStringLiteral("raia vazia")));
    const DialogEnd end = ImportThroughTheDialog<TfrmImportXPDL>(
        drawing.File({lane(XpdlDrawing::Graphics(30, 300, QStringLiteral("abc"), QStringLiteral("120"), nullptr)), {}, {}, {}}),
        QStringLiteral("vazia.xpdl"));
    EXPECT_EQ(end.status, QStringLiteral("   Modelo importado parcialmente"));
    EXPECT_EQ(end.boxes.join(u'\n').toStdString(),
              Partial({QStringLiteral("1 elemento do arquivo não importado:"),
                       QStringLiteral("raia \"Arquivo\": largura \"abc\" no arquivo não é um número")})
                  .toStdString());
    const QMap<QString, QRect> places = StoredPlaces(db, modelId);
    EXPECT_EQ(Names(places), Names(wholePlaces));
    for (const auto &[n, place] : wholePlaces.asKeyValueRange())
      EXPECT_EQ(Text(places.value(n)), Text(place)) << n.toStdString();
  }

  // BPMN: the lane "Vendas" of a width that is no number is made around
  // its task; the elements stay where the file without its shape puts them.
  const QSize task = host.methodology.GetObjectTypeSize(190) / 2;
  const auto bpmn = [&](const QString &laneShape) {
    return bpmncalled::Document(
        QStringLiteral("<bpmn2:participant id=\"pc\" name=\"Loja\" processRef=\"P1\"/>"),
        QStringLiteral("<bpmn2:process id=\"P1\"><bpmn2:laneSet id=\"ls\"><bpmn2:lane id=\"L1\" name=\"Vendas\"/>"
                       "<bpmn2:lane id=\"L2\" name=\"Estoque\"/></bpmn2:laneSet>"
                       "<bpmn2:task id=\"t1\" name=\"Separar\"/><bpmn2:task id=\"t2\" name=\"Embalar\"/>"
                       "<bpmn2:sequenceFlow id=\"f1\" sourceRef=\"t1\" targetRef=\"t2\"/></bpmn2:process>"),
        QStringLiteral("<bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane id=\"PL\" bpmnElement=\"c\">") + laneShape +
            Shape("L2", 30, 130, 600, 130) + Shape("t1", 240, 50, task.width(), task.height()) +
            Shape("t2", 300, 180, task.width(), task.height()) + QStringLiteral("</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>"));
  };
  ASSERT_NO_FATAL_FAILURE(OpenNewModel(QStringLiteral("bpmn sem a raia")));
  ImportThroughTheDialog<TfrmImportBPMN>(bpmn(QString()), QStringLiteral("sem.bpmn"));
  QMap<QString, QRect> withoutLane = StoredPlaces(db, modelId);
  ASSERT_EQ(Names(withoutLane), "Embalar, Estoque, Loja, Separar");
  for (const char *width : {"abc", "NaN"}) {
    SCOPED_TRACE(width);
    ASSERT_NO_FATAL_FAILURE(OpenNewModel(QStringLiteral("bpmn raia %1").arg(QLatin1String(width))));
    const DialogEnd end = ImportThroughTheDialog<TfrmImportBPMN>(
        bpmn(QStringLiteral("<bpmndi:BPMNShape id=\"L1_\" bpmnElement=\"L1\"><dc:Bounds x=\"30\" y=\"0\" width=\"%1\" "
                            "height=\"130\"/></bpmndi:BPMNShape>")
                 .arg(QLatin1String(width))),
        QStringLiteral("raia.bpmn"));
    EXPECT_EQ(end.status, QStringLiteral("   Modelo importado com sucesso"));
    EXPECT_TRUE(end.boxes.isEmpty()) << end.boxes.join(u'\n').toStdString();
    const QMap<QString, QRect> places = StoredPlaces(db, modelId);
    EXPECT_EQ(Names(places), "Embalar, Estoque, Loja, Separar, Vendas");
    // The participant's pool row stands round its lanes, whichever they are.
    for (const auto &[n, place] : withoutLane.asKeyValueRange())
      if (n != QStringLiteral("Loja"))
        EXPECT_EQ(Text(places.value(n)), Text(place)) << n.toStdString();
    for (const char *lane : {"Vendas", "Estoque"})
      EXPECT_TRUE(places.value(QStringLiteral("Loja")).contains(places.value(QLatin1String(lane))))
          << lane << " " << Text(places.value(QLatin1String(lane))) << " out of "
          << Text(places.value(QStringLiteral("Loja")));
    // The lane starts where the file draws it, above its task and before
    // the next lane, and reaches across it.
    const QRect vendas = places.value(QStringLiteral("Vendas")), separar = places.value(QStringLiteral("Separar"));
    EXPECT_TRUE(vendas.top() <= separar.top() && separar.bottom() < places.value(QStringLiteral("Estoque")).top() &&
                vendas.left() < separar.left() && vendas.right() > separar.right())
        << Text(vendas) << " " << Text(separar);
  }
}

// Undrawn elements go wherever the area is free, also where a larger one
// found no room before them: on a drawing whose corridor between two
// blocks holds events but no task, and whose strip below them holds some
// tasks, the undrawn tasks fill the strip, those past it are named, and
// the undrawn events after them all go into the corridor. Drawn at the
// file's own sizes (no size conversion).
// The drawing: two blocks with a corridor between them that holds events
// but no task, a strip below them that holds a row of tasks, a block below
// that; the undrawn tasks, then the undrawn events, with flows from each
// task to the next when asked.
QByteArray CorridorDrawing(kClassMethodology &m, int tasks, int events, bool flows,
                           const QString &taskName = QStringLiteral("Tarefa %1"))
{
  const QSize task = m.GetObjectTypeSize(190), event = m.GetObjectTypeSize(160);
  constexpr int kGap = 96, kEnd = 31900, kBlock = 20000;
  const int corridor = 2 * kGap + (task.width() + event.width()) / 2;
  const int strip = task.height() + 2 * kGap + 60;
  QString elements, shapes;
  const auto drawnTask = [&](const char *id, const char *name, int x, int y, int w, int h) {
    elements += QStringLiteral("<bpmn2:task id=\"%1\" name=\"%2\"/>").arg(QLatin1String(id), QLatin1String(name));
    shapes += Shape(id, x, y, w, h);
  };
  drawnTask("a1", "Bloco 1", 24, 0, 15000, kBlock);
  drawnTask("a2", "Bloco 2", 24 + 15000 + corridor, 0, kEnd - (24 + 15000 + corridor), kBlock);
  drawnTask("b1", "Bloco 3", 24, kBlock + strip, kEnd - 24, kEnd - kBlock - strip);
  for (int i = 1; i <= tasks; ++i)
    elements += QStringLiteral("<bpmn2:task id=\"t%1\" name=\"%2\"/>").arg(i).arg(taskName.arg(i));
  for (int i = 1; i <= events; ++i)
    elements += QStringLiteral("<bpmn2:intermediateThrowEvent id=\"e%1\" name=\"Evento %1\"/>").arg(i);
  for (int i = 1; flows && i < tasks; ++i)
    elements += QStringLiteral("<bpmn2:sequenceFlow id=\"f%1\" sourceRef=\"t%1\" targetRef=\"t%2\"/>").arg(i).arg(i + 1);
  return bpmncalled::Document(
      QString(), QStringLiteral("<bpmn2:process id=\"P1\">") + elements + QStringLiteral("</bpmn2:process>"),
      QStringLiteral("<bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane id=\"PL\" bpmnElement=\"P1\">") + shapes +
          QStringLiteral("</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>"));
}

TEST_P(ImportFarNodes, UndrawnElementsFindTheRoomLargerOnesPassed)
{
  const QSqlDatabase db = repo->connection.Database();
  const QSize task = host.methodology.GetObjectTypeSize(190), event = host.methodology.GetObjectTypeSize(160);
  ASSERT_GT(task.width(), event.width());
  constexpr int kTasks = 130, kEvents = 80;
  const QByteArray bytes = CorridorDrawing(host.methodology, kTasks, kEvents, false);
  ASSERT_NO_FATAL_FAILURE(OpenNewModel(QStringLiteral("corredor")));
  const DialogEnd end = ImportThroughTheDialog<TfrmImportBPMN>(bytes, QStringLiteral("corredor.bpmn"), false);
  const QMap<QString, QRect> places = StoredPlaces(db, modelId);
  // Every event stored, inside the area, on nothing else.
  std::vector<QRect> all;
  for (const QRect &r : places)
    all.push_back(r);
  for (int i = 1; i <= kEvents; ++i) {
    const QString name = QStringLiteral("Evento %1").arg(i);
    ASSERT_TRUE(places.contains(name)) << name.toStdString() << "\n" << end.boxes.join(u'\n').toStdString();
    const QRect r = places.value(name);
    EXPECT_EQ(r.size(), event);
    EXPECT_TRUE(r.left() > TfrmModel::kCanvasMarginLow && r.right() < TfrmModel::kCanvasMarginHigh &&
                r.bottom() < TfrmModel::kCanvasMarginHigh)
        << name.toStdString() << " " << Text(r);
  }
  int overlaps = 0;
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j)
      overlaps += all[i].intersects(all[j]) ? 1 : 0;
  EXPECT_EQ(overlaps, 0);
  // The tasks the strip holds are stored, in the strip; those past it are
  // named, only they, in their order, each with why.
  int stored = 0;
  for (int i = 1; i <= kTasks; ++i)
    if (places.contains(QStringLiteral("Tarefa %1").arg(i)))
      EXPECT_EQ(++stored, i) << "Tarefa " << i;
  const int named = kTasks - stored;
  ASSERT_GT(stored, 0);
  ASSERT_GT(named, 0);
  ASSERT_EQ(end.boxes.size(), 1);
  EXPECT_TRUE(end.boxes.front().startsWith(
      Partial({QStringLiteral("%1 elementos do arquivo não importados:").arg(named),
               QStringLiteral("atividade \"Tarefa %1\": sem lugar no diagrama nem espaço livre no modelo").arg(stored + 1)})))
      << end.boxes.front().toStdString();
  EXPECT_FALSE(end.boxes.front().contains(QStringLiteral("evento"))) << end.boxes.front().toStdString();
  EXPECT_EQ(end.status, QStringLiteral("   Modelo importado parcialmente"));
}

// However many elements and connectors are left out, the end box names the
// first ones with their reasons, as it does with a few, and counts the
// rest: 1,800 undrawn tasks with no room, joined by flows, beside the
// events placed.
TEST_P(ImportFarNodes, TheEndBoxNamesTheFirstOfManyLeftOutWithTheirReasons)
{
  const QSqlDatabase db = repo->connection.Database();
  constexpr int kTasks = 1900, kEvents = 80, kFlows = 3000;
  const QString taskName = QStringLiteral("Tarefa %1 de separar e conferir o pedido do cliente");
  const QString flowName = QStringLiteral("Fluxo %1 de conferência do pedido do cliente");
  // Flows from a drawn block to no element of the file.
  QString flows;
  for (int i = 1; i <= kFlows; ++i)
    flows += QStringLiteral("<bpmn2:sequenceFlow id=\"x%1\" name=\"%2\" sourceRef=\"a1\" targetRef=\"nada%1\"/>")
                 .arg(i)
                 .arg(flowName.arg(i));
  QByteArray toNothing = CorridorDrawing(host.methodology, kTasks, kEvents, false, taskName);
  toNothing.replace(QByteArray("</bpmn2:process>"), QByteArray(flows.toUtf8() + "</bpmn2:process>"));
  const struct {
    const char *name;
    QByteArray file;
    bool joined;  // the undrawn tasks joined by flows, or the flows to nothing
  } cases[] = {{"flows between the tasks left out", CorridorDrawing(host.methodology, kTasks, kEvents, true, taskName), true},
               {"flows to no element", toNothing, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenNewModel(QString::fromUtf8(c.name)));
    const DialogEnd end = ImportThroughTheDialog<TfrmImportBPMN>(c.file, QStringLiteral("muitos.bpmn"), false);
    EXPECT_EQ(end.status, QStringLiteral("   Modelo importado parcialmente"));
    const QMap<QString, QRect> places = StoredPlaces(db, modelId);
    int stored = 0;
    while (places.contains(taskName.arg(stored + 1)))
      ++stored;
    const int named = kTasks - stored;
    ASSERT_GT(named, 1700);
    // The first element with its reason; the first connector of each list
    // (with the reason its heading or its line gives), its names shortened
    // to one line of the box, the rest counted; the box's other line kept.
    const QStringList connectors =
        c.joined ? QStringList{QStringLiteral("%1 conectores com uma ponta neles não importados:").arg(named),
                               QStringLiteral("de \"%1...\" a \"%2...\"")
                                   .arg(taskName.arg(stored).left(27), taskName.arg(stored + 1).left(27)),
                               QStringLiteral("e mais %1 conectores (em \"Mostrar detalhes\").").arg(named - 1)}
                 : QStringList{QStringLiteral("%1 conectores do arquivo não importados:").arg(kFlows),
                               QStringLiteral("conector \"%1...\": uma ponta em nenhum elemento do arquivo")
                                   .arg(flowName.arg(1).left(13)),
                               QStringLiteral("e mais %1 conectores (em \"Mostrar detalhes\").").arg(kFlows - 1)};
    const QStringList box =
        Partial(QStringList{QStringLiteral("%1 elementos do arquivo não importados:").arg(named),
                            QStringLiteral("atividade \"%1...\": sem lugar no diagrama nem espaço livre no modelo")
                                .arg(taskName.arg(stored + 1).left(37)),
                            QStringLiteral("e mais %1 elementos (em \"Mostrar detalhes\").").arg(named - 1)} +
                connectors +
                QStringList{QStringLiteral("%1 elementos não têm lugar no primeiro diagrama do arquivo e foram "
                                           "postos lado a lado nos espaços livres da área de desenho.")
                                .arg(stored + kEvents)})
            .split(QStringLiteral("\r\n"));
    EXPECT_EQ(end.boxes.join(u'\n').toStdString(), box.join(QStringLiteral("\r\n")).toStdString());
    // No more lines than the box has room for.
    EXPECT_LE(kClassSysMessage::WrappedLineCount(box), kClassSysMessage::MaxSourceLines);
  }
}

// The account holds the model to the bytes the dialog read, not to the
// file as it is on disk at the start: a file another program changed in
// between (here a task added) is no difference of the model's. In either
// format.
TEST_P(ImportFarNodes, TheAccountReadsTheBytesTheDialogReadNotTheFileAgain)
{
  const QSqlDatabase db = repo->connection.Database();
  const auto task = [](const char *id, const char *name, const char *x) {
    return Drawn{id, name, "task", QString::fromLatin1(x), QStringLiteral("100"), QStringLiteral("100"),
                 QStringLiteral("80")};
  };
  const std::vector<Drawn> read{task("t1", "Antes", "100"), task("t3", "Depois", "1700")};
  const std::vector<Drawn> changed{task("t1", "Antes", "100"), task("t2", "Meio", "900"), task("t3", "Depois", "1700")};
  const QStringList flows{QStringLiteral("t1>t3")};
  for (const bool bpmn : {false, true}) {
    SCOPED_TRACE(bpmn ? "BPMN" : "XPDL");
    ASSERT_NO_FATAL_FAILURE(OpenNewModel(bpmn ? QStringLiteral("Lido em BPMN") : QStringLiteral("Lido em XPDL")));
    const auto change = [&](const QString &path) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(bpmn ? BpmnProcess(changed, flows) : XpdlProcess(changed, flows));
    };
    const DialogEnd end =
        bpmn ? ImportThroughTheDialog<TfrmImportBPMN>(BpmnProcess(read, flows), QStringLiteral("lido.bpmn"), true, change)
             : ImportThroughTheDialog<TfrmImportXPDL>(XpdlProcess(read, flows), QStringLiteral("lido.xpdl"), true, change);
    EXPECT_EQ(end.status, QStringLiteral("   Modelo importado com sucesso"));
    EXPECT_TRUE(end.boxes.isEmpty()) << end.boxes.join(u'\n').toStdString();
    EXPECT_EQ(Names(StoredPlaces(db, modelId)), "Antes, Depois");
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ImportFarNodes,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace importrun
