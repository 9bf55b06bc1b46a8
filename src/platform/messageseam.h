#pragma once
#include <QString>
#include <functional>

class QDialog;

// Every message and question box of the program passes through here first,
// so that tests can answer boxes without a modal event loop. When no
// answerer is installed, the program's own boxes (or their start-up
// fall-backs) are shown. Whether the box forms exist is a separate matter
// (see the message functions): an answerer answers in either case.

// Plain: the platform's plain message dialog (the boxes' start-up fall-back
// and the few places that want it on purpose).
enum class MsgKind { Info, Warning, Error, Titled, YesNo, YesNoCancel, Plain };

struct MsgRequest {
  MsgKind kind = MsgKind::Info;
  QString title;        // Titled only
  QString text;
  bool indent = false;  // Titled only
  int level = 0;        // 0 information, 1 warning, 2 error
  int buttonOrder = 0;  // questions only
  // What the box shows behind its "Mostrar detalhes" button, every line
  // its text has no room for (empty: no such button).
  QString details;
};

// Returns the answer: YesNo 1 yes / 0 no; YesNoCancel 0 yes, 1 no, 2 cancel;
// ignored for messages.
using MsgAnswerer = std::function<int(const MsgRequest &)>;

void SetMsgAnswerer(MsgAnswerer answerer);
const MsgAnswerer &CurrentMsgAnswerer();

// Every modal dialog of the program runs through ExecModal. Without a
// runner it is QDialog::exec(); a runner installed by a test gets the dialog
// instead and returns its result code, for example after showing it
// non-modally and sending it keys, so that no modal event loop is entered.
// Popups the dialog opened and left open (a file name's completions) are
// hidden when it returns.
using ModalRunner = std::function<int(QDialog &)>;

void SetModalRunner(ModalRunner runner);
const ModalRunner &CurrentModalRunner();
int ExecModal(QDialog &dialog);

// The platform's plain message dialog with the text as it is: through the
// answerer when one is installed, else a QMessageBox run by ExecModal (the
// details behind its "Mostrar detalhes" button).
void ShowPlainMessage(const QString &text, const QString &details = {});

// The caption of the button that shows a box's details.
QString DetailsButtonText(bool shown);

// A question in the platform's plain question dialog (the question boxes'
// start-up fall-back): 0 Yes, 1 No, 2 Cancel (offered only withCancel).
// Closing it without a button, or having no window system, answers No:
// no question is ever answered Yes without the user.
int AskPlainQuestion(const QString &text, bool withCancel);

// Brings the application to the front: its active window, else its main
// window (no effect when it has neither).
void BringApplicationToFront();
