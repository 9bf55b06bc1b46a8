#include "seedprogress.h"

#include <QProgressBar>
#include <algorithm>

#include "kclasszorvdatabase.h"

void StartSeedProgress(kClassZorvDatabase &db, QProgressBar *bar, int maximum, int minimum, int position)
{
  db.SeedProgressBar = bar;
  if (!bar)
    return;
  // A maximum below the minimum leaves the minimum as the only position, as Qt does.
  bar->setRange(minimum, std::max(minimum, maximum));
  bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
  bar->setVisible(true);
}

void StepSeedProgress(kClassZorvDatabase &db, int n)
{
  QProgressBar *bar = db.SeedProgressBar;
  if (!bar)
    return;
  // A bar never started reads minimum - 1; steps count from its minimum.
  const long long from = std::max(bar->value(), bar->minimum());
  const long long to = std::clamp<long long>(from + n, bar->minimum(), bar->maximum());
  bar->setValue(int(to));
}

void FinishSeedProgress(kClassZorvDatabase &db)
{
  if (QProgressBar *bar = db.SeedProgressBar)
    bar->setValue(bar->maximum());
  db.SeedProgressBar = nullptr;
}
