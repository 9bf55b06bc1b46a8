/*
 * Runs the project importer on workbooks built in the test and compares the rows it leaves in a
 * SQLite or MariaDB repository with exact values. A test builds a book, reads it, imports it, then
 * queries the tables and the fake host that records tree nodes and reloads. Reading must precede
 * each import, because an import uses up what was read. The later tests break the import with
 * failing statements, a killed process or a lost connection, and expect no row to remain.
 */
#include <QLabel>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "projectworkbookfixture.h"

using namespace projectbook;
using repotest::Backend;

namespace {

class ProjectWorkbookImport : public ImportRepoTest {
 protected:
  // Also ends the MariaDB schema name, "zorv_conn_bookimport", which the lost-connection test
  // builds by hand to find the same schema again.
  QString Tag() const override { return QStringLiteral("bookimport"); }

  // A project "quarterly SALES review" with two groups; "Vendas" (type 40)
  // holds eight objects of type 20 and a lane, the first with a detail
  // model of type 10 holding two level-2 rows; "Compras" (type 40) holds a
  // row without type and a second block of "Vendas" follows it.
  QString Standard()
  {
    // Obj takes level, name, type, detail model type, identifier and description. The "010" here
    // is what gives this object a detail model, so the two level-2 rows after it have somewhere to
    // go.
    QList<QStringList> models{ModelRow("Vendas"), Obj(1, "Review contract", "020", "010", "1.2", "Texto 'a'")};
    models << Obj(2, "Check order", "", "", "1.2.1") << Obj(2, "Ship goods");
    // With the first object these six make seven at level 1, one more than a layout row of six
    // holds, so the wrap to a second row gets exercised.
    for (int i = 2; i <= 7; ++i)
      models << Obj(1, QStringLiteral("Tarefa%1").arg(i), "020");
    models << Obj(1, "Raia", "146");
    models << ModelRow("Compras") << Obj(1, "Sem tipo") << Obj(2, "Sem detalhe");
    models << ModelRow("Vendas") << Obj(1, "Outro bloco", "020");
    return Book("standard.xlsx", {ProjectSheet("quarterly SALES review",
                                               {{"Comercial"}, {"", "Vendas", "040 Processo"},
                                                {"Suprimentos"}, {"", "Compras", "040"}}),
                                  ModelsSheet(models)});
  }
  // False can come from the read or from the import; LastFailure() is what a test prints to tell
  // the reason. Both options are off unless asked for, so names then keep the case of the
  // workbook.
  bool ReadAndImport(const QString &path, bool normalize = false, bool identifiers = false)
  {
    if (!importer->ReadWorkbook(path))
      return false;
    return importer->Import(normalize, identifiers);
  }
};

TEST_P(ProjectWorkbookImport, AWholeProjectIsCreatedWithItsLayoutDetailModelsAndView)
{
  ASSERT_TRUE(ReadAndImport(Standard(), true)) << importer->LastFailure().toStdString();
  const QString project = importer->ProjectId();
  EXPECT_EQ(Rows("SELECT Name FROM dbDatabase"), QStringList{"Quarterly Sales Review"});
  EXPECT_EQ(Rows("SELECT Name FROM dbGroup WHERE DatabaseID = ? ORDER BY Name", {project}),
            (QStringList{"Comercial", "Suprimentos", "ZORV_Objects_Repository"}));
  const QString repository = Rows("SELECT GroupID FROM dbGroup WHERE Name = 'ZORV_Objects_Repository'").value(0);
  // Every object in the repository group.
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM dbObject WHERE GroupID <> ?", {repository}), QStringList{"0"});
  // Thirteen is ten rows in the first block, two under "Compras" and one in the repeated "Vendas".
  EXPECT_EQ(Count("dbObject"), 13);
  // Six in a row, the seventh below; the second block goes on below them.
  EXPECT_EQ(Rows("SELECT O.Name, S.PositionX, S.PositionY FROM dbObjectOcc S, dbObject O, dbModel M"
                 " WHERE S.ObjectID = O.ObjectID AND S.ModelID = M.ModelID AND M.ModelLevel = 1"
                 " AND M.ModelType = 40 AND M.Name = 'Vendas' ORDER BY S.ZOrder"),
            (QStringList{"Review\r\nContract|96|96", "Tarefa2|304|96", "Tarefa3|512|96", "Tarefa4|720|96",
                         "Tarefa5|928|96", "Tarefa6|1136|96", "Tarefa7|96|240", "Raia|304|240",
                         "Outro\r\nBloco|96|384"}));
  // The lane's 146 goes to the occurrence, while the object itself is stored as type 20.
  EXPECT_EQ(Rows("SELECT O.ObjectType, S.ObjectOccType, S.SizeLane, S.ColorLaneHead FROM dbObjectOcc S, dbObject O"
                 " WHERE S.ObjectID = O.ObjectID AND O.Name = 'Raia'"),
            QStringList{"20|146|112|4478310"})
      << Rows("SELECT O.ObjectType, S.ObjectOccType, S.SizeLane, S.ColorLaneHead FROM dbObjectOcc S, dbObject O"
              " WHERE S.ObjectID = O.ObjectID AND O.Name = 'Raia'").join(",").toStdString();
  // A row without type in a type-40 model is of type 20.
  EXPECT_EQ(Rows("SELECT ObjectType FROM dbObject WHERE Name = 'Sem Tipo'"), QStringList{"20"});
  // The detail model of the first object, named on one line, holds the level-2 rows.
  EXPECT_EQ(Rows("SELECT M.Name, M.ModelType, M.ModelLevel FROM dbModel M, dbObject O"
                 " WHERE O.ModelIDChild = M.ModelID"),
            QStringList{"Review Contract|10|2"});
  // The detail model has a layout of its own, starting again at 96|96 rather than continuing below
  // the parent's objects.
  EXPECT_EQ(Rows("SELECT O.Name, S.PositionX, S.PositionY FROM dbObjectOcc S, dbObject O, dbModel M"
                 " WHERE S.ObjectID = O.ObjectID AND S.ModelID = M.ModelID AND M.ModelLevel = 2 ORDER BY S.ZOrder"),
            (QStringList{"Check\r\nOrder|96|96", "Ship Goods|304|96"}));
  // Level-2 rows under an object without detail model: no occurrence.
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM dbObjectOcc S, dbObject O WHERE S.ObjectID = O.ObjectID"
                 " AND O.Name = 'Sem Detalhe'"),
            QStringList{"0"});
  // The repository group is not counted, hence 2 groups against three rows in dbGroup. The
  // repeated "Vendas" block reuses its model, hence 2 models. "Sem detalhe" is written as an
  // object but placed nowhere, which leaves 12 occurrences for 13 objects.
  const auto &c = importer->Created();
  EXPECT_EQ(c.groups, 2);
  EXPECT_EQ(c.models, 2);
  EXPECT_EQ(c.detailModels, 1);
  EXPECT_EQ(c.objects, 13);
  EXPECT_EQ(c.occurrences, 12);
  EXPECT_EQ(c.connections, 0);
  // The importer's view, then the nodes after the commit.
  EXPECT_EQ(Rows("SELECT UserID, UserProfile, DatabaseID FROM dbUserDatabase"),
            QStringList{"ana|Guest|" + project});
  EXPECT_EQ(host->reloads, 1);
  EXPECT_EQ(host->projectNodes, QStringList{"Quarterly Sales Review|" + project});
  EXPECT_EQ(host->groupNodes, (QStringList{project + "|Comercial", project + "|Suprimentos"}));
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  // One read, one import.
  EXPECT_FALSE(importer->Import(false, false));
  EXPECT_EQ(Count("dbDatabase"), 1);
}

TEST_P(ProjectWorkbookImport, IdentifiersNamesTwiceAndTheMasterUser)
{
  // A master user gets no dbUserDatabase row and causes no reload, unlike the user of the first
  // test.
  host->master = true;
  const QString path = Standard();
  ASSERT_TRUE(ReadAndImport(path, false, true));
  // The identifier and ". " are put before the name, and the line break still falls after the
  // first word of the name proper.
  EXPECT_EQ(Rows("SELECT Name FROM dbObject WHERE Identifier = '1.2'"), QStringList{"1.2. Review\r\ncontract"});
  EXPECT_EQ(Rows("SELECT Name FROM dbObject WHERE Identifier = '1.2.1'"), QStringList{"1.2.1. Check\r\norder"});
  EXPECT_EQ(Rows("SELECT Description FROM dbObject WHERE Identifier = '1.2'"), QStringList{"Texto a "});
  EXPECT_EQ(Count("dbUserDatabase"), 0);
  EXPECT_EQ(host->reloads, 0);
  // The same file must be read again for a second import. Its project name is already taken, so
  // the new project gets " #01" instead of being refused or merged.
  ASSERT_TRUE(ReadAndImport(path));
  EXPECT_EQ(Rows("SELECT Name FROM dbDatabase ORDER BY Name"),
            (QStringList{"quarterly SALES review", "quarterly SALES review #01"}));
  // Group names repeat across projects.
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM dbGroup WHERE Name = 'Comercial'"), QStringList{"2"});
}

TEST_P(ProjectWorkbookImport, AnyFailingStatementRollsEverythingBack)
{
  // dbUserDatabase is reached because the host is not a master here. Each round starts from an
  // empty repository, so the zero row count also shows that the previous round left nothing.
  for (const char *table : {"dbDatabase", "dbGroup", "dbModel", "dbObject", "dbObjectOcc", "dbUserDatabase"}) {
    Trigger(QLatin1String(table));
    zorvtest::MessageLog().clear();
    EXPECT_FALSE(ReadAndImport(Standard())) << table;
    EXPECT_FALSE(importer->LastFailure().isEmpty()) << table;
    EXPECT_EQ(AllRows(), 0) << table;
    EXPECT_TRUE(host->projectNodes.isEmpty()) << table;
    EXPECT_TRUE(host->groupNodes.isEmpty()) << table;
    // The trigger has to go before the next table's turn, or that round would fail because of this
    // table and prove nothing.
    ASSERT_GE(SqlExecute(query, "DROP TRIGGER " + trigger), 0);
    trigger.clear();
  }
  // After six failures the same importer still completes an import, so a rollback leaves it
  // usable.
  ASSERT_TRUE(ReadAndImport(Standard()));
  EXPECT_EQ(Count("dbDatabase"), 1);
}

TEST_P(ProjectWorkbookImport, ObjectsWithoutRepositoryGroupAreToldOnceAfterTheCommit)
{
  // Two objects stand before any model row and a third under "Antes", which was left out for lack
  // of a group. Only "Posto" has a model to land in.
  const QString path = Book("orphans.xlsx", {ProjectSheet("P", {{"", "Antes", "040"}, {"G"}, {"", "Mod", "040"}}),
                                             ModelsSheet({Obj(1, "Orfao um"), Obj(1, "Orfao dois"),
                                                          ModelRow("Antes"), Obj(1, "Orfao tres"), ModelRow("Mod"),
                                                          Obj(1, "Posto")})});
  ASSERT_TRUE(ReadAndImport(path));
  // The model above the first group row is told in a box of its own.
  ASSERT_EQ(zorvtest::MessageLog().size(), 2);
  EXPECT_EQ(zorvtest::MessageLog()[0].text,
            QString::fromUtf8("DADO DE MODELO NÃO IMPORTADO\r\nFaltando dados do grupo para o modelo Antes."))
      << zorvtest::MessageLog()[0].text.toStdString();
  // The three objects share one box: the first is named and the other two are counted, so "Mais 2"
  // goes with an ObjectsLeftOut() of 3.
  EXPECT_EQ(zorvtest::MessageLog()[1].text,
            QString::fromUtf8("DADO DE OBJETO NÃO IMPORTADO\r\nSistema não encontrou o repositório para o objeto "
                              "Orfao um.\r\nMais 2 objetos sem repositório.\r\n"
                              "Modelo não importado da planilha Modelos: Antes."))
      << zorvtest::MessageLog()[1].text.toStdString();
  EXPECT_EQ(importer->ModelsLeftOut(), 1);
  EXPECT_EQ(importer->ObjectsLeftOut(), 3);
  EXPECT_EQ(Rows("SELECT Name FROM dbObject"), QStringList{"Posto"});
  EXPECT_EQ(Rows("SELECT Name FROM dbModel"), QStringList{"Mod"});
}

TEST_P(ProjectWorkbookImport, AProgramKilledDuringTheImportLeavesTheRepositoryAsItWas)
{
  if (GetParam() != Backend::Sqlite)
    GTEST_SKIP() << "the child process reopens the SQLite file";
  const QString path = Standard();
  ASSERT_TRUE(importer->ReadWorkbook(path));
  const QString file = connection.Database().databaseName();
  // The workbook is read before the fork, so the child inherits the parsed data and has just the
  // import to do.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child writes part of the project, then dies without a word.
    kClassZorvImporter::SetObjectWrittenHookForTests([](int objects) {
      // SIGKILL cannot be caught, so no destructor or rollback runs in the child; it stops at the
      // fifth of 13 objects. The hook is set in the child's memory and needs no reset in the
      // parent.
      if (objects == 5)
        ::kill(::getpid(), SIGKILL);
    });
    // A SQLite connection must not be carried across a fork, so the child opens its own and binds
    // the importer to a host built on it.
    kAdoConnection mine(QStringLiteral("killed"));
    kAdoConnectionParams p;
    p.Driver = QStringLiteral("QSQLITE");
    p.DatabaseName = file;
    // The child leaves through _exit, since a failed assertion would return into the test runner
    // and go on with the parent's tests. Status 3 means the file did not open, 4 that the import
    // ended without the kill.
    if (!mine.Open(p))
      _exit(3);
    kAdoQuery q(&mine);
    FakeHost h(q);
    h.methodology.LoadObjectTypes(q);
    h.methodology.LoadModelObjectRules(q);
    importer->BindTargets(&h, &h, &h, nullptr);
    importer->BindSession("ana", "estacao");
    importer->Import(false, false);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  // The parent's own connection finds the child's journal and undoes it.
  EXPECT_EQ(AllRows(), 0);
}

TEST_P(ProjectWorkbookImport, ALostConnectionRollsBack)
{
  if (GetParam() != Backend::MariaDb)
    GTEST_SKIP() << "a server connection to lose";
  const QString path = Standard();
  ASSERT_TRUE(importer->ReadWorkbook(path));
  // The id must be taken before the import, while this session can still answer; the second
  // connection then names it in KILL.
  ASSERT_TRUE(SqlOpenQuery(query, "SELECT CONNECTION_ID()"));
  const QString id = query.Field(0).toString();
  kAdoConnection other(QStringLiteral("killer"));
  // The added "k" gives the killer a different tag, keeping its schema apart from the one under
  // test.
  ASSERT_TRUE(repotest::OpenFresh(Backend::MariaDb, other, Tag() + "k"));
  kAdoQuery killer(&other);
  kClassZorvImporter::SetObjectWrittenHookForTests([&](int objects) {
    if (objects == 5)
      SqlExecute(killer, "KILL " + id);
  });
  EXPECT_FALSE(importer->Import(false, false));
  // The hook outlives this test and holds references to its locals, so it must be cleared before
  // they go out of scope.
  kClassZorvImporter::SetObjectWrittenHookForTests(nullptr);
  EXPECT_TRUE(host->projectNodes.isEmpty());
  // A fresh connection to the same schema sees nothing of it.
  const auto server = zorvtest::TestMariaDb();
  ASSERT_TRUE(server);
  kAdoConnectionParams p;
  p.Driver = QStringLiteral("QMYSQL");
  p.HostName = server->host;
  p.Port = server->port;
  p.UserName = server->user;
  p.Password = server->password;
  p.DatabaseName = QStringLiteral("zorv_conn_") + Tag();
  p.ConnectOptions = QLatin1String(kMariaDbConnectOptions);
  p.SessionStatements = MariaDbSessionStatements();
  // The killed session cannot be queried again, so the fixture's connection is closed and reopened
  // with the same schema name for the row count.
  connection.Close();
  ASSERT_TRUE(connection.Open(p));
  EXPECT_EQ(AllRows(), 0);
}

// Every test is run once per backend; the killed-process test skips MariaDB and the
// lost-connection test skips SQLite.
INSTANTIATE_TEST_SUITE_P(Backends, ProjectWorkbookImport, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
