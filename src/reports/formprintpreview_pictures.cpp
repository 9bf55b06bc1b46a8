// Model pictures: the whole model cut to its extent, saved as BMP, JPEG or
// EMF, or put on the clipboard, without showing the form.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMimeData>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "formprintpreview.h"
#include "zcanvas.h"
#include "zodov_functions_canvas.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_pictures.h"

namespace {

// Hourglass and a disabled scale list while a picture is made.
class BusyScope {
 public:
  // Keeps a plain pointer, so the widget must outlive the scope.
  explicit BusyScope(QWidget *scale) : scale_(scale)
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    scale_->setEnabled(false);
  }
  // Runs on early returns and exceptions too, which keeps the cursor stack balanced.
  ~BusyScope()
  {
    scale_->setEnabled(true);
    QApplication::restoreOverrideCursor();
  }
  // A copy would restore the cursor twice for one setting.
  BusyScope(const BusyScope &) = delete;
  BusyScope &operator=(const BusyScope &) = delete;

 private:
  QWidget *scale_;
};

}  // namespace

// Joins the areas the drawn texts covered, in pixels of the recording, and widens ModelExtent if
// they leave it. True means the recording is too small and must be made again. It needs a finished
// DrawModel, since the text areas come from drawing.
bool TfrmPrintPreview::GrowExtentToTexts()
{
  QRect reach;
  // Bounded by the count and by the list's real size, in case the two differ.
  for (int i = 0; i < ObjectCount && i < int(PrintObj.size()); ++i)
    reach |= PrintObj[std::size_t(i)].TextReach;
  for (int i = 0; i < CxnCount && i < int(PrintCxn.size()); ++i)
    reach |= PrintCxn[std::size_t(i)].TextReach;
  const QRect inside(0, 0, DrawRect.Width(), DrawRect.Height());
  const double f = Preview.EffectiveScale;
  if (reach.isEmpty() || inside.contains(reach) || f <= 0)
    return false;
  // A few pixels of white beyond the outermost glyph; model units rounded
  // outward, so the scaled extent holds it again.
  constexpr int kPad = 4;
  const double left = DrawOrigin.x() + reach.left() - kPad, top = DrawOrigin.y() + reach.top() - kPad;
  // QRect::right() is the last pixel inside, hence the extra 1. With origin 100, right 499 and
  // scale 1.5, the edge is 604, and 604 / 1.5 rounds up to 403; scaled again and cut, that is 604,
  // so the text still fits.
  const double right = DrawOrigin.x() + reach.right() + 1 + kPad, bottom = DrawOrigin.y() + reach.bottom() + 1 + kPad;
  // Limited before the conversion, because a double outside the range of int has no defined
  // result.
  const auto clampInt = [](double v) { return int(std::clamp(v, -1e9, 1e9)); };
  // Minimum and maximum let the extent grow but never shrink.
  ModelExtent.l = std::min(ModelExtent.l, clampInt(std::floor(left / f)));
  ModelExtent.t = std::min(ModelExtent.t, clampInt(std::floor(top / f)));
  ModelExtent.r = std::max(ModelExtent.r, clampInt(std::ceil(right / f)));
  ModelExtent.b = std::max(ModelExtent.b, clampInt(std::ceil(bottom / f)));
  return true;
}

// Records the model at its own extent, in up to three rounds: the first, one more if an object
// widened the extent, and one more if a text did. The form is refreshed only when it is visible.
void TfrmPrintPreview::actPreviewVirtualExecute()
{
  const int orientation = rdbPortrait->isChecked() ? 0 : 1;
  if (PrepareLayout(ModelID, orientation, false, false)) {
    // A nearly white dot at the corner keeps the picture's origin.
    CanvasSetPlainPen(drawCanvas_, 1, pmCopy, psSolid, 0xFFFFFE);
    drawCanvas_->MoveTo(0, 0);
    drawCanvas_->LineTo(0, 1);
    if (!DrawModel()) {
      // Without it PrepareLayout would refuse a second round at the same scale.
      NeedsLayout = true;
      FinishDrawing();
      if (PrepareLayout(ModelID, orientation, false, false))
        DrawModel();
    }
    // Captions beside or below their shapes may reach past the extent of
    // the shapes: the picture holds every text it draws.
    if (GrowExtentToTexts()) {
      NeedsLayout = true;
      FinishDrawing();
      if (PrepareLayout(ModelID, orientation, false, false)) {
        // A new recording starts empty, so the corner dot has to be drawn again.
        CanvasSetPlainPen(drawCanvas_, 1, pmCopy, psSolid, 0xFFFFFE);
        drawCanvas_->MoveTo(0, 0);
        drawCanvas_->LineTo(0, 1);
        DrawModel();
      }
    }
    FinishDrawing();
    if (isVisible())
      ShowPicture();
  }
  NeedsLayout = false;
}

// Loads a model and records it. A model without objects gives false before any drawing.
bool TfrmPrintPreview::RenderModelImage(const QString &modelId, int zoom)
{
  ModelID = modelId;
  LoadObjects(ModelID);
  if (ObjectCount <= 0)
    return false;
  LoadConnectors(ModelID);
  LoadModelExtent(ModelID, AutoHeader);
  LoadModelName();
  // Zoom is held between 15 and 300, so 500 is set as "300 %".
  SetScaleText(QString::number(std::clamp(zoom, 15, 300)) + QStringLiteral(" %"));
  // Another model may come with the same scale, which alone would not cause a new layout.
  NeedsLayout = true;
  actPreviewVirtualExecute();
  return true;
}

bool TfrmPrintPreview::SaveModelImage(const QString &modelId, const QString &fileName, int zoom)
{
  try {
    // Declared inside the try block, so the cursor and list are restored before the handler
    // returns.
    BusyScope busy(cboScale);
    if (!RenderModelImage(modelId, zoom))
      return false;
    return WriteModelImageFile(fileName.trimmed());
  } catch (...) {
    return false;
  }
}

// Works like SaveModelImage but passes the NewPrivate mode on for an EMF target.
bool TfrmPrintPreview::SaveModelImageForRun(const QString &modelId, const QString &fileName, int zoom)
{
  try {
    BusyScope busy(cboScale);
    if (!RenderModelImage(modelId, zoom))
      return false;
    return WriteModelImageFile(fileName.trimmed(), kEmfFileWrite::NewPrivate);
  } catch (...) {
    return false;
  }
}

// Gives 0 for a model without objects, -1 after an exception, and otherwise the JPEG writer's own
// result. It neither changes the cursor nor falls back to EMF.
int TfrmPrintPreview::SaveModelImageForWebsite(const QString &modelId, const QString &fileName, int zoom)
{
  try {
    if (!RenderModelImage(modelId, zoom))
      return 0;
    return MetafileSaveAsJpegFullSize(&Metafile, fileName.trimmed());
  } catch (...) {
    return -1;
  }
}

bool TfrmPrintPreview::WriteModelImageFile(const QString &name, kEmfFileWrite emfWrite)
{
  // The last four characters count as the extension: "plan.bmp" gives the base "plan", the type
  // ".BMP" and the fallback "plan.EMF". A shorter name leaves an empty base.
  const QString base = name.left(std::max<qsizetype>(0, name.size() - 4));
  const QString ext = name.right(4).toUpper();
  const QString emf = base + QStringLiteral(".EMF");
  const int width = Metafile.Width(), height = Metafile.Height();
  auto fallBack = [&](const QString &message) {
    // The bitmap writers may have shrunk the picture while trying.
    Metafile.SetWidth(width);
    Metafile.SetHeight(height);
    if (!Metafile.SaveToEmfFile(emf))
      return false;
    // The message is shown under the normal cursor. The wait cursor is set again afterwards
    // because the caller's BusyScope will still remove one.
    QApplication::restoreOverrideCursor();
    MsgShowInfo(message + QStringLiteral("\r\n\r\n") + MsgSavedAsEmf + QStringLiteral("\r\n\r\n ") + emf);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return true;
  };
  if (ext == QStringLiteral(".BMP"))
    return MetafileSaveAsBitmap(&Metafile, name) || fallBack(MsgNoMemoryBmp);
  if (ext == QStringLiteral("JPEG") || ext == QStringLiteral(".JPG"))
    return MetafileSaveAsJpeg(&Metafile, name) || fallBack(MsgNoMemoryJpg);
  if (ext == QStringLiteral(".EMF"))
    return Metafile.SaveToEmfFile(name, emfWrite);
  // An unknown extension is replaced: "plan.png" is saved as "plan.EMF".
  return Metafile.SaveToEmfFile(emf);
}

int TfrmPrintPreview::CopyModelImageToClipboard(const QString &modelId, int zoom)
{
  try {
    BusyScope busy(cboScale);
    ModelID = modelId;
    LoadSequence();
    SetScaleText(QString::number(std::clamp(zoom, 15, 300)) + QStringLiteral(" %"));
    NeedsLayout = true;
    actPreviewVirtualExecute();
    QImage image;
    // Image and metafile bytes are both made before the clipboard is touched, so a failure leaves
    // its old content in place.
    if (!MetafileRenderToBitmap(&Metafile, &image, 24))
      return 0;
    // The metafile under the names other programs read it by, beside the
    // image for those that take pictures only.
    const QByteArray emf = Metafile.EmfBytes();
    if (emf.isEmpty())
      return 0;
    auto *data = new QMimeData;
    data->setImageData(image);
    data->setData(QStringLiteral("image/emf"), emf);
    data->setData(QStringLiteral("image/x-emf"), emf);
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // The clipboard takes ownership of the data, so it is not deleted here.
    clipboard->setMimeData(data);
    return 1;
  } catch (...) {
    return 0;
  }
}
