/*
 * Stores sparse cells and shared styles, fits column widths and turns cell values into text. A
 * cell refers to its style by index: Intern gives equal styles one index, and the constructor
 * places the default style at 0, where new cells point. AutoFit walks a sheet's rows, forms the
 * text the spreadsheet would show for each cell, measures it and keeps the widest per column.
 * WorkbookCellText forms a separate text in the caller's locale and uses the style's number format
 * to tell dates from plain numbers. Cells in a row must stay sorted by column, since lookup and
 * insertion both search by halves.
 */
#include "kworkbook.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <memory>

// Intern relies on this and on qHash covering the same fields: a field left out here would merge
// styles that differ, and one hashed but not compared would let equal styles miss each other.
bool kWorkbookStyle::operator==(const kWorkbookStyle &o) const
{
  return fontName == o.fontName && fontSize == o.fontSize && fontRgb == o.fontRgb && bold == o.bold &&
         italic == o.italic && fillRgb == o.fillRgb && centerHorizontally == o.centerHorizontally &&
         centerVertically == o.centerVertically && wrap == o.wrap && borderWeight == o.borderWeight &&
         borderRgb == o.borderRgb && numberFormat == o.numberFormat;
}

size_t qHash(const kWorkbookStyle &s, size_t seed)
{
  // Each switch has its own bit and the border weight starts at bit 5: bold, wrap and weight 2
  // give 1 + 16 + 64 = 81.
  const int flags = int(s.bold) | int(s.italic) << 1 | int(s.centerHorizontally) << 2 |
                    int(s.centerVertically) << 3 | int(s.wrap) << 4 | s.borderWeight << 5;
  return qHashMulti(seed, s.fontName, s.fontSize, s.fontRgb, s.fillRgb, flags, s.borderRgb, s.numberFormat);
}

namespace {

bool ByColumn(const kWorkbookCell &c, int column) { return c.column < column; }

}  // namespace

// Gives null for a missing row or cell and creates nothing. The pointer holds until a cell is
// added to the same row, which may move the row's cells.
const kWorkbookCell *kWorkbookSheet::Find(int row, int column) const
{
  const auto r = rows.find(row);
  if (r == rows.end())
    return nullptr;
  const auto &cells = r->second;
  const auto it = std::lower_bound(cells.begin(), cells.end(), column, ByColumn);
  return it != cells.end() && it->column == column ? &*it : nullptr;
}

kWorkbookCell &kWorkbookSheet::Touch(int row, int column)
{
  // Creates the row when it is missing. The reference returned below lasts only until another cell
  // is added to this row.
  auto &cells = rows[row];
  // Cells mostly arrive left to right: appending is the common case.
  if (cells.empty() || cells.back().column < column) {
    cells.emplace_back();
    cells.back().column = column;
    return cells.back();
  }
  auto it = std::lower_bound(cells.begin(), cells.end(), column, ByColumn);
  if (it == cells.end() || it->column != column) {
    // The insertion makes the old iterator invalid, so the one returned is taken; inserting at the
    // lower bound keeps the columns in order.
    it = cells.emplace(it);
    it->column = column;
  }
  return *it;
}

qint64 kWorkbookSheet::CellCount() const
{
  // Cells that were touched but left empty count too.
  qint64 n = 0;
  for (const auto &r : rows)
    n += qint64(r.second.size());
  return n;
}

kWorkbook::kWorkbook()
{
  // Cells start with style 0, and Style does not check its index, so this entry must exist before
  // any cell is looked at.
  Intern(kWorkbookStyle());
}

std::uint32_t kWorkbook::Intern(const kWorkbookStyle &style)
{
  const auto it = index_.constFind(style);
  if (it != index_.constEnd())
    return it.value();
  // The size before the append is the new style's index. Styles are only added at the end, so
  // indices already stored in cells stay right, though an append may move the styles and end
  // references got from Style.
  const auto i = std::uint32_t(styles_.size());
  styles_.push_back(style);
  index_.insert(style, i);
  return i;
}

namespace {

// What the spreadsheet shows for the cell, for measuring.
QString DisplayText(const kWorkbook &book, const kWorkbookCell &cell)
{
  static const QLocale grouped = [] {
    // The C locale leaves out group separators by default; setting the default options brings them
    // back, so 1234567 is measured as "1,234,567".
    QLocale l = QLocale::c();
    l.setNumberOptions(QLocale::DefaultNumberOptions);
    return l;
  }();
  const QString &format = book.Style(cell.style).numberFormat;
  switch (cell.kind) {
    case kCellKind::Text:
    case kCellKind::Error:
      return cell.text;
    case kCellKind::Integer:
      // With a format, an integer is measured grouped and with two decimals if the format has a
      // point: 1234 under "#,##0.00" is "1,234.00".
      return format.isEmpty() ? QString::number(cell.integer)
                              : grouped.toString(cell.integer) + (format.contains(QLatin1Char('.')) ? ".00" : "");
    case kCellKind::Number:
      if (format == QLatin1String("#,##0"))
        return grouped.toString(cell.number, 'f', 0);
      if (format == QLatin1String("#,##0.00"))
        return grouped.toString(cell.number, 'f', 2);
      // Other formats are not interpreted for measuring; the number is taken with up to 11
      // significant digits.
      return QString::number(cell.number, 'g', 11);
    case kCellKind::Boolean:
      return cell.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case kCellKind::Empty:
      break;
  }
  return QString();
}

// Widths in character units of the default font (Calibri 11), measured
// with the cell's font when a window system is there; otherwise estimated
// from the number of characters.
class WidthMeasure {
 public:
  explicit WidthMeasure(const kWorkbook &book) : book_(book)
  {
    gui_ = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    // The width of "0" in the default font is the unit other widths are divided by; the floor of 1
    // keeps the divisor away from zero.
    if (gui_)
      digit_ = std::max(1.0, QFontMetricsF(Font(kWorkbookStyle())).horizontalAdvance(QLatin1Char('0')));
  }

  // Columns repeat their values: each distinct text of a style is measured
  // once. Where the font sets every digit alike, texts that differ only in
  // their digits ("Pedido 17", "Pedido 42") are one text.
  double Width(const kWorkbookCell &cell)
  {
    QString text = DisplayText(book_, cell);
    if (text.isEmpty())
      return 0;
    // Both tables grow together, and a new style starts at -1 so that its digits get checked on
    // first use.
    if (cell.style >= known_.size()) {
      known_.resize(cell.style + 1);
      digitsAlike_.resize(cell.style + 1, -1);
    }
    // Must come before the lookup, so that "Pedido 17" and "Pedido 42" share the entry "Pedido
    // 00".
    if (DigitsAlike(cell.style))
      ZeroDigits(text);
    QHash<QString, double> &known = known_[cell.style];
    const auto it = known.constFind(text);
    if (it != known.constEnd())
      return it.value();
    const double w = Measure(cell.style, text);
    known.insert(text, w);
    return w;
  }

 private:
  // Every ASCII digit as "0", unless a character that is no printable ASCII
  // stands beside one (the font's check below covers printable ASCII).
  static void ZeroDigits(QString &text)
  {
    const qsizetype n = text.size();
    // Reading through the constant pointer avoids copying the shared text; it is written to only
    // when a digit other than 0 was found.
    const QChar *c = text.constData();
    bool any = false;
    for (qsizetype i = 0; i < n; ++i) {
      if (c[i] < u'0' || c[i] > u'9')
        continue;
      if ((i > 0 && !Printable(c[i - 1])) || (i + 1 < n && !Printable(c[i + 1])))
        return;
      any = any || c[i] != u'0';
    }
    if (!any)
      return;
    for (QChar &ch : text)
      if (ch >= u'1' && ch <= u'9')
        ch = u'0';
  }
  static bool Printable(QChar c) { return (c >= u' ' && c <= u'~') || c == u'\n'; }

  // Whether the style's font gives every digit the same advance and the
  // same spacing beside every printable ASCII character, so that a digit
  // changed for another leaves the width of any text as it was. Without a
  // window system widths depend on the length alone.
  bool DigitsAlike(std::uint32_t index)
  {
    // The answer is kept per style, because the pair checks below take up to 1,900 measurements.
    signed char &known = digitsAlike_[index];
    if (known >= 0)
      return known == 1;
    known = 1;
    if (!gui_)
      return true;
    const QFontMetricsF &m = Metrics(index, book_.Style(index));
    QString pair(2, QLatin1Char('0'));
    // For each neighbour x, "x0" must be as wide as "x1" to "x9", and "0x" as wide as "1x" to
    // "9x". The digits are among the neighbours, so runs of digits are covered too.
    for (char16_t x = u' '; x <= u'~' && known == 1; ++x) {
      pair[0] = QChar(x);
      pair[1] = QLatin1Char('0');
      const double after = m.horizontalAdvance(pair);
      pair[0] = QLatin1Char('0');
      pair[1] = QChar(x);
      const double before = m.horizontalAdvance(pair);
      for (char16_t d = u'1'; d <= u'9' && known == 1; ++d) {
        pair[0] = QChar(x);
        pair[1] = QChar(d);
        const double a = m.horizontalAdvance(pair);
        pair[0] = QChar(d);
        pair[1] = QChar(x);
        if (a != after || m.horizontalAdvance(pair) != before)
          known = 0;
      }
    }
    for (char16_t d = u'1'; d <= u'9' && known == 1; ++d)
      if (m.horizontalAdvance(QString(QChar(d))) != m.horizontalAdvance(QString(QLatin1Char('0'))))
        known = 0;
    return known == 1;
  }

  double Measure(std::uint32_t index, const QString &text)
  {
    double widest = 0;
    const kWorkbookStyle &style = book_.Style(index);
    // Only the widest line counts, since line breaks stack lines within the cell.
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
      if (line.isEmpty())
        continue;
      double w;
      if (gui_) {
        w = Metrics(index, style).horizontalAdvance(line.toString()) / digit_;
      } else {
        const double size = style.fontSize > 0 ? style.fontSize : 11;
        // Ten plain characters at 11 points give 10 * 1.1 = 11 units, and with the margin below
        // 11.75. Larger sizes scale in proportion and bold adds a tenth.
        w = line.size() * 1.1 * size / 11 * (style.bold ? 1.1 : 1.0);
      }
      widest = std::max(widest, w);
    }
    // Room for the cell's margins, as the spreadsheet leaves.
    return widest > 0 ? std::min(kWorkbookMaxWidth, std::ceil((widest + 0.75) * 100) / 100) : 0;
  }

  static QFont Font(const kWorkbookStyle &style)
  {
    QFont f(style.fontName.isEmpty() ? QStringLiteral("Calibri") : style.fontName);
    f.setPointSizeF(style.fontSize > 0 ? style.fontSize : 11);
    f.setBold(style.bold);
    f.setItalic(style.italic);
    return f;
  }

  QFontMetricsF &Metrics(std::uint32_t index, const kWorkbookStyle &style)
  {
    if (index >= metrics_.size())
      metrics_.resize(index + 1);
    // Built on first use, as a style may have many cells but needs one metrics object.
    if (!metrics_[index])
      metrics_[index] = std::make_unique<QFontMetricsF>(Font(style));
    return *metrics_[index];
  }

  // Held by reference: the book must outlive the measure and gain no styles while Measure holds a
  // reference to one.
  const kWorkbook &book_;
  bool gui_ = false;
  double digit_ = 7;
  // Pointers keep each metrics object in place when the table grows, so references from Metrics
  // stay good.
  std::vector<std::unique_ptr<QFontMetricsF>> metrics_;
  std::vector<QHash<QString, double>> known_;  // by style: text -> width
  std::vector<signed char> digitsAlike_;       // by style: -1 not checked yet
};

}  // namespace

void kWorkbook::AutoFit(int sheet, int firstColumn, int lastColumn)
{
  if (sheet < 0 || sheet >= int(sheets.size()))
    return;
  kWorkbookSheet &s = sheets[size_t(sheet)];
  WidthMeasure measure(*this);
  std::map<int, double> fitted;
  for (const auto &r : s.rows) {
    for (const kWorkbookCell &c : r.second) {
      if (c.column < firstColumn || c.column > lastColumn)
        continue;
      const double w = measure.Width(c);
      // The entry is made even when the width is 0, which is how a column of empty texts is still
      // seen by the loop below. Columns without cells keep the width they had.
      double &f = fitted[c.column];
      f = std::max(f, w);
    }
  }
  for (const auto &[column, width] : fitted)
    s.widths[column] = width > 0 ? width : 8.43;  // a column of blanks gets the standard width
}

bool WorkbookIsDateFormat(const QString &code)
{
  // Quoted texts, escaped characters and bracketed colours or conditions
  // are no date parts.
  bool quoted = false;
  for (int i = 0; i < code.size(); ++i) {
    const QChar c = code.at(i);
    if (quoted) {
      quoted = c != QLatin1Char('"');
      continue;
    }
    if (c == QLatin1Char('"')) {
      quoted = true;
    } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
      // These three signs take the next character as a literal, a space width or a fill, so "\d"
      // or "_m" does not count as a date part.
      ++i;
    } else if (c == QLatin1Char('[')) {
      const int end = code.indexOf(QLatin1Char(']'), i);
      if (end < 0)
        return false;
      // Bracketed hours, minutes or seconds are elapsed time, as in "[h]:mm", and count as time.
      // Other brackets such as "[Red]" are jumped over whole, so the "d" in them is not seen.
      const QString inner = code.mid(i + 1, end - i - 1).toLower();
      if (inner == QLatin1String("h") || inner == QLatin1String("hh") || inner == QLatin1String("m") ||
          inner == QLatin1String("mm") || inner == QLatin1String("s") || inner == QLatin1String("ss"))
        return true;
      i = end;
    } else {
      switch (c.toLower().unicode()) {
        case 'd': case 'm': case 'y': case 'h': case 's':
          return true;
        default:
          break;
      }
    }
  }
  return false;
}

namespace {

QString WholeOrDecimal(double v, const QLocale &locale)
{
  // Below 1e15 a whole double is exact and fits qint64, so 3.0 becomes "3". The finite test keeps
  // infinities and NaN out of the conversion.
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
    return QString::number(qint64(v));
  QLocale l = locale;
  l.setNumberOptions(QLocale::OmitGroupSeparator);
  return l.toString(v, 'g', 15);
}

QString DateText(double serial, bool date1904, const QLocale &locale)
{
  // A serial outside the date range is shown as a number instead.
  if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
    return WholeOrDecimal(serial, locale);
  // The two bases are 1462 days apart: 2024-01-01 is serial 45292 from 1899-12-30 and 43830 from
  // 1904-01-01.
  const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
  const auto days = qint64(std::floor(serial));
  // Rounded to whole seconds, since fractions of a day are rarely exact in binary. The result can
  // reach 86400, in which case addSecs carries into the next day, so the date is read from the
  // sum.
  const auto seconds = qint64(std::llround((serial - double(days)) * 86400.0));
  const QDateTime when = QDateTime(base.addDays(days), QTime(0, 0)).addSecs(seconds);
  const QString date = locale.toString(when.date(), QLocale::ShortFormat);
  const QString time = when.time().toString(QStringLiteral("HH:mm:ss"));
  if (seconds == 0)
    return date;
  // Without the 1904 base, day 0 means a time alone, so 0.25 gives "06:00:00"; with it, day 0 is a
  // real date and is shown.
  return days == 0 && !date1904 ? time : date + QLatin1Char(' ') + time;
}

}  // namespace

QString WorkbookCellText(const kWorkbook &book, const kWorkbookCell &cell, const QLocale &locale)
{
  switch (cell.kind) {
    case kCellKind::Text:
    case kCellKind::Error:
      return cell.text;
    case kCellKind::Integer:
      return QString::number(cell.integer);
    case kCellKind::Number:
      // Only Number cells are tried as dates; an Integer cell prints its digits whatever its
      // format.
      if (WorkbookIsDateFormat(book.Style(cell.style).numberFormat))
        return DateText(cell.number, book.date1904, locale);
      return WholeOrDecimal(cell.number, locale);
    case kCellKind::Boolean:
      return cell.number != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case kCellKind::Empty:
      break;
  }
  return QString();
}

QString WorkbookCellString(const QString &text)
{
  QString s = text;
  if (s.contains(QLatin1Char('\r'))) {
    // The pairs go first: replacing lone carriage returns before them would turn each pair into
    // two line feeds. Doing both before the length test lets a pair count as one character.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  }
  if (s.size() > kWorkbookMaxText) {
    s.truncate(kWorkbookMaxText);
    // Never leave half of a surrogate pair at the cut.
    if (s.back().isHighSurrogate())
      s.chop(1);
  }
  return s;
}
