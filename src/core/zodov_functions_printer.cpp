/*
 * Checks and sets up the shared Printer(), names and reports PDF jobs, and prints a page that
 * holds a header and a chart. Most set-up functions first ask PrinterIsInstalled and return a
 * harmless value when it says no. PrinterPrintChartPage shows the full path: orientation, page
 * size, BeginDoc, header, chart, EndDoc. The header draws only while a job is open, and its text
 * positions depend on the font set just before each measurement.
 */
#include "zodov_functions_printer.h"
#include "zodov_functions_convert.h"

#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPageLayout>
#include <cmath>

#include "programlocale.h"
#include "zodov_constants.h"
#include "zodov_functions_canvas.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_messages.h"
#include "zprinter.h"

namespace {

int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

// Lays the chart out for its geometry now. A chart that fits its margins
// or its axis labels to its laid-out plot area (room for turned labels,
// which names have room) takes another pass: a pass that moved the margins
// or changed what an axis shows leaves the layout asking for another.
void LayOutChart(QChart *chart)
{
  if (!chart->layout())
    return;
  // The limit of four passes ends the loop for a chart whose margins never settle.
  for (int pass = 0; pass < 4; ++pass) {
    const QMargins before = chart->margins();
    // Without this, activate would do nothing on a layout that already counts as activated.
    chart->layout()->invalidate();
    chart->layout()->activate();
    if (chart->margins() == before && chart->layout()->isActivated())
      break;
  }
}

}  // namespace

bool MsgShowPrinterRequired()
{
  // Both results are stored before they are combined, so the second box appears even when the
  // first one failed.
  const bool a = MsgShowTitled(QStringLiteral("REQUISITO DE AMBIENTE NÃO ATENDIDO"),
                               QStringLiteral("Para utilizar esta funcionalidade é\r\n"
                                              "necessário que exista pelo menos uma\r\n"
                                              "impressora instalada em seu sistema."),
                               false, 2);
  const bool b = MsgShowTitled(
      QStringLiteral("PROCEDIMENTO PARA RESOLUÇÃO DO PROBLEMA"),
      QStringLiteral("1) Fechar o aplicativo ZORV antes de continuar.\r\n"
                     "2) Instalar uma impressora em seu sistema (CUPS). Se não for possível instalar uma "
                     "impressora, instale uma impressora PDF, como por exemplo o pacote printer-driver-cups-pdf.\r\n"
                     "3) Abrir o aplicativo ZORV e trabalhar normalmente."),
      true, 0);
  return a && b;
}

// Tries the plain name first, then numbers from 1: with "Report.pdf" and "Report (1).pdf" present
// the result is "Report (2).pdf". The file itself is not created here.
QString PrinterPdfJobFileName(const QString &folder, const QString &jobTitle)
{
  const QString base = QDir(folder).filePath(jobTitle);
  QString name = base + QStringLiteral(".pdf");
  for (int n = 1; QFileInfo::exists(name); ++n)
    name = base + QStringLiteral(" (%1).pdf").arg(n);
  return name;
}

void PrinterNamePdfJob(const QString &jobTitle)
{
  QPrinter *printer = Printer().Device();
  printer->setDocName(jobTitle);
  // The document name is set for every printer, but only PDF output needs a file name.
  if (printer->outputFormat() != QPrinter::PdfFormat)
    return;
  const QString current = printer->outputFileName();
  // A new job stays in the folder of the current output file; with no file set it goes to the home
  // folder.
  const QString folder = current.isEmpty() ? QDir::homePath() : QFileInfo(current).absolutePath();
  printer->setOutputFileName(PrinterPdfJobFileName(folder, jobTitle));
}

// Call it after the job has ended, as it looks for the written file. False means that the output
// is not PDF or the file does not exist, and then no message is shown.
bool PrinterTellPdfJob()
{
  QPrinter *printer = Printer().Device();
  if (printer->outputFormat() != QPrinter::PdfFormat || !QFileInfo::exists(printer->outputFileName()))
    return false;
  MsgShowInfo(QStringLiteral(" IMPRESSÃO EM ARQUIVO PDF \r\n \r\n O documento foi salvo no arquivo \r\n \r\n ") +
              QDir::toNativeSeparators(printer->outputFileName()) + u' ');
  return true;
}

bool PrinterIsInstalled(bool showMessages)
{
  bool installed = false;
  try {
    if (!Printer().Printers().isEmpty()) {
      QPrinter *p = Printer().Device();
      // A printer in the list is not enough: the device and its page layout must be valid too. An
      // exception on the way counts as not installed.
      installed = p && p->isValid() && p->pageLayout().isValid();
    }
  } catch (...) {
    installed = false;
  }
  if (!installed && showMessages)
    MsgShowPrinterRequired();
  return installed;
}

bool PrinterSetOrientation(int orientation)
{
  if (orientation != 0 && orientation != 1)
    return false;
  // The orientation is applied to the device at once, so a usable printer is required here.
  if (!PrinterIsInstalled(false))
    return false;
  return Printer().Device()->setPageOrientation(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool PrinterSetOrientationWhenUsed(int orientation)
{
  if (orientation != 0 && orientation != 1)
    return false;
  // Only hands the orientation to Printer() for later, without checking for a printer, so true
  // does not mean that one is installed.
  Printer().SetOrientationWhenUsed(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
  return true;
}

// Without a usable resolution both values are 1, so callers can divide by them.
QPoint PrinterGetDpi()
{
  if (!PrinterIsInstalled(false))
    return QPoint(1, 1);
  QPrinter *p = Printer().Device();
  const int x = p->logicalDpiX(), y = p->logicalDpiY();
  if (x <= 0 || y <= 0)
    return QPoint(1, 1);
  return QPoint(x, y);
}

// Measures with the canvas's current font, so set the font first. On a page 5000 wide, text 1000
// wide starts at 2000; text wider than the page gives a negative start.
int PrinterGetCenteredX(const QString &text)
{
  if (!PrinterIsInstalled(false))
    return 1;
  return (Printer().PageWidth() - Printer().Canvas()->TextWidth(text)) / 2;
}

void PrinterDrawPageHeader(const QString &title, const QString &subtitle, const QDateTime &dateTime,
                           int pageNumber, int pageCount)
{
  if (!Printer().Printing())
    return;
  ZCanvas *c = Printer().Canvas();
  const int W = Printer().PageWidth();
  const int H = Printer().PageHeight();
  const QString times = QStringLiteral("Times New Roman");

  const int y0 = Trunc(0.015 * H);
  CanvasSetFont(c, times, 17, clBlue, true);
  // Set before the title is measured, so that its width and height are those of the final style.
  c->Font.Style = fsBold | fsUnderline;
  c->TextOut(PrinterGetCenteredX(title), y0, title);
  // Leaves 0.4 of the top margin below the title: with a page height of 7100, y0 is 106, and a
  // title 300 high puts the subtitle at 448.
  const int y1 = Trunc(c->TextHeight(title) + 1.4 * y0);

  CanvasSetFont(c, times, 11, clBlue, false);
  c->TextOut(PrinterGetCenteredX(subtitle), y1, subtitle);

  const QString date = FormatDateTime(FmtDmy + QStringLiteral(" hh:nn"), dateTime);
  CanvasSetFont(c, times, 11, clWhite, true);
  const int tw = c->TextWidth(date);
  const int th = c->TextHeight(date);
  // The box is 1.2 text widths wide, and the date starts 0.1 widths inside it. With W 5000 and a
  // date 600 wide, the box runs from 4160 to 4880 and the text starts at 4220.
  const int left = Trunc(W - 1.4 * tw), right = Trunc(W - 0.2 * tw);
  const int top = y1, bottom = y1 + th;
  CanvasSetPenAndBrush(c, 1, pmCopy, psSolid, clRed, bsSolid, clRed);
  c->Rectangle(left, top, right, bottom);
  c->TextOut(Trunc(W - 1.3 * tw), y1, date);

  const QString page = QStringLiteral("Página ") + QString::number(pageNumber) + QStringLiteral(" / ") +
                       QString::number(pageCount);
  CanvasSetFont(c, times, 11, clBlack, false);
  // Replaces the red brush left by the date box before the page number is drawn.
  CanvasSetBrush(c, bsSolid, clWhite);
  CanvasSetPlainPen(c, 1, pmCopy, psSolid, clBlack);
  const int pw = c->TextWidth(page);
  // Centred under the date box: with the box from 4160 to 4880, a text 400 wide starts at 4320.
  c->TextOut(left + (right - left - pw) / 2, bottom + Trunc(0.1 * c->TextHeight(page)), page);
}

bool PrinterPrintChartPage(QChartView *chart, const QString &title, const QString &subtitle,
                           const QDateTime &dateTime)
{
  // The orientation comes first because the page width and height read below depend on it. This
  // call also stops the job when no printer is usable.
  if (!chart || !PrinterSetOrientation(0))
    return false;
  const int W = Printer().PageWidth();
  const int H = Printer().PageHeight();
  const QRect target(QPoint(Trunc(0.12 * W), Trunc(0.12 * H)), QPoint(Trunc(0.88 * W), Trunc(0.52 * H)));
  if (!Printer().BeginDoc())
    return false;
  PrinterDrawPageHeader(title, subtitle, dateTime, 1, 1);
  // The chart is laid out for the rectangle at screen resolution, so its
  // fonts and margins keep their proportions on paper, then put back.
  QChart *c = chart->chart();
  // Without a chart in a scene the page is still printed, with its header alone.
  if (c && c->scene()) {
    const int dpi = std::max(Printer().Device()->logicalDpiY(), 1);
    // Converts printer dots to 96 per inch: a target 3600 dots wide at 600 dpi gives a chart 576
    // wide. The lower limit of 1 on the resolution keeps the division valid.
    const QSizeF logical(target.width() * 96.0 / dpi, target.height() * 96.0 / dpi);
    const QRectF saved = c->geometry();
    c->setGeometry(QRectF(saved.topLeft(), logical));
    LayOutChart(c);
    QPainter *painter = Printer().Canvas()->Painter();
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->setRenderHint(QPainter::Antialiasing, true);
    // Scales the area the chart was just laid out in up to the whole target rectangle.
    c->scene()->render(painter, QRectF(target), QRectF(saved.topLeft(), logical), Qt::IgnoreAspectRatio);
    painter->restore();
    c->setGeometry(saved);
    // The layout is run again so that the chart on screen fits its old geometry, not the printed
    // one.
    LayOutChart(c);
  }
  return Printer().EndDoc();
}
