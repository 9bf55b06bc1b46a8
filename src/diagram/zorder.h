#pragma once
#include <cstdint>
#include <map>
#include <vector>

class comTObj;

// The stacking rules of a model's objects, shared by the model window and the
// smart-model engine. Each occurrence type belongs to a layer
// (NotationZOrderLayer) whose first value is NotationLayerBaseZOrder; larger
// cZOrder values lie in front. Lists are the window's objects in control
// order (bottom of the stacking first).

// The largest non-zero cZOrder among the objects of occType's layer; the
// layer's base when there is none.
int ZOrderTopOfLayer(const std::vector<comTObj *> &objects, std::uint8_t occType);
// The smallest non-zero cZOrder of the layer; the base when there is none.
int ZOrderBottomOfLayer(const std::vector<comTObj *> &objects, std::uint8_t occType);

// The tops of every layer read in one pass and kept while objects are added,
// for commands that place many objects in a row: Top answers what
// ZOrderTopOfLayer over the objects plus those added would answer.
class kZOrderLayerTops {
 public:
  explicit kZOrderLayerTops(const std::vector<comTObj *> &objects);
  int Top(std::uint8_t occType) const;
  // An object of the type now holds zOrder.
  void Added(std::uint8_t occType, int zOrder);

 private:
  std::map<int, int> tops_;  // layer -> its largest non-zero cZOrder
};

// The object takes top + 1 (bottom - 1) of its layer and is marked changed,
// unless it already holds that top (bottom) value. True when it changed.
bool ZOrderBringToFront(const std::vector<comTObj *> &objects, comTObj &object);
bool ZOrderSendToBack(const std::vector<comTObj *> &objects, comTObj &object);

// Only values strictly between these take part in a restack.
inline constexpr int kZOrderRestackLow = -99999;
inline constexpr int kZOrderRestackHigh = 99999;

// The objects to raise to the top of the stacking, one after the other, so
// that the stacking follows cZOrder: those with a value inside the restack
// range, by value, equal values in control order. Each of them is marked
// changed. Objects outside the range stay where they are, below.
std::vector<comTObj *> ZOrderRestackSequence(const std::vector<comTObj *> &objects);
