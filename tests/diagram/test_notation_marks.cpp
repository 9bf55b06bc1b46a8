#include <gtest/gtest.h>

#include "kzorv_methodology.h"
#include "zcanvas.h"

// The BPMN and EPC marks, checked call by call on the recording canvas.

namespace {

QList<int> Ints(std::initializer_list<int> v) { return QList<int>(v); }

const ZRecordingCanvas::Call *Find(const ZRecordingCanvas &c, const QString &op, int nth = 0)
{
  for (const auto &call : c.Calls)
    if (call.Op == op && nth-- == 0)
      return &call;
  return nullptr;
}

int Count(const ZRecordingCanvas &c, const QString &op)
{
  int n = 0;
  for (const auto &call : c.Calls)
    n += call.Op == op;
  return n;
}

}  // namespace

TEST(NotationMarksDraw, LoopMarkArrowheadByHeight)
{
  struct Case {
    int height;
    int s;
    bool arrow;
    QList<int> triangle;  // polygon points when drawn
  };
  // Box 0..100 wide (xc = 50), pen width 2.
  const Case cases[] = {
      {40, 3, false, {}},
      // s = 7, u = 3: P = (trunc(50 - 2.1), trunc(yc + 4.9)) with yc = 80 - 7 - 2 - 1 = 70; D = 7.
      {80, 7, true, Ints({47, 74, 40, 74, 47, 67})},
      // s = 16, u = 8: yc = 178 - 16 - 3 = 159; P = (trunc(50 - 9.28), trunc(159 + 12.16)), D = trunc(10.4).
      {178, 16, true, Ints({40, 171, 30, 171, 40, 161})},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.height);
    ZRecordingCanvas c;
    c.Pen.Width = 2;
    c.Pen.Color = 0x123456;
    NotationDrawActivityMark(&c, 0, 0, 100, k.height, 132, 0);
    const auto *arc = Find(c, QStringLiteral("Arc"));
    ASSERT_NE(arc, nullptr);
    const int s = k.s, yc = k.height - s - 2 - 1;
    EXPECT_EQ(arc->Args, Ints({50 - s, yc - s, 50 + s, yc + s, 50 + s, yc + s, 50 - s, yc + s}));
    const auto *tri = Find(c, QStringLiteral("Polygon"));
    EXPECT_EQ(tri != nullptr, k.arrow);
    if (tri) {
      EXPECT_EQ(tri->Args, k.triangle);
      EXPECT_EQ(tri->Pen.Width, 1);  // halved
      EXPECT_EQ(tri->Brush.Color, 0x123456);
      EXPECT_EQ(tri->Brush.Style, bsSolid);
    }
    // The mark puts pen and brush back.
    EXPECT_EQ(c.Pen.Width, 2);
  }
}

TEST(NotationMarksDraw, ActivityMarkBySubtype)
{
  struct Case {
    int type;
    int subtype;
    QString op;
    int count;
  };
  const Case cases[] = {
      {191, eObjSubtypeBpmnLoop, QStringLiteral("Arc"), 1},
      {191, eObjSubtypeBpmnMultiVert, QStringLiteral("Rectangle"), 3},
      {130, eObjSubtypeBpmnMultiHorz, QStringLiteral("Rectangle"), 3},
      {131, eObjBpmnSubtypeCompensation, QStringLiteral("Polygon"), 2},
      {197, eObjBpmnSubtypeAdHoc, QStringLiteral("Polygon"), 1},
      {133, eObjSubtypeNone, QStringLiteral("Rectangle"), 3},
      {134, eObjSubtypeBpmnLoop, QStringLiteral("Polygon"), 2},
      {191, eObjSubtypeNone, QString(), 0},
      {191, 9, QString(), 0},
      {150, eObjSubtypeBpmnLoop, QString(), 0},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.type * 100 + k.subtype);
    ZRecordingCanvas c;
    NotationDrawActivityMark(&c, 10, 10, 138, 50, k.type, k.subtype);  // 40 high: no loop arrowhead
    EXPECT_EQ(static_cast<int>(c.Calls.size()), k.count);
    if (k.count) {
      EXPECT_EQ(Count(c, k.op), k.count);
    }
  }
}

TEST(NotationMarksDraw, MultiInstanceBarsFollowTheFractionRule)
{
  ZRecordingCanvas c;
  c.Pen.Width = 2;
  // H = 80: m = trunc(14.4 - 1 - 1) = 12, q = 3, e = 6, yc = trunc(80 - 6 - 3) = 71, xc = 50, x0 = 56,
  // x1 = trunc(56 - 4.5) = 51, x2 = trunc(51 - 4.5) = 46.
  NotationDrawMultiVertMark(&c, 0, 0, 100, 80);
  ASSERT_EQ(c.Calls.size(), 3u);
  EXPECT_EQ(c.Calls[0].Args, Ints({53, 65, 56, 77}));
  EXPECT_EQ(c.Calls[1].Args, Ints({48, 65, 51, 77}));
  EXPECT_EQ(c.Calls[2].Args, Ints({43, 65, 46, 77}));
  EXPECT_EQ(c.Calls[0].Pen.Width, 1);
}

TEST(NotationMarksDraw, SymbolGeometryExamples)
{
  // A box 201 wide: R* stops one pixel short of the right edge.
  {
    ZRecordingCanvas c;
    NotationDrawSignalMark(&c, 0, 0, 201, 100, false);
    EXPECT_EQ(c.Calls[0].Args, Ints({100, 0, 0, 100, 200, 100}));
  }
  {
    ZRecordingCanvas c;
    NotationDrawEscalationMark(&c, 0, 0, 201, 101, false);
    EXPECT_EQ(c.Calls[0].Args, Ints({100, 0, 0, 100, 100, 50, 200, 100}));
  }
  // A plus in a box narrower than 1/arm still has arms of half-thickness 1.
  {
    ZRecordingCanvas c;
    NotationDrawPlusMark(&c, 0, 0, 6, 6, true, 0.13f);
    EXPECT_EQ(c.Calls[0].Args, Ints({4, 0, 2, 0, 2, 2, 0, 2, 0, 4, 2, 4, 2, 6, 4, 6, 4, 4, 6, 4, 6, 2, 4, 2}));
    EXPECT_EQ(c.Calls[0].Pen.Width, 1);
  }
  // And/Or: 2.3 x 40 added to 200 gives 291 (fy = trunc(0.25 x 160) = 40).
  {
    ZRecordingCanvas c;
    NotationDrawAndMark(&c, 0, 200, 100, 360, false, 0.25f);
    EXPECT_EQ(c.Calls[0].Args, Ints({100, 360, 50, 200, 0, 360, 25, 360, 50, 291, 75, 360}));
  }
}

TEST(NotationMarksDraw, EventMarkExamples)
{
  // Unfilled envelope of a start message event in 128 x 80 with pen width 3.
  {
    ZRecordingCanvas c;
    c.Pen.Width = 3;
    c.Pen.Style = psDash;
    NotationDrawEventMark(&c, 0, 0, 128, 80, 161, false);
    ASSERT_EQ(c.Calls.size(), 2u);
    EXPECT_EQ(c.Calls[0].Op, QStringLiteral("Rectangle"));
    EXPECT_EQ(c.Calls[0].Args, Ints({33, 27, 95, 53}));
    EXPECT_EQ(c.Calls[0].Pen.Style, psSolid);
    EXPECT_EQ(c.Calls[1].Args.mid(0, 2), Ints({34, 28}));
    EXPECT_EQ(c.Pen.Style, psDash);  // restored
  }
  // The signal triangle of 205 in (100, 200, 300, 360).
  {
    ZRecordingCanvas c;
    NotationDrawEventMark(&c, 100, 200, 300, 360, 205, false);
    EXPECT_EQ(c.Calls[0].Args, Ints({200, 235, 150, 305, 250, 305}));
    EXPECT_EQ(c.Calls[0].Brush.Style, bsSolid);  // canvas brush: not filled for 205
  }
  // The terminate disc of an event 200 x 160 at (100, 200), always filled.
  {
    ZRecordingCanvas c;
    c.Pen.Color = 0x00FF00;
    c.Brush.Style = bsClear;
    NotationDrawEventMark(&c, 100, 200, 300, 360, 189, false);
    EXPECT_EQ(c.Calls[0].Op, QStringLiteral("Ellipse"));
    EXPECT_EQ(c.Calls[0].Args, Ints({141, 233, 260, 328}));
    EXPECT_EQ(c.Calls[0].Brush.Style, bsSolid);
    EXPECT_EQ(c.Calls[0].Brush.Color, 0x00FF00);
    EXPECT_EQ(c.Brush.Style, bsClear);
  }
  // Filled only for the catching/throwing variants.
  struct Fill {
    int type;
    bool filled;
  };
  for (const Fill f : {Fill{163, false}, Fill{183, true}, Fill{168, false}, Fill{178, true}, Fill{212, true},
                       Fill{206, false}, Fill{177, true}, Fill{216, false}}) {
    SCOPED_TRACE(f.type);
    ZRecordingCanvas c;
    c.Brush.SetColor(0xFFFFFF);
    c.Pen.Color = 0x111111;
    NotationDrawEventMark(&c, 0, 0, 100, 100, f.type, false);
    ASSERT_FALSE(c.Calls.empty());
    EXPECT_EQ(c.Calls[0].Brush.Color == 0x111111, f.filled);
  }
}

TEST(NotationMarksDraw, GatewayMarks)
{
  // The OR circle ends one pixel beyond the inset box; brush clear.
  {
    ZRecordingCanvas c;
    NotationDrawGatewayMark(&c, 0, 0, 100, 100, 152, false);
    ASSERT_EQ(c.Calls.size(), 1u);
    EXPECT_EQ(c.Calls[0].Args, Ints({23, 23, 78, 78}));
    EXPECT_EQ(c.Calls[0].Brush.Style, bsClear);
    EXPECT_EQ(c.Brush.Style, bsSolid);
  }
  struct Case {
    int type;
    QStringList ops;
  };
  const Case cases[] = {
      {150, {}},
      {153, {}},
      {151, {QStringLiteral("Polygon")}},
      {154, {QStringLiteral("Polygon")}},
      {155, {QStringLiteral("Ellipse"), QStringLiteral("Polygon")}},
      {156, {QStringLiteral("Polygon"), QStringLiteral("Polygon")}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.type);
    ZRecordingCanvas c;
    NotationDrawGatewayMark(&c, 0, 0, 100, 100, k.type, false);
    QStringList ops;
    for (const auto &call : c.Calls)
      ops << call.Op;
    EXPECT_EQ(ops, k.ops);
  }
}

TEST(NotationMarksDraw, FailingCanvasIsReported)
{
  struct Failing : ZRecordingCanvas {
    void Polygon(const QList<QPoint> &) override { throw std::runtime_error("lost"); }
  } c;
  EXPECT_FALSE(NotationDrawSignalMark(&c, 0, 0, 10, 10, true));
  EXPECT_FALSE(NotationDrawPlusMark(nullptr, 0, 0, 10, 10, true, 0.1f));
  // The composite marks swallow the failure and restore the canvas.
  c.Pen.Width = 4;
  NotationDrawGatewayMark(&c, 0, 0, 100, 100, 151, false);
  EXPECT_EQ(c.Pen.Width, 4);
}
