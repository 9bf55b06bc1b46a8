/*
 * Tests how the program's version is stored in dbSoftware and read back, and what the manager
 * reports when that fails. SetUp opens a fresh database and gives vm the program version 4.93.0,
 * but leaves the table out so that a test can also start without one. RegisterVersion writes a
 * row, Rows shows it as text, and ReadRegisteredVersion loads it into the Registered fields or
 * explains itself in LastMessage. The last test needs no database and checks the version codes
 * alone.
 */
#include <gtest/gtest.h>

#include "adoquery.h"
#include "dialectwords.h"
#include "kclassversionmanager.h"
#include "repositoryschema.h"
#include "repotestutil.h"

using repotest::Backend;

namespace {

class VersionRows : public testing::TestWithParam<Backend> {
 protected:
  // The counter gives each test its own database name within the run. Skipping or failing here
  // keeps gtest from running the test body.
  void SetUp() override
  {
    if (!repotest::OpenFresh(GetParam(), connection, QStringLiteral("vm_") + QString::number(++counter))) {
      if (GetParam() == Backend::MariaDb)
        GTEST_SKIP() << "no test MariaDB server (run ./test.sh)";
      FAIL() << "SQLite file not opened";
    }
    query.SetConnection(&connection);
    vm.SetProgramVersion(&query, QStringLiteral("ZORV"), 4, 93, 0);
  }
  void MakeTable()
  {
    const unsigned char dialect = GetParam() == Backend::Sqlite ? DialectSqlite : DialectMySql;
    Exec(*SchemaCreateTableStatement(QStringLiteral("dbSoftware"), dialect, {QStringLiteral("SoftwareName")}));
  }
  // A query of its own leaves the shared one, which vm works through, undisturbed. Rows does the
  // same.
  void Exec(const QString &sql)
  {
    kAdoQuery q(&connection);
    q.SetSql(sql);
    ASSERT_TRUE(q.ExecSQL()) << sql.toStdString() << q.LastError().toStdString();
  }
  // Columns are read by position, so the table must keep the order name, version, release, build.
  // NULL is spelled out to tell it from zero or an empty text. If the table can't be opened the
  // list is empty.
  QStringList Rows()
  {
    kAdoQuery q(&connection);
    q.SetSql(QStringLiteral("SELECT * FROM dbSoftware ORDER BY SoftwareName"));
    QStringList out;
    if (q.Open())
      for (; !q.Eof(); q.Next())
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(q.Field(0).toString(),
                        q.Field(1).isNull() ? QStringLiteral("NULL") : q.Field(1).toString(),
                        q.Field(2).isNull() ? QStringLiteral("NULL") : q.Field(2).toString(),
                        q.Field(3).isNull() ? QStringLiteral("NULL") : q.Field(3).toString());
    out.sort();  // the collations order differently
    return out;
  }
  static inline int counter = 0;
  // The order of these members matters: they are destroyed from the last to the first, so vm goes
  // before the query it points to, and the query before its connection.
  kAdoConnection connection;
  kAdoQuery query;
  kClassVersionManager vm;
};

TEST_P(VersionRows, RegisterInsertsTheRowThenReadsItBack)
{
  MakeTable();
  EXPECT_EQ(vm.ProgramVersionCode, 493);
  ASSERT_TRUE(vm.RegisterVersion(4, 92, 4));
  EXPECT_EQ(Rows(), QStringList{QStringLiteral("ZORV|4|92|4")});
  EXPECT_EQ(vm.ProgramVersionCode, 493);  // the program's code is not recomputed
  ASSERT_TRUE(vm.ReadRegisteredVersion());
  EXPECT_EQ(vm.LastMessage, QStringLiteral("System database registered in the database: 4.92.4"));
  EXPECT_EQ(vm.RegisteredName, QStringLiteral("ZORV"));
  EXPECT_EQ(vm.RegisteredVersion, 4);
  EXPECT_EQ(vm.RegisteredRelease, 92);
  EXPECT_EQ(vm.RegisteredBuild, 4);
  // The code is version times 100 plus release, so 4.92 gives 492; the build plays no part.
  EXPECT_EQ(vm.RegisteredVersionCode, 492);
  // Writing the same numbers again still counts the row.
  EXPECT_TRUE(vm.RegisterVersion(4, 92, 4));
}

TEST_P(VersionRows, WrittenVersionFollowsItsRules)
{
  MakeTable();
  struct Case {
    int version, release, build;
    const char *row;
  };
  // A version of zero or less is stored as 1. A negative release or build instead forces the
  // version to 0 and is itself stored unchanged. The first case inserts the row and the others
  // update it, so one row remains. The last case must store version 0, because the read below
  // depends on it.
  for (const Case c : {Case{0, 92, 0, "ZORV|1|92|0"}, Case{-3, 80, 2, "ZORV|1|80|2"}, Case{4, -1, 0, "ZORV|0|-1|0"},
                       Case{4, 90, -2, "ZORV|0|90|-2"}}) {
    EXPECT_TRUE(vm.RegisterVersion(c.version, c.release, c.build));
    EXPECT_EQ(Rows(), QStringList{QLatin1String(c.row)});
  }
  // Version 0 is written: the read refuses it.
  vm.RegisteredBuild = 55;
  EXPECT_FALSE(vm.ReadRegisteredVersion());
  EXPECT_EQ(vm.LastMessage, QStringLiteral("The version number must be greather than zero"));
  EXPECT_EQ(vm.RegisteredVersion, -1);
  EXPECT_EQ(vm.RegisteredRelease, -1);
  EXPECT_EQ(vm.RegisteredVersionCode, -1);
  EXPECT_EQ(vm.RegisteredBuild, 55);
}

TEST_P(VersionRows, ReadFailuresSayWhy)
{
  // No table: false, the message stays.
  vm.LastMessage = QStringLiteral("antes");
  EXPECT_FALSE(vm.ReadRegisteredVersion());
  EXPECT_EQ(vm.LastMessage, QStringLiteral("antes"));
  EXPECT_FALSE(vm.RegisterVersion(4, 92, 0));

  MakeTable();
  // The table exists now but has no row for the program, which gets a message of its own.
  EXPECT_FALSE(vm.ReadRegisteredVersion());
  EXPECT_EQ(vm.LastMessage, QStringLiteral("Software Name not registered: ZORV"));

  Exec(QStringLiteral("INSERT INTO dbSoftware (SoftwareName) VALUES ('ZORV')"));  // NULL numbers
  EXPECT_FALSE(vm.ReadRegisteredVersion());
  EXPECT_EQ(vm.LastMessage, QStringLiteral("The version number must be greather than zero"));

  // The table and a ZORV row exist by now, so these refusals come from the empty name and not from
  // a missing table.
  kClassVersionManager unnamed;
  unnamed.SetProgramVersion(&query, QString(), 4, 93, 0);
  EXPECT_FALSE(unnamed.ReadRegisteredVersion());
  EXPECT_EQ(unnamed.LastMessage, QStringLiteral("The software name is invalid"));
  EXPECT_FALSE(unnamed.RegisterVersion(4, 92, 0));
  EXPECT_FALSE(unnamed.IsSoftwareRegistered(QString()));
  EXPECT_FALSE(unnamed.InsertSoftwareRow(QString()));
  EXPECT_FALSE(unnamed.UpdateSoftwareRow(QString(), 4, 92, 0));
}

TEST_P(VersionRows, NameIsAValueNeverSql)
{
  MakeTable();
  Exec(QStringLiteral("INSERT INTO dbSoftware (SoftwareName, SoftwareVersion, SoftwareRelease, SoftwareBuild) "
                      "VALUES ('ZORV', 4, 80, 2)"));
  kClassVersionManager other;
  // Pasted into the SQL, this name would match the ZORV row: the read would succeed and the
  // registration would overwrite 4.80.2.
  const QString name = QStringLiteral("x' OR '1'='1");
  other.SetProgramVersion(&query, name, 1, 0, 0);
  EXPECT_FALSE(other.ReadRegisteredVersion());
  EXPECT_EQ(other.LastMessage, QStringLiteral("Software Name not registered: ") + name);
  ASSERT_TRUE(other.RegisterVersion(7, 1, 1));
  // The sort in Rows is by character code, which puts the capital Z before the small x.
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("ZORV|4|80|2"), name + QStringLiteral("|7|1|1")}));
}

TEST(VersionCode, CodesOfVersions)
{
  EXPECT_EQ(kClassVersionManager::VersionCode(4, 93), 493);
  EXPECT_EQ(kClassVersionManager::VersionCode(0, 5), 5);
  // A negative version gives -1 whatever the release, not a sum such as -7.
  EXPECT_EQ(kClassVersionManager::VersionCode(-1, 93), -1);
  kClassVersionManager fresh;
  EXPECT_TRUE(fresh.SoftwareName.isEmpty());
  EXPECT_EQ(fresh.Query, nullptr);
  EXPECT_EQ(fresh.RegisteredVersionCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, VersionRows, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
