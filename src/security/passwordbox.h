#pragma once
#include <QString>

class QKeyEvent;
class QLineEdit;
class QWidget;

// What a key typed into a password box leaves for its form to do.
enum class PasswordBoxResult {
  Handled,    // taken, dropped or cleared; the key goes no further
  FocusNext,  // Enter: the form moves the focus on
  PassOn,     // Tab and Shift+Tab: the form's own handling
};

// The longest password the sign-in and account boxes take.
inline constexpr int kPasswordMaxLength = 20;

// Overwrites a hidden password before emptying it.
void PasswordWipe(QString &hidden);

// One key typed into a password box. The box shows one "*" per character;
// the real text lives only in hidden. Backspace, Ctrl+L (character 12), the
// full stop and paste clear the whole password; characters that cannot be
// printed are dropped; a character typed when the box is full starts the
// password again with it. The apostrophe is dropped where the caller asks.
PasswordBoxResult PasswordBoxKeyPress(QLineEdit *edit, QString &hidden, QKeyEvent *key, int maxLength,
                                      bool dropApostrophe);

// Runs the form's enabled action whose shortcut the key is; true when one
// ran. Password boxes ask this first, so the form's keys win over typing.
bool TriggerFormShortcut(QWidget *form, const QKeyEvent *key);
