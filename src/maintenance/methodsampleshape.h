#pragma once
#include <QWidget>

// A sample object of the two-colour theme page: its fill (brush) and
// border (pen) colours, 0x00BBGGRR, and the 3D and shadow effects drawn.
class kSampleShape : public QWidget {
  Q_OBJECT
 public:
  explicit kSampleShape(QWidget *parent = nullptr);
  int FillColor() const { return fill_; }
  int BorderColor() const { return border_; }
  void SetFillColor(int color);
  void SetBorderColor(int color);
  void SetEffects(bool draw3D, bool shadow);
  QSize sizeHint() const override { return QSize(150, 90); }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  int fill_ = 0xFFFFFF;
  int border_ = 0;
  bool draw3D_ = false, shadow_ = false;
};
