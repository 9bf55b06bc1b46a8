/*
 * Tests the merge form, which copies models, groups and whole projects between projects and moves
 * models between groups or under new parents, against real SQLite and MariaDB databases. A test
 * builds rows through small helpers, calls one of the form's Prepare methods, and confirms the
 * form with a simulated F2 key; the run has ended when the key event returns. It then reads the
 * tables back and checks the form's result fields and the logged messages. The form reaches its
 * queries, user, rights and rename setting through a fake host, so a test steers a run by changing
 * the host's fields beforehand. Failure cases take a snapshot of row counts or model rows first
 * and expect the same snapshot afterwards.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <memory>

#include "backuprepofixture.h"
#include "formmerge.h"
#include "kclasscertifyuser.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions_lookups.h"
#include "maintenancehost.h"
#include "zodov_functions_escape.h"

using repotest::Backend;

namespace {

// Stands in for the program around the form. Its fields are the answers the form receives, so a
// test changes a field between runs to change what the next run sees. The two query pointers are
// borrowed from the fixture and must be set before the form asks for them, since the accessors
// dereference them unchecked.
class FakeMergeHost : public kMergeHost {
 public:
  kAdoQuery *main = nullptr;
  kAdoQuery *aux = nullptr;
  kClassMethodology methodology;
  kClassCertifyUser user;
  bool rename = false;
  // Called while the copy runs (the form shows its running layout).
  std::function<void()> duringCopy;

  kAdoQuery &MainQuery() override { return *main; }
  kAdoQuery &AuxQuery() override { return *aux; }
  kClassMethodology *Methodology() override { return &methodology; }
  const kClassCertifyUser &User() override { return user; }
  QString CurrentProjectId() override { return QString(); }
  bool RenameOnMerge() override
  {
    // The question about renaming doubles as the test's foothold inside a run: the callback fires
    // while the form is still inside the copy, so it can look at the running layout.
    if (duringCopy)
      duringCopy();
    return rename;
  }
  QString ChangeUserName() override { return QStringLiteral("ana"); }
  QString MachineName() override { return QStringLiteral("maq"); }
  // The open model's save before a copy: fails with this reason when set.
  QString unsaved;
  // Counts the attempts, including refused ones, so a test can tell that a run asked for the save
  // at all.
  int saves = 0;
  bool SaveOpenModelForCopy(QString &why) override
  {
    ++saves;
    // An empty reason means the save went well; the text and the result cannot contradict each
    // other because both come from the same field.
    why = unsaved;
    return unsaved.isEmpty();
  }
};

// Owns what the form works on, and runs each test once per backend. The helpers fail through gtest
// assertions, and an ASSERT inside a void helper returns from that helper alone: the calling test
// goes on, so the first reported failure is the one to read.
class FormMergeTest : public backuptest::BackupRepoTest {
 protected:
  QString Tag() const override { return QStringLiteral("formmerge"); }
  void SetUp() override
  {
    BackupRepoTest::SetUp();
    // A skip in the base SetUp returns from that function only, so it has to be asked for here
    // before the connection is used.
    if (IsSkipped())
      return;
    aux.SetConnection(&connection);
    host.main = &query;
    host.aux = &aux;
    host.user.LoggedIn = true;
    host.user.UserID = QStringLiteral("ana");
    host.user.Profile = QStringLiteral("Editor");
    // Both rights are granted by default because a run is refused when either one is missing.
    host.user.Right31 = host.user.Right42 = true;
  }
  QString Suffix() const { return GetParam() == Backend::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("mariadb"); }

  QStringList ModelsOf(const QString &project)
  {
    // Rows come back as "Name|Level", for example "Top|1". The SQL has no ORDER BY, so the sorted
    // lists that the tests expect depend on the order Column returns.
    return Column(QStringLiteral("SELECT m.Name, m.ModelLevel FROM dbModel m, dbGroup g WHERE g.GroupID = m.GroupID "
                                 "AND g.DatabaseID = ?"),
                  {project});
  }
  QStringList ObjectsOf(const QString &project)
  {
    return Column(QStringLiteral("SELECT o.Name FROM dbObject o, dbGroup g WHERE g.GroupID = o.GroupID AND "
                                 "g.DatabaseID = ?"),
                  {project});
  }
  // Rows of every table, to show a failed run left nothing behind.
  QList<int> Counts()
  {
    QList<int> out;
    // The condition 1 = 1 holds for every row, so the whole table is counted. The lost connection
    // test repeats this table list in the same order to compare with this result; change both
    // together.
    for (const char *t : {"dbDatabase", "dbGroup", "dbModel", "dbObject", "dbObjectOcc", "dbConnector", "dbConnectorOcc"})
      out << SqlCountRows(query, QLatin1String(t), {QStringLiteral("1 = ?"), {1}});
    return out;
  }
  // Moving a model changes columns and not the number of models, so Counts() cannot show it. These
  // are the columns a move rewrites, plus the ID.
  QStringList ModelRows()
  {
    return Column(QStringLiteral("SELECT ModelID, GroupID, ModelIDParent, ModelLevel FROM dbModel"));
  }
  void Model(const QString &id, const QString &group, const QString &parent, const QString &name, int type, int level)
  {
    ASSERT_TRUE(DbCreateModelRow(query, id, group, parent, name, type, level, "", "u", "m"));
  }
  void Object(const QString &id, const QString &group, const QString &name, int type, const QString &child = {},
              const QString &alloc = {})
  {
    ASSERT_TRUE(DbCreateObjectRow(query, id, group, name, static_cast<unsigned char>(type), "", "", "u", "m", 0));
    // The links to the owned model and to its allocation model are written by separate updates
    // after the insert. Expecting exactly 1 changed row catches a wrong object ID, which would
    // otherwise pass as an update of nothing.
    if (!child.isEmpty()) {
      ASSERT_EQ(SqlUpdateRows(query, "dbObject", {{"ModelIDChild", child}}, {"ObjectID = ?", {id}}), 1);
    }
    if (!alloc.isEmpty()) {
      ASSERT_EQ(SqlUpdateRows(query, "dbObject", {{"ModelIDAlloc", alloc}}, {"ObjectID = ?", {id}}), 1);
    }
  }
  void Occ(const QString &id, const QString &object, const QString &model)
  {
    ASSERT_TRUE(DbCreateObjectOccRow(query, id, 10, object, model, 10, 10, 40, 40, 0, 0, 0, 0, "u", "m", 1, 0));
  }

  // Project P: group A with a chain of models Top (1) > Mid (2) > Low (3),
  // each below an object of its parent; allocation models of the owners;
  // group B; target project T with its repository group.
  void Hierarchy()
  {
    // Rows are created from the outside in, so that each row refers to rows that already exist:
    // projects, groups, models from the top down, objects, then occurrences.
    ASSERT_TRUE(DbCreateDatabaseRow(query, "D{P}", "Origem", "", "u", "m"));
    ASSERT_TRUE(DbCreateDatabaseRow(query, "D{T}", "Destino", "", "u", "m"));
    ASSERT_TRUE(DbCreateGroupRow(query, "G{R}", kObjectsRepositoryGroupName, "D{P}", "", "u", "m"));
    ASSERT_TRUE(DbCreateGroupRow(query, "G{A}", "Grupo A", "D{P}", "", "u", "m"));
    ASSERT_TRUE(DbCreateGroupRow(query, "G{B}", "Grupo B", "D{P}", "", "u", "m"));
    ASSERT_TRUE(DbCreateGroupRow(query, "G{TR}", kObjectsRepositoryGroupName, "D{T}", "", "u", "m"));
    // A parent of "0" goes with level 1, a model at the top of its tree. Below it a model's level
    // is its parent's plus one: Mid is 2 and Low is 3.
    Model("M{top}", "G{A}", "0", "Top", 20, 1);
    Model("M{mid}", "G{A}", "M{top}", "Mid", 20, 2);
    Model("M{low}", "G{A}", "M{mid}", "Low", 20, 3);
    // An allocation model hangs from the same parent as the model it accompanies, at the same
    // level: Alloc Mid lies beside Mid below Top, and Alloc Low beside Low below Mid.
    Model("M{amid}", "G{A}", "M{top}", "Alloc Mid", 21, 2);
    Model("M{alow}", "G{A}", "M{mid}", "Alloc Low", 21, 3);
    Model("M{other}", "G{B}", "0", "Other", 20, 1);
    // The owner ties the levels together: it names Mid as its child and Alloc Mid as its
    // allocation model, and the occurrence S{mid} places it in Top, Mid's parent. Dono Low does
    // the same for Low, one level further down.
    Object("O{mid}", "G{R}", "Dono Mid", 10, "M{mid}", "M{amid}");
    Object("O{low}", "G{R}", "Dono Low", 10, "M{low}", "M{alow}");
    Object("O{x}", "G{R}", "Solto", 10);
    // Stored in group A but placed in no model. It shows that neither copying nor moving picks up
    // objects merely because of the group they are kept in.
    Object("O{unused}", "G{A}", "Sem uso", 10);
    Occ("S{mid}", "O{mid}", "M{top}");
    Occ("S{low}", "O{low}", "M{mid}");
    // The same object is placed in Low and, by the next line, in Other, so it is shared between
    // the trees of two groups.
    Occ("S{x}", "O{x}", "M{low}");
    Occ("S{o}", "O{x}", "M{other}");
  }

  TfrmMerge &Form()
  {
    // Built on first use, after SetUp has filled the host, and then kept for the whole test. Later
    // runs therefore reuse the same form, which also checks that a new Prepare replaces what an
    // earlier run left behind.
    if (!form)
      form = std::make_unique<TfrmMerge>(host);
    return *form;
  }
  // Shows the form and confirms it as F2 does.
  bool Confirm()
  {
    // Showing an already visible form changes nothing, so a test may show it beforehand to inspect
    // it.
    Form().show();
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    // sendEvent delivers the key directly and returns when the handler is done, so no event loop
    // is needed and the result can be read at once. The form has to be hidden after a failed run
    // as well as after a good one.
    QCoreApplication::sendEvent(&Form(), &f2);
    EXPECT_FALSE(Form().isVisible());
    return Form().Succeeded;
  }

  // MariaDB only: the program's connection killed from a second one while
  // the restore of the run the prepare sets up writes.
  void ExpectALostConnectionLeavesTheTargetAsItWas(const std::function<void()> &prepare);

  // Members are destroyed in reverse order, so the form goes first, while the host and the query
  // it works with still exist. Keep the form declared last.
  kAdoQuery aux;
  FakeMergeHost host;
  std::unique_ptr<TfrmMerge> form;
};

TEST_P(FormMergeTest, CopyingASubLevelModelTakesItsAncestorsAndTheOwnersAllocationModels)
{
  Hierarchy();
  // Low is the deepest model, so its copy has to climb two levels to reach Top and collect an
  // owner and an allocation model at each step.
  Form().PrepareCopyModel("M{low}", "D{T}");
  Form().SourceName = QStringLiteral("Low");
  Form().TargetName = QStringLiteral("Destino");
  host.duringCopy = [&] {
    EXPECT_FALSE(Form().pnlBottom_Confirm->isVisible());
    EXPECT_TRUE(Form().barSource->isVisible());
    zorvtest::SaveScreenshot(Form(), QStringLiteral("frmMerge-running-") + Suffix());
    host.duringCopy = nullptr;
  };
  // Shown ahead of Confirm() so that the labels and the hidden progress bars can be checked while
  // the form is still waiting for an answer.
  Form().show();
  EXPECT_EQ(Form().pnlTop->text(), StrLetterSpaceTitle(QStringLiteral("Copiar modelo em outro projeto"), true));
  EXPECT_EQ(Form().pnlSource_Name->text(), QStringLiteral("   Low"));
  EXPECT_FALSE(Form().barSource->isVisible());
  zorvtest::SaveScreenshot(Form(), QStringLiteral("frmMerge-confirm-") + Suffix());
  ASSERT_TRUE(Confirm()) << Form().FailureText().toStdString();
  EXPECT_EQ(Form().barTarget->value(), Form().barTarget->maximum());
  // Low, its parent and grandparent, and the allocation models of both
  // owners (named after their owners, as a merge names them); not the other
  // group's model.
  EXPECT_EQ(ModelsOf("D{T}"), (QStringList{"Dono Low|3", "Dono Low|3", "Dono Mid|2", "Dono Mid|2", "Top|1"}));
  EXPECT_EQ(ObjectsOf("D{T}"), (QStringList{"Dono Low", "Dono Mid", "Solto"}));
  // A copy must not take anything from its source: the six models made by Hierarchy() are still
  // there.
  EXPECT_EQ(ModelsOf("D{P}").size(), 6);
  // The private file went with its folder, never in the program's folder.
  EXPECT_FALSE(Form().LastTemporaryFolder().isEmpty());
  EXPECT_FALSE(QDir(Form().LastTemporaryFolder()).exists());
  EXPECT_FALSE(Form().LastTemporaryFolder().startsWith(QCoreApplication::applicationDirPath()));
}

TEST_P(FormMergeTest, CopyingAGroupTakesItsTreeButNoDefinitionOutsideTheCopiedModels)
{
  Hierarchy();
  // A model of the group whose parent lies in another group stays out; a
  // sub-level kept in another group comes along.
  Model("M{stray}", "G{A}", "M{other}", "Stray", 20, 2);
  Model("M{below}", "G{B}", "M{low}", "Below in B", 20, 4);
  Object("O{bel}", "G{R}", "Dono Below", 10, "M{below}");
  Occ("S{bel}", "O{bel}", "M{low}");
  Form().PrepareCopyGroup("G{A}", "D{T}");
  ASSERT_TRUE(Confirm()) << Form().FailureText().toStdString();
  EXPECT_EQ(ModelsOf("D{T}"),
            (QStringList{"Dono Below|4", "Dono Low|3", "Dono Low|3", "Dono Mid|2", "Dono Mid|2", "Top|1"}));
  // "Sem uso" is kept in group A but placed in no copied model, so it is absent. "Solto" is kept
  // in the repository group and comes along because it is placed in Low.
  EXPECT_EQ(ObjectsOf("D{T}"), (QStringList{"Dono Below", "Dono Low", "Dono Mid", "Solto"}));

  // Every first-level model, however many.
  kBackupSelection selection;
  QString project;
  {
    // One transaction around all the inserts; a row that fails returns false, which makes the call
    // fail and ends the test here.
    ASSERT_TRUE(SqlInTransaction(query, [&] {
      for (int i = 0; i < 1850; ++i)
        if (!DbCreateModelRow(query, QStringLiteral("M{n%1}").arg(i), "G{B}", "0", QStringLiteral("N%1").arg(i), 20, 1,
                              "", "u", "m"))
          return false;
      return true;
    }));
  }
  // Calls the collecting step on its own, without a copy, to look at the selection itself.
  ASSERT_TRUE(Form().CollectGroupCopy(query, "G{B}", selection, project));
  EXPECT_EQ(project, QStringLiteral("D{P}"));
  // The 1850 new models, Other, and Stray, which is kept in group A but hangs from Other. Below in
  // B is kept in this group but stays out, because its parent Low belongs to group A.
  EXPECT_EQ(selection.ModelIds.size(), 1850 + 2);
}

TEST_P(FormMergeTest, AProjectCopyKeepsNamesAsTheBackupFileCarriesThem)
{
  Hierarchy();
  // An apostrophe, a CR LF line break and a character beyond 16 bits, three things that a text can
  // lose on its way through a quoted or line-based file.
  const QString quoted = QString::fromUtf8("O'Brien\r\nlinha 🚀");
  ASSERT_EQ(SqlUpdateRows(query, "dbModel", {{"Name", quoted}}, {"ModelID = ?", {"M{top}"}}), 1);
  ASSERT_EQ(SqlUpdateRows(query, "dbObject", {{"Name", QString::fromUtf8("Dito \"x\"  dois")}},
                          {"ObjectID = ?", {"O{x}"}}),
            1);
  Form().PrepareCopyProject("D{P}", "D{T}");
  ASSERT_TRUE(Confirm()) << Form().FailureText().toStdString();
  EXPECT_TRUE(ModelsOf("D{T}").contains(quoted + QStringLiteral("|1")));
  // Double quotes and doubled blanks arrive too.
  EXPECT_TRUE(ObjectsOf("D{T}").contains(QString::fromUtf8("Dito \"x\"  dois")))
      << ObjectsOf("D{T}").join(u',').toStdString();
  EXPECT_EQ(ModelsOf("D{T}").size(), 6);
}

// A copy by each drag-and-drop mode carries every text exactly: every row
// that arrives holds, column by column, what a row of the source holds.
TEST_P(FormMergeTest, EveryCopyCarriesEveryTextExactly)
{
  Hierarchy();
  // A connector occurrence joins two occurrences in one model. Dono Low already stands in Mid, so
  // Solto needs a second occurrence there to be the other end.
  Occ("S{x2}", "O{x}", "M{mid}");
  ASSERT_TRUE(DbCreateConnectorRow(query, "C{1}", "G{R}", "", 1, "O{low}", "O{x}", "u", "m"));
  ASSERT_TRUE(DbCreateConnectorOccRow(query, "D{C1}", "C{1}", "M{mid}", "S{low}", "S{x2}", 0, 0, 0));
  ASSERT_TRUE(DbCreateProjectRow(query, "C{1}", "D{P}"));
  FillTexts("D{P}");
  const QStringList tables{"dbGroup",     "dbModel",        "dbObject", "dbObjectOcc",
                           "dbConnector", "dbConnectorOcc", "dbProject"};
  // Read before the first copy, as the reference for all three cases.
  const QStringList source = ProjectRows("D{P}", tables);
  // Every text of the set stands in a row, those behind one or two U+FEFF too.
  for (const QString &t : backupfixture::LostTexts() + backupfixture::MarkedTexts())
    EXPECT_TRUE(source.join(u'\n').contains(u'[' + t + u']')) << t.toStdString();
  // The target already has a repository group of its own, so the source's row for it is not
  // expected to arrive and is taken off the project's count.
  const QStringList repository =
      ProjectRows("D{P}", {"dbGroup"}, "Name = ?", {QLatin1String(kObjectsRepositoryGroupName)});
  struct Case {
    const char *name;
    std::function<void()> prepare;
    int rows;
  };
  // The 15 rows are 1 group, 5 models, 3 objects, 4 occurrences, 1 connector and 1 connector
  // occurrence. The model copy reaches the same rows as the group copy because Low pulls in its
  // whole chain up to Top.
  const Case cases[] = {
      {"project", [&] { Form().PrepareCopyProject("D{P}", "D{T}"); }, int(source.size() - repository.size())},
      {"group", [&] { Form().PrepareCopyGroup("G{A}", "D{T}"); }, 15},
      {"model", [&] { Form().PrepareCopyModel("M{low}", "D{T}"); }, 15},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The cases add to the same target one after another, so what was there before each run is
    // subtracted to leave only that run's arrivals.
    const QStringList before = ProjectRows("D{T}", tables);
    c.prepare();
    zorvtest::MessageLog().clear();
    ASSERT_TRUE(Confirm()) << Form().FailureText().toStdString();
    EXPECT_TRUE(Form().Differences.isEmpty()) << Form().Differences.toStdString();
    EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
    const QStringList arrived = Minus(ProjectRows("D{T}", tables), before);
    // Both checks are needed: the count finds rows that went missing, and the subtraction below
    // finds rows whose text differs from the source. Neither finds both.
    EXPECT_EQ(arrived.size(), c.rows);
    EXPECT_EQ(Shown(Minus(arrived, source)), std::string());
  }
}

// The copy compares the texts that arrived with their source rows: a text
// changed on the way is told, not passed as a plain success.
TEST_P(FormMergeTest, ATextThatArrivesChangedIsTold)
{
  Hierarchy();
  FillTexts("D{P}");
  // The target's database changes one text of every object it takes.
  trigger = QStringLiteral("zorv_change_text");
  // The backends need different triggers. SQLite cannot assign to NEW, so the row is updated after
  // its insert; MariaDB does not let a trigger update the table it fires on, so the value is
  // replaced before the insert.
  const QString body = GetParam() == Backend::Sqlite
                           ? QStringLiteral("AFTER INSERT ON dbObject FOR EACH ROW BEGIN UPDATE dbObject SET Keyword "
                                            "= 'mudou' WHERE ObjectID = NEW.ObjectID; END")
                           : QStringLiteral("BEFORE INSERT ON dbObject FOR EACH ROW SET NEW.Keyword = 'mudou'");
  ASSERT_GE(SqlExecute(query, QStringLiteral("CREATE TRIGGER ") + trigger + u' ' + body), 0)
      << query.LastError().toStdString();
  zorvtest::MessageLog().clear();
  Form().PrepareCopyModel("M{low}", "D{T}");
  // The rows did arrive, so the run counts as succeeded; the changed texts show up in Differences
  // and in a warning instead.
  ASSERT_TRUE(Confirm()) << Form().FailureText().toStdString();
  // The 3 objects are those a copy of Low takes: Dono Low, Dono Mid and Solto.
  EXPECT_TRUE(Form().Differences.contains(QString::fromUtf8("objetos: 3 com textos diferentes da origem (Keyword)")))
      << Form().Differences.toStdString();
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(zorvtest::MessageLog().last().kind, MsgKind::Warning);
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QStringLiteral("Keyword")));
}

// Names as long as their columns allow that a copy gives a suffix: cut to
// leave it room, never inside a character; the copy goes through and the
// user is told which names were cut.
TEST_P(FormMergeTest, ALongNameThatACopySuffixesIsShortenedAndTold)
{
  Hierarchy();
  // One character, but two UTF-16 units in a QString. The limits in this test count characters, so
  // size() would give a number that is too high.
  const QString rocket = QString::fromUtf8("🚀");
  // A group of 90 characters copied twice: " #01" takes four of them.
  const QString group = QString(85, u'g') + rocket + rocket + QStringLiteral("xyz");
  ASSERT_EQ(SqlUpdateRows(query, "dbGroup", {{"Name", group}}, {"GroupID = ?", {"G{A}"}}), 1)
      << query.LastError().toStdString();
  // An object of 250 characters, named alike in the target, copied with
  // renaming: " #1" takes three.
  const QString object = QString(246, u'o') + rocket + rocket + QStringLiteral("zz");
  ASSERT_EQ(SqlInsertRow(query, "dbObjectType", {{"ObjectType", 13}, {"Description", "Evento"}, {"NameUniqueness", 1}}),
            1);
  ASSERT_EQ(SqlInsertRow(query, "dbModelObject", {{"ModelType", 20}, {"ListPosition", 1}, {"ObjectType", 13}}), 1);
  // The methodology reads the object types from the database, so it is loaded after the rows above
  // are inserted. The check that follows makes sure type 13 really asks for unique names, without
  // which the clash would prove nothing.
  host.methodology.LoadObjectTypes(query);
  ASSERT_TRUE(host.methodology.GetObjectTypeNameUniqueness(13));
  Object("O{long}", "G{R}", object, 13);
  Occ("S{long}", "O{long}", "M{low}");
  // Same name and type, already in the target's repository group: this is the clash that makes the
  // copied object take a suffix.
  Object("O{tlong}", "G{TR}", object, 13);

  zorvtest::MessageLog().clear();
  Form().PrepareCopyGroup("G{A}", "D{T}");
  ASSERT_TRUE(Confirm()) << Form().FailureText().toStdString();
  // The first copy finds no group of that name in the target, so nothing is shortened and nothing
  // is told. The streamed text is evaluated only when the check fails, so last() is not called on
  // an empty log.
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty()) << zorvtest::MessageLog().last().text.toStdString();

  struct Case {
    const char *name;
    std::function<void()> prepare;
    bool rename;
    QString cut;
    const char *kind;
  };
  const Case cases[] = {
      {"group copied again", [&] { Form().PrepareCopyGroup("G{A}", "D{T}"); }, false,
       QString(85, u'g') + rocket + QStringLiteral(" #01"), "grupo"},
      {"object copied with renaming", [&] { Form().PrepareCopyModel("M{low}", "D{T}"); }, true,
       QString(246, u'o') + rocket + QStringLiteral(" #1"), "objeto"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the run, because the form asks the host for it while copying.
    host.rename = c.rename;
    zorvtest::MessageLog().clear();
    c.prepare();
    ASSERT_TRUE(Confirm()) << Form().FailureText().toStdString();
    const QStringList names = c.rename ? ObjectsOf("D{T}")
                                       : Column(QStringLiteral("SELECT Name FROM dbGroup WHERE DatabaseID = ?"), {"D{T}"});
    EXPECT_TRUE(names.contains(c.cut)) << names.join(u',').toStdString();
    // A shortened name is reported by the warning but does not count as a difference from the
    // source.
    EXPECT_TRUE(Form().Differences.isEmpty()) << Form().Differences.toStdString();
    ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
    const auto &shown = zorvtest::MessageLog().last();
    EXPECT_EQ(shown.kind, MsgKind::Warning);
    EXPECT_TRUE(shown.text.contains(QStringLiteral("Nomes encurtados"))) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(QLatin1String(c.kind) + QStringLiteral(" \"") + c.cut + u'"'))
        << shown.text.toStdString();
  }
}

// The model open in the program could not be saved: nothing is copied.
TEST_P(FormMergeTest, AnOpenModelThatCannotBeSavedStopsTheCopy)
{
  Hierarchy();
  const QList<int> before = Counts();
  host.unsaved = QStringLiteral("disco cheio");
  Form().PrepareCopyModel("M{low}", "D{T}");
  EXPECT_FALSE(Confirm());
  EXPECT_TRUE(Form().FailureText().contains(QStringLiteral("disco cheio"))) << Form().FailureText().toStdString();
  EXPECT_TRUE(Form().FailureText().contains(QStringLiteral("Nada foi copiado")));
  EXPECT_EQ(Counts(), before);
  EXPECT_EQ(host.saves, 1);
  host.unsaved.clear();
  // Confirmed again without a new Prepare: a run stopped by the failed save keeps its request, and
  // the same copy goes through once the save works. The save is attempted anew, which brings the
  // count to 2.
  ASSERT_TRUE(Confirm()) << Form().FailureText().toStdString();
  EXPECT_EQ(host.saves, 2);
}

TEST_P(FormMergeTest, AFailedCopyLeavesTheTargetAsItWasAndSaysWhy)
{
  Hierarchy();
  const QList<int> before = Counts();
  struct Case {
    const char *name;
    std::function<void()> arrange;
  };
  // The copy goes through a file, so it can fail at two stages: while that file is written, and
  // while its rows are inserted into the target. The trigger is not dropped inside the loop, so
  // its case comes last.
  const Case cases[] = {
      {"write", [] { SetBackupWriteFaultsForTests(3, false); }},
      {"restore", [&] { Trigger(QStringLiteral("dbObjectOcc"), QStringLiteral("BEFORE INSERT")); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    zorvtest::MessageLog().clear();
    Form().PrepareCopyModel("M{low}", "D{T}");
    EXPECT_FALSE(Confirm());
    EXPECT_EQ(Counts(), before);
    ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
    // Either wording is accepted, since the two stages need not report the failure in the same
    // words.
    EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QStringLiteral("Nada foi copiado")) ||
                zorvtest::MessageLog().last().text.contains(QStringLiteral("ficou como estava")));
    EXPECT_FALSE(QDir(Form().LastTemporaryFolder()).exists());
    // Takes the write fault back, so that the next case fails because of its trigger and not
    // because of the file.
    SetBackupWriteFaultsForTests(-1, false);
  }
}

TEST_P(FormMergeTest, MovingAModelToAnotherGroupMovesItsSubtreeOnly)
{
  Hierarchy();
  Form().PrepareMoveModelToGroup("M{mid}", "G{B}");
  ASSERT_TRUE(Confirm()) << Form().FailureText().toStdString();
  // Mid takes Low and Alloc Low along, as both hang from it. Alloc Mid hangs from Top, so it is
  // not part of the subtree and stays in group A. The levels do not change, because the parent
  // link of Mid is kept.
  EXPECT_EQ(Column("SELECT Name, GroupID, ModelLevel FROM dbModel WHERE GroupID = ?", {"G{B}"}),
            (QStringList{"Alloc Low|G{B}|3", "Low|G{B}|3", "Mid|G{B}|2", "Other|G{B}|1"}));
  EXPECT_EQ(SqlSelectValue(query, "GroupID", "dbObject", {"ObjectID = ?", {"O{unused}"}}), QStringLiteral("G{A}"));
  EXPECT_EQ(SqlGetParentModelId(query, "M{mid}"), QStringLiteral("M{top}"));

  // A refused update leaves every row as it was.
  Trigger(QStringLiteral("dbModel"), QStringLiteral("BEFORE UPDATE"));
  // Taken after the first move has succeeded, so the refused move back must leave the subtree in
  // group B.
  const QStringList rows = ModelRows();
  zorvtest::MessageLog().clear();
  Form().PrepareMoveModelToGroup("M{mid}", "G{A}");
  EXPECT_FALSE(Confirm());
  EXPECT_EQ(ModelRows(), rows);
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QString::fromUtf8("não pôde ser movido")));
}

TEST_P(FormMergeTest, MovingUnderAnotherParentKeepsTheDepthAndCarriesTheOwner)
{
  Hierarchy();
  // Mid (2, with Low at 3) goes below Deep (3): 4 and 5.
  Model("M{x1}", "G{B}", "M{other}", "X1", 20, 2);
  // Deep is at level 3, so Mid goes from 2 to 4. Everything below it shifts by the same two
  // levels, which takes Low from 3 to 5.
  Model("M{deep}", "G{B}", "M{x1}", "Deep", 20, 3);
  // A connector occurrence keeps the owner's old occurrence of Low's owner.
  Occ("S{peer}", "O{x}", "M{mid}");
  ASSERT_TRUE(DbCreateConnectorRow(query, "C{1}", "G{R}", "", 1, "O{low}", "O{x}", "u", "m"));
  // Ties S{low}, the occurrence of Low's owner in Mid, to a connector. The second move below
  // depends on it to show that an occurrence in use is not removed.
  ASSERT_TRUE(DbCreateConnectorOccRow(query, "D{c}", "C{1}", "M{mid}", "S{low}", "S{peer}", 0, 0, 0));

  Form().PrepareMoveModelUnderParent("M{mid}", "G{B}", "M{deep}", "O{mid}", 10);
  ASSERT_TRUE(Confirm()) << Form().FailureText().toStdString();
  // Alloc Mid follows Mid to the new parent Deep although it is no descendant of Mid: under a new
  // parent the owner's allocation model moves too, unlike in a move to another group. Alloc Low
  // keeps its parent Mid and only shifts its level.
  EXPECT_EQ(Column("SELECT Name, GroupID, ModelIDParent, ModelLevel FROM dbModel WHERE ModelID IN (?, ?, ?, ?)",
                   {"M{mid}", "M{low}", "M{alow}", "M{amid}"}),
            (QStringList{"Alloc Low|G{B}|M{mid}|5", "Alloc Mid|G{B}|M{deep}|4", "Low|G{B}|M{mid}|5",
                         "Mid|G{B}|M{deep}|4"}));
  EXPECT_EQ(Form().MovedAllocModelID, QStringLiteral("M{amid}"));
  EXPECT_EQ(Form().ParentModelID(), QStringLiteral("M{deep}"));
  // The owner now occurs in its new parent with its type's size and
  // colours, and no longer in the old one (nothing connected it there).
  ASSERT_TRUE(SqlOpenQuery(query, "SELECT SizeX, SizeY, Color, BorderColor, ObjectOccType FROM dbObjectOcc WHERE "
                                  "ObjectID = ? AND ModelID = ?",
                           {"O{mid}", "M{deep}"}));
  ASSERT_FALSE(query.Eof());
  const QSize size = host.methodology.GetObjectTypeSize(10);
  EXPECT_EQ(query.Field(0).toInt(), size.width());
  EXPECT_EQ(query.Field(1).toInt(), size.height());
  EXPECT_EQ(query.Field(2).toInt(), host.methodology.GetObjectTypeColor(10));
  EXPECT_EQ(query.Field(3).toInt(), host.methodology.GetObjectTypeBorderColor(10));
  EXPECT_EQ(query.Field(4).toInt(), 10);
  // No connector occurrence used the old occurrence in Top, so the move deleted it.
  EXPECT_EQ(SqlCountRows(query, "dbObjectOcc", {"ObjectID = ? AND ModelID = ?", {"O{mid}", "M{top}"}}), 0);

  // Low under Other: its owner's occurrence in Mid is kept, a connector
  // occurrence uses it.
  Form().PrepareMoveModelUnderParent("M{low}", "G{B}", "M{other}", "O{low}", 10);
  ASSERT_TRUE(Confirm()) << Form().FailureText().toStdString();
  EXPECT_EQ(SqlCountRows(query, "dbObjectOcc", {"ObjectID = ? AND ModelID = ?", {"O{low}", "M{mid}"}}), 1);
  // Other is at level 1, so Low comes up from 5 to 2.
  EXPECT_EQ(SqlGetModelLevel(query, "M{low}"), 2);

  // A refused occurrence takes every model change back.
  Trigger(QStringLiteral("dbObjectOcc"), QStringLiteral("BEFORE INSERT"));
  const QStringList rows = ModelRows();
  // Dono Low has no occurrence in Top, so this move has to insert one and runs into the trigger.
  Form().PrepareMoveModelUnderParent("M{low}", "G{A}", "M{top}", "O{low}", 10);
  EXPECT_FALSE(Confirm());
  EXPECT_EQ(ModelRows(), rows);
}

TEST_P(FormMergeTest, CancelInvalidModeAndMissingRightsChangeNothing)
{
  Hierarchy();
  const QList<int> before = Counts();
  const QStringList rows = ModelRows();
  // Cancel by Esc.
  Form().PrepareMoveModelToGroup("M{mid}", "G{B}");
  Form().show();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Sent straight to the form like F2 in Confirm(), so cancelling is complete when the call
  // returns.
  QCoreApplication::sendEvent(&Form(), &esc);
  EXPECT_FALSE(Form().isVisible());
  EXPECT_FALSE(Form().Succeeded);
  // An invalid mode is told and confirming it does nothing.
  zorvtest::MessageLog().clear();
  Form().SetModeForTests(7);
  EXPECT_FALSE(Confirm());
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(zorvtest::MessageLog().first().text, QStringLiteral("Merge option not valid"));
  // Rights checked again at the run.
  struct Case {
    bool right31, right42;
  };
  // Each right is missing once while the other is granted, which shows that copying and moving
  // both need the two of them.
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    host.user.Right31 = c.right31;
    host.user.Right42 = c.right42;
    // The numbers just pick the branch below: 13 prepares a model copy and 21 a move to another
    // group.
    for (int mode : {13, 21}) {
      zorvtest::MessageLog().clear();
      if (mode == 13)
        Form().PrepareCopyModel("M{low}", "D{T}");
      else
        Form().PrepareMoveModelToGroup("M{mid}", "G{B}");
      EXPECT_FALSE(Confirm());
      ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
      EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QString::fromUtf8("permissão")));
    }
  }
  // One comparison at the end covers the cancelled run, the invalid mode and all four refused
  // runs, since none of them may write.
  EXPECT_EQ(Counts(), before);
  EXPECT_EQ(ModelRows(), rows);
}

TEST_P(FormMergeTest, WhatChangedSinceTheDragIsToldAndNothingIsWritten)
{
  Hierarchy();
  // A loop of parent links among the rows.
  Model("M{l1}", "G{B}", "M{l2}", "Laço 1", 20, 1);
  Model("M{l2}", "G{B}", "M{l1}", "Laço 2", 20, 1);
  Object("O{l1}", "G{R}", "Dono laço", 10, "M{l1}");
  // Taken after the loop rows are added, so that they belong to the expected state.
  const QList<int> before = Counts();
  const QStringList rows = ModelRows();
  struct Case {
    const char *name;
    std::function<void()> prepare;
  };
  // Each request carries an ID or a relation that no longer fits the rows. "Below itself" puts Mid
  // under Low, which hangs from Mid; "owner changed" names Solto, which does not own Mid; the last
  // one hangs a model from its own parent inside the loop.
  const Case cases[] = {
      {"model gone", [&] { Form().PrepareCopyModel("M{none}", "D{T}"); }},
      {"target project gone", [&] { Form().PrepareCopyGroup("G{A}", "D{gone}"); }},
      {"moved model gone", [&] { Form().PrepareMoveModelToGroup("M{none}", "G{B}"); }},
      {"group of another project", [&] { Form().PrepareMoveModelToGroup("M{mid}", "G{TR}"); }},
      {"below itself", [&] { Form().PrepareMoveModelUnderParent("M{mid}", "G{A}", "M{low}", "O{mid}", 10); }},
      {"owner changed", [&] { Form().PrepareMoveModelUnderParent("M{mid}", "G{B}", "M{other}", "O{x}", 10); }},
      {"parent loop", [&] { Form().PrepareMoveModelUnderParent("M{l1}", "G{B}", "M{l2}", "O{l1}", 10); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    zorvtest::MessageLog().clear();
    c.prepare();
    EXPECT_FALSE(Confirm());
    EXPECT_FALSE(zorvtest::MessageLog().isEmpty());
    EXPECT_EQ(Counts(), before);
    EXPECT_EQ(ModelRows(), rows);
  }
  // A project without a repository group receives one.
  ASSERT_EQ(SqlDeleteRows(query, "dbGroup", {"GroupID = ?", {"G{TR}"}}), 1);
  // Other is a first-level model without an owner, so it arrives alone and the group count checks
  // just the new repository group.
  Form().PrepareCopyModel("M{other}", "D{T}");
  ASSERT_TRUE(Confirm()) << Form().FailureText().toStdString();
  EXPECT_EQ(ModelsOf("D{T}"), QStringList{"Other|1"});
  EXPECT_EQ(SqlCountRows(query, "dbGroup", {"DatabaseID = ? AND Name = ?", {"D{T}", kObjectsRepositoryGroupName}}), 1);
}

TEST_P(FormMergeTest, ATreeWithALoopOrAMissingParentIsNotCopied)
{
  Hierarchy();
  // A loop of parent links above a model, and a model whose parent is gone.
  Model("M{l1}", "G{B}", "M{l2}", QString::fromUtf8("Laço 1"), 20, 2);
  Model("M{l2}", "G{B}", "M{l1}", QString::fromUtf8("Laço 2"), 20, 2);
  Model("M{l3}", "G{B}", "M{l1}", QString::fromUtf8("Abaixo do laço"), 20, 3);
  // Its parent ID belongs to no row at all, which is a different fault from the loop and has to be
  // told in different words.
  Model("M{lost}", "G{A}", "M{gone}", QString::fromUtf8("Sem pai"), 20, 2);
  Model("M{below}", "G{A}", "M{lost}", QString::fromUtf8("Abaixo"), 20, 3);
  const QList<int> before = Counts();
  struct Case {
    const char *name;
    std::function<void()> prepare;
    const char *told;
  };
  // A copy has to climb to the top of the tree. The fault is therefore also met from a model that
  // is itself in order but hangs below the broken part, such as the one at level 3 under the loop.
  const Case cases[] = {
      {"model in a loop", [&] { Form().PrepareCopyModel("M{l1}", "D{T}"); }, "ciclo"},
      {"model below a loop", [&] { Form().PrepareCopyModel("M{l3}", "D{T}"); }, "ciclo"},
      {"parent gone", [&] { Form().PrepareCopyModel("M{lost}", "D{T}"); }, "não existe"},
      {"below a parent gone", [&] { Form().PrepareCopyModel("M{below}", "D{T}"); }, "não existe"},
      {"project with both", [&] { Form().PrepareCopyProject("D{P}", "D{T}"); }, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    zorvtest::MessageLog().clear();
    c.prepare();
    EXPECT_FALSE(Confirm());
    ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
    const QString told = zorvtest::MessageLog().last().text;
    EXPECT_TRUE(told.contains(QString::fromUtf8(c.told))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Nada foi copiado"))) << told.toStdString();
    EXPECT_EQ(Counts(), before);
    EXPECT_FALSE(QDir(Form().LastTemporaryFolder()).exists());
  }
  // Without them the project copies.
  for (const char *m : {"M{l3}", "M{l1}", "M{l2}", "M{below}", "M{lost}"})
    ASSERT_EQ(SqlDeleteRows(query, "dbModel", {"ModelID = ?", {m}}), 1);
  Form().PrepareCopyProject("D{P}", "D{T}");
  ASSERT_TRUE(Confirm()) << Form().FailureText().toStdString();
  EXPECT_EQ(ModelsOf("D{T}").size(), 6);
}

TEST_P(FormMergeTest, ACopyThatDiffersFromItsSourceSaysWhatAndIsNoPlainSuccess)
{
  Hierarchy();
  // A sub-level whose owner occurs in no copied model: the owner does not
  // come along, so the merge repair removes the model it would own.
  Model("M{side}", "G{A}", "M{top}", "Lateral", 20, 2);
  // This owner gets no occurrence; the line below places Solto in the model instead. Being kept in
  // group A does not bring the owner along.
  Object("O{side}", "G{A}", "Dono lateral", 10, "M{side}");
  Occ("S{side}", "O{x}", "M{side}");
  zorvtest::MessageLog().clear();
  Form().PrepareCopyGroup("G{A}", "D{T}");
  // The run still counts as succeeded, because the rest of the group arrived; the warning tells
  // what is missing.
  ASSERT_TRUE(Confirm()) << Form().FailureText().toStdString();
  EXPECT_FALSE(ModelsOf("D{T}").contains("Lateral|2"));
  EXPECT_TRUE(Form().Differences.contains(QString::fromUtf8("sem objeto dono"))) << Form().Differences.toStdString();
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(zorvtest::MessageLog().last().kind, MsgKind::Warning);
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QString::fromUtf8("CÓPIA INCOMPLETA")));

  // A whole copy has no differences.
  zorvtest::MessageLog().clear();
  // Side hangs from Top but is no ancestor of Low, so this copy does not touch it and has nothing
  // to report.
  Form().PrepareCopyModel("M{low}", "D{T}");
  ASSERT_TRUE(Confirm()) << Form().FailureText().toStdString();
  EXPECT_TRUE(Form().Differences.isEmpty()) << Form().Differences.toStdString();
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
}

// The server drops the program's connection while the restore writes (a
// second connection kills it): nothing of the run arrives, read back
// through a connection of its own, and the user is told.
void FormMergeTest::ExpectALostConnectionLeavesTheTargetAsItWas(const std::function<void()> &prepare)
{
  Hierarchy();
  const QList<int> before = Counts();
  // Must be asked through the program's own connection, as the server answers with the ID of
  // whichever connection asks. That ID is what the second connection kills.
  ASSERT_TRUE(SqlOpenQuery(query, "SELECT CONNECTION_ID()"));
  const qlonglong id = query.Field(0).toLongLong();
  query.Close();
  const auto server = zorvtest::TestMariaDb();
  ASSERT_TRUE(server);
  // Opens a separately named connection to the same test database, independent of the one that is
  // about to be lost.
  const auto open = [&](const QString &name) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    db.setHostName(server->host);
    db.setPort(server->port);
    db.setUserName(server->user);
    db.setPassword(server->password);
    db.setDatabaseName(QStringLiteral("zorv_conn_") + Tag());
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    return db;
  };
  {
    // Lives in an inner block so that this handle and the queries on it are gone before
    // removeDatabase below; Qt warns about a connection that is still in use when it is removed.
    QSqlDatabase killer = open(QStringLiteral("formmerge-killer"));
    bool killed = false;
    // The progress bar serves as the clock: the handler runs inside the restore each time the bar
    // advances, and waiting for the value 3 lets some writing happen first.
    QObject::connect(Form().barTarget, &QProgressBar::valueChanged, [&](int value) {
      if (killed || value < 3)
        return;
      // Set before the statement is sent, so that later steps of the bar do not kill a second
      // time.
      killed = true;
      QSqlQuery k(killer);
      EXPECT_TRUE(k.exec(QStringLiteral("KILL CONNECTION %1").arg(id))) << k.lastError().text().toStdString();
    });
    zorvtest::MessageLog().clear();
    // Passed in as a function so that it runs here, after the rows exist and the handler is
    // connected.
    prepare();
    EXPECT_FALSE(Confirm());
    EXPECT_TRUE(killed);
    ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
    EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QStringLiteral("ficou como estava")))
        << zorvtest::MessageLog().last().text.toStdString();
    QList<int> after;
    for (const char *t : {"dbDatabase", "dbGroup", "dbModel", "dbObject", "dbObjectOcc", "dbConnector", "dbConnectorOcc"}) {
      QSqlQuery c(killer);
      EXPECT_TRUE(c.exec(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)));
      // A count that cannot be read becomes -1, which matches no real count and so fails the
      // comparison instead of passing unnoticed.
      after << (c.next() ? c.value(0).toInt() : -1);
    }
    EXPECT_EQ(after, before);
  }
  QSqlDatabase::removeDatabase(QStringLiteral("formmerge-killer"));
  EXPECT_FALSE(QDir(Form().LastTemporaryFolder()).exists());
}

TEST_P(FormMergeTest, AConnectionLostHalfwayLeavesTheTargetAsItWasAndIsTold)
{
  if (GetParam() != Backend::MariaDb)
    GTEST_SKIP() << "a local file has no connection to lose";
  ExpectALostConnectionLeavesTheTargetAsItWas([&] { Form().PrepareCopyGroup("G{A}", "D{T}"); });
}

// A whole project dropped onto another merges into it: the same.
TEST_P(FormMergeTest, AConnectionLostHalfwayThroughAMergeLeavesTheTargetAsItWasAndIsTold)
{
  if (GetParam() != Backend::MariaDb)
    GTEST_SKIP() << "a local file has no connection to lose";
  ExpectALostConnectionLeavesTheTargetAsItWas([&] { Form().PrepareCopyProject("D{P}", "D{T}"); });
}

// Each test above runs once for each of the two backends, with the backend's name in the test's
// name.
INSTANTIATE_TEST_SUITE_P(Backends, FormMergeTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
