/*
 * Runs the type writers through their public one-argument form against a real database and reads
 * the tables back with plain SELECTs. The expected contents come from the same seed row lists the
 * writers use, turned into rows by the Default functions and tied to a writer, a table and its
 * columns in kTables. Stored and AsTexts bring both sides into one order and one form, so a test
 * compares whole tables at once. CountersOf reads what the last writer left in the database
 * object: rows handled, inserted, failed inserts, updated, failed updates, in that order. The
 * later tests break a read or a commit with a special runner, or wrap the writers in a caller's
 * transaction, to see what survives.
 */
#include <gtest/gtest.h>

#include <QProgressBar>

#include "seeddata.h"
#include "seedprogress.h"
#include "seedrowwriter.h"
#include "seedtestutil.h"
#include "seedtypewriters.h"

// The type writers on a real repository (SQLite always, MariaDB when the
// test server runs): empty tables, tables holding changed defaults and rows
// of the user's own, keys held twice, and failures that must leave nothing.

using seedtest::Backend;
using seedtest::Counters;
using seedtest::CountersOf;
using seedtest::Repository;
using seedtest::Utf8;

namespace {

// The default rows of each table as the database should hold them, in key order.
QList<QVariantList> DefaultDimensionTypes()
{
  // The values must stand in the order of the Columns text in kTables, because Stored compares
  // them position by position. The same holds for the four functions below.
  QList<QVariantList> out;
  for (const auto &r : SeedDimensionTypeRows())
    out << QVariantList{r.DimensionType, Utf8(r.Description), r.ListPosition};
  return out;
}
QList<QVariantList> DefaultModelTypes()
{
  QList<QVariantList> out;
  for (const auto &r : SeedModelTypeRows())
    out << QVariantList{r.ModelType, Utf8(r.Description), r.AvailableSinceLevelOne, r.AutoHeader, r.ListPosition};
  return out;
}
QList<QVariantList> DefaultConnectorTypes()
{
  QList<QVariantList> out;
  for (const auto &r : SeedConnectorTypeRows())
    out << QVariantList{r.ConnectorType, Utf8(r.Description), r.LineStyle, r.ArrowOrigin, r.ArrowDestiny};
  return out;
}
QList<QVariantList> DefaultObjectTypes()
{
  QList<QVariantList> out;
  // Nineteen values, matching the nineteen names in the dbObjectType entry. A column added to the
  // writer has to be added here and in kTables at the same place, otherwise later values are
  // compared with the wrong column.
  for (const auto &r : SeedObjectTypeRows())
    out << QVariantList{r.ObjectType,     Utf8(r.Description), r.SizeX,         r.SizeY,
                        r.ColorR,         r.ColorG,            r.ColorB,        r.NameUniqueness,
                        r.NameAutobreak,  r.DrawShadow,        r.Draw3D,        r.DimensionType,
                        r.ListPosition,   Utf8(r.VisioStencilName), Utf8(r.VisioStencilAlternative),
                        r.TabExecution,   r.TabTimes,          r.TabCosts,      r.TabLinks};
  return out;
}
QList<QVariantList> DefaultAlternatives()
{
  QList<QVariantList> out;
  // The first two values together form the key; ObjectType alone repeats, as in 191/190 and
  // 191/192.
  for (const auto &r : SeedObjectTypeAlternativeRows())
    out << QVariantList{r.ObjectType, r.ObjectTypeAlternative, r.ListPosition};
  return out;
}

// One writer with everything needed to check its table. The order of the entries in kTables
// matters, since tests add up progress along it and index a parallel list of conditions with it.
struct TableCase {
  const char *Table;
  // The pointer type takes the database alone, which selects the writer's overload that makes its
  // own runner; tests that need a failing runner call the two-argument overload directly.
  bool (*Run)(kClassZorvDatabase &);
  QList<QVariantList> (*Defaults)();
  const char *Columns;  // the writer's columns, key first
  // With 2 the key is ObjectType plus ObjectTypeAlternative. The refill test also uses this value
  // to recognise the one table that its writer empties first.
  int KeyCount;
};

const TableCase kTables[] = {
    {"dbDimensionType", SeedDimensionTypes, DefaultDimensionTypes, "DimensionType, Description, ListPosition", 1},
    {"dbModelType", SeedModelTypes, DefaultModelTypes,
     "ModelType, Description, AvailableSinceLevelOne, AutoHeader, ListPosition", 1},
    {"dbConnectorType", SeedConnectorTypes, DefaultConnectorTypes,
     "ConnectorType, Description, LineStyle, ArrowOrigin, ArrowDestiny", 1},
    {"dbObjectType", SeedObjectTypes, DefaultObjectTypes,
     "ObjectType, Description, SizeX, SizeY, ColorR, ColorG, ColorB, NameUniqueness, NameAutobreak, DrawShadow, "
     "Draw3D, DimensionType, ListPosition, VisioStencilName, VisioStencilAlternative, TabExecution, TabTimes, "
     "TabCosts, TabLinks",
     1},
    {"dbObjectTypeAlternative", SeedObjectTypeAlternatives, DefaultAlternatives,
     "ObjectType, ObjectTypeAlternative, ListPosition", 2},
};

// Values compared as texts, so that a SMALLINT read back as int or qlonglong matches.
QList<QStringList> AsTexts(QList<QVariantList> rows)
{
  // The default lists are in writing order, not key order (dimension type 16 comes before 13), so
  // both sides are sorted here. The second value breaks ties for the pair table. In the other
  // tables it is a description, and it is looked at only when two rows share a key.
  std::sort(rows.begin(), rows.end(), [](const QVariantList &a, const QVariantList &b) {
    return a.at(0).toInt() != b.at(0).toInt() ? a.at(0).toInt() < b.at(0).toInt() : a.at(1).toInt() < b.at(1).toInt();
  });
  QList<QStringList> out;
  for (const QVariantList &row : rows) {
    QStringList texts;
    // NULL gets a text of its own because a null QVariant would otherwise turn into an empty
    // string, and a column that wrongly holds NULL would then equal one holding an empty text.
    for (const QVariant &v : row)
      texts << (v.isNull() ? QStringLiteral("<NULL>") : v.toString());
    out << texts;
  }
  return out;
}

QList<QStringList> Stored(Repository &repo, const TableCase &t, const QString &where = QString())
{
  // For a single key the part of Columns before the first comma is the key, for example
  // "ModelType" out of "ModelType, Description, ...".
  const QString keys = t.KeyCount == 2 ? QStringLiteral("ObjectType, ObjectTypeAlternative")
                                       : QString::fromLatin1(t.Columns).section(',', 0, 0);
  // The condition is pasted in without the word WHERE, and an empty one leaves the clause out
  // altogether, so a caller can pass "" to mean the whole table.
  return AsTexts(repo.Rows(QStringLiteral("SELECT ") + QLatin1String(t.Columns) + QStringLiteral(" FROM ") +
                           QLatin1String(t.Table) + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) +
                           QStringLiteral(" ORDER BY ") + keys));
}

// Each TEST_P on this fixture runs once per backend listed in the INSTANTIATE_TEST_SUITE_P at the
// end, with the backend as GetParam().
class SeedTypeWritersOnDatabase : public testing::TestWithParam<Backend> {};

}  // namespace

TEST_P(SeedTypeWritersOnDatabase, EmptyTablesGetEveryDefaultRowInserted)
{
  Repository repo(QStringLiteral("type_empty"));
  SEEDTEST_OPEN(repo, GetParam());
  QProgressBar bar;
  // The bar is started once, before the loop, and then shared by all five writers. Its value
  // therefore keeps growing from writer to writer, while the counters start again with each.
  StartSeedProgress(repo.db, &bar, 100000, 0, 0);
  int steps = 0;
  for (const TableCase &t : kTables) {
    SCOPED_TRACE(t.Table);
    ASSERT_TRUE(t.Run(repo.db)) << repo.db.LastError.toStdString();
    const int n = int(t.Defaults().size());
    EXPECT_EQ(CountersOf(repo.db), (Counters{n, n, 0, 0, 0}));
    EXPECT_EQ(Stored(repo, t), AsTexts(t.Defaults()));
    // With one step per row the bar must show 20, 62, 288, 466 and finally 1262 after the five
    // tables.
    steps += n;
    EXPECT_EQ(bar.value(), steps);
  }
  // Texts arrive exactly: CR LF inside, blanks before it kept.
  EXPECT_EQ(repo.Value("SELECT Description FROM dbObjectType WHERE ObjectType = 5").toString(),
            QStringLiteral("Processo\r\ninicial"));
  // A blank stands before each line break here. Trimming line ends or changing CR LF to LF on the
  // way to the database would make this fail.
  EXPECT_EQ(repo.Value("SELECT Description FROM dbObjectType WHERE ObjectType = 58").toString(),
            QString::fromUtf8("Regra \r\nde \r\nnegócio"));
  // New rows have no colour values and no custom properties.
  EXPECT_EQ(repo.Count("dbObjectType", "Color IS NULL AND BorderColor IS NULL AND ColorLaneHead IS NULL AND "
                                       "FreeText01Label IS NULL AND FreeValue40Combo IS NULL"),
            178);
  // Code 69 is a gap in the default connector types; the next test relies on that gap to add a
  // connector type of the user's own.
  EXPECT_EQ(repo.Count("dbConnectorType", "ConnectorType = 69"), 0);
  EXPECT_EQ(repo.Value("SELECT Description FROM dbConnectorType WHERE ConnectorType = 1").toString(), "---");
}

TEST_P(SeedTypeWritersOnDatabase, ChangedDefaultsAreSetBackAndOtherRowsStay)
{
  Repository repo(QStringLiteral("type_refill"));
  SEEDTEST_OPEN(repo, GetParam());
  for (const TableCase &t : kTables)
    ASSERT_TRUE(t.Run(repo.db)) << repo.db.LastError.toStdString();

  // The user changed every default and added types of their own.
  repo.Exec("UPDATE dbDimensionType SET Description = 'x', ListPosition = 1");
  // The UPDATEs have no WHERE and run before the user's rows are inserted, so they spoil each
  // default row without touching the rows that must stay as they are.
  repo.Exec("UPDATE dbModelType SET Description = 'x', AvailableSinceLevelOne = 1, AutoHeader = 1, ListPosition = 1");
  repo.Exec("UPDATE dbConnectorType SET Description = 'x', LineStyle = 1, ArrowOrigin = 1, ArrowDestiny = 0");
  // This changes two sorts of columns: those the writer sets back, and those outside its column
  // list. Among the latter the colours must survive while the custom properties must be cleared,
  // which is checked separately below. The FreeText and FreeValue columns are samples from both
  // number ranges, 01 to 10 and 21 to 40.
  repo.Exec("UPDATE dbObjectType SET Description = 'x', SizeX = 1, SizeY = 1, ColorR = 1, ColorG = 1, ColorB = 1, "
            "NameUniqueness = 0, NameAutobreak = 0, DrawShadow = 0, Draw3D = 0, DimensionType = 99, "
            "ListPosition = 1, VisioStencilName = 'v', VisioStencilAlternative = NULL, TabExecution = 0, "
            "TabTimes = 0, TabCosts = 0, TabLinks = 0, Color = 4242, BorderColor = 17, ColorLaneHead = 18, "
            "FreeText01Label = 'a', FreeText10Combo = 'b', FreeText21Label = 'c', FreeValue05Label = 'd', "
            "FreeValue40Combo = 'e'");
  repo.Exec("UPDATE dbObjectTypeAlternative SET ListPosition = 99");
  // The keys 236, 251, 69 and 247 are not among the defaults. If one of them became a default, the
  // writer would update that row and the checks on the user's rows would fail. The alternatives
  // get no such row, because their writer deletes the whole table.
  repo.Exec("INSERT INTO dbDimensionType (DimensionType, Description, ListPosition) VALUES (236, 'Minha', 5)");
  repo.Exec("INSERT INTO dbModelType (ModelType, Description) VALUES (251, 'Meu modelo')");
  repo.Exec("INSERT INTO dbConnectorType (ConnectorType, Description, LineStyle) VALUES (69, 'meu', 1)");
  repo.Exec("INSERT INTO dbObjectType (ObjectType, Description, FreeText01Label, FreeValue21Combo) "
            "VALUES (247, 'Meu tipo', 'Rótulo', '1;2')");

  for (const TableCase &t : kTables) {
    SCOPED_TRACE(t.Table);
    ASSERT_TRUE(t.Run(repo.db)) << repo.db.LastError.toStdString();
    // The row count n is the number of default rows, not of rows in the table, so the user's extra
    // row does not show up in the counters.
    const int n = int(t.Defaults().size());
    // The alternatives were emptied first, so they are inserted again.
    EXPECT_EQ(CountersOf(repo.db), t.KeyCount == 2 ? (Counters{n, n, 0, 0, 0}) : (Counters{n, 0, 0, n, 0}));
  }
  // Runs parallel to kTables: entry i leaves out the user's row of table i. The last one is empty
  // because the alternatives hold no extra row.
  const QString notOwn[] = {"DimensionType <> 236", "ModelType <> 251", "ConnectorType <> 69", "ObjectType <> 247",
                            ""};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Stored(repo, kTables[i], notOwn[i]), AsTexts(kTables[i].Defaults())) << kTables[i].Table;

  // The updated object types lost their custom properties but kept their colours.
  EXPECT_EQ(repo.Count("dbObjectType", "ObjectType <> 247 AND FreeText01Label IS NULL AND FreeText10Combo IS NULL "
                                       "AND FreeText21Label IS NULL AND FreeValue05Label IS NULL AND "
                                       "FreeValue40Combo IS NULL AND Color = 4242 AND BorderColor = 17 AND "
                                       "ColorLaneHead = 18"),
            178);
  // The user's own rows are untouched.
  EXPECT_EQ(repo.Rows("SELECT Description, ListPosition FROM dbDimensionType WHERE DimensionType = 236"),
            (QList<QVariantList>{{QStringLiteral("Minha"), 5}}));
  EXPECT_EQ(repo.Value("SELECT Description FROM dbModelType WHERE ModelType = 251").toString(), "Meu modelo");
  EXPECT_EQ(repo.Value("SELECT LineStyle FROM dbConnectorType WHERE ConnectorType = 69").toInt(), 1);
  EXPECT_EQ(repo.Rows("SELECT Description, FreeText01Label, FreeValue21Combo FROM dbObjectType WHERE ObjectType = 247"),
            (QList<QVariantList>{{QStringLiteral("Meu tipo"), QString::fromUtf8("Rótulo"), QStringLiteral("1;2")}}));
}

TEST_P(SeedTypeWritersOnDatabase, AlternativesEndWithExactlyTheDefaultPairs)
{
  Repository repo(QStringLiteral("type_alt"));
  SEEDTEST_OPEN(repo, GetParam());
  // Two rows to be replaced: 5/7 is not a default pair and must vanish, while 191/190 is one but
  // has position 4 instead of 1.
  repo.Exec("INSERT INTO dbObjectTypeAlternative (ObjectType, ObjectTypeAlternative, ListPosition) VALUES (5, 7, 9)");
  repo.Exec("INSERT INTO dbObjectTypeAlternative (ObjectType, ObjectTypeAlternative, ListPosition) VALUES (191, 190, 4)");
  ASSERT_TRUE(SeedObjectTypeAlternatives(repo.db)) << repo.db.LastError.toStdString();
  // All 796 count as inserted, even 191/190 which was there before, because the DELETE comes ahead
  // of the read of the keys.
  EXPECT_EQ(CountersOf(repo.db), (Counters{796, 796, 0, 0, 0}));
  EXPECT_EQ(repo.Count("dbObjectTypeAlternative"), 796);
  EXPECT_EQ(repo.Count("dbObjectTypeAlternative", "ObjectType = 5 AND ObjectTypeAlternative = 7"), 0);
  // Type 191 is offered its six neighbours and 190, but not itself, with positions running from 1
  // to 7 without a gap.
  EXPECT_EQ(repo.Rows("SELECT ObjectTypeAlternative, ListPosition FROM dbObjectTypeAlternative WHERE ObjectType = 191 "
                      "ORDER BY ListPosition"),
            (QList<QVariantList>{{190, 1}, {192, 2}, {193, 3}, {194, 4}, {195, 5}, {196, 6}, {197, 7}}));
}

TEST_P(SeedTypeWritersOnDatabase, AKeyHeldTwiceHasBothRowsSetBack)
{
  Repository repo(QStringLiteral("type_dup"));
  SEEDTEST_OPEN(repo, GetParam());
  // Older repositories have no primary key on the type tables.
  ASSERT_TRUE(repo.DropKey("dbDimensionType"));
  // Without the key dropped, the second INSERT of type 5 below would be refused and there would be
  // no duplicate to test.
  ASSERT_TRUE(repo.DropKey("dbObjectType"));
  repo.Exec("INSERT INTO dbDimensionType (DimensionType, Description, ListPosition) VALUES (10, 'a', 1)");
  repo.Exec("INSERT INTO dbDimensionType (DimensionType, Description, ListPosition) VALUES (10, 'b', 2)");
  repo.Exec("INSERT INTO dbObjectType (ObjectType, Description, FreeText01Label) VALUES (5, 'a', 'x')");
  repo.Exec("INSERT INTO dbObjectType (ObjectType, Description, FreeText01Label) VALUES (5, 'b', 'y')");

  ASSERT_TRUE(SeedDimensionTypes(repo.db)) << repo.db.LastError.toStdString();
  // The counters count default rows, not table rows: key 10 takes one UPDATE that reaches both of
  // its rows, so 19 inserted and 1 updated make 20.
  EXPECT_EQ(CountersOf(repo.db), (Counters{20, 19, 0, 1, 0}));
  EXPECT_EQ(repo.Rows("SELECT Description, ListPosition FROM dbDimensionType WHERE DimensionType = 10"),
            (QList<QVariantList>{{QStringLiteral("Macroprocessos"), 10}, {QStringLiteral("Macroprocessos"), 10}}));

  ASSERT_TRUE(SeedObjectTypes(repo.db)) << repo.db.LastError.toStdString();
  EXPECT_EQ(CountersOf(repo.db), (Counters{178, 177, 0, 1, 0}));
  EXPECT_EQ(repo.Count("dbObjectType", "ObjectType = 5"), 2);
  // Both rows must have the default size and have lost their label, which shows that the clearing
  // statement, like the update, reaches all rows of the key.
  EXPECT_EQ(repo.Count("dbObjectType", "ObjectType = 5 AND SizeX = 288 AND FreeText01Label IS NULL"), 2);
  // 177 inserted rows plus the two rows of type 5 make 179, one more than the number of defaults.
  EXPECT_EQ(repo.Count("dbObjectType"), 179);
}

TEST_P(SeedTypeWritersOnDatabase, AMissingTableEndsTheWriterWithNothingCounted)
{
  Repository repo(QStringLiteral("type_missing"));
  SEEDTEST_OPEN(repo, GetParam());
  repo.Exec("DROP TABLE dbDimensionType");
  EXPECT_FALSE(SeedDimensionTypes(repo.db));
  // The row count is set before the keys are read, so it is 20 although the read fails and no row
  // is tried.
  EXPECT_EQ(CountersOf(repo.db), (Counters{20, 0, 0, 0, 0}));
  EXPECT_FALSE(repo.db.LastError.isEmpty());
  // The connection is usable afterwards: no transaction was left open.
  ASSERT_TRUE(SeedModelTypes(repo.db)) << repo.db.LastError.toStdString();
  EXPECT_EQ(repo.Count("dbModelType"), 42);
}

TEST_P(SeedTypeWritersOnDatabase, AWriterThatFailsMidwayLeavesTheTableAsItWas)
{
  Repository repo(QStringLiteral("type_rollback"));
  SEEDTEST_OPEN(repo, GetParam());
  repo.Exec("INSERT INTO dbObjectTypeAlternative (ObjectType, ObjectTypeAlternative, ListPosition) VALUES (5, 7, 9)");
  // Fills the table so that the second block below finds each key and takes the update path, the
  // one that also clears the custom properties.
  ASSERT_TRUE(SeedObjectTypes(repo.db));
  repo.Exec("UPDATE dbObjectType SET Description = 'x', FreeText01Label = 'keep' WHERE ObjectType < 100");

  {  // The emptied alternatives come back when the read of their keys fails.
    kSeedDatabaseRunner real(repo.db);
    // The alternatives writer reads once, for the keys, and that read fails. By then its DELETE
    // has already run, so 5/7/9 can be back afterwards only through the rollback.
    seedtest::FailingReadRunner failing(real, 1);
    EXPECT_FALSE(SeedObjectTypeAlternatives(repo.db, failing));
    EXPECT_EQ(CountersOf(repo.db), (Counters{796, 0, 0, 0, 0}));
    EXPECT_EQ(repo.Rows("SELECT ObjectType, ObjectTypeAlternative, ListPosition FROM dbObjectTypeAlternative"),
              (QList<QVariantList>{{5, 7, 9}}));
  }
  {  // Updated object types and their cleared properties come back when the
     // writer's commit fails after every row was written.
    class CommitFails : public kSeedDatabaseRunner {
     public:
      using kSeedDatabaseRunner::kSeedDatabaseRunner;
      // Answers false without committing, so the transaction is still open with all its changes
      // when the writer learns of the failure and has to roll back. The other calls go to the real
      // runner.
      bool Commit() override { return false; }
    } failing(repo.db);
    EXPECT_FALSE(SeedObjectTypes(repo.db, failing));
    // The counters are not taken back by the rollback: they say 178 updated although none of it
    // was kept. A caller has to go by the returned false.
    EXPECT_EQ(repo.db.SeedUpdated, 178);
    const int changed = repo.Count("dbObjectType", "ObjectType < 100");
    // Makes sure the comparison below is not simply 0 equal to 0.
    EXPECT_GT(changed, 0);
    EXPECT_EQ(repo.Count("dbObjectType", "ObjectType < 100 AND Description = 'x' AND FreeText01Label = 'keep'"),
              changed);
  }
}

TEST_P(SeedTypeWritersOnDatabase, InsideACallersTransactionTheWritersJoinIt)
{
  Repository repo(QStringLiteral("type_nested"));
  SEEDTEST_OPEN(repo, GetParam());
  // A QSqlDatabase is a handle on a connection, so a transaction started through d covers the
  // writers, which work on the same connection.
  QSqlDatabase d = repo.connection.Database();
  // Kept when the caller commits, gone when it rolls back.
  ASSERT_TRUE(d.transaction());
  ASSERT_TRUE(SeedDimensionTypes(repo.db)) << repo.db.LastError.toStdString();
  EXPECT_EQ(repo.Count("dbDimensionType"), 20);
  // Had the writer ended the caller's transaction with its own commit, the 20 rows would outlast
  // this rollback.
  ASSERT_TRUE(d.rollback());
  EXPECT_EQ(repo.Count("dbDimensionType"), 0);
  // The second round puts two successful writers and a failing one into the same transaction, to
  // show that the failure neither undoes the work before it nor stops the caller from committing.
  ASSERT_TRUE(d.transaction());
  ASSERT_TRUE(SeedDimensionTypes(repo.db)) << repo.db.LastError.toStdString();
  ASSERT_TRUE(SeedModelTypes(repo.db)) << repo.db.LastError.toStdString();
  // A writer failing inside undoes only its own rows and answers false.
  repo.Exec("INSERT INTO dbObjectTypeAlternative (ObjectType, ObjectTypeAlternative, ListPosition) VALUES (5, 7, 9)");
  {
    kSeedDatabaseRunner real(repo.db);
    seedtest::FailingReadRunner failing(real, 1);
    EXPECT_FALSE(SeedObjectTypeAlternatives(repo.db, failing));
  }
  // This row was inserted inside the caller's transaction just before the writer emptied the
  // table. Its return shows that the writer went back to its own start and not to the start of the
  // caller's transaction.
  EXPECT_EQ(repo.Rows("SELECT ObjectType, ObjectTypeAlternative, ListPosition FROM dbObjectTypeAlternative"),
            (QList<QVariantList>{{5, 7, 9}}));
  ASSERT_TRUE(d.commit());
  EXPECT_EQ(repo.Count("dbDimensionType"), 20);
  EXPECT_EQ(repo.Count("dbModelType"), 42);
  EXPECT_EQ(repo.Count("dbObjectTypeAlternative"), 1);
}

// Values go to the database bound, never pasted into the statement: a text
// with quotes, backslashes, markers or blanks is stored as it is, by the
// INSERT and by the UPDATE of a key already there.
TEST_P(SeedTypeWritersOnDatabase, TextsAreStoredExactlyAsGiven)
{
  Repository repo(QStringLiteral("type_exact"));
  SEEDTEST_OPEN(repo, GetParam());
  // A backslash is an ordinary character in SQLite text but by default an escape in MariaDB, and a
  // question mark is a placeholder in a prepared statement. Pasted into the statement, such texts
  // would be altered on one backend or break it.
  const QString texts[] = {
      QStringLiteral("it's"),           QStringLiteral("back\\slash"), QStringLiteral("\\'"),
      QStringLiteral("'; DELETE FROM dbDimensionType; --"), QStringLiteral("  two  blanks  "),
      QStringLiteral("? and ?"),        QString::fromUtf8("Auditoría\r\nséria"),
  };
  // Builds a table by hand and passes it straight to SeedWriteRows, because the default rows do
  // not contain texts like these.
  kSeedRowTable table;
  table.Table = QStringLiteral("dbDimensionType");
  table.Columns = {QStringLiteral("DimensionType"), QStringLiteral("Description"), QStringLiteral("ListPosition")};
  int code = 0;
  // Values in braces are evaluated from left to right, so the code is raised before its second use
  // and the rows are (1, text, 1), (2, text, 2) and so on up to 7.
  for (const QString &text : texts)
    table.Rows.push_back({++code, text, code});
  // The first round finds an empty table and inserts; the second finds the codes 1 to 7 and
  // updates them, so the same texts pass through both kinds of statement.
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "updated" : "inserted");
    kSeedDatabaseRunner runner(repo.db);
    ASSERT_TRUE(SeedWriteRows(repo.db, runner, table)) << repo.db.LastError.toStdString();
    const int n = int(std::size(texts));
    EXPECT_EQ(CountersOf(repo.db), again ? (Counters{n, 0, 0, n, 0}) : (Counters{n, n, 0, 0, 0}));
    QList<QVariantList> expected;
    // Starts again at 0 so that the expected codes match the ones given to the rows above.
    code = 0;
    for (const QString &text : texts)
      expected << QVariantList{++code, text};
    EXPECT_EQ(repo.Rows("SELECT DimensionType, Description FROM dbDimensionType ORDER BY DimensionType"), expected);
    // Change them, so the second round has something to set back.
    repo.Exec("UPDATE dbDimensionType SET Description = 'x'");
  }
}

// A further backend needs an entry here to be tested; BackendName supplies the part of the test
// name that tells the runs apart.
INSTANTIATE_TEST_SUITE_P(Backends, SeedTypeWritersOnDatabase, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         seedtest::BackendName);
