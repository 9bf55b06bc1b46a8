#pragma once
#include <QDateTime>
#include <QPoint>
#include <QString>

class QChartView;

// Helpers around the current printer (ZPrinter). Positions are printer
// pixels of the current page.

bool PrinterIsInstalled(bool showMessages);
// 0 portrait, 1 landscape.
bool PrinterSetOrientation(int orientation);
// The same, left to the printer's first use when it is not made yet; false
// only for a value other than 0 and 1.
bool PrinterSetOrientationWhenUsed(int orientation);
QPoint PrinterGetDpi();
int PrinterGetCenteredX(const QString &text);
// Draws the report header on the current page of a document being printed.
void PrinterDrawPageHeader(const QString &title, const QString &subtitle, const QDateTime &dateTime,
                           int pageNumber, int pageCount);
// Prints the chart alone on one portrait page under the header.
bool PrinterPrintChartPage(QChartView *chart, const QString &title, const QString &subtitle,
                           const QDateTime &dateTime);
bool MsgShowPrinterRequired();

// A job printed to a PDF file (no print queue, or the file chosen in the
// print dialog) gets a fresh file of its own, named after the job, in the
// folder of the printer's last file: a printout never replaces another.
QString PrinterPdfJobFileName(const QString &folder, const QString &jobTitle);
// Names the current printer's next file; nothing when it prints to a queue.
void PrinterNamePdfJob(const QString &jobTitle);
// After a job: when it went to a PDF file that now exists, tells the user
// where; true when it did.
bool PrinterTellPdfJob();
