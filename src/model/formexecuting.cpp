/*
 * Builds and drives a small frameless window that stays on top and shows a title and a progress
 * bar during a long operation. The constructor lays out the nested frames once; after that Start
 * sets range and title for each run and SetProgress moves the bar. The window closes itself when
 * it loses the focus, provided it has been active since the last Start.
 */
#include "formexecuting.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

#include "zodov_functions_colors.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_forms.h"

namespace {

void Paint(QWidget *w, std::int32_t color)
{
  // Without auto-fill a child widget would not paint its palette's window colour.
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, ColorToQColor(color));
  w->setPalette(p);
}

}  // namespace

TfrmExecuting::TfrmExecuting(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
  setObjectName(QStringLiteral("frmExecuting"));
  setWindowTitle(QStringLiteral("P L E A S E   W A I T"));
  resize(420, 72);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  pnlForm = new QFrame(this);
  pnlForm->setFrameShape(QFrame::Box);
  outer->addWidget(pnlForm);
  auto *inner = new QVBoxLayout(pnlForm);
  inner->setContentsMargins(1, 1, 1, 1);
  inner->setSpacing(0);
  pnlTop = new QLabel(pnlForm);
  pnlTop->setMinimumHeight(24);
  inner->addWidget(pnlTop);
  pnlExecuting_Progress = new QFrame(pnlForm);
  auto *bar = new QVBoxLayout(pnlExecuting_Progress);
  bar->setContentsMargins(12, 10, 12, 10);
  barExecution = new QProgressBar(pnlExecuting_Progress);
  barExecution->setRange(0, 100);
  barExecution->setTextVisible(false);
  bar->addWidget(barExecution);
  inner->addWidget(pnlExecuting_Progress);
  SetTexts();
}

void TfrmExecuting::SetTexts()
{
  // Kept so that Start can bring the default title back after a run with its own.
  defaultTitle_ = StrLetterSpaceTitle(QString::fromUtf8("Por favor aguarde o fim da operação"), true);
  pnlTop->setText(defaultTitle_);
}

void TfrmExecuting::Start(int maximum, const QString &title)
{
  // A negative maximum becomes 0, and with the range 0 to 0 Qt shows a busy animation instead of a
  // share.
  barExecution->setRange(0, std::max(0, maximum));
  barExecution->setValue(0);
  pnlTop->setText(title.isEmpty() ? defaultTitle_ : StrLetterSpaceTitle(title, true));
  // A new run must first become active again; otherwise an early activation change could close the
  // form before it had the focus.
  wasActive_ = false;
}

void TfrmExecuting::SetProgress(int position) { barExecution->setValue(position); }

void TfrmExecuting::ApplySkinColors(const std::array<std::int32_t, 10> &c)
{
  Paint(this, c[0]);
  Paint(pnlForm, c[1]);
  Paint(pnlExecuting_Progress, c[2]);
  Paint(pnlTop, c[5]);
}

QString TfrmExecuting::Title() const { return pnlTop->text(); }
int TfrmExecuting::Position() const { return barExecution->value(); }
int TfrmExecuting::Maximum() const { return barExecution->maximum(); }

void TfrmExecuting::changeEvent(QEvent *event)
{
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange)
    return;
  if (isActiveWindow()) {
    wasActive_ = true;
    // repaint draws at once, whereas update would wait for the event loop, which a long operation
    // on this thread can hold up.
    pnlTop->repaint();
    pnlForm->repaint();
  } else if (wasActive_) {
    // Another window took the focus: the form goes away.
    close();
  }
}

void TfrmExecuting::mousePressEvent(QMouseEvent *event)
{
  if (pnlTop->geometry().contains(event->pos()))
    FormStartDrag(this, event->button());
  QWidget::mousePressEvent(event);
}
