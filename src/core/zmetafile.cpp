#include "zmetafile.h"

#include <QPainter>

#include "emfwriter.h"
#include "zcanvas.h"

namespace {

// A picture has no size until drawn on: it reports the bounds of what it
// holds so far, so a shape beyond them would be taken for one outside the
// device and left out. The recording reports the size it is played at.
class ZPictureCanvas : public ZPainterCanvas {
 public:
  ZPictureCanvas(QPicture *picture, QSize size) : ZPainterCanvas(picture), size_(size) {}
  QSize DeviceSize() const override { return size_; }

 private:
  QSize size_;
};

}  // namespace

ZMetafile::ZMetafile(int width, int height) : recorded_(width, height), width_(width), height_(height) {}

std::unique_ptr<ZPainterCanvas> ZMetafile::CreateCanvas()
{
  picture_ = QPicture();
  recorded_ = QSize(width_, height_);
  auto canvas = std::make_unique<ZPictureCanvas>(&picture_, recorded_);
  canvas->Font.PixelsPerInch = 96;
  canvas->Begin();
  return canvas;
}

void ZMetafile::Draw(QPainter &painter, const QRect &target) const
{
  if (recorded_.width() <= 0 || recorded_.height() <= 0 || target.isEmpty())
    return;
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(static_cast<qreal>(target.width()) / recorded_.width(),
                static_cast<qreal>(target.height()) / recorded_.height());
  painter.drawPicture(0, 0, picture_);
  painter.restore();
}

bool ZMetafile::SaveToEmfFile(const QString &path, kEmfFileWrite how) const
{
  if (width_ <= 0 || height_ <= 0)
    return false;
  EmfWriter emf(path, QSize(width_, height_), 96, how);
  QPainter painter;
  if (!painter.begin(&emf))
    return false;
  Draw(painter, QRect(0, 0, width_, height_));
  painter.end();
  return emf.IsWritten();
}

QByteArray ZMetafile::EmfBytes() const
{
  if (width_ <= 0 || height_ <= 0)
    return QByteArray();
  QByteArray bytes;
  EmfWriter emf(&bytes, QSize(width_, height_), 96);
  QPainter painter;
  if (!painter.begin(&emf))
    return QByteArray();
  Draw(painter, QRect(0, 0, width_, height_));
  painter.end();
  return emf.IsWritten() ? bytes : QByteArray();
}
