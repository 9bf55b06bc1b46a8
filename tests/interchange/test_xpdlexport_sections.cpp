// The Pools section and the Activities of a process, read from a
// repository on SQLite and MariaDB.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "xpdlexportfixture.h"
#include "zodov_functions_colors.h"

using repotest::Backend;
using xpdltest::Blk;
using xpdltest::ExportTest;
using xpdltest::MaskGuids;
using xpdltest::WellFormed;

namespace {

// Adds nothing to the shared fixture: the separate type only gives the pool tests a suite name of
// their own, which the instantiation at the end runs once for each backend.
class PoolsTest : public ExportTest {};
// Same fixture under another suite name. The tests here call FWriteActivities or, for the order of
// the pools, export a whole model to a file.
class ActivitiesTest : public ExportTest {};

// The block expected ahead of the model's own pools, line by line. Its Process is the masked
// "{G}", so it can be compared only with text that has gone through MaskGuids.
const char *kMainPool[] = {
    "    <Pool Id=\"M1\" Name=\"Main Process\" Process=\"{G}\" BoundaryVisible=\"false\" zorv:Mistery=\"true\">",
    "      <Lanes />",
    "      <NodeGraphicsInfos>",
    "        <NodeGraphicsInfo ToolId=\"Zorv Rararad\" Height=\"0\" Width=\"0\" BorderColor=\"-16777216\" "
    "FillColor=\"-1\">",
    "          <Coordinates XCoordinate=\"30\" YCoordinate=\"30\" />",
    "        </NodeGraphicsInfo>",
    "      </NodeGraphicsInfos>",
    "    </Pool>"};

// Joins the lines of kMainPool into one block. Inner lines end in a bare LF and the block itself
// in CRLF, the mix the byte-for-byte comparisons expect.
QString MainPool()
{
  QStringList lines;
  for (const char *l : kMainPool)
    lines << QString::fromUtf8(l);
  return lines.join(u'\n') + QStringLiteral("\r\n");
}

TEST_P(PoolsTest, WrapsAModelWithoutPoolsOrLanesInAPoolNamedAfterIt)
{
  // The ampersand in the name makes the escaping visible, both in the Name attribute and in
  // WrapperPoolName.
  Model("M1", "Compras & Vendas");
  const QString out = Run("M1", [&] { writer.FWritePools(); });
  // With no lanes the extent is empty, so what remains is the 50 wide head to the left of it:
  // width 0 + 50, X 0 - 50 = -50, height 0. BoundaryVisible is "false" for the same model, where
  // the tests with lanes expect "true".
  EXPECT_EQ(MaskGuids(out),
            QStringLiteral("  <Pools>\r\n") + MainPool() +
                QStringLiteral("     <Pool Id=\"{G}\" Name=\"Compras &amp; Vendas\" Process=\"{G}\" "
                               "BoundaryVisible=\"false\" zorv:Mistery=\"true\">\r\n      <Lanes>\r\n      "
                               "</Lanes>\r\n") +
                Blk({"      <NodeGraphicsInfos>",
                     "        <NodeGraphicsInfo ToolId=\"Zorv Rararad\" Height=\"0\" Width=\"50\" "
                     "BorderColor=\"-16777216\" FillColor=\"-1\">",
                     "          <Coordinates XCoordinate=\"-50\" YCoordinate=\"0\" />", "        </NodeGraphicsInfo>",
                     "      </NodeGraphicsInfos>", "    </Pool>"}) +
                QStringLiteral("  </Pools>\r\n"));
  // Generated ids are bare GUIDs, and the main pool's process is its own.
  EXPECT_EQ(writer.FFormatId(writer.MainProcessID).size(), 36);
  // Masking turns both ids into "{G}", so the comparison above would pass even if the two pools
  // shared a process. This check tells them apart.
  EXPECT_NE(writer.MainProcessID, writer.WrapperProcessID);
  // Searches the unmasked output, since the point is that the wrapper pool's Process attribute
  // carries exactly the id kept in WrapperProcessID.
  EXPECT_TRUE(out.contains(QStringLiteral("Process=\"") + writer.FFormatId(writer.WrapperProcessID) + u'"'));
  // The member holds the name already escaped. Escaping it again when writing would give
  // "&amp;amp;".
  EXPECT_EQ(writer.WrapperPoolName, QStringLiteral("Compras &amp; Vendas"));
}

TEST_P(PoolsTest, WrapperPoolEnclosesAllStackedLanesEachAtItsOwnSize)
{
  Model("M1", "Vendas");
  // The number after the place sets the kind of a type 20 node: in these tests 145 and 147 make
  // pools, as row and as column, and 146 and 148 make lanes, as row and as column.
  Node("M1", "L1", 20, "Comercial", QRect(100, 40, 1000, 200), 146);
  Node("M1", "L2", 20, "Financeiro", QRect(100, 240, 1000, 300), 146);
  Node("M1", "L3", 20, "Estoque", QRect(120, 540, 900, 100), 146);
  const QString out = MaskGuids(Run("M1", [&] { writer.FWritePools(); }));
  // The main pool is written with "false", so a "true" anywhere has to come from the wrapper pool.
  EXPECT_TRUE(out.contains(QStringLiteral("BoundaryVisible=\"true\"")));
  // The lanes span X 100 to 1100 and Y 40 to 640. The pool adds its 50 wide head on the left: X
  // 100 - 50 = 50, width 1000 + 50 = 1050, height 640 - 40 = 600.
  EXPECT_TRUE(out.contains(QStringLiteral(
      "<NodeGraphicsInfo ToolId=\"Zorv Rararad\" Height=\"600\" Width=\"1050\" BorderColor=\"-16777216\" "
      "FillColor=\"-1\">\n          <Coordinates XCoordinate=\"50\" YCoordinate=\"40\" />")))
      << out.toStdString();
  // One ParentPool for each of the three lanes. It is a generated GUID here because the wrapper
  // pool has no row in the model whose key could serve as its id.
  EXPECT_EQ(MaskGuids(out).count(QStringLiteral("ParentPool=\"{G}\"")), 3);
  // The third lane starts further right and keeps its own width: stretched
  // to the pool's edge, a lane beside another would come back over it.
  EXPECT_TRUE(out.contains(QStringLiteral(
      "        <Lane Id=\"{G}\" Name=\"Estoque\" ParentPool=\"{G}\">\n          <NodeGraphicsInfos>\n            "
      "<NodeGraphicsInfo ToolId=\"Zorv Rararad\" Height=\"100\" Width=\"900\" BorderColor=\"-16777216\" "
      "FillColor=\"-1\">\n              <Coordinates XCoordinate=\"120\" YCoordinate=\"540\" />")))
      << out.toStdString();
  EXPECT_TRUE(WellFormed(out, true));
}

// A pool row with the lanes wholly inside it, marked as one, its colour as
// its fill; the lanes in no pool row follow in a pool of their own.
TEST_P(PoolsTest, WritesAVisiblePoolWithTheLanesWhollyInsideIt)
{
  Model("M1", "Vendas");
  // Colours are given with red in the low byte, so 0x0000FF is pure red. The file wants ARGB as a
  // signed number: 0xFFFF0000 is -65536, expected below as both border and fill of this pool.
  Node("M1", "P1", 20, "Loja", QRect(0, 0, 1000, 400), 145, 0, 0x0000FF);
  Node("M1", "L1", 20, "Caixa", QRect(0, 0, 1000, 200), 146, 0, 0x00FF00);
  // Ends at X 1001 where the pool ends at 1000, so a single unit is enough to put the lane
  // outside.
  Node("M1", "L2", 20, "Fora", QRect(0, 200, 1001, 200), 146);
  // Ends exactly on the pool's right and lower edges, 1000 and 400, which still counts as inside.
  // Its kind is 148 in a pool of kind 145, so a lane need not lie the same way as its pool to
  // belong to it.
  Node("M1", "L3", 20, "Borda", QRect(0, 200, 1000, 200), 148);
  Node("M1", "L4", 20, "Longe", QRect(5000, 5000, 100, 100), 146);
  const QString out = Run("M1", [&] { writer.FWritePools(); });
  // Compared whole, so order and indentation count too. Lanes in "P1" keep their keys as ids,
  // while loose lanes get GUIDs. The wrapper spans "Fora" and "Longe", X 0 to 5100 and Y 200 to
  // 5100: with the head that is X -50, width 5150, height 4900. The wrapper's opening tag stands
  // one space further in than that of a pool with a row.
  EXPECT_EQ(MaskGuids(out),
            QStringLiteral("  <Pools>\r\n") + MainPool() +
                Blk({"    <Pool Id=\"P1\" Name=\"Loja\" Process=\"{G}\" BoundaryVisible=\"true\" "
                     "zorv:Mistery=\"true\" zorv:PoolRow=\"true\" zorv:HeadInside=\"true\">"}) +
                Blk({"      <Lanes>"}) +
                Blk({"        <Lane Id=\"L1\" Name=\"Caixa\" ParentPool=\"P1\">", "          <NodeGraphicsInfos>",
                     "            <NodeGraphicsInfo ToolId=\"Zorv Rararad\" Height=\"200\" Width=\"1000\" "
                     "BorderColor=\"-16777216\" FillColor=\"-16711936\">",
                     "              <Coordinates XCoordinate=\"0\" YCoordinate=\"0\" />",
                     "            </NodeGraphicsInfo>", "          </NodeGraphicsInfos>",
                     "        </Lane>"}) +
                Blk({"        <Lane Id=\"L3\" Name=\"Borda\" ParentPool=\"P1\">", "          <NodeGraphicsInfos>",
                     "            <NodeGraphicsInfo ToolId=\"Zorv Rararad\" Height=\"200\" Width=\"1000\" "
                     "BorderColor=\"-16777216\" FillColor=\"-1\">",
                     "              <Coordinates XCoordinate=\"0\" YCoordinate=\"200\" />",
                     "            </NodeGraphicsInfo>", "          </NodeGraphicsInfos>",
                     "        </Lane>"}) +
                Blk({"      </Lanes>"}) +
                Blk({"      <NodeGraphicsInfos>",
                     "        <NodeGraphicsInfo ToolId=\"Zorv Rararad\" Height=\"400\" Width=\"1000\" "
                     "BorderColor=\"-65536\" FillColor=\"-65536\">",
                     "          <Coordinates XCoordinate=\"0\" YCoordinate=\"0\" />", "        </NodeGraphicsInfo>",
                     "      </NodeGraphicsInfos>", "    </Pool>"}) +
                // "Fora" reaches a unit past the pool, "Longe" lies far from it: a
                // pool under the marker alone round them, each at its own size.
                Blk({"     <Pool Id=\"{G}\" Name=\"Vendas\" Process=\"{G}\" BoundaryVisible=\"true\" "
                     "zorv:Mistery=\"true\" zorv:HeadInside=\"true\">"}) +
                Blk({"      <Lanes>"}) +
                Blk({"        <Lane Id=\"{G}\" Name=\"Fora\" ParentPool=\"{G}\">", "          <NodeGraphicsInfos>",
                     "            <NodeGraphicsInfo ToolId=\"Zorv Rararad\" Height=\"200\" Width=\"1001\" "
                     "BorderColor=\"-16777216\" FillColor=\"-1\">",
                     "              <Coordinates XCoordinate=\"0\" YCoordinate=\"200\" />",
                     "            </NodeGraphicsInfo>", "          </NodeGraphicsInfos>",
                     "        </Lane>"}) +
                Blk({"        <Lane Id=\"{G}\" Name=\"Longe\" ParentPool=\"{G}\">", "          <NodeGraphicsInfos>",
                     "            <NodeGraphicsInfo ToolId=\"Zorv Rararad\" Height=\"100\" Width=\"100\" "
                     "BorderColor=\"-16777216\" FillColor=\"-1\">",
                     "              <Coordinates XCoordinate=\"5000\" YCoordinate=\"5000\" />",
                     "            </NodeGraphicsInfo>", "          </NodeGraphicsInfos>",
                     "        </Lane>"}) +
                Blk({"      </Lanes>"}) +
                Blk({"      <NodeGraphicsInfos>",
                     "        <NodeGraphicsInfo ToolId=\"Zorv Rararad\" Height=\"4900\" Width=\"5150\" "
                     "BorderColor=\"-16777216\" FillColor=\"-1\">",
                     "          <Coordinates XCoordinate=\"-50\" YCoordinate=\"200\" />", "        </NodeGraphicsInfo>",
                     "      </NodeGraphicsInfos>", "    </Pool>"}) +
                QStringLiteral("  </Pools>\r\n"));
  // Counts "P1" and the wrapper pool. The main pool is written as well but is not part of the
  // count.
  EXPECT_EQ(writer.PoolCount, 2);
  EXPECT_TRUE(writer.WrapperWritten);
}

// Columns are written so: a column pool with Orientation="VERTICAL", and
// the lanes of a model without pools in one pool for its rows and one for
// its columns. Each lane keeps its own fill with the colour conversion.
TEST_P(PoolsTest, WritesColumnsAsVerticalPoolsAndEveryLaneWithItsOwnFill)
{
  Model("M1", "Fábrica");
  // Kind 147 makes the pool a column. Both lanes below start at Y 64 and end at 600, and together
  // they fill X 0 to 800, so both lie wholly inside it.
  Node("M1", "P1", 20, "Montagem", QRect(0, 0, 800, 600), 147, 0, 0x00FFFF);
  Node("M1", "L1", 20, "Corte", QRect(0, 64, 400, 536), 148, 0, 0xC0FFC0);
  Node("M1", "L2", 20, "Solda", QRect(400, 64, 400, 536), 148, 0, 0xFFC0C0);
  // The first flag turns on the colour conversion, the second would turn on the size conversion.
  // With the second off, the sizes expected below are still those of the model.
  const QString out = Run("M1", [&] { writer.FWritePools(); }, true, false);
  // Checked in two pieces because the output is not masked here and a generated process GUID
  // stands between them.
  EXPECT_TRUE(out.contains(QStringLiteral("<Pool Id=\"P1\" Name=\"Montagem\" Process=\"") ) &&
              out.contains(QStringLiteral("BoundaryVisible=\"true\" Orientation=\"VERTICAL\" zorv:Mistery=\"true\" "
                                          "zorv:PoolRow=\"true\" zorv:HeadInside=\"true\">")))
      << out.toStdString();
  // Red in the low byte as the model keeps it, in the third as XPDL writes it.
  EXPECT_TRUE(out.contains(QStringLiteral("Name=\"Corte\" ParentPool=\"P1\">\n          <NodeGraphicsInfos>\n"
                                          "            <NodeGraphicsInfo ToolId=\"Zorv Rararad\" Height=\"536\" "
                                          "Width=\"400\" BorderColor=\"-16777216\" FillColor=\"-4128832\">")))
      << out.toStdString();
  // The fill of "Solda", a colour that reads differently when the bytes are swapped: 0xFFC0C0 has
  // red C0, green C0 and blue FF, which makes ARGB 0xFFC0C0FF, or -4144897. The fill of "Corte" is
  // the same either way round.
  EXPECT_TRUE(out.contains(QStringLiteral("FillColor=\"-4144897\">"))) << out.toStdString();
  EXPECT_EQ(writer.PoolCount, 1);
  // Both lanes lie in "P1", so none is left over to need a wrapper pool.
  EXPECT_FALSE(writer.WrapperWritten);

  // A second model through the same writer. The count of 2 at the end also shows that PoolCount
  // starts afresh with each run, since the first run left it at 1.
  Model("M2", "Sem pools");
  // One row lane and two column lanes, with no pool to hold them. The white fill 0xFFFFFF comes
  // out as -1.
  Node("M2", "R1", 20, "Linha", QRect(100, 40, 1000, 200), 146, 0, 0xFFFFFF);
  Node("M2", "C1", 20, "Coluna A", QRect(100, 400, 300, 600), 148, 0, 0xFFFFFF);
  Node("M2", "C2", 20, "Coluna B", QRect(400, 400, 300, 500), 148, 0, 0xFFFFFF);
  const QString bare = MaskGuids(Run("M2", [&] { writer.FWritePools(); }));
  // The main pool, the pool round the row and the pool round the two columns.
  EXPECT_EQ(bare.count(QStringLiteral("<Pool ")), 3) << bare.toStdString();
  // The PoolRow mark belongs to pools that have a row of their own in the model, and both pools
  // here are made up by the export.
  EXPECT_EQ(bare.count(QStringLiteral("zorv:PoolRow")), 0);
  // The rows' pool as the wrapper always was; the columns' below, its head
  // above them, each column at its own size.
  EXPECT_TRUE(bare.contains(QStringLiteral("     <Pool Id=\"{G}\" Name=\"Sem pools\" Process=\"{G}\" "
                                           "BoundaryVisible=\"true\" zorv:Mistery=\"true\" "
                                           "zorv:HeadInside=\"true\">\r\n      <Lanes>\r\n"
                                           "        <Lane Id=\"{G}\" Name=\"Linha\"")))
      << bare.toStdString();
  // Differs from the rows' pool by its Orientation attribute. It shares the model's name, so the
  // two can't be told apart by name.
  EXPECT_TRUE(bare.contains(QStringLiteral("     <Pool Id=\"{G}\" Name=\"Sem pools\" Process=\"{G}\" "
                                           "BoundaryVisible=\"true\" Orientation=\"VERTICAL\" "
                                           "zorv:Mistery=\"true\" zorv:HeadInside=\"true\">\r\n      <Lanes>\r\n"
                                           "        <Lane Id=\"{G}\" Name=\"Coluna A\"")))
      << bare.toStdString();
  // "Coluna B" keeps its height of 500 although its neighbour is 600 high.
  EXPECT_TRUE(bare.contains(QStringLiteral("Height=\"500\" Width=\"300\" BorderColor=\"-16777216\" "
                                           "FillColor=\"-1\">\n              <Coordinates XCoordinate=\"400\" "
                                           "YCoordinate=\"400\" />")))
      << bare.toStdString();
  // A column pool has its head on top instead of at the left. The columns span X 100 to 700 and Y
  // 400 to 1000, so the head moves Y to 400 - 50 = 350 and the height to 600 + 50 = 650, while X
  // and width stay those of the lanes.
  EXPECT_TRUE(bare.contains(QStringLiteral("Height=\"650\" Width=\"600\" BorderColor=\"-16777216\" "
                                           "FillColor=\"-1\">\n          <Coordinates XCoordinate=\"100\" "
                                           "YCoordinate=\"350\" />")))
      << bare.toStdString();
  // The two wrapper pools are counted one by one, again without the main pool.
  EXPECT_EQ(writer.PoolCount, 2);
  EXPECT_TRUE(WellFormed(bare, true));
}

TEST_P(PoolsTest, NamesTheWrapperPoolWithTheMarkerWhenTheModelRowIsGone)
{
  // There is no Model call before this, so the lane refers to a model that has no row and thus no
  // name. The wrapper pool then takes the marker text as its name, escaped like any other.
  Node("GONE", "L1", 20, "Comercial", QRect(0, 0, 100, 100), 146);
  const QString out = Run("GONE", [&] { writer.FWritePools(); });
  EXPECT_TRUE(out.contains(QStringLiteral("Name=\"&lt; &lt; &lt; ZORV &gt; &gt; &gt;\""))) << out.toStdString();
  EXPECT_TRUE(WellFormed(out, true));
}

TEST_P(PoolsTest, WritesEveryPoolBeyondTwoHundred)
{
  Model("M1", "Grande");
  // All 201 inserts go into one transaction, which spares the database a commit for each row.
  ASSERT_TRUE(SqlInTransaction(query, [&] {
    // Keys are padded to three digits, "P000" to "P200", so their order as text is also their
    // order as numbers. Each pool starts where the one before ends, so they touch without
    // overlapping.
    for (int i = 0; i < 201; ++i)
      Node("M1", QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), 20, QStringLiteral("Pool %1").arg(i),
           QRect(0, i * 100, 500, 100), 145);
    return true;
  }));
  const QString out = Run("M1", [&] { writer.FWritePools(); });
  EXPECT_EQ(writer.PoolCount, 201);
  // One more than PoolCount, because the main pool is in the text too. No lane is loose, so no
  // wrapper pool is added.
  EXPECT_EQ(out.count(QStringLiteral("<Pool ")), 202);
  // A set drops duplicates, so a size of 201 means that no two pools share a process id.
  EXPECT_EQ(QSet<QString>(writer.PoolProcessIDs.begin(), writer.PoolProcessIDs.end()).size(), 201);
}

// ---- Activities ----------------------------------------------------------------

TEST_P(ActivitiesTest, WritesAUserTaskWithItsLoopAndRuntimeProperties)
{
  Model("M1", "Vendas");
  // The run of three spaces in the name must come out as a single one. The last argument is the
  // subtype, and 1 gives this task its standard loop.
  Node("M1", "T1", 194, "Aprovar   pedido", QRect(100, 200, 184, 112), 0, 1);
  // The whole activity, with the order of its elements and their indentation, down to the odd 13
  // spaces before TaskUser. The runtime properties are JSON inside an attribute, so each of their
  // quotes is written as an entity.
  const QString golden = Blk({
      "        <Activity Id=\"T1\" Name=\"Aprovar pedido\">",
      "          <Description />",
      "          <Implementation>",
      "            <Task>",
      "             <TaskUser Implementation=\"Unspecified\" />",
      "            </Task>",
      "          </Implementation>",
      "          <Documentation />",
      "          <ExtendedAttributes>",
      "            <ExtendedAttribute Name=\"RuntimeProperties\" Value=\"{&quot;cost&quot;:0,&quot;priority&quot;:0,"
      "&quot;allowReassign&quot;:false,&quot;notify&quot;:false,&quot;isSingleton&quot;:false,&quot;mobileAccess"
      "&quot;:true}\" />",
      "          </ExtendedAttributes>",
      "          <Loop LoopType=\"Standard\">",
      "            <LoopStandard LoopCounter=\"0\" LoopMaximum=\"0\" TestTime=\"Before\" />",
      "          </Loop>",
      "          <NodeGraphicsInfos>",
      "            <NodeGraphicsInfo ToolId=\"Zorv Rararad\" Height=\"112\" Width=\"184\" BorderColor=\"-16777216\" "
      "FillColor=\"-1\">",
      "              <Coordinates XCoordinate=\"100\" YCoordinate=\"200\" />",
      "            </NodeGraphicsInfo>",
      "          </NodeGraphicsInfos>",
      "        </Activity>"});
  // The argument is the index of a pool whose nodes are wanted. With -1 no pool is chosen, and the
  // nodes of these models without pools are listed.
  EXPECT_EQ(Run("M1", [&] { writer.FWriteActivities(-1); }),
            QStringLiteral("      <Activities>\r\n") + golden + QStringLiteral("      </Activities>\r\n"));

  // With both conversions: standard colours, the XPDL size, Segoe UI.
  ASSERT_EQ(SqlExecute(query, QStringLiteral("UPDATE dbObject SET Description = ? WHERE ObjectID = ?"), {"Pay", "O_T1"}), 1);
  // The size goes from 184 x 112 to 90 x 59, which is not a plain halving. The expected place fits
  // the old centre halved: (192, 256) becomes (96, 128), and taking off half the new size, 45 and
  // 29 in whole numbers, gives 51 and 99.
  const QString converted = Run("M1", [&] { writer.FWriteActivities(-1); }, true, true);
  EXPECT_TRUE(converted.contains(QStringLiteral(
      "Height=\"59\" Width=\"90\" BorderColor=\"-16553830\" FillColor=\"-657665\">\n              <Coordinates "
      "XCoordinate=\"51\" YCoordinate=\"99\" />")))
      << converted.toStdString();
  // The description was empty until the update above, and this font styling is looked for once
  // there is a text to carry it.
  EXPECT_TRUE(converted.contains(QStringLiteral("font-family:Segoe UI;font-size:8;")));
}

// One row of the task table: the node to make and what its activity must hold.
struct TaskCase {
  int type, subtype;
  const char *implementation;  // the line inside Implementation that tells the kind
  // The start of the expected Loop element, matched with its line break and indentation, or null
  // when the activity must have no Loop.
  const char *loop;
  // Whether the activity must mention asynchronousBehavior. Among the cases below this is so for
  // type 191 alone.
  bool runtime;
};

TEST_P(ActivitiesTest, MapsTaskTypesAndSubtypesToImplementationAndLoop)
{
  const char *none = nullptr;  // no Loop element at all
  const char *parallel = "<Loop LoopType=\"MultiInstance\">\n            <LoopMultiInstance LoopCounter=\"0\" "
                         "MI_Ordering=\"Parallel\" />";
  const char *sequential = "<Loop LoopType=\"MultiInstance\">\n            <LoopMultiInstance LoopCounter=\"0\" "
                           "MI_Ordering=\"Sequential\" />";
  const char *standard = "<Loop LoopType=\"Standard\">\n            <LoopStandard LoopCounter=\"0\" "
                         "LoopMaximum=\"0\" TestTime=\"Before\" />";
  // The subtype has to be read together with the type: 2 means a parallel loop for 190 but a
  // standard one for 132. Type 133 is parallel with subtype 0, and 190 has no loop with 4 or 5.
  const TaskCase cases[] = {
      {132, 2, "            <Task />", standard, false},
      {190, 3, "            <Task />", sequential, false},
      {190, 2, "            <Task />", parallel, false},
      {190, 4, "            <Task />", none, false},
      {190, 5, "            <Task />", none, false},
      {133, 0, "            <Task />", parallel, false},
      {10, 0, "            <Task />", none, false},
      {14, 1, "            <Task />", standard, false},
      {191, 0, "              <TaskService />", none, true},
      {192, 0, "              <TaskSend />", none, false},
      {193, 0, "              <TaskReceive Instantiate=\"false\" />", none, false},
      {195, 0, "              <TaskManual />", none, false},
      {196, 0, "              <TaskBusinessRule BusinessRuleTaskImplementation=\"Unspecified\" />", none, false},
      {197, 0, "              <TaskScript>\n                <Script />\n              </TaskScript>", none, false},
  };
  Model("M1", "Vendas");
  int i = 0;
  for (const TaskCase &c : cases) {
    // Padded keys and a growing X keep the activities in the order of the table whether they are
    // sorted by key or by place. The checks below rely on that, as they match by position.
    Node("M1", QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')), c.type, QStringLiteral("t"),
         QRect(100 * (i + 1), 0, 184, 112), 0, c.subtype);
    ++i;
  }
  const QString out = Run("M1", [&] { writer.FWriteActivities(-1); });
  // Lines inside an activity end in a bare LF, so splitting at CRLF gives one piece for each
  // activity.
  const QStringList blocks = out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // The two extra pieces are the opening and closing Activities tags. It is an assertion that
  // stops the test, because the loop below indexes the list without checking.
  ASSERT_EQ(blocks.size(), int(std::size(cases)) + 2);
  // Piece 0 is the opening Activities tag, so the first activity is piece 1.
  i = 1;
  for (const TaskCase &c : cases) {
    const QString &block = blocks[i++];
    EXPECT_TRUE(block.contains(QString::fromLatin1(c.implementation))) << c.type << "\n" << block.toStdString();
    // The unbraced if and else work because the gtest macros are built to be used as single
    // statements. An else here cannot attach itself to an if inside the macro.
    if (c.loop)
      EXPECT_TRUE(block.contains(QString::fromLatin1(c.loop))) << c.type << "/" << c.subtype;
    else
      EXPECT_FALSE(block.contains(QStringLiteral("<Loop"))) << c.type << "/" << c.subtype;
    EXPECT_FALSE(block.contains(QStringLiteral("<Performers"))) << c.type;
    // Compares two truth values, so it fails for a missing mention as well as for an unwanted one.
    EXPECT_EQ(block.contains(QStringLiteral("asynchronousBehavior")), c.runtime) << c.type;
  }
  EXPECT_TRUE(WellFormed(out, true));
}

TEST_P(ActivitiesTest, WritesGatewaysAndBlanksANameEqualToTheTypeDescription)
{
  Model("M1", "Vendas");
  // The descriptions the node names are compared with. "gateway-x.o.r" and a line break equals
  // "Gateway XOR" once case, spaces and punctuation are left aside, so the name of "G1" is
  // blanked. "Dividir" resembles neither description and stays.
  TypeDescription(154, QStringLiteral("Gateway XOR"));
  TypeDescription(151, QStringLiteral("Gateway AND"));
  Node("M1", "G1", 154, QStringLiteral("gateway-x.o.r\r\n"), QRect(10, 0, 80, 80));
  Node("M1", "G2", 151, QStringLiteral("Dividir"), QRect(20, 0, 80, 80));
  Node("M1", "G3", 155, QStringLiteral("Evento"), QRect(30, 0, 80, 80));
  const QString out = Run("M1", [&] { writer.FWriteActivities(-1); });
  // The expected tail is cut from the output itself, so this pins down the opening tag and "G1" to
  // the byte and says nothing about the rest. "G2" and "G3" are covered by the searches below.
  EXPECT_EQ(out, QStringLiteral("      <Activities>\r\n") +
                     Blk({"        <Activity Id=\"G1\" Name=\"\">", "          <Description />",
                          "          <Route MarkerVisible=\"true\" />", "          <Documentation />",
                          "          <ExtendedAttributes />", "          <NodeGraphicsInfos>",
                          "            <NodeGraphicsInfo ToolId=\"Zorv Rararad\" Height=\"80\" Width=\"80\" "
                          "BorderColor=\"-16777216\" FillColor=\"-1\">",
                          "              <Coordinates XCoordinate=\"10\" YCoordinate=\"0\" />",
                          "            </NodeGraphicsInfo>", "          </NodeGraphicsInfos>", "        </Activity>"}) +
                     out.mid(out.indexOf(QStringLiteral("        <Activity Id=\"G2\""))));
  EXPECT_TRUE(out.contains(QStringLiteral("<Activity Id=\"G2\" Name=\"Dividir\">")));
  // Type 151 gives the parallel route and 155, on the next line, the event route that also
  // instantiates. The two texts differ, so searching the whole output is enough.
  EXPECT_TRUE(out.contains(QStringLiteral("          <Route GatewayType=\"Parallel\" />\n")));
  EXPECT_TRUE(out.contains(QStringLiteral("          <Route ExclusiveType=\"Event\" Instantiate=\"true\" />\n")));
}

// One row of the event table: a node type and the exact text expected inside its Event element.
struct EventCase {
  int type;
  const char *fragment;  // the lines between <Event> and </Event>, or "" for none
};

TEST_P(ActivitiesTest, WritesEachEventFragmentWithItsQuirks)
{
  // Look-alikes differ in detail. The start timer 162 has a TimeDate attribute as well as the
  // child, the intermediate timer 172 just the child. In 179 the message is CATCH although IsThrow
  // is true, and its error precedes the compensation, while 188 has them the other way round.
  // Message ids are the node's key plus "-message".
  const EventCase cases[] = {
      {162,
       "            <StartEvent Trigger=\"Timer\">\n              <TriggerTimer TimeDate=\"\">\n"
       "                <TimeDate />\n              </TriggerTimer>\n            </StartEvent>\n"},
      {163, "            <StartEvent Trigger=\"None\" />\n"},
      {172,
       "            <IntermediateEvent Trigger=\"Timer\">\n              <TriggerTimer>\n"
       "                <TimeDate />\n              </TriggerTimer>\n            </IntermediateEvent>\n"},
      {208,
       "            <IntermediateEvent Trigger=\"Signal\">\n              <TriggerResultSignal "
       "CatchThrow=\"THROW\">\n                <Properties />\n              </TriggerResultSignal>\n"
       "            </IntermediateEvent>\n"},
      {215,
       "            <IntermediateEvent Trigger=\"Signal\">\n              <TriggerResultSignal "
       "CatchThrow=\"CATCH\">\n                <Properties />\n              </TriggerResultSignal>\n"
       "            </IntermediateEvent>\n"},
      {214,
       "            <IntermediateEvent Trigger=\"Message\">\n              <TriggerResultMessage "
       "CatchThrow=\"CATCH\">\n                <Message Id=\"E214-message\" />\n              "
       "</TriggerResultMessage>\n            </IntermediateEvent>\n"},
      {179,
       "            <IntermediateEvent Trigger=\"Multiple\">\n              <TriggerIntermediateMultiple "
       "IsThrow=\"true\">\n                <TriggerResultMessage CatchThrow=\"CATCH\">\n                  <Message "
       "Id=\"E179-message\" />\n                </TriggerResultMessage>\n                <ResultError />\n       "
       "         <TriggerResultCompensation WaitForCompletion=\"false\" />\n                <TriggerResultSignal "
       "CatchThrow=\"CATCH\">\n                  <Properties />\n                </TriggerResultSignal>\n"
       "              </TriggerIntermediateMultiple>\n            "
       "</IntermediateEvent>\n"},
      {188,
       "            <EndEvent Result=\"Multiple\">\n              <ResultMultiple>\n                "
       "<TriggerResultMessage CatchThrow=\"THROW\">\n                  <Message Id=\"E188-message\" />\n        "
       "        </TriggerResultMessage>\n                <TriggerResultCompensation WaitForCompletion=\"false\" "
       "/>\n                <ResultError />\n                <TriggerResultSignal CatchThrow=\"THROW\">\n"
       "                  <Properties />\n                </TriggerResultSignal>\n"
       "              </ResultMultiple>\n            </EndEvent>\n"},
      {211,
       "            <EndEvent Result=\"Signal\">\n              <TriggerResultSignal CatchThrow=\"THROW\">\n"
       "                <Properties />\n              </TriggerResultSignal>\n            </EndEvent>\n"},
      {213,
       "            <EndEvent Result=\"Escalation\">\n              <TriggerEscalation />\n"
       "            </EndEvent>\n"},
      {13, ""},
  };
  Model("M1", "Vendas");
  int i = 0;
  // The key is "E" plus the type, which the message ids in the table count on: type 214 must give
  // "E214-message". A new row with a message has to follow the same pattern.
  for (const EventCase &c : cases)
    Node("M1", QStringLiteral("E%1").arg(c.type), c.type, QStringLiteral("e"), QRect(100 * ++i, 0, 64, 64));
  // A type that must give no activity at all. It is kept out of the table because the loop below
  // demands an activity for each row.
  Node("M1", "E237", 237, QStringLiteral("custom"), QRect(5000, 0, 64, 64));
  const QString out = Run("M1", [&] { writer.FWriteActivities(-1); });
  EXPECT_FALSE(out.contains(QStringLiteral("E237")));
  for (const EventCase &c : cases) {
    const qsizetype start = out.indexOf(QStringLiteral("<Activity Id=\"E%1\"").arg(c.type));
    ASSERT_GE(start, 0) << c.type;
    // Cuts out a single activity, up to its closing tag, so that text from a neighbouring event
    // can't satisfy a check.
    const QString block = out.mid(start, out.indexOf(QStringLiteral("</Activity>"), start) - start);
    // An empty fragment means that the activity is still written, graphics included, but without
    // an Event element.
    if (*c.fragment == 0) {
      EXPECT_FALSE(block.contains(QStringLiteral("<Event>"))) << c.type;
      EXPECT_TRUE(block.contains(QStringLiteral("<NodeGraphicsInfos>")));
      continue;
    }
    // The fragment is matched together with the tags before and after it, so anything extra inside
    // Event, or an element out of place, fails the test.
    EXPECT_TRUE(block.contains(QStringLiteral("          <Description />\n          <Event>\n") +
                               QString::fromLatin1(c.fragment) +
                               QStringLiteral("          </Event>\n          <Documentation />\n")))
        << c.type << "\n"
        << block.toStdString();
  }
  EXPECT_TRUE(WellFormed(out, true));
}

// A pool to make: its occurrence key, which settles ties, its name, by which the result is read
// back, and its place.
struct PoolOrderPool {
  const char *key, *name;
  QRect place;
};

// One ordering case. There are two expected lists because the backends may store the same position
// differently, which changes the order.
struct PoolOrderCase {
  const char *name;
  std::vector<PoolOrderPool> pools;  // in the order made
  const char *change;                // a statement run after, or ""
  QStringList sqlite, mariaDb;       // the pools' names in the written file
};

// The pools of the written file come top to bottom, then left to right, and
// pools sharing a place by their occurrence key, whatever the order they
// were made or named in; a place stored as a fraction counts as stored, and
// a pool without its object is left out.
TEST_P(ActivitiesTest, WritesThePoolsByPlaceThenByKey)
{
  // One place for all three pools of the second case. There the keys P1, P2, P3 carry the names C,
  // B, A and are made as P2, P3, P1, so sorting by name or by creation would give another order
  // than sorting by key.
  const QRect spot(0, 0, 100, 50);
  // In the first case "Pool 2" and "Pool 0" share Y 0 and are settled by X 0 against 500, and
  // "Pool 1" follows at Y 100. In the fraction case SQLite puts 20 before 20.4, while MariaDB has
  // 20 twice and falls back on X 0 before 5.
  const PoolOrderCase cases[] = {
      {"rows before columns",
       {{"P0", "Pool 0", QRect(500, 0, 100, 50)}, {"P1", "Pool 1", QRect(0, 100, 100, 50)},
        {"P2", "Pool 2", QRect(0, 0, 100, 50)}},
       "",
       {"Pool 2", "Pool 0", "Pool 1"},
       {"Pool 2", "Pool 0", "Pool 1"}},
      {"shared place",
       {{"P2", "Pool B", spot}, {"P3", "Pool A", spot}, {"P1", "Pool C", spot}},
       "",
       {"Pool C", "Pool B", "Pool A"},
       {"Pool C", "Pool B", "Pool A"}},
      // Keys compare as texts: "Q10" before "Q2".
      {"shared place below another",
       {{"Q9", "Pool D", QRect(0, 200, 100, 50)}, {"Q10", "Pool E", QRect(0, 200, 100, 50)},
        {"Q1", "Pool F", QRect(300, 0, 100, 50)}, {"Q2", "Pool G", QRect(0, 200, 100, 50)}},
       "",
       {"Pool F", "Pool E", "Pool G", "Pool D"},
       {"Pool F", "Pool E", "Pool G", "Pool D"}},
      // SQLite keeps 20.4, MariaDB stores the whole 20, tying with "P1" on Y.
      {"fraction",
       {{"P0", "Pool 0", QRect(0, 20, 100, 50)}, {"P1", "Pool 1", QRect(5, 20, 100, 50)}},
       "UPDATE dbObjectOcc SET PositionY = 20.4 WHERE ObjectOccID = 'P0'",
       {"Pool 1", "Pool 0"},
       {"Pool 0", "Pool 1"}},
      {"no object",
       {{"P0", "Pool 0", QRect(0, 10, 100, 50)}, {"P1", "Pool 1", QRect(0, 20, 100, 50)}},
       "DELETE FROM dbObject WHERE ObjectID = 'O_P0'",
       {"Pool 1"},
       {"Pool 1"}},
  };
  int model = 0;
  for (const PoolOrderCase &c : cases) {
    SCOPED_TRACE(c.name);
    const QString id = QStringLiteral("MP%1").arg(++model);
    Model(id, "Pools");
    // Pools alternate between kinds 145 and 147, so the order must hold across row and column
    // pools mixed together.
    for (size_t i = 0; i < c.pools.size(); ++i)
      Node(id, QLatin1String(c.pools[i].key), 20, QLatin1String(c.pools[i].name), c.pools[i].place,
           i % 2 ? 147 : 145);
    Node(id, "T1", 131, "tarefa", QRect(10, 10, 20, 20));
    // A negative result means that the statement failed, so zero changed rows would pass. The
    // statements name no model, which works because the rows of earlier cases are deleted at the
    // end of each pass.
    if (*c.change) {
      ASSERT_TRUE(SqlExecute(query, QString::fromLatin1(c.change), {}) >= 0) << query.LastError().toStdString();
    }
    // Each case writes to the same path. The QFile below is local to the loop body, so it is
    // closed before the next export.
    const QString path = folder + QStringLiteral("/pools.xpdl");
    ASSERT_TRUE(writer.ExportModel(path, id, false, false));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList pools;
    QXmlStreamReader xml(&file);
    // Collects the pool names in file order, leaving out the main pool, which belongs to every
    // export. The loop also ends on malformed XML, hence the hasError check after it.
    while (!xml.atEnd())
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Pool") &&
          xml.attributes().value(QStringLiteral("Name")) != QLatin1String("Main Process"))
        pools << xml.attributes().value(QStringLiteral("Name")).toString();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The lists are joined into one string so that a failure shows both orders in full.
    EXPECT_EQ(pools.join(u'|').toStdString(),
              (GetParam() == Backend::MariaDb ? c.mariaDb : c.sqlite).join(u'|').toStdString());
    // The next case makes its own pools in a model of its own.
    ASSERT_TRUE(SqlExecute(query, QStringLiteral("DELETE FROM dbObjectOcc WHERE ModelID = ?"), {id}) >= 0);
    // Object keys are "O_" plus the occurrence key and don't depend on the model. Later cases use
    // P0 and P1 again, so leftover objects would get in their way. The object removed by the last
    // case's own statement gives zero rows here, which is accepted.
    for (const PoolOrderPool &p : c.pools)
      ASSERT_TRUE(SqlExecute(query, QStringLiteral("DELETE FROM dbObject WHERE ObjectID = ?"),
                             {QString(QStringLiteral("O_") + QLatin1String(p.key))}) >= 0);
    // The task "T1" is made anew in every case, so its object has to go as well.
    ASSERT_TRUE(SqlExecute(query, QStringLiteral("DELETE FROM dbObject WHERE ObjectID = 'O_T1'"), {}) >= 0);
  }
}

TEST_P(ActivitiesTest, ListsEachNodeOnlyInTheProcessOfThePoolHoldingIt)
{
  Model("M1", "Vendas");
  // Two pools stacked without a gap, Y 0 to 300 and 300 to 600. The centre of "TA" is at Y 156 and
  // that of "TB" at 456, one in each pool.
  Node("M1", "PA", 20, "Loja", QRect(0, 0, 1000, 300), 145);
  Node("M1", "PB", 20, "Banco", QRect(0, 300, 1000, 300), 145);
  Node("M1", "TA", 131, "na loja", QRect(100, 100, 184, 112));
  Node("M1", "TB", 131, "no banco", QRect(100, 400, 184, 112));
  // Lies in neither pool. Such a node is expected in the first process, so that it isn't lost.
  Node("M1", "GX", 151, "fora", QRect(2000, 2000, 80, 80));
  Node("M1", "EB", 160, "inicio", QRect(500, 250, 64, 120));  // centre at y 310: in the bank
  QString first, second;
  // Confirms the order of the pools first, because the indexes 0 and 1 used below mean "PA" and
  // "PB" only if they were loaded so. The assertion returns from the lambda, not from the test.
  Run("M1", [&] {
    writer.FLoadPools();
    ASSERT_EQ(writer.PoolOccIDs, QStringList({"PA", "PB"}));
  });
  // The pools are loaded ahead of both writes, whose argument is an index into them.
  const QString all = Run("M1", [&] {
    writer.FLoadPools();
    writer.FWriteActivities(0);
    writer.FWriteActivities(1);
  });
  // The output begins with an opening Activities tag at position 0. Searching from 5 skips it and
  // finds the second one, where the second pool's list starts.
  const qsizetype split = all.indexOf(QStringLiteral("      <Activities>"), 5);
  first = all.left(split);
  second = all.mid(split);
  EXPECT_TRUE(first.contains(QStringLiteral("Id=\"TA\"")));
  EXPECT_TRUE(first.contains(QStringLiteral("Id=\"GX\"")));
  EXPECT_FALSE(first.contains(QStringLiteral("Id=\"TB\"")));
  EXPECT_TRUE(second.contains(QStringLiteral("Id=\"TB\"")));
  EXPECT_TRUE(second.contains(QStringLiteral("Id=\"EB\"")));
  // Exactly one occurrence over both lists: no node is dropped and none is listed in two
  // processes.
  for (const char *id : {"TA", "TB", "GX", "EB"})
    EXPECT_EQ(all.count(QStringLiteral("<Activity Id=\"%1\"").arg(QLatin1String(id))), 1) << id;
}

TEST_P(ActivitiesTest, KeepsOutputWellFormedWhateverTheNamesHold)
{
  Model("M1", QStringLiteral("A<B & \"C\""));
  // Markup characters, both kinds of quote, a backslash, a CRLF, a control character that XML 1.0
  // forbids, an emoji outside the basic plane and accented letters.
  const QString nasty = QStringLiteral("A<B & \"C\" 'd'\\\r\nlinha") + QChar(0x07) + QString::fromUtf8(" 😀 ação");
  // The same text is the description too, followed by 5000 more characters, so a long value is
  // tried along with the awkward ones.
  Node("M1", "T1", 191, nasty, QRect(0, 0, 184, 112), 0, 0, 0xFFFFFF, nasty + QString(5000, u'x'));
  Node("M1", "G1", 152, nasty, QRect(300, 0, 80, 80), 0, 0, clBtnFace);
  Node("M1", "E1", 181, nasty, QRect(400, 0, 64, 64));
  Node("M1", "L1", 20, nasty, QRect(0, 0, 800, 200), 146);
  // "G1" gets a NULL description, which must not disturb the output any more than an empty one.
  ASSERT_GE(SqlExecute(query, QStringLiteral("UPDATE dbObject SET Description = NULL WHERE ObjectID = ?"), {"O_G1"}), 1);
  // An occurrence whose object row is gone is left out.
  ASSERT_GE(SqlExecute(query, QStringLiteral("DELETE FROM dbObject WHERE ObjectID = ?"), {"O_E1"}), 1);
  const QString out = Run("M1", [&] {
    writer.FWritePools();
    writer.FWriteActivities(0);
  });
  QString error;
  // The message shows just the first 3000 characters, since the long description would otherwise
  // flood it.
  EXPECT_TRUE(WellFormed(out, true, &error)) << error.toStdString() << "\n" << out.left(3000).toStdString();
  // The CRLF becomes one character reference, because a parser would turn a literal line break in
  // an attribute into a space. The control character is dropped, the backslash stays as it is, and
  // the emoji survives whole.
  EXPECT_TRUE(out.contains(QString::fromUtf8("Name=\"A&lt;B &amp; &quot;C&quot; &apos;d&apos;\\&#xA;linha 😀 ação\"")))
      << out.toStdString();
  EXPECT_FALSE(out.contains(QStringLiteral("E1")));
  // "T1" and "G1" remain, as the object of "E1" was deleted.
  EXPECT_EQ(out.count(QStringLiteral("<Activity ")), 2);
}

// Runs every PoolsTest once on SQLite and once on MariaDB, with BackendName supplying the suffix
// of the test names. A TEST_P suite without an instantiation would not run its tests.
INSTANTIATE_TEST_SUITE_P(Backends, PoolsTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);
// The same two backends for the activities. The ordering test there reads GetParam to pick its
// expected list and treats anything but MariaDB as SQLite, so a further backend would need a list
// of its own.
INSTANTIATE_TEST_SUITE_P(Backends, ActivitiesTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
