#pragma once
// Small numeric pieces the printable records share; not for other areas.
#include <QString>
#include <cmath>
#include <limits>

#include "zodov_functions_text.h"

namespace printscale {

// Truncated toward zero and held inside a range where sums of pixel values
// cannot overflow; not-a-number gives 0.
inline int TruncClamped(long double v)
{
  constexpr long double kLimit = 1 << 28;
  if (std::isnan(static_cast<double>(v)))
    return 0;
  if (v > kLimit)
    return static_cast<int>(kLimit);
  if (v < -kLimit)
    return static_cast<int>(-kLimit);
  return static_cast<int>(std::trunc(v));
}

// A model coordinate or size held where outlines and sums stay inside int.
inline int ClampModel(int v)
{
  constexpr int kLimit = 1 << 26;
  return v > kLimit ? kLimit : (v < -kLimit ? -kLimit : v);
}

// The pieces of a caption between its CR LF breaks, trimmed, blank ones
// left out, handed to add while more() holds. A last piece of exactly "0"
// is no caption; with dropZeroPieces no other piece of "0" is either.
template <class Add, class More>
void ForEachCaptionPiece(const QString &text, bool dropZeroPieces, Add add, More more)
{
  const QString crlf = QStringLiteral("\r\n");
  qsizetype from = 0;
  while (more()) {
    const qsizetype at = text.indexOf(crlf, from);
    if (at < 0) {
      const QString rest = text.mid(from);
      const QString trimmed = StrTrim(rest);
      if (rest != QStringLiteral("0") && rest != crlf && !trimmed.isEmpty())
        add(trimmed);
      return;
    }
    const QString piece = StrTrim(text.mid(from, at - from));
    if (!piece.isEmpty() && !(dropZeroPieces && piece == QStringLiteral("0")))
      add(piece);
    from = at + 2;
  }
}

}  // namespace printscale
