/*
 * Builds small project repositories for the project tools' tests and reads them back to check what
 * changed. The row helpers write through the shared query with the repository's own creators, and
 * a failed insert is a test failure at once. Foreign ids are passed in by the test, so rows are
 * made parents first: project, group, model and object, then occurrences and connectors. The
 * readers open their own queries on the same connection, leaving the shared one as it was.
 * FakeToolsHost answers from two containers the test fills.
 */
#pragma once
#include <gtest/gtest.h>

#include <QSet>

#include "../repository/sqlhelperfixture.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "projecttoolshost.h"
#include "testsupport.h"

namespace projecttoolstest {

// The main window as the project forms see it: the projects the user may
// change are listed.
class FakeToolsHost : public kProjectToolsHost {
 public:
  QString CommandCaption(const QString &actionName) override { return captions.value(actionName); }
  // With the set empty no project may be changed, so a test inserts the ids it wants editable.
  bool MayChangeProject(const QString &databaseId) override { return editable.contains(databaseId); }
  QHash<QString, QString> captions;
  QSet<QString> editable;
};

// A repository with rows made by the repository's own creators, on SQLite
// and MariaDB, and snapshots of the tables the project forms touch.
class ProjectToolsTest : public sqlhelpertest::RepositoryTest {
 protected:
  void SetUp() override
  {
    RepositoryTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before the connection is used.
    if (IsSkipped() || HasFatalFailure())
      return;
    second.SetConnection(&connection);
    zorvtest::MessageLog().clear();
  }
  void TearDown() override
  {
    // Only triggers that were really created are in the list, and they must go before other work
    // on these tables can succeed.
    for (const QString &t : triggers)
      SqlExecute(query, QStringLiteral("DROP TRIGGER ") + t);
  }

  void Project(const QString &id, const QString &name = QStringLiteral("P"))
  {
    ASSERT_TRUE(DbCreateDatabaseRow(query, id, name, QString(), "u", "m"));
  }
  void Group(const QString &id, const QString &project, const QString &name = QStringLiteral("G"))
  {
    ASSERT_TRUE(DbCreateGroupRow(query, id, name, project, QString(), "u", "m"));
  }
  void Repository(const QString &id, const QString &project) { Group(id, project, "ZORV_Objects_Repository"); }
  void Model(const QString &id, const QString &group, const QString &parent = QStringLiteral("0"), int level = 1)
  {
    // A root model (parent "0") gets level 1 whatever was passed; with parent "M{1}" and level 3
    // it gets 3. The id doubles as the name.
    ASSERT_TRUE(DbCreateModelRow(query, id, group, parent, id, 20, parent == "0" ? 1 : level, QString(), "u", "m"));
  }
  void Object(const QString &id, const QString &group)
  {
    ASSERT_TRUE(DbCreateObjectRow(query, id, group, id, 10, QString(), QString(), "u", "m", 0));
  }
  void Occ(const QString &id, const QString &object, const QString &model)
  {
    ASSERT_TRUE(DbCreateObjectOccRow(query, id, 0, object, model, 10, 10, 40, 40, 0, 0, 0, 0, "u", "m", 1, 0));
  }
  void Cxn(const QString &id, const QString &group, const QString &from, const QString &to)
  {
    ASSERT_TRUE(DbCreateConnectorRow(query, id, group, QString(), 1, from, to, "u", "m"));
  }
  void CxnOcc(const QString &id, const QString &cxn, const QString &model, const QString &from, const QString &to)
  {
    ASSERT_TRUE(DbCreateConnectorOccRow(query, id, cxn, model, from, to, 0, 0, 0));
  }
  void Link(const QString &object, const QString &column, const QString &model)
  {
    // Expecting exactly one row makes a mistyped object id fail here.
    ASSERT_EQ(SqlUpdateRows(query, "dbObject", {{column, model}}, {"ObjectID = ?", {object}}), 1);
  }

  // Every row of the tables, as text, in key order.
  QStringList Snapshot()
  {
    // Paired by index with the keys below; both lists must keep the same order.
    static const QStringList tables{"dbDatabase", "dbGroup", "dbModel", "dbObject", "dbObjectOcc",
                                    "dbConnector", "dbConnectorOcc", "dbProject"};
    static const QStringList keys{"DatabaseID", "GroupID", "ModelID", "ObjectID", "ObjectOccID",
                                  "ConnectorID", "ConnectorOccID", "ProjectID"};
    QStringList rows;
    for (int t = 0; t < tables.size(); ++t) {
      kAdoQuery q(&connection);
      // Ordering by key lets two snapshots be compared directly as lists.
      EXPECT_TRUE(SqlOpenQuery(q, "SELECT * FROM " + tables[t] + " ORDER BY " + keys[t]));
      for (; !q.Eof(); q.Next()) {
        QStringList cells;
        for (int i = 0; i < q.FieldCount(); ++i)
          cells << q.FieldName(i) + "=" + q.Field(i).toString();
        // NULL and the empty text both show as "Column=", so a change between them goes unseen.
        rows << tables[t] + ": " + cells.join('|');
      }
    }
    return rows;
  }
  bool Exists(const QString &table, const QString &key, const QString &id)
  {
    kAdoQuery q(&connection);
    return SqlRowExists(q, table, {key + " = ?", {id}});
  }
  QString Value(const QString &table, const QString &column, const QString &key, const QString &id)
  {
    kAdoQuery q(&connection);
    return SqlSelectValue(q, column, table, {key + " = ?", {id}});
  }
  int Count(const QString &table, const QString &where, const QVariantList &values)
  {
    kAdoQuery q(&connection);
    return SqlCountRows(q, table, {where, values});
  }
  // A statement of the kind (INSERT, UPDATE, DELETE) on the table that the
  // database refuses.
  void Refuse(const QString &kind, const QString &table)
  {
    // Numbered by the triggers so far: trg_refuse_0, then trg_refuse_1.
    const QString name = QStringLiteral("trg_refuse_%1").arg(triggers.size());
    // Both forms fire per row, so a statement that touches no row still succeeds.
    const QString sql =
        dialect == DialectSqlite
            ? QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, 'refused'); END")
            : QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    ASSERT_GE(SqlExecute(query, sql.arg(name, kind, table)), 0) << query.LastError().toStdString();
    triggers << name;
  }
  // Many rows at once: one transaction keeps MariaDB quick.
  template <typename F>
  void InOneTransaction(F &&make)
  {
    ASSERT_TRUE(SqlInTransaction(query, [&] {
      make();
      // A failed ASSERT inside a helper only leaves that helper, so the failure is passed on here
      // as false.
      return !HasFailure();
    }));
  }

  kAdoQuery second;
  QStringList triggers;
  FakeToolsHost host;
};

}  // namespace projecttoolstest
