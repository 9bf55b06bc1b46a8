// The main window as the document exporters, the manuals and the site see
// it: pictures of models and the window around a run.
#include "formmdi.h"
#include "formmodel.h"
#include "formprintpreview.h"
#include "modelpicturehost.h"
#include "officewindowhost.h"

// Serves the exporters' two interfaces with one adapter over the main window. Requests are
// forwarded to TfrmMDI, except run pictures, which go through its print preview form. The adapter
// keeps just a reference to the window, so it must not be used after the window is gone. Both
// accessors at the end pass the same slot, so the first request makes the object and later ones,
// through either interface, get that one.
class kMdiOfficeHost : public kModelPictureHost, public kOfficeWindowHost {
 public:
  explicit kMdiOfficeHost(TfrmMDI &mdi) : mdi_(mdi) {}

  bool SaveModelImage(const QString &modelId, const QString &fileName, int zoom) override
  {
    return mdi_.SaveModelImage(modelId, fileName, zoom);
  }
  bool SaveRunModelImage(const QString &modelId, const QString &fileName, int zoom) override
  {
    return mdi_.PrintPreviewForm().SaveModelImageForRun(modelId, fileName, zoom);
  }
  bool SaveModelImageWithSize(const QString &modelId, const QString &fileName, int zoom, QPoint &origin) override
  {
    return mdi_.SaveModelImageWithSize(modelId, fileName, zoom, origin);
  }
  bool SaveWebsiteModelImage(const QString &modelId, const QString &fileName, int zoom, QPoint &origin,
                             WebsiteImageFailure &why) override
  {
    // Result 1 is success, 0 means no occurrences and -1 too large. Whatever else comes back, -2
    // for example, is reported as a failed write.
    const int r = mdi_.SaveWebsiteModelImage(modelId, fileName, zoom, origin);
    why = r == 1 ? WebsiteImageFailure::None
                 : r == 0 ? WebsiteImageFailure::NoOccurrences
                          : r == -1 ? WebsiteImageFailure::TooLarge : WebsiteImageFailure::WriteFailed;
    return r == 1;
  }

  void HideFloatingPalette() override { mdi_.HideFloatingPalette(); }
  void SaveAndCloseCurrentModel() override
  {
    // Without an open model this does nothing.
    if (mdi_.CurrentModelWindow)
      mdi_.actModelCloseExecute();
  }
  void ShowStatus(const QString &text) override { mdi_.ShowStatus(text); }
  void UpdateActionStates() override { mdi_.UpdateActionStates(); }
  SkinDialogColors DialogColors() override { return mdi_.DialogColors(); }
  QWidget *MainWindow() override { return &mdi_; }

 private:
  TfrmMDI &mdi_;
};

static kMdiOfficeHost &OfficeHostOf(TfrmMDI &mdi, std::shared_ptr<kMdiOfficeHost> &slot)
{
  if (!slot)
    slot = std::make_shared<kMdiOfficeHost>(mdi);
  return *slot;
}

kModelPictureHost &TfrmMDI::ModelPictureHost() { return OfficeHostOf(*this, OfficeHost_); }

kOfficeWindowHost &TfrmMDI::OfficeWindowHost() { return OfficeHostOf(*this, OfficeHost_); }
