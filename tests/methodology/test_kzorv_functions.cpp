/*
 * Pins down how object type codes are classified, how style flags map to codes, and how help
 * topics become page addresses. The classifiers are compared with code sets written out here,
 * mostly over all 256 byte values, so a missing code fails as surely as an extra one. The help
 * tests share a fixture that clears stored settings around each test and installs a link opener
 * which records addresses and gives a chosen answer.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QUrl>
#include <map>
#include <set>

#include "../repository/repotestutil.h"
#include "kclassmethodology.h"
#include "kzorv_functions.h"
#include "linkopener.h"

namespace {

// Both ends are included, so a single code is written as a pair of equal numbers: {{5, 5}, {145,
// 147}} gives 5, 145, 146 and 147. Overlapping ranges merge.
std::set<int> Codes(std::initializer_list<std::pair<int, int>> ranges)
{
  std::set<int> s;
  for (auto [lo, hi] : ranges)
    for (int c = lo; c <= hi; ++c)
      s.insert(c);
  return s;
}

// Each predicate against its code set over every byte.
TEST(ObjectTypeFamilies, PredicatesOverEveryCode)
{
  using M = kClassMethodology;
  struct Case {
    const char *name;
    // Static members and free functions both fit this pointer type, so one table can hold
    // predicates from the class and from the helper header.
    bool (*predicate)(std::uint8_t);
    std::set<int> codes;
  };
  // The swimlane set is split twice, into pool and lane and into horizontal and vertical, so a new
  // swimlane code belongs in three rows. The two outside caption rows differ on purpose of the
  // test: the family row also has 81 to 89, 93 to 99 and 109. Likewise 231 to 233 count only as
  // process, and 14 only as process or interface.
  const Case cases[] = {
      {"swimlane", &M::IsSwimlaneType, Codes({{145, 148}, {200, 201}, {239, 246}})},
      {"pool", &M::IsPoolType, Codes({{145, 145}, {147, 147}, {200, 200}, {239, 240}, {243, 244}})},
      {"lane", &M::IsLaneType, Codes({{146, 146}, {148, 148}, {201, 201}, {241, 242}, {245, 246}})},
      {"horizontal", &M::IsHorizontalSwimlaneType, Codes({{145, 146}, {200, 200}, {239, 242}})},
      {"vertical", &M::IsVerticalSwimlaneType, Codes({{147, 148}, {201, 201}, {243, 246}})},
      {"outside caption", &M::IsOutsideCaptionType,
       Codes({{90, 92}, {150, 156}, {160, 168}, {170, 189}, {205, 216}})},
      {"process", &IsProcessType, Codes({{5, 5}, {7, 7}, {10, 10}, {231, 233}})},
      {"process or interface", &IsProcessOrInterfaceType, Codes({{5, 5}, {7, 7}, {10, 10}, {14, 14}})},
      {"logical rule", &IsLogicalRuleType, Codes({{15, 15}, {90, 92}, {150, 156}})},
      {"event", &IsEventType,
       Codes({{13, 13}, {160, 168}, {170, 189}, {205, 216}, {237, 237}})},
      {"intermediate event", &IsIntermediateEventType, Codes({{170, 179}, {208, 210}, {214, 216}})},
      {"outside caption family", &IsObjectTypeWithOutsideCaption,
       Codes({{81, 99}, {109, 109}, {150, 156}, {160, 168}, {170, 189}, {205, 216}})},
  };
  // The counter is an int because a byte would wrap from 255 to 0 and the loop would not end.
  for (const Case &c : cases)
    for (int t = 0; t <= 255; ++t)
      EXPECT_EQ(c.predicate(std::uint8_t(t)), c.codes.count(t) == 1) << c.name << " " << t;
}

TEST(ObjectTypeFamilies, EverySwimlaneIsPoolOrLaneAndHasADirection)
{
  using M = kClassMethodology;
  for (int t = 239; t <= 246; ++t) {
    EXPECT_TRUE(M::IsSwimlaneType(t));
    // Unequal booleans mean that exactly one holds: a code that is both pool and lane fails, and
    // so does one that is neither.
    EXPECT_NE(M::IsPoolType(t), M::IsLaneType(t)) << t;
    EXPECT_NE(M::IsHorizontalSwimlaneType(t), M::IsVerticalSwimlaneType(t)) << t;
  }
  EXPECT_TRUE(M::IsPoolType(200) && M::IsHorizontalSwimlaneType(200));
  EXPECT_TRUE(M::IsLaneType(201) && M::IsVerticalSwimlaneType(201));
  // The first code after the pair 200 and 201, to catch a range that runs one too far.
  EXPECT_FALSE(M::IsSwimlaneType(202));
}

TEST(ObjectTypeFamilies, FamilyNumbers)
{
  std::map<int, int> expected;
  const std::pair<int, std::set<int>> families[] = {
      {1, Codes({{5, 5}, {7, 7}, {10, 10}, {231, 233}})},
      {2, Codes({{11, 11}, {16, 17}, {130, 135}, {190, 197}, {234, 236}})},
      {3, Codes({{13, 13}, {237, 237}})},
      {4, Codes({{14, 14}, {238, 238}})},
      {5, Codes({{15, 15}, {90, 92}, {150, 156}})},
      {6, Codes({{160, 168}, {205, 207}})},
      {7, Codes({{170, 179}, {208, 210}, {214, 216}})},
      {8, Codes({{180, 189}, {211, 213}})}};
  // Turns the sets into a map from code to family. The sets must stay disjoint, since a code
  // listed twice would silently keep the later family.
  for (const auto &[family, codes] : families)
    for (int c : codes)
      expected[c] = family;
  for (int t = 0; t <= 255; ++t)
    EXPECT_EQ(ObjectTypeFamily(t), expected.count(t) ? expected[t] : 0) << t;
  // Edges of the ranges: 169 lies in the gap between families 6 and 7, and 214 is family 7 again
  // right after 211 to 213, which are family 8.
  EXPECT_EQ(ObjectTypeFamily(169), 0);
  EXPECT_EQ(ObjectTypeFamily(214), 7);
  EXPECT_EQ(ObjectTypeFamily(238), 4);
}

TEST(ObjectTypeFamilies, ActivitiesWithAndWithoutTheNonBpmnFlag)
{
  // Each entry is a code, the answer with flag 0 and the answer with flag 1. So 16 counts only
  // with the flag, 193 counts either way and 10 in neither case.
  const std::tuple<int, int, int> cases[] = {
      {16, 0, 1}, {11, 0, 1}, {17, 0, 1}, {234, 0, 1}, {236, 0, 1}, {193, 1, 1},
      {130, 1, 1}, {135, 1, 1}, {190, 1, 1}, {10, 0, 0}, {237, 0, 0}, {198, 0, 0}};
  for (const auto &[t, without, with] : cases) {
    EXPECT_EQ(IsActivityType(t, 0), without) << t;
    EXPECT_EQ(IsActivityType(t, 1), with) << t;
  }
  // Any other flag value counts as set: the answer stays 0 or 1.
  EXPECT_EQ(IsActivityType(16, 7), 1);
  EXPECT_EQ(IsActivityType(10, 7), 0);
}

TEST(ObjectTypeFamilies, TaskIcons)
{
  // Starts at a value the function does not give, so the -1 below proves that the output is
  // written even when the answer is false.
  int index = 99;
  EXPECT_FALSE(GetTaskIconIndex(190, index));
  EXPECT_EQ(index, -1);
  for (int t = 191; t <= 197; ++t) {
    EXPECT_TRUE(GetTaskIconIndex(t, index));
    // Icons are numbered from zero: 191 gives 0 and 197 gives 6. The call with 198 must then
    // replace that 6 with -1.
    EXPECT_EQ(index, t - 191);
  }
  EXPECT_FALSE(GetTaskIconIndex(198, index));
  EXPECT_EQ(index, -1);
}

TEST(ObjectTypeFamilies, BaseTypes)
{
  std::map<int, int> expected;
  const std::pair<int, std::set<int>> bases[] = {
      {130, Codes({{130, 135}})},
      {150, Codes({{150, 156}})},
      {160, Codes({{160, 168}, {205, 207}})},
      {170, Codes({{170, 179}, {208, 210}, {214, 216}})},
      {180, Codes({{180, 189}, {211, 213}})},
      {190, Codes({{190, 197}})}};
  for (const auto &[base, codes] : bases)
    for (int c : codes)
      expected[c] = base;
  for (int t = 0; t <= 255; ++t) {
    // A code outside the sets is its own base. Thus 207 becomes 160, while 169 stays 169.
    const int want = expected.count(t) ? expected[t] : t;
    EXPECT_EQ(GetBaseObjectType(t), want) << t;
    // Applying the function twice must change nothing more, so callers may pass a code that is
    // already a base.
    EXPECT_EQ(GetBaseObjectType(GetBaseObjectType(t)), want) << t;
  }
  for (int t : {169, 198, 199, 200, 201, 202, 203, 204, 129, 0})
    EXPECT_EQ(GetBaseObjectType(t), t);
}

TEST(StyleCodes, EncodeAndDecode)
{
  struct Case {
    int code;
    bool first, second;
  };
  // BorderStyle: shadow, fuzzy.
  for (const Case &c : {Case{1, true, true}, Case{2, true, false}, Case{3, false, true},
                        Case{4, false, false}}) {
    EXPECT_EQ(EncodeBorderStyle(c.first, c.second), c.code);
    // The outputs start as the opposite of what is expected, so a decoder that leaves one of them
    // untouched fails.
    bool shadow = !c.first, fuzzy = !c.second;
    EXPECT_TRUE(DecodeBorderStyle(c.code, shadow, fuzzy));
    EXPECT_EQ(shadow, c.first);
    EXPECT_EQ(fuzzy, c.second);
  }
  // FontStyle: bold, italic.
  for (const Case &c : {Case{1, true, false}, Case{2, true, true}, Case{3, false, false},
                        Case{4, false, true}}) {
    // The numbering differs from the border codes: both flags set is 1 for a border but 2 for a
    // font, so the two encodings cannot be exchanged.
    EXPECT_EQ(EncodeFontStyle(c.first, c.second), c.code);
    bool bold = !c.first, italic = !c.second;
    EXPECT_TRUE(DecodeFontStyle(c.code, bold, italic));
    EXPECT_EQ(bold, c.first);
    EXPECT_EQ(italic, c.second);
  }
  for (int bad : {0, 5, -1, 1000}) {
    // Again the opposite of the expected result. An unknown code returns false yet still sets the
    // flags, to the same values as code 1: shadow and fuzzy for a border, bold without italic for
    // a font.
    bool shadow = false, fuzzy = false, bold = false, italic = true;
    EXPECT_FALSE(DecodeBorderStyle(bad, shadow, fuzzy));
    EXPECT_TRUE(shadow && fuzzy);
    EXPECT_FALSE(DecodeFontStyle(bad, bold, italic));
    EXPECT_TRUE(bold);
    EXPECT_FALSE(italic);
  }
}

TEST(OtherHelpers, HotSpotAndReleaseColumn)
{
  EXPECT_EQ(GetDefaultHotSpotPercent(2, 10), 50);
  EXPECT_EQ(GetDefaultHotSpotPercent(9, 14), 50);
  // The second argument matters as much as the first: 2 gives 50 with 10, but 5 with 5.
  EXPECT_EQ(GetDefaultHotSpotPercent(2, 5), 5);
  EXPECT_EQ(GetDefaultHotSpotPercent(8, 2), 5);
  EXPECT_EQ(GetDefaultHotSpotPercent(15, 2), 5);
  EXPECT_EQ(GetDefaultHotSpotPercent(3, 3), 5);
  EXPECT_EQ(GetReleaseColumnName(), QStringLiteral("Release"));
  EXPECT_EQ(GetReleaseColumnName(5), QStringLiteral("Release"));
  EXPECT_EQ(GetReleaseColumnName(4), QStringLiteral("ReleaseData"));
}

// Help topics open through the link opener; the test records them.
class HelpTopics : public testing::Test {
 protected:
  // Cleared before and after, so a base address written by one test cannot reach another.
  void SetUp() override { repotest::ForgetStoredSettings(); }
  void TearDown() override { repotest::ForgetStoredSettings(); }
  QList<QUrl> opened;
  bool answer = true;
  // Declared after the members its lambda uses, so it is destroyed before them. The answer is read
  // at each call, which lets a test change it after the fixture is built.
  ScopedLinkOpener opener{[this](const QUrl &url) {
    opened.append(url);
    return answer;
  }};
};

TEST_F(HelpTopics, TopicsOpenTheirPagesUnderTheBaseAddress)
{
  const std::pair<int, const char *> cases[] = {
      {100, "Login_User"},        {108, "User_Password_Change"}, {123, "Method_Configure"},
      {131, "Backup_Restore"},    {162, "Create_Relationship"},  {172, "Import_Xpdl"},
      {187, "Export_Word_Marivel"}, {193, "Report_Fads"},        {0, "Index"},
      {163, "Index"},             {101, "Index"},                {-5, "Index"},
      {194, "Index"}};
  for (const auto &[topic, page] : cases) {
    // Emptied for each topic, so a size of 1 means exactly one page was opened. Numbers without a
    // page, such as 163 or -5, open the index and also return 1.
    opened.clear();
    EXPECT_EQ(OpenHelpTopic(topic), 1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toString(),
              QStringLiteral("https://help.example.org/ZORV/Wiki/Ptb/") + QLatin1String(page) +
                  QStringLiteral(".asp"));
  }
}

TEST_F(HelpTopics, BaseAddressIsASetting)
{
  // The configured address ends in a slash and the page path begins with one; the result must
  // contain just one there, and the port must survive.
  repotest::WriteSettingsText("[Help]\r\nBaseAddress=http://wiki.intranet.local:8080/\r\n");
  EXPECT_EQ(HelpTopicAddress(160), QStringLiteral("http://wiki.intranet.local:8080/ZORV/Wiki/Ptb/Edit_Object.asp"));
  // Anything but a plain http or https address falls back to the default.
  for (const char *bad : {"file:///etc/passwd", "javascript:alert(1)", "ftp://host", "not an address",
                          "https://host/?q=1", "https://user:pw@host", "https://"}) {
    // The scheme alone is not enough: https with a query, with a user and password, or without a
    // host also yields the default.
    repotest::WriteSettingsText(QByteArray("[Help]\r\nBaseAddress=") + bad + "\r\n");
    EXPECT_EQ(HelpBaseAddress(), QStringLiteral("https://help.example.org")) << bad;
  }
}

TEST_F(HelpTopics, AFailureToOpenIsReported)
{
  answer = false;
  // The log may already hold messages, so the test counts from its present size.
  const auto before = zorvtest::MessageLog().size();
  // The result stays 1 although the opener answered false; the logged message, which names the
  // host, is what reports the failure.
  EXPECT_EQ(OpenHelpTopic(131), 1);
  ASSERT_EQ(zorvtest::MessageLog().size(), before + 1);
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QStringLiteral("help.example.org")));
}

}  // namespace
