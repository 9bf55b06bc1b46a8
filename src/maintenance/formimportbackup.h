#pragma once
#include <QDialog>
#include <QString>
#include <array>

#include "kclassfileimport.h"

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStatusBar;
class kMaintenanceHost;

// Restores a project backup file as a new project with new ids. The file
// is opened and counted first; the restore, the clean-up of the new project
// and the user's view on it are one transaction; the new project appears
// selected in the explorer and its restored counts are coloured against the
// file's.
class TfrmImportBackup : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmImportBackup(kMaintenanceHost &host, QWidget *parent = nullptr);

  void actChangeExecute();
  void actExecuteExecute();
  // Opens the file the user chose (the open dialog's answer).
  void OpenSelectedFile(const QString &path);
  // A new showing: no file chosen, restoring disabled.
  void ResetForShow();

  bool RestoreEnabled() const;
  QString StatusText() const;
  const kClassFileImport &Reader() const { return reader_; }

  QProgressBar *barExecution = nullptr;
  std::array<QLabel *, 7> txtQuant{};
  std::array<QLabel *, 7> txtQuantOK{};
  QLineEdit *lblDatabaseSource = nullptr;
  QLineEdit *lblDatabaseTarget = nullptr;

 protected:
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void done(int result) override;

 private:
  bool RestoreBackup();
  void ResetSource(bool keepRestoredCounts);
  void ClearFileCounts();
  void ClearRestoredCounts();
  void MarkRestoredCounts();
  void ShowStatus(const QString &text);
  void EnableActions(bool enabled);

  kMaintenanceHost &host_;
  kClassFileImport reader_;
  QStatusBar *staMessage = nullptr;
  QLineEdit *lblPath = nullptr;
  QLineEdit *lblFile = nullptr;
  QAction *actExecute = nullptr;
  QAction *actChange = nullptr;
  QAction *actHelp = nullptr;
  QAction *actClose = nullptr;
  QString folder_;
  QString fileName_;
};
