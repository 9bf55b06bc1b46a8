// The XPDL writer's conversions: escaping, line breaks, ids, bounds, colours,
// dates and the rich-text elements.
#include <gtest/gtest.h>

#include "kclassxpdlexport.h"
#include "xpdlexportfixture.h"
#include "zodov_functions_colors.h"

using xpdltest::WellFormed;

namespace {

// Each input is compared with its expected text and then placed in a small document. Blanks at
// both ends are cut, CR LF becomes one reference while a lone LF stays as it is, and a lone
// surrogate is dropped while the surrogate pair of an emoji stays.
TEST(XpdlExportFrame, EscapesEveryTextOnceAndDropsWhatXmlForbids)
{
  kClassXPDLExport w;
  const struct {
    QString in, out;
  } cases[] = {
      {QStringLiteral("   "), QString()},
      {QStringLiteral("\t a & b \r\n"), QStringLiteral("a &amp; b")},
      {QStringLiteral("it's \"x\""), QStringLiteral("it&apos;s &quot;x&quot;")},
      {QStringLiteral("A<B & \"C\""), QStringLiteral("A&lt;B &amp; &quot;C&quot;")},
      {QStringLiteral("a>b"), QStringLiteral("a&gt;b")},
      {QStringLiteral("a\r\nb"), QStringLiteral("a&#xA;b")},
      {QStringLiteral("a\nb"), QStringLiteral("a\nb")},
      {QStringLiteral("a") + QChar(0x01) + QChar(0x0B) + QChar(0x1F) + QStringLiteral("b"), QStringLiteral("ab")},
      {QStringLiteral("x") + QChar(0xFFFE) + QChar(0xD800) + QStringLiteral("y"), QStringLiteral("xy")},
      {QString::fromUtf8("Aprovação 😀"), QString::fromUtf8("Aprovação 😀")},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(w.FXmlText(c.in), c.out) << c.in.toStdString();
    // The same escaped text has to serve inside quotes and between tags: a raw quote would end the
    // attribute early, and a raw < would break either place.
    EXPECT_TRUE(WellFormed(QStringLiteral("<a b=\"") + w.FXmlText(c.in) + QStringLiteral("\">") + w.FXmlText(c.in) +
                               QStringLiteral("</a>"),
                           false));
  }
}

TEST(XpdlExportFrame, WritesLineBreaksAsReferencesAndCollapsesBlanks)
{
  kClassXPDLExport w;
  // Unlike FXmlText, this conversion gives a CR and LF pair two references, LF first whichever way
  // round the pair was stored. A CR or LF standing alone gives just its own.
  EXPECT_EQ(w.FXmlLineBreaks(QStringLiteral("a\r\nb")), QStringLiteral("a&#xA;&#xD;b"));
  EXPECT_EQ(w.FXmlLineBreaks(QStringLiteral("a\n\rb")), QStringLiteral("a&#xA;&#xD;b"));
  EXPECT_EQ(w.FXmlLineBreaks(QStringLiteral("a\rb\nc")), QStringLiteral("a&#xD;b&#xA;c"));
  EXPECT_EQ(w.FXmlLineBreaks(QStringLiteral("x") + QString(12, u' ') + QStringLiteral("y")), QStringLiteral("x y"));
  EXPECT_EQ(w.FXmlLineBreaks(QStringLiteral("  ")), QString());
}

TEST(XpdlExportFrame, FormatsIdsAsBareGuidsOrUnchanged)
{
  kClassXPDLExport w;
  // With its letter and braces the id has 39 characters: dropping the last leaves 38, and the last
  // 36 of those are the GUID, which is lowered. "AbC" is too short to be cut and keeps its case.
  EXPECT_EQ(w.FFormatId(QStringLiteral("S{0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D}")),
            QStringLiteral("0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d"));
  EXPECT_EQ(w.FFormatId(QStringLiteral("{0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D}")),
            QStringLiteral("0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d"));
  EXPECT_EQ(w.FFormatId(QStringLiteral("AbC")), QStringLiteral("AbC"));
  // A generated id made of a letter and a braced GUID gives the bare GUID.
  const QString generated = QStringLiteral("W") + QStringLiteral("{0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D}");
  EXPECT_EQ(w.FFormatId(generated), QStringLiteral("0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d"));
  // Stored ids that are no name tokens still give one.
  EXPECT_EQ(w.FFormatId(QStringLiteral("a b'\"<")), QStringLiteral("a_b___"));
}

// Ids give what the general form gives (long ids' last 36 characters but
// one, lowered; everything but letters, digits, "-", "_" and "." as "_"),
// for every ASCII character and for letters, digits and others beyond it.
TEST(XpdlExportFrame, FormatsIdsAsTheGeneralFormForEveryCharacter)
{
  // The rule written out plainly, to compare with. The cut needs more than 36 characters, so a
  // bare GUID of exactly 36 is neither shortened nor lowered.
  const auto general = [](const QString &id) {
    QString out = id.size() > 36 ? id.left(id.size() - 1).right(36).toLower() : id;
    for (QChar &c : out)
      if (!c.isLetterOrNumber() && c != u'-' && c != u'_' && c != u'.')
        c = u'_';
    return out;
  };
  QStringList ids;
  QString ascii;
  for (char16_t u = 0; u < 0x80; ++u)
    ascii += QChar(u);
  // "W{" with 34 characters and "}" makes 37, the shortest length that is cut and lowered; the
  // slices of 30 stay below it. The last slice has only 8 characters, so its wrapped form is not
  // cut either.
  for (qsizetype at = 0; at < ascii.size(); at += 30)
    ids << ascii.mid(at, 30) << QStringLiteral("W{") + ascii.mid(at, 34) + u'}';
  const QString beyond = QString::fromUtf8("Ã§ÃÃ±Â²ÂªÃáºÄ°Î£"
                                           "ï¼¡âÂ ððÙ£");
  // X followed by forty Z's is 41 long and comes out as 36 z's, and 37 dots come out as 36. The
  // null string has to give an empty id.
  ids << beyond << QStringLiteral("S{") + beyond + QStringLiteral("0A1B2C3D-4E5F-6A7B}")
      << QStringLiteral("S{ABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456789\xC4\xB0}")
      << QStringLiteral("X") + QString(40, u'Z') << QString(37, u'.') << QString();
  kClassXPDLExport w;
  for (const QString &id : ids)
    EXPECT_EQ(w.FFormatId(id), general(id)) << id.toStdString();
}

TEST(XpdlExportFrame, ConvertsBoundsByShapeKindWithExactProducts)
{
  kClassXPDLExport w;
  int x = 100, y = 200, width = 184, height = 112;
  EXPECT_TRUE(w.FConvertBounds(3, x, y, width, height));
  EXPECT_EQ(QList<int>({x, y, width, height}), QList<int>({100, 200, 184, 112}));
  w.ConvertSizes = true;
  // The values are changed in place. Plain halves would be 50, 100, 92 and 56, so kind 3 follows a
  // rule of its own, while kind 2 below is halved.
  EXPECT_TRUE(w.FConvertBounds(3, x, y, width, height));
  EXPECT_EQ(QList<int>({x, y, width, height}), QList<int>({51, 99, 90, 59}));
  // The call above overwrote all four values. The odd ones show that a half is cut off: 101 gives
  // 50 and 1001 gives 500.
  x = 101, y = 50, width = 1001, height = 400;
  EXPECT_TRUE(w.FConvertBounds(2, x, y, width, height));
  EXPECT_EQ(QList<int>({x, y, width, height}), QList<int>({50, 25, 500, 200}));
  // Cut toward zero: -101 gives -50, where rounding down would give -51.
  EXPECT_EQ(w.FCoordinateText(-101), QStringLiteral("-50"));
}

TEST(XpdlExportFrame, WritesColoursAsOpaqueArgb)
{
  kClassXPDLExport w;
  // The text is the ARGB value with full alpha, read as a signed 32-bit number: red is FFFF0000,
  // hence -65536. A colour of -1 gives the same text as white.
  EXPECT_EQ(w.FColorText(-1), QStringLiteral("-1"));
  EXPECT_EQ(w.FColorText(clRed), QStringLiteral("-65536"));
  EXPECT_EQ(w.FColorText(clWhite), QStringLiteral("-1"));
  EXPECT_EQ(w.FColorText(clBlack), QStringLiteral("-16777216"));
  // A system colour is resolved to what the desktop shows.
  int r = 0, g = 0, b = 0;
  ColorSplitRgb(clWindow, r, g, b);
  EXPECT_EQ(w.FColorText(clWindow), QString::number(qint32(0xFF000000u | (r << 16) | (g << 8) | b)));
}

TEST(XpdlExportFrame, GivesStandardColoursOnlyWithTheSwitch)
{
  kClassXPDLExport w;
  int border = 7, fill = 8;
  for (int code : {131, 145, 80, 160, 0})
    EXPECT_FALSE(w.FGetTypeColors(code, border, fill));
  EXPECT_EQ(border, 7);
  w.ConvertColors = true;
  ASSERT_TRUE(w.FGetTypeColors(131, border, fill));
  // As ARGB these two numbers are FF03689A for the border and FFF5F6FF for the fill.
  EXPECT_EQ(w.FColorText(border), QStringLiteral("-16553830"));
  EXPECT_EQ(w.FColorText(fill), QStringLiteral("-657665"));
  EXPECT_FALSE(w.FGetTypeColors(145, border, fill));
  ASSERT_TRUE(w.FGetTypeColors(142, border, fill));
  EXPECT_EQ(fill, -1);
}

TEST(XpdlExportFrame, WritesTheRichTextElement)
{
  kClassXPDLExport w;
  EXPECT_EQ(w.FRichTextElement(QStringLiteral("Documentation"), 10, QString()),
            QStringLiteral("          <Documentation />\n"));
  EXPECT_EQ(w.FRichTextElement(QStringLiteral("Pay"), 2, QStringLiteral("Pay")),
            QStringLiteral("  <Description>&lt;p style=\"text-align:left;text-indent:0pt;margin:0pt 0pt 0pt "
                           "0pt;\"&gt;&lt;span style=\"color:#000000;background-color:transparent;font-family:"
                           "Verdana;font-size:11;font-weight:normal;font-style:normal;\"&gt;Pay&lt;/span&gt;&lt;/"
                           "p&gt;</Description>\n"));
  w.ConvertSizes = true;
  EXPECT_TRUE(w.FDocumentationElement(0, QStringLiteral("x")).contains(QStringLiteral("Segoe UI;font-size:8;")));
  // What the caller escaped is escaped again for the paragraph.
  const QString element = w.FDescriptionElement(0, w.FXmlText(QStringLiteral("A<B & C")));
  // FXmlText makes &lt; of the <, and the paragraph escapes its & once more, giving &amp;lt;.
  // Decoding the XML once then leaves HTML in which &lt; is still text and not the start of a tag.
  EXPECT_TRUE(element.contains(QStringLiteral("&gt;A&amp;lt;B &amp;amp; C&lt;/span")));
  EXPECT_TRUE(WellFormed(element, false));
}

TEST(XpdlExportFrame, WritesTheOffsetOfTheMomentWithMinutes)
{
  kClassXPDLExport w;
  // At 14:05 UTC the thirteen hours of Tongatapu pass midnight, so the date has to move along with
  // the time; Kolkata shows an offset with minutes. The 250 milliseconds are written with seven
  // digits.
  const QDateTime moment(QDate(2024, 3, 5), QTime(14, 5, 9, 250), QTimeZone::utc());
  const struct {
    QByteArray zone;
    const char *text;
    const char *local;
  } cases[] = {
      {"America/Sao_Paulo", "-03:00", "2024-03-05T11:05:09.2500000-03:00"},
      {"Asia/Kolkata", "+05:30", "2024-03-05T19:35:09.2500000+05:30"},
      {"UTC", "+00:00", "2024-03-05T14:05:09.2500000+00:00"},
      {"Pacific/Tongatapu", "+13:00", "2024-03-06T03:05:09.2500000+13:00"},
  };
  for (const auto &c : cases) {
    w.SetTimeZone(QTimeZone(c.zone));
    EXPECT_EQ(w.FTimeZoneText(moment), QString::fromLatin1(c.text)) << c.zone.constData();
    EXPECT_EQ(w.FDateTimeText(moment), QString::fromLatin1(c.local)) << c.zone.constData();
  }
  // Daylight saving counts: New York in July is four hours behind.
  w.SetTimeZone(QTimeZone("America/New_York"));
  EXPECT_EQ(w.FTimeZoneText(QDateTime(QDate(2024, 7, 1), QTime(12, 0), QTimeZone::utc())), QStringLiteral("-04:00"));
}

TEST(XpdlExportFrame, WritesNothingWithoutAnOpenFileOrALine)
{
  kClassXPDLExport w;
  w.Line = QStringLiteral("x");
  // Line holds text but no file is open; further down the file is open and Line is empty. Either
  // lack alone makes the call answer false.
  EXPECT_FALSE(w.FWriteLine());
  const QString path = zorvtest::MakeTempDir(QStringLiteral("xpdlframe")) + QStringLiteral("/a.xpdl");
  ASSERT_TRUE(w.FCreateFile(path));
  w.Line.clear();
  EXPECT_FALSE(w.FWriteLine());
  EXPECT_TRUE(w.FCloseFile());
}

}  // namespace
