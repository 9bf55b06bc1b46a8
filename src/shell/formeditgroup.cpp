/*
 * Supplies the group-specific steps of the node dialog: loading a dbGroup row, inserting one and
 * updating one. The base class calls a Prepare method first, then CreateRow or SaveChanges when
 * the user saves. Their return value tells it whether to close, while created_ and saved_ tell it
 * whether the work succeeded. After a successful write the explorer tree is brought in line
 * through the host.
 */
#include "formeditgroup.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "adoquery.h"
#include "kdbmidas_functions.h"
#include "newrows.h"
#include "zodov_functions_messages.h"

TfrmEditGroup::TfrmEditGroup(kProjectTreeHost *host, QWidget *parent) : kEditNodeDialog(host, parent)
{
  setObjectName(QStringLiteral("frmEditGroup"));
}

QString TfrmEditGroup::CreateTitle() const
{
  return QStringLiteral(" C R I A R   G R U P O   N O   P R O J E T O");
}
QString TfrmEditGroup::EditTitle() const
{
  return QStringLiteral(" E D I T A R   P R O P R I E D A D E S   D O   G R U P O");
}

bool TfrmEditGroup::PrepareCreate(const kExplorerNodeRef &node)
{
  // In create mode the node is the project that receives the group; in rename mode it is the group
  // itself, and the project is its parent.
  databaseId_ = node.Id;
  groupId_.clear();
  return true;
}

bool TfrmEditGroup::PrepareRename(const kExplorerNodeRef &node)
{
  databaseId_ = node.ParentId;
  groupId_ = node.Id;
  return LoadGroup();
}

bool TfrmEditGroup::LoadGroup()
{
  kAdoQuery &q = host_->Query();
  // Anything but exactly one row counts as not loaded, for instance when the group has been
  // deleted since the tree was filled.
  if (!SqlOpenQuery(q, QStringLiteral("SELECT Name, Description FROM dbGroup WHERE GroupID = ?"), {groupId_}) ||
      q.RecordCount() != 1)
    return false;
  storedName_ = q.Field(0).toString();
  storedDescription_ = q.Field(1).toString();
  q.Close();
  edtName->setText(storedName_);
  edtDescription->setPlainText(storedDescription_);
  return true;
}

bool TfrmEditGroup::CreateRow()
{
  QString name = CleanName();
  if (SqlCharacterCount(name) < 2) {
    MsgShowInfo(QStringLiteral(" GERENCIAMENTO DE GRUPO \r\n \r\n Nome do Grupo \r\n \r\n deve ter pelo menos \r\n "
                               "\r\n dois caracteres "));
    edtName->setFocus();
    return false;
  }
  const QString id = CreateGroupRow(host_->Query(), databaseId_, name, CleanDescription(),
                                    {host_->ChangeUserName(), host_->ComputerName()});
  // The id "0" signals a failed insert. The dialog still closes, but created_ stays false, so the
  // base class selects no node.
  if (id == QLatin1String("0")) {
    MsgShowError(QString::fromUtf8(" GERENCIAMENTO DE GRUPO \r\n \r\n Sistema não pôde criar o grupo "));
    return true;
  }
  groupId_ = id;
  created_ = true;
  storedName_ = name;
  host_->AddExplorerNode(1, databaseId_, groupId_, name);
  return true;
}

bool TfrmEditGroup::SaveChanges()
{
  kNodeUpdate update;
  // The group's own id is excluded from the names to compare with, so its present name does not
  // count as taken.
  BuildUpdateList(QStringLiteral("SELECT Name FROM dbGroup WHERE DatabaseID = ? AND GroupID <> ?"),
                  {databaseId_, groupId_}, update);
  // Saving without changes counts as success, without a database write.
  if (update.Columns.isEmpty()) {
    saved_ = true;
    return true;
  }
  if (RunUpdate(QStringLiteral("dbGroup"), QStringLiteral("GroupID"), groupId_, update) < 1) {
    MsgShowWarning(QString::fromUtf8(" EXCEÇÃO DE SISTEMA \r\n \r\n Sistema não pôde \r\n \r\n salvar suas alterações "));
    return true;
  }
  if (!update.NewNodeText.isEmpty()) {
    host_->RenameExplorerNode(groupId_, update.NewNodeText);
    storedName_ = update.NewNodeText;
  }
  saved_ = true;
  return true;
}
