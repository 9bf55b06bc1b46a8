/*
 * Builds the lists of columns a report can show, pairing a caption with an SQL expression.
 * Position is the key that ties the parts together: the default selections and the block of custom
 * columns refer to entries by index. A column added, removed or moved therefore requires those
 * indices, and the two constants for the custom block, to be adjusted with it. The expressions
 * rely on the query using the same table aliases.
 */
#include "reportcolumncatalogue.h"

#include "kzorv_functions.h"

namespace reportcatalogue {

namespace {

// Pads to two digits, so 1 becomes "01".
QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Appends count numbered columns whose captions and expressions count up in step from separate
// starts. Caption numbers have two digits; padExpression decides whether the number in the column
// name has them too. "Valor indicador " from 1 with tail "Value" and no padding gives "Valor
// indicador 01" over "OBJ.Bench1Value".
void Range(std::vector<kReportColumn> &out, const QString &caption, int captionFrom, const QString &expression,
           const QString &expressionTail, int expressionFrom, int count, bool padExpression)
{
  for (int i = 0; i < count; ++i) {
    const int e = expressionFrom + i;
    out.push_back({caption + Two(captionFrom + i),
                   expression + (padExpression ? Two(e) : QString::number(e)) + expressionTail});
  }
}

}  // namespace

// The order of the calls below fixes the indices. The entries before the custom fields take 0 to
// 51, the custom fields 52 to 111, and the rest 112 to 133.
std::vector<kReportColumn> ObjectColumns(unsigned char dialect)
{
  std::vector<kReportColumn> c;
  c.reserve(134);
  // Captions hold accented letters, so they are read as UTF-8.
  auto add = [&c](const char *caption, const QString &expression) {
    c.push_back({QString::fromUtf8(caption), expression});
  };
  add("Nome do grupo", "GRP.Name");
  add("Nome do modelo", "MOL.Name");
  add("Nível do modelo", "MOL.ModelLevel");
  add("Tipo do modelo", "MOLTYPE.Description");
  add("Nome do objeto", "OBJ.Name");
  add("Tipo do objeto", "TYP.Description");
  add("Subtipo do objeto", "OBJ.Subtype");
  add("Status do objeto", "OBJ.Status");
  add("Identificador", "OBJ.Identifier");
  add("Descrição", "OBJ.Description");
  add("GUID do objeto", "OBJ.ObjectID");
  add("Gestor", "OBJ.PersonResponsible");
  Range(c, QStringLiteral("Link "), 1, QStringLiteral("OBJ.Link"), QString(), 1, 3, false);
  Range(c, QStringLiteral("Título do link "), 1, QStringLiteral("OBJ.Link"), QStringLiteral("Title"), 1, 3, false);
  Range(c, QStringLiteral("Parâmetros link "), 1, QStringLiteral("OBJ.Link"), QStringLiteral("Parameter"), 1, 3,
        false);
  add("Sistema externo", "OBJ.ExternSystem");
  add("Bibliografia", "OBJ.LNCTitle");
  // The one expression here that depends on the dialect; its position, 23, does not.
  add("Versão", QStringLiteral("OBJ.") + GetReleaseColumnName(dialect));
  add("Palavras-chave", "OBJ.Keyword");
  add("Frequência mensal", "OBJ.FrequencyMonthly");
  add("Volume mensal", "OBJ.VolumeValue");
  Range(c, QStringLiteral("Valor indicador "), 1, QStringLiteral("OBJ.Bench"), QStringLiteral("Value"), 1, 4, false);
  Range(c, QStringLiteral("Unidade indicador "), 1, QStringLiteral("OBJ.Bench"), QStringLiteral("Unit"), 1, 4, false);
  Range(c, QStringLiteral("Descrição indicador "), 1, QStringLiteral("OBJ.Bench"), QStringLiteral("Desc"), 1, 4,
        false);
  add("Tempo de espera", "OBJ.TimeWait");
  add("Tempo de preparação", "OBJ.TimeOrientation");
  add("Tempo de processamento", "OBJ.TimeProcessing");
  add("Duração total", "OBJ.TimeThroughput");
  add("Custo de material", "OBJ.CostMaterial");
  add("Custo de pessoal", "OBJ.CostPersonnel");
  add("Custo operacional", "OBJ.CostOperating");
  add("Custo de energia", "OBJ.CostEnergy");
  add("Custo indireto", "OBJ.CostOverhead");
  add("Custo de depreciação", "OBJ.CostMaintenance");
  add("Custo financeiro", "OBJ.CostFinancial");
  add("Outros custos", "OBJ.CostOthers");
  add("Custo total", "OBJ.CostTotal");
  // Free fields 11 to 20 are not offered: captions 11-30 map to 21-40.
  Range(c, QStringLiteral("Texto customizado "), 1, QStringLiteral("OBJ.FreeText"), QString(), 1, 10, true);
  // Caption and field numbers part here: "Texto customizado 11" reads OBJ.FreeText21 and "Texto
  // customizado 30" reads OBJ.FreeText40.
  Range(c, QStringLiteral("Texto customizado "), 11, QStringLiteral("OBJ.FreeText"), QString(), 21, 20, true);
  // The text block has to come before the value block and both must stay whole, since
  // CustomLabelColumns walks the 60 entries as one run: 10 + 20 texts, then 10 + 20 values.
  Range(c, QStringLiteral("Valor customizado "), 1, QStringLiteral("OBJ.FreeValue"), QString(), 1, 10, true);
  Range(c, QStringLiteral("Valor customizado "), 11, QStringLiteral("OBJ.FreeValue"), QString(), 21, 20, true);
  add("Usuário criador", "OBJ.CreationUser");
  add("Computador criador", "OBJ.CreationMachine");
  add("Data de criação", "OBJ.CreationDate");
  add("Usuário última alteração", "OBJ.LastChangeUser");
  add("Computador alteração", "OBJ.LastChangeMachine");
  add("Data última alteração", "OBJ.LastChangeDate");
  add("GUID da ocorrência", "OCC.ObjectOccID");
  add("Tipo de ocorrência", "OCC.ObjectOccType");
  add("Posição X", "OCC.PositionX");
  add("Posição Y", "OCC.PositionY");
  add("Comprimento", "OCC.SizeX");
  add("Altura", "OCC.SizeY");
  add("Cor do objeto", "OCC.Color");
  add("Cor do cabeçalho", "OCC.ColorLaneHead");
  add("Linha da borda", "OCC.BorderLine");
  add("Espessura da borda", "OCC.BorderSize");
  add("Cor da borda", "OCC.BorderColor");
  add("Estilo da borda", "OCC.BorderStyle");
  add("Nome da fonte", "OCC.FontName");
  add("Tamanho da fonte", "OCC.FontSize");
  add("Cor da fonte", "OCC.FontColor");
  add("Estilo da fonte", "OCC.FontStyle");
  return c;
}

// Both ends of a relationship appear in one row, so origin and destination each have an object
// alias and a type alias of their own, while TYP is the type of the relationship itself.
std::vector<kReportColumn> RelationshipColumns()
{
  static const char *const kColumns[][2] = {
      {"Nome do grupo", "GRP.Name"},
      {"Nome do modelo", "MOL.Name"},
      {"Nível do modelo", "MOL.ModelLevel"},
      {"Tipo do modelo", "MOL_TYPE.Description"},
      {"Origem: Nome do objeto", "ORIGIN.Name"},
      {"Origem: Tipo do objeto", "ORIG_TYPE.Description"},
      {"Origem: Identificador", "ORIGIN.Identifier"},
      {"Origem: Descrição", "ORIGIN.Description"},
      {"Tipo do relacionamento", "TYP.Description"},
      {"Destino: Nome do objeto", "DESTINY.Name"},
      {"Destino: Tipo do objeto", "DEST_TYPE.Description"},
      {"Destino: Identificador", "DESTINY.Identifier"},
      {"Destino: Descrição", "DESTINY.Description"},
      {"Nome do relacionamento", "CXN.Name"},
      {"Identificador", "CXN.Identifier"},
      {"Descrição", "CXN.Description"},
      {"Quantidade", "CXN.FreeValue01"},
      {"Consumo de FTEs", "CXN.FreeValue02"},
      {"Probabilidade", "CXN.FreeValue03"},
  };
  std::vector<kReportColumn> c;
  for (const auto &row : kColumns)
    c.push_back({QString::fromUtf8(row[0]), QString::fromLatin1(row[1])});
  return c;
}

// Indices into ObjectColumns: group and model name, model type, then the object's name, type,
// identifier and description.
std::vector<int> DefaultObjectColumns() { return {0, 1, 3, 4, 5, 8, 9}; }

// Indices into RelationshipColumns: group, model, origin name, relationship type and destination
// name.
std::vector<int> DefaultRelationshipColumns() { return {0, 1, 4, 8, 9}; }

QStringList CustomLabelColumns()
{
  QStringList out;
  // The default dialect is enough, because the release column lies outside the custom block.
  const auto columns = ObjectColumns();
  for (int i = 0; i < kCustomObjectColumnCount; ++i)
    out << columns[kFirstCustomObjectColumn + i].Expression.mid(4) + QStringLiteral("Label");
  return out;
}

// With an empty label, "Texto customizado 11" becomes "==== Texto customizado 11", which keeps the
// unused field recognisable in the list.
QString CustomCaption(const QString &label, const QString &defaultCaption)
{
  return label.isEmpty() ? QStringLiteral("==== ") + defaultCaption : label;
}

}  // namespace reportcatalogue
