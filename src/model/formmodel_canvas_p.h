#pragma once
#include <QImage>

#include "zcanvas.h"

// The model window's canvas over its back buffer; the buffer is replaced
// when the window's size changes, the canvas object stays.
class ModelBufferCanvas : public ZPainterCanvas {
 public:
  explicit ModelBufferCanvas(QImage *image) : ZPainterCanvas(image) {}
  using ZPainterCanvas::SetDevice;
};
