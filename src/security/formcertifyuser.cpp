/*
 * Runs the login dialog: it collects a user ID and a password, has CertifyUser.Login check them
 * and accepts when that succeeds. Keys reach the edits through eventFilter, which keeps the real
 * password in TypedPassword while the password edit holds asterisks, so the two must be changed
 * and cleared together. A failed attempt clears the entries and may start a pause, during which
 * pauseTimer_ runs and no attempt is made. validating_ is set for the length of an attempt; it
 * stops a second one from starting inside it and silences the checks made when an edit loses
 * focus.
 */
#include "formcertifyuser.h"
#include "kzorv_functions.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

#include "clock.h"
#include "loginthrottle.h"
#include "passwordhash.h"

#include "formpasswordchange.h"
#include "messageseam.h"
#include "passwordbox.h"
#include "securityhooks.h"
#include "toolglyphs.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_messages.h"

// The destructor sets this back to null, but only when it points to the dialog being destroyed.
TfrmCertifyUser *frmCertifyUser = nullptr;

namespace {

constexpr int kUserMaxLength = 40;

// The selector names one object, as in "QLabel#pnlTop { background-color: #93A0AC; }". A bare
// "QFrame" would also colour the frames and labels inside, because QLabel derives from QFrame.
QString ColorSheet(const char *widget, const char *color)
{
  return QStringLiteral("%1 { background-color: %2; }").arg(QLatin1String(widget), QLatin1String(color));
}

// The buttons take no focus, so a click leaves it in the edit and does not set off the checks for
// leaving a field. At 80 wide, the x values 149, 230 and 311 leave one pixel between neighbours.
QToolButton *MakeButton(QWidget *parent, QAction *action, ToolGlyph glyph, int x)
{
  action->setIcon(ToolGlyphIcon(glyph));
  auto *b = new QToolButton(parent);
  b->setDefaultAction(action);
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setIconSize(QSize(32, 32));
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  b->setGeometry(x, 5, 80, 60);
  return b;
}

// Ctrl+L may also arrive as its control character: L is the 12th letter, hence character 12.
bool IsCtrlL(const QKeyEvent *key)
{
  return (key->key() == Qt::Key_L && (key->modifiers() & Qt::ControlModifier)) ||
         key->text() == QString(QChar(12));
}

bool IsEnter(const QKeyEvent *key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

}  // namespace

const QString &TfrmCertifyUser::TextInvalidUser()
{
  static const QString text = QStringLiteral(" SEGURANÇA DO SISTEMA \r\n \r\n Favor digitar \r\n \r\n usuário válido ");
  return text;
}

const QString &TfrmCertifyUser::TextInvalidPassword()
{
  static const QString text = QStringLiteral(" SEGURANÇA DO SISTEMA \r\n \r\n Favor digitar \r\n \r\n senha válida ");
  return text;
}

TfrmCertifyUser::TfrmCertifyUser(kAdoQuery *query, QWidget *parent) : QDialog(parent), CertifyUser(query)
{
  // A frameless window has no title bar to move it by; pnlTop takes that part, with its mouse
  // presses caught in eventFilter.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setWindowTitle(QStringLiteral("A P P L I C A T I O N   S E C U R I T Y"));
  setFixedSize(427, 296);
  setObjectName(QStringLiteral("frmCertifyUser"));
  setStyleSheet(ColorSheet("QDialog#frmCertifyUser", "#75828E"));
  QFont f(QStringLiteral("Segoe UI"));
  f.setPixelSize(12);
  f.setBold(true);
  setFont(f);

  pnlForm = new QFrame(this);
  pnlForm->setObjectName(QStringLiteral("pnlForm"));
  pnlForm->setGeometry(4, 4, 418, 286);
  pnlForm->setFrameStyle(QFrame::Panel | QFrame::Raised);
  pnlForm->setStyleSheet(ColorSheet("QFrame#pnlForm", "#B6C3CF"));

  pnlTop = new QLabel(pnlForm);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  pnlTop->setGeometry(0, 0, 418, 42);
  pnlTop->setAlignment(Qt::AlignCenter);
  pnlTop->setStyleSheet(ColorSheet("QLabel#pnlTop", "#93A0AC"));
  pnlTop->installEventFilter(this);

  pnlContents = new QFrame(pnlForm);
  pnlContents->setObjectName(QStringLiteral("pnlContents"));
  pnlContents->setGeometry(21, 63, 375, 132);
  pnlContents->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnlContents->setStyleSheet(ColorSheet("QFrame#pnlContents", "#ACB9C5"));

  const auto caption = [&](int y) {
    auto *l = new QLabel(pnlContents);
    l->setGeometry(22, y, 165, 30);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setStyleSheet(QStringLiteral("background-color: #BBC8D4; color: black;"));
    return l;
  };
  pnlUsername = caption(25);
  pnlPassword = caption(78);
  const auto edit = [&](int y, int maxLength) {
    auto *e = new QLineEdit(pnlContents);
    e->setGeometry(202, y, 150, 25);
    e->setMaxLength(maxLength);
    e->setStyleSheet(QStringLiteral("background-color: #CAD7E3; color: black;"));
    QFont ef(QStringLiteral("Segoe UI"));
    ef.setPixelSize(13);
    ef.setBold(true);
    e->setFont(ef);
    // A context menu would offer Paste, which changes the edit without a key press, so
    // TypedPassword would not learn of it.
    e->setContextMenuPolicy(Qt::NoContextMenu);
    e->installEventFilter(this);
    return e;
  };
  edtUsername = edit(28, kUserMaxLength);
  edtPassword = edit(81, kPasswordMaxLength);
  // Nothing can be pasted, dragged or copied out of the password edit.
  edtPassword->setAcceptDrops(false);
  setTabOrder(edtUsername, edtPassword);

  pnlBottom = new QFrame(pnlForm);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  // 286 is the height of pnlForm, so the 68 high bar starts at 218 and ends on its lower edge.
  pnlBottom->setGeometry(0, 286 - 68, 418, 68);
  pnlBottom->setStyleSheet(ColorSheet("QFrame#pnlBottom", "#ACB9C5"));

  actValidate = new QAction(QStringLiteral("Validate"), this);
  actValidate->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)});
  actHelp = new QAction(QStringLiteral("Help"), this);
  actHelp->setShortcut(QKeySequence(Qt::Key_F1));
  actClose = new QAction(QStringLiteral("Close"), this);
  actClose->setShortcut(QKeySequence(Qt::Key_Escape));
  for (QAction *a : {actValidate, actHelp, actClose}) {
    // The actions belong to the dialog as well as to the buttons, so their shortcuts work while an
    // edit has the focus.
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
  }
  connect(actValidate, &QAction::triggered, this, &TfrmCertifyUser::actValidateExecute);
  connect(actHelp, &QAction::triggered, this, &TfrmCertifyUser::actHelpExecute);
  connect(actClose, &QAction::triggered, this, &TfrmCertifyUser::actCloseExecute);
  btnHelp = MakeButton(pnlBottom, actHelp, ToolGlyph::Help, 149);
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  btnValidate = MakeButton(pnlBottom, actValidate, ToolGlyph::User, 230);
  btnValidate->setObjectName(QStringLiteral("btnValidate"));
  btnClose = MakeButton(pnlBottom, actClose, ToolGlyph::Close, 311);
  btnClose->setObjectName(QStringLiteral("btnClose"));

  lblPause = new QLabel(pnlContents);
  lblPause->setObjectName(QStringLiteral("lblPause"));
  // Fits under the password row: the caption ends at 78 + 30 = 108, and the notice ends at 128
  // inside the 132 high frame.
  lblPause->setGeometry(22, 108, 330, 20);
  lblPause->setAlignment(Qt::AlignCenter);
  lblPause->setStyleSheet(QStringLiteral("color: #7A0000; font-weight: bold;"));
  lblPause->hide();

  // While this timer runs, login is paused; there is no separate flag. pauseTick_ just refreshes
  // the seconds shown.
  pauseTimer_ = new QTimer(this);
  pauseTimer_->setSingleShot(true);
  connect(pauseTimer_, &QTimer::timeout, this, &TfrmCertifyUser::EndLoginPause);
  pauseTick_ = new QTimer(this);
  pauseTick_->setInterval(1000);
  connect(pauseTick_, &QTimer::timeout, this, &TfrmCertifyUser::UpdatePauseNotice);
  // Made now, so that the first attempt with an unknown ID takes as long
  // as one with a wrong password.
  PasswordDecoyHash();

  // Comes last, as it writes to widgets and actions that must exist by then. It replaces the
  // English captions given above.
  SetPortugueseTexts();
}

TfrmCertifyUser::~TfrmCertifyUser()
{
  WipeTypedPassword();
  if (frmCertifyUser == this)
    frmCertifyUser = nullptr;
}

void TfrmCertifyUser::SetPortugueseTexts()
{
  pnlTop->setText(StrLetterSpaceTitle(QStringLiteral("Identificação do usuário"), true));
  pnlUsername->setText(StrLetterSpaceTitle(QStringLiteral("Usuário"), true));
  pnlPassword->setText(StrLetterSpaceTitle(QStringLiteral("Senha"), true));
  edtUsername->setToolTip(QStringLiteral("Nome do usuário"));
  edtPassword->setToolTip(QStringLiteral("Senha do usuário"));
  actValidate->setText(QStringLiteral("Validar"));
  actValidate->setToolTip(QStringLiteral("Validar usuário"));
  actHelp->setText(QStringLiteral("Ajuda"));
  actHelp->setToolTip(QStringLiteral("Abrir help"));
  actClose->setText(QStringLiteral("Fechar"));
  actClose->setToolTip(QStringLiteral("Fechar programa"));
}

void TfrmCertifyUser::WipeTypedPassword()
{
  PasswordWipe(TypedPassword);
}

// Each show starts from empty fields with the focus on the user ID, so nothing from an earlier use
// of the dialog carries over.
void TfrmCertifyUser::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  if (parentWidget())
    FormCenterOver(this, parentWidget()->window());
  actResetAllExecute();
}

// accept() and reject() both hide the dialog, so this also clears the password after a login or a
// close.
void TfrmCertifyUser::hideEvent(QHideEvent *event)
{
  WipeTypedPassword();
  edtPassword->clear();
  QDialog::hideEvent(event);
}

void TfrmCertifyUser::keyPressEvent(QKeyEvent *event)
{
  // Esc is the Close command, never a silent reject.
  if (event->key() == Qt::Key_Escape) {
    // QDialog would answer Esc with reject() alone, leaving out the reset and the termination
    // request made here.
    actCloseExecute();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Four characters are the least for either field: "ana" is refused, "anas" passes. The password is
// measured by its asterisks, which works because edtPasswordKeyPress writes one for each character
// typed.
bool TfrmCertifyUser::CheckEntries()
{
  if (edtUsername->text().size() < 4) {
    MsgShowInfo(TextInvalidUser());
    edtUsername->setFocus();
    return false;
  }
  if (edtPassword->text().size() < 4) {
    MsgShowInfo(TextInvalidPassword());
    edtPassword->setFocus();
    return false;
  }
  return true;
}

void TfrmCertifyUser::actValidateExecute()
{
  // Message boxes and the password change dialog run their own event loops, in which this could be
  // called again before the first attempt has ended.
  if (validating_)
    return;
  if (LoginPaused()) {
    // The window stays usable; attempts wait for the pause to end.
    MsgShowWarning(kClassCertifyUser::TextLoginPaused());
    return;
  }
  validating_ = true;
  if (!CheckEntries()) {
    validating_ = false;
    return;
  }
  // Taken over, so that the one buffer holding it is wiped after the check.
  QString password = std::move(TypedPassword);
  // A moved-from QString may only be assigned to or destroyed, so it gets a fresh value before the
  // next key is appended.
  TypedPassword = QString();
  edtPassword->clear();
  const QString userId = edtUsername->text();
  bool ok = CertifyUser.Login(userId, password);
  // clear() alone would release the buffer with the password still in it, so the characters are
  // overwritten first. The buffer must not be shared here: fill() would then detach and overwrite
  // a new copy.
  password.fill(QChar(0));
  password.clear();
  // A correct password is not enough for an account marked for a change: cancelling that dialog
  // turns the login into a failure.
  if (ok && CertifyUser.PasswordChangeRequested)
    ok = RunRequestedPasswordChange();
  validating_ = false;
  if (ok) {
    accept();
    return;
  }
  // Also reached after a cancelled password change, when Login has already succeeded; what it
  // stored must not outlast the refusal.
  CertifyUser.Clear();
  StartLoginPause(LoginThrottle().PauseRemaining(userId, ClockNow()));
  actResetAllExecute();
}

// Zero or less means no pause. The timer must start before UpdatePauseNotice, which reads it.
// Disabling actValidate does not cover Enter in the password edit, which calls actValidateExecute
// directly; that method therefore tests LoginPaused itself.
void TfrmCertifyUser::StartLoginPause(int milliseconds)
{
  if (milliseconds <= 0)
    return;
  actValidate->setEnabled(false);
  pauseTimer_->start(milliseconds);
  pauseTick_->start();
  UpdatePauseNotice();
}

void TfrmCertifyUser::EndLoginPause()
{
  // Stopped before the notice is updated, since UpdatePauseNotice hides the label only once
  // LoginPaused is false.
  pauseTimer_->stop();
  pauseTick_->stop();
  actValidate->setEnabled(true);
  UpdatePauseNotice();
}

QString TfrmCertifyUser::PauseNoticeText(int milliseconds)
{
  // Rounds up, so the notice does not promise too short a wait: 1000 ms gives 1, 1001 gives 2 and
  // 4500 gives 5. The lower bound of 1 covers remainingTime() returning 0 when the timer is due.
  const int seconds = std::max(1, (milliseconds + 999) / 1000);
  return QStringLiteral("Muitas tentativas inválidas: aguarde ") + QString::number(seconds) +
         (seconds == 1 ? QStringLiteral(" segundo") : QStringLiteral(" segundos"));
}

void TfrmCertifyUser::UpdatePauseNotice()
{
  if (!LoginPaused()) {
    lblPause->clear();
    lblPause->hide();
    return;
  }
  lblPause->setText(PauseNoticeText(pauseTimer_->remainingTime()));
  lblPause->show();
}

bool TfrmCertifyUser::LoginPaused() const { return pauseTimer_->isActive(); }

// An account marked for a new password works only once it has one; the
// password just checked stands for the current one.
bool TfrmCertifyUser::RunRequestedPasswordChange()
{
  TfrmPasswordChange change(CertifyUser.Query, this);
  change.UserID = CertifyUser.UserID;
  change.SetCurrentPasswordRequired(false);
  // Both conditions are needed: the dialog must be accepted and must report the new password as
  // saved.
  if (ExecModal(change) != QDialog::Accepted || !change.PasswordSaved())
    return false;
  CertifyUser.PasswordChangeRequested = false;
  return true;
}

void TfrmCertifyUser::actHelpExecute() { OpenHelpTopic(100); }

void TfrmCertifyUser::actCloseExecute()
{
  CertifyUser.Reset();
  WipeTypedPassword();
  RequestProgramTermination();
  // Comes last because it ends a modal run; by the time the caller goes on, the login is reset and
  // termination requested.
  reject();
}

void TfrmCertifyUser::actResetUserExecute()
{
  edtUsername->clear();
  edtUsername->setFocus();
}

void TfrmCertifyUser::actResetPasswordExecute()
{
  // Asterisks and typed text go together; clearing one alone would leave an edit whose length no
  // longer matches the password.
  edtPassword->clear();
  WipeTypedPassword();
  edtPassword->setFocus();
}

void TfrmCertifyUser::actResetAllExecute()
{
  edtUsername->clear();
  edtPassword->clear();
  WipeTypedPassword();
  // Coming from the password edit, this move raises no message, since edtPasswordExit lets a
  // return to the user ID pass.
  edtUsername->setFocus();
}

// True means the key is used up and the edit never sees it. Enter moves on even when the ID is too
// short; the focus change then runs edtUsernameExit, which shows the message and brings the focus
// back. A typed apostrophe is dropped.
bool TfrmCertifyUser::edtUsernameKeyPress(QKeyEvent *key)
{
  if (IsEnter(key)) {
    edtPassword->setFocus();
    return true;
  }
  if (key->text() == QStringLiteral("'"))
    return true;
  if (IsCtrlL(key)) {
    actResetAllExecute();
    return true;
  }
  return false;
}

// Handles the keys itself and lets just Tab and Backtab through, so that Qt can move the focus.
// Backspace drops the whole password, not one character. Enter with fewer than four characters
// does nothing.
bool TfrmCertifyUser::edtPasswordKeyPress(QKeyEvent *key)
{
  if (key->key() == Qt::Key_Backspace || IsCtrlL(key)) {
    actResetPasswordExecute();
    return true;
  }
  if (IsEnter(key)) {
    if (edtPassword->text().size() > 3)
      actValidateExecute();
    return true;
  }
  if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
    return false;
  // Editing keys would move or cut the asterisks apart from what they stand for.
  if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) || key->key() == Qt::Key_Delete ||
      key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Home ||
      key->key() == Qt::Key_End)
    return true;
  // Ctrl+V is a character like any other: nothing is pasted.
  const QString text = key->matches(QKeySequence::Paste) ? QString(QChar(22)) : key->text();
  // Keys without text, such as Shift alone, add nothing and are used up.
  if (text.isEmpty())
    return true;
  TypedPassword += text;
  // Reaching the full length starts the check without Enter. The comparison is >= because one key
  // event can carry more than one character.
  if (TypedPassword.size() >= kPasswordMaxLength) {
    if (LoginPaused()) {
      // Kept whole until the pause ends; Validate then checks it.
      TypedPassword.truncate(kPasswordMaxLength);
      MsgShowWarning(kClassCertifyUser::TextLoginPaused());
      return true;
    }
    actValidateExecute();
    return true;
  }
  // Five typed characters show as "*****"; the edit never receives the characters themselves.
  edtPassword->setText(QString(TypedPassword.size(), QLatin1Char('*')));
  return true;
}

// Checks just the step to the password edit. next is null when the focus leaves the application,
// and then no message appears.
void TfrmCertifyUser::edtUsernameExit(QWidget *next)
{
  if (next == edtPassword && edtUsername->text().size() < 4) {
    MsgShowInfo(TextInvalidUser());
    edtUsername->setFocus();
  }
}

// Going back to the user ID, to another window or out of the application passes unchecked, so a
// short password does not hold the user there.
void TfrmCertifyUser::edtPasswordExit(QWidget *next)
{
  if (next && next != edtUsername && next->window() == this && edtPassword->text().size() < 4) {
    MsgShowInfo(TextInvalidPassword());
    edtPassword->setFocus();
  }
}

bool TfrmCertifyUser::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    // Shortcuts go first, because edtPasswordKeyPress would otherwise swallow keys like F2 or take
    // their text as part of the password.
    if ((watched == edtUsername || watched == edtPassword) && TriggerFormShortcut(this, key))
      return true;
    if (watched == edtUsername)
      return edtUsernameKeyPress(key);
    if (watched == edtPassword)
      return edtPasswordKeyPress(key);
  } else if (event->type() == QEvent::FocusOut && !validating_) {
    // Qt has already moved the focus when FocusOut arrives, so this is the widget receiving it.
    // The event still goes on to the base class and the edit.
    QWidget *next = QApplication::focusWidget();
    if (watched == edtUsername)
      edtUsernameExit(next);
    else if (watched == edtPassword)
      edtPasswordExit(next);
  } else if (event->type() == QEvent::MouseButtonPress && watched == pnlTop) {
    FormStartDrag(this, static_cast<QMouseEvent *>(event)->button());
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
