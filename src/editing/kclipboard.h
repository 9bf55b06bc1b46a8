#pragma once
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

#include "currency.h"

class comTCxn;
class comTObj;
class kModelWindowAccess;

// The program's own copy buffer: copying and pasting never touch the
// desktop clipboard. The main window keeps one buffer for its whole life,
// so a copy can be pasted into any model of any project.

// Where the copy was taken: the project, model and view of the window.
struct kClassModelData {
  QString DatabaseID;
  QString ModelID;
  std::uint8_t ModelType = 0;
  int Zoom = 100;
  int ScrollX = 0;
  int ScrollY = 0;
};

// One copied object occurrence with its definition. Bounds are window
// client pixels brought to 100 % (value × 100 / the control's zoom,
// truncated), so relative to the source window's scroll position.
struct kClassObjData {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int MetaWidth = 0, MetaHeight = 0, MetaLane = 0;
  int SizeLane = 0;
  int NamePosition = 0;
  bool DisplayName = true;
  int Subtype = 0;
  QImage ImageBack;
  int IndexIconStatus = -1;
  int ZOrder = 0;
  std::int32_t Color = 0, HeadColor = 0;
  std::uint8_t BorderLine = 0;
  int BorderSize = 0;
  std::int32_t BorderColor = 0;
  bool BorderShadow = false, BorderFuzzy = false;
  QString FontName;
  int FontSize = 0;
  std::int32_t FontColor = 0;
  bool FontBold = false, FontItalic = false;
  QString ObjectID;
  std::uint8_t ObjectType = 0, ObjOccType = 0;
  QString GroupID, ChildModelID, ModelID, ObjectOccID;
  QString Name, Identifier, Description, Hint, Link1, Link2, Link3;
  bool HasImageBack = false;

  void CopyFromObject(const comTObj &object);
  // Takes a copy of the picture (none: cleared).
  void CopyBackImage(const QImage *image);
  // Another type and size around the same centre; name "0" keeps the name.
  void ConvertType(std::uint8_t objectType, std::uint8_t occurrenceType, const QString &name, int height, int width,
                   std::int32_t color);
  QRect GetBounds() const;  // (Left, Top) sized Width x Height
};

// One copied connector occurrence with its definition.
struct kClassCxnData {
  QString ConnectorID, GroupID, ModelID, ConnectorOccID;
  std::uint8_t ConnectorType = 0;
  QString OriginOccID;
  std::uint8_t OriginDock = 0;
  QString DestinyOccID;
  std::uint8_t DestinyDock = 0;
  bool FlagIT = false, ShowIT = false;
  std::uint8_t ValueIT = 0;
  bool FlagQuantity = false, FlagProbability = false, FlagFTE = false, ShowFTE = false;
  Currency ValueFTE, ValueQuantity, ValueProbability;
  int NamePosition = 0;
  int HotSpotPercent = 0;
  std::uint8_t PathType = 0;
  QString Name, Description;

  void CopyFromConnector(const comTCxn &connector);
  // With ids: ids, type, docks first. Always: flags, values, name position,
  // path type, then the hot spot (clamped for that path type), name and
  // description. The IT flags are never written back.
  void CopyToConnector(comTCxn &connector, bool withIds) const;
  void SetConnectorType(std::uint8_t type) { ConnectorType = type; }
};

// The copy buffer with its cascade counters and the paste map.
class kClassCopyBuffer {
 public:
  // Copies above these counts are refused with a message; storage grows
  // only as far as the copy goes.
  static constexpr int kMaxObjects = 1600;
  static constexpr int kMaxConnectors = 800;
  // Matches no model: the next paste into another model is a first one.
  static inline const QString kNoPasteTarget = QStringLiteral("938k3mdhh2");

  kClassModelData ModelData;
  std::vector<kClassObjData> ObjData;
  std::vector<kClassCxnData> CxnData;
  bool CopyAvailable = false;
  bool CopyWithAllocations = false;
  int SameModelPasteCount = 0;
  QString PasteTargetModelID;
  int OtherModelPasteCount = 0;
  QString CopySourceDatabaseID, CopySourceModelID;
  // Paste map: copied occurrence id -> the occurrence made for it.
  std::vector<QString> PasteSourceOccIDs, PasteNewOccIDs;

  int CopiedObjectCount() const { return int(ObjData.size()); }
  int CopiedConnectorCount() const { return int(CxnData.size()); }
  int PastedObjectCount() const { return int(PasteSourceOccIDs.size()); }

  // The copy command: the window's selection (or everything) into the
  // buffer, restarting the cascade counters. projectId: the window's project.
  void CopySelection(const kModelWindowAccess &window, const QString &projectId);
  // Fills the buffer from the window; the limits show their boxes.
  void CopyModelElements(const kModelWindowAccess &window, const QString &projectId, bool selectionOnly);
  bool IsCopiedCxnOrigin(const QString &objectOccId) const;
  bool IsCopiedCxnDestiny(const QString &objectOccId) const;
  // The union of the copied bounds in canvas coordinates at 100 %.
  bool GetCopiedBounds(QRect &bounds) const;
  void ClearPasteMap();
  void AddPasteMapEntry(const QString &sourceOccId, const QString &newOccId);
  // The new occurrence id for a copied one; "" when it was not pasted.
  QString PastedOccId(const QString &sourceOccId) const;
};

// Right and bottom edges of the bounds above (left + width, top + height;
// QRect::right() is one less).
inline int BoundsRight(const QRect &r) { return r.left() + r.width(); }
inline int BoundsBottom(const QRect &r) { return r.top() + r.height(); }
