#pragma once
#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QTableWidget;
class QToolButton;
class QWidget;

// The pieces the administration lists and editors share.

// An action of the form with its caption, hint and shortcuts; the shortcuts
// work anywhere in the window.
QAction *MakeFormAction(QWidget *owner, const QString &caption, const QString &hint,
                        const QList<QKeySequence> &keys);
// A 50 x 40 button showing the action's caption under its glyph.
QToolButton *MakeActionButton(QAction *action, QWidget *parent);
// A read-only grid that selects one whole row, with bold titles.
QTableWidget *MakeListGrid(int columns, QWidget *parent);
