#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class kClassZorvDatabase;
class kSeedRunner;

// The seed row writer shared by the methodology table writers: the keys
// already in the table read once, then per row an UPDATE when its key is
// there, else an INSERT, one counter step by kind and outcome, one progress
// step, and the message pump every 52nd row where the table asks for it.
// Each statement text is built once with "?" markers and sent with the
// row's values bound. The whole writer runs in one transaction.
struct kSeedRowTable {
  QString Table;
  QStringList Columns;  // in INSERT order, the key columns first
  int KeyCount = 1;     // fewer than the columns: the UPDATE always sets something
  bool EmptiesFirst = false;
  bool PumpsMessages = false;
  // Each row's values in the order of Columns; the keys are whole numbers.
  std::vector<QVariantList> Rows;
  // A second statement after each successful UPDATE, with the row's key
  // values bound to its markers; its result counts nowhere.
  QString AfterUpdate;
};

// A seed text as the value to bind: the text exactly, nothing trimmed or
// folded; NULL (a null text) for no text and the empty text.
QVariant SeedTextValue(const char *utf8);

// A type code or flag as the value to bind.
inline QVariant SeedNumberValue(int value) { return QVariant(value); }

// Writes the rows; the counters and SeedRowCount of the database object
// start at 0 and keep their final values. False, with everything written
// rolled back, when the transaction cannot start or commit, the emptying
// DELETE fails, or the read of the keys fails (then no row is written).
// Failed UPDATEs and INSERTs are only counted: the writer goes on and
// commits the rest.
bool SeedWriteRows(kClassZorvDatabase &db, kSeedRunner &runner, const kSeedRowTable &table);

// The message pump of the seed loops: a counter read, then raised; when the
// value read was above 50 the messages are processed and it starts again,
// that is after every 52nd row or statement.
void SeedPumpWhenDue(kSeedRunner &runner, int &counter);
