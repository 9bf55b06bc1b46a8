#pragma once
#include <QColor>
#include <array>

class QLabel;
class QTabWidget;
class QWidget;

// Turns a row of plain panels into the tab strip of a page control whose own
// tabs are hidden: each panel takes the caption of one page, the clicked
// panel is highlighted and underlined, and its page becomes the current one.
// The first two panels given lend their look: the first the highlighted one,
// the second the plain one. The controls stay the form's.
class kClassMenu {
 public:
  static constexpr int kMaxPanels = 10;

  kClassMenu();

  // The panel list ends at the first null panel; fewer than two panels
  // answer false (the panels given are kept all the same).
  bool Attach(QTabWidget *pageControl, QWidget *underline, QLabel *panel1, QLabel *panel2 = nullptr,
              QLabel *panel3 = nullptr, QLabel *panel4 = nullptr, QLabel *panel5 = nullptr,
              QLabel *panel6 = nullptr, QLabel *panel7 = nullptr, QLabel *panel8 = nullptr,
              QLabel *panel9 = nullptr, QLabel *panel10 = nullptr);
  // Gives the panels their pages' captions and stands them side by side,
  // one pixel apart, from the first panel's place.
  bool LayoutPanels();
  // Highlights the panel, moves the underline under it and shows its page;
  // a panel not attached highlights none and shows the first page.
  bool SelectPanel(QWidget *panel);

  int PanelCount() const { return count_; }
  QLabel *Panel(int index) const;
  QWidget *ClickedPanel() const { return clicked_; }
  int SelectedIndex() const { return selected_; }
  QColor SelectedColor() const { return selectedColor_; }
  QColor NormalColor() const { return normalColor_; }
  QColor SelectedFontColor() const { return selectedFontColor_; }
  QColor NormalFontColor() const { return normalFontColor_; }

 private:
  bool Append(QLabel *panel);
  static void Paint(QLabel *panel, const QColor &back, const QColor &text, bool lowered);

  QTabWidget *pages_ = nullptr;
  QWidget *underline_ = nullptr;
  std::array<QLabel *, kMaxPanels> panels_{};
  QWidget *clicked_ = nullptr;
  int count_ = 0;
  int selected_ = 0;
  QColor selectedColor_, normalColor_, selectedFontColor_, normalFontColor_;
};
