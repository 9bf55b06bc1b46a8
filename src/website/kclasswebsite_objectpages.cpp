#include "kclasswebsite_objectpages.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <iterator>

#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_lookups.h"
#include "kzorv_functions.h"
#include "webescape.h"
#include "websiteobjects.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_text.h"

const QString kClassWebsite::ObjectPages::TextPublishingProperties =
    QStringLiteral("Publicando propriedades do objeto");
const QString kClassWebsite::ObjectPages::TextObjectDetail = QStringLiteral("Detalhamento do objeto");
const QString kClassWebsite::ObjectPages::TextPropertiesCaption = QStringLiteral("Propriedades do objeto");
const QString kClassWebsite::ObjectPages::TextHintObject = QStringLiteral("Clique para detalhes do objeto");
const QString kClassWebsite::ObjectPages::TextHintModel = QStringLiteral("Clique para visualizar modelo");
const QString kClassWebsite::ObjectPages::TextHintLink = QStringLiteral("Clique para abrir o link");

namespace {

// True when the file (through its real path) is one of the site's own: in
// one of its folders or the run's stage, or one of its root pages.
bool IsSiteOwnFile(const QString &root, const QString &file)
{
  const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
  QString path = QFileInfo(file).canonicalFilePath();
  if (path.isEmpty())
    path = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
  for (const QString &base : {canonicalRoot, QDir::cleanPath(root)}) {
    if (base.isEmpty() || !path.startsWith(base + QLatin1Char('/')))
      continue;
    const QStringList parts = path.mid(base.size() + 1).split(QLatin1Char('/'));
    const QString &first = parts.first();
    if (parts.size() > 1)
      return first == QLatin1String(websitefiles::kData) || first == QLatin1String(websitefiles::kStyles) ||
             first == QLatin1String(websitefiles::kImages) ||
             first.startsWith(QLatin1String(websitefiles::kStagePrefix));
    for (const char *page : {"Index.html", "Welcome.html", "Explorer.html", "Explorer_Html.html", "Explorer.js"})
      if (first == QLatin1String(page))
        return true;
  }
  return false;
}

const QString kStyleHref = QStringLiteral("../ZORV_Styles/Style_Object.css");
const QString kIconHref = QStringLiteral("../ZORV_Styles/Style_Icon.png");

const kClassWebsite::ObjectPages::PropertyRow kRows[] = {
    {"Name", "Nome do objeto"},
    {"ObjectType", "Tipo de objeto"},
    {"Identifier", "Identificador"},
    {"Description", "Descrição"},
    {"ModelIDChild", "Modelo de subnível"},
    {"ModelIDAlloc", "Modelo de visão detalhada"},
    {"Status", "Status do objeto"},
    {"FullName", "Nome completo"},
    {"Example", "Exemplo"},
    {"Author", "Autor da informação"},
    {"PersonResponsible", "Pessoa responsável"},
    {"Link1", "Especificação do Link #1"},
    {"Link1Title", "Título do Link #1"},
    {"Link1Parameter", "Parâmetros do Link #1"},
    {"Link2", "Especificação do Link #2"},
    {"Link2Title", "Título do Link #2"},
    {"Link2Parameter", "Parâmetros do Link #2"},
    {"Link3", "Especificação do Link #3"},
    {"Link3Title", "Título do Link #3"},
    {"Link3Parameter", "Parâmetros do Link #3"},
    {"ExternSystem", "Nome do sistema"},
    {"LNCTitle", "Título do sistema"},
    {nullptr, "Versão do sistema"},  // the release column
    {"Keyword", "Palavras-chave"},
    {"FrequencyMonthly", "Frequência de execução"},
    {"VolumeValue", "Volume de execução"},
    {"Bench1Value", "Valor do KPI #1"},
    {"Bench1Unit", "Unidade do KPI #1"},
    {"Bench1Desc", "Descrição do KPI #1"},
    {"Bench2Value", "Valor do KPI #2"},
    {"Bench2Unit", "Unidade do KPI #2"},
    {"Bench2Desc", "Descrição do KPI #2"},
    {"Bench3Value", "Valor do KPI #3"},
    {"Bench3Unit", "Unidade do KPI #3"},
    {"Bench3Desc", "Descrição do KPI #3"},
    {"Bench4Value", "Valor do KPI #4"},
    {"Bench4Unit", "Unidade do KPI #4"},
    {"Bench4Desc", "Descrição do KPI #4"},
    {"TimeWait", "Tempo de espera"},
    {"TimeOrientation", "Tempo de orientação"},
    {"TimeProcessing", "Tempo de processamento"},
    {"TimeThroughput", "Duração total"},
    {"CostMaterial", "Custo de material"},
    {"CostPersonnel", "Custo de pessoal"},
    {"CostOperating", "Custo operacional"},
    {"CostEnergy", "Custo de energia"},
    {"CostOverhead", "Custo indireto"},
    {"CostMaintenance", "Custo de depreciação"},
    {"CostFinancial", "Custo financeiro"},
    {"CostOthers", "Outros custos"},
    {"CostTotal", "Custo total"},
};

const char *const kStatusNames[] = {
    "Não especificado", "Círculo azul",      "Círculo verde",    "Círculo amarelo", "Círculo vermelho",
    "Círculo roxo",     "Círculo cinza",     "Bandeira azul",    "Bandeira verde",  "Bandeira amarela",
    "Bandeira vermelha", "Bandeira roxa",    "Bandeira cinza",   "Triângulo azul",  "Triângulo verde",
    "Triângulo amarelo", "Triângulo vermelho", "Triângulo roxo", "Triângulo cinza"};

QString TableEnd(const QString &sep)
{
  return QStringLiteral("  </tbody>") + sep + QStringLiteral("</table>") + sep + QStringLiteral("<br>") + sep +
         QStringLiteral("<br>") + sep;
}

// The text of a number; false for a value that is no whole number.
bool WholeNumber(const QVariant &value, int &number)
{
  bool ok = false;
  number = value.toString().trimmed().toInt(&ok);
  return ok;
}
}  // namespace

kClassWebsite::ObjectPages::ObjectPages(kClassWebsite &s, Run &r) : site(s), run(r) {}

const kClassWebsite::ObjectPages::PropertyRow *kClassWebsite::ObjectPages::PropertyRows(int &count)
{
  count = int(std::size(kRows));
  return kRows;
}

QString kClassWebsite::ObjectPages::GetStatusMarkerName(int code)
{
  if (code < 0 || code >= int(std::size(kStatusNames)))
    return QStringLiteral("Status inválido");
  return QString::fromUtf8(kStatusNames[code]);
}

QString kClassWebsite::ObjectPages::Fold(const QString &text)
{
  QString v = text;
  v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  v.replace(QLatin1Char('\r'), QLatin1Char(' '));
  v.replace(QLatin1Char('\n'), QLatin1Char(' '));
  v.replace(QLatin1Char('\t'), QLatin1Char(' '));
  return v;
}

QString kClassWebsite::ObjectPages::ValueText(const QVariant &value, bool date)
{
  if (date && value.metaType().id() == QMetaType::QString) {
    // Stored as the SQL text on SQLite: shown as the program shows dates.
    const QString t = value.toString().trimmed();
    QDateTime d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid())
      d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (d.isValid())
      return VariantToText(QVariant(d));
  }
  return VariantToText(value);
}

int kClassWebsite::ObjectPages::ColumnIndex(const kAdoQuery &query, const QString &upperColumn)
{
  if (&query != indexedQuery_) {
    // Not the properties row: as the query itself finds it.
    for (int i = 0; i < query.FieldCount(); ++i)
      if (query.FieldName(i).toUpper() == upperColumn)
        return i;
    return -1;
  }
  return columns_.value(upperColumn, -1);
}

void kClassWebsite::ObjectPages::IndexColumns(const kAdoQuery &query)
{
  indexedQuery_ = &query;
  // Every page reads the same columns in one run: named once, found by hash.
  if (columns_.size() == query.FieldCount() && !columns_.isEmpty())
    return;
  columns_.clear();
  for (int i = 0; i < query.FieldCount(); ++i)
    columns_.insert(query.FieldName(i).toUpper(), i);
}

QString kClassWebsite::ObjectPages::MakePropertyRow(const kAdoQuery &query, const QString &column,
                                                    const QString &label, bool formatted)
{
  const QString upper = column.toUpper();
  const int index = ColumnIndex(query, upper);
  if (index < 0)
    return QString();
  const bool date = upper == QLatin1String("CREATIONDATE") || upper == QLatin1String("LASTCHANGEDATE");
  const QVariant raw = query.Field(index);
  const QString value = ValueText(raw, date);
  if (value.isEmpty())
    return QString();
  const kClassFormatHTML &f = site.Format;
  int number = 0;
  if (upper == QLatin1String("OBJECTTYPE")) {
    if (!WholeNumber(raw, number) || !run.methodology)
      return QString();
    const QString name = StrTrim(Fold(run.methodology->GetObjectTypeName(std::uint8_t(number & 0xFF), false)));
    return name.isEmpty() ? QString() : f.MakeTableRow2(label, name);
  }
  if (upper == QLatin1String("LINK1") || upper == QLatin1String("LINK2") || upper == QLatin1String("LINK3")) {
    const QString text = StrTrim(Fold(value));
    if (text.isEmpty())
      return QString();
    // A link we refuse to open stays readable as plain text: an empty href
    // would only reload this page.
    const QString href = LinkHref ? LinkHref(value) : QString();
    if (href.isEmpty() || WebMakeHref(href).isEmpty())
      return f.MakeTableRow2(label, text);
    return f.MakeTableRow2(label, f.MakeLinkCellNewWindow(QStringLiteral("tdLink"), href, TextHintLink, text));
  }
  if (upper == QLatin1String("STATUS")) {
    if (value == QLatin1String("0") || !WholeNumber(raw, number))
      return QString();
    return f.MakeTableRow2(label, GetStatusMarkerName(number));
  }
  if (formatted) {
    const kHtmlMarkup lines = f.MakeLineBreaks(value);
    const QString t = StrTrim(lines.Text);
    return t.isEmpty() ? QString() : f.MakeTableRow2(label, kHtmlMarkup{t});
  }
  const QString t = StrTrim(Fold(value));
  return t.isEmpty() ? QString() : f.MakeTableRow2(label, t);
}

QString kClassWebsite::ObjectPages::MakeModelRow(const kAdoQuery &query, const QString &column, const QString &label)
{
  const int index = ColumnIndex(query, column.toUpper());
  if (index < 0)
    return QString();
  const QString modelId = StrTrim(VariantToText(query.Field(index)));
  if (modelId.isEmpty())
    return QString();
  const QString shown = SqlGetModelTypeDescription(*site.QryAux2, modelId);
  site.QryAux2->Close();
  const kClassFormatHTML &f = site.Format;
  const QString page = site.ModelHref(run, modelId);
  if (site.IsModelPublished(modelId) && !page.isEmpty())
    return f.MakeTableRow2(label, f.MakeLinkCell(QStringLiteral("tdLink"), page, TextHintModel, shown));
  return f.MakeTableRow2(label, shown);
}

QString kClassWebsite::ObjectPages::MakePropertiesSection(kAdoQuery &query, const QString &objectId)
{
  const QString &sep = site.LineEnd;
  if (!SqlOpenQuery(query, QStringLiteral("SELECT *  FROM dbObject WHERE ObjectID = ?"), {objectId})) {
    readFailed_ = true;
    return QString();
  }
  if (query.RecordCount() != 1) {
    query.Close();
    return QString();
  }
  IndexColumns(query);
  if (releaseColumn_.isEmpty())
    releaseColumn_ = GetReleaseColumnName(SqlDialectOf(query));  // named after the database's dialect
  const kClassFormatHTML &f = site.Format;
  QString t = f.MakeTableStart(QStringLiteral("TabObj_Properties"));
  t += f.MakeTableCaption(TextPropertiesCaption);
  t += f.MakeTableHead2(QStringLiteral("Nome da propriedade"), QStringLiteral("Valor preenchido"));
  t += QStringLiteral("  <tbody>") + sep;
  int count = 0;
  const PropertyRow *rows = PropertyRows(count);
  for (int i = 0; i < count; ++i) {
    const QString column = rows[i].column ? QString::fromLatin1(rows[i].column) : releaseColumn_;
    const QString label = QString::fromUtf8(rows[i].label);
    if (i == 4 || i == 5)
      t += MakeModelRow(query, column, label);
    else
      t += MakePropertyRow(query, column, label, i == 3);
  }
  int typeNumber = 0;
  const int typeColumn = ColumnIndex(query, QStringLiteral("OBJECTTYPE"));
  const bool typed = typeColumn >= 0 && WholeNumber(query.Field(typeColumn), typeNumber);
  const std::uint8_t type = std::uint8_t(typeNumber & 0xFF);
  for (const bool text : {true, false}) {
    for (int n = 1; n <= 40 && typed && run.methodology; ++n) {
      if (n >= 11 && n <= 20)
        continue;
      const QString column = (text ? QStringLiteral("FREETEXT") : QStringLiteral("FREEVALUE")) +
                             QString::number(n).rightJustified(2, QLatin1Char('0'));
      const int index = ColumnIndex(query, column);
      if (index < 0)
        continue;
      const QString value = ValueText(query.Field(index), false);
      if (value.isEmpty())
        continue;
      const QString label = text ? run.methodology->GetFreeTextLabel(type, n) : run.methodology->GetFreeValueLabel(type, n);
      if (!label.isEmpty())
        t += f.MakeTableRow2(label, value);
    }
  }
  t += MakePropertyRow(query, QStringLiteral("CreationDate"), QStringLiteral("Data de criação"), false);
  t += MakePropertyRow(query, QStringLiteral("LastChangeDate"), QStringLiteral("Data da última alteração"), false);
  t += TableEnd(sep);
  // The row's fields by their places, found by hash.
  const auto field = [this, &query](const char *upper) {
    return query.Field(ColumnIndex(query, QLatin1String(upper)));
  };
  links.CheckObjectLinks(field("OBJECTID").toString(), field("NAME"), field("OBJECTTYPE"), field("LINK1"),
                         field("LINK2"), field("LINK3"));
  indexedQuery_ = nullptr;
  return t;
}

QString kClassWebsite::ObjectPages::MakeOccurrencesSection(kAdoQuery &query, const QString &objectId)
{
  const QString &sep = site.LineEnd;
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT dbModel.ModelID, dbModel.Name, dbModelType.Description"
                                   " FROM dbObjectOcc, dbModel, dbModelType"
                                   " WHERE dbObjectOcc.ObjectID = ?"
                                   " AND dbObjectOcc.ModelID = dbModel.ModelID"
                                   " AND dbModel.ModelType = dbModelType.ModelType"
                                   " ORDER BY dbModelType.Description ASC, dbModel.Name ASC"),
                    {objectId})) {
    readFailed_ = true;
    return QString();
  }
  const kClassFormatHTML &f = site.Format;
  QString rows;
  for (; !query.Eof(); query.Next()) {
    const QString modelId = query.Field(0).toString();
    // A model the user's views hide is not named.
    if (!site.ModelVisible(modelId))
      continue;
    const QString name = query.Field(1).toString();
    const QString type = query.Field(2).toString();
    const QString page = site.ModelHref(run, modelId);
    if (site.IsModelPublished(modelId) && !page.isEmpty())
      rows += f.MakeTableRow2(type, f.MakeLinkCell(QStringLiteral("tdLink"), page, TextHintModel, name));
    else
      rows += f.MakeTableRow2(type, name);
  }
  query.Close();
  if (rows.isEmpty())
    return QString();
  QString t = f.MakeTableStart(QStringLiteral("TabObj_Occurrences"));
  t += f.MakeTableCaption(QStringLiteral("Modelos com ocorrência do objeto"));
  t += f.MakeTableHead2(QStringLiteral("Tipo do modelo"), QStringLiteral("Nome do modelo"));
  t += sep + QStringLiteral("  <tbody>") + sep;
  return t + rows + TableEnd(sep);
}

QString kClassWebsite::ObjectPages::MakeRelationsSection(kAdoQuery &query, const QString &objectId, bool outgoing)
{
  const QString &sep = site.LineEnd;
  const QString match = outgoing ? QStringLiteral("ObjectIDOrigin") : QStringLiteral("ObjectIDDestiny");
  const QString other = outgoing ? QStringLiteral("ObjectIDDestiny") : QStringLiteral("ObjectIDOrigin");
  // Rows of one type and object follow their models' names, so that every
  // database gives the same page.
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT dbObject.ObjectID, dbObject.Name, dbObject.Description, "
                                   "dbObjectType.Description, dbConnectorType.Description, dbModel.ModelID, "
                                   "dbModel.Name, dbModelType.Description"
                                   " FROM dbObject, dbObjectType, dbConnector, dbConnectorType, dbConnectorOcc, "
                                   "dbModel, dbModelType"
                                   " WHERE dbConnector.") +
                        match + QStringLiteral(" = ? AND dbConnector.") + other +
                        QStringLiteral(" = dbObject.ObjectID"
                                       " AND dbObject.ObjectType = dbObjectType.ObjectType"
                                       " AND dbConnector.ConnectorType = dbConnectorType.ConnectorType"
                                       " AND dbConnector.ConnectorID = dbConnectorOcc.ConnectorID"
                                       " AND dbConnectorOcc.ModelID = dbModel.ModelID"
                                       " AND dbModel.ModelType = dbModelType.ModelType"
                                       " ORDER BY dbConnectorType.Description, dbObject.Name ASC, dbModel.Name ASC"),
                    {objectId})) {
    readFailed_ = true;
    return QString();
  }
  const kClassFormatHTML &f = site.Format;
  QString rows;
  for (; !query.Eof(); query.Next()) {
    // By position: three columns are named Description.
    const QString otherId = query.Field(0).toString();
    const QString otherName = StrNormalizeBlanks(query.Field(1).toString());
    const QString otherType = StrNormalizeBlanks(query.Field(3).toString());
    const QString relation = query.Field(4).toString();
    const QString modelId = query.Field(5).toString();
    const QString modelName = StrNormalizeBlanks(query.Field(6).toString());
    const QString modelType = StrNormalizeBlanks(query.Field(7).toString());
    if (!site.ModelVisible(modelId))
      continue;
    const QString objectPage = PageId(otherId);
    const kHtmlPiece objectCell =
        site.IsObjectPublished(otherId) && !objectPage.isEmpty()
            ? kHtmlPiece(f.MakeLinkCell(QStringLiteral("tdLink"), objectPage + QStringLiteral(".HTML"),
                                        TextHintObject, otherName))
            : kHtmlPiece(otherName);
    const QString modelPage = site.ModelHref(run, modelId);
    const kHtmlPiece modelCell =
        site.IsModelPublished(modelId) && !modelPage.isEmpty()
            ? kHtmlPiece(f.MakeLinkCell(QStringLiteral("tdLink"), modelPage, TextHintModel, modelName))
            : kHtmlPiece(modelName);
    rows += f.MakeTableRow5(relation, objectCell, otherType, modelCell, modelType);
  }
  query.Close();
  if (rows.isEmpty())
    return QString();
  QString t = f.MakeTableStart(QStringLiteral("TabObj_Relations"));
  t += f.MakeTableCaption(outgoing ? QStringLiteral("Relacionamentos de saída (que iniciam no objeto)")
                                   : QStringLiteral("Relacionamentos de entrada (que encerram no objeto)"));
  t += f.MakeTableHead5(QStringLiteral("Tipo de relacionamento"),
                        outgoing ? QStringLiteral("Objeto de destino") : QStringLiteral("Objeto de origem"),
                        QStringLiteral("Tipo do objeto"), QStringLiteral("Nome do modelo"),
                        QStringLiteral("Tipo do modelo"));
  t += QStringLiteral("  <tbody>") + sep;
  return t + rows + TableEnd(sep);
}

QString kClassWebsite::ObjectPages::MakePageBody(const QString &objectId, const QString &name)
{
  const QString &sep = site.LineEnd;
  const QString title = TextObjectDetail + QLatin1Char(' ') + StrNormalizeBlanks(name);
  QString body = site.Format.MakeTitlebarDiv(title);
  if (BackButton)
    body += BackButton();
  body += sep;
  body += MakePropertiesSection(*site.QryExclusive, objectId);
  if (site.opt_.ObjectOccurrences)
    body += sep + MakeOccurrencesSection(*site.QryExclusive, objectId);
  if (site.opt_.ObjectRelations)
    body += sep + MakeRelationsSection(*site.QryExclusive, objectId, false) + sep +
            MakeRelationsSection(*site.QryExclusive, objectId, true);
  return body;
}

bool kClassWebsite::ObjectPages::WritePage(const QString &objectId, const QString &name)
{
  const QString page = PageId(objectId);
  if (page.isEmpty())
    return true;  // an id not of the program's form never names a file
  const QString file = page + QStringLiteral(".HTML");
  const QString title = TextObjectDetail + QLatin1Char(' ') + StrNormalizeBlanks(name);
  kClassHTML &w = site.PageWriter;
  w.Encoding = site.opt_.Utf8 ? 1 : 0;
  bool ok = w.OpenPage(run.stage.Data + file);
  w.MakeHead(title, TextPropertiesCaption, kStyleHref, site.Format.MakeIconLink(kIconHref));
  readFailed_ = false;
  w.MakeBody(MakePageBody(objectId, name), true);
  ok = w.WritePage() && !readFailed_ && ok;
  ok = w.ClosePage() && ok;
  return site.Written(run, site.OutputDir_.Data + file, ok);
}

void kClassWebsite::ObjectPages::WriteAll(const QStringList &ids, const QStringList &names)
{
  const QString report = QStringLiteral("@Website_Links.html");
  links.Configure(run.methodology, run.cb.LinkLabel, run.stage.Data + report, kStyleHref, LinkSourceFolder,
                  run.stage.Data);
  links.BeginCheck(site.opt_.Utf8, QStringLiteral("ZORV_Styles"), QStringLiteral("Style_Icon.png"));
  const qsizetype n = ids.size();
  for (qsizetype i = 0; i < n && !run.stopped; ++i) {
    site.ShowProgress(run, TextPublishingProperties + QStringLiteral(" %1 / %2").arg(i + 1).arg(n),
                      int(i * 100 / n));
    WritePage(ids.at(i), i < names.size() ? names.at(i) : QString());
  }
  site.Written(run, site.OutputDir_.Data + report, links.WriteReportPage());
}

void kClassWebsite::ObjectPages::Write(kClassWebsite &site, Run &run)
{
  ObjectPages pages(site, run);
  pages.LinkHref = [](const QString &link) { return kClassWebsite::LinkToHref(link); };
  pages.BackButton = [] { return kClassWebsite::MakeBackButton(true); };
  pages.LinkSourceFolder = WebsiteLinkFolder();
  // The file the program opens for a relative link, and the href of its
  // copy in the site's mirror of the link folder.
  // A file of the site itself (its folders, the run's own stage, its root
  // pages) is never copied into it: it may be half written.
  const QString root = QDir::cleanPath(site.OutputDir_.Root);
  pages.links.SetRelativeLinkMapping(
      [root](const QString &link) {
        const QString path = WebsiteRelativeLinkPath(link);
        if (path.isEmpty())
          return QString();
        const QString file = WebsiteLinkFolder() + QLatin1Char('/') + path;
        return IsSiteOwnFile(root, file) ? QString() : file;
      },
      [](const QString &link) { return kClassWebsite::LinkToHref(link); });
  pages.WriteAll(site.ObjectPageIds, site.ObjectPageNames);
}
