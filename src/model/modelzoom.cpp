/*
 * Steps the zoom combo through its fixed list by index, stopping at both ends.
 */
#include "modelzoom.h"

int ZoomEntryIndex(int percent)
{
  for (int i = 0; i < int(kZoomEntries.size()); ++i)
    if (kZoomEntries[i] == percent)
      return i;
  return -1;
}

int ZoomTargetIndex(int current, int delta)
{
  if (delta == 0)
    return kZoomResetIndex;
  // Only the sign of delta counts; from 7 (200), zooming in stays there.
  const int next = current + (delta > 0 ? 1 : -1);
  return next < 0 || next >= int(kZoomEntries.size()) ? current : next;
}

void ZoomActionStates(int index, bool &zoomIn, bool &zoomOut)
{
  zoomIn = index != int(kZoomEntries.size()) - 1;
  zoomOut = index != 0;
}
