/*
 * Gives diagram tests fixed object styles, zoom and text metrics, and helps them inspect what was
 * drawn. SetUpObject hands a FakeTypeStyles, a FixedZoom and a canvas to an object; when the
 * canvas is a recording one, CallsOf then picks its calls by operation name. OutlineSegments turns
 * the program's own outline points into single lines, which Crosses can test against a text
 * rectangle.
 */
#pragma once
#include <gtest/gtest.h>

#include <QHash>
#include <QLine>
#include <QRect>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "comtobj.h"
#include "kobjecttypestylesource.h"
#include "kzorv_methodology_outlines.h"
#include "zcanvas.h"
#include "zodov_functions_canvas.h"

// A methodology stand-in with a few loaded types; every other type answers
// as not loaded.
class FakeTypeStyles : public kObjectTypeStyleSource {
 public:
  // What a loaded type answers. The dimension is not handed out itself; it only decides the line
  // colour.
  struct Row {
    QString name;
    QPoint size;
    std::int32_t color;
    std::int32_t laneHead;
    std::int32_t border;
    bool autobreak;
    bool shadow;
    bool draw3d;
    int dimension;
  };
  QHash<int, Row> rows;

  FakeTypeStyles()
  {
    rows[10] = {QStringLiteral("Processo"), QPoint(128, 80), 0x00FF00, 0xFFFFFF, 0x000000, true, true, true, 10};
    rows[20] = {QStringLiteral("Unidade\r\norganizacional"), QPoint(144, 64), 0x99FFFF, 0xFFFFFF, 0x000000, false,
                true, false, 2};
    rows[82] = {QStringLiteral("Título horizontal"), QPoint(320, 48), 0x808080, 0xFFFFFF, 0x000000, false, false,
                false, 1};
    rows[145] = {QStringLiteral("Pool"), QPoint(1024, 256), 0xF0F0F0, 0xCCCCCC, 0x000000, false, false, false, 11};
    rows[151] = {QStringLiteral("Gateway AND"), QPoint(64, 64), 0xFFFFFF, 0xFFFFFF, 0x333333, false, true, false, 11};
    rows[201] = {QStringLiteral("Raia vertical"), QPoint(256, 1024), 0xF0F0F0, 0xCCCCCC, 0, false, false, false, 11};
    rows[231] = {QStringLiteral("Processo 1"), QPoint(128, 80), 0x00FF00, 0xFFFFFF, 0, true, true, true, 10};
  }
  // Null means the type is not loaded. The pointer leads into rows, so it must not be kept across
  // a change to rows.
  const Row *Of(std::uint8_t t) const
  {
    auto it = rows.constFind(t);
    return it == rows.constEnd() ? nullptr : &*it;
  }
  // The flag is ignored: a type has the same name either way.
  QString GetObjectTypeName(std::uint8_t t, bool) const override
  {
    return Of(t) ? Of(t)->name : QStringLiteral("Objeto");
  }
  QPoint GetObjectTypeSize(std::uint8_t t) const override { return Of(t) ? Of(t)->size : QPoint(128, 80); }
  std::int32_t GetObjectTypeColor(std::uint8_t t) const override { return Of(t) ? Of(t)->color : 0xFFFFFF; }
  std::int32_t GetObjectTypeColorLaneHead(std::uint8_t t) const override
  {
    return Of(t) ? Of(t)->laneHead : 0xFFFFFF;
  }
  std::int32_t GetObjectTypeBorderColor(std::uint8_t t) const override { return Of(t) ? Of(t)->border : 0x0000FF; }
  // Dimensions 10 and 11 draw black, so type 145 is black, while type 20 with dimension 2, or a
  // type that is not loaded, is dark grey.
  std::int32_t GetObjectLineColor(std::uint8_t t) const override
  {
    return Of(t) && (Of(t)->dimension == 10 || Of(t)->dimension == 11) ? 0x000000 : 0x404040;
  }
  bool GetObjectTypeNameAutobreak(std::uint8_t t) const override { return Of(t) && Of(t)->autobreak; }
  // Unlike the automatic name break, shadow and 3D are on for a type that is not loaded.
  bool GetObjectTypeDrawShadow(std::uint8_t t) const override { return !Of(t) || Of(t)->shadow; }
  bool GetObjectTypeDraw3D(std::uint8_t t) const override { return !Of(t) || Of(t)->draw3d; }
};

// Every object type drawn with a frame of its own (the title, 81, draws its
// frame without an outline).
inline std::vector<int> FramedObjectTypes()
{
  std::vector<int> types;
  // The 10 by 10 box is only a probe: the points are thrown away and just the answer whether an
  // outline exists counts.
  for (int t = 1; t <= 255; ++t) {
    NotationOutlinePoints p{};
    int count = 0, last = 0;
    if (t == 81 || NotationShapeOutline(t, 10, 10, p, count, last))
      types.push_back(t);
  }
  return types;
}

// A zoom source whose tag a test may change between draws.
class FixedZoom : public kZoomSource {
 public:
  int tag = 100;
  int ZoomTag() const override { return tag; }
};

// An object of the type on the canvas, styled and zoomed by the stand-ins.
inline void SetUpObject(comTObj &o, const FakeTypeStyles &styles, const FixedZoom &zoom, ZCanvas *canvas, int type)
{
  o.cSetMethodology(&styles);
  o.SetParent(&zoom);
  o.cCanvas = canvas;
  // The type is set last, when styles, zoom and canvas are already in place.
  o.FSetcObjectType(std::uint8_t(type));
}

// Text metrics that do not depend on fonts: every character is 10 pixels
// wide, every line 20 high.
class MetricCanvas : public ZRecordingCanvas {
 public:
  int charWidth = 10;
  int lineHeight = 20;
  // Width counts UTF-16 units, so "abcd" is 40 wide and a single emoji 20.
  int TextWidth(const QString &text) override { return static_cast<int>(text.size()) * charWidth; }
  int TextHeight(const QString &) override { return lineHeight; }
};

// The pointers lead into c.Calls; fetch them again after clearing it or drawing more.
inline std::vector<const ZRecordingCanvas::Call *> CallsOf(const ZRecordingCanvas &c, const QString &op)
{
  std::vector<const ZRecordingCanvas::Call *> out;
  for (const auto &call : c.Calls)
    if (call.Op == op)
      out.push_back(&call);
  return out;
}

// The strokes of a shape whose inner strokes are separate segments, in
// pixels from the box's corner.
inline std::vector<QLine> OutlineSegments(int type, int width, int height)
{
  NotationOutlinePoints p{};
  int count = 0, last = 0;
  EXPECT_TRUE(NotationShapeOutline(type, width, height, p, count, last));
  std::vector<QLine> out;
  // Points 0 to last form one connected stroke and the rest come in pairs. With last 4 and count
  // 7, points 0 to 4 give four lines and points 5 and 6 a fifth.
  int next = last + 1;
  // A last of 0 means that the first two points are opposite corners of a box, which is expanded
  // into its four sides; the pairs then start at index 2.
  if (last == 0) {
    const QPoint a = p[0], b = p[1];
    out = {QLine(a.x(), a.y(), b.x(), a.y()), QLine(b.x(), a.y(), b.x(), b.y()), QLine(b.x(), b.y(), a.x(), b.y()),
           QLine(a.x(), b.y(), a.x(), a.y())};
    next = 2;
  } else {
    for (int i = 0; i < last; ++i)
      out.push_back(QLine(p[i], p[i + 1]));
  }
  for (; next + 1 < count; next += 2)
    out.push_back(QLine(p[next], p[next + 1]));
  return out;
}

// True when some point of the segment lies inside the text's rectangle.
inline bool Crosses(const QLine &line, const QRect &text)
{
  // One step per pixel of the longer extent keeps neighbouring samples from skipping a pixel. The
  // minimum of 1 avoids a division by zero when both ends coincide.
  const int steps = std::max({std::abs(line.dx()), std::abs(line.dy()), 1});
  for (int i = 0; i <= steps; ++i) {
    const QPoint at(line.x1() + line.dx() * i / steps, line.y1() + line.dy() * i / steps);
    // The strict test leaves out the rectangle's edge, so a line that merely touches the border
    // does not count.
    if (text.contains(at, true))
      return true;
  }
  return false;
}
