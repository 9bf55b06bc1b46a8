/*
 * Runs one export form for three documents, with DocumentMode deciding which one is offered, built
 * and named. SetSourcePDD and SetGapObject set the mode, the window title and the action bound to
 * the publish buttons, and SetBuilders delivers the content. Both paths end in
 * UpdatePublishStates, which enables at most one of the two actions, so the entries and
 * SetBuilders may come in either order. A publish first makes sure there is a project name, then
 * passes the builder for the mode to the base form's Publish.
 */
#include "formexportmanualtrevan.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <stdexcept>

#include "adoquery.h"
#include "clock.h"
#include "interchangeformparts.h"
#include "manualcommandhost.h"
#include "manualtexts.h"
#include "trevanrun.h"
#include "zodov_functions_escape.h"

namespace {

const QString kDefaultProjectName = QStringLiteral("Transformação digital");

kManualFormSetup TrevanSetup()
{
  kManualFormSetup s;
  s.objectName = QStringLiteral("frmExportManualTrevan");
  s.iniSection = QStringLiteral("Export.Oxbel");
  s.helpTopic = 187;
  // The caption comes from the entries (the commands' hints).
  s.boxes = false;
  s.savePosition = 95;
  s.viewCaption = QStringLiteral("  Visualizar documento");
  s.successText = QStringLiteral("Definição de processo \r\n\r\n criada com sucesso");
  s.abortText = QStringLiteral("Criação de definição de processo \r\n\r\n abortada pelo usuário");
  return s;
}

}  // namespace

TfrmExportManualTrevan::TfrmExportManualTrevan(kMaintenanceSession *session, kManualCommandHost *commands,
                                               kModelPictureHost *pictures, kOfficeWindowHost *window,
                                               QWidget *parent)
    : TfrmExportManual(TrevanSetup(), session, commands, pictures, window, parent)
{
  actPublishPDD = MakePublishAction("actPublishPDD");
  actPublishGAP = MakePublishAction("actPublishGAP");
  connect(actPublishPDD, &QAction::triggered, this, &TfrmExportManualTrevan::actPublishPDDExecute);
  connect(actPublishGAP, &QAction::triggered, this, &TfrmExportManualTrevan::actPublishGAPExecute);
  // The buttons start on the PDD action, which also serves the simulation document while
  // DocumentMode is still 0.
  BindPublishButtons(actPublishPDD);
  // The panel is looked up by its object name, so this string must match the name given to it
  // where it is created.
  auto *block = findChild<QFrame *>(QStringLiteral("pnlTargetBlock"));
  lblProjectName = interchangeform::Label(block, "lblProjectName", QRect(10, 218, 260, 20));
  edtProjectName = new QLineEdit(block);
  edtProjectName->setObjectName(QStringLiteral("edtProjectName"));
  edtProjectName->setGeometry(10, 240, 260, 26);
  // The label must exist by now: once actPublishPDD is set, ApplyFormCaptions writes to
  // lblProjectName without testing it.
  ApplyCaptions();
  edtProjectName->setText(kDefaultProjectName);
  UpdatePublishStates();
}

void TfrmExportManualTrevan::ApplyFormCaptions()
{
  // The PDD action stands for all the controls made in the constructor; without it there is
  // nothing to label yet.
  if (!actPublishPDD)
    return;
  actPublishPDD->setText(QStringLiteral("  Criar documento PDD"));
  actPublishGAP->setText(QStringLiteral("  Criar documento de GAP"));
  lblProjectName->setText(QStringLiteral("Nome do projeto"));
  TextWritingItem = kTrevanTextWritingItem;
  TextSuccess = setup_.successText;
  TextAborted = setup_.abortText;
  TextPreparing = kTrevanTextPreparing;
  TextCoverAndIndex = kTrevanTextCoverAndIndex;
  EmptyRows = 3;
  EmptyText = kTrevanEmptyText;
}

void TfrmExportManualTrevan::SetBuilders(std::shared_ptr<kManualDocumentBuilder> pdd,
                                         std::shared_ptr<kManualDocumentBuilder> gap,
                                         std::shared_ptr<kManualDocumentBuilder> simulation)
{
  pdd_ = std::move(pdd);
  gap_ = std::move(gap);
  simulation_ = std::move(simulation);
  // The builders may change while a mode is set, so the states are worked out again.
  UpdatePublishStates();
}

void TfrmExportManualTrevan::UpdatePublishStates()
{
  // The mode decides which of the two runs the form offers.
  actPublishPDD->setEnabled(DocumentMode != 2 && (DocumentMode == 1 ? bool(pdd_) : bool(simulation_)));
  // In mode 2 only this action can be on, and in other modes only the PDD action. With mode 0 and
  // just a simulation builder, the PDD action is on and this one off.
  actPublishGAP->setEnabled(DocumentMode == 2 && bool(gap_));
}

bool TfrmExportManualTrevan::SetSourcePDD(const QString &projectId, const QString &groupId, const QString &modelId,
                                          int level)
{
  // A refused source leaves the title, the bound action and the mode as they were, so an earlier
  // GAP entry stays in force.
  if (!SetSource(projectId, groupId, modelId, level))
    return false;
  const QString hint = commands_ ? commands_->CommandHint(QStringLiteral("actExportCustomWord_PDD")) : QString();
  setWindowTitle(StrLetterSpaceIndent(hint, true, 3));
  BindPublishButtons(actPublishPDD);
  DocumentMode = 1;
  // Must come after the mode is set, since the states are derived from it.
  UpdatePublishStates();
  return true;
}

// The id is stored without a lookup and the result is true in every case; an unknown object shows
// only when GetObjectName is asked for its name.
bool TfrmExportManualTrevan::SetGapObject(const QString &objectId)
{
  GapDocumentObjectID = objectId;
  const QString hint = commands_ ? commands_->CommandHint(QStringLiteral("actExportCustomWord_GAP")) : QString();
  setWindowTitle(StrLetterSpaceIndent(hint, true, 3));
  BindPublishButtons(actPublishGAP);
  DocumentMode = 2;
  UpdatePublishStates();
  return true;
}

bool TfrmExportManualTrevan::GetObjectName(const QString &objectId, QString &name)
{
  kAdoQuery query(Connection());
  query.SetSql(QStringLiteral("SELECT Name FROM dbObject WHERE ObjectID = ?"));
  query.AddBindValue(objectId);
  // The name is filled on this path too, so callers may ignore the result and still have a usable
  // text.
  if (!query.Open() || query.Eof()) {
    name = QStringLiteral("Object");
    return false;
  }
  name = CleanText(query.Field(0).toString(), true, false);
  return true;
}

// The mode selects both the tag and the source of the name. On 5 March 2024 a PDD of model
// "Compras" gives "2024.03.05_PDD_Compras", a GAP object that is not found gives
// "2024.03.05_FGD_Object", and the simulation gives "2024.03.05_Simulation".
QString TfrmExportManualTrevan::MakeFileName()
{
  if (!Connection() || !Connection()->Connected())
    throw std::runtime_error("no connection");
  const QString date = QLocale::c().toString(ClockNow().date(), QStringLiteral("yyyy.MM.dd"));
  if (DocumentMode == 1) {
    // The PDD is named after its own model, not after a GAP object.
    QString name = source_.ModelID.isEmpty() ? EmptyText : CleanText(source_.ModelName, true, false);
    return date + QStringLiteral("_PDD_") + SafeFileNamePart(name);
  }
  if (DocumentMode == 2) {
    QString name;
    GetObjectName(GapDocumentObjectID, name);
    return date + QStringLiteral("_FGD_") + SafeFileNamePart(name);
  }
  return date + QStringLiteral("_Simulation");
}

QString TfrmExportManualTrevan::ProjectTitle() const { return edtProjectName->text(); }

// A text of fewer than two characters counts as not filled in: "A" is replaced by the default,
// "AB" stays. It runs before Publish so that ProjectTitle returns the corrected text.
void TfrmExportManualTrevan::EnsureProjectName()
{
  if (edtProjectName->text().size() < 2)
    edtProjectName->setText(kDefaultProjectName);
}

void TfrmExportManualTrevan::actPublishPDDExecute()
{
  if (!actPublishPDD->isEnabled())
    return;
  EnsureProjectName();
  // The choice mirrors UpdatePublishStates: the action is enabled for the same builder that is
  // picked here, so the pointer is not null.
  Publish(DocumentMode == 1 ? pdd_.get() : simulation_.get(), actPublishPDD);
  // Sets both actions from the mode and the builders again, whatever state the run left them in.
  UpdatePublishStates();
}

void TfrmExportManualTrevan::actPublishGAPExecute()
{
  if (!actPublishGAP->isEnabled())
    return;
  EnsureProjectName();
  // Needs no choice of builder, as this action is enabled only in mode 2 with a GAP builder
  // present.
  Publish(gap_.get(), actPublishGAP);
  UpdatePublishStates();
}
