#pragma once
#include <QString>

class kAdoQuery;
class kClassMethodology;

// What the project, group and model dialogs need of the main window and
// its explorer. The main window implements it; tests pass a fake.
class kProjectTreeHost {
 public:
  virtual ~kProjectTreeHost() = default;
  virtual kAdoQuery &Query() = 0;
  virtual QString CurrentUserID() = 0;
  virtual QString ChangeUserName() = 0;
  virtual QString ComputerName() = 0;
  // The project of the explorer's current node ("" without one).
  virtual QString CurrentProjectId() = 0;
  virtual const kClassMethodology *Methodology() = 0;
  // Explorer: a new node (kind 0 project, 1 group, otherwise the model
  // type + 2) under the parent ("" for none), sorted among its siblings.
  virtual void AddExplorerNode(int kind, const QString &parentId, const QString &id, const QString &text) = 0;
  virtual void RenameExplorerNode(const QString &id, const QString &text) = 0;
  virtual void SelectExplorerNodeById(const QString &id) = 0;
  virtual void ClearStatus() = 0;
  virtual void ReloadRights() = 0;
  virtual void OpenModel(const QString &modelId) = 0;
  // The "use templates" check box of the ribbon, and the copy of a
  // template model's contents into a new model.
  virtual bool UseTemplates() = 0;
  virtual bool CopyTemplateModelContents(const QString &databaseId, const QString &newModelId,
                                         const QString &templateModelId) = 0;
  virtual void OpenHelpTopic(int topic) = 0;
};

// An explorer node as the dialogs see it: its id and text, and those of
// its parent and grandparent.
struct kExplorerNodeRef {
  QString Id;
  QString Text;
  QString ParentId;
  QString ParentText;
  QString GrandParentId;
};
