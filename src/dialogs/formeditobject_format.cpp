/*
 * Drives the appearance controls of the object dialog and its picture. Border, font and size
 * values are turned into list positions and back, colours are kept on the swatch frames
 * themselves, and the default actions refill the controls from the occurrence's type. The Fill
 * methods have to run before the matching Select methods, which search or index the filled lists.
 * The picture is held in memory with a changed flag; choosing or clearing one touches only that
 * state and the controls, and SaveImage hands it to the repository.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QToolButton>

#include "adoquery.h"
#include "comtobj.h"
#include "formeditobject.h"
#include "kclassmethodology.h"
#include "kclassstream.h"
#include "kzorv_methodology_fonts.h"
#include "kzorv_methodology_types.h"
#include "objectimages.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_messages.h"

namespace {

// Must stay ascending: SelectFontSize stops at the first entry that is not below the wanted size.
// The combo is filled in this order, so a combo index is also an index into this table.
constexpr int kFontSizes[36] = {7,  8,  9,  10, 11, 12, 13, 14, 15, 16,  17,  18,  19,  20,  22,  24,  26,  28,
                                30, 32, 36, 40, 44, 48, 56, 64, 72, 80, 90, 100, 110, 120, 140, 160, 180, 200};

// LoadImage and SaveImage both take their stream settings from here, so reading and writing agree
// on the blob format.
kClassStream PictureStream()
{
  kClassStream s;
  s.StoreBlobsAsHex = true;
  return s;
}

}  // namespace

void TfrmEditObject::FillBorderWidths()
{
  cboBorderWidth->clear();
  // Index i stands for width i + 1; SelectBorderWidth and GetBorderWidth depend on this.
  for (int i = 1; i <= 20; ++i)
    cboBorderWidth->addItem(QString::number(i));
}

void TfrmEditObject::FillFontSizes()
{
  cboFontSize->clear();
  for (int s : kFontSizes)
    cboFontSize->addItem(QString::number(s));
}

void TfrmEditObject::FillFontNames()
{
  const QStringList families = QFontDatabase::families();
  // Only the counts are compared, which spares the slow refill. A name appended by SelectFontName
  // makes them differ and so forces one.
  if (cboFontName->count() == families.size())
    return;  // unchanged since the last preparation
  cboFontName->clear();
  for (const QString &f : families) {
    cboFontName->addItem(f);
    cboFontName->setItemData(cboFontName->count() - 1, QFont(f), Qt::FontRole);
  }
}

void TfrmEditObject::SetBorderLineCaptions()
{
  // The position is the stored line code, 0 for solid to 5 for invisible, so the order must not
  // change.
  static const char *items[6] = {"Sólida", "Traço", "Ponto", "Traço Ponto", "Traço Ponto Ponto", "Invisível"};
  for (int i = 0; i < 6 && i < cboBorderLine->count(); ++i)
    cboBorderLine->setItemText(i, QString::fromUtf8(items[i]));
}

void TfrmEditObject::SelectBorderLine(int code)
{
  // A code outside 1 to 5 falls back to 0, the solid line.
  borderLineIndex_ = code >= 1 && code <= 5 ? code : 0;
  cboBorderLine->setCurrentIndex(borderLineIndex_);
}

int TfrmEditObject::GetBorderLine() const
{
  const int i = cboBorderLine->currentIndex();
  return i >= 1 && i <= 5 ? i : 0;
}

void TfrmEditObject::SelectBorderWidth(int width)
{
  // Widths below 1 select the first item. Above 20 nothing is selected, and GetBorderWidth then
  // answers 2.
  cboBorderWidth->setCurrentIndex(width > 20 ? -1 : std::max(width, 1) - 1);
}

int TfrmEditObject::GetBorderWidth() const
{
  const int i = cboBorderWidth->currentIndex();
  return i < 0 ? 2 : i + 1;
}

void TfrmEditObject::SelectFontName(const QString &name)
{
  // The match ignores case, so a stored "ARIAL" finds "Arial".
  const QString wanted = name.toUpper();
  for (int i = 0; i < cboFontName->count(); ++i)
    if (cboFontName->itemText(i).toUpper() == wanted) {
      cboFontName->setCurrentIndex(i);
      return;
    }
  // A stored font this machine lacks is shown, and kept, by its name (the
  // drawing substitutes it); the list is filled afresh at the next use.
  if (!name.trimmed().isEmpty()) {
    cboFontName->addItem(name);
    cboFontName->setCurrentIndex(cboFontName->count() - 1);
    return;
  }
  cboFontName->setCurrentIndex(-1);
}

QString TfrmEditObject::GetFontName() const
{
  return cboFontName->currentIndex() < 0 ? QStringLiteral("Verdana") : cboFontName->currentText();
}

void TfrmEditObject::SelectFontSize(int size)
{
  // A size not in the table moves up to the next one: 21 selects 22. Above 200 nothing is
  // selected, and GetFontSize then answers 11.
  for (int i = 0; i < 36; ++i)
    if (kFontSizes[i] >= size) {
      cboFontSize->setCurrentIndex(i);
      return;
    }
  cboFontSize->setCurrentIndex(-1);
}

int TfrmEditObject::GetFontSize() const
{
  const int i = cboFontSize->currentIndex();
  return i < 0 || i >= 36 ? 11 : kFontSizes[i];
}

void TfrmEditObject::SetSwatch(QFrame *swatch, std::int32_t color)
{
  // The property holds the exact colour number that SwatchColor reads back; the palette is only
  // for display. Both are set here so that they cannot drift apart.
  swatch->setProperty("zorvColor", int(color));
  QPalette pal = swatch->palette();
  pal.setColor(QPalette::Window, ColorToQColor(color));
  swatch->setPalette(pal);
}

std::int32_t TfrmEditObject::SwatchColor(const QFrame *swatch) const { return swatch->property("zorvColor").toInt(); }

void TfrmEditObject::ChangeSwatchColor(QFrame *swatch)
{
  const std::int32_t start = SwatchColor(swatch);
  std::int32_t chosen = start;
  if (chooseColor_) {
    chosen = chooseColor_(start);
  } else {
    const QColor c = QColorDialog::getColor(ColorToQColor(start), this);
    // An invalid colour means the user cancelled, and the start colour stays. Red goes into the
    // lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
    if (c.isValid())
      chosen = c.red() + c.green() * 256 + c.blue() * 65536;
  }
  SetSwatch(swatch, chosen);
}

// The slot can also be called directly, without the action, so the enabled state is tested here
// too.
void TfrmEditObject::actChangeColorObjectExecute() { if (actChangeColorObject->isEnabled()) ChangeSwatchColor(shpColorObject); }
void TfrmEditObject::actChangeColorHeadExecute() { if (actChangeColorHead->isEnabled()) ChangeSwatchColor(shpColorHead); }
void TfrmEditObject::actChangeColorBorderExecute() { if (actChangeColorBorder->isEnabled()) ChangeSwatchColor(shpColorBorder); }
void TfrmEditObject::actChangeColorFontExecute() { if (actChangeColorFont->isEnabled()) ChangeSwatchColor(shpColorFont); }

void TfrmEditObject::actDefaultSizeExecute()
{
  if (!object_)
    return;
  if (NotationIsPoolOrLaneType(object_->cObjOccType)) {
    // Pools and lanes keep their width and height; only the head is reset. isHidden tells whether
    // the field itself was hidden, even while its page is not in front, where isVisible would be
    // false.
    if (!edtLaneHead->isHidden())
      edtLaneHead->setText(object_->cObjectType == 201 ? QStringLiteral("56") : QStringLiteral("112"));
  } else {
    const QSize s = methodology_->GetObjectTypeSize(object_->cObjOccType);
    edtWidth->setText(QString::number(s.width()));
    edtHeight->setText(QString::number(s.height()));
  }
  EditFocusAtEnd(edtWidth);
}

void TfrmEditObject::actDefaultColorExecute()
{
  if (!object_)
    return;
  SetSwatch(shpColorObject, methodology_->GetObjectTypeColor(object_->cObjOccType));
  // The head takes the object type's colour when the occurrence type differs from it, otherwise a
  // fixed light yellow (red 255, green 255, blue 102).
  if (!shpColorHead->isHidden())
    SetSwatch(shpColorHead, object_->cObjectType != object_->cObjOccType
                                ? methodology_->GetObjectTypeColor(object_->cObjectType)
                                : std::int32_t(0x66FFFF));
}

void TfrmEditObject::actDefaultBorderExecute()
{
  if (!object_)
    return;
  cboBorderLine->setCurrentIndex(0);
  borderLineIndex_ = 0;
  SelectBorderWidth(2);
  SetSwatch(shpColorBorder, methodology_->GetObjectLineColor(object_->cObjOccType));
  ckbBorderShadow->setChecked(methodology_->GetObjectTypeDrawShadow(object_->cObjOccType));
  ckbBorderFuzzy->setChecked(methodology_->GetObjectTypeDraw3D(object_->cObjOccType));
}

void TfrmEditObject::actDefaultFontExecute()
{
  if (!object_)
    return;
  SelectFontName(QStringLiteral("Verdana"));
  SelectFontSize(NotationDefaultFontSize(object_->cObjOccType));
  SetSwatch(shpColorFont, NotationDefaultFontColor(object_->cObjOccType));
  ckbFontBold->setChecked(true);
  ckbFontItalic->setChecked(false);
}

// A refusal leaves the current picture, the changed flag and the controls as they were, since they
// are assigned only after the last test.
bool TfrmEditObject::LoadImageFile(const QString &fileName)
{
  // The size is read from the header first: a huge picture is refused
  // before it is decoded.
  QImageReader reader(fileName);
  const QSize size = reader.size();
  // The limit equals 640 x 480 pixels. The product is formed in 64 bits because large header
  // values would overflow an int.
  if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels) {
    MsgShowWarning(MsgImageTooBig);
    return false;
  }
  QImage image;
  if (!QFileInfo(fileName).isFile() || !reader.read(&image) || image.isNull()) {
    MsgShowWarning(MsgImageUnreadable);
    return false;
  }
  // Some formats give no size before decoding, so the limit is tested again on the decoded image.
  if (qint64(image.width()) * image.height() > kMaxPixels) {
    MsgShowWarning(MsgImageTooBig);
    return false;
  }
  picture_ = image;
  imgBlob->setPixmap(QPixmap::fromImage(picture_));
  imageChanged_ = true;
  ckbDisplayName->setChecked(false);
  UpdateImageArea();
  return true;
}

void TfrmEditObject::actImageChangeExecute()
{
  if (!actImageChange->isEnabled())
    return;
  const QString file = chooseFile_(QStringLiteral(" D E F I N I R   I M A G E M"),
                                   QStringLiteral("Arquivos Bitmap (*.bmp)"),
                                   QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                       QStringLiteral("/Image"));
  if (file.isEmpty())
    return;
  LoadImageFile(file);
}

void TfrmEditObject::actImageClearExecute()
{
  if (!actImageClear->isEnabled())
    return;
  picture_ = QImage();
  imgBlob->clear();
  UpdateImageArea();
  // Without a picture the name is shown again, except for free shapes.
  ckbDisplayName->setChecked(!(object_ && NotationIsFreeShapeType(object_->cObjOccType)));
  imageChanged_ = true;
}

void TfrmEditObject::UpdateImageArea()
{
  // The size labels and buttons belong to the panel and disappear with it.
  if (pnlImage->isHidden()) {
    txtImgWidth->hide();
    txtImgHeight->hide();
    btnChangeImage->hide();
    btnClearImage->hide();
    return;
  }
  const int panelWidth = 140;
  if (!picture_.isNull()) {
    txtImgWidth->setText(QString::number(picture_.width()));
    txtImgHeight->setText(QString::number(picture_.height()));
    txtImgWidth->show();
    txtImgHeight->show();
    actImageClear->setEnabled(editable_ && canCreateDefinition_);
    bool okW = false, okH = false;
    int w = edtWidth->text().toInt(&okW);
    int h = edtHeight->text().toInt(&okH);
    if (!okW || !okH || w <= 0 || h <= 0) {
      w = 140;
      h = 100;
    }
    // The panel keeps the object's proportions at a fixed width: 200 x 100 gives 100 * 140 / 200 =
    // 70. A tall 50 x 100 would give 280 and is cut to 200.
    const int height = std::clamp(h * panelWidth / w, 1, 200);
    pnlImage->resize(panelWidth, height);
  } else {
    txtImgWidth->hide();
    txtImgHeight->hide();
    pnlImage->resize(panelWidth, 100);
    actImageClear->setEnabled(false);
  }
  imgBlob->setGeometry(0, 0, pnlImage->width(), pnlImage->height());
  btnChangeImage->setVisible(actImageChange->isVisible());
  // Follows the enabled state set in the branches above, so it has to come after them.
  btnClearImage->setVisible(actImageClear->isEnabled());
  // The bottom edge stays 3 pixels above the change button, so a taller panel grows upwards.
  pnlImage->move(pnlImage->x(), btnChangeImage->y() - 3 - pnlImage->height());
}

void TfrmEditObject::LoadImage(const QString &objectId)
{
  // The dialog is reused, so the previous object's picture is dropped first; an object without one
  // then shows none.
  imageChanged_ = false;
  picture_ = QImage();
  imgBlob->clear();
  QImage image;
  if (::LoadObjectImage(PictureStream(), *query_, objectId, image) && !image.isNull()) {
    picture_ = image;
    imgBlob->setPixmap(QPixmap::fromImage(picture_));
  }
}

bool TfrmEditObject::SaveImage(const QString &objectId)
{
  // After a clear, picture_ is a null image and is passed on as such. The changed flag is left
  // alone here.
  return ::SaveObjectImage(PictureStream(), *query_, objectId, picture_);
}
