#pragma once
#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "kclasswebsite.h"
#include "kclasswebtheme.h"
#include "skindialogcolors.h"

class QAction;
class QCheckBox;
class QColorDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QToolButton;
class kColorPanel;
class kMaintenanceSession;
class kModelPictureHost;
class kReportScopeHost;

// The web-site export: the user chooses the scope, zoom levels, object
// information, encoding, folders, explorer kind, logo and colour theme, then
// publishes, views the site or its link report, or rewrites the colours of
// a published site. Made once; keeps its options, theme and folders between
// openings; every opening starts on the whole project.
class TfrmExportWebsite : public QDialog {
  Q_OBJECT
 public:
  TfrmExportWebsite(kMaintenanceSession &session, kReportScopeHost &scopeHost, kWebsiteExplorerHost &explorer,
                    kSupportAddressHost &support, kModelPictureHost *pictures, QWidget *parent = nullptr);
  ~TfrmExportWebsite() override;

  // The explorer's current ids and selection level; false without a project
  // (the dialog is then not to be shown).
  bool SetScope(const QString &projectId, const QString &groupId, const QString &modelId, int level);
  void ApplySkinColors(const SkinDialogColors &colors);

  void SelectProjectScope();
  // The run's options from the controls; false with a message when the
  // project is no longer in the explorer.
  bool PassOptions(kWebsiteOptions &options);
  void SetControlsEnabled(bool enabled);
  void CheckSiteActions();
  void RefreshViewActions();
  // Rewrites the published site's sheets with the chosen theme; false after
  // an error box naming the first sheet that could not be written.
  bool ApplyTheme();

  kClassWebsite &Publisher() { return *site_; }
  kClassWebTheme &Theme() { return theme_; }
  int ScopeCode() const { return scopeCode_; }
  bool Busy() const { return busy_; }
  const kWebsiteOptions &LastOptions() const { return options_; }
  // Called at every progress step of a run, after the message bar shows it.
  std::function<void()> RunStepObserver;

  QString ProjectID, GroupID, ModelID, ProjectName, GroupName, ModelName;

  QFrame *pnlForm = nullptr, *pnlMenu = nullptr;
  QLabel *lblFormTitle = nullptr, *pnlMessage = nullptr;
  QProgressBar *barExecution = nullptr;
  QToolButton *btnClose = nullptr, *btnSave = nullptr, *btnHelp = nullptr, *btnOpen = nullptr, *btnTheme = nullptr;
  std::array<QFrame *, 4> pnlBlock{};
  std::array<QLabel *, 4> pnlNumber{}, pnlTitle{};
  // Inner panels in the order 11, 12, 13, 14, 21, 22, 31, 32, 33, 41, 42, 43.
  std::array<QFrame *, 12> pnlPanel{};
  std::array<QLabel *, 12> txtPanel{};
  QLineEdit *lblScope = nullptr, *lblTarget = nullptr, *lblSource = nullptr;
  QRadioButton *rdbDatabase = nullptr, *rdbGroup = nullptr, *rdbModelList = nullptr, *rdbModelSingle = nullptr;
  QCheckBox *ckbZoom100 = nullptr, *ckbZoom75 = nullptr, *ckbZoom50 = nullptr, *ckbZoom25 = nullptr;
  QCheckBox *ckbExportObjProp = nullptr, *ckbExportObjOcc = nullptr, *ckbExportObjCxn = nullptr;
  QRadioButton *rdbEncodingUTF8 = nullptr, *rdbEncodingAnsi = nullptr;
  QToolButton *btnTarget = nullptr, *btnSource = nullptr;
  QLabel *txtHomepage = nullptr, *txtTemplate_Folder = nullptr, *txtTemplate_HTML = nullptr,
         *valTemplate_HMTL = nullptr, *txtTemplate_Subfolder = nullptr, *txtTemplate_CSS = nullptr,
         *valTemplate_CSS = nullptr, *txtTemplate_Logo = nullptr, *valTemplate_Logo = nullptr,
         *txtTemplate_Icon = nullptr, *valTemplate_Icon = nullptr;
  QCheckBox *ckbCopyFiles_HTML = nullptr, *ckbCopyFiles_CSS = nullptr, *ckbShowLogo_Explorer = nullptr;
  std::array<kColorPanel *, kClassWebTheme::kSwatchCount> pnlTheme{};
  std::array<kColorPanel *, kClassWebTheme::kShadeCount> pnlPreview{};
  QRadioButton *rdbJavaTree = nullptr, *rdbHtmlLevels = nullptr, *rdbHtmlDots = nullptr;
  QFrame *Panel1 = nullptr;
  QCheckBox *ckbLogin = nullptr;
  QLabel *lblUsername = nullptr, *lblPassword = nullptr;
  QLineEdit *edtUsername = nullptr, *edtPassword = nullptr;
  QToolButton *btnSaveBig = nullptr, *btnOpenBig = nullptr, *btnThemeBig = nullptr, *btnLinkAnalysis = nullptr;
  QLabel *lblLinkAnalysis = nullptr;
  QColorDialog *dlgColor = nullptr;

  QAction *actSave = nullptr, *actOpen = nullptr, *actHelp = nullptr, *actClose = nullptr,
          *actApplyTheme = nullptr, *actViewLinks = nullptr, *actDefineTarget = nullptr,
          *actDefineSource = nullptr;

 public Q_SLOTS:
  void actSaveExecute();
  void actOpenExecute();
  void actHelpExecute();
  void actCloseExecute();
  void actApplyThemeExecute();
  void actViewLinksExecute();
  void actDefineTargetExecute();
  void actDefineSourceExecute();
  void ckbZoom100Click();
  void ckbLoginClick();
  void reject() override;

 protected:
  void showEvent(QShowEvent *event) override;
  void changeEvent(QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void FormCreate();
  void BuildControls();
  void SetCaptions();
  void FormShow();
  void SelectScope(int code);
  void ShowTemplateCounts();
  // The folder dialog over the current folder (or its nearest existing
  // parent); false when cancelled.
  bool BrowseFolder(const QString &current, QString &chosen);
  void OpenSitePage(bool linkReport);

  std::unique_ptr<kClassWebsite> site_;
  kClassWebTheme theme_;
  kMaintenanceSession &session_;
  kWebsiteExplorerHost &explorer_;
  kWebsiteOptions options_;
  int scopeCode_ = 1;
  bool busy_ = false;
};
