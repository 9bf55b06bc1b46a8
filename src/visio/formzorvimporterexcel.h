#pragma once
#include <QDialog>
#include <QString>

#include "kclasszorvimporter.h"
#include "skindialogcolors.h"

class QAction;
class QCheckBox;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class kMaintenanceExplorer;
class kMaintenanceSession;
class kProjectImportHost;

// The dialog of the whole-project import from a formatted workbook: the
// user picks the workbook, reads it (each sheet "Aprovada" or "Reprovada"
// with its counts), sets the two options and starts the import.
class TfrmZorvImporterExcel : public QDialog {
  Q_OBJECT
 public:
  TfrmZorvImporterExcel(kMaintenanceSession &session, kMaintenanceExplorer &explorer, kProjectImportHost &host,
                        QWidget *parent = nullptr);
  ~TfrmZorvImporterExcel() override;

  void ApplySkinColors(const SkinDialogColors &colors);
  void FormActivate();
  void actReadFileExecute();
  void actImportExecute();
  void actHelpExecute();
  void actCloseExecute();
  // Reads the workbook at the path, as the read command does after the
  // open dialog.
  void ReadFile(const QString &path);

  QFileDialog &ReadFileDialog() { return *dlgReadFile; }
  kClassZorvImporter &Importer() { return importer_; }
  QString StatusText() const;
  bool ImportEnabled() const;
  bool ReadEnabled() const;

  QLabel *pnlWorksheet1_Result = nullptr, *pnlWorksheet2_Result = nullptr;
  QLabel *txtQuantGroup = nullptr, *txtQuantModel = nullptr, *txtQuantObj = nullptr;
  QLabel *pnlProjectName = nullptr;
  QLabel *txtQuantOKGroup = nullptr, *txtQuantOKModel = nullptr, *txtQuantOKObj = nullptr,
         *txtQuantOKObjOcc = nullptr, *txtQuantOKCxn = nullptr;
  QLineEdit *lblFilename = nullptr, *lblDirectory = nullptr;
  QCheckBox *ckbNormalizeNames = nullptr, *ckbAddIdentifier = nullptr;

 protected:
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void SetCaptions();
  void SetStatusText(const QString &text);
  void BringToFrontAndRefresh();
  void EnableActions(bool read, bool import);

  kMaintenanceSession &session_;
  kMaintenanceExplorer &explorer_;
  kProjectImportHost &host_;
  kClassZorvImporter importer_;
  QFileDialog *dlgReadFile = nullptr;
  QAction *actReadFile = nullptr, *actImport = nullptr, *actHelp = nullptr, *actClose = nullptr;
  QLabel *lblFormTitle = nullptr, *pnlMessage = nullptr;
  QList<QFrame *> skinPanels_[8];
  QString folder_;
  QString fileName_;
  QString chosenPath_;
};
