#pragma once
#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QString>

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
};
