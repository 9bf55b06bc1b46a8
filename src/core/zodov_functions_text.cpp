/*
 * Cuts, searches and normalises texts and builds the keys by which names are compared and found.
 * The cutting functions shorten the caller's text as they go, so repeated calls walk through it;
 * the copying ones leave it alone. Normalisation rests on a few per-character helpers: trimming,
 * accent folding, and two kinds of upper case that differ for accented letters. The comparison key
 * merges these steps into one table lookup per Latin-1 character, and the tables are built at
 * first use and then only read.
 */
#include "zodov_functions_text.h"

#include <array>
#include <initializer_list>

#include "textcodec1252.h"
#include "zodov_constants.h"

namespace {

// The bounds of the text without leading and trailing characters <= 32.
void trimBounds(const QString &text, qsizetype &begin, qsizetype &end)
{
  // For a text made of blanks alone, begin runs to the end and the second loop stops at once,
  // leaving an empty range.
  begin = 0;
  end = text.size();
  while (begin < end && text.at(begin).unicode() <= 32)
    ++begin;
  while (end > begin && text.at(end - 1).unicode() <= 32)
    --end;
}

QString trimmed(const QString &text)
{
  qsizetype b, e;
  trimBounds(text, b, e);
  if (b == 0 && e == text.size())
    return text;
  return text.mid(b, e - b);
}

char16_t upperOf(char16_t c)
{
  // One character always gives one character, so lengths and positions survive. "é" becomes "É",
  // while "µ" is kept because its capital is a Greek letter outside the code page.
  const QChar up = QChar(c).toUpper();
  return (up.unicode() != c && IsCp1252Char(up)) ? up.unicode() : c;
}

char16_t asciiUpperOf(char16_t c)
{
  return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

QString asciiUpper(const QString &text)
{
  QString out = text;
  for (QChar &c : out)
    c = QChar(asciiUpperOf(c.unicode()));
  return out;
}

// The accent folding table, Latin-1 range only (every entry lies there).
struct FoldTable
{
  std::array<char16_t, 256> to{};
  FoldTable()
  {
    // Each character first maps to itself, so those not listed below pass through unchanged.
    for (int i = 0; i < 256; ++i)
      to[i] = char16_t(i);
    const struct { const char16_t *from; char16_t plain; } rows[] = {
        {u"ÃÂÁÀÄ", u'A'}, {u"ÊÉÈË", u'E'}, {u"ÍÌÏ", u'I'}, {u"ÕÔÓÒÖ", u'O'},
        {u"ÚÙÜ", u'U'},   {u"Ç", u'C'},    {u"Ñ", u'N'},   {u"ãâáàä", u'a'},
        {u"êéèë", u'e'},  {u"íìï", u'i'},  {u"õôóòö", u'o'}, {u"úùü", u'u'},
        {u"ç", u'c'},     {u"ñ", u'n'}};
    for (const auto &r : rows)
      for (const char16_t *p = r.from; *p; ++p)
        to[*p] = r.plain;
  }
};

const FoldTable &foldTable()
{
  static const FoldTable t;
  return t;
}

char16_t foldOf(char16_t c)
{
  // The table has 256 entries; the test keeps higher characters from indexing past its end.
  return c < 256 ? foldTable().to[c] : c;
}

// Characters removed by the search key (the first eleven) and, with the
// rest, by the comparison key.
constexpr char16_t kSearchPunct[] = u"\\/^%&'\".,-_";
constexpr char16_t kComparePunct[] = u"\\/^%&'\".,-_+@#$*";

bool isIn(char16_t c, const char16_t *set)
{
  for (; *set; ++set)
    if (*set == c)
      return true;
  return false;
}

// Per-character result of the comparison key; kDrop removes the character.
constexpr char16_t kDrop = 0xFFFF;

// Holds, for each Latin-1 character, the result of folding and then upper-casing it: "ã" goes to
// "a" and then "A". The constructor calls foldOf, which builds the fold table if it does not exist
// yet, so the order of first use does not matter.
struct CompareTable
{
  std::array<char16_t, 256> to{};
  CompareTable()
  {
    for (int i = 0; i < 256; ++i) {
      const char16_t c = char16_t(i);
      if (c == u' ' || c == u'\r' || c == u'\n' || c == u'\t' || c == u'\v' ||
          isIn(c, kComparePunct))
        to[i] = kDrop;
      else
        to[i] = upperOf(foldOf(c));
    }
  }
};

const CompareTable &compareTable()
{
  static const CompareTable t;
  return t;
}

// Replaces runs of `ch` as the fixed passes do: each pass replaces, left to
// right, every `n` characters of a run by one; a run of length L becomes
// L / n + L % n. Runs never merge, so they can be reduced one at a time.
QString reduceRuns(const QString &text, QChar ch, std::initializer_list<int> passes)
{
  const qsizetype n = text.size();
  // Looks for two neighbouring characters equal to ch. Without such a pair, which includes empty
  // texts, the text is returned without being rebuilt.
  qsizetype first = 1;
  while (first < n && !(text.at(first) == ch && text.at(first - 1) == ch))
    ++first;
  if (first >= n)
    return text;  // no run to reduce
  QString out;
  out.reserve(n);
  for (qsizetype i = 0; i < n;) {
    if (text.at(i) != ch) {
      out.append(text.at(i));
      ++i;
      continue;
    }
    qsizetype j = i;
    while (j < n && text.at(j) == ch)
      ++j;
    qsizetype run = j - i;
    // With passes 9 to 2, a run of 20 becomes 20/9 + 20%9 = 4, stays 4 down to pass 5, and becomes
    // 1 at pass 4. A run never reaches 0, because quotient and remainder cannot both be zero for a
    // length of 1 or more.
    for (int p : passes)
      run = run / p + run % p;
    out.append(QString(run, ch));
    i = j;
  }
  return out;
}

}  // namespace

// --- Cutting ------------------------------------------------------------------

QString StrTakeUntil(QString &text, const QString &separator)
{
  // "a;b;c" cut at ";" returns "a" and leaves "b;c"; two more calls return "b" and "c" and leave
  // "". An empty separator is treated as missing, since indexOf would find it at 0 and the text
  // would never shrink.
  const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
  if (at < 0) {
    QString all = text;
    text.clear();
    return all;
  }
  QString head = text.left(at);
  text = text.mid(at + separator.size());
  return head;
}

QString StrTakeLine(QString &text)
{
  return StrTakeUntil(text, LineBreak);
}

QString StrTakeWord(QString &text, bool consume)
{
  // Only U+0020 separates words. A leading blank gives an empty word, and with consume set that
  // one blank is used up.
  const qsizetype at = text.indexOf(QLatin1Char(' '));
  if (at < 0) {
    QString all = text;
    if (consume)
      text.clear();
    return all;
  }
  QString word = text.left(at);
  if (consume)
    text = text.mid(at + 1);
  return word;
}

bool StrTakeToken(const QString &separator, QString &text, QString &token)
{
  // Suits a loop that runs until false. A separator at the very end yields no extra empty token:
  // "a;" gives "a" and then false.
  if (text.isEmpty())
    return false;
  token = StrTakeUntil(text, separator);
  return true;
}

// --- Copying ------------------------------------------------------------------

QString StrCopyBefore(const QString &text, const QString &separator)
{
  const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
  return at <= 0 ? QString() : text.left(at);
}

QString StrCopyBeforeOrAll(const QString &text, const QString &separator)
{
  const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
  return at < 0 ? text : text.left(at);
}

QString StrCopyAfterOrAll(const QString &text, const QString &separator)
{
  const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
  return at < 0 ? text : text.mid(at + separator.size());
}

QString StrCopyLeftOf(const QString &text, int position)
{
  if (position <= 1)
    return QString();
  // The character at the position itself is left out here and in StrCopyRightOf: for "abcdef" and
  // position 2 this gives "a" and the other gives "cdef".
  return text.left(position - 1);
}

QString StrCopyRightOf(const QString &text, int position)
{
  if (position <= 0)
    return text;
  if (position >= text.size())
    return QString();
  return text.mid(position);
}

QString StrCopyUpToLast(const QString &text, const QString &separator)
{
  if (separator.isEmpty())
    return QString();
  const qsizetype at = text.lastIndexOf(separator);
  return at < 0 ? QString() : text.left(at + separator.size());
}

// --- Searching and lists --------------------------------------------------------

int StrCountOccurrences(const QString &text, const QString &pattern)
{
  if (pattern.isEmpty())
    return 0;
  int count = 0;
  // The search goes on after the whole match, so "aa" is counted twice in "aaaa", not three times.
  for (qsizetype at = text.indexOf(pattern); at >= 0;
       at = text.indexOf(pattern, at + pattern.size()))
    ++count;
  return count;
}

bool StrContainsNoCase(const QString &text, const QString &part)
{
  if (text.isEmpty() || part.isEmpty())
    return false;
  // Accented letters must match in case: "É" does not find "é" here, while StringListAddUnique
  // treats the two as equal.
  return asciiUpper(text).contains(asciiUpper(part));
}

bool StringListAddUnique(QStringList &list, const QString &text)
{
  if (text.isEmpty())
    return false;
  const QString key = StrToUpper(text);
  // Comparing sizes first spares the upper-casing of most items; it is valid because StrToUpper
  // keeps the length.
  for (const QString &item : list)
    if (item.size() == text.size() && StrToUpper(item) == key)
      return false;
  list.append(text);
  return true;
}

QByteArray StrToCharPtr(const QString &text)
{
  const qsizetype nul = text.indexOf(QChar(0));
  // QByteArray keeps a NUL after its last byte.
  return (nul < 0 ? text : text.left(nul)).toUtf8();
}

// --- Normalisation --------------------------------------------------------------

QString StrReplaceLineBreaks(const QString &text)
{
  bool any = false;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\r' || u == u'\n' || u == u'\t' || u == u'\v') {
      any = true;
      break;
    }
  }
  if (!any)
    return text;
  QString out = text;
  // Pairs go before single characters, otherwise a CR LF would leave two blanks instead of one.
  out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  out.replace(QStringLiteral("\n\r"), QStringLiteral(" "));
  out.replace(QLatin1Char('\r'), QLatin1Char(' '));
  out.replace(QLatin1Char('\n'), QLatin1Char(' '));
  out.remove(QLatin1Char('\t'));
  out.remove(QLatin1Char('\v'));
  return out;
}

QString StrNormalizeBlanks(const QString &text)
{
  // Runs are reduced last because the step before can create them: "a", CR LF, blank, "b" has two
  // blanks once the line break is replaced.
  return reduceRuns(StrReplaceLineBreaks(trimmed(text)), QLatin1Char(' '),
                    {9, 8, 7, 6, 5, 4, 3, 2});
}

QString StrRemoveAccents(const QString &text)
{
  QString out = text;
  for (QChar &c : out)
    c = QChar(foldOf(c.unicode()));
  return out;
}

QString StrMakeCompareKey(const QString &text)
{
  // Every blank-like character ends up removed, so trimming, line breaks,
  // blank runs, accents, punctuation and upper case all fold into one pass.
  qsizetype b, e;
  trimBounds(text, b, e);
  // The key is never longer than the trimmed text, so the buffer is made at that size, filled
  // through n and cut at the end. " São-Paulo 1 " gives "SAOPAULO1".
  QString key(e - b, Qt::Uninitialized);
  const CompareTable &table = compareTable();
  const QChar *src = text.constData();
  QChar *dst = key.data();
  qsizetype n = 0;
  for (qsizetype i = b; i < e; ++i) {
    const char16_t c = src[i].unicode();
    if (c < 256) {
      if (const char16_t to = table.to[c]; to != kDrop)
        dst[n++] = QChar(to);
    } else {
      // Characters beyond Latin-1 have no table entry: they are kept, neither folded nor dropped,
      // and are upper-cased where the code page has the capital.
      dst[n++] = QChar(upperOf(c));
    }
  }
  key.truncate(n);
  return key;
}

QString StrMakeSearchKey(const QString &text)
{
  const QString normal = StrNormalizeBlanks(text);
  QString key;
  key.reserve(normal.size());
  for (QChar c : normal) {
    const char16_t u = c.unicode();
    if (u < 128 && isIn(u, kSearchPunct))
      continue;
    // Folding comes before the ASCII upper case, so "ã" still ends as "A". "São-Paulo @ 1" gives
    // "SAOPAULO @ 1", where the comparison key would also drop the blanks and the "@".
    key.append(QChar(asciiUpperOf(foldOf(u))));
  }
  return key;
}

QString StrTrim(const QString &text) { return trimmed(text); }

QString StrRemoveQuotes(const QString &text)
{
  QString out = reduceRuns(trimmed(text), QLatin1Char(' '), {9, 8, 7, 6, 5, 4, 3, 2});
  out.remove(QLatin1Char('\''));
  out.remove(QLatin1Char('"'));
  out.replace(QLatin1Char('\t'), QLatin1Char(' '));
  return out;
}

QString StrToUpper(const QString &text)
{
  QString out = text;
  for (QChar &c : out)
    c = QChar(upperOf(c.unicode()));
  return out;
}

bool StrIsSingleAlnum(const QString &text)
{
  const QString t = trimmed(text);
  if (t.size() != 1)
    return false;
  const char16_t c = t.at(0).unicode();
  // Lower-case letters are refused: " A " is accepted, "a" is not.
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z');
}

bool StrIsNumberNotZero(const QString &text)
{
  // The text is not trimmed and its length is not limited, so " 5" and "-5" are refused, while a
  // row of digits too long for an int is accepted.
  if (text.isEmpty() || text == QLatin1String("0"))
    return false;
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
  return true;
}
