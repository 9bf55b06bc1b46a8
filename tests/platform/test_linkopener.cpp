#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "linkopener.h"
#include "testsupport.h"

namespace {

// PATH holds only the folder for one test.
class ScopedPath {
 public:
  explicit ScopedPath(const QString &folder) : old_(qgetenv("PATH")) { qputenv("PATH", folder.toLocal8Bit()); }
  ~ScopedPath() { qputenv("PATH", old_); }

 private:
  QByteArray old_;
};

// A desktop opener that takes its time and writes down what it was given.
QString SlowOpener(const QString &folder, const QString &record)
{
  const QString path = folder + QStringLiteral("/xdg-open");
  QFile script(path);
  EXPECT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("#!/bin/sh\n/bin/sleep 3\nprintf '%s' \"$1\" > '" + record.toLocal8Bit() + "'\n");
  script.close();
  script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return path;
}

TEST(DesktopLinkOpener, StartsTheOpenerDetachedAndNeverWaitsForIt)
{
  const QString folder = zorvtest::MakeTempDir(QStringLiteral("opener"));
  const QString record = folder + QStringLiteral("/opened.txt");
  SlowOpener(folder, record);
  ScopedPath path(folder);
  QElapsedTimer clock;
  clock.start();
  // A second click while the first is still opening does not wait either.
  EXPECT_TRUE(OpenLinkThroughDesktop(QUrl(QStringLiteral("https://zorv.example/a b?x=1"))));
  EXPECT_TRUE(OpenLinkThroughDesktop(QUrl(QStringLiteral("mailto:suporte@zorv.example"))));
  EXPECT_LT(clock.elapsed(), 2000);
  while (!QFile::exists(record) && clock.elapsed() < 15000)
    QThread::msleep(50);
  QThread::msleep(200);
  QFile written(record);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray url = written.readAll();
  EXPECT_TRUE(url == "https://zorv.example/a%20b?x=1" || url == "mailto:suporte@zorv.example") << url.constData();
}

TEST(DesktopLinkOpener, WithoutAnOpenerNothingOpens)
{
  const QString folder = zorvtest::MakeTempDir(QStringLiteral("no-opener"));
  ScopedPath path(folder);
  EXPECT_FALSE(OpenLinkThroughDesktop(QUrl(QStringLiteral("https://zorv.example/"))));
}

}  // namespace
