/*
 * Lets an administrator create or change one row of dbUser through a modal editor. The opener sets
 * CreateMode, EditUserID and SignedInUserID before showing it, because showEvent reads them to
 * load the account, fill the profile list and lock the boxes that may not change. Typed keys pass
 * through eventFilter, which collects the password in TypedPassword rather than reading it from
 * the box. Saving runs InsertUser or UpdateUser; each checks its input in turn and stops at the
 * first refusal, and the dialog closes only once a row was written. The Loaded fields carry the
 * account from LoadUser to ShowUser and UpdateUser.
 */
#include "formeditaccount.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "adminformparts.h"
#include "adoquery.h"
#include "kclassprofilerights.h"
#include "kdbmidas_functions.h"
#include "kzorv_functions.h"
#include "passwordbox.h"
#include "passwordhash.h"
#include "passwordpolicy.h"
#include "repositoryschema.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_messages.h"

namespace {

// An empty box gives an empty text, never NULL.
QVariant BoundText(const QString &text) { return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text); }

// Covers both the main Enter key and the one on the numeric keypad, which Qt reports as different
// keys.
bool IsEnterKey(const QKeyEvent *key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

}  // namespace

bool IsMasterUserId(const QString &userId) { return userId == QLatin1String(kMasterUserId); }

// The profile name of an account is stored in the Email column of dbUser, so that column is what
// gets compared. The ID is tested first, which spares the built-in account a query.
bool IsMasterAccount(kAdoQuery &query, const QString &userId)
{
  return IsMasterUserId(userId) ||
         SqlSelectValue(query, QStringLiteral("Email"), QStringLiteral("dbUser"), {QStringLiteral("UserID = ?"), {userId}}) ==
             QLatin1String(kMasterProfile);
}

TfrmEditAccount::TfrmEditAccount(kAdoQuery *query, QWidget *parent) : QDialog(parent), query_(query)
{
  // The window stays on top and has no system buttons, so it is left through the actions or the
  // keyboard.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
  auto *root = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  top->addStretch();
  // The action pointers are null until this call sets them, so the connections below have to come
  // after it.
  AddEditorActions(this, top, actHelp, actSave, actClose);
  root->addLayout(top);
  connect(actSave, &QAction::triggered, this, &TfrmEditAccount::actSaveExecute);
  connect(actHelp, &QAction::triggered, this, &TfrmEditAccount::actHelpExecute);
  connect(actClose, &QAction::triggered, this, &TfrmEditAccount::actCloseExecute);

  auto *grid = new QGridLayout;
  lblUsername = new QLabel(this);
  lblPassword = new QLabel(this);
  lblFullName = new QLabel(this);
  lblProfile = new QLabel(this);
  edtUserID = new QLineEdit(this);
  edtUserID->setMaxLength(40);
  edtPassword = new QLineEdit(this);
  edtPassword->setMaxLength(kPasswordMaxLength);
  // Nothing reaches the password box but typed keys.
  edtPassword->setContextMenuPolicy(Qt::NoContextMenu);
  edtPassword->setAcceptDrops(false);
  edtFullName = new QLineEdit(this);
  edtFullName->setMaxLength(80);
  cboProfile = new QComboBox(this);
  btnWindowsUser = new QToolButton(this);
  grid->addWidget(lblUsername, 0, 0);
  grid->addWidget(edtUserID, 0, 1);
  grid->addWidget(btnWindowsUser, 0, 2);
  grid->addWidget(lblPassword, 1, 0);
  grid->addWidget(edtPassword, 1, 1);
  grid->addWidget(lblFullName, 2, 0);
  grid->addWidget(edtFullName, 2, 1);
  grid->addWidget(lblProfile, 3, 0);
  grid->addWidget(cboProfile, 3, 1);
  root->addLayout(grid);

  lblOptionPassword = new QLabel(this);
  ckbStrongPassword = new QCheckBox(this);
  ckbChangePassword = new QCheckBox(this);
  ckbChangePassword->setChecked(true);
  lblOptionsLogin = new QLabel(this);
  ckbDenyWinLogin = new QCheckBox(this);
  for (QWidget *w : {static_cast<QWidget *>(lblOptionPassword), static_cast<QWidget *>(ckbStrongPassword),
                     static_cast<QWidget *>(ckbChangePassword), static_cast<QWidget *>(lblOptionsLogin),
                     static_cast<QWidget *>(ckbDenyWinLogin)})
    root->addWidget(w);
  // Each box that takes input sends its keys through eventFilter first. A new input box has to be
  // added here, or Enter will not move on from it and its keys will go unfiltered.
  for (QWidget *w : {static_cast<QWidget *>(edtUserID), static_cast<QWidget *>(edtPassword),
                     static_cast<QWidget *>(edtFullName), static_cast<QWidget *>(cboProfile),
                     static_cast<QWidget *>(ckbStrongPassword), static_cast<QWidget *>(ckbChangePassword),
                     static_cast<QWidget *>(ckbDenyWinLogin)})
    w->installEventFilter(this);
  // focusNextChild follows this chain, so Enter and Tab walk the boxes in the same order.
  setTabOrder(edtUserID, edtPassword);
  setTabOrder(edtPassword, edtFullName);
  setTabOrder(edtFullName, cboProfile);
  setTabOrder(cboProfile, ckbStrongPassword);
  setTabOrder(ckbStrongPassword, ckbChangePassword);
  setTabOrder(ckbChangePassword, ckbDenyWinLogin);

  // The texts come first; showEvent and the checks take their titles and messages from the members
  // filled here.
  SetPortugueseTexts();
  FormCreate();
}

TfrmEditAccount::~TfrmEditAccount() { WipePassword(); }

void TfrmEditAccount::SetPortugueseTexts()
{
  lblUsername->setText(QStringLiteral("Usuário"));
  lblPassword->setText(QStringLiteral("Senha"));
  lblFullName->setText(QStringLiteral("Nome completo"));
  lblProfile->setText(QStringLiteral("Perfil"));
  lblOptionPassword->setText(QStringLiteral("Opções de senha"));
  lblOptionsLogin->setText(QStringLiteral("Opções de login"));
  ckbStrongPassword->setText(QStringLiteral("Aplicar política de senha forte para este usuário"));
  ckbChangePassword->setText(QStringLiteral("Solicitar mudança de senha após o próximo login"));
  ckbDenyWinLogin->setText(QStringLiteral("Manual: Desativar integração com usuário do sistema"));
  btnWindowsUser->setToolTip(QStringLiteral("Nome do usuário do sistema"));
  // Both titles are kept as members because showEvent picks one of them at each opening, according
  // to CreateMode.
  TitleCreate = QStringLiteral(" C R I A R   U S U Á R I O");
  TitleChange = QStringLiteral(" A L T E R A R   U S U Á R I O");
  TextUserIDLength = QStringLiteral("VALIDAÇÃO DE ENTRADA DE DADOS\r\n\r\n\r\nO tamanho mínimo do campo Usuário é 3");
  TextFullNameLength =
      QStringLiteral("VALIDAÇÃO DE ENTRADA DE DADOS\r\n\r\n\r\nO tamanho mínimo do campo Nome completo é 3");
  TextUserExists = QStringLiteral(" CONTA DE USUÁRIO \r\n \r\n Usuário já existente \r\n \r\n Favor tentar outro ");
  TextProfileMissing =
      QStringLiteral("VALIDAÇÃO DE ENTRADA DE DADOS\r\n\r\n\r\nPor favor selecione um Perfil padrão para o usuário");
  TextInsertFailed =
      QStringLiteral("Inserção de usuário não foi realizada.\r\n\r\nFavor verificar se nome digitado já está cadastrado.");
  TextUpdateFailed = QStringLiteral(
      "Alteração de usuário não foi realizada.\r\n\r\nFavor apagar as visões do usuário antes de alterar seu nome.");
  TextMasterGrant = QStringLiteral(
      " CONTA DE USUÁRIO \r\n \r\n Somente a conta administrador padrão \r\n \r\n pode conceder o perfil Master ");
  TextMasterAccount = QStringLiteral(
      " CONTA DE USUÁRIO \r\n \r\n Somente a conta administrador padrão \r\n \r\n pode alterar ou apagar \r\n \r\n "
      "uma conta do perfil Master ");
}

// With WindowsIntegration off, showEvent keeps ckbDenyWinLogin disabled and LoadUser reports the
// option as 1 whatever the row holds.
void TfrmEditAccount::FormCreate()
{
  WindowsIntegration = false;
  btnWindowsUser->hide();
}

// The typed password lives in TypedPassword, apart from what the box displays. Both are emptied
// together; clearing only one would leave a display that no longer matches what a save would use.
void TfrmEditAccount::WipePassword()
{
  PasswordWipe(TypedPassword);
  edtPassword->clear();
}

// Without includeMaster the Master profile is left out of the list, so an ordinary user manager is
// not offered it. MayWriteProfile checks the same rule again at save time.
void TfrmEditAccount::FillProfiles(bool includeMaster)
{
  if (!query_)
    return;
  if (includeMaster)
    ComboFillFromQuery(*query_, QStringLiteral("SELECT UserProfile FROM dbUserProfile ORDER BY UserProfile ASC"),
                       cboProfile, false);
  else
    ComboFillFromQuery(*query_,
                       QStringLiteral("SELECT UserProfile FROM dbUserProfile WHERE UserProfile <> ? ORDER BY "
                                      "UserProfile ASC"),
                       cboProfile, false, {QString::fromLatin1(kMasterProfile)});
  // Unless exactly one profile is on offer, nothing is preselected, and CheckProfile then makes
  // the user choose one on purpose.
  if (cboProfile->count() != 1)
    cboProfile->setCurrentIndex(-1);
}

// Reads the account named by EditUserID into the Loaded fields. It returns false when the query
// fails or does not give exactly one row, and LoadedFound then stays false, which makes UpdateUser
// refuse to save.
bool TfrmEditAccount::LoadUser()
{
  // Nothing of an earlier opening may show for an account that is gone.
  LoadedFound = false;
  LoadedUserID.clear();
  LoadedFullName.clear();
  LoadedProfile.clear();
  LoadedStrong = 0;
  LoadedDeny = 1;
  LoadedChangeRequested = 0;
  if (!query_ ||
      !SqlOpenQuery(*query_,
                    QStringLiteral("SELECT FullName, Email, OptionStrongPassword, OptionDenyWinLogin, ") +
                        QLatin1String(kPasswordChangeRequestedColumn) + QStringLiteral(" FROM dbUser WHERE UserID = ?"),
                    {EditUserID}) ||
      query_->RecordCount() != 1)
    return false;
  LoadedFound = true;
  // This is the ID the row is stored under. UpdateUser uses it to find the row again, even when
  // the box by then holds a new ID.
  LoadedUserID = EditUserID;
  LoadedFullName = VariantToText(query_->Field(0));
  LoadedProfile = VariantToText(query_->Field(1));
  LoadedStrong = VariantToInt(query_->Field(2));
  LoadedDeny = WindowsIntegration ? VariantToInt(query_->Field(3)) : 1;
  LoadedChangeRequested = VariantToInt(query_->Field(4));
  return true;
}

// Needs LoadUser and FillProfiles to have run: it shows the loaded values and looks the profile up
// in the filled list.
void TfrmEditAccount::ShowUser()
{
  edtUserID->setText(EditUserID);
  WipePassword();
  edtFullName->setText(LoadedFullName);
  // A long text shows from its start, as it is read.
  edtUserID->setCursorPosition(0);
  edtFullName->setCursorPosition(0);
  ckbChangePassword->setChecked(LoadedChangeRequested == 1);
  // The stored profile may be missing from the list, for example Master when another user is
  // signed in. The index is then -1, nothing is selected, and an enabled box must be set before
  // CheckProfile lets a save through.
  const int index = cboProfile->findText(LoadedProfile, Qt::MatchExactly | Qt::MatchCaseSensitive);
  cboProfile->setCurrentIndex(index);
  if (index < 0)
    LoadedProfile.clear();
  ckbStrongPassword->setChecked(LoadedStrong == 1);
  ckbDenyWinLogin->setChecked(LoadedDeny == 1);
}

// Prepares the dialog afresh at every opening, since the same object can be shown again for
// another account. Everything is first unlocked and the password wiped; then the create or change
// branch fills the boxes and locks what may not be edited.
void TfrmEditAccount::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  if (parentWidget())
    FormCenterOver(this, parentWidget());
  WipePassword();
  actSave->setEnabled(true);
  // A previous opening may have locked some of these boxes, so all of them start enabled.
  for (QWidget *w : {static_cast<QWidget *>(edtUserID), static_cast<QWidget *>(edtPassword),
                     static_cast<QWidget *>(edtFullName), static_cast<QWidget *>(cboProfile),
                     static_cast<QWidget *>(ckbChangePassword), static_cast<QWidget *>(ckbStrongPassword)})
    w->setEnabled(true);
  ckbDenyWinLogin->setEnabled(WindowsIntegration);
  const bool master = IsMasterUserId(SignedInUserID);
  if (CreateMode) {
    FillProfiles(master);
    setWindowTitle(TitleCreate);
    LoadedFound = false;
    edtUserID->clear();
    edtFullName->clear();
    ckbChangePassword->setChecked(true);
    ckbStrongPassword->setChecked(false);
    ckbDenyWinLogin->setChecked(true);
  } else {
    setWindowTitle(TitleChange);
    // LoadUser copies its row into the Loaded fields before FillProfiles runs its own statement on
    // the same query object.
    LoadUser();
    FillProfiles(master);
    // The built-in administrator changing its own account may edit only the password, the full
    // name and the strong password option. Its ID and profile are fixed, because the rights checks
    // depend on them.
    if (master && IsMasterUserId(LoadedUserID)) {
      edtUserID->setEnabled(false);
      cboProfile->setEnabled(false);
      ckbChangePassword->setEnabled(false);
      ckbDenyWinLogin->setEnabled(false);
      LoadedDeny = 1;
    } else if (UserHasViews(LoadedUserID)) {
      // Rows of dbUserDatabase refer to the account by its user ID, so the ID stays locked while
      // such views exist.
      edtUserID->setEnabled(false);
    }
    ShowUser();
  }
  // Focus goes to the first box that is enabled, with the cursor after its text. If the user ID is
  // locked, that is the password box.
  for (QLineEdit *e : {edtUserID, edtPassword, edtFullName})
    if (e->isEnabled()) {
      e->setFocus();
      e->setCursorPosition(e->text().size());
      break;
    }
}

void TfrmEditAccount::hideEvent(QHideEvent *event)
{
  // Runs however the dialog is closed, by saving, by the close action or by Escape, so no typed
  // password outlives the opening.
  WipePassword();
  QDialog::hideEvent(event);
}

// Returning true consumes the key, and returning false hands it on to the box. The password box
// has its own branch, so the Enter and apostrophe rules at the end do not reach it.
bool TfrmEditAccount::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() != QEvent::KeyPress)
    return QDialog::eventFilter(watched, event);
  auto *key = static_cast<QKeyEvent *>(event);
  if (watched == edtPassword) {
    // The form's shortcuts come before the box's own handling of the key.
    if (TriggerFormShortcut(this, key))
      return true;
    // The helper updates both the box and TypedPassword. Only PassOn lets the line edit process
    // the key itself; otherwise the box could take in characters that TypedPassword lacks.
    switch (PasswordBoxKeyPress(edtPassword, TypedPassword, key, kPasswordMaxLength, false)) {
      case PasswordBoxResult::FocusNext:
        focusNextChild();
        return true;
      case PasswordBoxResult::PassOn:
        return false;
      case PasswordBoxResult::Handled:
        return true;
    }
    return true;
  }
  // Consuming Enter here keeps it from reaching the dialog, which could otherwise act on it
  // instead of moving to the next box.
  if (IsEnterKey(key)) {
    focusNextChild();
    return true;
  }
  // A typed apostrophe is dropped in the user ID and the full name.
  if ((watched == edtUserID || watched == edtFullName) && key->text() == QStringLiteral("'"))
    return true;
  return QDialog::eventFilter(watched, event);
}

// Counts the characters as typed, without trimming: "Jo" is refused and "Ana" passes.
bool TfrmEditAccount::CheckUserIDLength()
{
  if (edtUserID->text().size() >= 3)
    return true;
  MsgShowWarning(TextUserIDLength);
  edtUserID->setFocus();
  return false;
}

bool TfrmEditAccount::CheckFullNameLength()
{
  if (edtFullName->text().size() >= 3)
    return true;
  MsgShowWarning(TextFullNameLength);
  edtFullName->setFocus();
  return false;
}

bool TfrmEditAccount::UserIDExists(const QString &userId)
{
  // The database's comparison decides: MariaDB finds "Ana" for "ana".
  return query_ && SqlCountRows(*query_, QStringLiteral("dbUser"), {QStringLiteral("UserID = ?"), {userId}}) > 0;
}

// Asked twice for a change: when the editor opens, to lock the ID box, and again inside the
// transaction of UpdateUser.
bool TfrmEditAccount::UserHasViews(const QString &userId)
{
  return query_ &&
         SqlCountRows(*query_, QStringLiteral("dbUserDatabase"), {QStringLiteral("UserID = ?"), {userId}}) > 0;
}

// A disabled box passes without a selection, because UpdateUser sets the profile of the built-in
// account itself.
bool TfrmEditAccount::CheckProfile()
{
  if (!cboProfile->isEnabled() || cboProfile->currentIndex() >= 0)
    return true;
  MsgShowWarning(TextProfileMissing);
  cboProfile->setFocus();
  return false;
}

QString TfrmEditAccount::GetSelectedProfile() const
{
  return cboProfile->currentIndex() < 0 ? QString() : cboProfile->currentText();
}

bool TfrmEditAccount::CheckPasswordPolicy(const QString &password, bool plainPolicy)
{
  return kClassPasswordPolicy::CheckPasswordPolicy(password, plainPolicy);
}

// Only the built-in administrator may hand out the Master profile; any other profile passes for
// everyone. Called for inserts and updates alike, just before anything is written.
bool TfrmEditAccount::MayWriteProfile(const QString &profile)
{
  if (profile != QLatin1String(kMasterProfile) || IsMasterUserId(SignedInUserID))
    return true;
  MsgShowWarning(TextMasterGrant);
  cboProfile->setFocus();
  return false;
}

// The checks run from the cheapest box to the whole form, and each refusal sets the focus on the
// box to correct. Nothing is written until all have passed.
bool TfrmEditAccount::InsertUser()
{
  const QString id = edtUserID->text();
  const QString fullName = edtFullName->text();
  const QString profile = GetSelectedProfile();
  if (!CheckUserIDLength())
    return false;
  if (UserIDExists(id)) {
    MsgShowWarning(TextUserExists);
    edtUserID->setFocus();
    return false;
  }
  // The policy takes a "plain" flag, the reverse of the strong password option. An empty password
  // is checked here too, unlike in UpdateUser, because a new account has no stored one to keep.
  if (!CheckPasswordPolicy(TypedPassword, !ckbStrongPassword->isChecked())) {
    edtPassword->setFocus();
    return false;
  }
  if (!CheckFullNameLength() || !CheckProfile() || !MayWriteProfile(profile))
    return false;
  const QString hash = PasswordHashCreate(TypedPassword);
  // Stays -1 when no hash could be made or there is no query, so those cases end in the same error
  // as a failed insert.
  int rows = -1;
  if (!hash.isEmpty() && query_) {
    rows = SqlInsertRow(*query_, QStringLiteral("dbUser"),
                        {{QStringLiteral("UserID"), id},
                         {QStringLiteral("UserPassword"), hash},
                         {QStringLiteral("FullName"), BoundText(fullName)},
                         {QStringLiteral("Email"), BoundText(profile)},
                         {QStringLiteral("OptionStrongPassword"), ckbStrongPassword->isChecked() ? 1 : 0},
                         {QStringLiteral("OptionDenyWinLogin"), 1},
                         {QLatin1String(kPasswordChangeRequestedColumn), ckbChangePassword->isChecked() ? 1 : 0}});
  }
  if (rows != 1) {
    // Also a user ID taken meanwhile: the key refuses it.
    MsgShowError(TextInsertFailed);
    edtUserID->setFocus();
    return false;
  }
  return true;
}

bool TfrmEditAccount::UpdateUser()
{
  // The account may have been deleted between the listing and the opening; there is then no row to
  // change.
  if (!LoadedFound || !query_) {
    MsgShowWarning(TextUpdateFailed);
    return false;
  }
  // Anyone else who manages users could otherwise reset an administrator's password.
  if (!IsMasterUserId(SignedInUserID) && IsMasterAccount(*query_, LoadedUserID)) {
    MsgShowWarning(TextMasterAccount);
    return false;
  }
  const QString id = edtUserID->text();
  const QString fullName = edtFullName->text();
  // The profile box is locked for the built-in account, so its profile is set here and does not
  // depend on what the box shows.
  const QString profile = IsMasterUserId(LoadedUserID) ? QString::fromLatin1(kMasterProfile) : GetSelectedProfile();
  if (!CheckUserIDLength())
    return false;
  // An empty box leaves the stored password as it is.
  const bool newPassword = !TypedPassword.isEmpty();
  if (newPassword && !CheckPasswordPolicy(TypedPassword, !ckbStrongPassword->isChecked())) {
    edtPassword->setFocus();
    return false;
  }
  if (!CheckFullNameLength() || !CheckProfile() || !MayWriteProfile(profile))
    return false;
  SqlColumnValues values;
  // An enabled ID box means that renaming is allowed. When it is locked, the UserID column is left
  // out of the update altogether.
  const bool renames = edtUserID->isEnabled();
  if (renames)
    values.append({QStringLiteral("UserID"), id});
  if (newPassword) {
    const QString hash = PasswordHashCreate(TypedPassword);
    // Without a hash the save ends here, before any column is written.
    if (hash.isEmpty()) {
      MsgShowError(TextUpdateFailed);
      return false;
    }
    values.append({QStringLiteral("UserPassword"), hash});
  }
  values.append({QStringLiteral("FullName"), BoundText(fullName)});
  values.append({QStringLiteral("Email"), BoundText(profile)});
  values.append({QStringLiteral("OptionStrongPassword"), ckbStrongPassword->isChecked() ? 1 : 0});
  values.append({QStringLiteral("OptionDenyWinLogin"), 1});
  values.append({QLatin1String(kPasswordChangeRequestedColumn), ckbChangePassword->isChecked() ? 1 : 0});
  // The check for views and the update share one transaction. The row is found by LoadedUserID,
  // not by the box: renaming "ana" to "anab" has to update the row still stored as "ana". Any
  // count other than one row makes the save fail.
  const bool ok = SqlInTransaction(*query_, [&] {
    // Views written meanwhile keep the user ID where it is.
    if (renames && id != LoadedUserID && UserHasViews(LoadedUserID))
      return false;
    return SqlUpdateRows(*query_, QStringLiteral("dbUser"), values, {QStringLiteral("UserID = ?"), {LoadedUserID}}) ==
           1;
  });
  if (!ok) {
    MsgShowError(TextUpdateFailed);
    (renames ? edtUserID : edtFullName)->setFocus();
    return false;
  }
  return true;
}

// The password is wiped only after a successful save; after a refusal it remains, so the user can
// correct another box without typing it again.
void TfrmEditAccount::actSaveExecute()
{
  if (!(CreateMode ? InsertUser() : UpdateUser()))
    return;
  WipePassword();
  accept();
}

void TfrmEditAccount::actHelpExecute() { OpenHelpTopic(105); }

void TfrmEditAccount::actCloseExecute() { reject(); }
