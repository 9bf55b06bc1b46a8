/*
 * Runs the engine on objects in a window and on the database rows behind them, and checks both
 * where a change has to reach stored occurrences in other models. The tests add objects through
 * the window, write rows directly where a link or a further occurrence is needed, select what the
 * call shall work on and then call the engine. A refusal shows as a false or zero result, often
 * with a message, which TakeMessages hands over and clears. The lane and z-order tests read their
 * results from the objects in memory.
 */
#include <algorithm>
#include <array>

#include "editingfixture.h"
#include "kclasssmartmodel.h"

// The smart-model engine on a window over real rows: format resets, type
// conversions, model moves, identifier into name, lanes, z-order layers and
// the import adjustments.

namespace {

using editingtest::EditingTest;

class SmartModel : public EditingTest {
 protected:
  kClassSmartModel engine;
  // Reads a column of the stored model row, so a test sees what was really written and not what an
  // object in memory holds.
  QString ModelValue(const QString &column, const QString &id)
  {
    return Value(column, QStringLiteral("dbModel"), QStringLiteral("ModelID = ?"), {id});
  }
  // The same for the object row, which carries name, type, identifier and model links. Size and
  // occurrence type stand in dbObjectOcc and are looked up there.
  QString ObjectValue(const QString &column, const QString &id)
  {
    return Value(column, QStringLiteral("dbObject"), QStringLiteral("ObjectID = ?"), {id});
  }
};

// Pins the texts to the character, with the spaced letters, the double blanks in text 15 and the
// CRLF ends. The other tests compare against MessageText(2) itself and so would not notice a
// change in its wording.
TEST_P(SmartModel, MessageTextsKeepTheirSpacing)
{
  EXPECT_EQ(engine.MessageText(2), QStringLiteral("M E N S A G E M   D O   S I S T E M A\r\n\r\n"
                                                  "Favor selecionar pelo menos um objeto para utilizar esta "
                                                  "funcionalidade.\r\n"));
  // The analyses' "no data" message, which their tests expect by number.
  EXPECT_EQ(engine.MessageText(3), QString::fromUtf8("M E N S A G E M   D O   S I S T E M A\r\n\r\n"
                                                     "Nenhum objeto com dados foi encontrado para executar a "
                                                     "análise.\r\n"));
  EXPECT_EQ(engine.MessageText(7), QStringLiteral("A N Á L I S E   D O   P R O C E S S O  -  "));
  EXPECT_EQ(engine.MessageText(15),
            QStringLiteral("S I M U L A Ç Ã O   D O   P R O C E S S O  -  C U S T O S  E  T E M P O S"));
}

// ---- Type conversions and model moves

TEST_P(SmartModel, ObjectTypeChangeReachesEveryOccurrenceInEveryModel)
{
  comTObj *a = window->AddObject(10, 100, 100, QStringLiteral("Aprovar"));
  comTObj *other = window->AddObject(10, 300, 100, QStringLiteral("Outro"));
  ASSERT_TRUE(a && other);
  // Two more occurrences of the same object, 128 wide, in models the window does not show. With
  // the window's own occurrence they make the three rows counted below.
  for (const char *m : {"M{TWO}", "M{THREE}"}) {
    ASSERT_TRUE(AddModel(QLatin1String(m), QStringLiteral("0"), 20, 1));
    ASSERT_TRUE(DbCreateObjectOccRow(query, QStringLiteral("S") + QLatin1String(m), 10, a->cObjectID,
                                     QLatin1String(m), 10, 10, 128, 80, 0, 0, 0, 0, QStringLiteral("u"),
                                     QStringLiteral("m"), 0, 0));
  }
  a->FSetcSelected(true);
  ASSERT_TRUE(engine.ChangeSelectedObjectAndOccType(query, window.get(), 20, 20));
  EXPECT_EQ(a->cObjectType, 20);
  EXPECT_EQ(a->cName, QStringLiteral("Aprovar"));
  // The new type brings its default width, so 128 becomes 144 here and in the stored rows of the
  // other models.
  EXPECT_EQ(a->cMetaWidth, 144);
  EXPECT_TRUE(a->cPositionChanged);
  EXPECT_EQ(window->uniqueNameCalls, QList<int>{10});  // asked while still of the old type
  EXPECT_EQ(ObjectValue(QStringLiteral("ObjectType"), a->cObjectID), QStringLiteral("20"));
  EXPECT_EQ(Count(QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectID = ? AND ObjectOccType = 20 AND SizeX = 144"),
                  {a->cObjectID}),
            3);
  EXPECT_EQ(other->cObjectType, 10);
  EXPECT_TRUE(window->modified);
}

TEST_P(SmartModel, ObjectTypeChangeWithoutSelectionShowsTextTwo)
{
  ASSERT_TRUE(window->AddObject(10, 100, 100, QStringLiteral("A")));
  EXPECT_FALSE(engine.ChangeSelectedObjectType(query, window.get(), 20));
  EXPECT_EQ(TakeMessages(), QStringList{engine.MessageText(2)});
  // A null window fails without a message, unlike an empty selection. The list was emptied by the
  // TakeMessages before, so what is checked next belongs to this call alone.
  EXPECT_FALSE(engine.ChangeSelectedObjectType(query, nullptr, 20));
  EXPECT_TRUE(TakeMessages().isEmpty());
}

TEST_P(SmartModel, ModelTypeTwentyOneTurnsDetailLinksIntoAllocationLinks)
{
  comTObj *a = window->AddObject(10, 100, 100, QStringLiteral("A"));
  ASSERT_TRUE(a && AddModel(QStringLiteral("M{SUB}"), kModel, 20, 2));
  // Links the object to the model through ModelIDChild, the column that the change to type 21 has
  // to empty. The update must hit one row, or the checks below would prove nothing.
  ASSERT_EQ(SqlUpdateRows(query, QStringLiteral("dbObject"), {{QStringLiteral("ModelIDChild"), QStringLiteral("M{SUB}")}},
                          {QStringLiteral("ObjectID = ?"), {a->cObjectID}}),
            1);
  // Type 30 is the counter-check: the type changes and the link stays. Going to 21 afterwards
  // clears ModelIDChild and writes the same id into ModelIDAlloc.
  EXPECT_TRUE(engine.ChangeModelType(query, QStringLiteral("M{SUB}"), 30));
  EXPECT_EQ(ObjectValue(QStringLiteral("ModelIDChild"), a->cObjectID), QStringLiteral("M{SUB}"));
  EXPECT_TRUE(engine.ChangeModelType(query, QStringLiteral("M{SUB}"), 21));
  EXPECT_EQ(ModelValue(QStringLiteral("ModelType"), QStringLiteral("M{SUB}")), QStringLiteral("21"));
  EXPECT_EQ(ObjectValue(QStringLiteral("ModelIDChild"), a->cObjectID), QString());
  EXPECT_EQ(ObjectValue(QStringLiteral("ModelIDAlloc"), a->cObjectID), QStringLiteral("M{SUB}"));
  EXPECT_FALSE(engine.ChangeModelType(query, QStringLiteral("M{NONE}"), 21));
}

TEST_P(SmartModel, ModelMoveUnderParentNeedsExactlyOneParent)
{
  ASSERT_TRUE(AddModel(QStringLiteral("M{CHILD}"), QStringLiteral("0"), 20, 1));
  EXPECT_FALSE(engine.MoveModelUnderParent(query, QStringLiteral("M{CHILD}"), QStringLiteral("M{NONE}")));
  EXPECT_FALSE(engine.MoveModelUnderParent(query, QStringLiteral("M{CHILD}"), QStringLiteral("M1")));
  // The refused moves must leave the row as it was, not just return false.
  EXPECT_EQ(ModelValue(QStringLiteral("ModelLevel"), QStringLiteral("M{CHILD}")), QStringLiteral("1"));
  EXPECT_TRUE(engine.MoveModelUnderParent(query, QStringLiteral("M{CHILD}"), kModel));
  EXPECT_EQ(ModelValue(QStringLiteral("ModelIDParent"), QStringLiteral("M{CHILD}")), kModel);
  // The level is written together with the parent, so level 1 becomes 2 under kModel.
  EXPECT_EQ(ModelValue(QStringLiteral("ModelLevel"), QStringLiteral("M{CHILD}")), QStringLiteral("2"));
}

TEST_P(SmartModel, SelectedAllocationModelsMoveUnderTheModelButNotTheModelItself)
{
  comTObj *a = window->AddObject(10, 100, 100, QStringLiteral("A"));
  comTObj *self = window->AddObject(10, 300, 100, QStringLiteral("Self"));
  ASSERT_TRUE(a && self);
  ASSERT_TRUE(AddModel(QStringLiteral("M{ALLOC}"), QStringLiteral("0"), 21, 1));
  // Both links are written straight into the rows. The one of self leads back to the model in the
  // window, which would become its own parent if it were moved.
  SqlUpdateRows(query, QStringLiteral("dbObject"), {{QStringLiteral("ModelIDAlloc"), QStringLiteral("M{ALLOC}")}},
                {QStringLiteral("ObjectID = ?"), {a->cObjectID}});
  SqlUpdateRows(query, QStringLiteral("dbObject"), {{QStringLiteral("ModelIDAlloc"), kModel}},
                {QStringLiteral("ObjectID = ?"), {self->cObjectID}});
  a->FSetcSelected(true);
  self->FSetcSelected(true);
  // Two objects are selected but one model is counted, since the link to the window's own model is
  // passed over.
  EXPECT_EQ(engine.MoveSelectedAllocModels(query, window.get()), 1);
  EXPECT_EQ(ModelValue(QStringLiteral("ModelIDParent"), QStringLiteral("M{ALLOC}")), kModel);
  // Besides parent and level the move changes the type, here from 21 to 238.
  EXPECT_EQ(ModelValue(QStringLiteral("ModelType"), QStringLiteral("M{ALLOC}")), QStringLiteral("238"));
  EXPECT_EQ(ModelValue(QStringLiteral("ModelLevel"), QStringLiteral("M{ALLOC}")), QStringLiteral("2"));
  // A null QString equals an empty one, so this holds as long as kModel has no parent.
  EXPECT_EQ(ModelValue(QStringLiteral("ModelIDParent"), kModel), QString());
  EXPECT_EQ(engine.MoveSelectedAllocModels(query, nullptr), 0);
}

TEST_P(SmartModel, FailedModelMoveIsReportedAndCountsNothing)
{
  comTObj *a = window->AddObject(10, 100, 100, QStringLiteral("A"));
  ASSERT_TRUE(a && AddModel(QStringLiteral("M{SUB}"), QStringLiteral("0"), 20, 1));
  SqlUpdateRows(query, QStringLiteral("dbObject"), {{QStringLiteral("ModelIDChild"), QStringLiteral("M{SUB}")}},
                {QStringLiteral("ObjectID = ?"), {a->cObjectID}});
  a->FSetcSelected(true);
  TestModelWindow broken(connection, kModel, QString());  // a group id the rows refuse (NULL)
  // Places the same object in the second window, so both windows lead to the same ModelIDChild
  // link and differ only in the group id.
  comTObj *same = broken.AddOccurrence(*a, 0, 0);
  ASSERT_TRUE(same);
  same->FSetcSelected(true);
  EXPECT_EQ(engine.MoveSelectedChildModels(query, &broken, false), 0);
  // The parent still reads as empty, and the single message tells the user that nothing was saved.
  EXPECT_EQ(ModelValue(QStringLiteral("ModelIDParent"), QStringLiteral("M{SUB}")), QString());
  const QStringList messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().contains(QStringLiteral("Nenhuma alteração foi gravada")));
  // The same move on a sound window; with only-without-parent it stops there.
  EXPECT_EQ(engine.MoveSelectedChildModels(query, window.get(), true), 1);
  EXPECT_EQ(ModelValue(QStringLiteral("ModelIDParent"), QStringLiteral("M{SUB}")), kModel);
  // The model has a parent by now, so with the last argument true it is passed over and nothing is
  // counted.
  EXPECT_EQ(engine.MoveSelectedChildModels(query, window.get(), true), 0);
}

TEST_P(SmartModel, ObjectFormatGoesToTheOccurrencesInModelsOfTheType)
{
  comTObj *a = window->AddObject(10, 100, 100, QStringLiteral("A"));
  ASSERT_TRUE(a);
  ASSERT_TRUE(AddModel(QStringLiteral("M{FAD}"), QStringLiteral("0"), 21, 1));
  ASSERT_TRUE(AddModel(QStringLiteral("M{EPC}"), QStringLiteral("0"), 20, 1));
  // The occurrence ids are S plus the model id, hence SM{FAD} and SM{EPC} in the checks below.
  // Both occurrences start 64 wide, so a width of 256 can only come from the call.
  for (const char *m : {"M{FAD}", "M{EPC}"})
    ASSERT_TRUE(DbCreateObjectOccRow(query, QStringLiteral("S") + QLatin1String(m), 10, a->cObjectID, QLatin1String(m),
                                     10, 10, 64, 48, 0, 0, 0, 0, QStringLiteral("u"), QStringLiteral("m"), 0, 0));
  a->cResize(256, 96, 0);
  a->cColor = 0x00FFCC;
  // Of the two stored occurrences only the one in the model of type 21 takes the new width; the
  // one in the model of type 20 keeps its 64.
  EXPECT_EQ(engine.ApplyObjectFormatToModelType(query, *a, 21), 1);
  EXPECT_EQ(TakeMessages(), QStringList{QStringLiteral("FADs alterados = 1 e restando 1 modelos")});
  EXPECT_EQ(Value(QStringLiteral("SizeX"), QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID = ?"),
                  {QStringLiteral("SM{FAD}")}),
            QStringLiteral("256"));
  EXPECT_EQ(Value(QStringLiteral("SizeX"), QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID = ?"),
                  {QStringLiteral("SM{EPC}")}),
            QStringLiteral("64"));
}

TEST_P(SmartModel, IdentifierMovesInFrontOfTheName)
{
  comTObj *a = window->AddObject(10, 100, 100, QStringLiteral("Aprovar"));
  comTObj *none = window->AddObject(10, 300, 100, QStringLiteral("Sem"));
  ASSERT_TRUE(a && none);
  // The blanks around the identifier show that it is trimmed before it is joined to the name with
  // one space: " 1.2 " and Aprovar give 1.2 Aprovar.
  SqlUpdateRows(query, QStringLiteral("dbObject"), {{QStringLiteral("Identifier"), QStringLiteral(" 1.2 ")}},
                {QStringLiteral("ObjectID = ?"), {a->cObjectID}});
  a->FSetcSelected(true);
  none->FSetcSelected(true);
  EXPECT_TRUE(engine.MoveIdentifierIntoName(query, window.get()));
  EXPECT_EQ(a->cName, QStringLiteral("1.2 Aprovar"));
  EXPECT_EQ(ObjectValue(QStringLiteral("Name"), a->cObjectID), QStringLiteral("1.2 Aprovar"));
  // The identifier has to be gone from its own column, or it would be stored twice, there and in
  // the name. It becomes NULL, not an empty string.
  EXPECT_EQ(Count(QStringLiteral("dbObject"), QStringLiteral("ObjectID = ? AND Identifier IS NULL"), {a->cObjectID}), 1);
  // A selected object without an identifier is neither renamed nor marked as changed, and it
  // causes no message.
  EXPECT_EQ(none->cName, QStringLiteral("Sem"));
  EXPECT_FALSE(none->cPositionChanged);
  EXPECT_TRUE(TakeMessages().isEmpty());
}

// ---- Format resets

TEST_P(SmartModel, FormatResetWithoutSelectionShowsTextTwoPerReset)
{
  ASSERT_TRUE(window->AddObject(10, 100, 100, QStringLiteral("A")));
  // The combined reset returns true even with nothing selected. The lack of a selection shows only
  // in the messages, four copies of text two.
  EXPECT_TRUE(engine.ResetSelectedFormat(*window));
  EXPECT_EQ(TakeMessages(), QStringList(4, engine.MessageText(2)));
}

TEST_P(SmartModel, PoolsKeepTheirSizeButTakeTheirColours)
{
  comTObj *pool = window->AddObject(145, 100, 100, QStringLiteral("Pool"));
  ASSERT_TRUE(pool);
  pool->cResize(800, 320, 64);
  pool->cColor = 0x123456;
  pool->cHeadColor = 0x654321;
  pool->FSetcSelected(true);
  // For the size reset a selected pool counts as no selection: the result is false, text two
  // appears and the width stays 800. The colour reset below does take the same pool.
  EXPECT_FALSE(engine.ResetSelectedSize(*window));
  EXPECT_EQ(pool->cMetaWidth, 800);
  EXPECT_EQ(TakeMessages(), QStringList{engine.MessageText(2)});
  EXPECT_TRUE(engine.ResetSelectedColor(*window));
  EXPECT_EQ(pool->cColor, 0xF0F0F0);
  // The head has a colour of its own, taken from the methodology by object type and not from the
  // body colour.
  EXPECT_EQ(pool->cHeadColor, window->methodology.GetObjectTypeColorLaneHead(145));
  EXPECT_TRUE(pool->cPositionChanged);
}

TEST_P(SmartModel, SizeBorderAndFontResetsTakeTheDefaults)
{
  comTObj *a = window->AddObject(10, 100, 100, QStringLiteral("A"));
  ASSERT_TRUE(a);
  // Each value is first moved off its default, so a reset that did nothing would be noticed.
  a->cResize(400, 400, 0);
  a->cBorderSize = 7;
  a->cFontName = QStringLiteral("Arial");
  a->cFontItalic = true;
  a->FSetcSelected(true);
  EXPECT_TRUE(engine.ResetSelectedFormat(*window));
  EXPECT_EQ(a->cMetaWidth, 128);
  EXPECT_EQ(a->cMetaHeight, 80);
  EXPECT_EQ(a->cBorderSize, 2);
  EXPECT_EQ(a->cFontName, QStringLiteral("Verdana"));
  EXPECT_FALSE(a->cFontItalic);
  EXPECT_TRUE(TakeMessages().isEmpty());
}

// ---- Connection lists

TEST_P(SmartModel, ConnectionListsFollowControlOrder)
{
  comTObj *a = window->AddObject(10, 100, 100, QStringLiteral("A"));
  comTObj *b = window->AddObject(20, 300, 100, QStringLiteral("B"));
  comTObj *c = window->AddObject(145, 500, 100, QStringLiteral("C"));
  ASSERT_TRUE(a && b && c);
  ASSERT_TRUE(window->AddConnector(*a, *b, 51, QString()));
  ASSERT_TRUE(window->AddConnector(*c, *a, 54, QString()));
  ASSERT_TRUE(window->AddConnector(*a, *c, 12, QString()));
  std::vector<std::uint8_t> cxnTypes, objTypes;
  // The two lists run in parallel: entry i of both belongs to the same connector, the first
  // holding its type and the second the type of the object at its other end.
  engine.ListOutgoingConnections(*window, *a, cxnTypes, objTypes);
  EXPECT_EQ(cxnTypes, (std::vector<std::uint8_t>{51, 12}));
  EXPECT_EQ(objTypes, (std::vector<std::uint8_t>{20, 145}));
  // The vectors are passed again with their old content. One entry each afterwards shows that the
  // call replaces what they held.
  engine.ListIncomingConnections(*window, *a, cxnTypes, objTypes);
  EXPECT_EQ(cxnTypes, (std::vector<std::uint8_t>{54}));
  EXPECT_EQ(objTypes, (std::vector<std::uint8_t>{145}));
}

// ---- Lanes

TEST_P(SmartModel, SingleVerticalLaneEnclosesTheContent)
{
  comTObj *lane = window->AddObject(147, 600, 600, QStringLiteral("Raia"));
  comTObj *a = window->AddObject(10, 200, 150, QStringLiteral("A"));
  comTObj *b = window->AddObject(10, 572, 370, QStringLiteral("B"));
  ASSERT_TRUE(lane && a && b);
  lane->cResize(256, 1024, 0);
  a->cResize(128, 80, 0);
  b->cResize(128, 80, 0);  // content from (200, 150) to (700, 450)
  a->FSetcSelected(true);
  ASSERT_TRUE(engine.ArrangeVerticalLanes(window.get()));
  // The lane starts 64 left of the content and 48 above it: 200 - 64 = 136 and 150 - 48 = 102. Its
  // width is the 500 of the content plus 64 on either side, 628, which goes to the nearest step of
  // 16. A height of 600 lies half way between 592 and 608 and goes up.
  EXPECT_EQ(lane->Left, 136);
  EXPECT_EQ(lane->Top, 102);
  EXPECT_EQ(lane->cMetaWidth, 624);   // 628 on the 16 grid
  EXPECT_EQ(lane->cMetaHeight, 608);  // 600 on the 16 grid
  // The arrangement drops the selection made before it, so a caller can't count on it afterwards.
  EXPECT_FALSE(a->cSelected);
  EXPECT_TRUE(window->modified);
}

TEST_P(SmartModel, LaneArrangementWithoutLanesOrContentFails)
{
  comTObj *a = window->AddObject(10, 200, 150, QStringLiteral("A"));
  ASSERT_TRUE(a);
  EXPECT_FALSE(engine.ArrangeVerticalLanes(window.get()));
  // The object is marked as changed even though the run fails, so a false result does not mean
  // that nothing was touched.
  EXPECT_TRUE(a->cPositionChanged);
  EXPECT_FALSE(engine.ArrangeVerticalLanes(nullptr));

  // The second way to fail is a lane with nothing to enclose.
  TestModelWindow lanesOnly(connection, kModel, kGroup);
  ASSERT_TRUE(lanesOnly.AddObject(147, 100, 100, QStringLiteral("Raia")));
  EXPECT_FALSE(engine.ArrangeVerticalLanes(&lanesOnly));
}

TEST_P(SmartModel, HorizontalLanesStackInZOrderAndStayOffTheCanvasEdge)
{
  comTObj *lower = window->AddObject(145, 0, 500, QStringLiteral("Baixo"));
  comTObj *upper = window->AddObject(145, 0, 0, QStringLiteral("Cima"));
  comTObj *a = window->AddObject(10, 0, 0, QStringLiteral("A"));
  ASSERT_TRUE(lower && upper && a);
  a->cResize(128, 80, 0);
  ASSERT_TRUE(engine.ArrangeHorizontalLanes(window.get()));
  // The z-orders count down from 0 at the topmost lane, so each lane lies over the one below it.
  EXPECT_EQ(upper->cZOrder, 0);
  EXPECT_EQ(lower->cZOrder, -1);
  // Both lanes start at the left edge and the upper one also at the top; the arrangement has to
  // bring them in to at least 35.
  EXPECT_GE(upper->Left, 35);
  EXPECT_GE(upper->Top, 35);
  EXPECT_EQ(lower->Left, upper->Left);
}

// A pool that wholly holds lanes is no lane of the stack: the lanes stack
// as lanes do, each with what it held, and the pool is fitted round them,
// its head before theirs and inside the drawing area, under them.
TEST_P(SmartModel, APoolHoldingLanesIsFittedRoundThemNotStackedAmongThem)
{
  comTObj *pool = window->AddObject(145, 0, 0, QStringLiteral("Loja"));
  comTObj *upper = window->AddObject(146, 0, 0, QStringLiteral("Vendas"));
  comTObj *lower = window->AddObject(146, 0, 0, QStringLiteral("Estoque"));
  comTObj *a = window->AddObject(10, 300, 160, QStringLiteral("A"));
  comTObj *b = window->AddObject(10, 500, 460, QStringLiteral("B"));
  ASSERT_TRUE(pool && upper && lower && a && b);
  a->cResize(128, 80, 0);
  b->cResize(128, 80, 0);
  upper->cResize(800, 300, 112);
  lower->cResize(800, 300, 112);
  pool->cResize(928, 600, 64);
  // The pool spans 100 to 1028 across, and the lanes run from 164, just past its head of 64, to
  // 964. On the grid the heights of 600 and 300 become 608 and 304, so the lower lane ends at 704,
  // inside the pool's 708. A lane sticking out would not be wholly held, and this would test
  // another case.
  window->SetObjectModelPosition(*pool, QPoint(100, 100));
  window->SetObjectModelPosition(*upper, QPoint(164, 100));
  window->SetObjectModelPosition(*lower, QPoint(164, 400));
  ASSERT_TRUE(engine.ArrangeHorizontalLanes(window.get()));
  // The rectangle in model coordinates, made of position and stored size, so that containment can
  // be asked of QRect.
  const auto band = [&](const comTObj *o) {
    return QRect(window->ObjectModelPosition(*o), QSize(o->cMetaWidth, o->cMetaHeight));
  };
  // Turns a rectangle into a std::string, which the failure messages can stream.
  const auto text = [](const QRect &r) {
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
  };
  EXPECT_TRUE(band(upper).contains(band(a))) << text(band(upper)) << " " << text(band(a));
  EXPECT_TRUE(band(lower).contains(band(b))) << text(band(lower)) << " " << text(band(b));
  // QRect::bottom() is top + height - 1, hence the + 1 in the overlap below, which may come to 27
  // at most.
  EXPECT_LT(band(upper).top(), band(lower).top());
  // Each lane reaches 12 into the next, its size then in whole steps of 16.
  EXPECT_LE(band(upper).bottom() + 1 - band(lower).top(), 12 + 15) << text(band(upper)) << " " << text(band(lower));
  for (const comTObj *l : {upper, lower}) {
    EXPECT_TRUE(band(pool).contains(band(l))) << text(band(pool)) << " " << text(band(l));
    // With a higher z-order the pool would cover the lanes it holds.
    EXPECT_LT(pool->cZOrder, l->cZOrder);
  }
  // The pool's head ends exactly where the lanes begin.
  EXPECT_EQ(band(pool).left(), band(upper).left() - pool->cMetaLane);
  EXPECT_GE(band(pool).left(), 35);
}

// Objects an import laid out apart take no part in the lanes: the lanes
// stand as they stand without them, and when the lanes reach down to them
// they move below the lanes, their connectors routed from where they now are.
TEST_P(SmartModel, ObjectsLaidOutApartStayBelowTheArrangedLanes)
{
  // Two lanes around two tasks, in this window and in one without the
  // objects laid out apart.
  TestModelWindow alone(connection, kModel, kGroup);
  // One recipe for both windows, with the same objects, order, sizes and connector. A difference
  // between the arranged lanes can then only come from the objects laid out apart.
  const auto drawing = [](TestModelWindow &w) {
    std::vector<comTObj *> made{w.AddObject(145, 0, 0, QStringLiteral("Cima")),
                                w.AddObject(145, 0, 150, QStringLiteral("Baixo")),
                                w.AddObject(10, 200, 40, QStringLiteral("A")),
                                w.AddObject(10, 400, 160, QStringLiteral("B"))};
    // ASSERT macros work only in functions that return void, so a failed AddObject is handed back
    // as a null entry before anything is dereferenced. The count of nulls after both calls then
    // stops the test.
    if (std::find(made.begin(), made.end(), nullptr) != made.end())
      return made;
    made[0]->cResize(800, 150, 112);
    made[1]->cResize(800, 100, 112);
    made[2]->cResize(128, 80, 0);
    made[3]->cResize(128, 80, 0);
    w.AddConnector(*made[2], *made[3], 51, QString());
    return made;
  };
  const std::vector<comTObj *> own = drawing(*window), other = drawing(alone);
  ASSERT_EQ(std::count(own.begin(), own.end(), nullptr) + std::count(other.begin(), other.end(), nullptr), 0);
  // Below the lanes as they stand before the arrangement, which makes the
  // lower lane 256 high.
  comTObj *x = window->AddObject(10, 200, 300, QStringLiteral("X"));
  comTObj *y = window->AddObject(10, 400, 300, QStringLiteral("Y"));
  ASSERT_TRUE(x && y);
  x->cResize(128, 80, 0);
  y->cResize(128, 80, 0);
  // One connector joins the two apart objects, the other comes in from a task in the lanes. Both
  // end at an object that moves, so both routes have to be made anew.
  comTCxn *xy = window->AddConnector(*x, *y, 51, QString());
  comTCxn *ax = window->AddConnector(*own[2], *x, 51, QString());
  ASSERT_TRUE(xy && ax);

  // X and Y stand at 300 to 380, and the arranged lanes reach down to 406, so they would be
  // covered. They go to kApartGap below the lanes and keep their columns, 200 and 400.
  ASSERT_TRUE(engine.ArrangeHorizontalLanes(window.get(), {x, y}));
  ASSERT_TRUE(engine.ArrangeHorizontalLanes(&alone));
  // Name, place and size in one string, so that a failed comparison shows the whole lane at once.
  const auto band = [](const comTObj *o) {
    return QStringLiteral("%1 at %2,%3 %4x%5").arg(o->cName).arg(o->Left).arg(o->Top).arg(o->cMetaWidth).arg(
        o->cMetaHeight);
  };
  EXPECT_EQ(band(own[0]), band(other[0]));
  EXPECT_EQ(band(own[1]), band(other[1]));
  const int lanesBottom = own[1]->Top + own[1]->cMetaHeight;
  EXPECT_EQ(lanesBottom, 406);
  const auto at = [](QPoint p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); };
  EXPECT_EQ(at({x->Left, x->Top}), at({200, lanesBottom + kClassSmartModel::kApartGap}));
  EXPECT_EQ(at({y->Left, y->Top}), at({400, lanesBottom + kClassSmartModel::kApartGap}));
  EXPECT_TRUE(x->cPositionChanged && y->cPositionChanged);
  // Both routes end at X and Y where they stand now.
  const auto lastPoint = [](const comTCxn &c) {
    int count = 0;
    std::array<QPoint, comTCxn::kRoutePoints> points{};
    // count says how many entries of the fixed array are in use, so the route ends at points[count
    // - 1] and not at the array's last entry. The guard below keeps an empty route from indexing
    // before the start.
    c.cReadPoints(count, points);
    return count > 0 ? points[std::size_t(count - 1)] : QPoint();
  };
  // Both routes arrive at the left middle of their target, half its height down.
  EXPECT_EQ(at(lastPoint(*xy)), at({y->Left, y->Top + y->Height / 2}));
  EXPECT_EQ(at(lastPoint(*ax)), at({x->Left, x->Top + x->Height / 2}));
}

// A band the import laid out beside its drawing stays a band beside the
// arranged lanes: when the lanes, made 768 wide, reach into it, it moves to
// their right, not below them; the row below them moves down on its own.
TEST_P(SmartModel, ObjectsLaidOutApartBesideTheLanesMoveRightOfThemNotBelow)
{
  // Before the arrangement the lanes end at 800. Y and Z form one column at 850 beside them, while
  // X stands below them at 300.
  comTObj *up = window->AddObject(145, 0, 0, QStringLiteral("Cima"));
  comTObj *down = window->AddObject(145, 0, 150, QStringLiteral("Baixo"));
  comTObj *a = window->AddObject(10, 200, 40, QStringLiteral("A"));
  comTObj *b = window->AddObject(10, 400, 160, QStringLiteral("B"));
  comTObj *x = window->AddObject(10, 200, 300, QStringLiteral("X"));
  comTObj *y = window->AddObject(10, 850, 0, QStringLiteral("Y"));
  comTObj *z = window->AddObject(10, 850, 176, QStringLiteral("Z"));
  ASSERT_TRUE(up && down && a && b && x && y && z);
  up->cResize(800, 150, 112);
  down->cResize(800, 100, 112);
  for (comTObj *o : {a, b, x, y, z})
    o->cResize(128, 80, 0);
  ASSERT_TRUE(window->AddConnector(*a, *b, 51, QString()));
  ASSERT_TRUE(window->AddConnector(*y, *z, 51, QString()));

  ASSERT_TRUE(engine.ArrangeHorizontalLanes(window.get(), {x, y, z}));
  // The edges are read from the lanes after the call, since the apart objects are placed relative
  // to these and not to the old ones.
  const int lanesRight = up->Left + up->cMetaWidth, lanesBottom = down->Top + down->cMetaHeight;
  EXPECT_EQ(lanesRight, 35 + 768);
  EXPECT_EQ(lanesBottom, 406);
  const auto at = [](const comTObj *o) { return QStringLiteral("%1 at %2,%3").arg(o->cName).arg(o->Left).arg(o->Top); };
  // Each group moves along one axis only. X goes down and keeps its left of 200, while Y and Z go
  // right by the same amount and keep their tops, 0 and 176, so the band is not pulled apart.
  EXPECT_EQ(at(x), QStringLiteral("X at 200,%1").arg(lanesBottom + kClassSmartModel::kApartGap));
  EXPECT_EQ(at(y), QStringLiteral("Y at %1,0").arg(lanesRight + kClassSmartModel::kApartGap));
  EXPECT_EQ(at(z), QStringLiteral("Z at %1,176").arg(lanesRight + kClassSmartModel::kApartGap));
}

// ---- Z-order layers

TEST_P(SmartModel, FrontAndBackStayInTheLayerAndRestackFollowsZOrder)
{
  comTObj *a = window->AddObject(10, 0, 0, QStringLiteral("A"));
  comTObj *b = window->AddObject(10, 0, 0, QStringLiteral("B"));
  comTObj *pool = window->AddObject(145, 0, 0, QStringLiteral("Pool"));
  ASSERT_TRUE(a && b && pool);
  // A and B got 3001 and 3002 when added and the pool got 101, so the layers are separate ranges
  // of numbers, and top and bottom are looked up within the range of the given type.
  EXPECT_EQ(engine.GetTopZOrder(*window, 10), 3002);
  EXPECT_EQ(engine.GetBottomZOrder(*window, 10), 3001);
  EXPECT_EQ(engine.GetTopZOrder(*window, 147), 101);  // pools share the layer
  // B already holds the top: nothing changes.
  window->modified = false;
  // The result is 1 even though nothing had to change, so it does not tell whether the window was
  // modified.
  EXPECT_EQ(engine.BringObjectToFront(*window, *b, true), 1);
  EXPECT_EQ(b->cZOrder, 3002);
  EXPECT_FALSE(window->modified);
  // A to the front, restacked: it ends last of the order.
  EXPECT_EQ(engine.BringObjectToFront(*window, *a, true), 1);
  // One above B's 3002, the highest value of the layer before the call.
  EXPECT_EQ(a->cZOrder, 3003);
  std::vector<comTObj *> order = window->Objects();
  EXPECT_EQ(order, (std::vector<comTObj *>{pool, b, a}));
  EXPECT_EQ(engine.SendObjectToBack(*window, *a, false), 1);
  // B's 3002 is now the lowest of the layer, and A takes one less.
  EXPECT_EQ(a->cZOrder, 3001);
  // Values beyond the restack range stay below, in place.
  pool->cZOrder = 99999;
  // By value 99999 would put the pool on top, yet it keeps its first place. Only A and B change
  // places, to follow their 3001 and 3002.
  EXPECT_TRUE(engine.RestackByZOrder(*window));
  order = window->Objects();
  EXPECT_EQ(order, (std::vector<comTObj *>{pool, a, b}));
}

// ---- Import adjustments

TEST_P(SmartModel, BpmnNamesGoWhereNoConnectorDocks)
{
  window->modelType = 150;
  comTObj *start = window->AddObject(160, 300, 300, QStringLiteral("Início"));
  comTObj *up = window->AddObject(10, 300, 100, QStringLiteral("Acima"));
  comTObj *down = window->AddObject(10, 300, 500, QStringLiteral("Abaixo"));
  ASSERT_TRUE(start && up && down);
  comTCxn *c1 = window->AddConnector(*start, *up, 51, QString());
  comTCxn *c2 = window->AddConnector(*down, *start, 51, QString());
  ASSERT_TRUE(c1 && c2);
  // One connector leaves at the top and the other arrives at the bottom, so both origin and
  // destination docks take up a side. Left and right remain, and left wins, as in the table row
  // for 160 with these two sides free.
  c1->cOriginDock = eDockTopCenter;
  c2->cDestinyDock = eDockBottomLeft;
  ASSERT_TRUE(engine.PlaceBpmnNamePositions(*window));
  EXPECT_EQ(start->cNamePosition, eLeft);
  EXPECT_TRUE(start->cPositionChanged);

  // With model type 20 the call returns false and leaves the names alone, so the right position
  // set by hand survives.
  window->modelType = 20;
  start->FSetcNamePosition(eRight);
  EXPECT_FALSE(engine.PlaceBpmnNamePositions(*window));
  EXPECT_EQ(start->cNamePosition, eRight);
}

// The flags tell which sides are free, in the order left, right, top, bottom. 150 takes the bottom
// first and the right before left or top, 160 takes left before right, and 170 takes the top
// before the left. With no side free 150 falls back to the bottom, 160 and 180 to the top. 99 gets
// the top even with all four free. The functions are static, so no window or database is needed.
TEST(SmartModelNames, ChooseNamePositionByFamily)
{
  struct Case {
    int family;
    bool l, r, t, b;
    enuAlignType expected;
  };
  const Case cases[] = {
      {150, true, true, true, true, eBottom},   {150, true, true, true, false, eRight},
      {150, false, false, false, false, eBottom}, {160, true, true, false, false, eLeft},
      {160, false, false, false, false, eTop},  {170, true, false, true, false, eTop},
      {180, false, true, false, false, eRight}, {180, true, false, false, false, eLeft},
      {180, false, false, false, false, eTop},  {99, true, true, true, true, eTop},
  };
  for (const Case &k : cases)
    EXPECT_EQ(kClassSmartModel::ChooseNamePosition(k.family, k.l, k.r, k.t, k.b), k.expected) << k.family;
  // side is an output to be used only when the call returns true. The centre dock belongs to no
  // side; a corner dock such as right bottom counts for the side named first.
  enuAlignType side = eLeft;
  EXPECT_FALSE(kClassSmartModel::GetDockSide(eDockCenter, side));
  EXPECT_TRUE(kClassSmartModel::GetDockSide(eDockRightBottom, side));
  EXPECT_EQ(side, eRight);
}

// A stands to the right of the text, yet the connector has to arrive at the text's left middle, so
// the side does not depend on where the other object is.
TEST_P(SmartModel, TextConnectorsDockOnTheTextsLeftSide)
{
  comTObj *text = window->AddObject(80, 100, 100, QStringLiteral("Texto"));
  comTObj *a = window->AddObject(10, 300, 100, QStringLiteral("A"));
  ASSERT_TRUE(text && a);
  comTCxn *in = window->AddConnector(*a, *text, 51, QString());
  ASSERT_TRUE(in);
  EXPECT_TRUE(engine.DockTextObjectConnectors(window.get()));
  EXPECT_EQ(in->cDestinyDock, eDockLeftMiddle);
  EXPECT_EQ(in->cOriginDock, eDockRightMiddle);
}

// The row checks above have to hold on both databases, so each TEST_P of this suite runs once per
// backend. The plain TEST on name positions is not part of it and runs once.
INSTANTIATE_TEST_SUITE_P(Backends, SmartModel, testing::Values(repotest::Backend::Sqlite, repotest::Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
