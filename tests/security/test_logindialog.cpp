/*
 * Checks the sign-in dialog by sending it keys and reading back its fields, focus, result and
 * messages. The fixture opens a fresh dialog on a test database that holds one known user, and
 * replaces program termination and link opening with recorders. Most cases follow one path: type
 * the user name, press Enter to reach the password, type it, then confirm. A successful check
 * fills CertifyUser and closes the dialog, while a refusal leaves it open with a message in the
 * log.
 */
#include <QApplication>
#include <QClipboard>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <memory>

#include "kzorv_functions.h"
#include "linkopener.h"
#include "formcertifyuser.h"
#include "formpasswordchange.h"
#include "securitydialogs.h"
#include "securitytestdb.h"
#include "securitytexts.h"
#include "zodov_functions_escape.h"

using sectest::Backend;
using sectest::TypeText;

namespace {

// Owns the dialog under test and the recorders its callbacks write to. Those callbacks capture
// this fixture, so TearDown takes them down before the fixture's members go away.
class LoginDialogTest : public sectest::RepositoryTest {
 protected:
  void SetUp() override
  {
    sectest::RepositoryTest::SetUp();
    // A skip in the base SetUp only returns from that function, so it must be tested here before
    // the database is used.
    if (IsSkipped())
      return;
    AddProfile(QStringLiteral("Analista"), {{41, 1}, {3, 1}});
    AddUser(QStringLiteral("maria"), QStringLiteral("segredo-maria"), QStringLiteral("Analista"));
    SetTerminatingHook([this] { ++terminations; });
    // Records the address and reports success, so pressing F1 launches no browser during the
    // tests.
    links = std::make_unique<ScopedLinkOpener>([this](const QUrl &url) {
      openedLinks.append(url);
      return true;
    });
    dialog = std::make_unique<TfrmCertifyUser>(&query);
    zorvtest::ShowForTest(*dialog);
    // Drops whatever the opening logged, so that a test finding the log empty judges only its own
    // actions.
    zorvtest::MessageLog().clear();
  }
  void TearDown() override
  {
    // The dialog goes first, while the hook, the link recorder and the query it was given still
    // exist. After a skipped SetUp both pointers are null and the resets do nothing.
    dialog.reset();
    SetTerminatingHook({});
    links.reset();
    sectest::RepositoryTest::TearDown();
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString())
  {
    zorvtest::SendKey(*dialog, key, mods, text);
  }
  void Enter() { Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }
  // Gives an empty string when nothing was logged, so a missing message fails the comparison
  // instead of reading the last item of an empty list.
  QString LastText() const
  {
    return zorvtest::MessageLog().isEmpty() ? QString() : zorvtest::MessageLog().last().text;
  }
  std::unique_ptr<TfrmCertifyUser> dialog;
  int terminations = 0;
  std::unique_ptr<ScopedLinkOpener> links;
  QList<QUrl> openedLinks;
};

}  // namespace

TEST_P(LoginDialogTest, TextsAndStartingState)
{
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("A P P L I C A T I O N   S E C U R I T Y"));
  EXPECT_EQ(dialog->pnlTop->text(), StrLetterSpaceTitle(QStringLiteral("Identificação do usuário"), true));
  EXPECT_EQ(dialog->pnlUsername->text(), StrLetterSpaceTitle(QStringLiteral("Usuário"), true));
  EXPECT_EQ(dialog->pnlPassword->text(), StrLetterSpaceTitle(QStringLiteral("Senha"), true));
  EXPECT_EQ(dialog->actValidate->text(), QStringLiteral("Validar"));
  EXPECT_EQ(dialog->actValidate->toolTip(), QStringLiteral("Validar usuário"));
  EXPECT_EQ(dialog->actHelp->text(), QStringLiteral("Ajuda"));
  EXPECT_EQ(dialog->actClose->toolTip(), QStringLiteral("Fechar programa"));
  EXPECT_EQ(dialog->edtUsername->maxLength(), 40);
  EXPECT_EQ(dialog->edtPassword->maxLength(), 20);
  EXPECT_EQ(dialog->focusWidget(), dialog->edtUsername);
  Key(Qt::Key_F1);
  // The help opens the dialog's own topic page in the browser.
  EXPECT_EQ(openedLinks, QList<QUrl>{QUrl(HelpTopicAddress(100))});
}

TEST_P(LoginDialogTest, EnterValidatesFromTheFourthCharacter)
{
  TypeText(*dialog, QStringLiteral("ma'ria"));
  EXPECT_EQ(dialog->edtUsername->text(), QStringLiteral("maria"));  // no apostrophe in a user name
  Enter();
  ASSERT_EQ(dialog->focusWidget(), dialog->edtPassword);
  TypeText(*dialog, QStringLiteral("seg"));
  // With three characters Enter does nothing and stays silent, unlike F2, which answers a password
  // this short with a message.
  Enter();
  EXPECT_EQ(dialog->focusWidget(), dialog->edtPassword);
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(dialog->edtPassword->text(), QStringLiteral("***"));
  TypeText(*dialog, QStringLiteral("redo-maria"));
  // The ignored Enter kept what was typed: 3 characters from before plus 10 now make 13.
  EXPECT_EQ(dialog->TypedPasswordLength(), 13);
  Enter();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(dialog->CertifyUser.LoggedIn);
  EXPECT_EQ(dialog->CertifyUser.UserID, QStringLiteral("maria"));
  EXPECT_EQ(dialog->TypedPasswordLength(), 0);  // not kept after the check
  EXPECT_TRUE(dialog->edtPassword->text().isEmpty());
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  // Every opening starts empty.
  zorvtest::ShowForTest(*dialog);
  EXPECT_TRUE(dialog->edtUsername->text().isEmpty());
}

TEST_P(LoginDialogTest, TwentiethCharacterValidatesItself)
{
  const QString twenty = QStringLiteral("Vinte-caracteres-123");
  ASSERT_EQ(twenty.size(), 20);
  AddUser(QStringLiteral("longo"), twenty, QStringLiteral("Analista"));
  TypeText(*dialog, QStringLiteral("longo"));
  Enter();
  TypeText(*dialog, twenty.left(19));
  EXPECT_EQ(dialog->edtPassword->text(), QString(19, u'*'));
  EXPECT_TRUE(dialog->isVisible());
  // No Enter follows: reaching the limit of 20 is what submits the password.
  TypeText(*dialog, twenty.right(1));
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_TRUE(dialog->CertifyUser.LoggedIn);
}

TEST_P(LoginDialogTest, BackspaceAndCtrlLStartThePasswordAgain)
{
  TypeText(*dialog, QStringLiteral("maria"));
  Enter();
  TypeText(*dialog, QStringLiteral("abcde"));
  // One Backspace drops all five characters, not just the last, since the field shows only
  // asterisks.
  Key(Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
  EXPECT_TRUE(dialog->edtPassword->text().isEmpty());
  EXPECT_EQ(dialog->TypedPasswordLength(), 0);
  TypeText(*dialog, QStringLiteral("abc"));
  Key(Qt::Key_L, Qt::ControlModifier, QString(QChar(12)));
  EXPECT_EQ(dialog->TypedPasswordLength(), 0);
  // Ctrl+V is one more character: nothing is pasted.
  QApplication::clipboard()->setText(QStringLiteral("colado"));
  // The key adds its own control character, number 22, so the length becomes 1; pasting the
  // clipboard text would have made it 6.
  Key(Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
  EXPECT_EQ(dialog->TypedPasswordLength(), 1);
  EXPECT_EQ(dialog->edtPassword->text(), QStringLiteral("*"));
  // Ctrl+L in the user name clears both.
  dialog->edtUsername->setFocus();
  Key(Qt::Key_L, Qt::ControlModifier, QString(QChar(12)));
  EXPECT_TRUE(dialog->edtUsername->text().isEmpty());
  EXPECT_EQ(dialog->TypedPasswordLength(), 0);
}

TEST_P(LoginDialogTest, EscapeClosesTheProgramFromEitherEdit)
{
  for (int i = 0; i < 2; ++i) {
    // Signs in behind the dialog's back, so that Escape has a session and a granted right 41 to
    // take away. Otherwise the last two checks would hold from the start.
    ASSERT_TRUE(dialog->CertifyUser.Login(QStringLiteral("maria"), QStringLiteral("segredo-maria")));
    zorvtest::ShowForTest(*dialog);
    (i ? dialog->edtPassword : dialog->edtUsername)->setFocus();
    Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    // The counter runs across both passes: 1 after the user name field, 2 after the password
    // field.
    EXPECT_EQ(terminations, i + 1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->CertifyUser.LoggedIn);
    EXPECT_FALSE(dialog->CertifyUser.Right41);
  }
}

TEST_P(LoginDialogTest, ShortEntriesAreRefusedWhereTheyAre)
{
  TypeText(*dialog, QStringLiteral("mar"));
  Key(Qt::Key_F2);
  EXPECT_EQ(LastText(), sectest::texts::LoginTypeUser);
  EXPECT_EQ(dialog->focusWidget(), dialog->edtUsername);
  zorvtest::MessageLog().clear();
  Key(Qt::Key_S, Qt::ControlModifier, QString(QChar(19)));
  EXPECT_EQ(LastText(), sectest::texts::LoginTypeUser);
  EXPECT_EQ(dialog->edtUsername->text(), QStringLiteral("mar"));
  // Moving on with a short user name is refused; coming back from an empty password is not.
  zorvtest::MessageLog().clear();
  // Leaving the user name is what triggers the check, and the refusal brings the focus back.
  dialog->edtPassword->setFocus();
  EXPECT_EQ(LastText(), sectest::texts::LoginTypeUser);
  EXPECT_EQ(dialog->focusWidget(), dialog->edtUsername);
  // The refused "mar" is still in the field, so two more letters complete "maria" and the next
  // move is accepted.
  TypeText(*dialog, QStringLiteral("ia"));
  dialog->edtPassword->setFocus();
  zorvtest::MessageLog().clear();
  dialog->edtUsername->setFocus();
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  dialog->edtPassword->setFocus();
  TypeText(*dialog, QStringLiteral("abc"));
  Key(Qt::Key_F2);
  EXPECT_EQ(LastText(), sectest::texts::LoginTypePassword);
  EXPECT_EQ(dialog->focusWidget(), dialog->edtPassword);
}

TEST_P(LoginDialogTest, WrongPasswordClearsForANewAttempt)
{
  TypeText(*dialog, QStringLiteral("maria"));
  Enter();
  TypeText(*dialog, QStringLiteral("errada'\\"));
  Enter();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(LastText(), sectest::texts::LoginInvalid);
  ASSERT_EQ(statusTexts.size(), 1);
  EXPECT_TRUE(dialog->edtUsername->text().isEmpty());
  EXPECT_TRUE(dialog->edtPassword->text().isEmpty());
  EXPECT_EQ(dialog->TypedPasswordLength(), 0);
  EXPECT_EQ(dialog->focusWidget(), dialog->edtUsername);
  EXPECT_FALSE(dialog->CertifyUser.LoggedIn);
}

TEST_P(LoginDialogTest, RequestedChangeMustBeDoneBeforeSigningIn)
{
  AddUser(QStringLiteral("novo"), QStringLiteral("provisoria1"), QStringLiteral("Analista"), 1);
  // The refusal has to come first: the accepting pass stores a new password and clears the
  // request, after which "provisoria1" would no longer sign in.
  for (const bool answer : {false, true}) {
    SCOPED_TRACE(answer);
    int opened = 0;
    // Stands in for running a modal dialog: it receives the dialog, acts as the user would and
    // returns the result.
    zorvtest::ScopedModalRunner runner([&](QDialog &d) {
      auto *change = qobject_cast<TfrmPasswordChange *>(&d);
      // Any other dialog is rejected uncounted, so opened reaches 1 only through the password
      // change. The int cast keeps the lambda's return types equal, which deduction requires.
      if (!change)
        return int(QDialog::Rejected);
      ++opened;
      zorvtest::ShowForTest(*change);
      EXPECT_FALSE(change->edtPassCurrent->isEnabled());
      EXPECT_EQ(change->edtUsername->text(), QStringLiteral("novo"));
      if (!answer) {
        change->actCloseExecute();
        return change->result();
      }
      sectest::TypeInto(*change, change->edtPassTyped, QStringLiteral("Definitiva-1"));
      sectest::TypeInto(*change, change->edtPassRetyped, QStringLiteral("Definitiva-1"));
      change->actSaveExecute();
      return change->result();
    });
    zorvtest::ShowForTest(*dialog);
    TypeText(*dialog, QStringLiteral("novo"));
    Enter();
    TypeText(*dialog, QStringLiteral("provisoria1"));
    Enter();
    EXPECT_EQ(opened, 1);
    // Closing the change without saving leaves the user signed out, without right 41 and with the
    // sign-in still open; saving completes the sign-in.
    EXPECT_EQ(dialog->CertifyUser.LoggedIn, answer);
    EXPECT_EQ(dialog->isVisible(), !answer);
    EXPECT_EQ(dialog->CertifyUser.Right41, answer);
  }
  // The database holds a hash, so the new password is verified against it rather than compared as
  // text.
  EXPECT_TRUE(PasswordHashVerify(StoredPassword(QStringLiteral("novo")), QStringLiteral("Definitiva-1")));
  EXPECT_EQ(Count(QStringLiteral("SELECT PasswordChangeRequested FROM dbUser WHERE UserID = 'novo'")), 0);
}

INSTANTIATE_TEST_SUITE_P(Local, LoginDialogTest, testing::Values(Backend::Sqlite), sectest::BackendName);
