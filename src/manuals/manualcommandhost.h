#pragma once
#include <QString>

// What the customer manual forms ask of the main window beyond the session,
// the pictures and the window around a run: the texts of the five commands
// that open them (the forms take their captions from these) and whether
// the repository connection still answers.
class kManualCommandHost {
 public:
  virtual ~kManualCommandHost() = default;
  // Caption and hint of a main window action, by its name
  // ("actExportCustomWord_Kvarn"); "" when there is no such action.
  virtual QString CommandCaption(const QString &actionName) = 0;
  virtual QString CommandHint(const QString &actionName) = 0;
  // True while the repository connection answers a trivial statement.
  virtual bool RepositoryConnected() = 0;
};
