#pragma once
#include <QImage>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>

class QPoint;
class comTCxn;
class comTObj;
class kClassMethodology;
class kClassObjFloating;
class kElementDialogs;
class TfrmModel;

// What the model window and its loader ask of the main window above them:
// the methodology, the signed-in user, the explorer's scope, the status bar,
// the undo stack's brackets and the view options. The main window implements
// it; tests pass a double. Nothing here reaches a window pointer.
class kModelHost {
 public:
  virtual ~kModelHost();

  // ---- Session and scope.
  virtual const kClassMethodology &Methodology() const = 0;
  // The signed-in user's id (ChangeUserName) and this machine's name.
  virtual QString ChangeUserName() const = 0;
  virtual QString ComputerName() const = 0;
  // The explorer's current project (DatabaseID) and group.
  virtual QString CurrentProjectID() const = 0;
  virtual QString CurrentGroupID() const = 0;
  // Right41 ("Can modify authorized contents") and the rights-and-views
  // decision for this model (MayEditModel, recomputed by the call).
  virtual bool CanModifyContents() const = 0;
  virtual bool MayEditModel(const QString &modelId) = 0;

  // ---- Status bar (texts are not logged).
  virtual void ShowStatus(const QString &text) = 0;
  virtual void ShowStatusInfo(const QString &text) { ShowStatus(text); }
  virtual void ShowStatusMessage(const QString &text) { ShowStatus(text); }
  virtual void UpdateActionStates() {}

  // ---- View and editing options (checked states of the main window's actions).
  virtual bool FrozenLanes() const { return true; }
  virtual bool PageBreaks() const { return false; }
  virtual bool ShowFTE() const { return true; }
  virtual bool ShowIT() const { return true; }
  virtual bool SnapConnect() const { return true; }
  virtual bool SnapChange() const { return false; }
  // "On create object near": a new object connects to its nearest partner.
  virtual bool SuggestConnection() const { return false; }
  // 1 to 5.
  virtual int SpacingLevel() const { return 3; }

  // ---- Undo brackets of one gesture.
  virtual void PushBeforeEdit(const QString &description) {}
  virtual void PushAfterEdit() {}

  // ---- Images the object controls show (lists owned by the main window).
  virtual const QList<QImage> *ObjectIconList() const { return nullptr; }
  virtual const QList<QImage> *ObjectStatusList() const { return nullptr; }

  // ---- Main-window steps around opening a model.
  virtual void ClearUndoStack() {}
  virtual void ReturnToEditMode() {}
  // The same at the release that ends a creation: the status bar keeps the
  // text that names the new object.
  virtual void ReturnToEditModeAfterCreation() { ReturnToEditMode(); }
  virtual void HideFloatingPalette() {}
  virtual void ShowPalette(std::uint8_t modelType) {}
  virtual void HidePalette() {}
  virtual void SetPaletteEnabled(bool enabled) {}
  // The floating palette beside a selected object (the main window's); null: none.
  virtual kClassObjFloating *ObjFloating() { return nullptr; }
  // A key the window does not use itself chooses a palette entry.
  virtual void ChoosePaletteEntry(int key) {}
  // The empty background shown when no model is open.
  virtual void ShowBackground(bool visible) {}
  virtual void RefreshExplorer() {}
  virtual void RecordModelNavigation(const QString &modelId) {}
  // A model window was shown or activated: the explorer selects its model
  // (without opening it again) when it shows another one.
  virtual void ModelWindowActivated(const QString &modelId) {}
  // Selects the zoom combo's entry; false when the value is not an entry.
  virtual bool SelectZoomEntry(int percent) { return true; }
  // The main window's zoom commands (the fourth Ctrl + wheel notch in a row).
  virtual void ZoomIn() {}
  virtual void ZoomOut() {}
  // Where a new window goes (its parent widget) and how it fills the client area.
  virtual void PlaceModelWindow(TfrmModel &window) {}
  // Ten skin colours for the please-wait form; empty: the form's own.
  virtual std::array<std::int32_t, 10> SkinColors() const { return {}; }

  // ---- Commands of the window that reach areas above it.
  // The element dialogs (name, relationship, chooser); null when none.
  virtual kElementDialogs *ElementDialogs() { return nullptr; }
  // The object properties dialog for the object; false when it could not
  // be prepared (the window shows its status text).
  virtual bool EditObjectProperties(TfrmModel &window, comTObj &object) { return false; }
  // Creates the object's sub-level model of that type (detail or
  // allocation) with its explorer node; the window stays open. False when
  // nothing was created.
  virtual bool CreateSubLevel(TfrmModel &window, comTObj &object, std::uint8_t modelType) { return false; }
  // Deletes the object's detail (allocation false) or allocation model
  // after the user's confirmation; false when nothing was deleted.
  virtual bool DeleteSubLevel(TfrmModel &window, comTObj &object, bool allocation) { return false; }
  // The canvas context menu at a point in client pixels after scrolling
  // (the template popups); false when no menu was shown.
  virtual bool ShowCanvasPopup(TfrmModel &window, const QPoint &clientPoint) { return false; }
  // ---- Editing with mouse and keyboard.
  // Arranges the lanes again (the enabled one of the two lane commands)
  // after a connector was drawn or an object made. True when a command ran:
  // it closed the undo step with a snapshot of its own.
  virtual bool ReapplyLaneFormat() { return false; }
  // Opens a model, selecting the occurrence when one is given.
  virtual bool OpenModelAtOccurrence(const QString &modelId, const QString &occurrenceId) { return false; }

  // ---- Object popup entries that reach the main window.
  // Whether the main window's delete-sub-level command is enabled (by the
  // user's rights and the explorer's context).
  virtual bool SubLevelDeleteEnabled() const { return false; }
  // Keeps the occurrence in the main window's shortcut slot 1..9, which
  // Ctrl + that digit opens later.
  virtual void SetOccurrenceShortcut(int slot, const QString &objectOccId) {}
  // Probes the repository connection, reconnecting when allowed (an object
  // whose rows are gone asks it before anything else is tried).
  virtual bool CheckConnection(bool reconnect) { return true; }
};
