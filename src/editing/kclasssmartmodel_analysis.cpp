/*
 * Runs two analyses that read amounts from the repository and draw them as an overlay on the
 * window. AnalyseObjectValues gathers one column's amounts, then colours each by its distance from
 * their mean. SimulateProcessPaths finds start objects and walks the connectors from each, with
 * AddToPath and WalkPathFrom filling Path, PathCostTotal and PathTimeTotal. Those members are
 * shared state and must be reset before each walk. Both analyses hand over the finished overlay
 * and repaint before their report message appears.
 */
#include "kclasssmartmodel.h"

#include <QSet>
#include <cmath>
#include <memory>

#include "adoquery.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "kanalysisoverlay.h"
#include "kmodelwindowaccess.h"
#include "kzorvobjoccformat.h"
#include "messageseam.h"
#include "programlocale.h"
#include "zodov_constants.h"

namespace {

// The bytes run blue, green, red from the high end, so 0x0000FF is red and 0xFF0000 is blue.
constexpr std::int32_t kPurple = 0x800080;
constexpr std::int32_t kRed = 0x0000FF;
constexpr std::int32_t kGreen = 0x008000;
constexpr std::int32_t kBlue = 0xFF0000;

bool Between(int v, int lo, int hi) { return v >= lo && v <= hi; }

// A figure as a currency amount: four decimals.
Currency AsAmount(double value) { return Currency::FromRaw(std::llround(value * double(Currency::Scale))); }

}  // namespace

bool kClassSmartModel::IsValuedObjectType(std::uint8_t t) { return t == 10 || t == 11 || t == 14; }

bool kClassSmartModel::IsPathObjectType(std::uint8_t t)
{
  return t == 10 || t == 11 || t == 13 || t == 14 || t == 15 || Between(t, 90, 92);
}

// The tests run from the top down, each relying on the one before having failed. With a deviation
// of 10, a difference of 12 gives purple, 10 and 0 give red, -10 gives green and -11 gives blue.
std::int32_t kClassSmartModel::DeviationColor(double deviation, double difference)
{
  if (difference > deviation)
    return kPurple;
  if (difference >= 0)
    return kRed;
  if (difference >= -deviation)
    return kGreen;
  return kBlue;
}

QString kClassSmartModel::FormatAmount(Currency value) const
{
  // Two decimals of the exact amount, halves away from zero, in the
  // program locale's number format.
  const std::int64_t raw = value.Raw();
  // Half a cent is 50 raw units, added away from zero because the integer division truncates: raw
  // 12350 (1.2350) becomes 124 cents, and -12350 becomes -124.
  const std::int64_t cents = (raw >= 0 ? raw + 50 : raw - 50) / 100;
  return ProgramLocale().toString(double(cents) / 100.0, 'f', 2);
}

int kClassSmartModel::AnalyseObjectValues(kAdoQuery &query, kModelWindowAccess *window, const QString &column,
                                          const QString &kind, std::uint8_t objectType, bool selectedOnly)
{
  if (!window)
    return 0;
  struct Pair {
    comTObj *object;
    Currency value;
  };
  std::vector<Pair> pairs;
  for (comTObj *o : window->Objects()) {
    if (objectType != 0 ? o->cObjectType != objectType : !IsValuedObjectType(o->cObjectType))
      continue;
    if (selectedOnly && !o->cSelected)
      continue;
    const Currency value = ReadObjectCurrency(query, o->cObjectID, column);
    // Zero and negative amounts are left out entirely: they do not lower the mean, use up the
    // limit or get a mark.
    if (value.Raw() <= 0)
      continue;
    pairs.push_back({o, value});
    // The limit counts objects that have a value, not objects visited. The analysis then goes on
    // with those found so far, in window order.
    if (int(pairs.size()) == kAnalysisLimit) {
      ShowPlainMessage(MessageText(5) + QString::number(kAnalysisLimit) + MessageText(6));
      break;
    }
  }
  if (pairs.empty()) {
    ShowPlainMessage(MessageText(3));
    return 0;
  }

  // Summed in raw integer units, so the reported total is exact; only the mean and the deviation
  // use floating point.
  std::int64_t total = 0;
  for (const Pair &p : pairs)
    total += p.value.Raw();
  const double n = double(pairs.size());
  const double mean = double(total) / double(Currency::Scale) / n;
  double squares = 0;
  for (const Pair &p : pairs)
    squares += (mean - p.value.ToDouble()) * (mean - p.value.ToDouble());
  // Divides by n, not n - 1. The values 2, 4 and 6 have mean 4 and squares 8, so the deviation is
  // about 1.63; 6 is then purple, 4 red and 2 blue.
  const double deviation = std::sqrt(squares / n);

  auto overlay = std::make_shared<kAnalysisOverlay>();
  for (const Pair &p : pairs) {
    const std::int32_t color = DeviationColor(deviation, p.value.ToDouble() - mean);
    overlay->AddText(*p.object, FormatAmount(p.value), color);
    overlay->AddBullet(*p.object, color);
  }
  // Any other kind is appended to the general title as it stands.
  const QString title = kind == QLatin1String("COST")   ? MessageText(8)
                        : kind == QLatin1String("TIME") ? MessageText(9)
                                                        : MessageText(7) + kind;
  const QString report = title + LineBreak + LineBreak + MessageText(10) + FormatAmount(Currency::FromRaw(total)) + LineBreak +
                         LineBreak + MessageText(11) + FormatAmount(AsAmount(mean)) + LineBreak + LineBreak + MessageText(12) +
                         FormatAmount(AsAmount(deviation)) + LineBreak;
  // Drawn, then the report, then drawn again on the repainted window.
  window->SetAnalysisOverlay(overlay);
  window->Repaint();
  ShowPlainMessage(report);
  window->SetAnalysisOverlay(overlay);
  window->Repaint();
  return 1;
}

void kClassSmartModel::AddToPath(kAdoQuery &query, comTObj &object, bool costs, bool times, bool drawValues,
                                 kAnalysisOverlay &overlay)
{
  // Joins the path before the type is tested, so objects of types 13, 15 and 90 to 92 are walked
  // through although they add nothing to the totals.
  Path.push_back(&object);
  if (!IsValuedObjectType(object.cObjectType)) {
    overlay.AddText(object, QStringLiteral("NA"), kRed);
    return;
  }
  const auto read = [&](QHash<QString, Currency> &cache, const QString &column) {
    // Occurrences may share an object id and the walks of several starts may overlap, so an amount
    // is read once per run. The totals still add it for each occurrence reached.
    auto it = cache.constFind(object.cObjectID);
    if (it != cache.constEnd())
      return *it;
    const Currency value = ReadObjectCurrency(query, object.cObjectID, column);
    cache.insert(object.cObjectID, value);
    return value;
  };
  QString text;
  if (costs) {
    const Currency cost = read(costCache_, QStringLiteral("CostTotal"));
    PathCostTotal = Currency::FromRaw(PathCostTotal.Raw() + cost.Raw());
    text = FormatAmount(cost);
  }
  if (times) {
    const Currency time = read(timeCache_, QStringLiteral("TimeThroughput"));
    PathTimeTotal = Currency::FromRaw(PathTimeTotal.Raw() + time.Raw());
    // The separator appears only when a cost stands before the time.
    text += (text.isEmpty() ? QString() : QStringLiteral(" | ")) + FormatAmount(time);
  }
  if (drawValues && !text.isEmpty())
    overlay.AddText(object, text, kRed);
}

void kClassSmartModel::WalkPathFrom(kAdoQuery &query, const ConnectorIndex &outgoing, comTObj &from,
                                    bool selectedOnly, bool costs, bool times, bool drawValues,
                                    kAnalysisOverlay &overlay)
{
  // Depth first along the outgoing connectors, on a stack of its own.
  static const std::vector<comTCxn *> none;
  // Path already holds the start object, so a loop leading back to it does not add it again.
  QSet<const comTObj *> reached(Path.begin(), Path.end());
  struct Frame {
    comTObj *object;
    std::size_t next;
  };
  std::vector<Frame> stack{{&from, 0}};
  while (!stack.empty()) {
    Frame &f = stack.back();
    auto it = outgoing.constFind(f.object);
    const std::vector<comTCxn *> &connectors = it == outgoing.constEnd() ? none : *it;
    const std::size_t i = f.next;
    if (i >= connectors.size()) {
      stack.pop_back();
      continue;
    }
    // Advanced while f is still valid, since the push_back below may move the frames. When n's
    // frame is popped, the walk resumes here with the next connector.
    f.next = i + 1;
    comTObj *n = connectors[i]->cDestiny();
    // A successor turned away here also stops the walk: what lies behind it is reached only by
    // another route.
    if (!n || (selectedOnly && !n->cSelected) || !IsPathObjectType(n->cObjectType) || reached.contains(n))
      continue;
    // Marked on first reach, so cycles end, and where two branches meet again the shared objects
    // are added once. The totals cover all branches together.
    reached.insert(n);
    AddToPath(query, *n, costs, times, drawValues, overlay);
    stack.push_back({n, 0});
  }
}

int kClassSmartModel::SimulateProcessPaths(kAdoQuery &query, kModelWindowAccess *window, bool selectedOnly, bool costs,
                                           bool times, bool drawValues)
{
  if (!window)
    return 0;
  ConnectorIndex outgoing;
  QHash<const comTObj *, int> toPathObjects;
  QSet<const comTObj *> fed;
  for (comTCxn *c : window->Connectors()) {
    if (c->cOrigin())
      outgoing[c->cOrigin()].push_back(c);
    // Counts connectors, not distinct objects: two connectors to the same path object make 2.
    if (c->cOrigin() && c->cDestiny() && IsPathObjectType(c->cDestiny()->cObjectType))
      ++toPathObjects[c->cOrigin()];
    if (c->cDestiny() && c->cOrigin() && IsPathObjectType(c->cOrigin()->cObjectType))
      fed.insert(c->cDestiny());
  }
  std::vector<comTObj *> starts;
  for (comTObj *o : window->Objects()) {
    if (!IsPathObjectType(o->cObjectType) || (selectedOnly && !o->cSelected))
      continue;
    // A start has exactly one connector to a path object and none arriving from one. In a chain A
    // to B to C only A qualifies. Unselected neighbours count here even when selectedOnly is set.
    if (toPathObjects.value(o) != 1 || fed.contains(o))
      continue;
    starts.push_back(o);
    if (int(starts.size()) == kSimulationStartLimit) {
      ShowPlainMessage(MessageText(5) + QString::number(kSimulationStartLimit) + MessageText(6));
      break;
    }
  }
  if (starts.empty())
    return 0;

  costCache_.clear();
  timeCache_.clear();
  const auto walk = [&](comTObj &start) {
    auto overlay = std::make_shared<kAnalysisOverlay>();
    overlay->AddBullet(start, kRed);
    // Clears what the previous start left behind. AddToPath must then run before WalkPathFrom,
    // which takes the objects already reached from Path.
    Path.clear();
    PathCostTotal = PathTimeTotal = Currency();
    AddToPath(query, start, costs, times, drawValues, *overlay);
    WalkPathFrom(query, outgoing, start, selectedOnly, costs, times, drawValues, *overlay);
    return overlay;
  };
  const int count = int(starts.size());
  for (int k = 0; k < count; ++k) {
    auto overlay = walk(*starts[std::size_t(k)]);
    // Text 15 serves when both figures are asked for, and also when neither is.
    QString text = costs && !times ? MessageText(13) : times && !costs ? MessageText(14) : MessageText(15);
    if (count > 1)
      text += QStringLiteral(" :  ") + MessageText(16) + QStringLiteral("  ") + QString::number(k + 1) +
              QStringLiteral(" / ") + QString::number(count);
    text += LineBreak + LineBreak;
    if (costs)
      text += MessageText(17) + FormatAmount(PathCostTotal) + LineBreak;
    if (times)
      text += MessageText(18) + FormatAmount(PathTimeTotal) + LineBreak;
    window->SetAnalysisOverlay(overlay);
    window->Repaint();
    ShowPlainMessage(text);
    // The repaint after the message removes what was drawn for this start.
    window->SetAnalysisOverlay(nullptr);
    window->Repaint();
  }
  // A single start is walked again so that its marks stay on the window after the message; its
  // amounts come from the caches. With several starts nothing stays drawn.
  if (count == 1) {
    window->SetAnalysisOverlay(walk(*starts.front()));
    window->Repaint();
  }
  // Emptied only after the repeated walk, so a later run reads the amounts afresh.
  costCache_.clear();
  timeCache_.clear();
  return 1;
}
