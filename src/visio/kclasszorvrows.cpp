/*
 * Turns names, descriptions and numbers into database rows, with one Create per table, all writing
 * through the query the base class holds. Where a row carries text, Create cleans and cuts it
 * first, then draws a new Id, settles the name, sets the flags that tell whether the text was
 * altered, and inserts the row. A failed insert resets the object, so an Id other than "0" stands
 * for a written row. The parent must come first: a group needs DatabaseID and an object needs
 * GroupID set before Create. CreateSubLevelModel adds a model below an object and links the two.
 */
#include "kclasszorvrows.h"

#include "adoquery.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_names.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "zodov_functions_system.h"

void kClassZorvProject::Reset()
{
  kClassZorvShared::Reset();
  RepositoryGroupId = QStringLiteral("0");
}

// The name becomes unique among all projects, and the repository group is tried only once the
// project row is in, since it refers to that row's Id. True means both rows were written.
bool kClassZorvProject::Create(const QString &name, const QString &description)
{
  if (!query_)
    return false;
  bool cut = false, renamed = false, descriptionCut = false;
  Name = CleanAndCut(name, 90, &cut);
  Description = CleanAndCut(description, 250, &descriptionCut);
  Id = QStringLiteral("D") + GuidCreateText();
  // The new Id has to exist before this call, because the statement leaves the row of that Id out
  // of the names to compare with.
  Name = MakeUniqueIn(QStringLiteral("D"), QStringLiteral("SELECT Name FROM dbDatabase WHERE DatabaseID <> ?"), {Id},
                      Name, 90, &renamed);
  // The raw arguments are tested, not Name and Description, which are clean by now and would show
  // no difference.
  TextCleaned = CleaningChanges(name) || CleaningChanges(description);
  TextChanged = cut || renamed || descriptionCut || TextCleaned;
  NameMadeUnique = renamed;
  if (!DbCreateDatabaseRow(*query_, Id, Name, Description, userName_, machineName_) || !CreateRepositoryGroup()) {
    Reset();
    return false;
  }
  return true;
}

// Adds the repository group to the project Id names. A project still at "0" is refused, as the
// group would have no owner.
bool kClassZorvProject::CreateRepositoryGroup()
{
  if (!query_ || Id == QLatin1String("0"))
    return false;
  const QString groupId = QStringLiteral("G") + GuidCreateText();
  if (!DbCreateGroupRow(*query_, groupId, QLatin1String(kObjectsRepositoryGroupName), Id, QString(), userName_,
                        machineName_))
    return false;
  // Stored only after the insert succeeded, so a failed call leaves the earlier value in place.
  RepositoryGroupId = groupId;
  return true;
}

// DatabaseID is left alone, so after a reset the next Create still goes to the same project.
void kClassZorvGroup::Reset()
{
  kClassZorvShared::Reset();
}

bool kClassZorvGroup::Create(const QString &name, const QString &description)
{
  // A refusal here changes no field, unlike a failed insert, which resets them.
  if (!query_ || DatabaseID == QLatin1String("0"))
    return false;
  bool cut = false, renamed = false, descriptionCut = false;
  Name = CleanAndCut(name, 90, &cut);
  Description = CleanAndCut(description, 250, &descriptionCut);
  Id = QStringLiteral("G") + GuidCreateText();
  // The scope text carries the project id, so two projects may each have a group of the same name.
  Name = MakeUniqueIn(QStringLiteral("G:") + DatabaseID,
                      QStringLiteral("SELECT Name FROM dbGroup WHERE DatabaseID = ? AND GroupID <> ?"),
                      {DatabaseID, Id}, Name, 90, &renamed);
  TextCleaned = CleaningChanges(name) || CleaningChanges(description);
  TextChanged = cut || renamed || descriptionCut || TextCleaned;
  NameMadeUnique = renamed;
  if (!DbCreateGroupRow(*query_, Id, Name, DatabaseID, Description, userName_, machineName_)) {
    Reset();
    return false;
  }
  return true;
}

void kClassZorvModel::Reset()
{
  kClassZorvShared::Reset();
  ModelType = 0;
  Level = -1;
  GroupID = QStringLiteral("0");
  ParentModelID = QStringLiteral("0");
}

// Writes a model row below a group. Only level-1 names are made unique; at deeper levels the
// cleaned and cut name is stored as it is, and NameMadeUnique stays false.
bool kClassZorvModel::Create(const QString &name, const QString &description, const QString &databaseId,
                             const QString &groupId, const QString &parentModelId, int level,
                             std::uint8_t modelType)
{
  if (!query_ || name.isEmpty() || databaseId.isEmpty() || groupId.isEmpty())
    return false;
  // Anything below 1 counts as level 1, and a level-1 model has no parent: level 0 with parent
  // "M5" is stored as level 1 with parent "0".
  Level = level < 1 ? 1 : level;
  ParentModelID = Level == 1 ? QStringLiteral("0") : parentModelId;
  bool cut = false, renamed = false, descriptionCut = false;
  Name = CleanAndCut(name, 250, &cut);
  Description = CleanAndCut(description, 250, &descriptionCut);
  Id = QStringLiteral("M") + GuidCreateText();
  DatabaseID = databaseId;
  GroupID = groupId;
  ModelType = modelType;
  // Level-1 names are unique per type in the whole project.
  if (Level == 1)
    Name = MakeUniqueIn(QStringLiteral("M:%1:").arg(modelType) + databaseId,
                        QStringLiteral("SELECT Name FROM dbModel WHERE GroupID IN (SELECT GroupID FROM dbGroup "
                                       "WHERE DatabaseID = ?) AND ModelType = ?"),
                        {databaseId, int(modelType)}, Name, 250, &renamed);
  TextCleaned = CleaningChanges(name) || CleaningChanges(description);
  TextChanged = cut || renamed || descriptionCut || TextCleaned;
  NameMadeUnique = renamed;
  if (!DbCreateModelRow(*query_, Id, GroupID, ParentModelID, Name, ModelType, Level, Description, userName_,
                        machineName_)) {
    Reset();
    return false;
  }
  return true;
}

// GroupID and Methodology survive, so one object can write many rows into the same group.
void kClassZorvObject::Reset()
{
  kClassZorvShared::Reset();
  Identifier = QStringLiteral("0");
  Status = -1;
  ObjectType = 0;
  Subtype = 0;
  NamePosition = 0;
  detailWritten_ = false;
}

// Writes an object row into the preset group. The order of the name steps matters: clean and cut,
// break into two lines, fall back to one line if too long, then make unique, so that the
// comparison sees the name in its final form.
bool kClassZorvObject::Create(const QString &name, const QString &description, const QString &identifier,
                              int status, std::uint8_t objectType, std::uint8_t subtype, std::uint8_t namePosition,
                              bool identifierPrefix)
{
  if (!query_ || GroupID == QLatin1String("0"))
    return false;
  bool cut = false, renamed = false, descriptionCut = false, identifierCut = false;
  const QString clean = CleanAndCut(name, kNameSize, &cut);
  Description = CleanAndCut(description, 7900, &descriptionCut);
  Identifier = CleanAndCut(identifier, 30, &identifierCut);
  Status = status;
  ObjectType = objectType;
  Subtype = subtype;
  NamePosition = namePosition;
  Id = QStringLiteral("O") + GuidCreateText();
  // The row about to be written has a new Id and no model below it, whatever was done for the
  // previous one.
  detailWritten_ = false;
  // Counted on the cleaned and cut identifier. With "1.2" the prefix is 3, which lets
  // BreakNameLine pass over the blank behind the identifier and break further on.
  const int prefix = identifierPrefix ? CharacterCount(Identifier) : 0;
  Name = BreakNameLine(clean, prefix);
  // The line break takes two characters where the blank took one: a name
  // it would push past the column stays whole, on one line.
  if (SqlCharacterCount(Name) > kNameSize)
    Name = clean;
  MakeUniqueName(Name, objectType, GroupID, &renamed);
  TextCleaned = CleaningChanges(name) || CleaningChanges(description) || CleaningChanges(identifier);
  // The line break put in by BreakNameLine is not counted as a change of the text.
  TextChanged = cut || renamed || descriptionCut || identifierCut || TextCleaned;
  NameMadeUnique = renamed;
  if (!DbCreateObjectRowAllColumns(*query_, Id, GroupID, Name, Description, Identifier, Status, ObjectType, Subtype,
                                   static_cast<signed char>(NamePosition), userName_, machineName_)) {
    Reset();
    return false;
  }
  return true;
}

// Leaves the name untouched unless a methodology is set and asks for unique names for this object
// type. Otherwise the name becomes unique among the objects of the same type in the group. The
// object's own row must not be stored yet, as the statement does not leave it out.
void kClassZorvObject::MakeUniqueName(QString &name, std::uint8_t objectType, const QString &groupId, bool *changed)
{
  if (changed)
    *changed = false;
  if (!Methodology || !Methodology->GetObjectTypeNameUniqueness(objectType))
    return;
  name = MakeUniqueIn(QStringLiteral("O:%1:").arg(objectType) + groupId,
                      QStringLiteral("SELECT Name FROM dbObject WHERE GroupID = ? AND ObjectType = ?"),
                      {groupId, int(objectType)}, name, kNameSize, changed);
}

bool kClassZorvObject::Exists(const QString &objectId)
{
  return OpenQuery(QStringLiteral("SELECT Name FROM dbObject WHERE ObjectID = ?"), {objectId}) &&
         query_->RecordCount() == 1;
}

// Sets name only when the row was found; otherwise the caller's text stays as it was.
bool kClassZorvObject::GetName(const QString &objectId, QString &name)
{
  if (!OpenQuery(QStringLiteral("SELECT Name FROM dbObject WHERE ObjectID = ?"), {objectId}))
    return false;
  name = query_->Field(0).toString();
  return true;
}

// Reads the model linked to an object, from the child column or the allocation column. False
// covers a failed query, a missing row and an empty column alike, and modelId is then unchanged.
bool kClassZorvObject::GetSubLevelModelId(const QString &objectId, bool child, QString &modelId)
{
  // The column is one of two fixed names.
  const QString sql = child ? QStringLiteral("SELECT ModelIDChild FROM dbObject WHERE ObjectID = ?")
                            : QStringLiteral("SELECT ModelIDAlloc FROM dbObject WHERE ObjectID = ?");
  if (!OpenQuery(sql, {objectId}) || query_->RecordCount() != 1)
    return false;
  const QString value = query_->Field(0).toString();
  if (value.isEmpty())
    return false;
  modelId = value;
  return true;
}

// Creates a model named after the object and links it in the chosen column. True means a new model
// was written and linked. When the object already has one, the result is false but modelId holds
// the existing id, so a caller has to look at modelId as well to tell that case from an error.
bool kClassZorvObject::CreateSubLevelModel(QString objectId, bool child, const QString &groupId,
                                           const QString &parentModelId, std::uint8_t modelType, int level,
                                           QString &modelId)
{
  if (!query_)
    return false;
  // An id shorter than two characters, such as empty or "0", stands for the row this object wrote
  // last.
  if (objectId.size() < 2)
    objectId = Id;
  QString stored;
  // The row this object just wrote exists, has no detail model yet and
  // holds Name: asking the database again would cost three reads a model.
  const bool justWritten = objectId == Id && Id.size() >= 2 && !detailWritten_;
  if (justWritten) {
    stored = Name;
  } else {
    if (!Exists(objectId)) {
      Trace(QStringLiteral("Object doesnt exists"));
      return false;
    }
    QString existing;
    if (GetSubLevelModelId(objectId, child, existing)) {
      Trace(QStringLiteral("Object already has assignment - Using existing"));
      modelId = existing;
      return false;
    }
  }
  const QString newId = QStringLiteral("M") + GuidCreateText();
  // The model row is inserted before the object is updated, so the link names a model that exists.
  // CleanText turns the line break of an object name back into a blank: "AB Check\r\norder" gives
  // the model "AB Check order".
  if ((justWritten || GetName(objectId, stored)) &&
      DbCreateModelRow(*query_, newId, groupId, parentModelId, CleanText(stored), modelType, level, QString(),
                       userName_, machineName_)) {
    const QString sql = child ? QStringLiteral("UPDATE dbObject SET ModelIDChild = ? WHERE ObjectID = ?")
                              : QStringLiteral("UPDATE dbObject SET ModelIDAlloc = ? WHERE ObjectID = ?");
    // Exactly one changed row counts as success; modelId and the flag are set only then.
    if (ExecuteStatement(sql, {newId, objectId}) == 1) {
      if (objectId == Id)
        detailWritten_ = true;
      modelId = newId;
      return true;
    }
  }
  Trace(QStringLiteral("Error on try to update assignment of the object"));
  return false;
}

// The numbers go back to -1, the value they hold before a first Create.
void kClassZorvObjOcc::Reset()
{
  kClassZorvShared::Reset();
  ModelID = QStringLiteral("0");
  ObjectID.clear();
  OccurrenceType = 0;
  PositionX = PositionY = Width = Height = LaneSize = Color = LaneHeadColor = BorderColor = ZOrder = HideName = -1;
}

// Places an object on a model. There is no text to clean, so the values are kept and written just
// as given, without a range check.
bool kClassZorvObjOcc::Create(const QString &modelId, const QString &objectId, std::uint8_t occurrenceType, int x,
                              int y, int width, int height, int laneSize, int color, int laneHeadColor,
                              int borderColor, int zOrder, int hideName)
{
  if (!query_)
    return false;
  ModelID = modelId;
  ObjectID = objectId;
  OccurrenceType = occurrenceType;
  PositionX = x;
  PositionY = y;
  Width = width;
  Height = height;
  LaneSize = laneSize;
  Color = color;
  LaneHeadColor = laneHeadColor;
  BorderColor = borderColor;
  ZOrder = zOrder;
  HideName = hideName;
  Id = QStringLiteral("S") + GuidCreateText();
  if (!DbCreateObjectOccRow(*query_, Id, OccurrenceType, ObjectID, ModelID, x, y, width, height, laneSize, color,
                            laneHeadColor, borderColor, userName_, machineName_, zOrder, hideName)) {
    Reset();
    return false;
  }
  return true;
}
