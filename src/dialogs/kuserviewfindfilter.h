#pragma once
#include "kclasseditfind.h"

class kClassCertifyUser;

// The find dialog's view filter for the signed-in user: a model is listed
// when the user may see every project, or holds a view on its project, its
// group, or the model or a model above it. No one signed in sees nothing.
class kUserViewFindFilter : public kFindModelFilter {
 public:
  explicit kUserViewFindFilter(const kClassCertifyUser &user) : user_(user) {}
  bool ListsEveryModel() const override;
  bool IsModelListed(const QString &databaseId, const QString &groupId, const QString &modelId) const override;

 private:
  const kClassCertifyUser &user_;
};
