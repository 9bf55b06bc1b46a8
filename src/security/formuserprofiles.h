#pragma once
#include <QDialog>
#include <QString>
#include <array>

class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QTableWidget;
class kAdoQuery;

// The profile editor: name, description and the 42 numbered rights.
// Values are written bound, in one transaction; a failed save keeps the
// editor open so the typed values are not lost.
class TfrmEditProfile : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmEditProfile(kAdoQuery *query, QWidget *parent = nullptr);

  void SetPortugueseTexts();
  void SetDefaults();
  bool LoadProfile();
  void ShowProfile();
  bool CheckMinLength(QLineEdit *edit, const QString &labelText, int minimum);
  bool CheckNewProfileName();
  static QString RightValue(const QCheckBox *box);
  // The content-rights rule: right 42 forces every content right on,
  // right 41 leaves them to the user, neither turns them off.
  void FUpdateSelection();

  bool CreateMode = true;
  QString EditProfileName;
  QString NewProfileName;
  QString LoadedDescription;
  std::array<bool, 42> LoadedRights{};

  QLineEdit *edtProfile = nullptr;
  QLineEdit *edtDescription = nullptr;
  std::array<QCheckBox *, 42> ckbRight{};  // index 0 = Right01
  QCheckBox *Box(int right) const { return ckbRight[right - 1]; }
  QAction *actSave = nullptr;
  QAction *actHelp = nullptr;
  QAction *actClose = nullptr;

  QString TitleCreate, TitleChange, TextInsertFailed, TextUpdateFailed;

 public Q_SLOTS:
  void actSaveExecute();
  void actHelpExecute();
  void actCloseExecute();

 protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  bool WriteProfile();
  kAdoQuery *query_ = nullptr;
};

// The profile list: every profile with create, change and delete.
// The profile "Master" and the signed-in user's own profile are never
// deleted; a cascade of deletes runs in one transaction.
class TfrmUserProfiles : public QDialog {
  Q_OBJECT
 public:
  TfrmUserProfiles(kAdoQuery *query, TfrmEditProfile *editor, QWidget *parent = nullptr);

  void SetPortugueseTexts();
  void LoadGrid(const QString &target);
  bool CountProfileUsersAndViews(const QString &profile, int &users, int &views);
  bool DeleteProfile(const QString &profile, bool cascade);
  static QString BuildCascadeWarning(const QString &profile, int users, int views);
  QString CurrentProfile() const;

  // The signed-in account and its profile; the opener sets them.
  QString SignedInUserID;
  QString SignedInProfile;

  QTableWidget *dbGrid = nullptr;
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

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  kAdoQuery *query_ = nullptr;
  TfrmEditProfile *editor_ = nullptr;
};
