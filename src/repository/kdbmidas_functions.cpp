#include "kdbmidas_functions.h"

#include "adoquery.h"

namespace {

// The 44-letter accent folding of the text rules.
QString RemoveAccents(QString text)
{
  static const struct {
    const char16_t *from;
    char16_t to;
  } table[] = {
      {u"ÃÂÁÀÄ", u'A'}, {u"ÊÉÈË", u'E'}, {u"ÍÌÏ", u'I'}, {u"ÕÔÓÒÖ", u'O'}, {u"ÚÙÜ", u'U'},
      {u"Ç", u'C'},     {u"Ñ", u'N'},    {u"ãâáàä", u'a'}, {u"êéèë", u'e'}, {u"íìï", u'i'},
      {u"õôóòö", u'o'}, {u"úùü", u'u'},  {u"ç", u'c'},     {u"ñ", u'n'},
  };
  for (const auto &entry : table)
    for (const char16_t *p = entry.from; *p; ++p)
      text.replace(QChar(*p), QChar(entry.to));
  return text;
}

}  // namespace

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
    plainValues.append(v.typeId() == QMetaType::QString ? QVariant(RemoveAccents(v.toString())) : v);
  query.SetSql(RemoveAccents(sql));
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
