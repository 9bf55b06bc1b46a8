#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <memory>
#include <vector>

class kAdoQuery;
class QLabel;

// How a table dump writes a column's values. The roles come from the
// repository schema's column types (the driver's own types are not reliable:
// SQLite knows only affinities). Auto takes the role from the value's type.
enum class kDumpRole : unsigned char { Auto, Text, Number, Date, Blob };
using kDumpRoles = std::vector<kDumpRole>;

// The program's own text files: created with the byte-order mark of their
// encoding, recognised by that mark when opened, read line by line with the
// line endings kept, and always written at the end.
//
// Encodings: 0 ANSI (code page 1252, no mark), 1 UTF-8 (EF BB BF),
// 2 UTF-16LE (FF FE); 255 while no file is open. No operation throws or
// shows a message; each answers false when it fails.
class kClassFile {
 public:
  kClassFile();
  ~kClassFile();
  kClassFile(const kClassFile &) = delete;
  kClassFile &operator=(const kClassFile &) = delete;

  // Replaces any file at the path by a new one holding only the mark of the
  // encoding, and positions it for appending.
  bool CreateForWriting(const QString &path, int encoding);
  // Opens an existing file and positions it at its first line. A file that
  // may not be written is opened for reading alone.
  bool OpenForReading(const QString &path);
  bool Close();
  bool RewindForReading();
  // The next line with its line ending as it stands in the file; false at
  // the end of the file (line untouched) or when no file is open. A UTF-8
  // line that is not valid UTF-8 comes back undecoded, as code page 1252.
  bool ReadLine(QString &line);
  // Appends the text in the file's encoding; an empty text writes nothing.
  bool Write(const QString &text);
  bool WriteLine(const QString &text);

  // Table dump of every row of an open query: a header line of the column
  // names, one line per row, then a line of one blank. Every value ends
  // with the separator "¤". Texts go between single quotes with their
  // line breaks as "<<CL>>", "<<CR>>", "<<LF>>" (NULL: ''); date-times
  // between single quotes as "dd/mm/yyyy hh:nn:ss" whatever the locale
  // (NULL: ''); blobs as upper-case hexadecimal (NULL: "0"); numbers and
  // flags as their own text, "True"/"False" for booleans (NULL: nothing).
  // roles[i] gives column i's role; missing entries count as Auto. The
  // counter, when given, shows counterOffset + rows written; pending window
  // messages run after every 52 rows. Returns the number of rows written, or
  // -1 when anything could not be written (the dump is then incomplete and
  // has no closing line).
  int WriteDataSet(kAdoQuery &query, QLabel *counter, int counterOffset,
                   const kDumpRoles &roles = {});
  // The value text of the current row's field followed by the separator;
  // false when the value cannot be written in its role.
  static bool FieldToDumpText(const kAdoQuery &query, int field, kDumpRole role, QString &out);
  // The same for a value read by any other means (a forward-only read).
  static bool ValueToDumpText(const QVariant &value, kDumpRole role, QString &out);
  // Upper-case hexadecimal of a blob value; "0" for NULL; "" for an empty blob.
  static QString BlobFieldToHex(const QVariant &value);
  static const QChar DumpSeparator;

  // Readers of outside files bound a line: 0 reads lines of any length;
  // otherwise a longer line makes ReadLine answer false with LineTooLong set.
  qsizetype MaxLineBytes = 0;
  bool LineTooLong = false;

  // State, for reading by callers.
  std::unique_ptr<QFile> Stream;
  bool Opened = false;
  bool Reading = false;
  bool Writing = false;
  unsigned char Encoding = 255;
  unsigned int CharSize = 1;
  unsigned int BomLength = 0;

 private:
  enum class OpenMode { CreateAppend, Update };

  bool CreateWithBom(const QString &path, int encoding);
  bool Open(const QString &path, OpenMode mode);
  bool IsOpen() const;
  bool DetectEncoding();
  bool SkipBom();
  bool SeekEnd();
  bool OpenStream(const QString &path, OpenMode mode);
  bool SwitchToWriting();
  static bool FileExists(const QString &path);
  bool ReadLineNarrow(QByteArrayView &raw);
  bool ReadLineWide(QByteArrayView &raw);
  static QString WidePieceToText(QByteArrayView raw);
  static QString Utf8ToAnsi(QByteArrayView raw);
  bool WriteAnsi(const QString &text);
  bool WriteUtf8(const QString &text);
  bool WriteUtf16(const QString &text);
  bool WriteBytes(const QByteArray &bytes);
  bool WriteDataSetHeader(const kAdoQuery &query);
  bool WriteDataSetRecord(const kAdoQuery &query, const kDumpRoles &roles);

  // Read-ahead: lines are taken from a large block rather than read in
  // small pieces.
  bool Refill();
  void DropReadAhead();
  QByteArray readBuf_;
  qsizetype readPos_ = 0;
  QByteArray spill_;  // a line that spans blocks
};
