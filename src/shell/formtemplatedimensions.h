#pragma once
#include "formtemplateproject.h"

// The new project from the dimensions template: the process notations, the
// eleven further dimensions and the objects of their models.
class TfrmTemplateDimensions : public kTemplateProjectDialog {
  Q_OBJECT
 public:
  explicit TfrmTemplateDimensions(kTemplateProjectHost *host, QWidget *parent = nullptr);

  bool IsAnyProcessTypeChecked() const override;
  void EnableAvailableOptions() override;
  // The box is enabled when the methodology defines the model type, else
  // disabled and unchecked; answers whether it is defined.
  bool EnableModelTypeOption(int code, QCheckBox *box);
  void ckbModBPMNClick();

  QCheckBox *ckbModVAC = nullptr, *ckbModBPMN = nullptr, *ckbModEPC = nullptr, *ckbModEEPC = nullptr,
            *ckbModFT = nullptr;
  QCheckBox *ckbDim_ORGZ = nullptr, *ckbDim_SYST = nullptr, *ckbDim_DATA = nullptr, *ckbDim_INFR = nullptr,
            *ckbDim_SUST = nullptr, *ckbDim_COMP = nullptr, *ckbDim_PROD = nullptr, *ckbDim_STRG = nullptr,
            *ckbDim_CTRL = nullptr, *ckbDim_RISK = nullptr, *ckbDim_INOV = nullptr;

 protected:
  bool BuildPlan(kClassProjTemplate &plan) override;

 private:
  // VAC, BPMN, EPC, eEPC, FT with their model types.
  QList<QPair<int, QCheckBox *>> notationBoxes_;
};
