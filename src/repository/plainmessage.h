#pragma once
#include <QString>

// The platform's plain message dialog (no title rules, one OK button). It
// passes through the message seam, so tests record it like any other box.
void ShowPlainMessage(const QString &text);
