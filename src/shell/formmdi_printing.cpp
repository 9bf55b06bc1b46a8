// The main window's print command, the model picture on the clipboard, and
// the picture service the exporters use; all of them through the print
// preview form, which reads the model from the repository.
#include <QAction>
#include <QPointer>
#include <algorithm>

#include "formcertifyuser.h"
#include "formmdi.h"
#include "formmodel.h"
#include "formprintpreview.h"
#include "messageseam.h"
#include "reportshost.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_printer.h"

namespace {

// What the preview reads of the main window.
class kMdiPrintHost : public kPrintPreviewHost {
 public:
  explicit kMdiPrintHost(TfrmMDI &mdi) : mdi_(mdi) {}
  const kClassMethodology *Methodology() const override { return &mdi_.Methodology; }
  // An index with no entry yields a null QImage through value(), so the preview can ask for any
  // icon number without a range check here.
  QImage TaskIcon(int index) const override { return mdi_.imgObjectIcon.value(index); }
  int StatusImageCount() const override { return int(mdi_.imgObjectStatus.size()); }
  QImage StatusImage(int index) const override { return mdi_.imgObjectStatus.value(index); }
  bool ShowConnectorValues() const override { return mdi_.actOptionsFTE && mdi_.actOptionsFTE->isChecked(); }
  QString PrintCommandCaption() const override { return mdi_.actExportPrinter ? mdi_.actExportPrinter->text() : QString(); }

 private:
  TfrmMDI &mdi_;
};

}  // namespace

bool TfrmMDI::HasRight(int number) const
{
  // The form pointer is tested first, so before the certification form exists, or while nobody is
  // logged in, every right is refused.
  return frmCertifyUser && frmCertifyUser->CertifyUser.LoggedIn && frmCertifyUser->CertifyUser.Right(number);
}

TfrmPrintPreview &TfrmMDI::PrintPreviewForm()
{
  // Built on first use and then reused, so settings from one run are still there in the next. The
  // host is kept in a member because the form receives only a raw pointer to it.
  if (!frmPrintPreview) {
    PrintPreviewHost_ = std::make_unique<kMdiPrintHost>(*this);
    frmPrintPreview = new TfrmPrintPreview(this);
    frmPrintPreview->SetQueries(&qryPrintMain, &qryPrintAux);
    frmPrintPreview->SetHost(PrintPreviewHost_.get());
  }
  return *frmPrintPreview;
}

bool TfrmMDI::SaveModelImage(const QString &modelId, const QString &fileName, int zoom)
{
  return PrintPreviewForm().SaveModelImage(modelId, fileName, zoom);
}

bool TfrmMDI::SaveModelImageWithSize(const QString &modelId, const QString &fileName, int zoom, QPoint &origin)
{
  origin = QPoint(0, 0);
  const bool ok = SaveModelImage(modelId, fileName, zoom);
  // The picture's top-left in model units (truncated toward zero).
  const int z = std::clamp(zoom, 15, 300);
  // DrawOrigin is read after the save, from the same form that drew the picture. At zoom 150 a
  // DrawOrigin.x of -100 gives -66; a zoom of 10 is divided as 15. Zoom 0 leaves the origin at (0,
  // 0) even when the save succeeds.
  if (ok && zoom != 0)
    origin = QPoint(PrintPreviewForm().DrawOrigin.x() * 100 / z, PrintPreviewForm().DrawOrigin.y() * 100 / z);
  return ok;
}

int TfrmMDI::SaveWebsiteModelImage(const QString &modelId, const QString &fileName, int zoom, QPoint &origin)
{
  origin = QPoint(0, 0);
  const int r = PrintPreviewForm().SaveModelImageForWebsite(modelId, fileName, zoom);
  const int z = std::clamp(zoom, 15, 300);
  // Only result 1 sets the origin; any other code goes back to the caller unchanged with (0, 0).
  if (r == 1 && zoom != 0)
    origin = QPoint(PrintPreviewForm().DrawOrigin.x() * 100 / z, PrintPreviewForm().DrawOrigin.y() * 100 / z);
  return r;
}

void TfrmMDI::actExportPrinterExecute()
{
  HideFloatingPalette();
  if (!HasRight(14))
    return;
  if (!CurrentModelWindow) {
    ShowStatus(QStringLiteral(" Modelo a ser impresso não encontrado "));
    return;
  }
  if (!PrinterIsInstalled(true))
    return;
  // Save first, since the preview reads the model from the repository and not from the open
  // window.
  actModelSaveExecute();
  // QPointer turns null if the window is destroyed, which is why it is tested here and again after
  // the modal preview.
  QPointer<TfrmModel> window = CurrentModelWindow;
  if (!window)
    return;
  TfrmPrintPreview &form = PrintPreviewForm();
  form.ModelID = window->ModelID();
  form.InitialScale = window->PrintScale;
  form.InitialOrientation = window->PrintLandscape ? 1 : 0;
  // Cleared before each run because the form is reused; an earlier true would otherwise write the
  // settings back again.
  form.SaveOnClose = false;
  const QRect g = geometry();
  form.setGeometry(g.x() + 8, g.y() + 8, g.width() - 16, g.height() - 16);
  ExecModal(form);
  // Scale and orientation go back to the window only as an unsaved change, marked by Modified.
  if (form.SaveOnClose && window) {
    window->PrintScale = form.ScalePercent;
    window->PrintLandscape = form.Orientation == 1;
    window->Modified = true;
    window->update();
  }
  UpdateActionStates();
}

void TfrmMDI::actExportClipboardExecute()
{
  HideFloatingPalette();
  if (!HasRight(15) || !PrinterIsInstalled(true))
    return;
  // An open model window is optional here: without one, the model selected by
  // CurrentExplorerModelID is copied as stored.
  if (CurrentModelWindow)
    actModelSaveExecute();
  if (PrintPreviewForm().CopyModelImageToClipboard(CurrentExplorerModelID(), 100) == 1)
    MsgShowInfo(QStringLiteral(" IMAGEM DO MODELO \r\n \r\n A imagem do modelo foi copiada para a área de "
                               "transferência. \r\n \r\n Para colá-la em outro aplicativo, use CONTROL+V "));
  UpdateActionStates();
}
