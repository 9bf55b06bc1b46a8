/*
 * Checks ConfirmDeletion against a table of targets and scripted answers. The message box is
 * replaced by a lambda that records each request and says yes until yesCount is used up;
 * afterwards the result, the button orders and the ending of the question texts are compared, so a
 * skipped or extra question fails even when the result is right.
 */
#include <gtest/gtest.h>

#include "deleteconfirmations.h"
#include "testsupport.h"

namespace {

// Answers Yes to the first yesCount questions, then No.
struct ConfirmCase {
  kDeleteTarget target;
  bool children;
  int yesCount;
  bool confirmed;
  QList<int> orders;  // the button orders of the questions asked
};

TEST(DeleteConfirmations, EachTargetAsksItsQuestionsAndAnyNoDeletesNothing)
{
  const std::vector<ConfirmCase> cases{
      {kDeleteTarget::Project, true, 3, true, {0, 1, 0}},  {kDeleteTarget::Project, false, 3, true, {0, 1, 0}},
      {kDeleteTarget::Project, true, 1, false, {0, 1}},    {kDeleteTarget::Project, true, 2, false, {0, 1, 0}},
      {kDeleteTarget::Project, true, 0, false, {0}},       {kDeleteTarget::Group, true, 2, true, {0, 1}},
      {kDeleteTarget::Group, true, 1, false, {0, 1}},      {kDeleteTarget::Group, false, 1, true, {0}},
      {kDeleteTarget::Group, false, 0, false, {0}},        {kDeleteTarget::Model, true, 2, true, {0, 1}},
      {kDeleteTarget::Model, true, 1, false, {0, 1}},      {kDeleteTarget::Model, false, 1, true, {0}},
  };
  for (const ConfirmCase &c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.target) << " children " << c.children << " yes " << c.yesCount);
    int asked = 0;
    QList<int> orders;
    QStringList texts;
    zorvtest::ScopedMsgAnswers answers([&](const MsgRequest &r) {
      orders << r.buttonOrder;
      texts << r.text;
      // 1 stands for yes and 0 for no. The count rises after the comparison, so yesCount 1 gives
      // yes to the first question and no to the second.
      return asked++ < c.yesCount ? 1 : 0;
    });
    EXPECT_EQ(ConfirmDeletion(c.target, c.children, QStringLiteral("O'Brien \\ 😀")), c.confirmed);
    EXPECT_EQ(orders, c.orders);
    for (const QString &t : texts)
      EXPECT_TRUE(t.endsWith(QStringLiteral("O'Brien \\ 😀 ?")));
  }
}

}  // namespace
