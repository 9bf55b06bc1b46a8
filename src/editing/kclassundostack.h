#pragma once
#include <QString>
#include <vector>

#include "kclassundo.h"

class kModelWindowAccess;

// Undo and redo of whole-model snapshots. Every editing command captures
// the window before and after its change (kUndoEditScope brackets both);
// undo and redo bring the window and its rows back to a slot. Slots are
// stored as they are taken; at the limit the oldest one is dropped.
class kClassUndoStack {
 public:
  static constexpr int kMaxSlots = 300;

  enum class StepResult { Nothing, Restored, OtherModel, Failed };

  kClassUndoStack();

  int GetCount() const { return count_; }
  int GetCurrent() const { return current_; }
  bool CanUndo() const { return current_ > 0; }
  bool CanRedo() const { return count_ > 0 && count_ - current_ > 1; }

  void PushBeforeEdit(const kModelWindowAccess &window, const QString &description);
  void PushAfterEdit(const kModelWindowAccess &window);
  // The window is the one open now (found again by the caller on every
  // call); null does nothing.
  StepResult Undo(kModelWindowAccess *window);
  StepResult Redo(kModelWindowAccess *window);
  void Clear();

  // The slot's snapshot (0 .. GetCount() - 1).
  const kClassUndo &Slot(int index) const { return slots_[std::size_t(index)]; }

 private:
  void DropOldestWhenFull();
  StepResult RestoreCurrent(kModelWindowAccess &window);

  int count_ = 0;
  int current_ = -1;
  std::vector<kClassUndo> slots_;
};

// One gesture, one undo step: the snapshot before the edit when the scope
// opens, the one after it when the scope closes, whatever path leaves it.
// WholeModel is the form of the commands that reformat the whole model:
// an after-snapshot first only when the stack is empty, and the after-snapshot
// at the end.
class kUndoEditScope {
 public:
  enum Kind { BeforeAndAfter, WholeModel };

  kUndoEditScope(kClassUndoStack &stack, const kModelWindowAccess &window, const QString &description,
                 Kind kind = BeforeAndAfter);
  ~kUndoEditScope();
  kUndoEditScope(const kUndoEditScope &) = delete;
  kUndoEditScope &operator=(const kUndoEditScope &) = delete;

 private:
  kClassUndoStack &stack_;
  const kModelWindowAccess &window_;
};
