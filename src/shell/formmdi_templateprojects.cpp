// The main window's new projects from the two templates: the dialogs, the
// main window as they see it (kTemplateProjectHost) and the writing of a
// template plan into the repository and the explorer.
#include <QAction>
#include <QApplication>

#include "explorerpanel.h"
#include "formcertifyuser.h"
#include "formmdi.h"
#include "formtemplatedimensions.h"
#include "formtemplategroups.h"
#include "kclassprojtemplate.h"
#include "kmodelhost.h"
#include "kzorv_functions.h"
#include "messageseam.h"
#include "newrows.h"
#include "projecttreehost.h"
#include "templateprojecthost.h"
#include "zodov_functions_messages.h"

// Gives the two template dialogs what they need of the main window: the queries, the connection,
// the methodology, the command captions and the creation itself. It only forwards, and its
// reference requires the main window to outlive it.
class kMdiTemplateProjectHost : public kTemplateProjectHost {
 public:
  explicit kMdiTemplateProjectHost(TfrmMDI &mdi) : mdi_(mdi) {}

  kAdoQuery &PlanQuery() override { return mdi_.qryAux1; }
  kAdoConnection *Connection() override { return &mdi_.RepositoryConnection; }
  kAdoQuery &DimensionQuery() override { return mdi_.qryAux2; }
  const kClassMethodology *Methodology() override { return &mdi_.Methodology; }
  QString CommandCaption(const QString &actionName) override
  {
    // An unknown action name gives an empty caption.
    const QAction *action = mdi_.ActionByName(actionName);
    return action ? action->text() : QString();
  }
  bool CreateTemplateProject(int objectsPerRow, kClassProjTemplate plan) override
  {
    return mdi_.CreateTemplateProject(objectsPerRow, std::move(plan));
  }
  void OpenHelpTopic(int topic) override { ::OpenHelpTopic(topic); }

 private:
  TfrmMDI &mdi_;
};

// Made at the first call and then shared by both dialogs, which receive its address; it must
// therefore stay alive as long as they do.
kTemplateProjectHost &TfrmMDI::TemplateProjectHost()
{
  if (!TemplateProjectHost_)
    TemplateProjectHost_ = std::make_shared<kMdiTemplateProjectHost>(*this);
  return *TemplateProjectHost_;
}

TfrmTemplateDimensions &TfrmMDI::TemplateDimensionsForm()
{
  // The dialog is made once and reused, with the main window as its parent.
  if (!frmTemplateDimensions)
    frmTemplateDimensions = new TfrmTemplateDimensions(&TemplateProjectHost(), this);
  return *frmTemplateDimensions;
}

TfrmTemplateGroups &TfrmMDI::TemplateGroupsForm()
{
  if (!frmTemplateGroups)
    frmTemplateGroups = new TfrmTemplateGroups(&TemplateProjectHost(), this);
  return *frmTemplateGroups;
}

namespace {

// The commands re-check the right to create projects: a disabled button is
// not the only way in.
bool MayCreateProjects()
{
  // The form is tested first, since it may not exist; the right counts only for a user who is
  // logged in.
  return frmCertifyUser && frmCertifyUser->CertifyUser.LoggedIn && frmCertifyUser->CertifyUser.Right(3);
}

}  // namespace

void TfrmMDI::actProjectCreate_DimensionsExecute()
{
  HideFloatingPalette();
  if (!MayCreateProjects())
    return;
  TfrmTemplateDimensions &form = TemplateDimensionsForm();
  // Applied at each opening, because the kept dialog may date from before a change of skin.
  form.ApplySkinColors(DialogColors());
  ExecModal(form);
}

void TfrmMDI::actProjectCreate_GroupsExecute()
{
  HideFloatingPalette();
  if (!MayCreateProjects())
    return;
  TfrmTemplateGroups &form = TemplateGroupsForm();
  form.ApplySkinColors(DialogColors());
  ExecModal(form);
}

// Writes the plan as a new project and shows it in the explorer. Returns false, with a message,
// when nothing was created; the dialogs reach it through kMdiTemplateProjectHost.
bool TfrmMDI::CreateTemplateProject(int objectsPerRow, kClassProjTemplate plan)
{
  // The open model is saved before the explorer moves on to the new project.
  if (CurrentModelWindow)
    actModelSaveExecute();
  // Read before the new project is selected in the explorer below.
  const QString previousProject = ProjectTreeHost().CurrentProjectId();
  // Both ways out below restore the cursor before their first message, so no dialog appears under
  // the hourglass.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The project, its groups, models, objects and the creator's view are
  // written together or not at all.
  QString unique;
  const QString databaseId =
      CreateTemplateProjectRows(qryMain, Methodology, plan, objectsPerRow, ModelHost().SpacingLevel(),
                                {ChangeUserName, ComputerName}, CurrentUserID, previousProject, unique);
  // "0" is the writer's sign of failure; otherwise the value is the new project's id, and unique
  // holds the name shown in the tree and the messages.
  if (databaseId == QStringLiteral("0")) {
    QApplication::restoreOverrideCursor();
    ClearStatus();
    MsgShowError(QStringLiteral("Sistema não pôde criar um projeto. \r\n \r\n \r\n Por favor verifique se seu usuário tem "
                                "\r\n \r\n privilégios para escrever no diretório de instalação do ZORV. \r\n"));
    return false;
  }
  // Comes before the new node is added, so that the explorer works with rights that take in the
  // new project.
  ProjectTreeHost().ReloadRights();
  if (ProcessExplorer) {
    ProcessExplorer->AddProjectNode(unique, databaseId);
    // The node must have been added first, as it is looked up by its id.
    ProcessExplorer->SelectExplorerNodeById(databaseId, false);
    ProcessExplorer->Explorer().SyncTreeSelection();
    ProcessExplorer->ExpandExplorerNode(nullptr);
  }
  QApplication::restoreOverrideCursor();
  const QString created = plan.GroupsMode ? TextProjectCreatedGroups : TextProjectCreatedDimensions;
  ShowStatusMessage(created + QStringLiteral(": ") + unique);
  MsgShowInfo(created + QStringLiteral("\r\n\r\n") + unique);
  MsgShowInfo(TextNewTemplateProjectHelp);
  UpdateActionStates();
  return true;
}
