/*
 * Supplies the Kvarn variant of the manual export form: its texts, its file name and its publish
 * action. KvarnSetup hands the fixed settings to the base form, and the constructor then adds the
 * action and leaves it off. SetBuilder turns the action on once there is content to publish. On a
 * trigger, actPublishExecute copies the form's texts into a Kvarn builder and passes the builder
 * to the base form's Publish.
 */
#include "formexportmanualkvarn.h"

#include <QAction>

#include "kvarnmanualbuilder.h"
#include "manualtexts.h"
#include "zodov_functions_convert.h"

namespace {

kManualFormSetup KvarnSetup()
{
  kManualFormSetup s;
  s.objectName = QStringLiteral("frmExportManualKvarn");
  s.iniSection = QStringLiteral("Export.Kvarn");
  s.helpTopic = 185;
  s.commandName = QStringLiteral("actExportCustomWord_Kvarn");
  s.boxes = true;
  s.savePosition = 99;
  s.publishCaption = QStringLiteral("   Criar manual");
  s.viewCaption = QStringLiteral("   Visualizar manual");
  s.successText = QStringLiteral("Manual de procedimentos criado");
  s.abortText = QStringLiteral(" Criação de documentação Word abortada ");
  return s;
}

}  // namespace

TfrmExportManualKvarn::TfrmExportManualKvarn(kMaintenanceSession *session, kManualCommandHost *commands,
                                             kModelPictureHost *pictures, kOfficeWindowHost *window,
                                             QWidget *parent)
    : TfrmExportManual(KvarnSetup(), session, commands, pictures, window, parent)
{
  // The action has to exist before ApplyCaptions, because ApplyFormCaptions sets its text only
  // when the pointer is set.
  actPublish = MakePublishAction("actPublish");
  connect(actPublish, &QAction::triggered, this, &TfrmExportManualKvarn::actPublishExecute);
  BindPublishButtons(actPublish);
  ApplyCaptions();
  actPublish->setEnabled(false);
}

void TfrmExportManualKvarn::SetBuilder(std::shared_ptr<kManualDocumentBuilder> builder)
{
  builder_ = std::move(builder);
  // A null builder switches the action off again, so content can be withdrawn as well as supplied.
  actPublish->setEnabled(bool(builder_));
}

void TfrmExportManualKvarn::ApplyFormCaptions()
{
  if (actPublish)
    actPublish->setText(setup_.publishCaption);
  NameNotFoundText = QStringLiteral("Nome não encontrado");
  DescriptionNotFoundText = QStringLiteral("Descrição não encontrada");
  DescriptionEmptyText = QStringLiteral("Descrição não preenchida");
  FlowStartMark = QStringLiteral("INÍCIO");
  FlowEndMark = QStringLiteral("FIM");
  FlowActivityWord = QStringLiteral("Atividade");
  FlowEventWord = QStringLiteral("Evento");
  FlowSplitWord = QStringLiteral("de Divisão");
  FlowJoinWord = QStringLiteral("de Junção");
}

// Takes the project name from the current source and needs no query of its own.
QString TfrmExportManualKvarn::MakeFileName()
{
  return DateTimeFormatFilePrefix() + SafeFileNamePart(source_.ProjectName);
}

void TfrmExportManualKvarn::actPublishExecute()
{
  // The slot is public and can be called without the action, so the enabled state is checked here
  // too; it also keeps a missing builder from reaching Publish.
  if (!actPublish->isEnabled())
    return;
  // A builder of another type, for which the cast gives null, is published without these texts.
  // They are copied at the start of a run, so a change to the form's public text members takes
  // effect at the next publish.
  if (auto *kvarn = dynamic_cast<kKvarnManualBuilder *>(builder_.get())) {
    kvarn->Texts.NameNotFoundText = NameNotFoundText;
    kvarn->Texts.DescriptionNotFoundText = DescriptionNotFoundText;
    kvarn->Texts.DescriptionEmptyText = DescriptionEmptyText;
    kvarn->Texts.FlowStartMark = FlowStartMark;
    kvarn->Texts.FlowEndMark = FlowEndMark;
    kvarn->Texts.FlowActivityWord = FlowActivityWord;
    kvarn->Texts.FlowEventWord = FlowEventWord;
    kvarn->Texts.FlowSplitWord = FlowSplitWord;
    kvarn->Texts.FlowJoinWord = FlowJoinWord;
  }
  Publish(builder_.get(), actPublish);
}
