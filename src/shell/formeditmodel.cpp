/*
 * Supplies the model-specific steps of the node dialog: choosing a type, inserting a dbModel row
 * with optional template contents, and updating an existing row. The base class calls a Prepare
 * method before CreateRow or SaveChanges. PrepareCreate fills types_ and the type box in the same
 * order, and CreateRow relies on that to turn the selected position into a type. After the
 * transaction succeeds, the new model is added to the tree and opened.
 */
#include "formeditmodel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "adoquery.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_projects.h"
#include "kdbmidas_functions_trees.h"
#include "newrows.h"
#include "zodov_functions_messages.h"

namespace {
const char *const kShortName =
    " GERENCIAMENTO DE MODELO \r\n \r\n Nome do Modelo \r\n \r\n deve ter pelo menos \r\n \r\n dois caracteres ";
}

TfrmEditModel::TfrmEditModel(kProjectTreeHost *host, QWidget *parent) : kEditNodeDialog(host, parent)
{
  setObjectName(QStringLiteral("frmEditModel"));
  // The type box exists only after this call, and the methods below use cboType without a null
  // check.
  AddTypeControls();
}

QString TfrmEditModel::CreateTitle() const
{
  return QStringLiteral(" C R I A R   M O D E L O   N O   G R U P O");
}
QString TfrmEditModel::EditTitle() const
{
  return QStringLiteral(" E D I T A R   P R O P R I E D A D E S   D O   M O D E L O");
}
QString TfrmEditModel::TypeText() const { return cboType->currentText(); }

bool TfrmEditModel::PrepareCreate(const kExplorerNodeRef &node)
{
  // The node is the group in create mode, so the project is its parent. In rename mode the node is
  // the model and both ids move one level up.
  databaseId_ = node.ParentId;
  groupId_ = node.Id;
  modelId_.clear();
  modelType_ = 0;
  types_.clear();
  const kClassMethodology *m = host_->Methodology();
  if (m) {
    // The templates group offers the GetModelTypes list, other groups only the level-one types.
    if (node.Text == QLatin1String(kTemplatesGroup))
      m->GetModelTypes(types_);
    else
      m->GetLevelOneModelTypes(types_);
  }
  cboType->setEnabled(true);
  cboType->clear();
  // Without a methodology types_ is empty, so the loop body, which uses m, is never reached.
  for (std::uint8_t t : types_)
    cboType->addItem(m->GetModelTypeName(t));
  // Nothing is preselected: the user has to pick a type, and CreateRow turns down index -1.
  cboType->setCurrentIndex(-1);
  return true;
}

bool TfrmEditModel::PrepareRename(const kExplorerNodeRef &node)
{
  databaseId_ = node.GrandParentId;
  groupId_ = node.ParentId;
  modelId_ = node.Id;
  return LoadModel();
}

bool TfrmEditModel::LoadModel()
{
  kAdoQuery &q = host_->Query();
  if (!SqlOpenQuery(q, QStringLiteral("SELECT Name, Description, ModelType FROM dbModel WHERE ModelID = ?"),
                    {modelId_}) ||
      q.RecordCount() != 1)
    return false;
  storedName_ = q.Field(0).toString();
  storedDescription_ = q.Field(1).toString();
  modelType_ = std::uint8_t(q.Field(2).toInt());
  q.Close();
  edtName->setText(storedName_);
  edtDescription->setPlainText(storedDescription_);
  cboType->clear();
  // The type of an existing model is only shown: the box holds this one entry and is disabled.
  cboType->addItem(host_->Methodology() ? host_->Methodology()->GetModelTypeName(modelType_) : QString());
  cboType->setCurrentIndex(0);
  cboType->setEnabled(false);
  return true;
}

bool TfrmEditModel::CreateRow()
{
  QString name = CleanName();
  if (SqlCharacterCount(name) < 2) {
    MsgShowInfo(QLatin1String(kShortName));
    edtName->setFocus();
    return false;
  }
  const int index = cboType->currentIndex();
  // Returning false keeps the dialog open with the focus on the missing input.
  if (index < 0 || size_t(index) >= types_.size()) {
    MsgShowInfo(QStringLiteral(" GERENCIAMENTO DE MODELO \r\n \r\n Favor selecionar o tipo de modelo a ser criado "));
    cboType->setFocus();
    return false;
  }
  modelType_ = types_[size_t(index)];
  kAdoQuery &q = host_->Query();
  QString id = QStringLiteral("0");
  // The row and the template's contents are written together or not at all.
  const bool ok = SqlInTransaction(q, [&] {
    id = CreateModelRow(q, databaseId_, groupId_, name, CleanDescription(), modelType_,
                        {host_->ChangeUserName(), host_->ComputerName()});
    // A false result from the lambda makes the transaction fail, which the code after it reports.
    if (id == QLatin1String("0"))
      return false;
    QString templateId;
    // Contents are copied only if templates are in use, one of this type is found in the project,
    // and the target group is not the templates group itself. Otherwise the new model stays empty,
    // which also counts as success.
    if (host_->UseTemplates() &&
        SqlFindLatestModelOfType(q, databaseId_, QLatin1String(kTemplatesGroup), modelType_, templateId) &&
        !SqlGroupNameEquals(q, groupId_, QLatin1String(kTemplatesGroup)))
      return host_->CopyTemplateModelContents(databaseId_, id, templateId);
    return true;
  });
  if (!ok) {
    // The row may have had an id before the copying failed; "0" keeps RowId from naming a row that
    // was not kept.
    modelId_ = QStringLiteral("0");
    MsgShowError(QString::fromUtf8(" GERENCIAMENTO DE MODELO \r\n \r\n Sistema não pôde criar o modelo "));
    return true;
  }
  modelId_ = id;
  created_ = true;
  storedName_ = name;
  // The first argument is the model type plus two, so type 3 is passed as 5.
  host_->AddExplorerNode(int(modelType_) + 2, groupId_, modelId_, name);
  host_->OpenModel(modelId_);
  return true;
}

bool TfrmEditModel::SaveChanges()
{
  // BuildUpdateList skips only an empty name, so a name of one character has to be refused here.
  if (SqlCharacterCount(CleanName()) < 2) {
    MsgShowInfo(QLatin1String(kShortName));
    edtName->setFocus();
    return false;
  }
  kNodeUpdate update;
  // The values must stand in the order in which the ModelNameScope query expects them.
  BuildUpdateList(ModelNameScope(), {databaseId_, int(modelType_), modelId_}, update);
  if (update.Columns.isEmpty()) {
    saved_ = true;
    return true;
  }
  if (RunUpdate(QStringLiteral("dbModel"), QStringLiteral("ModelID"), modelId_, update) < 1) {
    // A failed update closes the dialog too, but saved_ stays false and the tree keeps the old
    // name.
    MsgShowWarning(QString::fromUtf8(" EXCEÇÃO DE SISTEMA \r\n \r\n Sistema não pôde \r\n \r\n salvar suas alterações "));
    return true;
  }
  if (!update.NewNodeText.isEmpty()) {
    host_->RenameExplorerNode(modelId_, update.NewNodeText);
    storedName_ = update.NewNodeText;
  }
  saved_ = true;
  return true;
}
