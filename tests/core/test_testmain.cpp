// The tests' own main: a test executable runs whatever its temporary folder
// is called (a home "joão" gives one beyond ASCII) and under a font DPI a
// user sets, with the same screen room in the program's units. Each case
// runs this executable again, so, with a case that needs that room.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <ostream>

#include "testsupport.h"

namespace {

struct MainCase {
  const char *folder;   // the temporary folder's name
  const char *fontDpi;  // QT_FONT_DPI, none when null
};

void PrintTo(const MainCase &c, std::ostream *os)
{
  *os << "folder \"" << c.folder << "\", font DPI " << (c.fontDpi ? c.fontDpi : "unset");
}

class TestMainRun : public ::testing::TestWithParam<MainCase> {};

TEST_P(TestMainRun, RunsTheCasesWithTheScreensRoom)
{
  const MainCase c = GetParam();
  const QString temp = zorvtest::MakeTempDir(QStringLiteral("main")) + QLatin1Char('/') + QString::fromUtf8(c.folder);
  ASSERT_TRUE(QDir().mkpath(temp));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TMPDIR"), temp);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  if (c.fontDpi)
    env.insert(QStringLiteral("QT_FONT_DPI"), QString::fromLatin1(c.fontDpi));
  else
    env.remove(QStringLiteral("QT_FONT_DPI"));
  env.remove(QStringLiteral("GTEST_OUTPUT"));  // the run's own results are not this one's
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=RealBoxes.MessageBoxesGrowToShowTheirWholeText")});
  ASSERT_TRUE(child.waitForFinished(300000));
  const std::string log = QString::fromUtf8(child.readAll()).toStdString();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << log;
  EXPECT_EQ(child.exitCode(), 0) << log;
  EXPECT_NE(log.find("[  PASSED  ] 1 test."), std::string::npos) << log;
  EXPECT_EQ(log.find("The tests' screen is"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Folders, TestMainRun,
                         testing::Values(MainCase{"a b", nullptr}, MainCase{"ção", nullptr},
                                         MainCase{"x:y & <z>", nullptr}, MainCase{"t", "144"},
                                         MainCase{"joão", "120"}));

}  // namespace
