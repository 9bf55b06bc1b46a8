/*
 * Walks the rows handed out by the Seed...Rows() accessors and compares them with literal
 * expectations on size, order, keys, cross-references, text and single rows. Small helpers in the
 * anonymous namespace reduce a table to a set of codes, find one row by code, or group the
 * connector rules by model type, origin and destiny. The tests share no mutable state and gather
 * what they need afresh, so they can run in any order or alone. The same facts are pinned from
 * several sides, so a deliberate change to one table usually means adjusting expectations in more
 * than one test.
 */
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "seeddata.h"
#include "textcodec1252.h"

// The default methodology rows are checked against the counts and facts that
// the methodology is known by, so that a dropped, doubled or mis-expanded row
// shows up at once.

namespace {

// Decoding matters wherever characters are counted or compared: "usuário" is 7 characters but 8
// bytes in UTF-8.
QString FromUtf8(const char *text) { return QString::fromUtf8(text); }

// The set gives quick membership tests but swallows a repeated code, so duplicates have to be
// looked for on the raw rows, as NoKeyOccursTwiceInAnyTable does.
std::set<int> ModelTypeCodes()
{
  std::set<int> codes;
  for (const kSeedModelType &m : SeedModelTypeRows())
    codes.insert(m.ModelType);
  return codes;
}

std::set<int> ObjectTypeCodes()
{
  std::set<int> codes;
  for (const kSeedObjectType &o : SeedObjectTypeRows())
    codes.insert(o.ObjectType);
  return codes;
}

// Gathers types across the palettes of all model types together. Membership therefore says that a
// type stands in some palette, not that it is offered in the palette of a particular model type.
std::set<int> PaletteObjectTypes()
{
  std::set<int> codes;
  for (const kSeedModelObject &r : SeedModelObjectRows())
    codes.insert(r.ObjectType);
  return codes;
}

// Linear search, with nullptr for a code that has no row, so callers assert on the result before
// using it. The pointer is used after this function returns and therefore relies on the accessor
// exposing rows that outlive the call, not a temporary container.
const kSeedObjectType *FindObjectType(int code)
{
  for (const kSeedObjectType &o : SeedObjectTypeRows())
    if (o.ObjectType == code)
      return &o;
  return nullptr;
}

// Has the same contract as FindObjectType. Codes have gaps (69 has no row, for example), so a code
// cannot be used as an index into the table.
const kSeedConnectorType *FindConnectorType(int code)
{
  for (const kSeedConnectorType &c : SeedConnectorTypeRows())
    if (c.ConnectorType == code)
      return &c;
  return nullptr;
}

using Triple = std::tuple<int, int, int>;
using Offer = std::pair<int, int>;  // connector type, combo position

// Rules of each (model type, origin, destiny), in writing order.
std::map<Triple, std::vector<Offer>> RulesByTriple()
{
  // The map sorts the triples, while push_back keeps the offers of one triple in the order of
  // their rows, even if those rows are not adjacent. Tests that compare an offer list without
  // sorting it are checking that writing order as well.
  std::map<Triple, std::vector<Offer>> rules;
  for (const kSeedModelConnector &r : SeedModelConnectorRows())
    rules[{r.ModelType, r.ObjectTypeOrigin, r.ObjectTypeDestiny}].push_back({r.ConnectorType, r.ComboPosition});
  return rules;
}

// Takes the vector by value, so the caller's copy keeps its writing order. Equal positions are
// ordered by connector type: {65,1},{66,2},{8,1} becomes {8,1},{65,1},{66,2}. With that tie-break,
// two lists holding the same offers compare equal however they were written.
std::vector<Offer> SortedByPosition(std::vector<Offer> offers)
{
  std::sort(offers.begin(), offers.end(), [](const Offer &a, const Offer &b) {
    return std::tie(a.second, a.first) < std::tie(b.second, b.first);
  });
  return offers;
}

}  // namespace

// Sizes count raw rows, before any set or map could hide a duplicate. The totals tie in with later
// tests: 808 and 4286 are the sums of the palette and rule columns in the per-model-type list.
TEST(SeedData, TablesHoldTheirRowCounts)
{
  EXPECT_EQ(SeedDimensionTypeRows().size(), 20u);
  EXPECT_EQ(SeedModelTypeRows().size(), 42u);
  EXPECT_EQ(SeedConnectorTypeRows().size(), 226u);
  EXPECT_EQ(SeedObjectTypeRows().size(), 178u);
  EXPECT_EQ(SeedObjectTypeAlternativeRows().size(), 796u);
  EXPECT_EQ(SeedModelObjectRows().size(), 808u);
  EXPECT_EQ(SeedModelConnectorRows().size(), 4286u);
}

TEST(SeedData, EachModelTypeHasItsPaletteAndRuleCountsInAscendingCodeBlocks)
{
  struct Count { int modelType, palette, rules; };
  // Each entry is model type, palette rows, rule rows. The entries must stay in ascending code,
  // because the expected block order is built from this array.
  const Count expected[] = {
      {10, 39, 102},  {20, 73, 615},  {21, 81, 2434}, {30, 24, 42},   {40, 27, 63},   {41, 24, 43},
      {42, 26, 49},   {50, 24, 29},   {60, 28, 108},  {70, 21, 12},   {80, 23, 12},   {90, 20, 6},
      {100, 19, 4},   {110, 23, 17},  {111, 34, 89},  {112, 22, 18},  {120, 32, 43},  {150, 85, 198},
      {160, 24, 14},  {170, 19, 6},   {231, 39, 102}, {233, 32, 123}, {238, 43, 140}, {240, 26, 17}};

  std::map<int, int> palette, rules;
  std::vector<int> paletteBlocks, ruleBlocks;
  for (const kSeedModelObject &r : SeedModelObjectRows()) {
    ++palette[r.ModelType];
    // A block is recorded when the model type differs from the last one recorded. Rows 10, 10, 20,
    // 10 would give 10, 20, 10, so a model type split over two runs shows up as an extra block.
    if (paletteBlocks.empty() || paletteBlocks.back() != r.ModelType)
      paletteBlocks.push_back(r.ModelType);
  }
  for (const kSeedModelConnector &r : SeedModelConnectorRows()) {
    ++rules[r.ModelType];
    if (ruleBlocks.empty() || ruleBlocks.back() != r.ModelType)
      ruleBlocks.push_back(r.ModelType);
  }
  // The sizes are compared before the loop below because operator[] there inserts a zero entry for
  // a missing model type and would change them. They also catch a model type the list does not
  // know, which the loop would not visit.
  ASSERT_EQ(palette.size(), std::size(expected));
  ASSERT_EQ(rules.size(), std::size(expected));
  std::vector<int> order;
  for (const Count &c : expected) {
    EXPECT_EQ(palette[c.modelType], c.palette) << c.modelType;
    EXPECT_EQ(rules[c.modelType], c.rules) << c.modelType;
    order.push_back(c.modelType);
  }
  // One block per model type, in ascending code, in both tables.
  EXPECT_EQ(paletteBlocks, order);
  EXPECT_EQ(ruleBlocks, order);
}

TEST(SeedData, ConnectorChoicesFormTheFifteenListsWithTheirUsage)
{
  // One distinct set of offers that several triples share: pairs is the number of triples with
  // exactly these offers, and modelTypes is the set of model types in which they occur. The label
  // serves only to count and to name a list in failure messages.
  struct List {
    char label;
    std::vector<Offer> offers;
    int pairs;
    std::set<int> modelTypes;
  };
  const List lists[] = {
      {'A', {{19, 1}, {16, 2}, {11, 3}, {55, 4}, {20, 5}, {43, 6}}, 140, {20, 21}},
      {'B', {{60, 1}, {30, 2}, {23, 3}}, 120, {20, 21}},
      {'C', {{14, 1}, {10, 2}, {17, 3}, {5, 4}, {18, 5}, {15, 6}}, 103, {20, 21}},
      {'D', {{156, 1}, {157, 2}, {158, 3}}, 72, {20, 21, 41}},
      {'E', {{31, 1}, {47, 2}, {48, 3}}, 40, {20, 21}},
      {'F', {{182, 1}, {183, 2}}, 35, {42, 60}},
      {'G', {{151, 1}, {152, 2}}, 20, {20, 21}},
      {'H', {{35, 1}, {37, 2}}, 18, {10, 231}},
      {'I', {{15, 1}, {14, 2}, {10, 3}, {17, 4}, {5, 5}, {18, 6}}, 17, {20, 21}},
      {'J', {{25, 1}, {42, 2}}, 7, {40}},
      {'K', {{8, 1}, {65, 1}, {66, 2}}, 4, {20}},
      {'L', {{110, 1}, {111, 2}}, 4, {111}},
      {'M', {{103, 1}, {104, 2}}, 3, {111}},
      {'N', {{26, 1}, {46, 2}, {64, 3}}, 1, {40}},
      {'O', {{175, 1}, {176, 2}}, 1, {110}}};

  const auto rules = RulesByTriple();
  // The figures can be cross-checked. The pairs column adds up to 585, and 585 plus 1839 single
  // triples makes 2424. Multiplying each list's length by its pairs gives 2447 rules, and with the
  // 1839 single ones that is the 4286 rows of the table.
  EXPECT_EQ(rules.size(), 2424u);
  std::map<char, int> pairs;
  std::map<char, std::set<int>> modelTypes;
  int single = 0, withList = 0;
  for (const auto &[triple, offers] : rules) {
    // A triple with one offer has nothing to choose between, but its position must still be 1, not
    // 0 or a leftover from a longer list.
    if (offers.size() == 1) {
      ++single;
      EXPECT_EQ(offers.front().second, 1) << std::get<0>(triple) << " " << std::get<1>(triple);
      continue;
    }
    ++withList;
    const List *match = nullptr;
    // Both sides are sorted first, so this comparison ignores the order in which the rules were
    // written.
    for (const List &l : lists)
      if (SortedByPosition(l.offers) == SortedByPosition(offers))
        match = &l;
    // Stops the test when an offer set fits none of the lists, since match is dereferenced right
    // after. The message names the triple to look for in the table.
    ASSERT_NE(match, nullptr) << std::get<0>(triple) << " " << std::get<1>(triple) << " " << std::get<2>(triple);
    ++pairs[match->label];
    modelTypes[match->label].insert(std::get<0>(triple));
  }
  EXPECT_EQ(withList, 585);
  EXPECT_EQ(single, 1839);
  for (const List &l : lists) {
    // A label that no triple matched reads as 0 here, so a list that has vanished from the table
    // fails too.
    EXPECT_EQ(pairs[l.label], l.pairs) << l.label;
    EXPECT_EQ(modelTypes[l.label], l.modelTypes) << l.label;
  }

  // List K: 8 is written before 65, both at position 1.
  const std::vector<Offer> k = rules.at({20, 32, 16});
  EXPECT_EQ(k, (std::vector<Offer>{{8, 1}, {65, 1}, {66, 2}}));
}

// In palette rows a zero stands for "no occurrence type" or "no sub-level", so the zeros are
// counted to catch a column that has slipped. Connector rules have no such optional field, and
// there each of the five values must be non-zero.
TEST(SeedData, NoneIsZeroInTheCountedPlaces)
{
  int noOccType = 0, noFirstSubLevel = 0;
  std::vector<std::tuple<int, int, int>> flagWithoutType;
  for (const kSeedModelObject &r : SeedModelObjectRows()) {
    // A comparison adds 0 or 1, so this counts rows. With 794 of 808 rows at zero, 14 rows name an
    // occurrence type; in the same way 115 rows name a first sub-level.
    noOccType += r.ObjOccType == 0;
    noFirstSubLevel += r.SubLevels[0].SubLevelType == 0;
    EXPECT_EQ(r.CanCreateObjectDef, 1);
    EXPECT_LE(r.AvailableOnToolbar, 1);
    for (const kSeedSubLevel &s : r.SubLevels) {
      EXPECT_LE(s.SublevelWithOcc, 1);
      // Collected in a list instead of failing on the spot, so that the one known exception can be
      // compared exactly: a second such slot fails, and so does the loss of the known one.
      if (s.SubLevelType == 0 && s.SublevelWithOcc != 0)
        flagWithoutType.emplace_back(r.ModelType, r.ListPosition, r.ObjectType);
    }
  }
  EXPECT_EQ(noOccType, 794);
  EXPECT_EQ(noFirstSubLevel, 693);
  // The one slot that carries the occurrence flag without a type.
  EXPECT_EQ(flagWithoutType, (std::vector<std::tuple<int, int, int>>{{50, 32, 34}}));

  for (const kSeedModelConnector &r : SeedModelConnectorRows()) {
    EXPECT_NE(r.ModelType, 0);
    EXPECT_NE(r.ObjectTypeOrigin, 0);
    EXPECT_NE(r.ObjectTypeDestiny, 0);
    EXPECT_NE(r.ConnectorType, 0);
    EXPECT_NE(r.ComboPosition, 0);
  }
}

// insert().second is false when the key is already present, so each repeated row fails at the row
// itself. The keys differ in width: a code alone for the four type tables, a pair for
// alternatives, and three or four fields for palettes and rules.
TEST(SeedData, NoKeyOccursTwiceInAnyTable)
{
  std::set<int> dims, models, connectors, objects;
  for (const auto &r : SeedDimensionTypeRows())
    EXPECT_TRUE(dims.insert(r.DimensionType).second) << int(r.DimensionType);
  for (const auto &r : SeedModelTypeRows())
    EXPECT_TRUE(models.insert(r.ModelType).second) << int(r.ModelType);
  for (const auto &r : SeedConnectorTypeRows())
    EXPECT_TRUE(connectors.insert(r.ConnectorType).second) << int(r.ConnectorType);
  for (const auto &r : SeedObjectTypeRows())
    EXPECT_TRUE(objects.insert(r.ObjectType).second) << int(r.ObjectType);
  std::set<std::pair<int, int>> alternatives;
  for (const auto &r : SeedObjectTypeAlternativeRows())
    EXPECT_TRUE(alternatives.insert({r.ObjectType, r.ObjectTypeAlternative}).second);
  // Model type and position are not a key by themselves, because several object types may share a
  // position; position 16 of model type 21 holds eight of them.
  std::set<std::tuple<int, int, int>> palette;
  for (const auto &r : SeedModelObjectRows())
    EXPECT_TRUE(palette.insert({r.ModelType, r.ListPosition, r.ObjectType}).second)
        << int(r.ModelType) << " " << int(r.ListPosition) << " " << int(r.ObjectType);
  // Two keys are tracked for the rules: the connector type must not repeat within a triple, and
  // the combo position must not either, apart from the exception handled below.
  std::set<std::tuple<int, int, int, int>> rules, positions;
  for (const auto &r : SeedModelConnectorRows()) {
    EXPECT_TRUE(rules.insert({r.ModelType, r.ObjectTypeOrigin, r.ObjectTypeDestiny, r.ConnectorType}).second);
    // Only list K shares a position, between 8 and 65.
    if (!positions.insert({r.ModelType, r.ObjectTypeOrigin, r.ObjectTypeDestiny, r.ComboPosition}).second) {
      // Insertion fails for the later row of a clash, so this holds only while 8 is written before
      // 65. Swapping those two rows would report 8 here.
      EXPECT_EQ(r.ConnectorType, 65);
    }
  }
}

// Acts as the foreign-key check between the tables: each non-zero reference is looked up in the
// codes of the table it points to. A code added to a palette or rule therefore needs its own type
// row first.
TEST(SeedData, EveryCodeThatARowNamesExists)
{
  const std::set<int> models = ModelTypeCodes();
  const std::set<int> objects = ObjectTypeCodes();
  std::set<int> dims;
  for (const auto &d : SeedDimensionTypeRows())
    dims.insert(d.DimensionType);

  for (const kSeedObjectType &o : SeedObjectTypeRows())
    EXPECT_TRUE(dims.count(o.DimensionType)) << int(o.ObjectType);
  for (const auto &a : SeedObjectTypeAlternativeRows()) {
    EXPECT_TRUE(objects.count(a.ObjectType)) << int(a.ObjectType);
    EXPECT_TRUE(objects.count(a.ObjectTypeAlternative)) << int(a.ObjectTypeAlternative);
  }
  for (const kSeedModelObject &r : SeedModelObjectRows()) {
    EXPECT_TRUE(models.count(r.ModelType)) << int(r.ModelType);
    EXPECT_TRUE(objects.count(r.ObjectType)) << int(r.ObjectType);
    // Zero means no occurrence type and has to be skipped, because object type codes start at 5
    // and the lookup would fail.
    if (r.ObjOccType != 0) {
      EXPECT_TRUE(objects.count(r.ObjOccType)) << int(r.ObjOccType);
    }
    // Empty slots hold 0 and are skipped. Code 0 does exist as a model type row, so looking it up
    // would succeed and prove nothing about the slot.
    for (const kSeedSubLevel &s : r.SubLevels)
      if (s.SubLevelType != 0) {
        EXPECT_TRUE(models.count(s.SubLevelType)) << int(s.SubLevelType);
      }
  }
  std::set<int> used;
  for (const kSeedModelConnector &r : SeedModelConnectorRows()) {
    EXPECT_TRUE(models.count(r.ModelType)) << int(r.ModelType);
    EXPECT_TRUE(objects.count(r.ObjectTypeOrigin)) << int(r.ObjectTypeOrigin);
    EXPECT_TRUE(objects.count(r.ObjectTypeDestiny)) << int(r.ObjectTypeDestiny);
    const kSeedConnectorType *c = FindConnectorType(r.ConnectorType);
    ASSERT_NE(c, nullptr) << int(r.ConnectorType);
    EXPECT_STRNE(c->Description, "---") << int(r.ConnectorType);  // no placeholder is used
    used.insert(r.ConnectorType);
  }
  // 151 of the 159 described connector types are used; these eight are not.
  std::set<int> unused;
  // QByteArray compares the characters, where comparing the raw pointers would depend on where the
  // literals are stored. Placeholders are left out, so the 151 used and 8 unused types add up to
  // the 159 described ones.
  for (const kSeedConnectorType &c : SeedConnectorTypeRows())
    if (QByteArray(c.Description) != "---" && !used.count(c.ConnectorType))
      unused.insert(c.ConnectorType);
  EXPECT_EQ(used.size(), 151u);
  EXPECT_EQ(unused, (std::set<int>{0, 70, 71, 74, 75, 76, 77, 78}));
}

TEST(SeedData, EveryTextFitsItsColumnAndCodePage1252)
{
  int longestObject = 0, longestModel = 0, longestConnector = 0;
  // Returns the length so that callers can keep a maximum. The checks are EXPECT macros because
  // the ASSERT ones return without a value and would not compile in a lambda that returns int.
  // Malformed UTF-8 is caught by the round trip at the end: decoding puts a replacement character
  // in its place, and encoding that again gives different bytes.
  auto check = [](const char *text, const char *what) {
    const QString s = FromUtf8(text);
    EXPECT_FALSE(s.isEmpty()) << what;
    EXPECT_LE(s.size(), 60) << what;
    EXPECT_FALSE(s.contains(QLatin1Char('\''))) << what;
    EXPECT_FALSE(s.contains(QLatin1Char('\\'))) << what;
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](QChar c) { return IsCp1252Char(c); })) << what;
    // Bytes and text agree: nothing was lost in the UTF-8 source.
    EXPECT_EQ(s.toUtf8(), QByteArray(text)) << what;
    return int(s.size());
  };
  for (const auto &d : SeedDimensionTypeRows())
    check(d.Description, d.Description);
  for (const auto &m : SeedModelTypeRows())
    longestModel = std::max(longestModel, check(m.Description, m.Description));
  for (const auto &c : SeedConnectorTypeRows())
    longestConnector = std::max(longestConnector, check(c.Description, c.Description));
  // visioNames collects both columns and stencilNames only the main one. The sizes 74 and 68
  // therefore mean that six names occur solely as an alternative.
  std::set<QString> visioNames, stencilNames;
  for (const auto &o : SeedObjectTypeRows()) {
    longestObject = std::max(longestObject, check(o.Description, o.Description));
    check(o.VisioStencilName, o.VisioStencilName);
    check(o.VisioStencilAlternative, o.VisioStencilAlternative);
    visioNames.insert(FromUtf8(o.VisioStencilName));
    visioNames.insert(FromUtf8(o.VisioStencilAlternative));
    stencilNames.insert(FromUtf8(o.VisioStencilName));
  }
  EXPECT_EQ(longestObject, 46);  // CR LF counts as two characters
  EXPECT_EQ(longestModel, 38);
  EXPECT_EQ(longestConnector, 38);
  EXPECT_EQ(visioNames.size(), 74u);
  EXPECT_EQ(stencilNames.size(), 68u);
  // Only object-type descriptions hold line breaks, always as CR LF.
  for (const auto &c : SeedConnectorTypeRows())
    EXPECT_FALSE(FromUtf8(c.Description).contains(QLatin1Char('\n')));
  for (const auto &o : SeedObjectTypeRows()) {
    const QString d = FromUtf8(o.Description);
    // Counting LF, CR and the CR LF pair separately finds a lone character of either kind. "Regra
    // \r\nde \r\nnegócio" gives 2 for all three; one bare LF more would make the first count 3.
    EXPECT_EQ(d.count(QLatin1Char('\n')), d.count(QStringLiteral("\r\n"))) << o.Description;
    EXPECT_EQ(d.count(QLatin1Char('\r')), d.count(QStringLiteral("\r\n"))) << o.Description;
  }
}

TEST(SeedData, ConnectorTypesHaveTheirDescriptionsPlaceholdersAndStyles)
{
  int described = 0, placeholders = 0, arrowDestiny = 0, arrowOrigin = 0, dotted = 0;
  // Starts below the lowest code, so that the first row, code 0, passes the ascending check.
  int previous = -1;
  std::set<int> written;
  for (const kSeedConnectorType &c : SeedConnectorTypeRows()) {
    EXPECT_GT(c.ConnectorType, previous);  // ascending code
    previous = c.ConnectorType;
    written.insert(c.ConnectorType);
    (QByteArray(c.Description) == "---" ? placeholders : described)++;
    // The flags are summed as numbers, so each total equals the number of rows with the flag only
    // while the flags stay at 0 or 1, which the checks below enforce.
    arrowDestiny += c.ArrowDestiny;
    arrowOrigin += c.ArrowOrigin;
    dotted += c.LineStyle;
    EXPECT_LE(c.ArrowDestiny, 1);
    EXPECT_LE(c.ArrowOrigin, 1);
    EXPECT_LE(c.LineStyle, 1);
  }
  EXPECT_EQ(described, 159);
  EXPECT_EQ(placeholders, 67);
  EXPECT_EQ(arrowDestiny, 64);
  EXPECT_EQ(dotted, 6);
  EXPECT_EQ(arrowOrigin, 2);

  std::set<int> notWritten;
  // Codes 0 to 250 are 251 values and 226 of them have a row, which leaves 25 gaps. The expected
  // set is built to that size: 3 single codes plus runs of 11, 6 and 5.
  for (int code = 0; code <= 250; ++code)
    if (!written.count(code))
      notWritten.insert(code);
  std::set<int> expected = {69, 79, 150};
  for (int code = 89; code <= 99; ++code) expected.insert(code);
  for (int code = 125; code <= 130; ++code) expected.insert(code);
  for (int code = 135; code <= 139; ++code) expected.insert(code);
  EXPECT_EQ(notWritten, expected);

  // The columns after the description are line style, arrow at the origin, arrow at the destiny.
  // Code 203 shows that a placeholder may still carry an arrow, so styles cannot be assumed to be
  // zero where the description is "---".
  struct Row { int code; const char *description; int line, origin, destiny; };
  const Row rows[] = {
      {0, "Indefinido", 0, 0, 0},
      {1, "---", 0, 0, 0},
      {19, "executa", 0, 0, 0},
      {108, "demanda a infraestrutura", 0, 1, 0},
      {153, "informa sobre", 1, 0, 0},
      {202, "gera saida para", 1, 0, 1},
      {203, "---", 0, 0, 1},
      {240, "fornece dados para", 1, 0, 1},
      {250, "---", 0, 0, 0}};
  for (const Row &r : rows) {
    const kSeedConnectorType *c = FindConnectorType(r.code);
    ASSERT_NE(c, nullptr) << r.code;
    EXPECT_EQ(FromUtf8(c->Description), FromUtf8(r.description)) << r.code;
    EXPECT_EQ(c->LineStyle, r.line) << r.code;
    EXPECT_EQ(c->ArrowOrigin, r.origin) << r.code;
    EXPECT_EQ(c->ArrowDestiny, r.destiny) << r.code;
  }
  EXPECT_EQ(SeedConnectorTypeRows().front().ConnectorType, 0);
  EXPECT_EQ(SeedConnectorTypeRows().back().ConnectorType, 250);
}

TEST(SeedData, ObjectTypesKeepTheirOrderDimensionsAndQuirks)
{
  // Ascending code, except 214, 216 and 215 right after 171, 177 and 208.
  std::vector<int> order, expected;
  for (const kSeedObjectType &o : SeedObjectTypeRows())
    order.push_back(o.ObjectType);
  // Builds the expected order from the sorted codes: the three displaced codes are skipped where
  // they would fall and put back right behind their anchors. The result has to match the table row
  // for row, so moving any row fails.
  for (int code : ObjectTypeCodes()) {
    if (code == 214 || code == 215 || code == 216)
      continue;
    expected.push_back(code);
    if (code == 171) expected.push_back(214);
    if (code == 177) expected.push_back(216);
    if (code == 208) expected.push_back(215);
  }
  EXPECT_EQ(order, expected);
  EXPECT_EQ(FindObjectType(81), nullptr);

  std::map<int, int> perDimension;
  // The counts add up to all 178 object types, spread over 15 of the 20 dimension types, so five
  // dimension types hold no object type.
  for (const kSeedObjectType &o : SeedObjectTypeRows())
    ++perDimension[o.DimensionType];
  EXPECT_EQ(perDimension, (std::map<int, int>{{10, 6}, {13, 13}, {16, 66}, {20, 20}, {21, 4}, {30, 7}, {40, 11},
                                               {50, 2}, {60, 6}, {61, 5}, {62, 5}, {70, 4}, {80, 7}, {90, 5}, {99, 17}}));

  // The first row, in full.
  const kSeedObjectType &first = SeedObjectTypeRows().front();
  EXPECT_EQ(first.ObjectType, 5);
  EXPECT_EQ(FromUtf8(first.Description), QStringLiteral("Processo\r\ninicial"));
  EXPECT_EQ(std::make_tuple(first.SizeX, first.SizeY, first.ColorR, first.ColorG, first.ColorB),
            std::make_tuple(288, 112, 102, 255, 153));
  EXPECT_EQ(std::make_tuple(first.NameUniqueness, first.NameAutobreak, first.DrawShadow, first.Draw3D,
                            first.DimensionType, first.ListPosition),
            std::make_tuple(1, 1, 1, 1, 10, 10));
  EXPECT_STREQ(first.VisioStencilName, "Process group");
  EXPECT_STREQ(first.VisioStencilAlternative, "Main process");
  EXPECT_EQ(std::make_tuple(first.TabExecution, first.TabTimes, first.TabCosts, first.TabLinks),
            std::make_tuple(1, 1, 1, 1));

  struct Row { int code; const char *description; int listPosition; };
  // The blanks before \r\n belong to the stored text and are compared too. List positions need not
  // be unique: 153 and 154 share 53, and 171 and 214 share 132.
  const Row rows[] = {
      {34, "Perfil de usuário", 70},
      {36, "Mensagem", 80},
      {58, "Regra \r\nde \r\nnegócio", 20},
      {130, "Atividade \r\ngeral", 30},
      {153, "Operador OU\r\nExclusivo Dados", 53},
      {154, "Operador OU\r\nExclusivo", 53},
      {171, "Evento \r\nintermediário \r\nmensagem\r\nenvio", 132},
      {214, "Evento \r\nintermediário \r\nmensagem\r\nrecebimento", 132},
      {21, "Cargo", 20},
      {220, "Grupo\r\nde\r\ntrabalho", 20},
      {239, "HorzPool \r\ncustomizável 01", 140},
      {246, "VertLane customizável 02", 210}};
  for (const Row &r : rows) {
    const kSeedObjectType *o = FindObjectType(r.code);
    ASSERT_NE(o, nullptr) << r.code;
    EXPECT_EQ(FromUtf8(o->Description), FromUtf8(r.description)) << r.code;
    EXPECT_EQ(o->ListPosition, r.listPosition) << r.code;
  }
  const kSeedObjectType &last = SeedObjectTypeRows().back();
  EXPECT_EQ(last.ObjectType, 246);
  EXPECT_EQ(std::make_tuple(last.SizeX, last.SizeY, last.ColorR, last.Draw3D, last.DrawShadow, last.TabLinks),
            std::make_tuple(464, 1504, 255, 1, 0, 0));
  const kSeedObjectType *strategy = FindObjectType(201);
  ASSERT_NE(strategy, nullptr);
  EXPECT_EQ(std::make_tuple(strategy->SizeX, strategy->SizeY, strategy->Draw3D, strategy->TabTimes),
            std::make_tuple(704, 512, 0, 1));
  EXPECT_STREQ(strategy->VisioStencilName, "Shadowed box");
}

TEST(SeedData, DimensionAndModelTypesInWritingOrder)
{
  const auto dims = SeedDimensionTypeRows();
  EXPECT_EQ(dims.front().DimensionType, 10);
  EXPECT_EQ(FromUtf8(dims.front().Description), QStringLiteral("Macroprocessos"));
  EXPECT_EQ(dims.front().ListPosition, 10);
  EXPECT_EQ(dims[1].DimensionType, 16);  // table order, not code order
  EXPECT_EQ(dims[2].DimensionType, 13);
  EXPECT_EQ(FromUtf8(dims[3].Description), QStringLiteral("Organização e Pessoas"));
  EXPECT_EQ(dims.back().DimensionType, 235);
  EXPECT_EQ(FromUtf8(dims.back().Description), QStringLiteral("Dimensão customizável 05"));
  EXPECT_EQ(dims.back().ListPosition, 214);

  const auto models = SeedModelTypeRows();
  EXPECT_EQ(models.front().ModelType, 0);
  EXPECT_EQ(FromUtf8(models.front().Description), QStringLiteral("Tipo de modelo inválido"));
  EXPECT_EQ(models.back().ModelType, 250);
  EXPECT_EQ(models.back().ListPosition, 250);
  for (const kSeedModelType &m : models)
    EXPECT_EQ(m.AutoHeader, 0);
  for (const kSeedModelType &m : models)
    if (m.ModelType == 240) {
      EXPECT_EQ(FromUtf8(m.Description), QStringLiteral("Mapa de pefil"));
    }

  // Model types with rules, by list position: the order the loader shows them in.
  std::set<int> withRules;
  // The set is filled from the palette rows, not the connector rules. Both tables cover the same
  // 24 model types, which the count test pins, so either source would give the same set.
  for (const auto &r : SeedModelObjectRows())
    withRules.insert(r.ModelType);
  std::vector<std::pair<int, int>> loaded;
  for (const kSeedModelType &m : models)
    if (m.ModelType > 0 && withRules.count(m.ModelType))
      loaded.push_back({m.ListPosition, m.ModelType});
  // Pairs sort by list position first and by code on a tie. Position decides, not code, which is
  // why 231 and 238 come before 30 and why 42 comes before 41.
  std::sort(loaded.begin(), loaded.end());
  std::vector<int> order;
  for (const auto &l : loaded)
    order.push_back(l.second);
  EXPECT_EQ(order, (std::vector<int>{10, 231, 238, 30, 150, 233, 20, 21, 40, 50, 240, 60, 112, 111, 42, 41, 70,
                                     120, 160, 170, 100, 90, 80, 110}));
}

TEST(SeedData, AlternativesPairEveryMemberOfAGroupWithTheOthers)
{
  const auto alternatives = SeedObjectTypeAlternativeRows();
  EXPECT_EQ(alternatives.front().ObjectType, 5);
  EXPECT_EQ(alternatives.front().ObjectTypeAlternative, 10);
  EXPECT_EQ(alternatives.front().ListPosition, 1);
  EXPECT_EQ(alternatives.back().ObjectType, 89);
  EXPECT_EQ(alternatives.back().ObjectTypeAlternative, 88);
  EXPECT_EQ(alternatives.back().ListPosition, 11);

  std::map<int, std::vector<std::pair<int, int>>> byType;
  // Keeps the rows of one type in table order, so the comparisons below check the sequence as well
  // as the positions, which restart at 1 for each type examined.
  for (const auto &a : alternatives)
    byType[a.ObjectType].push_back({a.ObjectTypeAlternative, a.ListPosition});
  EXPECT_EQ(byType.size(), 79u);
  // Type 191 has seven alternatives, the other members of 190 to 197, and is not listed as its own
  // alternative.
  EXPECT_EQ(byType[191], (std::vector<std::pair<int, int>>{{190, 1}, {192, 2}, {193, 3}, {194, 4}, {195, 5},
                                                           {196, 6}, {197, 7}}));
  EXPECT_EQ(byType[11], (std::vector<std::pair<int, int>>{{16, 1}, {17, 2}}));
  // 153 follows 154 in its group.
  EXPECT_EQ(byType[150], (std::vector<std::pair<int, int>>{{151, 1}, {152, 2}, {154, 3}, {153, 4}, {155, 5},
                                                           {156, 6}}));

  // Pairs whose two types stand in some palette: the ones the loader keeps.
  const std::set<int> palette = PaletteObjectTypes();
  std::set<int> dropped;
  int kept = 0;
  for (const auto &a : alternatives) {
    // Both ends of a pair have to stand in a palette. Of the 796 pairs, 696 pass and 100 fall
    // away. The pair 150 with 153, for example, goes because 153 stands in no palette, and 153 is
    // what is recorded as dropped.
    if (palette.count(a.ObjectType) && palette.count(a.ObjectTypeAlternative)) {
      ++kept;
      continue;
    }
    if (!palette.count(a.ObjectType)) dropped.insert(a.ObjectType);
    if (!palette.count(a.ObjectTypeAlternative)) dropped.insert(a.ObjectTypeAlternative);
  }
  EXPECT_EQ(kept, 696);
  EXPECT_EQ(dropped, (std::set<int>{153, 164, 182, 186, 212}));
}

TEST(SeedData, PaletteRowsSpotChecks)
{
  // Returns the object types at one position in table order, which is empty when the position has
  // no row. Several types at one position are normal, so the result is a list.
  auto rowsAt = [](int modelType, int listPosition) {
    std::vector<int> types;
    for (const kSeedModelObject &r : SeedModelObjectRows())
      if (r.ModelType == modelType && r.ListPosition == listPosition)
        types.push_back(r.ObjectType);
    return types;
  };
  EXPECT_EQ(rowsAt(21, 16), (std::vector<int>{190, 191, 192, 193, 194, 195, 196, 197}));
  EXPECT_EQ(rowsAt(150, 174), (std::vector<int>{7, 14}));

  const auto palette = SeedModelObjectRows();
  const kSeedModelObject &first = palette.front();
  EXPECT_EQ(std::make_tuple(first.ModelType, first.ListPosition, first.ObjectType, first.ObjOccType,
                            first.AvailableOnToolbar),
            std::make_tuple(10, 10, 5, 0, 0));
  // Expected sub-levels of the very first row, one entry per slot: the model type to open and its
  // occurrence flag. The order of the slots is part of what is checked.
  const kSeedSubLevel vac[5] = {{231, 1}, {150, 0}, {233, 0}, {20, 0}, {238, 1}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(first.SubLevels[i].SubLevelType, vac[i].SubLevelType) << i;
    EXPECT_EQ(first.SubLevels[i].SublevelWithOcc, vac[i].SublevelWithOcc) << i;
  }
  // The profile map ends with 80 Texto after the titles and shapes.
  EXPECT_EQ(std::make_tuple(palette.back().ModelType, palette.back().ListPosition, palette.back().ObjectType),
            std::make_tuple(240, 242, 80));

  int toolbarOff21 = 0;
  std::vector<int> lastOf150;
  for (const kSeedModelObject &r : palette) {
    if (r.ModelType == 21)
      toolbarOff21 += r.AvailableOnToolbar == 0;
    // Overwritten on each row of model type 150, so after the loop it holds the last one written.
    // That row has position 15 although position 174 occurs too, which shows that table order is
    // not position order.
    if (r.ModelType == 150)
      lastOf150 = {r.ListPosition, r.ObjectType};
    // EPC activities: the model type itself, BPMN, then the FAD with an occurrence.
    if ((r.ModelType == 20 || r.ModelType == 233) && (r.ObjectType == 11 || r.ObjectType == 16 || r.ObjectType == 17)) {
      EXPECT_EQ(r.SubLevels[0].SubLevelType, r.ModelType);
      EXPECT_EQ(std::make_pair(int(r.SubLevels[2].SubLevelType), int(r.SubLevels[2].SublevelWithOcc)), std::make_pair(21, 1));
    }
    if (r.ModelType == 233 && r.ObjectType == 7) {
      EXPECT_EQ(r.AvailableOnToolbar, 0);
    }
    if (r.ModelType == 120 && r.ListPosition == 120) {
      EXPECT_EQ(std::make_pair(int(r.ObjectType), int(r.ObjOccType)), std::make_pair(10, 5));
    }
  }
  EXPECT_EQ(toolbarOff21, 33);
  EXPECT_EQ(lastOf150, (std::vector<int>{15, 59}));  // 59 Política is written last
}

TEST(SeedData, ConnectorRulesSpotChecks)
{
  const auto rules = RulesByTriple();
  // An unknown triple gives an empty list instead of an error, so the tests below can state that a
  // connection is not offered at all. find is needed because operator[] cannot be used on a const
  // map.
  auto offers = [&](int modelType, int origin, int destiny) {
    auto it = rules.find({modelType, origin, destiny});
    return it == rules.end() ? std::vector<Offer>{} : it->second;
  };
  // From an activity, C towards a document, I towards the data repository.
  EXPECT_EQ(SortedByPosition(offers(21, 131, 52)), (std::vector<Offer>{{14, 1}, {10, 2}, {17, 3}, {5, 4}, {18, 5}, {15, 6}}));
  EXPECT_EQ(offers(21, 131, 144), (std::vector<Offer>{{15, 1}, {14, 2}, {10, 3}, {17, 4}, {5, 5}, {18, 6}}));
  // Written in ascending connector code, except towards 144 from a BPMN activity.
  EXPECT_EQ(offers(21, 52, 131), (std::vector<Offer>{{23, 3}, {30, 2}, {60, 1}}));
  EXPECT_EQ(offers(21, 11, 36), (std::vector<Offer>{{41, 1}}));
  // Model type 20 offers 8, 65 and 66 for this same pair, while model type 21 offers 8 alone. It
  // is one of the known differences listed in the last test.
  EXPECT_EQ(offers(21, 32, 16), (std::vector<Offer>{{8, 1}}));
  EXPECT_TRUE(offers(21, 24, 112).empty());
  EXPECT_TRUE(offers(21, 11, 16).empty());
  EXPECT_EQ(offers(40, 21, 21), (std::vector<Offer>{{26, 1}, {46, 2}, {64, 3}}));
  EXPECT_EQ(offers(60, 51, 59), (std::vector<Offer>{{182, 1}, {183, 2}}));
  // Origin and destiny are not interchangeable: 51 to 59 offers 182 and 183, but the way back
  // offers 181.
  EXPECT_EQ(offers(60, 59, 51), (std::vector<Offer>{{181, 1}}));
  EXPECT_EQ(offers(111, 101, 102), (std::vector<Offer>{{103, 1}, {104, 2}}));
  EXPECT_EQ(offers(112, 120, 120), (std::vector<Offer>{{121, 1}}));
  EXPECT_TRUE(offers(112, 124, 123).empty());
  // BPMN lookups use the first code of each family.
  EXPECT_EQ(offers(150, 130, 190), (std::vector<Offer>{{200, 1}}));
  EXPECT_EQ(offers(150, 160, 150), (std::vector<Offer>{{205, 1}}));
  EXPECT_TRUE(offers(150, 180, 150).empty());

  // Model type 21: 947 rules from origins up to 33 first, the 17 rules to 36 last.
  std::vector<kSeedModelConnector> fad;
  for (const kSeedModelConnector &r : SeedModelConnectorRows())
    if (r.ModelType == 21)
      fad.push_back(r);
  // Must hold before the loop, because size() is unsigned and subtracting 17 from a shorter list
  // would wrap around to a huge index.
  ASSERT_EQ(fad.size(), 2434u);
  // Splits the 2434 rules by index into three stretches: 0 to 946 with origins up to 33, 947 to
  // 2416 with origins from 40, and the last 17, from 2417, all towards 36. Inserting a rule shifts
  // these limits, so the literals here have to move with it.
  for (size_t i = 0; i < fad.size(); ++i) {
    if (i < 947)
      EXPECT_LE(fad[i].ObjectTypeOrigin, 33) << i;
    else if (i < fad.size() - 17)
      EXPECT_GE(fad[i].ObjectTypeOrigin, 40) << i;
    else
      EXPECT_EQ(fad[i].ObjectTypeDestiny, 36) << i;
  }

  // Only 80 -> 145 and 80 -> 146 of model type 150 name a type that no palette holds.
  const std::set<int> palette = PaletteObjectTypes();
  // Filled in table order, so the comparison fixes both the exceptions and their sequence.
  std::vector<Triple> outside;
  for (const kSeedModelConnector &r : SeedModelConnectorRows())
    if (!palette.count(r.ObjectTypeOrigin) || !palette.count(r.ObjectTypeDestiny))
      outside.push_back({r.ModelType, r.ObjectTypeOrigin, r.ObjectTypeDestiny});
  EXPECT_EQ(outside, (std::vector<Triple>{{150, 80, 145}, {150, 80, 146}}));

  const kSeedModelConnector &first = SeedModelConnectorRows().front();
  EXPECT_EQ(std::make_tuple(first.ModelType, first.ObjectTypeOrigin, first.ObjectTypeDestiny, first.ConnectorType,
                            first.ComboPosition),
            std::make_tuple(10, 5, 5, 35, 1));
  const kSeedModelConnector &last = SeedModelConnectorRows().back();
  EXPECT_EQ(std::make_tuple(last.ModelType, last.ObjectTypeOrigin, last.ObjectTypeDestiny, last.ConnectorType,
                            last.ComboPosition),
            std::make_tuple(240, 80, 36, 153, 1));
}

TEST(SeedData, PlainEpcIsTheProcessFlowOfTheExtendedEpc)
{
  // Palette: the extended chain's rows at positions 1 to 18 and 200 to 241, renumbered.
  const std::map<int, int> renumbered = {{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}, {6, 60}, {7, 70},
                                         {8, 71}, {9, 72}, {10, 73}, {11, 74}, {14, 80}, {15, 90}, {16, 100},
                                         {18, 110}, {200, 120}};
  std::vector<std::tuple<int, int, int>> fromExtended, plain;
  for (const kSeedModelObject &r : SeedModelObjectRows()) {
    // Positions 19 to 199 of model type 20 have no counterpart in model type 233 and are passed
    // over.
    if (r.ModelType == 20 && (r.ListPosition <= 18 || r.ListPosition >= 200)) {
      const auto it = renumbered.find(r.ListPosition);
      // A position without an entry in the map keeps its number. Position 8 becomes 71 and 200
      // becomes 120, while 241 stays 241.
      fromExtended.push_back({it == renumbered.end() ? int(r.ListPosition) : it->second, r.ObjectType, r.ObjOccType});
    }
    if (r.ModelType == 233)
      plain.push_back({r.ListPosition, r.ObjectType, r.ObjOccType});
  }
  // Compares vectors, so the rows must also stand in the same sequence in both palettes, with
  // equal object and occurrence types.
  EXPECT_EQ(plain, fromExtended);

  // Rules: the extended chain's rules among the flow objects, without those from 5.
  const std::set<int> origins = {7, 10, 11, 13, 14, 15, 16, 17, 80, 90, 91, 92};
  const std::set<int> destinies = {5, 7, 10, 11, 13, 14, 15, 16, 17, 90, 91, 92};
  // The model type is left out of the tuples so that the rules of both model types can be
  // compared. Being sets, they ignore writing order; a repeated rule cannot hide in them, because
  // the 123 distinct entries equal the row count expected for model type 233.
  std::set<std::tuple<int, int, int, int>> extendedFlow, plainRules;
  for (const kSeedModelConnector &r : SeedModelConnectorRows()) {
    if (r.ModelType == 20 && origins.count(r.ObjectTypeOrigin) && destinies.count(r.ObjectTypeDestiny))
      extendedFlow.insert({r.ObjectTypeOrigin, r.ObjectTypeDestiny, r.ConnectorType, r.ComboPosition});
    if (r.ModelType == 233)
      plainRules.insert({r.ObjectTypeOrigin, r.ObjectTypeDestiny, r.ConnectorType, r.ComboPosition});
  }
  EXPECT_EQ(plainRules.size(), 123u);
  EXPECT_EQ(plainRules, extendedFlow);
}

TEST(SeedData, AllocationRulesFromActivitiesAndOrganisationMatchTheExtendedEpc)
{
  std::map<std::pair<int, int>, std::vector<Offer>> fad, epc;
  for (const auto &[triple, offers] : RulesByTriple()) {
    const auto [modelType, origin, destiny] = triple;
    // Takes just the origins up to 33, which is the first stretch of the model type 21 rules.
    // Those of model type 20 are all kept, since they serve merely as the side to look up.
    if (modelType == 21 && origin <= 33)
      fad[{origin, destiny}] = SortedByPosition(offers);
    if (modelType == 20)
      epc[{origin, destiny}] = SortedByPosition(offers);
  }
  int shared = 0;
  std::vector<std::pair<int, int>> differ;
  for (const auto &[pair, offers] : fad) {
    // A pair that model type 20 does not have is no difference and is skipped; only pairs known to
    // both are compared.
    const auto it = epc.find(pair);
    if (it == epc.end())
      continue;
    ++shared;
    if (it->second != offers)
      differ.push_back(pair);
  }
  EXPECT_EQ(shared, 97);
  // The other 90 of the 97 shared pairs have identical offers. The differing pairs come out
  // ascending because the map is walked in key order. A change to the offers of a shared pair in
  // one model type has to be made in the other too, or the pair will turn up here.
  EXPECT_EQ(differ, (std::vector<std::pair<int, int>>{{11, 144}, {16, 144}, {17, 144}, {32, 16}, {32, 17}, {33, 16},
                                                       {33, 17}}));
}
