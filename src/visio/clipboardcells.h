#pragma once
#include <QString>
#include <QStringList>

// Reads spreadsheet cells copied to the clipboard as text: rows end in
// CR LF (Excel) or LF (LibreOffice Calc), cells are split by TAB, and a
// cell holding a TAB, a line break or a double quote arrives quoted, with
// its quotes doubled. The text is split row by row and cell by cell, quote
// aware, and only then is each cell cleaned: trimmed, every line break made
// CR LF, every double quote and apostrophe removed, NUL characters and
// halves of broken surrogate pairs dropped.
//
// A reader keeps at most `columns` cells of a row and at most
// `cellLength` characters of a cell (cut on a character boundary); the
// rest of a row is passed over without being kept, so any clipboard is
// read in time linear in what is taken and in bounded memory.
class kClipboardCellReader {
 public:
  static constexpr int kDefaultCellLength = 4000;

  kClipboardCellReader(const QString &text, int columns, int cellLength = kDefaultCellLength);

  // False at the end of the text; otherwise the next row's cells (a row
  // with no text gives one empty cell).
  bool NextRow(QStringList &cells);
  // True when the text is used up; the line end after the last row leaves
  // nothing behind.
  bool AtEnd() const { return pos_ >= text_.size(); }
  // The cells of a row beyond the kept columns that held text.
  bool RowHadMoreCells() const { return moreCells_; }

  // The clean-up of one cell's raw text.
  static QString CleanCell(const QString &raw, int cellLength);
  // True when every cell is empty.
  static bool IsEmptyRow(const QStringList &cells);

 private:
  QString text_;
  qsizetype pos_ = 0;
  int columns_;
  int cellLength_;
  bool moreCells_ = false;
};
