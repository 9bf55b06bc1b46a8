/*
 * Drives the password change dialog through its widgets and checks both what the user sees and
 * what ends up stored. The fixture adds one account on top of the repository fixture, builds the
 * dialog on the shared query and records the links it opens. A typical test calls Open to choose
 * the account, Fill to type the passwords and actSaveExecute to save, then reads the message log,
 * the dialog's state and the stored hash. Open empties the log, so what is read later comes from
 * the step under test.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <memory>

#include "kzorv_functions.h"
#include "linkopener.h"
#include "formpasswordchange.h"
#include "passwordpolicy.h"
#include "securitydialogs.h"
#include "securitytestdb.h"
#include "zodov_functions_escape.h"

using sectest::Backend;
using sectest::TypeInto;

namespace {

class PasswordChangeTest : public sectest::RepositoryTest {
 protected:
  void SetUp() override
  {
    sectest::RepositoryTest::SetUp();
    // A skip in the base SetUp leaves only that function, so without this check the setup would go
    // on without a usable repository.
    if (IsSkipped())
      return;
    AddUser(QStringLiteral("maria"), QStringLiteral("Atual-2026"), QStringLiteral("Analista"));
    links = std::make_unique<ScopedLinkOpener>([this](const QUrl &url) {
      openedLinks.append(url);
      return true;
    });
    dialog = std::make_unique<TfrmPasswordChange>(&query);
    Open(QStringLiteral("maria"), true);
  }
  void TearDown() override
  {
    // The dialog works on the base fixture's query, so it must go before the base tears down.
    // After a skipped setup both pointers are null and the resets do nothing.
    dialog.reset();
    links.reset();
    sectest::RepositoryTest::TearDown();
  }
  void Open(const QString &user, bool currentRequired)
  {
    // SetUp has already shown the dialog, and a visible widget gets no new show event. Hiding it
    // first makes the next showing start with the user and flag set in between.
    dialog->hide();
    dialog->UserID = user;
    dialog->SetCurrentPasswordRequired(currentRequired);
    zorvtest::ShowForTest(*dialog);
    zorvtest::MessageLog().clear();
  }
  void Fill(const QString &current, const QString &typed, const QString &retyped)
  {
    // The current password edit can be disabled, as it may be after Open(user, false); the value
    // passed for it is then ignored.
    if (dialog->edtPassCurrent->isEnabled())
      TypeInto(*dialog, dialog->edtPassCurrent, current);
    TypeInto(*dialog, dialog->edtPassTyped, typed);
    TypeInto(*dialog, dialog->edtPassRetyped, retyped);
  }
  // Expected text of the dialog's own boxes: the window title, three line breaks, then the
  // message. The policy messages carry their own heading and are compared without this.
  QString Box(const QString &message) const { return dialog->windowTitle() + QStringLiteral("\r\n\r\n\r\n") + message; }
  QString LastText() const
  {
    // An empty log gives an empty string, so a missing message shows up as a failed comparison
    // instead of a read past an empty list.
    return zorvtest::MessageLog().isEmpty() ? QString() : zorvtest::MessageLog().last().text;
  }
  std::unique_ptr<TfrmPasswordChange> dialog;
  std::unique_ptr<ScopedLinkOpener> links;
  QList<QUrl> openedLinks;
};

}  // namespace

TEST_P(PasswordChangeTest, CaptionsAndStart)
{
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("C H A N G E   U S E R   P A S S W O R D"));
  EXPECT_EQ(dialog->pnlTop->text(), StrLetterSpaceTitle(QStringLiteral("Alterar senha do usuário"), true));
  EXPECT_EQ(dialog->pnlPassRetyped->text(), QStringLiteral("  Nova senha (confirmação)"));
  EXPECT_EQ(dialog->actSave->text(), QStringLiteral("Alterar"));
  EXPECT_EQ(dialog->edtUsername->text(), QStringLiteral("maria"));
  EXPECT_FALSE(dialog->edtUsername->isEnabled());
  EXPECT_EQ(dialog->focusWidget(), dialog->edtPassCurrent);
  // The colours hold red in the lowest byte. The sixth entry, 0x00FFFF, is therefore red 255,
  // green 255 and blue 0, the yellow expected on the top panel.
  dialog->SetColors({0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0, 0x00FFFF, 0xFFFFFF, 0, 0, 0});
  EXPECT_EQ(dialog->pnlTop->palette().color(QPalette::Window), QColor(255, 255, 0));
  zorvtest::SendKey(*dialog, Qt::Key_F1);
  // The help opens the dialog's own topic page in the browser.
  EXPECT_EQ(openedLinks, QList<QUrl>{QUrl(HelpTopicAddress(108))});
}

TEST_P(PasswordChangeTest, EachRefusalSaysWhyAndKeepsTheDialogOpen)
{
  struct Case {
    const char *current, *typed, *retyped;
    QString message;
  };
  // The order of the checks shows where a case breaks two rules. An empty new password with "x" as
  // its copy is reported as missing, and "Atual-2026" with the copy "outra" as unchanged, both
  // before the differing copies are mentioned. "curta" has 5 characters, below the minimum of 8.
  const Case cases[] = {
      {"", "Nova-senha-1", "Nova-senha-1", Box(dialog->TextCurrentMissing)},
      {"Errada-2026", "Nova-senha-1", "Nova-senha-1", Box(dialog->TextCurrentInvalid)},
      {"Atual-2026", "", "x", Box(dialog->TextNewMissing)},
      {"Atual-2026", "curta", "curta", kClassPasswordPolicy::TextMinLength()},
      {"Atual-2026", "Atual-2026", "outra", Box(dialog->TextSameAsCurrent)},
      {"Atual-2026", "Nova-senha-1", "Nova-senha-2", Box(dialog->TextCopiesDiffer)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    Open(QStringLiteral("maria"), true);
    Fill(QString::fromUtf8(c.current), QString::fromUtf8(c.typed), QString::fromUtf8(c.retyped));
    dialog->actSaveExecute();
    EXPECT_EQ(LastText(), c.message);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->PasswordSaved());
  }
  // After all the refusals the stored hash must still match the old password.
  EXPECT_TRUE(PasswordHashVerify(StoredPassword(QStringLiteral("maria")), QStringLiteral("Atual-2026")));
}

TEST_P(PasswordChangeTest, SavesAHashWhenEverythingHolds)
{
  Fill(QStringLiteral("Atual-2026"), QStringLiteral("O'Brien\\novo"), QStringLiteral("O'Brien\\novo"));
  // The apostrophe never enters a password here.
  dialog->actSaveExecute();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_TRUE(dialog->PasswordSaved());
  const QString stored = StoredPassword(QStringLiteral("maria"));
  // The text typed is O'Brien\novo with one backslash. Both edits drop the apostrophe, so the
  // copies still agree, and the backslash is kept.
  EXPECT_TRUE(PasswordHashVerify(stored, QStringLiteral("OBrien\\novo")));
  EXPECT_TRUE(dialog->edtPassTyped->text().isEmpty());
}

TEST_P(PasswordChangeTest, LeavingTheConfirmationSaves)
{
  TypeInto(*dialog, dialog->edtPassCurrent, QStringLiteral("Atual-2026"));
  TypeInto(*dialog, dialog->edtPassTyped, QStringLiteral("Nova-senha-1"));
  TypeInto(*dialog, dialog->edtPassRetyped, QStringLiteral("Nova-senha-1"));
  // Taking the focus away from the filled confirmation starts the save by itself; actSaveExecute
  // is not called in this test.
  dialog->edtPassCurrent->setFocus();
  EXPECT_TRUE(dialog->PasswordSaved());
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(PasswordHashVerify(StoredPassword(QStringLiteral("maria")), QStringLiteral("Nova-senha-1")));
}

TEST_P(PasswordChangeTest, LegacyCurrentPasswordAndStrongPolicy)
{
  // The stored value is the plain text itself and not a hash, and the last argument turns on the
  // strong password option for this account.
  AddUserStored(QStringLiteral("velho"), QStringLiteral("antiga-1"), QStringLiteral("Analista"), 0, 1);
  Open(QStringLiteral("velho"), true);
  // Fifteen characters pass the length rule, but there is no upper case letter and no digit. This
  // refusal also empties both new password edits and returns the focus to the first of them.
  Fill(QStringLiteral("antiga-1"), QStringLiteral("fraca-mas-longa"), QStringLiteral("fraca-mas-longa"));
  dialog->actSaveExecute();
  EXPECT_EQ(LastText(), kClassPasswordPolicy::TextNotStrong());
  EXPECT_TRUE(dialog->edtPassTyped->text().isEmpty());
  EXPECT_TRUE(dialog->edtPassRetyped->text().isEmpty());
  EXPECT_EQ(dialog->focusWidget(), dialog->edtPassTyped);
  Open(QStringLiteral("velho"), true);
  Fill(QStringLiteral("antiga-1"), QStringLiteral("Forte-Senha-2026"), QStringLiteral("Forte-Senha-2026"));
  dialog->actSaveExecute();
  ASSERT_TRUE(dialog->PasswordSaved());
  const QString stored = StoredPassword(QStringLiteral("velho"));
  // The change replaces the plain stored value with a hash.
  EXPECT_TRUE(PasswordIsHash(stored));
  EXPECT_TRUE(PasswordHashVerify(stored, QStringLiteral("Forte-Senha-2026")));
}

TEST_P(PasswordChangeTest, KeysOfThePasswordEdits)
{
  QLineEdit *edit = dialog->edtPassTyped;
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
  };
  // Each of these keys empties the edit at once instead of adding to it. The texts 8, 22 and 12
  // are the control characters that go with Backspace, Ctrl+V and Ctrl+L.
  for (const Case &c : {Case{Qt::Key_Period, Qt::NoModifier, QStringLiteral(".")},
                       Case{Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8))},
                       Case{Qt::Key_V, Qt::ControlModifier, QString(QChar(22))},
                       Case{Qt::Key_L, Qt::ControlModifier, QString(QChar(12))}}) {
    TypeInto(*dialog, edit, QStringLiteral("abc"));
    // The edit shows one asterisk per character, so a test can read the length from it but not the
    // password.
    EXPECT_EQ(edit->text(), QStringLiteral("***"));
    zorvtest::SendKey(*dialog, c.key, c.mods, c.text);
    EXPECT_TRUE(edit->text().isEmpty()) << c.key;
  }
  TypeInto(*dialog, edit, QStringLiteral("a'b"));
  EXPECT_EQ(edit->text(), QStringLiteral("**"));
  edit->clear();
  // The count of twenty below needs an empty start, so the dialog is shown anew after the edit is
  // cleared.
  dialog->hide();
  zorvtest::ShowForTest(*dialog);
  // The 21st character starts the password anew.
  TypeInto(*dialog, edit, QString(20, u'x'));
  EXPECT_EQ(edit->text(), QString(20, u'*'));
  sectest::TypeText(*dialog, QStringLiteral("y"));
  EXPECT_EQ(edit->text(), QStringLiteral("*"));
  // Enter moves on.
  zorvtest::SendKey(*dialog, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_EQ(dialog->focusWidget(), dialog->edtPassRetyped);
}

TEST_P(PasswordChangeTest, FailedWriteKeepsTheDialogOpen)
{
  // No account has this ID, so the write finds no row to change. The current password is not asked
  // for, since that check would otherwise refuse before the write is reached.
  Open(QStringLiteral("fantasma"), false);
  EXPECT_EQ(dialog->focusWidget(), dialog->edtPassTyped);
  Fill(QString(), QStringLiteral("Nova-senha-1"), QStringLiteral("Nova-senha-1"));
  dialog->actSaveExecute();
  EXPECT_EQ(LastText(), Box(dialog->TextSaveFailed));
  EXPECT_EQ(zorvtest::MessageLog().last().kind, MsgKind::Error);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->PasswordSaved());
  zorvtest::SendKey(*dialog, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

// This suite is run on SQLite only.
INSTANTIATE_TEST_SUITE_P(Local, PasswordChangeTest, testing::Values(Backend::Sqlite), sectest::BackendName);
