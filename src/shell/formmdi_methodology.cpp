// The methodology command and the main window as the methodology editor
// sees it.
#include <QAction>
#include <QLabel>

#include "explorerpanel.h"
#include "formcertifyuser.h"
#include "formmdi.h"
#include "formmethodobject.h"
#include "hourglassguard.h"
#include "maintenancehost.h"
#include "messageseam.h"
#include "methodologyhost.h"

namespace {

class kMdiMethodologyHost : public kMethodologyHost {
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
  if (!frmMethodObject)
    frmMethodObject = new TfrmMethodObject(MaintenanceHost(), *MethodologyHost_, this);
  if (pnlMethodWait) {
    // Over the command's ribbon panel, a little larger.
    if (pnlMenuSecurity_30 && pnlMethodWait->parentWidget()) {
      const QPoint at = pnlMethodWait->parentWidget()->mapFromGlobal(pnlMenuSecurity_30->mapToGlobal(QPoint(0, 0)));
      pnlMethodWait->setGeometry(at.x() - 2, at.y() - 2, pnlMethodWait->width(), pnlMenuSecurity_30->height() + 4);
    }
    pnlMethodWait->raise();
    pnlMethodWait->show();
    kHourglassGuard hourglass;
    repaint();
  }
  actModelSaveExecute();
  PlaceDialogBesidePalette(frmMethodObject, false, false);
  ExecModal(*frmMethodObject);
  MethodologyHost_->HideWaitNotice();
  MethodologyHost_->ReloadMethodology();
  if (frmMethodObject->ThemeApplied)
    TintTaskIcons();
  // "Methodology changes saved": renames were carried over.
  if (frmMethodObject->RenamesPropagated)
    MethodologyHost_->RebuildExplorer();
  // The open model shows the types and names as the repository now holds them.
  if (frmMethodObject->RepositoryChanged)
    frmMethodObject->RefreshMainWindow(true, false);
  MethodologyHost_->LayOutAgain();
}
