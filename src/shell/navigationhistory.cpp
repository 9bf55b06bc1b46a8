/*
 * Each recording trims the list before it moves the index to the end, so back and forward, which
 * step only inside the bounds, return a readable index or -1.
 */
#include "navigationhistory.h"

void kNavigationHistory::RecordModelNavigation(const QString &modelId)
{
  if (!RecordNavigation)
    return;
  entries_.append(modelId);
  while (entries_.size() > kCapacity)
    entries_.removeFirst();
  index_ = int(entries_.size()) - 1;
}

int kNavigationHistory::NavigateBackIndex()
{
  if (entries_.isEmpty())
    return -1;
  if (index_ > 0)
    --index_;
  return index_;
}

int kNavigationHistory::NavigateForwardIndex()
{
  if (entries_.isEmpty())
    return -1;
  if (index_ < int(entries_.size()) - 1)
    ++index_;
  return index_;
}
