/*
 * Checks the folder, file name and path helpers, partly against the real disk. Tests that create
 * something work in temporary folders, and those that change the working folder put it back,
 * because it belongs to the whole process.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "testsupport.h"
#include "zodov_functions_files.h"

TEST(Folders, EnsureExistsCreatesEveryMissingLevel)
{
  const QString base = zorvtest::MakeTempDir(QStringLiteral("dirs"));
  const QString deep = base + "/one/two/three";
  EXPECT_FALSE(DirExists(deep));
  EXPECT_TRUE(DirEnsureExists(deep));
  EXPECT_TRUE(DirExists(deep));
  EXPECT_TRUE(DirEnsureExists(deep));
  // An empty path is refused, although QDir itself would take it as the current folder.
  EXPECT_FALSE(DirExists(QString()));
  EXPECT_FALSE(DirEnsureExists(QString()));

  // A plain file in the way is not accepted as a folder, and no folder can be made below it.
  QFile file(base + "/plain");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_FALSE(DirExists(base + "/plain"));
  EXPECT_FALSE(DirEnsureExists(base + "/plain"));
  EXPECT_FALSE(DirEnsureExists(base + "/plain/below"));
}

TEST(Folders, ChooseUsableTakesTheFirstThatCanBeMadeElseHome)
{
  const QString base = zorvtest::MakeTempDir(QStringLiteral("choose"));
  QFile file(base + "/plain");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // A path below a plain file cannot be created whatever the user's rights, so it serves as the
  // unusable choice.
  const QString blocked = base + "/plain/sub/";
  EXPECT_EQ(DirChooseUsable(base + "/new/", base + "/"), base + "/new/");
  EXPECT_TRUE(DirExists(base + "/new"));
  EXPECT_EQ(DirChooseUsable(blocked, base + "/second/"), base + "/second/");
  // With both choices unusable or empty the home folder is returned, with a slash at its end like
  // the other results.
  EXPECT_EQ(DirChooseUsable(blocked, blocked), QDir::homePath() + "/");
  EXPECT_EQ(DirChooseUsable(QString(), QString()), QDir::homePath() + "/");
}

TEST(Folders, BrowseOfAMissingFolderShowsNothing)
{
  // The path is passed in and out, so a failed call has to leave it as it was.
  QString folder = zorvtest::SandboxDir() + "/does/not/exist";
  EXPECT_FALSE(DirBrowse(folder));
  EXPECT_EQ(folder, zorvtest::SandboxDir() + "/does/not/exist");
}

TEST(Folders, SetCurrentToExeUsesTheProgramFolder)
{
  const QString before = QDir::currentPath();
  EXPECT_TRUE(DirSetCurrentToExe());
  EXPECT_EQ(QDir::currentPath(), QCoreApplication::applicationDirPath());
  QDir::setCurrent(before);
}

TEST(FileNames, SanitizeReplacesForbiddenCharacters)
{
  struct Case { QString in, out; };
  // Blanks and tabs at the ends are dropped and each forbidden character becomes a dash, so the
  // three slashes of ../../etc/passwd give ..-..-etc-passwd. A name that comes out empty, or as
  // one or two dots, cannot name a file and is replaced by filename; three dots can and stay.
  const Case cases[] = {
      {QStringLiteral("  a/b\\c:d*e?f\"g<h>i|j \t"), QStringLiteral("a-b-c-d-e-f-g-h-i-j")},
      {QStringLiteral("   "), QStringLiteral("filename")},
      {QString(), QStringLiteral("filename")},
      {QStringLiteral("??"), QStringLiteral("--")},
      {QStringLiteral("Model 1.2 ção"), QStringLiteral("Model 1.2 ção")},
      {QStringLiteral("."), QStringLiteral("filename")},
      {QStringLiteral(" .. "), QStringLiteral("filename")},
      {QStringLiteral("..."), QStringLiteral("...")},
      {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("a-b")},
      {QStringLiteral("../../etc/passwd"), QStringLiteral("..-..-etc-passwd")}};
  for (const Case &c : cases)
    EXPECT_EQ(FileNameSanitize(c.in), c.out) << c.in.toStdString();
  EXPECT_EQ(FileNameSanitizeNoDots(QStringLiteral("Model 1.2")), QStringLiteral("Model 1 2"));
  EXPECT_EQ(FileNameSanitizeNoDots(QStringLiteral("..")), QStringLiteral("filename"));
}

TEST(Paths, TrailingSeparatorIsAddedOrRemovedOnce)
{
  EXPECT_EQ(PathEnsureTrailingBackslash(QStringLiteral("/home/ana")), QStringLiteral("/home/ana/"));
  EXPECT_EQ(PathEnsureTrailingBackslash(QStringLiteral("/home/ana/")), QStringLiteral("/home/ana/"));
  // An empty path means the current folder; a bare slash added to it would name the root instead.
  EXPECT_EQ(PathEnsureTrailingBackslash(QString()), QStringLiteral("./"));
  // One separator is removed per call, and the root keeps its own because nothing would be left.
  EXPECT_EQ(PathStripTrailingBackslash(QStringLiteral("/home/ana//")), QStringLiteral("/home/ana/"));
  EXPECT_EQ(PathStripTrailingBackslash(QStringLiteral("/home/ana")), QStringLiteral("/home/ana"));
  EXPECT_EQ(PathStripTrailingBackslash(QString()), QStringLiteral("."));
  EXPECT_EQ(PathStripTrailingBackslash(QStringLiteral("/")), QStringLiteral("/"));
}

TEST(LogLines, DiscardLeavesNoTrace)
{
  const QString dir = zorvtest::MakeTempDir(QStringLiteral("log"));
  const QString before = QDir::currentPath();
  // The working folder is now an empty one, so a log written under a relative name would turn up
  // in the listing below, which includes hidden files.
  QDir::setCurrent(dir);
  EXPECT_EQ(LogDiscardLine(QStringLiteral("line"), true), 0);
  EXPECT_EQ(LogDiscardLine(QString(), false), 0);
  EXPECT_TRUE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
  QDir::setCurrent(before);
}
