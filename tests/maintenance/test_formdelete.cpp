/*
 * Deletes projects, groups and models through TfrmDelete, on SQLite and on MariaDB, and checks
 * which rows go, which stay and which are moved or unlinked. A test fills the tables, names the
 * target with one of the Prepare methods, and lets Run hand over the two queries and execute; the
 * last test shows the form instead. Definitions still shown outside the deleted part must survive,
 * in a repository group if their own group goes. Failed runs must leave the tables equal to the
 * snapshot taken before them.
 */
#include <gtest/gtest.h>

#include <QProgressBar>

#include "../repository/sqlhelperfixture.h"
#include "formdelete.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "testsupport.h"
#include "zodov_functions_escape.h"

using repotest::Backend;

namespace {

// Paired by index with kKeys: Snapshot sorts table t by key t. A table added here needs its key at
// the same position there.
const QStringList kDeleteTables{"dbDatabase", "dbGroup",        "dbModel",        "dbObject",  "dbObjectOcc",
                          "dbConnector", "dbConnectorOcc", "dbUserDatabase", "dbProject"};
const QStringList kKeys{"DatabaseID",  "GroupID",        "ModelID",  "ObjectID",  "ObjectOccID",
                        "ConnectorID", "ConnectorOccID", "RightID", "ProjectID"};

class DeleteTest : public sqlhelpertest::RepositoryTest {
 protected:
  QString Tag() const override { return QStringLiteral("formdelete"); }
  void SetUp() override
  {
    RepositoryTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be checked here
    // before the connection is used.
    if (IsSkipped())
      return;
    second.SetConnection(&connection);
    zorvtest::MessageLog().clear();
  }
  void TearDown() override
  {
    // A trigger still in place when a test ends, even one cut short by a failed assertion, is
    // dropped here. An empty name means there is none.
    if (!trigger.isEmpty())
      SqlExecute(query, QStringLiteral("DROP TRIGGER ") + trigger);
  }

  void Project(const QString &id, const QString &name = QStringLiteral("P"))
  {
    // Here and in the helpers below, a failed ASSERT marks the test as failed but leaves only the
    // helper; the calling test goes on.
    ASSERT_TRUE(DbCreateDatabaseRow(query, id, name, QString(), "u", "m"));
  }
  void Group(const QString &id, const QString &project, const QString &name = QStringLiteral("G"))
  {
    ASSERT_TRUE(DbCreateGroupRow(query, id, name, project, QString(), "u", "m"));
  }
  void Model(const QString &id, const QString &group, const QString &parent = QStringLiteral("0"))
  {
    // Parent "0" stands for a top model and gives level 1. Any other parent gives level 2, however
    // deep that parent is, so these helpers build chains of two levels.
    ASSERT_TRUE(DbCreateModelRow(query, id, group, parent, id, 20, parent == "0" ? 1 : 2, QString(), "u", "m"));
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
  void View(int right, const QString &project, const QVariant &group = QVariant(), const QVariant &model = QVariant())
  {
    // The right's reach follows from what is left null: with group and model null it covers the
    // project, with a group set that group, with a model set that model. The insert must report
    // exactly one row.
    ASSERT_EQ(SqlInsertRow(query, "dbUserDatabase",
                           {{"RightID", right},
                            {"UserID", "ana"},
                            {"UserProfile", "Editor"},
                            {"DatabaseID", project},
                            {"GroupID", group},
                            {"ModelID", model},
                            {"DateSince", QDate(2024, 1, 1)},
                            {"DateUntil", QDate(2027, 1, 1)}}),
              1);
  }

  // Two projects sharing nothing (A, B) and one (C) that shows an object
  // of A and has an object whose detail model is in A.
  void Fixture()
  {
    // The name holds an apostrophe, a backslash and double quotes, so a statement that put it in
    // unescaped would break.
    Project("PA", "O'Brien \\ \"A\"");
    // A repository group is an ordinary group row with this name; the tests rely on it as the
    // place where surviving definitions go.
    Group("GA0", "PA", "ZORV_Objects_Repository");
    Group("GA1", "PA", "Vendas");
    Group("GA2", "PA", "Compras");
    Model("MA1", "GA1");
    Model("MA2", "GA1", "MA1");
    Model("MA3", "GA2");
    Object("OA1", "GA0");
    Object("OA2", "GA0");
    Object("OAS", "GA0");  // shared with C
    Object("OAX", "GA1");  // no occurrence
    Occ("SA1", "OA1", "MA1");
    Occ("SA2", "OA2", "MA1");
    // OA1 is shown in MA1 and in its sublevel MA2, both in GA1. Deleting GA1 therefore removes its
    // last occurrence, unless a test adds one elsewhere.
    Occ("SA3", "OA1", "MA2");
    Occ("SAS", "OAS", "MA3");
    Cxn("CA1", "GA0", "OA1", "OA2");
    CxnOcc("XA1", "CA1", "MA1", "SA1", "SA2");
    View(1, "PA");
    View(2, "PA", "GA1");
    ASSERT_TRUE(DbCreateProjectRow(query, "IA1", "PA"));

    Project("PB");
    Group("GB0", "PB", "ZORV_Objects_Repository");
    Model("MB1", "GB0");
    Object("OB1", "GB0");
    Object("OB2", "GB0");
    Occ("SB1", "OB1", "MB1");
    Occ("SB2", "OB2", "MB1");
    Cxn("CB1", "GB0", "OB1", "OB2");
    CxnOcc("XB1", "CB1", "MB1", "SB1", "SB2");
    View(3, "PB");
    ASSERT_TRUE(DbCreateProjectRow(query, "IB1", "PB"));

    Project("PC");
    Group("GC0", "PC", "ZORV_Objects_Repository");
    Model("MC1", "GC0");
    Object("OC1", "GC0");
    // OC1 points to two models of A in different groups. Deleting all of A must clear both links,
    // while deleting MA1 alone must clear only ModelIDChild.
    ASSERT_EQ(SqlUpdateRows(query, "dbObject", {{"ModelIDChild", "MA1"}, {"ModelIDAlloc", "MA3"}},
                            {"ObjectID = ?", {"OC1"}}),
              1);
    Occ("SC1", "OC1", "MC1");
    // This occurrence is what keeps OAS alive when A is deleted. Connector CC1 and its occurrence
    // XC1 also depend on it.
    Occ("SCS", "OAS", "MC1");
    Cxn("CC1", "GC0", "OC1", "OAS");
    CxnOcc("XC1", "CC1", "MC1", "SC1", "SCS");
  }

  // Every row of the tables, as text, in key order.
  QStringList Snapshot(const QString &onlyProject = QString())
  {
    QStringList rows;
    for (int t = 0; t < kDeleteTables.size(); ++t) {
      // A query of its own leaves the result set and position of the shared query alone.
      kAdoQuery q(&connection);
      // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
      // value. Sorting by key makes two snapshots comparable as plain lists.
      EXPECT_TRUE(SqlOpenQuery(q, QStringLiteral("SELECT * FROM ") + kDeleteTables[t] + QStringLiteral(" ORDER BY ") + kKeys[t]));
      for (; !q.Eof(); q.Next()) {
        QStringList cells;
        // Column names go in with the values, so a failed comparison shows which field changed.
        for (int i = 0; i < q.FieldCount(); ++i)
          cells << q.FieldName(i) + "=" + q.Field(i).toString();
        const QString row = kDeleteTables[t] + ": " + cells.join('|');
        // The filter is a text search over the whole row, so it finds only rows that mention the
        // project id. "PB" matches PB's group row but not MB1, which is created with a group id
        // and no project id.
        if (onlyProject.isEmpty() || row.contains(onlyProject))
          rows << row;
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
  void Run(TfrmDelete &form)
  {
    // The target must already be set by a Prepare method, and the queries must be set before
    // Execute.
    form.SetQueries(&query, &second);
    form.Execute();
  }
  // A delete on the table that the database refuses.
  void RefuseDeletesOn(const QString &table)
  {
    // The name is kept before the trigger is created, so TearDown knows what to drop. It is the
    // same each time, so one trigger has to go before the next is made.
    trigger = QStringLiteral("trg_refuse_delete");
    const QString sql =
        dialect == DialectSqlite
            ? QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 BEGIN SELECT RAISE(ABORT, 'refused'); END")
            : QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    ASSERT_GE(SqlExecute(query, sql.arg(trigger, table)), 0) << query.LastError().toStdString();
  }

  // Works on the same connection as the inherited query, so both take part in the same
  // transaction.
  kAdoQuery second;
  QString trigger;
};

INSTANTIATE_TEST_SUITE_P(Backends, DeleteTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

TEST_P(DeleteTest, AProjectGoesWholeAndNoOtherProjectLosesARow)
{
  Fixture();
  // Taken before the run, as the measure for PB afterwards.
  const QStringList projectB = Snapshot("PB");
  TfrmDelete form;
  form.PrepareProject("PA");
  Run(form);
  EXPECT_TRUE(form.Succeeded()) << form.FailureText().toStdString();
  for (const auto &[table, key, id] :
       std::vector<std::tuple<QString, QString, QString>>{{"dbDatabase", "DatabaseID", "PA"},
                                                          {"dbGroup", "GroupID", "GA1"},
                                                          {"dbGroup", "GroupID", "GA0"},
                                                          {"dbModel", "ModelID", "MA2"},
                                                          {"dbObject", "ObjectID", "OA1"},
                                                          {"dbObject", "ObjectID", "OAX"},
                                                          {"dbObjectOcc", "ObjectOccID", "SAS"},
                                                          {"dbConnector", "ConnectorID", "CA1"},
                                                          {"dbConnectorOcc", "ConnectorOccID", "XA1"},
                                                          {"dbProject", "ProjectID", "IA1"},
                                                          {"dbUserDatabase", "RightID", "2"}})
    EXPECT_FALSE(Exists(table, key, id)) << table.toStdString() << " " << id.toStdString();
  EXPECT_EQ(Snapshot("PB"), projectB);
  // These rows do not carry PB's id, so the filtered snapshot misses them and they are checked one
  // by one.
  for (const auto &[table, key, id] : std::vector<std::tuple<QString, QString, QString>>{
           {"dbModel", "ModelID", "MB1"}, {"dbObjectOcc", "ObjectOccID", "SB1"}, {"dbConnectorOcc", "ConnectorOccID", "XB1"}})
    EXPECT_TRUE(Exists(table, key, id)) << id.toStdString();
  // The shared object stays, in C's repository group, with C's occurrence
  // and connector; C's object loses its links to A's models.
  EXPECT_EQ(Value("dbObject", "GroupID", "ObjectID", "OAS"), "GC0");
  EXPECT_TRUE(Exists("dbObjectOcc", "ObjectOccID", "SCS"));
  EXPECT_TRUE(Exists("dbConnectorOcc", "ConnectorOccID", "XC1"));
  EXPECT_EQ(Value("dbObject", "ModelIDChild", "ObjectID", "OC1"), "");
  EXPECT_EQ(Value("dbObject", "ModelIDAlloc", "ObjectID", "OC1"), "");
  // Counters: groups without the repository group.
  EXPECT_EQ(form.CounterText(TfrmDelete::TblGroup), "2");
  EXPECT_EQ(form.CounterText(TfrmDelete::TblModel), "3");
  // SA1, SA2, SA3 and SAS are the four. SCS also shows an object of A, but in C's model, so it is
  // not counted.
  EXPECT_EQ(form.CounterText(TfrmDelete::TblObjOcc), "4");
  // Four objects are defined in PA, but OAS moves to C, so OA1, OA2 and OAX are left.
  EXPECT_EQ(form.CounterText(TfrmDelete::TblObjDef), "3");
  EXPECT_EQ(form.CounterText(TfrmDelete::TblCxnDef), "1");
  EXPECT_EQ(form.CounterText(TfrmDelete::TblCxnOcc), "1");
  EXPECT_EQ(form.ExecutionBar()->value(), form.ExecutionBar()->maximum());
  EXPECT_EQ(form.StepText(), QString::fromUtf8("    Apagamento concluído"));
}

TEST_P(DeleteTest, AFailureLeavesEveryRowAsItWasAndNoMarker)
{
  // Each round makes a different table refuse, so the run breaks off at another point and has
  // other work to take back.
  for (const QString &table : {QStringLiteral("dbModel"), QStringLiteral("dbDatabase"), QStringLiteral("dbConnectorOcc")}) {
    SCOPED_TRACE(table.toStdString());
    // Fixture uses the same ids each round. The trigger of the round before must be gone by now,
    // or emptying its table would be refused as well.
    for (const QString &t : kDeleteTables)
      SqlDeleteAllRows(query, t);
    Fixture();
    RefuseDeletesOn(table);
    // Read with the trigger already in place, so the run is the only thing between the two
    // snapshots.
    const QStringList before = Snapshot();
    zorvtest::MessageLog().clear();
    TfrmDelete form;
    form.PrepareProject("PA");
    Run(form);
    EXPECT_FALSE(form.Succeeded());
    EXPECT_EQ(Snapshot(), before);
    // Exactly one message may appear. The log is cleared each round to make that count hold, and
    // ASSERT guards the index on the next line.
    ASSERT_EQ(zorvtest::MessageLog().size(), 1);
    EXPECT_TRUE(zorvtest::MessageLog()[0].text.contains(QString::fromUtf8("Nada foi apagado")));
    SqlExecute(query, QStringLiteral("DROP TRIGGER ") + trigger);
    // Without this, TearDown would try to drop a trigger that no longer exists.
    trigger.clear();
  }
}

TEST_P(DeleteTest, AProjectAlreadyDeletedByAnotherUserDeletesNothing)
{
  Fixture();
  const QStringList before = Snapshot();
  TfrmDelete form;
  // PX was never created, which to the form looks the same as a project that has just been
  // deleted.
  form.PrepareProject("PX");
  Run(form);
  EXPECT_FALSE(form.Succeeded());
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(form.FailureText().contains(QString::fromUtf8("não existe mais")));
}

TEST_P(DeleteTest, AGroupKeepsDefinitionsShownInOtherGroups)
{
  Fixture();
  Object("OG1", "GA1");  // defined in the group, shown also in GA2's model
  Occ("SG1", "OG1", "MA1");
  Occ("SG2", "OG1", "MA3");
  Group("GA3", "PA", "Sub");
  // GA3 becomes a child of the group to be deleted. It must survive with its parent emptied, so
  // the group counter stays at 1.
  ASSERT_EQ(SqlUpdateRows(query, "dbGroup", {{"GroupIDParent", "GA1"}}, {"GroupID = ?", {"GA3"}}), 1);
  const QStringList others = Snapshot("PB") + Snapshot("PC");
  TfrmDelete form;
  form.PrepareGroup("GA1");
  Run(form);
  ASSERT_TRUE(form.Succeeded()) << form.FailureText().toStdString();
  EXPECT_FALSE(Exists("dbGroup", "GroupID", "GA1"));
  EXPECT_FALSE(Exists("dbModel", "ModelID", "MA2"));
  EXPECT_FALSE(Exists("dbObjectOcc", "ObjectOccID", "SG1"));
  EXPECT_FALSE(Exists("dbObject", "ObjectID", "OAX"));  // the group's, shown nowhere
  EXPECT_FALSE(Exists("dbUserDatabase", "RightID", "2"));
  EXPECT_TRUE(Exists("dbUserDatabase", "RightID", "1"));
  EXPECT_TRUE(Exists("dbObjectOcc", "ObjectOccID", "SG2"));
  // SG2 still shows OG1 in GA2, so OG1 outlives its group and moves to the project's own
  // repository group.
  EXPECT_EQ(Value("dbObject", "GroupID", "ObjectID", "OG1"), "GA0");
  // OA1 is defined in GA0, which stays, but both its occurrences were in GA1's models. A
  // definition thus goes once nothing shows it, even from outside the deleted group.
  EXPECT_FALSE(Exists("dbObject", "ObjectID", "OA1"));  // shown only in the group's models
  EXPECT_EQ(Value("dbGroup", "GroupIDParent", "GroupID", "GA3"), "");
  EXPECT_EQ(form.CounterText(TfrmDelete::TblGroup), "1");
  EXPECT_EQ(Snapshot("PB") + Snapshot("PC"), others);
}

TEST_P(DeleteTest, AModelKeepsConnectorsShownElsewhereAndUnlinksDetailObjects)
{
  Fixture();
  Model("MA4", "GA2");
  Occ("S41", "OA1", "MA4");
  Occ("S42", "OA2", "MA4");
  // A second occurrence of CA1, outside the deleted models. It keeps the connector alive, and S41
  // and S42 do the same for the objects at its ends.
  CxnOcc("X41", "CA1", "MA4", "S41", "S42");
  Object("OD", "GA0");
  ASSERT_EQ(SqlUpdateRows(query, "dbObject", {{"ModelIDChild", "MA1"}}, {"ObjectID = ?", {"OD"}}), 1);
  // Shown in MA3, so OD stays and only its link to MA1 is cleared.
  Occ("SD", "OD", "MA3");
  View(7, "PA", QVariant(), "MA2");
  TfrmDelete form;
  // The sublevels are passed in along with the model. With a list the title speaks of sublevels;
  // with an empty one, as in the batch test, of a simple model.
  form.PrepareModel("MA1", {"MA2"});
  Run(form);
  ASSERT_TRUE(form.Succeeded()) << form.FailureText().toStdString();
  EXPECT_EQ(form.TitleText(), StrLetterSpaceTitle(QString::fromUtf8("Apagando modelo e subníveis"), true));
  EXPECT_FALSE(Exists("dbModel", "ModelID", "MA1"));
  EXPECT_FALSE(Exists("dbModel", "ModelID", "MA2"));
  EXPECT_FALSE(Exists("dbConnectorOcc", "ConnectorOccID", "XA1"));
  EXPECT_FALSE(Exists("dbUserDatabase", "RightID", "7"));
  EXPECT_TRUE(Exists("dbConnector", "ConnectorID", "CA1"));
  EXPECT_TRUE(Exists("dbConnectorOcc", "ConnectorOccID", "X41"));
  EXPECT_EQ(Value("dbConnectorOcc", "QuantPoints", "ConnectorOccID", "X41"), "2");
  EXPECT_TRUE(Exists("dbObject", "ObjectID", "OA1"));
  EXPECT_TRUE(Exists("dbObject", "ObjectID", "OD"));
  EXPECT_EQ(Value("dbObject", "ModelIDChild", "ObjectID", "OD"), "");
  // C's object loses its link too, and nothing else of C changes.
  EXPECT_EQ(Value("dbObject", "ModelIDChild", "ObjectID", "OC1"), "");
  // MA3 is not among the deleted models, so this link stays, although the other link in the same
  // row was cleared.
  EXPECT_EQ(Value("dbObject", "ModelIDAlloc", "ObjectID", "OC1"), "MA3");
}

TEST_P(DeleteTest, BatchesOfFortyEndWithFullBars)
{
  // 40 is exactly one full batch with nothing left over; 85 is two full batches and a rest of 5.
  // In both cases the bar must end at the number of occurrences, not at a multiple of 40.
  for (const int occs : {40, 85}) {
    SCOPED_TRACE(occs);
    for (const QString &t : kDeleteTables)
      SqlDeleteAllRows(query, t);
    Project("P1");
    Group("G1", "P1");
    Model("M1", "G1");
    Object("O1", "G1");
    for (int i = 0; i < occs; ++i)
      Occ(QStringLiteral("S%1").arg(i), "O1", "M1");
    TfrmDelete form;
    form.PrepareModel("M1", {});
    Run(form);
    ASSERT_TRUE(form.Succeeded()) << form.FailureText().toStdString();
    EXPECT_EQ(form.TitleText(), StrLetterSpaceTitle(QStringLiteral("Apagando modelo simples"), true));
    EXPECT_EQ(form.TableBar(TfrmDelete::TblObjOcc)->maximum(), occs);
    EXPECT_EQ(form.TableBar(TfrmDelete::TblObjOcc)->value(), occs);
    EXPECT_FALSE(form.TableBar(TfrmDelete::TblObjOcc)->isVisible());
    EXPECT_EQ(form.CounterText(TfrmDelete::TblObjOcc), QString::number(occs));
    EXPECT_EQ(SqlCountRows(query, "dbObjectOcc", {"ModelID = ?", {"M1"}}), 0);
    // All the occurrences belonged to O1, so it goes with the last of them. Its group G1 was not
    // the target and stays.
    EXPECT_FALSE(Exists("dbObject", "ObjectID", "O1"));
    EXPECT_TRUE(Exists("dbGroup", "GroupID", "G1"));
  }
}

TEST_P(DeleteTest, TheFormAsShownRunsByItselfAndCloses)
{
  Fixture();
  TfrmDelete form;
  form.SetQueries(&query, &second);
  form.PrepareGroup("GA2");
  form.ApplySkinColors(DefaultSkinDialogColors());
  zorvtest::ShowForTest(form);
  // No Execute here: showing the form starts the delete, and it hides itself when done. The wait
  // must end before the result is read.
  EXPECT_TRUE(zorvtest::WaitUntilHidden(form));
  EXPECT_TRUE(form.Succeeded()) << form.FailureText().toStdString();
  EXPECT_FALSE(Exists("dbModel", "ModelID", "MA3"));
  if (GetParam() == Backend::Sqlite) {
    form.adjustSize();
    EXPECT_TRUE(zorvtest::SaveScreenshot(form, QStringLiteral("frmDelete_group")));
    EXPECT_TRUE(zorvtest::TextsThatDoNotFit(form).isEmpty()) << zorvtest::TextsThatDoNotFit(form).join("\n").toStdString();
  }
}

}  // namespace
