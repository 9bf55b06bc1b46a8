/*
 * Checks the connector naming rules as plain functions, then the caption and hint that a real
 * connector builds from them. CaptionTest links two objects with a comTCxn on a fixed zoom and a
 * recording canvas with known text sizes. Its tests set the connector's fields, run the step that
 * prepares, draws or builds, and read back lines, frame, hint or recorded calls. One connector
 * serves all rows of a table, so each row sets again the fields it varies.
 */
#include <gtest/gtest.h>

#include "cxntestsupport.h"
#include "kzorv_methodology_connectors.h"

namespace {

TEST(ConnectorNames, DefaultNamesAreFoundByComparisonKey)
{
  struct Case {
    const char *name;
    bool isDefault;
  };
  // Case, outer blanks, accents, periods and hyphens do not matter, so "relation-ship" is still a
  // default name. A plural differs by its letters and counts as a real name, and an empty name is
  // not a default one.
  const Case cases[] = {
      {"Relacionamento", true}, {"relacionamento", true}, {"  RELACIONAMENTO ", true}, {"Relación", true},
      {"RELACION", true},       {"relacion.", true},      {"Relationship", true},       {"relation-ship", true},
      {"Relações", false},      {"Relacionamentos", false}, {"", false},              {"Entrega", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(NotationIsDefaultConnectorName(QString::fromUtf8(c.name)), c.isDefault) << c.name;
}

TEST(ConnectorNames, AdherenceGradesAndVerbs)
{
  // Grades run from 1 to 5; the values just outside, 0 and 6, give empty text.
  const char *grades[] = {"", "A+", "A", "M", "B", "B-", ""};
  for (int v = 0; v <= 6; ++v)
    EXPECT_EQ(NotationAdherenceGrade(v), QString::fromLatin1(grades[v])) << v;
  struct Verb {
    int type;
    const char *text;
  };
  // Numbers without a verb share one fallback text, including gaps between valid ones such as 7
  // and 29.
  const Verb verbs[] = {{0, "not possible"},       {1, "not supported type"}, {2, "accesses"},
                        {6, "can be user"},        {7, "not supported type"}, {19, "carries out"},
                        {27, "is IT responsible for"}, {29, "not supported type"}, {40, "is responsible for development of"},
                        {49, "is used by"},        {56, "not supported type"}, {58, "not supported type"},
                        {65, "supports"},          {66, "not supported type"}, {250, "not supported type"}};
  for (const Verb &v : verbs)
    EXPECT_EQ(NotationConnectorVerb(v.type), QString::fromLatin1(v.text)) << v.type;
}

TEST(ConnectorEndTypes, RulesByOriginAndDestinyType)
{
  struct Case {
    int origin, destiny;
    bool fte, quantity, probability;
  };
  // Direction matters: 20 to 10 has the first figure but 10 to 20 has none, and 40 to 120 has a
  // quantity but 120 to 40 does not. No pair here has more than one of the three.
  const Case cases[] = {
      {20, 10, true, false, false},    {220, 195, true, false, false}, {26, 10, false, false, false},
      {10, 20, false, false, false},   {10, 40, false, true, false},   {132, 41, false, true, false},
      {40, 120, false, true, false},   {120, 40, false, false, false}, {41, 122, false, true, false},
      {41, 123, false, false, false},  {124, 121, false, true, false}, {123, 5, false, true, false},
      {15, 132, false, false, true},   {15, 135, false, false, false}, {15, 13, false, false, true},
      {15, 92, false, false, true},    {91, 13, false, false, true},   {92, 10, false, false, false},
      {150, 216, false, false, true},  {151, 10, false, false, false}, {156, 169, false, false, false},
      {152, 170, false, false, true},  {155, 204, false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.origin << " -> " << c.destiny);
    EXPECT_EQ(NotationCxnHasFte(c.origin, c.destiny), c.fte);
    EXPECT_EQ(NotationCxnHasQuantity(c.origin, c.destiny), c.quantity);
    EXPECT_EQ(NotationCxnHasProbability(c.origin, c.destiny), c.probability);
  }
}

class CaptionTest : public ::testing::Test {
 protected:
  FixedZoom zoom;
  FakeConnectorStyles styles;
  MetricCanvas canvas;
  std::unique_ptr<comTObj> origin = MakeObj(&zoom, 100, 400, 228, 480, 10);
  std::unique_ptr<comTObj> destiny = MakeObj(&zoom, 400, 100, 528, 180, 10);
  // Declared last and so destroyed first, while the objects, canvas and styles it was given still
  // exist.
  comTCxn cxn;

  void SetUp() override
  {
    cxn.SetParent(&zoom);
    cxn.cSetMethodology(&styles);
    cxn.cCanvas = &canvas;
    cxn.SetcConnectorType(12);
    // A failed assertion in SetUp skips the test body, so no test runs on an unconnected
    // connector.
    ASSERT_TRUE(cxn.cSetConnector(origin.get(), eDockTopCenter, destiny.get(), eDockBottomCenter));
  }
  QStringList Lines()
  {
    // The lines are prepared anew on each call, so they reflect the fields just set.
    cxn.FCaptionPrepare();
    QStringList out;
    for (int i = 0; i < cxn.CaptionLineCount(); ++i)
      out << cxn.CaptionLine(i);
    return out;
  }
};

TEST_F(CaptionTest, LinesFromNameGradeAndFigures)
{
  // After the name comes at most one further line. A shown grade wins over the figures; otherwise
  // the first flagged figure that is not zero is taken, in the order FTE, quantity, probability.
  // With FTE 0 and quantity 3 the line is "3", and the probability is left out. Turning off
  // showFte hides all three figures but not the grade.
  struct Case {
    QString name;
    bool flagIT, showIT;
    int valueIT;
    bool showFte, fFte, fQty, fProb;
    std::int64_t fte, qty, prob;
    QStringList lines;
  };
  // Name lines are trimmed, and blank ones and those reading "0" are dropped. Default names and
  // the unset marker give no line, and of twelve lines only the first ten remain.
  const Case cases[] = {
      {"Entrega", false, true, 0, true, false, false, false, 0, 0, 0, {"Entrega"}},
      {"relacionamento", false, true, 0, true, false, false, false, 0, 0, 0, {}},
      {"xxZORVxx", false, true, 0, true, true, false, false, 15000, 0, 0, {"1,5"}},
      {"Entrega", true, true, 2, true, true, false, false, 15000, 0, 0, {"Entrega", "A"}},
      {"Entrega", true, false, 2, true, true, false, false, 15000, 0, 0, {"Entrega", "1,5"}},
      {"", false, true, 0, true, true, true, true, 0, 30000, 250000, {"3"}},
      {"", false, true, 0, true, true, true, true, 0, 0, 250000, {"25%"}},
      {"", false, true, 0, false, true, true, true, 10000, 10000, 10000, {}},
      {"", true, true, 5, false, true, false, false, 10000, 0, 0, {"B-"}},
      {"0", false, true, 0, true, false, false, false, 0, 0, 0, {}},
      {"  a \r\n\r\n b\r\n0\r\n c ", false, true, 0, true, false, false, false, 0, 0, 0, {"a", "b", "c"}},
      {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12", false, true, 0, true, false, false, false, 0, 0,
       0, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(qPrintable(c.name));
    cxn.cName = c.name;
    cxn.cFlagIT = c.flagIT, cxn.cShowIT = c.showIT, cxn.cValueIT = c.valueIT;
    cxn.cShowFTE = c.showFte, cxn.cFlagFTE = c.fFte, cxn.cFlagQuantity = c.fQty, cxn.cFlagProbability = c.fProb;
    // Raw values count ten-thousandths: 15000 reads as 1,5 and 250000 as 25.
    cxn.cValueFTE = Currency::FromRaw(c.fte);
    cxn.cValueQuantity = Currency::FromRaw(c.qty);
    cxn.cValueProbability = Currency::FromRaw(c.prob);
    EXPECT_EQ(Lines(), c.lines);
  }
}

TEST_F(CaptionTest, PlacementByCode)
{
  // Codes 2 to 10 form a three by three grid. The column moves the box left by its full width,
  // half of it or nothing, and the row moves it up likewise. Code 7 is third column, second row: x
  // stays 300 and y is 200 - 20 = 180. Code 0 centres the box like 6.
  struct Case {
    int code, x, y;
  };
  // Name point (300, 200); two lines "abcd" and "ab": W 40, H 40.
  const Case cases[] = {{2, 260, 160}, {3, 280, 160}, {4, 300, 160}, {5, 260, 180}, {6, 280, 180}, {7, 300, 180},
                        {8, 260, 200}, {9, 280, 200}, {10, 300, 200}, {0, 280, 180}};
  cxn.cName = QStringLiteral("abcd\r\nab");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    kClassPath &path = cxn.Path();
    // Point and placement are overwritten after routing, so the expected positions do not depend
    // on the path between the objects.
    path.NamePoint = QPoint(300, 200);
    path.NamePlacement = c.code;
    canvas.Calls.clear();
    cxn.FDrawCaption();
    EXPECT_TRUE(cxn.cFlagCaption());
    // The frame is as wide as the longest line, 4 times 10, and as high as two lines of 20.
    EXPECT_EQ(cxn.cReadFrame(), (PathRect{c.x, c.y, c.x + 40, c.y + 40}));
    const auto texts = CallsOf(canvas, "TextOut");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->Args, (QList<int>{c.x, c.y}));
    // The shorter second line starts at the same x: lines are aligned left, not centred.
    EXPECT_EQ(texts[1]->Args, (QList<int>{c.x, c.y + 20}));
    // A clear brush leaves the background behind the letters unpainted.
    EXPECT_EQ(texts[0]->Brush.Style, bsClear);
  }
}

TEST_F(CaptionTest, CaptionFontAndEmptyCaption)
{
  zoom.tag = 150;
  cxn.cName = QStringLiteral("Entrega");
  cxn.cFontName = QStringLiteral("Tahoma");
  cxn.cFontColor = 0x112233;
  cxn.cDraw(0, 0);
  auto texts = CallsOf(canvas, "TextOut");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->Font.Name, "Tahoma");
  EXPECT_EQ(texts[0]->Font.Color, 0x112233);
  EXPECT_EQ(texts[0]->Font.Size(), 17);  // 16.5 rounded half up
  EXPECT_EQ(texts[0]->Font.Style, fsBold);
  cxn.SetcSelected(true);
  // Calls pile up across draws; without clearing, the first entry would still be the unselected
  // text.
  canvas.Calls.clear();
  cxn.cDraw(0, 0);
  // The selection colour takes the place of the connector's own font colour.
  EXPECT_EQ(CallsOf(canvas, "TextOut")[0]->Font.Color, 0x004080FF);
  // A name of blanks only with a figure flag: a caption of no lines at the name point.
  cxn.cName = QStringLiteral("   ");
  cxn.cFlagFTE = true;
  canvas.Calls.clear();
  cxn.cDraw(0, 0);
  EXPECT_TRUE(CallsOf(canvas, "TextOut").empty());
  // The caption flag is set although no text was written, so it cannot be read as a sign of
  // visible text.
  EXPECT_TRUE(cxn.cFlagCaption());
  const QPoint n = cxn.Path().NamePoint;
  EXPECT_EQ(cxn.cReadFrame(), (PathRect{n.x(), n.y(), n.x(), n.y()}));
}

TEST_F(CaptionTest, HintTable)
{
  struct Case {
    QString name, description;
    int type;
    QString hint;
  };
  // The hint joins name, verb and description by line breaks. Default and unset names are left out
  // with their break. An unset description is left out the same way, but an empty one still adds
  // its break, so the second hint ends with one.
  const Case cases[] = {
      {"Entrega", "Detalhe", 2, "Entrega\r\naccesses\r\nDetalhe"},
      {"Entrega", "", 2, "Entrega\r\naccesses\r\n"},
      {"Entrega", "xxZORVxx", 2, "Entrega\r\naccesses"},
      {"RELATIONSHIP", "xxZORVxx", 6, "can be user"},
      {"xxZORVxx", "x", 7, "not supported type\r\nx"},
  };
  for (const Case &c : cases) {
    cxn.cName = c.name;
    cxn.cDescription = c.description;
    cxn.cConnectorType = static_cast<std::uint8_t>(c.type);
    cxn.cHintBuild();
    EXPECT_EQ(cxn.Hint, c.hint);
    EXPECT_EQ(cxn.cConnectorDesc(), NotationConnectorVerb(c.type));
  }
}

}  // namespace
