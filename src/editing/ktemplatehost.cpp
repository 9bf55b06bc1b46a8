/*
 * Answers whether the model's lanes all run one way, and runs a lane arrangement inside one undo
 * scope.
 */
#include "ktemplatehost.h"

#include <algorithm>

#include "comtobj.h"
#include "kclassmethodology.h"
#include "kclasssmartmodel.h"
#include "kclassundostack.h"
#include "kmodelwindowaccess.h"

kTemplateHost::~kTemplateHost() = default;

bool HasLanesOfOneOrientation(const kModelWindowAccess &window, bool vertical)
{
  bool wanted = false;
  for (const comTObj *o : window.Objects()) {
    const std::uint8_t t = o->cObjOccType;
    // One lane of the other orientation settles it, so a mix gives false; without any lane, wanted
    // stays false.
    if (vertical ? kClassMethodology::IsHorizontalSwimlaneType(t) : kClassMethodology::IsVerticalSwimlaneType(t))
      return false;
    if (vertical ? kClassMethodology::IsVerticalSwimlaneType(t) : kClassMethodology::IsHorizontalSwimlaneType(t))
      wanted = true;
  }
  return wanted;
}

bool RunLaneArrangement(kClassUndoStack &undo, kClassSmartModel &smart, kModelWindowAccess &window, bool vertical)
{
  bool done = false;
  {
    // The inner block closes the scope before returning, so SetModified and Repaint still run
    // inside it.
    kUndoEditScope scope(undo, window, QString(), kUndoEditScope::WholeModel);
    done = vertical ? smart.ArrangeVerticalLanes(&window) : smart.ArrangeHorizontalLanes(&window);
    window.SetModified();
    window.Repaint();
  }
  return done;
}
