/*
 * Takes objects and connectors out of a model window into plain records that no longer depend on
 * its controls, and keeps the table that links copied occurrences to pasted ones. CopySelection
 * fills the buffer through CopyModelElements, which replaces the former contents and runs over the
 * objects before the connectors. Connectors name their ends by occurrence id, the same kind of id
 * that PastedOccId translates once AddPasteMapEntry has recorded a pair. ClearPasteMap has to run
 * before a new paste, or pairs of the last one are still found.
 */
#include "kclipboard.h"

#include <algorithm>

#include "comtcxn.h"
#include "comtobj.h"
#include "kmodelwindowaccess.h"
#include "zodov_functions_messages.h"

// ---- kClassObjData

void kClassObjData::CopyFromObject(const comTObj &o)
{
  // A scale of zero or less counts as 100, which also keeps the divisions below from dividing by
  // zero. The product is formed in 64 bits so that a large coordinate cannot overflow. At scale 75
  // a Left of 150 becomes 200; at 150 a Left of 101 becomes 67, the fraction being cut off.
  const int scale = o.FGetcScale() > 0 ? o.FGetcScale() : 100;
  Left = int(qint64(o.Left) * 100 / scale);
  Top = int(qint64(o.Top) * 100 / scale);
  Width = int(qint64(o.Width) * 100 / scale);
  Height = int(qint64(o.Height) * 100 / scale);
  MetaWidth = o.cMetaWidth;
  MetaHeight = o.cMetaHeight;
  MetaLane = o.cMetaLane;
  SizeLane = o.cSizeLane;
  NamePosition = int(o.cNamePosition);
  DisplayName = o.cDisplayName;
  Subtype = o.cSubtype;
  CopyBackImage(o.cHasImageBack ? &o.cImageBack : nullptr);
  IndexIconStatus = o.cIndexIconStatus;
  ZOrder = o.cZOrder;
  Color = o.cColor;
  HeadColor = o.cHeadColor;
  BorderLine = std::uint8_t(o.cBorderLine);
  BorderSize = o.cBorderSize;
  BorderColor = o.cBorderColor;
  BorderShadow = o.cBorderShadow;
  BorderFuzzy = o.cBorderFuzzy;
  FontName = o.cFontName;
  FontSize = o.cFontSize;
  FontColor = o.cFontColor;
  FontBold = o.cFontBold;
  FontItalic = o.cFontItalic;
  ObjectID = o.cObjectID;
  ObjectType = o.cObjectType;
  ObjOccType = o.cObjOccType;
  GroupID = o.cGroupID;
  ChildModelID = o.cChildModelID;
  ModelID = o.cModelID;
  ObjectOccID = o.cObjectOccID;
  Name = o.cName;
  Identifier = o.cIdentifier;
  Description = o.cDescription;
  Hint = o.cHint;
  Link1 = o.cLink1;
  Link2 = o.cLink2;
  Link3 = o.cLink3;
}

void kClassObjData::CopyBackImage(const QImage *image)
{
  // A null pointer and an empty image both count as no picture, so HasImageBack is true only when
  // ImageBack has pixels. copy() duplicates the pixels, which leaves the record independent of the
  // control's picture.
  HasImageBack = image && !image->isNull();
  ImageBack = HasImageBack ? image->copy() : QImage();
}

// Height comes before width in the parameters. The lane sizes are left as they were.
void kClassObjData::ConvertType(std::uint8_t objectType, std::uint8_t occurrenceType, const QString &name,
                                int height, int width, std::int32_t color)
{
  ObjectType = objectType;
  ObjOccType = occurrenceType;
  // The old size is needed for the shift below and would be lost once Width and Height are set.
  // With Left 100 and a width going from 80 to 40, Left moves by 20 to 120 and the centre stays at
  // 140; an odd difference is off by half a pixel.
  const int oldWidth = Width, oldHeight = Height;
  Width = MetaWidth = width;
  Height = MetaHeight = height;
  Color = color;
  Left += (oldWidth - width) / 2;
  Top += (oldHeight - height) / 2;
  if (name != QLatin1String("0"))
    Name = name;
}

QRect kClassObjData::GetBounds() const { return QRect(Left, Top, Width, Height); }

// ---- kClassCxnData

void kClassCxnData::CopyFromConnector(const comTCxn &c)
{
  ConnectorID = c.cConnectorID;
  GroupID = c.cGroupID;
  ModelID = c.cModelID;
  ConnectorOccID = c.cConnectorOccID;
  ConnectorType = c.cConnectorType;
  // An end that is not attached is stored as an empty id.
  OriginOccID = c.cOrigin() ? c.cOrigin()->cObjectOccID : QString();
  OriginDock = std::uint8_t(c.cOriginDock);
  DestinyOccID = c.cDestiny() ? c.cDestiny()->cObjectOccID : QString();
  DestinyDock = std::uint8_t(c.cDestinyDock);
  FlagIT = c.cFlagIT;
  ShowIT = c.cShowIT;
  ValueIT = std::uint8_t(c.cValueIT);
  FlagQuantity = c.cFlagQuantity;
  FlagProbability = c.cFlagProbability;
  FlagFTE = c.cFlagFTE;
  ShowFTE = c.cShowFTE;
  ValueFTE = c.cValueFTE;
  ValueQuantity = c.cValueQuantity;
  ValueProbability = c.cValueProbability;
  NamePosition = c.cNamePosition();
  HotSpotPercent = c.cHotSpotPercent();
  PathType = std::uint8_t(c.cPathType);
  Name = c.cName;
  Description = c.cDescription;
}

// The occurrence ids of the two ends are not written in either form, so attaching the connector to
// its objects is left to the caller.
void kClassCxnData::CopyToConnector(comTCxn &c, bool withIds) const
{
  if (withIds) {
    c.cConnectorID = ConnectorID;
    c.cGroupID = GroupID;
    c.cModelID = ModelID;
    c.cConnectorOccID = ConnectorOccID;
    c.SetcConnectorType(ConnectorType);
    c.cOriginDock = eDock(OriginDock);
    c.cDestinyDock = eDock(DestinyDock);
  }
  c.cFlagQuantity = FlagQuantity;
  c.cFlagProbability = FlagProbability;
  c.cFlagFTE = FlagFTE;
  c.cShowFTE = ShowFTE;
  c.cValueQuantity = ValueQuantity;
  c.cValueProbability = ValueProbability;
  c.cValueFTE = ValueFTE;
  c.SetcNamePosition(NamePosition);
  c.cPathType = ePathType(PathType);
  // The clamp of the hot spot depends on the path type just set.
  c.SetcHotSpotPercent(HotSpotPercent);
  c.cName = Name;
  c.cDescription = Description;
}

// ---- kClassCopyBuffer

void kClassCopyBuffer::CopySelection(const kModelWindowAccess &window, const QString &projectId)
{
  // The copy takes the selected elements only. The target is set to a value that matches no model,
  // so a paste target remembered from an earlier copy cannot be taken for the current one.
  SameModelPasteCount = 1;
  CopyModelElements(window, projectId, true);
  CopySourceDatabaseID = projectId;
  CopySourceModelID = window.ModelId();
  PasteTargetModelID = kNoPasteTarget;
}

void kClassCopyBuffer::CopyModelElements(const kModelWindowAccess &window, const QString &projectId,
                                         bool selectionOnly)
{
  // The old copy goes first, so copying with no object selected leaves the buffer empty and
  // CopyAvailable false.
  ObjData.clear();
  CxnData.clear();
  CopyAvailable = false;
  CopyWithAllocations = false;
  ModelData.DatabaseID = projectId;
  ModelData.ModelID = window.ModelId();
  ModelData.ModelType = window.ModelType();
  ModelData.Zoom = window.Zoom() > 0 ? window.Zoom() : 100;
  ModelData.ScrollX = window.HorzScroll();
  ModelData.ScrollY = window.VertScroll();

  const std::vector<kWindowElement> elements = window.Elements();
  for (const kWindowElement &e : elements) {
    const comTObj *o = e.Object;
    if (!o || (selectionOnly && !o->cSelected))
      continue;
    // One object with an allocated model is enough to set the flag for the whole copy; "0" and ids
    // of one or two characters count as none.
    if (!CopyWithAllocations && o->cAllocModelID != QLatin1String("0") && o->cAllocModelID.length() > 2)
      CopyWithAllocations = true;
    // Tested before the record is added: 1600 objects fit, and the next one shows the message and
    // ends the loop. The objects taken so far stay in the buffer, and the connector pass still
    // runs.
    if (CopiedObjectCount() >= kMaxObjects) {
      MsgShowError(QString::fromUtf8(" LIMITAÇÃO DO SISTEMA \r\n \r\n O número máximo \r\n \r\n de objetos \r\n "
                                     "\r\n para cada cópia \r\n \r\n é ") +
                   QString::number(kMaxObjects));
      break;
    }
    ObjData.emplace_back();
    ObjData.back().CopyFromObject(*o);
  }
  for (const kWindowElement &e : elements) {
    const comTCxn *c = e.Connector;
    if (!c || !c->cOrigin() || !c->cDestiny())
      continue;
    // A selected connector comes along only when both of its objects are selected too, since a
    // paste needs both ends.
    if (selectionOnly && (!c->cSelected || !c->cOrigin()->cSelected || !c->cDestiny()->cSelected))
      continue;
    if (CopiedConnectorCount() >= kMaxConnectors) {
      MsgShowError(QString::fromUtf8(" LIMITAÇÃO DO SISTEMA \r\n \r\n O número máximo \r\n \r\n de relacionamentos "
                                     "\r\n \r\n para cada cópia é ") +
                   QString::number(kMaxConnectors));
      break;
    }
    CxnData.emplace_back();
    CxnData.back().CopyFromConnector(*c);
  }
  // Connectors alone do not make a copy that can be pasted.
  CopyAvailable = CopiedObjectCount() > 0;
}

bool kClassCopyBuffer::IsCopiedCxnOrigin(const QString &id) const
{
  return std::any_of(CxnData.begin(), CxnData.end(), [&](const kClassCxnData &c) { return c.OriginOccID == id; });
}

bool kClassCopyBuffer::IsCopiedCxnDestiny(const QString &id) const
{
  return std::any_of(CxnData.begin(), CxnData.end(), [&](const kClassCxnData &c) { return c.DestinyOccID == id; });
}

bool kClassCopyBuffer::GetCopiedBounds(QRect &bounds) const
{
  if (ObjData.empty()) {
    bounds = QRect(0, 0, 0, 0);
    return false;
  }
  // Start values that the first object replaces, as long as its left and top are below 90000 and
  // its right and bottom are above -9000.
  int left = 90000, top = 90000, right = -9000, bottom = -9000;
  for (const kClassObjData &o : ObjData) {
    left = std::min(left, o.Left);
    top = std::min(top, o.Top);
    right = std::max(right, o.Left + o.Width);
    bottom = std::max(bottom, o.Top + o.Height);
  }
  const int zoom = ModelData.Zoom > 0 ? ModelData.Zoom : 100;
  // The records are relative to the scrolled window, so the scroll offset is brought to 100 % and
  // added. At zoom 50 with ScrollX 200 the offset is 400, and an object at 30 lies at 430. The
  // size does not depend on the scroll position.
  const int sx = int(qint64(ModelData.ScrollX) * 100 / zoom);
  const int sy = int(qint64(ModelData.ScrollY) * 100 / zoom);
  bounds = QRect(left + sx, top + sy, right - left, bottom - top);
  return true;
}

void kClassCopyBuffer::ClearPasteMap()
{
  PasteSourceOccIDs.clear();
  PasteNewOccIDs.clear();
}

// The two lists are read by a shared index, so they must grow and be cleared together.
void kClassCopyBuffer::AddPasteMapEntry(const QString &sourceOccId, const QString &newOccId)
{
  PasteSourceOccIDs.push_back(sourceOccId);
  PasteNewOccIDs.push_back(newOccId);
}

QString kClassCopyBuffer::PastedOccId(const QString &sourceOccId) const
{
  // If a source id was added twice, the first entry wins.
  for (std::size_t i = 0; i < PasteSourceOccIDs.size(); ++i)
    if (PasteSourceOccIDs[i] == sourceOccId)
      return PasteNewOccIDs[i];
  return QString();
}
