// The account's own reading of odd and hostile files: it ends, reads the text
// the readers read, takes only the file's own namespaces, knows each line in
// its process and each page apart, and refuses what no process file is.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QSet>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "kclassxpdlimport.h"
#include "inventorytestutil.h"
#include "kimportinventory.h"

namespace inventoryhostile {

using inventorytest::ItemOf;
using inventorytest::LineOf;

// Builds odd XPDL and BPMN files, reads each with kImportInventory and judges the result with a
// check of its own. Cases pairs every builder with its check; the test loop builds the bytes,
// reads them in a second thread through EndsWithin, and runs the check once the reading has ended.
// Builders are functions, so a large file is made when its turn comes. Xpdl and Graphics wrap
// fragments, pasted in unescaped, so that a case spells out just its odd part. A last test
// compares the inventory's names with those of kClassXPDLImport.
QByteArray Xpdl(const QByteArray &pools, const QByteArray &processes, const QByteArray &extra = {})
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Package xmlns=\"http://www.wfmc.org/2009/XPDL2.2\" Id=\"pk\">\n" +
         extra + "<Pools>" + pools + "</Pools>\n<WorkflowProcesses>" + processes + "</WorkflowProcesses>\n</Package>\n";
}

// A null lane or page leaves the attribute out altogether, which is not the same file as one with
// an empty attribute.
QByteArray Graphics(const char *lane, int x, int y, int w, int h, const char *page = nullptr)
{
  QByteArray g = "<NodeGraphicsInfos><NodeGraphicsInfo";
  if (lane)
    g += QByteArray(" LaneId=\"") + lane + "\"";
  if (page)
    g += QByteArray(" PageId=\"") + page + "\"";
  g += " Width=\"" + QByteArray::number(w) + "\" Height=\"" + QByteArray::number(h) + "\"><Coordinates XCoordinate=\"" +
       QByteArray::number(x) + "\" YCoordinate=\"" + QByteArray::number(y) + "\"/></NodeGraphicsInfo></NodeGraphicsInfos>";
  return g;
}

// Lanes A, B and C, B listing A and C, C listing B: held in a cycle that
// does not pass through A.
QByteArray NestedLaneCycle()
{
  // Going up from A gives A, B, C, B, C and so on. A never comes round again, so a guard that
  // watches just for the lane it started from would not stop.
  return Xpdl(
      "<Pool Id=\"po\" Name=\"Compras\" Process=\"w1\" BoundaryVisible=\"true\"><Lanes>"
      "<Lane Id=\"A\" Name=\"Alfa\"/>"
      "<Lane Id=\"B\" Name=\"Beta\"><NestedLane LaneId=\"A\"/><NestedLane LaneId=\"C\"/></Lane>"
      "<Lane Id=\"C\" Name=\"Gama\"><NestedLane LaneId=\"B\"/></Lane>"
      "</Lanes></Pool>",
      "<WorkflowProcess Id=\"w1\"><Activities><Activity Id=\"t1\" Name=\"Conferir\"/></Activities></WorkflowProcess>");
}

// Runs the reading in a thread of its own: a reading that never ends fails
// the test instead of holding the run.
bool EndsWithin(const std::function<void()> &read, int seconds)
{
  // The flag is shared with the thread by value, because the thread may outlive this call and
  // would otherwise write to a local that is gone.
  auto done = std::make_shared<std::atomic<bool>>(false);
  // Detached, not joined: a join would wait for as long as the reading runs.
  std::thread([read, done] {
    read();
    // Set after read returns. A caller that sees true therefore also sees all that the reading
    // wrote, as the atomic's default ordering guarantees.
    done->store(true);
  }).detach();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done->load() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Loads the flag once more, so a reading that ends just as the time runs out still counts.
  return done->load();
}

// The check is given the read's own answer as well as the inventory, since some files must be read
// and others refused.
struct Case {
  const char *what;
  bool xpdl;
  std::function<QByteArray()> file;
  std::function<void(const kImportInventory &, bool read)> check;
};

// The checks are lambdas, so a failed ASSERT in one leaves that lambda alone and the test goes on
// to the next case.
std::vector<Case> Cases()
{
  std::vector<Case> cases;
  cases.push_back({"lanes nested in a cycle above a lane", true, NestedLaneCycle, [](const kImportInventory &inv, bool read) {
                     ASSERT_TRUE(read) << inv.Error.toStdString();
                     QStringList lanes;
                     for (const kInventoryItem &i : inv.Items)
                       if (i.kind == kInventoryItem::Lane)
                         lanes << i.id;
                     // Each lane is listed once and in file order, although B and C name each
                     // other.
                     EXPECT_EQ(lanes, QStringList({"A", "B", "C"}));
                     // Every walk up from a lane through its holders ends.
                     for (const kInventoryItem &i : inv.Items) {
                       // A new set for each start. If the loop were kept, the walk from B would go
                       // B, C, B and fail at the second B.
                       QSet<QString> seen;
                       // Climbs by laneId until it is empty, which marks an item that nothing
                       // holds. t1 is walked too, not just the lanes.
                       for (QString at = i.id; !at.isEmpty(); at = ItemOf(inv, at.toUtf8().constData())->laneId) {
                         ASSERT_FALSE(seen.contains(at)) << "lanes held in a loop from " << i.id.toStdString();
                         seen.insert(at);
                         // Comes before the loop's step, which reads laneId through the same
                         // lookup and needs the holder to be listed.
                         ASSERT_TRUE(ItemOf(inv, at.toUtf8().constData()));
                       }
                     }
                     // The link from A to B is no part of the loop, so breaking the loop must not
                     // cost it.
                     EXPECT_EQ(ItemOf(inv, "A")->laneId, QStringLiteral("B"));
                   }});
  cases.push_back({"a process without an id holding its activities itself", true,
                   []() -> QByteArray {
                     QByteArray activities;
                     for (int i = 0; i < 3000; ++i)
                       activities += "<Activity Id=\"a" + QByteArray::number(i) + "\" Name=\"Tarefa " + QByteArray::number(i) +
                                     "\"/>";
                     // The activities stand directly in the process, with no Activities element
                     // around them, and the process has no Id to know it by.
                     return Xpdl({}, "<WorkflowProcess>" + activities + "</WorkflowProcess>");
                   },
                   [](const kImportInventory &inv, bool read) {
                     ASSERT_TRUE(read) << inv.Error.toStdString();
                     // An exact count shows that none was dropped or taken twice, and it has to
                     // hold before the loop indexes up to 2,999.
                     ASSERT_EQ(inv.Items.size(), 3000u);
                     for (int i = 0; i < 3000; ++i) {
                       const kInventoryItem &item = inv.Items[std::size_t(i)];
                       EXPECT_EQ(item.id, QStringLiteral("a%1").arg(i));
                       EXPECT_EQ(item.name, QStringLiteral("Tarefa %1").arg(i));
                     }
                   }});
  cases.push_back({"a stray 8-bit byte in a name", true,
                   []() -> QByteArray {
                     // The literal is split after \xE7 because a hex escape takes every hex digit
                     // that follows, and the a would be one; the o in the description is not. In
                     // UTF-8 the byte 0xE7 opens a three-byte character, and neither letter can
                     // continue it.
                     return Xpdl({}, "<WorkflowProcess Id=\"w1\"><Activities>"
                                     "<Activity Id=\"t1\" Name=\"Cobran\xE7" "a\"><Description>Pre\xE7o</Description></Activity>"
                                     "<Activity Id=\"t2\" Name=\"Aprovar pedido\"/></Activities>"
                                     "<Transitions><Transition Id=\"tr\" From=\"t1\" To=\"t2\"/></Transitions></WorkflowProcess>");
                   },
                   [](const kImportInventory &inv, bool read) {
                     ASSERT_TRUE(read) << inv.Error.toStdString();
                     ASSERT_TRUE(ItemOf(inv, "t1") && ItemOf(inv, "t2") && LineOf(inv, QStringLiteral("tr")));
                     // Kept as read, so that the account names the name the
                     // readers could not take.
                     EXPECT_EQ(ItemOf(inv, "t1")->name, QStringLiteral("Cobran\uFFFDa"));
                     // The damage stays where the byte is: t1 keeps the a that follows it, and t2
                     // is whole.
                     EXPECT_EQ(ItemOf(inv, "t2")->name, QStringLiteral("Aprovar pedido"));
                   }});
  cases.push_back({"a task and a flow of another namespace in extension elements", false,
                   []() -> QByteArray {
                     // The x elements share their local names with BPMN's own task and
                     // sequenceFlow, so a reader going by local name alone would take them.
                     return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<definitions xmlns="http://www.omg.org/spec/BPMN/20100524/MODEL" xmlns:x="urn:tool" id="d">
<process id="p1">
  <task id="t1" name="Conferir"><extensionElements>
    <x:task id="xt" name="Outra"/><x:sequenceFlow id="xf" sourceRef="t1" targetRef="xt"/>
    <x:translation target="@name" lang="en">Check</x:translation>
  </extensionElements></task>
  <endEvent id="e1"/>
  <sequenceFlow id="f1" sourceRef="t1" targetRef="e1"/>
</process>
</definitions>
)");
                   },
                   [](const kImportInventory &inv, bool read) {
                     ASSERT_TRUE(read) << inv.Error.toStdString();
                     EXPECT_TRUE(ItemOf(inv, "t1") && ItemOf(inv, "e1") && LineOf(inv, QStringLiteral("f1")));
                     EXPECT_FALSE(ItemOf(inv, "xt"));
                     EXPECT_FALSE(LineOf(inv, QStringLiteral("xf")));
                   }});
  cases.push_back({"an activity of another namespace in an XPDL file", true,
                   []() -> QByteArray {
                     // The other namespace is declared on the process here, not on the root, so it
                     // has to be resolved where it is used.
                     return Xpdl({}, "<WorkflowProcess Id=\"w1\" xmlns:x=\"urn:tool\"><Activities><Activity Id=\"t1\" Name=\"Conferir\"/>"
                                     "<x:Activity Id=\"xt\" Name=\"Outra\"/></Activities>"
                                     "<Transitions><x:Transition Id=\"xf\" From=\"t1\" To=\"xt\"/></Transitions></WorkflowProcess>");
                   },
                   [](const kImportInventory &inv, bool read) {
                     ASSERT_TRUE(read) << inv.Error.toStdString();
                     EXPECT_TRUE(ItemOf(inv, "t1"));
                     EXPECT_FALSE(ItemOf(inv, "xt"));
                     // xf runs from t1 to xt; if it were kept, it would end at an item that is not
                     // listed.
                     EXPECT_FALSE(LineOf(inv, QStringLiteral("xf")));
                   }});
  cases.push_back({"transition ids repeated in a copied process", true,
                   []() -> QByteArray {
                     return Xpdl({}, "<WorkflowProcess Id=\"w1\"><Activities><Activity Id=\"a1\" Name=\"A\"/><Activity Id=\"b1\" Name=\"B\"/></Activities>"
                                     "<Transitions><Transition Id=\"T\" From=\"a1\" To=\"b1\"/></Transitions></WorkflowProcess>"
                                     "<WorkflowProcess Id=\"w2\"><Activities><Activity Id=\"a2\" Name=\"A\"/><Activity Id=\"b2\" Name=\"B\"/></Activities>"
                                     "<Transitions><Transition Id=\"T\" From=\"a2\" To=\"b2\"/></Transitions></WorkflowProcess>");
                   },
                   [](const kImportInventory &inv, bool read) {
                     ASSERT_TRUE(read) << inv.Error.toStdString();
                     ASSERT_EQ(inv.Lines.size(), 2u);
                     // The first T keeps its plain id, and the second is found under the id
                     // ScopedLineId makes of T and 2, so neither hides the other.
                     const kInventoryLine *first = LineOf(inv, QStringLiteral("T")),
                                          *second = LineOf(inv, kImportInventory::ScopedLineId(QStringLiteral("T"), 2));
                     ASSERT_TRUE(first && second);
                     // The ends show which line is which: the plain id must belong to a1 and b1 of
                     // the first process.
                     EXPECT_EQ(first->sourceId + u'>' + first->targetId, QStringLiteral("a1>b1"));
                     EXPECT_EQ(second->sourceId + u'>' + second->targetId, QStringLiteral("a2>b2"));
                   }});
  cases.push_back({"two pools drawn on two pages", true,
                   []() -> QByteArray {
                     // Both pools and both lanes have the same rectangle, 0, 0, 800, 200, and
                     // differ in PageId alone. The activities give a LaneId but no PageId, so
                     // their page has to come from what holds them.
                     return Xpdl("<Pool Id=\"p1\" Name=\"Vendas\" Process=\"w1\" BoundaryVisible=\"true\"><Lanes><Lane Id=\"l1\" Name=\"Balcão\">" +
                                     Graphics(nullptr, 0, 0, 800, 200, "pg1") + "</Lane></Lanes>" + Graphics(nullptr, 0, 0, 800, 200, "pg1") +
                                     "</Pool>"
                                     "<Pool Id=\"p2\" Name=\"Compras\" Process=\"w2\" BoundaryVisible=\"true\"><Lanes><Lane Id=\"l2\" Name=\"Estoque\">" +
                                     Graphics(nullptr, 0, 0, 800, 200, "pg2") + "</Lane></Lanes>" + Graphics(nullptr, 0, 0, 800, 200, "pg2") +
                                     "</Pool>",
                                 "<WorkflowProcess Id=\"w1\"><Activities><Activity Id=\"t1\" Name=\"Vender\">" +
                                     Graphics("l1", 100, 50, 90, 60) + "</Activity></Activities></WorkflowProcess>"
                                     "<WorkflowProcess Id=\"w2\"><Activities><Activity Id=\"t2\" Name=\"Comprar\">" +
                                     Graphics("l2", 100, 50, 90, 60) + "</Activity></Activities></WorkflowProcess>",
                                 "<Pages><Page Id=\"pg1\" Name=\"Um\"/><Page Id=\"pg2\" Name=\"Dois\"/></Pages>\n");
                   },
                   [](const kImportInventory &inv, bool read) {
                     ASSERT_TRUE(read) << inv.Error.toStdString();
                     for (const char *id : {"p1", "p2", "l1", "l2", "t1", "t2"})
                       ASSERT_TRUE(ItemOf(inv, id)) << id;
                     // Each page in a frame of its own: what lies on two
                     // pages lies apart, each element in its own lane only.
                     EXPECT_FALSE(ItemOf(inv, "p1")->rect.intersects(ItemOf(inv, "p2")->rect));
                     EXPECT_FALSE(ItemOf(inv, "l1")->rect.intersects(ItemOf(inv, "l2")->rect));
                     // With the numbers as written, the centre of t1 is 100 + 45 and 50 + 30, so
                     // 145, 80, well inside an 800 by 200 lane.
                     EXPECT_TRUE(ItemOf(inv, "l1")->rect.contains(ItemOf(inv, "t1")->rect.center()));
                     // t2 is written with the same coordinates as t1, so it can lie in l2 and
                     // outside l1 only if it was moved along with its page.
                     EXPECT_TRUE(ItemOf(inv, "l2")->rect.contains(ItemOf(inv, "t2")->rect.center()));
                     EXPECT_FALSE(ItemOf(inv, "l1")->rect.contains(ItemOf(inv, "t2")->rect.center()));
                     // The first page keeps the coordinates the file gives; it is the other page
                     // that is set apart.
                     EXPECT_EQ(ItemOf(inv, "p1")->rect, QRectF(0, 0, 800, 200));
                   }});
  cases.push_back({"more elements than any process file", false,
                   []() -> QByteArray {
                     QByteArray many = "<definitions xmlns=\"http://www.omg.org/spec/BPMN/20100524/MODEL\">";
                     // 4,000,001 elements of 4 bytes make 16,000,004 bytes, so this room holds
                     // them and the root tags without the array growing on the way.
                     many.reserve(16'100'000);
                     for (int i = 0; i < 4'000'001; ++i)
                       many += "<a/>";
                     return many + "</definitions>";
                   },
                   [](const kImportInventory &inv, bool read) {
                     EXPECT_FALSE(read);
                     // The word for elements must be in the reason, so a refusal on some other
                     // ground does not pass.
                     EXPECT_TRUE(inv.Error.contains(QStringLiteral("elementos"))) << inv.Error.toStdString();
                     EXPECT_TRUE(inv.Items.empty());
                   }});
  cases.push_back({"an attribute longer than any name", true,
                   []() -> QByteArray {
                     // The name alone is 20,971,520 bytes, in a file that is otherwise plain and
                     // well formed.
                     return Xpdl({}, "<WorkflowProcess Id=\"w1\"><Activities><Activity Id=\"t1\" Name=\"" +
                                         QByteArray(20 * 1024 * 1024, 'x') + "\"/></Activities></WorkflowProcess>");
                   },
                   [](const kImportInventory &inv, bool read) {
                     EXPECT_FALSE(read);
                     EXPECT_TRUE(inv.Error.contains(QStringLiteral("atributo"))) << inv.Error.toStdString();
                   }});
  return cases;
}

TEST(ImportInventoryHostile, EachOddFileEndsReadAsTheFileHoldsItOrRefusedWithWhy)
{
  for (const Case &c : Cases()) {
    SCOPED_TRACE(c.what);
    // Built before the thread starts, so the time it takes does not count against the 60 seconds.
    const QByteArray bytes = c.file();
    // The inventory and the answer have shared owners and are captured by value along with the
    // bytes, so the thread keeps what it uses whatever this loop does.
    auto inv = std::make_shared<kImportInventory>();
    auto read = std::make_shared<bool>(false);
    // Copied out so that the lambda does not refer to c, which goes away with the list.
    const bool xpdl = c.xpdl;
    if (!EndsWithin([inv, read, bytes, xpdl] { *read = xpdl ? inv->ReadXpdlBytes(bytes) : inv->ReadBpmnBytes(bytes); },
                    60)) {
      ADD_FAILURE() << "the reading did not end";
      // The reading still runs: the run cannot end any other way.
      std::fflush(nullptr);
      // _Exit runs no destructors and no exit handlers, which could take away things the running
      // thread still uses. It need not flush open streams either, hence the fflush before it. The
      // status 1 marks the run as failed.
      std::_Exit(1);
    }
    // Needs no lock: the thread's last write to either object came before the flag that EndsWithin
    // saw.
    c.check(*inv, *read);
  }
}

// The names the XPDL reader takes from a file with a stray byte are the
// names the inventory reads: the one name holding it, the reader empties.
TEST(ImportInventoryHostile, AStrayByteLeavesTheOtherNamesAsTheReaderReadsThem)
{
  const QByteArray bytes = Xpdl({}, "<WorkflowProcess Id=\"w1\"><Activities>"
                                    "<Activity Id=\"t1\" Name=\"Cobran\xE7" "a\">" +
                                        Graphics(nullptr, 0, 0, 90, 60) +
                                        "</Activity><Activity Id=\"t2\" Name=\"Aprovar pedido\">" + Graphics(nullptr, 200, 0, 90, 60) +
                                        "</Activity></Activities></WorkflowProcess>");
  // Both readers get the same bytes but share no state, so a name on which they agree was decoded
  // twice on its own.
  kClassXPDLImport reader;
  ASSERT_TRUE(reader.ReadBytes(bytes));
  kImportInventory inv;
  ASSERT_TRUE(inv.ReadXpdlBytes(bytes)) << inv.Error.toStdString();
  // Without the count, a reader that found no activities would pass the loop below without one
  // comparison.
  ASSERT_EQ(reader.NodeRecords().size(), 2u);
  for (const xpdl_Object &n : reader.NodeRecords()) {
    SCOPED_TRACE(n.Id.toStdString());
    const kInventoryItem *item = ItemOf(inv, n.Id.toUtf8().constData());
    ASSERT_TRUE(item);
    // The replacement character in the inventory's name marks the damaged one. For t1 the
    // inventory has Cobran, U+FFFD and a, so the reader's name must be empty; for t2 both must
    // give Aprovar pedido.
    if (item->name.contains(QChar(0xFFFD)))
      EXPECT_TRUE(n.Name.isEmpty());
    else
      EXPECT_EQ(item->name, n.Name);
  }
}

}  // namespace inventoryhostile
