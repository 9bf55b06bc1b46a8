/*
 * Creates projects, groups, models, objects and object occurrences through their row classes, then
 * queries the tables for what was stored. A row object is first bound to the query, a machine and
 * a user, then given the fields its Create depends on, such as a project or group id. One row
 * object serves several Creates, and a successful one replaces its Id and Name, so ids needed
 * later are copied out first. The suite runs on both SQLite and MariaDB.
 */
#include "projectworkbookfixture.h"

#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"

using namespace projectbook;
using repotest::Backend;

namespace {

class ProjectWorkbookRows : public ImportRepoTest {
 protected:
  QString Tag() const override { return QStringLiteral("bookrows"); }
  // The machine comes before the user: the project test finds "ana" in CreationUser and "estacao"
  // in LastChangeMachine.
  template <typename Row>
  void BindRow(Row &row)
  {
    row.Bind(&query, QStringLiteral("estacao"), QStringLiteral("ana"));
  }
};

TEST_P(ProjectWorkbookRows, ProjectsAreCutCleanedMadeUniqueAndStoredExactly)
{
  kClassZorvProject p;
  BindRow(p);
  ASSERT_TRUE(p.Create(QString(100, u'x'), QString(300, u'd')));
  EXPECT_EQ(p.Name.size(), 90);
  ASSERT_TRUE(p.Create(QString(100, u'x'), QString()));
  // The suffix fits the column: the name is cut further.
  EXPECT_EQ(p.Name, QString(86, u'x') + " #01");
  // The column takes 90 characters and " #01" uses four, leaving 86; the next clash counts on to
  // #02 at the same length.
  ASSERT_TRUE(p.Create(QString(100, u'x'), QString()));
  EXPECT_EQ(p.Name, QString(86, u'x') + " #02");
  // The apostrophe becomes a blank and the two blanks fold into one; backslashes, semicolon,
  // dashes, percent sign and double quotes must reach the column unchanged.
  const QString odd = QString::fromUtf8("O'Brien  \\ ; -- 100% \"x\" \\");
  ASSERT_TRUE(p.Create(odd, QString()));
  const QString stored = QString::fromUtf8("O Brien \\ ; -- 100% \"x\" \\");
  EXPECT_EQ(Rows("SELECT Name, CreationUser, LastChangeMachine FROM dbDatabase WHERE DatabaseID = ?", {p.Id}),
            QStringList{stored + "|ana|estacao"});
  EXPECT_EQ(Rows("SELECT Name FROM dbGroup WHERE GroupID = ? AND DatabaseID = ?", {p.RepositoryGroupId, p.Id}),
            QStringList{"ZORV_Objects_Repository"});
  EXPECT_TRUE(p.Id.startsWith("D{"));
  EXPECT_EQ(p.Id.size(), 39);
}

TEST_P(ProjectWorkbookRows, GroupsAndLevelOneModelsAreUniqueWithinTheirProject)
{
  kClassZorvProject a, b;
  BindRow(a);
  BindRow(b);
  ASSERT_TRUE(a.Create("Um", ""));
  ASSERT_TRUE(b.Create("Dois", ""));
  kClassZorvGroup g;
  BindRow(g);
  EXPECT_FALSE(g.Create("Vendas", ""));  // no project set
  EXPECT_EQ(g.Id, "0");
  // One repository group for each of the two projects; the refused Create added no row.
  EXPECT_EQ(Count("dbGroup"), 2);
  g.DatabaseID = a.Id;
  ASSERT_TRUE(g.Create("Vendas", ""));
  const QString ga = g.Id;
  // Names clash whatever their letter case, yet the new group keeps its own spelling before the
  // suffix.
  ASSERT_TRUE(g.Create("vendas", ""));
  EXPECT_EQ(g.Name, "vendas #01");
  g.DatabaseID = b.Id;
  ASSERT_TRUE(g.Create("Vendas", ""));
  EXPECT_EQ(g.Name, "Vendas");
  kClassZorvModel m;
  BindRow(m);
  // Level 0 is raised to 1, and a model at level 1 drops the parent it was given, so "M{X}" turns
  // into "0".
  ASSERT_TRUE(m.Create("Pedido", "", a.Id, ga, "M{X}", 0, 40));
  EXPECT_EQ(m.Level, 1);
  EXPECT_EQ(m.ParentModelID, "0");
  ASSERT_TRUE(m.Create("Pedido", "", a.Id, ga, "0", 1, 40));
  EXPECT_EQ(m.Name, "Pedido #01");
  ASSERT_TRUE(m.Create("Pedido", "", a.Id, ga, "0", 1, 10));
  EXPECT_EQ(m.Name, "Pedido");
  const QString top = m.Id;
  ASSERT_TRUE(m.Create("Pedido", "", a.Id, ga, top, 2, 40));
  EXPECT_EQ(m.Name, "Pedido");
  ASSERT_TRUE(m.Create("Pedido", "", b.Id, g.Id, "0", 1, 40));
  EXPECT_EQ(m.Name, "Pedido");
  EXPECT_FALSE(m.Create("", "", a.Id, ga, "0", 1, 40));
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM dbModel WHERE ModelIDParent = ?", {top}), QStringList{"1"});
}

TEST_P(ProjectWorkbookRows, ObjectsBreakTheirNameAndTheDetailModelTakesItOnOneLine)
{
  kClassZorvProject p;
  BindRow(p);
  ASSERT_TRUE(p.Create("P", ""));
  kClassZorvObject o;
  BindRow(o);
  o.Methodology = &host->methodology;
  EXPECT_FALSE(o.Create("Sem grupo", "", "", 0, 20, 0, 0, false));
  o.GroupID = p.RepositoryGroupId;
  // With the last argument false the identifier does not shift the break: the blank in place 7
  // lies past place 5 and is used, though "1.2" is given.
  ASSERT_TRUE(o.Create("Review contract", QString(8000, u'd'), "1.2", 0, 20, 0, 0, false));
  EXPECT_EQ(Rows("SELECT Name, Identifier, ObjectType FROM dbObject WHERE ObjectID = ?", {o.Id}),
            QStringList{"Review\r\ncontract|1.2|20"});
  EXPECT_EQ(Rows("SELECT Description FROM dbObject WHERE ObjectID = ?", {o.Id}).value(0).size(), 7900);
  QString detail;
  ASSERT_TRUE(o.CreateSubLevelModel(o.Id, true, "G{1}", "M{1}", 10, 2, detail));
  EXPECT_EQ(Rows("SELECT Name, ModelType, ModelLevel, ModelIDParent FROM dbModel WHERE ModelID = ?", {detail}),
            QStringList{"Review contract|10|2|M{1}"});
  EXPECT_EQ(Rows("SELECT ModelIDChild FROM dbObject WHERE ObjectID = ?", {o.Id}), QStringList{detail});
  QString again;
  // The object already has a detail model, so the call fails but still hands back that model's id.
  EXPECT_FALSE(o.CreateSubLevelModel(o.Id, true, "G{1}", "M{1}", 10, 2, again));
  EXPECT_EQ(again, detail);
  EXPECT_FALSE(o.CreateSubLevelModel("O{none}", true, "G{1}", "M{1}", 10, 2, again));
  // Type 20 names are unique in a group; type 10 names may repeat.
  ASSERT_TRUE(o.Create("Review contract", "", "", 0, 20, 0, 0, false));
  EXPECT_EQ(o.Name, "Review\r\ncontract #01");
  ASSERT_TRUE(o.Create("Igual", "", "", 0, 10, 0, 0, false));
  ASSERT_TRUE(o.Create("Igual", "", "", 0, 10, 0, 0, false));
  EXPECT_EQ(o.Name, "Igual");
  // The first blank lies within the identifier's length and five more.
  ASSERT_TRUE(o.Create("Check order", "", "1.2", 0, 10, 0, 0, true));
  EXPECT_EQ(o.Name, "Check order");
  // Counted from 1, the blanks stand at 5 and 11; three for "1.2" plus five makes 8, so the break
  // falls at 11.
  ASSERT_TRUE(o.Create("1.2. Check order", "", "1.2", 0, 10, 0, 0, true));
  EXPECT_EQ(o.Name, "1.2. Check\r\norder");
  kClassZorvObjOcc s;
  BindRow(s);
  ASSERT_TRUE(s.Create("M{1}", o.Id, 10, 96, 240, 160, 96, 0, 1, 2, 3, 4, 0));
  EXPECT_EQ(Rows("SELECT PositionX, PositionY, SizeX, SizeY, ZOrder FROM dbObjectOcc WHERE ObjectOccID = ?", {s.Id}),
            QStringList{"96|240|160|96|4"});
}

INSTANTIATE_TEST_SUITE_P(Backends, ProjectWorkbookRows, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
