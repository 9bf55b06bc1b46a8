#pragma once
// A start of the program as the benchmarks drive it: the folders below one
// root, and the answers a user gives to the dialogs of a start (the
// administrator's password on the first start, the login on every start),
// typed key by key and checked as a user's would be.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>

#include "formcertifyuser.h"
#include "formpasswordchange.h"
#include "messageseam.h"
#include "shellservices.h"

namespace startupsession {

inline const QString kUser = QStringLiteral("duruv");
inline const QString kPassword = QStringLiteral("Bench-Senha-2026");

inline void Type(QLineEdit *edit, const QString &text)
{
  edit->setFocus();
  for (const QChar c : text) {
    const int key = c.toUpper().unicode() < 0x80 ? c.toUpper().unicode() : 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &release);
  }
}

inline int Answer(QDialog &d)
{
  int result = QDialog::Rejected;
  if (auto *change = qobject_cast<TfrmPasswordChange *>(&d)) {
    change->show();
    Type(change->edtPassTyped, kPassword);
    Type(change->edtPassRetyped, kPassword);
    change->actSaveExecute();
    result = change->result();
  } else if (auto *login = qobject_cast<TfrmCertifyUser *>(&d)) {
    login->show();
    Type(login->edtUsername, kUser);
    Type(login->edtPassword, kPassword);
    login->actValidateExecute();
    result = login->result();
  }
  d.hide();
  return result;
}

// The dialogs answered, information boxes closed, questions answered yes.
inline void AnswerDialogs()
{
  SetModalRunner(Answer);
  SetMsgAnswerer([](const MsgRequest &r) { return r.kind == MsgKind::YesNo ? 1 : 0; });
}

inline void StopAnswering()
{
  SetModalRunner({});
  SetMsgAnswerer({});
}

// The login runs when the benchmark calls the login timer's handler.
inline kShellServices Services(const QString &root)
{
  kShellServices s;
  s.ConfigFolder = root + QStringLiteral("/config");
  s.DataFolder = root + QStringLiteral("/data");
  s.RunTimers = false;
  return s;
}

}  // namespace startupsession
