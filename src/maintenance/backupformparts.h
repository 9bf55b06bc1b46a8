#pragma once
#include <QString>
#include <array>

class QAction;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QStatusBar;
class QToolButton;
class QWidget;

// Layout pieces the backup and restore dialogs share.
namespace backupform {

// The six count captions of both dialogs, groups to connector occurrences.
const std::array<const char *, 6> &CountCaptions();

// A section heading: the text spaced out behind an indent of 7.
QLabel *Heading(const QString &text, QWidget *parent);
// A caption label in capitals.
QLabel *Capitals(const QString &text, QWidget *parent);
// A read-only line that shows a folder, a file or a project name.
QLineEdit *ShowLine(const QString &name, QWidget *parent);

// The settings section where both backup dialogs keep their last folder.
inline const QString kLastFolderSection = QStringLiteral("Project.Backup");

// An action of the dialog, its hint its caption (the caller connects it).
QAction *Action(QWidget *owner, const char *name, const QString &caption);
// A text button that runs the action and follows its state.
QToolButton *Button(QWidget *parent, const char *name, QAction *action);
// The status bar at the dialog's foot.
QStatusBar *StatusLine(QWidget *parent);
// The folder and file lines with the change button below them.
QLayout *WhereRows(QWidget *parent, QLineEdit *path, QLineEdit *file, QToolButton *change);

// Adds the six caption and count rows from the grid's row; the seventh
// count (improvement projects) is made hidden. labels receives the seven
// count labels, named prefix + Group, Model, Obj, ObjOcc, Cxn, CxnOcc,
// Project.
void AddCountRows(QGridLayout *grid, int row, const QString &captionPrefix, const QString &prefix,
                  std::array<QLabel *, 7> &labels, QWidget *parent);

}  // namespace backupform
