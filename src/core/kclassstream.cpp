/*
 * Converts between raw bytes, hexadecimal text, buffers and pictures, and moves blob values from
 * query fields to labels or from buffers to query parameters. A field's value passes through
 * ValueToStream into a QBuffer, which StreamToText reads back for the text and picture methods. A
 * NULL or empty blob leaves the buffer untouched and still counts as success, so callers hand in a
 * fresh buffer. StoreBlobsAsHex decides whether field contents are first decoded from hexadecimal.
 */
#include "kclassstream.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <array>

#include "adoquery.h"

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

constexpr std::array<signed char, 128> MakeNibbles()
{
  std::array<signed char, 128> t{};
  // The array starts as zeros, which would make every character pass for the digit 0.
  for (auto &v : t)
    v = -1;
  for (int i = 0; i < 10; ++i)
    t['0' + i] = static_cast<signed char>(i);
  for (int i = 0; i < 6; ++i) {
    t['A' + i] = static_cast<signed char>(10 + i);
    t['a' + i] = static_cast<signed char>(10 + i);
  }
  return t;
}
constexpr std::array<signed char, 128> kNibbles = MakeNibbles();

// The bound keeps characters outside ASCII from indexing past the table.
inline int Nibble(char16_t c) { return c < 128 ? kNibbles[c] : -1; }

// The two digits of every byte value, ready to copy.
struct DigitPair {
  // BytesToHex writes these pairs straight over the characters of a QString, so the type must stay
  // exactly two 16-bit units, high digit first.
  char16_t hi, lo;
};
constexpr std::array<DigitPair, 256> MakePairs()
{
  std::array<DigitPair, 256> t{};
  // For byte 0xAF, b >> 4 is 10 and b & 15 is 15, which gives "A" and "F".
  for (int b = 0; b < 256; ++b)
    t[b] = {static_cast<char16_t>(kDigits[b >> 4]), static_cast<char16_t>(kDigits[b & 15])};
  return t;
}
constexpr std::array<DigitPair, 256> kPairs = MakePairs();

}  // namespace

QString kClassStream::BytesToHex(const QByteArray &bytes)
{
  QString out(bytes.size() * 2, Qt::Uninitialized);
  auto *dst = reinterpret_cast<DigitPair *>(out.data());
  const auto *src = reinterpret_cast<const unsigned char *>(bytes.constData());
  for (qsizetype i = 0, n = bytes.size(); i < n; ++i)
    dst[i] = kPairs[src[i]];
  return out;
}

QString kClassStream::ByteToHex(int byte)
{
  if (byte < 0 || byte > 255)
    return QString();
  return QString(NibbleToHexDigit(byte / 16)) + NibbleToHexDigit(byte % 16);
}

QChar kClassStream::NibbleToHexDigit(int nibble)
{
  // "#" is no hexadecimal digit, so the reverse lookup answers -1 for it.
  if (nibble < 0 || nibble > 15)
    return u'#';
  return QLatin1Char(kDigits[nibble]);
}

int kClassStream::HexDigitToNibble(QChar digit) { return Nibble(digit.unicode()); }

int kClassStream::HexPairToByte(QStringView pair)
{
  if (pair.size() != 2)
    return 42;
  const int hi = Nibble(pair[0].unicode()), lo = Nibble(pair[1].unicode());
  if (hi < 0 || lo < 0)
    return -1;
  return hi * 16 + lo;
}

QByteArray kClassStream::HexToBytes(QStringView hex, bool *ok)
{
  // False until the end, so that each early return reports failure. An empty result alone says
  // nothing, since an empty input is valid and gives one too.
  if (ok)
    *ok = false;
  // The odd last digit is ignored, but must still be a digit.
  if (hex.size() % 2 == 1 && Nibble(hex.back().unicode()) < 0)
    return QByteArray();
  const qsizetype n = hex.size() / 2;
  QByteArray out(n, Qt::Uninitialized);
  const QChar *src = hex.data();
  char *dst = out.data();
  for (qsizetype i = 0; i < n; ++i) {
    const int hi = Nibble(src[2 * i].unicode()), lo = Nibble(src[2 * i + 1].unicode());
    // Nibble answers -1 for a bad digit. Its sign bit survives the "or", so one test covers both
    // digits.
    if ((hi | lo) < 0)
      return QByteArray();
    dst[i] = static_cast<char>(hi * 16 + lo);
  }
  if (ok)
    *ok = true;
  return out;
}

bool kClassStream::StreamToText(QIODevice &stream, QByteArray &bytes)
{
  // A stream opened here stays open, and after reading its position is at the end.
  if (!stream.isOpen() && !stream.open(QIODevice::ReadOnly))
    return false;
  if (!stream.isReadable() || !stream.seek(0))
    return false;
  QByteArray all = stream.readAll();
  // Fewer bytes than the stream holds means a broken read; bytes is only assigned after this
  // check.
  if (all.size() != stream.size() && !stream.isSequential())
    return false;
  bytes = std::move(all);
  return true;
}

bool kClassStream::TextToStream(QBuffer &stream, const QByteArray &bytes)
{
  // QBuffer ignores setData while it is open, so the old contents would stay.
  if (stream.isOpen())
    stream.close();
  stream.setData(bytes);
  // On success the buffer is left open with its position behind the data; on failure it ends
  // closed and empty.
  if (!stream.open(QIODevice::ReadWrite) || !stream.seek(stream.size())) {
    stream.close();
    stream.setData(QByteArray());
    return false;
  }
  return true;
}

bool kClassStream::EncodeStreamAsHex(QBuffer &stream)
{
  QByteArray bytes;
  if (!StreamToText(stream, bytes))
    return false;
  return TextToStream(stream, BytesToHex(bytes).toLatin1());
}

bool kClassStream::DecodeStreamFromHex(QBuffer &stream)
{
  QByteArray text;
  if (!StreamToText(stream, text))
    return false;
  bool ok = false;
  const QByteArray bytes = HexToBytes(QString::fromLatin1(text), &ok);
  // The stream is only rewritten after the whole text has decoded, so bad digits leave its
  // contents as they were.
  return ok && TextToStream(stream, bytes);
}

bool kClassStream::FieldToStream(const kAdoQuery &dataset, int field, QBuffer &stream) const
{
  if (field < 0 || field >= dataset.FieldCount() || dataset.Eof())
    return false;
  return ValueToStream(dataset.Field(field), stream);
}

bool kClassStream::ValueToStream(const QVariant &value, QBuffer &stream) const
{
  // A NULL carries no reliable type (SQLite gives every NULL the same one):
  // it counts as an empty blob.
  if (value.isNull() || !value.isValid())
    return true;
  if (value.metaType().id() != QMetaType::QByteArray)
    return false;
  QByteArray bytes = value.toByteArray();
  // The stream isn't opened in this case; FieldToText and StreamToImage allow for that.
  if (bytes.isEmpty())
    return true;
  if (StoreBlobsAsHex) {
    bool ok = false;
    bytes = HexToBytes(QString::fromLatin1(bytes), &ok);
    if (!ok)
      return false;
  }
  return TextToStream(stream, bytes);
}

bool kClassStream::FieldToText(const kAdoQuery &dataset, int field, QByteArray &bytes) const
{
  QBuffer stream;
  QByteArray read;
  if (!FieldToStream(dataset, field, stream))
    return false;
  // A buffer still closed means a NULL or empty blob, and the result is then an empty text.
  if (stream.isOpen() && !StreamToText(stream, read))
    return false;
  bytes = read;
  return true;
}

bool kClassStream::StreamToImage(QBuffer &stream, QLabel *picture) const
{
  if (!picture)
    return false;
  QByteArray bytes;
  // A closed buffer without data is the NULL case. It skips the reading and clears the picture
  // below.
  if (stream.isOpen() || !stream.data().isEmpty()) {
    if (!StreamToText(stream, bytes))
      return false;
  }
  if (bytes.isEmpty()) {
    picture->setPixmap(QPixmap());
    return true;
  }
  QImage image;
  // On data that can't be loaded, the label keeps what it showed before the call.
  if (!image.loadFromData(bytes, "BMP"))
    return false;
  picture->setPixmap(QPixmap::fromImage(image));
  return true;
}

bool kClassStream::FieldToImage(const kAdoQuery &dataset, int field, QLabel *picture) const
{
  if (!picture)
    return false;
  // Cleared first, so that a failure further down doesn't leave the picture of another row
  // standing.
  picture->setPixmap(QPixmap());
  QBuffer stream;
  if (!FieldToStream(dataset, field, stream))
    return false;
  return StreamToImage(stream, picture);
}

bool kClassStream::LoadImageFromField(const kAdoQuery &dataset, const QString &fieldName,
                                      QLabel *picture) const
{
  if (!dataset.HasField(fieldName))
    return false;
  int field = 0;
  // The exact spelling wins over a looser match: with columns "Logo" and "LOGO", asking for "LOGO"
  // finds the second. Case is ignored only when the first pass has run to the end.
  while (field < dataset.FieldCount() && dataset.FieldName(field) != fieldName)
    ++field;
  if (field >= dataset.FieldCount()) {
    field = 0;
    while (field < dataset.FieldCount() &&
           dataset.FieldName(field).compare(fieldName, Qt::CaseInsensitive) != 0)
      ++field;
  }
  const QVariant value = dataset.Field(field);
  // A NULL answers false and leaves the label alone, whereas FieldToImage would clear it and
  // answer true.
  if (!value.isValid() || value.isNull())
    return false;
  return FieldToImage(dataset, field, picture);
}

bool kClassStream::LoadImageFromValue(const QVariant &value, QLabel *picture) const
{
  if (!value.isValid() || value.isNull() || !picture)
    return false;
  picture->setPixmap(QPixmap());
  QBuffer stream;
  if (!ValueToStream(value, stream))
    return false;
  return StreamToImage(stream, picture);
}

bool kClassStream::SetBlobParameter(kAdoQuery &query, const QString &name, QBuffer &stream) const
{
  const QString bare = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
  if (bare.isEmpty())
    return false;
  // With only letters, digits and underscores let through, the name can go into the pattern below
  // without escaping.
  static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!identifier.match(bare).hasMatch())
    return false;
  // The lookahead demands that the name ends there: "pic" isn't found in a statement that only has
  // ":pic2".
  const QRegularExpression placeholder(QStringLiteral(":") + bare +
                                       QStringLiteral("(?![A-Za-z0-9_])"));
  if (!placeholder.match(query.SqlText()).hasMatch())
    return false;
  QByteArray bytes;
  if (!StreamToText(stream, bytes))
    return false;
  if (bytes.isNull())
    bytes = QByteArray("", 0);  // an empty blob, not NULL
  query.BindValue(QLatin1Char(':') + bare, QVariant(bytes));
  return true;
}
