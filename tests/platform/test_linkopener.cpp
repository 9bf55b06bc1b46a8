#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QThread>

#include "linkopener.h"
#include "testsupport.h"

namespace {

// PATH holds only the folder for one test (a zorvtest::PlainFolder, which
// PATH cannot split).
class ScopedPath {
 public:
  explicit ScopedPath(const QString &folder) : old_(qgetenv("PATH")) { qputenv("PATH", folder.toLocal8Bit()); }
  ~ScopedPath() { qputenv("PATH", old_); }

 private:
  QByteArray old_;
};

// A desktop opener that waits for the test's gate to open, then writes down
// what it was given, each run into a file of its own, whole or not at all.
void GatedOpener(const QString &folder, const QString &gate)
{
  QFile script(folder + QStringLiteral("/xdg-open"));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("#!/bin/sh\n"
               "i=0\n"
               "while [ ! -e '" + gate.toLocal8Bit() + "' ] && [ $i -lt 600 ]; do /bin/sleep 0.05; i=$((i+1)); done\n"
               // $$ outside the quotes: each opener writes a file of its own.
               "printf '%s' \"$1\" > '" + folder.toLocal8Bit() + "/opened.'$$'.part' && "
               "/bin/mv '" + folder.toLocal8Bit() + "/opened.'$$'.part' '" + folder.toLocal8Bit() + "/opened.'$$\n");
  script.close();
  script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QStringList Opened(const QString &folder)
{
  QStringList out;
  for (const QFileInfo &f : QDir(folder).entryInfoList({QStringLiteral("opened.*")}, QDir::Files)) {
    if (f.fileName().endsWith(QStringLiteral(".part")))
      continue;
    QFile file(f.absoluteFilePath());
    if (file.open(QIODevice::ReadOnly))
      out << QString::fromUtf8(file.readAll());
  }
  out.sort();
  return out;
}

TEST(DesktopLinkOpener, StartsTheOpenerDetachedAndNeverWaitsForIt)
{
  const zorvtest::PlainFolder plain(QStringLiteral("opener"));
  const QString &folder = plain.path();
  ASSERT_FALSE(folder.isEmpty());
  const QString gate = folder + QStringLiteral("/gate");
  GatedOpener(folder, gate);
  ScopedPath path(folder);
  // Both calls come back while their openers still wait at the gate: a
  // second click while the first is still opening does not wait either.
  EXPECT_TRUE(OpenLinkThroughDesktop(QUrl(QStringLiteral("https://zorv.example/a b?x=1"))));
  EXPECT_TRUE(OpenLinkThroughDesktop(QUrl(QStringLiteral("mailto:suporte@zorv.example"))));
  EXPECT_TRUE(Opened(folder).isEmpty());
  QFile(gate).open(QIODevice::WriteOnly);
  // Waits for the condition itself, bounded.
  QDeadlineTimer deadline(20000);
  while (Opened(folder).isEmpty() && !deadline.hasExpired())
    QThread::msleep(10);
  const QStringList opened = Opened(folder);
  ASSERT_FALSE(opened.isEmpty());
  for (const QString &url : opened)
    EXPECT_TRUE(url == QStringLiteral("https://zorv.example/a%20b?x=1") ||
                url == QStringLiteral("mailto:suporte@zorv.example"))
        << url.toStdString();
  // The folder goes with the test (under /tmp where the temporary folder's
  // name holds a colon): the other opener writes down its link first.
  QDeadlineTimer both(20000);
  while (Opened(folder).size() < 2 && !both.hasExpired())
    QThread::msleep(10);
}

TEST(DesktopLinkOpener, WithoutAnOpenerNothingOpens)
{
  const zorvtest::PlainFolder folder(QStringLiteral("no-opener"));
  ASSERT_FALSE(folder.path().isEmpty());
  ScopedPath path(folder.path());
  EXPECT_FALSE(OpenLinkThroughDesktop(QUrl(QStringLiteral("https://zorv.example/"))));
}

// PATH splits at every colon: the opener's folder is one PATH keeps whole
// when the temporary folder's name holds one.
TEST(DesktopLinkOpener, RunsInATemporaryFolderWhoseNameHoldsAColon)
{
  std::string log;
  EXPECT_TRUE(zorvtest::RunTheseCasesWithTemporaryFolder(
      QStringLiteral("x:y 'z'"), QStringLiteral("DesktopLinkOpener.S*:DesktopLinkOpener.W*"), &log))
      << log;
}

}  // namespace
