/*
 * Reorganizes one project: moves models out of repository groups, corrects connector ends and
 * deletes connectors and objects that have no occurrence. SetSource must come first, since showing
 * the form counts the rows and starts the timer that leads to Execute. Execute opens the
 * transaction on main_ and runs the steps; main_ reads the longer selections while aux_ carries
 * the lookups and changes. The statement helpers throw Failure, which unwinds to Execute, rolls
 * back and puts the reason on the form. Labels serve as display and result alike, as the text
 * accessors read them back.
 */
#include "formreorganize.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include "adoquery.h"
#include "dialectwords.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_names.h"
#include "kdbmidas_rowsupport.h"
#include "projecttoolshost.h"
#include "repaintpump.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_system.h"

namespace {

// One counter row: deleted / total and the bar.
void AddCounterRow(QVBoxLayout *rows, QWidget *parent, QLabel *&deleted, QLabel *&aux, QLabel *&total,
                   QWidget *&progress, QProgressBar *bar)
{
  auto *row = new QHBoxLayout;
  row->setSpacing(3);
  row->addWidget(deleted);
  row->addWidget(aux);
  row->addWidget(total);
  // progress is an output: the panel is created here and handed back through the reference, so the
  // caller can name it and ApplySkinColors can colour it. The bar moves from its section panel
  // into this one.
  progress = new QWidget(parent);
  progress->setMinimumSize(220, 24);
  auto *pl = new QHBoxLayout(progress);
  pl->setContentsMargins(4, 4, 4, 4);
  bar->setParent(progress);
  pl->addWidget(bar);
  row->addWidget(progress, 1);
  rows->addLayout(row);
}

}  // namespace

TfrmReorganize::TfrmReorganize(kProjectToolsHost *host, QWidget *parent)
    : kProjectToolForm(host, QStringLiteral("P L E A S E   W A I T"), parent)
{
  setObjectName(QStringLiteral("frmReorganize"));
  Section cxn = AddSection("pnlConnectors");
  pnlConnectors = cxn.panel;
  pnlConnectorsCaption = cxn.caption;
  pnlCxn_QuantDeleted = CounterPanel(pnlConnectors, "pnlCxn_QuantDeleted", Qt::AlignRight);
  pnlCxn_QuantAux = CounterPanel(pnlConnectors, "pnlCxn_QuantAux", Qt::AlignHCenter);
  pnlCxn_QuantAux->setMinimumWidth(24);
  pnlCxn_QuantTotal = CounterPanel(pnlConnectors, "pnlCxn_QuantTotal", Qt::AlignRight);
  barCxn = ProgressBar(pnlConnectors, "barCxn");
  AddCounterRow(cxn.rows, pnlConnectors, pnlCxn_QuantDeleted, pnlCxn_QuantAux, pnlCxn_QuantTotal, pnlCxn_Progress,
                barCxn);
  pnlCxn_Progress->setObjectName(QStringLiteral("pnlCxn_Progress"));

  Section obj = AddSection("pnlObjects");
  pnlObjects = obj.panel;
  pnlObjectsCaption = obj.caption;
  pnlObj_QuantDeleted = CounterPanel(pnlObjects, "pnlObj_QuantDeleted", Qt::AlignRight);
  pnlObj_QuantAux = CounterPanel(pnlObjects, "pnlObj_QuantAux", Qt::AlignHCenter);
  pnlObj_QuantAux->setMinimumWidth(24);
  pnlObj_QuantTotal = CounterPanel(pnlObjects, "pnlObj_QuantTotal", Qt::AlignRight);
  barObj = ProgressBar(pnlObjects, "barObj");
  AddCounterRow(obj.rows, pnlObjects, pnlObj_QuantDeleted, pnlObj_QuantAux, pnlObj_QuantTotal, pnlObj_Progress,
                barObj);
  pnlObj_Progress->setObjectName(QStringLiteral("pnlObj_Progress"));

  AddRunParts([this] { tmrExecutionTimer(); });

  // SetTexts and ApplySkinColors use the labels and panels of both sections directly, so they can
  // run only after these exist.
  SetTexts();
  ApplySkinColors(CurrentSkinDialogColors());
  setMinimumWidth(520);
}

void TfrmReorganize::SetTexts()
{
  actOK->setText(QStringLiteral("OK"));
  SetTitleFromCommand(QStringLiteral("actProjectReorganize"), QStringLiteral("Reorganizar projeto"));
  pnlConnectorsCaption->setText(StrUpperIndented(QStringLiteral("Conectores")));
  pnlObjectsCaption->setText(StrUpperIndented(QStringLiteral("Objetos")));
  pnlCxn_QuantAux->setText(QStringLiteral("/"));
  pnlObj_QuantAux->setText(QStringLiteral("/"));
  pnlCxn_QuantDeleted->setToolTip(QString::fromUtf8("Conectores sem ocorrência \r\n apagados pela reorganização"));
  pnlObj_QuantDeleted->setToolTip(QString::fromUtf8("Objetos sem ocorrência    \r\n apagados pela reorganização"));
  pnlCxn_QuantTotal->setToolTip(QStringLiteral("Quantidade de conectores \r\n existente no projeto"));
  pnlObj_QuantTotal->setToolTip(QStringLiteral("Quantidade de objetos    \r\n existente no projeto"));
  ConfirmText = QString::fromUtf8("Se você confirmar a reorganização\r\n\r\n"
                                  "o sistema apagará todos os objetos sem ocorrência\r\n\r\n"
                                  "presentes no projeto selecionado.\r\n\r\n\r\n"
                                  "CONFIRMA REORGANIZAÇÃO ?\r\n");
}

// Keeps plain pointers, so both queries must stay alive until the run ends. They must also share
// one connection: the transaction is started on main_, and a rollback there covers the changes
// made through aux_ only on that condition.
void TfrmReorganize::SetSource(kAdoQuery *mainQuery, kAdoQuery *auxQuery, const QString &databaseId,
                               const QString &repositoryGroupId)
{
  main_ = mainQuery;
  aux_ = auxQuery;
  databaseId_ = databaseId;
  repositoryGroupId_ = repositoryGroupId;
}

void TfrmReorganize::ApplySkinColors(const SkinDialogColors &c)
{
  ControlSetBackground(this, c[0]);
  ControlSetBackground(pnlForm, c[1]);
  for (QWidget *w : {pnlBottom, static_cast<QWidget *>(pnlCxn_QuantDeleted), static_cast<QWidget *>(pnlCxn_QuantAux),
                     static_cast<QWidget *>(pnlCxn_QuantTotal), static_cast<QWidget *>(pnlObj_QuantDeleted),
                     static_cast<QWidget *>(pnlObj_QuantAux), static_cast<QWidget *>(pnlObj_QuantTotal)})
    ControlSetBackground(w, c[2]);
  ControlSetBackground(pnlCxn_Progress, c[3]);
  ControlSetBackground(pnlObj_Progress, c[3]);
  ControlSetBackground(pnlTop, c[5]);
  ControlSetBackground(pnlConnectors, c[7]);
  ControlSetBackground(pnlObjects, c[7]);
}

void TfrmReorganize::showEvent(QShowEvent *event)
{
  kProjectToolForm::showEvent(event);
  FormActivate();
}

void TfrmReorganize::FormActivate()
{
  // Puts the form back to its start state. The ranges matter as well as the values, because
  // DeleteOrphans sets them to the number of candidates of the previous run.
  CenterOverParent();
  barCxn->setRange(0, 100);
  barObj->setRange(0, 100);
  barCxn->setValue(0);
  barObj->setValue(0);
  pnlCxn_QuantDeleted->setText(QStringLiteral("0"));
  pnlObj_QuantDeleted->setText(QStringLiteral("0"));
  HideRunMessage();
  pnlCxn_QuantTotal->setText(CountProjectConnectors());
  pnlObj_QuantTotal->setText(CountProjectObjects());
  // The work is left to the timer instead of being run inside the show event, which would hold up
  // the first painting of the form.
  StartRunTimer();
}

QString TfrmReorganize::CountProjectRows(const QString &table)
{
  // The table name is pasted into the statement and needs a GroupID column, as rows belong to a
  // project through their group.
  if (!main_)
    return QStringLiteral("0");
  const int n = SqlCountRows(*main_, table,
                             {QStringLiteral("GroupID IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)"),
                              {kdbrows::BoundText(databaseId_)}});
  return StrFormatThousands(n < 0 ? 0 : n);
}

void TfrmReorganize::tmrExecutionTimer() { Execute(); }

QString TfrmReorganize::ConnectorsDeletedText() const { return pnlCxn_QuantDeleted->text(); }
QString TfrmReorganize::ConnectorsTotalText() const { return pnlCxn_QuantTotal->text(); }
QString TfrmReorganize::ObjectsDeletedText() const { return pnlObj_QuantDeleted->text(); }
QString TfrmReorganize::ObjectsTotalText() const { return pnlObj_QuantTotal->text(); }
QString TfrmReorganize::MessageText() const { return RunMessageText(); }

void TfrmReorganize::Execute()
{
  SetRunning(true);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  succeeded_ = false;
  failure_.clear();
  connectorTotal_ = objectTotal_ = modelsRecovered_ = 0;
  pnlCxn_QuantDeleted->setText(QStringLiteral("0"));
  pnlObj_QuantDeleted->setText(QStringLiteral("0"));
  HideRunMessage();
  if (!main_ || !aux_ || databaseId_.isEmpty()) {
    failure_ = QStringLiteral("Nenhum projeto a reorganizar.");
  } else {
    kdbrows::Transaction tx(*main_);
    if (!tx.Started()) {
      failure_ = QString::fromUtf8("Não foi possível iniciar a transação: ") + main_->LastError();
    } else {
      try {
        // Steps have to report trouble as Failure: it is the one type caught below, and no step
        // rolls back by itself.
        RunSteps();
        // A commit that fails is thrown as a Failure too, so it shares the rollback and the
        // message with a failed step.
        if (!tx.Commit())
          throw Failure{QString::fromUtf8("A reorganização não pôde ser gravada: ") + main_->LastError()};
        succeeded_ = true;
      } catch (const Failure &f) {
        tx.Rollback();
        failure_ = f.text;
      }
    }
  }
  if (!succeeded_)
    ShowFailure();
  // Override cursors are stacked by Qt and each needs its own restore, so no path between the two
  // calls may return early.
  QApplication::restoreOverrideCursor();
  SetRunning(false);
}

void TfrmReorganize::ShowFailure()
{
  // The counters may already show rows deleted during the run; the rollback brought those back, so
  // a dash replaces the number.
  pnlCxn_QuantDeleted->setText(QStringLiteral("-"));
  pnlObj_QuantDeleted->setText(QStringLiteral("-"));
  barCxn->setValue(0);
  barObj->setValue(0);
  ShowRunMessage(QString::fromUtf8("A reorganização falhou; nada foi alterado.\r\n") + failure_);
}

void TfrmReorganize::RunSteps()
{
  // Two cases are kept apart here: a negative result is a database error, while 0 means that the
  // project row is gone.
  const int found = SqlCountRows(*aux_, QStringLiteral("dbDatabase"),
                                 {QStringLiteral("DatabaseID = ?"), {kdbrows::BoundText(databaseId_)}});
  if (found < 0)
    throw Failure{aux_->LastError()};
  if (found == 0)
    throw Failure{QString::fromUtf8("O projeto não existe mais no repositório (apagado por outro usuário?).")};
  RecoverRepositoryModels();
  // The ends first: a connector still drawn between other objects is
  // re-pointed to them before its old end object is judged unused.
  RepairConnectorEnds();
  DeleteOrphans();
}

// ---------------------------------------------------------------- statements

void TfrmReorganize::Open(kAdoQuery &query, const QString &sql, const QVariantList &values)
{
  if (!SqlOpenQuery(query, sql, values))
    throw Failure{query.LastError()};
}

int TfrmReorganize::Exec(kAdoQuery &query, const QString &sql, const QVariantList &values)
{
  const int n = SqlExecute(query, sql, values);
  if (n < 0)
    throw Failure{query.LastError()};
  return n;
}

QStringList TfrmReorganize::Column(kAdoQuery &query, const QString &sql, const QVariantList &values, int column)
{
  // Copies the whole column into memory and closes the query, so the same query object can run the
  // next statement while the caller walks the list.
  Open(query, sql, values);
  QStringList out;
  for (; !query.Eof(); query.Next())
    out << query.Field(column).toString();
  query.Close();
  return out;
}

bool TfrmReorganize::MayChange(const QString &databaseId)
{
  if (databaseId == databaseId_)
    return true;  // the caller checked the chosen project
  // Without a host, changes to other projects are refused.
  return host_ && host_->MayChangeProject(databaseId);
}

// ---------------------------------------------------------------- step 1

void TfrmReorganize::RecoverRepositoryModels()
{
  const QVariant project = kdbrows::BoundText(databaseId_);
  const QString repository = QLatin1String(kObjectsRepositoryGroupName);
  // The chosen project's repository group, then other projects' repository
  // groups whose models show objects of the chosen project: found from the
  // project's objects, not by walking every occurrence of those models.
  struct Candidate {
    QString modelId, sourceProject;
  };
  // Both selections are read to the end before the first update, because the updates move models
  // out of the groups being selected.
  QList<Candidate> candidates;
  for (const QString &id :
       Column(*main_,
              QStringLiteral("SELECT ModelID FROM dbModel WHERE GroupID IN "
                             "(SELECT GroupID FROM dbGroup WHERE DatabaseID = ? AND Name = ?) ORDER BY ModelID"),
              {project, repository}))
    candidates.append({id, databaseId_});
  // The models showing its objects are walked from the objects, in that
  // order (forced on MariaDB, which would read every occurrence).
  const QString then =
      SqlDialectOf(*main_) == DialectMySql ? QStringLiteral("STRAIGHT_JOIN") : QStringLiteral("CROSS JOIN");
  // The chosen project's own repository group is left out by the last condition, as its models are
  // already in the list. The inner DISTINCT keeps each model once, however many of the project's
  // objects it shows.
  Open(*main_,
       QStringLiteral("SELECT DISTINCT m.ModelID, g.DatabaseID FROM (SELECT DISTINCT oo.ModelID FROM dbObject o %1"
                      " dbObjectOcc oo ON oo.ObjectID = o.ObjectID WHERE o.GroupID IN"
                      " (SELECT og.GroupID FROM dbGroup og WHERE og.DatabaseID = ?)) shown, dbModel m, dbGroup g"
                      " WHERE m.ModelID = shown.ModelID AND m.GroupID = g.GroupID AND g.Name = ? AND g.DatabaseID <> ?"
                      " ORDER BY m.ModelID")
           .arg(then),
       {project, repository, project});
  for (; !main_->Eof(); main_->Next())
    candidates.append({main_->Field(0).toString(), main_->Field(1).toString()});
  main_->Close();

  for (const Candidate &c : candidates) {
    // Example with chosen project P: a model from P's repository group showing 5 occurrences of
    // Q's objects and 3 of P's goes to Q. A model from Q's repository group that would go to R is
    // skipped, as neither side is P.
    QString target;
    if (!FindModelProject(c.modelId, target))
      continue;
    // A model changes project only where the user may change both.
    if (c.sourceProject != databaseId_ && target != databaseId_)
      continue;
    if (!MayChange(c.sourceProject) || !MayChange(target))
      continue;
    QString group;
    if (!GetRecoveredGroup(target, group))
      continue;  // without its group the model stays where it is
    // The model becomes a top-level one in its new group; a parent left in place could be a model
    // of the old project.
    Exec(*aux_,
         QStringLiteral("UPDATE dbModel SET ModelLevel = 1, ModelIDParent = NULL, GroupID = ? WHERE ModelID = ?"),
         {group, c.modelId});
    // Each link is cleared on its own: the other one may name another model.
    Exec(*aux_, QStringLiteral("UPDATE dbObject SET ModelIDChild = NULL WHERE ModelIDChild = ?"), {c.modelId});
    Exec(*aux_, QStringLiteral("UPDATE dbObject SET ModelIDAlloc = NULL WHERE ModelIDAlloc = ?"), {c.modelId});
    ++modelsRecovered_;
  }
}

// Picks the project with the most occurrences in the model and reads just the first row. The joins
// give one row per occurrence, so an object drawn three times counts three times; with equal
// counts the DatabaseID that sorts first wins, which keeps the choice the same from run to run.
bool TfrmReorganize::FindModelProject(const QString &modelId, QString &databaseId)
{
  Open(*aux_,
       QStringLiteral("SELECT dbGroup.DatabaseID, COUNT(*) FROM dbObject, dbObjectOcc, dbGroup"
                      " WHERE dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectID = dbObject.ObjectID"
                      " AND dbObject.GroupID = dbGroup.GroupID"
                      " GROUP BY dbGroup.DatabaseID ORDER BY COUNT(*) DESC, dbGroup.DatabaseID"),
       {modelId});
  if (aux_->Eof())
    return false;
  databaseId = aux_->Field(0).toString();
  aux_->Close();
  return !databaseId.isEmpty();
}

// Finds or creates the group that receives recovered models. A group created for one model is
// found by the select for the next, so a run adds at most one to each project.
bool TfrmReorganize::GetRecoveredGroup(const QString &databaseId, QString &groupId)
{
  const QString name = QStringLiteral("_Recovered");
  // value(0) yields an empty string when no row was found; among several groups of that name the
  // first GroupID is used.
  groupId = Column(*aux_, QStringLiteral("SELECT GroupID FROM dbGroup WHERE DatabaseID = ? AND Name = ? ORDER BY GroupID"),
                   {kdbrows::BoundText(databaseId), name})
                .value(0);
  if (!groupId.isEmpty())
    return true;
  const QString newId = QStringLiteral("G") + GuidCreateText();
  // A group that cannot be created is no Failure: the caller leaves this model where it is and
  // goes on with the others.
  if (!DbCreateGroupRow(*aux_, newId, name, databaseId, QString(), QStringLiteral("System"), QStringLiteral("System")))
    return false;
  groupId = newId;
  return true;
}

// ---------------------------------------------------------------- step 3

void TfrmReorganize::RepairConnectorEnds()
{
  // Per end: the object of the occurrence that each drawn connector touches,
  // where it differs from the definition's; only the project's connectors.
  static const char *const ends[2][2] = {{"ObjectIDOrigin", "ObjectOccIDOrigin"},
                                         {"ObjectIDDestiny", "ObjectOccIDDestiny"}};
  for (const auto &end : ends) {
    const QString column = QLatin1String(end[0]), occColumn = QLatin1String(end[1]);
    // Compares two objects for each drawn connector end: the one the definition names and the one
    // whose occurrence the line touches. If connector C names O1 as origin but is drawn from an
    // occurrence of O2, the row (C, O2) results. Occurrences that agree with the definition yield
    // no row and so have no say in the repair.
    Open(*main_,
         QStringLiteral("SELECT CXNDEF.ConnectorID, OBJDEF.ObjectID"
                        " FROM dbConnector CXNDEF, dbConnectorOcc CXNOCC, dbObject CXN_OBJDEF, dbObject OBJDEF,"
                        " dbObjectOcc OBJOCC"
                        " WHERE CXNOCC.ConnectorID = CXNDEF.ConnectorID AND CXNDEF.%1 = CXN_OBJDEF.ObjectID"
                        " AND CXNOCC.%2 = OBJOCC.ObjectOccID AND OBJOCC.ObjectID = OBJDEF.ObjectID"
                        " AND CXN_OBJDEF.ObjectID <> OBJDEF.ObjectID"
                        " AND CXNDEF.GroupID IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)"
                        " ORDER BY CXNDEF.ConnectorID, CXNOCC.ConnectorOccID")
             .arg(column, occColumn),
         {kdbrows::BoundText(databaseId_)});
    // Occurrences that disagree: the last one read decides.
    QList<QPair<QString, QString>> repairs;
    for (; !main_->Eof(); main_->Next()) {
      const QString cxn = main_->Field(0).toString(), obj = main_->Field(1).toString();
      // Comparing with the last entry is enough because the rows are sorted by ConnectorID. Rows
      // (C, O2) and (C, O3) leave a single repair, C to O3.
      if (!repairs.isEmpty() && repairs.last().first == cxn)
        repairs.last().second = obj;
      else
        repairs.append({cxn, obj});
    }
    main_->Close();
    for (const auto &[cxn, obj] : repairs)
      Exec(*aux_, QStringLiteral("UPDATE dbConnector SET %1 = ? WHERE ConnectorID = ?").arg(column), {obj, cxn});
  }
}

// ---------------------------------------------------------------- step 2

void TfrmReorganize::DeleteOrphans()
{
  // Connectors are handled before objects, so the unused ones are counted as connectors; those
  // removed later along with an object appear in neither counter.
  const QVariant project = kdbrows::BoundText(databaseId_);
  // Connectors: one selection finds those without any occurrence.
  const QStringList connectors =
      Column(*main_,
             QStringLiteral("SELECT ConnectorID FROM dbConnector"
                            " WHERE GroupID IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)"
                            " AND NOT EXISTS (SELECT 1 FROM dbConnectorOcc"
                            " WHERE dbConnectorOcc.ConnectorID = dbConnector.ConnectorID) ORDER BY ConnectorID"),
             {project});
  connectorTotal_ = int(connectors.size());
  barCxn->setRange(0, connectorTotal_);
  barCxn->setValue(0);
  PumpRepaints();
  DeleteConnectorsIfUnused(connectors);
  // A QProgressBar with the range 0 to 0 shows a busy indicator, so an empty list gets a maximum
  // of 100 and ends as a full bar.
  if (barCxn->maximum() == 0)
    barCxn->setMaximum(100);
  barCxn->setValue(barCxn->maximum());

  // Objects without occurrence; one whose connector is still drawn between
  // existing occurrences stays, so that no drawn connector is lost. An outer
  // join, not NOT EXISTS: MariaDB turns that into a table of every
  // occurrence of the repository instead of looking each object up.
  QStringList objects =
      Column(*main_,
             QStringLiteral("SELECT o.ObjectID FROM dbObject o LEFT JOIN dbObjectOcc s ON s.ObjectID = o.ObjectID"
                            " WHERE o.GroupID IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)"
                            " AND s.ObjectOccID IS NULL ORDER BY o.ObjectID"),
             {project});
  // An object may have no occurrence and still be named as an end by a drawn connector. Deleting
  // it would take that connector along in DeleteObjectsIfUnused.
  const QSet<QString> drawn = StillDrawn(objects);
  if (!drawn.isEmpty())
    objects.removeIf([&drawn](const QString &id) { return drawn.contains(id); });
  objectTotal_ = int(objects.size());
  barObj->setRange(0, objectTotal_);
  barObj->setValue(0);
  DeleteObjectsIfUnused(objects);
  if (barObj->maximum() == 0)
    barObj->setMaximum(100);
  barObj->setValue(barObj->maximum());
}

// Returns the subset of the given objects that some drawn connector names as origin or destiny. A
// connector counts as drawn when one of its occurrences has both end occurrences present; the
// joins to a and b test this.
QSet<QString> TfrmReorganize::StillDrawn(const QStringList &objectIds)
{
  // Asked apart from the objects without occurrence, per end and a batch of
  // ids at a time, from the objects outwards: in one correlated statement
  // MariaDB first builds a table of every drawn connector of the repository.
  // The ids come back as dbObject holds them, compared as the server does.
  const QString order = SqlDialectOf(*main_) == DialectMySql ? QStringLiteral("STRAIGHT_JOIN ") : QString();
  QSet<QString> drawn;
  for (const char *end : {"ObjectIDOrigin", "ObjectIDDestiny"}) {
    for (qsizetype at = 0; at < objectIds.size(); at += kBatch) {
      const SqlCondition in = SqlBuildInList(QStringLiteral("o.ObjectID"), objectIds.mid(at, kBatch));
      // arg applies to the last literal alone, so %1 is filled with the column name and the text
      // built for the id list is not scanned for place markers.
      const QStringList found =
          Column(*main_,
                 QStringLiteral("SELECT ") + order +
                     QStringLiteral("o.ObjectID FROM dbObject o CROSS JOIN dbConnector c CROSS JOIN dbConnectorOcc co"
                                    " CROSS JOIN dbObjectOcc a CROSS JOIN dbObjectOcc b WHERE (") +
                     in.Text +
                     QStringLiteral(") AND c.%1 = o.ObjectID AND co.ConnectorID = c.ConnectorID"
                                    " AND a.ObjectOccID = co.ObjectOccIDOrigin"
                                    " AND b.ObjectOccID = co.ObjectOccIDDestiny")
                         .arg(QLatin1String(end)),
                 in.Values);
      for (const QString &id : found)
        drawn.insert(id);
    }
  }
  return drawn;
}

int TfrmReorganize::DeleteConnectorsIfUnused(const QStringList &connectorIds)
{
  int deleted = 0;
  for (qsizetype at = 0; at < connectorIds.size(); at += kBatch) {
    const QStringList batch = connectorIds.mid(at, kBatch);
    const SqlCondition in = SqlBuildInList(QStringLiteral("ConnectorID"), batch);
    // The condition is tested again inside the DELETE, so a connector that gained an occurrence
    // since the selection is kept.
    deleted += Exec(*aux_,
                    QStringLiteral("DELETE FROM dbConnector WHERE (") + in.Text +
                        QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM dbConnectorOcc"
                                       " WHERE dbConnectorOcc.ConnectorID = dbConnector.ConnectorID)"),
                    in.Values);
    const SqlCondition rows = SqlBuildInList(QStringLiteral("ProjectID"), batch);
    Exec(*aux_, QStringLiteral("DELETE FROM dbProject WHERE ") + rows.Text, rows.Values);
    // The bar follows the ids processed and the label the rows deleted, so the bar fills up even
    // when some connectors are kept.
    barCxn->setValue(int(at + batch.size()));
    pnlCxn_QuantDeleted->setText(StrFormatThousands(deleted));
    // The loop holds up normal event handling, so without this call the new numbers might not
    // appear until the end.
    PumpRepaints();
  }
  return deleted;
}

int TfrmReorganize::DeleteObjectsIfUnused(const QStringList &objectIds)
{
  int deleted = 0;
  for (qsizetype at = 0; at < objectIds.size(); at += kBatch) {
    const QStringList batch = objectIds.mid(at, kBatch);
    // Every connector attached to these objects goes with them, however
    // many; found per end, as MariaDB scans the table for an OR of the two.
    QStringList attached;
    // A connector between two objects of the same batch is found once for each end; seen keeps it
    // to one entry in attached.
    QSet<QString> seen;
    for (const char *end : {"ObjectIDOrigin", "ObjectIDDestiny"}) {
      const SqlCondition in = SqlBuildInList(QLatin1String(end), batch);
      for (const QString &id :
           Column(*aux_, QStringLiteral("SELECT ConnectorID FROM dbConnector WHERE ") + in.Text +
                             QStringLiteral(" ORDER BY ConnectorID"),
                  in.Values))
        if (!seen.contains(id)) {
          seen.insert(id);
          attached << id;
        }
    }
    for (qsizetype c = 0; c < attached.size(); c += kBatch) {
      const QStringList cxns = attached.mid(c, kBatch);
      const SqlCondition occ = SqlBuildInList(QStringLiteral("ConnectorID"), cxns);
      // Occurrences go before their connector, so no occurrence row is left naming a connector
      // already deleted. The same condition fits both tables, as the key column is called
      // ConnectorID in each.
      Exec(*aux_, QStringLiteral("DELETE FROM dbConnectorOcc WHERE ") + occ.Text, occ.Values);
      Exec(*aux_, QStringLiteral("DELETE FROM dbConnector WHERE ") + occ.Text, occ.Values);
      const SqlCondition rows = SqlBuildInList(QStringLiteral("ProjectID"), cxns);
      Exec(*aux_, QStringLiteral("DELETE FROM dbProject WHERE ") + rows.Text, rows.Values);
    }
    // Objects follow their connectors, which name them as ends. The count returned covers objects
    // alone, not the connectors or occurrences removed above.
    const SqlCondition in = SqlBuildInList(QStringLiteral("ObjectID"), batch);
    deleted += Exec(*aux_,
                    QStringLiteral("DELETE FROM dbObject WHERE (") + in.Text +
                        QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM dbObjectOcc"
                                       " WHERE dbObjectOcc.ObjectID = dbObject.ObjectID)"),
                    in.Values);
    barObj->setValue(int(at + batch.size()));
    pnlObj_QuantDeleted->setText(StrFormatThousands(deleted));
    PumpRepaints();
  }
  return deleted;
}
