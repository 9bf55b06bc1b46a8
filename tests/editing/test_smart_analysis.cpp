/*
 * Tests that read cost and time values from object rows, check the totals, mean and deviation
 * reported for them, and follow connectors from start objects to add up a path. A test places
 * objects in a test window, writes their values straight into the database rows, then runs the
 * engine on that window. Paints and, where a test routes them there, messages land in one event
 * list, so a single comparison covers content and order. The expected texts depend on the
 * Brazilian number format that the fixture sets before each test.
 */
#include "editingfixture.h"
#include "kclasssmartmodel.h"
#include "programlocale.h"

// Cost and time analysis and path simulation: values from the rows, drawn
// as an overlay that the window paints; the order of painting and messages
// is logged by the test window (its repaints draw onto a recording canvas).

namespace {

using editingtest::EditingTest;

class SmartAnalysis : public EditingTest {
 protected:
  void SetUp() override
  {
    EditingTest::SetUp();
    // The expected strings use a decimal comma and a point for thousands, as in 1.000,00. Fixing
    // the locale here keeps them independent of the machine's own settings.
    SetProgramLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  }
  void TearDown() override
  {
    SetProgramLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EditingTest::TearDown();
  }
  // Creates the object through the window, then writes cost and time directly to its row, so a
  // value reaches the engine only if it reads the database. An empty string is stored as NULL, not
  // as zero. The result is null when the window refuses the object, so callers assert on it before
  // use.
  comTObj *Valued(std::uint8_t type, int left, const QString &cost, const QString &time = QString())
  {
    comTObj *o = window->AddObject(type, left, 200, QStringLiteral("O"));
    if (o)
      SqlUpdateRows(query, QStringLiteral("dbObject"),
                    {{QStringLiteral("CostTotal"), cost.isEmpty() ? QVariant() : QVariant(cost)},
                     {QStringLiteral("TimeThroughput"), time.isEmpty() ? QVariant() : QVariant(time)}},
                    {QStringLiteral("ObjectID = ?"), {o->cObjectID}});
    return o;
  }
  // Messages join the window's log of paints, in order.
  std::unique_ptr<zorvtest::ScopedMsgAnswers> LogMessages()
  {
    // The handler works only while the returned object lives, so a test must hold it in a local
    // before it calls the engine. Tests that skip this read their messages through TakeMessages
    // instead. Each message is answered with 1.
    return std::make_unique<zorvtest::ScopedMsgAnswers>([this](const MsgRequest &r) {
      window->events.append(QStringLiteral("message ") + r.text);
      return 1;
    });
  }
  kClassSmartModel engine;
};

// Colours appear in the paint log as hex without leading zeros, with blue in the high byte and red
// in the low one: ff is red and ff0000 is blue.
const QString kRed = QStringLiteral("ff");
const QString kBlue = QStringLiteral("ff0000");
const QString kGreen = QStringLiteral("8000");
const QString kPurple = QStringLiteral("800080");

TEST_P(SmartAnalysis, TotalsMeanAndPopulationDeviationWithColourBands)
{
  comTObj *a = Valued(10, 100, QStringLiteral("10"));
  comTObj *b = Valued(11, 300, QStringLiteral("20"));
  comTObj *c = Valued(14, 500, QStringLiteral("30"));
  ASSERT_TRUE(a && b && c && Valued(13, 700, QStringLiteral("99")));  // an event carries no value
  const auto log = LogMessages();
  EXPECT_EQ(engine.AnalyseObjectValues(query, window.get(), QStringLiteral("CostTotal"), QStringLiteral("COST"), 0,
                                       false),
            1);
  // Each value is followed by a bullet in the same colour. The object with 99 leaves no mark and
  // is missing from the total: 10 + 20 + 30 = 60, mean 20.
  const QString paint = QStringLiteral("paint[10,00@") + kBlue + QStringLiteral(" bullet@") + kBlue +
                        QStringLiteral(" 20,00@") + kRed + QStringLiteral(" bullet@") + kRed +
                        QStringLiteral(" 30,00@") + kPurple + QStringLiteral(" bullet@") + kPurple +
                        QLatin1Char(']');
  // The marks are painted before the message opens, so they are visible behind it, and the same
  // marks are painted again once it closes.
  ASSERT_EQ(window->events.size(), 3);
  EXPECT_EQ(window->events[0], paint);
  EXPECT_EQ(window->events[1],
            QStringLiteral("message A N Á L I S E   D O   P R O C E S S O  -  C U S T O S\r\n\r\n"
                           " Valor total = 60,00\r\n\r\n Valor médio = 20,00\r\n\r\n Desvio padrão = 8,17\r\n"));
  EXPECT_EQ(window->events[2], paint);
  // The worked example: the population deviation sqrt(200/3), shown as 8,17
  // above (a sample deviation would be 10,00), puts 10 and 30 in the outer
  // bands and 20 in the middle one.
  const double deviation = std::sqrt(200.0 / 3.0);
  EXPECT_EQ(kClassSmartModel::DeviationColor(deviation, 10.0 - 20.0), 0xFF0000);
  EXPECT_EQ(kClassSmartModel::DeviationColor(deviation, 20.0 - 20.0), 0x0000FF);
  EXPECT_EQ(kClassSmartModel::DeviationColor(deviation, 30.0 - 20.0), 0x800080);
}

// Needs no window or database, so it is a plain test. It has its own suite name because GoogleTest
// does not allow one suite to mix fixture classes.
TEST(SmartAnalysisColours, BandEdgesBelongToTheInnerBands)
{
  struct Case {
    double sd, d;
    std::int32_t color;
  };
  // With a deviation of 10, a distance from the mean below -10 is blue, -10 up to just under 0 is
  // green, 0 to 10 is red, and above 10 is purple. A deviation of 0, as when all values are equal,
  // gives red.
  for (const Case k : {Case{10, 10, 0x0000FF}, Case{10, 10.01, 0x800080}, Case{10, 0, 0x0000FF},
                       Case{10, -10, 0x008000}, Case{10, -10.01, 0xFF0000}, Case{0, 0, 0x0000FF}})
    EXPECT_EQ(kClassSmartModel::DeviationColor(k.sd, k.d), k.color) << k.d;
}

TEST_P(SmartAnalysis, NoValueAboveZeroShowsTextThree)
{
  // One cost is a stored zero and the other NULL, while the times are both NULL.
  ASSERT_TRUE(Valued(10, 100, QStringLiteral("0")) && Valued(11, 300, QString()));
  EXPECT_EQ(engine.AnalyseObjectValues(query, window.get(), QStringLiteral("TimeThroughput"), QStringLiteral("TIME"), 0,
                                       false),
            0);
  EXPECT_EQ(TakeMessages(), QStringList{engine.MessageText(3)});
  EXPECT_EQ(window->repaints, 0);
  EXPECT_EQ(engine.AnalyseObjectValues(query, nullptr, QStringLiteral("CostTotal"), QStringLiteral("COST"), 0, false),
            0);
}

TEST_P(SmartAnalysis, AnEmptyModelOrATextForANumberGivesNoValues)
{
  EXPECT_EQ(engine.AnalyseObjectValues(query, window.get(), QStringLiteral("CostTotal"), QStringLiteral("COST"), 0,
                                       false),
            0);
  EXPECT_EQ(engine.SimulateProcessPaths(query, window.get(), false, true, true, true), 0);
  // Two calls ran but only one message is expected: the analysis reports that it has no values,
  // while the simulation returns 0 silently.
  EXPECT_EQ(TakeMessages(), QStringList{engine.MessageText(3)});
  if (GetParam() == repotest::Backend::Sqlite) {
    // Only SQLite keeps a text in a money column.
    ASSERT_TRUE(Valued(10, 100, QStringLiteral("doze reais")));
    EXPECT_EQ(engine.AnalyseObjectValues(query, window.get(), QStringLiteral("CostTotal"), QStringLiteral("COST"), 0,
                                         false),
              0);
    EXPECT_EQ(TakeMessages(), QStringList{engine.MessageText(3)});
  }
}

TEST_P(SmartAnalysis, OverlayMarksOfRemovedObjectsAreNotDrawn)
{
  comTObj *a = Valued(10, 100, QStringLiteral("4"));
  comTObj *b = Valued(10, 300, QStringLiteral("8"));
  ASSERT_TRUE(a && b);
  // Mean 6 and deviation 2 put the 4 exactly on the lower edge, at -2, which still counts as
  // green.
  ASSERT_EQ(engine.AnalyseObjectValues(query, window.get(), QStringLiteral("CostTotal"), QStringLiteral("COST"), 0,
                                       false),
            1);
  ASSERT_TRUE(window->Remove(*b));
  // Drops the paints logged so far, so that the comparison sees only the explicit repaint. The
  // remaining mark keeps the colour worked out while both objects existed.
  window->events.clear();
  window->Repaint();
  EXPECT_EQ(window->events, QStringList{QStringLiteral("paint[4,00@8000 bullet@8000]")});
}

TEST_P(SmartAnalysis, SelectedOnlyAndAnOwnKindTitle)
{
  comTObj *a = Valued(10, 100, QString(), QStringLiteral("1.5"));
  ASSERT_TRUE(a && Valued(10, 300, QString(), QStringLiteral("2.5")));
  a->FSetcSelected(true);
  const auto log = LogMessages();
  // COST becomes a spaced-out heading, but a kind such as PRAZO is put in the title as given. With
  // the last argument true only the selected object counts, so the total is 1,50 and not 4,00.
  ASSERT_EQ(engine.AnalyseObjectValues(query, window.get(), QStringLiteral("TimeThroughput"), QStringLiteral("PRAZO"),
                                       0, true),
            1);
  EXPECT_TRUE(window->events[1].startsWith(QStringLiteral("message A N Á L I S E   D O   P R O C E S S O  -  PRAZO\r\n"
                                                          "\r\n Valor total = 1,50\r\n")));
}

TEST_P(SmartAnalysis, TheThousandthValueEndsTheAnalysisWithTheLimitMessage)
{
  // One transaction around the many inserts avoids a separate commit for each row.
  ASSERT_TRUE(SqlInTransaction(query, [&]() {
    for (int i = 0; i < kClassSmartModel::kAnalysisLimit + 5; ++i)
      if (!Valued(10, i, QStringLiteral("1")))
        return false;
    return true;
  }));
  const auto log = LogMessages();
  ASSERT_EQ(engine.AnalyseObjectValues(query, window.get(), QStringLiteral("CostTotal"), QStringLiteral("COST"), 0,
                                       false),
            1);
  // The limit message comes before the first paint, which moves the totals to index 2. Each object
  // is worth 1, so a total of 1.000,00 shows that the surplus objects were left out.
  EXPECT_EQ(window->events[0], QStringLiteral("message L I M I T E S   D O   S I S T E M A\r\n\r\nSistema irá "
                                              "considerar nesta análise somente 1000 objetos.\r\n"));
  EXPECT_TRUE(window->events[2].contains(QStringLiteral(" Valor total = 1.000,00\r\n")));
}

TEST_P(SmartAnalysis, EachStartObjectGetsItsMessageWithARepaintBetween)
{
  comTObj *e1 = Valued(13, 0, QString());
  comTObj *a = Valued(10, 100, QStringLiteral("5"));
  comTObj *x = Valued(92, 200, QString());
  comTObj *b = Valued(10, 300, QStringLiteral("7"));
  comTObj *c = Valued(11, 400, QStringLiteral("11"));
  comTObj *e2 = Valued(13, 500, QString());
  comTObj *d = Valued(10, 600, QStringLiteral("3"));
  comTObj *note = Valued(80, 700, QString());
  ASSERT_TRUE(e1 && a && x && b && c && e2 && d && note);
  // The link from c back to a closes a loop, yet a is counted once: 5 + 7 + 11 = 23. The link from
  // the type 80 object into e2 does not stop e2 from being a start, and the type 80 object is not
  // a start itself.
  for (auto [from, to] : {std::pair{e1, a}, {a, x}, {x, b}, {x, c}, {e2, d}, {note, e2}, {c, a}})
    ASSERT_TRUE(window->AddConnector(*from, *to, 51, QString()));
  const auto log = LogMessages();
  ASSERT_EQ(engine.SimulateProcessPaths(query, window.get(), false, true, false, true), 1);
  const QString title = QStringLiteral("message S I M U L A Ç Ã O   D O   P R O C E S S O  -  C U S T O S :  T R E C H O  ");
  // Each start gives three events: its values, its message, and an empty paint that clears the
  // marks before the next path is drawn. Objects without a value show NA and add nothing to the
  // total.
  const QStringList expected{
      QStringLiteral("paint[bullet@ff NA@ff 5,00@ff NA@ff 7,00@ff 11,00@ff]"),
      title + QStringLiteral("1 / 2\r\n\r\n Custo total = 23,00\r\n"),
      QStringLiteral("paint[]"),
      QStringLiteral("paint[bullet@ff NA@ff 3,00@ff]"),
      title + QStringLiteral("2 / 2\r\n\r\n Custo total = 3,00\r\n"),
      QStringLiteral("paint[]"),
  };
  EXPECT_EQ(window->events, expected);
  EXPECT_EQ(engine.Path.size(), 2u);
}

TEST_P(SmartAnalysis, ASingleStartKeepsItsValuesAfterTheMessage)
{
  comTObj *e = Valued(13, 0, QString());
  comTObj *a = Valued(10, 100, QStringLiteral("2.5"), QStringLiteral("4"));
  comTObj *f = Valued(13, 200, QString());
  ASSERT_TRUE(e && a && f);
  ASSERT_TRUE(window->AddConnector(*e, *a, 51, QString()) && window->AddConnector(*f, *e, 51, QString()) &&
              window->AddConnector(*a, *f, 51, QString()));
  // f leads into e, and a into f: only ... no start is left.
  const auto log = LogMessages();
  EXPECT_EQ(engine.SimulateProcessPaths(query, window.get(), false, true, true, true), 0);
  EXPECT_TRUE(window->events.isEmpty());

  // A second window with its own event list holds a simple chain in which S is the only start.
  TestModelWindow w(connection, kModel, kGroup);
  comTObj *s = w.AddObject(13, 0, 0, QStringLiteral("S"));
  comTObj *t = w.AddObject(10, 100, 0, QStringLiteral("T"));
  ASSERT_TRUE(s && t && w.AddConnector(*s, *t, 51, QString()));
  SqlUpdateRows(query, QStringLiteral("dbObject"),
                {{QStringLiteral("CostTotal"), QStringLiteral("2.5")}, {QStringLiteral("TimeThroughput"), 4}},
                {QStringLiteral("ObjectID = ?"), {t->cObjectID}});
  // Messages must now join the list of w, not that of the fixture's window. Declared after w, this
  // handler is destroyed first and never refers to a dead window.
  zorvtest::ScopedMsgAnswers answers([&](const MsgRequest &r) {
    w.events.append(QStringLiteral("message ") + r.text);
    return 1;
  });
  ASSERT_EQ(engine.SimulateProcessPaths(query, &w, false, true, true, false), 1);
  const QString values = QStringLiteral("paint[bullet@ff NA@ff]");
  // With one start the title carries no section count, and after the clearing paint the marks are
  // drawn once more and stay.
  EXPECT_EQ(w.events, (QStringList{values,
                                   QStringLiteral("message S I M U L A Ç Ã O   D O   P R O C E S S O  -  C U S T O S  "
                                                  "E  T E M P O S\r\n\r\n Custo total = 2,50\r\n Tempo total = 4,00\r\n"),
                                   QStringLiteral("paint[]"), values}));
}

// Runs every parameterised test once per database backend, so the expected texts must come out the
// same from both.
INSTANTIATE_TEST_SUITE_P(Backends, SmartAnalysis, testing::Values(repotest::Backend::Sqlite, repotest::Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
