#pragma once
#include <QString>

#include "textcodec1252.h"

// Small text rules the boxes need. They stand in for the general text
// helpers (locale upper case, spaced capitals) until those are at hand here.
namespace boxtext {

// Locale upper case, one character at a time; a character whose upper case
// is not in code page 1252 (or is not a single character) stays as it is.
inline QString ToUpper(const QString &text)
{
  QString out = text;
  for (QChar &c : out) {
    const QChar u = c.toUpper();
    if (u != c && IsCp1252Char(u))
      c = u;
  }
  return out;
}

// Blanks and control characters off both ends.
inline QString Trim(const QString &text)
{
  qsizetype b = 0, e = text.size();
  while (b < e && text.at(b).unicode() <= 32)
    ++b;
  while (e > b && text.at(e - 1).unicode() <= 32)
    --e;
  return text.mid(b, e - b);
}

// Every character behind one blank, a blank of the text as three blanks.
inline QString LetterSpaceTitle(const QString &text, bool lead)
{
  const QString upper = ToUpper(text.simplified());
  QString out = lead ? QStringLiteral("  ") : QString();
  for (QChar c : upper) {
    if (c == QLatin1Char(' ')) {
      out += QStringLiteral("  ");
    } else {
      out += QLatin1Char(' ');
      out += c;
    }
  }
  return out;
}

}  // namespace boxtext
