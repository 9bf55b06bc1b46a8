#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <memory>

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

  // Read-ahead: lines are taken from a large block rather than read in
  // small pieces.
  bool Refill();
  void DropReadAhead();
  QByteArray readBuf_;
  qsizetype readPos_ = 0;
  QByteArray spill_;  // a line that spans blocks
};
