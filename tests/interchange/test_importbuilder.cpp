#include <gtest/gtest.h>

#include "interchangerecords.h"
#include "kclassimportbuilder.h"
#include "zodov_functions_colors.h"

namespace {

// Records filled directly: the scale rules depend only on the nodes' kinds and sizes.
class Records : public kInterchangeRecords {
 public:
  void Add(std::uint8_t kind, int x, int y, int w, int h)
  {
    xpdl_Object o;
    o.Id = QStringLiteral("N%1").arg(Nodes.size());
    o.Kind = kind;
    o.X = x;
    o.Y = y;
    o.Width = w;
    o.Height = h;
    Nodes.push_back(o);
    IndexNodes();
  }
};

TEST(ImportBuilder, TheTrimmedMeanKeepsOnlySizesStrictlyNearTheMean)
{
  Records r;
  for (int w : {100, 100, 100, 200})
    r.Add(kRecordKindTask, 0, 0, w, 50);
  kClassImportBuilder b(r);
  int w = 0, h = 0;
  // Mean 125: the bounds 100 and 150 are exclusive, no node passes.
  EXPECT_FALSE(b.FGetTypicalNodeSize(kRecordKindTask, w, h));
  Records same;
  for (int i = 0; i < 3; ++i)
    same.Add(kRecordKindEvent, 0, 0, 36, 36);
  kClassImportBuilder s(same);
  ASSERT_TRUE(s.FGetTypicalNodeSize(kRecordKindEvent, w, h));
  EXPECT_EQ(w, 36);
  EXPECT_EQ(h, 36);
  EXPECT_FALSE(s.FGetTypicalNodeSize(kRecordKindGateway, w, h));
}

TEST(ImportBuilder, BoundsScaleAroundTheCentreAndPoolsShiftByTheHead)
{
  Records r;
  kClassImportBuilder b(r);
  b.ScaleTable[1] = {true, kRecordKindGateway, 2.0, 2.0};
  b.ScaleTable[0] = {false, kRecordKindTask, 1.0, 1.0};
  int x = 100, y = 100, w = 40, h = 40;
  b.FScaleBounds(kRecordKindGateway, x, y, w, h);
  EXPECT_EQ(QRect(x, y, w, h), QRect(264, 264, 80, 80));
  // A task without its own entry takes the gateway's scales.
  x = 100, y = 100, w = 40, h = 40;
  b.FScaleBounds(kRecordKindTask, x, y, w, h);
  EXPECT_EQ(QRect(x, y, w, h), QRect(264, 264, 80, 80));

  kClassImportBuilder one(r);
  one.ScaleTable[1] = {true, kRecordKindGateway, 1.0, 1.0};
  x = 0, y = 0, w = 1000, h = 200;
  one.FScaleBounds(kRecordKindPoolLane, x, y, w, h);
  EXPECT_EQ(QRect(x, y, w, h), QRect(112, 64, 1000, 200));
  EXPECT_EQ(one.LaneHead(), 112);

  // No gateway: positions doubled, sizes kept.
  kClassImportBuilder none(r);
  x = 100, y = 50, w = 30, h = 20;
  none.FScaleBounds(kRecordKindEvent, x, y, w, h);
  EXPECT_EQ(QRect(x, y, w, h), QRect(2 * 115 - 15 + 64, 2 * 60 - 10 + 64, 30, 20));

  // Without size conversion nothing moves and the head is 80.
  none.RuleSizes = false;
  x = 100, y = 50, w = 30, h = 20;
  none.FScaleBounds(kRecordKindEvent, x, y, w, h);
  EXPECT_EQ(QRect(x, y, w, h), QRect(100, 50, 30, 20));
  EXPECT_EQ(none.LaneHead(), 80);
}

TEST(ImportBuilder, OnlyEventsAndDataFallBackOnTheGatewayScales)
{
  Records r;
  for (int i = 0; i < 2; ++i)
    r.Add(kRecordKindGateway, 0, 0, 40, 40);
  r.Add(kRecordKindTask, 0, 0, 100, 100);
  r.Add(kRecordKindTask, 0, 0, 100, 100);
  r.Add(kRecordKindTask, 0, 0, 100, 100);
  r.Add(kRecordKindTask, 0, 0, 200, 100);
  kClassImportBuilder b(r);
  // Without a methodology no reference size is known: nothing is valid.
  EXPECT_FALSE(b.FComputeScaleTable());
  for (const ScaleEntry &e : b.ScaleTable)
    EXPECT_FALSE(e.Valid);
}

TEST(ImportBuilder, FileColoursBecomeWindowsColours)
{
  EXPECT_EQ(kClassImportBuilder::FConvertColor(0x123456), ColorFromRgb(0x12, 0x34, 0x56));
  EXPECT_EQ(kClassImportBuilder::FConvertColor(std::int32_t(0xFF123456)), ColorFromRgb(0x12, 0x34, 0x56));
}

}  // namespace

// A name is cut to its column as the database counts characters: a
// character outside the basic plane is one, and is never split; nor is the
// CR LF of a wrapped name.
TEST(ImportBuilder, NamesAreCutToTheColumnAtACharacterBoundary)
{
  const QString face = QString::fromUtf8("😀");
  const struct {
    QString text;
    int column;
    QString expected;
    bool cut;
  } cases[] = {
      {QStringLiteral("abcdef"), 6, QStringLiteral("abcdef"), false},
      {QStringLiteral("abcdefg"), 6, QStringLiteral("abcdef"), true},
      {face + face + face, 2, face + face, true},
      {QStringLiteral("ab") + face + QStringLiteral("cd"), 3, QStringLiteral("ab") + face, true},
      {QStringLiteral("abc\r\ndef"), 4, QStringLiteral("abc"), true},
      {QStringLiteral("abc\r\ndef"), 5, QStringLiteral("abc\r\n"), true},
      {QString(), 3, QString(), false},
  };
  for (const auto &c : cases) {
    bool cut = !c.cut;
    EXPECT_EQ(InterchangeCutToColumn(c.text, c.column, &cut), c.expected) << c.text.toStdString();
    EXPECT_EQ(cut, c.cut) << c.text.toStdString();
  }
  EXPECT_EQ(InterchangeLinesText({7}), QStringLiteral("linha 7"));
  EXPECT_EQ(InterchangeLinesText({3, 8, 40}), QStringLiteral("linhas 3, 8 e 40"));
}
