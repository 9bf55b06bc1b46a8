/*
 * Builds the command bars and the grid that list and editor windows are put together from. A bar
 * takes two steps: MakeFormAction creates each action on the owner with its hint and shortcuts,
 * then AddActionButtons gives it a glyph and a button in the caller's layout. The actions come
 * back through the reference parameters with nothing connected, so the caller must connect their
 * triggered signals. They are children of the owner and are deleted with it. The grid shortens
 * long text, and its delegate shows the whole text as a tip.
 */
#include "adminformparts.h"

#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QTableWidget>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>

#include "toolglyphs.h"

namespace {

// The name needs a three-letter prefix, since AddActionButtons cuts three characters off it to
// name the button. Adding the action to owner, besides making owner its parent, ties the shortcuts
// to that window even where no button shows the action.
QAction *MakeFormAction(QWidget *owner, const char *name, const QString &caption, const QString &hint,
                        const QList<QKeySequence> &keys)
{
  auto *a = new QAction(caption, owner);
  a->setObjectName(QLatin1String(name));
  a->setToolTip(hint);
  a->setShortcuts(keys);
  a->setShortcutContext(Qt::WindowShortcut);
  owner->addAction(a);
  return a;
}

// A 50 x 40 button showing the action's caption under its glyph. Like the
// message boxes' buttons it takes no focus: the Tab chain stays on the
// fields, and the shortcuts work from every one of them.
void AddActionButtons(QBoxLayout *bar, QWidget *owner,
                      std::initializer_list<std::pair<QAction *, ToolGlyph>> actions)
{
  for (const auto &[action, glyph] : actions) {
    action->setIcon(ToolGlyphIcon(glyph));
    auto *b = new QToolButton(owner);
    // "actHelp" loses its first three letters and gives "btnHelp".
    b->setObjectName(QStringLiteral("btn") + action->objectName().mid(3));
    // The button takes text, icon and tip from the action and follows later changes, such as
    // disabling it.
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(20, 20));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    QFont f = b->font();
    f.setPixelSize(11);
    b->setFont(f);
    b->setFixedSize(50, 40);
    bar->addWidget(b);
  }
}

// A cell too narrow for its text shows it shortened, as grids do; the
// whole text then shows as the cell's tip.
class WholeTextTipDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                 const QModelIndex &index) override
  {
    if (event->type() == QEvent::ToolTip) {
      const QString text = index.data(Qt::DisplayRole).toString();
      // The text gets eight pixels less than the cell: in a cell 100 wide, a text of 92 shows no
      // tip and one of 93 does.
      const int room = option.rect.width() - 8;
      if (!text.isEmpty() && QFontMetrics(option.font).horizontalAdvance(text) > room) {
        QToolTip::showText(event->globalPos(), text, view);
        return true;
      }
      // Without this the tip of the cell just left could stay up. Returning true also keeps the
      // base class from showing a tip of its own.
      QToolTip::hideText();
      return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  }
};

}  // namespace

void AddListActions(QWidget *owner, QBoxLayout *bar, const QString &thing, QAction *&actHelp,
                    QAction *&actCreate, QAction *&actDelete, QAction *&actChange, QAction *&actClose)
{
  actHelp = MakeFormAction(owner, "actHelp", QStringLiteral("Help"), QStringLiteral("Ajuda"), {QKeySequence(Qt::Key_F1)});
  actCreate = MakeFormAction(owner, "actCreate", QStringLiteral("Create"), QStringLiteral("Criar ") + thing,
                             {QKeySequence(Qt::Key_Insert)});
  actDelete = MakeFormAction(owner, "actDelete", QStringLiteral("Delete"), QStringLiteral("Apagar ") + thing,
                             {QKeySequence(Qt::Key_Delete)});
  // Qt tells the main Return key from the keypad's Enter, so both are listed.
  actChange = MakeFormAction(owner, "actChange", QStringLiteral("Change"), QStringLiteral("Alterar ") + thing,
                             {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  actClose = MakeFormAction(owner, "actClose", QStringLiteral("Close"), QStringLiteral("Fechar"),
                            {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)});
  AddActionButtons(bar, owner,
                   {{actHelp, ToolGlyph::Help},
                    {actCreate, ToolGlyph::Create},
                    {actDelete, ToolGlyph::Delete},
                    {actChange, ToolGlyph::Change},
                    {actClose, ToolGlyph::Close}});
}

// F2 and Ctrl+S save here, while in a list they close the window.
void AddEditorActions(QWidget *owner, QBoxLayout *bar, QAction *&actHelp, QAction *&actSave, QAction *&actClose)
{
  actHelp = MakeFormAction(owner, "actHelp", QStringLiteral("Help"), QStringLiteral("Ajuda"), {QKeySequence(Qt::Key_F1)});
  actSave = MakeFormAction(owner, "actSave", QStringLiteral("&Save"), QStringLiteral("Salvar"),
                           {QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)});
  actClose = MakeFormAction(owner, "actClose", QStringLiteral("&Close"), QStringLiteral("Fechar"), {QKeySequence(Qt::Key_Escape)});
  AddActionButtons(bar, owner, {{actHelp, ToolGlyph::Help}, {actSave, ToolGlyph::Save}, {actClose, ToolGlyph::Close}});
}

QTableWidget *MakeListGrid(int columns, QWidget *parent)
{
  auto *grid = new QTableWidget(0, columns, parent);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setWordWrap(false);
  grid->setTextElideMode(Qt::ElideRight);
  // The view does not take ownership of its delegate; the grid, as parent, frees it.
  grid->setItemDelegate(new WholeTextTipDelegate(grid));
  QFont f = grid->horizontalHeader()->font();
  f.setBold(true);
  grid->horizontalHeader()->setFont(f);
  return grid;
}
