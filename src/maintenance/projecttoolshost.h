#pragma once
#include <QString>

// The main window as the project maintenance forms (reorganise, defragment,
// statistics) see it.
class kProjectToolsHost {
 public:
  virtual ~kProjectToolsHost() = default;
  // The caption of one of the main window's commands ("actProjectDefrag").
  virtual QString CommandCaption(const QString &actionName) = 0;
  // Whether the signed-in user may change the project's contents now.
  virtual bool MayChangeProject(const QString &databaseId) = 0;
};
