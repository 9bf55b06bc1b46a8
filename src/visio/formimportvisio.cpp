/*
 * Turns the page of a .vsdx drawing into elements of the open model by rules, each pairing one
 * kind of Visio shape with an object type and an occurrence type. ReadDiagram fills Visio with the
 * page's rows, copies them to Builder and lists their kinds; CreateRule then moves a kind from the
 * shape list to the rule list, by hand, by suggestion or from the last import. Executing hands
 * options and rules to Builder.Execute, after which TellEnd checks the outcome through Account and
 * reports what is missing. Rows of lisObjZorv are indices into TypeList, and lines of lisObjRule
 * match entries of Builder.Rules by kind, so these pairs must change together. A reading clears
 * the rules and the builder's rows, so an end still to be told has to be told before it.
 */
#include "formimportvisio.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "formmodel.h"
#include "interchangehost.h"
#include "kclassimportbuilder.h"
#include "kclassmethodology.h"
#include "kimportendbox.h"
#include "vsdxinventory.h"
#include "kzorv_functions.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_settings.h"
#include "zodov_functions_text.h"

namespace {

// TellEnd also splits this heading at its CR LF pairs to pass its lines on, so the breaks are more
// than decoration.
const QString kImportTitle = QStringLiteral(" IMPORTAR MODELO DO MS-VISIO \r\n \r\n ");

// Builds a titled list and gives back two things: the list through the reference parameter, for
// the dialog to fill later, and the frame as the result, for a layout to place. The frame owns
// label and list by Qt parentage.
QFrame *Column(QWidget *parent, const QString &heading, QListWidget *&list, const QString &hint)
{
  auto *frame = new QFrame(parent);
  auto *lay = new QVBoxLayout(frame);
  lay->setContentsMargins(4, 4, 4, 4);
  auto *label = new QLabel(heading, frame);
  label->setStyleSheet(QStringLiteral("font-weight: bold"));
  lay->addWidget(label);
  list = new QListWidget(frame);
  list->setToolTip(hint);
  lay->addWidget(list);
  return frame;
}

// The button takes text, tool tip and enabled state from its action. Two buttons may therefore
// share one, as btnRead and btnRead2 do, and switching the action switches both.
QToolButton *Button(QWidget *parent, QAction *action, const char *name)
{
  auto *b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setDefaultAction(action);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

}  // namespace

// Builds the whole dialog but reads no drawing; that waits for showEvent. Both hosts may be null,
// and the methods that use them test for it. Lists and actions must exist before the closing calls
// to SetCaptions and actActionsEvaluateExecute, which use them.
TfrmImportVisio::TfrmImportVisio(kInterchangeHost *host, kInterchangeImportHost *importHost, QWidget *parent)
    : QDialog(parent), host_(host), importHost_(importHost)
{
  setObjectName(QStringLiteral("frmImportVisio"));
  resize(900, 560);
  const auto action = [this](const char *name, const QKeySequence &key = {}) {
    auto *a = new QAction(this);
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty())
      a->setShortcut(key);
    // A shortcut works only once its action belongs to a widget; adding it to the dialog makes the
    // keys work whichever child has the focus.
    addAction(a);
    return a;
  };
  actRead = action("actRead", QKeySequence(QStringLiteral("Ctrl+R")));
  actRuleCreate = action("actRuleCreate");
  actRuleDelete = action("actRuleDelete");
  actRuleDeleteAll = action("actRuleDeleteAll");
  actRuleSuggest = action("actRuleSuggest");
  actExecute = action("actExecute");
  // Two key sequences lead to the same command, so they are set as a list instead of through the
  // helper's single key.
  actExecute->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(QStringLiteral("Ctrl+S"))});
  actHelp = action("actHelp", QKeySequence(Qt::Key_F1));
  actClose = action("actClose");
  connect(actRead, &QAction::triggered, this, &TfrmImportVisio::actReadExecute);
  connect(actRuleCreate, &QAction::triggered, this, &TfrmImportVisio::actRuleCreateExecute);
  connect(actRuleDelete, &QAction::triggered, this, &TfrmImportVisio::actRuleDeleteExecute);
  connect(actRuleDeleteAll, &QAction::triggered, this, &TfrmImportVisio::actRuleDeleteAllExecute);
  connect(actRuleSuggest, &QAction::triggered, this, &TfrmImportVisio::actRuleSuggestExecute);
  connect(actExecute, &QAction::triggered, this, &TfrmImportVisio::actExecuteExecute);
  connect(actHelp, &QAction::triggered, this, [] { OpenHelpTopic(171); });
  connect(actClose, &QAction::triggered, this, &QDialog::reject);

  auto *root = new QVBoxLayout(this);
  auto *menu = new QHBoxLayout();
  btnRead = Button(this, actRead, "btnRead");
  btnExecute = Button(this, actExecute, "btnExecute");
  btnHelp = Button(this, actHelp, "btnHelp");
  btnClose = Button(this, actClose, "btnClose");
  menu->addWidget(btnRead);
  menu->addWidget(btnExecute);
  menu->addStretch();
  menu->addWidget(btnHelp);
  menu->addWidget(btnClose);
  root->addLayout(menu);

  auto *columns = new QHBoxLayout();
  auto *left = new QVBoxLayout();
  left->addWidget(Column(this, QStringLiteral("Figuras Visio"), lisObjVisio,
                         QStringLiteral("Lista das figuras Visio existentes no diagrama")),
                  3);
  left->addWidget(Column(this, QStringLiteral("Conectores Visio"), lisCxnVisio,
                         QStringLiteral("Lista de conectores Visio existentes no diagrama")),
                  1);
  // Connector kinds are for information only: CreateRule takes its kinds from lisObjVisio alone.
  lisCxnVisio->setEnabled(false);
  // Reading again sits under the lists it fills; importing under the rules.
  btnRead2 = Button(this, actRead, "btnRead2");
  left->addWidget(btnRead2, 0, Qt::AlignLeft);
  columns->addLayout(left, 1);
  columns->addWidget(Column(this, QStringLiteral("Objetos ZORV"), lisObjZorv,
                            QStringLiteral("Lista de objetos ZORV para o tipo de diagrama")),
                     1);
  auto *ruleButtons = new QVBoxLayout();
  btnRuleCreate = Button(this, actRuleCreate, "btnRuleCreate");
  btnRuleDeleteOne = Button(this, actRuleDelete, "btnRuleDeleteOne");
  btnRuleDeleteAll = Button(this, actRuleDeleteAll, "btnRuleDeleteAll");
  SpeedButton1 = Button(this, actRuleSuggest, "SpeedButton1");
  actRuleCreate->setText(QStringLiteral(">"));
  actRuleDelete->setText(QStringLiteral("<"));
  actRuleDeleteAll->setText(QStringLiteral("<<"));
  actRuleSuggest->setText(QStringLiteral("BPMN"));
  ruleButtons->addStretch();
  for (QToolButton *b : {btnRuleCreate, btnRuleDeleteOne, btnRuleDeleteAll, SpeedButton1})
    ruleButtons->addWidget(b);
  ruleButtons->addStretch();
  columns->addLayout(ruleButtons);
  auto *right = new QVBoxLayout();
  right->addWidget(Column(this, QStringLiteral("Regras para importação"), lisObjRule,
                          QStringLiteral("Lista de regras para importação")),
                   3);
  pnlOptions = new QFrame(this);
  pnlOptions->setObjectName(QStringLiteral("pnlOptions"));
  auto *opts = new QVBoxLayout(pnlOptions);
  ckbRuleOccurrence = new QCheckBox(QStringLiteral("Criar ocorrência se existente"), pnlOptions);
  ckbRuleSize = new QCheckBox(QStringLiteral("Converter tamanhos dos objetos para padrão ZORV"), pnlOptions);
  ckbRuleColor = new QCheckBox(QStringLiteral("Converter cores dos objetos para padrão ZORV"), pnlOptions);
  ckbRuleIdentifier = new QCheckBox(QStringLiteral("Identificador na primeira linha se comprimento "), pnlOptions);
  // The identifier box is not among these and starts unchecked, so a first line is cut from a name
  // only on request.
  for (QCheckBox *c : {ckbRuleOccurrence, ckbRuleSize, ckbRuleColor})
    c->setChecked(true);
  cboRuleIdentifier = new QComboBox(pnlOptions);
  for (int i = 1; i <= 10; ++i)
    cboRuleIdentifier->addItem(QString::number(i));
  // Index 4 is the entry "5", as the entries start at 1. actExecuteExecute reads the length back
  // as currentIndex() + 1, so the entries must stay consecutive from 1.
  cboRuleIdentifier->setCurrentIndex(4);
  opts->addWidget(ckbRuleOccurrence);
  opts->addWidget(ckbRuleSize);
  opts->addWidget(ckbRuleColor);
  auto *idRow = new QHBoxLayout();
  idRow->addWidget(ckbRuleIdentifier);
  idRow->addWidget(cboRuleIdentifier);
  idRow->addStretch();
  opts->addLayout(idRow);
  right->addWidget(pnlOptions, 1);
  btnExecute2 = Button(this, actExecute, "btnExecute2");
  right->addWidget(btnExecute2, 0, Qt::AlignRight);
  columns->addLayout(right, 1);
  root->addLayout(columns, 1);

  // Start folder of the file dialog only until a drawing is chosen; from then on ReadDiagram opens
  // it in that drawing's own folder.
  LastFolder = IniReadLastPath(QLatin1String(kIniSection), QLatin1String(kIniSection));
  // Held as a replaceable function: ReadDiagram takes an empty path, which a cancelled dialog
  // gives, as no choice, and an unset function likewise.
  ChooseFile = [this](const QString &folder) {
    return QFileDialog::getOpenFileName(this, QStringLiteral("Desenho do Visio"), folder,
                                        QStringLiteral("Desenho do Visio (*.vsdx *.VSDX)"));
  };
  SetCaptions();
  // The lists are still empty here, so this leaves only reading, help and closing enabled.
  actActionsEvaluateExecute();
}

TfrmImportVisio::~TfrmImportVisio() = default;

// The title comes from the host's caption for the command, with a fixed one when there is no host
// or the caption is blank. The tool tips of reading and executing are taken from their texts, so
// those texts must be set first.
void TfrmImportVisio::SetCaptions()
{
  QString title = host_ ? host_->ActionCaption(QStringLiteral("actImportVisio")) : QString();
  if (title.trimmed().isEmpty())
    title = QStringLiteral("Modelo Visio");
  setWindowTitle(StrLetterSpaceTitle(title, true));
  actHelp->setText(QStringLiteral("Help"));
  actHelp->setToolTip(QStringLiteral("Ajuda"));
  actClose->setText(QStringLiteral("Close"));
  actClose->setToolTip(QStringLiteral("Fechar"));
  actRead->setText(QStringLiteral("  Ler diagrama Visio"));
  actRead->setToolTip(actRead->text().trimmed());
  actExecute->setText(QStringLiteral("  Importar para ZORV"));
  actExecute->setToolTip(actExecute->text().trimmed());
  actRuleCreate->setToolTip(QStringLiteral("Criar regra de importação"));
  actRuleDelete->setToolTip(QStringLiteral("Apagar regra de importação"));
  actRuleDeleteAll->setToolTip(QStringLiteral("Apagar todas as regras"));
  actRuleSuggest->setToolTip(QStringLiteral("Sugerir regras de importação"));
}

// Reading happens inside the show event, so the file dialog and any warning of a failed reading
// come up from here. The rules made by hand in an earlier showing are cleared by it; only those of
// a completed import come back.
void TfrmImportVisio::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  if (host_)
    FormCenterOver(this, host_->MainWindow());
  // Each showing reads the last chosen drawing again; the first asks for one.
  ReadDiagram(DrawingFile.isEmpty());
}

void TfrmImportVisio::keyPressEvent(QKeyEvent *event)
{
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Asks for a file even when a drawing is already chosen, unlike a repeated showing.
void TfrmImportVisio::actReadExecute() { ReadDiagram(true); }

// Runs the reading as a chain that stops at the first failed step. The types come first and the
// kinds before the saved rules, because ReapplySavedRules looks up both. After a failure the rule
// list is empty, so importing stays disabled. Returns true only when the whole chain succeeded.
bool TfrmImportVisio::ReadDiagram(bool choose)
{
  if (choose) {
    const QString path = ChooseFile ? ChooseFile(DrawingFile.isEmpty() ? LastFolder
                                                                        : QFileInfo(DrawingFile).absolutePath())
                                    : QString();
    // A cancelled choice keeps the earlier drawing, which is then read again; with none chosen
    // yet, ReadVisioPage warns and stops.
    if (!path.isEmpty())
      DrawingFile = path;
  }
  // Set only after the file dialog has closed, so that dialog keeps the normal cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Lists and builder tables are emptied together. A rule left in Builder.Rules without its line
  // in lisObjRule would still apply to the import, yet could not be deleted.
  lisObjVisio->clear();
  lisCxnVisio->clear();
  lisObjZorv->clear();
  lisObjRule->clear();
  Builder.Rules.clear();
  Builder.Shapes.clear();
  Builder.Connectors.clear();
  bool ok = LoadObjectTypes();
  if (ok)
    ok = ReadVisioPage();
  if (ok)
    ok = CopyDiagramTables();
  if (ok)
    ReapplySavedRules();
  // Runs after a failure too, or the buttons would still reflect the lists from before the
  // reading.
  actActionsEvaluateExecute();
  QApplication::restoreOverrideCursor();
  return ok;
}

// Rebuilds TypeList and lisObjZorv in the same order, so that a list row is the index of its type
// pair. Without a model window the model type is 0 and only the fallback and the free shapes are
// offered.
bool TfrmImportVisio::LoadObjectTypes()
{
  TypeList.clear();
  TfrmModel *window = importHost_ ? importHost_->CurrentModelWindow() : nullptr;
  modelType_ = window ? window->ModelType : 0;
  std::vector<std::uint8_t> objects, occurrences;
  if (importHost_ && window)
    importHost_->Methodology().GetModelObjectTypes(std::uint8_t(modelType_), objects, occurrences, true, false);
  // The two vectors are parallel, entry i of one belonging to entry i of the other; the loop ends
  // with the shorter one.
  for (std::size_t i = 0; i < objects.size() && i < occurrences.size(); ++i) {
    TypeList.emplace_back(objects[i], occurrences[i]);
    // A pool is drawn with the shapes of the lanes it holds: offered
    // beside its lane, as the program's own imports make it.
    const std::uint8_t pool = occurrences[i] - 1;
    // The number below a lane's is its pool's: 146 gives 145 and 148 gives 147. If the methodology
    // lists that pool itself, nothing is added here.
    if (objects[i] == 20 && (occurrences[i] == 146 || occurrences[i] == 148) &&
        std::find(occurrences.begin(), occurrences.end(), pool) == occurrences.end())
      TypeList.emplace_back(20, pool);
  }
  // Tests what the methodology gave, so it has to come before the free shapes are appended; after
  // them the list could not be empty.
  if (TypeList.empty())
    TypeList.emplace_back(80, 80);
  AddFreeShapeTypes();
  for (const auto &[object, occurrence] : TypeList) {
    // An occurrence type of 0 means there is none of its own, and the object type names the entry.
    const std::uint8_t type = occurrence ? occurrence : object;
    QString name = importHost_ ? importHost_->Methodology().GetObjectTypeName(type, true) : QString::number(object);
    // A pool offered beside its lane where the methodology has no row of
    // its own for it: named as a pool, not as any object.
    if (importHost_ && (type == 145 || type == 147) && name == kClassMethodology::GetBuiltInObjectTypeName(type))
      name = type == 145 ? QStringLiteral("Pool horizontal") : QStringLiteral("Pool vertical");
    // One item for each TypeList entry, with none skipped or sorted: CreateRule uses the selected
    // row directly as an index.
    lisObjZorv->addItem(name);
  }
  if (lisObjZorv->count() > 0)
    lisObjZorv->setCurrentRow(0);
  return true;
}

// Appends types offered whatever the model type is, with the same number as object and occurrence
// type. Being added last, they follow the methodology's own in the list.
void TfrmImportVisio::AddFreeShapeTypes()
{
  for (std::uint8_t t : {109, 93, 94, 97, 95, 96, 98, 99, 86, 87, 88, 89, 82, 83, 84, 85})
    TypeList.emplace_back(t, t);
}

// Opens the drawing, its document and page, then reads the shapes, stopping with a warning at the
// first failure. It expects the caller's wait cursor to be set: each warning takes that cursor off
// while the box is open and puts it back, so ReadDiagram's final restore still finds one to
// remove.
bool TfrmImportVisio::ReadVisioPage()
{
  Visio.DrawingPath = DrawingFile;
  const QString ask = kImportTitle + QStringLiteral("Favor escolher um desenho do Visio (.vsdx) \r\n\r\n a ser importado ");
  if (!Visio.AttachApplication() || DrawingFile.isEmpty()) {
    QApplication::restoreOverrideCursor();
    MsgShowWarning(ask);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return false;
  }
  if (!Visio.GetActiveDocument() || !Visio.GetActivePage()) {
    QApplication::restoreOverrideCursor();
    // The reason names the part; the drawing is named after it.
    MsgShowWarning(kImportTitle + Visio.ReadError + QStringLiteral("\r\n \r\n ") + DrawingFile);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return false;
  }
  if (!Visio.ReadPageShapes()) {
    QApplication::restoreOverrideCursor();
    // A reason from the reader is shown as it stands, without the heading; no reason means the
    // page simply gave no shapes.
    MsgShowWarning(Visio.ReadError.isEmpty()
                       ? kImportTitle + QStringLiteral("Nenhuma Figura pôde ser encontrada na Página Visio ")
                       : Visio.ReadError);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return false;
  }
  return true;
}

// Copies the rows read into the builder in the same order and offers each distinct kind once for
// rules. Comparison is by exact case, so "Task" and "task" would be two entries, each needing its
// own rule.
bool TfrmImportVisio::CopyDiagramTables()
{
  Builder.Shapes.clear();
  Builder.Shapes.reserve(Visio.ShapeRows.size());
  for (const kVisioShapeRow &r : Visio.ShapeRows)
    Builder.Shapes.push_back({r, nullptr});
  Builder.Connectors = Visio.ConnectorRows;
  QStringList kinds, connectorKinds;
  // The kinds of the shapes whose texts a group's row stands for are
  // offered too: a rule for one names them.
  const auto offer = [&](const QString &kind) {
    if (!kind.isEmpty() && !kinds.contains(kind))
      kinds << kind;
  };
  // A row can bring kinds from three places: its own, those of its texts, and those of the texts
  // it holds. Leaving one out would make a rule for that kind impossible.
  for (const kVisioShapeRow &r : Visio.ShapeRows) {
    offer(r.Kind);
    for (const QString &k : r.TextKinds)
      offer(k);
    for (const kVisioHeldText &h : r.HeldTexts)
      for (const QString &k : h.Kinds)
        offer(k);
  }
  for (const kVisioConnectorRow &c : Visio.ConnectorRows)
    if (!connectorKinds.contains(c.Kind))
      connectorKinds << c.Kind;
  // The lists sort without case; rules match kinds exactly.
  const auto byText = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
  std::sort(kinds.begin(), kinds.end(), byText);
  std::sort(connectorKinds.begin(), connectorKinds.end(), byText);
  lisObjVisio->addItems(kinds);
  lisCxnVisio->addItems(connectorKinds);
  if (lisObjVisio->count() > 0)
    lisObjVisio->setCurrentRow(0);
  return true;
}

// Gives -1 also for a kind that already has a rule, as CreateRule takes it off the list. The
// suggestions and saved rules rely on this to avoid a second rule for one kind.
int TfrmImportVisio::FindVisioItem(const QString &kind) const
{
  for (int i = 0; i < lisObjVisio->count(); ++i)
    if (lisObjVisio->item(i)->text() == kind)
      return i;
  return -1;
}

// Both numbers must match, since one object type can come with several occurrence types: 20 goes
// with 145 and with 146. The result is also the row in lisObjZorv.
int TfrmImportVisio::FindObjectType(std::uint8_t objectType, std::uint8_t occurrenceType) const
{
  for (std::size_t i = 0; i < TypeList.size(); ++i)
    if (TypeList[i].first == objectType && TypeList[i].second == occurrenceType)
      return int(i);
  return -1;
}

// Moves a kind from the shape list into a new rule, keeping lisObjRule and Builder.Rules in step.
// Indices out of range, such as the -1 of an empty selection, and a full rule list end in a
// warning with nothing changed. select makes the new line the current one, which the batch callers
// do without.
bool TfrmImportVisio::CreateRule(int kindIndex, int typeIndex, bool select)
{
  if (kindIndex < 0 || kindIndex >= lisObjVisio->count()) {
    MsgShowWarning(kImportTitle + QStringLiteral("Favor selecionar uma Figura Visio "));
    return false;
  }
  if (typeIndex < 0 || typeIndex >= int(TypeList.size())) {
    MsgShowWarning(kImportTitle + QStringLiteral("Favor selecionar um Objeto ZORV "));
    return false;
  }
  if (int(Builder.Rules.size()) >= kRuleCapacity) {
    MsgShowWarning(QStringLiteral(" LIMITAÇÃO DO SISTEMA \r\n \r\n São permitidas no máximo %1 regras de importação ")
                       .arg(kRuleCapacity));
    return false;
  }
  // Copied before the item is deleted below, as the rule and its line still need the text.
  const QString kind = lisObjVisio->item(kindIndex)->text();
  // actRuleDeleteExecute splits this line again at " = ", so the separator must be the same in
  // both places.
  const QString text = kind + QStringLiteral(" = ") + lisObjZorv->item(typeIndex)->text();
  lisObjRule->addItem(text);
  if (select)
    ListBoxSelectText(lisObjRule, text);
  Builder.Rules.push_back({kind, TypeList[std::size_t(typeIndex)].first, TypeList[std::size_t(typeIndex)].second});
  ListBoxDeleteItem(lisObjVisio, kindIndex);
  return true;
}

// Returns straight after erasing, because the erase invalidates the iterator. One removal is
// enough, as a kind has at most one rule.
void TfrmImportVisio::RemoveRule(const QString &kind)
{
  for (auto it = Builder.Rules.begin(); it != Builder.Rules.end(); ++it)
    if (it->Kind == kind) {
      Builder.Rules.erase(it);
      return;
    }
}

void TfrmImportVisio::actRuleCreateExecute()
{
  CreateRule(lisObjVisio->currentRow(), lisObjZorv->currentRow(), true);
  actActionsEvaluateExecute();
}

// Undoes CreateRule from the text of the selected line: the kind goes back to the shape list, and
// the rule leaves both the builder and the rule list. Kind and type end up selected, so the create
// command would make the same rule again.
void TfrmImportVisio::actRuleDeleteExecute()
{
  const int row = lisObjRule->currentRow();
  if (row < 0) {
    MsgShowWarning(kImportTitle + QStringLiteral("Favor selecionar uma Regra para Importação "));
    return;
  }
  const QString line = lisObjRule->item(row)->text();
  // For "Task = X" the separator is found at 4: left(4) gives "Task" and mid(7), past its three
  // characters, gives "X".
  const qsizetype at = line.indexOf(QStringLiteral(" = "));
  const QString kind = at < 0 ? line : line.left(at);
  const QString typeName = at < 0 ? line : line.mid(at + 3);
  // Back at its sorted place.
  int pos = 0;
  // Stops at the first item not below the kind, compared without case as in CopyDiagramTables.
  // With "Gateway" and "Start" listed, "Pool" goes in at 1; past the last item it is appended.
  while (pos < lisObjVisio->count() && lisObjVisio->item(pos)->text().compare(kind, Qt::CaseInsensitive) < 0)
    ++pos;
  lisObjVisio->insertItem(pos, kind);
  lisObjVisio->setCurrentRow(pos);
  ListBoxSelectText(lisObjZorv, typeName);
  RemoveRule(kind);
  ListBoxDeleteItem(lisObjRule, row);
  actActionsEvaluateExecute();
}

void TfrmImportVisio::actRuleDeleteAllExecute()
{
  // The count is taken once and each pass deletes the first line. Selecting row 0 beforehand is
  // needed, as the deletion works on the current row and only warns when there is none.
  for (int n = lisObjRule->count(); n > 0; --n) {
    lisObjRule->setCurrentRow(0);
    actRuleDeleteExecute();
  }
  actActionsEvaluateExecute();
}

namespace {

// Kinds of stencils that name their masters by the kind alone, without the
// properties that tell a task's or an event's variant (and the BPMN
// stencil's own names on a shape without them), each with the type of its
// plainest variant; the pool as a pool, the lane as a lane, the vertical
// ones (as the export draws them) vertical.
struct PlainStencilKind {
  // Compared exactly with the kinds read from the drawing, so case and blanks count.
  const char *kind;
  std::uint8_t objectType, occurrenceType;
};
// A start, intermediate or end event appears under two spellings, both leading to one type. The
// pool pairs match those LoadObjectTypes adds beside the lanes; a pair absent from TypeList is
// passed over.
constexpr PlainStencilKind kPlainStencilKinds[] = {
    {"Task", 190, 190},         {"Gateway", 150, 150},
    {"Start", 160, 160},        {"Start Event", 160, 160},
    {"Intermediate", 170, 170}, {"Intermediate Event", 170, 170},
    {"End", 180, 180},          {"End Event", 180, 180},
    {"Pool", 20, 145},          {"Lane", 20, 146},
    {"Vertical pool", 20, 147}, {"Vertical lane", 20, 148}};

}  // namespace

// Makes rules for the kinds the BPMN table knows, then for the plain names. The table wins where
// both know a kind, since its rule has already taken the kind off the list. Rules made by hand
// stay for the same reason.
void TfrmImportVisio::actRuleSuggestExecute()
{
  Visio.BuildBpmnKindTable();
  const auto suggest = [this](const QString &kind, std::uint8_t t, std::uint8_t o) {
    // Both must be on offer: checking here keeps CreateRule from warning about each kind the
    // drawing lacks or type the model does not have.
    const int a = FindVisioItem(kind), b = FindObjectType(t, o);
    if (a >= 0 && b >= 0)
      CreateRule(a, b, false);
  };
  for (int i = 0; i < Visio.GetBpmnKindCount(); ++i) {
    QString name;
    std::uint8_t t = 0, o = 0;
    if (Visio.GetBpmnKind(i, name, t, o))
      suggest(name, t, o);
  }
  for (const PlainStencilKind &k : kPlainStencilKinds)
    suggest(QLatin1String(k.kind), k.objectType, k.occurrenceType);
  actActionsEvaluateExecute();
}

// Called only after a completed import, so rules from an abandoned or failed attempt do not
// replace the saved ones.
void TfrmImportVisio::SaveRules() { SavedRules = Builder.Rules; }

// Brings back those saved rules whose kind is in this drawing and whose type this model offers.
// SavedRules itself is left whole, so a rule that finds no match now can return with a later
// drawing.
void TfrmImportVisio::ReapplySavedRules()
{
  for (const kVisioImportRule &r : SavedRules) {
    const int a = FindVisioItem(r.Kind), b = FindObjectType(r.ObjectType, r.OccurrenceType);
    if (a >= 0 && b >= 0)
      CreateRule(a, b, false);
  }
}

// Derives the enabled states from the lists' contents, so it has to run after whatever fills,
// empties or moves their items.
void TfrmImportVisio::actActionsEvaluateExecute()
{
  actRuleCreate->setEnabled(lisObjVisio->count() > 0);
  const bool rules = lisObjRule->count() > 0;
  actRuleDelete->setEnabled(rules);
  actRuleDeleteAll->setEnabled(rules);
  actExecute->setEnabled(rules);
  actRead->setEnabled(true);
  // Suggestions exist only for these model types. Without a model window modelType_ is 0, which
  // keeps the command off.
  actRuleSuggest->setEnabled((modelType_ == 150 || modelType_ == 235 || modelType_ == 236) &&
                             lisObjVisio->count() > 0 && lisObjZorv->count() > 0);
  // Rules count as well: once every kind has its rule the shape list is empty, but the options
  // still matter for the import.
  const bool any = lisObjVisio->count() + lisObjRule->count() > 0;
  lisObjZorv->setEnabled(any);
  pnlOptions->setEnabled(any);
}

// Hands the dialog's options to the builder and runs the import. An ordinary failure leaves the
// dialog open with its rules for another try; a read-only model or a lost claim closes it. Success
// reports the end, saves rules and folder, and accepts.
void TfrmImportVisio::actExecuteExecute()
{
  if (!importHost_ || !host_)
    return;
  Builder.RuleOccurrence = ckbRuleOccurrence->isChecked();
  Builder.RuleSize = ckbRuleSize->isChecked();
  Builder.RuleColor = ckbRuleColor->isChecked();
  Builder.RuleIdentifier = ckbRuleIdentifier->isChecked();
  // The entries run from 1, so index 4 stands for a length of 5.
  Builder.IdentifierLength = cboRuleIdentifier->currentIndex() + 1;
  // A read-only window takes nothing: the dialog closes, as the other
  // writing commands end there.
  TfrmModel *window = importHost_->CurrentModelWindow();
  if (window && !window->Editable) {
    MsgShowWarning(kImportTitle + QStringLiteral("O modelo está somente para leitura: nada foi importado. "));
    reject();
    return;
  }
  kAdoQuery *aux2 = host_->AuxQuery2();
  // Emptied before the run, so that a failed one cannot leave an earlier import's end waiting for
  // TellEnd.
  Account.Clear();
  endPending_ = false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool done = aux2 && Builder.Execute(*importHost_, *aux2);
  QApplication::restoreOverrideCursor();
  // The pointer is compared with the current window before Editable is read, so a window that is
  // no longer current is not dereferenced after the run.
  if (!done && window && window == importHost_->CurrentModelWindow() && !window->Editable) {
    // The claim was lost on the way: the window has said so in its box.
    reject();
    return;
  }
  if (!done) {
    MsgShowWarning(kImportTitle + (Builder.ErrorText.isEmpty() ? QStringLiteral("Nada foi importado.")
                                                         : Builder.ErrorText));
    return;
  }
  // What the model could not take, and whatever the account finds, is
  // named at the end: no plain success.
  endWindow_ = importHost_->CurrentModelWindow();
  // Marks the end as untold. If it is to be told later, TellEnd finds it through this flag and
  // endWindow_ after the dialog has closed.
  endPending_ = true;
  if (!endToldLater_)
    TellEnd();
  SaveRules();
  // The next start of the dialog begins in this folder, and only a completed import changes it.
  LastFolder = QFileInfo(DrawingFile).absolutePath();
  IniWriteLastPath(QLatin1String(kIniSection), LastFolder);
  accept();
}

// While set, a completed import keeps its end pending and the caller has to call TellEnd itself.
// The setting lasts until it is changed.
void TfrmImportVisio::SetEndToldLater(bool later) { endToldLater_ = later; }

// Tells the outcome at most once for each completed import. The builder's note of what was left
// out comes first, then what the account finds in the window. If that window is gone, only the
// note remains.
void TfrmImportVisio::TellEnd()
{
  if (!endPending_)
    return;
  endPending_ = false;
  const QString note = Builder.LeftOutNote();
  // Splitting an empty string would give one empty line, and the box would then open with nothing
  // to say.
  QStringList lines = note.isEmpty() ? QStringList() : note.split(QStringLiteral("\r\n"));
  Account.Clear();
  if (endWindow_) {
    FillAccount();
    Account.Check(*endWindow_);
    // What the account alone names makes the import partial too, and says so
    // as the note of what was left out would.
    if (lines.isEmpty() && !Account.Findings.isEmpty())
      lines << QStringLiteral("Importação completada parcialmente.");
    // The heading's lines go along with the note's, so the helper sees everything the box will
    // already hold.
    lines << importendbox::FindingLines(Account, kImportTitle.split(QStringLiteral("\r\n")) + lines);
  }
  // A complete import with no findings ends without a box.
  if (lines.isEmpty())
    return;
  // Every line the box counts instead of naming is in its details.
  using importendbox::Counted;
  const QString details = importendbox::Details(
      {{Counted(Builder.ShapesLeftOut.size(), QStringLiteral("figura não importada:"),
                QStringLiteral("figuras não importadas:")),
        Builder.ShapesLeftOut},
       {Counted(Builder.ConnectorsLeftOut.size(), QStringLiteral("conector não importado:"),
                QStringLiteral("conectores não importados:")),
        Builder.ConnectorsLeftOut},
       importendbox::Findings(Account)});
  MsgShowWarning(kImportTitle + lines.join(QStringLiteral("\r\n")), details);
}

// Gives the account what the drawing asks for and what the run made of it, in three steps: lanes,
// elements and texts from the builder's rows; connectors with their ends; then a separate reading
// of the drawing, tied to the run by shape id. It needs the builder's rows and rules as the run
// left them.
void TfrmImportVisio::FillAccount()
{
  const std::vector<kVisioImportShape> &shapes = Builder.Shapes;
  const auto mapped = [this](const QString &kind, std::uint8_t *occurrence = nullptr) {
    std::uint8_t t = 0, o = 0;
    // A rule with object type 0 counts as no mapping.
    const bool is = Builder.FindRule(kind, t, o) && t != 0;
    // Object types 15 and 80 stand for themselves whatever occurrence type the rule names;
    // otherwise the rule's occurrence type is given. No mapping gives 0.
    if (occurrence)
      *occurrence = is ? (t == 15 ? 15 : t == 80 ? 80 : o) : 0;
    return is;
  };
  const auto anyMapped = [&](const QStringList &kinds) {
    return std::any_of(kinds.begin(), kinds.end(), [&](const QString &k) { return mapped(k); });
  };
  // Words for a shape in the report: its text on one line, or its kind when the text is blank. A
  // null row stands for a connector end without a shape.
  const auto shown = [](const kVisioShapeRow *r) {
    if (!r)
      return QStringLiteral("nenhuma figura");
    return r->Text.trimmed().isEmpty() ? QStringLiteral("figura %1 sem texto").arg(r->Kind)
                                       : StrNormalizeBlanks(r->Text).simplified();
  };
  // The name a shape's text gives as the import's rules write it: quotes
  // taken out, the identifier's first line apart when asked.
  const auto nameText = [this](const QString &text) {
    QString name = kVisioImportBuilder::CleanShapeText(text);
    if (Builder.RuleIdentifier) {
      // The first line goes only if its length is exactly the chosen one. With 5, "AB-01\r\nPagar"
      // breaks at 5 and leaves "Pagar" from position 7; "AB-1\r\nPagar" breaks at 4 and stays
      // whole.
      const qsizetype br = name.indexOf(QStringLiteral("\r\n"));
      if (br >= 0 && br == Builder.IdentifierLength)
        name = name.mid(br + 2);
    }
    return name;
  };
  // The lanes made, each by its shape's rectangle on the page.
  std::vector<std::pair<const kVisioShapeRow *, kVisioPixelRect>> lanes;
  // Lanes are gathered in a pass of their own, because laneOf must know them all before the first
  // element asks, wherever its row stands. Only those really made count.
  for (const kVisioImportShape &s : shapes) {
    std::uint8_t occ = 0;
    if (!s.OccId.isEmpty() && s.Row.LeftOut.isEmpty() && mapped(s.Row.Kind, &occ) &&
        kClassMethodology::IsSwimlaneType(occ)) {
      Account.AddLane(s.Row.ShapeId, shown(&s.Row), s.OccId);
      lanes.emplace_back(&s.Row, s.Row.Bounds);
    }
  }
  // The smallest lane whose shape holds the row's centre on the page.
  const auto laneOf = [&](const kVisioShapeRow &r) {
    // Without a reliable place no lane is claimed, so the element is not reported for lying
    // outside one.
    if (!r.PlaceFault.isEmpty())
      return QString();
    // Widened to 64 bits before adding, since the sum of two large coordinates could overflow an
    // int; the area below is widened for the same reason.
    const qint64 x = (qint64(r.Bounds.left) + r.Bounds.right) / 2, y = (qint64(r.Bounds.top) + r.Bounds.bottom) / 2;
    const std::pair<const kVisioShapeRow *, kVisioPixelRect> *best = nullptr;
    const auto area = [](const kVisioPixelRect &b) { return (qint64(b.right) - b.left) * (qint64(b.bottom) - b.top); };
    // Edges count as inside and a lane is never its own holder. For a centre at (500, 100), a
    // rectangle of 1000 by 400 and one of 1000 by 200 may both hold it; the second wins with
    // 200000 against 400000. Equal areas keep the first.
    for (const auto &l : lanes)
      if (l.first != &r && l.second.left <= x && x <= l.second.right && l.second.top <= y && y <= l.second.bottom &&
          (!best || area(l.second) < area(best->second)))
        best = &l;
    return best ? best->first->ShapeId : QString();
  };
  QHash<QString, const kVisioImportShape *> byId;
  const QHash<QString, int> rowOf = Builder.RowsById();
  for (int i = 0; i < int(shapes.size()); ++i) {
    const kVisioImportShape &s = shapes[std::size_t(i)];
    const kVisioShapeRow &r = s.Row;
    // When rows share an id the first is kept, unless a later one has an occurrence and the kept
    // one has none; connector ends then find the shape that was made.
    if (!byId.contains(r.ShapeId) || (!s.OccId.isEmpty() && byId.value(r.ShapeId)->OccId.isEmpty()))
      byId.insert(r.ShapeId, &s);
    std::uint8_t occ = 0;
    // own means the row's kind has a rule and the row was not left out; up also accepts what the
    // builder's MappedUp finds for the row.
    const bool own = mapped(r.Kind, &occ) && r.LeftOut.isEmpty();
    const bool up = own || Builder.MappedUp(i, rowOf);
    // A row left out although the rules reach it is still added, so that its absence can be
    // accounted for. A swimlane is given no lane of its own.
    if (own || (!r.LeftOut.isEmpty() && up)) {
      const bool swimlane = own && kClassMethodology::IsSwimlaneType(occ);
      Account.AddElement(shown(&r), s.OccId, s.Named, swimlane ? QString() : laneOf(r));
      // The text it shows is its name (a free text keeps it as its text).
      if (own && occ != 80 && !r.Text.trimmed().isEmpty())
        Account.AddText(nameText(r.Text), s.OccId, s.Named || s.OccId.isEmpty());
    } else if (!r.Text.trimmed().isEmpty() && anyMapped(r.TextKinds)) {
      // The row itself has no element, but a rule covers the kind of its text: the text is added
      // with an empty occurrence id.
      Account.AddText(r.Text, QString(), s.TextNamed);
    }
    // HeldNamed runs parallel to HeldTexts but may be shorter; a missing entry counts as not
    // named.
    for (std::size_t k = 0; k < r.HeldTexts.size(); ++k)
      if (up || anyMapped(r.HeldTexts[k].Kinds))
        Account.AddText(r.HeldTexts[k].Text, own ? s.OccId : QString(),
                        k < s.HeldNamed.size() && s.HeldNamed[k]);
  }
  // Both vectors share their index. The second bound matters if the run recorded fewer results
  // than there are connectors.
  for (std::size_t k = 0; k < Builder.Connectors.size() && k < Builder.ConnectorsMade.size(); ++k) {
    const kVisioConnectorRow &c = Builder.Connectors[k];
    const kVisioConnectorMade &made = Builder.ConnectorsMade[k];
    const kVisioImportShape *from = byId.value(c.FromShapeId, nullptr), *to = byId.value(c.ToShapeId, nullptr);
    QString fromOcc = from ? from->OccId : QString(), toOcc = to ? to->OccId : QString();
    // A reversed connector was made from the drawing's target to its source, so the occurrence ids
    // are swapped to match. The shapes named in the report keep the drawing's direction.
    if (made.Reversed)
      std::swap(fromOcc, toOcc);
    Account.AddLine(QStringLiteral("conector"), c.Text, shown(from ? &from->Row : nullptr),
                    shown(to ? &to->Row : nullptr), made.OccId, fromOcc, toOcc, made.Named);
  }

  // The drawing read again by a reading of the account's own, its shapes
  // told apart by the rules; each id is found through what the run made of
  // the row of that id.
  const auto kindOf = [&](const QString &master) {
    // The name for a shape without a master is a key compared with the rules' kinds, so its
    // spelling must stay as it is.
    const QString kind =
        master.isEmpty() ? QStringLiteral("Control or Activitie") : kClassMSVisio::StripMasterSuffix(master);
    std::uint8_t occ = 0;
    // The pool test comes before the swimlane test, so a type passing both is read as a pool.
    if (mapped(kind, &occ))
      return occ == 80                                ? kVsdxInventoryKind::Text
             : kClassMethodology::IsPoolType(occ)     ? kVsdxInventoryKind::Pool
             : kClassMethodology::IsSwimlaneType(occ) ? kVsdxInventoryKind::Lane
                                                      : kVsdxInventoryKind::Element;
    // A BPMN master's shapes are read as kinds of their type ("Task User"),
    // which the master's name does not tell: an element where the rules
    // map every such kind of the drawing, so none left out by the rules is
    // taken for lost.
    static const QStringList families{QStringLiteral("Task"), QStringLiteral("Gateway"),
                                      QStringLiteral("Start Event"), QStringLiteral("Intermediate Event"),
                                      QStringLiteral("End Event")};
    if (!families.contains(kind))
      return kVsdxInventoryKind::None;
    // With "Task User" and "Task Service" in the drawing, the master "Task" is an element only if
    // both have a rule to something other than a swimlane. One unmapped kind, or no such row at
    // all, gives None.
    bool any = false, all = true;
    for (const kVisioImportShape &s : shapes)
      if (s.Row.Kind.startsWith(kind)) {
        any = true;
        std::uint8_t o = 0;
        all = all && mapped(s.Row.Kind, &o) && !kClassMethodology::IsSwimlaneType(o);
      }
    return any && all ? kVsdxInventoryKind::Element : kVsdxInventoryKind::None;
  };
  // kindOf refers to locals of this method, so it may be used only during the reading here and
  // must not be stored.
  kImportInventory inventory;
  VsdxReadInventory(DrawingFile, kindOf, inventory);  // a drawing it cannot read: Error says why
  Account.SetInventory(std::move(inventory));
  for (const kVisioImportShape &s : shapes) {
    // Being made and being told are separate facts: a shape that produced nothing can still have
    // been named in the builder's note, and then counts as told.
    if (!s.OccId.isEmpty())
      Account.Made(s.Row.ShapeId, s.OccId);
    if (s.Named)
      Account.Told(s.Row.ShapeId);
  }
  for (std::size_t k = 0; k < Builder.Connectors.size() && k < Builder.ConnectorsMade.size(); ++k) {
    const QString &id = Builder.Connectors[k].ShapeId;
    const kVisioConnectorMade &made = Builder.ConnectorsMade[k];
    // Connectors follow the same split as the shapes above, under their own shape ids.
    if (!made.OccId.isEmpty())
      Account.MadeLine(id, made.OccId);
    if (made.Named)
      Account.Told(id);
  }
  // The rules of this run, not of the next the dialog may be set to.
  Account.CleanName = [identifier = Builder.RuleIdentifier, length = Builder.IdentifierLength](const QString &text) {
    // Must stay in step with nameText above: if the two cut names differently, the account would
    // compare texts written by different rules.
    QString name = kVisioImportBuilder::CleanShapeText(text);
    if (identifier) {
      const qsizetype br = name.indexOf(QStringLiteral("\r\n"));
      if (br >= 0 && br == length)
        name = name.mid(br + 2);
    }
    return name;
  };
}
