#pragma once
#include <QString>

class kAdoConnection;
class kAdoQuery;
class kClassMethodology;
class kClassProjTemplate;

// What the two template-project dialogs need of the main window. The main
// window implements it; tests pass a fake.
class kTemplateProjectHost {
 public:
  virtual ~kTemplateProjectHost() = default;
  // The query the plan builder reads the methodology tables on.
  virtual kAdoQuery &PlanQuery() = 0;
  // The connection and query the dialog's own repository object asks on
  // (whether a dimension is in use).
  virtual kAdoConnection *Connection() = 0;
  virtual kAdoQuery &DimensionQuery() = 0;
  virtual const kClassMethodology *Methodology() = 0;
  // The caption of the main window's command that opens the dialog.
  virtual QString CommandCaption(const QString &actionName) = 0;
  // Writes the project of the plan (a copy); true when it was created.
  virtual bool CreateTemplateProject(int objectsPerRow, kClassProjTemplate plan) = 0;
  virtual void OpenHelpTopic(int topic) = 0;
};
