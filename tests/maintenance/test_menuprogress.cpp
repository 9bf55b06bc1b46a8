/*
 * Checks two helpers against real Qt widgets: one turns a row of labels into a page selector for a
 * tab widget, the other writes two texts into a status bar and lays a progress bar over it. Each
 * helper has a fixture that builds fresh widgets on a plain form, and the tests read colours,
 * frames, positions and texts straight from those widgets. Menu tests attach first, then lay out,
 * then select. The progress tests also watch the application's override cursor, a global state
 * that must be back to none once work is finished.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "kclassmenu.h"
#include "kclassprogress.h"
#include "testsupport.h"

// The side menu that stands in for a page control's hidden tabs, and the
// progress shown in a form's status bar.

namespace {

class SideMenu : public testing::Test {
 protected:
  void SetUp() override
  {
    // LastMessage reads the newest log entry, so one left by an earlier test would be taken for
    // this test's own.
    zorvtest::MessageLog().clear();
    for (int i = 0; i < 5; ++i) {
      auto *panel = new QLabel(QStringLiteral("design %1").arg(i), &form);
      // Panels start out uneven and overlapping: panel 0 covers x 10 to 89 while panel 1 begins at
      // 13 and one pixel lower. A layout that moved nothing could not pass.
      panel->setGeometry(10 + 3 * i, 5 + i, 80 + 10 * i, 24);
      QPalette p = panel->palette();
      // Panel 0 is dark and the rest light, because the highlight is read from the first panel and
      // the normal look from another one. Equal palettes would hide a mix-up.
      p.setColor(panel->backgroundRole(), i == 0 ? QColor(10, 20, 30) : QColor(200, 210, 220));
      p.setColor(panel->foregroundRole(), i == 0 ? QColor(Qt::white) : QColor(Qt::black));
      panel->setPalette(p);
      panels.push_back(panel);
    }
    underline = new QWidget(&form);
    underline->setGeometry(0, 30, 20, 3);
    pages = new QTabWidget(&form);
    for (int i = 0; i < 5; ++i)
      pages->addTab(new QWidget, QStringLiteral("Página %1").arg(i + 1));
  }
  QString LastMessage() const
  {
    return zorvtest::MessageLog().isEmpty() ? QString() : zorvtest::MessageLog().last().text;
  }
  QColor Back(int i) const { return panels[i]->palette().color(panels[i]->backgroundRole()); }

  // Declared first and so destroyed last: the menu goes away while the widgets it was attached to
  // still exist.
  QWidget form;
  std::vector<QLabel *> panels;
  QWidget *underline = nullptr;
  QTabWidget *pages = nullptr;
  kClassMenu menu;
};

TEST_F(SideMenu, OnePanelIsRefusedButKeptWithItsColoursAsTheHighlight)
{
  EXPECT_FALSE(menu.Attach(pages, underline, panels[0]));
  EXPECT_EQ(menu.PanelCount(), 1);
  EXPECT_EQ(menu.Panel(0), panels[0]);
  EXPECT_EQ(menu.SelectedColor(), QColor(10, 20, 30));
  EXPECT_EQ(menu.SelectedFontColor(), QColor(Qt::white));
  EXPECT_TRUE(pages->tabBar()->isHidden());
  // The list ends at the first missing panel.
  EXPECT_TRUE(menu.Attach(pages, underline, panels[0], panels[1], panels[2], nullptr, panels[4]));
  // The null in fourth place drops panel 4 as well. A count of 3 also shows that a second Attach
  // replaces the single panel kept before instead of adding to it.
  EXPECT_EQ(menu.PanelCount(), 3);
  EXPECT_EQ(menu.NormalColor(), QColor(200, 210, 220));
}

TEST_F(SideMenu, LayoutTellsWhatIsMissingAndChangesNoCaptionThen)
{
  struct Case {
    bool pageControl;
    int pageCount;
    int panelCount;
    const char *message;  // nullptr: laid out
  };
  // The case that succeeds comes last, since the failing ones must find "design 0" untouched and
  // the checks after the loop read the captions it wrote.
  const Case cases[] = {
      {false, 5, 5, "Page control not assigned to the class"},
      {true, 4, 5, "Quantity tabs in the PageControl is too small \r\n\r\n Must be at least 5"},
      {true, 5, 5, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pageCount);
    // Brings the shared tab widget to the case's page count. Going from 4 back to 5 adds "Página
    // 5" again, the caption expected at the end.
    while (pages->count() > c.pageCount)
      pages->removeTab(pages->count() - 1);
    while (pages->count() < c.pageCount)
      pages->addTab(new QWidget, QStringLiteral("Página %1").arg(pages->count() + 1));
    zorvtest::MessageLog().clear();
    kClassMenu m;
    // Attach accepts a null page control; it is LayoutPanels that reports it.
    ASSERT_TRUE(m.Attach(c.pageControl ? pages : nullptr, underline, panels[0], panels[1], panels[2], panels[3],
                         panels[4]));
    EXPECT_EQ(m.LayoutPanels(), c.message == nullptr);
    if (c.message) {
      EXPECT_EQ(LastMessage(), QString::fromUtf8(c.message));
      EXPECT_EQ(zorvtest::MessageLog().last().kind, MsgKind::Plain);
      EXPECT_EQ(panels[0]->text(), QStringLiteral("design 0"));
    }
  }
  EXPECT_FALSE(kClassMenu().LayoutPanels());
  // The panels show the pages' captions, side by side one pixel apart from the first.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(panels[i]->text(), QStringLiteral("Página %1").arg(i + 1));
  for (int i = 1; i < 5; ++i) {
    EXPECT_EQ(panels[i]->y(), panels[0]->y());
    // With the widths from SetUp, panel 1 lands at 10 + 80 + 1 = 91 and panel 2 at 91 + 90 + 1 =
    // 182.
    EXPECT_EQ(panels[i]->x(), panels[i - 1]->x() + panels[i - 1]->width() + 1);
  }
  EXPECT_EQ(panels[0]->pos(), QPoint(10, 5));
  EXPECT_EQ(underline->x(), 10);
}

TEST_F(SideMenu, SelectingHighlightsUnderlinesAndShowsThePage)
{
  ASSERT_TRUE(menu.Attach(pages, underline, panels[0], panels[1], panels[2], panels[3], panels[4]));
  ASSERT_TRUE(menu.LayoutPanels());
  ASSERT_TRUE(menu.SelectPanel(panels[3]));
  EXPECT_EQ(pages->currentIndex(), 3);
  EXPECT_EQ(menu.ClickedPanel(), panels[3]);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Back(i), i == 3 ? QColor(10, 20, 30) : QColor(200, 210, 220)) << i;
    // frameStyle joins shape and shadow bits, so the other panels must have lost both, not just
    // the shape.
    EXPECT_EQ(panels[i]->frameStyle(), i == 3 ? QFrame::Panel | QFrame::Sunken : int(QFrame::NoFrame)) << i;
  }
  EXPECT_EQ(underline->x(), panels[3]->x());
  EXPECT_EQ(underline->width(), panels[3]->width() - 1);
  // A panel the menu does not hold: no highlight, the first page, the
  // underline under the first panel.
  QLabel stranger;
  ASSERT_TRUE(menu.SelectPanel(&stranger));
  EXPECT_EQ(pages->currentIndex(), 0);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Back(i), QColor(200, 210, 220)) << i;
    EXPECT_EQ(panels[i]->frameShape(), QFrame::NoFrame) << i;
  }
  EXPECT_EQ(underline->x(), panels[0]->x());
  EXPECT_EQ(underline->width(), panels[0]->width() - 1);
}

class StatusProgress : public testing::Test {
 protected:
  void SetUp() override
  {
    auto *layout = new QVBoxLayout(&form);
    layout->addStretch();
    bar = MakeProgressStatusBar(&form, 200);
    layout->addWidget(bar);
    progress = new QProgressBar(&form);
    // An explicit hide keeps the bar from appearing together with the form.
    progress->hide();
    form.resize(600, 200);
    // Under a hidden form isVisible would be false whatever the helper did, and the status bar
    // would not have its final geometry yet.
    zorvtest::ShowForTest(form);
    ASSERT_TRUE(this->progress_.Attach(bar, progress));
  }
  void TearDown() override { form.hide(); }

  QWidget form;
  QStatusBar *bar = nullptr;
  QProgressBar *progress = nullptr;
  kClassProgress progress_;
};

TEST_F(StatusProgress, FinishEmptiesBothPanelsAndHidesTheBarWhateverWasShown)
{
  for (bool started : {true, false}) {
    if (started)
      ASSERT_TRUE(progress_.Start(QStringLiteral("Lendo"), 10));
    else
      ASSERT_TRUE(progress_.ShowText(QStringLiteral("um"), QStringLiteral("dois")));
    // Texts are stored behind three spaces. Start takes no second text, so panel 1 holds just the
    // spaces, and Finish has to remove those too.
    EXPECT_EQ(progress_.Panel(0)->text(), started ? QStringLiteral("   Lendo") : QStringLiteral("   um"));
    EXPECT_EQ(progress_.Panel(1)->text(), started ? QStringLiteral("   ") : QStringLiteral("   dois"));
    EXPECT_EQ(progress->isVisible(), started);
    EXPECT_EQ(QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor,
              Qt::WaitCursor);
    ASSERT_TRUE(progress_.Finish());
    EXPECT_TRUE(progress_.Panel(0)->text().isEmpty());
    EXPECT_TRUE(progress_.Panel(1)->text().isEmpty());
    EXPECT_FALSE(progress->isVisible());
    // Override cursors form a stack, so null means that as many were popped as pushed.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
}

TEST_F(StatusProgress, StartLaysTheBarOverTheStatusBarBesideTheFirstPanel)
{
  ASSERT_TRUE(progress_.Start(QStringLiteral("Gravando"), 0));
  // A range of 0 to 0 puts a QProgressBar into its busy state, for work of unknown length.
  EXPECT_EQ(progress->minimum(), 0);
  EXPECT_EQ(progress->maximum(), 0);
  EXPECT_EQ(progress->value(), 0);
  const QRect b = bar->geometry();
  // Both bars are children of the form, so one coordinate system serves. For a status bar at x 9,
  // 582 wide, with a first panel of 200, left is 216 and the width 582 - 216 - 6 = 360.
  const int left = b.left() + progress_.Panel(0)->width() + 7;
  EXPECT_EQ(progress->geometry(), QRect(left, b.top() + 8, b.width() - left - 6, b.height() - 14));
  // Started again with no Finish between. The null cursor checked at the end requires that one
  // Finish undoes both starts.
  ASSERT_TRUE(progress_.Start(QStringLiteral("Gravando"), 50));
  ASSERT_TRUE(progress_.SetPosition(20));
  EXPECT_EQ(progress->value(), 20);
  EXPECT_TRUE(progress_.Finish());
  // Without controls nothing is shown and nothing is held.
  kClassProgress lone;
  EXPECT_FALSE(lone.Attach(nullptr, nullptr));
  EXPECT_FALSE(lone.Start(QStringLiteral("x"), 1));
  EXPECT_TRUE(lone.Finish());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
