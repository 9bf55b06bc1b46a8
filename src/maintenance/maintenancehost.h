#pragma once
#include <QString>

class kAdoQuery;
class kClassCertifyUser;
class kClassMethodology;

// What the maintenance forms need of the main window, split by role. The
// main window implements them (as one kMaintenanceHost); tests pass a fake.
// Commands are pure virtual so that a missing wiring does not compile.
// Later forms add roles of their own beside these rather than growing them.

// The session a form works in: the repository connection's shared queries,
// the methodology, the signed-in user and the explorer's current project.
class kMaintenanceSession {
 public:
  virtual ~kMaintenanceSession() = default;
  // The main window's main and auxiliary queries (one connection).
  virtual kAdoQuery &MainQuery() = 0;
  virtual kAdoQuery &AuxQuery() = 0;
  virtual kClassMethodology *Methodology() = 0;
  // Rights and views of the signed-in user, read again by every command.
  virtual const kClassCertifyUser &User() = 0;
  // The project of the explorer's current node; "" without one.
  virtual QString CurrentProjectId() = 0;
};

// What a form tells the main window after it changed the repository.
class kMaintenanceExplorer {
 public:
  virtual ~kMaintenanceExplorer() = default;
  // Puts a project into the explorer tree and selects it.
  virtual void AddProjectNode(const QString &name, const QString &projectId) = 0;
  // Rights and views again (after a view was granted).
  virtual void ReloadRights() = 0;
  virtual void OpenHelpTopic(int topic) = 0;
};

class kMaintenanceHost : public kMaintenanceSession, public kMaintenanceExplorer {};

// What the copy and move form needs beyond the session.
class kMergeHost : public kMaintenanceSession {
 public:
  // The state of the option "Unir renomeando": merged objects renamed.
  virtual bool RenameOnMerge() = 0;
  // The user and machine names written into rows the form creates.
  virtual QString ChangeUserName() = 0;
  virtual QString MachineName() = 0;
  // Before a copy is written, once confirmed: the model open in the
  // program is saved and closed, so that the copy holds what its window
  // showed and no later close writes into the source alone. False, with
  // the reason, when it could not be saved (nothing is copied then).
  virtual bool SaveOpenModelForCopy(QString &why)
  {
    (void)why;
    return true;
  }
};
