#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <array>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "kzorv_methodology_frames.h"
#include "zcanvas.h"

namespace {

constexpr int kMaxPattern = 8;
// The figure's pen starting far outside its picture: a line drawn from an
// unset pen position crosses the picture's edge and the picture is refused.
const QPoint kUnsetPenPos(-1'000'000, -1'000'000);

bool picturesKept = true;
std::size_t budget = 32u << 20;
std::size_t bytesHeld = 0;
long copied = 0;
long made = 0;
unsigned long useClock = 0;

// The look and the canvas state the figure starts from.
struct FrameState {
  NotationFrameLook look;
  int penColor = 0, penWidth = 0, penStyle = 0, penMode = 0;
  bool penGeometric = false;
  int patternCount = 0;
  std::array<int, kMaxPattern> pattern{};
  int brushStyle = 0, brushColor = 0;
  bool operator==(const FrameState &) const = default;
};

// A frame alone, or a frame over the shadow drawn just before it.
struct FrameKey {
  FrameState frame;
  bool overShadow = false;
  FrameState shadow;
  bool operator==(const FrameKey &) const = default;
};

struct FrameKeyHash {
  std::size_t operator()(const FrameKey &k) const
  {
    std::size_t h = (*this)(k.frame);
    if (k.overShadow)
      h = (h ^ (*this)(k.shadow)) * 1099511628211ull;
    return h;
  }
  std::size_t operator()(const FrameState &k) const
  {
    std::size_t h = 1469598103934665603ull;
    auto mix = [&h](std::size_t v) { h = (h ^ v) * 1099511628211ull; };
    const NotationFrameLook &l = k.look;
    mix(l.occType | (l.mode << 8) | (std::size_t(l.selected) << 16));
    mix(std::size_t(l.subtype));
    mix(std::uint32_t(l.borderColor));
    mix(std::size_t(l.count) | (std::size_t(l.last) << 16));
    for (int i = 0; i < l.count; ++i)
      mix(std::uint32_t(l.points[std::size_t(i)].x()) | (std::size_t(std::uint32_t(l.points[std::size_t(i)].y())) << 32));
    mix(std::uint32_t(k.penColor));
    mix(std::size_t(k.penWidth) | (std::size_t(k.penStyle) << 24) | (std::size_t(k.penMode) << 32) |
        (std::size_t(k.penGeometric) << 40) | (std::size_t(k.patternCount) << 48));
    for (int i = 0; i < k.patternCount; ++i)
      mix(std::uint32_t(k.pattern[std::size_t(i)]));
    mix(std::size_t(k.brushStyle) | (std::size_t(std::uint32_t(k.brushColor)) << 8));
    return h;
  }
};

struct FramePicture {
  bool usable = false;  // false: the figure reaches past its box, drawn directly
  QSize size;
  QImage image;         // the whole picture, when it has no solid middle
  QRect solid;          // a rectangle of one opaque colour inside it, filled
  QColor solidColor;    // rather than copied: no reading of its pixels
  std::array<QImage, 4> bands;  // the rest, around the middle
  std::array<QRect, 4> bandAt;
  QPoint offset;        // of the picture's top-left from the origin
  ZPen pen;            // the canvas state the figure leaves
  ZBrush brush;
  bool penMoved = false;
  QPoint penPos;       // relative to the picture
  bool drawn = false;
  bool opaqueOrClear = false;  // every pixel's alpha 0 or 255
};

// Shared, so a copy in use outlives its entry's leaving the budget.
using PictureRef = std::shared_ptr<const FramePicture>;

struct Entry {
  PictureRef picture;
  std::size_t bytes = 0;
  unsigned long lastUse = 0;
};

// While a shadow waits under the frame drawn next (see
// NotationShadowUnderFrame), its picture is held here.
struct HeldShadow {
  bool waiting = false;
  bool held = false;
  ZPainterCanvas *canvas = nullptr;
  QPoint origin;
  FrameState state;
  PictureRef picture;
};
HeldShadow heldShadow;

std::size_t EntryBytes(const FramePicture &picture)
{
  std::size_t bytes = std::size_t(picture.image.sizeInBytes()) + sizeof(FrameKey) + sizeof(FramePicture);
  for (const QImage &band : picture.bands)
    bytes += std::size_t(band.sizeInBytes());
  return bytes;
}

std::unordered_map<FrameKey, Entry, FrameKeyHash> &Pictures()
{
  static std::unordered_map<FrameKey, Entry, FrameKeyHash> pictures;
  return pictures;
}

std::vector<std::type_index> &PictureCanvasTypes()
{
  static std::vector<std::type_index> types = {std::type_index(typeid(ZPainterCanvas)),
                                               std::type_index(typeid(ZImageCanvas))};
  return types;
}

void DropPictures()
{
  Pictures().clear();
  bytesHeld = 0;
}

// Least recently used first, down to three quarters of the budget.
void KeepWithinBudget()
{
  if (bytesHeld <= budget)
    return;
  auto &pictures = Pictures();
  std::vector<std::pair<unsigned long, const FrameKey *>> order;
  order.reserve(pictures.size());
  for (const auto &[key, entry] : pictures)
    order.emplace_back(entry.lastUse, &key);
  std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  std::vector<FrameKey> drop;
  std::size_t held = bytesHeld;
  for (const auto &[use, key] : order) {
    if (held <= budget / 4 * 3)
      break;
    held -= pictures.at(*key).bytes;
    drop.push_back(*key);
  }
  for (const FrameKey &key : drop)
    pictures.erase(key);
  bytesHeld = held;
}

bool PlainColor(int color) { return color >= 0 && color <= 0xFFFFFF; }

// A raster canvas on which a copied picture equals the figure drawn there.
ZPainterCanvas *PictureCanvas(ZCanvas *canvas)
{
  if (!canvas)
    return nullptr;
  const std::type_index type(typeid(*canvas));
  const auto &types = PictureCanvasTypes();
  if (std::find(types.begin(), types.end(), type) == types.end())
    return nullptr;
  auto *pc = static_cast<ZPainterCanvas *>(canvas);
  if (!pc->IsActive() || !pc->SupportsRasterModes())
    return nullptr;
  const QImage::Format format = static_cast<const QImage *>(pc->Device())->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return nullptr;
  QPainter *p = pc->Painter();
  if (p->testRenderHint(QPainter::Antialiasing) || p->opacity() != 1.0)
    return nullptr;
  return pc;
}

// Every pixel of the picture's two outer rings is untouched (a thin line
// leaves out its last pixel, so one ring could miss a line to a corner).
bool EdgesClear(const QImage &image)
{
  const int w = image.width(), h = image.height();
  if (w < 4 || h < 4)
    return false;
  auto clear = [&image](int x, int y) { return qAlpha(image.pixel(x, y)) == 0; };
  for (int x = 0; x < w; ++x)
    for (int y : {0, 1, h - 2, h - 1})
      if (!clear(x, y))
        return false;
  for (int y = 2; y < h - 2; ++y)
    for (int x : {0, 1, w - 2, w - 1})
      if (!clear(x, y))
        return false;
  return true;
}

// The largest rectangle of one opaque colour grown from the picture's
// middle, one side at a time while the new edge is all that colour; empty
// when too small to be worth a fill.
QRect SolidMiddle(const QImage &image)
{
  const int w = image.width(), h = image.height();
  if (w < 24 || h < 24)
    return QRect();
  const QRgb colour = image.pixel(w / 2, h / 2);
  if (qAlpha(colour) != 255)
    return QRect();
  auto row = [&](int y, int x0, int x1) {
    const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    return std::all_of(line + x0, line + x1 + 1, [colour](QRgb p) { return p == colour; });
  };
  auto column = [&](int x, int y0, int y1) {
    for (int y = y0; y <= y1; ++y)
      if (reinterpret_cast<const QRgb *>(image.constScanLine(y))[x] != colour)
        return false;
    return true;
  };
  int left = w / 2, right = left, top = h / 2, bottom = top;
  for (bool grown = true; grown;) {
    grown = false;
    if (left > 0 && column(left - 1, top, bottom))
      --left, grown = true;
    if (right + 1 < w && column(right + 1, top, bottom))
      ++right, grown = true;
    if (top > 0 && row(top - 1, left, right))
      --top, grown = true;
    if (bottom + 1 < h && row(bottom + 1, left, right))
      ++bottom, grown = true;
  }
  const QRect solid(QPoint(left, top), QPoint(right, bottom));
  if (solid.width() < 16 || solid.height() < 8 || qint64(solid.width()) * solid.height() * 4 < qint64(w) * h)
    return QRect();
  return solid;
}

// The opaque middle filled, the bands around it copied.
void Blit(QPainter *painter, QPoint origin, const FramePicture &picture)
{
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  const QPoint at = origin + picture.offset;
  if (picture.solid.isEmpty()) {
    painter->drawImage(at, picture.image);
    return;
  }
  painter->fillRect(picture.solid.translated(at), picture.solidColor);
  for (std::size_t i = 0; i < picture.bands.size(); ++i)
    if (!picture.bands[i].isNull())
      painter->drawImage(at + picture.bandAt[i].topLeft(), picture.bands[i]);
}

QImage Whole(const FramePicture &picture)
{
  if (picture.solid.isEmpty())
    return picture.image;
  QImage image(picture.size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  Blit(&p, -picture.offset, picture);
  return image;
}

// The canvas state drawing the figure leaves.
void LeaveState(ZCanvas *canvas, QPoint origin, const FramePicture &picture)
{
  canvas->Pen = picture.pen;
  canvas->Brush = picture.brush;
  if (picture.penMoved)
    canvas->PenPos = picture.penPos + origin + picture.offset;
}

// A picture with a solid middle keeps only the bands around it: a large
// figure costs its outline, not its area.
void FinishPicture(FramePicture &picture, QImage &&image)
{
  picture.usable = true;
  picture.size = image.size();
  picture.opaqueOrClear = true;
  for (int y = 0; y < image.height() && picture.opaqueOrClear; ++y) {
    const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    picture.opaqueOrClear = std::all_of(line, line + image.width(), [](QRgb p) {
      const int a = qAlpha(p);
      return a == 0 || a == 255;
    });
  }
  const QRect solid = SolidMiddle(image);
  picture.solid = solid;
  if (solid.isEmpty()) {
    picture.image = std::move(image);
    return;
  }
  picture.solidColor = QColor::fromRgb(image.pixel(solid.topLeft()));
  const int w = image.width(), h = image.height();
  picture.bandAt = {QRect(0, 0, w, solid.top()), QRect(0, solid.bottom() + 1, w, h - solid.bottom() - 1),
                    QRect(0, solid.top(), solid.left(), solid.height()),
                    QRect(solid.right() + 1, solid.top(), w - solid.right() - 1, solid.height())};
  for (std::size_t i = 0; i < picture.bands.size(); ++i)
    if (!picture.bandAt[i].isEmpty())
      picture.bands[i] = image.copy(picture.bandAt[i]);
}

// The frame over its shadow in one picture. Every pixel of both is opaque
// or clear, so the frame's pixel over the shadow's is exactly what copying
// one and then the other leaves.
FramePicture OverShadow(const FramePicture &shadow, const FramePicture &frame)
{
  const QRect s(shadow.offset, shadow.size), f(frame.offset, frame.size);
  const QRect both = s | f;
  QImage image(both.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.drawImage(s.topLeft() - both.topLeft(), Whole(shadow));
    p.drawImage(f.topLeft() - both.topLeft(), Whole(frame));
  }
  FramePicture pair = frame;
  pair.offset = both.topLeft();
  pair.penPos = frame.penPos + frame.offset - both.topLeft();
  FinishPicture(pair, std::move(image));
  return pair;
}

void DrawHeldShadow()
{
  if (!heldShadow.held)
    return;
  heldShadow.held = false;
  Blit(heldShadow.canvas->Painter(), heldShadow.origin, *heldShadow.picture);
  heldShadow.picture.reset();
}

// The kept picture of a key; null when there is none.
PictureRef Find(const FrameKey &key)
{
  auto &pictures = Pictures();
  auto it = pictures.find(key);
  if (it == pictures.end())
    return nullptr;
  ++copied;
  it->second.lastUse = ++useClock;
  return it->second.picture;
}

// A picture just drawn for a key Find did not have: kept when pictures are
// kept, else only for this draw.
PictureRef Keep(const FrameKey &key, FramePicture &&drawn)
{
  auto picture = std::make_shared<const FramePicture>(std::move(drawn));
  if (!picturesKept)
    return picture;
  ++made;
  Entry entry{picture, EntryBytes(*picture), ++useClock};
  bytesHeld += entry.bytes;
  Pictures().emplace(key, std::move(entry));
  KeepWithinBudget();
  return picture;
}

}  // namespace

NotationShadowUnderFrame::NotationShadowUnderFrame() : active_(!heldShadow.waiting)
{
  if (active_)
    heldShadow.waiting = true;
}

NotationShadowUnderFrame::~NotationShadowUnderFrame()
{
  if (!active_)
    return;
  DrawHeldShadow();
  heldShadow.waiting = false;
}

void SetFramePicturesKept(bool kept)
{
  if (kept != picturesKept)
    DropPictures();
  picturesKept = kept;
}

bool FramePicturesKept() { return picturesKept; }

void DrawFramePicturesOn(const std::type_info &canvasType)
{
  auto &types = PictureCanvasTypes();
  if (std::find(types.begin(), types.end(), std::type_index(canvasType)) == types.end())
    types.emplace_back(canvasType);
}

void SetFramePicturesBudget(std::size_t bytes)
{
  budget = bytes;
  KeepWithinBudget();
}

std::size_t FramePicturesBytes() { return bytesHeld; }

long FramePicturesCopied() { return copied; }

long FramePicturesMade() { return made; }

bool NotationDrawFrameKeptImpl(ZCanvas *canvas, const NotationFrameLook &look, QPoint origin,
                               NotationFrameDrawFn draw, void *context, bool &drawn)
{
  // Whatever is not copied draws after a held shadow.
  auto refuse = [] {
    DrawHeldShadow();
    return false;
  };
  if (look.mode == eShapeDrawGhost || look.count < 1 || look.count > static_cast<int>(look.points.size()))
    return refuse();
  ZPainterCanvas *pc = PictureCanvas(canvas);
  if (!pc)
    return refuse();
  const ZPen &pen = canvas->Pen;
  const ZBrush &brush = canvas->Brush;
  // Hatched brushes align to the device, system colours may change: drawn directly.
  if (pen.Mode != pmCopy || (brush.Style != bsSolid && brush.Style != bsClear) || !PlainColor(pen.Color) ||
      !PlainColor(brush.Color) || !PlainColor(look.borderColor) || pen.Pattern.size() > kMaxPattern ||
      pen.Width < 0 || pen.Width > 64)
    return refuse();
  // Not even an integer translation: Qt steps a translated curve from
  // coordinates rounded at the translated place, a pixel off now and then.
  if (pc->Painter()->deviceTransform().type() != QTransform::TxNone)
    return refuse();

  // Every pixel the figure may touch, with room for wide pens and their caps.
  int minX = look.points[0].x(), maxX = minX, minY = look.points[0].y(), maxY = minY;
  for (int i = 1; i < look.count; ++i) {
    const QPoint &q = look.points[std::size_t(i)];
    minX = std::min(minX, q.x());
    maxX = std::max(maxX, q.x());
    minY = std::min(minY, q.y());
    maxY = std::max(maxY, q.y());
  }
  const int margin = 2 * std::max(pen.Width, 1) + 6;
  const QRect box(QPoint(minX - margin, minY - margin), QPoint(maxX + margin, maxY + margin));
  if (box.isEmpty() || qint64(box.width()) * box.height() * 4 > qint64(budget / 4))
    return refuse();
  // A figure cut by the device's or the clip's edge is copied even when
  // pictures are not kept: Qt steps a line or curve cut at an edge from the
  // cut point, so drawn there directly it would show other pixels than its
  // uncut self, and other ones again after a scroll or a partial repaint.
  // One wholly outside them leaves no pixel, only its pen and brush.
  const QRect at = box.translated(origin);
  QRectF visible(QPoint(0, 0), pc->DeviceSize());
  QPainter *painter = pc->Painter();
  bool cut = false;
  if (painter->hasClipping()) {
    // A partial repaint's clip of several rectangles cuts along each.
    const QRegion clip = painter->clipRegion();
    visible &= QRectF(clip.boundingRect());
    cut = clip.rectCount() > 1 && !QRegion(at).subtracted(clip).isEmpty();
  }
  const bool outside = !visible.intersects(QRectF(at));
  cut = !outside && (cut || !visible.contains(QRectF(at)));
  if (!picturesKept && !cut)
    return refuse();

  FrameKey key;
  FrameState &state = key.frame;
  state.look = look;
  state.penColor = pen.Color;
  state.penWidth = pen.Width;
  state.penStyle = pen.Style;
  state.penMode = pen.Mode;
  state.penGeometric = pen.Geometric;
  state.patternCount = static_cast<int>(pen.Pattern.size());
  std::copy(pen.Pattern.begin(), pen.Pattern.end(), state.pattern.begin());
  state.brushStyle = brush.Style;
  state.brushColor = brush.Color;

  auto paint = [&]() {
    FramePicture picture;
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    ZPainterCanvas layers(&image);
    bool clean = layers.Begin();
    if (clean) {
      layers.Pen = pen;
      layers.Brush = brush;
      layers.Font = canvas->Font;
      layers.PenPos = kUnsetPenPos;
      picture.drawn = draw(context, &layers, -box.topLeft());
      layers.End();
      clean = EdgesClear(image) && layers.Font == canvas->Font;
    }
    picture.offset = box.topLeft();
    picture.pen = layers.Pen;
    picture.brush = layers.Brush;
    picture.penMoved = layers.PenPos != kUnsetPenPos;
    picture.penPos = layers.PenPos;
    if (clean)
      FinishPicture(picture, std::move(image));
    return picture;
  };
  const bool overHeld = heldShadow.held && heldShadow.canvas == pc && heldShadow.origin == origin && !outside &&
                        look.mode != eShapeDrawShadow;
  FrameKey pairKey;
  auto copyOverHeld = [&](const FramePicture &pair) {
    heldShadow.held = false;
    heldShadow.picture.reset();
    Blit(painter, origin, pair);
    LeaveState(canvas, origin, pair);
    drawn = pair.drawn;
    return true;
  };
  if (overHeld) {
    // The frame over the held shadow, as one picture: in steady state only
    // the pair is asked for.
    pairKey.frame = state;
    pairKey.overShadow = true;
    pairKey.shadow = heldShadow.state;
    if (PictureRef pair = picturesKept ? Find(pairKey) : nullptr)
      return copyOverHeld(*pair);
  }
  PictureRef picture = picturesKept ? Find(key) : nullptr;
  if (!picture)
    picture = Keep(key, paint());
  if (!picture->usable)
    return refuse();
  drawn = picture->drawn;
  // A shadow waits for the frame drawn next at the same place: the two are
  // copied as one picture, without filling the shadow's middle the frame
  // covers.
  if (look.mode == eShapeDrawShadow && heldShadow.waiting && !heldShadow.held && !outside &&
      picture->opaqueOrClear) {
    heldShadow.held = true;
    heldShadow.canvas = pc;
    heldShadow.origin = origin;
    heldShadow.state = state;
    heldShadow.picture = picture;
    LeaveState(canvas, origin, *picture);
    return true;
  }
  // (A shadow is held only when its pixels are opaque or clear.)
  if (overHeld && picture->opaqueOrClear)
    return copyOverHeld(*Keep(pairKey, OverShadow(*heldShadow.picture, *picture)));
  DrawHeldShadow();
  if (!outside)
    Blit(painter, origin, *picture);
  LeaveState(canvas, origin, *picture);
  return true;
}
