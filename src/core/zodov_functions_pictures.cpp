#include "zodov_functions_pictures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <new>

namespace {

// The largest bitmap a model picture may take before it is halved.
qint64 g_memoryLimit = qint64(1) << 30;

constexpr int kFormats[] = {24, 16, 8, 4, 1};

// The 16 colours of a 4-bit bitmap.
QList<QRgb> SixteenColours()
{
  return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
          qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
          qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
          qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

bool RenderAt(const ZMetafile &metafile, QImage *bitmap, int pixelFormat, int width, int height)
{
  try {
    if (width < 0 || height < 0)
      return false;
    const QImage::Format paintFormat = pixelFormat == 16 ? QImage::Format_RGB16 : QImage::Format_RGB888;
    const int bytesPerPixel = pixelFormat == 16 ? 2 : 3;
    const qint64 bytes = qint64(width + 1) * (height + 1) * bytesPerPixel;
    if (g_memoryLimit > 0 && bytes > g_memoryLimit)
      return false;
    QImage img(width + 1, height + 1, paintFormat);
    if (img.isNull())
      return false;
    img.fill(Qt::white);
    {
      QPainter painter;
      if (!painter.begin(&img))
        return false;
      metafile.Draw(painter, QRect(0, 0, width, height));
      painter.end();
    }
    switch (pixelFormat) {
      case 8: img = img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither); break;
      case 4: img = img.convertToFormat(QImage::Format_Indexed8, SixteenColours(), Qt::ThresholdDither); break;
      case 1: img = img.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither); break;
      default: break;
    }
    if (img.isNull())
      return false;
    *bitmap = std::move(img);
    return true;
  } catch (const std::bad_alloc &) {
    return false;
  }
}

// Writes through a temporary file: a failed save leaves any existing file as
// it was and no partial file behind. Short writes (a full disk) are caught
// before the rename, as the file layer may report them only through its size.
bool SaveBytes(const QString &path, const QByteArray &bytes)
{
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly))
    return false;
  if (out.write(bytes) != bytes.size() || !out.flush() || out.size() != bytes.size()) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

bool SaveImage(const QString &path, const QImage &image, const char *format)
{
  QByteArray data;
  {
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
      return false;
  }
  return SaveBytes(path, data);
}

}  // namespace

void MetafileSetRenderMemoryLimit(qint64 bytes) { g_memoryLimit = bytes; }
qint64 MetafileRenderMemoryLimit() { return g_memoryLimit; }

bool MetafileRenderToBitmap(ZMetafile *metafile, QImage *bitmap, int pixelFormat)
{
  if (!metafile || !bitmap)
    return false;
  if (RenderAt(*metafile, bitmap, pixelFormat, metafile->Width(), metafile->Height()))
    return true;
  metafile->SetWidth(static_cast<int>(metafile->Width() * 0.5));
  metafile->SetHeight(static_cast<int>(metafile->Height() * 0.5));
  return RenderAt(*metafile, bitmap, pixelFormat, metafile->Width(), metafile->Height());
}

bool MetafileRenderToJpeg(ZMetafile *metafile, QByteArray *jpeg, int pixelFormat)
{
  if (!jpeg)
    return false;
  try {
    QByteArray data;
    {
      QImage bitmap;
      if (!MetafileRenderToBitmap(metafile, &bitmap, pixelFormat))
        return false;
      QBuffer buffer(&data);
      buffer.open(QIODevice::WriteOnly);
      QImageWriter writer(&buffer, "jpeg");
      if (!writer.write(bitmap))
        return false;
    }
    *jpeg = std::move(data);
    return true;
  } catch (const std::bad_alloc &) {
    return false;
  }
}

int MetafileSaveAsJpegFullSize(ZMetafile *metafile, const QString &path)
{
  if (!metafile)
    return -1;
  try {
    QByteArray jpeg;
    {
      QImage bitmap;
      if (!RenderAt(*metafile, &bitmap, 24, metafile->Width(), metafile->Height()))
        return -1;
      QBuffer buffer(&jpeg);
      buffer.open(QIODevice::WriteOnly);
      QImageWriter writer(&buffer, "jpeg");
      if (!writer.write(bitmap))
        return -1;
    }
    return SaveBytes(path, jpeg) ? 1 : -2;
  } catch (const std::bad_alloc &) {
    return -1;
  }
}

bool MetafileSaveAsBitmap(ZMetafile *metafile, const QString &path)
{
  for (int format : kFormats) {
    QImage bitmap;
    if (!MetafileRenderToBitmap(metafile, &bitmap, format))
      continue;
    if (SaveImage(path, bitmap, "bmp"))
      return true;
  }
  return false;
}

bool MetafileSaveAsJpeg(ZMetafile *metafile, const QString &path)
{
  for (int format : kFormats) {
    QByteArray jpeg;
    if (!MetafileRenderToJpeg(metafile, &jpeg, format))
      continue;
    if (SaveBytes(path, jpeg))
      return true;
  }
  return false;
}
