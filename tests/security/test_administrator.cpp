/*
 * Runs EnsureRepositoryAdministrator against a new repository, one that already has the account,
 * and one whose user table is gone. Answer builds a runner that plays the user at the modal dialog
 * and counts openings through a pointer, so a test can tell a closed dialog from one that was
 * never shown. The outcome is then read back through row counts and through sign-ins with
 * kClassCertifyUser.
 */
#include "formpasswordchange.h"
#include "kclasscertifyuser.h"
#include "repositoryadministrator.h"
#include "securitydialogs.h"
#include "securitytestdb.h"

using sectest::Backend;

namespace {

class AdministratorTest : public sectest::RepositoryTest {
 protected:
  // Answers the password change with the password, or closes it.
  zorvtest::ScopedModalRunner Answer(const QString &password, int *opened)
  {
    // The lambda keeps the raw pointer, so the counter must outlive the returned runner. A dialog
    // of another type is rejected without being counted, and an empty password takes the close
    // path instead of saving.
    return zorvtest::ScopedModalRunner([password, opened](QDialog &d) {
      auto *change = qobject_cast<TfrmPasswordChange *>(&d);
      if (!change)
        return int(QDialog::Rejected);
      ++*opened;
      zorvtest::ShowForTest(*change);
      EXPECT_EQ(change->edtUsername->text(), QStringLiteral("duruv"));
      EXPECT_FALSE(change->edtPassCurrent->isEnabled());
      if (password.isEmpty()) {
        change->actCloseExecute();
      } else {
        sectest::TypeInto(*change, change->edtPassTyped, password);
        sectest::TypeInto(*change, change->edtPassRetyped, password);
        change->actSaveExecute();
      }
      return change->result();
    });
  }
};

}  // namespace

TEST_P(AdministratorTest, NewRepositoryGetsItsAdministrator)
{
  int opened = 0;
  {
    auto runner = Answer(QString(), &opened);
    EXPECT_FALSE(EnsureRepositoryAdministrator(query));
  }
  EXPECT_EQ(opened, 1);
  // Until a password is set nobody signs in as the administrator.
  kClassCertifyUser u(&query);
  // The empty text is tried too: closing the dialog must not leave an account that opens with
  // nothing typed.
  for (const QString &typed : {QString(), QStringLiteral("qualquer-1")})
    EXPECT_FALSE(u.Login(QStringLiteral("duruv"), typed));
  {
    auto runner = Answer(QStringLiteral("Primeira-Senha1"), &opened);
    EXPECT_TRUE(EnsureRepositoryAdministrator(query));
  }
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbUser")), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbUserProfile WHERE UserProfile = 'Master'")), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT Right42 FROM dbUserProfile WHERE UserProfile = 'Master'")), 1);
  ASSERT_TRUE(u.Login(QStringLiteral("duruv"), QStringLiteral("Primeira-Senha1")));
  EXPECT_TRUE(u.HasFullAccess());
  EXPECT_FALSE(u.PasswordChangeRequested);
  // With a password set, nothing more is asked.
  {
    auto runner = Answer(QStringLiteral("Outra-Senha-2"), &opened);
    EXPECT_TRUE(EnsureRepositoryAdministrator(query));
  }
  EXPECT_EQ(opened, 2);
  EXPECT_TRUE(u.Login(QStringLiteral("duruv"), QStringLiteral("Primeira-Senha1")));
}

TEST_P(AdministratorTest, ExistingAccountIsGivenTheMasterProfile)
{
  AddProfile(QStringLiteral("Master"), {});  // its row edited down to nothing
  AddProfile(QStringLiteral("Leitor"), {});
  AddUser(QStringLiteral("duruv"), QStringLiteral("Senha-Antiga1"), QStringLiteral("Leitor"));
  int opened = 0;
  // The runner would supply a password if asked. The counter staying 0 and the old password still
  // working show that the account kept its own.
  auto runner = Answer(QStringLiteral("Nao-Usada-1"), &opened);
  EXPECT_TRUE(EnsureRepositoryAdministrator(query));
  EXPECT_EQ(opened, 0);
  kClassCertifyUser u(&query);
  ASSERT_TRUE(u.Login(QStringLiteral("duruv"), QStringLiteral("Senha-Antiga1")));
  EXPECT_EQ(u.Email, QStringLiteral("Master"));
  EXPECT_TRUE(u.HasFullAccess());
  EXPECT_TRUE(u.Right01 && u.Right30 && u.Right42);
}

TEST_P(AdministratorTest, BrokenRepositoryIsRefusedWithoutDialog)
{
  // Without the table the account can be neither read nor written, which must end in a refusal and
  // not in a request for a password.
  Exec(QStringLiteral("DROP TABLE dbUser"));
  int opened = 0;
  auto runner = Answer(QStringLiteral("Primeira-Senha1"), &opened);
  EXPECT_FALSE(EnsureRepositoryAdministrator(query));
  EXPECT_EQ(opened, 0);
  // The profile written before the failure was rolled back with it.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbUserProfile")), 0);
}

SECURITY_BACKENDS(AdministratorTest);
