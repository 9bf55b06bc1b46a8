/*
 * Upgrades old ZORV repositories on real SQLite and MariaDB databases and compares the resulting
 * schema, rows, version fields and messages with fixed expectations. A parameterised test gets a
 * fresh database from SetUp, puts an old, new or damaged schema into it, drives kClassZorvDatabase
 * and reads the outcome back through separate queries. UpgradeLevel falls as a repository gets
 * newer: 40 for 4.7x, then 30, 20 and 10 for the current schema, while 99 marks a newer program's
 * repository and 255 an unrecognised one. The message log outlives a single test, so it must be
 * cleared before messages are counted. The plain tests near the end need no server.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QSqlRecord>

#include "adoquery.h"
#include "zodov_functions_settings.h"
#include "dialectwords.h"
#include "kclasszorvdatabase.h"
#include "kdbmidas_functions.h"
#include "repositoryschema.h"
#include "schematextrules.h"
#include "repotestutil.h"
#include "testsupport.h"
#include "upgradefixture.h"

using repotest::Backend;

namespace {

// Builds a database name from the running test's name. For a parameterised test gtest reports
// "Test/Param", and the slash becomes an underscore. The last 40 characters are kept, not the
// first, so the backend suffix survives a long test name; with the prefix the tag has at most 44
// characters.
QString TagOfCurrentTest()
{
  const auto *info = testing::UnitTest::GetInstance()->current_test_info();
  QString name = QString::fromLatin1(info->name()).toLower();
  for (QChar &c : name)
    if (!c.isLetterOrNumber())
      c = QLatin1Char('_');
  return QStringLiteral("upg_") + name.right(40);
}

// Gives each test its own database with kClassZorvDatabase attached to it. The class under test
// runs its statements through the query member, while the helpers below open queries of their own
// on the same connection, so reading a result does not disturb the statement held there.
class SchemaUpgrade : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override
  {
    zorvtest::MessageLog().clear();
    // A false return means a skip for MariaDB, where the server is optional, but a failure for
    // SQLite, which needs only a file. In both cases gtest does not run the test body.
    if (!repotest::OpenFresh(GetParam(), connection, TagOfCurrentTest(), &where)) {
      if (GetParam() == Backend::MariaDb)
        GTEST_SKIP() << "no test MariaDB server (run ./test.sh)";
      FAIL() << "SQLite file not opened";
    }
    // Make47x and SchemaColumns read this, so it has to be set before the test body calls them.
    dialect = GetParam() == Backend::Sqlite ? DialectSqlite : DialectMySql;
    ASSERT_TRUE(db.AttachConnection(&connection, &query));
    ASSERT_TRUE(db.SetDatabaseKind(GetParam() == Backend::Sqlite ? 10 : 60));
  }

  // Builds the 4.7x schema and its sample rows. With the default argument the tests expect exactly
  // 3 rows in dbObjectOcc after an upgrade. The ASSERT macros return from the enclosing function
  // without a value, so this helper and Exec must stay void.
  void Make47x(int occurrences = 3)
  {
    QSqlDatabase sql = connection.Database();
    QString error;
    ASSERT_TRUE(upgradefixture::Create47x(sql, dialect, &error)) << error.toStdString();
    ASSERT_TRUE(upgradefixture::FillSample(sql, occurrences, &error)) << error.toStdString();
  }

  void Exec(const QString &text)
  {
    kAdoQuery q(&connection);
    q.SetSql(text);
    ASSERT_TRUE(q.ExecSQL()) << text.toStdString() << ": " << q.LastError().toStdString();
  }

  // Returns the first field of the first row. A failed query and an empty result both give the
  // text "<no row>", which then shows up in the message of a failed text comparison.
  QVariant Value(const QString &text)
  {
    kAdoQuery q(&connection);
    q.SetSql(text);
    if (!q.Open() || q.Eof())
      return QVariant(QStringLiteral("<no row>"));
    return q.Field(0);
  }

  // Flattens a result into one text per row, fields joined by "|", so type 5 with sizes 600 and
  // 608 reads "5|600|608". SQL NULL becomes the word NULL, and a query that fails gives
  // "<failed>", which keeps it distinct from one that finds no rows.
  QStringList Rows(const QString &text)
  {
    kAdoQuery q(&connection);
    q.SetSql(text);
    QStringList out;
    if (!q.Open())
      return {QStringLiteral("<failed>")};
    for (; !q.Eof(); q.Next()) {
      QStringList row;
      for (int i = 0; i < q.FieldCount(); ++i)
        row << (q.Field(i).isNull() ? QStringLiteral("NULL") : q.Field(i).toString());
      out << row.join(QLatin1Char('|'));
    }
    return out;
  }

  // Takes the column names from the driver's record. A table that does not exist gives an empty
  // set, and several tests use that as their check that a table is absent. Being a set, it ignores
  // the order of columns, which an upgrade may change by appending.
  QSet<QString> Columns(const QString &table)
  {
    QSet<QString> out;
    const QSqlRecord r = connection.Database().record(table);
    for (int i = 0; i < r.count(); ++i)
      out << r.fieldName(i);
    return out;
  }

  // The expected counterpart of Columns, taken from the program's own schema definition for the
  // dialect under test.
  QSet<QString> SchemaColumns(const QString &table)
  {
    QSet<QString> out;
    for (const kSchemaColumn &c : SchemaColumnsOf(table, dialect))
      out << QString::fromLatin1(c.name);
    return out;
  }

  // Collects what must stay the same when an upgrade is refused, rolled back or has nothing to do:
  // the rows of five tables and the column names of every table. On a 4.7x repository dbSoftware
  // does not exist yet, so its line reads "<failed>"; a run that left the table behind would
  // change that line. Rows of other tables, such as dbObject, are not compared.
  QStringList Snapshot()
  {
    QStringList s;
    s << Rows(QStringLiteral("SELECT SoftwareName, SoftwareVersion, SoftwareRelease, SoftwareBuild FROM dbSoftware"));
    s << Rows(QStringLiteral("SELECT * FROM dbUserProfile ORDER BY UserProfile"));
    s << Rows(QStringLiteral("SELECT * FROM dbObjectType ORDER BY ObjectType"));
    s << Rows(QStringLiteral("SELECT * FROM dbDimensionType ORDER BY DimensionType"));
    s << Rows(QStringLiteral("SELECT * FROM dbUser"));
    for (const QString &t : connection.Database().tables())
      s << t + QLatin1Char(':') + QStringList(Columns(t).values()).join(QLatin1Char(','));
    // Makes the comparison independent of the order in which the driver lists the tables.
    s.sort();
    return s;
  }

  // Compares sets for equality, so a leftover column such as Color_Upg fails just as a missing one
  // does. It suits upgraded repositories only, because it expects dbClientLog to be gone.
  void ExpectCurrentSchema()
  {
    for (const QString &table : SchemaTableNames()) {
      if (table == QLatin1String("dbClientLog")) {
        EXPECT_TRUE(Columns(table).isEmpty()) << "the 4.80 step removes dbClientLog";
        continue;
      }
      EXPECT_EQ(Columns(table), SchemaColumns(table)) << table.toStdString();
    }
  }

  // Members are destroyed in reverse order, so db goes before the query and connection whose
  // addresses it was given. Keep this order.
  kAdoConnection connection;
  kAdoQuery query;
  kClassZorvDatabase db;
  unsigned char dialect = DialectSqlite;
  // Filled by OpenFresh; on MariaDB it is the schema name that the dump test passes to the dump
  // tool.
  QString where;
};

// An upgraded repository keeps texts as a new one does: keys compare
// exactly and sizes hold, on both databases.
TEST_P(SchemaUpgrade, AnUpgradedRepositoryFollowsTheTextRulesOfANewOne)
{
  // The next check proves that the old repository does break the text rules, so the empty list
  // after the upgrade is the upgrade's doing.
  Make47x();
  EXPECT_FALSE(TablesOffTextRules(db).isEmpty());
  ASSERT_TRUE(db.UpgradeSchema()) << db.UpgradeError.toStdString();
  EXPECT_EQ(TablesOffTextRules(db), QStringList());
  EXPECT_EQ(db.UpgradeLevel, 10);
  // The rows came through the rebuild.
  EXPECT_EQ(Value(QStringLiteral("SELECT FullName FROM dbUser WHERE UserID = 'ana'")).toString(), QStringLiteral("Ana"));
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM dbObjectOcc")).toInt(), 3);

  // These differ only in accent or case. A key compared without regard to either would refuse the
  // second or third insert as a duplicate, or count more than one row for an id below.
  const QStringList ids{QStringLiteral("José"), QStringLiteral("Jose"), QStringLiteral("JOSÉ")};
  for (const QString &id : ids)
    EXPECT_EQ(SqlInsertRow(query, QStringLiteral("dbUser"),
                           {{QStringLiteral("UserID"), id}, {QStringLiteral("UserPassword"), QStringLiteral("x")},
                            {QStringLiteral("FullName"), id}}),
              1)
        << id.toStdString() << query.LastError().toStdString();
  for (const QString &id : ids)
    EXPECT_EQ(SqlCountRows(query, QStringLiteral("dbUser"), {QStringLiteral("UserID = ?"), {id}}), 1)
        << id.toStdString();
  // One character for the size rule, but two UTF-16 units in a QString. The 60 repeats therefore
  // have a size() of 120 and must still fit, while 61 must not: the limit counts characters, not
  // units.
  const QString smile = QString::fromUtf8("🙂");
  struct Case {
    QString text;
    bool fits;
  };
  // Incremented before each insert, giving 301, 302 and 303. A fresh key each time means a refusal
  // can only come from the length of the text.
  int code = 300;
  for (const Case &c : {Case{smile.repeated(60), true}, Case{smile.repeated(61), false},
                        Case{QString(3000, QLatin1Char('n')), false}}) {
    ++code;
    EXPECT_EQ(SqlInsertRow(query, QStringLiteral("dbDimensionType"),
                           {{QStringLiteral("DimensionType"), code}, {QStringLiteral("Description"), c.text}}),
              c.fits ? 1 : -1)
        << c.text.size();
  }
  // A second start finds nothing to do.
  ASSERT_TRUE(db.UpgradeSchema());
  EXPECT_EQ(db.UpgradeLevel, 10);
}

// A long text an old repository holds beyond its size stops the upgrade as
// a whole (on SQLite, one transaction): nothing is cut, nothing half done.
TEST_P(SchemaUpgrade, ATextBeyondItsSizeStopsTheUpgradeAndKeepsTheRepository)
{
  if (GetParam() != Backend::Sqlite)
    GTEST_SKIP() << "a server refuses the long text when it is written";
  // SQLite does not enforce declared VARCHAR lengths, so an old file can really hold the 300
  // characters written next.
  Make47x();
  Exec(QStringLiteral("UPDATE dbUser SET FullName = '") + QString(300, QLatin1Char('n')) +
       QStringLiteral("' WHERE UserID = 'ana'"));
  // Taken after the long text is stored, so the comparison also shows that the text was not
  // shortened.
  const QStringList before = Snapshot();
  EXPECT_FALSE(db.UpgradeSchema());
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(db.UpgradeError.contains(QStringLiteral("FullName: at most 80 characters")))
      << db.UpgradeError.toStdString();
}

TEST_P(SchemaUpgrade, FourSevenRepositoryReachesTheCurrentSchema)
{
  Make47x();
  // Detection alone comes first, to pin the starting point. The 4.7x repository has no
  // registration table, hence "N/D" for the registered version beside a detected one.
  ASSERT_TRUE(db.CheckSchemaVersion());
  EXPECT_EQ(db.DetectedVersion, QStringLiteral("4.7x"));
  EXPECT_EQ(db.DetectedVersionCode, 40);
  EXPECT_EQ(db.RegisteredVersion, QStringLiteral("N/D"));
  EXPECT_EQ(db.UpgradeLevel, 40);

  ASSERT_TRUE(db.UpgradeSchema()) << db.UpgradeError.toStdString();
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  EXPECT_TRUE(db.UpgradeError.isEmpty()) << db.UpgradeError.toStdString();
  // After a complete upgrade both version texts show the program's 4.93, although the row stored
  // in dbSoftware reads 4|92|4. CheckSchemaVersion called after the last step alone reports 4.92,
  // as the level test shows.
  EXPECT_EQ(db.DetectedVersion, QStringLiteral("4.93"));
  EXPECT_EQ(db.RegisteredVersion, QStringLiteral("4.93"));
  EXPECT_EQ(db.UpgradeLevel, 10);
  ExpectCurrentSchema();

  EXPECT_EQ(Rows(QStringLiteral("SELECT SoftwareName, SoftwareVersion, SoftwareRelease, SoftwareBuild FROM dbSoftware")),
            QStringList{QStringLiteral("ZORV|4|92|4")});
  // Sizes: no width change concerns 600; heights 600, 504, 456, 280 and 48 move.
  EXPECT_EQ(Rows(QStringLiteral("SELECT ObjectType, SizeX, SizeY FROM dbObjectType ORDER BY ObjectType")),
            (QStringList{QStringLiteral("5|600|608"), QStringLiteral("7|464|288"), QStringLiteral("109|192|464"),
                         QStringLiteral("145|768|368"), QStringLiteral("200|192|64"), QStringLiteral("201|2352|512")}));
  // Colours: fill from the colour parts, grey border, lane heads, 3D.
  EXPECT_EQ(Rows(QStringLiteral("SELECT ObjectType, Color, BorderColor, ColorLaneHead, Draw3D FROM dbObjectType "
                                "ORDER BY ObjectType")),
            (QStringList{QStringLiteral("5|1971210|4210752|0|1"), QStringLiteral("7|197121|4210752|0|1"),
                         QStringLiteral("109|16777215|4210752|0|0"), QStringLiteral("145|0|4210752|6750207|0"),
                         QStringLiteral("200|394500|4210752|6750207|1"), QStringLiteral("201|0|4210752|6750207|0")}));
  // New rights get their first values, Master's 39 differs; rights that were
  // there keep what they held.
  EXPECT_EQ(Rows(QStringLiteral("SELECT UserProfile, Right01, Right13, Right20, Right30, ") +
                 upgradefixture::RightNames(31, 45) + QStringLiteral(" FROM dbUserProfile ORDER BY UserProfile")),
            (QStringList{QStringLiteral("Analyst|1|1|0|0|1|1|1|1|1|1|1|1|0|0|1|0|NULL|NULL|NULL"),
                         QStringLiteral("Master|1|1|1|1|1|1|1|1|1|1|1|1|1|0|1|0|NULL|NULL|NULL")}));
  // The positions are set per type and are not copies of the type number: 10 gets 10, but 16 gets
  // 11 and 99 gets 200.
  EXPECT_EQ(Rows(QStringLiteral("SELECT DimensionType, ListPosition FROM dbDimensionType ORDER BY DimensionType")),
            (QStringList{QStringLiteral("10|10"), QStringLiteral("16|11"), QStringLiteral("99|200"),
                         QStringLiteral("500|1")}));
  // This column was called Position in 4.7x, so the value shows that the rename kept the data.
  EXPECT_EQ(Value(QStringLiteral("SELECT ListPosition FROM dbModelObject")).toInt(), 3);
  EXPECT_EQ(Value(QStringLiteral("SELECT ListPosition FROM dbObjectType WHERE ObjectType = 5")).toInt(), 7);
  EXPECT_EQ(Value(QStringLiteral("SELECT UserPassword FROM dbUser")).toString(), QStringLiteral("segredo"));
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM dbObjectOcc")).toInt(), 3);
  // The widths, nullability and types are read from information_schema, which only the server has.
  // NOT NULL deserves its own check because a CHANGE statement restates the whole column
  // definition, and a rename that left it out would make the column nullable.
  if (dialect == DialectMySql) {
    EXPECT_EQ(Value(QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE "
                                   "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'dbUser' AND COLUMN_NAME = 'UserPassword'"))
                  .toInt(),
              255);
    EXPECT_EQ(Value(QStringLiteral("SELECT IS_NULLABLE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                   "AND TABLE_NAME = 'dbModelObject' AND COLUMN_NAME = 'ListPosition'"))
                  .toString(),
              QStringLiteral("NO"));
    EXPECT_EQ(Value(QStringLiteral("SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                   "AND TABLE_NAME = 'dbObject' AND COLUMN_NAME = 'Description'"))
                  .toString(),
              QStringLiteral("text"));
  }
  // The tables the 4.80 step creates carry their keys.
  Exec(QStringLiteral("INSERT INTO dbSoftware (SoftwareName) VALUES ('Outro')"));
  // Run directly and not through Exec, since Exec would fail the test on the refusal that is
  // wanted here.
  kAdoQuery dup(&connection);
  dup.SetSql(QStringLiteral("INSERT INTO dbSoftware (SoftwareName) VALUES ('Outro')"));
  EXPECT_FALSE(dup.ExecSQL());
  // Removed before the snapshot, so the second run meets only the ZORV registration again.
  Exec(QStringLiteral("DELETE FROM dbSoftware WHERE SoftwareName = 'Outro'"));

  // A second run changes nothing.
  const QStringList before = Snapshot();
  ASSERT_TRUE(db.UpgradeSchema());
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
}

// A plain dump of an upgraded repository loads back into a new schema under
// MariaDB's default strict mode, every table's rows the same; the labels keep
// their limit of 40 characters.
TEST_P(SchemaUpgrade, APlainMariaDbDumpLoadsBackUnderStrictModeWithEveryRowEqual)
{
  if (dialect != DialectMySql)
    GTEST_SKIP() << "MariaDB only";
  // Returns an empty string when the program is not on the search path, which the check below
  // turns into a skip.
  const QString dumpTool = QStandardPaths::findExecutable("mariadb-dump");
  const QString client = QStandardPaths::findExecutable("mariadb");
  if (dumpTool.isEmpty() || client.isEmpty())
    GTEST_SKIP() << "mariadb-dump or mariadb not found (packages mariadb-client, mariadb-server)";
  Make47x();
  ASSERT_TRUE(db.UpgradeSchema()) << db.UpgradeError.toStdString();
  // The two labels both have 40 characters but differ in bytes: é takes two in UTF-8, 80 in all,
  // and the emoji takes four, 160 in all. Both must be accepted, so the limit has to count
  // characters.
  const QString full = QString(40, QChar(0x00E9)) ;
  // fromUcs4 without a length reads up to the terminating zero that c_str() supplies; the
  // temporary string lives until the end of this statement.
  const QString wide = QString::fromUcs4(std::u32string(40, U'\U0001F600').c_str());
  Exec("UPDATE dbObjectType SET FreeText01Label = '" + wide + "', FreeValue40Label = '" + full +
       "' WHERE ObjectType = 5");
  kAdoQuery tooLong(&connection);
  // These 41 characters would fit the declared width of 64 that is checked below, so the refusal
  // shows that the limit of 40 holds independently of the column width.
  tooLong.SetSql("UPDATE dbObjectType SET FreeText02Label = '" + full + "x' WHERE ObjectType = 5");
  EXPECT_FALSE(tooLong.ExecSQL());
  // As a new repository also declares them.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                  "TABLE_NAME = 'dbObjectType' AND COLUMN_NAME LIKE '%Label' AND CHARACTER_MAXIMUM_LENGTH <> 64")
                .toInt(),
            0);

  const auto server = zorvtest::TestMariaDb();
  ASSERT_TRUE(server);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The client programs read the password from this variable, so it does not appear in the
  // argument list and no prompt can block the run.
  env.insert("MYSQL_PWD", server->password);
  // --no-defaults is accepted only as the first option, so this list must stay in front of the
  // other arguments in both calls. It keeps option files on the machine from changing the result.
  const QStringList login{"--no-defaults", "-h", server->host, "-P", QString::number(server->port), "-u", server->user};
  const QString file = zorvtest::MakeTempDir("dump") + "/repository.sql";
  QProcess dump;
  dump.setProcessEnvironment(env);
  // Redirection must be set before start(). Only standard output goes to the file; errors stay
  // readable for the message below.
  dump.setStandardOutputFile(file);
  dump.start(dumpTool, login + QStringList{"--single-transaction", where});
  // Returns false after two minutes, and also when the program could not be started, so the exit
  // code is read only from a finished process.
  ASSERT_TRUE(dump.waitForFinished(120000));
  ASSERT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();

  kAdoConnection loadedConnection;
  QString loadedSchema;
  // The tag is cut to 30 characters and given "_l", which makes a name different from the first
  // schema's. Both schemas must exist side by side for the comparison below.
  ASSERT_TRUE(repotest::OpenFresh(Backend::MariaDb, loadedConnection, TagOfCurrentTest().left(30) + "_l", &loadedSchema));
  QProcess load;
  load.setProcessEnvironment(env);
  load.setStandardInputFile(file);
  // Set for this session whatever the server's own configuration says. In strict mode InnoDB
  // answers a table definition it cannot accept, such as one with too large a row, with an error
  // instead of a warning, so the load would fail visibly.
  load.start(client, login + QStringList{"--init-command=SET SESSION innodb_strict_mode=ON", loadedSchema});
  ASSERT_TRUE(load.waitForFinished(120000));
  ASSERT_EQ(load.exitCode(), 0) << load.readAllStandardError().toStdString();

  // Stricter than Rows: the type name is added to each value, so equal text of a different type
  // counts as a difference. The unit separator 0x1F is used because "|" could occur in data, and
  // the rows are sorted because the query asks for no order. Both returns must have the same type
  // for the lambda's return type to be deduced.
  auto rows = [](kAdoConnection &on, const QString &table) {
    kAdoQuery q(&on);
    q.SetSql("SELECT * FROM " + table);
    QStringList out;
    if (!q.Open())
      return QStringList{"<failed> " + q.LastError()};
    for (; !q.Eof(); q.Next()) {
      QStringList row;
      for (int i = 0; i < q.FieldCount(); ++i)
        row << (q.Field(i).isNull() ? QStringLiteral("NULL") : q.Field(i).toString() + "/" + q.Field(i).typeName());
      out << row.join(QChar(0x1F));
    }
    out.sort();
    return out;
  };
  const QStringList tables = connection.Database().tables();
  EXPECT_EQ(loadedConnection.Database().tables(), tables);
  // Guards the loop below, which would pass without comparing anything if the table list were
  // empty.
  EXPECT_GE(tables.size(), 20);
  for (const QString &table : tables)
    EXPECT_EQ(rows(loadedConnection, table), rows(connection, table)) << table.toStdString();
  // Both sides could agree on a damaged text, so this looks for the original emoji label itself,
  // which was written to one row only.
  EXPECT_EQ(rows(loadedConnection, "dbObjectType").join("").count(wide), 1);
}

TEST_P(SchemaUpgrade, EachLevelIsDetectedFromItsMarks)
{
  // Runs the three steps singly and in order, since each builds on the schema left by the one
  // before. CheckSchemaVersion after a step reads the state anew, and the level goes 30, 20, 10.
  Make47x();
  ASSERT_TRUE(db.UpgradeTo480()) << db.UpgradeError.toStdString();
  EXPECT_TRUE(Columns(QStringLiteral("dbClientLog")).isEmpty());
  ASSERT_TRUE(db.CheckSchemaVersion());
  EXPECT_EQ(db.DetectedVersion, QStringLiteral("4.80"));
  EXPECT_EQ(db.RegisteredVersion, QStringLiteral("4.80"));
  EXPECT_EQ(db.UpgradeLevel, 30);

  ASSERT_TRUE(db.UpgradeTo490()) << db.UpgradeError.toStdString();
  ASSERT_TRUE(db.CheckSchemaVersion());
  // Found by the label column of the custom properties.
  EXPECT_EQ(db.DetectedVersion, QStringLiteral("4.90"));
  EXPECT_EQ(db.RegisteredVersion, QStringLiteral("4.90"));
  EXPECT_EQ(db.UpgradeLevel, 20);
  // The registered build differs by step: 1 after the 4.90 step, 4 after the 4.92 step.
  EXPECT_EQ(Value(QStringLiteral("SELECT SoftwareBuild FROM dbSoftware")).toInt(), 1);

  ASSERT_TRUE(db.UpgradeTo492()) << db.UpgradeError.toStdString();
  ASSERT_TRUE(db.CheckSchemaVersion());
  EXPECT_EQ(db.DetectedVersion, QStringLiteral("4.92"));
  EXPECT_EQ(db.UpgradeLevel, 10);
  EXPECT_EQ(Rows(QStringLiteral("SELECT SoftwareVersion, SoftwareRelease, SoftwareBuild FROM dbSoftware")),
            QStringList{QStringLiteral("4|92|4")});
  ExpectCurrentSchema();
}

TEST_P(SchemaUpgrade, NewRepositoryIsCurrentAndGetsRegistered)
{
  QSqlDatabase sql = connection.Database();
  ASSERT_TRUE(CreateRepositorySchema(sql, dialect));
  // Besides detecting, this call writes the missing registration. RegisteredVersion still shows
  // what was found, "N/D", while RegisteredVersionCode is already 10 and the row is in the table.
  ASSERT_TRUE(db.CheckSchemaVersion());
  EXPECT_EQ(db.DetectedVersion, QStringLiteral("4.92"));
  EXPECT_EQ(db.RegisteredVersion, QStringLiteral("N/D"));
  EXPECT_EQ(db.RegisteredVersionCode, 10);
  EXPECT_EQ(db.UpgradeLevel, 10);
  EXPECT_EQ(db.ProgramVersion, QStringLiteral("4.93"));
  // 4.93 has no code of its own, so it gets the value for unknown texts. The program's code
  // therefore cannot be compared with the level.
  EXPECT_EQ(db.ProgramVersionCode, 255);
  EXPECT_EQ(Rows(QStringLiteral("SELECT SoftwareName, SoftwareVersion, SoftwareRelease, SoftwareBuild FROM dbSoftware")),
            QStringList{QStringLiteral("ZORV|4|92|0")});
  // The snapshot includes the registration, so build 0 must stay: the 4 belongs to repositories
  // that went through the upgrade steps.
  const QStringList before = Snapshot();
  ASSERT_TRUE(db.UpgradeSchema());
  EXPECT_EQ(Snapshot(), before);
}

TEST_P(SchemaUpgrade, RegistrationFollowsTheSchemaButIsNeverLowered)
{
  QSqlDatabase sql = connection.Database();
  ASSERT_TRUE(CreateRepositorySchema(sql, dialect));
  // The registration put into dbSoftware, the row expected after the check, and the resulting
  // level. The schema itself is current in all four cases, so only the registration decides.
  struct Case {
    int version, release, build;
    const char *after;
    int level;
  };
  for (const Case c : {Case{4, 80, 2, "ZORV|4|92|0", 10},   // rewritten up to what the schema shows
                       Case{4, 92, 7, "ZORV|4|92|7", 10},   // in step: nothing written
                       Case{5, 0, 0, "ZORV|5|0|0", 99},     // a newer program's repository
                       Case{4, 95, 1, "ZORV|4|95|1", 99}}) {
    // Emptied first because SoftwareName is the key and a second ZORV row would be refused.
    Exec(QStringLiteral("DELETE FROM dbSoftware"));
    Exec(QStringLiteral("INSERT INTO dbSoftware (SoftwareName, SoftwareVersion, SoftwareRelease, SoftwareBuild) "
                        "VALUES ('ZORV', %1, %2, %3)")
             .arg(c.version)
             .arg(c.release)
             .arg(c.build));
    ASSERT_TRUE(db.CheckSchemaVersion());
    EXPECT_EQ(db.UpgradeLevel, c.level) << c.after;
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM dbSoftware")), QStringList{QLatin1String(c.after)});
  }
  // Refused with the contact message; the registration stays.
  zorvtest::MessageLog().clear();
  // Works on the row left by the last case, 4.95. Reordering the cases so that a level of 10 comes
  // last would make this call succeed.
  EXPECT_FALSE(db.UpgradeSchema());
  // An ASSERT, because first() on an empty list is not allowed.
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().first().text,
            QStringLiteral("Please contact your ZORV administrator \r\n\r\nto update your ZORV Database"));
  EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM dbSoftware")), QStringList{QStringLiteral("ZORV|4|95|1")});
  // Whom to contact is a setting.
  ASSERT_TRUE(IniWriteString(QStringLiteral("Repository"), QStringLiteral("SupportContact"),
                             QStringLiteral("suporte@empresa.example")));
  zorvtest::MessageLog().clear();
  EXPECT_FALSE(db.UpgradeSchema());
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().first().text,
            QStringLiteral("Please contact suporte@empresa.example \r\n\r\nto update your ZORV Database"));
  // The MariaDB run of this same test expects the default contact in the message again, so the
  // setting must not be left in place.
  IniWriteString(QStringLiteral("Repository"), QStringLiteral("SupportContact"), QString());
}

TEST_P(SchemaUpgrade, CustomPropertyColumnsAreAddedOneByOne)
{
  Make47x();
  // One column of the range is there already, with a value of its own.
  Exec(QStringLiteral("ALTER TABLE dbObjectType ADD FreeText35Combo ") + DialectWordsFor(dialect)->WordVarchar +
       QStringLiteral("(250) NULL"));
  Exec(QStringLiteral("UPDATE dbObjectType SET FreeText35Combo = 'a;b'"));
  EXPECT_TRUE(db.AddFreeTextColumns(40, 21));  // an empty range adds nothing
  EXPECT_FALSE(Columns(QStringLiteral("dbObjectType")).contains(QStringLiteral("FreeText21Label")));
  // Both ends of the range are included, and FreeText35Combo in the middle of it must be passed
  // over without an error. The loop below then looks for six columns per number, 120 in all.
  ASSERT_TRUE(db.AddFreeTextColumns(21, 40));
  ASSERT_TRUE(db.AddFreeValueColumns(21, 40));
  for (int n = 21; n <= 40; ++n)
    for (const QString &family : {QStringLiteral("FreeText"), QStringLiteral("FreeValue")}) {
      EXPECT_TRUE(Columns(QStringLiteral("dbObjectType")).contains(family + QString::number(n) + QStringLiteral("Label")));
      EXPECT_TRUE(Columns(QStringLiteral("dbObjectType")).contains(family + QString::number(n) + QStringLiteral("Combo")));
      EXPECT_TRUE(Columns(QStringLiteral("dbObject")).contains(family + QString::number(n)));
    }
  // Had the existing column been dropped and added again, this value would be gone.
  EXPECT_EQ(Value(QStringLiteral("SELECT FreeText35Combo FROM dbObjectType WHERE ObjectType = 5")).toString(),
            QStringLiteral("a;b"));
}

TEST_P(SchemaUpgrade, PartlyUpgradedRepositoryGetsTheRest)
{
  Make47x();
  // An earlier run added some columns and renamed the rule table's position.
  Exec(QStringLiteral("ALTER TABLE dbUserProfile ADD Right31 ") + DialectWordsFor(dialect)->WordSmallInt +
       QStringLiteral(" NULL"));
  // Analyst keeps NULL here. The expected rows below show that a right whose column already exists
  // is not filled, not even where it is NULL, while the newly added Right32 gets its first value
  // in both profiles.
  Exec(QStringLiteral("UPDATE dbUserProfile SET Right31 = 0 WHERE UserProfile = 'Master'"));
  Exec(QStringLiteral("ALTER TABLE dbObjectOcc ADD ColorLaneHead ") + DialectWordsFor(dialect)->WordInteger +
       QStringLiteral(" NULL"));
  Exec(QStringLiteral("ALTER TABLE dbObjectType ADD Color ") + DialectWordsFor(dialect)->WordInteger +
       QStringLiteral(" NULL"));
  // A value the upgrade would not compute, so finding 77 afterwards proves the existing Color was
  // left alone while BorderColor was still added and filled.
  Exec(QStringLiteral("UPDATE dbObjectType SET Color = 77"));
  Exec(dialect == DialectMySql ? QStringLiteral("ALTER TABLE dbModelObject CHANGE Position ListPosition SMALLINT NOT NULL")
                               : QStringLiteral("ALTER TABLE dbModelObject RENAME COLUMN Position TO ListPosition"));
  // DetectedVersion and UpgradeLevel answer different questions: the first goes by the newest mark
  // found, the second by the oldest step that is still incomplete. Starting from the detected
  // version alone would skip the missing columns.
  ASSERT_TRUE(db.CheckSchemaVersion());
  EXPECT_EQ(db.DetectedVersion, QStringLiteral("4.92"));  // the rule table's mark alone
  EXPECT_EQ(db.UpgradeLevel, 40);                         // but the 4.80 step is not complete

  ASSERT_TRUE(db.UpgradeSchema()) << db.UpgradeError.toStdString();
  ExpectCurrentSchema();
  EXPECT_EQ(Rows(QStringLiteral("SELECT UserProfile, Right31, Right32, Right39 FROM dbUserProfile ORDER BY UserProfile")),
            (QStringList{QStringLiteral("Analyst|NULL|1|0"), QStringLiteral("Master|0|1|1")}));
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM dbObjectType WHERE Color <> 77")).toInt(), 0);
  EXPECT_EQ(Value(QStringLiteral("SELECT BorderColor FROM dbObjectType WHERE ObjectType = 5")).toInt(), 4210752);
  EXPECT_EQ(Value(QStringLiteral("SELECT SoftwareRelease FROM dbSoftware")).toInt(), 92);
}

TEST_P(SchemaUpgrade, DatabaseThatIsNoRepositoryIsRefusedUntouched)
{
  // One table with a known name is not enough to be taken for a repository.
  Exec(QStringLiteral("CREATE TABLE dbUser (UserID VARCHAR(40))"));
  Exec(QStringLiteral("INSERT INTO dbUser (UserID) VALUES ('ana')"));
  const QStringList before = connection.Database().tables();
  EXPECT_FALSE(db.UpgradeSchema());
  EXPECT_FALSE(db.SchemaRecognised);
  EXPECT_EQ(db.UpgradeLevel, 255);
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().first().kind, MsgKind::Error);
  EXPECT_TRUE(zorvtest::MessageLog().first().text.contains(QStringLiteral("não é um repositório ZORV")));
  EXPECT_EQ(connection.Database().tables(), before);
}

TEST_P(SchemaUpgrade, FailedStepStopsStartUpAndARerunCompletes)
{
  Make47x();
  // A view holding the name of a table the 4.80 step must create.
  Exec(QStringLiteral("CREATE VIEW dbActionLog AS SELECT UserID AS ActionID FROM dbUser"));
  // CREATE TABLE fails while a view holds the name, which stops the 4.80 step in the middle on
  // both databases.
  EXPECT_FALSE(db.UpgradeSchema());
  ASSERT_EQ(zorvtest::MessageLog().size(), 2);  // the table error, then why work cannot start
  EXPECT_EQ(zorvtest::MessageLog().last().kind, MsgKind::Error);
  EXPECT_TRUE(zorvtest::MessageLog().last().text.startsWith(QStringLiteral("Não foi possível atualizar o repositório ZORV.")));
  EXPECT_FALSE(db.UpgradeError.isEmpty());
  EXPECT_NE(db.UpgradeLevel, 10);
  // Checked on SQLite only, because MariaDB commits implicitly at each schema statement and can
  // keep columns added before the failure.
  if (dialect == DialectSqlite) {
    // One transaction: nothing of the run is left.
    EXPECT_FALSE(Columns(QStringLiteral("dbObjectOcc")).contains(QStringLiteral("ColorLaneHead")));
    EXPECT_FALSE(Columns(QStringLiteral("dbUserProfile")).contains(QStringLiteral("Right31")));
    EXPECT_FALSE(Columns(QStringLiteral("dbUserProfile")).contains(QStringLiteral("Right31_Upg")));
    EXPECT_TRUE(Columns(QStringLiteral("dbSoftware")).isEmpty());
  }
  // Holds on MariaDB too, where nothing is rolled back. The rename and the removal of dbClientLog
  // must therefore come after the new tables are created.
  EXPECT_TRUE(Columns(QStringLiteral("dbModelObject")).contains(QStringLiteral("Position")));
  EXPECT_FALSE(Columns(QStringLiteral("dbClientLog")).isEmpty());

  Exec(QStringLiteral("DROP VIEW dbActionLog"));
  zorvtest::MessageLog().clear();
  // The rerun has to cope with either starting point: untouched on SQLite, possibly part-way on
  // MariaDB. The rights must still receive their first values.
  ASSERT_TRUE(db.UpgradeSchema()) << db.UpgradeError.toStdString();
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  ExpectCurrentSchema();
  EXPECT_EQ(Rows(QStringLiteral("SELECT UserProfile, Right31, Right39 FROM dbUserProfile ORDER BY UserProfile")),
            (QStringList{QStringLiteral("Analyst|1|0"), QStringLiteral("Master|1|1")}));
}

TEST_P(SchemaUpgrade, LeftoverStandInColumnOfAnInterruptedRunIsRedone)
{
  Make47x();
  // An interrupted run added a stand-in for the fill colour but never filled it.
  Exec(QStringLiteral("ALTER TABLE dbObjectType ADD Color_Upg ") + DialectWordsFor(dialect)->WordInteger +
       QStringLiteral(" NULL"));
  // A column that already has its final name is left alone, so an unfinished one must not be
  // mistaken for it. Color_Upg is such an unfinished column, and the run has to do its work again
  // instead of adopting the NULLs.
  ASSERT_TRUE(db.UpgradeSchema()) << db.UpgradeError.toStdString();
  ExpectCurrentSchema();
  // The same value the full upgrade test expects for type 5, so the leftover column made no
  // difference.
  EXPECT_EQ(Value(QStringLiteral("SELECT Color FROM dbObjectType WHERE ObjectType = 5")).toInt(), 1971210);
}

// Runs each TEST_P above once per backend. BackendName supplies the suffix of the test name, which
// TagOfCurrentTest carries into the database name.
INSTANTIATE_TEST_SUITE_P(Backends, SchemaUpgrade, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

TEST(SchemaUpgradeFile, ReadOnlyFileIsRefusedAndLeftAsItWas)
{
  zorvtest::MessageLog().clear();
  QString path;
  {
    // The inner block ends this handle's life before removeDatabase is called; Qt warns that the
    // connection is still in use if a QSqlDatabase copy remains.
    QSqlDatabase setup = zorvtest::OpenFreshSqliteFile(QStringLiteral("upg-readonly-setup"), &path);
    ASSERT_TRUE(upgradefixture::Create47x(setup, DialectSqlite));
    ASSERT_TRUE(upgradefixture::FillSample(setup, 2));
    setup.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("upg-readonly-setup"));
  // Read once the setup connection is closed, so the bytes are those of a finished file.
  const QByteArray before = repotest::ReadFileBytes(path);

  kAdoConnection connection;
  kAdoConnectionParams p;
  p.Driver = QStringLiteral("QSQLITE");
  p.DatabaseName = path;
  p.ConnectOptions = QStringLiteral("QSQLITE_OPEN_READONLY");
  ASSERT_TRUE(connection.Open(p));
  kAdoQuery query;
  kClassZorvDatabase db;
  db.AttachConnection(&connection, &query);
  db.SetDatabaseKind(10);
  EXPECT_FALSE(db.UpgradeSchema());
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_TRUE(zorvtest::MessageLog().last().text.startsWith(QStringLiteral("Não foi possível atualizar o repositório ZORV.")));
  // The word comes from SQLite's own error text, which shows that the cause reaches the user along
  // with the general message.
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QStringLiteral("readonly"))) 
      << zorvtest::MessageLog().last().text.toStdString();
  connection.Close();
  EXPECT_EQ(repotest::ReadFileBytes(path), before);
}

TEST(SchemaVersionCodes, CodesOfVersionTexts)
{
  // Texts are matched exactly: "5.00" gives 99 but "5.0" gives 255, and so does "4.92 " with its
  // trailing space.
  struct Case {
    const char *text;
    int code;
  };
  for (const Case c : {Case{"4.92", 10}, Case{"4.90", 20}, Case{"4.80", 30}, Case{"4.7x", 40}, Case{"5.00", 99},
                       Case{"4.93", 255}, Case{"5.0", 255}, Case{"", 255}, Case{"4.92 ", 255}})
    EXPECT_EQ(kClassZorvDatabase::VersionCodeOf(QLatin1String(c.text)), c.code) << c.text;
  // No connection is attached: the program's version can be loaded without one. Level 0 means
  // nothing has been checked yet, as opposed to 255 for a failed recognition.
  kClassZorvDatabase db;
  EXPECT_TRUE(db.LoadProgramVersion());
  EXPECT_EQ(db.ProgramVersion, QStringLiteral("4.93"));
  EXPECT_EQ(db.ProgramVersionCode, 255);
  EXPECT_EQ(db.UpgradeLevel, 0);
  EXPECT_TRUE(db.DetectedVersion.isEmpty());
}

// Statements of the dialects without a test server.
TEST(SchemaRename, StatementsPerDialect)
{
  // The statement expected to remain in the query, compared character by character, so the spacing
  // counts too. Only MySQL restates type and NOT NULL in its rename. Access begins by adding a new
  // column, and since that first statement fails here, it is also the last.
  struct Case {
    unsigned char dialect;
    const char *lastStatement;
  };
  for (const Case c : {Case{DialectOracle, "ALTER TABLE dbUser RENAME COLUMN Password TO UserPassword"},
                       Case{DialectSqlServer, "sp_rename 'dbUser.Password', 'UserPassword', 'COLUMN';"},
                       Case{DialectMySql, "ALTER TABLE dbUser CHANGE Password UserPassword VARCHAR ( 30) NOT NULL"},
                       Case{DialectAccess, "ALTER TABLE dbUser ADD COLUMN UserPassword  Text ( 30)"}}) {
    kAdoQuery query;  // no connection: the statement is kept, and fails
    kClassZorvDatabase db;
    db.AttachConnection(nullptr, &query);
    ASSERT_TRUE(db.SetDialectWords(c.dialect));
    EXPECT_FALSE(db.RenameColumn(QStringLiteral("dbUser"), QStringLiteral("Password"), QStringLiteral("UserPassword"),
                                 db.WordVarchar + QStringLiteral("( 30)"), true));
    EXPECT_EQ(query.SqlText(), QLatin1String(c.lastStatement)) << int(c.dialect);
  }
  kAdoQuery query;
  kClassZorvDatabase db;
  db.AttachConnection(nullptr, &query);
  // Without a dialect no statement is built at all, so the query text stays empty.
  db.Dialect = DialectNone;
  EXPECT_FALSE(db.RenameColumn(QStringLiteral("dbUser"), QStringLiteral("Password"), QStringLiteral("UserPassword"),
                               QStringLiteral(" Text "), true));
  EXPECT_TRUE(query.SqlText().isEmpty());
}

TEST(SchemaCreateIfMissing, KeysAndRefusals)
{
  zorvtest::MessageLog().clear();
  kAdoConnection connection;
  ASSERT_TRUE(repotest::OpenFresh(Backend::Sqlite, connection, QStringLiteral("upg_create_missing")));
  kAdoQuery query;
  kClassZorvDatabase db;
  db.AttachConnection(&connection, &query);
  db.SetDatabaseKind(10);
  // Without key columns the call is refused before anything is created.
  EXPECT_FALSE(db.CreateTableIfMissing(QStringLiteral("dbSoftware"), QString()));
  EXPECT_TRUE(connection.Database().tables().isEmpty());
  ASSERT_TRUE(db.CreateTableIfMissing(QStringLiteral("dbModelObject"), QStringLiteral("ModelType, ListPosition, ObjectType")));
  kAdoQuery pk(&connection);
  pk.SetSql(QStringLiteral("SELECT name FROM pragma_table_info('dbModelObject') WHERE pk > 0 ORDER BY pk"));
  ASSERT_TRUE(pk.Open());
  QStringList keys;
  for (; !pk.Eof(); pk.Next())
    keys << pk.Field(0).toString();
  EXPECT_EQ(keys, (QStringList{QStringLiteral("ModelType"), QStringLiteral("ListPosition"), QStringLiteral("ObjectType")}));
  // Present already: nothing runs.
  query.SetSql(QStringLiteral("SELECT 1"));
  // The key list differs from the existing table's and is not compared: presence is enough. The
  // query still holds SELECT 1, so no statement went through it.
  EXPECT_TRUE(db.CreateTableIfMissing(QStringLiteral("dbModelObject"), QStringLiteral("ModelType")));
  EXPECT_EQ(query.SqlText(), QStringLiteral("SELECT 1"));
  // Names are exact.
  EXPECT_FALSE(db.CreateSchemaTable(QStringLiteral("dbuser")));
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().first().text, QStringLiteral("Nome inválido ao tentar criar tabela dbuser"));
  EXPECT_EQ(connection.Database().tables().size(), 1);
}

}  // namespace
