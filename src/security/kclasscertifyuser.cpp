/*
 * Signs a user in against dbUser and answers what that user may see and edit. Login passes through
 * the throttle, the row lookup, the password check, a possible rehash, the profile's rights and
 * the views, and sets LoggedIn only when all of that has succeeded. The steps share one Query,
 * whose result is replaced by each new statement, so the fields needed later are copied out first.
 * The Has and Can methods then answer from the loaded flags and Views, with ViewTree deciding how
 * far a model view reaches.
 */
#include "kclasscertifyuser.h"

#include "adoquery.h"
#include "clock.h"
#include "kclassencryptation.h"
#include "kclassuserworking.h"
#include "kdbmidas_functions.h"
#include "loginthrottle.h"
#include "passwordhash.h"
#include "repositoryschema.h"
#include "securityhooks.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_system.h"

namespace {

// A legacy value: enciphered with the old text cipher, or kept as typed.
bool LegacyPasswordMatches(const QString &stored, const QString &typed)
{
  // An account without a stored password can't be entered with an empty one, because an empty
  // value on either side never matches.
  if (stored.isEmpty() || typed.isEmpty())
    return false;
  // A value that isn't enciphered is compared as it stands. The test for an empty result covers a
  // value that deciphers to nothing.
  const QString plain = kClassEncryptation::IsEnciphered(stored) ? kClassEncryptation::Decipher1(stored) : stored;
  return !plain.isEmpty() && plain == typed;
}

// Spends about as long as a real check, so an unknown ID does not answer
// faster than a wrong password.
void VerifyAgainstDummy(const QString &typed)
{
  // The result is dropped on purpose: only the time spent counts.
  PasswordHashVerify(PasswordDecoyHash(), typed);
}

// Takes no password, so none can reach the log. An empty ID is logged as "-".
void LogLoginFailure(kAdoQuery &query, const QString &userId)
{
  QString computer;
  SysGetComputerName(computer);
  kClassUserWorking().LogAction(query, userId.isEmpty() ? QStringLiteral("-") : userId,
                                QLatin1String(kActionUserLoginFailed), QStringLiteral("Computer Name: ") + computer);
}

}  // namespace

const QString &kClassCertifyUser::TextLoginInvalid()
{
  static const QString text = QStringLiteral(" SEGURANÇA DO SISTEMA \r\n \r\n Usuário ou Senha \r\n \r\n inválido ");
  return text;
}

const QString &kClassCertifyUser::TextLoginPaused()
{
  static const QString text = QStringLiteral(
      " SEGURANÇA DO SISTEMA \r\n \r\n Muitas tentativas inválidas \r\n \r\n Aguarde alguns segundos e tente "
      "novamente ");
  return text;
}

const QString &kClassCertifyUser::TextLoginNoProfile()
{
  static const QString text = QStringLiteral(
      "SEGURANÇA DO SISTEMA\r\n\r\nO perfil de acesso deste usuário não foi encontrado.\r\n\r\n"
      "Por favor procure o administrador do sistema.");
  return text;
}

const QString &kClassCertifyUser::TextLoginDatabaseError()
{
  static const QString text = QStringLiteral(
      "SEGURANÇA DO SISTEMA\r\n\r\nNão foi possível verificar o usuário no banco de dados.\r\n\r\n"
      "Por favor tente novamente mais tarde.");
  return text;
}

kClassCertifyUser::kClassCertifyUser(kAdoQuery *query) : Query(query) { Clear(); }

// Query and ViewTree stay set, so the same object can serve the next login. Profile has to be
// cleared by hand, as RevokeAll touches only the flags.
void kClassCertifyUser::Clear()
{
  LoggedIn = false;
  UserID = FullName = Email = QStringLiteral("0");
  PasswordChangeRequested = false;
  Views.clear();
  ViewCount = 0;
  RevokeAll();
  Profile.clear();
}

void kClassCertifyUser::FailQuietly()
{
  Clear();
}

// Common exit for empty input, an unknown ID, a wrong password and an ID in the wrong letter case.
// It always returns false, so that Login can return its result directly.
bool kClassCertifyUser::Refuse(const QString &userId)
{
  Clear();
  // The failure is recorded before the pause is read, so the delay already takes this attempt into
  // account.
  LoginThrottle().RecordFailure(userId, ClockNow());
  LoginDelay(LoginThrottle().PauseRemaining(userId, ClockNow()));
  if (Query)
    LogLoginFailure(*Query, userId);
  ShowSecurityStatusMessage(QStringLiteral("Login failed: Invalid username or password (") + userId + u')');
  MsgShowWarning(TextLoginInvalid());
  return false;
}

bool kClassCertifyUser::Login(const QString &userId, const QString &password)
{
  // Whatever held before, a login starts from nothing.
  Clear();
  if (LoginThrottle().PauseRemaining(userId, ClockNow()) > 0) {
    // Refused unchecked while the ID pauses after repeated failures.
    MsgShowWarning(TextLoginPaused());
    return false;
  }
  // Called before the lookup for known and unknown IDs alike, so any cost of a first call can't
  // show up in the unknown-ID branch alone.
  PasswordDecoyHash();
  if (!Query) {
    MsgShowError(TextLoginDatabaseError());
    return false;
  }
  // Empty input counts as a failed attempt, but no query is run for it.
  if (userId.isEmpty() || password.isEmpty())
    return Refuse(userId);

  // A column name can't be bound as a parameter, so this constant is joined into the text; the
  // typed ID is always bound.
  const QString changeColumn = QString::fromLatin1(kPasswordChangeRequestedColumn);
  if (!SqlOpenQuery(*Query,
                    QStringLiteral("SELECT UserID, UserPassword, FullName, Email, ") + changeColumn +
                        QStringLiteral(" FROM dbUser WHERE UserID = ?"),
                    {userId})) {
    MsgShowError(TextLoginDatabaseError());
    return false;
  }
  if (Query->Eof()) {
    VerifyAgainstDummy(password);
    return Refuse(userId);
  }
  // Exact comparison: a server that matches IDs without letter case still
  // finds the row, but the ID must be the account's own.
  const QString storedId = VariantToText(Query->FieldByName(QStringLiteral("UserID")));
  // Copied out now because the rehash and LoadForUser run their own statements on the same Query.
  const QString stored = VariantToText(Query->FieldByName(QStringLiteral("UserPassword")));
  const QString fullName = VariantToText(Query->FieldByName(QStringLiteral("FullName")));
  const QString profile = VariantToText(Query->FieldByName(QStringLiteral("Email")));
  const bool changeRequested = VariantToInt(Query->FieldByName(changeColumn)) == 1;

  bool matches = false;
  bool rehash = false;
  // A hash is replaced only when PasswordHashNeedsRehash asks for it, a legacy value after every
  // match.
  if (PasswordIsHash(stored)) {
    matches = PasswordHashVerify(stored, password);
    rehash = matches && PasswordHashNeedsRehash(stored);
  } else {
    matches = LegacyPasswordMatches(stored, password);
    rehash = matches;
  }
  // The ID is compared after the password work, so a wrong letter case takes as long and reads the
  // same as a wrong password. If the server finds "Ana" for a typed "ana", the login is refused
  // even with the right password.
  if (!matches || storedId != userId)
    return Refuse(userId);

  if (rehash) {
    // A value from before the hashes is good for this one login only.
    const QString hash = PasswordHashCreate(password);
    // -1 stands for a hash that couldn't be made; only exactly one changed row counts as success.
    const int rows = hash.isEmpty() ? -1
                                    : SqlExecute(*Query, QStringLiteral("UPDATE dbUser SET UserPassword = ? WHERE UserID = ?"),
                                                 {hash, userId});
    // If the update fails, an account that already has a hash goes on with the old one, while a
    // legacy value ends the login, since it must not stay usable.
    if (rows != 1 && !PasswordIsHash(stored)) {
      Clear();
      MsgShowError(TextLoginDatabaseError());
      return false;
    }
  }
  // Recorded once the password has proved right, so a missing profile or a failed view query
  // doesn't count as a bad attempt.
  LoginThrottle().RecordSuccess(userId);

  // A profile name shorter than two characters, such as "0", counts as missing, and LoadForUser is
  // then not called.
  if (profile.size() < 2 || !LoadForUser(*Query, userId)) {
    Clear();
    MsgShowWarning(TextLoginNoProfile());
    return false;
  }
  // Must be set before LoadViews, which selects by this member.
  UserID = userId;
  FullName = fullName;
  Email = profile;
  if (!LoadViews()) {
    Clear();
    MsgShowError(TextLoginDatabaseError());
    return false;
  }
  // Set last, so no failure path has to take LoggedIn back by itself.
  PasswordChangeRequested = changeRequested;
  LoggedIn = true;
  return true;
}

bool kClassCertifyUser::ReloadRights()
{
  if (!Query || !LoadForUser(*Query, UserID) || !LoadViews()) {
    // RevokeAll leaves Profile alone, and HasFullAccess depends on it, so a failed reload must
    // clear it too. LoggedIn and UserID stay, which lets a later reload try again for the same
    // user.
    RevokeAll();
    Profile.clear();
    Views.clear();
    ViewCount = 0;
    return false;
  }
  return true;
}

// A user with no view valid today gives true and an empty list; false means only that the views
// couldn't be read.
bool kClassCertifyUser::LoadViews()
{
  Views.clear();
  ViewCount = 0;
  if (!Query)
    return false;
  // Today at midnight, as the date columns hold whole days; bound as the
  // stored text form, which every kind of database compares as a date.
  const QString today = QLocale::c().toString(ClockNow().date(), QStringLiteral("yyyy-MM-dd")) +
                        QStringLiteral(" 00:00:00");
  // Both limits are inclusive, so a view whose first and last day are both today still counts.
  if (!SqlOpenQuery(*Query,
                    QStringLiteral("SELECT RightID, UserID, UserProfile, DatabaseID, GroupID, ModelID, DateSince, "
                                   "DateUntil FROM dbUserDatabase WHERE UserID = ? AND DateSince <= ? AND "
                                   "DateUntil >= ?"),
                    {UserID, today, today}))
    return false;
  for (; !Query->Eof(); Query->Next()) {
    kClassUserRights view(Query);
    // The view copies its values from the current row, so this has to happen before Next moves on.
    view.RightID = VariantToInt(Query->FieldByName(QStringLiteral("RightID")));
    view.TakeRow(*Query);
    Views.append(view);
  }
  ViewCount = int(Views.size());
  return true;
}

bool kClassCertifyUser::HasFullAccess() const
{
  return LoggedIn && Profile == QLatin1String(kMasterProfile);
}

// IDs of fewer than two characters, such as an empty text or "0", stand for no project and match
// no view. The group and model checks do the same.
bool kClassCertifyUser::HasProjectView(const QString &databaseId) const
{
  if (databaseId.size() < 2)
    return false;
  for (const kClassUserRights &v : Views)
    if (v.Loaded && v.IsProjectView && v.DatabaseID == databaseId)
      return true;
  return false;
}

bool kClassCertifyUser::HasGroupView(const QString &groupId) const
{
  if (groupId.size() < 2)
    return false;
  for (const kClassUserRights &v : Views)
    if (v.Loaded && v.IsGroupView && v.GroupID == groupId)
      return true;
  return false;
}

// A model view also covers the levels below its model, which only the tree can tell; without a
// ViewTree the answer is false.
bool kClassCertifyUser::HasModelView(const QString &modelId) const
{
  if (modelId.size() < 2 || !ViewTree)
    return false;
  for (const kClassUserRights &v : Views)
    if (v.Loaded && v.IsModelView && ViewTree->IsModelOrSublevelOf(modelId, v.ModelID))
      return true;
  return false;
}

bool kClassCertifyUser::CanListAllProjects() const
{
  return LoggedIn && (HasFullAccess() || Right40);
}

bool kClassCertifyUser::CanListProject(const QString &databaseId) const
{
  if (!LoggedIn)
    return false;
  if (CanListAllProjects())
    return true;
  if (databaseId.size() < 2)
    return false;
  // The kind of view isn't tested here, unlike in HasProjectView: a group or model view is enough
  // to list the project it belongs to.
  for (const kClassUserRights &v : Views)
    if (v.Loaded && v.DatabaseID == databaseId)
      return true;
  return false;
}

// Tests run from the widest permission to the narrowest and the first match decides. A user with
// both a group view and a model view gets {false, true, true}.
kContentEditFlags kClassCertifyUser::ContentEditFlags(const QString &databaseId, const QString &groupId,
                                                      const QString &modelId) const
{
  if (!LoggedIn)
    return {};
  if (HasFullAccess() || Right42 || HasProjectView(databaseId))
    return {true, true, true};
  if (HasGroupView(groupId))
    return {false, true, true};
  return {false, false, HasModelView(modelId)};
}

bool StorePasswordHash(kAdoQuery &query, const QString &userId, const QString &password)
{
  if (userId.isEmpty() || password.isEmpty())
    return false;
  const QString hash = PasswordHashCreate(password);
  if (hash.isEmpty())
    return false;
  // Written without the accent-stripping retry: a hash must be stored as made.
  query.SetSql(QStringLiteral("UPDATE dbUser SET UserPassword = ?, ") +
               QString::fromLatin1(kPasswordChangeRequestedColumn) + QStringLiteral(" = 0 WHERE UserID = ?"));
  // The order matches the two placeholders: the hash, then the user ID.
  query.SetBindValues({hash, userId});
  // An unknown user ID changes no row and so gives false, even though the statement itself ran.
  return query.ExecSQL() && query.RowsAffected() == 1;
}
