#pragma once
#include <QDateTime>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "adoquery.h"
#include "formmdi_actionlist.h"
#include "formmodel.h"
#include "kclassappskin.h"
#include "kclassmethodology.h"
#include "reportshost.h"
#include "kclassobjfloating.h"
#include "kclasssmartmodel.h"
#include "kclassundostack.h"
#include "kclasszorvdatabase.h"
#include "kclipboard.h"
#include "kclassuserworking.h"
#include "kzorvobjectformat.h"
#include "shellservices.h"
#include "skindialogcolors.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class comTObj;
class QStackedWidget;
class QStatusBar;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TfrmModel;
class kExplorerHost;
class kMdiDialogHost;
class kMdiInterchangeHost;
class TfrmExportXPDL;
class TfrmExportManual;
class TfrmExportManualKvarn;
class TfrmExportManualOxbel;
class TfrmExportManualMarivel;
class TfrmExportManualTrevan;
class kManualCommandHost;
class kManualDocumentBuilder;
class kMdiManualCommandHost;
class TfrmExportWebsite;
class kMdiReportHost;
class kMdiAnalyseReportHost;
class TfrmAnalyseReport;
class TfrmWizardProcess;
class TfrmReportRACI;
class TfrmReportFADs;
class TfrmImportBPMN;
class TfrmImportVisio;
class TfrmImportExcel;
class kClipboardImportHost;
class TfrmImportModel;
class TfrmImportXPDL;
class TfrmReportRiscs;
class kUserViewFindFilter;
class TfrmAnalyseSemantic;
class TfrmEditFind;
class kModelHost;
class kModelOpener;
class kModelWindowAccess;
class kPasteHost;
struct kActionContext;
class kExplorerPanel;
class kRibbonTitle;
class kProjectTreeHost;
class TfrmEditDatabase;
class TfrmEditGroup;
class TfrmEditModel;
class TfrmDelete;
class TfrmReorganize;
class TfrmDefrag;
class TfrmStatistics;
class kProjectToolsHost;
class kAdminToolsHost;
class kVaskTools;
class kVaskToolsHost;
class TfrmViewManager;
class TfrmPrintPreview;
class kPrintPreviewHost;
class TfrmExportBackup;
class TfrmImportBackup;
class kMaintenanceHost;
class kMergeHost;
class kModelPictureHost;
class kOfficeWindowHost;
class kMdiOfficeHost;
class kMdiExportScopeHost;
class kReportScopeHost;
class TfrmExportWord;
class kMdiWebsiteHost;
class kWebsiteExplorerHost;
class kSupportAddressHost;
class TfrmExportPowerpoint;
class TfrmExportVisio;
class TfrmMerge;
struct kExplorerMerge;
class kMethodologyHost;
class TfrmMethodObject;
class TfrmObjPopup;
class kObjectPickerFilter;
class kClassProcessExplorer;
class kTemplatePopups;
class TfrmEditObject;
class comTObj;
class kElementDialogs;
struct kMdiElementDialogs;
class TfrmTemplateDimensions;
class TfrmTemplateGroups;
class kTemplateProjectHost;
class kClassProjTemplate;
class QFileDialog;

// The program's main window: the ribbon, the process explorer, the palette,
// the status bar and the open model window, and by value the long-lived
// objects of the program (repository, methodology, session, skin). Its
// topics live in their own files: start-up and close (formmdi_startup.cpp),
// timers and connection watch (formmdi_timers.cpp), ribbon and skin
// (formmdi_ribbon.cpp), commands (formmdi_actions.cpp), status bar and log
// (formmdi_status.cpp), options and start-up checks (formmdi_options.cpp).
// Steps that belong to the explorer and the model window are members that
// do nothing until those are built (formmdi_pending.cpp).
class TfrmMDI : public QMainWindow {
  Q_OBJECT
 public:
  explicit TfrmMDI(const kShellServices &services = {}, QWidget *parent = nullptr);
  ~TfrmMDI() override;

  // ---- Start-up, login and close ----
  void FormCreate();
  void FormShow();
  void tmrLoginTimer();
  bool SignInUser();          // the login dialog in place of the built-in sign-in
  bool StartUserSession();
  void CreateHiddenModelWindow();
  void FreeHiddenModelWindow();
  void TerminateProgram();
  void SetTerminating();
  bool FormCloseQuery();      // true: the window may close
  bool FormClose();           // false: the close was refused (a model could not be saved)

  // ---- Connection watch, keep-alive and autosave ----
  bool CreateRuntimeConnection();
  bool RebindQueries();
  bool Reconnect();
  bool HandleConnectionLoss();
  static bool ServerPingEnabled() { return false; }
  bool PingServer(kAdoQuery &query);
  void tmrServerPingTimer();
  void tmrAutosaveTimer();
  bool AutosaveModel();
  bool CheckConnection(bool reconnect);
  bool ConnectRepository();

  // ---- Status bar and action log ----
  void ShowStatus(const QString &text, bool log = false);
  void ShowStatusMessage(const QString &text) { ShowStatus(text, false); }
  void ShowStatusInfo(const QString &text) { ShowStatus(text, false); }
  void ShowActionHint(QAction *action, bool log = false);
  void ClearStatus();
  void WriteActionLog(const QString &text);
  QString StatusPanelText(int panel) const;

  // ---- User options and start-up checks ----
  bool SaveUserOptions();
  bool LoadUserOptions();
  bool CheckDatabaseRights();
  bool CheckReadRight();
  bool CheckWriteRight();

  // ---- Interface texts ----
  void LoadMessageTexts();
  void LoadExplorerTexts();
  void LoadMenuTexts();
  bool SetActionTexts(QAction *action, const QString &caption, const QString &hint);
  bool SetActionTwoLineTexts(QAction *action, const QString &first, const QString &second, const QString &hint);

  // ---- Ribbon, sidebars and skin ----
  void ArrangeMenuTitles();
  void SelectMenuTab(QWidget *title);
  void ExpandMenu();
  void ToggleMenu();
  bool ArrangeCustomExportButtons();
  bool ArrangeSidebarButtons(QFrame *sidebar, QFrame *inner, bool enabledOnly, int columns,
                             const QList<QToolButton *> &buttons);
  bool ArrangeToolSidebars();
  bool ArrangeBpmnSidebars();
  bool ShowSidebarUnderButton(QToolButton *button, QFrame *sidebar);
  void ApplySkinColors(bool dialogs);
  const SkinDialogColors &DialogColors() const { return SkinDialogColors_; }
  std::array<int, 10> DialogColorValues() const;
  bool LoadMethodology(kAdoQuery &query);

  // ---- Services for other subsystems ----
  void PlaceDialogBesidePalette(QWidget *form, bool centreHorizontally, bool centreVertically);
  void PlaceDialogOverClient(QWidget *form);
  static bool FindNameNumber(const QString &name, int &position);
  static void StripNameNumber(const QString &name, bool keepFirst, QString &result);

  // ---- Steps of the explorer and the model window (filled in later) ----
  void AssignActionCodes();
  void UpdateActionStates();
  void UpdateEditRights();
  void BuildExplorerTree();
  void SetDefaultExplorerWidth();
  bool OpenModel(const QString &modelId, bool keepIfOpen);
  // A model shown read-only for another user's lock is loaded again,
  // editable, when the lock is free now.
  bool ReclaimOpenModel();
  bool OpenModelAtOccurrence(const QString &modelId, const QString &occurrenceId);
  bool SaveAndCloseModel(TfrmModel *window, bool close);
  void FitModelWindow();
  bool SelectAndShowOccurrence(const QString &occurrenceId);  // in the open model window
  QString OpenModelID() const;             // the open model window's model id
  void CreatePaletteButtons();
  bool TintTaskIcons();
  bool SetBpmnSidebarGlyphs(bool arrange);
  void SelectNextObject(bool forward);
  // keepStatus: the status bar keeps its text (the one naming a new object).
  void ReturnToEditMode(bool keepStatus = false);
  void HideFloatingPalette();
  // Status "<caption> ativado/desativado" for a checkable option.
  void ShowOptionState(QAction *action);
  // Selects the zoom entry a step command goes to and applies it.
  void StepZoom(QAction *action, int delta);
  void RenameCurrentNode();                       // F2 and F3 by the explorer level
  bool ModelWindowTakesKey(QKeyEvent *event);     // keys of a model shown at level 2 or deeper
  void SendKeyToModelWindow(QKeyEvent *event);    // any other key, when a model is open
  QString CurrentExplorerModelID() const;  // the explorer state's ModelID
  QString OpenModelName() const;           // the open model window's model name
  // The main window as the model window sees it, and the one model opener.
  kModelHost &ModelHost();
  kModelOpener &ModelOpener();
  // Copies the opener's window into CurrentModelWindow, OpenModelSession
  // and CurrentModelEditable after every open and close.
  void SyncModelWindow();
  // The open model window as the undo stack and the smart model see it;
  // null without one.
  kModelWindowAccess *ModelWindowAccess() const { return ModelAccess_.get(); }
  // The find and semantic analysis dialogs, made on first use.
  TfrmAnalyseSemantic *frmAnalyseSemantic = nullptr;
  TfrmEditFind *frmEditFind = nullptr;
  TfrmAnalyseSemantic &AnalyseSemanticForm();
  TfrmEditFind &EditFindForm();
  // The cross-reference report forms (formmdi_reports.cpp), made on first use.
  TfrmReportRACI *frmReportRACI = nullptr;
  TfrmReportRACI &ReportRaciForm();
  TfrmReportFADs *frmReportFADs = nullptr;
  TfrmReportFADs &ReportFadsForm();
  TfrmReportRiscs *frmReportRiscs = nullptr;
  TfrmReportRiscs &ReportRiscsForm();
  // The report viewer and its assistant, made on first use.
  TfrmWizardProcess *frmWizardProcess = nullptr;
  TfrmAnalyseReport *frmAnalyseReport = nullptr;
  TfrmAnalyseReport &AnalyseReportForm();
  std::shared_ptr<kMdiAnalyseReportHost> AnalyseReportHost_;  // shared: complete only in its file
  // "Exportar Agravantes": made hidden, and no command shows it.
  QToolButton *btnRisks = nullptr;
  void BuildRiskButton();
  void btnRisksClick();
  // The user's view filter the find dialog and the reports share.
  const kUserViewFindFilter &UserViewFilter();
  kMdiReportHost &ReportHost();
  // The undo stack of the open model (cleared when a model opens).
  kClassUndoStack UndoStack;
  // The cost and time analysis and the path simulation of the open model.
  kClassSmartModel SmartModel;

  // ---- Copy and paste (formmdi_clipboard.cpp) ----
  // The program's own copy buffer; it lives as long as the main window.
  kClassCopyBuffer CopyBuffer;
  void CopyModelElements(bool selectionOnly);
  // Pastes the buffer into the open model window (modes 0 to 5).
  void PasteCopiedElements(int mode);
  // Same model type, or some copied object's type is allowed in the target.
  bool CanPasteInto(int copyModelType, int targetModelType) const;
  bool IsCopiedCxnOrigin(const QString &objectOccId) const { return CopyBuffer.IsCopiedCxnOrigin(objectOccId); }
  bool IsCopiedCxnDestiny(const QString &objectOccId) const { return CopyBuffer.IsCopiedCxnDestiny(objectOccId); }
  void PrepareClipboardActionStates(kActionContext &context) const;

  // ---- Projects, groups and models (formmdi_projects.cpp) ----
  // The main window as the project, group and model dialogs see it.
  kProjectTreeHost &ProjectTreeHost();
  // The dialogs and the deletion form, made on first use.
  TfrmEditDatabase *frmEditDatabase = nullptr;
  TfrmEditGroup *frmEditGroup = nullptr;
  TfrmEditModel *frmEditModel = nullptr;
  TfrmDelete *frmDelete = nullptr;
  TfrmEditDatabase &EditDatabaseForm();
  TfrmEditGroup &EditGroupForm();
  TfrmEditModel &EditModelForm();
  TfrmDelete &DeleteForm();
  // The backup and restore dialogs and the maintenance forms' view of the
  // window (formmdi_backup.cpp).
  kMaintenanceHost &MaintenanceHost();
  TfrmExportBackup *frmExportBackup = nullptr;
  TfrmImportBackup *frmImportBackup = nullptr;
  // The document exporters', manuals' and site's view of the window
  // (formmdi_office.cpp).
  kModelPictureHost &ModelPictureHost();
  kOfficeWindowHost &OfficeWindowHost();
  std::shared_ptr<kMdiOfficeHost> OfficeHost_;  // shared: complete only in its file
  // The Word export dialog (formmdi_exportword.cpp), made once.
  TfrmExportWord *frmExportWord = nullptr;
  TfrmExportWord &ExportWordForm();
  std::shared_ptr<kMdiExportScopeHost> ExportScopeHost_;  // shared: complete only in its file
  // The web-site publisher's view of the window (formmdi_website.cpp).
  kWebsiteExplorerHost &WebsiteExplorerHost();
  kSupportAddressHost &SupportAddressHost();
  kReportScopeHost &WebsiteScopeHost();
  std::shared_ptr<kMdiWebsiteHost> WebsiteHost_;  // shared: complete only in its file
  // The PowerPoint export dialog (formmdi_exportpowerpoint.cpp), made once.
  TfrmExportPowerpoint *frmExportPowerpoint = nullptr;
  TfrmExportPowerpoint &ExportPowerpointForm();
  kReportScopeHost *ExportScopeHost();
  // The web-site export dialog, made at start-up (formmdi_exportwebsite.cpp).
  TfrmExportWebsite &ExportWebsiteForm();
  QPointer<TfrmExportWebsite> frmExportWebsite_;
 public Q_SLOTS:
  void actExportWebsiteExecute();

 public:
  // The Visio drawing export dialog (formmdi_exportvisio.cpp), made once.
  TfrmExportVisio *frmExportVisio = nullptr;
  TfrmExportVisio &ExportVisioForm();
  // Copies and moves by drag and drop in the explorer (formmdi_merge.cpp).
  TfrmMerge *frmMerge = nullptr;
  TfrmMerge &MergeForm();
  void RunExplorerMerge(kExplorerMerge &merge);
  // The methodology editor (formmdi_methodology.cpp).
  TfrmMethodObject *frmMethodObject = nullptr;
  bool CreateEmptyProject(const QString &name, const QString &groupName);
  // Deletes the current first-level (or sub-level) model after the
  // confirmations; false when the node does not qualify or the user said No.
  bool DeleteExplorerModel(bool firstLevel);
  // The model window's deletion of an object's detail or allocation model
  // with its sub-levels; the open (parent) model stays open.
  bool DeleteSublevelModel(const QString &parentModelId, const QString &subLevelModelId);
  bool DeleteModelNodeWithSubtree(QTreeWidgetItem *node);

  // ---- Reorganise, defragment and count a project (formmdi_projecttools.cpp) ----
  kProjectToolsHost &ProjectToolsHost();
  TfrmReorganize *frmReorganize = nullptr;
  TfrmDefrag *frmDefrag = nullptr;
  TfrmStatistics *frmStatistics = nullptr;
  TfrmReorganize &ReorganizeForm();
  TfrmDefrag &DefragForm();
  TfrmStatistics &StatisticsForm();

  // ---- The administrator's tools (formmdi_admintools.cpp) ----
  // A signed-in user of the administrator profile.
  bool IsAdministrator() const;
  kAdminToolsHost &AdminToolsHost();
  TfrmViewManager *frmViewManager = nullptr;
  TfrmViewManager &ViewManagerForm();
  QAction *actViewManager = nullptr;
  QToolButton *btnViewManager = nullptr;
  // Shows the tools only to an administrator.
  void UpdateAdminTools();
  void btnViewManagerClick();
  // The internal maintenance tools (formmdi_vask.cpp): made only when the
  // program was started with the maintenance switch and an administrator
  // is signed in.
  kVaskTools &VaskTools();
  QMenu *mnuVaskTools = nullptr;
  QToolButton *btnMethod_Insert = nullptr;
  QToolButton *btnMethod_Hide = nullptr;
  QToolButton *btnMethod_Show = nullptr;
  QToolButton *btnDebug01 = nullptr;
  void UpdateVaskTools();

  // ---- Element dialogs of the model window (formmdi_elementdialogs.cpp) ----
  // The object name editor, the relationship properties and the
  // relationship-type chooser behind one interface, made on first use.
  kElementDialogs &ElementDialogs();
  // The object properties dialog, made on first use.
  TfrmEditObject &EditObjectForm();
  // The properties of one object of the window, with its undo step and the
  // window's follow-up; false when the dialog could not be prepared.
  bool EditObjectProperties(TfrmModel &window, comTObj &object);
  // Opens a model from the model window: at the occurrence when one is
  // given, else as the explorer opens its node.
  bool OpenModelFromWindow(const QString &modelId, const QString &occurrenceId);

  // ---- Editing the open model (formmdi_modeledit.cpp) ----
  bool UnselectAllAndRepaint();
  // 1 .. 5: the spacing button's Tag when it is 1, 2, 4 or 5; else 3.
  int GetSpacingLevel() const;
  // Level x 16 scaled by the open window's zoom (100 % without one), at least 2.
  int GetHorzSpacingPixels() const;
  int GetVertSpacingPixels() const;
  void SetSpacingLevel(int level);
  // The snap distance level of actOptionsSnapTiny .. Big (1 .. 5).
  int SnapLevel = 3;
  // The editing options' first states (before the user's stored ones).
  void InitEditOptions();

  // ---- Keyboard, wheel, resize ----
  bool ApplicationMessageHook(QKeyEvent *event);
  void FormKeyDown(QKeyEvent *event);
  void FormResize();

  // ---- Members held by value (the program's long-lived objects) ----
  // Guarded: a window the opener frees while a command runs reads as none.
  QPointer<TfrmModel> CurrentModelWindow;
  // The open model as the autosave and the close path see it; set by
  // whoever opens the model window, cleared when it closes.
  kMdiOpenModel *OpenModelSession = nullptr;
  unsigned char EditMode = 0;
  bool ShowAdherence = false, ShowFTE = false;
  QString CurrentUserID = QStringLiteral("0");
  unsigned char CreateObjectType = 0, CreateOccurrenceType = 0;
  unsigned char LastProcessType = 0, LastTaskType = 0, LastActivityType = 0;
  QString CreateExistingObjectID;
  bool CreateFromFloatingPalette = false;
  int PastedObjectCounter = 0;
  TfrmModel *HiddenModelWindow = nullptr;
  bool LoginPending = true;
  QStringList LoadedProjects;
  QStringList NavigationHistory;
  int NavigationIndex = -1;
  bool RecordNavigation = true;
  unsigned char DragMergeMode = 0;
  bool CurrentModelEditable = false;
  bool Terminating = false;
  bool StartupOk = false;
  bool Busy = false;
  int ActionLogCounter = 1;
  std::array<QString, 9> JumpSlots;
  int ExplorerWidth = 0;
  bool MayEditProject = false, MayEditGroup = false, MayEditModel = false;
  kClassUserWorking UserWorking;
  QDateTime LastCollapseTime, LastExpandTime, ExplorerLastClick;
  bool ExplorerMouseSelecting = false, ExplorerClicksEnabled = true, ExplorerChangeAllowed = true,
       ExplorerKeyAllowed = true;
  // The ribbon's title panels, the current tab and title.
  QList<kRibbonTitle *> MenuTitlePanels;
  int MenuTabIndex = 0;
  kRibbonTitle *MenuCurrentTitle = nullptr;
  QColor HighlightColor1, HighlightColor2;
  kClassAppSkin AppSkin;
  kAdoConnection RepositoryConnection;
  kClassMethodology Methodology;
  QString ChangeUserName, ComputerName;
  kClassZorvDatabase ZorvDatabase;

  // The nine shared queries, all on RepositoryConnection.
  kAdoQuery qryMain, qryAux1, qryAux2, qryExclusive, qryPrintMain, qryPrintAux, qryLog, qryMethod,
      qryServerPing;

  // ---- Message texts ----
  QString TextCreateObject, TextTypeBarred, TextExistingObjectHint, TextShortcutUsage, TextDeleteModel,
      TextDeleteModelSublevels, TextConfirmTitle, TextCloseQuestion, TextLevelProject, TextLevelGroup,
      TextLevelModel, TextLogin, TextLogout, TextProjectCreatedEmpty, TextProjectCreatedGroups,
      TextProjectCreatedDimensions, TextNewEmptyProjectHelp, TextNewTemplateProjectHelp, TextProjectRenamed,
      TextProjectDeleted, TextProjectReorganized, TextProjectDefragmented, TextProjectConsulted, TextGroupCreated,
      TextGroupRenamed, TextGroupDeleted, TextModelCreated, TextModelRenamed, TextModelDeleted, TextModelLoading,
      TextNoObjects, TextOneObject, TextObjects, TextExplorerVisible, TextExplorerHidden, TextBadModelId,
      TextZoomMissing, TextNothingSelected, TextOneSelected, TextSelected, TextNoObjectOfType,
      TextInfrastructureError, TextReportOne, TextReportCustom, TextReportWordCustom;

  // ---- Actions (one member per command) and their lists ----
#define ZORV_DECLARE_ACTION(name, list) QAction *name = nullptr;
  ZORV_MDI_ACTIONS(ZORV_DECLARE_ACTION)
#undef ZORV_DECLARE_ACTION
  QList<QAction *> actMDI, actMenuFile, actMenuEdit, actMenuAdjust, actMenuView, actMenuAnalyse, actMenuImport,
      actMenuExport, actMenuSecurity, actMenuSupport;
  // All actions, in the order of the lists above.
  QList<QAction *> AllActions() const;
  QAction *ActionByName(const QString &name) const;

  // ---- Components ----
  QTimer *tmrLogin = nullptr;
  QTimer *tmrAutosave = nullptr;
  QTimer *tmrServerPing = nullptr;
  QWidget *pnlClient = nullptr;         // the central widget, laid out by hand
  QFrame *pnlMenu_Full = nullptr;
  QFrame *pnlMenu_Title = nullptr;
  QFrame *pnlMenu_SubShow = nullptr;
  QFrame *shpMenuSelector = nullptr;
  QToolButton *pnlMenu_SubHide = nullptr;
  QLabel *imgMenuShow = nullptr;
  QLabel *imgMenuHide = nullptr;
  QStackedWidget *pagSubmenu = nullptr;
  QFrame *pnlMenu_FavToolbar = nullptr;
  QList<QToolButton *> FavouriteButtons;
  QFrame *pnlMenuExport_Custom = nullptr;
  QLabel *lblMenuExport_Custom = nullptr;
  QList<QToolButton *> CustomExportButtons;  // PDD, GAP, Marivel, Oxbel, Kvarn
  QFrame *pnlMenuSecurity_30 = nullptr;
  QLabel *pnlMethodWait = nullptr;
  std::array<QFrame *, 16> pnlSkinColor{};
  QFrame *pnlProcessExplorer = nullptr;
  QTreeWidget *treProcessExplorer = nullptr;
  QFrame *pnlBackground = nullptr;
  QFrame *pnlObjects = nullptr;
  QToolButton *btnModeEdit = nullptr;
  QToolButton *btnModeConnector = nullptr;
  QToolButton *btnModeObject = nullptr;
  QToolButton *btnSpacing_Image = nullptr;
  QToolButton *btnPaste_Image = nullptr;
  QComboBox *cboZoom = nullptr;
  QStatusBar *staMessage = nullptr;
  std::array<QLabel *, 5> StatusPanels{};
  QCheckBox *ckbOptionsSuggestCxn = nullptr, *ckbOptionsSnapConnect = nullptr, *ckbOptionsSnapChange = nullptr,
            *ckbUseTemplates = nullptr, *ckbViewPageBreaks = nullptr, *ckbViewFreezedLanes = nullptr,
            *ckbOptionsFTE = nullptr, *ckbViewFavToolbar = nullptr;
  // Sidebars: the paste and spacing options, the palette's shapes, titles and
  // BPMN families; each a frame with an inner frame of buttons.
  struct Sidebar {
    QFrame *outer = nullptr;
    QFrame *inner = nullptr;
    QList<QToolButton *> buttons;
    int columns = 1;
    bool enabledOnly = false;
  };
  Sidebar pnlSidebar_Spacing, pnlSidebar_Paste, pnlSidebar_Shapes, pnlSidebar_Titles, pnlSidebar_Tasks,
      pnlSidebar_Gateways, pnlSidebar_EventsStart, pnlSidebar_EventsInter, pnlSidebar_EventsEnd;

  // ---- Object palette and its sidebars (formmdi_palette.cpp), floating palette (formmdi_floating.cpp) ----
  // The palette's group buttons of the Shapes and Titles sidebars and of the
  // five BPMN families (laid over palette entries).
  QToolButton *btnSidebarShapes = nullptr, *btnSidebarTitles = nullptr, *btnSidebarTasks = nullptr,
              *btnSidebarGateways = nullptr, *btnSidebarEventsStart = nullptr, *btnSidebarEventsInter = nullptr,
              *btnSidebarEventsEnd = nullptr;
  // The floating palette's panel, its two background strips and buttons.
  QFrame *pnlObjFloating = nullptr, *imgObjFloating_Horz = nullptr, *imgObjFloating_Vert = nullptr;
  kClassObjFloating::Buttons btnHorz{}, btnVert{};
  kClassObjFloating ObjFloating;
  // A palette entry is pressed and may still be released over the canvas.
  bool CreateArmed = false;
  // The existing-object picker of the palette's right button, made on first use.
  TfrmObjPopup *frmObjPopup = nullptr;
  TfrmObjPopup &ObjPopupForm();
  // The open model window as the model opener holds it: unlike
  // CurrentModelWindow it is never a window the opener has just freed.
  TfrmModel *LiveModelWindow() const;
  // The palette half of the explorer state (null before the explorer exists).
  kClassProcessExplorer *Palette() const;
  void SetEditMode(unsigned char mode);
  // Entry handlers; pos is in the button's coordinates.
  void btnModeObjectMouseDown(QToolButton *entry, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  void btnModeObjectMouseUp(QToolButton *entry, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                            QPoint pos);
  void btnModeObjectMouseMove(QToolButton *entry, QPoint pos);
  void btnModeConnectorMouseUp();
  void btnModeEditMouseUp();
  // A key of the model window as a palette choice ('1'..'9', 'A'..'Z').
  void PaletteKeyDown(int key);
  void btnSidebarShapesMouseDown();
  void btnSidebarTitlesMouseDown();
  void btnSidebarTasksMouseDown();
  void btnSidebarGatewaysMouseDown();
  void btnSidebarEventsStartMouseDown();
  void btnSidebarEventsInterMouseDown();
  void btnSidebarEventsEndMouseDown();
  void OpenSidebar(QToolButton *groupButton, QFrame *sidebar);
  bool TakeGroupButtonType(QToolButton *entry);
  // Any sidebar button (the seven families share the steps).
  void SidebarButtonMouseDown(QToolButton *button);
  void btnTask01MouseUp(QToolButton *button, Qt::MouseButton mouseButton, Qt::KeyboardModifiers modifiers,
                        QPoint pos);
  void SidebarButtonMouseMove(QToolButton *button, QPoint pos);
  void ClearPaletteHover();
  void ClearPaletteHoverExcept(QWidget *control);
  void ClearSidebarHoverExcept(QWidget *control);
  std::uint8_t GetDefaultTaskType() const;
  std::uint8_t GetDefaultActivityType(std::uint8_t modelType) const;
  std::uint8_t GetDefaultProcessType(std::uint8_t modelType) const;
  void ObjFloatingButtonClick(QToolButton *button);
  bool ChooseExistingObject(QToolButton *entry, std::uint8_t objectType);
  // Shows the palette for the model type and lays the work area out again.
  void ShowPalette(std::uint8_t modelType);
  void HidePalette();
  void SetPaletteEnabled(bool enabled);
  // "Display IT adherence": the open model's IT connectors show it or not.
 public Q_SLOTS:
  void actOptionsAdherenceExecute();

 public:
  // The 48 x 32 task icons the objects show (imgObjectIcon), tinted by
  // TintTaskIcons from the untinted ones (imgObjectIcon_Aux).
  QList<QImage> imgObjectIcon, imgObjectIcon_Aux;

  const kShellServices &Services() const { return services_; }

  // The process explorer: its panel (pnlProcessExplorer) holds the tree, the
  // explorer state, the builder and the navigation (formmdi_explorer.cpp).
  kExplorerPanel *ProcessExplorer = nullptr;

 public Q_SLOTS:
  // Commands built here; the others are added by their own files.
  void actFileExitExecute();
  void actEditUndoExecute();
  void actEditRedoExecute();
  void actEditFindExecute();
  void actReportSemanticExecute();
  void actReportProcessExecute();
  void actReportRaciExecute();
  void actReportFadExecute();
  void actAnalyseCostsAllExecute();
  void actAnalyseCostsSelectedExecute();
  void actAnalyseTimesAllExecute();
  void actAnalyseTimesSelectedExecute();
  void actSimulateCostsAllExecute();
  void actSimulateCostsSelectedExecute();
  void actSimulateTimesAllExecute();
  void actSimulateTimesSelectedExecute();
  void actSimulateAllAllExecute();
  void actSimulateAllSelectedExecute();
  void actModelSaveExecute();
  void actViewZoomComboExecute();
  void actViewZoomInExecute();
  void actViewZoomOutExecute();
  void actViewZoomResetExecute();
  void actViewPageBreaksExecute();
  void actViewFreezedLanesExecute();
  void actOptionsFTEExecute();
  void actMzorvUnlockModelExecute();
  void actPasswordChangeExecute();
  void actSecurityProfilesExecute();
  void actSecurityUsersExecute();
  void actSecurityViewsExecute();
  void actSupportHelpAboutExecute();
  void actSupportHelpIndexExecute();
  void actSupportTrainingExecute();
  void actSupportFeedbackExecute();
  void actSupportSupportExecute();
  void actSupportReleaseNotesExecute();
  void actPaste_ImageExecute();
  void actPaste_SubmenuExecute();
  void actSpacing_ImageExecute();
  void actSpacing_SubmenuExecute();
  void ckbViewFavToolbarClick();
  void pnlMenu_SubHideClick();
  void pnlSkinColorClick(int number);
  void actProjectCreate_EmptyExecute();
  void actProjectRenameExecute();
  void actProjectDeleteExecute();
  void actBackupCreateExecute();
  void actBackupRestoreExecute();
  void actMzorvMethodologyExecute();
  void actGroupCreateExecute();
  void actGroupRenameExecute();
  void actGroupDeleteExecute();
  void actModelOneCreateExecute();
  void actModelOneRenameExecute();
  void actModelOneDeleteExecute();
  void actModelDeleteSublevelExecute();
  void actExplorerDeleteExecute();
  void actProjectReorganizeExecute();
  void actProjectDefragExecute();
  void actProjectStatisticsExecute();
  // Editing the open model (formmdi_modeledit.cpp).
  void actEditClearExecute();
  void actEditSelectNoneExecute();
  void actFormatHorzLanesExecute();
  void actFormatVertLanesExecute();
  void actSpacing_OneExecute();
  void actSpacing_TwoExecute();
  void actSpacing_ThreeExecute();
  void actSpacing_FourExecute();
  void actSpacing_FiveExecute();
  void actOptionsSuggestCxnExecute();
  void actOptionsSnapConnectExecute();
  void actOptionsSnapChangeExecute();
  void actOptionsSnapTinyExecute();
  void actOptionsSnapSmallExecute();
  void actOptionsSnapAverageExecute();
  void actOptionsSnapLargeExecute();
  void actOptionsSnapBigExecute();
  // Copy and paste (formmdi_clipboard.cpp).
  void actEditCopyExecute();
  void actEditPasteStructureExecute();
  void actEditPasteDefinitionExecute();
  void actEditPasteOccurrenceExecute();
  void actEditPasteVaskExecute();
  void actEditPasteWithFadExecute();
  void actEditPasteConvertExecute();
  // Selection, arranging and format painter (formmdi_arrange.cpp, formmdi_format.cpp).
  void actEditSelectAllExecute();
  void actEditSelectAllObjExecute();
  void actEditSelectAllCxnExecute();
  void actEditSelectInvertExecute();
  void actToolsAlignLeftExecute();
  void actToolsAlignCenterExecute();
  void actToolsAlignRightExecute();
  void actToolsAlignTopExecute();
  void actToolsAlignMiddleExecute();
  void actToolsAlignBottomExecute();
  void actToolsSpaceHorizontallyExecute();
  void actToolsSpaceVerticallyExecute();
  void actToolsDistributeHorizontallyExecute();
  void actToolsDistributeVerticallyExecute();
  void actInsertSpaceHorizontalExecute();
  void actInsertSpaceVerticalExecute();
  void actObjFormatResetDockpointsExecute();
  void actObjConsolidateExecute();
  void actObjFormatCopyExecute();
  void actFormatCopy_StandardExecute();
  void actFormatPaste_AllExecute();
  void actFormatPaste_SizeExecute();
  void actFormatPaste_ColorExecute();
  void actFormatPaste_BorderExecute();
  void actFormatPaste_FontExecute();
  // Smart-model layouts of the open model (formmdi_smartcommands.cpp).
  void actAdjustFlipHorizontalExecute();
  void actAdjustFlipVerticalExecute();
  void actAdjustFlipAllExecute();
  void actSuggestHorizontalExecute();
  void actSuggestVerticalExecute();
  void actAdjustObjectOverlapExecute();

 public:
  // ---- Selection, arranging and format painter ----
  bool ConsolidateSelectedObjects();
  // Runs the lane arrangement whose command is enabled; false when none is.
  bool ReapplyLaneFormat();
  bool PasteObjectFormat(bool size, bool colour, bool border, bool font);
  bool ResetSelectedFormat(bool size, bool colour, bool border, bool font);
  void UpdateFormatPasteCaption();
  // The format painter's record and source (UseStandardFormat).
  kZorvObjectFormat ObjectFormat;

  // ---- Template projects; commands that open other subsystems' forms
  // (formmdi_templateprojects.cpp, formmdi_otherforms.cpp) ----
 public:
  TfrmTemplateDimensions *frmTemplateDimensions = nullptr;
  TfrmTemplateGroups *frmTemplateGroups = nullptr;
  TfrmTemplateDimensions &TemplateDimensionsForm();
  TfrmTemplateGroups &TemplateGroupsForm();
  // The main window as the template dialogs see it.
  kTemplateProjectHost &TemplateProjectHost();
  // Writes the plan's project and shows it; false when it was not created.
  bool CreateTemplateProject(int objectsPerRow, kClassProjTemplate plan);
  // Whether the form a command opens is part of the program yet; the
  // commands whose form is not stay disabled.
  bool IsCommandFormAvailable(const QString &actionName) const;
  // The model picture's save dialog and what it proposes (extension by the
  // chosen filter, dated file name); the picture's writer, which the
  // printing part of the program sets (the command is off without it).
  QFileDialog *dlgExportPicture = nullptr;
  QFileDialog &ExportPictureDialog();
  int ExportPictureFilterIndex();
  void PrepareExportPictureDialog();
  std::function<bool(const QString &modelId, const QString &fileName, int zoomPercent)> ModelPictureWriter;
 public Q_SLOTS:
  void actProjectCreate_DimensionsExecute();
  void actProjectCreate_GroupsExecute();
  void actExportImageExecute();
  void actExportXpdlExecute();
  void actExportPrinterExecute();
  void actExportClipboardExecute();
  void actExportWordExecute();
  void actExportPowerpointExecute();
  void actExportVisioExecute();
  void actImportXPDLExecute();
  void actImportBPMNExecute();
  void actImportProjExcelExecute();
  void actImportVisioExecute();
 public:
  // The whole-project workbook import (formmdi_projectexcel.cpp).
  class TfrmZorvImporterExcel *frmZorvImporterExcel = nullptr;
  std::shared_ptr<class kProjectImportHost> ProjectImportHost_;
  // The XPDL export dialog, made once (at start-up by the program's form
  // table, or on first use) and owned by this window.
  TfrmExportXPDL &ExportXpdlForm();
  // The two import dialogs, made the same way.
  TfrmImportXPDL &ImportXpdlForm();
  TfrmImportBPMN &ImportBpmnForm();
  TfrmImportVisio &ImportVisioForm();
  kMdiInterchangeHost &InterchangeHost();
  // The spreadsheet-cell import (formmdi_importexcel.cpp): its dialog, and
  // the canvas menu's entry that opens it without anchor or undo step.
  TfrmImportExcel &ImportExcelForm();
  kClipboardImportHost &ClipboardImportHost();
  QAction *ImportfromClipboard1 = nullptr;
  QAction *ImportFromClipboardAction();
  void AddImportFromClipboardEntry(QMenu &popup);
 public Q_SLOTS:
  void actImportExcelExecute();
  void ImportfromClipboard1Click();
 private:
  QPointer<TfrmExportXPDL> frmExportXPDL_;
  QPointer<TfrmImportXPDL> frmImportXPDL_;
  QPointer<TfrmImportBPMN> frmImportBPMN_;
  QPointer<TfrmImportVisio> frmImportVisio_;
  QPointer<TfrmImportExcel> frmImportExcel_;
  std::shared_ptr<class kMdiClipboardImportHost> ClipboardImportHost_;
  // One import from an outside file into the empty open model.
  void ImportModelFromFile(const QString &actionName, QDialog &form, const QString &undoText, int right = 33);
  std::shared_ptr<kMdiInterchangeHost> InterchangeHost_;  // shared: the type is complete only in its file

  // ---- Customer manuals (formmdi_manuals.cpp) ----
 public Q_SLOTS:
  void actExportCustomWord_KvarnExecute();
  void actExportCustomWord_OxbelExecute();
  void actExportCustomWord_MarivelExecute();
  void actExportCustomWord_PDDExecute();
  void actExportCustomWord_GAPExecute();
 public:
  // The four manual forms, made once (at start-up by the program's form
  // table, or on first use) and owned by this window.
  TfrmExportManualKvarn &ManualKvarnForm();
  TfrmExportManualOxbel &ManualOxbelForm();
  TfrmExportManualMarivel &ManualMarivelForm();
  TfrmExportManualTrevan &ManualTrevanForm();
  kManualCommandHost &ManualCommandHost();
  // The content of a command's document ("actExportCustomWord_Kvarn"),
  // nullptr while it is not written by the program: the command then stays
  // off. Tests replace it.
  std::function<std::shared_ptr<kManualDocumentBuilder>(const QString &actionName)> ManualBuilderFactory;
  // True and the object's id when exactly one object of the model window
  // is selected and it has the type; false otherwise.
  bool GetSingleSelectedObjectID(int objectType, QString &objectId) const;
  // Whether the document the command writes has its content in the program.
  bool ManualDocumentWritten(const QString &actionName) const;
 private:
  QPointer<TfrmExportManualKvarn> frmExportManualKvarn_;
  QPointer<TfrmExportManualOxbel> frmExportManualOxbel_;
  QPointer<TfrmExportManualMarivel> frmExportManualMarivel_;
  QPointer<TfrmExportManualTrevan> frmExportManualTrevan_;
  std::shared_ptr<kMdiManualCommandHost> ManualCommandHost_;  // shared: complete only in its file
  // The entry ran (or not) by the command; the shared steps around it.
  void RunManualCommand(const QString &actionName, TfrmExportManual &form, const std::function<bool()> &entry);

  // ---- Printing and model pictures (formmdi_printing.cpp) ----
 public:
  TfrmPrintPreview &PrintPreviewForm();
  // A picture of the model in the repository (BMP, JPEG or EMF by the
  // name's ending); the exporters use it.
  bool SaveModelImage(const QString &modelId, const QString &fileName, int zoom);
  // The same, and the picture's top-left corner in model units.
  bool SaveModelImageWithSize(const QString &modelId, const QString &fileName, int zoom, QPoint &origin);
  // The site's JPEG at exactly the zoom, no box, nothing in its place: 1
  // written, 0 no occurrences, -1 too large to draw, -2 not written; the
  // origin as above, (0, 0) unless written.
  int SaveWebsiteModelImage(const QString &modelId, const QString &fileName, int zoom, QPoint &origin);
  // The signed-in user holds the right now.
  bool HasRight(int number) const;

 private:
  TfrmPrintPreview *frmPrintPreview = nullptr;
  std::unique_ptr<kPrintPreviewHost> PrintPreviewHost_;
 private:
  std::shared_ptr<kTemplateProjectHost> TemplateProjectHost_;

  // ---- Template popups and sub-levels of the model window (formmdi_templates.cpp) ----
 public:
  // The template popup of the window's model family at a point in client
  // pixels; false when the window offers none there (read-only, a mode,
  // nothing the methodology lets it build).
  bool ShowTemplatePopup(TfrmModel &window, const QPoint &clientPoint);
  // The object commands' sub-level creation (one transaction, explorer
  // node) and deletion (the deletion form with its confirmations); false
  // when nothing was created or deleted.
  bool CreateObjectSubLevel(TfrmModel &window, comTObj &object, std::uint8_t modelType);
  bool DeleteObjectSubLevel(TfrmModel &window, comTObj &object, bool allocation);
  // Opens a template popup at a global position; tests replace it. Unset:
  // the menu pops up there.
  std::function<void(QMenu &, const QPoint &)> ShowTemplatePopupAt;
 public Q_SLOTS:
  void actOptionsUseTemplatesExecute();
  // Closing the open model from its command (formmdi_model.cpp).
 public Q_SLOTS:
  void actModelCloseExecute();
 public:
  // The status markers the objects show (picture n for status n, 0 none).
  QList<QImage> imgObjectStatus;

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void CreateActions();
  void CreateTimers();
  void CreateComponents();
  void BuildRibbon();
  void ScrollRibbonPages();
  void BuildFavourites();
  void BuildSidebars();
  void BuildStatusBar();
  void BuildWorkArea();
  void LayoutWorkArea();
  void BindOptionBoxes();
  kExplorerPanel *CreateExplorerPanel(QWidget *parent);
  friend class kMdiExplorerHost;
  friend class kMdiModelHost;
  friend class kMdiOpenModelAdapter;
  friend class kMdiInterchangeHost;
  std::shared_ptr<kExplorerHost> ExplorerHost_;
  // Declared in this order: the opener's window refers to the host.
  std::unique_ptr<kModelHost> ModelHost_;
  std::unique_ptr<kMdiOpenModel> OpenModelAdapter_;
  std::unique_ptr<kModelOpener> ModelOpener_;
  std::unique_ptr<kModelWindowAccess> ModelAccess_;
  void ModelWindowChanged(TfrmModel *window);
  void UndoStep(bool redo);
  void AnalyseValues(const QString &column, const QString &kind, bool selectedOnly);
  void SimulatePaths(bool selectedOnly, bool costs, bool times);
  kMdiDialogHost &DialogHost();
  std::shared_ptr<kMdiDialogHost> DialogHost_;  // shared: the type is complete only in its file
  std::unique_ptr<kUserViewFindFilter> FindFilter_;
  std::shared_ptr<kMdiReportHost> ReportHost_;  // shared: the type is complete only in its file
  // Copy and paste: the main window as a paste sees it, and the handler
  // the six paste commands share.
  std::shared_ptr<kPasteHost> PasteHost_;  // shared: the type is complete only in its file
  void RunPasteCommand(QAction *action, int mode);

  // The explorer's current node when it is of the level (3: any sub-level).
  QTreeWidgetItem *CurrentNodeOfLevel(int level);
  // Selects the node (when given), syncs the tree and updates the actions.
  void FinishExplorerCommand(QTreeWidgetItem *node);
  bool RunDeleteForm(bool closeOpenModel);
  std::shared_ptr<kProjectTreeHost> ProjectTreeHost_;
  std::shared_ptr<kProjectToolsHost> ProjectToolsHost_;  // shared: complete only in its file
  std::shared_ptr<kAdminToolsHost> AdminToolsHost_;      // shared: complete only in its file
  void BuildAdminTools();
  void BuildVaskTools();
  std::shared_ptr<kVaskToolsHost> VaskToolsHost_;  // shared: complete only in its file
  std::shared_ptr<kVaskTools> VaskTools_;
  // The project node of a project command, its rights checked again; null
  // (and the status cleared) when the command may not run.
  QTreeWidgetItem *ProjectToolNode(int right);
  std::shared_ptr<kMaintenanceHost> MaintenanceHost_;
  std::shared_ptr<kMergeHost> MergeHost_;  // shared: complete only in its file
  std::shared_ptr<kMethodologyHost> MethodologyHost_;
  std::shared_ptr<kMdiElementDialogs> ElementDialogs_;  // shared: complete only in its file
  // Elements of apartOccIds (laid out apart by an import) stay out of the lanes.
  void ArrangeLanes(bool vertical, const QStringList &apartOccIds = {}, const QStringList &heldOccIds = {},
                    kClassSmartModel::LaneArrangement way = {});
  // The lane commands as a user runs them: lanes standing side by side are
  // left where they stand, with a word.
  void ArrangeLanesByHand(bool vertical);
  bool LanesStandSideBySide(bool vertical, bool *ofPools = nullptr);

  kShellServices services_;
  SkinDialogColors SkinDialogColors_{};
  // The palette's helpers (their types are complete only in formmdi_palette.cpp).
  void BuildPalettePanel();
  // Releases a drop onto the open model's canvas at a global point; false
  // when the point is outside the canvas.
  bool DropOnCanvas(QPoint globalPos, Qt::KeyboardModifiers modifiers);
  QFrame *SidebarOf(QToolButton *button) const;
  void HideSidebars();
  void FitToScreen();
  void FitFavourites();
  static Qt::CursorShape EditModeCursor(int mode);
  // Esc, or a press outside them, closes the ribbon's spacing and paste
  // panels; true when one closed.
  bool HideRibbonSidebarsOn(QObject *watched, QEvent *event);
  std::shared_ptr<QObject> PaletteMouse_;
  std::shared_ptr<kObjFloatingHost> FloatingHost_;
  std::shared_ptr<kObjFloatingRules> FloatingRules_;
  std::shared_ptr<kObjectTypeStyleSource> PaletteStyles_;
  std::shared_ptr<kObjectPickerFilter> ObjPopupFilter_;
  bool closing_ = false;
  bool shown_ = false;
};

// The program's main window while it exists.
extern TfrmMDI *frmMDI;
