/*
 * Pins down how kClassSysMessage turns a raw message into a title and a laid-out body. A first
 * line without lower-case letters becomes the title, otherwise the level supplies one; the
 * remaining lines are wrapped into Lines, then joined into Body with a spacing that depends on
 * LineCount. Tests enter at different depths: ShowText and ShowTitledText for the whole path,
 * SetBody for the layout, AddWrappedLine and FindWrapPosition for the breaking alone.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "kclasssysmessage.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");

QStringList LinesOf(const kClassSysMessage &m)
{
  // Reads just the first LineCount entries of Lines, so one comparison covers both the count and
  // the contents.
  QStringList out;
  for (int i = 0; i < m.LineCount; ++i)
    out << m.Lines[i];
  return out;
}

// A line of words, exactly n characters long, blanks at the given 1-based positions.
QString LineWithBlanks(int n, std::initializer_list<int> blanks)
{
  QString s(n, QLatin1Char('x'));
  // Positions count from 1, as in the results of FindWrapPosition, while string indexes count from
  // 0.
  for (int p : blanks)
    s[p - 1] = QLatin1Char(' ');
  return s;
}

}  // namespace

TEST(SysMessageLayout, StartupErrorTextGivesTitleAndTwoCentredLines)
{
  QLabel title, body;
  kClassSysMessage m;
  // Labels are optional: the other tests show texts without binding any and read Title and Body
  // directly.
  m.Bind(&title, &body);
  const QString text = QStringLiteral(
      " EXCEÇÃO DE WINDOWS \r\n \r\n ZORV não pôde ser iniciado \r\n \r\n Favor verificar a configuração do seu sistema ");
  ASSERT_TRUE(m.ShowText(text, 2));
  EXPECT_EQ(m.Title, QStringLiteral("EXCEÇÃO DE WINDOWS"));
  // The blank source lines vanish. The last line keeps its outer blanks, while the one before it
  // loses them.
  EXPECT_EQ(LinesOf(m), QStringList({QStringLiteral("ZORV não pôde ser iniciado"),
                                     QStringLiteral(" Favor verificar a configuração do seu sistema ")}));
  EXPECT_EQ(m.Body, QStringLiteral("ZORV não pôde ser iniciado") + CrLf + CrLf + CrLf +
                        QStringLiteral(" Favor verificar a configuração do seu sistema "));
  EXPECT_EQ(title.text(), m.Title);
  EXPECT_EQ(body.alignment(), Qt::AlignCenter);
  // The label gets plain \n breaks, whereas Body keeps \r\n.
  EXPECT_EQ(body.text(), QString(m.Body).replace(CrLf, QStringLiteral("\n")));
}

TEST(SysMessageLayout, TitleRule)
{
  struct Case {
    QString text;
    unsigned char level;
    QString title;
    QString body;
  };
  // One lower-case letter is enough to keep a line out of the title, as the last letter of "ERRo"
  // shows. A first line taken as title is trimmed and leaves the body. Level 9 has no title of its
  // own and falls to the general one.
  const Case cases[] = {
      // No line break: the level's default title, the whole text as body.
      {QStringLiteral("Arquivo salvo"), 0, QStringLiteral("MENSAGEM INFORMATIVA"), QStringLiteral("Arquivo salvo")},
      // A first line with a lower-case letter stays in the body.
      {QStringLiteral("Atenção\r\nSegunda"), 1, QStringLiteral("MENSAGEM DE ALERTA"),
       QStringLiteral("Atenção\r\n\r\n\r\nSegunda")},
      {QStringLiteral("ERRo\r\nx"), 2, QStringLiteral("MENSAGEM DE ERRO"), QStringLiteral("ERRo\r\n\r\n\r\nx")},
      // Capitals, digits and signs count as upper case.
      {QStringLiteral("ERRO 42 - ÁREA: 10%!\r\nCorpo"), 0, QStringLiteral("ERRO 42 - ÁREA: 10%!"),
       QStringLiteral("Corpo")},
      {QStringLiteral("  1234 \r\nCorpo"), 0, QStringLiteral("1234"), QStringLiteral("Corpo")},
      // An empty first line counts, and then the default title shows.
      {QStringLiteral("\r\nCorpo do texto"), 1, QStringLiteral("MENSAGEM DE ALERTA"), QStringLiteral("Corpo do texto")},
      {QStringLiteral("Corpo"), 9, QStringLiteral("MENSAGEM DO SISTEMA"), QStringLiteral("Corpo")},
  };
  for (const Case &c : cases) {
    kClassSysMessage m;
    ASSERT_TRUE(m.ShowText(c.text, c.level)) << c.text.toStdString();
    EXPECT_EQ(m.Title, c.title) << c.text.toStdString();
    EXPECT_EQ(m.Body, c.body) << c.text.toStdString();
  }
}

TEST(SysMessageLayout, DefaultTitlePerLevel)
{
  // The titles are in mixed case here; the capitals seen in Title are applied when the message is
  // shown. Levels from 3 up to 255, the largest an unsigned char holds, share the last text.
  const std::pair<unsigned char, QString> cases[] = {
      {0, QStringLiteral("Mensagem informativa")}, {1, QStringLiteral("Mensagem de alerta")},
      {2, QStringLiteral("Mensagem de erro")},     {3, QStringLiteral("Mensagem do sistema")},
      {255, QStringLiteral("Mensagem do sistema")}};
  for (const auto &[level, title] : cases) {
    kClassSysMessage m;
    m.Level = level;
    EXPECT_EQ(m.GetDefaultTitle(), title) << int(level);
  }
}

TEST(SysMessageLayout, TitleIsCutAfter48CharactersThenUpperCased)
{
  struct Case { QString title; QString shown; };
  // 5 + 55 = 60 characters. The cut keeps 48, the first five and 43 of the b's, and the three dots
  // come on top, so 51 are shown. A title of exactly 48 gets no dots.
  const QString sixty = QStringLiteral("ação ") + QString(55, QLatin1Char('b'));
  const Case cases[] = {
      {sixty, QStringLiteral("AÇÃO ") + QString(43, QLatin1Char('B')) + QStringLiteral("...")},
      {QString(48, QLatin1Char('a')), QString(48, QLatin1Char('A'))},
      {QString(49, QLatin1Char('a')), QString(48, QLatin1Char('A')) + QStringLiteral("...")},
      // Upper case stays within the code page: µ keeps, ÿ becomes Ÿ, ß stays.
      {QStringLiteral("µÿß"), QStringLiteral("µŸß")},
  };
  for (const Case &c : cases) {
    kClassSysMessage m;
    ASSERT_TRUE(m.ShowTitledText(c.title, QStringLiteral("x"), false, 0));
    EXPECT_EQ(m.Title, c.shown) << c.title.toStdString();
  }
  kClassSysMessage m;
  // With a null title the level decides, just as in ShowText.
  m.ShowTitledText(QString(), QStringLiteral("x"), false, 2);
  EXPECT_EQ(m.Title, QStringLiteral("MENSAGEM DE ERRO"));
}

TEST(SysMessageLayout, SpacingDependsOnTheNumberOfLines)
{
  struct Case { int lines; QString separator; };
  // Few lines are spread out and many are packed: three breaks between two lines, two breaks for
  // three to five lines, a single one from six on. Three breaks leave two empty lines between the
  // texts.
  const Case cases[] = {{1, QString()},  {2, CrLf + CrLf + CrLf}, {3, CrLf + CrLf}, {4, CrLf + CrLf},
                        {5, CrLf + CrLf}, {6, CrLf},                {7, CrLf},        {10, CrLf}};
  for (const Case &c : cases) {
    QStringList src;
    for (int i = 0; i < c.lines; ++i)
      src << QStringLiteral("linha %1").arg(i + 1);
    kClassSysMessage m;
    ASSERT_TRUE(m.SetBody(src.join(CrLf), false));
    EXPECT_EQ(m.LineCount, c.lines);
    EXPECT_EQ(m.Body, c.lines == 1 ? src[0] : src.join(c.separator)) << c.lines;
  }
  kClassSysMessage empty;
  // A body of nothing but blanks and breaks is accepted: SetBody returns true with zero lines.
  ASSERT_TRUE(empty.SetBody(QStringLiteral("\r\n  \r\n"), false));
  EXPECT_EQ(empty.LineCount, 0);
  EXPECT_EQ(empty.Body, QString());
}

TEST(SysMessageLayout, IndentPrefixesEveryLine)
{
  kClassSysMessage m;
  ASSERT_TRUE(m.ShowTitledText(QStringLiteral("t"), QStringLiteral("um\r\ndois\r\ntrês"), true, 0));
  // Each line gets six blanks, and the separator is still the one for three lines.
  EXPECT_EQ(m.Body, QStringLiteral("      um\r\n\r\n      dois\r\n\r\n      três"));
}

TEST(SysMessageLayout, LineBreaking)
{
  struct Case {
    const char *name;
    QString line;
    bool indent;
    QStringList pieces;
  };
  const QString x69(69, QLatin1Char('x'));
  // 150 characters with blanks at 30, 60, 65, 100, 130: breaks at 65, then
  // the rest (85 characters, blanks at 35 and 65) at 65 again.
  const QString words = LineWithBlanks(150, {30, 60, 65, 100, 130});
  // The blank at 65 is consumed by the break, so the first piece has 64 characters and the rest
  // starts at index 65. In that rest the blanks at 100 and 130 move to 35 and 65, and the final
  // piece has 20 characters.
  const QString r1 = words.mid(65);
  // The limit differs between a whole line and a rest: 70 characters stay whole at first, but 139
  // leave a rest of 70 after the first cut, which is cut again into 69 and 1. A line with a blank
  // somewhere is not cut hard, even if no blank is usable and it stays too long.
  const Case cases[] = {
      {"seventy is kept whole", QString(70, QLatin1Char('a')), false, {QString(70, QLatin1Char('a'))}},
      {"blankless line is cut hard at 69", QString(150, QLatin1Char('z')), false,
       {QString(69, QLatin1Char('z')), QString(69, QLatin1Char('z')), QString(12, QLatin1Char('z'))}},
      {"a rest of exactly seventy is cut again", QString(139, QLatin1Char('z')), false,
       {QString(69, QLatin1Char('z')), QString(69, QLatin1Char('z')), QStringLiteral("z")}},
      {"only blank beyond 69 keeps the line whole", LineWithBlanks(120, {80}), false, {LineWithBlanks(120, {80})}},
      {"a blank at position 1 only does not break", LineWithBlanks(90, {1}), false, {LineWithBlanks(90, {1})}},
      {"last blank at or before 69", words, false, {words.left(64), r1.left(64), r1.mid(65)}},
      {"continuation pieces indented", words, true,
       {words.left(64), QStringLiteral("     ") + r1.left(64), QStringLiteral("     ") + r1.mid(65)}},
      {"a blank at 69 breaks there", LineWithBlanks(71, {69}) , false, {x69.left(68), QStringLiteral("xx")}},
  };
  for (const Case &c : cases) {
    kClassSysMessage m;
    // Indent must be set before the line is added, because the five blanks go into the
    // continuation pieces at that moment.
    m.Indent = c.indent;
    m.AddWrappedLine(c.line);
    EXPECT_EQ(LinesOf(m), c.pieces) << c.name;
  }
  kClassSysMessage m;
  ASSERT_TRUE(m.SetBody(words, true));
  EXPECT_TRUE(m.Body.startsWith(QStringLiteral("      x")));
  // Both indents add up for a continuation: six blanks for the line and five for the piece make
  // eleven.
  EXPECT_TRUE(m.Body.contains(CrLf + CrLf + QStringLiteral("           x")));
}

TEST(SysMessageLayout, FindWrapPosition)
{
  struct Case { QString line; int position; bool hard; };
  // The answer is the 1-based position of the last blank up to 69, or 0 for no break. Without any
  // blank, a line of 70 gives 70 and sets the hard flag. A blank at 1 or at 70 can't be used, yet
  // it still prevents the hard cut.
  const Case cases[] = {
      {QString(69, QLatin1Char('a')), 0, false},
      {QString(70, QLatin1Char('a')), 70, true},
      {LineWithBlanks(70, {10, 69}), 69, false},
      {LineWithBlanks(70, {2}), 2, false},
      {LineWithBlanks(70, {1}), 0, false},
      {LineWithBlanks(70, {70}), 0, false},
  };
  for (const Case &c : cases) {
    // Starts as true so that a false result proves the function wrote it.
    bool hard = true;
    EXPECT_EQ(kClassSysMessage::FindWrapPosition(c.line, &hard), c.position) << c.line.toStdString();
    EXPECT_EQ(hard, c.hard) << c.line.toStdString();
  }
}

TEST(SysMessageLayout, OnlyTenSourceLinesShowAndBlankLinesDoNotCount)
{
  QStringList src;
  // Each text line is followed by a blank one. If blanks counted, the ten would be used up at
  // "linha 5".
  for (int i = 1; i <= 12; ++i)
    src << QStringLiteral("linha %1").arg(i) << QStringLiteral("   ");
  kClassSysMessage m;
  ASSERT_TRUE(m.SetBody(src.join(CrLf), false));
  ASSERT_EQ(m.LineCount, 10);
  EXPECT_EQ(m.Lines[9], QStringLiteral("linha 10"));
  EXPECT_FALSE(m.Body.contains(QStringLiteral("linha 11")));
}

TEST(SysMessageLayout, PiecesBeyondTwentyAreDroppedSafely)
{
  // Nine short lines, then a blankless line of 1000 characters (15 pieces).
  QStringList src;
  for (int i = 0; i < 9; ++i)
    src << QStringLiteral("linha");
  src << QString(1000, QLatin1Char('j'));
  kClassSysMessage m;
  ASSERT_TRUE(m.SetBody(src.join(CrLf), false));
  // Nine lines and 15 pieces would make 24, so the last four are dropped and SetBody still
  // succeeds. Lines[19] is the eleventh piece, hence a full 69 characters and not the shorter
  // final one.
  EXPECT_EQ(m.LineCount, kClassSysMessage::MaxLines);
  EXPECT_EQ(m.Lines[19], QString(69, QLatin1Char('j')));
}
