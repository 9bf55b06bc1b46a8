#pragma once

// The main window's repository connection check (a probe, and with
// reconnect a new connection when the probe fails), as the dialogs of
// this area ask for it before they read or write. The main window
// implements it; tests pass a double.
class kDialogConnection {
 public:
  virtual ~kDialogConnection() = default;
  virtual bool CheckConnection(bool reconnect) = 0;
};
