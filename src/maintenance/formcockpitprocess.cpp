/*
 * Runs a dialog of check boxes that shows which model types, object types and dimensions the
 * methodology in the repository uses, and removes those that are switched off. Constant tables
 * drive it all: the same rows build the boxes, read their state and say what a save does. Showing
 * the dialog loads the boxes from the database and takes a snapshot; a click compares the boxes
 * with the snapshot to enable saving. A save writes its edits in one transaction, then reloads and
 * takes a new snapshot. A table box that loads unchecked is disabled, so apart from the
 * forced-creation boxes the dialog takes things away and cannot add them. The connection must be
 * attached before the dialog is shown or saved.
 */
#include "formcockpitprocess.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

#include "adoquery.h"
#include "adotransaction.h"
#include "hourglassguard.h"
#include "kzorv_functions.h"
#include "methodologyedits.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_text.h"

namespace {

// Occurrence types of the option boxes: any row, or the rows without one.
constexpr int kAnyOcc = -2;
// kNoOcc is handed to the occurrence-type functions as a value, whereas kAnyOcc selects the
// functions that take no occurrence type. A row with kAnyOcc must therefore use Op::Hide or
// Op::Remove; the other two operations would pass the -2 on.
constexpr int kNoOcc = -1;

// The same types as the row of ckbModelBPMN. The option functions take arrays of exactly three, so
// a fourth type means changing their signatures too.
const std::array<int, 3> kBpmnModelTypes{150, 235, 236};
// The types of ckbModelEPC (233) and ckbModelEEPC (20, 234) together, since both models share one
// option panel.
const std::array<int, 3> kEpcModelTypes{233, 20, 234};
// The process model types and the dimensions of the forced-creation boxes.
const int kProcessModelTypes[] = {10, 231, 233, 20, 150, 21, 238, 30, 232, 234, 235, 236, 237};
// Must name the same dimensions as kDimensionBoxes: for a dimension without a box,
// ApplyForcedCreation would always allow creation.
const int kForcedDimensions[] = {20, 30, 40, 90, 62, 21, 50, 80, 61, 60, 70};
// The model types whose rules tell whether a dimension's objects may be created.
const int kCreationProbeModelTypes[] = {10, 231, 20, 238, 21};

// A box loads checked when at least one of its model types has rules, and switching it off removes
// them all. A group text puts a heading above the box; null continues the group before it.
struct ModelBox {
  const char *name, *caption, *group;
  std::vector<int> modelTypes;
};
// Unchecking ckbModelVAC, for example, calls RemoveModelType for 10, 231 and 232 in turn.
const ModelBox kModelBoxes[] = {
    {"ckbModelVAC", "Modelo VAC", "MACROPROCESSOS", {10, 231, 232}},
    {"ckbModelFT", "Modelo FT", nullptr, {30}},
    {"ckbModelBPMN", "Modelo BPMN", "PROCESSOS DETALHADOS", {150, 235, 236}},
    {"ckbModelEPC", "Modelo EPC", nullptr, {233}},
    {"ckbModelEEPC", "Modelo Extended EPC", nullptr, {20, 234}},
    {"ckbModelSIPOC", "Modelo SIPOC", "ALOCAÇÃO", {238}},
    {"ckbModelFAD", "Modelo FAD", nullptr, {21, 237}},
};

// ApplyOption maps each value to one edit function. RemoveFull and HideOcc pass the row's
// occurrence type on; Hide and Remove ignore it and act on the object type as a whole.
enum class Op { RemoveFull, Hide, HideOcc, Remove };

// An option box: the object types it reads (with one occurrence type or any)
// and what switching it off does to them; the switch may touch more types
// than it reads.
struct OptionBox {
  // The name becomes the widget's object name and is the key by which load and save find the box,
  // so it must be unique over all tables. Captions may repeat.
  const char *name, *caption, *group;
  std::vector<int> types;
  int occ;
  Op op;
  std::vector<int> extra;
};

// Row positions count here: kBpmnApplyOrder refers to rows by index, and BuildControls starts a
// new column at rows 10 and 22. Inserting or moving a row means adjusting both.
const OptionBox kBpmnBoxes[] = {
    {"ckbBpmnLaneHorz", "Horizontal", "RAIAS", {20}, 146, Op::RemoveFull, {}},
    {"ckbBpmnLaneVert", "Vertical", nullptr, {20}, 148, Op::RemoveFull, {}},
    {"ckbBpmnTaskNone", "Abstrata", "TAREFAS", {190, 130}, kAnyOcc, Op::Hide, {}},
    {"ckbBpmnTaskService", "Serviço", nullptr, {191}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnTaskSend", "Envio", nullptr, {192}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnTaskReceive", "Recebimento", nullptr, {193}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnTaskUser", "Usuário", nullptr, {194}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnTaskManual", "Manual", nullptr, {195}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnTaskRule", "Regra de negócio", nullptr, {196}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnTaskScript", "Execução de script", nullptr, {197}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnGatewayGeneric", "Geral", "GATEWAYS", {150}, kAnyOcc, Op::Hide, {}},
    {"ckbBpmnGatewayAnd", "E", nullptr, {151}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnGatewayOr", "OU", nullptr, {152}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnGatewayXor", "OU Exclusivo", nullptr, {154}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnGatewayEvent", "OU Exclusivo evento", nullptr, {155}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnGatewayComplex", "Complexo", nullptr, {156}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnProcessStart", "Processo inicial", "OBJETOS ESPECIAIS", {10}, 5, Op::HideOcc, {}},
    {"ckbBpmnProcessChevron", "Processo", nullptr, {10}, kNoOcc, Op::HideOcc, {}},
    {"ckbBpmnData", "Dados", nullptr, {140}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnMessage", "Mensagem", nullptr, {143}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnRepository", "Repositório", nullptr, {144}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnGroup", "Grupo", nullptr, {142}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnEventNone", "Geral", "EVENTOS", {160, 170, 180}, kAnyOcc, Op::Hide, {}},
    {"ckbBpmnEventMessage", "Mensagem", nullptr, {161, 171, 181}, kAnyOcc, Op::Remove, {214}},
    {"ckbBpmnEventTimer", "Temporizado", nullptr, {162, 172, 182}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnEventConditional", "Regra", nullptr, {166, 176, 186}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnEventSignal", "Sinal", nullptr, {205, 208, 211}, kAnyOcc, Op::Remove, {215}},
    {"ckbBpmnEventMultiple", "Múltiplo", nullptr, {168, 178, 179, 188}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnEventParellel", "Paralelo", nullptr, {206, 209, 212}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnEventScallation", "Escalação", nullptr, {207, 210, 213}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnEventLink", "Ligação", nullptr, {167, 177, 187}, kAnyOcc, Op::Remove, {216}},
    {"ckbBpmnEventCancel", "Cancelamento", nullptr, {164, 174, 184}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnEventError", "Erro", nullptr, {163, 173, 183}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnEventCompensation", "Compensação", nullptr, {165, 175, 185}, kAnyOcc, Op::Remove, {}},
    {"ckbBpmnEventTerminate", "Encerramento", nullptr, {189}, kAnyOcc, Op::Remove, {}},
};
// The save's order over the BPMN boxes: the special objects and the generic
// gateway before the other gateways.
const int kBpmnApplyOrder[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  16, 17, 10, 18, 19, 20, 21, 11,
                               12, 13, 14, 15, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34};
// Checks the number of entries alone. That each index from 0 to 34 occurs exactly once must be
// kept by hand; a repeated index would leave another box out of the save.
static_assert(std::size(kBpmnApplyOrder) == std::size(kBpmnBoxes));

// Applied in table order. The two process boxes share object type 10 and differ by occurrence
// type, 5 against none, which is why they use HideOcc and leave the object type itself in place.
const OptionBox kEpcBoxes[] = {
    {"ckbEpcLaneHorz", "Horizontal", "RAIAS", {20}, 146, Op::RemoveFull, {}},
    {"ckbEpcLaneVert", "Vertical", nullptr, {20}, 148, Op::RemoveFull, {}},
    {"ckbEpcActivityManual", "Manual", "ATIVIDADES", {11}, kAnyOcc, Op::Remove, {}},
    {"ckbEpcActivitySemi", "Semi-automatizada", nullptr, {16}, kAnyOcc, Op::Remove, {}},
    {"ckbEpcActivityAutomated", "Automatizada", nullptr, {17}, kAnyOcc, Op::Remove, {}},
    {"ckbEpcProcessStart", "Processo inicial", "OBJETOS ESPECIAIS", {10}, 5, Op::HideOcc, {}},
    {"ckbEpcProcessChevron", "Processo", nullptr, {10}, kNoOcc, Op::HideOcc, {}},
    {"ckbEpcProcessExternal", "Processo externo", nullptr, {7}, kNoOcc, Op::HideOcc, {}},
    {"ckbEpcDecision", "Decisão", nullptr, {15}, kAnyOcc, Op::Remove, {}},
};

// One row makes two boxes: the dimension's own and, under forcedName, its forced-creation box. The
// samples are two object types whose creation rules stand for the whole dimension when the
// forced-creation box is loaded.
struct DimensionBox {
  const char *name, *caption, *group;
  int dimension;
  const char *forcedName;
  std::array<int, 2> samples;
};
const DimensionBox kDimensionBoxes[] = {
    {"ckbDimOrganization", "Organização e Pessoas", "BÁSICAS", 20, "ckbOrganized_Organization", {20, 21}},
    {"ckbDimSystem", "Sistemas", nullptr, 30, "ckbOrganized_System", {30, 31}},
    {"ckbDimData", "Informações", nullptr, 40, "ckbOrganized_Data", {59, 58}},
    {"ckbDimInfra", "Infraestrutura", "AVANÇADAS", 90, "ckbOrganized_Infra", {121, 122}},
    {"ckbDimSustent", "Sustentabilidade", nullptr, 62, "ckbOrganized_Sustent", {102, 104}},
    {"ckbDimKnowledge", "Competências", nullptr, 21, "ckbOrganized_Knowledge", {28, 29}},
    {"ckbDimProduct", "Produtos e Serviços", nullptr, 50, "ckbOrganized_Product", {40, 41}},
    {"ckbDimStrategy", "Estratégia", nullptr, 80, "ckbOrganized_Strategy", {201, 203}},
    {"ckbDimControl", "Controle operacional", nullptr, 61, "ckbOrganized_Control", {111, 12}},
    {"ckbDimRisk", "Riscos e Auditoria", nullptr, 60, "ckbOrganized_Risk", {61, 62}},
    {"ckbDimImprovement", "Inovação e Melhoria", nullptr, 70, "ckbOrganized_Improvement", {71, 73}},
};
// Compares lengths, not the dimension numbers themselves.
static_assert(std::size(kDimensionBoxes) == std::size(kForcedDimensions));

struct ObjectBox {
  const char *name, *caption;
  int objectType;
};
// dimensionBox names the box whose enabled state opens or closes this panel, so it must be a name
// from kDimensionBoxes.
struct ObjectPanel {
  const char *panel, *title, *dimensionBox;
  std::vector<ObjectBox> boxes;
};
// An object type may also appear in an option table: 144 is read here by whether it has rules at
// all, and in the BPMN panel by whether it is on the toolbar of those model types.
const ObjectPanel kObjectPanels[] = {
    {"pnlOrganization",
     "ORGANIZAÇÃO E PESSOAS",
     "ckbDimOrganization",
     {{"ckbOrgOrgUnit", "Unidade organizacional", 20},
      {"ckbOrgPosition", "Cargo", 21},
      {"ckbOrgWorkgroup", "Grupo de trabalho", 220},
      {"ckbOrgRole", "Papel", 23},
      {"ckbOrgPerson", "Pessoa", 22},
      {"ckbOrgResponsibility", "Atribuição", 24},
      {"ckbOrgExtOrg", "Organização externa", 25},
      {"ckbOrgExtPerson", "Pessoa externa", 26}}},
    {"pnlSystem",
     "SISTEMAS",
     "ckbDimSystem",
     {{"ckbSysSystem", "Sistema", 30},
      {"ckbSysModule", "Módulo", 31},
      {"ckbSysTransaction", "Transação", 32},
      {"ckbSysScreen", "Tela", 33},
      {"ckbSysField", "Campo", 35},
      {"ckbSysInterface", "Interface", 34},
      {"ckbSysMessage", "Mensagem", 36}}},
    {"pnlData",
     "INFORMAÇÕES",
     "ckbDimData",
     {{"ckbInfoPolicy", "Política", 59},
      {"ckbInfoRule", "Regra de negócio", 58},
      {"ckbInfoNormative", "Normativo", 50},
      {"ckbInfoRepository", "Repositório de dados", 144},
      {"ckbInfoConcept", "Conceito", 56},
      {"ckbInfoDocument", "Documento", 52},
      {"ckbInfoReport", "Relatório", 57},
      {"ckbInfoSpreadsheet", "Planilha", 54},
      {"ckbInfoFile", "Arquivo", 51},
      {"ckbInfoEmail", "Email", 53},
      {"ckbInfoMedia", "Meio de comunicação", 55}}},
};

using zorvtext::U;

// A panel: a title bar over its boxes.
QFrame *NewPanel(QWidget *parent, const char *name, const char *title, QVBoxLayout *&column)
{
  // The panel's columns stand side by side in a horizontal row. The caller gets the first one
  // through the reference and fills it; NextColumn adds further ones to the same row.
  auto *panel = new QFrame(parent);
  panel->setObjectName(QLatin1String(name));
  panel->setFrameShape(QFrame::StyledPanel);
  auto *layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 4);
  layout->setSpacing(0);
  auto *caption = new QLabel(U(title), panel);
  caption->setObjectName(QLatin1String(name) + QStringLiteral("_Title"));
  caption->setStyleSheet(QStringLiteral("background: #3c5a78; color: white; font-weight: bold; padding: 3px 6px;"));
  layout->addWidget(caption);
  auto *columns = new QHBoxLayout;
  columns->setContentsMargins(8, 2, 8, 0);
  layout->addLayout(columns, 1);
  column = new QVBoxLayout;
  column->setSpacing(0);
  columns->addLayout(column);
  return panel;
}

// The stretch pushes the boxes of the finished column to the top, so the caller must not add to
// that column afterwards.
QVBoxLayout *NextColumn(QVBoxLayout *column)
{
  column->addStretch();
  // Qt makes a nested layout the child of the layout it was added to, so the parent is NewPanel's
  // row. This holds just for a column placed directly in that row; elsewhere the cast could yield
  // null.
  auto *columns = qobject_cast<QHBoxLayout *>(column->parent());
  auto *next = new QVBoxLayout;
  next->setSpacing(0);
  columns->addLayout(next);
  return next;
}

// Null means that the next box continues the current group, so callers can pass a row's group
// without testing it.
void AddGroupLabel(QVBoxLayout *column, const char *text)
{
  if (!text)
    return;
  auto *label = new QLabel(U(text));
  label->setStyleSheet(QStringLiteral("color: #3c5a78; font-weight: bold; margin-top: 4px;"));
  column->addWidget(label);
}

// One hit on any pair of object type and model type is enough. A box can thus load checked
// although some of its types are already gone.
bool OptionOnToolbar(kClassZorvDatabase &db, const OptionBox &box, const std::array<int, 3> &modelTypes)
{
  for (int m : modelTypes)
    for (int t : box.types)
      if (box.occ == kAnyOcc ? IsObjectTypeOnToolbar(db, t, m) : IsObjectOccTypeOnToolbar(db, t, box.occ, m))
        return true;
  return false;
}

// Runs the operation for the read types and the extra ones in every given model type. The BPMN
// message event has 161, 171, 181 and extra 214, over three model types: twelve calls. It stops at
// the first failure and leaves undoing the earlier calls to the transaction in ApplyChanges.
bool ApplyOption(kClassZorvDatabase &db, const OptionBox &box, const std::array<int, 3> &modelTypes)
{
  std::vector<int> types = box.types;
  types.insert(types.end(), box.extra.begin(), box.extra.end());
  for (int t : types)
    for (int m : modelTypes) {
      bool ok = true;
      switch (box.op) {
        case Op::RemoveFull: ok = RemoveObjectTypeFromModelTypeFull(db, t, box.occ, m); break;
        case Op::Hide: ok = HideObjectTypeInModelType(db, t, m); break;
        case Op::HideOcc: ok = HideObjectOccTypeInModelType(db, t, box.occ, m); break;
        case Op::Remove: ok = RemoveObjectTypeFromModelType(db, t, m); break;
      }
      if (!ok)
        return false;
    }
  return true;
}

}  // namespace

// SetTexts must follow BuildControls: it writes to the actions and the label created there, and
// its window title reaches the title bar through a connection made there.
TfrmCockpitProcess::TfrmCockpitProcess(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmCockpitProcess"));
  // CustomizeWindowHint drops the default window buttons and no close button is asked for, so the
  // dialog brings its own Close action.
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  HelpOpener = [](int topic) { OpenHelpTopic(topic); };
  BuildControls();
  SetTexts();
  setFixedSize(904, 635);
}

TfrmCockpitProcess::~TfrmCockpitProcess() = default;

void TfrmCockpitProcess::BuildControls()
{
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);

  // Title bar with help, save and close.
  auto *top = new QFrame(this);
  top->setObjectName(QStringLiteral("pnlTop"));
  top->setStyleSheet(QStringLiteral("#pnlTop { background: #24384c; } QLabel { color: white; font-weight: bold; }"));
  auto *topLayout = new QHBoxLayout(top);
  topLayout->setContentsMargins(8, 2, 4, 2);
  auto *title = new QLabel(top);
  title->setObjectName(QStringLiteral("lblTitle"));
  topLayout->addWidget(title, 1);
  // The label has no text of its own; it takes the window title whenever that changes.
  connect(this, &QWidget::windowTitleChanged, title, &QLabel::setText);
  const auto action = [this](const char *name, const QString &text, const QList<QKeySequence> &keys,
                             void (TfrmCockpitProcess::*handler)()) {
    auto *a = new QAction(text, this);
    a->setObjectName(QLatin1String(name));
    a->setShortcuts(keys);
    // This context makes the shortcuts work wherever the focus is inside the dialog, and it needs
    // the action to be added to the dialog itself, as done below.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(a, &QAction::triggered, this, handler);
    addAction(a);
    return a;
  };
  actSave = action("actSave", QStringLiteral("Save changes"), {Qt::Key_F2, QKeySequence(Qt::CTRL | Qt::Key_S)},
                   &TfrmCockpitProcess::actSaveExecute);
  actClose = action("actClose", QStringLiteral("Close"), {Qt::Key_Escape}, &TfrmCockpitProcess::actCloseExecute);
  actHelp = action("actHelp", QStringLiteral("Help"), {}, &TfrmCockpitProcess::actHelpExecute);
  // The help button runs the help action, which otherwise no control reaches.
  for (auto [name, a] : {std::pair{"btnHelp", actHelp}, std::pair{"btnSave", actSave}, std::pair{"btnClose", actClose}}) {
    auto *button = new QToolButton(top);
    button->setObjectName(QLatin1String(name));
    // The button follows the action's text, tooltip and enabled state, so enabling or disabling
    // actSave is all the rest of the code has to do.
    button->setDefaultAction(a);
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("QToolButton { color: white; } QToolButton:disabled { color: #7890a8; }"));
    topLayout->addWidget(button);
  }
  layout->addWidget(top);

  // Appends the box to boxes_, whose order the snapshot relies on. The clicked signal comes from
  // the user and not from setChecked, so loading does not run the handler. With a null column the
  // caller places the box.
  const auto addBox = [this](QVBoxLayout *column, const char *name, const char *caption) {
    auto *box = new QCheckBox(U(caption));
    box->setObjectName(QLatin1String(name));
    connect(box, &QCheckBox::clicked, this, &TfrmCockpitProcess::ckbModelVACClick);
    if (column)
      column->addWidget(box);
    boxes_.push_back(box);
    return box;
  };

  auto *upper = new QHBoxLayout;
  auto *lower = new QHBoxLayout;
  layout->addLayout(upper, 1);
  layout->addLayout(lower, 1);

  QVBoxLayout *column = nullptr;
  panels_.push_back(NewPanel(this, "pnlProcess", "DIMENSÃO PROCESSOS", column));
  for (const ModelBox &b : kModelBoxes) {
    AddGroupLabel(column, b.group);
    addBox(column, b.name, b.caption);
  }
  column->addStretch();
  upper->addWidget(panels_.back(), 2);

  panels_.push_back(NewPanel(this, "pnlBPMN", "MODELO BPMN - OPÇÕES", column));
  for (size_t i = 0; i < std::size(kBpmnBoxes); ++i) {
    const OptionBox &b = kBpmnBoxes[i];
    // Lanes and tasks, gateways and special objects, events.
    if (i == 10 || i == 22)
      column = NextColumn(column);
    AddGroupLabel(column, b.group);
    addBox(column, b.name, b.caption);
  }
  column->addStretch();
  upper->addWidget(panels_.back(), 5);

  panels_.push_back(NewPanel(this, "pnlEPC", "MODELO EPC - OPÇÕES", column));
  for (const OptionBox &b : kEpcBoxes) {
    AddGroupLabel(column, b.group);
    addBox(column, b.name, b.caption);
  }
  column->addStretch();
  upper->addWidget(panels_.back(), 2);

  panels_.push_back(NewPanel(this, "pnlDimensions", "DIMENSÕES ADICIONAIS", column));
  // Each dimension box with its forced-creation box beside it, under the
  // narrow column "FCO"; the forced-creation boxes come last in box order.
  auto *grid = new QGridLayout;
  grid->setSpacing(0);
  grid->setColumnStretch(0, 1);
  column->addLayout(grid);
  auto *fco = new QLabel(QStringLiteral("FCO"));
  fco->setObjectName(QStringLiteral("lblFCO"));
  fco->setStyleSheet(QStringLiteral("color: #3c5a78; font-weight: bold; margin-top: 4px;"));
  fco->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  grid->addWidget(fco, 0, 1);
  // Kept apart while the grid is filled, so that these boxes can go to the end of boxes_.
  std::vector<QCheckBox *> forcedBoxes;
  // A group heading takes a grid row of its own. The first shares row 0 with the "FCO" label,
  // Organization to Data follow in rows 1 to 3, the second heading is in row 4 and Infra in row 5.
  int row = 0;
  for (const DimensionBox &b : kDimensionBoxes) {
    if (b.group) {
      auto *groupColumn = new QVBoxLayout;
      AddGroupLabel(groupColumn, b.group);
      grid->addLayout(groupColumn, row++, 0);
    }
    grid->addWidget(addBox(nullptr, b.name, b.caption), row, 0);
    auto *f = new QCheckBox;
    f->setObjectName(QLatin1String(b.forcedName));
    // Takes focus by mouse click and is passed over by the Tab key.
    f->setFocusPolicy(Qt::ClickFocus);
    connect(f, &QCheckBox::clicked, this, &TfrmCockpitProcess::ckbModelVACClick);
    grid->addWidget(f, row++, 1, Qt::AlignHCenter);
    forcedBoxes.push_back(f);
  }
  column->addStretch();
  lower->addWidget(panels_.back(), 3);

  for (const ObjectPanel &p : kObjectPanels) {
    panels_.push_back(NewPanel(this, p.panel, p.title, column));
    AddGroupLabel(column, "OBJETOS");
    for (const ObjectBox &b : p.boxes)
      addBox(column, b.name, b.caption);
    column->addStretch();
    lower->addWidget(panels_.back(), 2);
  }
  boxes_.insert(boxes_.end(), forcedBoxes.begin(), forcedBoxes.end());
  // 7 model, 35 BPMN, 9 EPC, 11 dimension, 26 object and 11 forced-creation boxes. A new table row
  // changes this number.
  Q_ASSERT(boxes_.size() == 99);
}

void TfrmCockpitProcess::SetTexts()
{
  setWindowTitle(QStringLiteral(" A L T E R A R   M E T O D O L O G I A   D O   S I S T E M A"));
  actSave->setToolTip(QStringLiteral("Salvar alterações"));
  actClose->setToolTip(QStringLiteral("Fechar"));
  actHelp->setToolTip(QStringLiteral("Ajuda"));
  if (auto *fco = findChild<QLabel *>(QStringLiteral("lblFCO")))
    fco->setToolTip(QStringLiteral("Forçar criação organizada"));
}

bool TfrmCockpitProcess::AttachConnection(kAdoConnection *connection, kAdoQuery *query)
{
  return Database.AttachConnection(connection, query);
}

// Returns the first match, or null for an unknown name. Checked and Enabled use the result without
// a test, so they must be given names from the tables.
QCheckBox *TfrmCockpitProcess::Box(const QString &name) const
{
  for (QCheckBox *b : boxes_)
    if (b->objectName() == name)
      return b;
  return nullptr;
}

QFrame *TfrmCockpitProcess::Panel(const QString &name) const
{
  for (QFrame *p : panels_)
    if (p->objectName() == name)
      return p;
  return nullptr;
}

bool TfrmCockpitProcess::Checked(const char *name) const { return Box(QLatin1String(name))->isChecked(); }

// A box's own state, whatever its panel's.
bool TfrmCockpitProcess::Enabled(const char *name) const
{
  // isEnabled would also be false for a box inside a disabled panel. This attribute records what
  // setEnabled was last told about the box itself.
  return !Box(QLatin1String(name))->testAttribute(Qt::WA_ForceDisabled);
}

void TfrmCockpitProcess::SetChecked(QCheckBox *box, bool checked)
{
  const QSignalBlocker block(box);
  box->setChecked(checked);
}

// Spontaneous show events come from the window system, for instance when a minimized window is
// restored. Loading then would throw away the user's unsaved clicks.
void TfrmCockpitProcess::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  if (!event->spontaneous())
    FormShow();
}

// The snapshot must follow the load, or the loaded values themselves would count as changes.
// ChangesSaved starts again at false with each showing.
void TfrmCockpitProcess::FormShow()
{
  LoadState();
  TakeSnapshot();
  actSave->setEnabled(false);
  ChangesSaved = false;
}

// The order matters: model boxes must have their state before the option panels, and dimension
// boxes before the object panels, because a panel opens by the enabled state of those boxes.
void TfrmCockpitProcess::LoadState()
{
  kHourglassGuard hourglass;
  kClassZorvDatabase &db = Database;
  Panel(QStringLiteral("pnlProcess"))->setEnabled(true);
  for (const ModelBox &b : kModelBoxes) {
    bool used = false;
    for (int m : b.modelTypes)
      used = used || HasModelTypeRules(db, m);
    SetChecked(Box(QLatin1String(b.name)), used);
  }
  // The meaning is inverted: checked means that objects of the dimension cannot be created freely.
  // These boxes are not disabled here, so they can be switched both ways.
  for (const DimensionBox &b : kDimensionBoxes)
    SetChecked(Box(QLatin1String(b.forcedName)), !CanCreateDimensionObjects(b.dimension));
  for (const ModelBox &b : kModelBoxes)
    Box(QLatin1String(b.name))->setEnabled(Checked(b.name));

  // For a closed panel the && skips the toolbar queries, and its boxes end up unchecked and
  // disabled.
  const auto loadOptions = [this, &db](const char *panel, bool enabled, const auto &boxes, const auto &modelTypes) {
    Panel(QLatin1String(panel))->setEnabled(enabled);
    for (const OptionBox &b : boxes) {
      QCheckBox *box = Box(QLatin1String(b.name));
      SetChecked(box, enabled && OptionOnToolbar(db, b, modelTypes));
      box->setEnabled(box->isChecked());
    }
  };
  loadOptions("pnlBPMN", Enabled("ckbModelBPMN"), kBpmnBoxes, kBpmnModelTypes);
  // The panel opens if either of the two EPC models is in use.
  loadOptions("pnlEPC", Enabled("ckbModelEPC") || Enabled("ckbModelEEPC"), kEpcBoxes, kEpcModelTypes);

  for (const DimensionBox &b : kDimensionBoxes) {
    QCheckBox *box = Box(QLatin1String(b.name));
    SetChecked(box, IsDimensionUsed(db, b.dimension));
    box->setEnabled(box->isChecked());
  }
  for (const ObjectPanel &p : kObjectPanels) {
    const bool enabled = Enabled(p.dimensionBox);
    Panel(QLatin1String(p.panel))->setEnabled(enabled);
    for (const ObjectBox &b : p.boxes) {
      QCheckBox *box = Box(QLatin1String(b.name));
      SetChecked(box, enabled && HasObjectTypeRules(db, b.objectType));
      box->setEnabled(box->isChecked());
    }
  }
}

// Tries the two samples in five model types and answers true at the first that allows creation;
// dimension 20, for example, tests types 20 and 21 in 10, 231, 20, 238 and 21. A forced-creation
// box thus loads checked only if all ten answers are no.
bool TfrmCockpitProcess::CanCreateDimensionObjects(int dimensionType)
{
  for (const DimensionBox &b : kDimensionBoxes) {
    if (b.dimension != dimensionType)
      continue;
    for (int t : b.samples)
      for (int m : kCreationProbeModelTypes)
        if (GetCanCreateObjectDef(Database, m, t))
          return true;
    return false;
  }
  return false;
}

// States are stored by position, so boxes_ must keep its order and size between the snapshot and
// the comparison.
void TfrmCockpitProcess::TakeSnapshot()
{
  LoadedStates.clear();
  for (const QCheckBox *b : boxes_)
    LoadedStates.push_back(b->isChecked());
}

// A box without a stored state counts as changed, which also covers a call before the first
// snapshot.
bool TfrmCockpitProcess::HasChanges() const
{
  for (size_t i = 0; i < boxes_.size(); ++i)
    if (i >= LoadedStates.size() || boxes_[i]->isChecked() != LoadedStates[i])
      return true;
  return false;
}

// Compares all boxes instead of noting the click, so setting a box back to its loaded state
// disables saving again.
void TfrmCockpitProcess::ckbModelVACClick() { actSave->setEnabled(HasChanges()); }

// Runs on each save, whether or not a forced-creation box was clicked, and writes every listed
// dimension from its box. Rules that differed between model types of a dimension therefore become
// uniform there. The fixed permissions come after the general loop so that they have the last
// word.
bool TfrmCockpitProcess::ApplyForcedCreation()
{
  kClassZorvDatabase &db = Database;
  // Turns the box around: checked gives false, creation not allowed.
  const auto allow = [this](int dimension) {
    for (const DimensionBox &b : kDimensionBoxes)
      if (b.dimension == dimension)
        return !Checked(b.forcedName);
    return true;
  };
  // Writes several dimensions for one model type, each by its own box, and gives up at the first
  // failure.
  const auto dimensions = [&db, &allow](int modelType, std::initializer_list<int> list) {
    for (int d : list)
      if (!SetCanCreateObjectDefForDimension(db, modelType, d, allow(d)))
        return false;
    return true;
  };
  for (int m : kProcessModelTypes)
    for (int d : kForcedDimensions)
      if (!SetCanCreateObjectDefForDimension(db, m, d, allow(d)))
        return false;
  // The data repository may always be created in BPMN models, and process
  // objects in the process model types that draw them.
  for (int m : kBpmnModelTypes)
    if (!SetCanCreateObjectDef(db, m, 144, true))
      return false;
  // Dimension 10 has no box and is not in kForcedDimensions, so the permission is written without
  // asking allow.
  for (int m : {30, 150, 233, 20, 234, 235, 236})
    if (!SetCanCreateObjectDefForDimension(db, m, 10, true))
      return false;
  // The model types of other dimensions that hold objects of these.
  return dimensions(40, {61}) && dimensions(239, {61}) && dimensions(111, {20, 40, 50, 80, 61, 60, 70}) &&
         dimensions(42, {40}) && dimensions(70, {20}) && SetCanCreateObjectDefForDimension(db, 160, 10, true) &&
         dimensions(160, {20, 30, 40, 90}) && SetCanCreateObjectDef(db, 160, 203, allow(80)) &&
         SetCanCreateObjectDefForDimension(db, 120, 10, true) && dimensions(120, {70, 61, 60, 62}) &&
         dimensions(110, {80, 61});
}

// Returns true only after the commit. For most boxes, enabled but unchecked means loaded as on and
// switched off since, and that pair selects what to remove. BPMN options go by the unchecked state
// alone.
bool TfrmCockpitProcess::ApplyChanges()
{
  kHourglassGuard hourglass;
  kClassZorvDatabase &db = Database;
  // Shows the reason and returns false, so an exit can report and leave in one statement.
  const auto fail = [&db](const QString &why) {
    MsgShowError(QStringLiteral("A metodologia não foi alterada; as regras ficaram como estavam.\r\n\r\n") + why);
    return false;
  };
  if (!db.Query || !db.Query->Connection() || !db.Query->Connection()->Connected())
    return fail(QStringLiteral("Sem conexão com o repositório."));
  kAdoTransaction tx(db.Query->Connection()->Database());
  if (!tx.Started())
    return fail(tx.LastError());

  // After the first failure the ok && in front of each call skips the remaining edits, so none of
  // them can replace the db.LastError shown at the end.
  bool ok = true;
  for (const ModelBox &b : kModelBoxes)
    if (Enabled(b.name) && !Checked(b.name))
      for (int m : b.modelTypes)
        ok = ok && RemoveModelType(db, m);
  ok = ok && ApplyForcedCreation();
  if (Panel(QStringLiteral("pnlEPC"))->isEnabled())
    for (const OptionBox &b : kEpcBoxes)
      if (Enabled(b.name) && !Checked(b.name))
        ok = ok && ApplyOption(db, b, kEpcModelTypes);
  // Boxes already off at load go again: every operation repeats harmlessly.
  if (Panel(QStringLiteral("pnlBPMN"))->isEnabled())
    for (int i : kBpmnApplyOrder)
      if (!Checked(kBpmnBoxes[i].name))
        ok = ok && ApplyOption(db, kBpmnBoxes[i], kBpmnModelTypes);
  // A dimension switched off here does not close its object panel, since its box stays enabled
  // until the next load. Object types switched off in that panel are therefore still removed
  // below.
  for (const DimensionBox &b : kDimensionBoxes)
    if (Enabled(b.name) && !Checked(b.name))
      ok = ok && RemoveDimension(db, b.dimension);
  for (const ObjectPanel &p : kObjectPanels) {
    Panel(QLatin1String(p.panel))->setEnabled(Enabled(p.dimensionBox));
    if (Panel(QLatin1String(p.panel))->isEnabled())
      for (const ObjectBox &b : p.boxes)
        if (Enabled(b.name) && !Checked(b.name))
          ok = ok && RemoveObjectType(db, b.objectType);
  }
  // Closed before the transaction ends, so that no result set stays open across the commit or
  // rollback.
  if (db.Query)
    db.Query->Close();
  // The commit's error is copied to db.LastError so that the one report below serves failed edits
  // and a failed commit alike.
  if (ok && !tx.Commit()) {
    db.LastError = tx.LastError();
    ok = false;
  }
  if (!ok) {
    // Comes before the message, which tells the user that the rules are as they were.
    tx.Rollback();
    return fail(db.LastError);
  }
  return true;
}

void TfrmCockpitProcess::actSaveExecute()
{
  // A disabled action does not trigger, so this test matters for direct calls.
  if (!actSave->isEnabled())
    return;
  // A failed save keeps the boxes as the user left them, to try again.
  if (!ApplyChanges())
    return;
  // Reads back what the save left in the repository. Boxes that are now off become disabled, so a
  // removal cannot be taken back by checking the box again.
  LoadState();
  TakeSnapshot();
  actSave->setEnabled(false);
  ChangesSaved = true;
}

// Closes without asking about unsaved clicks and gives the rejected result even after a save;
// ChangesSaved is what tells whether something was written.
void TfrmCockpitProcess::actCloseExecute() { reject(); }

// An empty HelpOpener makes the action do nothing.
void TfrmCockpitProcess::actHelpExecute()
{
  if (HelpOpener)
    HelpOpener(123);
}
