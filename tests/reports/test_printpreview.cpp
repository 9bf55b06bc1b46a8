#include <QComboBox>
#include <QImage>
#include <QCoreApplication>
#include <QLayout>
#include <QResizeEvent>
#include <QToolButton>

#include "formprintpreview.h"
#include "previewtestsupport.h"
#include "printtestsupport.h"

using namespace printtest;

namespace {

TEST(PrintPreviewMetrics, DpiRatioIsCutToHundredths)
{
  struct Case {
    int dpi;
    double ratio, inverse;
  } cases[] = {{600, 6.25, 0.16}, {300, 3.12, 1 / 3.12}, {96, 1.0, 1.0}, {1200, 12.5, 0.08}};
  for (const auto &c : cases) {
    ScopedTestPrinter p(c.dpi);
    kClassPrintPreview preview;
    preview.SetPrinter(&p.printer);
    EXPECT_DOUBLE_EQ(preview.DpiRatio, c.ratio) << c.dpi;
    EXPECT_DOUBLE_EQ(preview.InverseDpiRatio, c.inverse) << c.dpi;
    preview.Scale = 100;
    preview.SetMode(kClassPrintPreview::kModePrinter);
    EXPECT_DOUBLE_EQ(preview.DeviceFactor, c.ratio);
    EXPECT_DOUBLE_EQ(preview.EffectiveScale, c.ratio);
    preview.SetMode(kClassPrintPreview::kModeScreen);
    EXPECT_DOUBLE_EQ(preview.EffectiveScale, 1.0);
  }
}

TEST(PrintPreviewMetrics, PageSizesComeFromTheDeviceWithEightMillimetreMargins)
{
  ScopedTestPrinter p(600);
  kClassPrintPreview preview;
  preview.SetPrinter(&p.printer);
  preview.SetMode(kClassPrintPreview::kModePrinter);
  const QRect full = p.printer.pageLayout().fullRectPixels(600);
  EXPECT_EQ(preview.PageRect, (PrintRect{0, 0, full.width(), full.height()}));
  EXPECT_NEAR(full.width(), 4960, 4);  // A4 in Qt's points, not exactly 4960
  EXPECT_EQ(preview.PrintableRect, (PrintRect{188, 188, full.width() - 188, full.height() - 188}));
  preview.SetMode(kClassPrintPreview::kModeScreen);
  EXPECT_EQ(preview.PageRect, (PrintRect{0, 0, int(full.width() * 0.16), int(full.height() * 0.16)}));
  EXPECT_EQ(preview.PrintableRect.l, 30);
  EXPECT_EQ(preview.PrintableRect.t, 30);
  EXPECT_EQ(preview.PrintableRect.r, int((full.width() - 188) * 0.16));
  // Landscape swaps the sheet.
  p.printer.setPageOrientation(QPageLayout::Landscape);
  preview.SetPrinter(&p.printer);
  EXPECT_GT(preview.PageRect.r, preview.PageRect.b);
}

TEST(PrintPreviewMetrics, PanelFitsWidthOrBandAndIsCentred)
{
  kClassPrintPreview preview;
  preview.AreaTop = 60;
  preview.AreaBottom = 552;
  // Host 1000 x 600: a wide picture takes 85 % of the width.
  QRect r = preview.FitPanel(1000, 600, 2000, 500);
  EXPECT_EQ(r.width(), 850);
  EXPECT_EQ(r.height(), 212);
  EXPECT_EQ(r.left(), 75);
  EXPECT_EQ(r.top(), 60 + (492 - 212) / 2);
  // A tall one takes the band's height.
  r = preview.FitPanel(1000, 600, 700, 1000);
  EXPECT_EQ(r.height(), 492);
  EXPECT_EQ(r.width(), 344);
  EXPECT_EQ(r.left(), (1000 - 344) / 2);
}

TEST(PrintPreviewMetrics, TilesAreNumberedAcrossThenDown)
{
  kClassPrintPreview preview;
  preview.Columns = 3;
  preview.Rows = 2;
  QImage white(300, 200, QImage::Format_RGB32);
  white.fill(Qt::white);
  const QImage image = preview.FitPageImage(white, QSize(300, 200));
  SavePicture(image, QStringLiteral("print-preview-tiles"));
  // Grid lines at 0, 100, 200 across and 0, 100 down, silver.
  for (int x : {0, 100, 200})
    EXPECT_EQ(image.pixel(x, 50) & 0xFFFFFF, 0xC0C0C0u) << x;
  EXPECT_EQ(image.pixel(50, 100) & 0xFFFFFF, 0xC0C0C0u);
  // Each tile holds its own number: the tiles differ, and tile 1 draws
  // like a tile numbered 1 on its own.
  kClassPrintPreview single;
  single.Columns = 1;
  single.Rows = 1;
  const QImage one = single.FitPageImage(white, QSize(100, 100));
  EXPECT_EQ(image.copy(1, 1, 98, 98), one.copy(1, 1, 98, 98));
  EXPECT_NE(image.copy(101, 1, 98, 98), one.copy(1, 1, 98, 98));
}

// The page number lies under the model: it greys blank paper only, and a
// caption standing where it is drawn keeps every one of its pixels.
TEST(PrintPreviewMetrics, PageNumbersNeverCoverWhatIsDrawn)
{
  kClassPrintPreview preview;
  preview.Columns = 1;
  preview.Rows = 1;
  QImage blank(200, 200, QImage::Format_RGB32);
  blank.fill(Qt::white);
  QImage drawn = blank;
  {
    QPainter p(&drawn);
    p.setPen(Qt::black);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    for (int y = 70; y < 140; y += 14)
      p.drawText(40, y, QStringLiteral("Receber pedido do cliente"));
  }
  const QImage numbered = preview.FitPageImage(blank, blank.size());
  const QImage over = preview.FitPageImage(drawn, drawn.size());
  SavePicture(over, QStringLiteral("print-preview-number-under-captions"));
  int greyed = 0;
  for (int y = 1; y < 199; ++y)
    for (int x = 1; x < 199; ++x) {
      const QRgb was = drawn.pixel(x, y) & 0xFFFFFF;
      if (was != 0xFFFFFF)
        EXPECT_EQ(over.pixel(x, y) & 0xFFFFFF, was) << x << "," << y;
      else
        EXPECT_EQ(over.pixel(x, y), numbered.pixel(x, y)) << x << "," << y;
      greyed += (numbered.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    }
  EXPECT_GT(greyed, 200) << "the number is there on blank paper";
}

// ---- Pages ----

class PagesTest : public testing::Test {
 protected:
  TfrmPrintPreview form;
  void Grid(int columns, int rows, int pw = 700, int ph = 1000)
  {
    form.Preview.Columns = columns;
    form.Preview.Rows = rows;
    form.Preview.PageCount = columns * rows;
    form.Preview.PrintableRect = PrintRect{30, 30, 30 + pw, 30 + ph};
  }
};

TEST_F(PagesTest, PagesLieAcrossThenDown)
{
  Grid(2, 3);
  struct Case {
    int page, row, column;
    QPoint origin;
  } cases[] = {{1, 1, 1, {0, 0}}, {2, 1, 2, {700, 0}}, {5, 3, 1, {0, 2000}}, {6, 3, 2, {700, 2000}}};
  for (const auto &c : cases) {
    form.SelectPage(c.page);
    EXPECT_EQ(form.PageRow, c.row) << c.page;
    EXPECT_EQ(form.PageColumn, c.column) << c.page;
    EXPECT_EQ(form.PageOrigin, c.origin) << c.page;
  }
  // Beyond the grid: page 1's row and column, the origin left as it was.
  form.SelectPage(9);
  EXPECT_EQ(form.CurrentPage, 1);
  EXPECT_EQ(form.PageOrigin, QPoint(700, 2000));
}

TEST_F(PagesTest, CornerLabelsNameTheInnerCrossings)
{
  Grid(3, 4);
  form.SelectPage(8);  // column 2, row 3
  form.UpdatePageEdges();
  EXPECT_FALSE(form.EdgeLeft || form.EdgeRight || form.EdgeTop || form.EdgeBottom);
  EXPECT_EQ(form.GetCornerLabel(0), QStringLiteral("A2"));
  EXPECT_EQ(form.GetCornerLabel(1), QStringLiteral("B2"));
  EXPECT_EQ(form.GetCornerLabel(2), QStringLiteral("A3"));
  EXPECT_EQ(form.GetCornerLabel(3), QStringLiteral("B3"));
  Grid(1, 1);
  form.SelectPage(1);
  form.UpdatePageEdges();
  EXPECT_TRUE(form.EdgeLeft && form.EdgeRight && form.EdgeTop && form.EdgeBottom);
}

TEST_F(PagesTest, ColumnLetters)
{
  const std::pair<int, const char *> cases[] = {{1, "A"},   {26, "Z"},  {27, "AA"}, {52, "AZ"}, {53, "BA"},
                                                {104, "CZ"}, {105, "A"}, {0, "A"},   {-3, "A"}};
  for (const auto &[n, letters] : cases)
    EXPECT_EQ(TfrmPrintPreview::GetColumnLetters(n), QString::fromLatin1(letters)) << n;
}

TEST_F(PagesTest, PageSelectionKeepsTypedOrderWithoutRepeats)
{
  Grid(4, 2);
  const std::pair<const char *, std::vector<int>> cases[] = {
      {"3 1 3 12", {3, 1}}, {"007", {}}, {"2;100;4", {2, 4}}, {"  8:1 ", {8, 1}}, {"", {}}, {"0 9 5", {5}},
      {"12345678901234567890 2", {2}}};
  for (const auto &[text, pages] : cases) {
    form.ParsePageSelection(QString::fromLatin1(text));
    EXPECT_EQ(form.SelectedPages, pages) << text;
  }
}

TEST_F(PagesTest, PdfJobNamesAreNotReused)
{
  const QString dir = zorvtest::MakeTempDir();
  const QString first = TfrmPrintPreview::PdfJobFileName(dir, QStringLiteral("2026-1213-Modelo"));
  EXPECT_EQ(first, dir + QStringLiteral("/2026-1213-Modelo.pdf"));
  QFile(first).open(QIODevice::WriteOnly);
  EXPECT_EQ(TfrmPrintPreview::PdfJobFileName(dir, QStringLiteral("2026-1213-Modelo")),
            dir + QStringLiteral("/2026-1213-Modelo (1).pdf"));
}

// ---- Toolbar ----

TEST_F(PagesTest, ReadScaleClampsAndFallsBack)
{
  const struct {
    const char *typed;
    int scale;
    const char *shown;
  } cases[] = {{"400", 300, "300 %"},       {"5", 15, "  15 %"},  {"abc", 100, "100 %"}, {"", 100, "100 %"},
               {"9999999999", 300, "300 %"}, {"75 %", 75, "75 %"}, {" 120", 120, " 120"}};
  for (const auto &c : cases) {
    form.cboScale->setEditText(QString::fromLatin1(c.typed));
    EXPECT_EQ(form.ReadScale(), c.scale) << c.typed;
    EXPECT_EQ(form.ScalePercent, c.scale);
    EXPECT_EQ(form.cboScale->currentText(), QString::fromLatin1(c.shown)) << c.typed;
  }
}

TEST_F(PagesTest, SuggestionsForOnePageAndForTheGrid)
{
  // 2800 x 500 on a portrait page of 700 x 1000: landscape at 35 %.
  Grid(1, 1, 700, 1000);
  form.ModelExtent = PrintRect{0, 0, 2800, 500};
  EXPECT_EQ(form.SuggestOrientationOnePage(), 1);
  EXPECT_EQ(form.ComputeFitScale(1, 1, true), 25);
  Grid(1, 1, 1000, 700);
  EXPECT_EQ(form.ComputeFitScale(1, 1, true), 35);
  // A model that fits keeps 100 % on one page, but the present grid may
  // enlarge it to 300 %.
  form.ModelExtent = PrintRect{0, 0, 200, 150};
  EXPECT_EQ(form.ComputeFitScale(1, 1, true), 100);
  EXPECT_EQ(form.ComputeFitScale(1, 1, false), 300);
  EXPECT_EQ(form.ComputeFitScale(0, -2, false), 300);
  // Equal page counts: the wide model gets landscape, the tall portrait.
  Grid(1, 1, 700, 1000);
  form.ModelExtent = PrintRect{0, 0, 1350, 650};
  EXPECT_EQ(form.SuggestOrientationFewestPages(), 1);
  form.ModelExtent = PrintRect{0, 0, 650, 1350};
  EXPECT_EQ(form.SuggestOrientationFewestPages(), 0);
  // Fewer pages win.
  form.ModelExtent = PrintRect{0, 0, 690, 1990};
  EXPECT_EQ(form.SuggestOrientationFewestPages(), 0);
}

// Help, save and close keep to the right edge at every width: close 12
// pixels in, the others 3 pixels apart, none over the other controls.
TEST_F(PagesTest, ClosingButtonsKeepToTheRightEdge)
{
  for (int width : {1400, 1600, 1800}) {
    form.resize(width, 700);
    // A hidden form gets its resize only when shown: sent here as the window system would.
    QResizeEvent resized(form.size(), QSize());
    QCoreApplication::sendEvent(&form, &resized);
    form.pnlMenu->layout()->activate();
    SCOPED_TRACE(width);
    EXPECT_EQ(form.btnClose->x() + form.btnClose->width(), form.pnlMenu->width() - 12);
    EXPECT_EQ(form.btnSave->x() + form.btnSave->width(), form.btnClose->x() - 3);
    EXPECT_EQ(form.btnHelp->x() + form.btnHelp->width(), form.btnSave->x() - 3);
    EXPECT_LE(form.btnWhite->geometry().right(), form.btnHelp->x());
    EXPECT_EQ(form.pnlMenu->width(), width);
  }
}

// The setup opened over the form (which stays on top) comes out in front:
// it stays on top too, and its showing sends the form back and forth.
TEST_F(PagesTest, PrinterSetupComesOutInFrontOfTheForm)
{
  ScopedTestPrinter printer;
  bool onTop = false;
  QWidget *parent = nullptr;
  zorvtest::ScopedModalRunner runner([&](QDialog &d) {
    onTop = d.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    parent = d.parentWidget();
    zorvtest::ShowForTest(d);
    d.hide();
    return int(QDialog::Rejected);
  });
  const int before = form.SetupShowings;
  form.actPrinterSetupExecute();
  EXPECT_TRUE(onTop);
  EXPECT_EQ(parent, &form);
  EXPECT_EQ(form.SetupShowings, before + 1);
}

}  // namespace
