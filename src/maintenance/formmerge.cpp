/*
 * Copies projects, groups and models into another project, or moves a model within its own, behind
 * a confirmation dialog. A Prepare method stores the mode and the ids, showing the dialog lays out
 * the texts for that mode, and confirming runs Execute. Copies travel through a backup file: the
 * source rows are selected, written to a private temporary folder and restored from there into the
 * target project. Moves change the model rows directly inside one transaction. A step that fails
 * stores its text in failure_, which is shown once the dialog has closed, while Succeeded tells
 * the caller the result.
 */
#include "formmerge.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include "adoquery.h"
#include "backupwriter.h"
#include "hourglassguard.h"
#include "kclasscertifyuser.h"
#include "kclassfile.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_lookups.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "kdbmidas_functions_trees.h"
#include "maintenancehost.h"
#include "messageseam.h"
#include "ownedtemporaries.h"
#include "panelpaint.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_system.h"
#include "zodov_functions_text.h"

namespace {

// Rows are 31 pixels high and the side panels have one-pixel margins. Two rows need 2 * 31 + 2 =
// 64 and four need 4 * 31 + 2 = 126; FormActivate adds 2 to the small height, giving 66, and
// ShowRunningLayout adds 32 to the large one, giving 127.
const int kSmallHeight = 64;
const int kLargeHeight = 95;

QLabel *Line(QWidget *parent, const char *name, int height)
{
  auto *label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setFixedHeight(height);
  return label;
}

// Hands the new bar back through the reference, so the caller's member points at it; the panel
// owns it as its parent.
QWidget *BarPanel(QWidget *parent, const char *name, const char *barName, QProgressBar *&bar)
{
  auto *panel = new QWidget(parent);
  panel->setObjectName(QLatin1String(name));
  panel->setFixedHeight(31);
  auto *layout = new QHBoxLayout(panel);
  layout->setContentsMargins(16, 6, 16, 6);
  bar = new QProgressBar(panel);
  bar->setObjectName(QLatin1String(barName));
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  layout->addWidget(bar);
  return panel;
}

// Models per set-based read: keeps the bound values of one statement well
// below what either database takes.
constexpr qsizetype kModelsPerRead = 500;

// The id at most once, in the order found.
void AddOnce(QStringList &list, const QString &id)
{
  // The search is linear, which suits the short lists this serves; the loops that may meet
  // thousands of ids use a QSet instead. Empty ids are dropped.
  if (!id.isEmpty() && !list.contains(id))
    list.append(id);
}

// "" and "0" stand for no model (a first-level model's parent).
bool IsModelId(const QString &id)
{
  return !id.isEmpty() && id != QLatin1String("0");
}

// Appends every model below the given models and their groups, each once,
// one read per level for all of them together; a model already listed is
// not descended into again, so a loop of parent links ends. False when a
// read failed.
bool CollectSubModels(kAdoQuery &query, const QStringList &starts, QStringList &groups, QStringList &models)
{
  // Everything already listed counts as known, and so do the starts. The starts are therefore
  // never appended here: a caller that wants them in the result puts them into models first.
  QSet<QString> known(models.begin(), models.end());
  known.unite(QSet<QString>(starts.begin(), starts.end()));
  QStringList level = starts;
  // Goes down one level per round. With A above B and C, and C above D, the levels are {A}, {B,
  // C}, {D} and then empty, and models gains B, C and D.
  while (!level.isEmpty()) {
    QStringList next;
    // A level of 1200 models is read as 500, 500 and 200. Each result is read to its end and
    // closed before the same query is opened again.
    for (qsizetype from = 0; from < level.size(); from += kModelsPerRead) {
      const SqlCondition in = SqlBuildInList(QStringLiteral("ModelIDParent"), level.mid(from, kModelsPerRead));
      if (!SqlOpenQuery(query, QStringLiteral("SELECT GroupID, ModelID FROM dbModel WHERE ") + in.Text, in.Values))
        return false;
      for (; !query.Eof(); query.Next()) {
        const QString model = query.Field(1).toString();
        // Skipping known models is what ends the walk on a loop of parent links; without it the
        // levels would never run empty.
        if (model.isEmpty() || known.contains(model))
          continue;
        known.insert(model);
        AddOnce(groups, query.Field(0).toString());
        models.append(model);
        next.append(model);
      }
      query.Close();
    }
    level = next;
  }
  return true;
}

bool CollectSubModels(kAdoQuery &query, const QString &modelId, QStringList &groups, QStringList &models)
{
  return CollectSubModels(query, QStringList{modelId}, groups, models);
}

}  // namespace

TfrmMerge::TfrmMerge(kMergeHost &host, QWidget *parent) : QDialog(parent), host_(host)
{
  setObjectName(QStringLiteral("frmMerge"));
  // Without a frame there is no title bar to drag, so mousePressEvent lets pnlTop take that part.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setWindowTitle(QStringLiteral(" M E R G I N G    D A T A"));
  setModal(true);
  setFixedWidth(640);

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(1, 1, 1, 1);
  pnlForm = new QWidget(this);
  pnlForm->setObjectName(QStringLiteral("pnlForm"));
  outer->addWidget(pnlForm);
  auto *form = new QVBoxLayout(pnlForm);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(0);

  pnlTop = Line(pnlForm, "pnlTop", 30);
  pnlTop->setIndent(8);
  QFont bold = pnlTop->font();
  bold.setBold(true);
  pnlTop->setFont(bold);
  form->addWidget(pnlTop);

  auto *middle = new QVBoxLayout;
  middle->setContentsMargins(12, 12, 12, 12);
  middle->setSpacing(12);
  // Builds the source or the target half from the same four rows: title, name, activity text and
  // progress. The widgets go back through the reference parameters into the members, so one set of
  // layout rules serves both sides.
  const auto side = [&](const char *main, const char *title, const char *name, const char *text,
                        const char *progress, const char *barName, QLabel *&titleLabel, QLabel *&nameLabel,
                        QLabel *&textLabel, QWidget *&progressPanel, QProgressBar *&bar) {
    auto *panel = new QWidget(pnlForm);
    panel->setObjectName(QLatin1String(main));
    auto *l = new QVBoxLayout(panel);
    l->setContentsMargins(1, 1, 1, 1);
    l->setSpacing(0);
    titleLabel = Line(panel, title, 31);
    nameLabel = Line(panel, name, 31);
    nameLabel->setFont(bold);
    textLabel = Line(panel, text, 31);
    progressPanel = BarPanel(panel, progress, barName, bar);
    l->addWidget(titleLabel);
    l->addWidget(nameLabel);
    l->addWidget(textLabel);
    l->addWidget(progressPanel);
    middle->addWidget(panel);
    return panel;
  };
  pnlSource_Main = side("pnlSource_Main", "pnlSource_Title", "pnlSource_Name", "pnlSource_Reading",
                        "pnlSource_Progress", "barSource", pnlSource_Title, pnlSource_Name, pnlSource_Reading,
                        pnlSource_Progress, barSource);
  pnlTarget_Main = side("pnlTarget_Main", "pnlTarget_Title", "pnlTarget_Name", "pnlTarget_Writing",
                        "pnlTarget_Progress", "barTarget", pnlTarget_Title, pnlTarget_Name, pnlTarget_Writing,
                        pnlTarget_Progress, barTarget);
  form->addLayout(middle);

  actYes = new QAction(this);
  actYes->setObjectName(QStringLiteral("actYes"));
  actYes->setShortcut(Qt::Key_F2);
  // The shortcut answers only while the focus is within this dialog.
  actYes->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(actYes, &QAction::triggered, this, &TfrmMerge::actYesExecute);
  actNo = new QAction(this);
  actNo->setObjectName(QStringLiteral("actNo"));
  actNo->setShortcut(Qt::Key_Escape);
  actNo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(actNo, &QAction::triggered, this, &TfrmMerge::actNoExecute);
  addAction(actYes);
  addAction(actNo);

  pnlBottom_Confirm = new QWidget(pnlForm);
  pnlBottom_Confirm->setObjectName(QStringLiteral("pnlBottom_Confirm"));
  auto *cl = new QHBoxLayout(pnlBottom_Confirm);
  cl->setContentsMargins(12, 6, 12, 10);
  cl->setSpacing(6);
  pnlConfirm = Line(pnlBottom_Confirm, "pnlConfirm", 34);
  pnlConfirm->setIndent(8);
  pnlConfirm->setWordWrap(true);
  cl->addWidget(pnlConfirm, 1);
  const auto button = [&](const char *name, QAction *action) {
    auto *b = new QToolButton(pnlBottom_Confirm);
    b->setObjectName(QLatin1String(name));
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFixedSize(96, 34);
    cl->addWidget(b);
    return b;
  };
  btnYes = button("btnYes", actYes);
  btnNo = button("btnNo", actNo);
  form->addWidget(pnlBottom_Confirm);

  pnlBottom_Message = new QWidget(pnlForm);
  pnlBottom_Message->setObjectName(QStringLiteral("pnlBottom_Message"));
  auto *ml = new QHBoxLayout(pnlBottom_Message);
  ml->setContentsMargins(12, 6, 12, 10);
  pnlMessage = Line(pnlBottom_Message, "pnlMessage", 34);
  pnlMessage->setAlignment(Qt::AlignCenter);
  ml->addWidget(pnlMessage);
  form->addWidget(pnlBottom_Message);

  reader_.SetDataSources(&host_.MainQuery(), &host_.AuxQuery(), host_.Methodology());
  // The texts must exist before FormActivate, which copies a row of them into the labels. That
  // call gives a first layout; showEvent repeats it when the mode and the names have been set.
  SetTexts();
  ApplySkinColors(CurrentSkinDialogColors());
  FormActivate();
}

// Fills the fixed labels and the table of texts per mode. The row order must match the row numbers
// chosen in FormActivate, and the columns are heading, source title, target title, reading text
// and writing text.
void TfrmMerge::SetTexts()
{
  actYes->setText(StrToUpper(QStringLiteral("Confirmar")));
  actNo->setText(StrToUpper(QStringLiteral("Cancelar")));
  pnlConfirm->setText(StrToUpper(QString::fromUtf8("Confirmação requerida antes de iniciar a operação")));
  pnlMessage->setText(StrToUpper(QString::fromUtf8("Por favor aguarde o fim da operação para continuar")));
  static const char *const rows[5][5] = {
      {"Copiar projeto completo para outro", "Projeto de origem", "Projeto de destino", "Lendo dados do projeto",
       "Copiando dados para projeto"},
      {"Copiar grupo em outro projeto", "Grupo de origem", "Projeto de destino", "Lendo dados do grupo",
       "Copiando grupo para projeto"},
      {"Copiar modelo em outro projeto", "Modelo de origem", "Projeto de destino", "Lendo dados do modelo",
       "Copiando modelo para projeto"},
      {"Mover modelo para outro grupo", "Modelo de origem", "Grupo de destino", "Lendo dados do modelo",
       "Movendo modelo no projeto"},
      {"Mover modelo para outro pai", "Modelo de origem", "Modelo de destino", "Lendo dados do modelo",
       "Movendo modelo no projeto"}};
  for (size_t r = 0; r < 5; ++r) {
    texts_[r][0] = StrLetterSpaceTitle(QString::fromUtf8(rows[r][0]), true);
    for (size_t c = 1; c < 5; ++c)
      texts_[r][c] = QString::fromUtf8(rows[r][c]);
  }
}

// Like the other Prepare methods, this only stores its arguments and returns true; whether the ids
// still exist is tested when the user confirms. Ids belonging to other modes keep their old
// values, so mode_ decides which ones count.
bool TfrmMerge::PrepareCopyProject(const QString &sourceDatabaseId, const QString &targetDatabaseId)
{
  mode_ = kCopyProject;
  sourceDatabaseId_ = sourceDatabaseId;
  targetDatabaseId_ = targetDatabaseId;
  return true;
}

bool TfrmMerge::PrepareCopyGroup(const QString &groupId, const QString &targetDatabaseId)
{
  mode_ = kCopyGroup;
  sourceGroupId_ = groupId;
  targetDatabaseId_ = targetDatabaseId;
  return true;
}

bool TfrmMerge::PrepareCopyModel(const QString &modelId, const QString &targetDatabaseId)
{
  mode_ = kCopyModel;
  modelId_ = modelId;
  targetDatabaseId_ = targetDatabaseId;
  return true;
}

bool TfrmMerge::PrepareMoveModelToGroup(const QString &modelId, const QString &targetGroupId)
{
  mode_ = kMoveToGroup;
  modelId_ = modelId;
  targetGroupId_ = targetGroupId;
  return true;
}

// The owner object is the one that holds the model as its child or allocation model;
// CheckMoveScope tests that link again before the move. The owner's type is used when it needs a
// new occurrence in the new parent.
bool TfrmMerge::PrepareMoveModelUnderParent(const QString &modelId, const QString &targetGroupId,
                                            const QString &parentModelId, const QString &ownerObjectId,
                                            unsigned char ownerObjectType)
{
  mode_ = kMoveUnderParent;
  modelId_ = modelId;
  targetGroupId_ = targetGroupId;
  parentModelId_ = parentModelId;
  ownerObjectId_ = ownerObjectId;
  ownerObjectType_ = ownerObjectType;
  return true;
}

void TfrmMerge::ApplySkinColors(const SkinDialogColors &c)
{
  PaintPanel(this, c[0]);
  PaintPanel(pnlForm, c[1]);
  // The casts bring QLabel and QWidget pointers to one type, without which the braced list would
  // not compile.
  for (QWidget *w : {pnlBottom_Confirm, pnlBottom_Message, static_cast<QWidget *>(pnlSource_Title),
                     static_cast<QWidget *>(pnlSource_Reading), static_cast<QWidget *>(pnlTarget_Title),
                     static_cast<QWidget *>(pnlTarget_Writing)})
    PaintPanel(w, c[2]);
  for (QWidget *w : {static_cast<QWidget *>(pnlSource_Name), pnlSource_Progress,
                     static_cast<QWidget *>(pnlTarget_Name), pnlTarget_Progress})
    PaintPanel(w, c[3]);
  for (QWidget *w : {static_cast<QWidget *>(pnlTop), static_cast<QWidget *>(pnlConfirm),
                     static_cast<QWidget *>(pnlMessage)})
    PaintPanel(w, c[5]);
  PaintPanel(pnlSource_Main, c[7]);
  PaintPanel(pnlTarget_Main, c[7]);
}

void TfrmMerge::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  FormActivate();
  // An unknown mode is only reported here and the dialog stays open; confirming it ends in
  // Execute's default branch, which returns false without a text.
  if (mode_ < kCopyProject || (mode_ > kCopyModel && mode_ != kMoveToGroup && mode_ != kMoveUnderParent))
    ShowPlainMessage(QStringLiteral("Merge option not valid"));
}

// The confirmation layout.
void TfrmMerge::FormActivate()
{
  // Runs on every showing, so the bars, Succeeded and failure_ of an earlier run are cleared
  // before the user can confirm again.
  if (parentWidget())
    FormCenterOver(this, parentWidget()->window());
  barSource->setValue(0);
  barTarget->setValue(0);
  Succeeded = false;
  failure_.clear();
  // Row 0 serves the project copy and also any mode not listed below, so the table is never read
  // out of range.
  size_t row = 0;
  switch (mode_) {
    case kCopyGroup: row = 1; break;
    case kCopyModel: row = 2; break;
    case kMoveToGroup: row = 3; break;
    case kMoveUnderParent: row = 4; break;
    default: break;
  }
  const std::array<QString, 5> &t = texts_[row];
  pnlBottom_Confirm->setVisible(true);
  pnlBottom_Message->setVisible(false);
  pnlTop->setText(t[0]);
  const QString lead = QStringLiteral("   ");
  pnlSource_Title->setText(lead + t[1]);
  pnlSource_Name->setText(lead + SourceName);
  pnlSource_Reading->setText(lead + t[3]);
  pnlTarget_Title->setText(lead + t[2]);
  pnlTarget_Name->setText(lead + TargetName);
  pnlTarget_Writing->setText(lead + t[4]);
  // The heights shrink together with hiding the activity rows, and ShowRunningLayout reverses
  // both; adjustSize then fits the dialog to what is visible.
  pnlSource_Main->setFixedHeight(kSmallHeight + 2);
  pnlTarget_Main->setFixedHeight(kSmallHeight + 2);
  pnlSource_Reading->setVisible(false);
  pnlSource_Progress->setVisible(false);
  pnlTarget_Writing->setVisible(false);
  pnlTarget_Progress->setVisible(false);
  adjustSize();
}

void TfrmMerge::ShowRunningLayout()
{
  pnlBottom_Confirm->setVisible(false);
  pnlBottom_Message->setVisible(true);
  pnlSource_Main->setFixedHeight(kLargeHeight + 32);
  pnlTarget_Main->setFixedHeight(kLargeHeight + 32);
  pnlSource_Reading->setVisible(true);
  pnlSource_Progress->setVisible(true);
  pnlTarget_Writing->setVisible(true);
  pnlTarget_Progress->setVisible(true);
  adjustSize();
  // The operation follows in the same thread, so the new layout has to be painted now or it would
  // not appear until the work was over.
  repaint();
}

void TfrmMerge::actNoExecute()
{
  Succeeded = false;
  reject();
}

// Runs the operation while the dialog still shows its progress. The inner block ends the hourglass
// before the dialog closes and before any failure text is shown.
void TfrmMerge::actYesExecute()
{
  {
    kHourglassGuard hourglass;
    ShowRunningLayout();
    Succeeded = Execute();
  }
  // A call made without showing the dialog skips done() and leaves its result in Succeeded.
  if (isVisible())
    done(Succeeded ? QDialog::Accepted : QDialog::Rejected);
  // Shown last, when this stay-on-top dialog can no longer cover the message.
  if (!Succeeded && !failure_.isEmpty())
    ShowPlainMessage(failure_);
}

void TfrmMerge::mousePressEvent(QMouseEvent *event)
{
  // geometry() is given in the coordinates of pnlTop's parent, so the mouse position is mapped
  // from the dialog to that parent before the comparison.
  if (pnlTop->geometry().contains(pnlTop->parentWidget()->mapFrom(this, event->position().toPoint())))
    FormStartDrag(this, event->button());
  QDialog::mousePressEvent(event);
}

void TfrmMerge::keyPressEvent(QKeyEvent *event)
{
  // The form takes its keys first: F2 confirms, Esc cancels, only while
  // the confirmation is shown.
  if (pnlBottom_Confirm->isVisible()) {
    if (event->key() == Qt::Key_F2) {
      actYesExecute();
      return;
    }
    if (event->key() == Qt::Key_Escape) {
      actNoExecute();
      return;
    }
  }
  // While an operation runs every key ends here. Passing Escape on to QDialog would reject the
  // dialog in the middle of the work.
  event->accept();
}

// Scales the percentage to the bar's current range: 35 percent is 35 on a range of 0 to 100 and 70
// on 0 to 200. It therefore still fits if other code has changed the range.
void TfrmMerge::Step(QProgressBar *bar, int percent)
{
  bar->setValue(bar->minimum() + (bar->maximum() - bar->minimum()) * percent / 100);
}

// Returns false so that a failing step can store its reason and leave in one statement. A later
// call replaces the earlier text.
bool TfrmMerge::Fail(const QString &text)
{
  failure_ = text;
  return false;
}

// Needs the general right to copy or move as well as the right to edit the project being changed.
// An empty project id is refused. For copies that is the target project, for moves the model's
// own, and the message is worded to match.
bool TfrmMerge::CheckRights(const QString &projectId)
{
  const kClassCertifyUser &user = host_.User();
  if (!user.Right(31))
    return Fail(QString::fromUtf8("Você não tem permissão para copiar ou mover projetos, grupos e modelos."));
  if (projectId.isEmpty() || !user.ContentEditFlags(projectId, QString(), QString()).project)
    return Fail(QString::fromUtf8("Você não tem permissão para alterar o projeto ") +
                (mode_ <= kCopyModel ? QStringLiteral("de destino.") : QStringLiteral("do modelo.")));
  return true;
}

bool TfrmMerge::Execute()
{
  failure_.clear();
  // Results left by an earlier run must not be taken for this one's, since callers may read them
  // after a failure too.
  MovedAllocModelID.clear();
  Differences.clear();
  bool ok = false;
  switch (mode_) {
    case kCopyProject:
    case kCopyGroup:
    case kCopyModel:
      ok = CopyIntoProject();
      break;
    case kMoveToGroup:
      // A move has no separate reading phase, so the source bar is full from the start and only
      // the target bar advances.
      Step(barSource, 100);
      ok = MoveModelToGroup(host_.AuxQuery());
      break;
    case kMoveUnderParent:
      Step(barSource, 100);
      ok = MoveModelUnderParent(host_.AuxQuery());
      break;
    default:
      return false;
  }
  if (!ok)
    return false;
  // Both bars finish full on success, whatever the last step of the chosen operation was.
  Step(barSource, 100);
  Step(barTarget, 100);
  return true;
}

// ---------------------------------------------------------------- copies

bool TfrmMerge::CopyIntoProject()
{
  // The checks go from cheap to costly: rights, target project, unsaved work, and only then the
  // temporary folder and the source. Up to the restore the target project is not written, so these
  // failures can say that nothing was copied.
  kAdoQuery &query = host_.AuxQuery();
  if (!CheckRights(targetDatabaseId_))
    return false;
  if (!SqlRowExists(query, QStringLiteral("dbDatabase"), {QStringLiteral("DatabaseID = ?"), {targetDatabaseId_}}))
    return Fail(QString::fromUtf8("O projeto de destino não existe mais (apagado por outro usuário?).\r\n\r\n"
                                  "Nada foi copiado."));
  // The copy reads database rows, not the editor, so the open model has to be saved first or its
  // latest changes would be left out.
  QString unsaved;
  if (!host_.SaveOpenModelForCopy(unsaved))
    return Fail(QString::fromUtf8("O modelo aberto não pôde ser salvo: a cópia não levaria o que ele mostra.") +
                (unsaved.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + unsaved) +
                QString::fromUtf8("\r\n\r\nNada foi copiado."));
  // A private folder of the system's temporary area, never the program's.
  RemoveOrphanedTemporaries(QDir::tempPath(), QLatin1String(kCopyTemporaryPrefix));
  // The folder object removes the directory when this method returns, by whichever path, so it
  // must outlive both the writing and the restoring of the file.
  QTemporaryDir folder(OwnedTemporaryTemplate(QDir::tempPath(), QLatin1String(kCopyTemporaryPrefix)));
  if (!folder.isValid())
    return Fail(QString::fromUtf8("Não foi possível criar o arquivo temporário da cópia.\r\n\r\nNada foi copiado."));
  // Restricts the folder to its owner, because the file inside holds the contents of the source.
  QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  lastTemporaryFolder_ = folder.path();
  const QString path = folder.path() + QStringLiteral("/") + GuidCreateText() + QStringLiteral(".ZRV");
  kClassFile file;
  // The texts the file is written from: what arrived is compared with them.
  kBackupTexts sourceTexts;
  // Two flags keep a vanished source apart from one that could not be read, as each has its own
  // message.
  bool written = false;
  bool sourceFound = true;
  // This is a member, so a fault found in an earlier run would otherwise still be set.
  treeFault_ = false;
  if (mode_ == kCopyProject) {
    sourceFound = SqlRowExists(query, QStringLiteral("dbDatabase"),
                               {QStringLiteral("DatabaseID = ?"), {sourceDatabaseId_}});
    // The tree is checked before anything is written. The && chain stops at the first failure,
    // leaving written false.
    written = sourceFound && CheckProjectTree(query, sourceDatabaseId_) &&
              WriteProjectBackup(file, query, barSource, path, sourceDatabaseId_, {}, &sourceTexts);
  } else if (mode_ == kCopyGroup) {
    sourceFound = SqlRowExists(query, QStringLiteral("dbGroup"), {QStringLiteral("GroupID = ?"), {sourceGroupId_}});
    written = sourceFound && WriteGroupBackup(file, query, path, sourceGroupId_, &sourceTexts);
  } else {
    sourceFound = SqlModelExists(query, modelId_);
    written = sourceFound && WriteModelBackup(file, query, path, modelId_, &sourceTexts);
  }
  if (!sourceFound)
    return Fail(QString::fromUtf8("A origem não existe mais (apagada ou movida por outro usuário?).\r\n\r\n"
                                  "Nada foi copiado."));
  // The tree check has already stored a full explanation, so it is kept instead of being replaced
  // by the general reading error below.
  if (!written && treeFault_) {
    QFile::remove(path);
    return false;
  }
  if (!written) {
    QFile::remove(path);
    // The argument is built before Fail stores it, so any text already in failure_ becomes part of
    // the new one.
    return Fail(QString::fromUtf8("Os dados de origem não puderam ser lidos para a cópia.\r\n\r\nNada foi copiado.") +
                (failure_.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + failure_));
  }
  reader_.SetDataSources(&host_.MainQuery(), &query, host_.Methodology());
  const bool restored = reader_.RestoreBackupFile(barTarget, path, host_.RenameOnMerge(), targetDatabaseId_, 2);
  // Removed before the result is tested, so the file goes after a failed restore as well.
  QFile::remove(path);
  if (!restored)
    return Fail(QString::fromUtf8("A cópia não pôde ser gravada no projeto de destino; ele ficou como estava.") +
                (reader_.FailureText().isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + reader_.FailureText()));
  // What arrived differs from what was read: said, and kept for the caller.
  Differences = reader_.CountsWarning();
  // sourceTexts was handed to the writer, so this compares what arrived with what was read for the
  // file. A difference does not undo the copy: the method still returns true and the caller finds
  // the text in Differences.
  const QString texts = reader_.CompareTextsWithSource(&sourceTexts);
  if (!texts.isEmpty())
    Differences += (Differences.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) + texts;
  // Names cut to fit their suffix are told, also when all else arrived.
  const QString shortened = reader_.ShortenedNamesNote();
  // Shortened names are added to the message but not to Differences, so a copy whose only remark
  // is a cut name leaves Differences empty.
  if (!Differences.isEmpty())
    MsgShowWarning(QString::fromUtf8(" CÓPIA INCOMPLETA \r\n \r\n A cópia foi gravada no projeto de destino, mas "
                                     "difere da origem: \r\n \r\n ") +
                   Differences + (shortened.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + shortened));
  else if (!shortened.isEmpty())
    MsgShowWarning(
        QString::fromUtf8(" CÓPIA CONCLUÍDA \r\n \r\n A cópia foi gravada no projeto de destino. \r\n \r\n ") +
        shortened);
  return true;
}

// Looks up the object whose child is this model and adds that object's allocation model. Only the
// first row is used, and a model without such an owner is a success that adds nothing.
bool TfrmMerge::CollectOwnerAllocModel(kAdoQuery &query, const QString &modelId, QStringList &models)
{
  if (!SqlOpenQuery(query, QStringLiteral("SELECT ModelIDAlloc FROM dbObject WHERE ModelIDChild = ?"), {modelId}))
    return false;
  if (!query.Eof())
    AddOnce(models, query.Field(0).toString());
  query.Close();
  return true;
}

// The flag tells CopyIntoProject that the source tree itself is wrong, so that this text reaches
// the user instead of the general one.
bool TfrmMerge::TreeFault(const QString &text)
{
  treeFault_ = true;
  return Fail(text + QString::fromUtf8("\r\n\r\nNada foi copiado."));
}

// Appends every model above the given one to the selection. For C under B under A it adds B, then
// A, and ends at A because that has no parent. The owner's allocation model of each parent is
// added on the way.
bool TfrmMerge::CollectAncestorModels(kAdoQuery &query, const QString &modelId, kBackupSelection &selection)
{
  QString current = modelId;
  QString currentName;
  QSet<QString> walked{modelId};
  // Walks up to the first level. A parent that does not exist, or a loop of
  // parent links, would give the copy a tree the source does not have.
  for (;;) {
    if (!SqlOpenQuery(query, QStringLiteral("SELECT GroupID, ModelIDParent, Name FROM dbModel WHERE ModelID = ?"),
                      {current}))
      return false;
    if (query.Eof()) {
      query.Close();
      // No row for the starting model ends the walk without adding anything; no row for a model
      // reached through a parent link is a fault, reported with the name of the model that pointed
      // there.
      if (current == modelId)
        return true;
      return TreeFault(QString::fromUtf8("O modelo \"%1\" aponta como pai um modelo que não existe.")
                           .arg(StrReplaceLineBreaks(currentName)));
    }
    // The values are copied out before Close because the same query is opened again for the owner
    // lookup and the next round.
    const QString group = query.Field(0).toString();
    const QString parent = query.Field(1).toString();
    currentName = query.Field(2).toString();
    query.Close();
    if (!IsModelId(parent))
      return true;
    // With A under B and B under A, a walk from A notes A and B, then meets A again and stops,
    // naming B.
    if (walked.contains(parent))
      return TreeFault(QString::fromUtf8("Os modelos acima de \"%1\" formam um ciclo: um deles é pai de si mesmo.")
                           .arg(StrReplaceLineBreaks(currentName)));
    walked.insert(parent);
    AddOnce(selection.GroupIds, group);
    // A parent may be listed already, for example as an allocation model. It is not added twice,
    // but the walk still continues above it.
    if (!selection.ModelIds.contains(parent))
      selection.ModelIds.append(parent);
    if (!CollectOwnerAllocModel(query, parent, selection.ModelIds))
      return false;
    current = parent;
  }
}

bool TfrmMerge::CheckProjectTree(kAdoQuery &query, const QString &databaseId)
{
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT dbModel.ModelID, dbModel.ModelIDParent, dbModel.Name FROM dbModel, dbGroup "
                                   "WHERE dbModel.GroupID = dbGroup.GroupID AND dbGroup.DatabaseID = ?"),
                    {databaseId}))
    return false;
  // The project's whole tree is read once and then checked in memory, so no walk needs a query of
  // its own.
  QHash<QString, QString> parents, names;
  for (; !query.Eof(); query.Next()) {
    const QString model = query.Field(0).toString();
    parents.insert(model, query.Field(1).toString());
    names.insert(model, query.Field(2).toString());
  }
  query.Close();
  // Every parent in the project, and every walk up ends at the first level.
  QSet<QString> rooted;
  for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
    QStringList path;
    QString model = it.key();
    // Climbs until it meets a first-level model or one already proved to reach the top. For C
    // under B under A the first walk stores C and B in rooted, and a later walk from D under C
    // stops as soon as it gets to C.
    while (!rooted.contains(model)) {
      const QString parent = parents.value(model);
      if (!IsModelId(parent))
        break;
      // The map holds only this project's models, so a parent in another project counts as missing
      // too.
      if (!parents.contains(parent))
        return TreeFault(QString::fromUtf8("O modelo \"%1\" aponta como pai um modelo que não existe no projeto.")
                             .arg(StrReplaceLineBreaks(names.value(model))));
      // A model met twice in one walk closes a loop: from A to B and back to A finds A already in
      // path.
      if (path.contains(model))
        return TreeFault(QString::fromUtf8("Os modelos acima de \"%1\" formam um ciclo: um deles é pai de si mesmo.")
                             .arg(StrReplaceLineBreaks(names.value(model))));
      path.append(model);
      model = parent;
    }
    // Stored only after the walk has ended well, so rooted never holds a model whose way up is
    // unproved.
    for (const QString &m : std::as_const(path))
      rooted.insert(m);
  }
  return true;
}

// The models' definitions and occurrences, a few hundred models per read.
bool TfrmMerge::CollectModelContents(kAdoQuery &query, const QStringList &modelIds, kBackupSelection &selection)
{
  // Describes one of two equal passes, objects and connectors. The SQL text ends with an open
  // parenthesis that the loop closes after the list of models.
  struct Part {
    const char *sql, *column;
    QSet<QString> *seen;
    QStringList *definitions, *occurrences;
  };
  const std::array<Part, 2> parts{
      Part{"SELECT dbObject.ObjectID, dbObjectOcc.ObjectOccID FROM dbObject, dbObjectOcc WHERE "
           "dbObjectOcc.ObjectID = dbObject.ObjectID AND (",
           "dbObjectOcc.ModelID", &seenObjects_, &selection.ObjectIds, &selection.ObjectOccIds},
      Part{"SELECT dbConnector.ConnectorID, dbConnectorOcc.ConnectorOccID FROM dbConnector, dbConnectorOcc WHERE "
           "dbConnectorOcc.ConnectorID = dbConnector.ConnectorID AND (",
           "dbConnectorOcc.ModelID", &seenConnectors_, &selection.ConnectorIds, &selection.ConnectorOccIds}};
  for (const Part &part : parts) {
    for (qsizetype from = 0; from < modelIds.size(); from += kModelsPerRead) {
      const SqlCondition in = SqlBuildInList(QLatin1String(part.column), modelIds.mid(from, kModelsPerRead));
      if (!SqlOpenQuery(query, QLatin1String(part.sql) + in.Text + u')', in.Values))
        return false;
      for (; !query.Eof(); query.Next()) {
        const QString definition = query.Field(0).toString();
        // An object placed three times in the selected models gives one definition and three
        // occurrences. The sets make this test quick on large projects; they are members that
        // CollectGroupCopy and CollectModelCopy clear first.
        if (!part.seen->contains(definition)) {
          part.seen->insert(definition);
          part.definitions->append(definition);
        }
        // Appended without a test, because an occurrence row names a single model. That relies on
        // modelIds holding each model once.
        part.occurrences->append(query.Field(1).toString());
      }
      query.Close();
    }
  }
  return true;
}

bool TfrmMerge::CollectGroupCopy(kAdoQuery &query, const QString &groupId, kBackupSelection &selection,
                                 QString &databaseId)
{
  seenObjects_.clear();
  seenConnectors_.clear();
  // An empty answer means there is no such group to copy from, so the collection ends before any
  // model is read.
  databaseId = SqlSelectValue(query, QStringLiteral("DatabaseID"), QStringLiteral("dbGroup"),
                              {QStringLiteral("GroupID = ?"), {groupId}});
  if (databaseId.isEmpty())
    return false;
  selection.GroupIds.append(groupId);
  // Every first-level model of the group, however many.
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT ModelID FROM dbModel WHERE GroupID = ? AND (ModelIDParent IS NULL OR "
                                   "ModelIDParent = '' OR ModelIDParent = '0')"),
                    {groupId}))
    return false;
  // Kept apart from the selection, as these models are the starting level for the walk down.
  QStringList firstLevel;
  for (; !query.Eof(); query.Next())
    firstLevel.append(query.Field(0).toString());
  query.Close();
  // Each once, in the order read: a set, as a group may hold thousands.
  QSet<QString> listed(selection.ModelIds.begin(), selection.ModelIds.end());
  for (const QString &model : std::as_const(firstLevel))
    if (!model.isEmpty() && !listed.contains(model)) {
      listed.insert(model);
      selection.ModelIds.append(model);
    }
  // Submodels may belong to other groups, which join GroupIds during the walk. The contents are
  // read last because they depend on the complete list of models.
  return CollectSubModels(query, firstLevel, selection.GroupIds, selection.ModelIds) &&
         CollectModelContents(query, selection.ModelIds, selection);
}

// Selects one model together with what its place in the tree depends on: its owner's allocation
// model, the models below it and the models above it. The ancestors come along so that the copy
// does not point to a parent absent from the file.
bool TfrmMerge::CollectModelCopy(kAdoQuery &query, const QString &modelId, kBackupSelection &selection,
                                 QString &databaseId)
{
  seenObjects_.clear();
  seenConnectors_.clear();
  databaseId = SqlGetModelDatabaseId(query, modelId);
  if (databaseId.isEmpty() || databaseId == QLatin1String("0"))
    return false;
  AddOnce(selection.GroupIds, SqlGetModelGroupId(query, modelId));
  selection.ModelIds.append(modelId);
  if (!CollectOwnerAllocModel(query, modelId, selection.ModelIds) ||
      !CollectSubModels(query, modelId, selection.GroupIds, selection.ModelIds) ||
      !CollectAncestorModels(query, modelId, selection))
    return false;
  // Runs after all three collectors, so the added models bring their objects and connectors as
  // well.
  return CollectModelContents(query, selection.ModelIds, selection);
}

// Collects first and writes afterwards, so a failed collection leaves no file. It sets no text
// itself; CopyIntoProject supplies the general one.
bool TfrmMerge::WriteGroupBackup(kClassFile &file, kAdoQuery &query, const QString &path, const QString &groupId,
                                 kBackupTexts *texts)
{
  kBackupSelection selection;
  QString databaseId;
  if (!CollectGroupCopy(query, groupId, selection, databaseId))
    return false;
  return WriteGroupsBackup(file, query, barSource, path, databaseId, selection, texts);
}

// Works like WriteGroupBackup, but a fault among the ancestors comes back with treeFault_ set and
// its own text.
bool TfrmMerge::WriteModelBackup(kClassFile &file, kAdoQuery &query, const QString &path, const QString &modelId,
                                 kBackupTexts *texts)
{
  kBackupSelection selection;
  QString databaseId;
  if (!CollectModelCopy(query, modelId, selection, databaseId))
    return false;
  return WriteGroupsBackup(file, query, barSource, path, databaseId, selection, texts);
}

// ---------------------------------------------------------------- moves

// The model, the target group and the new parent must still be where the
// drop found them: in one project, the model not below itself.
bool TfrmMerge::CheckMoveScope(kAdoQuery &query, QString &projectId)
{
  // The callers run these tests inside their transaction, next to the updates that depend on them.
  // projectId is filled here for the rights check, so CheckRights has to follow.
  if (!SqlModelExists(query, modelId_))
    return Fail(QString::fromUtf8("O modelo não existe mais (apagado ou movido por outro usuário?)."));
  projectId = SqlGetModelDatabaseId(query, modelId_);
  const QString targetProject = SqlSelectValue(query, QStringLiteral("DatabaseID"), QStringLiteral("dbGroup"),
                                               {QStringLiteral("GroupID = ?"), {targetGroupId_}});
  // An empty project means the group has gone; a different one means it no longer belongs with the
  // model. Both end the move.
  if (targetProject.isEmpty() || targetProject != projectId)
    return Fail(QString::fromUtf8("O grupo de destino não existe mais no projeto do modelo."));
  if (mode_ == kMoveUnderParent) {
    if (!SqlModelExists(query, parentModelId_) || SqlGetModelDatabaseId(query, parentModelId_) != projectId)
      return Fail(QString::fromUtf8("O modelo de destino não existe mais no projeto do modelo."));
    // The owner must still hold the model as its child or its allocation model, or the move would
    // act on an object that has nothing to do with it.
    if (!SqlRowExists(query, QStringLiteral("dbObject"),
                      {QStringLiteral("ObjectID = ? AND (ModelIDChild = ? OR ModelIDAlloc = ?)"),
                       {ownerObjectId_, modelId_, modelId_}}))
      return Fail(QString::fromUtf8("O objeto dono do modelo mudou (alterado por outro usuário?)."));
  }
  return true;
}

bool TfrmMerge::MoveModelToGroup(kAdoQuery &query)
{
  Step(barTarget, 0);
  Step(barTarget, 15);
  QString projectId;
  // Check, read and update form one transaction, and each refusal returns false from the inner
  // function.
  bool ok = SqlInTransaction(query, [&] {
    if (!CheckMoveScope(query, projectId) || !CheckRights(projectId))
      return false;
    // The list starts with the model itself because CollectSubModels never adds its start. The
    // single update then takes the model and everything below it to the new group, leaving parents
    // and levels unchanged.
    QStringList groups, models{modelId_};
    if (!CollectSubModels(query, modelId_, groups, models))
      return Fail(QString::fromUtf8("Os subníveis do modelo não puderam ser lidos."));
    Step(barTarget, 35);
    Step(barTarget, 75);
    if (SqlUpdateRows(query, QStringLiteral("dbModel"), {{QStringLiteral("GroupID"), targetGroupId_}},
                      SqlBuildInList(QStringLiteral("ModelID"), models)) < 0)
      return Fail(QString::fromUtf8("O modelo não pôde ser movido.\r\n\r\n") + query.LastError());
    return true;
  });
  // Without a stored text the failure came from the transaction itself, so the database's message
  // is used; a more exact reason from inside is not overwritten.
  if (!ok && failure_.isEmpty())
    Fail(QString::fromUtf8("O modelo não pôde ser movido.\r\n\r\n") + query.LastError());
  if (ok)
    Step(barTarget, 100);
  return ok;
}

bool TfrmMerge::MoveModelUnderParent(kAdoQuery &query)
{
  Step(barTarget, 0);
  Step(barTarget, 15);
  QString projectId;
  const QString failed = QString::fromUtf8("O modelo não pôde ser movido.\r\n\r\n");
  // Held locally until the transaction has succeeded, so that MovedAllocModelID never names a
  // model whose move was undone.
  QString movedAlloc;
  bool ok = SqlInTransaction(query, [&] {
    if (!CheckMoveScope(query, projectId) || !CheckRights(projectId))
      return false;
    QStringList groups, models{modelId_};
    if (!CollectSubModels(query, modelId_, groups, models))
      return Fail(failed + QString::fromUtf8("Os subníveis do modelo não puderam ser lidos."));
    // models also holds the moved model, so dropping it on itself is refused together with
    // dropping it on one of its submodels. Either would create a loop of parent links.
    if (models.contains(parentModelId_))
      return Fail(QString::fromUtf8("Um modelo não pode ficar abaixo de si mesmo nem de um de seus subníveis."));
    Step(barTarget, 35);
    // Must be read before the update below replaces the parent. It tells where the owner's present
    // occurrence is looked up, and later which model is cleaned; a first-level model is searched
    // itself.
    const QString oldParent = SqlGetParentModelId(query, modelId_);
    const int occType = SqlGetLatestObjectOccType(query, IsModelId(oldParent) ? oldParent : modelId_, ownerObjectId_);
    Step(barTarget, 75);
    // Both levels are read before anything changes. A model at level 3 moved under a parent at
    // level 1 gets newLevel 2, a shift of -1, so its child at level 4 goes to 3.
    const int oldLevel = SqlGetModelLevel(query, modelId_);
    const int newLevel = SqlGetModelLevel(query, parentModelId_) + 1;
    // The subtree keeps its depth below the model.
    SqlCondition in = SqlBuildInList(QStringLiteral("ModelID"), models);
    // The order follows the placeholders: the group, the shift in level, then the ids of the IN
    // list.
    QVariantList values{targetGroupId_, newLevel - oldLevel};
    values.append(in.Values);
    if (SqlExecute(query, QStringLiteral("UPDATE dbModel SET GroupID = ?, ModelLevel = ModelLevel + ? WHERE ") + in.Text,
                   values) < 0)
      return Fail(failed + query.LastError());
    Step(barTarget, 95);
    // Only the moved model gets a new parent; those below keep theirs. Exactly one row must
    // change, so a model that has disappeared counts as a failure.
    if (SqlUpdateRows(query, QStringLiteral("dbModel"), {{QStringLiteral("ModelIDParent"), parentModelId_}},
                      {QStringLiteral("ModelID = ?"), {modelId_}}) != 1)
      return Fail(failed + query.LastError());
    // The owner's allocation model follows under the new parent, unless it
    // is the moved model itself or would end above its own parent.
    const QString alloc = SqlGetObjectAllocModelId(query, ownerObjectId_);
    // An allocation model inside the moved subtree has already travelled with it and must keep its
    // parent there.
    if (IsModelId(alloc) && alloc != modelId_ && !models.contains(alloc)) {
      QStringList allocGroups, allocModels{alloc};
      if (!CollectSubModels(query, alloc, allocGroups, allocModels))
        return Fail(failed + query.LastError());
      // If the new parent P lies below the allocation model X, placing X under P would make each
      // an ancestor of the other. The list starts with X, so X being the new parent itself is
      // covered too.
      if (!allocModels.contains(parentModelId_)) {
        if (SqlUpdateRows(query, QStringLiteral("dbModel"),
                          {{QStringLiteral("ModelIDParent"), parentModelId_},
                           {QStringLiteral("ModelLevel"), newLevel},
                           {QStringLiteral("GroupID"), targetGroupId_}},
                          {QStringLiteral("ModelID = ?"), {alloc}}) < 0)
          return Fail(failed + query.LastError());
        movedAlloc = alloc;
      }
    }
    // The owner needs an occurrence in the new parent for the model to hang from; an existing one
    // is kept and no second one is made.
    if (!SqlObjectOccursInModel(query, parentModelId_, ownerObjectId_)) {
      kClassMethodology *m = host_.Methodology();
      const auto type = static_cast<std::uint8_t>(occType);
      // Without a methodology the occurrence falls back to 80 by 48, a white fill and a black
      // border.
      const QSize size = m ? m->GetObjectTypeSize(type) : QSize(80, 48);
      if (!DbCreateObjectOccRowAutoId(query, ownerObjectId_, ownerObjectType_, type, size,
                                      m ? m->GetObjectTypeColor(type) : 0xFFFFFF,
                                      m ? m->GetObjectTypeBorderColor(type) : 0, parentModelId_,
                                      host_.ChangeUserName(), host_.MachineName(), true, 0))
        return Fail(failed + query.LastError());
    }
    // Done after the owner has its place in the new parent. Occurrences left unconnected in the
    // old one are removed; the outcome is judged by LastError. A former first-level model has no
    // old parent to clean.
    if (IsModelId(oldParent)) {
      SqlDeleteUnconnectedOccurrences(query, ownerObjectId_, oldParent);
      if (!query.LastError().isEmpty())
        return Fail(failed + query.LastError());
    }
    return true;
  });
  if (!ok && failure_.isEmpty())
    Fail(failed + query.LastError());
  if (!ok)
    return false;
  // Published only now that the transaction has succeeded; after a failure it stays empty, as
  // Execute left it.
  MovedAllocModelID = movedAlloc;
  Step(barTarget, 100);
  return true;
}
