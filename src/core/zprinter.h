#pragma once
#include <QPrinter>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "zcanvas.h"

// The program's current printer: a QPrinter with a canvas that is active
// between BeginDoc and EndDoc. When no print queue is installed, the current
// printer writes a PDF file, which counts as a printer.
class ZPrinter {
 public:
  static ZPrinter &Instance();

  QPrinter *Device();
  // Replaces the current printer (not owned); nullptr restores the default.
  // An orientation still waiting for the old one is dropped with it.
  void SetDevice(QPrinter *printer);
  // The orientation for the printer, set when the printer is installed:
  // at once when the device is already made, else when it is first needed
  // (making it loads the platform's print support, slow the first time).
  void SetOrientationWhenUsed(QPageLayout::Orientation orientation);

  // The installed printers: the print queues, then the PDF file writer.
  QStringList Printers() const;
  // Tests replace the list; an empty function restores the system's.
  static void SetPrinterListSource(std::function<QStringList()> source);

  bool BeginDoc();
  bool NewPage();
  bool EndDoc();
  bool Printing() const;
  // The canvas of the current page; draws only while printing.
  ZPainterCanvas *Canvas();
  int PageWidth();
  int PageHeight();

 private:
  ZPrinter() = default;
  void EnsureDevice();

  void ApplyWaitingOrientation();

  std::optional<QPageLayout::Orientation> waitingOrientation_;
  std::unique_ptr<QPrinter> own_;
  QPrinter *device_ = nullptr;
  std::unique_ptr<ZPainterCanvas> canvas_;
};

ZPrinter &Printer();
