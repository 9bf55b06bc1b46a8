#pragma once

class kMdiOpenModel;

// What one autosave tick did with the open model.
enum class kAutosaveStep {
  NoModel,     // no model window open
  ReadOnly,    // a read-only window: nothing is written, not even the stamp
  Stamped,     // editable and unchanged: only the lock stamp was refreshed
  Deferred,    // changed, but the user worked in it since the last tick
  Saved,       // changed and quiet for a whole interval: written
  SaveFailed,  // the write failed; the changes stay marked
};

// One tick: an editable window has its lock stamp refreshed on every tick
// (also when the save waits for the user to pause), so other users see it as
// held; a read-only one is never stamped.
kAutosaveStep RunAutosaveStep(kMdiOpenModel *model);
