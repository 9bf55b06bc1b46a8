/*
 * Lets the user choose process notations and further dimensions for a new project and turns the
 * choice into a template plan. The constructor creates the check boxes from two tables and keeps
 * each notation box together with its code. EnableAvailableOptions later uses the codes to disable
 * what the methodology does not define. The click handlers keep the dependent controls and the
 * save state in step, and BuildPlan finally reads the boxes into the plan.
 */
#include "formtemplatedimensions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "kclassmethodology.h"
#include "kclassprojtemplate.h"
#include "templateprojecthost.h"

TfrmTemplateDimensions::TfrmTemplateDimensions(kTemplateProjectHost *host, QWidget *parent)
    : kTemplateProjectDialog(host, QStringLiteral("_Template Dimensões"), QStringLiteral("actProjectCreate_Dimensions"),
                             140, parent)
{
  setObjectName(QStringLiteral("frmTemplateDimensions"));
  // A box of the dialog: its code, name, caption, member and first state.
  struct BoxRow {
    int code;
    const char *name;
    const char *caption;
    // A pointer to member, through which the loops store each new box in its named field.
    // BuildPlan reads those fields, so a row with the wrong member would hand over another box's
    // state.
    QCheckBox *TfrmTemplateDimensions::*box;
    bool checked;
  };
  const BoxRow notations[] = {
      {10, "ckbModVAC", "VAC (Value-Added Chain)", &TfrmTemplateDimensions::ckbModVAC, true},
      {150, "ckbModBPMN", "BPMN (Business Process Modeling Notation)", &TfrmTemplateDimensions::ckbModBPMN, false},
      {233, "ckbModEPC", "EPC (Event-driven Process Chain)", &TfrmTemplateDimensions::ckbModEPC, false},
      {20, "ckbModEEPC", "eEPC (Extended EPC)", &TfrmTemplateDimensions::ckbModEEPC, false},
      {30, "ckbModFT", "FT (Function Tree)", &TfrmTemplateDimensions::ckbModFT, false},
  };
  for (const auto &n : notations) {
    auto *box = new QCheckBox(QString::fromUtf8(n.caption), grpDimProcessOptions);
    box->setObjectName(QLatin1String(n.name));
    box->setChecked(n.checked);
    processOptions_->addWidget(box);
    this->*n.box = box;
    notationBoxes_.append({n.code, box});
    // All the notation boxes share one handler, since it looks at the whole group and not at the
    // box that was clicked. The clicked signal comes from the user's action only; setChecked does
    // not raise it.
    connect(box, &QCheckBox::clicked, this, &TfrmTemplateDimensions::ckbModBPMNClick);
  }
  // The code identifies a dimension, not the number in its caption: "05: Infraestrutura" has code
  // 90. The order of the rows is the order in which the boxes are added.
  const BoxRow dimensions[] = {
      {20, "ckbDim_ORGZ", "02: Organização e Pessoas", &TfrmTemplateDimensions::ckbDim_ORGZ, true},
      {30, "ckbDim_SYST", "03: Sistemas", &TfrmTemplateDimensions::ckbDim_SYST, true},
      {40, "ckbDim_DATA", "04: Informações", &TfrmTemplateDimensions::ckbDim_DATA, true},
      {90, "ckbDim_INFR", "05: Infraestrutura", &TfrmTemplateDimensions::ckbDim_INFR, false},
      {62, "ckbDim_SUST", "06: Sustentabilidade", &TfrmTemplateDimensions::ckbDim_SUST, false},
      {21, "ckbDim_COMP", "07: Competências", &TfrmTemplateDimensions::ckbDim_COMP, false},
      {50, "ckbDim_PROD", "08: Produtos e Serviços", &TfrmTemplateDimensions::ckbDim_PROD, false},
      {80, "ckbDim_STRG", "09: Estratégia", &TfrmTemplateDimensions::ckbDim_STRG, false},
      {61, "ckbDim_CTRL", "10: Controle operacional", &TfrmTemplateDimensions::ckbDim_CTRL, false},
      {60, "ckbDim_RISK", "11: Riscos e Auditoria", &TfrmTemplateDimensions::ckbDim_RISK, false},
      {70, "ckbDim_INOV", "12: Inovacão e Melhoria", &TfrmTemplateDimensions::ckbDim_INOV, false},
  };
  for (const auto &d : dimensions) {
    QCheckBox *box = AddDimensionBox(d.code, d.name, QString::fromUtf8(d.caption));
    box->setChecked(d.checked);
    this->*d.box = box;
  }
  PlaceColumns(0);
  SetInterfaceTexts();
}

bool TfrmTemplateDimensions::IsAnyProcessTypeChecked() const
{
  for (const auto &entry : notationBoxes_)
    if (entry.second->isChecked())
      return true;
  return false;
}

// Without a host or a methodology every type counts as undefined, so the box is disabled. The code
// is narrowed to eight bits and must therefore stay within 0 to 255; the largest one in the
// notation table is 233.
bool TfrmTemplateDimensions::EnableModelTypeOption(int code, QCheckBox *box)
{
  const kClassMethodology *methodology = host_ ? host_->Methodology() : nullptr;
  const bool defined = methodology && methodology->IsModelTypeDefined(std::uint8_t(code));
  box->setEnabled(defined);
  if (!defined && box->isChecked()) {
    // Unchecking in code raises no clicked signal, so the handler is called by hand. If EPC was
    // the only notation ticked and is not defined, this also disables the option to create process
    // objects. A box that becomes available again is not ticked again.
    box->setChecked(false);
    ckbModBPMNClick();
  }
  return defined;
}

void TfrmTemplateDimensions::EnableAvailableOptions()
{
  for (const auto &entry : notationBoxes_)
    EnableModelTypeOption(entry.first, entry.second);
  for (const auto &entry : dimensionBoxes_)
    EnableDimensionOption(entry.first, entry.second);
  // Both handlers run once more at the end, so the dependent controls are correct even when no box
  // had to be unticked.
  ckbModBPMNClick();
  ckbDim_ORGZClick();
}

void TfrmTemplateDimensions::ckbModBPMNClick()
{
  // Creating process objects makes sense only with at least one notation ticked. The option's own
  // handler runs after its enabled state is set, and the save state is updated last.
  ckbProcessCreateObjects->setEnabled(IsAnyProcessTypeChecked());
  ckbProcessCreateObjectsClick();
  UpdateSaveState();
}

bool TfrmTemplateDimensions::BuildPlan(kClassProjTemplate &plan)
{
  const QString name = GetProjectName(edtProjectName->text());
  const int processCount = RequestedObjects(ckbProcessCreateObjects, cboProcessQuantObjects);
  const int otherCount = RequestedObjects(ckbOtherCreateObjects, cboOtherQuantObjects);
  // The sixteen flags are passed by position: five notations, then eleven dimensions, in the order
  // of the constructor's tables. Since all are bool, two swapped arguments would still compile and
  // silently select the wrong content.
  if (!plan.ConfigureDimensionsTemplate(ckbModVAC->isChecked(), ckbModBPMN->isChecked(), ckbModEPC->isChecked(),
                                        ckbModEEPC->isChecked(), ckbModFT->isChecked(), ckbDim_ORGZ->isChecked(),
                                        ckbDim_SYST->isChecked(), ckbDim_DATA->isChecked(), ckbDim_INFR->isChecked(),
                                        ckbDim_SUST->isChecked(), ckbDim_COMP->isChecked(), ckbDim_PROD->isChecked(),
                                        ckbDim_STRG->isChecked(), ckbDim_CTRL->isChecked(), ckbDim_RISK->isChecked(),
                                        ckbDim_INOV->isChecked()))
    return false;
  // Reached only when the configuration was accepted; otherwise the method has already returned
  // false and no project is created in the plan.
  return plan.CreateDimensionsTemplateProject(name, processCount, ckbProcessCreateIdentifier->isChecked(),
                                              ckbProcessCreateSublevel->isChecked(), otherCount,
                                              ckbOtherCreateIdentifier->isChecked(),
                                              ckbOtherCreateSublevel->isChecked());
}
