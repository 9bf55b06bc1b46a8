/*
 * Exercises kClassCertifyUser on repository tables: sign-in, profile rights, dated views,
 * throttled failures, rehashing of old passwords and the decoy hash for unknown IDs. The fixture
 * seeds three profiles and three accounts; tests then sign in and read back flags, views, messages
 * or stored rows. One object is often reused, with an administrator signed in first, to show that
 * a failure clears earlier state. Time is the fixture's now, which tests advance by hand. The
 * throttle, the decoy and the message log live outside the object, so tests reset them where a
 * count or text depends on it.
 */
#include <QDir>
#include <QFile>
#include "kclasscertifyuser.h"
#include "kclassencryptation.h"
#include "kclassuserworking.h"
#include "securitytestdb.h"
#include "securitytexts.h"
#include "formcertifyuser.h"
#include "passwordhash.h"
#include "settingslocation.h"
#include "zodov_functions_settings.h"

#include <QHash>

using sectest::Backend;

namespace {

class CertifyUserTest : public sectest::RepositoryTest {
 protected:
  void SetUp() override
  {
    sectest::RepositoryTest::SetUp();
    // A skip inside the base SetUp returns from that function alone, so it has to be checked here
    // before rows are written.
    if (IsSkipped())
      return;
    AddProfile(QStringLiteral("Master"), {});
    AddProfile(QStringLiteral("Analista"), {{41, 1}, {3, 1}, {14, 1}});
    // The lambda is called on the spot and yields a row with rights 1 to 45 all on. A sign-in with
    // it shows 42 flags, the same number as for Master, so the two profiles differ in
    // HasFullAccess and not in the count.
    AddProfile(QStringLiteral("Todos"), [] {
      QMap<int, QVariant> all;
      for (int n = 1; n <= 45; ++n)
        all[n] = 1;
      return all;
    }());
    AddUser(QStringLiteral("duruv"), QStringLiteral("Adm!n-2026"), QStringLiteral("Master"));
    AddUser(QStringLiteral("maria"), QStringLiteral("segredo-maria"), QStringLiteral("Analista"));
    AddUser(QStringLiteral("tudo"), QStringLiteral("segredo-tudo"), QStringLiteral("Todos"));
    // Cleared last, so that a test can expect an empty log after its own first login.
    zorvtest::MessageLog().clear();
  }
  int OnCount(const kClassCertifyUser &u)
  {
    // Each bool adds 0 or 1, so the sum is the number of rights held, whichever they are.
    int n = 0;
    for (bool f : u.Flags())
      n += f;
    return n;
  }
  // The signed-out state, expected of a fresh object, after a refused login and after Reset.
  // UserID goes back to the text "0", not to an empty string.
  void ExpectNothingHeld(const kClassCertifyUser &u)
  {
    EXPECT_FALSE(u.LoggedIn);
    EXPECT_EQ(OnCount(u), 0);
    EXPECT_EQ(u.ViewCount, 0);
    EXPECT_FALSE(u.HasFullAccess());
    EXPECT_EQ(u.UserID, QStringLiteral("0"));
  }
  // Both dates are stored as midnight text, so a view from today until today has the same start
  // and end, yet it must count as valid today. The profile column stays NULL, and a null group and
  // model make the view cover the whole project.
  void AddView(int id, const QString &user, const QVariant &project, const QVariant &group, const QVariant &model,
               const QDate &since, const QDate &until)
  {
    Exec(QStringLiteral("INSERT INTO dbUserDatabase (RightID, UserID, UserProfile, DatabaseID, GroupID, ModelID, "
                        "DateSince, DateUntil) VALUES (?, ?, NULL, ?, ?, ?, ?, ?)"),
         {id, user, project, group, model, since.toString(QStringLiteral("yyyy-MM-dd 00:00:00")),
          until.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))});
  }
  QString LastText() const
  {
    // An empty log gives a null string, so a missing message fails the comparison instead of
    // calling last() on an empty list.
    return zorvtest::MessageLog().isEmpty() ? QString() : zorvtest::MessageLog().last().text;
  }
};

// A stand-in explorer tree: each model's parent model.
class FakeTree : public kUserViewTree {
 public:
  // Keyed by model, with an empty parent for a root. Chains must end, because the walk below stops
  // at an empty parent.
  QHash<QString, QString> parentOf;
  bool IsModelOrSublevelOf(const QString &model, const QString &viewModel) const override
  {
    // An unlisted model matches nothing, not even itself, so a test has to list the models it
    // expects to be found.
    if (!parentOf.contains(model))
      return false;
    // With M3 under M2 under M1, asking for M3 against M1 steps M3, M2, M1 and returns true.
    // Asking for M0 against M1 reaches the empty parent and returns false.
    for (QString m = model; !m.isEmpty(); m = parentOf.value(m))
      if (m == viewModel)
        return true;
    return false;
  }
};

// A typed null, which is bound as SQL NULL and not as an empty text.
const QVariant kNull = QVariant(QMetaType(QMetaType::QString));

}  // namespace

TEST_P(CertifyUserTest, SignsInWithThePasswordAndLoadsRights)
{
  kClassCertifyUser u(&query);
  ExpectNothingHeld(u);
  ASSERT_TRUE(u.Login(QStringLiteral("maria"), QStringLiteral("segredo-maria")));
  EXPECT_TRUE(u.LoggedIn);
  EXPECT_EQ(u.UserID, QStringLiteral("maria"));
  EXPECT_EQ(u.FullName, QStringLiteral("Nome maria"));
  EXPECT_EQ(u.Email, QStringLiteral("Analista"));
  EXPECT_EQ(u.Profile, QStringLiteral("Analista"));
  EXPECT_TRUE(u.Right41 && u.Right03 && u.Right14);
  // The three named flags plus a total of 3 prove that no other right was switched on.
  EXPECT_EQ(OnCount(u), 3);
  EXPECT_FALSE(u.HasFullAccess());
  EXPECT_FALSE(u.PasswordChangeRequested);
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  EXPECT_TRUE(delays.isEmpty());
}

TEST_P(CertifyUserTest, OnlyTheAdministratorProfileHasFullAccess)
{
  kClassCertifyUser u(&query);
  ASSERT_TRUE(u.Login(QStringLiteral("duruv"), QStringLiteral("Adm!n-2026")));
  EXPECT_TRUE(u.HasFullAccess());
  EXPECT_EQ(OnCount(u), 42);  // its row says nothing; the profile holds every right
  // Signing in over the administrator on the same object must take full access back, although the
  // flag count stays at 42.
  ASSERT_TRUE(u.Login(QStringLiteral("tudo"), QStringLiteral("segredo-tudo")));
  EXPECT_EQ(OnCount(u), 42);
  EXPECT_FALSE(u.HasFullAccess());
  u.Reset();
  ExpectNothingHeld(u);
}

TEST_P(CertifyUserTest, UnknownUserAndWrongPasswordLookAlike)
{
  kClassCertifyUser u(&query);
  struct Case {
    const char *user;
    QString password;
  };
  // Unknown IDs, wrong passwords and SQL text share one table because all must give the same
  // message; a different text would tell which IDs exist. The trailing space in the last case
  // shows that a typed password is not trimmed.
  const Case cases[] = {
      {"ninguem", QStringLiteral("segredo-maria")},
      {"maria", QStringLiteral("errada")},
      {"maria", QString()},
      {"", QStringLiteral("segredo-maria")},
      {"MARIA", QStringLiteral("segredo-maria")},  // another letter case is another ID
      {"maria' OR '1'='1", QStringLiteral("x' OR '1'='1")},
      {"maria", QStringLiteral("segredo-maria ")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.user);
    // A signed-in administrator first: a failed login must not leave its rights behind.
    ASSERT_TRUE(u.Login(QStringLiteral("duruv"), QStringLiteral("Adm!n-2026")));
    zorvtest::MessageLog().clear();
    statusTexts.clear();
    EXPECT_FALSE(u.Login(QString::fromUtf8(c.user), c.password));
    ExpectNothingHeld(u);
    ASSERT_EQ(zorvtest::MessageLog().size(), 1);
    EXPECT_EQ(zorvtest::MessageLog().first().kind, MsgKind::Warning);
    EXPECT_EQ(LastText(), sectest::texts::LoginInvalid);
    ASSERT_EQ(statusTexts.size(), 1);
    // The status text carries the ID as typed, while the message shown to the user stays the same
    // for all cases.
    EXPECT_EQ(statusTexts.first(),
              QStringLiteral("Login failed: Invalid username or password (") + QString::fromUtf8(c.user) + u')');
    // Without this the failures for maria would add up over the cases, and after the third one the
    // paused text would appear in place of the invalid one.
    LoginThrottle().Clear();
  }
}

TEST_P(CertifyUserTest, FailuresAreLoggedWithoutThePassword)
{
  kClassCertifyUser u(&query);
  // Both passwords contain the word Secreta, so one search finds either of them, even if the quote
  // or backslash were escaped on the way into the log.
  EXPECT_FALSE(u.Login(QStringLiteral("maria"), QStringLiteral("Tentativa'Secreta\\1")));
  EXPECT_FALSE(u.Login(QStringLiteral("fantasma"), QStringLiteral("Tentativa'Secreta\\2")));
  EXPECT_EQ(LogCount(QLatin1String(kActionUserLoginFailed)), 2);
  // An attempt under an ID that has no account is still logged under that ID.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbActionLog WHERE ActionUser = ?"), {QStringLiteral("fantasma")}),
            1);
  kAdoQuery q(&connection);
  ASSERT_TRUE(SqlOpenQuery(q, QStringLiteral("SELECT ActionID, ActionTitle, Description FROM dbActionLog")));
  for (; !q.Eof(); q.Next())
    for (int i = 0; i < 3; ++i)
      EXPECT_FALSE(q.Field(i).toString().contains(QStringLiteral("Secreta"))) << q.Field(i).toString().toStdString();
}

// Repeated failures pause the ID; nothing sleeps, attempts during the
// pause are refused unchecked. A pause is only what the login asks of the
// delay seam and counts on the clock seam.
TEST_P(CertifyUserTest, RepeatedFailuresPauseTheIdWithoutSleeping)
{
  kClassCertifyUser u(&query);
  for (int i = 0; i < 2; ++i)
    EXPECT_FALSE(u.Login(QStringLiteral("maria"), QStringLiteral("errada")));
  // The first failures are not delayed.
  EXPECT_TRUE(delays.isEmpty());
  EXPECT_EQ(LoginThrottle().PauseRemaining(QStringLiteral("maria"), now), 0);
  EXPECT_FALSE(u.Login(QStringLiteral("maria"), QStringLiteral("errada")));
  // Three free tries; the third failure begins a pause of 1 s.
  EXPECT_EQ(delays, (QList<int>{1000}));
  EXPECT_EQ(LoginThrottle().PauseRemaining(QStringLiteral("maria"), now), 1000);
  zorvtest::MessageLog().clear();
  EXPECT_FALSE(u.Login(QStringLiteral("maria"), QStringLiteral("segredo-maria")));
  EXPECT_EQ(LastText(), sectest::texts::LoginPaused);
  ExpectNothingHeld(u);
  // Still 3: the attempt during the pause had the right password, but it was neither checked nor
  // logged as a failure.
  EXPECT_EQ(LogCount(QLatin1String(kActionUserLoginFailed)), 3);
  // At 999 ms of 1000 the pause still holds, and one more millisecond ends it.
  now = now.addMSecs(999);
  EXPECT_FALSE(u.Login(QStringLiteral("maria"), QStringLiteral("segredo-maria")));
  // Each further failure, once the pause is over, doubles it.
  now = now.addMSecs(1);
  EXPECT_FALSE(u.Login(QStringLiteral("maria"), QStringLiteral("errada")));
  now = now.addMSecs(2000);
  EXPECT_FALSE(u.Login(QStringLiteral("maria"), QStringLiteral("errada")));
  // Failures three, four and five give 1000, 2000 and 4000 ms. The two refused attempts in between
  // did not lengthen the pause or count towards the doubling.
  EXPECT_EQ(delays, (QList<int>{1000, 2000, 4000}));
  // An unknown ID is paused alike, whatever its letter case.
  delays.clear();
  // The typed ID runs fulano, Fulano, fulano. One delay of 1000 shows that the three failures were
  // counted together.
  for (int i = 0; i < 3; ++i)
    u.Login(i % 2 ? QStringLiteral("Fulano") : QStringLiteral("fulano"), QStringLiteral("errada"));
  EXPECT_EQ(delays, (QList<int>{1000}));
  // A success after the pause clears the count; old failures are forgotten.
  delays.clear();
  // The last failure for maria began a pause of 4000 ms, so this moves the clock exactly to its
  // end.
  now = now.addMSecs(4000);
  ASSERT_TRUE(u.Login(QStringLiteral("maria"), QStringLiteral("segredo-maria")));
  EXPECT_EQ(LoginThrottle().PauseRemaining(QStringLiteral("maria"), now), 0);
  // If the old failures still counted, this would be the sixth and would ask for a delay at once.
  EXPECT_FALSE(u.Login(QStringLiteral("maria"), QStringLiteral("errada")));
  EXPECT_TRUE(delays.isEmpty());
  kLoginThrottle t;
  // Doubling without a limit would make the twentieth pause 1000 * 2^17 = 131072000 ms, so the
  // result below shows the cap. One second past the memory time the same ID is free again.
  for (int i = 0; i < 20; ++i)
    t.RecordFailure(QStringLiteral("x"), now);
  EXPECT_EQ(t.PauseRemaining(QStringLiteral("x"), now), kLoginMaxDelayMs);
  EXPECT_EQ(t.PauseRemaining(QStringLiteral("x"), now.addSecs(kLoginFailureMemorySecs + 1)), 0);
}

// The decoy an unknown ID is checked against is made before the first
// attempt, at the cost in force, and kept.
TEST_P(CertifyUserTest, TheDecoyHashIsReadyBeforeTheFirstAttempt)
{
  // Makes a decoy at the old cost first, so that the change of cost has something to invalidate
  // and PasswordDecoyReady must turn false.
  PasswordDecoyHash();
  SetPasswordHashCost({2, 8192});
  EXPECT_FALSE(PasswordDecoyReady());
  // Building the dialog already makes the decoy. Left to the first login with an unknown ID, that
  // attempt would also pay for creating the hash and stand out by its duration.
  TfrmCertifyUser dialog(&query);
  ASSERT_TRUE(PasswordDecoyReady());
  const QString decoy = PasswordDecoyHash();
  EXPECT_FALSE(PasswordHashNeedsRehash(decoy));
  EXPECT_FALSE(dialog.CertifyUser.Login(QStringLiteral("ninguem"), QStringLiteral("qualquer")));
  EXPECT_EQ(PasswordDecoyHash(), decoy);
}

// A start reads the decoy stored by an earlier one instead of making one;
// a stored text that is no hash of ours at the cost in force is replaced by
// a new one, stored; where the settings cannot be written the decoy is
// still made and used.
TEST_P(CertifyUserTest, ALaterStartReadsTheStoredDecoyAndReplacesOneItCannotUse)
{
  const QString section = QString::fromLatin1(kPasswordDecoySection);
  const QString key = QString::fromLatin1(kPasswordDecoyKey);
  // With the stored text emptied and the copy in memory forgotten, the next call has to make a
  // decoy and store it.
  ASSERT_TRUE(IniWriteString(section, key, QString()));
  PasswordDecoyForget();
  const QString made = PasswordDecoyHash();
  ASSERT_TRUE(PasswordIsHash(made));
  EXPECT_FALSE(PasswordHashNeedsRehash(made));
  EXPECT_EQ(IniReadString(section, key), made);
  // After this the settings are the one place the old decoy can come from. Equal text therefore
  // means it was read, since a newly made one differs, as the loop below checks.
  PasswordDecoyForget();
  EXPECT_EQ(PasswordDecoyHash(), made);

  const kPasswordHashCost cost = PasswordHashCurrentCost();
  // Creates a well-formed hash one operation above the cost in force and then restores the cost,
  // so that this text is unusable for its cost and not for its form.
  SetPasswordHashCost({cost.opsLimit + 1, cost.memLimit});
  const QString otherCost = PasswordHashCreate(QStringLiteral("x"));
  SetPasswordHashCost(cost);
  QString last = made;
  // Four kinds of unusable text: plain words, a hash at another cost, a hash header with nothing
  // after its parameters, and an enciphered value.
  for (const QString &unusable : {QStringLiteral("segredo"), otherCost, QStringLiteral("$argon2id$v=19$m=8,t=1,p=1$"),
                                  kClassEncryptation::Encipher1(QStringLiteral("abc"))}) {
    ASSERT_TRUE(IniWriteString(section, key, unusable));
    PasswordDecoyForget();
    const QString again = PasswordDecoyHash();
    EXPECT_NE(again, unusable);
    // Comparing with the previous decoy as well shows that a new one is made in each round, not an
    // earlier one written back.
    EXPECT_NE(again, last);
    EXPECT_TRUE(PasswordIsHash(again) && !PasswordHashNeedsRehash(again)) << unusable.toStdString();
    EXPECT_EQ(IniReadString(section, key), again);
    last = again;
  }
  kClassCertifyUser u(&query);
  EXPECT_FALSE(u.Login(QStringLiteral("ninguem"), QStringLiteral("qualquer")));
  EXPECT_EQ(PasswordDecoyHash(), last);

  // A folder standing where the settings file should be.
  const QString settings = SettingsFilePath();
  const QString aside = settings + QStringLiteral(".aside");
  // QFile::rename does not overwrite, so a file left over from an interrupted run would make the
  // next step fail.
  QFile::remove(aside);
  ASSERT_TRUE(QFile::rename(settings, aside));
  // A folder under the file's name blocks writing even for a user who may ignore file permissions,
  // which a read-only flag would not.
  ASSERT_TRUE(QDir().mkpath(settings));
  PasswordDecoyForget();
  const QString unstored = PasswordDecoyHash();
  EXPECT_TRUE(PasswordIsHash(unstored) && !PasswordHashNeedsRehash(unstored));
  EXPECT_FALSE(u.Login(QStringLiteral("ninguem"), QStringLiteral("qualquer")));
  EXPECT_EQ(PasswordDecoyHash(), unstored);
  ASSERT_TRUE(QDir(settings).removeRecursively());
  ASSERT_TRUE(QFile::rename(aside, settings));
  // The settings still hold the decoy from before the folder was put there, so the unstored one
  // lived in memory alone.
  EXPECT_EQ(IniReadString(section, key), last);
}

TEST_P(CertifyUserTest, LegacyPasswordsWorkOnceAndAreRehashed)
{
  const QString plain = QStringLiteral("antiga1");
  const QString enciphered = kClassEncryptation::Encipher1(QStringLiteral("cifrada1"));
  AddUserStored(QStringLiteral("velho"), plain, QStringLiteral("Analista"));
  AddUserStored(QStringLiteral("cifra"), enciphered, QStringLiteral("Analista"));
  kClassCertifyUser u(&query);
  // The enciphered text typed as it is stored is not the password.
  EXPECT_FALSE(u.Login(QStringLiteral("cifra"), enciphered));
  // A refused login must leave the legacy value as it is. Hashing the typed text here would turn
  // the enciphered form into a working password.
  EXPECT_EQ(StoredPassword(QStringLiteral("cifra")), enciphered);
  for (const auto &[user, password] : {std::pair{QStringLiteral("velho"), plain},
                                       std::pair{QStringLiteral("cifra"), QStringLiteral("cifrada1")}}) {
    SCOPED_TRACE(user.toStdString());
    // The first login checks the legacy value and replaces it by a hash; the second runs against
    // that hash. The same password has to pass both ways.
    ASSERT_TRUE(u.Login(user, password));
    const QString stored = StoredPassword(user);
    EXPECT_TRUE(PasswordIsHash(stored)) << stored.toStdString();
    EXPECT_TRUE(PasswordHashVerify(stored, password));
    EXPECT_TRUE(u.Login(user, password));
    EXPECT_EQ(StoredPassword(user), stored);  // already a hash: kept
  }
  EXPECT_FALSE(u.Login(QStringLiteral("velho"), QStringLiteral("antiga")));
}

TEST_P(CertifyUserTest, AFailedRehashWritesNoOtherAccount)
{
  // Two accounts whose IDs differ only by an accent, with legacy values.
  AddUserStored(QStringLiteral("José"), QStringLiteral("antiga-jose"), QStringLiteral("Analista"));
  // Both accounts have the same password and near-equal IDs, so an update that matched IDs without
  // regard to accents would show on this row.
  AddUserStored(QStringLiteral("Jose"), QStringLiteral("antiga-jose"), QStringLiteral("Analista"));
  // The rehash of "José" fails; nothing may then be written for "Jose".
  if (dialect == DialectSqlite)
    Exec(QStringLiteral("CREATE TRIGGER block_jose BEFORE UPDATE ON dbUser WHEN OLD.UserID = 'José' "
                        "BEGIN SELECT RAISE(ABORT, 'blocked'); END"));
  else
    Exec(QStringLiteral("CREATE TRIGGER block_jose BEFORE UPDATE ON dbUser FOR EACH ROW BEGIN "
                        "IF OLD.UserID = 'José' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'blocked'; "
                        "END IF; END"));
  // The trigger stops updates of José but lets one of Jose through, so a stray write would become
  // visible instead of being blocked too.
  kClassCertifyUser u(&query);
  // The password is right, yet the login is refused: if the hash cannot be stored, the legacy
  // value does not open a session.
  EXPECT_FALSE(u.Login(QStringLiteral("José"), QStringLiteral("antiga-jose")));
  ExpectNothingHeld(u);
  EXPECT_EQ(StoredPassword(QStringLiteral("José")), QStringLiteral("antiga-jose"));
  EXPECT_EQ(StoredPassword(QStringLiteral("Jose")), QStringLiteral("antiga-jose"));
  Exec(QStringLiteral("DROP TRIGGER block_jose"));
  // Once the write works, only the account signed in gets its hash.
  ASSERT_TRUE(u.Login(QStringLiteral("José"), QStringLiteral("antiga-jose")));
  EXPECT_TRUE(PasswordIsHash(StoredPassword(QStringLiteral("José"))));
  EXPECT_EQ(StoredPassword(QStringLiteral("Jose")), QStringLiteral("antiga-jose"));
}

TEST_P(CertifyUserTest, AccountWithoutPasswordCannotSignIn)
{
  AddUserStored(QStringLiteral("vazio"), QString(), QStringLiteral("Analista"));
  kClassCertifyUser u(&query);
  // Null and empty text are both tried, because a plain comparison with the empty stored value
  // would accept them. Three attempts are also as many as the throttle checks before it begins a
  // pause.
  for (const QString &typed : {QString(), QStringLiteral(""), QStringLiteral("qualquer")})
    EXPECT_FALSE(u.Login(QStringLiteral("vazio"), typed));
  EXPECT_EQ(StoredPassword(QStringLiteral("vazio")), QString());
}

TEST_P(CertifyUserTest, PasswordsWithQuotesBackslashesAndLengths)
{
  kClassCertifyUser u(&query);
  const QString longOne = QString(200, QLatin1Char('k')) ;
  int i = 0;
  for (const QString &password : {QStringLiteral("O'Brien-99"), QStringLiteral("barra\\final\\"),
                                  QStringLiteral("x'); DELETE FROM dbUser; --"), longOne,
                                  QStringLiteral("acentuação€ß")}) {
    // A new ID for each password keeps the deliberate failure of one round out of the throttle
    // count of the next.
    const QString user = QStringLiteral("u%1").arg(++i);
    AddUser(user, password, QStringLiteral("Analista"));
    EXPECT_TRUE(u.Login(user, password)) << password.toStdString();
    // One character less must fail. For the password of 200 equal characters this shows that its
    // end counts and that it is not cut at a shorter length.
    EXPECT_FALSE(u.Login(user, password.chopped(1)));
    EXPECT_FALSE(StoredPassword(user).contains(password));
  }
  // SetUp made 3 accounts and i is 5 after the loop, so 8 rows are expected. Had the DELETE in one
  // password run as SQL, there would be fewer.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbUser")), 3 + i);
}

TEST_P(CertifyUserTest, NoProfileMeansNoSignIn)
{
  // Neither A nor Sumido has a profile row. The passwords are right, so the user is told about the
  // missing profile and does not get the text for an invalid login.
  AddUser(QStringLiteral("curto"), QStringLiteral("segredo-curto"), QStringLiteral("A"));
  AddUser(QStringLiteral("orfao"), QStringLiteral("segredo-orfao"), QStringLiteral("Sumido"));
  kClassCertifyUser u(&query);
  for (const char *user : {"curto", "orfao"}) {
    SCOPED_TRACE(user);
    ASSERT_TRUE(u.Login(QStringLiteral("duruv"), QStringLiteral("Adm!n-2026")));
    zorvtest::MessageLog().clear();
    EXPECT_FALSE(u.Login(QString::fromLatin1(user), QStringLiteral("segredo-") + QString::fromLatin1(user)));
    ExpectNothingHeld(u);
    EXPECT_EQ(LastText(), sectest::texts::LoginNoProfile);
  }
  // A profile row that vanishes while signed in: the reload takes everything.
  ASSERT_TRUE(u.Login(QStringLiteral("maria"), QStringLiteral("segredo-maria")));
  AddView(1, QStringLiteral("maria"), QStringLiteral("P1"), kNull, kNull, now.date(), now.date());
  // The view was inserted after the login; the reload picks it up without asking for the password
  // again.
  ASSERT_TRUE(u.ReloadRights());
  EXPECT_EQ(u.ViewCount, 1);
  Exec(QStringLiteral("DELETE FROM dbUserProfile WHERE UserProfile = 'Analista'"));
  // A failed reload has to drop the view counted just before as well, or CanListProject would go
  // on answering from it.
  EXPECT_FALSE(u.ReloadRights());
  EXPECT_EQ(OnCount(u), 0);
  EXPECT_EQ(u.ViewCount, 0);
  EXPECT_FALSE(u.CanListProject(QStringLiteral("P1")));
}

TEST_P(CertifyUserTest, BrokenTablesGiveAClearMessageAndNoRights)
{
  kClassCertifyUser u(&query);
  ASSERT_TRUE(u.Login(QStringLiteral("duruv"), QStringLiteral("Adm!n-2026")));
  // Account and profile can still be read without this table. The login must fail all the same and
  // keep neither maria's rights nor those of the administrator before her.
  Exec(QStringLiteral("DROP TABLE dbUserDatabase"));
  zorvtest::MessageLog().clear();
  EXPECT_FALSE(u.Login(QStringLiteral("maria"), QStringLiteral("segredo-maria")));
  ExpectNothingHeld(u);
  EXPECT_EQ(LastText(), sectest::texts::LoginDatabaseError);
  Exec(QStringLiteral("DROP TABLE dbUser"));
  zorvtest::MessageLog().clear();
  EXPECT_FALSE(u.Login(QStringLiteral("maria"), QStringLiteral("segredo-maria")));
  ExpectNothingHeld(u);
  EXPECT_EQ(LastText(), sectest::texts::LoginDatabaseError);
  // Construction with a null query is allowed; Login then returns false instead of using it.
  kClassCertifyUser noQuery(nullptr);
  EXPECT_FALSE(noQuery.Login(QStringLiteral("maria"), QStringLiteral("segredo-maria")));
}

TEST_P(CertifyUserTest, ChangeRequestedIsReported)
{
  AddUser(QStringLiteral("novo"), QStringLiteral("provisoria1"), QStringLiteral("Analista"), 1);
  kClassCertifyUser u(&query);
  ASSERT_TRUE(u.Login(QStringLiteral("novo"), QStringLiteral("provisoria1")));
  EXPECT_TRUE(u.PasswordChangeRequested);
  // Storing the new password also clears the request in the row, and the provisional password
  // stops working with it.
  ASSERT_TRUE(StorePasswordHash(query, QStringLiteral("novo"), QStringLiteral("definitiva1")));
  EXPECT_EQ(Count(QStringLiteral("SELECT PasswordChangeRequested FROM dbUser WHERE UserID = 'novo'")), 0);
  EXPECT_FALSE(u.Login(QStringLiteral("novo"), QStringLiteral("provisoria1")));
  ASSERT_TRUE(u.Login(QStringLiteral("novo"), QStringLiteral("definitiva1")));
  EXPECT_FALSE(u.PasswordChangeRequested);
  // An ID without a row and an empty password both report failure, so a caller has to check the
  // result.
  EXPECT_FALSE(StorePasswordHash(query, QStringLiteral("ninguem"), QStringLiteral("definitiva1")));
  EXPECT_FALSE(StorePasswordHash(query, QStringLiteral("novo"), QString()));
}

TEST_P(CertifyUserTest, ViewsValidTodayAndTheirQuestions)
{
  const QDate today = now.date();
  AddView(1, QStringLiteral("maria"), QStringLiteral("P1"), kNull, kNull, today, today);
  AddView(2, QStringLiteral("maria"), QStringLiteral("P2"), QStringLiteral("G2"), QStringLiteral("M9"),
          today.addDays(-5), today.addDays(5));
  AddView(3, QStringLiteral("maria"), QStringLiteral("P3"), kNull, QStringLiteral("M1"), today.addDays(-1), today);
  AddView(4, QStringLiteral("maria"), QStringLiteral("P4"), kNull, kNull, today.addDays(1), today.addDays(9));
  AddView(5, QStringLiteral("maria"), QStringLiteral("P5"), kNull, kNull, today.addDays(-9), today.addDays(-1));
  AddView(6, QStringLiteral("outra"), QStringLiteral("P6"), kNull, kNull, today, today);
  FakeTree tree;
  tree.parentOf = {{QStringLiteral("M0"), QString()}, {QStringLiteral("M1"), QStringLiteral("M0")},
                   {QStringLiteral("M2"), QStringLiteral("M1")}, {QStringLiteral("M3"), QStringLiteral("M2")}};
  kClassCertifyUser u(&query);
  // The object is given the address of a local, so the tree is declared first and outlives it.
  u.SetViewTree(&tree);
  ASSERT_TRUE(u.Login(QStringLiteral("maria"), QStringLiteral("segredo-maria")));
  // Of the six rows three count: 1 is valid today alone, 2 and 3 span today. Row 4 starts
  // tomorrow, row 5 ended yesterday and row 6 belongs to another user.
  ASSERT_EQ(u.ViewCount, 3);
  struct Case {
    const char *id;
    bool project, group, model;
  };
  // Row 3 is on M1, so M2 and M3 below it pass while M0 above it does not. Row 2 names both G2 and
  // M9 but answers for the group alone. The lone P and the empty text must not match part of a
  // project ID.
  for (const Case c : {Case{"P1", true, false, false}, Case{"G2", false, true, false}, Case{"M1", false, false, true},
                       Case{"M2", false, false, true}, Case{"M3", false, false, true}, Case{"M0", false, false, false},
                       Case{"M9", false, false, false}, Case{"P4", false, false, false}, Case{"P6", false, false, false},
                       Case{"P", false, false, false}, Case{"", false, false, false}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(u.HasProjectView(QString::fromLatin1(c.id)), c.project);
    EXPECT_EQ(u.HasGroupView(QString::fromLatin1(c.id)), c.group);
    EXPECT_EQ(u.HasModelView(QString::fromLatin1(c.id)), c.model);
  }
  // The second view has to be the row with RightID 2, so this relies on the views being loaded in
  // that order.
  const kClassUserRights &group = u.Views[1];
  EXPECT_TRUE(group.IsGroupView && !group.IsModelView && !group.IsProjectView);
  EXPECT_EQ(group.DateSince, today.addDays(-5).startOfDay());
  EXPECT_EQ(group.DateUntil, today.addDays(5).startOfDay());
  kClassUserRights single(&query);
  single.RightID = 3;
  ASSERT_TRUE(single.Load());
  EXPECT_TRUE(single.IsModelView);
  EXPECT_EQ(single.ModelID, QStringLiteral("M1"));
  // Loaded must be false after a failed Load, even though the same object loaded row 3 just
  // before.
  single.RightID = 99;
  EXPECT_FALSE(single.Load());
  EXPECT_FALSE(single.Loaded);
}

TEST_P(CertifyUserTest, ListingAndEditingFollowRightsAndViews)
{
  const QDate today = now.date();
  AddView(1, QStringLiteral("maria"), QStringLiteral("P1"), kNull, kNull, today, today);
  AddView(2, QStringLiteral("maria"), QStringLiteral("P2"), QStringLiteral("G2"), kNull, today, today);
  AddView(3, QStringLiteral("maria"), QStringLiteral("P3"), kNull, QStringLiteral("M3"), today, today);
  // Rights 40 and 42 are tested apart because neither implies the other: auditor may list P9 but
  // not edit in it, and chefe may edit there without being able to list it.
  AddProfile(QStringLiteral("Auditor"), {{40, 1}});
  AddProfile(QStringLiteral("Chefe"), {{42, 1}});
  AddUser(QStringLiteral("auditor"), QStringLiteral("segredo-aud"), QStringLiteral("Auditor"));
  AddUser(QStringLiteral("chefe"), QStringLiteral("segredo-chefe"), QStringLiteral("Chefe"));
  FakeTree tree;
  tree.parentOf = {{QStringLiteral("M3"), QString()}, {QStringLiteral("M4"), QStringLiteral("M3")}};
  kClassCertifyUser u(&query);
  u.SetViewTree(&tree);
  // A user without any view valid today signs in; right 40 lists everything.
  ASSERT_TRUE(u.Login(QStringLiteral("auditor"), QStringLiteral("segredo-aud")));
  EXPECT_EQ(u.ViewCount, 0);
  EXPECT_TRUE(u.CanListProject(QStringLiteral("P9")));
  EXPECT_FALSE(u.ContentEditFlags(QStringLiteral("P9"), QStringLiteral("G9"), QStringLiteral("M9")).model);
  ASSERT_TRUE(u.Login(QStringLiteral("chefe"), QStringLiteral("segredo-chefe")));
  EXPECT_FALSE(u.CanListProject(QStringLiteral("P9")));
  const kContentEditFlags all = u.ContentEditFlags(QStringLiteral("P9"), QStringLiteral("G9"), QStringLiteral("M9"));
  EXPECT_TRUE(all.project && all.group && all.model);

  ASSERT_TRUE(u.Login(QStringLiteral("maria"), QStringLiteral("segredo-maria")));
  EXPECT_FALSE(u.CanListAllProjects());
  struct Case {
    const char *project, *group, *model;
    bool listed, editProject, editGroup, editModel;
  };
  // Here maria's views decide, as she holds neither right 40 nor 42. The view on P1 opens all
  // three levels, the one on G2 its group and models, and the one on M3 reaches M4 through the
  // tree but not the unlisted M5. A view anywhere in a project is enough to list it, so P2 is
  // listed with G7 although nothing there can be edited.
  for (const Case c : {Case{"P1", "G1", "M1", true, true, true, true}, Case{"P2", "G2", "M2", true, false, true, true},
                       Case{"P2", "G7", "M7", true, false, false, false},
                       Case{"P3", "G3", "M4", true, false, false, true},
                       Case{"P3", "G3", "M5", true, false, false, false},
                       Case{"P9", "G9", "M9", false, false, false, false}}) {
    SCOPED_TRACE(c.model);
    EXPECT_EQ(u.CanListProject(QString::fromLatin1(c.project)), c.listed);
    const kContentEditFlags f = u.ContentEditFlags(QString::fromLatin1(c.project), QString::fromLatin1(c.group),
                                                   QString::fromLatin1(c.model));
    EXPECT_EQ(f.project, c.editProject);
    EXPECT_EQ(f.group, c.editGroup);
    EXPECT_EQ(f.model, c.editModel);
  }
  // The row for P1 is still in the table, so the refusals below must come from the emptied object.
  u.Clear();
  EXPECT_FALSE(u.CanListProject(QStringLiteral("P1")));
  EXPECT_FALSE(u.ContentEditFlags(QStringLiteral("P1"), QString(), QString()).project);
}

TEST_P(CertifyUserTest, FailedReloadTakesFullAccessToo)
{
  kClassCertifyUser u(&query);
  ASSERT_TRUE(u.Login(QStringLiteral("duruv"), QStringLiteral("Adm!n-2026")));
  ASSERT_TRUE(u.ReloadRights());
  EXPECT_TRUE(u.HasFullAccess());
  // ReloadRights reads the account again, so deleting its row ends full access in a session that
  // is already open.
  Exec(QStringLiteral("DELETE FROM dbUser WHERE UserID = 'duruv'"));
  EXPECT_FALSE(u.ReloadRights());
  EXPECT_FALSE(u.HasFullAccess());
  EXPECT_FALSE(u.CanListAllProjects());
  EXPECT_EQ(OnCount(u), 0);
}

TEST_P(CertifyUserTest, EveryViewValidTodayIsKept)
{
  {
    QSqlDatabase db = connection.Database();
    // One transaction spares a commit for each of the 250 inserts. The IDs run from 0 to 249, so
    // finding P249 shows that the last row was loaded too.
    ASSERT_TRUE(db.transaction());
    for (int i = 0; i < 250; ++i)
      AddView(i, QStringLiteral("maria"), QStringLiteral("P%1").arg(i), kNull, kNull, now.date(), now.date());
    ASSERT_TRUE(db.commit());
  }
  kClassCertifyUser u(&query);
  ASSERT_TRUE(u.Login(QStringLiteral("maria"), QStringLiteral("segredo-maria")));
  EXPECT_EQ(u.ViewCount, 250);
  EXPECT_TRUE(u.HasProjectView(QStringLiteral("P249")));
}

SECURITY_BACKENDS(CertifyUserTest);
