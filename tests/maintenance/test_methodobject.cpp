/*
 * Drives the methodology editor form over a seeded repository, on SQLite and on MariaDB, and
 * compares what the form shows with what the tables hold. The fixture saves the seeded methodology
 * to a file, then builds the form on a session and a host that counts the calls it gets. Loading
 * fills TypeData and the tree, edits change that data, and the save action writes it back;
 * restoring a file ends in a reload through the host. Results are mostly read back with direct
 * SQL, so a wrong value in the form's memory cannot confirm itself. Tests prepare their rows
 * before the form loads, except where a change behind its back is the point.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTreeWidget>
#include <functional>

#include "methodologysession.h"
#include "../seed/defaultrepositoryfixture.h"
#include "kclasscertifyuser.h"
#include "formmethodobject.h"
#include "formmethodproperty.h"
#include "formmethodsizecolor.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "maintenancehost.h"
#include "methodologyfiles.h"
#include "methodologyhost.h"
#include "dialectwords.h"
#include "repositoryschema.h"
#include "testsupport.h"

// The methodology editor over the seeded default methodology.

using defaultrepo::Backend;

namespace {

using FakeSession = kTestMethodologySession;

// Stands in for the main window. The counters record what the form asked for, and modelOpen, set
// by the test, decides both whether a model is reported open and whether reopening succeeds.
class MethodObjectHost : public kMethodologyHost {
 public:
  void ReloadMethodology() override { ++reloads; }
  void RebuildExplorer() override {}
  void LayOutAgain() override { ++layouts; }
  void HideWaitNotice() override { ++hidden; }
  bool HasOpenModel() override { return modelOpen; }
  bool ReopenOpenModel() override
  {
    // Counted before the answer is known, so a call made with no model open still shows in
    // reopens.
    ++reopens;
    return modelOpen;
  }
  int reloads = 0, hidden = 0, layouts = 0, reopens = 0;
  bool modelOpen = false;
};

class MethodObject : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override
  {
    DEFAULTREPO_OPEN(repo, GetParam());
    dir = zorvtest::MakeTempDir(QStringLiteral("methodform"));
    seedFile = dir + QStringLiteral("/seed.zms");
    // Written before the form exists or a test changes a row, because TearDown restores from this
    // file.
    ASSERT_TRUE(WriteMethodologySystemFile(repo.query, seedFile));
    session = std::make_unique<FakeSession>(repo.query);
    form = std::make_unique<TfrmMethodObject>(*session, host);
  }
  void TearDown() override
  {
    // The form goes first, so that it does not outlive the rows it was loaded from while they are
    // rewritten below.
    form.reset();
    // TearDown runs even when SetUp stopped early; an empty path means there is no seed file to
    // restore.
    if (GetParam() != Backend::MariaDb || seedFile.isEmpty())
      return;
    // The MariaDB schema is shared by the file's tests: leave it as seeded.
    kClassFileImport reader;
    kMethodologyRestoreResult result;
    EXPECT_TRUE(RestoreMethodology(reader, repo.query, seedFile, result)) << result.Error.toStdString();
    // Objects and models made by a test are removed as well, or a later run that creates "O{1}"
    // would meet the old row.
    for (const char *table : {"dbObject", "dbModel"})
      SqlDeleteAllRows(repo.query, QLatin1String(table));
  }
  // Returns the first field of the first row. No row gives an invalid QVariant, which reads as 0
  // or as an empty text, so a caller that needs to know whether the row exists asks isValid. The
  // query is closed before returning because the tests and the session share it.
  QVariant Scalar(const QString &sql, const QVariantList &values = {})
  {
    EXPECT_TRUE(SqlOpenQuery(repo.query, sql, values)) << repo.query.LastError().toStdString();
    const QVariant v = repo.query.Eof() ? QVariant() : repo.query.Field(0);
    repo.query.Close();
    return v;
  }
  // Position of a type in TypeData, or -1 when it is not loaded. Callers that cast the result to
  // size_t rely on the type being there.
  int IndexOf(int type) const
  {
    const auto &types = form->TypeData();
    for (size_t i = 0; i < types.size(); ++i)
      if (types[i].ObjectType == type)
        return int(i);
    return -1;
  }
  // Types sit on the second level, below their dimension. The node is matched through the form's
  // own index lookup and not by caption, since tests rename types.
  QTreeWidgetItem *TypeNode(int type) const
  {
    const int at = IndexOf(type);
    QTreeWidget *tree = form->treObject;
    for (int d = 0; d < tree->topLevelItemCount(); ++d)
      for (int t = 0; t < tree->topLevelItem(d)->childCount(); ++t)
        if (form->FindTypeIndex(tree->topLevelItem(d)->child(t)) == at)
          return tree->topLevelItem(d)->child(t);
    return nullptr;
  }

  defaultrepo::DefaultRepository repo{QStringLiteral("methodform")};
  QString dir, seedFile;
  std::unique_ptr<FakeSession> session;
  MethodObjectHost host;
  // Declared after the repository, session and host it is built on, so it is destroyed before
  // them.
  std::unique_ptr<TfrmMethodObject> form;
};

TEST_P(MethodObject, TreeShowsEveryTypeARuleUsesByDimension)
{
  // A type only an occurrence rule names, and one without an icon.
  ASSERT_GT(SqlUpdateRows(repo.query, QStringLiteral("dbModelObject"), {{QStringLiteral("ObjOccType"), 249}},
                          {QStringLiteral("ObjectType = ?"), {10}}),
            0);
  // The extra type borrows the dimension of type 10: the expected count joins types to dimensions,
  // so a type without a valid one would not be counted.
  const int dimension = Scalar(QStringLiteral("SELECT DimensionType FROM dbObjectType WHERE ObjectType = 10")).toInt();
  // Inserted only when the seed has no type 249 of its own, as a second row would clash with it.
  if (!Scalar(QStringLiteral("SELECT ObjectType FROM dbObjectType WHERE ObjectType = 249")).isValid())
    ASSERT_EQ(SqlInsertRow(repo.query, QStringLiteral("dbObjectType"),
                           {{QStringLiteral("ObjectType"), 249}, {QStringLiteral("Description"), "Sem ícone"},
                            {QStringLiteral("DimensionType"), dimension}}),
              1);
  ASSERT_TRUE(form->LoadObjectTypes());
  // A type counts when either column of the rules names it. Using IN instead of a join counts a
  // type once, however many rules mention it.
  const int expected = Scalar(QStringLiteral(
      "SELECT COUNT(*) FROM dbObjectType OT, dbDimensionType DT WHERE DT.DimensionType = OT.DimensionType AND "
      "(OT.ObjectType IN (SELECT ObjectType FROM dbModelObject) OR OT.ObjectType IN (SELECT ObjOccType FROM "
      "dbModelObject))")).toInt();
  EXPECT_EQ(int(form->TypeData().size()), expected);
  QTreeWidgetItem *lone = TypeNode(249);
  ASSERT_TRUE(lone);
  // Having no icon, the type falls back to the characteristics image.
  EXPECT_EQ(lone->data(0, methtree::kImageRole).toInt(), methtree::kCharacteristicsImage);
  // Levels and group images.
  QTreeWidgetItem *type = TypeNode(10);
  // A parent without a grandparent places the type exactly one level below its dimension.
  ASSERT_TRUE(type && type->parent() && !type->parent()->parent());
  ASSERT_EQ(type->childCount(), 3);
  for (int g = 0; g < 3; ++g)
    EXPECT_EQ(type->child(g)->data(0, methtree::kImageRole).toInt(), g + 1);
  // Both property groups show their 30 slots whether or not they are defined.
  EXPECT_EQ(type->child(1)->childCount(), 30);
  EXPECT_EQ(type->child(2)->childCount(), 30);
  EXPECT_EQ(type->data(0, methtree::kImageRole).toInt(), TfrmMethodObject::TypeImageIndex(10));
  // Pools and lanes show header and body colours.
  const auto colourNodes = [](QTreeWidgetItem *t) {
    // Counts the colour nodes in a type's first group; each comparison adds 1 or 0.
    int n = 0;
    for (int i = 0; i < t->child(0)->childCount(); ++i)
      n += t->child(0)->child(i)->data(0, methtree::kImageRole).toInt() == methtree::kColorImage;
    return n;
  };
  EXPECT_EQ(colourNodes(type), 1);
  for (const auto &r : form->TypeData())
    if (r.ObjectType == 145 || r.ObjectType == 146)
      EXPECT_EQ(colourNodes(TypeNode(r.ObjectType)), 2);
}

TEST_P(MethodObject, SavesOnlyChangedTypesAndCarriesRenamesOverOncePerShowing)
{
  // "O{1}" carries the name the type is given below and has "M{D}" as its child model, so a rename
  // must reach both. "O{2}" has the same type but a name of its own and must keep it.
  ASSERT_TRUE(DbCreateObjectRow(repo.query, "O{1}", "G{1}", "Função", 10, "", "", "u", "m", 0));
  ASSERT_EQ(SqlUpdateRows(repo.query, QStringLiteral("dbObject"), {{QStringLiteral("ModelIDChild"), "M{D}"}},
                          {QStringLiteral("ObjectID = ?"), {"O{1}"}}),
            1);
  ASSERT_TRUE(DbCreateObjectRow(repo.query, "O{2}", "G{1}", "Outra", 10, "", "", "u", "m", 0));
  ASSERT_TRUE(DbCreateModelRow(repo.query, "M{D}", "G{1}", "0", "Função", 20, 2, "", "u", "m"));
  ASSERT_EQ(SqlUpdateRows(repo.query, QStringLiteral("dbObjectType"), {{QStringLiteral("Description"), "Função"}},
                          {QStringLiteral("ObjectType = ?"), {10}}),
            1);
  // Loads the types after the preparation, so the form knows "Função" as the old description.
  form->FormShow();
  EXPECT_EQ(host.hidden, 1);
  EXPECT_EQ(form->pagMenu->currentIndex(), 1);
  // Changed behind the form's back: an untouched type must keep it.
  ASSERT_EQ(SqlUpdateRows(repo.query, QStringLiteral("dbObjectType"), {{QStringLiteral("SizeX"), 4321}},
                          {QStringLiteral("ObjectType = ?"), {11}}),
            1);
  // Both kinds of quote are in the new name, which would break a statement that pasted it in as it
  // is.
  form->TypeData()[size_t(IndexOf(10))].Description = QStringLiteral("Função \"O'Brien\"");
  // TypeData is written here without a dialog, so the edited mark is set by hand.
  form->MethodologyEdited = true;
  form->actObjects_Methodology_SaveExecute();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Description FROM dbObjectType WHERE ObjectType = 10")).toString(),
            QStringLiteral("Função \"O'Brien\""));
  // A save of the whole table would write back the SizeX loaded by FormShow and lose 4321.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT SizeX FROM dbObjectType WHERE ObjectType = 11")).toInt(), 4321);
  // Set by the first save and still set at the second one, which then changes the description
  // alone.
  EXPECT_TRUE(form->RenamesPropagated);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM dbObject WHERE ObjectID = 'O{1}'")).toString(),
            QStringLiteral("Função \"O'Brien\""));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM dbModel WHERE ModelID = 'M{D}'")).toString(),
            QStringLiteral("Função \"O'Brien\""));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM dbObject WHERE ObjectID = 'O{2}'")).toString(),
            QStringLiteral("Outra"));
  // A second rename in the same showing is saved but not carried over.
  form->TypeData()[size_t(IndexOf(10))].Description = QStringLiteral("Papel");
  form->actObjects_Methodology_SaveExecute();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Description FROM dbObjectType WHERE ObjectType = 10")).toString(),
            QStringLiteral("Papel"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM dbObject WHERE ObjectID = 'O{1}'")).toString(),
            QStringLiteral("Função \"O'Brien\""));
}

TEST_P(MethodObject, PropertySlotsAreEditedAndClearedByNumber)
{
  form->FormShow();
  QTreeWidgetItem *text = TypeNode(10)->child(1);
  // Position and slot number differ: the node at position 10 is slot 21, so the label belongs in
  // FreeText21Label. Code that took the position for the number would fill another column.
  QTreeWidgetItem *slot = text->child(10);  // number 21
  form->treObject->setCurrentItem(slot);
  EXPECT_TRUE(form->actObjects_CustomProperty_Edit->isEnabled());
  EXPECT_FALSE(form->actObjects_Charactheristics_Edit->isEnabled());
  // Answers the modal dialog that the double click opens, so it has to be in place before that.
  // The cast to a reference throws if some other dialog appears, and the returned code is the
  // dialog's result.
  zorvtest::ScopedModalRunner runner([](QDialog &d) {
    auto &dialog = dynamic_cast<TfrmMethodProperty &>(d);
    dialog.FormActivate();
    dialog.edtName->setText(QStringLiteral("Peso"));
    for (const char *v : {"1", "2", "3"}) {
      dialog.edtAdd->setText(QLatin1String(v));
      dialog.actListAddExecute();
    }
    dialog.actSaveExecute();
    return int(QDialog::Accepted);
  });
  form->treObjectDblClick();
  // The node joins label and choices, and the three entries added one by one become a single
  // semicolon list, the same form the Combo column stores.
  EXPECT_EQ(slot->text(0), QStringLiteral("Peso / 1;2;3"));
  EXPECT_TRUE(form->actObjects_Methodology_Save->isEnabled());
  form->actObjects_Methodology_SaveExecute();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT FreeText21Label FROM dbObjectType WHERE ObjectType = 10")).toString(),
            QStringLiteral("Peso"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT FreeText21Combo FROM dbObjectType WHERE ObjectType = 10")).toString(),
            QStringLiteral("1;2;3"));
  // Deleting works on the current node, so the slot is selected again after the save.
  form->treObject->setCurrentItem(slot);
  form->actObjects_CustomProperty_DeleteExecute();
  EXPECT_EQ(slot->text(0), QString::fromUtf8(methtree::kUndefined));
  form->actObjects_Methodology_SaveExecute();
  // A cleared slot goes back as null; the placeholder caption in the tree is never stored.
  EXPECT_TRUE(Scalar(QStringLiteral("SELECT FreeText21Label FROM dbObjectType WHERE ObjectType = 10")).isNull());
  // Page screenshots.
  zorvtest::ShowForTest(*form);
  // Opens the path from dimension to type to its first group, so that the picture shows the
  // characteristics.
  form->treObject->expandItem(TypeNode(10)->parent());
  form->treObject->expandItem(TypeNode(10));
  form->treObject->expandItem(TypeNode(10)->child(0));
  zorvtest::SaveScreenshot(*form, QStringLiteral("method_objects_page"));
  form->SelectPage(0);
  zorvtest::SaveScreenshot(*form, QStringLiteral("method_methodology_page"));
  form->hide();
}

TEST_P(MethodObject, FilesAreCreatedAndRestoredThroughThePage)
{
  form->FormShow();
  QString chosen;
  // Replaces the file dialog: saving accepts the proposed path and remembers it, opening returns
  // that same path, so a restore reads the file just created.
  TfrmMethodObject::SetFileChooser([&](bool save, const QString &, const QString &, const QString &proposed,
                                      QWidget *) { return save ? (chosen = proposed) : chosen; });
  zorvtest::MessageLog().clear();
  form->actBackupNames_CreateExecute();
  ASSERT_TRUE(QFileInfo::exists(chosen)) << chosen.toStdString();
  EXPECT_TRUE(QFileInfo(chosen).fileName().contains(QStringLiteral("-Method_Names")));
  EXPECT_TRUE(chosen.endsWith(QStringLiteral(".zmn")));
  // Spoils one name, so that the restore has something to bring back.
  ASSERT_EQ(SqlUpdateRows(repo.query, QStringLiteral("dbObjectType"), {{QStringLiteral("Description"), "x"}},
                          {QStringLiteral("ObjectType = ?"), {10}}),
            1);
  // Kept as a base, since the calls before this point may already have counted reloads.
  const int reloads = host.reloads;
  form->actBackupNames_RestoreExecute();
  EXPECT_NE(Scalar(QStringLiteral("SELECT Description FROM dbObjectType WHERE ObjectType = 10")).toString(),
            QStringLiteral("x"));
  EXPECT_EQ(host.reloads, reloads + 1);
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QStringLiteral("restaurado com sucesso")));
  // The chooser is static and refers to a local of this test, so it is taken away before that
  // local ends.
  TfrmMethodObject::SetFileChooser(nullptr);
}

// Texts as long as their columns allow, of characters outside the basic
// plane: every file the page writes, its restore brings back exactly.
TEST_P(MethodObject, FullLengthTextsOfFourByteCharactersComeBackFromEveryFile)
{
  // The characters given, in turn, up to the column's size; a double quote
  // sends the text through the file's exact texts.
  const auto full = [](const char *table, const char *column, const QStringList &characters) {
    // The size counts characters, while a QString counts UTF-16 units. With size 4, an emoji and a
    // quote in turn give 4 characters but 6 units. An unknown column gives an empty text, which
    // the length check below turns into a failure.
    const auto size = SchemaFindColumn(QLatin1String(table), QLatin1String(column), DialectSqlite);
    QString out;
    for (int i = 0; size && i < size->size; ++i)
      out += characters[i % characters.size()];
    return out;
  };
  const QString smile = QString::fromUtf8("😀"), han = QString::fromUtf8("𠜎"), rocket = QString::fromUtf8("🚀");
  struct Text {
    const char *table, *key, *column;
    QString text;
  };
  const Text texts[] = {
      {"dbDimensionType", "DimensionType", "Description", full("dbDimensionType", "Description", {han, "\""})},
      {"dbModelType", "ModelType", "Description", full("dbModelType", "Description", {smile})},
      {"dbObjectType", "ObjectType", "Description", full("dbObjectType", "Description", {rocket, "a"})},
      {"dbObjectType", "ObjectType", "VisioStencilName", full("dbObjectType", "VisioStencilName", {han})},
      {"dbObjectType", "ObjectType", "FreeText01Label", full("dbObjectType", "FreeText01Label", {smile, han})},
      {"dbObjectType", "ObjectType", "FreeText01Combo", full("dbObjectType", "FreeText01Combo", {rocket, ";"})},
      {"dbConnectorType", "ConnectorType", "Description", full("dbConnectorType", "Description", {smile, "\"", han})},
  };
  // The first type of each table takes the texts.
  const auto key = [&](const Text &t) {
    // Asked anew on each call; no test step changes the keys, so set and stored meet the same row.
    return Scalar(QStringLiteral("SELECT MIN(%1) FROM %2").arg(QLatin1String(t.key), QLatin1String(t.table)));
  };
  // Fatal assertions need a function returning void, and they leave only this lambda: the test
  // goes on after a failure here.
  const auto set = [&](const Text &t, const QString &value) {
    ASSERT_EQ(SqlUpdateRows(repo.query, QLatin1String(t.table), {{QLatin1String(t.column), value}},
                            {QLatin1String(t.key) + QStringLiteral(" = ?"), {key(t)}}),
              1)
        << t.column << " " << repo.query.LastError().toStdString();
  };
  const auto stored = [&](const Text &t) {
    const QVariant v = Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                  .arg(QLatin1String(t.column), QLatin1String(t.table), QLatin1String(t.key)),
                              {key(t)});
    // A text column may arrive as bytes, which are then read as UTF-8 before comparing.
    return v.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
  };
  for (const Text &t : texts) {
    // More units than characters proves that the text holds surrogate pairs, so that the test
    // really covers what it claims.
    ASSERT_GT(t.text.size(), SqlCharacterCount(t.text));
    set(t, t.text);
  }
  form->FormShow();
  QString chosen;
  TfrmMethodObject::SetFileChooser([&](bool save, const QString &, const QString &, const QString &proposed,
                                      QWidget *) { return save ? (chosen = proposed) : chosen; });
  // Member pointers let the three kinds of file run through the same steps.
  struct Group {
    const char *name;
    void (TfrmMethodObject::*create)();
    void (TfrmMethodObject::*restore)();
    // Which texts the file carries.
    std::function<bool(const Text &)> carries;
  };
  // The names file carries descriptions from several tables; the objects file carries one table
  // with its other columns too.
  const Group groups[] = {
      {"system", &TfrmMethodObject::actBackupSystem_CreateExecute, &TfrmMethodObject::actBackupSystem_RestoreExecute,
       [](const Text &) { return true; }},
      {"names", &TfrmMethodObject::actBackupNames_CreateExecute, &TfrmMethodObject::actBackupNames_RestoreExecute,
       [](const Text &t) { return QLatin1String(t.column) == u"Description"; }},
      // Its rows are all it has: texts the dump keeps.
      {"objects", &TfrmMethodObject::actBackupObjects_CreateExecute, &TfrmMethodObject::actBackupObjects_RestoreExecute,
       [](const Text &t) { return QLatin1String(t.table) == u"dbObjectType"; }},
  };
  for (const Group &g : groups) {
    SCOPED_TRACE(g.name);
    // Emptied for each group, so the success message found below cannot be an earlier group's.
    zorvtest::MessageLog().clear();
    (form.get()->*g.create)();
    ASSERT_TRUE(QFileInfo::exists(chosen)) << chosen.toStdString();
    // Spoils just the texts this file carries. The others stay at full length and are compared
    // too, so a restore that damages what it does not carry fails as well.
    for (const Text &t : texts)
      if (g.carries(t))
        set(t, QStringLiteral("x"));
    (form.get()->*g.restore)();
    ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
    EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QStringLiteral("restaurado com sucesso")))
        << zorvtest::MessageLog().last().text.toStdString();
    for (const Text &t : texts)
      EXPECT_EQ(stored(t), t.text) << t.table << "." << t.column;
    // Removed so that the next round's existence check cannot be met by this file.
    QFile::remove(chosen);
  }
  TfrmMethodObject::SetFileChooser(nullptr);
}

TEST_P(MethodObject, FlagNodesAndTheDialogShowTheStoredFlags)
{
  // Processo as seeded, and a type with every other flag set.
  const char *const columns[] = {"NameUniqueness", "NameAutobreak", "DrawShadow", "Draw3D",
                                 "TabExecution",   "TabTimes",      "TabCosts",   "TabLinks"};
  SqlColumnValues mixed;
  // Clears the even flags and sets the odd ones. As neighbours differ, a node or box shifted by
  // one place shows the wrong state.
  for (int f = 0; f < 8; ++f)
    mixed.append({QLatin1String(columns[f]), f % 2});
  ASSERT_EQ(SqlUpdateRows(repo.query, QStringLiteral("dbObjectType"), mixed, {QStringLiteral("ObjectType = ?"), {11}}),
            1);
  form->FormShow();
  ASSERT_GE(IndexOf(10), 0);
  ASSERT_GE(IndexOf(11), 0);
  std::vector<int> types{10, 11};
  for (const auto &r : form->TypeData())
    if (r.ObjectType == 145 || r.ObjectType == 146)
      types.push_back(r.ObjectType);  // two colour nodes before the flags
  for (const int type : types) {
    SCOPED_TRACE(type);
    ASSERT_TRUE(TypeNode(type));
    QTreeWidgetItem *group = TypeNode(type)->child(0);
    ASSERT_EQ(group->text(0), QStringLiteral("Características"));
    // The flag nodes stand after size, colours and border, before the two stencils.
    const int first = group->childCount() - 2 - 8;
    for (int f = 0; f < 8; ++f) {
      const int stored =
          Scalar(QStringLiteral("SELECT %1 FROM dbObjectType WHERE ObjectType = ?").arg(QLatin1String(columns[f])),
                 {type})
              .toInt();
      QTreeWidgetItem *flag = group->child(first + f);
      // The labels must stand in the same order as the column names above, as one index serves
      // both.
      EXPECT_EQ(flag->text(0), QString::fromUtf8(kMethodFlagLabels[f]));
      EXPECT_EQ(flag->data(0, methtree::kImageRole).toInt(),
                stored ? methtree::kFlagSetImage : methtree::kFlagClearImage)
          << columns[f];
    }
    // The characteristics dialog ticks the same boxes.
    TfrmMethodSizeColor *dialog = form->SizeColorDialog();
    // The dialog gets a pointer into TypeData, which stays valid only while the vector is not
    // refilled.
    ASSERT_TRUE(dialog->PrepareForObjectType(&form->TypeData()[size_t(IndexOf(type))]));
    for (int f = 0; f < 8; ++f)
      EXPECT_EQ(dialog->Flags[size_t(f)]->isChecked(),
                Scalar(QStringLiteral("SELECT %1 FROM dbObjectType WHERE ObjectType = ?").arg(QLatin1String(columns[f])),
                       {type})
                        .toInt() != 0)
          << columns[f];
  }
}

TEST_P(MethodObject, SideMenuChoosesThePagesAndTheStatusBarEndsEmpty)
{
  form->FormShow();
  zorvtest::ShowForTest(*form);
  EXPECT_TRUE(form->pagMenu->tabBar()->isHidden());
  EXPECT_EQ(form->pagMenu->currentIndex(), 1);
  EXPECT_EQ(form->pnlMenu_01->text(), QStringLiteral("Metodologia"));
  EXPECT_EQ(form->pnlMenu_02->text(), QStringLiteral("Objetos"));
  EXPECT_EQ(form->pnlMenu_02->x(), form->pnlMenu_01->x() + form->pnlMenu_01->width() + 1);
  // The cast gives both sides the same pointer type for the comparison.
  EXPECT_EQ(form->Menu.ClickedPanel(), static_cast<QWidget *>(form->pnlMenu_02));
  // Every page has its panel, and the form is wide enough to show them all.
  ASSERT_EQ(form->Menu.PanelCount(), form->pagMenu->count());
  for (int i = 0; i < form->Menu.PanelCount(); ++i) {
    const QLabel *panel = form->Menu.Panel(i);
    EXPECT_EQ(panel->text(), form->pagMenu->tabText(i));
    // Maps the panel's right edge into form coordinates, since the panel may sit inside nested
    // widgets.
    EXPECT_LE(panel->mapTo(form.get(), QPoint(panel->width(), 0)).x(), form->width()) << i;
  }
  // Sends a press and a release straight to the widget. sendEvent returns after the handlers have
  // run, so the page can be checked at once. The release reports no button held, as Qt does when
  // the last one goes up.
  const auto click = [](QWidget *w) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  };
  click(form->pnlMenu_01);
  EXPECT_EQ(form->pagMenu->currentIndex(), 0);
  EXPECT_EQ(form->pnlMenu_Underline->x(), form->pnlMenu_01->x());
  click(form->pnlMenu_02);
  EXPECT_EQ(form->pagMenu->currentIndex(), 1);
  EXPECT_EQ(form->pnlMenu_Underline->x(), form->pnlMenu_02->x());
  // The underline is not one of the menu's panels, so a click on it leads to the first page,
  // although it lies at the second panel's position just then.
  click(form->pnlMenu_Underline);
  EXPECT_EQ(form->pagMenu->currentIndex(), 0);
  // Loading and saving leave no text, no bar and no hourglass behind.
  form->MethodologyEdited = true;
  // A real change is needed, because a save skips types that are as loaded.
  form->TypeData()[size_t(IndexOf(10))].SizeX += 16;
  form->actObjects_Methodology_SaveExecute();
  EXPECT_TRUE(form->Progress.Panel(0)->text().isEmpty());
  EXPECT_FALSE(form->proExecution->isVisible());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  form->hide();
}

TEST_P(MethodObject, TheOpenModelIsReopenedOnlyWhenThereIsOne)
{
  form->FormShow();
  EXPECT_FALSE(form->RepositoryChanged);
  // Without an open model the answer is false and the host is not even asked to reopen one.
  EXPECT_FALSE(form->RefreshMainWindow(true, true));
  EXPECT_EQ(host.reopens, 0);
  host.modelOpen = true;
  // Taken here because the calls so far may have reloaded already.
  const int reloads = host.reloads;
  // The first argument asks for the open model, the second for a reload of the methodology: this
  // call reopens without reloading, and the next does the reverse.
  EXPECT_TRUE(form->RefreshMainWindow(true, false));
  EXPECT_EQ(host.reopens, 1);
  EXPECT_EQ(host.reloads, reloads);
  EXPECT_TRUE(form->RefreshMainWindow(false, true));
  EXPECT_EQ(host.reopens, 1);
  EXPECT_EQ(host.reloads, reloads + 1);
  EXPECT_EQ(host.layouts, 1);
  // A save marks the repository changed for the main window; a new showing clears it.
  form->MethodologyEdited = true;
  form->TypeData()[size_t(IndexOf(10))].SizeY += 16;
  form->actObjects_Methodology_SaveExecute();
  EXPECT_TRUE(form->RepositoryChanged);
  form->FormShow();
  EXPECT_FALSE(form->RepositoryChanged);
}

// Runs each test of the fixture once per backend, with the backend's name in the test name.
INSTANTIATE_TEST_SUITE_P(Backends, MethodObject, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
