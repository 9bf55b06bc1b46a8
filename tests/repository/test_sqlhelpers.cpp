/*
 * Checks that the SQL helpers give the same results on SQLite and MariaDB. Writing and counting
 * helpers answer -1 for a failure or refusal, 0 for no match and otherwise the number of rows,
 * while reading a single value gives empty text in both of the first two cases. SetUp seeds
 * dimension 10, Processo, and dimension 20, Dados, and many counts below rest on exactly these two
 * rows. The tests share the fixture's query, and some look at its text, values or position after a
 * call to see what a helper did with it.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlQuery>

#include "sqlhelperfixture.h"

using repotest::Backend;

namespace {

class SqlHelpersTest : public sqlhelpertest::RepositoryTest {
 protected:
  QString Tag() const override { return QStringLiteral("sqlhelpers"); }
  void SetUp() override
  {
    RepositoryTest::SetUp();
    // Returning from the base SetUp does not stop this one, so seeding must be held back here when
    // the backend is skipped or failed.
    if (IsSkipped() || HasFatalFailure())
      return;
    AddDimension(10, QStringLiteral("Processo"), 1);
    AddDimension(20, QStringLiteral("Dados"));  // ListPosition NULL
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, SqlHelpersTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

const QString kDim = QStringLiteral("dbDimensionType");

TEST_P(SqlHelpersTest, FailingSelectsGiveTheFailureValues)
{
  struct Case {
    const char *what;
    SqlCondition where;
  };
  // The first two conditions are invalid SQL. The last two hold no condition at all and must not
  // be read as every row, which would count 2 instead of -1.
  const Case cases[] = {
      {"missing column", {QStringLiteral("Nothing = ?"), {1}}},
      {"syntax error", {QStringLiteral("DimensionType = = ?"), {1}}},
      {"empty condition", {QString(), {}}},
      {"blank condition", {QStringLiteral("   "), {}}},
  };
  // Taken before the failing calls, so that only entries added by them can make the comparison at
  // the end fail.
  const qsizetype boxes = zorvtest::MessageLog().size();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(SqlRowExists(query, kDim, c.where));
    EXPECT_EQ(SqlCountRows(query, kDim, c.where), -1);
    EXPECT_EQ(SqlSelectValue(query, QStringLiteral("Description"), kDim, c.where), QString());
  }
  EXPECT_FALSE(SqlOpenQuery(query, QStringLiteral("SELECT Nothing FROM dbDimensionType")));
  // A failed open leaves the query inactive, so no rows of an earlier select can be read by
  // mistake.
  EXPECT_FALSE(query.Active());
  EXPECT_FALSE(SqlOpenQuery(query, QStringLiteral("SELECT * FROM dbMissing")));
  EXPECT_EQ(SqlExecute(query, QStringLiteral("DELETE FROM dbMissing")), -1);
  EXPECT_EQ(zorvtest::MessageLog().size(), boxes);  // failures are silent
}

TEST_P(SqlHelpersTest, NoMatchIsZeroNotFailure)
{
  // No seeded row has code 99. The statements are valid, so the counts are 0 and not -1.
  const SqlCondition none{QStringLiteral("DimensionType = ?"), {99}};
  EXPECT_EQ(SqlUpdateRows(query, kDim, {{QStringLiteral("Description"), QStringLiteral("x")}}, none), 0);
  EXPECT_EQ(SqlDeleteRows(query, kDim, none), 0);
  EXPECT_EQ(SqlCountRows(query, kDim, none), 0);
  // This answer and the empty text below are the same as for a failing select. A caller that must
  // tell the two apart has to use SqlCountRows.
  EXPECT_FALSE(SqlRowExists(query, kDim, none));
  EXPECT_EQ(SqlSelectValue(query, QStringLiteral("Description"), kDim, none), QString());
}

TEST_P(SqlHelpersTest, ReadsValuesAndNullAsEmptyText)
{
  // A null QString equals an empty one, so this comparison accepts either for a NULL column.
  EXPECT_EQ(SqlSelectValue(query, QStringLiteral("ListPosition"), kDim,
                           {QStringLiteral("DimensionType = ?"), {20}}),
            QString());
  EXPECT_EQ(SqlSelectValue(query, QStringLiteral("ListPosition"), kDim,
                           {QStringLiteral("DimensionType = ?"), {10}}),
            QStringLiteral("1"));
  EXPECT_TRUE(SqlRowExists(query, kDim, {QStringLiteral("DimensionType = ?"), {20}}));
  EXPECT_EQ(SqlCountRows(query, kDim, {QStringLiteral("DimensionType > ?"), {0}}), 2);
  // The query stays open on the first row.
  EXPECT_TRUE(query.Active());
  // RecNo counts from 0, so the value can be read without moving the query first.
  EXPECT_EQ(query.RecNo(), 0);
}

TEST_P(SqlHelpersTest, KeyViolationGivesMinusOne)
{
  // Code 10 is already taken by the seeded row.
  EXPECT_EQ(SqlInsertRow(query, kDim,
                         {{QStringLiteral("DimensionType"), 10},
                          {QStringLiteral("Description"), QStringLiteral("Duplicado")}}),
            -1);
  // One row with the old description shows that the insert neither added a second row nor replaced
  // the first.
  EXPECT_EQ(SqlCountRows(query, kDim, {QStringLiteral("DimensionType = ?"), {10}}), 1);
  EXPECT_EQ(SqlSelectValue(query, QStringLiteral("Description"), kDim,
                           {QStringLiteral("DimensionType = ?"), {10}}),
            QStringLiteral("Processo"));
}

TEST_P(SqlHelpersTest, AFailedStatementIsNotRunAgainWithOtherValues)
{
  const QString before = SqlSelectValue(query, QStringLiteral("Description"), kDim,
                                        {QStringLiteral("DimensionType = ?"), {10}});
  // The accented table name fails, once: no second run with plain letters.
  const QString sql = QStringLiteral("UPDATE dbDimensionTypé SET Description = ? WHERE DimensionType = ?");
  EXPECT_EQ(SqlExecute(query, sql, {QStringLiteral("Ação é Conceição"), 10}), -1);
  // The query still holds the statement and values as they were passed, accents included, so no
  // changed copy was run after the failure.
  EXPECT_EQ(query.SqlText(), sql);
  EXPECT_EQ(query.PositionalValues(), (QVariantList{QStringLiteral("Ação é Conceição"), 10}));
  // The same with the accented text inside the statement instead of a bound value.
  EXPECT_EQ(SqlExecute(query, QStringLiteral("UPDATE dbDimensionTypé SET Description = 'Gestão' WHERE DimensionType = 20")), -1);
  EXPECT_EQ(SqlSelectValue(query, QStringLiteral("Description"), kDim,
                           {QStringLiteral("DimensionType = ?"), {10}}),
            before);
  // The unaccented spellings are looked for as well, since a retry with plain letters would have
  // stored one of them.
  EXPECT_EQ(SqlCountRows(query, kDim, {QStringLiteral("Description IN (?, ?)"),
                                       {QStringLiteral("Acao e Conceicao"), QStringLiteral("Gestao")}}),
            0);
}

// One size rule on every database: a text fits its column's declared size
// counted in characters (🙂 and 𠜎 count one each), or it is refused and
// nothing is stored or cut.
TEST_P(SqlHelpersTest, TextsAreStoredExactlyOrRefusedByColumnSize)
{
  // Both characters lie outside the basic plane and take two UTF-16 units each in a QString, so
  // size() gives twice the number of characters.
  const QString smile = QString::fromUtf8("🙂");
  const QString rare = QString::fromUtf8("𠜎");
  struct Case {
    QString text;
    bool fits;
  };
  // Description holds 60 characters. Sixty smileys fit although size() is 120, and 61 do not. The
  // mixed text has 59 + 1 = 60 characters in 119 units and fits too.
  const Case cases[] = {
      {QString(60, QLatin1Char('a')), true},  {QString(61, QLatin1Char('a')), false},
      {smile.repeated(60), true},             {smile.repeated(61), false},
      {rare.repeated(59) + QStringLiteral("é"), true}, {QString(3000, QLatin1Char('n')), false},
  };
  int code = 200;
  for (const Case &c : cases) {
    // The sizes in UTF-16 units are 60, 61, 120, 122, 119 and 3000, all different, so the trace
    // identifies the case.
    SCOPED_TRACE(c.text.size());
    // Each case has a code of its own, from 201 on, so a stored row cannot cause a key violation
    // in a later case.
    ++code;
    const int rows = SqlInsertRow(query, kDim, {{QStringLiteral("DimensionType"), code},
                                                {QStringLiteral("Description"), c.text}});
    const SqlCondition byCode{QStringLiteral("DimensionType = ?"), {code}};
    if (c.fits) {
      EXPECT_EQ(rows, 1) << query.LastError().toStdString();
      EXPECT_EQ(SqlSelectValue(query, QStringLiteral("Description"), kDim, byCode), c.text);
      // Too long by one on an update: refused, the row keeps its text.
      EXPECT_EQ(SqlUpdateRows(query, kDim, {{QStringLiteral("Description"), QString(c.text + smile)}}, byCode), -1);
      EXPECT_EQ(SqlSelectValue(query, QStringLiteral("Description"), kDim, byCode), c.text);
    } else {
      EXPECT_EQ(rows, -1);
      // A refusal leaves an error text just as a failed statement does, so callers can report both
      // in the same way.
      EXPECT_FALSE(query.LastError().isEmpty());
      EXPECT_EQ(SqlCountRows(query, kDim, byCode), 0);
    }
  }
  // A row creator answers false for an over-long name and stores nothing.
  EXPECT_FALSE(DbCreateObjectRow(query, QStringLiteral("O1"), QStringLiteral("G1"), QString(3000, QLatin1Char('n')),
                                 1, QString(), QString(), QStringLiteral("u"), QStringLiteral("m"), 0));
  EXPECT_EQ(SqlCountRows(query, QStringLiteral("dbObject"), {QStringLiteral("ObjectID = ?"), {QStringLiteral("O1")}}), 0);
}

// Keys compare exactly on every database: accents and letter case make
// other keys.
TEST_P(SqlHelpersTest, KeysDifferingByAccentOrCaseAreOtherKeys)
{
  // The last id differs from the second by letter case and by a trailing blank, which many
  // database collations ignore when they compare.
  const QStringList ids{QStringLiteral("José"), QStringLiteral("Jose"), QStringLiteral("JOSÉ"), QStringLiteral("jose ")};
  for (const QString &id : ids)
    EXPECT_EQ(SqlInsertRow(query, QStringLiteral("dbUser"),
                           {{QStringLiteral("UserID"), id}, {QStringLiteral("UserPassword"), QStringLiteral("x")},
                            {QStringLiteral("FullName"), id}}),
              1)
        << id.toStdString() << query.LastError().toStdString();
  // Reading starts only after all four rows are stored. A looser comparison would then count more
  // than one row for an id or return another row's name.
  for (const QString &id : ids) {
    EXPECT_EQ(SqlCountRows(query, QStringLiteral("dbUser"), {QStringLiteral("UserID = ?"), {id}}), 1) << id.toStdString();
    EXPECT_EQ(SqlSelectValue(query, QStringLiteral("FullName"), QStringLiteral("dbUser"),
                             {QStringLiteral("UserID = ?"), {id}}),
              id);
  }
}

TEST(SqlCharacters, CountAndCutAsTheDatabasesCount)
{
  const QString smile = QString::fromUtf8("🙂");
  EXPECT_EQ(SqlCharacterCount(QString()), 0);
  EXPECT_EQ(SqlCharacterCount(QStringLiteral("ação")), 4);
  // Five UTF-16 units but three characters.
  EXPECT_EQ(SqlCharacterCount(smile + QStringLiteral("a") + smile), 3);
  EXPECT_EQ(SqlCharacterCount(smile.left(1)), 1);  // a lone surrogate counts as one
  struct Case {
    QString text;
    int n;
    QString left;
  };
  // The cut falls between characters and never inside a surrogate pair: two characters of a🙂b are
  // three units. A limit beyond the end gives the whole text, and 0 gives an empty one.
  const Case cases[] = {
      {QStringLiteral("abc"), 2, QStringLiteral("ab")},
      {QStringLiteral("abc"), 5, QStringLiteral("abc")},
      {QStringLiteral("a") + smile + QStringLiteral("b"), 2, QStringLiteral("a") + smile},
      {smile + smile, 1, smile},
      {smile.repeated(250), 250, smile.repeated(250)},
      {QStringLiteral("x"), 0, QString()},
  };
  for (const Case &c : cases)
    EXPECT_EQ(SqlLeftCharacters(c.text, c.n), c.left) << c.text.toStdString() << " " << c.n;
}

TEST_P(SqlHelpersTest, NamesAreStoredAndFoundExactly)
{
  // Quotes, backslashes, comment marks, wildcards, line breaks and outer blanks would change or
  // end a statement if the text were pasted into it, or could get lost on the way.
  const QString names[] = {
      QStringLiteral("O'Brien"),         QStringLiteral("C:\\pasta\\"), QStringLiteral("100% certo"),
      QStringLiteral("a; DROP TABLE dbUser"), QStringLiteral("x -- y"),  QStringLiteral("linha1\r\nlinha2\nfim"),
      QStringLiteral("\\' OR 1=1 --"),   QStringLiteral("%_'\"\\"),      QStringLiteral("  brancos  "),
  };
  int code = 100;
  for (const QString &name : names) {
    SCOPED_TRACE(name.toStdString());
    ++code;
    AddDimension(code, name);
    const SqlCondition byCode{QStringLiteral("DimensionType = ?"), {code}};
    EXPECT_EQ(SqlSelectValue(query, QStringLiteral("Description"), kDim, byCode), name);
    // Exactly one match also shows that % and _ are compared as plain characters, not as
    // wildcards.
    EXPECT_EQ(SqlCountRows(query, kDim, {QStringLiteral("Description = ?"), {name}}), 1);
    ASSERT_TRUE(SqlOpenQuery(query, QStringLiteral("SELECT DimensionType FROM dbDimensionType WHERE Description = ?"), {name}));
    // SqlOpenQuery leaves the query on its first row, so the field is read at once.
    EXPECT_EQ(query.Field(0).toInt(), code);
    // The update path has to keep the text as exactly as the insert did. The doubled names still
    // fit into the 60 characters of the column.
    EXPECT_EQ(SqlUpdateRows(query, kDim, {{QStringLiteral("Description"), QString(name + name)}}, byCode), 1);
    EXPECT_EQ(SqlSelectValue(query, QStringLiteral("Description"), kDim, byCode), QString(name + name));
  }
  // One of the names contains a DROP TABLE for this table, which must have stayed mere text.
  EXPECT_TRUE(SqlTableExists(query, QStringLiteral("dbUser")));
}

TEST_P(SqlHelpersTest, UnknownNamesAreRefusedWithoutRunningAStatement)
{
  // The table really exists and holds a row, so the -1 results below come from the check of the
  // name and not from a database error. SqlExecute takes any statement and does not make that
  // check.
  ASSERT_GE(SqlExecute(query, QStringLiteral("CREATE TABLE dbExtra (Code INTEGER, Description VARCHAR(40))")), 0);
  ASSERT_EQ(SqlExecute(query, QStringLiteral("INSERT INTO dbExtra (Code, Description) VALUES (1, 'a')")), 1);
  const SqlCondition all{QStringLiteral("Code > ?"), {0}};
  // A helper that got as far as preparing a statement would have replaced the marker text. The
  // marker is set only once, so after one such failure the later checks fail as well.
  const auto untouched = [&](const char *what) {
    EXPECT_EQ(query.SqlText(), QStringLiteral("marker")) << what;
  };
  query.SetSql(QStringLiteral("marker"));
  EXPECT_EQ(SqlCountRows(query, QStringLiteral("dbExtra"), all), -1);
  untouched("count");
  EXPECT_FALSE(SqlRowExists(query, QStringLiteral("dbExtra"), all));
  untouched("exists");
  EXPECT_EQ(SqlDeleteRows(query, QStringLiteral("dbExtra"), all), -1);
  untouched("delete");
  EXPECT_EQ(SqlDeleteAllRows(query, QStringLiteral("dbExtra")), -1);
  untouched("delete all");
  EXPECT_EQ(SqlInsertRow(query, QStringLiteral("dbExtra"), {{QStringLiteral("Code"), 2}}), -1);
  untouched("insert");
  // Table names must match in letter case too, although SQLite itself would accept this spelling.
  EXPECT_EQ(SqlInsertRow(query, QStringLiteral("dbdimensiontype"), {{QStringLiteral("DimensionType"), 2}}), -1);
  untouched("table in other letter case");
  // One unknown column refuses the whole row; the valid column is not stored alone.
  EXPECT_EQ(SqlInsertRow(query, kDim, {{QStringLiteral("DimensionType"), 3}, {QStringLiteral("Nothing"), 1}}), -1);
  untouched("unknown column");
  // Pasted into an UPDATE, this column text would add a second assignment. It is refused because
  // the whole string is not a known column.
  EXPECT_EQ(SqlUpdateRows(query, kDim, {{QStringLiteral("Description = 'x', ListPosition"), 1}},
                          {QStringLiteral("DimensionType = ?"), {10}}),
            -1);
  untouched("column text with SQL");
  // A select has no count to return, so the refusal shows as empty text and only the marker proves
  // that nothing ran.
  EXPECT_EQ(SqlSelectValue(query, QStringLiteral("Description FROM dbUser --"), kDim,
                           {QStringLiteral("DimensionType = ?"), {10}}),
            QString());
  untouched("select column with SQL");
  EXPECT_EQ(SqlInsertRow(query, kDim, {}), -1);
  untouched("no columns");
  // The row is still there after both refused deletes, and the refused insert added none.
  ASSERT_TRUE(SqlOpenQuery(query, QStringLiteral("SELECT COUNT(*) FROM dbExtra")));
  EXPECT_EQ(query.Field(0).toInt(), 1);
}

TEST_P(SqlHelpersTest, TheRiskReportWorkTableIsAllowed)
{
  // The work table is created by the test itself, and the constant passed to the helpers must name
  // this same table.
  ASSERT_GE(SqlExecute(query, QStringLiteral("CREATE TABLE dbReportRisk (kReportLine INTEGER, Risco VARCHAR(40))")), 0);
  EXPECT_EQ(SqlInsertRow(query, QLatin1String(kReportRiskTable),
                         {{QStringLiteral("kReportLine"), 1}, {QStringLiteral("Risco"), QStringLiteral("Alto")}}),
            1);
  EXPECT_EQ(SqlCountRows(query, QLatin1String(kReportRiskTable), {QStringLiteral("kReportLine = ?"), {1}}), 1);
  EXPECT_EQ(SqlSelectValue(query, QStringLiteral("Risco"), QLatin1String(kReportRiskTable),
                           {QStringLiteral("kReportLine = ?"), {1}}),
            QStringLiteral("Alto"));
  // Allowing the table does not allow every column text: one that carries SQL is still refused.
  EXPECT_EQ(SqlInsertRow(query, QLatin1String(kReportRiskTable), {{QStringLiteral("Risco; --"), 1}}), -1);
  // One deleted row also confirms that the refused insert stored nothing.
  EXPECT_EQ(SqlDeleteAllRows(query, QLatin1String(kReportRiskTable)), 1);
}

TEST_P(SqlHelpersTest, EmptyConditionNeverTouchesEveryRow)
{
  const SqlColumnValues set{{QStringLiteral("Description"), QStringLiteral("Todos")}};
  // A default condition and one of blanks are both refused, so a caller that forgets its condition
  // gets -1 instead of changing the whole table.
  EXPECT_EQ(SqlUpdateRows(query, kDim, set, {}), -1);
  EXPECT_EQ(SqlUpdateRows(query, kDim, set, {QStringLiteral("  "), {}}), -1);
  EXPECT_EQ(SqlDeleteRows(query, kDim, {}), -1);
  // No row took the new text and both seeded rows are still there, so the refusals came before any
  // change.
  EXPECT_EQ(SqlCountRows(query, kDim, {QStringLiteral("Description = ?"), {QStringLiteral("Todos")}}), 0);
  EXPECT_EQ(SqlCountRows(query, kDim, {QStringLiteral("DimensionType > ?"), {0}}), 2);
  // The explicit forms do.
  EXPECT_EQ(SqlUpdateAllRows(query, kDim, set), 2);
  EXPECT_EQ(SqlCountRows(query, kDim, {QStringLiteral("Description = ?"), {QStringLiteral("Todos")}}), 2);
  EXPECT_EQ(SqlDeleteAllRows(query, kDim), 2);
  EXPECT_EQ(SqlCountRows(query, kDim, {QStringLiteral("DimensionType > ?"), {0}}), 0);
}

TEST_P(SqlHelpersTest, DatesAreStoredInOneTextFormThatOrders)
{
  const QDateTime since(QDate(2024, 3, 9), QTime(0, 0, 0));
  const QDateTime until(QDate(2027, 3, 11), QTime(14, 5, 9));
  // The dates are passed as QDateTime and the invalid QVariant is stored as NULL, which the IS
  // NULL test below relies on.
  ASSERT_EQ(SqlInsertRow(query, QStringLiteral("dbUserDatabase"),
                         {{QStringLiteral("RightID"), 6},
                          {QStringLiteral("UserID"), QStringLiteral("ana")},
                          {QStringLiteral("UserProfile"), QStringLiteral("Guest")},
                          {QStringLiteral("DatabaseID"), QStringLiteral("{P}")},
                          {QStringLiteral("DateSince"), since},
                          {QStringLiteral("DateUntil"), until},
                          {QStringLiteral("GroupID"), QVariant()}}),
            1)
      << query.LastError().toStdString();
  // Year first and every part padded with zeros, so comparing the texts gives the same order as
  // comparing the times.
  EXPECT_EQ(SqlSelectValue(query, QStringLiteral("DateUntil"), QStringLiteral("dbUserDatabase"),
                           {QStringLiteral("RightID = ?"), {6}}),
            QStringLiteral("2027-03-11 14:05:09"));
  // Bound dates must take the same text form as stored ones: 2024-03-09 < 2025-01-02 < 2027-03-11
  // then holds as a text comparison. The value is listed twice because each question mark needs
  // its own.
  const QDateTime now(QDate(2025, 1, 2), QTime(10, 0, 0));
  EXPECT_TRUE(SqlRowExists(query, QStringLiteral("dbUserDatabase"),
                           {QStringLiteral("DateSince < ? AND DateUntil > ? AND GroupID IS NULL"), {now, now}}));
  EXPECT_FALSE(SqlRowExists(query, QStringLiteral("dbUserDatabase"),
                            {QStringLiteral("DateUntil < ?"), {now}}));
}

TEST_P(SqlHelpersTest, InListsWithManyIdsFindEveryRow)
{
  QStringList ids;
  for (int i = 0; i < 1800; ++i)
    ids << QStringLiteral("nada-%1").arg(i);
  // The two real descriptions come last. The 1802 values make groups of 900, 900 and 2, so both
  // matches sit in the third group and would be missed if a group were lost.
  ids << QStringLiteral("Dados") << QStringLiteral("Processo");
  const SqlCondition in = SqlBuildInList(QStringLiteral("Description"), ids);
  EXPECT_EQ(in.Values.size(), 1802);
  EXPECT_EQ(SqlCountRows(query, kDim, in), 2);
  // An empty list builds an empty condition, which the delete refuses. Otherwise deleting a list
  // of no ids would clear the table.
  EXPECT_EQ(SqlDeleteRows(query, kDim, SqlBuildInList(QStringLiteral("Description"), {})), -1);
  // The same condition object serves the count and the delete; using it does not consume its
  // values.
  EXPECT_EQ(SqlDeleteRows(query, kDim, in), 2);
}

TEST_P(SqlHelpersTest, ProcessDimensionProbes)
{
  EXPECT_TRUE(SqlHasProcessDimension(query));
  // A description with an apostrophe and a backslash goes back unchanged.
  const QString odd = QStringLiteral("Processo d'água \\ ; --");
  // Row 10 gets a text that would break a pasted statement, so the call below has to pass it back
  // as a value.
  ASSERT_EQ(SqlUpdateRows(query, kDim, {{QStringLiteral("Description"), odd}},
                          {QStringLiteral("DimensionType = ?"), {10}}),
            1);
  EXPECT_TRUE(SqlSetProcessDimensionDescription(query));
  EXPECT_EQ(SqlSelectValue(query, QStringLiteral("Description"), kDim,
                           {QStringLiteral("DimensionType = ?"), {10}}),
            odd);
  EXPECT_TRUE(SqlProbeConnection(connection, query, false));
  // Without row 10 both calls answer false, although row 20 still exists.
  ASSERT_EQ(SqlDeleteRows(query, kDim, {QStringLiteral("DimensionType = ?"), {10}}), 1);
  EXPECT_FALSE(SqlHasProcessDimension(query));
  EXPECT_FALSE(SqlSetProcessDimensionDescription(query));
}

TEST_P(SqlHelpersTest, ConnectionProbeReconnectsOnlyWhenAsked)
{
  // Closing the connection by hand stands for a lost one.
  connection.Close();
  ASSERT_FALSE(connection.Connected());
  // Without the reconnect flag the probe only reports and leaves the connection closed.
  EXPECT_FALSE(SqlProbeConnection(connection, query, false));
  EXPECT_FALSE(connection.Connected());
  EXPECT_TRUE(SqlProbeConnection(connection, query, true));
  EXPECT_TRUE(connection.Connected());
  // The restored connection also passes the probe that is not allowed to reconnect.
  EXPECT_TRUE(SqlProbeConnection(connection, query, false));
  // A backslash is still a plain character after reconnecting.
  AddDimension(30, QStringLiteral("fim\\"));
  EXPECT_EQ(SqlSelectValue(query, QStringLiteral("Description"), kDim,
                           {QStringLiteral("DimensionType = ?"), {30}}),
            QStringLiteral("fim\\"));
  // In MariaDB the SQL mode belongs to the session, so a new connection does not inherit it and it
  // has to be set again. Without it, a backslash inside a quoted text would escape the next
  // character. SQLite has no such mode.
  if (GetParam() == Backend::MariaDb) {
    ASSERT_TRUE(SqlOpenQuery(query, QStringLiteral("SELECT @@SESSION.sql_mode")));
    EXPECT_TRUE(query.Field(0).toString().contains(QStringLiteral("NO_BACKSLASH_ESCAPES")));
  }
  // A failing probe on a live connection still reports it as connected.
  ASSERT_GE(SqlExecute(query, QStringLiteral("DROP TABLE dbDimensionType")), 0);
  EXPECT_TRUE(SqlProbeConnection(connection, query, false));
}

}  // namespace
