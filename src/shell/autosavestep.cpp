#include "autosavestep.h"

#include "shellservices.h"

kAutosaveStep RunAutosaveStep(kMdiOpenModel *model)
{
  if (!model)
    return kAutosaveStep::NoModel;
  if (!model->Editable())
    return kAutosaveStep::ReadOnly;
  model->TouchLastChange();
  if (!model->Modified())
    return kAutosaveStep::Stamped;
  if (model->TakeUserActive())
    return kAutosaveStep::Deferred;
  return model->SaveAndClose(false) ? kAutosaveStep::Saved : kAutosaveStep::SaveFailed;
}
