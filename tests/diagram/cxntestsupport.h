#pragma once
#include <QHash>
#include <memory>

#include "comtcxn.h"
#include "comtobj.h"
#include "kclasspath.h"
#include "kconnectortypestylesource.h"
#include "objtestsupport.h"

// A methodology stand-in for connector types: arrows per type, and the line
// colour by the dimensions of the two object types (10 and 11 draw black).
class FakeConnectorStyles : public kConnectorTypeStyleSource {
 public:
  QHash<int, std::pair<bool, bool>> arrows{{51, {false, true}}, {54, {true, true}}, {12, {false, false}}};
  QHash<int, int> dimensions{{10, 10}, {15, 10}, {20, 2}, {151, 11}};

  bool GetConnectorTypeArrowOrigin(std::uint8_t t) const override { return arrows.value(t).first; }
  bool GetConnectorTypeArrowDestiny(std::uint8_t t) const override { return arrows.value(t).second; }
  std::int32_t GetConnectorLineColor(std::uint8_t o, std::uint8_t d) const override
  {
    const bool dBlack = dimensions.value(d) == 10 || dimensions.value(d) == 11;
    const bool oBlack = !dimensions.contains(o) || dimensions.value(o) == 10 || dimensions.value(o) == 11;
    return dBlack && oBlack ? 0x000000 : 0x404040;
  }
};

// An object element with given bounds (left, top, right, bottom) on a
// window at the given zoom.
inline std::unique_ptr<comTObj> MakeObj(const kZoomSource *zoom, int l, int t, int r, int b, std::uint8_t type = 10)
{
  auto o = std::make_unique<comTObj>();
  o->SetParent(zoom);
  o->Left = l;
  o->Top = t;
  o->Width = r - l;
  o->Height = b - t;
  o->cObjectType = type;
  return o;
}

inline QPoint Pt(int x, int y) { return QPoint(x, y); }
