#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A user's .vsdx drawing read into plain records: the page its window
// shows (else the first foreground page), its top-level shapes in
// document order with their cells resolved through master, style sheets
// and defaults. No repository, no widget.

struct kVsdxReadCell {
  QString value;    // as the file holds it ("#rrggbb" for colours)
  QString formula;  // the formula, inherited for "Inh"; a bare colour value as "RGB(r,g,b)"
};

struct kVsdxReadShape {
  int id = 0;
  bool hasMaster = false;
  QString masterNameU;  // empty without a master
  QString text;         // markers flattened, field texts kept
  bool oneD = false;    // carries the begin point of a line
  QHash<QString, kVsdxReadCell> cells;
  QList<kVsdxReadCell> properties;  // value cell of each property row, master rows first
  QList<kVsdxReadShape> members;    // direct sub-shapes of a group

  const kVsdxReadCell *Cell(const QString &name) const;
  // The cell's value as a number (inches for lengths); fallback when missing.
  double Number(const QString &name, double fallback = 0) const;
};

struct kVsdxReadPage {
  QString nameU;
  double height = 0;    // inches
  QStringList colors;   // the document's palette, "#rrggbb" by index
  QList<kVsdxReadShape> shapes;
  int recordCount = 0;  // shapes and members read
};

// Every read is bounded: entries, bytes per part and in total, nesting,
// records, property rows and inheritance depth. False with one Portuguese
// sentence saying why.
bool VsdxReadDrawing(const QString &path, kVsdxReadPage &page, QString &why);

inline constexpr int kVsdxReadMaxRecords = 60000;
