/*
 * Checks the query, connection and transaction classes against a three-row table, on SQLite and on
 * MariaDB. The tests cover reading buffered rows, the values that signal failure, exact storage of
 * bound texts, statements kept during a transaction, and nested transactions. They go through one
 * connection and one query, apart from a few that make their own, so a result stays readable only
 * until the next statement on that query.
 */
#include <gtest/gtest.h>

#include "adoquery.h"
#include "adostatements.h"
#include "adotransaction.h"
#include "kdbmidas_functions.h"
#include "repotestutil.h"

using repotest::Backend;

// Each test starts from a fresh database, so rows written or deleted by one test do not reach the
// next.
class AdoQueryTest : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override
  {
    if (!repotest::OpenFresh(GetParam(), connection, QStringLiteral("adoquery")))
      GTEST_SKIP() << "no test MariaDB server (run ./test.sh)";
    query.SetConnection(&connection);
    ASSERT_TRUE(SqlOpenQuery(query, QStringLiteral("SELECT 1")));
    // Only failure, which is -1, is ruled out here, as the row count of a CREATE TABLE has no
    // meaning for the test.
    ASSERT_GE(SqlExecute(query, QStringLiteral("CREATE TABLE tabela (id INTEGER, nome VARCHAR(40), valor INTEGER)")), 0);
    // Row 3 has a NULL name, which the reading test uses to tell a NULL field from a missing one.
    ASSERT_EQ(SqlExecute(query, QStringLiteral("INSERT INTO tabela (id, nome, valor) VALUES (1, 'um', 10), (2, 'dois', 20), (3, NULL, 30)")), 3);
  }
  kAdoConnection connection;
  kAdoQuery query;
};

INSTANTIATE_TEST_SUITE_P(Backends, AdoQueryTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

TEST_P(AdoQueryTest, OpenBuffersRowsWithTheFirstRowCurrent)
{
  ASSERT_TRUE(SqlOpenQuery(query, QStringLiteral("SELECT id, nome FROM tabela ORDER BY id")));
  EXPECT_TRUE(query.Active());
  // The count is known before any row has been stepped over, which needs the rows to be buffered:
  // Qt's SQLite driver does not report a result's size.
  EXPECT_EQ(query.RecordCount(), 3);
  EXPECT_FALSE(query.Eof());
  EXPECT_EQ(query.FieldByName(QStringLiteral("id")).toInt(), 1);
  EXPECT_EQ(query.FieldByName(QStringLiteral("nome")).toString(), QStringLiteral("um"));
  // Opening already stands on row 1, so three rows allow two successful steps. The third step
  // returns false and sets Eof.
  EXPECT_TRUE(query.Next());
  EXPECT_EQ(query.Field(1).toString(), QStringLiteral("dois"));
  EXPECT_TRUE(query.Next());
  EXPECT_TRUE(query.FieldByName(QStringLiteral("nome")).isNull());
  EXPECT_FALSE(query.Next());
  EXPECT_TRUE(query.Eof());
  // Past the end a field is an invalid value, unlike the NULL name of row 3, which is valid but
  // null. First can still go back, as the rows remain in the buffer.
  EXPECT_FALSE(query.Field(0).isValid());
  EXPECT_TRUE(query.First());
  EXPECT_EQ(query.Field(0).toInt(), 1);
}

TEST_P(AdoQueryTest, FailureValues)
{
  // A missing field and a closed query give nothing, never a crash.
  ASSERT_TRUE(SqlOpenQuery(query, QStringLiteral("SELECT id FROM tabela WHERE id = 99")));
  // An empty result counts 0 rows and the query stays usable. A query that failed to open counts
  // -1, so callers can tell "nothing found" from "did not run".
  EXPECT_EQ(query.RecordCount(), 0);
  EXPECT_TRUE(query.Eof());
  EXPECT_FALSE(query.FieldByName(QStringLiteral("id")).isValid());

  EXPECT_FALSE(SqlOpenQuery(query, QStringLiteral("SELECT id FROM sem_tabela")));
  EXPECT_FALSE(query.Active());
  EXPECT_EQ(query.RecordCount(), -1);
  EXPECT_TRUE(query.Eof());
  EXPECT_FALSE(query.Next());
  EXPECT_FALSE(query.FieldByName(QStringLiteral("id")).isValid());
  EXPECT_FALSE(query.LastError().isEmpty());
  EXPECT_EQ(query.SqlText(), QStringLiteral("SELECT id FROM sem_tabela"));  // keeps the failed text
  EXPECT_EQ(query.RowsAffected(), -1);

  // A query without a connection reports failure in the same way: false from opening, -1 from
  // executing.
  kAdoQuery unbound;
  EXPECT_FALSE(SqlOpenQuery(unbound, QStringLiteral("SELECT 1")));
  EXPECT_EQ(SqlExecute(unbound, QStringLiteral("DELETE FROM tabela")), -1);
}

TEST_P(AdoQueryTest, ReplacingTheTextClosesTheResultEvenWhenEqual)
{
  ASSERT_TRUE(SqlOpenQuery(query, QStringLiteral("SELECT id FROM tabela")));
  // Setting the text drops the result even though the text is the same, so the count returns to
  // -1.
  query.SetSql(QStringLiteral("SELECT id FROM tabela"));
  EXPECT_FALSE(query.Active());
  EXPECT_EQ(query.RecordCount(), -1);
  // Opening the same text twice runs it twice and gives a fresh result.
  ASSERT_TRUE(SqlOpenQuery(query, QStringLiteral("SELECT COUNT(*) FROM tabela")));
  EXPECT_EQ(query.Field(0).toInt(), 3);
  // The delete between two equal queries shows that the second one really runs: a reused result
  // would still say 3 where 2 is right.
  SqlExecute(query, QStringLiteral("DELETE FROM tabela WHERE id = 3"));
  ASSERT_TRUE(SqlOpenQuery(query, QStringLiteral("SELECT COUNT(*) FROM tabela")));
  EXPECT_EQ(query.Field(0).toInt(), 2);
}

TEST_P(AdoQueryTest, RowsAffectedCountsMatchedRows)
{
  // Zero means that the statement ran and matched nothing; a failure would give -1.
  EXPECT_EQ(SqlExecute(query, QStringLiteral("UPDATE tabela SET valor = 5 WHERE id = 99")), 0);
  // Writing a row with its own value still counts it (the one-row checks depend on it).
  EXPECT_EQ(SqlExecute(query, QStringLiteral("UPDATE tabela SET valor = 10 WHERE id = 1")), 1);
  EXPECT_EQ(SqlExecute(query, QStringLiteral("UPDATE tabela SET valor = 7")), 3);
}

TEST_P(AdoQueryTest, BoundTextsAreStoredExactly)
{
  // The texts hold what could end a string literal or a statement early: a quote, a closing
  // backslash, a semicolon with a comment, and a backslash followed by a quote. The fourth adds a
  // percent sign, accents and a line feed.
  const QStringList names = {QStringLiteral("O'Brien"), QStringLiteral("fim\\"), QStringLiteral("a; DROP TABLE tabela; --"),
                             QStringLiteral("50% ação\nlinha"), QStringLiteral("x\\', (SELECT 1)) -- ")};
  // Starts well above the ids 1 to 3 of the fixture's rows.
  int id = 100;
  for (const QString &name : names) {
    EXPECT_EQ(SqlExecute(query, QStringLiteral("INSERT INTO tabela (id, nome) VALUES (?, ?)"), {id, name}), 1);
    ASSERT_TRUE(SqlOpenQuery(query, QStringLiteral("SELECT nome FROM tabela WHERE id = ?"), {id}));
    EXPECT_EQ(query.Field(0).toString(), name);
    // The same text is bound as a search value too, so it has to survive in a condition as well as
    // in an insert.
    ASSERT_TRUE(SqlOpenQuery(query, QStringLiteral("SELECT id FROM tabela WHERE nome = ?"), {name}));
    EXPECT_EQ(query.RecordCount(), 1);
    ++id;
  }
  // The third text contains a DROP TABLE for this very table; it must have been stored as data.
  EXPECT_TRUE(SqlTableExists(query, QStringLiteral("tabela")));
}

TEST_P(AdoQueryTest, AFailedStatementIsAFailureAndNotRunAgain)
{
  // An accented name that fails is not tried again without its accents:
  // that would write another table's rows.
  EXPECT_EQ(SqlExecute(query, QStringLiteral("UPDATE tabéla SET nome = 'ação' WHERE id = 1")), -1);
  // The text still has its accents, which shows that no altered statement took its place.
  EXPECT_EQ(query.SqlText(), QStringLiteral("UPDATE tabéla SET nome = 'ação' WHERE id = 1"));
  EXPECT_FALSE(query.LastError().isEmpty());
  EXPECT_EQ(SqlExecute(query, QStringLiteral("UPDATE tabéla SET nome = ? WHERE id = 2"), {QStringLiteral("Conceição")}), -1);
  // Without its accents the failed statement would name the real table, and rows 1 and 2 would now
  // hold these names. The count comes before an accented name is stored, because a collation that
  // ignores accents would match 'acao' with 'ação'.
  ASSERT_TRUE(SqlOpenQuery(query, QStringLiteral("SELECT COUNT(*) FROM tabela WHERE nome IN ('acao', 'Conceicao')")));
  EXPECT_EQ(query.Field(0).toInt(), 0);
  EXPECT_EQ(SqlExecute(query, QStringLiteral("UPDATE sem_tabela SET nome = 'x'")), -1);
  // Accents in a statement that runs are kept.
  EXPECT_EQ(SqlExecute(query, QStringLiteral("UPDATE tabela SET nome = 'ação' WHERE id = 3")), 1);
  ASSERT_TRUE(SqlOpenQuery(query, QStringLiteral("SELECT nome FROM tabela WHERE id = 3")));
  EXPECT_EQ(query.Field(0).toString(), QStringLiteral("ação"));
}

TEST_P(AdoQueryTest, TableExistsProbe)
{
  EXPECT_TRUE(SqlTableExists(query, QStringLiteral("tabela")));
  EXPECT_FALSE(SqlTableExists(query, QStringLiteral("sem_tabela")));
  // The probe leaves no result open on the query it borrows.
  EXPECT_FALSE(query.Active());
  // Names that are not plain identifiers never reach SQL.
  for (const QString &bad : {QString(), QStringLiteral("tabela; DROP TABLE tabela"), QStringLiteral("tabela --"),
                             QStringLiteral("1tabela"), QStringLiteral("tab'ela")})
    EXPECT_FALSE(SqlTableExists(query, bad)) << bad.toStdString();
  EXPECT_TRUE(SqlTableExists(query, QStringLiteral("tabela")));
}

TEST_P(AdoQueryTest, ConnectionReopenedWithAnotherDriverIsFollowed)
{
  QString path;
  kAdoConnection other;
  ASSERT_TRUE(repotest::OpenFresh(Backend::Sqlite, other, QStringLiteral("reopen"), &path));
  // Bound once and not again: after the connection closes the query fails, and after it reopens
  // the same object works without another SetConnection.
  kAdoQuery q(&other);
  ASSERT_TRUE(SqlOpenQuery(q, QStringLiteral("SELECT 1")));
  other.Close();
  EXPECT_FALSE(other.Connected());
  EXPECT_FALSE(SqlOpenQuery(q, QStringLiteral("SELECT 1")));
  kAdoConnectionParams p;
  p.Driver = QStringLiteral("QSQLITE");
  p.DatabaseName = path;
  ASSERT_TRUE(other.Open(p));
  EXPECT_TRUE(SqlOpenQuery(q, QStringLiteral("SELECT 1")));
}

TEST_P(AdoQueryTest, StatementsRepeatedInATransactionGiveWhatFreshOnesGive)
{
  // The same texts run many times inside one transaction (kept, prepared
  // once) and outside one (prepared each time) leave the same rows.
  const QStringList names = {QStringLiteral("O'Brien"), QStringLiteral("fim\\"), QString(), QStringLiteral("x\\', 1) --"),
                             QStringLiteral("ação")};
  // Writes 40 rows from the given base and checks each at once. For base 1000 and i = 3, row 1003
  // is inserted with 3, raised by 1000 and read back as 1003. It returns false at the first
  // mismatch, so the caller's assertion ends the test.
  const auto write = [&](int base) {
    for (int i = 0; i < 40; ++i) {
      // The five names repeat, so every fifth row, from i = 2, stores NULL. The null string
      // becomes a null of string type, which the comparison below expects back.
      const QVariant name = names[i % names.size()].isNull() ? QVariant(QMetaType::fromType<QString>())
                                                             : QVariant(names[i % names.size()]);
      if (SqlExecute(query, QStringLiteral("INSERT INTO tabela (id, nome, valor) VALUES (?, ?, ?)"),
                     {base + i, name, i}) != 1)
        return false;
      if (SqlExecute(query, QStringLiteral("UPDATE tabela SET valor = valor + ? WHERE id = ?"), {1000, base + i}) != 1 ||
          SqlExecute(query, QStringLiteral("UPDATE tabela SET valor = ? WHERE id = ?"), {1, -5}) != 0)
        return false;
      if (!SqlOpenQuery(query, QStringLiteral("SELECT nome, valor FROM tabela WHERE id = ?"), {base + i}) ||
          query.RecordCount() != 1 || query.Field(0) != name || query.Field(1).toInt() != 1000 + i)
        return false;
    }
    return true;
  };
  ASSERT_TRUE(write(1000));
  EXPECT_EQ(AdoKeptStatementCount(connection.Name()), 0);
  {
    kAdoTransaction tx(connection.Database());
    ASSERT_TRUE(tx.Started());
    ASSERT_TRUE(write(2000));
    // The loop runs four different texts, and at least three must be held while the transaction is
    // open.
    EXPECT_GE(AdoKeptStatementCount(connection.Name()), 3);
    // A text that cannot run is a failure and is not kept.
    EXPECT_EQ(SqlExecute(query, QStringLiteral("UPDATE tabela SET valor = ? WHERE sem_coluna = ?"), {7, 1}), -1);
    // Repeated so that a failed text would be noticed if it had been kept. The transaction can
    // still commit afterwards.
    EXPECT_EQ(SqlExecute(query, QStringLiteral("UPDATE tabela SET valor = ? WHERE sem_coluna = ?"), {7, 1}), -1);
    ASSERT_TRUE(tx.Commit());
  }
  EXPECT_EQ(AdoKeptStatementCount(connection.Name()), 0);
  // Pairs each row written outside the transaction with its twin inside, such as 1000 with 2000.
  // Both hold 1000 + i, as the base is not part of the value. NULL names need their own test,
  // since NULL = NULL is not true in SQL.
  ASSERT_TRUE(SqlOpenQuery(query, QStringLiteral("SELECT COUNT(*) FROM tabela a JOIN tabela b ON b.id = a.id + 1000 "
                                                 "WHERE a.id BETWEEN 1000 AND 1039 AND a.valor = b.valor AND "
                                                 "(a.nome = b.nome OR (a.nome IS NULL AND b.nome IS NULL))")));
  EXPECT_EQ(query.Field(0).toInt(), 40);

  // A rolled-back transaction keeps no statement and no row.
  {
    // Leaves its scope without Commit, so the destructor rolls back the 40 rows.
    kAdoTransaction tx(connection.Database());
    ASSERT_TRUE(write(3000));
  }
  EXPECT_EQ(AdoKeptStatementCount(connection.Name()), 0);
  ASSERT_TRUE(SqlOpenQuery(query, QStringLiteral("SELECT COUNT(*) FROM tabela WHERE id >= 3000")));
  EXPECT_EQ(query.Field(0).toInt(), 0);
}

TEST_P(AdoQueryTest, SavepointsNamedByDepthNestAndRepeat)
{
  // Savepoints take their depth's name: three levels open together keep
  // apart (MariaDB would drop an older savepoint of the same name), and
  // many in a row at one depth each undo only their own writes.
  const auto insert = [&](int id) {
    return SqlExecute(query, QStringLiteral("INSERT INTO tabela (id, nome, valor) VALUES (?, 'x', 0)"), {id}) == 1;
  };
  const auto count = [&](const QString &where) {
    // Expects and does not assert, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(SqlOpenQuery(query, QStringLiteral("SELECT COUNT(*) FROM tabela WHERE ") + where));
    return query.Field(0).toInt();
  };
  {
    kAdoTransaction outer(connection.Database());
    ASSERT_TRUE(outer.Started());
    EXPECT_FALSE(outer.Nested());
    for (int i = 0; i < 50; ++i) {
      kAdoTransaction one(connection.Database());
      ASSERT_TRUE(one.Started() && one.Nested()) << one.LastError().toStdString();
      ASSERT_TRUE(insert(100 + i));
      // Odd steps commit and even ones roll back, which keeps the odd ids 101 to 149, 25 in all.
      if (i % 2)
        ASSERT_TRUE(one.Commit()) << one.LastError().toStdString();
      else
        one.Rollback();
    }
    {
      kAdoTransaction first(connection.Database());
      ASSERT_TRUE(insert(200));
      {
        kAdoTransaction second(connection.Database());
        ASSERT_TRUE(insert(201));
        {
          kAdoTransaction third(connection.Database());
          ASSERT_TRUE(insert(202));
          ASSERT_TRUE(third.Commit()) << third.LastError().toStdString();
        }
        // Undoes 202 along with 201: the third level's commit only handed its row to the second.
        // The first level goes on, so 200 and 203 remain.
        second.Rollback();
      }
      ASSERT_TRUE(insert(203));
      ASSERT_TRUE(first.Commit()) << first.LastError().toStdString();
    }
    ASSERT_TRUE(outer.Commit()) << outer.LastError().toStdString();
  }
  EXPECT_EQ(count(QStringLiteral("id BETWEEN 100 AND 149")), 25);
  EXPECT_EQ(count(QStringLiteral("id BETWEEN 100 AND 149 AND (id % 2) = 1")), 25);
  EXPECT_EQ(count(QStringLiteral("id IN (200, 203)")), 2);
  EXPECT_EQ(count(QStringLiteral("id IN (201, 202)")), 0);
}

TEST_P(AdoQueryTest, AllOrNothingJoinsWithoutSavepointsAndAFailedPartFailsTheWhole)
{
  const auto insert = [&](int id) {
    return SqlExecute(query, QStringLiteral("INSERT INTO tabela (id, nome, valor) VALUES (?, 'x', 0)"), {id}) == 1;
  };
  const auto count = [&](const QString &where) {
    EXPECT_TRUE(SqlOpenQuery(query, QStringLiteral("SELECT COUNT(*) FROM tabela WHERE ") + where));
    return query.Field(0).toInt();
  };
  // Without a transaction of this class open there is nothing to join.
  EXPECT_FALSE(kAdoAllOrNothing(connection.Database()).Active());
  {
    kAdoTransaction outer(connection.Database());
    // Declared after the transaction it covers, so it also ends first. From here on, the inner
    // transactions join that one and set no savepoints.
    const kAdoAllOrNothing whole(connection.Database());
    ASSERT_TRUE(whole.Active());
    for (int i = 0; i < 5; ++i) {
      kAdoTransaction part(connection.Database());
      // A joined part still reports itself as nested, although it has no savepoint of its own.
      ASSERT_TRUE(part.Started() && part.Nested());
      ASSERT_TRUE(insert(300 + i));
      ASSERT_TRUE(part.Commit());
    }
    ASSERT_TRUE(outer.Commit()) << outer.LastError().toStdString();
  }
  EXPECT_EQ(count(QStringLiteral("id BETWEEN 300 AND 304")), 5);
  // A part that rolls back cannot undo its writes alone: the whole it joined
  // refuses to commit and leaves nothing, the parts before it included.
  {
    kAdoTransaction outer(connection.Database());
    {
      const kAdoAllOrNothing whole(connection.Database());
      {
        kAdoTransaction part(connection.Database());
        ASSERT_TRUE(insert(400));
        ASSERT_TRUE(part.Commit());
      }
      {
        // Goes out of scope uncommitted, which counts as a rollback and marks the whole as failed.
        kAdoTransaction part(connection.Database());
        ASSERT_TRUE(insert(401));
      }
    }
    // The mark outlives the all-or-nothing scope, so the commit is refused here. Row 400 is lost
    // too, although its own part had committed.
    EXPECT_FALSE(outer.Commit());
    EXPECT_FALSE(outer.LastError().isEmpty());
  }
  EXPECT_EQ(count(QStringLiteral("id IN (400, 401)")), 0);
  // Inside a savepoint the whole is that savepoint: the outer keeps the rest.
  {
    kAdoTransaction outer(connection.Database());
    ASSERT_TRUE(insert(500));
    {
      kAdoTransaction step(connection.Database());
      ASSERT_TRUE(step.Nested());
      {
        const kAdoAllOrNothing whole(connection.Database());
        // Declared after the whole, so it is destroyed, and rolls back, while the whole is still
        // in force. The failure falls on the step, the transaction that was innermost when the
        // whole began.
        kAdoTransaction part(connection.Database());
        ASSERT_TRUE(insert(501));
      }
      EXPECT_FALSE(step.Commit());
    }
    // The outer transaction is not marked by the failed step, so it can still write and commit 500
    // and 502.
    ASSERT_TRUE(insert(502));
    ASSERT_TRUE(outer.Commit()) << outer.LastError().toStdString();
  }
  EXPECT_EQ(count(QStringLiteral("id IN (500, 502)")), 2);
  EXPECT_EQ(count(QStringLiteral("id = 501")), 0);
  // Afterwards transactions begin and nest as before.
  {
    // Checks that neither the joining nor the failure mark is left on the connection.
    kAdoTransaction outer(connection.Database());
    EXPECT_FALSE(outer.Nested());
    kAdoTransaction inner(connection.Database());
    EXPECT_TRUE(inner.Nested());
    ASSERT_TRUE(insert(600));
    ASSERT_TRUE(inner.Commit());
    ASSERT_TRUE(outer.Commit());
  }
  EXPECT_EQ(count(QStringLiteral("id = 600")), 1);
}
