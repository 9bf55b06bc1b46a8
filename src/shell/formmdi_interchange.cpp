// The main window's side of the interchange commands: the host the XPDL
// export dialog and command work through, and the command itself.
#include <QAction>

#include "formcertifyuser.h"
#include "formexportxpdl.h"
#include "formmdi.h"
#include "formmodel.h"
#include "interchangehost.h"
#include "shellservices.h"

class kMdiInterchangeHost : public kInterchangeHost {
 public:
  explicit kMdiInterchangeHost(TfrmMDI &mdi) : mdi_(mdi) {}

  bool CurrentModel(QString &modelId, QString &modelName, int &modelType) override
  {
    if (!mdi_.CurrentModelWindow)
      return false;
    modelId = mdi_.CurrentModelWindow->ModelID();
    modelName = mdi_.CurrentModelWindow->ModelName;
    modelType = mdi_.CurrentModelWindow->ModelType;
    return true;
  }
  void HideFloatingPalette() override { mdi_.HideFloatingPalette(); }
  bool SaveOpenModelLayout() override
  {
    if (!mdi_.CurrentModelWindow)
      return true;
    // A read-only window has nothing of its own to save.
    if (!mdi_.OpenModelSession || !mdi_.OpenModelSession->Editable())
      return true;
    return mdi_.SaveAndCloseModel(mdi_.CurrentModelWindow, false);
  }
  kAdoQuery *AuxQuery1() override { return &mdi_.qryAux1; }
  kAdoQuery *AuxQuery2() override { return &mdi_.qryAux2; }
  void ShowStatus(const QString &text) override { mdi_.ShowStatus(text); }
  void UpdateActionStates() override { mdi_.UpdateActionStates(); }
  bool HasRight(int right) override
  {
    return frmCertifyUser && frmCertifyUser->CertifyUser.LoggedIn && frmCertifyUser->CertifyUser.Right(right);
  }
  QString ActionHint(const QString &actionName) override
  {
    const QAction *action = mdi_.ActionByName(actionName);
    return action ? action->toolTip() : QString();
  }
  QWidget *MainWindow() override { return &mdi_; }

 private:
  TfrmMDI &mdi_;
};

kMdiInterchangeHost &TfrmMDI::InterchangeHost()
{
  if (!InterchangeHost_)
    InterchangeHost_ = std::make_shared<kMdiInterchangeHost>(*this);
  return *InterchangeHost_;
}

TfrmExportXPDL &TfrmMDI::ExportXpdlForm()
{
  if (!frmExportXPDL_)
    frmExportXPDL_ = new TfrmExportXPDL(&InterchangeHost(), this);
  return *frmExportXPDL_;
}

void TfrmMDI::actExportXpdlExecute()
{
  if (!IsCommandFormAvailable(QStringLiteral("actExportXpdl")))
    return;
  ExportXpdlCommand(InterchangeHost(), ExportXpdlForm());
}
