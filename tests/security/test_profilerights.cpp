/*
 * Checks how the 42 numbered rights are loaded from a profile, directly or through a user's
 * account. Loading applies the stored values and then the rule that rights 41 and 42 govern the
 * content rights, while the profile "Master" gets everything whatever its row says. The tests fill
 * a rights object first and then load into it, so they also show that a load, failed or not, takes
 * away what was there before. The helpers turn the flags into sets that can be compared whole.
 */
#include "kclassprofilerights.h"
#include "securitytestdb.h"

#include <set>

using sectest::Backend;

namespace {

class ProfileRightsTest : public sectest::RepositoryTest {};

std::set<int> OnRights(const kClassProfileRights &r)
{
  std::set<int> on;
  for (int n = 1; n <= 42; ++n)
    if (r.Right(n))
      on.insert(n);
  return on;
}

std::set<int> AllRights()
{
  std::set<int> all;
  for (int n = 1; n <= 42; ++n)
    all.insert(n);
  return all;
}

// The eighteen content rights, with 41 itself among them but not 42.
const std::set<int> kContent = {3, 5, 4, 21, 22, 31, 41, 6, 8, 7, 9, 11, 10, 12, 27, 29, 32, 33};

}  // namespace

TEST(ProfileRightsOrder, FortyTwoRightsInTheEditorOrder)
{
  const auto &order = kClassProfileRights::RightOrder();
  // The set shows that each number from 1 to 42 occurs; the single positions checked next pin down
  // the order.
  EXPECT_EQ(std::set<int>(order.begin(), order.end()), AllRights());
  EXPECT_EQ(order.front(), 3);
  EXPECT_EQ(order[7], 41);
  EXPECT_EQ(order.back(), 30);
  const auto &content = kClassProfileRights::ContentRights();
  EXPECT_EQ(std::set<int>(content.begin(), content.end()), kContent);
  kClassProfileRights r;
  EXPECT_TRUE(OnRights(r).empty());
  EXPECT_TRUE(r.Profile.isEmpty());
  r.GrantAll();
  EXPECT_EQ(OnRights(r), AllRights());
  EXPECT_FALSE(r.Right(43));
  EXPECT_FALSE(r.Right(0));
  r.SetRight(43, true);  // no flag: nothing happens
  r.RevokeAll();
  EXPECT_TRUE(OnRights(r).empty());
}

TEST_P(ProfileRightsTest, StoredValuesAndTheContentRule)
{
  struct Case {
    const char *name;
    QMap<int, QVariant> stored;
    std::set<int> expected;
  };
  std::set<int> content42 = kContent;
  // Erasing the content rights also removes 41, so the expectation built from this set below only
  // has 42 left to erase.
  std::set<int> allStoredNoContentRule = AllRights();
  for (int n : kContent)
    allStoredNoContentRule.erase(n);
  QMap<int, QVariant> allOnButGoverning;
  for (int n = 1; n <= 42; ++n)
    allOnButGoverning[n] = 1;
  allOnButGoverning[41] = 0;
  allOnButGoverning[42] = 0;
  // Only a stored 1 switches a right on. Rights 1, 2 and 4 hold 2, -1 and 2 and stay off, while 3,
  // 30 and 41 remain. With 41 on, content right 3 keeps its stored value.
  QMap<int, QVariant> odd = {{1, 2}, {2, -1}, {39, 0}, {30, 1}, {41, 1}, {3, 1}, {4, 2}};
  const Case cases[] = {
      // Right42 alone turns the eighteen content rights on, and only them.
      {"OnlyRight42", {{42, 1}}, [&] { auto s = content42; s.insert(42); return s; }()},
      // Neither 41 nor 42: every content right off, the others as stored.
      {"AllButGoverning", allOnButGoverning, [&] { auto s = allStoredNoContentRule; s.erase(42); return s; }()},
      // Right41 on, 42 off: as stored; only 1 counts as on.
      {"OddValues", odd, {3, 30, 41}},
      {"Statistics", {{20, 1}, {28, 1}}, {20, 28}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    AddProfile(QString::fromLatin1(c.name), c.stored);
    kClassProfileRights r;
    // Starting with every right on shows that the load also revokes; from an empty object, a flag
    // that was never reset would go unnoticed.
    r.GrantAll();
    ASSERT_TRUE(r.LoadProfile(query, QString::fromLatin1(c.name)));
    EXPECT_EQ(OnRights(r), c.expected);
    EXPECT_EQ(r.Profile, QString::fromLatin1(c.name));
  }
}

TEST_P(ProfileRightsTest, MasterProfileHoldsEveryRightWhateverItsRow)
{
  AddProfile(QStringLiteral("Master"), {});  // a row edited down to nothing
  AddUserStored(QStringLiteral("chefe"), QString(), QStringLiteral("Master"));
  kClassProfileRights r;
  ASSERT_TRUE(r.LoadForUser(query, QStringLiteral("chefe")));
  EXPECT_EQ(r.Profile, QStringLiteral("Master"));
  // Under the ordinary rule this empty row would give no rights at all, so the full set can only
  // come from the profile's name.
  EXPECT_EQ(OnRights(r), AllRights());
}

TEST_P(ProfileRightsTest, MasterIdIsAnOrdinaryAccount)
{
  // Without its row the master ID has no rights at all.
  kClassProfileRights r;
  // The failing load has to clear these rights, not merely leave them untouched.
  r.GrantAll();
  EXPECT_FALSE(r.LoadForUser(query, QStringLiteral("duruv")));
  EXPECT_TRUE(OnRights(r).empty());
  AddProfile(QStringLiteral("Leitor"), {{14, 1}});
  AddUserStored(QStringLiteral("duruv"), QString(), QStringLiteral("Leitor"));
  ASSERT_TRUE(r.LoadForUser(query, QStringLiteral("duruv")));
  // The ID brings nothing of its own: the account gets the single right of its profile.
  EXPECT_EQ(OnRights(r), std::set<int>{14});
  // On SQLite the upper case ID must find no account. On another dialect either result passes.
  EXPECT_FALSE(r.LoadForUser(query, QStringLiteral("DURUV")) && dialect == DialectSqlite);
}

TEST_P(ProfileRightsTest, FailuresLeaveNoRights)
{
  // Right 41 is on, so content right 3 counts as stored, and "ana" loads the rights 3, 14 and 41.
  AddProfile(QStringLiteral("Editor"), {{41, 1}, {3, 1}, {14, 1}});
  AddUserStored(QStringLiteral("ana"), QString(), QStringLiteral("Editor"));
  AddUserStored(QStringLiteral("semperfil"), QString(), QString());
  // A typed null variant stores NULL, which is a different case from the empty profile name above.
  AddUserStored(QStringLiteral("nulo"), QString(), QVariant(QMetaType(QMetaType::QString)));
  struct Case {
    const char *user;
    const char *note;
  };
  // The quote and the backslash must be compared as plain text. If the quote ended the SQL string,
  // the condition '1'='1' would hold for every row and some account's rights would be loaded.
  for (const Case c : {Case{"semperfil", "empty profile name"}, Case{"nulo", "null profile name"},
                       Case{"ninguem", "no account"}, Case{"x' OR '1'='1", "quote in the ID"},
                       Case{"ana\\", "backslash in the ID"}}) {
    SCOPED_TRACE(c.note);
    kClassProfileRights r;
    // Each case begins with rights in hand, so the empty set afterwards proves that the failed
    // load cleared them.
    ASSERT_TRUE(r.LoadForUser(query, QStringLiteral("ana")));
    ASSERT_FALSE(OnRights(r).empty());
    EXPECT_FALSE(r.LoadForUser(query, QString::fromUtf8(c.user)));
    EXPECT_TRUE(OnRights(r).empty());
  }
  // A profile row that vanished: the reload fails and takes every right away.
  kClassProfileRights r;
  ASSERT_TRUE(r.LoadForUser(query, QStringLiteral("ana")));
  // The account still names "Editor", but there is no longer a profile row to read.
  Exec(QStringLiteral("DELETE FROM dbUserProfile WHERE UserProfile = 'Editor'"));
  EXPECT_FALSE(r.LoadForUser(query, QStringLiteral("ana")));
  EXPECT_TRUE(OnRights(r).empty());
  // A broken table: no rights either.
  AddProfile(QStringLiteral("Editor"), {{41, 1}});
  ASSERT_TRUE(r.LoadForUser(query, QStringLiteral("ana")));
  // Here the query itself fails, as opposed to running and finding no row.
  Exec(QStringLiteral("DROP TABLE dbUserProfile"));
  EXPECT_FALSE(r.LoadProfile(query, QStringLiteral("Editor")));
  EXPECT_TRUE(OnRights(r).empty());
}

SECURITY_BACKENDS(ProfileRightsTest);
