/*
 * Each test sets up a fresh database object and a real QProgressBar, then drives the bar through
 * start, step and finish. The object's SeedProgressBar pointer is the state these calls share:
 * start sets it, steps move the bar it points to, and finish clears it. A null pointer turns steps
 * and finish into calls without effect.
 */
#include <gtest/gtest.h>

#include <QProgressBar>

#include "kclasszorvdatabase.h"
#include "seedprogress.h"

// The restore's progress bar: started in range, stepped without ever
// leaving it, finished full and let go.

TEST(SeedProgress, StartSetsTheRangeAndAClampedPositionAndShowsTheBar)
{
  struct Case {
    int maximum, minimum, position, expected;
  };
  // Position 7000 on 0..6920 is cut to 6920, and 5 on 10..100 is raised to 10.
  for (const Case c : {Case{6920, 0, 0, 0}, Case{6920, 0, 7000, 6920}, Case{100, 10, 5, 10}, Case{100, 0, 50, 50}}) {
    kClassZorvDatabase db;
    QProgressBar bar;
    bar.setVisible(false);
    StartSeedProgress(db, &bar, c.maximum, c.minimum, c.position);
    EXPECT_EQ(db.SeedProgressBar, &bar);
    EXPECT_EQ(bar.minimum(), c.minimum);
    EXPECT_EQ(bar.maximum(), c.maximum);
    EXPECT_EQ(bar.value(), c.expected);
    EXPECT_TRUE(bar.isVisible());
  }
  // Starting without a bar must also drop the pointer to an earlier one, or later steps would move
  // the old bar.
  kClassZorvDatabase db;
  QProgressBar old;
  db.SeedProgressBar = &old;
  StartSeedProgress(db, nullptr, 6920, 0, 0);
  EXPECT_EQ(db.SeedProgressBar, nullptr);
}

TEST(SeedProgress, StepsStopAtTheMaximum)
{
  kClassZorvDatabase db;
  QProgressBar bar;
  StartSeedProgress(db, &bar, 6920, 0, 0);
  // A whole restore steps 7178 times on a bar of 6920.
  for (int i = 0; i < 7178; ++i)
    StepSeedProgress(db, 1);
  EXPECT_EQ(bar.value(), 6920);

  StartSeedProgress(db, &bar, 10, 0, 8);
  StepSeedProgress(db, 5);
  EXPECT_EQ(bar.value(), 10);
  StartSeedProgress(db, &bar, 10, 0, 8);
  StepSeedProgress(db, 1);
  EXPECT_EQ(bar.value(), 9);
  // 9 - 20 would be -11, so the value is held at the minimum, 0.
  StepSeedProgress(db, -20);
  EXPECT_EQ(bar.value(), 0);
}

TEST(SeedProgress, StepsCountFromTheMinimumOnABarNeverStarted)
{
  kClassZorvDatabase db;
  QProgressBar bar;
  bar.setRange(0, 100);
  // reset() leaves the value at minimum - 1, here -1; counting from there would give 2 instead of
  // 3.
  bar.reset();
  db.SeedProgressBar = &bar;
  StepSeedProgress(db, 3);
  EXPECT_EQ(bar.value(), 3);
}

TEST(SeedProgress, WithoutABarNothingHappens)
{
  kClassZorvDatabase db;
  StepSeedProgress(db, 1);
  FinishSeedProgress(db);
  EXPECT_EQ(db.SeedProgressBar, nullptr);
}

TEST(SeedProgress, FinishFillsTheBarAndLetsGoOfIt)
{
  kClassZorvDatabase db;
  QProgressBar bar;
  StartSeedProgress(db, &bar, 6920, 0, 0);
  StepSeedProgress(db, 12);
  FinishSeedProgress(db);
  EXPECT_EQ(bar.value(), 6920);
  EXPECT_EQ(db.SeedProgressBar, nullptr);
  EXPECT_TRUE(bar.isVisible());
  StepSeedProgress(db, 1);  // no bar any more
  EXPECT_EQ(bar.value(), 6920);
}
