#include "boxowner.h"
#include "messageseam.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>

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

namespace {
// Hides the popups opened since `before` was the open one (none: every
// popup). A file name's list of completions can outlive its file dialog
// when Return accepts the dialog while the list shows: left open, the list
// would take the next click anywhere in the program only to close itself.
void HidePopupsOpenedSince(const QPointer<QWidget> &before)
{
  for (QWidget *popup = QApplication::activePopupWidget(); popup && popup != before;
       popup = QApplication::activePopupWidget()) {
    popup->hide();
    if (QApplication::activePopupWidget() == popup)
      return;
  }
}
}  // namespace

int ExecModal(QDialog &dialog)
{
  const QPointer<QWidget> before = HaveWidgets() ? QApplication::activePopupWidget() : nullptr;
  const auto &r = RunnerHolder();
  const int result = r ? r(dialog) : dialog.exec();
  // Nothing the closed dialog opened stays open.
  if (HaveWidgets())
    HidePopupsOpenedSince(before);
  return result;
}

QString DetailsButtonText(bool shown)
{
  return shown ? QStringLiteral("Ocultar detalhes") : QStringLiteral("Mostrar detalhes");
}

void ShowPlainMessage(const QString &text, const QString &details)
{
  if (const auto &a = Holder()) {
    MsgRequest r;
    r.kind = MsgKind::Plain;
    r.text = text;
    r.details = details;
    a(r);
    return;
  }
  if (!HaveWidgets())
    return;
  QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  if (!details.isEmpty()) {
    box.setDetailedText(details);
    // Qt names the button in its own words, and again on each click: the
    // box's text tells where its points are by the program's.
    for (QAbstractButton *b : box.buttons())
      if (box.buttonRole(b) == QMessageBox::ActionRole) {
        b->setText(DetailsButtonText(false));
        QObject::connect(b, &QAbstractButton::clicked, b, [b, shown = false]() mutable {
          shown = !shown;
          b->setText(DetailsButtonText(shown));
        });
      }
  }
  kBoxOwnerScope owner(box);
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
  {
    kBoxOwnerScope owner(box);
    ExecModal(box);
  }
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
  // A modal dialog stays in front of the main window that opened it.
  if (!w)
    w = QApplication::activeModalWidget();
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

QWidget *BoxOwnerWindow(const QWidget *box)
{
  if (!HaveWidgets())
    return nullptr;
  for (QWidget *w : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
    if (w)
      w = w->window();
    if (w && w != box && w->isVisible())
      return w;
  }
  return nullptr;
}

kBoxOwnerScope::kBoxOwnerScope(QWidget &box) : box_(&box), owner_(BoxOwnerWindow(&box))
{
  if (!owner_ || box.parentWidget() == owner_ || box.isVisible())
    return;
  formerParent_ = box.parentWidget();
  flags_ = box.windowFlags();
  box.setParent(owner_, flags_);
  reparented_ = true;
}

kBoxOwnerScope::~kBoxOwnerScope()
{
  try {
    if (reparented_ && box_) {
      box_->hide();
      box_->setParent(formerParent_, flags_);
    }
    if (owner_ && owner_->isVisible()) {
      owner_->raise();
      owner_->activateWindow();
    }
  } catch (...) {
    // A box that closed stays closed.
  }
}
