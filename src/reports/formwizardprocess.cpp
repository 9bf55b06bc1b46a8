/*
 * Runs a dialog that turns the user's ticks into the texts of a report: title, columns, tables,
 * condition and order. SetScope stores the project, group and model and picks a scope option,
 * which reloads the model, object and relationship type lists; each list is kept in step with a
 * vector of codes by row. Ticks in the model list narrow the other two, and one ticked object type
 * opens the choice of a single object. BuildReport gathers the choices, and the wizardreport
 * functions write the texts that end up in the form's Report fields.
 */
#include "formwizardprocess.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "adoquery.h"
#include "kclasseditfind.h"
#include "kdbmidas_functions.h"
#include "kzorv_functions.h"
#include "wizardreporttexts.h"
#include "wizardscopehost.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_forms.h"

namespace {

// Shown as the name of a project, group or model that has not been given.
const QString kNotDefined = QStringLiteral("NOT DEFINED");
// Starting value for the fields SetScope compares. No real scope is expected to match it, so the
// first SetScope sees a changed project and loads the lists.
const QString kNotDefined2012 = QStringLiteral("NOT DEFINED_2012");

QLabel *WizardHeading(const QString &name, QWidget *parent, bool title)
{
  auto *label = new QLabel(parent);
  label->setObjectName(name);
  QFont f = label->font();
  f.setBold(true);
  if (title)
    f.setPointSizeF(f.pointSizeF() + 1);
  label->setFont(f);
  return label;
}

QListWidget *CheckList(const QString &name, QWidget *parent)
{
  auto *list = new QListWidget(parent);
  list->setObjectName(name);
  // Needed so that moves arrive without a pressed button; the row hints of clbCxnType depend on
  // it.
  list->setMouseTracking(true);
  return list;
}

QToolButton *Speed(const QString &name, const QString &text, QWidget *parent)
{
  auto *b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setAutoRaise(true);
  return b;
}

QFrame *WizardPanel(const QString &name, QWidget *parent)
{
  auto *f = new QFrame(parent);
  f->setObjectName(name);
  f->setFrameShape(QFrame::StyledPanel);
  return f;
}

}  // namespace

TfrmWizardProcess::TfrmWizardProcess(QWidget *parent, kAdoQuery *listQuery, kAdoQuery *captionQuery,
                                     kWizardScopeHost *host, unsigned char dialect)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      listQuery_(listQuery),
      captionQuery_(captionQuery),
      host_(host),
      dialect_(dialect)
{
  setObjectName(QStringLiteral("frmWizardProcess"));
  // The widgets must exist before anything below: the column rows go into lists made here, and
  // SetTexts looks the widgets up by object name.
  BuildControls();
  // The object report is the starting type, so the relationship panels begin hidden;
  // rdbReportTypeCxnClick swaps them in.
  pnlCxnFilter->hide();
  pnlCxnFields->hide();
  projectId_ = groupId_ = modelName_ = kNotDefined2012;
  projectName_ = groupName_ = kNotDefined;
  objColumns_ = reportcatalogue::ObjectColumns(dialect);
  cxnColumns_ = reportcatalogue::RelationshipColumns();
  // Row i of the list stands for entry i of the catalogue. TickedColumns and the default
  // selections rely on this, so the rows must not be sorted or left out.
  for (const kReportColumn &c : objColumns_) {
    auto *item = new QListWidgetItem(c.Caption, clbObjProperty);
    item->setCheckState(Qt::Unchecked);
  }
  for (const kReportColumn &c : cxnColumns_) {
    auto *item = new QListWidgetItem(c.Caption, clbCxnProperty);
    item->setCheckState(Qt::Unchecked);
  }
  // Keeps the catalogue captions before an object type can rename the rows;
  // WriteDefaultCustomCaptions puts them back from here.
  for (int i = 0; i < reportcatalogue::kCustomObjectColumnCount; ++i)
    defaultCustomCaptions_ << objColumns_[reportcatalogue::kFirstCustomObjectColumn + i].Caption;
  SetTexts();
  SelectDefaultObjectColumns();
  SelectDefaultRelationshipColumns();
  firstShow_ = true;
}

// Builds four columns side by side with the command row below. The signals are connected last, so
// options ticked while building reach no handler.
void TfrmWizardProcess::BuildControls()
{
  auto *top = new QVBoxLayout(this);
  auto *columns = new QHBoxLayout;
  top->addLayout(columns, 1);

  // Type and scope.
  auto *c1 = new QVBoxLayout;
  c1->addWidget(WizardHeading(QStringLiteral("txtTitle1"), this, true));
  c1->addWidget(WizardHeading(QStringLiteral("txtSubtitle1A"), this, false));
  rdbReportTypeObj = new QRadioButton(this);
  rdbReportTypeCxn = new QRadioButton(this);
  rdbReportTypeObj->setObjectName(QStringLiteral("rdbReportTypeObj"));
  rdbReportTypeCxn->setObjectName(QStringLiteral("rdbReportTypeCxn"));
  rdbReportTypeObj->setChecked(true);
  c1->addWidget(rdbReportTypeObj);
  c1->addWidget(rdbReportTypeCxn);
  c1->addSpacing(12);
  c1->addWidget(WizardHeading(QStringLiteral("txtSubtitle1B"), this, false));
  // The scope options are exclusive by hand: the handlers select one and
  // clear the others, and a disabled option may stay selected.
  auto scope = [this, c1](QRadioButton *&b, const char *name) {
    // The button parameter is a reference to the member pointer, so each call creates the widget
    // and stores it in the form.
    b = new QRadioButton(this);
    b->setObjectName(QString::fromLatin1(name));
    // Auto-exclusive radio buttons with the same parent form one group. The report type options
    // share this parent, so without this line choosing a scope would clear the report type.
    b->setAutoExclusive(false);
    c1->addWidget(b);
  };
  scope(rdbDatabase, "rdbDatabase");
  scope(rdbGroup, "rdbGroup");
  scope(rdbModelList, "rdbModelList");
  scope(rdbModelSingle, "rdbModelSingle");
  rdbDatabase->setChecked(true);
  c1->addSpacing(12);
  txtSelectedScope = WizardHeading(QStringLiteral("txtSelectedScope"), this, false);
  c1->addWidget(txtSelectedScope);
  lblSource = new QTextEdit(this);
  lblSource->setObjectName(QStringLiteral("lblSource"));
  lblSource->setReadOnly(true);
  lblSource->setMaximumHeight(70);
  c1->addWidget(lblSource);
  c1->addStretch(1);
  columns->addLayout(c1, 1);

  // Model filter.
  auto *c2 = new QVBoxLayout;
  c2->addWidget(WizardHeading(QStringLiteral("txtTitle2"), this, true));
  auto *h2 = new QHBoxLayout;
  h2->addWidget(WizardHeading(QStringLiteral("txtSubtitle2"), this, false), 1);
  btnSelectAllModel = Speed(QStringLiteral("btnSelectAllModel"), QStringLiteral("✔"), this);
  btnSelectNoneModel = Speed(QStringLiteral("btnSelectNoneModel"), QStringLiteral("✖"), this);
  h2->addWidget(btnSelectAllModel);
  h2->addWidget(btnSelectNoneModel);
  c2->addLayout(h2);
  clbModType = CheckList(QStringLiteral("clbModType"), this);
  c2->addWidget(clbModType, 1);
  columns->addLayout(c2, 1);

  // Object or relationship filter, in one place.
  auto *c3 = new QVBoxLayout;
  // Both filter panels sit in this column and one is hidden at a time, so the visible one takes
  // the whole height.
  pnlObjFilter = WizardPanel(QStringLiteral("pnlObjFilter"), this);
  {
    auto *v = new QVBoxLayout(pnlObjFilter);
    v->addWidget(WizardHeading(QStringLiteral("txtTitle3_Obj"), pnlObjFilter, true));
    auto *h = new QHBoxLayout;
    h->addWidget(WizardHeading(QStringLiteral("txtSubtitle3_Obj"), pnlObjFilter, false), 1);
    btnSelectAllObjType = Speed(QStringLiteral("btnSelectAllObjType"), QStringLiteral("✔"), pnlObjFilter);
    btnSelectNoneObjType = Speed(QStringLiteral("btnSelectNoneObjType"), QStringLiteral("✖"), pnlObjFilter);
    h->addWidget(btnSelectAllObjType);
    h->addWidget(btnSelectNoneObjType);
    v->addLayout(h);
    clbObjType = CheckList(QStringLiteral("clbObjType"), pnlObjFilter);
    v->addWidget(clbObjType, 1);
    auto *h2b = new QHBoxLayout;
    lblSingleObject = new QLabel(pnlObjFilter);
    lblSingleObject->setObjectName(QStringLiteral("lblSingleObject"));
    cboSingleObject = new QComboBox(pnlObjFilter);
    cboSingleObject->setObjectName(QStringLiteral("cboSingleObject"));
    cboSingleObject->setMaxVisibleItems(20);
    cboSingleObject->setMinimumWidth(150);
    h2b->addWidget(lblSingleObject);
    h2b->addWidget(cboSingleObject, 1);
    v->addLayout(h2b);
  }
  pnlCxnFilter = WizardPanel(QStringLiteral("pnlCxnFilter"), this);
  {
    auto *v = new QVBoxLayout(pnlCxnFilter);
    v->addWidget(WizardHeading(QStringLiteral("txtTitle3_Cxn"), pnlCxnFilter, true));
    auto *h = new QHBoxLayout;
    h->addWidget(WizardHeading(QStringLiteral("txtSubtitle3_Cxn"), pnlCxnFilter, false), 1);
    btnSelectAllCxnType = Speed(QStringLiteral("btnSelectAllCxnType"), QStringLiteral("✔"), pnlCxnFilter);
    btnSelectAllNoneType = Speed(QStringLiteral("btnSelectAllNoneType"), QStringLiteral("✖"), pnlCxnFilter);
    h->addWidget(btnSelectAllCxnType);
    h->addWidget(btnSelectAllNoneType);
    v->addLayout(h);
    clbCxnType = CheckList(QStringLiteral("clbCxnType"), pnlCxnFilter);
    // Mouse events of a list widget go to its viewport, so the filter sits there and not on the
    // list. The positions it sees are already in the coordinates that itemAt expects.
    clbCxnType->viewport()->installEventFilter(this);
    v->addWidget(clbCxnType, 1);
  }
  c3->addWidget(pnlObjFilter, 1);
  c3->addWidget(pnlCxnFilter, 1);
  columns->addLayout(c3, 1);

  // Columns.
  auto *c4 = new QVBoxLayout;
  auto fields = [this](QFrame *&panel, const char *name, const char *title, const char *subtitle,
                       QToolButton *&suggest, const char *suggestName, QToolButton *&none, const char *noneName,
                       QListWidget *&list, const char *listName, QCheckBox *&distinct, const char *distinctName) {
    // One builder serves both column panels. The pointer parameters are references, so each call
    // fills the members of its own panel, and the names passed in must match the entries in
    // SetTexts.
    panel = WizardPanel(QString::fromLatin1(name), this);
    auto *v = new QVBoxLayout(panel);
    v->addWidget(WizardHeading(QString::fromLatin1(title), panel, true));
    auto *h = new QHBoxLayout;
    h->addWidget(WizardHeading(QString::fromLatin1(subtitle), panel, false), 1);
    suggest = Speed(QString::fromLatin1(suggestName), QStringLiteral("★"), panel);
    none = Speed(QString::fromLatin1(noneName), QStringLiteral("✖"), panel);
    h->addWidget(suggest);
    h->addWidget(none);
    v->addLayout(h);
    list = CheckList(QString::fromLatin1(listName), panel);
    v->addWidget(list, 1);
    distinct = new QCheckBox(panel);
    distinct->setObjectName(QString::fromLatin1(distinctName));
    v->addWidget(distinct);
  };
  fields(pnlObjFields, "pnlObjFields", "txtTitle4_Obj", "txtSubtitle4_Obj", btnSelectDefaultObjFields,
         "btnSelectDefaultObjFields", btnSelectNoneObjFields, "btnSelectNoneObjFields", clbObjProperty,
         "clbObjProperty", ckbObjDistinct, "ckbObjDistinct");
  fields(pnlCxnFields, "pnlCxnFields", "txtTitle4_Cxn", "txtSubtitle4_Cxn", btnSelectDefaultCxnFields,
         "btnSelectDefaultCxnFields", btnSelectNoneCxnFields, "btnSelectNoneCxnFields", clbCxnProperty,
         "clbCxnProperty", ckbCxnDistinct, "ckbCxnDistinct");
  c4->addWidget(pnlObjFields, 1);
  c4->addWidget(pnlCxnFields, 1);
  columns->addLayout(c4, 1);

  // Commands.
  actSave = new QAction(this);
  actSave->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)});
  actClose = new QAction(this);
  actClose->setShortcut(QKeySequence(Qt::Key_Escape));
  actHelp = new QAction(this);
  actHelp->setShortcut(QKeySequence(Qt::Key_F1));
  addActions({actSave, actClose, actHelp});
  auto *buttons = new QHBoxLayout;
  btnHelp = new QPushButton(QStringLiteral("?"), this);
  btnSave = new QPushButton(QStringLiteral("✔"), this);
  btnClose = new QPushButton(QStringLiteral("✖"), this);
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  btnSave->setObjectName(QStringLiteral("btnSave"));
  btnClose->setObjectName(QStringLiteral("btnClose"));
  // Push buttons in a dialog are auto-default, so Enter in another control could press one of
  // them; this turns that off.
  for (QPushButton *b : {btnHelp, btnSave, btnClose})
    b->setAutoDefault(false);
  buttons->addWidget(btnHelp);
  buttons->addStretch(1);
  buttons->addWidget(btnSave);
  buttons->addWidget(btnClose);
  top->addLayout(buttons);

  connect(actSave, &QAction::triggered, this, &TfrmWizardProcess::actSaveExecute);
  connect(actClose, &QAction::triggered, this, &TfrmWizardProcess::actCloseExecute);
  connect(actHelp, &QAction::triggered, this, &TfrmWizardProcess::actHelpExecute);
  // The buttons trigger the actions instead of calling the handlers, so a key and a click take the
  // same path.
  connect(btnSave, &QPushButton::clicked, actSave, &QAction::trigger);
  connect(btnClose, &QPushButton::clicked, actClose, &QAction::trigger);
  connect(btnHelp, &QPushButton::clicked, actHelp, &QAction::trigger);
  connect(rdbReportTypeObj, &QRadioButton::clicked, this, &TfrmWizardProcess::rdbReportTypeObjClick);
  connect(rdbReportTypeCxn, &QRadioButton::clicked, this, &TfrmWizardProcess::rdbReportTypeCxnClick);
  connect(rdbDatabase, &QRadioButton::clicked, this, &TfrmWizardProcess::rdbDatabaseClick);
  connect(rdbGroup, &QRadioButton::clicked, this, &TfrmWizardProcess::rdbGroupClick);
  connect(rdbModelList, &QRadioButton::clicked, this, &TfrmWizardProcess::rdbModelListClick);
  connect(rdbModelSingle, &QRadioButton::clicked, this, &TfrmWizardProcess::rdbModelSingleClick);
  // itemChanged fires for each changed item, and this handler runs several queries. Code that
  // fills or ticks a whole list therefore blocks the list's signals, or the queries would run once
  // per row.
  connect(clbModType, &QListWidget::itemChanged, this, [this] { clbModTypeClickCheck(); });
  connect(clbObjType, &QListWidget::itemChanged, this, [this] { clbObjTypeClick(); });
  // SetAllChecked is silent, so the dependent lists are reloaded here, once, after the last row is
  // set.
  connect(btnSelectAllModel, &QToolButton::clicked, this, [this] {
    SetAllChecked(clbModType, true);
    ReloadTypeLists();
  });
  connect(btnSelectNoneModel, &QToolButton::clicked, this, [this] {
    SetAllChecked(clbModType, false);
    ReloadTypeLists();
  });
  // The tick handler does not run for a bulk change, so the single-object choice is emptied here.
  // An object left over from an earlier tick would still narrow the report in BuildObjectReport.
  connect(btnSelectAllObjType, &QToolButton::clicked, this, [this] {
    SetAllChecked(clbObjType, true);
    ClearSingleObject();
  });
  connect(btnSelectNoneObjType, &QToolButton::clicked, this, [this] {
    SetAllChecked(clbObjType, false);
    ClearSingleObject();
  });
  // No other list depends on the relationship types, so no reload follows.
  connect(btnSelectAllCxnType, &QToolButton::clicked, this, [this] { SetAllChecked(clbCxnType, true); });
  connect(btnSelectAllNoneType, &QToolButton::clicked, this, [this] { SetAllChecked(clbCxnType, false); });
  connect(btnSelectDefaultObjFields, &QToolButton::clicked, this, &TfrmWizardProcess::SelectDefaultObjectColumns);
  connect(btnSelectDefaultCxnFields, &QToolButton::clicked, this,
          &TfrmWizardProcess::SelectDefaultRelationshipColumns);
  connect(btnSelectNoneObjFields, &QToolButton::clicked, this, [this] { SetAllChecked(clbObjProperty, false); });
  connect(btnSelectNoneCxnFields, &QToolButton::clicked, this, [this] { SetAllChecked(clbCxnProperty, false); });
}

void TfrmWizardProcess::SetTexts()
{
  setWindowTitle(StrLetterSpaceTitle(QStringLiteral("Assistente de relatórios"), true));
  actSave->setToolTip(QStringLiteral("Construir Relatório"));
  actClose->setToolTip(QStringLiteral("Cancelar"));
  btnSave->setToolTip(QStringLiteral("Construir Relatório"));
  btnClose->setToolTip(QStringLiteral("Cancelar"));
  btnHelp->setToolTip(QStringLiteral("Ajuda"));
  struct Text { const char *name; const char *caption; const char *hint; };
  static const Text kTexts[] = {
      {"rdbReportTypeObj", "Objetos", "Relatório de Objetos"},
      {"rdbReportTypeCxn", "Relacionamentos", "Relatório de Relacionamentos entre Objetos"},
      {"txtTitle1", "Definir Tipo e Escopo", nullptr},
      {"txtTitle2", "Definir Filtro de Modelo", nullptr},
      {"txtTitle3_Obj", "Definir Filtro de Objeto", nullptr},
      {"txtTitle3_Cxn", "Definir Filtro Relacionamento", nullptr},
      {"txtTitle4_Obj", "Definir Colunas do Relatório", nullptr},
      {"txtTitle4_Cxn", "Definir Colunas do Relatório", nullptr},
      {"txtSubtitle1A", "TIPO DE RELATÓRIO", nullptr},
      {"txtSubtitle1B", "ESCOPO DO RELATÓRIO", nullptr},
      {"txtSubtitle2", "FILTRO DE MODELO", nullptr},
      {"txtSubtitle3_Obj", "FILTRO DE OBJETO", nullptr},
      {"txtSubtitle3_Cxn", "FILTRO RELACIONAMENTO", nullptr},
      {"txtSubtitle4_Obj", "PROPRIEDADES DE OBJETO", nullptr},
      {"txtSubtitle4_Cxn", "PROPRIED. RELACIONAMENTO", nullptr},
      {"rdbDatabase", "Projeto completo", "Todo o conteúdo do projeto"},
      {"rdbGroup", "Grupo e abaixo", "Grupo selecionado e todos seus descendentes"},
      {"rdbModelList", "Modelo e abaixo", "Modelo selecionado e todos seus descendentes"},
      {"rdbModelSingle", "Modelo selecionado", "Somente modelo selecionado"},
      {"ckbObjDistinct", "Sem Repetição", "Linhas do relatório sem repetição (Claúsula DISTINCT)"},
      {"ckbCxnDistinct", "Sem Repetição", "Linhas do relatório sem repetição (Claúsula DISTINCT)"},
      {"lblSingleObject", "Nome do objeto", nullptr},
      {"cboSingleObject", nullptr, "Escolha um objeto do tipo selecionado"},
      {"btnSelectAllModel", nullptr, "Selecionar todos os tipos"},
      {"btnSelectAllObjType", nullptr, "Selecionar todos os tipos"},
      {"btnSelectAllCxnType", nullptr, "Selecionar todos os tipos"},
      {"btnSelectNoneModel", nullptr, "Apagar seleção de tipos"},
      {"btnSelectNoneObjType", nullptr, "Apagar seleção de tipos"},
      {"btnSelectAllNoneType", nullptr, "Apagar seleção de tipos"},
      {"btnSelectDefaultObjFields", nullptr, "Sugerir seleção de propriedades"},
      {"btnSelectDefaultCxnFields", nullptr, "Sugerir seleção de propriedades"},
      {"btnSelectNoneObjFields", nullptr, "Apagar seleção de propriedades"},
      {"btnSelectNoneCxnFields", nullptr, "Apagar seleção de propriedades"},
  };
  // Widgets are found by object name, and a name without a widget is passed over silently. A
  // renamed widget therefore keeps the text it was built with until its entry in the table is
  // changed too.
  for (const Text &t : kTexts) {
    QWidget *w = findChild<QWidget *>(QString::fromLatin1(t.name));
    if (!w)
      continue;
    // A null caption leaves the text alone, as for the small tool buttons whose symbol was set
    // when they were built. Radio buttons and check boxes are covered by the QAbstractButton
    // branch.
    if (t.caption) {
      const QString caption = QString::fromUtf8(t.caption);
      if (auto *label = qobject_cast<QLabel *>(w))
        label->setText(caption);
      else if (auto *button = qobject_cast<QAbstractButton *>(w))
        button->setText(caption);
    }
    if (t.hint)
      w->setToolTip(QString::fromUtf8(t.hint));
  }
}

// ---------------------------------------------------------------------------
// Scope.

bool TfrmWizardProcess::SetScope(const QString &projectId, const QString &groupId, const QString &modelId,
                                 const QString &projectName, const QString &groupName, const QString &modelName)
{
  // Compared before the fields are overwritten; the results decide further down whether the loaded
  // lists can be kept.
  const bool sameProject = projectId == projectId_;
  const bool sameGroup = groupId == groupId_;
  const bool sameModel = modelName == modelName_;
  // Without a project there is nothing to list: the project option is disabled, and the method
  // leaves before it touches the group, the model or the lists.
  if (projectId.isEmpty()) {
    projectId_.clear();
    projectName_ = kNotDefined;
    rdbDatabase->setEnabled(false);
    return false;
  }
  projectId_ = projectId;
  projectName_ = projectName;
  rdbDatabase->setEnabled(true);
  if (!groupId.isEmpty()) {
    groupId_ = groupId;
    groupName_ = groupName;
    rdbGroup->setEnabled(true);
  } else {
    groupId_.clear();
    groupName_ = kNotDefined;
    rdbGroup->setEnabled(false);
  }
  if (!modelId.isEmpty()) {
    modelId_ = modelId;
    modelName_ = modelName;
    rdbModelList->setEnabled(true);
    rdbModelSingle->setEnabled(true);
    // The ids behind the option for a model and its descendants. Without a host, or when the host
    // returns nothing, the list holds just the model itself, so that option covers at least the
    // chosen model.
    modelSubtree_ = host_ ? host_->GetModelSubtreeIdList(modelId) : QStringList{modelId};
    if (modelSubtree_.isEmpty())
      modelSubtree_ = QStringList{modelId};
  } else {
    modelId_.clear();
    modelName_ = kNotDefined;
    modelSubtree_.clear();
    rdbModelList->setEnabled(false);
    rdbModelSingle->setEnabled(false);
  }

  // In the four cases below the lists are kept, ticks included, and the click handler only
  // refreshes the caption and the source text. A wider option needs fewer comparisons: for the
  // project option a change of group or model does not matter.
  reload_ = false;
  if (sameProject && sameGroup && sameModel && rdbModelSingle->isChecked()) {
    rdbModelSingleClick();
  } else if (sameProject && sameGroup && sameModel && rdbModelList->isChecked()) {
    rdbModelListClick();
  } else if (sameProject && sameGroup && rdbGroup->isChecked()) {
    rdbGroupClick();
  } else if (sameProject && rdbDatabase->isChecked()) {
    rdbDatabaseClick();
  } else {
    // The lists must be loaded again, and one option has to be chosen. A ticked model option stays
    // if it is enabled; the group option stays only when no model is given, and the project option
    // only when neither is. Otherwise the narrowest enabled option wins. Example: the project
    // option is ticked and a group arrives without a model. The project test fails because
    // rdbGroup is enabled, rdbModelSingle is disabled, so rdbGroupClick runs.
    reload_ = true;
    if (rdbModelSingle->isChecked() && rdbModelSingle->isEnabled())
      rdbModelSingleClick();
    else if (rdbModelList->isChecked() && rdbModelList->isEnabled())
      rdbModelListClick();
    else if (rdbGroup->isChecked() && rdbGroup->isEnabled() && !rdbModelSingle->isEnabled())
      rdbGroupClick();
    else if (rdbDatabase->isChecked() && rdbDatabase->isEnabled() && !rdbGroup->isEnabled() &&
             !rdbModelSingle->isEnabled())
      rdbDatabaseClick();
    else if (rdbModelSingle->isEnabled())
      rdbModelSingleClick();
    else if (rdbGroup->isEnabled())
      rdbGroupClick();
    else
      rdbDatabaseClick();
  }
  return true;
}

// Common end of the four scope handlers. The loop clears the other options, and it ticks the
// chosen one again if a click on it has just toggled it off. setChecked does not emit clicked, so
// the handlers do not set each other off.
void TfrmWizardProcess::ScopeChosen(QRadioButton *option, const QString &caption, const QString &source)
{
  for (QRadioButton *b : {rdbDatabase, rdbGroup, rdbModelList, rdbModelSingle})
    b->setChecked(b == option);
  option->setFocus();
  txtSelectedScope->setText(caption);
  lblSource->setPlainText(source);
  // Must come after the loop, since the loaders read the scope from the ticked option through
  // CurrentScope.
  ReloadChoiceLists();
}

void TfrmWizardProcess::rdbDatabaseClick() { ScopeChosen(rdbDatabase, rdbDatabase->text(), projectName_); }
void TfrmWizardProcess::rdbGroupClick() { ScopeChosen(rdbGroup, rdbGroup->text(), groupName_); }
void TfrmWizardProcess::rdbModelListClick() { ScopeChosen(rdbModelList, rdbModelList->text(), modelName_); }
void TfrmWizardProcess::rdbModelSingleClick() { ScopeChosen(rdbModelSingle, rdbModelSingle->text(), modelName_); }

// Only the visibility of the panels changes. Ticks in the hidden ones are kept, so switching back
// brings the earlier choice into view again.
void TfrmWizardProcess::rdbReportTypeObjClick()
{
  rdbReportTypeObj->setChecked(true);
  rdbReportTypeObj->setFocus();
  pnlObjFilter->show();
  pnlObjFields->show();
  pnlCxnFilter->hide();
  pnlCxnFields->hide();
}

void TfrmWizardProcess::rdbReportTypeCxnClick()
{
  rdbReportTypeCxn->setChecked(true);
  rdbReportTypeCxn->setFocus();
  pnlCxnFilter->show();
  pnlCxnFields->show();
  pnlObjFilter->hide();
  pnlObjFields->hide();
}

// Returns nullopt when no restriction applies: no host, no filter, a filter that lists every
// model, or no query object. Otherwise it returns the ids the filter admits among the project's
// models. An empty list is a different answer from nullopt, and a failed query gives the empty
// list too.
std::optional<QStringList> TfrmWizardProcess::ViewableModels()
{
  const kFindModelFilter *filter = host_ ? host_->ModelViewFilter() : nullptr;
  if (!filter || filter->ListsEveryModel() || !listQuery_)
    return std::nullopt;
  QStringList ids;
  if (SqlOpenQuery(*listQuery_,
                   QStringLiteral("SELECT MOL.ModelID, MOL.GroupID FROM dbModel MOL, dbGroup GRP "
                                  "WHERE MOL.GroupID = GRP.GroupID AND GRP.DatabaseID = ?"),
                   {projectId_})) {
    for (; !listQuery_->Eof(); listQuery_->Next()) {
      const QString model = VariantToText(listQuery_->Field(0));
      if (filter->IsModelListed(projectId_, VariantToText(listQuery_->Field(1)), model))
        ids << model;
    }
    // The loaders get this same query object as soon as CurrentScope has been evaluated for their
    // arguments, so it must be closed by then.
    listQuery_->Close();
  }
  return ids;
}

// A snapshot of the scope for the wizardchoices loaders. With no option ticked it falls back to
// the whole project, as BuildReport does. Each call can run the query in ViewableModels, so it is
// not a cheap getter.
kWizardScope TfrmWizardProcess::CurrentScope()
{
  kWizardScope s;
  s.kind = rdbGroup->isChecked()        ? kWizardScope::Group
           : rdbModelList->isChecked()  ? kWizardScope::ModelList
           : rdbModelSingle->isChecked() ? kWizardScope::ModelSingle
                                          : kWizardScope::Project;
  s.ProjectID = projectId_;
  s.GroupID = groupId_;
  s.ModelID = modelId_;
  s.ModelSubtreeIds = modelSubtree_;
  s.ViewableModelIds = ViewableModels();
  return s;
}

// ---------------------------------------------------------------------------
// Choice lists.

void TfrmWizardProcess::ReloadChoiceLists()
{
  if (reload_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The model types come first because the next two loaders read the ticks in that list. The
    // hints come last because they are matched to the relationship codes just loaded.
    LoadModelTypes();
    LoadObjectTypes();
    LoadRelationshipTypes();
    LoadRelationshipTypeHints();
    QApplication::restoreOverrideCursor();
  }
  // A false reload_ skips a single round: SetScope clears it just before it calls a handler, and
  // the next click by the user loads the lists again.
  reload_ = true;
}

// Rebuilds a list and its codes together, so that codes[i] belongs to row i; Ticked depends on
// that. Each row starts unticked, so a refill drops earlier ticks.
void TfrmWizardProcess::FillList(QListWidget *list, const std::vector<kWizardChoice> &choices,
                                 std::vector<int> &codes)
{
  const QSignalBlocker block(list);
  list->clear();
  codes.clear();
  for (const kWizardChoice &c : choices) {
    auto *item = new QListWidgetItem(c.Text, list);
    item->setCheckState(Qt::Unchecked);
    codes.push_back(c.Code);
  }
}

// Returns the number of rows. Without a query object the list is emptied and the result is 0.
int TfrmWizardProcess::LoadModelTypes()
{
  std::vector<kWizardChoice> choices;
  if (listQuery_)
    wizardchoices::LoadModelTypes(*listQuery_, CurrentScope(), choices);
  FillList(clbModType, choices, modelTypeCodes_);
  return clbModType->count();
}

// The ticked model types act as a filter only when they are a real subset; with none or all
// ticked, an empty vector is passed on. The single-object choice and the custom captions belonged
// to the old rows, so both are brought up to date after the fill.
int TfrmWizardProcess::LoadObjectTypes()
{
  std::vector<kWizardChoice> choices;
  QString codes;
  const std::vector<int> modelTypes =
      GetModelTypeCodeList(codes) ? Ticked(clbModType, modelTypeCodes_) : std::vector<int>{};
  if (listQuery_)
    wizardchoices::LoadObjectTypes(*listQuery_, CurrentScope(), modelTypes, choices);
  FillList(clbObjType, choices, objTypeCodes_);
  ClearSingleObject();
  UpdateCustomColumnCaptions();
  return clbObjType->count();
}

// Filters by model type in the same way as LoadObjectTypes. The caller has to run
// LoadRelationshipTypeHints afterwards, or the hints would still follow the old rows.
int TfrmWizardProcess::LoadRelationshipTypes()
{
  std::vector<kWizardChoice> choices;
  QString codes;
  const std::vector<int> modelTypes =
      GetModelTypeCodeList(codes) ? Ticked(clbModType, modelTypeCodes_) : std::vector<int>{};
  if (listQuery_)
    wizardchoices::LoadRelationshipTypes(*listQuery_, CurrentScope(), modelTypes, choices);
  FillList(clbCxnType, choices, cxnTypeCodes_);
  return clbCxnType->count();
}

void TfrmWizardProcess::LoadRelationshipTypeHints()
{
  const std::map<int, QString> hints =
      listQuery_ ? wizardchoices::LoadRelationshipTypeHints(*listQuery_) : std::map<int, QString>{};
  cxnHints_.clear();
  // Adds one hint per row, in row order, with the empty hint for a code that has none.
  // clbCxnTypeMouseMove can then use the row number as the index.
  for (int code : cxnTypeCodes_) {
    const auto it = hints.find(code);
    cxnHints_ << (it == hints.end() ? wizardchoices::EmptyRelationshipTypeHint() : it->second);
  }
}

// Fills the combo box and objectIds_ side by side. Returns the number of objects without the blank
// entry, or 0 if the query object is absent or the load fails.
int TfrmWizardProcess::LoadObjectsOfType(int objectType)
{
  cboSingleObject->clear();
  objectIds_.clear();
  std::vector<kWizardObjectChoice> objects;
  QString codes;
  const std::vector<int> modelTypes =
      GetModelTypeCodeList(codes) ? Ticked(clbModType, modelTypeCodes_) : std::vector<int>{};
  if (!listQuery_ || !wizardchoices::LoadObjectsOfType(*listQuery_, CurrentScope(), modelTypes, objectType, objects)) {
    lblSingleObject->setEnabled(false);
    cboSingleObject->setCurrentIndex(-1);
    return 0;
  }
  // Entry 0 is blank and has an empty id; it stands for no single object. With three objects the
  // box has four entries, and index 2 leads to objectIds_[2], the second object.
  cboSingleObject->addItem(QString());
  objectIds_ << QString();
  QStringList names;
  for (const kWizardObjectChoice &o : objects) {
    names << o.Name;
    objectIds_ << o.ObjectID;
  }
  cboSingleObject->addItems(names);
  // Only the blank entry is there, so there is nothing to choose.
  if (cboSingleObject->count() < 2) {
    cboSingleObject->setCurrentIndex(-1);
    lblSingleObject->setEnabled(false);
  } else {
    cboSingleObject->setCurrentIndex(0);
    lblSingleObject->setEnabled(true);
  }
  return static_cast<int>(objects.size());
}

// False, with codes empty, when no type or every type is ticked, since neither narrows the result.
// With three rows coded 4, 7 and 9, ticks on the first and the last give "4,9" and true.
bool TfrmWizardProcess::GetModelTypeCodeList(QString &codes) const
{
  codes.clear();
  const std::vector<int> ticked = Ticked(clbModType, modelTypeCodes_);
  if (ticked.empty() || static_cast<int>(ticked.size()) == clbModType->count())
    return false;
  QStringList parts;
  for (int code : ticked)
    parts << QString::number(code);
  codes = parts.join(QLatin1Char(','));
  return true;
}

// Collects the codes of the ticked rows in list order. The second bound keeps the index inside
// codes if the list is ever longer.
std::vector<int> TfrmWizardProcess::Ticked(const QListWidget *list, const std::vector<int> &codes) const
{
  std::vector<int> out;
  for (int i = 0; i < list->count() && i < static_cast<int>(codes.size()); ++i)
    if (list->item(i)->checkState() == Qt::Checked)
      out.push_back(codes[i]);
  return out;
}

// Reloads what depends on the model ticks and leaves the model list alone, so the ticks that
// caused the reload survive. Ticks in the two rebuilt lists are lost.
void TfrmWizardProcess::ReloadTypeLists()
{
  LoadObjectTypes();
  LoadRelationshipTypes();
  LoadRelationshipTypeHints();
}

// The ids are cleared together with the box, because an index in one is used to read the other.
void TfrmWizardProcess::ClearSingleObject()
{
  cboSingleObject->clear();
  objectIds_.clear();
  cboSingleObject->setEnabled(false);
  lblSingleObject->setEnabled(false);
}

void TfrmWizardProcess::clbModTypeClickCheck() { ReloadTypeLists(); }

void TfrmWizardProcess::clbObjTypeClick()
{
  const std::vector<int> ticked = Ticked(clbObjType, objTypeCodes_);
  // A single object can be chosen only within one type, so with no tick or with two the choice is
  // emptied. The box is enabled here because ClearSingleObject disables it and LoadObjectsOfType
  // changes the state of the label only.
  if (ticked.size() == 1) {
    cboSingleObject->setEnabled(true);
    lblSingleObject->setEnabled(true);
    LoadObjectsOfType(ticked.front());
  } else {
    ClearSingleObject();
  }
  UpdateCustomColumnCaptions();
}

// Shows the hint of the row under the pointer. Over empty space itemAt returns null, so the row
// becomes -1 and the tooltip is cleared.
void TfrmWizardProcess::clbCxnTypeMouseMove(const QPoint &position)
{
  QListWidgetItem *item = clbCxnType->itemAt(position);
  const int row = item ? clbCxnType->row(item) : -1;
  clbCxnType->setToolTip(row >= 0 && row < cxnHints_.size() ? cxnHints_[row] : QString());
}

bool TfrmWizardProcess::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == clbCxnType->viewport() && event->type() == QEvent::MouseMove)
    clbCxnTypeMouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
  // The move is only observed: the event goes on to the base class, so the list still handles it.
  return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Columns.

void TfrmWizardProcess::SetAllChecked(QListWidget *list, bool checked)
{
  const QSignalBlocker block(list);
  for (int i = 0; i < list->count(); ++i)
    list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Clears the ticks first, so the result is exactly the default set whatever was ticked before. The
// numbers are used as rows and must lie within the list, since item() returns null beyond its end.
void TfrmWizardProcess::SelectDefaultObjectColumns()
{
  SetAllChecked(clbObjProperty, false);
  for (int i : reportcatalogue::DefaultObjectColumns())
    clbObjProperty->item(i)->setCheckState(Qt::Checked);
}

void TfrmWizardProcess::SelectDefaultRelationshipColumns()
{
  SetAllChecked(clbCxnProperty, false);
  for (int i : reportcatalogue::DefaultRelationshipColumns())
    clbCxnProperty->item(i)->setCheckState(Qt::Checked);
}

// Undoes the names taken over from an object type. Custom column i is row kFirstCustomObjectColumn
// + i, the same offset with which the constructor saved the captions.
void TfrmWizardProcess::WriteDefaultCustomCaptions()
{
  for (int i = 0; i < defaultCustomCaptions_.size(); ++i)
    clbObjProperty->item(reportcatalogue::kFirstCustomObjectColumn + i)->setText(defaultCustomCaptions_[i]);
}

// The custom columns carry an object type's own names only when one type is certain: the list has
// a single row, ticked or not, or exactly one row is ticked. With two ticked, type stays -1 and
// the default captions return. False means that the caption query failed.
bool TfrmWizardProcess::UpdateCustomColumnCaptions()
{
  int type = -1;
  if (clbObjType->count() == 1 && !objTypeCodes_.empty()) {
    type = objTypeCodes_.front();
  } else {
    const std::vector<int> ticked = Ticked(clbObjType, objTypeCodes_);
    if (ticked.size() == 1)
      type = ticked.front();
  }
  if (type < 0 || !captionQuery_) {
    WriteDefaultCustomCaptions();
    return true;
  }
  return LoadCustomColumnCaptions(*captionQuery_, type);
}

bool TfrmWizardProcess::LoadCustomColumnCaptions(kAdoQuery &query, int objectType)
{
  // The fields come back in the order of CustomLabelColumns, so field i names custom column i.
  // That list and the saved default captions must therefore keep the same order and length.
  QStringList columns;
  for (const QString &label : reportcatalogue::CustomLabelColumns())
    columns << QStringLiteral("OBJ.") + label;
  const QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                      QStringLiteral(" FROM dbObjectType OBJ WHERE OBJ.ObjectType = ?");
  // The column names come from the catalogue, and the object type is bound as a parameter. A
  // failed query and a type without a row both restore the default captions, but only the failure
  // returns false.
  if (!SqlOpenQuery(query, sql, {objectType})) {
    WriteDefaultCustomCaptions();
    return false;
  }
  if (query.Eof()) {
    query.Close();
    WriteDefaultCustomCaptions();
    return true;
  }
  for (int i = 0; i < defaultCustomCaptions_.size(); ++i)
    clbObjProperty->item(reportcatalogue::kFirstCustomObjectColumn + i)
        ->setText(reportcatalogue::CustomCaption(VariantToText(query.Field(i)), defaultCustomCaptions_[i]));
  query.Close();
  return true;
}

// Pairs the text shown in the list with the expression from the catalogue, so a custom column
// renamed for the object type carries that name into the report.
std::vector<kReportColumn> TfrmWizardProcess::TickedColumns(const QListWidget *list,
                                                            const std::vector<kReportColumn> &catalogue)
{
  std::vector<kReportColumn> out;
  for (int i = 0; i < list->count() && i < static_cast<int>(catalogue.size()); ++i)
    if (list->item(i)->checkState() == Qt::Checked)
      out.push_back({list->item(i)->text(), catalogue[i].Expression});
  return out;
}

// ---------------------------------------------------------------------------
// Report texts.

void TfrmWizardProcess::BuildReport()
{
  // The codes do not follow the order of the options on the form: the single model is 3, and the
  // model with its descendants is 4. ScopeChoices copies the value, so it must be set before
  // either report is built.
  scopeCode_ = rdbDatabase->isChecked()      ? 1
               : rdbGroup->isChecked()       ? 2
               : rdbModelSingle->isChecked() ? 3
               : rdbModelList->isChecked()   ? 4
                                             : 1;
  if (rdbReportTypeObj->isChecked())
    BuildObjectReport();
  else
    BuildRelationshipReport();
}

namespace {

void Assign(TfrmWizardProcess &form, const kWizardReportTexts &t)
{
  form.ReportTitle = t.Title;
  form.ReportColumns = t.Columns;
  form.ReportTables = t.Tables;
  form.ReportCondition = t.Condition;
  form.ReportOrder = t.Order;
}

}  // namespace

// Gathers the part that both reports share. The ticked model types go along with the row count, so
// the text builder can tell a full selection from a partial one. The viewable models are read
// again here, so they reflect the filter at the time of the build.
kWizardChoices TfrmWizardProcess::ScopeChoices()
{
  kWizardChoices c;
  c.ScopeCode = scopeCode_;
  c.ProjectID = projectId_;
  c.GroupID = groupId_;
  c.ModelID = modelId_;
  c.ProjectName = projectName_;
  c.GroupName = groupName_;
  c.ModelName = modelName_;
  c.ModelSubtreeIds = modelSubtree_;
  c.TickedModelTypes = Ticked(clbModType, modelTypeCodes_);
  c.ModelTypeCount = clbModType->count();
  c.ViewableModelIds = ViewableModels();
  c.Dialect = dialect_;
  return c;
}

void TfrmWizardProcess::BuildObjectReport()
{
  // An empty selection is replaced by the default columns before they are read, and the ticks stay
  // visible in the dialog.
  if (TickedColumns(clbObjProperty, objColumns_).empty())
    SelectDefaultObjectColumns();
  kWizardChoices c = ScopeChoices();
  c.Columns = TickedColumns(clbObjProperty, objColumns_);
  c.Distinct = ckbObjDistinct->isChecked();
  c.TickedTypes = Ticked(clbObjType, objTypeCodes_);
  c.TypeCount = clbObjType->count();
  // -1 means no selection and 0 is the blank entry, so only indexes from 1 up name an object.
  // After ClearSingleObject the index is -1 and the report is not narrowed.
  const int single = cboSingleObject->currentIndex();
  if (single >= 1 && single < objectIds_.size())
    c.SingleObjectID = objectIds_[single];
  Assign(*this, wizardreport::BuildObjectReport(c));
}

// Takes the same path as the object report, but reads the relationship lists and has no
// single-object choice.
void TfrmWizardProcess::BuildRelationshipReport()
{
  if (TickedColumns(clbCxnProperty, cxnColumns_).empty())
    SelectDefaultRelationshipColumns();
  kWizardChoices c = ScopeChoices();
  c.Columns = TickedColumns(clbCxnProperty, cxnColumns_);
  c.Distinct = ckbCxnDistinct->isChecked();
  c.TickedTypes = Ticked(clbCxnType, cxnTypeCodes_);
  c.TypeCount = clbCxnType->count();
  Assign(*this, wizardreport::BuildRelationshipReport(c));
}

// ---------------------------------------------------------------------------
// Lifecycle and commands.

void TfrmWizardProcess::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  FormShow();
}

// Runs at each show event, so everything here must bear repetition.
void TfrmWizardProcess::FormShow()
{
  // The size is set before centring, because the centred position depends on it.
  resize(1004, 659);
  raise();
  if (parentWidget())
    FormCenterOver(this, parentWidget());
  // The first show builds the report from the initial choices, so the Report fields are filled
  // even if the user then cancels. Later shows keep those texts and only bring the custom captions
  // up to date.
  if (firstShow_) {
    BuildReport();
    firstShow_ = false;
  } else {
    UpdateCustomColumnCaptions();
  }
}

void TfrmWizardProcess::actSaveExecute()
{
  // Built before accept() ends the dialog, so the Report fields hold the final choices when the
  // caller goes on.
  BuildReport();
  ReportAccepted = true;
  accept();
}

void TfrmWizardProcess::actCloseExecute()
{
  // The texts of the last build stay in the Report fields after a cancel; this flag is what tells
  // the two endings apart.
  ReportAccepted = false;
  reject();
}

void TfrmWizardProcess::actHelpExecute() { OpenHelpTopic(190); }
