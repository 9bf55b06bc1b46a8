// The tests' own main: a test executable runs whatever its temporary folder
// is called (a home "joão" gives one beyond ASCII) and under a font DPI a
// user sets, with the same screen room in the program's units and the
// pointer where a test puts it, and the desktop's opener of the tests' own.
// Each case runs this executable again, so, with the cases that need them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUrl>
#include <QWidget>

#include <ostream>

#include "linkopener.h"
#include "testsupport.h"

namespace {

// The tests' main windows are wider than the tests' screen: a pointer put on
// such a window past the screen's edge is read back where it was put.
TEST(TestMain, APointerPastTheScreensEdgeIsWhereItWasPut)
{
  QWidget window;
  window.resize(1440, 860);
  window.show();
  for (const QPoint at : {QPoint(300, 200), QPoint(1000, 500), QPoint(1400, 840)}) {
    QCursor::setPos(window.mapToGlobal(at));
    EXPECT_EQ(window.mapFromGlobal(QCursor::pos()), at);
  }
}

// The desktop's opener the tests put first in PATH is the one the program
// starts, whatever the temporary folder is called: PATH splits at a colon.
TEST(TestMain, TheDesktopsOpenerIsTheTestsOwn)
{
  zorvtest::ScopedFailingDesktopOpener opener;
  bool failed = false;
  ASSERT_TRUE(OpenLinkThroughDesktop(QUrl(QStringLiteral("zorvtest:opener")), [&failed] { failed = true; }));
  ASSERT_TRUE(zorvtest::WaitUntil([&] { return opener.Runs() == 1; }));
  opener.Release();
  EXPECT_TRUE(zorvtest::WaitUntil([&] { return failed; }));
}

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
              {QStringLiteral("--gtest_filter=RealBoxes.MessageBoxesGrowToShowTheirWholeText:"
                              "TestMain.APointerPastTheScreensEdgeIsWhereItWasPut:"
                              "TestMain.TheDesktopsOpenerIsTheTestsOwn")});
  ASSERT_TRUE(child.waitForFinished(300000));
  const std::string log = QString::fromUtf8(child.readAll()).toStdString();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << log;
  EXPECT_EQ(child.exitCode(), 0) << log;
  EXPECT_NE(log.find("[  PASSED  ] 3 tests."), std::string::npos) << log;
  EXPECT_EQ(log.find("The tests' screen is"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Folders, TestMainRun,
                         testing::Values(MainCase{"a b", nullptr}, MainCase{"ção", nullptr},
                                         MainCase{"x:y & <z>", nullptr}, MainCase{"t", "144"},
                                         MainCase{"joão", "120"}));

}  // namespace
