#pragma once
#include <QImage>
#include <QRect>
#include <functional>

class QPrinter;

// Left, top, right and bottom as the page arithmetic uses them (right and
// bottom exclusive).
struct PrintRect {
  int l = 0, t = 0, r = 0, b = 0;
  int Width() const { return r - l; }
  int Height() const { return b - t; }
  QRect ToQRect() const { return QRect(l, t, r - l, b - t); }
  bool operator==(const PrintRect &) const = default;
};

// The page metrics of the print preview: the printer's page and printable
// rectangles (8 mm margins) in screen pixels (mode 1) or printer pixels
// (mode 2), the factor from model units to device pixels, and the picture of
// the page grid with its tiles and numbers.
class kClassPrintPreview {
 public:
  enum { kModeScreen = 1, kModePrinter = 2 };

  // The screen's pixels per inch; tests inject 96.
  static void SetScreenDpiSource(std::function<int()> source);
  static int ScreenDpi();

  void SetPrinter(QPrinter *printer);
  void SetMode(int mode);
  PrintRect GetPageRect();
  PrintRect GetPrintableRect();
  double CalcDeviceFactor();
  double CalcEffectiveScale();
  double CalcDpiRatio();
  double CalcInverseDpiRatio();

  // The panel that shows a page picture of W x H pixels in a host of cw x ch
  // client pixels, inside the band AreaTop .. AreaBottom and 85 % of the
  // width, centred.
  QRect FitPanel(int hostWidth, int hostHeight, int pictureWidth, int pictureHeight) const;
  // The picture stretched into an image of the given size with the tile
  // grid and numbers over it.
  QImage FitPageImage(const QImage &picture, const QSize &imageSize) const;
  void DrawPageGrid(QImage &image, int color) const;
  void DrawPageNumbers(QImage &image, int color) const;

  QPrinter *Printer = nullptr;
  int Mode = kModeScreen;
  int PageCount = 0;
  int Rows = 0;
  int Columns = 0;
  int Scale = 100;
  double DeviceFactor = 1.0;
  double EffectiveScale = 1.0;
  double DpiRatio = 1.0;
  double InverseDpiRatio = 1.0;
  PrintRect PageRect;
  PrintRect PrintableRect;
  int AreaTop = 0;
  int AreaBottom = 0;
};
