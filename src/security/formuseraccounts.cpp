/*
 * Lists the accounts of dbUser in a grid, optionally narrowed to one profile, and lets the
 * signed-in user create, change or delete them. Showing the dialog fills the profile combo and
 * then the grid through LoadGrid; after a create, change or delete the grid is loaded again, so
 * its rows follow the table. SignedInUserID must be set before the dialog is shown, because both
 * the rows left out and the deletions refused depend on it. The combo, the grid and the checks
 * share the one query_ object.
 */
#include "formuseraccounts.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "adminformparts.h"
#include "adoquery.h"
#include "formeditaccount.h"
#include "kclassprofilerights.h"
#include "kdbmidas_functions.h"
#include "kzorv_functions.h"
#include "messageseam.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_messages.h"

namespace {

// The values are both grid columns and field positions of the SELECT in LoadGrid, so this order,
// the select list and the header labels must change together. The Email field carries the profile
// name, hence its header Perfil.
enum Column { ColUserID, ColFullName, ColEmail, ColDenyWinLogin, ColStrongPassword, ColumnCount };

}  // namespace

// query and editor are kept but not deleted here, and either may be null: the list then stays
// empty, or create and change do nothing.
TfrmUserAccounts::TfrmUserAccounts(kAdoQuery *query, TfrmEditAccount *editor, QWidget *parent)
    : QDialog(parent), query_(query), editor_(editor)
{
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
  resize(675, 491);
  auto *root = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  lblProfile = new QLabel(this);
  QFont bold = lblProfile->font();
  bold.setBold(true);
  lblProfile->setFont(bold);
  cboProfile = new QComboBox(this);
  cboProfile->setFixedWidth(183);
  cboProfile->setFocusPolicy(Qt::ClickFocus);
  top->addWidget(lblProfile);
  top->addWidget(cboProfile);
  top->addStretch();
  AddListActions(this, top, QStringLiteral("usuário"), actHelp, actCreate, actDelete, actChange, actClose);
  root->addLayout(top);
  connect(actCreate, &QAction::triggered, this, &TfrmUserAccounts::actCreateExecute);
  connect(actChange, &QAction::triggered, this, &TfrmUserAccounts::actChangeExecute);
  connect(actDelete, &QAction::triggered, this, &TfrmUserAccounts::actDeleteExecute);
  connect(actHelp, &QAction::triggered, this, &TfrmUserAccounts::actHelpExecute);
  connect(actClose, &QAction::triggered, this, &TfrmUserAccounts::actCloseExecute);
  connect(cboProfile, &QComboBox::currentIndexChanged, this, &TfrmUserAccounts::cboProfileChange);

  dbGrid = MakeListGrid(ColumnCount, this);
  connect(dbGrid, &QTableWidget::cellDoubleClicked, this, &TfrmUserAccounts::dbGridDblClick);
  root->addWidget(dbGrid);
  SetPortugueseTexts();
}

void TfrmUserAccounts::SetPortugueseTexts()
{
  setWindowTitle(QStringLiteral(" C O N T A S   D E   U S U Á R I O"));
  dbGrid->setHorizontalHeaderLabels({QStringLiteral("Usuário"), QStringLiteral("Nome completo"),
                                     QStringLiteral("Perfil"), QStringLiteral("Manual"), QStringLiteral("Forte")});
  dbGrid->horizontalHeaderItem(ColStrongPassword)->setTextAlignment(Qt::AlignCenter);
  dbGrid->setColumnWidth(ColUserID, 118);
  dbGrid->setColumnWidth(ColFullName, 195 + 36);
  dbGrid->setColumnWidth(ColEmail, 118 + 36);
  dbGrid->setColumnWidth(ColDenyWinLogin, 72);
  dbGrid->setColumnWidth(ColStrongPassword, 72);
  // Hidden, yet still loaded, so that column numbers and field positions stay equal.
  dbGrid->setColumnHidden(ColDenyWinLogin, true);
  lblProfile->setText(dbGrid->horizontalHeaderItem(ColEmail)->text());
  TextAllProfiles = QStringLiteral("Todos os perfis");
  TextDeleteMaster = QStringLiteral(
      " CONTA DE USUÁRIO \r\n \r\n Sistema não pôde \r\n \r\n apagar conta de usuário \r\n \r\n Conta administrador "
      "padrão ");
  TextDeleteOwn = QStringLiteral(
      " CONTA DE USUÁRIO \r\n \r\n Sistema não pôde \r\n \r\n apagar conta de usuário \r\n \r\n Conta em uso ");
  TextDeleteLastMaster = QStringLiteral(
      " CONTA DE USUÁRIO \r\n \r\n Sistema não pôde \r\n \r\n apagar conta de usuário \r\n \r\n Última conta do "
      "perfil Master ");
  TextDeleteFailed = QStringLiteral(" CONTA DE USUÁRIO \r\n \r\n Sistema não pôde \r\n \r\n apagar conta de usuário ");
}

void TfrmUserAccounts::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  if (parentWidget())
    FormCenterOver(this, parentWidget());
  if (query_) {
    // Filling the combo would emit currentIndexChanged and so start LoadGrid on the same query_ in
    // the middle of the fill; the load at the end of this method covers it.
    const QSignalBlocker block(cboProfile);
    SqlFillCombo(*query_, QStringLiteral("SELECT UserProfile FROM dbUserProfile ORDER BY UserProfile ASC"), cboProfile,
                 TextAllProfiles);
    // Without a profile to choose from, nothing is shown as selected; GetProfileFilter reads -1 as
    // no filter.
    if (cboProfile->count() < 2)
      cboProfile->setCurrentIndex(-1);
  }
  LoadGrid(QStringLiteral("0"));
  // The list opens on its rows, where Enter, Insert and Delete act.
  dbGrid->setFocus();
}

QString TfrmUserAccounts::GetProfileFilter() const
{
  // Index 0 is the entry for all profiles and -1 is no selection; both mean no filter. Going by
  // position lets a profile with the same text as that entry still filter.
  return cboProfile->currentIndex() <= 0 ? QString() : cboProfile->currentText();
}

// target is the UserID to select again, with "0" for none; if it is not among the rows shown, the
// first row is selected.
void TfrmUserAccounts::LoadGrid(const QString &target)
{
  // Emptied before the checks, so a missing query or a failed SELECT leaves an empty list rather
  // than old rows.
  dbGrid->setRowCount(0);
  if (!query_)
    return;
  const QString filter = GetProfileFilter();
  QStringList conditions;
  QVariantList values;
  if (!filter.isEmpty()) {
    conditions << QStringLiteral("Email = ?");
    values << filter;
  }
  QString sql = QStringLiteral(
      "SELECT UserID, FullName, Email, OptionDenyWinLogin, OptionStrongPassword FROM dbUser");
  if (!conditions.isEmpty())
    sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
  sql += QStringLiteral(" ORDER BY UserID ASC");
  if (!SqlOpenQuery(*query_, sql, values))
    return;
  // Others never see the administrator's account or their own. Compared
  // here, exactly: MariaDB's "<>" would also hide "Duruv".
  const bool hideOwn = !IsMasterUserId(SignedInUserID);
  int current = -1;
  for (int row = 0; !query_->Eof(); query_->Next()) {
    const QString id = VariantToText(query_->Field(ColUserID));
    if (hideOwn && (IsMasterUserId(id) || id == SignedInUserID))
      continue;
    dbGrid->insertRow(row);
    for (int col = 0; col < ColumnCount; ++col) {
      auto *item = new QTableWidgetItem(VariantToText(query_->Field(col)));
      if (col == ColStrongPassword)
        item->setTextAlignment(Qt::AlignCenter);
      dbGrid->setItem(row, col, item);
    }
    if (target != QStringLiteral("0") && current < 0 && id == target)
      current = row;
    // Counts shown rows only: a skipped record moves the query on but not this number, so records
    // A, hidden, C land in rows 0 and 1, as insertRow needs.
    ++row;
  }
  if (dbGrid->rowCount() > 0)
    dbGrid->selectRow(current < 0 ? 0 : current);
}

QString TfrmUserAccounts::CurrentUserID() const
{
  const int row = dbGrid->currentRow();
  if (row < 0 || !dbGrid->item(row, ColUserID))
    return {};
  return dbGrid->item(row, ColUserID)->text();
}

void TfrmUserAccounts::cboProfileChange() { LoadGrid(QStringLiteral("0")); }

void TfrmUserAccounts::actCreateExecute()
{
  if (!editor_)
    return;
  editor_->SignedInUserID = SignedInUserID;
  editor_->CreateMode = true;
  ExecModal(*editor_);
  LoadGrid(QStringLiteral("0"));
}

void TfrmUserAccounts::actChangeExecute()
{
  const QString id = CurrentUserID();
  if (!editor_ || !query_ || id.isEmpty())
    return;
  if (!IsMasterUserId(SignedInUserID) && IsMasterAccount(*query_, id)) {
    MsgShowWarning(editor_->TextMasterAccount);
    return;
  }
  editor_->SignedInUserID = SignedInUserID;
  editor_->CreateMode = false;
  editor_->EditUserID = id;
  ExecModal(*editor_);
  // Returns to the changed account, or to the first row if its new profile no longer matches the
  // filter.
  LoadGrid(id);
}

void TfrmUserAccounts::dbGridDblClick() { actChangeExecute(); }

// The rows of dbUserDatabase may number zero, so any count from 0 up passes, but the account
// itself must be exactly one row: 3 and 1 succeed, 3 and 0 make the whole deletion fail. The
// caller must have checked query_.
bool TfrmUserAccounts::DeleteAccount(const QString &userId)
{
  return SqlInTransaction(*query_, [&] {
    return SqlDeleteRows(*query_, QStringLiteral("dbUserDatabase"), {QStringLiteral("UserID = ?"), {userId}}) >= 0 &&
           SqlDeleteRows(*query_, QStringLiteral("dbUser"), {QStringLiteral("UserID = ?"), {userId}}) == 1;
  });
}

void TfrmUserAccounts::actDeleteExecute()
{
  const QString id = CurrentUserID();
  if (id.isEmpty() || !query_)
    return;
  // The refusals run before the question, so nobody confirms a deletion that is then turned down.
  if (IsMasterUserId(id)) {
    MsgShowInfo(TextDeleteMaster);
    return;
  }
  if (id == SignedInUserID) {
    MsgShowWarning(TextDeleteOwn);
    return;
  }
  // Read from the table again, since the grid may be older than the last change to the account.
  const QString profile =
      SqlSelectValue(*query_, QStringLiteral("Email"), QStringLiteral("dbUser"), {QStringLiteral("UserID = ?"), {id}});
  if (profile == QLatin1String(kMasterProfile)) {
    if (!IsMasterUserId(SignedInUserID)) {
      MsgShowWarning(editor_ ? editor_->TextMasterAccount : TextDeleteFailed);
      return;
    }
    // Someone must be left to administer the repository.
    if (SqlCountRows(*query_, QStringLiteral("dbUser"), {QStringLiteral("Email = ?"), {profile}}) <= 1) {
      // A count of 1 is the account about to go. A count that failed, which is negative, is
      // refused here as well.
      MsgShowWarning(TextDeleteLastMaster);
      return;
    }
  }
  if (!MsgAskYesNo(QStringLiteral(" CONFIRMAÇÃO DO SISTEMA \r\n \r\n Você realmente deseja APAGAR \r\n \r\n a conta do "
                                  "usuário \r\n \r\n ") +
                   id + QStringLiteral(" ?")))
    return;
  if (!DeleteAccount(id))
    MsgShowWarning(TextDeleteFailed);
  // Also done after a failure, so the list shows what the table really holds.
  LoadGrid(QStringLiteral("0"));
}

void TfrmUserAccounts::actHelpExecute() { OpenHelpTopic(104); }
void TfrmUserAccounts::actCloseExecute() { reject(); }
