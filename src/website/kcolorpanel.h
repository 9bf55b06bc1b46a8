#pragma once
#include <QFrame>
#include <QString>

// A coloured panel that can be clicked: the theme's swatches and preview
// panels. Colours are values 0x00BBGGRR.
class kColorPanel : public QFrame {
  Q_OBJECT
 public:
  explicit kColorPanel(QWidget *parent = nullptr);

  void SetColor(int color);
  int Color() const { return color_; }
  void SetFontColor(int color);
  int FontColor() const { return fontColor_; }
  void SetCaption(const QString &caption);
  const QString &Caption() const { return caption_; }

  // The looks of a swatch: chosen (sunken, two-pixel bevel) or plain
  // (raised, one pixel).
  void SetChosenLook();
  void SetPlainLook();
  bool HasChosenLook() const { return frameShadow() == QFrame::Sunken; }

 Q_SIGNALS:
  void clicked(kColorPanel *panel);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  int color_ = 0xFFFFFF;
  int fontColor_ = 0;
  QString caption_;
};
