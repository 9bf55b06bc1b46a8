/*
 * Hands a text to the installed message answerer if there is one, otherwise shows a box when a
 * QApplication runs.
 */
#include "plainmessage.h"

#include <QApplication>
#include <QMessageBox>

#include "messageseam.h"

void ShowPlainMessage(const QString &text)
{
  if (const auto &answer = CurrentMsgAnswerer()) {
    MsgRequest r;
    r.kind = MsgKind::Info;
    r.text = text;
    answer(r);
    return;
  }
  if (qobject_cast<QApplication *>(QCoreApplication::instance()))
    QMessageBox::information(nullptr, QString(), text);
}
