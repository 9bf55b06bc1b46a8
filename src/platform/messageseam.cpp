#include "messageseam.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QAbstractButton>
#include <QMessageBox>

namespace {
MsgAnswerer &Holder()
{
  static MsgAnswerer answerer;
  return answerer;
}

ModalRunner &RunnerHolder()
{
  static ModalRunner runner;
  return runner;
}

bool HaveWidgets() { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }
}  // namespace

void SetMsgAnswerer(MsgAnswerer answerer) { Holder() = std::move(answerer); }

const MsgAnswerer &CurrentMsgAnswerer() { return Holder(); }

void SetModalRunner(ModalRunner runner) { RunnerHolder() = std::move(runner); }

const ModalRunner &CurrentModalRunner() { return RunnerHolder(); }

int ExecModal(QDialog &dialog)
{
  if (const auto &r = RunnerHolder())
    return r(dialog);
  return dialog.exec();
}

void ShowPlainMessage(const QString &text)
{
  if (const auto &a = Holder()) {
    MsgRequest r;
    r.kind = MsgKind::Plain;
    r.text = text;
    a(r);
    return;
  }
  if (!HaveWidgets())
    return;
  QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  ExecModal(box);
}

int AskPlainQuestion(const QString &text, bool withCancel)
{
  if (!HaveWidgets())
    return 1;
  QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(), text,
                  withCancel ? (QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
                             : (QMessageBox::Yes | QMessageBox::No));
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::No);
  ExecModal(box);
  const QAbstractButton *clicked = box.clickedButton();
  if (clicked && clicked == box.button(QMessageBox::Yes))
    return 0;
  if (withCancel && clicked && clicked == box.button(QMessageBox::Cancel))
    return 2;
  return 1;
}

void BringApplicationToFront()
{
  if (!HaveWidgets())
    return;
  QWidget *w = QApplication::activeWindow();
  if (!w) {
    // The program's main window, when the program is not the active one.
    for (QWidget *top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && qobject_cast<QMainWindow *>(top)) {
        w = top;
        break;
      }
    }
  }
  if (w) {
    w->raise();
    w->activateWindow();
  }
}
