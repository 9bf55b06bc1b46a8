#include "adminformparts.h"

#include <QAction>
#include <QHeaderView>
#include <QTableWidget>
#include <QToolButton>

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

QToolButton *MakeActionButton(QAction *action, QWidget *parent)
{
  auto *b = new QToolButton(parent);
  b->setDefaultAction(action);
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setFixedSize(50, 40);
  return b;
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
