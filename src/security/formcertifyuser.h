#pragma once
#include <QDialog>

#include "kclasscertifyuser.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;
class kAdoQuery;

// The login dialog and the holder of the program's current user. The user
// types an ID and a password (shown as asterisks, kept only until the check
// has run); Validate signs the user in, Close ends the program.
class TfrmCertifyUser : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCertifyUser(kAdoQuery *query, QWidget *parent = nullptr);
  ~TfrmCertifyUser() override;

  bool CheckEntries();
  void SetPortugueseTexts();
  // What has been typed into the password edit and not yet checked.
  int TypedPasswordLength() const { return int(TypedPassword.size()); }
  // After repeated failures Validate waits, the window staying usable.
  bool LoginPaused() const;
  // The notice under the entries while Validate waits: what is left of the
  // pause, counted down each second; empty and hidden otherwise.
  void UpdatePauseNotice();
  static QString PauseNoticeText(int milliseconds);

  kClassCertifyUser CertifyUser;

  QFrame *pnlForm = nullptr;
  QLabel *pnlTop = nullptr;
  QFrame *pnlContents = nullptr;
  QLabel *pnlUsername = nullptr;
  QLabel *pnlPassword = nullptr;
  QLineEdit *edtUsername = nullptr;
  QLineEdit *edtPassword = nullptr;
  QFrame *pnlBottom = nullptr;
  QLabel *lblPause = nullptr;
  QToolButton *btnHelp = nullptr;
  QToolButton *btnValidate = nullptr;
  QToolButton *btnClose = nullptr;
  QAction *actValidate = nullptr;
  QAction *actHelp = nullptr;
  QAction *actClose = nullptr;

  static const QString &TextInvalidUser();
  static const QString &TextInvalidPassword();

 public Q_SLOTS:
  void actValidateExecute();
  void actHelpExecute();
  void actCloseExecute();
  void actResetUserExecute();
  void actResetPasswordExecute();
  void actResetAllExecute();
  void EndLoginPause();

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  bool edtUsernameKeyPress(QKeyEvent *key);
  bool edtPasswordKeyPress(QKeyEvent *key);
  void edtUsernameExit(QWidget *next);
  void edtPasswordExit(QWidget *next);
  void WipeTypedPassword();
  bool RunRequestedPasswordChange();

  void StartLoginPause(int milliseconds);

  QString TypedPassword;
  QTimer *pauseTimer_ = nullptr;
  QTimer *pauseTick_ = nullptr;
  bool validating_ = false;
};

// The login dialog of the run; the current user is its CertifyUser.
extern TfrmCertifyUser *frmCertifyUser;
