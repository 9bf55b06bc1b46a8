#pragma once
#include <QDialog>
#include <QString>
#include <memory>

#include "filedialogondemand.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStatusBar;
class QTemporaryDir;
class QToolButton;
class kAdoConnection;
class kClassMSWord;
class kClassMethodology;
class kMaintenanceSession;
class kManualCommandHost;
class kModelPictureHost;
class kOfficeWindowHost;

// The project, group and model a manual is written for, as the entry
// looked them up; "NOT DEFINED" where one was not handed in.
struct kManualSource {
  QString DatabaseID, GroupID, ModelID;
  QString ProjectName, GroupName, ModelName;
};

// What a document builder sees of its form while it writes.
class kManualRun {
 public:
  virtual ~kManualRun() = default;
  // Status line and progress (0..100; negative leaves the bar); pending
  // window messages are handled here, an abort click among them.
  virtual void ShowStatus(const QString &text, int position) = 0;
  virtual bool AbortRequested() const = 0;
  // False, after telling the user once in this run, when the repository
  // connection no longer answers: the builder stops and returns false.
  virtual bool ConnectionAlive() = 0;
  virtual const kManualSource &Source() const = 0;
  // Builders open their own queries on this connection.
  virtual kAdoConnection *Connection() = 0;
  virtual kClassMethodology *Methodology() = 0;
  // The main window's picture service (nullptr in tests without one).
  virtual kModelPictureHost *Pictures() = 0;
  // A folder private to this run for model pictures; removed when the
  // run ends, whatever its outcome.
  virtual QString PictureFolder() = 0;
  // A logo of the data folder ("Word_Header_Logo.jpg"); "" when it is
  // missing or not a readable JPEG of a sane size (only its header is read).
  virtual QString DataFile(const QString &name) const = 0;
  // The project name the Trevan documents print, and the GAP object.
  virtual QString ProjectTitle() const = 0;
  virtual QString GapObjectID() const = 0;
};

// One document kind's content: everything written between the new, empty
// document and its save (page, header, footer, properties, cover, body).
// True when the document is complete; false when it could not be (the
// builder has told the user why) or it stopped on an abort request. The
// form then closes the document without saving it.
class kManualDocumentBuilder {
 public:
  virtual ~kManualDocumentBuilder() = default;
  // Every read a document needs, before Word starts, so the document is
  // written from one consistent reading; false stops the run unsaved.
  virtual bool Prepare(kManualRun &run)
  {
    (void)run;
    return true;
  }
  virtual bool Build(kClassMSWord &word, kManualRun &run) = 0;
};

// How a run ended: only Created means a file was written.
enum class kManualOutcome { Created, NotSaved, Aborted };

// The fixed texts and settings of one manual form.
struct kManualFormSetup {
  QString objectName;
  QString iniSection;        // where the target folder is remembered
  int helpTopic = 0;
  QString commandName;       // the main window action that opens the form
  bool boxes = false;        // Kvarn and Oxbel: boxes, the folder always kept
  int savePosition = 95;
  QString publishCaption, viewCaption, successText, abortText;
};

// The skeleton the four customer manual forms share: the source handed in
// by the entry, the target file proposed and chosen, one document run
// (Word started, a new document, the builder, the save with one retry,
// Word quit) with status, progress and abort, and the last document opened
// for viewing. Made once; the fields keep their values between showings.
class TfrmExportManual : public QDialog, public kManualRun {
  Q_OBJECT
 public:
  TfrmExportManual(const kManualFormSetup &setup, kMaintenanceSession *session, kManualCommandHost *commands,
                   kModelPictureHost *pictures, kOfficeWindowHost *window, QWidget *parent = nullptr);
  ~TfrmExportManual() override;

  // Entry of the Kvarn, Oxbel and Marivel forms: false, after an error
  // box, without a project. Levels: -2 project, -1 group, 1.. model.
  bool SetSource(const QString &projectId, const QString &groupId, const QString &modelId, int level);

  void UpdateTarget(bool propose);
  QString CleanText(const QString &text, bool lineBreaks, bool finalPeriod) const;

  const kManualSource &Source() const override { return source_; }
  const QString &TargetFolder() const { return targetFolder_; }
  const QString &TargetFileName() const { return targetFileName_; }
  const QString &LastResultPath() const { return lastResultPath_; }
  // The save dialog's file name: folder and name of the target.
  const QString &DialogFileName() const { return dialogFileName_; }
  bool AbortRequested() const override { return abortRequested_; }
  bool Running() const { return running_; }
  kManualOutcome LastOutcome() const { return lastOutcome_; }
  QString StatusText() const;
  const QString &IniSection() const { return setup_.iniSection; }
  int HelpTopic() const { return setup_.helpTopic; }

  QFrame *pnlMenu = nullptr;
  QToolButton *btnClose = nullptr, *btnPublish = nullptr, *btnHelp = nullptr, *btnView = nullptr;
  QFrame *pnlDestination = nullptr;
  QLabel *pnlWhere = nullptr, *txtTarget = nullptr, *txtTargetPath = nullptr, *txtTargetFile = nullptr;
  QLineEdit *lblPath = nullptr, *lblFile = nullptr;
  QToolButton *btnTarget = nullptr;
  QFrame *pnlResultBlock = nullptr;
  QLabel *pnlPublish = nullptr, *txtResults = nullptr;
  QToolButton *btnPublish2 = nullptr, *btnView2 = nullptr, *btnAbort = nullptr;
  QProgressBar *barExecution = nullptr;
  QStatusBar *staMessage = nullptr;
  kFileDialogOnDemand dlgSave{this, QStringLiteral("dlgSave")};
  QAction *actDefineTarget = nullptr, *actView = nullptr, *actHelp = nullptr, *actClose = nullptr,
          *actAbort = nullptr;

 public Q_SLOTS:
  void actDefineTargetExecute();
  void actViewExecute();
  void actHelpExecute();
  void actCloseExecute();
  void actAbortExecute();

 public:
  void ShowStatus(const QString &text, int position) override;
  void ShowProgressBar(bool visible);

 protected:
  // The layout's base file name, without folder, number or extension.
  // May throw: the fallback "yyyy-mmdd-" + the project is used then.
  virtual QString MakeFileName() = 0;
  // The form's own captions and texts, after the shared ones.
  virtual void ApplyFormCaptions() {}
  // Each showing, before the proposal.
  virtual void PrepareShowing() {}

  void ApplyCaptions();
  // The publish run with the given builder; the action is the one that ran.
  void Publish(kManualDocumentBuilder *builder, QAction *publishAction);
  // Makes a publish action and binds it to btnPublish and btnPublish2.
  QAction *MakePublishAction(const char *name);
  void BindPublishButtons(QAction *action);
  // Disables or enables what a run must not reach.
  void SetRunning(bool running, QAction *publishAction);
  // A query on the repository connection, private to the caller.
  kAdoConnection *Connection() override;
  kClassMethodology *Methodology() override;
  kModelPictureHost *Pictures() override { return pictures_; }
  bool ConnectionAlive() override;
  QString PictureFolder() override;
  QString DataFile(const QString &name) const override;
  QString ProjectTitle() const override { return QString(); }
  QString GapObjectID() const override { return QString(); }

  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void reject() override;

  kManualFormSetup setup_;
  kManualSource source_;
  kMaintenanceSession *session_ = nullptr;
  kManualCommandHost *commands_ = nullptr;
  kModelPictureHost *pictures_ = nullptr;
  kOfficeWindowHost *window_ = nullptr;
  // Marivel and Trevan keep one Word object for the form's life.
  std::unique_ptr<kClassMSWord> ownWord_;
  QAction *runningAction_ = nullptr;

 private:
  kManualOutcome RunDocument(kManualDocumentBuilder &builder, kClassMSWord &word);
  bool SaveWordDocument(kClassMSWord &word);
  bool SaveUnder(kClassMSWord &word, const QString &file);
  void RunSaveDialog();
  QString SafeBaseName();

  QString targetFolder_, targetFileName_, lastResultPath_, dialogFileName_;
  bool abortRequested_ = false;
  bool running_ = false;
  bool closeAfterRun_ = false;
  bool connectionLostTold_ = false;
  kManualOutcome lastOutcome_ = kManualOutcome::NotSaved;
  std::unique_ptr<QTemporaryDir> pictureDir_;
};
