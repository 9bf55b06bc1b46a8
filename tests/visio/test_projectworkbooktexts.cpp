#include <gtest/gtest.h>

#include "kclasszorvshared.h"

namespace {

TEST(ProjectWorkbookTexts, CleaningTrimsJoinsLinesDropsTabsAndQuotesAndFoldsBlankRuns)
{
  const struct {
    QString in, out;
  } cases[] = {
      {"  \t nome \r\n", "nome"},
      {"a\r\nb\n\rc\rd\ne", "a b c d e"},
      {"a\tb\vc", "abc"},
      {"d'agua", "d agua"},
      {"a  b", "a b"},
      {"a" + QString(38, ' ') + "b", "a b"},
      {"Review 'x'  contract", "Review x contract"},
      {"barra \\ e ; ponto", "barra \\ e ; ponto"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(kClassZorvShared::CleanText(c.in), c.out) << c.in.toStdString();
  EXPECT_EQ(kClassZorvShared::CleanAndCut(QString(100, 'x'), 90).size(), 90);
  EXPECT_EQ(kClassZorvShared::CleanAndCut(QString(), 90), "");
}

TEST(ProjectWorkbookTexts, TitleCaseCapitalisesTheFirstWordAndLaterWordsOfFourOrMore)
{
  EXPECT_EQ(kClassZorvShared::ToTitleCase("quarterly SALES review"), "Quarterly Sales Review");
  EXPECT_EQ(kClassZorvShared::ToTitleCase("contas DE luz e agua"), "Contas de luz e Agua");
  EXPECT_EQ(kClassZorvShared::ToTitleCase("de paris and rome"), "De Paris and Rome");
  EXPECT_EQ(kClassZorvShared::ToTitleCase("um\r\nDOIS\ttres"), "Um\r\nDois\tTres");
}

TEST(ProjectWorkbookTexts, ANameBreaksAtOneBlankAfterTheIdentifierAndFiveMorePlaces)
{
  const struct {
    QString in;
    int prefix;
    QString out;
  } cases[] = {
      {"Approve order", 0, "Approve\r\norder"},
      {"Do the work", 0, "Do the\r\nwork"},
      {"Review contract", 0, "Review\r\ncontract"},
      {"1.2. Check order", 3, "1.2. Check\r\norder"},
      {"ab", 0, "ab"},
      {"semblank", 0, "semblank"},
      {"Do it", 0, "Do it"},  // the only blank is too early and none follows
      {"Uma a b", 0, "Uma a\r\nb"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(kClassZorvShared::BreakNameLine(c.in, c.prefix), c.out) << c.in.toStdString();
  EXPECT_EQ(kClassZorvShared::FindNextBlank("a b c", 2), 4);
  EXPECT_EQ(kClassZorvShared::FindNextBlank("a b c", 4), 0);
  EXPECT_TRUE(kClassZorvShared::TextsEqualNoCase(QString::fromUtf8("nível"), QString::fromUtf8("NÍVEL")));
}

}  // namespace
