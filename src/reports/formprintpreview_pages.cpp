// The page grid of the loaded model, its drawing for the preview and for
// pictures, and the printing of all or some pages.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <cmath>
#include <algorithm>

#include "formprintpreview.h"
#include "kclassmethodology.h"
#include "zcanvas.h"
#include "zodov_functions_canvas.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_files.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_printer.h"
#include "zprinter.h"

namespace {

const QString kBusyMessage = QStringLiteral(
    " IMPRESSÃO DE PROCESSO \r\n \r\n Sistema não pôde \r\n \r\n imprimir por que \r\n \r\n a impressora está "
    "ocupada ");

// Drops the fraction toward zero, so -2.7 becomes -2 and not -3.
int TruncToInt(double v) { return static_cast<int>(std::trunc(v)); }

// Number of pages of the given size needed to hold the value: 2500 over 1000 gives 3, 2000 gives
// 2. The result is at least 1, also for an empty or negative extent, so the grid built from it has
// a page.
int CeilDiv(int value, int size)
{
  if (size <= 0)
    return 1;
  return std::max(1, static_cast<int>(std::ceil(double(value) / size)));
}

// Corners of a page.
enum { kTopLeft = 0, kTopRight, kBottomLeft, kBottomRight };

// The farthest a caption or label can reach beyond its record, in model
// units: every character twice as wide as the font is high (wider than any
// glyph), each on a line of its own. Font sizes scale with the model, so
// the reach does not depend on the zoom.
long long TextReach(const QString &a, const QString &b, int fontSize)
{
  // With font size 0 the floor of 12 applies and gives 2 * 12 * 4 / 3 + 2 = 34 units a character,
  // so ten characters reach 40 + 340 = 380 units.
  const long long perChar = 2LL * std::max(fontSize, 12) * 4 / 3 + 2;
  return 40 + (static_cast<long long>(a.size()) + b.size()) * perChar;
}

// Stored values this large are clamped when drawn: never judged off a page.
constexpr long long kJudgedLimit = 1LL << 26;

}  // namespace

// Measures the page grid and opens a new metafile recording. True means that drawCanvas_ is ready
// and FinishDrawing must follow. False covers a missing printer and an exception, but also an
// unchanged scale while NeedsLayout is clear, so it is no sure sign of failure.
bool TfrmPrintPreview::PrepareLayout(const QString &, int orientation, bool printerMode, bool fitToPages)
{
  try {
    QPrinter *printer = Printer().Device();
    if (!printer)
      return false;
    // The page is the whole sheet: the margins are ours.
    printer->setFullPage(true);
    Preview.SetPrinter(printer);
    const int s = ReadScale();
    if (s == Preview.Scale && !NeedsLayout)
      return false;
    Preview.Scale = s;
    const auto wanted = orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (printer->pageLayout().orientation() != wanted)
      printer->setPageOrientation(wanted);
    Preview.SetMode(printerMode ? kClassPrintPreview::kModePrinter : kClassPrintPreview::kModeScreen);
    // Read only now, after scale, orientation and mode are set, as the whole grid below is derived
    // from it.
    const double f = Preview.EffectiveScale;
    const PrintRect scaled{TruncToInt(ModelExtent.l * f), TruncToInt(ModelExtent.t * f), TruncToInt(ModelExtent.r * f),
                           TruncToInt(ModelExtent.b * f)};
    const int pw = Preview.PrintableRect.Width(), ph = Preview.PrintableRect.Height();
    // The grid is counted from zero to the right and bottom edges, not over the extent's width, so
    // empty space to the left of the model takes up pages too.
    Preview.Columns = CeilDiv(scaled.r, pw);
    Preview.Rows = CeilDiv(scaled.b, ph);
    Preview.PageCount = Preview.Columns * Preview.Rows;
    // The preview records whole pages, while a picture records just the scaled extent and starts
    // at its corner.
    DrawRect = fitToPages ? PrintRect{0, 0, pw * Preview.Columns, ph * Preview.Rows} : scaled;
    DrawOrigin = QPoint(DrawRect.l, DrawRect.t);
    Metafile.SetWidth(std::max(1, DrawRect.Width()));
    Metafile.SetHeight(std::max(1, DrawRect.Height()));
    // metafileCanvas_ owns the recording and drawCanvas_ only points to it. When printing, the
    // same pointer leads to the printer's canvas instead, so the drawing code need not know which
    // it has.
    metafileCanvas_ = Metafile.CreateCanvas();
    drawCanvas_ = metafileCanvas_.get();
    return drawCanvas_ != nullptr;
  } catch (...) {
    return false;
  }
}

void TfrmPrintPreview::FinishDrawing()
{
  // Ending the recording completes the metafile.
  metafileCanvas_.reset();
  // The canvas it pointed to has just gone.
  drawCanvas_ = nullptr;
}

// Lays out, records and shows the model. DrawModel answers false when an object reached past the
// extent; the extent has grown by then, so one more round with the larger grid follows.
void TfrmPrintPreview::actPreviewExecute()
{
  try {
    const int orientation = rdbPortrait->isChecked() ? 0 : 1;
    LayoutDone = PrepareLayout(ModelID, orientation, false, true);
    if (LayoutDone) {
      if (!DrawModel()) {
        // The scale has not changed, so without this flag PrepareLayout would return at once and
        // no second recording would start.
        NeedsLayout = true;
        FinishDrawing();
        if (PrepareLayout(ModelID, orientation, false, true))
          DrawModel();
      }
      FinishDrawing();
      // Comes after FinishDrawing, since the metafile can be played back only when its recording
      // has ended.
      ShowPicture();
      NeedsLayout = false;
    }
  } catch (...) {
    FinishDrawing();
    LayoutDone = false;
  }
}

void TfrmPrintPreview::ShowPicture()
{
  UpdateArea();
  const QRect panel = Preview.FitPanel(width(), height(), Metafile.Width(), Metafile.Height());
  pnlPrintPreview->setGeometry(panel);
  // Kept at 1 or more, because a QImage with a zero or negative side is null and cannot be painted
  // on.
  const QSize size(std::max(1, panel.width() - 14), std::max(1, panel.height() - 14));
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    // The painter lives in its own block so that it has let go of the picture before the picture
    // is used below.
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    Metafile.Draw(p, QRect(QPoint(0, 0), size));
  }
  pageImage_ = Preview.FitPageImage(picture, size);
  pnlPrintPreview->setPixmap(QPixmap::fromImage(pageImage_));
}

QImage TfrmPrintPreview::PageImage() const { return pageImage_; }

// Draws one layer: 0 for pools, 1 for lanes, 2 for whatever is not a swimlane. Later layers cover
// earlier ones. The flag is only ever raised here, and only by the last layer.
void TfrmPrintPreview::DrawPass(int pass, bool &grew)
{
  for (int i = 0; i < ObjectCount; ++i) {
    kClassPrintObj &o = PrintObj[i];
    const bool pool = kClassMethodology::IsPoolType(o.OccType);
    const bool lane = kClassMethodology::IsLaneType(o.OccType);
    const bool other = !kClassMethodology::IsSwimlaneType(o.OccType);
    if ((pass == 0 && pool) || (pass == 1 && lane) || (pass == 2 && other)) {
      const bool ok = DrawObject(o);
      if (pass == 2 && !ok)
        grew = true;
    }
  }
}

// False asks the caller for a new layout, because an object of the last layer widened ModelExtent.
// PrintPages ignores the answer, as the grid must not change in the middle of a job.
bool TfrmPrintPreview::DrawModel()
{
  bool grew = false;
  DrawPass(0, grew);
  DrawPass(1, grew);
  grew = false;
  DrawPass(2, grew);
  return !grew;
}

// Gives a record the area it may draw in and the point of the model that falls on that area's
// corner: the current page's origin when printing, the recording's origin otherwise.
void TfrmPrintPreview::PlaceRecord(QRect &target, int &originX, int &originY) const
{
  if (Preview.Mode == kClassPrintPreview::kModePrinter) {
    target = Preview.PrintableRect.ToQRect();
    originX = PageOrigin.x();
    originY = PageOrigin.y();
  } else {
    target = QRect(0, 0, Preview.PrintableRect.Width(), Preview.PrintableRect.Height());
    originX = DrawOrigin.x();
    originY = DrawOrigin.y();
  }
}

// Draws one object and its connectors, then checks the extent. Even an object skipped as off the
// page goes through the last two steps.
bool TfrmPrintPreview::DrawObject(kClassPrintObj &o)
{
  o.Canvas = drawCanvas_;
  o.Zoom = Preview.Scale;
  o.DeviceFactor = Preview.DeviceFactor;
  PlaceRecord(o.TargetRect, o.OriginX, o.OriginY);
  if (!OffPrintedPage(o))
    o.Draw();
  // Its connectors may still cross the page.
  DrawConnectorsOf(o.ObjectOccID);
  // Tested after Draw, as some records measure themselves while drawing. With position 900, size
  // 150 and a right edge of 1000, the edge becomes 1052 and the answer is false; on the next round
  // 1050 fits and the answer is true.
  if (o.PositionX + o.SizeX > ModelExtent.r) {
    ModelExtent.r = o.PositionX + o.SizeX + 2;
    return false;
  }
  return true;
}

void TfrmPrintPreview::DrawConnectorsOf(const QString &occurrenceId)
{
  // The lists hold indexes into PrintCxn. An occurrence without connectors has no entry, which is
  // normal.
  const auto it = connectorsByEnd_.constFind(occurrenceId);
  if (it == connectorsByEnd_.constEnd())
    return;
  for (int index : *it) {
    kClassPrintCxn &c = PrintCxn[index];
    if (OffPrintedPage(c))
      continue;
    // The same record is drawn again for each page and each repeated layout, so every drawing
    // starts with its points reset.
    c.ResetPoints();
    c.Canvas = drawCanvas_;
    c.Zoom = Preview.Scale;
    c.EffectiveScale = Preview.EffectiveScale;
    PlaceRecord(c.TargetRect, c.OriginX, c.OriginY);
    c.Draw();
  }
}

// Takes a box in model units and tells whether it misses the page being printed. Every doubtful
// case answers false, because a needless drawing costs only time while a wrong skip loses part of
// the model.
bool TfrmPrintPreview::OffPrintedPage(long long left, long long top, long long right, long long bottom) const
{
  if (!SkipOffPageRecords || Preview.Mode != kClassPrintPreview::kModePrinter || Preview.EffectiveScale <= 0)
    return false;
  for (long long v : {left, top, right, bottom})
    if (v < -kJudgedLimit || v > kJudgedLimit)
      return false;
  // The whole sheet, margins included, and a little more.
  const double f = Preview.EffectiveScale;
  const PrintRect &area = Preview.PrintableRect;
  // In device units: margins of 100 and 80 give 2 * 100 + 4 = 204. Dividing by the scale below
  // turns the page into model units, so an origin of 1000 at scale 2 puts the left limit at (1000
  // - 204) / 2 = 398.
  const double pad = 2.0 * std::max({area.l, area.t, 0}) + 4;
  const double pageLeft = (PageOrigin.x() - pad) / f, pageTop = (PageOrigin.y() - pad) / f;
  const double pageRight = (PageOrigin.x() + area.Width() + pad) / f;
  const double pageBottom = (PageOrigin.y() + area.Height() + pad) / f;
  return right < pageLeft || left > pageRight || bottom < pageTop || top > pageBottom;
}

bool TfrmPrintPreview::OffPrintedPage(const kClassPrintObj &o) const
{
  // The title block measures itself as it draws, free text may flow out.
  if (o.OccType == 80 || o.OccType == 81)
    return false;
  const long long reach = TextReach(o.Name, o.Identifier, o.FontSize);
  // Positions below zero are drawn at the page's first pixel.
  const long long x = o.PositionX, y = o.PositionY;
  // An object may be stored smaller than its lanes need, so three lane sizes count when they are
  // larger than its own size.
  const long long w = std::max({o.SizeX, 3 * o.SizeLane, 0}), h = std::max({o.SizeY, 3 * o.SizeLane, 0});
  // The left and top limits use the stored position, the right and bottom ones the position as
  // drawn, so the box holds both places.
  return OffPrintedPage(x - reach, y - reach, std::max(x, 0LL) + w + reach,
                        std::max(y, 0LL) + h + reach);
}

bool TfrmPrintPreview::OffPrintedPage(const kClassPrintCxn &c) const
{
  // Either corner of a stored rectangle may be the smaller one, so the box is built from minimum
  // and maximum.
  long long l = std::min(c.OriginRect.left(), c.OriginRect.right()), r = std::max(c.OriginRect.left(), c.OriginRect.right());
  long long t = std::min(c.OriginRect.top(), c.OriginRect.bottom()), b = std::max(c.OriginRect.top(), c.OriginRect.bottom());
  const auto take = [&](long long x, long long y) {
    l = std::min(l, x);
    r = std::max(r, x);
    t = std::min(t, y);
    b = std::max(b, y);
  };
  take(c.DestinyRect.left(), c.DestinyRect.top());
  take(c.DestinyRect.right(), c.DestinyRect.bottom());
  // Keeps the loop inside the fixed point array whatever count was stored.
  const int n = std::clamp(c.PointCount, 0, kClassPrintCxn::kPointCapacity);
  for (int i = 0; i < n; ++i)
    take(c.StoredPoints[std::size_t(i)].x(), c.StoredPoints[std::size_t(i)].y());
  const long long reach = TextReach(c.Caption, QString(), 0);
  return OffPrintedPage(l - reach, t - reach, std::max(r, 0LL) + reach,
                        std::max(b, 0LL) + reach);
}

// ---- Printing ----

void TfrmPrintPreview::ShowBusy()
{
  QApplication::restoreOverrideCursor();
  MsgShowInfo(kBusyMessage);
}

QString TfrmPrintPreview::PdfJobFileName(const QString &folder, const QString &jobTitle)
{
  return PrinterPdfJobFileName(folder, jobTitle);
}

// Prints the given pages, counted from 1, as one job. False means that the job did not start and
// that the busy message has already restored the cursor.
bool TfrmPrintPreview::PrintPages(const std::vector<int> &pages, bool titleOnFirst, const QString &jobTitle)
{
  PrinterNamePdfJob(jobTitle);
  if (!Printer().BeginDoc()) {
    ShowBusy();
    return false;
  }
  drawCanvas_ = Printer().Canvas();
  bool first = true;
  for (int p : pages) {
    // Must come before DrawModel: it sets PageOrigin, which places the records and decides which
    // of them are skipped.
    SelectPage(p);
    // A new sheet is asked for between pages only, so the job does not begin with a blank one.
    if (!first)
      Printer().NewPage();
    // The title belongs to page 1 of the grid, not to the first sheet: a selection of 3 and 1
    // prints it on the second sheet, a selection of 2 and 3 not at all.
    if (titleOnFirst && p == 1)
      DrawPageTitle(drawCanvas_);
    DrawModel();
    DrawPageMarks(p, drawCanvas_);
    first = false;
  }
  Printer().EndDoc();
  drawCanvas_ = nullptr;
  return true;
}

// Prints all or the typed pages with the grid of the last layout, then returns to screen mode and
// asks for the preview again.
void TfrmPrintPreview::actPrintExecute()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (Printer().Printing()) {
    ShowBusy();
    return;
  }
  QPrinter *printer = Printer().Device();
  printer->setFullPage(true);
  printing_ = true;
  Preview.SetPrinter(printer);
  Preview.SetMode(kClassPrintPreview::kModePrinter);
  const QString jobTitle = DateTimeFormatFilePrefix() + FileNameSanitizeNoDots(ModelName);
  bool done = true, printed = false;
  if (rdbPrintAll->isChecked()) {
    std::vector<int> pages;
    for (int p = 1; p <= Preview.PageCount; ++p)
      pages.push_back(p);
    done = printed = PrintPages(pages, !AutoHeader, jobTitle);
  } else {
    ParsePageSelection(edtPage->text());
    // With no valid page typed, nothing is printed, yet done stays true, so the cursor is still
    // restored below.
    if (!SelectedPages.empty())
      done = printed = PrintPages(SelectedPages, true, jobTitle);
    edtPage->clear();
  }
  printing_ = false;
  Preview.SetMode(kClassPrintPreview::kModeScreen);
  actPreviewExecute();
  // After a failed start ShowBusy has already taken the wait cursor off. Override cursors form a
  // stack, so a second restore could remove someone else's.
  if (done)
    QApplication::restoreOverrideCursor();
  if (printed)
    PrinterTellPdfJob();
}

void TfrmPrintPreview::SelectPage(int page)
{
  if (Preview.Columns == 0 || page > Preview.PageCount || page < 1) {
    PageRow = 1;
    PageColumn = 1;
    CurrentPage = 1;
    return;
  }
  // Pages are numbered row by row. With 3 columns, page 5 gives 5 / 3 + 1 = row 2 and column 5 - 3
  // = 2; page 6 divides evenly, so it stays in row 2, column 3.
  PageRow = page / Preview.Columns + (page % Preview.Columns ? 1 : 0);
  PageColumn = page - (PageRow - 1) * Preview.Columns;
  CurrentPage = page;
  PageOrigin = QPoint((PageColumn - 1) * Preview.PrintableRect.Width(), (PageRow - 1) * Preview.PrintableRect.Height());
}

// Marks which sides of the current page lie on the border of the grid. It relies on the row and
// column left by SelectPage.
void TfrmPrintPreview::UpdatePageEdges()
{
  if (Preview.PageCount == 1) {
    EdgeLeft = EdgeRight = EdgeTop = EdgeBottom = true;
    return;
  }
  if (Preview.Rows == 1) {
    EdgeTop = EdgeBottom = true;
  } else {
    EdgeTop = PageRow == 1;
    EdgeBottom = PageRow == Preview.Rows;
  }
  if (Preview.Columns == 1) {
    EdgeLeft = EdgeRight = true;
  } else {
    EdgeLeft = PageColumn == 1;
    EdgeRight = PageColumn == Preview.Columns;
  }
}

QString TfrmPrintPreview::GetColumnLetters(int column)
{
  if (column < 1 || column > 104)
    return QStringLiteral("A");
  if (column <= 26)
    return QString(QChar(u'A' + column - 1));
  // Counting from zero makes 27 "AA" (1 and 0), 52 "AZ" (1 and 25) and 104 "CZ" (3 and 25).
  const int first = (column - 1) / 26, second = (column - 1) % 26;
  return QString(QChar(u'A' + first - 1)) + QChar(u'A' + second);
}

// The pages that meet at a crossing carry the same label there, so printed sheets can be matched.
// Row 1, column 1 has A1 at the bottom right; its right neighbour has A1 at the bottom left, the
// page below at the top right, and the diagonal one at the top left.
QString TfrmPrintPreview::GetCornerLabel(int corner) const
{
  switch (corner) {
    case kTopLeft: return GetColumnLetters(PageColumn - 1) + QString::number(PageRow - 1);
    case kTopRight: return GetColumnLetters(PageColumn) + QString::number(PageRow - 1);
    case kBottomLeft: return GetColumnLetters(PageColumn - 1) + QString::number(PageRow);
    default: return GetColumnLetters(PageColumn) + QString::number(PageRow);
  }
}

void TfrmPrintPreview::DrawPageMarks(int page, ZCanvas *canvas)
{
  UpdatePageEdges();
  DrawCornerLabels(canvas);
  DrawPageFrame(page, canvas, 0x000000);
}

void TfrmPrintPreview::DrawCornerLabels(ZCanvas *canvas)
{
  CanvasSetBrush(canvas, bsSolid, 0x000000);
  CanvasSetPlainPen(canvas, 1, pmCopy, psSolid, 0x000000);
  canvas->Font.Name = QStringLiteral("Verdana");
  canvas->Font.SetSize(7);
  canvas->Font.Color = 0xFFFFFF;
  canvas->Font.Style = 0;
  const PrintRect &page = Preview.PageRect;
  // In the order of the corner constants. A corner is labelled only where neither of its sides is
  // an outer edge, that is, where other sheets join.
  const bool shown[4] = {!EdgeTop && !EdgeLeft, !EdgeTop && !EdgeRight, !EdgeBottom && !EdgeLeft,
                         !EdgeBottom && !EdgeRight};
  for (int corner = 0; corner < 4; ++corner) {
    if (!shown[corner])
      continue;
    const QString text = GetCornerLabel(corner);
    const int cx = canvas->TextWidth(text), cy = canvas->TextHeight(text);
    // The box is one and a half times the text, and the text starts a quarter in, which centres
    // it: a width of 40 gives a box of 60 with 10 free on each side.
    const int bw = TruncToInt(1.5 * cx), bh = TruncToInt(1.5 * cy);
    const int left = (corner == kTopLeft || corner == kBottomLeft) ? page.l : page.r - bw;
    const int top = (corner == kTopLeft || corner == kTopRight) ? page.t : page.b - bh;
    // Set again on each turn, since the clear brush for the previous text would leave this box
    // unfilled.
    CanvasSetBrush(canvas, bsSolid, 0x000000);
    canvas->Rectangle(left, top, left + bw, top + bh);
    canvas->Brush.Style = bsClear;
    canvas->TextOut(left + TruncToInt(0.25 * cx), top + TruncToInt(0.25 * cy), text);
  }
}

void TfrmPrintPreview::DrawPageFrame(int page, ZCanvas *canvas, int color)
{
  SelectPage(page);
  canvas->Brush.Style = bsClear;
  // Printer pens grow with the resolution: a ratio of 6.25 gives a thick line of 25 and a thin one
  // of 6. Other canvases use 4 and 1.
  const double ratio = canvas == Printer().Canvas() ? Preview.DpiRatio : 1.0;
  const int thick = std::max(1, TruncToInt(4 * ratio));
  const int thin = std::max(1, TruncToInt(ratio));
  const PrintRect &pr = Preview.PrintableRect;
  const PrintRect &pg = Preview.PageRect;
  auto line = [&](bool edge, int x0, int y0, int x1, int y1) {
    CanvasSetPlainPen(canvas, edge ? thick : thin, pmCopy, psSolid, edge ? color : 0xC0C0C0);
    canvas->MoveTo(x0, y0);
    canvas->LineTo(x1, y1);
  };
  // Lines stop at the printable area on an outer edge but run on through the margin where another
  // sheet joins.
  const int top = EdgeTop ? pr.t : pg.t, bottom = EdgeBottom ? pr.b : pg.b;
  const int left = EdgeLeft ? pr.l : pg.l, right = EdgeRight ? pr.r : pg.r;
  line(EdgeLeft, pr.l, top, pr.l, bottom);
  if (EdgeRight) {
    line(true, pr.r, top, pr.r, bottom);
  } else {
    // On an inner right side only two short marks in the margins are drawn, not a line through the
    // model. The inner bottom side is treated the same way.
    line(false, pr.r, pr.t, pr.r, pg.t);
    line(false, pr.r, pr.b, pr.r, pg.b);
  }
  line(EdgeTop, left, pr.t, right, pr.t);
  if (EdgeBottom) {
    line(true, left, pr.b, right, pr.b);
  } else {
    line(false, pr.l, pr.b, pg.l, pr.b);
    line(false, pr.r, pr.b, pg.r, pr.b);
  }
}

void TfrmPrintPreview::DrawPageTitle(ZCanvas *canvas)
{
  const QString text = QStringLiteral("  ") + ModelName + QStringLiteral("  ");
  const PrintRect &pr = Preview.PrintableRect;
  const PrintRect &pg = Preview.PageRect;
  const int boxHeight = pr.t - pg.t;
  canvas->Font.Name = QStringLiteral("Verdana");
  canvas->Font.Color = 0x000000;
  canvas->Font.Style = fsBold;
  // The title fills 65 percent of the top margin: a margin of 100 gives a height of 65. The floor
  // of 1 covers a page without a margin.
  canvas->Font.Height = std::max(1, TruncToInt(0.65 * boxHeight));
  canvas->Brush.Style = bsClear;
  const int h = canvas->TextHeight(text);
  canvas->TextOut(pr.l, pg.t + (boxHeight - h) / 2, text);
}

// Collects runs of digits in the order typed; any other character just separates them. A range is
// not expanded: "2-5" selects pages 2 and 5.
void TfrmPrintPreview::ParsePageSelection(const QString &text)
{
  SelectedPages.clear();
  const QString t = text.trimmed();
  QString digits;
  auto close = [&] {
    // Runs of more than two digits are dropped, so 99 is the highest page that can be picked.
    // Zero, pages beyond the grid and repeated pages are left out as well.
    if (!digits.isEmpty() && digits.size() <= 2) {
      const int n = digits.toInt();
      if (n >= 1 && n <= Preview.PageCount &&
          std::find(SelectedPages.begin(), SelectedPages.end(), n) == SelectedPages.end())
        SelectedPages.push_back(n);
    }
    digits.clear();
  };
  for (const QChar ch : t) {
    if (ch >= u'0' && ch <= u'9')
      digits += ch;
    else
      close();
  }
  // The last number has no separator after it and would otherwise be lost.
  close();
}
