#pragma once
#include <QDialog>
#include <array>

#include "skindialogcolors.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class kAdoQuery;

// The password change of one account: the current password (unless the
// opener has already checked it), the new one twice, the policy, and the
// new password stored as a hash. Typed passwords live only in the hidden
// texts, which are wiped whenever the dialog hides.
class TfrmPasswordChange : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPasswordChange(kAdoQuery *query, QWidget *parent = nullptr);
  ~TfrmPasswordChange() override;

  void SetCaptions();
  // The ten dialog colours of the skin (0x00BBGGRR); six are used.
  void SetColors(const std::array<int, 10> &colors);
  // Off: the current password is not asked (a change requested at login,
  // the first administrator's password); the focus starts in the new one.
  void SetCurrentPasswordRequired(bool required);
  bool CurrentPasswordRequired() const { return currentRequired_; }

  bool IsCurrentPassword(const QString &userId, const QString &typedPassword);
  bool IsStrongPolicyOn(const QString &userId);
  bool SavePassword(const QString &userId, const QString &newPassword);
  // True once this opening stored a new password.
  bool PasswordSaved() const { return saved_; }

  // The account whose password changes; the opener sets it before showing.
  QString UserID;

  QFrame *pnlForm = nullptr;
  QLabel *pnlTop = nullptr;
  QFrame *pnlContents = nullptr;
  QLabel *pnlUsername = nullptr;
  QLabel *pnlPassCurrent = nullptr;
  QLabel *pnlPassTyped = nullptr;
  QLabel *pnlPassRetyped = nullptr;
  QFrame *pnlBottom = nullptr;
  QLineEdit *edtUsername = nullptr;
  QLineEdit *edtPassCurrent = nullptr;
  QLineEdit *edtPassTyped = nullptr;
  QLineEdit *edtPassRetyped = nullptr;
  QToolButton *btnSave = nullptr;
  QToolButton *btnHelp = nullptr;
  QToolButton *btnClose = nullptr;
  QAction *actSave = nullptr;
  QAction *actHelp = nullptr;
  QAction *actClose = nullptr;

  QString TextCurrentMissing, TextCurrentInvalid, TextNewMissing, TextSameAsCurrent, TextCopiesDiffer,
      TextSaveFailed;

 public Q_SLOTS:
  void actSaveExecute();
  void actHelpExecute();
  void actCloseExecute();

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void ClearEdit(QLineEdit *edit);
  QString *HiddenOf(QLineEdit *edit);
  void Refuse(const QString &message, QLineEdit *focus, std::initializer_list<QLineEdit *> cleared);
  void WipeAll();
  void ApplyColors(const SkinDialogColors &colors);
  QString Box(const QString &message) const;

  kAdoQuery *query_ = nullptr;
  QString passCurrent_, passTyped_, passRetyped_;
  bool currentRequired_ = true;
  bool saved_ = false;
  bool saving_ = false;
  bool colorsGiven_ = false;
};

extern TfrmPasswordChange *frmPasswordChange;
