// Filling the process explorer from the repository.
#include "explorertestdb.h"
#include "formprojecttree.h"

#include <QLabel>
#include <QProgressBar>

using namespace explorertest;

namespace {

class ExplorerBuilder : public ExplorerRepositoryTest {};

// A missing node gives -1, so a failed lookup shows as a wrong image number and not as a crash on
// a null pointer.
int Image(QTreeWidgetItem *node)
{
  return node ? node->data(0, kExplorerImageRole).toInt() : -1;
}

TEST_P(ExplorerBuilder, ListsProjectsWithTheirFirstLevelGroupsSortedByTheLocaleCollator)
{
  // Neither the insertion order nor a plain code point sort, which gives Zebra, banana, Árvore,
  // matches the expected list. The same goes for the groups, where Vendas would come before
  // compras.
  AddProject(QStringLiteral("P2"), QStringLiteral("Zebra"));
  AddProject(QStringLiteral("P1"), QStringLiteral("Árvore"));
  AddProject(QStringLiteral("P3"), QStringLiteral("banana"));
  AddGroup(QStringLiteral("G1"), QStringLiteral("P1"), QStringLiteral("Vendas"));
  AddGroup(QStringLiteral("G2"), QStringLiteral("P1"), QStringLiteral("compras"));
  AddGroup(QStringLiteral("GN"), QStringLiteral("P1"), QStringLiteral("Aninhado"), 2);
  AddGroup(QStringLiteral("GR"), QStringLiteral("P1"), QStringLiteral("ZORV_Objects_Repository"));
  AddModel(QStringLiteral("M1"), QStringLiteral("G1"), QStringLiteral("Pedido"), 1, QString());

  Panel().BuildExplorerTree();

  // Accented and lower-case names sort where a reader expects them; nested
  // groups and the objects repository never show; models wait for the load.
  EXPECT_EQ(Outline(), (QStringList{QStringLiteral("Árvore"), QStringLiteral(" compras"), QStringLiteral(" Vendas"),
                                    QStringLiteral("banana"), QStringLiteral("Zebra")}));
  EXPECT_EQ(Image(Node(QStringLiteral("P1"))), kExplorerImageProject);
  EXPECT_EQ(Image(Node(QStringLiteral("G1"))), kExplorerImageGroup);
  // Building lists projects and groups without loading models; a project enters this list when its
  // contents are loaded.
  EXPECT_TRUE(Panel().LoadedProjects.isEmpty());
}

TEST_P(ExplorerBuilder, LoadsModelsUnderTheirParentsLevelByLevel)
{
  AddProject(QStringLiteral("P1"), QStringLiteral("Projeto"));
  AddGroup(QStringLiteral("G1"), QStringLiteral("P1"), QStringLiteral("Grupo"));
  AddModel(QStringLiteral("M1"), QStringLiteral("G1"), QStringLiteral("Processo"), 1, QString(), 20);
  // A null parent (M1) and an empty text (M2) both mean a first-level model, so both must land
  // directly under the group.
  AddModel(QStringLiteral("M2"), QStringLiteral("G1"), QStringLiteral("Cadeia"), 1, QStringLiteral(""), 10);
  AddModel(QStringLiteral("A"), QStringLiteral("G1"), QStringLiteral("Detalhe b"), 2, QStringLiteral("M1"), 150);
  AddModel(QStringLiteral("B"), QStringLiteral("G1"), QStringLiteral("Detalhe a"), 2, QStringLiteral("M1"), 21);
  AddModel(QStringLiteral("C"), QStringLiteral("G1"), QStringLiteral("Fundo"), 3, QStringLiteral("A"), 237);

  BuildAndLoad(QStringLiteral("P1"));

  // One leading space per depth. Siblings are sorted by name: Cadeia comes before Processo and
  // Detalhe a before Detalhe b, though both were added later.
  EXPECT_EQ(Outline(), (QStringList{QStringLiteral("Projeto"), QStringLiteral(" Grupo"), QStringLiteral("  Cadeia"),
                                    QStringLiteral("  Processo"), QStringLiteral("   Detalhe a"),
                                    QStringLiteral("   Detalhe b"), QStringLiteral("    Fundo")}));
  EXPECT_EQ(Image(Node(QStringLiteral("P1"))), kExplorerImageProjectLoaded);
  // The image follows the last argument of AddModel: 10 gives 47 here, 150 gives 49 for A and 237
  // gives 26 for C.
  EXPECT_EQ(Image(Node(QStringLiteral("M2"))), 47);
  EXPECT_EQ(Image(Node(QStringLiteral("A"))), 49);
  EXPECT_EQ(Image(Node(QStringLiteral("C"))), 26);
  EXPECT_TRUE(Node(QStringLiteral("P1"))->isExpanded());
  EXPECT_EQ(Panel().LoadedProjects, QStringList{QStringLiteral("P1")});
  // A second load of the same project does nothing.
  EXPECT_FALSE(Panel().LoadProjectContents(Node(QStringLiteral("P1"))));
  EXPECT_TRUE(Texts().isEmpty());
}

TEST_P(ExplorerBuilder, PlacesEveryRowWithoutParentEvenWhenTheFirstRowHasOne)
{
  AddProject(QStringLiteral("P1"), QStringLiteral("Projeto"));
  AddGroup(QStringLiteral("G1"), QStringLiteral("P1"), QStringLiteral("Grupo"));
  // Level 0 sorts first and has a parent: the group must still show its models.
  AddModel(QStringLiteral("X"), QStringLiteral("G1"), QStringLiteral("Torto"), 0, QStringLiteral("M1"));
  AddModel(QStringLiteral("M1"), QStringLiteral("G1"), QStringLiteral("Um"), 1, QString());
  AddModel(QStringLiteral("M2"), QStringLiteral("G1"), QStringLiteral("Dois"), 1, QStringLiteral(""));
  AddModel(QStringLiteral("S"), QStringLiteral("G1"), QStringLiteral("Sub"), 2, QStringLiteral("M1"));

  // X names M1 as its parent while its level 0 lies above M1's level 1, so this load leaves it
  // out; the two rows without parent and the sub-level S are placed normally.
  BuildAndLoad(QStringLiteral("P1"));

  EXPECT_EQ(Outline(), (QStringList{QStringLiteral("Projeto"), QStringLiteral(" Grupo"), QStringLiteral("  Dois"),
                                    QStringLiteral("  Um"), QStringLiteral("   Sub")}));
  // The misplaced row is repaired step by step (level 0 becomes 1, then its
  // parent's level + 1) and shows once its level is right.
  EXPECT_EQ(Count(QStringLiteral("SELECT ModelLevel FROM dbModel WHERE ModelID = 'X'")), 1);
  // A repair made during a load counts from the next one. X goes from 0 to 1 in the first load and
  // from 1 to 2 (M1's level 1 + 1) in this one, is still hidden, and appears under M1 in the
  // third.
  Panel().ReloadProjectContents(Node(QStringLiteral("P1")));
  EXPECT_EQ(Count(QStringLiteral("SELECT ModelLevel FROM dbModel WHERE ModelID = 'X'")), 2);
  EXPECT_FALSE(Node(QStringLiteral("X")));
  Panel().ReloadProjectContents(Node(QStringLiteral("P1")));
  ASSERT_TRUE(Node(QStringLiteral("X")));
  EXPECT_EQ(Node(QStringLiteral("X"))->parent(), Node(QStringLiteral("M1")));
}

TEST_P(ExplorerBuilder, RepairsLevelsAndGroupsOfRowsThatCannotBePlaced)
{
  AddProject(QStringLiteral("P1"), QStringLiteral("Projeto"));
  AddGroup(QStringLiteral("G1"), QStringLiteral("P1"), QStringLiteral("Um"));
  AddGroup(QStringLiteral("G2"), QStringLiteral("P1"), QStringLiteral("Dois"));
  AddModel(QStringLiteral("M1"), QStringLiteral("G1"), QStringLiteral("Pai"), 1, QString());
  // A sub-level whose parent lies in another group.
  AddModel(QStringLiteral("S1"), QStringLiteral("G2"), QStringLiteral("Perdido"), 3, QStringLiteral("M1"));
  // A sub-level whose parent no longer exists.
  AddModel(QStringLiteral("S2"), QStringLiteral("G1"), QStringLiteral("Órfão"), 2, QStringLiteral("GONE"));
  // A first-level row that has a parent.
  AddModel(QStringLiteral("S3"), QStringLiteral("G1"), QStringLiteral("Nivelado"), 1, QStringLiteral("M1"));

  BuildAndLoad(QStringLiteral("P1"));

  EXPECT_EQ(Outline(), (QStringList{QStringLiteral("Projeto"), QStringLiteral(" Dois"), QStringLiteral(" Um"),
                                    QStringLiteral("  Pai")}));
  // The parent decides: S1 takes over M1's group G1 in place of G2, and its level 3 becomes M1's
  // level 1 + 1 = 2. S3 reaches the same level from below.
  EXPECT_EQ(Value(QStringLiteral("SELECT GroupID FROM dbModel WHERE ModelID = 'S1'")).toString(), QStringLiteral("G1"));
  EXPECT_EQ(Count(QStringLiteral("SELECT ModelLevel FROM dbModel WHERE ModelID = 'S1'")), 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT ModelLevel FROM dbModel WHERE ModelID = 'S3'")), 2);
  // Nothing to repair it against: left as it was.
  EXPECT_EQ(Count(QStringLiteral("SELECT ModelLevel FROM dbModel WHERE ModelID = 'S2'")), 2);
  EXPECT_EQ(Value(QStringLiteral("SELECT GroupID FROM dbModel WHERE ModelID = 'S2'")).toString(), QStringLiteral("G1"));
  // False reports that nothing was repaired: the parent GONE has no row to take a level or group
  // from.
  EXPECT_FALSE(Panel().ProjectTreeForm().Builder().RepairModelLevel(QStringLiteral("S2")));

  // The repaired rows need a second load to show. Both now stand under Pai, sorted by name, while
  // Órfão stays out because its parent is still missing.
  Panel().ReloadProjectContents(Node(QStringLiteral("P1")));
  EXPECT_EQ(Outline(), (QStringList{QStringLiteral("Projeto"), QStringLiteral(" Dois"), QStringLiteral(" Um"),
                                    QStringLiteral("  Pai"), QStringLiteral("   Nivelado"), QStringLiteral("   Perdido")}));
}

TEST_P(ExplorerBuilder, ShowsNamesExactlyAsStored)
{
  // Quotes, dashes, the semicolon, the backslash and the line break can change a statement put
  // together by joining text, so names and ids must travel as values. The last character lies
  // beyond U+FFFF and takes four bytes in UTF-8, which a three-byte character set cannot store.
  const QString odd = QStringLiteral("O'Brien \\ \"x\" -- ; %\nlinha 2 \U0001F600");
  AddProject(QStringLiteral("P'1"), odd);
  AddGroup(QStringLiteral("G\\1"), QStringLiteral("P'1"), odd);
  AddModel(QStringLiteral("M'1\\"), QStringLiteral("G\\1"), odd, 1, QString());
  AddModel(QStringLiteral("M'2"), QStringLiteral("G\\1"), odd + u'2', 2, QStringLiteral("M'1\\"));

  BuildAndLoad(QStringLiteral("P'1"));

  for (const char *id : {"P'1", "G\\1", "M'1\\"})
    ASSERT_TRUE(Node(QLatin1String(id))) << id;
  EXPECT_EQ(Node(QStringLiteral("P'1"))->text(0), odd);
  EXPECT_EQ(Node(QStringLiteral("G\\1"))->text(0), odd);
  EXPECT_EQ(Node(QStringLiteral("M'1\\"))->text(0), odd);
  EXPECT_EQ(Node(QStringLiteral("M'2"))->parent(), Node(QStringLiteral("M'1\\")));
}

TEST_P(ExplorerBuilder, ShowsTheProjectLimitMessageAndListsTheFirst600)
{
  kAdoQuery q(&connection);
  ASSERT_TRUE(SqlInTransaction(q, [&] {
    // 601 is one more than the limit, the smallest number that leaves a project out.
    for (int i = 0; i < 601; ++i)
      AddProject(QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Projeto %1").arg(i));
    return true;
  }));
  Panel().BuildExplorerTree();
  EXPECT_EQ(Tree().topLevelItemCount(), 600);
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("Excessive quantity of projects - Limit is 600")});
  EXPECT_EQ(zorvtest::MessageLog().value(0).kind, MsgKind::Plain);
}

TEST_P(ExplorerBuilder, ShowsTheGroupLimitMessageAndLoadsModelsOfTheFirst1000Groups)
{
  AddProject(QStringLiteral("P1"), QStringLiteral("Projeto"));
  kAdoQuery q(&connection);
  ASSERT_TRUE(SqlInTransaction(q, [&] {
    // Exactly 1000 groups already bring the message, although none is left out: childCount below
    // is 1000 as well. Each group gets one model so that loading can be checked up to the last.
    for (int i = 0; i < 1000; ++i) {
      // Padding to four digits makes the text order equal the number order, so G0999 is the last
      // group and its model is MG0999.
      const QString g = QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0'));
      AddGroup(g, QStringLiteral("P1"), QStringLiteral("Grupo %1").arg(i, 4, 10, QLatin1Char('0')));
      AddModel(QStringLiteral("M") + g, g, QStringLiteral("Modelo"), 1, QString());
    }
    return true;
  }));
  BuildAndLoad(QStringLiteral("P1"));
  EXPECT_EQ(Node(QStringLiteral("P1"))->childCount(), 1000);
  EXPECT_TRUE(Node(QStringLiteral("MG0999")));
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("Excessive quantity of groups in a project - Limit is 1000")});
}

TEST_P(ExplorerBuilder, ReleasesStaleAndOwnLocksAtMost99PerLoad)
{
  AddProject(QStringLiteral("P1"), QStringLiteral("Projeto"));
  AddGroup(QStringLiteral("G1"), QStringLiteral("P1"), QStringLiteral("Grupo"));
  struct Lock {
    const char *id;
    const char *user;
    int secondsAgo;
    int open;  // FlagOpen after the load
  };
  // The current user is ana. Bia's lock of 60 seconds stays and her lock of 180 seconds is
  // released; ana's own goes although it is 5 seconds old, and a lock without a date, marked here
  // by -1, counts as stale.
  const Lock locks[] = {{"FRESH", "bia", 60, 1}, {"OLD", "bia", 180, 0}, {"OWN", "ana", 5, 0}, {"NODATE", "bia", -1, 0}};
  for (const Lock &l : locks) {
    AddModel(QLatin1String(l.id), QStringLiteral("G1"), QLatin1String(l.id), 1, QString());
    // A negative age is bound as a typed null, so the column really holds NULL; the other ages
    // count back from the fixture's now.
    Exec(QStringLiteral("UPDATE dbModel SET FlagOpen = 1, LastChangeUser = ?, LastChangeDate = ? WHERE ModelID = ?"),
         {QLatin1String(l.user), l.secondsAgo < 0 ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(now.addSecs(-l.secondsAgo)),
          QLatin1String(l.id)});
  }
  BuildAndLoad(QStringLiteral("P1"));
  for (const Lock &l : locks)
    EXPECT_EQ(Count(QStringLiteral("SELECT FlagOpen FROM dbModel WHERE ModelID = ?"), {QLatin1String(l.id)}), l.open)
        << l.id;

  kAdoQuery q(&connection);
  ASSERT_TRUE(SqlInTransaction(q, [&] {
    for (int i = 0; i < 120; ++i) {
      const QString id = QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0'));
      AddModel(id, QStringLiteral("G1"), id, 1, QString());
    }
    return true;
  }));
  // The pattern L% leaves the four rows above alone, since none of their ids starts with L.
  Exec(QStringLiteral("UPDATE dbModel SET FlagOpen = 1, LastChangeUser = 'bia', LastChangeDate = ? WHERE ModelID LIKE 'L%'"),
       {now.addSecs(-600)});
  kExplorerBuilder &builder = Panel().ProjectTreeForm().Builder();
  // Called directly to read the return value, the number of locks released. One call stops at 99,
  // though 120 qualify.
  EXPECT_EQ(builder.ReleaseStaleModelLocks(QStringLiteral("P1"), 120), 99);
  // 120 - 99 = 21 remain for later calls. FRESH is still locked too, and the pattern keeps it out
  // of this count.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbModel WHERE FlagOpen = 1 AND ModelID LIKE 'L%'")), 21);
}

TEST_P(ExplorerBuilder, ParentCycleAndVeryDeepChainEndWithAMessage)
{
  AddProject(QStringLiteral("P1"), QStringLiteral("Projeto"));
  AddGroup(QStringLiteral("G1"), QStringLiteral("P1"), QStringLiteral("Grupo"));
  // C1 and C2 name each other as parent, so neither hangs below a first-level model and no walk
  // down from the group reaches them.
  AddModel(QStringLiteral("C1"), QStringLiteral("G1"), QStringLiteral("Ciclo 1"), 2, QStringLiteral("C2"));
  AddModel(QStringLiteral("C2"), QStringLiteral("G1"), QStringLiteral("Ciclo 2"), 3, QStringLiteral("C1"));
  // The chain goes 20 levels past the limit: D1 has no parent and each further model lies one
  // level under the one before, so the cut can be located exactly.
  const int depth = kExplorerBuilder::kMaxModelLevel + 20;
  kAdoQuery q(&connection);
  ASSERT_TRUE(SqlInTransaction(q, [&] {
    for (int i = 1; i <= depth; ++i)
      AddModel(QStringLiteral("D%1").arg(i), QStringLiteral("G1"), QStringLiteral("Fundo %1").arg(i), i,
               i == 1 ? QString() : QStringLiteral("D%1").arg(i - 1));
    return true;
  }));

  BuildAndLoad(QStringLiteral("P1"));

  ASSERT_TRUE(Node(QStringLiteral("D1")));
  EXPECT_TRUE(Node(QStringLiteral("D%1").arg(kExplorerBuilder::kMaxModelLevel)));
  EXPECT_FALSE(Node(QStringLiteral("D%1").arg(kExplorerBuilder::kMaxModelLevel + 1)));
  EXPECT_FALSE(Node(QStringLiteral("C1")));
  const QStringList texts = Texts();
  // One message per problem, the cycle first. The size is asserted because the lines below index
  // the list. The depth message names the first model that no longer fits.
  ASSERT_EQ(texts.size(), 2);
  EXPECT_TRUE(texts[0].contains(QStringLiteral("Ciclo 1")) && texts[0].contains(QStringLiteral("Ciclo 2")));
  EXPECT_TRUE(texts[1].contains(QStringLiteral("Fundo %1").arg(kExplorerBuilder::kMaxModelLevel + 1)));
  // The whole deep tree can be collected and freed.
  EXPECT_EQ(kClassProcessExplorer::CollectSubtreeIds(Node(QStringLiteral("D1"))).size(),
            kExplorerBuilder::kMaxModelLevel - 1);
  // Deleting a tree item deletes its children recursively, so the level limit also bounds the
  // stack depth of this call. CollectSubtreeIds above gives one less than the limit because D1
  // itself is not in its result.
  Tree().clear();
}

TEST_P(ExplorerBuilder, UserViewsLimitProjectsGroupsAndModels)
{
  AddProject(QStringLiteral("P1"), QStringLiteral("Visto inteiro"));
  AddProject(QStringLiteral("P2"), QStringLiteral("Visto em parte"));
  AddProject(QStringLiteral("P3"), QStringLiteral("Sem visão"));
  AddGroup(QStringLiteral("G11"), QStringLiteral("P1"), QStringLiteral("Tudo"));
  AddGroup(QStringLiteral("G21"), QStringLiteral("P2"), QStringLiteral("Grupo visto"));
  AddGroup(QStringLiteral("G22"), QStringLiteral("P2"), QStringLiteral("Modelo visto"));
  AddGroup(QStringLiteral("G23"), QStringLiteral("P2"), QStringLiteral("Oculto"));
  AddGroup(QStringLiteral("G31"), QStringLiteral("P3"), QStringLiteral("Nada"));
  AddModel(QStringLiteral("M11"), QStringLiteral("G11"), QStringLiteral("m11"), 1, QString());
  AddModel(QStringLiteral("M21"), QStringLiteral("G21"), QStringLiteral("m21"), 1, QString());
  AddModel(QStringLiteral("M22"), QStringLiteral("G22"), QStringLiteral("m22 visto"), 1, QString());
  AddModel(QStringLiteral("M22s"), QStringLiteral("G22"), QStringLiteral("m22 sub"), 2, QStringLiteral("M22"));
  AddModel(QStringLiteral("M23"), QStringLiteral("G22"), QStringLiteral("m23 oculto"), 1, QString());
  AddModel(QStringLiteral("M24"), QStringLiteral("G23"), QStringLiteral("m24"), 1, QString());
  // One view of each width: the whole of P1, the group G21 and the model M22. P3, G23 and M23 are
  // covered by none.
  AddView(1, QStringLiteral("P1"), QString(), QString());
  AddView(2, QStringLiteral("P2"), QStringLiteral("G21"), QString());
  AddView(3, QStringLiteral("P2"), QString(), QStringLiteral("M22"));
  LimitUser();

  Panel().BuildExplorerTree();
  ASSERT_TRUE(Panel().LoadProjectContents(Node(QStringLiteral("P1"))));
  ASSERT_TRUE(Panel().LoadProjectContents(Node(QStringLiteral("P2"))));
  // G22 has no view of its own but must show as the way to M22; M22s comes along as a sub-level of
  // M22, while its neighbour M23 stays hidden.
  EXPECT_EQ(Outline(), (QStringList{QStringLiteral("Visto em parte"), QStringLiteral(" Grupo visto"),
                                    QStringLiteral("  m21"), QStringLiteral(" Modelo visto"),
                                    QStringLiteral("  m22 visto"), QStringLiteral("   m22 sub"),
                                    QStringLiteral("Visto inteiro"), QStringLiteral(" Tudo"), QStringLiteral("  m11")}));

  // The content rule of the security area: a project view edits everything,
  // a group view its group and models, a model view its model and sub-levels.
  kClassCertifyUser &u = host->user;
  // Three digits for project, group and model, so 011 means that group and model may be edited but
  // the project may not.
  auto flags = [&](const char *db, const char *group, const char *model) {
    const kContentEditFlags f = u.ContentEditFlags(QLatin1String(db), QLatin1String(group), QLatin1String(model));
    return QStringLiteral("%1%2%3").arg(int(f.project)).arg(int(f.group)).arg(int(f.model));
  };
  EXPECT_EQ(flags("P1", "G11", "M11"), QStringLiteral("111"));
  EXPECT_EQ(flags("P2", "G21", "M21"), QStringLiteral("011"));
  EXPECT_EQ(flags("P2", "G22", "M22s"), QStringLiteral("001"));
  // A model view gives nothing upwards: with the group G22 alone and no model named, no flag is
  // set.
  EXPECT_EQ(flags("P2", "G22", ""), QStringLiteral("000"));

  // The action states of the explorer follow the same rule.
  Panel().show();
  host->user.Right08 = true;
  kActionContext context;
  Panel().ActivateExplorerNode(Node(QStringLiteral("G21")), true);
  Panel().PrepareActionStates(context);
  EXPECT_EQ(context.level, 1);
  EXPECT_FALSE(context.mayEditProject);
  EXPECT_TRUE(context.mayEditGroup);
  EXPECT_TRUE(ComputeActionStates(context).value(QStringLiteral("actGroupRename")));
  Panel().ActivateExplorerNode(Node(QStringLiteral("G22")), true);
  // The same context is filled again, so a flag left over from G21 would fail the checks.
  Panel().PrepareActionStates(context);
  EXPECT_FALSE(context.mayEditGroup);
  EXPECT_FALSE(context.mayEditModel);
  EXPECT_FALSE(ComputeActionStates(context).value(QStringLiteral("actGroupRename")));

  // The right to see every project shows everything again.
  u.Right40 = true;
  // The rebuild also forgets which projects were loaded: P2 loads again here, whereas a second
  // load without a rebuild answers false.
  Panel().BuildExplorerTree();
  EXPECT_EQ(Tree().topLevelItemCount(), 3);
  ASSERT_TRUE(Panel().LoadProjectContents(Node(QStringLiteral("P2"))));
  EXPECT_TRUE(Node(QStringLiteral("G23")));
  EXPECT_TRUE(Node(QStringLiteral("M23")));
}

TEST_P(ExplorerBuilder, ProgressFormCountsGroupsAndModels)
{
  AddProject(QStringLiteral("P1"), QStringLiteral("Projeto"));
  AddGroup(QStringLiteral("G1"), QStringLiteral("P1"), QStringLiteral("Grupo"));
  for (int i = 0; i < 3; ++i)
    AddModel(QStringLiteral("M%1").arg(i), QStringLiteral("G1"), QStringLiteral("Modelo"), 1, QString());
  BuildAndLoad(QStringLiteral("P1"));
  // The form is hidden after a load but keeps its figures, so they can be read here: one group,
  // three models and the bar at its end.
  TfrmProjectTree &form = Panel().ProjectTreeForm();
  EXPECT_EQ(form.valGroups->text(), QStringLiteral("1"));
  EXPECT_EQ(form.valModels->text(), QStringLiteral("3"));
  EXPECT_EQ(form.barWriting->value(), form.barWriting->maximum());
  EXPECT_TRUE(form.isHidden());
}

// A TEST_P suite does not run until it is instantiated; this line does that for the backends.
EXPLORER_BACKENDS(ExplorerBuilder);

}  // namespace
