// "Exportar Visio": the explorer's scope handed to the Visio drawing
// dialog, made once and owned by the main window.
#include "explorerpanel.h"
#include "formexportvisio.h"
#include "formmdi.h"
#include "kclassprocessexplorer.h"
#include "maintenancehost.h"
#include "messageseam.h"
#include "officewindowhost.h"
#include "reportscopehost.h"

TfrmExportVisio &TfrmMDI::ExportVisioForm()
{
  if (!frmExportVisio)
    frmExportVisio = new TfrmExportVisio(MaintenanceHost(), ExportScopeHost(), &OfficeWindowHost(), this);
  return *frmExportVisio;
}

void TfrmMDI::actExportVisioExecute()
{
  // The right is read again: a disabled button is not the only way in. The
  // drawing needs no printer.
  if (!ProcessExplorer || !IsCommandFormAvailable(QStringLiteral("actExportVisio")) || !HasRight(26))
    return;
  kOfficeWindowHost &window = OfficeWindowHost();
  window.HideFloatingPalette();
  TfrmExportVisio &form = ExportVisioForm();
  const kClassProcessExplorer &explorer = ProcessExplorer->Explorer();
  if (form.SetSource(explorer.DatabaseID, explorer.GroupID, explorer.ModelID, explorer.SelectedLevel)) {
    window.SaveAndCloseCurrentModel();
    form.ApplySkinColors(window.DialogColors());
    ExecModal(form);
  }
  window.UpdateActionStates();
}
