/*
 * Checks the fixed layout of the manual's tables and the cells built from a kOxbelManualData,
 * without a database or Word. OxbelTable gives the headers, widths and alignments for a kind.
 * OxbelTableCells flattens the rows into one list, row after row, using the topic number it is
 * passed for the row numbers. The small text functions for approvals, rules, links and validity
 * are tested alone first and then through the cells that show their results.
 */
#include <gtest/gtest.h>

#include "oxbelmanualtables.h"

namespace {

using K = kOxbelTableKind;
const QString kTablesNA = QStringLiteral("Não se aplica");
// Character 11, the vertical tab, which Word takes as a line break inside a paragraph.
const QString VT(QChar(11));

TEST(OxbelTables, HeadersWidthsAndAlignments)
{
  // Widths are kept as texts and add up to 100 in each case below. An empty first header marks the
  // narrow column for the row number.
  struct Case {
    K kind;
    QStringList headers, widths;
    QString headerAlign, cellAlign;  // one letter per column
  };
  const Case cases[] = {
      {K::Revision,
       {"Revisão", "Vigência", "Área Gestora", "Ciclo de Vida", "Próxima revisão/" + VT + "revalidação prevista"},
       {"10", "28", "18", "22", "22"},
       "CCCCC",
       "CCCCC"},
      {K::RevisionReason, {"Motivo da Revisão", "Nº DDE/DDA/DOM/DDO/Protocolo"}, {"56", "44"}, "LL", "LC"},
      {K::Areas, {"Áreas intervenientes"}, {"100"}, "L", "L"},
      {K::Interfaces, {"Interfaces"}, {"100"}, "L", "L"},
      {K::Publication, {"Publicado por", "Data da Publicação"}, {"54", "46"}, "LL", "LL"},
      {K::Objectives, {"", "Objetivo", "Descrição"}, {"8", "46", "46"}, "LLL", "CLL"},
      {K::Indicators,
       {"", "Indicador", "Fórmula", "Unidade" + VT + "de medida", "Frequência" + VT + "de medição"},
       {"8", "24", "28", "20", "20"},
       "CLLCC",
       "CLLCC"},
      {K::Periodicity, {"", "Periodicidade", "Ação", "Prazo"}, {"8", "16", "38", "38"}, "CCCC", "CCCC"},
      {K::Inputs, {"", "Entradas", "Tipo"}, {"8", "72", "20"}, "LLL", "CLL"},
      {K::Outputs, {"", "Saídas", "Tipo"}, {"8", "72", "20"}, "LLL", "CLL"},
      {K::Approvals, {"", "Cargo", "Alçada"}, {"8", "46", "46"}, "LLL", "CLL"},
      {K::Legislation, {"", "Normativo", "Descrição"}, {"8", "46", "46"}, "LLL", "CLL"},
      {K::InternalRules, {"", "Descrição"}, {"8", "92"}, "LL", "CL"},
      {K::Systems, {"", "Sistema", "Descrição"}, {"8", "46", "46"}, "LLL", "CLL"},
      {K::Documents, {"", "Documento", "Links do documento"}, {"8", "46", "46"}, "LLL", "CLL"},
      {K::Concepts, {"", "Conceito", "Descrição"}, {"8", "32", "60"}, "LLL", "CLL"},
      {K::Activities, {"", "Atividade", "Tarefas da atividade"}, {"8", "46", "46"}, "LLL", "CLL"},
  };
  // Spells out the short form: "CL" becomes Center, Left. Any letter other than C counts as Left.
  auto expand = [](const QString &letters) {
    QStringList out;
    for (QChar c : letters)
      out << (c == 'C' ? "Center" : "Left");
    return out;
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.headers.join('|').toStdString());
    const kOxbelTable &t = OxbelTable(c.kind);
    EXPECT_EQ(t.HeaderTexts, c.headers);
    EXPECT_EQ(t.Widths, c.widths);
    EXPECT_EQ(t.HeaderAlignments, expand(c.headerAlign));
    EXPECT_EQ(t.CellAlignments, expand(c.cellAlign));
  }
}

TEST(OxbelTables, RowNumbersAndTheStandInRows)
{
  kOxbelManualData d;
  // Names and types are parallel lists; the cells take one entry from each per row.
  d.InputNames = QStringList{"A", "B", "C"};
  d.InputTypeNames = QStringList{"Documento", "Documento", "Produto"};
  d.OutputNames = QStringList{"D", "E"};
  d.OutputTypeNames = QStringList{"Serviço", "Documento"};
  d.Objectives = {{"Reduzir"}, {"Em dias."}};
  EXPECT_EQ(OxbelTableCells(K::Inputs, d, 6),
            QStringList({"6.1", "A", "Documento", "6.2", "B", "Documento", "6.3", "C", "Produto"}));
  // Inputs and outputs share one numbering within the topic. Three inputs take 6.1 to 6.3, so the
  // first output is 6.4.
  EXPECT_EQ(OxbelTableCells(K::Outputs, d, 6), QStringList({"6.4", "D", "Serviço", "6.5", "E", "Documento"}));
  EXPECT_EQ(OxbelTableCells(K::Objectives, d, 3), QStringList({"3.1", "Reduzir", "Em dias."}));
  d.InputNames.clear();
  d.InputTypeNames.clear();
  // An empty list still gives one row, with no number and the text in the second cell.
  EXPECT_EQ(OxbelTableCells(K::Inputs, d, 6), QStringList({"", kTablesNA, ""}));
  // That row does not count: with no real inputs the outputs start at 6.1 again.
  EXPECT_EQ(OxbelTableCells(K::Outputs, d, 6).first(), "6.1");

  const kOxbelManualData empty;
  struct Case {
    K kind;
    QStringList cells;
  };
  // Tables with a number column leave it blank and fill just the second cell. Those without one,
  // such as Revision and Publication, repeat the text in all their cells.
  for (const Case &c : {Case{K::Indicators, {"", kTablesNA, "", "", ""}}, Case{K::Periodicity, {"", kTablesNA, "", ""}},
                        Case{K::InternalRules, {"", kTablesNA}}, Case{K::Activities, {"", kTablesNA, ""}},
                        Case{K::Areas, {kTablesNA}}, Case{K::Interfaces, {kTablesNA}},
                        Case{K::Revision, {kTablesNA, kTablesNA, kTablesNA, kTablesNA, kTablesNA}}, Case{K::Publication, {kTablesNA, kTablesNA}}})
    EXPECT_EQ(OxbelTableCells(c.kind, empty, 4), c.cells) << int(c.kind);
}

TEST(OxbelTables, ApprovalRuleLinkAndValidityTexts)
{
  EXPECT_EQ(OxbelApprovalText("Diretor", "Acima de 10 mil."), "Diretor: Acima de 10 mil.");
  EXPECT_EQ(OxbelApprovalText("Diretor", ""), "Diretor");
  EXPECT_EQ(OxbelApprovalText("", "Acima de 10 mil."), "Acima de 10 mil.");
  EXPECT_EQ(OxbelRuleText("Limite", "Até 5."), "Limite: Até 5.");
  EXPECT_EQ(OxbelRuleText("", "Até 5."), "Até 5.");
  EXPECT_EQ(OxbelRuleText("Limite", ""), "Limite");
  // Without a name and a description, a rule still gets a text, so its numbered row is not blank.
  EXPECT_EQ(OxbelRuleText("", ""), "Descrição da norma interna não preenchida");
  EXPECT_EQ(OxbelLinksText("", "https://b", ""), "https://b");
  // Empty links are skipped before joining, so no leading or doubled break appears.
  EXPECT_EQ(OxbelLinksText("a", "", "c"), "a" + VT + "c");
  EXPECT_EQ(OxbelValidityText(kTablesNA), kTablesNA);
  // Only the exact not-applicable text passes unchanged. In small letters it counts as an ordinary
  // value and gets the prefix.
  EXPECT_EQ(OxbelValidityText("não se aplica"), "A partir de não se aplica");
  EXPECT_EQ(OxbelValidityText("01/02/2024"), "A partir de 01/02/2024");
  EXPECT_EQ(OxbelJoinCellTexts({"A", "B"}), "A, B");
  EXPECT_EQ(OxbelJoinCellTexts({}), "");

  kOxbelManualData d;
  // The position decides the table: entries 0 to 4 fill Revision, 5 and 6 the reason, 7 and 8 the
  // publication. The tenth appears in none of the three.
  d.ControlTexts = QStringList({"3", "01/02/2024", "   ", "x\r\ny", kTablesNA, "6", "7", "8", "9", "10"});
  EXPECT_EQ(OxbelTableCells(K::Revision, d, 2),
            QStringList({"3", "A partir de 01/02/2024", "   ", "x\r\ny", kTablesNA}));
  EXPECT_EQ(OxbelTableCells(K::RevisionReason, d, 2), QStringList({"6", "7"}));
  EXPECT_EQ(OxbelTableCells(K::Publication, d, 2), QStringList({"8", "9"}));
  d.DocumentNames = QStringList{"Manual"};
  // The three link lists run parallel to the document names, so the empty links need entries too.
  d.DocumentLink1 = d.DocumentLink3 = QStringList{""};
  d.DocumentLink2 = QStringList{"https://zorv.example/m"};
  EXPECT_EQ(OxbelTableCells(K::Documents, d, 11), QStringList({"11.1", "Manual", "https://zorv.example/m"}));
  d.ApprovalNames = QStringList{"Gerente"};
  d.ApprovalOriginNames = QStringList{"Até 10 mil"};
  d.ApprovalOriginDescriptions = QStringList{""};
  // With an empty origin description, the limit's name stands alone, without a colon.
  EXPECT_EQ(OxbelTableCells(K::Approvals, d, 7), QStringList({"7.1", "Gerente", "Até 10 mil"}));
  // The first list holds names, the second descriptions. Rule 1 lacks both and gets the fixed
  // text; rule 2 shows its name.
  d.InternalRules = {{"", "Prazo"}, {"", ""}};
  EXPECT_EQ(OxbelTableCells(K::InternalRules, d, 9),
            QStringList({"9.1", "Descrição da norma interna não preenchida", "9.2", "Prazo"}));
}

}  // namespace
