#pragma once
#include <array>

class TfrmModel;

// The zoom combo's entries, in percent; entry 2 (75) is the reset value.
inline constexpr std::array<int, 8> kZoomEntries{25, 50, 75, 100, 125, 150, 175, 200};
inline constexpr int kZoomResetIndex = 2;

// The entry of a percent; -1 when it is none.
int ZoomEntryIndex(int percent);
// The entry a zoom command goes to from the current one (delta +1 in, -1
// out, 0 reset); the current one when the command does nothing there.
int ZoomTargetIndex(int current, int delta);
// Whether zoom in and zoom out are enabled at an entry.
void ZoomActionStates(int index, bool &zoomIn, bool &zoomOut);
