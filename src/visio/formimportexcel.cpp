/*
 * Runs the dialog that takes spreadsheet cells from the clipboard into a grid, as a list of
 * objects or as a process with three columns. The constructor builds the widgets and SetCaptions
 * gives them their texts by object name. On showing, FormShow takes the current model window,
 * fills the type boxes from the methodology and empties the grids. A read action then splits the
 * clipboard text, shows the rows and enables its import action only when rows were kept; changing
 * a type clears the grid and disables the import again, so the user must read anew.
 */
#include "formimportexcel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "clipboardcells.h"
#include "clipboardimporthost.h"
#include "comtobj.h"
#include "formmodel.h"
#include "interchangehost.h"
#include "kclassimportbuilder.h"
#include "kclassmethodology.h"
#include "kzorv_functions.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_text.h"

namespace {

const QString kSeven = QStringLiteral("       ");

// The name is the key by which SetCaptions finds the label later, which is why the callers can
// pass an empty text. A name changed here must be changed there too.
QLabel *Heading(QWidget *parent, const char *name, const QString &text)
{
  auto *l = new QLabel(text, parent);
  l->setObjectName(QLatin1String(name));
  l->setStyleSheet(QStringLiteral("font-weight: bold; background: #dde4ee; padding: 3px"));
  return l;
}

// The button takes its text, tool tip and enabled state from the action. Two buttons on one
// action, such as btnObjectImport and SpeedButton1, are therefore switched together by enabling or
// disabling the action alone.
QToolButton *ActionButton(QWidget *parent, QAction *action, const char *name)
{
  auto *b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setDefaultAction(action);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

// Starts as "-", which means that nothing has been read yet, as opposed to a count of 0.
QLabel *Counter(QWidget *parent, const char *name)
{
  auto *l = new QLabel(QStringLiteral("-"), parent);
  l->setObjectName(QLatin1String(name));
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Sunken);
  l->setMinimumWidth(48);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

// A read-only grid with both headers hidden: row 0 carries the column titles as ordinary cells, so
// data starts at row 1.
QTableWidget *Grid(QWidget *parent, const char *name)
{
  auto *g = new QTableWidget(parent);
  g->setObjectName(QLatin1String(name));
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->horizontalHeader()->hide();
  g->verticalHeader()->hide();
  g->verticalHeader()->setDefaultSectionSize(18);
  return g;
}

// The clipboard's plain text; none when it holds no text.
std::optional<QString> SystemClipboardText()
{
  const QClipboard *clip = QGuiApplication::clipboard();
  const QMimeData *data = clip ? clip->mimeData() : nullptr;
  if (!data || !data->hasText())
    return std::nullopt;
  return data->text();
}

}  // namespace

// The methods test the host pointers before use, so the dialog can be built without them; it then
// falls back to type numbers and built-in texts.
TfrmImportExcel::TfrmImportExcel(kInterchangeHost *host, kInterchangeImportHost *importHost,
                                 kClipboardImportHost *clipHost, const TfrmEditObject *objectDialog, QWidget *parent)
    : QDialog(parent), host_(host), importHost_(importHost), clipHost_(clipHost), objectDialog_(objectDialog)
{
  setObjectName(QStringLiteral("frmImportExcel"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setFixedSize(920, 600);
  // The clipboard is read through this replaceable function, so another source of text can be put
  // in its place.
  ReadClipboardText = SystemClipboardText;
  // Adding the action to the dialog itself lets its shortcut, such as F1 for help, work without a
  // menu that holds it.
  const auto action = [this](const char *name) {
    auto *a = new QAction(this);
    a->setObjectName(QLatin1String(name));
    addAction(a);
    return a;
  };
  actObjectRead = action("actObjectRead");
  actObjectImport = action("actObjectImport");
  actProcessRead = action("actProcessRead");
  actProcessImport = action("actProcessImport");
  actHelp = action("actHelp");
  actClose = action("actClose");
  actHelp->setShortcut(QKeySequence(Qt::Key_F1));
  connect(actObjectRead, &QAction::triggered, this, &TfrmImportExcel::actObjectReadExecute);
  connect(actObjectImport, &QAction::triggered, this, &TfrmImportExcel::actObjectImportExecute);
  connect(actProcessRead, &QAction::triggered, this, &TfrmImportExcel::actProcessReadExecute);
  connect(actProcessImport, &QAction::triggered, this, &TfrmImportExcel::actProcessImportExecute);
  connect(actHelp, &QAction::triggered, this, [] { OpenHelpTopic(170); });
  connect(actClose, &QAction::triggered, this, [this] {
    // Takes back a wait cursor that may still be set; Qt ignores the call when there is none.
    QApplication::restoreOverrideCursor();
    reject();
  });

  auto *root = new QVBoxLayout(this);
  auto *bar = new QHBoxLayout();
  btnClose = ActionButton(this, actClose, "btnClose");
  btnObjectImport = ActionButton(this, actObjectImport, "btnObjectImport");
  btnProcessImport = ActionButton(this, actProcessImport, "btnProcessImport");
  btnHelp = ActionButton(this, actHelp, "btnHelp");
  bar->addWidget(btnClose);
  bar->addWidget(btnObjectImport);
  bar->addWidget(btnProcessImport);
  bar->addStretch();
  bar->addWidget(btnHelp);
  root->addLayout(bar);
  pagImport = new QTabWidget(this);
  pagImport->setObjectName(QStringLiteral("pagImport"));
  root->addWidget(pagImport, 1);

  // OBJECTS.
  tabObject = new QWidget(pagImport);
  tabObject->setObjectName(QStringLiteral("tabObject"));
  {
    auto *lay = new QHBoxLayout(tabObject);
    auto *steps = new QVBoxLayout();
    steps->addWidget(Heading(tabObject, "pnlObjectExcel", QString()));
    for (int i = 1; i <= 5; ++i) {
      auto *l = new QLabel(tabObject);
      l->setObjectName(QStringLiteral("lblObjectExcel%1").arg(i));
      steps->addWidget(l);
    }
    steps->addWidget(Heading(tabObject, "pnlObjectRead", QString()));
    btnObjectRead = ActionButton(tabObject, actObjectRead, "btnObjectRead");
    steps->addWidget(btnObjectRead);
    auto *counts = new QGridLayout();
    auto *ok = new QLabel(tabObject);
    ok->setObjectName(QStringLiteral("lblObjectClipOK"));
    auto *bad = new QLabel(tabObject);
    bad->setObjectName(QStringLiteral("lblObjectClipError"));
    pnlObjectClipOK = Counter(tabObject, "pnlObjectClipOK");
    pnlObjectClipError = Counter(tabObject, "pnlObjectClipError");
    counts->addWidget(ok, 0, 0);
    counts->addWidget(pnlObjectClipOK, 0, 1);
    counts->addWidget(bad, 1, 0);
    counts->addWidget(pnlObjectClipError, 1, 1);
    steps->addLayout(counts);
    steps->addWidget(Heading(tabObject, "pnlObjectRules", QString()));
    auto *rules = new QGridLayout();
    auto *type = new QLabel(tabObject);
    type->setObjectName(QStringLiteral("lblObjectType"));
    cboObject = new QComboBox(tabObject);
    cboObject->setObjectName(QStringLiteral("cboObject"));
    cboObject->setMinimumWidth(190);
    auto *orient = new QLabel(tabObject);
    orient->setObjectName(QStringLiteral("lblObjectOrientation"));
    cboObjectOrientation = new QComboBox(tabObject);
    cboObjectOrientation->setObjectName(QStringLiteral("cboObjectOrientation"));
    rules->addWidget(type, 0, 0);
    rules->addWidget(cboObject, 0, 1);
    rules->addWidget(orient, 1, 0);
    rules->addWidget(cboObjectOrientation, 1, 1);
    steps->addLayout(rules);
    ckbObjectConnected = new QCheckBox(tabObject);
    ckbObjectConnected->setObjectName(QStringLiteral("ckbObjectConnected"));
    steps->addWidget(ckbObjectConnected);
    auto *exists = new QLabel(tabObject);
    exists->setObjectName(QStringLiteral("lblObjectExists"));
    steps->addWidget(exists);
    rdbObjDefCreate = new QRadioButton(tabObject);
    rdbObjDefCreate->setObjectName(QStringLiteral("rdbObjDefCreate"));
    rdbObjOccCreate = new QRadioButton(tabObject);
    rdbObjOccCreate->setObjectName(QStringLiteral("rdbObjOccCreate"));
    rdbObjOccUpdate = new QRadioButton(tabObject);
    rdbObjOccUpdate->setObjectName(QStringLiteral("rdbObjOccUpdate"));
    rdbObjOccCreate->setChecked(true);
    // Radio buttons with the same parent exclude one another. These three belong to tabObject and
    // the process pair to tabProcess, so a choice on one page leaves the other page's choice
    // alone.
    for (QRadioButton *r : {rdbObjDefCreate, rdbObjOccCreate, rdbObjOccUpdate})
      steps->addWidget(r);
    steps->addWidget(Heading(tabObject, "pnlObjectImport", QString()));
    SpeedButton1 = ActionButton(tabObject, actObjectImport, "SpeedButton1");
    steps->addWidget(SpeedButton1);
    steps->addStretch();
    lay->addLayout(steps);
    grdObject = Grid(tabObject, "grdObject");
    lay->addWidget(grdObject, 1);
  }
  pagImport->addTab(tabObject, QString());

  // PROCESS.
  tabProcess = new QWidget(pagImport);
  tabProcess->setObjectName(QStringLiteral("tabProcess"));
  {
    auto *lay = new QHBoxLayout(tabProcess);
    auto *steps = new QVBoxLayout();
    steps->addWidget(Heading(tabProcess, "pnlProcessExcel", QString()));
    for (int i = 1; i <= 5; ++i) {
      auto *l = new QLabel(tabProcess);
      l->setObjectName(QStringLiteral("lblProcessExcel%1").arg(i));
      steps->addWidget(l);
    }
    steps->addWidget(Heading(tabProcess, "pnlProcessRead", QString()));
    btnProcessRead = ActionButton(tabProcess, actProcessRead, "btnProcessRead");
    steps->addWidget(btnProcessRead);
    auto *counts = new QGridLayout();
    auto *ok = new QLabel(tabProcess);
    ok->setObjectName(QStringLiteral("lblProcessClipOK"));
    auto *bad = new QLabel(tabProcess);
    bad->setObjectName(QStringLiteral("lblProcessClipError"));
    pnlProcessClipOK = Counter(tabProcess, "pnlProcessClipOK");
    pnlProcessClipError = Counter(tabProcess, "pnlProcessClipError");
    counts->addWidget(ok, 0, 0);
    counts->addWidget(pnlProcessClipOK, 0, 1);
    counts->addWidget(bad, 1, 0);
    counts->addWidget(pnlProcessClipError, 1, 1);
    steps->addLayout(counts);
    steps->addWidget(Heading(tabProcess, "pnlProcessRules", QString()));
    auto *rules = new QGridLayout();
    auto *t2 = new QLabel(tabProcess);
    t2->setObjectName(QStringLiteral("lblProcessType2"));
    cboOrg = new QComboBox(tabProcess);
    cboOrg->setObjectName(QStringLiteral("cboOrg"));
    auto *t3 = new QLabel(tabProcess);
    t3->setObjectName(QStringLiteral("lblProcessType3"));
    cboSys = new QComboBox(tabProcess);
    cboSys->setObjectName(QStringLiteral("cboSys"));
    rules->addWidget(t2, 0, 0);
    rules->addWidget(cboOrg, 0, 1);
    rules->addWidget(t3, 1, 0);
    rules->addWidget(cboSys, 1, 1);
    steps->addLayout(rules);
    auto *exists = new QLabel(tabProcess);
    exists->setObjectName(QStringLiteral("lblProcessExists"));
    steps->addWidget(exists);
    rdbProcessDefCreate = new QRadioButton(tabProcess);
    rdbProcessDefCreate->setObjectName(QStringLiteral("rdbProcessDefCreate"));
    rdbProcessOccCreate = new QRadioButton(tabProcess);
    rdbProcessOccCreate->setObjectName(QStringLiteral("rdbProcessOccCreate"));
    rdbProcessOccCreate->setChecked(true);
    steps->addWidget(rdbProcessDefCreate);
    steps->addWidget(rdbProcessOccCreate);
    steps->addWidget(Heading(tabProcess, "pnlProcessImport", QString()));
    SpeedButton2 = ActionButton(tabProcess, actProcessImport, "SpeedButton2");
    steps->addWidget(SpeedButton2);
    steps->addStretch();
    lay->addLayout(steps);
    grdProcess = Grid(tabProcess, "grdProcess");
    lay->addWidget(grdProcess, 1);
  }
  pagImport->addTab(tabProcess, QString());

  ClearGrid(grdObject, 12, 3);
  ClearGrid(grdProcess, 2, 3);
  pagImport->setCurrentWidget(tabObject);
  // Connected only after the pages were added, so adding them calls no handler; pagImportChange is
  // called by hand at the end to set the first state of the buttons.
  connect(pagImport, &QTabWidget::currentChanged, this, &TfrmImportExcel::pagImportChange);
  // The activated signal comes from a choice by the user, not from code that fills the box or sets
  // its index. FormShow can thus refill the boxes without starting the handlers, and calls
  // cboObjectChange itself when done.
  connect(cboObject, &QComboBox::activated, this, &TfrmImportExcel::cboObjectChange);
  connect(cboObjectOrientation, &QComboBox::activated, this, &TfrmImportExcel::cboObjectChange);
  connect(cboOrg, &QComboBox::activated, this, &TfrmImportExcel::cboOrgChange);
  connect(cboSys, &QComboBox::activated, this, &TfrmImportExcel::cboOrgChange);
  SetCaptions();
  pagImportChange();
}

TfrmImportExcel::~TfrmImportExcel() = default;

// Sets every text in one place, after the widgets exist. The plain labels have no member pointer
// and are looked up by object name; a name that is not found is passed over silently, so a typing
// error shows up only as an empty label.
void TfrmImportExcel::SetCaptions()
{
  const auto label = [this](const char *name, const QString &text) {
    if (auto *l = findChild<QLabel *>(QLatin1String(name)))
      l->setText(text);
  };
  // The title follows the hint of the command that opens the dialog, with a built-in text when
  // there is no host or the hint is empty.
  QString title = host_ ? host_->ActionHint(QStringLiteral("actImportExcel")) : QString();
  if (title.isEmpty())
    title = QStringLiteral("Importar modelo de planilha Excel");
  TitleName = QStringLiteral("Nome");
  setWindowTitle(StrLetterSpaceTitle(title, true));
  pagImport->setTabText(0, StrLetterSpaceTitle(QStringLiteral("Objetos"), true));
  pagImport->setTabText(1, StrLetterSpaceTitle(QStringLiteral("Processo"), true));

  label("pnlObjectExcel", kSeven + QStringLiteral(" Preparar dados no Excel"));
  label("lblObjectExcel1", QStringLiteral("1. Definir títulos das colunas de dados"));
  label("lblObjectExcel2", QStringLiteral("2. Digitar os títulos na linha 1"));
  label("lblObjectExcel3", QStringLiteral("3. Digitar os dados nas demais linhas"));
  label("lblObjectExcel4", QStringLiteral("4. Selecionar todas células (CTRL+A)"));
  label("lblObjectExcel5", QStringLiteral("5. Copiar seleção (CTRL+C)"));
  label("pnlObjectRead", kSeven + QStringLiteral("Ler dados copiados"));
  label("lblObjectClipOK", QStringLiteral("Linhas lidas"));
  label("lblObjectClipError", QStringLiteral("Linhas rejeitadas"));
  label("pnlObjectRules", kSeven + QStringLiteral("Definir regras para importação"));
  label("lblObjectType", QStringLiteral("Tipo de objeto"));
  label("lblObjectOrientation", QStringLiteral("Orientação"));
  ckbObjectConnected->setText(QStringLiteral("Criar objetos conectados"));
  label("lblObjectExists", QStringLiteral("Se nome existir"));
  rdbObjDefCreate->setText(QStringLiteral("Criar novo objeto"));
  rdbObjDefCreate->setToolTip(QStringLiteral("Criar novo objeto com uma ocorrência"));
  rdbObjOccCreate->setText(QStringLiteral("Criar nova ocorrência"));
  rdbObjOccCreate->setToolTip(QStringLiteral("Criar nova ocorrência de objeto existente"));
  rdbObjOccUpdate->setText(QStringLiteral("Atualizar propriedades"));
  rdbObjOccUpdate->setToolTip(QStringLiteral("Atualizar propriedades do objeto com dados do Excel"));
  label("pnlObjectImport", QStringLiteral("Importar dados"));
  // Emptied first so that calling this method again does not double the entries.
  cboObjectOrientation->clear();
  cboObjectOrientation->addItems({QStringLiteral("Vertical"), QStringLiteral("Horizontal")});
  cboObjectOrientation->setCurrentIndex(0);

  label("pnlProcessExcel", kSeven + QStringLiteral(" Preparar dados no Excel"));
  label("lblProcessExcel1", QStringLiteral("1. Digitar Atividades (coluna A)"));
  label("lblProcessExcel2", QStringLiteral("2. Digitar Organizações (coluna B)"));
  label("lblProcessExcel3", QStringLiteral("3. Digitar Sistemas (coluna C)"));
  label("lblProcessExcel4", QStringLiteral("4. Selecionar todas células (CTRL+A)"));
  label("lblProcessExcel5", QStringLiteral("5. Copiar seleção (CTRL+C)"));
  label("pnlProcessRead", kSeven + QStringLiteral("Ler dados copiados"));
  label("lblProcessClipOK", QStringLiteral("Linhas lidas"));
  label("lblProcessClipError", QStringLiteral("Linhas rejeitadas"));
  label("pnlProcessRules", kSeven + QStringLiteral("Definir regras para importação"));
  label("lblProcessType2", QStringLiteral("Coluna 2"));
  label("lblProcessType3", QStringLiteral("Coluna 3"));
  label("lblProcessExists", QStringLiteral("Se nome existir"));
  // These copy the texts of the object page, so they must come after the object page's radio
  // buttons have been given theirs.
  rdbProcessDefCreate->setText(rdbObjDefCreate->text());
  rdbProcessDefCreate->setToolTip(rdbObjDefCreate->toolTip());
  rdbProcessOccCreate->setText(rdbObjOccCreate->toolTip());
  rdbProcessOccCreate->setToolTip(rdbObjOccCreate->toolTip());
  label("pnlProcessImport", QStringLiteral("Importar dados"));

  actObjectRead->setText(QStringLiteral("  Ler objetos"));
  actObjectRead->setToolTip(QStringLiteral("Ler dados do clipboard"));
  actObjectImport->setText(QStringLiteral("  Importar objetos"));
  actObjectImport->setToolTip(QStringLiteral("Importar objetos"));
  actProcessRead->setText(QStringLiteral("  Ler processo"));
  actProcessRead->setToolTip(QStringLiteral("Ler dados do clipboard"));
  actProcessImport->setText(QStringLiteral("  Importar processo"));
  actProcessImport->setToolTip(QStringLiteral("Importar processo"));
  actHelp->setText(QStringLiteral("Ajuda"));
  actHelp->setToolTip(QStringLiteral("Ajuda"));
  actClose->setText(QStringLiteral("Retornar"));
  actClose->setToolTip(QStringLiteral("Retornar"));

  MsgOneBlank = QStringLiteral("Por favor corrija a coluna com nome em branco");
  MsgSeveralBlanks = QStringLiteral("Por favor corrija as colunas com nomes em branco");
  MsgOneInvalid = QStringLiteral("Por favor corrija o nome da columa inválida");
  MsgSeveralInvalid = QStringLiteral("Por favor corrija os nomes das colunas inválidas");
  MsgDuplicate =
      QStringLiteral("Por favor corrija os nomes das colunas: \r\n\r\n Há duas colunas com o mesmo FieldName");
  MsgMissingName =
      QStringLiteral("Por favor corrija os nomes das colunas: \r\n\r\n Deve existir uma coluna chamada 'Nome'");
  MsgRestriction =
      QStringLiteral("RESTRIÇÃO DE METODOLOGIA\r\n\r\nNeste modelo não é permitido criar novos objetos\r\n\r\ndo tipo");
  // This text and MsgTooManyRows end in a label and a blank because a number is appended when they
  // are shown.
  MsgLimit = QStringLiteral(" LIMITAÇÃO DO SISTEMA \r\n \r\n Sistema não pôde \r\n \r\n importar todos os dados "
                            "\r\n \r\n Limite do Modelo ultrapassado \r\n \r\n Total importado: ");
  MsgNoText = QStringLiteral(" IMPORTAÇÃO DE PROCESSO \r\n \r\n Sistema não pôde \r\n \r\n importar dados do "
                             "clipboard \r\n \r\n Clipboard sem dados de texto ");
  MsgTooManyRows = QStringLiteral(" LIMITAÇÃO DO SISTEMA \r\n \r\n Excesso de linhas de texto \r\n \r\n no "
                                  "clipboard \r\n \r\n Valor máximo: ");
}

// Keeps the occurrence id and not the pointer, because the object may be deleted while the dialog
// is open. Passing null clears the anchor.
void TfrmImportExcel::SetAnchor(comTObj *anchor) { anchorOccId_ = anchor ? anchor->cObjectOccID : QString(); }

// Looks the stored id up in the given window at each call, so the result should not be kept across
// changes to the model. Without an anchor it is null.
comTObj *TfrmImportExcel::LiveAnchor(TfrmModel &window) const
{
  return anchorOccId_.isEmpty() ? nullptr : window.FindObjectByOccId(anchorOccId_);
}

// The index is that of cboObject and is brought into range: with three entries, -1 gives the first
// and 7 gives the last. An empty list gives 0.
std::uint8_t TfrmImportExcel::GetObjectTypeAt(int index) const
{
  if (ObjectTypes.empty())
    return 0;
  index = qBound(0, index, int(ObjectTypes.size()) - 1);
  return ObjectTypes[std::size_t(index)].first;
}

// The second half of the same pair, with the same treatment of the index, so both calls with one
// index describe one entry of the box.
std::uint8_t TfrmImportExcel::GetOccurrenceTypeAt(int index) const
{
  if (ObjectTypes.empty())
    return 0;
  index = qBound(0, index, int(ObjectTypes.size()) - 1);
  return ObjectTypes[std::size_t(index)].second;
}

// Removes the title row's cells as well, so a caller that wants titles must write them again
// afterwards. At least two rows and two columns remain: the title row and one empty data row.
void TfrmImportExcel::ClearGrid(QTableWidget *grid, int rows, int columns)
{
  grid->clearContents();
  grid->setRowCount(qMax(2, rows));
  grid->setColumnCount(qMax(2, columns));
  FitColumns(grid);
}

void TfrmImportExcel::FitColumns(QTableWidget *grid)
{
  // A few columns share the grid's width; many keep a readable width and scroll.
  QHeaderView *header = grid->horizontalHeader();
  if (grid->columnCount() <= 6) {
    header->setSectionResizeMode(QHeaderView::Stretch);
    return;
  }
  // From the seventh column on, each gets 130 pixels: seven make 910, more than the grid has room
  // for beside the steps, so it scrolls.
  header->setSectionResizeMode(QHeaderView::Interactive);
  for (int c = 0; c < grid->columnCount(); ++c)
    grid->setColumnWidth(c, 130);
}

// The grid owns the item after setItem and deletes the one that was there, so titles can be
// rewritten freely.
void TfrmImportExcel::SetTitleCell(QTableWidget *grid, int column, const QString &text)
{
  auto *item = new QTableWidgetItem(text);
  QFont font = item->font();
  font.setBold(true);
  item->setFont(font);
  item->setBackground(QColor(0xDD, 0xE4, 0xEE));
  grid->setItem(0, column, item);
}

QString TfrmImportExcel::Cell(QTableWidget *grid, int row, int column) const
{
  // A cell that was never filled has no item at all and reads as an empty text.
  const QTableWidgetItem *item = grid->item(row, column);
  return item ? item->text() : QString();
}

// Each show event sets the dialog up again, so rows read earlier are dropped and the model window
// is asked for anew.
void TfrmImportExcel::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  if (host_)
    FormCenterOver(this, host_->MainWindow());
  FormShow();
}

void TfrmImportExcel::FormShow()
{
  // Without a model window the type is 0: the process page is hidden and the list of object types
  // stays empty.
  window_ = importHost_ ? importHost_->CurrentModelWindow() : nullptr;
  const std::uint8_t modelType = window_ ? window_->ModelType : 0;
  kClassMethodology *m = importHost_ ? &importHost_->Methodology() : nullptr;
  // Type names can hold line breaks for the drawing of a symbol; here they are joined into one
  // line. Without a methodology the type's number stands in.
  const auto oneLine = [m](std::uint8_t t) {
    return m ? StrReplaceLineBreaks(m->GetObjectTypeName(t, true)).simplified() : QString::number(t);
  };
  // Only model type 20 offers the process page. Its two boxes are filled from dimensions 20 and
  // 30, in the order of OrgTypes and SysTypes, so a box index is also the index into its list.
  const bool process = modelType == 20;
  pagImport->setTabVisible(1, process);
  OrgTypes.clear();
  SysTypes.clear();
  cboOrg->clear();
  cboSys->clear();
  if (process && m) {
    m->GetObjectTypesOfDimension(20, OrgTypes);
    m->GetObjectTypesOfDimension(30, SysTypes);
    for (std::uint8_t t : OrgTypes)
      cboOrg->addItem(oneLine(t));
    for (std::uint8_t t : SysTypes)
      cboSys->addItem(oneLine(t));
    // An index of -1 leaves the box without a selection, and its column title is then empty.
    cboOrg->setCurrentIndex(OrgTypes.empty() ? -1 : 0);
    cboSys->setCurrentIndex(SysTypes.empty() ? -1 : 0);
    ActivityType = clipHost_ ? clipHost_->DefaultActivityType(modelType) : 11;
  }
  ObjectTypes.clear();
  cboObject->clear();
  if (m && window_) {
    std::vector<std::uint8_t> objects, occurrences;
    m->GetModelObjectTypes(modelType, objects, occurrences, true, true);
    // The two lists run in parallel; stopping at the shorter one keeps each pair complete. Pair
    // and box entry are added together, so the box index addresses ObjectTypes directly.
    for (std::size_t i = 0; i < objects.size() && i < occurrences.size(); ++i) {
      ObjectTypes.emplace_back(objects[i], occurrences[i]);
      cboObject->addItem(oneLine(objects[i]));
    }
  }
  cboObject->setCurrentIndex(ObjectTypes.empty() ? -1 : 0);
  // Setting the index in code does not start the handler, so it is called here to choose the radio
  // buttons that fit the first type.
  cboObjectChange();
  ClearGrid(grdObject, 12, 3);
  ClearGrid(grdProcess, 12, 3);
  // Must follow ClearGrid, which would wipe the titles, and the filling of the boxes and
  // ActivityType, from which the titles are made.
  if (process)
    WriteProcessTitles();
  for (QLabel *l : {pnlObjectClipOK, pnlObjectClipError, pnlProcessClipOK, pnlProcessClipError})
    l->setText(QStringLiteral("-"));
  // Importing stays off until a read has kept at least one row.
  actObjectImport->setEnabled(false);
  actProcessImport->setEnabled(false);
  pagImport->setCurrentWidget(tabObject);
  // Called directly because the tab widget sends its signal only when the current page really
  // changes, and the object page may already be in front.
  pagImportChange();
}

// Takes the titles of columns two and three from the boxes' current texts, so it has to run again
// after each change of choice, as cboOrgChange does.
void TfrmImportExcel::WriteProcessTitles()
{
  kClassMethodology *m = importHost_ ? &importHost_->Methodology() : nullptr;
  const QString activity =
      m ? StrReplaceLineBreaks(m->GetObjectTypeName(ActivityType, true)).simplified() : QString::number(ActivityType);
  const QStringList titles{activity, cboOrg->currentText(), cboSys->currentText()};
  for (int c = 0; c < 3; ++c)
    SetTitleCell(grdProcess, c, titles[c]);
}

void TfrmImportExcel::pagImportChange()
{
  const bool process = pagImport->currentWidget() == tabProcess;
  btnProcessImport->setVisible(process);
  btnObjectImport->setVisible(!process);
}

// Serves the type box and the orientation box alike: either choice throws away the rows read so
// far. It then decides which answers to "name exists" the type allows.
void TfrmImportExcel::cboObjectChange()
{
  ClearGrid(grdObject, 12, 3);
  actObjectImport->setEnabled(false);
  // All three are enabled first, because the previous type may have disabled some. When there is
  // no type to judge, they stay that way.
  for (QRadioButton *r : {rdbObjDefCreate, rdbObjOccCreate, rdbObjOccUpdate})
    r->setEnabled(true);
  if (!importHost_ || ObjectTypes.empty())
    return;
  const std::uint8_t t = GetObjectTypeAt(cboObject->currentIndex());
  kClassMethodology &m = importHost_->Methodology();
  const std::uint8_t modelType = window_ ? window_->ModelType : 0;
  // Three cases. A type with unique names cannot get a second object, so only a new occurrence or
  // an update remains. Otherwise, if the model may create such objects, a new object is the only
  // choice. If it may not, existing objects can again only get an occurrence or an update. In each
  // case the checked button is one that stays enabled.
  if (m.GetObjectTypeNameUniqueness(t)) {
    rdbObjOccCreate->setChecked(true);
    rdbObjDefCreate->setEnabled(false);
  } else if (m.CanCreateObjectDef(modelType, t)) {
    rdbObjDefCreate->setChecked(true);
    rdbObjOccCreate->setEnabled(false);
    rdbObjOccUpdate->setEnabled(false);
  } else {
    rdbObjOccCreate->setChecked(true);
    rdbObjDefCreate->setEnabled(false);
  }
}

void TfrmImportExcel::cboOrgChange()
{
  ClearGrid(grdProcess, 12, 3);
  WriteProcessTitles();
  actProcessImport->setEnabled(false);
}

void TfrmImportExcel::keyPressEvent(QKeyEvent *event)
{
  // Escape goes through actClose instead of the dialog's own handling, so that the wait cursor is
  // taken back in this case too.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    actClose->trigger();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Tells the user when the clipboard holds no text and returns nothing, so callers just leave. An
// empty text is still a text and is passed on; an unset ReadClipboardText counts as no text.
std::optional<QString> TfrmImportExcel::ClipboardTextOrError()
{
  std::optional<QString> text = ReadClipboardText ? ReadClipboardText() : std::nullopt;
  if (!text)
    MsgShowError(MsgNoText);
  return text;
}

// Reads the title row first, since it decides how many columns the grid has and how each cell is
// normalised, then the data rows. Every way out after the wait cursor is set must take it back.
void TfrmImportExcel::actObjectReadExecute()
{
  const std::optional<QString> text = ClipboardTextOrError();
  if (!text)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  kClipboardCellReader reader(*text, kMaxColumns);
  QStringList first;
  // A text without a single row is treated as one empty title, so ParseTitleRow always gets a cell
  // to judge.
  if (!reader.NextRow(first))
    first = QStringList{QString()};
  if (!ParseTitleRow(first)) {
    ClearGrid(grdObject, 12, 3);
    QApplication::restoreOverrideCursor();
    return;
  }
  const int columns = int(Columns.size());
  // Old cells go before the grid is resized to the new columns, and the two rows left are the
  // titles and the first data row.
  grdObject->clearContents();
  grdObject->setColumnCount(columns);
  grdObject->setRowCount(2);
  FitColumns(grdObject);
  for (int c = 0; c < columns; ++c)
    SetTitleCell(grdObject, c, QStringLiteral(" ") + Columns[std::size_t(c)].Title);
  int rows = 0, rejected = 0;
  // When the first line turned out to be data, the reader is already past it; the flag sends it
  // through the loop once, as the first data row.
  bool pending = FirstLineIsData;
  QStringList cells;
  // The limit counts kept rows only. The lines "a", blank, "b" give two rows, one rejected and a
  // grid of three rows with the titles.
  while (rows < kMaxRows) {
    if (pending) {
      cells = first;
      pending = false;
    } else if (!reader.NextRow(cells)) {
      break;
    }
    if (kClipboardCellReader::IsEmptyRow(cells)) {
      ++rejected;
      continue;
    }
    ++rows;
    grdObject->setRowCount(rows + 1);
    // Row 0 holds the titles, so the n-th kept row goes to grid row n. For a line shorter than the
    // titles, value() gives an empty text for the cells it lacks.
    for (int c = 0; c < columns; ++c)
      grdObject->setItem(rows, c, new QTableWidgetItem(NormalizeCell(Columns[std::size_t(c)], cells.value(c))));
  }
  // A full grid alone is no reason to warn: the text may have ended exactly at the limit. The wait
  // cursor is lifted while the message is open and set again after it, so that the final restore
  // still has its partner.
  if (rows >= kMaxRows && !reader.AtEnd()) {
    QApplication::restoreOverrideCursor();
    MsgShowWarning(MsgTooManyRows + QString::number(kMaxRows));
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  pnlObjectClipOK->setText(QString::number(rows));
  pnlObjectClipError->setText(QString::number(rejected));
  actObjectImport->setEnabled(rows > 0);
  QApplication::restoreOverrideCursor();
}

// Works without a title row: the columns are fixed as activity, organisation and system, and the
// first line is already data. The titles in row 0 come from WriteProcessTitles and are left in
// place.
void TfrmImportExcel::actProcessReadExecute()
{
  const std::optional<QString> text = ClipboardTextOrError();
  if (!text)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  kClipboardCellReader reader(*text, 3);
  // Shrinking to two rows deletes the older data rows from row 2 on. Row 1 remains and is emptied
  // by hand below, where takeItem hands the item over and it must be deleted.
  grdProcess->setRowCount(2);
  for (int c = 0; c < grdProcess->columnCount(); ++c)
    delete grdProcess->takeItem(1, c);
  // Shortens a text to the process limit without splitting a surrogate pair: if the last kept unit
  // is the first half of a pair, that half is dropped too and the text ends one unit shorter.
  const auto cut = [](QString s) {
    if (s.size() > kProcessCellLength) {
      qsizetype n = kProcessCellLength;
      if (s.at(n - 1).isHighSurrogate())
        --n;
      s.truncate(n);
    }
    return s;
  };
  int rows = 0, rejected = 0;
  QStringList cells;
  while (rows < kMaxRows && reader.NextRow(cells)) {
    // Blank lines are passed over without being counted, unlike in the object read, where they add
    // to the rejected rows.
    if (kClipboardCellReader::IsEmptyRow(cells))
      continue;
    const QString activity = cells.value(0);
    // A row needs an activity: one with only an organisation or a system is rejected, and so is
    // "not defined" in any mix of capitals.
    if (activity.isEmpty() || activity.compare(QStringLiteral("NOT DEFINED"), Qt::CaseInsensitive) == 0) {
      ++rejected;
      continue;
    }
    ++rows;
    // The grid already has row 1 for the first kept row; from the second on it grows by one each
    // time.
    if (rows > 1)
      grdProcess->setRowCount(rows + 1);
    for (int c = 0; c < 3; ++c)
      grdProcess->setItem(rows, c, new QTableWidgetItem(cut(cells.value(c))));
  }
  // Warns only when the limit was reached and text is left over, with the wait cursor lifted for
  // the message as in the object read.
  if (rows >= kMaxRows && !reader.AtEnd()) {
    QApplication::restoreOverrideCursor();
    MsgShowWarning(MsgTooManyRows + QString::number(kMaxRows));
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  pnlProcessClipOK->setText(QString::number(rows));
  pnlProcessClipError->setText(QString::number(rejected));
  // A read that kept nothing switches the import off again, even if an earlier read had enabled
  // it.
  actProcessImport->setEnabled(rows > 0);
  QApplication::restoreOverrideCursor();
}
