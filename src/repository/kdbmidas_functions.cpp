#include "kdbmidas_functions.h"
#include "zodov_functions_text.h"

#include "adoquery.h"

bool SqlIsPlainIdentifier(const QString &name)
{
  if (name.isEmpty() || name.size() > 64)
    return false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name.at(i).unicode();
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    const bool digit = c >= u'0' && c <= u'9';
    if (!letter && !(digit && i > 0))
      return false;
  }
  return true;
}

bool SqlOpenQuery(kAdoQuery &query, const QString &sql, const QVariantList &values)
{
  query.SetSql(sql);
  query.SetBindValues(values);
  return query.Open();
}

int SqlExecute(kAdoQuery &query, const QString &sql, const QVariantList &values)
{
  query.SetSql(sql);
  query.SetBindValues(values);
  if (query.ExecSQL())
    return query.RowsAffected();

  QVariantList plainValues;
  plainValues.reserve(values.size());
  for (const QVariant &v : values)
    plainValues.append(v.typeId() == QMetaType::QString ? QVariant(StrRemoveAccents(v.toString())) : v);
  query.SetSql(StrRemoveAccents(sql));
  query.SetBindValues(plainValues);
  if (query.ExecSQL())
    return query.RowsAffected();
  return -1;
}

bool SqlTableExists(kAdoQuery &query, const QString &table)
{
  if (!SqlIsPlainIdentifier(table)) {
    query.Close();
    return false;
  }
  return SqlOpenQuery(query, QStringLiteral("SELECT 'XX' FROM ") + table);
}
