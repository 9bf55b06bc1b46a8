#pragma once
#include <QString>
#include <cstdint>
#include <vector>

#include "currency.h"

class comTCxn;
class comTObj;
class kModelWindowAccess;

// One object occurrence as a snapshot keeps it. Left and top are window
// pixels at the snapshot's zoom and scroll positions; sizes are at 100 %.
// ModelLeft and ModelTop hold the same place in model units, which a
// restore uses, so nothing moves by a unit at a zoom below 100 %.
struct kZorvUndoObj {
  QString ObjectID;
  QString ObjectOccID;
  std::uint8_t ObjectType = 0;
  std::uint8_t ObjOccType = 0;
  QString Name;
  bool DisplayName = false;
  int NamePosition = 0;
  int ZOrder = 0;
  int Left = 0;
  int Top = 0;
  int ModelLeft = -1;
  int ModelTop = -1;
  int MetaWidth = 0;
  int MetaHeight = 0;
  int MetaLane = 0;
  std::int32_t Color = 0;
  std::int32_t HeadColor = 0;
  int BorderLine = 0;
  int BorderSize = 0;
  std::int32_t BorderColor = 0;
  bool BorderShadow = false;
  bool BorderFuzzy = false;
  QString FontName;
  int FontSize = 0;
  std::int32_t FontColor = 0;
  bool FontBold = false;
  bool FontItalic = false;
  bool Selected = false;
  bool FirstSelected = false;

  static kZorvUndoObj From(const comTObj &object);
  // With the model position the window keeps for it.
  static kZorvUndoObj From(const comTObj &object, const kModelWindowAccess &window);
  // Everything but the selection.
  bool SameLook(const kZorvUndoObj &other) const;
  // The same look at the same place in the model, at whatever zoom and
  // scroll positions each was taken.
  bool SameState(const kZorvUndoObj &other) const;
  bool operator==(const kZorvUndoObj &) const = default;
};

// One connector occurrence as a snapshot keeps it. The description is kept
// so that a definition deleted with its last occurrence comes back whole.
struct kZorvUndoCxn {
  QString ConnectorID;
  QString ConnectorOccID;
  std::uint8_t ConnectorType = 0;
  QString OriginOccID;
  int OriginDock = 0;
  QString DestinyOccID;
  int DestinyDock = 0;
  int HotSpotPercent = 0;
  int LineStyle = 0;
  QString Name;
  QString Description;
  int NamePosition = 0;
  Currency ValueFTE;
  Currency ValueQuantity;
  Currency ValueProbability;
  bool Selected = false;

  static kZorvUndoCxn From(const comTCxn &connector);
  bool SameLook(const kZorvUndoCxn &other) const;
  bool operator==(const kZorvUndoCxn &) const = default;
};

// One snapshot of a model window: what every object and connector control
// looked like, with the model id, zoom and scroll positions of the moment.
// It holds ids only; restore finds the elements again by occurrence id.
class kClassUndo {
 public:
  enum class RestoreResult { Restored, OtherModel, Failed };

  // 1 when at least one element was stored, else 0.
  int Capture(const kModelWindowAccess &window, const QString &description);
  // Brings the window and its rows back to the snapshot, in one
  // transaction. OtherModel: the window shows another model, nothing
  // touched. Failed: the transaction could not start (nothing touched) or a
  // row could not be written (rolled back, the model loaded again from the
  // repository); a message says so.
  RestoreResult Restore(kModelWindowAccess &window) const;
  // Whether the two hold the same model as a restore brings it back: the
  // same elements in the same order, places, sizes, formats, ends and texts
  // (the selection and the window's zoom and scroll apart).
  bool SameState(const kClassUndo &other) const;

  QString ModelID = QStringLiteral("0");
  QString Description = QStringLiteral("Undo");
  int Zoom = 100;
  int HorzScroll = 0;
  int VertScroll = 0;
  std::vector<kZorvUndoObj> Objects;
  std::vector<kZorvUndoCxn> Connectors;

 private:
  bool ApplyTo(kModelWindowAccess &window) const;
};
