/*
 * Offers spreadsheet operations on a workbook held in memory, read from and written to .xlsx
 * files, with no spreadsheet program driven. StartApplication must succeed before NewWorkbook or
 * OpenWorkbook can supply a book, and cell calls then act on the sheet chosen by SelectWorksheet.
 * Text addresses pass through ParseRange, after which SetValue and Format visit each cell of the
 * range. Styles are shared: cells carry a style number, and a changed style is interned in the
 * book to get a new one. Most failures come back as 0, false or a null pointer, with lastError_
 * set by opening and saving.
 */
#include "kclassmsexcel.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>

#include "messageseam.h"
#include "programlocale.h"
#include "workbookxlsx.h"
#include "zodov_functions_system.h"

namespace {

// One probe for the whole process, made on first use. It decides whether StartApplication succeeds
// and which version it sees.
kExcelStartProbe &StartProbe()
{
  static kExcelStartProbe probe;
  return probe;
}

// Windows colour 0x00BBGGRR to 0xRRGGBB; system colours and "none" set
// nothing.
int RgbFromColor(int color)
{
  // Callers treat -1 as no colour. As an example, 255 has its low byte set, which is red in the
  // Windows order, and comes back as 0xFF0000.
  if (color < 0 || color > 0xFFFFFF)
    return -1;
  return (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

// Beyond this a range is no report's: the model would not hold it.
constexpr qint64 kMaxRangeCells = 4000000;

// Format codes inside a workbook use the comma for groups and the point for decimals whatever the
// locale, so these do not follow ProgramLocale.
const QString kIntegerCode = QStringLiteral("#,##0");
const QString kDecimalCode = QStringLiteral("#,##0.00");

}  // namespace

// The initialiser saves the old probe before the body replaces it. Nested scopes must end in
// reverse order for each to restore the right one.
ScopedExcelStartProbe::ScopedExcelStartProbe(const kExcelStartProbe &probe) : previous_(StartProbe())
{
  StartProbe() = probe;
}

ScopedExcelStartProbe::~ScopedExcelStartProbe()
{
  StartProbe() = previous_;
}

kClassMSExcel::kClassMSExcel() = default;
kClassMSExcel::~kClassMSExcel() = default;

// Returns 1 when started and 0 when the probe says no; in the latter case the object's state is
// left alone.
int kClassMSExcel::StartApplication(bool /*visible: nothing to show*/)
{
  const kExcelStartProbe &probe = StartProbe();
  if (!probe.starts)
    return 0;
  started_ = true;
  versionCode_ = SysParseOfficeVersion(probe.version.isEmpty() ? QStringLiteral("12.0") : probe.version);
  const QLocale &locale = ProgramLocale();
  const QString thousands = locale.groupSeparator();
  const QString decimal = locale.decimalPoint();
  // These patterns do follow the locale: with a point for groups and a comma for decimals they
  // read "###.###.###.##0" and "###.###.###.##0,00".
  integerFormat_ = "###" + thousands + "###" + thousands + "###" + thousands + "##0";
  decimalFormat_ = integerFormat_ + decimal + "00";
  return 1;
}

bool kClassMSExcel::BringToFront()
{
  return started_;
}

// Drops the book without saving it. A later StartApplication begins with no workbook open.
bool kClassMSExcel::QuitApplication()
{
  if (!started_)
    return false;
  started_ = false;
  formatted_.clear();
  book_.reset();
  open_ = false;
  sheet_ = 0;
  return true;
}

// There is no window to move, so the bounds are ignored and the result tells only whether the
// layer was started.
bool kClassMSExcel::SetWindowBounds(int, int, int, int)
{
  return started_;
}

bool kClassMSExcel::MaximizeWindow()
{
  return started_;
}

QString kClassMSExcel::DefaultSheetName(int number) const
{
  const bool portuguese = ProgramLocale().language() == QLocale::Portuguese;
  return (portuguese ? QStringLiteral("Planilha") : QStringLiteral("Sheet")) + QString::number(number);
}

bool kClassMSExcel::NewWorkbook()
{
  if (!started_)
    return false;
  // The cache holds style numbers of the former book, which would point to the wrong styles in the
  // new one.
  formatted_.clear();
  book_ = std::make_unique<kWorkbook>();
  book_->sheets.emplace_back(DefaultSheetName(1));
  open_ = true;
  sheet_ = 0;
  workbookPath_.clear();
  return true;
}

int kClassMSExcel::OpenWorkbook(const QString &path)
{
  return OpenWorkbook(path, kXlsxReadScope());
}

// Returns 1 on success and 0 on failure. lastError_ is set on each failure, while openMessages_
// decides only whether a message is shown as well.
int kClassMSExcel::OpenWorkbook(const QString &path, const kXlsxReadScope &scope)
{
  workbookPath_ = path;
  const QString missing = QStringLiteral("File not found: ") + path;
  if (!QFileInfo(path).isFile()) {
    lastError_ = QStringLiteral("O arquivo não existe.");
    if (openMessages_)
      ShowPlainMessage(missing);
    return 0;
  }
  if (!started_) {
    lastError_ = QStringLiteral("A camada de planilhas não foi iniciada.");
    if (openMessages_)
      ShowPlainMessage(missing);
    return 0;
  }
  // Loaded into a separate book first, so a file that fails halfway leaves the workbook in use
  // untouched.
  auto book = std::make_unique<kWorkbook>();
  QString why;
  if (!LoadXlsx(path, *book, why, scope)) {
    lastError_ = why;
    if (openMessages_)
      ShowPlainMessage(missing + QLatin1Char('\n') + why);
    return 0;
  }
  // Sheet numbering relies on at least one sheet, so a file without any gets a default one.
  if (book->sheets.empty())
    book->sheets.emplace_back(DefaultSheetName(1));
  formatted_.clear();
  book_ = std::move(book);
  open_ = true;
  sheet_ = 0;
  return 1;
}

// A successful save also closes the workbook: later cell calls fail until another is made or
// opened. After a failed save it stays open, so the caller can try another path.
int kClassMSExcel::SaveWorkbookAs(const QString &path)
{
  if (!open_)
    return 0;
  if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
    lastError_ = QStringLiteral("Only .xlsx workbooks can be written.");
    return 0;
  }
  QString why;
  if (!SaveXlsx(*book_, path, why)) {
    lastError_ = why;
    return 0;
  }
  open_ = false;
  return 1;
}

// Clears the flag without saving. The model stays in memory until another book replaces it or
// QuitApplication frees it, but Sheet no longer hands it out.
bool kClassMSExcel::CloseWorkbook()
{
  if (!open_)
    return false;
  open_ = false;
  return true;
}

int kClassMSExcel::GetWorksheetCount()
{
  return open_ ? int(book_->sheets.size()) : 0;
}

// Sheets count from 1 for callers and from 0 in sheet_. A number above the count selects the last
// sheet, so 5 in a book of three selects the third; a number below 1 fails and keeps the
// selection.
int kClassMSExcel::SelectWorksheet(int sheet)
{
  if (!open_)
    return 0;
  const int count = int(book_->sheets.size());
  if (count == 0) {
    book_->sheets.emplace_back(DefaultSheetName(1));
    sheet_ = 0;
    return 1;
  }
  if (sheet > count)
    sheet = count;
  if (sheet < 1)
    return 0;
  sheet_ = sheet - 1;
  return 1;
}

int kClassMSExcel::GetWorksheetName(int sheet, QString &name)
{
  name = QStringLiteral("0");
  // SelectWorksheet accepts a number that is too high, so it is checked again here. The name stays
  // "0" then, though the last sheet has become the selected one. A successful call changes the
  // selection too.
  if (!SelectWorksheet(sheet) || sheet > int(book_->sheets.size()))
    return 0;
  name = book_->sheets[size_t(sheet_)].name;
  return 1;
}

// The result tells whether a sheet was selected, not whether it was renamed: a name that ends up
// empty or is already taken keeps the old one and still returns 1.
int kClassMSExcel::SetWorksheetName(int sheet, const QString &name)
{
  const int selected = SelectWorksheet(sheet);
  if (!selected)
    return 0;
  // The file format forbids these characters and a quote at either end,
  // and two sheets of one name.
  QString n = name.left(30);
  for (QChar &c : n)
    if (QStringLiteral("[]:*?/\\").contains(c))
      c = QLatin1Char('_');
  // Quotes are stripped after the replacement, so "'a/b'" ends as "a_b".
  while (n.startsWith(QLatin1Char('\'')))
    n.remove(0, 1);
  while (n.endsWith(QLatin1Char('\'')))
    n.chop(1);
  if (n.isEmpty())
    return selected;
  // Names are compared without regard to case, and the sheet itself is skipped so that it can
  // change the case of its own name.
  for (size_t i = 0; i < book_->sheets.size(); ++i)
    if (int(i) != sheet_ && book_->sheets[i].name.compare(n, Qt::CaseInsensitive) == 0)
      return selected;
  book_->sheets[size_t(sheet_)].name = n;
  return selected;
}

// Null when no workbook is open or the index is outside the book. The pointer leads into book_, so
// it must not be kept across a call that replaces the book or adds a sheet.
kWorkbookSheet *kClassMSExcel::Sheet()
{
  if (!open_ || sheet_ < 0 || sheet_ >= int(book_->sheets.size()))
    return nullptr;
  return &book_->sheets[size_t(sheet_)];
}

// Turns "B3" or "B3:D6" into numbers counted from 1, with the smaller row and column first. The
// result must be checked before range is used, since it may be filled in even when the range is
// refused for its size.
bool kClassMSExcel::ParseRange(const QString &address, Range &range) const
{
  // The common plain "AB12" without a copy of the text.
  int letters = 0;
  qint64 column = 0;
  // Letters are digits in base 26 with A as 1, so "AB" gives 1 * 26 + 2 = 28. Stopping at four
  // letters keeps the number small.
  while (letters < address.size() && letters < 4) {
    const char16_t u = address.at(letters).unicode();
    if (u >= 'A' && u <= 'Z')
      column = column * 26 + (u - 'A' + 1);
    else if (u >= 'a' && u <= 'z')
      column = column * 26 + (u - 'a' + 1);
    else
      break;
    ++letters;
  }
  const qsizetype digits = address.size() - letters;
  if (letters > 0 && digits > 0 && digits <= 8) {
    qint64 row = 0;
    qsizetype i = letters;
    for (; i < address.size() && address.at(i).unicode() >= '0' && address.at(i).unicode() <= '9'; ++i)
      row = row * 10 + (address.at(i).unicode() - '0');
    // Any other character among the digits, such as the colon of a range, leaves the decision to
    // the general path below.
    if (i == address.size()) {
      if (column > kWorkbookMaxColumns || row < 1 || row > kWorkbookMaxRows)
        return false;
      range.column1 = range.column2 = int(column);
      range.row1 = range.row2 = int(row);
      return true;
    }
  }
  // The general path accepts outer blanks, lower case and "$" marks, and one or two corners.
  const QStringList parts = address.trimmed().split(QLatin1Char(':'));
  if (parts.isEmpty() || parts.size() > 2)
    return false;
  int columns[2] = {0, 0};
  int rows[2] = {0, 0};
  for (int p = 0; p < parts.size(); ++p) {
    const QString ref = parts.at(p).trimmed().toUpper().remove(QLatin1Char('$'));
    int i = 0;
    qint64 column = 0;
    while (i < ref.size() && ref.at(i) >= QLatin1Char('A') && ref.at(i) <= QLatin1Char('Z')) {
      column = column * 26 + (ref.at(i).unicode() - 'A' + 1);
      // Checked at each letter, so a long run of letters is refused before the number can
      // overflow.
      if (column > kWorkbookMaxColumns)
        return false;
      ++i;
    }
    bool ok = false;
    const qint64 row = i > 0 && i < ref.size() ? ref.mid(i).toLongLong(&ok) : 0;
    // The digit test refuses a sign, which toLongLong would accept, as in "A+5". It comes last
    // because ok is true only when i lies inside ref.
    if (!ok || row < 1 || row > kWorkbookMaxRows || !ref.at(i).isDigit())
      return false;
    columns[p] = int(column);
    rows[p] = int(row);
  }
  if (parts.size() == 1) {
    columns[1] = columns[0];
    rows[1] = rows[0];
  }
  // The corners may come in any order: "C5:A2" becomes columns 1 to 3 and rows 2 to 5.
  range.column1 = std::min(columns[0], columns[1]);
  range.column2 = std::max(columns[0], columns[1]);
  range.row1 = std::min(rows[0], rows[1]);
  range.row2 = std::max(rows[0], rows[1]);
  return qint64(range.column2 - range.column1 + 1) * (range.row2 - range.row1 + 1) <= kMaxRangeCells;
}

// The same text is stored in the argument and returned. It is "Not Found" for a bad address, a
// range of several cells, no open sheet or an error cell, and empty for a cell that does not
// exist.
QString kClassMSExcel::GetCellText(const QString &address, QString &text)
{
  text = QStringLiteral("Not Found");
  Range r;
  const kWorkbookSheet *sheet = Sheet();
  if (!sheet || !ParseRange(address, r) || r.column1 != r.column2 || r.row1 != r.row2)
    return text;
  const kWorkbookCell *cell = sheet->Find(r.row1, r.column1);
  if (!cell)
    text.clear();
  else if (cell->kind != kCellKind::Error)
    text = WorkbookCellText(*book_, *cell, ProgramLocale());
  return text;
}

bool kClassMSExcel::IsCellError(const QString &address)
{
  Range r;
  const kWorkbookSheet *sheet = Sheet();
  if (!sheet || !ParseRange(address, r) || r.column1 != r.column2 || r.row1 != r.row2)
    return false;
  const kWorkbookCell *cell = sheet->Find(r.row1, r.column1);
  return cell && cell->kind == kCellKind::Error;
}

// Takes numbers directly, which saves building and parsing an address when many cells are read. An
// empty result may mean a bad position, a missing cell or an error value; only the last sets
// error.
QString kClassMSExcel::GetCellTextAt(int column, int row, bool &error)
{
  error = false;
  const kWorkbookSheet *sheet = Sheet();
  if (!sheet || column < 1 || column > kWorkbookMaxColumns || row < 1 || row > kWorkbookMaxRows)
    return QString();
  const kWorkbookCell *cell = sheet->Find(row, column);
  if (!cell)
    return QString();
  if (cell->kind == kCellKind::Error) {
    error = true;
    return QString();
  }
  return WorkbookCellText(*book_, *cell, ProgramLocale());
}

// Writes a value to each cell of the range through the callback. When a number format is given,
// the rest of the cell's style is kept.
int kClassMSExcel::SetValue(const QString &address, const std::function<void(kWorkbookCell &)> &set,
                            const QString &numberFormat)
{
  Range r;
  kWorkbookSheet *sheet = Sheet();
  if (!sheet || !ParseRange(address, r))
    return 0;
  for (int row = r.row1; row <= r.row2; ++row) {
    for (int column = r.column1; column <= r.column2; ++column) {
      kWorkbookCell &cell = sheet->Touch(row, column);
      set(cell);
      // A null format means leave the style alone; SetCellText passes one.
      if (numberFormat.isNull())
        continue;
      // The result depends only on the old style and the format, so each pair is interned once and
      // remembered across calls. A column of integers in one style thus costs a single new style.
      const QPair<std::uint32_t, QString> key(cell.style, numberFormat);
      auto it = formatted_.constFind(key);
      if (it == formatted_.constEnd()) {
        kWorkbookStyle s = book_->Style(cell.style);
        s.numberFormat = numberFormat;
        it = formatted_.insert(key, book_->Intern(s));
      }
      cell.style = it.value();
    }
  }
  return 1;
}

int kClassMSExcel::SetCellText(const QString &address, const QString &text)
{
  const QString value = WorkbookCellString(text);
  const int set = SetValue(
      address,
      [&](kWorkbookCell &c) {
        // An empty text makes the cell empty, but its style remains.
        c.kind = value.isEmpty() ? kCellKind::Empty : kCellKind::Text;
        c.text = value;
      },
      QString());
  // A text of several lines shows them only in a wrapping cell.
  if (set && value.contains(QLatin1Char('\n')))
    return SetCellWrapText(address, true);
  return set;
}

int kClassMSExcel::SetCellTextAt(int column, int row, const QString &text)
{
  kWorkbookSheet *sheet = Sheet();
  if (!sheet || column < 1 || column > kWorkbookMaxColumns || row < 1 || row > kWorkbookMaxRows)
    return 0;
  const QString value = WorkbookCellString(text);
  kWorkbookCell &c = sheet->Touch(row, column);
  c.kind = value.isEmpty() ? kCellKind::Empty : kCellKind::Text;
  c.text = value;
  if (value.contains(QLatin1Char('\n'))) {
    QString address;
    // The text is already stored; the address is built only for this rarer case, because the
    // wrapping call needs one.
    return SetCellWrapText(GetCellAddress(column, row, address), true);
  }
  return 1;
}

int kClassMSExcel::SetCellInteger(const QString &address, qint64 value)
{
  return SetValue(
      address,
      [&](kWorkbookCell &c) {
        c.kind = kCellKind::Integer;
        c.integer = value;
        // Clears what an earlier text value left, so the cell does not carry both.
        c.text.clear();
      },
      kIntegerCode);
}

int kClassMSExcel::SetCellFloat(const QString &address, double value)
{
  return SetValue(
      address,
      [&](kWorkbookCell &c) {
        c.kind = kCellKind::Number;
        c.number = value;
        c.text.clear();
      },
      kDecimalCode);
}

int kClassMSExcel::SetCellCurrency(const QString &address, double value)
{
  return SetCellFloat(address, value);
}

bool kClassMSExcel::SetColumnWidth(int column, int width)
{
  kWorkbookSheet *sheet = Sheet();
  if (!sheet || column < 1 || column > kWorkbookMaxColumns || width < 0)
    return false;
  // Wider requests are cut to the format's limit and not refused; a width of 0 is accepted.
  sheet->widths[column] = std::min<double>(width, kWorkbookMaxWidth);
  return true;
}

int kClassMSExcel::ColumnWidth(int column) const
{
  if (!open_ || sheet_ >= int(book_->sheets.size()))
    return -1;
  const auto &widths = book_->sheets[size_t(sheet_)].widths;
  const auto it = widths.find(column);
  // A column without a width of its own counts as 8.43, which rounds to 8. With no workbook open
  // the result is -1.
  return int(std::lround(it == widths.end() ? 8.43 : it->second));
}

bool kClassMSExcel::AutoFitColumns()
{
  if (!Sheet())
    return false;
  book_->AutoFit(sheet_);
  return true;
}

// Fits the columns to their content, then holds those from firstColumn up to but not including
// endColumn within the two limits. Fitting covers the sheet, so columns outside that span keep
// their fitted width.
bool kClassMSExcel::AutoFitColumnsClamped(int firstColumn, int endColumn, int minimum, int maximum)
{
  const int m = GetMaxColumns() - 2;
  endColumn = std::min(endColumn, m);
  firstColumn = std::min(firstColumn, m);
  // A reversed span shrinks to one column: first 5 and end 2 give end 6, so only column 5 is held.
  // Equal numbers give no column at all.
  if (firstColumn > endColumn)
    endColumn = firstColumn + 1;
  if (minimum < 0)
    minimum = 3;
  // Negative limits ask for defaults: -1 and -1 become 3 and 13. A maximum below the minimum is
  // replaced in the same way, so the limits never cross.
  if (maximum < 0 || maximum < minimum)
    maximum = minimum + 10;
  kWorkbookSheet *sheet = Sheet();
  if (!sheet)
    return false;
  book_->AutoFit(sheet_);
  for (int column = std::max(1, firstColumn); column < endColumn; ++column) {
    const int w = ColumnWidth(column);
    if (w < minimum)
      sheet->widths[column] = minimum;
    else if (w > maximum)
      sheet->widths[column] = maximum;
  }
  return true;
}

// Applies one change to the style of each cell in the range, keeping whatever the callback does
// not touch. The font, colour, alignment, wrap and border calls all come through here.
int kClassMSExcel::Format(const QString &address, const std::function<void(kWorkbookStyle &)> &change)
{
  Range r;
  kWorkbookSheet *sheet = Sheet();
  if (!sheet || !ParseRange(address, r))
    return 0;
  // Maps old style numbers to new ones for this call alone, since another call brings another
  // change. The callback runs once per distinct style, not per cell, so it must depend on nothing
  // but the style it is given.
  QHash<std::uint32_t, std::uint32_t> restyled;
  for (int row = r.row1; row <= r.row2; ++row) {
    for (int column = r.column1; column <= r.column2; ++column) {
      kWorkbookCell &cell = sheet->Touch(row, column);
      auto it = restyled.constFind(cell.style);
      if (it == restyled.constEnd()) {
        kWorkbookStyle s = book_->Style(cell.style);
        change(s);
        it = restyled.insert(cell.style, book_->Intern(s));
      }
      cell.style = it.value();
    }
  }
  return 1;
}

int kClassMSExcel::SetCellFont(const QString &address, const QString &fontName, int size, int color, bool bold,
                               bool italic)
{
  // Sizes out of range are replaced, not refused: 0 becomes 10 and 101 becomes 60, while 100
  // itself is kept.
  if (size < 1)
    size = 10;
  else if (size > 100)
    size = 60;
  const int rgb = RgbFromColor(color);
  return Format(address, [&](kWorkbookStyle &s) {
    s.fontName = fontName;
    s.fontSize = size;
    s.fontRgb = rgb;
    s.bold = bold;
    s.italic = italic;
  });
}

int kClassMSExcel::SetCellFillColor(const QString &address, int color)
{
  const int rgb = RgbFromColor(color);
  return Format(address, [&](kWorkbookStyle &s) { s.fillRgb = rgb; });
}

int kClassMSExcel::CenterCellHorizontally(const QString &address)
{
  return Format(address, [](kWorkbookStyle &s) { s.centerHorizontally = true; });
}

int kClassMSExcel::CenterCellVertically(const QString &address)
{
  return Format(address, [](kWorkbookStyle &s) { s.centerVertically = true; });
}

int kClassMSExcel::SetCellWrapText(const QString &address, bool wrap)
{
  return Format(address, [&](kWorkbookStyle &s) { s.wrap = wrap; });
}

int kClassMSExcel::SetCellBorders(const QString &address, int color, int weight)
{
  // A weight outside 1 to 4 falls back to 2.
  if (weight < 1 || weight > 4)
    weight = 2;
  const int rgb = RgbFromColor(color);
  return Format(address, [&](kWorkbookStyle &s) {
    s.borderWeight = weight;
    s.borderRgb = rgb;
  });
}

// Numbers below 1 give "A", and numbers above the limit give "ERROR" in place of letters.
QString kClassMSExcel::GetColumnLetters(int column, QString &text)
{
  if (column > kWorkbookMaxColumns) {
    text = QStringLiteral("ERROR");
    return text;
  }
  int n = std::max(1, column);
  text.clear();
  while (n > 0) {
    // There is no zero digit, hence the n - 1. For 28, 27 % 26 = 1 gives B and 27 / 26 = 1
    // remains; then 0 gives A in front, making "AB".
    const int r = (n - 1) % 26;
    text.prepend(QChar(u'A' + r));
    n = (n - 1) / 26;
  }
  return text;
}

QString kClassMSExcel::GetCellAddress(int column, int row, QString &text)
{
  QString letters;
  GetColumnLetters(std::max(1, column), letters);
  text = letters + QString::number(std::max(1, row));
  return text;
}

// A last column or row of 0 means there is no second corner, and one lying before the first is
// treated the same. Thus 2, 3, 4, 6 gives "B3:D6", while 2, 3, 4, 0 gives just "B3".
QString kClassMSExcel::GetRangeAddress(int firstColumn, int firstRow, int lastColumn, int lastRow, QString &text)
{
  firstColumn = std::max(1, firstColumn);
  firstRow = std::max(1, firstRow);
  if (lastColumn != 0 && lastColumn < firstColumn)
    lastColumn = 0;
  if (lastRow != 0 && lastRow < firstRow)
    lastRow = 0;
  GetCellAddress(firstColumn, firstRow, text);
  if (lastColumn != 0 && lastRow != 0 && (lastColumn != firstColumn || lastRow != firstRow)) {
    QString last;
    text += QLatin1Char(':') + GetCellAddress(lastColumn, lastRow, last);
  }
  return text;
}

// Depends on the version code that StartApplication sets, so ask after starting. ParseRange does
// not use this figure but checks against the workbook's own limits.
int kClassMSExcel::GetMaxColumns() const
{
  return versionCode_ >= 5 ? 16350 : 255;
}

int kClassMSExcel::GetMaxRows() const
{
  return versionCode_ >= 5 ? 999999 : 65500;
}
