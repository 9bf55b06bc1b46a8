// The whole-project import from a formatted workbook, and the main window
// as that import sees it.
#include <QAction>
#include <QTreeWidget>

#include "explorerbuilder.h"
#include "explorerpanel.h"
#include "formcertifyuser.h"
#include "formmdi.h"
#include "formzorvimporterexcel.h"
#include "kclassprofilerights.h"
#include "maintenancehost.h"
#include "messageseam.h"
#include "officewindowhost.h"
#include "projectimporthost.h"

namespace {

// Checks the user's rights, saves and closes the open model, and shows the workbook import dialog
// modally. The host and the dialog are made on the first run and used again later. Through the
// host the dialog gets the user and machine names, asks for the master user, and adds imported
// groups to the explorer.
class kMdiProjectImportHost : public kProjectImportHost {
 public:
  explicit kMdiProjectImportHost(TfrmMDI &mdi) : mdi_(mdi) {}

  QString UserName() override { return mdi_.ChangeUserName; }
  QString MachineName() override { return mdi_.ComputerName; }
  bool IsMasterUser() override
  {
    return frmCertifyUser && frmCertifyUser->CertifyUser.UserID == QLatin1String(kMasterUserId);
  }
  void AddGroupNode(const QString &projectId, const QString &groupId, const QString &name) override
  {
    kExplorerPanel *panel = mdi_.ProcessExplorer;
    if (!panel)
      return;
    QTreeWidgetItem *project = panel->Explorer().FindNodeById(projectId);
    // A group whose node is already in the tree is passed over, so a repeated call adds no second
    // node; an unknown project is passed over too.
    if (!project || panel->Explorer().FindNodeById(groupId))
      return;
    if (panel->AddExplorerNode(panel->Tree(), project, name, groupId, -1))
      kExplorerBuilder::SortTree(panel->Tree());
  }

 private:
  TfrmMDI &mdi_;
};

}  // namespace

void TfrmMDI::actImportProjExcelExecute()
{
  const kClassCertifyUser &user = MaintenanceHost().User();
  // The rights again, whatever the ribbon showed.
  if (!actImportProjExcel->isEnabled() || !user.Right(29) || !user.Right(3))
    return;
  kOfficeWindowHost &window = OfficeWindowHost();
  window.HideFloatingPalette();
  window.SaveAndCloseCurrentModel();
  // The host must exist before the dialog, whose constructor takes it by reference.
  if (!ProjectImportHost_)
    ProjectImportHost_ = std::make_shared<kMdiProjectImportHost>(*this);
  if (!frmZorvImporterExcel)
    frmZorvImporterExcel = new TfrmZorvImporterExcel(MaintenanceHost(), MaintenanceHost(), *ProjectImportHost_, this);
  frmZorvImporterExcel->ApplySkinColors(window.DialogColors());
  ExecModal(*frmZorvImporterExcel);
  UpdateActionStates();
}
