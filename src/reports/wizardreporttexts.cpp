/*
 * Writes the SQL of the object report and the relationship report from the choices made in the
 * assistant. Each builder fills a title, columns, tables, a condition and an order, and
 * ComposeStatement joins all but the title into one SELECT. Ids are quoted into the text here, not
 * bound. The condition is glued together from fragments, and each helper has a fixed side for its
 * AND: ModelTypeCondition ends with one, while ViewFilter and TypeFilter begin with one.
 */
#include "wizardreporttexts.h"

#include <QSet>

#include "dialectwords.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_escape.h"

namespace wizardreport {

namespace {

const QString kAnd = QStringLiteral(" AND ");

QString QuoteAlias(const QString &alias, unsigned char dialect)
{
  // The alias holds only letters, digits and "_", so no quote can occur in it.
  return dialect == DialectMySql ? QLatin1Char('`') + alias + QLatin1Char('`')
                                 : QLatin1Char('"') + alias + QLatin1Char('"');
}

QString TypeTerms(const std::vector<int> &codes, const QString &column)
{
  // Codes 3 and 7 give "MOL.ModelType=3 OR MOL.ModelType=7". Callers must bracket more than one
  // term, since AND binds tighter than OR.
  QStringList terms;
  for (int code : codes)
    terms << column + QString::number(static_cast<unsigned>(code));
  return terms.join(QStringLiteral(" OR "));
}

// M of the object report (omitted with every type ticked) or of the
// relationship report (written out then).
QString ModelTypeCondition(const kWizardChoices &c, bool omitWhenAll)
{
  // With nothing ticked the condition is left out, so the report takes models of any type.
  if (c.TickedModelTypes.empty())
    return QString();
  if (omitWhenAll && static_cast<int>(c.TickedModelTypes.size()) >= c.ModelTypeCount)
    return QString();
  const QString terms = TypeTerms(c.TickedModelTypes, QStringLiteral("MOL.ModelType="));
  // A single term has no OR and needs no brackets.
  if (c.TickedModelTypes.size() == 1)
    return terms + kAnd;
  return QLatin1Char('(') + terms + QStringLiteral(") AND ");
}

QString TypeFilter(const kWizardChoices &c, const QString &column)
{
  // Nothing ticked and everything ticked both mean no filter. Otherwise the text starts with AND,
  // as it is appended to a finished condition.
  if (c.TickedTypes.empty() || static_cast<int>(c.TickedTypes.size()) >= c.TypeCount)
    return QString();
  return QStringLiteral(" AND (") + TypeTerms(c.TickedTypes, column) + QLatin1Char(')');
}

QString ViewFilter(const kWizardChoices &c)
{
  // An unset list means no restriction. A set but empty one becomes IN (''), which no model with a
  // non-empty id meets.
  if (!c.ViewableModelIds)
    return QString();
  return QStringLiteral(" AND MOL.ModelID IN (") + QuotedIdList(*c.ViewableModelIds) + QLatin1Char(')');
}

QString Title(const kWizardChoices &c, const QString &kind)
{
  const QString base = QStringLiteral("Relatório de ") + kind;
  // The scope codes are the same as in the switches of both builders, with the project as default
  // in all three, so a new code has to be added to each.
  switch (c.ScopeCode) {
    case 2: return base + QStringLiteral(" do grupo: ") + c.GroupName;
    case 3: return base + QStringLiteral(" do modelo: ") + c.ModelName;
    case 4: return base + QStringLiteral(" do modelo e abaixo: ") + c.ModelName;
    default: return base + QStringLiteral(" do projeto: ") + c.ProjectName;
  }
}

}  // namespace

QString QuotedIdList(const QStringList &ids)
{
  // "IN ()" is not valid SQL in common dialects, so an empty list still yields one literal.
  if (ids.isEmpty())
    return QStringLiteral("''");
  QStringList quoted;
  for (const QString &id : ids)
    quoted << SqlQuoteTextExact(id);
  return quoted.join(QLatin1Char(','));
}

void BuildColumnsAndOrder(const kWizardChoices &c, QString &columns, QString &order)
{
  columns.clear();
  order.clear();
  // Holds aliases in lower case, because SQL may treat names that differ only in case as the same
  // column.
  QSet<QString> used;
  for (const kReportColumn &column : c.Columns) {
    QString alias = StrMakeIdentifier(column.Caption);
    QString text = column.Expression;
    // An expression that already equals its own identifier needs no AS.
    if (alias != column.Expression) {
      if (alias.isEmpty())
        alias = QStringLiteral("C");
      const QString base = alias;
      // Counts up until the name is free: captions that give Nome, nome and Nome come out as Nome,
      // nome_2 and Nome_3.
      for (int n = 2; used.contains(alias.toLower()); ++n)
        alias = base + QLatin1Char('_') + QString::number(n);
      used.insert(alias.toLower());
      text += QStringLiteral(" AS ") + QuoteAlias(alias, c.Dialect);
    }
    if (columns.isEmpty()) {
      // DISTINCT belongs once, before the first column. The report is ordered by that same column,
      // which keeps the ORDER BY expression in the select list as DISTINCT queries require. With
      // no columns both texts stay empty, so a usable statement needs at least one.
      columns = c.Distinct ? QStringLiteral(" DISTINCT ") + text : text;
      order = column.Expression + QStringLiteral(" ASC");
    } else {
      columns += QStringLiteral(", ") + text;
    }
  }
}

kWizardReportTexts BuildObjectReport(const kWizardChoices &c)
{
  kWizardReportTexts t;
  t.Title = Title(c, QStringLiteral("objetos"));
  BuildColumnsAndOrder(c, t.Columns, t.Order);
  t.Tables = QStringLiteral("dbGroup GRP, dbModelType MOLTYPE, dbModel MOL, dbObject OBJ, dbObjectType TYP, "
                           "dbObjectOcc OCC");
  const QString m = ModelTypeCondition(c, true);
  // Begins with AND and so follows typeJoin directly in each case below.
  const QString t1 = kAnd + QStringLiteral("MOL.ModelID = OCC.ModelID") + kAnd +
                     QStringLiteral("OCC.ObjectID = OBJ.ObjectID") + kAnd +
                     QStringLiteral("OBJ.ObjectType = TYP.ObjectType");
  const QString typeJoin = QStringLiteral("MOL.ModelType = MOLTYPE.ModelType");
  // m brings its own trailing AND and can be empty, so no kAnd may follow it. The single-model
  // case leaves it out, because the chosen model already settles the type.
  switch (c.ScopeCode) {
    case 2:
      t.Condition = QStringLiteral("GRP.GroupID = ") + SqlQuoteTextExact(c.GroupID) + kAnd +
                    QStringLiteral("GRP.GroupID = MOL.GroupID") + kAnd + m + typeJoin + t1;
      break;
    case 3:
      t.Condition = QStringLiteral("MOL.ModelID= ") + SqlQuoteTextExact(c.ModelID) + kAnd +
                    QStringLiteral("MOL.GroupID = GRP.GroupID") + kAnd + typeJoin + t1;
      break;
    case 4:
      t.Condition = m + QStringLiteral("MOL.ModelID IN (") + QuotedIdList(c.ModelSubtreeIds) + QLatin1Char(')') +
                    kAnd + QStringLiteral("MOL.GroupID = GRP.GroupID") + kAnd + typeJoin + t1;
      break;
    default:
      t.Condition = QStringLiteral("GRP.DatabaseID = ") + SqlQuoteTextExact(c.ProjectID) + kAnd +
                    QStringLiteral("GRP.GroupID = MOL.GroupID") + kAnd + m + typeJoin + t1;
      break;
  }
  t.Condition += ViewFilter(c);
  // One chosen object replaces the type filter, as its id is the narrower condition.
  if (!c.SingleObjectID.isEmpty())
    t.Condition += kAnd + QStringLiteral("OBJ.ObjectID = ") + SqlQuoteTextExact(c.SingleObjectID);
  else
    t.Condition += TypeFilter(c, QStringLiteral("OBJ.ObjectType="));
  return t;
}

kWizardReportTexts BuildRelationshipReport(const kWizardChoices &c)
{
  kWizardReportTexts t;
  t.Title = Title(c, QStringLiteral("relacionamentos"));
  BuildColumnsAndOrder(c, t.Columns, t.Order);
  // A connector has two ends, so objects, occurrences and object types each appear twice under
  // separate aliases.
  t.Tables = QStringLiteral("dbGroup GRP, dbModel MOL, dbModelType MOL_TYPE, dbConnector CXN, dbConnectorType TYP, "
                           "dbConnectorOcc OCC, dbObject ORIGIN, dbObject DESTINY, dbObjectOcc ORIG_OCC, "
                           "dbObjectOcc DEST_OCC, dbObjectType ORIG_TYPE, dbObjectType DEST_TYPE");
  // Unlike the object report, this one lists the model types even when all of them are ticked.
  const QString m = ModelTypeCondition(c, false);
  // Ties both ends to the connector's occurrence; losing one of these joins would multiply the
  // rows. It starts without AND, unlike t1 in the object report, so each case puts kAnd before it.
  const QString r = QStringLiteral("MOL.ModelID = OCC.ModelID") + kAnd +
                    QStringLiteral("OCC.ConnectorID = CXN.ConnectorID") + kAnd +
                    QStringLiteral("CXN.ConnectorType = TYP.ConnectorType") + kAnd +
                    QStringLiteral("OCC.ObjectOccIDOrigin = ORIG_OCC.ObjectOccID") + kAnd +
                    QStringLiteral("ORIG_OCC.ObjectID = ORIGIN.ObjectID") + kAnd +
                    QStringLiteral("ORIGIN.ObjectType =  ORIG_TYPE.ObjectType") + kAnd +
                    QStringLiteral("OCC.ObjectOccIDDestiny = DEST_OCC.ObjectOccID") + kAnd +
                    QStringLiteral("DEST_OCC.ObjectID = DESTINY.ObjectID") + kAnd +
                    QStringLiteral("DESTINY.ObjectType =  DEST_TYPE.ObjectType");
  const QString typeJoin = QStringLiteral(" MOL.ModelType = MOL_TYPE.ModelType");
  // Used by the two model scopes. The group and project scopes write the same join right after
  // their GRP condition.
  const QString groupJoin = QStringLiteral("MOL.GroupID = GRP.GroupID");
  switch (c.ScopeCode) {
    case 2:
      t.Condition = QStringLiteral("GRP.GroupID = ") + SqlQuoteTextExact(c.GroupID) + kAnd +
                    QStringLiteral("GRP.GroupID = MOL.GroupID") + kAnd + m + typeJoin + kAnd + r;
      break;
    case 3:
      t.Condition = QStringLiteral("MOL.ModelID = ") + SqlQuoteTextExact(c.ModelID) + kAnd + typeJoin + kAnd +
                    groupJoin + kAnd + r;
      break;
    case 4:
      t.Condition = QStringLiteral("MOL.ModelID IN (") + QuotedIdList(c.ModelSubtreeIds) + QLatin1Char(')') + kAnd +
                    m + typeJoin + kAnd + groupJoin + kAnd + r;
      break;
    default:
      t.Condition = QStringLiteral("GRP.DatabaseID = ") + SqlQuoteTextExact(c.ProjectID) + kAnd +
                    QStringLiteral("GRP.GroupID = MOL.GroupID") + kAnd + m + typeJoin + kAnd + r;
      break;
  }
  t.Condition += ViewFilter(c);
  t.Condition += TypeFilter(c, QStringLiteral("CXN.ConnectorType="));
  return t;
}

QString ComposeStatement(const kWizardReportTexts &t)
{
  // The parts are trimmed because some start with a space, such as " DISTINCT ". The result has
  // the form "SELECT DISTINCT ... FROM ... WHERE (...) ORDER BY ... ASC".
  return QStringLiteral("SELECT ") + t.Columns.trimmed() + QStringLiteral(" FROM ") + t.Tables.trimmed() +
         QStringLiteral(" WHERE (") + t.Condition.trimmed() + QStringLiteral(") ORDER BY ") + t.Order.trimmed();
}

}  // namespace wizardreport
