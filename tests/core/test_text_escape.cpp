/*
 * Checks the helpers that fit a text to a place where some characters have a meaning of their own:
 * a dump value on one line, an export field, a column alias, a quoted attribute and a masked
 * password. The expected values also fix the order of the steps inside a helper, since blanks left
 * by a late replacement are not reduced again. Several conversions lose something on purpose, so
 * the tables give the result in full and don't assume that the input comes back.
 */
#include <gtest/gtest.h>

#include "zodov_functions_escape.h"
#include "zodov_functions_text.h"

namespace {

using zorvtext::U;

TEST(TextEscape, LineMarkersRoundTrip)
{
  struct Case { const char *value; const char *encoded; const char *decoded; };
  // Some literals are split in two because a hex escape takes in every hex digit that follows:
  // "\x01" and "e" written together would be one character. Blanks are halved twice, so four go to
  // 2 and then 1, and five go to 3 and then 2.
  const Case cases[] = {
      {"A\r\nB\r\nC", "A<<CL>>B<<CL>>C", "A\r\nB\r\nC"},
      {"A\n\rB", "A<<CL>>B", "A\r\nB"},              // an LF CR pair comes back as CR LF
      {"A\rB", "A<<CR>>B", "A\rB"},
      {"A\nB", "A<<LF>>B", "A\nB"},
      {"x<<LF>>y", "x<<LF>>y", "x\ny"},              // a marker already in the value
      {"a\tb\vc\fd\x01" "e\x1f" "f", "a b c d e f", "a b c d e f"},
      {"say \"hi\" \xC2\xA4" "5", "say hi 5", "say hi 5"},
      {"a    b", "a b", "a b"},                      // four blanks become one
      {"a     b", "a  b", "a  b"},                   // five blanks become two
      {"a \xC2\xA4 b", "a  b", "a  b"},              // the field end goes after the blank halving
      {"it's", "it's", "it's"},                      // single quotes stay as they are
      {"", "", ""},
  };
  for (const Case &c : cases) {
    const QString encoded = StrEncodeLineMarkers(U(c.value));
    EXPECT_EQ(encoded, U(c.encoded)) << c.value;
    EXPECT_FALSE(encoded.contains(QLatin1Char('\r')) || encoded.contains(QLatin1Char('\n')));
    // Decoding starts from the encoded text and has a column of its own, since quotes, control
    // characters and the order of an LF CR pair do not come back.
    EXPECT_EQ(StrDecodeLineMarkers(encoded), U(c.decoded)) << c.value;
  }
}

TEST(TextEscape, NulInADumpValueBecomesABlank)
{
  // A table of C strings would end at the NUL, so this value is put together by hand.
  const QString value = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
  EXPECT_EQ(StrEncodeLineMarkers(value), U("a b"));
  EXPECT_EQ(StrBlankControlChars(value, false), U("a b"));
}

TEST(TextEscape, BlankControlCharsKeepsLineBreaksUnlessAsked)
{
  const QString text = U("a\tb\r\nc\x1b" "d\ve");
  EXPECT_EQ(StrBlankControlChars(text, false), U("a b\r\nc d e"));
  // Each character gets its own blank, so CR LF leaves two and the length stays the same.
  EXPECT_EQ(StrBlankControlChars(text, true), U("a b  c d e"));
}

TEST(TextEscape, ExportFieldQuoting)
{
  struct Case { const char *text; bool keep; const char *field; };
  // After trimming, a leading =, +, @ or - becomes a blank so that a spreadsheet doesn't read the
  // field as a formula. A minus stays when the rest is a number, as in "-12,5" but not in
  // "-2+3+cmd". With keep set, breaks become LF and runs of blanks stay. In the last row a quote,
  // a tab and 0xA4 each give a blank and the vertical tab gives none; the blank at the end shows
  // that this comes after the trim.
  const Case cases[] = {
      {"", false, "\"\""},
      {"  plain  ", false, "\"plain\""},
      {"=SUM(A1:A9)", false, "\" SUM(A1:A9)\""},
      {"  =1+1", false, "\" 1+1\""},
      {"+5511999", false, "\" 5511999\""},
      {"@cmd", false, "\" cmd\""},
      {"-2+3+cmd|' /C calc'!A0", false, "\" 2+3+cmd|' /C calc'!A0\""},
      {"-", false, "\" \""},
      {"-12,5", false, "\"-12,5\""},                 // a negative number keeps its sign
      {"-1.234,56", false, "\"-1.234,56\""},
      {"-7", true, "\"-7\""},
      {"a=b", false, "\"a=b\""},
      {"a\r\nb\rc\nd", false, "\"a b c d\""},
      {"a\r\nb\rc\nd", true, "\"a\nb\nc\nd\""},
      {"a          b", false, "\"a b\""},             // ten blanks
      {"a           b", false, "\"a  b\""},           // eleven blanks
      {"a   b", true, "\"a   b\""},
      {"say \"x\"\ty\vz\xC2\xA4", false, "\"say  x  yz \""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(StrQuoteExportField(U(c.text), c.keep), U(c.field)) << c.text;
}

TEST(TextEscape, ExportFieldIsCutAt30000Characters)
{
  const QString field = StrQuoteExportField(QString(40000, QLatin1Char('x')), false);
  EXPECT_EQ(field.size(), 30002);
  EXPECT_TRUE(field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')));

  // The cut never leaves half of a surrogate pair.
  const QString smile = U("\xF0\x9F\x98\x80");
  // The first pair takes places 30000 and 30001, so a cut at 30000 would split it. The cut steps
  // back to 29999, and the two quotes make the size 30001.
  const QString longText = QString(29999, QLatin1Char('x')) + smile + smile;
  const QString cut = StrQuoteExportField(longText, false);
  EXPECT_EQ(cut.size(), 29999 + 2);
  // The last character is the closing quote, so size - 2 is the last one of the content.
  EXPECT_FALSE(cut.at(cut.size() - 2).isSurrogate());
}

TEST(TextEscape, IdentifiersForColumnAliases)
{
  struct Case { const char *caption; const char *identifier; };
  // Whatever stands between two words shrinks to one underscore, and none is left at either end.
  // Accented letters stay. A caption made only of symbols gives an empty identifier, which a
  // caller has to expect.
  const Case cases[] = {
      {"Main - Type", "Main_Type"},
      {"(Nome)", "Nome"},
      {"!?@#$%&*|[](){}+-=<>_.:,;", ""},
      {"Descrição do Processo", "Descrição_do_Processo"},
      {"Preço/Unidade\\Total", "Preço_Unidade_Total"},
      {"it's \"quoted\"", "it_s_quoted"},
      {"a`b", "a_b"},
      {"x'; DROP TABLE dbUser --", "x_DROP_TABLE_dbUser"},
      {"__a__", "a"},
      {"Nível 2", "Nível_2"},
      {"", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(StrMakeIdentifier(U(c.caption)), U(c.identifier)) << c.caption;

  for (int run = 1; run <= 158; ++run)
    EXPECT_EQ(StrMakeIdentifier(QStringLiteral("a") + QString(run, QLatin1Char('_')) + QStringLiteral("b")),
              QStringLiteral("a_b")) << run;
}

TEST(TextEscape, IdentifierHoldsOnlyLettersDigitsAndUnderscores)
{
  // All 768 characters below 0x300 in one string, control characters included. The check goes by
  // Unicode's letters and numbers, so accented letters pass.
  QString all;
  for (char16_t c = 0; c < 0x300; ++c)
    all.append(QChar(c));
  const QString id = StrMakeIdentifier(all);
  for (QChar c : id)
    EXPECT_TRUE(c.isLetterOrNumber() || c == QLatin1Char('_')) << int(c.unicode());
}

TEST(TextEscape, DoubleQuoteGivesASafeAttributeValue)
{
  EXPECT_EQ(StrDoubleQuote(U("pt-BR")), U("\"pt-BR\""));
  EXPECT_EQ(StrDoubleQuote(U(".\\ZORV_Styles\\Style_Icon.png")), U("\".\\ZORV_Styles\\Style_Icon.png\""));
  EXPECT_EQ(StrDoubleQuote(U("x\" onmouseover=\"alert(1)")), U("\"x&quot; onmouseover=&quot;alert(1)\""));
  // The ampersand must be replaced before the others, or the one in "&lt;" would be escaped a
  // second time.
  EXPECT_EQ(StrDoubleQuote(U("<b>&'")), U("\"&lt;b&gt;&amp;&#39;\""));
  EXPECT_EQ(StrDoubleQuote(QString()), U("\"\""));
}

TEST(TextEscape, PasswordMaskHidesTheLength)
{
  // An empty password stays empty, so the mask does show whether there is one, though not how long
  // it is.
  EXPECT_EQ(StrMaskPassword(QString()), QString());
  EXPECT_EQ(StrMaskPassword(U("abc")), U("******"));
  EXPECT_EQ(StrMaskPassword(QString(40, QLatin1Char('p'))), U("******"));
}

}  // namespace
