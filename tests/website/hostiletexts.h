#pragma once
// Hostile texts as users can store them in names, descriptions, property
// values and links, each with the text an ANSI page must carry for it.
#include <QList>
#include <QString>

namespace webtest {

struct HostileText {
  QString in;
  QString html;  // escaped, with characters outside code page 1252 as &#N;
};

inline QList<HostileText> HostileTexts()
{
  const auto u = [](const char *s) { return QString::fromUtf8(s); };
  return {
      {u("</title><script>alert(1)</script>"), u("&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;")},
      {u("<img src=x onerror=alert(1)>"), u("&lt;img src=x onerror=alert(1)&gt;")},
      {u("' onmouseover='alert(1)"), u("&#39; onmouseover=&#39;alert(1)")},
      {u("\" onmouseover=\"alert(1)"), u("&quot; onmouseover=&quot;alert(1)")},
      {u("&amp;"), u("&amp;amp;")},
      {u("<td onclick=alert(1)>"), u("&lt;td onclick=alert(1)&gt;")},
      {QString(QChar(0x2028)) + u("ab"), u("&#8232;ab")},
      {QString::fromUcs4(U"\U0001F600") + u("ab"), u("&#128512;ab")},
  };
}

}  // namespace webtest
