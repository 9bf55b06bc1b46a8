// The main window's commands that reorganise, defragment and count the
// project selected in the explorer, and the main window as those forms see
// it (kProjectToolsHost).
#include <QAction>
#include <QApplication>
#include <QTreeWidgetItem>

#include "explorerpanel.h"
#include "formcertifyuser.h"
#include "formdefrag.h"
#include "formmdi.h"
#include "formreorganize.h"
#include "formstatistics.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_names.h"
#include "messageseam.h"
#include "projecttoolshost.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_messages.h"

// Runs the reorganise, defragment and statistics forms on the project selected in the explorer.
// Each command first passes ProjectToolNode, which checks the right, the user's hold on the
// project and the project's row, and has already ended the command when it returns null. The
// command then gives its form the queries and the project id, applies the skin, runs it modally
// and reports in the status bar. The forms are made on first use and share one host, through which
// they ask for captions and permissions.
class kMdiProjectToolsHost : public kProjectToolsHost {
 public:
  explicit kMdiProjectToolsHost(TfrmMDI &mdi) : mdi_(mdi) {}

  QString CommandCaption(const QString &actionName) override
  {
    // Only direct children of the main window are searched, and an unknown name gives an empty
    // caption. The text comes back as it is set, so a caption made by SetActionTwoLineTexts still
    // holds its line break.
    const QAction *action = mdi_.findChild<QAction *>(actionName, Qt::FindDirectChildrenOnly);
    return action ? action->text() : QString();
  }
  bool MayChangeProject(const QString &databaseId) override
  {
    if (!frmCertifyUser || !frmCertifyUser->CertifyUser.LoggedIn)
      return false;
    // Empty group and model ids ask about the project as a whole; only the project flag of the
    // answer is used. Nobody logged in means no.
    return frmCertifyUser->CertifyUser.ContentEditFlags(databaseId, QString(), QString()).project;
  }

 private:
  TfrmMDI &mdi_;
};

kProjectToolsHost &TfrmMDI::ProjectToolsHost()
{
  if (!ProjectToolsHost_)
    ProjectToolsHost_ = std::make_shared<kMdiProjectToolsHost>(*this);
  return *ProjectToolsHost_;
}

TfrmReorganize &TfrmMDI::ReorganizeForm()
{
  if (!frmReorganize)
    frmReorganize = new TfrmReorganize(&ProjectToolsHost(), this);
  return *frmReorganize;
}

TfrmDefrag &TfrmMDI::DefragForm()
{
  if (!frmDefrag)
    frmDefrag = new TfrmDefrag(&ProjectToolsHost(), this);
  return *frmDefrag;
}

TfrmStatistics &TfrmMDI::StatisticsForm()
{
  if (!frmStatistics)
    frmStatistics = new TfrmStatistics(&ProjectToolsHost(), this);
  return *frmStatistics;
}

QTreeWidgetItem *TfrmMDI::ProjectToolNode(int right)
{
  HideFloatingPalette();
  QTreeWidgetItem *node = CurrentNodeOfLevel(0);
  // The right and the user's hold on the project are checked again: a
  // disabled button is not the only way in.
  const bool allowed = node && frmCertifyUser && frmCertifyUser->CertifyUser.LoggedIn &&
                       frmCertifyUser->CertifyUser.Right(right) &&
                       ProjectToolsHost().MayChangeProject(TreeGetNodeData(node));
  if (!allowed) {
    ClearStatus();
    FinishExplorerCommand(node);
    return nullptr;
  }
  // Another user may have deleted the project meanwhile.
  const int found = SqlCountRows(qryMain, QStringLiteral("dbDatabase"),
                                 {QStringLiteral("DatabaseID = ?"), {TreeGetNodeData(node)}});
  // A negative count is a failed read and shows the query's error; 0 means that the row is gone.
  // Both end the command here, so callers need only return on null.
  if (found != 1) {
    ClearStatus();
    MsgShowError(found < 0 ? QString::fromUtf8("Sistema não pôde ler o projeto.\r\n\r\n") + qryMain.LastError()
                           : QString::fromUtf8("O projeto não existe mais no repositório (apagado por outro usuário?)."));
    FinishExplorerCommand(node);
    return nullptr;
  }
  return node;
}

namespace {

// The project's repository group, read without creating one.
QString RepositoryGroupOf(kAdoQuery &query, const QString &databaseId)
{
  return SqlSelectValue(query, QStringLiteral("GroupID"), QStringLiteral("dbGroup"),
                        {QStringLiteral("DatabaseID = ? AND Name = ?"),
                         {databaseId, QLatin1String(kObjectsRepositoryGroupName)}});
}

}  // namespace

void TfrmMDI::actProjectReorganizeExecute()
{
  QTreeWidgetItem *node = ProjectToolNode(21);
  if (!node)
    return;
  TfrmReorganize &form = ReorganizeForm();
  // The question comes before the open model is saved, so a refusal leaves everything as it was.
  if (!MsgAskYesNo(form.ConfirmText)) {
    ClearStatus();
    FinishExplorerCommand(node);
    return;
  }
  const QString databaseId = TreeGetNodeData(node), name = node->text(0);
  // The open model is saved first: its rows take part in the run.
  if (CurrentModelWindow)
    actModelSaveExecute();
  // The source must be set before the form is run. The repository group is looked up afresh for
  // this project and may be empty if there is none.
  form.SetSource(&qryMain, &qryExclusive, databaseId, RepositoryGroupOf(qryMain, databaseId));
  form.ApplySkinColors(DialogColors());
  ExecModal(form);
  ShowStatusMessage(TextProjectReorganized + QStringLiteral(": ") + name);
  // Rescued models may have moved into "_Recovered" groups.
  if (form.Succeeded() && ProcessExplorer && form.ModelsRecovered() > 0)
    ProcessExplorer->ReloadProjectContents(node);
  FinishExplorerCommand(node);
}

void TfrmMDI::actProjectDefragExecute()
{
  QTreeWidgetItem *node = ProjectToolNode(22);
  if (!node)
    return;
  const QString databaseId = TreeGetNodeData(node), name = node->text(0);
  // Saved before the form gets its source, so that the run works on the stored state of the open
  // model.
  if (CurrentModelWindow)
    actModelSaveExecute();
  TfrmDefrag &form = DefragForm();
  form.SetSource(&qryMain, databaseId);
  form.ApplySkinColors(DialogColors());
  ExecModal(form);
  ShowStatusMessage(TextProjectDefragmented + QStringLiteral(": ") + name);
  // Models may have come into the project's groups.
  if (!form.Failed() && ProcessExplorer)
    ProcessExplorer->ReloadProjectContents(node);
  FinishExplorerCommand(node);
}

void TfrmMDI::actProjectStatisticsExecute()
{
  QTreeWidgetItem *node = ProjectToolNode(20);
  if (!node)
    return;
  const QString databaseId = TreeGetNodeData(node), name = node->text(0);
  TfrmStatistics &form = StatisticsForm();
  // The statistics read through qryMain alone; unlike the two commands above, this one does not
  // save the open model first.
  form.SetSource(&qryMain, databaseId, RepositoryGroupOf(qryMain, databaseId));
  form.ApplySkinColors(DialogColors());
  ExecModal(form);
  ShowStatusMessage(TextProjectConsulted + QStringLiteral(": ") + name);
  FinishExplorerCommand(node);
}
