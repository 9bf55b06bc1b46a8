#pragma once
#include <QString>

#include "kworkbook.h"

// The .xlsx file of a workbook (Office Open XML spreadsheet).

// Writes the workbook through libxlsxwriter to a temporary file in the
// target's folder and renames it over the target when complete. False,
// with the reason, when anything failed: no partial file is left and an
// earlier file keeps its content. Every sheet must have a valid, distinct
// name (at most 31 characters, none of []:*?/\).
bool SaveXlsx(const kWorkbook &book, const QString &path, QString &why);

// Reads a workbook: sheets in the workbook's order with their names, cell
// values, the styles of the cells and the column widths. Parts are
// decompressed only up to a bound, and documents with a DTD are refused.
// False, with one line saying why, for anything that is no readable .xlsx
// workbook; the book is then left as it was.
bool LoadXlsx(const QString &path, kWorkbook &book, QString &why);

// Bounds of the reader, for the tests.
inline constexpr qint64 kXlsxMaxPartBytes = qint64(256) * 1024 * 1024;
inline constexpr qint64 kXlsxMaxEntries = 10000;
inline constexpr int kXlsxMaxSheets = 4096;
