/*
 * Checks the workbook model first, then its xlsx writer and reader. The model tests cover cell
 * order, shared styles, column widths and the text a cell shows, with expected widths worked out
 * separately from font metrics or from one-cell workbooks. The xlsx tests save a workbook, load it
 * into a second one and compare, or feed the reader packages put together from parts, some valid
 * and some damaged. Files live in a fresh temporary folder for each test. LOCPATH and the C
 * numeric locale belong to the whole process, so the test that changes them restores the locale
 * and unsets LOCPATH before it loads anything.
 */
#include <gtest/gtest.h>
#include <QRegularExpression>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QProcess>
#include <QStandardPaths>

#include <clocale>
#include <cmath>
#include <cstdio>

#include "kworkbook.h"
#include "officeconvert.h"
#include "ownedtemporaries.h"
#include "testsupport.h"
#include "workbookxlsx.h"
#include "packagereading.h"
#include "xlsxfixtures.h"

namespace {

// Named outright, so the expected texts do not hang on the machine's locale.
const QLocale kPtBr(QLocale::Portuguese, QLocale::Brazil);

using packagereading::Put;
using packagereading::RichBook;


QString Text(const kWorkbook &book, int sheet, int row, int column)
{
  const kWorkbookCell *c = book.sheets.at(size_t(sheet)).Find(row, column);
  return c ? WorkbookCellText(book, *c, kPtBr) : QStringLiteral("<none>");
}

const kWorkbookStyle &StyleAt(const kWorkbook &book, int sheet, int row, int column)
{
  // Static, so a reference can be returned for an absent cell as well; such a cell then looks like
  // one with the default style.
  static const kWorkbookStyle none;
  const kWorkbookCell *c = book.sheets.at(size_t(sheet)).Find(row, column);
  return c ? book.Style(c->style) : none;
}

// An absent part gives an empty array, so a contains() check on it fails rather than crashes.
QByteArray PartOf(const QString &path, const QString &name)
{
  for (const auto &[n, data] : xlsxfixture::ReadZip(path))
    if (n == name)
      return data;
  return QByteArray();
}


}  // namespace

TEST(Workbook, CellsStayOrderedByColumnWhateverTheWritingOrder)
{
  kWorkbookSheet s;
  Put(s, 4, 3, "c");
  Put(s, 4, 1, "a");
  Put(s, 4, 2, "b");
  // The second writing to column 1 replaces "a", which is why the row has three cells and not
  // four.
  Put(s, 4, 1, "A");
  ASSERT_EQ(s.rows[4].size(), 3u);
  EXPECT_EQ(s.rows[4][0].text, "A");
  EXPECT_EQ(s.rows[4][1].column, 2);
  EXPECT_EQ(s.Find(4, 3)->text, "c");
  // Both kinds of absence give null: a column not in a known row, and a row that was not written.
  EXPECT_EQ(s.Find(4, 4), nullptr);
  EXPECT_EQ(s.Find(5, 1), nullptr);
  EXPECT_EQ(s.CellCount(), 3);
}

TEST(Workbook, EqualStylesShareOneIndex)
{
  kWorkbook book;
  kWorkbookStyle a;
  a.bold = true;
  kWorkbookStyle b = a;
  // The default style is index 0, so a cell whose style was not set uses it.
  EXPECT_EQ(book.Intern(kWorkbookStyle()), 0u);
  const auto ia = book.Intern(a);
  EXPECT_EQ(book.Intern(b), ia);
  // 0 is black, a fill of its own, and has to differ from having no fill.
  b.fillRgb = 0;
  EXPECT_NE(book.Intern(b), ia);
  EXPECT_EQ(book.StyleCount(), 3u);
}

TEST(Workbook, AutoFitFollowsTheWidestLineAndTheFontAndStopsAt255)
{
  kWorkbook book;
  book.sheets.emplace_back("S");
  kWorkbookSheet &s = book.sheets[0];
  Put(s, 1, 1, "short");
  Put(s, 2, 1, "a much longer text in the same column");
  Put(s, 1, 2, "a much longer text in the same column");
  kWorkbookStyle bold;
  bold.bold = true;
  bold.fontSize = 16;
  // Touch finds the cell that Put made, so only its style changes and the text stays.
  s.Touch(1, 2).style = book.Intern(bold);
  Put(s, 1, 3, "x\nthe second line is the widest\ny");
  // Width goes by the longest line, not by the whole text: this line has 29 characters against 37
  // in column 1, so column 3 must come out narrower.
  Put(s, 1, 4, QString(2000, QLatin1Char('W')));
  s.widths[5] = 30;  // no cells: left alone
  book.AutoFit(0);
  EXPECT_GT(s.widths[1], 20);
  EXPECT_GT(s.widths[2], s.widths[1]);
  EXPECT_GT(s.widths[3], 15);
  EXPECT_LT(s.widths[3], s.widths[1]);
  // 2000 wide letters would pass the limit many times over, so the width stops exactly at it.
  EXPECT_EQ(s.widths[4], kWorkbookMaxWidth);
  EXPECT_EQ(s.widths[5], 30);
}

// A column whose values repeat, in two fonts: each distinct text is measured
// once, and the width is still that of the widest cell fitted on its own.
TEST(Workbook, AutoFitOfRepeatedValuesEqualsTheWidestCellFittedAlone)
{
  kWorkbook book;
  book.sheets.emplace_back("S");
  kWorkbookSheet &s = book.sheets[0];
  kWorkbookStyle bold;
  bold.bold = true;
  bold.fontName = "Arial";
  bold.fontSize = 10;
  // This index has meaning only in this book; the one-cell books below must intern the style
  // again.
  const std::uint32_t b = book.Intern(bold);
  const QStringList texts = {"iiii", "WWW", "Ação \"um\"; dois", "linha\nquebrada mais longa", "12345"};
  int row = 0;
  for (int round = 0; round < 3; ++round)
    for (const QString &t : texts) {
      Put(s, ++row, 1, t);
      Put(s, row, 2, t);
      s.Touch(row, 2).style = b;
      kWorkbookCell &n = s.Touch(row, 3);
      n.kind = kCellKind::Integer;
      // Gives 0, 1111, 2222 and 3333 in turn, so numbers repeat over the 15 rows just as the texts
      // do.
      n.integer = (row % 4) * 1111;
    }
  book.AutoFit(0);
  for (int column = 1; column <= 3; ++column) {
    double widest = 0;
    for (const auto &[r, cells] : s.rows) {
      // A fresh book for each cell, so no text measured earlier can affect its width.
      kWorkbook alone;
      alone.sheets.emplace_back("A");
      kWorkbookCell cell = *s.Find(r, column);
      cell.style = alone.Intern(book.Style(cell.style));
      // The cell keeps its own column number, so its width is found under the same column as in
      // the full sheet.
      alone.sheets[0].rows[1].push_back(cell);
      alone.AutoFit(0);
      widest = std::max(widest, alone.sheets[0].widths[column]);
    }
    // Exact equality is meant, as both widths come out of the same AutoFit.
    EXPECT_EQ(s.widths[column], widest) << column;
  }
}

// Texts that differ only in their digits, in several fonts: each column is
// as wide as its widest text measured on its own by the font's metrics, so
// measuring such texts once changes no width.
TEST(Workbook, AutoFitOfTextsDifferingInDigitsEqualsEachTextMeasuredByTheFont)
{
  // Many of these are the same once digits are set aside, such as "1.234.567" and "7.111.111";
  // others put digits beside letters, signs or line breaks, where the neighbours could matter to
  // the font.
  const QStringList texts = {"Objeto 123 coluna 9", "Objeto 888 coluna 1", "Objeto 111 coluna 7", "1.234.567",
                             "7.111.111", "R$ 1,00", "R$ 9,99", "11111", "00000", "44444", "7/4", "x1y", "Ação 12",
                             "ã1", "ã8", "Wi1", "Wi7", "1\n22222", "9\n11111", "-1", "(8)", "€5", "3€"};
  // An empty name and size 0 leave the font unset; the expected metrics then use Calibri at 11
  // points.
  struct Font {
    const char *name;
    double size;
    bool bold, italic;
  };
  for (const Font &f : {Font{"", 0, false, false}, Font{"Arial", 10, true, false}, Font{"DejaVu Sans", 9, false, false},
                        Font{"Liberation Serif", 14, false, true}}) {
    kWorkbook book;
    book.sheets.emplace_back("S");
    kWorkbookSheet &s = book.sheets[0];
    kWorkbookStyle style;
    style.fontName = QString::fromLatin1(f.name);
    style.fontSize = f.size;
    style.bold = f.bold;
    style.italic = f.italic;
    const std::uint32_t index = book.Intern(style);
    QFont font(style.fontName.isEmpty() ? QStringLiteral("Calibri") : style.fontName);
    font.setPointSizeF(f.size > 0 ? f.size : 11);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    const QFontMetricsF metrics(font);
    // Widths are counted in digits of the default font, whatever font the cell itself uses.
    const double digit = QFontMetricsF(QFont(QStringLiteral("Calibri"), 11)).horizontalAdvance(QLatin1Char('0'));
    for (int column = 1; column <= int(texts.size()); ++column) {
      // Column c holds the first c texts, so each text is once the widest
      // candidate of some column.
      double widest = 0;
      for (int row = 1; row <= column; ++row) {
        Put(s, row, column, texts[row - 1]).style = index;
        // Each line is measured on its own: "1\n22222" counts as wide as "22222".
        for (const QString &line : texts[row - 1].split(QLatin1Char('\n')))
          widest = std::max(widest, metrics.horizontalAdvance(line) / digit);
      }
      book.AutoFit(0, column, column);
      // The widest line plus 0.75 of a digit, rounded up to hundredths and capped: 10.123 becomes
      // 10.873 and then 10.88.
      EXPECT_EQ(s.widths[column], std::min(kWorkbookMaxWidth, std::ceil((widest + 0.75) * 100) / 100))
          << f.name << " " << texts[column - 1].toStdString();
    }
  }
}

TEST(Workbook, DateFormatsAreToldFromOthers)
{
  // "[h]" is a count of hours, so a bracket alone does not rule a date out.
  for (const char *code : {"dd/mm/yyyy", "mm-dd-yy", "h:mm", "[h]:mm:ss", "yyyy-mm-dd hh:mm", "d-mmm"})
    EXPECT_TRUE(WorkbookIsDateFormat(code)) << code;
  // Letters such as d, y and s also occur in quoted text, in a colour like [Red] and in "General",
  // and must not be taken for date fields.
  for (const char *code : {"", "General", "#,##0", "#,##0.00", "0.00E+00", "\"days\" 0", "[Red]0.00", "@"})
    EXPECT_FALSE(WorkbookIsDateFormat(code)) << code;
}

TEST(Workbook, ValuesBecomeTextAsTheLocaleWritesThem)
{
  kWorkbook book;
  kWorkbookStyle date;
  date.numberFormat = "dd/mm/yyyy";
  const auto ds = book.Intern(date);
  // number and integer are separate fields: 9007199254740993 is 2^53 + 1, which a double cannot
  // hold, so Integer cells must be read from integer. pt and c are the texts expected in Brazilian
  // Portuguese and in US English.
  struct Case { kCellKind kind; double number; qint64 integer; std::uint32_t style; const char *pt; const char *c; };
  const Case cases[] = {
      {kCellKind::Number, 42, 0, 0, "42", "42"},
      {kCellKind::Number, -3, 0, 0, "-3", "-3"},
      {kCellKind::Number, 1234.5, 0, 0, "1234,5", "1234.5"},
      {kCellKind::Number, 0.1, 0, 0, "0,1", "0.1"},
      {kCellKind::Integer, 0, 9007199254740993LL, 0, "9007199254740993", "9007199254740993"},
      {kCellKind::Boolean, 1, 0, 0, "True", "True"},
      {kCellKind::Boolean, 0, 0, 0, "False", "False"},
      {kCellKind::Number, 45000, 0, ds, "15/03/2023", "3/15/23"},
      {kCellKind::Number, 45000.5, 0, ds, "15/03/2023 12:00:00", "3/15/23 12:00:00"},
  };
  // Dates count days: 45000 is 15 March 2023, and the fraction .5 is noon. A whole number shows no
  // time.
  for (const Case &c : cases) {
    kWorkbookCell cell;
    cell.kind = c.kind;
    cell.number = c.number;
    cell.integer = c.integer;
    cell.style = c.style;
    EXPECT_EQ(WorkbookCellText(book, cell, kPtBr), QString::fromUtf8(c.pt)) << c.pt;
    // The format only tells that the number is a date; the order of day and month follows the
    // locale, so dd/mm/yyyy still gives 3/15/23 here.
    EXPECT_EQ(WorkbookCellText(book, cell, QLocale(QLocale::English, QLocale::UnitedStates)), QString::fromUtf8(c.c))
        << c.c;
  }
}

TEST(Workbook, CellStringsKeepLineFeedsOnlyAndAtMost32767Characters)
{
  // A CR LF pair becomes one line feed, not two, and a lone CR becomes one as well.
  EXPECT_EQ(WorkbookCellString("a\r\nb\rc\nd"), "a\nb\nc\nd");
  EXPECT_EQ(WorkbookCellString(QString(40000, QLatin1Char('y'))).size(), kWorkbookMaxText);
  // A cut never splits a character in two.
  const QString pairs = QString(kWorkbookMaxText - 1, QLatin1Char('y')) + QString::fromUtf8("😀😀");
  // The limit falls between the two halves of the first emoji, so the cut must also drop the first
  // half and ends one short of the limit.
  const QString cut = WorkbookCellString(pairs);
  EXPECT_EQ(cut.size(), kWorkbookMaxText - 1);
  EXPECT_FALSE(cut.back().isHighSurrogate());
}

// Every cell's text and every column's width, as read back.
QStringList ReadBack(const kWorkbook &book)
{
  // Flat lines let two workbooks be compared in one check, and a difference shows the cell or
  // column it lies in.
  QStringList lines;
  for (size_t i = 0; i < book.sheets.size(); ++i) {
    const kWorkbookSheet &sheet = book.sheets[i];
    for (const auto &[row, cells] : sheet.rows)
      for (const kWorkbookCell &c : cells)
        lines << QStringLiteral("%1 %2,%3 %4").arg(i).arg(row).arg(c.column).arg(WorkbookCellText(book, c, kPtBr));
    for (const auto &[column, width] : sheet.widths)
      lines << QStringLiteral("%1 width %2 %3").arg(i).arg(column).arg(width);
  }
  return lines;
}

// Qt takes the C library's number format from the machine at start: where
// it writes a comma for the decimal point (pt_BR), the workbook must still
// hold numbers and widths as every reader takes them.
TEST(WorkbookXlsx, NumbersAndWidthsAreWrittenAlikeWhereTheMachineWritesADecimalComma)
{
  const QString dir = zorvtest::MakeTempDir("xlsx-comma");
  kWorkbook book = RichBook();
  // This width and the 0.5 below have fractions; whole numbers would not show which decimal sign
  // was written.
  book.sheets[0].widths[2] = 12.5;
  kWorkbookCell &half = book.sheets[0].Touch(4, 1);
  half.kind = kCellKind::Number;
  half.number = 0.5;
  QString why;
  ASSERT_TRUE(SaveXlsx(book, dir + "/plain.xlsx", why)) << why.toStdString();

  // A locale of our own that writes a decimal comma (the test set-up
  // installs the sources), so the machine's own locales do not matter; in a
  // folder LOCPATH, a list split at ':', cannot split.
  const zorvtest::PlainFolder localeFolder(QStringLiteral("locales"));
  const QString &locales = localeFolder.path();
  ASSERT_FALSE(locales.isEmpty());
  QProcess localedef;
  localedef.start(QStringLiteral("localedef"),
                  {QStringLiteral("-i"), QStringLiteral("pt_BR"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                   locales + QStringLiteral("/pt_BR.UTF-8")});
  // Asks only that the tool ended in time. Whether the locale can be used shows later, when 12.5
  // is printed.
  ASSERT_TRUE(localedef.waitForFinished(120000)) << "localedef did not run";
  struct CommaNumbers {
    // A null name only asks for the current locale. The answer is copied because a later setlocale
    // call may overwrite the string it points to. As a member initializer this runs before the
    // constructor's body changes anything.
    QByteArray saved = setlocale(LC_NUMERIC, nullptr);
    explicit CommaNumbers(const QString &path)
    {
      // Has to be set before setlocale, which looks for the locale in this folder.
      qputenv("LOCPATH", QFile::encodeName(path));
      setlocale(LC_NUMERIC, "pt_BR.UTF-8");
    }
    ~CommaNumbers()
    {
      // Runs at the end of the scope even when an ASSERT leaves the test early, so later tests do
      // not inherit the decimal comma.
      setlocale(LC_NUMERIC, saved.constData());
      qunsetenv("LOCPATH");
    }
  };
  {
    const CommaNumbers comma(locales);
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 12.5);
    // Proves that the C library now writes a comma; without this the save below could pass while
    // testing nothing.
    ASSERT_STREQ(printed, "12,5") << "no locale of a decimal comma: " << localedef.readAllStandardError().constData();
    ASSERT_TRUE(SaveXlsx(book, dir + "/comma.xlsx", why)) << why.toStdString();
  }
  // Both files are read after the locale was restored, so a difference can only come from how they
  // were written.
  kWorkbook plain, comma;
  ASSERT_TRUE(LoadXlsx(dir + "/plain.xlsx", plain, why)) << why.toStdString();
  ASSERT_TRUE(LoadXlsx(dir + "/comma.xlsx", comma, why)) << why.toStdString();
  EXPECT_EQ(ReadBack(comma), ReadBack(plain));
  // The writer keeps widths to its pixels: near what was asked, not a whole number.
  EXPECT_GT(plain.sheets[0].widths[2], 12.4);
  EXPECT_LT(plain.sheets[0].widths[2], 12.7);
  // Reads as sheet 0, row 4, column 1, text "0,5"; the comma there is that of kPtBr.
  EXPECT_TRUE(ReadBack(plain).contains(QStringLiteral("0 4,1 0,5")));
}

// LOCPATH is a list split at ':': the locale is found when the temporary
// folder's name holds one.
TEST(WorkbookXlsx, TheDecimalCommaCaseRunsInATemporaryFolderWhoseNameHoldsAColon)
{
  std::string log;
  // The log of the inner run is printed only if it fails.
  EXPECT_TRUE(zorvtest::RunTheseCasesWithTemporaryFolder(
      QStringLiteral("x:y"), QStringLiteral("WorkbookXlsx.NumbersAndWidthsAreWrittenAlikeWhereTheMachineWritesADecimalComma"),
      &log))
      << log;
}

TEST(WorkbookXlsx, RoundTripKeepsValuesNamesStylesAndWidths)
{
  const QString dir = zorvtest::MakeTempDir("xlsx");
  const QString path = dir + "/round.xlsx";
  const kWorkbook book = RichBook();
  QString why;
  ASSERT_TRUE(SaveXlsx(book, path, why)) << why.toStdString();
  // Nothing but the saved file may be left, hidden temporary files included.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"round.xlsx"});

  kWorkbook back;
  ASSERT_TRUE(LoadXlsx(path, back, why)) << why.toStdString();
  ASSERT_EQ(back.sheets.size(), 2u);
  EXPECT_EQ(back.sheets[0].name, "Dados");
  EXPECT_EQ(back.sheets[1].name, QStringLiteral("Ações e Funções"));
  for (int column = 1; column <= 7; ++column)
    EXPECT_EQ(Text(back, 0, 1, column), book.sheets[0].Find(1, column)->text) << column;
  EXPECT_EQ(Text(back, 0, 2, 1), "1234567890123");
  // 2^53 + 1 again: a way through a double would lose the last digit.
  EXPECT_EQ(Text(back, 0, 2, 2), "9007199254740993");
  EXPECT_EQ(Text(back, 0, 2, 3), "1234567,891");
  EXPECT_EQ(Text(back, 0, 2, 4), "-0,1");
  // This cell has a fill but no text, so it must come back as an existing cell, unlike row 9,
  // column 9.
  EXPECT_EQ(Text(back, 0, 3, 2), "");
  EXPECT_EQ(Text(back, 0, 9, 9), "<none>");
  EXPECT_EQ(Text(back, 1, 5, 3), "Segunda");

  const kWorkbookStyle &h = StyleAt(back, 0, 1, 1);
  EXPECT_EQ(h.fontName, "Arial");
  EXPECT_EQ(h.fontSize, 10);
  EXPECT_TRUE(h.bold);
  EXPECT_EQ(h.fontRgb, 0xFFFFFF);
  EXPECT_EQ(h.fillRgb, 0x0000FF);
  EXPECT_TRUE(h.centerHorizontally);
  EXPECT_TRUE(h.centerVertically);
  // Weights 4 and 1 are the borders written as "thick" and "hair", which the check of the styles
  // part below looks for.
  EXPECT_EQ(h.borderWeight, 4);
  EXPECT_EQ(h.borderRgb, 0);
  const kWorkbookStyle &w = StyleAt(back, 0, 1, 4);
  EXPECT_TRUE(w.wrap);
  EXPECT_TRUE(w.italic);
  EXPECT_EQ(w.borderWeight, 1);
  EXPECT_EQ(w.borderRgb, 0x808080);
  EXPECT_EQ(StyleAt(back, 0, 2, 1).numberFormat, "#,##0");
  EXPECT_EQ(StyleAt(back, 0, 2, 3).numberFormat, "#,##0.00");
  EXPECT_EQ(StyleAt(back, 0, 3, 2).fillRgb, 0xE6E6E6);
  EXPECT_EQ(back.sheets[0].widths[1], 20);
  EXPECT_EQ(back.sheets[0].widths[3], 7);

  // Writer and reader could share one mistake and still agree, so the written part itself is
  // searched too. Colours there carry an alpha byte in front: 0x0000FF is written FF0000FF.
  const QByteArray styles = PartOf(path, "xl/styles.xml");
  EXPECT_TRUE(styles.contains("rgb=\"FF0000FF\"")) << styles.constData();
  EXPECT_TRUE(styles.contains("formatCode=\"#,##0.00\""));
  EXPECT_TRUE(styles.contains("style=\"thick\""));
  EXPECT_TRUE(styles.contains("style=\"hair\""));
  EXPECT_TRUE(styles.contains("wrapText=\"1\""));
  EXPECT_TRUE(styles.contains("<name val=\"Arial\"/>"));

  // A peer reader, when the machine has one.
  QStringList outputs;
  QString message;
  const auto converted = officetest::ConvertWithSoffice({path}, officetest::CsvTarget(), dir, outputs, message);
  // All checks of our own reader have run by now, so a machine without the converter loses only
  // this last one.
  if (converted == officetest::ConvertResult::Skipped)
    return;
  ASSERT_EQ(converted, officetest::ConvertResult::Converted) << message.toStdString();
  QFile csv(outputs.first());
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QString first = QString::fromUtf8(csv.readLine());
  // The first line of the CSV is the header row; accented letters show that the text kept its
  // encoding.
  EXPECT_TRUE(first.startsWith(QStringLiteral("Ação çãõ é,"))) << first.toStdString();
}

TEST(WorkbookXlsx, AFailedSaveLeavesNoPartialFileAndKeepsTheEarlierOne)
{
  const QString dir = zorvtest::MakeTempDir("xlsxfail");
  const QString path = dir + "/kept.xlsx";
  {
    // The block closes the file, so its content is on disk before the save is tried.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("earlier");
  }
  kWorkbook bad = RichBook();
  // A colon is not allowed in a sheet name. The bad name is on the second sheet, so the first one
  // gives no cause to refuse.
  bad.sheets[1].name = QStringLiteral("no:colons");
  QString why;
  EXPECT_FALSE(SaveXlsx(bad, path, why));
  EXPECT_FALSE(why.isEmpty());
  // A folder in the target's place: the last step (the rename) fails.
  ASSERT_TRUE(QDir(dir).mkdir("taken.xlsx"));
  EXPECT_FALSE(SaveXlsx(RichBook(), dir + "/taken.xlsx", why));
  // Here the folder itself does not exist, so not even a temporary file can be made beside the
  // target.
  EXPECT_FALSE(SaveXlsx(RichBook(), dir + "/missing/x.xlsx", why));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("earlier"));
  // Only files are listed, so the folder taken.xlsx does not count, while a leftover hidden file
  // would.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.xlsx"});
}

// What a killed writer of this machine left in the folder goes at the next
// save into it, whatever workbook it was for; files of a running process, of
// another machine, of an earlier version (the process id alone) and of other
// names stay.
TEST(WorkbookXlsx, TheNextSaveRemovesWhatAnEndedWriterLeftAndNothingElse)
{
  const QString dir = zorvtest::MakeTempDir("xlsxorphans");
  // The id of a process that has already ended, as a killed writer would leave in its file's name.
  const qint64 gone = zorvtest::EndedProcessId();
  ASSERT_NE(gone, 0);
  QProcess alive;
  // Only has to outlive the checks, so that its id counts as running; it is killed at the end.
  alive.start("sleep", {"30"});
  ASSERT_TRUE(alive.waitForStarted());
  const QString dead = OwnedTemporaryMark(gone), running = OwnedTemporaryMark(alive.processId());
  const QString deadPid = QString::number(gone);
  // One name below carries 0badc0de as another machine's mark. If this machine's mark were the
  // same, that file would rightly be removed and the test would mean nothing.
  ASSERT_FALSE(dead.contains("0badc0de")) << "this machine's mark is the other machine's of the test";
  // An ended writer's leftover goes whatever document of the folder it was for.
  const QStringList left = {".book" + dead + "a1B2c3.xlsx", ".other" + dead + "a1B2c3.xlsx"};
  // Names that come close also stay: the second has no mark, the third goes on after .xlsx and the
  // fourth lacks the leading dot.
  const QStringList kept = {".book" + running + "a1B2c3.xlsx", ".book-a1B2c3.xlsx",
                            ".book" + dead + "a1B2c3.xlsx.mine",
                            "book" + dead + "a1B2c3.xlsx",
                            ".book.zorv-" + deadPid + "-a1B2c3.xlsx",
                            ".book.zorv-0badc0de-" + deadPid + "-a1B2c3.xlsx"};
  for (const QString &name : left + kept) {
    QFile f(dir + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  QString why;
  ASSERT_TRUE(SaveXlsx(RichBook(), dir + "/book.xlsx", why)) << why.toStdString();
  QStringList expected = kept;
  expected << "book.xlsx";
  // Both lists are sorted the same way, since the order of entryList need not be that of
  // QStringList::sort.
  expected.sort();
  QStringList found = QDir(dir).entryList(QDir::Files | QDir::Hidden);
  found.sort();
  EXPECT_EQ(found, expected);

  // A copy's private folder, with what is inside, by the same rule.
  const QString orphan = QString(kCopyTemporaryPrefix) + dead + "Zz09aa";
  const QString owned = QString(kCopyTemporaryPrefix) + running + "Zz09aa";
  // The third folder has no mark at all, so nothing tells who owns it and it must stay.
  for (const QString &folder : QStringList{orphan, owned, QString(kCopyTemporaryPrefix) + "-Zz09aa"}) {
    ASSERT_TRUE(QDir(dir).mkpath(folder + "/inner"));
    QFile f(dir + "/" + folder + "/inner/copy.zrv");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // The folder counts as one, whatever it holds; the running owner's folder and the unmarked one
  // are passed over.
  EXPECT_EQ(RemoveOrphanedTemporaries(dir, kCopyTemporaryPrefix), 1);
  EXPECT_FALSE(QFileInfo::exists(dir + "/" + orphan));
  EXPECT_TRUE(QFileInfo::exists(dir + "/" + owned + "/inner/copy.zrv"));
  EXPECT_TRUE(QFileInfo::exists(dir + "/" + QString(kCopyTemporaryPrefix) + "-Zz09aa/inner/copy.zrv"));
  alive.kill();
  alive.waitForFinished();
}

TEST(WorkbookXlsx, ReaderTakesEveryKindOfCellWrittenByOthers)
{
  // Cells refer to these by position from 0. Entry 1 is in runs that are joined as they stand,
  // "rich " and " runs" giving two blanks, and its phonetic text is left out.
  const QByteArray sst =
      "<si><t>plain</t></si>"
      "<si><r><rPr><b/></rPr><t xml:space=\"preserve\">rich </t></r><r><t xml:space=\"preserve\"> runs</t></r>"
      "<rPh><t>phonetic</t></rPh></si>"
      "<si><t>under_x005F_x0041_ and _x000A_ escaped</t></si>"
      "<si><t>  trimmed  </t></si>"
      "<si><t xml:space=\"preserve\">  kept  </t></si>"
      "<si><t>_x+041_ _x 41 _ _x0x41_ _x004a_</t></si>";
  // A cell's s is a position in cellXfs: 0 is general, 1 the custom date format 164, and 2 the
  // built-in date format 14, which has no code in the file. Position 9, used by C7, does not
  // exist.
  const QByteArray styles =
      "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/></numFmts>"
      "<fonts><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
      "<fills><fill><patternFill patternType=\"none\"/></fill></fills>"
      "<borders><border/></borders>"
      "<cellXfs><xf numFmtId=\"0\" fontId=\"0\"/><xf numFmtId=\"164\" fontId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>";
  // The third row and some of its cells have no reference and take the next place: the row is 3,
  // the first two cells are A and B, and the one after E3 is F. Where there is a formula, its
  // stored value is what counts.
  const QByteArray data =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
      "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c><c r=\"E1\" t=\"s\"><v>4</v></c>"
      "<c r=\"F1\" t=\"s\"><v>5</v></c></row>"
      "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>inline</t></is></c>"
      "<c r=\"B2\" t=\"str\"><f>A1&amp;\"x\"</f><v>formula text</v></c>"
      "<c r=\"C2\" t=\"b\"><v>1</v></c><c r=\"D2\" t=\"e\"><v>#DIV/0!</v></c>"
      "<c r=\"E2\"><f>1+1</f><v>2</v></c><c r=\"F2\"><v>2.5</v></c></row>"
      "<row><c><v>10</v></c><c><v>11</v></c><c r=\"E3\"><v>12</v></c><c><v>13</v></c></row>"
      "<row r=\"7\"><c r=\"A7\" s=\"1\"><v>45000</v></c><c r=\"B7\" s=\"2\"><v>45000.25</v></c>"
      "<c r=\"C7\" s=\"9\"><v>3</v></c></row>";
  xlsxfixture::Parts parts = xlsxfixture::Workbook({{"Zeta", data}, {"Alfa", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"}},
                                                   sst, styles);
  // The first sheet of the workbook lives in the part named second.
  for (auto &[name, bytes] : parts) {
    // Swaps the two targets by way of "tmp", as a direct second replace would undo the first. The
    // parts swap names as well, so each sheet keeps its data and only the order of part names is
    // turned round.
    if (name == "xl/_rels/workbook.xml.rels")
      bytes.replace("s1.xml", "tmp").replace("s2.xml", "s1.xml").replace("tmp", "s2.xml");
    else if (name == "xl/worksheets/s1.xml")
      name = "xl/worksheets/s2.xml";
    else if (name == "xl/worksheets/s2.xml")
      name = "xl/worksheets/s1.xml";
  }
  const QString path = zorvtest::MakeTempDir("xlsxread") + "/others.xlsx";
  ASSERT_TRUE(xlsxfixture::WriteZip(path, parts));
  kWorkbook book;
  QString why;
  ASSERT_TRUE(LoadXlsx(path, book, why)) << why.toStdString();
  ASSERT_EQ(book.sheets.size(), 2u);
  // Sheets come in the order the workbook lists them, not by part name or alphabet.
  EXPECT_EQ(book.sheets[0].name, "Zeta");
  EXPECT_EQ(book.sheets[1].name, "Alfa");
  EXPECT_EQ(Text(book, 0, 1, 1), "plain");
  EXPECT_EQ(Text(book, 0, 1, 2), "rich  runs");
  // _x005F_ stands for an underscore, and the result is not decoded a second time, so "_x0041_"
  // stays text and does not become "A".
  EXPECT_EQ(Text(book, 0, 1, 3), "under_x0041_ and \n escaped");
  // Without xml:space="preserve" the blanks at both ends go; the next entry has it and keeps them.
  EXPECT_EQ(Text(book, 0, 1, 4), "trimmed");
  EXPECT_EQ(Text(book, 0, 1, 5), "  kept  ");
  // Only four hex digits make an escape.
  EXPECT_EQ(Text(book, 0, 1, 6), "_x+041_ _x 41 _ _x0x41_ J");
  EXPECT_EQ(Text(book, 0, 2, 1), "inline");
  EXPECT_EQ(Text(book, 0, 2, 2), "formula text");
  EXPECT_EQ(Text(book, 0, 2, 3), "True");
  EXPECT_EQ(book.sheets[0].Find(2, 4)->kind, kCellKind::Error);
  EXPECT_EQ(Text(book, 0, 2, 5), "2");
  EXPECT_EQ(Text(book, 0, 2, 6), "2,5");
  EXPECT_EQ(Text(book, 0, 3, 1), "10");
  EXPECT_EQ(Text(book, 0, 3, 2), "11");
  EXPECT_EQ(Text(book, 0, 3, 5), "12");
  EXPECT_EQ(Text(book, 0, 3, 6), "13");
  EXPECT_EQ(Text(book, 0, 7, 1), "15/03/2023");
  // The fraction .25 is a quarter of a day, six hours.
  EXPECT_EQ(Text(book, 0, 7, 2), "15/03/2023 06:00:00");
  EXPECT_EQ(Text(book, 0, 7, 3), "3");  // a style index beyond the table: general
  EXPECT_EQ(Text(book, 1, 1, 1), "1");
}

namespace {

// Each case: a workbook's parts changed so that no reader should take it.
struct BadCase {
  const char *what;
  std::function<void(xlsxfixture::Parts &)> change;
};

// A name that matches no part changes nothing; the package would then load and the case would
// fail, so a misspelt name is noticed.
void Replace(xlsxfixture::Parts &parts, const QString &name, const QByteArray &data)
{
  for (auto &p : parts)
    if (p.first == name)
      p.second = data;
}

// The smallest workbook with a sheet, a cell and a shared text, so that each case breaks one thing
// in an otherwise good package.
xlsxfixture::Parts GoodParts()
{
  return xlsxfixture::Workbook({{"S", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"}}, "<si><t>ok</t></si>");
}

}  // namespace

// A refusal reaches the user as it is: in Portuguese.
bool SaysItInPortuguese(const QString &why)
{
  // Whole words only, so a longer word that contains "is" or "the" does not match. An empty reason
  // fails too.
  static const QRegularExpression english(QStringLiteral("\\b(The|the|is|are|cannot|lies|holds|names)\\b"));
  return !why.isEmpty() && !english.match(why).hasMatch();
}

// Shared strings are put into the cells after the sheets are read: a cell
// the file gives twice still holds what the later one says.
TEST(WorkbookXlsx, ACellGivenTwiceHoldsWhatTheLaterOneSays)
{
  // Each cell comes twice: shared then inline, inline then shared, shared twice, and shared then a
  // number.
  const QByteArray data =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"A1\" t=\"inlineStr\"><is><t>later</t></is></c>"
      "<c r=\"B1\" t=\"inlineStr\"><is><t>earlier</t></is></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
      "<c r=\"C1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>2</v></c>"
      "<c r=\"D1\" t=\"s\"><v>1</v></c><c r=\"D1\"><v>7</v></c></row>";
  const QString path = zorvtest::MakeTempDir("xlsxtwice") + "/twice.xlsx";
  ASSERT_TRUE(xlsxfixture::WriteZip(
      path, xlsxfixture::Workbook({{"Dados", data}}, "<si><t>um</t></si><si><t>dois</t></si><si><t>tres</t></si>")));
  kWorkbook book;
  QString why;
  ASSERT_TRUE(LoadXlsx(path, book, why)) << why.toStdString();
  // The risky order: if the shared text were still filled in at the end, "um" would replace
  // "later".
  EXPECT_EQ(Text(book, 0, 1, 1), "later");
  EXPECT_EQ(Text(book, 0, 1, 2), "dois");
  EXPECT_EQ(Text(book, 0, 1, 3), "tres");
  EXPECT_EQ(Text(book, 0, 1, 4), "7");
}

TEST(WorkbookXlsx, BadPackagesAreRefusedWithAReasonAndChangeNothing)
{
  const QString dir = zorvtest::MakeTempDir("xlsxbad");
  const BadCase cases[] = {
      {"no workbook part", [](auto &p) { p.removeIf([](const auto &x) { return x.first == "xl/workbook.xml"; }); }},
      {"sheet part missing",
       [](auto &p) { p.removeIf([](const auto &x) { return x.first == "xl/worksheets/s1.xml"; }); }},
      {"relationship outside the package",
       [](auto &p) {
         // rS1 is the id of the good workbook's sheet, so the lookup succeeds and the target
         // itself is what must be refused.
         Replace(p, "xl/_rels/workbook.xml.rels",
                 "<Relationships><Relationship Id=\"rS1\" Type=\"x/worksheet\" Target=\"../../../etc/passwd\"/>"
                 "</Relationships>");
       }},
      {"sheet id unknown",
       [](auto &p) {
         Replace(p, "xl/workbook.xml",
                 "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                 "<sheets><sheet name=\"S\" r:id=\"nope\"/></sheets></workbook>");
       }},
      {"no sheet listed", [](auto &p) { Replace(p, "xl/workbook.xml", "<workbook><sheets/></workbook>"); }},
      {"entity expansion",
       [](auto &p) {
         // &b; would expand to 6 times 10 letters, only 60 characters, and is refused all the
         // same.
         Replace(p, "xl/sharedStrings.xml",
                 "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">"
                 "]><sst><si><t>&b;</t></si></sst>");
       }},
      {"external entity",
       [](auto &p) {
         Replace(p, "xl/sharedStrings.xml",
                 "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                 "<sst><si><t>&e;</t></si></sst>");
       }},
      {"malformed xml", [](auto &p) { Replace(p, "xl/worksheets/s1.xml", "<worksheet><sheetData><row>"); }},
      {"row beyond the sheet",
       [](auto &p) {
         // A sheet has 1,048,576 rows (2^20); this is the first number past them.
         Replace(p, "xl/worksheets/s1.xml", "<worksheet><sheetData><row r=\"1048577\"/></sheetData></worksheet>");
       }},
      {"column beyond the sheet",
       [](auto &p) {
         // XFD, column 16384, is the last one. XFE is 24 * 676 + 6 * 26 + 5 = 16385.
         Replace(p, "xl/worksheets/s1.xml",
                 "<worksheet><sheetData><row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row></sheetData></worksheet>");
       }},
      {"huge column declaration",
       [](auto &p) {
         // Taken at its word this would set two thousand million widths from a few bytes of input.
         Replace(p, "xl/worksheets/s1.xml",
                 "<worksheet><cols><col min=\"1\" max=\"2000000000\" width=\"9\"/></cols><sheetData/></worksheet>");
       }},
      {"shared text beyond the list",
       [](auto &p) {
         // The good package has a single shared text, so the only valid position is 0.
         Replace(p, "xl/worksheets/s1.xml",
                 "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>99999999</v></c></row></sheetData>"
                 "</worksheet>");
       }},
  };
  for (const BadCase &c : cases) {
    xlsxfixture::Parts parts = GoodParts();
    c.change(parts);
    const QString path = dir + "/bad.xlsx";
    ASSERT_TRUE(xlsxfixture::WriteZip(path, parts));
    kWorkbook book;
    // A sheet put there beforehand shows that a refused load leaves the caller's workbook as it
    // was.
    book.sheets.emplace_back("untouched");
    QString why;
    EXPECT_FALSE(LoadXlsx(path, book, why)) << c.what;
    EXPECT_FALSE(why.isEmpty()) << c.what;
    EXPECT_TRUE(SaysItInPortuguese(why)) << c.what << ": " << why.toStdString();
    ASSERT_EQ(book.sheets.size(), 1u) << c.what;
    EXPECT_EQ(book.sheets[0].name, "untouched");
  }
  // Files that are no package at all.
  const QList<QPair<QString, QByteArray>> files = {
      {"csv.xlsx", "a;b;c\r\n1;2;3\r\n"},
      {"xls.xlsx", QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\0')},
      {"empty.xlsx", QByteArray()},
      {"pk.xlsx", "PK\x03\x04 not really a zip"},
  };
  for (const auto &[name, bytes] : files) {
    QFile f(dir + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closed before loading, so that the bytes have left the write buffer.
    f.close();
    kWorkbook book;
    QString why;
    EXPECT_FALSE(LoadXlsx(f.fileName(), book, why)) << name.toStdString();
    EXPECT_TRUE(SaysItInPortuguese(why)) << name.toStdString() << ": " << why.toStdString();
  }
  kWorkbook book;
  QString why;
  // A path with no file is an ordinary refusal as well.
  EXPECT_FALSE(LoadXlsx(dir + "/nothing-here.xlsx", book, why));
}

// A hang fails the run at ctest's time-out.
TEST(WorkbookXlsx, MutatedPackagesNeverCrashOrHang)
{
  const QString dir = zorvtest::MakeTempDir("xlsxmut");
  const QString ours = dir + "/ours.xlsx";
  QString why;
  ASSERT_TRUE(SaveXlsx(RichBook(), ours, why));
  QFile f(ours);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  f.close();
  const QString path = dir + "/m.xlsx";
  // Damage may be harmless, so loading is allowed to succeed; a refusal has to give its reason.
  // The workbook is new each time, so no attempt sees what another one read.
  const auto tryBytes = [&](const QByteArray &b) {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(b);
    out.close();
    kWorkbook book;
    QString reason;
    if (!LoadXlsx(path, book, reason)) {
      EXPECT_FALSE(reason.isEmpty());
    }
  };
  // Truncations and flipped bytes of the whole file.
  for (qsizetype cut = 0; cut < bytes.size(); cut += std::max<qsizetype>(1, bytes.size() / 60))
    tryBytes(bytes.left(cut));
  // About 150 places over the whole file, so zip headers, packed data and the directory are all
  // likely to be hit; the step is at least 1.
  for (qsizetype at = 0; at < bytes.size(); at += std::max<qsizetype>(1, bytes.size() / 150)) {
    QByteArray b = bytes;
    b[at] = char(b[at] ^ 0x5A);
    tryBytes(b);
  }
  // Parts truncated, repeated, dropped and swapped, repacked as valid zips.
  const xlsxfixture::Parts parts = xlsxfixture::ReadZip(ours);
  ASSERT_GT(parts.size(), 5);
  for (int i = 0; i < parts.size(); ++i) {
    for (int variant = 0; variant < 4; ++variant) {
      // A new copy for each variant, so damage does not add up.
      xlsxfixture::Parts m = parts;
      QByteArray &d = m[i].second;
      switch (variant) {
        case 0: d = d.left(d.size() / 2); break;
        case 1: d = d.left(d.size() / 2) + d.mid(d.size() / 3); break;  // a section repeated
        case 2: m.removeAt(i); break;
        // The next part's content under this part's name, wrapping to the first at the end:
        // well-formed data in the wrong place.
        case 3: d = parts[(i + 1) % parts.size()].second; break;
      }
      ASSERT_TRUE(xlsxfixture::WriteZip(path, m));
      kWorkbook book;
      QString reason;
      if (!LoadXlsx(path, book, reason)) {
        EXPECT_FALSE(reason.isEmpty());
      }
    }
  }
  // A cell value or a shared text nested some 60,000 elements deep (a few
  // kilobytes zipped) is refused with its reason, not read on the stack;
  // a few levels of nesting still give their text.
  const QByteArray deep = QByteArray("<a>").repeated(60000) + "1" + QByteArray("</a>").repeated(60000);
  // The same deep nesting in the three places where a cell's content is gathered, in case they are
  // read by different code.
  const QList<QPair<const char *, xlsxfixture::Parts>> nested = {
      {"value", xlsxfixture::Workbook({{"S", "<row r=\"1\"><c r=\"A1\"><v>" + deep + "</v></c></row>"}})},
      {"shared text", xlsxfixture::Workbook({{"S", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"}},
                                            "<si><t>" + deep + "</t></si>")},
      {"inline text", xlsxfixture::Workbook({{"S", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + deep +
                                                       "</t></is></c></row>"}})},
  };
  for (const auto &[what, deepParts] : nested) {
    ASSERT_TRUE(xlsxfixture::WriteZip(path, deepParts));
    // Unpacked, the nesting alone is 60,000 * 7 + 1 = 420,001 bytes, so the size of the file gives
    // no warning of it.
    EXPECT_LT(QFileInfo(path).size(), 20000) << what;
    kWorkbook book;
    QString reason;
    EXPECT_FALSE(LoadXlsx(path, book, reason)) << what;
    EXPECT_FALSE(reason.isEmpty()) << what;
  }
  ASSERT_TRUE(xlsxfixture::WriteZip(
      path, xlsxfixture::Workbook({{"S", "<row r=\"1\"><c r=\"A1\"><v>1<x>2<y>3</y></x>4</v></c>"
                                         "<c r=\"B1\" t=\"s\"><v>0</v></c></row>"}},
                                  "<si><t>a<x>b<![CDATA[c]]></x>d</t></si>")));
  kWorkbook shallow;
  ASSERT_TRUE(LoadXlsx(path, shallow, why)) << why.toStdString();
  // Text before, inside and after the inner elements is joined in document order: 1, 2, 3, 4.
  EXPECT_EQ(Text(shallow, 0, 1, 1), "1234");
  // The CDATA section counts as plain text, which is where the c comes from.
  EXPECT_EQ(Text(shallow, 0, 1, 2), "abcd");
}
