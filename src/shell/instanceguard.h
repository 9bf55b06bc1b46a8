#pragma once
#include <QLockFile>
#include <QString>

// One running program per user: a lock file with a fixed name. A lock left
// by a program that crashed is taken over.
class kInstanceGuard {
 public:
  explicit kInstanceGuard(const QString &path = DefaultPath());
  bool Acquire();
  static QString DefaultPath();

 private:
  QLockFile lock_;
};
