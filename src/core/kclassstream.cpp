#include "kclassstream.h"

#include <array>

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

constexpr std::array<signed char, 128> MakeNibbles()
{
  std::array<signed char, 128> t{};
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

inline int Nibble(char16_t c) { return c < 128 ? kNibbles[c] : -1; }

// The two digits of every byte value, ready to copy.
struct DigitPair {
  char16_t hi, lo;
};
constexpr std::array<DigitPair, 256> MakePairs()
{
  std::array<DigitPair, 256> t{};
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
  if (!stream.isOpen() && !stream.open(QIODevice::ReadOnly))
    return false;
  if (!stream.isReadable() || !stream.seek(0))
    return false;
  QByteArray all = stream.readAll();
  if (all.size() != stream.size() && !stream.isSequential())
    return false;
  bytes = std::move(all);
  return true;
}

bool kClassStream::TextToStream(QBuffer &stream, const QByteArray &bytes)
{
  if (stream.isOpen())
    stream.close();
  stream.setData(bytes);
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
  return ok && TextToStream(stream, bytes);
}
