/*
 * Prints a report result as a bordered table over as many pages as it needs. Prepare measures the
 * fonts and texts, fixes the column widths and page breaks, and refuses a table that does not fit;
 * Print then opens the document and DrawRows paints from those measurements. The result and the
 * text function are used in both passes, so they must give the same rows and texts until Print
 * returns.
 */
#include "kclassprintdbgrid.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "reportresult.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_printer.h"
#include "zprinter.h"

namespace {

QFont HeaderFont(QPaintDevice *device)
{
  QFont f(QStringLiteral("Times New Roman"));
  f.setPointSize(9);
  f.setBold(true);
  // Binding the font to the device makes its point size resolve at the printer's resolution, so
  // measuring and painting agree.
  return QFont(f, device);
}

QFont BodyFont(QPaintDevice *device)
{
  QFont f(QStringLiteral("Times New Roman"));
  f.setPointSize(7);
  return QFont(f, device);
}

bool RightAligned(const kReportResult &result, int field)
{
  // Record 0 decides the alignment for the whole column.
  DatasetField f = result.Field(0, field);
  FieldApplyDisplayFormat(f);
  return f.alignment == taRightJustify;
}

}  // namespace

void kClassPrintDBGrid::SetGrid(const kReportResult *result, TextOf textOf)
{
  // Only the pointer is kept, so the caller's result must outlive the printing.
  result_ = result;
  textOf_ = textOf;
}

bool kClassPrintDBGrid::Prepare()
{
  if (!result_ || !textOf_)
    return false;
  QPrinter *device = Printer().Device();
  ColumnCount = result_->FieldCount();
  RowCount = result_->RecordCount();
  // Nineteen columns is the most that is accepted.
  if (ColumnCount >= 20) {
    MsgShowError(QStringLiteral(
        " EXCEÇÃO DE RELATÓRIO \r\n \r\n Relatório deve possuir \r\n \r\n menos que vinte colunas "));
    return false;
  }
  const QFontMetrics header(HeaderFont(device), device);
  const QFontMetrics body(BodyFont(device), device);
  HeaderHeight = 2 * header.height();
  RowHeight = int(1.4 * body.height());
  const int W = Printer().PageWidth(), H = Printer().PageHeight();
  ColumnGap = int(0.02 * W);
  TopMargin = int(0.1 * H);
  BottomLimit = int(0.98 * H);
  PageCount = 1;
  // Entry 0 is a filler, so that PageBreaks[n] is the last row of page n, counting pages from 1.
  PageBreaks.assign(1, 0);
  int y = TopMargin + HeaderHeight;
  for (int i = 0; i < RowCount; ++i) {
    y += RowHeight;
    // Row i no longer fits, so row i - 1 closes the page and y restarts with row i already
    // counted. With top margin 100, header 40, row 20 and limit 200, rows 0 to 2 end at 160, 180
    // and 200; row 3 would reach 220, so 2 is stored.
    if (y > BottomLimit) {
      PageBreaks.push_back(i - 1);
      ++PageCount;
      y = TopMargin + HeaderHeight + RowHeight;
    }
  }
  Columns.assign(std::size_t(ColumnCount), {});
  for (int c = 0; c < ColumnCount; ++c) {
    Columns[std::size_t(c)].Name = result_->names.at(c);
    Columns[std::size_t(c)].Width = header.horizontalAdvance(result_->names.at(c));
  }
  // Every text is measured, so a column is as wide as its widest cell or its name, whichever is
  // larger.
  for (int r = 0; r < RowCount; ++r)
    for (int c = 0; c < ColumnCount; ++c)
      Columns[std::size_t(c)].Width =
          std::max(Columns[std::size_t(c)].Width, body.horizontalAdvance(textOf_(*result_, r, c)));
  // One gap per column and one more for the outer edges: widths 100, 200 and 150 with gap 20 take
  // 450 + 80 = 530. On a page 1000 wide the left margin is then 235.
  long long table = (ColumnCount + 1) * (long long)ColumnGap;
  for (const kClassGridColum &column : Columns)
    table += column.Width;
  if (table > W) {
    MsgShowError(QStringLiteral(" IMPRESSÃO DE RELATÓRIO \r\n \r\n Favor reduzir o número de colunas \r\n \r\n para "
                                "ajustar os dados com a largura da página "));
    return false;
  }
  LeftMargin = int((W - table) / 2);
  return true;
}

bool kClassPrintDBGrid::Print()
{
  // Measured before the document begins, so a refusal prints nothing.
  if (!Prepare() || !Printer().BeginDoc())
    return false;
  CurrentPage = 1;
  PrinterDrawPageHeader(Title, Subtitle, QDateTime::currentDateTime(), 1, PageCount);
  DrawRows();
  return Printer().EndDoc();
}

void kClassPrintDBGrid::DrawHeaderRow()
{
  QPainter *p = Printer().Canvas()->Painter();
  QPaintDevice *device = Printer().Device();
  p->setFont(HeaderFont(device));
  p->setPen(QPen(Qt::black, 3));
  p->setBrush(QColor(0x80, 0x80, 0x80));
  const QFontMetrics fm(p->font(), device);
  // Boxes start half a gap in and texts a full gap in, which leaves half a gap on each side of the
  // text. With margin 235, gap 20 and width 100, the box runs from 245 to 365 and the text from
  // 255.
  int x = LeftMargin + ColumnGap / 2;
  for (const kClassGridColum &column : Columns) {
    p->drawRect(QRect(QPoint(x, TopMargin), QPoint(x + column.Width + ColumnGap, TopMargin + HeaderHeight)));
    x += column.Width + ColumnGap;
  }
  p->setPen(Qt::white);
  // drawText takes the baseline, so the ascent is added to the centred top: 100 + (40 - 20) / 2 +
  // 16 = 126.
  const int y = TopMargin + (HeaderHeight - fm.height()) / 2 + fm.ascent();
  x = LeftMargin + ColumnGap;
  for (const kClassGridColum &column : Columns) {
    p->drawText(x + (column.Width - fm.horizontalAdvance(column.Name)) / 2, y, column.Name);
    x += column.Width + ColumnGap;
  }
}

void kClassPrintDBGrid::DrawRows()
{
  QPainter *p = Printer().Canvas()->Painter();
  QPaintDevice *device = Printer().Device();
  std::vector<bool> right(Columns.size());
  for (std::size_t c = 0; c < Columns.size(); ++c)
    right[c] = RightAligned(*result_, int(c));
  // DrawHeaderRow leaves its bold font and grey brush on the painter, so this must follow each
  // call to it. The white pen it leaves is replaced at the start of each row.
  auto body = [&] {
    p->setFont(BodyFont(device));
    p->setBrush(Qt::white);
  };
  DrawHeaderRow();
  body();
  const QFontMetrics fm(BodyFont(device), device);
  int r = TopMargin + HeaderHeight;
  for (int i = 0; i < RowCount; ++i) {
    p->setPen(QPen(Qt::black, 3));
    int x = LeftMargin + ColumnGap / 2;
    for (const kClassGridColum &column : Columns) {
      p->drawRect(QRect(QPoint(x, r), QPoint(x + column.Width + ColumnGap, r + RowHeight)));
      x += column.Width + ColumnGap;
    }
    const int t = r + (RowHeight - fm.height()) / 2 + fm.ascent();
    x = LeftMargin + ColumnGap;
    for (std::size_t c = 0; c < Columns.size(); ++c) {
      const QString text = textOf_(*result_, i, int(c));
      const int offset = right[c] ? Columns[c].Width - fm.horizontalAdvance(text) : 0;
      p->drawText(x + offset, t, text);
      x += Columns[c].Width + ColumnGap;
    }
    r += RowHeight;
    // The page test comes first because PageBreaks has PageCount entries; on the last page the
    // index would be past the end.
    if (CurrentPage < PageCount && i == PageBreaks[std::size_t(CurrentPage)]) {
      r = TopMargin + HeaderHeight;
      ++CurrentPage;
      Printer().NewPage();
      PrinterDrawPageHeader(Title, Subtitle, QDateTime::currentDateTime(), CurrentPage, PageCount);
      DrawHeaderRow();
      body();
    }
  }
}
