#include "kimportaccount.h"

#include <QRect>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <system_error>

#include "comtcxn.h"
#include "comtobj.h"
#include "formmodel.h"
#include "kclassmethodology.h"
#include "kclasssysmessage.h"
#include "adorowreader.h"
#include "kdbmidas_rowsupport.h"
#include "kpointindex.h"
#include "kzorv_methodology_outlines.h"
#include "zodov_functions_text.h"

namespace {

// A name on one line of the box, a long one shortened.
QString Quoted(const QString &name)
{
  constexpr int kLongest = 40;
  const QString line = StrNormalizeBlanks(name).trimmed();
  if (line.isEmpty())
    return QStringLiteral("sem nome");
  return u'"' + (line.size() > kLongest ? line.left(kLongest - 3) + QStringLiteral("...") : line) + u'"';
}

// Blanks and line breaks of every kind folded, as names are compared.
QString Folded(const QString &text) { return StrNormalizeBlanks(text).simplified(); }

struct Band {
  const comTObj *object = nullptr;
  QRect rect;
};

std::vector<QRect> RectsOf(const std::vector<Band> &bands)
{
  std::vector<QRect> rects;
  rects.reserve(bands.size());
  for (const Band &b : bands)
    rects.push_back(b.rect);
  return rects;
}

// What an occurrence draws, in model units, as the window frames it: a
// band its head, any other its size (at least a unit).
QSize DrawnSize(int occType, int width, int height, int head)
{
  NotationOutlinePoints points{};
  int count = 0, last = 0;
  const QPoint size = NotationLaneOutline(std::uint8_t(occType), width, height, head, points, count, last)
                          ? points[1]
                          : QPoint(width, height);
  const auto drawn = [](int v) { return v == 0 ? 1 : v; };
  return QSize(drawn(size.x()), drawn(size.y()));
}

// Where each occurrence lies, in model units: as the save stored it, where
// what it stored was read; else as the window holds it (a check run
// without a save). Both in model units: the far corner measured back from
// the pixels drawn at another zoom than 100 % would come a unit short of
// what the save stores.
class Places {
 public:
  Places(const TfrmModel &window, const kImportStored *stored) : window_(window), stored_(stored) {}

  // What the save stored for it; null when nothing. The last one found is
  // kept: the check asks several things of one element in a row.
  const kImportStored::Object *Row(const comTObj &o) const
  {
    if (&o != last_) {
      const auto it = stored_->objects.constFind(o.cObjectOccID);
      last_ = &o;
      lastRow_ = it == stored_->objects.cend() ? nullptr : &*it;
    }
    return lastRow_;
  }

  // Not stored, where the stored model was read: it has no place.
  bool Has(const comTObj &o) const { return !stored_ || Row(o); }

  // A lane or a pool row: a band with a head.
  bool IsBand(const comTObj &o) const
  {
    if (!stored_)
      return o.cMetaLane > 0;
    const kImportStored::Object *it = Row(o);
    return it && it->sizeLane > 0 &&
           (kClassMethodology::IsHorizontalSwimlaneType(std::uint8_t(it->occType)) ||
            kClassMethodology::IsVerticalSwimlaneType(std::uint8_t(it->occType)));
  }

  // What it draws: an element's shape, a band's head.
  QRect Place(const comTObj &o) const
  {
    if (!stored_)
      return QRect(const_cast<TfrmModel &>(window_).ObjectModelPosition(o),
                   DrawnSize(o.cObjOccType, o.cMetaWidth, o.cMetaHeight, o.cMetaLane));
    const kImportStored::Object *it = Row(o);
    if (!it)
      return {};
    return QRect(it->place.topLeft(), DrawnSize(it->occType, it->place.width(), it->place.height(), it->sizeLane));
  }

  // A band's whole rectangle: its head and its size.
  QRect Band(const comTObj &o) const
  {
    const QRect r = Place(o);
    return r | QRect(r.topLeft(), Size(o));
  }

  // A band as the model stores it, without a head that reaches past it.
  QRect StoredBand(const comTObj &o) const
  {
    const QRect r = Place(o);
    const QSize size = Size(o);
    return size.width() > 0 && size.height() > 0 ? QRect(r.topLeft(), size) : r;
  }

 private:
  QSize Size(const comTObj &o) const
  {
    if (!stored_)
      return QSize(o.cMetaWidth, o.cMetaHeight);
    const kImportStored::Object *it = Row(o);
    return it ? it->place.size() : QSize();
  }

  const TfrmModel &window_;
  const kImportStored *stored_;
  mutable const comTObj *last_ = nullptr;
  mutable const kImportStored::Object *lastRow_ = nullptr;
};

// What a point calls a band: a pool row is a pool.
QString BandWord(const comTObj &band)
{
  return kClassMethodology::IsPoolType(band.cObjOccType) ? QStringLiteral("pool") : QStringLiteral("raia");
}

// "na raia" or "no pool".
QString InBand(const comTObj &band)
{
  return BandWord(band) == QLatin1String("pool") ? QStringLiteral("no pool") : QStringLiteral("na raia");
}

// The point naming an element in its lane and in another: lanes piled on
// one band are told by the first two names of the pile, whichever of them
// the file, or the database that wrote it, gives first.
QString AlsoInLane(const comTObj &element, const comTObj &lane, const QRect &band, const comTObj &other,
                   const QRect &otherBand, const std::vector<Band> &bands)
{
  QString one = lane.cName, two = other.cName;
  if (otherBand == band) {
    QStringList pile;
    for (const Band &p : bands)
      if (p.rect == band)
        pile << p.object->cName;
    pile.sort();
    one = pile.value(0);
    two = pile.value(1);
  }
  return QStringLiteral("%1 %2 %3 e também %4 %5")
      .arg(Quoted(element.cName), InBand(lane), Quoted(one), InBand(other), Quoted(two));
}

// The window's connectors by occurrence, the first of each.
QHash<QString, const comTCxn *> ConnectorsByOcc(const TfrmModel &window)
{
  QHash<QString, const comTCxn *> byOcc;
  const auto &all = window.Connectors();
  byOcc.reserve(qsizetype(all.size()));
  // Backwards, so that a repeated id keeps its first connector.
  for (auto c = all.rbegin(); c != all.rend(); ++c)
    byOcc.insert((*c)->cConnectorOccID, *c);
  return byOcc;
}

// One band holds the other: a pool row round its lanes, a lane in a lane.
// Two bands of one rectangle are lanes piled on each other.
bool Related(const QRect &a, const QRect &b) { return a != b && (a.contains(b) || b.contains(a)); }

// Every band of the model now, the import's and any other, smallest first
// and then by name: the same answer whatever order the window keeps its
// elements in.
struct ModelBands {
  std::vector<Band> bands;
  kPointIndex at;

  ModelBands(const TfrmModel &window, const Places &places) : bands(Sorted(window, places)), at(RectsOf(bands)) {}
  static std::vector<Band> Sorted(const TfrmModel &window, const Places &places)
  {
    std::vector<Band> bands;
    for (comTObj *o : window.Objects())
      if (places.IsBand(*o))
        bands.push_back({o, places.Band(*o)});
    const auto area = [](const QRect &r) { return qint64(r.width()) * r.height(); };
    std::stable_sort(bands.begin(), bands.end(), [&](const Band &a, const Band &b) {
      return area(a.rect) != area(b.rect) ? area(a.rect) < area(b.rect)
                                          : QString(a.object->cName) < QString(b.object->cName);
    });
    return bands;
  }
  // The smallest band holding the point, but for self.
  const Band *Innermost(const QPoint &c, const comTObj *self) const
  {
    for (const int k : at.At(c))
      if (const Band &b = bands[std::size_t(k)]; b.object != self && b.rect.contains(c))
        return &b;
    return nullptr;
  }
};

}  // namespace

void kImportAccount::Clear()
{
  DropReading();
  inventory_.Clear();
  hasInventory_ = false;
  unread_.clear();
  notes_ = 0;
  HeldBefore = nullptr;
  ReadInventory = nullptr;
  made_.clear();
  madeLines_.clear();
  told_.clear();
  apart_.clear();
  lanes_.clear();
  elements_.clear();
  lines_.clear();
  texts_.clear();
  Findings.clear();
  checked_ = nullptr;
}

void kImportAccount::AddLane(const QString &key, const QString &name, const QString &occId, const QString &word)
{
  lanes_.push_back({key, name, occId, word});
}

void kImportAccount::AddElement(const QString &name, const QString &occId, bool named, const QString &laneKey,
                                bool drawnOutside)
{
  elements_.push_back({name, occId, laneKey, named, drawnOutside});
}

void kImportAccount::AddLine(const QString &word, const QString &name, const QString &from, const QString &to,
                             const QString &connectorOccId, const QString &fromOccId, const QString &toOccId,
                             bool named)
{
  lines_.push_back({word, name, from, to, connectorOccId, fromOccId, toOccId, named});
}

void kImportAccount::AddText(const QString &text, const QString &ownerOccId, bool named)
{
  texts_.push_back({text, ownerOccId, named});
}

bool kImportAccount::NameHoldsText(const QString &stored, const QString &text)
{
  const QString s = Folded(stored), t = Folded(text);
  if (s == t || t.isEmpty())
    return true;
  // Cut to its column, or numbered after the full name where the project
  // has it already; a reused definition keeps its own spelling.
  return (!s.isEmpty() && t.startsWith(s)) || s.startsWith(t + QStringLiteral(" #")) ||
         s.compare(t, Qt::CaseInsensitive) == 0;
}

void kImportAccount::SetInventory(kImportInventory inventory)
{
  inventory_ = std::move(inventory);
  hasInventory_ = inventory_.Error.isEmpty();
  unread_ = inventory_.Error;
}

void kImportAccount::DropReading()
{
  // A reading cannot be stopped: the last run's ends before another starts.
  if (reading_.valid())
    reading_.wait();
  reading_ = {};
  readLater_ = nullptr;
}

void kImportAccount::StartReading(std::function<kImportInventory()> read)
{
  DropReading();
  const auto guarded = [](const std::function<kImportInventory()> &reading) {
    try {
      return reading();
    } catch (const std::bad_alloc &) {
      kImportInventory none;
      none.Error = QStringLiteral("memória insuficiente");
      return none;
    }
  };
  try {
    reading_ = std::async(std::launch::async, guarded, read);
  } catch (const std::system_error &) {
    readLater_ = [guarded, read] { return guarded(read); };
  }
}

void kImportAccount::Reserve(std::size_t lanes, std::size_t elements, std::size_t lines)
{
  lanes_.reserve(lanes);
  elements_.reserve(elements);
  texts_.reserve(elements);
  lines_.reserve(lines);
  made_.reserve(qsizetype(lanes + elements));
  madeLines_.reserve(qsizetype(lines));
}

// The first occurrence given for an id stays (none is empty): one look-up.
void kImportAccount::Made(const QString &fileId, const QString &occId, bool reused)
{
  if (fileId.isEmpty() || occId.isEmpty())
    return;
  MadeFor &slot = made_[fileId];
  if (slot.occId.isEmpty())
    slot = {occId, reused};
}

void kImportAccount::MadeLine(const QString &fileId, const QString &connectorOccId)
{
  if (fileId.isEmpty() || connectorOccId.isEmpty())
    return;
  QString &slot = madeLines_[fileId];
  if (slot.isEmpty())
    slot = connectorOccId;
}

void kImportAccount::Told(const QString &fileId) { told_.insert(fileId); }

void kImportAccount::Apart(const QString &fileId) { apart_.insert(fileId); }

void kImportAccount::SetNameColumns(int object, int connector)
{
  objectColumn_ = object;
  connectorColumn_ = connector;
}

void kImportAccount::SetSave(const QString &failure,
                             std::function<bool(const TfrmModel &, kImportStored &)> readStored)
{
  saveFailure_ = failure;
  readStored_ = std::move(readStored);
}

QString kImportAccount::CleanText(const QString &text)
{
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == u'\r' || c == u'\n') {
      // CR LF, LF CR, CR or LF: one line break.
      const QChar pair = c == u'\r' ? u'\n' : u'\r';
      if (i + 1 < text.size() && text.at(i + 1) == pair)
        ++i;
      out += u'\n';
    } else if (c == u'"' || c == u'\'') {
      continue;
    } else if (c == u' ' || c == u'\t') {
      if (!out.endsWith(u' '))
        out += u' ';
    } else {
      out += c;
    }
  }
  const auto edge = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
  qsizetype from = 0, to = out.size();
  while (from < to && edge(out.at(from)))
    ++from;
  while (to > from && edge(out.at(to - 1)))
    --to;
  return out.mid(from, to - from);
}

void kImportAccount::Check(const TfrmModel &window)
{
  if (ReadInventory) {
    DropReading();
    SetInventory(ReadInventory());
  } else if (reading_.valid()) {
    SetInventory(reading_.get());
  } else if (readLater_) {
    SetInventory(readLater_());
    readLater_ = nullptr;
  }
  Findings.clear();
  notes_ = 0;
  checked_ = &window;
  hasStored_ = false;
  stored_ = {};
  bool storedUnread = false;
  if (readStored_) {
    hasStored_ = readStored_(window, stored_);
    storedUnread = !hasStored_;
  }
  // What is no difference is said first, each on a line of its own: a
  // save that failed, a file or a stored model that could not be read.
  const auto notesFirst = [&] {
    QStringList notes;
    if (!saveFailure_.isEmpty())
      notes << QStringLiteral("O modelo não pôde ser gravado depois da importação: %1").arg(saveFailure_);
    if (!unread_.isEmpty())
      notes << QStringLiteral("O modelo não foi conferido com o arquivo: não foi possível lê-lo (%1).")
                   .arg(StrNormalizeBlanks(unread_).simplified());
    if (storedUnread)
      notes << QStringLiteral("O modelo não foi conferido com o que foi gravado: não foi possível lê-lo.");
    notes_ = notes.size();
    Findings = notes + Findings;
  };
  if (hasInventory_) {
    // The file read by itself takes the place of what the import recorded.
    CheckInventory(window);
    notesFirst();
    return;
  }
  // With a file it cannot read, what follows comes only from what the
  // import recorded of it. Places as the save stored them, where it was
  // read.
  const Places places(window, hasStored_ ? &stored_ : nullptr);
  const ModelBands now(window, places);
  QHash<QString, const Lane *> laneByKey;
  for (const Lane &l : lanes_) {
    laneByKey.insert(l.key, &l);
    if (l.word.isEmpty())
      continue;
    const comTObj *o = l.occId.isEmpty() ? nullptr : window.FindObjectByOccId(l.occId);
    if (!o)
      Findings << QStringLiteral("%1 %2: não está no modelo").arg(l.word, Quoted(l.name));
    else if (!places.Has(*o))
      Findings << QStringLiteral("%1 %2: não foi gravado").arg(l.word, Quoted(l.name));
  }
  for (const Element &e : elements_) {
    const comTObj *o = e.occId.isEmpty() ? nullptr : window.FindObjectByOccId(e.occId);
    if (!o) {
      if (!e.named)
        Findings << QStringLiteral("elemento %1: não está no modelo").arg(Quoted(e.name));
      continue;
    }
    if (!places.Has(*o)) {
      if (!e.named)
        Findings << QStringLiteral("elemento %1: não foi gravado").arg(Quoted(e.name));
      continue;
    }
    const QPoint c = places.Place(*o).center();
    const Band *in = now.Innermost(c, o);
    const Lane *lane = laneByKey.value(e.laneKey);
    const comTObj *expected = lane ? window.FindObjectByOccId(lane->occId) : nullptr;
    if (!expected || !places.IsBand(*expected))
      continue;
    const QRect band = places.Band(*expected);
    const QString named = QStringLiteral("%1 fora da raia %2").arg(Quoted(o->cName), Quoted(expected->cName));
    const QString file = e.drawnOutside ? QStringLiteral("; o arquivo o desenha fora dela") : QString();
    if (!band.contains(c)) {
      Findings << named + QStringLiteral(": ") +
                      (in ? QStringLiteral("na raia ") + Quoted(in->object->cName) : QStringLiteral("em nenhuma raia")) +
                      file;
      continue;
    }
    for (const int k : now.at.At(c))
      if (const Band &b = now.bands[std::size_t(k)];
          b.object != expected && b.object != o && b.rect.contains(c) && !Related(b.rect, band)) {
        Findings << AlsoInLane(*o, *expected, band, *b.object, b.rect, now.bands);
        break;
      }
  }
  const QHash<QString, const comTCxn *> connectorByOcc = ConnectorsByOcc(window);
  for (const Line &l : lines_) {
    const comTCxn *c = l.occId.isEmpty() ? nullptr : connectorByOcc.value(l.occId);
    // A relationship the methodology has only the other way round joins
    // the same two elements.
    const auto occOf = [](const comTObj *o) { return o ? o->cObjectOccID : QString(); };
    const auto endsAre = [&](const QString &a, const QString &b) {
      return (a.isEmpty() || occOf(c->cOrigin()) == a) && (b.isEmpty() || occOf(c->cDestiny()) == b);
    };
    const bool joins = c && (endsAre(l.fromOcc, l.toOcc) || endsAre(l.toOcc, l.fromOcc));
    const QString ends = QStringLiteral("de %1 a %2").arg(Quoted(l.from), Quoted(l.to));
    const QString word = l.word.isEmpty() ? QStringLiteral("conector") : l.word;
    if (joins && !NameHoldsText(c->cName, l.name))
      Findings << QStringLiteral("texto %1: não é o nome do relacionamento %2").arg(Quoted(l.name), ends);
    if (joins || l.named)
      continue;
    Findings << word + u' ' +
                    (Folded(l.name).isEmpty() ? ends : Quoted(l.name) + QStringLiteral(" (") + ends + u')') +
                    (c ? QStringLiteral(": suas pontas não são as do arquivo") : QStringLiteral(": não está no modelo"));
  }

  // An element not in the model is named once, not again by its text.
  QSet<QString> elementOccs;
  for (const Element &e : elements_)
    elementOccs.insert(e.occId);
  for (const Text &t : texts_) {
    if (t.named || Folded(t.text).isEmpty())
      continue;
    const comTObj *owner = t.ownerOcc.isEmpty() ? nullptr : window.FindObjectByOccId(t.ownerOcc);
    if (!owner && !t.ownerOcc.isEmpty() && elementOccs.contains(t.ownerOcc))
      continue;
    if (!owner)
      Findings << QStringLiteral("texto %1: não está no modelo").arg(Quoted(t.text));
    else if (!NameHoldsText(owner->cName, t.text))
      Findings << QStringLiteral("texto %1: não é o nome de %2").arg(Quoted(t.text), Quoted(owner->cName));
  }
  notesFirst();
}

QStringList kImportAccount::ElementLanes() const
{
  if (!checked_)
    return {};
  const TfrmModel &window = *checked_;
  const Places places(window, hasStored_ ? &stored_ : nullptr);
  const ModelBands now(window, places);
  QStringList lanes;
  for (const Element &e : elements_) {
    const comTObj *o = e.occId.isEmpty() ? nullptr : window.FindObjectByOccId(e.occId);
    if (!o || !places.Has(*o))
      continue;
    const Band *in = now.Innermost(places.Place(*o).center(), o);
    lanes << QStringLiteral("%1 em %2").arg(Quoted(o->cName), in ? Quoted(in->object->cName)
                                                                : QStringLiteral("nenhuma raia"));
  }
  return lanes;
}

QString kImportAccount::Heading() const
{
  const qsizetype n = Findings.size() - notes_;
  if (n == 0)
    return QStringLiteral("O modelo importado não foi conferido:");
  return n == 1 ? QStringLiteral("O modelo importado difere do arquivo em 1 ponto:")
                : QStringLiteral("O modelo importado difere do arquivo em %1 pontos:").arg(n);
}

QStringList kImportAccount::BoxLines(const QStringList &others) const
{
  if (Findings.isEmpty())
    return {};
  // The box's details hold every point.
  const auto more = [](qsizetype k) {
    return k == 1 ? QStringLiteral("e mais 1 ponto (em \"Mostrar detalhes\").")
                  : QStringLiteral("e mais %1 pontos (em \"Mostrar detalhes\").").arg(k);
  };
  // Each note on a line of its own, first.
  const qsizetype from = notes_;
  QStringList lines = Findings.mid(0, from);
  if (Findings.size() == from)
    return lines;
  lines << Heading();
  // The first is shown whatever room is left: a count alone says nothing.
  lines << Findings.at(from);
  const QStringList rest = Findings.mid(from + 1);
  if (!rest.isEmpty())
    lines << kClassSysMessage::ItemsThatFit(others + lines, rest, more);
  return lines;
}

namespace account_detail {

QString WordOf(const kInventoryItem &item)
{
  switch (item.kind) {
    case kInventoryItem::Pool:
      return QStringLiteral("pool");
    case kInventoryItem::Lane:
      return QStringLiteral("raia");
    default:
      return QStringLiteral("elemento");
  }
}

}  // namespace account_detail

// What the model holds for each item and line of the file: whether it is
// there, under the file's name, in the file's place, each line between the
// elements made for its ends. Items are taken in the file's order, each
// aspect by its own function, so that the points come in that order.
struct kImportAccount::InventoryCheck {
  kImportAccount &account;
  const TfrmModel &window;
  const kImportInventory &inventory;
  const std::vector<kInventoryItem> &items;
  QStringList &findings;
  // What the window holds for each item of the file, and the item of each.
  std::vector<const comTObj *> object;
  QHash<const comTObj *, int> itemOf;
  // Every band of the model now, the file's and any other.
  std::vector<Band> bands;
  QHash<const comTObj *, QRect> bandOf, storedOf;
  std::optional<kPointIndex> bandsAt;
  // Places as the save stored them, where it was read.
  Places places;
  // The bands the file draws in its first diagram.
  std::vector<int> drawnBands;
  std::optional<kPointIndex> drawnAt;
  // Whether the file's places tell an element drawn in no pool and no lane.
  bool placesTellNone = false;

  InventoryCheck(kImportAccount &a, const TfrmModel &w)
      : account(a),
        window(w),
        inventory(a.inventory_),
        items(a.inventory_.Items),
        findings(a.Findings),
        places(w, a.hasStored_ ? &a.stored_ : nullptr)
  {
    object.assign(items.size(), nullptr);
    holders.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      const auto it = account.made_.constFind(items[i].id);
      if (it != account.made_.cend())
        object[i] = window.FindObjectByOccId(it->occId);
      if (object[i] && !itemOf.contains(object[i]))
        itemOf.insert(object[i], int(i));
    }
    for (comTObj *o : window.Objects())
      if (places.IsBand(*o)) {
        bands.push_back({o, places.Band(*o)});
        bandOf.insert(o, bands.back().rect);
        storedOf.insert(o, places.StoredBand(*o));
      }
    for (std::size_t j = 0; j < items.size(); ++j)
      // A pool the file does not show still tells where its elements are.
      if (items[j].kind != kInventoryItem::Element && (!items[j].hidden || items[j].kind == kInventoryItem::Pool) &&
          items[j].drawnIn == 0 && !items[j].rect.isEmpty())
        drawnBands.push_back(int(j));
    bandsAt.emplace(RectsOf(bands));
    std::vector<QRectF> drawn;
    drawn.reserve(drawnBands.size());
    for (const int j : drawnBands)
      drawn.push_back(items[std::size_t(j)].rect);
    drawnAt.emplace(drawn);
    placesTellNone = PlacesTellNone();
  }

  void Run()
  {
    // Pools and lanes: in the model under their own names, each lane
    // inside its pool's row.
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].kind == kInventoryItem::Element || account.told_.contains(items[i].id))
        continue;
      if (!BandPresent(int(i)))
        continue;
      CheckName(int(i));
      CheckLaneInPool(int(i));
    }
    CheckBandsOver();
    // Elements: in the model under the file's name, each inside the band
    // the file gives it and no other.
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].kind != kInventoryItem::Element || account.told_.contains(items[i].id))
        continue;
      if (!ElementPresent(int(i)))
        continue;
      CheckName(int(i));
      CheckText(int(i));
      CheckPlace(int(i));
    }
    // Lines: each between the elements made for its ends, in the file's
    // direction, under the file's name.
    const QHash<QString, const comTCxn *> connectorByOcc = ConnectorsByOcc(window);
    for (const kInventoryLine &l : inventory.Lines) {
      if (account.told_.contains(l.id))
        continue;
      const comTCxn *c = connectorByOcc.value(account.madeLines_.value(l.id));
      if (CheckLine(l, c))
        CheckLineName(l, c);
    }
  }

  // --- texts

  // The account's own cleaning, after the run's rules: a fault in the
  // readers' cleaning is not repeated here.
  QString Clean(const QString &text) const
  {
    return kImportAccount::CleanText(account.CleanName ? account.CleanName(text) : text);
  }

  // How much of text a stored name holds, blanks as the cleaning leaves
  // them: a line break the import's wrapping puts in (or the file writes)
  // stands for one blank or for none. The length of text matched, or -1
  // where the two differ before either ends.
  static qsizetype Matched(const QString &stored, const QString &text)
  {
    qsizetype i = 0, j = 0;
    const auto isBreak = [](QChar c) { return c == u'\n'; };
    while (i < stored.size() && j < text.size()) {
      const QChar a = stored.at(i), b = text.at(j);
      if (a == b) {
        ++i, ++j;
      } else if (isBreak(a) && b == u' ') {
        ++i, ++j;
      } else if (isBreak(b) && a == u' ') {
        ++i, ++j;
      } else if (isBreak(a)) {
        ++i;
      } else if (isBreak(b)) {
        ++j;
      } else {
        return -1;
      }
    }
    // A break left at the end of either is no text.
    while (i < stored.size() && isBreak(stored.at(i)))
      ++i;
    return i < stored.size() ? -1 : j;
  }

  static bool Same(const QString &stored, const QString &text)
  {
    qsizetype j = Matched(stored, text);
    while (j >= 0 && j < text.size() && text.at(j) == u'\n')
      ++j;
    return j == text.size();
  }

  // A name the file itself gives more than one item: the file's names are
  // counted once, when the first numbered name asks.
  std::optional<QHash<QString, int>> nameCounts;
  bool Repeated(const QString &name)
  {
    if (!nameCounts) {
      nameCounts.emplace();
      for (const kInventoryItem &item : items)
        ++(*nameCounts)[StrMakeCompareKey(Clean(item.name))];
    }
    return nameCounts->value(StrMakeCompareKey(name)) > 1;
  }

  // Whether the stored name is the file's text: equal but for the line
  // breaks of wrapping, cut only at its column, numbered only where the
  // import numbers a name the project held before it (or the file repeats).
  // Blanks beside a line break are the break's: wrapping takes them.
  static QString Joined(QString text)
  {
    // Most names hold no break: nothing to do for them.
    if (!text.contains(u'\n'))
      return text;
    // Every run of blanks next to a break goes.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
      if (text.at(i) != u' ') {
        out += text.at(i++);
        continue;
      }
      qsizetype j = i;
      while (j < text.size() && text.at(j) == u' ')
        ++j;
      if (!((i > 0 && text.at(i - 1) == u'\n') || (j < text.size() && text.at(j) == u'\n')))
        out += QStringView(text).mid(i, j - i);
      i = j;
    }
    return out;
  }

  bool Holds(const QString &stored, const QString &text, int column)
  {
    return HoldsClean(stored, Clean(text), column);
  }
  // The same with the file's text cleaned already.
  bool HoldsClean(const QString &stored, const QString &cleanText, int column)
  {
    const QString s = Joined(kImportAccount::CleanText(stored)), t = Joined(cleanText);
    if (Same(s, t))
      return true;
    const bool cutAtColumn = column > 0 && stored.size() >= column - 2;
    if (cutAtColumn && !s.isEmpty() && Matched(s, t) > 0)
      return true;
    const qsizetype mark = s.lastIndexOf(QStringLiteral(" #"));
    if (!account.NumbersNames || mark <= 0)
      return false;
    bool digits = false;
    s.mid(mark + 2).toUInt(&digits);
    if (!digits)
      return false;
    // The number takes the name's room: a long name is cut before it. A
    // name the file numbers already is numbered again in its place.
    const QString base = s.left(mark);
    QString unnumbered = t;
    if (const qsizetype own = t.lastIndexOf(QStringLiteral(" #")); own > 0) {
      bool ownDigits = false;
      t.mid(own + 2).toUInt(&ownDigits);
      if (ownDigits)
        unnumbered = t.left(own);
    }
    const auto baseHolds = [&](const QString &name) { return Same(base, name) || (cutAtColumn && Matched(base, name) > 0); };
    if (!baseHolds(t) && !baseHolds(unnumbered))
      return false;
    return (account.HeldBefore && account.HeldBefore(t)) || Repeated(t);
  }

  // What was stored for an object, as the save wrote it (the window's,
  // without a stored model read).
  QString StoredName(const comTObj &o) const
  {
    if (!hasStored())
      return o.cName;
    const kImportStored::Object *row = places.Row(o);
    return row ? row->name : QString();
  }
  QString StoredDescription(const comTObj &o) const
  {
    if (!hasStored())
      return o.cDescription;
    const kImportStored::Object *row = places.Row(o);
    return row ? row->description : QString();
  }
  bool hasStored() const { return account.hasStored_; }
  bool Stored(const comTObj &o) const { return places.Has(o); }

  // An element's name in a point: its name, else its annotation's text.
  QString Shown(const kInventoryItem &item) const
  {
    return item.hasText && Folded(item.name).isEmpty() ? Clean(item.text) : Clean(item.name);
  }

  QString NameOf(const QString &id) const
  {
    const int i = inventory.Find(id);
    if (i < 0)
      return id;
    const kInventoryItem &item = items[std::size_t(i)];
    const QString name = Clean(item.name).isEmpty() && item.hasText ? Clean(item.text) : Clean(item.name);
    // One the file leaves unnamed is named as the model names it.
    if (Folded(name).isEmpty() && object[std::size_t(i)])
      return object[std::size_t(i)]->cName;
    return name;
  }

  // --- presence

  // Whether any item of the file lies in the lane of that id; the lanes
  // holding items are gathered once, when the first lane asks.
  std::optional<QSet<QString>> holdingLanes;
  bool HoldsAny(const QString &laneId)
  {
    if (!holdingLanes) {
      holdingLanes.emplace();
      for (const kInventoryItem &i : items)
        if (!i.laneId.isEmpty())
          holdingLanes->insert(i.laneId);
    }
    return holdingLanes->contains(laneId);
  }

  // In the window but not in what the save stored.
  // The word and name are made only for a point said.
  template <class Word, class Name>
  bool NotStored(int i, Word &&word, Name &&name)
  {
    const comTObj *o = object[std::size_t(i)];
    if (!o || Stored(*o))
      return false;
    findings << QStringLiteral("%1 %2: não foi gravado").arg(word(), Quoted(name()));
    return true;
  }

  bool BandPresent(int i)
  {
    const kInventoryItem &item = items[std::size_t(i)];
    if (NotStored(
            i, [&] { return account_detail::WordOf(item); }, [&] { return Clean(item.name); }))
      return false;
    if (object[std::size_t(i)])
      return true;
    const QString word = account_detail::WordOf(item);
    // One drawn of hardly any size is no band of the file.
    const bool drawn = item.drawnIn == 0 && item.rect.width() + item.rect.height() > 5;
    const bool expected = account.made_.contains(item.id) || (!item.hidden && drawn);
    if (expected)
      findings << QStringLiteral("%1 %2: não está no modelo").arg(word, Quoted(Clean(item.name)));
    // A lane the file draws nowhere is the file's all the same where it
    // holds anything: what it holds went into another band.
    else if (!item.hidden && item.kind == kInventoryItem::Lane && item.drawnIn < 0 && HoldsAny(item.id))
      findings << QStringLiteral("raia %1: não está no modelo; o arquivo não a desenha").arg(Quoted(Clean(item.name)));
    else if (!item.hidden && item.drawnIn > 0)
      findings << QStringLiteral("%1 %2: não está no modelo; sem lugar no primeiro diagrama do arquivo")
                      .arg(word, Quoted(Clean(item.name)));
    return false;
  }

  bool ElementPresent(int i)
  {
    const kInventoryItem &item = items[std::size_t(i)];
    if (NotStored(
            i, [&] { return item.word.isEmpty() ? QStringLiteral("elemento") : item.word; },
            [&] { return Shown(item); }))
      return false;
    if (object[std::size_t(i)])
      return true;
    if (!item.notRead.isEmpty())
      findings << QStringLiteral("%1 %2: %3: %4")
                      .arg(item.word.isEmpty() ? QStringLiteral("elemento") : item.word, Quoted(Shown(item)),
                           NotImported(item.word), item.notRead);
    else if (item.word == QLatin1String("grupo") && Folded(Shown(item)).isEmpty() && item.drawnIn == 0)
      // A group without a label, by its place in the file.
      findings << QStringLiteral("grupo em (%1, %2): não está no modelo")
                      .arg(qRound(item.rect.left()))
                      .arg(qRound(item.rect.top()));
    else
      findings << QStringLiteral("%1 %2: não está no modelo")
                      .arg(item.word.isEmpty() ? QStringLiteral("elemento") : item.word, Quoted(Shown(item)));
    return false;
  }

  // "não importado", or "não importada" after a feminine word.
  static QString NotImported(const QString &word)
  {
    const QString first = word.section(u' ', 0, 0);
    return first.endsWith(u"ção") ? QStringLiteral("não importada") : QStringLiteral("não importado");
  }

  // Why the import does not read a line: its own reason, else that of an
  // end it does not read.
  QString NotReadLine(const kInventoryLine &l) const
  {
    if (!l.notRead.isEmpty())
      return l.notRead;
    for (const QString &end : {l.sourceId, l.targetId})
      if (const int i = inventory.Find(end); i >= 0 && !items[std::size_t(i)].notRead.isEmpty())
        return items[std::size_t(i)].notRead;
    return {};
  }

  // --- names

  // A file that gives no name leaves the import its own.
  void CheckName(int i)
  {
    const kInventoryItem &item = items[std::size_t(i)];
    const QString name = StoredName(*object[std::size_t(i)]);
    const QString clean = Clean(item.name);
    if (Folded(clean).isEmpty() || HoldsClean(name, clean, account.objectColumn_))
      return;
    const QString word = item.kind == kInventoryItem::Element && !item.word.isEmpty() ? item.word
                                                                                     : account_detail::WordOf(item);
    const QString shown = item.kind == kInventoryItem::Element ? Shown(item) : clean;
    if (account.made_.value(item.id).reused && StrMakeCompareKey(name) == StrMakeCompareKey(clean))
      findings << QStringLiteral("%1 %2: ocorrência do objeto existente %3").arg(word, Quoted(shown), Quoted(name));
    else if (Folded(name).isEmpty())
      findings << QStringLiteral("%1 %2: gravado sem texto").arg(word, Quoted(shown));
    else
      findings << QStringLiteral("%1 %2: gravado com o nome %3").arg(word, Quoted(shown), Quoted(name));
  }

  // An annotation's text: its element's description, or its name.
  void CheckText(int i)
  {
    const kInventoryItem &item = items[std::size_t(i)];
    if (!item.hasText)
      return;
    const comTObj &o = *object[std::size_t(i)];
    const QString description = StoredDescription(o);
    if (!Holds(description, item.text, 0) && !Holds(StoredName(o), item.text, account.objectColumn_))
      findings << (Folded(description).isEmpty()
                       ? QStringLiteral("anotação %1: gravada sem texto").arg(Quoted(Clean(item.text)))
                       : QStringLiteral("anotação %1: gravada com o texto %2")
                             .arg(Quoted(Clean(item.text)), Quoted(description)));
  }

  void CheckLineName(const kInventoryLine &l, const comTCxn *c)
  {
    const QString name = hasStored() ? account.stored_.lines.value(c->cConnectorOccID).name : QString(c->cName);
    if (const QString clean = Clean(l.name); !Folded(clean).isEmpty() && !HoldsClean(name, clean, account.connectorColumn_))
      findings << LineHead(l) + (Folded(name).isEmpty() ? QStringLiteral(": gravado sem texto")
                                                        : QStringLiteral(": gravado com o nome %1").arg(Quoted(name)));
  }

  // --- places

  // The pool and lanes holding an item in the file, as the model holds them;
  // each band's found once, as its elements ask.
  std::vector<std::optional<QSet<const comTObj *>>> holders;
  const QSet<const comTObj *> &Holders(int i)
  {
    std::optional<QSet<const comTObj *>> &kept = holders[std::size_t(i)];
    if (!kept)
      kept = HoldersOf(i);
    return *kept;
  }
  QSet<const comTObj *> HoldersOf(int i) const
  {
    QSet<const comTObj *> up;
    QSet<int> seen;
    for (int at = i; at >= 0 && !seen.contains(at);) {
      seen.insert(at);
      const kInventoryItem &item = items[std::size_t(at)];
      if (at != i && object[std::size_t(at)])
        up.insert(object[std::size_t(at)]);
      if (!item.poolId.isEmpty())
        if (const int p = inventory.Find(item.poolId); p >= 0 && object[std::size_t(p)])
          up.insert(object[std::size_t(p)]);
      at = item.laneId.isEmpty() || item.kind == kInventoryItem::Pool ? -1 : inventory.Find(item.laneId);
    }
    return up;
  }

  std::optional<QRectF> FileRect(int i) const
  {
    const kInventoryItem &item = items[std::size_t(i)];
    if (item.drawnIn != 0 || item.rect.isEmpty())
      return std::nullopt;
    return item.rect;
  }

  // The smallest band of the kind the file draws round a point.
  int DrawnRound(const QPointF &c, kInventoryItem::Kind kind) const
  {
    int best = -1;
    for (const int k : drawnAt->At(c)) {
      const int j = drawnBands[std::size_t(k)];
      const kInventoryItem &l = items[std::size_t(j)];
      if (l.kind != kind || !l.rect.contains(c))
        continue;
      if (best < 0 || l.rect.width() * l.rect.height() <
                          items[std::size_t(best)].rect.width() * items[std::size_t(best)].rect.height())
        best = j;
    }
    return best;
  }

  // Every pool drawn, and every lane drawn or inside a drawn pool.
  bool PlacesTellNone() const
  {
    bool any = false;
    for (const kInventoryItem &b : items) {
      if (b.kind == kInventoryItem::Element || b.hidden)
        continue;
      any = true;
      const bool drawn = b.drawnIn == 0 && !b.rect.isEmpty();
      if (drawn)
        continue;
      if (b.kind == kInventoryItem::Pool)
        return false;
      const int p = b.poolId.isEmpty() ? -1 : inventory.Find(b.poolId);
      if (p < 0 || items[std::size_t(p)].hidden || items[std::size_t(p)].drawnIn != 0 ||
          items[std::size_t(p)].rect.isEmpty())
        return false;
    }
    return any;
  }

  // The smallest band holding the point, but the element's own.
  const Band *Innermost(const QPoint &c, const comTObj *self) const
  {
    const Band *best = nullptr;
    for (const int k : bandsAt->At(c))
      if (const Band &b = bands[std::size_t(k)]; b.object != self && b.rect.contains(c) &&
          (!best || qint64(b.rect.width()) * b.rect.height() < qint64(best->rect.width()) * best->rect.height()))
        best = &b;
    return best;
  }

  static QString BandName(const Band *b)
  {
    return b ? InBand(*b->object) + u' ' + Quoted(b->object->cName) : QStringLiteral("em nenhuma raia");
  }

  void CheckLaneInPool(int i)
  {
    const kInventoryItem &item = items[std::size_t(i)];
    const comTObj *o = object[std::size_t(i)];
    if (item.kind != kInventoryItem::Lane || item.poolId.isEmpty())
      return;
    const int p = inventory.Find(item.poolId);
    const comTObj *pool = p >= 0 ? object[std::size_t(p)] : nullptr;
    if (!pool || pool == o || !bandOf.contains(o) || !bandOf.contains(pool))
      return;
    if (!storedOf.value(pool).adjusted(-1, -1, 1, 1).contains(storedOf.value(o)))
      findings << QStringLiteral("raia %1 fora do pool %2").arg(Quoted(o->cName), Quoted(pool->cName));
  }

  // No two bands of the file over each other where the file does not draw
  // them so: a pool row round its own lanes, a lane round the lanes it
  // holds, are not over them.
  void CheckBandsOver()
  {
    std::vector<int> swim;
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].kind != kInventoryItem::Element && object[i] && bandOf.contains(object[i]))
        swim.push_back(int(i));
    // By top, then by name: the same lines whatever order the window
    // keeps its bands in.
    std::sort(swim.begin(), swim.end(), [&](int a, int b) {
      const comTObj *oa = object[std::size_t(a)], *ob = object[std::size_t(b)];
      const int ta = storedOf.value(oa).top(), tb = storedOf.value(ob).top();
      return ta != tb ? ta < tb : QString(oa->cName) < QString(ob->cName);
    });
    QSet<const comTObj *> namedOver;
    for (std::size_t a = 0; a < swim.size(); ++a) {
      const comTObj *oa = object[std::size_t(swim[a])];
      const QRect ra = storedOf.value(oa);
      for (std::size_t b = a + 1; b < swim.size(); ++b) {
        const comTObj *ob = object[std::size_t(swim[b])];
        const QRect rb = storedOf.value(ob);
        if (rb.top() > ra.bottom())
          break;
        if (oa == ob || namedOver.contains(ob))
          continue;
        // The window rounds bands to its steps, and the lane arrangement
        // lays each lane's border over its neighbour's: neighbours meet by
        // up to two steps.
        constexpr int kMeet = 32;
        const QRect both = ra.intersected(rb);
        if (ra != rb && (both.width() <= kMeet || both.height() <= kMeet))
          continue;
        if (Holders(swim[a]).contains(ob) || Holders(swim[b]).contains(oa))
          continue;
        const std::optional<QRectF> fa = FileRect(swim[a]), fb = FileRect(swim[b]);
        if (fa && fb && fa->intersects(*fb))
          continue;
        // Without the file's places of both, only what the model piles.
        if ((!fa || !fb) && ra != rb)
          continue;
        namedOver.insert(ob);
        QStringList pair{oa->cName, ob->cName};
        pair.sort();
        // Named in the order of their names: the same line whichever the
        // window keeps first.
        const bool swap = pair[0] != oa->cName;
        const kInventoryItem &one = items[std::size_t(swim[swap ? b : a])], &two = items[std::size_t(swim[swap ? a : b])];
        findings << QStringLiteral("%1 %2 sobre %3 %4")
                        .arg(account_detail::WordOf(one), Quoted(pair[0]),
                             two.kind == kInventoryItem::Pool ? QStringLiteral("o pool") : QStringLiteral("a raia"),
                             Quoted(pair[1]));
      }
    }
  }

  // An element inside the band the file gives it and no other.
  void CheckPlace(int i)
  {
    const kInventoryItem &item = items[std::size_t(i)];
    const comTObj *o = object[std::size_t(i)];
    if (account.apart_.contains(item.id) || itemOf.value(o, -1) != i)
      return;
    // The band the file gives it: the lane listing it, else the smallest
    // lane drawn round it, else its pool or the pool drawn round it.
    int expected = item.laneId.isEmpty() ? -1 : inventory.Find(item.laneId);
    bool drawnOutside = false;
    const bool placed = item.drawnIn == 0 && !item.rect.isEmpty();
    if (expected >= 0) {
      const std::optional<QRectF> lane = FileRect(expected);
      drawnOutside = placed && lane && !lane->contains(item.rect.center());
    } else if (placed) {
      expected = DrawnRound(item.rect.center(), kInventoryItem::Lane);
    }
    if (expected < 0 && !item.artifact && !item.poolId.isEmpty())
      expected = inventory.Find(item.poolId);
    else if (expected < 0 && placed)
      expected = DrawnRound(item.rect.center(), kInventoryItem::Pool);
    // An element the file does not draw in the first diagram, nor lists in
    // a lane, has no band of the file to be held to.
    if (expected < 0 && !placed)
      return;
    const QPoint c = places.Place(*o).center();
    const Band *now = Innermost(c, o);
    // Its band not in the model is named as such.
    if (expected >= 0 && !object[std::size_t(expected)])
      return;
    if (expected < 0) {
      if (placesTellNone && now && itemOf.contains(now->object))
        findings << QStringLiteral("elemento %1 %2: o arquivo o desenha fora de toda raia e pool")
                        .arg(Quoted(o->cName), BandName(now));
      return;
    }
    const comTObj *e = object[std::size_t(expected)];
    const QRect band = bandOf.value(e);
    const QString word = items[std::size_t(expected)].kind == kInventoryItem::Pool ? QStringLiteral("do pool")
                                                                                   : QStringLiteral("da raia");
    if (!band.contains(c)) {
      findings << QStringLiteral("%1 fora %2 %3: %4").arg(Quoted(o->cName), word, Quoted(e->cName), BandName(now)) +
                      (drawnOutside ? QStringLiteral("; o arquivo o desenha fora dela") : QString());
      return;
    }
    const QSet<const comTObj *> &up = Holders(expected);
    for (const int k : bandsAt->At(c)) {
      const Band &b = bands[std::size_t(k)];
      if (b.object == e || b.object == o || !b.rect.contains(c) || up.contains(b.object))
        continue;
      const int other = itemOf.value(b.object, -1);
      if (other < 0) {
        // A band the file does not hold: as before, only one over it.
        if (Related(b.rect, band))
          continue;
      } else if (Holders(other).contains(e)) {
        // A lane the expected one holds, where the file gives the element
        // no lane of it: a fault only where the file draws that lane
        // elsewhere.
        const std::optional<QRectF> fo = FileRect(other);
        if (!placed || !fo || fo->contains(item.rect.center()))
          continue;
        findings << QStringLiteral("%1 %2 %3: o arquivo o desenha fora dela")
                        .arg(Quoted(o->cName), InBand(*b.object), Quoted(b.object->cName));
        return;
      } else if (const std::optional<QRectF> fo = FileRect(other); fo && placed && fo->contains(item.rect.center())) {
        // The file draws it there too.
        continue;
      }
      findings << AlsoInLane(*o, *e, band, *b.object, b.rect, bands);
      return;
    }
  }

  // --- lines

  QString LineEnds(const kInventoryLine &l) const
  {
    return QStringLiteral("de %1 a %2").arg(Quoted(NameOf(l.sourceId)), Quoted(NameOf(l.targetId)));
  }

  QString LineHead(const kInventoryLine &l) const
  {
    const QString ends = LineEnds(l);
    return l.word + u' ' + (Folded(Clean(l.name)).isEmpty() ? ends : Quoted(Clean(l.name)) + u' ' + ends);
  }

  // Whether the line is in the model between the elements made for its
  // ends, in the file's direction; named where it is not.
  bool CheckLine(const kInventoryLine &l, const comTCxn *c)
  {
    const int from = inventory.Find(l.sourceId), to = inventory.Find(l.targetId);
    // A line to something the file holds as no element of the model (a
    // pool, an event on an activity's border) is the import's to name.
    if (from < 0 || to < 0)
      return false;
    if (!c) {
      // With an end the import left out, named with it; one the import
      // does not read, with why.
      if (const QString why = NotReadLine(l); !why.isEmpty())
        findings << LineHead(l) + QStringLiteral(": %1: %2").arg(NotImported(l.word), why);
      else if (!account.told_.contains(l.sourceId) && !account.told_.contains(l.targetId))
        findings << LineHead(l) + QStringLiteral(": não está no modelo");
      return false;
    }
    // Its ends as the save stored them.
    QString origin = c->cOrigin() ? QString(c->cOrigin()->cObjectOccID) : QString();
    QString destiny = c->cDestiny() ? QString(c->cDestiny()->cObjectOccID) : QString();
    if (hasStored()) {
      const auto it = account.stored_.lines.constFind(c->cConnectorOccID);
      if (it == account.stored_.lines.cend()) {
        findings << LineHead(l) + QStringLiteral(": não foi gravado");
        return false;
      }
      origin = it->originOcc;
      destiny = it->destinyOcc;
    }
    const comTObj *a = object[std::size_t(from)], *b = object[std::size_t(to)];
    const auto is = [](const QString &occ, const comTObj *o) { return o && !occ.isEmpty() && occ == o->cObjectOccID; };
    if (is(origin, a) && is(destiny, b))
      return true;  // as the file draws it
    if (is(origin, b) && is(destiny, a) && !l.directed)
      return true;  // joined either way, as the file draws it
    if (is(origin, b) && is(destiny, a)) {
      const QString type = account.ConnectorTypeName ? account.ConnectorTypeName(c->cConnectorType) : QString();
      const QString stored = l.word == QLatin1String("conector") ? QStringLiteral(": gravado de %1 a %2")
                                                                  : QStringLiteral(": gravada de %1 a %2");
      findings << l.word + u' ' + LineEnds(l) + stored.arg(Quoted(b->cName), Quoted(a->cName)) +
                      (type.isEmpty() ? QString() : QStringLiteral(" como \"%1\"").arg(type));
      return false;
    }
    findings << LineHead(l) + QStringLiteral(": suas pontas não são as do arquivo");
    return false;
  }
};

void kImportAccount::CheckInventory(const TfrmModel &window) { InventoryCheck(*this, window).Run(); }

// The element of the list of that id where it is the next one, as rows
// the save wrote in the list's order come back; null otherwise.
template <typename T>
const T *NextOfId(const std::vector<std::unique_ptr<T>> &list, std::size_t &next, QString T::*id, const QString &occ)
{
  if (next < list.size() && list[next].get()->*id == occ)
    return list[next++].get();
  return nullptr;
}

// What the save stored of a model, read back for the import's account:
// names, texts, places and line ends, in one forward pass over each
// result (a model of 50,000 elements holds as many rows).
bool ReadImportStored(kAdoQuery &query, const QString &modelId, const TfrmModel &window, kImportStored &out)
{
  out = {};
  kAdoRowReader rows(query.Connection());
  // Each table's rows counted first, so that they go into room made once.
  const auto open = [&](const QString &counting, auto &into, const QString &sql) {
    if (!rows.Open(counting, {kdbrows::BoundText(modelId)}) || !rows.Next())
      return false;
    into.reserve(rows.Int(0));
    return rows.Open(sql, {kdbrows::BoundText(modelId)});
  };
  if (!open(QStringLiteral("SELECT COUNT(*) FROM dbObjectOcc WHERE ModelID = ?"), out.objects,
            QStringLiteral("SELECT o.ObjectOccID, b.Name, b.Description, o.PositionX, o.PositionY, o.SizeX, "
                           "o.SizeY, o.ObjectOccType, o.SizeLane FROM dbObjectOcc o "
                           "INNER JOIN dbObject b ON b.ObjectID = o.ObjectID WHERE o.ModelID = ?")))
    return false;
  // The window's own texts where they are the same. Rows mostly come in
  // the order the save wrote them, the window's: the next one is tried
  // before the ones looked up.
  const auto same = [](const QString &read, const QString &held) { return read == held ? held : read; };
  std::size_t next = 0;
  const auto objectOf = [&](const QString &occ) -> const comTObj * {
    const comTObj *o = NextOfId(window.ObjectList(), next, &comTObj::cObjectOccID, occ);
    return o ? o : window.FindObjectByOccId(occ);
  };
  while (rows.Next()) {
    QString occ = rows.Text(0), name = rows.Text(1);
    if (const comTObj *o = objectOf(occ)) {
      occ = o->cObjectOccID;
      name = same(name, o->cName);
    }
    out.objects.insert(occ, {name, rows.Text(2), QRect(rows.Int(3), rows.Int(4), rows.Int(5), rows.Int(6)),
                             rows.Int(7), rows.Int(8)});
  }
  if (!rows.LastError().isEmpty())
    return false;
  if (!open(QStringLiteral("SELECT COUNT(*) FROM dbConnectorOcc WHERE ModelID = ?"), out.lines,
            QStringLiteral("SELECT c.ConnectorOccID, d.Name, c.ObjectOccIDOrigin, c.ObjectOccIDDestiny "
                           "FROM dbConnectorOcc c LEFT JOIN dbConnector d ON d.ConnectorID = c.ConnectorID "
                           "WHERE c.ModelID = ?")))
    return false;
  // The window's connectors by id, sorted where a row comes out of order.
  std::vector<const comTCxn *> sorted;
  next = 0;
  const auto connectorOf = [&](const QString &occ) -> const comTCxn * {
    const auto &list = window.ConnectorList();
    if (const comTCxn *c = NextOfId(list, next, &comTCxn::cConnectorOccID, occ))
      return c;
    if (sorted.empty()) {
      sorted.reserve(list.size());
      for (const auto &c : list)
        sorted.push_back(c.get());
      std::sort(sorted.begin(), sorted.end(),
                [](const comTCxn *a, const comTCxn *b) { return a->cConnectorOccID < b->cConnectorOccID; });
    }
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), occ,
                                     [](const comTCxn *c, const QString &id) { return c->cConnectorOccID < id; });
    return at != sorted.end() && (*at)->cConnectorOccID == occ ? *at : nullptr;
  };
  // An end shares its occurrence's id text (the window's end where it is
  // that one): a model of 50,000 lines holds 100,000 ends.
  const auto end = [&](const QString &occ, const comTObj *held) {
    if (held && held->cObjectOccID == occ)
      return held->cObjectOccID;
    const auto it = out.objects.constFind(occ);
    return it == out.objects.cend() ? occ : it.key();
  };
  while (rows.Next()) {
    const QString occ = rows.Text(0);
    const comTCxn *c = connectorOf(occ);
    out.lines.insert(c ? c->cConnectorOccID : occ, {rows.Text(1), end(rows.Text(2), c ? c->cOrigin() : nullptr),
                                                    end(rows.Text(3), c ? c->cDestiny() : nullptr)});
  }
  return rows.LastError().isEmpty();
}
