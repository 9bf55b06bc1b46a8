/*
 * Tidies stored rows in bulk: it deletes object occurrences that repeat one another, and fills in
 * creation and change data where the creation date is missing. Both deletion entry points load ids
 * and comparison keys into a list through the reading query, then hand the list to one shared pass
 * that deletes through the working query. That pass needs equal rows to be neighbours, which the
 * sort order of the read provides. Deletions and updates each run in one transaction, and their
 * count is returned only after the commit.
 */
#include "kdbmidas_functions_cleanup.h"

#include <QDateTime>

#include "adoquery.h"
#include "clock.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_rowsupport.h"

using namespace kdbrows;

namespace {

struct OccRow {
  QString id;
  QString key;
};

// Any connector occurrence at the occurrence; a failed count counts as one,
// so an error never leads to a deletion.
bool HasConnectors(kAdoQuery &query, const QString &occId)
{
  // The test is "!= 0" and not "> 0" because SqlCountRows answers -1 on failure, which must read
  // as "has connectors" here.
  return SqlCountRows(query, QStringLiteral("dbConnectorOcc"),
                      {QStringLiteral("ObjectOccIDOrigin = ? OR ObjectOccIDDestiny = ?"), {occId, occId}}) != 0;
}

}  // namespace

namespace {

// Reads the occurrences the condition selects, equal rows side by side.
bool ReadOccurrenceRows(kAdoQuery &reading, const QString &where, const QVariantList &values, QList<OccRow> &rows)
{
  // The size is part of the order too, so equal rows always stand together.
  if (!SqlOpenQuery(reading,
                    QStringLiteral("SELECT ObjectOccID, ObjectID, ModelID, PositionX, PositionY, SizeX, SizeY"
                                   " FROM dbObjectOcc WHERE ") +
                        where +
                        QStringLiteral(" ORDER BY ObjectID, ModelID, PositionX, PositionY, SizeX, SizeY, ObjectOccID"),
                    values))
    return false;
  for (; !reading.Eof(); reading.Next()) {
    QStringList key;
    // Column 0, the occurrence's own id, stays out of the key; with it no two rows would ever be
    // equal.
    for (int i = 1; i <= 6; ++i)
      key.append(reading.Field(i).toString());
    // The separator keeps neighbouring values apart: positions 1 and 12 would otherwise join to
    // the same "112" as 11 and 2.
    rows.append({reading.Field(0).toString(), key.join(QChar(0x1F))});
  }
  reading.Close();
  return true;
}

// Walks the runs of equal keys, with reference as the row kept so far. For rows a, b, c of one run
// where only b has connectors: a becomes the reference, b replaces it and a is deleted, then c is
// deleted, giving 2. If c had connectors too, b and c would both stay.
int DeleteDuplicates(kAdoQuery &working, const QList<OccRow> &rows)
{
  Transaction tx(working);
  if (!tx.Started())
    return -1;
  const auto remove = [&](const QString &id) {
    return SqlDeleteRows(working, QStringLiteral("dbObjectOcc"), {QStringLiteral("ObjectOccID = ?"), {id}}) >= 0;
  };
  int deleted = 0;
  const OccRow *reference = nullptr;
  for (const OccRow &row : rows) {
    if (!reference || reference->key != row.key) {
      reference = &row;
      continue;
    }
    if (!HasConnectors(working, row.id)) {
      if (!remove(row.id))
        return -1;
      ++deleted;
    } else if (!HasConnectors(working, reference->id)) {
      if (!remove(reference->id))
        return -1;
      ++deleted;
      // The old reference is gone, so the rest of the run must be measured against the row that
      // replaced it.
      reference = &row;
    }
  }
  return tx.Commit() ? deleted : -1;
}

}  // namespace

int SqlDeleteDuplicateObjectOccs(kAdoQuery &reading, kAdoQuery &working, const QString &projectId)
{
  QList<OccRow> rows;
  if (!ReadOccurrenceRows(reading,
                          QStringLiteral("ModelID IN (SELECT DISTINCT ModelID FROM dbModel WHERE GroupID IN (SELECT "
                                         "DISTINCT GroupID FROM dbGroup WHERE DatabaseID = ?))"),
                          {BoundText(projectId)}, rows))
    return -1;
  return DeleteDuplicates(working, rows);
}

int SqlDeleteDuplicateObjectOccsInModels(kAdoQuery &reading, kAdoQuery &working, const QStringList &modelIds)
{
  QList<OccRow> rows;
  // A few hundred models per read keeps the bound values well inside what
  // either database takes; a model's rows all come in one read.
  for (qsizetype from = 0; from < modelIds.size(); from += 500) {
    // 500 ids stay below the 900 of one SqlBuildInList group, so each read has a single IN list.
    // 1200 models take reads of 500, 500 and 200; an empty list reads nothing and ends with 0.
    const SqlCondition in = SqlBuildInList(QStringLiteral("ModelID"), modelIds.mid(from, 500));
    if (!ReadOccurrenceRows(reading, QLatin1Char('(') + in.Text + QLatin1Char(')'), in.Values, rows))
      return -1;
  }
  return DeleteDuplicates(working, rows);
}

int SqlMigrateCreationGuids(kAdoQuery &query, const QString &projectId)
{
  // Taken once, so every row of all six tables gets the same time.
  const QDateTime stamp = ClockNow();
  const QString system = QStringLiteral("System");
  const QString assign = QStringLiteral(
      "CreationUser = ?, CreationMachine = ?, CreationDate = ?, LastChangeUser = ?, LastChangeMachine = ?,"
      " LastChangeDate = ?");
  const QString inGroups = QStringLiteral("GroupID IN (SELECT DISTINCT GroupID FROM dbGroup WHERE DatabaseID = ?)");
  // Each where text must hold exactly one "?", for the project id, because all steps share one
  // list of seven values.
  struct Step {
    const char *table;
    const char *idColumn;
    QString where;
  };
  const Step steps[] = {
      {"dbDatabase", "DatabaseID", QStringLiteral("DatabaseID = ?")},
      {"dbGroup", "GroupID", QStringLiteral("DatabaseID = ?")},
      {"dbModel", "ModelID", inGroups},
      {"dbObject", "ObjectID", inGroups},
      {"dbConnector", "ConnectorID", inGroups},
      {"dbObjectOcc", "ObjectOccID",
       QStringLiteral("ObjectID IN (SELECT DISTINCT ObjectID FROM dbObject WHERE ") + inGroups +
           QLatin1Char(')')},
  };
  Transaction tx(query);
  if (!tx.Started())
    return -1;
  int sum = 0;
  for (const Step &s : steps) {
    // CreationGUID is copied from another column of the same row, which a bound value cannot
    // express, so the statement is put together here from fixed names. Rows that already have a
    // CreationDate are passed over, so a second run leaves the first one's stamps alone.
    const int n = SqlExecute(query,
                             QStringLiteral("UPDATE ") + QLatin1String(s.table) + QStringLiteral(" SET CreationGUID = ") +
                                 QLatin1String(s.idColumn) + QStringLiteral(", ") + assign +
                                 QStringLiteral(" WHERE CreationDate IS NULL AND ") + s.where,
                             {system, system, stamp, system, system, stamp, BoundText(projectId)});
    if (n < 0)
      return -1;
    sum += n;
  }
  return tx.Commit() ? sum : -1;
}
