#pragma once
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class kClassFile;

// Texts a table dump cannot carry as they are: its line encoding drops
// double quotes and "¤", blanks tabs and control characters, halves runs of
// blanks, reads "<<LF>>" typed in a text as a line break, and an empty text
// reads back as NULL. The rows keep their lines as every reader of the
// format reads them; the exact value of each text the dump changes travels
// in a section of its own after the file's end line, which those readers
// never reach:
//
//   <<ZORV_EXACT_TEXTS>>
//   section key column value        one line per text, "¤"-free: section
//   ...                             number, then the row's key as its row
//   <<ZORV_EXACT_TEXTS_END>>        line holds it, the column name and the
//                                   exact text, key and text as upper-case
//                                   hexadecimal of their UTF-8 bytes
//
// A reader takes an entry only for a row whose value is still what the
// dump makes of the exact text, so a row edited by hand restores as read.
class kExactTexts {
 public:
  static constexpr const char *kMarker = "<<ZORV_EXACT_TEXTS>>";
  static constexpr const char *kEndMarker = "<<ZORV_EXACT_TEXTS_END>>";
  // Bounds of what a reader takes.
  static constexpr int kMaxEntries = 4000000;
  static constexpr qsizetype kMaxTextBytes = qsizetype(256) << 20;

  struct Entry {
    QString column;
    QString text;
  };

  // True when the text, written in a dump row and read back, would differ
  // from itself (the empty text included: it reads back as NULL).
  static bool DumpLoses(const QString &text);
  // True when the row value (quotes included, as the row line holds it) is
  // what the dump writes for the text.
  static bool RowHolds(const QString &rowValue, const QString &text);

  // Writing: notes the text of a row's column when the dump loses it.
  // key is the row's first value as its row line holds it.
  void Note(int section, const QString &key, const QString &column, const QString &text);
  bool IsEmpty() const { return count_ == 0; }
  int Count() const { return count_; }
  // Appends the section; nothing when no text was noted.
  bool Write(kClassFile &file) const;

  // Reading what follows the first end line, through the line reader given
  // (false at the end of the file): repeated end lines, short lines and at
  // most one section. False with the reason, in Portuguese, when anything
  // else stands there or the section is malformed or too large.
  bool ReadAfterEnd(const std::function<bool(QString &)> &readLine, QString &why);
  void Clear();
  // The entries of a row, or null.
  const QList<Entry> *Find(int section, const QString &key) const;
  // Rows found by Find since the last Clear or ResetUse, and the rows of
  // the section no caller found (a damaged file cites rows it lacks).
  void ResetUse() { used_.clear(); }
  int UnusedRows() const;

 private:
  static QString RowKey(int section, const QString &key);
  QHash<QString, QList<Entry>> rows_;
  QStringList lines_;  // written lines, in the order noted
  int count_ = 0;
  mutable QSet<QString> used_;
};
