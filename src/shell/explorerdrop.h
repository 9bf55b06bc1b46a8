#pragma once

// What a drop in the explorer would do, decided from facts about the
// dragged node and the node under the pointer.
struct kExplorerDropFacts {
  // Level kinds: 0 project, 1 group, 2 first-level model, 3 sub-level model.
  int sourceLevel = -1;
  int targetLevel = -1;
  bool right31 = false;
  bool sameProject = false;
  bool targetLoaded = false;
  // Group drops: the target group is the model's own.
  bool sameGroup = false;
  // The dragged model's type may stand at level one.
  bool availableSinceLevelOne = false;
  // Model drops.
  bool sameModel = false;
  bool targetBelowSourceOrParent = false;
  bool targetOpen = false;
  bool subLevelAllowed = false;
  bool ownerFound = false;
  bool ownerTypeAllowed = false;
};

// The merge mode of the drop (11, 12, 13, 21, 22), 0 for none, or
// kDropEndsDrag when the user may not merge at all.
inline constexpr int kDropEndsDrag = -1;
int EvaluateExplorerDrop(const kExplorerDropFacts &facts);
