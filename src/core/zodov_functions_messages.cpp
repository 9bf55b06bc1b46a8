/*
 * Each box function packs its arguments into a MsgRequest and offers it to the current answerer
 * first, then to the matching box form, and last to a plain dialog. The two form pointers decide
 * between the last two ways, so CreateSystemBoxForms and DestroySystemBoxForms switch the
 * behaviour of every later call. Exceptions end inside each box function and turn into its failure
 * result.
 */
#include "zodov_functions_messages.h"

#include <QApplication>

#include "formsystemconfirmation.h"
#include "formsystemmessage.h"
#include "boxowner.h"
#include "messageseam.h"

namespace {

void Show(MsgKind kind, unsigned char level, const QString &text, const QString &details = {})
{
  try {
    BringApplicationToFront();
    MsgRequest r;
    r.kind = kind;
    r.level = level;
    r.text = text;
    r.details = details;
    if (const auto &a = CurrentMsgAnswerer()) {
      a(r);
      return;
    }
    if (frmSystemMessage) {
      BringApplicationToFront();
      frmSystemMessage->SetMessage(text, level, details);
      // Declared before ExecModal so that it lives through the whole modal run and is released
      // when the block is left, also by an exception.
      kBoxOwnerScope owner(*frmSystemMessage);
      ExecModal(*frmSystemMessage);
      return;
    }
    ShowPlainMessage(text, details);
  } catch (...) {
    // The caller learns nothing of a box that failed.
  }
}

}  // namespace

void MsgShowInfo(const QString &text) { Show(MsgKind::Info, 0, text); }
void MsgShowWarning(const QString &text, const QString &details) { Show(MsgKind::Warning, 1, text, details); }
void MsgShowError(const QString &text) { Show(MsgKind::Error, 2, text); }

// True means that the box was handled without an exception; it carries no answer from the user.
bool MsgShowTitled(const QString &title, const QString &text, bool indent, unsigned char level)
{
  try {
    BringApplicationToFront();
    MsgRequest r{MsgKind::Titled, title, text, indent, level, 0, {}};
    if (const auto &a = CurrentMsgAnswerer()) {
      a(r);
      return true;
    }
    if (frmSystemMessage) {
      BringApplicationToFront();
      frmSystemMessage->SetTitledMessage(title, text, indent, level);
      kBoxOwnerScope owner(*frmSystemMessage);
      ExecModal(*frmSystemMessage);
      return true;
    }
    // The plain dialog has no title argument, so the title goes above the text with a blank line
    // between; indent and level are dropped.
    ShowPlainMessage(title + QStringLiteral("\r\n\r\n") + text);
    return true;
  } catch (...) {
    return false;
  }
}

bool MsgAskYesNo(const QString &text, int buttonOrder)
{
  try {
    BringApplicationToFront();
    MsgRequest r{MsgKind::YesNo, QString(), text, false, 0, buttonOrder, {}};
    // For this question the answerer's 1 means Yes, and any other number counts as No.
    // MsgAskYesNoCancel uses 0 for Yes.
    if (const auto &a = CurrentMsgAnswerer())
      return a(r) == 1;
    // Before the question box exists the platform's dialog asks instead.
    if (!frmSystemConfirmation)
      return AskPlainQuestion(text, false) == 0;
    frmSystemConfirmation->SetMessage(text);
    BringApplicationToFront();
    frmSystemConfirmation->ArrangeYesNo(buttonOrder != 1);
    {
      // The inner block ends the owner scope before the answer is read from the form.
      kBoxOwnerScope owner(*frmSystemConfirmation);
      ExecModal(*frmSystemConfirmation);
    }
    return frmSystemConfirmation->YesChosen;
  } catch (...) {
    return false;
  }
}

int MsgAskYesNoCancel(const QString &text, int buttonOrder)
{
  try {
    BringApplicationToFront();
    MsgRequest r{MsgKind::YesNoCancel, QString(), text, false, 0, buttonOrder, {}};
    if (const auto &a = CurrentMsgAnswerer()) {
      const int answer = a(r);
      // An answer outside 0 to 2 counts as No.
      return (answer >= 0 && answer <= 2) ? answer : 1;
    }
    if (!frmSystemConfirmation)
      return AskPlainQuestion(text, true);
    frmSystemConfirmation->SetMessage(text);
    BringApplicationToFront();
    frmSystemConfirmation->ArrangeYesNoCancel(buttonOrder != 1);
    {
      kBoxOwnerScope owner(*frmSystemConfirmation);
      ExecModal(*frmSystemConfirmation);
    }
    // With neither flag set the result is 1, so a box left without a choice counts as No.
    if (frmSystemConfirmation->YesChosen)
      return 0;
    return frmSystemConfirmation->CancelChosen ? 2 : 1;
  } catch (...) {
    return 1;
  }
}

void CreateSystemBoxForms()
{
  // An existing box is kept, so a second call creates nothing new.
  if (!frmSystemMessage)
    frmSystemMessage = new TfrmSystemMessage();
  if (!frmSystemConfirmation)
    frmSystemConfirmation = new TfrmSystemConfirmation();
}

void DestroySystemBoxForms()
{
  delete frmSystemMessage;
  // Cleared so that later messages take the plain dialog instead of a deleted form, and so that
  // the boxes can be created again.
  frmSystemMessage = nullptr;
  delete frmSystemConfirmation;
  frmSystemConfirmation = nullptr;
}
