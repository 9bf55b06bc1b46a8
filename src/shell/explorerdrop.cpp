/*
 * Turns facts about a drag into a merge mode, picked by the target's level; a missing right is
 * tested first and gives kDropEndsDrag whatever the nodes are.
 */
#include "explorerdrop.h"

int EvaluateExplorerDrop(const kExplorerDropFacts &f)
{
  if (!f.right31)
    return kDropEndsDrag;
  const bool sourceIsModel = f.sourceLevel == 2 || f.sourceLevel == 3;
  if (f.targetLevel == 0) {
    // Copies go to another project whose contents the tree holds.
    if (f.sameProject || !f.targetLoaded)
      return 0;
    if (f.sourceLevel == 0)
      return 11;
    if (f.sourceLevel == 1)
      return 12;
    // A source level outside 0 to 3, such as the default -1, ends here with 0.
    return sourceIsModel ? 13 : 0;
  }
  if (f.targetLevel == 1) {
    if (sourceIsModel && f.sameProject && !f.sameGroup && f.availableSinceLevelOne)
      return 21;
    return 0;
  }
  if ((f.targetLevel == 2 || f.targetLevel == 3) && sourceIsModel) {
    if (!f.sameProject || f.sameModel || f.targetBelowSourceOrParent || f.targetOpen || !f.subLevelAllowed ||
        !f.ownerFound || !f.ownerTypeAllowed)
      return 0;
    return 22;
  }
  return 0;
}
