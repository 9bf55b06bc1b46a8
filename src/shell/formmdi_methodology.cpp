// The methodology command and the main window as the methodology editor
// sees it.
#include <QAction>
#include <QLabel>

#include "explorerpanel.h"
#include "formcertifyuser.h"
#include "formmdi.h"
#include "formmethodobject.h"
#include "maintenancehost.h"
#include "messageseam.h"
#include "methodologyhost.h"
#include "methodologyrefreshhost.h"

namespace {

class kMdiMethodologyHost : public kMethodologyHost, public kMethodologyRefreshHost {
 public:
  explicit kMdiMethodologyHost(TfrmMDI &mdi) : mdi_(mdi) {}
  void ReloadMethodology() override { mdi_.LoadMethodology(mdi_.qryMain); }
  void RebuildExplorer() override
  {
    if (mdi_.ProcessExplorer)
      mdi_.ProcessExplorer->actFileRefreshExecute();
  }
  void LayOutAgain() override { mdi_.FormResize(); }
  void HideWaitNotice() override
  {
    if (mdi_.pnlMethodWait)
      mdi_.pnlMethodWait->hide();
  }
  bool HasOpenModel() override { return !mdi_.OpenModelID().isEmpty(); }
  bool ReopenOpenModel() override
  {
    const QString model = mdi_.OpenModelID();
    return !model.isEmpty() && mdi_.OpenModel(model, false);
  }

 private:
  TfrmMDI &mdi_;
};

}  // namespace

void TfrmMDI::actMzorvMethodologyExecute()
{
  // The command's right again, whatever the ribbon showed.
  if (!actMzorvMethodology->isEnabled() || !MaintenanceHost().User().Right(30))
    return;
  if (!MethodologyHost_)
    MethodologyHost_ = std::make_shared<kMdiMethodologyHost>(*this);
  if (!frmMethodObject) {
    frmMethodObject = new TfrmMethodObject(MaintenanceHost(), *MethodologyHost_, this);
    frmMethodObject->SetRefreshHost(static_cast<kMdiMethodologyHost *>(MethodologyHost_.get()));
  }
  if (pnlMethodWait) {
    pnlMethodWait->show();
    pnlMethodWait->repaint();
  }
  PlaceDialogBesidePalette(frmMethodObject, false, false);
  ExecModal(*frmMethodObject);
  MethodologyHost_->HideWaitNotice();
  // Methodology changes saved (renames carried over) or a theme applied.
  MethodologyHost_->ReloadMethodology();
  if (frmMethodObject->ThemeApplied)
    TintTaskIcons();
  if (frmMethodObject->RenamesPropagated)
    MethodologyHost_->RebuildExplorer();
  MethodologyHost_->LayOutAgain();
}
