/*
 * Lets up to ten form labels act as the tabs of a QTabWidget. Attach comes first: it stores the
 * controls and reads two colour pairs from the labels' palettes. LayoutPanels then copies the
 * captions and places the labels, and SelectPanel repaints them and switches the page. Label i
 * stands for page i throughout, so the panels must be given in page order.
 */
#include "kclassmenu.h"

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

#include "messageseam.h"

kClassMenu::kClassMenu() = default;

QLabel *kClassMenu::Panel(int index) const
{
  return index >= 0 && index < count_ ? panels_[size_t(index)] : nullptr;
}

bool kClassMenu::Append(QLabel *panel)
{
  // Refusing a null is what ends the list in Attach. The slots below count_ are filled without
  // gaps, so the loops can use them without testing for null.
  if (!panel || count_ >= kMaxPanels)
    return false;
  panels_[size_t(count_++)] = panel;
  return true;
}

bool kClassMenu::Attach(QTabWidget *pageControl, QWidget *underline, QLabel *panel1, QLabel *panel2,
                        QLabel *panel3, QLabel *panel4, QLabel *panel5, QLabel *panel6, QLabel *panel7,
                        QLabel *panel8, QLabel *panel9, QLabel *panel10)
{
  try {
    pages_ = pageControl;
    underline_ = underline;
    panels_.fill(nullptr);
    count_ = 0;
    // Only the panels choose pages.
    if (pages_)
      pages_->tabBar()->hide();
    if (!Append(panel1))
      return false;
    // Colours are read before this object paints the labels, because Paint overwrites the palettes
    // they come from. Attaching labels that are already painted takes up the painted colours.
    selectedColor_ = panel1->palette().color(panel1->backgroundRole());
    selectedFontColor_ = panel1->palette().color(panel1->foregroundRole());
    if (!Append(panel2))
      return false;
    normalColor_ = panel2->palette().color(panel2->backgroundRole());
    normalFontColor_ = panel2->palette().color(panel2->foregroundRole());
    for (QLabel *panel : {panel3, panel4, panel5, panel6, panel7, panel8, panel9, panel10})
      if (!Append(panel))
        break;
    return true;
  } catch (...) {
    return false;
  }
}

bool kClassMenu::LayoutPanels()
{
  try {
    if (!pages_) {
      ShowPlainMessage(QStringLiteral("Page control not assigned to the class"));
      return false;
    }
    if (count_ < 1) {
      ShowPlainMessage(QStringLiteral("Menu panels not assigned to the class"));
      return false;
    }
    // Surplus pages are accepted and simply have no label; too few are refused before anything
    // moves, as each panel needs a caption.
    if (pages_->count() < count_) {
      ShowPlainMessage(QStringLiteral("Quantity tabs in the PageControl is too small \r\n\r\n Must be at least ") +
                       QString::number(count_));
      return false;
    }
    const QLabel *first = panels_[0];
    int x = first->x();
    for (int i = 0; i < count_; ++i) {
      QLabel *panel = panels_[size_t(i)];
      panel->setText(pages_->tabText(i));
      if (i > 0)
        panel->move(x, first->y());
      // The extra 1 is the gap: a first panel at x 10, 100 wide, puts the second at 111.
      x += panel->width() + 1;
    }
    if (underline_)
      underline_->move(first->x(), underline_->y());
    return true;
  } catch (...) {
    return false;
  }
}

void kClassMenu::Paint(QLabel *panel, const QColor &back, const QColor &text, bool lowered)
{
  QPalette p = panel->palette();
  p.setColor(panel->backgroundRole(), back);
  p.setColor(panel->foregroundRole(), text);
  panel->setPalette(p);
  // A label does not fill its background by default, so without this the back colour would not
  // show.
  panel->setAutoFillBackground(true);
  panel->setFrameStyle(lowered ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
}

bool kClassMenu::SelectPanel(QWidget *panel)
{
  try {
    clicked_ = panel;
    selected_ = 0;
    for (int i = 0; i < count_; ++i) {
      QLabel *p = panels_[size_t(i)];
      const bool chosen = p == panel;
      Paint(p, chosen ? selectedColor_ : normalColor_, chosen ? selectedFontColor_ : normalFontColor_, chosen);
      if (chosen)
        selected_ = i;
    }
    // With no panels attached, selected_ is 0 but panels_[0] is null, hence the count_ test.
    if (underline_ && count_ > 0) {
      const QLabel *under = panels_[size_t(selected_)];
      underline_->setGeometry(under->x(), underline_->y(), under->width() - 1, underline_->height());
    }
    if (pages_)
      pages_->setCurrentIndex(selected_);
    return true;
  } catch (...) {
    return false;
  }
}
