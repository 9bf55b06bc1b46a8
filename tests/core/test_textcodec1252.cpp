/*
 * Checks that all 256 byte values survive the trip through the 1252 code page and back, and that
 * characters outside it are reported.
 */
#include <gtest/gtest.h>

#include "textcodec1252.h"

TEST(TextCodec1252, EveryByteRoundTrips)
{
  QByteArray all;
  for (int b = 0; b < 256; ++b)
    all.append(static_cast<char>(b));
  const QString text = Cp1252ToUnicode(all);
  ASSERT_EQ(text.size(), 256);
  bool ok = false;
  EXPECT_EQ(UnicodeToCp1252(text, &ok), all);
  EXPECT_TRUE(ok);
}

TEST(TextCodec1252, DiffersFromLatin1InTheHighControlRange)
{
  struct Case { unsigned char byte; char16_t unicode; };
  // The 0x81 group maps to control characters of the same value, which keeps those bytes
  // reversible.
  const Case cases[] = {
      {0x80, 0x20AC}, {0x8A, 0x0160}, {0x9F, 0x0178}, {0x96, 0x2013},
      {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},
      {0xA4, 0x00A4}, {0xE7, 0x00E7}, {0x41, 0x0041}};
  for (const Case &c : cases) {
    EXPECT_EQ(Cp1252CharOf(c.byte).unicode(), c.unicode) << int(c.byte);
    EXPECT_EQ(Cp1252ByteOf(QChar(c.unicode)), c.byte) << int(c.byte);
  }
}

TEST(TextCodec1252, UnrepresentableCharactersBecomeQuestionMarks)
{
  bool ok = true;
  // The emoji is a surrogate pair, and each half becomes its own question mark.
  EXPECT_EQ(UnicodeToCp1252(QString::fromUtf8("a\u4e2db\U0001F600"), &ok), QByteArray("a?b??"));
  EXPECT_FALSE(ok);
  EXPECT_EQ(Cp1252ByteOf(QChar(0x0080)), -1);  // U+0080 has no byte: 0x80 is the euro sign
}
