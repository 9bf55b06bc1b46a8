// The canvas context menu: a right click (or the menu key) on empty canvas
// asks the main window for its popup at that point. Objects and connectors
// have menus of their own.
#include <QContextMenuEvent>

#include "formmodel.h"
#include "kmodelhost.h"

namespace {

// The press would reach the canvas, as the mouse handlers decide it: no
// connector under it, and no shown object except deep inside a large free
// shape (whose inside belongs to the canvas).
bool IsEmptyCanvasAt(const TfrmModel &window, QPoint c)
{
  if (window.FindConnectorAt(c.x(), c.y()))
    return false;
  for (const auto &o : window.ObjectList())
    if (o->Visible && o->ContainsPoint(c.x(), c.y()) && !window.IsInsideFreeShape(*o, c.x() - o->Left, c.y() - o->Top))
      return false;
  return true;
}

}  // namespace

void TfrmModel::contextMenuEvent(QContextMenuEvent *event)
{
  // A mouse menu comes through the viewport (client pixels); the menu key
  // reaches whichever of the two has the focus.
  const QPoint client = event->reason() == QContextMenuEvent::Mouse ? event->pos()
                                                                    : viewport()->mapFromGlobal(event->globalPos());
  bool shown = false;
  try {
    shown = IsEmptyCanvasAt(*this, client) && host_.ShowCanvasPopup(*this, client);
  } catch (...) {
  }
  if (shown)
    event->accept();
  else
    event->ignore();
}
