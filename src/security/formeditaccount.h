#pragma once
#include <QDialog>
#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class kAdoQuery;

// True for the built-in administrator's account (exact comparison).
bool IsMasterUserId(const QString &userId);
// True when the account is the built-in administrator's or names the
// profile "Master": only the administrator may change or delete it.
bool IsMasterAccount(kAdoQuery &query, const QString &userId);

// The account editor: creates a user account or changes one. A password is
// never loaded back: in change mode the empty password box means
// "unchanged", and a typed password is stored as a hash. Values are written
// bound; a failed save keeps the editor open with what was typed.
class TfrmEditAccount : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmEditAccount(kAdoQuery *query, QWidget *parent = nullptr);
  ~TfrmEditAccount() override;

  void SetPortugueseTexts();
  void FormCreate();
  void FillProfiles(bool includeMaster);
  bool LoadUser();
  void ShowUser();
  bool InsertUser();
  bool UpdateUser();
  bool CheckUserIDLength();
  bool CheckFullNameLength();
  bool UserIDExists(const QString &userId);
  bool UserHasViews(const QString &userId);
  bool CheckProfile();
  QString GetSelectedProfile() const;
  // The policy of the password change, shared with it.
  bool CheckPasswordPolicy(const QString &password, bool plainPolicy);

  bool CreateMode = true;
  QString EditUserID;
  // The password as typed in this opening; wiped on hide and after a save.
  QString TypedPassword;
  bool WindowsIntegration = false;
  // The signed-in account; the opener sets it.
  QString SignedInUserID;

  // The account as loaded in change mode.
  bool LoadedFound = false;
  QString LoadedUserID;
  QString LoadedFullName;
  QString LoadedProfile;
  int LoadedStrong = 0;
  int LoadedDeny = 1;
  int LoadedChangeRequested = 0;

  QLabel *lblUsername = nullptr;
  QLabel *lblPassword = nullptr;
  QLabel *lblFullName = nullptr;
  QLabel *lblProfile = nullptr;
  QLabel *lblOptionPassword = nullptr;
  QLabel *lblOptionsLogin = nullptr;
  QLineEdit *edtUserID = nullptr;
  QLineEdit *edtPassword = nullptr;
  QLineEdit *edtFullName = nullptr;
  QComboBox *cboProfile = nullptr;
  QCheckBox *ckbStrongPassword = nullptr;
  QCheckBox *ckbChangePassword = nullptr;
  QCheckBox *ckbDenyWinLogin = nullptr;
  QToolButton *btnWindowsUser = nullptr;
  QAction *actSave = nullptr;
  QAction *actHelp = nullptr;
  QAction *actClose = nullptr;

  QString TitleCreate, TitleChange, TextUserIDLength, TextFullNameLength, TextUserExists, TextProfileMissing,
      TextInsertFailed, TextUpdateFailed, TextMasterGrant, TextMasterAccount;

 public Q_SLOTS:
  void actSaveExecute();
  void actHelpExecute();
  void actCloseExecute();

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  bool MayWriteProfile(const QString &profile);
  void WipePassword();
  kAdoQuery *query_ = nullptr;
};
