/*
 * Checks the password rules and the messages they raise. The plain rule asks for 8 characters; the
 * strong one for 12 with an upper case letter, a lower case letter, a digit and a special
 * character. CheckPasswordPolicy also reports a refusal in the message log, while MeetsStrongRule
 * and HasMinLength are tested for their result alone.
 */
#include <gtest/gtest.h>

#include "passwordpolicy.h"
#include "testsupport.h"

TEST(PasswordPolicy, PlainAndStrongRules)
{
  struct Case {
    const char *password;
    bool plain, strong;
  };
  // Each strong refusal lacks just one condition, except for the first three rows, which are also
  // too short. In the last accented row the plain A and b supply the upper and lower case.
  const Case cases[] = {
      {"", false, false},
      {"abcdefg", false, false},                 // 7: below the plain minimum
      {"abcdefgh", true, false},                 // 8
      {"Abcdefgh1234", true, false},             // no special character
      {"Abcdefgh123!", true, true},              // 12 with the four classes
      {"Abcdefg123!", true, false},              // 11 with the four classes
      {"abcdefgh123!", true, false},             // no upper case
      {"ABCDEFGH123!", true, false},             // no lower case
      {"Abcdefghijk!", true, false},             // no digit
      {"Abcdefgh123 ", true, true},              // the blank is special
      {"ÁÉÍÓÚÇ123!ab", true, false},             // accented letters are no upper case
      {"áéíóúç123!AB", true, false},             // nor lower case
      {"çãõÁÉÍ123!Ab", true, true},
      {"Abcdefgh123'", true, false},             // the apostrophe is not in the list
  };
  for (const Case &c : cases) {
    // Decoding as UTF-8 makes an accented letter count once: "ÁÉÍÓÚÇ123!ab" is 12 characters,
    // though it takes 18 bytes.
    const QString p = QString::fromUtf8(c.password);
    SCOPED_TRACE(c.password);
    zorvtest::MessageLog().clear();
    EXPECT_EQ(kClassPasswordPolicy::CheckPasswordPolicy(p, true), c.plain);
    // A refusal leaves exactly one message and an accepted password leaves none.
    EXPECT_EQ(zorvtest::MessageLog().size(), c.plain ? 0 : 1);
    if (!c.plain) {
      EXPECT_EQ(zorvtest::MessageLog().first().text, kClassPasswordPolicy::TextMinLength());
    }
    zorvtest::MessageLog().clear();
    EXPECT_EQ(kClassPasswordPolicy::CheckPasswordPolicy(p, false), c.strong);
    EXPECT_EQ(zorvtest::MessageLog().size(), c.strong ? 0 : 1);
    if (!c.strong) {
      EXPECT_EQ(zorvtest::MessageLog().first().kind, MsgKind::Warning);
    }
  }
}

TEST(PasswordPolicy, EverySpecialCharacterCounts)
{
  for (const QChar c : QStringLiteral("!?@#$%&*|[](){}+-=<>_.:,; ")) {
    QString p = QStringLiteral("Abcdefgh1234");
    // Replacing the "f" keeps the length at 12 and leaves upper case, lower case and digits in
    // place, so the result depends on this character alone.
    p[5] = c;
    EXPECT_TRUE(kClassPasswordPolicy::MeetsStrongRule(p)) << p.toStdString();
  }
  for (const QChar c : QStringLiteral("'\"\\/~^`§")) {
    QString p = QStringLiteral("Abcdefgh1234");
    p[5] = c;
    EXPECT_FALSE(kClassPasswordPolicy::MeetsStrongRule(p)) << p.toStdString();
  }
}

TEST(PasswordPolicy, MessagesAsTheUserReadsThem)
{
  EXPECT_EQ(kClassPasswordPolicy::TextMinLength(),
            QStringLiteral("POLÍTICA DE SEGURANÇA DA INFORMAÇÃO\r\n\r\n\r\nO tamanho mínimo do campo Senha é 8"));
  EXPECT_TRUE(kClassPasswordPolicy::TextNotStrong().startsWith(
      QStringLiteral("POLÍTICA DE SEGURANÇA DA INFORMAÇÃO\r\n\r\nA senha fornecida é inválida.\r\n\r\n")));
  EXPECT_TRUE(kClassPasswordPolicy::TextNotStrong().endsWith(QStringLiteral(" - Pelo menos um caracter especial   \r\n")));
  // The minimum is inclusive: three characters satisfy 3 but not 4.
  EXPECT_TRUE(kClassPasswordPolicy::HasMinLength(QStringLiteral("abc"), 3));
  EXPECT_FALSE(kClassPasswordPolicy::HasMinLength(QStringLiteral("abc"), 4));
}
