// Many rows inserted: many to a statement on MariaDB, row by row elsewhere,
// with the same rows stored either way.
#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include "adobatchinsert.h"
#include "adoquery.h"
#include "adostatements.h"
#include "adotransaction.h"
#include "batchtestdb.h"

namespace {

using batchtest::Db;

// The rows given to Add hold their values in this order. Six columns mean six placeholders a row,
// from which the small limits in the tests are reckoned: 60 placeholders hold ten rows, 20 hold
// three.
const QStringList kColumns{QStringLiteral("id"),    QStringLiteral("nome"),  QStringLiteral("valor"),
                           QStringLiteral("quando"), QStringLiteral("dados"), QStringLiteral("texto")};

// Runs each test on both databases, with two empty tables of the same shape, linha and copia, so
// that one can serve as the reference for the other.
class AdoBatchInsert : public testing::TestWithParam<Db> {
 protected:
  void SetUp() override
  {
    kAdoConnectionParams p;
    if (!batchtest::FreshParams(GetParam(), QStringLiteral("zorv_batchinsert"), p))
      GTEST_SKIP() << "no test MariaDB server (run ./test.sh)";
    ASSERT_TRUE(connection.Open(p, &error)) << error.toStdString();
    query.SetConnection(&connection);
    CreateTable(QStringLiteral("linha"));
    CreateTable(QStringLiteral("copia"));
  }
  bool MariaDb() const { return GetParam() == Db::MariaDb; }
  // The repository's kinds of columns: exact texts, dates, images.
  void CreateTable(const QString &name)
  {
    // A binary collation keeps letter case and accents distinct in keys and gives both databases
    // the same order for ORDER BY id.
    const QString exact = MariaDb() ? QStringLiteral(" COLLATE utf8mb4_bin") : QStringLiteral(" COLLATE BINARY");
    Run(QStringLiteral("CREATE TABLE ") + name + QStringLiteral(" (id VARCHAR(40)") + exact +
        QStringLiteral(" NOT NULL PRIMARY KEY, nome VARCHAR(200)") + exact +
        QStringLiteral(", valor INTEGER, quando DATETIME, dados ") +
        (MariaDb() ? QStringLiteral("LONGBLOB") : QStringLiteral("BLOB")) + QStringLiteral(", texto ") +
        (MariaDb() ? QStringLiteral("LONGTEXT") : QStringLiteral("TEXT")) + exact + QStringLiteral(")"));
  }
  // The ASSERT inside batchtest::Run leaves only that helper: after a failed statement the test is
  // marked failed, but its next lines still run.
  void Run(const QString &sql, const QVariantList &values = {}) { batchtest::Run(query, sql, values); }
  QStringList Dump(const QString &table) { return batchtest::Dump(query, table); }
  int Count(const QString &table)
  {
    query.SetSql(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    EXPECT_TRUE(query.Open()) << query.LastError().toStdString();
    const int n = query.Field(0).toInt();
    query.Close();
    return n;
  }
  // Declared before the query that points to it, so the query is destroyed first.
  kAdoConnection connection;
  kAdoQuery query;
  QString error;
};

INSTANTIATE_TEST_SUITE_P(Backends, AdoBatchInsert, testing::Values(Db::Sqlite, Db::MariaDb), batchtest::DbName);

// Texts that break pasted SQL, trailing blanks, NULLs of each kind, images
// with NUL bytes and dates.
const QList<QVariantList> &AwkwardRows()
{
  // Built once and then shared, so repeated calls give the same list. The NULLs come at different
  // intervals (9, 7, 8 and 5 rows), which mixes them in many ways: row 13 has a NULL name and
  // date, the value 13 * 11 - 200 = -57 and the long text.
  static const QList<QVariantList> rows = [] {
    const QStringList &texts = batchtest::AwkwardTexts();
    QString longText;
    for (int i = 0; i < 1000; ++i)
      longText += QString::fromUtf8("palavra%1 'ç' ").arg(i);
    QList<QVariantList> out;
    for (int i = 0; i < 40; ++i) {
      // A null of a given type, not an empty text: the texts also hold an empty one, and the two
      // must stay apart in the table.
      const QVariant name = i % 9 == 4 ? QVariant(QMetaType::fromType<QString>()) : QVariant(texts[i % texts.size()]);
      // Runs from -200 in row 0 to 229 in row 39, so both signs are stored.
      const QVariant value = i % 7 == 3 ? QVariant(QMetaType::fromType<int>()) : QVariant(i * 11 - 200);
      // The remainders keep day and minute to one digit, which the written zeros complete: row 7
      // gives 2026-01-08 10:01:59.
      const QVariant when = i % 8 == 5 ? QVariant(QMetaType::fromType<QString>())
                                       : QVariant(QStringLiteral("2026-01-0%1 10:0%2:59").arg(i % 9 + 1).arg(i % 6));
      // The length 7 is given because the bytes hold a NUL, where a plain C string would end.
      // Repeating them gives 7, 14 or 21 bytes.
      const QVariant data = i % 5 == 2 ? QVariant(QMetaType::fromType<QByteArray>())
                                       : QVariant(QByteArray("BM\0\x01\xff'\\", 7).repeated(i % 3 + 1));
      // The shift by 3 gives a row different texts in nome and texto. The 10 is the number of
      // awkward texts and must follow that list when it changes.
      const QVariant text = i % 4 == 1 ? QVariant(longText + QStringLiteral("  ")) : QVariant(texts[(i + 3) % 10]);
      // Keys are padded to two digits, k00 to k39, so their text order is the order of the rows.
      // The test that reads them back in step with this list depends on it.
      out.append({QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')), name, value, when, data, text});
    }
    return out;
  }();
  return rows;
}

// Inserts the rows through a batch of the given placeholder limit, in a
// transaction; the statements it took.
int Write(kAdoConnection &connection, kAdoQuery &query, const QString &table, const QList<QVariantList> &rows,
          int placeholders, int *kept = nullptr)
{
  kAdoTransaction tx(connection.Database());
  kAdoBatchInsert batch(query, table, kColumns, placeholders);
  // EXPECT and not ASSERT, because a gtest ASSERT cannot be used in a function that returns a
  // value.
  for (const QVariantList &row : rows)
    EXPECT_TRUE(batch.Add(row)) << batch.LastError().toStdString();
  // Add may only hold a row back, so the last, partly filled statement goes out here. After it
  // nothing may be pending.
  EXPECT_TRUE(batch.Flush()) << batch.LastError().toStdString();
  EXPECT_EQ(batch.Written(), rows.size());
  EXPECT_EQ(batch.Pending(), 0);
  if (kept)
    *kept = AdoKeptStatementCount(connection.Name());
  EXPECT_TRUE(tx.Commit());
  return batch.Statements();
}

}  // namespace

TEST_P(AdoBatchInsert, ManyToAStatementStoresWhatRowByRowStores)
{
  // One placeholder: never two rows to a statement.
  EXPECT_EQ(Write(connection, query, QStringLiteral("copia"), AwkwardRows(), 1), AwkwardRows().size());
  // The 40 rows need 240 placeholders, and their ten long texts count as roughly 600 kB at 4 bytes
  // a character, so neither limit splits them on MariaDB.
  EXPECT_EQ(Write(connection, query, QStringLiteral("linha"), AwkwardRows(), 0), MariaDb() ? 1 : AwkwardRows().size());
  const QStringList batched = Dump(QStringLiteral("linha"));
  EXPECT_EQ(batched, Dump(QStringLiteral("copia")));
  ASSERT_EQ(batched.size(), AwkwardRows().size());
  // And they are the values given: texts to the last blank, bytes to the
  // last NUL, NULLs as NULLs.
  query.SetSql(QStringLiteral("SELECT id, nome, valor, dados, texto FROM linha ORDER BY id"));
  ASSERT_TRUE(query.Open()) << query.LastError().toStdString();
  // The query leaves out quando, so from field 3 on the row's index is one higher: field 3 is
  // dados, row.at(4). The dates are covered by the comparison of the two dumps above.
  for (const QVariantList &row : AwkwardRows()) {
    SCOPED_TRACE(row.first().toString().toStdString());
    ASSERT_FALSE(query.Eof());
    EXPECT_EQ(query.Field(0).toString(), row.at(0).toString());
    // NULL and an empty text both read as an empty string, so only this check tells them apart.
    EXPECT_EQ(query.Field(1).isNull(), row.at(1).isNull());
    EXPECT_EQ(query.Field(1).toString(), row.at(1).toString());
    EXPECT_EQ(query.Field(2).isNull(), row.at(2).isNull());
    EXPECT_EQ(query.Field(2).toInt(), row.at(2).toInt());
    EXPECT_EQ(query.Field(3).isNull(), row.at(4).isNull());
    EXPECT_EQ(query.Field(3).toByteArray(), row.at(4).toByteArray());
    EXPECT_EQ(query.Field(4).toString(), row.at(5).toString());
    query.Next();
  }
  query.Close();
}

TEST_P(AdoBatchInsert, RowsBeyondAStatementsLimitsAreSplitAndAFullOneIsPreparedOnce)
{
  // 160 columns: the real limit of 65,535 placeholders holds 409 rows.
  QStringList columns, defs;
  for (int c = 0; c < 160; ++c) {
    columns << QStringLiteral("c%1").arg(c);
    defs << QStringLiteral("c%1 INTEGER").arg(c);
  }
  Run(QStringLiteral("CREATE TABLE larga (") + defs.join(QStringLiteral(", ")) + QStringLiteral(")"));
  // At 409 rows a statement, 1000 rows go as 409, 409 and 182: three statements.
  constexpr int kRows = 1000;
  {
    kAdoTransaction tx(connection.Database());
    kAdoBatchInsert batch(query, QStringLiteral("larga"), columns);
    EXPECT_EQ(batch.MultiRow(), MariaDb());
    if (MariaDb()) {
      EXPECT_EQ(batch.RowsPerStatement(), 65535 / 160);
    }
    // Row r holds r * 1000 + c in column c. With c below 160 no two cells share a value, so a
    // shifted column or a mixed-up row shows in the query below.
    for (int r = 0; r < kRows; ++r) {
      QVariantList values;
      for (int c = 0; c < columns.size(); ++c)
        values << r * 1000 + c;
      ASSERT_TRUE(batch.Add(values)) << batch.LastError().toStdString();
    }
    ASSERT_TRUE(batch.Flush()) << batch.LastError().toStdString();
    // Two full statements of one text and the rest: two texts kept.
    if (MariaDb()) {
      EXPECT_EQ(AdoKeptStatementCount(connection.Name()), 2);
    }
    ASSERT_TRUE(tx.Commit());
    EXPECT_EQ(batch.Statements(), MariaDb() ? 3 : kRows);
  }
  // The first count takes only rows whose columns fit together; the second would fall short if a
  // row were written twice in place of another.
  query.SetSql(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT c0) FROM larga WHERE c159 = c0 + 159 AND c7 = c0 + 7"));
  ASSERT_TRUE(query.Open()) << query.LastError().toStdString();
  EXPECT_EQ(query.Field(0).toInt(), kRows);
  EXPECT_EQ(query.Field(1).toInt(), kRows);
  query.Close();

  // A small limit splits the same way: 6 placeholders a row, 3 rows a statement.
  EXPECT_EQ(Write(connection, query, QStringLiteral("linha"), AwkwardRows().mid(0, 10), 20), MariaDb() ? 4 : 10);
  // About 1 MB of bound values a statement: rows of 100,000 characters go
  // two to a statement (counted at 4 bytes a character).
  QList<QVariantList> big;
  // Two rows count as about 800 kB and a third would pass 1 MB, so five go as 2, 2 and 1. The
  // letters are ASCII, so LENGTH gives 100001 whether the database counts bytes or characters, and
  // a lost trailing blank would show.
  for (int i = 0; i < 5; ++i)
    big.append(QVariantList{QStringLiteral("b%1").arg(i), QVariant(), i, QVariant(), QVariant(),
                            QString(QString(100000, QChar(char16_t(u'a' + i))) + QLatin1Char(' '))});
  EXPECT_EQ(Write(connection, query, QStringLiteral("copia"), big, 0), MariaDb() ? 3 : 5);
  query.SetSql(QStringLiteral("SELECT COUNT(*) FROM copia WHERE LENGTH(texto) = 100001"));
  ASSERT_TRUE(query.Open());
  EXPECT_EQ(query.Field(0).toInt(), 5);
  query.Close();
}

TEST_P(AdoBatchInsert, ARefusedRowFailsItsStatementAndTheRollbackTakesEveryRow)
{
  QSqlQuery raw(connection.Database());
  // Both triggers refuse only k17. SQLite's ABORT undoes the failing statement but keeps the
  // transaction and its earlier rows, so it is the rollback that must remove those.
  const bool made =
      MariaDb() ? raw.exec(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON linha FOR EACH ROW BEGIN IF "
                                          "NEW.id = 'k17' THEN SIGNAL SQLSTATE '45000'; END IF; END"))
                : raw.exec(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON linha WHEN NEW.id = 'k17' BEGIN "
                                          "SELECT RAISE(ABORT, 'recusada'); END"));
  ASSERT_TRUE(made) << raw.lastError().text().toStdString();
  {
    // This transaction is not committed: leaving the block has to roll it back, as the count after
    // it checks.
    kAdoTransaction tx(connection.Database());
    ASSERT_TRUE(tx.Started());
    // Ten rows a statement: the refused row is in the second one.
    kAdoBatchInsert batch(query, QStringLiteral("linha"), kColumns, 60);
    bool ok = true;
    // Stops at the first refusal, as a caller would. On MariaDB k0 to k9 are in and the statement
    // with k10 to k19 fails whole, so 10 are written; row by row k0 to k16 are in, which makes 17.
    for (int r = 0; r < 30 && ok; ++r)
      ok = batch.Add({QStringLiteral("k%1").arg(r), QStringLiteral("novo"), r, QVariant(), QVariant(), QVariant()});
    ok = ok && batch.Flush();
    EXPECT_FALSE(ok);
    EXPECT_FALSE(batch.LastError().isEmpty());
    EXPECT_EQ(batch.Written(), MariaDb() ? 10 : 17);
  }
  EXPECT_EQ(Count(QStringLiteral("linha")), 0);
}

TEST_P(AdoBatchInsert, NamesThatAreNotPlainRunNothing)
{
  // Names cannot be bound as values and become part of the statement's text. These cases would end
  // the statement, close the column list early or leave a name empty.
  for (const auto &[table, column] : {std::pair{"linha; DROP TABLE copia", "id"}, std::pair{"linha", "id) SELECT 1 --"},
                                      std::pair{"linha", ""}, std::pair{"", "id"}}) {
    kAdoBatchInsert batch(query, QString::fromLatin1(table), {QString::fromLatin1(column)});
    EXPECT_FALSE(batch.Valid());
    EXPECT_FALSE(batch.Add({QStringLiteral("x")}));
    EXPECT_FALSE(batch.Flush());
    EXPECT_EQ(batch.Statements(), 0);
  }
  kAdoBatchInsert none(query, QStringLiteral("linha"), {});
  EXPECT_FALSE(none.Valid());
  kAdoBatchInsert wrongCount(query, QStringLiteral("linha"), kColumns);
  // One value for six columns: the row is refused, but the batch stays valid, and a flush with
  // nothing pending succeeds.
  EXPECT_FALSE(wrongCount.Add({QStringLiteral("x")}));
  EXPECT_TRUE(wrongCount.Flush());
  EXPECT_EQ(wrongCount.Statements(), 0);
  EXPECT_EQ(Count(QStringLiteral("linha")), 0);
  EXPECT_EQ(Count(QStringLiteral("copia")), 0);
}

TEST_P(AdoBatchInsert, DroppedRowsAreNeverWritten)
{
  kAdoBatchInsert batch(query, QStringLiteral("linha"), kColumns);
  for (const QVariantList &row : AwkwardRows().mid(0, 3))
    ASSERT_TRUE(batch.Add(row));
  // On MariaDB the three rows are still pending, far below the limits, and are forgotten here. Row
  // by row nothing is pending any more, so there is nothing to take back.
  batch.Drop();
  ASSERT_TRUE(batch.Add(AwkwardRows().at(3)));
  ASSERT_TRUE(batch.Flush());
  // Row by row each row was written as it came.
  EXPECT_EQ(Count(QStringLiteral("linha")), MariaDb() ? 1 : 4);
  EXPECT_EQ(batch.Written(), MariaDb() ? 1 : 4);
}
