/*
 * Checks a marked character substitution in three kinds, each with an enciphering and a
 * deciphering function. Output carries a four-character prefix and suffix, which IsEnciphered
 * looks for and without which deciphering returns the text as it came. Kinds one and three differ
 * in their table; kind two also wraps the text in random letters. Round trips show that each pair
 * fits together, and fixed outputs keep the tables from changing.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "kclassencryptation.h"

namespace {

using Fn = QString (*)(const QString &);

// Returns the 95 characters from 0x20 to 0x7E in ascending code order. The sorted comparison in a
// later test depends on that order.
QString AllPrintable()
{
  QString s;
  for (char16_t c = 0x20; c < 0x7F; ++c)
    s += QChar(c);
  return s;
}

}  // namespace

TEST(TextCipher, KindsOneAndThreeRoundTripAndAddEightCharacters)
{
  // The list includes the empty text, characters outside ASCII, control characters and the prefix
  // itself as plain text, which must not be taken for a marker.
  const QStringList texts = {QString(), QStringLiteral("a"), QStringLiteral("Senha#123 com espaço"),
                             AllPrintable(), QStringLiteral("ção€\t\r\n"), QStringLiteral("~[Z#")};
  // Each row pairs two functions of the same kind, so one loop runs the same checks on both kinds.
  const struct { Fn enc, dec; } kinds[] = {
      {&kClassEncryptation::Encipher1, &kClassEncryptation::Decipher1},
      {&kClassEncryptation::Encipher3, &kClassEncryptation::Decipher3}};
  for (const auto &k : kinds) {
    for (const QString &t : texts) {
      const QString e = k.enc(t);
      EXPECT_EQ(e.size(), t.size() + 8);
      EXPECT_TRUE(kClassEncryptation::IsEnciphered(e));
      EXPECT_EQ(k.dec(e), t);
    }
  }
}

TEST(TextCipher, EverySubstitutionHidesPrintableText)
{
  const QString plain = AllPrintable();
  const QString e1 = kClassEncryptation::Encipher1(plain);
  const QString e3 = kClassEncryptation::Encipher3(plain);
  EXPECT_FALSE(e1.contains(plain));
  EXPECT_NE(e1, e3);
  // One character for one character: the body uses each printable once.
  QString body = e1.mid(4, plain.size());
  // Sorting must give back the ascending input. A character used twice would push another one out,
  // and the table could then not be reversed.
  std::sort(body.begin(), body.end());
  EXPECT_EQ(body, plain);
}

TEST(TextCipher, KindTwoAddsRandomLettersAndStillRoundTrips)
{
  const QString t = QStringLiteral("usuario");
  const QString a = kClassEncryptation::Encipher2(t);
  const QString b = kClassEncryptation::Encipher2(t);
  // With 8 letters out of 25 there are about 150 billion combinations, so two equal results are
  // not expected by chance.
  EXPECT_NE(a, b);
  // 8 marker characters and 8 random letters: 7 characters become 23.
  EXPECT_EQ(a.size(), t.size() + 16);
  EXPECT_EQ(kClassEncryptation::Decipher2(a), t);
  EXPECT_EQ(kClassEncryptation::Decipher2(b), t);
  EXPECT_EQ(kClassEncryptation::Decipher2(kClassEncryptation::Encipher2(QString())), QString());
}

TEST(TextCipher, WrongKindIsNoFailure)
{
  const QString t = QStringLiteral("abc");
  const QString two = kClassEncryptation::Encipher2(t);
  // Deciphered with another kind, the random letters stay: 4 at each end.
  EXPECT_EQ(kClassEncryptation::Decipher1(two).size(), t.size() + 8);
  // The markers are the same for every kind, so the text is accepted and only they are removed: 3
  // + 16 = 19 characters, less 8, leaves 11.
  EXPECT_EQ(kClassEncryptation::Decipher3(two).size(), t.size() + 8);
  // Kinds other than 2 and 3 use the first table.
  EXPECT_EQ(kClassEncryptation::Encipher(t, 0), kClassEncryptation::Encipher1(t));
  EXPECT_EQ(kClassEncryptation::Encipher(t, 99), kClassEncryptation::Encipher1(t));
}

TEST(TextCipher, TextsWithoutBothMarkersAreReturnedUnchanged)
{
  const QString e = kClassEncryptation::Encipher1(QStringLiteral("secret"));
  // Cutting one character breaks one marker and leaves the other whole, so a check of a single end
  // would wrongly accept these texts.
  const QString prefixOnly = e.left(e.size() - 1);
  const QString suffixOnly = e.mid(1);
  for (const QString &t : {QStringLiteral("plain old value"), prefixOnly, suffixOnly, QString(),
                           QStringLiteral("~[Z")}) {
    EXPECT_FALSE(kClassEncryptation::IsEnciphered(t)) << t.toStdString();
    EXPECT_EQ(kClassEncryptation::Decipher1(t), t);
    EXPECT_EQ(kClassEncryptation::Decipher2(t), t);
    EXPECT_EQ(kClassEncryptation::Decipher3(t), t);
  }
}

TEST(TextCipher, MarkedTextsOfEightCharactersOrFewerDecipherToEmpty)
{
  // Enciphering the empty text yields the bare markers, so the test needs no copy of them.
  const QString markers = kClassEncryptation::Encipher1(QString());
  ASSERT_EQ(markers.size(), 8);
  // Prefix and suffix overlapping in 7 characters still carry both markers.
  const QString overlapping = markers.left(4) + markers.right(3);
  for (const QString &t : {markers, overlapping}) {
    ASSERT_TRUE(kClassEncryptation::IsEnciphered(t));
    for (int kind : {1, 2, 3})
      EXPECT_EQ(kClassEncryptation::Decipher(t, kind), QString());
  }
}

TEST(TextCipher, RandomLettersAreAToYWithinTheirLimits)
{
  EXPECT_EQ(kClassEncryptation::RandomLetters(0), QString());
  EXPECT_EQ(kClassEncryptation::RandomLetters(-3), QString());
  EXPECT_EQ(kClassEncryptation::RandomLetters(101), QString());
  EXPECT_EQ(kClassEncryptation::RandomLetters(100).size(), 100);
  // Z is outside the accepted range. The loop draws 800 letters, enough for a Z to show up if it
  // were drawn as often as the others.
  const QRegularExpression letters(QStringLiteral("^[A-Y]{4}$"));
  for (int i = 0; i < 200; ++i)
    EXPECT_TRUE(letters.match(kClassEncryptation::RandomLetters(4)).hasMatch());
}

// Stored settings and passwords were written with these tables: the output
// for known inputs is fixed, so that an edit of a table fails here before
// stored values stop reading.
TEST(TextCipher, OutputForKnownInputsIsFixed)
{
  const struct {
    // Raw strings with the delimiter zq hold quotes and backslashes unescaped. In the last row
    // only a and o change, because ç and ã are in neither table.
    QString plain, kind1, kind3;
  } cases[] = {
      {QStringLiteral(R"zq(Senha#123)zq"), QStringLiteral(R"zq(~[Z##J]z-_;Fb#Z]~)zq"), QStringLiteral(R"zq(~[Z#:j^26#-AI#Z]~)zq")},
      {QStringLiteral(R"zq(C:\ZORV\Vuvorezu\)zq"), QStringLiteral(R"zq(~[Z#vuQn1=>Q>pO'RJ$pQ#Z]~)zq"), QStringLiteral(R"zq(~[Z#8"hG5$>h>RLM.j_Rh#Z]~)zq")},
      {QStringLiteral(R"zq(O'Brien; --)zq"), QStringLiteral(R"zq(~[Z#1|XR}J]w3LL#Z]~)zq"), QStringLiteral(R"zq(~[Z#5%?.)j^unll#Z]~)zq")},
      {QStringLiteral("ação"), QStringLiteral("~[Z#-çã'#Z]~"), QStringLiteral("~[Z#6çãM#Z]~")},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(kClassEncryptation::Encipher1(c.plain), c.kind1) << c.plain.toStdString();
    EXPECT_EQ(kClassEncryptation::Encipher3(c.plain), c.kind3) << c.plain.toStdString();
    // Deciphering starts from the written-out text and not from fresh output, so a table changed
    // consistently in both directions still fails.
    EXPECT_EQ(kClassEncryptation::Decipher1(c.kind1), c.plain);
    EXPECT_EQ(kClassEncryptation::Decipher3(c.kind3), c.plain);
  }
  // Every printable character, in code order, through each table.
  EXPECT_EQ(kClassEncryptation::Encipher1(AllPrintable()), QStringLiteral(R"zq(~[Z#3P _UG(|A0"KjLSB&;FbD8^s+duwMIg)V<XvN@Ya`24.tq?1/o=#rW>kE,neQ6*Tc-5\hJl:z}9m!7]'xZR[CpO{~H$%fiy#Z]~)zq"));
  EXPECT_EQ(kClassEncryptation::Encipher3(AllPrintable()), QStringLiteral(R"zq(~[Z#nfB#[Vz%Z7W!]laF`-AI@q{QXC"uP~o|pb?8ie;T0= cgS+5t,$:9U>\HNG'hk1wJ6Y/mjy<2)&v*4^M(s.3ORLEdD_rxK}#Z]~)zq"));
  // Kind two: four random letters each side; a stored text reads back.
  EXPECT_EQ(kClassEncryptation::Decipher2(QStringLiteral(R"zq(~[Z#N5h[!W!'*i&Ga,>#Z]~)zq")), QStringLiteral("usuario"));
  // The four characters after the prefix and the four before the suffix also occur inside this
  // text, so the random letters must be cut by position and not by searching. Only deciphering can
  // be fixed here, since enciphering differs each time.
  EXPECT_EQ(kClassEncryptation::Decipher2(QStringLiteral(R"zq(~[Z#N5h[Z|j83~L6bTO1EA<y@%PmB7JHU?"ouSI`nN5h[tY #{x)k/4f}QM$9qXGa,>l:^]\0's_-D.weip+;rv&VF*Wg!(2Rd=cKCzGa,>#Z]~)zq")), AllPrintable());
}
