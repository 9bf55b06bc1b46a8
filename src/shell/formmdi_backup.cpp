// The backup and restore commands and the main window as the maintenance
// forms see it.
#include <QAction>

#include "explorerpanel.h"
#include "formcertifyuser.h"
#include "formexportbackup.h"
#include "formimportbackup.h"
#include "formmdi.h"
#include "kzorv_functions.h"
#include "maintenancehost.h"
#include "messageseam.h"

namespace {

// Runs the backup and restore dialogs and gives them access to the main window through one shared
// host. Each command tests its action and the user's rights, makes its form on first use, prepares
// it and shows it modally. The host passes on the main window's queries, methodology, explorer and
// user, and copes with a missing explorer or certification form.
class kMdiMaintenanceHost : public kMaintenanceHost {
 public:
  explicit kMdiMaintenanceHost(TfrmMDI &mdi) : mdi_(mdi) {}

  kAdoQuery &MainQuery() override { return mdi_.qryMain; }
  kAdoQuery &AuxQuery() override { return mdi_.qryAux1; }
  kClassMethodology *Methodology() override { return &mdi_.Methodology; }
  const kClassCertifyUser &User() override
  {
    // Static, because the method returns a reference that must stay valid after the call.
    static const kClassCertifyUser nobody;
    return frmCertifyUser ? frmCertifyUser->CertifyUser : nobody;
  }
  QString CurrentProjectId() override
  {
    return mdi_.ProcessExplorer ? mdi_.ProcessExplorer->Explorer().DatabaseID : QString();
  }
  void AddProjectNode(const QString &name, const QString &projectId) override
  {
    if (mdi_.ProcessExplorer)
      mdi_.ProcessExplorer->AddProjectNode(name, projectId);
  }
  void ReloadRights() override
  {
    if (frmCertifyUser)
      frmCertifyUser->CertifyUser.ReloadRights();
  }
  void OpenHelpTopic(int topic) override { ::OpenHelpTopic(topic); }

 private:
  TfrmMDI &mdi_;
};

}  // namespace

kMaintenanceHost &TfrmMDI::MaintenanceHost()
{
  if (!MaintenanceHost_)
    MaintenanceHost_ = std::make_shared<kMdiMaintenanceHost>(*this);
  return *MaintenanceHost_;
}

void TfrmMDI::actBackupCreateExecute()
{
  // The command's right again, whatever the ribbon showed.
  if (!actBackupCreate->isEnabled() || !MaintenanceHost().User().Right(28))
    return;
  if (!frmExportBackup)
    frmExportBackup = new TfrmExportBackup(MaintenanceHost(), this);
  // The kept form is prepared for the current project at each run; if that returns false, no
  // dialog appears.
  if (frmExportBackup->PrepareSourceProjects(MaintenanceHost().CurrentProjectId()))
    ExecModal(*frmExportBackup);
}

void TfrmMDI::actBackupRestoreExecute()
{
  const kClassCertifyUser &user = MaintenanceHost().User();
  // Both rights are needed: a user with 27 but not 3 is turned away.
  if (!actBackupRestore->isEnabled() || !user.Right(27) || !user.Right(3))
    return;
  if (!frmImportBackup)
    frmImportBackup = new TfrmImportBackup(MaintenanceHost(), this);
  // The form is reused, so what an earlier run left in it is reset before it shows.
  frmImportBackup->ResetForShow();
  ExecModal(*frmImportBackup);
  UpdateActionStates();
}
