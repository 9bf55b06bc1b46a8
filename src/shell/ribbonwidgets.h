#pragma once
#include <QFrame>
#include <QLabel>
#include <QScrollArea>

class QToolButton;

// A title panel of the ribbon: a label that reports a click.
class kRibbonTitle : public QLabel {
  Q_OBJECT
 public:
  explicit kRibbonTitle(const QString &name, QWidget *parent);
 Q_SIGNALS:
  void clicked();
 protected:
  void mousePressEvent(QMouseEvent *event) override;
};

// A panel that reports a click (the skin swatches).
class kClickFrame : public QFrame {
  Q_OBJECT
 public:
  explicit kClickFrame(const QString &name, QWidget *parent);
 Q_SIGNALS:
  void clicked();
 protected:
  void mousePressEvent(QMouseEvent *event) override;
};

// A ribbon page that scrolls sideways when the window is narrower than its
// groups: a button at each end instead of a scroll bar, so nothing of the
// page (its group labels at the bottom) is ever covered.
class kRibbonPageScroller : public QScrollArea {
  Q_OBJECT
 public:
  explicit kRibbonPageScroller(QWidget *page);
  QToolButton *ScrollLeftButton() const { return left_; }
  QToolButton *ScrollRightButton() const { return right_; }
 protected:
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
 private:
  void PlaceScrollButtons();
  void UpdateScrollButtonStates();
  void Step(int direction);
  QToolButton *left_ = nullptr;
  QToolButton *right_ = nullptr;
};
