/*
 * Checks the objects and connectors of a model against modelling rules and returns the objects
 * that break each one. Most checks collect the relevant objects in a Listed, count the connectors
 * at each of them and then judge the counts; the others walk the elements directly. Nothing is
 * kept between calls, and the results point to the caller's own objects, so they are valid only as
 * long as those are.
 */
#include "ksemanticrules.h"

#include <QHash>

#include "comtcxn.h"
#include "comtobj.h"
#include "kclassmethodology.h"
#include "kzorv_functions.h"
#include "kzorv_methodology_connectors.h"
#include "kzorv_methodology_types.h"

namespace {

// Both bounds belong to the range.
bool InRange(int t, int low, int high) { return t >= low && t <= high; }

// Objects listed by a check with their connector counts. The index map keeps
// the counting linear in the number of connectors on large models.
struct Listed {
  // These vectors run in parallel: one position stands for the same object in all of them, and
  // index maps the object to it. The connector lists are filled only by CountEachEnd with keep
  // set.
  std::vector<comTObj *> objects;
  std::vector<int> family;
  std::vector<int> in, out;
  std::vector<std::vector<comTCxn *>> incoming, outgoing;
  QHash<const comTObj *, int> index;

  void Add(comTObj *o, int fam = 0)
  {
    // Null and repeated objects are dropped, so an object cannot be reported twice from one list.
    if (!o || index.contains(o))
      return;
    index.insert(o, int(objects.size()));
    objects.push_back(o);
    family.push_back(fam);
    in.push_back(0);
    out.push_back(0);
  }
  int IndexOf(const comTObj *o) const { return o ? index.value(o, -1) : -1; }

  // Every connector counts each of its ends on its own.
  void CountEachEnd(const std::vector<comTCxn *> &connectors, bool keep)
  {
    // The lists are sized by the objects present now, so every Add must come before the count.
    if (keep) {
      incoming.assign(objects.size(), {});
      outgoing.assign(objects.size(), {});
    }
    for (comTCxn *c : connectors) {
      if (!c)
        continue;
      const int o = IndexOf(c->cOrigin());
      const int d = IndexOf(c->cDestiny());
      // The two ends are tested separately: a connector to an unlisted object still counts at its
      // listed end, and one that returns to its own object counts once as outgoing and once as
      // incoming.
      if (o >= 0) {
        ++out[o];
        if (keep)
          outgoing[o].push_back(c);
      }
      if (d >= 0) {
        ++in[d];
        if (keep)
          incoming[d].push_back(c);
      }
    }
  }

  // Only connectors between two listed objects count.
  void CountBetweenListed(const std::vector<comTCxn *> &connectors)
  {
    for (comTCxn *c : connectors) {
      if (!c)
        continue;
      const int o = IndexOf(c->cOrigin());
      const int d = IndexOf(c->cDestiny());
      if (o < 0 || d < 0)
        continue;
      ++out[o];
      ++in[d];
    }
  }
};

Listed FlowObjects(const kSemanticElements &e)
{
  Listed l;
  for (comTObj *o : e.objects) {
    if (!o)
      continue;
    const int fam = ObjectTypeFamily(o->cObjOccType);
    // Family 0 marks types that take no part in the flow. Since CountBetweenListed needs both ends
    // listed, connectors to such objects do not count either.
    if (fam != 0)
      l.Add(o, fam);
  }
  l.CountBetweenListed(e.connectors);
  return l;
}

bool IsR1Excluded(int t)
{
  return t == 0 || InRange(t, 80, 89) || InRange(t, 93, 99) || t == 109 || t == 142 || InRange(t, 145, 148) ||
         InRange(t, 239, 246);
}

// An object still carrying its default name is treated like one without a name.
bool HasUsableName(const comTObj *o) { return !o->cName.isEmpty() && o->cName != o->cDefaultName; }

bool IsEventOtherThanPlain(int t)
{
  return InRange(t, 171, 179) || InRange(t, 208, 210) || InRange(t, 214, 216);
}

}  // namespace

bool IsEpcModelType(std::uint8_t t) { return t == 20 || t == 233 || t == 234; }
bool IsBpmnModelType(std::uint8_t t) { return t == 150 || t == 235 || t == 236; }
bool IsProcessMapModelType(std::uint8_t t) { return t == 10 || t == 231 || t == 232; }

kSemanticFlags SemanticRulesFor(std::uint8_t modelType, int modelLevel)
{
  // The first flag depends on the level alone and is set from level 2 on. The values below are
  // positional, so their order must follow the fields of kSemanticFlags.
  const bool sub = modelLevel > 1;
  if (IsEpcModelType(modelType))
    return {sub, true, true, true, true, true, true, true};
  if (IsBpmnModelType(modelType))
    return {sub, true, true, true, true, false, true, true};
  return {sub, false, false, false, false, false, true, true};
}

int SemanticObjectLimit(std::uint8_t t)
{
  // Type 238 shares this limit without being a process map type, so its objects are still counted
  // and worded by the general rule.
  if (IsProcessMapModelType(t) || t == 238)
    return 60;
  if (IsEpcModelType(t) || IsBpmnModelType(t))
    return 80;
  if (t == 21)
    return 40;
  return 90;
}

QString SemanticCountedWord(std::uint8_t t)
{
  // The branches mirror those of CountObjectsForLimit, so that the word fits what was counted; a
  // model type moved in one has to move in the other.
  if (IsProcessMapModelType(t))
    return QStringLiteral("processos");
  if (IsEpcModelType(t))
    return QStringLiteral("atividades");
  if (IsBpmnModelType(t))
    return QStringLiteral("tarefas");
  return QStringLiteral("objetos");
}

QString SemanticExcessText(std::uint8_t t)
{
  return SemanticCountedWord(t) + QStringLiteral(" além do limite sugerido de");
}

bool FindObjectsWithoutRelationship(const kSemanticElements &e, std::uint8_t modelType,
                                    const kClassMethodology *methodology, std::vector<comTObj *> &offenders)
{
  offenders.clear();
  // False means the check does not apply to this model type, which differs from true with an empty
  // list, where nothing was found.
  if (modelType == 10)
    return false;
  Listed l;
  for (comTObj *o : e.objects) {
    if (!o || IsR1Excluded(o->cObjOccType))
      continue;
    // Without a methodology no object is listed, and the result is true with no offenders.
    if (methodology && methodology->CanObjectTypeHaveConnectors(modelType, o->cObjOccType))
      l.Add(o);
  }
  l.CountEachEnd(e.connectors, false);
  for (size_t i = 0; i < l.objects.size(); ++i)
    if (l.in[i] + l.out[i] == 0)
      offenders.push_back(l.objects[i]);
  return true;
}

std::vector<comTObj *> FindRelationshipsPerObject(const kSemanticElements &e)
{
  const Listed l = FlowObjects(e);
  std::vector<comTObj *> offenders;
  // Family 5 is left out because FindRelationshipsPerRule judges it by its own rule. For the rest
  // one connector in and one out pass, while two on either side offend.
  for (size_t i = 0; i < l.objects.size(); ++i)
    if (l.family[i] != 5 && (l.out[i] >= 2 || l.in[i] >= 2))
      offenders.push_back(l.objects[i]);
  return offenders;
}

std::vector<comTObj *> FindPathStartEnd(const kSemanticElements &e)
{
  const Listed l = FlowObjects(e);
  std::vector<comTObj *> offenders;
  for (size_t i = 0; i < l.objects.size(); ++i) {
    const int in = l.in[i], out = l.out[i];
    bool pass = true;
    // Each family has its own demand: some need any connection, some need both directions, family
    // 6 must only begin a path and family 8 must only end one. A family 6 object with one
    // connector in and one out therefore offends.
    switch (l.family[i]) {
      case 1:
      case 3:
      case 4: pass = in + out >= 1; break;
      case 2:
      case 5: pass = in >= 1 && out >= 1; break;
      case 6: pass = out >= 1 && in == 0; break;
      // Within family 7, type 177 is content with one direction; the others need both.
      case 7: pass = l.objects[i]->cObjectType == 177 ? (in >= 1 || out >= 1) : (in >= 1 && out >= 1); break;
      case 8: pass = in >= 1 && out == 0; break;
      default: break;
    }
    if (!pass)
      offenders.push_back(l.objects[i]);
  }
  return offenders;
}

std::vector<comTObj *> FindRelationshipsPerRule(const kSemanticElements &e)
{
  const Listed l = FlowObjects(e);
  std::vector<comTObj *> offenders;
  for (size_t i = 0; i < l.objects.size(); ++i) {
    if (l.family[i] != 5)
      continue;
    const int in = l.in[i], out = l.out[i];
    // Exactly one side must have a single connector and the other several: 3 in and 1 out passes,
    // but 1 and 1, 2 and 2, or 3 and 0 offend.
    const bool joins = out == 1 && in > 1;
    const bool splits = out > 1 && in == 1;
    if (!joins && !splits)
      offenders.push_back(l.objects[i]);
  }
  return offenders;
}

std::vector<comTObj *> FindEventBeforeOpeningRule(const kSemanticElements &e)
{
  Listed l;
  for (comTObj *o : e.objects)
    if (o && (o->cObjectType == 91 || o->cObjectType == 92 || o->cObjectType == 15))
      l.Add(o);
  // The ends are counted separately because the event before the rule is not itself listed;
  // CountBetweenListed would lose its connector.
  l.CountEachEnd(e.connectors, true);
  std::vector<comTObj *> offenders;
  for (size_t i = 0; i < l.objects.size(); ++i) {
    if (!(l.out[i] > 1 && l.in[i] == 1))
      continue;
    // The test above guarantees exactly one incoming connector, so front() has an element. Its
    // origin may still be null.
    const comTObj *before = l.incoming[i].front()->cOrigin();
    if (before && (before->cObjectType == 13 || before->cObjectType == 237))
      offenders.push_back(l.objects[i]);
  }
  return offenders;
}

std::vector<comTObj *> FindGatewaysWithoutConditions(const kSemanticElements &e)
{
  // Outgoing connectors of every object, in control order.
  QHash<const comTObj *, std::vector<comTCxn *>> outgoing;
  for (comTCxn *c : e.connectors)
    if (c && c->cOrigin())
      outgoing[c->cOrigin()].push_back(c);
  std::vector<comTObj *> offenders;

  // Runs one pass over the objects with a test for the gateway type and a test for its connectors.
  // A gateway with fewer than two outgoing connectors has nothing to decide and is skipped. One
  // failing connector is enough, and the break keeps the gateway from being added again for the
  // next.
  auto examine = [&](auto isGateway, auto passes) {
    for (comTObj *g : e.objects) {
      if (!g || !isGateway(int(g->cObjectType)))
        continue;
      const auto it = outgoing.constFind(g);
      if (it == outgoing.constEnd() || it->size() <= 1)
        continue;
      for (const comTCxn *c : *it)
        if (!passes(c)) {
          offenders.push_back(g);
          break;
        }
    }
  };
  // The condition may stand on the connector, as a name other than the default, or on the
  // intermediate event it leads to.
  examine([](int t) { return t == 150 || t == 152 || t == 153 || t == 154 || t == 156; },
          [](const comTCxn *c) {
            if (!c->cName.isEmpty() && !NotationIsDefaultConnectorName(c->cName))
              return true;
            const comTObj *d = c->cDestiny();
            return d && IsIntermediateEventType(d->cObjectType) && HasUsableName(d);
          });
  // For type 155 the connector's own name does not count; only a named event of the accepted types
  // at its end passes. The gateway types of the two passes do not overlap, and these offenders
  // follow those of the first.
  examine([](int t) { return t == 155; },
          [](const comTCxn *c) {
            const comTObj *d = c->cDestiny();
            return d && IsEventOtherThanPlain(d->cObjectType) && HasUsableName(d);
          });
  return offenders;
}

std::vector<comTObj *> FindObjectsAroundRule(const kSemanticElements &e)
{
  Listed l;
  for (comTObj *o : e.objects)
    if (o && (o->cObjectType == 90 || o->cObjectType == 91 || o->cObjectType == 92 || o->cObjectType == 15))
      l.Add(o);
  l.CountEachEnd(e.connectors, true);
  std::vector<comTObj *> offenders;
  for (size_t i = 0; i < l.objects.size(); ++i) {
    bool offends = false;
    // A single outgoing connector is tested first, so a rule with one in and one out is judged
    // here. It offends if anything leading in has the type of what follows: A and B in with A out
    // offends, A and B in with C out does not.
    if (l.out[i] == 1) {
      const comTObj *after = l.outgoing[i].front()->cDestiny();
      if (after)
        for (const comTCxn *c : l.incoming[i])
          if (c->cOrigin() && c->cOrigin()->cObjectType == after->cObjectType)
            offends = true;
    } else if (l.in[i] == 1) {
      // The mirrored case: the type of the single object before is compared with those of all
      // objects after. With several connectors on both sides, neither branch applies.
      const comTObj *before = l.incoming[i].front()->cOrigin();
      if (before)
        for (const comTCxn *c : l.outgoing[i])
          if (c->cDestiny() && c->cDestiny()->cObjectType == before->cObjectType)
            offends = true;
    }
    if (offends)
      offenders.push_back(l.objects[i]);
  }
  return offenders;
}

std::vector<comTObj *> FindDefaultNames(const kSemanticElements &e)
{
  std::vector<comTObj *> offenders;
  for (comTObj *o : e.objects)
    if (o && !IsObjectTypeWithOutsideCaption(o->cObjOccType) && o->cName == o->cDefaultName)
      offenders.push_back(o);
  return offenders;
}

int CountObjectsForLimit(const kSemanticElements &e, std::uint8_t modelType)
{
  int n = 0;
  for (const comTObj *o : e.objects) {
    if (!o)
      continue;
    const std::uint8_t t = o->cObjectType;
    bool counted;
    if (IsProcessMapModelType(modelType))
      counted = IsProcessOrInterfaceType(t);
    else if (IsEpcModelType(modelType))
      counted = IsActivityType(t, 1) != 0;
    else if (IsBpmnModelType(modelType))
      counted = IsActivityType(t, 0) != 0;
    else
      counted = !NotationIsTitleOrShapeType(t);
    // Every occurrence counts, so an object placed twice in the model adds two.
    if (counted)
      ++n;
  }
  return n;
}

int CountOutgoingConnectors(const kSemanticElements &e, const comTObj *object)
{
  // -1 tells a missing object apart from one that has no outgoing connectors, which gives 0.
  if (!object)
    return -1;
  int n = 0;
  for (const comTCxn *c : e.connectors)
    if (c && c->cOrigin() == object)
      ++n;
  return n;
}
