#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>

class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStatusBar;
class QTreeWidget;
class kMaintenanceHost;

// Writes project backup files: the chosen project, or one file for every
// project offered. The projects offered are those the explorer lists for
// the signed-in user. Each backup first makes the project self-contained
// (kClassProject), then writes the file through a temporary one.
class TfrmExportBackup : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmExportBackup(kMaintenanceHost &host, QWidget *parent = nullptr);

  // Fills the project tree, selecting the given project when offered (the
  // first otherwise). With no project to offer the tree holds the disabled
  // node "No Database" and no backup can start. Always true: the dialog is
  // shown in both cases.
  bool PrepareSourceProjects(const QString &projectId);

  void actBackupProjectExecute();
  void actBackupFullExecute();
  void actChangeExecute();

  // The file the next backup writes.
  QString TargetPath() const;
  void SetTargetPath(const QString &path);
  QString SelectedProjectId() const { return selectedId_; }
  // The projects whose backup failed in the last run.
  const QStringList &FailedProjects() const { return failed_; }
  QString StatusText() const;
  bool BackupEnabled() const;

  QTreeWidget *treDatabase = nullptr;
  QProgressBar *barExecution = nullptr;
  std::array<QLabel *, 7> txtQuant{};

 protected:
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void treDatabaseChange();
  void UpdateTargetFile(const QString &projectName);
  bool BackupSelected();
  void ShowStatus(const QString &text);
  void EnableActions(bool enabled);

  kMaintenanceHost &host_;
  QStatusBar *staMessage = nullptr;
  QLineEdit *lblPath = nullptr;
  QLineEdit *lblFile = nullptr;
  QAction *actBackupProject = nullptr;
  QAction *actBackupFull = nullptr;
  QAction *actChange = nullptr;
  QAction *actHelp = nullptr;
  QAction *actClose = nullptr;
  QString folder_;
  // Why the last backup wrote nothing, when it stopped before the writer.
  QString failure_;
  QString fileName_;
  QString selectedId_;
  QString selectedName_;
  bool allProjects_ = false;
  QStringList failed_;
};
