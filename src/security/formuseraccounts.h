#pragma once
#include <QDialog>
#include <QString>

class QAction;
class QComboBox;
class QLabel;
class QTableWidget;
class TfrmEditAccount;
class kAdoQuery;

// The accounts list, filtered by profile, with create, change and delete.
// Other users never see the administrator's account nor their own; an
// account and its views are deleted together or not at all.
class TfrmUserAccounts : public QDialog {
  Q_OBJECT
 public:
  TfrmUserAccounts(kAdoQuery *query, TfrmEditAccount *editor, QWidget *parent = nullptr);

  void SetPortugueseTexts();
  void LoadGrid(const QString &target);
  QString GetProfileFilter() const;
  QString CurrentUserID() const;

  // The signed-in account; the opener sets it.
  QString SignedInUserID;

  QLabel *lblProfile = nullptr;
  QComboBox *cboProfile = nullptr;
  QTableWidget *dbGrid = nullptr;
  QAction *actCreate = nullptr;
  QAction *actChange = nullptr;
  QAction *actDelete = nullptr;
  QAction *actHelp = nullptr;
  QAction *actClose = nullptr;

  QString TextAllProfiles, TextDeleteMaster, TextDeleteOwn, TextDeleteLastMaster, TextDeleteFailed;

 public Q_SLOTS:
  void cboProfileChange();
  void actCreateExecute();
  void actChangeExecute();
  void actDeleteExecute();
  void actHelpExecute();
  void actCloseExecute();
  void dbGridDblClick();

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  bool DeleteAccount(const QString &userId);
  kAdoQuery *query_ = nullptr;
  TfrmEditAccount *editor_ = nullptr;
};
