/*
 * Supplies the ribbon's clickable label and frame and a scroll area that moves its page sideways
 * with a button at each end. PlaceScrollButtons compares the page's needed width with the area's,
 * then sets the margins and shows or hides the buttons; it runs on a resize and on a layout
 * request of the page. Step moves the hidden horizontal bar, whose signals bring the buttons'
 * enabled state up to date.
 */
#include "ribbonwidgets.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

namespace {

constexpr int kScrollButtonWidth = 16;

}  // namespace

kRibbonTitle::kRibbonTitle(const QString &name, QWidget *parent) : QLabel(parent)
{
  setObjectName(name);
  setAlignment(Qt::AlignCenter);
  setCursor(Qt::PointingHandCursor);
}

void kRibbonTitle::mousePressEvent(QMouseEvent *event)
{
  if (event->button() == Qt::LeftButton)
    Q_EMIT clicked();
  event->accept();
}

kClickFrame::kClickFrame(const QString &name, QWidget *parent) : QFrame(parent)
{
  setObjectName(name);
  setCursor(Qt::PointingHandCursor);
}

void kClickFrame::mousePressEvent(QMouseEvent *event)
{
  if (event->button() == Qt::LeftButton)
    Q_EMIT clicked();
  event->accept();
}

kRibbonPageScroller::kRibbonPageScroller(QWidget *page)
{
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidget(page);  // watched through the area's own filter on it
  const auto button = [this](const char *name, Qt::ArrowType arrow, int direction) {
    auto *b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setArrowType(arrow);
    b->setAutoRaise(true);
    // Holding the button down repeats its click, so the page keeps moving.
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedWidth(kScrollButtonWidth);
    b->hide();
    connect(b, &QToolButton::clicked, this, [this, direction] { Step(direction); });
    return b;
  };
  left_ = button("btnRibbonScrollLeft", Qt::LeftArrow, -1);
  right_ = button("btnRibbonScrollRight", Qt::RightArrow, 1);
  QScrollBar *bar = horizontalScrollBar();
  connect(bar, &QScrollBar::rangeChanged, this, &kRibbonPageScroller::UpdateScrollButtonStates);
  connect(bar, &QScrollBar::valueChanged, this, &kRibbonPageScroller::UpdateScrollButtonStates);
}

void kRibbonPageScroller::resizeEvent(QResizeEvent *event)
{
  // The viewport leaves room for the buttons before the page is fitted to it.
  PlaceScrollButtons();
  QScrollArea::resizeEvent(event);
}

bool kRibbonPageScroller::eventFilter(QObject *watched, QEvent *event)
{
  // New captions change how wide the page must be.
  if (watched == widget() && event->type() == QEvent::LayoutRequest)
    PlaceScrollButtons();
  return QScrollArea::eventFilter(watched, event);
}

void kRibbonPageScroller::PlaceScrollButtons()
{
  QWidget *page = widget();
  // The wider of the layout's hint and the explicit minimum; without a page it is 0 and the
  // buttons stay hidden.
  const int needed = page ? page->minimumSizeHint().expandedTo(page->minimumSize()).width() : 0;
  // Measured against the full width, not the viewport's, so that showing the buttons cannot change
  // the answer. Needing 500 in a width of 490 gives two margins of 16 and a viewport of 458.
  const bool scrolls = needed > width();
  const int margin = scrolls ? kScrollButtonWidth : 0;
  if (viewportMargins() != QMargins(margin, 0, margin, 0))
    setViewportMargins(margin, 0, margin, 0);
  left_->setGeometry(0, 0, kScrollButtonWidth, height());
  right_->setGeometry(width() - kScrollButtonWidth, 0, kScrollButtonWidth, height());
  left_->setVisible(scrolls);
  right_->setVisible(scrolls);
  UpdateScrollButtonStates();
}

void kRibbonPageScroller::UpdateScrollButtonStates()
{
  const QScrollBar *bar = horizontalScrollBar();
  left_->setEnabled(bar->value() > bar->minimum());
  right_->setEnabled(bar->value() < bar->maximum());
}

void kRibbonPageScroller::Step(int direction)
{
  QScrollBar *bar = horizontalScrollBar();
  // Half the viewport but at least 40 pixels: 600 wide moves 300, 60 wide moves 40. The bar itself
  // keeps the value in its range.
  bar->setValue(bar->value() + direction * std::max(40, viewport()->width() / 2));
}
