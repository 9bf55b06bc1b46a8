// The main window's commands on projects, groups and models: the empty
// project, the project, group and model dialogs (create and rename) and the
// deletions through the batched deletion form; and the main window as
// those dialogs see it (kProjectTreeHost).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include "deleteconfirmations.h"
#include "explorerbuilder.h"
#include "explorerpanel.h"
#include "formcertifyuser.h"
#include "formdelete.h"
#include "formeditgroup.h"
#include "formeditmodel.h"
#include "formeditproject.h"
#include "formmdi.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_names.h"
#include "kmodelcontentcopy.h"
#include "kzorv_functions.h"
#include "messageseam.h"
#include "newrows.h"
#include "projecttreehost.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_messages.h"

// The main window as the project, group and model dialogs see it. Its own
// members of the same names (CurrentUserID, Methodology...) are fields, so
// the window hands them over through this adapter.
class kMdiProjectTreeHost : public kProjectTreeHost {
 public:
  explicit kMdiProjectTreeHost(TfrmMDI &mdi) : mdi_(mdi) {}

  kAdoQuery &Query() override { return mdi_.qryMain; }
  QString CurrentUserID() override { return mdi_.CurrentUserID; }
  QString ChangeUserName() override { return mdi_.ChangeUserName; }
  QString ComputerName() override { return mdi_.ComputerName; }
  QString CurrentProjectId() override
  {
    // Without an explorer panel the id is empty; CreateEmptyProject passes it on as the previous
    // project in that case too.
    return mdi_.ProcessExplorer ? mdi_.ProcessExplorer->Explorer().DatabaseID : QString();
  }
  const kClassMethodology *Methodology() override { return &mdi_.Methodology; }
  void AddExplorerNode(int kind, const QString &parentId, const QString &id, const QString &text) override
  {
    kExplorerPanel *panel = mdi_.ProcessExplorer;
    if (!panel)
      return;
    // Kind 0 is a project and goes to the top of the tree, so parentId is not used for it. Other
    // kinds need their parent's node in the tree and are dropped without a message if it is not
    // there. The last argument is kind - 2 from 2 upwards and 0 below: kinds 1 and 2 give 0, kind
    // 5 gives 3.
    if (kind == 0) {
      panel->AddProjectNode(text, id);
      return;
    }
    QTreeWidgetItem *parent = panel->Explorer().FindNodeById(parentId);
    if (!parent)
      return;
    panel->AddExplorerNode(panel->Tree(), parent, text, id, kind >= 2 ? kind - 2 : 0);
    // Only the parent's children are sorted, and the parent is opened so that the new node can be
    // seen.
    kExplorerBuilder::SortNodes(parent);
    parent->setExpanded(true);
  }
  void RenameExplorerNode(const QString &id, const QString &text) override
  {
    if (mdi_.ProcessExplorer)
      mdi_.ProcessExplorer->RenameExplorerNode(id, text);
  }
  void SelectExplorerNodeById(const QString &id) override
  {
    if (mdi_.ProcessExplorer)
      mdi_.ProcessExplorer->SelectExplorerNodeById(id, false);
  }
  void ClearStatus() override { mdi_.ClearStatus(); }
  void ReloadRights() override
  {
    if (frmCertifyUser)
      frmCertifyUser->CertifyUser.ReloadRights();
  }
  void OpenModel(const QString &modelId) override
  {
    // Through the explorer, so that the new model's node becomes current.
    if (!mdi_.ProcessExplorer || !mdi_.ProcessExplorer->SelectExplorerNodeById(modelId, true))
      mdi_.OpenModel(modelId, true);
  }
  bool UseTemplates() override { return mdi_.ckbUseTemplates && mdi_.ckbUseTemplates->isChecked(); }
  bool CopyTemplateModelContents(const QString &databaseId, const QString &newModelId,
                                 const QString &templateModelId) override
  {
    // The copied objects go to the new model's group.
    const QString group = SqlSelectValue(mdi_.qryMain, QStringLiteral("GroupID"), QStringLiteral("dbModel"),
                                         {QStringLiteral("ModelID = ?"), {newModelId}});
    // No group means that the new model's row was not found, so nothing is copied.
    if (group.isEmpty())
      return false;
    // The leading :: picks the free function; without it the name would be looked up as this
    // member. Only a result of exactly 1 counts as success.
    return ::CopyTemplateModelContents(mdi_.qryMain, mdi_.Methodology, databaseId, group, newModelId,
                                       templateModelId, mdi_.ChangeUserName, mdi_.ComputerName) == 1;
  }
  // The :: is needed here: without it the method would call itself without end.
  void OpenHelpTopic(int topic) override { ::OpenHelpTopic(topic); }

 private:
  TfrmMDI &mdi_;
};

kProjectTreeHost &TfrmMDI::ProjectTreeHost()
{
  // Made on first use and then shared by the project, group and model dialogs, which each get the
  // same pointer from the functions below.
  if (!ProjectTreeHost_)
    ProjectTreeHost_ = std::make_shared<kMdiProjectTreeHost>(*this);
  return *ProjectTreeHost_;
}

TfrmEditDatabase &TfrmMDI::EditDatabaseForm()
{
  if (!frmEditDatabase)
    frmEditDatabase = new TfrmEditDatabase(&ProjectTreeHost(), this);
  return *frmEditDatabase;
}

TfrmEditGroup &TfrmMDI::EditGroupForm()
{
  if (!frmEditGroup)
    frmEditGroup = new TfrmEditGroup(&ProjectTreeHost(), this);
  return *frmEditGroup;
}

TfrmEditModel &TfrmMDI::EditModelForm()
{
  if (!frmEditModel)
    frmEditModel = new TfrmEditModel(&ProjectTreeHost(), this);
  return *frmEditModel;
}

TfrmDelete &TfrmMDI::DeleteForm()
{
  if (!frmDelete)
    frmDelete = new TfrmDelete(this);
  return *frmDelete;
}

namespace {

// The explorer node as the dialogs see it.
kExplorerNodeRef NodeRef(QTreeWidgetItem *node)
{
  kExplorerNodeRef ref;
  // A missing node gives a reference with all fields empty. Otherwise up to three levels are
  // filled: for a model directly in a group, Id is the model, ParentId the group and GrandParentId
  // the project; for a group, GrandParentId stays empty.
  if (!node)
    return ref;
  ref.Id = TreeGetNodeData(node);
  ref.Text = node->text(0);
  if (QTreeWidgetItem *parent = node->parent()) {
    ref.ParentId = TreeGetNodeData(parent);
    ref.ParentText = parent->text(0);
    if (QTreeWidgetItem *grand = parent->parent())
      ref.GrandParentId = TreeGetNodeData(grand);
  }
  return ref;
}

}  // namespace

QTreeWidgetItem *TfrmMDI::CurrentNodeOfLevel(int level)
{
  if (!ProcessExplorer)
    return nullptr;
  QTreeWidgetItem *node = ProcessExplorer->Explorer().CurrentNode;
  if (!node)
    return nullptr;
  // Levels 0 to 2 must match exactly, while 3 stands for 3 and deeper. With level 3 a current node
  // at level 5 is returned; with level 1 a node at level 2 gives null. Callers therefore also
  // learn from a non-null result that ProcessExplorer exists.
  const int nodeLevel = kClassProcessExplorer::GetNodeLevel(node);
  if (level >= 3 ? nodeLevel < 3 : nodeLevel != level)
    return nullptr;
  return node;
}

void TfrmMDI::FinishExplorerCommand(QTreeWidgetItem *node)
{
  // Common end of the explorer commands. A null node leaves the current one as it is; a command
  // that may have deleted its node must pass null, since the pointer is used here. The action
  // states come last, after the selection has settled.
  if (ProcessExplorer) {
    if (node)
      ProcessExplorer->Explorer().SelectNode(node);
    ProcessExplorer->Explorer().SyncTreeSelection();
  }
  UpdateActionStates();
}

// ---------------------------------------------------------------- creating

bool TfrmMDI::CreateEmptyProject(const QString &name, const QString &groupName)
{
  if (CurrentModelWindow)
    actModelSaveExecute();
  // Read before the new row is made and the new project is selected further down, which would
  // change the explorer's current project.
  const QString previousProject = ProjectTreeHost().CurrentProjectId();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // A working copy that CreateProjectRow receives. The tree node and both messages take their text
  // from it and not from the parameter, so a name changed by the call is the one the user sees.
  QString unique = name;
  const QString databaseId = CreateProjectRow(qryMain, unique, QString(), {ChangeUserName, ComputerName},
                                              CurrentUserID, previousProject);
  QString repositoryGroup;
  // The id "0" stands for a failed insert, and the repository group is then not asked for. The
  // override cursor is a stack in Qt, so this early exit needs its own restore, done before the
  // message box appears.
  if (databaseId == QStringLiteral("0") || !SqlGetRepositoryGroupId(qryMain, databaseId, repositoryGroup)) {
    QApplication::restoreOverrideCursor();
    ClearStatus();
    MsgShowError(QStringLiteral("Sistema não pôde criar um projeto. \r\n \r\n \r\n Por favor verifique se seu usuário tem "
                                "\r\n \r\n privilégios para escrever no diretório de instalação do ZORV. \r\n"));
    return false;
  }
  // An empty group name makes a project without a first group.
  if (!groupName.isEmpty()) {
    QString group = groupName;
    CreateGroupRow(qryMain, databaseId, group, QString(), {ChangeUserName, ComputerName});
  }
  // The creator's view was granted with the project; the session reads it.
  ProjectTreeHost().ReloadRights();
  if (ProcessExplorer) {
    ProcessExplorer->AddProjectNode(unique, databaseId);
    ProcessExplorer->SelectExplorerNodeById(databaseId, false);
    ProcessExplorer->ExpandExplorerNode(nullptr);
  }
  QApplication::restoreOverrideCursor();
  ShowStatusMessage(TextProjectCreatedEmpty + QStringLiteral(": ") + unique);
  MsgShowInfo(TextProjectCreatedEmpty + QStringLiteral("\r\n\r\n") + unique);
  MsgShowInfo(TextNewEmptyProjectHelp);
  UpdateActionStates();
  return true;
}

void TfrmMDI::actProjectCreate_EmptyExecute()
{
  HideFloatingPalette();
  // The right is checked again: a disabled button is not the only way in.
  if (!frmCertifyUser || !frmCertifyUser->CertifyUser.LoggedIn || !frmCertifyUser->CertifyUser.Right(3))
    return;
  CreateEmptyProject(QStringLiteral("_Template Vazio"), QStringLiteral("Grupo"));
}

void TfrmMDI::actGroupCreateExecute()
{
  QTreeWidgetItem *node = CurrentNodeOfLevel(0);
  if (!node) {
    ClearStatus();
    FinishExplorerCommand(nullptr);
    return;
  }
  TfrmEditGroup &dialog = EditGroupForm();
  // The last argument tells creating (true) from renaming (false), as the rename commands show. If
  // the preparation fails the dialog is not shown, but the code below still asks it for its
  // outcome and ends the command in the usual way.
  if (dialog.PrepareForNode(NodeRef(node), true, true)) {
    dialog.ApplySkinColors(DialogColors());
    ExecModal(dialog);
  }
  if (dialog.Created())
    ShowStatusMessage(TextGroupCreated + QStringLiteral(": ") + dialog.StoredName());
  else
    ClearStatus();
  FinishExplorerCommand(node);
}

void TfrmMDI::actModelOneCreateExecute()
{
  QTreeWidgetItem *node = CurrentNodeOfLevel(1);
  if (!node) {
    ClearStatus();
    FinishExplorerCommand(nullptr);
    return;
  }
  TfrmEditModel &dialog = EditModelForm();
  if (dialog.PrepareForNode(NodeRef(node), true, true)) {
    dialog.ApplySkinColors(DialogColors());
    ExecModal(dialog);
  }
  const QString modelId = dialog.RowId();
  // Created alone is not enough: the id must also be neither empty nor "0" before the node is
  // selected and the model announced.
  if (dialog.Created() && !modelId.isEmpty() && modelId != QStringLiteral("0")) {
    if (ProcessExplorer)
      ProcessExplorer->SelectExplorerNodeById(modelId, true);
    ShowStatusMessage(TextModelCreated + QStringLiteral(": ") + dialog.StoredName() + QStringLiteral(" (") +
                      dialog.TypeText() + QStringLiteral(")"));
  } else {
    ClearStatus();
  }
  // Null and not the group's node, so that the new model selected above stays the current one.
  FinishExplorerCommand(nullptr);
}

// ---------------------------------------------------------------- renaming

void TfrmMDI::actProjectRenameExecute()
{
  QTreeWidgetItem *node = CurrentNodeOfLevel(0);
  if (!node) {
    ClearStatus();
    FinishExplorerCommand(nullptr);
    return;
  }
  TfrmEditDatabase &dialog = EditDatabaseForm();
  if (dialog.PrepareForNode(NodeRef(node), true, false)) {
    dialog.ApplySkinColors(DialogColors());
    ExecModal(dialog);
  }
  // The message shows the node's text as it stands after the dialog, while the group and model
  // commands use the dialog's stored name.
  if (dialog.Saved())
    ShowStatusMessage(TextProjectRenamed + QStringLiteral(": ") + node->text(0));
  else
    ClearStatus();
  FinishExplorerCommand(node);
}

void TfrmMDI::actGroupRenameExecute()
{
  QTreeWidgetItem *node = CurrentNodeOfLevel(1);
  if (!node) {
    ClearStatus();
    FinishExplorerCommand(nullptr);
    return;
  }
  TfrmEditGroup &dialog = EditGroupForm();
  if (dialog.PrepareForNode(NodeRef(node), true, false)) {
    dialog.ApplySkinColors(DialogColors());
    ExecModal(dialog);
  }
  if (dialog.Saved())
    ShowStatusMessage(TextGroupRenamed + QStringLiteral(": ") + dialog.StoredName());
  else
    ClearStatus();
  FinishExplorerCommand(node);
}

void TfrmMDI::actModelOneRenameExecute()
{
  QTreeWidgetItem *node = CurrentNodeOfLevel(2);
  if (!node) {
    ClearStatus();
    FinishExplorerCommand(nullptr);
    return;
  }
  TfrmEditModel &dialog = EditModelForm();
  if (dialog.PrepareForNode(NodeRef(node), true, false)) {
    dialog.ApplySkinColors(DialogColors());
    ExecModal(dialog);
  }
  // ProcessExplorer needs no check here, because CurrentNodeOfLevel returns null without it. The
  // explorer's current model is opened again whether or not the name was saved.
  const QString modelId = ProcessExplorer->Explorer().ModelID;
  if (!modelId.isEmpty())
    OpenModel(modelId, true);
  if (dialog.Saved())
    ShowStatusMessage(TextModelRenamed + QStringLiteral(": ") + dialog.StoredName());
  else
    ClearStatus();
  FinishExplorerCommand(node);
}

// ---------------------------------------------------------------- deleting

bool TfrmMDI::RunDeleteForm(bool closeOpenModel)
{
  TfrmDelete &form = DeleteForm();
  // The caller must have called SetQueries and one of the Prepare methods on the same form first;
  // Ready tells whether that worked. A form that is not ready shows its own reason, or a general
  // text if it has none, and nothing is closed or deleted.
  if (!form.Ready()) {
    MsgShowError(form.FailureText().isEmpty() ? QStringLiteral("Sistema não pôde preparar a exclusão.")
                                              : form.FailureText());
    return false;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The open model may be the one that goes, or lie inside it.
  if (closeOpenModel && CurrentModelWindow)
    SaveAndCloseModel(CurrentModelWindow, true);
  form.ApplySkinColors(DialogColors());
  ExecModal(form);
  QApplication::restoreOverrideCursor();
  return form.Succeeded();
}

void TfrmMDI::actProjectDeleteExecute()
{
  QTreeWidgetItem *node = CurrentNodeOfLevel(0);
  if (!node) {
    ClearStatus();
    FinishExplorerCommand(nullptr);
    return;
  }
  // Name and id are copied now, because the node is removed from the tree before they are used for
  // the last time.
  const QString name = node->text(0), databaseId = TreeGetNodeData(node);
  if (!ConfirmDeletion(kDeleteTarget::Project, true, name)) {
    ClearStatus();
    FinishExplorerCommand(node);
    return;
  }
  TfrmDelete &form = DeleteForm();
  form.SetQueries(&qryExclusive, &qryPrintAux);
  form.PrepareProject(databaseId);
  if (RunDeleteForm(true)) {
    if (ProcessExplorer)
      ProcessExplorer->DeleteExplorerNode(node);
    // The id leaves the list of loaded projects only after a successful deletion. From here on the
    // node may be gone, which is why the command ends by clearing the selection and does not pass
    // the node to FinishExplorerCommand.
    LoadedProjects.removeOne(databaseId);
    ShowStatusMessage(TextProjectDeleted + QStringLiteral(": ") + name);
  } else {
    ClearStatus();
  }
  if (ProcessExplorer)
    ProcessExplorer->Explorer().ClearTreeSelection();
  UpdateActionStates();
}

void TfrmMDI::actGroupDeleteExecute()
{
  QTreeWidgetItem *node = CurrentNodeOfLevel(1);
  if (!node) {
    ClearStatus();
    FinishExplorerCommand(nullptr);
    return;
  }
  const QString name = node->text(0), groupId = TreeGetNodeData(node);
  // The project's id is read while the group still hangs in the tree; it is needed after the
  // deletion to make the project current.
  const QString databaseId = kExplorerPanel::GetNodeProjectId(node);
  if (!ConfirmDeletion(kDeleteTarget::Group, node->childCount() > 0, name)) {
    ClearStatus();
    FinishExplorerCommand(node);
    return;
  }
  TfrmDelete &form = DeleteForm();
  form.SetQueries(&qryExclusive, &qryPrintAux);
  form.PrepareGroup(groupId);
  const bool deleted = RunDeleteForm(true);
  if (deleted && ProcessExplorer)
    ProcessExplorer->DeleteExplorerNode(node);
  // Making the project current clears the panel: the result is shown after.
  if (ProcessExplorer)
    ProcessExplorer->SelectExplorerNodeById(databaseId, false);
  if (deleted)
    ShowStatusMessage(TextGroupDeleted + QStringLiteral(": ") + name);
  else
    ClearStatus();
  FinishExplorerCommand(nullptr);
}

bool TfrmMDI::DeleteExplorerModel(bool firstLevel)
{
  if (!ProcessExplorer)
    return false;
  QTreeWidgetItem *node = ProcessExplorer->Explorer().CurrentNode;
  const int level = node ? kClassProcessExplorer::GetNodeLevel(node) : -1;
  // One routine serves both commands: firstLevel accepts level 2 only, otherwise any level above 2
  // will do. No current node counts as level -1 and fits neither. A node that does not fit is
  // activated again and the result is false.
  const bool qualifies = firstLevel ? level == 2 : level > 2;
  if (!qualifies || !kExplorerPanel::GetGroupNode(node)) {
    if (node)
      ProcessExplorer->ActivateExplorerNode(node, true);
    ProcessExplorer->Explorer().SyncTreeSelection();
    ClearStatus();
    return false;
  }
  QTreeWidgetItem *parent = node->parent();
  const QString parentId = TreeGetNodeData(parent), modelId = TreeGetNodeData(node), name = node->text(0);
  // Asked with true and tested for being empty, whereas DeleteModelNodeWithSubtree asks with false
  // and tests for more than one id; each flag goes with its own test. The confirmation depends on
  // whether there are models below this one.
  const QStringList subLevels = kClassProcessExplorer::GetNodeSubtreeIdList(node, true);
  if (!ConfirmDeletion(kDeleteTarget::Model, !subLevels.isEmpty(), name)) {
    ProcessExplorer->ActivateExplorerNode(node, true);
    ProcessExplorer->Explorer().SyncTreeSelection();
    ClearStatus();
    return false;
  }
  TfrmDelete &form = DeleteForm();
  form.SetQueries(&qryExclusive, &qryPrintAux);
  form.PrepareModel(modelId, subLevels);
  const bool deleted = RunDeleteForm(true);
  if (deleted)
    ProcessExplorer->DeleteExplorerNode(node);
  // Making the parent current clears the panel: the result is shown after.
  ProcessExplorer->SelectExplorerNodeById(parentId, kClassProcessExplorer::GetNodeLevel(parent) >= 2);
  // The level shown counts from the first model level: a node at tree level 2 is reported as level
  // 1, one at 4 as level 3.
  if (deleted)
    ShowStatusMessage(TextModelDeleted + QStringLiteral(": ") + name + QStringLiteral(" (level ") +
                      QString::number(level - 1) + QStringLiteral(")"));
  else
    ClearStatus();
  FinishExplorerCommand(nullptr);
  // True means that the deletion was confirmed and attempted; whether it succeeded is told only by
  // the status message.
  return true;
}

bool TfrmMDI::DeleteModelNodeWithSubtree(QTreeWidgetItem *node)
{
  if (!node || !kExplorerPanel::GetGroupNode(node))
    return false;
  const QString modelId = TreeGetNodeData(node), name = node->text(0);
  const QStringList ids = kClassProcessExplorer::GetNodeSubtreeIdList(node, false);
  // Leaving here returns false, so false covers both a node outside a group and a refusal by the
  // user. Once confirmed the result is true, whatever the form reports.
  if (!ConfirmDeletion(kDeleteTarget::Model, ids.size() > 1, name))
    return false;
  TfrmDelete &form = DeleteForm();
  form.SetQueries(&qryExclusive, &qryPrintAux);
  form.PrepareObjectModel(modelId, ids);
  // The open model is the parent whose object owned this one: it stays.
  if (RunDeleteForm(false) && ProcessExplorer)
    ProcessExplorer->DeleteExplorerNode(node);
  return true;
}

bool TfrmMDI::DeleteSublevelModel(const QString &parentModelId, const QString &subLevelModelId)
{
  if (!ProcessExplorer)
    return false;
  QTreeWidgetItem *parent = ProcessExplorer->Explorer().FindNodeById(parentModelId);
  QTreeWidgetItem *node = ProcessExplorer->Explorer().FindNodeById(subLevelModelId);
  // Both nodes must be in the tree, although only the second is deleted.
  if (!parent || !node)
    return false;
  const bool done = DeleteModelNodeWithSubtree(node);
  UpdateActionStates();
  return done;
}

void TfrmMDI::actModelOneDeleteExecute() { DeleteExplorerModel(true); }

void TfrmMDI::actModelDeleteSublevelExecute() { DeleteExplorerModel(false); }

void TfrmMDI::actExplorerDeleteExecute()
{
  if (!ProcessExplorer || !ProcessExplorer->Explorer().CurrentNode)
    return;
  const int level = kClassProcessExplorer::GetNodeLevel(ProcessExplorer->Explorer().CurrentNode);
  // The wait cursor spans only the repaint, which Qt carries out at once. It is restored before
  // the switch, so the confirmation boxes do not appear under it.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  repaint();
  QApplication::restoreOverrideCursor();
  switch (level) {
    case 0: actProjectDeleteExecute(); break;
    case 1: actGroupDeleteExecute(); break;
    case 2: actModelOneDeleteExecute(); break;
    default: actModelDeleteSublevelExecute(); break;
  }
}
