/*
 * Draws the small picture of an object type from a table of shapes and hands it to palette buttons
 * and image lists. DrawOn resets the last drawing's state and paints the background; DrawIcon then
 * picks the colours, loads the table row into the members, paints one cell per state and puts the
 * marker glyph on top. The result stays in picture_, so AssignToButton and AddToImageList use
 * whatever was drawn last and need a drawing call first. The picture has no alpha channel:
 * kTransparentColor marks see-through pixels until they become a mask or alpha 0 on the way out.
 */
#include "kclassminiobjects.h"

#include <QBitmap>

#include <QIcon>
#include <QPixmap>
#include <QToolButton>
#include <exception>

#include "kobjecttypestylesource.h"
#include "kobjinternalglyphs.h"
#include "messageseam.h"
#include "zcanvas.h"
#include "zodov_functions_canvas.h"
#include "zodov_functions_colors.h"

namespace {

// One row of the icon geometry: the types it serves ("a,b,c-d"), the draw
// method, the vertices (or box corners, then letter points) and the marks
// ("x,y-x,y;..."), and the corner radius where one is used.
struct GeometryRow {
  const char *Types;
  // Selects the case in DrawState. DrawIcon refuses numbers outside 1 to 19, and from 14 upwards
  // it also looks for a marker glyph.
  int Method;
  // Pairs are separated by one space. A box method expects its top left and bottom right corners
  // first, because DrawState reads vertices 0 and 1 as the box.
  const char *Points;
  // Drawn by methods 1, 2, 4, 6 and 15; the other cases of DrawState ignore marks.
  const char *Marks;
  int Radius;
};

// The first row that lists a type wins, so a row added further down cannot override one above it.
// Points are absolute pixels within the first cell; ShiftRight moves them for the later cells.
constexpr GeometryRow kGeometry[] = {
    // 1 polygon
    {"5,98", 1, "6,5 31,5 42,16 31,27 6,27", "", 0},
    {"7", 1, "6,5 31,5 42,16 31,27 6,27 17,16", "9,23-34,23", 0},
    {"10,231-233", 1, "6,5 31,5 42,16 31,27 6,27 17,16", "", 0},
    {"12", 1, "6,11 24,5 42,11 42,27 6,27", "", 0},
    {"13,237", 1, "17,5 31,5 42,16 31,27 17,27 6,16", "", 0},
    {"14,238", 1, "6,5 42,5 42,20 24,27 6,20", "", 0},
    {"15,97", 1, "6,16 24,5 42,16 24,27", "", 0},
    {"25", 1, "12,5 42,5 42,27 6,27 6,11", "", 0},
    {"26,227", 1, "17,5 42,5 42,27 17,27 6,16", "", 0},
    {"27,95", 1, "13,5 35,5 42,27 6,27", "", 0},
    {"28", 1, "6,5 36,5 42,11 42,27 6,27", "35,5-35,12;35,12-42,12", 0},
    {"35", 1, "6,5 37,5 37,10 42,10 42,22 37,22 37,27 6,27", "", 0},
    {"40", 1, "6,11 24,5 42,11 42,27 6,27", "6,23-41,23", 0},
    {"41", 1, "6,11 24,5 42,5 42,27 6,27", "6,23-41,23", 0},
    {"46,99", 1, "6,11 24,5 42,11 42,21 24,27 6,21", "", 0},
    {"52", 1, "6,5 42,5 42,27 34,22 11,27 6,22", "", 0},
    {"54", 1, "12,5 42,5 42,27 6,27 6,11", "12,5-12,27;6,11-42,11", 0},
    {"55", 1, "6,5 42,5 42,10 37,10 37,22 42,22 42,27 6,27", "", 0},
    {"56", 1, "12,5 42,5 42,19 34,27 6,27 6,11", "", 0},
    {"58", 1, "13,5 34,5 42,13 42,27 6,27 6,12", "13,10-33,10", 0},
    {"60", 1, "24,5 42,12 31,27 16,27 6,12", "", 0},
    {"61", 1, "12,5 42,5 34,27 6,27 6,11", "", 0},
    {"62", 1, "16,5 42,5 32,27 6,27", "", 0},
    {"63", 1, "16,5 37,5 37,10 42,10 42,22 37,22 37,27 6,27", "", 0},
    {"70", 1, "16,5 31,5 42,11 42,20 29,27 17,27 6,21 6,10", "", 0},
    {"71", 1, "16,5 42,5 42,27 16,27 6,22 6,10", "37,6-37,26", 0},
    {"72", 1, "13,5 35,5 35,9 42,9 42,23 35,23 35,27 13,27 13,23 6,23 6,9 13,9", "", 0},
    {"86", 1, "24,5 38,27 10,27", "", 0},
    {"87", 1, "10,5 38,5 24,27", "", 0},
    {"88", 1, "42,5 42,27 6,16", "", 0},
    {"89", 1, "6,5 42,16 6,27", "", 0},
    {"96", 1, "6,5 42,5 35,27 13,27", "", 0},
    {"101", 1, "6,5 24,5 34,8 42,16 34,24 24,27 6,27", "", 0},
    {"102", 1, "6,16 14,8 24,5 42,5 42,27 24,27 14,24", "", 0},
    {"103", 1, "6,16 14,8 24,5 42,5 42,27 24,27 14,24", "37,6-37,26", 0},
    {"104", 1, "6,16 14,8 24,5 42,5 42,27 24,27 14,24", "14,9-14,23", 0},
    {"110", 1, "17,5 42,5 34,27 17,27 6,16", "", 0},
    {"111", 1, "11,5 36,5 42,11 42,20 35,27 12,27 6,21 6,10", "", 0},
    {"140", 1, "11,4 30,4 37,11 37,28 11,28", "29,4-29,12;29,12-37,12", 0},
    // 15 gateway
    {"150-156", 15, "22,2 25,2 38,15 39,16 25,30 23,30 9,16 9,15", "", 0},
    // 2 rectangle
    {"20", 2, "6,5 42,27", "6,22-41,22", 0},
    {"21", 2, "6,5 42,27", "11,6-11,26", 0},
    {"22,94,202", 2, "6,5 42,27", "", 0},
    {"23", 2, "6,5 42,27", "6,4-17,15;17,15-6,26", 0},
    {"24", 2, "6,5 42,27", "6,10-41,10", 0},
    {"30", 2, "6,5 42,27", "11,6-11,26;36,6-36,26", 0},
    {"31", 2, "6,5 42,27", "6,21-36,21;36,6-36,21", 0},
    {"34", 2, "6,5 42,27", "6,10-11,10;11,10-11,21;11,21-6,21;41,10-36,10;36,10-36,21;36,21-41,21", 0},
    {"36", 2, "6,5 42,27", "13,5-6,12;13,25-6,18;33,5-40,12;33,25-40,18", 0},
    {"50", 2, "6,5 42,27", "9,6-9,26;12,6-12,26;38,6-38,26;35,6-35,26", 0},
    {"51", 2, "6,5 42,27", "12,21-35,21;12,26-12,20;35,26-35,20", 0},
    {"53", 2, "6,5 42,27", "17,16-31,16;17,16-6,5;30,16-41,5", 0},
    {"57", 2, "6,5 42,27",
     "12,6-12,26;6,16-12,16;6,21-12,21;6,11-12,11;35,6-35,26;41,16-35,16;41,21-35,21;41,11-35,11", 0},
    {"59", 2, "6,5 42,27", "11,9-35,9;11,22-35,22", 0},
    {"64", 2, "6,5 42,27", "6,4-17,15;17,15-6,26;40,4-29,15;29,15-40,26", 0},
    {"112", 2, "6,5 42,27", "17,4-6,15;6,15-17,26", 0},
    {"143", 2, "11,4 37,28", "12,5-23,16;23,16-35,4", 0},
    {"220", 2, "6,5 42,27", "12,6-7,26", 0},
    // 4 rounded rectangle
    {"11,93,234-236", 4, "6,5 42,27", "", 10},
    {"16", 4, "6,5 42,27", "12,7-12,25", 10},
    {"17", 4, "6,5 42,27", "12,7-12,25;36,7-36,25", 10},
    {"29,47,203", 4, "6,5 42,27", "", 19},
    {"32", 4, "6,5 42,27", "6,21-40,21", 10},
    {"100", 4, "6,5 42,27", "", 16},
    {"120", 4, "6,5 42,27", "6,22-40,22;6,10-40,10", 10},
    {"124", 4, "6,5 42,27", "12,6-12,26;36,6-36,26", 10},
    // 6 ellipse
    {"48", 6, "9,3 39,29", "", 0},
    {"109,121", 6, "5,3 43,29", "", 0},
    {"122", 6, "5,3 43,29", "13,6-13,25", 0},
    {"123", 6, "5,3 43,29", "13,6-13,25;36,6-36,25", 0},
    // one row each
    {"33", 3, "6,5 42,27 10,9 38,23", "", 0},
    {"65", 5, "6,5 42,27 10,9 38,23", "", 10},
    {"73", 7, "5,3 43,29 9,7 39,25", "", 0},
    {"144", 8, "10,4 38,29 10,3 38,13", "", 10},
    {"145,146,200,239-242", 9, "6,5 42,27", "", 0},
    {"147,148,201,243-246", 10, "6,5 42,27", "", 0},
    {"142", 11, "6,5 42,27", "", 10},
    {"80,141", 12, "6,5 42,27", "", 0},
    {"82", 13, "6,5 42,27 16,10 32,10 32,14 26,14 26,22 22,22 22,14 16,14", "", 10},
    {"83", 13, "6,5 42,27 17,11 31,11 31,13 25,13 25,21 23,21 23,13 17,13", "", 10},
    {"84", 13, "6,5 42,27 16,10 20,10 20,14 32,14 32,18 20,18 20,22 16,22", "", 10},
    {"85", 13, "6,5 42,27 17,11 19,11 19,15 31,15 31,17 19,17 19,21 17,21", "", 10},
    {"130-135,190-197", 14, "6,5 42,27", "", 10},
    {"90-92", 16, "10,2 38,30", "", 0},
    {"160-168,205-207", 17, "8,2 40,30", "", 0},
    {"170-179,208-210,214-216", 18, "8,2 40,30", "", 0},
    {"180-189,211-213", 19, "8,2 40,30", "", 0},
};

// Ranges include both ends: "231-233" splits at the dash into 231 and 233, so 231, 232 and 233
// match.
bool TypeInList(const char *list, int type)
{
  const QList<QByteArray> parts = QByteArray(list).split(',');
  for (const QByteArray &p : parts) {
    const int dash = p.indexOf('-');
    if (dash < 0) {
      if (p.toInt() == type)
        return true;
    } else if (type >= p.left(dash).toInt() && type <= p.mid(dash + 1).toInt()) {
      return true;
    }
  }
  return false;
}

// Text that is not exactly one pair gives 0,0 instead of an error, so a slip in the table shows up
// as a line running to the cell's top left corner.
QPoint ParsePoint(const QByteArray &text)
{
  const QList<QByteArray> xy = text.trimmed().split(',');
  return xy.size() == 2 ? QPoint(xy[0].toInt(), xy[1].toInt()) : QPoint();
}

// Row of each type code, -1 when the type has no shape.
const std::array<int, 256> &RowIndex()
{
  // Built once, on first use, so that the strings are not parsed again for each drawing. Its 256
  // entries cover the whole range of std::uint8_t, which is why callers index it without a range
  // check.
  static const std::array<int, 256> index = [] {
    std::array<int, 256> idx;
    idx.fill(-1);
    for (int t = 0; t < 256; ++t)
      for (int r = 0; r < int(std::size(kGeometry)); ++r)
        if (TypeInList(kGeometry[r].Types, t)) {
          idx[t] = r;
          break;
        }
    return idx;
  }();
  return index;
}

// DrawState fills this by position, so the order of the fields matters. Band is the head strip of
// methods 9 and 10, Group the inside of method 11, Letter the sign of method 13.
struct StateColors {
  std::int32_t Pen, Fill, Band, Group, Letter;
};

// Fill of both the disabled and the pressed cell.
constexpr int kDisabledGray = 0xC3C3C3;
// Must differ from kTransparentColor, or the letter would be masked out and become a hole in the
// shape.
constexpr int kLetterColor = 0xF0F1F2;
constexpr int kLetterDisabled = 0x808080;

}  // namespace

kClassMiniObjects::kClassMiniObjects() = default;

// Answers from the table without drawing or touching the last drawing's state; type 20 gives 2.
int kClassMiniObjects::DrawMethodOf(std::uint8_t type)
{
  const int r = RowIndex()[type];
  return r < 0 ? 0 : kGeometry[r].Method;
}

// The number is an index into the list given to SetMarkerList or into the built-in one, so both
// lists must keep the same order. Types may share a glyph: 92, 153 and 154 all give 14. Types 130,
// 150 and 160 give -1 and keep their plain shape.
int kClassMiniObjects::MarkerGlyphOf(std::uint8_t type)
{
  switch (type) {
    case 131: case 191: return 0;
    case 192: return 1;
    case 193: return 2;
    case 194: return 3;
    case 195: return 4;
    case 196: return 5;
    case 197: return 6;
    case 132: return 7;
    case 133: return 8;
    case 134: return 9;
    case 135: return 10;
    case 151: return 12;
    case 152: return 13;
    case 153: case 154: return 14;
    case 155: return 15;
    case 156: return 16;
    case 90: return 17;
    case 91: return 18;
    case 92: return 14;
    // events: message, timer, error, cancel, compensation, rule, link,
    // multiple, signal, parallel, escalation, terminate
    case 161: return 21;
    // Messages use two pictures: 161 and 214 take 21, while 171 and 181 take 20, so these cases
    // cannot be merged by kind of event.
    case 171: return 20;
    case 214: return 21;
    case 181: return 20;
    case 162: case 172: case 182: return 22;
    case 163: case 173: return 36;
    case 183: return 35;
    case 164: case 184: return 33;
    case 174: return 34;
    case 165: return 38;
    case 175: case 185: return 37;
    case 166: case 176: case 186: return 23;
    case 167: case 216: return 32;
    case 177: case 187: return 31;
    case 168: case 179: return 27;
    case 178: case 188: return 26;
    case 205: case 215: return 25;
    case 208: case 211: return 24;
    case 206: case 209: case 212: return 28;
    case 207: return 30;
    case 210: case 213: return 29;
    case 189: return 39;
    default: return -1;
  }
}

// Sets the margins and inner size that the read-outs report. They do not place the shape, whose
// vertices come ready from kGeometry, so moving a shape means editing its table row and, to keep
// the read-outs in step, this chain too.
bool kClassMiniObjects::SetMargins()
{
  const int t = drawnType_;
  if (t == 48) {
    hMargin_ = 9, vMargin_ = 3;
  } else if (t == 73 || t == 109 || (t >= 121 && t <= 123)) {
    hMargin_ = 5, vMargin_ = 3;
  } else if (t >= 90 && t <= 92) {
    hMargin_ = 10, vMargin_ = 2;
  } else if (t == 140 || t == 143) {
    hMargin_ = 11, vMargin_ = 4;
  } else if (t == 144) {
    hMargin_ = 10, vMargin_ = 3;
  } else if (t >= 150 && t <= 156) {
    hMargin_ = 11, vMargin_ = 3;
  } else if ((t >= 160 && t <= 168) || (t >= 170 && t <= 189) || (t >= 205 && t <= 216)) {
    hMargin_ = 8, vMargin_ = 2;
  } else {
    hMargin_ = 6, vMargin_ = 5;
  }
  // Type 140 has margins 11 and 4, which leave 48 - 22 = 26 by 32 - 8 = 24 pixels, the size of its
  // box from 11,4 to 37,28.
  innerWidth_ = kCellWidth - 2 * hMargin_;
  innerHeight_ = kCellHeight - 2 * vMargin_;
  return true;
}

// Reloads the vertices and marks from the table, which also undoes the shifts of an earlier strip.
// It therefore has to run before the first ShiftRight of a drawing. False means that the type has
// no row.
bool kClassMiniObjects::ComputeGeometry()
{
  const int r = RowIndex()[drawnType_];
  if (r < 0)
    return false;
  const GeometryRow &row = kGeometry[r];
  method_ = row.Method;
  vertexCount_ = 0;
  for (const QByteArray &p : QByteArray(row.Points).split(' '))
    if (!p.isEmpty() && vertexCount_ < int(vertices_.size()))
      vertices_[vertexCount_++] = ParsePoint(p);
  // Points beyond the 20 places of vertices_ and marks beyond the 10 of marks_ are dropped
  // silently; enlarge the arrays in the header before adding a longer row.
  markCount_ = 0;
  if (*row.Marks)
    for (const QByteArray &m : QByteArray(row.Marks).split(';')) {
      // The first dash separates start from end, so mark coordinates cannot be negative. A piece
      // without a dash is skipped and not counted.
      const int dash = m.indexOf('-');
      if (dash > 0 && markCount_ < int(marks_.size()))
        marks_[markCount_++] = {ParsePoint(m.left(dash)), ParsePoint(m.mid(dash + 1))};
    }
  radius_ = row.Radius;
  // Pools and lanes: a quarter of the inner width, both orientations.
  bandSize_ = (method_ == 9 || method_ == 10) ? 9 : 0;
  return true;
}

// Moves the loaded points in place, so shifts add up: each call continues from the previous cell,
// not from the table.
bool kClassMiniObjects::ShiftRight(int pixels)
{
  for (int i = 0; i < vertexCount_; ++i)
    vertices_[i].rx() += pixels;
  for (int i = 0; i < markCount_; ++i) {
    marks_[i][0].rx() += pixels;
    marks_[i][1].rx() += pixels;
  }
  return true;
}

// On false markerIndex_ stays at the 0 set by DrawOn. As 0 is also a real glyph, that read-out
// alone does not tell whether a marker was drawn.
bool kClassMiniObjects::GetMarkerGlyph()
{
  const int g = MarkerGlyphOf(drawnType_);
  if (g < 0)
    return false;
  markerIndex_ = g;
  return true;
}

// Paints the background of the whole strip and, for more than one cell, the plate behind the last
// one. It must run before the shapes, which it would otherwise cover.
bool kClassMiniObjects::PrepareCanvas(ZCanvas *canvas)
{
  if (!canvas)
    return false;
  const int w = stateCount_ * kCellWidth;
  CanvasSetPenAndBrush(canvas, 1, pmCopy, psSolid, kTransparentColor, bsSolid, kTransparentColor);
  // Outline and fill both have the transparent colour, so whatever no shape covers is masked out
  // later.
  canvas->Rectangle(0, 0, w, kCellHeight);
  if (stateCount_ > 1) {
    CanvasSetPenAndBrush(canvas, 1, pmCopy, psSolid, 0x000000, bsSolid, kLatchedColor);
    // The plate of the latched state. With four cells w is 192, so it starts at 144, where the
    // last cell begins, and its right edge is given as 190.
    canvas->Rectangle(w - 48, 0, w - 2, kCellHeight);
    // Rounds the plate's corners: the outermost pixel becomes transparent and the one diagonally
    // inside it takes over the black outline.
    for (QPoint p : {QPoint(w - 48, 0), QPoint(w - 48, 31), QPoint(w - 3, 0), QPoint(w - 3, 31)})
      canvas->SetPixelColor(p.x(), p.y(), kTransparentColor);
    for (QPoint p : {QPoint(w - 47, 1), QPoint(w - 47, 30), QPoint(w - 4, 1), QPoint(w - 4, 30)})
      canvas->SetPixelColor(p.x(), p.y(), 0x000000);
  }
  return true;
}

// Uses the pen left by the caller and the already shifted positions. It has to follow the shape,
// whose fill would hide the lines.
void kClassMiniObjects::DrawMarks(ZCanvas *canvas)
{
  for (int i = 0; i < markCount_; ++i) {
    canvas->MoveTo(marks_[i][0].x(), marks_[i][0].y());
    canvas->LineTo(marks_[i][1].x(), marks_[i][1].y());
  }
}

// Paints one cell at the current position of the vertices. The state chooses colours only;
// DrawIcon does the shifting beforehand.
void kClassMiniObjects::DrawState(ZCanvas *c, int state)
{
  StateColors k{};
  switch (state) {
    case 0: k = {penColor_, fillColor_, bandColor_, kTransparentColor, kLetterColor}; break;
    case 1: k = {penColor_, kDisabledGray, kDisabledGray, kDisabledGray, kLetterDisabled}; break;
    // Pressed differs from disabled only in its outline colour.
    case 2: k = {0x0000FF, kDisabledGray, kDisabledGray, kDisabledGray, kLetterDisabled}; break;
    default: k = {0x000000, fillColor_, bandColor_, kTransparentColor, kLetterColor}; break;
  }
  // Sets the brush back to the fill colour as well, so calling it after a band or letter brush
  // loses that brush.
  auto pen = [&](int width, int style = psSolid) {
    CanvasSetPenAndBrush(c, width, pmCopy, style, k.Pen, bsSolid, k.Fill);
  };
  // The box corners for the box methods. Methods 1 and 15 ignore them and pass the vertices on as
  // a polygon.
  const QPoint a = vertices_[0], b = vertices_[1];
  const int l = a.x(), t = a.y(), r = b.x(), bt = b.y();
  // Two thin outlines, one pixel apart, form the border. The inner one has smaller corners so that
  // it follows the outer curve: radius 10 becomes 8 by 9.
  auto twoRounded = [&] {
    c->RoundRect(l, t, r, bt, radius_, radius_);
    c->RoundRect(l + 1, t + 1, r - 1, bt - 1, radius_ - 2, radius_ - 1);
  };
  auto threeEllipses = [&] {
    c->Ellipse(l, t, r, bt);
    c->Ellipse(l + 1, t, r - 1, bt);
    c->Ellipse(l + 1, t + 1, r - 1, bt - 1);
  };
  switch (method_) {
    case 1:
    case 15: {
      pen(2);
      // Cut at vertexCount_, because the array may still hold points of an earlier shape with more
      // corners.
      c->Polygon(QList<QPoint>(vertices_.begin(), vertices_.begin() + vertexCount_));
      DrawMarks(c);
      break;
    }
    case 2:
      pen(2);
      c->Rectangle(l, t, r, bt);
      DrawMarks(c);
      break;
    case 3:
      pen(2);
      c->Rectangle(l, t, r, bt);
      c->Rectangle(vertices_[2].x(), vertices_[2].y(), vertices_[3].x(), vertices_[3].y());
      break;
    case 4:
      pen(1);
      twoRounded();
      pen(2);
      DrawMarks(c);
      break;
    case 5: {
      pen(1);
      twoRounded();
      const QPoint a2 = vertices_[2], b2 = vertices_[3];
      c->RoundRect(a2.x(), a2.y(), b2.x(), b2.y(), 5, 5);
      c->RoundRect(a2.x() + 1, a2.y() + 1, b2.x() - 1, b2.y() - 1, 3, 4);
      break;
    }
    case 6:
      pen(1);
      c->Ellipse(l, t, r, bt);
      c->Ellipse(l + 1, t + 1, r - 1, bt - 1);
      pen(2);
      DrawMarks(c);
      break;
    case 7: {
      pen(1);
      const QPoint a2 = vertices_[2], b2 = vertices_[3];
      c->Ellipse(l, t, r, bt);
      c->Ellipse(l + 1, t + 1, r - 1, bt - 1);
      c->Ellipse(a2.x(), a2.y(), b2.x(), b2.y());
      c->Ellipse(a2.x() + 1, a2.y() + 1, b2.x() - 1, b2.y() - 1);
      break;
    }
    case 8: {
      pen(1);
      twoRounded();
      const QPoint a2 = vertices_[2], b2 = vertices_[3];
      c->Ellipse(a2.x(), a2.y(), b2.x(), b2.y());
      c->Ellipse(a2.x() + 1, a2.y() + 1, b2.x() - 1, b2.y() - 1);
      break;
    }
    case 9:
      pen(2);
      c->Rectangle(l, t, r, bt);
      // Only the brush changes, so the band keeps the outline of the body. It is painted second,
      // over the body, from x 6 to 6 + 9 = 15 in the first cell.
      CanvasSetBrush(c, bsSolid, k.Band);
      c->Rectangle(l, t, l + bandSize_, bt);
      break;
    case 10:
      pen(2);
      c->Rectangle(l, t, r, bt);
      CanvasSetBrush(c, bsSolid, k.Band);
      c->Rectangle(l, t, r, t + bandSize_);
      break;
    case 11:
      // The group colour is kTransparentColor in the normal cell, so the inside of the dotted
      // frame becomes see-through there; the disabled and pressed cells fill it grey.
      CanvasSetPenAndBrush(c, 1, pmCopy, psDot, k.Pen, bsSolid, k.Group);
      c->RoundRect(l, t, r, bt, radius_, radius_);
      break;
    case 12: {
      pen(1);
      c->Rectangle(l + 1, t + 1, r, bt - 1);
      pen(2);
      const int arm = 10;  // trunc(0.3 x box width)
      c->Polyline({QPoint(l + arm, t), QPoint(l, t), QPoint(l, bt), QPoint(l + arm, bt)});
      break;
    }
    case 13:
      pen(1);
      twoRounded();
      CanvasSetPenAndBrush(c, 1, pmCopy, psSolid, k.Letter, bsSolid, k.Letter);
      // Vertices 0 and 1 are the box, so the letter starts at the third. The ten points of type 82
      // leave eight corners.
      c->Polygon(QList<QPoint>(vertices_.begin() + 2, vertices_.begin() + vertexCount_));
      break;
    case 14:
      pen(1);
      twoRounded();
      break;
    case 16:
      pen(1);
      c->Ellipse(l, t, r, bt);
      c->Ellipse(l + 1, t + 1, r - 1, bt - 1);
      break;
    case 17:
      pen(1);
      threeEllipses();
      break;
    case 18:
      pen(1);
      threeEllipses();
      // A second ring four to five pixels further in, leaving a gap of fill colour between the
      // two.
      c->Ellipse(l + 4, t + 4, r - 4, bt - 4);
      c->Ellipse(l + 5, t + 4, r - 4, bt - 4);
      c->Ellipse(l + 5, t + 5, r - 5, bt - 5);
      break;
    case 19:
      // One wide line replaces the stacked thin ones; the box is drawn in by a pixel because a
      // wide pen also spreads outwards.
      pen(3);
      c->Ellipse(l + 1, t + 1, r - 1, bt - 1);
      break;
    default:
      break;
  }
}

// Places the glyph in each cell of the strip by its own arithmetic, without using the shifted
// vertices. False when the list has no picture at markerIndex_; the shapes already painted stay.
bool kClassMiniObjects::DrawMarkerGlyph(ZCanvas *canvas)
{
  const QList<QImage> &list = markers_ ? *markers_ : ObjInternalGlyphs();
  if (!canvas || markerIndex_ < 0 || markerIndex_ >= list.size())
    return false;
  for (int k = 0; k < stateCount_; ++k) {
    // Taken afresh for every cell: the recolouring must not accumulate.
    QImage glyph = list[markerIndex_].convertToFormat(QImage::Format_ARGB32);
    if (glyph.isNull())
      return false;
    // The bottom left pixel names the glyph's background colour, so a marker picture must keep
    // that corner empty. Pixels of the same colour inside the drawing are cleared too.
    const QRgb key = glyph.pixel(0, glyph.height() - 1) & 0xFFFFFF;
    for (int y = 0; y < glyph.height(); ++y) {
      auto *line = reinterpret_cast<QRgb *>(glyph.scanLine(y));
      for (int x = 0; x < glyph.width(); ++x)
        if ((line[x] & 0xFFFFFF) == key)
          line[x] = 0;
    }
    // Centred in its cell: a glyph 16 pixels wide starts at (48 - 16) / 2 = 16 in the first cell
    // and at 16 + 96 = 112 in the third.
    int x = (kCellWidth - glyph.width()) / 2 + kCellWidth * k;
    const int y = (kCellHeight - glyph.height()) / 2;
    // Black pixels take the border colour in the normal cell and 0x0000FF in the disabled and
    // pressed ones. The latched cell keeps them black, like its outline, and moves one pixel left
    // to match the shorter shift of its shape.
    if (k == 0)
      BitmapReplaceColor(&glyph, 0x000000, penColor_);
    else if (k == 1 || k == 2)
      BitmapReplaceColor(&glyph, 0x000000, 0x0000FF);
    else
      x -= 1;
    canvas->StretchDraw(QRect(QPoint(x, y), QPoint(x + glyph.width(), y + glyph.height())), glyph);
  }
  return true;
}

// Colours are settled before DrawState reads them, and the geometry is loaded before the first
// shift. False leaves the canvas with its background alone.
bool kClassMiniObjects::DrawIcon(ZCanvas *canvas)
{
  if (!canvas)
    return false;
  SetMargins();
  // Colours passed to ReplaceInImageList take precedence over the methodology.
  if (givenColors_) {
    fillColor_ = givenFill_;
    bandColor_ = givenBand_;
    penColor_ = givenPen_;
  } else if (methodology_) {
    fillColor_ = methodology_->GetObjectTypeColor(drawnType_);
    bandColor_ = methodology_->GetObjectTypeColorLaneHead(drawnType_);
    penColor_ = methodology_->GetObjectTypeBorderColor(drawnType_);
  } else {
    // What the methodology answers for a type it does not hold.
    fillColor_ = 0xFFFFFF;
    bandColor_ = 0xFFFFFF;
    penColor_ = 0x0000FF;
  }
  if (!ComputeGeometry())
    return false;
  if (method_ < 1 || method_ > 19) {
    ShowPlainMessage(QStringLiteral("Unknown draw method: ") + QString::number(method_));
    return false;
  }
  for (int s = 0; s < stateCount_; ++s) {
    // The last step is one pixel shorter: x 6 moves to 54, 102 and then 149, which is 5 pixels
    // into the cell that starts at 144.
    if (s > 0)
      ShiftRight(s == 3 ? 47 : 48);
    DrawState(canvas, s);
  }
  // Comes after the loop because it serves all cells in one call and has to lie on top of the
  // shapes.
  if (method_ >= 14 && GetMarkerGlyph())
    DrawMarkerGlyph(canvas);
  return true;
}

// With a canvas given, the cells go straight onto it and picture_ keeps its earlier content, so
// the methods that hand out the picture will not see this drawing.
bool kClassMiniObjects::DrawOn(ZCanvas *canvas, std::uint8_t objectType, std::uint8_t occurrenceType,
                               int stateCount)
{
  try {
    requestedType_ = objectType;
    // An occurrence type of 0 means none, and the object type then gives the shape.
    drawnType_ = occurrenceType != 0 ? occurrenceType : objectType;
    stateCount_ = stateCount;
    markerIndex_ = 0;
    method_ = 0;
    vertexCount_ = 0;
    markCount_ = 0;
    if (canvas) {
      PrepareCanvas(canvas);
      DrawIcon(canvas);
      return true;
    }
    // A new image has undefined pixels, so PrepareCanvas must cover all of it. MaskOfColor has its
    // quick path for this very format.
    picture_ = QImage(stateCount_ * kCellWidth, kCellHeight, QImage::Format_RGB32);
    // 3780 dots per metre is about 96 dots per inch.
    picture_.setDotsPerMeterX(3780);
    picture_.setDotsPerMeterY(3780);
    ZPainterCanvas own(&picture_);
    if (!own.Begin())
      return false;
    PrepareCanvas(&own);
    DrawIcon(&own);
    // Painting must be finished before the image is read or copied.
    own.End();
    // A type without a shape still gives its (blank) cells.
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

bool kClassMiniObjects::DrawButtonGlyph(std::uint8_t objectType, std::uint8_t occurrenceType)
{
  return DrawOn(nullptr, objectType, occurrenceType, 4);
}

bool kClassMiniObjects::DrawTypeIcon(std::uint8_t objectType) { return DrawOn(nullptr, objectType, 0, 1); }

namespace {

// The pixels of the colour set, as QPixmap::createMaskFromColor gives them
// (it compares opaque 32-bit pixels), without turning the pixmap back into
// an image and converting that first.
QImage MaskOfColor(const QImage &image, const QColor &color)
{
  // Other formats take Qt's own, slower way, with the same result.
  if (image.format() != QImage::Format_RGB32)
    return QPixmap::fromImage(image).createMaskFromColor(color, Qt::MaskInColor).toImage();
  QImage mask(image.size(), QImage::Format_MonoLSB);
  mask.fill(0);
  // The unused top byte of an RGB32 pixel is not reliable, so it is forced to opaque below to
  // compare equal with this key.
  const QRgb key = color.rgba();
  for (int y = 0; y < image.height(); ++y) {
    const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    // Bits run from the lowest upwards: x = 10 sets bit 2 of byte 1. A set bit marks a pixel to
    // hide, since it counts as white in a mono image and white turns see-through in the bitmap
    // mask.
    uchar *bits = mask.scanLine(y);
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] | 0xFF000000u) == key)
        bits[x >> 3] |= uchar(1u << (x & 7));
  }
  return mask;
}

}  // namespace

// Dresses the button with the last drawing: Tag receives the type asked for, OccType the one
// actually drawn. They are equal when no occurrence type was given. False when nothing has been
// drawn yet.
bool kClassMiniObjects::AssignToButton(QToolButton *button)
{
  if (!button || picture_.isNull())
    return false;
  try {
    button->setProperty(kTagProperty, int(requestedType_));
    // The occurrence type travels as a property of its own (never as a font size).
    button->setProperty(kOccTypeProperty, int(drawnType_));
    button->setProperty(kCursorProperty, kObjectCursor);
    button->setProperty(kGroupIndexProperty, kButtonGroupIndex);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setText(QString());
    button->setToolTip(methodology_ ? methodology_->GetObjectTypeName(drawnType_, false)
                                    : QStringLiteral("Objeto"));
    button->setCheckable(true);
    // Makes checkable buttons under the same parent release one another.
    button->setAutoExclusive(true);
    // Cells: up, disabled, pressed, latched.
    const QColor key = ColorToQColor(kTransparentColor);
    auto cell = [&](int i) {
      const QImage image = picture_.copy(i * kCellWidth, 0, kCellWidth, kCellHeight);
      QPixmap px = QPixmap::fromImage(image);
      px.setMask(QBitmap::fromImage(MaskOfColor(image, key)));
      return px;
    };
    QIcon icon;
    // A picture of a single cell sets just the normal icon, and Qt derives the other states from
    // it.
    const int cells = picture_.width() / kCellWidth;
    icon.addPixmap(cell(0), QIcon::Normal, QIcon::Off);
    if (cells >= 4) {
      icon.addPixmap(cell(1), QIcon::Disabled, QIcon::Off);
      // Qt uses the active mode while the pointer is over the button, so the pressed cell appears
      // there.
      icon.addPixmap(cell(2), QIcon::Active, QIcon::Off);
      const QPixmap latched = cell(3);
      // The On state belongs to a checked button; giving both modes keeps the plate visible under
      // the pointer.
      icon.addPixmap(latched, QIcon::Normal, QIcon::On);
      icon.addPixmap(latched, QIcon::Active, QIcon::On);
    }
    button->setIcon(icon);
    button->setIconSize(QSize(kCellWidth, kCellHeight));
    if (button->isHidden())
      button->setVisible(true);
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

// Takes the first cell alone, so it also works on a four-cell strip. Callers check beforehand that
// the list's size is at least 1 by 1.
QImage kClassMiniObjects::ScaledMaskedCopy(const kMiniImageList &list) const
{
  QImage cell = picture_.copy(0, 0, kCellWidth, kCellHeight).convertToFormat(QImage::Format_ARGB32);
  const QRgb key = ColorToQColor(kTransparentColor).rgb() & 0xFFFFFF;
  for (int y = 0; y < cell.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(cell.scanLine(y));
    for (int x = 0; x < cell.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key)
        line[x] = 0;
  }
  if (list.Width == kCellWidth && list.Height == kCellHeight)
    return cell;
  // Nearest-pixel scaling, done after masking, does not blend colours with the cleared pixels, so
  // no fringe appears around the shape.
  return cell.scaled(list.Width, list.Height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Returns the number of pictures added, 1 or 0, not the index of the new one.
int kClassMiniObjects::AddToImageList(kMiniImageList &list)
{
  if (picture_.isNull() || list.Width < 1 || list.Height < 1)
    return 0;
  try {
    list.Images.append(ScaledMaskedCopy(list));
    return 1;
  } catch (const std::exception &) {
    return 0;
  }
}

// Does not catch exceptions itself; ReplaceInImageList does that around it.
bool kClassMiniObjects::ReplaceListImage(kMiniImageList &list, int index)
{
  if (picture_.isNull() || index < 0 || index >= list.Images.size() || list.Width < 1 || list.Height < 1)
    return false;
  list.Images[index] = ScaledMaskedCopy(list);
  return true;
}

// Redraws a type in the caller's colours and puts it at index. The drawing comes first, so
// picture_ changes even if the index is then refused.
bool kClassMiniObjects::ReplaceInImageList(kMiniImageList &list, int index, std::uint8_t objectType,
                                           std::int32_t fill, std::int32_t band, std::int32_t pen)
{
  givenColors_ = true;
  givenFill_ = fill;
  givenBand_ = band;
  givenPen_ = pen;
  bool ok = false;
  try {
    ok = DrawTypeIcon(objectType) && ReplaceListImage(list, index);
  } catch (const std::exception &) {
    ok = false;
  }
  // Reached after an exception too. Left set, the flag would give these colours to the drawings
  // that follow.
  givenColors_ = false;
  return ok;
}
