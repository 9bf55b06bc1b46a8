#pragma once
#include <QString>
#include <vector>

struct kReportResult;

// One printed column: its name and the widest of name and texts.
struct kClassGridColum {
  QString Name;
  int Width = 0;
};

// Prints a report result as a ruled table on the current printer: the page
// header, a grey header row of the field names, one row per record. Fewer
// than 20 fields; a table wider than the page is refused; nothing is
// printed when refused.
class kClassPrintDBGrid {
 public:
  // The text a grid cell shows; set by the viewer (its display rules).
  using TextOf = QString (*)(const kReportResult &, int row, int field);

  void SetGrid(const kReportResult *result, TextOf textOf);
  void SetTitle(const QString &text) { Title = text; }
  void SetSubtitle(const QString &text) { Subtitle = text; }
  // False when refused or failed.
  bool Print();
  bool Prepare();

  QString Title, Subtitle;
  std::vector<kClassGridColum> Columns;
  // Entry n: the last record of page n (entry 0 is 0); grows as needed.
  std::vector<int> PageBreaks;
  int RowCount = 0, ColumnCount = 0, HeaderHeight = 0, RowHeight = 0, ColumnGap = 0, LeftMargin = 0,
      TopMargin = 0, BottomLimit = 0, PageCount = 0, CurrentPage = 0;

 private:
  void DrawHeaderRow();
  void DrawRows();
  const kReportResult *result_ = nullptr;
  TextOf textOf_ = nullptr;
};
