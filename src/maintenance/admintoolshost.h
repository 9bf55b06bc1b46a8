#pragma once

class kAdoQuery;

// The main window as the administrator's tools (the view manager) see it.
class kAdminToolsHost {
 public:
  virtual ~kAdminToolsHost() = default;
  // A query on the repository connection, free for the tool's statements.
  virtual kAdoQuery &ToolQuery() = 0;
  // Whether the signed-in user is an administrator ("Master" profile),
  // asked again whenever a tool acts.
  virtual bool IsAdministrator() = 0;
};
