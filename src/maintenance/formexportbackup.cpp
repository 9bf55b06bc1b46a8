/*
 * Lets the user pick a project and a target file, checks the project's integrity and writes it to
 * a backup, for one project or for all those listed. PrepareSourceProjects fills the tree; a
 * change of selection sets selectedId_ and selectedName_ and proposes a free file name, which
 * BackupSelected then reads. The run for all projects steps through the tree and calls the
 * single-project handler each time. While allProjects_ is set, that handler gathers failures in
 * failed_ instead of reporting each result, and one message closes the run.
 */
#include "formexportbackup.h"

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
#include <QTreeWidget>
#include <QVBoxLayout>

#include "adoquery.h"
#include "backupformparts.h"
#include "backupwriter.h"
#include "hourglassguard.h"
#include "kclasscertifyuser.h"
#include "kclassfile.h"
#include "kclassproject.h"
#include "kdbmidas_functions.h"
#include "maintenancehost.h"
#include "messageseam.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_files.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_settings.h"
#include "zodov_functions_text.h"

namespace {

const char *const kChecking = "Verificando a integridade do projeto antes de iniciar backup...";
const char *const kCreating = "Criando backup do projeto selecionado... Por favor aguarde";
const char *const kCreated = "Backup de projeto criado com sucesso";
const char *const kCreatedMany = "Múltiplos arquivos de backup criados com sucesso";
const char *const kWarning1 =
    "IMPORTANTE MENSAGEM DO SISTEMA \r\n\r\n\r\n POR FAVOR LEIA AS PRÓXIMAS INSTRUÇÕES COM ATENÇÃO";
const char *const kWarning2 =
    "O arquivo de backup foi criado com baixa integridade \r\n\r\n\r\n Por favor gere novo backup do projeto";
const char *const kNotConsolidated =
    "O backup não foi criado: a verificação de integridade do projeto falhou e nenhum arquivo foi gravado.";
// Passed to the user's Right() check before each backup.
constexpr int kRightBackup = 28;

using zorvtext::U;

}  // namespace

TfrmExportBackup::TfrmExportBackup(kMaintenanceHost &host, QWidget *parent) : QDialog(parent), host_(host)
{
  setObjectName(QStringLiteral("frmExportBackup"));
  setWindowTitle(StrLetterSpaceIndent(QStringLiteral("Criar backup de projeto"), true, 3));
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);

  // The handler is generic, so a member function of this class, QDialog's reject slot and a lambda
  // can all be connected the same way. The actions must exist before the layout is built, because
  // the buttons are made from them.
  const auto action = [this](const char *name, const QString &caption, auto handler) {
    QAction *a = backupform::Action(this, name, caption);
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  actBackupProject = action("actBackupProject", QStringLiteral("   Iniciar backup de projeto"),
                            &TfrmExportBackup::actBackupProjectExecute);
  actBackupFull = action("actBackupFull", QStringLiteral("Backup de todos os projetos"),
                         &TfrmExportBackup::actBackupFullExecute);
  actChange = action("actChange", QStringLiteral("Especificar arquivo de backup"), &TfrmExportBackup::actChangeExecute);
  actHelp = action("actHelp", QStringLiteral("Ajuda"), [this] { host_.OpenHelpTopic(130); });
  actClose = action("actClose", QStringLiteral("Retornar"), &QDialog::reject);
  const auto button = [this](const char *name, QAction *a) { return backupform::Button(this, name, a); };

  treDatabase = new QTreeWidget(this);
  treDatabase->setObjectName(QStringLiteral("treDatabase"));
  treDatabase->setHeaderHidden(true);
  treDatabase->setRootIsDecorated(false);
  treDatabase->setToolTip(QStringLiteral("Selecionar um projeto para backup"));
  treDatabase->setMinimumHeight(160);
  connect(treDatabase, &QTreeWidget::currentItemChanged, this, [this] { treDatabaseChange(); });

  lblPath = backupform::ShowLine(QStringLiteral("lblPath"), this);
  lblFile = backupform::ShowLine(QStringLiteral("lblFile"), this);
  barExecution = new QProgressBar(this);
  barExecution->setObjectName(QStringLiteral("barExecution"));
  barExecution->setRange(0, 100);
  barExecution->hide();
  staMessage = backupform::StatusLine(this);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(backupform::Heading(QStringLiteral("Definir projeto"), this));
  layout->addWidget(backupform::Capitals(QStringLiteral("Selecionar um projeto"), this));
  layout->addWidget(new QLabel(QStringLiteral("Nome do projeto ZORV"), this));
  layout->addWidget(treDatabase);
  layout->addWidget(backupform::Heading(QStringLiteral("Definir arquivo"), this));
  layout->addLayout(backupform::WhereRows(this, lblPath, lblFile, button("btnTarget", actChange)));
  layout->addWidget(backupform::Heading(QStringLiteral("Criar backup"), this));
  layout->addWidget(backupform::Capitals(QStringLiteral("Conteúdo do backup"), this));
  auto *counts = new QGridLayout;
  backupform::AddCountRows(counts, 0, QStringLiteral("txtSource"), QStringLiteral("txtQuant"), txtQuant, this);
  layout->addLayout(counts);
  layout->addWidget(barExecution);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(button("btnExecute", actBackupProject));
  buttons->addWidget(button("SpeedButton2", actBackupFull));
  buttons->addStretch();
  buttons->addWidget(button("btnHelp", actHelp));
  buttons->addWidget(button("btnClose", actClose));
  layout->addLayout(buttons);
  layout->addWidget(staMessage);
  // The window follows the layout's size hint and cannot be resized by hand. It therefore grows
  // and shrinks as the progress bar is shown and hidden.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Runs last because it writes to the two labels. Backup.zrv is only a starting name: selecting a
  // project replaces it and keeps the folder.
  SetTargetPath(QDir(IniReadLastPath(backupform::kLastFolderSection, QStringLiteral("Backup/"))).filePath(QStringLiteral("Backup.zrv")));
}

QString TfrmExportBackup::TargetPath() const { return QDir(folder_).filePath(fileName_); }

// Splits the path into an absolute folder and a file name, which TargetPath joins again:
// "/data/Backup/Loja.zrv" gives "/data/Backup" and "Loja.zrv". The labels carry a leading blank
// for display, so code should read folder_ and fileName_, not the label texts.
void TfrmExportBackup::SetTargetPath(const QString &path)
{
  const QFileInfo info(path);
  folder_ = info.absolutePath();
  fileName_ = info.fileName();
  lblPath->setText(QLatin1Char(' ') + folder_);
  lblFile->setText(QLatin1Char(' ') + fileName_);
}

QString TfrmExportBackup::StatusText() const { return staMessage->currentMessage(); }

bool TfrmExportBackup::BackupEnabled() const { return actBackupProject->isEnabled(); }

void TfrmExportBackup::ShowStatus(const QString &text)
{
  staMessage->showMessage(QStringLiteral("   ") + text);
  // Painted at once, since the backup that follows runs in this same call and an ordinary update
  // would wait for the event loop.
  staMessage->repaint();
}

void TfrmExportBackup::EnableActions(bool enabled)
{
  for (QAction *a : {actBackupProject, actBackupFull, actChange, actHelp, actClose})
    a->setEnabled(enabled);
  // A first item without the enabled flag is the "No Database" entry. The two backup actions then
  // stay off even when everything else is enabled, so the tree must be filled before this is
  // called.
  if (enabled && treDatabase->topLevelItemCount() > 0 &&
      !(treDatabase->topLevelItem(0)->flags() & Qt::ItemIsEnabled)) {
    actBackupProject->setEnabled(false);
    actBackupFull->setEnabled(false);
  }
}

bool TfrmExportBackup::PrepareSourceProjects(const QString &projectId)
{
  // Clearing and filling the tree would otherwise fire currentItemChanged on a half-built list.
  // The block lasts until the method returns, so setCurrentItem below is silent too and
  // treDatabaseChange has to be called by hand.
  const QSignalBlocker block(treDatabase);
  treDatabase->clear();
  selectedId_.clear();
  selectedName_.clear();
  kAdoQuery &query = host_.MainQuery();
  const kClassCertifyUser &user = host_.User();
  QTreeWidgetItem *preferred = nullptr;
  if (SqlOpenQuery(query, QStringLiteral("SELECT Name, DatabaseID FROM dbDatabase ORDER BY Name ASC"))) {
    for (; !query.Eof(); query.Next()) {
      const QString id = query.Field(1).toString();
      // The projects the explorer lists for this user, and only those.
      if (!user.CanListProject(id))
        continue;
      auto *item = new QTreeWidgetItem(treDatabase, {query.Field(0).toString()});
      item->setData(0, Qt::UserRole, id);
      if (id == projectId && !preferred)
        preferred = item;
    }
  }
  if (treDatabase->topLevelItemCount() == 0) {
    auto *none = new QTreeWidgetItem(treDatabase, {QStringLiteral("No Database")});
    // Without flags the entry can be neither selected nor enabled, and EnableActions and
    // treDatabaseChange recognise it by that. selectedId_ stays empty, so no backup can start.
    none->setFlags(Qt::NoItemFlags);
    treDatabase->setEnabled(false);
    EnableActions(true);
    return true;
  }
  treDatabase->setEnabled(true);
  EnableActions(true);
  // A requested project that is not in the list, perhaps because the user may not list it, falls
  // back to the first entry.
  treDatabase->setCurrentItem(preferred ? preferred : treDatabase->topLevelItem(0));
  treDatabaseChange();
  return true;
}

void TfrmExportBackup::treDatabaseChange()
{
  QTreeWidgetItem *item = treDatabase->currentItem();
  if (!item || !(item->flags() & Qt::ItemIsEnabled))
    return;
  selectedId_ = item->data(0, Qt::UserRole).toString();
  selectedName_ = item->text(0);
  // The name is proposed anew at every change of project, so a file name chosen by hand lasts only
  // until another project is selected. The folder is kept.
  UpdateTargetFile(selectedName_);
}

// "yyyy-mmdd-Name.zrv" in the folder in use; " (1)", " (2)" ... while taken.
void TfrmExportBackup::UpdateTargetFile(const QString &projectName)
{
  const QString base = DateTimeFormatFilePrefix() + FileNameSanitize(projectName);
  QString name = base + QStringLiteral(".zrv");
  // With "Loja.zrv" and "Loja (1).zrv" already present after the date prefix, n = 1 gives the
  // taken " (1)", n = 2 gives " (2)", and the test then ends the loop.
  for (int n = 1; QFileInfo::exists(QDir(folder_).filePath(name)) && n < 100000; ++n)
    name = base + QStringLiteral(" (%1).zrv").arg(n);
  SetTargetPath(QDir(folder_).filePath(name));
}

void TfrmExportBackup::actChangeExecute()
{
  DirEnsureExists(folder_);
  QFileDialog dialog(this, StrLetterSpaceIndent(actChange->text(), true, 3), folder_,
                     QStringLiteral("Arquivos de backup (*.zrv)"));
  dialog.setObjectName(QStringLiteral("dlgSave"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("zrv"));
  dialog.selectFile(TargetPath());
  // Cancelling leaves the target as it was. A name typed without an extension gets the default
  // suffix zrv.
  if (ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    SetTargetPath(dialog.selectedFiles().constFirst());
}

// There are two kinds of false. With failure_ filled, the integrity step failed and no file was
// written; with failure_ still empty, writing the file failed. The caller must clear failure_
// beforehand, because it tells the two apart by that text.
bool TfrmExportBackup::BackupSelected()
{
  kAdoQuery &query = host_.MainQuery();
  const QString id = selectedId_;
  kHourglassGuard hourglass;
  barExecution->setValue(0);
  barExecution->show();
  for (QLabel *label : txtQuant)
    label->setText(QStringLiteral("---"));
  ShowStatus(U(kChecking));
  kClassProject project;
  // The project works on the same query object whose LastError is read below, so the database's
  // own message can be added to the refusal.
  project.SetQuery(&query);
  // A file written after a failed consolidation would miss the definitions
  // still owned elsewhere: nothing is written, and the user is told why.
  if (!project.Consolidate(id)) {
    barExecution->hide();
    failure_ = U(kNotConsolidated);
    const QString error = query.LastError().trimmed();
    if (!error.isEmpty())
      failure_ += QStringLiteral("\r\n\r\n") + error;
    return false;
  }
  ShowStatus(U(kCreating));
  kClassFile file;
  // The backup folder is made when a backup first goes there.
  DirEnsureExists(folder_);
  const bool ok = WriteProjectBackup(file, query, barExecution, TargetPath(), id, txtQuant);
  barExecution->hide();
  if (!ok)
    return false;
  // The folder is remembered only after a successful backup, so a failed attempt does not change
  // where the dialog starts next time.
  IniWriteLastPath(backupform::kLastFolderSection, folder_);
  ShowStatus(U(kCreated) + QStringLiteral(": ") + selectedName_);
  return true;
}

void TfrmExportBackup::actBackupProjectExecute()
{
  // The action is disabled during a run and while the list is empty, so this also stops a second
  // start from inside a running backup.
  if (selectedId_.isEmpty() || !actBackupProject->isEnabled())
    return;
  // The rights again: they may have changed since the dialog opened.
  const kClassCertifyUser &user = host_.User();
  if (!user.Right(kRightBackup) || !user.CanListProject(selectedId_)) {
    MsgShowWarning(QStringLiteral("Sem permissão para criar backup deste projeto."));
    return;
  }
  EnableActions(false);
  failure_.clear();
  const bool ok = BackupSelected();
  // Must come before the return for all projects: the next project in that run passes the check at
  // the top only if the action is enabled again.
  EnableActions(true);
  if (allProjects_) {
    // A refused project is listed with its reason in brackets, a failed write with its name alone.
    // The fixed text is used here, so database messages do not swell the final list.
    if (!ok)
      failed_ << selectedName_ + (failure_.isEmpty() ? QString() : QStringLiteral(" (") + U(kNotConsolidated) + u')');
    return;
  }
  // Reached only in a single run, so failed_ ends up empty or holding just this project. In a run
  // for all projects the list was cleared once at the start and must keep growing.
  failed_.clear();
  if (ok) {
    MsgShowInfo(U(kCreated) + QStringLiteral("\r\n\r\n") + selectedName_);
  } else if (!failure_.isEmpty()) {
    failed_ << selectedName_;
    ShowStatus(QString());
    MsgShowError(failure_ + QStringLiteral("\r\n\r\n") + selectedName_);
  } else {
    failed_ << selectedName_;
    ShowStatus(QString());
    MsgShowError(U(kWarning1));
    MsgShowError(U(kWarning2));
  }
}

void TfrmExportBackup::actBackupFullExecute()
{
  if (!actBackupProject->isEnabled())
    return;
  QTreeWidgetItem *remembered = treDatabase->currentItem();
  failed_.clear();
  allProjects_ = true;
  for (int i = 0; i < treDatabase->topLevelItemCount(); ++i) {
    treDatabase->setCurrentItem(treDatabase->topLevelItem(i));
    // Qt sends no currentItemChanged when the item is already current, which happens if the first
    // project was selected at the start. The direct call makes sure that id, name and target file
    // belong to this item.
    treDatabaseChange();
    actBackupProjectExecute();
  }
  // Reset before the summary, since otherwise the next single backup would end without any
  // message.
  allProjects_ = false;
  // Going back to another item runs treDatabaseChange again. As that project's file may now exist,
  // the proposed name can carry a number such as " (1)".
  treDatabase->setCurrentItem(remembered);
  if (failed_.isEmpty()) {
    ShowStatus(U(kCreatedMany));
    MsgShowInfo(U(kCreatedMany));
  } else {
    ShowStatus(QString());
    MsgShowError(QStringLiteral("O backup destes projetos falhou:\r\n\r\n") + failed_.join(QStringLiteral("\r\n")));
  }
}

void TfrmExportBackup::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // Without a parent there is nothing to centre over, and the window keeps the place it was given.
  if (parentWidget())
    FormCenterOver(this, parentWidget());
  ShowStatus(QString());
  // Each showing starts without the last run's counts.
  for (QLabel *label : txtQuant)
    label->setText(QStringLiteral("---"));
}

void TfrmExportBackup::keyPressEvent(QKeyEvent *event)
{
  // QDialog would close on Escape by itself. Here the key obeys actClose, which is disabled during
  // a backup, and it is accepted in either case so that the base class never sees it.
  if (event->key() == Qt::Key_Escape) {
    if (actClose->isEnabled())
      reject();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
