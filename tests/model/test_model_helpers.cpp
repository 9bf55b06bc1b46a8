// Names, hints, caption sides, hit tests, alignment, spacing and snap.
#include <QWheelEvent>

#include "modelnames.h"
#include "modelzoom.h"
#include "modeltestsupport.h"

using namespace modeltest;

namespace {

// The same number goes into both type fields, so the type of the object and that of its occurrence
// cannot disagree. The rest of the row keeps its defaults, which is enough for tests that need an
// object in the window without adding it to the repository.
TfrmModel::ObjectRow RowOf(std::uint8_t type)
{
  TfrmModel::ObjectRow row;
  row.objectType = row.occurrenceType = type;
  return row;
}

class ModelNames : public ModelRepoTest {
 protected:
  void SetUp() override
  {
    // The base SetUp can skip the test or fail fatally, but that ends only its own call. Without
    // the check below, the update would go on with a repository that may not be there.
    ModelRepoTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    // Type 11 is switched to unique names in the table first, then the types are loaded again,
    // because the rule is asked through the methodology object and not through this row.
    Exec(QStringLiteral("UPDATE dbObjectType SET NameUniqueness = 1 WHERE ObjectType = 11"));
    ASSERT_EQ(host.methodology.LoadObjectTypes(repo->query), 1);
  }
  void TearDown() override
  {
    // The flag goes back to 0 while the connection is still up, so that later tests on the same
    // repository do not find type 11 numbering its names. The guard covers a SetUp that ended
    // before a repository was there.
    if (repo && repo->connection.Connected())
      SqlExecute(repo->query, QStringLiteral("UPDATE dbObjectType SET NameUniqueness = 0 WHERE ObjectType = 11"));
    ModelRepoTest::TearDown();
  }
  // The name comes by value because MakeObjectNameUnique rewrites it in place; the rewritten copy
  // is the return value. The call's own success flag goes to result only when the test passes a
  // pointer.
  QString Unique(QString name, bool ask, comTObj &o, bool *result = nullptr)
  {
    const bool r = MakeObjectNameUnique(repo->query, host.methodology, host.project, name, o, ask);
    if (result)
      *result = r;
    return name;
  }
};

TEST_P(ModelNames, ClashesAreNumberedAfterTheStoredSpelling)
{
  TfrmModel w(host, &repo->connection);
  comTObj *o = w.LoadObjectOccurrence(RowOf(11));
  // This id belongs to no stored object, so a stored row with the same name counts as another
  // object and not as this one.
  o->cObjectID = QStringLiteral("O-new");
  EXPECT_EQ(Unique(QStringLiteral("  Aprovar pedido "), false, *o), QStringLiteral("Aprovar pedido"));
  AddObject(modelId, 11, 100, 100, 128, 80, 0, QString::fromUtf8("Aprovar  Pedido."));
  // The two spellings differ in case, accent, double space and full stop, yet they clash. The
  // answer is built on the stored spelling, not on the typed one, with the first free number
  // behind it.
  EXPECT_EQ(Unique(QString::fromUtf8("aprovar pédido"), false, *o), QString::fromUtf8("Aprovar  Pedido. #01"));
  AddObject(modelId, 11, 300, 100, 128, 80, 0, QStringLiteral("aprovar pedido #01"));
  EXPECT_EQ(Unique(QStringLiteral("Aprovar pedido"), false, *o), QString::fromUtf8("Aprovar  Pedido. #02"));
  // Numbers 2 to 9 fill the gap after the stored #01, so the next free one is 10, written without
  // a leading zero.
  for (int i = 2; i <= 9; ++i)
    AddObject(modelId, 11, 300, 100, 128, 80, 0, QStringLiteral("Aprovar pedido #0%1").arg(i));
  EXPECT_EQ(Unique(QStringLiteral("Aprovar pedido"), false, *o), QString::fromUtf8("Aprovar  Pedido. #10"));
  // Other types keep their duplicates.
  comTObj *e = w.LoadObjectOccurrence(RowOf(13));
  // Type 13 was not switched to unique names: the stored "Fim" is no clash, and only the outer
  // blanks go.
  AddObject(modelId, 13, 100, 100, 64, 48, 0, QStringLiteral("Fim"));
  EXPECT_EQ(Unique(QStringLiteral(" Fim "), false, *e), QStringLiteral("Fim"));
}

TEST_P(ModelNames, AskingOffersTheExistingObject)
{
  const QString occ = AddObject(modelId, 11, 100, 100, 128, 80, 0, QStringLiteral("Conferir"));
  TfrmModel w(host, &repo->connection);
  comTObj *o = w.LoadObjectOccurrence(RowOf(11));
  o->cObjectID = QStringLiteral("O-new");
  {
    // Answer 0 takes the existing object: the name gets its stored spelling and the new object
    // takes over its id.
    zorvtest::ScopedMsgAnswers yes([](const MsgRequest &) { return 0; });
    EXPECT_EQ(Unique(QStringLiteral("conferir"), true, *o), QStringLiteral("Conferir"));
    EXPECT_EQ(o->cObjectID, ObjectIdOf(occ));
  }
  // The id was overwritten by the answer before. Left so, the object would be the stored one
  // itself and its name no longer a clash.
  o->cObjectID = QStringLiteral("O-new");
  {
    // Answer 2 cancels: the call returns false and the name falls back to the object's default.
    // The flag starts as true so that the check proves it was written.
    zorvtest::ScopedMsgAnswers cancel([](const MsgRequest &) { return 2; });
    bool result = true;
    EXPECT_EQ(Unique(QStringLiteral("Conferir"), true, *o, &result), o->cDefaultName);
    EXPECT_FALSE(result);
  }
  {
    // Answer 1 declines the existing object, so the name is numbered as it would be without
    // asking.
    zorvtest::ScopedMsgAnswers no([](const MsgRequest &) { return 1; });
    EXPECT_EQ(Unique(QStringLiteral("Conferir"), true, *o), QStringLiteral("Conferir #01"));
  }
}

// A paste names many objects through the book: every answer is the one the
// rule gives reading the rows afresh, also for quotes, backslashes, accents
// and clashes with names written earlier in the same run.
TEST_P(ModelNames, TheBookOfNamesAnswersAsTheRuleReadingAfresh)
{
  AddObject(modelId, 11, 100, 100, 128, 80, 0, QStringLiteral("O'Brien"));
  AddObject(modelId, 11, 100, 100, 128, 80, 0, QString::fromUtf8("Aprovar  Pedido."));
  AddObject(modelId, 13, 100, 100, 64, 48, 0, QStringLiteral("Fim"));
  TfrmModel w(host, &repo->connection);
  // One book serves the whole run, so from here on it must learn of each new name through Written,
  // while the plain rule finds it in the table.
  kObjectNameBook book(repo->query, host.methodology, host.project);
  // The doubled entry makes the run clash with a name it wrote itself, and the quotes and
  // backslashes would break a query that pasted the name into its text.
  const QStringList names{QStringLiteral("o'brien"),         QStringLiteral("O'Brien"),
                          QStringLiteral("barra\\"),          QStringLiteral("barra\\"),
                          QString::fromUtf8("aprovar pédido"), QStringLiteral("Aprovar pedido #01"),
                          QStringLiteral("x\\', 1) --"),       QStringLiteral("Fim"),
                          QStringLiteral("Aprovar pedido")};
  int k = 0;
  for (const QString &start : names) {
    for (std::uint8_t type : {std::uint8_t(11), std::uint8_t(13)}) {
      comTObj *o = w.LoadObjectOccurrence(RowOf(type));
      o->cObjectID = QStringLiteral("O-new%1").arg(++k);
      QString fresh = start, booked = start;
      // Both answers are taken before anything is written, so they judge the same set of rows. A
      // name written in between would make the second one clash with the first.
      ASSERT_TRUE(MakeObjectNameUnique(repo->query, host.methodology, host.project, fresh, *o, false));
      ASSERT_TRUE(book.MakeUnique(booked, *o));
      EXPECT_EQ(booked, fresh) << start.toStdString();
      // The row is written as a paste writes it: first the default name, then the chosen one.
      o->cObjectID = ObjectIdOf(AddObject(modelId, type, 100, 100, 128, 80, 0, o->cDefaultName));
      o->cName = o->cDefaultName;
      // The book is told after each of the two writes. If one were left out, it would go on from
      // names the table no longer holds, and later rounds would differ from the fresh reading.
      book.Written(*o, host.group);
      ASSERT_EQ(SqlUpdateRows(repo->query, QStringLiteral("dbObject"), {{QStringLiteral("Name"), fresh}},
                              {QStringLiteral("ObjectID = ?"), {o->cObjectID}}),
                1);
      o->cName = fresh;
      book.Written(*o, host.group);
    }
  }
  comTObj *last = w.LoadObjectOccurrence(RowOf(11));
  last->cObjectID = QStringLiteral("O-last");
  // The list holds this name twice, so for type 11 the run stored it once plain and once with #01.
  // The third use therefore gets #02, which shows that the backslash survived the writing and the
  // reading.
  EXPECT_EQ(Unique(QStringLiteral("barra\\"), false, *last), QStringLiteral("barra\\ #02"));
}

TEST_P(ModelNames, CaptionOfAnEventMovesToAFreeSideAndIsStored)
{
  const QString ev = AddObject(modelId, 160, 300, 300, 48, 48);
  const QString a = AddObject(modelId, 131, 100, 300, 128, 80);
  const QString b = AddObject(modelId, 131, 500, 300, 128, 80);
  AddConnector(modelId, ev, a, 51, 4, 5);
  AddConnector(modelId, a, b, 51, 6, 5);
  ASSERT_TRUE(opener->OpenModel(modelId, true));
  TfrmModel *w = opener->CurrentModelWindow();
  comTObj *e = w->FindObjectByOccId(ev);
  kAdoQuery q(&repo->connection);
  ASSERT_TRUE(MoveNameAwayFromConnectors(*w, q, *e, false));
  // The side is checked in the window's object and again in the stored row, since the call has to
  // change both.
  EXPECT_EQ(e->cNamePosition, eLeft);
  EXPECT_EQ(Value(QStringLiteral("NamePosition"), QStringLiteral("dbObject"), QStringLiteral("ObjectID"),
                  e->cObjectID)
                .toInt(),
            int(eLeft));
  EXPECT_FALSE(MoveNameAwayFromConnectors(*w, q, *w->FindObjectByOccId(a), false));
}

// Moving no caption must not take back the window's own unsaved changes.
TEST_P(ModelNames, MovingNoCaptionKeepsTheWindowModified)
{
  const QString a = AddObject(modelId, 131, 100, 300, 128, 80);
  const QString b = AddObject(modelId, 131, 500, 300, 128, 80);
  AddConnector(modelId, a, b, 51, 6, 5);
  ASSERT_TRUE(opener->OpenModel(modelId, true));
  TfrmModel *w = opener->CurrentModelWindow();
  kAdoQuery q(&repo->connection);
  // The flag is set by hand, and the model has only two objects of type 131, for which no caption
  // moves. The call still reports success, so the flag is what tells whether it was left alone.
  w->Modified = true;
  ASSERT_TRUE(MoveNamesAwayFromConnectors(*w, q));
  EXPECT_TRUE(w->Modified);
}

INSTANTIATE_TEST_SUITE_P(Repos, ModelNames,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

TEST(ModelNameText, StripAndHints)
{
  // With false a trailing number is removed. With true it goes only if another number stands
  // before it, so "#03 #04" loses its last part and a single "#03" stays. Without a blank before
  // the sign it is part of the name.
  EXPECT_EQ(StripNameNumber(QStringLiteral("Pedido #03"), false), QStringLiteral("Pedido"));
  EXPECT_EQ(StripNameNumber(QStringLiteral("Pedido #03 #04"), true), QStringLiteral("Pedido #03"));
  EXPECT_EQ(StripNameNumber(QStringLiteral("Pedido #03"), true), QStringLiteral("Pedido #03"));
  EXPECT_EQ(StripNameNumber(QStringLiteral("Pedido#03"), false), QStringLiteral("Pedido#03"));
  kClassMethodology m;
  // A name of 1500 characters is cut to a hint of 1003 in all. A carriage return becomes a blank,
  // and an empty name gives no hint for type 11 but still one for type 81.
  EXPECT_EQ(MakeObjectHint(m, QString(1500, QLatin1Char('x')), 11).size(), 1003);
  EXPECT_EQ(MakeObjectHint(m, QStringLiteral("a\rb"), 11), QStringLiteral("a b"));
  EXPECT_TRUE(MakeObjectHint(m, QString(), 11).isEmpty());
  EXPECT_FALSE(MakeObjectHint(m, QString(), 81).isEmpty());
}

// ---- Geometry on a window without a repository ----

class ModelGeometry : public testing::Test {
 protected:
  void SetUp() override { window = std::make_unique<TfrmModel>(host, nullptr); window->resize(800, 600); }
  comTObj *Obj(int x, int y, int w = 128, int h = 80, std::uint8_t type = 11, int z = 0)
  {
    TfrmModel::ObjectRow row;
    row.objectType = row.occurrenceType = type;
    row.modelPosition = QPoint(x, y);
    row.size = QPoint(w, h);
    row.zOrder = z;
    row.objectOccId = NewId("S");
    return window->LoadObjectOccurrence(row);
  }
  // The window is built with this host, so the host is declared first: members are destroyed in
  // reverse order, and the window goes before it.
  FakeHost host;
  std::unique_ptr<TfrmModel> window;
};

TEST_F(ModelGeometry, HitPrefersSelectedThenHigherZOrder)
{
  // Walking in list order, a later object wins when it is selected and the
  // kept one is not, or when the kept one lies lower.
  comTObj *high = Obj(150, 120, 128, 80, 11, 3002);
  comTObj *low = Obj(100, 100, 128, 80, 11, 3001);
  // The point (160, 130) lies in both objects. The low one comes later in the list but neither
  // lies higher nor is selected, so the first hit is kept.
  EXPECT_EQ(window->FindObjectAt(nullptr, 160, 130), high);
  low->FSetcSelected(true);
  EXPECT_EQ(window->FindObjectAt(nullptr, 160, 130), low);
  // The object passed first is left out of the search, so the other one is found although the low
  // one is selected.
  EXPECT_EQ(window->FindObjectAt(low, 160, 130), high);
  EXPECT_EQ(window->FindObjectAt(nullptr, 110, 110), low);
  EXPECT_EQ(window->FindSelectedObjectAt(nullptr, 500, 500), nullptr);
  // With nothing under the point, this search hands back the object it was given, or null if it
  // was given none.
  EXPECT_EQ(window->FindSelectedObjectAt(high, 500, 500), high);
}

TEST_F(ModelGeometry, AlignCentreAndSpace)
{
  comTObj *a = Obj(100, 100), *b = Obj(60, 300), *c = Obj(200, 500);
  for (comTObj *o : {a, b, c})
    o->FSetcSelected(true);
  window->AlignSelected(eLeft);
  // The leftmost edge of the three, 60 from b, becomes the left of them all, while the tops stay
  // as they were.
  EXPECT_EQ(a->Left, 60);
  EXPECT_EQ(c->Left, 60);
  EXPECT_EQ(b->Top, 300);
  EXPECT_TRUE(c->cPositionChanged);
  // Even distribution keeps the ends and gives equal gaps.
  comTObj *d = Obj(60, 350);
  d->FSetcSelected(true);
  // From a's bottom at 180 to c's top at 500 there are 320 pixels. The two objects between take 80
  // each, which leaves 160 for three gaps, about 53 each. Before the call, b and d overlap.
  ASSERT_TRUE(window->SpaceSelected(1, -1));
  EXPECT_EQ(a->Top, 100);
  EXPECT_EQ(c->Top, 500);
  EXPECT_EQ(b->Top - a->FGetcBottom(), d->Top - b->FGetcBottom());
  // One object: the box, nothing moves.
  window->UnselectAll();
  a->FSetcSelected(true);
  // The log is emptied first, so the last message can only come from the refused call.
  zorvtest::MessageLog().clear();
  EXPECT_FALSE(window->SpaceSelected(1, 3));
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QStringLiteral("Favor selecionar")));
}

TEST_F(ModelGeometry, SnapBesideGivesWayToObstacles)
{
  comTObj *anchor = Obj(200, 200);
  comTObj *moving = Obj(800, 800);
  // The obstacle stands exactly where the moving object would land: right of the anchor with a gap
  // of 48. The left edge is therefore kept and the object gives way downwards.
  comTObj *obstacle = Obj(200 + 128 + 48, 200);
  ASSERT_TRUE(window->SnapObjectBeside(*anchor, *moving, 7, 3, 3, true, 3));
  EXPECT_EQ(moving->Left, anchor->FGetcRight() + 48);
  EXPECT_GE(moving->Top, obstacle->FGetcBottom());
  // The same request is refused with 6 in place of 7, and also with 0 as its last argument.
  EXPECT_FALSE(window->SnapObjectBeside(*anchor, *moving, 6, 3, 3, true, 3));
  EXPECT_FALSE(window->SnapObjectBeside(*anchor, *moving, 7, 3, 3, true, 0));
  // Past the canvas' top margin: refused.
  comTObj *top = Obj(200, 36);
  EXPECT_FALSE(window->SnapObjectBeside(*top, *moving, 3, 2, 3, false, 3));
}

TEST_F(ModelGeometry, SelectInRectStartsFromTheNearestObject)
{
  comTObj *far = Obj(100, 100), *near = Obj(400, 400), *title = Obj(550, 100, 128, 48, 81);
  // The rectangle is drawn backwards, from (700, 700) up to (50, 50). The first selected object is
  // the one nearest to the starting corner, not the first in the list.
  const int n = window->SelectInRect(true, true, false, 700, 700, 50, 50);
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(near->cFirstSelected);
  EXPECT_FALSE(far->cFirstSelected);
  EXPECT_TRUE(title->cSelected);
  window->UnselectAll();
  // The rectangle holds the whole title, but with the second flag false an object of type 81 is
  // not picked.
  EXPECT_EQ(window->SelectInRect(true, false, false, 540, 90, 740, 160), 0);
}

TEST_F(ModelGeometry, ZOrderTablesStayApart)
{
  // On an empty window the answers are the starting values of separate ranges.
  EXPECT_EQ(window->GetTopZOrder(145) + 1, 101);
  EXPECT_EQ(window->GetTopZOrderOfLayer(82), 701);
  EXPECT_EQ(window->GetTopZOrderOfLayer(142), 1001);
  Obj(100, 100, 128, 80, 82, 705);
  // An object of type 82 raises the answer for type 83 too, so the two share a range. The answer
  // is the highest order in use, not the next free one.
  EXPECT_EQ(window->GetTopZOrderOfLayer(83), 705);
  EXPECT_EQ(window->GetTopZOrder(83), 705);
}

TEST_F(ModelGeometry, PageBreaksScaleWithZoomAndPrintScale)
{
  const QRect page(0, 0, 700, 1000);
  std::vector<int> xs, ys;
  window->PrintScale = 100;
  window->PageBreakLines(page, xs, ys);
  // This must stop the test, since the lines below read the first two entries.
  ASSERT_GE(xs.size(), 2u);
  EXPECT_EQ(xs[1] - xs[0], 700);
  window->PrintScale = 50;
  window->PageBreakLines(page, xs, ys);
  // At half the print scale a page holds twice as much of the model: 700 * 100 / 50 = 1400. The
  // vectors are reused, so lines added behind the old ones would still show 700 here.
  EXPECT_EQ(xs[1] - xs[0], 1400);
  EXPECT_EQ(TfrmModel::GetPrinterScreenRatio(600, 96), 6.25);
  // A printer resolution of 0 gives the neutral ratio 1 instead of 0.
  EXPECT_EQ(TfrmModel::GetPrinterScreenRatio(0, 96), 1.0);
}

TEST_F(ModelGeometry, ZoomStepsStopAtTheEnds)
{
  // A step past either end stays on the end entry. A step of 0 goes to the 75 entry wherever it
  // starts, here from 150, and a value outside the table has index -1.
  EXPECT_EQ(ZoomTargetIndex(ZoomEntryIndex(200), 1), ZoomEntryIndex(200));
  EXPECT_EQ(ZoomTargetIndex(ZoomEntryIndex(25), -1), 0);
  EXPECT_EQ(kZoomEntries[ZoomTargetIndex(ZoomEntryIndex(100), 1)], 125);
  EXPECT_EQ(kZoomEntries[ZoomTargetIndex(ZoomEntryIndex(150), 0)], 75);
  EXPECT_EQ(ZoomEntryIndex(80), -1);
  bool in = false, out = false;
  ZoomActionStates(0, in, out);
  EXPECT_TRUE(in);
  EXPECT_FALSE(out);
  ZoomActionStates(7, in, out);
  EXPECT_FALSE(in);
  EXPECT_TRUE(out);
}

TEST_F(ModelGeometry, FourthCtrlWheelNotchZooms)
{
  // The event is sent straight to the viewport and handled before the call returns, so the
  // counters can be checked at once. In Qt, 120 is one notch of a common wheel.
  auto notch = [&](int delta, Qt::KeyboardModifiers mods) {
    QWheelEvent e(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window->viewport(), &e);
  };
  for (int i = 0; i < 3; ++i)
    notch(120, Qt::ControlModifier);
  EXPECT_EQ(host.zoomIns, 0);
  // A notch the other way starts the count afresh. If it only took one off, the count would go
  // from 3 to 2 and the next three notches would zoom.
  notch(-120, Qt::ControlModifier);
  for (int i = 0; i < 3; ++i)
    notch(120, Qt::ControlModifier);
  EXPECT_EQ(host.zoomIns, 0);
  notch(120, Qt::ControlModifier);
  EXPECT_EQ(host.zoomIns, 1);
  EXPECT_EQ(host.zoomOuts, 0);
  // Plain notches scroll by one line.
  Obj(100, 100);
  window->ScrollTo(0, 80);
  notch(120, Qt::NoModifier);
  // One notch up takes 8 pixels off the position, from 80 to 72.
  EXPECT_EQ(window->VertPosition(), 72);
}

TEST_F(ModelGeometry, DragAutoScrollPullsTheCursorBackAndScrollsWhereItCan)
{
  const QSize client = window->viewport()->size();
  // At the left edge with the position already 0: the cursor comes back,
  // nothing scrolls.
  EXPECT_TRUE(window->AutoScrollForDrag(QPoint(0, 200), QPoint(1, 1), QSize(16, 16)));
  EXPECT_EQ(window->ScrollTarget, QPoint(0, 0));
  EXPECT_EQ(window->CursorTarget, QPoint(2, 200));
  // At the right edge: three pixels of scroll, the cursor back by as much.
  EXPECT_TRUE(window->AutoScrollForDrag(QPoint(client.width(), 200), QPoint(1, 1), QSize(16, 16)));
  EXPECT_EQ(window->ScrollTarget, QPoint(3, 0));
  // The cursor lands 19 pixels inside the edge: 16 for the width passed in, one more for the edge,
  // less the 1 of the second argument, and 3 for the scroll.
  EXPECT_EQ(window->CursorTarget, QPoint(client.width() - 16 + 1 - 1 - 3, 200));
  EXPECT_FALSE(window->AutoScrollForDrag(QPoint(300, 200), QPoint(1, 1), QSize(16, 16)));
}

TEST_F(ModelGeometry, CreationGhostScrollsLeftOnlyOnceArmedAndNeverWhenHuge)
{
  window->ScrollTo(400, 0);
  window->CreationLeftScrollArmed = false;
  // Near the left edge but not yet armed, the call neither scrolls nor arms.
  EXPECT_FALSE(window->AutoScrollForCreation(QPoint(5, 300), 128, 80, 0, 0));
  EXPECT_FALSE(window->CreationLeftScrollArmed);
  // A position away from the edge scrolls nothing but arms the left side, so the same point as
  // before now scrolls by 16, from 400 to 384.
  EXPECT_FALSE(window->AutoScrollForCreation(QPoint(300, 300), 128, 80, 0, 0));
  EXPECT_TRUE(window->CreationLeftScrollArmed);
  EXPECT_TRUE(window->AutoScrollForCreation(QPoint(5, 300), 128, 80, 0, 0));
  EXPECT_EQ(window->ScrollStep, QPoint(-16, 0));
  EXPECT_EQ(window->ScrollTarget, QPoint(384, 0));
  // The side is still armed, but a ghost 2000 wide exceeds the 800 of the window, so the same
  // point no longer scrolls.
  EXPECT_FALSE(window->AutoScrollForCreation(QPoint(5, 300), 2000, 80, 0, 0));
}

}  // namespace

