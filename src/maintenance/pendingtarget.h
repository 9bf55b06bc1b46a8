#pragma once

#include <QString>

// A private file beside the target that the writer fills; it replaces the
// target only through ReplaceTarget and is removed on every other path.
class kPendingTarget {
 public:
  // sweepLeftovers false: the folder is one the caller made for itself,
  // where no ended writer can have left anything, so it is not searched
  // (a search per file grows with the folder).
  explicit kPendingTarget(const QString &target, bool sweepLeftovers = true);
  ~kPendingTarget();
  kPendingTarget(const kPendingTarget &) = delete;
  kPendingTarget &operator=(const kPendingTarget &) = delete;

  // Empty when no file could be reserved beside the target.
  const QString &Path() const { return path_; }
  const QString &Target() const { return target_; }
  // Replaces the target in one step; false leaves it as it was.
  bool ReplaceTarget();

 private:
  QString target_;
  QString path_;
};
