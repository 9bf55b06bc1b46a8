/*
 * Runs each type writer with a RecordingRunner in place of a database and checks the log it
 * leaves: statement texts with their values, and the marks <begin>, <commit>, <rollback> and
 * <pump>. What a writer sends depends on the keys its one SELECT is told exist, so the tests steer
 * it through ReadAnswer, mostly by HoldDefaults, and make statements fail through ExecuteAnswer.
 * With no ReadAnswer set, the writers insert all their rows. Because the log is compared by
 * position and by exact text, a changed blank or a reordered statement shows up here. The counters
 * and the progress bar are checked beside the log.
 */
#include <gtest/gtest.h>

#include <QProgressBar>
#include <algorithm>
#include <QRegularExpression>

#include "seeddata.h"
#include "seedprogress.h"
#include "seedtestutil.h"
#include "seedtypewriters.h"

// What the type writers send, statement by statement, recorded without a
// database: the texts with their values, their order, the pump and the
// transaction.

using seedtest::Counters;
using seedtest::CountersOf;
using seedtest::RecordingRunner;

namespace {

using Writer = bool (*)(kClassZorvDatabase &, kSeedRunner &);

// What each writer is expected to do when it finds no keys, for the tests that loop over all five
// writers.
struct WriterCase {
  const char *Name;
  Writer Run;
  int Rows;
  // True where a DELETE goes out before the keys are read, which moves the SELECT from log
  // position 1 to 2.
  bool EmptiesFirst;
  // The row count divided by 52, rounded down: 226 gives 4, 178 gives 3 and 796 gives 15. Tables
  // shorter than 52 rows have none.
  int Pumps;  // with every row written once
};

// The type Writer picks the overload that takes a runner. These row counts are written out by
// hand, so a change to the seed rows has to be followed here and in the tests that repeat the
// numbers.
const WriterCase kWriters[] = {
    {"dimension types", SeedDimensionTypes, 20, false, 0},
    {"model types", SeedModelTypes, 42, false, 0},
    {"connector types", SeedConnectorTypes, 226, false, 4},
    {"object types", SeedObjectTypes, 178, false, 3},
    {"alternatives", SeedObjectTypeAlternatives, 796, true, 15},
};

// The statement that clears an object type's custom properties is an UPDATE too and also matches.
// Counting rows with this is therefore right only where the writer inserts.
bool IsRow(const QString &s) { return s.startsWith(QLatin1String("INSERT ")) || s.startsWith(QLatin1String("UPDATE ")); }

// The keys of the INSERTs, in order ("5" or "5/10" for two key columns).
QStringList InsertKeys(const RecordingRunner &r, int keyCount)
{
  // Takes what follows " VALUES (" and cuts it at ", ", so "(5, 10, 1)" gives "5/10" for two keys.
  // This works because the keys come first; a description further on may contain a comma itself.
  QStringList keys;
  for (const QString &s : r.Starting(QStringLiteral("INSERT ")))
    keys << s.section(QStringLiteral(" VALUES ("), 1).split(QStringLiteral(", ")).mid(0, keyCount).join(QLatin1Char('/'));
  return keys;
}

// Answers every read with the default keys, each as many times as given.
void HoldDefaults(RecordingRunner &r, int times)
{
  // The lambda holds times by value, since it is called after this function has returned. With
  // times 0 the read succeeds and finds an empty table, which is not the same as a failed read.
  r.ReadAnswer = [times](const QString &sql) {
    return std::optional<QList<QVariantList>>(seedtest::DefaultKeys(sql, times));
  };
}

}  // namespace

TEST(SeedTypeWriterStatements, FirstRowsReadCharacterForCharacter)
{
  struct Case {
    Writer Run;
    // 0 makes the writer insert and 1 makes it update, so each of the first four writers appears
    // below with both forms of its first row.
    int Found;  // rows the table holds of each default key
    QStringList Expected;  // the first statements sent after the transaction starts
  };
  // The expected clearing of type 5. Each group begins with a blank of its own, so two blanks
  // follow SET and one follows the comma between groups, while the commas inside a group have
  // none. Other tests recognise the clearing by those two blanks.
  const QString clearing5 = []() -> QString {
    QString s = QStringLiteral("UPDATE dbObjectType SET ");
    QStringList groups;
    // The numbers 11 to 20 are left out, which makes 30 groups of four columns, 120 columns in
    // all.
    for (const char *nn : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "21", "22", "23", "24",
                           "25", "26", "27", "28", "29", "30", "31", "32", "33", "34", "35", "36", "37", "38",
                           "39", "40"})
      groups << QStringLiteral(" FreeText%1Label = NULL,FreeText%1Combo = NULL,FreeValue%1Label = NULL,"
                              "FreeValue%1Combo = NULL")
                   .arg(QLatin1String(nn));
    return s + groups.join(QLatin1Char(',')) + QStringLiteral(" WHERE ObjectType = 5");
  }();
  // In an UPDATE the key columns appear only after WHERE. For the alternatives that leaves
  // ListPosition as the one column to set, with both keys in the condition. The last case answers
  // the read with keys even after the DELETE, something a real table would not do, to reach that
  // form.
  const Case cases[] = {
      {SeedDimensionTypes, 1,
       {"SELECT DimensionType FROM dbDimensionType",
        "UPDATE dbDimensionType SET Description = 'Macroprocessos', ListPosition = 10 WHERE DimensionType = 10"}},
      {SeedDimensionTypes, 0,
       {"SELECT DimensionType FROM dbDimensionType",
        "INSERT INTO dbDimensionType (DimensionType, Description, ListPosition) VALUES (10, 'Macroprocessos', 10)"}},
      {SeedModelTypes, 0,
       {"SELECT ModelType FROM dbModelType",
        QString::fromUtf8("INSERT INTO dbModelType (ModelType, Description, AvailableSinceLevelOne, AutoHeader, "
                          "ListPosition) VALUES (0, 'Tipo de modelo inválido', 0, 0, 0)")}},
      {SeedModelTypes, 1,
       {"SELECT ModelType FROM dbModelType",
        QString::fromUtf8("UPDATE dbModelType SET Description = 'Tipo de modelo inválido', AvailableSinceLevelOne = "
                          "0, AutoHeader = 0, ListPosition = 0 WHERE ModelType = 0")}},
      {SeedConnectorTypes, 0,
       {"SELECT ConnectorType FROM dbConnectorType",
        "INSERT INTO dbConnectorType (ConnectorType, Description, LineStyle, ArrowOrigin, ArrowDestiny) VALUES (0, "
        "'Indefinido', 0, 0, 0)"}},
      {SeedConnectorTypes, 1,
       {"SELECT ConnectorType FROM dbConnectorType",
        "UPDATE dbConnectorType SET Description = 'Indefinido', LineStyle = 0, ArrowOrigin = 0, ArrowDestiny = 0 "
        "WHERE ConnectorType = 0"}},
      {SeedObjectTypes, 1,
       {"SELECT ObjectType FROM dbObjectType",
        "UPDATE dbObjectType SET Description = 'Processo\r\ninicial', SizeX = 288, SizeY = 112, ColorR = 102, ColorG = "
        "255, ColorB = 153, NameUniqueness = 1, NameAutobreak = 1, DrawShadow = 1, Draw3D = 1, DimensionType = 10, "
        "ListPosition = 10, VisioStencilName = 'Process group', VisioStencilAlternative = 'Main process', "
        "TabExecution = 1, TabTimes = 1, TabCosts = 1, TabLinks = 1 WHERE ObjectType = 5",
        clearing5}},
      {SeedObjectTypes, 0,
       {"SELECT ObjectType FROM dbObjectType",
        "INSERT INTO dbObjectType (ObjectType, Description, SizeX, SizeY, ColorR, ColorG, ColorB, NameUniqueness, "
        "NameAutobreak, DrawShadow, Draw3D, DimensionType, ListPosition, VisioStencilName, VisioStencilAlternative, "
        "TabExecution, TabTimes, TabCosts, TabLinks) VALUES (5, 'Processo\r\ninicial', 288, 112, 102, 255, 153, 1, "
        "1, 1, 1, 10, 10, 'Process group', 'Main process', 1, 1, 1, 1)"}},
      {SeedObjectTypeAlternatives, 0,
       {"DELETE FROM dbObjectTypeAlternative",
        "SELECT ObjectType, ObjectTypeAlternative FROM dbObjectTypeAlternative",
        "INSERT INTO dbObjectTypeAlternative (ObjectType, ObjectTypeAlternative, ListPosition) VALUES (5, 10, 1)"}},
      {SeedObjectTypeAlternatives, 1,
       {"DELETE FROM dbObjectTypeAlternative",
        "SELECT ObjectType, ObjectTypeAlternative FROM dbObjectTypeAlternative",
        "UPDATE dbObjectTypeAlternative SET ListPosition = 1 WHERE ObjectType = 5 AND ObjectTypeAlternative = 10"}},
  };
  for (const Case &c : cases) {
    kClassZorvDatabase db;
    RecordingRunner r;
    HoldDefaults(r, c.Found);
    ASSERT_TRUE(c.Run(db, r));
    ASSERT_GT(r.Log.size(), c.Expected.size());
    EXPECT_EQ(r.Log.first(), "<begin>");
    // Position 0 holds <begin>, so the expected statements start at 1.
    EXPECT_EQ(r.Log.mid(1, c.Expected.size()), c.Expected);
    // The next row starts right after.
    EXPECT_TRUE(IsRow(r.Log.at(1 + c.Expected.size()))) << r.Log.at(1 + c.Expected.size()).toStdString();
    EXPECT_EQ(r.Log.last(), "<commit>");
  }
}

TEST(SeedTypeWriterStatements, ObjectTypeFirstRowDescriptionIsSeventeenCharacters)
{
  kClassZorvDatabase db;
  RecordingRunner r;
  ASSERT_TRUE(SeedObjectTypes(db, r));
  const QString insert = r.Starting("INSERT").first();
  // The searched text VALUES (5, ' is 12 characters long, so open is the position of the first
  // character of the description.
  const int open = int(insert.indexOf(QStringLiteral("VALUES (5, '"))) + 12;
  // 8 characters for Processo, 2 for CR LF and 7 for inicial make 17. The closing quote right
  // behind them shows that nothing was added at the end.
  EXPECT_EQ(insert.mid(open, 17), QStringLiteral("Processo\r\ninicial"));
  EXPECT_EQ(insert.at(open + 17), QLatin1Char('\''));
}

TEST(SeedTypeWriterStatements, RowsGoInTheirWritingOrder)
{
  struct Case {
    Writer Run;
    QStringList FirstKeys;
    int KeyCount;
  };
  // The lists are compared with the beginning of the keys sent. The dimension types are given in
  // full, the others only as far as their order becomes clear.
  const Case cases[] = {
      // Dimension and model types in list order, not code order.
      {SeedDimensionTypes, {"10", "16", "13", "20", "21", "30", "40", "50", "60", "61", "62", "70", "80", "90", "99",
                            "231", "232", "233", "234", "235"}, 1},
      {SeedModelTypes, {"0", "10", "231", "232", "238", "30", "150", "235", "236", "233", "20", "234", "21"}, 1},
      {SeedConnectorTypes, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, 1},
      {SeedObjectTypeAlternatives, {"5/10", "10/5", "11/16", "11/17", "16/11", "16/17", "17/11", "17/16", "190/191"}, 2},
  };
  for (const Case &c : cases) {
    kClassZorvDatabase db;
    RecordingRunner r;
    ASSERT_TRUE(c.Run(db, r));
    EXPECT_EQ(InsertKeys(r, c.KeyCount).mid(0, c.FirstKeys.size()), c.FirstKeys);
  }

  // Object types ascend by code, except that 214, 216 and 215 follow 171, 177 and 208.
  kClassZorvDatabase db;
  RecordingRunner r;
  ASSERT_TRUE(SeedObjectTypes(db, r));
  // The read finds nothing here, so each object type goes out as one INSERT and the keys show the
  // whole writing order.
  const QStringList keys = InsertKeys(r, 1);
  ASSERT_EQ(keys.size(), 178);
  std::vector<int> codes;
  for (const QString &k : keys)
    codes.push_back(k.toInt());
  // Gives the code written directly after the given one. The code must be present and must not be
  // the last, as the position after it is read without a check.
  auto after = [&](int code) { return codes[std::find(codes.begin(), codes.end(), code) - codes.begin() + 1]; };
  EXPECT_EQ(after(171), 214);
  EXPECT_EQ(after(177), 216);
  EXPECT_EQ(after(208), 215);
  // With the three moved codes taken out, what remains must ascend; 214, for instance, comes right
  // after 171 and would break the order.
  std::vector<int> rest;
  for (int c : codes)
    if (c != 214 && c != 215 && c != 216)
      rest.push_back(c);
  EXPECT_TRUE(std::is_sorted(rest.begin(), rest.end()));
  EXPECT_EQ(codes.front(), 5);
  // Code 81 lies within the range of the object types but has no default row, so it must not be
  // written.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 81), 0);

  // Connector types ascend by code, skipping the codes never written.
  kClassZorvDatabase db2;
  RecordingRunner r2;
  ASSERT_TRUE(SeedConnectorTypes(db2, r2));
  std::vector<int> connectors;
  // The order is tested on numbers, because as texts "10" would sort before "2".
  for (const QString &k : InsertKeys(r2, 1))
    connectors.push_back(k.toInt());
  EXPECT_EQ(connectors.size(), 226u);
  EXPECT_TRUE(std::is_sorted(connectors.begin(), connectors.end()));
  EXPECT_EQ(std::count(connectors.begin(), connectors.end(), 69), 0);
}

TEST(SeedTypeWriterStatements, EachWriterIsOneTransactionWithOneProgressStepPerRow)
{
  for (const WriterCase &w : kWriters) {
    SCOPED_TRACE(w.Name);
    kClassZorvDatabase db;
    QProgressBar bar;
    // The bar and the counters belong to a fresh database object in each pass, so the value at the
    // end is this writer's rows alone.
    StartSeedProgress(db, &bar, 100000, 0, 0);
    RecordingRunner r;
    ASSERT_TRUE(w.Run(db, r));
    EXPECT_EQ(r.Log.first(), "<begin>");
    EXPECT_EQ(r.Log.last(), "<commit>");
    EXPECT_EQ(r.Count("<begin>"), 1);
    EXPECT_EQ(r.Count("<commit>"), 1);
    EXPECT_EQ(r.Count("<rollback>"), 0);
    EXPECT_EQ(r.Starting("DELETE").size(), w.EmptiesFirst ? 1 : 0);
    if (w.EmptiesFirst) {
      EXPECT_EQ(r.Log.at(1), r.Starting("DELETE").first());
    }
    // One read of the keys, after the emptying where there is one.
    EXPECT_EQ(r.Starting("SELECT").size(), 1);
    // Were the keys read before the DELETE, the writer would take rows that are about to vanish as
    // present and send UPDATEs that reach nothing.
    EXPECT_EQ(r.Log.at(w.EmptiesFirst ? 2 : 1), r.Starting("SELECT").first());
    EXPECT_EQ(int(r.Starting("INSERT").size()), w.Rows);
    EXPECT_EQ(CountersOf(db), (Counters{w.Rows, w.Rows, 0, 0, 0}));
    EXPECT_EQ(bar.value(), w.Rows);
  }
}

TEST(SeedTypeWriterStatements, MessagesArePumpedAfterEvery52ndRowOfTheLongTables)
{
  for (const WriterCase &w : kWriters) {
    SCOPED_TRACE(w.Name);
    kClassZorvDatabase db;
    RecordingRunner r;
    ASSERT_TRUE(w.Run(db, r));
    // The row count reached at each pump.
    QList<int> rowsAtPump;
    // Counts the row statements seen so far. The read finds no keys here, so these are all INSERTs
    // and no clearing statement is counted by mistake.
    int rows = 0;
    for (const QString &s : r.Log) {
      if (IsRow(s))
        ++rows;
      else if (s == "<pump>")
        rowsAtPump << rows;
    }
    QList<int> expected;
    // For 178 rows this gives 52, 104 and 156. The remaining 22 rows are not followed by a pump of
    // their own.
    for (int n = 52; n <= w.Rows && w.Pumps > 0; n += 52)
      expected << n;
    EXPECT_EQ(rowsAtPump, expected);
    EXPECT_EQ(rowsAtPump.size(), w.Pumps);
    // The pump follows the row's own statement.
    for (int i = 1; i < r.Log.size(); ++i)
      if (r.Log.at(i) == "<pump>") {
        // A pump sent before its row would have the same count of pumps but one row fewer at each,
        // and would follow a different statement here.
        EXPECT_TRUE(r.Log.at(i - 1).startsWith("INSERT")) << r.Log.at(i - 1).toStdString();
      }
  }
}

TEST(SeedTypeWriterStatements, AKeyFoundMoreThanOnceIsUpdatedNotInsertedAgain)
{
  for (const WriterCase &w : kWriters) {
    SCOPED_TRACE(w.Name);
    kClassZorvDatabase db;
    RecordingRunner r;
    // The read returns each default key twice, as a table without a primary key can. The writer
    // still sends one update per default row, so the counter shows Rows and not twice that.
    HoldDefaults(r, 2);
    ASSERT_TRUE(w.Run(db, r));
    EXPECT_TRUE(r.Starting("INSERT").isEmpty());
    EXPECT_EQ(CountersOf(db), (Counters{w.Rows, 0, 0, w.Rows, 0}));
  }
}

TEST(SeedTypeWriterStatements, ObjectTypesAreClearedOnlyAfterASuccessfulUpdate)
{
  kClassZorvDatabase db;
  RecordingRunner r;
  HoldDefaults(r, 1);
  // The update of type 10 fails; every clearing fails too, which counts nowhere.
  r.ExecuteAnswer = [](const QString &sql) {
    // "SET Description" tells the row's update from its clearing, which ends in the same WHERE.
    // The blank and equals sign before 10 keep codes such as 210 from matching.
    if (sql.startsWith("UPDATE dbObjectType SET Description") && sql.endsWith(" WHERE ObjectType = 10"))
      return false;
    return !sql.startsWith("UPDATE dbObjectType SET  FreeText01Label");
  };
  ASSERT_TRUE(SeedObjectTypes(db, r));
  const QStringList clearing = r.Starting("UPDATE dbObjectType SET  FreeText01Label");
  // 178 rows less the one whose update failed. All of these clearings are refused, yet the writer
  // goes on sending them and still counts 177 rows as updated.
  EXPECT_EQ(clearing.size(), 177);
  for (const QString &s : clearing)
    EXPECT_FALSE(s.endsWith(" WHERE ObjectType = 10"));
  EXPECT_EQ(CountersOf(db), (Counters{178, 0, 0, 177, 1}));
  // Each clearing comes straight after its row's update.
  for (int i = 0; i < r.Log.size(); ++i)
    if (r.Log.at(i).startsWith("UPDATE dbObjectType SET  FreeText01Label")) {
      // The last word of a clearing is its key, which must also end the statement before it. If
      // another row's update came in between, this would fail.
      const QString code = r.Log.at(i).section(' ', -1);
      EXPECT_TRUE(r.Log.at(i - 1).startsWith("UPDATE dbObjectType SET Description"));
      EXPECT_TRUE(r.Log.at(i - 1).endsWith(" = " + code));
    }
  // No other writer has a second statement.
  kClassZorvDatabase db2;
  RecordingRunner r2;
  HoldDefaults(r2, 1);
  ASSERT_TRUE(SeedConnectorTypes(db2, r2));
  // Begin and commit make 2, the read of the keys 1, the rows 226 and the pumps 4, together 233.
  // One extra statement for any row would change the sum.
  EXPECT_EQ(r2.Log.size(), 2 + 1 + 226 + 4);
}

TEST(SeedTypeWriterStatements, FailedStatementsAreCountedAndTheWriterGoesOn)
{
  kClassZorvDatabase db;
  RecordingRunner r;
  // Codes below 100 exist; of them the even ones fail to update; of the rest the odd ones fail to insert.
  r.ReadAnswer = [](const QString &sql) {
    // The filter lets the read report just the default codes below 100, so one run goes through
    // updates and inserts alike.
    return std::optional<QList<QVariantList>>(seedtest::DefaultKeys(sql, 1, [](int code) { return code < 100; }));
  };
  r.ExecuteAnswer = [](const QString &sql) {
    // An INSERT has its key after the second opening bracket, the first one opening the column
    // list; an UPDATE has it as its last word.
    const int code = sql.startsWith("INSERT") ? sql.section('(', 2).section(',', 0, 0).toInt()
                                              : sql.section(' ', -1).toInt();
    // An odd code fails when inserted and an even one when updated: 3 is updated and 4 fails to
    // update, while an odd code from 100 on fails to insert and an even one is inserted.
    return code % 2 == 1 ? !sql.startsWith("INSERT") : !sql.startsWith("UPDATE");
  };
  ASSERT_TRUE(SeedConnectorTypes(db, r));
  Counters expected{226, 0, 0, 0, 0};
  for (const kSeedConnectorType &c : SeedConnectorTypeRows()) {
    // Works out the same four outcomes from the seed rows and raises one counter for each row, so
    // the expected numbers need no change when connector types are added.
    const bool exists = c.ConnectorType < 100, odd = c.ConnectorType % 2 == 1;
    (exists ? (odd ? expected.updated : expected.updateFailed) : (odd ? expected.insertFailed : expected.inserted))++;
  }
  EXPECT_EQ(CountersOf(db), expected);
  // Both kinds of failure must occur in the data, otherwise the test would pass without having
  // tried them.
  EXPECT_GT(expected.updateFailed, 0);
  EXPECT_GT(expected.insertFailed, 0);
  // A refused row does not end the transaction: the writer still commits what succeeded and
  // returns true.
  EXPECT_EQ(r.Log.last(), "<commit>");
}

TEST(SeedTypeWriterStatements, AFailedReadOfTheKeysEndsTheWriterBeforeAnyRowAndRollsBack)
{
  struct Case {
    Writer Run;
    QStringList Expected;  // the whole log
    int Rows;
  };
  // Two writers stand for the two shapes: one that reads at once and one that has emptied its
  // table before the read fails. In the second the rollback is what brings the deleted rows back.
  const Case cases[] = {
      {SeedDimensionTypes, {"<begin>", "SELECT DimensionType FROM dbDimensionType", "<rollback>"}, 20},
      {SeedObjectTypeAlternatives,
       {"<begin>", "DELETE FROM dbObjectTypeAlternative",
        "SELECT ObjectType, ObjectTypeAlternative FROM dbObjectTypeAlternative", "<rollback>"},
       796},
  };
  for (const Case &c : cases) {
    kClassZorvDatabase db;
    QProgressBar bar;
    StartSeedProgress(db, &bar, 1000, 0, 0);
    RecordingRunner r;
    // An empty optional means that the read failed. An optional holding an empty list would mean
    // an empty table, and the writer would insert everything.
    r.ReadAnswer = [](const QString &) { return std::optional<QList<QVariantList>>(); };
    EXPECT_FALSE(c.Run(db, r));
    EXPECT_EQ(r.Log, c.Expected);
    // The number of rows is already known when the read fails, but nothing was tried, so the other
    // counters and the bar stay at 0.
    EXPECT_EQ(CountersOf(db), (Counters{c.Rows, 0, 0, 0, 0}));
    EXPECT_EQ(bar.value(), 0);
  }
}

TEST(SeedTypeWriterStatements, TransactionFailuresMakeTheWriterFail)
{
  {  // Cannot start: nothing is sent.
    kClassZorvDatabase db;
    RecordingRunner r;
    r.BeginAnswer = false;
    EXPECT_FALSE(SeedModelTypes(db, r));
    EXPECT_EQ(r.Log, QStringList{"<begin>"});
    // The row count is still 0 here and after the failed emptying below, while a failed read
    // leaves it set. It is filled in between the emptying and the read of the keys.
    EXPECT_EQ(CountersOf(db), (Counters{0, 0, 0, 0, 0}));
  }
  {  // Cannot commit: rolled back.
    kClassZorvDatabase db;
    RecordingRunner r;
    r.CommitAnswer = false;
    EXPECT_FALSE(SeedModelTypes(db, r));
    // The failed commit is logged as well, so it is the last entry but one, and the rollback must
    // follow it as the very last.
    EXPECT_EQ(r.Log.mid(r.Log.size() - 2), (QStringList{"<commit>", "<rollback>"}));
  }
  {  // The emptying fails: no row is written.
    kClassZorvDatabase db;
    RecordingRunner r;
    r.ExecuteAnswer = [](const QString &sql) { return !sql.startsWith("DELETE"); };
    EXPECT_FALSE(SeedObjectTypeAlternatives(db, r));
    EXPECT_EQ(r.Log, (QStringList{"<begin>", "DELETE FROM dbObjectTypeAlternative", "<rollback>"}));
    EXPECT_EQ(CountersOf(db), (Counters{0, 0, 0, 0, 0}));
  }
}

TEST(SeedTypeWriterStatements, EveryWriterStartsFromZeroedCounters)
{
  kClassZorvDatabase db;
  // Values no writer would leave by itself here: without the reset, the 20 updates would add up to
  // 27 and the three other counters would keep their 7.
  db.SeedRowCount = 99;
  db.SeedInserted = db.SeedInsertFailed = db.SeedUpdated = db.SeedUpdateFailed = 7;
  RecordingRunner r;
  HoldDefaults(r, 1);
  ASSERT_TRUE(SeedDimensionTypes(db, r));
  EXPECT_EQ(CountersOf(db), (Counters{20, 0, 0, 20, 0}));
}
