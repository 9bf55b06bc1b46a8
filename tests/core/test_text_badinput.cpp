#include <gtest/gtest.h>

#include <QStringList>

#include "zodov_functions_escape.h"
#include "zodov_functions_text.h"

namespace {

// Runs every text helper on one input; the checks below ask only that the
// results are well formed, and the table asks for exact fall-backs.
void runAll(const QString &text)
{
  QString t = text, token;
  StrTakeUntil(t, QStringLiteral(";"));
  t = text; StrTakeLine(t);
  t = text; StrTakeWord(t, true);
  t = text; while (StrTakeToken(QStringLiteral("\v"), t, token)) {}
  StrCopyBefore(text, QStringLiteral("a"));
  StrCopyBeforeOrAll(text, QStringLiteral("a"));
  StrCopyAfterOrAll(text, QStringLiteral("a"));
  for (int p : {-1, 0, 1, int(text.size()), int(text.size()) + 1}) {
    StrCopyLeftOf(text, p);
    StrCopyRightOf(text, p);
  }
  StrCopyUpToLast(text, QStringLiteral("\\"));
  StrCountOccurrences(text, QStringLiteral("a"));
  StrContainsNoCase(text, QStringLiteral("A"));
  QStringList list; StringListAddUnique(list, text);
  const QByteArray bytes = StrToCharPtr(text);
  EXPECT_EQ(qstrlen(bytes.constData()), size_t(bytes.size()));
  StrReplaceLineBreaks(text);
  StrNormalizeBlanks(text);
  StrRemoveAccents(text);
  StrMakeCompareKey(text);
  StrMakeSearchKey(text);
  StrRemoveQuotes(text);
  StrToUpper(text);
  StrIsSingleAlnum(text);
  StrIsNumberNotZero(text);
  const QString encoded = StrEncodeLineMarkers(text);
  EXPECT_FALSE(encoded.contains(QLatin1Char('\r')) || encoded.contains(QLatin1Char('\n')) ||
               encoded.contains(QChar(0)) || encoded.contains(QChar(0xA4)));
  StrDecodeLineMarkers(text);
  StrBlankControlChars(text, true);
  EXPECT_LE(StrQuoteExportField(text, false).size(), 30002);
  EXPECT_LE(StrQuoteExportField(text, true).size(), 30002);
  StrMakeIdentifier(text);
  StrDoubleQuote(text);
  StrMaskPassword(text);
  StrLetterSpaceTitle(text, true);
  StrLetterSpaceIndent(text, true, 3);
  StrUpperIndented(text);
  CaptionJoinWithColon(text, text, text);
  CaptionJoinWithLineBreak(text, text);
  for (int w : {-1, 0, 1, 22})
    StrWordWrap(text, w);
  StrEnsureFinalPeriod(text);
  StrGetParenSuffixLine(text);
  StrIsUnset(text);
  StrIsUnsetOrZero(text);
}

TEST(TextBadInput, EveryHelperCopesWithOddTexts)
{
  const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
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
  EXPECT_EQ(StrMakeSearchKey(mega).count(QLatin1Char(' ')), mega.trimmed().count(QLatin1Char(' ')));
}

}  // namespace
