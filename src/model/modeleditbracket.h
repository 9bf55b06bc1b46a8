#pragma once
#include <QString>

#include "kmodelhost.h"

// One gesture, one undo step: the snapshot before the edit at construction,
// the one after it at destruction, on every path out.
class kModelEditBracket {
 public:
  kModelEditBracket(kModelHost &host, const QString &title) : host_(host) { host_.PushBeforeEdit(title); }
  ~kModelEditBracket()
  {
    if (!closed_)
      host_.PushAfterEdit();
  }
  kModelEditBracket(const kModelEditBracket &) = delete;
  kModelEditBracket &operator=(const kModelEditBracket &) = delete;

  // A command run inside the gesture took the snapshot after it: the step
  // is closed and takes none of its own.
  void ClosedByCommand() { closed_ = true; }

 private:
  kModelHost &host_;
  bool closed_ = false;
};
