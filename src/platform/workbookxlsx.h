#pragma once
#include <QString>

#include <functional>
#include <limits>

#include "kworkbook.h"

// The .xlsx file of a workbook (Office Open XML spreadsheet).

// Writes the workbook through libxlsxwriter to a temporary file in the
// target's folder and renames it over the target when complete. False,
// with the reason, when anything failed: no partial file is left and an
// earlier file keeps its content. Every sheet must have a valid, distinct
// name (at most 31 characters, none of []:*?/\).
bool SaveXlsx(const kWorkbook &book, const QString &path, QString &why);

// Bounds of the reader, for the tests.
inline constexpr qint64 kXlsxMaxPartBytes = qint64(256) * 1024 * 1024;
inline constexpr qint64 kXlsxMaxEntries = 10000;
inline constexpr int kXlsxMaxSheets = 4096;
// The package's and the workbook's relationships, and the workbook part
// (sheet list, defined names): far beyond what 4,096 sheets need.
inline constexpr qint64 kXlsxMaxRelationsBytes = qint64(4) * 1024 * 1024;
inline constexpr qint64 kXlsxMaxWorkbookPartBytes = qint64(16) * 1024 * 1024;
// Number formats, fonts, fills, borders and cell formats, each; Excel
// itself holds about 64,000 cell formats.
inline constexpr int kXlsxMaxStyles = 65536;
// How deep the elements of a sheet, the shared strings, the styles or the
// workbook part may nest. SpreadsheetML nests at most about ten levels
// (a sheet's conditional formats in extensions: worksheet, extLst, ext,
// conditionalFormattings, conditionalFormatting, cfRule, dataBar, cfvo, f),
// with two more for each markup-compatibility wrapper: 64 is far beyond
// what any writer nests, and still costs the XML reader nothing.
inline constexpr int kXlsxMaxXmlDepth = 64;
// Cells kept over all sheets read.
inline constexpr qint64 kXlsxMaxCells = qint64(4) * 1024 * 1024;

// What a reader that uses only part of a workbook reads: the rest is
// passed over as it is met and never kept. A shared string is kept only
// when a kept cell cites it, and the shared strings are read no further
// than the last one cited; the rest of them is decompressed unread, within
// kXlsxMaxPartBytes, only to check the part against its checksum.
struct kXlsxReadScope {
  // Whether a sheet's cells are read; none: every sheet's. The other
  // sheets are listed by name, without cells, and their parts not opened.
  std::function<bool(const QString &name)> readsSheet;
  // Cells right of this column are passed over.
  int lastColumn = kWorkbookMaxColumns;
  // Empty cells that only carry a style are kept.
  bool emptyCells = true;
  // More cells than this (over all sheets read) refuse the workbook.
  qint64 maxCells = kXlsxMaxCells;
  // Decompressed bytes of each sheet, the shared strings and the styles,
  // and of all of them together.
  qint64 maxPartBytes = kXlsxMaxPartBytes;
  qint64 maxReadBytes = std::numeric_limits<qint64>::max();
};

// Reads a workbook: sheets in the workbook's order with their names, cell
// values, the styles of the cells and the column widths. Parts are
// decompressed only up to a bound, and documents with a DTD are refused.
// False, with one line saying why, for anything that is no readable .xlsx
// workbook; the book is then left as it was.
bool LoadXlsx(const QString &path, kWorkbook &book, QString &why, const kXlsxReadScope &scope = {});
