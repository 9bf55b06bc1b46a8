/*
 * Checks helpers that build titles, captions, wrapped text, grouped numbers and unset markers
 * against exact expected strings. Each test walks one or more tables or a few literals, turns them
 * into QStrings with U, and compares the result. The table loops print the input on failure, which
 * is how a bad row is found. The two number tests go through their table twice: first in the
 * locale already in force, which the first column expects to group with points, then under the C
 * locale through ScopedLocale.
 */
#include <gtest/gtest.h>

#include <limits>

#include "programlocale.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_text.h"

namespace {

using zorvtext::U;
const QString kCrLfText = QStringLiteral("\r\n");

// Holds a program locale for one scope and puts the former one back on destruction, so a test that
// leaves early does not change the number texts of later tests.
class ScopedLocale {
 public:
  // The old locale has to be read in the initialiser, before the body replaces it; otherwise the
  // destructor would restore the new one.
  explicit ScopedLocale(const QLocale &l) : saved_(ProgramLocale()) { SetProgramLocale(l); }
  ~ScopedLocale() { SetProgramLocale(saved_); }
 private:
  QLocale saved_;
};

TEST(TextTitles, SpacedCapitals)
{
  struct Case { const char *text; bool lead; const char *title; };
  // The text is trimmed, a line break becomes one blank, and a blank is put before each remaining
  // character, blanks included. So "Ab c" gives " A", " B", two blanks and " C"; the lead flag
  // adds two more blanks in front, even for empty text.
  const Case cases[] = {
      {"Ab c", false, " A B   C"},
      {"Ab c", true, "   A B   C"},
      {"", false, ""},
      {"", true, "  "},
      {"   ab\r\ncd  ", false, " A B   C D"},
      {"ação", false, " A Ç Ã O"},
      {"straße", false, " S T R A ß E"},
      {"a\xF0\x9F\x98\x80", false, " A \xF0\x9F\x98\x80"},   // a surrogate pair stays whole
  };
  for (const Case &c : cases)
    EXPECT_EQ(StrLetterSpaceTitle(U(c.text), c.lead), U(c.title)) << c.text;
}

TEST(TextTitles, IndentedCapitals)
{
  // The flag turns letter spacing on. With it, 7 blanks of indent plus the blank before the first
  // letter make 8; without it, the capitals stay together.
  EXPECT_EQ(StrLetterSpaceIndent(U("word"), false, 3), U("   WORD"));
  EXPECT_EQ(StrLetterSpaceIndent(U("ab c"), true, 7), U("        A B   C"));
  EXPECT_EQ(StrLetterSpaceIndent(U(" ab"), false, 0), U(" AB"));  // not trimmed
  // A negative indent counts as zero.
  EXPECT_EQ(StrLetterSpaceIndent(U("ab"), false, -2), U("AB"));
  EXPECT_EQ(StrUpperIndented(U("manutenção")), U("   MANUTENÇÃO"));
}

TEST(TextTitles, CaptionWithColon)
{
  struct Case { const char *type; const char *name; const char *desc; const char *caption; };
  // A name equal to the type counts as no name, and the type itself is the last resort. Name and
  // description together are joined by a colon and a line break, with blank lines in the
  // description dropped. Four blanks shrink to one, so five leave that one plus the fifth. In the
  // last row the type differs in case, so the result is the name "Tarefa", not "tarefa".
  const Case cases[] = {
      {"Tarefa", "Tarefa", "", "Tarefa"},
      {"Tarefa", "", "Descrição", "Descrição"},
      {"Tarefa", "Tarefa", "Descrição", "Descrição"},
      {"Tarefa", "", "", "Tarefa"},
      {"Tarefa", "Aprovar", "", "Aprovar"},
      {"Tarefa", "Aprovar    pedido", "", "Aprovar pedido"},    // four blanks
      {"Tarefa", "Aprovar     pedido", "", "Aprovar  pedido"},  // five leave two
      {"Tarefa", " Aprovar ", "Texto", "Aprovar:\r\nTexto"},
      {"Tarefa", "Aprovar", "P1\r\n\r\nP2", "Aprovar:\r\nP1\r\nP2"},
      {"Tarefa", "Aprovar", "P1 \r\n\r\n\r\n\r\nP2", "Aprovar:\r\nP1\r\nP2"},
      {"tarefa", "Tarefa", "", "Tarefa"},                 // names compare exactly
  };
  for (const Case &c : cases)
    EXPECT_EQ(CaptionJoinWithColon(U(c.type), U(c.name), U(c.desc)), U(c.caption)) << c.name << "|" << c.desc;
}

TEST(TextTitles, CaptionWithLineBreak)
{
  // The two parts are treated differently: five blanks shrink to one in the first part but to two
  // in the second.
  EXPECT_EQ(CaptionJoinWithLineBreak(U("a     b"), U("c     d")), U("a b\r\nc  d"));
  EXPECT_EQ(CaptionJoinWithLineBreak(QString(), QString()), kCrLfText);
}

TEST(TextTitles, WordWrap)
{
  struct Case { const char *text; int width; const char *wrapped; };
  // With width 14, "Aprovar o" plus " pedido" would be 16, so the line breaks; "compra urgente" is
  // exactly 14 and fits. Lines may also break after a slash, and a backslash comes out as a slash.
  // Text over the width loses its own line breaks before wrapping, a longer word stays whole, and
  // a width of zero or less puts each word on its own line.
  const Case cases[] = {
      {"Aprovar o pedido de compra urgente", 14, "Aprovar o\r\npedido de\r\ncompra urgente"},
      {"a\tb\r\nc", 10, "a\tb\r\nc"},                    // not longer than the width: unchanged
      {"abcdef ", 6, "abcdef\r\n"},
      {"Compras/Vendas\\Estoque", 10, "Compras/\r\nVendas/\r\nEstoque"},
      {"a verylongwordhere b", 5, "a\r\nverylongwordhere\r\nb"},
      {"one\r\ntwo three four", 9, "one two\r\nthree\r\nfour"},
      {"ab cd", 0, "ab\r\ncd"},
      {"ab cd", -3, "ab\r\ncd"},
      {"", 0, ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(StrWordWrap(U(c.text), c.width), U(c.wrapped)) << c.text << " / " << c.width;

  // The length bound holds here because the longest word has 10 letters, less than the smallest
  // width; a longer word would exceed it.
  for (int width : {14, 17, 22}) {
    const QString wrapped = StrWordWrap(U("Conferir os documentos fiscais recebidos do fornecedor antes do pagamento"), width);
    EXPECT_FALSE(wrapped.endsWith(kCrLfText));
    for (const QString &line : wrapped.split(kCrLfText))
      EXPECT_LE(line.size(), width) << line.toStdString();
  }
}

TEST(TextTitles, FinalPeriodAndParenthesisMark)
{
  struct Period { const char *text; const char *out; };
  // The text is trimmed first, and blank text stays empty. A closing parenthesis does not count as
  // an ending, so it still gets a period.
  const Period periods[] = {{"Fim?", "Fim?"}, {"Fim", "Fim."}, {"Veja (x)", "Veja (x)."}, {"   ", ""},
                            {"  a  ", "a."}, {"", ""}, {"a;", "a;"}, {"a!", "a!"}, {"a:", "a:"}, {"a,", "a,"}};
  for (const Period &c : periods)
    EXPECT_EQ(StrEnsureFinalPeriod(U(c.text)), U(c.out)) << c.text;

  struct Paren { const char *text; const char *out; };
  // Both parentheses are needed, with the closing one last after trimming; otherwise the result is
  // empty, without even the line break.
  const Paren parens[] = {{"Tarefa (T)", "\r\n(T)"}, {"  Evento (E)  ", "\r\n(E)"}, {"(ab", ""},
                          {"sem parênteses)", ""}, {"()", "\r\n()"}, {"", ""}, {"Nada", ""},
                          {"Tarefa (\xF0\x9F\x98\x80)", "\r\n(\xF0\x9F\x98\x80)"}};
  for (const Paren &c : parens)
    EXPECT_EQ(StrGetParenSuffixLine(U(c.text)), U(c.out)) << c.text;
}

TEST(TextTitles, GroupedNumberTexts)
{
  struct Case { qint64 value; const char *ptBR; const char *c; };
  // The smallest qint64 has no positive counterpart in the type, so this row fails if the sign is
  // removed by plain negation.
  const Case cases[] = {
      {1000000, "1.000.000", "1,000,000"}, {999, "999", "999"}, {-1000, "-1.000", "-1,000"},
      {0, "0", "0"}, {1000, "1.000", "1,000"}, {-12, "-12", "-12"},
      {std::numeric_limits<qint64>::min(), "-9.223.372.036.854.775.808", "-9,223,372,036,854,775,808"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(StrFormatThousands(c.value), U(c.ptBR)) << c.value;
  ScopedLocale cLocale(QLocale::c());
  for (const Case &c : cases)
    EXPECT_EQ(StrFormatThousands(c.value), U(c.c)) << c.value;
}

TEST(TextTitles, GroupedFloatTexts)
{
  struct Case { double value; int digits; int decimals; const char *ptBR; const char *c; };
  // The digits value only decides whether to group: 3 gives "1234,5", while 7 still prints all
  // eight digits of 12345678. Negative decimals act as zero, and a value that rounds to zero loses
  // its minus. 2.5 and 0.125 are exact in binary, so they are true halves.
  const Case cases[] = {
      {1234, 7, 0, "1.234", "1,234"},
      {0, 7, 0, "0", "0"},
      {1234.567, 7, 2, "1.234,57", "1,234.57"},
      {1234.5, 3, 1, "1234,5", "1234.5"},               // no separators below four placeholders
      {-1234567.891, 7, 2, "-1.234.567,89", "-1,234,567.89"},
      {12345678, 7, 0, "12.345.678", "12,345,678"},      // more digits than placeholders
      {0.25, 1, 2, "0,25", "0.25"},
      {-0.4, 7, 0, "0", "0"},
      {3, 0, -1, "3", "3"},
      {2.5, 7, 0, "3", "3"},                             // halves round away from zero
      {0.125, 1, 2, "0,13", "0.13"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(StrFormatGroupedFloat(c.value, c.digits, c.decimals), U(c.ptBR)) << c.value;
  ScopedLocale cLocale(QLocale::c());
  for (const Case &c : cases)
    EXPECT_EQ(StrFormatGroupedFloat(c.value, c.digits, c.decimals), U(c.c)) << c.value;
  EXPECT_EQ(StrFormatGroupedFloat(std::numeric_limits<double>::quiet_NaN(), 7, 0), U("NAN"));
  EXPECT_EQ(StrFormatGroupedFloat(-std::numeric_limits<double>::infinity(), 7, 0), U("-INF"));
}

TEST(TextTitles, UnsetMarkers)
{
  struct Case { const char *text; bool unset; bool unsetOrZero; };
  // The marker must match in case. "0" and "x" count only in the wider check, and "00" in neither.
  const Case cases[] = {
      {"", true, true}, {"xxZORVxx", true, true}, {"XXZORVXX", false, false}, {"0", false, true},
      {"x", false, true}, {"{0A1B2C3D-0000-0000-0000-000000000001}", false, false}, {"00", false, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(StrIsUnset(U(c.text)), c.unset) << c.text;
    EXPECT_EQ(StrIsUnsetOrZero(U(c.text)), c.unsetOrZero) << c.text;
  }
}

}  // namespace
