/*
 * Pins how texts are cut, copied, searched and turned into bytes. The take helpers shorten the
 * string they are given, so repeated calls walk through it piece by piece, while the copy helpers
 * give a part and are asked again and again about the same text. A missing separator or a position
 * outside the text gives an empty or a whole result, and the tables fix which of the two. Letter
 * case is treated differently from helper to helper, so one search cannot stand in for another.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "zodov_functions_text.h"

namespace {

const QString kBreak = QStringLiteral("\r\n");

TEST(TextCutting, TakeUntilConsumesUpToTheSeparator)
{
  // The separator is dropped whole, both of its characters: it is neither in the result nor in
  // what remains.
  QString text = QStringLiteral("Main #01 rest");
  EXPECT_EQ(StrTakeUntil(text, QStringLiteral(" #")), QStringLiteral("Main"));
  EXPECT_EQ(text, QStringLiteral("01 rest"));

  // Without a separator everything is taken, and a further call gives an empty text. The result
  // alone therefore doesn't tell a loop that it has reached the end.
  QString none = QStringLiteral("abc");
  EXPECT_EQ(StrTakeUntil(none, QStringLiteral(";")), QStringLiteral("abc"));
  EXPECT_EQ(none, QString());
  EXPECT_EQ(StrTakeUntil(none, QStringLiteral(";")), QString());
  EXPECT_EQ(none, QString());

  // An empty separator counts as not found. A plain search would find it at position 0, take
  // nothing and leave a loop over the text running for ever.
  QString emptySep = QStringLiteral("abc");
  EXPECT_EQ(StrTakeUntil(emptySep, QString()), QStringLiteral("abc"));
  EXPECT_TRUE(emptySep.isEmpty());
}

TEST(TextCutting, TakeLineReturnsLinesOneByOne)
{
  QString text = QStringLiteral("one") + kBreak + QStringLiteral("two") + kBreak + QStringLiteral("three");
  EXPECT_EQ(StrTakeLine(text), QStringLiteral("one"));
  EXPECT_EQ(StrTakeLine(text), QStringLiteral("two"));
  EXPECT_EQ(text, QStringLiteral("three"));
  // The last line needs no break after it: it is returned whole and leaves the text empty.
  EXPECT_EQ(StrTakeLine(text), QStringLiteral("three"));
  EXPECT_TRUE(text.isEmpty());

  QString lone = QStringLiteral("a\nb");  // a lone LF is not a line end here
  EXPECT_EQ(StrTakeLine(lone), QStringLiteral("a\nb"));
}

TEST(TextCutting, TakeWordConsumesOnlyWhenAsked)
{
  QString text = QStringLiteral("first second");
  // With false the word is only looked at. With true it goes together with the blank after it, so
  // the next call starts right on "second".
  EXPECT_EQ(StrTakeWord(text, false), QStringLiteral("first"));
  EXPECT_EQ(text, QStringLiteral("first second"));
  EXPECT_EQ(StrTakeWord(text, true), QStringLiteral("first"));
  EXPECT_EQ(text, QStringLiteral("second"));
  EXPECT_EQ(StrTakeWord(text, true), QStringLiteral("second"));
  EXPECT_TRUE(text.isEmpty());
}

TEST(TextCutting, TakeTokenSplitsAVerticalTabList)
{
  const QString vt = QStringLiteral("\v");
  QString text = QStringLiteral("a\vbb\vccc");
  QString token;
  QStringList got;
  while (StrTakeToken(vt, text, token))
    got << token;
  EXPECT_EQ(got, (QStringList{"a", "bb", "ccc"}));

  // A separator at the end opens no empty last token: "x\v" gives "x" and then false.
  QString trailing = QStringLiteral("x\v");
  token = QStringLiteral("unchanged");
  EXPECT_TRUE(StrTakeToken(vt, trailing, token));
  EXPECT_EQ(token, QStringLiteral("x"));
  EXPECT_TRUE(trailing.isEmpty());
  // The token is set beforehand to show that a false return leaves it alone. Callers must go by
  // the return value, since the token may still hold the previous one.
  token = QStringLiteral("unchanged");
  EXPECT_FALSE(StrTakeToken(vt, trailing, token));
  EXPECT_EQ(token, QStringLiteral("unchanged"));
}

TEST(TextCutting, CopyAroundASeparator)
{
  struct Case { const char *text; const char *sep; const char *before; const char *beforeOrAll; const char *afterOrAll; };
  // The cut is at the first separator, so "a;b;c" gives "a" and "b;c". StrCopyBefore gives an
  // empty text both when the separator is absent and when it comes first, while the other two fall
  // back to the whole text when it is absent. An empty separator counts as absent.
  const Case cases[] = {
      {"col AS name", " AS", "col", "col", " name"},
      {"no separator", ";", "", "no separator", "no separator"},
      {";starts", ";", "", "", "starts"},
      {"ends;", ";", "ends", "ends", ""},
      {"a;b;c", ";", "a", "a", "b;c"},
      {"", ";", "", "", ""},
      {"x", "", "", "x", "x"},
  };
  for (const Case &c : cases) {
    const QString text = QString::fromUtf8(c.text), sep = QString::fromUtf8(c.sep);
    EXPECT_EQ(StrCopyBefore(text, sep), QString::fromUtf8(c.before)) << c.text;
    EXPECT_EQ(StrCopyBeforeOrAll(text, sep), QString::fromUtf8(c.beforeOrAll)) << c.text;
    EXPECT_EQ(StrCopyAfterOrAll(text, sep), QString::fromUtf8(c.afterOrAll)) << c.text;
  }
}

TEST(TextCutting, CopyByPositionCountsFromOne)
{
  const QString text = QStringLiteral("abcde");  // length 5
  struct Case { int pos; const char *left; const char *right; };
  // The character at the position is in neither part: 2 gives "a" and "cde", without the "b". Zero
  // or less puts the whole text on the right, and a position past the end puts it all on the left.
  const Case cases[] = {
      {-3, "", "abcde"}, {0, "", "abcde"}, {1, "", "bcde"}, {2, "a", "cde"},
      {4, "abc", "e"},   {5, "abcd", ""},  {6, "abcde", ""}, {100, "abcde", ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(StrCopyLeftOf(text, c.pos), QString::fromUtf8(c.left)) << c.pos;
    EXPECT_EQ(StrCopyRightOf(text, c.pos), QString::fromUtf8(c.right)) << c.pos;
  }
  EXPECT_EQ(StrCopyLeftOf(QString(), 1), QString());
  EXPECT_EQ(StrCopyRightOf(QString(), 0), QString());
  EXPECT_EQ(StrCopyRightOf(QString(), 1), QString());
}

TEST(TextCutting, CopyUpToLastGivesTheFolderOfAFileName)
{
  // The last separator stays in the result, so a file name can be appended directly. A name
  // without a folder gives an empty text, and so does an empty separator.
  const QString bs = QStringLiteral("\\");
  EXPECT_EQ(StrCopyUpToLast(QStringLiteral("C:\\ZORV\\Vuvorezu\\zorv.exe"), bs), QStringLiteral("C:\\ZORV\\Vuvorezu\\"));
  EXPECT_EQ(StrCopyUpToLast(QStringLiteral("zorv.exe"), bs), QString());
  EXPECT_EQ(StrCopyUpToLast(QStringLiteral("\\\\server\\share\\a.txt"), bs), QStringLiteral("\\\\server\\share\\"));
  EXPECT_EQ(StrCopyUpToLast(QStringLiteral("/home/u/a"), QStringLiteral("/")), QStringLiteral("/home/u/"));
  EXPECT_EQ(StrCopyUpToLast(QStringLiteral("a\\b"), QString()), QString());
}

TEST(TextSearching, CountsNonOverlappingOccurrences)
{
  struct Case { const char *text; const char *pattern; int count; };
  // The search goes on after the end of each match, so "aaaa" holds "aa" twice and "aaa" only
  // once. An empty pattern counts as 0, and letter case matters.
  const Case cases[] = {
      {"SELECT a FROM (SELECT b)", "SELECT", 2}, {"abab ab", "ab", 3}, {"aaaa", "aa", 2},
      {"aaa", "aa", 1}, {"abc", "", 0}, {"", "a", 0}, {"select", "SELECT", 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(StrCountOccurrences(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.count) << c.text;
}

TEST(TextSearching, ContainsNoCaseFoldsOnlyAsciiLetters)
{
  EXPECT_TRUE(StrContainsNoCase(QStringLiteral("OraOLEDB / msdaora.1"), QStringLiteral("MSDAORA")));
  EXPECT_TRUE(StrContainsNoCase(QStringLiteral("MsDaOrA"), QStringLiteral("msdaora")));
  // Here "ç" and "Ç" are different characters. An empty pattern is never found, unlike with
  // QString::contains.
  EXPECT_FALSE(StrContainsNoCase(QStringLiteral("Ação"), QStringLiteral("AÇÃO")));
  EXPECT_FALSE(StrContainsNoCase(QStringLiteral("abc"), QString()));
  EXPECT_FALSE(StrContainsNoCase(QString(), QStringLiteral("a")));
}

TEST(TextSearching, AddUniqueIgnoresLetterCase)
{
  QStringList list;
  EXPECT_TRUE(StringListAddUnique(list, QStringLiteral("{ABC-1}")));
  EXPECT_FALSE(StringListAddUnique(list, QStringLiteral("{abc-1}")));
  EXPECT_FALSE(StringListAddUnique(list, QString()));
  // This comparison folds accented letters as well, unlike StrContainsNoCase. The spelling added
  // first is the one that stays in the list.
  EXPECT_TRUE(StringListAddUnique(list, QStringLiteral("Ação")));
  EXPECT_FALSE(StringListAddUnique(list, QStringLiteral("AÇÃO")));
  EXPECT_EQ(list, (QStringList{"{ABC-1}", "Ação"}));
}

TEST(TextSearching, CharArrayOwnsItsBytesAndEndsAtNul)
{
  // Declared outside the block so that it outlives the text it is made from: an array that only
  // pointed into that text would dangle at the check below.
  QByteArray bytes;
  {
    const QString temp = QStringLiteral("Relatório");
    bytes = StrToCharPtr(temp);
  }  // the text is gone; the array is still valid
  EXPECT_STREQ(bytes.constData(), "Relat\xC3\xB3rio");
  EXPECT_EQ(StrToCharPtr(QString()).size(), 0);
  EXPECT_STREQ(StrToCharPtr(QString()).constData(), "");

  const QByteArray cut = StrToCharPtr(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"));
  EXPECT_EQ(cut, QByteArray("ab"));
  EXPECT_EQ(qstrlen(cut.constData()), size_t(cut.size()));
}

}  // namespace
