/*
 * Moves models, objects and connectors between project groups by SQL updates, in repeated passes
 * of eight steps. Init must supply the query before Run, which first checks that the project
 * exists and has exactly one repository group. A step reads its rows into memory, looks up a
 * target group where needed and updates, adding to FragmentsFound and FragmentsMoved; Run compares
 * these after each pass to decide whether to go on. One query object serves selections, lookups
 * and updates alike, so each result is copied out and closed before the next statement. A failing
 * statement throws Failure, which Run turns into failure_.
 */
#include "kclassdefrag.h"

#include <QProgressBar>
#include <QSet>

#include "adoquery.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_names.h"
#include "kdbmidas_rowsupport.h"
#include "repaintpump.h"

namespace {

// The project's groups, its id bound.
const QString kProjectGroups = QStringLiteral("SELECT GroupID FROM dbGroup WHERE DatabaseID = ?");

QString WithGroups(QString sql)
{
  // Each {P} brings in one bound parameter, so the caller's Project(n) must match the number of
  // {P} in the text: the selections here hold two and pass Project(2).
  return sql.replace(QStringLiteral("{P}"), kProjectGroups);
}

}  // namespace

bool kClassDefrag::Init(kAdoQuery *query, QProgressBar *progress)
{
  // Both pointers are only borrowed. A null query is accepted here and refused by Run; a null
  // progress bar just silences Progress.
  Query = query;
  Progress_ = progress;
  return true;
}

int kClassDefrag::Counted(int changedRows, quint64 &changes)
{
  // The counter marks that a table changed, not by how much: an update of 200 rows adds one. An
  // update that touched nothing must not add, or a still valid Leftover would be thrown away.
  if (changedRows > 0)
    ++changes;
  return changedRows;
}

QVariantList kClassDefrag::Project(int times) const
{
  QVariantList values;
  for (int i = 0; i < times; ++i)
    values << kdbrows::BoundText(DatabaseID);
  return values;
}

bool kClassDefrag::Run(const QString &databaseId)
{
  DatabaseID = databaseId;
  FragmentsFound = FragmentsMoved = passes_ = 0;
  failure_.clear();
  // The change counters run on from one Run to the next, so a list kept from an earlier project
  // could still match them; it has to be dropped here.
  foreignObjects_ = foreignConnectors_ = Leftover{};
  if (!Query) {
    failure_ = QStringLiteral("Nenhum projeto a desfragmentar.");
    return false;
  }
  try {
    const int project = SqlCountRows(*Query, QStringLiteral("dbDatabase"),
                                     {QStringLiteral("DatabaseID = ?"), {kdbrows::BoundText(databaseId)}});
    if (project < 0)
      throw Failure{Query->LastError()};
    if (project == 0)
      throw Failure{QString::fromUtf8("O projeto não existe mais no repositório (apagado por outro usuário?).")};
    // RepositoryGroupID is filled only when exactly one group matches. With none or several it is
    // empty, and the two throws below keep any step from moving rows into it.
    const int groups = FindRepositoryGroup(databaseId, RepositoryGroupID);
    if (groups == 0)
      throw Failure{QString::fromUtf8("O projeto não tem o grupo \"%1\"; não foi desfragmentado.")
                        .arg(QLatin1String(kObjectsRepositoryGroupName))};
    if (groups > 1)
      throw Failure{QString::fromUtf8("O projeto tem %1 grupos \"%2\"; não foi desfragmentado.")
                        .arg(groups)
                        .arg(QLatin1String(kObjectsRepositoryGroupName))};
    // The run's counts: what all its passes moved, and found that much plus
    // what its last pass left unmoved.
    int lastCount = 0, runMoved = 0;
    // The order of steps matters. Models come in before later steps look for the definitions they
    // show, so what a moved model uses can follow in the same pass.
    for (int pass = 1; pass <= kMaxPasses; ++pass) {
      passes_ = pass;
      FragmentsFound = FragmentsMoved = 0;
      Progress(0);
      MoveChildModels();
      Progress(10);
      MoveForeignObjects();
      Progress(25);
      MoveLinkedModels(QStringLiteral("ModelIDChild"));
      Progress(30);
      MoveLinkedModels(QStringLiteral("ModelIDAlloc"));
      Progress(45);
      MoveSharedObjects();
      Progress(60);
      MoveForeignConnectors();
      Progress(65);
      MoveForeignObjectsByModel();
      Progress(75);
      MoveForeignConnectorsByModel();
      Progress(85);
      MoveSharedConnectors();
      Progress(97);
      Progress(100);
      // A pass that finds nothing reports the run's own total as both counts: 5 of 5 moved in pass
      // 1, then 0 found in pass 2, ends as 5 found, 5 moved and true.
      if (FragmentsFound == 0) {
        // Nothing left.
        FragmentsFound = FragmentsMoved = runMoved;
        return true;
      }
      const bool allMoved = FragmentsFound == FragmentsMoved;
      // Shared definitions come back in every pass: the same count with
      // everything moved is the settled state, and adds nothing new.
      if (FragmentsFound == lastCount) {
        // The repeated pass adds only what it left unmoved, not its moves. Two passes of 7 found
        // and 5 moved give 5 + 7 - 5 = 7 found, 5 moved and false; two passes of 2 found and 2
        // moved give 2, 2 and true.
        FragmentsFound = runMoved + FragmentsFound - FragmentsMoved;
        FragmentsMoved = runMoved;
        return allMoved;
      }
      // A move may uncover more (a model below a moved model): one more pass
      // looks, and its empty result ends the run.
      lastCount = FragmentsFound;
      runMoved += FragmentsMoved;
    }
    // Reached when kMaxPasses ran out while the counts still varied. runMoved already includes the
    // last pass, so only its remainder is added: 40 moved in all and a last pass of 12 found, 10
    // moved, gives 42 found and 40 moved.
    FragmentsFound = runMoved + FragmentsFound - FragmentsMoved;
    FragmentsMoved = runMoved;
    return FragmentsFound == FragmentsMoved;
  } catch (const Failure &f) {
    // The text must not stay empty, because Failed() tells a failure by it. The two fragment
    // counts keep the values of the interrupted pass and are no totals.
    failure_ = f.text.isEmpty() ? QStringLiteral("Falha no banco de dados.") : f.text;
    return false;
  }
}

void kClassDefrag::Progress(int position)
{
  if (!Progress_)
    return;
  Progress_->setValue(position);
  PumpRepaints();
}

QList<QStringList> kClassDefrag::Select(const QString &sql, const QVariantList &values, int columns)
{
  if (!SqlOpenQuery(*Query, sql, values))
    throw Failure{Query->LastError()};
  // Counts the whole result although the loop keeps only kStepCapacity rows. With 2500 rows, 2500
  // are found and at most 2000 moved, so the pass does not look complete and the rest is taken up
  // later.
  FragmentsFound += Query->RecordCount();
  QList<QStringList> rows;
  for (; !Query->Eof() && rows.size() < kStepCapacity; Query->Next()) {
    QStringList row;
    for (int c = 0; c < columns; ++c)
      row << Query->Field(c).toString();
    rows.append(row);
  }
  Query->Close();
  return rows;
}

// Unlike Select, this neither caps the rows nor adds to FragmentsFound; MoveIntoRepository does
// both itself, because it also works from a kept list without a query.
QStringList kClassDefrag::SelectColumn(const QString &sql, const QVariantList &values)
{
  if (!SqlOpenQuery(*Query, sql, values))
    throw Failure{Query->LastError()};
  QStringList ids;
  ids.reserve(Query->RecordCount());
  for (; !Query->Eof(); Query->Next())
    ids << Query->Field(0).toString();
  Query->Close();
  return ids;
}

int kClassDefrag::ExecSql(const QString &sql, const QVariantList &values)
{
  const int n = SqlExecute(*Query, sql, values);
  // Only a negative result is a failure. Zero changed rows is a valid answer, and the setters
  // report it as not moved.
  if (n < 0)
    throw Failure{Query->LastError()};
  return n;
}

// ---------------------------------------------------------------- steps

void kClassDefrag::MoveChildModels()
{
  // Finds models outside the project whose parent is inside. A grandchild whose parent is still
  // outside is not in this result and waits for the next pass, after the parent has moved. The new
  // level is the parent's plus one: a parent at level 2 gives 3, and an empty parent level reads
  // as 0 and gives 1.
  const auto rows = Select(WithGroups(QStringLiteral(
                               "SELECT modChild.ModelID, modParent.GroupID, modParent.ModelLevel"
                               " FROM dbModel modChild, dbModel modParent"
                               " WHERE modChild.GroupID NOT IN ({P}) AND modChild.ModelIDParent = modParent.ModelID"
                               " AND modParent.GroupID IN ({P}) ORDER BY modChild.ModelLevel ASC, modChild.ModelID")),
                           Project(2), 3);
  for (const QStringList &r : rows)
    FragmentsMoved += SetModelGroupAndLevel(r[0], r[1], r[2].toInt() + 1);
}

void kClassDefrag::MoveIntoRepository(const QString &sql, bool connectors)
{
  const QString table = connectors ? QStringLiteral("dbConnector") : QStringLiteral("dbObject");
  const QString key = connectors ? QStringLiteral("ConnectorID") : QStringLiteral("ObjectID");
  Leftover &left = connectors ? foreignConnectors_ : foreignObjects_;
  quint64 &changes = connectors ? connectorChanges_ : objectChanges_;
  // The two object steps share one Leftover and the two connector steps the other. The sql is run
  // only when that list is stale; both counters must still equal the values stored with it, since
  // a moved model or a moved definition changes the answer.
  const QStringList all = left.valid && left.models == modelChanges_ && left.rows == changes
                              ? left.ids
                              : SelectColumn(WithGroups(sql), Project(2));
  left.valid = false;
  FragmentsFound += int(all.size());
  const qsizetype kept = qMin(all.size(), qsizetype(kStepCapacity));
  // A batch of rows moves in one statement; each listed row counts as one
  // move when every row of the batch was there to move, else the batch
  // moves row by row.
  bool everyBatchMoved = true;
  QSet<QString> moved;
  for (qsizetype at = 0; at < kept; at += kBatch) {
    const QStringList ids = all.mid(at, qMin(qsizetype(kBatch), kept - at));
    // A definition shown several times is listed several times but is one row to update. For ids
    // A, A, B the update must change 2 rows, and then all 3 listings count as moved, matching the
    // 3 counted as found.
    QStringList distinct = ids;
    distinct.removeDuplicates();
    const SqlCondition in = SqlBuildInList(key, distinct);
    const int n = ExecSql(QStringLiteral("UPDATE %1 SET GroupID = ? WHERE ").arg(table) + in.Text,
                          QVariantList{RepositoryGroupID} + in.Values);
    if (n > 0)
      ++changes;
    // Fewer rows changed than ids were asked for, when this fails, means that some are no longer
    // there. The single updates below then find out which, and no leftover is kept for this step.
    if (n == int(distinct.size())) {
      FragmentsMoved += int(ids.size());
      for (const QString &id : distinct)
        moved.insert(id);
      continue;
    }
    everyBatchMoved = false;
    for (const QString &id : ids)
      FragmentsMoved += connectors ? SetConnectorGroup(id, RepositoryGroupID) : SetObjectGroup(id, RepositoryGroupID);
  }
  if (!everyBatchMoved)
    return;
  // The rows not taken, less those whose definition moved with a taken one.
  left.ids.clear();
  // The cut at kStepCapacity can fall between two listings of the same definition. The later one
  // is dropped, as its definition already moved with the earlier one.
  for (qsizetype i = kept; i < all.size(); ++i)
    if (!moved.contains(all[i]))
      left.ids << all[i];
  // Stamped after the moves, so that this step's own updates do not make its list look stale.
  left.models = modelChanges_;
  left.rows = changes;
  left.valid = true;
}

void kClassDefrag::MoveToOtherProject(const QString &sql, bool connectors)
{
  // A row stays where it is, found but not moved, when no other project shows it or when that
  // project does not have exactly one repository group. The lookups can reuse Query because Select
  // has closed it before the loop begins.
  for (const QStringList &r : Select(WithGroups(sql), Project(2), 1)) {
    QString other, group;
    if (FindOtherProject(connectors ? QStringLiteral("dbConnectorOcc") : QStringLiteral("dbObjectOcc"),
                         connectors ? QStringLiteral("ConnectorID") : QStringLiteral("ObjectID"), r[0], other) &&
        FindRepositoryGroup(other, group) == 1)
      FragmentsMoved += connectors ? SetConnectorGroup(r[0], group) : SetObjectGroup(r[0], group);
  }
}

void kClassDefrag::MoveForeignObjects()
{
  MoveIntoRepository(QStringLiteral("SELECT dbObject.ObjectID FROM dbModel, dbObject, dbObjectOcc"
                                    " WHERE dbModel.GroupID IN ({P}) AND dbModel.ModelID = dbObjectOcc.ModelID"
                                    " AND dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObject.GroupID NOT IN ({P})"
                                    " ORDER BY dbObject.ObjectID"),
                     false);
}

void kClassDefrag::MoveLinkedModels(const QString &column)
{
  // The column is one of two fixed names.
  if (column != QLatin1String("ModelIDChild") && column != QLatin1String("ModelIDAlloc"))
    return;
  const auto rows = Select(WithGroups(QStringLiteral("SELECT dbObject.%1 FROM dbModel, dbObject"
                                                     " WHERE dbObject.GroupID IN ({P}) AND dbObject.%1 = dbModel.ModelID"
                                                     " AND dbModel.GroupID NOT IN ({P}) ORDER BY dbObject.%1")
                                          .arg(column)),
                           Project(2), 1);
  for (const QStringList &r : rows) {
    QString group;
    if (FindModelTargetGroup(DatabaseID, r[0], group))
      FragmentsMoved += SetModelGroup(r[0], group);
  }
}

void kClassDefrag::MoveSharedObjects()
{
  // An object shown both inside and outside the project is selected as well.
  // MoveForeignObjectsByModel, later in the same pass, can bring it back, so one such object may
  // count twice in each pass: 2 found, 2 moved, then the same again, which Run takes as settled.
  MoveToOtherProject(QStringLiteral("SELECT dbObject.ObjectID FROM dbModel, dbObject, dbObjectOcc"
                                    " WHERE dbModel.GroupID NOT IN ({P}) AND dbModel.ModelID = dbObjectOcc.ModelID"
                                    " AND dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObject.GroupID IN ({P})"
                                    " ORDER BY dbObject.ObjectID"),
                     false);
}

void kClassDefrag::MoveForeignConnectors()
{
  MoveIntoRepository(QStringLiteral("SELECT dbConnector.ConnectorID FROM dbModel, dbConnector, dbConnectorOcc"
                                    " WHERE dbModel.GroupID IN ({P}) AND dbModel.ModelID = dbConnectorOcc.ModelID"
                                    " AND dbConnectorOcc.ConnectorID = dbConnector.ConnectorID"
                                    " AND dbConnector.GroupID NOT IN ({P}) ORDER BY dbConnector.ConnectorID"),
                     true);
}

void kClassDefrag::MoveForeignObjectsByModel()
{
  MoveIntoRepository(QStringLiteral("SELECT dbObject.ObjectID FROM dbObjectOcc, dbObject"
                                    " WHERE dbObjectOcc.ModelID IN (SELECT ModelID FROM dbModel WHERE GroupID IN ({P}))"
                                    " AND dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObject.GroupID NOT IN ({P})"
                                    " ORDER BY dbObject.ObjectID"),
                     false);
}

void kClassDefrag::MoveForeignConnectorsByModel()
{
  MoveIntoRepository(QStringLiteral("SELECT dbConnector.ConnectorID FROM dbConnectorOcc, dbConnector"
                                    " WHERE dbConnectorOcc.ModelID IN (SELECT ModelID FROM dbModel WHERE GroupID IN ({P}))"
                                    " AND dbConnectorOcc.ConnectorID = dbConnector.ConnectorID"
                                    " AND dbConnector.GroupID NOT IN ({P}) ORDER BY dbConnector.ConnectorID"),
                     true);
}

void kClassDefrag::MoveSharedConnectors()
{
  MoveToOtherProject(QStringLiteral("SELECT dbConnector.ConnectorID FROM dbModel, dbConnector, dbConnectorOcc"
                                    " WHERE dbModel.GroupID NOT IN ({P}) AND dbModel.ModelID = dbConnectorOcc.ModelID"
                                    " AND dbConnectorOcc.ConnectorID = dbConnector.ConnectorID"
                                    " AND dbConnector.GroupID IN ({P}) ORDER BY dbConnector.ConnectorID"),
                     true);
}

// ---------------------------------------------------------------- lookups

int kClassDefrag::FindRepositoryGroup(const QString &databaseId, QString &groupId)
{
  if (!SqlOpenQuery(*Query,
                    QStringLiteral("SELECT GroupID FROM dbGroup WHERE DatabaseID = ? AND Name = ? ORDER BY GroupID"),
                    {kdbrows::BoundText(databaseId), QLatin1String(kObjectsRepositoryGroupName)}))
    throw Failure{Query->LastError()};
  // The row count must be read before Close. The id is handed over only when it is unambiguous, so
  // callers have to test for a result of 1.
  const int rows = Query->RecordCount();
  groupId = rows == 1 ? Query->Field(0).toString() : QString();
  Query->Close();
  return rows;
}

bool kClassDefrag::FindModelTargetGroup(const QString &databaseId, const QString &modelId, QString &groupId)
{
  // An empty string stands both for no row and for an empty value; the code below treats the two
  // alike as not found.
  const auto first = [this](const QString &sql, const QVariantList &values) {
    if (!SqlOpenQuery(*Query, sql, values))
      throw Failure{Query->LastError()};
    const QString value = Query->Eof() ? QString() : Query->Field(0).toString();
    Query->Close();
    return value;
  };
  // An empty result means the model is gone or has no group; its row then stays counted as found
  // and unmoved.
  const QString current = first(QStringLiteral("SELECT GroupID FROM dbModel WHERE ModelID = ?"), {modelId});
  if (current.isEmpty())
    return false;
  // Beside a detail model, else an allocation model, below its objects.
  for (const char *link : {"ModelIDChild", "ModelIDAlloc"}) {
    groupId = first(QStringLiteral("SELECT dbModel.GroupID FROM dbObject, dbObjectOcc, dbModel"
                                   " WHERE dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectID = dbObject.ObjectID"
                                   " AND dbObject.%1 = dbModel.ModelID AND dbModel.GroupID <> ?"
                                   " ORDER BY dbModel.GroupID")
                        .arg(QLatin1String(link)),
                    {modelId, current});
    if (!groupId.isEmpty())
      return true;
  }
  // Else any ordinary group of the project.
  groupId = first(QStringLiteral("SELECT GroupID FROM dbGroup WHERE DatabaseID = ? AND GroupID <> ? AND Name <> ?"
                                 " ORDER BY GroupID"),
                  {kdbrows::BoundText(databaseId), current, QLatin1String(kObjectsRepositoryGroupName)});
  return !groupId.isEmpty();
}

bool kClassDefrag::FindOtherProject(const QString &table, const QString &key, const QString &id, QString &databaseId)
{
  // table and key are one of two fixed pairs.
  if (!SqlOpenQuery(*Query,
                    QStringLiteral("SELECT dbDatabase.DatabaseID FROM dbDatabase, dbGroup, dbModel, %1"
                                   " WHERE %1.%2 = ? AND %1.ModelID = dbModel.ModelID"
                                   " AND dbModel.GroupID = dbGroup.GroupID AND dbGroup.DatabaseID = dbDatabase.DatabaseID"
                                   " AND dbDatabase.DatabaseID <> ? ORDER BY dbDatabase.DatabaseID")
                        .arg(table, key),
                    {id, kdbrows::BoundText(DatabaseID)}))
    throw Failure{Query->LastError()};
  databaseId = Query->Eof() ? QString() : Query->Field(0).toString();
  Query->Close();
  return !databaseId.isEmpty();
}

// ---------------------------------------------------------------- moves

bool kClassDefrag::SetModelGroup(const QString &modelId, const QString &groupId)
{
  // A failed statement has already thrown in ExecSql, so false means that the id did not match
  // exactly one row. The result is added to FragmentsMoved as 0 or 1.
  return Counted(ExecSql(QStringLiteral("UPDATE dbModel SET GroupID = ? WHERE ModelID = ?"), {groupId, modelId}),
                 modelChanges_) == 1;
}

bool kClassDefrag::SetModelGroupAndLevel(const QString &modelId, const QString &groupId, int level)
{
  return Counted(ExecSql(QStringLiteral("UPDATE dbModel SET GroupID = ?, ModelLevel = ? WHERE ModelID = ?"),
                         {groupId, level, modelId}),
                 modelChanges_) == 1;
}

bool kClassDefrag::SetObjectGroup(const QString &objectId, const QString &groupId)
{
  return Counted(ExecSql(QStringLiteral("UPDATE dbObject SET GroupID = ? WHERE ObjectID = ?"), {groupId, objectId}),
                 objectChanges_) == 1;
}

bool kClassDefrag::SetConnectorGroup(const QString &connectorId, const QString &groupId)
{
  return Counted(ExecSql(QStringLiteral("UPDATE dbConnector SET GroupID = ? WHERE ConnectorID = ?"),
                         {groupId, connectorId}),
                 connectorChanges_) == 1;
}
