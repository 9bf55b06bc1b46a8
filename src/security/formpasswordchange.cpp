/*
 * Runs a password change dialog for one account, from typing to storing. Key presses in the three
 * password boxes reach eventFilter, which keeps the typed text in hidden strings; actSaveExecute
 * checks those strings in a fixed order and hands the new password to SavePassword. The opener
 * sets UserID, and optionally the colours and whether the current password is asked, before
 * showing, because showEvent applies them and empties the entries. Hidden strings and boxes are
 * wiped together on show, hide, save, close and destruction.
 */
#include "formpasswordchange.h"
#include "kzorv_functions.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

#include "adoquery.h"
#include "kclasscertifyuser.h"
#include "kclassencryptation.h"
#include "kdbmidas_functions.h"
#include "passwordbox.h"
#include "passwordhash.h"
#include "passwordpolicy.h"
#include "securityhooks.h"
#include "toolglyphs.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_messages.h"

TfrmPasswordChange *frmPasswordChange = nullptr;

namespace {

// Given both to the boxes and to PasswordBoxKeyPress, so the visible text and the hidden one share
// one limit.
constexpr int kEditMaxLength = 20;

void Paint(QWidget *w, QPalette::ColorRole role, const QColor &color)
{
  QPalette pal = w->palette();
  pal.setColor(role, color);
  w->setPalette(pal);
  // A child widget does not fill its own background by default, so a Window colour would not show
  // without this. The Base colour of a line edit needs no such help.
  if (role == QPalette::Window)
    w->setAutoFillBackground(true);
}

}  // namespace

TfrmPasswordChange::TfrmPasswordChange(kAdoQuery *query, QWidget *parent) : QDialog(parent), query_(query)
{
  setObjectName(QStringLiteral("frmPasswordChange"));
  // Without a frame there is no title bar: pnlTop takes its place for dragging, and the window
  // title set below serves as the heading in Box.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setWindowTitle(QStringLiteral("C H A N G E   U S E R   P A S S W O R D"));
  setFixedSize(427, 330);

  pnlForm = new QFrame(this);
  pnlForm->setObjectName(QStringLiteral("pnlForm"));
  pnlForm->setGeometry(4, 4, 418, 322);
  pnlForm->setFrameStyle(QFrame::Panel | QFrame::Raised);
  pnlTop = new QLabel(pnlForm);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  pnlTop->setGeometry(0, 0, 418, 42);
  pnlTop->setAlignment(Qt::AlignCenter);
  pnlTop->installEventFilter(this);
  pnlContents = new QFrame(pnlForm);
  pnlContents->setObjectName(QStringLiteral("pnlContents"));
  pnlContents->setGeometry(21, 55, 375, 185);
  pnlContents->setFrameStyle(QFrame::Panel | QFrame::Sunken);

  int y = 15;
  // Builds one caption and box pair and stores both in the members passed by reference. y is
  // captured by reference too, so each call moves down 40: the rows start at 15, 55, 95 and 135.
  const auto row = [&](const char *captionName, QLabel *&caption, QLineEdit *&edit) {
    caption = new QLabel(pnlContents);
    caption->setObjectName(QLatin1String(captionName));
    caption->setGeometry(15, y, 190, 30);
    edit = new QLineEdit(pnlContents);
    edit->setGeometry(215, y + 3, 145, 25);
    edit->setMaxLength(kEditMaxLength);
    // Text from the context menu or a drop would enter the box without a key press, so the hidden
    // string would not receive it.
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setAcceptDrops(false);
    edit->installEventFilter(this);
    y += 40;
  };
  row("pnlUsername", pnlUsername, edtUsername);
  row("pnlPassCurrent", pnlPassCurrent, edtPassCurrent);
  row("pnlPassTyped", pnlPassTyped, edtPassTyped);
  row("pnlPassRetyped", pnlPassRetyped, edtPassRetyped);
  // The account name is display only; showEvent fills it from UserID.
  edtUsername->setEnabled(false);
  setTabOrder(edtPassCurrent, edtPassTyped);
  setTabOrder(edtPassTyped, edtPassRetyped);

  pnlBottom = new QFrame(pnlForm);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  // 322 - 68 = 254 puts the panel flush with the bottom edge of pnlForm.
  pnlBottom->setGeometry(0, 322 - 68, 418, 68);

  actSave = new QAction(this);
  actSave->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)});
  actHelp = new QAction(this);
  actHelp->setShortcut(QKeySequence(Qt::Key_F1));
  actClose = new QAction(this);
  actClose->setShortcut(QKeySequence(Qt::Key_Escape));
  for (QAction *a : {actSave, actHelp, actClose}) {
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
  }
  connect(actSave, &QAction::triggered, this, &TfrmPasswordChange::actSaveExecute);
  connect(actHelp, &QAction::triggered, this, &TfrmPasswordChange::actHelpExecute);
  connect(actClose, &QAction::triggered, this, &TfrmPasswordChange::actCloseExecute);
  const auto button = [&](QAction *a, ToolGlyph glyph, int x) {
    a->setIcon(ToolGlyphIcon(glyph));
    auto *b = new QToolButton(pnlBottom);
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(32, 32));
    b->setAutoRaise(true);
    // A click must not take the focus from a password box: leaving the retyped box starts a save,
    // so a click on Close could otherwise save first.
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(x, 5, 80, 60);
    return b;
  };
  btnHelp = button(actHelp, ToolGlyph::Help, 149);
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  btnSave = button(actSave, ToolGlyph::Password, 230);
  btnSave->setObjectName(QStringLiteral("btnSave"));
  btnClose = button(actClose, ToolGlyph::Close, 311);
  btnClose->setObjectName(QStringLiteral("btnClose"));

  SetCaptions();
}

TfrmPasswordChange::~TfrmPasswordChange()
{
  // The boxes are children that Qt deletes after this body, so they can still be cleared here.
  WipeAll();
  // Another dialog may be registered by now; its pointer must stay.
  if (frmPasswordChange == this)
    frmPasswordChange = nullptr;
}

void TfrmPasswordChange::SetCaptions()
{
  pnlTop->setText(StrLetterSpaceTitle(QStringLiteral("Alterar senha do usuário"), true));
  pnlUsername->setText(QStringLiteral("  Nome do usuário"));
  pnlPassCurrent->setText(QStringLiteral("  Senha atual"));
  pnlPassTyped->setText(QStringLiteral("  Nova senha"));
  pnlPassRetyped->setText(QStringLiteral("  Nova senha (confirmação)"));
  actSave->setText(QStringLiteral("Alterar"));
  actHelp->setText(QStringLiteral("Ajuda"));
  actClose->setText(QStringLiteral("Fechar"));
  TextCurrentMissing = QStringLiteral("Por favor digite sua senha atual");
  TextCurrentInvalid = QStringLiteral("Senha inválida\r\n\r\nPor favor digite sua senha atual");
  TextNewMissing = QStringLiteral("Por favor digite sua nova senha");
  TextSameAsCurrent = QStringLiteral("Por favor digite uma nova senha diferente da atual");
  TextCopiesDiffer = QStringLiteral("As duas cópias da nova senha não são idênticas");
  TextSaveFailed = QStringLiteral("Sistema não pôde alterar sua senha");
}

void TfrmPasswordChange::SetColors(const std::array<int, 10> &colors)
{
  SkinDialogColors skin;
  for (size_t i = 0; i < colors.size(); ++i)
    skin[i] = ColorToQColor(colors[i]);
  ApplyColors(skin);
  // Keeps the next showEvent from replacing these colours with those of the current skin.
  colorsGiven_ = true;
}

void TfrmPasswordChange::ApplyColors(const SkinDialogColors &colors)
{
  // Palettes, not style sheets, so that the panels keep their bevels.
  Paint(this, QPalette::Window, colors[0]);
  for (QLineEdit *e : {edtUsername, edtPassCurrent, edtPassTyped, edtPassRetyped})
    Paint(e, QPalette::Base, colors[1]);
  Paint(pnlBottom, QPalette::Window, colors[2]);
  Paint(pnlContents, QPalette::Window, colors[2]);
  for (QLabel *l : {pnlUsername, pnlPassCurrent, pnlPassTyped, pnlPassRetyped})
    Paint(l, QPalette::Window, colors[3]);
  Paint(pnlTop, QPalette::Window, colors[5]);
  Paint(pnlForm, QPalette::Window, colors[6]);
}

// Unlike the colours, this setting is not reset by an opening; it holds until the next call.
void TfrmPasswordChange::SetCurrentPasswordRequired(bool required)
{
  currentRequired_ = required;
  edtPassCurrent->setEnabled(required);
}

// Both halves need clearing: emptying a box sends no key press, so its hidden string would keep
// the password.
void TfrmPasswordChange::WipeAll()
{
  for (QString *s : {&passCurrent_, &passTyped_, &passRetyped_})
    PasswordWipe(*s);
  for (QLineEdit *e : {edtPassCurrent, edtPassTyped, edtPassRetyped})
    e->clear();
}

void TfrmPasswordChange::showEvent(QShowEvent *event)
{
  // Colours handed over by the opener hold for this opening; otherwise
  // the current skin's.
  if (!colorsGiven_)
    ApplyColors(CurrentSkinDialogColors());
  colorsGiven_ = false;
  QDialog::showEvent(event);
  // Reset here and not on hiding, so that the opener can still ask PasswordSaved after the dialog
  // has closed.
  saved_ = false;
  edtUsername->setText(UserID);
  // Must come before the focus is set, since a disabled box cannot take it.
  edtPassCurrent->setEnabled(currentRequired_);
  WipeAll();
  (currentRequired_ ? edtPassCurrent : edtPassTyped)->setFocus();
  if (parentWidget())
    FormCenterOver(this, parentWidget()->window());
}

void TfrmPasswordChange::hideEvent(QHideEvent *event)
{
  WipeAll();
  QDialog::hideEvent(event);
}

QString TfrmPasswordChange::Box(const QString &message) const
{
  return windowTitle() + QStringLiteral("\r\n\r\n\r\n") + message;
}

// Null for the user name box or any other widget; eventFilter relies on that to tell password
// boxes apart.
QString *TfrmPasswordChange::HiddenOf(QLineEdit *edit)
{
  if (edit == edtPassCurrent)
    return &passCurrent_;
  if (edit == edtPassTyped)
    return &passTyped_;
  if (edit == edtPassRetyped)
    return &passRetyped_;
  return nullptr;
}

void TfrmPasswordChange::ClearEdit(QLineEdit *edit)
{
  if (QString *hidden = HiddenOf(edit))
    PasswordWipe(*hidden);
  edit->clear();
}

// An empty message shows no box, as in the policy refusal. The focus is set last, after the
// message box has closed.
void TfrmPasswordChange::Refuse(const QString &message, QLineEdit *focus, std::initializer_list<QLineEdit *> cleared)
{
  if (!message.isEmpty())
    MsgShowInfo(Box(message));
  for (QLineEdit *e : cleared)
    ClearEdit(e);
  focus->setFocus();
}

// Also used to test whether the new password equals the stored one. False without a query, for an
// empty entry, on a failed read, or unless exactly one row matches the user.
bool TfrmPasswordChange::IsCurrentPassword(const QString &userId, const QString &typedPassword)
{
  if (!query_ || typedPassword.isEmpty())
    return false;
  if (!SqlOpenQuery(*query_, QStringLiteral("SELECT UserPassword FROM dbUser WHERE UserID = ?"), {userId}) ||
      query_->RecordCount() != 1)
    return false;
  const QString stored = VariantToText(query_->Field(0));
  if (PasswordIsHash(stored))
    return PasswordHashVerify(stored, typedPassword);
  // A value from before the hashes, enciphered or as typed.
  const QString plain = kClassEncryptation::IsEnciphered(stored) ? kClassEncryptation::Decipher1(stored) : stored;
  // The comparison is exact, including case.
  return !plain.isEmpty() && plain == typedPassword;
}

// True only when the single matching row holds 1; a missing query, a failed read or another row
// count gives false.
bool TfrmPasswordChange::IsStrongPolicyOn(const QString &userId)
{
  return query_ &&
         SqlOpenQuery(*query_, QStringLiteral("SELECT OptionStrongPassword FROM dbUser WHERE UserID = ?"), {userId}) &&
         query_->RecordCount() == 1 && VariantToInt(query_->Field(0)) == 1;
}

bool TfrmPasswordChange::SavePassword(const QString &userId, const QString &newPassword)
{
  return query_ && StorePasswordHash(*query_, userId, newPassword);
}

void TfrmPasswordChange::actSaveExecute()
{
  // Message boxes opened below take the focus from the retyped box, and its FocusOut would start a
  // second save inside this one. The flag stops that.
  if (saving_ || !isVisible())
    return;
  saving_ = true;
  // Clears the flag on every way out, including the early returns below.
  struct Guard {
    bool &flag;
    ~Guard() { flag = false; }
  } guard{saving_};

  if (currentRequired_) {
    if (passCurrent_.isEmpty())
      return Refuse(TextCurrentMissing, edtPassCurrent, {edtPassCurrent});
    if (!IsCurrentPassword(UserID, passCurrent_))
      return Refuse(TextCurrentInvalid, edtPassCurrent, {edtPassCurrent});
  }
  if (passTyped_.isEmpty())
    return Refuse(TextNewMissing, edtPassTyped, {edtPassTyped});
  // The option goes in negated: a stored 1 passes false, other values pass true. Both copies are
  // cleared on refusal, since the second is useless without the first.
  if (!kClassPasswordPolicy::CheckPasswordPolicy(passTyped_, !IsStrongPolicyOn(UserID)))
    return Refuse(QString(), edtPassTyped, {edtPassTyped, edtPassRetyped});
  // Tested before the two copies are compared: with "abc" stored, "abc" and "abd" typed as the new
  // password report the sameness, not the difference.
  if (IsCurrentPassword(UserID, passTyped_))
    return Refuse(TextSameAsCurrent, edtPassTyped, {edtPassTyped, edtPassRetyped});
  if (passTyped_ != passRetyped_)
    return Refuse(TextCopiesDiffer, edtPassTyped, {edtPassTyped, edtPassRetyped});
  if (!SavePassword(UserID, passTyped_)) {
    // The entries stay, so the user can try again or close.
    MsgShowError(Box(TextSaveFailed));
    return;
  }
  // Set before accept, which ends the dialog and lets the opener read PasswordSaved.
  saved_ = true;
  WipeAll();
  accept();
}

void TfrmPasswordChange::actHelpExecute() { OpenHelpTopic(108); }

void TfrmPasswordChange::actCloseExecute()
{
  WipeAll();
  reject();
}

bool TfrmPasswordChange::eventFilter(QObject *watched, QEvent *event)
{
  auto *edit = qobject_cast<QLineEdit *>(watched);
  QString *hidden = edit ? HiddenOf(edit) : nullptr;
  if (event->type() == QEvent::KeyPress && hidden) {
    auto *key = static_cast<QKeyEvent *>(event);
    // The form's shortcuts come before the box's own handling of the key.
    if (TriggerFormShortcut(this, key))
      return true;
    // Returning true keeps the key from the line edit, which would otherwise also act on it;
    // PassOn returns false so the box handles it itself.
    switch (PasswordBoxKeyPress(edit, *hidden, key, kEditMaxLength, true)) {
      case PasswordBoxResult::FocusNext:
        // Leaving the retyped box this way sends it a FocusOut, which can start the save below.
        focusNextChild();
        return true;
      case PasswordBoxResult::PassOn:
        return false;
      case PasswordBoxResult::Handled:
        return true;
    }
    return true;
  }
  // Leaving the retyped box counts as confirming, but only with both new entries filled; otherwise
  // it is plain navigation. The event still goes on to the box, which needs it to finish losing
  // the focus.
  if (event->type() == QEvent::FocusOut && watched == edtPassRetyped && !saving_ && isVisible() &&
      !passTyped_.isEmpty() && !passRetyped_.isEmpty())
    actSaveExecute();
  else if (event->type() == QEvent::MouseButtonPress && watched == pnlTop) {
    FormStartDrag(this, static_cast<QMouseEvent *>(event)->button());
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
