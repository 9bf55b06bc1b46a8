/*
 * Keeps a line of model snapshots and moves a current position along it. An edit runs
 * PushBeforeEdit or OpenWholeModelEdit, then the change, then PushAfterEdit; open_ carries between
 * them what the stack looked like, so that PutBack can reverse a step that changed nothing. count_
 * matches the length of slots_ between calls, and current_ is -1 only while the stack is empty.
 */
#include "kclassundostack.h"

#include <utility>

#include "kmodelwindowaccess.h"

kClassUndoStack::kClassUndoStack() { Clear(); }

void kClassUndoStack::Clear()
{
  count_ = 0;
  current_ = -1;
  slots_.clear();
  open_.reset();
}

std::optional<kClassUndo> kClassUndoStack::DropOldestWhenFull()
{
  // The history keeps its newest states rather than being thrown away.
  if (count_ < kMaxSlots)
    return std::nullopt;
  // Moved out before the erase, so an open step can put it back. current_ goes down with the
  // indexes and keeps pointing at the same snapshot, unless that was the oldest one itself.
  std::optional<kClassUndo> oldest(std::move(slots_.front()));
  slots_.erase(slots_.begin());
  --count_;
  if (current_ > 0)
    --current_;
  return oldest;
}

void kClassUndoStack::CaptureFirst(const kModelWindowAccess &window, const QString &description)
{
  slots_.emplace_back();
  slots_.back().Capture(window, description);
  current_ = 0;
  count_ = 1;
}

// On an empty stack the first edit gives slot 0 before and slot 1 after. The next edit rewrites
// slot 1 with its own before-state and adds slot 2, so neighbouring edits share a slot.
void kClassUndoStack::PushBeforeEdit(const kModelWindowAccess &window, const QString &description)
{
  Found found{count_, current_};
  if (count_ == 0) {
    CaptureFirst(window, QStringLiteral("Original model"));
  } else if (current_ != count_ - 1) {
    // After an undo the undone states stay reachable behind the new one.
    found.dropped = DropOldestWhenFull();
    ++count_;
    slots_.emplace_back();
    slots_.back().Capture(window, description);
    current_ = count_ - 1;
  } else {
    // Written over the last slot, which is kept until the step is closed.
    kClassUndo before;
    before.Capture(window, description);
    found.overwritten = std::exchange(slots_.back(), std::move(before));
  }
  open_ = std::move(found);
}

void kClassUndoStack::OpenWholeModelEdit(const kModelWindowAccess &window)
{
  if (open_)
    return;
  Found found{count_, current_};
  if (count_ == 0) {
    CaptureFirst(window, QStringLiteral("Last model"));
  } else {
    // Kept outside slots_ because this kind of step adds no before-slot to a stack that already
    // has one; PushAfterEdit compares against it.
    found.before.emplace();
    found.before->Capture(window, QString());
  }
  open_ = std::move(found);
}

void kClassUndoStack::PushAfterEdit(const kModelWindowAccess &window)
{
  kClassUndo after;
  after.Capture(window, QStringLiteral("Last model"));
  if (open_) {
    Found found = std::move(*open_);
    open_.reset();
    // Without a separate before-state, the opening call has left current_ on the slot that holds
    // it. The reference points into slots_, so the comparison must come before PutBack or a push
    // changes the vector.
    const kClassUndo &before = found.before ? *found.before : slots_[std::size_t(current_)];
    if (after.SameState(before)) {
      PutBack(found);
      return;
    }
  }
  DropOldestWhenFull();
  slots_.push_back(std::move(after));
  // count_ is still the old length here, which is the index of the new last slot: at 300 slots the
  // drop leaves 299, and the new one lands at 299.
  current_ = count_;
  ++count_;
}

void kClassUndoStack::PutBack(Found &found)
{
  // What the step added goes; what it wrote over or dropped comes back.
  slots_.resize(std::size_t(found.count - (found.dropped ? 1 : 0)));
  if (found.dropped)
    slots_.insert(slots_.begin(), std::move(*found.dropped));
  if (found.overwritten)
    slots_.back() = std::move(*found.overwritten);
  count_ = found.count;
  current_ = found.current;
}

kClassUndoStack::StepResult kClassUndoStack::RestoreCurrent(kModelWindowAccess &window)
{
  // Needs current_ inside slots_; Undo and Redo check that before they call.
  switch (slots_[std::size_t(current_)].Restore(window)) {
    case kClassUndo::RestoreResult::Restored: return StepResult::Restored;
    case kClassUndo::RestoreResult::OtherModel: return StepResult::OtherModel;
    case kClassUndo::RestoreResult::Failed: break;
  }
  return StepResult::Failed;
}

kClassUndoStack::StepResult kClassUndoStack::Undo(kModelWindowAccess *window)
{
  // Stepping ends an open step even when there is nothing to undo. A PushAfterEdit that comes
  // later then adds its snapshot without comparing.
  open_.reset();
  if (!window || count_ < 2)
    return StepResult::Nothing;
  const int was = current_;
  // At slot 0 the position stays and slot 0 is restored again.
  current_ = current_ > 0 ? current_ - 1 : 0;
  const StepResult result = RestoreCurrent(*window);
  // A step that could not be applied stays to be undone.
  if (result == StepResult::Failed)
    current_ = was;
  return result;
}

kClassUndoStack::StepResult kClassUndoStack::Redo(kModelWindowAccess *window)
{
  open_.reset();
  if (!window || count_ == 0 || count_ - current_ <= 1)
    return StepResult::Nothing;
  ++current_;
  const StepResult result = RestoreCurrent(*window);
  if (result == StepResult::Failed)
    --current_;
  return result;
}

kUndoEditScope::kUndoEditScope(kClassUndoStack &stack, const kModelWindowAccess &window, const QString &description,
                               Kind kind)
    : stack_(stack), window_(window)
{
  if (kind == BeforeAndAfter)
    stack_.PushBeforeEdit(window_, description);
  else
    stack_.OpenWholeModelEdit(window_);
}

// Stack and window are held by reference, so both must outlive the scope.
kUndoEditScope::~kUndoEditScope() { stack_.PushAfterEdit(window_); }
