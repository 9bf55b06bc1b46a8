#pragma once

// What the methodology form asks of the main window after it recoloured or
// rewrote the methodology as a whole. The main window implements it; tests
// pass a fake.
class kMethodologyRefreshHost {
 public:
  virtual ~kMethodologyRefreshHost() = default;
  virtual bool HasOpenModel() = 0;
  // Saves and closes the open model and opens it again, so that it shows
  // the repository's new colours; false when none is open or it failed.
  virtual bool ReopenOpenModel() = 0;
};
