/*
 * Feeds tables of input and exact expected output to the escaping functions for HTML text, script
 * strings, script in attributes, hrefs and ANSI pages. The loop of a test runs each row through
 * its function and prints the input on a mismatch; EXPECT lets the remaining rows run after a
 * failure. The tests share only a constant and a two-field row type, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <QString>

#include "webescape.h"
#include "zodov_functions_text.h"

namespace {

using zorvtext::U;
const QString kEmoji = QString::fromUcs4(U"\U0001F600");  // beyond U+FFFF

struct Case {
  QString in;
  QString out;
};

TEST(WebEscape, HtmlTextEscapesTheFiveCharactersAndKeepsOrdinaryText)
{
  // Input counts as plain text, so an ampersand that already starts a reference is escaped again.
  // Tab, CR and LF stay, the controls 0, 1, 1F and 7F vanish, and half of a surrogate pair becomes
  // U+FFFD.
  const Case cases[] = {
      {U("Página Ação 123, (x) - ok!"), U("Página Ação 123, (x) - ok!")},
      {U("</title><script>alert(1)</script>"),
       U("&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;")},
      {U("<img src=x onerror=alert(1)>"), U("&lt;img src=x onerror=alert(1)&gt;")},
      {U("' onmouseover='alert(1)"), U("&#39; onmouseover=&#39;alert(1)")},
      {U("\" onmouseover=\"alert(1)"), U("&quot; onmouseover=&quot;alert(1)")},
      {U("&amp;"), U("&amp;amp;")},
      {U("a\tb\r\nc"), U("a\tb\r\nc")},
      {QStringLiteral("a") + QChar(0) + QChar(1) + QChar(0x1F) + QChar(0x7F) + QStringLiteral("b"),
       U("ab")},
      {QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y"), QStringLiteral("x") + QChar(0xFFFD) + QStringLiteral("y")},
      {QStringLiteral("x") + QChar(0xDC00), QStringLiteral("x") + QChar(0xFFFD)},
      {kEmoji + QChar(0x2028), kEmoji + QChar(0x2028)},
      {QString(), QString()},
  };
  for (const Case &c : cases)
    EXPECT_EQ(WebEscapeHtml(c.in), c.out) << c.in.toStdString();
  EXPECT_EQ(WebDoubleQuote(U("a\"b")), U("\"a&quot;b\""));
}

TEST(WebEscape, ScriptStringEscapesQuotesBreaksControlsAndForeignCharacters)
{
  // The less-than sign becomes \x3C, which a script reads back as the same character, while the
  // HTML parser finds no closing script tag or comment start in the text.
  const Case cases[] = {
      {U("Caixa d'Água"), U("Caixa d\\'Água")},
      {U("a\\b\"c"), U("a\\\\b\\\"c")},
      {U("l1\nl2\rl3"), U("l1\\nl2\\rl3")},
      {QStringLiteral("a") + QChar(0x2028) + QChar(0x2029), U("a\\u2028\\u2029")},
      {QStringLiteral("a") + QChar(0) + QChar(0x1B) + QChar(0x7F) + QChar(u'\t'), U("a\\x00\\x1B\\x7F\\x09")},
      {U("</script><!--"), U("\\x3C/script>\\x3C!--")},
      {U("x'); alert(document.cookie); ('"), U("x\\'); alert(document.cookie); (\\'")},
      {kEmoji, U("\\uD83D\\uDE00")},
      {U("Ω €"), U("\\u03A9 €")},  // € is in code page 1252, Ω is not
      {QStringLiteral("x") + QChar(0xDBFF), U("x\\uFFFD")},
      {U("Página 12"), U("Página 12")},
  };
  for (const Case &c : cases)
    EXPECT_EQ(WebEscapeScriptString(c.in), c.out) << c.in.toStdString();
  // In an attribute: first the script, then the attribute.
  EXPECT_EQ(WebEscapeScriptInAttribute(U("d'Água <b> & \"x\"")),
            U("d\\&#39;Água \\x3Cb&gt; &amp; \\&quot;x\\&quot;"));
}

TEST(WebEscape, HrefsKeepAllowedSchemesAndRelativePathsAndRefuseTheRest)
{
  // A colon before the first separator is read as the end of a scheme, so the drive path
  // C:\docs\a.pdf is refused while a/b:c passes. Browsers drop tabs and line breaks inside a URL,
  // so a scheme split by one must be refused like the plain spelling.
  const Case cases[] = {
      {U("http://www.example.com/a?b=1&c=2#x"), U("http://www.example.com/a?b=1&c=2#x")},
      {U("  HTTPS://x.org/y  "), U("HTTPS://x.org/y")},
      {U("mailto:ana@example.com"), U("mailto:ana@example.com")},
      {U("file:///home/ana/Relatório 1.pdf"), U("file:///home/ana/Relatório%201.pdf")},
      {U("M1234_Z075.HTML"), U("M1234_Z075.HTML")},
      {U("..\\ZORV_Styles\\Style_Object.css"), U("..\\ZORV_Styles\\Style_Object.css")},
      {U("./ZORV_Data/a b.html"), U("./ZORV_Data/a%20b.html")},
      {U("http://x' onmouseover='alert(1)"), U("http://x%27%20onmouseover=%27alert(1)")},
      {U("http://x\"><script>"), U("http://x%22%3E%3Cscript%3E")},
      {U("javascript:alert(1)"), QString()},
      {U(" JavaScript:alert(1)"), QString()},
      {U("java\tscript:alert(1)"), QString()},
      {U("java\nscript:alert(1)"), QString()},
      {U("data:text/html,<b>"), QString()},
      {U("vbscript:x"), QString()},
      {U("C:\\docs\\a.pdf"), QString()},
      {U("a/b:c"), U("a/b:c")},
      {U("x`y"), U("x%60y")},
      {QString(), QString()},
      {U("   "), QString()},
  };
  for (const Case &c : cases)
    EXPECT_EQ(WebMakeHref(c.in), c.out) << c.in.toStdString();
}

TEST(WebEscape, AnsiSafeTextCarriesForeignCharactersAsReferencesOrScriptEscapes)
{
  struct AnsiCase {
    QString in;
    QString page;
    QString script;
  };
  const AnsiCase cases[] = {
      {U("Página €"), U("Página €"), U("Página €")},
      {U("Ω"), U("&#937;"), U("\\u03A9")},
      {kEmoji, U("&#128512;"), U("\\uD83D\\uDE00")},
      {QString(QChar(0x2028)), U("&#8232;"), U("\\u2028")},
      {QStringLiteral("a") + QChar(0xD800), U("a&#65533;"), U("a\\uFFFD")},
  };
  for (const AnsiCase &c : cases) {
    EXPECT_EQ(WebAnsiSafe(c.in, false), c.page) << c.in.toStdString();
    EXPECT_EQ(WebAnsiSafe(c.in, true), c.script) << c.in.toStdString();
  }
  // Only the lone half is replaced; the valid pair right after it must survive.
  EXPECT_EQ(WebMendSurrogates(QStringLiteral("a") + QChar(0xDC00) + kEmoji),
            QStringLiteral("a") + QChar(0xFFFD) + kEmoji);
}

TEST(WebEscape, LongTextsPassWhole)
{
  const QString big = QString(100000, QLatin1Char('<'));
  // The HTML and script forms of the sign each take four characters, so 100000 signs must give
  // 400000.
  EXPECT_EQ(WebEscapeHtml(big).size(), 400000);
  EXPECT_EQ(WebEscapeScriptString(big).size(), 400000);
  EXPECT_EQ(WebMakeHref(QString(100000, QLatin1Char('a'))).size(), 100000);
}

}  // namespace
