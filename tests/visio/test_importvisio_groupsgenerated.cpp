// Group forms generated over what a Visio group may hold (one to three
// shapes, texted or not, of a master or not, the group captioned or of a
// master or neither, nested one to three deep, its lines glued, unglued or
// grouped), each imported through the dialog under the suggested rules,
// under a rule for every kind and under a rule for none of the group's
// kinds, on both databases. After each import every text typed into a
// shape is an object's name at that shape's place, or named in the end
// box; every line is a relationship or named; the box comes only when
// something is named.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTemporaryDir>

#include <optional>
#include <vector>

#include "approvedrecords.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "formimportvisio.h"
#include "kclassimportbuilder.h"
#include "messageseam.h"
#include "testsupport.h"
#include "visioimporthosts.h"
#include "visiooutcome.h"
#include "vsdximportsupport.h"

namespace {
namespace groupforms {

using vsdximport::Box;
using vsdximport::Drawing;
using vsdximport::FrameOver;
using vsdximport::Grouped;
using vsdximport::Line;
using vsdximport::M;
using vsdximport::Props;

constexpr int kTaskMaster = 1;  // "Task None": the shapes of the forms
constexpr int kUserMaster = 2;  // "Task User": the shapes beside them
const QString kTaskKind = QStringLiteral("Task None");
const QString kPlainKind = QStringLiteral("Control or Activitie");
constexpr double kPageHeight = 11;

// What a shape of a form is.
enum class Leaf { Task, UntextedTask, Plain, UntextedPlain };
// The group of a form: gathering only, captioned, of the task master, or
// of the task master and captioned.
enum class Holder { Gathering, Captioned, Master, MasterCaptioned };
// How the two lines between the form and the shapes beside it are drawn.
enum class Lines { Glued, Unglued, GroupedGlued, GroupedUnglued };
// How the form nests: its shapes straight in the group, in a group of
// nothing of its own inside it, or that and the group inside another.
enum class Nesting { Flat, InnerGathering, InnerAndOuter, InnerCaptioned };

struct Form {
  std::string what;
  std::vector<Leaf> leaves;
  Holder holder = Holder::Gathering;
  Nesting nesting = Nesting::Flat;
  Lines lines = Lines::Glued;
  // Texts typed into the shapes, else generated.
  std::vector<QString> texts;
};

// A shape of the drawing as the test knows it: its text, whether it has the
// task master, whether it is a group (and read as one shape), its centre on
// the page in inches and the group it lies in.
struct Node {
  QString text;
  bool master = false;
  bool group = false;
  double cx = 0, cy = 0;
  int parent = -1;
  QString Kind() const { return master ? kTaskKind : kPlainKind; }
  bool ReadAsOne() const { return group && (master || !text.isEmpty()); }
};

// A form's drawing with its shapes and the texts of its lines.
struct BuiltForm {
  Drawing drawing;
  std::vector<Node> nodes;
  QStringList lineTexts;
};

QString GroupCaption(const QString &text) { return QStringLiteral("<Text>%1</Text>").arg(text); }

// The form's drawing and what the test knows of it. "Antes" and "Depois"
// (Task User) stand left and right of the form's shapes, each 1.2 by 0.8
// inches on the row y 8, 1.6 inches apart.
BuiltForm Build(const Form &f)
{
  BuiltForm out;
  Drawing &d = out.drawing;
  d.pageHeight = kPageHeight;
  d.masters = {M(kTaskMaster, QStringLiteral("Task"), Props({"", "", "", "", "", "", "INDEX(0,x)"})),
               M(kUserMaster, QStringLiteral("Task"), Props({"", "", "", "", "", "", "INDEX(4,x)"})),
               M(3, QStringLiteral("Dynamic connector"))};
  const int n = int(f.leaves.size());
  const double y = 8, first = 3, step = 1.6, w = 1.2, h = 0.8;
  const double lastRight = first + step * (n - 1) + w / 2;
  const double depoisX = lastRight + 0.8 + w / 2;
  out.nodes.push_back({QStringLiteral("Antes"), true, false, 1, y, -1});
  out.nodes.push_back({QStringLiteral("Depois"), true, false, depoisX, y, -1});
  d.shapes = Box(1, kUserMaster, 1, y, w, h, QStringLiteral("Antes")) +
             Box(2, kUserMaster, depoisX, y, w, h, QStringLiteral("Depois"));
  // The group nodes, outermost first; the shapes' parent is the innermost.
  const bool outer = f.nesting == Nesting::InnerAndOuter;
  const bool inner = f.nesting != Nesting::Flat;
  const bool captioned = f.holder == Holder::Captioned || f.holder == Holder::MasterCaptioned;
  const bool master = f.holder == Holder::Master || f.holder == Holder::MasterCaptioned;
  const bool groupedLines = f.lines == Lines::GroupedGlued || f.lines == Lines::GroupedUnglued;
  const double left = first - w / 2, right = lastRight;
  // The form's group covers its grouped lines, reaching the shapes beside.
  const double gLeft = groupedLines ? 1 + w / 2 : left - 0.2, gRight = groupedLines ? depoisX - w / 2 : right + 0.2;
  int outerNode = -1, formNode = -1, innerNode = -1;
  if (outer) {
    outerNode = int(out.nodes.size());
    out.nodes.push_back({QString(), false, true, (gLeft + gRight) / 2 , y, -1});
  }
  formNode = int(out.nodes.size());
  out.nodes.push_back({captioned ? QStringLiteral("Realce") : QString(), master, true, (gLeft + gRight) / 2, y,
                       outerNode});
  if (inner) {
    innerNode = int(out.nodes.size());
    const bool innerCaption = f.nesting == Nesting::InnerCaptioned;
    out.nodes.push_back({innerCaption ? QStringLiteral("Dentro") : QString(), false, true, (left + right) / 2, y,
                         formNode});
  }
  const int parent = inner ? innerNode : formNode;
  QStringList shapes;
  for (int k = 0; k < n; ++k) {
    const double x = first + step * k;
    const Leaf leaf = f.leaves[std::size_t(k)];
    const bool texted = leaf == Leaf::Task || leaf == Leaf::Plain;
    const bool ofMaster = leaf == Leaf::Task || leaf == Leaf::UntextedTask;
    QString text;
    if (texted)
      text = k < int(f.texts.size()) ? f.texts[std::size_t(k)]
                                     : (ofMaster ? QStringLiteral("Tarefa %1") : QStringLiteral("Nota %1")).arg(k + 1);
    out.nodes.push_back({text, ofMaster, false, x, y, parent});
    shapes << Box(10 + k, ofMaster ? kTaskMaster : 0, x, y, w, h, text);
  }
  // The two lines: from "Antes" to the first shape, from the last to "Depois".
  const QString in = QStringLiteral("liga antes"), outText = QStringLiteral("liga depois");
  out.lineTexts = {in, outText};
  const QString lineIn = Line(50, 3, 1 + w / 2, y, first - w / 2, y, in);
  const QString lineOut = Line(51, 3, lastRight, y, depoisX - w / 2, y, outText);
  if (f.lines == Lines::Glued || f.lines == Lines::GroupedGlued)
    d.connects = vsdximport::Glued(50, 1, 10) + vsdximport::Glued(51, 10 + n - 1, 2);
  QString innerGroup;
  QStringList formMembers;
  if (inner) {
    innerGroup = Grouped(31, 0, FrameOver(left - 0.1, y - h / 2 - 0.1, right + 0.1, y + h / 2 + 0.1, false), shapes,
                         f.nesting == Nesting::InnerCaptioned ? GroupCaption(QStringLiteral("Dentro")) : QString());
    formMembers << innerGroup;
  } else {
    formMembers = shapes;
  }
  if (groupedLines)
    formMembers << lineIn << lineOut;
  const QString form = Grouped(30, master ? kTaskMaster : 0,
                               FrameOver(gLeft, y - h / 2 - 0.2, gRight, y + h / 2 + 0.2, false), formMembers,
                               captioned ? GroupCaption(QStringLiteral("Realce")) : QString());
  d.shapes += outer ? Grouped(32, 0, FrameOver(gLeft - 0.05, y - h / 2 - 0.3, gRight + 0.05, y + h / 2 + 0.3, false),
                              {form})
                    : form;
  if (!groupedLines)
    d.shapes += lineIn + lineOut;
  return out;
}

// The forms: every holder, nesting and count of shapes, the lines and the
// shapes' kinds turning through their cases; then the forms the mends name.
std::vector<Form> Forms()
{
  std::vector<Form> out;
  const Leaf kinds[] = {Leaf::Task, Leaf::Plain, Leaf::UntextedTask, Leaf::Task, Leaf::UntextedPlain, Leaf::Plain};
  const char *holderNames[] = {"gathering", "captioned", "of the task master", "of the task master, captioned"};
  const char *nestingNames[] = {"flat", "in a gathering group", "in a gathering group, inside another",
                                "in a captioned group"};
  const char *lineNames[] = {"glued", "unglued", "grouped, glued", "grouped, unglued"};
  int turn = 0;
  for (int n = 1; n <= 3; ++n)
    for (int h = 0; h < 4; ++h)
      for (int s = 0; s < 4; ++s)
        for (int variant = 0; variant < 2; ++variant) {
          Form f;
          f.holder = Holder(h);
          f.nesting = Nesting(s);
          f.lines = Lines((turn + turn / 4) % 4);
          for (int k = 0; k < n; ++k)
            f.leaves.push_back(kinds[(turn + k + 3 * variant) % 6]);
          ++turn;
          f.what = std::to_string(n) + " shapes [";
          for (const Leaf l : f.leaves)
            f.what += l == Leaf::Task ? "T" : l == Leaf::UntextedTask ? "t" : l == Leaf::Plain ? "P" : "p";
          f.what += std::string("], ") + holderNames[h] + ", " + nestingNames[s] + ", lines " +
                    lineNames[int(f.lines)];
          out.push_back(std::move(f));
        }
  // A group of the task master with texts typed into two of its parts.
  out.push_back({"the task master with texts typed into two parts",
                 {Leaf::Plain, Leaf::Plain},
                 Holder::Master,
                 Nesting::Flat,
                 Lines::Glued,
                 {QStringLiteral("Conferir estoque"), QStringLiteral("Responsável: Ana")}});
  // A group of the task master holding a note typed before its task.
  out.push_back({"the task master holding a note typed before its task",
                 {Leaf::Plain, Leaf::Task},
                 Holder::Master,
                 Nesting::Flat,
                 Lines::Unglued,
                 {QStringLiteral("Observação"), QStringLiteral("Aprovar pedido")}});
  // A captioned group holding many tasks, the lines glued to the first and
  // the last: more named than the box shows.
  out.push_back({"a captioned group holding nine tasks",
                 std::vector<Leaf>(9, Leaf::Task),
                 Holder::Captioned,
                 Nesting::Flat,
                 Lines::Glued,
                 {}});
  // A captioned group holding one task.
  out.push_back({"a captioned group holding one task",
                 {Leaf::Task},
                 Holder::Captioned,
                 Nesting::Flat,
                 Lines::Unglued,
                 {QStringLiteral("Tarefa três")}});
  return out;
}

// The rules a form is imported under.
enum class Rules { Suggested, All, NoneOfTheForms };

// Lines that cannot be joined to two shapes as drawn: a connector grouped
// with a rectangle under it, drawn a few pixels past both outlines; a line
// alone in a group, ending short inside a shape drawn around it.
struct LineForm {
  std::string what;
  Drawing drawing;
  QStringList texts;
  std::vector<Node> nodes;
};

std::vector<LineForm> LineForms()
{
  std::vector<LineForm> out;
  const auto base = [] {
    Drawing d;
    d.pageHeight = kPageHeight;
    d.masters = {M(kTaskMaster, QStringLiteral("Task"), Props({"", "", "", "", "", "", "INDEX(0,x)"})),
                 M(kUserMaster, QStringLiteral("Task"), Props({"", "", "", "", "", "", "INDEX(4,x)"})),
                 M(3, QStringLiteral("Dynamic connector"))};
    d.shapes = Box(1, kUserMaster, 1, 8, 1.2, 0.8, QStringLiteral("Antes")) +
               Box(2, kUserMaster, 4, 8, 1.2, 0.8, QStringLiteral("Depois"));
    return d;
  };
  const std::vector<Node> beside{{QStringLiteral("Antes"), true, false, 1, 8, -1},
                                 {QStringLiteral("Depois"), true, false, 4, 8, -1}};
  // The outlines lie at x 1.6 and 3.4; past them by 0.06 inch (6 pixels).
  for (const double past : {0.06, 0.1}) {
    Drawing d = base();
    d.shapes += Grouped(30, 0, FrameOver(1.5, 7.8, 3.5, 8.2, false),
                        {Box(31, 0, 2.5, 8, 2, 0.4),
                         Line(32, 3, 1.6 - past, 8, 3.4 + past, 8, QStringLiteral("sobre"))});
    out.push_back({"a connector over a rectangle, " + std::to_string(int(past * 96)) + " pixels past both outlines",
                   d, {QStringLiteral("sobre")}, beside});
  }
  // The same connector stopping short of both outlines by 4 to 10 pixels:
  // named, as a line on the page ending short is.
  for (const int shortBy : {4, 6, 10}) {
    Drawing d = base();
    const double inches = shortBy / double(kVisioPixelsPerInch);
    d.shapes += Grouped(30, 0, FrameOver(1.5, 7.8, 3.5, 8.2, false),
                        {Box(31, 0, 2.5, 8, 2, 0.4),
                         Line(32, 3, 1.6 + inches, 8, 3.4 - inches, 8, QStringLiteral("aquém"))});
    out.push_back({"a connector over a rectangle, " + std::to_string(shortBy) + " pixels short of both outlines", d,
                   {QStringLiteral("aquém")}, beside});
  }
  // The same connector over a rectangle reaching farther under the shapes:
  // its ends 13 or more pixels inside them, the shapes apart, touching,
  // overlapping, or one a sub-process holding the other; or stopping 13 or
  // more pixels short of both outlines.
  struct Over {
    std::string what;
    double antesX, antesW, depoisX, depoisW, from, to, rectLeft, rectRight;
  };
  const double px = 1 / double(kVisioPixelsPerInch);
  std::vector<Over> over;
  for (const int into : {13, 20, 40})
    over.push_back({std::to_string(into) + " pixels into both shapes", 1, 1.2, 4, 1.2, 1.6 - into * px,
                    3.4 + into * px, 1.1, 3.9});
  over.push_back({"between two shapes that touch", 1, 1.2, 2.2, 1.2, 1.3, 1.9, 1.1, 2.1});
  over.push_back({"between two shapes that overlap", 1, 1.2, 2.1, 1.2, 1.25, 1.95, 1.1, 2.1});
  over.push_back({"from inside a sub-process into a shape it holds", 2.5, 4, 3.5, 1.2, 1.2, 3.2, 0.3, 3.4});
  for (const int shortBy : {13, 20, 40})
    over.push_back({std::to_string(shortBy) + " pixels short of both outlines", 1, 1.2, 4, 1.2,
                    1.6 + shortBy * px, 3.4 - shortBy * px, 1.5, 3.5});
  for (const Over &o : over) {
    Drawing d = base();
    const double antesH = o.antesW > 2 ? 2 : 0.8;
    d.shapes = Box(1, kUserMaster, o.antesX, 8, o.antesW, antesH, QStringLiteral("Antes")) +
               Box(2, kUserMaster, o.depoisX, 8, o.depoisW, 0.8, QStringLiteral("Depois")) +
               Grouped(30, 0, FrameOver(o.rectLeft, 7.8, o.rectRight, 8.2, false),
                       {Box(31, 0, (o.rectLeft + o.rectRight) / 2, 8, o.rectRight - o.rectLeft, 0.4),
                        Line(32, 3, o.from, 8, o.to, 8, QStringLiteral("sobre"))});
    out.push_back({"a connector over a rectangle, " + o.what, d, {QStringLiteral("sobre")},
                   {{QStringLiteral("Antes"), true, false, o.antesX, 8, -1},
                    {QStringLiteral("Depois"), true, false, o.depoisX, 8, -1}}});
  }
  // A frame around a group holding only a line, whose ends stop inside it.
  for (const bool framed : {true, false}) {
    Drawing d = base();
    if (framed)
      d.shapes += Box(40, 0, 2.5, 5, 3, 2, QStringLiteral("Quadro"));
    d.shapes += Grouped(30, 0, FrameOver(1.8, 4.9, 3.2, 5.1, false),
                        {Line(32, 3, 1.8, 5, 3.2, 5, QStringLiteral("solta"))});
    std::vector<Node> nodes = beside;
    if (framed)
      nodes.push_back({QStringLiteral("Quadro"), false, false, 2.5, 5, -1});
    out.push_back({framed ? "a line alone in a group inside a frame" : "a line alone in a group on the page", d,
                   {QStringLiteral("solta")}, nodes});
  }
  return out;
}

// ---- Lines into nested shapes, callouts and icons, judged by where the
// drawing puts their ends.

// A shape of a drawn form: its text and its rectangle on the page in
// pixels, y from the page's top, as its cells place it.
struct Placed {
  QString name;
  double left = 0, top = 0, right = 0, bottom = 0;
  double Area() const { return (right - left) * (bottom - top); }
};

constexpr double kPx = 1.0 / kVisioPixelsPerInch;

// The drawing's cells of a Task User shape placed so.
QString PlacedBox(int id, const Placed &p)
{
  return Box(id, kUserMaster, (p.left + p.right) / 2 * kPx, kPageHeight - (p.top + p.bottom) / 2 * kPx,
             (p.right - p.left) * kPx, (p.bottom - p.top) * kPx, p.name);
}

// A group's frame over the page pixels given, widened by grow pixels.
vsdximport::Frame FrameOverPixels(double left, double top, double right, double bottom, double grow = 0)
{
  return FrameOver((left - grow) * kPx, kPageHeight - (bottom + grow) * kPx, (right + grow) * kPx,
                   kPageHeight - (top - grow) * kPx, false);
}

// A line's cells from and to the page pixels given.
QString PixelLine(int id, int master, double bx, double by, double ex, double ey, const QString &text = {})
{
  return Line(id, master, bx * kPx, kPageHeight - by * kPx, ex * kPx, kPageHeight - ey * kPx, text);
}

// An end lies on a shape inside it or less than 4 pixels outside it, and
// on its outline less than 4 pixels from it, inside or out.
constexpr double kOutline = 4;

bool Holds(const Placed &s, double x, double y)
{
  return s.left - kOutline < x && x < s.right + kOutline && s.top - kOutline < y && y < s.bottom + kOutline;
}

bool OnOutline(const Placed &s, double x, double y)
{
  return Holds(s, x, y) && (x < s.left + kOutline || x > s.right - kOutline || y < s.top + kOutline ||
                            y > s.bottom - kOutline);
}

bool Inside(const Placed &inner, const Placed &outer)
{
  return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
         inner.bottom <= outer.bottom && inner.Area() < outer.Area();
}

// The innermost shape an end lies on; -1 for none.
int Innermost(const std::vector<Placed> &shapes, double x, double y)
{
  int best = -1;
  for (int i = 0; i < int(shapes.size()); ++i)
    if (Holds(shapes[std::size_t(i)], x, y) &&
        (best < 0 || shapes[std::size_t(i)].Area() < shapes[std::size_t(best)].Area()))
      best = i;
  return best;
}

// Whether an end inside shape h, short of its outline, stops short of a
// shape h holds: the line continued past the end along (dx, dy) enters it
// before it leaves h.
bool StopsShort(const std::vector<Placed> &shapes, int h, double x, double y, double dx, double dy)
{
  if (h < 0 || OnOutline(shapes[std::size_t(h)], x, y))
    return false;
  const auto crossing = [&](const Placed &b) {
    double in = -1e18, out = 1e18;
    for (const auto &[d, from, lo, hi] : {std::tuple{dx, x, b.left, b.right}, std::tuple{dy, y, b.top, b.bottom}}) {
      if (d == 0) {
        if (from < lo || from > hi)
          return std::pair{1.0, 0.0};
        continue;
      }
      in = std::max(in, std::min((lo - from) / d, (hi - from) / d));
      out = std::min(out, std::max((lo - from) / d, (hi - from) / d));
    }
    return std::pair{in, out};
  };
  const double leaves = crossing(shapes[std::size_t(h)]).second;
  for (const Placed &s : shapes)
    if (Inside(s, shapes[std::size_t(h)]))
      if (const auto [in, out] = crossing(s); in > 0 && in <= out && in < leaves)
        return true;
  return false;
}

// How the rectangle under a connector is drawn and grouped with it: as
// long as the line or 8 pixels past both ends, in one group; or past the
// ends in the inner of two groups, with the line or with the line in the
// outer.
enum class Cover { Exact, Beyond, InnerGroup, RectInInner };

const char *CoverName(Cover c)
{
  return c == Cover::Exact         ? "a rectangle as long as the line"
         : c == Cover::Beyond      ? "a rectangle 8 pixels past both ends"
         : c == Cover::InnerGroup  ? "both in the inner of two groups"
                                   : "the rectangle in the inner of two groups";
}

// A connector "sobre" drawn over a rectangle, and the shapes it is drawn
// among (Task User shapes, in page order).
struct CoveredLine {
  std::string what;
  vsdximport::Drawing drawing;
  std::vector<Placed> shapes;
  double bx = 0, ex = 0, y = 0;
};

constexpr double kRowY = 288;  // every line's y, pixels from the top (8 inches up)

CoveredLine Covered(const std::string &what, const std::vector<Placed> &shapes, double bx, double ex, Cover cover)
{
  CoveredLine out{what + ", " + CoverName(cover), {}, shapes, bx, ex, kRowY};
  vsdximport::Drawing &d = out.drawing;
  d.pageHeight = kPageHeight;
  d.masters = {M(kTaskMaster, QStringLiteral("Task"), Props({"", "", "", "", "", "", "INDEX(0,x)"})),
               M(kUserMaster, QStringLiteral("Task"), Props({"", "", "", "", "", "", "INDEX(4,x)"})),
               M(3, QStringLiteral("Dynamic connector"))};
  for (int i = 0; i < int(shapes.size()); ++i)
    d.shapes += PlacedBox(1 + i, shapes[std::size_t(i)]);
  const double past = cover == Cover::Exact ? 0 : 8;
  const double l = std::min(bx, ex) - past, r = std::max(bx, ex) + past, t = kRowY - 12, b = kRowY + 12;
  const QString rect = Box(31, 0, (l + r) / 2 * kPx, kPageHeight - kRowY * kPx, (r - l) * kPx, 24 * kPx);
  const QString line = PixelLine(32, 3, bx, kRowY, ex, kRowY, QStringLiteral("sobre"));
  switch (cover) {
    case Cover::Exact:
    case Cover::Beyond: d.shapes += Grouped(30, 0, FrameOverPixels(l, t, r, b), {rect, line}); break;
    case Cover::InnerGroup:
      d.shapes += Grouped(33, 0, FrameOverPixels(l, t, r, b, 5),
                          {Grouped(30, 0, FrameOverPixels(l, t, r, b), {rect, line})});
      break;
    case Cover::RectInInner:
      d.shapes += Grouped(33, 0, FrameOverPixels(l, t, r, b, 5),
                          {Grouped(30, 0, FrameOverPixels(l, t, r, b), {rect}), line});
      break;
  }
  return out;
}

// The forms: a connector from 4, 10 or 20 pixels inside a sub-process to 4
// or 13 pixels inside the task it holds, or stopping 4 to 30 pixels short of
// it, and back; in a sub-process nested in another, the shapes in either
// page order; between two shapes apart.
std::vector<CoveredLine> CoveredLines()
{
  std::vector<CoveredLine> out;
  const Placed sub{QStringLiteral("Subprocesso"), 96, kRowY - 120, 576, kRowY + 120};
  const Placed task{QStringLiteral("Tarefa"), 384, kRowY - 36, 504, kRowY + 36};
  const auto ends = [](int into) {
    return into >= 0 ? std::to_string(into) + " pixels into " : std::to_string(-into) + " pixels short of ";
  };
  for (const int from : {4, 10, 20})
    for (const int to : {4, 13, -4, -12, -13, -16, -20, -30})
      for (const bool back : {false, true})
        for (const Cover cover : {Cover::Exact, Cover::Beyond, Cover::InnerGroup, Cover::RectInInner}) {
          if ((cover == Cover::InnerGroup || cover == Cover::RectInInner) && to != 13 && to != -13 && to != -20)
            continue;
          const double s = sub.left + from, t = task.left + to;
          const std::string what = "from " + std::to_string(from) + " pixels inside a sub-process " +
                                   (to >= 0 ? "to " : "stopping ") + ends(to) + "the task it holds";
          out.push_back(Covered(back ? what + ", drawn back" : what, {sub, task}, back ? t : s, back ? s : t, cover));
        }
  const Placed outer{QStringLiteral("Subprocesso"), 96, kRowY - 144, 768, kRowY + 144};
  const Placed inner{QStringLiteral("Subprocesso interno"), 240, kRowY - 96, 672, kRowY + 96};
  const Placed deep{QStringLiteral("Tarefa"), 480, kRowY - 36, 600, kRowY + 36};
  struct Nested {
    const char *what;
    const Placed *start;
    int from, to;
  };
  for (const Nested &n : {Nested{"from 4 pixels inside a sub-process", &outer, 4, 4},
                          Nested{"from 10 pixels inside a sub-process", &outer, 10, 13},
                          Nested{"from 4 pixels inside a sub-process", &outer, 4, -16},
                          Nested{"from 10 pixels inside the nested sub-process", &inner, 10, 4},
                          Nested{"from 4 pixels inside the nested sub-process", &inner, 4, -20}})
    for (const auto &[order, shapes] :
         {std::pair{", the sub-processes drawn first", std::vector<Placed>{outer, inner, deep}},
          std::pair{", the task drawn first", std::vector<Placed>{deep, inner, outer}},
          std::pair{", the task drawn between them", std::vector<Placed>{outer, deep, inner}}})
      for (const bool back : {false, true})
        for (const Cover cover : {Cover::Exact, Cover::Beyond}) {
          const double s = n.start->left + n.from, t = deep.left + n.to;
          std::string what = std::string(n.what) + (n.to >= 0 ? " to " : ", stopping ") + ends(n.to) +
                             "a task a sub-process nested in it holds" + order;
          out.push_back(Covered(back ? what + ", drawn back" : what, shapes, back ? t : s, back ? s : t, cover));
        }
  const Placed antes{QStringLiteral("Antes"), 48, kRowY - 36, 144, kRowY + 36};
  const Placed depois{QStringLiteral("Depois"), 384, kRowY - 36, 480, kRowY + 36};
  for (const auto &[from, to] : {std::pair{4, 4}, std::pair{-16, -16}, std::pair{13, -20}})
    for (const Cover cover : {Cover::Exact, Cover::Beyond})
      out.push_back(Covered("between two shapes apart, " + ends(from) + "the first, " + ends(to) + "the second",
                            {antes, depois}, antes.right - from, depois.left + to, cover));
  return out;
}

// A callout (a square, its text typed when told, and a pointer from its
// right edge, labelled "aponta" when told) grouped, pointing at "Alvo",
// its tip depth pixels inside Alvo's outline (short of it when negative).
struct PointerForm {
  std::string what;
  vsdximport::Drawing drawing;
  std::vector<Placed> shapes;
  double bx = 0, by = 0, tx = 0, ty = 0;
  QString label;
  bool calloutTexted = false;
};

vsdximport::Drawing PointerDrawing(const std::vector<Placed> &shapes, const Placed &square, const QString &squareText,
                                   double bx, double by, double tx, double ty, const QString &label)
{
  vsdximport::Drawing d;
  d.pageHeight = kPageHeight;
  d.masters = {M(kUserMaster, QStringLiteral("Task"), Props({"", "", "", "", "", "", "INDEX(4,x)"})),
               M(3, QStringLiteral("Dynamic connector"))};
  for (int i = 0; i < int(shapes.size()); ++i)
    d.shapes += PlacedBox(1 + i, shapes[std::size_t(i)]);
  const QString box = Box(31, 0, (square.left + square.right) / 2 * kPx,
                          kPageHeight - (square.top + square.bottom) / 2 * kPx, (square.right - square.left) * kPx,
                          (square.bottom - square.top) * kPx, squareText);
  d.shapes += Grouped(30, 0,
                      FrameOverPixels(std::min({square.left, bx, tx}), std::min({square.top, by, ty}),
                                      std::max({square.right, bx, tx}), std::max({square.bottom, by, ty})),
                      {box, PixelLine(32, 0, bx, by, tx, ty, label)});
  return d;
}

std::vector<PointerForm> CalloutForms()
{
  std::vector<PointerForm> out;
  const Placed alvo{QStringLiteral("Alvo"), 384, kRowY - 36, 504, kRowY + 36};
  const Placed square{QString(), 144, kRowY - 36, 216, kRowY + 36};
  for (const int depth : {-8, -4, -2, 0, 2, 4, 8})
    for (const bool texted : {true, false})
      for (const bool labelled : {true, false}) {
        const double tip = alvo.left + depth;
        const QString label = labelled ? QStringLiteral("aponta") : QString();
        out.push_back({std::string("a callout") + (texted ? " typed \"Nota\"" : "") +
                           (labelled ? ", its pointer labelled" : ", its pointer without a label") + ", the tip " +
                           (depth >= 0 ? std::to_string(depth) + " pixels inside"
                                       : std::to_string(-depth) + " pixels short of") +
                           " its target",
                       PointerDrawing({alvo}, square, texted ? QStringLiteral("Nota") : QString(), square.right, kRowY,
                                      tip, kRowY, label),
                       {alvo}, square.right, kRowY, tip, kRowY, label, texted});
      }
  return out;
}

// An icon (a square of 24 pixels centred on an edge of "Tarefa" and a
// pointer of 30 pixels from its centre outwards, right or up), its tip
// depth pixels inside the outline of the sub-process holding the task (past
// it when negative), or of a neighbour the sub-process holds.
std::vector<PointerForm> IconForms()
{
  std::vector<PointerForm> out;
  const Placed task{QStringLiteral("Tarefa"), 240, kRowY - 36, 360, kRowY + 36};
  for (const bool up : {false, true})
    for (const bool neighbour : {false, true})
      for (const int depth : {-8, -4, -2, 0, 2, 4, 8}) {
        const double bx = up ? 300 : task.right, by = up ? task.top : kRowY;
        const double tx = up ? bx : bx + 30, ty = up ? by - 30 : by;
        const Placed square{QString(), bx - 12, by - 12, bx + 12, by + 12};
        std::vector<Placed> shapes;
        if (neighbour) {
          const Placed vizinha = up ? Placed{QStringLiteral("Vizinha"), 240, ty + depth - 72, 360, ty + depth}
                                    : Placed{QStringLiteral("Vizinha"), tx - depth, kRowY - 36, tx - depth + 120,
                                             kRowY + 36};
          shapes = {Placed{QStringLiteral("Subprocesso"), 96, 96, 768, 408}, task, vizinha};
        } else {
          shapes = {up ? Placed{QStringLiteral("Subprocesso"), 96, ty - depth, 576, 408}
                       : Placed{QStringLiteral("Subprocesso"), 96, 168, tx + depth, 408},
                    task};
        }
        out.push_back({std::string("an icon on the ") + (up ? "top" : "right") + " edge of a task, its pointer's tip " +
                           (depth >= 0 ? std::to_string(depth) + " pixels inside"
                                       : std::to_string(-depth) + " pixels past") +
                           " the outline of " +
                           (neighbour ? "a neighbour in the sub-process" : "the sub-process round it"),
                       PointerDrawing(shapes, square, QString(), bx, by, tx, ty, QString()), shapes, bx, by, tx, ty,
                       QString(), false});
      }
  return out;
}

class VisioGroupForms : public vsdximport::ImportDialogTest {
 protected:
  QString RepositoryName() const override { return QStringLiteral("visiogroupforms"); }

  // Reads the drawing into a new BPMN model through the dialog, sets the
  // rules as told and imports.
  TfrmModel *Import(const Drawing &d, Rules rules, QStringList &mapped)
  {
    const QString model = AddModel(QStringLiteral("Formas"), 150);
    if (!opener->OpenModel(model, false))
      return nullptr;
    TfrmModel *w = opener->CurrentModelWindow();
    chosen = vsdximport::Save(QDir(dir.path()), QStringLiteral("forma.vsdx"), d);
    zorvtest::MessageLog().clear();
    if (!w || !dlg->ReadDiagram(true))
      return nullptr;
    dlg->actRuleDeleteAllExecute();
    if (rules == Rules::NoneOfTheForms) {
      dlg->CreateRule(dlg->FindVisioItem(QStringLiteral("Task User")), dlg->FindObjectType(194, 194), false);
    } else {
      dlg->actRuleSuggestExecute();
      if (rules == Rules::All)
        while (dlg->lisObjVisio->count() > 0)
          if (!dlg->CreateRule(0, dlg->FindObjectType(190, 190), false))
            return nullptr;
    }
    dlg->actActionsEvaluateExecute();
    // The kinds the rules are meant to map, whether or not the dialog
    // offered each: the suggestion maps the BPMN kinds.
    mapped = rules == Rules::NoneOfTheForms ? QStringList{QStringLiteral("Task User")}
                                            : QStringList{QStringLiteral("Task User"), kTaskKind};
    if (rules == Rules::All)
      mapped << kPlainKind;
    zorvtest::MessageLog().clear();
    if (!dlg->actExecute->isEnabled())
      return nullptr;
    dlg->actExecuteExecute();
    if (dlg->result() != QDialog::Accepted)
      return nullptr;
    return w;
  }

  // The model's centre of a point of the page (inches), as the import
  // places a shape's centre.
  static QPointF ModelCentre(double x, double y)
  {
    return {x * kVisioPixelsPerInch / 0.65 + 35, (kPageHeight - y) * kVisioPixelsPerInch / 0.6 + 35};
  }

  // Checks one import of a drawing of the nodes and lines given: every text
  // typed into a shape whose kind, or that of a group read as one shape
  // around it, a rule maps is an object's name at its place (the shape's,
  // or that of a group read as one around it without a text of its own,
  // which shows it) or named in the end box; no object bears a text at
  // another place; every line is a relationship or named; the box comes
  // only when something is named, and names it all.
  void Check(const TfrmModel &w, const std::vector<Node> &nodes, const QStringList &lineTexts,
             const QStringList &mapped)
  {
    const QStringList shapesNamed = dlg->Builder.ShapesLeftOut, connectorsNamed = dlg->Builder.ConnectorsLeftOut;
    const auto namedIn = [](const QStringList &list, const QString &text) {
      for (const QString &l : list)
        if (l.startsWith(u'"' + text + QStringLiteral("\": ")))
          return true;
      return false;
    };
    // Where a node's text may stand in the model.
    const auto places = [&](int i) {
      std::vector<QPointF> out{ModelCentre(nodes[std::size_t(i)].cx, nodes[std::size_t(i)].cy)};
      for (int p = nodes[std::size_t(i)].parent; p >= 0; p = nodes[std::size_t(p)].parent)
        if (nodes[std::size_t(p)].ReadAsOne() && nodes[std::size_t(p)].text.isEmpty())
          out.push_back(ModelCentre(nodes[std::size_t(p)].cx, nodes[std::size_t(p)].cy));
      return out;
    };
    // The model keeps the drawing's spacing at its zoom, not its corner:
    // places are taken from "Antes" and "Depois", which every rule set
    // imports.
    const auto centreOf = [](const comTObj *o) { return QPointF(o->Left + o->Width / 2.0, o->Top + o->Height / 2.0); };
    std::optional<QPointF> antes, depois;
    for (const comTObj *o : w.Objects()) {
      if (o->cName == QLatin1String("Antes"))
        antes = centreOf(o);
      if (o->cName == QLatin1String("Depois"))
        depois = centreOf(o);
    }
    ASSERT_TRUE(antes && depois) << "\"Antes\" or \"Depois\" not imported";
    const QPointF a0 = ModelCentre(nodes[0].cx, nodes[0].cy), d0 = ModelCentre(nodes[1].cx, nodes[1].cy);
    const double scale = (depois->x() - antes->x()) / (d0.x() - a0.x());
    const auto at = [&](const comTObj *o, const std::vector<QPointF> &where) {
      const QPointF c = centreOf(o);
      for (const QPointF &p : where)
        if (const QPointF e = *antes + (p - a0) * scale; std::abs(c.x() - e.x()) <= 8 && std::abs(c.y() - e.y()) <= 8)
          return true;
      return false;
    };
    for (int i = 0; i < int(nodes.size()); ++i) {
      const Node &n = nodes[std::size_t(i)];
      if (n.text.isEmpty())
        continue;
      bool due = mapped.contains(n.Kind());
      for (int p = n.parent; p >= 0 && !due; p = nodes[std::size_t(p)].parent)
        due = nodes[std::size_t(p)].ReadAsOne() && mapped.contains(nodes[std::size_t(p)].Kind());
      const std::vector<QPointF> where = places(i);
      bool kept = false;
      for (const comTObj *o : w.Objects())
        if (o->cName == n.text) {
          EXPECT_TRUE(at(o, where)) << "\"" << n.text.toStdString() << "\" stored away from its shape, at "
                                    << o->Left + o->Width / 2 << "," << o->Top + o->Height / 2;
          kept = true;
        }
      if (due) {
        EXPECT_TRUE(kept || namedIn(shapesNamed, n.text))
            << "\"" << n.text.toStdString() << "\" neither kept nor named";
      }
    }
    for (const QString &t : lineTexts) {
      bool written = false;
      for (const comTCxn *c : w.Connectors())
        written = written || c->cName == t;
      EXPECT_TRUE(written || namedIn(connectorsNamed, t))
          << "line \"" << t.toStdString() << "\" neither written nor named";
      for (const comTObj *o : w.Objects())
        EXPECT_NE(o->cName, t) << "a line's text on an object";
    }
    // The account at the end finds nothing that the rules lost.
    EXPECT_EQ(dlg->Account.Findings.join(u'\n').toStdString(), "");
    const QString note = dlg->Builder.LeftOutNote();
    // The first of each list is shown with its reason, never only counted.
    for (const QStringList *list : {&shapesNamed, &connectorsNamed})
      if (!list->isEmpty()) {
        EXPECT_TRUE(note.split(QStringLiteral("\r\n")).contains(list->first()))
            << "the box does not show " << list->first().toStdString() << "\n" << note.toStdString();
      }
    if (note.isEmpty()) {
      EXPECT_TRUE(zorvtest::MessageLog().isEmpty()) << zorvtest::MessageLog().constFirst().text.toStdString();
    } else {
      ASSERT_EQ(zorvtest::MessageLog().size(), 1);
      EXPECT_TRUE(zorvtest::MessageLog().constFirst().text.endsWith(note));
    }
  }

  QTemporaryDir dir;
  // Every form's whole outcome against its approved one.
  zorvtest::ApprovedRecord record{QStringLiteral("visio/records/groups-visio.txt")};
};

const char *RulesName(Rules r)
{
  return r == Rules::Suggested ? "suggested rules"
         : r == Rules::All     ? "a rule for every kind"
                               : "no rule for the forms";
}

TEST_P(VisioGroupForms, EveryTextAGroupHoldsIsKeptAtItsShapeOrNamedAndEveryLineWrittenOrNamed)
{
  for (const Form &f : Forms()) {
    const BuiltForm form = Build(f);
    for (const Rules rules : {Rules::Suggested, Rules::All, Rules::NoneOfTheForms}) {
      SCOPED_TRACE(f.what + ", " + RulesName(rules));
      QStringList mapped;
      TfrmModel *w = Import(form.drawing, rules, mapped);
      ASSERT_TRUE(w) << zorvtest::MessageLog().size();
      record.Add(QString::fromStdString(f.what + ", " + RulesName(rules)), vsdximport::VisioImportOutcome(*w));
      Check(*w, form.nodes, form.lineTexts, mapped);
    }
  }
  record.Check();
}

TEST_P(VisioGroupForms, ALineTheImportDoesNotJoinIsNamed)
{
  for (const LineForm &f : LineForms())
    for (const Rules rules : {Rules::Suggested, Rules::All, Rules::NoneOfTheForms}) {
      SCOPED_TRACE(f.what + ", " + RulesName(rules));
      QStringList mapped;
      TfrmModel *w = Import(f.drawing, rules, mapped);
      ASSERT_TRUE(w);
      record.Add(QString::fromStdString(f.what + ", " + RulesName(rules)), vsdximport::VisioImportOutcome(*w));
      Check(*w, f.nodes, f.texts, mapped);
    }
  record.Check();
}

// A connector grouped with a rectangle drawn under it joins the innermost
// shapes its ends lie in (a task, not the sub-process round it; the
// sub-process it starts in, however deep inside it starts), in one group
// or two; stopping short of a shape inside the one its end lies in it is
// named with where it stops, and ending on no shape it is named as before.
TEST_P(VisioGroupForms, AConnectorOverARectangleJoinsTheInnermostShapesItsEndsLieInOrIsNamedWhereItStopsShort)
{
  const QString shortInside = QStringLiteral("uma ponta dentro de uma figura, aquém das figuras que ela contém");
  for (const CoveredLine &f : CoveredLines()) {
    SCOPED_TRACE(f.what);
    const int from = Innermost(f.shapes, f.bx, f.y), to = Innermost(f.shapes, f.ex, f.y);
    const bool stopsShort = StopsShort(f.shapes, from, f.bx, f.y, f.bx - f.ex, 0) ||
                            StopsShort(f.shapes, to, f.ex, f.y, f.ex - f.bx, 0);
    const bool joins = !stopsShort && from >= 0 && to >= 0 && from != to;
    QStringList mapped;
    TfrmModel *w = Import(f.drawing, Rules::Suggested, mapped);
    ASSERT_TRUE(w);
    QStringList names, relationships;
    for (const comTObj *o : w->Objects())
      names << o->cName;
    for (const comTCxn *c : w->Connectors())
      relationships << c->cOrigin()->cName + QStringLiteral(" -> ") + c->cDestiny()->cName + QStringLiteral(": ") +
                           c->cName;
    QStringList expectedNames;
    for (const Placed &p : f.shapes)
      expectedNames << p.name;
    names.sort();
    expectedNames.sort();
    EXPECT_EQ(names, expectedNames);
    if (joins) {
      EXPECT_EQ(relationships, QStringList{f.shapes[std::size_t(from)].name + QStringLiteral(" -> ") +
                                           f.shapes[std::size_t(to)].name + QStringLiteral(": sobre")});
      EXPECT_TRUE(dlg->Builder.ConnectorsLeftOut.isEmpty()) << dlg->Builder.ConnectorsLeftOut.join(u'\n').toStdString();
      EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
    } else {
      EXPECT_TRUE(relationships.isEmpty()) << relationships.join(u'\n').toStdString();
      EXPECT_EQ(dlg->Builder.ConnectorsLeftOut,
                QStringList{QStringLiteral("\"sobre\": ") +
                            (stopsShort ? shortInside : QStringLiteral("uma ponta fora de qualquer figura"))});
      EXPECT_EQ(zorvtest::MessageLog().size(), 1);
    }
    EXPECT_TRUE(dlg->Builder.ShapesLeftOut.isEmpty());
    EXPECT_EQ(dlg->Account.Findings.join(u'\n').toStdString(), "");
  }
}

// A callout's pointer with a label typed on it keeps the label, wherever
// its tip lies: joining the callout to the shape the tip lies on (written
// where a rule maps the callout, else named by it), or named where the tip
// lies on no shape. A pointer without a label joins the shape only on its
// outline, else it is the callout's drawing. The callout's own text is an
// object's name where a rule maps it.
TEST_P(VisioGroupForms, ACalloutsLabelIsWrittenOrNamedWhereverItsTipLies)
{
  for (const PointerForm &f : CalloutForms())
    for (const Rules rules : {Rules::Suggested, Rules::All}) {
      SCOPED_TRACE(f.what + ", " + RulesName(rules));
      const Placed &alvo = f.shapes.front();
      const bool labelled = !f.label.isEmpty();
      const bool onTarget = labelled ? Holds(alvo, f.tx, f.ty) : OnOutline(alvo, f.tx, f.ty);
      QStringList mapped;
      TfrmModel *w = Import(f.drawing, rules, mapped);
      ASSERT_TRUE(w);
      // Each relationship by its two objects, and by its name where the
      // pointer has a label.
      QStringList joins;
      for (const comTCxn *c : w->Connectors())
        joins << c->cOrigin()->cName + QStringLiteral(" -> ") + c->cDestiny()->cName +
                     (labelled ? QStringLiteral(": ") + c->cName : QString());
      QString callout;
      for (const comTObj *o : w->Objects())
        if (o->cName != alvo.name)
          callout = o->cName;
      const QStringList &named = dlg->Builder.ConnectorsLeftOut;
      if (rules == Rules::All) {
        EXPECT_EQ(callout.isEmpty(), false);
        if (f.calloutTexted)
          EXPECT_EQ(callout, QStringLiteral("Nota"));
      }
      if (onTarget && rules == Rules::All) {
        EXPECT_EQ(joins, QStringList{callout + QStringLiteral(" -> Alvo") +
                                     (labelled ? QStringLiteral(": ") + f.label : QString())});
        EXPECT_TRUE(named.isEmpty()) << named.join(u'\n').toStdString();
      } else {
        EXPECT_TRUE(joins.isEmpty()) << joins.join(u'\n').toStdString();
        if (onTarget) {
          EXPECT_EQ(named.size(), 1);
          EXPECT_TRUE(named.size() == 1 &&
                      named.first().endsWith(QStringLiteral(": uma ponta numa figura não importada")))
              << named.join(u'\n').toStdString();
        } else if (labelled) {
          EXPECT_EQ(named, QStringList{QStringLiteral("\"aponta\": uma ponta fora de qualquer figura")});
        } else {
          EXPECT_TRUE(named.isEmpty()) << named.join(u'\n').toStdString();
        }
      }
      if (labelled)
        EXPECT_TRUE(joins.size() + named.size() == 1) << "the label \"aponta\" lost";
      EXPECT_EQ(zorvtest::MessageLog().size(), named.isEmpty() ? 0 : 1);
      EXPECT_EQ(dlg->Account.Findings.join(u'\n').toStdString(), "");
    }
}

// An icon's pointer (no master, no label) from the task it sits on joins a
// neighbour only where its tip lies on the neighbour's outline; reaching the
// outline of the sub-process round the task, or any point of it, it is the
// icon's drawing: no relationship, nothing named, whether the icon is
// imported or not.
TEST_P(VisioGroupForms, AnIconsPointerJoinsANeighboursOutlineNeverTheSubProcessRoundItsTask)
{
  for (const PointerForm &f : IconForms())
    for (const Rules rules : {Rules::Suggested, Rules::All}) {
      SCOPED_TRACE(f.what + ", " + RulesName(rules));
      const int under = Innermost(f.shapes, f.bx, f.by), at = Innermost(f.shapes, f.tx, f.ty);
      QStringList expected;
      if (under >= 0 && at >= 0 && under != at && OnOutline(f.shapes[std::size_t(under)], f.bx, f.by) &&
          OnOutline(f.shapes[std::size_t(at)], f.tx, f.ty) &&
          !Inside(f.shapes[std::size_t(under)], f.shapes[std::size_t(at)]) &&
          !Inside(f.shapes[std::size_t(at)], f.shapes[std::size_t(under)]))
        expected << f.shapes[std::size_t(under)].name + QStringLiteral(" -> ") + f.shapes[std::size_t(at)].name;
      QStringList mapped;
      TfrmModel *w = Import(f.drawing, rules, mapped);
      ASSERT_TRUE(w);
      QStringList joins;
      for (const comTCxn *c : w->Connectors())
        joins << c->cOrigin()->cName + QStringLiteral(" -> ") + c->cDestiny()->cName;
      EXPECT_EQ(joins, expected);
      EXPECT_TRUE(dlg->Builder.ConnectorsLeftOut.isEmpty()) << dlg->Builder.ConnectorsLeftOut.join(u'\n').toStdString();
      EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
      EXPECT_EQ(dlg->Account.Findings.join(u'\n').toStdString(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, VisioGroupForms,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace groupforms
}  // namespace
