/*
 * Supplies the Marivel variant of the export form, which names its file after the model's name in
 * the database. The constructor creates the publish action disabled, and SetBuilder enables it
 * when given content. A trigger passes the builder to the base form's Publish; MakeFileName
 * combines the current date with the result of GetModelName and needs an open connection.
 */
#include "formexportmanualmarivel.h"

#include <QAction>
#include <QLocale>
#include <stdexcept>

#include "adoquery.h"
#include "clock.h"
#include "manualtexts.h"

namespace {

kManualFormSetup MarivelSetup()
{
  kManualFormSetup s;
  s.objectName = QStringLiteral("frmExportManualMarivel");
  // One remembered folder with the Oxbel form.
  s.iniSection = QStringLiteral("Export.Oxbel");
  s.helpTopic = 187;
  s.commandName = QStringLiteral("actExportCustomWord_Marivel");
  s.boxes = false;
  s.savePosition = 95;
  s.publishCaption = QStringLiteral("  Criar especificação");
  s.viewCaption = QStringLiteral("  Visualizar especificação");
  s.successText = QStringLiteral("Especificação de processo \r\n\r\n criada com sucesso");
  s.abortText = QStringLiteral("Criação de especificação de processo \r\n\r\n abortada pelo usuário");
  return s;
}

}  // namespace

TfrmExportManualMarivel::TfrmExportManualMarivel(kMaintenanceSession *session, kManualCommandHost *commands,
                                                 kModelPictureHost *pictures, kOfficeWindowHost *window,
                                                 QWidget *parent)
    : TfrmExportManual(MarivelSetup(), session, commands, pictures, window, parent)
{
  // Created before ApplyCaptions so that ApplyFormCaptions finds an action to label.
  actPublish = MakePublishAction("actPublish");
  connect(actPublish, &QAction::triggered, this, &TfrmExportManualMarivel::actPublishExecute);
  BindPublishButtons(actPublish);
  ApplyCaptions();
  actPublish->setEnabled(false);
}

void TfrmExportManualMarivel::SetBuilder(std::shared_ptr<kManualDocumentBuilder> builder)
{
  builder_ = std::move(builder);
  actPublish->setEnabled(bool(builder_));
}

void TfrmExportManualMarivel::ApplyFormCaptions()
{
  if (actPublish)
    actPublish->setText(setup_.publishCaption);
  TextWritingItem = QStringLiteral("Escrevendo item");
  // These two repeat the texts of the setup, so a change in MarivelSetup reaches both places.
  TextSuccess = setup_.successText;
  TextAborted = setup_.abortText;
  EmptyRows = 3;
  EmptyText = QStringLiteral("---");
}

QString TfrmExportManualMarivel::GetModelName(const QString &modelId)
{
  kAdoQuery query(Connection());
  query.SetSql(QStringLiteral("SELECT Name FROM dbModel WHERE ModelID = ?"));
  query.AddBindValue(modelId);
  // A failed query and a missing row give the same result, so a caller cannot tell them apart.
  if (!query.Open() || query.Eof())
    return EmptyText;
  return CleanText(query.Field(0).toString(), true, false);
}

QString TfrmExportManualMarivel::MakeFileName()
{
  // GetModelName hides a failed lookup behind EmptyText. Without this check a lost connection
  // could pass unnoticed into the file name, so the caller gets an exception instead.
  if (!Connection() || !Connection()->Connected())
    throw std::runtime_error("no connection");
  // The C locale keeps the date independent of the user's settings, and year first makes the names
  // sort by day: a model "Compras" on 5 March 2024 gives "2024.03.05_Compras".
  return QLocale::c().toString(ClockNow().date(), QStringLiteral("yyyy.MM.dd")) + u'_' +
         SafeFileNamePart(GetModelName(source_.ModelID));
}

void TfrmExportManualMarivel::actPublishExecute()
{
  // Covers direct calls of the public slot, since a disabled action means there is no builder to
  // pass on.
  if (actPublish->isEnabled())
    Publish(builder_.get(), actPublish);
}
