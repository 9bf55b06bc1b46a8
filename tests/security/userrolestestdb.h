/*
 * Prepares a small repository for tests of the views list and its editor, and gives them shortcuts
 * to store rows, drive the editor and read back what was saved. SetUp builds on the base fixture
 * and TearDown undoes it in reverse. Rows stored with the Add helpers go straight to the tables,
 * while CreateView works through the editor's own controls. When the list opens the editor,
 * OnEditor must have been called first to supply the answers. ViewRow and Views then query the
 * table itself, so a check doesn't depend on what a form displays.
 */
#pragma once
#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>
#include <functional>
#include <memory>

#include "formeditrole.h"
#include "formuserroles.h"
#include "kclassmethodology.h"
#include "kclassprofilerights.h"
#include "kclassuserrights.h"
#include "securitytestdb.h"

namespace sectest {

// A repository with two projects, their groups and models, three accounts
// (the master user among them) and the views forms on two shared queries.
//
//   P1 "Alfa": G1 "Vendas" > G2 "Sub-vendas" (model M1 "Pedido", type 20),
//              G1 (model M0 "Venda", type 10), GR "ZORV_Objects_Repository"
//   P2 "Beta": G3 "Compras" (model M2 "Compra", type 10)
class UserRolesTest : public RepositoryTest {
 protected:
  void SetUp() override
  {
    RepositoryTest::SetUp();
    // GTEST_SKIP in the base only leaves the base's SetUp, so the skip must be tested here before
    // anything is built. TearDown still runs after a skip, with the pointers null.
    if (IsSkipped())
      return;
    // The editor comes first because the list keeps working with its pointer. Its separate query
    // leaves the result set of the list's query alone.
    editor = std::make_unique<TfrmEditRole>(&query2, &methodology);
    list = std::make_unique<TfrmUserRoles>(&query, editor.get());
    AddProfile(QStringLiteral("Analista"), {});
    AddProfile(QStringLiteral("Gestor"), {});
    AddProfile(QLatin1String(kMasterProfile), {});
    AddUserStored(QStringLiteral("ana"), QStringLiteral(""), QStringLiteral("Analista"));
    AddUserStored(QStringLiteral("bia"), QStringLiteral(""), QStringLiteral("Gestor"));
    AddUserStored(QLatin1String(kMasterUserId), QStringLiteral(""), QLatin1String(kMasterProfile));
    AddProject(QStringLiteral("P1"), QStringLiteral("Alfa"));
    AddProject(QStringLiteral("P2"), QStringLiteral("Beta"));
    // Rows go in after those they refer to: project, then group, then model, and G1 before its
    // child G2.
    AddGroup(QStringLiteral("G1"), QStringLiteral("P1"), QStringLiteral("Vendas"), QString());
    AddGroup(QStringLiteral("G2"), QStringLiteral("P1"), QStringLiteral("Sub-vendas"), QStringLiteral("G1"));
    AddGroup(QStringLiteral("GR"), QStringLiteral("P1"), QLatin1String(kObjectsRepositoryGroupName), QString());
    AddGroup(QStringLiteral("G3"), QStringLiteral("P2"), QStringLiteral("Compras"), QString());
    AddModel(QStringLiteral("M0"), QStringLiteral("G1"), QStringLiteral("Venda"), 10);
    AddModel(QStringLiteral("M1"), QStringLiteral("G2"), QStringLiteral("Pedido"), 20);
    AddModel(QStringLiteral("M2"), QStringLiteral("G3"), QStringLiteral("Compra"), 10);
  }
  void TearDown() override
  {
    // The runner's callback uses the editor and the list was given its pointer, so both go before
    // it. query2 belongs to this class and is closed here, before the base tears down.
    runner.reset();
    list.reset();
    editor.reset();
    query2.Close();
    RepositoryTest::TearDown();
  }

  void AddProject(const QString &id, const QString &name)
  {
    Exec(QStringLiteral("INSERT INTO dbDatabase (DatabaseID, Name, Option01, Option02, Option03, Option04, Option05) "
                        "VALUES (?, ?, 0, 0, 0, 0, 0)"),
         {id, name});
  }
  // The level is 1 without a parent and 2 with one, whatever the parent's own depth: G1 gets 1, G2
  // gets 2.
  void AddGroup(const QString &id, const QString &project, const QString &name, const QString &parent)
  {
    Exec(QStringLiteral("INSERT INTO dbGroup (GroupID, DatabaseID, GroupLevel, Name, GroupIDParent) "
                        "VALUES (?, ?, ?, ?, ?)"),
         {id, project, parent.isEmpty() ? 1 : 2, name,
          parent.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(parent)});
  }
  void AddModel(const QString &id, const QString &group, const QString &name, int type)
  {
    Exec(QStringLiteral("INSERT INTO dbModel (ModelID, GroupID, ModelType, ModelLevel, Width, Height, FlagOpen, Name) "
                        "VALUES (?, ?, ?, 1, 1000, 800, 0, ?)"),
         {id, group, type, name});
  }
  // A view row; empty group and model are NULL.
  void AddView(int id, const QString &user, const QString &project, const QString &group = QString(),
               const QString &model = QString(), const QVariant &profile = QVariant(QMetaType::fromType<QString>()))
  {
    // The profile doesn't pass through this: an empty, non-null profile is stored as empty text,
    // and only the default gives NULL.
    auto orNull = [](const QString &t) { return t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t); };
    Exec(QStringLiteral("INSERT INTO dbUserDatabase (RightID, UserID, UserProfile, DatabaseID, GroupID, ModelID, "
                        "DateSince, DateUntil) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
         {id, user, profile, project, orNull(group), orNull(model), QDate(2026, 1, 1), QDate(2026, 12, 31)});
  }
  int Views() { return Count(QStringLiteral("SELECT COUNT(*) FROM dbUserDatabase")); }

  // One stored view: its columns as texts ("" for NULL), dates as yyyy-MM-dd HH:mm:ss.
  QMap<QString, QString> ViewRow(int rightId)
  {
    // A missing row or a failed query gives an empty map, without failing the test here.
    kAdoQuery q(&connection);
    QMap<QString, QString> row;
    if (!SqlOpenQuery(q,
                      QStringLiteral("SELECT UserID, UserProfile, DatabaseID, GroupID, ModelID, DateSince, DateUntil "
                                     "FROM dbUserDatabase WHERE RightID = ?"),
                      {rightId}) ||
        q.Eof())
      return row;
    const char *names[] = {"UserID", "UserProfile", "DatabaseID", "GroupID", "ModelID"};
    for (int i = 0; i < 5; ++i)
      row[QLatin1String(names[i])] = q.Field(i).isNull() ? QString() : q.Field(i).toString();
    // Both NULL and empty text read as "" above, so this key tells them apart for the profile.
    row[QStringLiteral("UserProfileIsNull")] = q.Field(1).isNull() ? QStringLiteral("1") : QStringLiteral("0");
    row[QStringLiteral("DateSince")] = StoredDateTime(q.Field(5)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    row[QStringLiteral("DateUntil")] = StoredDateTime(q.Field(6)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return row;
  }

  // Relies on the two combos being parallel: the position of the id in one selects the name in the
  // other.
  static void Choose(QComboBox *names, const QComboBox *ids, const QString &id)
  {
    const int i = ComboItems(ids).indexOf(id);
    // A fatal assertion leaves only this function; the calling helper carries on with the old
    // selection.
    ASSERT_GE(i, 0) << id.toStdString();
    names->setCurrentIndex(i);
  }

  // Editor choices, as the user makes them, on the given editor (default: ours).
  TfrmEditRole &Ed(TfrmEditRole *e) { return e ? *e : *editor; }
  void ChooseUser(const QString &id, TfrmEditRole *e = nullptr) { Choose(Ed(e).cboUserName, Ed(e).cboUserID, id); }
  void ChooseProject(const QString &id, TfrmEditRole *e = nullptr)
  {
    Choose(Ed(e).cboProjectName, Ed(e).cboProjectID, id);
    // Called directly, so the handler runs even if the project was already selected and the index
    // didn't change.
    Ed(e).cboProjectNameChange();
  }
  void ChooseGroup(const QString &id, TfrmEditRole *e = nullptr)
  {
    // click() acts as the user would, so it does nothing on a disabled button.
    Ed(e).rdbGroup->click();
    Choose(Ed(e).cboGroupName, Ed(e).cboGroupID, id);
  }
  void ChooseModel(const QString &id, TfrmEditRole *e = nullptr)
  {
    Ed(e).rdbModel->click();
    Choose(Ed(e).cboModelName, Ed(e).cboModelID, id);
    Ed(e).cboModelNameChange();
  }
  // "" keeps the whole project, "G…" a group, "M…" a model.
  void ChooseScope(const QString &groupOrModel, TfrmEditRole *e = nullptr)
  {
    if (groupOrModel.startsWith(u'G'))
      ChooseGroup(groupOrModel, e);
    else if (groupOrModel.startsWith(u'M'))
      ChooseModel(groupOrModel, e);
    else
      Ed(e).rdbProject->click();
  }
  // Opens the editor in create mode, chooses and saves; a refused save
  // leaves it shown.
  void CreateView(const QString &user, const QString &project, const QString &groupOrModel = QString(),
                  TfrmEditRole *e = nullptr)
  {
    // The mode is set before the editor is shown, and the project is chosen before the group or
    // model within it.
    Ed(e).CreateMode = true;
    Ed(e).show();
    ChooseUser(user, e);
    ChooseProject(project, e);
    ChooseScope(groupOrModel, e);
    Ed(e).actSaveExecute();
  }

  // Answers the editor with `drive` when the list opens it.
  void OnEditor(std::function<void(TfrmEditRole &)> drive)
  {
    // The callback outlives this call, so it holds its own copy of drive. The result starts as
    // Rejected, so an earlier acceptance can't leak into this opening: the list sees Accepted only
    // if drive brings it about.
    runner = std::make_unique<zorvtest::ScopedModalRunner>([this, drive](QDialog &d) {
      editorOpenings++;
      d.setResult(QDialog::Rejected);
      d.show();
      drive(*editor);
      const int result = d.result();
      d.hide();
      return result;
    });
  }

  kAdoQuery query2{&connection};
  kClassMethodology methodology;
  std::unique_ptr<TfrmEditRole> editor;
  std::unique_ptr<TfrmUserRoles> list;
  std::unique_ptr<zorvtest::ScopedModalRunner> runner;
  int editorOpenings = 0;
};

}  // namespace sectest
