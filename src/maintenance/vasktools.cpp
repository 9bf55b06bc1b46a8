/*
 * Carries out the maintenance commands of the tools menu on the model database and on the open
 * model window, both reached through a host object. A command usually checks for administrator
 * rights, fetches the window or asks for confirmation, does its SQL inside a transaction, and then
 * reports through message boxes and the action log. The host also hands out the shared query
 * objects. Opening a new statement on one of them replaces the rows it was reading, so results are
 * copied into local lists before the same query writes. Passes that return a count use -1 for
 * failure, which keeps it apart from a valid zero.
 */
#include "vasktools.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "adoquery.h"
#include "comtobj.h"
#include "hourglassguard.h"
#include "kclassmethodology.h"
#include "kclasssmartmodel.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_merge.h"
#include "kdbmidas_functions_names.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "kmodelwindowaccess.h"
#include "messageseam.h"
#include "vaskbpmnadjust.h"
#include "vasktoolshost.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_system.h"
#include "zodov_functions_text.h"

namespace {

const QString kDbModel = QStringLiteral("dbModel");
const QString kDbObject = QStringLiteral("dbObject");
const QString kDbObjectOcc = QStringLiteral("dbObjectOcc");
const QString kDbConnectorOcc = QStringLiteral("dbConnectorOcc");
const QString kUndoTitle = QStringLiteral("Undo Smart action");
const QString kFailedText = QStringLiteral("A rotina falhou e nada foi alterado.");

// Results and refusals go to the program's own information box.
void Say(const QString &text) { MsgShowInfo(text); }
void Say(const char *text) { MsgShowInfo(QString::fromUtf8(text)); }

// Writes the rows grouped by the values they take, many ids a statement.
bool UpdateGrouped(kAdoQuery &query, const QString &table, const QString &key,
                   const QMap<QList<int>, QStringList> &groups, const QStringList &columns, int &written)
{
  // Each map key is one set of target values, in the same order as columns, so key[i] is written
  // to columns[i]. A key must therefore hold at least as many values as there are columns.
  for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
    SqlColumnValues set;
    for (int i = 0; i < columns.size(); ++i)
      set.append({columns[i], it.key()[i]});
    const QStringList &ids = it.value();
    // Slices of 900 ids keep the IN list bounded. With 2000 ids the slices start at 0, 900 and
    // 1800, and mid cuts the last one to 200.
    for (int from = 0; from < ids.size(); from += 900) {
      // A negative result is a failure and stops everything. By then written may already include
      // earlier slices, so callers must not use it after a false return.
      const int n = SqlUpdateRows(query, table, set, SqlBuildInList(key, ids.mid(from, 900)));
      if (n < 0)
        return false;
      written += n;
    }
  }
  return true;
}

// "O{GUID}" or "C{GUID}" exactly.
bool IsElementId(const QString &text, QChar letter)
{
  // Static, so the pattern is compiled once and reused by later calls.
  static const QRegularExpression guid(QStringLiteral(
      "^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
  // The braced GUID has 38 characters: 32 digits, 4 hyphens and 2 braces. With the letter that
  // makes 39. The size is tested first so that front() is never called on an empty text, and it
  // also rules out a trailing line break, which $ alone would let through.
  return text.size() == 39 && text.front() == letter && guid.match(text.mid(1)).hasMatch();
}

}  // namespace

// ---- Shared conventions ----

bool kVaskTools::Allowed() { return host_.IsAdministrator(); }

// Returns null only after telling the user that a model must be opened, so callers just return
// without a message of their own.
kModelWindowAccess *kVaskTools::ModelOrMessage()
{
  kModelWindowAccess *window = host_.CurrentModel();
  if (!window)
    Say(kVaskOpenModelText);
  return window;
}

// Adds the read-only test to ModelOrMessage. Each of the two refusals has its own message, and a
// null result tells the caller that the user already knows the reason. Handlers that write use
// this one; those that only read use ModelOrMessage.
kModelWindowAccess *kVaskTools::EditableModel()
{
  kModelWindowAccess *window = ModelOrMessage();
  if (window && !host_.CurrentModelEditable()) {
    Say("O modelo aberto é somente leitura: a rotina não foi executada");
    return nullptr;
  }
  return window;
}

// A refusal is announced here, so a caller that gets false should leave quietly.
bool kVaskTools::Confirm(const QString &question)
{
  if (MsgAskYesNo(question))
    return true;
  Say(kVaskNotConfirmedText);
  return false;
}

// On failure the user gets the general failure text and nothing is logged. On success only the log
// is written, and the caller shows its own result message. The ok flag decides; rows is merely
// printed.
void kVaskTools::Finish(const QString &caption, bool ok, int rows)
{
  if (!ok) {
    Say(kFailedText);
    return;
  }
  host_.WriteActionLog(QStringLiteral("Vask: ") + caption + QStringLiteral(" (") + QString::number(rows) +
                       QStringLiteral(" rows)"));
}

// ---- Type conversions ----

bool kVaskTools::ConvertCurrentModelType(std::uint8_t modelType)
{
  if (!Allowed())
    return false;
  kModelWindowAccess *window = EditableModel();
  if (!window)
    return false;
  kHourglassGuard hourglass;
  kAdoQuery &query = host_.ExclusiveQuery();
  const QString modelId = window->ModelId();
  // Type 10 needs a second write: the level becomes 1 and the parent link NULL, since a QVariant
  // made from a type alone is null. That update must hit exactly one row or the lambda returns
  // false. For other types the first half of the || is already true and no second write takes
  // place.
  const bool ok = SqlInTransaction(query, [&] {
    if (!host_.SmartModel().ChangeModelType(query, modelId, modelType))
      return false;
    // A first-level value chain has no parent model.
    return modelType != 10 || SqlUpdateRows(query, kDbModel,
                                            {{QStringLiteral("ModelLevel"), 1},
                                             {QStringLiteral("ModelIDParent"), QVariant(QMetaType::fromType<QString>())}},
                                            {QStringLiteral("ModelID = ?"), {modelId}}) == 1;
  });
  if (!ok) {
    Say(kFailedText);
    return false;
  }
  // The change went straight to the database, so the open window is refreshed afterwards, and only
  // when the transaction succeeded.
  host_.RefreshModel();
  return true;
}

// An occurrence type of 0 is a marker for "leave it alone", not a value to write: (190, 0) changes
// the object type only, while (20, 146) sets both. The format of the selection is reset after
// either call.
bool kVaskTools::ConvertSelectedObjectsType(std::uint8_t objectType, std::uint8_t occurrenceType)
{
  if (!Allowed())
    return false;
  kModelWindowAccess *window = EditableModel();
  if (!window)
    return false;
  kHourglassGuard hourglass;
  kClassSmartModel &engine = host_.SmartModel();
  kAdoQuery &query = host_.ExclusiveQuery();
  if (occurrenceType == 0)
    engine.ChangeSelectedObjectType(query, window, objectType);
  else
    engine.ChangeSelectedObjectAndOccType(query, window, objectType, occurrenceType);
  engine.ResetSelectedFormat(*window);
  return true;
}

// Turns the open model into type 150 and all its objects into type 190. Unlike the other handlers,
// it leaves without a message when no editable model is open.
void kVaskTools::xxx1Click()
{
  if (!Allowed())
    return;
  kModelWindowAccess *window = host_.CurrentModel();
  if (!window || !host_.CurrentModelEditable())
    return;
  const QString modelId = window->ModelId();
  if (!host_.SmartModel().ChangeModelType(host_.ExclusiveQuery(), modelId, 150))
    return;
  host_.SelectAll();
  // Works on the current selection, so SelectAll has to come first. The call repeats the rights
  // and editable checks.
  ConvertSelectedObjectsType(190, 0);
  host_.ShowModelNode(modelId);
  host_.UpdateActionStates();
}

// ---- Flow layouts ----

void kVaskTools::RunFlowCommand(const QString &actionName)
{
  if (!Allowed())
    return;
  // The name is passed on unchanged, so the strings bound in the menu must match the action names
  // the host knows, letter for letter.
  host_.RunModelCommand(actionName);
}

void kVaskTools::VaskTransposeFlowClick()
{
  if (!Allowed())
    return;
  kModelWindowAccess *window = EditableModel();
  if (!window)
    return;
  host_.SmartModel().TransposeModel(*window);
  host_.UpdateActionStates();
}

// Lays out the flow from a single selected object, which serves as the starting point. With no
// selection or several objects nothing is moved and no message appears. The flag is handed to the
// layout as it is.
void kVaskTools::DovraFormat(bool centreRows)
{
  if (!Allowed())
    return;
  kModelWindowAccess *window = EditableModel();
  if (!window)
    return;
  kClassSmartModel &engine = host_.SmartModel();
  // Visited belongs to the shared engine and outlives this call, so it is emptied before the
  // layout to keep entries of an earlier run out of it, and again at the end.
  engine.Visited.clear();
  const std::vector<comTObj *> selected = window->SelectedObjects();
  if (selected.size() == 1) {
    // The two Push calls must enclose the layout: the first records the state before any object
    // moves, the second the state after it. A change made outside the pair would be missing from
    // the undo entry.
    host_.PushBeforeEdit(kUndoTitle);
    engine.LayoutFlowRightward(*window, *selected.front(), host_.SpacingLevel(), centreRows);
    host_.PushAfterEdit();
    window->SetModified();
    window->Repaint();
    host_.UpdateActionStates();
  }
  engine.Visited.clear();
}

// ---- Selected objects ----

void kVaskTools::mnuVaskObjConsolidateNamesClick()
{
  if (!Allowed())
    return;
  kModelWindowAccess *window = ModelOrMessage();
  if (!window)
    return;
  const std::vector<comTObj *> selected = window->SelectedObjects();
  if (selected.size() != 1) {
    Say("Selecione somente um objeto para ativar esta função");
    return;
  }
  ConsolidateSimilarNames(*selected.front());
}

// Merges the repository objects whose names give the same compare key as the given object. It
// returns how many were merged into the target; every refusal, failure or empty match returns 0.
int kVaskTools::ConsolidateSimilarNames(const comTObj &object)
{
  if (!Allowed())
    return 0;
  // The host may answer with an empty id or with "0"; both are treated as having no repository.
  const QString group = host_.RepositoryGroupId();
  if (group.isEmpty() || group == QLatin1String("0")) {
    Say("Repositório de objetos não encontrado");
    return 0;
  }
  const QString key = StrMakeCompareKey(object.cName);
  kAdoQuery &query = host_.MainQuery();
  // Only objects of the same group and type are candidates. Those linked to a child or allocated
  // model are left out, so a merge cannot touch an object that carries such a link.
  const QString select = QStringLiteral(
      "SELECT Name, ObjectID FROM dbObject WHERE GroupID = ? AND ObjectType = ? AND ModelIDChild IS NULL "
      "AND ModelIDAlloc IS NULL");
  const QVariantList values{group, int(object.cObjectType)};
  // The order decides which object survives, because the first match becomes the target. Within
  // one name, a filled description sorts ahead of an empty one, and the id settles ties so that a
  // repeated run picks the same object.
  if (!SqlOpenQuery(query, select + QStringLiteral(" ORDER BY Name ASC, Description DESC, ObjectID ASC"), values)) {
    Say(kFailedText);
    return 0;
  }
  // The names are compared here and not in SQL, since the key is computed by a C++ function. Three
  // matching rows A, B and C give target A and sources B and C.
  QString target;
  QStringList sources;
  for (; !query.Eof(); query.Next())
    if (StrMakeCompareKey(query.Field(0).toString()) == key) {
      if (target.isEmpty())
        target = query.Field(1).toString();
      else
        sources.append(query.Field(1).toString());
    }
  query.Close();
  if (target.isEmpty()) {
    Say("Nome não encontrado");
    return 0;
  }
  if (sources.isEmpty()) {
    Say("Nenhum objeto de nome semelhante a consolidar");
    return 0;
  }
  // The number shown counts only the objects that will disappear into the target: three matches
  // are announced as two.
  if (!Confirm(QStringLiteral("Consolidar ") + QString::number(sources.size()) +
               QStringLiteral(" objetos de nome semelhante a \"") + object.cName +
               QStringLiteral("\" num só, no repositório de objetos do projeto \"") + host_.ProjectName() +
               QStringLiteral("\"?")))
    return 0;
  // The merges use a second query and share one transaction. The first merge that fails ends the
  // loop and makes the whole run count as failed.
  kAdoQuery &aux = host_.AuxQuery();
  const bool ok = SqlInTransaction(aux, [&] {
    for (const QString &source : sources)
      if (!SqlMergeObjectInto(aux, target, source))
        return false;
    return true;
  });
  Finish(QStringLiteral("Consolidate similar names"), ok, sources.size());
  if (!ok)
    return 0;
  Say(QStringLiteral("Consolidação automática concluída: ") + QString::number(sources.size()) +
      QStringLiteral(" objetos"));
  return int(sources.size());
}

void kVaskTools::mnuVaskObjMoveIdentiferClick()
{
  if (!Allowed())
    return;
  kModelWindowAccess *window = EditableModel();
  if (!window)
    return;
  kHourglassGuard hourglass;
  host_.SmartModel().MoveIdentifierIntoName(host_.ExclusiveQuery(), window);
}

// Shared by two menu items: true moves allocated models, which the messages call FADs, and false
// moves child models. Only the second kind affects the level hierarchy.
void kVaskTools::MoveModels(bool alloc)
{
  if (!Allowed())
    return;
  kModelWindowAccess *window = EditableModel();
  if (!window)
    return;
  // Declared outside the block because the message needs it after the block has ended. The block
  // limits the hourglass to the work, so it is gone before the message box waits for the user.
  int n = 0;
  {
    kHourglassGuard hourglass;
    kAdoQuery &query = host_.ExclusiveQuery();
    kClassSmartModel &engine = host_.SmartModel();
    const QString modelId = window->ModelId();
    const int level = window->ModelLevel();
    const bool ok = SqlInTransaction(query, [&] {
      // Once child models have moved, the levels below this model are recomputed in the same
      // transaction; with allocated models or a count of 0 that is skipped. UpdateChildLevels
      // enters SqlInTransaction again on the same query, so that function has to support nesting.
      n = alloc ? engine.MoveSelectedAllocModels(query, window) : engine.MoveSelectedChildModels(query, window, false);
      return alloc || n == 0 || UpdateChildLevels(query, modelId, level) >= 0;
    });
    if (!ok) {
      Say(kFailedText);
      return;
    }
    host_.RefreshModel();
  }
  Say((alloc ? QStringLiteral("Quantidade de FADs movidos: ") : QStringLiteral("Quantidade de atribuições movidas: ")) +
      QString::number(n));
}

void kVaskTools::mnuVaskObjMoveAssignmentsClick() { MoveModels(false); }
void kVaskTools::mnuVaskObjMoveFadsClick() { MoveModels(true); }

void kVaskTools::mnuVaskObjNormalizeFADsClick()
{
  if (!Allowed())
    return;
  kModelWindowAccess *window = EditableModel();
  if (!window)
    return;
  // 21 is the model type the menu calls FAD. The format of each selected object is applied in
  // turn, and an empty selection does nothing.
  for (const comTObj *o : window->SelectedObjects())
    host_.SmartModel().ApplyObjectFormatToModelType(host_.ExclusiveQuery(), *o, 21);
}

// ---- The current model's links ----

void kVaskTools::mnuVaskModelFindParentObjectClick()
{
  if (!Allowed())
    return;
  if (kModelWindowAccess *window = ModelOrMessage())
    FindParentObjectOfModel(host_.ExclusiveQuery(), window->ModelId(), true);
}

// Goes from the model to its parent object through ModelIDChild, then from the object to its
// occurrences, and takes the one with the lowest id. With open false it only checks and reports.
// It returns false if either step finds nothing.
bool kVaskTools::FindParentObjectOfModel(kAdoQuery &query, const QString &modelId, bool open)
{
  if (!Allowed())
    return false;
  const QString objectId =
      SqlSelectValue(query, QStringLiteral("ObjectID"), kDbObject, {QStringLiteral("ModelIDChild = ?"), {modelId}});
  if (objectId.isEmpty()) {
    Say("Nenhum objeto pai encontrado para este modelo");
    return false;
  }
  // The join with dbModel drops occurrences whose model row does not exist, so the id found here
  // belongs to a model that can be looked up.
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT dbObjectOcc.ObjectOccID, dbObjectOcc.ModelID, dbModel.ModelType, "
                                   "dbModel.ModelLevel FROM dbObjectOcc, dbModel WHERE dbObjectOcc.ObjectID = ? "
                                   "AND dbObjectOcc.ModelID = dbModel.ModelID ORDER BY dbObjectOcc.ObjectOccID"),
                    {objectId}) ||
      query.Eof()) {
    Say("Nenhuma ocorrência do objeto pai encontrada para este modelo");
    return false;
  }
  // The values and the record count are taken before Close, because they belong to the open
  // result.
  const QString occurrence = query.Field(0).toString();
  const QString model = query.Field(1).toString();
  const int count = query.RecordCount();
  query.Close();
  // Several occurrences are only announced; the first one is still opened.
  if (count > 1)
    Say(QStringLiteral("Este objeto tem ") + QString::number(count) + QStringLiteral(" ocorrências"));
  if (open)
    host_.OpenModelAtOccurrence(model, occurrence);
  return true;
}

void kVaskTools::mnuVaskModelCreateParentObjectClick()
{
  if (!Allowed())
    return;
  if (kModelWindowAccess *window = EditableModel())
    CreateParentObjectForModel(host_.ExclusiveQuery(), window->ModelId(), host_.RepositoryGroupId());
}

// Creates a repository object for a model that no object points to. All refusals come before the
// first write: an existing link, an unknown model, a type other than 231 or 150, or no repository
// group.
bool kVaskTools::CreateParentObjectForModel(kAdoQuery &query, const QString &modelId, const QString &groupId)
{
  if (!Allowed())
    return false;
  // A link as child model or as allocated model counts equally as having a parent object.
  if (SqlRowExists(query, kDbObject, {QStringLiteral("ModelIDChild = ? OR ModelIDAlloc = ?"), {modelId, modelId}})) {
    Say("O modelo já tem um objeto pai");
    return false;
  }
  if (!SqlOpenQuery(query, QStringLiteral("SELECT Name, ModelType FROM dbModel WHERE ModelID = ?"), {modelId}) ||
      query.Eof()) {
    Say("Modelo não encontrado");
    return false;
  }
  const QString name = query.Field(0).toString();
  const int type = query.Field(1).toInt();
  query.Close();
  if (type != 231 && type != 150) {
    Say("Tipo de modelo inválido para esta rotina");
    return false;
  }
  if (groupId.isEmpty() || groupId == QLatin1String("0")) {
    Say("Repositório de objetos não encontrado");
    return false;
  }
  const QString objectId = QStringLiteral("O") + GuidCreateText();
  // The object row is created first and linked by a separate update, which must hit exactly one
  // row. Sharing a transaction ties the two together, so that a failed link does not leave an
  // object that points to no model.
  const bool ok = SqlInTransaction(query, [&] {
    return DbCreateObjectRow(query, objectId, groupId, name, 10, QString(), QString(), host_.UserName(),
                             host_.MachineName(), 0) &&
           SqlUpdateRows(query, kDbObject, {{QStringLiteral("ModelIDChild"), modelId}},
                         {QStringLiteral("ObjectID = ?"), {objectId}}) == 1;
  });
  if (!ok) {
    Say("Erro ao criar o novo objeto");
    return false;
  }
  Say(QString::fromUtf8("Um órfão a menos neste mundo"));
  return true;
}

void kVaskTools::mnuVaskModelUpdateChildLevelsClick()
{
  if (!Allowed())
    return;
  kModelWindowAccess *window = EditableModel();
  if (!window)
    return;
  const int n = UpdateChildLevels(host_.MainQuery(), window->ModelId(), window->ModelLevel());
  // Only a negative number is a failure. A model without children gives 0, which is reported as a
  // normal result.
  if (n < 0) {
    Say(kFailedText);
    return;
  }
  Say(QStringLiteral("Quantidade de níveis de filhos atualizados: ") + QString::number(n));
}

// Rewrites the levels of all descendants from the level given for the starting model, whose own
// row is not touched. Starting at level 2, children get 3 and grandchildren 4. Returns the number
// of rows written, or -1 on failure.
int kVaskTools::UpdateChildLevels(kAdoQuery &query, const QString &modelId, int level)
{
  int total = 0;
  // Breadth first over every child, whatever its number; a model met twice
  // (a loop in the parent links) is rewritten once.
  const bool ok = SqlInTransaction(query, [&] {
    // The starting model counts as seen from the outset, so a loop that leads back to it cannot
    // change its level.
    QSet<QString> seen{modelId};
    QList<QPair<QString, int>> pending{{modelId, level}};
    while (!pending.isEmpty()) {
      // takeFirst removes the entry from the front and new children go to the back, which makes
      // the walk go level by level. The binding holds a copy, so it stays valid while the list
      // grows.
      const auto [parent, parentLevel] = pending.takeFirst();
      if (!SqlOpenQuery(query, QStringLiteral("SELECT ModelID FROM dbModel WHERE ModelIDParent = ? ORDER BY ModelID"),
                        {parent}))
        return false;
      // The children are read out completely because the same query is needed for the updates
      // below and for the next parent.
      QStringList children;
      for (; !query.Eof(); query.Next())
        children.append(query.Field(0).toString());
      query.Close();
      QStringList fresh;
      for (const QString &child : children)
        if (!seen.contains(child)) {
          // A model is marked when it is queued, not when it is processed. Otherwise it could be
          // queued a second time while still waiting.
          seen.insert(child);
          fresh.append(child);
          pending.append({child, parentLevel + 1});
        }
      for (int from = 0; from < fresh.size(); from += 900) {
        const int n = SqlUpdateRows(query, kDbModel, {{QStringLiteral("ModelLevel"), parentLevel + 1}},
                                    SqlBuildInList(QStringLiteral("ModelID"), fresh.mid(from, 900)));
        if (n < 0)
          return false;
        total += n;
      }
    }
    return true;
  });
  return ok ? total : -1;
}

// ---- Database direct actions ----

void kVaskTools::mnuVaskDatabaseFindObjOccClick()
{
  FindOccurrenceById(QStringLiteral("Object GUID (O{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx})"), QLatin1Char('O'),
                     "GUID de objeto inválido", &kVaskTools::OpenObjectOccurrenceById);
}

void kVaskTools::mnuVaskDatabaseFindCxnOccClick()
{
  FindOccurrenceById(QStringLiteral("Connector GUID (C{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx})"), QLatin1Char('C'),
                     "GUID de conector inválido", &kVaskTools::OpenConnectorOccurrenceById);
}

// Common part of the two searches by id. The letter sets the kind of id that is accepted, and open
// is the member function that looks it up. A cancelled prompt and a malformed id end with
// different messages, and neither reaches the database.
void kVaskTools::FindOccurrenceById(const QString &prompt, QChar letter, const char *invalid,
                                    bool (kVaskTools::*open)(kAdoQuery &, const QString &))
{
  if (!Allowed())
    return;
  QString id;
  if (!host_.AskText(prompt, id))
    return Say(kVaskNotConfirmedText);
  // Blanks around a pasted id are removed first, since the check that follows demands an exact
  // length.
  id = id.trimmed();
  if (!IsElementId(id, letter))
    return Say(invalid);
  (this->*open)(host_.MainQuery(), id);
}

bool kVaskTools::OpenObjectOccurrenceById(kAdoQuery &query, const QString &objectId)
{
  return OpenFirstOccurrence(query,
                             QStringLiteral("SELECT ModelID, ObjectOccID FROM dbObjectOcc WHERE ObjectID = ? "
                                            "ORDER BY ObjectOccID"),
                             objectId, "O objeto não tem ocorrência");
}

bool kVaskTools::OpenConnectorOccurrenceById(kAdoQuery &query, const QString &connectorId)
{
  // A connector is shown through the occurrence at its origin, so that id stands where the object
  // search selects the object occurrence. OpenFirstOccurrence relies on this column order: the
  // model first, the occurrence second.
  return OpenFirstOccurrence(query,
                             QStringLiteral("SELECT ModelID, ObjectOccIDOrigin FROM dbConnectorOcc WHERE "
                                            "ConnectorID = ? ORDER BY ConnectorOccID"),
                             connectorId, "O conector não tem ocorrência");
}

// Runs a statement with one parameter and opens the first row, so the ORDER BY of the caller
// decides which occurrence that is.
bool kVaskTools::OpenFirstOccurrence(kAdoQuery &query, const QString &sql, const QString &id, const char *missing)
{
  if (!Allowed())
    return false;
  // A failed statement and an empty result lead to the same message.
  if (!SqlOpenQuery(query, sql, {id}) || query.Eof()) {
    Say(missing);
    return false;
  }
  const QString model = query.Field(0).toString(), occurrence = query.Field(1).toString();
  query.Close();
  return host_.OpenModelAtOccurrence(model, occurrence);
}

void kVaskTools::mnuVaskDatabaseConsolidateObjTypeClick()
{
  if (!Allowed() || !ModelOrMessage())
    return;
  // The type named in the question has to be the type consolidated below; both are fixed at 20, so
  // change them together.
  const QString typeName = StrNormalizeBlanks(host_.Methodology().GetObjectTypeName(20, true));
  if (!Confirm(QStringLiteral("Favor confirmar a consolidação de TODOS os objetos do tipo\r\n\r\n") + typeName +
               QStringLiteral(" neste projeto (") + host_.ProjectName() + QStringLiteral(")")))
    return;
  ConsolidateObjectsOfType(20);
}

// Merges every group of equally named objects of one type, whereas ConsolidateSimilarNames handles
// a single name. It asks nothing itself, so the confirmation is the task of the caller. Returns
// the number of merged objects, or 0 if it fails.
int kVaskTools::ConsolidateObjectsOfType(std::uint8_t objectType)
{
  if (!Allowed())
    return 0;
  const QString group = host_.RepositoryGroupId();
  if (group.isEmpty() || group == QLatin1String("0")) {
    Say("Repositório de objetos não encontrado");
    return 0;
  }
  kAdoQuery &query = host_.MainQuery();
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT Name, ObjectID FROM dbObject WHERE GroupID = ? AND ObjectType = ? AND "
                                   "ModelIDChild IS NULL AND ModelIDAlloc IS NULL"),
                    {group, int(objectType)})) {
    Say(kFailedText);
    return 0;
  }
  struct Entry {
    QString key, id;
  };
  // All rows are copied with their compare keys before any merge, as the grouping needs a sorted
  // list and the key is not a database column.
  std::vector<Entry> entries;
  for (; !query.Eof(); query.Next())
    entries.push_back({StrMakeCompareKey(query.Field(0).toString()), query.Field(1).toString()});
  query.Close();
  // Sorting by key brings the members of a group together for the single pass below. Within equal
  // keys the lowest id comes first and becomes the target.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
    const int byKey = QString::compare(a.key, b.key, Qt::CaseInsensitive);
    return byKey != 0 ? byKey < 0 : QString::compare(a.id, b.id, Qt::CaseInsensitive) < 0;
  });
  int count = 0;
  kAdoQuery &aux = host_.AuxQuery();
  const bool ok = SqlInTransaction(aux, [&] {
    // Points into entries, which is not changed during the loop, so the pointer stays valid. A new
    // key starts a new target without a merge: keys x, x, y, y, y give one merge for x and two for
    // y, a count of 3.
    const Entry *target = nullptr;
    for (const Entry &e : entries) {
      if (!target || e.key != target->key) {
        target = &e;
        continue;
      }
      if (!SqlMergeObjectInto(aux, target->id, e.id))
        return false;
      ++count;
    }
    return true;
  });
  Finish(QStringLiteral("Consolidate all objects of type ") + QString::number(objectType), ok, count);
  if (!ok)
    return 0;
  Say(QStringLiteral("Consolidação automática concluída: ") + QString::number(count) + QStringLiteral(" objetos"));
  return count;
}

// Works in three stages: read the defaults of each object type, sort the occurrences into groups
// by the values they are to receive, then write group by group. Nothing is written until both
// reads have succeeded. Returns the number of rows written or -1.
int kVaskTools::ApplyDefaultSizeAndColor(kAdoQuery &query, const kVaskProgress &progress)
{
  if (!SqlOpenQuery(query, QStringLiteral("SELECT ObjectType, SizeX, SizeY, ColorR, ColorG, ColorB FROM dbObjectType")))
    return -1;
  QHash<int, QList<int>> defaults;
  for (; !query.Eof(); query.Next()) {
    // Packs the three parts into one number with red in the lowest byte. Red 255, green 128 and
    // blue 0 give 255 + 256 * 128 = 33023. The masks keep each part within its own byte.
    const int color = (query.Field(3).toInt() & 0xFF) + 256 * (query.Field(4).toInt() & 0xFF) +
                      65536 * (query.Field(5).toInt() & 0xFF);
    defaults.insert(query.Field(0).toInt(), {query.Field(1).toInt(), query.Field(2).toInt(), color});
  }
  if (!SqlOpenQuery(query, QStringLiteral("SELECT dbObjectOcc.ObjectOccID, dbObject.ObjectType FROM dbObjectOcc, "
                                          "dbObject WHERE dbObjectOcc.ObjectID = dbObject.ObjectID AND "
                                          "dbObject.ObjectType NOT IN (145, 146, 147, 148)")))
    return -1;
  // Keyed by width, height and colour, not by object type, so types with equal defaults share
  // their update statements.
  QMap<QList<int>, QStringList> groups;
  const int total = query.RecordCount();
  for (int n = 1; !query.Eof(); query.Next(), ++n) {
    // Reports on every 500th row and on the last. For 1200 rows that is 500, 1000 and 1200. The
    // callback may be empty, hence the first test.
    if (progress && (n % 500 == 0 || n == total))
      progress(n, total);
    // An occurrence whose type has no row in dbObjectType joins no group and keeps its size and
    // colour.
    const auto it = defaults.constFind(query.Field(1).toInt());
    if (it != defaults.cend())
      groups[*it].append(query.Field(0).toString());
  }
  query.Close();
  int written = 0;
  const bool ok = SqlInTransaction(query, [&] {
    return UpdateGrouped(query, kDbObjectOcc, QStringLiteral("ObjectOccID"), groups,
                         {QStringLiteral("SizeX"), QStringLiteral("SizeY"), QStringLiteral("Color")}, written);
  });
  return ok ? written : -1;
}

// Each argument tells whether connectors use that side. The first free side wins in the order top,
// bottom, right, left: with top and bottom in use and right free the result is 1. If all four are
// taken, the answer is 2, the same as for a free top.
int kVaskTools::FreeNamePosition(bool top, bool bottom, bool left, bool right)
{
  if (!top)
    return 2;
  if (!bottom)
    return 3;
  if (!right)
    return 1;
  if (!left)
    return 0;
  return 2;
}

// First collects which sides of each occurrence have connectors, then picks a free side for the
// name. The result is stored at the object, not at the occurrence. Returns the number of objects
// written or -1.
int kVaskTools::SuggestNamePositions(kAdoQuery &query)
{
  const QString inBpmn = QStringLiteral("ModelID IN (SELECT ModelID FROM dbModel WHERE ModelType = 150)");
  // The docks used at every occurrence of a BPMN model, one read.
  if (!SqlOpenQuery(query, QStringLiteral("SELECT ObjectOccIDOrigin, DockOrigin, ObjectOccIDDestiny, DockDestiny "
                                          "FROM dbConnectorOcc WHERE ") + inBpmn))
    return -1;
  QHash<QString, int> sides;  // bits: 1 top, 2 bottom, 4 left, 8 right
  // Turns a dock number into the bit of its side and adds it to what the occurrence already has.
  // Docks 4 and 13 at one occurrence give 1 + 8 = 9, top and right in use. A number outside 3 to
  // 14 adds no bit.
  const auto mark = [&sides](const QString &occurrence, int dock) {
    const int bit = dock >= 3 && dock <= 5 ? 1 : dock >= 6 && dock <= 8 ? 2 : dock >= 9 && dock <= 11 ? 4
                    : dock >= 12 && dock <= 14 ? 8 : 0;
    sides[occurrence] |= bit;
  };
  // A connector occupies a side at both of its ends, so each row marks two occurrences.
  for (; !query.Eof(); query.Next()) {
    mark(query.Field(0).toString(), query.Field(1).toInt());
    mark(query.Field(2).toString(), query.Field(3).toInt());
  }
  if (!SqlOpenQuery(query, QStringLiteral("SELECT dbObject.ObjectID, dbObjectOcc.ObjectOccID FROM dbObjectOcc, dbObject "
                                          "WHERE dbObjectOcc.") + inBpmn +
                               QStringLiteral(" AND dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObject.ObjectType "
                                              ">= 150 AND dbObject.ObjectType <= 189 ORDER BY dbObjectOcc.ObjectOccID")))
    return -1;
  // The position is the object's: the last occurrence read decides.
  QMap<QString, int> positions;
  for (; !query.Eof(); query.Next()) {
    // An occurrence without connectors is missing from the hash and yields 0. All sides then count
    // as free, and the name position becomes 2.
    const int used = sides.value(query.Field(1).toString());
    positions[query.Field(0).toString()] = FreeNamePosition(used & 1, used & 2, used & 4, used & 8);
  }
  query.Close();
  // Turned round from object to position into position to objects. As there are only the positions
  // 0 to 3, at most four groups remain to be written.
  QMap<QList<int>, QStringList> groups;
  for (auto it = positions.cbegin(); it != positions.cend(); ++it)
    groups[{it.value()}].append(it.key());
  int written = 0;
  const bool ok = SqlInTransaction(query, [&] {
    return UpdateGrouped(query, kDbObject, QStringLiteral("ObjectID"), groups, {QStringLiteral("NamePosition")},
                         written);
  });
  return ok ? written : -1;
}

// Moves a dock to the middle of its side: 3 and 5 become 4, 14 becomes 13. A middle dock maps to
// itself, so applying it twice changes nothing more, and numbers outside 3 to 14 come back as they
// are.
int kVaskTools::MiddleDock(int dock)
{
  if (dock >= 3 && dock <= 5)
    return 4;
  if (dock >= 6 && dock <= 8)
    return 7;
  if (dock >= 9 && dock <= 11)
    return 10;
  if (dock >= 12 && dock <= 14)
    return 13;
  return dock;
}

int kVaskTools::SuggestDockPoints(kAdoQuery &query, const kVaskProgress &progress)
{
  // MiddleDock as one statement: only rows with a dock off the middle of
  // its side are written, all at once.
  const auto middle = [](const QString &column) {
    // arg replaces every %1 with the column name. The ranges repeat those of MiddleDock in SQL, so
    // a change to one has to be made in the other.
    return QStringLiteral("CASE WHEN %1 BETWEEN 3 AND 5 THEN 4 WHEN %1 BETWEEN 6 AND 8 THEN 7 WHEN %1 BETWEEN 9 AND "
                          "11 THEN 10 WHEN %1 BETWEEN 12 AND 14 THEN 13 ELSE %1 END")
        .arg(column);
  };
  // The docks that MiddleDock would change, meaning 3 to 14 without 4, 7, 10 and 13. If only one
  // end of a connector is in this list, the row is still written, and the CASE leaves the other
  // end at its value.
  static const QString offMiddle = QStringLiteral("(3, 5, 6, 8, 9, 11, 12, 14)");
  // Needed only for the progress report, but a failed count ends the routine before anything is
  // written.
  const int total = SqlCountRows(query, kDbConnectorOcc, {QStringLiteral("1 = 1"), {}});
  if (total < 0)
    return -1;
  int written = 0;
  const bool ok = SqlInTransaction(query, [&] {
    written = SqlExecute(query, QStringLiteral("UPDATE dbConnectorOcc SET DockOrigin = ") +
                                    middle(QStringLiteral("DockOrigin")) + QStringLiteral(", DockDestiny = ") +
                                    middle(QStringLiteral("DockDestiny")) + QStringLiteral(" WHERE DockOrigin IN ") +
                                    offMiddle + QStringLiteral(" OR DockDestiny IN ") + offMiddle);
    return written >= 0;
  });
  // A single statement has no intermediate steps to report, so the progress goes to the full
  // number in one call.
  if (progress && total > 0)
    progress(total, total);
  return ok ? written : -1;
}

// Frame for passes that count occurrences: it asks, runs, restores the status line and reports.
// The pass is a plain function pointer, so only static members fit.
void kVaskTools::RunCountedPass(const QString &question, const QString &counted, const QString &caption,
                                int (*pass)(kAdoQuery &, const kVaskProgress &))
{
  if (!Allowed() || !Confirm(question))
    return;
  // Saved because the progress messages overwrite the status line; it is put back whether or not
  // the pass succeeds.
  const QString status = host_.StatusText();
  int rows = 0;
  {
    kHourglassGuard hourglass;
    // The callback holds references to this frame, which is sound only because the pass calls it
    // before returning. A pass that kept it for later would break that.
    rows = pass(host_.MainQuery(), [this, &counted](int n, int total) {
      host_.ShowStatus(QStringLiteral("Processando ") + counted + QLatin1Char(' ') + QString::number(n) +
                       QStringLiteral(" de ") + QString::number(total));
    });
  }
  host_.ShowStatus(status);
  Finish(caption, rows >= 0, rows);
  if (rows >= 0)
    Say(QStringLiteral("Rotina concluída: %1 ocorrências alteradas").arg(rows));
}

void kVaskTools::mnuVaskDatabaseApplyDefaultSizeColorClick()
{
  RunCountedPass(QStringLiteral("Toda ocorrência de objeto de TODOS os projetos deste repositório (exceto pools e "
                                "lanes) recebe o tamanho e a cor padrão do seu tipo de objeto. Continuar?"),
                 QStringLiteral("objeto"), QStringLiteral("All objects - Apply default Size and Color"),
                 &kVaskTools::ApplyDefaultSizeAndColor);
}

// Does not go through RunCountedPass, because SuggestNamePositions reports no progress and its
// result counts objects, not occurrences.
void kVaskTools::mnuVaskDatabaseSuggestNamePositionClick()
{
  if (!Allowed() ||
      !Confirm(QStringLiteral("Todo evento e gateway BPMN de TODOS os projetos deste repositório recebe a "
                              "posição de nome escolhida pelos seus conectores. Continuar?")))
    return;
  int rows = 0;
  {
    kHourglassGuard hourglass;
    rows = SuggestNamePositions(host_.MainQuery());
  }
  Finish(QStringLiteral("All objects - Suggest Name Position for BPMN Events"), rows >= 0, rows);
  if (rows >= 0)
    Say(QStringLiteral("Rotina concluída: %1 objetos alterados").arg(rows));
}

void kVaskTools::mnuVaskDatabaseSuggestDockpointsClick()
{
  RunCountedPass(QStringLiteral("Toda ocorrência de conector de TODOS os projetos deste repositório move suas pontas "
                                "para o meio dos lados. Continuar?"),
                 QStringLiteral("conector"), QStringLiteral("All connectors - Suggest Dock Points"),
                 &kVaskTools::SuggestDockPoints);
}

// Gives every occurrence of a multiply used object an object of its own. With three occurrences,
// three copies are inserted and each occurrence moves to one of them, so Duplicated rises by 1 and
// Occurrences by 3. The type bounds are inclusive.
kVaskEnsureResult kVaskTools::EnsureOneOccurrence(kAdoQuery &query, int lowestType, int highestType,
                                                  bool keepCreationGuid, const QString & /*user*/,
                                                  const QString & /*machine*/)
{
  kVaskEnsureResult result;
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT ObjectOccID, ObjectID FROM dbObjectOcc WHERE ObjectID IN (SELECT ObjectID "
                                   "FROM dbObject WHERE ObjectType >= ? AND ObjectType <= ?) ORDER BY ObjectID, "
                                   "ObjectOccID"),
                    {lowestType, highestType}))
    return result;
  QMap<QString, QStringList> occurrences;
  for (; !query.Eof(); query.Next())
    occurrences[query.Field(1).toString()].append(query.Field(0).toString());
  query.Close();
  // The whole list is fixed before the first write. The objects inserted later are therefore not
  // examined themselves.
  QStringList duplicated;
  for (auto it = occurrences.cbegin(); it != occurrences.cend(); ++it)
    if (it.value().size() > 1)
      duplicated.append(it.key());
  result.Duplicated = int(duplicated.size());
  result.Ok = SqlInTransaction(query, [&] {
    for (const QString &source : duplicated) {
      // Every column of the source, its custom properties, picture and
      // model links included; only the id is the copy's own.
      if (!SqlOpenQuery(query, QStringLiteral("SELECT * FROM dbObject WHERE ObjectID = ?"), {source}) ||
          query.Eof())
        return false;
      // The columns are taken by name from the result, so a column added to the table is copied
      // without a change here. The row is stored because the same query runs the statements that
      // follow.
      SqlColumnValues row;
      for (int i = 0; i < query.FieldCount(); ++i)
        row.append({query.FieldName(i), query.Field(i)});
      query.Close();
      for (const QString &occurrence : occurrences.value(source)) {
        // Counted before the move and used only for the final report. A connector that starts and
        // ends at the same occurrence is included in both numbers.
        const int origins = SqlCountRows(query, kDbConnectorOcc, {QStringLiteral("ObjectOccIDOrigin = ?"), {occurrence}});
        const int destinies =
            SqlCountRows(query, kDbConnectorOcc, {QStringLiteral("ObjectOccIDDestiny = ?"), {occurrence}});
        if (origins < 0 || destinies < 0)
          return false;
        const QString created = QStringLiteral("O") + GuidCreateText();
        // Starts from the untouched source row for each occurrence, so nothing set for one copy
        // carries over to the next.
        SqlColumnValues copy = row;
        for (auto &[column, value] : copy) {
          if (column.compare(QLatin1String("ObjectID"), Qt::CaseInsensitive) == 0)
            value = created;
          // A gateway's copy is a creation of its own; an event's keeps
          // the creation id of its source.
          else if (!keepCreationGuid && column.compare(QLatin1String("CreationGUID"), Qt::CaseInsensitive) == 0)
            value = created;
        }
        // The new object has to exist before the occurrence is moved to it. Any failure returns
        // false and ends the work for all objects, not just for this one.
        if (SqlInsertRow(query, kDbObject, copy) != 1)
          return false;
        // The occurrence and the connectors drawn at it go to the new
        // object; a definition shared with other occurrences is split. The
        // source stays, without occurrences.
        if (!SqlMoveOccToObject(query, created, occurrence, source, true))
          return false;
        ++result.Occurrences;
        result.Origins += origins;
        result.Destinies += destinies;
      }
    }
    return true;
  });
  return result;
}

// The events flag selects the texts, is passed on as keepCreationGuid, and turns on the three
// additional totals at the end. The number of duplicated objects is shown before Finish reports
// success or failure.
void kVaskTools::RunEnsure(int lowest, int highest, bool events)
{
  const QString what = events ? QStringLiteral("BPMN event") : QStringLiteral("BPMN gateway");
  if (!Allowed() ||
      !Confirm(QStringLiteral("Todo ") + (events ? QStringLiteral("evento BPMN") : QStringLiteral("gateway BPMN")) +
               QStringLiteral(" de TODOS os projetos deste repositório que ocorre mais de uma vez passa a ser "
                              "um objeto por ocorrência. Continuar?")))
    return;
  kVaskEnsureResult result;
  {
    kHourglassGuard hourglass;
    result = EnsureOneOccurrence(host_.MainQuery(), lowest, highest, events, host_.UserName(), host_.MachineName());
  }
  Say((events ? QStringLiteral("Eventos duplicados = ") : QStringLiteral("Gateways duplicados = ")) +
      QString::number(result.Duplicated));
  Finish(QStringLiteral("Ensure only one occurrence - ") + what + QStringLiteral("s"), result.Ok, result.Occurrences);
  if (result.Ok && events) {
    Say(QStringLiteral("Quantidade de atualizações = ") + QString::number(result.Occurrences));
    Say(QStringLiteral("Quantidade de origens = ") + QString::number(result.Origins));
    Say(QStringLiteral("Quantidade de destinos = ") + QString::number(result.Destinies));
  }
}

void kVaskTools::mnuVaskDatabaseEnsureOccGatewayClick() { RunEnsure(150, 156, false); }
// The range covers the three event types of the conversion menu, 160, 170 and 180, and ends just
// below the task type 190.
void kVaskTools::mnuVaskDatabaseEnsureOccEventClick() { RunEnsure(160, 189, true); }

// Compares two records of the same fact: the object a connector names at its end, and the object
// whose occurrence it is drawn at. A difference at a gateway counts as a problem. Both numbers are
// needed, as each end is checked separately.
bool kVaskTools::CountGatewayConnectorProblems(kAdoQuery &query, int &origin, int &destiny)
{
  // The LEFT JOIN keeps connector occurrences without a connector row. Their object column is
  // NULL, which the IS NULL test counts as a problem; a plain <> would skip them.
  const auto count = [&query](const QString &occColumn, const QString &objectColumn, int &problems) {
    if (!SqlOpenQuery(query,
                      QStringLiteral("SELECT COUNT(*) FROM dbConnectorOcc INNER JOIN dbObjectOcc ON dbConnectorOcc.") +
                          occColumn +
                          QStringLiteral(" = dbObjectOcc.ObjectOccID INNER JOIN dbObject ON dbObjectOcc.ObjectID = "
                                         "dbObject.ObjectID LEFT JOIN dbConnector ON dbConnectorOcc.ConnectorID = "
                                         "dbConnector.ConnectorID WHERE dbObject.ObjectType >= 150 AND "
                                         "dbObject.ObjectType <= 156 AND (dbConnector.") +
                          objectColumn + QStringLiteral(" IS NULL OR dbConnector.") + objectColumn +
                          QStringLiteral(" <> dbObjectOcc.ObjectID)")) ||
        query.Eof())
      return false;
    problems = query.Field(0).toInt();
    query.Close();
    return true;
  };
  // If the origin count fails, the second is not run and destiny keeps the value of the caller.
  return count(QStringLiteral("ObjectOccIDOrigin"), QStringLiteral("ObjectIDOrigin"), origin) &&
         count(QStringLiteral("ObjectOccIDDestiny"), QStringLiteral("ObjectIDDestiny"), destiny);
}

// Reads and reports only; no row is changed, so neither a confirmation nor a log entry is needed.
void kVaskTools::mnuVaskDatabaseEnsureCxnGatewayClick()
{
  if (!Allowed())
    return;
  int origin = 0, destiny = 0;
  bool ok = false;
  {
    kHourglassGuard hourglass;
    ok = CountGatewayConnectorProblems(host_.MainQuery(), origin, destiny);
  }
  if (!ok)
    return Say(kFailedText);
  Say(QStringLiteral("Quantidade de problemas na origem = ") + QString::number(origin));
  Say(QStringLiteral("Quantidade de problemas no destino = ") + QString::number(destiny));
}

// ---- Migrations and delivery ----

void kVaskTools::mnuVaskMigrationUlmerCountStatusClick()
{
  if (!Allowed())
    return;
  kAdoQuery &query = host_.MainQuery();
  // The status is that of the objects that have a BPMN model as child, so a model without a parent
  // object does not appear in the numbers.
  if (!SqlOpenQuery(query, QStringLiteral("SELECT Status, COUNT(*) FROM dbObject WHERE ModelIDChild IN (SELECT "
                                          "ModelID FROM dbModel WHERE ModelType = 150) GROUP BY Status ORDER BY Status")))
    return Say(kFailedText);
  QString text;
  for (; !query.Eof(); query.Next())
    text += QStringLiteral("Status ") + query.Field(0).toString() + QStringLiteral(" = ") +
            query.Field(1).toString() + QStringLiteral(" models\r\n\r\n");
  query.Close();
  Say(text);
}

void kVaskTools::mnuVaskMigrationUlmerAdjustBpmnClick()
{
  if (!Allowed())
    return;
  // Tested directly on the host, so a missing or read-only model ends the command without a
  // message.
  kModelWindowAccess *window = host_.CurrentModel();
  if (!window || !host_.CurrentModelEditable())
    return;
  AdjustImportedBpmnModel(host_, *window);
}

// Opens the listed models one after the other and saves those that may be edited. No transaction
// spans the run: each save stands alone, and a model that does not open is passed over without
// ending the loop.
void kVaskTools::mnuDeliveryVisitAllModelsClick()
{
  if (!Allowed())
    return;
  // The ids are collected before the current model is closed and before any other is opened, so
  // the loop works on a fixed list.
  const QStringList models = host_.ExplorerModelIds();
  if (!Confirm(QStringLiteral("Todo modelo do explorador (") + QString::number(models.size()) +
               QStringLiteral(") é aberto e salvo de novo, quando você pode alterá-lo e ninguém mais o detém. "
                              "Continuar?")))
    return;
  const QString status = host_.StatusText();
  host_.CloseCurrentModel();
  const int nodes = host_.ExplorerNodeCount();
  int visited = 0, index = 0;
  for (const QString &modelId : models) {
    // Counts every listed model, including those passed over, whereas visited counts only the ones
    // that opened. The status line shows the first, the final message the second.
    ++index;
    if (!host_.OpenModelForVisit(modelId) || !host_.CurrentModel())
      continue;
    host_.ShowStatus(QStringLiteral("Visitando modelo ") + QString::number(index) + QStringLiteral(" / ") +
                     QString::number(nodes));
    // A read-only model is opened but not saved, and still counts as visited.
    if (host_.CurrentModelEditable())
      host_.SaveWholeModel();
    ++visited;
    // Lets the application handle waiting events after every 22nd visited model, so that it can
    // repaint during a long run.
    if (visited % 22 == 0)
      host_.ProcessEvents();
  }
  host_.CloseCurrentModel();
  host_.ShowStatus(status);
  host_.WriteActionLog(QStringLiteral("Vask: All models from project - Visit (") + QString::number(visited) +
                       QStringLiteral(" models)"));
  Say(QStringLiteral("Total de modelos visitados = ") + QString::number(visited));
}

// ---- Methodology and developer buttons ----

namespace {

// Shared by the rule functions below. The two placeholders expect the object type first and the
// occurrence type second; the model type is fixed at 150.
const QString kLaneRule = QStringLiteral("ModelType = 150 AND ObjectType = ? AND ObjOccType = ?");

}  // namespace

bool kVaskTools::InsertBpmnModelObjectRule(kAdoQuery &query, std::uint8_t objectType, std::uint8_t occurrenceType,
                                           bool toolbar, int listPosition)
{
  // A rule already there counts as not inserted, whatever its list position.
  if (SqlCountRows(query, QStringLiteral("dbModelObject"), {kLaneRule, {int(objectType), int(occurrenceType)}}) != 0)
    return false;
  SqlColumnValues values{{QStringLiteral("ModelType"), 150},
                         {QStringLiteral("ObjectType"), int(objectType)},
                         {QStringLiteral("ObjOccType"), int(occurrenceType)}};
  // Fills the numbered column pairs SubLevelType1 to SubLevelType5 with NULL and SublevelWithOcc1
  // to SublevelWithOcc5 with 0.
  for (int i = 1; i <= 5; ++i) {
    values.append({QStringLiteral("SubLevelType%1").arg(i), QVariant(QMetaType::fromType<int>())});
    values.append({QStringLiteral("SublevelWithOcc%1").arg(i), 0});
  }
  values.append({QStringLiteral("AvailableOnToolbar"), toolbar ? 1 : 0});
  values.append({QStringLiteral("CanCreateObjectDef"), 1});
  values.append({QStringLiteral("ListPosition"), listPosition});
  return SqlInsertRow(query, QStringLiteral("dbModelObject"), values) == 1;
}

// Returns 1 when the rule was updated, 0 when there is none, and -1 on failure. An update that
// hits more than one row also gives -1, since one rule per combination is expected.
int kVaskTools::SetBpmnModelObjectToolbar(kAdoQuery &query, std::uint8_t objectType, std::uint8_t occurrenceType,
                                          bool toolbar)
{
  const QVariantList key{int(objectType), int(occurrenceType)};
  const int rules = SqlCountRows(query, QStringLiteral("dbModelObject"), {kLaneRule, key});
  if (rules <= 0)
    return rules < 0 ? -1 : 0;
  const int n = SqlUpdateRows(query, QStringLiteral("dbModelObject"), {{QStringLiteral("AvailableOnToolbar"), toolbar ? 1 : 0}},
                              {kLaneRule, key});
  return n == 1 ? 1 : -1;
}

// Adds the rule for object type 20 with occurrence type 148, the vertical lane of the menu. The
// methodology is reloaded after the insert so that the running program takes up the new row.
void kVaskTools::btnMethod_InsertClick()
{
  if (!Allowed())
    return;
  if (!InsertBpmnModelObjectRule(host_.MethodQuery(), 20, 148, true, 2))
    return Say(QString::fromUtf8("Sua metodologia já continha a atualização"));
  host_.WriteActionLog(QStringLiteral("Vask: Insert Vertical Lane on BPMN Model"));
  host_.ReloadMethodology();
  Say("Metodologia atualizada com sucesso");
}

// The three results of SetBpmnModelObjectToolbar lead to different answers: 0 asks for the rule to
// be inserted first, negative is a failure, and only 1 is logged and followed by a reload.
void kVaskTools::SetVerticalLane(bool show)
{
  if (!Allowed())
    return;
  const int result = SetBpmnModelObjectToolbar(host_.MethodQuery(), 20, 148, show);
  if (result == 0)
    return Say("Favor inserir os dados antes de atualizá-los");
  if (result < 0)
    return Say(kFailedText);
  host_.WriteActionLog(show ? QStringLiteral("Vask: Show Vertical Lane") : QStringLiteral("Vask: Hide Vertical Lane"));
  host_.ReloadMethodology();
  Say(show ? "Raia disponibilizada com sucesso" : "Raia ocultada com sucesso");
}

void kVaskTools::btnDebug01Click()
{
  if (!Allowed())
    return;
  kAdoQuery &query = host_.MainQuery();
  if (!SqlOpenQuery(query, QStringLiteral("SELECT * FROM dbObject"))) {
    Say("Erro ao ler os dados de objetos");
    SqlOpenQuery(query, QStringLiteral("SELECT Name FROM dbObject WHERE Name IS NULL"));
    return;
  }
  const int count = query.RecordCount();
  query.Close();
  Say(QStringLiteral("Quantidade de objetos no banco de dados = ") + QString::number(count));
}

namespace {

// The object named "Process Alt 1" in the model's parent model, or "".
QString PlaceholderObject(kAdoQuery &query, const QString &modelId)
{
  // An empty parent id and "0" both mean that there is no parent model to search. If several
  // objects in the parent carry the name, the lowest id is taken.
  const QString parent = SqlGetParentModelId(query, modelId);
  if (parent.isEmpty() || parent == QLatin1String("0"))
    return {};
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT dbObject.ObjectID FROM dbObject, dbObjectOcc WHERE dbObjectOcc.ModelID = ? "
                                   "AND dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObject.Name = ? ORDER BY "
                                   "dbObject.ObjectID"),
                    {parent, QStringLiteral("Process Alt 1")}) ||
      query.Eof())
    return {};
  const QString id = query.Field(0).toString();
  query.Close();
  return id;
}

}  // namespace

// Links the open model to the placeholder in its parent model and gives that object the name of
// the model. A model that already has a parent object is answered with OK and left as it is.
void kVaskTools::btnDev1Click()
{
  if (!Allowed())
    return;
  kModelWindowAccess *window = EditableModel();
  if (!window)
    return;
  kHourglassGuard hourglass;
  kAdoQuery &query = host_.AuxQuery();
  const QString modelId = window->ModelId();
  const QString name = SqlSelectValue(query, QStringLiteral("Name"), kDbModel, {QStringLiteral("ModelID = ?"), {modelId}});
  if (SqlCountRows(query, kDbObject, {QStringLiteral("ModelIDChild = ?"), {modelId}}) > 0)
    return Say("OK");
  // A changed result means that the name is already taken, so the comparison serves as a test for
  // duplicates across all objects.
  if (SqlMakeUniqueName(query, QStringLiteral("SELECT Name FROM dbObject"), name) != name)
    return Say("O objeto pai já existe");
  const QString placeholder = PlaceholderObject(query, modelId);
  if (placeholder.isEmpty())
    return Say("Sistema não encontrou um objeto pai");
  if (SqlUpdateRows(query, kDbObject, {{QStringLiteral("ModelIDChild"), modelId}, {QStringLiteral("Name"), name}},
                    {QStringLiteral("ObjectID = ?"), {placeholder}}) == 1)
    Say("Objeto pai vinculado com sucesso");
  else
    Say("Sistema não pôde atualizar o banco de dados");
}

// Does the same as btnDev1Click for a given model, with two differences: the name only has to be
// unique among objects of type 231, and success is returned without a message so that it can run
// in a loop.
bool kVaskTools::LinkModelToPlaceholderObject(kAdoQuery &query, const QString &modelId, const QString &modelName)
{
  if (SqlCountRows(query, kDbObject, {QStringLiteral("ModelIDChild = ?"), {modelId}}) > 0) {
    Say("O modelo já tem um pai");
    return false;
  }
  if (SqlMakeUniqueName(query, QStringLiteral("SELECT Name FROM dbObject WHERE ObjectType = 231"), modelName) !=
      modelName) {
    Say("O objeto pai já existe");
    return false;
  }
  const QString placeholder = PlaceholderObject(query, modelId);
  if (placeholder.isEmpty()) {
    Say("Sistema não encontrou um objeto pai");
    return false;
  }
  if (SqlUpdateRows(query, kDbObject, {{QStringLiteral("ModelIDChild"), modelId}, {QStringLiteral("Name"), modelName}},
                    {QStringLiteral("ObjectID = ?"), {placeholder}}) != 1) {
    Say("Sistema não pôde atualizar o banco de dados");
    return false;
  }
  return true;
}

void kVaskTools::btnDev2Click()
{
  if (!Allowed())
    return;
  kModelWindowAccess *window = EditableModel();
  if (!window)
    return;
  kHourglassGuard hourglass;
  kAdoQuery &query = host_.MainQuery();
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT ModelID, Name FROM dbModel WHERE ModelIDParent = ? AND ModelType = 150 "
                                   "ORDER BY Name ASC"),
                    {window->ModelId()}))
    return Say(kFailedText);
  // The list is complete before linking starts, and linking uses the other query, so the two do
  // not disturb each other.
  QList<QPair<QString, QString>> models;
  for (; !query.Eof(); query.Next())
    models.append({query.Field(0).toString(), query.Field(1).toString()});
  query.Close();
  // Each link renames the placeholder it uses, so the next model normally finds another one in the
  // same parent. A model that cannot be linked shows its message, and the loop goes on.
  for (const auto &[id, name] : models)
    LinkModelToPlaceholderObject(host_.AuxQuery(), id, name);
}

// Shows two messages for each selected object. An empty selection shows none.
void kVaskTools::btnDev3Click()
{
  if (!Allowed())
    return;
  kModelWindowAccess *window = ModelOrMessage();
  if (!window)
    return;
  for (const comTObj *o : window->SelectedObjects()) {
    Say(QStringLiteral("Object Type = ") + QString::number(o->cObjectType));
    Say(QStringLiteral("ObjOcc Type = ") + QString::number(o->cObjOccType));
  }
}
