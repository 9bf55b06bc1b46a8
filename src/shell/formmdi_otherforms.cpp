// The main window's commands that open forms of other subsystems and are
// not the security and support ones (formmdi_actions.cpp): the model
// picture saved to a file, and which of these commands have their form.
#include <QAction>
#include <QFileDialog>

#include "exportpicture.h"
#include "formcertifyuser.h"
#include "formmdi.h"
#include "messageseam.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_printer.h"
#include "zodov_functions_text.h"

bool TfrmMDI::IsCommandFormAvailable(const QString &actionName) const
{
  if (actionName == QLatin1String("actExportImage"))
    return bool(ModelPictureWriter);
  // A customer manual's command waits for its document's content.
  if (actionName.startsWith(QLatin1String("actExportCustomWord_")))
    return ManualDocumentWritten(actionName);
  return true;
}

QFileDialog &TfrmMDI::ExportPictureDialog()
{
  if (!dlgExportPicture) {
    dlgExportPicture = new QFileDialog(this);
    dlgExportPicture->setObjectName(QStringLiteral("dlgExportPicture"));
    dlgExportPicture->setAcceptMode(QFileDialog::AcceptSave);
    dlgExportPicture->setFileMode(QFileDialog::AnyFile);
    dlgExportPicture->setNameFilters({QStringLiteral("JPG (*.jpg *.JPG)"), QStringLiteral("EMF (*.emf *.EMF)"),
                                      QStringLiteral("BMP (*.bmp *.BMP)")});
    dlgExportPicture->setDirectory(QDir::homePath());
    // The extension follows the filter the user picks.
    connect(dlgExportPicture, &QFileDialog::filterSelected, this, [this](const QString &filter) {
      const int index = dlgExportPicture->nameFilters().indexOf(filter) + 1;
      dlgExportPicture->setDefaultSuffix(PictureExtensionForFilter(index));
    });
  }
  return *dlgExportPicture;
}

int TfrmMDI::ExportPictureFilterIndex()
{
  QFileDialog &dialog = ExportPictureDialog();
  return dialog.nameFilters().indexOf(dialog.selectedNameFilter()) + 1;
}

void TfrmMDI::PrepareExportPictureDialog()
{
  QFileDialog &dialog = ExportPictureDialog();
  dialog.setDefaultSuffix(PictureExtensionForFilter(ExportPictureFilterIndex()));
  const QString caption = StrReplaceLineBreaks(actExportImage->text()).simplified();
  dialog.setWindowTitle(StrLetterSpaceTitle(caption, true));
  dialog.selectFile(ProposedPictureFileName(OpenModelName()));
}

void TfrmMDI::actExportImageExecute()
{
  HideFloatingPalette();
  // The right is checked again: a disabled button is not the only way in.
  if (!HasRight(34) || !IsCommandFormAvailable(QStringLiteral("actExportImage")) || !PrinterIsInstalled(true))
    return;
  if (CurrentModelWindow)
    actModelSaveExecute();
  PrepareExportPictureDialog();
  QFileDialog &dialog = ExportPictureDialog();
  if (ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    ModelPictureWriter(CurrentExplorerModelID(), dialog.selectedFiles().constFirst(), 100);
  UpdateActionStates();
}
