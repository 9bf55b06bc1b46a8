#pragma once
#include <QCursor>
#include <QString>
#include <QStringList>
#include <optional>

class QFileDialog;
class QWidget;

// Places the form centred over the reference form (halves toward zero, not
// clamped to the screen); false on failure.
bool FormCenterOver(QWidget *form, const QWidget *reference);
// Brings the application to the front, then the form on top; false on failure.
bool FormBringToFront(QWidget *form);
// For the left button the window follows the mouse until the button is
// released (the window system's move where it offers one); other buttons
// do nothing.
void FormStartDrag(QWidget *window, Qt::MouseButton button);

// The file dialogs lose their size grip; their other options stay.
bool OpenDialogDisableSizing(QFileDialog *dialog);
bool SaveDialogDisableSizing(QFileDialog *dialog);
bool OpenPictureDialogDisableSizing(QFileDialog *dialog);
bool SavePictureDialogDisableSizing(QFileDialog *dialog);

// The folder the program's own files (cursors) are read from: the
// "resources" folder beside the executable, or share/zorvstudio above it.
// A relative cursor path is taken from here, never from the working folder.
QString ProgramResourceDir();
void SetProgramResourceDir(const QString &dir);  // empty: back to the default

// Loads a static (.cur) or animated (.ani, its first frame) cursor file and
// registers it under the index in the program's cursor table. False when the
// file is missing or holds no cursor; with report set, the plain dialog says so.
bool CursorLoadFromFile(int index, const QString &path, bool report);
// The cursor registered under the index, if any.
std::optional<QCursor> ScreenCursor(int index);

// Exact (case-sensitive) match with an installed font family; false for "".
bool FontIsInstalled(const QString &name);
// The first installed of the program's ten default fonts, else "Verdana".
QString FontPickInstalled();
// The same choice among the given families.
QString FontPickInstalledAmong(const QStringList &families);

bool ReturnTrue();
