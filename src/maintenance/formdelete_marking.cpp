// Marking the rows a deletion removes. Definitions go only when every
// occurrence of them goes and they belong to the project being worked on;
// a definition still shown elsewhere stays, and when its group goes it
// moves to the repository group of a project that still shows it.
#include <QProgressBar>

#include "adoquery.h"
#include "formdelete.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_names.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_system.h"

namespace {

// Each of these sub-selects holds exactly one placeholder. A statement built from them must bind
// its values in the order the placeholders appear in the finished text, so moving a fragment means
// moving its value too.
const QString kMarkedGroups = QStringLiteral("SELECT GroupID FROM dbGroup WHERE CreationGUID = ?");
const QString kMarkedModels = QStringLiteral("SELECT ModelID FROM dbModel WHERE CreationGUID = ?");
const QString kMarkedOccs = QStringLiteral("SELECT ObjectOccID FROM dbObjectOcc WHERE CreationGUID = ?");
const QString kMarkedObjects = QStringLiteral("SELECT ObjectID FROM dbObject WHERE CreationGUID = ?");
const QString kGroupsOfProject = QStringLiteral("SELECT GroupID FROM dbGroup WHERE DatabaseID = ?");

}  // namespace

// One run uses two marks. The GUID goes into CreationGUID of groups, models, object occurrences
// and both definition tables; the number goes into QuantPoints of connector occurrences. Both must
// be set before the first Mark method runs, since every later condition compares with them.
void TfrmDelete::MakeMarker()
{
  MarkerGuid = GuidCreateText();
  MarkerNumber = MathRandomInt(100, 333, true);
}

// Finds the project the deletion is confined to and keeps it in scopeProject_, so the lookup is
// made once per scope. Mode 1 has the id at hand, mode 2 goes from group to project, modes from 3
// up go from model to group to project. It never returns an empty id: it throws instead, so
// callers can bind the result unchecked.
QString TfrmDelete::ScopeProjectId()
{
  if (!scopeProject_.isEmpty())
    return scopeProject_;
  if (mode_ == 1) {
    scopeProject_ = databaseId_;
  } else {
    QString group = groupId_;
    if (mode_ >= 3) {
      // An object's model may come only through the id list; its first entry then stands for the
      // whole list. value(0) gives an empty string on an empty list, which finds no group and ends
      // in the Failure below.
      const QString model = modelId_.isEmpty() ? modelIds_.value(0) : modelId_;
      group = SqlSelectValue(*first_, QStringLiteral("GroupID"), QStringLiteral("dbModel"),
                             {QStringLiteral("ModelID = ?"), {model}});
    }
    scopeProject_ = SqlSelectValue(*first_, QStringLiteral("DatabaseID"), QStringLiteral("dbGroup"),
                                   {QStringLiteral("GroupID = ?"), {group}});
  }
  if (scopeProject_.isEmpty())
    throw Failure{mode_ == 2 ? QString::fromUtf8("O grupo não existe mais no repositório (apagado por outro usuário?).")
                             : QString::fromUtf8("O modelo não existe mais no repositório (apagado por outro usuário?).")};
  return scopeProject_;
}

// Marks from the top down: models are found through the marked groups, and contents through the
// marked models, so the order cannot be changed. The counter leaves out the repository group but
// the bar's range includes it: with 5 groups marked the counter shows 4 and the range takes 5.
void TfrmDelete::MarkProject()
{
  barExecution->setValue(0);
  ScopeProjectId();
  ShowStep(QStringLiteral("Preparando grupos"));
  const int groups = MarkGroupRows(true);
  ShowCount(TblGroup, qMax(0, groups - 1));  // the repository group is not counted
  ShowStep(QStringLiteral("Preparando modelos"));
  const int models = MarkModelRows(true);
  ShowCount(TblModel, models);
  barExecution->setRange(0, groups + models + MarkModelContents(true, true));
  barExecution->setValue(0);
}

// Only one group is marked, so MarkModelRows(true), which follows the marked groups, yields just
// the models of that group. The contents are marked with projectForm false, because unrelated
// definitions elsewhere in the project must stay.
void TfrmDelete::MarkGroup()
{
  barExecution->setValue(0);
  ScopeProjectId();
  ShowStep(QStringLiteral("Preparando grupos"));
  const int groups = MarkGroupRows(false);
  ShowCount(TblGroup, groups);
  // The update is by GroupID, so 0 rows means the group is gone. Throwing here stops the run
  // before any model is marked.
  if (groups != 1)
    throw Failure{QString::fromUtf8("O grupo não existe mais no repositório (apagado por outro usuário?).")};
  ShowStep(QStringLiteral("Preparando modelos"));
  const int models = MarkModelRows(true);
  ShowCount(TblModel, models);
  barExecution->setRange(0, groups + models + MarkModelContents(false, true));
  barExecution->setValue(0);
}

// No group is marked here, so conditions on marked groups match nothing. For the same reason
// keepShared is false: no definition loses its group, and none needs a new one.
void TfrmDelete::MarkModels()
{
  barExecution->setValue(0);
  ScopeProjectId();
  ShowCount(TblGroup, 0);
  ShowStep(QStringLiteral("Preparando modelos"));
  const int models = MarkModelRows(false);
  ShowCount(TblModel, models);
  if (models < 1)
    throw Failure{QString::fromUtf8("O modelo não existe mais no repositório (apagado por outro usuário?).")};
  barExecution->setRange(0, models + MarkModelContents(false, false));
  barExecution->setValue(0);
}

// Marks the occurrences and definitions that go with the marked models;
// their count. projectForm: the definitions of the whole project.
int TfrmDelete::MarkModelContents(bool projectForm, bool keepShared)
{
  ShowStep(QString::fromUtf8("Preparando ocorrências de objetos"));
  // Each step reads the marks of the ones before. Connector occurrences look for marked object
  // occurrences, object definitions for occurrences left unmarked, and connector definitions for
  // marked objects. Run out of order, a step would find no marks yet and leave rows behind.
  const int occs = MarkObjectOccRows();
  ShowCount(TblObjOcc, occs);
  ShowStep(QString::fromUtf8("Preparando ocorrências de relacionamentos"));
  const int cxnOccs = MarkConnectorOccRows();
  ShowCount(TblCxnOcc, cxnOccs);
  ShowStep(QString::fromUtf8("Preparando definições de objetos"));
  const int objects = MarkObjectRows(projectForm);
  ShowCount(TblObjDef, objects);
  ShowStep(QString::fromUtf8("Preparando definições de relacionamentos"));
  const int cxns = MarkConnectorRows(projectForm);
  ShowCount(TblCxnDef, cxns);
  UnlinkDetailModels();
  if (keepShared)
    KeepSharedDefinitions();
  ShowStep(QString::fromUtf8("Preparação concluída"));
  return occs + cxnOccs + objects + cxns;
}

int TfrmDelete::MarkGroupRows(bool projectForm)
{
  if (projectForm)
    return UpdateRows(QStringLiteral("UPDATE dbGroup SET CreationGUID = ?, GroupIDParent = NULL WHERE DatabaseID = ?"),
                      {MarkerGuid, databaseId_});
  // Marked groups also lose their parent link, so they no longer point at one another. The count
  // returned is that of the group alone; the sub-groups moved up below are not part of it. Their
  // condition tests IS NULL as well, because in SQL a comparison of NULL with <> is not true and
  // unmarked rows would be missed.
  const int n = UpdateRows(
      QStringLiteral("UPDATE dbGroup SET CreationGUID = ?, GroupIDParent = NULL WHERE GroupID = ?"),
      {MarkerGuid, groupId_});
  // Sub-groups of a group that goes move to the top of the project.
  UpdateRows(QStringLiteral("UPDATE dbGroup SET GroupIDParent = NULL WHERE GroupIDParent = ? AND "
                            "(CreationGUID IS NULL OR CreationGUID <> ?)"),
             {groupId_, MarkerGuid});
  return n;
}

int TfrmDelete::MarkModelRows(bool projectForm)
{
  if (projectForm)
    return UpdateRows(QStringLiteral("UPDATE dbModel SET CreationGUID = ?, ModelIDParent = NULL WHERE GroupID IN (") +
                          kMarkedGroups + QStringLiteral(")"),
                      {MarkerGuid, MarkerGuid});
  QStringList ids = modelIds_;
  if (!modelId_.isEmpty())
    ids << modelId_;
  // The chosen model may also be in modelIds_, and empty ids may come along. Both are dropped
  // before the list is built; if nothing is left, the result is 0 and MarkModels throws.
  ids.removeDuplicates();
  ids.removeAll(QString());
  const SqlCondition in = SqlBuildInList(QStringLiteral("ModelID"), ids);
  if (in.Text.isEmpty())
    return 0;
  // Only models of the project the scope lies in.
  QVariantList values{MarkerGuid};
  // Bound in text order: the marker for SET, then the ids, then the project for the group
  // sub-select.
  values << in.Values << ScopeProjectId();
  return UpdateRows(QStringLiteral("UPDATE dbModel SET CreationGUID = ?, ModelIDParent = NULL WHERE (") + in.Text +
                        QStringLiteral(") AND GroupID IN (") + kGroupsOfProject + QStringLiteral(")"),
                    values);
}

int TfrmDelete::MarkObjectOccRows()
{
  return UpdateRows(QStringLiteral("UPDATE dbObjectOcc SET CreationGUID = ? WHERE ModelID IN (") + kMarkedModels +
                        QStringLiteral(")"),
                    {MarkerGuid, MarkerGuid});
}

// A connector occurrence goes when its model goes, and also when either of its ends is a marked
// object occurrence, whatever model it lies in. Otherwise it would be left pointing at a deleted
// row. The number is the mark written; the three GUIDs serve the sub-selects.
int TfrmDelete::MarkConnectorOccRows()
{
  return UpdateRows(QStringLiteral("UPDATE dbConnectorOcc SET QuantPoints = ? WHERE ModelID IN (") + kMarkedModels +
                        QStringLiteral(") OR ObjectOccIDOrigin IN (") + kMarkedOccs +
                        QStringLiteral(") OR ObjectOccIDDestiny IN (") + kMarkedOccs + QStringLiteral(")"),
                    {MarkerNumber, MarkerGuid, MarkerGuid, MarkerGuid});
}

// An object shown three times, twice in models that go, has one unmarked occurrence and stays;
// with all three marked it goes. An object shown nowhere passes the NOT EXISTS test too, so it
// goes with the whole project, or with its own group.
int TfrmDelete::MarkObjectRows(bool projectForm)
{
  // Never a definition with an occurrence that stays, nor one of another
  // project.
  QString sql = QStringLiteral(
                    "UPDATE dbObject SET CreationGUID = ? WHERE GroupID IN (") +
                kGroupsOfProject +
                QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM dbObjectOcc o WHERE o.ObjectID = dbObject.ObjectID "
                               "AND (o.CreationGUID IS NULL OR o.CreationGUID <> ?))");
  QVariantList values{MarkerGuid, ScopeProjectId(), MarkerGuid};
  if (!projectForm) {
    // Those shown only in the models that go, and those of a group that
    // goes that no model shows.
    sql += QStringLiteral(" AND (EXISTS (SELECT 1 FROM dbObjectOcc m WHERE m.ObjectID = dbObject.ObjectID AND "
                          "m.CreationGUID = ?) OR GroupID IN (") +
           kMarkedGroups + QStringLiteral("))");
    values << MarkerGuid << MarkerGuid;
  }
  return UpdateRows(sql, values);
}

int TfrmDelete::MarkConnectorRows(bool projectForm)
{
  QString sql = QStringLiteral("UPDATE dbConnector SET CreationGUID = ? WHERE GroupID IN (") + kGroupsOfProject +
                QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM dbConnectorOcc o WHERE o.ConnectorID = "
                               "dbConnector.ConnectorID AND o.QuantPoints <> ?)");
  QVariantList values{MarkerGuid, ScopeProjectId(), MarkerNumber};
  // A narrower scope needs a further reason to delete: a marked occurrence, a marked group, or a
  // marked object at either end. The last catches connectors that no model shows but whose object
  // goes. The outer parentheses keep these OR terms under the project and NOT EXISTS tests.
  if (!projectForm) {
    sql += QStringLiteral(" AND (EXISTS (SELECT 1 FROM dbConnectorOcc m WHERE m.ConnectorID = "
                          "dbConnector.ConnectorID AND m.QuantPoints = ?) OR GroupID IN (") +
           kMarkedGroups + QStringLiteral(") OR ObjectIDOrigin IN (") + kMarkedObjects +
           QStringLiteral(") OR ObjectIDDestiny IN (") + kMarkedObjects + QStringLiteral("))");
    values << MarkerNumber << MarkerGuid << MarkerGuid << MarkerGuid;
  }
  return UpdateRows(sql, values);
}

void TfrmDelete::UnlinkDetailModels()
{
  // Objects that stay lose their links to detail and allocation models that go.
  for (const char *column : {"ModelIDChild", "ModelIDAlloc"}) {
    const QString c = QLatin1String(column);
    // There is no project filter, so an object of another project that points to a marked model
    // loses the link as well. Marked objects are skipped, as they are deleted anyway; this is why
    // the call comes after MarkObjectRows.
    UpdateRows(QStringLiteral("UPDATE dbObject SET ") + c + QStringLiteral(" = NULL WHERE ") + c +
                   QStringLiteral(" IN (") + kMarkedModels +
                   QStringLiteral(") AND (CreationGUID IS NULL OR CreationGUID <> ?)"),
               {MarkerGuid, MarkerGuid});
  }
}

// Handles definitions that sit in a marked group but were not marked themselves, because something
// still shows them or they failed another test. Each one either moves to a repository group that
// stays or is marked after all, so that none is left in a group about to be deleted.
void TfrmDelete::KeepSharedDefinitions()
{
  struct Kind {
    const char *table, *key, *occTable, *keepCondition;
  };
  static const Kind kinds[] = {
      {"dbObject", "ObjectID", "dbObjectOcc", "(o.CreationGUID IS NULL OR o.CreationGUID <> ?)"},
      {"dbConnector", "ConnectorID", "dbConnectorOcc", "o.QuantPoints <> ?"},
  };
  for (const Kind &k : kinds) {
    const QString table = QLatin1String(k.table), key = QLatin1String(k.key);
    if (!SqlOpenQuery(*first_, QStringLiteral("SELECT ") + key + QStringLiteral(" FROM ") + table +
                                   QStringLiteral(" WHERE GroupID IN (") + kMarkedGroups +
                                   QStringLiteral(") AND (CreationGUID IS NULL OR CreationGUID <> ?)"),
                      {MarkerGuid, MarkerGuid}))
      throw Failure{QString::fromUtf8("Falha ao preparar o apagamento: ") + first_->LastError()};
    // The keys are read out in full and the query closed first, because the loop below uses the
    // same query object for its own lookups.
    QStringList kept;
    for (; !first_->Eof(); first_->Next())
      kept << first_->Field(0).toString();
    first_->Close();
    const QVariant keepValue = table == QLatin1String("dbObject") ? QVariant(MarkerGuid) : QVariant(MarkerNumber);
    for (const QString &id : kept) {
      // The project of a model that still shows it; in a group deletion,
      // the group's own project.
      QString project = mode_ == 2 ? ScopeProjectId() : QString();
      if (project.isEmpty()) {
        if (!SqlOpenQuery(*first_,
                          QStringLiteral("SELECT g.DatabaseID FROM ") + QLatin1String(k.occTable) +
                              QStringLiteral(" o INNER JOIN dbModel m ON m.ModelID = o.ModelID "
                                             "INNER JOIN dbGroup g ON g.GroupID = m.GroupID WHERE o.") +
                              key + QStringLiteral(" = ? AND ") + QLatin1String(k.keepCondition) +
                              QStringLiteral(" AND (g.CreationGUID IS NULL OR g.CreationGUID <> ?)"),
                          {id, keepValue, MarkerGuid}))
          throw Failure{QString::fromUtf8("Falha ao preparar o apagamento: ") + first_->LastError()};
        if (!first_->Eof())
          project = first_->Field(0).toString();
        first_->Close();
      }
      if (project.isEmpty()) {
        // Shown nowhere that stays: it goes with its group.
        UpdateRows(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET CreationGUID = ? WHERE ") + key +
                       QStringLiteral(" = ?"),
                   {MarkerGuid, id});
        continue;
      }
      QString home;
      if (!SqlGetRepositoryGroupId(*first_, project, home))
        throw Failure{QString::fromUtf8("Falha ao guardar uma definição usada em outro lugar: ") +
                      first_->LastError()};
      const QString homeMark = SqlSelectValue(*first_, QStringLiteral("CreationGUID"), QStringLiteral("dbGroup"),
                                              {QStringLiteral("GroupID = ?"), {home}});
      // The definition would move into the very group being deleted, as when the repository group
      // itself was chosen. The Failure ends the run instead of losing a definition still in use.
      if (homeMark == MarkerGuid)
        throw Failure{QString::fromUtf8(
            "O grupo guarda definições ainda usadas em outros modelos do projeto e não pode ser apagado.")};
      UpdateRows(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET GroupID = ? WHERE ") + key +
                     QStringLiteral(" = ?"),
                 {home, id});
    }
  }
}
