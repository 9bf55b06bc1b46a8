/*
 * Provides the common frame of the template dialogs: title, menu, project name, two option panels
 * and the save. The constructor builds the widgets but leaves the option layouts empty; a derived
 * constructor fills them, then calls PlaceColumns and SetInterfaceTexts. Showing the dialog calls
 * the derived EnableAvailableOptions, and clicks afterwards keep the dependent controls and the
 * Save action in step. Saving lets the derived BuildPlan fill a plan, passes it to the host and
 * closes the dialog with the outcome, which Created also reports.
 */
#include "formtemplateproject.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "kclassprojtemplate.h"
#include "methodologyedits.h"
#include "templateprojecthost.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_text.h"

namespace {

// Without auto-fill, a child widget would let its parent's background show through and the palette
// colour would have no effect.
void Paint(QWidget *w, const QColor &color)
{
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, color);
  w->setPalette(p);
}

QLabel *Heading(QWidget *parent)
{
  auto *label = new QLabel(parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

}  // namespace

// The host may be null: each use in this file tests for it, and the dialog then shows without
// offering dimensions and saves nothing. The derived virtual methods cannot be called from here,
// so matching the options to the host waits for showEvent.
kTemplateProjectDialog::kTemplateProjectDialog(kTemplateProjectHost *host, const QString &defaultProjectName,
                                               const QString &commandName, int helpTopic, QWidget *parent)
    : QDialog(parent),
      host_(host),
      defaultProjectName_(defaultProjectName),
      commandName_(commandName),
      helpTopic_(helpTopic)
{
  // CustomizeWindowHint drops the default title bar buttons and only the title is asked for again,
  // so leaving goes through the dialog's own actions.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setModal(true);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // Keeps the dialog at its layout's size hint, so it grows by itself when a derived constructor
  // adds options and columns later.
  outer->setSizeConstraint(QLayout::SetFixedSize);

  pnlTitle = Heading(this);
  pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
  pnlTitle->setMinimumHeight(26);
  pnlTitle->setIndent(6);
  outer->addWidget(pnlTitle);

  pnlMenu = new QFrame(this);
  pnlMenu->setObjectName(QStringLiteral("pnlMenu"));
  auto *menu = new QHBoxLayout(pnlMenu);
  menu->setContentsMargins(6, 4, 6, 4);
  actClose = new QAction(QStringLiteral("Sair"), this);
  actSave = new QAction(QStringLiteral("Salvar"), this);
  actHelp = new QAction(QStringLiteral("Ajuda"), this);
  // As a shortcut, Escape reaches actCloseExecute, which also clears created_, instead of
  // QDialog's own key handling.
  actClose->setShortcut(QKeySequence(Qt::Key_Escape));
  actSave->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)});
  actHelp->setShortcut(QKeySequence(Qt::Key_F1));
  // Attaching the actions to the dialog makes their shortcuts work from any of its fields, not
  // only through the menu buttons.
  for (QAction *a : {actClose, actSave, actHelp})
    addAction(a);
  btnClose = new QToolButton(pnlMenu);
  btnSave = new QToolButton(pnlMenu);
  btnHelp = new QToolButton(pnlMenu);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnSave->setObjectName(QStringLiteral("btnSave"));
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  btnClose->setDefaultAction(actClose);
  btnSave->setDefaultAction(actSave);
  btnHelp->setDefaultAction(actHelp);
  menu->addWidget(btnClose);
  menu->addWidget(btnSave);
  menu->addStretch(1);
  menu->addWidget(btnHelp);
  outer->addWidget(pnlMenu);
  connect(actClose, &QAction::triggered, this, &kTemplateProjectDialog::actCloseExecute);
  connect(actSave, &QAction::triggered, this, &kTemplateProjectDialog::actSaveExecute);
  connect(actHelp, &QAction::triggered, this, &kTemplateProjectDialog::actHelpExecute);

  auto *body = new QWidget(this);
  body->setObjectName(QStringLiteral("pnlMain"));
  auto *grid = new QVBoxLayout(body);
  grid->setContentsMargins(12, 10, 12, 12);
  grid->setSpacing(8);
  auto *nameRow = new QHBoxLayout;
  lblProjectName = new QLabel(body);
  edtProjectName = new QLineEdit(body);
  edtProjectName->setObjectName(QStringLiteral("edtProjectName"));
  edtProjectName->setMaxLength(30);
  edtProjectName->setMinimumWidth(300);
  lblProjectName->setBuddy(edtProjectName);
  nameRow->addWidget(lblProjectName);
  nameRow->addWidget(edtProjectName);
  nameRow->addStretch(1);
  grid->addLayout(nameRow);
  columns_ = new QGridLayout;
  columns_->setHorizontalSpacing(12);
  grid->addLayout(columns_);
  outer->addWidget(body);

  // The last argument is the starting index of the count list: 3 selects 8 objects for process
  // models, and 1 selects 4 for the other dimensions. BuildPanel finds its parent through
  // edtProjectName, so that field must exist by now.
  BuildPanel(lblTitleDimProcess, grpDimProcessOptions, grpDimProcessObjects, ckbProcessCreateObjects,
             cboProcessQuantObjects, txtProcessQuantObjects, ckbProcessCreateIdentifier, ckbProcessCreateSublevel, 3);
  BuildPanel(lblTitleDimOther, grpDimOtherOptions, grpDimOtherObjects, ckbOtherCreateObjects, cboOtherQuantObjects,
             txtOtherQuantObjects, ckbOtherCreateIdentifier, ckbOtherCreateSublevel, 1);
  grpDimProcessOptions->setObjectName(QStringLiteral("grpDimProcessOptions"));
  grpDimProcessObjects->setObjectName(QStringLiteral("grpDimProcessObjects"));
  grpDimOtherOptions->setObjectName(QStringLiteral("grpDimOtherOptions"));
  grpDimOtherObjects->setObjectName(QStringLiteral("grpDimOtherObjects"));
  // Both option layouts stay empty here. Derived constructors add to them, the dimension boxes
  // through AddDimensionBox.
  processOptions_ = new QVBoxLayout(grpDimProcessOptions);
  otherOptions_ = new QGridLayout(grpDimOtherOptions);
  ckbProcessCreateObjects->setObjectName(QStringLiteral("ckbProcessCreateObjects"));
  ckbOtherCreateObjects->setObjectName(QStringLiteral("ckbOtherCreateObjects"));
  cboProcessQuantObjects->setObjectName(QStringLiteral("cboProcessQuantObjects"));
  cboOtherQuantObjects->setObjectName(QStringLiteral("cboOtherQuantObjects"));
  // The clicked signal comes from the user, not from setChecked, so code that changes a tick must
  // call the handler itself.
  connect(ckbProcessCreateObjects, &QCheckBox::clicked, this, &kTemplateProjectDialog::ckbProcessCreateObjectsClick);
  connect(ckbOtherCreateObjects, &QCheckBox::clicked, this, &kTemplateProjectDialog::ckbOtherCreateObjectsClick);

  // The repository object of the dialog's own, asking whether a dimension is in use.
  if (host_)
    database_.AttachConnection(host_->Connection(), &host_->DimensionQuery());
  // Comes last because it paints pnlMenu and pnlTitle, which must already exist.
  ApplySkinColors(CurrentSkinDialogColors());
}

// Creates one panel's widgets and stores them in the members passed by reference, so that the
// process and the other dimensions' panels have the same structure. The heading and the two group
// boxes are not in a layout until PlaceColumns puts them there.
void kTemplateProjectDialog::BuildPanel(QLabel *&title, QGroupBox *&options, QGroupBox *&objects, QCheckBox *&create,
                                        QComboBox *&count, QLabel *&countText, QCheckBox *&identifier,
                                        QCheckBox *&subLevel, int defaultIndex)
{
  QWidget *body = edtProjectName->parentWidget();
  title = Heading(body);
  options = new QGroupBox(body);
  objects = new QGroupBox(body);
  auto *grid = new QGridLayout(objects);
  create = new QCheckBox(objects);
  create->setChecked(true);
  count = new QComboBox(objects);
  // The eight entries run from 2 to 16 in steps of 2. RequestedObjects computes the number from
  // the index, so changing these values means changing its formula too.
  for (int n = 2; n <= 16; n += 2)
    count->addItem(QString::number(n));
  count->setCurrentIndex(defaultIndex);
  countText = new QLabel(objects);
  identifier = new QCheckBox(objects);
  subLevel = new QCheckBox(objects);
  grid->addWidget(create, 0, 0, 1, 3);
  grid->addWidget(count, 1, 1);
  grid->addWidget(countText, 1, 2);
  grid->addWidget(identifier, 2, 0, 1, 3);
  grid->addWidget(subLevel, 3, 0, 1, 3);
  // The narrow empty first column indents the count list beneath its tick box.
  grid->setColumnMinimumWidth(0, 12);
  grid->setColumnStretch(2, 1);
}

// Call it once, after all options have been added: the stretches it appends push the options to
// the top, and an option added later would land below them.
void kTemplateProjectDialog::PlaceColumns(int firstColumn)
{
  // Headings, options and object options each on one row, so that both
  // object panels line up whatever the number of options above them.
  const int process = firstColumn, other = firstColumn + 1;
  columns_->addWidget(lblTitleDimProcess, 0, process);
  columns_->addWidget(grpDimProcessOptions, 1, process);
  columns_->addWidget(grpDimProcessObjects, 2, process);
  columns_->addWidget(lblTitleDimOther, 0, other);
  columns_->addWidget(grpDimOtherOptions, 1, other);
  columns_->addWidget(grpDimOtherObjects, 2, other);
  processOptions_->addStretch(1);
  // With three boxes in rows 0 to 2, rowCount is 3, so the stretch goes to the unused row 3 and
  // the boxes stay packed together.
  otherOptions_->setRowStretch(otherOptions_->rowCount(), 1);
}

// Also registers the box in dimensionBoxes_, the list IsAnyDimensionChecked walks; a box made any
// other way would not count towards saving. The code is the dimension's number as passed to
// IsDimensionUsed.
QCheckBox *kTemplateProjectDialog::AddDimensionBox(int code, const char *name, const QString &caption)
{
  auto *box = new QCheckBox(caption, grpDimOtherOptions);
  box->setObjectName(QLatin1String(name));
  // The item count before the insertion serves as the row, giving 0, 1, 2 and so on, one box per
  // row.
  otherOptions_->addWidget(box, otherOptions_->count(), 0);
  dimensionBoxes_.append({code, box});
  // Every box shares this handler, which looks at the whole list rather than at the box clicked.
  connect(box, &QCheckBox::clicked, this, &kTemplateProjectDialog::ckbDim_ORGZClick);
  return box;
}

// Needs all the shared widgets. It also puts the default project name back, so calling it again
// would discard what the user typed. A derived dialog changes single texts after this call.
void kTemplateProjectDialog::SetInterfaceTexts()
{
  lblProjectName->setText(QStringLiteral("Nome do projeto"));
  lblTitleDimProcess->setText(StrToUpper(QStringLiteral("Opções para dimensão processos")));
  lblTitleDimOther->setText(StrToUpper(QStringLiteral("Opções para outras dimensões")));
  grpDimProcessOptions->setTitle(QStringLiteral(" Escolher modelos de processos "));
  grpDimProcessObjects->setTitle(QStringLiteral(" Escolher opções para objetos "));
  grpDimOtherObjects->setTitle(QStringLiteral(" Escolher opções para objetos "));
  grpDimOtherOptions->setTitle(QStringLiteral(" Escolher dimensões "));
  ckbProcessCreateObjects->setText(QStringLiteral("Criar objetos nos modelos"));
  txtProcessQuantObjects->setText(QStringLiteral("objetos por modelo"));
  ckbProcessCreateIdentifier->setText(QStringLiteral("Criar objetos com identificador"));
  ckbProcessCreateSublevel->setText(QStringLiteral("Criar objetos com subnível"));
  // The second panel copies its texts from the first, so the process texts have to be set before
  // these lines.
  ckbOtherCreateObjects->setText(ckbProcessCreateObjects->text());
  txtOtherQuantObjects->setText(txtProcessQuantObjects->text());
  ckbOtherCreateIdentifier->setText(ckbProcessCreateIdentifier->text());
  ckbOtherCreateSublevel->setText(ckbProcessCreateSublevel->text());
  actHelp->setToolTip(QStringLiteral("Ajuda"));
  actSave->setToolTip(QStringLiteral("Criar projeto"));
  actClose->setToolTip(QStringLiteral("Sair"));
  // The caption of the main window's command, its two lines as one.
  QString caption = host_ ? host_->CommandCaption(commandName_) : QString();
  // After the line breaks are replaced, simplified() trims the ends and reduces runs of spaces to
  // one, so the letter spacing works on a single clean line.
  caption = StrReplaceLineBreaks(caption).simplified();
  const QString title = StrLetterSpaceTitle(caption, true);
  setWindowTitle(title);
  pnlTitle->setText(title);
  edtProjectName->setText(defaultProjectName_);
}

// The body panel is not painted, so the dialog's own colour shows through it.
void kTemplateProjectDialog::ApplySkinColors(const SkinDialogColors &c)
{
  Paint(this, c[0]);
  Paint(pnlMenu, c[2]);
  Paint(pnlTitle, c[5]);
}

// Availability is worked out on each programmatic show, so a reused dialog follows the current
// methodology and repository.
void kTemplateProjectDialog::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // Spontaneous events come from the window system, for instance on restoring a minimised window.
  // Going on would move the window back to the centre and take the focus from the field in use.
  if (event->spontaneous())
    return;
  if (parentWidget())
    FormCenterOver(this, parentWidget()->window());
  EnableAvailableOptions();
  // Settles the Save action after the override has run, whether or not the override did so itself.
  UpdateSaveState();
  edtProjectName->setFocus();
  // After the window's focus-in, which would select the whole name.
  QTimer::singleShot(0, edtProjectName, [this] { edtProjectName->end(false); });
}

// The length is measured after trimming: " A " yields the default name, while " AB " yields "AB".
// The field's text is left as it is.
QString kTemplateProjectDialog::GetProjectName(const QString &text) const
{
  const QString name = text.trimmed();
  return name.size() < 2 ? defaultProjectName_ : name;
}

// Index 0 gives 2, index 3 gives 8 and index 7 gives 16. A list with no selection has index -1 and
// gives 0. Only the tick is read, not the enabled state, so a greyed but ticked box still yields
// its number.
int kTemplateProjectDialog::RequestedObjects(const QCheckBox *create, const QComboBox *count)
{
  if (!create->isChecked() || count->currentIndex() < 0)
    return 0;
  return 2 * count->currentIndex() + 2;
}

bool kTemplateProjectDialog::IsAnyDimensionChecked() const
{
  for (const auto &entry : dimensionBoxes_)
    if (entry.second->isChecked())
      return true;
  return false;
}

// Without a host the query is skipped, as database_ was never attached to a connection. A tick
// cleared here does not come back by itself when the dimension is in use again.
bool kTemplateProjectDialog::EnableDimensionOption(int code, QCheckBox *box)
{
  const bool used = host_ && IsDimensionUsed(database_, code);
  box->setEnabled(used);
  if (!used && box->isChecked()) {
    box->setChecked(false);
    // setChecked does not emit clicked, so the handler is called directly to update the object
    // options and the Save action.
    ckbDim_ORGZClick();
  }
  return used;
}

// One notation or one dimension is enough to save. Anything that changes either kind of choice in
// code has to lead here, or the action keeps its old state.
void kTemplateProjectDialog::UpdateSaveState()
{
  actSave->setEnabled(IsAnyProcessTypeChecked() || IsAnyDimensionChecked());
}

// The options below need the create box both enabled and ticked. Disabling them leaves their
// values alone, so they reappear unchanged when the box is ticked again.
void kTemplateProjectDialog::ckbProcessCreateObjectsClick()
{
  const bool on = ckbProcessCreateObjects->isEnabled() && ckbProcessCreateObjects->isChecked();
  for (QWidget *w : std::initializer_list<QWidget *>{cboProcessQuantObjects, txtProcessQuantObjects,
                                                     ckbProcessCreateIdentifier, ckbProcessCreateSublevel})
    w->setEnabled(on);
}

void kTemplateProjectDialog::ckbOtherCreateObjectsClick()
{
  const bool on = ckbOtherCreateObjects->isEnabled() && ckbOtherCreateObjects->isChecked();
  for (QWidget *w : std::initializer_list<QWidget *>{cboOtherQuantObjects, txtOtherQuantObjects,
                                                     ckbOtherCreateIdentifier, ckbOtherCreateSublevel})
    w->setEnabled(on);
}

// Common handler for all dimension boxes, also called by code after it changes ticks.
void kTemplateProjectDialog::ckbDim_ORGZClick()
{
  // The object options of the dimension models count only with a dimension.
  ckbOtherCreateObjects->setEnabled(IsAnyDimensionChecked());
  // Has to come after the create box is enabled or disabled, because it reads that state to decide
  // on the count, identifier and sublevel controls.
  ckbOtherCreateObjectsClick();
  UpdateSaveState();
}

// A refused plan and a failed write both end as Rejected, and the dialog closes in either case.
// The plan lives only for this call.
void kTemplateProjectDialog::actSaveExecute()
{
  // The method is public and can be called without the action, so the condition for saving is
  // checked here as well.
  if (!actSave->isEnabled())
    return;
  created_ = false;
  kClassProjTemplate plan;
  // The plan receives its query before BuildPlan configures and fills it.
  plan.SetQuery(host_ ? &host_->PlanQuery() : nullptr);
  if (host_ && BuildPlan(plan))
    created_ = host_->CreateTemplateProject(4, plan);
  done(created_ ? QDialog::Accepted : QDialog::Rejected);
}

void kTemplateProjectDialog::actCloseExecute()
{
  // Clears the result of an earlier save, so Created does not report an old project when the
  // dialog is reused.
  created_ = false;
  done(QDialog::Rejected);
}

// Opens the topic given by the derived constructor and leaves the dialog as it is.
void kTemplateProjectDialog::actHelpExecute()
{
  if (host_)
    host_->OpenHelpTopic(helpTopic_);
}
