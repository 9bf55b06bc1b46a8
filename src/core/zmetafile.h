#pragma once
#include <QPicture>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

#include "emfwriter.h"

class QPainter;
class ZPainterCanvas;

// A recorded vector drawing (the model picture) with the size it is drawn
// at. Recording happens on the canvas of CreateCanvas; changing the size
// later scales the drawing.
class ZMetafile {
 public:
  ZMetafile(int width = 0, int height = 0);

  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetWidth(int width) { width_ = width; }
  void SetHeight(int height) { height_ = height; }
  // The size the drawing was recorded at.
  QSize RecordedSize() const { return recorded_; }

  // A canvas that records into this metafile (replacing what it held) at
  // the current size; the recording ends when the canvas is destroyed.
  std::unique_ptr<ZPainterCanvas> CreateCanvas();
  // Draws the recording stretched into the target rectangle.
  void Draw(QPainter &painter, const QRect &target) const;
  // Writes the drawing at its size as an enhanced metafile (EMF).
  bool SaveToEmfFile(const QString &path, kEmfFileWrite how = kEmfFileWrite::Replacing) const;
  // The bytes SaveToEmfFile writes; empty when the drawing has no size.
  QByteArray EmfBytes() const;

  const QPicture &Picture() const { return picture_; }

 private:
  QPicture picture_;
  QSize recorded_;
  int width_;
  int height_;
};
