#pragma once
#include <QDialog>
#include <QHash>
#include <QIcon>
#include <functional>
#include <memory>
#include <vector>

#include "adoquery.h"
#include "kclassfileimport.h"
#include "kclasszorvdatabase.h"
#include "kclassmenu.h"
#include "kclassprogress.h"
#include "methodologytree.h"

class QAction;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmCockpitProcess;
class TfrmMethodProperty;
class TfrmMethodSizeColor;
class kMaintenanceSession;
class kMethodologyHost;
class kSampleShape;

// The methodology editor: page "Metodologia" creates and restores the three
// methodology files; page "Objetos" shows the object types some modelling
// rule uses, grouped by dimension, with their characteristics and their 60
// custom properties, edits them in two dialogs and saves the types that
// changed in one transaction, carrying renamed types over to the objects
// (and their detail and allocation models) that still bear the old name,
// once per showing. The other pages restore the default methodology, open
// the methodology cockpit, apply colour themes and recolour every model from
// the types' colours.
class TfrmMethodObject : public QDialog {
  Q_OBJECT
 public:
  TfrmMethodObject(kMaintenanceSession &session, kMethodologyHost &host, QWidget *parent = nullptr);
  ~TfrmMethodObject() override;

  // File dialogs: save (true) or open, with the proposed path; "" when
  // cancelled. Tests replace it; none restores the dialogs.
  using FileChooser = std::function<QString(bool save, const QString &title, const QString &filter,
                                            const QString &proposed, QWidget *parent)>;
  static void SetFileChooser(FileChooser chooser);

  // Read by the main window after the form closed. RenamesPropagated is
  // what the main window calls "methodology changes saved";
  // RepositoryChanged tells that this showing wrote the methodology (a save,
  // a restore, renames), so that an open model is drawn anew.
  bool RenamesPropagated = false;
  bool ThemeApplied = false;
  bool RepositoryChanged = false;
  bool MethodologyEdited = false;
  QString MethodFolder;

  // Operations.
  bool LoadObjectTypes();
  bool SaveObjectTypes();
  bool PropagateRenames();
  void BuildTree(bool selectFirst);
  bool ReloadAll();
  // Reopens the main window's open model (reopen) so that it is drawn with
  // the methodology as it now stands, and reloads the main window's
  // methodology and layout (reload). False when no model is open.
  bool RefreshMainWindow(bool reopen, bool reload);
  int FindTypeIndex(const QTreeWidgetItem *node) const;
  static int TypeImageIndex(int objectType);
  static int DimensionImageIndex(int dimensionType);
  const std::vector<_ObjTypeData> &TypeData() const { return types_; }
  std::vector<_ObjTypeData> &TypeData() { return types_; }
  int CurrentTypeIndex = -1;

  // Handlers.
  void FormShow();
  void treObjectChange();
  void treObjectDblClick();
  void actObjects_Charactheristics_EditExecute();
  void actObjects_CustomProperty_EditExecute();
  void actObjects_CustomProperty_DeleteExecute();
  void actObjects_Methodology_SaveExecute();
  void actCloseExecute();
  void actBackupSystem_CreateExecute();
  void actBackupSystem_RestoreExecute();
  void actBackupObjects_CreateExecute();
  void actBackupObjects_RestoreExecute();
  void actBackupNames_CreateExecute();
  void actBackupNames_RestoreExecute();
  void SelectPage(int page);
  void pnlMenu_01Click();
  void pnlMenu_02Click();

  // The system methodology, the cockpit, colour themes and synchronising.
  bool RestoreSystemMethodology(int language);
  void ChooseFillColor(kSampleShape *shape);
  void ChooseBorderColor(kSampleShape *shape);
  void ResetSamples();
  void actMethodSystem_RecoverPTBExecute();
  void actMethodSystem_RecoverENGExecute();
  void actMethodSystem_RecoverSPAExecute();
  void actMethodSystem_RecoverCZHExecute();
  void actMethodSystem_CustomizeExecute();
  void actApplyTheme_Zorv_LegacyExecute();
  void actApplyTheme_Zorv_NeoExecute();
  void actApplyTheme_Other_BizagiExecute();
  void actApplyTheme_Other_ArisExpressExecute();
  void actApplyTheme_Mono_WhiteExecute();
  void actApplyTheme_Mono_BlueExecute();
  void actApplyTheme_Mono_GoldExecute();
  void actConfigProcess_ObjectColorExecute();
  void actConfigProcess_BorderColorExecute();
  void actConfigDimensions_ObjectColorExecute();
  void actConfigDimensions_BorderColorExecute();
  void actApplyTheme_TwoColorsExecute();
  void actSyncronize_AllModelsExecute();
  TfrmCockpitProcess *CockpitForm();

  // The form's own repository object, on the main window's connection.
  kClassZorvDatabase Database;
  kSampleShape *shpProcess = nullptr;
  kSampleShape *shpDimensions = nullptr;
  QCheckBox *ckbProcess_3D = nullptr;
  QCheckBox *ckbProcess_Shadow = nullptr;
  QCheckBox *ckbDimensions_3D = nullptr;
  QCheckBox *ckbDimensions_Shadow = nullptr;

  QTreeWidget *treObject = nullptr;
  QTabWidget *pagMenu = nullptr;
  QLabel *pnlMenu_01 = nullptr;
  QLabel *pnlMenu_02 = nullptr;
  QLabel *pnlMenu_03 = nullptr;
  QLabel *pnlMenu_04 = nullptr;
  QLabel *pnlMenu_05 = nullptr;
  QWidget *pnlMenu_Underline = nullptr;
  QStatusBar *staMessage = nullptr;
  QProgressBar *proExecution = nullptr;
  kClassMenu Menu;
  kClassProgress Progress;
  QAction *actObjects_Charactheristics_Edit = nullptr;
  QAction *actObjects_CustomProperty_Edit = nullptr;
  QAction *actObjects_CustomProperty_Delete = nullptr;
  QAction *actObjects_Methodology_Save = nullptr;
  TfrmMethodSizeColor *SizeColorDialog();
  TfrmMethodProperty *PropertyDialog();

 protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  enum class FileGroup { System, Objects, Names };
  void CreateFile(FileGroup group);
  void RestoreFile(FileGroup group);
  void RefreshCharacteristicsNode(QTreeWidgetItem *group, int index, bool colorsChanged);
  void AddCharacteristics(QTreeWidgetItem *group, const _ObjTypeData &r);
  QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, const QString &text, int image);
  void SetImage(QTreeWidgetItem *node, int image);
  QIcon TypeIcon(const _ObjTypeData &r);
  void UpdateSaveState();
  QWidget *BuildSystemGroup(QWidget *parent);
  void BuildThemePages();
  bool AttachDatabase();
  void ApplyFixedTheme(QAction *action, bool (kClassZorvDatabase::*apply)(QProgressBar *, bool, bool));
  void ApplyMonochrome(int fill, int border, bool effects);
  void FinishTheme(bool ok);
  bool SavePendingEdits();

  kMaintenanceSession &session_;
  kMethodologyHost &host_;
  kClassFileImport importer_;
  std::vector<_ObjTypeData> types_;
  std::vector<_ObjTypeData> loaded_;  // as read, to save only what changed
  std::vector<QTreeWidgetItem *> typeNodes_;
  std::vector<QIcon> fixedIcons_;
  QHash<int, QIcon> typeIcons_;
  TfrmMethodSizeColor *sizeColor_ = nullptr;
  TfrmMethodProperty *property_ = nullptr;
  kAdoQuery qryMethod_;
  TfrmCockpitProcess *cockpit_ = nullptr;
};
