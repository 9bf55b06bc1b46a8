/*
 * Provides the shared window, key handling and save logic for dialogs that create or edit one tree
 * node. PrepareForNode must run before the dialog is shown: it sets the mode and lets the derived
 * class load its data, and showEvent then takes title and Save state from the result. Saving calls
 * the derived CreateRow or SaveChanges, which use CleanName, BuildUpdateList and RunUpdate for the
 * database part. The derived class reports success through created_ or saved_, and only then is
 * the node selected in the tree.
 */
#include "formeditnode.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "adoquery.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_names.h"
#include "kdbmidas_rowsupport.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_text.h"

kEditNodeDialog::kEditNodeDialog(kProjectTreeHost *host, QWidget *parent) : QDialog(parent), host_(host)
{
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
  setModal(true);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  pnlTitle = new QLabel(this);
  pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
  pnlTitle->setMinimumHeight(26);
  QFont bold = pnlTitle->font();
  bold.setBold(true);
  pnlTitle->setFont(bold);
  pnlTitle->setIndent(6);
  outer->addWidget(pnlTitle);

  pnlMenu = new QWidget(this);
  pnlMenu->setObjectName(QStringLiteral("pnlMenu"));
  auto *menu = new QHBoxLayout(pnlMenu);
  menu->setContentsMargins(6, 4, 6, 4);
  actClose = new QAction(QString::fromUtf8("Sair"), this);
  actSave = new QAction(QString::fromUtf8("Salvar"), this);
  actHelp = new QAction(QString::fromUtf8("Ajuda"), this);
  actClose->setToolTip(QString::fromUtf8("Sair sem salvar"));
  actSave->setToolTip(QString::fromUtf8("Salvar e sair"));
  actHelp->setToolTip(QString::fromUtf8("Ajuda"));
  btnClose = new QToolButton(pnlMenu);
  btnSave = new QToolButton(pnlMenu);
  btnHelp = new QToolButton(pnlMenu);
  // The buttons take text, hint and enabled state from their actions, so disabling actSave also
  // disables its button.
  btnClose->setDefaultAction(actClose);
  btnSave->setDefaultAction(actSave);
  btnHelp->setDefaultAction(actHelp);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnSave->setObjectName(QStringLiteral("btnSave"));
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  menu->addWidget(btnClose);
  menu->addWidget(btnSave);
  menu->addStretch(1);
  menu->addWidget(btnHelp);
  outer->addWidget(pnlMenu);
  connect(actClose, &QAction::triggered, this, &kEditNodeDialog::actCloseExecute);
  connect(actSave, &QAction::triggered, this, &kEditNodeDialog::actSaveExecute);
  connect(actHelp, &QAction::triggered, this, [this] {
    if (host_)
      host_->OpenHelpTopic(HelpTopic());
  });

  auto *main = new QWidget(this);
  main->setObjectName(QStringLiteral("pnlMain"));
  auto *grid = new QGridLayout(main);
  grid->setContentsMargins(12, 10, 12, 12);
  lblName = new QLabel(QStringLiteral("Nome"), main);
  lblDescription = new QLabel(QString::fromUtf8("Descrição"), main);
  edtName = new QLineEdit(main);
  edtName->setObjectName(QStringLiteral("edtName"));
  edtName->setMinimumWidth(380);
  edtDescription = new QPlainTextEdit(main);
  edtDescription->setObjectName(QStringLiteral("edtDescription"));
  edtDescription->setFixedHeight(90);
  grid->addWidget(lblName, 0, 0);
  grid->addWidget(edtName, 1, 0);
  // Grid rows 2 and 3 are left free for the controls that AddTypeControls inserts between name and
  // description.
  grid->addWidget(lblDescription, 4, 0);
  grid->addWidget(edtDescription, 5, 0);
  outer->addWidget(main);
  // The filter sees key presses before the editors do, which lets it replace their own handling of
  // Tab, Enter and Escape.
  edtName->installEventFilter(this);
  edtDescription->installEventFilter(this);
  ApplySkinColors(CurrentSkinDialogColors());
}

void kEditNodeDialog::AddTypeControls()
{
  // The cast relies on the constructor having given the parent of edtName a QGridLayout; replacing
  // that layout would break it.
  auto *grid = static_cast<QGridLayout *>(edtName->parentWidget()->layout());
  lblType = new QLabel(QStringLiteral("Tipo de modelo"), edtName->parentWidget());
  cboType = new QComboBox(edtName->parentWidget());
  cboType->setObjectName(QStringLiteral("cboType"));
  grid->addWidget(lblType, 2, 0);
  grid->addWidget(cboType, 3, 0);
}

void kEditNodeDialog::ApplySkinColors(const SkinDialogColors &c)
{
  auto paint = [](QWidget *w, const QColor &color) {
    // A plain child widget does not paint its palette's window colour unless automatic filling is
    // switched on.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
  };
  paint(this, c[0]);
  paint(pnlMenu, c[2]);
  paint(pnlTitle, c[5]);
}

bool kEditNodeDialog::PrepareForNode(const kExplorerNodeRef &node, bool editable, bool create)
{
  node_ = node;
  create_ = create;
  created_ = false;
  saved_ = false;
  if (create) {
    // Creating in a place that may not be edited is refused before the derived class is asked.
    if (!editable)
      return false;
    editable_ = true;
    actSave->setEnabled(true);
    // Text from an earlier use is cleared before PrepareCreate, so the derived class may still put
    // in defaults.
    edtName->clear();
    edtDescription->clear();
    storedName_.clear();
    storedDescription_.clear();
    loaded_ = PrepareCreate(node);
  } else {
    // A node that may not be edited is loaded all the same, so its properties can be read while
    // Save is disabled.
    editable_ = editable;
    actSave->setEnabled(editable);
    loaded_ = PrepareRename(node);
  }
  return loaded_;
}

void kEditNodeDialog::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  if (parentWidget())
    FormCenterOver(this, parentWidget()->window());
  // Save needs both permission and a successful load; otherwise empty fields could be written over
  // a row that was never read.
  actSave->setEnabled(editable_ && loaded_);
  const QString title = create_ ? CreateTitle() : EditTitle();
  setWindowTitle(title);
  pnlTitle->setText(title);
  edtName->setFocus();
  // After the window's focus-in, which would select the whole text.
  QTimer::singleShot(0, edtName, [this] { edtName->end(false); });
}

QString kEditNodeDialog::TypedName() const { return edtName->text(); }
// Line breaks are replaced in the name only; the description keeps its lines.
QString kEditNodeDialog::CleanName() const { return StrRemoveQuotes(StrReplaceLineBreaks(edtName->text())); }
QString kEditNodeDialog::CleanDescription() const { return StrRemoveQuotes(edtDescription->toPlainText()); }

void kEditNodeDialog::actSaveExecute()
{
  // A disabled action emits no trigger, but the slot can also be called directly, hence the check.
  if (!actSave->isEnabled())
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // True means that the dialog may close, not that the row was written. False, as after a name
  // that is too short, leaves it open for correction.
  const bool close = create_ ? CreateRow() : SaveChanges();
  QApplication::restoreOverrideCursor();
  if (close) {
    // This must come after the row methods, since a created row has its id only then.
    if (host_ && (create_ ? created_ : saved_))
      host_->SelectExplorerNodeById(RowId());
    accept();
  }
}

void kEditNodeDialog::actCloseExecute()
{
  if (ClearsStatusOnClose() && host_)
    host_->ClearStatus();
  reject();
}

bool kEditNodeDialog::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() != QEvent::KeyPress)
    return QDialog::eventFilter(watched, event);
  auto *key = static_cast<QKeyEvent *>(event);
  const bool inName = watched == edtName;
  // Escape is taken here so that it runs the same closing steps as the close button, including the
  // clearing of the status.
  if (key->key() == Qt::Key_Escape) {
    actCloseExecute();
    return true;
  }
  // F2 saves from both fields, Enter only from the name, because in the description it starts a
  // new line. With Save disabled these keys just close the dialog.
  if (key->key() == Qt::Key_F2 || (inName && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))) {
    if (actSave->isEnabled())
      actSaveExecute();
    else
      actCloseExecute();
    return true;
  }
  if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier) {
    if (inName)
      edtName->selectAll();
    else
      edtDescription->selectAll();
    return true;
  }
  // Left to the description editor, Tab would insert a tab character instead of moving the focus.
  if (key->key() == Qt::Key_Tab && !inName) {
    focusNextChild();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void kEditNodeDialog::BuildUpdateList(const QString &scope, const QVariantList &scopeValues, kNodeUpdate &update)
{
  const QString name = CleanName();
  // An emptied name is ignored, so the stored one stays. A changed name is first made unique
  // within the scope; if the result equals the stored name, no Name column is added and the tree
  // text stays untouched.
  if (!name.isEmpty() && name != storedName_) {
    const QString unique = SqlMakeUniqueName(host_->Query(), scope, name, scopeValues);
    if (unique != storedName_) {
      update.Columns.append({QStringLiteral("Name"), unique});
      update.NewNodeText = unique;
    }
  }
  const QString description = CleanDescription();
  // An emptied description is written as NULL. A NULL that was loaded reads as an empty string, so
  // leaving the field blank is no change.
  if (description != storedDescription_)
    update.Columns.append({QStringLiteral("Description"),
                           description.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(description)});
}

int kEditNodeDialog::RunUpdate(const QString &table, const QString &keyColumn, const QString &id,
                               const kNodeUpdate &update)
{
  // The list is copied because the stamps may be appended and the caller's update is const.
  SqlColumnValues columns = update.Columns;
  const SqlColumnValues stamps{{QStringLiteral("LastChangeUser"), host_->ChangeUserName()},
                               {QStringLiteral("LastChangeMachine"), host_->ComputerName()},
                               {QStringLiteral("LastChangeDate"), kdbrows::AuditStamp()}};
  kAdoQuery &q = host_->Query();
  // Rows outside dbModel get their stamps in the same statement as the changes.
  if (table != QLatin1String("dbModel")) {
    columns += stamps;
    return SqlUpdateRows(q, table, columns, {keyColumn + QStringLiteral(" = ?"), {id}});
  }
  // A model's stamps are its editor's claim: a change made while another
  // user holds the model leaves them (and FlagOpen) to that editor.
  int n = -1;
  const bool committed = SqlInTransaction(q, [&] {
    n = SqlUpdateRows(q, table, columns, {keyColumn + QStringLiteral(" = ?"), {id}});
    // Without a changed row there is nothing to stamp, and false ends the transaction as failed.
    if (n < 1)
      return false;
    // Zero stamped rows are accepted, only a negative result fails. If another user has the model
    // open, the first update returns 1, this one 0, and the change is still committed.
    return SqlUpdateRows(q, table, stamps,
                         {keyColumn + QStringLiteral(" = ? AND (FlagOpen = 0 OR FlagOpen IS NULL OR "
                                                     "LastChangeUser = ?)"),
                          {id, host_->ChangeUserName()}}) >= 0;
  });
  // The result is the number of changed rows, 0 if no row matched, or -1 on failure. If the row
  // was changed but stamping failed, n is 1 yet -1 is returned, since the change was not
  // committed. Callers treat anything below 1 as not saved.
  return committed ? n : (n == 0 ? 0 : -1);
}
