// The LibreOffice read-back the tests use: it works in a temporary folder of
// any name, and when it gives up it ends everything it started.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/types.h>

#include "officeconvert.h"
#include "testsupport.h"

namespace {

QString U(const char *s) { return QString::fromUtf8(s); }

class OfficeReadBackFolder : public ::testing::TestWithParam<const char *> {};

// The profile LibreOffice is given lies in the temporary folder: its address
// holds whatever that folder's name holds.
TEST_P(OfficeReadBackFolder, ReadsBackInATemporaryFolderOfThatName)
{
  const QString temp = zorvtest::MakeTempDir(U("readback")) + U("/") + U(GetParam());
  ASSERT_TRUE(QDir().mkpath(temp));
  const zorvtest::ScopedEnvironment tmpdir("TMPDIR", QFile::encodeName(temp));
  QFile text(temp + U("/nota.txt"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("Leitura de volta\n");
  text.close();
  QStringList outputs;
  QString message;
  const officetest::ConvertResult result =
      officetest::ConvertWithSoffice({text.fileName()}, U("pdf"), temp, outputs, message);
  if (result == officetest::ConvertResult::Skipped)
    GTEST_SKIP() << message.toStdString();
  ASSERT_EQ(result, officetest::ConvertResult::Converted) << message.toStdString();
  ASSERT_EQ(outputs, QStringList{temp + U("/nota.pdf")});
  EXPECT_EQ(officetest::PdfText(outputs.first()).trimmed(), U("Leitura de volta"));
}

INSTANTIATE_TEST_SUITE_P(Names, OfficeReadBackFolder, testing::Values("a b", "ção", "50% #1 ?x"));

// A launcher that never finishes and starts a child of its own, as soffice
// starts soffice.bin, stands first in PATH (in a folder PATH cannot split,
// whatever the temporary folder is called): giving up ends both. The
// launcher leaves a mark, so that the machine's own LibreOffice cannot pass
// for it.
TEST(OfficeReadBack, GivingUpEndsWhatItStarted)
{
  const zorvtest::PlainFolder plain(U("launcher"));
  const QString &folder = plain.path();
  ASSERT_FALSE(folder.isEmpty());
  QFile launcher(folder + U("/soffice"));
  ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
  launcher.write("#!/bin/bash\n: > \"${0%/*}/started\"\n(exec -a \"$0-child\" sleep 600) &\nwait\n");
  launcher.close();
  ASSERT_TRUE(launcher.setPermissions(launcher.permissions() | QFileDevice::ExeOwner));
  QFile text(folder + U("/nota.txt"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("Leitura de volta\n");
  text.close();
  const zorvtest::ScopedEnvironment path("PATH", QFile::encodeName(folder) + ':' + qgetenv("PATH"));
  QStringList outputs;
  QString message;
  EXPECT_EQ(officetest::ConvertWithSoffice({text.fileName()}, U("pdf"), folder, outputs, message, 3000),
            officetest::ConvertResult::Failed);
  EXPECT_EQ(message, U("soffice did not finish in time"));
  EXPECT_TRUE(QFile::exists(folder + U("/started"))) << "the test's launcher did not run";
  EXPECT_TRUE(zorvtest::WaitUntil([&] { return zorvtest::ProcessesNaming(folder).isEmpty(); }, 10000));
  const QList<qint64> left = zorvtest::ProcessesNaming(folder);
  for (const qint64 pid : left)
    ::kill(pid_t(pid), SIGKILL);
  EXPECT_EQ(left, QList<qint64>());
}

// PATH splits at every colon: the launcher first in PATH is the one run
// when the temporary folder's name holds one.
TEST(OfficeReadBack, TheLauncherCaseRunsInATemporaryFolderWhoseNameHoldsAColon)
{
  std::string log;
  EXPECT_TRUE(zorvtest::RunTheseCasesWithTemporaryFolder(QStringLiteral("x:y"),
                                                         QStringLiteral("OfficeReadBack.GivingUpEndsWhatItStarted"), &log))
      << log;
}

}  // namespace
