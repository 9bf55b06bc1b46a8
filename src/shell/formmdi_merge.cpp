// Copies and moves of projects, groups and models dropped in the explorer,
// and the main window as the copy and move form sees it.
#include <QAction>

#include "explorerhost.h"
#include "explorerpanel.h"
#include "formmdi.h"
#include "formmodel.h"
#include "formmerge.h"
#include "maintenancehost.h"
#include "messageseam.h"

namespace {

// Carries out a copy or move requested by the explorer through one reusable form. RunExplorerMerge
// clears the results in the request, prepares the form for the requested mode, runs it modally and
// copies the outcome back into the same request. The host class gives the form the maintenance
// queries, user and options of the main window, and lets it save and close the open model before a
// copy.
class kMdiMergeHost : public kMergeHost {
 public:
  explicit kMdiMergeHost(TfrmMDI &mdi) : mdi_(mdi) {}

  kAdoQuery &MainQuery() override { return mdi_.MaintenanceHost().MainQuery(); }
  kAdoQuery &AuxQuery() override { return mdi_.MaintenanceHost().AuxQuery(); }
  kClassMethodology *Methodology() override { return mdi_.MaintenanceHost().Methodology(); }
  const kClassCertifyUser &User() override { return mdi_.MaintenanceHost().User(); }
  QString CurrentProjectId() override { return mdi_.MaintenanceHost().CurrentProjectId(); }
  // A missing option action counts as switched off.
  bool RenameOnMerge() override { return mdi_.actMergeOptionRename && mdi_.actMergeOptionRename->isChecked(); }
  QString ChangeUserName() override { return mdi_.ChangeUserName; }
  QString MachineName() override { return mdi_.ComputerName; }
  bool SaveOpenModelForCopy(QString &why) override
  {
    // With no model open there is nothing to save and the copy may go on; the reason is filled in
    // only when the save fails.
    if (!mdi_.CurrentModelWindow || mdi_.SaveAndCloseModel(mdi_.CurrentModelWindow, true))
      return true;
    why = QString::fromUtf8("Salve o modelo (ou desfaça as alterações) e arraste de novo.");
    return false;
  }

 private:
  TfrmMDI &mdi_;
};

}  // namespace

TfrmMerge &TfrmMDI::MergeForm()
{
  // The host must exist before the form, which is built on a reference to it.
  if (!MergeHost_)
    MergeHost_ = std::make_shared<kMdiMergeHost>(*this);
  if (!frmMerge)
    frmMerge = new TfrmMerge(*MergeHost_, this);
  return *frmMerge;
}

void TfrmMDI::RunExplorerMerge(kExplorerMerge &merge)
{
  // Cleared before anything else, so that an unknown mode, which returns below without showing the
  // form, reports not done with empty lists and no results of an earlier run.
  merge.Done = false;
  merge.MovedAllocModelID.clear();
  merge.Differences.clear();
  TfrmMerge &form = MergeForm();
  switch (merge.Mode) {
    case TfrmMerge::kCopyProject:
      form.PrepareCopyProject(merge.SourceDatabaseID, merge.TargetDatabaseID);
      break;
    case TfrmMerge::kCopyGroup:
      form.PrepareCopyGroup(merge.SourceGroupID, merge.TargetDatabaseID);
      break;
    case TfrmMerge::kCopyModel:
      form.PrepareCopyModel(merge.ModelID, merge.TargetDatabaseID);
      break;
    case TfrmMerge::kMoveToGroup:
      form.PrepareMoveModelToGroup(merge.ModelID, merge.TargetGroupID);
      break;
    case TfrmMerge::kMoveUnderParent:
      form.PrepareMoveModelUnderParent(merge.ModelID, merge.TargetGroupID, merge.ParentModelID,
                                       merge.OwnerObjectID, merge.OwnerObjectType);
      break;
    default:
      return;
  }
  form.SourceName = merge.SourceName;
  form.TargetName = merge.TargetName;
  form.ApplySkinColors(DialogColors());
  ExecModal(form);
  // Read only after the modal run has ended, because the form is reused and its results belong to
  // this run only from then on.
  merge.Done = form.Succeeded;
  merge.MovedAllocModelID = form.MovedAllocModelID;
  merge.Differences = form.Differences;
  UpdateActionStates();
}
