#pragma once
#include <QString>

// The program's message and question boxes. Each brings the application to
// the front and never throws.
void MsgShowInfo(const QString &text);
void MsgShowWarning(const QString &text);
void MsgShowError(const QString &text);
bool MsgShowTitled(const QString &title, const QString &text, bool indent, unsigned char level);
// Button order 1 puts No on the left; every other value puts Yes first.
bool MsgAskYesNo(const QString &text, int buttonOrder = 0);
// 0 Yes, 1 No, 2 Cancel; 1 on failure.
int MsgAskYesNoCancel(const QString &text, int buttonOrder = 0);
