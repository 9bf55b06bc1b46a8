/*
 * Lets the user pick a target file, has a builder write a Word document into it, and opens the
 * result for viewing. SetSource stores the looked-up names, each showing proposes a free file
 * name, and Publish takes one run through RunDocument: Prepare, Word start, Build, save, quit. The
 * run stays on the GUI thread, so clicks get through when ShowStatus handles pending events. The
 * handlers therefore test running_, or set abortRequested_ or closeAfterRun_ for the run to pick
 * up. dialogFileName_ is the path that gets saved; UpdateTarget keeps targetFolder_ and
 * targetFileName_ in step with it.
 */
#include "formexportmanual.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>

#include "adoquery.h"
#include "clock.h"
#include "interchangeformparts.h"
#include "kclassmsword.h"
#include "kdbmidas_functions_lookups.h"
#include "kdbmidas_functions_projects.h"
#include "kzorv_functions.h"
#include "maintenancehost.h"
#include "manualcommandhost.h"
#include "manualtexts.h"
#include "standardicons.h"
#include "messageseam.h"
#include "modelpicturehost.h"
#include "officewindowhost.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_files.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_settings.h"
#include "zodov_functions_text.h"

using namespace interchangeform;

namespace {

// Held without the dot: UpdateTarget puts the dot in itself, and the save dialog takes the same
// text as its default suffix.
const QString kExtension = QStringLiteral("docx");

// Builds the text of a message box: the common title, then each line with a break in front of it.
// Box({a, b}) gives title, break, a, break, b. No break follows the last line, so callers that
// want one add it themselves.
QString Box(std::initializer_list<QString> lines)
{
  QString out = kManualBoxTitle;
  for (const QString &line : lines)
    out += kManualBoxBreak + line;
  return out;
}

QString StartFailureText()
{
  return Box({QStringLiteral("Sistema não pôde"), QStringLiteral("abrir aplicativo Word"),
              QStringLiteral("Favor verificar se Word está instalado ")});
}

QString OpenFailureText()
{
  return Box({QStringLiteral("Word não pôde"), QStringLiteral("abrir o documento")}) + kManualBoxBreak;
}

// The closing break puts the full path on a line of its own, so the user sees which name was
// refused before choosing another.
QString SaveFailureText(const QString &file)
{
  return Box({QStringLiteral("Word não pôde"), QStringLiteral("salvar o documento")}) + kManualBoxBreak + file;
}

// One hourglass for a whole run, however often the status changes.
class RunCursor {
 public:
  RunCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~RunCursor() { QApplication::restoreOverrideCursor(); }
  // Qt keeps override cursors on a stack, and each set needs exactly one restore. A copy would
  // restore twice and take away a cursor that someone else had set.
  RunCursor(const RunCursor &) = delete;
  RunCursor &operator=(const RunCursor &) = delete;
};

}  // namespace

// The window hints leave a title bar without a close button, so the form is left through actClose
// or Escape. The publish action is not made here: a derived form makes it with MakePublishAction,
// connects it and binds it to the two publish buttons.
TfrmExportManual::TfrmExportManual(const kManualFormSetup &setup, kMaintenanceSession *session,
                                   kManualCommandHost *commands, kModelPictureHost *pictures,
                                   kOfficeWindowHost *window, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      setup_(setup),
      session_(session),
      commands_(commands),
      pictures_(pictures),
      window_(window)
{
  setObjectName(setup_.objectName);
  setFixedSize(600, 402);
  ControlSetBackground(this, QColor(117, 130, 142));
  QStyle *s = style();

  auto action = [this](const char *name, QStyle::StandardPixmap icon) {
    auto *a = new QAction(this);
    a->setObjectName(QLatin1String(name));
    a->setIcon(StandardIconFor(this, icon));
    // Adding the action to the form itself makes its shortcut work without a button, and puts it
    // in the actions() list that ApplyCaptions walks for tooltips.
    addAction(a);
    return a;
  };
  actDefineTarget = action("actDefineTarget", QStyle::SP_DialogSaveButton);
  actView = action("actView", QStyle::SP_FileDialogContentsView);
  actHelp = action("actHelp", QStyle::SP_DialogHelpButton);
  actHelp->setShortcut(QKeySequence(Qt::Key_F1));
  actClose = action("actClose", QStyle::SP_DialogCloseButton);
  actAbort = action("actAbort", QStyle::SP_BrowserStop);
  connect(actDefineTarget, &QAction::triggered, this, &TfrmExportManual::actDefineTargetExecute);
  connect(actView, &QAction::triggered, this, &TfrmExportManual::actViewExecute);
  connect(actHelp, &QAction::triggered, this, &TfrmExportManual::actHelpExecute);
  connect(actClose, &QAction::triggered, this, &TfrmExportManual::actCloseExecute);
  connect(actAbort, &QAction::triggered, this, &TfrmExportManual::actAbortExecute);

  pnlMenu = Frame(this, "pnlMenu", QRect(0, 0, 600, 48), QColor(147, 160, 172));
  // No action yet: BindPublishButtons supplies it here and for btnPublish2, so one form can switch
  // between several publish actions.
  btnPublish = Button(pnlMenu, "btnPublish", QRect(4, 4, 196, 40), nullptr);
  btnView = Button(pnlMenu, "btnView", QRect(202, 4, 196, 40), actView);
  btnHelp = Button(pnlMenu, "btnHelp", QRect(400, 4, 90, 40), actHelp);
  btnClose = Button(pnlMenu, "btnClose", QRect(492, 4, 104, 40), actClose);
  for (QToolButton *b : {btnPublish, btnView, btnHelp, btnClose})
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

  const QColor block(182, 195, 207), column(202, 215, 227);
  pnlDestination = Frame(this, "pnlDestination", QRect(8, 56, 288, 316), column);
  pnlWhere = Label(pnlDestination, "pnlWhere", QRect(4, 4, 280, 28), true, true);
  auto *targetBlock = Frame(pnlDestination, "pnlTargetBlock", QRect(4, 36, 280, 276), block);
  txtTarget = Label(targetBlock, "txtTarget", QRect(10, 8, 260, 20), true);
  txtTargetFile = Label(targetBlock, "txtTargetFile", QRect(10, 40, 260, 20));
  lblFile = new QLineEdit(targetBlock);
  lblFile->setObjectName(QStringLiteral("lblFile"));
  lblFile->setGeometry(10, 62, 260, 26);
  txtTargetPath = Label(targetBlock, "txtTargetPath", QRect(10, 100, 260, 20));
  lblPath = new QLineEdit(targetBlock);
  lblPath->setObjectName(QStringLiteral("lblPath"));
  lblPath->setGeometry(10, 122, 260, 26);
  for (QLineEdit *e : {lblFile, lblPath}) {
    // The two fields only display the target. A change has to come through the save dialog,
    // because dialogFileName_ is never read back from them.
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
  }
  btnTarget = Button(targetBlock, "btnTarget", QRect(10, 166, 260, 44), actDefineTarget);
  btnTarget->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

  pnlResultBlock = Frame(this, "pnlResultBlock", QRect(304, 56, 288, 316), column);
  pnlPublish = Label(pnlResultBlock, "pnlPublish", QRect(4, 4, 280, 28), true, true);
  auto *resultBlock = Frame(pnlResultBlock, "pnlResultInner", QRect(4, 36, 280, 276), block);
  txtResults = Label(resultBlock, "txtResults", QRect(10, 8, 260, 20), true);
  btnPublish2 = Button(resultBlock, "btnPublish2", QRect(10, 36, 260, 100), nullptr);
  btnPublish2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  btnPublish2->setIconSize(QSize(48, 48));
  // During a run the abort button stands where the second publish button was.
  btnAbort = Button(resultBlock, "btnAbort", btnPublish2->geometry(), actAbort);
  btnAbort->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  btnAbort->setIconSize(QSize(48, 48));
  // btnAbort and btnPublish2 share one rectangle, so exactly one of them may be visible;
  // SetRunning swaps them.
  btnAbort->hide();
  btnView2 = Button(resultBlock, "btnView2", QRect(10, 142, 260, 56), actView);
  btnView2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // A disabled command stays legible on the block's grey.
  for (QToolButton *b : {btnPublish2, btnView2, btnAbort, btnTarget}) {
    QPalette p = b->palette();
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(110, 120, 130));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(110, 120, 130));
    b->setPalette(p);
  }
  barExecution = new QProgressBar(resultBlock);
  barExecution->setObjectName(QStringLiteral("barExecution"));
  barExecution->setGeometry(10, 220, 260, 22);
  barExecution->setRange(0, 100);
  barExecution->hide();

  staMessage = new QStatusBar(this);
  staMessage->setObjectName(QStringLiteral("staMessage"));
  staMessage->setGeometry(0, 377, 600, 25);
  staMessage->setSizeGripEnabled(false);

  dlgSave.setAcceptMode(QFileDialog::AcceptSave);
  dlgSave.setFileMode(QFileDialog::AnyFile);
  // Qt's own dialog is a widget that the WhenMade callback below can adjust; a native dialog would
  // offer it no widgets to change.
  dlgSave.setOption(QFileDialog::DontUseNativeDialog);
  dlgSave.WhenMade([](QFileDialog &d) { SaveDialogDisableSizing(&d); });
  Q_UNUSED(s);

  // FormCreate: the remembered folder (or the data folder's "MS Word"),
  // no document yet.
  actView->setEnabled(false);
  targetFolder_ = PathEnsureTrailingBackslash(IniReadLastPath(setup_.iniSection, QStringLiteral("MS Word")));
  // A folder with no file name after it. The first UpdateTarget(true) takes its folder from here,
  // so the remembered folder is the one proposed.
  dialogFileName_ = targetFolder_;
  // Inside this constructor the virtual ApplyFormCaptions resolves to the empty base version. A
  // derived form's own captions appear only when ApplyCaptions runs again from the derived class.
  ApplyCaptions();
}

TfrmExportManual::~TfrmExportManual() = default;

// Makes the action with its icon and F2, but neither connects it to a slot nor binds it to the
// buttons; the caller does the first and BindPublishButtons the second. Its text comes from the
// form's captions.
QAction *TfrmExportManual::MakePublishAction(const char *name)
{
  auto *a = new QAction(this);
  a->setObjectName(QLatin1String(name));
  a->setIcon(StandardIconFor(this, QStyle::SP_FileIcon));
  a->setShortcut(QKeySequence(Qt::Key_F2));
  // F2 works while the focus is on the form or one of its children. If two publish actions were
  // enabled at the same time, Qt would treat F2 as ambiguous and trigger neither.
  a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(a);
  return a;
}

void TfrmExportManual::BindPublishButtons(QAction *action)
{
  for (QToolButton *b : {btnPublish, btnPublish2}) {
    // setDefaultAction adds the new action but leaves the former one in the button's list, so the
    // old ones are taken out first. actions() returns a copy, which is why removing while looping
    // works.
    for (QAction *old : b->actions())
      b->removeAction(old);
    b->setDefaultAction(action);
  }
}

void TfrmExportManual::ApplyCaptions()
{
  if (commands_ && !setup_.commandName.isEmpty())
    setWindowTitle(StrLetterSpaceTitle(commands_->CommandCaption(setup_.commandName), true));
  actDefineTarget->setText(QStringLiteral("Definir arquivo destino"));
  actView->setText(setup_.viewCaption);
  actHelp->setText(QStringLiteral("Ajuda"));
  actClose->setText(QStringLiteral("Retornar"));
  actAbort->setText(QStringLiteral("Abortar"));
  pnlWhere->setText(QStringLiteral("Definir onde"));
  pnlPublish->setText(QStringLiteral("Criar e visualizar"));
  txtTargetPath->setText(QStringLiteral("Diretório"));
  txtTargetFile->setText(QStringLiteral("Nome do arquivo"));
  // A .doc file cannot be written here: only Office Open XML is offered.
  dlgSave.setNameFilter(QStringLiteral("Documento Word (*.docx)"));
  txtTarget->setText(StrLetterSpaceTitle(QStringLiteral("Destino"), false));
  txtResults->setText(StrLetterSpaceTitle(QStringLiteral("Resultado"), false));
  dlgSave.setWindowTitle(StrLetterSpaceTitle(actDefineTarget->text(), true));
  dlgSave.setDefaultSuffix(kExtension);
  staMessage->clearMessage();
  // Runs after the shared texts so that a form can replace them, and before the tooltip loop so
  // that the tooltips show the replaced texts.
  ApplyFormCaptions();
  for (QAction *a : actions())
    a->setToolTip(a->text().trimmed());
}

// --- Entry ---------------------------------------------------------------------------------------------------------

bool TfrmExportManual::SetSource(const QString &projectId, const QString &groupId, const QString &modelId,
                                 int level)
{
  // A project is the minimum a document needs. Without one the name falls back to the "not
  // defined" text and the caller is told to stop.
  if (projectId.isEmpty()) {
    source_.DatabaseID.clear();
    source_.ProjectName = kManualNotDefined;
    MsgShowError(Box({QStringLiteral("Nenhum projeto escolhido"),
                      QStringLiteral("Escolha no Process Explorer o projeto, o grupo ou o modelo do documento ")}));
    return false;
  }
  kAdoQuery query(Connection());
  source_.DatabaseID = projectId;
  source_.ProjectName = SqlGetDatabaseName(query, projectId);
  // The level decides how much of the selection counts, whatever ids were handed in. With all
  // three ids filled, level -2 keeps only the project, -1 keeps project and group, and 0 or more
  // keeps the model too.
  if (groupId.isEmpty() || level < -1) {
    source_.GroupID.clear();
    source_.GroupName = kManualNotDefined;
  } else {
    source_.GroupID = groupId;
    source_.GroupName = SqlGetGroupName(query, groupId);
  }
  // An empty id has the same effect as too low a level: the id is cleared and the name says "not
  // defined", so a value from an earlier call cannot linger.
  if (modelId.isEmpty() || level < 0) {
    source_.ModelID.clear();
    source_.ModelName = kManualNotDefined;
  } else {
    source_.ModelID = modelId;
    source_.ModelName = SqlGetModelName(query, modelId);
  }
  return true;
}

// --- Target --------------------------------------------------------------------------------------------------------

QString TfrmExportManual::SafeBaseName()
{
  // MakeFileName belongs to the derived form and may throw. This is reached from showEvent, and an
  // exception must not travel through Qt's event handling, so anything thrown is replaced by the
  // date prefix and the project name.
  try {
    return MakeFileName();
  } catch (...) {
    return DateTimeFormatFilePrefix() + SafeFileNamePart(source_.ProjectName);
  }
}

// With propose, builds a new free name in the current folder and composes dialogFileName_ from it.
// Without, goes the other way and splits the dialogFileName_ that the user chose into folder and
// name. Both ways end by refreshing the two display fields.
void TfrmExportManual::UpdateTarget(bool propose)
{
  if (propose) {
    const QString base = SafeBaseName();
    const QString folder = PathEnsureTrailingBackslash(FolderOf(dialogFileName_).isEmpty()
                                                           ? targetFolder_
                                                           : FolderOf(dialogFileName_));
    // Counts up until the name is free. If "Plan.docx" and "Plan (1).docx" exist, n = 0 and n = 1
    // are passed over and n = 2 yields "Plan (2).docx". The number and extension go to FitFileName
    // as one separate tail, apart from the base name.
    for (int n = 0;; ++n) {
      const QString number = n > 0 ? QStringLiteral(" (%1)").arg(n) : QString();
      targetFileName_ = FitFileName(base, number + u'.' + kExtension);
      targetFolder_ = folder;
      dialogFileName_ = targetFolder_ + targetFileName_;
      if (!QFileInfo::exists(dialogFileName_))
        break;
    }
  } else {
    targetFolder_ = FolderOf(dialogFileName_);
    // Relies on FolderOf returning the leading part of the path including its separator; what
    // remains is the bare file name.
    targetFileName_ = dialogFileName_.mid(targetFolder_.size());
  }
  // The name is read from its start, the folder from its end.
  lblFile->setText(targetFileName_);
  lblFile->setCursorPosition(0);
  lblFile->setToolTip(targetFileName_);
  lblPath->setText(targetFolder_);
  lblPath->setToolTip(targetFolder_);
}

QString TfrmExportManual::CleanText(const QString &text, bool lineBreaks, bool finalPeriod) const
{
  return ::CleanText(text, lineBreaks, finalPeriod);
}

void TfrmExportManual::RunSaveDialog()
{
  // The proposed folder may not exist yet, because SaveUnder creates it only when a document is
  // saved. It is made here so that the dialog can open in it.
  DirEnsureExists(targetFolder_);
  dlgSave->setDirectory(targetFolder_);
  dlgSave->selectFile(targetFileName_);
  const int answer = ExecModal(*dlgSave);
  CloseFileDialogPopups(&*dlgSave);
  // A cancelled dialog leaves the name as it was.
  if (answer == QDialog::Accepted && !dlgSave->selectedFiles().isEmpty())
    dialogFileName_ = dlgSave->selectedFiles().constFirst();
}

void TfrmExportManual::actDefineTargetExecute()
{
  if (running_)
    return;
  RunSaveDialog();
  // Needed after a cancel as well as a choice, and harmless then: the unchanged path is split into
  // the same two halves. No number is added, so a chosen existing name stays as it is.
  UpdateTarget(false);
}

// --- Showing -------------------------------------------------------------------------------------------------------

void TfrmExportManual::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // Once per showing, not on every activation: a name the user chose in
  // the target dialog stays until the next showing or run.
  RunCursor cursor;
  if (window_ && window_->MainWindow())
    FormCenterOver(this, window_->MainWindow());
  staMessage->clearMessage();
  // Comes before the proposal because the derived form may set up here what its MakeFileName uses.
  PrepareShowing();
  // Drops a close request left from before, so that it cannot close the form after the next run.
  closeAfterRun_ = false;
  UpdateTarget(true);
}

void TfrmExportManual::keyPressEvent(QKeyEvent *event)
{
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    // Goes through the reject() below, so during a run Escape only asks for closing afterwards.
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfrmExportManual::closeEvent(QCloseEvent *event)
{
  if (running_) {
    closeAfterRun_ = true;
    // The window has to survive until Publish returns, since the run still uses its widgets and
    // members. The request is remembered and carried out at the end of Publish.
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TfrmExportManual::reject()
{
  // The run holds the form's state: closing waits until it has returned.
  if (running_) {
    closeAfterRun_ = true;
    return;
  }
  QDialog::reject();
}

// Unlike Escape or a window close, this is dropped during a run and not remembered. It calls the
// base reject() directly because running_ has been tested already.
void TfrmExportManual::actCloseExecute()
{
  if (!running_)
    QDialog::reject();
}

void TfrmExportManual::actHelpExecute()
{
  if (!running_)
    OpenHelpTopic(setup_.helpTopic);
}

// Only raises a flag; nothing is interrupted. Builders can poll it through AbortRequested(), and
// RunDocument looks at it after Prepare and again after Build. Publish clears it at the start of
// each run.
void TfrmExportManual::actAbortExecute() { abortRequested_ = true; }

// --- The run -------------------------------------------------------------------------------------------------------

QString TfrmExportManual::StatusText() const { return staMessage->currentMessage(); }

void TfrmExportManual::ShowStatus(const QString &text, int position)
{
  // Forms with boxes show the text as given; the others have its blanks normalised first.
  staMessage->showMessage(QStringLiteral("  ") + (setup_.boxes ? text : StrNormalizeBlanks(text)));
  if (position >= 0)
    barExecution->setValue(position);
  // Gives the window its turn during a run: the new text is painted and a waiting abort click or
  // Escape is delivered. Code calling ShowStatus must expect abortRequested_ and closeAfterRun_ to
  // have changed when it returns.
  QCoreApplication::processEvents();
}

void TfrmExportManual::ShowProgressBar(bool visible) { barExecution->setVisible(visible); }

// Swaps the publish and abort buttons and locks whatever could change the target or close the
// form. actView is only ever disabled here; when the run ends, Publish decides whether it comes
// back.
void TfrmExportManual::SetRunning(bool running, QAction *publishAction)
{
  running_ = running;
  btnAbort->setVisible(running);
  btnPublish2->setVisible(!running);
  if (publishAction)
    publishAction->setEnabled(!running);
  actHelp->setEnabled(!running);
  actClose->setEnabled(!running);
  actDefineTarget->setEnabled(!running);
  pnlDestination->setEnabled(!running);
  if (running)
    actView->setEnabled(false);
}

kAdoConnection *TfrmExportManual::Connection()
{
  // Null without a session, and so is Methodology().
  return session_ ? session_->MainQuery().Connection() : nullptr;
}

kClassMethodology *TfrmExportManual::Methodology() { return session_ ? session_->Methodology() : nullptr; }

// A missing command host counts as a lost connection. The box appears once per run, because
// connectionLostTold_ stays set until the next Publish, while every further call still returns
// false.
bool TfrmExportManual::ConnectionAlive()
{
  if (commands_ && commands_->RepositoryConnected())
    return true;
  if (!connectionLostTold_) {
    connectionLostTold_ = true;
    MsgShowError(Box({QStringLiteral("A conexão com o repositório foi perdida"),
                      QStringLiteral("O documento não foi salvo ")}));
  }
  return false;
}

QString TfrmExportManual::PictureFolder()
{
  // Made on first request, so a document without pictures creates no folder. The later calls of a
  // run get the same folder, and destroying the object deletes it with its contents.
  if (!pictureDir_) {
    pictureDir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zorv-manual-XXXXXX"));
    if (!pictureDir_->isValid())
      return QString();
  }
  return PathEnsureTrailingBackslash(pictureDir_->path());
}

QString TfrmExportManual::DataFile(const QString &name) const
{
  // Only the picture's header is read here; a file that is not a JPEG of a
  // sane size is left out and the document is written without it.
  constexpr qint64 kMaxBytes = 20 * 1024 * 1024;
  // Both limits are inclusive: a side of 10000 pixels passes and 10001 does not, and a file may
  // have up to 20,971,520 bytes. An empty file is refused as well.
  constexpr int kMaxSide = 10000;
  const QString path = DataKindFolder(QString()) + name;
  const QFileInfo info(path);
  if (!info.isFile() || info.size() <= 0 || info.size() > kMaxBytes)
    return QString();
  QImageReader reader(path, "jpeg");
  const QSize size = reader.size();
  if (!reader.canRead() || !size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide)
    return QString();
  return path;
}

bool TfrmExportManual::SaveUnder(kClassMSWord &word, const QString &file)
{
  // A name reaching out of its folder is never written.
  if (!FileStaysInFolder(FolderOf(file), file))
    return false;
  // The default folder is made when the first document goes there.
  DirEnsureExists(FolderOf(file));
  return word.SaveDocumentAs(file);
}

// Saves under the chosen name and, if that fails, lets the user pick another and tries once more.
// A cancelled dialog keeps the name, so the second attempt then repeats the first. On failure the
// document is closed here; on success it stays open until RunDocument quits Word.
bool TfrmExportManual::SaveWordDocument(kClassMSWord &word)
{
  ShowStatus(QStringLiteral(" Salvando o documento "), setup_.savePosition);
  try {
    if (SaveUnder(word, dialogFileName_))
      return true;
    MsgShowWarning(SaveFailureText(dialogFileName_));
    RunSaveDialog();
    // Brings folder and name into line with the new choice before the retry, so that Publish later
    // remembers the folder really used.
    UpdateTarget(false);
    if (SaveUnder(word, dialogFileName_))
      return true;
    MsgShowWarning(SaveFailureText(dialogFileName_));
    word.CloseDocument();
    return false;
  } catch (...) {
    // Nothing was written under any name: say so.
    word.CloseDocument();
    MsgShowError(Box({QStringLiteral("Nome do arquivo inválido"), QStringLiteral("O documento não foi salvo ")}));
    return false;
  }
}

// Carries one document from reading to quitting Word. Once Word has started, the steps at the end
// run for each outcome, since exceptions from Build are caught here and SaveWordDocument catches
// its own.
kManualOutcome TfrmExportManual::RunDocument(kManualDocumentBuilder &builder, kClassMSWord &word)
{
  ShowProgressBar(true);
  bool prepared = false;
  try {
    // Reading comes before Word starts, so a failed read or an early abort returns without any
    // application to shut down.
    prepared = builder.Prepare(*this);
  } catch (...) {
    MsgShowError(Box({QStringLiteral("Erro ao ler o repositório"), QStringLiteral("O documento não foi salvo ")}));
  }
  if (!prepared || abortRequested_) {
    ShowProgressBar(false);
    return abortRequested_ ? kManualOutcome::Aborted : kManualOutcome::NotSaved;
  }
  ShowStatus(QStringLiteral(" Iniciando aplicativo Word "), 0);
  // When the start fails there is nothing to quit, so this leaves without going through the
  // closing steps.
  if (!word.StartApplication(false)) {
    ShowProgressBar(false);
    MsgShowError(StartFailureText());
    return kManualOutcome::NotSaved;
  }
  kManualOutcome outcome = kManualOutcome::NotSaved;
  ShowStatus(QStringLiteral(" Criando novo documento "), 10);
  if (word.NewDocument()) {
    bool built = false;
    try {
      built = builder.Build(word, *this);
    } catch (...) {
      built = false;
      MsgShowError(Box({QStringLiteral("Erro ao escrever o documento"), QStringLiteral("O documento não foi salvo ")}));
    }
    // Tested before the build result: a builder stopped by an abort returns false too, and would
    // otherwise count as NotSaved. This is also the last look at the flag, so an abort arriving
    // during the save does not undo it.
    if (abortRequested_) {
      word.CloseDocument();
      outcome = kManualOutcome::Aborted;
    } else if (!built || !ConnectionAlive()) {
      // No box here. Either the builder or the catch above has reported the failed build, or
      // ConnectionAlive() has told of the lost connection; after a failed build the connection is
      // not asked at all.
      word.CloseDocument();
    } else if (SaveWordDocument(word)) {
      outcome = kManualOutcome::Created;
    }
  }
  ShowStatus(QStringLiteral(" Encerrando aplicativo Word "), 99);
  word.QuitApplication();
  ShowProgressBar(false);
  // Deletes the picture folder only after Word has quit, so the files exist for as long as the
  // document is open.
  pictureDir_.reset();
  return outcome;
}

// Runs the builder once and then settles the form. A call during a run, or without a builder, does
// nothing. The flags of the previous run must be cleared before RunDocument, or an old abort would
// end the new run right after Prepare.
void TfrmExportManual::Publish(kManualDocumentBuilder *builder, QAction *publishAction)
{
  if (running_ || !builder)
    return;
  runningAction_ = publishAction;
  barExecution->setValue(0);
  ShowProgressBar(true);
  abortRequested_ = false;
  connectionLostTold_ = false;
  SetRunning(true, publishAction);
  kManualOutcome outcome = kManualOutcome::NotSaved;
  {
    // The inner block ends the hourglass before the closing message boxes appear.
    RunCursor cursor;
    if (setup_.boxes) {
      // Forms with boxes use a fresh Word object for each run, destroyed at the end of this block.
      // The others reuse ownWord_, which actViewExecute shares.
      kClassMSWord word;
      outcome = RunDocument(*builder, word);
    } else {
      if (!ownWord_)
        ownWord_ = std::make_unique<kClassMSWord>();
      outcome = RunDocument(*builder, *ownWord_);
    }
  }
  lastOutcome_ = outcome;
  // Copied before UpdateTarget(true) below moves dialogFileName_ on to the next free name. After a
  // failed or aborted run the path of the last written document stays.
  if (outcome == kManualOutcome::Created)
    lastResultPath_ = dialogFileName_;
  // Has to come before the actView changes below and before the delayed close, which expects
  // running_ to be false.
  SetRunning(false, publishAction);
  if (setup_.boxes) {
    // The folder is kept and view offered after every run; view warns
    // while no document exists.
    actView->setEnabled(true);
    if (outcome == kManualOutcome::Aborted) {
      MsgShowInfo(setup_.abortText);
    } else if (outcome == kManualOutcome::Created) {
      ShowStatus(setup_.successText, 100);
      MsgShowInfo(setup_.successText);
    }
    IniWriteLastPath(setup_.iniSection, targetFolder_);
    ShowProgressBar(false);
    // These forms report through boxes, so the status line is emptied afterwards; the other forms
    // leave their result standing in it.
    ShowStatus(QString(), -1);
  } else {
    // Only a written document makes its folder worth remembering here, and only then is there
    // something to view.
    if (outcome == kManualOutcome::Created)
      IniWriteLastPath(setup_.iniSection, targetFolder_);
    actView->setEnabled(outcome == kManualOutcome::Created);
    if (outcome == kManualOutcome::Aborted)
      ShowStatus(setup_.abortText, 100);
    else if (outcome == kManualOutcome::Created)
      ShowStatus(setup_.successText, 100);
    else
      ShowStatus(QString(), 100);
    ShowProgressBar(false);
  }
  runningAction_ = nullptr;
  // The next proposal: the file just written now exists.
  if (outcome == kManualOutcome::Created)
    UpdateTarget(true);
  // Done last, when no step needs the form any more. If Escape was pressed during Build, the run
  // still finishes or aborts in its own way, and the form closes here.
  if (closeAfterRun_) {
    closeAfterRun_ = false;
    QDialog::reject();
  }
}

// --- View ----------------------------------------------------------------------------------------------------------

void TfrmExportManual::actViewExecute()
{
  if (running_)
    return;
  // Catches the empty path before the first document was created; a path under four characters is
  // treated the same way.
  if (lastResultPath_.size() < 4) {
    MsgShowWarning(OpenFailureText());
    return;
  }
  std::unique_ptr<kClassMSWord> local;
  kClassMSWord *word = nullptr;
  if (setup_.boxes) {
    // Lives until this function returns, whereas ownWord_ stays with the form.
    local = std::make_unique<kClassMSWord>();
    word = local.get();
  } else {
    if (!ownWord_)
      ownWord_ = std::make_unique<kClassMSWord>();
    word = ownWord_.get();
  }
  try {
    if (!word->StartApplication(false)) {
      MsgShowError(StartFailureText());
      return;
    }
    const QRect g = geometry();
    // Word's window gets the form's rectangle first and is then maximised; in the other order the
    // bounds would be applied to a window already maximised.
    word->SetWindowBounds(g.left(), g.top(), g.width(), g.height());
    word->MaximizeWindow();
    if (!word->OpenDocument(lastResultPath_)) {
      MsgShowWarning(OpenFailureText());
      return;
    }
    word->BringToFront();
  } catch (...) {
  }
}
