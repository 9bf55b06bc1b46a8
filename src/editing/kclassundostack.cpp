#include "kclassundostack.h"

#include "kmodelwindowaccess.h"

kClassUndoStack::kClassUndoStack() { Clear(); }

void kClassUndoStack::Clear()
{
  count_ = 0;
  current_ = -1;
  slots_.clear();
}

void kClassUndoStack::DropOldestWhenFull()
{
  // The history keeps its newest states rather than being thrown away.
  if (count_ < kMaxSlots)
    return;
  slots_.erase(slots_.begin());
  --count_;
  if (current_ > 0)
    --current_;
}

void kClassUndoStack::PushBeforeEdit(const kModelWindowAccess &window, const QString &description)
{
  if (count_ == 0) {
    slots_.emplace_back();
    slots_.back().Capture(window, QStringLiteral("Original model"));
    current_ = 0;
    count_ = 1;
    return;
  }
  if (current_ != count_ - 1) {
    // After an undo the undone states stay reachable behind the new one.
    DropOldestWhenFull();
    ++count_;
    slots_.emplace_back();
  }
  slots_[std::size_t(count_ - 1)].Capture(window, description);
  current_ = count_ - 1;
}

void kClassUndoStack::PushAfterEdit(const kModelWindowAccess &window)
{
  DropOldestWhenFull();
  slots_.emplace_back();
  slots_.back().Capture(window, QStringLiteral("Last model"));
  current_ = count_;
  ++count_;
}

kClassUndoStack::StepResult kClassUndoStack::RestoreCurrent(kModelWindowAccess &window)
{
  switch (slots_[std::size_t(current_)].Restore(window)) {
    case kClassUndo::RestoreResult::Restored: return StepResult::Restored;
    case kClassUndo::RestoreResult::OtherModel: return StepResult::OtherModel;
    case kClassUndo::RestoreResult::Failed: break;
  }
  return StepResult::Failed;
}

kClassUndoStack::StepResult kClassUndoStack::Undo(kModelWindowAccess *window)
{
  if (!window || count_ < 2)
    return StepResult::Nothing;
  const int was = current_;
  current_ = current_ > 0 ? current_ - 1 : 0;
  const StepResult result = RestoreCurrent(*window);
  // A step that could not be applied stays to be undone.
  if (result == StepResult::Failed)
    current_ = was;
  return result;
}

kClassUndoStack::StepResult kClassUndoStack::Redo(kModelWindowAccess *window)
{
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
  else if (stack_.GetCount() == 0)
    stack_.PushAfterEdit(window_);
}

kUndoEditScope::~kUndoEditScope() { stack_.PushAfterEdit(window_); }
