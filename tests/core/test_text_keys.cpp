/*
 * Checks how names are reduced to keys, together with the cleaning of blanks, line breaks,
 * accents, case and quotes. The compare key drops blanks and punctuation, so two names count as
 * the same when their keys are equal, while the search key keeps the words apart and some symbols
 * in place. The helpers differ in which characters they fold and in what they do with a tab, so
 * swapping one for another changes results, and keys already stored would no longer match.
 */
#include <gtest/gtest.h>

#include "zodov_functions_text.h"

namespace {

using zorvtext::U;

TEST(TextKeys, CompareKeyAgainstSearchKey)
{
  struct Case { const char *text; const char *compareKey; const char *searchKey; };
  // The two keys also differ in case and symbols: the compare key turns "ÿ" into "Ÿ" and drops "#"
  // and "+", while the search key leaves all of these as they are. "Å" and "Ý" keep their marks in
  // both.
  const Case cases[] = {
      {"", "", ""},
      {"     ", "", ""},
      {"a", "A", "A"},
      {"Aprovar pedido", "APROVARPEDIDO", "APROVAR PEDIDO"},
      {"  Aprovar\r\n  pedido\t ", "APROVARPEDIDO", "APROVAR PEDIDO"},
      {"Ação Crítica", "ACAOCRITICA", "ACAO CRITICA"},
      {"ação-crítica", "ACAOCRITICA", "ACAOCRITICA"},
      {"Pedido #2", "PEDIDO2", "PEDIDO #2"},
      {"A+B @ C$*", "ABC", "A+B @ C$*"},
      {"x.y,z_w/v\\u^%&'\"", "XYZWVU", "XYZWVU"},
      {"a - b", "AB", "A  B"},                 // the hyphen goes after the blanks were reduced
      {"îndice", "ÎNDICE", "îNDICE"},           // î is not folded; search key upper-cases a-z only
      {"Straße", "STRAßE", "STRAßE"},            // no "SS"
      {"µm ÿ œuvre ñ", "µMŸŒUVREN", "µM ÿ œUVRE N"},
      {"Äpfel Öl Über", "APFELOLUBER", "APFEL OL UBER"},
      {"Åsa Ýr", "ÅSAÝR", "ÅSA ÝR"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(StrMakeCompareKey(U(c.text)), U(c.compareKey)) << c.text;
    EXPECT_EQ(StrMakeSearchKey(U(c.text)), U(c.searchKey)) << c.text;
  }
}

TEST(TextKeys, NamesThatCountAsTheSame)
{
  // Each spelling below must come down to EMITIRNOTAFISCAL, whatever its case, accents, separators
  // or breaks.
  const QString key = StrMakeCompareKey(U("Emitir Nota Fiscal"));
  for (const char *same : {"emitir nota fiscal", "EMITIR-NOTA-FISCAL", "Emitir_Nota.Fiscal", "  Êmitir\tNota\r\nFiscal ",
                           "émitir nôta físcal", "EmitirNotaFiscal"})
    EXPECT_EQ(StrMakeCompareKey(U(same)), key) << same;
  // "Í" folds to "I" but "Î" does not, so the keys are INDICE and ÎNDICE.
  EXPECT_NE(StrMakeCompareKey(U("Índice")), StrMakeCompareKey(U("Îndice")));
  EXPECT_NE(StrMakeCompareKey(U("Pedido 1")), StrMakeCompareKey(U("Pedido 2")));
}

TEST(TextKeys, BlankNormalisation)
{
  struct Case { const char *text; const char *normal; };
  // A line break becomes a blank, but a tab is removed without one, so words parted only by a tab
  // run together. In "a\t \tb" the blank between the tabs is what keeps the letters apart.
  const Case cases[] = {
      {"", ""},
      {" ", ""},
      {"\r\n\tName\t\r\n", "Name"},
      {"one\r\ntwo", "one two"},
      {"one\r\n two", "one two"},
      {"one\n\rtwo", "one two"},
      {"one\rtwo\nthree", "one two three"},
      {"tab\tbetween", "tabbetween"},
      {"vertical\vtab", "verticaltab"},
      {"a  b   c", "a b c"},
      {"a\t \tb", "a b"},
      {"a\f b", "a\f b"},        // other control characters inside stay
  };
  for (const Case &c : cases)
    EXPECT_EQ(StrNormalizeBlanks(U(c.text)), U(c.normal)) << c.text;

  // 102238 is the longest run that still ends as one blank. With the check after the loop it pins
  // the exact limit, so changing the number or the widths of the passes can break this test.
  for (int run : {2, 9, 10, 40, 1000, 102238})
    EXPECT_EQ(StrNormalizeBlanks(QStringLiteral("a") + QString(run, ' ') + QStringLiteral("b")), QStringLiteral("a b")) << run;
  // The fixed passes stop short of very long runs.
  EXPECT_EQ(StrNormalizeBlanks(QStringLiteral("a") + QString(102239, ' ') + QStringLiteral("b")), QStringLiteral("a  b"));
}

TEST(TextKeys, LineBreaksBecomeOneBlankEach)
{
  // A pair in either order gives one blank and a lone CR or LF gives one as well, while the tab
  // and the vertical tab vanish.
  EXPECT_EQ(StrReplaceLineBreaks(U("a\r\nb\n\rc\rd\ne\tf\vg")), U("a b c d efg"));
  EXPECT_EQ(StrReplaceLineBreaks(U("\n\r\n")), U("  "));  // CR LF is taken first
}

TEST(TextKeys, AccentFoldingKeepsCase)
{
  EXPECT_EQ(StrRemoveAccents(U("ÃÂÁÀÄ ÊÉÈË ÍÌÏ ÕÔÓÒÖ ÚÙÜ Ç Ñ")), U("AAAAA EEEE III OOOOO UUU C N"));
  EXPECT_EQ(StrRemoveAccents(U("ãâáàä êéèë íìï õôóòö úùü ç ñ")), U("aaaaa eeee iii ooooo uuu c n"));
  // These letters are outside the folded set and pass unchanged, which is why names that differ
  // only in them get different compare keys.
  EXPECT_EQ(StrRemoveAccents(U("Îî Ûû Ýý ÿ Åå ß")), U("Îî Ûû Ýý ÿ Åå ß"));
}

TEST(TextKeys, ProgramUpperCaseStaysInTheCodePage)
{
  struct Case { const char *text; const char *upper; };
  // One character gives one character, so "ß" does not become "SS". "µ" stays because its Unicode
  // capital is a Greek letter outside the code page, and the Cyrillic letter stays too.
  const Case cases[] = {
      {"ação é ç", "AÇÃO É Ç"}, {"straße", "STRAßE"}, {"µ", "µ"}, {"ÿ š ž œ", "Ÿ Š Ž Œ"},
      {"já está", "JÁ ESTÁ"}, {"ñandú", "ÑANDÚ"}, {"я", "я"}, {"", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(StrToUpper(U(c.text)), U(c.upper)) << c.text;
}

TEST(TextKeys, RemoveQuotesCleansTypedNames)
{
  EXPECT_EQ(StrRemoveQuotes(U("  Rock'n roll  ")), U("Rockn roll"));
  EXPECT_EQ(StrRemoveQuotes(U("say \"hi\"")), U("say hi"));
  EXPECT_EQ(StrRemoveQuotes(U("a ' b")), U("a  b"));     // blanks that meet later stay
  EXPECT_EQ(StrRemoveQuotes(U("a\tb")), U("a b"));       // a tab becomes a blank here
  // Line breaks survive here, unlike in StrNormalizeBlanks, so a name of several lines keeps them.
  EXPECT_EQ(StrRemoveQuotes(U("one\r\ntwo")), U("one\r\ntwo"));
  EXPECT_EQ(StrRemoveQuotes(U("a     b")), U("a b"));
}

TEST(TextKeys, SingleAlnumAndPortNumberTests)
{
  struct Alnum { const char *text; bool ok; };
  // Blanks around the character are ignored, but only A to Z and 0 to 9 count: a caller that
  // accepts small letters has to upper-case them first.
  const Alnum alnum[] = {{"G", true}, {" 7 ", true}, {"Z", true}, {"0", true}, {"g", false},
                         {"É", false}, {"AB", false}, {"", false}, {"-", false}};
  for (const Alnum &c : alnum)
    EXPECT_EQ(StrIsSingleAlnum(U(c.text)), c.ok) << c.text;

  struct Port { const char *text; bool ok; };
  // Digits only, with no trimming: a blank or a sign is refused. "00" passes and "0" doesn't, so
  // the answer goes by the text and not by the number's value.
  const Port ports[] = {{"00", true}, {"1521", true}, {"3306", true}, {"0", false}, {"", false},
                        {" 1521", false}, {"-1", false}, {"15.21", false}, {"+5", false}};
  for (const Port &c : ports)
    EXPECT_EQ(StrIsNumberNotZero(U(c.text)), c.ok) << c.text;
}

}  // namespace
