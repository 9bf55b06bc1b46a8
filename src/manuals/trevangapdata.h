#pragma once
#include <QString>
#include <QStringList>

#include <array>

class kAdoConnection;

// The object type of a GAP.
constexpr int kTrevanGapObjectType = 70;

// One free-text property of a GAP object: its label and list of choices
// (";"-separated, empty for free text) from the object type, its value
// from the object.
struct kTrevanGapProperty {
  QString Label, Value, Combo;
};

// The thirty properties a GAP document knows, in the order of their
// columns: suffixes "01" to "10", then "21" to "40" (FreeText11 to
// FreeText20 are never read).
constexpr int kTrevanGapPropertyCount = 30;
const std::array<QString, kTrevanGapPropertyCount> &TrevanGapSuffixes();

struct kTrevanGapData {
  QString ObjectID;
  QString Name;        // blanks normalised
  QString LastChange;  // "dd/MM/yyyy HH:mm"; "" when the date is not set
  std::array<kTrevanGapProperty, kTrevanGapPropertyCount> Properties;
};

// The two statements of the load, as they are run (the id bound).
QString TrevanGapValueSql();
QString TrevanGapDefinitionSql();

// Reads the GAP object and its type's labels and choices. False with the
// message for the user ("GAP Object not found" when not exactly one GAP
// object has the id, "Description of GAP Object not found" when not
// exactly one type row exists; a failed statement gives the first).
bool LoadTrevanGapObject(kAdoConnection *connection, const QString &objectId, kTrevanGapData &data,
                         QString &message);

// The choices of a list: the part before each ";" while it is not empty;
// an empty part ends the split and the rest becomes the last choice.
// Blanks stay part of a choice.
QStringList TrevanSplitOptions(const QString &choices);

// One line per choice, "[X] " before each choice equal to the value (same
// characters, no trimming), "[  ] " before the others, CR LF between lines.
QString TrevanFormatOptionList(const QString &value, const QString &choices);
