/*
 * Makes, loads, formats and replaces the object controls of a model window. Each new control is
 * filled in and placed first, and objects_ takes it over only at the end, so a row that could not
 * be written leaves the list as it was; callers get a plain pointer that objects_ owns. Controls
 * are placed in window coordinates at the current zoom, while rows hold model units, so sizes and
 * positions are converted on the way. CreateObject also takes one-time input from nextStoredName_
 * and nextColumns_ and leaves what it wrote in lastNewRows_.
 */
#include <QLabel>
#include <QSqlDatabase>
#include <algorithm>
#include <utility>

#include "adoquery.h"
#include "deferredinserts.h"
#include "formmodel.h"
#include "kclassmethodology.h"
#include "kclassstream.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_objects.h"
#include "kmodelhost.h"
#include "kzorv_functions.h"
#include "kzorvobjoccformat.h"
#include "modelclaim.h"
#include "modelnames.h"
#include "modeltransaction.h"
#include "zodov_constants.h"
#include "zodov_functions_system.h"
#include "zodov_functions_text.h"

// Objects made for the user are a definition row (new objects only) and an
// occurrence row, written together or not at all; objects loaded from rows
// run no SQL and carry no change mark.

namespace {

// The leading letter tells the two kinds of id apart: O for a definition, S for an occurrence.
QString NewId(QChar kind) { return QString(kind) + GuidCreateText(); }

// The row with the given columns set: a column it holds takes the value
// given, the others are added.
SqlColumnValues WithColumns(SqlColumnValues row, const SqlColumnValues &columns)
{
  // Names match without regard to case, and the column keeps the spelling it has in the row:
  // Name=A with name=B and X=1 given becomes Name=B, X=1. A name given twice ends with the last
  // value. The row is a copy, so the caller's stays unchanged.
  for (const auto &given : columns) {
    auto at = std::find_if(row.begin(), row.end(), [&given](const auto &cv) {
      return cv.first.size() == given.first.size() && cv.first.compare(given.first, Qt::CaseInsensitive) == 0;
    });
    if (at != row.end())
      at->second = given.second;
    else
      row.append(given);
  }
  return row;
}

}  // namespace

// Makes a new definition with its first occurrence. The control is built completely first, since
// the rows are read off it, and it joins objects_ only once they are written. Returns nullptr on a
// failed write or an exception. A zOrder of 0 means on top, and kTypeColor means the colour of the
// occurrence type.
comTObj *TfrmModel::CreateObject(std::uint8_t objectType, std::uint8_t occurrenceType, QPoint centre,
                                 const QString &name, const QString &identifier, const QString &description,
                                 int width, int height, int lane, std::int32_t color, int zOrder)
{
  // Both are taken and cleared before anything can fail, so they serve this call only and cannot
  // leak into the next object.
  const QString given = std::exchange(nextStoredName_, QString());
  const std::pair<ColumnValues, ColumnValues> extra = std::exchange(nextColumns_, {});
  // Emptied first, so after a failed call it does not show the rows of an earlier one.
  lastNewRows_ = NewRows();
  try {
    auto o = MakeObjectControl();
    o->cGroupID = host_.CurrentGroupID().isEmpty() ? GroupID : host_.CurrentGroupID();
    o->cObjOccType = occurrenceType;
    o->FSetcObjectType(objectType);
    o->cZOrder = zOrder != 0 ? zOrder : GetTopZOrder(occurrenceType) + 1;
    o->cObjectID = NewId(QLatin1Char('O'));
    o->cObjectOccID = NewId(QLatin1Char('S'));
    o->cColor = color != kTypeColor ? color : host_.Methodology().GetObjectTypeColor(occurrenceType);
    kAdoQuery q(connection_);
    // Line breaks are put in before the name is made unique, so the comparison runs on the name in
    // the form the control will carry.
    if (!name.isEmpty()) {
      o->cName = name;
      o->cNameAutoBreak();
      QString unique = o->cName;
      if (nameBook_)
        nameBook_->MakeUnique(unique, *o);
      else
        MakeObjectNameUnique(q, host_.Methodology(), host_.CurrentProjectID(), unique, *o, false);
      o->cName = unique;
    }
    if (!identifier.isEmpty())
      o->cIdentifier = identifier;
    if (!description.isEmpty())
      o->cDescription = description;
    if (lane > 0)
      o->cMetaLane = lane;
    // Both sides must be positive; otherwise the control keeps the size it already has.
    if (width > 0 && height > 0)
      o->cResize(width, height, lane > 0 ? lane : o->cMetaLane);
    const bool eventLike = IsEventType(objectType) || IsLogicalRuleType(objectType);
    o->FSetcNamePosition(eventLike && !HasVerticalLanes() ? eBottom : eLeft);
    // The centre becomes a top left corner: centre 200,100 with a control of 80 by 60 gives
    // 160,70. It must follow the resize, which decides Width and Height.
    PlaceObject(*o, QPoint(centre.x() - o->Width / 2, centre.y() - o->Height / 2));
    const QPoint m = ObjectModelPosition(*o);
    // The far corner is converted as well and the stored size is the difference of the two
    // corners, so position and size agree in model units.
    const QPoint far = ClientToModel(o->Left + o->Width, o->Top + o->Height);
    AssignTypeIcon(*o);
    const QString user = host_.ChangeUserName(), machine = host_.ComputerName();
    // Null means no stored name was set; an empty but not null one is stored as it is. The control
    // keeps its unique name either way.
    const QString stored = given.isNull() ? QString(o->cName) : given;
    const SqlNewRows rows{
        {QStringLiteral("dbObject"),
         DbNewObjectRow(o->cObjectID, o->cGroupID, stored, o->cObjectType, o->cIdentifier, o->cDescription, user,
                        machine, static_cast<signed char>(o->cNamePosition))},
        {QStringLiteral("dbObjectOcc"),
         DbNewObjectOccRow(o->cObjectOccID, o->cObjOccType, o->cObjectID, modelId_, m.x(), m.y(), far.x() - m.x(),
                           far.y() - m.y(), o->cMetaLane, o->cColor, o->cHeadColor, o->cBorderColor, user, machine, 0,
                           0)}};
    // Both marks start as true and change only where a row with extra columns is tried and refused
    // below.
    NewRows made{WithColumns(rows[0].second, extra.first), WithColumns(rows[1].second, extra.second), true, true};
    bool written = false;
    // Without extra columns one call serves both direct and deferred writing. With them, deferred
    // rows are handed over in full, and only a direct write can fall back to the plain row.
    if (extra.first.isEmpty() && extra.second.isEmpty()) {
      written = InsertClaimedRows(*this, q, deferredInserts_, rows);
    } else if (deferredInserts_) {
      written = SqlInsertNewRows(q, deferredInserts_, {{rows[0].first, made.object}, {rows[1].first, made.occurrence}});
    } else {
      // A refused statement changes nothing; the row then goes in as the
      // window makes it.
      const auto insert = [&q](const QString &table, const SqlColumnValues &full, const SqlColumnValues &plain,
                               bool &took) {
        took = SqlInsertRow(q, table, full) == 1;
        return took || SqlInsertRow(q, table, plain) == 1;
      };
      // One transaction for both rows: if the definition cannot be written in either form, the
      // occurrence is not tried.
      written = RunClaimedModelTransaction(*this, q, [&] {
        return insert(rows[0].first, made.object, rows[0].second, made.objectTook) &&
               insert(rows[1].first, made.occurrence, rows[1].second, made.occurrenceTook);
      });
    }
    // places_ is keyed by the control's address, so the entry goes before the control is
    // destroyed; a later control at the same address would otherwise inherit it.
    if (!written) {
      places_.remove(o.get());
      return nullptr;
    }
    // Where the extra columns were refused, the record must show the plain row that really went
    // in.
    if (!made.objectTook)
      made.object = rows[0].second;
    if (!made.occurrenceTook)
      made.occurrence = rows[1].second;
    lastNewRows_ = std::move(made);
    // The book learns the name only now that the write has succeeded.
    if (nameBook_)
      nameBook_->Written(*o, o->cGroupID);
    o->cPositionChanged = true;
    o->Visible = true;
    Modified = true;
    objects_.push_back(std::move(o));
    ObjectsChanged();
    viewport()->update();
    // o was moved from above, so the pointer has to come from the list.
    return objects_.back().get();
  } catch (...) {
    return nullptr;
  }
}

// CreateObject for a centre given at 100 percent, followed by the subtype and hint, which that
// method does not set.
comTObj *TfrmModel::CreateImportedObject(std::uint8_t objectType, std::uint8_t occurrenceType, int subtype,
                                         QPoint centre, const QString &name, const QString &identifier,
                                         const QString &description, int width, int height, int lane,
                                         std::int32_t color, int zOrder)
{
  // zoom_ is a percentage: at 50 the centre 400,300 becomes 200,150.
  const QPoint c(centre.x() * zoom_ / 100, centre.y() * zoom_ / 100);
  if (zOrder == 0)
    zOrder = GetTopZOrder(occurrenceType) + 1;
  comTObj *o = CreateObject(objectType, occurrenceType, c, name, identifier, description, width, height, lane,
                            color, zOrder);
  if (!o)
    return nullptr;
  // The control takes the subtype only if it was saved, so the two do not differ.
  if (subtype != 0 && SaveObjectSubtype(*o, subtype))
    o->cSubtype = subtype;
  // A description of "0" counts as none.
  if (!description.isEmpty() && description != QStringLiteral("0"))
    o->FcSetHint(MakeObjectHint(host_.Methodology(), description, occurrenceType));
  return o;
}

// Makes a further occurrence of an existing object: name, links, pictures and type come from its
// definition row, and only an occurrence row is written. Returns nullptr if the definition cannot
// be loaded, the write fails or something throws.
comTObj *TfrmModel::CreateOccurrence(const QString &objectId, std::uint8_t occurrenceType, QPoint centre,
                                     int width, int height, int lane, std::int32_t color, int zOrder)
{
  try {
    auto o = MakeObjectControl();
    o->cObjectOccID = NewId(QLatin1Char('S'));
    // Must be set before the definition is loaded: a type of 0 there would be replaced by the
    // definition's own.
    o->cObjOccType = occurrenceType;
    o->cZOrder = zOrder != 0 ? zOrder : GetTopZOrder(occurrenceType) + 1;
    // Never an occurrence without its object.
    if (!LoadObjectDefinition(objectId, *o))
      return nullptr;
    // Set after loading, so a given colour has the last word.
    if (color != kTypeColor)
      o->cColor = color;
    if (lane > 0)
      o->cMetaLane = lane;
    // One missing side drops both: 120 by 0 gives the default size of the type, not a width of
    // 120.
    if (width <= 0 || height <= 0) {
      const QSize s = host_.Methodology().GetObjectTypeSize(occurrenceType);
      o->cResize(s.width(), s.height(), 112);
    } else {
      o->cResize(width, height, lane > 0 ? lane : o->cMetaLane);
    }
    PlaceObject(*o, QPoint(centre.x() - o->Width / 2, centre.y() - o->Height / 2));
    const QPoint m = ObjectModelPosition(*o);
    const QPoint far = ClientToModel(o->Left + o->Width, o->Top + o->Height);
    kAdoQuery q(connection_);
    const bool written = RunClaimedModelTransaction(*this, q, [&] {
      return DbCreateObjectOccRow(q, o->cObjectOccID, o->cObjOccType, o->cObjectID, modelId_, m.x(), m.y(),
                                  far.x() - m.x(), far.y() - m.y(), o->cMetaLane, o->cColor, o->cHeadColor,
                                  o->cBorderColor, host_.ChangeUserName(), host_.ComputerName(), o->cZOrder, 0);
    });
    if (!written) {
      // As in CreateObject, before the control and its address are released.
      places_.remove(o.get());
      return nullptr;
    }
    o->cPositionChanged = true;
    o->Visible = true;
    host_.ShowStatus(QString::fromUtf8(" Ocorrência de objeto criada: ") + StrReplaceLineBreaks(o->cName));
    Modified = true;
    objects_.push_back(std::move(o));
    ObjectsChanged();
    host_.UpdateActionStates();
    viewport()->update();
    return objects_.back().get();
  } catch (...) {
    return nullptr;
  }
}

// Only the centre is scaled to the zoom; width and height pass unchanged.
comTObj *TfrmModel::CreateImportedOccurrence(const QString &objectId, std::uint8_t occurrenceType, QPoint centre,
                                             int width, int height, int lane, std::int32_t color, int zOrder)
{
  return CreateOccurrence(objectId, occurrenceType, QPoint(centre.x() * zoom_ / 100, centre.y() * zoom_ / 100),
                          width, height, lane, color, zOrder);
}

// Builds a control from a row already read. Type and size are set before the position, because the
// clamping below needs the final Width and Height. Returns nullptr if something throws.
comTObj *TfrmModel::LoadObjectOccurrence(const ObjectRow &row)
{
  try {
    auto o = MakeObjectControl();
    o->cObjOccType = row.occurrenceType;
    o->FSetcObjectType(row.objectType);
    o->cSubtype = row.subtype;
    const int lane = row.lane > 0 ? row.lane : 112;
    o->cResize(row.size.x(), row.size.y(), lane);
    // A stored 0 counts as no order and puts the object above those of its type loaded so far.
    o->cZOrder = row.zOrder != 0 ? row.zOrder : GetTopZOrder(row.occurrenceType) + 1;
    o->cColor = row.color != kTypeColor ? row.color : host_.Methodology().GetObjectTypeColor(row.occurrenceType);
    o->cName = row.name;
    o->cObjectID = row.objectId;
    o->cObjectOccID = row.objectOccId;
    o->cChildModelID = row.childModelId;
    o->cAllocModelID = row.allocModelId;
    o->cIdentifier = row.identifier;
    o->cDescription = row.description;
    o->FcSetHint(MakeObjectHint(host_.Methodology(), row.description, row.occurrenceType));
    o->cLink1 = row.link1;
    o->cLink2 = row.link2;
    o->cLink3 = row.link3;
    AssignStatusIcon(*o, row.status);
    o->FSetcNamePosition(row.namePosition);
    o->cDisplayName = row.displayName;
    if (!row.picture.isNull())
      o->FSetcImageBack(row.picture);
    AssignTypeIcon(*o);
    // Clamped inside the canvas in model units, so the stored place is kept
    // exactly when it is inside.
    QPoint m = row.modelPosition;
    // Back from screen size to model units: at zoom 50 a Width of 60 is 120. zoom_ must not be 0.
    const int w = o->Width * 100 / zoom_, h = o->Height * 100 / zoom_;
    if (m.x() < kCanvasMarginLow)
      m.setX(36);
    // The far edge is brought to 31964, so a width of 200 gives x = 31764. This check comes after
    // the low one and therefore wins if both apply.
    if (m.x() + w > kCanvasMarginHigh)
      m.setX(31964 - w);
    if (m.y() < kCanvasMarginLow)
      m.setY(36);
    if (m.y() + h > kCanvasMarginHigh)
      m.setY(31964 - h);
    SetObjectModelPosition(*o, m);
    o->Visible = true;
    objects_.push_back(std::move(o));
    ObjectsChanged();
    return objects_.back().get();
  } catch (...) {
    return nullptr;
  }
}

// Adds a title object of type 81 that exists in the window only: it runs no SQL and does not set
// Modified. It has no catch of its own, so exceptions reach the caller.
comTObj *TfrmModel::CreateModelTitle(const QString &name, const QString &description)
{
  auto o = MakeObjectControl();
  o->cObjOccType = 81;
  o->FSetcObjectType(81);
  o->cName = name;
  // There is no row behind the title, so its ids and links hold "0" instead of a key.
  o->cObjectID = o->cObjectOccID = o->cChildModelID = o->cAllocModelID = QStringLiteral("0");
  o->cLink1 = o->cLink2 = o->cLink3 = QStringLiteral("0");
  o->cHint = QStringLiteral("0");
  o->cIdentifier.clear();
  o->cDescription = description;
  o->cColor = 0xECECEC;
  o->cMetaLane = 0;
  o->cZOrder = GetTopZOrder(81) + 1;
  o->cResize(10, 10, 0);
  o->Left = 0;
  o->Top = 0;
  ObjectModelPosition(*o);
  o->Visible = true;
  objects_.push_back(std::move(o));
  ObjectsChanged();
  return objects_.back().get();
}

// Fills the control from the definition row. It expects the occurrence type and the size to be set
// already and keeps both. If the query fails or finds no row it returns false before touching the
// control.
bool TfrmModel::LoadObjectDefinition(const QString &objectId, comTObj &object)
{
  // Remembered before the type is set, so the resize further down brings back the size from entry
  // whatever the type change did to it.
  const int width = object.cMetaWidth, height = object.cMetaHeight;
  kAdoQuery q(connection_);
  if (!SqlOpenQuery(q,
                    QStringLiteral("SELECT ObjectType, Name, ModelIDChild, ModelIDAlloc, Identifier, Link1, Link2, "
                                   "Link3, Status, Description, BlobImage, NamePosition FROM dbObject WHERE ObjectID = ?"),
                    {objectId}) ||
      q.Eof())
    return false;
  const std::uint8_t type = std::uint8_t(q.FieldByName(QStringLiteral("ObjectType")).toInt());
  // An unset occurrence type follows the definition: 0 with a definition of type 5 becomes 5,
  // while 7 stays 7.
  if (object.cObjOccType == 0)
    object.cObjOccType = type;
  const std::uint8_t occType = object.cObjOccType;
  object.FSetcObjectType(type);
  // Put back in case setting the object type changed it.
  object.cObjOccType = occType;
  object.cName = q.FieldByName(QStringLiteral("Name")).toString();
  object.cObjectID = objectId;
  // The definition's caption place, as the model shows it when opened.
  if (const QVariant at = q.FieldByName(QStringLiteral("NamePosition")); !at.isNull())
    object.FSetcNamePosition(at.toInt());
  object.cResize(width, height, 112);
  object.cChildModelID = q.FieldByName(QStringLiteral("ModelIDChild")).toString();
  object.cAllocModelID = q.FieldByName(QStringLiteral("ModelIDAlloc")).toString();
  object.cIdentifier = q.FieldByName(QStringLiteral("Identifier")).toString();
  object.cDescription = q.FieldByName(QStringLiteral("Description")).toString();
  object.FcSetHint(MakeObjectHint(host_.Methodology(), object.cDescription, object.cObjectType));
  object.cLink1 = q.FieldByName(QStringLiteral("Link1")).toString();
  object.cLink2 = q.FieldByName(QStringLiteral("Link2")).toString();
  object.cLink3 = q.FieldByName(QStringLiteral("Link3")).toString();
  const int status = q.FieldByName(QStringLiteral("Status")).toInt();
  QImage picture;
  // The image loader delivers into a label, so a temporary one carries the picture. A NULL column
  // or a failed load leaves picture empty, and setting that below clears an earlier background.
  if (!q.FieldByName(QStringLiteral("BlobImage")).isNull()) {
    QLabel label;
    if (kClassStream().LoadImageFromField(q, QStringLiteral("BlobImage"), &label))
      picture = label.pixmap().toImage();
  }
  object.FSetcImageBack(picture);
  AssignTypeIcon(object);
  // A NULL status reads as 0, which means no status icon.
  AssignStatusIcon(object, status);
  return true;
}

// Looks for occurrences by ObjectID in whatever model, so true does not mean that this particular
// occurrence is stored.
bool TfrmModel::IsObjectInDatabase(const comTObj &object)
{
  kAdoQuery q(connection_);
  return SqlCountRows(q, QStringLiteral("dbObjectOcc"), {QStringLiteral("ObjectID = ?"), {object.cObjectID}}) > 0;
}

// ---- Type and status icons ----

bool TfrmModel::AssignTypeIcon(comTObj &object)
{
  int index = -1;
  if (GetTaskIconIndex(object.cObjOccType, index)) {
    SetTypeIcon(object, index);
    return true;
  }
  // -1 lies outside the list, so an icon left from an earlier type is cleared.
  SetTypeIcon(object, -1);
  return false;
}

// Valid indexes start at 0; any other index, or a missing list, removes the icon and returns
// false.
bool TfrmModel::SetTypeIcon(comTObj &object, int index)
{
  const QList<QImage> *list = object.cImageListIcon;
  if (index < 0 || !list || index >= list->size()) {
    object.FSetcImageIcon(QImage());
    return false;
  }
  object.FSetcImageIcon(list->at(index));
  return true;
}

// Here 0 means no status, so the first entry of the list is never shown: with five images 1 to 4
// are valid, while 0 and 5 clear the icon and set the index to -1.
bool TfrmModel::AssignStatusIcon(comTObj &object, int index)
{
  const QList<QImage> *list = object.cImageListStatus;
  if (index < 1 || !list || index >= list->size()) {
    object.FSetcImageStatus(QImage());
    object.cIndexIconStatus = -1;
    return false;
  }
  object.FSetcImageStatus(list->at(index));
  object.cIndexIconStatus = index;
  return true;
}

// ---- Formats and replacing occurrences ----

bool TfrmModel::LoadOccurrenceFormat(const QString &objectOccId, comTObj &object)
{
  kAdoQuery q(connection_);
  return LoadOccurrenceFormat(objectOccId, object, q);
}

// Needs the object's two types set beforehand, as they choose the styles used to complete the
// format. The object itself is changed only by the last step, so a failed read leaves it alone.
// The query's previous result is replaced.
bool TfrmModel::LoadOccurrenceFormat(const QString &objectOccId, comTObj &object, kAdoQuery &q)
{
  if (!SqlOpenQuery(q,
                    QStringLiteral("SELECT ") + NotationOccFormatColumns(QString()) +
                        QStringLiteral(" FROM dbObjectOcc WHERE ObjectOccID = ?"),
                    {objectOccId}) ||
      q.Eof())
    return false;
  kZorvObjOccFormat format;
  if (!NotationReadOccFormat(format, q))
    return false;
  NotationCompleteOccFormat(format, styles_, object.cObjectType, object.cObjOccType);
  return NotationApplyOccFormat(format, object);
}

// Does for a row held in memory what LoadOccurrenceFormat does with a query, without any SQL.
bool TfrmModel::ApplyOccurrenceFormat(const ColumnValues &row, comTObj &object)
{
  // Each column as a read gives it: the first of its name, a typed NULL
  // where the row has none (no column has a default).
  static const QStringList names = NotationOccFormatColumns(QString()).split(QLatin1Char(','));
  // The names come from the same list the SELECT uses, so index i stands for the same column in
  // both ways of reading.
  kZorvObjOccFormat format;
  try {
    for (int i = 0; i < int(names.size()); ++i) {
      const auto at = std::find_if(row.begin(), row.end(), [&](const auto &cv) {
        return cv.first.compare(names[i], Qt::CaseInsensitive) == 0;
      });
      // A missing FontName becomes a null string and any other missing column a null integer.
      const QMetaType type = names[i] == QLatin1String("FontName") ? QMetaType::fromType<QString>()
                                                                   : QMetaType::fromType<int>();
      NotationReadOccFormatValue(format, i, at != row.end() ? at->second : QVariant(type));
    }
  } catch (...) {
    return false;
  }
  NotationCompleteOccFormat(format, styles_, object.cObjectType, object.cObjOccType);
  return NotationApplyOccFormat(format, object);
}

// The most recently changed other occurrence decides. The flag says hide, so 1 gives false and 0
// or NULL gives true; with no other occurrence, or a failed query, the name is shown.
bool TfrmModel::GetDisplayNameOfOtherOccurrences(const QString &objectId, const QString &objectOccId)
{
  kAdoQuery q(connection_);
  if (!SqlOpenQuery(q,
                    QStringLiteral("SELECT FlagHideName FROM dbObjectOcc WHERE ObjectID = ? AND ObjectOccID <> ? "
                                   "ORDER BY LastChangeDate DESC"),
                    {objectId, objectOccId}) ||
      q.Eof())
    return true;
  return q.Field(0).toInt() == 0;
}

// The dropped object takes the place of the target, which is gone after true. Only mode 2 does
// this, and both must be of the same object type.
bool TfrmModel::ReplaceByDroppedOccurrence(comTObj *dropped, comTObj *target, int mode)
{
  if (mode != 2 || !dropped || !target || dropped == target || dropped->cObjectType != target->cObjectType)
    return false;
  // A target that has a child model is not replaced; an empty id and UnsetText both mean it has
  // none.
  if (!target->cChildModelID.isEmpty() && target->cChildModelID != UnsetText)
    return false;
  if (!ReplaceOccurrence(target, dropped))
    return false;
  viewport()->update();
  Modified = true;
  return true;
}

// Gives now the place, size, look and connectors of old, then deletes old's occurrence row and
// frees its control. now keeps its own name, ids and definition. After true the pointer to old
// must not be used.
bool TfrmModel::ReplaceOccurrence(comTObj *old, comTObj *now)
{
  if (!old || !now)
    return false;
  try {
    const auto &m = host_.Methodology();
    // Only swimlanes take over the old lane value; other types get 112.
    const bool lane = m.IsHorizontalSwimlaneType(now->cObjOccType) || m.IsVerticalSwimlaneType(now->cObjOccType);
    now->cResize(old->cMetaWidth, old->cMetaHeight, lane ? old->cMetaLane : 112);
    SetObjectModelPosition(*now, ObjectModelPosition(*old));
    now->cZOrder = old->cZOrder;
    now->FSetcNamePosition(old->cNamePosition);
    now->cDisplayName = old->cDisplayName;
    now->cColor = old->cColor;
    now->cHeadColor = old->cHeadColor;
    now->cBorderLine = old->cBorderLine;
    now->cBorderSize = old->cBorderSize;
    now->FSetcBorderColor(old->cBorderColor);
    now->cBorderShadow = old->cBorderShadow;
    now->cBorderFuzzy = old->cBorderFuzzy;
    now->FSetcFontName(old->cFontName);
    now->cFontSize = old->cFontSize;
    now->FSetcFontColor(old->cFontColor);
    now->cFontBold = old->cFontBold;
    now->cFontItalic = old->cFontItalic;
    now->cPositionChanged = true;
    // Must run before old is removed, or connectors would still point to it. The two tests are
    // separate because a connector from old to itself needs both ends moved; 2 selects the origin
    // and 3 the destiny, each keeping its dock.
    for (comTCxn *c : Connectors()) {
      if (c->cOrigin() == old)
        ChangeConnectorEnd(c, 2, now, c->cOriginDock, false);
      if (c->cDestiny() == old)
        ChangeConnectorEnd(c, 3, now, c->cDestinyDock, false);
    }
    kAdoQuery q(connection_);
    SqlDeleteRows(q, QStringLiteral("dbObjectOcc"), {QStringLiteral("ObjectOccID = ?"), {old->cObjectOccID}});
    RemoveObjectControl(old);
    // Set after the removal, so the current object is one that still exists.
    CurrentObject = now;
    // now has taken over old's z-order, so the stacking is redone.
    RestackObjects();
    Modified = true;
    return true;
  } catch (...) {
    return false;
  }
}
