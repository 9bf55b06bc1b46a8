#pragma once

#include <QString>

// A private file beside the target that the writer fills; it replaces the
// target only through ReplaceTarget and is removed on every other path.
class kPendingTarget {
 public:
  // sweep: first remove what an ended writer of the same target left
  // behind. A writer filling a folder it made itself has nothing to sweep,
  // and spares reading the whole folder for every file.
  explicit kPendingTarget(const QString &target, bool sweep = true);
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
