/*
 * Shows a long operation's progress on a status bar. Attach looks up the two text labels; Start
 * places and resets the progress bar, then passes its text to ShowText; SetPosition moves the bar
 * and Finish clears the display. The hourglass_ flag, shared by these steps and the destructor,
 * keeps cursor changes paired.
 */
#include "kclassprogress.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

// Gives the cursor back when the object goes away without a Finish.
kClassProgress::~kClassProgress() { Hourglass(false); }

void kClassProgress::Hourglass(bool on)
{
  // Qt stacks override cursors, so each set needs its own restore. Ignoring a repeated request
  // means that Start and several ShowText calls push one cursor, which a single Finish removes.
  if (on == hourglass_)
    return;
  if (on)
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QGuiApplication::restoreOverrideCursor();
  hourglass_ = on;
}

bool kClassProgress::Attach(QStatusBar *statusBar, QProgressBar *progressBar)
{
  try {
    statusBar_ = statusBar;
    progressBar_ = progressBar;
    panels_ = {};
    if (!statusBar_)
      return false;
    const QList<QLabel *> labels = statusBar_->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < 2 && i < labels.size(); ++i)
      panels_[size_t(i)] = labels[i];
    if (!panels_[0] || !panels_[1])
      return false;
    panels_[0]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panels_[0]->setTextFormat(Qt::PlainText);
    return true;
  } catch (...) {
    return false;
  }
}

bool kClassProgress::ShowText(const QString &text0, const QString &text1)
{
  try {
    if (!panels_[0] || !panels_[1])
      return false;
    Hourglass(true);
    panels_[0]->setText(QStringLiteral("   ") + text0);
    panels_[1]->setText(QStringLiteral("   ") + text1);
    // Draws at once, so the texts appear even while the caller's work keeps the event loop
    // waiting.
    statusBar_->repaint();
    return true;
  } catch (...) {
    return false;
  }
}

bool kClassProgress::Start(const QString &text, int maximum)
{
  try {
    if (!statusBar_ || !progressBar_ || !panels_[0])
      return false;
    Hourglass(true);
    // These are coordinates in the status bar's parent, so the progress bar needs the same parent.
    // For a bar at x 0, 800 wide and 36 high, with a first panel of 200, left is 207, the width
    // 587 and the height 22.
    const QRect bar = statusBar_->geometry();
    const int left = bar.left() + panels_[0]->width() + 7;
    progressBar_->setGeometry(left, bar.top() + 8, bar.width() - left - 6, bar.height() - 14);
    // With a maximum of 0 Qt shows a busy indicator instead of a percentage.
    progressBar_->setRange(0, maximum);
    progressBar_->setValue(0);
    progressBar_->raise();
    progressBar_->show();
    return ShowText(text, QString());
  } catch (...) {
    Hourglass(false);
    return false;
  }
}

bool kClassProgress::SetPosition(int position)
{
  try {
    if (!progressBar_)
      return false;
    progressBar_->setValue(position);
    return true;
  } catch (...) {
    return false;
  }
}

bool kClassProgress::Finish()
{
  try {
    Hourglass(false);
    if (progressBar_)
      progressBar_->hide();
    for (QLabel *panel : panels_)
      if (panel)
        panel->clear();
    return true;
  } catch (...) {
    return false;
  }
}

QStatusBar *MakeProgressStatusBar(QWidget *parent, int firstPanelWidth)
{
  auto *bar = new QStatusBar(parent);
  bar->setObjectName(QStringLiteral("staMessage"));
  bar->setSizeGripEnabled(false);
  bar->setFixedHeight(36);
  auto *first = new QLabel(bar);
  first->setFixedWidth(firstPanelWidth);
  bar->addWidget(first);
  // Stretch 1 gives this label the width left over by the fixed first one.
  bar->addWidget(new QLabel(bar), 1);
  return bar;
}
