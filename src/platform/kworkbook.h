#pragma once
#include <QHash>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

// A spreadsheet workbook held in memory: named sheets of sparse cells, each
// cell a value and an index into the workbook's table of distinct styles,
// and column widths in the spreadsheet's character units. Written as .xlsx
// by SaveXlsx and read by LoadXlsx; nothing here knows Excel.

inline constexpr int kWorkbookMaxRows = 1048576;
inline constexpr int kWorkbookMaxColumns = 16384;
inline constexpr int kWorkbookMaxText = 32767;
inline constexpr double kWorkbookMaxWidth = 255;

// Colours are 0xRRGGBB; -1 is "not set".
struct kWorkbookStyle {
  QString fontName;           // empty: the workbook's default font
  double fontSize = 0;        // points; 0: default
  int fontRgb = -1;
  bool bold = false;
  bool italic = false;
  int fillRgb = -1;           // solid fill
  bool centerHorizontally = false;
  bool centerVertically = false;
  bool wrap = false;
  int borderWeight = 0;       // every edge: 0 none, 1 hair, 2 thin, 3 medium, 4 thick
  int borderRgb = -1;
  QString numberFormat;       // format code; empty: general

  bool operator==(const kWorkbookStyle &o) const;
};
size_t qHash(const kWorkbookStyle &s, size_t seed = 0);

enum class kCellKind : std::uint8_t { Empty, Text, Number, Integer, Boolean, Error };

struct kWorkbookCell {
  int column = 0;
  std::uint32_t style = 0;
  kCellKind kind = kCellKind::Empty;
  double number = 0;          // Number; Boolean as 0 or 1
  qint64 integer = 0;         // Integer: kept whole, never narrowed
  QString text;               // Text; the code of an Error
};

class kWorkbookSheet {
 public:
  explicit kWorkbookSheet(const QString &name = QString()) : name(name) {}

  QString name;
  // Rows by number (from 1), each with its cells ordered by column.
  std::map<int, std::vector<kWorkbookCell>> rows;
  std::map<int, double> widths;  // column (from 1) -> width

  const kWorkbookCell *Find(int row, int column) const;
  // The cell, created empty with the default style when missing.
  kWorkbookCell &Touch(int row, int column);
  qint64 CellCount() const;
};

class kWorkbook {
 public:
  kWorkbook();

  std::vector<kWorkbookSheet> sheets;
  bool date1904 = false;  // serial dates count from 1904 (read only)

  const kWorkbookStyle &Style(std::uint32_t index) const { return styles_[index]; }
  std::uint32_t StyleCount() const { return std::uint32_t(styles_.size()); }
  // The index of this style, adding it when new; 0 is the default style.
  std::uint32_t Intern(const kWorkbookStyle &style);

  // Sets each column of the sheet that holds cells, between first and last,
  // to the width of its widest line, each measured in its cell's font.
  void AutoFit(int sheet, int firstColumn = 1, int lastColumn = kWorkbookMaxColumns);

 private:
  std::vector<kWorkbookStyle> styles_;
  QHash<kWorkbookStyle, std::uint32_t> index_;
};

// True when the format code shows a date or a time.
bool WorkbookIsDateFormat(const QString &code);

// The cell's value as text, the way the locale writes it: whole numbers
// without decimals, other numbers with up to 15 significant digits and no
// grouping, dates with the locale's short date (and the time when there is
// one), booleans "True"/"False", errors as their code.
QString WorkbookCellText(const kWorkbook &book, const kWorkbookCell &cell, const QLocale &locale);

// The text as a cell keeps it: CR LF and lone CR become LF, and at most
// kWorkbookMaxText characters.
QString WorkbookCellString(const QString &text);
