/*
 * Makes text fit for the place it is written to: HTML, a script string, a link address or a page
 * in code page 1252. Most of the functions walk the text through ForEachCodePoint, so surrogate
 * pairs stay together and a lone half is replaced or dropped. The escapes for HTML, scripts and
 * links are applied to single values, while WebAnsiSafe leaves markup alone and can therefore run
 * over finished text.
 */
#include "webescape.h"

#include "textcodec1252.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Tab, line feed and carriage return are kept.
bool IsDroppedControl(char16_t c)
{
  return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0x7F;
}

// Pads with zeros but never cuts: 0xA with two digits gives "0A".
void AppendHex(QString &out, unsigned value, int digits)
{
  out.append(QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0')));
}

// Calls emit(code point, is-valid) for every code point; a lone surrogate
// comes as an invalid U+FFFD.
template <typename F>
void ForEachCodePoint(const QString &text, F emit)
{
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = text.at(i).unicode();
    // The bound is tested before the next unit is read, so a high half at the very end falls
    // through to the invalid case.
    if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
      emit(QChar::surrogateToUcs4(c, text.at(i + 1).unicode()), true);
      // Steps over the low half, which would otherwise be reported again as a lone one.
      ++i;
    } else if (QChar::isSurrogate(c)) {
      emit(kReplacement, false);
    } else {
      emit(static_cast<char32_t>(c), true);
    }
  }
}

void AppendCodePoint(QString &out, char32_t cp)
{
  if (QChar::requiresSurrogates(cp)) {
    out.append(QChar(QChar::highSurrogate(cp)));
    out.append(QChar(QChar::lowSurrogate(cp)));
  } else {
    out.append(QChar(static_cast<char16_t>(cp)));
  }
}

void AppendScriptUnit(QString &out, char16_t unit)
{
  out.append(QLatin1String("\\u"));
  AppendHex(out, unit, 4);
}

bool IsAllowedScheme(const QString &scheme)
{
  const QString s = scheme.toLower();
  return s == QLatin1String("http") || s == QLatin1String("https") ||
         s == QLatin1String("mailto") || s == QLatin1String("file");
}

// A letter first, then letters, digits, "+", "-" or "." in ASCII. A tab or blank inside makes it
// fail.
bool IsSchemeText(const QString &s)
{
  if (s.isEmpty() || !((s[0] >= u'a' && s[0] <= u'z') || (s[0] >= u'A' && s[0] <= u'Z')))
    return false;
  for (QChar c : s) {
    const char16_t u = c.unicode();
    if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
          u == u'+' || u == u'-' || u == u'.'))
      return false;
  }
  return true;
}

// The position of a colon that ends a scheme's place (before any "/", "\",
// "?" or "#"), or -1.
qsizetype SchemeColon(const QString &t)
{
  // "mailto:x" gives 6, but "a/b:c" gives -1, as its colon belongs to the path.
  const qsizetype colon = t.indexOf(QLatin1Char(':'));
  if (colon < 0)
    return -1;
  for (const QChar d : {u'/', u'\\', u'?', u'#'}) {
    const qsizetype at = t.indexOf(d);
    if (at >= 0 && at < colon)
      return -1;
  }
  return colon;
}

bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

}  // namespace

QString WebEscapeHtml(const QString &text)
{
  // Most texts need nothing: they are given back as they are, unchanged
  // and uncopied.
  bool plain = !text.isEmpty();
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // Any surrogate leads to the slow path, even in a valid pair, because only there are the
    // halves checked.
    if (u == u'&' || u == u'<' || u == u'>' || u == u'"' || u == u'\'' || IsDroppedControl(u) ||
        QChar::isSurrogate(u)) {
      plain = false;
      break;
    }
  }
  if (plain)
    return text;
  QString out;
  out.reserve(text.size() + text.size() / 8);
  ForEachCodePoint(text, [&out](char32_t cp, bool) {
    switch (cp) {
    case U'&': out.append(QLatin1String("&amp;")); return;
    case U'<': out.append(QLatin1String("&lt;")); return;
    case U'>': out.append(QLatin1String("&gt;")); return;
    case U'"': out.append(QLatin1String("&quot;")); return;
    case U'\'': out.append(QLatin1String("&#39;")); return;
    default: break;
    }
    // The range test comes before the cast: U+10000 cut to 16 bits would be 0 and would be dropped
    // as a control.
    if (cp < 0x80 && IsDroppedControl(static_cast<char16_t>(cp)))
      return;
    AppendCodePoint(out, cp);
  });
  return out;
}

// The quotes are added after escaping, so the result is a complete attribute value.
QString WebDoubleQuote(const QString &text)
{
  return QLatin1Char('"') + WebEscapeHtml(text) + QLatin1Char('"');
}

QString WebEscapeScriptString(const QString &text)
{
  QString out;
  out.reserve(text.size() + text.size() / 8);
  ForEachCodePoint(text, [&out](char32_t cp, bool) {
    switch (cp) {
    case U'\\': out.append(QLatin1String("\\\\")); return;
    case U'\'': out.append(QLatin1String("\\'")); return;
    case U'"': out.append(QLatin1String("\\\"")); return;
    case U'\n': out.append(QLatin1String("\\n")); return;
    case U'\r': out.append(QLatin1String("\\r")); return;
    // Without this, a "</script>" inside the string would end the script element of the page.
    case U'<': out.append(QLatin1String("\\x3C")); return;
    default: break;
    }
    if (cp < 0x20 || cp == 0x7F) {
      out.append(QLatin1String("\\x"));
      AppendHex(out, cp, 2);
    } else if (QChar::requiresSurrogates(cp)) {
      AppendScriptUnit(out, QChar::highSurrogate(cp));
      AppendScriptUnit(out, QChar::lowSurrogate(cp));
    } else if (cp == 0x2028 || cp == 0x2029 || !IsCp1252Char(QChar(static_cast<char16_t>(cp)))) {
      // U+2028 and U+2029 count as line ends in older script engines and would break the string.
      // Characters outside the code page are escaped too, so the script reads the same in either
      // encoding.
      AppendScriptUnit(out, static_cast<char16_t>(cp));
    } else {
      out.append(QChar(static_cast<char16_t>(cp)));
    }
  });
  return out;
}

// The browser undoes the HTML escapes before it runs the script, so they have to be applied last.
// A single quote becomes \&#39; this way.
QString WebEscapeScriptInAttribute(const QString &text)
{
  return WebEscapeHtml(WebEscapeScriptString(text));
}

// Gives an empty text for a blank link or a scheme outside the allowed list. A link without a
// scheme passes as a relative one.
QString WebMakeHref(const QString &link)
{
  // Browsers strip leading and trailing controls and blanks themselves.
  qsizetype b = 0, e = link.size();
  while (b < e && link.at(b).unicode() <= 0x20)
    ++b;
  while (e > b && link.at(e - 1).unicode() <= 0x20)
    --e;
  const QString t = link.mid(b, e - b);
  if (t.isEmpty())
    return QString();

  // A colon before the first "/", "\", "?" or "#" names a scheme; a tab or
  // line break inside it (which browsers drop) makes it no scheme we allow.
  const qsizetype colon = SchemeColon(t);
  if (colon >= 0) {
    const QString scheme = t.left(colon);
    if (!IsSchemeText(scheme) || scheme.size() < 2 || !IsAllowedScheme(scheme))
      return QString();
  }

  QString out;
  out.reserve(t.size() + 8);
  ForEachCodePoint(t, [&out](char32_t cp, bool valid) {
    // Lone surrogates are left out here and not replaced.
    if (!valid)
      return;
    // "%" is not in this list, so escapes already in the link are not doubled. "&" stays too;
    // escaping for HTML is a separate step.
    if (cp <= 0x20 || cp == 0x7F || cp == U'"' || cp == U'\'' || cp == U'<' || cp == U'>' ||
        cp == U'`') {
      out.append(QLatin1Char('%'));
      AppendHex(out, cp, 2);
      return;
    }
    AppendCodePoint(out, cp);
  });
  return out;
}

QString WebLinkScheme(const QString &link)
{
  const QString t = link.trimmed();
  const qsizetype colon = SchemeColon(t);
  // Covers no colon (-1), nothing before it (0) and a drive letter (1): "C:\x" has no scheme. The
  // allowed list is not consulted here.
  if (colon < 2)
    return QString();
  const QString scheme = t.left(colon);
  return IsSchemeText(scheme) ? scheme.toLower() : QString();
}

QString WebFileHref(const QString &path)
{
  const QString t = path.trimmed();
  const bool drive =
      t.size() >= 3 && IsAsciiLetter(t.at(0)) && t.at(1) == u':' && (t.at(2) == u'\\' || t.at(2) == u'/');
  if (!drive && !t.startsWith(QLatin1Char('/')) && !t.startsWith(QLatin1Char('\\')))
    return QString();
  // A drive letter goes into the path: as the host ("FILE://C:") no
  // browser off Windows reads it.
  return (drive ? QStringLiteral("FILE:///") : QStringLiteral("FILE://")) + WebFileNameInHref(t);
}

// Escapes the three characters that would change how a link is read. One pass handles each
// character once, so the "%" of a new escape is not escaped again: "100%#1" gives "100%25%231".
QString WebFileNameInHref(const QString &path)
{
  QString out;
  out.reserve(path.size() + 8);
  for (const QChar c : path) {
    if (c == u'%')
      out.append(QLatin1String("%25"));
    else if (c == u'#')
      out.append(QLatin1String("%23"));
    else if (c == u'?')
      out.append(QLatin1String("%3F"));
    else
      out.append(c);
  }
  return out;
}

QString WebAnsiSafe(const QString &text, bool script)
{
  // Fast path: most pages hold only code page characters.
  bool plain = true;
  for (QChar c : text) {
    if (c.isSurrogate() || !IsCp1252Char(c)) {
      plain = false;
      break;
    }
  }
  if (plain)
    return text;
  QString out;
  out.reserve(text.size() + 16);
  ForEachCodePoint(text, [&out, script](char32_t cp, bool) {
    // The surrogate test comes first, because the cast would cut a larger code point down to some
    // other character.
    if (!QChar::requiresSurrogates(cp) && IsCp1252Char(QChar(static_cast<char16_t>(cp)))) {
      out.append(QChar(static_cast<char16_t>(cp)));
    } else if (script) {
      if (QChar::requiresSurrogates(cp)) {
        AppendScriptUnit(out, QChar::highSurrogate(cp));
        AppendScriptUnit(out, QChar::lowSurrogate(cp));
      } else {
        AppendScriptUnit(out, static_cast<char16_t>(cp));
      }
    } else {
      out.append(QLatin1String("&#") + QString::number(static_cast<uint>(cp)) + QLatin1Char(';'));
    }
  });
  return out;
}

// Valid pairs come back unchanged and each lone half becomes one U+FFFD, so the length stays the
// same.
QString WebMendSurrogates(const QString &text)
{
  bool clean = true;
  for (QChar c : text) {
    if (c.isSurrogate()) {
      clean = false;
      break;
    }
  }
  if (clean)
    return text;
  QString out;
  out.reserve(text.size());
  ForEachCodePoint(text, [&out](char32_t cp, bool) { AppendCodePoint(out, cp); });
  return out;
}
