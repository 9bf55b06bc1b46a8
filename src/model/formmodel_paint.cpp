#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "formmodel.h"
#include "formmodel_canvas_p.h"
#include "kclassmethodology.h"
#include "kmodelhost.h"
#include "zcanvas.h"
#include "zodov_functions_canvas.h"
#include "zodov_functions_printer.h"
#include "zprinter.h"

// Only the paint handler draws. Every paint redraws the visible part: pools,
// then lanes, unselected objects with their connectors, selected objects
// with theirs, selected connectors once more, then the page grid.

void TfrmModel::paintEvent(QPaintEvent *event)
{
  const QSize size = viewport()->size();
  if (buffer_.size() != size && !size.isEmpty()) {
    buffer_ = QImage(size, QImage::Format_RGB32);
    canvas_->SetDevice(&buffer_);
  }
  if (!canvas_->Begin())
    return;
  canvas_->Painter()->setClipRect(event->rect());
  canvas_->Painter()->fillRect(event->rect(), Qt::white);
  if (!paintNothing_) {
    PaintModel(event->rect());
    if (OverlayPainter)
      OverlayPainter(*canvas_);
    PaintEditOverlay();
  }
  canvas_->End();
  QPainter screen(viewport());
  screen.drawImage(event->rect().topLeft(), buffer_, event->rect());
}

QImage TfrmModel::Render()
{
  return viewport()->grab().toImage();
}

bool TfrmModel::ObjectVisibleIn(const comTObj &o, const QRect &r) const
{
  // Captions outside the shape and shadows reach past the bounds.
  const int mx = std::max(o.Width, 160 * zoom_ / 100) + 8;
  const int my = std::max(o.Height, 96 * zoom_ / 100) + 8;
  return o.Left - mx <= r.right() && o.Left + o.Width + mx >= r.left() && o.Top - my <= r.bottom() &&
         o.Top + o.Height + my >= r.top();
}

bool TfrmModel::ConnectorVisibleIn(const comTCxn &c, const QRect &r) const
{
  const comTObj *a = c.cOrigin(), *b = c.cDestiny();
  if (!a || !b)
    return false;
  // Routes run around their ends; captions sit beside them.
  const int m = 112 * zoom_ / 100 + 8;
  const int l = std::min(a->Left, b->Left) - m, t = std::min(a->Top, b->Top) - m;
  const int rr = std::max(a->Left + a->Width, b->Left + b->Width) + m;
  const int bb = std::max(a->Top + a->Height, b->Top + b->Height) + m;
  return l <= r.right() && rr >= r.left() && t <= r.bottom() && bb >= r.top();
}

void TfrmModel::PaintConnectorsOfObject(const comTObj &object)
{
  auto it = byEnd_.constFind(&object);
  if (it == byEnd_.constEnd())
    return;
  for (comTCxn *c : *it) {
    if (!ConnectorVisibleIn(*c, paintClip_))
      continue;
    c->cDraw(0, 0);
    if (drawLog_)
      drawLog_->push_back(c->cConnectorOccID);
  }
}

void TfrmModel::PaintModel(const QRect &clip)
{
  ZCanvas &canvas = *canvas_;
  paintClip_ = clip;
  if (drawLog_)
    drawLog_->clear();
  byEnd_.clear();
  for (const auto &c : connectors_) {
    if (c->cOrigin())
      byEnd_[c->cOrigin()].push_back(c.get());
    if (c->cDestiny() && c->cDestiny() != c->cOrigin())
      byEnd_[c->cDestiny()].push_back(c.get());
  }
  auto draw = [&](comTObj &o) {
    if (!ObjectVisibleIn(o, clip))
      return;
    o.cDraw();
    if (drawLog_)
      drawLog_->push_back(o.cObjectOccID);
  };
  // Swimlanes: pools under lanes.
  const bool frozen = host_.FrozenLanes() && !ScrollInProgress;
  for (const auto &o : objects_)
    if (kClassMethodology::IsPoolType(o->cObjOccType)) {
      o->cShowVirtualHeaders = frozen;
      draw(*o);
    }
  for (const auto &o : objects_)
    if (kClassMethodology::IsLaneType(o->cObjOccType)) {
      o->cShowVirtualHeaders = frozen;
      draw(*o);
    }
  for (bool selected : {false, true})
    for (const auto &o : objects_) {
      if (o->cSelected != selected)
        continue;
      if (!kClassMethodology::IsSwimlaneType(o->cObjOccType))
        draw(*o);
      PaintConnectorsOfObject(*o);
    }
  for (const auto &c : connectors_)
    if (c->cSelected && ConnectorVisibleIn(*c, clip)) {
      c->cDraw(0, 0);
      if (drawLog_)
        drawLog_->push_back(c->cConnectorOccID);
    }
  if (host_.PageBreaks()) {
    const QRect page = GetPrintablePageRect();
    std::vector<int> xs, ys;
    PageBreakLines(page, xs, ys);
    CanvasSetPlainPen(&canvas, 1, pmCopy, psSolid, 0xC0C0C0);
    const QSize client = viewport()->size();
    for (int x : xs) {
      canvas.MoveTo(x, 0);
      canvas.LineTo(x, client.height());
    }
    for (int y : ys) {
      canvas.MoveTo(0, y);
      canvas.LineTo(client.width(), y);
    }
  }
  byEnd_.clear();
}

double TfrmModel::GetPrinterScreenRatio(int printerDpi, int screenDpi)
{
  if (printerDpi <= 0 || screenDpi <= 0)
    return 1.0;
  return (printerDpi * 100 / screenDpi) * 0.01;
}

QRect TfrmModel::GetPrintablePageRect() const
{
  if (pageRectKnown_)
    return pageRect_;
  pageRectKnown_ = true;
  const QPoint dpi = PrinterGetDpi();
  const int width = Printer().PageWidth(), height = Printer().PageHeight();
  const double ratio = GetPrinterScreenRatio(dpi.x(), 96);
  const int mx = int(dpi.x() * 0.31496062992125984), my = int(dpi.y() * 0.31496062992125984);
  if (width <= 0 || height <= 0) {
    pageRect_ = QRect();
    return pageRect_;
  }
  pageRect_ = QRect(QPoint(int(mx / ratio), int(my / ratio)),
                    QPoint(int((width - mx) / ratio) - 1, int((height - my) / ratio) - 1));
  return pageRect_;
}

void TfrmModel::PageBreakLines(const QRect &page, std::vector<int> &xs, std::vector<int> &ys) const
{
  xs.clear();
  ys.clear();
  if (page.isEmpty() || PrintScale <= 0)
    return;
  const int w = int(double(page.width() * zoom_) / PrintScale);
  const int h = int(double(page.height() * zoom_) / PrintScale);
  if (w <= 0 || h <= 0)
    return;
  for (int i = 0; i < kCanvasUnits / w; ++i)
    xs.push_back(i * w - hpos_);
  for (int j = 0; j < kCanvasUnits / h; ++j)
    ys.push_back(j * h - vpos_);
}
