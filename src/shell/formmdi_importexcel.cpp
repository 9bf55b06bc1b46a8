// The spreadsheet-cell import into the open model: the ribbon's command,
// which hands the dialog its anchor and brackets it in one undo step, the
// canvas menu's entry, which does neither, and the main window as the
// dialog sees it.
#include <QAction>
#include <QMenu>

#include "clipboardimporthost.h"
#include "formimportexcel.h"
#include "formmdi.h"
#include "formmodel.h"
#include "kclassimportbuilder.h"
#include "messageseam.h"

class kMdiClipboardImportHost : public kClipboardImportHost {
 public:
  explicit kMdiClipboardImportHost(TfrmMDI &mdi) : mdi_(mdi) {}
  std::uint8_t DefaultActivityType(std::uint8_t modelType) override { return mdi_.GetDefaultActivityType(modelType); }
  int HorzSpacingPixels() override { return mdi_.GetHorzSpacingPixels(); }
  int VertSpacingPixels() override { return mdi_.GetVertSpacingPixels(); }
  void ReapplyLaneFormat() override { mdi_.ReapplyLaneFormat(); }

 private:
  TfrmMDI &mdi_;
};

kClipboardImportHost &TfrmMDI::ClipboardImportHost()
{
  if (!ClipboardImportHost_)
    ClipboardImportHost_ = std::make_shared<kMdiClipboardImportHost>(*this);
  return *ClipboardImportHost_;
}

QAction *TfrmMDI::ImportFromClipboardAction()
{
  if (!ImportfromClipboard1) {
    ImportfromClipboard1 = new QAction(QStringLiteral("Importar do clipboard"), this);
    ImportfromClipboard1->setObjectName(QStringLiteral("ImportfromClipboard1"));
    ImportfromClipboard1->setToolTip(QStringLiteral("Importar objetos de células copiadas de uma planilha"));
    connect(ImportfromClipboard1, &QAction::triggered, this, &TfrmMDI::ImportfromClipboard1Click);
  }
  return ImportfromClipboard1;
}

void TfrmMDI::AddImportFromClipboardEntry(QMenu &popup)
{
  QAction *entry = ImportFromClipboardAction();
  if (popup.actions().contains(entry))
    return;
  popup.addSeparator();
  popup.addAction(entry);
}

void TfrmMDI::actImportExcelExecute()
{
  HideFloatingPalette();
  if (!IsCommandFormAvailable(QStringLiteral("actImportExcel")) || !CurrentModelWindow)
    return;
  // A disabled button is not the only way in: right and lock are read again.
  if (!HasRight(29) || !CurrentModelEditable || !CurrentModelWindow->Editable)
    return;
  TfrmImportExcel &form = ImportExcelForm();
  form.SetAnchor(CurrentModelWindow->GetSingleSelectedObject());
  CurrentModelWindow->UnselectAll();
  CurrentModelWindow->viewport()->update();
  ShowActionHint(actImportExcel);
  kModelWindowAccess *access = ModelWindowAccess();
  if (access)
    UndoStack.PushBeforeEdit(*access, QStringLiteral("Import from Excel"));
  ExecModal(form);
  // The anchor belongs to this opening only.
  form.SetAnchor(nullptr);
  // The window may have gone while the dialog was open.
  access = CurrentModelWindow ? ModelWindowAccess() : nullptr;
  if (access) {
    // A lane arrangement that runs takes the step's closing snapshot; an
    // import that wrote nothing leaves the undo history as it was.
    if (!ReapplyLaneFormat())
      UndoStack.PushAfterEdit(*access);
    // Saved rather than opened again: opening clears the undo stack, and
    // with it the step just closed.
    if (CurrentModelWindow->Editable && !SaveAndCloseModel(CurrentModelWindow, false))
      ShowStatus(QStringLiteral(" Modelo não pôde ser salvo: ") + CurrentModelWindow->ModelName);
  }
  if (CurrentModelWindow)
    CurrentModelWindow->viewport()->update();
  UpdateActionStates();
}

void TfrmMDI::ImportfromClipboard1Click()
{
  if (!CurrentModelWindow || !CurrentModelEditable || !CurrentModelWindow->Editable ||
      !HasRight(29))
    return;
  CurrentModelWindow->UnselectAll();
  TfrmImportExcel &form = ImportExcelForm();
  form.SetAnchor(nullptr);
  ExecModal(form);
  UpdateActionStates();
}
