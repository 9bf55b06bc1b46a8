// The main window's web-site export command and its dialog, made once.
#include <QAction>

#include "explorerpanel.h"
#include "formexportwebsite.h"
#include "formmdi.h"
#include "maintenancehost.h"
#include "messageseam.h"
#include "zodov_functions_printer.h"

TfrmExportWebsite &TfrmMDI::ExportWebsiteForm()
{
  if (!frmExportWebsite_)
    frmExportWebsite_ = new TfrmExportWebsite(MaintenanceHost(), WebsiteScopeHost(), WebsiteExplorerHost(),
                                              SupportAddressHost(), &ModelPictureHost(), this);
  return *frmExportWebsite_;
}

void TfrmMDI::actExportWebsiteExecute()
{
  HideFloatingPalette();
  // The right is read again: a disabled button is not the only way in.
  if (!ProcessExplorer || !HasRight(17) || !PrinterIsInstalled(true))
    return;
  TfrmExportWebsite &form = ExportWebsiteForm();
  const kClassProcessExplorer &explorer = ProcessExplorer->Explorer();
  if (!form.SetScope(explorer.DatabaseID, explorer.GroupID, explorer.ModelID, explorer.SelectedLevel))
    return;
  // The pages are drawn from the rows, so the open model is saved, not closed.
  if (CurrentModelWindow)
    actModelSaveExecute();
  form.ApplySkinColors(DialogColors());
  ExecModal(form);
  UpdateActionStates();
}
