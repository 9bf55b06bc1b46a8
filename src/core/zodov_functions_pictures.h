#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

#include "zmetafile.h"

// Model pictures as BMP and JPEG files, rasterised on white one pixel larger
// than the drawing each way. Pixel formats: 24, 16, 8, 4 and 1 bits.

bool MetafileSaveAsBitmap(ZMetafile *metafile, const QString &path);
// JPEG pictures are drawn and compressed in bands of rows, so they are
// written at the metafile's full size (never halved) in the memory of a band.
bool MetafileSaveAsJpeg(ZMetafile *metafile, const QString &path);
// On failure at full size the metafile is halved and tried once more; it
// keeps the halved size.
bool MetafileRenderToBitmap(ZMetafile *metafile, QImage *bitmap, int pixelFormat);
// The picture at its full size as a 24-bit JPEG, never shrunk, through a
// temporary file: 1 written, -1 too large to draw (one band of rows beyond
// the memory limit, or no memory), -2 not written.
int MetafileSaveAsJpegFullSize(ZMetafile *metafile, const QString &path);
// The rendered bitmap compressed as JPEG with the encoder's defaults.
bool MetafileRenderToJpeg(ZMetafile *metafile, QByteArray *jpeg, int pixelFormat);

// A picture for a run's own private temporary folder, which the run reads
// and removes again: written as a new file (a name that exists is refused,
// never replaced) without syncing it to disk, readable by its owner only.
// A write that fails removes what it wrote. Every file a user keeps goes
// through a temporary name, a sync and a rename instead.
bool SaveNewPrivateFile(const QString &path, const QByteArray &bytes);

// Bitmaps (for JPEG pictures: bands) larger than this many bytes count as
// out of memory (0: no limit).
void MetafileSetRenderMemoryLimit(qint64 bytes);
qint64 MetafileRenderMemoryLimit();
