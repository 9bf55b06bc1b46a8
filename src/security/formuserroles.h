#pragma once
#include <QDialog>
#include <QList>
#include <QString>
#include <QVariantList>

class QAction;
class QComboBox;
class QLabel;
class QRadioButton;
class QTableWidget;
class TfrmEditRole;
class kAdoQuery;

// The user views list: the views of one scope (whole projects, groups or
// models), filtered by user and by profile, with create, change and delete.
// Filters start empty at every opening; the scope stays from one opening to
// the next.
class TfrmUserRoles : public QDialog {
  Q_OBJECT
 public:
  TfrmUserRoles(kAdoQuery *query, TfrmEditRole *editor, QWidget *parent = nullptr);

  void SetPortugueseTexts();
  void RefreshList();
  QString GetFilterUserID() const;
  QString GetFilterProfile() const;
  // The listed rows, each with the eleven fields of the list's query:
  // user, profile, project, group, model, start, end, RightID, DatabaseID,
  // GroupID, ModelID.
  const QList<QVariantList> &Rows() const { return rows_; }

  QString TextAllUsers, TextAllProfiles;

  QTableWidget *dbGrid = nullptr;
  QComboBox *cboUsername = nullptr;
  QComboBox *cboUserID = nullptr;
  QComboBox *cboProfile = nullptr;
  QLabel *lblUsername = nullptr;
  QLabel *lblProfile = nullptr;
  QRadioButton *rdbProject = nullptr;
  QRadioButton *rdbGroup = nullptr;
  QRadioButton *rdbModel = nullptr;
  QAction *actCreate = nullptr;
  QAction *actChange = nullptr;
  QAction *actDelete = nullptr;
  QAction *actHelp = nullptr;
  QAction *actClose = nullptr;

 public Q_SLOTS:
  void actCreateExecute();
  void actChangeExecute();
  void actDeleteExecute();
  void actHelpExecute();
  void actCloseExecute();
  void dbGridDblClick();
  void rdbProjectClick();
  void rdbGroupClick();
  void rdbModelClick();
  void cboUsernameChange();

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  const QVariantList *CurrentRow() const;

  kAdoQuery *query_ = nullptr;
  TfrmEditRole *editor_ = nullptr;
  QList<QVariantList> rows_;
};
