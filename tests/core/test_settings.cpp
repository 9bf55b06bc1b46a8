/*
 * Checks the settings file and the file that stands in for the Windows registry, both through the
 * reading and writing functions and by the raw bytes on disk. The fixture removes both files, so a
 * test starts without stored values and creates the files by its own writes. Reading must not
 * create anything, writing must keep foreign content, and a refused write must leave the file as
 * it was. The two stores share the section and key layout but not the file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

#include "settingslocation.h"
#include "testsupport.h"
#include "zodov_functions_settings.h"

namespace {

// Gives the bytes undecoded, so line ends and encoding are compared exactly as stored. A file that
// is not there gives an empty array.
QByteArray ReadSettingsBytes(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Cleans up before a test and not after it, so what the previous test left behind, even one that
// stopped half way, does not matter.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override
  {
    QFile::remove(SettingsFilePath());
    QFile::remove(RegistryFilePath());
    zorvtest::MessageLog().clear();
  }
};

}  // namespace

TEST_F(SettingsFile, LivesInTheUserConfigurationFolder)
{
  EXPECT_EQ(SettingsFilePath(),
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/zorvstudio.ini");
  // The fixture deletes these files, so they have to lie in the sandbox and not in the real user's
  // configuration.
  EXPECT_TRUE(SettingsFilePath().startsWith(zorvtest::SandboxDir()));
  EXPECT_EQ(QFileInfo(RegistryFilePath()).fileName(), QStringLiteral("registry.ini"));
}

TEST_F(SettingsFile, MissingFileReadsEmptyAndFirstWriteCreatesItForTheOwnerOnly)
{
  EXPECT_EQ(IniReadString("Repository", "TypeCode"), QString());
  QString out = QStringLiteral("kept");
  // The try form tells a value that is not there from an empty one, and leaves the caller's string
  // alone when it fails.
  EXPECT_FALSE(IniTryReadString("Repository", "TypeCode", out));
  EXPECT_EQ(out, QStringLiteral("kept"));
  EXPECT_FALSE(QFile::exists(SettingsFilePath()));

  ASSERT_TRUE(IniWriteString("Repository", "TypeCode", "51"));
  // For a file owned by the running user Qt reports the owner rights a second time as user rights,
  // so both pairs are expected.
  EXPECT_EQ(QFile::permissions(SettingsFilePath()),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                QFileDevice::WriteUser);
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(SettingsFilePath()).constData(), &st), 0);
  // The mask keeps the set-id and sticky bits as well, so nothing beyond read and write for the
  // owner goes unnoticed.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(IniReadString("Repository", "TypeCode"), QStringLiteral("51"));
  EXPECT_TRUE(IniTryReadString("Repository", "TypeCode", out));
  EXPECT_EQ(out, QStringLiteral("51"));
}

TEST_F(SettingsFile, KeysAndSectionsAreStoredByteForByte)
{
  ASSERT_TRUE(IniWriteString("MySQL", "<<<Provider..>>", "prov"));
  ASSERT_TRUE(IniWriteString("MySQL", "<<<Username..>>", "the password"));
  ASSERT_TRUE(IniWriteString("MySQL", "<<<Password..>>", "the user"));
  ASSERT_TRUE(IniWriteString("Xpdl\\", "LastPath", "/home/ana/Xpdl/"));
  ASSERT_TRUE(IniWriteString("Options for user Zé", "a/b.c", "ção"));
  // Nothing is escaped: brackets, dots, slashes and the closing backslash stand as they were
  // given, accented letters are in UTF-8 (é is C3 A9), and an empty line separates the sections.
  EXPECT_EQ(ReadSettingsBytes(SettingsFilePath()),
            QByteArray("[MySQL]\n<<<Provider..>>=prov\n<<<Username..>>=the password\n"
                       "<<<Password..>>=the user\n\n[Xpdl\\]\nLastPath=/home/ana/Xpdl/\n\n"
                       "[Options for user Z\xC3\xA9]\na/b.c=\xC3\xA7\xC3\xA3o\n"));
  EXPECT_EQ(IniReadString("MySQL", "<<<Username..>>"), QStringLiteral("the password"));
  // Sections and keys are found whatever their case.
  EXPECT_EQ(IniReadString("mysql", "<<<password..>>"), QStringLiteral("the user"));
  EXPECT_EQ(IniReadString("Xpdl\\", "LastPath"), QStringLiteral("/home/ana/Xpdl/"));
  EXPECT_EQ(IniReadString("Options for user Zé", "a/b.c"), QStringLiteral("ção"));
}

// A value written again as it is stored leaves the file alone (no rewrite,
// which would wait for the disk); any file a save would change is saved.
TEST_F(SettingsFile, AValueStoredAlreadyIsNotWrittenAgainUnlessTheSaveWouldChangeTheFile)
{
  const QString path = SettingsFilePath();
  // The inode number tells whether a save took place: it stays the same when the file is left
  // alone and changes when a new file takes its place. -1 means that the file could not be looked
  // up.
  const auto inode = [&] {
    struct stat st {};
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_ino) : qint64(-1);
  };
  const auto mode = [&] {
    struct stat st {};
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
  };
  // Each row gives the file's bytes and rights before the write, the value written, whether the
  // file must be replaced, and the bytes expected afterwards. The value is already stored in most
  // rows; what forces a save is a difference the writer would remove, such as CRLF, a byte order
  // mark, an unfinished last line or rights other than 0600.
  const struct {
    const char *name;
    QByteArray before;
    int mode;
    const char *value;
    bool rewritten;
    QByteArray after;
  } cases[] = {
      {"same value", "[Skin]\nLast=3\n[Other]\nA=b\n", 0600, "3", false, "[Skin]\nLast=3\n[Other]\nA=b\n"},
      {"other value", "[Skin]\nLast=3\n", 0600, "4", true, "[Skin]\nLast=4\n"},
      {"same value, CRLF", "[Skin]\r\nLast=3\r\n", 0600, "3", true, "[Skin]\nLast=3\n"},
      {"same value, BOM", "\xEF\xBB\xBF[Skin]\nLast=3\n", 0600, "3", true, "[Skin]\nLast=3\n"},
      {"same value, no last line break", "[Skin]\nLast=3", 0600, "3", true, "[Skin]\nLast=3\n"},
      {"same value, wider rights", "[Skin]\nLast=3\n", 0700, "3", true, "[Skin]\nLast=3\n"},
      {"same value, other section", "[Pele]\nLast=3\n", 0600, "3", true, "[Pele]\nLast=3\n\n[Skin]\nLast=3\n"},
  };

  for (const auto &c : cases) {
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).path());
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.before);
    }
    // The rights are set explicitly because those of a newly created file depend on the umask of
    // the process.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode_t(c.mode)), 0);
    // Taken after the file has been prepared, so only the write under test can change it.
    const qint64 first = inode();
    ASSERT_TRUE(IniWriteString("Skin", "Last", QString::fromLatin1(c.value))) << c.name;
    EXPECT_EQ(inode() != first, c.rewritten) << c.name;
    EXPECT_EQ(ReadSettingsBytes(path), c.after) << c.name;
    // Holds for replaced and untouched files alike: the row that starts with 0700 ends with 0600
    // too.
    EXPECT_EQ(mode(), 0600) << c.name;
    EXPECT_EQ(IniReadString("Skin", "Last"), QString::fromLatin1(c.value)) << c.name;
  }
}

TEST_F(SettingsFile, ValuesComeBackUnchangedUpTo2047Characters)
{
  // The reader trims blanks and drops a pair of outer quotes, as the test with garbage lines
  // shows, so these values survive only if the writer protects them.
  const QStringList values = {QStringLiteral("  leading and trailing  "), QStringLiteral("\"quoted\""),
                              QStringLiteral("\""), QStringLiteral("a=b;c # d [e]"),
                              QStringLiteral("\t"), QStringLiteral("€ ção")};
  for (const QString &v : values) {
    ASSERT_TRUE(IniWriteString("S", "K", v));
    EXPECT_EQ(IniReadString("S", "K"), v);
  }
  QString long3000;
  for (int i = 0; i < 3000; ++i)
    long3000 += QChar(u'a' + i % 26);
  ASSERT_TRUE(IniWriteString("S", "Long", long3000));
  // The write of 3000 characters succeeds, and the cut to 2047 shows when the value is read.
  EXPECT_EQ(IniReadString("S", "Long"), long3000.left(2047));
}

TEST_F(SettingsFile, ValuesThatWouldBreakTheFileAreRefused)
{
  ASSERT_TRUE(IniWriteString("S", "K", "before"));
  // Taken after a good write, so the comparison at the end shows that the refused writes did not
  // touch the file.
  const QByteArray before = ReadSettingsBytes(SettingsFilePath());
  // A line break would end the entry early and turn the rest into a line of its own.
  EXPECT_FALSE(IniWriteString("S", "K", "two\r\nlines"));
  EXPECT_FALSE(IniWriteString("S", "K", QString("nul") + QChar(0)));
  // With an equals sign in the key, the line would be split in the wrong place when read.
  EXPECT_FALSE(IniWriteString("S", "a=b", "v"));
  EXPECT_FALSE(IniWriteString("S", "", "v"));
  // The bracket would close the section header too soon.
  EXPECT_FALSE(IniWriteString("bad]", "K", "v"));
  EXPECT_FALSE(IniWriteString("", "K", "v"));
  EXPECT_EQ(ReadSettingsBytes(SettingsFilePath()), before);
}

TEST_F(SettingsFile, GarbageLinesAreIgnoredAndKeptWhenWriting)
{
  QDir().mkpath(SettingsFolder());
  // The length is given because the text holds a zero byte, at which the array would otherwise
  // end.
  const QByteArray garbage("\xFF\xFE garbage \x00 line\nno equals here\n=no key\n[Repository]\n"
                           "; a comment\n  TypeCode = 51  \nbroken [line\n[Other]\nX=\"1\"\n", 111);
  {
    QFile f(SettingsFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(garbage);
  }
  // Blanks around the key and around the value do not count.
  EXPECT_EQ(IniReadString("Repository", "TypeCode"), QStringLiteral("51"));
  EXPECT_EQ(IniReadString("Other", "X"), QStringLiteral("1"));
  // A line without an equals sign is no entry, so its text cannot be found as a key.
  EXPECT_EQ(IniReadString("Repository", "no equals here"), QString());
  ASSERT_TRUE(IniWriteString("Repository", "New", "v"));
  const QByteArray after = ReadSettingsBytes(SettingsFilePath());
  // All that stands before the next section is kept byte for byte, the comment, the odd spacing
  // and the broken lines included. The new entry goes behind them, at the end of its own section.
  EXPECT_TRUE(after.startsWith(garbage.left(garbage.indexOf("[Other]"))));
  EXPECT_TRUE(after.contains("broken [line\nNew=v\n\n[Other]") ||
              after.contains("broken [line\nNew=v\n[Other]"));
  EXPECT_EQ(IniReadString("Repository", "TypeCode"), QStringLiteral("51"));
}

TEST_F(SettingsFile, UnwritableFileGivesFalse)
{
  // The settings folder's place is taken by a plain file.
  const QString folder = SettingsFolder();
  // The folder has to go first, because a file cannot be created under a name that a folder holds.
  QDir(folder).removeRecursively();
  {
    QFile f(folder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_FALSE(IniWriteString("S", "K", "v"));
  EXPECT_EQ(IniReadString("S", "K"), QString());
  EXPECT_FALSE(IniWriteLastPath("S", "/tmp"));
  // Removes the blocking file, so that later tests can make the folder again.
  QFile::remove(folder);
}

TEST_F(SettingsFile, LastPathFallsBackToTheDataFoldersKindFolderWithoutMakingIt)
{
  const QString data = zorvtest::MakeTempDir(QStringLiteral("data"));
  const QByteArray oldData = qgetenv("XDG_DATA_HOME");
  // Set before the location is asked for. The assertion below makes sure that Qt follows the
  // changed variable, so no real data folder is used.
  qputenv("XDG_DATA_HOME", data.toUtf8());
  const QString ours = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  ASSERT_TRUE(ours.startsWith(data));

  // No stored folder: the kind's folder in the data folder, not made yet,
  // the same for the section's writer and reader, however the kind is written.
  for (const char *kind : {"Backup\\", "Backup/", "Backup", "\\Backup\\"})
    EXPECT_EQ(IniReadLastPath("Project.Backup", kind), ours + "/Backup/") << kind;
  EXPECT_EQ(IniReadLastPath("Xpdl", "Xpdl"), DataKindFolder("Xpdl\\"));
  EXPECT_FALSE(QFileInfo::exists(ours + "/Backup"));
  EXPECT_FALSE(QFileInfo::exists(ours + "/Xpdl"));
  // An empty kind means the data folder itself.
  EXPECT_EQ(IniReadLastPath("Project.Backup", ""), ours + "/");

  // A stored folder that exists comes back exactly as stored.
  const QString chosen = zorvtest::MakeTempDir(QStringLiteral("chosen"));
  ASSERT_TRUE(IniWriteLastPath("Project.Backup", chosen));
  // The stored text gets no closing slash and no other change, unlike the folders worked out from
  // a kind.
  EXPECT_EQ(IniReadString("Project.Backup", "LastPath"), chosen);
  EXPECT_EQ(IniReadLastPath("Project.Backup", "Backup\\"), chosen);

  // A deleted one is ignored.
  QDir(chosen).removeRecursively();
  // The stored folder is still in the file but gone from the disk, so the kind's folder is given
  // again.
  EXPECT_EQ(IniReadLastPath("Project.Backup", "MS Word\\"), ours + "/MS Word/");

  // A file standing where the kind's folder should be gives the data folder.
  ASSERT_TRUE(QDir().mkpath(ours));
  QFile blocker(ours + "/Blocked");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The kind's folder could not be created later under that name, so the answer is its parent.
  EXPECT_EQ(IniReadLastPath("Other", "Blocked\\"), ours + "/");

  qputenv("XDG_DATA_HOME", oldData);
}

TEST_F(SettingsFile, RegistryValuesRoundTripWithOrWithoutLeadingBackslash)
{
  EXPECT_FALSE(RegKeyExists("\\SOFTWARE\\WOW6432Node\\ZORV\\"));
  ASSERT_TRUE(RegWriteString("\\SOFTWARE\\WOW6432Node\\ZORV\\", "Counter Vuvorezu", "7"));
  // Outer backslashes and letter case make no difference to which key is meant.
  for (const char *path : {"\\SOFTWARE\\WOW6432Node\\ZORV\\", "SOFTWARE\\WOW6432Node\\ZORV",
                           "software\\wow6432node\\zorv\\"}) {
    EXPECT_TRUE(RegKeyExists(path)) << path;
    EXPECT_EQ(RegReadString(path, "Counter Vuvorezu", true), QStringLiteral("7")) << path;
  }
  // Parents exist with their subkeys.
  EXPECT_TRUE(RegKeyExists("SOFTWARE\\WOW6432Node"));
  EXPECT_TRUE(RegKeyExists("\\SOFTWARE"));
  // A match must end at a backslash: WOW is the beginning of a key name but no key.
  EXPECT_FALSE(RegKeyExists("SOFTWARE\\WOW"));
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  // The section name is the path without its outer backslashes, in the case used by the writer.
  EXPECT_TRUE(ReadSettingsBytes(RegistryFilePath()).contains("[SOFTWARE\\WOW6432Node\\ZORV]\n"
                                                   "Counter Vuvorezu=7\n"));
  EXPECT_FALSE(QFile::exists(SettingsFilePath()));
}

TEST_F(SettingsFile, RegistryReadReportsMissingKeyAndValueWhenAsked)
{
  // The last argument decides whether a failure is shown; the returned string is empty either way.
  EXPECT_EQ(RegReadString("SOFTWARE\\Missing", "V", false), QString());
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());

  EXPECT_EQ(RegReadString("SOFTWARE\\Missing", "V", true), QString());
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog()[0].kind, MsgKind::Error);
  EXPECT_EQ(zorvtest::MessageLog()[0].text,
            QStringLiteral(" EXCEÇÃO DE SISTEMA \r\n \r\n Sistema não pôde \r\n \r\n encontrar caminho do Registry "));

  ASSERT_TRUE(RegCreateKey("SOFTWARE\\Present"));
  ASSERT_TRUE(RegWriteString("SOFTWARE\\Present", "Empty", ""));
  // A value that is stored but empty is reported just like one that is not there, with a text that
  // names the field and not the path.
  for (const char *name : {"Missing", "Empty"}) {
    // Emptied in each round, so that the size of 1 counts only the message of this read.
    zorvtest::MessageLog().clear();
    EXPECT_EQ(RegReadString("SOFTWARE\\Present", name, true), QString());
    ASSERT_EQ(zorvtest::MessageLog().size(), 1);
    EXPECT_EQ(zorvtest::MessageLog()[0].text,
              QStringLiteral(" EXCEÇÃO DE SISTEMA \r\n \r\n Sistema não pôde \r\n \r\n encontrar campo do Registry "));
  }
}

TEST_F(SettingsFile, RegistryTryReadTrimsAfterTheEmptinessTest)
{
  // Three blanks pass the test for emptiness and are trimmed only afterwards, so this read
  // succeeds with an empty string, while the value that is really empty fails.
  ASSERT_TRUE(RegWriteString("SOFTWARE\\ZORV", "Blanks", "   "));
  ASSERT_TRUE(RegWriteString("SOFTWARE\\ZORV", "Empty", ""));
  ASSERT_TRUE(RegWriteString("SOFTWARE\\ZORV", "Padded", "  x y \t"));
  QString out = QStringLiteral("kept");
  EXPECT_FALSE(RegTryReadString("SOFTWARE\\ZORV", "Empty", out));
  EXPECT_FALSE(RegTryReadString("SOFTWARE\\ZORV", "Missing", out));
  EXPECT_FALSE(RegTryReadString("SOFTWARE\\Nowhere", "Padded", out));
  // One check covers the three failures above: none of them may change the string.
  EXPECT_EQ(out, QStringLiteral("kept"));
  EXPECT_TRUE(RegTryReadString("SOFTWARE\\ZORV", "Padded", out));
  // Trimming takes the tab and the outer blanks and keeps the blank inside.
  EXPECT_EQ(out, QStringLiteral("x y"));
  EXPECT_TRUE(RegTryReadString("\\SOFTWARE\\ZORV\\", "Blanks", out));
  EXPECT_EQ(out, QString());
}

TEST_F(SettingsFile, RegistryKeysAreCreatedWithTheirParents)
{
  ASSERT_TRUE(RegCreateKey("\\SOFTWARE\\A\\B\\C\\"));
  EXPECT_TRUE(RegKeyExists("SOFTWARE\\A\\B\\C"));
  EXPECT_TRUE(RegKeyExists("SOFTWARE\\A"));
  EXPECT_TRUE(RegCreateKey("SOFTWARE\\A"));  // exists: opened
  EXPECT_FALSE(RegCreateKey(""));
  // Once the outer backslashes are dropped, this path is as empty as the one before it, and a key
  // needs a name.
  EXPECT_FALSE(RegCreateKey("\\"));
  // Key paths become section names, so the closing bracket is refused here as in the settings
  // file.
  EXPECT_FALSE(RegWriteString("bad]key", "V", "x"));
}
