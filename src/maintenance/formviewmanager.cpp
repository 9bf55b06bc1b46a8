/*
 * Lets an administrator create and drop database views from one modal dialog. Configure passes in
 * the select text and the rights, and has to run before the dialog is shown, because FormActivate
 * turns those rights into enabled controls. Each show binds view_ to the host's current query and
 * then lists the views if there is a catalog to list them from. The two actions check the right,
 * the matching flag and the name before they hand the work to view_. The selected row is
 * remembered between a click and a drop, so that a neighbouring view can be selected afterwards.
 */
#include "formviewmanager.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "admintoolshost.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_messages.h"

namespace {

QLabel *Caption(QWidget *parent, const char *name, bool bold)
{
  auto *label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  // Plain text keeps Qt from guessing at rich text, so characters such as < appear as they are.
  label->setTextFormat(Qt::PlainText);
  label->setMinimumHeight(22);
  if (bold) {
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
  }
  return label;
}

QToolButton *Button(QWidget *parent, const char *name, QAction *action)
{
  auto *button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  // The default action supplies the button's text, tooltip and enabled state. SetTexts and
  // FormActivate therefore change the actions and never touch the buttons.
  button->setDefaultAction(action);
  button->setMinimumSize(110, 26);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

}  // namespace

TfrmViewManager::TfrmViewManager(kAdminToolsHost *host, QWidget *parent) : QDialog(parent), host_(host)
{
  setObjectName(QStringLiteral("frmViewManager"));
  // Without a window frame there is no system title bar to drag, so lblFormTitle takes that part
  // in mousePressEvent.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setModal(true);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(1, 1, 1, 1);
  pnlForm = new QWidget(this);
  pnlForm->setObjectName(QStringLiteral("pnlForm"));
  outer->addWidget(pnlForm);
  auto *form = new QVBoxLayout(pnlForm);
  form->setContentsMargins(0, 0, 0, 6);
  lblFormTitle = Caption(pnlForm, "lblFormTitle", true);
  lblFormTitle->setMinimumHeight(30);
  lblFormTitle->setIndent(8);
  form->addWidget(lblFormTitle);

  actViewCreate = new QAction(this);
  actViewCreate->setObjectName(QStringLiteral("actViewCreate"));
  connect(actViewCreate, &QAction::triggered, this, &TfrmViewManager::actViewCreateExecute);
  actViewDrop = new QAction(this);
  actViewDrop->setObjectName(QStringLiteral("actViewDrop"));
  connect(actViewDrop, &QAction::triggered, this, &TfrmViewManager::actViewDropExecute);
  actClose = new QAction(this);
  actClose->setObjectName(QStringLiteral("actClose"));
  connect(actClose, &QAction::triggered, this, &TfrmViewManager::actCloseExecute);

  auto *blocks = new QHBoxLayout;
  blocks->setContentsMargins(6, 0, 6, 0);
  pnlBlock_1 = new QWidget(pnlForm);
  pnlBlock_1->setObjectName(QStringLiteral("pnlBlock_1"));
  auto *b1 = new QVBoxLayout(pnlBlock_1);
  pnlTitle_1 = Caption(pnlBlock_1, "pnlTitle_1", true);
  txtPanel_11 = Caption(pnlBlock_1, "txtPanel_11", false);
  edtViewToCreate = new QLineEdit(pnlBlock_1);
  edtViewToCreate->setObjectName(QStringLiteral("edtViewToCreate"));
  edtViewToCreate->setMaxLength(300);
  txtPanel_12 = Caption(pnlBlock_1, "txtPanel_12", false);
  edtViewSelect = new QPlainTextEdit(pnlBlock_1);
  edtViewSelect->setObjectName(QStringLiteral("edtViewSelect"));
  edtViewSelect->setMinimumSize(380, 180);
  btnCreatePanel = Button(pnlBlock_1, "btnCreatePanel", actViewCreate);
  for (QWidget *w : {static_cast<QWidget *>(pnlTitle_1), static_cast<QWidget *>(txtPanel_11),
                     static_cast<QWidget *>(edtViewToCreate), static_cast<QWidget *>(txtPanel_12),
                     static_cast<QWidget *>(edtViewSelect)})
    b1->addWidget(w);
  b1->addWidget(btnCreatePanel, 0, Qt::AlignRight);
  blocks->addWidget(pnlBlock_1, 3);

  pnlBlock_2 = new QWidget(pnlForm);
  pnlBlock_2->setObjectName(QStringLiteral("pnlBlock_2"));
  auto *b2 = new QVBoxLayout(pnlBlock_2);
  pnlTitle_2 = Caption(pnlBlock_2, "pnlTitle_2", true);
  txtPanel_21 = Caption(pnlBlock_2, "txtPanel_21", false);
  edtViewToDrop = new QLineEdit(pnlBlock_2);
  edtViewToDrop->setObjectName(QStringLiteral("edtViewToDrop"));
  edtViewToDrop->setMaxLength(300);
  txtPanel_22 = Caption(pnlBlock_2, "txtPanel_22", false);
  lstViewList = new QListWidget(pnlBlock_2);
  lstViewList->setObjectName(QStringLiteral("lstViewList"));
  lstViewList->setMinimumSize(240, 150);
  // itemClicked comes from the mouse and not from setCurrentRow, which is why SelectAfterDrop
  // copies the name into the edit itself.
  connect(lstViewList, &QListWidget::itemClicked, this, &TfrmViewManager::lstViewListClick);
  btnDropPanel = Button(pnlBlock_2, "btnDropPanel", actViewDrop);
  for (QWidget *w : {static_cast<QWidget *>(pnlTitle_2), static_cast<QWidget *>(txtPanel_21),
                     static_cast<QWidget *>(edtViewToDrop), static_cast<QWidget *>(txtPanel_22),
                     static_cast<QWidget *>(lstViewList)})
    b2->addWidget(w);
  b2->addWidget(btnDropPanel, 0, Qt::AlignRight);
  blocks->addWidget(pnlBlock_2, 2);
  form->addLayout(blocks);

  auto *bottom = new QHBoxLayout;
  bottom->setContentsMargins(6, 0, 6, 0);
  btnClose = Button(pnlForm, "btnClose", actClose);
  bottom->addStretch(1);
  bottom->addWidget(btnClose);
  form->addLayout(bottom);

  // Both calls use the widgets and actions created above, so they come last.
  SetTexts();
  ApplySkinColors(CurrentSkinDialogColors());
}

void TfrmViewManager::SetTexts()
{
  lblFormTitle->setText(StrLetterSpaceTitle(QStringLiteral("Gerenciador de views ZORV"), true));
  setWindowTitle(QStringLiteral("Gerenciador de views ZORV"));
  pnlTitle_1->setText(StrLetterSpaceTitle(QStringLiteral("Criar view"), true));
  pnlTitle_2->setText(StrLetterSpaceTitle(QStringLiteral("Apagar view"), true));
  txtPanel_11->setText(QStringLiteral("NOME DA VIEW A SER CRIADA"));
  txtPanel_12->setText(QStringLiteral("COMANDO SQL DA VIEW"));
  txtPanel_21->setText(QStringLiteral("NOME DA VIEW A SER APAGADA"));
  txtPanel_22->setText(QStringLiteral("LISTA DE VIEWS EXISTENTES"));
  edtViewToCreate->setToolTip(QString::fromUtf8("Nome da view que será criada"));
  edtViewSelect->setToolTip(QStringLiteral("Comando Select para a nova view"));
  edtViewToDrop->setToolTip(QString::fromUtf8("Nome da view que será apagada"));
  lstViewList->setToolTip(QStringLiteral("Escolha uma view clicando em um item da lista"));
  actViewCreate->setToolTip(QStringLiteral("Criar view"));
  actViewDrop->setToolTip(QStringLiteral("Apagar view"));
  actClose->setToolTip(QStringLiteral("Fechar"));
  actClose->setText(QStringLiteral("Fechar"));
  // The captions are copied from the tooltips, so the tooltips have to be set before these two
  // lines.
  actViewCreate->setText(actViewCreate->toolTip());
  actViewDrop->setText(actViewDrop->toolTip());
}

void TfrmViewManager::ApplySkinColors(const SkinDialogColors &c)
{
  ControlSetBackground(this, c[0]);
  ControlSetBackground(pnlForm, c[1]);
  ControlSetBackground(pnlBlock_1, c[7]);
  ControlSetBackground(pnlBlock_2, c[7]);
  ControlSetBackground(lblFormTitle, c[5]);
}

void TfrmViewManager::Configure(const QString &select, bool mayEditSelect, bool mayCreate, bool mayDrop)
{
  mayEditSelect_ = mayEditSelect;
  mayCreate_ = mayCreate;
  mayDrop_ = mayDrop;
  // A text of 7 characters or fewer counts as no select at all: "SELECT " has exactly 7 and leaves
  // the edit empty, while 8 characters are kept.
  select_ = select.size() <= 7 ? QString() : select;
  edtViewSelect->setPlainText(select_);
  // An explicit disable outlasts the enabling of the parent panel. With mayEditSelect false the
  // text stays locked even when FormActivate enables pnlBlock_1 for creating.
  edtViewSelect->setEnabled(mayEditSelect_);
}

bool TfrmViewManager::Allowed()
{
  // Asked again at every action: an open form does not outlive the right.
  return host_ && host_->IsAdministrator();
}

void TfrmViewManager::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // The order matters: FormActivate prepares view_ and sets listAvailable_, and FormShow reads
  // both.
  FormActivate();
  FormShow();
}

// Resets the dialog for each show. The names typed or chosen last time are cleared, while the
// select text from Configure, or as edited since, stays.
void TfrmViewManager::FormActivate()
{
  if (parentWidget())
    FormCenterOver(this, parentWidget()->window());
  // The kind follows the connection open now.
  if (host_) {
    kAdoQuery &query = host_->ToolQuery();
    view_.Prepare(&query, kClassView::KindOfQuery(query), lstViewList);
  }
  listAvailable_ = view_.HasCatalog();
  actViewCreate->setEnabled(mayCreate_);
  pnlBlock_1->setEnabled(mayCreate_);
  actViewDrop->setEnabled(mayDrop_);
  pnlBlock_2->setEnabled(mayDrop_);
  lstViewList->setEnabled(mayDrop_);
  txtPanel_22->setVisible(listAvailable_);
  // With a list, the name to drop comes from a click and the edit just displays it. Typing is
  // possible when there is no catalog and dropping is permitted.
  edtViewToDrop->setEnabled(!listAvailable_ && mayDrop_);
  edtViewToCreate->clear();
  edtViewToDrop->clear();
  selectedIndex_ = 0;
}

void TfrmViewManager::FormShow()
{
  lstViewList->setVisible(listAvailable_);
  // ListViews is skipped when the user is not an administrator, though the list widget itself
  // still follows listAvailable_.
  if (listAvailable_ && Allowed())
    view_.ListViews();
}

// Tells whether the edit holds more than blanks, and otherwise warns with a text that fits the
// case: type a name to create, pick one from the list, or type one to drop.
bool TfrmViewManager::CheckNameGiven(QLineEdit *edit)
{
  if (!edit->text().trimmed().isEmpty())
    return true;
  if (edit == edtViewToCreate)
    MsgShowWarning(QStringLiteral("Por favor digite o nome da view a ser criada"));
  else if (listAvailable_)
    MsgShowWarning(QStringLiteral("Por favor escolha o nome da view a ser apagada"));
  else
    MsgShowWarning(QStringLiteral("Por favor digite o nome da view a ser apagada"));
  // In list mode edtViewToDrop is disabled and cannot take the focus.
  if (edit->isEnabled())
    edit->setFocus();
  return false;
}

void TfrmViewManager::actViewCreateExecute()
{
  // The rights come first, so someone without them gets no warning about a missing name.
  if (!Allowed() || !mayCreate_ || !CheckNameGiven(edtViewToCreate))
    return;
  QString name = edtViewToCreate->text().trimmed();
  const QString select = edtViewSelect->toPlainText().trimmed();
  // Writing name back shows the trimmed form, along with any change CreateView made to the
  // variable. After a failure the edit keeps what the user typed.
  if (view_.CreateView(name, select))
    edtViewToCreate->setText(name);
}

void TfrmViewManager::actViewDropExecute()
{
  if (!Allowed() || !mayDrop_ || !CheckNameGiven(edtViewToDrop))
    return;
  // Passed on untrimmed, unlike in actViewCreateExecute, so a name taken from the list reaches
  // DropView exactly as listed.
  QString name = edtViewToDrop->text();
  if (view_.DropView(name))
    SelectAfterDrop();
}

// Picks the next view to offer after a drop. The remembered row is kept while it still exists and
// otherwise moves to the last one: row 3 with 3 items left becomes row 2, row 1 stays. An empty or
// unavailable list just clears the edit.
void TfrmViewManager::SelectAfterDrop()
{
  if (!listAvailable_ || lstViewList->count() == 0) {
    edtViewToDrop->clear();
    return;
  }
  if (lstViewList->count() == 1)
    selectedIndex_ = 0;
  else if (selectedIndex_ >= lstViewList->count())
    selectedIndex_ = lstViewList->count() - 1;
  lstViewList->setCurrentRow(selectedIndex_);
  edtViewToDrop->setText(lstViewList->item(selectedIndex_)->text());
  if (lstViewList->isEnabled())
    lstViewList->setFocus();
}

void TfrmViewManager::actCloseExecute() { done(QDialog::Accepted); }

void TfrmViewManager::lstViewListClick()
{
  // Remembered for SelectAfterDrop, which starts from this row once the view is gone.
  selectedIndex_ = lstViewList->currentRow();
  QListWidgetItem *item = lstViewList->currentItem();
  edtViewToDrop->setText(item ? item->text() : QString());
}

void TfrmViewManager::mousePressEvent(QMouseEvent *event)
{
  // The label's geometry is relative to pnlForm, while the event position is relative to the
  // dialog, so the point is converted first. With the outer margin of 1, a press at (10, 5) is
  // tested as (9, 4).
  if (lblFormTitle->geometry().contains(lblFormTitle->parentWidget()->mapFrom(this, event->position().toPoint())))
    FormStartDrag(this, event->button());
  QDialog::mousePressEvent(event);
}
