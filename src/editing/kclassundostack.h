#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "kclassundo.h"

class kModelWindowAccess;

// Undo and redo of whole-model snapshots. Every editing command captures
// the window before and after its change (kUndoEditScope brackets both);
// undo and redo bring the window and its rows back to a slot. Slots are
// stored as they are taken; at the limit the oldest one is dropped.
//
// The snapshots before and after one edit make a step. A step whose window
// ends as it began (a command refused by a limit, a rule, a lost claim or a
// failed transaction, or one that changed nothing a restore brings back)
// leaves the stack as the edit found it: its count, its current slot, the
// slot the before-state was written over and what redo would bring back.
class kClassUndoStack {
 public:
  static constexpr int kMaxSlots = 300;

  enum class StepResult { Nothing, Restored, OtherModel, Failed };

  kClassUndoStack();

  int GetCount() const { return count_; }
  int GetCurrent() const { return current_; }
  bool CanUndo() const { return current_ > 0; }
  bool CanRedo() const { return count_ > 0 && count_ - current_ > 1; }

  // Opens a step. A step still open (a before-state whose after never
  // came) stays in the history as it was taken.
  void PushBeforeEdit(const kModelWindowAccess &window, const QString &description);
  // Closes the open step, if any: it is kept only when the window changed.
  void PushAfterEdit(const kModelWindowAccess &window);
  // Opens the step of a command that reformats the whole model: the state
  // before it becomes the first slot of an empty stack. Inside another
  // edit's open step it opens nothing: its after-snapshot closes that step.
  void OpenWholeModelEdit(const kModelWindowAccess &window);
  // The window is the one open now (found again by the caller on every
  // call); null does nothing.
  StepResult Undo(kModelWindowAccess *window);
  StepResult Redo(kModelWindowAccess *window);
  void Clear();

  // The slot's snapshot (0 .. GetCount() - 1).
  const kClassUndo &Slot(int index) const { return slots_[std::size_t(index)]; }

 private:
  // What an open step found, to put back when it comes to nothing.
  struct Found {
    Found(int count, int current) : count(count), current(current) {}
    int count = 0;
    int current = -1;
    // The slot the before-state was written over, and the oldest slot
    // dropped to make room for it.
    std::optional<kClassUndo> overwritten;
    std::optional<kClassUndo> dropped;
    // The state before the edit when no slot holds it.
    std::optional<kClassUndo> before;
  };

  // The first slot of an empty stack, current.
  void CaptureFirst(const kModelWindowAccess &window, const QString &description);
  std::optional<kClassUndo> DropOldestWhenFull();
  void PutBack(Found &found);
  StepResult RestoreCurrent(kModelWindowAccess &window);

  int count_ = 0;
  int current_ = -1;
  std::vector<kClassUndo> slots_;
  std::optional<Found> open_;
};

// One gesture, one undo step: the snapshot before the edit when the scope
// opens, the one after it when the scope closes, whatever path leaves it;
// an edit that changed nothing leaves the stack as it found it.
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
