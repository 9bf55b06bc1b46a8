#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

class kAdoConnection;
class QSqlQuery;

// One forward pass over the rows of a SELECT with bound values, each row
// read where it lies: for long reads that take every row once into records
// of their own (exports), without the buffered copy kAdoQuery keeps for its
// walk and record count. Field gives what kAdoQuery::Field gives for the
// same row (MariaDB's texts of binary collation, a CASE or UNION over one
// included, as texts).
class kAdoRowReader {
 public:
  explicit kAdoRowReader(kAdoConnection *connection);
  ~kAdoRowReader();
  kAdoRowReader(const kAdoRowReader &) = delete;
  kAdoRowReader &operator=(const kAdoRowReader &) = delete;

  // Runs the text with its values; true when it ran. No row is current yet.
  bool Open(const QString &sql, const QVariantList &values);
  // The columns of the open result; 0 when nothing is open.
  int FieldCount() const { return query_ ? int(text_.size()) : 0; }
  // Moves to the next row; false after the last row, or when a row cannot
  // be read (then LastError() tells why).
  bool Next();
  // The value of the current row; an invalid QVariant outside the rows or
  // the columns. NULL reads as a null QVariant of the column's type.
  QVariant Field(int index) const;

  // Reads of the current row for long reads of many rows, each giving what
  // Field gives without its copies; outside the rows or the columns as
  // Field's invalid QVariant would read.
  // Field(index).isNull(), without making the value.
  bool IsNull(int index) const;
  // When Field(index) holds a text (NULL in a text column included), that
  // text; false, text untouched, for any other value.
  bool TextAt(int index, QString &text) const;
  // When Field(index) holds a whole number of a plain integer type (int,
  // short, char and their unsigned and 64-bit kinds; not NULL, not bool),
  // that number; false, value untouched, for anything else.
  bool WholeAt(int index, qint64 &value) const;
  // Field(index).toString() and Field(index).toInt(), through the direct
  // reads where the value allows.
  QString Text(int index) const;
  int Int(int index) const;

  // Empty while nothing failed.
  const QString &LastError() const { return lastError_; }

 private:
  bool Current(int index) const { return onRow_ && index >= 0 && size_t(index) < text_.size(); }

  kAdoConnection *connection_ = nullptr;
  std::unique_ptr<QSqlQuery> query_;
  std::vector<bool> text_;
  bool onRow_ = false;
  QString lastError_;
};
