#pragma once
#include <QHash>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

#include "kworkbook.h"

// What "starting the spreadsheet program" finds. The workbook is ours, so
// it always starts and reports version "16.0"; tests make the start fail or
// report an older version to reach the callers' other paths.
struct kExcelStartProbe {
  bool starts = true;
  QString version = QStringLiteral("16.0");  // empty: the version cannot be read
};

class ScopedExcelStartProbe {
 public:
  explicit ScopedExcelStartProbe(const kExcelStartProbe &probe);
  ~ScopedExcelStartProbe();
 private:
  kExcelStartProbe previous_;
};

// The program's spreadsheet layer, with the operations and results of the
// Excel automation it stands for, over a workbook of our own (kWorkbook)
// that is saved as .xlsx. One workbook at a time; cell, column and format
// operations act on the current worksheet. Colours arrive as 0x00BBGGRR.
// Operations answer 1/true, or 0/false when the call could not be done.
class kClassMSExcel {
 public:
  kClassMSExcel();
  ~kClassMSExcel();
  kClassMSExcel(const kClassMSExcel &) = delete;
  kClassMSExcel &operator=(const kClassMSExcel &) = delete;

  // Application. Window placement has nothing to act on: it answers true
  // once started.
  int StartApplication(bool visible);
  bool BringToFront();
  bool QuitApplication();
  bool SetWindowBounds(int left, int top, int width, int height);
  bool MaximizeWindow();

  // Workbooks and worksheets.
  bool NewWorkbook();
  // The scope tells what of the workbook is read (every sheet by default).
  int OpenWorkbook(const QString &path, const struct kXlsxReadScope &scope);
  int OpenWorkbook(const QString &path);
  // Only ".xlsx" can be written. The workbook is closed afterwards.
  int SaveWorkbookAs(const QString &path);
  bool CloseWorkbook();
  int GetWorksheetCount();
  int SelectWorksheet(int sheet);
  int GetWorksheetName(int sheet, QString &name);
  int SetWorksheetName(int sheet, const QString &name);

  // Cells and columns. Addresses are A1 cells or ranges ("A1:C10").
  QString GetCellText(const QString &address, QString &text);
  // True when the cell holds an error value (#N/A, #REF! ...), whose text
  // GetCellText answers as "Not Found".
  bool IsCellError(const QString &address);
  // The selected sheet's cell by column and row (from 1), as GetCellText
  // answers it but with no address to write and parse, for readers that
  // visit thousands of cells; an error value reads as empty text and sets
  // error.
  QString GetCellTextAt(int column, int row, bool &error);
  int SetCellText(const QString &address, const QString &text);
  // SetCellText on the selected sheet's cell by column and row (from 1),
  // for writers of thousands of cells.
  int SetCellTextAt(int column, int row, const QString &text);
  // Whole numbers and reals are kept exactly (no 32-bit or single-precision
  // narrowing).
  int SetCellInteger(const QString &address, qint64 value);
  int SetCellFloat(const QString &address, double value);
  int SetCellCurrency(const QString &address, double value);
  bool SetColumnWidth(int column, int width);
  bool AutoFitColumns();
  bool AutoFitColumnsClamped(int firstColumn, int endColumn, int minimum, int maximum);
  // The current width of a column, as a whole number; -1 without a workbook.
  int ColumnWidth(int column) const;

  // Cell formats; they merge into what each cell of the range already has.
  int SetCellFont(const QString &address, const QString &fontName, int size, int color, bool bold, bool italic);
  int SetCellFillColor(const QString &address, int color);
  int CenterCellHorizontally(const QString &address);
  int CenterCellVertically(const QString &address);
  int SetCellWrapText(const QString &address, bool wrap);
  int SetCellBorders(const QString &address, int color, int weight);

  // Addresses and limits.
  static QString GetCellAddress(int column, int row, QString &text);
  static QString GetRangeAddress(int firstColumn, int firstRow, int lastColumn, int lastRow, QString &text);
  static QString GetColumnLetters(int column, QString &text);
  int GetMaxColumns() const;
  int GetMaxRows() const;

  signed char VersionCode() const { return versionCode_; }
  QString IntegerFormat() const { return integerFormat_; }
  QString DecimalFormat() const { return decimalFormat_; }
  QString WorkbookPath() const { return workbookPath_; }
  // Off: a failed open says why only through LastError, for callers that
  // show their own box.
  void SetOpenFailureMessages(bool shown) { openMessages_ = shown; }
  // Why the last save or open failed.
  QString LastError() const { return lastError_; }
  // The open workbook; null when none is open.
  const kWorkbook *Workbook() const { return open_ ? book_.get() : nullptr; }
  int CurrentSheet() const { return sheet_ + 1; }

 private:
  struct Range {
    int column1 = 0, row1 = 0, column2 = 0, row2 = 0;
  };
  bool ParseRange(const QString &address, Range &range) const;
  kWorkbookSheet *Sheet();
  // Applies the change to the style of every cell of the range.
  int Format(const QString &address, const std::function<void(kWorkbookStyle &)> &change);
  int SetValue(const QString &address, const std::function<void(kWorkbookCell &)> &set,
               const QString &numberFormat);
  QString DefaultSheetName(int number) const;

  bool started_ = false;
  signed char versionCode_ = -1;
  QString integerFormat_;
  QString decimalFormat_;
  QString workbookPath_;
  QString lastError_;
  std::unique_ptr<kWorkbook> book_;
  bool open_ = false;
  bool openMessages_ = true;
  int sheet_ = 0;
  // Style with a number format -> that style's index, for the open workbook.
  QHash<QPair<std::uint32_t, QString>, std::uint32_t> formatted_;
};
