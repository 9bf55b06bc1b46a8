/*
 * Fills in the project's part of the shared dialog against the dbDatabase table. Renaming goes
 * from PrepareRename() through LoadProject(), which fills the edits, to SaveChanges(), which
 * writes only changed columns; creating goes straight to CreateRow(). All paths share databaseId_,
 * the key of the row being worked on. After a successful write the host is told, so the explorer
 * tree follows the table.
 */
#include "formeditproject.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "adoquery.h"
#include "kdbmidas_functions.h"
#include "newrows.h"
#include "zodov_functions_messages.h"

namespace {
const char *const kCannotSave = " EXCEÇÃO DE SISTEMA \r\n \r\n Sistema não pôde \r\n \r\n salvar suas alterações ";
}

TfrmEditDatabase::TfrmEditDatabase(kProjectTreeHost *host, QWidget *parent) : kEditNodeDialog(host, parent)
{
  setObjectName(QStringLiteral("frmEditDatabase"));
}

QString TfrmEditDatabase::CreateTitle() const { return QStringLiteral(" C R I A R   P R O J E T O"); }
QString TfrmEditDatabase::EditTitle() const
{
  return QStringLiteral(" E D I T A R   P R O P R I E D A D E S   D O   P R O J E T O");
}

bool TfrmEditDatabase::PrepareCreate(const kExplorerNodeRef &) { return true; }

bool TfrmEditDatabase::PrepareRename(const kExplorerNodeRef &node)
{
  databaseId_ = node.Id;
  return LoadProject();
}

bool TfrmEditDatabase::LoadProject()
{
  kAdoQuery &q = host_->Query();
  // RecordCount() is asked only once the query has opened; no matching row counts as a failure
  // too. The stored texts are then emptied, so nothing of a previously loaded project remains.
  if (!SqlOpenQuery(q, QStringLiteral("SELECT Name, Description FROM dbDatabase WHERE DatabaseID = ?"),
                    {databaseId_}) ||
      q.RecordCount() != 1) {
    storedName_.clear();
    storedDescription_.clear();
    return false;
  }
  storedName_ = q.Field(0).toString();
  storedDescription_ = q.Field(1).toString();
  q.Close();
  edtName->setText(storedName_);
  edtDescription->setPlainText(storedDescription_);
  return true;
}

bool TfrmEditDatabase::CreateRow()
{
  QString name = CleanName();
  // The trimmed copy serves only this test: a name of three blanks is refused like an empty one,
  // and the dialog stays open.
  if (name.trimmed().isEmpty()) {
    MsgShowInfo(QStringLiteral("Favor digitar um nome\r\n \r\n para o novo projeto"));
    edtName->setFocus();
    return false;
  }
  const QString description = CleanDescription();
  databaseId_ = CreateProjectRow(host_->Query(), name, description, {host_->ChangeUserName(), host_->ComputerName()},
                                 host_->CurrentUserID(), host_->CurrentProjectId());
  // The id "0" stands for a failed insert; it stays in databaseId_, so RowId() answers "0"
  // afterwards.
  if (databaseId_ == QLatin1String("0")) {
    MsgShowError(QString::fromUtf8("Sistema não pôde criar um projeto. \r\n \r\n \r\n Por favor verifique se seu "
                                   "usuário tem \r\n \r\n privilégios para escrever no diretório de instalação do "
                                   "ZORV. \r\n"));
    return false;
  }
  created_ = true;
  host_->ReloadRights();
  host_->AddExplorerNode(0, QString(), databaseId_, name);
  return true;
}

bool TfrmEditDatabase::SaveChanges()
{
  kNodeUpdate update;
  BuildUpdateList(ProjectNameScope(), {databaseId_}, update);
  // RunUpdate() gives the number of rows changed, or -1 on failure, so 0 and -1 both keep the
  // dialog open. An empty column list never reaches it.
  if (update.Columns.isEmpty() || RunUpdate(QStringLiteral("dbDatabase"), QStringLiteral("DatabaseID"),
                                            databaseId_, update) < 1) {
    MsgShowError(QString::fromUtf8(kCannotSave));
    return false;
  }
  // NewNodeText is empty when only the description changed; the explorer node then keeps its text.
  if (!update.NewNodeText.isEmpty()) {
    storedName_ = update.NewNodeText;
    host_->RenameExplorerNode(databaseId_, update.NewNodeText);
  }
  saved_ = true;
  return true;
}
