// The canvas's template popups: a right click on the empty canvas of an
// editable model offers the groups of objects its family can build there.
#include <QMenu>

#include "formmdi.h"
#include "formmdi_templatehost.h"
#include "formmodel.h"
#include "kmodelwindowaccess.h"
#include "ktemplatebuilder.h"
#include "ktemplatemenus.h"

// Returns false when no popup is shown: the window isn't the live one, or its family and state
// offer no menu.
bool TfrmMDI::ShowTemplatePopup(TfrmModel &window, QPoint clientPoint)
{
  kModelWindowAccess *access = ModelWindowAccess();
  if (&window != LiveModelWindow() || !access)
    return false;
  // Made at the first use and kept for later clicks; the main window is its parent.
  if (!TemplatePopups_)
    TemplatePopups_ = new kTemplatePopups(this);
  const std::uint8_t modelType = window.ModelType;
  QMenu *menu = TemplatePopups_->PopupFor(Methodology, modelType, CurrentModelEditable && window.Editable,
                                          window.EditMode, GetDefaultActivityType(modelType));
  if (!menu)
    return false;
  HideFloatingPalette();
  kMdiTemplateHost host(*this, window);
  kTemplateBuilder builder(*access, host, UndoStack);
  PrepareTemplatePopup(*access, builder, clientPoint);
  // The handler holds references to locals of this call. That works because the menu runs to its
  // end below, and the handler must be removed before returning.
  TemplatePopups_->OnLeaf = [&](const kTemplateLeaf &leaf) { RunTemplateLeaf(leaf, builder, host, modelType); };
  const QPoint screen = window.viewport()->mapToGlobal(clientPoint);
  // A runner only picks an action; triggering it here sends the choice through the same OnLeaf
  // handler as a real click.
  if (window.PopupRunner) {
    if (QAction *chosen = window.PopupRunner(*menu, screen))
      chosen->trigger();
  } else {
    menu->exec(screen);
  }
  TemplatePopups_->OnLeaf = nullptr;
  if (LiveModelWindow())
    LiveModelWindow()->viewport()->update();
  UpdateActionStates();
  return true;
}
