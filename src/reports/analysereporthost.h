#pragma once
#include <QSqlDatabase>
#include <QString>

// What the report viewer needs of the main window: the repository it opens
// its own read-only twin of, the session user's rights (asked again when a
// command runs), the view manager and the action log.
class kAnalyseReportHost {
 public:
  virtual ~kAnalyseReportHost() = default;
  virtual QSqlDatabase RepositoryDatabase() = 0;
  virtual bool HasRight(int right) = 0;
  virtual bool HasFullAccess() = 0;
  // Opens the view manager with the statement on screen.
  virtual void OpenViewManager(const QString &select) = 0;
  // Records a SQL Miner statement in the action log.
  virtual void LogMinerStatement(const QString &statement) = 0;
};
