/*
 * Cuts an SQL statement at its keywords into six clauses, keeps them as state and joins them
 * again, so that one clause can change alone. SplitStatement or SetClauses has to fill the clauses
 * first. SortByColumn then derives the column table from the select list and rewrites the last
 * clause, and Reopen runs the joined text. keywords_ and clauses_ share one index, from 0 for
 * SELECT to 5 for ORDER BY.
 */
#include "kclasssqlquery.h"

#include "reportsqlgate.h"
#include "zodov_functions_messages.h"

namespace {

// Takes off tabs, line breaks and other codes below the blank too. Text of blanks alone gives an
// empty string: first runs up to last, and the second loop stops at once.
QString TrimControls(const QString &text)
{
  qsizetype first = 0, last = text.size();
  while (first < last && text.at(first) <= QLatin1Char(' '))
    ++first;
  while (last > first && text.at(last - 1) <= QLatin1Char(' '))
    --last;
  return text.mid(first, last - first);
}

// A first column of a DISTINCT list sorts by its bare expression.
QString BareExpression(QString expression)
{
  if (expression.startsWith(QLatin1String("DISTINCT "), Qt::CaseInsensitive))
    expression = expression.mid(9).trimmed();
  return expression;
}

}  // namespace

kClassSQLQuery::kClassSQLQuery()
    : keywords_{QStringLiteral("SELECT "),   QStringLiteral(" FROM "),   QStringLiteral(" WHERE "),
                QStringLiteral(" GROUP BY "), QStringLiteral(" HAVING "), QStringLiteral(" ORDER BY ")}
{
}

bool kClassSQLQuery::CheckKeywords(const QString &statement, bool showMessages) const
{
  // The upper-case copy lets keywords match in any case. As the trim removes the final blank,
  // "SELECT A FROM " no longer holds " FROM " and is reported as lacking it.
  const QString u = TrimControls(statement).toUpper();
  const qsizetype select = u.indexOf(keywords_[0]);
  const qsizetype from = u.indexOf(keywords_[1]);
  QString failure;
  if (select < 0)
    failure = QStringLiteral(" EXCEÇÃO SQL \r\n \r\n O comando SQL \r\n \r\n deve conter palavra \r\n \r\n ") +
              keywords_[0];
  else if (from < 0)
    failure = QStringLiteral(" EXCEÇÃO SQL \r\n \r\n O comando SQL \r\n \r\n deve conter palavra \r\n \r\n ") +
              keywords_[1];
  else if (from < select)
    failure = QStringLiteral(" EXCEÇÃO SQL \r\n \r\n Posição incorreta da palavra \r\n \r\n ") + keywords_[1];
  if (failure.isEmpty())
    return true;
  if (showMessages)
    MsgShowError(failure);
  return false;
}

bool kClassSQLQuery::SplitStatement(const QString &statement, bool showMessages)
{
  if (!CheckKeywords(statement, showMessages))
    return false;
  const QString s = TrimControls(statement);
  const QString u = s.toUpper();
  qsizetype positions[6];
  for (int i = 0; i < 6; ++i)
    positions[i] = u.indexOf(keywords_[i]);
  for (int i = 0; i < 6; ++i) {
    if (positions[i] < 0) {
      clauses_[i].clear();
      continue;
    }
    // In "SELECT A FROM B" the clause starts at 0 + 7 and ends at 8, where " FROM " begins, which
    // leaves "A". The blanks belong to the keywords, so GetStatement restores them by plain
    // joining.
    const qsizetype start = positions[i] + keywords_[i].size();
    qsizetype end = s.size();
    for (int j = i + 1; j < 6; ++j)
      if (positions[j] >= 0) {
        end = positions[j];
        break;
      }
    // Adjoining keywords share a blank: in "SELECT FROM B" the clause would start at 7 and end at
    // 6, so it becomes empty.
    clauses_[i] = end > start ? s.mid(start, end - start) : QString();
  }
  return true;
}

int kClassSQLQuery::SetClauses(const QString &select, const QString &from, const QString &where,
                               const QString &groupBy, const QString &having, const QString &orderBy)
{
  if (select.isEmpty())
    return 0;
  clauses_[0] = select;
  if (from.isEmpty())
    return 0;
  clauses_[1] = from;
  clauses_[2] = where;
  clauses_[3] = groupBy;
  clauses_[4] = having;
  clauses_[5] = orderBy;
  return 0;
}

QString kClassSQLQuery::GetStatement() const
{
  QString statement;
  for (int i = 0; i < 6; ++i)
    if (!clauses_[i].isEmpty())
      statement += keywords_[i] + clauses_[i];
  return statement;
}

bool kClassSQLQuery::Reopen(kReportConnection &connection, kReportResult &result)
{
  QString error;
  if (connection.Run(GetStatement(), result, error))
    return true;
  MsgShowError(QStringLiteral(" EXCEÇÃO SQL \r\n \r\n Erro ao abrir query") + QStringLiteral(":\r\n \r\n") + error);
  return false;
}

// Looks for a separating comma only after an " AS ", so "F(A, B) AS X, C AS Y" gives "F(A, B)" and
// "C". An alias must therefore hold no comma.
void kClassSQLQuery::BuildColumnTable()
{
  columns_.clear();
  QString rest = clauses_[0];
  for (;;) {
    const qsizetype as = rest.toUpper().indexOf(QLatin1String(" AS "));
    if (as < 0)
      break;
    QString expression = rest.left(as).trimmed();
    if (columns_.isEmpty())
      expression = BareExpression(expression);
    columns_.append(expression);
    rest = rest.mid(as + 1).trimmed();
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    if (comma < 0)
      break;
    rest = rest.mid(comma + 1).trimmed();
  }
}

void kClassSQLQuery::SortByColumn(int field)
{
  BuildColumnTable();
  const QString e = field >= 1 && field <= columns_.size() ? columns_.at(field - 1) : QString();
  // A field number outside the table removes the sorting.
  if (e.isEmpty()) {
    clauses_[5].clear();
    return;
  }
  // The comparison is with the exact text written here, so repeated clicks on one column alternate
  // ASC and DESC, and another column starts with ASC.
  clauses_[5] = clauses_[5] == e + QStringLiteral(" ASC") ? e + QStringLiteral(" DESC") : e + QStringLiteral(" ASC");
}
