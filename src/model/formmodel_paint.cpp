#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "formmodel.h"
#include "formmodel_canvas_p.h"
#include "kclassmethodology.h"
#include "kmodelhost.h"
#include "modelelementindex.h"
#include "modelmousemodes.h"
#include "zcanvas.h"
#include "zodov_functions_canvas.h"
#include "zodov_functions_printer.h"
#include "zprinter.h"

// Only the paint handler draws. Every paint redraws the visible part: pools,
// then lanes, unselected objects with their connectors, selected objects
// with theirs, selected connectors once more, then the page grid.

bool TfrmModel::DragKeepsDiagram() const
{
  return keepDiagram_ && (EditMode == modelmouse::kBand || EditMode == modelmouse::kMove ||
                          EditMode == modelmouse::kMoveConnectorEnd);
}

void TfrmModel::paintEvent(QPaintEvent *event)
{
  const QSize size = viewport()->size();
  if (buffer_.size() != size && !size.isEmpty()) {
    buffer_ = QImage(size, QImage::Format_RGB32);
    canvas_->SetDevice(&buffer_);
  }
  const QRect clip = event->rect();
  const QPoint scroll(hpos_, vpos_);
  // A drag's partial paint over the diagram kept at its whole-view paint;
  // any other change of the diagram asks for the whole view and keeps anew.
  const bool keep = !paintNothing_ && DragKeepsDiagram();
  const bool whole = clip == QRect(QPoint(0, 0), size);
  const bool reuse = keep && !whole && static_.size() == size && staticScroll_ == scroll && staticZoom_ == zoom_ &&
                     staticScrolling_ == ScrollInProgress;
  if (!keep && !static_.isNull())
    static_ = QImage();
  if (!canvas_->Begin())
    return;
  QPainter &painter = *canvas_->Painter();
  painter.setClipRect(clip);
  if (reuse) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(clip.topLeft(), static_, clip);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  } else {
    painter.fillRect(clip, Qt::white);
    if (!paintNothing_)
      PaintModel(clip);
    if (keep && whole) {
      static_ = buffer_.copy();
      staticScroll_ = scroll;
      staticZoom_ = zoom_;
      staticScrolling_ = ScrollInProgress;
    } else if (keep) {
      static_ = QImage();
    }
  }
  if (!paintNothing_) {
    if (OverlayPainter)
      OverlayPainter(*canvas_);
    PaintEditOverlay();
  }
  canvas_->End();
  QPainter screen(viewport());
  screen.drawImage(clip.topLeft(), buffer_, clip);
}

QImage TfrmModel::Render()
{
  return viewport()->grab().toImage();
}

ModelElementIndex &TfrmModel::Index(bool withConnectors) const
{
  if (!index_)
    index_.reset(new ModelElementIndex);
  index_->Sync(objects_, connectors_, zoom_, QPoint(hpos_, vpos_), withConnectors);
  return *index_;
}

void TfrmModel::ElementIndexDeleter::operator()(ModelElementIndex *index) const { delete index; }

void TfrmModel::SetElementIndexUsed(bool used)
{
  indexUsed_ = used;
  viewport()->update();
}

bool TfrmModel::ObjectVisibleIn(const comTObj &o, const QRect &r) const
{
  // A pool's or lane's bounds are its head: its body and frozen head reach
  // across the view. There are few of them; they are always drawn.
  return !indexUsed_ || kClassMethodology::IsSwimlaneType(o.cObjOccType) ||
         ModelElementIndex::Meets(ModelElementIndex::ObjectReach(o, zoom_), r);
}

bool TfrmModel::ConnectorVisibleIn(const comTCxn &c, const QRect &r) const
{
  if (!c.cOrigin() || !c.cDestiny())
    return false;
  return !indexUsed_ || ModelElementIndex::Meets(ModelElementIndex::ConnectorReach(c, zoom_), r);
}

void TfrmModel::PaintConnectorsOfObject(const ModelElementIndex &index, const comTObj &object)
{
  for (int j : index.ConnectorsOf(&object)) {
    comTCxn &c = *connectors_[std::size_t(j)];
    if (!c.cOrigin() || !c.cDestiny() || (indexUsed_ && !index.ConnectorMeets(j, paintClip_)))
      continue;
    c.cDraw(0, 0);
    if (drawLog_)
      drawLog_->push_back(c.cConnectorOccID);
  }
}

void TfrmModel::PaintModel(const QRect &clip)
{
  ZCanvas &canvas = *canvas_;
  paintClip_ = clip;
  if (drawLog_)
    drawLog_->clear();
  // The kept index hands over what the clip can show: the objects reaching
  // into it and the ends of the connectors crossing it, in control order.
  // Without it every element is walked and drawn, from a table made afresh.
  ModelElementIndex fresh;
  const ModelElementIndex &index = indexUsed_ ? Index() : (fresh.Sync(objects_, connectors_, zoom_, {}), fresh);
  std::vector<int> walk, cxns;
  if (indexUsed_) {
    index.ObjectsMeeting(clip, walk);
    index.ConnectorsMeeting(clip, cxns);
    const std::size_t shown = walk.size();
    for (int j : cxns)
      for (int end : {index.OriginPosition(j), index.DestinyPosition(j)})
        if (end >= 0)
          walk.push_back(end);
    if (walk.size() > shown) {
      std::sort(walk.begin(), walk.end());
      walk.erase(std::unique(walk.begin(), walk.end()), walk.end());
    }
  } else {
    walk.resize(objects_.size());
    for (std::size_t i = 0; i < walk.size(); ++i)
      walk[i] = int(i);
    cxns.resize(connectors_.size());
    for (std::size_t j = 0; j < cxns.size(); ++j)
      cxns[j] = int(j);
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
  for (const std::vector<int> *kind : {&index.Pools(), &index.Lanes()})
    for (int i : *kind) {
      comTObj &o = *objects_[std::size_t(i)];
      o.cShowVirtualHeaders = frozen;
      draw(o);
    }
  for (bool selected : {false, true})
    for (int i : walk) {
      comTObj &o = *objects_[std::size_t(i)];
      if (o.cSelected != selected)
        continue;
      if (!kClassMethodology::IsSwimlaneType(o.cObjOccType))
        draw(o);
      PaintConnectorsOfObject(index, o);
    }
  for (int j : cxns) {
    comTCxn &c = *connectors_[std::size_t(j)];
    if (c.cSelected && c.cOrigin() && c.cDestiny()) {
      c.cDraw(0, 0);
      if (drawLog_)
        drawLog_->push_back(c.cConnectorOccID);
    }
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
}

QString TfrmModel::CheckElementIndex(const QRect &r) const
{
  const ModelElementIndex &kept = Index();
  std::vector<int> got, want;
  kept.ObjectsMeeting(r, got);
  QHash<const comTObj *, int> position;
  QHash<const comTObj *, std::vector<int>> byEnd;
  std::vector<int> pools, lanes;
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    const comTObj &o = *objects_[i];
    position.insert(&o, int(i));
    if (ModelElementIndex::Meets(ModelElementIndex::ObjectReach(o, zoom_), r))
      want.push_back(int(i));
    if (kClassMethodology::IsPoolType(o.cObjOccType))
      pools.push_back(int(i));
    else if (kClassMethodology::IsLaneType(o.cObjOccType))
      lanes.push_back(int(i));
  }
  if (got != want)
    return QStringLiteral("objects in the rectangle differ: %1 kept, %2 scanned").arg(got.size()).arg(want.size());
  if (pools != kept.Pools() || lanes != kept.Lanes())
    return QStringLiteral("pools or lanes differ");
  want.clear();
  kept.ConnectorsMeeting(r, got);
  for (std::size_t j = 0; j < connectors_.size(); ++j) {
    comTCxn *c = connectors_[j].get();
    if (ConnectorVisibleIn(*c, r))
      want.push_back(int(j));
    if (kept.OriginPosition(int(j)) != position.value(c->cOrigin(), -1) ||
        kept.DestinyPosition(int(j)) != position.value(c->cDestiny(), -1))
      return QStringLiteral("ends of connector %1 differ").arg(c->cConnectorOccID);
    if (c->cOrigin())
      byEnd[c->cOrigin()].push_back(int(j));
    if (c->cDestiny() && c->cDestiny() != c->cOrigin())
      byEnd[c->cDestiny()].push_back(int(j));
  }
  if (got != want)
    return QStringLiteral("connectors in the rectangle differ: %1 kept, %2 scanned").arg(got.size()).arg(want.size());
  for (const auto &o : objects_)
    if (kept.ConnectorsOf(o.get()) != byEnd.value(o.get()))
      return QStringLiteral("connectors of %1 differ").arg(o->cObjectOccID);
  return {};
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
