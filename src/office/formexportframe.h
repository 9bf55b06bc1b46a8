#pragma once
#include <QDialog>
#include <QElapsedTimer>
#include <QString>

#include <functional>

#include "adoquery.h"
#include "filedialogondemand.h"
#include "kreportscope.h"
#include "skindialogcolors.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QToolButton;
class kOfficeWindowHost;
class kReportScopeHost;

// What one export dialog changes of the frame: its texts, its ini section,
// its file kind and how it ends a run. Everything else is the frame's.
struct kExportDialogKind {
  QString title;             // "Exportar documento Word" (spaced by the frame)
  QString iniSection;        // "Export.Word"
  QString defaultSubfolder;  // "MS Word\\" (the home folder stands in for the program's)
  int helpTopic = 0;
  int right = 0;             // the right the create command reads again at each run; 0 none
  QString extension;         // "docx": forced on every chosen target
  QString saveFilter;        // "Documento Word (*.docx)"
  QString masterFilter;      // empty: the dialog has no master choice
  QString saveCaption, openCaption, closeCaption, defineTargetCaption, defineMasterCaption;
  QString stepTitle3;        // "DEFINIR DOCUMENTO"
  QString heading31;         // "ÍNDICE DO DOCUMENTO"
  QString heading41;         // "DOCUMENTO WORD"
  QString masterExistingCaption, masterDefaultCaption;
  bool modelOptions = true;  // rotate, FAD and SIPOC boxes in step 1
  // Boxes, all with their " TITLE \r\n \r\n ..." texts.
  QString boxTitle;          // " CRIAR DOCUMENTAÇÃO MS-WORD "
  QString noSourceBox;       // SetScope without a project (error)
  QString stoppedBox;        // a stopped run (information)
  QString finishedStatus;    // status line at 100 after a normal end
  QString successBox;        // empty: no box at a normal end
  QString noFileBox;         // view before any file (warning)
  QString statusAfterRun;    // " " or "  "
  bool viewAfterFailedRun = true;  // false: a failed run leaves view as it was
  QSize clientSize{965, 465};
};

// The frame the document exports share: the explorer's scope, the target
// file (a dated name proposed from the project, the folder remembered per
// dialog after a normal run), the optional master file, the progress line
// with its stop button, and the create, view, help and close commands. A
// dialog gives its differences as a kExportDialogKind, fills the panels left
// to it and implements Generate().
//
// For a derived dialog:
// - The panels pnlPanel_12 (step 1 model options; it holds the rotate, FAD
//   and SIPOC boxes when kind.modelOptions), pnlPanel_31 (step 3; it holds
//   the master choice when kind.masterFilter is set) and pnlBlock_3 are
//   there to be filled; the frame places nothing else on them.
// - Generate() runs inside actSaveExecute with every action but the stop
//   disabled. It reads ScopeCode()/Scope(), TargetFilePath(), the master
//   (MasterChosen(), MasterFilePath()) and GetModelTypeFilter(); it reports
//   through ShowProgress(), which is the only place events are processed,
//   and checks AbortRequested() between units of work. True when a file
//   was written under TargetFilePath() (also a stopped run that saved);
//   false after its own box.
// - RunBegins()/RunEnds() bracket a run (section bars and the like);
//   ViewCreatedFile() opens CreatedFile() once the frame checked it exists.
// - qryExclusive, qryAux1 and qryAux2 are the dialog's own queries on the
//   repository connection, in the roles of the main window's queries.
// - What differs per dialog is data: a drawing export sets no successBox
//   (status line only) and statusAfterRun " "; a presentation export sets
//   viewAfterFailedRun false; both set masterFilter and the master captions,
//   and a dialog whose scope call is named SetSource forwards to SetScope.
//   Scope() gives the models as a kReportScope (ids bound, the user's views
//   applied), for ReportScopeCondition on the dialog's own tables.
class TfrmExportFrame : public QDialog {
  Q_OBJECT
 public:
  TfrmExportFrame(const kExportDialogKind &kind, kAdoConnection *connection, kReportScopeHost *scopeHost,
                  kOfficeWindowHost *window, QWidget *parent = nullptr);
  ~TfrmExportFrame() override;

  // The explorer's current node; false (after the error box) without a
  // project. Levels: -2 project, -1 group, 0 or more model.
  bool SetScope(const QString &projectId, const QString &groupId, const QString &modelId, int level);
  void ApplySkinColors(const SkinDialogColors &colors);
  // Two blanks and the text in the status line; the overall bar moves to a
  // position of 0 or more; pending events are processed, at most every few
  // hundredths of a second.
  void ShowProgress(const QString &text, int position);
  // Propose: a fresh dated name from the project in the target folder,
  // " (n)" added while such a file exists. Otherwise the save dialog's file
  // becomes the target.
  void UpdateTargetFile(bool propose);
  void SelectDefaultScope();
  // " AND MOL.ModelType NOT IN (…) " for the unchecked FAD and SIPOC
  // boxes; empty when both are checked (or the dialog has no such boxes).
  QString GetModelTypeFilter() const;

  // Handlers.
  void FormShow();
  void rdbDatabaseClick();
  void rdbGroupClick();
  void rdbModelListClick();
  void rdbModelSingleClick();
  void rdbMasterExistingClick();
  void actDefineTargetExecute();
  void actDefineMasterExecute();
  void actSaveExecute();
  void actOpenExecute();
  void actAbortExecute();
  void actHelpExecute();
  void actCloseExecute();

  // Read back by the generators and tests.
  int ScopeCode() const { return scopeCode_; }  // 1 project, 2 group, 3 model, 4 model and below
  kReportScope Scope() const;
  QString ProjectId() const { return projectId_; }
  QString ProjectName() const { return projectName_; }
  QString GroupName() const { return groupName_; }
  QString ModelName() const { return modelName_; }
  QString TargetFolder() const { return targetFolder_; }
  QString TargetFileName() const { return targetFileName_; }
  QString TargetFilePath() const { return saveFileName_; }  // the save dialog's file name
  QString CreatedFile() const { return createdFile_; }
  bool AbortRequested() const { return abortRequested_; }
  bool Running() const { return running_; }
  bool MasterChosen() const;
  QString MasterFilePath() const { return masterFileName_; }
  const kExportDialogKind &Kind() const { return kind_; }
  // The box telling that nothing here opened the created file, named whole.
  QString NotOpenedBox() const;
  // Tests watch (and act on) every status update of a run.
  std::function<void(const QString &text, int position)> ProgressProbe;

  QFrame *pnlMenu = nullptr;
  QLabel *lblFormTitle = nullptr;
  QToolButton *btnSave = nullptr, *btnView = nullptr, *btnHelp = nullptr, *btnClose = nullptr;
  QFrame *pnlForm = nullptr;
  QFrame *pnlBlock[4] = {};
  QLabel *pnlNumber[4] = {};
  QLabel *pnlTitle[4] = {};
  QFrame *pnlPanel_11 = nullptr, *pnlPanel_12 = nullptr, *pnlPanel_21 = nullptr, *pnlPanel_31 = nullptr,
         *pnlPanel_41 = nullptr;
  QLabel *txtPanel_11 = nullptr, *txtPanel_12 = nullptr, *txtPanel_21 = nullptr, *txtPanel_31 = nullptr,
         *txtPanel_41 = nullptr;
  QRadioButton *rdbDatabase = nullptr, *rdbGroup = nullptr, *rdbModelList = nullptr, *rdbModelSingle = nullptr;
  QLineEdit *lblScope = nullptr;
  QCheckBox *ckbModelRotate = nullptr, *ckbModelFAD = nullptr, *ckbModelSIPOC = nullptr;
  QLabel *txtTargetFile = nullptr, *txtTargetPath = nullptr;
  QLineEdit *lblFile = nullptr, *lblPath = nullptr;
  QToolButton *btnTarget = nullptr;
  QRadioButton *rdbMasterExisting = nullptr, *rdbMasterDefault = nullptr;
  QToolButton *btnMaster = nullptr;
  QLineEdit *lblMaster = nullptr;
  QToolButton *btnSaveBig = nullptr, *btnOpenBig = nullptr, *btnAbortBig = nullptr;
  QFrame *pnlMessage = nullptr;
  QLabel *lblMessage = nullptr;
  QProgressBar *barExecution = nullptr;
  kFileDialogOnDemand dlgSave{this, QStringLiteral("dlgSave")};
  // Only a kind with a master file has one.
  kFileDialogOnDemand dlgTemplate{this, QStringLiteral("dlgTemplate")};
  bool hasTemplateDialog_ = false;
  QAction *actSave = nullptr, *actOpen = nullptr, *actAbort = nullptr, *actHelp = nullptr, *actClose = nullptr,
          *actDefineTarget = nullptr, *actDefineMaster = nullptr;

 protected:
  virtual bool Generate() = 0;
  virtual void RunBegins() {}
  virtual void RunEnds() {}
  virtual void ViewCreatedFile() = 0;
  // Skin position 8 paints the inner panels; a dialog adds its own ones.
  virtual void PaintInnerPanels(const QColor &color) { Q_UNUSED(color) }
  // After the save dialog ran: its file, with the dialog's extension forced.
  void TakeSaveDialogFile();

  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void reject() override;

  kAdoQuery qryExclusive;
  kAdoQuery qryAux1;
  kAdoQuery qryAux2;
  kReportScopeHost *scopeHost_;
  kOfficeWindowHost *window_;

 private:
  void ScopeClick(int code, const QString &name);
  void SetRunning(bool running);
  QString ForcedExtension(const QString &file) const;

  kExportDialogKind kind_;
  QString projectId_, groupId_, modelId_;
  QString projectName_, groupName_, modelName_;
  QString targetFolder_, targetFileName_;
  QString saveFileName_;    // the save dialog's file name
  QString masterFileName_;  // the master dialog's file name
  QString createdFile_;
  int scopeCode_ = 1;
  bool abortRequested_ = false;
  bool running_ = false;
  QElapsedTimer eventsTaken_;
};

// Removes what killed export runs left: their hidden temporaries beside the
// documents (in each kind's remembered and default folders, and in every
// folder an ended run noted it wrote in) and their
// private folders in the temporary area. Only names carrying this machine's
// mark, of processes that ended. Each folder is swept once and counts as
// swept for the saves of the run. The number removed.
int RemoveExportLeftovers(const QList<kExportDialogKind> &kinds);
