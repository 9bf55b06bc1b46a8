/*
 * Checks the rules for user sessions and the action log kept beside them. A session is one row per
 * user in dbUserWorking: StartSession inserts it, KeepAlive moves its DateLast forward, and
 * EndSession or the sweep for stale rows deletes it. Starts, ends and timeouts each leave a row in
 * dbActionLog. Two plain tests check the age arithmetic alone with fixed times, while the others
 * run on each database backend. There the fixture's `now` acts as the clock, so a test ages a
 * session by moving `now` or by inserting a row with an older time.
 */
#include "kclassuserrights.h"
#include "kclassuserworking.h"
#include "securitytestdb.h"

using sectest::Backend;

namespace {

class UserWorkingTest : public sectest::RepositoryTest {
 protected:
  int Sessions() { return Count(QStringLiteral("SELECT COUNT(*) FROM dbUserWorking")); }
  // Inserts the row directly, so the session can have any age and no login is logged. Both dates
  // get the same time, cut to whole seconds by the format.
  void AddSession(const QString &user, const QDateTime &last)
  {
    const QString text = last.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    Exec(QStringLiteral("INSERT INTO dbUserWorking (UserID, DateStart, DateLast, ClientComputer, ClientHID) "
                        "VALUES (?, ?, ?, 'pc', 'hid')"),
         {user, text, text});
  }
  kClassUserWorking working;
};

}  // namespace

// The limit is 86,400,000 ms * 2 / 1450 = 119,172.4 ms, so an age of 119172 ms is still live and
// 119173 ms is stale.
TEST(UserWorkingRule, StaleAfterTwoFourteenHundredFiftiethsOfADay)
{
  const QDateTime now(QDate(2026, 3, 15), QTime(10, 0, 0));
  struct Case {
    int ageMs;
    bool stale;
  };
  // The age of -600000 puts the last sign of life ten minutes ahead of `now`, as when clocks
  // differ; such a session counts as live.
  for (const Case c : {Case{0, false}, Case{119000, false}, Case{119172, false}, Case{119173, true},
                       Case{120000, true}, Case{-600000, false}, Case{86400000, true}}) {
    EXPECT_EQ(kClassUserWorking::IsStale(now.addMSecs(-c.ageMs), now), c.stale) << c.ageMs;
  }
  // A missing date is not treated as stale, so a row without one is not taken for a dead session.
  EXPECT_FALSE(kClassUserWorking::IsStale(QDateTime(), now));
}

TEST_P(UserWorkingTest, SessionStartKeepAliveAndEnd)
{
  EXPECT_TRUE(working.CanStartSession(query, now));
  // The quotes in the user and computer names must reach both the session row and the log row
  // unchanged.
  ASSERT_TRUE(working.StartSession(query, QStringLiteral("O'Neil"), QStringLiteral("pc-d'oeste"), QStringLiteral("{HID}")));
  EXPECT_EQ(Value(QStringLiteral("SELECT ClientComputer FROM dbUserWorking WHERE UserID = ?"), {QStringLiteral("O'Neil")})
                .toString(),
            QStringLiteral("pc-d'oeste"));
  EXPECT_EQ(Value(QStringLiteral("SELECT Description FROM dbActionLog WHERE ActionTitle = 'User Login'")).toString(),
            QStringLiteral("Computer Name: pc-d'oeste"));
  const QString actionId = Value(QStringLiteral("SELECT ActionID FROM dbActionLog")).toString();
  // The id is the letter A followed by a GUID in braces: 1 + 32 digits + 4 hyphens + 2 braces = 39
  // characters.
  EXPECT_EQ(actionId.size(), 39);
  EXPECT_TRUE(actionId.startsWith(QStringLiteral("A{")));
  EXPECT_EQ(actionId, actionId.toUpper());
  // A second start for the same user is refused by the key.
  EXPECT_FALSE(working.StartSession(query, QStringLiteral("O'Neil"), QString(), QString()));
  EXPECT_TRUE(working.IsUserConnected(query, QStringLiteral("O'Neil"), false));
  // The last argument asks for a message when the user is connected. Here it is true but the user
  // is not connected, so the log of messages stays empty.
  EXPECT_FALSE(working.IsUserConnected(query, QStringLiteral("outro"), true));
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  EXPECT_TRUE(working.IsUserConnected(query, QStringLiteral("O'Neil"), true));
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_TRUE(zorvtest::MessageLog().first().text.startsWith(
      QStringLiteral("O usuário O'Neil já está conectado ao sistema ZORV.\r\n\r\n\r\n")));
  // It says when a session left by a crash counts as ended: about two
  // minutes after its last sign of life.
  EXPECT_TRUE(zorvtest::MessageLog().first().text.endsWith(
      QStringLiteral("Se a sessão anterior foi interrompida, ela será liberada em cerca de 120 segundos.")))
      << zorvtest::MessageLog().first().text.toStdString();

  // Sixty seconds is below the stale limit, and it makes the new DateLast differ from the one
  // written at the start.
  now = now.addSecs(60);
  ASSERT_TRUE(working.KeepAlive(query, QStringLiteral("O'Neil")));
  EXPECT_EQ(StoredDateTime(Value(QStringLiteral("SELECT DateLast FROM dbUserWorking"))), now);
  EXPECT_FALSE(working.KeepAlive(query, QStringLiteral("outro")));
  ASSERT_TRUE(working.EndSession(query, QStringLiteral("O'Neil")));
  EXPECT_EQ(Sessions(), 0);
  EXPECT_EQ(LogCount(QStringLiteral("User Logout")), 1);
  // The row is already gone, so the second end fails and must not log another logout.
  EXPECT_FALSE(working.EndSession(query, QStringLiteral("O'Neil")));
  EXPECT_EQ(LogCount(QStringLiteral("User Logout")), 1);
  // KeepAlive only updates an existing row; it does not bring an ended session back.
  EXPECT_FALSE(working.KeepAlive(query, QStringLiteral("O'Neil")));
}

// The time left is rounded up to whole seconds: at age 0, 119.17 s gives 120; at 119000 ms, 0.17 s
// gives 1; at 119173 ms the limit is passed and the result is 0. Rounding down would report 0
// while the session still blocks its user.
TEST(UserWorkingStale, SecondsLeftFollowTheStaleRule)
{
  const QDateTime now(QDate(2026, 3, 15), QTime(10, 0, 0));
  struct Case {
    qint64 ageMs;
    int seconds;
  };
  for (const Case &c : {Case{0, 120}, Case{1, 120}, Case{60000, 60}, Case{119000, 1}, Case{119172, 1},
                        Case{119173, 0}, Case{600000, 0}}) {
    SCOPED_TRACE(c.ageMs);
    const QDateTime last = now.addMSecs(-c.ageMs);
    EXPECT_EQ(kClassUserWorking::SecondsUntilStale(last, now), c.seconds);
    // Both functions must agree at each age: zero seconds left exactly when the session is stale.
    EXPECT_EQ(kClassUserWorking::IsStale(last, now), c.seconds == 0);
  }
  // -1 means that no time can be told, unlike 0, which means stale now; the notice for it is
  // empty.
  EXPECT_EQ(kClassUserWorking::SecondsUntilStale(QDateTime(), now), -1);
  EXPECT_TRUE(kClassUserWorking::StaleSessionNotice(-1).isEmpty());
}

TEST_P(UserWorkingTest, EmptyNamesBecomeNd)
{
  // An empty user is refused, while an empty computer name or HID is stored as "ND". The refused
  // start leaves no row, so the queries below can do without a WHERE.
  EXPECT_FALSE(working.StartSession(query, QString(), QStringLiteral("pc"), QStringLiteral("h")));
  ASSERT_TRUE(working.StartSession(query, QStringLiteral("ana"), QString(), QString()));
  EXPECT_EQ(Value(QStringLiteral("SELECT ClientComputer FROM dbUserWorking")).toString(), QStringLiteral("ND"));
  EXPECT_EQ(Value(QStringLiteral("SELECT ClientHID FROM dbUserWorking")).toString(), QStringLiteral("ND"));
  EXPECT_EQ(Value(QStringLiteral("SELECT Description FROM dbActionLog")).toString(), QStringLiteral("Computer Name: ND"));
}

TEST_P(UserWorkingTest, SweepRemovesOnlyStaleRows)
{
  // The two ages lie on either side of the limit of about 119.17 s: 119 s stays and 120 s goes.
  AddSession(QStringLiteral("vivo"), now.addSecs(-119));
  AddSession(QStringLiteral("morto"), now.addSecs(-120));
  ASSERT_TRUE(working.RemoveStaleSessions(query));
  EXPECT_TRUE(working.IsUserConnected(query, QStringLiteral("vivo"), false));
  EXPECT_FALSE(working.IsUserConnected(query, QStringLiteral("morto"), false));
  EXPECT_EQ(Value(QStringLiteral("SELECT ActionUser FROM dbActionLog WHERE ActionTitle = ?"),
                  {QStringLiteral("User Logout (system timeout)")})
                .toString(),
            QStringLiteral("morto"));
  // The text gives the row's DateLast, two minutes before `now`, not the time of the sweep.
  // AddSession logs nothing, so this is the only log row.
  EXPECT_EQ(Value(QStringLiteral("SELECT Description FROM dbActionLog")).toString(),
            QStringLiteral("Last ping before timeout: 15/03/2026 09:58:00"));
  // A crashed program's user may start again once its row is gone.
  EXPECT_TRUE(working.StartSession(query, QStringLiteral("morto"), QStringLiteral("pc"), QStringLiteral("h")));
  Exec(QStringLiteral("DELETE FROM dbUserWorking"));
  // A sweep with nothing to remove is a success, not a failure.
  EXPECT_TRUE(working.RemoveStaleSessions(query));
}

TEST_P(UserWorkingTest, AnAccentedUserIdIsWrittenExactly)
{
  const QString jose = QStringLiteral("José");
  const QString plain = QStringLiteral("Jose");
  ASSERT_TRUE(working.StartSession(query, jose, QStringLiteral("pc"), QStringLiteral("h")));
  // A collation that ignores accents would treat José and Jose as one user, giving a count of 1
  // for both names and refusing the second start as a duplicate key.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbUserWorking WHERE UserID = ?"), {jose}), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbUserWorking WHERE UserID = ?"), {plain}), 0);
  EXPECT_FALSE(working.IsUserConnected(query, plain, false));
  // The other account is another session, on every database.
  ASSERT_TRUE(working.StartSession(query, plain, QStringLiteral("pc2"), QStringLiteral("h2")));
  EXPECT_TRUE(working.KeepAlive(query, jose));
  ASSERT_TRUE(working.LogAction(query, jose, QStringLiteral("Título ç"), QStringLiteral("ação")));
  // José has two rows, his login and the action just logged; Jose has only his login.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbActionLog WHERE ActionUser = ?"), {jose}), 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbActionLog WHERE ActionUser = ?"), {plain}), 1);
  EXPECT_EQ(Value(QStringLiteral("SELECT ActionTitle FROM dbActionLog WHERE ActionUser = ? AND Description = ?"),
                  {jose, QStringLiteral("ação")})
                .toString(),
            QStringLiteral("Título ç"));
  ASSERT_TRUE(working.EndSession(query, jose));
  EXPECT_TRUE(working.IsUserConnected(query, plain, false));
  EXPECT_FALSE(working.IsUserConnected(query, jose, false));
  // A failed log write for the accented user writes nothing for the plain one.
  if (dialect == DialectSqlite)
    Exec(QStringLiteral("CREATE TRIGGER block_jose BEFORE INSERT ON dbActionLog WHEN NEW.ActionUser = 'José' "
                        "BEGIN SELECT RAISE(ABORT, 'blocked'); END"));
  else
    Exec(QStringLiteral("CREATE TRIGGER block_jose BEFORE INSERT ON dbActionLog FOR EACH ROW BEGIN "
                        "IF NEW.ActionUser = 'José' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'blocked'; "
                        "END IF; END"));
  // Counted before the blocked write, so a row stored under the plain name by a failed attempt
  // would show as a difference.
  const int plainRows = Count(QStringLiteral("SELECT COUNT(*) FROM dbActionLog WHERE ActionUser = ?"), {plain});
  EXPECT_FALSE(working.LogAction(query, jose, QStringLiteral("t"), QStringLiteral("x")));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbActionLog WHERE ActionUser = ?"), {plain}), plainRows);
  Exec(QStringLiteral("DROP TRIGGER block_jose"));
}

TEST_P(UserWorkingTest, SweepExaminesAHundredRowsAtATime)
{
  {
    // One transaction spares a commit for each of the 150 inserts, and it is committed before the
    // sweep reads the table.
    QSqlDatabase db = connection.Database();
    ASSERT_TRUE(db.transaction());
    // The number is padded to three digits, u000 to u149, so each id is distinct, as the key
    // demands.
    for (int i = 0; i < 150; ++i)
      AddSession(QStringLiteral("u%1").arg(i, 3, 10, QLatin1Char('0')), now.addSecs(-3600));
    ASSERT_TRUE(db.commit());
  }
  ASSERT_TRUE(working.RemoveStaleSessions(query));
  // All 150 rows are stale, but one call handles at most 100, leaving 50 for the next. A caller
  // with more stale rows than that must sweep again to clear them.
  EXPECT_EQ(Sessions(), 50);
  EXPECT_EQ(LogCount(QStringLiteral("User Logout (system timeout)")), 100);
  ASSERT_TRUE(working.RemoveStaleSessions(query));
  EXPECT_EQ(Sessions(), 0);
}

TEST_P(UserWorkingTest, LogActionCutsTitlesAndKeepsTexts)
{
  // An empty title or an empty user is refused before anything is written.
  EXPECT_FALSE(working.LogAction(query, QStringLiteral("ana"), QString(), QStringLiteral("x")));
  EXPECT_FALSE(working.LogAction(query, QString(), QStringLiteral("t"), QStringLiteral("x")));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbActionLog")), 0);
  const QString title = QString(300, QLatin1Char('t'));
  // Quote, backslash, semicolon, comment dashes, percent sign and line break must all be stored as
  // plain text.
  const QString description = QStringLiteral("it's C:\\pasta; -- 100% \r\nfim");
  ASSERT_TRUE(working.LogAction(query, QStringLiteral("ana"), title, description));
  EXPECT_EQ(Value(QStringLiteral("SELECT ActionTitle FROM dbActionLog")).toString(), title.left(250));
  EXPECT_EQ(Value(QStringLiteral("SELECT Description FROM dbActionLog")).toString(), description);
  EXPECT_EQ(StoredDateTime(Value(QStringLiteral("SELECT ActionDate FROM dbActionLog"))), now);
  // Cut by characters as the database counts them, never inside one.
  Exec(QStringLiteral("DELETE FROM dbActionLog"));
  // This character is one code point but two QChars, so counting QChars and counting database
  // characters give different cuts.
  const QString smile = QString::fromUtf8("🙂");
  // 248 + 3 = 251 characters, one over the limit of 250, so two of the three symbols remain. A cut
  // at 250 QChars would keep only one.
  const QString wide = QString(248, QLatin1Char('t')) + smile.repeated(3);
  // The user is cut to 40 characters, which is 80 QChars here; 41 symbols are one too many.
  const QString user = smile.repeated(41);
  ASSERT_TRUE(working.LogAction(query, user, wide, QStringLiteral("x")));
  EXPECT_EQ(Value(QStringLiteral("SELECT ActionTitle FROM dbActionLog")).toString(),
            QString(248, QLatin1Char('t')) + smile.repeated(2));
  EXPECT_EQ(Value(QStringLiteral("SELECT ActionUser FROM dbActionLog")).toString(), smile.repeated(40));
}

// The session row and its log row are written in one transaction; a log
// row the database refuses does not undo the session, and a session the
// database refuses leaves no log row.
TEST_P(UserWorkingTest, ARefusedLogRowKeepsTheSessionAndARefusedSessionLogsNothing)
{
  const bool sqlite = GetParam() == Backend::Sqlite;
  // The trigger makes inserts into one table fail. The old trigger is dropped first, so a second
  // call moves the block to the new table and frees the earlier one. The table name is put into
  // the text because an identifier cannot be a bound value.
  const auto refuse = [&](const char *table) {
    Exec(QStringLiteral("DROP TRIGGER IF EXISTS zorv_refuse_start"));
    Exec((sqlite ? QStringLiteral("CREATE TRIGGER zorv_refuse_start BEFORE INSERT ON %1 BEGIN SELECT "
                                  "RAISE(ABORT, 'refused'); END")
                 : QStringLiteral("CREATE TRIGGER zorv_refuse_start BEFORE INSERT ON %1 FOR EACH ROW SIGNAL "
                                  "SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"))
             .arg(QLatin1String(table)));
  };
  refuse("dbActionLog");
  ASSERT_TRUE(working.StartSession(query, QStringLiteral("ana"), QStringLiteral("pc"), QStringLiteral("h")));
  EXPECT_EQ(Sessions(), 1);
  EXPECT_EQ(LogCount(QStringLiteral("User Login")), 0);
  refuse("dbUserWorking");
  // Removes ana's session so that the count of 0 below speaks for bia's start alone; the trigger
  // blocks inserts, not deletes.
  Exec(QStringLiteral("DELETE FROM dbUserWorking"));
  EXPECT_FALSE(working.StartSession(query, QStringLiteral("bia"), QStringLiteral("pc"), QStringLiteral("h")));
  EXPECT_EQ(Sessions(), 0);
  // The log table accepts rows again by now, so 0 means that the refused session really left no
  // login behind.
  EXPECT_EQ(LogCount(QStringLiteral("User Login")), 0);
  Exec(QStringLiteral("DROP TRIGGER zorv_refuse_start"));
  // The same call that was refused now succeeds, which shows that the trigger alone caused the
  // refusal.
  ASSERT_TRUE(working.StartSession(query, QStringLiteral("bia"), QStringLiteral("pc"), QStringLiteral("h")));
  EXPECT_EQ(Sessions(), 1);
  EXPECT_EQ(LogCount(QStringLiteral("User Login")), 1);
}

TEST_P(UserWorkingTest, MissingSessionTableIsReportedAndRefusesSessions)
{
  Exec(QStringLiteral("DROP TABLE dbUserWorking"));
  EXPECT_FALSE(working.StartSession(query, QStringLiteral("ana"), QStringLiteral("pc"), QStringLiteral("h")));
  EXPECT_FALSE(working.RemoveStaleSessions(query));
  EXPECT_FALSE(working.KeepAlive(query, QStringLiteral("ana")));
  EXPECT_FALSE(working.EndSession(query, QStringLiteral("ana")));
  // The log table still exists, so a start that logged before its session row was stored would be
  // caught here.
  EXPECT_EQ(LogCount(QStringLiteral("User Login")), 0);
  // When the table cannot be read the answer is true: the user is taken as connected, so an
  // unreadable table does not pass for a free account. With the last argument true, an error
  // message is shown as well.
  EXPECT_TRUE(working.IsUserConnected(query, QStringLiteral("ana"), false));
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  EXPECT_TRUE(working.IsUserConnected(query, QStringLiteral("ana"), true));
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().first().kind, MsgKind::Error);
}

SECURITY_BACKENDS(UserWorkingTest);
