/*
 * Writes changes to models and objects straight to the database: new parents, new types, formats,
 * and identifiers merged into names. The window supplies the selected objects and the id, group
 * and level of its own model; rows are then found by id. Batches run in SqlInTransaction, where a
 * negative row count makes the lambda return false, which ends the batch and leads to a failure
 * report. Methods that change selected objects update the controls too, and after success mark the
 * window modified and repaint it. The query passed in serves both reads and writes, so values are
 * copied out of it before the next statement.
 */
#include "kclasssmartmodel.h"

#include "adoquery.h"
#include "comtobj.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_rowsupport.h"
#include "kmodelwindowaccess.h"
#include "messageseam.h"

namespace {

const QString kDbModel = QStringLiteral("dbModel");
const QString kDbObject = QStringLiteral("dbObject");
const QString kDbObjectOcc = QStringLiteral("dbObjectOcc");

}  // namespace

// Collects the model ids linked to the selected objects, then updates them in one transaction. The
// result is the sum of updated rows; 0 also stands for no window, a failed read, nothing to move
// or a failed write.
int kClassSmartModel::MoveSelectedModels(kAdoQuery &query, kModelWindowAccess *window, bool alloc,
                                         bool onlyWithoutParent)
{
  if (!window)
    return 0;
  const QString modelId = window->ModelId();
  // Only one of these two literals is ever joined into the SQL text; the object id goes in as a
  // parameter.
  const QString column = alloc ? QStringLiteral("ModelIDAlloc") : QStringLiteral("ModelIDChild");
  // Two selected occurrences of one object list its model twice, as the
  // second update finds it moved already.
  QStringList ids;
  for (const comTObj *o : window->SelectedObjects()) {
    if (!SqlOpenQuery(query,
                      QStringLiteral("SELECT ") + column + QStringLiteral(" FROM dbObject WHERE ObjectID = ? AND ") +
                          column + QStringLiteral(" IS NOT NULL"),
                      {o->cObjectID})) {
      ShowPlainMessage(MessageText(1) + QStringLiteral("\r\n\r\nNão foi possível ler os modelos dos objetos "
                                                       "selecionados.\r\n"));
      return 0;
    }
    for (; !query.Eof(); query.Next()) {
      const QString id = query.Field(0).toString();
      // The window's own model is left out, or it would become its own parent.
      if (!id.isEmpty() && id != modelId)
        ids.append(id);
    }
  }
  query.Close();
  if (ids.isEmpty())
    return 0;

  int changed = 0;
  // One failed update ends the batch, so the count is returned only when all updates went through.
  const bool ok = SqlInTransaction(query, [&]() {
    for (const QString &id : ids) {
      SqlColumnValues set{{QStringLiteral("ModelIDParent"), modelId}, {QStringLiteral("GroupID"), window->GroupId()}};
      if (alloc)
        set.append({QStringLiteral("ModelType"), 238});
      // The moved models sit one level below the window's model: with the window at level 2 they
      // get level 3.
      set.append({QStringLiteral("ModelLevel"), window->ModelLevel() + 1});
      SqlCondition where{QStringLiteral("ModelID = ?"), {id}};
      // Models that already have a parent match no row and add nothing to the count. A model
      // listed twice counts once: the first update fills ModelIDParent, the second then finds 0
      // rows.
      if (onlyWithoutParent)
        where.Text += QStringLiteral(" AND ModelIDParent IS NULL");
      const int n = SqlUpdateRows(query, kDbModel, set, where);
      if (n < 0)
        return false;
      changed += n;
    }
    return true;
  });
  if (!ok) {
    ReportWriteFailure(nullptr);
    return 0;
  }
  return changed;
}

// Takes models that already have a parent as well, since the filter on a missing parent is off.
int kClassSmartModel::MoveSelectedAllocModels(kAdoQuery &query, kModelWindowAccess *window)
{
  return MoveSelectedModels(query, window, true, false);
}

int kClassSmartModel::MoveSelectedChildModels(kAdoQuery &query, kModelWindowAccess *window, bool onlyWithoutParent)
{
  return MoveSelectedModels(query, window, false, onlyWithoutParent);
}

// Takes group and level from the parent's row, so it needs no window. Refusals and failures alike
// come back as false, without a message from here.
bool kClassSmartModel::MoveModelUnderParent(kAdoQuery &query, const QString &modelId, const QString &parentModelId)
{
  // Ids of two characters or fewer are refused before any query runs.
  if (modelId.size() <= 2 || parentModelId.size() <= 2)
    return false;
  // The parent must be exactly one row; an unknown id therefore stops here and no model is pointed
  // at it.
  if (!SqlOpenQuery(query, QStringLiteral("SELECT ModelLevel, GroupID FROM dbModel WHERE ModelID = ?"),
                    {parentModelId}) ||
      query.RecordCount() != 1)
    return false;
  const int level = query.Field(0).toInt();
  const QString groupId = query.Field(1).toString();
  query.Close();
  // Success means exactly one row was updated, so an unknown modelId gives false as well.
  return SqlUpdateRows(query, kDbModel,
                       {{QStringLiteral("ModelIDParent"), parentModelId},
                        {QStringLiteral("GroupID"), groupId},
                        {QStringLiteral("ModelLevel"), level + 1}},
                       {QStringLiteral("ModelID = ?"), {modelId}}) == 1;
}

// False means either a failed write, which is reported, or that no model has this id, which is
// not.
bool kClassSmartModel::ChangeModelType(kAdoQuery &query, const QString &modelId, std::uint8_t modelType)
{
  bool changed = false;
  const bool ok = SqlInTransaction(query, [&]() {
    const int n = SqlUpdateRows(query, kDbModel, {{QStringLiteral("ModelType"), int(modelType)}},
                                {QStringLiteral("ModelID = ?"), {modelId}});
    if (n < 0)
      return false;
    // Kept outside the lambda because a count of 0 is no failure: the transaction still goes
    // through and the caller learns of it from the result.
    changed = n >= 1;
    // An activity allocation model: the objects whose detail model it was
    // now own it as their allocation model.
    if (modelType == 21 &&
        SqlUpdateRows(query, kDbObject,
                      {{QStringLiteral("ModelIDChild"), QVariant(QMetaType::fromType<QString>())},
                       {QStringLiteral("ModelIDAlloc"), modelId}},
                      {QStringLiteral("ModelIDChild = ?"), {modelId}}) < 0)
      return false;
    return true;
  });
  if (!ok) {
    ReportWriteFailure(nullptr);
    return false;
  }
  return changed;
}

bool kClassSmartModel::ChangeSelectedObjectType(kAdoQuery &query, kModelWindowAccess *window, std::uint8_t objectType)
{
  return ChangeSelectedObjectAndOccType(query, window, objectType, objectType);
}

// Changes the type in the controls and in the rows together. The object row takes objectType,
// while the occurrence rows take occurrenceType and the size the control has after the type setter
// has run.
bool kClassSmartModel::ChangeSelectedObjectAndOccType(kAdoQuery &query, kModelWindowAccess *window,
                                                      std::uint8_t objectType, std::uint8_t occurrenceType)
{
  if (!window)
    return false;
  const std::vector<comTObj *> selected = window->SelectedObjects();
  if (selected.empty()) {
    ShowPlainMessage(MessageText(2));
    return false;
  }
  const bool ok = SqlInTransaction(query, [&]() {
    for (comTObj *o : selected) {
      // The name is made unique while the object still has its old type;
      // the type setter then gives the default name, frame and colour.
      QString name = o->cName;
      // Changes the local copy in place; that copy is put back after the type setter and is also
      // what goes into the object row.
      window->MakeObjectNameUnique(name, *o, false);
      o->cObjOccType = occurrenceType;
      o->FSetcObjectType(objectType);
      o->cName = name;
      o->cPositionChanged = true;
      if (SqlUpdateRows(query, kDbObject,
                        {{QStringLiteral("ObjectType"), int(objectType)}, {QStringLiteral("Name"), name}},
                        {QStringLiteral("ObjectID = ?"), {o->cObjectID}}) < 0)
        return false;
      // Every occurrence of the object, in every model.
      if (SqlUpdateRows(query, kDbObjectOcc,
                        {{QStringLiteral("ObjectOccType"), int(occurrenceType)},
                         {QStringLiteral("SizeX"), o->cMetaWidth},
                         {QStringLiteral("SizeY"), o->cMetaHeight}},
                        {QStringLiteral("ObjectID = ?"), {o->cObjectID}}) < 0)
        return false;
    }
    return true;
  });
  if (!ok) {
    ReportWriteFailure(window);
    return false;
  }
  window->SetModified();
  window->Repaint();
  return true;
}

// Copies size, lane and colour of one occurrence to the occurrences of the same object in models
// of the given type. It is a single statement, so it opens no transaction.
int kClassSmartModel::ApplyObjectFormatToModelType(kAdoQuery &query, const comTObj &object, std::uint8_t modelType)
{
  const QString inType = QStringLiteral("ModelID IN (SELECT ModelID FROM dbModel WHERE ModelType = ?)");
  const int n = SqlUpdateRows(query, kDbObjectOcc,
                              {{QStringLiteral("SizeX"), object.cMetaWidth},
                               {QStringLiteral("SizeY"), object.cMetaHeight},
                               {QStringLiteral("SizeLane"), object.cMetaLane},
                               {QStringLiteral("Color"), int(object.cColor)}},
                              {QStringLiteral("ObjectID = ? AND ") + inType, {object.cObjectID, int(modelType)}});
  if (n < 0) {
    ReportWriteFailure(nullptr);
    return 0;
  }
  // Counts occurrences the update did not reach, without those in the object's own model. With 10
  // occurrences, 6 in models of the type and 1 in the object's own model of another type, the
  // message says 6 changed and 3 left.
  const int left = SqlCountRows(
      query, kDbObjectOcc,
      {QStringLiteral("ObjectID = ? AND ModelID NOT IN (SELECT ModelID FROM dbModel WHERE ModelType = ?) "
                      "AND ModelID <> ?"),
       {object.cObjectID, int(modelType), object.cModelID}});
  // A failed count shows as "?"; the update is already done and its row count is still returned.
  ShowPlainMessage(QStringLiteral("FADs alterados = ") + QString::number(n) + QStringLiteral(" e restando ") +
                   (left < 0 ? QStringLiteral("?") : QString::number(left)) + QStringLiteral(" modelos"));
  return n;
}

// Puts the identifier in front of the name and clears the identifier, so a second run finds
// nothing to move for that object.
bool kClassSmartModel::MoveIdentifierIntoName(kAdoQuery &query, kModelWindowAccess *window)
{
  if (!window)
    return false;
  bool changed = false;
  const bool ok = SqlInTransaction(query, [&]() {
    for (comTObj *o : window->SelectedObjects()) {
      if (!SqlOpenQuery(query,
                        QStringLiteral("SELECT Name, Identifier FROM dbObject WHERE ObjectID = ? AND "
                                       "Identifier IS NOT NULL"),
                        {o->cObjectID}))
        return false;
      // An object without an identifier is skipped, not treated as a failure.
      if (query.Eof())
        continue;
      // Identifier "A1" and name " Sales " give "A1 Sales".
      QString name = query.Field(1).toString().trimmed() + QLatin1Char(' ') + query.Field(0).toString().trimmed();
      query.Close();
      // Must follow the joining, as it is the joined name that has to be unique.
      window->MakeObjectNameUnique(name, *o, false);
      if (SqlUpdateRows(query, kDbObject,
                        {{QStringLiteral("Name"), name},
                         {QStringLiteral("Identifier"), QVariant(QMetaType::fromType<QString>())}},
                        {QStringLiteral("ObjectID = ?"), {o->cObjectID}}) < 0)
        return false;
      o->cName = name;
      o->cPositionChanged = true;
      changed = true;
    }
    return true;
  });
  if (!ok) {
    ReportWriteFailure(window);
    return false;
  }
  // With no identifier found the window stays unmodified and the result is false, though nothing
  // failed.
  if (changed) {
    window->SetModified();
    window->Repaint();
  }
  return changed;
}
