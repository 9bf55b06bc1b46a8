#pragma once
#include "formtemplateproject.h"

class QRadioButton;

// The new project from the groups template: numbered groups of one
// structure, a process model of one notation and up to three dimension
// models in each.
class TfrmTemplateGroups : public kTemplateProjectDialog {
  Q_OBJECT
 public:
  explicit TfrmTemplateGroups(kTemplateProjectHost *host, QWidget *parent = nullptr);

  bool IsAnyProcessTypeChecked() const override;
  // The radio buttons follow the methodology; a chosen one that is not
  // offered hands the choice on (VAC, BPMN, EPC each to the other two in
  // their order), or keeps it when neither is offered.
  void EnableAvailableOptions() override;
  bool EnableModelTypeOption(int code, QRadioButton *button);
  // The trimmed text with its first character in upper case and the others
  // in lower case; shorter than two characters, "Grupo".
  static QString GetGroupName(const QString &text);

  QRadioButton *rdbModVAC = nullptr, *rdbModBPMN = nullptr, *rdbModEPC = nullptr;
  QCheckBox *ckbDim_ORGZ = nullptr, *ckbDim_SYST = nullptr, *ckbDim_DATA = nullptr;
  QFrame *pnlGroup = nullptr;
  QLabel *lblTitleGroup = nullptr;
  QGroupBox *grpGroup = nullptr;
  QLabel *lblGroup_1 = nullptr, *lblGroup_2 = nullptr, *lblGroup_3 = nullptr;
  QComboBox *cboGroupQuant = nullptr;
  QLineEdit *edtGroupName = nullptr;

 protected:
  bool BuildPlan(kClassProjTemplate &plan) override;
};
