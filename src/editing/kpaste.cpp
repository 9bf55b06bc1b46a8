/*
 * Pastes the objects and connectors of the copy buffer into a model window as one transaction.
 * PasteCopiedElements picks the placement, reads the source rows ahead, pastes all objects and
 * then the connectors, whose ends it finds through sourceToNew_. New rows may wait in inserts_ and
 * copied values in batches_, so inserts must be written before the updates that target them, and
 * both before a read that needs them. The first failure sets failed_, which stops the remaining
 * work; the rows are then rolled back and the new controls removed.
 */
#include "kpaste.h"

#include <QHash>
#include <QStringList>

#include "adobatchupdate.h"
#include "adoquery.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "deferredinserts.h"
#include "dialectwords.h"
#include "kclassmethodology.h"
#include "kclassundostack.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_lookups.h"
#include "kdbmidas_functions_merge.h"
#include "kdbmidas_functions_projects.h"
#include "kmodelcontentcopy.h"
#include "kmodelwindowaccess.h"
#include "messageseam.h"
#include "modeltransaction.h"
#include "objectdefinitionrow.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_system.h"
#include "zodov_functions_text.h"
#include "zorder.h"

kPasteHost::~kPasteHost() = default;

namespace {

// Both ends belong to the range.
bool In(int t, int low, int high) { return t >= low && t <= high; }

// Codes that mean the same in both model families, so a conversion in either direction leaves them
// unchanged.
bool IsShapeCode(int t) { return In(t, 81, 89) || In(t, 93, 99) || t == 109; }

// One switch for all pastes, read when a paste begins its transaction; changing it does not touch
// a queue already in use.
bool rowsQueued = true;

// The definition columns a pasted definition takes from its source, in
// their order; "Release" is the dialect's release column.
const QStringList &DefinitionCopyColumns()
{
  // Built once. The order is binding: the SELECT list, the UPDATE placeholders and the values read
  // are matched by position alone, so a column added here moves through all of them together.
  static const QStringList columns = [] {
    QStringList c{QStringLiteral("Status"),          QStringLiteral("Subtype"),
                  QStringLiteral("NamePosition"),    QStringLiteral("Identifier"),
                  QStringLiteral("FullName"),        QStringLiteral("Description"),
                  QStringLiteral("Example"),         QStringLiteral("Author"),
                  QStringLiteral("PersonResponsible")};
    for (int i = 1; i <= 3; ++i)
      c << QStringLiteral("Link%1").arg(i);
    for (int i = 1; i <= 3; ++i)
      c << QStringLiteral("Link%1Title").arg(i);
    for (int i = 1; i <= 3; ++i)
      c << QStringLiteral("Link%1Parameter").arg(i);
    c << QStringLiteral("ExternSystem") << QStringLiteral("LNCTitle") << QStringLiteral("Release")
      << QStringLiteral("Keyword") << QStringLiteral("FrequencyDaily") << QStringLiteral("FrequencyWeekly")
      << QStringLiteral("FrequencyMonthly") << QStringLiteral("FrequencyAnnually") << QStringLiteral("VolumeValue")
      << QStringLiteral("VolumePeriodValue") << QStringLiteral("VolumePeriodUnit");
    // Grouped by part, not by number: Bench1Value to Bench4Value, then the four units, then the
    // four descriptions.
    for (const char *part : {"Value", "Unit", "Desc"})
      for (int i = 1; i <= 4; ++i)
        c << QStringLiteral("Bench%1%2").arg(i).arg(QLatin1String(part));
    c << QStringLiteral("TimeWait") << QStringLiteral("TimeOrientation") << QStringLiteral("TimeProcessing")
      << QStringLiteral("TimeThroughput") << QStringLiteral("TimeUnit");
    for (const char *cost : {"CostTotal", "CostMaterial", "CostPersonnel", "CostOperating", "CostEnergy",
                             "CostOverhead", "CostMaintenance", "CostFinancial", "CostOthers", "CostUnit"})
      c << QLatin1String(cost);
    // Numbers run from 01 to 13, padded to two digits, and from 21 to 40; 14 to 20 are not copied.
    // That makes 33 columns for each family.
    for (const char *family : {"FreeText", "FreeValue"}) {
      for (int i = 1; i <= 13; ++i)
        c << QStringLiteral("%1%2").arg(QLatin1String(family)).arg(i, 2, 10, QLatin1Char('0'));
      for (int i = 21; i <= 40; ++i)
        c << QStringLiteral("%1%2").arg(QLatin1String(family)).arg(i);
    }
    return c;
  }();
  return columns;
}

// A column's index here is also its bit in the mask that CopyOccurrenceFormat builds, so the list
// must stay shorter than the bits of an unsigned.
const QStringList &OccurrenceFormatColumns()
{
  static const QStringList columns{QStringLiteral("Color"),      QStringLiteral("ColorLaneHead"),
                                   QStringLiteral("BorderLine"), QStringLiteral("BorderSize"),
                                   QStringLiteral("BorderColor"), QStringLiteral("BorderStyle"),
                                   QStringLiteral("FontName"),   QStringLiteral("FontSize"),
                                   QStringLiteral("FontColor"),  QStringLiteral("FontStyle")};
  return columns;
}

}  // namespace

// Several types fall together, for instance 142 becomes 80 and 175 becomes 13. A result of 0 means
// no counterpart, and the conversion then refuses the object.
int GetEpcTypeOfBpmnType(int t)
{
  if (IsShapeCode(t))
    return t;
  if (In(t, 130, 135) || t == 190 || In(t, 192, 196))
    return 11;
  if (In(t, 140, 144))
    return 80;
  if (t == 150 || In(t, 153, 156))
    return 92;
  if (t == 151)
    return 90;
  if (t == 152)
    return 91;
  if (In(t, 160, 168) || In(t, 170, 189) || In(t, 205, 216))
    return 13;
  if (t == 191)
    return 17;
  if (t == 197)
    return 16;
  return 0;
}

// Not an exact inverse: 160 becomes 13 the other way and comes back as 170.
// ConvertCopiedObjectType refines that 170 from the copied connectors.
int GetBpmnTypeOfEpcType(int t)
{
  if (IsShapeCode(t))
    return t;
  switch (t) {
    case 11: return 190;
    case 13:
    case 14: return 170;
    case 15:
    case 92: return 154;
    case 16: return 197;
    case 17: return 191;
    case 90: return 151;
    case 91: return 152;
    default: return 0;
  }
}

bool IsEpcFamilyModel(int m) { return m == 20 || m == 233 || m == 234; }
bool IsBpmnFamilyModel(int m) { return m == 150 || m == 235 || m == 236; }

// The updates waiting during one paste, grouped so that rows with the same columns share a
// statement. It exists only for pastes without allocation models; where a batch cannot be used,
// the copy methods write directly.
struct kClassPaste::Batches {
  // Name, the copied columns and the image, by ObjectID.
  std::unique_ptr<kAdoBatchUpdate> definitions;
  // A format writes only its non-NULL columns: one batch per set of them.
  std::map<unsigned, std::unique_ptr<kAdoBatchUpdate>> formats;
  // Name and the five copied columns, by ConnectorID.
  std::unique_ptr<kAdoBatchUpdate> connectors;
  // Filled by TakeBatchResults alone, after the connector rows it depends on have been written.
  std::unique_ptr<kAdoBatchUpdate> breaks;
  // How many results of each batch were already examined. TakeBatchResults runs after each queued
  // row, and these positions let it judge a result once.
  std::size_t definitionsChecked = 0, connectorsChecked = 0;
  // Per queued connector row: its id and the source's breaks (empty: none).
  std::vector<std::pair<QString, QVariantList>> connectorBreaks;
  // Object types with definition rows waiting, and types whose names the
  // window has already read for this paste (it keeps them in memory).
  std::set<int> pendingTypes, namesRead;
};

kClassPaste::kClassPaste(kClassCopyBuffer &buffer, kModelWindowAccess &window, kPasteHost &host)
    : buffer_(buffer), window_(window), host_(host)
{
}

// Defined here because deleting batches_ needs the complete Batches type.
kClassPaste::~kClassPaste() = default;

void kClassPaste::SetRowsQueued(bool queued) { rowsQueued = queued; }

// Without a queue there is nothing to wait for and the answer is true. Direct statements on
// freshly pasted rows call this first; otherwise they would update rows that are not in the
// database yet.
bool kClassPaste::WriteQueuedRows() { return !inserts_ || inserts_->Flush(); }

// The window lets go of the queue before it is destroyed, or it would keep a dangling pointer.
// Rows still waiting are dropped, not written, so a successful paste has to flush first. A second
// call changes nothing.
void kClassPaste::StopQueuingRows()
{
  window_.DeferRowInserts(nullptr);
  inserts_.reset();
}

// Creates the batch on first use and returns null when it is invalid, cannot write several rows at
// once, or no batches are kept; the caller then runs its own statement. Table, key and columns
// count only at creation, so one batch pointer must always be used with the same set.
kAdoBatchUpdate *kClassPaste::BatchFor(std::unique_ptr<kAdoBatchUpdate> &batch, const QString &table,
                                       const QString &key, const QStringList &columns)
{
  if (!batches_)
    return nullptr;
  if (!batch)
  {
    batch = std::make_unique<kAdoBatchUpdate>(window_.Query(), table, key, columns);
    // The rows it updates may still wait in the window's queue.
    batch->SetBeforeWrite([this] { return WriteQueuedRows(); });
  }
  // Row by row (SQLite) the paste keeps its own statements.
  return batch->Valid() && batch->MultiRow() ? batch.get() : nullptr;
}

// Looks at the rows written since the last call; batches_ must exist. A definition whose target
// row was not found fails the paste, whereas a connector not found merely gets no breaks.
bool kClassPaste::TakeBatchResults()
{
  Batches &b = *batches_;
  if (b.definitions) {
    const std::vector<bool> &found = b.definitions->Found();
    for (; b.definitionsChecked < found.size(); ++b.definitionsChecked)
      if (!found[b.definitionsChecked])
        return false;
  }
  if (b.connectors) {
    // A connector's breaks are copied only when its row was written.
    const std::vector<bool> &found = b.connectors->Found();
    for (; b.connectorsChecked < found.size(); ++b.connectorsChecked) {
      const auto &[id, breaks] = b.connectorBreaks[b.connectorsChecked];
      if (!found[b.connectorsChecked] || breaks.size() != 2)
        continue;
      kAdoBatchUpdate *batch = BatchFor(b.breaks, QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorID"),
                                        {QStringLiteral("BreakX"), QStringLiteral("BreakY")});
      // Without a usable batch the breaks are written at once, after the queued inserts, since the
      // occurrence row may be among them.
      if (batch ? !batch->Add(id, breaks)
                : !WriteQueuedRows() || SqlUpdateRows(window_.Query(), QStringLiteral("dbConnectorOcc"),
                                {{QStringLiteral("BreakX"), breaks.at(0)}, {QStringLiteral("BreakY"), breaks.at(1)}},
                                {QStringLiteral("ConnectorID = ?"), {id}}) < 0)
        return false;
    }
  }
  return true;
}

// Writes everything waiting, in order of dependence: new rows, definitions, formats, connectors.
// Breaks come last because only TakeBatchResults can tell which connectors were written and queue
// theirs. Called before reads that need current rows, and once more at the end.
bool kClassPaste::FlushBatches()
{
  if (!WriteQueuedRows())
    return false;
  if (!batches_)
    return true;
  Batches &b = *batches_;
  // No type has waiting names any more, so the next name check need not flush for these rows.
  b.pendingTypes.clear();
  if (b.definitions && !b.definitions->Flush())
    return false;
  for (auto &[mask, batch] : b.formats)
    if (!batch->Flush())
      return false;
  if (b.connectors && !b.connectors->Flush())
    return false;
  return TakeBatchResults() && (!b.breaks || b.breaks->Flush());
}

bool kClassPaste::NamesEqualTypeName(const kClassObjData &r) const
{
  const QString typeName = host_.Methodology().GetObjectTypeName(r.ObjectType, false);
  // Case and differences in blanks do not count, so a name that differs from the type's only in
  // those still matches.
  return StrToUpper(StrNormalizeBlanks(r.Name)) == StrToUpper(StrNormalizeBlanks(typeName));
}

// Decides for each object whether it becomes another occurrence or a new definition. An object
// still bearing its type's name always gets its own definition in the first three modes. With
// ePasteVask, sharing also requires the same project and a type with unique names; in another
// project the result is ePasteDefinition.
int kClassPaste::ObjectPasteMode(const kClassObjData &r, int mode) const
{
  switch (mode) {
    case ePasteOccurrence: return NamesEqualTypeName(r) ? ePasteDefinition : ePasteOccurrence;
    case ePasteVask:
    case ePasteWithFad:
      if (host_.ProjectId() == buffer_.CopySourceDatabaseID &&
          host_.Methodology().GetObjectTypeNameUniqueness(r.ObjectType))
        return NamesEqualTypeName(r) ? ePasteDefinition : ePasteOccurrence;
      return ePasteDefinition;
    default: return mode;
  }
}

// Only connectors inside the copy count. An object that only starts connectors becomes 160, one
// that only ends them 180; with both or neither it stays 170.
int kClassPaste::GetBpmnEventTypeOfCopiedObject(const QString &occId) const
{
  const bool out = buffer_.IsCopiedCxnOrigin(occId);
  const bool in = buffer_.IsCopiedCxnDestiny(occId);
  if (out && !in)
    return 160;
  if (in && !out)
    return 180;
  return 170;
}

// Changes the record only when it returns true; a type without counterpart, or one the target
// model does not allow, leaves it as it was. The old name, colour and type are compared before
// ConvertType overwrites them.
bool kClassPaste::ConvertCopiedObjectType(kClassObjData &r, int target) const
{
  kClassMethodology &m = host_.Methodology();
  int newType = 0;
  if (IsEpcFamilyModel(target)) {
    newType = GetEpcTypeOfBpmnType(r.ObjectType);
  } else if (IsBpmnFamilyModel(target)) {
    newType = GetBpmnTypeOfEpcType(r.ObjectType);
    if (newType == 170)
      newType = GetBpmnEventTypeOfCopiedObject(r.ObjectOccID);
  }
  const auto t = std::uint8_t(newType);
  if (newType == 0 || !m.IsOccurrenceTypeAllowed(std::uint8_t(target), t, t))
    return false;
  QString name = QStringLiteral("0");
  if (r.Name == m.GetObjectTypeName(r.ObjectType, false) && newType != 13)
    name = m.GetObjectTypeName(t, false);
  // A colour equal to the old type's default moves to the new type's default; a colour chosen by
  // hand is kept.
  const std::int32_t color = r.Color == m.GetObjectTypeColor(r.ObjectType) ? m.GetObjectTypeColor(t) : r.Color;
  const QSize size = m.GetObjectTypeSize(t);
  r.ConvertType(t, t, name, size.height(), size.width(), color);
  return true;
}

int kClassPaste::PasteObjectCascaded(const kClassObjData &record, int mode, int n, bool copyAllocationModel)
{
  // Each repeat shifts by 32 and 16 units at 100 %: n = 2 gives 64 and 32, which PasteObject turns
  // into 32 and 16 pixels at zoom 50.
  return PasteObject(record, mode, 32 * n, 16 * n, copyAllocationModel);
}

// Takes the record by value because a conversion rewrites it and the buffer must stay usable for
// the next paste. Returns 1 for a pasted object and 0 otherwise: a refusal by the methodology adds
// to refused_ and lets the paste go on, while a failure sets failed_ and ends it.
int kClassPaste::PasteObject(kClassObjData r, int mode, int dx, int dy, bool copyAllocationModel)
{
  if (failed_)
    return 0;
  kClassMethodology &m = host_.Methodology();
  const std::uint8_t modelType = window_.ModelType();
  bool substituted = false;
  if (!m.IsOccurrenceTypeAllowed(modelType, r.ObjectType, r.ObjOccType)) {
    // Only the converting mode may replace a type. A type the target already allows passes
    // unchanged even in that mode.
    if (mode != ePasteConvert || !ConvertCopiedObjectType(r, modelType)) {
      ++refused_;
      return 0;
    }
    substituted = true;
  }
  // From here a converted object is handled like any new definition, including the methodology
  // check below.
  if (mode == ePasteConvert)
    mode = ePasteDefinition;
  // An occurrence of an existing object needs no such permission, so that mode is not checked. The
  // message is only collected; it is shown after the transaction.
  if ((mode == ePasteStructure || mode == ePasteDefinition) && !m.CanCreateObjectDef(modelType, r.ObjectType)) {
    refusals_.append(QString::fromUtf8("RESTRIÇÃO DE METODOLOGIA\r\n\r\nNão é permitido criar novos objetos ") +
                     m.GetObjectTypeName(r.ObjectType, true) +
                     QString::fromUtf8(" neste tipo de modelo. \r\n\r\nObjeto: ") + StrNormalizeBlanks(r.Name));
    ++refused_;
    return 0;
  }

  // Centre in client pixels: the copied place at the target's zoom, the
  // source's scroll position brought to that zoom, less the target's own.
  const int zoom = window_.Zoom() > 0 ? window_.Zoom() : 100;
  // Example in x: left 100, width 60, dx 32, source scroll 40 at zoom 100, target zoom 200 and
  // scroll 50. The centre is 130 * 2 + 32 * 2 = 324, the source scroll becomes 80, and 324 + 80 -
  // 50 = 354 pixels.
  const int sourceZoom = buffer_.ModelData.Zoom > 0 ? buffer_.ModelData.Zoom : 100;
  const int scrollX = int(qint64(buffer_.ModelData.ScrollX) * zoom / sourceZoom);
  const int scrollY = int(qint64(buffer_.ModelData.ScrollY) * zoom / sourceZoom);
  const int x = int(qint64(r.Left + r.Width / 2) * zoom / 100 + qint64(dx) * zoom / 100);
  const int y = int(qint64(r.Top + r.Height / 2) * zoom / 100 + qint64(dy) * zoom / 100);
  const QPoint centre(x + scrollX - window_.HorzScroll(), y + scrollY - window_.VertScroll());
  // The paste keeps each layer's top in layerTops_, so the objects are not searched again for
  // every element; without it the window's objects are scanned.
  const int zOrder =
      (layerTops_ ? layerTops_->Top(r.ObjOccType) : ZOrderTopOfLayer(window_.Objects(), r.ObjOccType)) + 1;

  comTObj *o = nullptr;
  bool created = false;
  if (mode == ePasteOccurrence) {
    // The window reads rows here (names, definitions).
    if (!FlushBatches()) {
      Fail();
      return 0;
    }
    // An occurrence of the copied object while its definition still exists.
    const int found =
        SqlCountRows(window_.Query(), QStringLiteral("dbObject"), {QStringLiteral("ObjectID = ?"), {r.ObjectID}});
    if (found < 0) {
      Fail();
      return 0;
    }
    if (found > 0) {
      kObjectOccurrenceRestore occ;
      occ.ObjectID = r.ObjectID;
      occ.ObjectOccID = QStringLiteral("S") + GuidCreateText();
      occ.Name = r.Name;
      occ.ObjectType = r.ObjectType;
      occ.OccurrenceType = r.ObjOccType;
      occ.MetaWidth = r.MetaWidth;
      occ.MetaHeight = r.MetaHeight;
      occ.LaneSize = r.MetaLane;
      occ.Color = r.Color;
      // The restore expects a top-left corner, not a centre. With width 100 at zoom 50 half the
      // size is 25 pixels, so a centre of 200 gives 175. Passing the current scroll and zoom as
      // captured values makes the restore add no shift of its own.
      occ.Left = centre.x() - int(qint64(r.MetaWidth) * zoom / 100) / 2;
      occ.Top = centre.y() - int(qint64(r.MetaHeight) * zoom / 100) / 2;
      occ.CapturedHorzScroll = window_.HorzScroll();
      occ.CapturedVertScroll = window_.VertScroll();
      occ.CapturedZoom = zoom;
      o = window_.RestoreObjectOccurrence(occ);
    }
    if (!o) {
      // Reached when the definition no longer exists or the restore failed. Name, identifier and
      // description are given at creation, because CopyObjectDefinition runs only for
      // ePasteDefinition.
      o = window_.CreateObject(r.ObjectType, r.ObjOccType, centre, r.Name, r.Identifier, r.Description, r.MetaWidth,
                               r.MetaHeight, r.MetaLane, r.Color, zOrder);
      created = o != nullptr;
    }
  } else {
    o = window_.CreateObject(r.ObjectType, r.ObjOccType, centre, QString(), QString(), QString(), r.MetaWidth,
                             r.MetaHeight, r.MetaLane, r.Color, zOrder);
    created = o != nullptr;
  }
  if (!o) {
    Fail();
    return 0;
  }
  if (created)
    window_.ObjectNameWritten(*o);
  // Its definition row may wait in the window's queue: a read of the type's
  // names writes it first.
  if (created && inserts_ && batches_)
    batches_->pendingTypes.insert(o->cObjectType);
  // Recorded before any later step can fail, so RemovePasted also finds a half-finished object.
  pastedObjects_.push_back(o);

  // A structure paste keeps only place and size from the copy and takes its colours from the
  // types; the other modes carry over the copied look and texts.
  if (mode == ePasteStructure) {
    o->cColor = m.GetObjectTypeColor(o->cObjOccType);
    o->cHeadColor = o->cObjectType == o->cObjOccType ? 0x66FFFF : m.GetObjectTypeColor(o->cObjectType);
  } else {
    o->FSetcNamePosition(r.NamePosition);
    o->cDisplayName = r.DisplayName;
    o->cIdentifier = r.Identifier;
    o->cDescription = r.Description;
    o->FcSetHint(r.Hint);
    o->cLink1 = r.Link1;
    o->cLink2 = r.Link2;
    o->cLink3 = r.Link3;
    if (r.HasImageBack)
      o->FSetcImageBack(r.ImageBack);
    o->cIndexIconStatus = r.IndexIconStatus;
    o->cSubtype = r.Subtype;
    host_.RefreshIcons(*o);
    o->cColor = r.Color;
    o->cHeadColor = r.HeadColor;
    o->cBorderLine = r.BorderLine;
    o->cBorderSize = r.BorderSize;
    // After a conversion the copied border colour belongs to another type, so the new type's
    // default is used.
    o->cBorderColor = substituted ? m.GetObjectTypeBorderColor(o->cObjOccType) : r.BorderColor;
    o->cBorderShadow = r.BorderShadow;
    o->cBorderFuzzy = r.BorderFuzzy;
    o->cFontName = r.FontName;
    o->cFontSize = r.FontSize;
    o->cFontColor = r.FontColor;
    o->cFontBold = r.FontBold;
    o->cFontItalic = r.FontItalic;
  }
  o->cMetaWidth = r.MetaWidth;
  o->cMetaHeight = r.MetaHeight;
  o->cMetaLane = r.MetaLane;
  o->cSizeLane = r.SizeLane;
  // Overwrites the z-order a restored occurrence got from the window, so that the control and
  // layerTops_ agree and the next object of the layer comes one higher.
  o->cZOrder = zOrder;
  if (layerTops_)
    layerTops_->Added(o->cObjOccType, o->cZOrder);
  if (o->cObjectType == 80)
    o->cFlagResizeObjText = true;
  o->cPositionChanged = true;

  if (mode == ePasteDefinition) {
    QString name = r.Name;
    // The window reads a type's names once per paste, when a name of the
    // type first needs to be unique: waiting names of the type go first.
    const bool unique = batches_ && m.GetObjectTypeNameUniqueness(o->cObjectType);
    // Names queued but not written would be absent from the window's one read of this type, and a
    // duplicate could slip through. After that read the window learns new names through
    // ObjectNameWritten, so no further flush is needed.
    if (unique && !batches_->namesRead.count(o->cObjectType) && batches_->pendingTypes.count(o->cObjectType) &&
        !FlushBatches()) {
      Fail();
      return 0;
    }
    // A name equal to the default does not count as a read. The type stays unmarked, and the first
    // differing name still causes waiting rows to be written.
    if (unique && StrNormalizeBlanks(o->cDefaultName) != StrNormalizeBlanks(StrTrim(name)))
      batches_->namesRead.insert(o->cObjectType);
    // Must come before the copy below, which writes the final name into the row.
    window_.MakeObjectNameUnique(name, *o, false);
    o->cName = name;
    if (!CopyObjectDefinition(r.ObjectID, o->cObjectID, o->cName) ||
        !CopyOccurrenceFormat(r.ObjectOccID, o->cObjectOccID)) {
      Fail();
      return 0;
    }
    if (batches_)
      batches_->pendingTypes.insert(o->cObjectType);
    // Tells the window the final name, so that a second copied object with the same name is seen
    // as a duplicate.
    window_.ObjectNameWritten(*o);
  }
  // Both maps go from the copied occurrence to the new one: the buffer keeps ids, sourceToNew_
  // keeps the control that PasteConnector looks up. An object refused above gets no entry.
  buffer_.AddPasteMapEntry(r.ObjectOccID, o->cObjectOccID);
  sourceToNew_.insert(r.ObjectOccID, o);
  // A shared occurrence keeps its object's allocation model, so only new definitions get a copy.
  // Copying one may create objects, and keeping the names again makes the window read them afresh.
  if (copyAllocationModel && mode != ePasteOccurrence) {
    // The copied model's objects are new names of the project.
    if (PasteAllocationModel(r.ObjectID, *o) > 0)
      window_.KeepObjectNames(true);
    if (failed_)
      return 0;
  }
  o->FSetcSelected(true);
  return 1;
}

// Needs all objects pasted first. Returns 0 without failing the paste when an end was not pasted,
// for example because its object was refused, or when no connector type fits.
int kClassPaste::PasteConnector(kClassCxnData r)
{
  if (failed_)
    return 0;
  comTObj *origin = sourceToNew_.value(r.OriginOccID);
  comTObj *destiny = sourceToNew_.value(r.DestinyOccID);
  if (!origin || !destiny)
    return 0;
  kClassMethodology &m = host_.Methodology();
  const std::uint8_t modelType = window_.ModelType();
  if (!m.IsConnectorAllowed(modelType, origin->cObjectType, destiny->cObjectType, r.ConnectorType)) {
    // The ends may have changed type in a conversion; the default for the new pair replaces a type
    // that is no longer allowed, and 0 means the pair cannot be connected.
    r.SetConnectorType(std::uint8_t(m.GetDefaultConnectorType(modelType, origin->cObjectType, destiny->cObjectType)));
    if (r.ConnectorType == 0)
      return 0;
  }
  // Snapping is off so that the pasted objects stay where they were placed. The name is left empty
  // here and written by CopyConnectorDefinition.
  comTCxn *c = window_.CreateConnector(origin, eDock(r.OriginDock), destiny, eDock(r.DestinyDock), r.ConnectorType,
                                       QString(), r.HotSpotPercent, ePathType(r.PathType), false, 1);
  if (!c) {
    Fail();
    return 0;
  }
  pastedConnectors_.push_back(c);
  r.CopyToConnector(*c, false);
  if (!CopyConnectorDefinition(r.ConnectorID, c->cConnectorID, r.Name)) {
    Fail();
    return 0;
  }
  c->SetcSelected(true);
  window_.SetModified();
  return 1;
}

// Reads many source rows ahead into a map from id to values. The head must select the id first and
// end in an open IN list, which this method fills and closes. rows.read becomes true only after
// the last chunk, so a half-read map is not mistaken for a full one; an empty id list gives an
// empty map that counts as read.
bool kClassPaste::ReadSourceRows(const QString &head, const QStringList &ids, SourceRows &rows)
{
  rows.byId.clear();
  rows.read = false;
  // Bounded lists: every dialect takes this many bound values.
  constexpr qsizetype kChunk = 200;
  kAdoQuery &q = window_.Query();
  // 450 ids make three queries, with 200, 200 and 50 bound values.
  for (qsizetype from = 0; from < ids.size(); from += kChunk) {
    const QStringList chunk = ids.mid(from, kChunk);
    QStringList marks;
    for (qsizetype i = 0; i < chunk.size(); ++i)
      marks << QStringLiteral("?");
    if (!SqlOpenQuery(q, head + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                      QVariantList(chunk.cbegin(), chunk.cend())))
      return false;
    const int n = q.FieldCount();
    for (; !q.Eof(); q.Next()) {
      const QString id = q.Field(0).toString();
      // The first row of an id wins. This matters for connector breaks, where one connector may
      // have several occurrence rows.
      if (rows.byId.contains(id))
        continue;
      QVariantList values;
      values.reserve(n - 1);
      // The id is left out, so index 0 of the stored values is the first column after it.
      for (int i = 1; i < n; ++i)
        values.append(q.Field(i));
      rows.byId.insert(id, std::move(values));
    }
    q.Close();
  }
  rows.read = true;
  return true;
}

namespace {

// Each id once, in the order first met.
QStringList DistinctIds(QStringList ids)
{
  ids.removeDuplicates();
  return ids;
}

}  // namespace

// Looks only at objects that will get a new definition; the mode is worked out exactly as in the
// paste loop. With none, nothing is read and the maps stay marked unread, which makes the copy
// methods query row by row if they are called.
bool kClassPaste::ReadCopiedObjectRows(int mode)
{
  QStringList objects, occurrences;
  for (const kClassObjData &r : buffer_.ObjData) {
    const int m = ObjectPasteMode(r, mode);
    if (m == ePasteDefinition || m == ePasteConvert) {
      objects.append(r.ObjectID);
      occurrences.append(r.ObjectOccID);
    }
  }
  if (objects.isEmpty())
    return true;
  kAdoQuery &q = window_.Query();
  const DefinitionCopyTexts &texts = DefinitionTexts(q);
  // An unknown column ends the paste before any definition is copied.
  if (!texts.known)
    return false;
  // Copied inside the database, only which sources still exist is read.
  const QString read = texts.copyInPlace.isEmpty() ? texts.columnList + QStringLiteral(",BlobImage IS NOT NULL")
                                                   : QStringLiteral("1");
  // Where values are read, the last one says whether an image is stored, so that large images are
  // fetched singly and only when present.
  return ReadSourceRows(QStringLiteral("SELECT ObjectID,") + read + QStringLiteral(" FROM dbObject WHERE ObjectID IN ("),
                        DistinctIds(objects), definitions_) &&
         ReadSourceRows(QStringLiteral("SELECT ObjectOccID,") + OccurrenceFormatColumns().join(QLatin1Char(',')) +
                            QStringLiteral(" FROM dbObjectOcc WHERE ObjectOccID IN ("),
                        DistinctIds(occurrences), formats_);
}

bool kClassPaste::ReadCopiedConnectorRows()
{
  QStringList ids;
  for (const kClassCxnData &r : buffer_.CxnData)
    ids.append(r.ConnectorID);
  ids = DistinctIds(ids);
  return ReadSourceRows(QStringLiteral("SELECT ConnectorID, Identifier, Description, FreeValue01, FreeValue02, "
                                       "FreeValue03 FROM dbConnector WHERE ConnectorID IN ("),
                        ids, connectorDefinitions_) &&
         ReadSourceRows(QStringLiteral("SELECT ConnectorID, BreakX, BreakY FROM dbConnectorOcc WHERE ConnectorID IN ("),
                        ids, connectorBreaks_);
}

// Builds the statements once and reuses them for every object. Column names cannot be bound as
// parameters, so each is checked against the known columns before the texts may be used.
const kClassPaste::DefinitionCopyTexts &kClassPaste::DefinitionTexts(const kAdoQuery &query)
{
  if (definitionTexts_)
    return *definitionTexts_;
  const QString table = QStringLiteral("dbObject"), image = QStringLiteral("BlobImage");
  DefinitionCopyTexts t;
  QStringList columns;
  t.known = SqlIsKnownColumn(query, table, QStringLiteral("Name")) && SqlIsKnownColumn(query, table, image);
  for (const QString &c : DefinitionCopyColumns()) {
    columns << ObjectDefinitionColumnName(query, c);
    t.known = t.known && SqlIsKnownColumn(query, table, columns.last());
  }
  t.columns = int(columns.size());
  // Same order as the values CopyObjectDefinition collects: name, copied columns, image.
  t.columnNames = QStringList{QStringLiteral("Name")} + columns + QStringList{image};
  t.columnList = columns.join(QLatin1Char(','));
  t.select = QStringLiteral("SELECT ") + t.columnList + QLatin1Char(',') + image +
             QStringLiteral(" FROM dbObject WHERE ObjectID = ?");
  t.update = QStringLiteral("UPDATE dbObject SET Name = ?, ") + columns.join(QStringLiteral(" = ?, ")) +
             QStringLiteral(" = ?, ") + image + QStringLiteral(" = ? WHERE ObjectID = ?");
  // On SQLite one statement copies the row inside the database, binding name, source id and new id
  // in that order. An empty image becomes NULL. For other dialects copyInPlace stays empty, and
  // the other methods test that to choose their way.
  if (SqlDialectOf(query) == DialectSqlite)
    t.copyInPlace = QStringLiteral("UPDATE dbObject SET Name = ?, (") + t.columnList + QLatin1Char(',') + image +
                    QStringLiteral(") = (SELECT ") + t.columnList +
                    QStringLiteral(", CASE WHEN length(BlobImage) > 0 THEN CAST(BlobImage AS BLOB) END FROM dbObject "
                                   "WHERE ObjectID = ?) WHERE ObjectID = ?");
  definitionTexts_ = std::move(t);
  return *definitionTexts_;
}

// Gives the new row the source's values under the new name. Depending on what was read ahead, it
// copies inside the database, takes the values from the map, or queries the source now. A source
// that no longer exists is no error: the row then receives only its name.
bool kClassPaste::CopyObjectDefinition(const QString &sourceId, const QString &newId, const QString &name)
{
  kAdoQuery &q = window_.Query();
  const DefinitionCopyTexts &texts = DefinitionTexts(q);
  if (!texts.known)
    return false;
  QVariantList values;
  // Three more than the copied columns: the name in front, the image and the row's id behind.
  values.reserve(texts.columns + 3);
  values.append(name);
  QVariant image;
  if (definitions_.read && !texts.copyInPlace.isEmpty()) {
    // An id not in the map falls through with only the name in the list, which leads to the
    // name-only update below.
    if (definitions_.byId.contains(sourceId))
      return WriteQueuedRows() && SqlExecute(q, texts.copyInPlace, {name, sourceId, newId}) == 1;
  } else if (definitions_.read) {
    const auto it = definitions_.byId.constFind(sourceId);
    if (it != definitions_.byId.constEnd()) {
      values.append(it->mid(0, texts.columns));
      // The image is read only where one is stored.
      if (it->at(texts.columns).toInt() != 0) {
        if (!SqlOpenQuery(q, QStringLiteral("SELECT BlobImage FROM dbObject WHERE ObjectID = ?"), {sourceId}))
          return false;
        image = q.Field(0);
        q.Close();
      }
    }
  } else {
    if (!SqlOpenQuery(q, texts.select, {sourceId}))
      return false;
    if (!q.Eof()) {
      for (int i = 0; i < texts.columns; ++i)
        values.append(q.Field(i));
      image = q.Field(texts.columns);
    }
    q.Close();
  }
  if (values.size() == 1) {
    // The source is gone: the row takes what the control shows.
    return WriteQueuedRows() && SqlUpdateRows(q, QStringLiteral("dbObject"), {{QStringLiteral("Name"), name}},
                                              {QStringLiteral("ObjectID = ?"), {newId}}) >= 0;
  }
  // Values travel as read: decimals, texts and NULLs arrive unchanged. The
  // image goes with them, an empty one as NULL (as CopyObjectImage stores it).
  const QByteArray bytes = image.toByteArray();
  // The NULL carries the byte array type, so the driver binds it as binary and not as an untyped
  // value.
  values.append(bytes.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(bytes));
  // The batch takes the key separately. Results are checked at once, because adding a row may have
  // caused earlier ones to be written.
  if (definitions_.read && batches_)
    if (kAdoBatchUpdate *batch =
            BatchFor(batches_->definitions, QStringLiteral("dbObject"), QStringLiteral("ObjectID"), texts.columnNames))
      return batch->Add(newId, values) && TakeBatchResults();
  values.append(newId);
  // Exactly one row must change; any other count means the new definition is not there and fails
  // the paste.
  return WriteQueuedRows() && SqlExecute(q, texts.update, values) == 1;
}

// Copies only columns the source has set, so the new row keeps its own values where the source has
// NULL. A source occurrence that is gone, or one with all columns NULL, counts as success without
// a write.
bool kClassPaste::CopyOccurrenceFormat(const QString &sourceOccId, const QString &newOccId)
{
  kAdoQuery &q = window_.Query();
  const QStringList &columns = OccurrenceFormatColumns();
  QVariantList read;
  if (formats_.read) {
    read = formats_.byId.value(sourceOccId);
  } else {
    if (!SqlOpenQuery(q, QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) +
                             QStringLiteral(" FROM dbObjectOcc WHERE ObjectOccID = ?"),
                      {sourceOccId}))
      return false;
    for (int i = 0; !q.Eof() && i < columns.size(); ++i)
      read.append(q.Field(i));
    q.Close();
  }
  SqlColumnValues values;
  for (int i = 0; i < read.size(); ++i)
    if (!read.at(i).isNull())
      values.append({columns[i], read.at(i)});
  if (!values.isEmpty() && formats_.read && batches_) {
    unsigned mask = 0;
    QStringList names;
    QVariantList bound;
    for (int i = 0; i < read.size(); ++i)
      if (!read.at(i).isNull()) {
        // A row with only Color and FontSize set gets bits 0 and 7, so the mask is 129. Rows with
        // that mask share one statement with those two columns.
        mask |= 1u << i;
        names << columns[i];
        bound << read.at(i);
      }
    if (kAdoBatchUpdate *batch =
            BatchFor(batches_->formats[mask], QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), names))
      return batch->Add(newOccId, bound);
  }
  return values.isEmpty() ||
         (WriteQueuedRows() && SqlUpdateRows(q, QStringLiteral("dbObjectOcc"), values,
                                             {QStringLiteral("ObjectOccID = ?"), {newOccId}}) >= 0);
}

// Copies five values and the name to the new connector, then the breaks to its occurrence. With
// the source gone only the name is written and no breaks are copied.
bool kClassPaste::CopyConnectorDefinition(const QString &sourceId, const QString &newId, const QString &name)
{
  kAdoQuery &q = window_.Query();
  QVariantList read;
  if (connectorDefinitions_.read) {
    read = connectorDefinitions_.byId.value(sourceId);
  } else {
    if (!SqlOpenQuery(q,
                      QStringLiteral("SELECT Identifier, Description, FreeValue01, FreeValue02, FreeValue03 "
                                     "FROM dbConnector WHERE ConnectorID = ?"),
                      {sourceId}))
      return false;
    for (int i = 0; q.RecordCount() == 1 && i < 5; ++i)
      read.append(q.Field(i));
    q.Close();
  }
  const SqlCondition target{QStringLiteral("ConnectorID = ?"), {newId}};
  if (read.size() != 5)
    return WriteQueuedRows() &&
           SqlUpdateRows(q, QStringLiteral("dbConnector"), {{QStringLiteral("Name"), name}}, target) >= 0;
  if (connectorDefinitions_.read && connectorBreaks_.read && batches_) {
    if (kAdoBatchUpdate *batch = BatchFor(batches_->connectors, QStringLiteral("dbConnector"),
                                          QStringLiteral("ConnectorID"),
                                          {QStringLiteral("Name"), QStringLiteral("Identifier"),
                                           QStringLiteral("Description"), QStringLiteral("FreeValue01"),
                                           QStringLiteral("FreeValue02"), QStringLiteral("FreeValue03")})) {
      // Pushed before Add, because TakeBatchResults matches breaks to written rows by position and
      // may need this entry as soon as Add returns.
      batches_->connectorBreaks.push_back({newId, connectorBreaks_.byId.value(sourceId)});
      return batch->Add(newId, QVariantList{name} + read) && TakeBatchResults();
    }
  }
  // Exact values, NULL staying NULL.
  const SqlColumnValues values{{QStringLiteral("Name"), name},
                               {QStringLiteral("Identifier"), read.at(0)},
                               {QStringLiteral("Description"), read.at(1)},
                               {QStringLiteral("FreeValue01"), read.at(2)},
                               {QStringLiteral("FreeValue02"), read.at(3)},
                               {QStringLiteral("FreeValue03"), read.at(4)}};
  if (!WriteQueuedRows())
    return false;
  const int changed = SqlUpdateRows(q, QStringLiteral("dbConnector"), values, target);
  if (changed < 0)
    return false;
  // Zero changed rows is not an error, but without the connector row its breaks are left alone.
  if (changed != 1)
    return true;
  QVariantList breaks;
  if (connectorBreaks_.read) {
    breaks = connectorBreaks_.byId.value(sourceId);
  } else {
    if (!SqlOpenQuery(q, QStringLiteral("SELECT BreakX, BreakY FROM dbConnectorOcc WHERE ConnectorID = ?"),
                      {sourceId}))
      return false;
    if (!q.Eof())
      breaks = {q.Field(0), q.Field(1)};
    q.Close();
  }
  if (breaks.size() != 2)
    return true;
  return SqlUpdateRows(q, QStringLiteral("dbConnectorOcc"),
                       {{QStringLiteral("BreakX"), breaks.at(0)}, {QStringLiteral("BreakY"), breaks.at(1)}},
                       target) >= 0;
}

// Copies the model allocated to the source object and allocates the copy to the new object.
// Returns 1 when a model was made; 0 means either nothing to copy or a failure, and failed_ tells
// them apart.
int kClassPaste::PasteAllocationModel(const QString &sourceObjectId, comTObj &object)
{
  kAdoQuery &q = window_.Query();
  const QString sourceModel = SqlGetObjectAllocModelId(q, sourceObjectId);
  // Both an empty id and the text "0" stand for no allocation.
  if (sourceModel.isEmpty() || sourceModel == QLatin1String("0"))
    return 0;
  // A model deleted since the copy has nothing left to copy.
  const int type = SqlGetModelType(q, sourceModel);
  if (type <= 0)
    return 0;
  const QString id = QStringLiteral("M") + GuidCreateText();
  const QString name = StrNormalizeBlanks(object.cName);
  kClassMethodology &m = host_.Methodology();
  // The new model sits under the pasted-into model, one level deeper: a window at level 2 gives
  // level 3. Its row must exist before the contents are copied into it.
  if (!DbCreateModelRow(q, id, window_.GroupId(), window_.ModelId(), name, std::uint8_t(type),
                        window_.ModelLevel() + 1, QString(), host_.UserName(), host_.MachineName()) ||
      !CopyAllocationModelContents(q, m, host_.ProjectId(), host_.ExplorerGroupId(), id, sourceModel,
                                   host_.UserName(), host_.MachineName())) {
    Fail();
    return 0;
  }
  SqlReplaceModelObjects(q, id, object.cObjectType, object.cObjectID);
  if (SqlUpdateRows(q, QStringLiteral("dbObject"), {{QStringLiteral("ModelIDAlloc"), id}},
                    {QStringLiteral("ObjectID = ?"), {object.cObjectID}}) < 0) {
    Fail();
    return 0;
  }
  object.cAllocModelID = id;
  // Only noted here; the host gets its node after the commit, so a rolled-back model never appears
  // there.
  newModels_.push_back({id, name, std::uint8_t(type)});
  return 1;
}

// Takes the new controls away in reverse order of creation, connectors first because they point at
// the objects. The delete call stands before "&& all", so every element is tried even after one
// failed. False tells the caller to reload the window.
bool kClassPaste::RemovePasted()
{
  bool all = true;
  for (auto it = pastedConnectors_.rbegin(); it != pastedConnectors_.rend(); ++it)
    all = window_.DeleteConnector(**it) && all;
  // Connectors of a pasted object went with it above; its occurrence now.
  for (auto it = pastedObjects_.rbegin(); it != pastedObjects_.rend(); ++it)
    all = window_.DeleteObjectOccurrence(**it) && all;
  pastedConnectors_.clear();
  pastedObjects_.clear();
  return all;
}

// Runs the whole paste. An empty buffer returns the untouched result and a read-only window
// returns ReadOnly, both before the selection or the paste map changes. Without a usable cursor
// position the elements are cascaded.
kPasteResult kClassPaste::PasteCopiedElements(int mode, std::optional<QPoint> cursorClient, kClassUndoStack *undo)
{
  kPasteResult result;
  if (buffer_.CopiedObjectCount() == 0)
    return result;
  if (!host_.Editable()) {
    result.Result = kPasteResult::ReadOnly;
    return result;
  }
  const int zoom = window_.Zoom() > 0 ? window_.Zoom() : 100;
  // A cursor less than 11 pixels from the canvas's left or top edge counts as no cursor.
  bool cascaded = !cursorClient || cursorClient->x() + window_.HorzScroll() < 11 ||
                  cursorClient->y() + window_.VertScroll() < 11;
  const bool copyAllocation = mode == ePasteWithFad;
  // From here the mode with allocation models is ePasteVask plus a flag. The flag also turns off
  // the undo step, the queues and the reading ahead.
  if (copyAllocation)
    mode = ePasteVask;

  std::optional<kUndoEditScope> step;
  if (!copyAllocation && undo)
    step.emplace(*undo, window_, QStringLiteral("Paste"));

  // The selection as it was, for a paste that leaves nothing.
  std::vector<std::pair<comTObj *, std::pair<bool, bool>>> objectSelection;
  std::vector<comTCxn *> connectorSelection;
  for (comTObj *o : window_.Objects()) {
    objectSelection.push_back({o, {o->cSelected, o->cFirstSelected}});
    // Clearing the selection first means that the selected objects after the loop are exactly the
    // pasted ones, which the choice of the leading object relies on.
    o->FSetcSelected(false);
    o->cFirstSelected = false;
  }
  for (comTCxn *c : window_.Connectors()) {
    if (c->cSelected)
      connectorSelection.push_back(c);
    c->SetcSelected(false);
  }
  buffer_.ClearPasteMap();
  sourceToNew_.clear();

  int dx = 0, dy = 0;
  if (!cascaded) {
    QRect bounds;
    if (!buffer_.GetCopiedBounds(bounds)) {
      cascaded = true;
    } else {
      const int cx = (bounds.left() + BoundsRight(bounds)) / 2;
      const int cy = (bounds.top() + BoundsBottom(bounds)) / 2;
      const int cursorX = int(qint64(cursorClient->x() + window_.HorzScroll()) * 100 / zoom);
      const int cursorY = int(qint64(cursorClient->y() + window_.VertScroll()) * 100 / zoom);
      // Moves the centre of the copied area to the cursor. Bounds 100 to 300 have centre 200; a
      // cursor at 150 with scroll 50 and zoom 200 is at 100, so dx is -100. The left edge would
      // land at 0, below 200 * 35 / 100 = 70, and the paste is cascaded instead.
      dx = cursorX - cx;
      dy = cursorY - cy;
      if (bounds.left() + dx < zoom * 35 / 100 || bounds.top() + dy < zoom * 35 / 100)
        cascaded = true;
    }
  }
  int n = 0;
  const QString target = window_.ModelId();
  // The counters decide the cascade step. The first paste into another model has step 0, the next
  // cascaded one step 1, and so on; changing the target starts again at 0. Pastes placed at the
  // cursor do not advance a counter.
  if (target == buffer_.CopySourceModelID) {
    if (cascaded)
      n = buffer_.SameModelPasteCount++;
  } else if (target == buffer_.PasteTargetModelID) {
    if (cascaded)
      n = ++buffer_.OtherModelPasteCount;
  } else {
    buffer_.PasteTargetModelID = target;
    buffer_.OtherModelPasteCount = 0;
    n = 0;
  }
  result.Cascaded = cascaded;

  // ran tells a transaction whose work never started from one that failed at its commit; the two
  // need different clean-up below.
  bool removed = true, ran = false;
  // The project's names are read once for the whole paste.
  window_.KeepObjectNames(true);
  const bool written = window_.RunCommandTransaction([&] {
    ran = true;
    layerTops_.emplace(window_.Objects());
    // Copied allocation models may change rows between two objects: then
    // each row is read when its element is pasted.
    for (SourceRows *rows : {&definitions_, &formats_, &connectorDefinitions_, &connectorBreaks_})
      *rows = SourceRows();
    // Copied allocation models read and write rows between two objects.
    if (!copyAllocation) {
      batches_ = std::make_unique<Batches>();
      // Its new rows likewise wait, to go many to a statement.
      if (rowsQueued) {
        // The queue is handed to the window only if it can write several rows per statement;
        // otherwise the window goes on writing each row at once.
        inserts_ = std::make_unique<kDeferredInserts>(window_.Query());
        if (inserts_->MultiRow())
          window_.DeferRowInserts(inserts_.get());
        else
          inserts_.reset();
      }
    }
    if (!copyAllocation && !ReadCopiedObjectRows(mode))
      Fail();
    for (const kClassObjData &record : buffer_.ObjData) {
      if (failed_)
        break;
      const int objectMode = ObjectPasteMode(record, mode);
      result.Objects += cascaded ? PasteObjectCascaded(record, objectMode, n, copyAllocation)
                                 : PasteObject(record, objectMode, dx, dy, copyAllocation);
    }
    if (!failed_) {
      // The selected object nearest the top-left corner leads the selection.
      comTObj *first = nullptr;
      // Nearest means the smallest sum of left and top; on a tie the object lower in the stacking
      // keeps the lead.
      for (comTObj *o : window_.Objects())
        if (o->cSelected && (!first || o->Left + o->Top < first->Left + first->Top))
          first = o;
      if (first)
        first->cFirstSelected = true;
      // All object rows are written before the first connector is pasted, so connector rows never
      // go ahead of the objects they join.
      if (!FlushBatches())
        Fail();
      if (!copyAllocation && !ReadCopiedConnectorRows())
        Fail();
      for (const kClassCxnData &record : buffer_.CxnData) {
        if (failed_)
          break;
        result.Connectors += PasteConnector(record);
      }
    }
    if (!failed_ && !FlushBatches())
      Fail();
    // Rows still waiting (after a failure) go with the rollback; from here
    // the window writes its rows at once.
    StopQueuingRows();
    // Runs after all rows are written and still inside the transaction, so the host can stop a
    // conversion by returning false and everything is rolled back.
    if (!failed_ && mode == ePasteConvert && !host_.FinishConversion())
      Fail();
    if (failed_) {
      // Waiting updates are dropped before the controls go. Returning false then undoes the rows,
      // including those that RemovePasted deleted.
      batches_.reset();
      removed = RemovePasted();
      return false;
    }
    return true;
  });
  window_.KeepObjectNames(false);
  StopQueuingRows();
  layerTops_.reset();
  batches_.reset();
  if (!written) {
    // Nothing of the paste stays: its rows were rolled back, its elements
    // taken away (or the window read again when that failed, or when the
    // commit failed after they were placed).
    if (!removed || (ran && !failed_)) {
      window_.ReloadModel();
    } else {
      for (const auto &[o, selected] : objectSelection) {
        o->FSetcSelected(selected.first);
        o->cFirstSelected = selected.second;
      }
      for (comTCxn *c : connectorSelection)
        c->SetcSelected(true);
    }
    buffer_.ClearPasteMap();
    newModels_.clear();
    refusals_.clear();
    result.Result = kPasteResult::Failed;
    result.Objects = result.Connectors = 0;
    // A lost claim has said so already.
    if (window_.Writable())
      MsgShowError(
          QString::fromUtf8("Não foi possível colar os elementos copiados.\r\n\r\nNada foi colado no modelo."));
    window_.Repaint();
    return result;
  }
  // Host nodes and messages wait until the commit is done, so a message box does not hold the
  // transaction open and nothing is announced that was rolled back.
  for (const NewModel &model : newModels_)
    host_.AddAllocationModelNode(model.id, model.name, model.type);
  for (const QString &text : refusals_)
    ShowPlainMessage(text);
  // Refused objects do not make the paste fail; the result can be Pasted even with an object count
  // of 0.
  result.Refused = refused_;
  result.Result = kPasteResult::Pasted;
  window_.SetModified();
  window_.Repaint();
  return result;
}
