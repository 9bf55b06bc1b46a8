/*
 * Drives kClassMSExcel through its public calls and checks the outcome both in the workbook model
 * it holds and in files it writes and opens again. The calls need an order: StartApplication, then
 * NewWorkbook or OpenWorkbook, then work on sheets and cells, then SaveWorkbookAs or
 * CloseWorkbook, after which cell calls are refused. Results come back as 1 or 0, a bool or a
 * text, and some tests pin calls that report success though they changed nothing. Input files are
 * made with SaveXlsx, the zip fixtures or plain bytes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "kclassmsexcel.h"
#include "testsupport.h"
#include "workbookxlsx.h"
#include "xlsxfixtures.h"

namespace {

// A started layer with a new workbook.
struct Started {
  kClassMSExcel xl;
  Started()
  {
    // EXPECT and not ASSERT, because ASSERT macros return from the function and do not compile in
    // a constructor. A failed start is reported, but the test body still runs.
    EXPECT_EQ(xl.StartApplication(false), 1);
    EXPECT_TRUE(xl.NewWorkbook());
  }
  // Needs an open workbook: CurrentSheet counts from 1 and the sheets vector from 0, hence the -
  // 1. The arguments are row then column, the reverse of SetCellTextAt. Gives null for a cell that
  // is not stored.
  const kWorkbookCell *Cell(int row, int column) const
  {
    return xl.Workbook()->sheets[size_t(xl.CurrentSheet() - 1)].Find(row, column);
  }
  const kWorkbookStyle &Style(int row, int column) const
  {
    // Static because the method returns a reference, which must outlive the call. A cell that is
    // not stored therefore reads as a default style instead of crashing the test.
    static const kWorkbookStyle none;
    const kWorkbookCell *c = Cell(row, column);
    return c ? xl.Workbook()->Style(c->style) : none;
  }
  QString Text(const QString &address)
  {
    QString t;
    return xl.GetCellText(address, t);
  }
};

// Writes one sheet for each name and puts that name in its A1, so that reading A1 later tells
// which sheet is current.
QString WriteBook(const QString &path, const QStringList &sheetNames)
{
  kWorkbook book;
  for (const QString &n : sheetNames) {
    book.sheets.emplace_back(n);
    kWorkbookCell &c = book.sheets.back().Touch(1, 1);
    c.kind = kCellKind::Text;
    c.text = n;
  }
  QString why;
  EXPECT_TRUE(SaveXlsx(book, path, why)) << why.toStdString();
  return path;
}

}  // namespace

TEST(MSExcel, ColumnLettersFollowTheA1Style)
{
  // The letters count from A = 1 without a zero digit, so the cases sit on both sides of each
  // carry: 702 is 26 * 26 + 26, "ZZ", and 703 starts "AAA". 16384 is the last column; one more
  // gives "ERROR".
  const QList<QPair<int, const char *>> cases = {
      {1, "A"},     {26, "Z"},     {27, "AA"},    {52, "AZ"},    {53, "BA"},     {702, "ZZ"},      {703, "AAA"},
      {1378, "AZZ"}, {1379, "BAA"}, {2054, "BZZ"}, {2055, "CAA"}, {16384, "XFD"}, {16385, "ERROR"}};
  for (const auto &[n, letters] : cases) {
    QString t;
    EXPECT_EQ(kClassMSExcel::GetColumnLetters(n, t), letters) << n;
    EXPECT_EQ(t, letters);
  }
  QString t;
  // A column past the last keeps the row behind the word ERROR, and the cell calls later refuse
  // such an address. A column or row below 1 is raised to 1, so (0, -3) gives "A1".
  EXPECT_EQ(kClassMSExcel::GetCellAddress(20000, 7, t), "ERROR7");
  EXPECT_EQ(kClassMSExcel::GetCellAddress(0, -3, t), "A1");
}

TEST(MSExcel, RangeAddressesNameOneCellOrTwo)
{
  struct Case { int c1, r1, c2, r2; const char *text; };
  // The second corner is written when it lies neither left of nor above the first and is another
  // cell. {3, 2, 1, 9} ends at column 1, before column 3, so "C2" stands alone; {2, 5, 4, 3} drops
  // its end because row 3 is above row 5.
  const Case cases[] = {{1, 1, 3, 10, "A1:C10"}, {2, 5, 0, 0, "B5"}, {2, 5, 2, 5, "B5"},
                        {3, 2, 1, 9, "C2"},      {0, 0, 0, 0, "A1"}, {2, 5, 4, 3, "B5"}};
  for (const Case &c : cases) {
    QString t;
    EXPECT_EQ(kClassMSExcel::GetRangeAddress(c.c1, c.r1, c.c2, c.r2, t), c.text) << c.text;
  }
}

TEST(MSExcel, StartingReportsVersionSixteenAndTheLimitsFollowTheVersion)
{
  kClassMSExcel xl;
  EXPECT_EQ(xl.GetMaxColumns(), 255);  // nothing started yet
  ASSERT_EQ(xl.StartApplication(true), 1);
  EXPECT_EQ(xl.VersionCode(), 8);
  EXPECT_EQ(xl.GetMaxColumns(), 16350);
  EXPECT_EQ(xl.GetMaxRows(), 999999);
  // The separators come from the program locale (Brazilian in tests).
  EXPECT_EQ(xl.IntegerFormat(), "###.###.###.##0");
  EXPECT_EQ(xl.DecimalFormat(), "###.###.###.##0,00");
  EXPECT_TRUE(xl.SetWindowBounds(0, 0, 10, 10));
  EXPECT_TRUE(xl.MaximizeWindow());
  EXPECT_TRUE(xl.BringToFront());

  struct Case { const char *version; int columns; int rows; };
  // A version that is no number gets the small limits, like 11.0 and 9.0, while an empty one gets
  // the large limits, like 12.0.
  for (const Case &c : {Case{"11.0", 255, 65500}, Case{"9.0", 255, 65500}, Case{"abc", 255, 65500},
                        Case{"12.0", 16350, 999999}, Case{"", 16350, 999999}}) {
    // Has to exist before StartApplication, which takes the version from it; each round makes its
    // own probe and its own layer.
    ScopedExcelStartProbe older({true, QString::fromLatin1(c.version)});
    kClassMSExcel other;
    ASSERT_EQ(other.StartApplication(false), 1);
    EXPECT_EQ(other.GetMaxColumns(), c.columns) << c.version;
    EXPECT_EQ(other.GetMaxRows(), c.rows) << c.version;
  }
  ScopedExcelStartProbe missing({false, QString()});
  kClassMSExcel none;
  EXPECT_EQ(none.StartApplication(false), 0);
  EXPECT_FALSE(none.NewWorkbook());
  EXPECT_FALSE(none.SetWindowBounds(0, 0, 100, 100));
  EXPECT_FALSE(none.QuitApplication());
}

TEST(MSExcel, FontSizesAndBorderWeightsAreKeptWithinTheirBounds)
{
  Started s;
  // Sizes out of bounds are replaced, not clamped to the nearest bound: 150 becomes 60 although
  // 100 is kept, and 0 becomes 10.
  for (const auto &[size, kept] : QList<QPair<int, double>>{{0, 10}, {150, 60}, {100, 100}, {11, 11}}) {
    ASSERT_EQ(s.xl.SetCellFont("B2", "Arial", size, 0, true, false), 1);
    EXPECT_EQ(s.Style(2, 2).fontSize, kept) << size;
  }
  // Weights 1 to 4 are kept; 0 and 5 both fall back to 2.
  for (const auto &[weight, kept] : QList<QPair<int, int>>{{0, 2}, {5, 2}, {4, 4}, {1, 1}, {3, 3}}) {
    ASSERT_EQ(s.xl.SetCellBorders("C3", 0x808080, weight), 1);
    EXPECT_EQ(s.Style(3, 3).borderWeight, kept) << weight;
  }
}

TEST(MSExcel, FormatsMergeIntoEachCellOfTheRangeAndColoursTurnToRgb)
{
  Started s;
  ASSERT_EQ(s.xl.SetCellText("A1", "title"), 1);
  ASSERT_EQ(s.xl.SetCellText("B1", "second"), 1);
  ASSERT_EQ(s.xl.SetCellFont("A1:B1", "Arial", 10, 16777215, true, false), 1);
  // VCL colours hold red in the low byte, so 16711680, or 0xFF0000, is blue and must be stored as
  // 0x0000FF. The white font above reads the same in both orders and could not show a missing
  // swap.
  ASSERT_EQ(s.xl.SetCellFillColor("A1:C1", 16711680), 1);  // VCL blue
  ASSERT_EQ(s.xl.CenterCellHorizontally("B1"), 1);
  ASSERT_EQ(s.xl.CenterCellVertically("A1:B1"), 1);
  ASSERT_EQ(s.xl.SetCellBorders("A1:B2", 0x0000FF, 4), 1);  // VCL red
  // A1 went through font, fill, vertical centring and borders, and each call must leave the fields
  // set by the others alone. Horizontal centring went to B1, so it stays false here.
  const kWorkbookStyle &a = s.Style(1, 1);
  EXPECT_EQ(a.fontName, "Arial");
  EXPECT_TRUE(a.bold);
  EXPECT_EQ(a.fontRgb, 0xFFFFFF);
  EXPECT_EQ(a.fillRgb, 0x0000FF);
  EXPECT_FALSE(a.centerHorizontally);
  EXPECT_TRUE(a.centerVertically);
  EXPECT_EQ(a.borderWeight, 4);
  EXPECT_EQ(a.borderRgb, 0xFF0000);
  EXPECT_TRUE(s.Style(1, 2).centerHorizontally);
  EXPECT_EQ(s.Style(1, 3).fillRgb, 0x0000FF);  // a blank cell with a fill
  EXPECT_EQ(s.Style(1, 3).fontName, "");
  EXPECT_EQ(s.Cell(1, 1)->text, "title");
  EXPECT_EQ(s.Style(2, 1).borderWeight, 4);

  ASSERT_EQ(s.xl.SetCellInteger("A3", 1234567), 1);
  ASSERT_EQ(s.xl.SetCellFloat("B3", 2.5), 1);
  ASSERT_EQ(s.xl.SetCellCurrency("C3", 10.25), 1);
  // The stored formats use a comma for thousands and a point for decimals whatever the locale,
  // unlike the texts from IntegerFormat and DecimalFormat.
  EXPECT_EQ(s.Style(3, 1).numberFormat, "#,##0");
  EXPECT_EQ(s.Style(3, 2).numberFormat, "#,##0.00");
  EXPECT_EQ(s.Style(3, 3).numberFormat, "#,##0.00");
}

TEST(MSExcel, NumbersAreKeptExactlyAndReadBackAsTheLocaleWritesThem)
{
  Started s;
  // This is 2^53 + 1, the first whole number a double cannot hold. Passing it through a double
  // anywhere would read back a number ending in 992.
  ASSERT_EQ(s.xl.SetCellInteger("A1", 9007199254740993LL), 1);
  ASSERT_EQ(s.xl.SetCellFloat("B1", 12345678.91), 1);
  ASSERT_EQ(s.xl.SetCellInteger("C1", -42), 1);
  EXPECT_EQ(s.Text("A1"), "9007199254740993");
  EXPECT_EQ(s.Text("B1"), "12345678,91");
  const QString path = zorvtest::MakeTempDir("xlnum") + "/n.xlsx";
  ASSERT_EQ(s.xl.SaveWorkbookAs(path), 1);
  // Saving closed the workbook, so it is opened again and the reads below come from the file, not
  // from the values still in memory.
  ASSERT_EQ(s.xl.OpenWorkbook(path), 1);
  EXPECT_EQ(s.Text("A1"), "9007199254740993");
  EXPECT_EQ(s.Text("B1"), "12345678,91");
  EXPECT_EQ(s.Text("C1"), "-42");
  EXPECT_EQ(s.Text("D1"), "");
  // A blank cell reads as an empty text, while a range or an address that cannot be read gives
  // "Not Found"; callers can tell the two apart.
  EXPECT_EQ(s.Text("A1:B1"), "Not Found");
  EXPECT_EQ(s.Text("nonsense"), "Not Found");
}

TEST(MSExcel, TextsKeepLineFeedsWithWrapAndAreCutAt32767)
{
  Started s;
  ASSERT_EQ(s.xl.SetCellText("A1", "one\r\ntwo\r\nthree"), 1);
  EXPECT_EQ(s.Cell(1, 1)->text, "one\ntwo\nthree");
  EXPECT_TRUE(s.Style(1, 1).wrap);
  // One character over the limit: the text is cut to 32767 and the call still returns 1.
  ASSERT_EQ(s.xl.SetCellText("A2", QString(32768, QLatin1Char('z'))), 1);
  EXPECT_EQ(s.Cell(2, 1)->text.size(), 32767);
  ASSERT_EQ(s.xl.SetCellText("A3", "=SUM(A1)"), 1);
  EXPECT_EQ(s.Cell(3, 1)->kind, kCellKind::Text);
}

// A cell written by column and row ends as the same cell written by its
// address: text, kind and style (wrap for line breaks), and is refused
// outside the sheet.
TEST(MSExcel, CellsByColumnAndRowEndAsCellsByAddress)
{
  const QString text[] = {"plain", "um\r\ndois", "tres\rquatro\ncinco", "", QString(40000, QLatin1Char('x')),
                          "=SOMA(A1)", "  blanks  "};
  Started byAddress, byPosition;
  QString address;
  int column = 0;
  for (const QString &t : text) {
    // Each sample gets its own column. Row 3 takes it in a fresh cell, row 4 over an "x", which
    // shows whether anything of the earlier content stays behind.
    ++column;
    EXPECT_EQ(byAddress.xl.SetCellText(kClassMSExcel::GetCellAddress(column, 3, address), t), 1);
    EXPECT_EQ(byPosition.xl.SetCellTextAt(column, 3, t), 1);
    // Written again over a filled cell.
    EXPECT_EQ(byAddress.xl.SetCellText(kClassMSExcel::GetCellAddress(column, 4, address), "x"), 1);
    EXPECT_EQ(byAddress.xl.SetCellText(kClassMSExcel::GetCellAddress(column, 4, address), t), 1);
    EXPECT_EQ(byPosition.xl.SetCellTextAt(column, 4, "x"), 1);
    EXPECT_EQ(byPosition.xl.SetCellTextAt(column, 4, t), 1);
    for (int row : {3, 4}) {
      const kWorkbookCell *a = byAddress.Cell(row, column), *p = byPosition.Cell(row, column);
      // Both cells must be stored even for the empty sample, so writing "" leaves a cell and does
      // not remove it.
      ASSERT_TRUE(a && p) << column;
      EXPECT_EQ(a->kind, p->kind) << column;
      EXPECT_EQ(a->text, p->text) << column;
      EXPECT_TRUE(byAddress.Style(row, column) == byPosition.Style(row, column)) << column;
    }
  }
  // The comparison above would also pass if both ways forgot the wrap, so it is checked once by
  // itself. Column 2 holds the sample with a line break.
  EXPECT_TRUE(byPosition.Style(3, 2).wrap);
  // Pairs are column, row, each one step outside the sheet on one side. The type is spelled out in
  // the first pair so that the others can be plain braces.
  for (const auto &[c, r] : {std::pair{0, 1}, {1, 0}, {kWorkbookMaxColumns + 1, 1}, {1, kWorkbookMaxRows + 1}})
    EXPECT_EQ(byPosition.xl.SetCellTextAt(c, r, "x"), 0) << c << " " << r;
  kClassMSExcel closed;
  EXPECT_EQ(closed.SetCellTextAt(1, 1, "x"), 0);
}

TEST(MSExcel, CellsBeyondTheSheetFailAndLeaveTheRestAlone)
{
  Started s;
  ASSERT_EQ(s.xl.SetCellText("XFD1048576", "corner"), 1);
  // XFE1 and A1048577 lie one step past the corner written above. "A1:XFE2" starts inside the
  // sheet and ends outside: it must be refused as a whole, without touching A1, which the cell
  // count of 1 confirms.
  for (const char *address : {"XFE1", "A1048577", "ERROR7", "", "A0", "1A", "A1:XFE2"}) {
    EXPECT_EQ(s.xl.SetCellText(address, "x"), 0) << address;
    EXPECT_EQ(s.xl.SetCellFillColor(address, 0), 0) << address;
  }
  EXPECT_EQ(s.xl.Workbook()->sheets[0].CellCount(), 1);
  EXPECT_EQ(s.Text("XFD1048576"), "corner");
}

TEST(MSExcel, ClampedAutoFitKeepsTheBandWithinItsBounds)
{
  Started s;
  ASSERT_EQ(s.xl.SetCellText("E1", QString(60, QLatin1Char('M'))), 1);
  ASSERT_EQ(s.xl.SetCellText("F1", QString(60, QLatin1Char('M'))), 1);
  ASSERT_EQ(s.xl.SetCellText("G1", "i"), 1);
  // (5, 3, -1, -1): the end column becomes 6 and the bounds 3..13.
  ASSERT_TRUE(s.xl.AutoFitColumnsClamped(5, 3, -1, -1));
  EXPECT_EQ(s.xl.ColumnWidth(5), 13);
  EXPECT_GT(s.xl.ColumnWidth(6), 13);  // the end column is not touched
  // A single "i" fits in less than 3, so the lower bound decides. Column 8 is the end and stays
  // out of the band.
  ASSERT_TRUE(s.xl.AutoFitColumnsClamped(7, 8, 3, 13));
  EXPECT_EQ(s.xl.ColumnWidth(7), 3);
  ASSERT_TRUE(s.xl.SetColumnWidth(9, 30));
  EXPECT_EQ(s.xl.ColumnWidth(9), 30);
  // The fit without bounds replaces the width of 13 that the clamped fit gave column 5.
  ASSERT_TRUE(s.xl.AutoFitColumns());
  EXPECT_EQ(s.xl.ColumnWidth(9), 30);  // no cells: not fitted
  EXPECT_GT(s.xl.ColumnWidth(5), 13);
}

TEST(MSExcel, SheetsAreSelectedAndNamedAsTheApplicationWould)
{
  const QString dir = zorvtest::MakeTempDir("xlsheets");
  const QString three = WriteBook(dir + "/three.xlsx", {"Um", "Dois", "Três"});
  kClassMSExcel xl;
  ASSERT_EQ(xl.StartApplication(false), 1);
  ASSERT_EQ(xl.OpenWorkbook(three), 1);
  EXPECT_EQ(xl.GetWorksheetCount(), 3);
  // A number past the last sheet selects the last one and still returns 1; 0 is refused, as
  // checked further down.
  EXPECT_EQ(xl.SelectWorksheet(9), 1);
  EXPECT_EQ(xl.CurrentSheet(), 3);
  QString name;
  EXPECT_EQ(xl.GetWorksheetName(2, name), 1);
  EXPECT_EQ(name, "Dois");
  // On failure the out parameter is overwritten with "0", so the name read before is lost.
  EXPECT_EQ(xl.GetWorksheetName(4, name), 0);
  EXPECT_EQ(name, "0");
  // Sheet names are cut to 30 characters without an error.
  EXPECT_EQ(xl.SetWorksheetName(1, QString(40, QLatin1Char('n'))), 1);
  EXPECT_EQ(xl.GetWorksheetName(1, name), 1);
  EXPECT_EQ(name, QString(30, QLatin1Char('n')));
  EXPECT_EQ(xl.SetWorksheetName(2, "a/b:c"), 1);
  EXPECT_EQ(xl.GetWorksheetName(2, name), 1);
  EXPECT_EQ(name, "a_b_c");
  // Names are compared without regard to case, accented letters included, so "TRÊS" clashes with
  // "Três". The call returns 1 all the same; reading the name back is how a caller notices.
  EXPECT_EQ(xl.SetWorksheetName(2, QStringLiteral("TRÊS")), 1);  // taken: the name stays
  EXPECT_EQ(xl.GetWorksheetName(2, name), 1);
  EXPECT_EQ(name, "a_b_c");
  QString t;
  // Sheet 3 was selected earlier, yet A1 now comes from sheet 2: getting or setting a sheet name
  // also moves the current sheet.
  EXPECT_EQ(xl.GetCellText("A1", t), "Dois");
  EXPECT_EQ(xl.SelectWorksheet(0), 0);

  // A workbook of chart sheets only opens with one worksheet added.
  xlsxfixture::Parts parts = xlsxfixture::Workbook({{"Chart", ""}});
  // The fixture builds an ordinary worksheet. Changing its relationship type before the zip is
  // written turns it into a chart sheet.
  for (auto &[n, bytes] : parts)
    if (n == "xl/_rels/workbook.xml.rels")
      bytes.replace("/worksheet\"", "/chartsheet\"");
  const QString charts = dir + "/charts.xlsx";
  ASSERT_TRUE(xlsxfixture::WriteZip(charts, parts));
  ASSERT_EQ(xl.OpenWorkbook(charts), 1);
  EXPECT_EQ(xl.GetWorksheetCount(), 1);
  EXPECT_EQ(xl.GetWorksheetName(1, name), 1);
  EXPECT_EQ(name, "Planilha1");
}

TEST(MSExcel, OpeningAMissingOrUnreadableFileSaysSoInThePlainDialog)
{
  const QString dir = zorvtest::MakeTempDir("xlopen");
  kClassMSExcel xl;
  ASSERT_EQ(xl.StartApplication(false), 1);
  // The log is shared by the whole test program, so it is emptied before messages are counted.
  zorvtest::MessageLog().clear();
  const QString missing = dir + "/none.xlsx";
  EXPECT_EQ(xl.OpenWorkbook(missing), 0);
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog()[0].kind, MsgKind::Plain);
  EXPECT_EQ(zorvtest::MessageLog()[0].text, "File not found: " + missing);
  EXPECT_EQ(xl.WorkbookPath(), missing);
  QFile csv(dir + "/data.xlsx");
  ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
  csv.write("a;b\r\n1;2\r\n");
  // Closing flushes the text to disk before OpenWorkbook reads it. The extension is right but the
  // content is no zip.
  csv.close();
  EXPECT_EQ(xl.OpenWorkbook(csv.fileName()), 0);
  ASSERT_EQ(zorvtest::MessageLog().size(), 2);
  // A file that exists but cannot be read gets the same first line as a missing one, plus a second
  // line with the reason.
  const QStringList lines = zorvtest::MessageLog()[1].text.split('\n');
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], "File not found: " + csv.fileName());
  EXPECT_TRUE(lines[1].contains("zip")) << lines[1].toStdString();
  EXPECT_EQ(xl.GetWorksheetCount(), 0);
  QString t;
  EXPECT_EQ(xl.GetCellText("A1", t), "Not Found");
}

TEST(MSExcel, SavingClosesTheWorkbookAndOnlyXlsxIsWritten)
{
  const QString dir = zorvtest::MakeTempDir("xlsave");
  Started s;
  ASSERT_EQ(s.xl.SetWorksheetName(1, QStringLiteral("Relatório")), 1);
  ASSERT_EQ(s.xl.SetCellText("A1", "kept"), 1);
  EXPECT_EQ(s.xl.SaveWorkbookAs(dir + "/old.xls"), 0);
  EXPECT_EQ(s.xl.SaveWorkbookAs(dir + "/missing/new.xlsx"), 0);
  EXPECT_FALSE(s.xl.LastError().isEmpty());
  // Hidden files are listed too, so a temporary file left by a failed save would be found. Both
  // failures keep the workbook open, which lets the next save succeed.
  EXPECT_TRUE(QDir(dir).entryList(QDir::Files | QDir::Hidden).isEmpty());
  ASSERT_EQ(s.xl.SaveWorkbookAs(dir + "/new.XLSX"), 1);
  // A successful save has closed the workbook: writing, closing and saving again all fail until
  // another one is opened.
  EXPECT_EQ(s.xl.SetCellText("A2", "late"), 0);
  EXPECT_FALSE(s.xl.CloseWorkbook());
  EXPECT_EQ(s.xl.GetWorksheetCount(), 0);
  EXPECT_EQ(s.xl.SaveWorkbookAs(dir + "/again.xlsx"), 0);

  ASSERT_EQ(s.xl.OpenWorkbook(dir + "/new.XLSX"), 1);
  QString name;
  EXPECT_EQ(s.xl.GetWorksheetName(1, name), 1);
  EXPECT_EQ(name, QStringLiteral("Relatório"));
  EXPECT_EQ(s.Text("A1"), "kept");
  EXPECT_TRUE(s.xl.CloseWorkbook());
  EXPECT_EQ(s.xl.SetCellText("A1", "x"), 0);
  EXPECT_TRUE(s.xl.QuitApplication());
  EXPECT_FALSE(s.xl.NewWorkbook());
}
