/*
 * Creates or changes one row of dbUserDatabase, which gives a user a view on a whole project, one
 * group or one model for a span of dates. The View fields hold the row being edited: the opener
 * fills them for a change, showEvent resets them for a new view, and ReadChoices copies the boxes
 * back into them before saving. Each visible list has a hidden twin holding the IDs at the same
 * positions. Saving checks the dates, the selections and then overlapping views before the row is
 * written.
 */
#include "formeditrole.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "adminformparts.h"
#include "adoquery.h"
#include "clock.h"
#include "kclassmethodology.h"
#include "kclassprofilerights.h"
#include "kdbmidas_functions.h"
#include "kzorv_functions.h"
#include "messageseam.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_messages.h"

namespace {

// Takes the ID at the position chosen in the visible list: with the third name chosen, index 2
// gives ids item 2. With nothing chosen, or no ID at that position, the result is empty, which
// callers treat as no selection.
QString SelectedId(const QComboBox *names, const QComboBox *ids)
{
  const int i = names->currentIndex();
  return i >= 0 && i < ids->count() ? ids->itemText(i) : QString();
}

// Both lists are emptied together, because a name and its ID are matched only by position.
void ClearBox(QComboBox *names, QComboBox *ids)
{
  names->clear();
  ids->clear();
  names->setEnabled(false);
}

// Dates are stored with midnight as their time; the day alone carries the choice.
QDateTime WholeDay(const QDate &day) { return QDateTime(day, QTime(0, 0)); }

// An empty ID is bound as a typed NULL. CheckProjectView recognises a whole-project view by NULL
// in both scope columns, so an empty text there would hide the row from it.
QVariant TextOrNull(const QString &text)
{
  return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

}  // namespace

// The built-in administrator is not offered as the user of a view. The loop runs backwards because
// a removal shifts the later items down: removing item 2 leaves items 0 and 1, still to be
// visited, where they were. Names and IDs lose the same position.
void ComboDropMasterUser(QComboBox *names, QComboBox *ids)
{
  for (int i = ids->count() - 1; i >= 0; --i)
    if (ids->itemText(i) == QLatin1String(kMasterUserId)) {
      names->removeItem(i);
      ids->removeItem(i);
    }
}

TfrmEditRole::TfrmEditRole(kAdoQuery *query, const kClassMethodology *methodology, QWidget *parent)
    : QDialog(parent), query_(query), methodology_(methodology)
{
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
  resize(520, 420);
  auto *root = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  top->addStretch();
  // Sets the three action pointers that the connections below use.
  AddEditorActions(this, top, actHelp, actSave, actClose);
  root->addLayout(top);
  connect(actSave, &QAction::triggered, this, &TfrmEditRole::actSaveExecute);
  connect(actHelp, &QAction::triggered, this, &TfrmEditRole::actHelpExecute);
  connect(actClose, &QAction::triggered, this, &TfrmEditRole::actCloseExecute);

  // Makes a visible list and its hidden ID list and stores both through the references to the
  // members. Both get the event filter for the keyboard shortcuts.
  auto pair = [this](QComboBox *&names, QComboBox *&ids) {
    names = new QComboBox(this);
    ids = new QComboBox(this);
    ids->hide();
    for (QComboBox *c : {names, ids}) {
      c->setEditable(false);
      c->installEventFilter(this);
    }
  };
  pair(cboUserName, cboUserID);
  pair(cboProjectName, cboProjectID);
  pair(cboGroupName, cboGroupID);
  pair(cboModelName, cboModelID);

  auto *who = new QFormLayout;
  who->addRow(QStringLiteral("Usuário"), cboUserName);
  who->addRow(QStringLiteral("Projeto"), cboProjectName);
  root->addLayout(who);

  auto *scope = new QGroupBox(QStringLiteral("Escopo"), this);
  auto *sl = new QVBoxLayout(scope);
  rdbProject = new QRadioButton(QStringLiteral("Todo o projeto"), scope);
  rdbGroup = new QRadioButton(QStringLiteral("Um grupo e seu conteúdo"), scope);
  rdbModel = new QRadioButton(QStringLiteral("Um modelo e seus subníveis"), scope);
  // Checked before the toggled signals are connected. Otherwise rdbProjectEnter would run here and
  // use lblModelType, which does not exist yet.
  rdbProject->setChecked(true);
  sl->addWidget(rdbProject);
  sl->addWidget(rdbGroup);
  sl->addWidget(cboGroupName);
  sl->addWidget(rdbModel);
  sl->addWidget(cboModelName);
  lblModelType = new QLabel(scope);
  lblModelType->hide();
  sl->addWidget(lblModelType);
  root->addWidget(scope);
  // The options act when they become the chosen one, by mouse or by arrow keys.
  connect(rdbProject, &QRadioButton::toggled, this, [this](bool on) { if (on) rdbProjectEnter(); });
  connect(rdbGroup, &QRadioButton::toggled, this, [this](bool on) { if (on) rdbGroupEnter(); });
  connect(rdbModel, &QRadioButton::toggled, this, [this](bool on) { if (on) rdbModelEnter(); });
  // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
  // filling or preselecting the lists in code does not start these handlers.
  connect(cboProjectName, &QComboBox::activated, this, &TfrmEditRole::cboProjectNameChange);
  connect(cboModelName, &QComboBox::activated, this, &TfrmEditRole::cboModelNameChange);

  auto *validity = new QGroupBox(QStringLiteral("Validade"), this);
  auto *vl = new QFormLayout(validity);
  dtpSince = new QDateEdit(validity);
  dtpUntil = new QDateEdit(validity);
  for (QDateEdit *d : {dtpSince, dtpUntil}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  }
  vl->addRow(QStringLiteral("Data inicial"), dtpSince);
  vl->addRow(QStringLiteral("Data final"), dtpUntil);
  root->addWidget(validity);
  SetPortugueseTexts();
}

void TfrmEditRole::SetPortugueseTexts()
{
  TitleCreate = QStringLiteral(" C R I A R   V I S Ã O");
  TitleChange = QStringLiteral(" A L T E R A R   V I S Ã O");
}

// The lists are filled first and the selection is made afterwards, because ShowScope loads groups
// or models only when a project is selected.
void TfrmEditRole::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  if (parentWidget())
    FormCenterOver(this, parentWidget());
  if (!query_)
    return;
  if (CreateMode) {
    // Nothing of an earlier opening is chosen in a new view.
    ViewUserID.clear();
    ViewDatabaseID.clear();
  }
  ComboFillPairFromQuery(*query_, QStringLiteral("SELECT FullName, UserID FROM dbUser ORDER BY UserID ASC"),
                         cboUserName, cboUserID, QString());
  // This shifts positions in the user list, so SelectUserAndProject has to look the user up after
  // it.
  ComboDropMasterUser(cboUserName, cboUserID);
  SqlFillComboPair(*query_, QStringLiteral("SELECT Name, DatabaseID FROM dbDatabase ORDER BY Name ASC"),
                   cboProjectName, cboProjectID, ViewDatabaseID);
  if (!CreateMode) {
    setWindowTitle(TitleChange);
    SelectUserAndProject();
    // A view being changed keeps its user; the project and the scope may still change.
    cboUserName->setEnabled(false);
    cboProjectName->setEnabled(true);
    ShowScope();
    cboProjectName->setFocus();
    return;
  }
  setWindowTitle(TitleCreate);
  cboUserName->setEnabled(true);
  cboProjectName->setEnabled(true);
  // Only a provisional number; InsertView replaces it with the ID the row really got.
  ViewRightID = NextRightID();
  // A new view starts yesterday and ends far ahead: opened on 10 March, it shows 9 March as its
  // first day.
  ViewDateSince = WholeDay(ClockNow().date().addDays(-1));
  ViewDateUntil = WholeDay(QDate(2050, 1, 1));
  ViewGroupID.clear();
  ViewModelID.clear();
  ShowScope();
  // Clears whatever the filling preselected, so CheckSelection makes the user choose both the user
  // and the project.
  for (QComboBox *c : {cboUserName, cboProjectName, cboGroupName, cboModelName})
    c->setCurrentIndex(-1);
  cboUserName->setFocus();
}

// One above the highest number in use: 41 gives 42. An empty table or a failed query gives 0,
// which is therefore a valid number.
int TfrmEditRole::NextRightID()
{
  if (!query_ || !SqlOpenQuery(*query_, QStringLiteral("SELECT RightID FROM dbUserDatabase ORDER BY RightID DESC")) ||
      query_->Eof())
    return 0;
  return query_->Field(0).toInt() + 1;
}

// Selects by exact ID. An ID no longer in the list gives -1, so nothing is selected and
// CheckSelection asks for a choice before saving.
void TfrmEditRole::SelectUserAndProject()
{
  auto select = [](QComboBox *names, const QComboBox *ids, const QString &id) {
    int found = -1;
    for (int i = 0; i < ids->count() && found < 0; ++i)
      if (ids->itemText(i) == id)
        found = i;
    names->setCurrentIndex(found);
  };
  select(cboUserName, cboUserID, ViewUserID);
  select(cboProjectName, cboProjectID, ViewDatabaseID);
}

// Brings the option buttons, the lists and the dates in line with the View fields. A group ID
// takes precedence over a model ID, and with neither the scope is the whole project.
void TfrmEditRole::ShowScope()
{
  cboGroupName->setEnabled(false);
  cboModelName->setEnabled(false);
  lblModelType->hide();
  // Forces both lists to be read again, since the project may have changed since they were filled.
  GroupsLoaded = false;
  ModelsLoaded = false;
  dtpSince->setDate(ViewDateSince.date());
  dtpUntil->setDate(ViewDateUntil.date());
  if (!ViewGroupID.isEmpty()) {
    // Called directly because setChecked sends no signal when the option is already chosen. If the
    // signal does come, the second call finds GroupsLoaded set and only enables the box.
    LoadGroups();
    rdbGroup->setChecked(true);
    ClearBox(cboModelName, cboModelID);
  } else if (!ViewModelID.isEmpty()) {
    LoadModels();
    rdbModel->setChecked(true);
    ClearBox(cboGroupName, cboGroupID);
  } else {
    rdbProject->setChecked(true);
    ClearBox(cboGroupName, cboGroupID);
    ClearBox(cboModelName, cboModelID);
  }
  ShowModelType();
}

void TfrmEditRole::ShowModelType()
{
  // The model box is enabled only while the scope is a model, so its state decides whether a type
  // is shown at all.
  const bool shown = cboModelName->isEnabled();
  lblModelType->setVisible(shown);
  if (!shown)
    return;
  lblModelType->setText(methodology_ && query_ && !ViewModelID.isEmpty()
                            ? methodology_->GetModelTypeName(std::uint8_t(SqlGetModelType(*query_, ViewModelID)))
                            : QString());
}

// Fills the group list once per project and then only switches the boxes. The query is bound to
// ViewDatabaseID, which must already match the selected project; cboProjectNameChange sets it
// before calling ShowScope.
void TfrmEditRole::LoadGroups()
{
  if (!query_ || GetSelectedDatabaseID().isEmpty())
    return;
  if (!GroupsLoaded) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Every group of the project at any level, but never its objects repository.
    SqlFillComboPair(*query_,
                     QStringLiteral("SELECT Name, GroupID FROM dbGroup WHERE DatabaseID = ? AND Name <> ? "
                                    "ORDER BY Name ASC"),
                     cboGroupName, cboGroupID, ViewGroupID,
                     {ViewDatabaseID, QString::fromLatin1(kObjectsRepositoryGroupName)});
    QApplication::restoreOverrideCursor();
    // An inactive query after the fill means it failed. The flag then stays false, so choosing the
    // option again retries the read.
    GroupsLoaded = query_->Active();
    if (!GroupsLoaded) {
      cboGroupName->setEnabled(false);
      return;
    }
  }
  cboGroupName->setEnabled(true);
  // Only one of the two scope boxes is enabled at a time; ReadChoices relies on this to know which
  // ID to take.
  cboModelName->setEnabled(false);
  lblModelType->hide();
}

// Works like LoadGroups, but reaches the models of the project through the groups they belong to.
void TfrmEditRole::LoadModels()
{
  if (!query_ || GetSelectedDatabaseID().isEmpty())
    return;
  if (!ModelsLoaded) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SqlFillComboPair(*query_,
                     QStringLiteral("SELECT Name, ModelID FROM dbModel WHERE GroupID IN "
                                    "(SELECT GroupID FROM dbGroup WHERE DatabaseID = ?) ORDER BY Name ASC"),
                     cboModelName, cboModelID, ViewModelID, {ViewDatabaseID});
    QApplication::restoreOverrideCursor();
    ModelsLoaded = query_->Active();
    if (!ModelsLoaded) {
      cboModelName->setEnabled(false);
      return;
    }
  }
  cboModelName->setEnabled(true);
  cboGroupName->setEnabled(false);
}

// The lists are disabled, not emptied, so returning to the group or model option shows the earlier
// choice without another query.
void TfrmEditRole::rdbProjectEnter()
{
  cboGroupName->setEnabled(false);
  cboModelName->setEnabled(false);
  lblModelType->hide();
}

void TfrmEditRole::rdbGroupEnter() { LoadGroups(); }
void TfrmEditRole::rdbModelEnter() { LoadModels(); }

void TfrmEditRole::cboProjectNameChange()
{
  // Has to be set before ShowScope, whose list queries are bound to it.
  ViewDatabaseID = GetSelectedDatabaseID();
  // A new view starts over on the whole project of the new choice; a
  // changed one keeps its scope.
  if (CreateMode) {
    ViewGroupID.clear();
    ViewModelID.clear();
  }
  ShowScope();
}

void TfrmEditRole::cboModelNameChange()
{
  ViewModelID = GetSelectedModelID();
  ShowModelType();
}

QString TfrmEditRole::GetSelectedUserID() const { return SelectedId(cboUserName, cboUserID); }
QString TfrmEditRole::GetSelectedDatabaseID() const { return SelectedId(cboProjectName, cboProjectID); }
QString TfrmEditRole::GetSelectedGroupID() const { return SelectedId(cboGroupName, cboGroupID); }
QString TfrmEditRole::GetSelectedModelID() const { return SelectedId(cboModelName, cboModelID); }

void TfrmEditRole::AskToSelect(const QString &text, QComboBox *box)
{
  MsgShowInfo(text);
  // A locked box (the user of a view being changed) cannot take the focus.
  if (box->isEnabled())
    box->setFocus();
}

// Only the list belonging to the chosen scope is required; for a whole project, the user and the
// project are enough.
bool TfrmEditRole::CheckSelection()
{
  if (GetSelectedUserID().isEmpty()) {
    AskToSelect(QStringLiteral("Favor selecionar um usuário"), cboUserName);
    return false;
  }
  if (GetSelectedDatabaseID().isEmpty()) {
    AskToSelect(QStringLiteral("Favor selecionar um projeto"), cboProjectName);
    return false;
  }
  if (rdbGroup->isChecked() && GetSelectedGroupID().isEmpty()) {
    AskToSelect(QStringLiteral("Favor selecionar um grupo"), cboGroupName);
    return false;
  }
  if (rdbModel->isChecked() && GetSelectedModelID().isEmpty()) {
    AskToSelect(QStringLiteral("Favor selecionar um modelo"), cboModelName);
    return false;
  }
  return true;
}

// A scope ID is replaced only when its box is enabled and has a choice, so the ID of another scope
// can remain in its field. ViewColumns leaves it out by going by the option buttons.
void TfrmEditRole::ReadChoices()
{
  ViewUserID = GetSelectedUserID();
  ViewDatabaseID = GetSelectedDatabaseID();
  ViewDateSince = WholeDay(dtpSince->date());
  ViewDateUntil = WholeDay(dtpUntil->date());
  if (cboGroupName->isEnabled() && !GetSelectedGroupID().isEmpty())
    ViewGroupID = GetSelectedGroupID();
  if (cboModelName->isEnabled() && !GetSelectedModelID().isEmpty())
    ViewModelID = GetSelectedModelID();
}

namespace {

// Counts the user's views on the project matching the condition, leaving out
// the view being changed (skip >= 0). -1 when the count fails.
int CountViews(kAdoQuery &query, const QString &user, const QString &project, const QString &condition,
               const QVariantList &values, int skip)
{
  // The placeholders are filled by position, so values are appended in the order of the text. For
  // a group being changed these are the user, the project, the group and the RightID left out.
  QString text = QStringLiteral("UserID = ? AND DatabaseID = ? AND ") + condition;
  QVariantList all{user, project};
  all.append(values);
  // Zero is a valid RightID, so only a negative number means that no view is left out.
  if (skip >= 0) {
    text += QStringLiteral(" AND RightID <> ?");
    all.append(skip);
  }
  return SqlCountRows(query, QStringLiteral("dbUserDatabase"), {text, all});
}

}  // namespace

// Looks only for another view on the whole project, a row with neither group nor model. Views on
// single groups or models do not stop a project view.
bool TfrmEditRole::CheckProjectView(int skip)
{
  // A failed count refuses as a found view does.
  if (CountViews(*query_, ViewUserID, ViewDatabaseID, QStringLiteral("GroupID IS NULL AND ModelID IS NULL"), {},
                 skip) != 0) {
    MsgShowInfo(QStringLiteral("O usuário já possui direitos atribuidos para o projeto"));
    return false;
  }
  return true;
}

// Tests the wider scope first, since a view on the project already covers the group. If it
// refuses, the user sees its message and then the one here.
bool TfrmEditRole::CheckGroupView(const QString &group, int skip)
{
  if (!CheckProjectView(skip)) {
    MsgShowInfo(QStringLiteral("O usuário já possui direitos para todo o projeto"));
    return false;
  }
  if (CountViews(*query_, ViewUserID, ViewDatabaseID, QStringLiteral("GroupID = ?"), {group}, skip) != 0) {
    MsgShowInfo(QStringLiteral("O usuário já possui direitos atribuidos para o grupo"));
    return false;
  }
  return true;
}

// Goes from the widest scope to the narrowest: the project, the group the model belongs to, then
// the model itself. A view found at any step makes the new one redundant and refuses it.
bool TfrmEditRole::CheckModelView(int skip)
{
  if (!CheckProjectView(skip)) {
    MsgShowInfo(QStringLiteral("O usuário já possui direitos para todo o projeto"));
    return false;
  }
  // Only the model's own group counts, not the groups above it.
  const QString group = SqlSelectValue(*query_, QStringLiteral("GroupID"), QStringLiteral("dbModel"),
                                       {QStringLiteral("ModelID = ?"), {ViewModelID}});
  if (!CheckGroupView(group, skip)) {
    MsgShowInfo(QStringLiteral("O usuário já possui direitos para todo o grupo do modelo"));
    return false;
  }
  if (CountViews(*query_, ViewUserID, ViewDatabaseID, QStringLiteral("ModelID = ?"), {ViewModelID}, skip) != 0) {
    MsgShowInfo(QStringLiteral("O usuário já possui direitos atribuidos para o modelo"));
    return false;
  }
  return true;
}

// Needs ReadChoices to have run, because the checks count with the View fields and not with the
// boxes.
bool TfrmEditRole::CheckScope(int skip)
{
  if (rdbGroup->isChecked())
    return CheckGroupView(ViewGroupID, skip);
  if (rdbModel->isChecked())
    return CheckModelView(skip);
  return CheckProjectView(skip);
}

QString TfrmEditRole::ScopeWord() const
{
  return rdbGroup->isChecked()   ? QStringLiteral("grupo")
         : rdbModel->isChecked() ? QStringLiteral("modelo")
                                 : QStringLiteral("projeto");
}

namespace {

// Both scope columns are written each time, the unused one as NULL. Changing a group view into a
// project view thus clears its old GroupID instead of leaving it in the row.
SqlColumnValues ViewColumns(const TfrmEditRole &e)
{
  const bool group = e.rdbGroup->isChecked(), model = e.rdbModel->isChecked();
  return {{QStringLiteral("UserID"), e.ViewUserID},
          {QStringLiteral("DatabaseID"), e.ViewDatabaseID},
          {QStringLiteral("DateSince"), e.ViewDateSince},
          {QStringLiteral("DateUntil"), e.ViewDateUntil},
          {QStringLiteral("GroupID"), TextOrNull(group ? e.ViewGroupID : QString())},
          {QStringLiteral("ModelID"), TextOrNull(model ? e.ViewModelID : QString())}};
}

}  // namespace

bool TfrmEditRole::InsertView()
{
  if (!query_ || !CheckSelection())
    return false;
  ReadChoices();
  // A new view has no row of its own yet, so -1 leaves nothing out of the count.
  if (!CheckScope(-1))
    return false;
  // The id is taken as the row is written: another client may have taken
  // the one counted when the editor opened.
  const qint64 id = SqlInsertUserView(*query_, ViewColumns(*this));
  if (id < 0) {
    MsgShowInfo(QStringLiteral("Erro ao criar direito para ") + ScopeWord());
    return false;
  }
  ViewRightID = int(id);
  return true;
}

bool TfrmEditRole::UpdateView()
{
  if (!query_ || !CheckSelection())
    return false;
  ReadChoices();
  // The view's own row is left out. Otherwise moving only the end date of view 7 would find view 7
  // itself and be refused as a duplicate.
  if (!CheckScope(ViewRightID))
    return false;
  // Both a failed statement and an update that matched no row, such as a view deleted meanwhile,
  // count as errors.
  if (SqlUpdateRows(*query_, QStringLiteral("dbUserDatabase"), ViewColumns(*this),
                    {QStringLiteral("RightID = ?"), {ViewRightID}}) < 1) {
    MsgShowInfo(QStringLiteral("Erro ao atualizar direito para ") + ScopeWord());
    return false;
  }
  return true;
}

// The dates are checked before any query runs. Since and until may be the same day, which gives a
// view of one day.
void TfrmEditRole::actSaveExecute()
{
  const QDate since = dtpSince->date(), until = dtpUntil->date();
  if (until < since) {
    MsgShowError(QStringLiteral("DATA FINAL INVÁLIDA \r\n\r\n A data final \r\n\r\nnão pode ser anterior \r\n\r\n à "
                                "data inicial"));
    return;
  }
  // A view that has already ended is refused, while one ending today is still accepted.
  if (until < ClockNow().date()) {
    MsgShowError(QStringLiteral("DATA FINAL INVÁLIDA \r\n\r\n A data final \r\n\r\nnão pode ser anterior \r\n\r\n à "
                                "data atual"));
    return;
  }
  if (CreateMode ? InsertView() : UpdateView())
    accept();
}

void TfrmEditRole::actHelpExecute() { OpenHelpTopic(107); }
void TfrmEditRole::actCloseExecute() { reject(); }

// Serves all the lists, not just the one for the user: Escape closes the editor and F2 saves while
// saving is enabled. True means that the key is used up.
bool TfrmEditRole::cboUserNameKeyDown(QKeyEvent *key)
{
  if (key->key() == Qt::Key_Escape) {
    actCloseExecute();
    return true;
  }
  if (key->key() == Qt::Key_F2 && actSave->isEnabled()) {
    actSaveExecute();
    return true;
  }
  return false;
}

// Handling Escape and F2 here puts them ahead of the list's own keys; every other event goes on as
// usual.
bool TfrmEditRole::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::KeyPress && qobject_cast<QComboBox *>(watched) &&
      cboUserNameKeyDown(static_cast<QKeyEvent *>(event)))
    return true;
  return QDialog::eventFilter(watched, event);
}
