/*
 * Checks the conversion between bytes and hexadecimal text, from single digits up to whole memory
 * streams. Decoding reports success through a flag, because an empty result can be valid as well
 * as a refusal. The stream functions build on the same text form and replace the contents of the
 * stream in place.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include "kclassstream.h"

TEST(HexText, EncodesTwoUpperCaseDigitsPerByte)
{
  EXPECT_EQ(kClassStream::BytesToHex(QByteArray()), QString());
  EXPECT_EQ(kClassStream::BytesToHex("abc"), QStringLiteral("616263"));
  // The length is needed because the first byte is zero.
  EXPECT_EQ(kClassStream::BytesToHex(QByteArray("\x00\x7F\xFF", 3)), QStringLiteral("007FFF"));
  EXPECT_EQ(kClassStream::BytesToHex(QByteArray(1, '\0')), QStringLiteral("00"));
  // 171 = 10 * 16 + 11 gives AB. Values outside 0 to 255 give an empty text, and a nibble outside
  // 0 to 15 gives #.
  EXPECT_EQ(kClassStream::ByteToHex(171), QStringLiteral("AB"));
  EXPECT_EQ(kClassStream::ByteToHex(256), QString());
  EXPECT_EQ(kClassStream::ByteToHex(-1), QString());
  EXPECT_EQ(kClassStream::NibbleToHexDigit(10), u'A');
  EXPECT_EQ(kClassStream::NibbleToHexDigit(16), u'#');
  EXPECT_EQ(kClassStream::NibbleToHexDigit(-1), u'#');
}

TEST(HexText, EveryByteValueRoundTrips)
{
  QByteArray all;
  for (int i = 0; i < 256; ++i)
    all.append(static_cast<char>(i));
  // 512 bytes make the 1024 digits expected below.
  all += all;  // zero bytes in the middle too
  const QString hex = kClassStream::BytesToHex(all);
  EXPECT_EQ(hex.size(), 1024);
  bool ok = false;
  EXPECT_EQ(kClassStream::HexToBytes(hex, &ok), all);
  EXPECT_TRUE(ok);
  EXPECT_EQ(kClassStream::HexToBytes(hex.toLower(), &ok), all);
  EXPECT_TRUE(ok);
}

TEST(HexText, DecodesPairsAndIgnoresAnOddLastDigit)
{
  struct Case { const char *hex; QByteArray bytes; };
  // A lone last digit is dropped without an error, so A alone decodes to nothing and still reports
  // success.
  const Case cases[] = {{"616263", "abc"}, {"6162637", "abc"}, {"A", QByteArray()},
                        {"", QByteArray()}, {"ff", QByteArray(1, '\xFF')},
                        {"0A0B", QByteArray("\x0A\x0B")}, {"00", QByteArray(1, '\0')}};
  for (const Case &c : cases) {
    bool ok = false;
    EXPECT_EQ(kClassStream::HexToBytes(QString::fromLatin1(c.hex), &ok), c.bytes) << c.hex;
    EXPECT_TRUE(ok) << c.hex;
  }
}

TEST(HexText, RefusesCharactersThatAreNoHexDigits)
{
  // An odd last character must still be a digit: 6162G is refused as a whole, without the two good
  // pairs before it. The last entry has full-width digits, which are not ASCII.
  for (const char *bad : {"G1", "61 62", "0x61", "616Z", "6162 ", "6162G", "-1", "６１"}) {
    bool ok = true;
    EXPECT_EQ(kClassStream::HexToBytes(QString::fromUtf8(bad), &ok), QByteArray()) << bad;
    EXPECT_FALSE(ok) << bad;
  }
  EXPECT_EQ(kClassStream::HexDigitToNibble(u'f'), 15);
  EXPECT_EQ(kClassStream::HexDigitToNibble(u'F'), 15);
  EXPECT_EQ(kClassStream::HexDigitToNibble(u'G'), -1);
  EXPECT_EQ(kClassStream::HexPairToByte(u"7f"), 127);
  EXPECT_EQ(kClassStream::HexPairToByte(u"G1"), -1);
  // A text that is not two characters long gives 42, also the value of the pair 2A, so a caller
  // has to check the length itself. Only bad digits give -1.
  EXPECT_EQ(kClassStream::HexPairToByte(u"A"), 42);
  EXPECT_EQ(kClassStream::HexPairToByte(u"ABC"), 42);
}

TEST(HexText, MemoryStreamsEncodeAndDecodeInPlace)
{
  const QByteArray bytes("\x00\x01zx\xFF", 5);
  QBuffer stream;
  ASSERT_TRUE(kClassStream::TextToStream(stream, bytes));
  EXPECT_EQ(stream.pos(), bytes.size());

  // The position is at the end after TextToStream, so the encoder must take the whole contents and
  // not just what follows the position.
  ASSERT_TRUE(kClassStream::EncodeStreamAsHex(stream));
  QByteArray text;
  ASSERT_TRUE(kClassStream::StreamToText(stream, text));
  EXPECT_EQ(text, QByteArray("00017A78FF"));

  ASSERT_TRUE(kClassStream::DecodeStreamFromHex(stream));
  ASSERT_TRUE(kClassStream::StreamToText(stream, text));
  EXPECT_EQ(text, bytes);

  // Bytes that are no hexadecimal text stay as they were.
  EXPECT_FALSE(kClassStream::DecodeStreamFromHex(stream));
  ASSERT_TRUE(kClassStream::StreamToText(stream, text));
  EXPECT_EQ(text, bytes);

  QBuffer empty;
  ASSERT_TRUE(kClassStream::TextToStream(empty, QByteArray()));
  ASSERT_TRUE(kClassStream::StreamToText(empty, text));
  EXPECT_TRUE(text.isEmpty());
}
