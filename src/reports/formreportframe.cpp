/*
 * Builds the fixed window that the cross-reference reports share and runs a report from it.
 * SetScope takes the project, group and model; FormShow then detects the spreadsheet layer,
 * proposes a target name and picks a scope option, in that order, because the later steps depend
 * on what the detection found. Publishing goes from actPublishExecute into the derived form's
 * BuildReport, which draws on StartRun, ScopeCondition, RunFailed and WorkbookWritten. The target
 * folder, the proposed name and the path of the last workbook are kept between runs, and viewing
 * opens that last path.
 */
#include "formreportframe.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

#include "adoquery.h"
#include "kdbmidas_functions_lookups.h"
#include "kdbmidas_functions_projects.h"
#include "kzorv_functions.h"
#include "linkopener.h"
#include "messageseam.h"
#include "reportscopehost.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_files.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_settings.h"

namespace {

// VCL colour values of the form, as 0x00BBGGRR.
QColor VclColor(int bgr)
{
  // The lowest byte is red, so 13941680 (0xD4BBB0) gives red 176, green 187 and blue 212.
  return QColor(bgr & 0xFF, bgr >> 8 & 0xFF, bgr >> 16 & 0xFF);
}

// Changes the Window role alone and keeps the widget's other palette colours. Without the
// auto-fill flag a child widget would let its parent's background show through.
void Paint(QWidget *w, int bgr)
{
  QPalette p = w->palette();
  p.setColor(QPalette::Window, VclColor(bgr));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

QFrame *Panel(QWidget *parent, const char *name, const QRect &r, int bgr)
{
  auto *f = new QFrame(parent);
  f->setObjectName(QString::fromLatin1(name));
  f->setGeometry(r);
  Paint(f, bgr);
  return f;
}

QLabel *Label(QWidget *parent, const char *name, const QRect &r, const QString &text, bool bold = false)
{
  auto *l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setGeometry(r);
  // Plain text keeps Qt from reading a caption that holds angle brackets as rich text.
  l->setTextFormat(Qt::PlainText);
  QFont f = l->font();
  f.setBold(bold);
  l->setFont(f);
  return l;
}

// Takes its width from the parent, so the panel must have its geometry before its heading is made;
// Panel sets it at creation.
QLabel *Heading(QWidget *parent, const char *name, const QString &text)
{
  QLabel *l = Label(parent, name, QRect(0, 0, parent->width(), 28), text, true);
  l->setAlignment(Qt::AlignCenter);
  Paint(l, 13941680);
  return l;
}

QLineEdit *Box(QWidget *parent, const char *name, const QRect &r)
{
  auto *e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setGeometry(r);
  e->setReadOnly(true);
  return e;
}

// The button takes its text, icon, tooltip and enabled state from the action. Several buttons can
// share one action, and enabling or disabling that action changes them together.
QToolButton *Button(QWidget *parent, const char *name, const QRect &r, QAction *action)
{
  auto *b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(r);
  b->setDefaultAction(action);
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  return b;
}

const QString kExcelMissingBox = QStringLiteral(
    " CRIAR DOCUMENTAÇÃO MS-EXCEL \r\n \r\n Sistema não pôde \r\n \r\n abrir aplicativo Excel \r\n \r\n Favor "
    "verificar se Excel está instalado ");

}  // namespace

// The queries, the methodology and the host are kept as plain pointers and never deleted here, so
// they must outlive the form. The widgets are children of the form and go with it.
TfrmReportFrame::TfrmReportFrame(kAdoQuery *reportQuery, kAdoQuery *lookupQuery, const kClassMethodology *methodology,
                                 kReportScopeHost *host, const Texts &texts, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      reportQuery_(reportQuery),
      lookupQuery_(lookupQuery),
      methodology_(methodology),
      host_(host),
      texts_(texts)
{
  // The children are placed by absolute coordinates that add up to this size, so a change here
  // means moving the panels and the status bar too.
  setFixedSize(942, 507);
  setWindowTitle(texts.caption);
  Paint(this, 13941680);

  // Adding the action to the form itself makes its shortcut work anywhere in the window, not just
  // through a button that shows it.
  const auto action = [this](const char *name, const QString &caption, QStyle::StandardPixmap icon) {
    auto *a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(caption);
    a->setIcon(style()->standardIcon(icon));
    addAction(a);
    return a;
  };
  actDefineTarget = action("actDefineTarget", QStringLiteral("Definir arquivo destino"), QStyle::SP_DialogSaveButton);
  actPublish = action("actPublish", texts.publishCaption, QStyle::SP_MediaPlay);
  actPublish->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)});
  actView = action("actView", QStringLiteral("Visualizar resultado"), QStyle::SP_FileDialogContentsView);
  actView->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  // There is nothing to view until a run succeeds; actPublishExecute turns this on.
  actView->setEnabled(false);
  actHelp = action("actHelp", QStringLiteral("Ajuda"), QStyle::SP_DialogHelpButton);
  actHelp->setShortcut(QKeySequence(Qt::Key_F1));
  actClose = action("actClose", QStringLiteral("Retornar"), QStyle::SP_DialogCloseButton);
  actClose->setShortcut(QKeySequence(Qt::Key_Escape));
  actAbort = action("actAbort", QStringLiteral("Abortar"), QStyle::SP_BrowserStop);
  connect(actDefineTarget, &QAction::triggered, this, &TfrmReportFrame::actDefineTargetExecute);
  connect(actPublish, &QAction::triggered, this, &TfrmReportFrame::actPublishExecute);
  connect(actView, &QAction::triggered, this, &TfrmReportFrame::actViewExecute);
  connect(actHelp, &QAction::triggered, this, &TfrmReportFrame::actHelpExecute);
  connect(actClose, &QAction::triggered, this, &TfrmReportFrame::actCloseExecute);

  pnlMenu = Panel(this, "pnlMenu", QRect(0, 0, 942, 40), 15720917);
  // Lays the buttons out from the right edge: close takes 110 pixels and starts at 832, then
  // publish, view and help take 180 each and start at 652, 472 and 292.
  int x = 942;
  for (QAction *a : {actClose, actPublish, actView, actHelp}) {
    x -= a == actClose ? 110 : 180;
    // Replaces the shared name by one derived from the action: actClose gives btnClose.
    Button(pnlMenu, "btnMenu", QRect(x, 4, a == actClose ? 104 : 174, 32), a)
        ->setObjectName(QStringLiteral("btn") + a->objectName().mid(3));
  }

  QFrame *frame = Panel(this, "pnlFrame", QRect(4, 44, 934, 436), 14725515);
  // Four columns with 4-pixel gaps start at 4, 236, 468 and 700. The last one is 2 pixels
  // narrower.
  const int w = 228;
  pnlScope = Panel(frame, "pnlScope", QRect(4, 4, w, 428), 15720917);
  pnlDestination = Panel(frame, "pnlDestination", QRect(8 + w, 4, w, 428), 15720917);
  pnlMaster = Panel(frame, "pnlMaster", QRect(12 + 2 * w, 4, w, 428), 15720917);
  pnlResult = Panel(frame, "pnlResult", QRect(16 + 3 * w, 4, w - 2, 428), 15720917);
  Heading(pnlScope, "pnlWhat", QStringLiteral("Definir o quê"));
  Heading(pnlDestination, "pnlWhere", QStringLiteral("Definir onde"));
  pnlHow = Heading(pnlMaster, "pnlHow", QStringLiteral("Definir como"));
  Heading(pnlResult, "pnlPublish", QStringLiteral("Criar e visualizar"));

  Label(pnlScope, "txtSource", QRect(10, 40, 200, 20), StrLetterSpaceTitle(QStringLiteral("Escopo"), false), true);
  txtSourceScope = Label(pnlScope, "txtSourceScope", QRect(10, 66, 208, 20), QString());
  lblSource = Box(pnlScope, "lblSource", QRect(10, 88, 208, 24));
  rdbDatabase = new QRadioButton(QStringLiteral("Todo o projeto"), pnlScope);
  rdbGroup = new QRadioButton(QStringLiteral("Todo o grupo"), pnlScope);
  rdbModelList = new QRadioButton(QStringLiteral("Modelo e abaixo"), pnlScope);
  rdbModelSingle = new QRadioButton(QStringLiteral("Modelo"), pnlScope);
  int y = 130;
  // The four options share one parent, which makes Qt treat them as mutually exclusive without a
  // button group.
  for (QRadioButton *rb : {rdbDatabase, rdbGroup, rdbModelList, rdbModelSingle}) {
    rb->setGeometry(14, y, 200, 24);
    y += 28;
  }
  rdbDatabase->setObjectName(QStringLiteral("rdbDatabase"));
  rdbGroup->setObjectName(QStringLiteral("rdbGroup"));
  rdbModelList->setObjectName(QStringLiteral("rdbModelList"));
  rdbModelSingle->setObjectName(QStringLiteral("rdbModelSingle"));
  // The clicked signal comes from the user, not from setChecked, so code that selects an option
  // has to call the handler itself, as SelectDefaultScope does.
  connect(rdbDatabase, &QRadioButton::clicked, this, &TfrmReportFrame::rdbDatabaseClick);
  connect(rdbGroup, &QRadioButton::clicked, this, &TfrmReportFrame::rdbGroupClick);
  connect(rdbModelList, &QRadioButton::clicked, this, &TfrmReportFrame::rdbModelListClick);
  connect(rdbModelSingle, &QRadioButton::clicked, this, &TfrmReportFrame::rdbModelSingleClick);

  Label(pnlDestination, "txtTarget", QRect(10, 40, 200, 20), StrLetterSpaceTitle(QStringLiteral("Destino"), false),
        true);
  Label(pnlDestination, "txtTargetFile", QRect(10, 66, 208, 20), QStringLiteral("Nome do arquivo"));
  lblFile = Box(pnlDestination, "lblFile", QRect(10, 88, 208, 24));
  Label(pnlDestination, "txtTargetPath", QRect(10, 122, 208, 20), QStringLiteral("Diretório"));
  lblPath = Box(pnlDestination, "lblPath", QRect(10, 144, 208, 24));
  btnDefineTarget = Button(pnlDestination, "btnDefineTarget", QRect(10, 180, 208, 32), actDefineTarget);

  Label(pnlResult, "txtResults", QRect(10, 40, 200, 20), StrLetterSpaceTitle(QStringLiteral("Resultado"), false),
        true);
  btnPublish2 = Button(pnlResult, "btnPublish2", QRect(10, 70, 206, 32), actPublish);
  btnView2 = Button(pnlResult, "btnView2", QRect(10, 110, 206, 32), actView);
  // Generation cannot be interrupted: the button only shows that it runs.
  btnAbort = Button(pnlResult, "btnAbort", btnPublish2->geometry(), actAbort);
  // It lies exactly over btnPublish2 and was created later, so showing it covers the publish
  // button during a run.
  btnAbort->hide();
  barExecution = new QProgressBar(pnlResult);
  barExecution->setObjectName(QStringLiteral("barExecution"));
  barExecution->setGeometry(10, 156, 206, 20);
  barExecution->setTextVisible(false);
  // Positions are thousandths of the run; reports pass values from 0 to 1000.
  barExecution->setRange(0, 1000);
  barExecution->hide();

  staMessage = new QStatusBar(this);
  staMessage->setObjectName(QStringLiteral("staMessage"));
  staMessage->setGeometry(0, 484, 942, 23);
  staMessage->setSizeGripEnabled(false);

  dlgSave = new QFileDialog(this);
  dlgSave->setObjectName(QStringLiteral("dlgSave"));
  dlgSave->setOption(QFileDialog::DontUseNativeDialog);
  dlgSave->setAcceptMode(QFileDialog::AcceptSave);
  dlgSave->setFileMode(QFileDialog::AnyFile);
  dlgSave->setWindowTitle(StrLetterSpaceTitle(QStringLiteral("Definir arquivo destino"), true));
  // The workbook layer writes .xlsx only.
  dlgSave->setNameFilters({QStringLiteral("Arquivos Excel 2007 ou superior (*.xlsx)")});
  // Appended when the user types a name without an extension.
  dlgSave->setDefaultSuffix(QStringLiteral("xlsx"));
  SaveDialogDisableSizing(dlgSave);

  // The folder keeps a trailing slash throughout, because TargetFile and the existence test simply
  // join folder and name.
  targetFolder_ = IniReadLastPath(texts.iniSection, QStringLiteral("MS Excel\\"));
  if (!targetFolder_.endsWith(QLatin1Char('/')))
    targetFolder_ += QLatin1Char('/');
  dlgSave->setDirectory(targetFolder_);
}

TfrmReportFrame::~TfrmReportFrame() = default;

// The scope should be set before the form is shown: each show event detects the spreadsheet layer
// again, proposes a fresh name and selects the default scope.
void TfrmReportFrame::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  FormShow();
  if (parentWidget())
    FormCenterOver(this, parentWidget());
}

// Level decides how much of the selection counts: 0 or more admits group and model, -1 the group
// only, anything lower just the project. With level -1 a given model id is dropped and both model
// options are disabled. A missing project fails before the group and model are looked at.
bool TfrmReportFrame::SetScope(const QString &projectId, const QString &groupId, const QString &modelId, int level)
{
  static const QString kNotDefined = QStringLiteral("NOT DEFINED");
  if (projectId.isEmpty()) {
    projectId_.clear();
    projectName_ = kNotDefined;
    rdbDatabase->setEnabled(false);
    MsgShowError(texts_.messageTitle + QStringLiteral("\r\n \r\n Selecione um projeto no explorador \r\n \r\n "
                                                      "para gerar o relatório "));
    return false;
  }
  projectId_ = projectId;
  projectName_ = SqlGetDatabaseName(*lookupQuery_, projectId);
  rdbDatabase->setEnabled(true);
  // Both the id and the level must agree. When they do not, the id is emptied and the name becomes
  // the placeholder, so a selection from an earlier call does not linger.
  const bool group = !groupId.isEmpty() && level >= -1;
  groupId_ = group ? groupId : QString();
  groupName_ = group ? SqlGetGroupName(*lookupQuery_, groupId) : kNotDefined;
  rdbGroup->setEnabled(group);
  const bool model = !modelId.isEmpty() && level >= 0;
  modelId_ = model ? modelId : QString();
  modelName_ = model ? SqlGetModelName(*lookupQuery_, modelId) : kNotDefined;
  rdbModelSingle->setEnabled(model);
  rdbModelList->setEnabled(model);
  return true;
}

// Reads the radio buttons at the moment of the call. The three ids are filled in whichever option
// is checked; kind tells which of them counts, and it keeps its initial value when the whole
// project is chosen.
kReportScope TfrmReportFrame::Scope() const
{
  kReportScope s;
  s.projectId = projectId_;
  s.groupId = groupId_;
  s.modelId = modelId_;
  s.filter = host_ ? host_->ModelFilter() : nullptr;
  if (rdbModelSingle->isChecked()) {
    s.kind = kReportScope::ModelSingle;
  } else if (rdbModelList->isChecked()) {
    s.kind = kReportScope::ModelList;
    // The subtree is asked from the host on each call. Without a host it shrinks to the model
    // itself.
    s.subtree = host_ ? host_->GetModelSubtreeIdList(modelId_) : QStringList{modelId_};
  } else if (rdbGroup->isChecked()) {
    s.kind = kReportScope::Group;
  }
  return s;
}

// The single-model text is also the answer when none of the four options is checked.
QString TfrmReportFrame::ScopeCaption() const
{
  for (QRadioButton *rb : {rdbDatabase, rdbGroup, rdbModelList})
    if (rb->isChecked())
      return rb->text();
  return rdbModelSingle->text();
}

// Detection comes first: UpdateTargetFile needs the extension it sets, and the ScopeChanged hook
// reached through SelectDefaultScope may read ExcelAvailable to decide whether publishing is
// possible.
void TfrmReportFrame::FormShow()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  staMessage->clearMessage();
  excelAvailable_ = DetectExcel();
  UpdateTargetFile(true);
  SelectDefaultScope();
  actDefineTarget->setEnabled(excelAvailable_);
  lblFile->setEnabled(excelAvailable_);
  QApplication::restoreOverrideCursor();
}

// Starts the layer just to see whether it can, then quits it in either case. The result also sets
// the extension that proposed names get.
bool TfrmReportFrame::DetectExcel()
{
  const bool started = Excel.StartApplication(false) == 1;
  defaultExtension_ = started ? QStringLiteral("xlsx") : QStringLiteral("*");
  if (!started)
    MsgShowWarning(QStringLiteral("Sistema não detectou o MS-Excel em seu computador"));
  Excel.QuitApplication();
  return started;
}

// Works in two directions. With true it proposes an unused name and hands it to the dialog; with
// false it takes over what the dialog has selected, and keeps the old target if there is no
// selection. Both end by refreshing the two boxes.
void TfrmReportFrame::UpdateTargetFile(bool proposeNew)
{
  if (proposeNew) {
    const QString base = DateTimeFormatFilePrefix() + FileNameSanitize(projectName_);
    // Tries the bare name first and then numbered ones until no such file exists: base.xlsx, base
    // (1).xlsx, base (2).xlsx.
    for (int n = 0;; ++n) {
      targetFileName_ = base + (n > 0 ? QStringLiteral(" (%1)").arg(n) : QString()) + QLatin1Char('.') + defaultExtension_;
      if (!QFileInfo::exists(targetFolder_ + targetFileName_))
        break;
    }
    // Pointed again only at another folder: each pointing makes the dialog
    // watch and list the folder and its parent anew, in the background.
    if (QDir(targetFolder_) != dlgSave->directory())
      dlgSave->setDirectory(targetFolder_);
    dlgSave->selectFile(targetFolder_ + targetFileName_);
  } else if (!dlgSave->selectedFiles().isEmpty()) {
    const QFileInfo chosen(dlgSave->selectedFiles().constFirst());
    targetFileName_ = chosen.fileName();
    // absolutePath drops the slash that the joined target path needs.
    targetFolder_ = chosen.absolutePath() + QLatin1Char('/');
  }
  lblFile->setText(targetFileName_);
  lblPath->setText(QDir::toNativeSeparators(targetFolder_));
}

// Takes the first enabled option in the order model and below, group, project. The single model is
// never a default. With none enabled nothing is selected and ScopeChanged is not called.
void TfrmReportFrame::SelectDefaultScope()
{
  for (QRadioButton *rb : {rdbModelList, rdbGroup, rdbDatabase}) {
    if (!rb->isEnabled())
      continue;
    rb->setChecked(true);
    rb->setFocus();
    if (rb == rdbModelList)
      rdbModelListClick();
    else if (rb == rdbGroup)
      rdbGroupClick();
    else
      rdbDatabaseClick();
    return;
  }
}

// Common end of the four option handlers: shows the option and the name it applies to, then lets
// the derived form refill whatever depends on the scope.
void TfrmReportFrame::ScopeClick(QRadioButton *option, const QString &name)
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  txtSourceScope->setText(option->text());
  lblSource->setText(name);
  ScopeChanged();
  QApplication::restoreOverrideCursor();
}

void TfrmReportFrame::rdbDatabaseClick() { ScopeClick(rdbDatabase, projectName_); }
void TfrmReportFrame::rdbGroupClick() { ScopeClick(rdbGroup, groupName_); }
// This option and the single model show the same name; the caption above it tells them apart.
void TfrmReportFrame::rdbModelListClick() { ScopeClick(rdbModelList, modelName_); }
void TfrmReportFrame::rdbModelSingleClick() { ScopeClick(rdbModelSingle, modelName_); }

void TfrmReportFrame::actDefineTargetExecute()
{
  // The dialog is pointed at the folder only when that folder exists or could be created.
  if (DirEnsureExists(targetFolder_))
    dlgSave->setDirectory(targetFolder_);
  ExecModal(*dlgSave);
  UpdateTargetFile(false);
}

// Locks the form for a run and unlocks it afterwards. The view action is only switched off here,
// since its state afterwards depends on the outcome, which the caller knows.
void TfrmReportFrame::SetBusy(bool busy)
{
  barExecution->setVisible(busy);
  btnAbort->setVisible(busy);
  for (QAction *a : {actPublish, actHelp, actClose})
    a->setEnabled(!busy);
  if (busy)
    actView->setEnabled(false);
  for (QWidget *w : {static_cast<QWidget *>(pnlScope), static_cast<QWidget *>(pnlDestination),
                     static_cast<QWidget *>(pnlMaster)})
    w->setEnabled(!busy);
}

// Wraps one run: lock the form, make the target folder, let BuildReport do the work, report
// success and unlock. A failed BuildReport gets no box here, so it has to tell the user itself. A
// right of 0 skips the check, but without a host nothing runs.
void TfrmReportFrame::actPublishExecute()
{
  // The right is read again: a disabled command is not the only way in.
  if (!host_ || (texts_.right > 0 && !host_->HasRight(texts_.right)))
    return;
  // Must be read before SetBusy(true), which disables the view action.
  const bool viewable = actView->isEnabled();
  barExecution->setValue(0);
  SetBusy(true);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  DirEnsureExists(targetFolder_);
  const bool ok = BuildReport();
  // Restored before the success box opens, so the user does not answer it under a wait cursor.
  QApplication::restoreOverrideCursor();
  if (ok) {
    actView->setEnabled(true);
    ShowProgress(texts_.finishedText, 1000);
    MsgShowInfo(texts_.messageTitle + texts_.successText);
    // The folder is remembered for the next session after a success only.
    IniWriteLastPath(texts_.iniSection, targetFolder_);
  }
  SetBusy(false);
  // A failed run leaves "view" as it was: the last workbook is still there.
  actView->setEnabled(ok || viewable);
  staMessage->showMessage(QStringLiteral(" "));
}

// The file just saved now exists, so the new proposal differs from it and a second run does not
// overwrite the first.
void TfrmReportFrame::WorkbookWritten(const QString &path)
{
  lastGeneratedFile_ = path;
  UpdateTargetFile(true);
}

void TfrmReportFrame::ShowExcelMissing()
{
  MsgShowInfo(kExcelMissingBox);
}

// After a true result the caller has to end the run with Excel.QuitApplication or RunFailed.
bool TfrmReportFrame::StartRun()
{
  if (Excel.StartApplication(true) != 1) {
    ShowExcelMissing();
    return false;
  }
  Excel.SetWindowBounds(x(), y(), width(), height());
  Excel.MaximizeWindow();
  return true;
}

// The constant false lets a caller write "return RunFailed(...)". It is also used before StartRun,
// when a query fails. An empty reason leaves just the general text.
bool TfrmReportFrame::RunFailed(const QString &why)
{
  static const QString kExportError = QStringLiteral("Erro ao exportar relatório para Excel");
  Excel.QuitApplication();
  MsgShowError(why.isEmpty() ? kExportError : kExportError + QStringLiteral("\r\n \r\n ") + why);
  return false;
}

// Goes through lookupQuery_, so after a false result that query's LastError holds the reason. The
// added values must be bound in the order of the marks in sql.
bool TfrmReportFrame::ScopeCondition(const QString &column, QString &sql, QVariantList &binds)
{
  return ReportScopeCondition(*lookupQuery_, Scope(), column, sql, binds);
}

void TfrmReportFrame::actViewExecute()
{
  // An empty path means no run has succeeded in this form yet; anything under four characters is
  // treated the same way.
  if (lastGeneratedFile_.size() < 4) {
    MsgShowWarning(texts_.messageTitle + QStringLiteral("\r\n \r\n Sistema não pôde \r\n \r\n abrir arquivo Excel "));
    return;
  }
  if (Excel.StartApplication(true) != 1) {
    ShowExcelMissing();
    return;
  }
  // The start was just a check that the application is there; the layer itself does not open the
  // workbook.
  Excel.QuitApplication();
  // The desktop's spreadsheet program shows the workbook.
  if (!QFileInfo(lastGeneratedFile_).isFile()) {
    ShowPlainMessage(QStringLiteral("File not found: ") + lastGeneratedFile_);
    return;
  }
  OpenLinkThroughDesktop(QUrl::fromLocalFile(lastGeneratedFile_));
}

void TfrmReportFrame::actHelpExecute()
{
  OpenHelpTopic(texts_.helpTopic);
}

void TfrmReportFrame::actCloseExecute()
{
  reject();
}

// A negative position changes the text and leaves the bar where it is. The probe still receives
// that raw position, and the text with its two leading blanks.
void TfrmReportFrame::ShowProgress(const QString &text, int position)
{
  staMessage->showMessage(QStringLiteral("  ") + text);
  if (position >= 0)
    barExecution->setValue(position);
  if (ProgressProbe)
    ProgressProbe(QStringLiteral("  ") + text, position);
  // Repaints only: a click cannot start anything while a run goes on.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The quoting is done for its escaping alone, so the quote marks are taken out again, including
// those the text had itself. Line breaks turn into blanks before pairs are merged, so a blank next
// to a break ends up as one. Merging is a single pass: four blanks become two.
QString TfrmReportFrame::CleanCellText(const QString &text)
{
  QString t = StrQuoteExportField(text, true);
  t.remove(QLatin1Char('"'));
  t.replace(QLatin1Char('\n'), QLatin1Char(' '));
  t.replace(QStringLiteral("  "), QStringLiteral(" "));
  return t;
}
