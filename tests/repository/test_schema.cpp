/*
 * Pins the repository's table definitions in three layers. The first tests read the column data:
 * order, counts, sizes, nullability and name lookup. The next compare the SQL text built for the
 * different dialects, including indexes, join hints and the statements that upgrade older
 * databases. The last create the schema on a fresh SQLite file and, when a test server is there,
 * on MariaDB, and compare the database's own catalogue with the same column data. Failed, repeated
 * and nested creates are tried as well, since DDL takes part in a transaction on SQLite but
 * commits implicitly on MariaDB.
 */
#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QSqlRecord>

#include "dialectwords.h"
#include "joinplan.h"
#include "repositoryschema.h"
#include "schemaindexes.h"
#include "schemaoffpage.h"
#include "testsupport.h"

// ---------------------------------------------------------------- column data

TEST(SchemaData, TablesInBuilderOrderWithTheirColumnCounts)
{
  // The listed counts, except dbObjectType (+ ColorLaneHead, BorderColor, read
  // by the methodology) and dbUser (+ the change-requested flag).
  const QList<QPair<QString, int>> expected = {
      {"dbProjectStatus", 2}, {"dbDimensionType", 3},  {"dbModelType", 5},
      {"dbObjectType", 142},  {"dbConnectorType", 5},  {"dbUserProfile", 47},
      {"dbUser", 7},          {"dbUserDatabase", 8},   {"dbClientLog", 7},
      {"dbDatabase", 15},     {"dbGroup", 45},         {"dbModel", 72},
      {"dbObject", 137},      {"dbObjectOcc", 30},     {"dbConnector", 43},
      {"dbConnectorOcc", 23}, {"dbProject", 40},       {"dbModelObject", 16},
      {"dbModelConnector", 5}, {"dbObjectTypeAlternative", 3}, {"dbUserWorking", 5},
      {"dbActionLog", 5},     {"dbSoftware", 4}};
  // The names are collected in list order because that order is compared too. Later tests depend
  // on it: a repeated create has to stop at the first table of the list.
  QStringList names;
  int total = 0;
  for (const auto &e : expected) {
    names << e.first;
    EXPECT_EQ(int(SchemaColumnsOf(e.first, DialectSqlite).size()), e.second) << e.first.toStdString();
    total += e.second;
  }
  EXPECT_EQ(SchemaTableNames(), names);
  // The 23 counts add up to 669. Three of those columns, two in dbObjectType and one in dbUser,
  // are the additions noted above, which leaves 666 for the listed count.
  EXPECT_EQ(total, kSchemaColumnCount);
  EXPECT_EQ(kSchemaColumnCount, kSchemaListedColumnCount + 3);
}

TEST(SchemaData, ColumnsStandWhereTheLayoutPutsThem)
{
  struct Case { const char *table; int index; const char *name; };
  // Positions start at 0. In dbObjectType labels and combos alternate from 18 on, and numbers 11
  // to 20 do not exist: FreeText10Combo is at 18 + 2 * 9 + 1 = 37 and FreeText21Label follows at
  // 38. The 30 pairs of value columns then fill 78 to 137.
  const Case cases[] = {
      {"dbObjectType", 17, "TabLinks"},          {"dbObjectType", 18, "FreeText01Label"},
      {"dbObjectType", 19, "FreeText01Combo"},   {"dbObjectType", 37, "FreeText10Combo"},
      {"dbObjectType", 38, "FreeText21Label"},   {"dbObjectType", 78, "FreeValue01Label"},
      {"dbObjectType", 137, "FreeValue40Combo"}, {"dbObjectType", 138, "VisioStencilName"},
      {"dbObjectType", 139, "VisioStencilAlternative"},
      {"dbObjectType", 140, "ColorLaneHead"},    {"dbObjectType", 141, "BorderColor"},
      {"dbDatabase", 3, "Option01"},             {"dbDatabase", 8, "CreationGUID"},
      {"dbModelObject", 4, "SubLevelType1"},     {"dbModelObject", 5, "SublevelWithOcc1"},
      {"dbObject", 10, "Description"},           {"dbObject", 93, "FreeText40"},
      {"dbObject", 127, "BlobImage"},            {"dbObject", 136, "NamePosition"},
      {"dbGroup", 37, "GroupIDParent"},          {"dbUser", 1, "UserPassword"},
      {"dbUser", 6, "PasswordChangeRequested"},  {"dbConnectorOcc", 14, "Point3X"},
      {"dbProject", 21, "Investments1"},         {"dbUserProfile", 46, "Right45"},
  };
  for (const Case &c : cases) {
    const auto cols = SchemaColumnsOf(c.table, DialectAccess);
    ASSERT_LT(c.index, int(cols.size())) << c.table;
    EXPECT_STREQ(cols[c.index].name, c.name) << c.table << " #" << c.index;
  }
}

TEST(SchemaData, SizesAndNullabilityOfNotableColumns)
{
  struct Case { const char *table; const char *column; kColumnRole role; int size; bool notNull; };
  // A size of 0 goes with the roles that carry no length here. One column name can differ by
  // table, as Link1 does with 250 in dbObject and 110 in dbGroup, so a column has to be looked up
  // together with its table.
  const Case cases[] = {
      {"dbUser", "UserPassword", kColumnRole::Varchar, 255, true},
      {"dbUser", "PasswordChangeRequested", kColumnRole::SmallInt, 0, false},
      {"dbObjectType", "FreeText21Label", kColumnRole::Varchar, 40, false},
      {"dbObjectType", "FreeText21Combo", kColumnRole::Varchar, 250, false},
      {"dbObjectType", "FreeValue21Combo", kColumnRole::Varchar, 150, false},
      {"dbObject", "Description", kColumnRole::LongText, 0, false},
      {"dbObject", "Link1", kColumnRole::Varchar, 250, false},
      {"dbGroup", "Link1", kColumnRole::Varchar, 110, false},
      {"dbModel", "Width", kColumnRole::SmallInt, 0, true},
      {"dbConnectorOcc", "Point2Y", kColumnRole::SmallInt, 0, true},
      {"dbConnectorOcc", "Point3X", kColumnRole::SmallInt, 0, false},
      {"dbUserDatabase", "DateUntil", kColumnRole::Date, 0, true},
      {"dbSoftware", "SoftwareBuild", kColumnRole::SmallInt, 0, false},
      {"dbProject", "Duration", kColumnRole::Float, 0, false},
  };
  for (const Case &c : cases) {
    const auto col = SchemaFindColumn(c.table, c.column, DialectSqlite);
    ASSERT_TRUE(col) << c.table << "." << c.column;
    EXPECT_EQ(col->role, c.role) << c.column;
    EXPECT_EQ(col->size, c.size) << c.column;
    EXPECT_EQ(col->notNull, c.notNull) << c.column;
  }
  for (const kSchemaColumn &c : SchemaColumnsOf("dbUserProfile", DialectSqlite))
    EXPECT_TRUE(c.notNull) << c.name;
}

TEST(SchemaData, ReleaseColumnIsReleaseDataOnlyOnMySql)
{
  for (unsigned char d : {DialectAccess, DialectOracle, DialectSqlServer, DialectSqlServer2000,
                          DialectSqlite}) {
    EXPECT_EQ(ReleaseColumnNameFor(d), "Release");
    EXPECT_TRUE(SchemaHasColumn("dbModel", "Release", d));
    EXPECT_FALSE(SchemaHasColumn("dbObject", "ReleaseData", d));
  }
  // RELEASE is a reserved word in MariaDB, so the column needs another name there. The usual name
  // must be unknown as well, or a caller could ask for a column the table does not have.
  EXPECT_EQ(ReleaseColumnNameFor(DialectMySql), "ReleaseData");
  EXPECT_TRUE(SchemaHasColumn("dbObject", "ReleaseData", DialectMySql));
  EXPECT_FALSE(SchemaHasColumn("dbObject", "Release", DialectMySql));
  EXPECT_TRUE(SchemaColumnList("dbModel", DialectMySql)->contains(",ReleaseData VARCHAR (16) NULL ,"));
  EXPECT_TRUE(SchemaColumnList("dbModel", DialectOracle)->contains(",Release VARCHAR2 (16) NULL ,"));
}

TEST(SchemaData, NamesFromOutsideAreCheckedAgainstTheSchema)
{
  // Lookups respect case unless told otherwise. A loose lookup hands back the schema's own
  // spelling, so text built from the result says dbObject and not what was typed.
  EXPECT_EQ(SchemaFindTable("DBOBJECT", Qt::CaseInsensitive), "dbObject");
  EXPECT_FALSE(SchemaFindTable("DBOBJECT"));
  EXPECT_FALSE(SchemaTableOf("dbuser"));
  EXPECT_NE(SchemaTableOf("dbUser"), SchemaTableOf("dbUserDatabase"));
  const auto col = SchemaFindColumn("dbobjectocc", "objectocctype", DialectSqlite, Qt::CaseInsensitive);
  ASSERT_TRUE(col);
  EXPECT_STREQ(col->name, "ObjectOccType");
  // Only a whole name matches: a real column name followed by other text is refused, and so are
  // FreeText14 and FreeText11Label, which fall in the unused range 11 to 20.
  for (const char *bad : {"Name; DROP TABLE dbUser", "Name--", "Name'", "", "FreeText14", "FreeText11Label"})
    EXPECT_FALSE(SchemaFindColumn("dbObjectType", bad, DialectSqlite, Qt::CaseInsensitive)) << bad;
  EXPECT_FALSE(SchemaFindColumn("dbObject; --", "Name", DialectSqlite, Qt::CaseInsensitive));
}

// ---------------------------------------------------------------- statement text

TEST(SchemaText, GoldenStatementsPerDialect)
{
  struct Case { unsigned char dialect; const char *table; QStringList key; const char *text; };
  // The texts are compared to the blank; a type without a length leaves two blanks before NULL, as
  // in "NUMBER(5)  NULL". In these cases only SQLite has the key inside CREATE TABLE, although
  // Access and MySQL are given one too. SQLite also gets a CHECK for a sized text column, because
  // it does not enforce the 40 in TEXT (40) by itself.
  const Case cases[] = {
      {DialectOracle, "dbSoftware", {},
       "CREATE TABLE dbSoftware( SoftwareName VARCHAR2 (40) NOT NULL ,SoftwareVersion NUMBER(5)  "
       "NULL ,SoftwareRelease NUMBER(5)  NULL ,SoftwareBuild NUMBER(5)  NULL )"},
      {DialectAccess, "dbUserWorking", {"UserID"},
       "CREATE TABLE dbUserWorking( UserID Text (40) NOT NULL ,DateStart DateTime  NOT NULL ,"
       "DateLast DateTime  NOT NULL ,ClientComputer Text (80) NOT NULL ,ClientHID Text (40) NOT NULL )"},
      {DialectSqlite, "dbSoftware", {"SoftwareName"},
       "CREATE TABLE dbSoftware( SoftwareName TEXT (40) NOT NULL ,SoftwareVersion INTEGER  NULL ,"
       "SoftwareRelease INTEGER  NULL ,SoftwareBuild INTEGER  NULL ,"
       "CONSTRAINT \"SoftwareName: at most 40 characters\" CHECK (length(SoftwareName) <= 40),"
       "PRIMARY KEY (SoftwareName))"},
      {DialectMySql, "dbActionLog", {"ActionID"},
       "CREATE TABLE dbActionLog( ActionID VARCHAR (40) NOT NULL ,ActionDate DATETIME  NOT NULL ,"
       "ActionUser VARCHAR (40) NOT NULL ,ActionTitle VARCHAR (250) NOT NULL ,Description "
       "TEXT(3900)  NULL ) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin"},
      {DialectSqlServer, "dbProjectStatus", {},
       "CREATE TABLE dbProjectStatus( Status smallint  NOT NULL ,Description varchar (60) NOT NULL )"},
      {DialectSqlite, "dbModelObject", {"ModelType", "ListPosition", "ObjectType"},
       "CREATE TABLE dbModelObject( ModelType INTEGER  NOT NULL ,ListPosition INTEGER  NOT NULL ,"
       "ObjectType INTEGER  NOT NULL ,ObjOccType INTEGER  NULL ,SubLevelType1 INTEGER  NULL ,"
       "SublevelWithOcc1 INTEGER  NULL ,SubLevelType2 INTEGER  NULL ,SublevelWithOcc2 INTEGER  NULL ,"
       "SubLevelType3 INTEGER  NULL ,SublevelWithOcc3 INTEGER  NULL ,SubLevelType4 INTEGER  NULL ,"
       "SublevelWithOcc4 INTEGER  NULL ,SubLevelType5 INTEGER  NULL ,SublevelWithOcc5 INTEGER  NULL ,"
       "AvailableOnToolbar INTEGER  NULL ,CanCreateObjectDef INTEGER  NULL ,"
       "PRIMARY KEY (ModelType, ListPosition, ObjectType))"},
  };
  for (const Case &c : cases) {
    const auto text = SchemaCreateTableStatement(c.table, c.dialect, c.key);
    ASSERT_TRUE(text) << c.table;
    EXPECT_EQ(*text, QString::fromLatin1(c.text)) << int(c.dialect) << " " << c.table;
  }
}

TEST(SchemaText, KeysOutsideSqliteAreAddedAfterwards)
{
  EXPECT_EQ(*SchemaPrimaryKeyStatement("dbModelObject", DialectMySql,
                                       {"ModelType", "ListPosition", "ObjectType"}),
            "ALTER TABLE dbModelObject ADD  PRIMARY KEY (ModelType, ListPosition, ObjectType)");
  EXPECT_EQ(*SchemaPrimaryKeyStatement("dbUserWorking", DialectAccess, {"UserID"}),
            "ALTER TABLE dbUserWorking ADD  PRIMARY KEY (UserID)");
  // An empty statement means there is nothing left to run, since SQLite has its key already. That
  // differs from no statement at all, the answer for an unknown key column such as UserId, whose
  // last letter has the wrong case.
  EXPECT_EQ(*SchemaPrimaryKeyStatement("dbUserWorking", DialectSqlite, {"UserID"}), "");
  EXPECT_FALSE(SchemaPrimaryKeyStatement("dbUserWorking", DialectMySql, {"UserId"}));
  EXPECT_FALSE(SchemaCreateTableStatement("dbUserWorking", DialectSqlite, {"Nope"}));
}

TEST(SchemaText, LabelSizesKeepTheirBlankAndOtherColumnTexts)
{
  const QString access = *SchemaColumnList("dbObjectType", DialectAccess);
  // The label size is padded to "( 40)" while three-digit sizes are not, and these blanks are part
  // of the expected text.
  EXPECT_TRUE(access.contains(",FreeText01Label Text ( 40) NULL ,FreeText01Combo Text (250) NULL ,"));
  EXPECT_TRUE(access.contains(",FreeValue40Label Text ( 40) NULL ,FreeValue40Combo Text (150) NULL ,"));
  EXPECT_TRUE(access.startsWith("ObjectType Short  NOT NULL ,Description Text (60) NOT NULL ,"));
  EXPECT_FALSE(access.endsWith(","));
  EXPECT_TRUE(SchemaColumnList("dbObject", DialectSqlServer)->contains(",BlobImage varbinary(max)  NULL ,"));
  EXPECT_TRUE(SchemaColumnList("dbObject", DialectSqlServer2000)->contains(",BlobImage text  NULL ,"));
  EXPECT_TRUE(SchemaColumnList("dbObject", DialectOracle)->contains(",Description VARCHAR2(3900)  NULL ,"));
  EXPECT_TRUE(SchemaColumnList("dbProject", DialectAccess)->contains(",Duration Double  NULL ,"));
  EXPECT_TRUE(SchemaColumnList("dbUser", DialectMySql)->contains("UserPassword VARCHAR (255) NOT NULL ,"));
}

TEST(SchemaText, UnknownTableOrDialectBuildsNothing)
{
  // A bad table or dialect gives a missing optional or an empty list, not half a statement. The
  // lower-case dbuser counts as unknown.
  EXPECT_FALSE(SchemaCreateTableStatement("dbuser", DialectSqlite));
  EXPECT_FALSE(SchemaCreateTableStatement("dbUser", DialectNone));
  EXPECT_FALSE(SchemaCreateRepositoryStatements(7));
  EXPECT_TRUE(SchemaColumnsOf("dbUsers", DialectSqlite).empty());
  EXPECT_TRUE(SchemaIndexStatements("dbObjectOcc", DialectNone).isEmpty());
}

TEST(SchemaText, NewRepositoryIndexesTheReferenceColumns)
{
  // The number in an index name follows the order of the table's indexes, starting at 1.
  // Reordering them renames the indexes, and the join hints tested below force an index by that
  // name.
  EXPECT_EQ(SchemaIndexStatements("dbObjectOcc", DialectMySql),
            QStringList({"CREATE INDEX IX_dbObjectOcc_1 ON dbObjectOcc (ObjectID)",
                         "CREATE INDEX IX_dbObjectOcc_2 ON dbObjectOcc (ModelID)",
                         "CREATE INDEX IX_dbObjectOcc_3 ON dbObjectOcc (ObjectOccType)"}));
  const QStringList all = *SchemaCreateRepositoryStatements(DialectSqlite);
  EXPECT_EQ(all.filter(QRegularExpression("^CREATE TABLE ")).size(), 23);
  EXPECT_TRUE(all.filter(QRegularExpression("^ALTER TABLE ")).isEmpty());
  const QStringList maria = *SchemaCreateRepositoryStatements(DialectMySql);
  // One of the 23 tables has no primary key, so 22 of these statements are expected.
  EXPECT_EQ(maria.filter(QRegularExpression("^ALTER TABLE .* ADD  PRIMARY KEY")).size(), 22);
  for (const QString &s : maria)  // Oracle's 30-character limit on names
    if (s.startsWith("CREATE INDEX ")) {
      // The third word of the statement is the index name; "CREATE INDEX IX_dbObjectOcc_1 ON"
      // gives IX_dbObjectOcc_1 with 16 characters.
      EXPECT_LE(s.section(' ', 2, 2).size(), 30) << s.toStdString();
    }
}

// The index a plan names is the one the repository's statements create on
// that column: the primary key's, or the table's own by its number.
TEST(SchemaText, IndexNamesAreThoseTheRepositoryCreates)
{
  for (const kSchemaTable &t : SchemaTables()) {
    const QString table = QLatin1String(t.name);
    if (!t.primaryKey.isEmpty()) {
      // Only the first key column is asked for, because an index serves a search from its leading
      // column on.
      EXPECT_EQ(SchemaIndexName(table, t.primaryKey.first()), "PRIMARY") << t.name;
    }
    for (const QString &s : SchemaIndexStatements(table, DialectMySql)) {
      // Cuts the first indexed column out of the statement: from "ON dbObjectOcc (ModelID)" it
      // takes what follows the opening bracket, up to the closing one and the first comma, which
      // leaves ModelID.
      const QString column = s.section('(', 1).section(')', 0, 0).section(',', 0, 0).trimmed();
      EXPECT_EQ(SchemaIndexName(table, column), s.section(' ', 2, 2)) << s.toStdString();
    }
  }
  EXPECT_EQ(SchemaIndexName("dbObjectOcc", "ModelID"), "IX_dbObjectOcc_2");
  EXPECT_EQ(SchemaIndexName("dbObjectOcc", "PositionX"), "");
  EXPECT_EQ(SchemaIndexName("dbObjectOccs", "ModelID"), "");
}

// MariaDB's texts carry the join order and each table's index; the other
// dialects' stay as written, and so does a MariaDB text without its plan.
TEST(JoinPlan, WordsOnMariaDbOnly)
{
  const kJoinPlan maria(DialectMySql), lite(DialectSqlite);
  const QString written = QStringLiteral("dbObject, dbObjectOcc O");
  // An entry names a table, the column whose index is wanted and, where one is used, the alias.
  // The entries stand in join order, here dbObjectOcc before dbObject, the reverse of the written
  // text.
  const std::initializer_list<kJoinPlan::Entry> planned = {{"dbObjectOcc", "ModelID", "O"}, {"dbObject", "ObjectID"}};
  EXPECT_EQ(lite.Tables(written, planned), written);
  EXPECT_EQ(lite.InOrder(), "");
  EXPECT_EQ(lite.Table("dbObject", "ModelIDChild", "o"), "dbObject o");
  const QString sql = QStringLiteral("SELECT DISTINCT ") + maria.InOrder() + QStringLiteral("O.ModelID FROM ") +
                      maria.Tables(written, planned) + QStringLiteral(" WHERE O.ModelID = ?");
  // STRAIGHT_JOIN makes MariaDB join in the order of the table list, so that list has to be
  // rebuilt in plan order for the hint to be of use.
  EXPECT_EQ(sql, "SELECT DISTINCT STRAIGHT_JOIN O.ModelID FROM dbObjectOcc O FORCE INDEX (IX_dbObjectOcc_2),"
                 " dbObject FORCE INDEX (PRIMARY) WHERE O.ModelID = ?");
  // Unplanned takes out both kinds of hint but keeps the plan's table order, so its result is not
  // the text first written.
  EXPECT_EQ(kJoinPlan::Unplanned(sql), "SELECT DISTINCT O.ModelID FROM dbObjectOcc O, dbObject WHERE O.ModelID = ?");
  EXPECT_EQ(maria.Table("dbObject", "ModelIDChild", "o"), "dbObject o FORCE INDEX (IX_dbObject_3)");
}

TEST(SchemaText, CustomPropertyAddersAsTheUpgradeRunsThem)
{
  // The range 21 to 40 has 20 numbers with three statements each, for the label, the combo and the
  // column in dbObject, hence 60. Number 40 therefore ends at index 59.
  const auto text = FreeTextColumnStatements(21, 40, DialectAccess);
  const auto value = FreeValueColumnStatements(21, 40, DialectAccess);
  ASSERT_EQ(text.size(), 60);
  ASSERT_EQ(value.size(), 60);
  // On Access the upgrade adds this label with 250 characters, while the schema's own size for it
  // is 40, so an upgraded table can hold longer labels than a new one.
  EXPECT_EQ(text[0].statement, "ALTER TABLE dbObjectType ADD FreeText21Label  Text (250) NULL");
  EXPECT_EQ(text[1].statement, "ALTER TABLE dbObjectType ADD FreeText21Combo  Text (250) NULL");
  EXPECT_EQ(text[2].statement, "ALTER TABLE dbObject     ADD FreeText21 Text (250) NULL");
  EXPECT_EQ(value[2].statement, "ALTER TABLE dbObject     ADD FreeValue21 Currency  NULL");
  EXPECT_EQ(value[59].column, "FreeValue40");
  // 64 characters of up to four bytes make 256 bytes, enough for InnoDB to move the value out of
  // the row; the CHECK then keeps the limit at 40 characters.
  const auto maria = FreeValueColumnStatements(21, 21, DialectMySql);
  // MariaDB: a label may live outside the row; its size is a check.
  EXPECT_EQ(maria[0].statement,
            "ALTER TABLE dbObjectType ADD FreeValue21Label VARCHAR(64) NULL CHECK (CHAR_LENGTH(FreeValue21Label) <= 40) ");
  EXPECT_EQ(maria[1].statement, "ALTER TABLE dbObjectType ADD FreeValue21Combo  VARCHAR (150) NULL");
  EXPECT_EQ(maria[2].statement, "ALTER TABLE dbObject     ADD FreeValue21 NUMERIC(24,4)  NULL");
  EXPECT_EQ(FreeTextColumnStatements(21, 21, DialectMySql)[1].statement,
            "ALTER TABLE dbObjectType ADD FreeText21Combo  VARCHAR (250) NULL");
  // Every added column is a schema column; low numbers get two digits.
  for (const auto &a : text + value)
    EXPECT_TRUE(SchemaHasColumn(a.table, a.column, DialectAccess)) << a.column.toStdString();
  EXPECT_EQ(FreeTextColumnStatements(5, 5, DialectAccess)[0].column, "FreeText05Label");
  // Numbers 11 to 20 belong to no column, and a range that runs backwards has no members, so both
  // give an empty list.
  EXPECT_TRUE(FreeTextColumnStatements(11, 20, DialectAccess).isEmpty());
  EXPECT_TRUE(FreeTextColumnStatements(40, 21, DialectAccess).isEmpty());
  EXPECT_TRUE(FreeTextColumnStatements(21, 40, DialectNone).isEmpty());
}

TEST(SchemaText, UpgradeColumnListsMatchTheSchema)
{
  // Ten columns of dbObjectOcc come first, then the 15 from Right31 to Right45: 10 + 15 = 25, with
  // the last one at index 24.
  const auto c480 = SchemaColumnsAddedFor480(DialectAccess);
  ASSERT_EQ(c480.size(), 25);
  EXPECT_EQ(c480[0].statement, "ALTER TABLE dbObjectOcc ADD ColorLaneHead  Integer  NULL");
  EXPECT_EQ(c480[5].statement, "ALTER TABLE dbObjectOcc ADD FontName  Text (250) NULL");
  EXPECT_EQ(c480[9].statement, "ALTER TABLE dbObjectOcc ADD NamePosition  Short  NULL");
  // The upgrade adds the rights as NULL while a new repository declares them NOT NULL, so a
  // profile in an upgraded database can hold NULL here.
  EXPECT_EQ(c480[10].statement, "ALTER TABLE dbUserProfile ADD Right31  Short  NULL");
  EXPECT_EQ(c480[24].column, "Right45");
  const auto c490 = SchemaColumnsAddedFor490(DialectAccess);
  ASSERT_EQ(c490.size(), 4);
  EXPECT_EQ(c490[0].statement, "ALTER TABLE dbObjectType ADD Color  Integer  NULL");
  EXPECT_EQ(c490[3].column, "Draw3D");
  const auto pw = SchemaColumnsAddedForPasswordChange(DialectMySql);
  ASSERT_EQ(pw.size(), 1);
  EXPECT_EQ(pw[0].statement, "ALTER TABLE dbUser ADD PasswordChangeRequested  SMALLINT  NULL");
  for (const auto &a : c480 + c490 + pw)
    EXPECT_TRUE(SchemaHasColumn(a.table, a.column, DialectSqlite)) << a.column.toStdString();
}

// ---------------------------------------------------------------- on a database

namespace {

// One shape for what the two catalogues report, so that most comparisons need not ask which
// backend they run on.
struct DbColumn {
  QString name;
  bool notNull;
  QString type;   // declared type (SQLite) or column type (MariaDB)
  int width;      // character width on MariaDB, -1 elsewhere
  bool key;
};

// Opens an empty database for the dialect given as parameter. Tables() and Columns() read the
// database's own catalogue rather than the schema data, which keeps the comparison from testing
// the schema against itself.
class SchemaOnDatabase : public ::testing::TestWithParam<unsigned char> {
 protected:
  void SetUp() override
  {
    dialect = GetParam();
    conn = QStringLiteral("schema-%1").arg(int(dialect));
    if (dialect == DialectSqlite) {
      db = zorvtest::OpenFreshSqliteFile(conn);
    } else {
      // GTEST_SKIP returns from SetUp before a connection is opened, and gtest then leaves out the
      // test body, so a run without the server still covers SQLite.
      if (!zorvtest::TestMariaDb())
        GTEST_SKIP() << "no test MariaDB server";
      db = zorvtest::OpenFreshMariaDbSchema(conn, QStringLiteral("zorv_reposchema_build"));
    }
    ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
  }

  QStringList Tables()
  {
    QStringList out;
    QSqlQuery q(db);
    q.exec(dialect == DialectSqlite
               ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")
               : QStringLiteral("SELECT TABLE_NAME FROM information_schema.tables "
                                "WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME"));
    while (q.next())
      out << q.value(0).toString();
    return out;
  }

  QList<DbColumn> Columns(const QString &table)
  {
    QList<DbColumn> out;
    QSqlQuery q(db);
    if (dialect == DialectSqlite) {
      EXPECT_TRUE(q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)));
      while (q.next())
        out.append({q.value(1).toString(), q.value(3).toInt() == 1, q.value(2).toString(), -1,
                    q.value(5).toInt() > 0});
    } else {
      q.prepare(QStringLiteral(
          "SELECT COLUMN_NAME, IS_NULLABLE, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, COLUMN_KEY "
          "FROM information_schema.columns WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
          "ORDER BY ORDINAL_POSITION"));
      q.addBindValue(table);
      EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
      // CHARACTER_MAXIMUM_LENGTH is NULL for types without characters and becomes -1, the value
      // SQLite columns carry too.
      while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString() == "NO", q.value(2).toString(),
                    q.value(3).isNull() ? -1 : q.value(3).toInt(), q.value(4).toString() == "PRI"});
    }
    return out;
  }

  // On failure, failed receives the text of the statement that did not run and error the reason.
  // Either may be left null.
  bool Create(QString *failed = nullptr, QString *error = nullptr)
  {
    return CreateRepositorySchema(db, dialect, failed, error);
  }

  unsigned char dialect = DialectSqlite;
  QString conn;
  QSqlDatabase db;
};

}  // namespace

TEST_P(SchemaOnDatabase, CreatedTablesMatchTheColumnLists)
{
  QString failed, error;
  ASSERT_TRUE(Create(&failed, &error)) << failed.toStdString() << "\n" << error.toStdString();
  QStringList expectedTables = SchemaTableNames();
  expectedTables.sort();
  EXPECT_EQ(Tables(), expectedTables);

  int total = 0;
  for (const kSchemaTable &t : SchemaTables()) {
    const QString table = QString::fromLatin1(t.name);
    const auto want = SchemaColumnsOf(table, dialect);
    const auto got = Columns(table);
    total += got.size();
    // This has to be fatal, since want is read below with the indexes of got.
    ASSERT_EQ(got.size(), qsizetype(want.size())) << t.name;
    QStringList keys;
    for (qsizetype i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, QString::fromLatin1(want[i].name)) << t.name << " #" << i;
      EXPECT_EQ(got[i].notNull, want[i].notNull) << t.name << "." << want[i].name;
      if (dialect == DialectMySql && want[i].role == kColumnRole::Varchar) {
        // The labels kept outside the row are wider; a check holds their size.
        const int width = SchemaStoresOffPage(table, QString::fromLatin1(want[i].name), dialect) ? kSchemaOffPageSize
                                                                                                 : want[i].size;
        EXPECT_EQ(got[i].width, width) << t.name << "." << want[i].name;
      }
      // Key columns are gathered in table order, so the comparison below also needs each primary
      // key to be listed in that order.
      if (got[i].key)
        keys << got[i].name;
    }
    EXPECT_EQ(keys, t.primaryKey) << t.name;
  }
  EXPECT_EQ(total, kSchemaColumnCount);

  // The password column takes a hash; the release column has its dialect's name.
  for (const DbColumn &c : Columns("dbUser"))
    if (c.name == "UserPassword") {
      if (dialect == DialectSqlite)
        EXPECT_EQ(c.type, "TEXT (255)");
      else
        EXPECT_EQ(c.width, 255);
    }
  EXPECT_EQ(Columns("dbObject")[25].name, ReleaseColumnNameFor(dialect));
}

TEST_P(SchemaOnDatabase, OccurrenceTypeAndReferenceColumnsAreIndexed)
{
  ASSERT_TRUE(Create());
  QSqlQuery q(db);
  QStringList indexed;
  if (dialect == DialectSqlite) {
    // The index SQLite makes for a primary key has no SQL text, so the NULL test leaves just those
    // made by CREATE INDEX. The MariaDB query drops the key by its name PRIMARY instead.
    ASSERT_TRUE(q.exec("SELECT ii.name FROM sqlite_master m, pragma_index_info(m.name) ii "
                       "WHERE m.type = 'index' AND m.tbl_name = 'dbObjectOcc' AND m.sql IS NOT NULL"));
  } else {
    ASSERT_TRUE(q.exec("SELECT COLUMN_NAME FROM information_schema.statistics WHERE TABLE_SCHEMA = "
                       "DATABASE() AND TABLE_NAME = 'dbObjectOcc' AND INDEX_NAME <> 'PRIMARY'"));
  }
  while (q.next())
    indexed << q.value(0).toString();
  indexed.sort();
  EXPECT_EQ(indexed, QStringList({"ModelID", "ObjectID", "ObjectOccType"}));
}

TEST_P(SchemaOnDatabase, LongTextAndVarcharKeepValuesExactly)
{
  ASSERT_TRUE(Create());
  QSqlQuery q(db);
  // The values look like numbers because a column with numeric affinity in SQLite would turn
  // '0123' into 123 and '1.50' into 1.5.
  ASSERT_TRUE(q.exec("INSERT INTO dbActionLog (ActionID, ActionDate, ActionUser, ActionTitle, "
                     "Description) VALUES ('0123', '2024-03-15 14:05:09', '007', '1.50', '0123')"))
      << q.lastError().text().toStdString();
  ASSERT_TRUE(q.exec("SELECT ActionID, ActionUser, ActionTitle, Description FROM dbActionLog"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "0123");
  EXPECT_EQ(q.value(1).toString(), "007");
  EXPECT_EQ(q.value(2).toString(), "1.50");
  EXPECT_EQ(q.value(3).toString(), "0123");
  if (dialect == DialectSqlite) {
    ASSERT_TRUE(q.exec("SELECT typeof(Description) FROM dbActionLog"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "text");
  }
}

TEST_P(SchemaOnDatabase, PrimaryKeyRefusesASecondSessionRowForAUser)
{
  ASSERT_TRUE(Create());
  QSqlQuery q(db);
  const QString row = "INSERT INTO dbUserWorking (UserID, DateStart, DateLast, ClientComputer, "
                      "ClientHID) VALUES ('ana', '2024-01-01 00:00:00', '2024-01-01 00:00:00', 'pc', 'h')";
  ASSERT_TRUE(q.exec(row)) << q.lastError().text().toStdString();
  EXPECT_FALSE(q.exec(row));
}

TEST_P(SchemaOnDatabase, SecondCreateFailsAndLeavesTheRepositoryAsItWas)
{
  ASSERT_TRUE(Create());
  QSqlQuery q(db);
  ASSERT_TRUE(q.exec("INSERT INTO dbUser (UserID, UserPassword, FullName) VALUES ('ana', 'x', 'Ana')"));
  const QStringList before = Tables();

  QString failed, error;
  EXPECT_FALSE(Create(&failed, &error));
  // dbProjectStatus is the first table in the schema's order, so a repeated create stops before it
  // has made anything it would have to undo.
  EXPECT_TRUE(failed.startsWith("CREATE TABLE dbProjectStatus(")) << failed.toStdString();
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(Tables(), before);
  ASSERT_TRUE(q.exec("SELECT FullName FROM dbUser WHERE UserID = 'ana'"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "Ana");
  // The connection is still usable for a new transaction.
  EXPECT_TRUE(db.transaction());
  EXPECT_TRUE(db.rollback());
}

TEST_P(SchemaOnDatabase, FailurePartWayLeavesNoTableBehind)
{
  QSqlQuery q(db);
  // A one-column dbObject makes the create fail in the middle, as twelve tables stand before it in
  // the schema's order. Those must be gone afterwards, although MariaDB commits each CREATE TABLE
  // implicitly and a rollback there cannot remove them. The table that was there already has to
  // stay.
  ASSERT_TRUE(q.exec("CREATE TABLE dbObject (Other INTEGER)"));
  QString failed;
  EXPECT_FALSE(Create(&failed));
  EXPECT_TRUE(failed.startsWith("CREATE TABLE dbObject(")) << failed.toStdString();
  EXPECT_EQ(Tables(), QStringList({"dbObject"}));
}

TEST_P(SchemaOnDatabase, WrongDialectForTheDriverIsRefused)
{
  QString error;
  // A dialect that does not belong to the connection's driver is refused before a table is made;
  // Oracle is wrong for both backends.
  EXPECT_FALSE(CreateRepositorySchema(
      db, dialect == DialectSqlite ? DialectMySql : DialectSqlite, nullptr, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(CreateRepositorySchema(db, DialectOracle, nullptr, &error));
  EXPECT_TRUE(Tables().isEmpty());
}

TEST_P(SchemaOnDatabase, UpgradeStatementsRunOnAnOlderShape)
{
  // The 4.7x shape of the touched tables, reduced to their identifying column.
  QSqlQuery q(db);
  ASSERT_TRUE(q.exec("CREATE TABLE dbObjectOcc (ObjectOccID VARCHAR(40) NOT NULL)"));
  ASSERT_TRUE(q.exec("CREATE TABLE dbUserProfile (UserProfile VARCHAR(40) NOT NULL)"));
  ASSERT_TRUE(q.exec("CREATE TABLE dbObjectType (ObjectType SMALLINT NOT NULL)"));
  ASSERT_TRUE(q.exec("CREATE TABLE dbObject (ObjectID VARCHAR(40) NOT NULL)"));
  ASSERT_TRUE(q.exec("CREATE TABLE dbUser (UserID VARCHAR(40) NOT NULL)"));
  if (dialect == DialectMySql) {
    // With strict mode on, InnoDB refuses a definition whose row could grow past its limit; with
    // it off it only warns, so the many added columns can go through.
    ASSERT_TRUE(q.exec("SET SESSION innodb_strict_mode=OFF"));
  }
  const auto all = SchemaColumnsAddedFor480(dialect) + SchemaColumnsAddedFor490(dialect) +
                   SchemaColumnsAddedForPasswordChange(dialect) +
                   FreeTextColumnStatements(21, 40, dialect) +
                   FreeValueColumnStatements(21, 40, dialect);
  for (const auto &a : all)
    EXPECT_TRUE(q.exec(a.statement)) << a.statement.toStdString() << ": "
                                     << q.lastError().text().toStdString();
  // Each count is the one starting column plus the added ones: ten for dbObjectOcc, 15 rights,
  // then for dbObjectType four and 20 * 2 labels and combos each for text and value, and 20 + 20
  // property columns in dbObject.
  EXPECT_EQ(Columns("dbObjectOcc").size(), 11);
  EXPECT_EQ(Columns("dbUserProfile").size(), 16);
  EXPECT_EQ(Columns("dbObjectType").size(), 1 + 4 + 80);
  EXPECT_EQ(Columns("dbObject").size(), 41);
}

// The returned names become part of the test names, where gtest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Backends, SchemaOnDatabase,
                         ::testing::Values(DialectSqlite, DialectMySql),
                         [](const ::testing::TestParamInfo<unsigned char> &i) {
                           return i.param == DialectSqlite ? std::string("Sqlite")
                                                           : std::string("MariaDb");
                         });

TEST(SchemaOnMariaDb, StrictModeIsRestoredAfterTheCreate)
{
  if (!zorvtest::TestMariaDb())
    GTEST_SKIP() << "no test MariaDB server";
  QSqlDatabase db = zorvtest::OpenFreshMariaDbSchema("schema-strict", "zorv_reposchema_strict");
  ASSERT_TRUE(db.isOpen());
  QSqlQuery q(db);
  // Set explicitly so that the result does not rest on the server's default; the last read must
  // show 1 even if the create switched the mode meanwhile.
  ASSERT_TRUE(q.exec("SET SESSION innodb_strict_mode=ON"));
  ASSERT_TRUE(CreateRepositorySchema(db, DialectMySql));
  ASSERT_TRUE(q.exec("SELECT @@SESSION.innodb_strict_mode"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 1);
}

// Every statement of a new repository runs under MariaDB's default strict
// mode, as a plain dump's CREATE TABLEs later do.
TEST(SchemaOnMariaDb, EveryTableIsMadeUnderTheDefaultStrictMode)
{
  if (!zorvtest::TestMariaDb())
    GTEST_SKIP() << "no test MariaDB server";
  QSqlDatabase db = zorvtest::OpenFreshMariaDbSchema("schema-strict-all", "zorv_reposchema_strict_all");
  ASSERT_TRUE(db.isOpen());
  QSqlQuery q(db);
  ASSERT_TRUE(q.exec("SET SESSION innodb_strict_mode=ON"));
  // Running the statements directly, without CreateRepositorySchema, leaves the mode set above in
  // force for each of them.
  const QStringList statements = *SchemaCreateRepositoryStatements(DialectMySql);
  for (const QString &statement : statements)
    EXPECT_TRUE(q.exec(statement)) << statement.left(60).toStdString() << ": " << q.lastError().text().toStdString();
  // A label keeps its 40 characters, four bytes each, and refuses a 41st.
  const QString wide = QString::fromUcs4(std::u32string(40, U'\U0001F600').c_str());
  // U+1F600 takes four bytes in UTF-8 and two units in a QString, so 40 of them are 160 bytes and
  // 80 units but still 40 characters. The extra x below makes 41, which would fit the wider column
  // and is refused by the CHECK.
  ASSERT_TRUE(q.exec("INSERT INTO dbObjectType (ObjectType, Description, FreeText01Label) VALUES (1, 'a', '" + wide + "')"))
      << q.lastError().text().toStdString();
  EXPECT_FALSE(q.exec("INSERT INTO dbObjectType (ObjectType, Description, FreeText01Label) VALUES (2, 'b', '" + wide +
                      "x')"));
  ASSERT_TRUE(q.exec("SELECT FreeText01Label FROM dbObjectType"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(QString::fromUtf8(q.value(0).toByteArray()), wide);
}

// DDL is transactional in SQLite, so the caller's rollback takes the whole schema away, provided
// the create does not commit by itself. The count of 0 covers indexes too, as sqlite_master lists
// them with the tables.
TEST(SchemaOnSqlite, CreateJoinsTheCallersTransaction)
{
  QSqlDatabase db = zorvtest::OpenFreshSqliteFile("schema-tx");
  ASSERT_TRUE(db.transaction());
  ASSERT_TRUE(CreateRepositorySchema(db, DialectSqlite));
  ASSERT_TRUE(db.rollback());
  QSqlQuery q(db);
  ASSERT_TRUE(q.exec("SELECT count(*) FROM sqlite_master"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 0);
}
