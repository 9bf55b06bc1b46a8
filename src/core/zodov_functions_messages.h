#pragma once
#include <QString>

// The program's message and question boxes. Each brings the application to
// the front and never throws. A test answerer (messageseam.h) answers every
// box; otherwise the box forms are shown modally, and until the start-up has
// created them messages and questions fall back to the platform's plain
// dialogs. No question is answered Yes without the user.
void MsgShowInfo(const QString &text);
// With details, the box offers them behind its "Mostrar detalhes" button.
void MsgShowWarning(const QString &text, const QString &details = {});
void MsgShowError(const QString &text);
bool MsgShowTitled(const QString &title, const QString &text, bool indent, unsigned char level);
// Button order 1 puts No on the left; every other value puts Yes first.
bool MsgAskYesNo(const QString &text, int buttonOrder = 0);
// 0 Yes, 1 No, 2 Cancel; 1 on failure.
int MsgAskYesNoCancel(const QString &text, int buttonOrder = 0);

// The start-up creates the message box and the question box right after the
// main window; they live until DestroySystemBoxForms (or the program's end).
void CreateSystemBoxForms();
void DestroySystemBoxForms();
