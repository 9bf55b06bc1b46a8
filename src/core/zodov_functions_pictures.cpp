#include "zodov_functions_pictures.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <memory>
#include <new>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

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

// JPEG pictures are drawn and compressed a band of rows at a time, so memory
// stays near one band whatever the picture's size. A band takes at most this
// many bytes (less under a lower memory limit).
constexpr qint64 kBandBytes = qint64(32) << 20;

// libjpeg reports errors through error_exit, which must not return: it jumps
// back to the call that failed instead of ending the process. The jumps cross
// only libjpeg's frames and the plain ones below, none holding C++ objects.
struct JpegSink {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  jpeg_destination_mgr dest{};
  std::jmp_buf jump{};
  QIODevice *out = nullptr;
  qint64 written = 0;
  bool writeFailed = false;
  JOCTET buffer[64 * 1024];
};

JpegSink *SinkOf(j_common_ptr cinfo) { return static_cast<JpegSink *>(cinfo->client_data); }

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) { std::longjmp(SinkOf(cinfo)->jump, 1); }
void JpegQuiet(j_common_ptr) {}

void JpegInitDestination(j_compress_ptr cinfo)
{
  JpegSink *sink = SinkOf(reinterpret_cast<j_common_ptr>(cinfo));
  cinfo->dest->next_output_byte = sink->buffer;
  cinfo->dest->free_in_buffer = sizeof sink->buffer;
}

bool JpegFlush(JpegSink *sink, qint64 bytes)
{
  try {
    if (bytes > 0 && sink->out->write(reinterpret_cast<const char *>(sink->buffer), bytes) != bytes)
      return false;
  } catch (...) {
    return false;
  }
  sink->written += bytes;
  return true;
}

boolean JpegEmptyBuffer(j_compress_ptr cinfo)
{
  JpegSink *sink = SinkOf(reinterpret_cast<j_common_ptr>(cinfo));
  if (!JpegFlush(sink, sizeof sink->buffer)) {
    sink->writeFailed = true;
    std::longjmp(sink->jump, 1);
  }
  cinfo->dest->next_output_byte = sink->buffer;
  cinfo->dest->free_in_buffer = sizeof sink->buffer;
  return TRUE;
}

void JpegTermDestination(j_compress_ptr cinfo)
{
  JpegSink *sink = SinkOf(reinterpret_cast<j_common_ptr>(cinfo));
  if (!JpegFlush(sink, qint64(sizeof sink->buffer) - qint64(cinfo->dest->free_in_buffer))) {
    sink->writeFailed = true;
    std::longjmp(sink->jump, 1);
  }
}

// The settings Qt's JPEG writer uses for a 24-bit image at its default
// quality, so a picture comes out as it did when written whole.
bool JpegStart(JpegSink &s, const QImage &band, int width, int height)
{
  if (setjmp(s.jump))
    return false;
  jpeg_create_compress(&s.cinfo);
  s.cinfo.dest = &s.dest;
  s.cinfo.image_width = static_cast<JDIMENSION>(width);
  s.cinfo.image_height = static_cast<JDIMENSION>(height);
  s.cinfo.input_components = 3;
  s.cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&s.cinfo);
  const double dpmX = band.dotsPerMeterX(), dpmY = band.dotsPerMeterY();
  const double diffInch = std::abs(dpmX * 2.54 / 100. - qRound(dpmX * 2.54 / 100.)) +
                          std::abs(dpmY * 2.54 / 100. - qRound(dpmY * 2.54 / 100.));
  const double diffCm =
      (std::abs(dpmX / 100. - qRound(dpmX / 100.)) + std::abs(dpmY / 100. - qRound(dpmY / 100.))) * 2.54;
  if (diffInch < diffCm) {
    s.cinfo.X_density = static_cast<UINT16>(qRound(dpmX * 2.54 / 100.));
    s.cinfo.Y_density = static_cast<UINT16>(qRound(dpmY * 2.54 / 100.));
    s.cinfo.density_unit = 1;
  } else {
    s.cinfo.X_density = static_cast<UINT16>(qRound(dpmX / 100.));
    s.cinfo.Y_density = static_cast<UINT16>(qRound(dpmY / 100.));
    s.cinfo.density_unit = 2;
  }
  jpeg_set_quality(&s.cinfo, 75, TRUE);
  s.cinfo.optimize_coding = FALSE;
  jpeg_start_compress(&s.cinfo, TRUE);
  return true;
}

bool JpegWriteRows(JpegSink &s, JSAMPARRAY rows, int count)
{
  if (setjmp(s.jump))
    return false;
  int done = 0;
  while (done < count)
    done += static_cast<int>(jpeg_write_scanlines(&s.cinfo, rows + done, static_cast<JDIMENSION>(count - done)));
  return true;
}

bool JpegFinish(JpegSink &s)
{
  if (setjmp(s.jump))
    return false;
  jpeg_finish_compress(&s.cinfo);
  return true;
}

// The picture as a 24-bit JPEG on white, one pixel larger than the drawing
// each way, drawn band by band into a temporary file renamed when complete:
// 1 written, -1 a band does not fit the memory limit (or no memory), -2 not
// written.
int SaveJpegInBands(const ZMetafile &metafile, const QString &path)
{
  const int width = metafile.Width(), height = metafile.Height();
  if (width < 0 || height < 0)
    return -1;
  const int fullWidth = width + 1, fullHeight = height + 1;
  const qint64 rowBytes = qint64(fullWidth) * 3;
  if (g_memoryLimit > 0 && rowBytes > g_memoryLimit)
    return -1;
  const qint64 budget = g_memoryLimit > 0 ? std::min(kBandBytes, g_memoryLimit) : kBandBytes;
  int rows = static_cast<int>(std::clamp<qint64>(budget / rowBytes, 1, fullHeight));
  auto sink = std::make_unique<JpegSink>();
  bool started = false;
  try {
    QImage band(fullWidth, rows, QImage::Format_RGB888);
    while (band.isNull() && rows > 1) {
      rows = std::max(1, rows / 2);
      band = QImage(fullWidth, rows, QImage::Format_RGB888);
    }
    if (band.isNull())
      return -1;
    std::vector<JSAMPROW> lines(static_cast<size_t>(rows));

    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
      return -2;
    sink->out = &out;
    sink->cinfo.err = jpeg_std_error(&sink->err);
    sink->err.error_exit = JpegErrorExit;
    sink->err.output_message = JpegQuiet;
    sink->cinfo.client_data = sink.get();
    sink->dest.init_destination = JpegInitDestination;
    sink->dest.empty_output_buffer = JpegEmptyBuffer;
    sink->dest.term_destination = JpegTermDestination;
    started = true;
    bool ok = JpegStart(*sink, band, fullWidth, fullHeight);
    for (int top = 0; ok && top < fullHeight; top += rows) {
      const int count = std::min(rows, fullHeight - top);
      band.fill(Qt::white);
      QPainter painter;
      if (!painter.begin(&band)) {
        ok = false;
        break;
      }
      painter.translate(0, -top);
      metafile.Draw(painter, QRect(0, 0, width, height));
      painter.end();
      for (int i = 0; i < count; ++i)
        lines[static_cast<size_t>(i)] = const_cast<JSAMPROW>(band.constScanLine(i));
      ok = JpegWriteRows(*sink, lines.data(), count);
    }
    ok = ok && JpegFinish(*sink);
    jpeg_destroy_compress(&sink->cinfo);
    started = false;
    if (!ok) {
      out.cancelWriting();
      return sink->writeFailed ? -2 : -1;
    }
    // Short writes (a full disk) are caught before the rename, as the file
    // layer may report them only through its size.
    if (!out.flush() || out.size() != sink->written) {
      out.cancelWriting();
      return -2;
    }
    return out.commit() ? 1 : -2;
  } catch (const std::bad_alloc &) {
    if (started)
      jpeg_destroy_compress(&sink->cinfo);
    return -1;
  }
}

}  // namespace

bool SaveNewPrivateFile(const QString &path, const QByteArray &bytes)
{
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  qint64 done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    done += n;
  }
  const bool closed = ::close(fd) == 0;
  if (done != bytes.size() || !closed) {
    ::unlink(name.constData());
    return false;
  }
  return true;
}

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
  return SaveJpegInBands(*metafile, path);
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
  // Drawn in bands, the picture needs no halving: it keeps the size asked.
  return metafile && SaveJpegInBands(*metafile, path) == 1;
}
