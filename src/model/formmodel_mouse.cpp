// The window's input handlers hand every event to its mouse-and-keyboard
// state machine; the overlay it computes is drawn last by the paint handler.
#include <QKeyEvent>
#include <QMouseEvent>

#include "formmodel.h"
#include "formmodel_canvas_p.h"
#include "modelmouse.h"

void TfrmModel::MouseDeleter::operator()(kModelMouse *mouse) const { delete mouse; }

kModelMouse &TfrmModel::Mouse()
{
  if (!mouse_)
    mouse_.reset(new kModelMouse(*this));
  return *mouse_;
}

void TfrmModel::mousePressEvent(QMouseEvent *event)
{
  try {
    Mouse().Press(*event);
  } catch (...) {
  }
  event->accept();
}

void TfrmModel::mouseMoveEvent(QMouseEvent *event)
{
  try {
    Mouse().Move(*event);
  } catch (...) {
  }
  event->accept();
}

void TfrmModel::mouseReleaseEvent(QMouseEvent *event)
{
  try {
    Mouse().Release(*event);
  } catch (...) {
  }
  event->accept();
}

void TfrmModel::mouseDoubleClickEvent(QMouseEvent *event)
{
  // A press whose type tells the object and connector commands it was a
  // double click.
  mousePressEvent(event);
}

void TfrmModel::keyPressEvent(QKeyEvent *event)
{
  try {
    if (Mouse().Key(*event)) {
      event->accept();
      return;
    }
  } catch (...) {
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void TfrmModel::PaintEditOverlay()
{
  if (mouse_)
    mouse_->Paint(*canvas_);
}
