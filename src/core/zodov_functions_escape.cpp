/*
 * Shapes texts for output: dump rows, quoted report fields, SQL aliases, HTML attribute values,
 * captions, wrapped lines and number texts. Texts come in by const reference and the public
 * functions return a new QString, except the appending one, which writes into the caller's buffer;
 * none of them keeps state between calls. Many are chains of replacements whose order decides the
 * result, because a later pass works on what an earlier one left. Report fields take one of two
 * paths: a scan finds those needing no replacement and they are quoted directly, while the others
 * go through the whole chain. Both paths must give the same text for the same input.
 */
#include "zodov_functions_escape.h"

#include <cmath>
#include <initializer_list>

#include "programlocale.h"
#include "zodov_constants.h"
#include "zodov_functions_text.h"

namespace {

// Dump rows drop this character, while export fields turn it into a blank.
const QChar kFieldEnd = QChar(0x00A4);  // "¤", the byte that ends a dump field
// Counted in UTF-16 code units after trimming, without the enclosing quotes.
constexpr int kExportFieldMax = 30000;

// Replaces every occurrence of `what` by `with`, repeated over the given
// list of run lengths, longest first ("    " -> " ", "   " -> " ", ...).
void reducePasses(QString &text, QChar ch, std::initializer_list<int> lengths)
{
  // Each length gets a single pass that does not look again at its own output, so with {4, 3, 2} a
  // run of nine goes 9, 3, 1, while a run of eleven goes 11, 5, 3, 2.
  for (int n : lengths)
    text.replace(QString(n, ch), QString(ch));
}

// Cuts codes up to 32 from both ends, controls included. Unlike QString::trimmed it leaves other
// Unicode spaces, such as the no-break space, in place. A text of blanks alone gives an empty
// result, as b then reaches e.
QString trimmedCopy(const QString &text)
{
  qsizetype b = 0, e = text.size();
  while (b < e && text.at(b).unicode() <= 32)
    ++b;
  while (e > b && text.at(e - 1).unicode() <= 32)
    --e;
  return text.mid(b, e - b);
}

bool isControlToBlank(char16_t c)
{
  return c < 32 && c != u'\r' && c != u'\n';
}

// "-" followed by digits with "." or "," separators: a negative number, not
// a formula, so its sign stays.
bool isNegativeNumber(const QString &text)
{
  // The digit required right after the sign rejects "-" and "-A1". The loop below then accepts
  // "-1.234,56" and rejects "-1+2", which a spreadsheet would calculate.
  if (text.size() < 2 || text.at(0) != QLatin1Char('-') || !text.at(1).isDigit())
    return false;
  for (qsizetype i = 2; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (!(c >= u'0' && c <= u'9') && c != u'.' && c != u',')
      return false;
  }
  return true;
}

// Appends one character of the text (a surrogate pair as one), returning
// how many code units it took.
qsizetype appendCharAt(QString &out, const QString &text, qsizetype i)
{
  // A surrogate without its partner is copied as a single unit, so the caller's index moves on by
  // at least one and its loop ends.
  if (text.at(i).isHighSurrogate() && i + 1 < text.size() &&
      text.at(i + 1).isLowSurrogate()) {
    out.append(text.at(i));
    out.append(text.at(i + 1));
    return 2;
  }
  out.append(text.at(i));
  return 1;
}

// Puts a blank before each character and doubles each blank of the text, so "AB C" becomes " A B
// C": the two blanks for the space and the one before "C" make the three between words.
QString letterSpaced(const QString &text)
{
  QString out;
  // Two units per input unit are enough: a blank gives two, another character two, and a surrogate
  // pair three for its two units.
  out.reserve(text.size() * 2);
  for (qsizetype i = 0; i < text.size();) {
    if (text.at(i) == QLatin1Char(' ')) {
      out.append(QLatin1String("  "));
      ++i;
    } else {
      out.append(QLatin1Char(' '));
      i += appendCharAt(out, text, i);
    }
  }
  return out;
}

// Digits of |value| with `separator` between groups of three.
QString groupDigits(const QString &digits, const QString &separator)
{
  if (separator.isEmpty() || digits.size() <= 3)
    return digits;
  QString out;
  out.reserve(digits.size() + (digits.size() / 3) * separator.size());
  // The leading group takes the remainder, or a full three when the count divides evenly, so no
  // separator ever stands in front. For "1234567" it is 1, giving "1", "234", "567"; for "123456"
  // it is 3.
  const qsizetype first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out.append(QStringView(digits).left(first));
  for (qsizetype i = first; i < digits.size(); i += 3) {
    out.append(separator);
    out.append(QStringView(digits).mid(i, 3));
  }
  return out;
}

}  // namespace

// --- Escaping ---------------------------------------------------------------------

QString StrEncodeLineMarkers(const QString &text)
{
  QString out = text;
  // The two-character breaks must go before the single CR and LF, or each pair would be split into
  // two markers.
  out.replace(QStringLiteral("\r\n"), QStringLiteral("<<CL>>"));
  out.replace(QStringLiteral("\n\r"), QStringLiteral("<<CL>>"));
  out.replace(QLatin1Char('\r'), QStringLiteral("<<CR>>"));
  out.replace(QLatin1Char('\n'), QStringLiteral("<<LF>>"));
  // Tabs and controls turn into blanks, and quotes go, before the blank pairs are halved, so the
  // blanks they create or bring together are reduced too.
  out.replace(QLatin1Char('\t'), QLatin1Char(' '));
  out.replace(QLatin1Char('\v'), QLatin1Char(' '));
  out.remove(QLatin1Char('"'));
  out = StrBlankControlChars(out, false);
  // Two passes bring a run of four blanks to one (4, 2, 1), but a run of five to two (5, 3, 2).
  out.replace(QStringLiteral("  "), QStringLiteral(" "));
  out.replace(QStringLiteral("  "), QStringLiteral(" "));
  out.remove(kFieldEnd);
  return out;
}

// Undoes only the line breaks. An LF CR pair shared its marker with CR LF and comes back as
// LineBreak, and the tabs, quotes and controls lost in encoding do not return.
QString StrDecodeLineMarkers(const QString &text)
{
  QString out = text;
  out.replace(QStringLiteral("<<CL>>"), LineBreak);
  out.replace(QStringLiteral("<<CR>>"), QStringLiteral("\r"));
  out.replace(QStringLiteral("<<LF>>"), QStringLiteral("\n"));
  out.remove(QLatin1Char('"'));
  return out;
}

QString StrBlankControlChars(const QString &text, bool alsoLineBreaks)
{
  // NUL is blanked as well: a NUL in a dump row would end the row for
  // readers that stop at it.
  QString out = text;
  for (QChar &c : out) {
    const char16_t u = c.unicode();
    if (isControlToBlank(u) || (alsoLineBreaks && (u == u'\r' || u == u'\n')))
      c = QLatin1Char(' ');
  }
  return out;
}

namespace {

// Most fields hold nothing to replace: one pass finds that (and the bounds
// of the field without its outer blanks), and the field is quoted as it is
// (the passes of StrQuoteExportField would leave it unchanged).
bool isPlainExportField(const QString &text, bool keepLineBreaks, qsizetype &b, qsizetype &e)
{
  // The bounds use the same limit of 32 as trimmedCopy, and the tests below must match the
  // replacements in StrQuoteExportField. A character newly replaced there has to be refused here
  // too, or plain fields would let it through.
  b = 0;
  e = text.size();
  while (b < e && text.at(b).unicode() <= 32)
    ++b;
  while (e > b && text.at(e - 1).unicode() <= 32)
    --e;
  if (e - b > kExportFieldMax)
    return false;
  char16_t previous = 0;
  for (qsizetype i = b; i < e; ++i) {
    const char16_t c = text.at(i).unicode();
    // Two blanks in a row matter only when line breaks are blanked, as only that branch reduces
    // runs. With keepLineBreaks set, a field holding a double blank is still plain.
    if (c == u'\r' || c == u'\n' || c == u'\t' || c == u'\v' || c == u'"' || c == kFieldEnd.unicode() ||
        (!keepLineBreaks && c == u' ' && previous == u' '))
      return false;
    previous = c;
  }
  return true;
}

// The plain field's text between its quotes, the formula guard applied.
void appendPlainExportField(QString &out, const QString &text, qsizetype b, qsizetype e)
{
  out += QLatin1Char('"');
  // The buffer may already hold earlier fields, so the position of this field's first character is
  // kept for the guard to overwrite.
  const qsizetype first = out.size();
  out += QStringView(text).sliced(b, e - b);
  if (e > b) {
    const QChar c = text.at(b);
    // The blank takes the place of the sign instead of going before it, so the length stays the
    // same: =A1 is written as " A1", while -12,5 stays as it is.
    if ((c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@')) &&
        !isNegativeNumber(text.mid(b, e - b)))
      out[first] = QLatin1Char(' ');
  }
  out += QLatin1Char('"');
}

}  // namespace

void StrAppendQuotedExportField(QString &out, const QString &text, bool keepLineBreaks)
{
  // The scan fills both bounds, and they are used only when it returns true. A plain field is then
  // written straight into out, without a temporary string.
  qsizetype b, e;
  if (isPlainExportField(text, keepLineBreaks, b, e))
    appendPlainExportField(out, text, b, e);
  else
    out += StrQuoteExportField(text, keepLineBreaks);
}

QString StrQuoteExportField(const QString &text, bool keepLineBreaks)
{
  qsizetype b, e;
  if (isPlainExportField(text, keepLineBreaks, b, e)) {
    QString out;
    out.reserve(e - b + 2);
    appendPlainExportField(out, text, b, e);
    return out;
  }
  // The order is trim, cut, replace, guard. The cut comes first, so the limit applies to the
  // trimmed text before any run of blanks is shortened.
  QString out = trimmedCopy(text);
  if (out.size() > kExportFieldMax) {
    // When the limit falls inside a surrogate pair, the cut moves back by one, leaving 29999
    // units.
    qsizetype cut = kExportFieldMax;
    if (out.at(cut - 1).isHighSurrogate() && out.at(cut).isLowSurrogate())
      --cut;  // never leave half of a character behind
    out.truncate(cut);
  }
  if (keepLineBreaks) {
    // CR LF must become one LF before single CRs are replaced, or each such break would count as
    // two.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  } else {
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    reducePasses(out, QLatin1Char(' '), {4, 3, 2});
  }
  out.replace(QLatin1Char('\t'), QLatin1Char(' '));
  out.remove(QLatin1Char('\v'));
  out.replace(QLatin1Char('"'), QLatin1Char(' '));
  out.replace(kFieldEnd, QLatin1Char(' '));
  // The empty test protects at(0); an empty field comes out as two double quotes.
  if (!out.isEmpty() && !isNegativeNumber(out)) {
    const QChar first = out.at(0);
    if (first == QLatin1Char('=') || first == QLatin1Char('+') ||
        first == QLatin1Char('-') || first == QLatin1Char('@'))
      out[0] = QLatin1Char(' ');
  }
  return QLatin1Char('"') + out + QLatin1Char('"');
}

QString StrMakeIdentifier(const QString &text)
{
  // Every character other than a letter or a digit becomes "_": the listed
  // punctuation, and also quotes, backticks, controls and symbols, which
  // would otherwise end or break the alias.
  QString out = text;
  // Works by code unit, so a character outside the basic plane becomes two underscores, which the
  // passes below join.
  for (QChar &c : out)
    if (!c.isLetterOrNumber() || c.isSurrogate())
      c = QLatin1Char('_');
  // After the reduction one underscore at each end is removed. "Total (R$)" becomes "Total__R__",
  // then "Total_R_", then "Total_R". A text without letters or digits, such as "###", ends up
  // empty, so callers must expect an empty alias.
  reducePasses(out, QLatin1Char('_'), {5, 4, 3, 2, 2});
  if (out.startsWith(QLatin1Char('_')))
    out.remove(0, 1);
  if (out.endsWith(QLatin1Char('_')))
    out.chop(1);
  return out;
}

QString StrDoubleQuote(const QString &text)
{
  QString out;
  out.reserve(text.size() + 2);
  out.append(QLatin1Char('"'));
  // Each character is looked at once and the result goes into a separate string, so the "&" of a
  // reference just written is not escaped again, as it could be with successive replacements.
  for (QChar c : text) {
    switch (c.unicode()) {
    case u'&': out.append(QLatin1String("&amp;")); break;
    case u'<': out.append(QLatin1String("&lt;")); break;
    case u'>': out.append(QLatin1String("&gt;")); break;
    case u'"': out.append(QLatin1String("&quot;")); break;
    case u'\'': out.append(QLatin1String("&#39;")); break;
    default: out.append(c);
    }
  }
  out.append(QLatin1Char('"'));
  return out;
}

QString StrMaskPassword(const QString &text)
{
  return text.isEmpty() ? QString() : QStringLiteral("******");
}

// --- Titles, captions, wrapping and number texts ------------------------------

QString StrLetterSpaceTitle(const QString &text, bool lead)
{
  // Blanks are normalised before spacing, because letterSpaced widens each blank it meets and
  // would stretch a run further.
  const QString spaced = letterSpaced(StrToUpper(StrNormalizeBlanks(text)));
  return lead ? QLatin1String("  ") + spaced : spaced;
}

QString StrLetterSpaceIndent(const QString &text, bool spaced, int indent)
{
  // Blanks are not normalised here, so a run inside the text is kept, and doubled when spaced is
  // set. An indent of zero or less adds nothing.
  const QString upper = StrToUpper(text);
  const QString body = spaced ? letterSpaced(upper) : upper;
  return indent > 0 ? QString(indent, QLatin1Char(' ')) + body : body;
}

QString StrUpperIndented(const QString &text)
{
  return QLatin1String("   ") + StrToUpper(text);
}

QString CaptionJoinWithColon(const QString &typeName, const QString &name,
                             const QString &description)
{
  QString out;
  // A name that is missing or only repeats the type says nothing new, so the description stands
  // alone, or the type name when that is empty too. The comparison is exact, case included.
  if (name.isEmpty() || name == typeName)
    out = description.isEmpty() ? typeName : description;
  else if (description.isEmpty())
    out = name;
  else
    out = StrNormalizeBlanks(name) + QLatin1Char(':') + LineBreak + description;

  const QString two = LineBreak + LineBreak;
  const QString three = two + LineBreak;
  out.replace(QStringLiteral("   "), QStringLiteral(" "));
  out.replace(QStringLiteral("  "), QStringLiteral(" "));
  // A blank before a double break would be left at the end of a line, so it goes together with the
  // extra break.
  out.replace(QLatin1Char(' ') + two, LineBreak);
  // Threes go before twos: four breaks in a row go 4, 2, 2, 1 through these passes.
  out.replace(three, LineBreak);
  out.replace(three, LineBreak);
  out.replace(two, LineBreak);
  return out;
}

QString CaptionJoinWithLineBreak(const QString &name, const QString &description)
{
  // The break is added even when the description is empty, so the result then ends with it.
  QString out = StrNormalizeBlanks(name) + LineBreak + description;
  out.replace(QStringLiteral("   "), QStringLiteral(" "));
  out.replace(QStringLiteral("  "), QStringLiteral(" "));
  return out;
}

QString StrWordWrap(const QString &text, int width)
{
  // A text that fits is returned untouched, with its own line breaks, tabs and backslashes. Only a
  // longer one is flattened to blanks and wrapped anew.
  if (width >= text.size())
    return text;

  QString t = text;
  t.replace(QLatin1Char('\r'), QLatin1Char(' '));
  t.replace(QLatin1Char('\n'), QLatin1Char(' '));
  t.replace(QLatin1Char('\t'), QLatin1Char(' '));
  t.replace(QLatin1Char('/'), QStringLiteral("/ "));
  t.replace(QLatin1Char('\\'), QStringLiteral("/ "));
  // One pass leaves blanks in longer runs; they show up below as empty words and are dropped.
  t.replace(QStringLiteral("  "), QStringLiteral(" "));

  // A word is the run of characters up to the next space, taken where it
  // lies in t instead of gathered character by character.
  QString output, line;
  output.reserve(t.size() + t.size() / 4);
  // The words are views into t, so t must not change from here on.
  const QStringView all(t);
  qsizetype wordStart = 0;
  for (qsizetype i = 0; i < all.size(); ++i) {
    if (all[i] != QLatin1Char(' '))
      continue;
    const QStringView word = all.mid(wordStart, i - wordStart);
    wordStart = i + 1;
    if (line.isEmpty()) {
      // On an empty line, a word of at least width characters is written at once as a line of its
      // own, longer than width if need be.
      if (word.size() < width) {
        line = word.toString();
      } else {
        output += word;
        output += LineBreak;
      }
    } else if (word.isEmpty()) {
      if (line.size() >= width) {
        output += line;
        output += LineBreak;
        line.clear();
      }
    } else if (line.size() + 1 + word.size() <= width) {
      line += QLatin1Char(' ');
      line += word;
    } else {
      output += line;
      output += LineBreak;
      line = word.toString();
    }
  }
  // No blank follows the last word, so the loop never handles it; it is joined to the pending line
  // here by the same width rule.
  const QStringView word = all.mid(wordStart);
  if (line.isEmpty()) {
    output += word;
  } else if (word.isEmpty()) {
    output += line;
  } else {
    output += line;
    output += line.size() + 1 + word.size() <= width ? QStringView(u" ") : QStringView(LineBreak);
    output += word;
  }
  return output;
}

QString StrEnsureFinalPeriod(const QString &text)
{
  // Trimming comes first so that the last visible character decides: "Ready " becomes "Ready.",
  // and a text of blanks stays empty.
  QString out = trimmedCopy(text);
  if (!out.isEmpty() && !QStringLiteral(".,?!:;").contains(out.back()))
    out.append(QLatin1Char('.'));
  return out;
}

QString StrGetParenSuffixLine(const QString &text)
{
  const QString t = trimmedCopy(text);
  if (!t.contains(QLatin1Char('(')) || !t.endsWith(QLatin1Char(')')))
    return QString();
  // Steps back three characters from the end, so "Save (S)" gives "(S)". The test on from stops at
  // the start of a shorter text such as "()".
  qsizetype from = t.size();
  for (int taken = 0; taken < 3 && from > 0; ++taken) {
    --from;
    if (from > 0 && t.at(from).isLowSurrogate() && t.at(from - 1).isHighSurrogate())
      --from;  // a pair counts as one character
  }
  return LineBreak + t.mid(from);
}

QString StrFormatThousands(qint64 value)
{
  // Digits of the magnitude in unsigned arithmetic, so the smallest value
  // keeps its sign and digits.
  const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
  // With an empty locale separator the digits come back ungrouped.
  const QString digits = groupDigits(QString::number(magnitude),
                                     ProgramLocale().groupSeparator());
  return value < 0 ? QLatin1Char('-') + digits : digits;
}

QString StrFormatGroupedFloat(double value, int integerDigits, int decimals)
{
  if (std::isnan(value))
    return QStringLiteral("NAN");
  if (std::isinf(value))
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  // The rounded text is made from the absolute value with "." as its point, whatever the locale;
  // sign, grouping and the locale's separator are added afterwards.
  const int d = qBound(0, decimals, 30);
  const QString fixed = QString::number(std::fabs(value), 'f', d);
  const qsizetype point = fixed.indexOf(QLatin1Char('.'));
  QString whole = point < 0 ? fixed : fixed.left(point);
  const QString fraction = point < 0 ? QString() : fixed.mid(point + 1);

  const QLocale &locale = ProgramLocale();
  // integerDigits only switches grouping on from 4 upwards; it neither pads nor cuts the number.
  // Under pt_BR, 1234.5 with 4 and 2 gives "1.234,50", and with 3 and 2 "1234,50".
  if (integerDigits >= 4)
    whole = groupDigits(whole, locale.groupSeparator());
  QString out = whole;
  if (d > 0)
    out += locale.decimalPoint() + fraction;

  // The sign depends on the rounded digits: -0.004 with two decimals is "0.00", not "-0.00".
  bool allZero = true;
  for (QChar c : fixed)
    if (c.isDigit() && c != QLatin1Char('0'))
      allZero = false;
  return (value < 0 && !allZero) ? QLatin1Char('-') + out : out;
}

bool StrIsUnset(const QString &text)
{
  return text.isEmpty() || text == UnsetText;
}

bool StrIsUnsetOrZero(const QString &text)
{
  // The length test takes in the empty text and any single character, so "7" counts as well as
  // "0", while "00" does not.
  return text == UnsetText || text == QLatin1String("0") || text.size() <= 1;
}
