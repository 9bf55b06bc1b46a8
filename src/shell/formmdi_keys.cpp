// The main window's keyboard: the application-wide hook and the key handler.
#include "formmdi.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

#include "kdbmidas_functions_trees.h"

bool TfrmMDI::ApplicationMessageHook(QKeyEvent *event)
{
  // Keys act only while a model is open and the main window (or the model
  // window inside it) is active.
  if (!CurrentModelWindow || QApplication::activeWindow() != this)
    return false;
  const int key = event->key();
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    if (!CurrentModelEditable)
      return false;
    SelectNextObject(key == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
    UpdateActionStates();
    return true;
  }
  // Commands disabled by context or rights stay disabled for their keys.
  QAction *action = nullptr;
  if (key == Qt::Key_Plus || key == Qt::Key_Equal)
    action = actViewZoomIn;
  else if (key == Qt::Key_Minus || key == Qt::Key_Underscore || key == Qt::Key_Insert)
    action = actViewZoomOut;
  else if (key == Qt::Key_0 || key == Qt::Key_BracketLeft || key == Qt::Key_Backslash ||
           key == Qt::Key_BracketRight)
    action = actViewZoomReset;
  if (!action || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
    return false;
  action->trigger();
  return true;
}

void TfrmMDI::FormKeyDown(QKeyEvent *event)
{
  const int key = event->key();
  const auto mods = event->modifiers();
  event->accept();
  if (key == Qt::Key_F4 && (mods & Qt::AltModifier)) {
    close();
    return;
  }
  if ((mods & Qt::ControlModifier) && key >= Qt::Key_1 && key <= Qt::Key_9) {
    const QString occurrence = JumpSlots[key - Qt::Key_1];
    if (occurrence != QStringLiteral("0")) {
      const QString model = SqlGetOccurrenceModelId(qryExclusive, occurrence);
      if (model != QStringLiteral("0"))
        OpenModelAtOccurrence(model, occurrence);
    }
    return;
  }
  if (ModelWindowTakesKey(event))
    return;
  // F2 and F3 rename the current node through their commands, so a command
  // the rights disable stays disabled for the keys too.
  if (key == Qt::Key_F2 || key == Qt::Key_F3) {
    RenameCurrentNode();
    return;
  }
  SendKeyToModelWindow(event);
}
