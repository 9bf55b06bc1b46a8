/*
 * Lists the rows of dbUserDatabase for one scope at a time and passes the selected one to an edit
 * dialog. The radio buttons and combo boxes all lead to RefreshList, which builds a single SELECT,
 * fills the grid and keeps every field of each row in rows_. A grid row and its entry in rows_
 * share the same index, so change and delete take their keys from rows_ through CurrentRow, not
 * from cell text. Create, change and delete finish with another RefreshList, and showEvent refills
 * the filters before it loads the list.
 */
#include "formuserroles.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "adminformparts.h"
#include "adoquery.h"
#include "formeditrole.h"
#include "kclassuserrights.h"
#include "kdbmidas_functions.h"
#include "kzorv_functions.h"
#include "messageseam.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_forms.h"

namespace {

// The order is that of the columns in RefreshList's SELECT, and the first seven values are also
// grid column indexes. A moved entry needs the same move in the SELECT and in the titles of
// SetPortugueseTexts.
enum Field { fUser, fProfile, fProject, fGroup, fModel, fSince, fUntil, fRightID, fDatabaseID, fGroupID, fModelID };
// Fields 0 to 6 become cells; 7 to 10, the IDs, are read as well but live only in rows_.
const int kShownFields = 7;
const int kAllFields = 11;

}  // namespace

// Query and editor are kept as plain pointers and either may be null: the methods that use them
// test them first.
TfrmUserRoles::TfrmUserRoles(kAdoQuery *query, TfrmEditRole *editor, QWidget *parent)
    : QDialog(parent), query_(query), editor_(editor)
{
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
  resize(900, 500);
  auto *root = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;

  auto *filters = new QGridLayout;
  lblUsername = new QLabel(this);
  lblProfile = new QLabel(this);
  cboUsername = new QComboBox(this);
  cboUserID = new QComboBox(this);
  // Never shown: it holds the user IDs at the same indexes as the names in cboUsername, so the two
  // combos must be filled and trimmed together.
  cboUserID->hide();
  cboProfile = new QComboBox(this);
  filters->addWidget(lblUsername, 0, 0);
  filters->addWidget(cboUsername, 0, 1);
  filters->addWidget(lblProfile, 1, 0);
  filters->addWidget(cboProfile, 1, 1);
  top->addLayout(filters);
  // Qt emits activated only for a choice made by the user, so showEvent can refill and reset the
  // combos without starting extra queries. One slot serves both, because RefreshList reads both
  // filters.
  connect(cboUsername, &QComboBox::activated, this, &TfrmUserRoles::cboUsernameChange);
  connect(cboProfile, &QComboBox::activated, this, &TfrmUserRoles::cboUsernameChange);

  auto *scope = new QVBoxLayout;
  rdbProject = new QRadioButton(QStringLiteral("Todo o projeto"), this);
  rdbGroup = new QRadioButton(QStringLiteral("Todo o grupo"), this);
  rdbModel = new QRadioButton(QStringLiteral("Modelo e abaixo"), this);
  rdbProject->setChecked(true);
  for (QRadioButton *r : {rdbProject, rdbGroup, rdbModel})
    scope->addWidget(r);
  top->addLayout(scope);
  connect(rdbProject, &QRadioButton::clicked, this, &TfrmUserRoles::rdbProjectClick);
  connect(rdbGroup, &QRadioButton::clicked, this, &TfrmUserRoles::rdbGroupClick);
  connect(rdbModel, &QRadioButton::clicked, this, &TfrmUserRoles::rdbModelClick);

  top->addStretch();
  // The action members are null until this call, so the connections to them have to come after it.
  AddListActions(this, top, QStringLiteral("visão"), actHelp, actCreate, actDelete, actChange, actClose);
  root->addLayout(top);
  connect(actCreate, &QAction::triggered, this, &TfrmUserRoles::actCreateExecute);
  connect(actChange, &QAction::triggered, this, &TfrmUserRoles::actChangeExecute);
  connect(actDelete, &QAction::triggered, this, &TfrmUserRoles::actDeleteExecute);
  connect(actHelp, &QAction::triggered, this, &TfrmUserRoles::actHelpExecute);
  connect(actClose, &QAction::triggered, this, &TfrmUserRoles::actCloseExecute);

  dbGrid = MakeListGrid(kShownFields, this);
  connect(dbGrid, &QTableWidget::cellDoubleClicked, this, &TfrmUserRoles::dbGridDblClick);
  root->addWidget(dbGrid);
  // Comes last because it writes to the labels and the grid header, which must exist by then.
  SetPortugueseTexts();
}

void TfrmUserRoles::SetPortugueseTexts()
{
  setWindowTitle(QStringLiteral(" V I S Õ E S   D E   U S U Á R I O"));
  TextAllUsers = QStringLiteral("Todos os usuários");
  TextAllProfiles = QStringLiteral("Todos os perfis");
  // Same order as the first seven Field values; the first two titles also serve as the filter
  // labels.
  const QStringList titles{QStringLiteral("Usuário"),      QStringLiteral("Perfil"),    QStringLiteral("Projeto"),
                           QStringLiteral("Grupo"),        QStringLiteral("Modelo"),    QStringLiteral("Data inicial"),
                           QStringLiteral("Data final")};
  dbGrid->setHorizontalHeaderLabels(titles);
  lblUsername->setText(titles[0]);
  lblProfile->setText(titles[1]);
}

void TfrmUserRoles::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  if (parentWidget())
    FormCenterOver(this, parentWidget());
  // Refilled at each showing, so users and profiles stored since the last one can be chosen.
  if (query_) {
    ComboFillPairFromQueryWithFirst(*query_, QStringLiteral("SELECT FullName, UserID FROM dbUser ORDER BY UserID ASC"),
                                    cboUsername, cboUserID, TextAllUsers);
    ComboDropMasterUser(cboUsername, cboUserID);
    SqlFillCombo(*query_, QStringLiteral("SELECT UserProfile FROM dbUserProfile ORDER BY UserProfile ASC"), cboProfile,
                 TextAllProfiles);
  }
  // Every opening starts unfiltered.
  cboUsername->setCurrentIndex(cboUsername->count() > 0 ? 0 : -1);
  // Index 0 is the entry for all and gives an empty filter; -1 is Qt's value for no selection and
  // suits an empty combo.
  cboProfile->setCurrentIndex(cboProfile->count() > 0 ? 0 : -1);
  RefreshList();
  // The list opens on its rows, where Enter, Insert and Delete act.
  dbGrid->setFocus();
}

// Turns the position in the visible combo into an ID: with index 3 chosen, the result is item 3 of
// cboUserID. Index 0, no selection, or an index beyond the ID list gives an empty string, which
// RefreshList takes as no filter.
QString TfrmUserRoles::GetFilterUserID() const
{
  const int i = cboUsername->currentIndex();
  return cboUsername->count() > 0 && i > 0 && i < cboUserID->count() ? cboUserID->itemText(i) : QString();
}

// Needs no hidden twin combo, since the profile's text is itself the value compared in the query.
QString TfrmUserRoles::GetFilterProfile() const
{
  const int i = cboProfile->currentIndex();
  return cboProfile->count() > 0 && i > 0 ? cboProfile->itemText(i) : QString();
}

void TfrmUserRoles::RefreshList()
{
  const bool group = rdbGroup->isChecked(), model = rdbModel->isChecked();
  QString sql = QStringLiteral("SELECT dbUserDatabase.UserID, dbUser.Email,");
  // The '---' literals keep eleven columns in each scope, so the Field positions hold throughout.
  // In the model scope, for example, position 3 is '---' and position 4 is dbModel.Name.
  sql += group   ? QStringLiteral(" dbDatabase.Name, dbGroup.Name, '---',")
         : model ? QStringLiteral(" dbDatabase.Name, '---', dbModel.Name,")
                 : QStringLiteral(" dbDatabase.Name, '---', '---',");
  sql += QStringLiteral(" dbUserDatabase.DateSince, dbUserDatabase.DateUntil, dbUserDatabase.RightID,"
                        " dbUserDatabase.DatabaseID, dbUserDatabase.GroupID, dbUserDatabase.ModelID");
  sql += group   ? QStringLiteral(" FROM dbUserDatabase, dbDatabase, dbGroup, dbUser")
         : model ? QStringLiteral(" FROM dbUserDatabase, dbDatabase, dbModel, dbUser")
                 : QStringLiteral(" FROM dbUserDatabase, dbDatabase, dbUser");
  sql += QStringLiteral(" WHERE dbUserDatabase.DatabaseID = dbDatabase.DatabaseID"
                        " AND dbUserDatabase.UserID = dbUser.UserID");
  // Each value is appended right after its placeholder, so the list matches the question marks in
  // order. With both filters set it holds the user and then the profile.
  QVariantList values;
  const QString user = GetFilterUserID(), profile = GetFilterProfile();
  if (!user.isEmpty()) {
    sql += QStringLiteral(" AND dbUserDatabase.UserID = ?");
    values.append(user);
  }
  if (!profile.isEmpty()) {
    // dbUser.Email is the column that holds the profile name; kClassProfileRights::ReadProfileName
    // reads it the same way.
    sql += QStringLiteral(" AND dbUser.Email = ?");
    values.append(profile);
  }
  // The scope follows from which IDs are set: a whole-project view has neither a group nor a model
  // ID, the other two need theirs to be present and to match an existing row.
  sql += group ? QStringLiteral(" AND dbUserDatabase.GroupID IS NOT NULL AND dbUserDatabase.GroupID = dbGroup.GroupID")
         : model
             ? QStringLiteral(" AND dbUserDatabase.ModelID IS NOT NULL AND dbUserDatabase.ModelID = dbModel.ModelID")
             : QStringLiteral(" AND dbUserDatabase.GroupID IS NULL AND dbUserDatabase.ModelID IS NULL");
  sql += QStringLiteral(" ORDER BY dbUserDatabase.UserID ASC, dbDatabase.Name ASC, dbUserDatabase.RightID ASC");

  // In the project scope the group and model columns are both hidden, and the project column
  // doubles from 166 to 332 to take up their space.
  dbGrid->setColumnWidth(fProject, group || model ? 166 : 332);
  dbGrid->setColumnHidden(fGroup, !group);
  dbGrid->setColumnHidden(fModel, !model);
  if (group)
    dbGrid->setColumnWidth(fGroup, 165);
  if (model)
    dbGrid->setColumnWidth(fModel, 165);

  // Both are emptied before the query runs, so a failed read shows an empty list and CurrentRow
  // finds nothing to act on.
  rows_.clear();
  dbGrid->setRowCount(0);
  if (!query_ || !SqlOpenQuery(*query_, sql, values)) {
    actChange->setEnabled(false);
    return;
  }
  for (; !query_->Eof(); query_->Next()) {
    QVariantList row;
    // The two dates are converted once here and kept as date-times, which both the cell text and
    // the edit dialog use.
    for (int i = 0; i < kAllFields; ++i)
      row.append(i == fSince || i == fUntil ? QVariant(StoredDateTime(query_->Field(i))) : query_->Field(i));
    // The count before the insertion is the new row's index, and it equals rows_.size() because
    // the row is appended at the end of this pass.
    const int r = dbGrid->rowCount();
    dbGrid->insertRow(r);
    for (int i = 0; i < kShownFields; ++i) {
      const QString text = i == fSince || i == fUntil ? FormatDateTime(QStringLiteral("dd/mm/yyyy"), row[i].toDateTime())
                                                      : VariantToText(row[i]);
      dbGrid->setItem(r, i, new QTableWidgetItem(text));
    }
    rows_.append(row);
  }
  actChange->setEnabled(!rows_.isEmpty());
  if (!rows_.isEmpty())
    dbGrid->selectRow(0);
}

// The pointer leads into rows_ and is valid only until the next RefreshList, which clears that
// list. Null means no current row.
const QVariantList *TfrmUserRoles::CurrentRow() const
{
  const int r = dbGrid->currentRow();
  return r >= 0 && r < rows_.size() ? &rows_[r] : nullptr;
}

void TfrmUserRoles::actCreateExecute()
{
  if (!editor_)
    return;
  // Only the mode is set; the editor's View fields keep what they held.
  editor_->CreateMode = true;
  ExecModal(*editor_);
  RefreshList();
}

void TfrmUserRoles::actChangeExecute()
{
  const QVariantList *row = CurrentRow();
  if (!editor_ || !row)
    return;
  // All values are copied into the editor before it opens, as the row pointer must not be used
  // once RefreshList has run.
  editor_->CreateMode = false;
  editor_->ViewUserID = VariantToText(row->at(fUser));
  editor_->ViewDateSince = row->at(fSince).toDateTime();
  editor_->ViewDateUntil = row->at(fUntil).toDateTime();
  editor_->ViewRightID = row->at(fRightID).toInt();
  editor_->ViewDatabaseID = VariantToText(row->at(fDatabaseID));
  editor_->ViewGroupID = VariantToText(row->at(fGroupID));
  editor_->ViewModelID = VariantToText(row->at(fModelID));
  ExecModal(*editor_);
  RefreshList();
}

void TfrmUserRoles::actDeleteExecute()
{
  const QVariantList *row = CurrentRow();
  if (!query_ || !row)
    return;
  // RightID alone selects the row to delete, so the filters and the scope play no part in it.
  const int rightId = row->at(fRightID).toInt();
  SqlDeleteRows(*query_, QStringLiteral("dbUserDatabase"), {QStringLiteral("RightID = ?"), {rightId}});
  RefreshList();
}

// Calls the method directly, not through the action, so on an empty list it is the null row that
// stops it, not the disabled state.
void TfrmUserRoles::dbGridDblClick() { actChangeExecute(); }
void TfrmUserRoles::rdbProjectClick() { RefreshList(); }
void TfrmUserRoles::rdbGroupClick() { RefreshList(); }
void TfrmUserRoles::rdbModelClick() { RefreshList(); }
void TfrmUserRoles::cboUsernameChange() { RefreshList(); }
void TfrmUserRoles::actHelpExecute() { OpenHelpTopic(106); }
void TfrmUserRoles::actCloseExecute() { reject(); }
