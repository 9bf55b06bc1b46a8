#pragma once
#include <QDateTime>
#include <QDialog>
#include <QString>

class QAction;
class QComboBox;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QRadioButton;
class kAdoQuery;
class kClassMethodology;

// Takes the built-in master user's item (its ID compared exactly) out of a
// pair of user boxes: that account is never offered for a view.
void ComboDropMasterUser(QComboBox *names, QComboBox *ids);

// The view editor: one user's access to a whole project, a group with its
// contents or a model with its sub-levels, for a period of whole days.
// Every value reaches SQL bound; a new view takes its id when it is written,
// so two clients never share one. A refused or failed save keeps the editor
// open with what was chosen.
class TfrmEditRole : public QDialog {
  Q_OBJECT
 public:
  // The methodology names the chosen model's type; without one the label
  // stays empty.
  TfrmEditRole(kAdoQuery *query, const kClassMethodology *methodology, QWidget *parent = nullptr);

  void SetPortugueseTexts();
  void SelectUserAndProject();
  void ShowScope();
  void LoadGroups();
  void LoadModels();
  QString GetSelectedUserID() const;
  QString GetSelectedDatabaseID() const;
  QString GetSelectedGroupID() const;
  QString GetSelectedModelID() const;
  bool CheckSelection();
  bool CheckProjectView(int skip);
  bool CheckGroupView(const QString &group, int skip);
  bool CheckModelView(int skip);
  int NextRightID();
  bool InsertView();
  bool UpdateView();

  bool CreateMode = true;
  int ViewRightID = -1;
  QString ViewUserID;
  QString ViewDatabaseID;
  QString ViewGroupID;
  QString ViewModelID;
  QDateTime ViewDateSince;
  QDateTime ViewDateUntil;
  bool GroupsLoaded = false;
  bool ModelsLoaded = false;

  QComboBox *cboUserName = nullptr;
  QComboBox *cboUserID = nullptr;
  QComboBox *cboProjectName = nullptr;
  QComboBox *cboProjectID = nullptr;
  QComboBox *cboGroupName = nullptr;
  QComboBox *cboGroupID = nullptr;
  QComboBox *cboModelName = nullptr;
  QComboBox *cboModelID = nullptr;
  QRadioButton *rdbProject = nullptr;
  QRadioButton *rdbGroup = nullptr;
  QRadioButton *rdbModel = nullptr;
  QLabel *lblModelType = nullptr;
  QDateEdit *dtpSince = nullptr;
  QDateEdit *dtpUntil = nullptr;
  QAction *actSave = nullptr;
  QAction *actHelp = nullptr;
  QAction *actClose = nullptr;

  QString TitleCreate, TitleChange;

 public Q_SLOTS:
  void actSaveExecute();
  void actHelpExecute();
  void actCloseExecute();
  void cboProjectNameChange();
  void cboModelNameChange();
  void rdbProjectEnter();
  void rdbGroupEnter();
  void rdbModelEnter();

 public:
  // Esc and F2 in any of the boxes; true when the key was used.
  bool cboUserNameKeyDown(QKeyEvent *key);

 protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void ReadChoices();
  bool CheckScope(int skip);
  // "projeto", "grupo" or "modelo" by the chosen scope.
  QString ScopeWord() const;
  void ShowModelType();
  void AskToSelect(const QString &text, QComboBox *box);

  kAdoQuery *query_ = nullptr;
  const kClassMethodology *methodology_ = nullptr;
};
