#pragma once
#include <QDialog>
#include <QString>

#include "filedialogondemand.h"
#include "kclassxpdlexport.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QStatusBar;
class QToolButton;
class kInterchangeHost;

// The dialog that writes the BPMN model of the current model window as an
// XPDL 2.2 file: it proposes a dated file name, offers the two conversions,
// runs the export, warns about vertical lanes and closes. A failed export
// is told and the dialog stays open. Made once at start-up; the check boxes
// and the last folder persist between showings.
class TfrmExportXPDL : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmExportXPDL(kInterchangeHost *host, QWidget *parent = nullptr);
  ~TfrmExportXPDL() override;

  kClassXPDLExport Writer;
  QString ModelID = QStringLiteral("0");
  QString ModelName;
  QString TextEnabled, TextDisabled, TextDone, TextOneVerticalLane, TextVerticalLanes, TextFailed;

  // The file the export writes (the save dialog's file name).
  const QString &FileName() const { return fileName_; }
  void SetFileName(const QString &path) { fileName_ = path; }
  QString StatusText() const;

  bool FReadCurrentModel();
  bool FMakeFileNameUnique();
  bool FShowFileName();
  void FShowStatus(const QString &text);
  void FormShow();

  QFrame *pnlMenu = nullptr;
  QToolButton *SpeedButton1 = nullptr, *btnExecute = nullptr, *btnHelp = nullptr, *btnClose = nullptr;
  QFrame *Panel12 = nullptr, *Panel13 = nullptr, *Panel2 = nullptr;
  QLabel *pnlWhere = nullptr, *txtTitleWhere = nullptr, *txtSourceFile = nullptr, *txtSourcePath = nullptr;
  QLineEdit *lblFile = nullptr, *lblPath = nullptr;
  QToolButton *btnSourceChange = nullptr;
  QLabel *txtImportOptions = nullptr;
  QCheckBox *ckbRuleColors = nullptr, *ckbRuleSizes = nullptr;
  QFrame *Panel9 = nullptr, *Panel10 = nullptr, *Panel1 = nullptr;
  QLabel *pnlExecute = nullptr, *lblTitleExecute = nullptr;
  QToolButton *btnExecuteBig = nullptr;
  QLabel *imgInfo = nullptr, *txtInfoTitle = nullptr, *txtInfoLine1 = nullptr, *txtInfoLine2 = nullptr;
  QStatusBar *staMessage = nullptr;
  QAction *actChange = nullptr, *actExecute = nullptr, *actHelp = nullptr, *actClose = nullptr;
  kFileDialogOnDemand dlgSave{this, QStringLiteral("dlgSave")};

 public Q_SLOTS:
  void actChangeExecute();
  void actExecuteExecute();
  void actHelpExecute();
  void actCloseExecute();

 protected:
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void FormCreate();
  void FSetCaptions();

  kInterchangeHost *host_ = nullptr;
  QString fileName_;
};

// The main window's XPDL export command: re-checks the right, hides the
// palette, saves the layout (telling the status line when it cannot),
// shows the dialog and updates the action states.
void ExportXpdlCommand(kInterchangeHost &host, TfrmExportXPDL &form);
