// Sub-level models made from the model window's object popup: the main
// window lends the sub-level routine its options, defaults and explorer.
#include <QAction>
#include <QTreeWidget>

#include "adoquery.h"
#include "comtobj.h"
#include "explorerpanel.h"
#include "formmdi.h"
#include "formmdi_templatehost.h"
#include "formmodel.h"
#include "kmodelwindowaccess.h"
#include "ksublevelmodel.h"
#include "ktemplatehost.h"
#include "modelnames.h"

bool TfrmMDI::CreateSubLevelOfObject(TfrmModel &window, comTObj &object, std::uint8_t modelType)
{
  kModelWindowAccess *access = ModelWindowAccess();
  if (&window != LiveModelWindow() || !access)
    return false;
  ReturnToEditMode();
  kMdiTemplateHost host(*this, window);
  const bool made = CreateSubLevelForObject(*access, host, object, modelType);
  UpdateActionStates();
  return made;
}
