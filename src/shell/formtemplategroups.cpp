/*
 * Builds the groups variant of the template dialog by adding to the frame, panels and save logic
 * that kTemplateProjectDialog has already made. The constructor puts a radio choice of notation
 * and three dimension boxes into the base's empty option layouts, then places its own group panel
 * in column 0. On show, the base calls EnableAvailableOptions to match the choices to the
 * methodology and the repository. On save, it calls BuildPlan, which turns the widgets' state into
 * arguments for the plan object.
 */
#include "formtemplategroups.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "kclassmethodology.h"
#include "kclassprojtemplate.h"
#include "templateprojecthost.h"
#include "zodov_functions_text.h"

TfrmTemplateGroups::TfrmTemplateGroups(kTemplateProjectHost *host, QWidget *parent)
    : kTemplateProjectDialog(host, QStringLiteral("_Template Grupos"), QStringLiteral("actProjectCreate_Groups"), 141,
                             parent)
{
  setObjectName(QStringLiteral("frmTemplateGroups"));
  // The three buttons share grpDimProcessOptions as parent, which makes Qt treat them as mutually
  // exclusive. With VAC chosen at the start, one notation is therefore always selected.
  rdbModVAC = new QRadioButton(QStringLiteral("VAC (Value-Added Chain)"), grpDimProcessOptions);
  rdbModBPMN = new QRadioButton(QStringLiteral("BPMN (Business Process Modeling Notation)"), grpDimProcessOptions);
  rdbModEPC = new QRadioButton(QStringLiteral("EPC (Event-driven Process Chain)"), grpDimProcessOptions);
  rdbModVAC->setObjectName(QStringLiteral("rdbModVAC"));
  rdbModBPMN->setObjectName(QStringLiteral("rdbModBPMN"));
  rdbModEPC->setObjectName(QStringLiteral("rdbModEPC"));
  rdbModVAC->setChecked(true);
  for (QRadioButton *b : {rdbModVAC, rdbModBPMN, rdbModEPC})
    processOptions_->addWidget(b);
  ckbDim_ORGZ = AddDimensionBox(20, "ckbDim_ORGZ", QStringLiteral("02: Organização e Pessoas"));
  ckbDim_SYST = AddDimensionBox(30, "ckbDim_SYST", QStringLiteral("03: Sistemas"));
  ckbDim_DATA = AddDimensionBox(40, "ckbDim_DATA", QStringLiteral("04: Informações"));
  for (QCheckBox *b : {ckbDim_ORGZ, ckbDim_SYST, ckbDim_DATA})
    b->setChecked(true);

  QWidget *body = edtProjectName->parentWidget();
  lblTitleGroup = new QLabel(body);
  QFont bold = lblTitleGroup->font();
  bold.setBold(true);
  lblTitleGroup->setFont(bold);
  pnlGroup = new QFrame(body);
  pnlGroup->setObjectName(QStringLiteral("pnlGroup"));
  auto *column = new QVBoxLayout(pnlGroup);
  column->setContentsMargins(0, 0, 0, 0);
  grpGroup = new QGroupBox(pnlGroup);
  grpGroup->setObjectName(QStringLiteral("grpGroup"));
  column->addWidget(grpGroup);
  column->addStretch(1);
  auto *grid = new QGridLayout(grpGroup);
  lblGroup_1 = new QLabel(grpGroup);
  cboGroupQuant = new QComboBox(grpGroup);
  cboGroupQuant->setObjectName(QStringLiteral("cboGroupQuant"));
  // Item n sits at index n - 1, a relation BuildPlan relies on when it reads the index instead of
  // the text. The starting index 3 therefore means 4 groups. One-digit numbers get a leading
  // space.
  for (int n = 1; n <= 12; ++n)
    cboGroupQuant->addItem(n < 10 ? QStringLiteral(" ") + QString::number(n) : QString::number(n));
  cboGroupQuant->setCurrentIndex(3);
  lblGroup_2 = new QLabel(grpGroup);
  lblGroup_3 = new QLabel(grpGroup);
  edtGroupName = new QLineEdit(grpGroup);
  edtGroupName->setObjectName(QStringLiteral("edtGroupName"));
  edtGroupName->setMaxLength(16);
  lblGroup_3->setBuddy(edtGroupName);
  auto *countRow = new QHBoxLayout;
  countRow->addWidget(lblGroup_1);
  countRow->addWidget(cboGroupQuant);
  countRow->addWidget(lblGroup_2);
  countRow->addStretch(1);
  grid->addLayout(countRow, 0, 0);
  grid->addWidget(lblGroup_3, 1, 0);
  grid->addWidget(edtGroupName, 2, 0);

  columns_->addWidget(lblTitleGroup, 0, 0);
  // The group panel spans the options row and the objects row, so it stands beside both rows of
  // the two panels to its right.
  columns_->addWidget(pnlGroup, 1, 0, 2, 1);
  // This has to follow the adding of the radio buttons and dimension boxes, because it closes both
  // option layouts with a stretch after the last entry.
  PlaceColumns(1);

  // The shared texts go in first, since the title of grpDimProcessOptions set below replaces the
  // one given here: this dialog picks one model, not several.
  SetInterfaceTexts();
  lblTitleGroup->setText(StrToUpper(QStringLiteral("Opções para grupos")));
  grpGroup->setTitle(QStringLiteral(" Definir parâmetros para criação "));
  lblGroup_1->setText(QStringLiteral("Criar"));
  lblGroup_2->setText(QStringLiteral("grupos numerados"));
  lblGroup_3->setText(QStringLiteral("Criar grupos com nome"));
  grpDimProcessOptions->setTitle(QStringLiteral(" Escolher modelo de primeiro nível "));
  edtGroupName->setText(QStringLiteral("Grupo"));
}

bool TfrmTemplateGroups::IsAnyProcessTypeChecked() const
{
  return rdbModVAC->isChecked() || rdbModBPMN->isChecked() || rdbModEPC->isChecked();
}

// Without a host or a methodology the type counts as undefined and the button is disabled. The
// code is narrowed to eight bits for the lookup, so it must lie within 0 to 255.
bool TfrmTemplateGroups::EnableModelTypeOption(int code, QRadioButton *button)
{
  const kClassMethodology *methodology = host_ ? host_->Methodology() : nullptr;
  const bool defined = methodology && methodology->IsModelTypeDefined(std::uint8_t(code));
  // A disabled radio button keeps its choice; the caller moves it.
  button->setEnabled(defined);
  return defined;
}

// Works in two passes: first each button's enabled state is set, then a choice left on a disabled
// button is moved. With VAC chosen, type 10 undefined and type 150 defined, BPMN becomes the
// choice.
void TfrmTemplateGroups::EnableAvailableOptions()
{
  EnableModelTypeOption(10, rdbModVAC);
  EnableModelTypeOption(150, rdbModBPMN);
  EnableModelTypeOption(233, rdbModEPC);
  const struct {
    QRadioButton *chosen, *first, *second;
  } fallBacks[] = {{rdbModVAC, rdbModBPMN, rdbModEPC}, {rdbModBPMN, rdbModVAC, rdbModEPC},
                   {rdbModEPC, rdbModVAC, rdbModBPMN}};
  for (const auto &f : fallBacks) {
    // Exclusive buttons allow at most one chosen entry, so at most one row gets past this test.
    if (!f.chosen->isChecked() || f.chosen->isEnabled())
      continue;
    if (f.first->isEnabled())
      f.first->setChecked(true);
    else if (f.second->isEnabled())
      f.second->setChecked(true);
    else
      f.chosen->setEnabled(true);
    break;
  }
  for (const auto &entry : dimensionBoxes_)
    EnableDimensionOption(entry.first, entry.second);
  // EnableDimensionOption refreshes the dependent controls only when it clears a tick. This call
  // brings them up to date when no box changed.
  ckbDim_ORGZClick();
}

// Turns " vENDAS sul " into "Vendas sul". The length test counts UTF-16 units, so a single
// character outside the basic plane has size 2 and is kept, whereas a single ordinary letter gives
// "Grupo".
QString TfrmTemplateGroups::GetGroupName(const QString &text)
{
  const QString name = text.trimmed();
  if (name.size() < 2)
    return QStringLiteral("Grupo");
  // By code points, so that a character outside the basic plane stays whole.
  QList<uint> points = name.toUcs4();
  for (int i = 0; i < points.size(); ++i) {
    const uint p = points[i];
    if (i == 0)
      points[i] = p <= 0xFFFF ? StrToUpper(QString(QChar(char16_t(p)))).at(0).unicode() : QChar::toUpper(p);
    else
      points[i] = QChar::toLower(p);
  }
  return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), points.size());
}

// Runs from actSaveExecute. The notation and dimensions are configured first, and a refusal there
// ends the build before anything is filled in. Group index 3 gives 4 groups, and an unticked
// create box gives a count of 0 for its kind of model.
bool TfrmTemplateGroups::BuildPlan(kClassProjTemplate &plan)
{
  const QString name = GetProjectName(edtProjectName->text());
  const QString group = GetGroupName(edtGroupName->text());
  const int groups = cboGroupQuant->currentIndex() + 1;
  const int processCount = RequestedObjects(ckbProcessCreateObjects, cboProcessQuantObjects);
  const int otherCount = RequestedObjects(ckbOtherCreateObjects, cboOtherQuantObjects);
  if (!plan.ConfigureGroupsTemplate(rdbModVAC->isChecked(), rdbModBPMN->isChecked(), rdbModEPC->isChecked(),
                                    ckbDim_ORGZ->isChecked(), ckbDim_SYST->isChecked(), ckbDim_DATA->isChecked()))
    return false;
  return plan.CreateGroupsTemplateProject(name, groups, group, processCount, ckbProcessCreateIdentifier->isChecked(),
                                          ckbProcessCreateSublevel->isChecked(), otherCount,
                                          ckbOtherCreateIdentifier->isChecked(),
                                          ckbOtherCreateSublevel->isChecked());
}
