#pragma once
#include <QString>
#include <cstdint>

#include "kconnectortypechooser.h"

class comTCxn;
class comTObj;

// The element dialogs that the model window's commands open, reached
// through the main window (the dialogs live in an area above this one).
// Each is prepared first, so that the window can push its undo snapshot
// between preparing and showing.
class kElementDialogs {
 public:
  virtual ~kElementDialogs();

  // The in-place name editor over the object; false when it cannot be
  // prepared (the window then shows its status text).
  virtual bool PrepareObjectName(comTObj &object, bool editable) = 0;
  // Shows the prepared editor modally; it writes the rows and the control.
  virtual void ShowObjectName() = 0;

  // The relationship properties of the connector; false when they cannot
  // be prepared (nothing shown).
  virtual bool PrepareConnectorProperties(comTCxn &connector, bool editable) = 0;
  // Shows the prepared dialog modally; true when a saved change shows on
  // the model (text, its position, the break or the description).
  virtual bool ShowConnectorProperties() = 0;

  // The one relationship-type chooser of the program.
  virtual kConnectorTypeChooser &ConnectorTypeChooser() = 0;
};
