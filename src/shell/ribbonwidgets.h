#pragma once
#include <QFrame>
#include <QLabel>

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
