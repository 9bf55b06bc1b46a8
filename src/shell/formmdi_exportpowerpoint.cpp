// "Exportar PowerPoint": the explorer's scope handed to the presentation
// export dialog, made once and owned by the main window.
#include "explorerpanel.h"
#include "formexportpowerpoint.h"
#include "formmdi.h"
#include "kclassprocessexplorer.h"
#include "maintenancehost.h"
#include "messageseam.h"
#include "modelpicturehost.h"
#include "officewindowhost.h"
#include "zodov_functions_printer.h"

TfrmExportPowerpoint &TfrmMDI::ExportPowerpointForm()
{
  if (!frmExportPowerpoint)
    frmExportPowerpoint = new TfrmExportPowerpoint(MaintenanceHost(), ExportScopeHost(), ModelPictureHost(),
                                                   &OfficeWindowHost(), this);
  return *frmExportPowerpoint;
}

void TfrmMDI::actExportPowerpointExecute()
{
  // The right is read again: a disabled button is not the only way in.
  if (!ProcessExplorer || !IsCommandFormAvailable(QStringLiteral("actExportPowerpoint")) || !HasRight(18))
    return;
  kOfficeWindowHost &window = OfficeWindowHost();
  window.HideFloatingPalette();
  if (!PrinterIsInstalled(true))
    return;
  TfrmExportPowerpoint &form = ExportPowerpointForm();
  const kClassProcessExplorer &explorer = ProcessExplorer->Explorer();
  if (form.SetScope(explorer.DatabaseID, explorer.GroupID, explorer.ModelID, explorer.SelectedLevel)) {
    window.SaveAndCloseCurrentModel();
    form.ApplySkinColors(window.DialogColors());
    ExecModal(form);
  }
  window.UpdateActionStates();
}
