#pragma once
#include <QString>

// What the project workbook import needs of the main window beyond the
// maintenance roles (session and explorer): who writes the rows, from which
// machine, whether that is the built-in master user, and the group nodes
// under a project node that the explorer already shows.
class kProjectImportHost {
 public:
  virtual ~kProjectImportHost() = default;
  virtual QString UserName() = 0;
  virtual QString MachineName() = 0;
  virtual bool IsMasterUser() = 0;
  // Adds the group's node under the project's node (unless it is there
  // already) and sorts the tree.
  virtual void AddGroupNode(const QString &projectId, const QString &groupId, const QString &name) = 0;
};
