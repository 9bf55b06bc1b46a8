/*
 * Makes sure the repository has its master profile and administrator account, and that the account
 * has a password. EnsureRepositoryAdministrator first creates or repairs the rows, then checks the
 * stored password, and opens the password change dialog only when there is none. Each step needs
 * the one before it, and a failure ends the sequence with false. Running it again on a complete
 * repository changes nothing.
 */
#include "repositoryadministrator.h"

#include <QSqlDatabase>

#include "adoquery.h"
#include "formpasswordchange.h"
#include "kclassprofilerights.h"
#include "kdbmidas_functions.h"
#include "messageseam.h"
#include "passwordhash.h"
#include "repositoryschema.h"
#include "zodov_functions_convert.h"

namespace {

bool WriteRows(kAdoQuery &query)
{
  const QString master = QLatin1String(kMasterProfile);
  const QString admin = QLatin1String(kMasterUserId);

  if (!SqlOpenQuery(query, QStringLiteral("SELECT UserProfile FROM dbUserProfile WHERE UserProfile = ?"), {master}))
    return false;
  // A profile that already exists is left as it is, including its rights.
  if (query.Eof()) {
    QString columns = QStringLiteral("UserProfile, Description");
    QString values = QStringLiteral("?, ?");
    // Builds the columns Right01 to Right45, padded to two digits; the first 42 are set to 1 and
    // the last three to 0.
    for (int n = 1; n <= 45; ++n) {
      columns += QStringLiteral(", Right%1").arg(n, 2, 10, QLatin1Char('0'));
      values += n <= 42 ? QStringLiteral(", 1") : QStringLiteral(", 0");
    }
    if (SqlExecute(query, QStringLiteral("INSERT INTO dbUserProfile (") + columns + QStringLiteral(") VALUES (") +
                              values + u')',
                   {master, QStringLiteral("Administrador do sistema")}) != 1)
      return false;
  }

  if (!SqlOpenQuery(query, QStringLiteral("SELECT Email FROM dbUser WHERE UserID = ?"), {admin}))
    return false;
  if (query.Eof()) {
    // No password yet: the empty value never verifies.
    return SqlExecute(query,
                      QStringLiteral("INSERT INTO dbUser (UserID, UserPassword, FullName, OptionStrongPassword, "
                                     "OptionDenyWinLogin, Email, ") +
                          QString::fromLatin1(kPasswordChangeRequestedColumn) +
                          QStringLiteral(") VALUES (?, '', ?, 0, 1, ?, 1)"),
                      {admin, QStringLiteral("Administrador"), master}) == 1;
  }
  // For this account the Email column carries the profile name, so any other value is put back to
  // the master profile. The password and the other columns stay untouched.
  if (VariantToText(query.Field(0)) != master)
    return SqlExecute(query, QStringLiteral("UPDATE dbUser SET Email = ? WHERE UserID = ?"), {master, admin}) == 1;
  return true;
}

}  // namespace

bool EnsureAdministratorRows(kAdoQuery &query)
{
  if (!query.Connection())
    return false;
  return SqlInTransaction(query, [&] { return WriteRows(query); });
}

bool AdministratorHasPassword(kAdoQuery &query)
{
  if (!SqlOpenQuery(query, QStringLiteral("SELECT UserPassword FROM dbUser WHERE UserID = ?"),
                    {QString::fromLatin1(kMasterUserId)}) ||
      query.Eof())
    return false;
  const QString stored = VariantToText(query.Field(0));
  return PasswordIsHash(stored) || !stored.isEmpty();
}

bool EnsureRepositoryAdministrator(kAdoQuery &query, QWidget *parent)
{
  if (!EnsureAdministratorRows(query))
    return false;
  if (AdministratorHasPassword(query))
    return true;
  TfrmPasswordChange change(&query, parent);
  change.UserID = QString::fromLatin1(kMasterUserId);
  // The user and this setting must be in place before the dialog runs; a new account has no
  // current password that could be asked for.
  change.SetCurrentPasswordRequired(false);
  ExecModal(change);
  // The password is read back from the database, so success rests on the stored row as well as on
  // the dialog's answer.
  return change.PasswordSaved() && AdministratorHasPassword(query);
}
