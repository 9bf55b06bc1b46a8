#pragma once
#include <QDialog>
#include <QList>
#include <QPair>

#include "kclasszorvdatabase.h"
#include "skindialogcolors.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class kClassProjTemplate;
class kTemplateProjectHost;

// What the two template-project dialogs share: the menu, the project name,
// the object options of the process and of the other dimensions' models,
// the dimension boxes and the save that hands a plan to the main window.
class kTemplateProjectDialog : public QDialog {
  Q_OBJECT
 public:
  kTemplateProjectDialog(kTemplateProjectHost *host, const QString &defaultProjectName, const QString &commandName,
                         int helpTopic, QWidget *parent);

  void ApplySkinColors(const SkinDialogColors &colors);

  // The trimmed text; shorter than two characters, the default name.
  QString GetProjectName(const QString &text) const;
  // 2 x the chosen index + 2 when objects are to be created, else 0.
  static int RequestedObjects(const QCheckBox *create, const QComboBox *count);

  bool IsAnyDimensionChecked() const;
  virtual bool IsAnyProcessTypeChecked() const = 0;
  // Enables the options the methodology and the repository offer.
  virtual void EnableAvailableOptions() = 0;
  // The box is enabled when the dimension is in use, else disabled and
  // unchecked; answers whether it is in use.
  bool EnableDimensionOption(int code, QCheckBox *box);

  void actSaveExecute();
  void actCloseExecute();
  void actHelpExecute();
  void ckbProcessCreateObjectsClick();
  void ckbOtherCreateObjectsClick();
  void ckbDim_ORGZClick();
  // Whether the last save wrote a project.
  bool Created() const { return created_; }

  QLabel *pnlTitle = nullptr;
  QFrame *pnlMenu = nullptr;
  QToolButton *btnClose = nullptr, *btnSave = nullptr, *btnHelp = nullptr;
  QAction *actClose = nullptr, *actSave = nullptr, *actHelp = nullptr;
  QLabel *lblProjectName = nullptr;
  QLineEdit *edtProjectName = nullptr;
  QLabel *lblTitleDimProcess = nullptr, *lblTitleDimOther = nullptr;
  QGroupBox *grpDimProcessOptions = nullptr, *grpDimProcessObjects = nullptr, *grpDimOtherOptions = nullptr,
            *grpDimOtherObjects = nullptr;
  QCheckBox *ckbProcessCreateObjects = nullptr, *ckbProcessCreateIdentifier = nullptr,
            *ckbProcessCreateSublevel = nullptr;
  QComboBox *cboProcessQuantObjects = nullptr;
  QLabel *txtProcessQuantObjects = nullptr;
  QCheckBox *ckbOtherCreateObjects = nullptr, *ckbOtherCreateIdentifier = nullptr, *ckbOtherCreateSublevel = nullptr;
  QComboBox *cboOtherQuantObjects = nullptr;
  QLabel *txtOtherQuantObjects = nullptr;

 protected:
  void showEvent(QShowEvent *event) override;
  // Builds the plan (configure and fill); false when nothing is to be written.
  virtual bool BuildPlan(kClassProjTemplate &plan) = 0;
  // The interface texts both dialogs share.
  void SetInterfaceTexts();
  void UpdateSaveState();
  // A dimension box in the grid of grpDimOtherOptions.
  QCheckBox *AddDimensionBox(int code, const char *name, const QString &caption);
  // Puts the process panel in the column given and the other dimensions'
  // panel right of it.
  void PlaceColumns(int firstColumn);
  QGridLayout *columns_ = nullptr;
  QVBoxLayout *processOptions_ = nullptr;
  QGridLayout *otherOptions_ = nullptr;
  QList<QPair<int, QCheckBox *>> dimensionBoxes_;
  kTemplateProjectHost *host_;
  QString defaultProjectName_;

 private:
  void BuildPanel(QLabel *&title, QGroupBox *&options, QGroupBox *&objects, QCheckBox *&create, QComboBox *&count,
                  QLabel *&countText, QCheckBox *&identifier, QCheckBox *&subLevel, int defaultIndex);
  kClassZorvDatabase database_;
  QString commandName_;
  int helpTopic_;
  bool created_ = false;
};
