#pragma once
#include <QDialog>
#include <QString>
#include <utility>

#include "filedialogondemand.h"
#include "kclassbpmnimport.h"
#include "kclassimportbuilder.h"
#include "kclassxpdlimport.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStatusBar;
class QToolButton;
class kInterchangeHost;

// What the XPDL and BPMN import dialogs share: the controls, the file
// choice, the counts, the options and the run through the builder. Each
// dialog brings its reader and its texts. Made once at start-up; the
// options keep the user's choice between showings.
class TfrmImportModel : public QDialog, public kImportEndTeller {
  Q_OBJECT
 public:
  ~TfrmImportModel() override;

  void SetEndToldLater(bool later) override { endToldLater_ = later; }
  // The account of the last run on the model as it is now, then the end
  // box and the last status.
  void TellEnd() override;

  QString LastFolder;
  QString ChosenFile;
  QString IniSection;
  QString NotDefinedText;
  QString TextImporting, TextDone, TextPartial, TextAskFile, TextReading, TextEnabled;

  QString StatusText() const;
  // The path the file dialog holds now (after a cancel: the one before).
  const QString &FilePath() const { return filePath_; }
  void SetFilePath(const QString &path) { filePath_ = path; }

  bool FReadFile();
  bool FResetFileInfo();
  bool FResetCounts();
  void FShowStatus(const QString &text);
  bool FImportModel();
  void FormShow();

  QFrame *pnlMenu = nullptr;
  QToolButton *SpeedButton1 = nullptr, *btnExecute = nullptr, *btnHelp = nullptr, *btnClose = nullptr;
  QProgressBar *barExecution = nullptr;
  QFrame *Panel12 = nullptr, *Panel13 = nullptr, *Panel3 = nullptr, *Panel9 = nullptr, *Panel2 = nullptr,
         *Panel10 = nullptr;
  QLabel *pnlWhere = nullptr, *txtTitleWhere = nullptr, *txtSourceFile = nullptr, *txtSourcePath = nullptr;
  QLineEdit *lblFile = nullptr, *lblPath = nullptr;
  QToolButton *btnSourceChange = nullptr;
  QLabel *txtSourceContents = nullptr, *txtSourceObjects = nullptr, *txtQuantObjTotal = nullptr;
  QLabel *txtSourceObjLanes = nullptr, *txtSourceObjTasks = nullptr, *txtSourceObjGateways = nullptr,
         *txtSourceObjEvents = nullptr, *txtSourceObjOthers = nullptr;
  QLabel *txtQuantObjPoolsLanes = nullptr, *txtQuantObjTasks = nullptr, *txtQuantObjGateways = nullptr,
         *txtQuantObjEvents = nullptr, *txtQuantObjOthers = nullptr;
  QLabel *txtSourceRelationships = nullptr, *txtQuantCxnTotal = nullptr;
  QLabel *txtSourceCxnTransitions = nullptr, *txtSourceCxnAssociations = nullptr,
         *txtSourceCxnMessageFlows = nullptr;
  QLabel *txtQuantCxnTransitions = nullptr, *txtQuantCxnAssociations = nullptr,
         *txtQuantCxnMessageFlows = nullptr;
  QLabel *pnlExecute = nullptr, *txtImportOptions = nullptr, *lblTitleExecute = nullptr;
  QCheckBox *ckbRuleOccurrence = nullptr, *ckbRuleColors = nullptr, *ckbRuleSizes = nullptr;
  QToolButton *btnExecuteBig = nullptr;
  QStatusBar *staMessage = nullptr;
  QAction *actChange = nullptr, *actExecute = nullptr, *actHelp = nullptr, *actClose = nullptr;
  kFileDialogOnDemand dlgOpen{this, QStringLiteral("dlgOpen")};

 Q_SIGNALS:
  // A run's rows are written and the window holds them, before the end of
  // the run is told: nothing has painted the window since.
  void Imported();

 public Q_SLOTS:
  void actChangeExecute();
  void actExecuteExecute();
  void actHelpExecute();
  void actCloseExecute();

 protected:
  TfrmImportModel(kInterchangeHost *host, kInterchangeImportHost *importHost, kInterchangeRecords &records,
                  const char *objectName, QWidget *parent);
  // The dialog's own texts over the shared ones.
  void FSetCaptions(const QString &actionName, const QString &formatName, const QString &sizesCaption);
  void FormCreate();
  // Reads the path into the reader; false with the reader's message.
  virtual bool ReadIntoRecords(const QString &path) = 0;
  // After the counts are shown (the BPMN dialog's language list).
  virtual void AfterRead() {}
  virtual void AfterReset() {}
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void SetActionsEnabled(bool enabled);
  // True when the open model is a BPMN model; its id into modelId.
  bool CurrentModelIsBpmn(QString *modelId = nullptr) const;

  kInterchangeHost *host_ = nullptr;
  kInterchangeImportHost *importHost_ = nullptr;
  kInterchangeRecords &records_;
  QString filePath_;
  // The bytes the records were last read from: the account reads these,
  // not the file again, which may have changed on disk since. Handed to
  // its reading at the start (TakeReadBytes), so that they are freed with
  // it.
  QByteArray readBytes_;
  QByteArray TakeReadBytes() { return std::exchange(readBytes_, {}); }
  // The model open when the file was read: the start builds into no other.
  QString readForModel_;
  bool endToldLater_ = false;
  // A run has ended and its end is not told yet.
  bool endPending_ = false;

 public:
  kClassImportBuilder Builder;
};

// Imports an XPDL 2.x file into the empty BPMN model of the model window.
class TfrmImportXPDL : public TfrmImportModel {
  Q_OBJECT
 public:
  TfrmImportXPDL(kInterchangeHost *host, kInterchangeImportHost *importHost, QWidget *parent = nullptr);
  kClassXPDLImport Reader;

 protected:
  bool ReadIntoRecords(const QString &path) override;
  void closeEvent(QCloseEvent *event) override;
};

// Imports a BPMN 2.0 XML file of any dialect; ARIS files offer the
// translation language.
class TfrmImportBPMN : public TfrmImportModel {
  Q_OBJECT
 public:
  TfrmImportBPMN(kInterchangeHost *host, kInterchangeImportHost *importHost, QWidget *parent = nullptr);
  kClassBPMNImport Reader;
  QLabel *lblLanguage = nullptr;
  QComboBox *cboLanguageText = nullptr;
  QComboBox *cboLanguageCode = nullptr;

  bool FFillLanguages();
  bool FSelectLanguage(std::uint8_t code);
  int FGetChosenLanguage() const;

 protected:
  bool ReadIntoRecords(const QString &path) override;
  void AfterRead() override;
  void AfterReset() override;

 private:
  bool ReReadInChosenLanguage();
};
