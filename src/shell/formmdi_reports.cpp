// The main window's cross-reference report commands: the forms, made once,
// and what they ask of the main window.
#include <QAction>
#include <QToolButton>

#include "explorerpanel.h"
#include "formcertifyuser.h"
#include "formmdi.h"
#include "formmodel.h"
#include "formreportfads.h"
#include "formreportraci.h"
#include "formreportriscs.h"
#include "kuserviewfindfilter.h"
#include "messageseam.h"
#include "riskreporthost.h"

// The main window as the report forms see it.
class kMdiReportHost : public kRiskReportHost {
 public:
  explicit kMdiReportHost(TfrmMDI &mdi) : mdi_(mdi) {}

  QStringList GetModelSubtreeIdList(const QString &modelId) override
  {
    if (!mdi_.ProcessExplorer)
      return {modelId};
    return mdi_.ProcessExplorer->Explorer().GetModelSubtreeIdList(modelId, false);
  }
  const kFindModelFilter *ModelFilter() override { return &mdi_.UserViewFilter(); }
  bool HasRight(int right) override
  {
    return frmCertifyUser && frmCertifyUser->CertifyUser.LoggedIn && frmCertifyUser->CertifyUser.Right(right);
  }
  QString CurrentUserId() override
  {
    return frmCertifyUser && frmCertifyUser->CertifyUser.LoggedIn ? frmCertifyUser->CertifyUser.UserID : QString();
  }
  bool HasFullAccess() override
  {
    return frmCertifyUser && frmCertifyUser->CertifyUser.LoggedIn && frmCertifyUser->CertifyUser.HasFullAccess();
  }

 private:
  TfrmMDI &mdi_;
};

kMdiReportHost &TfrmMDI::ReportHost()
{
  if (!ReportHost_)
    ReportHost_ = std::make_shared<kMdiReportHost>(*this);
  return *ReportHost_;
}

TfrmReportRACI &TfrmMDI::ReportRaciForm()
{
  if (!frmReportRACI)
    frmReportRACI = new TfrmReportRACI(&qryExclusive, &qryAux1, &Methodology, &ReportHost(), this);
  return *frmReportRACI;
}

TfrmReportFADs &TfrmMDI::ReportFadsForm()
{
  if (!frmReportFADs)
    frmReportFADs = new TfrmReportFADs(&qryExclusive, &qryAux1, &qryAux2, &Methodology, &ReportHost(), this);
  return *frmReportFADs;
}

TfrmReportRiscs &TfrmMDI::ReportRiscsForm()
{
  if (!frmReportRiscs)
    frmReportRiscs = new TfrmReportRiscs(&qryMain, &qryAux1, &Methodology, &ReportHost(), this);
  return *frmReportRiscs;
}

void TfrmMDI::BuildRiskButton()
{
  btnRisks = new QToolButton(this);
  btnRisks->setObjectName(QStringLiteral("btnRisks"));
  btnRisks->setText(QStringLiteral("Exportar Agravantes"));
  connect(btnRisks, &QToolButton::clicked, this, &TfrmMDI::btnRisksClick);
  btnRisks->hide();
}

void TfrmMDI::btnRisksClick()
{
  if (!ProcessExplorer || !ReportRiscsForm().SetProject(ProcessExplorer->Explorer().DatabaseID))
    return;
  HideFloatingPalette();
  if (CurrentModelWindow)
    actModelSaveExecute();
  ExecModal(ReportRiscsForm());
  UpdateActionStates();
}

namespace {

// Both report commands: the right read again, the scope, the open model
// saved (the report reads the repository), the form shown.
void RunReportForm(TfrmMDI &mdi, TfrmReportFrame &form, int right)
{
  if (!mdi.ProcessExplorer || !mdi.ReportHost().HasRight(right))
    return;
  const kClassProcessExplorer &explorer = mdi.ProcessExplorer->Explorer();
  if (!form.SetScope(explorer.DatabaseID, explorer.GroupID, explorer.ModelID, explorer.SelectedLevel))
    return;
  mdi.HideFloatingPalette();
  if (mdi.CurrentModelWindow)
    mdi.actModelSaveExecute();
  ExecModal(form);
  mdi.UpdateActionStates();
}

}  // namespace

void TfrmMDI::actReportRaciExecute()
{
  RunReportForm(*this, ReportRaciForm(), 38);
}

void TfrmMDI::actReportFadExecute()
{
  RunReportForm(*this, ReportFadsForm(), 37);
}
