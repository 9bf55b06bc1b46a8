/*
 * Checks that a style source built over a methodology gives drawing code the same answers as the
 * methodology itself. The first test fills a database with the default methodology, loads it, and
 * compares the two for the seeded object and connector types. The second needs no database: it
 * runs each possible type code through the source of an unloaded methodology and through a minimal
 * subclass that keeps the interface's inherited predicates. Both tests declare the methodology
 * before the source that is built from it, so it is destroyed after the source.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "../methodology/methodologytestdb.h"
#include "../seed/methodologyseedfill.h"
#include "kmethodologystylesource.h"
#include "seeddata.h"

using namespace methtest;

namespace {

// The plain interface's own code sets, to compare the methodology's with.
class DefaultCodeSets : public kObjectTypeStyleSource {
 public:
  // Blank values are enough in these overrides, because the test asks this class for nothing but
  // the four predicates it doesn't override.
  QString GetObjectTypeName(std::uint8_t, bool) const override { return {}; }
  QPoint GetObjectTypeSize(std::uint8_t) const override { return {}; }
  std::int32_t GetObjectTypeColor(std::uint8_t) const override { return 0; }
  std::int32_t GetObjectTypeColorLaneHead(std::uint8_t) const override { return 0; }
  std::int32_t GetObjectTypeBorderColor(std::uint8_t) const override { return 0; }
  std::int32_t GetObjectLineColor(std::uint8_t) const override { return 0; }
  bool GetObjectTypeNameAutobreak(std::uint8_t) const override { return false; }
  bool GetObjectTypeDrawShadow(std::uint8_t) const override { return false; }
  bool GetObjectTypeDraw3D(std::uint8_t) const override { return false; }
};

TEST(MethodologyStyleSource, DrawingSeesTheLoadedDefaultMethodology)
{
  MethodologyDb db(QStringLiteral("style-source"));
  ASSERT_TRUE(db.Open(Backend::Sqlite, QStringLiteral("style_source")));
  QString error;
  ASSERT_TRUE(seedfill::FillDefaultMethodology(db.connection.Database(), &error)) << error.toStdString();
  kClassMethodology m;
  // The parentheses make seven elements of value 1; braces would make the two elements 7 and 1. A
  // result of another length or value ends the test before any comparison.
  ASSERT_EQ(db.LoadAll(m), std::vector<int>(7, 1));

  const kMethodologyStyleSource source(m);
  // Agreement alone would also hold if both sides gave the same fall-back, hence the final check
  // against the seed row itself.
  for (const auto &row : SeedObjectTypeRows()) {
    const std::uint8_t t = row.ObjectType;
    EXPECT_EQ(source.GetObjectTypeName(t, true), m.GetObjectTypeName(t, true)) << int(t);
    EXPECT_EQ(source.GetObjectTypeSize(t), QPoint(m.GetObjectTypeSize(t).width(), m.GetObjectTypeSize(t).height()));
    EXPECT_EQ(source.GetObjectTypeColor(t), m.GetObjectTypeColor(t));
    EXPECT_EQ(source.GetObjectTypeBorderColor(t), m.GetObjectTypeBorderColor(t));
    EXPECT_EQ(source.GetObjectTypeDraw3D(t), m.GetObjectTypeDraw3D(t));
  }
  for (const auto &row : SeedConnectorTypeRows()) {
    EXPECT_EQ(source.GetConnectorTypeArrowOrigin(row.ConnectorType), m.GetConnectorTypeArrowOrigin(row.ConnectorType));
    EXPECT_EQ(source.GetConnectorTypeArrowDestiny(row.ConnectorType), m.GetConnectorTypeArrowDestiny(row.ConnectorType));
  }
  // At least one loaded connector type draws a head at its destiny.
  EXPECT_TRUE(std::any_of(SeedConnectorTypeRows().begin(), SeedConnectorTypeRows().end(),
                          [&](const auto &row) { return source.GetConnectorTypeArrowDestiny(row.ConnectorType); }));
  EXPECT_EQ(source.GetConnectorLineColor(5, 6), m.GetConnectorLineColor(5, 6));
  // A loaded type answers from its row, not from the fall-backs.
  EXPECT_EQ(source.GetObjectTypeSize(SeedObjectTypeRows().front().ObjectType),
            QPoint(SeedObjectTypeRows().front().SizeX, SeedObjectTypeRows().front().SizeY));
}

TEST(MethodologyStyleSource, CodeSetsAgreeWithTheDrawingsOwn)
{
  kClassMethodology m;
  const kMethodologyStyleSource source(m);
  const DefaultCodeSets plain;
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int code = 0; code < 256; ++code) {
    const auto t = static_cast<std::uint8_t>(code);
    EXPECT_EQ(source.IsSwimlaneType(t), plain.IsSwimlaneType(t)) << code;
    EXPECT_EQ(source.IsHorizontalSwimlaneType(t), plain.IsHorizontalSwimlaneType(t)) << code;
    EXPECT_EQ(source.IsVerticalSwimlaneType(t), plain.IsVerticalSwimlaneType(t)) << code;
    EXPECT_EQ(source.IsOutsideCaptionType(t), plain.IsOutsideCaptionType(t)) << code;
  }
}

}  // namespace
