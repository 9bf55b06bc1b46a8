/*
 * Handles typing in a password box whose visible text is only asterisks. PasswordBoxKeyPress edits
 * the real text in hidden, redraws the box to the same length and tells the form what to do next.
 * TriggerFormShortcut is separate and has to be called before it for shortcuts to win.
 */
#include "passwordbox.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

void PasswordWipe(QString &hidden)
{
  // Clearing alone could release the buffer with the characters still in it.
  hidden.fill(QChar(0));
  hidden.clear();
}

PasswordBoxResult PasswordBoxKeyPress(QLineEdit *edit, QString &hidden, QKeyEvent *key, int maxLength,
                                      bool dropApostrophe)
{
  const QString text = key->text();
  const QChar c = text.isEmpty() ? QChar() : text.at(0);
  if (dropApostrophe && c == u'\'')
    return PasswordBoxResult::Handled;
  // A pasted text would land in the box unseen, so paste clears like Ctrl+L.
  if (key->key() == Qt::Key_Backspace || c == QChar(8) || c == QChar(12) || c == u'.' ||
      (key->key() == Qt::Key_L && (key->modifiers() & Qt::ControlModifier)) || key->matches(QKeySequence::Paste) ||
      c == QChar(22)) {
    PasswordWipe(hidden);
    edit->clear();
    return PasswordBoxResult::Handled;
  }
  // Enter and Tab are tested before the printable check below, which would otherwise swallow them.
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
    return PasswordBoxResult::FocusNext;
  if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
    return PasswordBoxResult::PassOn;
  if (text.isEmpty() || !c.isPrint())
    return PasswordBoxResult::Handled;
  if (edit->text().size() < maxLength) {
    hidden += c;
    // Trimmed in place, so no copy of the password is left behind.
    const qsizetype excess = hidden.size() - (edit->text().size() + 1);
    if (excess > 0)
      hidden.remove(0, excess);
  } else {
    PasswordWipe(hidden);
    hidden = QString(c);
  }
  edit->setText(QString(hidden.size(), QLatin1Char('*')));
  return PasswordBoxResult::Handled;
}

bool TriggerFormShortcut(QWidget *form, const QKeyEvent *key)
{
  const QKeySequence pressed(key->keyCombination());
  for (QAction *action : form->actions())
    if (action->isEnabled() && action->shortcuts().contains(pressed)) {
      action->trigger();
      return true;
    }
  return false;
}
