/*
 * Checks the password hashing functions without a database: creating, recognising and verifying
 * hashes, and telling when one needs renewing. The cost is a setting shared by all calls, so each
 * test sets it first and the second restores the default at its end.
 */
#include <gtest/gtest.h>

#include "passwordhash.h"

TEST(PasswordHash, HashesVerifyAndNeverHoldThePassword)
{
  SetPasswordHashCost({1, 8192});
  for (const QString &password : {QStringLiteral("a"), QStringLiteral("O'Brien\\;--"), QString(200, u'x'),
                                  QStringLiteral("acentuação")}) {
    const QString hash = PasswordHashCreate(password);
    ASSERT_TRUE(PasswordIsHash(hash)) << hash.toStdString();
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_LE(hash.size(), 255);
    // The prefix $argon2id$ already contains the letter "a", so the one-letter password cannot be
    // searched for in its hash.
    if (password.size() > 3) {
      EXPECT_FALSE(hash.contains(password));
    }
    EXPECT_TRUE(PasswordHashVerify(hash, password));
    EXPECT_FALSE(PasswordHashVerify(hash, password + u'!'));
    EXPECT_NE(PasswordHashCreate(password), hash);  // salted
  }
  // An empty password is refused even against a hash made from it.
  EXPECT_FALSE(PasswordHashVerify(PasswordHashCreate(QString()), QString()));
  // A value that is no argon2id hash never verifies, not even "plain" against the identical text.
  for (const QString &notHash : {QString(), QStringLiteral("plain"), QStringLiteral("$argon2i$v=19$m=8,t=1,p=1$x$y"),
                                 QStringLiteral("$argon2id$garbage")})
    EXPECT_FALSE(PasswordHashVerify(notHash, QStringLiteral("plain"))) << notHash.toStdString();
}

TEST(PasswordHash, CostChangesAskForARehash)
{
  SetPasswordHashCost({1, 8192});
  const QString cheap = PasswordHashCreate(QStringLiteral("segredo"));
  EXPECT_FALSE(PasswordHashNeedsRehash(cheap));
  SetPasswordHashCost({2, 16384});
  // A hash made at another cost is due for renewal, yet it still verifies, so existing passwords
  // keep working after a change of cost.
  EXPECT_TRUE(PasswordHashNeedsRehash(cheap));
  EXPECT_TRUE(PasswordHashVerify(cheap, QStringLiteral("segredo")));
  EXPECT_TRUE(PasswordHashNeedsRehash(QStringLiteral("plain")));
  SetPasswordHashCost({0, 0});  // below libsodium's minimum: raised to it
  EXPECT_GE(PasswordHashCurrentCost().opsLimit, 1u);
  EXPECT_TRUE(PasswordIsHash(PasswordHashCreate(QStringLiteral("x"))));
  SetPasswordHashCost(PasswordHashDefaultCost());
}
