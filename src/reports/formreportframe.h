#pragma once
#include <QDialog>
#include <QString>

#include <functional>

#include "kclassmsexcel.h"
#include "kreportscope.h"

class QAction;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QStatusBar;
class QToolButton;
class kAdoQuery;
class kClassMethodology;
class kReportScopeHost;

// The shape the cross-reference report forms share: the scope options, the
// target workbook (proposed name, folder remembered per form), the
// spreadsheet detection, and the publish, view, help and close commands.
// A form adds its own options in pnlMaster and its generation.
class TfrmReportFrame : public QDialog {
  Q_OBJECT
 public:
  struct Texts {
    QString caption;         // the form caption, already spaced
    QString iniSection;      // where "LastPath" is kept
    int helpTopic = 0;
    int right = 0;           // the right the publish command needs; 0 for none
    QString publishCaption;
    QString messageTitle;    // " CRIAR RELATÓRIO … " of the view and success boxes
    QString successText;     // the success box's body
    QString finishedText;    // the last status text of a run
  };

  TfrmReportFrame(kAdoQuery *reportQuery, kAdoQuery *lookupQuery, const kClassMethodology *methodology,
                  kReportScopeHost *host, const Texts &texts, QWidget *parent = nullptr);
  ~TfrmReportFrame() override;

  // The explorer's scope; false (after an error box) without a project.
  bool SetScope(const QString &projectId, const QString &groupId, const QString &modelId, int level);

  // Read back by callers and tests.
  kReportScope Scope() const;
  QString ScopeCaption() const;
  QString TargetFolder() const { return targetFolder_; }
  QString TargetFileName() const { return targetFileName_; }
  QString TargetFile() const { return targetFolder_ + targetFileName_; }
  QString LastGeneratedFile() const { return lastGeneratedFile_; }
  bool ExcelAvailable() const { return excelAvailable_; }
  QString ProjectName() const { return projectName_; }

  // Handlers.
  void FormShow();
  void rdbDatabaseClick();
  void rdbGroupClick();
  void rdbModelListClick();
  void rdbModelSingleClick();
  void actDefineTargetExecute();
  void actPublishExecute();
  void actViewExecute();
  void actHelpExecute();
  void actCloseExecute();

  bool DetectExcel();
  void UpdateTargetFile(bool proposeNew);
  void SelectDefaultScope();
  void ShowProgress(const QString &text, int position);
  // A name as a single-line cell text that no spreadsheet reads as a formula.
  static QString CleanCellText(const QString &text);
  // Tests watch the status texts and progress positions of a run.
  std::function<void(const QString &, int)> ProgressProbe;

  QFrame *pnlMenu = nullptr;
  QFrame *pnlScope = nullptr;
  QFrame *pnlDestination = nullptr;
  QFrame *pnlMaster = nullptr;
  QFrame *pnlResult = nullptr;
  QLabel *pnlHow = nullptr;
  QLabel *txtSourceScope = nullptr;
  QLineEdit *lblSource = nullptr;
  QRadioButton *rdbDatabase = nullptr;
  QRadioButton *rdbGroup = nullptr;
  QRadioButton *rdbModelList = nullptr;
  QRadioButton *rdbModelSingle = nullptr;
  QLineEdit *lblFile = nullptr;
  QLineEdit *lblPath = nullptr;
  QToolButton *btnDefineTarget = nullptr;
  QToolButton *btnPublish2 = nullptr;
  QToolButton *btnView2 = nullptr;
  QToolButton *btnAbort = nullptr;
  QProgressBar *barExecution = nullptr;
  QStatusBar *staMessage = nullptr;
  QFileDialog *dlgSave = nullptr;
  QAction *actDefineTarget = nullptr;
  QAction *actPublish = nullptr;
  QAction *actView = nullptr;
  QAction *actHelp = nullptr;
  QAction *actClose = nullptr;
  QAction *actAbort = nullptr;

 protected:
  // The generation; true when the workbook was written.
  virtual bool BuildReport() = 0;
  // After a scope option was clicked.
  virtual void ScopeChanged() {}
  void showEvent(QShowEvent *event) override;

  // A finished workbook: remembered for "view", and the next name proposed.
  void WorkbookWritten(const QString &path);
  // The "Excel missing" information box.
  static void ShowExcelMissing();
  // Starts the workbook layer for a run, placed over the form; false after
  // the "Excel missing" box when it cannot start.
  bool StartRun();
  // A run that cannot go on: the layer quit (the workbook is not saved) and
  // the error box with the reason; always false.
  bool RunFailed(const QString &why);
  // The scope's model condition on the column, its values added to binds.
  bool ScopeCondition(const QString &column, QString &sql, QVariantList &binds);

  kAdoQuery *reportQuery_;
  kAdoQuery *lookupQuery_;
  const kClassMethodology *methodology_;
  kReportScopeHost *host_;
  kClassMSExcel Excel;

 private:
  void ScopeClick(QRadioButton *option, const QString &name);
  void SetBusy(bool busy);

  Texts texts_;
  QString projectId_, groupId_, modelId_;
  QString projectName_, groupName_, modelName_;
  QString targetFolder_;
  QString targetFileName_;
  QString lastGeneratedFile_;
  QString defaultExtension_ = QStringLiteral("xlsx");
  bool excelAvailable_ = false;
};
