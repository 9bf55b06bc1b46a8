#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class kClassZorvDatabase;
class kSeedRunner;

// The seed row writer shared by the methodology table writers: per row a
// lookup by key, an UPDATE when the key is there, else an INSERT, one counter
// step by kind and outcome, one progress step, and the message pump every
// 52nd row where the table asks for it. The whole writer runs in one
// transaction.
struct kSeedRowTable {
  QString Table;
  QStringList Columns;  // in INSERT order, the key columns first
  int KeyCount = 1;     // fewer than the columns: the UPDATE always sets something
  bool EmptiesFirst = false;
  bool PumpsMessages = false;
  // Each row's values as SQL literal texts, in the order of Columns.
  std::vector<QStringList> Rows;
  // A second statement after each successful UPDATE; its result counts
  // nowhere. Given the row's values.
  std::function<QString(const QStringList &row)> AfterUpdate;
};

// A text as an SQL literal, exactly: in single quotes with any quote
// doubled, nothing trimmed or folded. NULL for no text and the empty text.
QString SeedTextLiteral(const char *utf8);

// Writes the rows; the counters and SeedRowCount of the database object
// start at 0 and keep their final values. False, with everything written
// rolled back, when the transaction cannot start or commit, the emptying
// DELETE fails, or a lookup fails (the rows after it are not written and the
// counters keep the counts of the rows before it). Failed UPDATEs and
// INSERTs are only counted: the writer goes on and commits the rest.
bool SeedWriteRows(kClassZorvDatabase &db, kSeedRunner &runner, const kSeedRowTable &table);

// The message pump of the seed loops: a counter read, then raised; when the
// value read was above 50 the messages are processed and it starts again,
// that is after every 52nd row or statement.
void SeedPumpWhenDue(kSeedRunner &runner, int &counter);
