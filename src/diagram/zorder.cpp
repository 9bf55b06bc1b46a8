/*
 * Works out stacking values within the layer of an occurrence type, and the order in which objects
 * are raised again. Front and back moves take the layer's extreme from one shared scan and step
 * one past it; kZOrderLayerTops keeps the same maxima in a map to spare repeated scans. Moves
 * change cZOrder and the changed flag, whereas a restack sets the flag alone and leaves the
 * raising to the caller.
 */
#include "zorder.h"

#include <algorithm>

#include "comtobj.h"
#include "kzorv_methodology_types.h"

namespace {

template <typename Better>
int LayerExtreme(const std::vector<comTObj *> &objects, std::uint8_t occType, Better better)
{
  const int layer = NotationZOrderLayer(occType);
  // The flag is needed because 0 is no neutral start: among 700 and 705, a starting 0 would win as
  // the smallest.
  bool found = false;
  int value = 0;
  for (const comTObj *o : objects) {
    if (!o || o->cZOrder == 0 || NotationZOrderLayer(o->cObjOccType) != layer)
      continue;
    if (!found || better(o->cZOrder, value)) {
      value = o->cZOrder;
      found = true;
    }
  }
  return found ? value : NotationLayerBaseZOrder(occType);
}

}  // namespace

int ZOrderTopOfLayer(const std::vector<comTObj *> &objects, std::uint8_t occType)
{
  return LayerExtreme(objects, occType, [](int a, int b) { return a > b; });
}

int ZOrderBottomOfLayer(const std::vector<comTObj *> &objects, std::uint8_t occType)
{
  return LayerExtreme(objects, occType, [](int a, int b) { return a < b; });
}

kZOrderLayerTops::kZOrderLayerTops(const std::vector<comTObj *> &objects)
{
  for (const comTObj *o : objects)
    if (o)
      Added(o->cObjOccType, o->cZOrder);
}

int kZOrderLayerTops::Top(std::uint8_t occType) const
{
  const auto it = tops_.find(NotationZOrderLayer(occType));
  return it != tops_.end() ? it->second : NotationLayerBaseZOrder(occType);
}

// Only raises a stored top. Lowering or removing an object is not followed, so the map then needs
// building anew.
void kZOrderLayerTops::Added(std::uint8_t occType, int zOrder)
{
  if (zOrder == 0)
    return;
  const auto [it, inserted] = tops_.try_emplace(NotationZOrderLayer(occType), zOrder);
  if (!inserted && zOrder > it->second)
    it->second = zOrder;
}

// In an empty layer the base counts as the top, so a first pool with value 0 gets 101. With a top
// of 3004 the object gets 3005.
bool ZOrderBringToFront(const std::vector<comTObj *> &objects, comTObj &object)
{
  const int top = ZOrderTopOfLayer(objects, object.cObjOccType);
  if (top == object.cZOrder)
    return false;
  object.cZOrder = top + 1;
  object.cPositionChanged = true;
  return true;
}

bool ZOrderSendToBack(const std::vector<comTObj *> &objects, comTObj &object)
{
  const int bottom = ZOrderBottomOfLayer(objects, object.cObjOccType);
  if (bottom == object.cZOrder)
    return false;
  object.cZOrder = bottom - 1;
  object.cPositionChanged = true;
  return true;
}

// Layers are not consulted, and unlike in the layer scans a value of 0 takes part. Values 700,
// 100, 700 come out as 100, then the two 700s in their list order.
std::vector<comTObj *> ZOrderRestackSequence(const std::vector<comTObj *> &objects)
{
  std::vector<comTObj *> raised;
  raised.reserve(objects.size());
  for (comTObj *o : objects)
    if (o && o->cZOrder > kZOrderRestackLow && o->cZOrder < kZOrderRestackHigh)
      raised.push_back(o);
  // One pass per distinct value, each raising its objects in control order,
  // is a stable sort by value.
  std::stable_sort(raised.begin(), raised.end(),
                   [](const comTObj *a, const comTObj *b) { return a->cZOrder < b->cZOrder; });
  for (comTObj *o : raised)
    o->cPositionChanged = true;
  return raised;
}
