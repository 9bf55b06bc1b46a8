/*
 * Holds one report's SQL as separate text parts and joins them into a single SELECT when the text
 * is first asked for. The setters trim their text and clear Built, GetSql calls Build while Built
 * is false, and the finished text stays in Statement. The fields are public, and a direct write to
 * one leaves Built as it was, so such a write belongs before the first GetSql or must clear Built
 * too.
 */
#include "kclassbiquery.h"

#include <QStringList>

#include "zodov_functions_convert.h"
#include "zodov_functions_messages.h"

kClassBIQuery::kClassBIQuery() { Reset(); }

void kClassBIQuery::Reset()
{
  for (QString *part : {&Title, &Select, &AlternativeSelect, &From, &Condition1, &Condition2, &Condition3,
                        &DateColumn, &Having, &GroupBy, &OrderBy, &Statement})
    part->clear();
  Built = false;
}

void kClassBIQuery::SetSelect(const QString &text) { Select = text.trimmed(), Built = false; }
void kClassBIQuery::SetFrom(const QString &text) { From = text.trimmed(), Built = false; }
void kClassBIQuery::SetWhere(const QString &text) { Condition1 = text.trimmed(), Built = false; }
void kClassBIQuery::SetGroupBy(const QString &text) { GroupBy = text.trimmed(), Built = false; }
void kClassBIQuery::SetOrderBy(const QString &text) { OrderBy = text.trimmed(), Built = false; }

bool kClassBIQuery::Build()
{
  ++Builds;
  Built = false;
  // Equal bounds are refused as well as reversed ones. The range counts only when a date column is
  // named.
  if (!DateColumn.isEmpty() && !(RangeEnd > RangeStart))
    return false;
  const QString list = UseAlternative && !AlternativeSelect.isEmpty() ? AlternativeSelect : Select;
  if (list.isEmpty() || From.isEmpty())
    return false;
  QString s = QStringLiteral("SELECT ") + list + QStringLiteral(" FROM ") + From;
  QStringList parts;
  // Parentheses keep an OR inside one condition from reaching into the others: "a=1 OR b=2" and
  // "c=3" become (a=1 OR b=2) AND (c=3).
  for (const QString &c : {Condition1, Condition2, Condition3})
    if (!c.isEmpty())
      parts << QLatin1Char('(') + c + QLatin1Char(')');
  if (!DateColumn.isEmpty())
    parts << QLatin1Char('(') + DateColumn + QStringLiteral(">=") + SqlFormatDate(RangeStart) +
                 QStringLiteral(" AND ") + DateColumn + QStringLiteral("<=") + SqlFormatDate(RangeEnd) +
                 QLatin1Char(')');
  if (!parts.isEmpty())
    s += QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
  if (!GroupBy.isEmpty())
    s += QStringLiteral(" GROUP BY ") + GroupBy;
  if (!Having.isEmpty())
    s += QStringLiteral(" HAVING ") + Having;
  if (!OrderBy.isEmpty())
    s += QStringLiteral(" ORDER BY ") + OrderBy;
  Statement = s;
  Built = true;
  return true;
}

QString kClassBIQuery::GetSql()
{
  if (!Built)
    Build();
  if (Built)
    return Statement;
  MsgShowError(QStringLiteral(" EXCEÇÃO SQL \r\n \r\n Erro de construção \r\n \r\n da query SQL \r\n \r\n "));
  return QString();
}
