/*
 * Lets the user pick one existing object of a given type in a frameless modal dialog, offering the
 * objects that the supplied filter lets through. PrepareForObjectType runs before each showing: it
 * resets the previous choice, then reads, filters, sorts and caps the rows and fills the tree.
 * Each selectable tree node carries an index into ids_, so the tree and ids_ must be cleared and
 * filled together. Saving turns the current node into the chosen id, name and state, and closing
 * records a cancel; both set the state before the dialog ends.
 */
#include "formobjpopup.h"

#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "adoquery.h"
#include "dialogparts_p.h"
#include "kclasscertifyuser.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions_properties.h"
#include "kzorv_functions.h"
#include "programlocale.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_text.h"

bool kUserViewObjectFilter::ListsEveryObject(const QString &projectId) const
{
  // The sign-in test comes first, so no right is consulted for a user who is not signed in.
  return user_.LoggedIn && (user_.HasFullAccess() || user_.CanListAllProjects() || user_.HasProjectView(projectId));
}

bool kUserViewObjectFilter::IsObjectListed(const QString &projectId, const QString &groupId,
                                           const QStringList &modelIds) const
{
  if (!user_.LoggedIn)
    return false;
  if (ListsEveryObject(projectId) || user_.HasGroupView(groupId))
    return true;
  // An empty model list gives false, so an object that occurs in no model is listed here only
  // through its group.
  return std::any_of(modelIds.begin(), modelIds.end(), [&](const QString &m) { return user_.HasModelView(m); });
}

TfrmObjPopup::TfrmObjPopup(kAdoQuery &query, const kClassMethodology &methodology,
                           const kObjectPickerFilter &filter, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      query_(query),
      methodology_(methodology),
      filter_(filter)
{
  setObjectName(QStringLiteral("frmObjPopup"));
  FormCreate();
}

void TfrmObjPopup::FormCreate()
{
  setModal(true);
  actSave = new QAction(this);
  actSave->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S),
                         QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  actClose = new QAction(this);
  // Escape goes through the action so that state_ becomes StateClosed; QDialog's own Escape
  // handling would end the dialog without setting it.
  actClose->setShortcut(QKeySequence(Qt::Key_Escape));
  actHelp = new QAction(this);
  actHelp->setShortcut(QKeySequence(Qt::Key_F1));
  for (QAction *a : {actSave, actClose, actHelp}) {
    // An action's shortcut works only once the action is added to a widget; with window context it
    // then fires whichever child has the focus.
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
  }
  connect(actSave, &QAction::triggered, this, &TfrmObjPopup::actSaveExecute);
  connect(actClose, &QAction::triggered, this, &TfrmObjPopup::actCloseExecute);
  connect(actHelp, &QAction::triggered, this, &TfrmObjPopup::actHelpExecute);

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  pnlForm = dlgparts::Panel(this, "pnlForm");
  pnlForm->setFrameShape(QFrame::StyledPanel);
  outer->addWidget(pnlForm);
  auto *form = new QVBoxLayout(pnlForm);
  form->setContentsMargins(6, 6, 6, 6);

  auto *top = new QHBoxLayout;
  pnlTop = new QLabel(pnlForm);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  pnlTop->setAutoFillBackground(true);
  QFont bold = pnlTop->font();
  bold.setBold(true);
  pnlTop->setFont(bold);
  pnlTop->setMinimumHeight(32);
  imgObjType = new QLabel(pnlForm);
  imgObjType->setFixedSize(48, 32);
  top->addWidget(pnlTop, 1);
  top->addWidget(imgObjType);
  form->addLayout(top);

  pnlContents = dlgparts::Panel(pnlForm, "pnlContents");
  auto *contents = new QVBoxLayout(pnlContents);
  contents->setContentsMargins(6, 6, 6, 6);
  pnlTitle = new QLabel(pnlContents);
  pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
  treObjDefNames = new QTreeWidget(pnlContents);
  treObjDefNames->setObjectName(QStringLiteral("treObjDefNames"));
  treObjDefNames->setHeaderHidden(true);
  treObjDefNames->setSelectionBehavior(QAbstractItemView::SelectRows);
  treObjDefNames->setEditTriggers(QAbstractItemView::NoEditTriggers);
  treObjDefNames->setRootIsDecorated(true);
  treObjDefNames->setExpandsOnDoubleClick(true);
  connect(treObjDefNames, &QTreeWidget::itemClicked, this, [this] { treObjDefNamesClick(); });
  // Selection changes are watched as well as clicks, so moving with the arrow keys also updates
  // the save action.
  connect(treObjDefNames, &QTreeWidget::itemSelectionChanged, this, [this] { treObjDefNamesClick(); });
  connect(treObjDefNames, &QTreeWidget::itemDoubleClicked, this, [this] { treObjDefNamesDblClick(); });
  contents->addWidget(pnlTitle);
  contents->addWidget(treObjDefNames, 1);
  form->addWidget(pnlContents, 1);

  pnlBottom = dlgparts::Panel(pnlForm, "pnlBottom");
  auto *bottom = new QHBoxLayout(pnlBottom);
  bottom->setContentsMargins(4, 4, 4, 4);
  btnHelp = new QToolButton(pnlBottom);
  // A button with a default action takes its text, tooltip and enabled state from it, which is why
  // the captions and the enabling are set on the actions alone.
  btnHelp->setDefaultAction(actHelp);
  btnCreateObjOcc = new QToolButton(pnlBottom);
  btnCreateObjOcc->setObjectName(QStringLiteral("btnCreateObjOcc"));
  btnCreateObjOcc->setDefaultAction(actSave);
  btnCreateObjOcc->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  btnClose = new QToolButton(pnlBottom);
  btnClose->setDefaultAction(actClose);
  bottom->addWidget(btnHelp);
  bottom->addStretch(1);
  bottom->addWidget(btnCreateObjOcc);
  bottom->addWidget(btnClose);
  form->addWidget(pnlBottom);

  // Must follow the creation of the labels and actions, because it writes to them through their
  // pointers.
  SetCaptions();
  resize(360, 420);
}

void TfrmObjPopup::SetCaptions()
{
  setWindowTitle(QString::fromUtf8("Criar ocorrência de objeto"));
  pnlTop->setText(StrLetterSpaceTitle(QString::fromUtf8("Criar ocorrência de objeto"), true));
  pnlTitle->setText(QStringLiteral("Por favor selecione um objeto da lista abaixo"));
  pnlTitle->setToolTip(QString::fromUtf8("Duplo clique para criar ocorrência"));
  actHelp->setText(QStringLiteral("Ajuda"));
  actSave->setText(QStringLiteral("Criar"));
  actSave->setToolTip(QString::fromUtf8("Criar ocorrência"));
  actClose->setText(QStringLiteral("Fechar"));
}

// The title shares entry 4 with the contents panel around it. Entries 1, 3, 8 and 9 are not used
// here.
void TfrmObjPopup::ApplySkinColors(const std::array<QColor, 10> &colors)
{
  dlgparts::Paint(this, colors[0]);
  dlgparts::Paint(pnlBottom, colors[2]);
  dlgparts::Paint(pnlContents, colors[4]);
  dlgparts::Paint(pnlTop, colors[5]);
  dlgparts::Paint(pnlForm, colors[6]);
  dlgparts::Paint(treObjDefNames, colors[7]);
  dlgparts::Paint(pnlTitle, colors[4]);
}

int TfrmObjPopup::PrepareForObjectType(const QWidget *button, std::uint8_t objectType, const QString &projectId)
{
  // This early return leaves the tree, ids and choice of the previous call untouched, so they mean
  // nothing to the caller after a 0.
  if (objectType == 0 || !methodology_.GetObjectTypeNameUniqueness(objectType))
    return 0;
  // Override cursors stack, so this one needs exactly one restore. The catch-all below ensures the
  // restore is reached even when reading or filling throws.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  int result = 0;
  try {
    // Until a row is saved, the choice is id "0" with the type's name.
    chosenId_ = QStringLiteral("0");
    typeName_ = methodology_.GetObjectTypeName(objectType, false);
    chosenName_ = typeName_;
    state_ = StateNone;
    ids_.clear();
    treObjDefNames->clear();

    if (button) {
      QPoint at = button->mapToGlobal(QPoint(button->width() + 14, -16));
      const QRect main = button->window()->frameGeometry();
      // Keeps the popup's bottom edge 40 pixels above that of the main window. With the window
      // ending at 900, a popup 420 high and y at 600, 1020 exceeds 900, so y becomes 440.
      if (main.top() + main.height() < height() + at.y())
        at.setY(main.top() + main.height() - height() - 40);
      move(at);
      if (auto *tool = qobject_cast<const QToolButton *>(button)) {
        ImageSetFromGlyph(tool, imgObjType);
        ButtonCopyGlyph(tool, btnCreateObjOcc);
      }
    }

    std::vector<SqlObjectChoice> rows;
    const bool everything = filter_.ListsEveryObject(projectId);
    // A failed read leaves the result at 0, the same as finding nothing to offer.
    if (SqlListObjectsForPicker(query_, projectId, objectType, typeName_, !everything, rows)) {
      std::vector<std::pair<QString, QString>> listed;
      for (const SqlObjectChoice &r : rows)
        if (everything || filter_.IsObjectListed(projectId, r.GroupID, r.ModelIDs))
          listed.emplace_back(r.Name, r.ObjectID);
      QCollator collator(ProgramLocale());
      // The collator may call different strings equal, so ties fall to the plain string comparison
      // and then to the id. Objects with the same name thus keep a fixed order between showings.
      std::stable_sort(listed.begin(), listed.end(), [&](const auto &a, const auto &b) {
        const int c = collator.compare(a.first, b.first);
        return c != 0 ? c < 0 : a.first != b.first ? a.first < b.first : a.second < b.second;
      });
      // Capping after the sort keeps the first names in order, not the first rows read.
      if (int(listed.size()) > kListCap)
        listed.resize(kListCap);
      if (!listed.empty()) {
        // 16 rows stay flat and 17 are grouped. Saving starts disabled in the grouped tree, until
        // a row below a heading becomes current.
        if (listed.size() > size_t(kFlatLimit)) {
          listMode_ = 2;
          result = FillGroupedTree(listed) ? 1 : 0;
          actSave->setEnabled(false);
        } else {
          listMode_ = 1;
          result = FillFlatList(listed) ? 1 : 0;
          actSave->setEnabled(result == 1);
        }
      }
    }
  } catch (...) {
    result = 0;
  }
  QApplication::restoreOverrideCursor();
  return result;
}

void TfrmObjPopup::AddListed(QTreeWidgetItem *node, const QString &id)
{
  // The index is taken before the push, so it is the position the id is about to get. Headings
  // never pass through here and carry no index.
  node->setData(0, Qt::UserRole, int(ids_.size()));
  ids_.push_back(id);
}

bool TfrmObjPopup::FillFlatList(const std::vector<std::pair<QString, QString>> &rows)
{
  treObjDefNames->clear();
  for (const auto &[name, id] : rows) {
    auto *node = new QTreeWidgetItem(treObjDefNames, {StrReplaceLineBreaks(name)});
    AddListed(node, id);
  }
  return true;
}

// Relies on sorted rows, since a heading is opened whenever the key differs from the one before.
// "#a", "Água", "Avião", "Bola" give "@" with one row, "A" with two and "B" with one.
bool TfrmObjPopup::FillGroupedTree(const std::vector<std::pair<QString, QString>> &rows)
{
  treObjDefNames->clear();
  // Three characters cannot equal a single-character key, so the first lettered row always creates
  // its group and never gets a null parent.
  QString lastKey = QStringLiteral("XXX");
  bool latch = false;
  QTreeWidgetItem *group = nullptr;
  QTreeWidgetItem *other = nullptr;
  for (const auto &[raw, id] : rows) {
    const QString name = StrReplaceLineBreaks(raw);
    // One character, a pair of surrogates counting as one.
    const QString first = name.isEmpty() ? QString()
                          : name.at(0).isHighSurrogate() && name.size() > 1 ? name.left(2)
                                                                             : name.left(1);
    const QString key = StrToUpper(StrRemoveAccents(first));
    // Once a letter or digit has been met, this stays true: later names starting with a symbol get
    // a heading of their own instead of going under "@".
    if (!latch)
      latch = StrIsSingleAlnum(key);
    QTreeWidgetItem *node = nullptr;
    if (latch) {
      if (key != lastKey) {
        lastKey = key;
        group = new QTreeWidgetItem(treObjDefNames, {key});
      }
      node = new QTreeWidgetItem(group, {name});
    } else {
      if (!other)
        other = new QTreeWidgetItem(treObjDefNames, {QStringLiteral("@")});
      node = new QTreeWidgetItem(other, {name});
    }
    AddListed(node, id);
  }
  return true;
}

void TfrmObjPopup::treObjDefNamesClick()
{
  QTreeWidgetItem *node = treObjDefNames->currentItem();
  // In the grouped tree only rows with a parent can be saved; headings are top-level nodes.
  actSave->setEnabled(listMode_ == 1 || (node && node->parent() != nullptr));
}

void TfrmObjPopup::treObjDefNamesDblClick()
{
  QTreeWidgetItem *node = treObjDefNames->currentItem();
  // Double-clicking a heading only expands or collapses it, which the tree does itself.
  if (node && node->childCount() == 0)
    actSaveExecute();
}

void TfrmObjPopup::actSaveExecute()
{
  QTreeWidgetItem *node = treObjDefNames->currentItem();
  // The flat list enables saving before any row is current, so saving without one, or on a
  // heading, counts as closing.
  if (!node || node->childCount() > 0) {
    actCloseExecute();
    return;
  }
  bool ok = false;
  const int index = node->data(0, Qt::UserRole).toInt(&ok);
  // The range check guards the access to ids_; a node without a usable index yields "0", the
  // type's name and StateNone.
  if (ok && index >= 0 && index < int(ids_.size())) {
    chosenId_ = ids_[size_t(index)];
    chosenName_ = StrReplaceLineBreaks(node->text(0));
    state_ = StateExisting;
  } else {
    chosenId_ = QStringLiteral("0");
    chosenName_ = typeName_;
    state_ = StateNone;
  }
  done(QDialog::Accepted);
}

void TfrmObjPopup::actCloseExecute()
{
  // The chosen id and name are not changed here, so the state is what tells a cancel from a
  // choice.
  state_ = StateClosed;
  done(QDialog::Rejected);
}

void TfrmObjPopup::actHelpExecute() { OpenHelpTopic(163); }
