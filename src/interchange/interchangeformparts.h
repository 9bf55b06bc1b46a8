#pragma once
#include <QApplication>
#include <QColor>
#include <QRect>
#include <QString>

class QAction;
class QAbstractButton;
class QDialog;
class QFrame;
class QLabel;
class QToolButton;
class QWidget;

// The pieces the interchange dialogs are built from, in one look.
namespace interchangeform {

QFrame *Frame(QWidget *parent, const char *name, QRect geometry, QColor color);
// A plain-text label; a title gets the bar colour and a larger font.
QLabel *Label(QWidget *parent, const char *name, QRect geometry, bool bold = false, bool title = false);
QToolButton *Button(QWidget *parent, const char *name, QRect geometry, QAction *action);
// The folder of a path with its closing separator; "" for a bare name.
QString FolderOf(const QString &path);
// Shrinks the caption's font, a half point at a time down to 7 points,
// until the whole caption fits the box: a caption is never cut.
void FitCaption(QAbstractButton *button);
// Hides what a closed file dialog may leave open over the form (its name
// completion list), which would otherwise take the next click.
void CloseFileDialogPopups(QDialog *fileDialog);
// The four commands of a dialog (change, execute with F2 and Ctrl+S, help
// with F1, close), with their icons, added to the dialog.
void MakeCommands(QDialog *dialog, QAction *&change, QAction *&execute, QAction *&help, QAction *&close,
                  bool saveIcon);

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace interchangeform
