#pragma once
// Small pieces the drawing units of this area share; not for other areas.
#include "kobjecttypestylesource.h"
#include "kzorv_methodology_fraction.h"
#include "zcanvas.h"

namespace diagramdraw {

// A fraction of a length, truncated the way the notation computes it.
inline int F(double fraction, int length) { return NotationClampCoord(NotationFracTrunc(fraction, length)); }

// Saves pen and brush and puts them back when it goes.
class PenBrushKeeper {
 public:
  explicit PenBrushKeeper(ZCanvas *c) : c_(c), pen_(c->Pen), brush_(c->Brush) {}
  ~PenBrushKeeper()
  {
    c_->Pen = pen_;
    c_->Brush = brush_;
  }
  PenBrushKeeper(const PenBrushKeeper &) = delete;
  PenBrushKeeper &operator=(const PenBrushKeeper &) = delete;

 private:
  ZCanvas *c_;
  ZPen pen_;
  ZBrush brush_;
};

// Answers for a type the methodology does not hold, and for an element
// without a methodology.
class UnloadedTypes : public kObjectTypeStyleSource {
 public:
  QString GetObjectTypeName(std::uint8_t, bool) const override { return QStringLiteral("Objeto"); }
  QPoint GetObjectTypeSize(std::uint8_t) const override { return QPoint(128, 80); }
  std::int32_t GetObjectTypeColor(std::uint8_t) const override { return 0xFFFFFF; }
  std::int32_t GetObjectTypeColorLaneHead(std::uint8_t) const override { return 0xFFFFFF; }
  std::int32_t GetObjectTypeBorderColor(std::uint8_t) const override { return 0x0000FF; }
  std::int32_t GetObjectLineColor(std::uint8_t) const override { return 0x404040; }
  bool GetObjectTypeNameAutobreak(std::uint8_t) const override { return false; }
  bool GetObjectTypeDrawShadow(std::uint8_t) const override { return true; }
  bool GetObjectTypeDraw3D(std::uint8_t) const override { return true; }
};

inline const kObjectTypeStyleSource &TypesOrUnloaded(const kObjectTypeStyleSource *m)
{
  static const UnloadedTypes unloaded;
  return m ? *m : unloaded;
}

}  // namespace diagramdraw
