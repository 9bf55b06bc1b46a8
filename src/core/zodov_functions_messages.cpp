#include "zodov_functions_messages.h"

#include <QApplication>
#include <QMessageBox>

#include "messageseam.h"

namespace {

int Ask(const MsgRequest &r, int fallback)
{
  if (const auto &a = CurrentMsgAnswerer())
    return a(r);
  return fallback;
}

void Plain(const QString &text)
{
  if (qobject_cast<QApplication *>(QCoreApplication::instance()))
    QMessageBox::information(nullptr, QString(), text);
}

void Show(MsgKind kind, int level, const QString &text)
{
  MsgRequest r;
  r.kind = kind;
  r.level = level;
  r.text = text;
  if (const auto &a = CurrentMsgAnswerer()) {
    a(r);
    return;
  }
  Plain(text);
}

}  // namespace

void MsgShowInfo(const QString &text) { Show(MsgKind::Info, 0, text); }
void MsgShowWarning(const QString &text) { Show(MsgKind::Warning, 1, text); }
void MsgShowError(const QString &text) { Show(MsgKind::Error, 2, text); }

bool MsgShowTitled(const QString &title, const QString &text, bool indent, unsigned char level)
{
  MsgRequest r{MsgKind::Titled, title, text, indent, level, 0};
  if (const auto &a = CurrentMsgAnswerer()) {
    a(r);
    return true;
  }
  Plain(title + QStringLiteral("\r\n\r\n") + text);
  return true;
}

bool MsgAskYesNo(const QString &text, int buttonOrder)
{
  MsgRequest r{MsgKind::YesNo, QString(), text, false, 0, buttonOrder};
  return Ask(r, 1) == 1;
}

int MsgAskYesNoCancel(const QString &text, int buttonOrder)
{
  MsgRequest r{MsgKind::YesNoCancel, QString(), text, false, 0, buttonOrder};
  const int answer = Ask(r, 0);
  return (answer >= 0 && answer <= 2) ? answer : 1;
}
