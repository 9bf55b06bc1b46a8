#pragma once
#include <QString>
#include <QStringList>

class kFindModelFilter;

// What the cross-reference report forms need of the main window: the
// explorer's model subtree, the user's view filter and the rights.
class kReportScopeHost {
 public:
  virtual ~kReportScopeHost() = default;
  // The model and every model below it in the explorer, the model first.
  virtual QStringList GetModelSubtreeIdList(const QString &modelId) = 0;
  // The signed-in user's view filter; null when every model is listed.
  virtual const kFindModelFilter *ModelFilter() = 0;
  // The session user's right, read when a command runs.
  virtual bool HasRight(int right) = 0;
};
