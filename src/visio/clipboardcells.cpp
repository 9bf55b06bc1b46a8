/*
 * Splits clipboard text into rows and cells with one forward pass over the text. NextRow moves
 * pos_ past one row and hands each kept cell's raw characters to CleanCell, so quotes and line
 * breaks have done their work as separators before they are cleaned away.
 */
#include "clipboardcells.h"

namespace {

bool IsLineEnd(QChar c) { return c == u'\n' || c == u'\r'; }

}  // namespace

// Both limits are raised to at least 1, so a row read gives at least one cell.
kClipboardCellReader::kClipboardCellReader(const QString &text, int columns, int cellLength)
    : text_(text), columns_(qMax(1, columns)), cellLength_(qMax(1, cellLength))
{
}

QString kClipboardCellReader::CleanCell(const QString &raw, int cellLength)
{
  QString out;
  out.reserve(qMin<qsizetype>(raw.size(), cellLength) + 8);
  const qsizetype n = raw.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = raw.at(i);
    if (c == u'\r') {
      // CR LF and a lone CR alike become one CR LF.
      if (i + 1 < n && raw.at(i + 1) == u'\n')
        ++i;
      out += QStringLiteral("\r\n");
    } else if (c == u'\n') {
      out += QStringLiteral("\r\n");
    } else if (c == u'"' || c == u'\'' || c.unicode() == 0) {
      continue;
    } else if (c.isHighSurrogate()) {
      if (i + 1 < n && raw.at(i + 1).isLowSurrogate()) {
        out += c;
        out += raw.at(++i);
      }
    } else if (c.isLowSurrogate()) {
      continue;
    } else {
      out += c;
    }
  }
  out = out.trimmed();
  if (out.size() > cellLength) {
    // With a limit of 4, "abc", CR LF, "d" would be cut after the CR; the cut moves back to 3 and
    // leaves "abc".
    qsizetype cut = cellLength;
    if (out.at(cut - 1).isHighSurrogate())
      --cut;
    // A line break is not split either.
    if (cut > 0 && out.at(cut - 1) == u'\r')
      --cut;
    out.truncate(cut);
    out = out.trimmed();
  }
  return out;
}

bool kClipboardCellReader::IsEmptyRow(const QStringList &cells)
{
  for (const QString &c : cells)
    if (!c.isEmpty())
      return false;
  return true;
}

bool kClipboardCellReader::NextRow(QStringList &cells)
{
  cells.clear();
  moreCells_ = false;
  if (AtEnd())
    return false;
  const qsizetype n = text_.size();
  // Raw characters kept of a cell: enough for the cut after cleaning, which
  // only removes characters or turns one CR into two.
  const qsizetype rawLimit = qsizetype(cellLength_) * 2 + 4;
  QString raw;
  bool keeping = true;
  const auto endCell = [&] {
    if (keeping) {
      cells.append(CleanCell(raw, cellLength_));
      if (cells.size() >= columns_)
        keeping = false;
    }
    raw.clear();
  };
  // Past the kept columns a character is only tested: anything but white space or NUL marks the
  // row as having more.
  const auto take = [&](QChar c) {
    if (keeping) {
      if (raw.size() < rawLimit)
        raw += c;
    } else if (!c.isSpace() && c.unicode() != 0) {
      moreCells_ = true;
    }
  };
  bool atCellStart = true;
  while (pos_ < n) {
    const QChar c = text_.at(pos_);
    if (atCellStart && c == u'"') {
      // A quoted cell: up to the lone closing quote; "" is one quote.
      ++pos_;
      while (pos_ < n) {
        const QChar q = text_.at(pos_);
        if (q == u'"') {
          if (pos_ + 1 < n && text_.at(pos_ + 1) == u'"') {
            take(q);
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        take(q);
        ++pos_;
      }
      // Text between the closing quote and the next TAB still joins the cell. Without a closing
      // quote the cell runs to the end of the text.
      atCellStart = false;
      continue;
    }
    if (c == u'\t') {
      endCell();
      ++pos_;
      atCellStart = true;
      continue;
    }
    if (IsLineEnd(c)) {
      ++pos_;
      if (c == u'\r' && pos_ < n && text_.at(pos_) == u'\n')
        ++pos_;
      break;
    }
    atCellStart = false;
    take(c);
    ++pos_;
  }
  // The last cell has no TAB after it, so it is closed here; a blank line gives its one empty cell
  // this way.
  endCell();
  return true;
}
