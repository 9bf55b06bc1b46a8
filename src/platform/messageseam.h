#pragma once
#include <QString>
#include <functional>

// Every message and question box of the program passes through here first,
// so that tests can answer boxes without a modal event loop. When no
// answerer is installed, the program's own boxes (or their start-up
// fall-backs) are shown.

enum class MsgKind { Info, Warning, Error, Titled, YesNo, YesNoCancel };

struct MsgRequest {
  MsgKind kind = MsgKind::Info;
  QString title;        // Titled only
  QString text;
  bool indent = false;  // Titled only
  int level = 0;        // 0 information, 1 warning, 2 error
  int buttonOrder = 0;  // questions only
};

// Returns the answer: YesNo 1 yes / 0 no; YesNoCancel 0 yes, 1 no, 2 cancel;
// ignored for messages.
using MsgAnswerer = std::function<int(const MsgRequest &)>;

void SetMsgAnswerer(MsgAnswerer answerer);
const MsgAnswerer &CurrentMsgAnswerer();
