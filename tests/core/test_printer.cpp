/*
 * Prints through the program's shared printer into a PDF file and checks settings, dialog
 * messages, and the text and layout that the poppler command-line tools read back from the page.
 * The fixture puts its own QPrinter into Printer(), fixes the clock and empties the message log,
 * and undoes the device, the printer list and the clock afterwards. A document must be ended
 * before its PDF is examined. The last test does without the fixture because it is about the
 * moment at which Printer() makes its own device.
 */
#include <gtest/gtest.h>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QValueAxis>

#include "clock.h"
#include "testsupport.h"
#include "zodov_functions_canvas.h"
#include "zodov_functions_printer.h"
#include "zprinter.h"

namespace {

// Gives an empty string when the program is not on the search path; the tests use that to skip a
// check.
QString Tool(const char *name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

// Waits at most 30 seconds and ignores the exit status. A tool that fails to start or runs too
// long gives empty or partial text, so the callers find out from the content.
QString RunTool(const QString &tool, const QStringList &args)
{
  QProcess p;
  p.start(tool, args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A PDF printer of its own for each test; the program's printer is restored after.
class PrinterTest : public ::testing::Test {
 protected:
  // The skip comes before any shared state is changed. GoogleTest still calls TearDown after it,
  // which then only resets what is already at its default.
  void SetUp() override
  {
    if (Tool("pdftotext").isEmpty())
      GTEST_SKIP() << "pdftotext is not installed";
    pdf_ = zorvtest::MakeTempDir() + QStringLiteral("/impressao.pdf");
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setPageSize(QPageSize(QPageSize::A4));
    printer_->setOutputFileName(pdf_);
    // The printer gets a bare pointer while printer_ keeps the ownership, so TearDown has to take
    // the device out before the fixture is destroyed.
    Printer().SetDevice(printer_.get());
    // The seconds are there to show that the header leaves them out: it must print 05/03/2024
    // 14:07.
    SetClockSource([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 33)); });
    zorvtest::MessageLog().clear();
  }
  void TearDown() override
  {
    Printer().SetDevice(nullptr);
    ZPrinter::SetPrinterListSource({});
    SetClockSource({});
  }
  QString pdf_;
  std::unique_ptr<QPrinter> printer_;
};

}  // namespace

TEST_F(PrinterTest, PdfFileCountsAsAPrinter)
{
  EXPECT_TRUE(Printer().Printers().contains(QStringLiteral("PDF")));
  EXPECT_TRUE(PrinterIsInstalled(true));
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  // This resolution is the base of the font heights worked out in a later test.
  EXPECT_EQ(PrinterGetDpi(), QPoint(1200, 1200));
  // 1 stands for landscape and 0 for portrait; other values, such as 7, are refused.
  EXPECT_TRUE(PrinterSetOrientation(1));
  EXPECT_GT(Printer().PageWidth(), Printer().PageHeight());
  EXPECT_TRUE(PrinterSetOrientation(0));
  EXPECT_LT(Printer().PageWidth(), Printer().PageHeight());
  EXPECT_FALSE(PrinterSetOrientation(7));
}

TEST_F(PrinterTest, WithoutPrintersTheTwoBoxesAppear)
{
  // An empty list stands for a system without printers, although the PDF device is still in place.
  ZPrinter::SetPrinterListSource([] { return QStringList(); });
  EXPECT_FALSE(PrinterIsInstalled(false));
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  // The orientation call makes the same check silently: it fails without adding a message.
  EXPECT_FALSE(PrinterSetOrientation(1));
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  // Without a printer the measures fall back to 1 and not 0, for the resolution as well as for the
  // centred position.
  EXPECT_EQ(PrinterGetDpi(), QPoint(1, 1));
  EXPECT_EQ(PrinterGetCenteredX(QStringLiteral("abc")), 1);

  EXPECT_FALSE(PrinterIsInstalled(true));
  // The size is asserted before the entries are indexed. Only the call with true has logged
  // anything, and it logs both boxes at once.
  ASSERT_EQ(zorvtest::MessageLog().size(), 2);
  const MsgRequest &first = zorvtest::MessageLog()[0];
  EXPECT_EQ(first.kind, MsgKind::Titled);
  EXPECT_EQ(first.level, 2);
  EXPECT_FALSE(first.indent);
  EXPECT_EQ(first.title, QStringLiteral("REQUISITO DE AMBIENTE NÃO ATENDIDO"));
  EXPECT_EQ(first.text, QStringLiteral("Para utilizar esta funcionalidade é\r\nnecessário que exista pelo menos uma\r\n"
                                       "impressora instalada em seu sistema."));
  const MsgRequest &second = zorvtest::MessageLog()[1];
  EXPECT_EQ(second.level, 0);
  EXPECT_TRUE(second.indent);
  EXPECT_EQ(second.title, QStringLiteral("PROCEDIMENTO PARA RESOLUÇÃO DO PROBLEMA"));
  EXPECT_TRUE(second.text.startsWith(QStringLiteral("1) Fechar o aplicativo ZORV antes de continuar.\r\n2) Instalar")));
  EXPECT_TRUE(second.text.contains(QStringLiteral("2) Instalar uma impressora em seu sistema (CUPS).")));
  EXPECT_TRUE(second.text.endsWith(
      QStringLiteral("printer-driver-cups-pdf.\r\n3) Abrir o aplicativo ZORV e trabalhar normalmente.")));
  for (const MsgRequest &r : zorvtest::MessageLog())
    EXPECT_FALSE(r.text.contains(QStringLiteral("Windows"))) << r.text.toStdString();
}

TEST_F(PrinterTest, PrinterCanvasFontsFollowThePrinterResolution)
{
  ZCanvas *c = Printer().Canvas();
  EXPECT_EQ(c->Font.PixelsPerInch, 1200);
  CanvasSetFont(c, QStringLiteral("Times New Roman"), 11, 0, false);
  // Points become device pixels at 1200 to the inch: 11 x 1200 / 72 = 183.3, kept as 183. The
  // minus sign marks a character height, as in Windows fonts.
  EXPECT_EQ(c->Font.Height, -183);
  FontSetZoomedHeight(&c->Font, 10, 50);
  // 10 points at a zoom of 50 %: 10 x 1200 / 72 x 0.5 = 83.3, kept as 83.
  EXPECT_EQ(c->Font.Height, -83);
}

TEST_F(PrinterTest, CentredTextUsesThePrinterFont)
{
  const QString text = QStringLiteral("Relatório de análise de processos");
  const int w = Printer().Canvas()->TextWidth(text);
  EXPECT_GT(w, 100);
  // The left position is half of what the text leaves free, measured with the font now set on the
  // printer canvas.
  EXPECT_EQ(PrinterGetCenteredX(text), (Printer().PageWidth() - w) / 2);
}

TEST_F(PrinterTest, PageHeaderTexts)
{
  ASSERT_TRUE(Printer().BeginDoc());
  // The clock is passed in and not read by the header, so the fixed time of the fixture reaches
  // the page.
  PrinterDrawPageHeader(QStringLiteral("Análise de Processos"), QStringLiteral("Projeto Compras"), ClockNow(), 3, 12);
  // The canvas keeps the last settings for the caller.
  ZCanvas *c = Printer().Canvas();
  EXPECT_EQ(c->Font.Color, 0);
  EXPECT_EQ(c->Font.Style, 0);
  EXPECT_EQ(c->Font.Size(), 11);
  EXPECT_EQ(c->Brush.Color, 0xFFFFFF);
  EXPECT_EQ(c->Pen.Color, 0);
  // The PDF is complete only once the document has ended, so the tools run after this.
  ASSERT_TRUE(Printer().EndDoc());

  // The final dash sends the text to standard output, where RunTool collects it.
  const QString text = RunTool(Tool("pdftotext"), {QStringLiteral("-layout"), pdf_, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(QStringLiteral("Análise de Processos"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Projeto Compras"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("05/03/2024 14:07"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Página 3 / 12"))) << text.toStdString();

  // Layout: title centred at the top, the date box at the right edge, the page below it.
  const QString bbox = RunTool(Tool("pdftotext"), {QStringLiteral("-bbox"), pdf_, QStringLiteral("-")});
  // Finds the first word on the page that equals the given one and returns its box in points, with
  // y growing downwards. The word is escaped because it goes into a pattern, and a word that is
  // not found gives a null rectangle.
  auto wordBox = [&](const QString &word) {
    const QRegularExpression re(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">") +
                                QRegularExpression::escape(word) + QStringLiteral("<"));
    const auto m = re.match(bbox);
    return m.hasMatch() ? QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                 QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))
                        : QRectF();
  };
  const QRectF date = wordBox(QStringLiteral("05/03/2024"));
  const QRectF page = wordBox(QStringLiteral("Página"));
  const QRectF project = wordBox(QStringLiteral("Projeto"));
  const QRectF title = wordBox(QStringLiteral("Análise"));
  ASSERT_FALSE(date.isNull());
  ASSERT_FALSE(page.isNull());
  // An A4 page measures 595 x 842 points, so the date must start beyond 446 and the title within
  // the top 42.
  EXPECT_GT(date.left(), 595.0 * 0.75);
  EXPECT_LT(title.top(), project.top());
  EXPECT_NEAR(date.top(), project.top(), 3.0);
  EXPECT_GT(page.top(), date.bottom() - 1.0);
  EXPECT_LT(title.top(), 842.0 * 0.05);

  // The red box behind the date.
  if (!Tool("pdftoppm").isEmpty()) {
    // At 72 dots to the inch one pixel is one point, so the word boxes serve directly as pixel
    // positions. With -singlefile the tool adds only .png to the name, without a page number.
    const QString png = pdf_ + QStringLiteral("-r");
    RunTool(Tool("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf_, png});
    QImage img(png + QStringLiteral(".png"));
    ASSERT_FALSE(img.isNull());
    // Three pixels to the left of the date the box shows its bare background, clear of the digits.
    const QPoint inBox(qRound(date.left()) - 3, qRound(date.center().y()));
    EXPECT_EQ(img.pixelColor(inBox).red(), 255);
    EXPECT_LT(img.pixelColor(inBox).green(), 30);
  }
}

TEST_F(PrinterTest, HeaderOutsideADocumentDrawsNothing)
{
  PrinterDrawPageHeader(QStringLiteral("T"), QStringLiteral("S"), ClockNow(), 1, 1);
  // No document was begun, so the header must neither draw nor start one, and the output file does
  // not come into being.
  EXPECT_FALSE(QFile::exists(pdf_));
}

TEST_F(PrinterTest, ChartPageIsPortraitWithHeaderAndChart)
{
  // Landscape is set first so that the portrait page size checked at the end can only come from
  // the chart printing itself.
  PrinterSetOrientation(1);
  auto *set = new QBarSet(QStringLiteral("Custo"));
  *set << 10 << 25 << 7;
  auto *series = new QBarSeries;
  series->append(set);
  auto *chart = new QChart;
  chart->addSeries(series);
  chart->setTitle(QStringLiteral("Custos por processo"));
  auto *axisX = new QBarCategoryAxis;
  axisX->append({QStringLiteral("Compras"), QStringLiteral("Vendas"), QStringLiteral("Estoque")});
  chart->addAxis(axisX, Qt::AlignBottom);
  // Qt attaches an axis only when both the axis and the series already belong to the chart, hence
  // the order of these calls.
  series->attachAxis(axisX);
  // The view takes over the chart, which owns the series and the axis, so the bare allocations
  // above are released with the view.
  QChartView view(chart);
  view.resize(800, 500);

  PrinterPrintChartPage(&view, QStringLiteral("Relatório de custos"), QStringLiteral("Todos os modelos"), ClockNow());
  ASSERT_TRUE(QFile::exists(pdf_));
  // The call begins and ends the document on its own, leaving the printer free.
  EXPECT_FALSE(Printer().Printing());
  const QString text = RunTool(Tool("pdftotext"), {QStringLiteral("-layout"), pdf_, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(QStringLiteral("Relatório de custos"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Página 1 / 1"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("05/03/2024 14:07"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Custos por processo"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Vendas"))) << text.toStdString();
  // The chart stands inside its rectangle: 12 % to 88 % across, 12 % to 52 % down.
  const QString bbox = RunTool(Tool("pdftotext"), {QStringLiteral("-bbox"), pdf_, QStringLiteral("-")});
  // The match is case-sensitive, so custos in the page title is not taken. That leaves Custos from
  // the chart title and Vendas from the axis, the two words counted below.
  const QRegularExpression re(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">(Custos|Vendas)<"));
  int words = 0;
  for (auto it = re.globalMatch(bbox); it.hasNext(); ++words) {
    const auto m = it.next();
    // In points the rectangle runs from 71.4 to 523.6 across and from 101 to 437.8 down, with one
    // point of tolerance on each side.
    EXPECT_GE(m.captured(1).toDouble(), 595 * 0.12 - 1);
    EXPECT_LE(m.captured(3).toDouble(), 595 * 0.88 + 1);
    EXPECT_GE(m.captured(2).toDouble(), 842 * 0.12 - 1);
    EXPECT_LE(m.captured(4).toDouble(), 842 * 0.52 + 1);
  }
  EXPECT_EQ(words, 2);
  if (!Tool("pdfinfo").isEmpty()) {
    const QString info = RunTool(Tool("pdfinfo"), {pdf_});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12]")))) << info.toStdString();
  }
}

// An orientation given before the printer is made waits for its first use,
// and takes the same installed check as PrinterSetOrientation; a printer
// put in its place drops it.
TEST(PrinterOrientationWhenUsed, WaitsForThePrinterAndFollowsItsCheck)
{
  struct Case {
    const char *what;
    bool made, installed, replaced;
    int orientation;
    bool accepted;
    QPageLayout::Orientation want;
  };
  const Case cases[] = {
      {"not made yet: landscape at first use", false, true, false, 1, true, QPageLayout::Landscape},
      {"already made: at once", true, true, false, 1, true, QPageLayout::Landscape},
      {"portrait back", false, true, false, 0, true, QPageLayout::Portrait},
      {"no printer installed", false, false, false, 1, true, QPageLayout::Portrait},
      {"printer replaced before use", false, true, true, 1, true, QPageLayout::Portrait},
      {"a value that is no orientation", false, true, false, 7, false, QPageLayout::Portrait},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Taking the device out between cases brings back the state in which no printer has been made.
    Printer().SetDevice(nullptr);
    ZPrinter::SetPrinterListSource({});
    // Asking for the device makes the printer, so in this case the orientation finds one already
    // there.
    if (c.made)
      ASSERT_EQ(Printer().Device()->pageLayout().orientation(), QPageLayout::Portrait);
    if (!c.installed)
      ZPrinter::SetPrinterListSource([] { return QStringList(); });
    // The answer judges only the value: 1 is accepted even with no printer installed, while 7 is
    // refused at once.
    EXPECT_EQ(PrinterSetOrientationWhenUsed(c.orientation), c.accepted);
    QPrinter other(QPrinter::HighResolution);
    other.setOutputFormat(QPrinter::PdfFormat);
    if (c.replaced)
      Printer().SetDevice(&other);
    // Where no printer was made before, this call is the first use, at which the waiting
    // orientation is applied or dropped.
    EXPECT_EQ(Printer().Device()->pageLayout().orientation(), c.want);
    // The other printer is a local of this loop, so the shared printer must let go of it before
    // the round ends.
    Printer().SetDevice(nullptr);
  }
  ZPrinter::SetPrinterListSource({});
}
