#include "editingfixture.h"
#include "kclassundostack.h"

// The stack's slots and position through pushes, undos and redos, with one
// object whose left edge tells the states apart.

namespace {

using editingtest::EditingTest;

class UndoStack : public EditingTest {
 protected:
  void SetUp() override
  {
    EditingTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    box = window->AddObject(10, 10, 40, QStringLiteral("Caixa"));
    ASSERT_NE(box, nullptr);
    boxOcc = box->cObjectOccID;
  }
  int Left() const
  {
    const comTObj *o = window->ObjectByOcc(boxOcc);
    return o ? o->Left : -1;
  }
  QString Summary() const
  {
    QStringList parts;
    for (int i = 0; i < stack.GetCount(); ++i) {
      const kClassUndo &s = stack.Slot(i);
      parts.append(s.Description + QLatin1Char(':') +
                   (s.Objects.empty() ? QStringLiteral("-") : QString::number(s.Objects.front().Left)));
    }
    return parts.join(QLatin1Char('|'));
  }
  // One gesture: the object moves to the new left inside a bracket.
  void Edit(const QString &description, int left)
  {
    kUndoEditScope scope(stack, *window, description);
    window->ObjectByOcc(boxOcc)->Left = left;
  }

  kClassUndoStack stack;
  comTObj *box = nullptr;
  QString boxOcc;
};

enum class Op { Before, Edit, Undo, Redo, Clear };

struct Step {
  Op op;
  const char *description;
  int left;  // Edit: the new left
  int count;
  int current;
  int shownLeft;
  bool canUndo;
  bool canRedo;
  const char *slots;
};

TEST_P(UndoStack, StateAfterEachStep)
{
  const Step steps[] = {
      // The first push stores "Original model" whatever the description.
      {Op::Before, "Move", 0, 1, 0, 10, false, false, "Original model:10"},
      {Op::Clear, "", 0, 0, -1, 10, false, false, ""},
      // A bracketed edit on an empty stack.
      {Op::Edit, "Move", 20, 2, 1, 20, true, false, "Original model:10|Last model:20"},
      {Op::Undo, "", 0, 2, 0, 10, false, true, "Original model:10|Last model:20"},
      {Op::Redo, "", 0, 2, 1, 20, true, false, "Original model:10|Last model:20"},
      {Op::Redo, "", 0, 2, 1, 20, true, false, "Original model:10|Last model:20"},
      // A second edit overwrites "Last model" with its before-state.
      {Op::Edit, "Move again", 30, 3, 2, 30, true, false, "Original model:10|Move again:20|Last model:30"},
      // Undo, then a new edit: the undone state stays reachable.
      {Op::Undo, "", 0, 3, 1, 20, true, true, "Original model:10|Move again:20|Last model:30"},
      {Op::Edit, "Third", 40, 5, 4, 40, true, false,
       "Original model:10|Move again:20|Last model:30|Third:20|Last model:40"},
      {Op::Undo, "", 0, 5, 3, 20, true, true, "Original model:10|Move again:20|Last model:30|Third:20|Last model:40"},
      {Op::Undo, "", 0, 5, 2, 30, true, true, "Original model:10|Move again:20|Last model:30|Third:20|Last model:40"},
      {Op::Undo, "", 0, 5, 1, 20, true, true, "Original model:10|Move again:20|Last model:30|Third:20|Last model:40"},
      {Op::Undo, "", 0, 5, 0, 10, false, true, "Original model:10|Move again:20|Last model:30|Third:20|Last model:40"},
      // Undo at the bottom restores slot 0 again.
      {Op::Undo, "", 0, 5, 0, 10, false, true, "Original model:10|Move again:20|Last model:30|Third:20|Last model:40"},
  };
  int n = 0;
  for (const Step &s : steps) {
    SCOPED_TRACE(n++);
    switch (s.op) {
      case Op::Before: stack.PushBeforeEdit(*window, QLatin1String(s.description)); break;
      case Op::Edit: Edit(QLatin1String(s.description), s.left); break;
      case Op::Undo: stack.Undo(window.get()); break;
      case Op::Redo: stack.Redo(window.get()); break;
      case Op::Clear: stack.Clear(); break;
    }
    EXPECT_EQ(stack.GetCount(), s.count);
    EXPECT_EQ(stack.GetCurrent(), s.current);
    EXPECT_EQ(Left(), s.shownLeft);
    EXPECT_EQ(stack.CanUndo(), s.canUndo);
    EXPECT_EQ(stack.CanRedo(), s.canRedo);
    EXPECT_EQ(Summary(), QLatin1String(s.slots));
  }
}

TEST_P(UndoStack, UndoWithOneSlotOrNoWindowDoesNothing)
{
  stack.PushBeforeEdit(*window, QStringLiteral("Move"));
  window->ObjectByOcc(boxOcc)->Left = 99;
  EXPECT_EQ(stack.Undo(window.get()), kClassUndoStack::StepResult::Nothing);
  EXPECT_EQ(Left(), 99);
  Edit(QStringLiteral("Move"), 50);
  EXPECT_EQ(stack.Undo(nullptr), kClassUndoStack::StepResult::Nothing);
  EXPECT_EQ(stack.GetCurrent(), 1);
}

TEST_P(UndoStack, FullStackDropsTheOldestSlotAndKeepsTheRest)
{
  // 299 edits fill the 300 slots.
  for (int i = 1; i <= 299; ++i)
    Edit(QStringLiteral("Move %1").arg(i), 100 + i);
  ASSERT_EQ(stack.GetCount(), kClassUndoStack::kMaxSlots);
  EXPECT_EQ(stack.Slot(0).Description, QStringLiteral("Original model"));
  EXPECT_EQ(stack.Slot(1).Description, QStringLiteral("Move 2"));

  Edit(QStringLiteral("Move 300"), 400);
  EXPECT_EQ(stack.GetCount(), kClassUndoStack::kMaxSlots);
  EXPECT_EQ(stack.GetCurrent(), kClassUndoStack::kMaxSlots - 1);
  EXPECT_EQ(stack.Slot(0).Description, QStringLiteral("Move 2"));
  EXPECT_EQ(stack.Slot(0).Objects.front().Left, 101);
  EXPECT_EQ(stack.Slot(299).Description, QStringLiteral("Last model"));
  EXPECT_EQ(stack.Slot(299).Objects.front().Left, 400);

  // The kept history still walks back step by step.
  ASSERT_EQ(stack.Undo(window.get()), kClassUndoStack::StepResult::Restored);
  EXPECT_EQ(Left(), 399);
  for (int i = 0; i < 400; ++i)
    stack.Undo(window.get());
  EXPECT_EQ(stack.GetCurrent(), 0);
  EXPECT_EQ(Left(), 101);

  // After an undo at the limit the new before-state still finds a slot.
  Edit(QStringLiteral("After undo"), 7);
  EXPECT_EQ(stack.GetCount(), kClassUndoStack::kMaxSlots);
  EXPECT_EQ(stack.Slot(298).Description, QStringLiteral("After undo"));
  EXPECT_EQ(stack.Slot(299).Objects.front().Left, 7);
}

TEST_P(UndoStack, WholeModelBracketPushesAfterFirstOnlyOnAnEmptyStack)
{
  {
    kUndoEditScope scope(stack, *window, QString(), kUndoEditScope::WholeModel);
    window->ObjectByOcc(boxOcc)->Left = 60;
  }
  EXPECT_EQ(Summary(), QStringLiteral("Last model:10|Last model:60"));
  {
    kUndoEditScope scope(stack, *window, QString(), kUndoEditScope::WholeModel);
    window->ObjectByOcc(boxOcc)->Left = 70;
  }
  EXPECT_EQ(Summary(), QStringLiteral("Last model:10|Last model:60|Last model:70"));
  stack.Undo(window.get());
  EXPECT_EQ(Left(), 60);
}

TEST_P(UndoStack, EarlyReturnInsideTheBracketStillPushesTheAfterState)
{
  const auto command = [&]() {
    kUndoEditScope scope(stack, *window, QStringLiteral("Move"));
    window->ObjectByOcc(boxOcc)->Left = 33;
    return false;  // a failed step ends the command early
  };
  EXPECT_FALSE(command());
  EXPECT_EQ(Summary(), QStringLiteral("Original model:10|Last model:33"));
}

// A step whose window ends as it began (a command refused after its step
// opened) leaves the stack as it found it: its slots with their contents and
// descriptions, its current slot and what redo brings back, wherever the
// before-state went (slot 0 of an empty stack, over the last slot, after
// the undone ones, past the limit), in both forms of step.
TEST_P(UndoStack, AStepThatChangesNothingLeavesTheStackAsItFoundIt)
{
  const auto refused = [&](kUndoEditScope::Kind kind) {
    kUndoEditScope scope(stack, *window, QStringLiteral("Refused"), kind);
    // Moved and put back, as a refused command's rollback does.
    const int was = Left();
    window->ObjectByOcc(boxOcc)->Left = 999;
    window->ObjectByOcc(boxOcc)->Left = was;
  };
  const struct {
    const char *name;
    std::function<void()> arrange;
  } cases[] = {
      {"empty", [] {}},
      {"at the tip", [&] { Edit(QStringLiteral("Move"), 30); }},
      {"after an undo",
       [&] {
         Edit(QStringLiteral("Move"), 30);
         Edit(QStringLiteral("Move again"), 40);
         stack.Undo(window.get());
       }},
      {"after an undo at the limit",
       [&] {
         for (int i = 1; i <= 299; ++i)
           Edit(QStringLiteral("Move %1").arg(i), 100 + i);
         stack.Undo(window.get());
       }},
  };
  for (const kUndoEditScope::Kind kind : {kUndoEditScope::BeforeAndAfter, kUndoEditScope::WholeModel}) {
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(c.name) + (kind == kUndoEditScope::WholeModel ? " / whole model" : ""));
      stack.Clear();
      window->ObjectByOcc(boxOcc)->Left = 20;
      c.arrange();
      const QString slots = Summary();
      const int count = stack.GetCount(), current = stack.GetCurrent(), left = Left();
      const bool canUndo = stack.CanUndo(), canRedo = stack.CanRedo();
      // What the slots hold, not their descriptions alone.
      std::vector<int> lefts;
      for (int i = 0; i < count; ++i)
        lefts.push_back(stack.Slot(i).Objects.front().Left);
      refused(kind);
      EXPECT_EQ(Left(), left);
      EXPECT_EQ(Summary(), slots);
      EXPECT_EQ(stack.GetCount(), count);
      EXPECT_EQ(stack.GetCurrent(), current);
      EXPECT_EQ(stack.CanUndo(), canUndo);
      EXPECT_EQ(stack.CanRedo(), canRedo);
      for (int i = 0; i < count; ++i)
        EXPECT_EQ(stack.Slot(i).Objects.front().Left, lefts[std::size_t(i)]) << i;
    }
  }
  // After the undo, the next undo and redo walk as they would have.
  stack.Clear();
  window->ObjectByOcc(boxOcc)->Left = 20;
  Edit(QStringLiteral("Move"), 30);
  Edit(QStringLiteral("Move again"), 40);
  stack.Undo(window.get());
  refused(kUndoEditScope::BeforeAndAfter);
  ASSERT_EQ(stack.Undo(window.get()), kClassUndoStack::StepResult::Restored);
  EXPECT_EQ(Left(), 20);
  ASSERT_EQ(stack.Redo(window.get()), kClassUndoStack::StepResult::Restored);
  EXPECT_EQ(Left(), 30);
  ASSERT_EQ(stack.Redo(window.get()), kClassUndoStack::StepResult::Restored);
  EXPECT_EQ(Left(), 40);
}

// The selection alone is no change; a place, a size or a colour is.
TEST_P(UndoStack, AStepKeepsItsSlotsOnlyForWhatARestoreBringsBack)
{
  Edit(QStringLiteral("Move"), 30);
  const struct {
    const char *name;
    std::function<void(comTObj &)> change;
    bool kept;
  } cases[] = {
      {"selection", [](comTObj &o) { o.FSetcSelected(!o.cSelected); }, false},
      {"place", [](comTObj &o) { o.Top += 16; }, true},
      {"size", [](comTObj &o) { o.cResize(o.cMetaWidth + 32, o.cMetaHeight, o.cMetaLane); }, true},
      {"colour", [](comTObj &o) { o.cColor = 0x00123456; }, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const int count = stack.GetCount();
    const QString slots = Summary();
    {
      kUndoEditScope scope(stack, *window, QLatin1String(c.name));
      c.change(*window->ObjectByOcc(boxOcc));
    }
    if (c.kept) {
      EXPECT_EQ(stack.GetCount(), count + 1);
      EXPECT_EQ(stack.Slot(stack.GetCount() - 2).Description, QLatin1String(c.name));
    } else {
      EXPECT_EQ(Summary(), slots);
    }
  }
}

TEST_P(UndoStack, SnapshotsHoldOnlyWhatWasCaptured)
{
  Edit(QStringLiteral("Move"), 20);
  EXPECT_EQ(stack.Slot(0).Objects.capacity(), 1u);
  EXPECT_EQ(stack.Slot(0).Connectors.capacity(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Backends, UndoStack, testing::Values(repotest::Backend::Sqlite, repotest::Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
