#pragma once
#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QString>

class kAdoQuery;
class QLabel;
class QVariant;

// Moves blob values between bytes, memory streams and hexadecimal text: two
// upper-case digits per byte, high nibble first, no separators.
class kClassStream {
 public:
  // When true, a blob holds the hexadecimal text of its bytes.
  bool StoreBlobsAsHex = false;

  static QString BytesToHex(const QByteArray &bytes);
  // Two digits for 0-255; empty for any other value.
  static QString ByteToHex(int byte);
  // "0"-"9", "A"-"F" for 0-15; "#" for any other value.
  static QChar NibbleToHexDigit(int nibble);
  // Length/2 bytes; an odd last digit is ignored. Digits of either letter
  // case are read; any other character refuses the whole text (empty result,
  // *ok false).
  static QByteArray HexToBytes(QStringView hex, bool *ok = nullptr);
  // A text of exactly two digits gives their byte; any other length 42; a
  // character that is no digit -1.
  static int HexPairToByte(QStringView pair);
  // 0-15, or -1 for a character that is no hexadecimal digit.
  static int HexDigitToNibble(QChar digit);

  // The whole stream from its start; false when it cannot be read.
  static bool StreamToText(QIODevice &stream, QByteArray &bytes);
  // Replaces the stream's content by the bytes, position at the end.
  static bool TextToStream(QBuffer &stream, const QByteArray &bytes);
  static bool EncodeStreamAsHex(QBuffer &stream);
  // False, and the stream unchanged, when it does not hold hexadecimal text.
  static bool DecodeStreamFromHex(QBuffer &stream);

  // Fields and parameters. A field is a column of the query's current row;
  // it holds a blob when its value is a byte array. A picture control is a
  // label showing a pixmap.

  // The blob's bytes into the stream (replacing its content); false for a
  // field that is no blob. A NULL (of any column) or a zero-length blob
  // gives true and leaves the stream untouched. With StoreBlobsAsHex the blob is decoded first.
  bool FieldToStream(const kAdoQuery &dataset, int field, QBuffer &stream) const;
  // The same into a byte text, assigned only on success.
  bool FieldToText(const kAdoQuery &dataset, int field, QByteArray &bytes) const;
  // A non-empty stream read as a bitmap becomes the control's picture; an
  // empty stream clears it. False when the bytes are no bitmap.
  bool StreamToImage(QBuffer &stream, QLabel *picture) const;
  // Clears the control's picture, then FieldToStream and StreamToImage.
  bool FieldToImage(const kAdoQuery &dataset, int field, QLabel *picture) const;
  // The field of that name; false when there is none or it is NULL.
  bool LoadImageFromField(const kAdoQuery &dataset, const QString &fieldName,
                          QLabel *picture) const;
  // FieldToStream and LoadImageFromField for a value already read (readers
  // that walk their rows without a kAdoQuery).
  bool ValueToStream(const QVariant &value, QBuffer &stream) const;
  bool LoadImageFromValue(const QVariant &value, QLabel *picture) const;
  // Binds the stream's whole content as a blob to the placeholder ":name" of
  // the query's text (the name given with or without its colon); false when
  // the text has no such placeholder. Bind after setting the text: a new
  // text drops the bound values.
  bool SetBlobParameter(kAdoQuery &query, const QString &name, QBuffer &stream) const;
};
