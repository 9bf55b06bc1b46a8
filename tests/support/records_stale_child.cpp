// The cases of the test of record sections no case checked
// (tests/scripts/test_records_stale.sh): each checks its section of the
// record file ZORV_RECORDS_CHILD_FILE names; without it they skip.
#include <gtest/gtest.h>

#include <string>

#include "approvedrecords.h"

namespace {

class RecordsChild : public testing::Test {
 protected:
  void SetUp() override
  {
    if (File().isEmpty())
      GTEST_SKIP() << "run by tests/scripts/test_records_stale.sh";
  }
  static QString File() { return qEnvironmentVariable("ZORV_RECORDS_CHILD_FILE"); }
};

TEST_F(RecordsChild, Kept)
{
  zorvtest::ApprovedRecord record(File());
  record.Add(QStringLiteral("form"), QStringLiteral("line"));
  record.Check();
}

TEST_F(RecordsChild, Skipped) { GTEST_SKIP() << "skipped before its record"; }

// One section for the case on both databases.
class RecordsChildBoth : public RecordsChild, public testing::WithParamInterface<std::string> {};

TEST_P(RecordsChildBoth, Shared)
{
  zorvtest::ApprovedRecord record(File());
  record.Add(QStringLiteral("form"), QStringLiteral("alike on both"));
  record.Check();
}

INSTANTIATE_TEST_SUITE_P(, RecordsChildBoth, testing::Values(std::string("Sqlite"), std::string("Mariadb")),
                         [](const testing::TestParamInfo<std::string> &info) { return info.param; });

}  // namespace
