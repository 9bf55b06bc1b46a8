/*
 * Turns the manual's data into what a table writer needs: a fixed layout per table kind and a flat
 * list of cells, row after row. OxbelTable and OxbelTableCells are keyed by the same enum and have
 * to agree, because the flat list carries no column count: the cells of a row must match the
 * number of widths in the layout. Numbered kinds go through NumberedRows, and small text helpers
 * merge several fields into one cell. Nothing is kept between calls but the layouts, which are
 * built once.
 */
#include "oxbelmanualtables.h"

#include <QHash>

namespace {

const QString L = QStringLiteral("Left");
const QString C = QStringLiteral("Center");
// Character 11 is the vertical tab, which Word shows as a line break inside a paragraph, so a
// two-line header stays one text.
const QChar kLineBreak(11);

QString TopicNumber(int topic, qsizetype n)
{
  return QString::number(topic) + u'.' + QString::number(n);
}

// Numbered rows of the given columns; the stand-in row when there is none.
QStringList NumberedRows(int topic, qsizetype first, const QList<QStringList> &columns,
                         const QStringList &emptyRow)
{
  // The first column decides the row count: a shorter column is filled with empty cells by
  // value(i), and entries of a longer one past that count are dropped.
  const qsizetype count = columns.isEmpty() ? 0 : columns.front().size();
  if (count == 0)
    return emptyRow;
  QStringList cells;
  cells.reserve(count * (columns.size() + 1));
  for (qsizetype i = 0; i < count; ++i) {
    // first is the count of rows already numbered under the topic, and i starts at zero, hence the
    // + 1: topic 6 with first 3 begins at "6.4".
    cells << TopicNumber(topic, first + i + 1);
    for (const QStringList &c : columns)
      cells << c.value(i);
  }
  return cells;
}

QStringList NotApplicableRow(int columns)
{
  QStringList row{QString(), kOxbelNotApplicable};
  while (row.size() < columns)
    row << QString();
  return row;
}

}  // namespace

// The layouts are built on the first call and never changed, so the returned reference stays valid
// for later calls. Within one layout the four lists have one entry per column, and the widths add
// up to 100.
const kOxbelTable &OxbelTable(kOxbelTableKind kind)
{
  using K = kOxbelTableKind;
  static const QHash<int, kOxbelTable> tables = {
      {int(K::Revision),
       {{"10", "28", "18", "22", "22"},
        {C, C, C, C, C},
        {"Revisão", "Vigência", "Área Gestora", "Ciclo de Vida",
         QStringLiteral("Próxima revisão/") + kLineBreak + QStringLiteral("revalidação prevista")},
        {C, C, C, C, C}}},
      {int(K::RevisionReason), {{"56", "44"}, {L, L}, {"Motivo da Revisão", "Nº DDE/DDA/DOM/DDO/Protocolo"}, {L, C}}},
      {int(K::Areas), {{"100"}, {L}, {"Áreas intervenientes"}, {L}}},
      {int(K::Interfaces), {{"100"}, {L}, {"Interfaces"}, {L}}},
      {int(K::Publication), {{"54", "46"}, {L, L}, {"Publicado por", "Data da Publicação"}, {L, L}}},
      {int(K::Objectives), {{"8", "46", "46"}, {L, L, L}, {"", "Objetivo", "Descrição"}, {C, L, L}}},
      {int(K::Indicators),
       {{"8", "24", "28", "20", "20"},
        {C, L, L, C, C},
        {"", "Indicador", "Fórmula", QStringLiteral("Unidade") + kLineBreak + QStringLiteral("de medida"),
         QStringLiteral("Frequência") + kLineBreak + QStringLiteral("de medição")},
        {C, L, L, C, C}}},
      {int(K::Periodicity),
       {{"8", "16", "38", "38"}, {C, C, C, C}, {"", "Periodicidade", "Ação", "Prazo"}, {C, C, C, C}}},
      {int(K::Inputs), {{"8", "72", "20"}, {L, L, L}, {"", "Entradas", "Tipo"}, {C, L, L}}},
      {int(K::Outputs), {{"8", "72", "20"}, {L, L, L}, {"", "Saídas", "Tipo"}, {C, L, L}}},
      {int(K::Approvals), {{"8", "46", "46"}, {L, L, L}, {"", "Cargo", "Alçada"}, {C, L, L}}},
      {int(K::Legislation), {{"8", "46", "46"}, {L, L, L}, {"", "Normativo", "Descrição"}, {C, L, L}}},
      {int(K::InternalRules), {{"8", "92"}, {L, L}, {"", "Descrição"}, {C, L}}},
      {int(K::Systems), {{"8", "46", "46"}, {L, L, L}, {"", "Sistema", "Descrição"}, {C, L, L}}},
      {int(K::Documents), {{"8", "46", "46"}, {L, L, L}, {"", "Documento", "Links do documento"}, {C, L, L}}},
      {int(K::Concepts), {{"8", "32", "60"}, {L, L, L}, {"", "Conceito", "Descrição"}, {C, L, L}}},
      {int(K::Activities), {{"8", "46", "46"}, {L, L, L}, {"", "Atividade", "Tarefas da atividade"}, {C, L, L}}},
  };
  // The iterator is dereferenced without a test for a miss, so a new enumerator needs its entry in
  // the map before it is asked for here.
  return *tables.constFind(int(kind));
}

QString OxbelValidityText(const QString &controlText2)
{
  if (controlText2 == kOxbelNotApplicable)
    return controlText2;
  return QStringLiteral("A partir de ") + controlText2;
}

// With both texts empty the result is empty too, since the first test then returns the empty name.
QString OxbelApprovalText(const QString &name, const QString &description)
{
  if (description.isEmpty())
    return name;
  return name.isEmpty() ? description : name + QStringLiteral(": ") + description;
}

QString OxbelRuleText(const QString &name, const QString &description)
{
  if (name.isEmpty() && description.isEmpty())
    return QStringLiteral("Descrição da norma interna não preenchida");
  return OxbelApprovalText(name, description);
}

// Empty links are dropped before joining, so a missing second link leaves no blank line: "a", ""
// and "b" give "a", one vertical tab and "b". Three empty links give an empty text.
QString OxbelLinksText(const QString &link1, const QString &link2, const QString &link3)
{
  QStringList links;
  for (const QString *l : {&link1, &link2, &link3})
    if (!l->isEmpty())
      links << *l;
  return links.join(kLineBreak);
}

QString OxbelJoinCellTexts(const QStringList &cells)
{
  return cells.join(QStringLiteral(", "));
}

QStringList OxbelTableCells(kOxbelTableKind kind, const kOxbelManualData &d, int topic)
{
  using K = kOxbelTableKind;
  const QStringList &t = d.ControlTexts;
  auto text = [&t](int k) { return t.value(k - 1, kOxbelNotApplicable); };
  const QStringList three = NotApplicableRow(3);
  switch (kind) {
    case K::Revision:
      return {text(1), OxbelValidityText(text(2)), text(3), text(4), text(5)};
    case K::RevisionReason:
      return {text(6), text(7)};
    case K::Publication:
      return {text(8), text(9)};
    case K::Areas:
      return d.LaneUnits.isEmpty() ? QStringList{kOxbelNotApplicable} : d.LaneUnits;
    case K::Interfaces:
      return d.LinkEvents.isEmpty() ? QStringList{kOxbelNotApplicable} : d.LinkEvents;
    case K::Objectives:
      return NumberedRows(topic, 0, {d.Objectives.Names, d.Objectives.Descriptions}, three);
    case K::Indicators:
      return NumberedRows(topic, 0,
                          {d.IndicatorNames, d.IndicatorFreeText1, d.IndicatorFreeText2, d.IndicatorFreeText3},
                          NotApplicableRow(5));
    case K::Periodicity:
      return NumberedRows(topic, 0, {d.TimerTexts, d.TimerFreeText2, d.TimerFreeText3}, NotApplicableRow(4));
    case K::Inputs:
      return NumberedRows(topic, 0, {d.InputNames, d.InputTypeNames}, three);
    case K::Outputs:
      return NumberedRows(topic, d.InputNames.size(), {d.OutputNames, d.OutputTypeNames}, three);
    case K::Approvals: {
      QStringList texts;
      // ApprovalNames sets the number of rows, and the joined texts are built to the same length;
      // value(i) gives an empty text where an origin list is shorter.
      for (qsizetype i = 0; i < d.ApprovalNames.size(); ++i)
        texts << OxbelApprovalText(d.ApprovalOriginNames.value(i), d.ApprovalOriginDescriptions.value(i));
      return NumberedRows(topic, 0, {d.ApprovalNames, texts}, three);
    }
    case K::Legislation:
      return NumberedRows(topic, 0, {d.Legislation.Names, d.Legislation.Descriptions}, three);
    case K::InternalRules: {
      QStringList texts;
      for (qsizetype i = 0; i < d.InternalRules.Names.size(); ++i)
        texts << OxbelRuleText(d.InternalRules.Names.at(i), d.InternalRules.Descriptions.value(i));
      return NumberedRows(topic, 0, {texts}, NotApplicableRow(2));
    }
    case K::Systems:
      return NumberedRows(topic, 0, {d.Systems.Names, d.Systems.Descriptions}, three);
    case K::Documents: {
      QStringList links;
      for (qsizetype i = 0; i < d.DocumentNames.size(); ++i)
        links << OxbelLinksText(d.DocumentLink1.value(i), d.DocumentLink2.value(i), d.DocumentLink3.value(i));
      return NumberedRows(topic, 0, {d.DocumentNames, links}, three);
    }
    case K::Concepts:
      return NumberedRows(topic, 0, {d.Concepts.Names, d.Concepts.Descriptions}, three);
    case K::Activities:
      return NumberedRows(topic, 0, {d.ActivityNames, d.ActivitySteps}, three);
  }
  // Reached only by a value outside the enum, as each enumerator returns inside the switch.
  return {};
}
