/*
 * Decides which models the find dialog lists by asking the referenced user object anew on each
 * call, so no right is cached here.
 */
#include "kuserviewfindfilter.h"

#include "kclasscertifyuser.h"

bool kUserViewFindFilter::ListsEveryModel() const { return user_.CanListAllProjects(); }

bool kUserViewFindFilter::IsModelListed(const QString &databaseId, const QString &groupId,
                                        const QString &modelId) const
{
  if (!user_.LoggedIn)
    return false;
  return user_.CanListAllProjects() || user_.HasProjectView(databaseId) || user_.HasGroupView(groupId) ||
         user_.HasModelView(modelId);
}
