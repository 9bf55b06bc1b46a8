#pragma once
#include <cstdint>

// What the spreadsheet-cell import needs of the main window beyond the
// interchange hosts: the activity type of a model type, the spacing steps
// in pixels at the current zoom and the lane formatting. The shell
// implements it; tests pass a fake.
class kClipboardImportHost {
 public:
  virtual ~kClipboardImportHost() = default;
  virtual std::uint8_t DefaultActivityType(std::uint8_t modelType) = 0;
  virtual int HorzSpacingPixels() = 0;
  virtual int VertSpacingPixels() = 0;
  // Re-runs the horizontal or vertical lane formatting when its action is on.
  virtual void ReapplyLaneFormat() = 0;
};
