/*
 * Builds and drives the borderless dialog that imports a whole project from an .xlsx workbook. The
 * constructor creates the widgets, hands the result labels to importer_ and then sets captions and
 * colours; each showing runs FormActivate, which resets the state. From there the order is read,
 * then import: actReadFileExecute picks a path, ReadFile has importer_ check it and enables the
 * import if it passed, and actImportExecute runs the import and disables it again. folder_,
 * fileName_ and chosenPath_ carry the choice between these steps, and EnableActions locks the
 * commands while one of them is working.
 */
#include "formzorvimporterexcel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>
#include <QToolButton>
#include <QVBoxLayout>

#include "hourglassguard.h"
#include "maintenancehost.h"
#include "messageseam.h"
#include "projectimporthost.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_files.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_settings.h"
#include "zodov_functions_text.h"

namespace {

// The settings section for the last folder: FormActivate reads it and a successful import writes
// it.
const QString kSection = QStringLiteral("Project.Excel.Import");
using zorvtext::U;

// These are plain char texts, so each use passes them through U() to get a QString.
const char *const kNoFile = "Arquivo não definido";
const char *const kChooseFile = "Favor definir arquivo MS-Excel para importação";
const char *const kReading = "Analisando conteúdo do arquivo MS-Excel... Por favor aguarde";
const char *const kPassed = "Arquivo MS-Excel aprovado - Importação habilitada";
const char *const kNotEnabled = "Importação não habilitada";
const char *const kImporting = "Iniciando importação do projeto... Por favor aguarde";
const char *const kDone = "Importação de projeto completada com sucesso";
const char *const kFailed = "Erro ao tentar importar projeto para o ZORV";

// The object name matters: SetCaptions finds the labels by it and fills in their texts, so labels
// are mostly created empty.
QLabel *Label(QWidget *parent, const char *name, const QString &text = QString())
{
  auto *l = new QLabel(text, parent);
  l->setObjectName(QLatin1String(name));
  return l;
}

QFrame *Panel(QWidget *parent, const char *name)
{
  auto *f = new QFrame(parent);
  f->setObjectName(QLatin1String(name));
  f->setAutoFillBackground(true);
  return f;
}

// A long path shows its start and scrolls; it is never cut off unseen.
QLineEdit *ShowLine(QWidget *parent, const char *name)
{
  auto *e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setReadOnly(true);
  e->setFrame(false);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

// Only the Window role of the palette changes. Without autoFillBackground a child widget would let
// its parent's background show through instead of this colour.
void Paint(QWidget *w, const QColor &color)
{
  QPalette p = w->palette();
  p.setColor(QPalette::Window, color);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

}  // namespace

TfrmZorvImporterExcel::TfrmZorvImporterExcel(kMaintenanceSession &session, kMaintenanceExplorer &explorer,
                                             kProjectImportHost &host, QWidget *parent)
    : QDialog(parent), session_(session), explorer_(explorer), host_(host)
{
  setObjectName(QStringLiteral("frmZorvImporterExcel"));
  // Without a frame there is no title bar, so eventFilter has to move the dialog and actClose or
  // Escape has to end it.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setFixedSize(642, 511);
  Paint(this, QColor(0xFB, 0xFB, 0xFB));

  // Adding the action to the dialog itself is what makes its shortcuts work anywhere in the
  // window, whether or not a button shows it. Disabling the action silences its shortcuts too.
  const auto action = [this](const char *name, auto handler) {
    auto *a = new QAction(this);
    a->setObjectName(QLatin1String(name));
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  actReadFile = action("actReadFile", &TfrmZorvImporterExcel::actReadFileExecute);
  actImport = action("actImport", &TfrmZorvImporterExcel::actImportExecute);
  actImport->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)});
  actHelp = action("actHelp", &TfrmZorvImporterExcel::actHelpExecute);
  actHelp->setShortcut(QKeySequence(Qt::Key_F1));
  actClose = action("actClose", &TfrmZorvImporterExcel::actCloseExecute);
  // A default action gives the button its text, hint and enabled state. That is why the read and
  // import commands can each have two buttons, one in the menu and one in a block, and
  // EnableActions reaches both through one action.
  const auto button = [this](QWidget *parent, const char *name, QAction *a) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    return b;
  };

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // The menu bar, by which the borderless dialog is dragged.
  QFrame *pnlMenu = Panel(this, "pnlMenu");
  pnlMenu->installEventFilter(this);
  // The title above, the commands below it: side by side they need more
  // than the dialog's width.
  auto *menuRows = new QVBoxLayout(pnlMenu);
  menuRows->setContentsMargins(10, 4, 6, 2);
  menuRows->setSpacing(0);
  lblFormTitle = Label(pnlMenu, "lblFormTitle");
  // The title covers part of the menu bar, so it gets the same filter and can be dragged as well.
  lblFormTitle->installEventFilter(this);
  QFont bold = lblFormTitle->font();
  bold.setBold(true);
  lblFormTitle->setFont(bold);
  menuRows->addWidget(lblFormTitle);
  auto *menu = new QHBoxLayout;
  menu->addStretch();
  menu->addWidget(button(pnlMenu, "btnMenuReadFile", actReadFile));
  menu->addWidget(button(pnlMenu, "btnMenuImport", actImport));
  menu->addWidget(button(pnlMenu, "btnHelp", actHelp));
  menu->addWidget(button(pnlMenu, "btnClose", actClose));
  menuRows->addLayout(menu);
  outer->addWidget(pnlMenu);

  QFrame *pnlForm = Panel(this, "pnlForm");
  auto *blocks = new QHBoxLayout(pnlForm);
  blocks->setContentsMargins(10, 10, 10, 10);
  blocks->setSpacing(10);
  outer->addWidget(pnlForm, 1);

  // Builds one of the two numbered columns. caption1 and caption2 are object names, not texts;
  // inner1 and inner2 are handed back by reference for the caller to fill.
  const auto block = [&](int n, QFrame *&inner1, QFrame *&inner2, const char *caption1, const char *caption2) {
    QFrame *b = Panel(pnlForm, n == 1 ? "pnlBlock_1" : "pnlBlock_2");
    auto *v = new QVBoxLayout(b);
    v->setContentsMargins(8, 8, 8, 8);
    auto *head = new QHBoxLayout;
    QLabel *number = Label(b, n == 1 ? "pnlNumber_1" : "pnlNumber_2", QString::number(n));
    number->setFixedSize(28, 28);
    number->setAlignment(Qt::AlignCenter);
    number->setAutoFillBackground(true);
    number->setFont(bold);
    QLabel *title = Label(b, n == 1 ? "pnlTitle_1" : "pnlTitle_2");
    title->setAutoFillBackground(true);
    title->setFixedHeight(28);
    title->setFont(bold);
    head->addWidget(number);
    head->addWidget(title, 1);
    v->addLayout(head);
    v->addWidget(Label(b, caption1));
    inner1 = Panel(b, n == 1 ? "pnlPanel_11" : "pnlPanel_21");
    v->addWidget(inner1);
    v->addWidget(Label(b, caption2));
    inner2 = Panel(b, n == 1 ? "pnlPanel_12" : "pnlPanel_22");
    v->addWidget(inner2, 1);
    blocks->addWidget(b, 1);
    // The list index decides the colour in ApplySkinColors. QLabel derives from QFrame, so the
    // number and title labels fit in the same lists as the panels.
    skinPanels_[4] << b;
    skinPanels_[5] << number;
    skinPanels_[6] << title;
    skinPanels_[7] << inner1 << inner2;
  };
  // Unset until block() assigns them by reference, so both calls must come before anything is
  // placed in these panels.
  QFrame *p11, *p12, *p21, *p22;
  block(1, p11, p12, "txtPanel_11", "txtPanel_12");
  block(2, p21, p22, "txtPanel_21", "txtPanel_22");

  // The workbook.
  auto *file = new QGridLayout(p11);
  file->addWidget(Label(p11, "txtFileFilename"), 0, 0);
  QFrame *pnlFilename = Panel(p11, "pnlFilename");
  Paint(pnlFilename, QColor(0xFB, 0xFB, 0xFB));
  auto *fl = new QHBoxLayout(pnlFilename);
  fl->setContentsMargins(4, 2, 4, 2);
  lblFilename = ShowLine(pnlFilename, "lblFilename");
  lblFilename->installEventFilter(this);
  fl->addWidget(lblFilename);
  file->addWidget(pnlFilename, 1, 0, 1, 2);
  file->addWidget(Label(p11, "txtFilePath"), 2, 0);
  QFrame *pnlDirectory = Panel(p11, "pnlDirectory");
  Paint(pnlDirectory, QColor(0xFB, 0xFB, 0xFB));
  auto *dl = new QHBoxLayout(pnlDirectory);
  dl->setContentsMargins(4, 2, 4, 2);
  lblDirectory = ShowLine(pnlDirectory, "lblDirectory");
  lblDirectory->installEventFilter(this);
  dl->addWidget(lblDirectory);
  file->addWidget(pnlDirectory, 3, 0, 1, 2);
  file->addWidget(button(p11, "btnReadFile", actReadFile), 4, 1, Qt::AlignRight);

  // What the read found.
  auto *content = new QGridLayout(p12);
  // resultLabel refers to a member of the dialog, which must be set here before
  // BindReadResultControls passes it on.
  const auto sheetRow = [&](int row, const char *name, const char *result, QLabel *&resultLabel) {
    QLabel *n = Label(p12, name);
    n->setAutoFillBackground(true);
    skinPanels_[4] << n;
    content->addWidget(n, row, 0);
    resultLabel = Label(p12, result);
    resultLabel->setFont(bold);
    content->addWidget(resultLabel, row, 1);
  };
  sheetRow(0, "pnlWorksheet1_Name", "pnlWorksheet1_Result", pnlWorksheet1_Result);
  sheetRow(1, "pnlWorksheet2_Name", "pnlWorksheet2_Result", pnlWorksheet2_Result);
  // Serves both the counts found by the read and the counts created by the import; the number is
  // right-aligned so that the digits line up from row to row.
  const auto countRow = [](QWidget *parent, QGridLayout *grid, int row, const char *caption, const char *name,
                           QLabel *&count) {
    grid->addWidget(Label(parent, caption), row, 0);
    count = Label(parent, name);
    count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(count, row, 1);
  };
  countRow(p12, content, 2, "txtSourceGroups", "txtQuantGroup", txtQuantGroup);
  countRow(p12, content, 3, "txtSourceDiagrams", "txtQuantModel", txtQuantModel);
  countRow(p12, content, 4, "txtSourceObjects", "txtQuantObj", txtQuantObj);
  // The empty row after the last count takes the spare height and keeps the rows together at the
  // top.
  content->setRowStretch(5, 1);

  // The options.
  auto *options = new QVBoxLayout(p21);
  options->setContentsMargins(4, 6, 4, 6);
  QFrame *pnlImportOptions = Panel(p21, "pnlImportOptions");
  skinPanels_[7] << pnlImportOptions;
  auto *ol = new QVBoxLayout(pnlImportOptions);
  ol->setContentsMargins(4, 6, 2, 6);
  // Both options start unchecked. FormActivate does not touch them, so the user's choice lasts
  // when the dialog is shown again.
  ckbNormalizeNames = new QCheckBox(pnlImportOptions);
  ckbNormalizeNames->setObjectName(QStringLiteral("ckbNormalizeNames"));
  ckbAddIdentifier = new QCheckBox(pnlImportOptions);
  ckbAddIdentifier->setObjectName(QStringLiteral("ckbAddIdentifier"));
  ol->addWidget(ckbNormalizeNames);
  ol->addWidget(ckbAddIdentifier);
  options->addWidget(pnlImportOptions);
  options->addWidget(button(p21, "btnImport", actImport), 0, Qt::AlignRight);

  // What the import created.
  auto *summary = new QGridLayout(p22);
  pnlProjectName = Label(p22, "pnlProjectName");
  pnlProjectName->setAutoFillBackground(true);
  pnlProjectName->setMinimumWidth(10);
  // With the width hint ignored, a long project name cannot widen its column and push the counts
  // aside.
  pnlProjectName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  skinPanels_[4] << pnlProjectName;
  summary->addWidget(pnlProjectName, 0, 0, 1, 2);
  countRow(p22, summary, 1, "txtTargetGroups", "txtQuantOKGroup", txtQuantOKGroup);
  countRow(p22, summary, 2, "txtTargetDiagrams", "txtQuantOKModel", txtQuantOKModel);
  countRow(p22, summary, 3, "txtTargetObjects", "txtQuantOKObj", txtQuantOKObj);
  countRow(p22, summary, 4, "txtTargetObjOccs", "txtQuantOKObjOcc", txtQuantOKObjOcc);
  countRow(p22, summary, 5, "txtTargetRelationships", "txtQuantOKCxn", txtQuantOKCxn);
  summary->setRowStretch(6, 1);

  pnlMessage = Label(this, "pnlMessage");
  pnlMessage->setFixedHeight(26);
  pnlMessage->setAutoFillBackground(true);
  outer->addWidget(pnlMessage);

  skinPanels_[0] << pnlForm;
  skinPanels_[1] << pnlMenu;

  dlgReadFile = new QFileDialog(this);
  dlgReadFile->setObjectName(QStringLiteral("dlgReadFile"));
  dlgReadFile->setAcceptMode(QFileDialog::AcceptOpen);
  dlgReadFile->setFileMode(QFileDialog::ExistingFile);
  dlgReadFile->setOption(QFileDialog::ReadOnly, false);
  dlgReadFile->setDefaultSuffix(QStringLiteral("xlsx"));
  // Only the package format can be read.
  dlgReadFile->setNameFilter(QStringLiteral("Arquivo MS-Excel (*.xlsx)"));

  // FormCreate.
  importer_.BindTargets(&session_, &explorer_, &host_, pnlMessage);
  // The labels must exist by now, since their pointers are handed over. importer_ is a member and
  // is destroyed before the base class deletes the child labels, so these pointers outlast it.
  importer_.BindReadResultControls(pnlWorksheet1_Result, pnlWorksheet2_Result, txtQuantGroup, txtQuantModel,
                                   txtQuantObj);
  importer_.BindSummaryControls(pnlProjectName, txtQuantOKGroup, txtQuantOKModel, txtQuantOKObj, txtQuantOKObjOcc,
                                txtQuantOKCxn);
  // Needs the named labels, the actions, the check boxes and the open dialog, so it comes after
  // all of them are built.
  SetCaptions();
  ApplySkinColors(CurrentSkinDialogColors());
}

TfrmZorvImporterExcel::~TfrmZorvImporterExcel() = default;

void TfrmZorvImporterExcel::SetCaptions()
{
  lblFormTitle->setText(StrLetterSpaceTitle(QStringLiteral("Importar projeto completo"), true));
  const auto caption = [](QAction *a, const QString &text, const QString &hint) {
    a->setText(text);
    a->setToolTip(hint);
  };
  caption(actReadFile, QStringLiteral("Definir arquivo MS-Excel"), QStringLiteral("Definir arquivo MS-Excel"));
  caption(actImport, U("    Iniciar importação do projeto"), U("Iniciar importação do projeto"));
  caption(actHelp, QStringLiteral("Ajuda"), QStringLiteral("Ajuda"));
  caption(actClose, QStringLiteral("Retornar"), QStringLiteral("Retornar"));
  // A name that matches no label is passed over silently: after renaming a label without changing
  // its name here, its text simply stays as created.
  const auto text = [this](const char *name, const QString &t) {
    if (auto *l = findChild<QLabel *>(QLatin1String(name)))
      l->setText(t);
  };
  text("pnlTitle_1", StrLetterSpaceIndent(QStringLiteral("Ler arquivo"), true, 0));
  text("pnlTitle_2", StrLetterSpaceIndent(U("Importar projeto"), true, 0));
  text("txtPanel_11", QStringLiteral("ARQUIVO MS-EXCEL FORMATADO"));
  text("txtPanel_12", U("CONTEÚDO DO ARQUIVO MS-EXCEL"));
  text("txtPanel_21", QStringLiteral("PROJETO ZORV"));
  text("txtPanel_22", U("CONTEÚDO DO PROJETO IMPORTADO"));
  text("txtFilePath", U("Diretório"));
  text("txtFileFilename", QStringLiteral("Nome do arquivo"));
  text("pnlWorksheet1_Name", QStringLiteral("  Estrutura da planilha Projeto"));
  text("pnlWorksheet2_Name", QStringLiteral("  Estrutura da planilha Modelos"));
  for (const char *n : {"txtSourceGroups", "txtTargetGroups"})
    text(n, QStringLiteral("Quantidade de Grupos"));
  for (const char *n : {"txtSourceDiagrams", "txtTargetDiagrams"})
    text(n, QStringLiteral("Quantidade de Modelos"));
  for (const char *n : {"txtSourceObjects", "txtTargetObjects"})
    text(n, QStringLiteral("Quantidade de Objetos"));
  text("txtTargetObjOccs", U("Quantidade de Ocorrências"));
  text("txtTargetRelationships", U("Quantidade de Conexões"));
  text("pnlProjectName", QStringLiteral("Nome do projeto"));
  if (auto *o = findChild<QFrame *>(QStringLiteral("pnlImportOptions")))
    o->setToolTip(U("Opções para importação do projeto"));
  ckbNormalizeNames->setText(QStringLiteral("Normalizar nomes para todo conteúdo"));
  ckbAddIdentifier->setText(QStringLiteral("Adicionar Identificador aos nomes"));
  // Takes the text back from actReadFile, so the action's caption must be set first.
  dlgReadFile->setWindowTitle(StrLetterSpaceIndent(actReadFile->text(), true, 3));
}

// Lists 0 and 1 take colours 1 and 2, while the lists from 4 on take the colour of their own
// index. Colour 0 goes to the dialog and colour 3 to the message bar; lists 2 and 3 stay empty.
// The two path fields are in none of the lists and keep a fixed near-white under every skin.
void TfrmZorvImporterExcel::ApplySkinColors(const SkinDialogColors &c)
{
  Paint(this, c[0]);
  for (int i = 0; i < 8; ++i)
    for (QFrame *f : skinPanels_[i])
      Paint(f, c[size_t(i == 0 ? 1 : i == 1 ? 2 : i)]);
  Paint(pnlMessage, c[3]);
  for (const char *n : {"pnlFilename", "pnlDirectory"})
    if (auto *f = findChild<QFrame *>(QLatin1String(n)))
      Paint(f, QColor(0xFB, 0xFB, 0xFB));
}

// Returns the text as shown, including the three leading blanks that SetStatusText adds.
QString TfrmZorvImporterExcel::StatusText() const { return pnlMessage->text(); }
bool TfrmZorvImporterExcel::ImportEnabled() const { return actImport->isEnabled(); }
bool TfrmZorvImporterExcel::ReadEnabled() const { return actReadFile->isEnabled(); }

// Indents a text by three blanks, but leaves an empty one truly empty.
void TfrmZorvImporterExcel::SetStatusText(const QString &text)
{
  pnlMessage->setText(text.isEmpty() ? QString() : QStringLiteral("   ") + text);
  // Painted at once, because the read or import that follows runs in this thread and would hold
  // back an ordinary update until it ended.
  pnlMessage->repaint();
}

void TfrmZorvImporterExcel::BringToFrontAndRefresh()
{
  raise();
  activateWindow();
  update();
}

// Close and help follow the read flag, so (false, false) locks all four commands during work. Each
// path that locks them must unlock them again, or the user could not even leave the dialog.
void TfrmZorvImporterExcel::EnableActions(bool read, bool import)
{
  actReadFile->setEnabled(read);
  actClose->setEnabled(read);
  actHelp->setEnabled(read);
  actImport->setEnabled(import);
}

void TfrmZorvImporterExcel::FormActivate()
{
  kHourglassGuard hourglass;
  if (parentWidget())
    FormCenterOver(this, parentWidget());
  folder_ = IniReadLastPath(kSection, QStringLiteral("MS Excel/"));
  fileName_ = U(kNoFile);
  // Forgets the workbook of an earlier showing; otherwise cancelling the open dialog would read
  // that old file again.
  chosenPath_.clear();
  lblFilename->setText(fileName_);
  lblDirectory->setText(folder_);
  lblDirectory->setCursorPosition(0);
  dlgReadFile->setDirectory(folder_);
  // The user and machine names are taken from the host anew at each showing, before a read or
  // import can start.
  importer_.BindSession(host_.UserName(), host_.MachineName());
  importer_.ResetResults();
  EnableActions(true, false);
  SetStatusText(U(kChooseFile));
}

void TfrmZorvImporterExcel::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // Each showing starts afresh; the open dialog's return is no new start.
  FormActivate();
}

// Lets the user pick a workbook and passes it to ReadFile, which sets the commands' state itself.
// The guard is needed because the method is public and can be called without going through the
// action.
void TfrmZorvImporterExcel::actReadFileExecute()
{
  if (!actReadFile->isEnabled())
    return;
  // Locks the commands before the modal open dialog starts its own event loop, so none of them can
  // run beneath it.
  EnableActions(false, false);
  DirEnsureExists(folder_);
  dlgReadFile->setDirectory(folder_);
  if (ExecModal(*dlgReadFile) == QDialog::Accepted && !dlgReadFile->selectedFiles().isEmpty())
    chosenPath_ = dlgReadFile->selectedFiles().constFirst();
  // Cancelling reads the workbook chosen before again, if any.
  if (!chosenPath_.isEmpty() && QFileInfo(chosenPath_).isFile()) {
    ReadFile(chosenPath_);
  } else {
    SetStatusText(U(kChooseFile));
    EnableActions(true, false);
  }
  BringToFrontAndRefresh();
}

// Public as well, so it checks the path itself. Once the file is known to exist, it becomes the
// current choice even if the workbook is then refused, and folder_ moves to its directory for the
// next open dialog.
void TfrmZorvImporterExcel::ReadFile(const QString &path)
{
  const QFileInfo info(path);
  if (!info.isFile()) {
    SetStatusText(U(kChooseFile));
    EnableActions(true, false);
    return;
  }
  // When called from actReadFileExecute, path refers to chosenPath_ itself and becomes absolute
  // with this assignment. info was built before and is not affected.
  chosenPath_ = info.absoluteFilePath();
  fileName_ = info.fileName();
  folder_ = info.absolutePath();
  lblFilename->setText(fileName_);
  lblDirectory->setText(folder_);
  lblDirectory->setCursorPosition(0);
  lblFilename->setCursorPosition(0);
  EnableActions(false, false);
  SetStatusText(U(kReading));
  bool passed;
  {
    // The inner block ends the wait cursor before the result is shown.
    kHourglassGuard hourglass;
    passed = importer_.ReadWorkbook(path);
  }
  SetStatusText(passed ? U(kPassed) : U(kNotEnabled));
  // A refused workbook leaves reading enabled, so that another one can be chosen at once.
  EnableActions(true, passed);
}

// Runs the import on the workbook that importer_ read last. Success, success with named rows and
// failure each give their own message, and afterwards the commands return to the state before a
// read.
void TfrmZorvImporterExcel::actImportExecute()
{
  if (!actImport->isEnabled())
    return;
  EnableActions(false, false);
  SetStatusText(U(kImporting));
  bool ok;
  {
    kHourglassGuard hourglass;
    ok = importer_.Import(ckbNormalizeNames->isChecked(), ckbAddIdentifier->isChecked());
  }
  if (ok) {
    // The folder is remembered only after a successful import; a mere read changes it for this
    // showing alone.
    IniWriteLastPath(kSection, folder_);
    // Rows not read, left out of their model or stored otherwise: no plain
    // success.
    if (importer_.NamedRows().empty()) {
      SetStatusText(U(kDone));
      MsgShowInfo(U(kDone));
    } else {
      SetStatusText(importer_.EndTitle());
      MsgShowWarning(importer_.EndText(), importer_.EndDetails());
    }
  } else {
    SetStatusText(U(kFailed));
    const QString why = importer_.LastFailure();
    // The reason is added on a line of its own, and only when importer_ has one.
    MsgShowError(U(kFailed) + QStringLiteral("\r\n") + U("Nada foi gravado.") +
                 (why.isEmpty() ? QString() : QStringLiteral("\r\n") + importer_.CleanText(why)));
  }
  SetStatusText(QString());
  // A new import needs a new read.
  EnableActions(true, false);
  BringToFrontAndRefresh();
}

void TfrmZorvImporterExcel::actHelpExecute()
{
  explorer_.OpenHelpTopic(131);
}

// Ends as rejected even after a successful import, so the dialog's result code does not tell
// whether a project was created.
void TfrmZorvImporterExcel::actCloseExecute()
{
  reject();
}

// Handles Escape here because QDialog would close at once, even while a read or import has the
// close command disabled. The key is accepted in both cases, so it goes no further.
void TfrmZorvImporterExcel::keyPressEvent(QKeyEvent *event)
{
  if (event->key() == Qt::Key_Escape) {
    if (actClose->isEnabled())
      reject();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TfrmZorvImporterExcel::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::MouseButtonPress) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    // A press with any mouse button on either path field starts the read command. trigger() does
    // nothing while the action is disabled, and the field itself does not get the press.
    if (watched == lblFilename || watched == lblDirectory) {
      actReadFile->trigger();
      return true;
    }
    // What remains is the menu bar and its title. The window handle exists only once the native
    // window is created; from there the window system carries out the drag, so no mouse moves are
    // tracked here.
    if (mouse->button() == Qt::LeftButton && windowHandle()) {
      // The borderless dialog moves by its menu bar.
      windowHandle()->startSystemMove();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
