/*
 * Paints the model window and hands out its picture. A paint first picks its target, the image Qt
 * is painting into or the window's own buffer, then fills the clip from the picture kept during a
 * drag or by drawing the model, and lays the overlays on top. What to draw comes from a kept
 * element index, synced with the elements, zoom and scroll at each use; with the index switched
 * off, a table is built for that one paint and the elements are walked in full. The rest checks
 * the index against a plain scan and derives the page grid from the printer's page.
 */
#include <QBackingStore>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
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
  // Outside these three drag modes paintEvent drops the kept picture, so a later drag starts
  // without one.
  return keepDiagram_ && (EditMode == modelmouse::kBand || EditMode == modelmouse::kMove ||
                          EditMode == modelmouse::kMoveConnectorEnd);
}

// Makes screen_ a view onto the pixels Qt is painting into, so that the canvas draws there and no
// copy is needed. When one condition fails it returns false with clip and screen_ untouched, and
// paintEvent goes through buffer_ instead.
bool TfrmModel::AimAtDevice(QRegion &clip)
{
  // Where Qt sends this paint: the window's back store or a render's image.
  QPainter probe(viewport());
  QPaintEngine *engine = probe.isActive() ? probe.paintEngine() : nullptr;
  if (!engine || engine->type() != QPaintEngine::Raster || probe.hasClipping() ||
      !engine->paintDevice() || engine->paintDevice()->devType() != QInternal::Image)
    return false;
  auto *image = static_cast<QImage *>(engine->paintDevice());
  // Only where every pixel comes out as in the window's own image: the same
  // format, one device pixel per pixel, a whole-pixel offset, the same dpi.
  const QTransform to = probe.deviceTransform();
  // The rounded offset is compared with the exact one below, so a shift of 10.5 pixels fails where
  // 10.0 passes.
  const QPoint at(qRound(to.dx()), qRound(to.dy()));
  const QRect area(at, viewport()->size());
  if (image->format() != QImage::Format_RGB32 || image->devicePixelRatio() != 1.0 ||
      to.type() > QTransform::TxTranslate || QPointF(at) != QPointF(to.dx(), to.dy()) ||
      !image->rect().contains(area) || image->logicalDpiX() != buffer_.logicalDpiX() ||
      image->logicalDpiY() != buffer_.logicalDpiY())
    return false;
  // Qt's clip is in device pixels; taking the offset off brings it to view coordinates. With an
  // empty system clip the caller's region stands.
  if (!engine->systemClip().isEmpty())
    clip = engine->systemClip().translated(-at) & QRect(QPoint(0, 0), area.size());
  probe.end();
  // Address of the view's first pixel, at four bytes a pixel: for an offset of (10, 2) and 4000
  // bytes a line it lies 2 * 4000 + 10 * 4 = 8040 bytes in.
  uchar *bits = image->bits() + qsizetype(at.y()) * image->bytesPerLine() + qsizetype(at.x()) * 4;
  // screen_ does not own its pixels, so it is compared with Qt's image at each paint and wrapped
  // anew when address, size or line length differ. The canvas is ended first, as it may be set to
  // the wrapper being replaced.
  if (screen_.constBits() != bits || screen_.size() != area.size() || screen_.bytesPerLine() != image->bytesPerLine()) {
    canvas_->End();
    screen_ = QImage(bits, area.width(), area.height(), image->bytesPerLine(), QImage::Format_RGB32);
    screen_.setDotsPerMeterX(buffer_.dotsPerMeterX());
    screen_.setDotsPerMeterY(buffer_.dotsPerMeterY());
  }
  return true;
}

void TfrmModel::paintEvent(QPaintEvent *event)
{
  const QSize size = viewport()->size();
  QRegion region = event->region();
  const bool inPlace = !paintBuffered_ && AimAtDevice(region);
  // The buffer follows the view's size, but an empty view leaves it alone: an image of no size is
  // null and cannot be painted on.
  if (!inPlace && buffer_.size() != size && !size.isEmpty())
    buffer_ = QImage(size, QImage::Format_RGB32);
  QImage &target = inPlace ? screen_ : buffer_;
  if (canvas_->Device() != &target)
    canvas_->SetDevice(&target);
  const QRect clip = event->rect();
  const QPoint scroll(hpos_, vpos_);
  // A drag's partial paint over the diagram kept at its whole-view paint;
  // any other change of the diagram asks for the whole view and keeps anew.
  const bool keep = !paintNothing_ && DragKeepsDiagram();
  const bool whole = clip == QRect(QPoint(0, 0), size);
  // The kept picture holds good only for the size, scroll, zoom and scrolling state it was made
  // at.
  const bool reuse = keep && !whole && static_.size() == size && staticScroll_ == scroll && staticZoom_ == zoom_ &&
                     staticScrolling_ == ScrollInProgress;
  if (!keep && !static_.isNull())
    static_ = QImage();
  if (!canvas_->Begin())
    return;
  QPainter &painter = *canvas_->Painter();
  // In place, only what Qt asked for may change; the buffer is copied
  // through the same clip.
  if (inPlace && region.rectCount() > 1)
    painter.setClipRegion(region);
  else
    painter.setClipRect(inPlace ? region.boundingRect() : clip);
  if (reuse) {
    // Source copies the kept pixels as they are instead of blending them; SourceOver is back
    // before the overlays are drawn.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(clip.topLeft(), static_, clip);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  } else {
    painter.fillRect(clip, Qt::white);
    if (!paintNothing_)
      PaintModel(clip);
    if (keep && whole) {
      // Taken before the overlays, so the picture holds the diagram alone. The copy is deep,
      // because in place the target's pixels belong to Qt's image and change with the next paint.
      static_ = target.copy();
      staticScroll_ = scroll;
      staticZoom_ = zoom_;
      staticScrolling_ = ScrollInProgress;
    } else if (keep) {
      // Only the clip was redrawn, so the older picture no longer matches the diagram and goes;
      // the next whole paint keeps a new one.
      static_ = QImage();
    }
  }
  if (!paintNothing_) {
    if (OverlayPainter)
      OverlayPainter(*canvas_);
    PaintEditOverlay();
  }
  canvas_->End();
  // The pixels already lie in Qt's image, so the copy below is left out.
  if (inPlace) {
    ++paintsInPlace_;
    return;
  }
  QPainter screen(viewport());
  screen.drawImage(clip.topLeft(), buffer_, clip);
}

QImage TfrmModel::Render()
{
  // grab() has the viewport paint itself into a pixmap, so a render runs through paintEvent just
  // as the screen does.
  return viewport()->grab().toImage();
}

QImage TfrmModel::ScreenImage() const
{
  // The window system's back store holds what is on screen; a window never
  // shown has only what its last paint drew.
  QBackingStore *store = isVisible() ? viewport()->backingStore() : nullptr;
  QPaintDevice *device = store ? store->paintDevice() : nullptr;
  // Its pixels are the screen's: the view's part of it at the window's
  // scale, and the copy says which.
  const qreal ratio = viewport()->devicePixelRatioF();
  const QRect logical(viewport()->mapTo(viewport()->window(), QPoint(0, 0)), viewport()->size());
  // The back store counts in device pixels: at a ratio of 1.5 a view at (10, 20) of 200 x 100 is
  // cut out at (15, 30) as 300 x 150.
  const QRect area(qRound(logical.x() * ratio), qRound(logical.y() * ratio), qRound(logical.width() * ratio),
                   qRound(logical.height() * ratio));
  QImage shown;
  if (device && device->devType() == QInternal::Image)
    shown = static_cast<QImage *>(device)->copy(area);
  else if (device && device->devType() == QInternal::Pixmap)
    shown = static_cast<QPixmap *>(device)->toImage().copy(area);
  if (!shown.isNull()) {
    shown.setDevicePixelRatio(ratio);
    return shown;
  }
  // The buffer follows the last paint only while paints are buffered; otherwise the answer is a
  // null image.
  return paintBuffered_ ? buffer_ : QImage();
}

// Made at first use and synced at each call, so a caller gets answers for the present elements,
// zoom and scroll. The reference is to the one kept index, which later calls sync again.
ModelElementIndex &TfrmModel::Index(bool withConnectors) const
{
  if (!index_)
    index_.reset(new ModelElementIndex);
  index_->Sync(objects_, connectors_, zoom_, QPoint(hpos_, vpos_), withConnectors);
  return *index_;
}

// Defined where ModelElementIndex is complete, so a holder of the pointer gets by with a forward
// declaration.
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

// A connector lacking an end is not visible, whether the index is in use or not.
bool TfrmModel::ConnectorVisibleIn(const comTCxn &c, const QRect &r) const
{
  if (!c.cOrigin() || !c.cDestiny())
    return false;
  return !indexUsed_ || ModelElementIndex::Meets(ModelElementIndex::ConnectorReach(c, zoom_), r);
}

// The index files a connector under both its ends, or once if they are the same object, so a paint
// draws it at the turn of each end it walks.
void TfrmModel::PaintConnectorsOfObject(const ModelElementIndex &index, int object)
{
  for (int j : index.ConnectorsAt(object)) {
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
  // Kept in a member for PaintConnectorsOfObject, which is not handed the clip.
  paintClip_ = clip;
  if (drawLog_)
    drawLog_->clear();
  // The kept index hands over what the clip can show: the objects reaching
  // into it and the ends of the connectors crossing it, in control order.
  // Without it every element is walked and drawn, from a table made afresh.
  std::unique_ptr<ModelElementIndex> fresh;
  if (!indexUsed_) {
    fresh = std::make_unique<ModelElementIndex>();
    fresh->Sync(objects_, connectors_, zoom_, {});
  }
  const ModelElementIndex &index = indexUsed_ ? Index() : *fresh;
  // Kept across frames, so a frame allocates nothing for them.
  std::vector<int> &walk = walk_, &cxns = cxnsInView_;
  if (indexUsed_) {
    index.ObjectsMeeting(clip, walk);
    index.ConnectorsMeeting(clip, cxns);
    const std::size_t shown = walk.size();
    // An object outside the clip still joins the walk when one of its connectors crosses it,
    // because connectors are drawn at their ends' turn; ObjectVisibleIn then skips the object
    // itself. A missing end has position -1.
    for (int j : cxns)
      for (int end : {index.OriginPosition(j), index.DestinyPosition(j)})
        if (end >= 0)
          walk.push_back(end);
    if (walk.size() > shown) {
      // The added ends may repeat and stand out of order: {2, 5} with ends 5 and 1 becomes {1, 2,
      // 5}, one turn for each object in control order.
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
      // Set before each draw, and off while scrolling even if the host freezes lanes.
      o.cShowVirtualHeaders = frozen;
      draw(o);
    }
  for (bool selected : {false, true})
    for (int i : walk) {
      comTObj &o = *objects_[std::size_t(i)];
      if (o.cSelected != selected)
        continue;
      // Swimlanes were drawn above, but connectors that end on them still need their turn.
      if (!kClassMethodology::IsSwimlaneType(o.cObjOccType))
        draw(o);
      PaintConnectorsOfObject(index, i);
    }
  // Objects drawn after a selected connector may have covered it; this second pass brings it on
  // top.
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
    // The positions already have the scroll taken off, so they are drawn as view coordinates.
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

// Returns the first difference found as a text, or an empty string when index and scan agree.
// Lists are compared element by element, so the index must also answer in ascending control order.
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
    if (kept.FiledObjectReach(int(i)) != ModelElementIndex::ObjectReach(o, zoom_))
      return QStringLiteral("reach of %1 differs").arg(o.cObjectOccID);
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
    const QRect reach = ModelElementIndex::ConnectorReach(*c, zoom_);
    // An empty reach is filed as a null rectangle, so the scanned one is brought to that form
    // before comparing.
    if (kept.FiledConnectorReach(int(j)) != (reach.isEmpty() ? QRect() : reach))
      return QStringLiteral("reach of connector %1 differs").arg(c->cConnectorOccID);
    if (ConnectorVisibleIn(*c, r))
      want.push_back(int(j));
    // An end that is missing or not among objects_ has to be filed as -1.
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
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    const ModelElementIndex::Span of = kept.ConnectorsAt(int(i));
    // An object without connectors has no entry in byEnd; value() then gives an empty list to
    // compare with.
    if (std::vector<int>(of.begin(), of.end()) != byEnd.value(objects_[i].get()))
      return QStringLiteral("connectors of %1 differ").arg(objects_[i]->cObjectOccID);
  }
  return {};
}

double TfrmModel::GetPrinterScreenRatio(int printerDpi, int screenDpi)
{
  if (printerDpi <= 0 || screenDpi <= 0)
    return 1.0;
  // The integer division cuts the ratio to two decimals: 600 on 96 dpi gives 625 and so 6.25, 200
  // on 96 gives 208 and so 2.08.
  return (printerDpi * 100 / screenDpi) * 0.01;
}

QRect TfrmModel::GetPrintablePageRect() const
{
  if (pageRectKnown_)
    return pageRect_;
  // Set before the printer is asked, so an answer without a page size is remembered too, as an
  // empty rectangle.
  pageRectKnown_ = true;
  const QPoint dpi = PrinterGetDpi();
  const int width = Printer().PageWidth(), height = Printer().PageHeight();
  const double ratio = GetPrinterScreenRatio(dpi.x(), 96);
  // Margins in printer dots as a fraction of an inch: 600 dpi gives 188 dots, which a ratio of
  // 6.25 turns into 30 screen units.
  const int mx = int(dpi.x() * 0.31496062992125984), my = int(dpi.y() * 0.31496062992125984);
  if (width <= 0 || height <= 0) {
    pageRect_ = QRect();
    return pageRect_;
  }
  // QRect includes its second corner, hence the - 1.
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
  // One page in view pixels: 733 units wide at zoom 50 and PrintScale 100 gives 366.
  const int w = int(double(page.width() * zoom_) / PrintScale);
  const int h = int(double(page.height() * zoom_) / PrintScale);
  // A page below one pixel would divide by zero in the loops.
  if (w <= 0 || h <= 0)
    return;
  // With w = 366 and hpos_ = 100 the lines stand at -100, 266, 632 and so on.
  for (int i = 0; i < kCanvasUnits / w; ++i)
    xs.push_back(i * w - hpos_);
  for (int j = 0; j < kCanvasUnits / h; ++j)
    ys.push_back(j * h - vpos_);
}
