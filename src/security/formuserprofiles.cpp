/*
 * Shows the list of profiles in dbUserProfile and an editor for one profile's name, description
 * and numbered rights. The list sets CreateMode, and EditProfileName for a change, runs the editor
 * modally and loads itself again. The editor fills its boxes from the defaults in kBoxes or from
 * the stored row, applies the content-rights rule, and on save checks the fields before it writes
 * the row in a transaction. A right's number ties together its box, its column and its loaded
 * value. Deleting counts the dependent accounts and views first and removes them with the profile
 * if the user agrees.
 */
#include "formuserprofiles.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "adminformparts.h"
#include "adoquery.h"
#include "kclassprofilerights.h"
#include "kdbmidas_functions.h"
#include "kzorv_functions.h"
#include "messageseam.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_messages.h"

namespace {

// One check box of the editor. group picks its frame, right is the number from 1 to 42 that gives
// the column name and the slot in ckbRight, and on is the state for a new profile.
struct RightBox {
  int group;  // 0..8
  int right;
  const char *caption;
  bool on;
};

const char *const kGroupWords[9] = {"Projetos", "Grupos", "Modelos", "Backup", "Importar",
                                    "Exportar", "Analisar", "Segurança", "Mzorv"};

// The order here is the order on the screen. Rows of one group must stay together, since the
// constructor counts positions until the group changes, and each right from 1 to 42 must appear
// once: Box(n) is used for all of them and a gap would leave a null pointer.
const RightBox kBoxes[42] = {
    {0, 3, "Pode criar projeto", true},
    {0, 5, "Pode renomear projeto", true},
    {0, 4, "Pode apagar projeto", true},
    {0, 20, "Pode consultar estatísticas", true},
    {0, 21, "Pode reorganizar projeto", true},
    {0, 22, "Pode desfragmentar projeto", true},
    {0, 31, "Pode mesclar projetos", true},
    {0, 41, "Pode modificar conteúdo autorizado", true},
    {1, 6, "Pode criar grupo", true},
    {1, 8, "Pode renomear grupo", true},
    {1, 7, "Pode apagar grupo", true},
    {2, 9, "Nível 1 - Pode criar modelo", true},
    {2, 11, "Nível 1 - Pode renomear modelo", true},
    {2, 10, "Nível 1 - Pode apagar modelo", true},
    {2, 12, "Pode apagar subnível", true},
    {3, 28, "Pode criar backup de projeto", true},
    {3, 27, "Pode restaurar backup de projeto", true},
    {4, 29, "Pode importar do MS-Excel", true},
    {4, 32, "Pode importar do MS-Visio", true},
    {4, 33, "Pode importar BPMN de XPDL", true},
    {5, 14, "Pode exportar para impressora", true},
    {5, 15, "Pode exportar para clipboard", true},
    {5, 34, "Pode exportar para arquivo", true},
    {5, 35, "Pode exportar BPMN para XPDL", true},
    {5, 17, "Pode exportar para Website", true},
    {5, 18, "Pode exportar para MS-Powerpoint", true},
    {5, 19, "Pode exportar para MS-Word", true},
    {5, 26, "Pode exportar para MS-Visio", true},
    {6, 36, "Analisar semântica do modelo", true},
    {6, 37, "Relatórios consolidados de FAD", true},
    {6, 38, "Relatórios do tipo RACI++", true},
    {6, 16, "Relatórios de processo", true},
    {6, 23, "Pode imprimir relatório", true},
    {6, 24, "Pode exportar para MS-Excel", true},
    {6, 25, "Pode customizar pesquisas SQL", true},
    {7, 1, "Pode gerenciar perfis", false},
    {7, 2, "Pode gerenciar usuários", false},
    {7, 39, "Pode gerenciar visões", false},
    {8, 13, "Pode desbloquear modelo", false},
    {8, 40, "Pode visualizar todos os projetos", false},
    {8, 42, "Pode modificar todos os conteúdos", false},
    {8, 30, "Pode gerenciar metodologia", false},
};

// The rights that FUpdateSelection switches with 41 and 42. Right 41 is itself listed, so that 42
// turns it on too.
const int kContentRights[18] = {3, 5, 4, 41, 31, 21, 22, 6, 8, 7, 9, 11, 10, 12, 27, 29, 32, 33};
// A click on one of these applies the rule again, so a content right ticked while 41 and 42 are
// off goes off at once. The list has to contain the content rights and 42.
const int kClickRights[21] = {3, 5, 4, 41, 31, 21, 22, 6, 8, 7, 9, 11, 10, 12, 27, 29, 32, 33, 20, 28, 42};

// How far the boxes of rights 23 to 25 stand in under that of right 16.
constexpr int kReportIndent = 16;

// Pads to two digits: 7 gives Right07 and 42 gives Right42, the column names of dbUserProfile.
QString RightColumn(int n) { return QStringLiteral("Right%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

// ---------------------------------------------------------------- editor

TfrmEditProfile::TfrmEditProfile(kAdoQuery *query, QWidget *parent) : QDialog(parent), query_(query)
{
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
  setObjectName(QStringLiteral("frmEditProfile"));
  // The designed client size: it fits a 1024 x 768 screen.
  setFixedSize(741, 556);
  // Where the designed font is missing, a face of its width stands in
  // before a wider one, so the captions keep to their columns.
  QFont formFont;
  formFont.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
  formFont.setPixelSize(11);
  // Set outright, so that the boxes and fields do not take their group's bold.
  formFont.setBold(false);
  setFont(formFont);
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(8, 4, 8, 8);
  root->setSpacing(4);
  auto *top = new QHBoxLayout;
  top->addStretch();
  AddEditorActions(this, top, actHelp, actSave, actClose);
  root->addLayout(top);
  connect(actSave, &QAction::triggered, this, &TfrmEditProfile::actSaveExecute);
  connect(actHelp, &QAction::triggered, this, &TfrmEditProfile::actHelpExecute);
  connect(actClose, &QAction::triggered, this, &TfrmEditProfile::actCloseExecute);

  QFont bold = formFont;
  bold.setBold(true);
  auto *header = new QGroupBox(QStringLiteral(" PERFIL "), this);
  header->setObjectName(QStringLiteral("grpHeader"));
  header->setFont(bold);
  auto *hl = new QHBoxLayout(header);
  hl->setContentsMargins(8, 4, 8, 6);
  edtProfile = new QLineEdit(header);
  edtProfile->setObjectName(QStringLiteral("edtProfile"));
  edtDescription = new QLineEdit(header);
  edtDescription->setObjectName(QStringLiteral("edtDescription"));
  const auto fieldLabel = [&](const QString &text) {
    auto *l = new QLabel(text, header);
    l->setFont(formFont);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  for (QLineEdit *e : {edtProfile, edtDescription}) {
    e->setFont(formFont);
    e->setMaxLength(40);
    e->installEventFilter(this);
  }
  hl->addWidget(fieldLabel(QStringLiteral("Nome")));
  hl->addWidget(edtProfile, 2);
  hl->addSpacing(12);
  hl->addWidget(fieldLabel(QStringLiteral("Descrição")));
  hl->addWidget(edtDescription, 3);
  root->addWidget(header);

  // Nine groups in three columns; within a group the boxes stand 20
  // pixels apart.
  auto *columns = new QHBoxLayout;
  columns->setSpacing(6);
  QVBoxLayout *columnLayouts[3];
  for (QVBoxLayout *&c : columnLayouts) {
    c = new QVBoxLayout;
    c->setSpacing(4);
    columns->addLayout(c, 1);
  }
  QGroupBox *groups[9];
  QVBoxLayout *groupLayouts[9];
  const char *const groupNames[9] = {"grpProjects", "grpGroups", "grpModels", "grpBackup", "grpImport",
                                     "grpExport",   "grpReports", "grpSecurity", "grpMzorv"};
  for (int g = 0; g < 9; ++g) {
    groups[g] = new QGroupBox(u' ' + QString::fromUtf8(kGroupWords[g]) + u' ', this);
    groups[g]->setObjectName(QLatin1String(groupNames[g]));
    groups[g]->setFont(bold);
    groupLayouts[g] = new QVBoxLayout(groups[g]);
    groupLayouts[g]->setContentsMargins(6, 2, 2, 4);
    groupLayouts[g]->setSpacing(0);
    // Integer division fills the columns from left to right: groups 0 to 2, 3 to 5 and 6 to 8, so
    // group 7 goes into the third column.
    columnLayouts[g / 3]->addWidget(groups[g]);
  }
  for (QVBoxLayout *c : columnLayouts)
    c->addStretch();
  int inGroup = 0;
  int lastGroup = -1;
  for (const RightBox &b : kBoxes) {
    // Position within the group, starting at 0 again when the group changes; lastGroup begins at
    // -1, which no group has. In group 5 the rights 14, 15, 34 and 35 get 0 to 3, and right 17
    // gets 4, so the bevel goes in just before it.
    inGroup = b.group == lastGroup ? inGroup + 1 : 0;
    lastGroup = b.group;
    if (b.group == 5 && inGroup == 4) {
      // The bevel between the first four and the last four exports.
      auto *bevel = new QFrame(groups[b.group]);
      bevel->setObjectName(QStringLiteral("bvlExport"));
      bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
      bevel->setFixedHeight(6);
      groupLayouts[b.group]->addWidget(bevel);
    }
    auto *box = new QCheckBox(QString::fromUtf8(b.caption), groups[b.group]);
    box->setFont(formFont);
    box->setFixedHeight(20);
    box->setObjectName(QStringLiteral("ckb") + RightColumn(b.right));
    if (b.right == 23 || b.right == 24 || b.right == 25) {
      // Printing, the spreadsheet and custom queries belong to the process reports.
      auto *indented = new QHBoxLayout;
      indented->setContentsMargins(0, 0, 0, 0);
      indented->addSpacing(kReportIndent);
      indented->addWidget(box);
      groupLayouts[b.group]->addLayout(indented);
    } else {
      groupLayouts[b.group]->addWidget(box);
    }
    // Rights count from 1 and slots from 0, so right 41 is stored in slot 40, where Box(41) looks
    // for it. The connects below and SetDefaults rely on no slot being left null.
    ckbRight[b.right - 1] = box;
  }
  // clicked is sent for the user's clicks but not for setChecked, so the boxes that
  // FUpdateSelection changes do not call it again.
  for (int n : kClickRights)
    connect(Box(n), &QCheckBox::clicked, this, &TfrmEditProfile::FUpdateSelection);
  root->addLayout(columns, 1);
  SetPortugueseTexts();
}

void TfrmEditProfile::SetPortugueseTexts()
{
  TitleCreate = QStringLiteral(" C R I A R   P E R F I L");
  TitleChange = QStringLiteral(" A L T E R A R   P E R F I L");
  TextInsertFailed =
      QStringLiteral("Inserção de perfil não foi realizada.\r\n\r\nFavor verificar se nome digitado já está cadastrado.");
  TextUpdateFailed = QStringLiteral(
      "Alteração de perfil não foi realizada.\r\n\r\nFavor apagar as visões com o perfil\r\n\r\nantes de alterar seu "
      "nome.");
}

void TfrmEditProfile::SetDefaults()
{
  // The same dialog serves many openings, and ShowProfile may have raised the limits for a long
  // stored text.
  edtProfile->setMaxLength(40);
  edtDescription->setMaxLength(40);
  edtProfile->clear();
  edtDescription->clear();
  for (const RightBox &b : kBoxes)
    Box(b.right)->setChecked(b.on);
}

// Reads the row named by EditProfileName into LoadedDescription and LoadedRights, leaving the
// widgets to ShowProfile. It returns false when the query fails or does not find exactly one row,
// with the loaded values then blank.
bool TfrmEditProfile::LoadProfile()
{
  // Nothing of an earlier opening may show for a profile that is gone.
  LoadedDescription.clear();
  LoadedRights.fill(false);
  if (!query_ || !SqlOpenQuery(*query_, QStringLiteral("SELECT * FROM dbUserProfile WHERE UserProfile = ?"),
                               {EditProfileName}) ||
      query_->RecordCount() != 1)
    return false;
  LoadedDescription = VariantToText(query_->FieldByName(QStringLiteral("Description")));
  for (int n = 1; n <= 42; ++n)
    LoadedRights[n - 1] = VariantToBool(query_->FieldByName(RightColumn(n)), false);
  return true;
}

void TfrmEditProfile::ShowProfile()
{
  edtProfile->setText(EditProfileName);
  // A name or description stored longer than the field's limit is shown
  // and kept whole.
  edtProfile->setMaxLength(qMax(40, int(EditProfileName.size())));
  // QLineEdit cuts a text to its limit when it is set, so the limit is settled first: a stored
  // description of 55 characters makes it 55, one of 12 leaves it at 40.
  edtDescription->setMaxLength(qMax(40, int(LoadedDescription.size())));
  edtDescription->setText(LoadedDescription);
  for (int n = 1; n <= 42; ++n)
    Box(n)->setChecked(LoadedRights[n - 1]);
}

// CreateMode must be set before the dialog is shown, and EditProfileName too when it is false. The
// fields are filled here on each showing, so nothing typed before and then cancelled comes back.
void TfrmEditProfile::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  if (parentWidget())
    FormCenterOver(this, parentWidget());
  if (CreateMode) {
    setWindowTitle(TitleCreate);
    SetDefaults();
    edtProfile->setEnabled(true);
    edtProfile->setFocus();
  } else {
    setWindowTitle(TitleChange);
    LoadProfile();
    ShowProfile();
    // The name is the key that WriteProfile searches by and does not update, so it cannot be
    // edited here.
    edtProfile->setEnabled(false);
    edtDescription->setFocus();
  }
  // setChecked sends no clicked signal, so the rule has to be applied by hand to the values just
  // filled in. Content rights stored without 41 or 42 therefore show as off, and a save writes
  // them that way.
  FUpdateSelection();
  actSave->setEnabled(true);
}

void TfrmEditProfile::FUpdateSelection()
{
  // Both are read before the loop, because the loop changes box 41 as well. With 42 on and 41 off,
  // the loop ticks 41; when 42 is later cleared, 41 is still on, so the content rights keep their
  // ticks and can be chosen one by one.
  const bool all = Box(42)->isChecked();
  const bool authorised = Box(41)->isChecked();
  for (int n : kContentRights) {
    QCheckBox *b = Box(n);
    if (all)
      b->setChecked(true);
    else if (!authorised)
      b->setChecked(false);
    // Grey is only a colour; the box stays enabled. Box 41 keeps black because ticking it is what
    // frees the others.
    const bool grey = !all && !authorised && n != 41;
    // A palette colour: a style sheet would change how wide the box lays out.
    QPalette pal = b->palette();
    pal.setColor(QPalette::WindowText, grey ? QColor(128, 128, 128) : QColor(Qt::black));
    b->setPalette(pal);
  }
}

bool TfrmEditProfile::eventFilter(QObject *watched, QEvent *event)
{
  if ((watched == edtProfile || watched == edtDescription) && event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    // Enter moves to the next widget, and returning true keeps the key from the dialog, where it
    // could press a default button.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
    if (key->text() == QStringLiteral("'"))
      return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Measures the trimmed text, as that is what gets saved: "  ab  " counts as 2 and is refused for a
// minimum of 4. On refusal it shows the message, puts the focus back in the field and returns
// false.
bool TfrmEditProfile::CheckMinLength(QLineEdit *edit, const QString &labelText, int minimum)
{
  if (edit->text().trimmed().length() >= minimum)
    return true;
  MsgShowInfo(QStringLiteral(" EXCEÇÃO VALIDAÇÃO CAMPO \r\n \r\n Tamanho mínimo do campo \r\n \r\n não alcançado "
                             "\r\n \r\n ") +
              labelText + QStringLiteral(" >= ") + QString::number(minimum));
  edit->setFocus();
  return false;
}

// Used for new profiles only. Success also stores the trimmed name in NewProfileName, which
// WriteProfile inserts, so it must run before the write. A count that fails is not above 0 and
// passes, leaving the insert to decide.
bool TfrmEditProfile::CheckNewProfileName()
{
  const QString name = edtProfile->text().trimmed();
  if (query_ &&
      SqlCountRows(*query_, QStringLiteral("dbUserProfile"), {QStringLiteral("UserProfile = ?"), {name}}) > 0) {
    MsgShowInfo(QStringLiteral(" PERFIL DE USUÁRIO \r\n \r\n Perfil de usuário já existente \r\n \r\n Favor tentar "
                               "outro "));
    edtProfile->setFocus();
    return false;
  }
  NewProfileName = name;
  return true;
}

QString TfrmEditProfile::RightValue(const QCheckBox *box)
{
  return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// Runs inside the transaction opened by actSaveExecute and returns true only if exactly one row
// was written. The fields must have been checked, and query_ must not be null.
bool TfrmEditProfile::WriteProfile()
{
  const QString description = edtDescription->text().trimmed();
  SqlColumnValues values;
  if (CreateMode) {
    values.append({QStringLiteral("UserProfile"), NewProfileName});
    values.append({QStringLiteral("Description"), description});
  } else {
    values.append({QStringLiteral("Description"), description});
  }
  for (int n = 1; n <= 42; ++n)
    values.append({RightColumn(n), RightValue(Box(n)).toInt()});
  if (CreateMode) {
    // These columns have no box. A new row gets 0 in them; a change leaves their stored values
    // alone.
    for (int n = 43; n <= 45; ++n)
      values.append({RightColumn(n), 0});
    return SqlInsertRow(*query_, QStringLiteral("dbUserProfile"), values) == 1;
  }
  return SqlUpdateRows(*query_, QStringLiteral("dbUserProfile"), values,
                       {QStringLiteral("UserProfile = ?"), {EditProfileName}}) == 1;
}

void TfrmEditProfile::actSaveExecute()
{
  // The length checks need no database, so they come before the search for the name, and the write
  // comes last.
  if (!CheckMinLength(edtProfile, QStringLiteral("Nome"), 4))
    return;
  if (!CheckMinLength(edtDescription, QStringLiteral("Descrição"), 4))
    return;
  if (CreateMode && !CheckNewProfileName())
    return;
  if (!query_ || !SqlInTransaction(*query_, [this] { return WriteProfile(); })) {
    // The editor stays open with what was typed.
    MsgShowWarning(CreateMode ? TextInsertFailed : TextUpdateFailed);
    return;
  }
  accept();
}

void TfrmEditProfile::actHelpExecute() { OpenHelpTopic(103); }
void TfrmEditProfile::actCloseExecute() { reject(); }

// ---------------------------------------------------------------- list

TfrmUserProfiles::TfrmUserProfiles(kAdoQuery *query, TfrmEditProfile *editor, QWidget *parent)
    : QDialog(parent), query_(query), editor_(editor)
{
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
  resize(514, 491);
  auto *root = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  top->addStretch();
  AddListActions(this, top, QStringLiteral("perfil"), actHelp, actCreate, actDelete, actChange, actClose);
  root->addLayout(top);
  connect(actCreate, &QAction::triggered, this, &TfrmUserProfiles::actCreateExecute);
  connect(actChange, &QAction::triggered, this, &TfrmUserProfiles::actChangeExecute);
  connect(actDelete, &QAction::triggered, this, &TfrmUserProfiles::actDeleteExecute);
  connect(actHelp, &QAction::triggered, this, &TfrmUserProfiles::actHelpExecute);
  connect(actClose, &QAction::triggered, this, &TfrmUserProfiles::actCloseExecute);

  dbGrid = MakeListGrid(2, this);
  dbGrid->setHorizontalHeaderLabels({QStringLiteral("Perfil"), QStringLiteral("Descrição")});
  dbGrid->setColumnWidth(0, 150);
  dbGrid->setColumnWidth(1, 264);
  connect(dbGrid, &QTableWidget::cellDoubleClicked, this, [this] { actChangeExecute(); });
  root->addWidget(dbGrid);
  SetPortugueseTexts();
}

void TfrmUserProfiles::SetPortugueseTexts() { setWindowTitle(QStringLiteral(" P E R F I S   D E   U S U Á R I O")); }

void TfrmUserProfiles::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  if (parentWidget())
    FormCenterOver(this, parentWidget());
  LoadGrid(QStringLiteral("0"));
  // The list opens on its rows, where Enter, Insert and Delete act.
  dbGrid->setFocus();
}

void TfrmUserProfiles::LoadGrid(const QString &target)
{
  dbGrid->setRowCount(0);
  if (!query_ ||
      !SqlOpenQuery(*query_, QStringLiteral("SELECT UserProfile, Description FROM dbUserProfile ORDER BY UserProfile ASC")))
    return;
  // 0 serves both as no match yet and as the row to select if there is none. A match in row 0
  // leaves it at 0, which is the right row too.
  int current = 0;
  for (int row = 0; !query_->Eof(); query_->Next(), ++row) {
    const QString name = VariantToText(query_->Field(0));
    dbGrid->insertRow(row);
    dbGrid->setItem(row, 0, new QTableWidgetItem(name));
    dbGrid->setItem(row, 1, new QTableWidgetItem(VariantToText(query_->Field(1))));
    if (target != QStringLiteral("0") && current == 0 && name == target)
      current = row;
  }
  if (dbGrid->rowCount() > 0)
    dbGrid->selectRow(current);
}

QString TfrmUserProfiles::CurrentProfile() const
{
  const int row = dbGrid->currentRow();
  if (row < 0 || !dbGrid->item(row, 0))
    return {};
  return dbGrid->item(row, 0)->text();
}

// Counts the profile's accounts in dbUser and, through their UserIDs, the rows in dbUserDatabase.
// A failed count is negative and makes the result false; without that test, -1 and 1 would add up
// to 0 and the profile would look unused.
bool TfrmUserProfiles::CountProfileUsersAndViews(const QString &profile, int &users, int &views)
{
  users = SqlCountRows(*query_, QStringLiteral("dbUser"), {QStringLiteral("Email = ?"), {profile}});
  views = SqlCountRows(*query_, QStringLiteral("dbUserDatabase"),
                       {QStringLiteral("UserID IN (SELECT UserID FROM dbUser WHERE Email = ?)"), {profile}});
  return users >= 0 && views >= 0;
}

// The order matters: the rows of dbUserDatabase are found through the accounts, so they must go
// before the accounts do. Zero deleted rows is accepted at each step, so a profile that is already
// gone counts as deleted. Pass cascade as false only when both counts were 0.
bool TfrmUserProfiles::DeleteProfile(const QString &profile, bool cascade)
{
  return SqlInTransaction(*query_, [&] {
    if (cascade) {
      if (SqlDeleteRows(*query_, QStringLiteral("dbUserDatabase"),
                        {QStringLiteral("UserID IN (SELECT UserID FROM dbUser WHERE Email = ?)"), {profile}}) < 0)
        return false;
      if (SqlDeleteRows(*query_, QStringLiteral("dbUser"), {QStringLiteral("Email = ?"), {profile}}) < 0)
        return false;
    }
    return SqlDeleteRows(*query_, QStringLiteral("dbUserProfile"), {QStringLiteral("UserProfile = ?"), {profile}}) >= 0;
  });
}

// Expects at least one user or view. A part with count 0 is left out and the joining word with it:
// 2 and 1 give "2 usuários e 1 visão", 2 and 0 give "2 usuários". The closing phrase is singular
// only when the counts add up to 1.
QString TfrmUserProfiles::BuildCascadeWarning(const QString &profile, int users, int views)
{
  const QString u = users == 0   ? QString()
                    : users == 1 ? QString::number(users) + QStringLiteral(" usuário")
                                 : QString::number(users) + QStringLiteral(" usuários");
  const QString v = views == 0   ? QString()
                    : views == 1 ? QString::number(views) + QStringLiteral(" visão")
                                 : QString::number(views) + QStringLiteral(" visões");
  return QStringLiteral("MENSAGEM IMPORTANTE\r\n\r\nO perfil ") + profile +
         QStringLiteral(" está relacionado com\r\n\r\no registro de ") +
         (!u.isEmpty() && !v.isEmpty() ? QString(u + QStringLiteral(" e ") + v) : QString(u + v)) + QStringLiteral(",\r\n\r\n") +
         (users + views == 1 ? QStringLiteral("o qual será também apagado pelo sistema.\r\n\r\n\r\n")
                             : QStringLiteral("os quais serão também apagados pelo sistema.\r\n\r\n\r\n")) +
         QStringLiteral("DESEJA REALMENTE APAGAR O PERFIL?");
}

void TfrmUserProfiles::actCreateExecute()
{
  if (!editor_)
    return;
  editor_->CreateMode = true;
  ExecModal(*editor_);
  LoadGrid(QStringLiteral("0"));
}

void TfrmUserProfiles::actChangeExecute()
{
  const QString name = CurrentProfile();
  if (!editor_ || name.isEmpty())
    return;
  editor_->CreateMode = false;
  editor_->EditProfileName = name;
  ExecModal(*editor_);
  // The editor cannot change the name, so the same row is found and selected after the reload.
  LoadGrid(name);
}

void TfrmUserProfiles::actDeleteExecute()
{
  const QString profile = CurrentProfile();
  if (profile.isEmpty() || !query_)
    return;
  // The administrator profile and the one the signed-in user works with stay.
  if (profile == QLatin1String(kMasterProfile) || (!SignedInProfile.isEmpty() && profile == SignedInProfile)) {
    MsgShowWarning(QStringLiteral(" PERFIL DE USUÁRIO \r\n \r\n O perfil ") + profile +
                   QStringLiteral(" não pode ser apagado."));
    return;
  }
  int users = 0, views = 0;
  if (!CountProfileUsersAndViews(profile, users, views)) {
    MsgShowWarning(QStringLiteral("Não foi possível contar os usuários do perfil ") + profile + u'.');
    LoadGrid(QStringLiteral("0"));
    return;
  }
  // Stays true when the user answers no, so declining shows no failure message.
  bool ok = true;
  // An unused profile goes without a question. Otherwise two answers of yes are needed, and the
  // second question, with the counts, is asked only after the first.
  if (users + views == 0) {
    ok = DeleteProfile(profile, false);
  } else if (MsgAskYesNo(QStringLiteral(" CONFIRMAÇÃO DO SISTEMA \r\n \r\n Você realmente deseja APAGAR \r\n \r\n o "
                                        "perfil de usuário ") +
                         profile + QStringLiteral(" ?")) &&
             MsgAskYesNo(BuildCascadeWarning(profile, users, views))) {
    ok = DeleteProfile(profile, true);
  }
  if (!ok)
    MsgShowWarning(QStringLiteral("O perfil ") + profile + QStringLiteral(" não foi apagado."));
  LoadGrid(QStringLiteral("0"));
}

void TfrmUserProfiles::actHelpExecute() { OpenHelpTopic(102); }
void TfrmUserProfiles::actCloseExecute() { reject(); }
