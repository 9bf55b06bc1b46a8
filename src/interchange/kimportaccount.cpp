#include "kimportaccount.h"

#include <QRect>
#include <QSet>
#include <algorithm>

#include "comtcxn.h"
#include "comtobj.h"
#include "formmodel.h"
#include "kclasssysmessage.h"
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

QRect PlaceOf(const TfrmModel &window, const comTObj &o)
{
  auto &w = const_cast<TfrmModel &>(window);
  const QPoint m = w.ObjectModelPosition(o);
  const QPoint far = w.ClientToModel(o.Left + o.Width, o.Top + o.Height);
  return QRect(m.x(), m.y(), far.x() - m.x(), far.y() - m.y());
}

// A lane's whole band: its head and its meta size.
QRect BandOf(const TfrmModel &window, const comTObj &o)
{
  const QRect r = PlaceOf(window, o);
  return r | QRect(r.topLeft(), QSize(o.cMetaWidth, o.cMetaHeight));
}

// One band holds the other: a pool row round its lanes, a lane in a lane.
// Two bands of one rectangle are lanes piled on each other.
bool Related(const QRect &a, const QRect &b) { return a != b && (a.contains(b) || b.contains(a)); }

}  // namespace

void kImportAccount::Clear()
{
  lanes_.clear();
  elements_.clear();
  lines_.clear();
  texts_.clear();
  Findings.clear();
  ElementLanes.clear();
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

void kImportAccount::Check(const TfrmModel &window)
{
  Findings.clear();
  ElementLanes.clear();
  // Every band the window holds now, the import's and any other.
  std::vector<Band> bands;
  for (comTObj *o : window.Objects())
    if (o->cMetaLane > 0)
      bands.push_back({o, BandOf(window, *o)});
  // Smallest first, then by name: the same answer whatever order the
  // window keeps its elements in.
  const auto area = [](const QRect &r) { return qint64(r.width()) * r.height(); };
  std::stable_sort(bands.begin(), bands.end(), [&](const Band &a, const Band &b) {
    return area(a.rect) != area(b.rect) ? area(a.rect) < area(b.rect) : QString(a.object->cName) < QString(b.object->cName);
  });
  QHash<QString, const Lane *> laneByKey;
  for (const Lane &l : lanes_) {
    laneByKey.insert(l.key, &l);
    if (!l.word.isEmpty() && (l.occId.isEmpty() || !window.FindObjectByOccId(l.occId)))
      Findings << QStringLiteral("%1 %2: não está no modelo").arg(l.word, Quoted(l.name));
  }
  // The smallest band holding the point, but for those given.
  const auto innermost = [&](const QPoint &c, const comTObj *self) -> const Band * {
    for (const Band &b : bands)
      if (b.object != self && b.rect.contains(c))
        return &b;
    return nullptr;
  };

  for (const Element &e : elements_) {
    const comTObj *o = e.occId.isEmpty() ? nullptr : window.FindObjectByOccId(e.occId);
    if (!o) {
      if (!e.named)
        Findings << QStringLiteral("elemento %1: não está no modelo").arg(Quoted(e.name));
      continue;
    }
    const QPoint c = PlaceOf(window, *o).center();
    const Band *now = innermost(c, o);
    ElementLanes << QStringLiteral("%1 em %2").arg(Quoted(o->cName), now ? Quoted(now->object->cName)
                                                                          : QStringLiteral("nenhuma raia"));
    const Lane *lane = laneByKey.value(e.laneKey);
    const comTObj *expected = lane ? window.FindObjectByOccId(lane->occId) : nullptr;
    if (!expected)
      continue;
    const QRect band = BandOf(window, *expected);
    const QString named = QStringLiteral("%1 fora da raia %2").arg(Quoted(o->cName), Quoted(expected->cName));
    const QString file = e.drawnOutside ? QStringLiteral("; o arquivo o desenha fora dela") : QString();
    if (!band.contains(c)) {
      Findings << named + QStringLiteral(": ") +
                      (now ? QStringLiteral("na raia ") + Quoted(now->object->cName) : QStringLiteral("em nenhuma raia")) +
                      file;
      continue;
    }
    for (const Band &b : bands)
      if (b.object != expected && b.object != o && b.rect.contains(c) && !Related(b.rect, band)) {
        // Lanes piled on one band are told by the first two names of the
        // pile: which of them the file lists it in may hang on the order
        // the file, or the database that wrote it, gives them.
        QString one = expected->cName, other = b.object->cName;
        if (b.rect == band) {
          QStringList pile;
          for (const Band &p : bands)
            if (p.rect == band)
              pile << p.object->cName;
          pile.sort();
          one = pile.value(0);
          other = pile.value(1);
        }
        Findings << QStringLiteral("%1 na raia %2 e também na raia %3").arg(Quoted(o->cName), Quoted(one), Quoted(other));
        break;
      }
  }

  QHash<QString, const comTCxn *> connectorByOcc;
  for (const comTCxn *c : window.Connectors())
    if (!connectorByOcc.contains(c->cConnectorOccID))
      connectorByOcc.insert(c->cConnectorOccID, c);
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
}

QStringList kImportAccount::BoxLines(const QStringList &others) const
{
  const qsizetype n = Findings.size();
  if (n == 0)
    return {};
  const QString head = n == 1 ? QStringLiteral("O modelo importado difere do arquivo em 1 ponto:")
                              : QStringLiteral("O modelo importado difere do arquivo em %1 pontos:").arg(n);
  const auto more = [](qsizetype k) {
    return k == 1 ? QStringLiteral("e mais 1 ponto.") : QStringLiteral("e mais %1 pontos.").arg(k);
  };
  QStringList lines{head};
  // The first is shown whatever room is left: a count alone says nothing.
  lines << Findings.first();
  const QStringList rest = Findings.mid(1);
  if (!rest.isEmpty())
    lines << kClassSysMessage::ItemsThatFit(others + lines, rest, more);
  return lines;
}
