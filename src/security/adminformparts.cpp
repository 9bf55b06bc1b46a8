#include "adminformparts.h"

#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QTableWidget>
#include <QToolButton>

namespace {

QAction *MakeFormAction(QWidget *owner, const QString &caption, const QString &hint,
                        const QList<QKeySequence> &keys)
{
  auto *a = new QAction(caption, owner);
  a->setToolTip(hint);
  a->setShortcuts(keys);
  a->setShortcutContext(Qt::WindowShortcut);
  owner->addAction(a);
  return a;
}

// A 50 x 40 button showing the action's caption under its glyph.
void AddActionButtons(QBoxLayout *bar, QWidget *owner, std::initializer_list<QAction *> actions)
{
  for (QAction *action : actions) {
    auto *b = new QToolButton(owner);
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFixedSize(50, 40);
    bar->addWidget(b);
  }
}

}  // namespace

void AddListActions(QWidget *owner, QBoxLayout *bar, const QString &thing, QAction *&actHelp,
                    QAction *&actCreate, QAction *&actDelete, QAction *&actChange, QAction *&actClose)
{
  actHelp = MakeFormAction(owner, QStringLiteral("Help"), QStringLiteral("Ajuda"), {QKeySequence(Qt::Key_F1)});
  actCreate = MakeFormAction(owner, QStringLiteral("Create"), QStringLiteral("Criar ") + thing,
                             {QKeySequence(Qt::Key_Insert)});
  actDelete = MakeFormAction(owner, QStringLiteral("Delete"), QStringLiteral("Apagar ") + thing,
                             {QKeySequence(Qt::Key_Delete)});
  actChange = MakeFormAction(owner, QStringLiteral("Change"), QStringLiteral("Alterar ") + thing,
                             {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  actClose = MakeFormAction(owner, QStringLiteral("Close"), QStringLiteral("Fechar"),
                            {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)});
  AddActionButtons(bar, owner, {actHelp, actCreate, actDelete, actChange, actClose});
}

void AddEditorActions(QWidget *owner, QBoxLayout *bar, QAction *&actHelp, QAction *&actSave, QAction *&actClose)
{
  actHelp = MakeFormAction(owner, QStringLiteral("Help"), QStringLiteral("Ajuda"), {QKeySequence(Qt::Key_F1)});
  actSave = MakeFormAction(owner, QStringLiteral("&Save"), QStringLiteral("Salvar"),
                           {QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)});
  actClose = MakeFormAction(owner, QStringLiteral("&Close"), QStringLiteral("Fechar"), {QKeySequence(Qt::Key_Escape)});
  AddActionButtons(bar, owner, {actHelp, actSave, actClose});
}

QTableWidget *MakeListGrid(int columns, QWidget *parent)
{
  auto *grid = new QTableWidget(0, columns, parent);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  QFont f = grid->horizontalHeader()->font();
  f.setBold(true);
  grid->horizontalHeader()->setFont(f);
  return grid;
}
