// The main window's cross-reference report commands: the forms, made once,
// and what they ask of the main window.
#include <QAction>
#include <QToolButton>

#include "explorerpanel.h"
#include "formcertifyuser.h"
#include "analysereporthost.h"
#include "formanalysereport.h"
#include "formmdi.h"
#include "formviewmanager.h"
#include "formwizardprocess.h"
#include "kdbmidas_functions.h"
#include "formmodel.h"
#include "formreportfads.h"
#include "formreportraci.h"
#include "formreportriscs.h"
#include "kuserviewfindfilter.h"
#include "messageseam.h"
#include "riskreporthost.h"
#include "wizardscopehost.h"

// The main window as the report forms and the report assistant see it.
class kMdiReportHost : public kRiskReportHost, public kWizardScopeHost {
 public:
  explicit kMdiReportHost(TfrmMDI &mdi) : mdi_(mdi) {}

  QStringList GetModelSubtreeIdList(const QString &modelId) override
  {
    // Without the explorer the subtree is unknown, so the model stands for itself alone.
    if (!mdi_.ProcessExplorer)
      return {modelId};
    return mdi_.ProcessExplorer->Explorer().GetModelSubtreeIdList(modelId, false);
  }
  // Both filters are the address of the same object in the main window, so the two interfaces of
  // this class cannot differ in what they let through.
  const kFindModelFilter *ModelFilter() override { return &mdi_.UserViewFilter(); }
  const kFindModelFilter *ModelViewFilter() override { return &mdi_.UserViewFilter(); }
  bool HasRight(int right) override
  {
    return frmCertifyUser && frmCertifyUser->CertifyUser.LoggedIn && frmCertifyUser->CertifyUser.Right(right);
  }
  QString CurrentUserId() override
  {
    // Empty while nobody is logged in, even if the user form still holds an id.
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
  // One host serves the three report forms and the report assistant, so it must cover both base
  // interfaces.
  if (!ReportHost_)
    ReportHost_ = std::make_shared<kMdiReportHost>(*this);
  return *ReportHost_;
}

TfrmReportRACI &TfrmMDI::ReportRaciForm()
{
  if (!frmReportRACI)
    frmReportRACI = new TfrmReportRACI(&qryExclusive, &qryAux1, &Methodology, &ReportHost(), this);
  // The queries are the window's own and not copies: qryExclusive serves this form and the next as
  // well as the deletions, and qryAux1 is shared by the three reports. A form that leaves one open
  // affects the next user of it.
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
  // Hidden explicitly, because Qt would otherwise show the button together with its parent window.
  // Nothing here places it in a layout.
  btnRisks->hide();
}

void TfrmMDI::btnRisksClick()
{
  // A missing explorer or a project that the form refuses ends the click before the palette is
  // hidden or the model saved.
  if (!ProcessExplorer || !ReportRiscsForm().SetProject(ProcessExplorer->Explorer().DatabaseID))
    return;
  HideFloatingPalette();
  if (CurrentModelWindow)
    actModelSaveExecute();
  ExecModal(ReportRiscsForm());
  UpdateActionStates();
}

// The main window as the report viewer sees it.
class kMdiAnalyseReportHost : public kAnalyseReportHost {
 public:
  explicit kMdiAnalyseReportHost(TfrmMDI &mdi) : mdi_(mdi) {}
  QSqlDatabase RepositoryDatabase() override { return mdi_.RepositoryConnection.Database(); }
  bool HasRight(int right) override { return mdi_.HasRight(right); }
  bool HasFullAccess() override { return mdi_.IsAdministrator(); }
  void OpenViewManager(const QString &select) override
  {
    // The role is asked again here, so the view manager does not open for others whatever the
    // viewer offers.
    if (!mdi_.IsAdministrator())
      return;
    TfrmViewManager &form = mdi_.ViewManagerForm();
    form.Configure(select, true, true, true);
    ExecModal(form);
  }
  void LogMinerStatement(const QString &statement) override
  {
    mdi_.UserWorking.LogAction(mdi_.qryLog, mdi_.CurrentUserID, QStringLiteral("SQL Miner"), statement);
  }

 private:
  TfrmMDI &mdi_;
};

TfrmAnalyseReport &TfrmMDI::AnalyseReportForm()
{
  // One test guards three objects. The host and the assistant are made first because the viewer's
  // constructor takes both; the assistant reads through the two auxiliary queries, and the viewer
  // uses qryAux1 as well.
  if (!frmAnalyseReport) {
    AnalyseReportHost_ = std::make_shared<kMdiAnalyseReportHost>(*this);
    frmWizardProcess = new TfrmWizardProcess(this, &qryAux2, &qryAux1, &ReportHost(), SqlDialectOf(qryAux1));
    frmAnalyseReport = new TfrmAnalyseReport(AnalyseReportHost_.get(), frmWizardProcess, &qryAux1, this);
  }
  return *frmAnalyseReport;
}

// "Relatório processos": the right read again, the open model saved (the
// report reads the repository), rights and scope handed over, the viewer
// shown over the main window.
void TfrmMDI::actReportProcessExecute()
{
  if (!ProcessExplorer || !IsCommandFormAvailable(QStringLiteral("actReportProcess")) || !HasRight(16))
    return;
  HideFloatingPalette();
  if (CurrentModelWindow)
    actModelSaveExecute();
  TfrmAnalyseReport &form = AnalyseReportForm();
  // Set again at each run, since the form is kept between runs while the rights may have changed.
  form.SetRights(HasRight(23), HasRight(24), HasRight(25));
  const kClassProcessExplorer &explorer = ProcessExplorer->Explorer();
  form.SetScope(explorer.DatabaseID, explorer.GroupID, explorer.ModelID, explorer.SelectedLevel);
  // Eight pixels are left free on each side: over a client area of 1000 by 700 at (100, 50) the
  // viewer opens at (108, 58) with 984 by 684.
  form.setGeometry(geometry().adjusted(8, 8, -8, -8));
  ExecModal(form);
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
  // The form decides whether the scope suits it. On a refusal nothing has been hidden or saved
  // yet; a right that is missing stops even earlier.
  if (!form.SetScope(explorer.DatabaseID, explorer.GroupID, explorer.ModelID, explorer.SelectedLevel))
    return;
  mdi.HideFloatingPalette();
  if (mdi.CurrentModelWindow)
    mdi.actModelSaveExecute();
  // By this time the form exists in any case, since the callers build it as the argument.
  // ExecModal returns after it closes, and only then are the action states refreshed.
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
