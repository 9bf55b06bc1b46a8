#pragma once
#include <QString>
#include <QStringList>

class kFindModelFilter;

// What the report assistant needs of the main window: the explorer's model
// subtree and the signed-in user's view filter.
class kWizardScopeHost {
 public:
  virtual ~kWizardScopeHost() = default;
  // The model and every model below it in the process explorer.
  virtual QStringList GetModelSubtreeIdList(const QString &modelId) = 0;
  // The find dialog's view filter; nullptr lists every model.
  virtual const kFindModelFilter *ModelViewFilter() = 0;
};
