/*
 * Supplies the Oxbel variant of the export form, whose file name carries the model's code, its
 * revision and the date. SetBuilder enables the publish action, and a trigger passes the builder
 * to the base form's Publish. The naming reads the model's name, cuts the code from it and keeps
 * that in ModelCode, then finds the owner object and reads its revision. The name and owner
 * lookups go through kOxbelQueries, while the revision is queried here.
 */
#include "formexportmanualoxbel.h"

#include <QAction>
#include <QLocale>
#include <stdexcept>

#include "adoquery.h"
#include "clock.h"
#include "manualtexts.h"
#include "oxbelmanualdata.h"

namespace {

kManualFormSetup OxbelSetup()
{
  kManualFormSetup s;
  s.objectName = QStringLiteral("frmExportManualOxbel");
  s.iniSection = QStringLiteral("Export.Oxbel");
  s.helpTopic = 186;
  s.commandName = QStringLiteral("actExportCustomWord_Oxbel");
  s.boxes = true;
  s.savePosition = 95;
  s.publishCaption = QStringLiteral("   Criar manual");
  s.viewCaption = QStringLiteral("   Visualizar manual");
  s.successText = QStringLiteral("Manual de processos criado");
  s.abortText = QStringLiteral(" Criação de documentação Word abortada ");
  return s;
}

}  // namespace

TfrmExportManualOxbel::TfrmExportManualOxbel(kMaintenanceSession *session, kManualCommandHost *commands,
                                             kModelPictureHost *pictures, kOfficeWindowHost *window,
                                             QWidget *parent)
    : TfrmExportManual(OxbelSetup(), session, commands, pictures, window, parent)
{
  actPublish = MakePublishAction("actPublish");
  connect(actPublish, &QAction::triggered, this, &TfrmExportManualOxbel::actPublishExecute);
  BindPublishButtons(actPublish);
  // Has to follow the creation of the action, whose text ApplyFormCaptions sets.
  ApplyCaptions();
  actPublish->setEnabled(false);
}

void TfrmExportManualOxbel::SetBuilder(std::shared_ptr<kManualDocumentBuilder> builder)
{
  builder_ = std::move(builder);
  actPublish->setEnabled(bool(builder_));
}

void TfrmExportManualOxbel::ApplyFormCaptions()
{
  if (actPublish)
    actPublish->setText(setup_.publishCaption);
  NameNotFoundText = QStringLiteral("Nome não encontrado");
}

QString TfrmExportManualOxbel::GetModelCode(const QString &modelName)
{
  const qsizetype blank = modelName.indexOf(u' ');
  // A blank in first place does not count, as it would give an empty code. "P01 Compras" gives
  // "P01"; " Compras" has its blank at 0 and falls through to the first 20 characters, blank
  // included.
  if (blank >= 1)
    return modelName.left(blank);
  return modelName.left(20);
}

// The query object is made anew for each call, so it works with the current connection and the
// current NameNotFoundText.
bool TfrmExportManualOxbel::GetModelName(const QString &modelId, QString &name)
{
  return kOxbelQueries(Connection(), Methodology(), NameNotFoundText).GetModelName(modelId, name);
}

bool TfrmExportManualOxbel::GetOwnerObjectId(const QString &modelId, QString &objectId)
{
  // The same owner the manual's control texts come from.
  return kOxbelQueries(Connection(), Methodology(), NameNotFoundText).GetOwnerObjectId(modelId, objectId);
}

QString TfrmExportManualOxbel::GetModelRevision(const QString &modelId)
{
  QString owner;
  // The lookup can succeed and still find no owner, so the id is tested as well as the result.
  if (!GetOwnerObjectId(modelId, owner) || owner.isEmpty())
    return QString();
  kAdoQuery query(Connection());
  query.SetSql(QStringLiteral("SELECT FreeText01 FROM dbObject WHERE ObjectID = ?"));
  query.AddBindValue(owner);
  if (!query.Open() || query.Eof())
    return QString();
  return query.Field(0).toString();
}

QString TfrmExportManualOxbel::MakeRevisionFileName()
{
  // Without a connection there is nothing to name the file after.
  if (!Connection() || !Connection()->Connected())
    throw std::runtime_error("no connection");
  QString modelName;
  // The result is not needed: on false, modelName holds a substitute text, and the code is cut
  // from that instead.
  GetModelName(source_.ModelID, modelName);
  // Stored in the member, not just used locally, so ModelCode is current only after this method
  // has run for the source.
  ModelCode = GetModelCode(modelName);
  const QString revision = GetModelRevision(source_.ModelID);
  // An empty revision, whether unfilled, without an owner or from a failed query, gets the fixed
  // marker. Code "P01" with revision "03" on 5 March 2024 gives "P01_Revisão_03_2024.03.05".
  const QString part = revision.isEmpty() ? QStringLiteral("Rev_Não_Preenchida")
                                          : QStringLiteral("Revisão_") + SafeFileNamePart(revision);
  return SafeFileNamePart(ModelCode) + u'_' + part + u'_' +
         QLocale::c().toString(ClockNow().date(), QStringLiteral("yyyy.MM.dd"));
}

void TfrmExportManualOxbel::actPublishExecute()
{
  if (actPublish->isEnabled())
    Publish(builder_.get(), actPublish);
}
