/*
 * Drives the restore dialog around one reader whose open or closed state decides what the user may
 * do. Choosing a file opens it in the reader and fills the counts of the file. Restoring runs the
 * reader and some follow-up SQL on the host's queries inside one transaction, then hands the new
 * project to the host and colours the restored counts. EnableActions tests the reader again
 * whenever the actions come back, so restoring stays off while no backup is open. The reader is
 * closed before another file is opened, on a reset and when the dialog ends.
 */
#include "formimportbackup.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "adoquery.h"
#include "adotransaction.h"
#include "backupformparts.h"
#include "hourglassguard.h"
#include "kclasscertifyuser.h"
#include "kdbmidas_functions.h"
#include "maintenancehost.h"
#include "messageseam.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_settings.h"
#include "zodov_functions_files.h"
#include "zodov_functions_text.h"

namespace {

const char *const kNotDefined = "Não definido";
const char *const kProjectName = "Nome do projeto";
const char *const kRestoring = "Restaurando backup de projeto... Por favor aguarde";
const char *const kUpdating = "Atualizando Process Explorer com o projeto restaurado";
const char *const kRestored = "Backup de projeto restaurado com sucesso";
const char *const kChooseFile = "Favor especificar arquivo de backup para restauração";
const char *const kEnabled = "Restauração do arquivo de backup habilitada";
const char *const kReading = "Lendo conteúdo do arquivo de backup... Por favor aguarde";
// Grey covers both a count not restored yet and one that differs from the file; kAgrees is used
// only for equal counts.
const QColor kGrey(128, 128, 128);
const QColor kAgrees(46, 92, 138);

using zorvtext::U;

// Changes the text colour in a copy of the label's own palette, so its other colour roles stay as
// they are.
void Colour(QLabel *label, const QColor &color)
{
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, color);
  label->setPalette(p);
}

}  // namespace

TfrmImportBackup::TfrmImportBackup(kMaintenanceHost &host, QWidget *parent) : QDialog(parent), host_(host)
{
  setObjectName(QStringLiteral("frmImportBackup"));
  setWindowTitle(StrLetterSpaceIndent(QStringLiteral("Restaurar backup de projeto"), true, 3));
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);

  // The handler may be a member function or a lambda; with this as the context object the
  // connection ends with the dialog.
  const auto action = [this](const char *name, const QString &caption, auto handler) {
    QAction *a = backupform::Action(this, name, caption);
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  actExecute = action("actExecute", QStringLiteral("    Iniciar restauração de backup"),
                      &TfrmImportBackup::actExecuteExecute);
  actChange = action("actChange", QStringLiteral("Especificar arquivo de backup"), &TfrmImportBackup::actChangeExecute);
  actHelp = action("actHelp", QStringLiteral("Ajuda"), [this] { host_.OpenHelpTopic(131); });
  actClose = action("actClose", QStringLiteral("Retornar"), &QDialog::reject);
  const auto button = [this](const char *name, QAction *a) { return backupform::Button(this, name, a); };

  lblPath = backupform::ShowLine(QStringLiteral("lblPath"), this);
  lblFile = backupform::ShowLine(QStringLiteral("lblFile"), this);
  lblDatabaseSource = backupform::ShowLine(QStringLiteral("lblDatabaseSource"), this);
  lblDatabaseTarget = backupform::ShowLine(QStringLiteral("lblDatabaseTarget"), this);
  barExecution = new QProgressBar(this);
  barExecution->setObjectName(QStringLiteral("barExecution"));
  barExecution->hide();
  staMessage = backupform::StatusLine(this);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(backupform::Heading(QStringLiteral("Definir arquivo"), this));
  layout->addWidget(backupform::Capitals(QStringLiteral("Especificar arquivo de backup"), this));
  layout->addLayout(backupform::WhereRows(this, lblPath, lblFile, button("btnSourceChange", actChange)));
  layout->addWidget(backupform::Capitals(QStringLiteral("Conteúdo do backup"), this));
  layout->addWidget(lblDatabaseSource);
  layout->addWidget(backupform::Heading(QStringLiteral("Restaurar backup"), this));
  layout->addWidget(backupform::Capitals(QStringLiteral("Restaurar backup de projeto"), this));
  auto *counts = new QGridLayout;
  // Both count grids must be built before ResetForShow runs below, since it writes to every label
  // of txtQuant and txtQuantOK without a null test.
  backupform::AddCountRows(counts, 1, QStringLiteral("txtSource"), QStringLiteral("txtQuant"), txtQuant, this);
  auto *okGrid = new QGridLayout;
  backupform::AddCountRows(okGrid, 1, QStringLiteral("txtTarget"), QStringLiteral("txtQuantOK"), txtQuantOK, this);
  counts->addWidget(new QLabel(StrLetterSpaceIndent(QStringLiteral("Conteúdo do backup"), false, 0), this), 0, 0);
  okGrid->addWidget(new QLabel(StrLetterSpaceIndent(QStringLiteral("Conteúdo do projeto restaurado"), false, 0), this),
                    0, 0);
  auto *both = new QHBoxLayout;
  both->addLayout(counts);
  both->addSpacing(24);
  both->addLayout(okGrid);
  layout->addLayout(both);
  layout->addWidget(lblDatabaseTarget);
  layout->addWidget(barExecution);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(button("btnExecute", actExecute));
  buttons->addStretch();
  buttons->addWidget(button("btnHelp", actHelp));
  buttons->addWidget(button("btnClose", actClose));
  layout->addLayout(buttons);
  layout->addWidget(staMessage);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // The reader takes the label arrays and the bar here, so this block has to stay after the
  // widgets are created and before any backup is opened.
  reader_.SetDataSources(&host_.MainQuery(), &host_.AuxQuery(), host_.Methodology());
  reader_.SetFileCountLabels(txtQuant);
  reader_.SetProgressControls(barExecution, txtQuantOK);
  ResetForShow();
}

bool TfrmImportBackup::RestoreEnabled() const { return actExecute->isEnabled(); }

QString TfrmImportBackup::StatusText() const { return staMessage->currentMessage(); }

void TfrmImportBackup::ShowStatus(const QString &text)
{
  staMessage->showMessage(QStringLiteral("   ") + text);
  // Paints at once: the restore runs in this same thread, and an ordinary update would wait until
  // it had finished.
  staMessage->repaint();
}

void TfrmImportBackup::EnableActions(bool enabled)
{
  for (QAction *a : {actExecute, actChange, actHelp, actClose})
    a->setEnabled(enabled);
  // Switching everything on would also allow a restore with no file, for instance after a
  // cancelled file dialog; an open reader is the condition for that action.
  if (enabled && !reader_.FileOpen())
    actExecute->setEnabled(false);
}

void TfrmImportBackup::ClearFileCounts()
{
  for (QLabel *label : txtQuant)
    label->setText(QStringLiteral("---"));
  lblDatabaseSource->clear();
}

void TfrmImportBackup::ClearRestoredCounts()
{
  for (QLabel *label : txtQuantOK) {
    label->setText(QStringLiteral("---"));
    Colour(label, kGrey);
  }
  lblDatabaseTarget->clear();
}

// Shows the state without a file. The reader is not touched here, so callers close an open backup
// first; otherwise the next EnableActions(true) would allow restoring a file the dialog no longer
// names.
void TfrmImportBackup::ResetSource(bool keepRestoredCounts)
{
  ClearFileCounts();
  fileName_ = U(kNotDefined);
  lblFile->setText(QLatin1Char(' ') + fileName_);
  lblPath->setText(QLatin1Char(' ') + folder_);
  if (!keepRestoredCounts)
    ClearRestoredCounts();
  actExecute->setEnabled(false);
}

void TfrmImportBackup::ResetForShow()
{
  if (reader_.FileOpen())
    reader_.CloseBackup();
  // The remembered folder is written only after a successful restore, so merely browsing elsewhere
  // does not change where the next reset starts.
  folder_ = IniReadLastPath(backupform::kLastFolderSection, QStringLiteral("Backup/"));
  ResetSource(false);
  EnableActions(true);
  ShowStatus(U(kChooseFile));
}

void TfrmImportBackup::MarkRestoredCounts()
{
  for (size_t i = 0; i < 7; ++i) {
    QLabel *ok = txtQuantOK[i];
    // Compares the displayed texts, so both labels must be formatted alike: 1234 beside the same
    // number with a thousands separator would stay grey. The placeholder "---" never counts as
    // agreement, even when both sides show it.
    const bool agrees = ok->text() != u"---" && ok->text() == txtQuant[i]->text();
    Colour(ok, agrees ? kAgrees : kGrey);
  }
}

void TfrmImportBackup::OpenSelectedFile(const QString &path)
{
  // A path that is not a file changes nothing but the status line; a backup opened earlier stays
  // open with its counts.
  if (!QFileInfo(path).isFile()) {
    ShowStatus(U(kChooseFile));
    return;
  }
  kHourglassGuard hourglass;
  const QFileInfo info(path);
  folder_ = info.absolutePath();
  fileName_ = info.fileName();
  if (reader_.FileOpen())
    reader_.CloseBackup();
  ClearFileCounts();
  ClearRestoredCounts();
  ShowStatus(U(kReading));
  if (reader_.OpenBackup(path)) {
    lblFile->setText(QLatin1Char(' ') + fileName_);
    lblPath->setText(QLatin1Char(' ') + folder_);
    // The reader's counts start at index 1 and the labels at 0, so txtQuant[0] shows FileCounts[1]
    // and txtQuant[6] shows FileCounts[7].
    for (size_t i = 0; i < 7; ++i)
      txtQuant[i]->setText(StrFormatThousands(reader_.FileCounts[i + 1]));
    lblDatabaseSource->setText(QLatin1Char(' ') + U(kProjectName) + QStringLiteral(": ") + reader_.SourceName);
    actExecute->setEnabled(true);
    ShowStatus(U(kEnabled));
  } else {
    // A failed opening can leave the reader open. It is closed here because EnableActions(true) in
    // actChangeExecute would otherwise enable the restore.
    if (reader_.FileOpen())
      reader_.CloseBackup();
    // folder_ already points at the rejected file's folder, so the next file dialog starts there.
    ResetSource(false);
    ShowStatus(U(kChooseFile));
  }
}

void TfrmImportBackup::actChangeExecute()
{
  EnableActions(false);
  actExecute->setEnabled(false);
  DirEnsureExists(folder_);
  QFileDialog dialog(this, StrLetterSpaceIndent(actChange->text(), true, 3), folder_,
                     QStringLiteral("Arquivos de backup (*.zrv)"));
  dialog.setObjectName(QStringLiteral("dlgOpen"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // Cancelling keeps a backup that is already open, along with its counts and status text.
  if (ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    OpenSelectedFile(dialog.selectedFiles().constFirst());
  else if (!reader_.FileOpen())
    ShowStatus(U(kChooseFile));
  EnableActions(true);
}

// The restore, the clean-up of the new project and the view, all or nothing.
bool TfrmImportBackup::RestoreBackup()
{
  kAdoQuery &query = host_.MainQuery();
  kAdoQuery &aux = host_.AuxQuery();
  const kClassCertifyUser &user = host_.User();
  // The transaction is opened on the main query's connection. Each early return below skips
  // Commit, and the caller then reports that nothing was written.
  kAdoTransaction tx(query.Connection()->Database());
  if (!tx.Started())
    return false;
  if (!reader_.ImportBackup(1, QStringLiteral("0")))
    return false;
  // The id is read after ImportBackup, and the clean-up and the grant below work on that project.
  // A negative result means failure; zero affected rows is fine.
  const QString projectId = reader_.TargetDatabaseID;
  if (SqlDeleteDuplicateObjectOccs(query, aux, projectId) < 0 || SqlMigrateCreationGuids(query, projectId) < 0)
    return false;
  // The administrator sees every project; everyone else gets a view.
  if (!user.HasFullAccess()) {
    // The user gets the profile held in the current project. With no profile there, nothing is
    // granted and the restore is still committed.
    const QString profile = SqlGetUserProfileForProject(query, user.UserID, host_.CurrentProjectId());
    if (!profile.isEmpty() && !SqlGrantProjectView(query, user.UserID, profile, projectId))
      return false;
  }
  return tx.Commit();
}

void TfrmImportBackup::actExecuteExecute()
{
  // The second test also refuses a direct call while a run or the file dialog has the actions
  // switched off.
  if (!reader_.FileOpen() || !actExecute->isEnabled())
    return;
  const kClassCertifyUser &user = host_.User();
  // Both rights are required; lacking either one stops the restore before anything is changed.
  if (!user.Right(27) || !user.Right(3)) {
    MsgShowWarning(QStringLiteral("Sem permissão para restaurar backup."));
    return;
  }
  EnableActions(false);
  ClearRestoredCounts();
  ShowStatus(U(kRestoring));
  // The inner block ends the hourglass before any message box opens.
  bool ok;
  {
    kHourglassGuard hourglass;
    ok = RestoreBackup();
  }
  if (!ok) {
    ShowStatus(QString());
    // A failed run may have filled some restored counts already, and they would describe data that
    // was not kept.
    ClearRestoredCounts();
    const QString why = reader_.FailureText();
    MsgShowError(QStringLiteral("A restauração do backup falhou; nada foi gravado.") +
                 (why.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + why));
    EnableActions(true);
    return;
  }
  lblDatabaseTarget->setText(QLatin1Char(' ') + U(kProjectName) + QStringLiteral(": ") + reader_.TargetName);
  ShowStatus(U(kUpdating));
  // The view granted in RestoreBackup is new to the host, so the rights are read again before the
  // project node is added. Users with full access received no grant.
  if (!user.HasFullAccess())
    host_.ReloadRights();
  host_.AddProjectNode(reader_.TargetName, reader_.TargetDatabaseID);
  MarkRestoredCounts();
  IniWriteLastPath(backupform::kLastFolderSection, folder_);
  ShowStatus(U(kRestored) + QStringLiteral(": ") + reader_.TargetName);
  // Collects count differences, dropped columns and shortened names. The later parts begin with
  // blank lines, so when only a dropped column is reported the text starts with line breaks, which
  // trimmed() removes. None of them undoes the restore.
  QString warning = reader_.CountsWarning();
  if (!reader_.DroppedColumns().isEmpty())
    warning += QStringLiteral("\r\n\r\nColunas desconhecidas ignoradas: ") +
               reader_.DroppedColumns().join(QStringLiteral(", "));
  const QString shortened = reader_.ShortenedNamesNote();
  if (!shortened.isEmpty())
    warning += QStringLiteral("\r\n\r\n") + shortened;
  if (warning.isEmpty())
    MsgShowInfo(U(kRestored) + QStringLiteral("\r\n\r\n") + reader_.TargetName);
  else
    MsgShowWarning(QStringLiteral("Backup restaurado com diferenças: ") + reader_.TargetName +
                   QStringLiteral("\r\n\r\n") + warning.trimmed());
  EnableActions(true);
}

void TfrmImportBackup::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  if (parentWidget())
    FormCenterOver(this, parentWidget());
}

void TfrmImportBackup::keyPressEvent(QKeyEvent *event)
{
  // Escape closes only while closing is allowed. It is accepted in either case, because QDialog
  // would otherwise reject the dialog in the middle of a restore.
  if (event->key() == Qt::Key_Escape) {
    if (actClose->isEnabled())
      reject();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Accepting, rejecting and closing the window all pass through here, so the backup file is
// released whichever way the dialog ends.
void TfrmImportBackup::done(int result)
{
  if (reader_.FileOpen())
    reader_.CloseBackup();
  QDialog::done(result);
}
