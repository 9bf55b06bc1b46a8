#pragma once
#include <QString>

class QAction;
class QBoxLayout;
class QTableWidget;
class QWidget;

// The pieces the administration lists and editors share.

// A list's command bar: buttons Help, Create, Delete, Change and Close
// added to bar, their hints naming the thing listed ("usuário", "visão").
// Shortcuts work anywhere in the window: F1, Insert, Delete, Enter, and
// Esc, F2 or Ctrl+S to close.
void AddListActions(QWidget *owner, QBoxLayout *bar, const QString &thing, QAction *&actHelp,
                    QAction *&actCreate, QAction *&actDelete, QAction *&actChange, QAction *&actClose);
// An editor's command bar: Help (F1), Save (F2, Ctrl+S) and Close (Esc).
void AddEditorActions(QWidget *owner, QBoxLayout *bar, QAction *&actHelp, QAction *&actSave, QAction *&actClose);
// A read-only grid that selects one whole row, with bold titles.
QTableWidget *MakeListGrid(int columns, QWidget *parent);
