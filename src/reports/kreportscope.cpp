/*
 * Turns a report scope into an IN condition and the list of values bound to its question marks.
 * Without an effective view filter the condition can name a subquery, and the database resolves
 * the models itself. With one, the same unfiltered condition first drives a lookup, the filter
 * judges each model read, and the models that pass are bound one by one. Placeholders and values
 * must stay equal in number and order.
 */
#include "kreportscope.h"

#include "adoquery.h"
#include "kclasseditfind.h"

namespace {

// A count of 3 gives "?, ?, ?". Both callers pass at least 1, because an empty list would leave
// "IN ()", which is not valid SQL.
QString Placeholders(qsizetype count)
{
  QString s;
  s.reserve(count * 3);
  for (qsizetype i = 0; i < count; ++i)
    s += i ? QStringLiteral(", ?") : QStringLiteral("?");
  return s;
}

// The scope's models without the view filter.
void Unfiltered(const kReportScope &scope, const QString &column, QString &sql, QVariantList &binds)
{
  switch (scope.kind) {
    case kReportScope::ModelSingle:
      sql = column + QStringLiteral(" IN (?)");
      binds.append(scope.modelId);
      return;
    case kReportScope::ModelList: {
      // An empty subtree falls back to the model itself, which keeps the list from being empty.
      const QStringList ids = scope.subtree.isEmpty() ? QStringList{scope.modelId} : scope.subtree;
      sql = column + QStringLiteral(" IN (") + Placeholders(ids.size()) + QLatin1Char(')');
      for (const QString &id : ids)
        binds.append(id);
      return;
    }
    case kReportScope::Group:
      sql = column + QStringLiteral(" IN (SELECT ModelID FROM dbModel WHERE GroupID = ?)");
      binds.append(scope.groupId);
      return;
    // Project leaves the switch and takes the two-level subquery below, from project to groups to
    // models.
    case kReportScope::Project:
      break;
  }
  sql = column + QStringLiteral(" IN (SELECT ModelID FROM dbModel WHERE GroupID IN "
                                "(SELECT GroupID FROM dbGroup WHERE DatabaseID = ?))");
  binds.append(scope.projectId);
}

}  // namespace

bool ReportScopeCondition(kAdoQuery &lookup, const kReportScope &scope, const QString &column, QString &sql,
                          QVariantList &binds)
{
  if (!scope.filter || scope.filter->ListsEveryModel()) {
    Unfiltered(scope, column, sql, binds);
    return true;
  }
  QString inner;
  QVariantList innerBinds;
  // The lookup has its own condition and values, so the caller's sql and binds stay untouched if
  // it fails.
  Unfiltered(scope, QStringLiteral("M.ModelID"), inner, innerBinds);
  lookup.SetSql(QStringLiteral("SELECT M.ModelID, M.GroupID, G.DatabaseID FROM dbModel M, dbGroup G"
                               " WHERE M.GroupID = G.GroupID AND ") +
                inner);
  lookup.SetBindValues(innerBinds);
  if (!lookup.Open())
    return false;
  QStringList listed;
  for (; !lookup.Eof(); lookup.Next()) {
    const QString model = lookup.Field(0).toString();
    // The filter takes project, group and model, the reverse of the order in which the lookup
    // selects them.
    if (scope.filter->IsModelListed(lookup.Field(2).toString(), lookup.Field(1).toString(), model))
      listed.append(model);
  }
  lookup.Close();
  if (listed.isEmpty()) {
    sql = QStringLiteral("1 = 0");  // the user sees none of the scope's models
    return true;
  }
  sql = column + QStringLiteral(" IN (") + Placeholders(listed.size()) + QLatin1Char(')');
  for (const QString &id : listed)
    binds.append(id);
  return true;
}
