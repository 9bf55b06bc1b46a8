/*
 * Holds the objects and connectors of one diagram and converts between model units and window
 * pixels under scrolling and zoom. The window owns both lists. Objects store window positions in
 * Left and Top, so each scroll shifts them, while places_ remembers the model position behind each
 * one. ScrollTo and ApplyZoom change the view, and syncingBars_ keeps their scroll-bar updates
 * from coming back through scrollContentsBy. Connectors point at objects, so they are dropped
 * first wherever both go. CloseModel saves, then empties the lists and emits closed.
 */
#include "formmodel.h"
#include "formmodel_canvas_p.h"
#include "modellayertops.h"

#include <QPaintEvent>
#include <QScrollBar>
#include <QSet>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "kclassmethodology.h"
#include "kmodelhost.h"
#include "kzorv_methodology_frames.h"
#include "kzorv_methodology_types.h"
#include "zcanvas.h"
#include "zodov_functions_canvas.h"
#include "zodov_functions_printer.h"
#include "zprinter.h"

kModelHost::~kModelHost() = default;

TfrmModel::TfrmModel(kModelHost &host, kAdoConnection *connection, QWidget *parent)
    : QAbstractScrollArea(parent), host_(host), connection_(connection), styles_(host.Methodology())
{
  setWindowTitle(QStringLiteral("Opening Diagram ... Please wait"));
  // Closing does not delete the window; its owner decides when it goes.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Qt no longer clears the viewport before painting, so the paint code has to cover every pixel
  // itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  viewport()->setMouseTracking(true);
  // Track clicks scroll one line, as the arrows do.
  for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()}) {
    bar->setSingleStep(8);
    bar->setPageStep(8);
    // The flag is up just while the user holds a bar's thumb. Both ends of the drag ask for a
    // repaint so that the painter sees the change.
    connect(bar, &QScrollBar::sliderPressed, this, [this] {
      ScrollInProgress = true;
      viewport()->update();
    });
    connect(bar, &QScrollBar::sliderReleased, this, [this] {
      ScrollInProgress = false;
      viewport()->update();
    });
  }
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A small image stands ready before the first real size is known. The canvas draws on screen_,
  // so that image must exist before the canvas is made.
  buffer_ = QImage(QSize(16, 16), QImage::Format_RGB32);
  screen_ = buffer_.copy();
  canvas_ = std::make_unique<ModelBufferCanvas>(&screen_);
  DrawCaptionGlyphsOn(typeid(ModelBufferCanvas));
  DrawFramePicturesOn(typeid(ModelBufferCanvas));
  UpdateScrollRanges();
  // The object and connector commands, the object popup and the captions.
  CreateObjectCommands();
}

TfrmModel::~TfrmModel()
{
  ModelKeepLayerTops(*this, false);
  // Connectors point at objects: they go first.
  connectors_.clear();
  objects_.clear();
  ObjectsChanged();
  ModelLayerTopsDropped(*this);
}

void TfrmModel::SetZoom(int percent)
{
  // Stores the percentage without touching frames, bars or positions; ApplyZoom does the full
  // change. Zero must not get through, since ClientToModel divides by the zoom.
  zoom_ = percent > 0 ? percent : 100;
}

void TfrmModel::UpdateCaption()
{
  QString caption = QStringLiteral("  ") + ModelName;
  if (ModelType != 0)
    caption += QStringLiteral("   |   ") + host_.Methodology().GetModelTypeName(ModelType);
  caption += QString::fromUtf8("   |   Nível ") + QString::number(Level) + QStringLiteral("   |");
  setWindowTitle(caption);
}

// ---- Element lists ----

std::vector<comTObj *> TfrmModel::Objects() const
{
  // The pointers are borrowed: they stay good until their object is removed, and the order is that
  // of the window's own list.
  std::vector<comTObj *> list;
  list.reserve(objects_.size());
  for (const auto &o : objects_)
    list.push_back(o.get());
  return list;
}

std::vector<comTCxn *> TfrmModel::Connectors() const
{
  std::vector<comTCxn *> list;
  list.reserve(connectors_.size());
  for (const auto &c : connectors_)
    list.push_back(c.get());
  return list;
}

// Accepts a true permutation of the present objects and nothing else. All checks finish before the
// first object is moved, so a refused order leaves the list as it was.
bool TfrmModel::SetObjectOrder(const std::vector<comTObj *> &order)
{
  if (order.size() != objects_.size())
    return false;
  QHash<comTObj *, int> index;
  index.reserve(int(objects_.size()));
  for (int i = 0; i < int(objects_.size()); ++i)
    index.insert(objects_[i].get(), i);
  std::vector<std::unique_ptr<comTObj>> next;
  next.reserve(objects_.size());
  std::vector<bool> taken(objects_.size(), false);
  for (comTObj *o : order) {
    auto it = index.constFind(o);
    // Refuses strangers and repeats. With objects A and B, the order A, A has the right length but
    // fails at the second A, which is already taken.
    if (it == index.constEnd() || taken[*it])
      return false;
    taken[*it] = true;
  }
  for (comTObj *o : order)
    next.push_back(std::move(objects_[index.value(o)]));
  objects_ = std::move(next);
  ObjectsChanged();
  ModelLayerTopsDropped(*this);
  return true;
}

// The new control is tied to this window's canvas, styles and ids but is not part of the diagram
// until AdoptObject takes it. Its memory comes from the arena that ReserveElements sizes.
std::unique_ptr<comTObj> TfrmModel::MakeObjectControl()
{
  std::unique_ptr<comTObj> o(new (elementArena_) comTObj());
  o->SetParent(this);
  o->cSetMethodology(&styles_);
  o->cCanvas = canvas_.get();
  o->cImageListIcon = host_.ObjectIconList();
  o->cImageListStatus = host_.ObjectStatusList();
  o->cModelID = modelId_;
  o->cGroupID = GroupID;
  return o;
}

std::unique_ptr<comTCxn> TfrmModel::MakeConnectorControl()
{
  std::unique_ptr<comTCxn> c(new (elementArena_) comTCxn());
  c->SetParent(this);
  c->cSetMethodology(&styles_);
  c->cCanvas = canvas_.get();
  c->cModelID = modelId_;
  c->cGroupID = GroupID;
  return c;
}

// Takes ownership and attaches the object to this window again, which also covers one that was not
// made by MakeObjectControl. The returned pointer survives later growth of the list, because the
// list moves its owning pointers and not the objects.
comTObj *TfrmModel::AdoptObject(std::unique_ptr<comTObj> object)
{
  if (!object)
    return nullptr;
  object->SetParent(this);
  object->cSetMethodology(&styles_);
  object->cCanvas = canvas_.get();
  objects_.push_back(std::move(object));
  ObjectsChanged();
  return objects_.back().get();
}

comTCxn *TfrmModel::AdoptConnector(std::unique_ptr<comTCxn> connector)
{
  if (!connector)
    return nullptr;
  connector->SetParent(this);
  connector->cSetMethodology(&styles_);
  connector->cCanvas = canvas_.get();
  connectors_.push_back(std::move(connector));
  return connectors_.back().get();
}

// CurrentConnector is compared by address after the erase, so the deleted connector is not read.
void TfrmModel::RemoveConnectorControl(comTCxn *connector)
{
  auto it = std::find_if(connectors_.begin(), connectors_.end(),
                         [connector](const auto &c) { return c.get() == connector; });
  if (it != connectors_.end())
    connectors_.erase(it);
  if (CurrentConnector == connector)
    CurrentConnector = nullptr;
}

void TfrmModel::RemoveObjectControl(comTObj *object)
{
  auto it = std::find_if(objects_.begin(), objects_.end(), [object](const auto &o) { return o.get() == object; });
  if (it == objects_.end())
    return;
  // A connector never keeps a dangling end.
  if (CurrentConnector && (CurrentConnector->cOrigin() == object || CurrentConnector->cDestiny() == object))
    CurrentConnector = nullptr;
  connectors_.erase(std::remove_if(connectors_.begin(), connectors_.end(),
                                   [object](const auto &c) {
                                     return c->cOrigin() == object || c->cDestiny() == object;
                                   }),
                    connectors_.end());
  if (CurrentObject == object)
    CurrentObject = nullptr;
  if (NewlyConnectedObject == object)
    NewlyConnectedObject = nullptr;
  // Places are keyed by address. An entry left behind could be taken for that of a later object
  // created at the same address.
  places_.remove(object);
  objects_.erase(it);
  ObjectsChanged();
  ModelLayerTopsDropped(*this);
}

// Does for many objects what RemoveObjectControl does for one, in the same order, but walks each
// list once and looks membership up in a set. Deleting a large selection one by one would walk the
// lists again for each object.
void TfrmModel::RemoveObjectControls(const std::vector<comTObj *> &objects)
{
  if (objects.empty())
    return;
  QSet<const comTObj *> gone;
  gone.reserve(qsizetype(objects.size()));
  for (const comTObj *o : objects)
    gone.insert(o);
  if (CurrentConnector && (gone.contains(CurrentConnector->cOrigin()) || gone.contains(CurrentConnector->cDestiny())))
    CurrentConnector = nullptr;
  connectors_.erase(std::remove_if(connectors_.begin(), connectors_.end(),
                                   [&gone](const auto &c) {
                                     return gone.contains(c->cOrigin()) || gone.contains(c->cDestiny());
                                   }),
                    connectors_.end());
  if (gone.contains(CurrentObject))
    CurrentObject = nullptr;
  if (gone.contains(NewlyConnectedObject))
    NewlyConnectedObject = nullptr;
  for (const comTObj *o : objects)
    places_.remove(o);
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [&gone](const auto &o) { return gone.contains(o.get()); }),
                 objects_.end());
  ObjectsChanged();
  ModelLayerTopsDropped(*this);
}

// Looks the id up in an index that is built on first need. A hit is compared with the object
// itself; if the id there has changed, the index is rebuilt and asked once more. A fresh index
// agrees with the list, so two rounds are enough.
comTObj *TfrmModel::FindObjectByOccId(const QString &objectOccId) const
{
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!occIndexValid_) {
      // Walked backwards, so that a repeated id keeps its first object.
      occIndex_.clear();
      occIndex_.reserve(qsizetype(objects_.size()));
      for (std::size_t i = objects_.size(); i-- > 0;)
        occIndex_.insert(objects_[i]->cObjectOccID, int(i));
      occIndexValid_ = true;
    }
    const auto it = occIndex_.constFind(objectOccId);
    if (it == occIndex_.constEnd())
      return nullptr;
    const std::size_t i = std::size_t(*it);
    // The bounds test comes first because a stale index can hold a position past the end of a
    // shorter list.
    if (i < objects_.size() && objects_[i]->cObjectOccID == objectOccId)
      return objects_[i].get();
    // An id changed in place since the index was built.
    occIndexValid_ = false;
  }
  return nullptr;
}

comTCxn *TfrmModel::FindConnectorByOccId(const QString &connectorOccId) const
{
  for (const auto &c : connectors_)
    if (c->cConnectorOccID == connectorOccId)
      return c.get();
  return nullptr;
}

// Differs from FindObjectByOccId in that a miss is reported in the host's status line.
comTObj *TfrmModel::FindObjectOccurrence(const QString &objectOccId)
{
  if (comTObj *o = FindObjectByOccId(objectOccId))
    return o;
  host_.ShowStatus(QString::fromUtf8(" Ocorrência de objeto não encontrada ") + objectOccId);
  return nullptr;
}

// ---- Coordinates ----

QPoint TfrmModel::ClientToModel(int x, int y) const
{
  // The scroll offset is in zoomed pixels, so it is added before the division. At zoom 150 with an
  // offset of 30, client x 60 becomes 90 * 100 / 150 = 60.
  return QPoint((x + hpos_) * 100 / zoom_, (y + vpos_) * 100 / zoom_);
}

QRect TfrmModel::ClientRectToModel(int left, int top, int right, int bottom) const
{
  const QPoint a = ClientToModel(left, top), b = ClientToModel(right, bottom);
  // The right and bottom edges passed in lie just outside the area, while QRect counts its last
  // corner as inside; 0 to 10 thus gives a width of 10.
  return QRect(QPoint(a.x(), a.y()), QPoint(b.x() - 1, b.y() - 1));
}

QPoint TfrmModel::ModelToClient(int x, int y) const
{
  return QPoint(x * zoom_ / 100 - hpos_, y * zoom_ / 100 - vpos_);
}

QRect TfrmModel::ModelRectToClient(int left, int top, int right, int bottom) const
{
  const QPoint a = ModelToClient(left, top), b = ModelToClient(right, bottom);
  return QRect(QPoint(a.x(), a.y()), QPoint(b.x() - 1, b.y() - 1));
}

// Integer division loses units: at zoom 50 without scrolling, model x 101 shows at client 50,
// which converts back to 100. The remembered model position is therefore used as long as Left and
// Top still match the client position stored with it.
QPoint TfrmModel::ObjectModelPosition(const comTObj &object)
{
  const QPoint client(object.Left, object.Top);
  auto it = places_.find(&object);
  if (it != places_.end() && it->client == client)
    return it->model;
  // Moved by someone since it was placed: its client position now rules.
  const QPoint model = ClientToModel(client.x(), client.y());
  places_.insert(&object, Place{model, client});
  return model;
}

void TfrmModel::SetObjectModelPosition(comTObj &object, QPoint model)
{
  const QPoint client = ModelToClient(model.x(), model.y());
  object.Left = client.x();
  object.Top = client.y();
  places_.insert(&object, Place{model, client});
}

// Takes both positions as given, with no conversion. ObjectModelPosition will return this model
// position until Left or Top changes.
void TfrmModel::SetObjectPlace(comTObj &object, QPoint client, QPoint model)
{
  object.Left = client.x();
  object.Top = client.y();
  places_.insert(&object, Place{model, client});
}

// The limits are in model units, so the object's pixel size is converted too. At zoom 50 a width
// of 200 is 400 units, and an object past the right margin is put at 31964 - 400 = 31564.
QPoint TfrmModel::ClampObjectPosition(const comTObj &object, int x, int y) const
{
  QPoint m = ClientToModel(x, y);
  const int w = object.Width * 100 / zoom_, h = object.Height * 100 / zoom_;
  if (m.x() < kCanvasMarginLow)
    m.setX(36);
  if (m.x() + w > kCanvasMarginHigh)
    m.setX(31964 - w);
  if (m.y() < kCanvasMarginLow)
    m.setY(36);
  if (m.y() + h > kCanvasMarginHigh)
    m.setY(31964 - h);
  return ModelToClient(m.x(), m.y());
}

void TfrmModel::PlaceObject(comTObj &object, QPoint client)
{
  const QPoint p = ClampObjectPosition(object, client.x(), client.y());
  object.Left = p.x();
  object.Top = p.y();
  // Called for its effect: when Left or Top differ from the remembered place, it records the new
  // one.
  ObjectModelPosition(object);
}

// The bounds are in window pixels at the current scroll position. With nothing selected the result
// is false and the caller's rectangle stays untouched.
bool TfrmModel::GetSelectedObjectsBounds(QRect &bounds) const
{
  bool any = false;
  int l = 0, t = 0, r = 0, b = 0;
  for (const auto &o : objects_) {
    if (!o->cSelected)
      continue;
    if (!any) {
      l = o->Left, t = o->Top, r = o->FGetcRight(), b = o->FGetcBottom();
      any = true;
    } else {
      l = std::min<int>(l, o->Left), t = std::min<int>(t, o->Top);
      r = std::max(r, o->FGetcRight()), b = std::max(b, o->FGetcBottom());
    }
  }
  if (any)
    bounds = QRect(QPoint(l, t), QPoint(r - 1, b - 1));
  return any;
}

bool TfrmModel::GetAllObjectsBounds(QRect &bounds) const
{
  if (objects_.empty())
    return false;
  int l = objects_[0]->Left, t = objects_[0]->Top, r = objects_[0]->FGetcRight(), b = objects_[0]->FGetcBottom();
  for (const auto &o : objects_) {
    l = std::min<int>(l, o->Left), t = std::min<int>(t, o->Top);
    r = std::max(r, o->FGetcRight()), b = std::max(b, o->FGetcBottom());
  }
  bounds = QRect(QPoint(l, t), QPoint(r - 1, b - 1));
  return true;
}

bool TfrmModel::HasVerticalLanes() const
{
  // A kept answer of 0 or 1 saves the walk; a negative one means the objects have to be looked
  // through.
  if (const int kept = ModelKeptVerticalLanes(*this, objects_); kept >= 0)
    return kept == 1;
  for (const auto &o : objects_) {
    const int t = o->cObjOccType;
    if (t == 147 || t == 148 || (t >= 243 && t <= 246))
      return true;
  }
  return false;
}

void TfrmModel::ShowITAdherence(bool flag)
{
  // Connectors without cFlagIT keep their cShowIT as it was.
  for (const auto &c : connectors_)
    if (c->cFlagIT)
      c->cShowIT = flag;
}

void TfrmModel::ShowFTEValues(bool flag)
{
  for (const auto &c : connectors_)
    c->cShowFTE = flag;
  viewport()->update();
}

QSize TfrmModel::ClientSize() const { return viewport()->size(); }

// ---- Scrolling ----

void TfrmModel::UpdateScrollRanges()
{
  const int extent = kCanvasUnits * zoom_ / 100;
  const QSize client = viewport()->size();
  // Shrinking a range can make a bar change its own value. That must not reach scrollContentsBy
  // yet; the ScrollTo below brings offset, elements and bars into line in one go.
  syncingBars_ = true;
  horizontalScrollBar()->setRange(0, std::max(0, extent - client.width()));
  verticalScrollBar()->setRange(0, std::max(0, extent - client.height()));
  syncingBars_ = false;
  ScrollTo(hpos_, vpos_);
}

void TfrmModel::ShiftElements(int dx, int dy)
{
  if (dx == 0 && dy == 0)
    return;
  for (const auto &o : objects_) {
    o->Left += dx;
    o->Top += dy;
  }
  // The remembered client positions move along with the objects. Otherwise the next
  // ObjectModelPosition would take the scroll for a move and lose the exact model position.
  for (auto it = places_.begin(); it != places_.end(); ++it)
    it->client += QPoint(dx, dy);
}

void TfrmModel::ScrollTo(int x, int y)
{
  x = std::clamp(x, 0, horizontalScrollBar()->maximum());
  y = std::clamp(y, 0, verticalScrollBar()->maximum());
  // The shift needs the old offset, so it comes before hpos_ and vpos_ change. Scrolling from 100
  // to 140 moves the objects by -40. The target was clamped first, so they do not move further
  // than the bars can go.
  ShiftElements(hpos_ - x, vpos_ - y);
  hpos_ = x;
  vpos_ = y;
  syncingBars_ = true;
  horizontalScrollBar()->setValue(x);
  verticalScrollBar()->setValue(y);
  syncingBars_ = false;
  viewport()->update();
}

// Handles bar movements made by the user. The distances passed in are ignored because ScrollTo
// works them out from its own offset, and the base class is not called, so the viewport is redrawn
// in full.
void TfrmModel::scrollContentsBy(int, int)
{
  if (syncingBars_)
    return;
  host_.HideFloatingPalette();
  ScrollTo(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void TfrmModel::resizeEvent(QResizeEvent *event)
{
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollRanges();
}

void TfrmModel::showEvent(QShowEvent *event)
{
  QAbstractScrollArea::showEvent(event);
  if (!modelId_.isEmpty())
    host_.ModelWindowActivated(modelId_);
  SetEditMode(0);
}

void TfrmModel::changeEvent(QEvent *event)
{
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !modelId_.isEmpty())
    host_.ModelWindowActivated(modelId_);
}

void TfrmModel::wheelEvent(QWheelEvent *event)
{
  // Accepted even when the edit mode ignores it, so that a parent widget does not scroll instead.
  event->accept();
  host_.HideFloatingPalette();
  if (EditMode != 0 && EditMode != 3)
    return;
  const int delta = event->angleDelta().y();
  // Just the sign counts, so a large turn in one event is still one step. A purely sideways turn
  // gives 0 and changes nothing.
  const int direction = delta > 0 ? 1 : (delta < 0 ? -1 : 0);
  if (event->modifiers() & Qt::ControlModifier) {
    // Three notches in a row only count; the fourth zooms.
    if (direction > 0) {
      // Turning the other way starts the count again, so small movements back and forth do not
      // zoom.
      wheelDownNotches_ = 0;
      if (wheelUpNotches_ < 3) {
        ++wheelUpNotches_;
      } else {
        wheelUpNotches_ = 0;
        host_.ZoomIn();
      }
    } else if (direction < 0) {
      wheelUpNotches_ = 0;
      if (wheelDownNotches_ < 3) {
        ++wheelDownNotches_;
      } else {
        wheelDownNotches_ = 0;
        host_.ZoomOut();
      }
    }
  } else if (event->modifiers() & Qt::AltModifier) {
    // Alt turns the wheel sideways: with a single step of 8, a turn upwards scrolls 8 pixels to
    // the left.
    ScrollTo(hpos_ - direction * horizontalScrollBar()->singleStep(), vpos_);
  } else {
    ScrollTo(hpos_, vpos_ - direction * verticalScrollBar()->singleStep());
  }
}

bool TfrmModel::FitToClientArea()
{
  host_.HideFloatingPalette();
  host_.PlaceModelWindow(*this);
  UpdateScrollRanges();
  return true;
}

// ---- Zoom ----

bool TfrmModel::ApplyZoom(int percent, const QPoint *cursorClient)
{
  // An empty diagram is refused as well, so for it the zoom has to be set with SetZoom.
  if (objects_.empty() || percent <= 0 || percent == zoom_)
    return false;
  const int old = zoom_;
  const double ratio = double(percent) / double(old);
  QRect cursorSquare;
  if (cursorClient) {
    const QRect r = GetCursorRect(*cursorClient);
    cursorSquare = QRect(QPoint(int(r.left() * ratio), int(r.top() * ratio)),
                         QPoint(int(r.right() * ratio), int(r.bottom() * ratio)));
  }
  host_.ReturnToEditMode();

  // Model positions are read while zoom and offset are still the old ones, since an object moved
  // since its last placing is converted with them. They are written back further down under the
  // new values.
  std::vector<QPoint> models;
  models.reserve(objects_.size());
  for (const auto &o : objects_)
    models.push_back(ObjectModelPosition(*o));
  // Scales the offset with the zoom: 50 at zoom 100 becomes 100 at zoom 200, and an object at
  // model x 100 then stays at client x 100.
  const int h = hpos_ * percent / old, v = vpos_ * percent / old;
  zoom_ = percent;
  // The sizes are handed over from the cMeta fields and not from the present pixel size, so
  // rounding does not build up over repeated zooms.
  for (const auto &o : objects_)
    o->FDefineFrame(o->cMetaWidth, o->cMetaHeight, o->cMetaLane);
  // UpdateScrollRanges would not do here: its ScrollTo shifts the objects by pixels, while these
  // are about to be placed afresh from their model positions.
  const int extent = kCanvasUnits * zoom_ / 100;
  syncingBars_ = true;
  horizontalScrollBar()->setRange(0, std::max(0, extent - viewport()->width()));
  verticalScrollBar()->setRange(0, std::max(0, extent - viewport()->height()));
  hpos_ = std::clamp(h, 0, horizontalScrollBar()->maximum());
  vpos_ = std::clamp(v, 0, verticalScrollBar()->maximum());
  horizontalScrollBar()->setValue(hpos_);
  verticalScrollBar()->setValue(vpos_);
  syncingBars_ = false;
  for (std::size_t i = 0; i < objects_.size(); ++i)
    SetObjectModelPosition(*objects_[i], models[i]);

  // Picks what to centre: the selected objects first, else the area around the pointer, else the
  // whole diagram. Object bounds are in window pixels, and adding the offset turns them into the
  // canvas pixels that ScrollTo expects.
  QRect target;
  bool haveTarget = GetSelectedObjectsBounds(target);
  if (haveTarget) {
    target.translate(hpos_, vpos_);
  } else if (cursorClient && IsCursorPastMargin(*cursorClient) && cursorClient->x() >= 91 &&
             cursorClient->y() >= 91) {
    target = cursorSquare;
    haveTarget = true;
  } else if (GetAllObjectsBounds(target)) {
    target.translate(hpos_, vpos_);
    haveTarget = true;
  }
  if (haveTarget) {
    const int right = target.right() + 1, bottom = target.bottom() + 1;
    // Centres the target. With its left at 400, a width of 100 and a viewport of 300, the offset
    // is 400 + (100 - 300) / 2 = 300, so the target shows from 100 to 200. ScrollTo clamps the
    // result near the edges.
    ScrollTo(target.left() + (right - target.left() - viewport()->width()) / 2,
             target.top() + (bottom - target.top() - viewport()->height()) / 2);
    // A pointer on the canvas follows what is now centred, so the next zoom
    // step keeps working on the same place.
    if (cursorClient && IsCursorPastMargin(*cursorClient))
      MoveCursorToCanvasPoint(target.left() + (right - target.left()) / 2, target.top() + (bottom - target.top()) / 2);
  }
  viewport()->update();
  host_.UpdateActionStates();
  return true;
}

// The three shortcuts are cleared before the elements they point at. The places go too, as their
// keys are addresses of deleted objects.
void TfrmModel::ClearElements()
{
  CurrentObject = nullptr;
  CurrentConnector = nullptr;
  NewlyConnectedObject = nullptr;
  connectors_.clear();
  objects_.clear();
  ObjectsChanged();
  ModelLayerTopsDropped(*this);
  places_.clear();
  viewport()->update();
}

// Meant to be called before a batch of controls is made, so that arena, lists and places grow
// once. The counts are additional elements, and a negative count is treated as none.
void TfrmModel::ReserveElements(int objects, int connectors)
{
  objects = std::max(0, objects);
  connectors = std::max(0, connectors);
  elementArena_.Reserve(std::size_t(objects) * kElementArena::Footprint(sizeof(comTObj)) +
                        std::size_t(connectors) * kElementArena::Footprint(sizeof(comTCxn)));
  objects_.reserve(objects_.size() + std::size_t(objects));
  connectors_.reserve(connectors_.size() + std::size_t(connectors));
  places_.reserve(places_.size() + objects);
}

// ---- Closing ----

bool TfrmModel::CloseModel()
{
  // A second call does nothing and reports success, even if the first one could not save.
  if (closed_)
    return true;
  // Both saves run while the elements still exist, and each has its own line so that a failed
  // layout does not keep the header from being saved. A failure does not stop the closing; it
  // shows in the result.
  const bool layout = SaveLayout();
  const bool header = SaveModelHeader();
  closed_ = true;
  CurrentObject = nullptr;
  NewlyConnectedObject = nullptr;
  connectors_.clear();
  objects_.clear();
  ObjectsChanged();
  ModelLayerTopsDropped(*this);
  places_.clear();
  hide();
  // Emitted last, when the window is hidden and empty. After it the method reads nothing but its
  // two local results.
  Q_EMIT closed(this);
  return layout && header;
}
