/*
 * Deletes a project, a group or a set of models with their contents, as one transaction with
 * progress bars. The caller gives the queries with SetQueries and picks the scope with one of the
 * Prepare methods, then shows the form; a timer started on showing calls Execute, which passes
 * control to RunMode. The rows in scope are marked first, and each table is then emptied of its
 * marked rows, dependent rows before those they refer to. Helpers report errors by throwing
 * Failure, which RunMode turns into a rollback and a message.
 */
#include "formdelete.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "adoquery.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_rowsupport.h"
#include "panelpaint.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_messages.h"

namespace {

// The range of 0 to 100 is just a start value: DeleteMarkedRows gives a table's bar the number of
// its rows as range.
QProgressBar *MakeBar(QWidget *parent, Qt::Orientation orientation)
{
  auto *bar = new QProgressBar(parent);
  bar->setOrientation(orientation);
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  return bar;
}

}  // namespace

TfrmDelete::TfrmDelete(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmDelete"));
  // Without a frame there is no system title bar, so pnlTop serves as one and mousePressEvent lets
  // the user drag the form by it.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setWindowTitle(QStringLiteral("  D E L E T I N G    P  R O J E C T"));
  setModal(true);

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(1, 1, 1, 1);
  pnlForm = new QWidget(this);
  pnlForm->setObjectName(QStringLiteral("pnlForm"));
  outer->addWidget(pnlForm);
  auto *form = new QVBoxLayout(pnlForm);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(0);

  pnlTop = new QLabel(pnlForm);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  pnlTop->setMinimumHeight(30);
  pnlTop->setIndent(8);
  QFont bold = pnlTop->font();
  bold.setBold(true);
  pnlTop->setFont(bold);
  form->addWidget(pnlTop);

  auto *middle = new QHBoxLayout;
  middle->setContentsMargins(6, 6, 6, 6);
  middle->setSpacing(6);
  pnlContents = new QWidget(pnlForm);
  pnlContents->setObjectName(QStringLiteral("pnlContents"));
  auto *grid = new QGridLayout(pnlContents);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setHorizontalSpacing(3);
  grid->setVerticalSpacing(3);
  // The order must follow the values of Table: one index picks a table's name here, its caption in
  // SetTexts, its step text in DeleteMarkedRows and its label, count and bar.
  static const char *const names[TableCount] = {"Group", "Model", "ObjDef", "ObjOcc", "CxnDef", "CxnOcc"};
  for (int t = 0; t < TableCount; ++t) {
    const QString n = QLatin1String(names[t]);
    titles_[size_t(t)] = new QLabel(pnlContents);
    titles_[size_t(t)]->setObjectName(QStringLiteral("pnl") + n + QStringLiteral("_Title"));
    titles_[size_t(t)]->setMinimumSize(230, 24);
    valuePanels_[size_t(t)] = new QWidget(pnlContents);
    valuePanels_[size_t(t)]->setObjectName(QStringLiteral("pnl") + n + QStringLiteral("_Value"));
    valuePanels_[size_t(t)]->setMinimumSize(90, 24);
    auto *vl = new QHBoxLayout(valuePanels_[size_t(t)]);
    vl->setContentsMargins(4, 0, 8, 0);
    values_[size_t(t)] = new QLabel(valuePanels_[size_t(t)]);
    values_[size_t(t)]->setObjectName(QStringLiteral("val") + n);
    values_[size_t(t)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    vl->addWidget(values_[size_t(t)]);
    progressPanels_[size_t(t)] = new QWidget(pnlContents);
    progressPanels_[size_t(t)]->setObjectName(QStringLiteral("pnl") + n + QStringLiteral("_Progress"));
    progressPanels_[size_t(t)]->setMinimumSize(200, 24);
    auto *pl = new QHBoxLayout(progressPanels_[size_t(t)]);
    pl->setContentsMargins(4, 4, 4, 4);
    bars_[size_t(t)] = MakeBar(progressPanels_[size_t(t)], Qt::Horizontal);
    bars_[size_t(t)]->setObjectName(QStringLiteral("bar") + n);
    pl->addWidget(bars_[size_t(t)]);
    grid->addWidget(titles_[size_t(t)], t, 0);
    grid->addWidget(valuePanels_[size_t(t)], t, 1);
    grid->addWidget(progressPanels_[size_t(t)], t, 2);
  }
  middle->addWidget(pnlContents, 1);
  pnlExecution = new QWidget(pnlForm);
  pnlExecution->setObjectName(QStringLiteral("pnlExecution"));
  pnlExecution->setFixedWidth(34);
  auto *el = new QVBoxLayout(pnlExecution);
  el->setContentsMargins(6, 6, 6, 6);
  barExecution = MakeBar(pnlExecution, Qt::Vertical);
  barExecution->setObjectName(QStringLiteral("barExecution"));
  el->addWidget(barExecution);
  middle->addWidget(pnlExecution);
  form->addLayout(middle);

  pnlBottom = new QWidget(pnlForm);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  auto *bl = new QHBoxLayout(pnlBottom);
  bl->setContentsMargins(0, 0, 0, 0);
  pnlMessage = new QLabel(pnlBottom);
  pnlMessage->setObjectName(QStringLiteral("pnlMessage"));
  pnlMessage->setMinimumHeight(26);
  bl->addWidget(pnlMessage);
  form->addWidget(pnlBottom);

  // The single-shot timer lets showEvent return before the deletion starts. The run itself blocks
  // the event loop, which is why the Show methods and the bars repaint themselves directly.
  tmrExecution = new QTimer(this);
  tmrExecution->setSingleShot(true);
  tmrExecution->setInterval(1);
  connect(tmrExecution, &QTimer::timeout, this, &TfrmDelete::tmrExecutionTimer);

  SetTexts();
  ApplySkinColors(CurrentSkinDialogColors());
}

// The four titles are only prepared here, since the scope is not known yet; the Delete methods
// choose one when they start.
void TfrmDelete::SetTexts()
{
  titleProject_ = StrLetterSpaceTitle(QStringLiteral("Apagando projeto"), true);
  titleGroup_ = StrLetterSpaceTitle(QStringLiteral("Apagando grupo"), true);
  titleModelTree_ = StrLetterSpaceTitle(QString::fromUtf8("Apagando modelo e subníveis"), true);
  titleModelSingle_ = StrLetterSpaceTitle(QStringLiteral("Apagando modelo simples"), true);
  static const char *const captions[TableCount] = {
      "   Grupos",       "   Modelos", "   Objetos (Definições)", "   Objetos (Ocorrências)",
      "   Relacionamentos (Definições)", "   Relacionamentos (Ocorrências)"};
  for (int t = 0; t < TableCount; ++t)
    titles_[size_t(t)]->setText(QString::fromUtf8(captions[t]));
}

// Borrows both queries. The first carries the transaction, reads the keys and runs the single
// statements, while the second deletes the key batches. Both need to work on the same connection,
// or the batch deletions would not be covered by the transaction.
void TfrmDelete::SetQueries(kAdoQuery *first, kAdoQuery *second)
{
  first_ = first;
  second_ = second;
}

// Records the scope without checking it; an empty id is refused later by RunMode. Ids from an
// earlier Prepare call stay in their fields, so mode_ decides which of them count.
bool TfrmDelete::PrepareProject(const QString &databaseId)
{
  databaseId_ = databaseId;
  mode_ = 1;
  ready_ = true;
  return true;
}

bool TfrmDelete::PrepareGroup(const QString &groupId)
{
  groupId_ = groupId;
  mode_ = 2;
  ready_ = true;
  return true;
}

// An empty list is valid and means one model without sublevels; it also selects the title for a
// single model.
bool TfrmDelete::PrepareModel(const QString &modelId, const QStringList &subLevelIds)
{
  modelId_ = modelId;
  modelIds_ = subLevelIds;
  mode_ = 3;
  ready_ = true;
  return true;
}

// Shares its two fields with PrepareModel, so the later of the two calls wins. The model id may be
// empty as long as the list is not.
bool TfrmDelete::PrepareObjectModel(const QString &modelId, const QStringList &modelIds)
{
  modelId_ = modelId;
  modelIds_ = modelIds;
  mode_ = 4;
  ready_ = true;
  return true;
}

void TfrmDelete::ApplySkinColors(const SkinDialogColors &c)
{
  PaintPanel(this, c[0]);
  PaintPanel(pnlForm, c[1]);
  for (QWidget *w : {pnlBottom, static_cast<QWidget *>(pnlMessage), pnlExecution})
    PaintPanel(w, c[2]);
  for (int t = 0; t < TableCount; ++t) {
    PaintPanel(titles_[size_t(t)], c[2]);
    PaintPanel(valuePanels_[size_t(t)], c[3]);
    PaintPanel(progressPanels_[size_t(t)], c[3]);
  }
  PaintPanel(pnlTop, c[5]);
  PaintPanel(pnlContents, c[7]);
}

// Each showing starts a deletion, so the queries and the scope must be set beforehand.
void TfrmDelete::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  FormActivate();
}

void TfrmDelete::FormActivate()
{
  if (parentWidget())
    FormCenterOver(this, parentWidget()->window());
  barExecution->setValue(0);
  for (int t = 0; t < TableCount; ++t) {
    // Hiding a bar does not shift the grid, because the panel around it keeps its minimum size.
    bars_[size_t(t)]->setVisible(false);
    values_[size_t(t)]->setText(QStringLiteral("---"));
  }
  ShowStep(QString());
  tmrExecution->start();
}

void TfrmDelete::tmrExecutionTimer()
{
  tmrExecution->stop();
  Execute();
}

void TfrmDelete::mousePressEvent(QMouseEvent *event)
{
  // The press arrives in form coordinates, but the geometry of pnlTop is relative to pnlForm,
  // which sits inside a margin of one pixel. A press at (10, 20) therefore becomes (9, 19) before
  // the test.
  if (pnlTop->geometry().contains(pnlTop->parentWidget()->mapFrom(this, event->position().toPoint())))
    FormStartDrag(this, event->button());
  QDialog::mousePressEvent(event);
}

// The base handler is left out on purpose of the rule below: QDialog would reject the form on
// Escape. Accepting the event also keeps it from passing on to the parent.
void TfrmDelete::keyPressEvent(QKeyEvent *event)
{
  // No key closes the form while it runs.
  event->accept();
}

void TfrmDelete::Execute()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  succeeded_ = RunMode();
  QApplication::restoreOverrideCursor();
  // A direct call without showing the form has no dialog to end; its outcome is then just in
  // succeeded_ and failure_.
  if (isVisible())
    done(succeeded_ ? QDialog::Accepted : QDialog::Rejected);
  // The message comes after done, as the form stays on top of other windows and could otherwise
  // cover it.
  if (!succeeded_ && !failure_.isEmpty())
    MsgShowError(failure_);
}

// Checks the scope, opens the transaction and runs the deletion for the mode. It returns true only
// after a successful commit; the other exits leave a text in failure_.
bool TfrmDelete::RunMode()
{
  failure_.clear();
  scopeProject_.clear();
  if (mode_ < 1 || mode_ > 4 || !first_ || !second_) {
    failure_ = QStringLiteral("Nada a apagar.");
    return false;
  }
  // For models, one of the two fields is enough: an empty model id with two ids in the list
  // passes, while both empty is refused.
  if ((mode_ == 1 && databaseId_.isEmpty()) || (mode_ == 2 && groupId_.isEmpty()) ||
      (mode_ >= 3 && modelId_.isEmpty() && modelIds_.isEmpty())) {
    failure_ = QStringLiteral("Nada a apagar.");
    return false;
  }
  MakeMarker();
  kdbrows::Transaction tx(*first_);
  if (!tx.Started()) {
    failure_ = QString::fromUtf8("Não foi possível iniciar a transação; nada foi apagado.\r\n\r\n") +
               first_->LastError();
    return false;
  }
  try {
    if (mode_ == 1)
      DeleteProject();
    else if (mode_ == 2)
      DeleteGroup();
    else
      DeleteModels();
  } catch (const Failure &f) {
    tx.Rollback();
    // The text of the failure was built when it was thrown, so the rollback before this line
    // cannot replace the database error it quotes.
    failure_ = f.text + QString::fromUtf8("\r\n\r\nNada foi apagado.");
    return false;
  }
  if (!tx.Commit()) {
    failure_ = QString::fromUtf8("O apagamento não pôde ser gravado; nada foi apagado.\r\n\r\n") +
               first_->LastError();
    return false;
  }
  return true;
}

// Works from the connector occurrences up to the groups and takes the project's own row last.
// Connector occurrences are found by the numeric marker, the other tables by the GUID marker.
void TfrmDelete::DeleteProject()
{
  ShowTitle(titleProject_);
  MarkProject();
  DeleteUserViews();
  DeleteMarkedRows(QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"), PointsMark(),
                   {MarkerNumber}, TblCxnOcc);
  DeleteMarkedRows(QStringLiteral("dbConnector"), QStringLiteral("ConnectorID"), GuidMark(), {MarkerGuid},
                   TblCxnDef);
  DeleteMarkedRows(QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), GuidMark(), {MarkerGuid},
                   TblObjOcc);
  DeleteMarkedRows(QStringLiteral("dbObject"), QStringLiteral("ObjectID"), GuidMark(), {MarkerGuid}, TblObjDef);
  DeleteMarkedRows(QStringLiteral("dbModel"), QStringLiteral("ModelID"), GuidMark(), {MarkerGuid}, TblModel);
  DeleteMarkedRows(QStringLiteral("dbGroup"), QStringLiteral("GroupID"), GuidMark(), {MarkerGuid}, TblGroup);
  // Exactly one row must go. A count of 0 means the project vanished meanwhile, and the exception
  // then undoes the deletions made above as well.
  if (DeleteRows(QStringLiteral("dbDatabase"), QStringLiteral("DatabaseID = ?"), {databaseId_}) != 1)
    throw Failure{QString::fromUtf8("O projeto não existe mais no repositório (apagado por outro usuário?).")};
  ShowStep(QString::fromUtf8("Apagamento concluído"));
}

void TfrmDelete::DeleteGroup()
{
  ShowTitle(titleGroup_);
  MarkGroup();
  DeleteUserViews();
  DeleteMarkedRows(QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"), PointsMark(),
                   {MarkerNumber}, TblCxnOcc);
  DeleteMarkedRows(QStringLiteral("dbConnector"), QStringLiteral("ConnectorID"), GuidMark(), {MarkerGuid},
                   TblCxnDef);
  DeleteMarkedRows(QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), GuidMark(), {MarkerGuid},
                   TblObjOcc);
  DeleteMarkedRows(QStringLiteral("dbObject"), QStringLiteral("ObjectID"), GuidMark(), {MarkerGuid}, TblObjDef);
  DeleteMarkedRows(QStringLiteral("dbModel"), QStringLiteral("ModelID"), GuidMark(), {MarkerGuid}, TblModel);
  // The marker must match exactly one group; any other count throws and the whole deletion is
  // rolled back.
  if (DeleteRows(QStringLiteral("dbGroup"), GuidMark(), {MarkerGuid}) != 1)
    throw Failure{QString::fromUtf8("O grupo não existe mais no repositório (apagado por outro usuário?).")};
  // This row did not pass through DeleteMarkedRows, which moves the overall bar for its rows, so
  // it is counted here.
  barExecution->setValue(barExecution->value() + 1);
  ShowStep(QString::fromUtf8("Apagamento concluído"));
}

void TfrmDelete::DeleteModels()
{
  // Mode 4 takes the tree title even with an empty list; mode 3 takes it only when sublevels were
  // given.
  ShowTitle(mode_ == 4 || !modelIds_.isEmpty() ? titleModelTree_ : titleModelSingle_);
  MarkModels();
  DeleteUserViews();
  DeleteMarkedRows(QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"), PointsMark(),
                   {MarkerNumber}, TblCxnOcc);
  DeleteMarkedRows(QStringLiteral("dbConnector"), QStringLiteral("ConnectorID"), GuidMark(), {MarkerGuid},
                   TblCxnDef);
  DeleteMarkedRows(QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), GuidMark(), {MarkerGuid},
                   TblObjOcc);
  DeleteMarkedRows(QStringLiteral("dbObject"), QStringLiteral("ObjectID"), GuidMark(), {MarkerGuid}, TblObjDef);
  DeleteMarkedRows(QStringLiteral("dbModel"), QStringLiteral("ModelID"), GuidMark(), {MarkerGuid}, TblModel);
  ShowStep(QString::fromUtf8("Apagamento concluído"));
}

// Must run after the marking and before dbModel and dbGroup are emptied: outside project mode the
// conditions look up marked rows there and would match nothing once those are gone. The counts are
// ignored, since having no such rows is normal.
void TfrmDelete::DeleteUserViews()
{
  const QString markedModels = QStringLiteral("ModelID IN (SELECT ModelID FROM dbModel WHERE CreationGUID = ?)");
  if (mode_ == 1) {
    DeleteRows(QStringLiteral("dbProject"), QStringLiteral("DatabaseID = ?"), {databaseId_});
    DeleteRows(QStringLiteral("dbUserDatabase"), QStringLiteral("DatabaseID = ?"), {databaseId_});
  } else if (mode_ == 2) {
    DeleteRows(QStringLiteral("dbUserDatabase"),
               QStringLiteral("GroupID IN (SELECT GroupID FROM dbGroup WHERE CreationGUID = ?)"), {MarkerGuid});
    DeleteRows(QStringLiteral("dbUserDatabase"), markedModels, {MarkerGuid});
  } else {
    DeleteRows(QStringLiteral("dbUserDatabase"), markedModels, {MarkerGuid});
  }
}

// Reads all marked keys into memory, then deletes by key in batches, which gives the bars steps to
// show and keeps each IN list short. Throws when reading fails or a batch does not delete exactly
// its rows.
void TfrmDelete::DeleteMarkedRows(const QString &table, const QString &key, const QString &markCondition,
                                  const QVariantList &markValues, Table bar)
{
  static const char *const steps[TableCount] = {
      "Apagando grupos",           "Apagando modelos",
      "Apagando definições de objetos", "Apagando ocorrências de objetos",
      "Apagando definições de relacionamentos", "Apagando ocorrências de relacionamentos"};
  ShowStep(QString::fromUtf8(steps[bar]));
  if (!SqlOpenQuery(*first_, QStringLiteral("SELECT ") + key + QStringLiteral(" FROM ") + table +
                                 QStringLiteral(" WHERE ") + markCondition,
                    markValues))
    throw Failure{QString::fromUtf8("Falha ao ler as linhas marcadas de ") + table + QStringLiteral(": ") +
                  first_->LastError()};
  QStringList keys;
  for (; !first_->Eof(); first_->Next())
    keys << first_->Field(0).toString();
  // The list now holds its own copies of the keys, so the result set can be closed before the
  // second query starts deleting from the same table.
  first_->Close();
  QProgressBar *tableBar = bars_[size_t(bar)];
  tableBar->setRange(0, int(keys.size()));
  tableBar->setValue(0);
  tableBar->setVisible(true);
  for (qsizetype at = 0; at < keys.size(); at += kBatchSize) {
    // The last batch may be shorter, as mid stops at the end of the list: with a batch size of
    // 100, 250 keys would give 100, 100 and 50.
    const QStringList batch = keys.mid(at, kBatchSize);
    const int deleted = SqlDeleteRows(*second_, table, SqlBuildInList(key, batch));
    // A negative count is a database error and quotes its text. A smaller count is a failure too:
    // 98 rows gone out of 100 reads "98 de 100 linhas".
    if (deleted != int(batch.size()))
      throw Failure{QString::fromUtf8("Falha ao apagar linhas de ") + table + QStringLiteral(": ") +
                    (deleted < 0 ? second_->LastError()
                                 : QStringLiteral("%1 de %2 linhas").arg(deleted).arg(batch.size()))};
    tableBar->setValue(tableBar->value() + int(batch.size()));
    barExecution->setValue(barExecution->value() + int(batch.size()));
    tableBar->repaint();
    barExecution->repaint();
  }
  tableBar->setValue(tableBar->maximum());
  tableBar->setVisible(false);
}

// Deletes by condition on the first query. Only a negative count throws; zero is returned, and
// callers that need an exact number compare it themselves.
int TfrmDelete::DeleteRows(const QString &table, const QString &where, const QVariantList &values)
{
  const int n = SqlDeleteRows(*first_, table, {where, values});
  if (n < 0)
    throw Failure{QString::fromUtf8("Falha ao apagar linhas de ") + table + QStringLiteral(": ") +
                  first_->LastError()};
  return n;
}

// Runs a preparing statement under the same rule as DeleteRows: a negative result throws, and zero
// changed rows is left to the caller to judge.
int TfrmDelete::UpdateRows(const QString &sql, const QVariantList &values)
{
  const int n = SqlExecute(*first_, sql, values);
  if (n < 0)
    throw Failure{QString::fromUtf8("Falha ao preparar o apagamento: ") + first_->LastError()};
  return n;
}

// Repaints at once, because a normal update would wait for the event loop, which is blocked until
// the deletion ends.
void TfrmDelete::ShowStep(const QString &text)
{
  pnlMessage->setText(QStringLiteral("    ") + text);
  pnlMessage->repaint();
}

// Replaces the "---" that FormActivate put there.
void TfrmDelete::ShowCount(Table table, qint64 number)
{
  values_[size_t(table)]->setText(StrFormatThousands(number));
  values_[size_t(table)]->repaint();
}

void TfrmDelete::ShowTitle(const QString &title)
{
  pnlTop->setText(title);
  pnlTop->repaint();
}

// These read back the labels as displayed, so a count has its thousands formatting and the step
// text starts with the four spaces added by ShowStep.
QString TfrmDelete::CounterText(Table table) const { return values_[size_t(table)]->text(); }
QString TfrmDelete::TitleText() const { return pnlTop->text(); }
QString TfrmDelete::StepText() const { return pnlMessage->text(); }
