#pragma once
#include <QLineEdit>

#include "testsupport.h"

namespace sectest {

// Types the text into the window's focused control, one key per character.
inline void TypeText(QWidget &window, const QString &text)
{
  for (const QChar c : text) {
    const QChar upper = c.toUpper();
    const int key = upper.unicode() < 0x80 ? upper.unicode() : 0;
    zorvtest::SendKey(window, key, Qt::NoModifier, QString(c));
  }
}

inline void TypeInto(QWidget &window, QLineEdit *edit, const QString &text)
{
  edit->setFocus();
  TypeText(window, text);
}

}  // namespace sectest
