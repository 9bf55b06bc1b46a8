/*
 * Keeps one program-wide printer together with its canvas and an orientation that waits until a
 * device exists. Asking for the device, a page size or the canvas builds a default QPrinter on
 * first use, while SetDevice puts in one that the caller owns. A job runs from BeginDoc to EndDoc,
 * and whether one is running is read from the canvas, so NewPage and EndDoc return false outside a
 * job and BeginDoc returns false inside one.
 */
#include "zprinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QPageSize>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace {

std::function<QStringList()> &ListSource()
{
  static std::function<QStringList()> source;
  return source;
}

const QString kPdfPrinter = QStringLiteral("PDF");

}  // namespace

ZPrinter &ZPrinter::Instance()
{
  static ZPrinter printer;
  return printer;
}

ZPrinter &Printer() { return ZPrinter::Instance(); }

void ZPrinter::EnsureDevice()
{
  if (device_)
    return;
  // The printer must go before the application's platform plugins do.
  static const bool cleanup = [] {
    // The static initialiser runs once, so the routine is registered a single time even when the
    // default printer is built again after SetDevice(nullptr).
    qAddPostRoutine([] { ZPrinter::Instance().SetDevice(nullptr); });
    return true;
  }();
  Q_UNUSED(cleanup);
  own_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (QPrinterInfo::availablePrinterNames().isEmpty() || own_->outputFormat() == QPrinter::PdfFormat) {
    own_->setOutputFormat(QPrinter::PdfFormat);
    own_->setPageSize(QPageSize(QPageSize::A4));
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QDir(dir).exists())
      dir = QDir::homePath();
    own_->setOutputFileName(dir + QStringLiteral("/ZORV.pdf"));
  }
  device_ = own_.get();
}

QPrinter *ZPrinter::Device()
{
  EnsureDevice();
  ApplyWaitingOrientation();
  return device_;
}

void ZPrinter::SetOrientationWhenUsed(QPageLayout::Orientation orientation)
{
  waitingOrientation_ = orientation;
  if (device_)
    ApplyWaitingOrientation();
}

void ZPrinter::ApplyWaitingOrientation()
{
  if (!waitingOrientation_)
    return;
  const QPageLayout::Orientation orientation = *waitingOrientation_;
  // Cleared before it is tried, so a request is used up even when the checks below turn it down.
  waitingOrientation_.reset();
  // Only an installed printer takes it, as PrinterSetOrientation does.
  if (!Printers().isEmpty() && device_ && device_->isValid() && device_->pageLayout().isValid())
    device_->setPageOrientation(orientation);
}

void ZPrinter::SetDevice(QPrinter *printer)
{
  waitingOrientation_.reset();
  if (Printing())
    EndDoc();
  // The canvas was made over the old device, so it goes after the running job has ended and before
  // an owned printer is destroyed.
  canvas_.reset();
  device_ = printer;
  if (!printer)
    own_.reset();
}

QStringList ZPrinter::Printers() const
{
  if (ListSource())
    return ListSource()();
  QStringList names = QPrinterInfo::availablePrinterNames();
  names.append(kPdfPrinter);
  return names;
}

void ZPrinter::SetPrinterListSource(std::function<QStringList()> source) { ListSource() = std::move(source); }

ZPainterCanvas *ZPrinter::Canvas()
{
  if (!canvas_)
    canvas_ = std::make_unique<ZPainterCanvas>(Device());
  return canvas_.get();
}

bool ZPrinter::BeginDoc()
{
  if (Printing())
    return false;
  return Canvas()->Begin();
}

bool ZPrinter::NewPage() { return Printing() && device_->newPage(); }

bool ZPrinter::EndDoc()
{
  if (!Printing())
    return false;
  return canvas_->End();
}

bool ZPrinter::Printing() const { return canvas_ && canvas_->IsActive(); }

int ZPrinter::PageWidth() { return Device()->width(); }

int ZPrinter::PageHeight() { return Device()->height(); }
