// Many rows updated by their keys: many to a statement on MariaDB, row by
// row elsewhere, with the same rows written and the same rows told missing.
#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include "adobatchupdate.h"
#include "adoquery.h"
#include "adotransaction.h"
#include "batchtestdb.h"

namespace {

using batchtest::CellText;
using batchtest::Db;

// The values of a row, in this order; its key is passed apart. With the key a row takes four
// placeholders, so a limit of 20 holds five rows and one of 40 holds ten.
const QStringList kBatchColumns{QStringLiteral("nome"), QStringLiteral("valor"), QStringLiteral("quando")};

// Each test gets a fresh database with one empty table, linha. The connection's parameters are
// kept as well, so that a second session can be opened on the same database.
class AdoBatchUpdate : public testing::TestWithParam<Db> {
 protected:
  void SetUp() override
  {
    kAdoConnectionParams p;
    if (!batchtest::FreshParams(GetParam(), QStringLiteral("zorv_batchupdate"), p))
      GTEST_SKIP() << "no test MariaDB server (run ./test.sh)";
    params = p;
    ASSERT_TRUE(connection.Open(p, &error)) << error.toStdString();
    query.SetConnection(&connection);
    CreateTable(QStringLiteral("linha"));
  }
  bool MariaDb() const { return GetParam() == Db::MariaDb; }
  // The repository's kind of table: exact texts, a text key.
  void CreateTable(const QString &name)
  {
    // Exact comparison matters for the key, by which the batch finds its rows. The column quando
    // is a plain text here, just long enough for the 19 characters of a date and time.
    const QString exact = MariaDb() ? QStringLiteral(" COLLATE utf8mb4_bin") : QStringLiteral(" COLLATE BINARY");
    Run(QStringLiteral("CREATE TABLE ") + name + QStringLiteral(" (id VARCHAR(40)") + exact +
        QStringLiteral(" NOT NULL PRIMARY KEY, nome VARCHAR(200)") + exact +
        QStringLiteral(", valor INTEGER, quando VARCHAR(19))"));
  }
  // Another user's session deletes the rows.
  void DeleteElsewhere(const QString &table, const QStringList &keys)
  {
    // A connection of its own, with no transaction, so the deletion is in force at once for the
    // fixture's session. Call it while that session holds no write transaction: SQLite admits one
    // writer at a time.
    kAdoConnection other;
    ASSERT_TRUE(other.Open(params, &error)) << error.toStdString();
    kAdoQuery q(&other);
    for (const QString &key : keys) {
      q.SetSql(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE id = ?"));
      q.SetBindValues({key});
      ASSERT_TRUE(q.ExecSQL()) << q.LastError().toStdString();
      // Makes sure the row was there, so that a row later told missing is missing because of this
      // deletion.
      ASSERT_EQ(q.RowsAffected(), 1);
    }
  }
  void Run(const QString &sql, const QVariantList &values = {}) { batchtest::Run(query, sql, values); }
  // Adds rows k0, k1 and so on with only the key set; the other columns start as NULL. The keys
  // are not padded, so in a dump k10 comes before k2.
  void Insert(const QString &table, int count)
  {
    for (int i = 0; i < count; ++i)
      Run(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (id) VALUES (?)"), {QStringLiteral("k%1").arg(i)});
  }
  QStringList Dump(const QString &table) { return batchtest::Dump(query, table); }
  kAdoConnectionParams params;
  kAdoConnection connection;
  kAdoQuery query;
  QString error;
};

INSTANTIATE_TEST_SUITE_P(Backends, AdoBatchUpdate, testing::Values(Db::Sqlite, Db::MariaDb), batchtest::DbName);

// Awkward texts, NULLs of each kind and repeated keys.
const QList<QVariantList> &AwkwardUpdateRows()
{
  // Forty updates for thirty keys: rows 30 to 39 address k0 to k9 a second time. Row 31 carries a
  // NULL name and value, which must replace the text and the number that row 1 gave k1.
  static const QList<QVariantList> rows = [] {
    const QStringList &texts = batchtest::AwkwardTexts();
    QList<QVariantList> out;
    for (int i = 0; i < 40; ++i) {
      const QVariant name = i % 9 == 4 ? QVariant(QMetaType::fromType<QString>()) : QVariant(texts[i % texts.size()]);
      const QVariant value = i % 7 == 3 ? QVariant(QMetaType::fromType<int>()) : QVariant(i * 11 - 200);
      out.append({QStringLiteral("k%1").arg(i % 30), name, value, QStringLiteral("2026-01-0%1 10:00:00").arg(i % 9 + 1)});
    }
    return out;
  }();
  return rows;
}

// Writes the rows through a batch of the given limit; the rows' found flags.
std::vector<bool> WriteByUpdate(kAdoQuery &query, const QString &table, const QList<QVariantList> &rows, int placeholders,
                        int *statements = nullptr)
{
  // The first value of a row is its key, the rest fit kBatchColumns. A limit of 0 leaves the batch
  // its own limit.
  kAdoBatchUpdate batch(query, table, QStringLiteral("id"), kBatchColumns, placeholders);
  for (const QVariantList &row : rows)
    EXPECT_TRUE(batch.Add(row.first(), row.mid(1))) << batch.LastError().toStdString();
  EXPECT_TRUE(batch.Flush()) << batch.LastError().toStdString();
  if (statements)
    *statements = batch.Statements();
  // One flag for each row added, in that order, and read only after the flush, when the last rows
  // have been written too.
  return batch.Found();
}

}  // namespace

TEST_P(AdoBatchUpdate, ManyToAStatementWritesWhatRowByRowWrites)
{
  CreateTable(QStringLiteral("copia"));
  // Both tables start alike and lose the same rows, so any difference at the end comes from the
  // way of writing.
  Insert(QStringLiteral("linha"), 30);
  Insert(QStringLiteral("copia"), 30);
  // Another user deleted two rows meanwhile.
  for (const QString &table : {QStringLiteral("linha"), QStringLiteral("copia")})
    DeleteElsewhere(table, {QStringLiteral("k7"), QStringLiteral("k22")});
  int statements = 0;
  // One placeholder: never two rows to a statement.
  const std::vector<bool> rowByRow = WriteByUpdate(query, QStringLiteral("copia"), AwkwardUpdateRows(), 1, &statements);
  EXPECT_EQ(statements, AwkwardUpdateRows().size());
  const std::vector<bool> batched = WriteByUpdate(query, QStringLiteral("linha"), AwkwardUpdateRows(), 0, &statements);
  // Being told which rows are gone is part of the result: a batch that wrote the right values but
  // lost track of a missing row would fail here.
  EXPECT_EQ(batched, rowByRow);
  ASSERT_EQ(batched.size(), std::size_t(AwkwardUpdateRows().size()));
  for (qsizetype i = 0; i < AwkwardUpdateRows().size(); ++i) {
    const QString key = AwkwardUpdateRows()[i].first().toString();
    // Three flags are false: row 7 and its repeat, row 37, for k7, and row 22 for k22.
    EXPECT_EQ(batched[std::size_t(i)], key != QStringLiteral("k7") && key != QStringLiteral("k22")) << i;
  }
  EXPECT_EQ(Dump(QStringLiteral("linha")), Dump(QStringLiteral("copia")));
  // A repeated key keeps the later row's values, as row by row.
  QStringList later;
  // Row 33 is the second update of k3. The first, row 3, set valor to NULL; this one must leave 33
  // * 11 - 200 = 163. Its values are joined as Dump joins them, in the table's column order.
  for (const QVariant &v : AwkwardUpdateRows()[33])
    later << CellText(v);
  EXPECT_TRUE(Dump(QStringLiteral("linha")).contains(later.join(QLatin1Char('|'))));
  if (MariaDb()) {
    // Split where k0 comes again (row 30): each part one statement, and
    // each part holding a missing row once more row by row.
    EXPECT_EQ(statements, 1 + 30 + 1 + 10);
  }
}

TEST_P(AdoBatchUpdate, RowsBeyondTheStatementsPlaceholderLimitAreSplit)
{
  // 160 columns: the real limit of 65,535 placeholders holds 409 rows.
  QStringList columns, defs;
  for (int c = 0; c < 160; ++c) {
    columns << QStringLiteral("c%1").arg(c);
    defs << QStringLiteral("c%1 INTEGER").arg(c);
  }
  Run(QStringLiteral("CREATE TABLE larga (id VARCHAR(40) NOT NULL PRIMARY KEY, ") + defs.join(QStringLiteral(", ")) +
      QStringLiteral(")"));
  constexpr int kRows = 1000;
  {
    // One transaction for the thousand single inserts spares a commit for each of them.
    kAdoTransaction tx(connection.Database());
    Insert(QStringLiteral("larga"), kRows);
    ASSERT_TRUE(tx.Commit());
  }
  // The same table is written twice, first with the batch's own limit and then with 30
  // placeholders, fewer than the 161 that a single row needs.
  for (const int limit : {0, 30}) {
    SCOPED_TRACE(limit);
    kAdoTransaction tx(connection.Database());
    kAdoBatchUpdate batch(query, QStringLiteral("larga"), QStringLiteral("id"), columns, limit);
    if (MariaDb() && limit == 0) {
      // The key takes a placeholder besides the 160 values: 65535 / 161 gives 407 whole rows, so
      // 1000 rows go as 407, 407 and 186.
      EXPECT_EQ(batch.RowsPerStatement(), 65535 / 161);
      EXPECT_TRUE(batch.MultiRow());
    }
    for (int r = 0; r < kRows; ++r) {
      QVariantList values;
      // Adding the limit makes the second pass write other numbers than the first, so its check
      // cannot be met by values left over from the first.
      for (int c = 0; c < columns.size(); ++c)
        values << r * 1000 + c + limit;
      ASSERT_TRUE(batch.Add(QStringLiteral("k%1").arg(r), values)) << batch.LastError().toStdString();
    }
    ASSERT_TRUE(batch.Flush()) << batch.LastError().toStdString();
    ASSERT_TRUE(tx.Commit());
    EXPECT_EQ(batch.Found(), std::vector<bool>(kRows, true));
    // A limit below two rows' worth writes row by row.
    EXPECT_EQ(batch.Statements(), MariaDb() && limit == 0 ? (kRows + 408) / 409 : kRows);
    // Works out from the key what the row must hold: for k12 and a limit of 30, c0 is 12 * 1000 +
    // 30 = 12030 and c159 is 12189. The two databases name the integer type of a CAST differently.
    query.SetSql(QStringLiteral("SELECT COUNT(*) FROM larga WHERE c0 = CAST(SUBSTR(id, 2) AS ") +
                 (MariaDb() ? QStringLiteral("SIGNED") : QStringLiteral("INTEGER")) +
                 QStringLiteral(") * 1000 + ? AND c159 = c0 + 159"));
    query.SetBindValues({limit});
    ASSERT_TRUE(query.Open()) << query.LastError().toStdString();
    EXPECT_EQ(query.Field(0).toInt(), kRows);
  }
  // A small limit splits the same way: 4 placeholders a row, 5 rows a statement.
  Insert(QStringLiteral("linha"), 23);
  // 20 / 4 is five rows a statement, so 23 rows go as four full statements and one of three.
  kAdoBatchUpdate batch(query, QStringLiteral("linha"), QStringLiteral("id"), kBatchColumns, 20);
  for (int r = 0; r < 23; ++r)
    ASSERT_TRUE(batch.Add(QStringLiteral("k%1").arg(r), {QStringLiteral("n%1").arg(r), r, QVariant()}));
  ASSERT_TRUE(batch.Flush());
  EXPECT_EQ(batch.Statements(), MariaDb() ? 5 : 23);
  EXPECT_EQ(batch.Found(), std::vector<bool>(23, true));
  // The filter counts lines, not NULLs: quando was written as NULL in each of the 23 rows.
  EXPECT_EQ(Dump(QStringLiteral("linha")).filter(QStringLiteral("|<null>")).size(), 23);
}

TEST_P(AdoBatchUpdate, AFailureInTheMiddleLeavesEveryRowForTheRollback)
{
  Insert(QStringLiteral("linha"), 30);
  // Taken before the trigger and the batch, as the state the rollback must restore.
  const QStringList before = Dump(QStringLiteral("linha"));
  QSqlQuery raw(connection.Database());
  // Both triggers refuse the update of k17 alone; the rows before it can be written, which gives
  // the rollback something to undo.
  const bool made =
      MariaDb() ? raw.exec(QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON linha FOR EACH ROW BEGIN IF "
                                          "NEW.id = 'k17' THEN SIGNAL SQLSTATE '45000'; END IF; END"))
                : raw.exec(QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON linha WHEN NEW.id = 'k17' BEGIN "
                                          "SELECT RAISE(ABORT, 'recusada'); END"));
  ASSERT_TRUE(made) << raw.lastError().text().toStdString();
  {
    kAdoTransaction tx(connection.Database());
    ASSERT_TRUE(tx.Started());
    // Ten rows a statement: the refused row is in the second one.
    kAdoBatchUpdate batch(query, QStringLiteral("linha"), QStringLiteral("id"), kBatchColumns, 40);
    bool ok = true;
    // The loop ends with the first refused Add. Where ten rows are gathered first, the refusal of
    // k17 shows only when its statement is sent, not when k17 is added.
    for (int r = 0; r < 30 && ok; ++r)
      ok = batch.Add(QStringLiteral("k%1").arg(r), {QStringLiteral("novo"), r, QStringLiteral("2026-02-02 00:00:00")});
    ok = ok && batch.Flush();
    EXPECT_FALSE(ok);
    EXPECT_FALSE(batch.LastError().isEmpty());
    // Only the rows before the refused one, k0 to k16, can have an answer; for k17 and later there
    // must be no flag.
    EXPECT_LE(batch.Found().size(), std::size_t(17));
  }
  // The transaction was left without a commit, so even the rows that were accepted must have their
  // old values again.
  EXPECT_EQ(Dump(QStringLiteral("linha")), before);
}

TEST_P(AdoBatchUpdate, NamesThatAreNotPlainRunNothing)
{
  Insert(QStringLiteral("linha"), 2);
  const QStringList before = Dump(QStringLiteral("linha"));
  // The key's name is checked like the others: "id = id OR 1" in a WHERE would match the whole
  // table, and the third case would set a second column.
  for (const auto &[table, key, column] :
       {std::tuple{"linha; DROP TABLE linha", "id", "nome"}, std::tuple{"linha", "id = id OR 1", "nome"},
        std::tuple{"linha", "id", "nome = 'x', valor"}, std::tuple{"linha", "id", ""}}) {
    kAdoBatchUpdate batch(query, QString::fromLatin1(table), QString::fromLatin1(key), {QString::fromLatin1(column)});
    EXPECT_FALSE(batch.Valid());
    EXPECT_FALSE(batch.Add(QStringLiteral("k0"), {QStringLiteral("x")}));
    EXPECT_FALSE(batch.Flush());
    EXPECT_EQ(batch.Statements(), 0);
  }
  kAdoBatchUpdate wrongCount(query, QStringLiteral("linha"), QStringLiteral("id"), kBatchColumns);
  // One value for three columns is refused when added, before a statement is made from it.
  EXPECT_FALSE(wrongCount.Add(QStringLiteral("k0"), {QStringLiteral("x")}));
  EXPECT_EQ(Dump(QStringLiteral("linha")), before);
}

TEST_P(AdoBatchUpdate, TextsKeepTheirTrailingBlanksShortAndLong)
{
  const QString exact = MariaDb() ? QStringLiteral(" COLLATE utf8mb4_bin") : QStringLiteral(" COLLATE BINARY");
  Run(QStringLiteral("CREATE TABLE longa (id VARCHAR(40)") + exact +
      QStringLiteral(" NOT NULL PRIMARY KEY, curto VARCHAR(200)") + exact + QStringLiteral(", longo ") +
      (MariaDb() ? QStringLiteral("LONGTEXT") : QStringLiteral("TEXT")) + exact + QStringLiteral(")"));
  // A blank at the end, blanks alone, double blanks inside, and a tab before the last blank:
  // trimming or joining blanks would change each of these.
  const QStringList shortTexts{QStringLiteral("x "), QStringLiteral("  "), QStringLiteral(" a  b  "),
                               QString::fromUtf8("ç\t ")};
  QString longText;
  // The repeated piece ends in a blank, so the long text of some 30,000 characters ends in one
  // too.
  for (int i = 0; i < 2000; ++i)
    longText += QString::fromUtf8("palavra%1 'ç' ").arg(i);
  QList<QVariantList> rows;
  for (int i = 0; i < 8; ++i) {
    Run(QStringLiteral("INSERT INTO longa (id) VALUES (?)"), {QStringLiteral("k%1").arg(i)});
    // Odd rows get the long text and even rows the next short one, so on MariaDB a single
    // statement carries both lengths for the same column.
    rows.append({QStringLiteral("k%1").arg(i), shortTexts[i % shortTexts.size()],
                 i % 2 ? longText : shortTexts[(i + 1) % shortTexts.size()]});
  }
  kAdoBatchUpdate batch(query, QStringLiteral("longa"), QStringLiteral("id"),
                        {QStringLiteral("curto"), QStringLiteral("longo")});
  for (const QVariantList &row : rows)
    ASSERT_TRUE(batch.Add(row.first(), row.mid(1))) << batch.LastError().toStdString();
  ASSERT_TRUE(batch.Flush()) << batch.LastError().toStdString();
  EXPECT_EQ(batch.Statements(), MariaDb() ? 1 : 8);
  query.SetSql(QStringLiteral("SELECT id, curto, longo FROM longa ORDER BY id"));
  ASSERT_TRUE(query.Open()) << query.LastError().toStdString();
  // The keys k0 to k7 have one digit, so ORDER BY id returns them in the order they were added and
  // the two lists can be walked in step.
  for (const QVariantList &row : rows) {
    ASSERT_FALSE(query.Eof());
    EXPECT_EQ(query.Field(0).toString(), row.at(0).toString());
    EXPECT_EQ(query.Field(1).toString(), row.at(1).toString()) << row.at(0).toString().toStdString();
    EXPECT_EQ(query.Field(2).toString(), row.at(2).toString()) << row.at(0).toString().toStdString();
    query.Next();
  }
}
