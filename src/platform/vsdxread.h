#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// A user's .vsdx drawing read into plain records: the page its window
// shows (else the first foreground page), its top-level shapes in
// document order with their cells resolved through master, style sheets
// and defaults. No repository, no widget.

// The cells the import reads; every other cell of a shape is passed over.
enum class kVsdxReadCell : int {
  PinX,
  PinY,
  Width,
  Height,
  LocPinX,
  LocPinY,
  Angle,
  BeginX,
  BeginY,
  EndX,
  EndY,
  FillPattern,
  FillForegnd,
  FillBkgnd,
  FlipX,
  FlipY,
};

struct kVsdxReadCells {
  static constexpr int kCount = 16;
  double numbers[kCount] = {};  // the value as a number, 0 when it is none
  // The formulas of FillForegnd and FillBkgnd, inherited for "Inh"; a bare
  // colour value reads as "RGB(r,g,b)".
  QString fillFormulas[2];
  quint32 present = 0;   // cells the shape has, itself or inherited
  quint32 numeric = 0;   // cells whose value is a number
  quint32 inherits = 0;  // cells whose own formula is "Inh" (before resolving)

  bool Has(kVsdxReadCell c) const { return present & Bit(c); }
  // The value as a number (inches for lengths); fallback when missing or
  // not a number.
  double Number(kVsdxReadCell c, double fallback = 0) const
  {
    return (present & numeric & Bit(c)) ? numbers[int(c)] : fallback;
  }
  // Formula of a fill colour cell; empty when the shape has none.
  const QString &Formula(kVsdxReadCell c) const { return fillFormulas[c == kVsdxReadCell::FillBkgnd ? 1 : 0]; }
  static quint32 Bit(kVsdxReadCell c) { return quint32(1) << int(c); }
};

struct kVsdxReadShape {
  int id = 0;
  bool hasMaster = false;
  QString masterNameU;  // empty without a master
  QString text;         // markers flattened, field texts kept
  // The text is the master's shape's, not written for this shape.
  bool textOfMaster = false;
  bool oneD = false;    // carries the begin point of a line
  bool guide = false;   // a guide, or drawn in the "Guide" line style
  kVsdxReadCells cells;
  // The shape its own BeginX and EndX formulas glue each end to
  // ("PNT(Sheet.N!...)"), -1 where they glue it to none.
  int formulaGlue[2] = {-1, -1};
  QStringList properties;         // formula of each property row's value, master rows first
  QList<kVsdxReadShape> members;  // sub-shapes of a group, each with its own
};

// A line's begin or end glued to a shape (a <Connect> of the page whose
// cell is BeginX or EndX); the shape may be a member of a group.
struct kVsdxReadGlue {
  int line = 0;
  bool begin = true;
  int shape = 0;
};

struct kVsdxReadPage {
  QString nameU;
  double height = 0;    // inches
  QStringList colors;   // the document's palette, "#rrggbb" by index
  QList<kVsdxReadShape> shapes;
  QList<kVsdxReadGlue> glue;  // in the file's order
  int recordCount = 0;  // shapes and members read
};

// Every read is bounded: entries, bytes per part and in total, nesting,
// records, property rows and inheritance depth. False with one Portuguese
// sentence saying why.
bool VsdxReadDrawing(const QString &path, kVsdxReadPage &page, QString &why);

inline constexpr int kVsdxReadMaxRecords = 60000;
// Each line has two ends to glue: more glue than that is no drawing's.
inline constexpr int kVsdxReadMaxGlue = 2 * kVsdxReadMaxRecords;
// How deep the elements of a part read may nest. A page nests a shape and
// its Shapes list per group level under PageContents and Shapes, and a
// shape's Section, Row and Cell (or its text's markers) below it: with the
// nine levels of shapes the import reads, about 25 levels. 64 leaves room
// for extension elements and wrappers and costs the XML reader nothing.
inline constexpr int kVsdxReadMaxXmlDepth = 64;
