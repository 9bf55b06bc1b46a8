// "Exportar Word": the explorer's scope handed to the Word export dialog,
// made once and owned by the main window.
#include "explorerpanel.h"
#include "formexportword.h"
#include "formmdi.h"
#include "kclassprocessexplorer.h"
#include "kuserviewfindfilter.h"
#include "maintenancehost.h"
#include "messageseam.h"
#include "modelpicturehost.h"
#include "officewindowhost.h"
#include "reportscopehost.h"
#include "zodov_functions_printer.h"

// The main window as the export dialogs see the explorer: the model
// subtree, the user's views and the rights.
class kMdiExportScopeHost : public kReportScopeHost {
 public:
  explicit kMdiExportScopeHost(TfrmMDI &mdi) : mdi_(mdi) {}
  QStringList GetModelSubtreeIdList(const QString &modelId) override
  {
    if (!mdi_.ProcessExplorer)
      return {modelId};
    return mdi_.ProcessExplorer->Explorer().GetModelSubtreeIdList(modelId, false);
  }
  const kFindModelFilter *ModelFilter() override { return &mdi_.UserViewFilter(); }
  bool HasRight(int right) override { return mdi_.HasRight(right); }

 private:
  TfrmMDI &mdi_;
};

kReportScopeHost *TfrmMDI::ExportScopeHost()
{
  // One host for every export dialog.
  if (!ExportScopeHost_)
    ExportScopeHost_ = std::make_shared<kMdiExportScopeHost>(*this);
  return ExportScopeHost_.get();
}

TfrmExportWord &TfrmMDI::ExportWordForm()
{
  if (!frmExportWord) {
    frmExportWord =
        new TfrmExportWord(MaintenanceHost(), ExportScopeHost(), ModelPictureHost(), &OfficeWindowHost(), this);
  }
  return *frmExportWord;
}

void TfrmMDI::actExportWordExecute()
{
  // The right is read again: a disabled button is not the only way in.
  if (!ProcessExplorer || !IsCommandFormAvailable(QStringLiteral("actExportWord")) || !HasRight(19))
    return;
  kOfficeWindowHost &window = OfficeWindowHost();
  window.HideFloatingPalette();
  if (!PrinterIsInstalled(true))
    return;
  TfrmExportWord &form = ExportWordForm();
  const kClassProcessExplorer &explorer = ProcessExplorer->Explorer();
  if (form.SetScope(explorer.DatabaseID, explorer.GroupID, explorer.ModelID, explorer.SelectedLevel)) {
    window.SaveAndCloseCurrentModel();
    form.ApplySkinColors(window.DialogColors());
    ExecModal(form);
  }
  window.UpdateActionStates();
}
