// The main window's find and semantic analysis commands: the two dialogs,
// made once, and what they ask of the main window.
#include <QAction>
#include <QTreeWidget>

#include "comtcxn.h"
#include "comtobj.h"
#include "explorerpanel.h"
#include "formanalysesemantic.h"
#include "formcertifyuser.h"
#include "formeditfind.h"
#include "formmdi.h"
#include "formmodel.h"
#include "kdbmidas_functions_trees.h"
#include "ksemanticrules.h"
#include "kuserviewfindfilter.h"
#include "messageseam.h"

// The open model window as the semantic rules see it.
class kMdiSemanticModel : public kSemanticModel {
 public:
  explicit kMdiSemanticModel(TfrmModel &window) : window_(window) {}
  std::uint8_t ModelType() const override { return window_.ModelType; }
  int ModelLevel() const override { return window_.Level; }
  std::vector<comTObj *> Objects() const override { return window_.Objects(); }
  std::vector<comTCxn *> Connectors() const override { return window_.Connectors(); }
  void SelectObject(comTObj &object) override
  {
    object.FSetcSelected(true);
    window_.viewport()->update();
  }

 private:
  TfrmModel &window_;
};

// The main window as the two dialogs see it.
class kMdiDialogHost : public kSemanticHost, public kFindHost {
 public:
  explicit kMdiDialogHost(TfrmMDI &mdi) : mdi_(mdi) {}

  // The wrapper is kept as long as the same window is current, replaced when another becomes
  // current and dropped when none is. A caller should therefore not hold the pointer across a
  // change of model. The guarded window_ turns null when its window is destroyed, so a new window
  // at the same address is not taken for the old one.
  kSemanticModel *CurrentModel() override
  {
    if (!mdi_.CurrentModelWindow) {
      model_.reset();
      return nullptr;
    }
    if (!model_ || window_ != mdi_.CurrentModelWindow) {
      window_ = mdi_.CurrentModelWindow;
      model_ = std::make_unique<kMdiSemanticModel>(*mdi_.CurrentModelWindow);
    }
    return model_.get();
  }
  const kClassMethodology *Methodology() override { return &mdi_.Methodology; }

  bool CheckConnection(bool reconnect) override { return mdi_.CheckConnection(reconnect); }
  QStringList GetModelSubtreeIdList(const QString &modelId) override
  {
    // The list starts with the model itself, so its own id is in the result even if it has no
    // submodels. The groups are needed for the call but not returned.
    QStringList groups, models{modelId};
    SqlCollectSubModels(mdi_.qryAux2, modelId, groups, models);
    return models;
  }
  bool OpenModelAtOccurrence(const QString &modelId, const QString &occurrenceId) override
  {
    return mdi_.OpenModelAtOccurrence(modelId, occurrenceId);
  }

 private:
  TfrmMDI &mdi_;
  QPointer<TfrmModel> window_;
  std::unique_ptr<kMdiSemanticModel> model_;
};

kMdiDialogHost &TfrmMDI::DialogHost()
{
  if (!DialogHost_)
    DialogHost_ = std::make_shared<kMdiDialogHost>(*this);
  return *DialogHost_;
}

TfrmAnalyseSemantic &TfrmMDI::AnalyseSemanticForm()
{
  // One host object serves this form and the find form, each through its own interface.
  if (!frmAnalyseSemantic)
    frmAnalyseSemantic = new TfrmAnalyseSemantic(&DialogHost(), this);
  return *frmAnalyseSemantic;
}

TfrmEditFind &TfrmMDI::EditFindForm()
{
  if (!frmEditFind) {
    // The form gets qryAux1 while its host collects submodels on qryAux2, so the two do not share
    // a result set.
    frmEditFind = new TfrmEditFind(&qryAux1, &Methodology, &DialogHost(), this);
    frmEditFind->SetModelFilter(&UserViewFilter());
  }
  return *frmEditFind;
}

const kUserViewFindFilter &TfrmMDI::UserViewFilter()
{
  // The user's views decide which models are listed; nobody signed in
  // lists nothing.
  if (!FindFilter_) {
    // Static, so that the user object still exists after this call if the filter refers to it.
    static kClassCertifyUser nobody;
    FindFilter_ = std::make_unique<kUserViewFindFilter>(frmCertifyUser ? frmCertifyUser->CertifyUser : nobody);
  }
  return *FindFilter_;
}

void TfrmMDI::actReportSemanticExecute()
{
  if (!CurrentModelWindow)
    return;
  // The rules read the rows as the window shows them.
  if (OpenModelSession && OpenModelSession->Editable() && !SaveAndCloseModel(CurrentModelWindow, false))
    ShowStatus(QStringLiteral(" Modelo não pôde ser salvo: ") + OpenModelName());
  // Saving can change which window is current, so it is tested again before use. A failed save
  // alone does not stop the analysis; it is reported in the status line.
  if (!CurrentModelWindow)
    return;
  // The old selection is cleared so that objects selected through SelectObject during the analysis
  // stand out.
  CurrentModelWindow->UnselectAll();
  CurrentModelWindow->viewport()->update();
  TfrmAnalyseSemantic &form = AnalyseSemanticForm();
  form.ApplySkinColors(DialogColors());
  ExecModal(form);
  UpdateActionStates();
}

void TfrmMDI::actEditFindExecute()
{
  ReturnToEditMode();
  if (!ProcessExplorer)
    return;
  const kClassProcessExplorer &explorer = ProcessExplorer->Explorer();
  TfrmEditFind &form = EditFindForm();
  // The scope comes from what is selected in the explorer. If the form refuses it, the command
  // ends here and the palette stays as it was.
  if (!form.SetScope(explorer.DatabaseID, explorer.GroupID, explorer.ModelID, explorer.SelectedLevel))
    return;
  HideFloatingPalette();
  if (CurrentModelWindow)
    CurrentModelWindow->viewport()->update();
  ShowActionHint(actEditFind);
  form.ApplySkinColors(DialogColors());
  ExecModal(form);
  // The dialog can open another model through its host, so the states are worked out again after
  // it closes.
  UpdateActionStates();
}
