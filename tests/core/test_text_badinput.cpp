/*
 * Feeds awkward texts through the text helpers: null, blanks only, a NUL, halves of surrogate
 * pairs and texts of about a million characters. runAll asks for relations that hold whatever the
 * input is, such as a result being the start of the text, so a new input needs no table of
 * expected values. The first test drives it over the list of texts, and the other two pin exact
 * results for edge inputs and for the keys of a very long name. Where a call's result is dropped,
 * returning at all is what is tested.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "zodov_functions_escape.h"
#include "zodov_functions_text.h"

namespace {

// Runs every text helper on one input and checks what holds for any text:
// the parts taken and copied are parts of the text, the sizes stay in their
// bounds, and the results carry no character they must not carry. The table
// below asks for exact fall-backs.
void runAll(const QString &text)
{
  const auto size = text.size();
  // The take helpers cut what they return off the string they are given, so each check works on t
  // and sets it back from text first.
  QString t = text, token;
  const QString head = StrTakeUntil(t, QStringLiteral(";"));
  EXPECT_TRUE(text.startsWith(head));
  EXPECT_TRUE(text.endsWith(t));
  // The separator belongs to neither part, so the sum may fall short: "a;b" gives 1 + 1 against a
  // size of 3.
  EXPECT_LE(head.size() + t.size(), size);
  t = text;
  const QString line = StrTakeLine(t);
  EXPECT_TRUE(text.startsWith(line) && text.endsWith(t));
  t = text;
  const QString word = StrTakeWord(t, true);
  EXPECT_TRUE(text.startsWith(word) && text.endsWith(t));
  t = text;
  // Each token counts one more for its separator, but the last may have none: "a" gives 2, which
  // is why the bound is size + 1.
  qsizetype taken = 0;
  while (StrTakeToken(QStringLiteral("\v"), t, token))
    taken += token.size() + 1;
  EXPECT_TRUE(t.isEmpty());
  EXPECT_LE(taken, size + 1);
  EXPECT_TRUE(text.startsWith(StrCopyBefore(text, QStringLiteral("a"))));
  EXPECT_TRUE(text.startsWith(StrCopyBeforeOrAll(text, QStringLiteral("a"))));
  EXPECT_TRUE(text.endsWith(StrCopyAfterOrAll(text, QStringLiteral("a"))));
  // Positions count from one, so these stand before the text, on its first and last characters and
  // just past its end. The casts give the list a single type.
  for (int p : {-1, 0, 1, int(size), int(size) + 1}) {
    EXPECT_TRUE(text.startsWith(StrCopyLeftOf(text, p))) << p;
    EXPECT_TRUE(text.endsWith(StrCopyRightOf(text, p))) << p;
  }
  EXPECT_TRUE(text.startsWith(StrCopyUpToLast(text, QStringLiteral("\\"))));
  // QString::count also counts overlapping matches, so it can serve as the reference only because
  // the pattern is a single character.
  const int as = StrCountOccurrences(text, QStringLiteral("a"));
  EXPECT_EQ(as, int(text.count(QLatin1Char('a'))));
  EXPECT_EQ(StrContainsNoCase(text, QStringLiteral("A")), text.contains(QLatin1Char('a'), Qt::CaseInsensitive));
  QStringList list;
  StringListAddUnique(list, text);
  StringListAddUnique(list, text);
  // An empty text is refused and leaves the list at 0, so the check is for at most one entry.
  EXPECT_LE(list.size(), 1);
  const QByteArray bytes = StrToCharPtr(text);
  // qstrlen stops at the first NUL, so the sizes agree only when the array was cut there: "a",
  // NUL, "b" must come back as one byte.
  EXPECT_EQ(qstrlen(bytes.constData()), size_t(bytes.size()));
  EXPECT_FALSE(StrReplaceLineBreaks(text).contains(QLatin1Char('\n')));
  const QString normal = StrNormalizeBlanks(text);
  // This holds for the texts used here. An inner run of more than 102238 blanks can leave two,
  // while the megabyte of blanks is trimmed away whole.
  EXPECT_FALSE(normal.contains(QStringLiteral("  ")) || normal.contains(QLatin1Char('\r')) ||
               normal.contains(QLatin1Char('\t')));
  EXPECT_LE(normal.size(), size);
  EXPECT_EQ(StrRemoveAccents(text).size(), size);
  EXPECT_LE(StrMakeCompareKey(text).size(), size);
  EXPECT_LE(StrMakeSearchKey(text).size(), size);
  const QString unquoted = StrRemoveQuotes(text);
  EXPECT_FALSE(unquoted.contains(QLatin1Char('\'')) || unquoted.contains(QLatin1Char('"')));
  EXPECT_EQ(StrToUpper(text).size(), size);
  StrIsSingleAlnum(text);
  EXPECT_FALSE(StrIsNumberNotZero(text) && text.trimmed().isEmpty());
  const QString encoded = StrEncodeLineMarkers(text);
  EXPECT_FALSE(encoded.contains(QLatin1Char('\r')) || encoded.contains(QLatin1Char('\n')) ||
               encoded.contains(QChar(0)) || encoded.contains(QChar(0xA4)));
  EXPECT_FALSE(StrDecodeLineMarkers(text).contains(QLatin1Char('"')));
  const QString blanked = StrBlankControlChars(text, true);
  EXPECT_EQ(blanked.size(), size);
  EXPECT_FALSE(blanked.contains(QChar(0)) || blanked.contains(QLatin1Char('\n')));
  // 30000 characters of content at most, plus the two quotes around them.
  EXPECT_LE(StrQuoteExportField(text, false).size(), 30002);
  EXPECT_LE(StrQuoteExportField(text, true).size(), 30002);
  for (const QChar c : StrMakeIdentifier(text))
    EXPECT_TRUE(c.isLetterOrNumber() || c == u'_') << int(c.unicode());
  // Quoted, and nothing inside can end the attribute.
  const QString attribute = StrDoubleQuote(text);
  // A lone quote would pass both startsWith and endsWith, so the size comes first. A failed ASSERT
  // leaves runAll only, and the caller goes on with its next text.
  ASSERT_GE(attribute.size(), 2);
  EXPECT_TRUE(attribute.startsWith(QLatin1Char('"')) && attribute.endsWith(QLatin1Char('"')));
  const QString inside = attribute.mid(1, attribute.size() - 2);
  EXPECT_FALSE(inside.contains(QLatin1Char('"')) || inside.contains(QLatin1Char('<')));
  EXPECT_EQ(StrMaskPassword(text), text.isEmpty() ? QString() : QStringLiteral("******"));
  StrLetterSpaceTitle(text, true);
  StrLetterSpaceIndent(text, true, 3);
  StrUpperIndented(text);
  CaptionJoinWithColon(text, text, text);
  CaptionJoinWithLineBreak(text, text);
  for (int w : {-1, 0, 1, 22})
    StrWordWrap(text, w);
  const QString period = StrEnsureFinalPeriod(text);
  // back() must not be called on an empty string, hence the order of the two conditions.
  EXPECT_TRUE(period.isEmpty() || QStringLiteral(".,?!:;").contains(period.back()));
  StrGetParenSuffixLine(text);
  // Unset implies unset or zero, but not the reverse: a single NUL is the second and not the
  // first.
  EXPECT_TRUE(!StrIsUnset(text) || StrIsUnsetOrZero(text));
}

TEST(TextBadInput, EveryHelperCopesWithOddTexts)
{
  const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
  // A high surrogate followed by a blank, and below a low one with nothing before it: neither
  // forms a valid pair.
  const QString loneHigh = QStringLiteral("x") + QChar(0xD83D) + QStringLiteral(" y");
  const QString loneLow = QChar(0xDE00) + QStringLiteral("z");
  QString mega;
  mega.reserve(1 << 20);
  while (mega.size() < (1 << 20))
    mega += QStringLiteral("Ação, pedido\r\n  \t #1 \\ ");
  const QString megaBlanks(1 << 20, QLatin1Char(' '));
  for (const QString &text : {QString(), QStringLiteral("a"), QStringLiteral(" "), QString(QChar(0)),
                              nul, loneHigh, loneLow, mega, megaBlanks})
    runAll(text);
}

TEST(TextBadInput, FallBackValues)
{
  const QString nul(QChar(0));
  EXPECT_EQ(StrMakeCompareKey(QString()), QString());
  EXPECT_EQ(StrMakeCompareKey(nul), QString());          // trimmed away like any control character
  EXPECT_EQ(StrMakeSearchKey(nul), QString());
  EXPECT_EQ(StrNormalizeBlanks(QString(1 << 20, QLatin1Char(' '))), QString());
  EXPECT_EQ(StrMakeCompareKey(QStringLiteral("a") + QChar(0) + QStringLiteral("b")),
            QStringLiteral("A") + QChar(0) + QStringLiteral("B"));
  EXPECT_EQ(StrToUpper(QString(QChar(0xD83D))), QString(QChar(0xD83D)));   // a lone surrogate is kept
  EXPECT_EQ(StrMakeIdentifier(QString(QChar(0xD83D))), QString());
  EXPECT_EQ(StrQuoteExportField(nul, false), QStringLiteral("\"\""));
  EXPECT_EQ(StrLetterSpaceTitle(QStringLiteral("a"), false), QStringLiteral(" A"));
  EXPECT_EQ(StrWordWrap(QStringLiteral("a"), 0), QStringLiteral("a"));
  EXPECT_TRUE(StrIsUnsetOrZero(nul));
  EXPECT_FALSE(StrIsUnset(nul));
  EXPECT_EQ(StrToCharPtr(nul), QByteArray());
}

TEST(TextBadInput, KeysOfAMegabyteNameAreLinear)
{
  QString mega;
  while (mega.size() < (1 << 20))
    mega += QStringLiteral("Ação-Crítica ");
  const QString key = StrMakeCompareKey(mega);
  EXPECT_FALSE(key.contains(QLatin1Char(' ')));
  EXPECT_TRUE(key.startsWith(QStringLiteral("ACAOCRITICAACAO")));
  // The search key keeps the blanks between words. The text ends in a blank, which the key loses,
  // so the reference is trimmed too: 80660 copies leave 80659 blanks.
  EXPECT_EQ(StrMakeSearchKey(mega).count(QLatin1Char(' ')), mega.trimmed().count(QLatin1Char(' ')));
}

}  // namespace
