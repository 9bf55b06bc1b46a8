// Aligning, centring, spacing and opening space as worked examples, and the
// consolidation of duplicate objects on both repositories.
#include "kzorvobjectformat.h"
#include "modelarrange.h"
#include "modeltestsupport.h"

using namespace modeltest;

namespace {

// Position and size in canvas pixels. At 100 % zoom a loaded box reads back with the same Left,
// Top, Width and Height, so the tables below can state plain pixel results.
struct Box {
  int x, y, w, h;
};

// Runs the arranging code on a bare window filled by hand, with no repository or opener. These
// tests therefore run once, while the consolidation tests further down run once per database
// backend.
class ArrangeGeometry : public testing::Test {
 protected:
  void SetUp() override
  {
    window = std::make_unique<TfrmModel>(host, nullptr);
    window->resize(800, 600);
  }
  // Loads one object the way a stored occurrence row is loaded, so position and size pass through
  // the window's own conversion. It is selected unless the caller says otherwise, because the
  // arranging commands work on the selection.
  comTObj *Obj(Box b, bool selected = true)
  {
    TfrmModel::ObjectRow row;
    row.objectType = row.occurrenceType = 11;
    row.modelPosition = QPoint(b.x, b.y);
    row.size = QPoint(b.w, b.h);
    // A fresh id for each object keeps boxes of the same type and size apart in the window.
    row.objectOccId = NewId("S");
    comTObj *o = window->LoadObjectOccurrence(row);
    if (selected)
      o->FSetcSelected(true);
    return o;
  }
  // Keeps the order of the boxes, so entry i of the result belongs to entry i of a case's expected
  // positions. The order also matters to the code under test where the first selected object in
  // the list becomes the reference.
  std::vector<comTObj *> Place(const std::vector<Box> &boxes)
  {
    std::vector<comTObj *> list;
    for (const Box &b : boxes)
      list.push_back(Obj(b));
    return list;
  }
  // Reads the positions back from the controls after a command, in the order of the list and not
  // from left to right. Spacing may chain the objects in another order than the table gives them.
  static std::vector<QPoint> Positions(const std::vector<comTObj *> &list)
  {
    std::vector<QPoint> out;
    for (const comTObj *o : list)
      out.emplace_back(o->Left, o->Top);
    return out;
  }
  // Declared before the window that is built on it, so it is destroyed after the window.
  FakeHost host;
  std::unique_ptr<TfrmModel> window;
};

// One set of boxes is aligned to each side in turn. Only the coordinate across the chosen edge may
// change: eRight gives lefts of 264 - 128 = 136, 264 - 192 = 72 and 264 - 64 = 200, and eBottom
// gives tops of 548 - 80 = 468, 548 - 112 = 436 and 548 - 48 = 500.
TEST_F(ArrangeGeometry, AlignmentWorkedExamples)
{
  // The extremes lie on different boxes: the second has the smallest left (60) and top (120), the
  // third the largest right edge (264) and bottom (548). A command that took its reference from a
  // fixed position in the list would fail at least one case.
  const std::vector<Box> boxes{{100, 300, 128, 80}, {60, 120, 192, 112}, {200, 500, 64, 48}};
  const struct {
    int side;
    std::vector<QPoint> expected;
  } cases[] = {
      // Left edges to the leftmost; tops stay.
      {eLeft, {{60, 300}, {60, 120}, {60, 500}}},
      // Right edges to the rightmost right edge (264): sizes never change.
      {eRight, {{136, 300}, {72, 120}, {200, 500}}},
      {eTop, {{100, 120}, {60, 120}, {200, 120}}},
      // Bottoms to the lowest bottom (548).
      {eBottom, {{100, 468}, {60, 436}, {200, 500}}},
      // Any other value aligns left.
      {9, {{60, 300}, {60, 120}, {60, 500}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.side);
    // Each case starts from an empty window. The pointers of the previous case are not used after
    // this call, and the list is built anew.
    window->ClearElements();
    const auto list = Place(boxes);
    // Reset after loading, so that a true value further down can only come from the alignment
    // itself.
    window->Modified = false;
    window->AlignSelected(c.side);
    EXPECT_EQ(Positions(list), c.expected);
    for (std::size_t i = 0; i < list.size(); ++i) {
      // The flag is expected on every selected object, even on one that already lies on the edge,
      // such as the box at x = 60 when aligning left.
      EXPECT_TRUE(list[i]->cPositionChanged);
      EXPECT_EQ(QPoint(list[i]->Width, list[i]->Height), QPoint(boxes[i].w, boxes[i].h));
    }
    EXPECT_TRUE(window->Modified);
  }
}

// Centres the selection on the centre line of one reference object, which itself stays put. With
// the line at x = 264, a width of 64 gives a left of 264 - 32 = 232 and a width of 192 gives 264 -
// 96 = 168. The other coordinate is left alone.
TEST_F(ArrangeGeometry, CentringWorkedExamples)
{
  const struct {
    const char *name;
    // False lines up the centres on a common x, true on a common y. In the vertical case a height
    // of 48 gives a top of 240 - 24 = 216.
    bool vertical;
    std::vector<Box> boxes;
    int reference;  // index of the first-selected object, -1: none marked
    std::vector<QPoint> expected;
  } cases[] = {
      // The reference's centre line x = 200 + 64 = 264; same width takes its Left.
      {"horizontal", false, {{500, 100, 64, 48}, {200, 300, 128, 80}, {40, 500, 128, 80}, {700, 50, 192, 112}}, 1,
       {{232, 100}, {200, 300}, {200, 500}, {168, 50}}},
      // Without a mark the first selected in list order is the reference.
      {"first in list", false, {{200, 300, 128, 80}, {500, 100, 64, 48}}, -1, {{200, 300}, {232, 100}}},
      // Centre line y = 200 + 40 = 240.
      {"vertical", true, {{100, 200, 128, 80}, {300, 500, 64, 48}, {500, 60, 128, 80}}, 0,
       {{100, 200}, {300, 216}, {500, 200}}},
      // New lefts of 72 - 64 = 8 and 72 - 48 = 24 fall below the canvas margin
      // (35 at 100 %): those objects stay where they are.
      {"margin", false, {{40, 100, 64, 48}, {400, 300, 128, 80}, {600, 400, 96, 48}}, 0,
       {{40, 100}, {400, 300}, {600, 400}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    window->ClearElements();
    const auto list = Place(c.boxes);
    // The mark is set by hand after placing, since the helper only selects. It makes the second
    // box the reference in the first case although another comes before it in the list.
    if (c.reference >= 0)
      list[std::size_t(c.reference)]->cFirstSelected = true;
    window->CentreSelected(c.vertical);
    EXPECT_EQ(Positions(list), c.expected);
  }
  // One object: nothing happens.
  window->ClearElements();
  // The single object is itself the reference, so it must keep its place and must not be flagged
  // as moved.
  comTObj *alone = Obj({300, 300, 64, 48});
  window->CentreSelected(false);
  EXPECT_EQ(alone->Left, 300);
  EXPECT_FALSE(alone->cPositionChanged);
}

// Fixed spacing starts at the first object along the direction and sets each next one a gap after
// the previous edge: 100 + 128 + 48 = 276, then 276 + 128 + 48 = 452. Even spacing shares out the
// free room between the two outermost objects instead.
TEST_F(ArrangeGeometry, SpacingWorkedExamples)
{
  const struct {
    const char *name;
    // The direction is a number and not a bool, so that a value outside 0 and 1 can be tried. A
    // level of -1 asks for even spacing, other levels for a fixed gap.
    int vertical, level;
    std::vector<Box> boxes;
    bool result;
    std::vector<QPoint> expected;
  } cases[] = {
      // Level 3 at 100 %: 48 px. Chain order A, C (nearest after A), B.
      {"fixed horizontal", 0, 3, {{100, 100, 128, 80}, {500, 140, 64, 48}, {300, 90, 128, 80}}, true,
       {{100, 100}, {452, 140}, {276, 90}}},
      // Level 1: 16 px, overlapping objects are pulled apart as well.
      {"fixed vertical", 1, 1, {{100, 100, 128, 80}, {120, 150, 128, 80}, {140, 600, 128, 48}}, true,
       {{100, 100}, {120, 196}, {140, 292}}},
      // Even: the first and the last stay; gap = (700 - 180 - 160) / 3 = 120.
      {"even vertical", 1, -1, {{100, 100, 128, 80}, {100, 150, 128, 80}, {100, 400, 128, 80}, {100, 700, 128, 80}},
       true, {{100, 100}, {100, 300}, {100, 500}, {100, 700}}},
      // Even horizontally with the integer division: (500 - 164 - 64) / 2 = 136.
      {"even horizontal", 0, -1, {{100, 100, 64, 48}, {500, 100, 64, 48}, {170, 100, 64, 48}}, true,
       {{100, 100}, {500, 100}, {300, 100}}},
      // A direction other than 0 or 1.
      {"bad direction", 2, 3, {{100, 100, 64, 48}, {500, 100, 64, 48}}, false, {{100, 100}, {500, 100}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    window->ClearElements();
    const auto list = Place(c.boxes);
    EXPECT_EQ(window->SpaceSelected(c.vertical, c.level), c.result);
    // Results are compared in table order, so the object moved to the middle may be the last
    // entry. In the even horizontal case the third box goes to 100 + 64 + 136 = 300 while the
    // second stays at 500.
    EXPECT_EQ(Positions(list), c.expected);
  }
}

TEST_F(ArrangeGeometry, SpacingWarnsWithOneObjectAndAtTheCanvasEnd)
{
  // Answers each message box with 1 until the end of the test, so no dialog waits for a user. The
  // boxes are still recorded in the message log, which is where the checks read them.
  zorvtest::ScopedMsgAnswers answers([](const MsgRequest &) { return 1; });
  zorvtest::MessageLog().clear();
  comTObj *one = Obj({100, 100, 64, 48});
  // Present but not selected: the command has to count the selected objects, not those on the
  // canvas.
  Obj({400, 100, 64, 48}, false);
  EXPECT_FALSE(window->SpaceSelected(0, 3));
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().last().kind, MsgKind::Info);
  EXPECT_EQ(zorvtest::MessageLog().last().text,
            QString::fromUtf8(" EDIÇÃO DE PROCESSOS \r\n \r\n Favor selecionar \r\n \r\n mais que um objeto \r\n "
                              "\r\n para espaçar "));
  EXPECT_FALSE(one->cPositionChanged);

  // Level 5 (80 px) down a column: 31680 + 2 x (80 + 80) = 32000 passes 31965.
  window->ClearElements();
  // The first bottom edge is 31600 + 80 = 31680. The boxes overlap, so spacing has to push the
  // second and third further down, towards the end of the canvas.
  const auto column = Place({{100, 31600, 128, 80}, {100, 31700, 128, 80}, {100, 31800, 128, 80}});
  const auto before = Positions(column);
  EXPECT_FALSE(window->SpaceSelected(1, 5));
  // The refusal covers the whole run. At level 5 the second object would end at 31840, still
  // inside the limit, yet it must not move either when the third does not fit.
  EXPECT_EQ(Positions(column), before);
  EXPECT_EQ(zorvtest::MessageLog().last().kind, MsgKind::Warning);
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QStringLiteral("Limite do Modelo ultrapassado")));
  // Level 4 would end at 31968, still past it; level 3 ends at 31936.
  EXPECT_TRUE(window->SpaceSelected(1, 3));
  // Bottom of the last object at level 3: 31680 + 2 x (48 + 80) = 31936, which is within 31965.
  EXPECT_EQ(column[2]->FGetcBottom(), 31936);
}

// These functions need only the level and the zoom, so no window is created. The step is 16 pixels
// per level at 100 % and scales with the zoom: level 5 at 50 % gives 80 / 2 = 40.
TEST(ArrangeSteps, SpacingStepAndOpenSpaceGap)
{
  const struct {
    // The gaps are written as a fixed part plus the step. The fixed part is 184 across and 112
    // down at 100 % and scales too, dropping its fraction: at 10 % it is 18 and 11.
    int level, zoom, step, horizontalGap, verticalGap;
  } cases[] = {
      {3, 100, 48, 184 + 48, 112 + 48},
      {5, 50, 40, 92 + 40, 56 + 40},
      {1, 25, 4, 46 + 4, 28 + 4},
      {2, 200, 64, 368 + 64, 224 + 64},
      // Never below 2 pixels.
      {1, 10, 2, 18 + 2, 11 + 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " zoom " << c.zoom);
    EXPECT_EQ(SpacingPixels(c.level, c.zoom), c.step);
    // The argument order differs between the two functions: here the zoom comes before the level,
    // while SpacingPixels takes the level first. Both are integers, so a swap would compile.
    EXPECT_EQ(OpenSpaceGap(false, c.zoom, c.level), c.horizontalGap);
    EXPECT_EQ(OpenSpaceGap(true, c.zoom, c.level), c.verticalGap);
  }
}

// An object moves by the gap when its left or top edge lies strictly past the line. With the line
// at 300 and a gap of 232, the box at 301 goes to 533 and the one at 900 to 1132, while the box at
// 300 stays.
TEST_F(ArrangeGeometry, OpeningSpaceMovesWhatLiesPastTheLine)
{
  const struct {
    const char *name;
    bool vertical;
    int line, gap;
    std::vector<Box> boxes;
    std::vector<QPoint> expected;
  } cases[] = {
      // At 100 % with level 3 the gap is 232; an object exactly at the line stays.
      {"right of the cursor", false, 300, 232, {{100, 100, 64, 48}, {300, 100, 64, 48}, {301, 400, 64, 48},
                                                {900, 50, 64, 48}},
       {{100, 100}, {300, 100}, {533, 400}, {1132, 50}}},
      {"below the cursor", true, 200, 160, {{100, 100, 64, 48}, {100, 200, 64, 48}, {500, 260, 64, 48}},
       {{100, 100}, {100, 200}, {500, 420}}},
      {"nothing past", false, 1000, 232, {{100, 100, 64, 48}}, {{100, 100}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    window->ClearElements();
    const auto list = Place(c.boxes);
    // Everything is unselected to show that opening space goes by position alone, unlike the
    // aligning and spacing commands.
    for (comTObj *o : list)
      o->FSetcSelected(false);
    int before = 0;
    // The callback is the caller's hook for an edit that is really going to happen. The counter
    // shows that it runs once however many objects move, and not at all when nothing lies past the
    // line.
    const int moved = OpenSpaceBeyond(*window, c.vertical, c.line, c.gap, [&] { ++before; });
    EXPECT_EQ(Positions(list), c.expected);
    int changed = 0;
    for (const comTObj *o : list)
      changed += o->cPositionChanged;
    // The returned count must agree with the number of objects flagged as moved; each flag adds 0
    // or 1 to the sum.
    EXPECT_EQ(moved, changed);
    EXPECT_EQ(before, moved > 0 ? 1 : 0);
  }
}

// What a paste carries over depends on whether source and target are lanes. Colour, border colour
// and font name always go across. Size goes only onto a task, head colour and shadow only from
// lane to lane, and font size in all cases but task onto lane.
TEST_F(ArrangeGeometry, PastedFormatRespectsPoolsAndLanes)
{
  kZorvObjectFormat lane;
  lane.IsLane = true;
  lane.MetaWidth = 640, lane.MetaHeight = 320;
  lane.Color = 0x111111, lane.HeadColor = 0x222222;
  lane.BorderLine = 2, lane.BorderSize = 5, lane.BorderColor = 0x333333;
  lane.BorderShadow = false, lane.BorderFuzzy = false;
  lane.FontName = QStringLiteral("Tahoma"), lane.FontSize = 20, lane.FontColor = 0x444444;
  lane.FontBold = false, lane.FontItalic = true;
  // Marks the format as holding something. A format without this mark is refused, as the checks
  // after the loop show.
  lane.Copied = true;
  // A copy of the lane's look, so the two sources share their colours, border and font name. Apart
  // from the size and font size set below, a different result can only come from the kind of
  // source.
  kZorvObjectFormat task = lane;
  task.IsLane = false;
  task.MetaWidth = 128, task.MetaHeight = 80, task.FontSize = 9;

  // The values to check after a paste. In the expected column, -1 for width, head colour or font
  // size means that the object keeps what it had before.
  struct Look {
    int width;
    std::int32_t color, head;
    bool shadow, fuzzy;
    QString font;
    int fontSize;
  };
  const struct {
    const char *name;
    const kZorvObjectFormat *format;
    std::uint8_t type;
    Look expected;  // the defaults below stand for "kept"
  } cases[] = {
      // A lane's look on a task: no head colour, no shadow.
      {"lane onto task", &lane, 11, {640, 0x111111, -1, true, false, QStringLiteral("Tahoma"), 20}},
      // A task's look on a lane: the lane keeps its size and font size.
      {"task onto lane", &task, 146, {-1, 0x111111, -1, true, false, QStringLiteral("Tahoma"), -1}},
      {"lane onto lane", &lane, 146, {-1, 0x111111, 0x222222, false, false, QStringLiteral("Tahoma"), 20}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    window->ClearElements();
    TfrmModel::ObjectRow row;
    row.objectType = row.occurrenceType = c.type;
    row.modelPosition = QPoint(200, 200);
    row.size = QPoint(c.type == 11 ? 128 : 960, c.type == 11 ? 80 : 240);
    row.objectOccId = NewId("S");
    comTObj *o = window->LoadObjectOccurrence(row);
    // Both sources carry no shadow, so the target starts with one. A shadow that is still there
    // afterwards shows that the paste left it alone.
    o->cBorderShadow = true;
    // Taken from the loaded object, so the values that must be kept do not have to be written into
    // the table.
    const Look before{o->cMetaWidth, o->cColor, o->cHeadColor, o->cBorderShadow, o->cBorderFuzzy, o->cFontName,
                      o->cFontSize};
    o->FSetcSelected(true);
    host.undoSteps.clear();
    ASSERT_TRUE(PasteObjectFormat(window.get(), *c.format, true, true, true, true));
    const Look &e = c.expected;
    EXPECT_EQ(o->cMetaWidth, e.width < 0 ? before.width : e.width);
    EXPECT_EQ(o->cColor, e.color);
    EXPECT_EQ(o->cHeadColor, e.head < 0 ? before.head : e.head);
    EXPECT_EQ(o->cBorderShadow, e.shadow);
    EXPECT_EQ(o->cBorderFuzzy, e.fuzzy);
    EXPECT_EQ(o->cBorderColor, 0x333333);
    EXPECT_EQ(o->cFontName, e.font);
    EXPECT_EQ(o->cFontSize, e.fontSize < 0 ? before.fontSize : e.fontSize);
    EXPECT_TRUE(o->cPositionChanged);
    // One undo step; the selection is cleared.
    EXPECT_EQ(host.undoSteps, QStringList{QStringLiteral("Paste object format")});
    EXPECT_FALSE(o->cSelected);
  }
  // Nothing selected, or nothing copied: no undo step.
  host.undoSteps.clear();
  // The last paste in the loop cleared the selection, so a valid format has no target here.
  EXPECT_FALSE(PasteObjectFormat(window.get(), lane, true, true, true, true));
  // This object is selected, so the two refusals below cannot be put down to an empty selection:
  // one is due to the uncopied format, the other to all four switches being off.
  Obj({100, 100, 64, 48});
  kZorvObjectFormat none;
  EXPECT_FALSE(PasteObjectFormat(window.get(), none, true, true, true, true));
  EXPECT_FALSE(PasteObjectFormat(window.get(), lane, false, false, false, false));
  EXPECT_TRUE(host.undoSteps.isEmpty());
}

// ---- Consolidation on the repository ----

class Consolidation : public ModelRepoTest {
 protected:
  // The base class asks for the name in SetUp and not in its constructor, so this override takes
  // effect.
  QString RepositoryName() const override { return QStringLiteral("modelarrange"); }
  void SetUp() override
  {
    ModelRepoTest::SetUp();
    // A skip or a fatal failure in the base SetUp returns only from that function. Without this
    // check the rest of this SetUp would run although the repository did not open.
    if (IsSkipped() || HasFatalFailure())
      return;
    // The tests check exact message counts and positions, so boxes logged by earlier tests have to
    // go.
    zorvtest::MessageLog().clear();
  }
  // A failed open is recorded but does not leave the function, because it returns a value. Callers
  // therefore check the pointer before using it.
  TfrmModel *Open()
  {
    EXPECT_TRUE(opener->OpenModel(modelId, true));
    return opener->CurrentModelWindow();
  }
  // Selects the occurrences, the first one as the first selected.
  void Select(TfrmModel &w, const QStringList &occs)
  {
    w.UnselectAll();
    for (const QString &occ : occs) {
      comTObj *o = w.FindObjectByOccId(occ);
      ASSERT_TRUE(o);
      o->FSetcSelected(true);
    }
    // Set after the loop, when all objects have been selected. The marked object is the one the
    // others are merged into, so callers put the target first, and the list must not be empty.
    w.FindObjectByOccId(occs.first())->cFirstSelected = true;
  }
  // Counts rows in the repository, not controls in the window. The values fill the question marks
  // of the condition in order.
  int Count(const QString &table, const QString &where, const QVariantList &values)
  {
    return SqlCountRows(repo->query, table, {where, values});
  }
};

// Merging goes by selection and type, not by equal names: the duplicates differ from the target in
// case, spacing and wording. Both sides are checked afterwards, the rows in the repository and the
// controls in the open window.
TEST_P(Consolidation, DuplicatesMergeIntoTheFirstSelected)
{
  const QString target = AddObject(modelId, 11, 100, 100, 128, 80, 0, QStringLiteral("Conferir pedido"));
  const QString dup1 = AddObject(modelId, 11, 400, 100, 128, 80, 0, QStringLiteral("conferir  pedido"));
  const QString dup2 = AddObject(modelId, 11, 700, 100, 128, 80, 0, QStringLiteral("Conferir o pedido"));
  const QString end = AddObject(modelId, 13, 400, 400, 64, 48, 0, QStringLiteral("Fim"));
  // Starts at the first duplicate, so its definition names that duplicate as origin and has to be
  // redirected before the duplicate's row can go.
  const QString cxn = AddConnector(modelId, dup1, end, 51);
  // Read before the merge, because afterwards the occurrences point to the target and the old ids
  // could no longer be found through them.
  const QString targetObj = ObjectIdOf(target), dup1Obj = ObjectIdOf(dup1), dup2Obj = ObjectIdOf(dup2);
  // A second occurrence of the first duplicate: one definition, merged once.
  const QString dup1Again = NewId("S");
  // Written directly, since AddObject would create a new object with it. Five occurrences get
  // selected, but without the target and the other type only two distinct objects remain to merge,
  // which is the count the question must show.
  ASSERT_TRUE(DbCreateObjectOccRow(repo->query, dup1Again, 11, dup1Obj, modelId, 400, 300, 128, 80, 0, -1, -1, -1,
                                   host.user, host.machine, 0, 0));
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  Select(*w, {target, dup1, dup2, end, dup1Again});

  EXPECT_TRUE(ConsolidateSelectedObjects(*w, repo->query));

  // The other type was unselected; the question named the count and the target.
  EXPECT_FALSE(w->FindObjectByOccId(end)->cSelected);
  const auto &log = zorvtest::MessageLog();
  ASSERT_EQ(log.size(), 2);
  EXPECT_EQ(log[0].kind, MsgKind::YesNo);
  EXPECT_EQ(log[0].buttonOrder, 1);
  EXPECT_EQ(log[0].text, QString::fromUtf8(" CONSOLIDAR OBJETOS \r\n \r\n Confirma a consolidação de 2 objetos com"
                                           "\r\n\r\nConferir pedido ?"));
  EXPECT_EQ(log[1].text, QStringLiteral(" CONSOLIDAR OBJETOS \r\n \r\n Todos os objetos foram consolidados"));
  // Rows: the occurrences and the connector follow the target; the duplicates are gone.
  EXPECT_EQ(ObjectIdOf(dup1), targetObj);
  EXPECT_EQ(ObjectIdOf(dup2), targetObj);
  EXPECT_EQ(Count(QStringLiteral("dbObject"), QStringLiteral("ObjectID = ? OR ObjectID = ?"), {dup1Obj, dup2Obj}),
            0);
  // Two lookups: the connector occurrence leads to its connector, and the connector's row holds
  // the origin object.
  EXPECT_EQ(Value(QStringLiteral("ObjectIDOrigin"), QStringLiteral("dbConnector"), QStringLiteral("ConnectorID"),
                  Value(QStringLiteral("ConnectorID"), QStringLiteral("dbConnectorOcc"),
                        QStringLiteral("ConnectorOccID"), cxn)
                      .toString())
                .toString(),
            targetObj);
  // Controls show the surviving definition.
  EXPECT_EQ(ObjectIdOf(dup1Again), targetObj);
  for (const QString &occ : {dup1, dup2, dup1Again}) {
    // The window keeps its own copy of object id and name, which must follow the rows without the
    // model being opened again.
    EXPECT_EQ(w->FindObjectByOccId(occ)->cObjectID, targetObj);
    EXPECT_EQ(w->FindObjectByOccId(occ)->cName, QStringLiteral("Conferir pedido"));
  }
  // No undo step.
  EXPECT_TRUE(host.undoSteps.isEmpty());
  EXPECT_EQ(host.undoAfters, 0);
}

// An object with a child model is not merged, while the others in the same selection still are.
// The result is true only if all of them merged, so one plain and one detailed object give false
// although one merge took place.
TEST_P(Consolidation, ResultsWithObjectsThatHaveSubLevels)
{
  const QString check = QString::fromUtf8("Verifique se os objetos não consolidados possuem subnível");
  const struct {
    // Numbers of duplicates without and with a sub-level; the target is not included. The totals
    // in the warnings leave it out as well (1 + 1 gives 2), whereas the message for a single merge
    // speaks of two objects.
    int plain, detailed;
    bool result;
    MsgKind kind;
    QString text;
  } cases[] = {
      {1, 0, true, MsgKind::Info, QStringLiteral(" CONSOLIDAR OBJETOS \r\n \r\n Os dois objetos foram consolidados")},
      {3, 0, true, MsgKind::Info, QStringLiteral(" CONSOLIDAR OBJETOS \r\n \r\n Todos os objetos foram consolidados")},
      {0, 1, false, MsgKind::Warning,
       QString::fromUtf8(" CONSOLIDAR OBJETOS \r\n \r\n Nenhum objeto pôde ser consolidado \r\n\r\n ") + check},
      {1, 1, false, MsgKind::Warning,
       QStringLiteral(" CONSOLIDAR OBJETOS \r\n \r\n Um objeto foi consolidado\r\n\r\n de um total de 2 "
                      "objetos\r\n\r\n ") +
           check},
      {2, 1, false, MsgKind::Warning,
       QStringLiteral(" CONSOLIDAR OBJETOS \r\n \r\n 2 objetos foram consolidados\r\n\r\nde um total de 3 "
                      "objetos\r\n\r\n") +
           check},
  };
  const QString detail = AddModel(QStringLiteral("Detalhe"), 233);
  int run = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.plain << " plain, " << c.detailed << " with a sub-level");
    // A model of its own for each case.
    const QString model = AddModel(QStringLiteral("Caso %1").arg(++run), 233);
    const QString target = AddObject(model, 11, 100, 100, 128, 80, 0, QStringLiteral("Aprovar"));
    QStringList plain, detailed;
    for (int i = 0; i < c.plain; ++i)
      plain << AddObject(model, 11, 300 + 200 * i, 100, 128, 80, 0, QStringLiteral("Aprovar'%1").arg(i));
    for (int i = 0; i < c.detailed; ++i) {
      detailed << AddObject(model, 11, 300 + 200 * i, 400, 128, 80, 0, QStringLiteral("Aprovar\\%1").arg(i));
      // The link to a child model is what gives the object a sub-level. It is written before the
      // model is opened, and one detail model serves all cases.
      Exec(QStringLiteral("UPDATE dbObject SET ModelIDChild = ? WHERE ObjectID = ?"),
           {detail, ObjectIdOf(detailed.last())});
    }
    // Remembers each detailed object's own id, to prove later that the refused merge changed
    // nothing.
    QHash<QString, QString> ownIds;
    for (const QString &occ : detailed)
      ownIds.insert(occ, ObjectIdOf(occ));
    ASSERT_TRUE(opener->OpenModel(model, true));
    TfrmModel *w = opener->CurrentModelWindow();
    // The target has to come first, because Select marks the first entry as the one to merge into.
    Select(*w, QStringList{target} + plain + detailed);
    zorvtest::MessageLog().clear();

    EXPECT_EQ(ConsolidateSelectedObjects(*w, repo->query), c.result);

    // The question comes first and the outcome second, even when nothing could be merged.
    ASSERT_EQ(zorvtest::MessageLog().size(), 2);
    EXPECT_EQ(zorvtest::MessageLog()[1].kind, c.kind);
    EXPECT_EQ(zorvtest::MessageLog()[1].text, c.text);
    for (const QString &occ : plain) {
      EXPECT_EQ(ObjectIdOf(occ), ObjectIdOf(target));
      EXPECT_EQ(w->FindObjectByOccId(occ)->cObjectID, ObjectIdOf(target));
    }
    // Refused ones keep their definition, in the rows and in the window.
    for (const QString &occ : detailed) {
      EXPECT_EQ(ObjectIdOf(occ), ownIds.value(occ));
      EXPECT_EQ(w->FindObjectByOccId(occ)->cObjectID, ownIds.value(occ));
      EXPECT_EQ(Count(QStringLiteral("dbObject"), QStringLiteral("ObjectID = ?"), {ownIds.value(occ)}), 1);
    }
  }
}

TEST_P(Consolidation, NothingMergesWithoutPartnersOrWithoutYes)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80, 0, QStringLiteral("Emitir"));
  const QString b = AddObject(modelId, 13, 400, 100, 64, 48, 0, QStringLiteral("Fim"));
  const QString c = AddObject(modelId, 11, 700, 100, 128, 80, 0, QStringLiteral("Emitir nota"));
  const QString cObj = ObjectIdOf(c);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  // Only another type beside the target: unselected, and the hint.
  Select(*w, {a, b});
  EXPECT_FALSE(ConsolidateSelectedObjects(*w, repo->query));
  // Objects of another type are dropped from the selection even when no merge follows.
  EXPECT_FALSE(w->FindObjectByOccId(b)->cSelected);
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog()[0].text,
            QStringLiteral(" CONSOLIDAR OBJETOS \r\n \r\n Selecione diferentes objetos para consolidar"));
  // No first-selected object: nothing at all.
  w->UnselectAll();
  // Selected without the first-selected mark, so there is no target. The unchanged log size below
  // shows that not even the hint appears.
  w->FindObjectByOccId(c)->FSetcSelected(true);
  EXPECT_FALSE(ConsolidateSelectedObjects(*w, repo->query));
  EXPECT_EQ(zorvtest::MessageLog().size(), 1);
  // The user says No.
  Select(*w, {a, c});
  // From here on each box is answered with 0, which stands for No. The question is still logged,
  // and with a single duplicate it names that object instead of a count.
  zorvtest::ScopedMsgAnswers no([](const MsgRequest &) { return 0; });
  EXPECT_FALSE(ConsolidateSelectedObjects(*w, repo->query));
  EXPECT_EQ(zorvtest::MessageLog().last().text,
            QString::fromUtf8(" CONSOLIDAR OBJETOS \r\n \r\n Confirma a consolidação de\r\n\r\n Emitir nota com"
                              "\r\n\r\nEmitir ?"));
  EXPECT_EQ(ObjectIdOf(c), cObj);
  EXPECT_EQ(w->FindObjectByOccId(c)->cObjectID, cObj);
}

TEST_P(Consolidation, AtMostAHundredMergeInOneRun)
{
  const QString target = AddObject(modelId, 11, 100, 100, 128, 80, 0, QStringLiteral("Item"));
  QStringList occs{target};
  // Makes 102 duplicates, laid out 20 to a row so that they do not overlap. With the target, 103
  // objects are selected.
  for (int i = 0; i < kConsolidateLimit + 2; ++i)
    occs << AddObject(modelId, 11, 300 + (i % 20) * 150, 300 + (i / 20) * 120, 128, 80, 0,
                      QStringLiteral("Item %1").arg(i));
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  Select(*w, occs);
  EXPECT_TRUE(ConsolidateSelectedObjects(*w, repo->query));
  EXPECT_TRUE(zorvtest::MessageLog()[0].text.contains(QStringLiteral(" 100 objetos com")));
  // The 100 merged occurrences plus the target's own make 101 rows.
  EXPECT_EQ(Count(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID = ? AND ObjectID = ?"),
                  {modelId, ObjectIdOf(target)}),
            kConsolidateLimit + 1);
  // Two lay past the limit: still their own objects, still selected.
  int left = 0;
  for (const QString &occ : occs)
    if (ObjectIdOf(occ) != ObjectIdOf(target)) {
      ++left;
      EXPECT_TRUE(w->FindObjectByOccId(occ)->cSelected);
    }
  EXPECT_EQ(left, 2);
}

// Runs each consolidation test once per backend. Where MariaDB cannot be opened the base SetUp
// skips the test, while a failure to open SQLite fails it.
INSTANTIATE_TEST_SUITE_P(Repos, Consolidation,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
