/*
 * Exercises TfrmObjPopup, the dialog that offers existing objects of one type for reuse, against a
 * real test database. A test stores objects, builds the dialog with a visibility filter and calls
 * PrepareForObjectType, which returns 1 when there is something to offer and 0 when there is not.
 * Only after a 1 do the tests read the tree, pick a node and check the result state and chosen id.
 * The list is read anew on each preparation, so objects stored after the dialog was built still
 * count. The two stub types at the top remove filter and model hierarchy from the picture where a
 * test is not about them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QSqlQuery>
#include <QToolButton>
#include <QTreeWidget>

#include "formobjpopup.h"
#include "kclasscertifyuser.h"
#include "programlocale.h"
#include "reldlgtestdb.h"

using namespace reldlgtest;

namespace {

// Lets everything through, so what a test sees listed depends on type, project and name alone.
struct EveryObject : kObjectPickerFilter {
  bool ListsEveryObject(const QString &) const override { return true; }
  bool IsObjectListed(const QString &, const QString &, const QStringList &) const override { return true; }
};

// Replaces the model hierarchy by plain equality: a view on a model reaches that model and nothing
// below it, which spares the tests from building a tree.
struct SameModelTree : kUserViewTree {
  bool IsModelOrSublevelOf(const QString &modelId, const QString &viewModelId) const override
  {
    return modelId == viewModelId;
  }
};

QStringList TopLevel(const QTreeWidget *tree)
{
  QStringList out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    out << tree->topLevelItem(i)->text(0);
  return out;
}

// A missing group gives an empty list, so a comparison fails with a readable difference instead of
// touching a null item.
QStringList Children(const QTreeWidget *tree, const QString &group)
{
  QStringList out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    if (tree->topLevelItem(i)->text(0) == group)
      for (int c = 0; c < tree->topLevelItem(i)->childCount(); ++c)
        out << tree->topLevelItem(i)->child(c)->text(0);
  return out;
}

QTreeWidgetItem *Find(QTreeWidget *tree, const QString &text)
{
  // The recursive flag is needed because in grouped mode the names sit one level below the
  // letters. Without it, only group nodes could be found.
  const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

using ObjPopupTest = RelDlgTest;

}  // namespace

TEST_P(ObjPopupTest, OnlyTypesWithUniqueNamesAndObjectsNotNamedAfterTheType)
{
  EveryObject all;
  TfrmObjPopup dlg(db->query, db->methodology, all);
  // Stored after the dialog was constructed, so a 0 below cannot be blamed on a missing row: the
  // type itself is refused.
  db->Object(QStringLiteral("O{E}"), QStringLiteral("Evento A"), 13);
  EXPECT_EQ(dlg.PrepareForObjectType(nullptr, 13, kProject), 0);  // events are not reused by name
  EXPECT_EQ(dlg.PrepareForObjectType(nullptr, 0, kProject), 0);
  // Two objects with the type's own name must still leave nothing to offer. They also stay out of
  // the count of 1 further down, where only O{3} is listed.
  db->Object(QStringLiteral("O{1}"), QString::fromUtf8("Função"), 11);
  db->Object(QStringLiteral("O{2}"), QString::fromUtf8("Função"), 11);
  EXPECT_EQ(dlg.PrepareForObjectType(nullptr, 11, kProject), 0);
  // The exact spelling only: another case is a name of its own.
  db->Object(QStringLiteral("O{3}"), QString::fromUtf8("função"), 11);
  EXPECT_EQ(dlg.PrepareForObjectType(nullptr, 11, kProject), 1);
  EXPECT_EQ(dlg.ListedCount(), 1);
  // Another project's objects are not offered.
  EXPECT_EQ(dlg.PrepareForObjectType(nullptr, 11, QStringLiteral("P{OTHER}")), 0);
}

TEST_P(ObjPopupTest, SixteenFlatSeventeenGroupedByFirstLetter)
{
  EveryObject all;
  TfrmObjPopup dlg(db->query, db->methodology, all);
  // Padding to two digits gives "Objeto 01" to "Objeto 16", so a name such as "Objeto 05" can
  // later be found by exact text.
  for (int i = 1; i <= 16; ++i)
    db->Object(QStringLiteral("O{%1}").arg(i), QStringLiteral("Objeto %1").arg(i, 2, 10, QLatin1Char('0')), 11);
  ASSERT_EQ(dlg.PrepareForObjectType(nullptr, 11, kProject), 1);
  EXPECT_EQ(dlg.ListMode(), 1);
  EXPECT_EQ(dlg.treObjDefNames->topLevelItemCount(), 16);
  // In the flat list saving is possible straight after preparation, without the test choosing a
  // row first.
  EXPECT_TRUE(dlg.actSave->isEnabled());

  // One object more crosses the limit of 16. The same dialog is prepared again, so it has to drop
  // the flat rows and rebuild them as groups.
  db->Object(QStringLiteral("O{17}"), QStringLiteral("Objeto 17"), 11);
  ASSERT_EQ(dlg.PrepareForObjectType(nullptr, 11, kProject), 1);
  EXPECT_EQ(dlg.ListMode(), 2);
  EXPECT_EQ(TopLevel(dlg.treObjDefNames), QStringList{QStringLiteral("O")});
  EXPECT_FALSE(dlg.actSave->isEnabled());
  // Making the letter node current must not enable saving, since a group has no object behind it.
  // Only the name below it does.
  dlg.treObjDefNames->setCurrentItem(dlg.treObjDefNames->topLevelItem(0));
  EXPECT_FALSE(dlg.actSave->isEnabled());
  dlg.treObjDefNames->setCurrentItem(Find(dlg.treObjDefNames, QStringLiteral("Objeto 05")));
  EXPECT_TRUE(dlg.actSave->isEnabled());
}

TEST_P(ObjPopupTest, GroupsFoldAccentsAndCaseInTheLocalesOrder)
{
  // Set before the dialog is prepared, because the expected order of the names depends on this
  // locale's collation.
  SetProgramLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  EveryObject all;
  TfrmObjPopup dlg(db->query, db->methodology, all);
  // Exactly 17 names, the smallest number that gives groups; taking one out would turn the list
  // flat and stop the test at the mode check. The position in this list also becomes the object
  // id, so "Linha" with its line break is O{10} and the name with the quote is O{12}. Reordering
  // the names means changing those ids below.
  const QStringList names = {QStringLiteral("azul"), QString::fromUtf8("Árvore"), QStringLiteral("abacate"),
                             QStringLiteral("(rascunho)"), QString::fromUtf8("1º passo"), QStringLiteral("Banana"),
                             QStringLiteral("banana split"), QString::fromUtf8("Élan"), QStringLiteral("ergo"),
                             QStringLiteral("zebra"), QStringLiteral("Linha\r\num"), QStringLiteral("Lua"),
                             QStringLiteral("x'y\\z; --%"), QString::fromUtf8("😀 sorriso"), QStringLiteral("Mar"),
                             QStringLiteral("Norte"), QStringLiteral("Oeste")};
  for (int i = 0; i < names.size(); ++i)
    db->Object(QStringLiteral("O{%1}").arg(i), names[i], 11);
  ASSERT_EQ(dlg.PrepareForObjectType(nullptr, 11, kProject), 1);
  ASSERT_EQ(dlg.ListMode(), 2);
  const QTreeWidget *t = dlg.treObjDefNames;
  // Compared by code point, "Árvore" would come after "azul". The expected order b, r, z in the
  // second letter shows that accent and case are ignored at first.
  EXPECT_EQ(Children(t, QStringLiteral("A")),
            (QStringList{QStringLiteral("abacate"), QString::fromUtf8("Árvore"), QStringLiteral("azul")}));
  EXPECT_EQ(Children(t, QStringLiteral("B")), (QStringList{QStringLiteral("Banana"), QStringLiteral("banana split")}));
  EXPECT_EQ(Children(t, QStringLiteral("E")), (QStringList{QString::fromUtf8("Élan"), QStringLiteral("ergo")}));
  EXPECT_EQ(Children(t, QStringLiteral("1")), QStringList{QString::fromUtf8("1º passo")});
  // The stored CR LF pair appears as one space, and the cleaned text is also what the later search
  // must use.
  EXPECT_EQ(Children(t, QStringLiteral("L")), (QStringList{QStringLiteral("Linha um"), QStringLiteral("Lua")}));
  // Tests for membership only, leaving open which other names share the group for signs.
  EXPECT_TRUE(Children(t, QStringLiteral("@")).contains(QStringLiteral("(rascunho)")));
  // Quote, backslash, semicolon and dashes must come back unchanged from both databases, and the
  // small x must land under the capital letter.
  EXPECT_TRUE(Children(t, QStringLiteral("X")).contains(QStringLiteral("x'y\\z; --%")));
  EXPECT_EQ(TopLevel(t).first(), QStringLiteral("@"));
  // Every name is listed once.
  int listed = 0;
  for (int i = 0; i < t->topLevelItemCount(); ++i)
    listed += t->topLevelItem(i)->childCount();
  // Adds up the children of all groups to 17. This also covers names whose group is not checked
  // above, such as the emoji, whose first character takes two UTF-16 units.
  EXPECT_EQ(listed, names.size());

  // Taking an object gives its id and its name on one line.
  dlg.treObjDefNames->setCurrentItem(Find(dlg.treObjDefNames, QStringLiteral("Linha um")));
  dlg.actSaveExecute();
  EXPECT_EQ(dlg.ResultState(), TfrmObjPopup::StateExisting);
  EXPECT_EQ(dlg.ChosenId(), QStringLiteral("O{10}"));
  EXPECT_EQ(dlg.ChosenName(), QStringLiteral("Linha um"));
  // Each choice needs a fresh preparation, which also clears the previous result, as the checks
  // for StateNone and id "0" show further down.
  ASSERT_EQ(dlg.PrepareForObjectType(nullptr, 11, kProject), 1);
  dlg.treObjDefNames->setCurrentItem(Find(dlg.treObjDefNames, QStringLiteral("x'y\\z; --%")));
  // A double click must lead to the same outcome as the save action.
  dlg.treObjDefNamesDblClick();
  EXPECT_EQ(dlg.ChosenId(), QStringLiteral("O{12}"));
  // A group node, or no node, is taken as closing.
  ASSERT_EQ(dlg.PrepareForObjectType(nullptr, 11, kProject), 1);
  dlg.treObjDefNames->setCurrentItem(Find(dlg.treObjDefNames, QStringLiteral("A")));
  dlg.actSaveExecute();
  EXPECT_EQ(dlg.ResultState(), TfrmObjPopup::StateClosed);
  ASSERT_EQ(dlg.PrepareForObjectType(nullptr, 11, kProject), 1);
  EXPECT_EQ(dlg.ResultState(), TfrmObjPopup::StateNone);
  EXPECT_EQ(dlg.ChosenId(), QStringLiteral("0"));
  dlg.actCloseExecute();
  EXPECT_EQ(dlg.ResultState(), TfrmObjPopup::StateClosed);
}

TEST_P(ObjPopupTest, OffersAtMostTheFirst9999ByName)
{
  EveryObject all;
  TfrmObjPopup dlg(db->query, db->methodology, all);
  QSqlDatabase sql = db->connection.Database();
  // One transaction around all inserts keeps the test fast; otherwise each of the 10001 rows would
  // be committed on its own.
  ASSERT_TRUE(sql.transaction());
  QSqlQuery q(sql);
  // Prepared once and run in the loop. The values are bound by position, so their order must
  // follow id, group, name.
  ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO dbObject (ObjectID, GroupID, Name, ObjectType, FlagOpen) VALUES (?, ?, ?, 11, 0)")));
  // Two rows more than the 9999 the dialog may list, giving N00000 to N10000.
  for (int i = 0; i < 10001; ++i) {
    q.addBindValue(QStringLiteral("O{%1}").arg(i));
    q.addBindValue(QString::fromLatin1(kGroup));
    // Five digits make text order equal to numeric order. Unpadded, "N10" would sort before "N2"
    // and the cut would fall elsewhere.
    q.addBindValue(QStringLiteral("N%1").arg(i, 5, 10, QLatin1Char('0')));
    ASSERT_TRUE(q.exec());
  }
  ASSERT_TRUE(sql.commit());
  ASSERT_EQ(dlg.PrepareForObjectType(nullptr, 11, kProject), 1);
  EXPECT_EQ(dlg.ListedCount(), 9999);
  // Counting from N00000, the 9999th name is N09998. Checking it and its successor shows that the
  // cut follows the name order and is not off by one.
  EXPECT_TRUE(Find(dlg.treObjDefNames, QStringLiteral("N09998")));
  EXPECT_FALSE(Find(dlg.treObjDefNames, QStringLiteral("N09999")));
}

TEST_P(ObjPopupTest, ListsOnlyWhatTheUsersViewsReach)
{
  // Three objects for three cases: O{A} is reached by neither view, O{B} by its group, O{M} by an
  // occurrence in the model seen.
  db->Object(QStringLiteral("O{A}"), QStringLiteral("No grupo A"), 11);
  db->Object(QStringLiteral("O{B}"), QStringLiteral("No grupo B"), 11, kGroupB);
  db->Object(QStringLiteral("O{M}"), QStringLiteral("No modelo visto"), 11);
  const QString seen = db->Model(QStringLiteral("M{SEEN}"), QStringLiteral("Visto"));
  db->Occurrence(QStringLiteral("S{M}"), QStringLiteral("O{M}"), 11, seen);
  // O{A} occurs in a model too, but not in the one the user sees, so having an occurrence must not
  // be enough.
  db->Occurrence(QStringLiteral("S{A}"), QStringLiteral("O{A}"), 11);

  SameModelTree tree;
  kClassCertifyUser user;
  user.SetViewTree(&tree);
  // The filter is built once, while the user is changed afterwards. Every listing below must
  // therefore follow the user's current state.
  kUserViewObjectFilter filter(user);
  TfrmObjPopup dlg(db->query, db->methodology, filter);
  // Prepares again on each call and reads the tree only after a 1, so rows from an earlier listing
  // cannot slip in. Top-level nodes suffice because three objects stay below the grouping limit.
  const auto listed = [&] {
    QStringList out;
    if (dlg.PrepareForObjectType(nullptr, 11, kProject) == 1)
      for (int i = 0; i < dlg.treObjDefNames->topLevelItemCount(); ++i)
        out << dlg.treObjDefNames->topLevelItem(i)->text(0);
    return out;
  };
  EXPECT_TRUE(listed().isEmpty());  // no one signed in
  user.LoggedIn = true;
  EXPECT_TRUE(listed().isEmpty());  // signed in without views
  kClassUserRights group;
  // Filled by hand, since this view does not come from the database.
  group.Loaded = true;
  group.IsGroupView = true;
  group.GroupID = QString::fromLatin1(kGroupB);
  user.Views = {group};
  EXPECT_EQ(listed(), QStringList{QStringLiteral("No grupo B")});
  kClassUserRights model;
  model.Loaded = true;
  model.IsModelView = true;
  model.ModelID = seen;
  // Views add up: the group gives O{B}, the model gives O{M}, and O{A} stays out.
  user.Views = {group, model};
  EXPECT_EQ(listed(), (QStringList{QStringLiteral("No grupo B"), QStringLiteral("No modelo visto")}));
  // This right lifts the restriction altogether; the two views are still set, yet all three
  // objects appear.
  user.Right40 = true;
  EXPECT_EQ(listed().size(), 3);
}

// One picture is enough: the screenshot is taken on SQLite only.
class ObjPopupTestPicture : public ObjPopupTest {};

TEST_P(ObjPopupTestPicture, ScreenshotBesideThePaletteButton)
{
  EveryObject all;
  // Declared before the button and the dialog, its children on the stack, so that they are
  // destroyed first and the parent never deletes them.
  QWidget main;
  main.resize(900, 700);
  QToolButton button(&main);
  button.setGeometry(10, 100, 40, 32);
  TfrmObjPopup dlg(db->query, db->methodology, all, &main);
  // Again 17 names, enough to get the grouped view into the picture.
  for (const char *n : {"Aprovar pedido", "Arquivar contrato", "Conferir nota", "Emitir fatura", "Enviar proposta",
                        "Faturar", "Negociar prazo", "Pagar fornecedor", "Receber mercadoria", "Registrar entrada",
                        "Revisar contrato", "Solicitar compra", "Validar cadastro", "Vender", "Verificar estoque",
                        "Zerar saldo", "(rascunho)"})
    db->Object(QStringLiteral("O{%1}").arg(QString::fromUtf8(n)), QString::fromUtf8(n), 11);
  ASSERT_EQ(dlg.PrepareForObjectType(&button, 11, kProject), 1);
  dlg.ApplySkinColors(Skin());
  // Opens the groups, as the names would otherwise be folded away in the picture.
  dlg.treObjDefNames->expandAll();
  zorvtest::ShowForTest(dlg);
  EXPECT_FALSE(SaveScreenshot(dlg, QStringLiteral("dialog_objpopup")).isEmpty());
  dlg.hide();
}

INSTANTIATE_TEST_SUITE_P(Repos, ObjPopupTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);
// Tests of a base suite do not carry over to a derived one, so this runs the picture test alone.
INSTANTIATE_TEST_SUITE_P(Sqlite, ObjPopupTestPicture, testing::Values(Backend::Sqlite), repotest::BackendName);
