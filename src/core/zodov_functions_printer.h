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
QPoint PrinterGetDpi();
int PrinterGetCenteredX(const QString &text);
// Draws the report header on the current page of a document being printed.
void PrinterDrawPageHeader(const QString &title, const QString &subtitle, const QDateTime &dateTime,
                           int pageNumber, int pageCount);
// Prints the chart alone on one portrait page under the header.
void PrinterPrintChartPage(QChartView *chart, const QString &title, const QString &subtitle,
                           const QDateTime &dateTime);
bool MsgShowPrinterRequired();
