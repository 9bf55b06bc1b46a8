/*
 * Turns joins over the repository tables into text with a fixed plan when the dialect is MySQL,
 * and leaves them alone for other dialects. The dialect is read once, at construction; the text
 * builders consult that flag. The open functions at the end take the finished text and need no
 * plan object, because they recognise the plan by its words.
 */
#include "joinplan.h"

#include <QRegularExpression>

#include "adoquery.h"
#include "adorowreader.h"
#include "dialectwords.h"
#include "kdbmidas_functions.h"
#include "schemaindexes.h"

kJoinPlan::kJoinPlan(unsigned char dialect) : mariaDb_(dialect == DialectMySql) {}

kJoinPlan::kJoinPlan(const kAdoQuery &query) : kJoinPlan(SqlDialectOf(query)) {}

// The temporary query serves only to find the dialect; nothing of it or of the connection is kept.
kJoinPlan::kJoinPlan(kAdoConnection *connection) : kJoinPlan(kAdoQuery(connection)) {}

QString kJoinPlan::InOrder() const { return mariaDb_ ? QStringLiteral("STRAIGHT_JOIN ") : QString(); }

QString kJoinPlan::Table(const QString &table, const QString &column, const QString &alias) const
{
  QString text = alias.isEmpty() ? table : table + QLatin1Char(' ') + alias;
  if (mariaDb_) {
    // A column without a known index leaves the table unforced, still in its place in the join
    // order.
    const QString index = SchemaIndexName(table, column);
    if (!index.isEmpty())
      text += QStringLiteral(" FORCE INDEX (") + index + QLatin1Char(')');
  }
  return text;
}

QString kJoinPlan::Tables(const QString &written, std::initializer_list<Entry> planned) const
{
  if (!mariaDb_)
    return written;
  QString text;
  for (const Entry &e : planned) {
    if (!text.isEmpty())
      text += QStringLiteral(", ");
    text += Table(QLatin1String(e.table), QLatin1String(e.column), e.alias ? QLatin1String(e.alias) : QString());
  }
  return text;
}

QString kJoinPlan::ModelObjects(const QString &written) const
{
  return Tables(written, {{"dbObjectOcc", "ModelID"}, {"dbObject", "ObjectID"}});
}

QString kJoinPlan::Unplanned(const QString &sql)
{
  // The space before FORCE belongs to the match, so "dbObjectOcc D FORCE INDEX (IX_dbObjectOcc_2)"
  // becomes "dbObjectOcc D".
  static const QRegularExpression words(QStringLiteral(" FORCE INDEX \\(\\w+\\)|STRAIGHT_JOIN "));
  return QString(sql).remove(words);
}

namespace {

template <typename Open>
bool OpenOrUnplanned(const QString &sql, Open &&open)
{
  if (open(sql))
    return true;
  const QString plain = kJoinPlan::Unplanned(sql);
  // A text that carried no plan is not sent a second time.
  return plain != sql && open(plain);
}

}  // namespace

bool OpenPlanned(kAdoRowReader &reader, const QString &sql, const QVariantList &values)
{
  return OpenOrUnplanned(sql, [&](const QString &text) { return reader.Open(text, values); });
}

bool OpenPlanned(kAdoQuery &query, const QString &sql, const QVariantList &values)
{
  return OpenOrUnplanned(sql, [&](const QString &text) { return SqlOpenQuery(query, text, values); });
}
