/*
 * Converts between code page bytes and UTF-16 one unit at a time, so input and output have the
 * same length. Both directions share one table for 0x80 to 0x9F; elsewhere byte and character have
 * the same value.
 */
#include "textcodec1252.h"

#include <array>

namespace {

constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QChar Cp1252CharOf(unsigned char byte)
{
  if (byte >= 0x80 && byte <= 0x9F)
    return QChar(kHigh[byte - 0x80]);
  return QChar(char16_t(byte));
}

int Cp1252ByteOf(QChar c)
{
  const char16_t u = c.unicode();
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
    return u;
  // U+20AC is found at index 0 and gives 0x80; U+0080 is not in the table and gives -1.
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == u)
      return 0x80 + i;
  return -1;
}

QString Cp1252ToUnicode(QByteArrayView bytes)
{
  QString out;
  out.resize(bytes.size());
  QChar *dst = out.data();
  for (qsizetype i = 0; i < bytes.size(); ++i)
    dst[i] = Cp1252CharOf(static_cast<unsigned char>(bytes[i]));
  return out;
}

QByteArray UnicodeToCp1252(QStringView text, bool *ok)
{
  QByteArray out;
  out.resize(text.size());
  bool all = true;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A character of two UTF-16 units becomes two question marks, since neither half has a byte.
    const int b = Cp1252ByteOf(text[i]);
    if (b < 0) {
      all = false;
      out[i] = '?';
    } else {
      out[i] = static_cast<char>(b);
    }
  }
  if (ok)
    *ok = all;
  return out;
}
