/*
 * Loads the lists a report assistant offers: the model, object and relationship types and the
 * objects that occur within a chosen scope. Each loader asks ScopeCondition for the WHERE text and
 * its bound values, adds its own joins, and sorts what it read with the program locale's collator.
 * Values are bound by position, so they must be appended in the order their "?" marks appear in
 * the SQL. LoadRelationshipTypeHints stands apart: it takes no scope and reads the connectors of
 * the whole repository.
 */
#include "wizardchoicelists.h"

#include <QCollator>
#include <algorithm>

#include "adoquery.h"
#include "kdbmidas_functions.h"
#include "programlocale.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_text.h"

namespace wizardchoices {

namespace {

QString IdPlaceholders(const QStringList &ids, QVariantList &values)
{
  if (ids.isEmpty()) {
    values << QString();  // no model: an IN list that matches nothing
    return QStringLiteral("?");
  }
  // One mark and one value per id, so three ids give "?,?,?" and three entries in values.
  QStringList marks;
  for (const QString &id : ids) {
    marks << QStringLiteral("?");
    values << id;
  }
  return marks.join(QLatin1Char(','));
}

QString ModelTypeFilter(const std::vector<int> &modelTypes)
{
  // No types means no restriction. Otherwise the text ends in AND because the callers put it in
  // front of their joins: 3 and 7 give "MOL.ModelType IN (3,7) AND ". The codes are integers and
  // go straight into the SQL.
  if (modelTypes.empty())
    return QString();
  QStringList codes;
  for (int code : modelTypes)
    codes << QString::number(code);
  return QStringLiteral("MOL.ModelType IN (") + codes.join(QLatin1Char(',')) + QStringLiteral(") AND ");
}

bool LoadTypes(kAdoQuery &query, const QString &sql, const QVariantList &values, std::vector<kWizardChoice> &out)
{
  // Emptied before the query opens, so a failed open leaves no choices from an earlier load.
  out.clear();
  if (!SqlOpenQuery(query, sql, values))
    return false;
  // Expects the code in the first column and the description in the second, which fixes the select
  // list of the callers.
  for (; !query.Eof(); query.Next())
    out.push_back({query.Field(0).toInt(), StrNormalizeBlanks(VariantToText(query.Field(1)))});
  query.Close();
  // Replaces the database's ORDER BY, whose collation may place accents and case differently. The
  // sort is stable, so texts that compare equal keep the database's order.
  SortForUser(out);
  return true;
}

QCollator UserCollator()
{
  QCollator collator(ProgramLocale());
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  return collator;
}

}  // namespace

QString ScopeCondition(const kWizardScope &scope, QVariantList &values)
{
  // The scope's own values go in first and those of the view restriction after them, matching the
  // text from left to right.
  QString s;
  switch (scope.kind) {
    case kWizardScope::Group:
      s = QStringLiteral("MOL.GroupID = ?");
      values << scope.GroupID;
      break;
    case kWizardScope::ModelList:
      s = QStringLiteral("MOL.ModelID IN (") + IdPlaceholders(scope.ModelSubtreeIds, values) + QLatin1Char(')');
      break;
    case kWizardScope::ModelSingle:
      s = QStringLiteral("MOL.ModelID = ?");
      values << scope.ModelID;
      break;
    // Models carry a group and not a project, so the project is reached through its groups.
    default:
      s = QStringLiteral("MOL.GroupID IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)");
      values << scope.ProjectID;
      break;
  }
  // An unset list adds nothing, but a list that is set and empty still adds the restriction and so
  // lets no model through. A single model with two viewable ids gives "MOL.ModelID = ? AND
  // MOL.ModelID IN (?,?)" and three values.
  if (scope.ViewableModelIds)
    s += QStringLiteral(" AND MOL.ModelID IN (") + IdPlaceholders(*scope.ViewableModelIds, values) + QLatin1Char(')');
  return s;
}

bool LoadModelTypes(kAdoQuery &query, const kWizardScope &scope, std::vector<kWizardChoice> &out)
{
  // The join to dbModel limits the list to types that some model in the scope uses.
  QVariantList values;
  const QString s = ScopeCondition(scope, values);
  return LoadTypes(query,
                   QStringLiteral("SELECT DISTINCT MOL.ModelType, MOL_TYPE.Description FROM dbModel MOL, "
                                  "dbModelType MOL_TYPE WHERE ") +
                       s + QStringLiteral(" AND  MOL.ModelType = MOL_TYPE.ModelType ORDER BY MOL_TYPE.Description ASC"),
                   values, out);
}

bool LoadObjectTypes(kAdoQuery &query, const kWizardScope &scope, const std::vector<int> &modelTypes,
                     std::vector<kWizardChoice> &out)
{
  // Objects are tied to models by their occurrences, so an object drawn in several models would
  // repeat its type; DISTINCT folds those rows into one.
  QVariantList values;
  const QString s = ScopeCondition(scope, values);
  return LoadTypes(query,
                   QStringLiteral("SELECT DISTINCT OBJ.ObjectType, OBJ_TYPE.Description FROM dbModel MOL, dbObject OBJ, "
                                  "dbObjectOcc OBJ_OCC, dbObjectType OBJ_TYPE WHERE ") +
                       s + QStringLiteral(" AND ") + ModelTypeFilter(modelTypes) +
                       QStringLiteral(" MOL.ModelID = OBJ_OCC.ModelID AND  OBJ_OCC.ObjectID = OBJ.ObjectID AND  "
                                      "OBJ.ObjectType = OBJ_TYPE.ObjectType ORDER BY OBJ_TYPE.Description ASC"),
                   values, out);
}

bool LoadRelationshipTypes(kAdoQuery &query, const kWizardScope &scope, const std::vector<int> &modelTypes,
                           std::vector<kWizardChoice> &out)
{
  // Follows the same path as LoadObjectTypes, with connectors and their occurrences in place of
  // objects.
  QVariantList values;
  const QString s = ScopeCondition(scope, values);
  return LoadTypes(query,
                   QStringLiteral("SELECT DISTINCT CXN.ConnectorType, CXN_TYPE.Description FROM dbModel MOL, "
                                  "dbConnector CXN, dbConnectorOcc CXN_OCC, dbConnectorType CXN_TYPE WHERE ") +
                       s + QStringLiteral(" AND ") + ModelTypeFilter(modelTypes) +
                       QStringLiteral(" MOL.ModelID = CXN_OCC.ModelID AND  CXN_OCC.ConnectorID = CXN.ConnectorID AND  "
                                      "CXN.ConnectorType = CXN_TYPE.ConnectorType ORDER BY CXN_TYPE.Description ASC"),
                   values, out);
}

bool LoadObjectsOfType(kAdoQuery &query, const kWizardScope &scope, const std::vector<int> &modelTypes,
                       int objectType, std::vector<kWizardObjectChoice> &out)
{
  out.clear();
  QVariantList values;
  const QString s = ScopeCondition(scope, values);
  // Appended after the scope's values because its "?" is the last one in the statement.
  values << objectType;
  const QString sql = QStringLiteral("SELECT DISTINCT OBJ.ObjectID, OBJ.Name FROM dbModel MOL, dbObject OBJ, "
                                     "dbObjectOcc OBJ_OCC WHERE ") +
                      s + QStringLiteral(" AND ") + ModelTypeFilter(modelTypes) +
                      QStringLiteral(" MOL.ModelID = OBJ_OCC.ModelID AND  OBJ_OCC.ObjectID = OBJ.ObjectID AND  "
                                     "OBJ.ObjectType = ? ORDER BY OBJ.Name ASC");
  if (!SqlOpenQuery(query, sql, values))
    return false;
  for (; !query.Eof(); query.Next())
    out.push_back({VariantToText(query.Field(0)), StrNormalizeBlanks(VariantToText(query.Field(1)))});
  query.Close();
  // Same ordering rule as SortForUser, written out here because these choices are another struct
  // and sort by Name.
  const QCollator collator = UserCollator();
  std::stable_sort(out.begin(), out.end(), [&collator](const kWizardObjectChoice &a, const kWizardObjectChoice &b) {
    return collator.compare(a.Name, b.Name) < 0;
  });
  return true;
}

QString EmptyRelationshipTypeHint()
{
  // Must stay equal to what LoadRelationshipTypeHints builds from two empty lists. It serves a
  // code that has no entry in that map.
  return QStringLiteral("  Origem:\r\n\r\n  Destino:\r\n");
}

std::map<int, QString> LoadRelationshipTypeHints(kAdoQuery &query)
{
  // Side 0 is the origin, 1 the destination; one pass builds every hint.
  const QString sql = QStringLiteral(
      "SELECT DISTINCT CXN.ConnectorType, 0, OBJ_TYPE.Description FROM dbConnector CXN, dbObject OBJ, "
      "dbObjectType OBJ_TYPE WHERE CXN.ObjectIDOrigin = OBJ.ObjectID AND OBJ.ObjectType = OBJ_TYPE.ObjectType "
      "UNION SELECT DISTINCT CXN.ConnectorType, 1, OBJ_TYPE.Description FROM dbConnector CXN, dbObject OBJ, "
      "dbObjectType OBJ_TYPE WHERE CXN.ObjectIDDestiny = OBJ.ObjectID AND OBJ.ObjectType = OBJ_TYPE.ObjectType "
      "ORDER BY 1, 2, 3");
  // Origins go in first and destinations in second, keyed by connector type. UNION has already
  // removed duplicates, and ORDER BY 1, 2, 3 keeps each list in description order.
  std::map<int, std::pair<QStringList, QStringList>> sides;
  // If the query does not open, sides stays empty and so does the returned map; the caller gets no
  // other sign of the failure.
  if (SqlOpenQuery(query, sql)) {
    for (; !query.Eof(); query.Next()) {
      auto &entry = sides[query.Field(0).toInt()];
      (query.Field(1).toInt() == 0 ? entry.first : entry.second)
          << StrNormalizeBlanks(VariantToText(query.Field(2)));
    }
    query.Close();
  }
  std::map<int, QString> hints;
  // A type with origin A and destination B becomes "  Origem:\r\n   - A   \r\n\r\n  Destino:\r\n
  // - B   \r\n".
  for (const auto &[code, lists] : sides) {
    QString hint = QStringLiteral("  Origem:\r\n");
    for (const QString &d : lists.first)
      hint += QStringLiteral("   - ") + d + QStringLiteral("   \r\n");
    hint += QStringLiteral("\r\n  Destino:\r\n");
    for (const QString &d : lists.second)
      hint += QStringLiteral("   - ") + d + QStringLiteral("   \r\n");
    hints[code] = hint;
  }
  return hints;
}

void SortForUser(std::vector<kWizardChoice> &choices)
{
  const QCollator collator = UserCollator();
  std::stable_sort(choices.begin(), choices.end(), [&collator](const kWizardChoice &a, const kWizardChoice &b) {
    return collator.compare(a.Text, b.Text) < 0;
  });
}

}  // namespace wizardchoices
