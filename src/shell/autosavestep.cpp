#include "autosavestep.h"

#include "shellservices.h"

kAutosaveStep RunAutosaveStep(kMdiOpenModel *model)
{
  if (!model)
    return kAutosaveStep::NoModel;
  if (!model->Editable())
    return kAutosaveStep::ReadOnly;
  model->TouchLastChange();
  // A claim found lost turned the window read-only: nothing is saved.
  if (!model->Editable())
    return kAutosaveStep::ReadOnly;
  if (!model->Modified())
    return kAutosaveStep::Stamped;
  if (model->TakeUserActive())
    return kAutosaveStep::Deferred;
  return model->SaveAndClose(false) ? kAutosaveStep::Saved : kAutosaveStep::SaveFailed;
}
