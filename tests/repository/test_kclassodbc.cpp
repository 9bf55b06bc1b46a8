/*
 * Exercises the counter that decides when a compaction is due, the compaction of an SQLite file,
 * and the search for the repository file. The tests work on real files in the data folder and on
 * stored registry values, so the fixture clears that state around each one. Two helpers support
 * them: one builds a file with plenty of freed space, the other reopens a file and counts its
 * rows. A compaction is then judged by file size, remaining rows, report text and the absence of a
 * leftover temporary file.
 */
#include <gtest/gtest.h>

#include "adoquery.h"
#include "kclassodbc.h"
#include "kdbmidas_functions.h"
#include "repotestutil.h"

namespace {

class OdbcTest : public testing::Test {
 protected:
  void SetUp() override { repotest::ForgetStoredSettings(); }
  void TearDown() override
  {
    // One test puts a folder where the registry file belongs. If it stayed, later tests could not
    // write any registry value.
    QDir(RegistryFilePath()).removeRecursively();
    repotest::ForgetStoredSettings();
  }
  kClassODBC odbc;
  const QString key = QStringLiteral("SOFTWARE\\WOW6432Node\\ZORV");
  const QString counter = QStringLiteral("Counter Vuvorezu");
};

// A repository file with rows, some of them deleted so that there is space
// to win back.
QString FilledFile(const QString &name)
{
  const QString path = RepositoryDataFolder() + QLatin1Char('/') + name;
  QFile::remove(path);
  kAdoConnection c;
  kAdoConnectionParams p;
  p.Driver = QStringLiteral("QSQLITE");
  p.DatabaseName = path;
  EXPECT_TRUE(c.Open(p));
  // Declared after the connection, so it is destroyed before the connection it uses.
  kAdoQuery q(&c);
  SqlExecute(q, QStringLiteral("CREATE TABLE dbObject (ObjectID INTEGER, Name TEXT)"));
  // One transaction around the 2000 inserts spares SQLite a commit to disk for each row.
  SqlExecute(q, QStringLiteral("BEGIN"));
  for (int i = 0; i < 2000; ++i)
    SqlExecute(q, QStringLiteral("INSERT INTO dbObject VALUES (?, ?)"), {i, QString(200, QLatin1Char('x'))});
  SqlExecute(q, QStringLiteral("COMMIT"));
  // Rows 0 to 9 stay and 1990 go. SQLite normally keeps the freed pages in the file, so the size
  // falls only when the file is compacted.
  SqlExecute(q, QStringLiteral("DELETE FROM dbObject WHERE ObjectID >= 10"));
  return path;
}

// Gives -1 when the file cannot be opened or queried, so a broken file is not mistaken for an
// empty table.
int RowsIn(const QString &path)
{
  kAdoConnection c;
  kAdoConnectionParams p;
  p.Driver = QStringLiteral("QSQLITE");
  p.DatabaseName = path;
  if (!c.Open(p))
    return -1;
  kAdoQuery q(&c);
  return SqlOpenQuery(q, QStringLiteral("SELECT COUNT(*) FROM dbObject")) ? q.Field(0).toInt() : -1;
}

}  // namespace

TEST_F(OdbcTest, StartCounterRules)
{
  struct Case {
    const char *before;  // nullptr: no value yet
    const char *after;
    bool due;
  };
  // A missing value starts at 0, and 29 becomes 30 without being due. From 30 upwards the counter
  // returns to 0 and the start is due. Text that is no number is left alone and is not due.
  for (const Case c : {Case{nullptr, "0", false}, Case{"0", "1", false}, Case{"29", "30", false},
                       Case{"30", "0", true}, Case{"45", "0", true}, Case{"abc", "abc", false}}) {
    repotest::ForgetStoredSettings();
    if (c.before) {
      ASSERT_TRUE(RegistryWriteText(key, counter, QLatin1String(c.before)));
    }
    EXPECT_EQ(odbc.AdvanceStartCounter(counter), c.due) << (c.before ? c.before : "none");
    // The value is written under the bare key and read here with a backslash at both ends, so both
    // spellings must reach the same entry.
    EXPECT_EQ(RegistryReadText(QStringLiteral("\\") + key + QStringLiteral("\\"), counter).value_or(QString()),
              QLatin1String(c.after));
  }
}

TEST_F(OdbcTest, CompactionIsDueOnThe32ndStartThenEvery31st)
{
  // Start 1 stores 0 and start 31 stores 30, so start 32 is due and stores 0 again. Start 33 then
  // stores 1, start 62 stores 30, and start 63 is due.
  QList<int> due;
  for (int start = 1; start <= 63; ++start)
    if (odbc.AdvanceStartCounter(counter))
      due.append(start);
  EXPECT_EQ(due, (QList<int>{32, 63}));
}

TEST_F(OdbcTest, RegistryThatCannotBeWrittenNeverAsks)
{
  // A folder where the registry file should be: nothing can be written.
  QDir().mkpath(RegistryFilePath());
  // 35 calls go past the 32nd, where a counter that could be stored would be due.
  for (int i = 0; i < 35; ++i)
    EXPECT_FALSE(odbc.AdvanceStartCounter(counter));
}

TEST_F(OdbcTest, CompactionKeepsTheDataAndShrinksTheFile)
{
  const QString path = FilledFile(QStringLiteral("compactar.sqlite"));
  const qint64 before = QFileInfo(path).size();
  QString report;
  ASSERT_TRUE(odbc.CompactAccessFile(RepositoryDataFolder(), QStringLiteral("compactar.sqlite"), report, QString()));
  EXPECT_EQ(report, QStringLiteral("Access file compacted with success.\r\n\r\n") + path);
  EXPECT_LT(QFileInfo(path).size(), before);
  EXPECT_EQ(RowsIn(path), 10);
  EXPECT_FALSE(QFile::exists(path + QStringLiteral(".tmp")));
}

TEST_F(OdbcTest, FailedCompactionLeavesTheFileAsItWas)
{
  // Not an SQLite file.
  const QString foreign = RepositoryDataFolder() + QStringLiteral("/estranho.sqlite");
  {
    // The inner block closes the file, so its bytes are on disk before the compaction looks at it.
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(4096, 'z'));
  }
  QString report;
  EXPECT_FALSE(odbc.CompactAccessFile(RepositoryDataFolder(), QStringLiteral("estranho.sqlite"), report, QString()));
  EXPECT_EQ(report, QStringLiteral("Error on try to compact the access file.\r\n\r\nREASON: Invalid password or database in use.\r\n\r\n") + foreign);
  EXPECT_EQ(repotest::ReadFileBytes(foreign), QByteArray(4096, 'z'));
  EXPECT_FALSE(QFile::exists(foreign + QStringLiteral(".tmp")));

  // A file this program holds open is not replaced under its connection.
  const QString path = FilledFile(QStringLiteral("aberto.sqlite"));
  kAdoConnection open;
  kAdoConnectionParams p;
  p.Driver = QStringLiteral("QSQLITE");
  p.DatabaseName = path;
  ASSERT_TRUE(open.Open(p));
  // Taken while the connection is open, so the comparison below shows that the refused compaction
  // changed nothing.
  const QByteArray bytes = repotest::ReadFileBytes(path);
  EXPECT_FALSE(odbc.CompactAccessFile(RepositoryDataFolder(), QStringLiteral("aberto.sqlite"), report, QString()));
  EXPECT_EQ(repotest::ReadFileBytes(path), bytes);
  open.Close();
  // The same call succeeds once the connection is closed, so the open connection was what stopped
  // it.
  EXPECT_TRUE(odbc.CompactAccessFile(RepositoryDataFolder(), QStringLiteral("aberto.sqlite"), report, QString()));
}

TEST_F(OdbcTest, MissingFileAndShortFolder)
{
  QString report;
  EXPECT_FALSE(odbc.CompactAccessFile(QStringLiteral("C:"), QStringLiteral("nada.sqlite"), report, QString()));
  // A folder of two characters means the data folder.
  EXPECT_EQ(report, QStringLiteral("System cannot compact the access file.\r\n\r\nREASON: File not found.\r\n\r\n") +
                        RepositoryDataFolder() + QStringLiteral("/nada.sqlite"));
  FilledFile(QStringLiteral("curto.sqlite"));
  EXPECT_TRUE(odbc.CompactAccessFile(QStringLiteral("C:"), QStringLiteral("curto.sqlite"), report, QString()));
}

TEST_F(OdbcTest, RepositoryFileFromTheDataSourceOrTheLocalFile)
{
  QString path;
  EXPECT_FALSE(odbc.FindDsnFile(QStringLiteral("ZO"), path));
  EXPECT_FALSE(odbc.FindDsnFile(QLatin1String(kZorvDataSourceName), path));
  // With neither a registered data source nor a local file there is nothing to compact, and the
  // call fails.
  QFile::remove(LocalRepositoryFile());
  EXPECT_FALSE(odbc.CompactRepositoryFile(QString(), QString()));

  const QString local = FilledFile(QStringLiteral("ZORV-Database-Local.sqlite"));
  const qint64 before = QFileInfo(local).size();
  EXPECT_TRUE(odbc.CompactRepositoryFile(QString(), QString()));
  EXPECT_LT(QFileInfo(local).size(), before);

  // The local file still exists here, so the shrinking of this one shows that the registered file
  // is preferred.
  const QString registered = FilledFile(QStringLiteral("registrado.sqlite"));
  ASSERT_TRUE(RegistryWriteText(QStringLiteral("SOFTWARE\\WOW6432Node\\ODBC\\ODBC.INI\\ZORV BPMN++ Vuvorezu\\"),
                                QStringLiteral("DBQ"), registered));
  ASSERT_TRUE(odbc.FindDsnFile(QLatin1String(kZorvDataSourceName), path));
  EXPECT_EQ(path, registered);
  const qint64 registeredBefore = QFileInfo(registered).size();
  EXPECT_TRUE(odbc.CompactRepositoryFile(QString(), QString()));
  EXPECT_LT(QFileInfo(registered).size(), registeredBefore);
  EXPECT_EQ(RowsIn(registered), 10);
}
