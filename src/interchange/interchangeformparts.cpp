/*
 * Builds frames, labels, buttons and the four command actions for dialogs laid out by hand, with
 * small helpers for captions, completer popups and paths. MakeCommands comes before Button, which
 * takes its caption, icon and enabled state from the action passed in. Nothing is kept between
 * calls: Qt parents own what is created here.
 */
#include "interchangeformparts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>

#include <QAction>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

#include "standardicons.h"
#include "zodov_functions_controls.h"

namespace interchangeform {

QFrame *Frame(QWidget *parent, const char *name, QRect geometry, QColor color)
{
  auto *f = new QFrame(parent);
  f->setObjectName(QLatin1String(name));
  f->setGeometry(geometry);
  f->setFrameStyle(QFrame::Panel | QFrame::Raised);
  ControlSetBackground(f, color);
  return f;
}

QLabel *Label(QWidget *parent, const char *name, QRect geometry, bool bold, bool title)
{
  auto *l = new QLabel(parent);
  l->setObjectName(QLatin1String(name));
  l->setGeometry(geometry);
  // Plain text keeps a caption containing markup characters, such as a file name, from being
  // rendered as rich text.
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(!title);
  QFont f = l->font();
  f.setPixelSize(title ? 13 : 12);
  f.setBold(bold);
  l->setFont(f);
  if (title) {
    l->setAutoFillBackground(true);
    ControlSetBackground(l, QColor(147, 160, 172));
  }
  return l;
}

QToolButton *Button(QWidget *parent, const char *name, QRect geometry, QAction *action)
{
  auto *b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setGeometry(geometry);
  b->setAutoRaise(true);
  // Without focus, a click leaves the keyboard focus in the field being edited.
  b->setFocusPolicy(Qt::NoFocus);
  b->setDefaultAction(action);
  b->setIconSize(QSize(24, 24));
  return b;
}

// Shrinks the font in half-point steps until the size hint fits the current width, so the geometry
// and text must be set first. From 9 pt it tries 8.5, 8, 7.5 and 7, then stops even if the caption
// is still too wide. A font sized in pixels reports -1 points and is left alone.
void FitCaption(QAbstractButton *button)
{
  if (!button)
    return;
  QFont font = button->font();
  while (button->sizeHint().width() > button->width() && font.pointSizeF() > 7.0) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
    button->setFont(font);
  }
}

void CloseFileDialogPopups(QDialog *fileDialog)
{
  if (!fileDialog)
    return;
  for (QCompleter *completer : fileDialog->findChildren<QCompleter *>())
    if (completer->popup() && completer->popup()->isVisible())
      completer->popup()->hide();
}

// Keeps the trailing slash, so a file name can be appended directly: "/a/b.xml" gives "/a/", and
// "b.xml" gives an empty string. Only forward slashes count.
QString FolderOf(const QString &path)
{
  const qsizetype slash = path.lastIndexOf(u'/');
  return slash < 0 ? QString() : path.left(slash + 1);
}

void MakeCommands(QDialog *dialog, QAction *&change, QAction *&execute, QAction *&help, QAction *&close,
                  bool saveIcon)
{
  change = new QAction(StandardIconFor(dialog, QStyle::SP_DialogOpenButton), QStringLiteral("Change"), dialog);
  change->setObjectName(QStringLiteral("actChange"));
  execute = new QAction(StandardIconFor(dialog, saveIcon ? QStyle::SP_DialogSaveButton : QStyle::SP_DialogApplyButton),
                        QStringLiteral("Execute"), dialog);
  execute->setObjectName(QStringLiteral("actExecute"));
  execute->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)});
  help = new QAction(StandardIconFor(dialog, QStyle::SP_DialogHelpButton), QStringLiteral("Help"), dialog);
  help->setObjectName(QStringLiteral("actHelp"));
  help->setShortcut(QKeySequence(Qt::Key_F1));
  close = new QAction(StandardIconFor(dialog, QStyle::SP_DialogCloseButton), QStringLiteral("Close"), dialog);
  close->setObjectName(QStringLiteral("actClose"));
  for (QAction *a : {change, execute, help, close}) {
    a->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the dialog itself keeps its shortcut working even when no button shows
    // it.
    dialog->addAction(a);
  }
}

}  // namespace interchangeform
