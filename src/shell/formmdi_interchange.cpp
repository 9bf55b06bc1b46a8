// The main window's side of the interchange commands: the host the XPDL
// export dialog and command work through, and the command itself.
#include <QAction>
#include <QRect>
#include <QTimer>

#include "formcertifyuser.h"
#include "explorerpanel.h"
#include "formexportxpdl.h"
#include "formimportmodel.h"
#include "formimportexcel.h"
#include "formimportvisio.h"
#include "formmdi.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_rowsupport.h"
#include "kimportaccount.h"
#include "interchangehost.h"
#include "messageseam.h"
#include "shellservices.h"
#include "zodov_functions_messages.h"

class kMdiInterchangeHost : public kInterchangeHost, public kInterchangeImportHost {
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
  QString ActionCaption(const QString &actionName) override
  {
    const QAction *action = mdi_.ActionByName(actionName);
    return action ? action->text() : QString();
  }
  QWidget *MainWindow() override { return &mdi_; }
  TfrmModel *CurrentModelWindow() override { return mdi_.CurrentModelWindow; }
  kModelWindowAccess *CurrentModelAccess() override
  {
    return mdi_.CurrentModelWindow ? mdi_.ModelWindowAccess() : nullptr;
  }
  kClassMethodology &Methodology() override { return mdi_.Methodology; }
  QString CurrentGroupId() override
  {
    return mdi_.ProcessExplorer ? mdi_.ProcessExplorer->Explorer().GroupID : QString();
  }
  void ZoomReset() override { mdi_.actViewZoomResetExecute(); }
  void HoldTimers(bool hold) override
  {
    if (hold) {
      held_.clear();
      for (QTimer *t : {mdi_.tmrAutosave, mdi_.tmrServerPing})
        if (t && t->isActive()) {
          held_.append(t);
          t->stop();
        }
      return;
    }
    for (QTimer *t : std::as_const(held_))
      t->start();
    held_.clear();
  }

 private:
  TfrmMDI &mdi_;
  QList<QTimer *> held_;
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

TfrmImportXPDL &TfrmMDI::ImportXpdlForm()
{
  if (!frmImportXPDL_)
    frmImportXPDL_ = new TfrmImportXPDL(&InterchangeHost(), &InterchangeHost(), this);
  return *frmImportXPDL_;
}

TfrmImportBPMN &TfrmMDI::ImportBpmnForm()
{
  if (!frmImportBPMN_)
    frmImportBPMN_ = new TfrmImportBPMN(&InterchangeHost(), &InterchangeHost(), this);
  return *frmImportBPMN_;
}

void TfrmMDI::ImportModelFromFile(const QString &actionName, QDialog &form, const QString &undoText, int right)
{
  HideFloatingPalette();
  if (!IsCommandFormAvailable(actionName) || !CurrentModelWindow)
    return;
  // A disabled button is not the only way in: right and lock are read again.
  if (!InterchangeHost().HasRight(right) || !CurrentModelEditable || !CurrentModelWindow->Editable)
    return;
  if (!CurrentModelWindow->IsModelEmpty()) {
    MsgShowWarning(QStringLiteral("IMPORTAÇÃO DE MODELO COMPLETO \r\n \r\n Antes de ativar esta funcionalidade, "
                                  "\r\n \r\n por favor certique-se que o modelo não possui objetos"));
    return;
  }
  kModelWindowAccess *access = ModelWindowAccess();
  if (access)
    UndoStack.PushBeforeEdit(*access, undoText);
  // The import is one step of its own, so Redo brings it back. Its closing
  // snapshot is taken as soon as the rows are written, before the end of
  // the run is told: the window painted while that box is up routes its
  // connectors again, and the step holds what the import stored.
  bool closed = false;
  QMetaObject::Connection written;
  if (const auto *importForm = qobject_cast<const TfrmImportModel *>(&form))
    written = connect(importForm, &TfrmImportModel::Imported, this, [this, &closed] {
      if (kModelWindowAccess *now = CurrentModelWindow ? ModelWindowAccess() : nullptr) {
        UndoStack.PushAfterEdit(*now);
        closed = true;
      }
    });
  // The dialog's end is told after the lane arrangement, so that its
  // account sees the model as the user gets it.
  auto *teller = dynamic_cast<kImportEndTeller *>(&form);
  if (teller)
    teller->SetEndToldLater(true);
  // The account holds the file to what the save stored.
  kImportAccount *account = nullptr;
  if (auto *f = qobject_cast<TfrmImportModel *>(&form))
    account = &f->Builder.Account;
  else if (auto *v = qobject_cast<TfrmImportVisio *>(&form))
    account = &v->Account;
  if (account)
    account->SetSave({}, nullptr);
  const bool imported = ExecModal(form) == QDialog::Accepted;
  disconnect(written);
  // The window may have gone while the dialog was open.
  access = CurrentModelWindow ? ModelWindowAccess() : nullptr;
  // A run refused or cancelled leaves the undo history as it was.
  if (access && !closed)
    UndoStack.PushAfterEdit(*access);
  if (imported && access) {
    // The lane arrangement that follows pushes its own step. What the
    // import laid out below its drawing belongs to no lane: the lanes stay
    // out of it.
    const auto *importForm = qobject_cast<const TfrmImportModel *>(&form);
    const auto *visioForm = qobject_cast<const TfrmImportVisio *>(&form);
    // So is what a drawing draws outside all its lanes.
    const QStringList apart = importForm  ? importForm->Builder.UnplacedOccIds
                              : visioForm ? visioForm->Builder.ApartOccIds
                                          : QStringList();
    // Its text boxes stand where the file draws them, in the lane they
    // name: the lanes reach them as they reach its tasks.
    const QStringList held = importForm ? importForm->Builder.TextOccIds : QStringList();
    // Lanes the file draws side by side stay as the import drew them:
    // stacking them would pile them.
    // A drawing's columns are arranged as columns.
    const bool columns = visioForm && visioForm->Builder.LanesAsColumns;
    // A file of our own draws the lanes where the model written had them:
    // they keep the margins they come with.
    kClassSmartModel::LaneArrangement way;
    way.keepStarts = importForm && importForm->Builder.FromOwnFile;
    if (actFormatHorzLanes->isEnabled() && !columns) {
      if (!importForm || !importForm->Builder.LanesSideBySide[0])
        ArrangeLanes(false, apart, held, way);
    } else if (actFormatVertLanes->isEnabled()) {
      if (!importForm || !importForm->Builder.LanesSideBySide[1])
        ArrangeLanes(true, apart, held, way);
    }
    const bool saved = InterchangeHost().SaveOpenModelLayout();
    if (!saved)
      ShowStatus(QStringLiteral(" Modelo não pôde ser salvo: ") + CurrentModelWindow->ModelName);
    if (account && CurrentModelWindow) {
      const QString modelId = CurrentModelWindow->ModelID();
      kAdoQuery *query = &qryAux1;
      account->SetSave(saved ? QString()
                             : QStringLiteral("o repositório recusou a gravação, e o que a janela mostra não foi "
                                              "gravado."),
                       [query, modelId](const TfrmModel &window, kImportStored &stored) {
                         return ReadImportStored(*query, modelId, window, stored);
                       });
    }
  }
  if (teller) {
    teller->TellEnd();
    teller->SetEndToldLater(false);
  }
  if (CurrentModelWindow)
    CurrentModelWindow->viewport()->update();
  UpdateActionStates();
}

void TfrmMDI::actImportXPDLExecute()
{
  ImportModelFromFile(QStringLiteral("actImportXPDL"), ImportXpdlForm(), QStringLiteral("Import from XPDL"));
}

void TfrmMDI::actImportBPMNExecute()
{
  ImportModelFromFile(QStringLiteral("actImportBPMN"), ImportBpmnForm(), QStringLiteral("Import from BPMN"));
}

TfrmImportVisio &TfrmMDI::ImportVisioForm()
{
  if (!frmImportVisio_)
    frmImportVisio_ = new TfrmImportVisio(&InterchangeHost(), &InterchangeHost(), this);
  return *frmImportVisio_;
}

void TfrmMDI::actImportVisioExecute()
{
  ImportModelFromFile(QStringLiteral("actImportVisio"), ImportVisioForm(), QStringLiteral("Import from Visio"), 32);
}

TfrmImportExcel &TfrmMDI::ImportExcelForm()
{
  if (!frmImportExcel_)
    frmImportExcel_ = new TfrmImportExcel(&InterchangeHost(), &InterchangeHost(), &ClipboardImportHost(),
                                          &EditObjectForm(), this);
  return *frmImportExcel_;
}
