#pragma once
#include <gtest/gtest.h>

#include <QPageSize>
#include <QPrinter>

#include "kclassprintpreview.h"
#include "testsupport.h"
#include "zprinter.h"

namespace printtest {

// A PDF printer of A4 paper at 600 dpi as the program's printer, and a
// screen of 96 pixels per inch, for one test.
class ScopedTestPrinter {
 public:
  explicit ScopedTestPrinter(int dpi = 600) : printer(QPrinter::HighResolution)
  {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(dpi);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    printer.setOutputFileName(zorvtest::MakeTempDir(QStringLiteral("pdf")) + QStringLiteral("/job.pdf"));
    Printer().SetDevice(&printer);
    kClassPrintPreview::SetScreenDpiSource([] { return 96; });
  }
  ~ScopedTestPrinter()
  {
    Printer().SetDevice(nullptr);
    kClassPrintPreview::SetScreenDpiSource({});
  }
  QPrinter printer;
};

}  // namespace printtest
