/*
 * Builds stencil documents in memory from a table of designs, so no stencil file is read.
 * VsdxOpenStencil turns a stencil name into its position in VsdxStencilNames(), picks the rows of
 * kDesigns with that position and has MakeMaster build a master from each. MakeMaster sets the
 * shape's cells, adds text formatting and, for tasks, gateways and events, property rows, then
 * appends the sections Geometry makes. Outlines are written as fractions of the shape's box with y
 * pointing up, and become cells that hold a number in inches and usually a formula that follows a
 * resize. Nothing changeable is kept between calls.
 */
#include "vsdxstencil.h"

#include <QPointF>
#include <QVector>

#include <cmath>

namespace {

// The drawing recipes that Geometry knows, shared freely between designs of different names.
// Stadium draws the same polygon as Rounded, and Line the same stroke as Connector. A value added
// here needs its own case in Geometry, or it is drawn as a plain rectangle.
enum class Outline {
  Rect,
  Rounded,
  Stadium,
  Ellipse,
  DoubleEllipse,
  ThickEllipse,
  Diamond,
  Hexagon,
  Pentagon,
  Octagon,
  Decagon,
  Triangle,
  InvTriangle,
  Parallelogram,
  Trapezoid,
  InvTrapezoid,
  Chevron,
  ArrowBox,
  Document,
  LinedDocument,
  Cylinder,
  Star24,
  Predefined,
  FoldedCorner,
  Bracket,
  Delay,
  Framed,
  Envelope,
  Box3D,
  HeaderBand,
  Connector,
  Line
};

// One master to build. The name becomes the master's nameU, and MakeMaster also compares it with
// fixed names to decide on property rows, so renaming a row can take its properties away. A
// stencil position outside 0 to 4 would still be listed by VsdxStencilMasterNames() but belong to
// no stencil that can be opened.
struct Design {
  const char *name;
  int stencil;  // position in VsdxStencilNames()
  Outline outline;
  double width, height;  // inches
};

enum BpmnRows { NoRows, TaskRows, GatewayRows, EventRows };

// clang-format off
const Design kDesigns[] = {
    // EPC
    {"Function", 0, Outline::Rounded, 1.5, 0.875},
    {"Event", 0, Outline::Hexagon, 1.5, 0.875},
    {"Process path", 0, Outline::Chevron, 1.5, 0.875},
    {"Organizational unit", 0, Outline::Ellipse, 1.5, 0.875},
    {"AND", 0, Outline::Ellipse, 0.5, 0.5},
    {"OR", 0, Outline::Ellipse, 0.5, 0.5},
    {"XOR", 0, Outline::Ellipse, 0.5, 0.5},
    {"Process group", 0, Outline::Chevron, 2.25, 0.875},
    {"Main process", 0, Outline::ArrowBox, 2.25, 0.875},
    {"Component", 0, Outline::Framed, 1.5, 0.875},
    {"Enterprise area", 0, Outline::Rounded, 2.25, 1.5},
    // basic shapes
    {"Rectangle", 1, Outline::Rect, 1.5, 1.0},
    {"Rounded rectangle", 1, Outline::Rounded, 1.5, 1.0},
    {"Circle", 1, Outline::Ellipse, 1.0, 1.0},
    {"Ellipse", 1, Outline::Ellipse, 1.5, 1.0},
    {"Triangle", 1, Outline::Triangle, 1.0, 1.0},
    {"Pentagon", 1, Outline::Pentagon, 1.0, 1.0},
    {"Hexagon", 1, Outline::Hexagon, 1.0, 1.0},
    {"Octagon", 1, Outline::Octagon, 1.0, 1.0},
    {"Decagon", 1, Outline::Decagon, 1.0, 1.0},
    {"Diamond", 1, Outline::Diamond, 1.0, 1.0},
    {"Trapezoid", 1, Outline::Trapezoid, 1.5, 1.0},
    {"Parallelogram", 1, Outline::Parallelogram, 1.5, 1.0},
    {"24-Point Star", 1, Outline::Star24, 1.0, 1.0},
    {"Shadowed box", 1, Outline::Framed, 1.5, 1.0},
    {"3-D box", 1, Outline::Box3D, 1.5, 1.0},
    {"Cube", 1, Outline::Box3D, 1.0, 1.0},
    {"Can", 1, Outline::Cylinder, 1.0, 1.25},
    {"Donut", 1, Outline::DoubleEllipse, 1.0, 1.0},
    {"Bordered rectangle", 1, Outline::Framed, 1.5, 1.0},
    {"Framed rectangle", 1, Outline::Framed, 1.5, 1.0},
    // basic flowchart
    {"Decision", 2, Outline::Diamond, 1.5, 1.0},
    {"Document", 2, Outline::Document, 1.5, 1.0},
    {"Lined document", 2, Outline::LinedDocument, 1.5, 1.0},
    {"Predefined process", 2, Outline::Predefined, 1.5, 1.0},
    {"Manual operation", 2, Outline::InvTrapezoid, 1.5, 1.0},
    {"Preparation", 2, Outline::Hexagon, 1.5, 1.0},
    {"Merge", 2, Outline::InvTriangle, 1.0, 1.0},
    {"Output", 2, Outline::Parallelogram, 1.5, 1.0},
    {"Subprocess", 2, Outline::Predefined, 1.5, 1.0},
    {"Terminator", 2, Outline::Stadium, 1.5, 0.75},
    {"Data store 3", 2, Outline::Cylinder, 1.25, 1.0},
    {"Database", 2, Outline::Cylinder, 1.0, 1.25},
    {"External data", 2, Outline::Delay, 1.5, 1.0},
    {"Rounded process", 2, Outline::Rounded, 1.5, 1.0},
    {"Delay", 2, Outline::Delay, 1.5, 1.0},
    {"Custom 1", 2, Outline::Rect, 1.5, 1.0},
    {"Custom 2", 2, Outline::Rounded, 1.5, 1.0},
    {"Custom 3", 2, Outline::Ellipse, 1.5, 1.0},
    {"Dynamic connector", 2, Outline::Connector, 1.0, 0.0},
    // flowchart shapes
    {"Drum storage", 3, Outline::Cylinder, 1.5, 1.0},
    {"Microform", 3, Outline::Framed, 1.5, 1.0},
    {"Feedback", 3, Outline::Chevron, 1.5, 1.0},
    {"Variable procedure", 3, Outline::Rounded, 1.5, 1.0},
    {"Variable start", 3, Outline::Stadium, 1.5, 0.75},
    {"Message to user", 3, Outline::ArrowBox, 1.5, 1.0},
    {"Message from user", 3, Outline::Chevron, 1.5, 1.0},
    {"Create request", 3, Outline::Envelope, 1.5, 1.0},
    {"Primitive from call control", 3, Outline::ArrowBox, 1.5, 1.0},
    {"Primitive to call control", 3, Outline::Chevron, 1.5, 1.0},
    {"And gate", 3, Outline::Delay, 1.0, 1.0},
    {"Or gate", 3, Outline::Chevron, 1.0, 1.0},
    // BPMN
    {"Task", 4, Outline::Rounded, 1.5, 1.0},
    {"Gateway", 4, Outline::Diamond, 0.75, 0.75},
    {"Start Event", 4, Outline::Ellipse, 0.5, 0.5},
    {"Intermediate Event", 4, Outline::DoubleEllipse, 0.5, 0.5},
    {"End Event", 4, Outline::ThickEllipse, 0.5, 0.5},
    {"Pool / Lane", 4, Outline::HeaderBand, 6.0, 2.0},
    {"Horizontal pool", 4, Outline::HeaderBand, 6.0, 2.0},
    {"Horizontal lane", 4, Outline::HeaderBand, 6.0, 1.5},
    {"Vertical pool", 4, Outline::Rect, 2.0, 6.0},
    {"Vertical lane", 4, Outline::Rect, 1.5, 6.0},
    {"Data Object", 4, Outline::FoldedCorner, 0.75, 1.0},
    {"Text Annotation", 4, Outline::Bracket, 1.5, 0.75},
    {"Collapsed Sub-Process", 4, Outline::Rounded, 1.5, 1.0},
    {"Expanded Sub-Process", 4, Outline::Rounded, 3.0, 2.0},
    {"Data Store", 4, Outline::Cylinder, 0.75, 0.75},
    {"Group", 4, Outline::Rounded, 2.25, 1.5},
    {"Message", 4, Outline::Envelope, 0.75, 0.5},
};
// clang-format on

QString Frac(double f)
{
  // Factors inside formulas go through the same formatter as the cell values, so both are written
  // in one number form.
  return VsdxNumber(f);
}

// Makes one path row from a point given as fractions of the box. The value is the position in
// inches at the master's own size, and the formula keeps the point in proportion when the shape is
// resized. With fx 0.5 and a width of 1.5, X holds 0.75 and the formula Width*0.5.
kVsdxRow Point(const QString &type, double fx, double fy, double w, double h)
{
  kVsdxRow r;
  r.type = type;
  r.cells.Set(QStringLiteral("X"), VsdxNumber(fx * w), QStringLiteral("Width*") + Frac(fx));
  r.cells.Set(QStringLiteral("Y"), VsdxNumber(fy * h), QStringLiteral("Height*") + Frac(fy));
  return r;
}

// Starts a geometry section that has its switches set but no rows yet. The index tells the
// sections of one shape apart, so Geometry counts from 0 within a shape. With NoFill at 1 the path
// is stroked without being filled.
kVsdxSection GeometrySection(int index, bool noFill)
{
  kVsdxSection s;
  s.name = QStringLiteral("Geometry");
  s.index = index;
  s.cells.Set(QStringLiteral("NoFill"), noFill ? QStringLiteral("1") : QStringLiteral("0"));
  s.cells.Set(QStringLiteral("NoLine"), QStringLiteral("0"));
  s.cells.Set(QStringLiteral("NoShow"), QStringLiteral("0"));
  s.cells.Set(QStringLiteral("NoSnap"), QStringLiteral("0"));
  return s;
}

// Turns a list of fractional points into a MoveTo row followed by LineTo rows. A closed path gets
// one more LineTo back to its first point, so the four corners of a rectangle give five rows. An
// empty list gives a section without rows.
kVsdxSection Polygon(int index, const QVector<QPointF> &pts, double w, double h, bool closed = true,
                     bool noFill = false)
{
  // An open path has no inside, so it is left unfilled whatever noFill says.
  kVsdxSection s = GeometrySection(index, noFill || !closed);
  for (int i = 0; i < pts.size(); ++i)
    s.rows.append(Point(i == 0 ? QStringLiteral("MoveTo") : QStringLiteral("LineTo"), pts[i].x(), pts[i].y(), w, h));
  // The emptiness test protects pts[0], which must not be read from an empty list.
  if (closed && !pts.isEmpty())
    s.rows.append(Point(QStringLiteral("LineTo"), pts[0].x(), pts[0].y(), w, h));
  return s;
}

kVsdxSection EllipseSection(int index, double inset, double w, double h, bool noFill = false)
{
  kVsdxSection s = GeometrySection(index, noFill);
  kVsdxRow r;
  r.type = QStringLiteral("Ellipse");
  // One flag picks both the size to multiply by and the cell named in the formula, so a value and
  // its formula cannot refer to different sides.
  const auto cell = [&](const char *n, bool horizontal, double f) {
    r.cells.Set(QLatin1String(n), VsdxNumber(f * (horizontal ? w : h)),
                (horizontal ? QStringLiteral("Width*") : QStringLiteral("Height*")) + Frac(f));
  };
  cell("X", true, 0.5);
  cell("Y", false, 0.5);
  cell("A", true, 1 - inset);
  cell("B", false, 0.5);
  cell("C", true, 0.5);
  cell("D", false, 1 - inset);
  s.rows.append(r);
  return s;
}

// Places n corners evenly on the circle that fits the unit box, counter-clockwise from startDeg,
// where 0 is right and 90 is up. For the pentagon, 90 puts the first corner at (0.5, 1), the
// middle of the top edge. In a box with unequal sides the figure is stretched, because Point
// scales x and y separately.
QVector<QPointF> RegularPolygon(int n, double startDeg)
{
  QVector<QPointF> pts;
  for (int i = 0; i < n; ++i) {
    const double a = (startDeg + 360.0 * i / n) * M_PI / 180.0;
    pts.append({0.5 + 0.5 * std::cos(a), 0.5 + 0.5 * std::sin(a)});
  }
  return pts;
}

// Gives the sections that draw an outline. Section 0 is the main figure, and later sections lie
// over it as rings, inner lines or extra faces. The sizes w and h serve to work out cell values;
// the proportions come from the fractions, except for the header band, whose line stands at a
// fixed distance.
QList<kVsdxSection> Geometry(Outline o, double w, double h)
{
  using P = QVector<QPointF>;
  // Counter-clockwise from the lower-left corner; the outlines based on a full rectangle share it.
  const P rect = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  switch (o) {
    case Outline::Rect:
      return {Polygon(0, rect, w, h)};
    case Outline::Rounded:
    case Outline::Stadium: {
      // Corners are straight cuts of 12 percent of each side, not arcs. On a box of 1.5 by 1.0 a
      // cut is 0.18 wide and 0.12 high.
      const double r = 0.12;
      return {Polygon(0, {{r, 0}, {1 - r, 0}, {1, r}, {1, 1 - r}, {1 - r, 1}, {r, 1}, {0, 1 - r}, {0, r}}, w, h)};
    }
    case Outline::Ellipse:
      return {EllipseSection(0, 0, w, h)};
    case Outline::DoubleEllipse:
      // The inner ring is unfilled, so it adds a line without painting over the fill of the outer
      // one. In an event 0.5 wide the two lines are 0.05 apart.
      return {EllipseSection(0, 0, w, h), EllipseSection(1, 0.1, w, h, true)};
    case Outline::ThickEllipse:
      // Three rings close together read as one heavy border, with no need for a line weight of its
      // own. At a width of 0.5 they lie 0.02 apart.
      return {EllipseSection(0, 0, w, h), EllipseSection(1, 0.04, w, h, true), EllipseSection(2, 0.08, w, h, true)};
    case Outline::Diamond:
      return {Polygon(0, {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}}, w, h)};
    case Outline::Hexagon:
      return {Polygon(0, {{0.2, 0}, {0.8, 0}, {1, 0.5}, {0.8, 1}, {0.2, 1}, {0, 0.5}}, w, h)};
    case Outline::Pentagon:
      return {Polygon(0, RegularPolygon(5, 90), w, h)};
    case Outline::Octagon:
      // Starting at 22.5, half of the 45 degree step, turns flat edges to the top, bottom and
      // sides.
      return {Polygon(0, RegularPolygon(8, 22.5), w, h)};
    case Outline::Decagon:
      // Starting at 18 with steps of 36 puts corners at 90 and 270 degrees, so this figure has a
      // point at top and bottom and upright edges at the sides.
      return {Polygon(0, RegularPolygon(10, 18), w, h)};
    case Outline::Triangle:
      return {Polygon(0, {{0, 0}, {1, 0}, {0.5, 1}}, w, h)};
    case Outline::InvTriangle:
      return {Polygon(0, {{0, 1}, {1, 1}, {0.5, 0}}, w, h)};
    case Outline::Parallelogram:
      return {Polygon(0, {{0, 0}, {0.8, 0}, {1, 1}, {0.2, 1}}, w, h)};
    case Outline::Trapezoid:
      return {Polygon(0, {{0, 0}, {1, 0}, {0.8, 1}, {0.2, 1}}, w, h)};
    case Outline::InvTrapezoid:
      return {Polygon(0, {{0.2, 0}, {0.8, 0}, {1, 1}, {0, 1}}, w, h)};
    case Outline::Chevron:
      return {Polygon(0, {{0, 0}, {0.8, 0}, {1, 0.5}, {0.8, 1}, {0, 1}, {0.2, 0.5}}, w, h)};
    case Outline::ArrowBox:
      return {Polygon(0, {{0, 0}, {0.8, 0}, {1, 0.5}, {0.8, 1}, {0, 1}}, w, h)};
    case Outline::Document:
    case Outline::LinedDocument: {
      // The path starts along the top from right to left, and the loop then follows the bottom
      // from left to right. Closing it draws the right side.
      P pts = {{1, 1}, {0, 1}};
      for (int i = 0; i <= 8; ++i) {
        const double x = i / 8.0;
        // One full sine wave in nine points around height 0.1. It peaks at 0.18 for x 0.25 and
        // dips to 0.02 for x 0.75, so it stays inside the box.
        pts.append({x, 0.1 + 0.08 * std::sin(x * 2 * M_PI)});
      }
      QList<kVsdxSection> g = {Polygon(0, pts, w, h)};
      // The extra line starts at 0.3, clear of the wave's highest point at 0.18.
      if (o == Outline::LinedDocument)
        g.append(Polygon(1, {{0.1, 0.3}, {0.1, 1}}, w, h, false));
      return g;
    }
    case Outline::Cylinder:
      // The body is a plain block from 0.1 to 0.9. The lid is a closed, filled six-sided figure
      // that comes after the body and overlaps its upper edge, and the rounded bottom is an open
      // line without fill.
      return {Polygon(0, {{0, 0.1}, {1, 0.1}, {1, 0.9}, {0, 0.9}}, w, h),
              Polygon(1, {{0, 0.9}, {0.25, 1}, {0.75, 1}, {1, 0.9}, {0.75, 0.8}, {0.25, 0.8}}, w, h),
              Polygon(2, {{0, 0.1}, {0.25, 0}, {0.75, 0}, {1, 0.1}}, w, h, false)};
    case Outline::Star24: {
      P pts;
      for (int i = 0; i < 48; ++i) {
        // Steps of 7.5 degrees from straight up. Even points lie on the outer radius and odd ones
        // on the inner, so 48 points give 24 tips with the first at the top.
        const double a = (90 + 7.5 * i) * M_PI / 180.0;
        const double r = (i % 2) ? 0.38 : 0.5;
        pts.append({0.5 + r * std::cos(a), 0.5 + r * std::sin(a)});
      }
      return {Polygon(0, pts, w, h)};
    }
    case Outline::Predefined:
      return {Polygon(0, rect, w, h), Polygon(1, {{0.1, 0}, {0.1, 1}}, w, h, false),
              Polygon(2, {{0.9, 0}, {0.9, 1}}, w, h, false)};
    case Outline::FoldedCorner:
      return {Polygon(0, {{0, 0}, {1, 0}, {1, 0.75}, {0.75, 1}, {0, 1}}, w, h),
              Polygon(1, {{0.75, 1}, {0.75, 0.75}, {1, 0.75}}, w, h, false)};
    case Outline::Bracket:
      return {Polygon(0, {{0.15, 1}, {0, 1}, {0, 0}, {0.15, 0}}, w, h, false)};
    case Outline::Delay:
      return {Polygon(0, {{0, 0}, {0.7, 0}, {0.9, 0.1}, {1, 0.3}, {1, 0.7}, {0.9, 0.9}, {0.7, 1}, {0, 1}}, w, h)};
    case Outline::Framed:
      return {Polygon(0, rect, w, h), Polygon(1, {{0.06, 0.08}, {0.94, 0.08}, {0.94, 0.92}, {0.06, 0.92}}, w, h, true,
                                              true)};
    case Outline::Envelope:
      return {Polygon(0, rect, w, h), Polygon(1, {{0, 1}, {0.5, 0.5}, {1, 1}}, w, h, false)};
    case Outline::Box3D:
      // Section 0 is the front face. Section 1 covers the top and the right side as one filled
      // figure, running round the outside and returning along the edges it shares with the front.
      return {Polygon(0, {{0, 0}, {0.9, 0}, {0.9, 0.85}, {0, 0.85}}, w, h),
              Polygon(1, {{0, 0.85}, {0.1, 1}, {1, 1}, {1, 0.15}, {0.9, 0}, {0.9, 0.85}}, w, h, true)};
    case Outline::HeaderBand: {
      // The header band keeps its width however long the lane is drawn.
      kVsdxSection band = Polygon(1, {{0, 0}, {0, 1}}, w, h, false);
      // Only X is replaced, in both rows of the line. Y keeps its Height formula, so the line
      // still spans the full height of a resized lane.
      for (kVsdxRow &r : band.rows)
        r.cells.Set(QStringLiteral("X"), VsdxNumber(kVsdxLaneHeaderInches));
      return {Polygon(0, rect, w, h), band};
    }
    case Outline::Connector:
    case Outline::Line:
      return {Polygon(0, {{0, 0}, {1, 0}}, w, h, false)};
  }
  // The cases above cover the whole enumeration, so this serves a value added without a case and
  // gives functions that end here a valid result.
  return {Polygon(0, rect, w, h)};
}

// Shared by the trigger and the detail lists of events. The order counts: ListProp stores a
// position in the list, and the first entry is the default for both properties.
const QStringList kTriggers = {
    QStringLiteral("None"),     QStringLiteral("Message"),    QStringLiteral("Timer"),
    QStringLiteral("Error"),    QStringLiteral("Escalation"), QStringLiteral("Cancel"),
    QStringLiteral("Compensation"), QStringLiteral("Conditional"), QStringLiteral("Link"),
    QStringLiteral("Signal"),   QStringLiteral("Terminate"),  QStringLiteral("Multiple"),
    QStringLiteral("Parallel Multiple")};

// A property row of type 0, a string, with an empty value. The row name is what formulas refer to
// as Prop.name, while the label is what the user reads.
kVsdxRow TextProp(const QString &name, const QString &label)
{
  kVsdxRow r;
  r.name = name;
  r.cells.Set(QStringLiteral("Value"), QString());
  r.cells.Set(QStringLiteral("Label"), label);
  r.cells.Set(QStringLiteral("Type"), QStringLiteral("0"));
  return r;
}

// A property row of type 1, a choice from a fixed list. The value holds the chosen text, and the
// formula fetches it again from Format by position. For an end event, index 5 gives the value End
// and the formula INDEX(5,Prop.BpmnEventType.Format). Items are joined by semicolons, so none may
// contain one. An index outside the list gives an empty value.
kVsdxRow ListProp(const QString &name, const QString &label, const QStringList &items, int index = 0)
{
  kVsdxRow r;
  r.name = name;
  r.cells.Set(QStringLiteral("Value"), items.value(index),
              QStringLiteral("INDEX(%1,Prop.%2.Format)").arg(index).arg(name));
  r.cells.Set(QStringLiteral("Label"), label);
  r.cells.Set(QStringLiteral("Format"), items.join(QLatin1Char(';')));
  r.cells.Set(QStringLiteral("Type"), QStringLiteral("1"));
  return r;
}

// A property row of type 3, a boolean, that starts as false: the value 0 goes with the formula
// FALSE and the unit BOOL.
kVsdxRow BoolProp(const QString &name, const QString &label)
{
  kVsdxRow r;
  r.name = name;
  r.cells.Set(QStringLiteral("Value"), QStringLiteral("0"), QStringLiteral("FALSE"), QStringLiteral("BOOL"));
  r.cells.Set(QStringLiteral("Label"), label);
  r.cells.Set(QStringLiteral("Type"), QStringLiteral("3"));
  return r;
}

// Adds the property section of a BPMN master: four rows common to all, then those of a task, a
// gateway or an event. The last branch takes any other name as an event, so the caller must pass
// in suitable names only.
void AddBpmnRows(kVsdxShape &s, const QString &name)
{
  QList<kVsdxRow> rows = {TextProp(QStringLiteral("BpmnId"), QStringLiteral("Id")),
                          TextProp(QStringLiteral("BpmnCategories"), QStringLiteral("Categories")),
                          TextProp(QStringLiteral("BpmnDocumentation"), QStringLiteral("Documentation")),
                          TextProp(QStringLiteral("BpmnName"), QStringLiteral("Name"))};
  if (name == QLatin1String("Task")) {
    rows << TextProp(QStringLiteral("BpmnActivityType"), QStringLiteral("Activity Type"))
         << ListProp(QStringLiteral("BpmnLoopType"), QStringLiteral("Loop Type"),
                     {QStringLiteral("None"), QStringLiteral("Standard"), QStringLiteral("Parallel MultiInstance"),
                      QStringLiteral("Sequential MultiInstance")})
         << ListProp(QStringLiteral("BpmnTaskType"), QStringLiteral("Task Type"),
                     {QStringLiteral("None"), QStringLiteral("Service"), QStringLiteral("Receive"),
                      QStringLiteral("Send"), QStringLiteral("User"), QStringLiteral("Script"),
                      QStringLiteral("Abstract"), QStringLiteral("Manual"), QStringLiteral("Reference"),
                      QStringLiteral("Business Rule")})
         << TextProp(QStringLiteral("BpmnStatus"), QStringLiteral("Status"))
         << TextProp(QStringLiteral("BpmnPerformers"), QStringLiteral("Performers"))
         << TextProp(QStringLiteral("BpmnInputSets"), QStringLiteral("Input Sets"))
         << TextProp(QStringLiteral("BpmnOutputSets"), QStringLiteral("Output Sets"))
         << TextProp(QStringLiteral("BpmnStartQuantity"), QStringLiteral("Start Quantity"))
         << BoolProp(QStringLiteral("BpmnIsForCompensation"), QStringLiteral("Is For Compensation"))
         << TextProp(QStringLiteral("BpmnCompletionQuantity"), QStringLiteral("Completion Quantity"))
         << BoolProp(QStringLiteral("BpmnAdHoc"), QStringLiteral("Ad Hoc"));
  } else if (name == QLatin1String("Gateway")) {
    rows << TextProp(QStringLiteral("BpmnAssignments"), QStringLiteral("Assignments"))
         << ListProp(QStringLiteral("BpmnGatewayType"), QStringLiteral("Gateway Type"),
                     {QStringLiteral("Exclusive"), QStringLiteral("Complex"), QStringLiteral("Inclusive"),
                      QStringLiteral("Parallel"), QStringLiteral("Event"), QStringLiteral("Exclusive Event"),
                      QStringLiteral("Parallel Event"), QStringLiteral("Other")})
         << ListProp(QStringLiteral("BpmnExclusiveType"), QStringLiteral("Exclusive Type"),
                     {QStringLiteral("Data"), QStringLiteral("Event")})
         << BoolProp(QStringLiteral("BpmnMarkerVisible"), QStringLiteral("Marker Visible"));
  } else {
    // Positions in the list just below: 0 is Start, 5 is End, and 2, Intermediate, serves the
    // remaining name. They must move along with the list if it changes.
    const int kind = name.startsWith(QLatin1String("Start")) ? 0 : name.startsWith(QLatin1String("End")) ? 5 : 2;
    rows << ListProp(QStringLiteral("BpmnEventType"), QStringLiteral("Event Type"),
                     {QStringLiteral("Start"), QStringLiteral("Start (Non-Interrupting)"),
                      QStringLiteral("Intermediate"), QStringLiteral("Intermediate (Non-Interrupting)"),
                      QStringLiteral("Intermediate (Throwing)"), QStringLiteral("End")},
                     kind)
         << ListProp(QStringLiteral("BpmnTriggerOrResult"), QStringLiteral("Trigger/Result"), kTriggers)
         << ListProp(QStringLiteral("BpmnEventDetailType"), QStringLiteral("Event Detail Type"), kTriggers);
  }
  kVsdxSection &sec = s.AddSection(QStringLiteral("Property"));
  sec.rows = rows;
}

// Builds a complete master from one table row. The caller supplies the id, which must be unique
// within the stencil; the shape inside has the same id in every master, since each master holds
// just this one.
kVsdxMaster MakeMaster(const Design &d, int id)
{
  kVsdxMaster m;
  m.id = id;
  m.nameU = QString::fromUtf8(d.name);
  kVsdxShape &s = m.shape;
  s.id = 5;
  s.lineStyle = s.fillStyle = s.textStyle = 1;
  kVsdxCells &c = s.cells;
  const double w = d.width, h = d.height;
  // A connector is a one-dimensional shape, placed by its begin and end points, with no height and
  // no fill. The other designs are boxes placed by their centre.
  if (d.outline == Outline::Connector) {
    s.lineStyle = s.fillStyle = s.textStyle = 2;
    c.SetNumber(QStringLiteral("PinX"), w / 2);
    c.SetNumber(QStringLiteral("PinY"), 0);
    c.SetNumber(QStringLiteral("Width"), w);
    c.SetNumber(QStringLiteral("Height"), 0);
    c.Set(QStringLiteral("LocPinX"), VsdxNumber(w / 2), QStringLiteral("Width*0.5"));
    c.Set(QStringLiteral("LocPinY"), QStringLiteral("0"), QStringLiteral("Height*0.5"));
    c.SetNumber(QStringLiteral("BeginX"), 0);
    c.SetNumber(QStringLiteral("BeginY"), 0);
    c.SetNumber(QStringLiteral("EndX"), w);
    c.SetNumber(QStringLiteral("EndY"), 0);
    // Object type 2 marks a connector that can be routed, while the boxes below get type 1, a
    // shape that can be laid out.
    c.Set(QStringLiteral("ObjType"), QStringLiteral("2"));
    c.Set(QStringLiteral("FillPattern"), QStringLiteral("0"));
    // Lengths are stored in inches whatever the unit says: this is 0.75 point, or 0.75 / 72.
    c.Set(QStringLiteral("LineWeight"), QStringLiteral("0.01041666666666667"), {}, QStringLiteral("PT"));
  } else {
    // The pin is the box's centre on the page and the local pin the centre within the shape, so
    // the box has its lower-left corner at the origin. For 1.5 by 1.0 both are at 0.75, 0.5.
    c.SetNumber(QStringLiteral("PinX"), w / 2);
    c.SetNumber(QStringLiteral("PinY"), h / 2);
    c.SetNumber(QStringLiteral("Width"), w);
    c.SetNumber(QStringLiteral("Height"), h);
    c.Set(QStringLiteral("LocPinX"), VsdxNumber(w / 2), QStringLiteral("Width*0.5"));
    c.Set(QStringLiteral("LocPinY"), VsdxNumber(h / 2), QStringLiteral("Height*0.5"));
    c.Set(QStringLiteral("ObjType"), QStringLiteral("1"));
    c.Set(QStringLiteral("FillForegnd"), QStringLiteral("#ffffff"));
    c.Set(QStringLiteral("FillPattern"), QStringLiteral("1"));
  }
  c.SetNumber(QStringLiteral("Angle"), 0);
  c.Set(QStringLiteral("LineColor"), QStringLiteral("#000000"));
  c.Set(QStringLiteral("VerticalAlign"), QStringLiteral("1"));
  // This reference points into the shape's list of sections. The row goes in before the next
  // section is added, because adding one may move the list.
  kVsdxSection &ch = s.AddSection(QStringLiteral("Character"));
  kVsdxRow row;
  row.cells.Set(QStringLiteral("Font"), QStringLiteral("Arial"));
  row.cells.Set(QStringLiteral("Color"), QStringLiteral("#000000"));
  row.cells.Set(QStringLiteral("Style"), QStringLiteral("0"));
  // Eight points expressed in inches, about 0.111.
  row.cells.Set(QStringLiteral("Size"), VsdxNumber(8.0 / 72), {}, QStringLiteral("PT"));
  ch.rows.append(row);
  kVsdxSection &para = s.AddSection(QStringLiteral("Paragraph"));
  kVsdxRow prow;
  prow.cells.Set(QStringLiteral("HorzAlign"), QStringLiteral("1"));
  para.rows.append(prow);
  // The space before Event matters: it lets the three BPMN events through and keeps out the EPC
  // master whose whole name is Event.
  if (m.nameU == QLatin1String("Task") || m.nameU == QLatin1String("Gateway") || m.nameU.endsWith(QLatin1String(" Event")))
    AddBpmnRows(s, m.nameU);
  // Geometry gets the same w and h that went into the Width and Height cells, so the numbers in
  // its rows agree with their formulas.
  s.sections.append(Geometry(d.outline, w, h));
  return m;
}

}  // namespace

// The order defines the positions used in the stencil column of kDesigns, so moving a name here
// hands its masters to another stencil. The list is built on first use and lives until the program
// ends, so the reference may be kept.
const QStringList &VsdxStencilNames()
{
  static const QStringList names = {QStringLiteral("EPC_M.VSS"), QStringLiteral("BASIC_M.VSS"),
                                    QStringLiteral("BASFLO_M.VSS"), QStringLiteral("FLOSHP_M.VSS"),
                                    QStringLiteral("BPMN_M.VSS")};
  return names;
}

// Builds a new document on each call, so callers do not share masters. An unknown name gives null.
std::shared_ptr<kVsdxDocument> VsdxOpenStencil(const QString &name)
{
  const int which = int(VsdxStencilNames().indexOf(name));
  if (which < 0)
    return nullptr;
  auto d = std::make_shared<kVsdxDocument>();
  d->type = 2;
  d->name = name;
  int id = 1;
  // The id advances for matching rows only, so the masters of a stencil are numbered from 1
  // without gaps, in table order. In BASIC_M.VSS, Rectangle gets 1 and Rounded rectangle 2.
  for (const Design &design : kDesigns)
    if (design.stencil == which)
      d->masters.push_back(std::make_shared<kVsdxMaster>(MakeMaster(design, id++)));
  return d;
}

// Reads the names straight from the table without building a master, and covers all stencils in
// one list.
QStringList VsdxStencilMasterNames()
{
  QStringList out;
  for (const Design &d : kDesigns)
    out.append(QString::fromUtf8(d.name));
  return out;
}
