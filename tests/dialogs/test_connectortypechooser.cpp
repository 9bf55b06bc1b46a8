/*
 * Tests the dialog that picks a connector type for two objects, and the routine around it that
 * decides whether to show it at all. The tests share one SQLite methodology but make a new chooser
 * each, or one per case, because the chooser remembers repeats between calls. ChooserUser answers
 * the modal dialog in the user's place and records what it saw. The expected types come from the
 * rules written by RelDlgDb::Build, where a list row stands for a rule's place in the order.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollBar>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>

#include "forminsertconnection.h"
#include "reldlgtestdb.h"

using namespace reldlgtest;

namespace {

// The first call builds the database and later calls return the same one. The tests here only read
// its methodology, so they do not depend on the order they run in.
RelDlgDb &SharedDb()
{
  // Kept to the end of the process: a connection closed after the
  // application object is gone would crash the exit.
  static RelDlgDb *db = [] {
    auto *made = new RelDlgDb(QStringLiteral("reldlg-chooser"));
    EXPECT_TRUE(made->Build(Backend::Sqlite, QStringLiteral("reldlg_chooser")));
    return made;
  }();
  return *db;
}

// Makes an object in memory without a database row. Type and model id matter most to these tests:
// the type pair selects the rules, and the model id is part of what a repeat is tied to.
std::unique_ptr<comTObj> Obj(std::uint8_t type, const QString &model, const QString &name)
{
  auto o = std::make_unique<comTObj>();
  o->cObjectType = type;
  o->cObjOccType = type;
  o->cModelID = model;
  o->cName = name;
  o->cColor = 0x66FFFF;
  return o;
}

// What the user does in the shown chooser: pick a list row (-1 cancels),
// optionally ticking "repeat" first. Records what was offered.
struct ChooserUser {
  int row = 0;
  bool tick = false;
  // Counts the dialogs over the life of this user, not per call, so a count that stays the same
  // proves that a call was answered without asking.
  int shown = 0;
  std::vector<std::uint8_t> offered;
  int preselected = -1;
  int listHeight = 0;
  bool repeatBoxAfter = false;

  // The returned runner holds a pointer to this object, so the user must outlive it; the tests
  // declare the user first. Row and tick are read when a dialog appears, so a test can change them
  // between calls under the same runner.
  zorvtest::ScopedModalRunner Runner()
  {
    return zorvtest::ScopedModalRunner([this](QDialog &d) {
      // The cast is unchecked: while this runner is active, the chooser must be the only modal
      // dialog shown.
      auto &dlg = static_cast<TfrmInsertConnection &>(d);
      ++shown;
      dlg.FormActivate();
      // What was offered is recorded before the pick, so the preselected row is the dialog's own
      // choice and not the user's.
      offered = dlg.OfferedTypes();
      preselected = dlg.lboCxnType->currentRow();
      listHeight = dlg.lboCxnType->height();
      if (row < 0) {
        dlg.actCloseExecute();
      } else {
        dlg.lboCxnType->setCurrentRow(row);
        dlg.ckbRepeat->setChecked(tick);
        dlg.actSaveExecute();
      }
      // Read after the action, so it also shows a tick that the dialog set by itself, as after a
      // third identical choice.
      repeatBoxAfter = dlg.ckbRepeat->isChecked();
      return d.result();
    });
  }
};

}  // namespace

TEST(ConnectorTypeChooser, ListHeightFollowsTheEntriesAndScrollsFromTen)
{
  // Up to two entries share the smallest height, 33. The height then grows to 140 at nine entries
  // and falls back to 111, the height for seven, from ten on, where the list scrolls.
  const std::vector<std::pair<int, int>> table = {{0, 33},  {1, 33},  {2, 33},  {3, 49},  {4, 64},  {5, 80},
                                                  {6, 96},  {7, 111}, {8, 127}, {9, 140}, {10, 111}, {15, 111}};
  for (const auto &[entries, height] : table)
    EXPECT_EQ(TfrmInsertConnection::ListHeightFor(entries), height) << entries;

  RelDlgDb &db = SharedDb();
  FakeConnection connection;
  TfrmInsertConnection dlg(db.methodology, &connection);
  auto a = Obj(30, QStringLiteral("M1"), QStringLiteral("a")), b = Obj(11, QStringLiteral("M1"), QStringLiteral("b"));
  ASSERT_TRUE(dlg.PrepareForObjects(*a, *b, 50));
  int lastFormHeight = dlg.height();
  for (int n = 1; n <= 12; ++n) {
    dlg.AddConnectorType(std::uint8_t(100 + n), n == 1);
    dlg.FitToList();
    EXPECT_EQ(dlg.lboCxnType->height(), TfrmInsertConnection::ListHeightFor(n));
    // The destiny panel sits 11 pixels below the list, the form follows.
    EXPECT_EQ(dlg.pnlNameDestiny->y(), dlg.lboCxnType->y() + dlg.lboCxnType->height() + 11);
    // The panel keeps the same margin above and below, so the form is as high as the panel plus
    // twice its top offset.
    EXPECT_EQ(dlg.height(), dlg.pnlForm->height() + 2 * dlg.pnlForm->y());
    // One and two entries have equal heights, and the step from nine to ten shrinks from 140 to
    // 111, so growth is expected from 3 to 9 only.
    if (n >= 3 && n <= 9)
      EXPECT_GT(dlg.height(), lastFormHeight) << n;
    lastFormHeight = dlg.height();
    // Whole rows below ten entries: the list shows no scroll bar.
    dlg.show();
    // Lets Qt handle the pending show and layout events before the scroll bar is looked at.
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.lboCxnType->verticalScrollBar()->isVisible(), n >= 10) << n;
    dlg.hide();
  }
}

// The model window's routine, one row per case, in a fresh chooser each.
TEST(ConnectorTypeChooser, RoutineAnswersByTheRulesOfThePair)
{
  RelDlgDb &db = SharedDb();
  struct Case {
    const char *what;
    int modelType;
    int origin, destiny;
    int row;  // the user's pick, -1 cancels
    int expected;
    int shown;
    std::vector<std::uint8_t> offered;
  };
  // The rules give the answers: model type 20 has a rule from 11 to 13 but none back, so the first
  // case finds nothing and the second answers 5 unasked. With two rules the dialog appears, and
  // row 0 or 1 means 6 or 7. Row 14 of the fifteen types from 101 is 115. An empty offered list
  // means it is not compared in full.
  const std::vector<Case> cases = {
      {"no rule", 20, 13, 11, 0, kNoConnectorType, 0, {}},
      {"one rule", 20, 11, 13, 0, 5, 0, {}},
      {"two rules, first preselected and taken", 20, 21, 11, 0, 6, 1, {6, 7}},
      {"two rules, second taken", 20, 21, 11, 1, 7, 1, {6, 7}},
      {"cancel", 20, 21, 11, -1, kConnectorTypeCancelled, 1, {6, 7}},
      {"fifteen rules, all offered", 50, 30, 11, 14, 115, 1, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FakeConnection connection;
    TfrmInsertConnection dlg(db.methodology, &connection);
    ChooserUser user;
    user.row = c.row;
    auto runner = user.Runner();
    auto o = Obj(std::uint8_t(c.origin), QStringLiteral("M1"), QStringLiteral("Origem"));
    auto d = Obj(std::uint8_t(c.destiny), QStringLiteral("M1"), QStringLiteral("Destino"));
    EXPECT_EQ(ChooseConnectorType(db.methodology, dlg, std::uint8_t(c.modelType), *o, *d, Skin()), c.expected);
    EXPECT_EQ(user.shown, c.shown);
    // Skipped for the fifteen types, whose count and two ends are checked further down instead.
    if (!c.offered.empty())
      EXPECT_EQ(user.offered, c.offered);
    if (c.shown) {
      EXPECT_EQ(user.preselected, 0);
      EXPECT_EQ(user.listHeight, TfrmInsertConnection::ListHeightFor(int(user.offered.size())));
    }
    if (std::string(c.what) == "fifteen rules, all offered") {
      ASSERT_EQ(user.offered.size(), 15u);
      EXPECT_EQ(user.offered.front(), 101);
      EXPECT_EQ(user.offered.back(), 115);
    }
    // A single choice without a tick must not start a repeat, and neither must an answer given
    // without the dialog.
    EXPECT_FALSE(dlg.RepeatOn());
  }
}

TEST(ConnectorTypeChooser, FailedConnectionCheckAnswersAsNoTypeAndShowsNothing)
{
  RelDlgDb &db = SharedDb();
  FakeConnection connection;
  connection.ok = false;
  TfrmInsertConnection dlg(db.methodology, &connection);
  ChooserUser user;
  auto runner = user.Runner();
  auto o = Obj(21, QStringLiteral("M1"), QStringLiteral("o")), d = Obj(11, QStringLiteral("M1"), QStringLiteral("d"));
  // This pair has two rules and would normally open the dialog, so the missing dialog is due to
  // the failed check. The answer is the same as for a pair without a rule.
  EXPECT_EQ(ChooseConnectorType(db.methodology, dlg, 20, *o, *d, Skin()), kNoConnectorType);
  EXPECT_EQ(user.shown, 0);
}

TEST(ConnectorTypeChooser, TickedRepeatHoldsForSameModelTypesAndDirectionOnly)
{
  RelDlgDb &db = SharedDb();
  FakeConnection connection;
  TfrmInsertConnection dlg(db.methodology, &connection);
  ChooserUser user;
  auto runner = user.Runner();
  auto pos = Obj(21, QStringLiteral("M1"), QStringLiteral("Cargo")), fn = Obj(11, QStringLiteral("M1"), QString::fromUtf8("Função"));
  auto fnOther = Obj(11, QStringLiteral("M2"), QStringLiteral("F2")), posOther = Obj(21, QStringLiteral("M2"), QStringLiteral("C2"));

  user.row = 1;
  user.tick = true;
  // Model type 50 offers 8 and 9 from 21 to 11, so row 1 is 9.
  EXPECT_EQ(ChooseConnectorType(db.methodology, dlg, 50, *pos, *fn, Skin()), 9);
  EXPECT_TRUE(dlg.RepeatOn());
  EXPECT_EQ(user.shown, 1);

  // Same model, types and direction: no dialog.
  EXPECT_EQ(ChooseConnectorType(db.methodology, dlg, 50, *pos, *fn, Skin()), 9);
  EXPECT_EQ(user.shown, 1);
  // Another model: asked anew (the repeated pair is keyed by the model id).
  EXPECT_EQ(dlg.GetRepeatedConnectorType(*posOther, *fnOther), 0);
  // The reverse direction is decided anew, and a dialog shown ends the repeat.
  user.tick = false;
  user.row = 0;
  // From 11 to 21 the types are 6 and 7, so row 0 gives 6. An answer of 9 would mean that the
  // repeat had ignored the direction.
  EXPECT_EQ(ChooseConnectorType(db.methodology, dlg, 50, *fn, *pos, Skin()), 6);
  EXPECT_EQ(user.shown, 2);
  EXPECT_FALSE(dlg.RepeatOn());
  // The first pair is asked about again: its repeat is gone for good, not merely set aside while
  // the other direction was handled.
  EXPECT_EQ(dlg.GetRepeatedConnectorType(*pos, *fn), 0);
}

TEST(ConnectorTypeChooser, SingleTypePairAndCancelEndARepeat)
{
  RelDlgDb &db = SharedDb();
  FakeConnection connection;
  TfrmInsertConnection dlg(db.methodology, &connection);
  ChooserUser user;
  auto runner = user.Runner();
  auto pos = Obj(21, QStringLiteral("M1"), QStringLiteral("C")), fn = Obj(11, QStringLiteral("M1"), QStringLiteral("F"));
  auto ev = Obj(13, QStringLiteral("M1"), QStringLiteral("E"));
  user.row = 0;
  user.tick = true;
  EXPECT_EQ(ChooseConnectorType(db.methodology, dlg, 20, *pos, *fn, Skin()), 6);
  ASSERT_TRUE(dlg.RepeatOn());
  // From 11 to 13 there is one rule, so 5 is answered without a dialog, and that alone ends the
  // repeat of the previous pair.
  EXPECT_EQ(ChooseConnectorType(db.methodology, dlg, 20, *fn, *ev, Skin()), 5);
  EXPECT_FALSE(dlg.RepeatOn());

  EXPECT_EQ(ChooseConnectorType(db.methodology, dlg, 20, *pos, *fn, Skin()), 6);
  ASSERT_TRUE(dlg.RepeatOn());
  // With the repeat still on, the next call would answer 6 without a dialog and there would be
  // nothing to cancel.
  dlg.ClearRepeat();
  user.row = -1;
  EXPECT_EQ(ChooseConnectorType(db.methodology, dlg, 20, *pos, *fn, Skin()), kConnectorTypeCancelled);
  EXPECT_FALSE(dlg.RepeatOn());
  EXPECT_FALSE(dlg.ChosenType().has_value());
}

// Runs the same clicks in two model types. Row 1 is picked without a tick, which gives 9 in model
// type 50 and 7 in 20; the third equal choice turns the repeat on in 50 but not in 20.
TEST(ConnectorTypeChooser, ThirdIdenticalChoiceSwitchesRepeatOnOutsideTheAllocationTypes)
{
  RelDlgDb &db = SharedDb();
  struct Case {
    int modelType;
    bool repeats;
  };
  for (const Case c : {Case{50, true}, Case{20, false}}) {
    SCOPED_TRACE(c.modelType);
    FakeConnection connection;
    TfrmInsertConnection dlg(db.methodology, &connection);
    ChooserUser user;
    auto runner = user.Runner();
    auto pos = Obj(21, QStringLiteral("M1"), QStringLiteral("C")), fn = Obj(11, QStringLiteral("M1"), QStringLiteral("F"));
    user.row = 1;
    for (int i = 1; i <= 2; ++i) {
      ChooseConnectorType(db.methodology, dlg, std::uint8_t(c.modelType), *pos, *fn, Skin());
      EXPECT_FALSE(dlg.RepeatOn()) << i;
    }
    const int third = ChooseConnectorType(db.methodology, dlg, std::uint8_t(c.modelType), *pos, *fn, Skin());
    EXPECT_EQ(dlg.RepeatOn(), c.repeats);
    EXPECT_EQ(user.repeatBoxAfter, c.repeats);
    EXPECT_EQ(user.shown, 3);
    const int fourth = ChooseConnectorType(db.methodology, dlg, std::uint8_t(c.modelType), *pos, *fn, Skin());
    EXPECT_EQ(fourth, third);
    // With the repeat on, the fourth call is answered without a dialog and the count stays at 3;
    // otherwise the user is asked a fourth time.
    EXPECT_EQ(user.shown, c.repeats ? 3 : 4);
  }
}

TEST(ConnectorTypeChooser, ChoicesInDifferentModelsOrPairsDoNotCountAsRepeated)
{
  RelDlgDb &db = SharedDb();
  FakeConnection connection;
  TfrmInsertConnection dlg(db.methodology, &connection);
  ChooserUser user;
  auto runner = user.Runner();
  auto p1 = Obj(21, QStringLiteral("M1"), QStringLiteral("C")), f1 = Obj(11, QStringLiteral("M1"), QStringLiteral("F"));
  auto p2 = Obj(21, QStringLiteral("M2"), QStringLiteral("C")), f2 = Obj(11, QStringLiteral("M2"), QStringLiteral("F"));
  user.row = 0;
  ChooseConnectorType(db.methodology, dlg, 50, *p1, *f1, Skin());
  ChooseConnectorType(db.methodology, dlg, 50, *p2, *f2, Skin());
  ChooseConnectorType(db.methodology, dlg, 50, *p1, *f1, Skin());
  // Type 8 was chosen three times, but just twice for the pair in M1, so no repeat starts.
  EXPECT_FALSE(dlg.RepeatOn());
  user.row = 1;  // same pair and model, another type
  ChooseConnectorType(db.methodology, dlg, 50, *p1, *f1, Skin());
  ChooseConnectorType(db.methodology, dlg, 50, *p1, *f1, Skin());
  EXPECT_FALSE(dlg.RepeatOn());
  // Type 9 now comes for the third time in a row for this pair and model. The earlier choices of 8
  // did not count towards it, or the repeat would have started sooner.
  ChooseConnectorType(db.methodology, dlg, 50, *p1, *f1, Skin());
  EXPECT_TRUE(dlg.RepeatOn());
}

TEST(ConnectorTypeChooser, ScreenshotShowsNamesTypesAndRepeat)
{
  RelDlgDb &db = SharedDb();
  FakeConnection connection;
  TfrmInsertConnection dlg(db.methodology, &connection);
  // The name holds quotation marks and a line break, and the other an emoji, to show how the
  // panels cope with such text.
  auto o = Obj(30, QStringLiteral("M1"), QString::fromUtf8("Sistema de gestão \"ERP\"\r\nfinanceiro")), d = Obj(11, QStringLiteral("M1"), QString::fromUtf8("Aprovar pagamento 😀"));
  o->cColor = 0x404080;
  ASSERT_TRUE(dlg.PrepareForObjects(*o, *d, 50));
  // Types are added directly, without the routine, and the first is flagged as selected, which is
  // why row 0 is expected to be current.
  for (int c = 101; c <= 105; ++c)
    dlg.AddConnectorType(std::uint8_t(c), c == 101);
  dlg.ApplySkinColors(Skin());
  zorvtest::ShowForTest(dlg);
  // The line break has become one space, and two spaces stand before the name.
  EXPECT_EQ(dlg.pnlNameOrigin->text(), QString::fromUtf8("  Sistema de gestão \"ERP\" financeiro"));
  EXPECT_EQ(dlg.lboCxnType->count(), 5);
  EXPECT_EQ(dlg.lboCxnType->currentRow(), 0);
  EXPECT_FALSE(SaveScreenshot(dlg, QStringLiteral("dialog_insertconnection")).isEmpty());
  dlg.hide();
}
