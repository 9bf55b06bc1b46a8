/*
 * Drives the workbook import form from end to end: the helpers inherited from ImportRepoTest build
 * small workbooks, the form reads one and imports it, and the tests compare the counters, the
 * logged message boxes and the repository's rows. A passed read arms the import and an import uses
 * that read up, so the order is read, check that importing is enabled, empty the message log, send
 * the command. Sheet data starts at row 3, so the first list given to a sheet is row 3 in the
 * messages. The second fixture runs its tests on two backends.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRect>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "formmodel.h"
#include "formzorvimporterexcel.h"
#include "kclasssysmessage.h"
#include "projectworkbookfixture.h"
#include "zodov_functions_settings.h"

using namespace projectbook;
using repotest::Backend;

namespace {

// Fixture for the form's own states and commands. Good() gives a workbook that passes the read,
// for tests that care about what the form does and not about odd sheet contents.
class ProjectWorkbookDialog : public ImportRepoTest {
 protected:
  QString Tag() const override { return QStringLiteral("bookform"); }
  QString Good()
  {
    // Two groups, one model and three objects, which are the 2, 1 and 3 the counters must show
    // after a read. "Compras" has no model below it and still counts as a group. The first cell of
    // a project row is the group, so the empty one in front of "Vendas" leaves that model to
    // "Comercial".
    return Book("Projeto Vendas.xlsx",
                {ProjectSheet("Projeto Vendas", {{"Comercial"}, {"", "Vendas", "040"}, {"Compras"}}),
                 ModelsSheet({ModelRow("Vendas"), Obj(1, "Receber pedido", "020"), Obj(1, "Faturar", "020"),
                              Obj(1, "Raia", "146")})});
  }
};

// One form goes through its states in sequence: no file, cancelled dialog, failed read, passed
// read, imported. Each part starts from what the part before left behind, so parts cannot be moved
// or dropped alone; cancelling, for instance, is expected to give different results before and
// after a workbook has been chosen.
TEST_P(ProjectWorkbookDialog, StatesFromActivationThroughReadAndImport)
{
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  EXPECT_EQ(form.StatusText(), QString::fromUtf8("   Favor definir arquivo MS-Excel para importação"));
  EXPECT_TRUE(form.ReadEnabled());
  EXPECT_FALSE(form.ImportEnabled());
  EXPECT_EQ(form.lblFilename->text(), QString::fromUtf8("Arquivo não definido"));
  // The remembered folder as it was before anything happened. It is compared twice below: still
  // equal after a passed read, different after the import.
  const QString before = IniReadLastPath("Project.Excel.Import", "MS Excel/");

  // Cancelling the open dialog right away reads nothing.
  {
    // The runner answers the modal dialog in place of a user, and its return value is the dialog's
    // result code. The braces end its life before the checks, so it cannot answer a later dialog.
    zorvtest::ScopedModalRunner cancel([](QDialog &) { return int(QDialog::Rejected); });
    form.actReadFileExecute();
  }
  EXPECT_EQ(form.StatusText(), QString::fromUtf8("   Favor definir arquivo MS-Excel para importação"));
  EXPECT_FALSE(form.ImportEnabled());

  // A failed read.
  const QString bad = Book("Sem grupos.xlsx", {ProjectSheet("P", {}), ModelsSheet({})});
  form.ReadFile(bad);
  EXPECT_EQ(form.pnlWorksheet1_Result->text(), "Reprovada");
  EXPECT_EQ(form.StatusText(), QString::fromUtf8("   Importação não habilitada"));
  EXPECT_FALSE(form.ImportEnabled());
  // The import key is sent although importing is disabled. The project table must stay empty,
  // which shows that the shortcut obeys the same state as the button.
  zorvtest::SendKey(form, Qt::Key_F2);
  EXPECT_EQ(Count("dbDatabase"), 0);
  EXPECT_TRUE(zorvtest::SaveScreenshot(form, "projectexcel_read_failed"));

  // A passed read, chosen in the open dialog.
  const QString good = Good();
  {
    zorvtest::ScopedModalRunner choose([&](QDialog &d) {
      // The runner hands over a plain QDialog, so the cast relies on actReadFileExecute opening a
      // QFileDialog and no other dialog first.
      static_cast<QFileDialog &>(d).selectFile(good);
      return int(QDialog::Accepted);
    });
    form.actReadFileExecute();
  }
  EXPECT_EQ(form.pnlWorksheet1_Result->text(), "Aprovada");
  EXPECT_EQ(form.pnlWorksheet2_Result->text(), "Aprovada");
  EXPECT_EQ(form.txtQuantGroup->text(), "2");
  EXPECT_EQ(form.txtQuantModel->text(), "1");
  EXPECT_EQ(form.txtQuantObj->text(), "3");
  EXPECT_EQ(form.lblFilename->text(), "Projeto Vendas.xlsx");
  EXPECT_EQ(form.StatusText(), QString::fromUtf8("   Arquivo MS-Excel aprovado - Importação habilitada"));
  EXPECT_TRUE(form.ImportEnabled());
  EXPECT_TRUE(zorvtest::SaveScreenshot(form, "projectexcel_read_passed"));
  // Reading alone does not store the workbook's folder; that waits for an import that succeeds.
  EXPECT_EQ(IniReadLastPath("Project.Excel.Import", "MS Excel/"), before);

  // Cancelling now reads the same workbook again.
  {
    // Unlike the first cancel, a file has been chosen by now, so rejecting the dialog must not
    // take away the right to import.
    zorvtest::ScopedModalRunner cancel([](QDialog &) { return int(QDialog::Rejected); });
    form.actReadFileExecute();
  }
  EXPECT_TRUE(form.ImportEnabled());

  // F2 starts the import.
  zorvtest::MessageLog().clear();
  // The log was emptied just before, so the size checked below counts the import's boxes and none
  // from the reads.
  form.ckbNormalizeNames->setChecked(true);
  zorvtest::SendKey(form, Qt::Key_F2);
  ASSERT_EQ(Count("dbDatabase"), 1);
  // An assertion that ends the test, because the next line indexes the log's first entry.
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog()[0].text, QString::fromUtf8("Importação de projeto completada com sucesso"));
  EXPECT_EQ(form.StatusText(), "");
  EXPECT_FALSE(form.ImportEnabled());
  EXPECT_TRUE(form.ReadEnabled());
  EXPECT_EQ(form.pnlProjectName->text(), "  Nome: Projeto Vendas");
  EXPECT_EQ(form.txtQuantOKGroup->text(), "2");
  EXPECT_EQ(form.txtQuantOKModel->text(), "1");
  EXPECT_EQ(form.txtQuantOKObj->text(), "3");
  // Three objects standing in one model give three occurrences. The workbook describes no
  // connections, hence the 0 below.
  EXPECT_EQ(form.txtQuantOKObjOcc->text(), "3");
  EXPECT_EQ(form.txtQuantOKCxn->text(), "0");
  EXPECT_TRUE(zorvtest::SaveScreenshot(form, "projectexcel_imported"));
  EXPECT_NE(IniReadLastPath("Project.Excel.Import", "MS Excel/"), before);
  // Compared by its beginning, so whatever follows the folder in the stored path, such as a
  // closing separator, does not matter.
  EXPECT_TRUE(IniReadLastPath("Project.Excel.Import", "MS Excel/").startsWith(QFileInfo(good).absolutePath()));
  // Running it twice on one read is not possible.
  zorvtest::SendKey(form, Qt::Key_F2);
  // The first import used up the read, so the second F2 must add neither a project row nor a copy
  // under a changed name.
  EXPECT_EQ(Count("dbDatabase"), 1);
  EXPECT_EQ(Rows("SELECT Name FROM dbDatabase"), QStringList{"Projeto Vendas"});
  EXPECT_TRUE(zorvtest::TextsThatDoNotFit(form).isEmpty()) << zorvtest::TextsThatDoNotFit(form).join("\n").toStdString();

  zorvtest::SendKey(form, Qt::Key_F1);
  EXPECT_EQ(host->helpTopic, 131);
  zorvtest::SendKey(form, Qt::Key_Escape);
  EXPECT_TRUE(zorvtest::WaitUntilHidden(form));
}

// An import that fails while writing must leave no trace: an error box, no rows, no project node
// in the host and the old folder still remembered.
TEST_P(ProjectWorkbookDialog, AFailedImportSaysWhyAndKeepsTheFolder)
{
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  const QString before = IniReadLastPath("Project.Excel.Import", "MS Excel/");
  form.ReadFile(Good());
  ASSERT_TRUE(form.ImportEnabled());
  // Set after the read has passed, so that the failure falls into the writing of the occurrences
  // and not into the checking of the workbook.
  Trigger("dbObjectOcc");
  zorvtest::MessageLog().clear();
  // Ctrl+S is the second way to start the import; the other tests use F2 or the button.
  zorvtest::SendKey(form, Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog()[0].kind, MsgKind::Error);
  EXPECT_TRUE(zorvtest::MessageLog()[0].text.startsWith(
      QString::fromUtf8("Erro ao tentar importar projeto para o ZORV\r\nNada foi gravado.\r\n")));
  // Occurrences need their project, group, model and object, so a count of zero over the tables
  // shows that nothing written before the failure was kept.
  EXPECT_EQ(AllRows(), 0);
  EXPECT_TRUE(host->projectNodes.isEmpty());
  // A failed import also uses up the read: the workbook has to be read again before another try.
  EXPECT_FALSE(form.ImportEnabled());
  EXPECT_EQ(IniReadLastPath("Project.Excel.Import", "MS Excel/"), before);
}

// The form's states are tried on one backend. The tests on what gets stored are instantiated for
// two at the end.
INSTANTIATE_TEST_SUITE_P(Sqlite, ProjectWorkbookDialog, testing::Values(Backend::Sqlite), repotest::BackendName);

// The boxes' texts, in order.
QStringList Texts(const QList<MsgRequest> &boxes)
{
  QStringList texts;
  for (const MsgRequest &r : boxes)
    texts << r.text;
  return texts;
}

// The lines a message box shows of a text, as it lays them out.
QStringList Shown(const QString &text)
{
  // Lines can hold more entries than the text needs, so LineCount, not the container's size, says
  // how many to copy.
  kClassSysMessage layout;
  EXPECT_TRUE(layout.ShowText(text, 1));
  return QStringList(layout.Lines.begin(), layout.Lines.begin() + layout.LineCount);
}

// The lines a box makes of these when it shows them all: long ones broken.
QStringList AllLaidOut(const QStringList &lines)
{
  QStringList out;
  for (const QString &line : lines) {
    // A fresh layout for each line, so that its LineCount covers the pieces of that line alone.
    // Joined together they are what a box would show if nothing were dropped, and comparing this
    // with Shown() reveals a box that ran out of room.
    kClassSysMessage layout;
    layout.AddWrappedLine(line);
    out << QStringList(layout.Lines.begin(), layout.Lines.begin() + layout.LineCount);
  }
  return out;
}

// Workbooks whose rows could be left out, imported through the dialog's
// commands on both repositories.
class ProjectWorkbookDialogRows : public ImportRepoTest {
 protected:
  QString Tag() const override { return QStringLiteral("bookrows"); }

  // Reads the workbook and imports it with F2; the boxes of the import.
  QList<MsgRequest> ReadAndImport(TfrmZorvImporterExcel &form, const QString &path)
  {
    // The path is read directly, without the open dialog. The read must pass, or the key below
    // would do nothing and the returned list would be empty.
    form.ReadFile(path);
    EXPECT_TRUE(form.ImportEnabled()) << form.StatusText().toStdString();
    // Emptied between read and import, so that the result holds the import's boxes alone.
    zorvtest::MessageLog().clear();
    zorvtest::SendKey(form, Qt::Key_F2);
    EXPECT_FALSE(form.ImportEnabled());
    // Returned by value, so a test can keep the list while later steps empty or extend the log.
    return zorvtest::MessageLog();
  }
  // Every occurrence of the project as group|model|object|x|y, by group,
  // model and sheet order.
  QStringList Placed(const QString &project)
  {
    // Inner joins throughout, so an object that is stored but stands in no model gives no row;
    // tests that expect such objects query dbObject as well. ZOrder keeps the order of the sheet
    // within a model. The parameter is the project's DatabaseID, not its name.
    return Rows("SELECT GRP.Name, MOL.Name, OBJ.Name, OCC.PositionX, OCC.PositionY FROM dbObjectOcc OCC"
                " JOIN dbModel MOL ON MOL.ModelID = OCC.ModelID JOIN dbGroup GRP ON GRP.GroupID = MOL.GroupID"
                " JOIN dbObject OBJ ON OBJ.ObjectID = OCC.ObjectID WHERE GRP.DatabaseID = ?"
                " ORDER BY GRP.Name, MOL.Name, OCC.ZOrder",
                {project});
  }
};

TEST_P(ProjectWorkbookDialogRows, GroupsBelowAGroupOfManyModelsAreAllImported)
{
  // Four groups of forty models each, one object per model: a group's model
  // rows are no empty rows, however many they are.
  constexpr int kGroups = 4, kModels = 40;
  // The project sheet gets 4 × 41 = 164 rows (3 to 166) and the models sheet 160 × 2 = 320 rows (3
  // to 322), both within the last rows that are read, 499 and 2499.
  QList<QStringList> project, models;
  for (int g = 1; g <= kGroups; ++g) {
    project << QStringList{QStringLiteral("Grupo %1").arg(g)};
    for (int m = 1; m <= kModels; ++m) {
      const QString name = QStringLiteral("Modelo %1-%2").arg(g).arg(m);
      project << QStringList{QString(), name, QStringLiteral("040")};
      models << ModelRow(name) << Obj(1, QStringLiteral("Tarefa%1-%2").arg(g).arg(m), "020");
    }
  }
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  const QList<MsgRequest> boxes =
      ReadAndImport(form, Book("Quatro grupos.xlsx", {ProjectSheet("Projeto Grande", project), ModelsSheet(models)}));
  EXPECT_EQ(form.txtQuantGroup->text(), "4");
  EXPECT_EQ(form.txtQuantModel->text(), "160");
  EXPECT_EQ(form.txtQuantObj->text(), "160");
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0].kind, MsgKind::Info);
  EXPECT_EQ(boxes[0].text, QString::fromUtf8("Importação de projeto completada com sucesso"));
  EXPECT_EQ(form.txtQuantOKGroup->text(), "4");
  EXPECT_EQ(form.txtQuantOKModel->text(), "160");
  EXPECT_EQ(form.txtQuantOKObj->text(), "160");
  EXPECT_EQ(form.txtQuantOKObjOcc->text(), "160");
  // The excluded group is the one that holds a project's objects. It appears in dbGroup beside the
  // workbook's groups; the next query needs no such filter, since it counts groups through their
  // models.
  EXPECT_EQ(Rows("SELECT Name FROM dbGroup WHERE Name <> 'ZORV_Objects_Repository' ORDER BY Name"),
            (QStringList{"Grupo 1", "Grupo 2", "Grupo 3", "Grupo 4"}));
  // Each group holds its own forty models, each model its object.
  EXPECT_EQ(Rows("SELECT GRP.Name, COUNT(*) FROM dbModel MOL JOIN dbGroup GRP ON GRP.GroupID = MOL.GroupID"
                 " GROUP BY GRP.Name ORDER BY GRP.Name"),
            (QStringList{"Grupo 1|40", "Grupo 2|40", "Grupo 3|40", "Grupo 4|40"}));
  // 160 occurrences spread over 160 different models means exactly one object in each.
  EXPECT_EQ(Rows("SELECT COUNT(DISTINCT ModelID) FROM dbObjectOcc"), QStringList{"160"});
  // The very last block of the sheet, to show that matching blocks to models does not drift
  // towards the end.
  EXPECT_EQ(Rows("SELECT MOL.Name FROM dbObjectOcc OCC JOIN dbModel MOL ON MOL.ModelID = OCC.ModelID"
                 " JOIN dbObject OBJ ON OBJ.ObjectID = OCC.ObjectID WHERE OBJ.Name = 'Tarefa4-40'"),
            QStringList{"Modelo 4-40"});
}

TEST_P(ProjectWorkbookDialogRows, WhatIsLeftOutIsNamedAndTheImportIsNoPlainSuccess)
{
  // A model above the first group row has no group; objects before any
  // model block, or under a model without group, have no model.
  struct Case {
    // One workbook and the boxes it must produce, in order. "what" goes into the trace, so a
    // failure tells which case it belongs to.
    const char *what;
    QList<QStringList> project, models;
    QStringList boxes;  // the importer's boxes, then the dialog's last one
  };
  // Worked example, second case: the models sheet holds "Perdido um" in row 3, "Inexistente" in 4,
  // "Perdido dois" in 5, and "Com grupo" starts in 6, so "linhas 3 a 5". The first lost object is
  // named and the other is counted, "Mais 1 objeto". Two neighbouring rows are written "3 e 4",
  // three or more as a range. In the third case a model without group also leaves its block on the
  // other sheet without a model.
  const QList<Case> cases{
      {"model without group",
       {{"", "Sem grupo", "040"}, {"Grupo"}, {"", "Com grupo", "040"}},
       {ModelRow("Com grupo"), Obj(1, "Posto", "020")},
       {"DADO DE MODELO NÃO IMPORTADO\r\nFaltando dados do grupo para o modelo Sem grupo.",
        "Importação de projeto completada parcialmente\r\nPlanilha Projeto, modelos sem grupo não importados: "
        "linha 3."}},
      {"objects without model",
       {{"Grupo"}, {"", "Com grupo", "040"}},
       {Obj(1, "Perdido um", "020"), ModelRow("Inexistente"), Obj(1, "Perdido dois", "020"), ModelRow("Com grupo"),
        Obj(1, "Posto", "020")},
       {"DADO DE OBJETO NÃO IMPORTADO\r\nSistema não encontrou o repositório para o objeto Perdido um.\r\n"
        "Mais 1 objeto sem repositório.\r\nModelo não importado da planilha Modelos: Inexistente.",
        "Importação de projeto completada parcialmente\r\nPlanilha Modelos, não colocadas em nenhum modelo: "
        "linhas 3 a 5."}},
      {"both",
       {{"", "Sem grupo", "040"}, {"", "Outro sem grupo", "040"}, {"Grupo"}, {"", "Com grupo", "040"}},
       {ModelRow("Sem grupo"), Obj(1, "Perdido", "020"), ModelRow("Com grupo"), Obj(1, "Posto", "020")},
       {"DADO DE MODELO NÃO IMPORTADO\r\nFaltando dados do grupo para o modelo Sem grupo.\r\n"
        "Mais 1 modelo sem grupo.",
        "DADO DE OBJETO NÃO IMPORTADO\r\nSistema não encontrou o repositório para o objeto Perdido.\r\n"
        "Modelo não importado da planilha Modelos: Sem grupo.",
        "Importação de projeto completada parcialmente\r\nPlanilha Projeto, modelos sem grupo não importados: "
        "linhas 3 e 4.\r\nPlanilha Modelos, não colocadas em nenhum modelo: linhas 3 e 4."}}};
  int book = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ++book;
    TfrmZorvImporterExcel form(*host, *host, *host);
    zorvtest::ShowForTest(form);
    // The cases share one repository, so each project gets its own number. With one name for all,
    // later projects would be stored with a suffix and the name check at the end of the loop would
    // fail.
    const Sheet project = ProjectSheet(QStringLiteral("Projeto %1").arg(book), c.project);
    const QList<MsgRequest> boxes =
        ReadAndImport(form, Book(QStringLiteral("b%1.xlsx").arg(book), {project, ModelsSheet(c.models)}));
    const QStringList texts = Texts(boxes);
    EXPECT_EQ(texts.size(), c.boxes.size()) << texts.join("\n").toStdString();
    // Bounded by both lists: a differing number of boxes has been reported above, and the texts
    // both sides have are still compared without running past an end.
    for (int i = 0; i < c.boxes.size() && i < texts.size(); ++i)
      EXPECT_EQ(texts[i], c.boxes[i]) << texts[i].toStdString();
    ASSERT_FALSE(boxes.isEmpty());
    // The dialog's closing box is a warning as soon as something was left out, although the import
    // itself was written.
    EXPECT_EQ(boxes.back().kind, MsgKind::Warning);
    // What could be placed is in the repository all the same.
    EXPECT_EQ(form.txtQuantOKModel->text(), "1");
    // Each case has one model with a group and one object in its block; the rest must not be
    // counted as imported.
    EXPECT_EQ(form.txtQuantOKObj->text(), "1");
    EXPECT_EQ(Rows("SELECT Name FROM dbDatabase WHERE DatabaseID = ?", {form.Importer().ProjectId()}),
              QStringList{QStringLiteral("Projeto %1").arg(book)});
  }
}

TEST_P(ProjectWorkbookDialogRows, ObjectsOfAModelBlockWhoseModelWasNotReadGoIntoNoOtherModel)
{
  // A block of the models sheet whose model is not on the project sheet, or
  // stands below the end of its data, has no model: its objects are named,
  // never put into the model of the block before.
  QList<QStringList> below{{"Comercial"}, {"", "Vendas", "040"}};
  // Fifteen empty rows, 5 to 19, are enough to end the data, so the group in row 20 and its model
  // in row 21 are not read. Fourteen are not enough, as the test on groups and models ending
  // together shows.
  for (int i = 0; i < 15; ++i)
    below << QStringList{""};
  below << QStringList{"Tarde"} << QStringList{"", "Abaixo", "040"};
  QList<QStringList> belowModels{ModelRow("Vendas"), Obj(1, "Receber", "020"), ModelRow("Abaixo"),
                                 Obj(1, "Perdido", "020")};
  // The same gap on the models sheet: rows 7 to 21 are empty, "Tarde demais" stands in 22 and
  // "Mais um" in 24. Row 23 is empty too, and an empty row below the end is not reported, hence
  // "22 e 24" and not a range.
  for (int i = 0; i < 15; ++i)
    belowModels << QStringList{""};
  belowModels << Obj(1, "Tarde demais", "020") << QStringList{""} << ModelRow("Mais um");
  struct Case {
    const char *what;
    QList<QStringList> project, models;
    QStringList placed;  // model|object of every occurrence
    // Checked apart from the occurrences, because an object whose block has no model must not even
    // be stored in the repository group.
    QStringList objects;  // every object written
    QStringList boxes;   // the importer's boxes, then the dialog's last one
  };
  // Worked example, third case: "Sumido" is row 5, its object 6, "Outro sumido" 7, its objects 8
  // and 9. The deeper start at row 8 must not hang on to anything before it, so rows 5 to 9 are
  // all told, with one object named and two counted. In the second case "Tarde demais" is missing
  // from the count of lost objects, because a row that was not read is reported as such and not as
  // an object without model.
  const QList<Case> cases{
      {"model not on the project sheet",
       {{"Comercial"}, {"", "Vendas", "040"}, {"", "Compras", "040"}},
       {ModelRow("Vendas"), Obj(1, "Receber", "020"), ModelRow("Fantasma"), Obj(1, "Perdido", "020"),
        Obj(2, "Subperdido"), ModelRow("Compras"), Obj(1, "Comprar", "020")},
       {"Compras|Comprar", "Vendas|Receber"},
       {"Comprar", "Receber"},
       {"DADO DE OBJETO NÃO IMPORTADO\r\nSistema não encontrou o repositório para o objeto Perdido.\r\n"
        "Mais 1 objeto sem repositório.\r\nModelo não importado da planilha Modelos: Fantasma.",
        "Importação de projeto completada parcialmente\r\nPlanilha Modelos, não colocadas em nenhum modelo: "
        "linhas 5 a 7."}},
      {"model below the end of the project sheet's data",
       below,
       belowModels,
       {"Vendas|Receber"},
       {"Receber"},
       {"DADO DE OBJETO NÃO IMPORTADO\r\nSistema não encontrou o repositório para o objeto Perdido.\r\n"
        "Modelo não importado da planilha Modelos: Abaixo.",
        "Importação de projeto completada parcialmente\r\nPlanilha Projeto, não lidas abaixo do fim dos dados: "
        "linhas 20 e 21.\r\nPlanilha Modelos, não lidas abaixo do fim dos dados: linhas 22 e 24.\r\n"
        "Planilha Modelos, não colocadas em nenhum modelo: linhas 5 e 6."}},
      {"two blocks without model, the second starting deeper",
       {{"Comercial"}, {"", "Vendas", "040"}},
       {ModelRow("Vendas"), Obj(1, "Receber", "020"), ModelRow("Sumido"), Obj(1, "Perdido", "020"),
        ModelRow("Outro sumido"), Obj(2, "Mais fundo"), Obj(1, "Perdido dois", "020")},
       {"Vendas|Receber"},
       {"Receber"},
       {"DADO DE OBJETO NÃO IMPORTADO\r\nSistema não encontrou o repositório para o objeto Perdido.\r\n"
        "Mais 2 objetos sem repositório.\r\nModelos não importados da planilha Modelos: Sumido, Outro sumido.",
        "Importação de projeto completada parcialmente\r\nPlanilha Modelos, não colocadas em nenhum modelo: "
        "linhas 5 a 9."}}};
  int book = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ++book;
    TfrmZorvImporterExcel form(*host, *host, *host);
    zorvtest::ShowForTest(form);
    const QString name = QStringLiteral("Sem modelo %1").arg(book);
    const QList<MsgRequest> boxes =
        ReadAndImport(form, Book(name + ".xlsx", {ProjectSheet(name, c.project), ModelsSheet(c.models)}));
    // The id limits the queries below to this case's project; the repository also holds the
    // projects of the earlier cases.
    const QString project = form.Importer().ProjectId();
    EXPECT_EQ(Texts(boxes), c.boxes) << Texts(boxes).join("\n--\n").toStdString();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.back().kind, MsgKind::Warning);
    EXPECT_EQ(Rows("SELECT MOL.Name, OBJ.Name FROM dbObjectOcc OCC JOIN dbModel MOL ON MOL.ModelID = OCC.ModelID"
                   " JOIN dbObject OBJ ON OBJ.ObjectID = OCC.ObjectID JOIN dbGroup GRP ON GRP.GroupID = MOL.GroupID"
                   " WHERE GRP.DatabaseID = ? ORDER BY MOL.Name, OBJ.Name",
                   {project}),
              c.placed);
    EXPECT_EQ(Rows("SELECT OBJ.Name FROM dbObject OBJ JOIN dbGroup GRP ON GRP.GroupID = OBJ.GroupID"
                   " WHERE GRP.DatabaseID = ? ORDER BY OBJ.Name",
                   {project}),
              c.objects);
  }
}

TEST_P(ProjectWorkbookDialogRows, GroupsAndModelsEndAtTheSameRow)
{
  // A group, its model, 14 empty rows, a second group, an empty row, then
  // its model: both groups hold their model, and each model its object.
  QList<QStringList> project{{"Primeiro"}, {"", "Modelo um", "040"}};
  // Rows 5 to 18 are empty, which puts "Segundo" in row 19, an empty row in 20 and "Modelo dois"
  // in 21. If the end of the data were worked out for groups and models separately, the gap seen
  // by the models would be 16 rows long and the second model would be lost while its group stayed.
  for (int i = 0; i < 14; ++i)
    project << QStringList{""};
  project << QStringList{"Segundo"} << QStringList{""} << QStringList{"", "Modelo dois", "040"};
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  const QList<MsgRequest> boxes = ReadAndImport(
      form, Book("Mesmo fim.xlsx", {ProjectSheet("Mesmo fim", project),
                                    ModelsSheet({ModelRow("Modelo um"), Obj(1, "TarefaUm", "020"),
                                                 ModelRow("Modelo dois"), Obj(1, "TarefaDois", "020")})}));
  EXPECT_EQ(Texts(boxes), QStringList{QString::fromUtf8("Importação de projeto completada com sucesso")})
      << Texts(boxes).join("\n--\n").toStdString();
  // This test imports one project, so the queries need no filter by project.
  EXPECT_EQ(Rows("SELECT GRP.Name, MOL.Name FROM dbModel MOL JOIN dbGroup GRP ON GRP.GroupID = MOL.GroupID"
                 " ORDER BY GRP.Name"),
            (QStringList{"Primeiro|Modelo um", "Segundo|Modelo dois"}));
  EXPECT_EQ(Rows("SELECT MOL.Name, OBJ.Name FROM dbObjectOcc OCC JOIN dbModel MOL ON MOL.ModelID = OCC.ModelID"
                 " JOIN dbObject OBJ ON OBJ.ObjectID = OCC.ObjectID ORDER BY MOL.Name"),
            (QStringList{"Modelo dois|TarefaDois", "Modelo um|TarefaUm"}));
}

TEST_P(ProjectWorkbookDialogRows, NamesAreKeptWholeByCharactersAndACutOneIsNamed)
{
  // Each at its column's size, counted in characters, ending in a
  // character outside the basic plane (two UTF-16 units).
  const QString smile = QString::fromUtf8("😀");
  // 89 letters and the smile are 90 characters but 91 UTF-16 units; the model below has 250
  // characters in 251 units. A limit counted in units would cut these names or split the smile.
  const QString project = QString(89, u'P') + smile;
  const QString group = QString(89, u'G') + smile;
  const QString model = QString(249, u'M') + smile;
  // A blank: broken into two lines it would need one character more.
  const QString spaced = QStringLiteral("Objeto ") + QString(242, u'o') + smile;
  // Too long for the column: cut by characters.
  const QString longer = QString(255, u'L') + smile;
  // Twice in one group (type 20 names are unique): the second takes " #01".
  const QString twice = QString(249, u'T') + smile;
  // The objects take rows 4 to 8: "spaced" 4, "longer" 5, "twice" 6 and 7, the short one 8. Rows 5
  // and 7 are the ones whose names change, so these two must be told.
  const QString path = Book("Nomes.xlsx", {ProjectSheet(project, {{group}, {"", model, "040"}}),
                                           ModelsSheet({ModelRow(model), Obj(1, spaced, "020"),
                                                        Obj(1, longer, "020"), Obj(1, twice, "020"),
                                                        Obj(1, twice, "020"), Obj(1, "Curto demais", "020")})});
  // 256 characters cut to 250, which removes the smile together with the last letters.
  const QString cutLonger = QString(250, u'L');
  // The suffix counts towards the limit: 246 letters and the four characters of " #01" make 250
  // again.
  const QString cutTwice = QString(246, u'T') + QStringLiteral(" #01");
  // The same workbook twice into one repository. The second project meets its own name; its group,
  // model and objects do not, since they belong to a new project, so the expected values for them
  // are the same in both runs.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    TfrmZorvImporterExcel form(*host, *host, *host);
    zorvtest::ShowForTest(form);
    const QList<MsgRequest> boxes = ReadAndImport(form, path);
    const QString id = form.Importer().ProjectId();
    // The second import's project takes " #01", which leaves room for 86.
    const QString stored = run == 1 ? project : QString(86, u'P') + QStringLiteral(" #01");
    EXPECT_EQ(Rows("SELECT Name FROM dbDatabase WHERE DatabaseID = ?", {id}), QStringList{stored});
    EXPECT_EQ(Rows("SELECT Name FROM dbGroup WHERE DatabaseID = ? AND Name <> 'ZORV_Objects_Repository'", {id}),
              QStringList{group});
    EXPECT_EQ(Rows("SELECT MOL.Name FROM dbModel MOL JOIN dbGroup GRP ON GRP.GroupID = MOL.GroupID"
                   " WHERE GRP.DatabaseID = ?",
                   {id}),
              QStringList{model});
    // "spaced" is exactly full and keeps its blank, while "Curto demais" has room and is stored
    // broken in two lines. That break does not count as a changed name: row 8 is not told below.
    EXPECT_EQ(Rows("SELECT OBJ.Name FROM dbObjectOcc OCC JOIN dbObject OBJ ON OBJ.ObjectID = OCC.ObjectID"
                   " JOIN dbGroup GRP ON GRP.GroupID = OBJ.GroupID WHERE GRP.DatabaseID = ? ORDER BY OCC.ZOrder",
                   {id}),
              (QStringList{spaced, cutLonger, twice, cutTwice, "Curto\r\ndemais"}));
    // The rows by the start of their names as read; the second object takes
    // a suffix, so the names were not only cut.
    QString told = QString::fromUtf8("Importação de projeto completada com nomes alterados\r\n\r\n"
                                     "Nomes ou textos encurtados ou alterados ao gravar:\r\n");
    // The project's name stands in row 3 of its sheet, and that sheet's rows are told before those
    // of the models sheet. Names are told as read and not as stored, so the suffix does not
    // appear.
    if (run == 2)
      told += QStringLiteral("Planilha Projeto, linha 3: \"") + QString(40, u'P') + QString::fromUtf8("…\"\r\n");
    told += QStringLiteral("Planilha Modelos, linha 5: \"") + QString(40, u'L') + QString::fromUtf8("…\"\r\n");
    told += QStringLiteral("Planilha Modelos, linha 7: \"") + QString(40, u'T') + QString::fromUtf8("…\"");
    EXPECT_EQ(Texts(boxes), QStringList{told}) << Texts(boxes).join("\n--\n").toStdString();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.back().kind, MsgKind::Warning);
  }
}

TEST_P(ProjectWorkbookDialogRows, ManyLongCutNamesEndWithTheCountOfTheRestInTheBox)
{
  // Twenty-five object names too long for their column, with blanks: each
  // cut name takes four of the box's lines.
  QList<QStringList> models{ModelRow("Vendas")};
  QStringList cut;
  // Each name starts with ten characters and grows by nine until it reaches 280. The cut at 250
  // falls inside a word (10 + 26 × 9 + 6), so no blank is left at the end that trimming could
  // remove.
  for (int i = 1; i <= 25; ++i) {
    QString name = QStringLiteral("Tarefa %1 ").arg(i, 2, 10, QLatin1Char('0'));
    while (name.size() < 280)
      name += QStringLiteral("abcdefgh ");
    models << Obj(1, name.trimmed(), "020");
    cut << name.left(250);
  }
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  const QList<MsgRequest> boxes = ReadAndImport(
      form, Book("Nomes longos.xlsx",
                 {ProjectSheet("Nomes longos", {{"Comercial"}, {"", "Vendas", "040"}}), ModelsSheet(models)}));
  EXPECT_EQ(Rows("SELECT OBJ.Name FROM dbObjectOcc OCC JOIN dbObject OBJ ON OBJ.ObjectID = OCC.ObjectID"
                 " JOIN dbGroup GRP ON GRP.GroupID = OBJ.GroupID WHERE GRP.DatabaseID = ? ORDER BY OCC.ZOrder",
                 {form.Importer().ProjectId()}),
            cut);
  // Each row on one line, by the start of its name: seven of them below the
  // title and the heading, the rest counted.
  QStringList told{QString::fromUtf8("Importação de projeto completada com nomes encurtados"), QString(),
                   QStringLiteral("Nomes ou textos encurtados ou alterados ao gravar:")};
  // Title, empty line, heading, seven names and the count make eleven lines. The objects stand in
  // rows 4 to 28, so rows 4 to 10 are named and 25 − 7 = 18 remain.
  for (int row = 4; row <= 10; ++row) {
    const QString lead = QStringLiteral("Planilha Modelos, linha %1: \"").arg(row);
    // A told line has 70 characters at most. For row 4 the lead takes 28, and the ellipsis and
    // closing quote take 2, which leaves 40 for the name; from row 10 on the lead is one longer
    // and 39 are left. The index is the row less 4, the first object's row.
    told << lead + cut[row - 4].left(70 - int(lead.size()) - 2).trimmed() + QString::fromUtf8("…\"");
  }
  told << QStringLiteral("e mais 18 linhas (em \"Mostrar detalhes\").");
  ASSERT_EQ(Texts(boxes), QStringList{told.join("\r\n")}) << Texts(boxes).join("\n--\n").toStdString();
  // The box shows all of it, the count last.
  EXPECT_EQ(Shown(boxes[0].text), AllLaidOut(told));
  // Its details name every row the count stands for.
  QStringList details{QStringLiteral("Nomes ou textos encurtados ou alterados ao gravar:")};
  for (int row = 4; row <= 28; ++row) {
    const QString lead = QStringLiteral("Planilha Modelos, linha %1: \"").arg(row);
    details << lead + cut[row - 4].left(70 - int(lead.size()) - 2).trimmed() + QString::fromUtf8("…\"");
  }
  // The details list all 25 rows, joined by plain line feeds, unlike the box's text with its
  // carriage returns. Both sides are converted so that a failure prints them readably.
  EXPECT_EQ(boxes[0].details.toStdString(), details.join(u'\n').toStdString());
}

TEST_P(ProjectWorkbookDialogRows, ManyLongModelBlocksWithoutModelEndWithTheCountOfTheRestInTheBox)
{
  // Twenty blocks of the models sheet whose long-named models are not on
  // the project sheet, one object each: each named by its start.
  QList<QStringList> models{ModelRow("Vendas"), Obj(1, "Receber", "020")};
  QStringList blocks;
  for (int i = 1; i <= 20; ++i) {
    QString name = QStringLiteral("Fantasma %1 ").arg(i);
    // The names grow well past what one entry of the list shows, so each of them has to be
    // shortened.
    while (name.size() < 120)
      name += QStringLiteral("comprido ");
    blocks << name.trimmed();
    models << ModelRow(blocks.last()) << Obj(1, QStringLiteral("Perdido %1").arg(i), "020");
  }
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  const QList<MsgRequest> boxes = ReadAndImport(
      form, Book("Blocos longos.xlsx",
                 {ProjectSheet("Blocos longos", {{"Comercial"}, {"", "Vendas", "040"}}), ModelsSheet(models)}));
  QStringList starts;
  // At 29 characters "Fantasma 1 comprido comprido " ends in a blank, which is trimmed before the
  // ellipsis; "Fantasma 10 comprido comprido" fills the 29 exactly.
  for (const QString &b : blocks.mid(0, 14))
    starts << b.left(29).trimmed() + QString::fromUtf8("…");
  // Twenty lost objects: one named, 19 counted. Twenty models: fourteen named, six counted. The
  // heading in capitals is kept out of this list, because the lines laid out for the box do not
  // include it although the text does.
  const QStringList told{QString::fromUtf8("Sistema não encontrou o repositório para o objeto Perdido 1."),
                         QString::fromUtf8("Mais 19 objetos sem repositório."),
                         QString::fromUtf8("Modelos não importados da planilha Modelos: ") + starts.join(", ") +
                             QStringLiteral(" e mais 6.")};
  ASSERT_EQ(boxes.size(), 2) << Texts(boxes).join("\n--\n").toStdString();
  EXPECT_EQ(boxes[0].text, QString::fromUtf8("DADO DE OBJETO NÃO IMPORTADO\r\n") + told.join("\r\n"))
      << boxes[0].text.toStdString();
  // The box shows all of it, the count last.
  EXPECT_EQ(Shown(boxes[0].text), AllLaidOut(told));
}

// The rows the last read and import named, as "sheet|row|kind|text",
// sorted.
QStringList Named(const kClassZorvImporter &importer)
{
  QStringList out;
  for (const kClassZorvImporter::SNamedRow &r : importer.NamedRows()) {
    // Kinds other than NotRead and LeftOut come out as "Changed", so a kind added to the enum
    // needs a branch here or it would be taken for a changed row.
    const char *kind = r.kind == kClassZorvImporter::NamedKind::NotRead ? "NotRead"
                       : r.kind == kClassZorvImporter::NamedKind::LeftOut ? "LeftOut"
                                                                          : "Changed";
    // The row's text goes in last, so a percent sign in a name from a workbook is not taken for a
    // placeholder.
    out << QStringLiteral("%1|%2|%3|%4")
               .arg(r.sheet == kClassZorvImporter::NamedSheet::Project ? "Projeto" : "Modelos")
               .arg(r.row)
               .arg(QLatin1String(kind), r.text);
  }
  // Sorted as text and not by number: "Modelos|10|…" comes before "Modelos|9|…", and the expected
  // lists below are written in that order.
  out.sort();
  return out;
}

std::string Joined(const QStringList &list) { return list.join("\n--\n").toStdString(); }

// Rows of the sheets by number (from 3), the rest empty.
QList<QStringList> RowsAt(const QMap<int, QStringList> &rows)
{
  // The map must hold at least one row, since lastKey() needs an entry. Rows 3 and 5, for example,
  // give a list of three whose middle element is one empty cell; keys below 3 would be dropped.
  QList<QStringList> out;
  for (int r = 3; r <= rows.lastKey(); ++r)
    out << rows.value(r, QStringList{QString()});
  return out;
}

// No half of a character of two UTF-16 units stands alone.
bool WholeCharacters(const QString &text)
{
  // A high half followed by its low half is stepped over as one character. What remains fails: a
  // low half with none before it, two halves in the wrong order, or a high half at the very end of
  // the text. An empty text passes.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
      ++i;
    else if (text.at(i).isSurrogate())
      return false;
  }
  return true;
}

TEST_P(ProjectWorkbookDialogRows, BlocksOfOneNameGoToTheModelsOfThatNameInSheetOrder)
{
  // Two groups each with a model "Vendas Regionais" of one type: the second
  // is stored with a suffix. A name of one model takes every block of it.
  const QString vr = QStringLiteral("Vendas Regionais");
  // The two models stand in rows 4 and 6, and the second is the one that gets the suffix, so row 6
  // is the row told as changed.
  const QList<QStringList> two{{"Grupo Norte"}, {"", vr, "040"}, {"Grupo Sul"}, {"", vr, "040"}};
  // Both blocks carry the name as written on the sheet. The second has to reach the model stored
  // as "Vendas Regionais #01", so blocks cannot be matched by stored names.
  const QList<QStringList> blocks{ModelRow(vr), Obj(1, "NorteUm", "020"), Obj(1, "NorteDois", "020"),
                                  ModelRow(vr), Obj(1, "SulUm", "020"),   Obj(1, "SulDois", "020")};
  // Objects of this type are 160 wide and 96 high with 48 between them: the second stands at x =
  // 96 + 160 + 48 = 304, and a second row would start at y = 96 + 96 + 48 = 240.
  const QStringList both{"Grupo Norte|Vendas Regionais|NorteUm|96|96", "Grupo Norte|Vendas Regionais|NorteDois|304|96",
                         "Grupo Sul|Vendas Regionais #01|SulUm|96|96", "Grupo Sul|Vendas Regionais #01|SulDois|304|96"};
  const QString renamed = QString::fromUtf8("Nomes ou textos encurtados ou alterados ao gravar:\r\n"
                                            "Planilha Projeto, linha 6: \"Vendas Regionais\"");
  struct Case {
    const char *what;
    QList<QStringList> project, models;
    QStringList placed, boxes, named;
  };
  // With three blocks for two models, the third (rows 9 and 10) finds no model left and must not
  // fall back on either of the two. Its box names the object but no model, since models of that
  // name were imported. In the last case the name belongs to a single model, so both of its blocks
  // go there, and the second block starts a new row at y = 240.
  const QList<Case> cases{
      {"two models, two blocks",
       two,
       blocks,
       both,
       {QString::fromUtf8("Importação de projeto completada com nomes alterados\r\n\r\n") + renamed},
       {"Projeto|6|Changed|Vendas Regionais"}},
      {"two models, three blocks",
       two,
       blocks + QList<QStringList>{ModelRow(vr), Obj(1, "Sobra", "020")},
       both,
       {QString::fromUtf8("DADO DE OBJETO NÃO IMPORTADO\r\nSistema não encontrou o repositório para o objeto Sobra."),
        QString::fromUtf8("Importação de projeto completada parcialmente\r\nPlanilha Modelos, não colocadas em "
                          "nenhum modelo: linhas 9 e 10.\r\n\r\n") +
            renamed},
       {"Modelos|10|LeftOut|Sobra", "Modelos|9|LeftOut|Vendas Regionais", "Projeto|6|Changed|Vendas Regionais"}},
      {"one model in two blocks",
       {{"Grupo"}, {"", vr, "040"}, {"", "Compras", "040"}},
       {ModelRow(vr), Obj(1, "Primeira", "020"), ModelRow("Compras"), Obj(1, "Comprar", "020"), ModelRow(vr),
        Obj(1, "Segunda", "020")},
       {"Grupo|Compras|Comprar|96|96", "Grupo|Vendas Regionais|Primeira|96|96",
        "Grupo|Vendas Regionais|Segunda|96|240"},
       {QString::fromUtf8("Importação de projeto completada com sucesso")},
       {}}};
  // Counted up inside the project's name, which keeps the projects of the three cases apart in the
  // shared repository.
  int book = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TfrmZorvImporterExcel form(*host, *host, *host);
    zorvtest::ShowForTest(form);
    const QString name = QStringLiteral("Regionais %1").arg(++book);
    const QList<MsgRequest> boxes =
        ReadAndImport(form, Book(name + ".xlsx", {ProjectSheet(name, c.project), ModelsSheet(c.models)}));
    EXPECT_EQ(Placed(form.Importer().ProjectId()), c.placed)
        << Joined(Placed(form.Importer().ProjectId()));
    EXPECT_EQ(Texts(boxes), c.boxes) << Joined(Texts(boxes));
    EXPECT_EQ(Named(form.Importer()), c.named) << Joined(Named(form.Importer()));
  }
}

TEST_P(ProjectWorkbookDialogRows, RowsPastTheSheetsLastRowsAreNamed)
{
  // Data down to the last row each sheet reads (a model every 14 rows, an
  // object every 14 rows), then rows past it, however far.
  QMap<int, QStringList> project{{3, {"Grupo"}}};
  // Rows 4, 18, 32 and so on to 494 make the 36 models checked below. The 13 empty rows between
  // them are too few to end the data, so what stops the reading is the row limit alone.
  for (int r = 4; r <= 499; r += 14)
    project[r] = QStringList{QString(), QStringLiteral("Modelo %1").arg(r), "040"};
  // Row 500 comes five empty rows after the last model, so it would be read if there were no
  // limit. Rows 600 and 601 lie beyond a long gap and are still named.
  project[500] = QStringList{QString(), "Modelo tarde", "040"};
  project[600] = QStringList{"Grupo tarde"};
  project[601] = QStringList{QString(), "Modelo muito tarde", "040"};
  QMap<int, QStringList> models{{3, ModelRow("Modelo 4")}};
  QStringList objects;
  // Objects in rows 4 to 2496, all in the block of "Modelo 4". The other 35 models have no block
  // at all, which is not reported as something left out.
  for (int r = 4; r <= 2499; r += 14) {
    models[r] = Obj(1, QStringLiteral("Objeto%1").arg(r), "020");
    objects << QStringLiteral("Objeto%1").arg(r);
  }
  models[2500] = Obj(1, "ObjetoTarde", "020");
  models[2600] = ModelRow("Modelo tarde");
  models[2601] = Obj(1, "ObjetoMuitoTarde", "020");
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  const QList<MsgRequest> boxes = ReadAndImport(
      form, Book("Limites.xlsx", {ProjectSheet("Limites", RowsAt(project)), ModelsSheet(RowsAt(models))}));
  EXPECT_EQ(form.txtQuantModel->text(), "36");
  EXPECT_EQ(form.txtQuantObj->text(), QString::number(objects.size()));
  // Rows past the limit have their own wording, "além da linha", apart from "abaixo do fim dos
  // dados" for rows behind a gap of empty ones.
  EXPECT_EQ(Texts(boxes),
            QStringList{QString::fromUtf8("Importação de projeto completada parcialmente\r\n"
                                          "Planilha Projeto, não lidas além da linha 499: linhas 500, 600 e 601.\r\n"
                                          "Planilha Modelos, não lidas além da linha 2499: linhas 2500, 2600 e 2601.")})
      << Joined(Texts(boxes));
  EXPECT_EQ(Named(form.Importer()),
            (QStringList{"Modelos|2500|NotRead|ObjetoTarde", "Modelos|2600|NotRead|Modelo tarde",
                         "Modelos|2601|NotRead|ObjetoMuitoTarde", "Projeto|500|NotRead|Modelo tarde",
                         "Projeto|600|NotRead|Grupo tarde", "Projeto|601|NotRead|Modelo muito tarde"}))
      << Joined(Named(form.Importer()));
  const QString id = form.Importer().ProjectId();
  EXPECT_EQ(Rows("SELECT Name FROM dbGroup WHERE DatabaseID = ? AND Name <> 'ZORV_Objects_Repository'", {id}),
            QStringList{"Grupo"});
  // The complete list in sheet order, so an object skipped at one of the gaps, or put out of
  // order, would show.
  EXPECT_EQ(Rows("SELECT OBJ.Name FROM dbObjectOcc OCC JOIN dbObject OBJ ON OBJ.ObjectID = OCC.ObjectID"
                 " JOIN dbModel MOL ON MOL.ModelID = OCC.ModelID WHERE MOL.Name = 'Modelo 4' ORDER BY OCC.ZOrder"),
            objects);
}

TEST_P(ProjectWorkbookDialogRows, AnObjectWithoutParentInItsOwnBlockGoesIntoNoOtherModel)
{
  // "Modelo Dois N" and "Modelo Tres N" start at level 2, after a block
  // whose last object has a detail model and after a block without model.
  const QList<QStringList> models{ModelRow("Modelo Um N"),       Obj(1, "Pai", "020", "010"),
                                  ModelRow("Modelo Dois N"),     Obj(2, "OrfaoUm"),
                                  Obj(1, "TarefaDois", "020"),   ModelRow("Modelo Fantasma N"),
                                  Obj(1, "Fantasma", "020"),     ModelRow("Modelo Tres N"),
                                  Obj(2, "OrfaoDois"),           Obj(1, "TarefaTres", "020")};
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  const QList<MsgRequest> boxes = ReadAndImport(
      form, Book("Orfaos.xlsx", {ProjectSheet("Orfaos", {{"Grupo"}, {"", "Modelo Um N", "040"},
                                                          {"", "Modelo Dois N", "040"}, {"", "Modelo Tres N", "040"}}),
                                 ModelsSheet(models)}));
  const QString id = form.Importer().ProjectId();
  EXPECT_EQ(Placed(id), (QStringList{"Grupo|Modelo Dois N|TarefaDois|96|96", "Grupo|Modelo Tres N|TarefaTres|96|96",
                                            "Grupo|Modelo Um N|Pai|96|96"}))
      << Joined(Placed(id));
  // The objects without parent stay in the repository group, in no model.
  EXPECT_EQ(Rows("SELECT OBJ.Name FROM dbObject OBJ JOIN dbGroup GRP ON GRP.GroupID = OBJ.GroupID"
                 " WHERE GRP.DatabaseID = ? ORDER BY OBJ.Name",
                 {id}),
            (QStringList{"OrfaoDois", "OrfaoUm", "Pai", "TarefaDois", "TarefaTres"}));
  // Level 2 is where a detail model stands. An orphan that slipped into the one of "Pai" would be
  // counted here, even if the list of placements above looked right.
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM dbObjectOcc OCC JOIN dbModel MOL ON MOL.ModelID = OCC.ModelID"
                 " WHERE MOL.ModelLevel = 2"),
            QStringList{"0"});
  // The first box speaks of "Fantasma" alone, whose block has no model. The two orphans are stored
  // and merely stand in no model, so they appear in the closing box's row list and nowhere else.
  EXPECT_EQ(Texts(boxes),
            (QStringList{QString::fromUtf8("DADO DE OBJETO NÃO IMPORTADO\r\nSistema não encontrou o repositório para o "
                                           "objeto Fantasma.\r\nModelo não importado da planilha Modelos: Modelo "
                                           "Fantasma N."),
                         QString::fromUtf8("Importação de projeto completada parcialmente\r\nPlanilha Modelos, não "
                                           "colocadas em nenhum modelo: linhas 6, 8, 9 e 11.")}))
      << Joined(Texts(boxes));
  EXPECT_EQ(Named(form.Importer()),
            (QStringList{"Modelos|11|LeftOut|OrfaoDois", "Modelos|6|LeftOut|OrfaoUm",
                         "Modelos|8|LeftOut|Modelo Fantasma N", "Modelos|9|LeftOut|Fantasma"}))
      << Joined(Named(form.Importer()));
}

TEST_P(ProjectWorkbookDialogRows, EveryTextCutOrChangedIsNamed)
{
  // An identifier of 31 characters, a description of 8000, a type-20 name
  // twice in the repository group, and a model name holding " #" that meets
  // itself in another group.
  const QString pedido = QStringLiteral("Pedido #12 urgente");
  // One character more than the 30 that are stored.
  const QString identifier = QStringLiteral("I") + QString(30, u'9');
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  const QList<MsgRequest> boxes = ReadAndImport(
      form, Book("Alterados.xlsx",
                 {ProjectSheet("Alterados", {{"Grupo A"}, {"", pedido, "040"}, {"Grupo B"}, {"", pedido, "040"}}),
                  ModelsSheet({ModelRow(pedido), Obj(1, "Conferir", "020", "", identifier),
                               Obj(1, "Descrever", "020", "", "", QString(8000, u'd')), Obj(1, "Repetido", "020"),
                               Obj(1, "Repetido", "020"), ModelRow(pedido), Obj(1, "Outro", "020")})}));
  const QString id = form.Importer().ProjectId();
  // The suffix replaces what follows the " #" already in the name, so "Pedido #12 urgente" becomes
  // "Pedido #01" and not "Pedido #12 urgente #01". The second block of that name still finds its
  // model in "Grupo B". Objects in a row stand 208 apart: 96, 304, 512, 720.
  EXPECT_EQ(Placed(id),
            (QStringList{"Grupo A|Pedido #12 urgente|Conferir|96|96", "Grupo A|Pedido #12 urgente|Descrever|304|96",
                         "Grupo A|Pedido #12 urgente|Repetido|512|96", "Grupo A|Pedido #12 urgente|Repetido #01|720|96",
                         "Grupo B|Pedido #01|Outro|96|96"}))
      << Joined(Placed(id));
  EXPECT_EQ(Rows("SELECT Identifier FROM dbObject WHERE Name = 'Conferir'"), QStringList{identifier.left(30)});
  // Of the 8000 characters 7900 are kept.
  EXPECT_EQ(Rows("SELECT Description FROM dbObject WHERE Name = 'Descrever'"), QStringList{QString(7900, u'd')});
  EXPECT_EQ(Texts(boxes),
            QStringList{QString::fromUtf8("Importação de projeto completada com nomes alterados\r\n\r\n"
                                          "Nomes ou textos encurtados ou alterados ao gravar:\r\n"
                                          "Planilha Projeto, linha 6: \"Pedido #12 urgente\"\r\n"
                                          "Planilha Modelos, linha 4: \"Conferir\"\r\n"
                                          "Planilha Modelos, linha 5: \"Descrever\"\r\n"
                                          "Planilha Modelos, linha 7: \"Repetido\"")})
      << Joined(Texts(boxes));
  // A changed identifier or description is told under the object's name, as in rows 4 and 5. The
  // model is told by its name on the sheet, not by the "Pedido #01" it is stored under.
  EXPECT_EQ(Named(form.Importer()),
            (QStringList{"Modelos|4|Changed|Conferir", "Modelos|5|Changed|Descrever", "Modelos|7|Changed|Repetido",
                         "Projeto|6|Changed|Pedido #12 urgente"}))
      << Joined(Named(form.Importer()));
}

TEST_P(ProjectWorkbookDialogRows, NamesAreCountedInCharactersAndLoneHalvesOfAPairAreStoredAlike)
{
  // Two characters outside the basic plane are no name; the line break
  // counts characters; "𝕏a" starts no block, and its rows go into no model.
  {
    TfrmZorvImporterExcel form(*host, *host, *host);
    zorvtest::ShowForTest(form);
    const QList<MsgRequest> boxes = ReadAndImport(
        form, Book("Caracteres.xlsx",
                   {ProjectSheet("Caracteres", {{"Grupo"}, {"", "Vendas", "040"}}),
                    ModelsSheet({ModelRow("Vendas"), Obj(1, QString::fromUtf8("😀😀"), "020"),
                                 Obj(1, QString::fromUtf8("😀😀😀 abc def"), "020"), ModelRow(QString::fromUtf8("𝕏a")),
                                 Obj(1, "Depois", "020")})}));
    // The first box is passed over here. value() gives an empty text if there is no second one, so
    // the check fails with a message and does not index past the end.
    EXPECT_EQ(Texts(boxes).value(1), QString::fromUtf8("Importação de projeto completada parcialmente\r\n"
                                                       "Planilha Modelos, não colocadas em nenhum modelo: linhas 6 e 7."))
        << Joined(Texts(boxes));
    // Row 4 is absent: its two characters are four UTF-16 units and would have passed as a name if
    // units were counted. The three smiles in row 5 are enough.
    EXPECT_EQ(Placed(form.Importer().ProjectId()), (QStringList{QString::fromUtf8("Grupo|Vendas|😀😀😀 abc\r\ndef|96|96")}))
        << Joined(Placed(form.Importer().ProjectId()));
  }
  // A half of a pair escaped alone in a cell is stored as U+FFFD on every
  // repository; an escaped pair is its character.
  const QByteArray project =
      projectbook::kProjectSheetHeadings +
      "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>Escapados</t></is></c><c r=\"C3\" t=\"inlineStr\">"
      "<is><t>Grupo</t></is></c></row><row r=\"4\"><c r=\"D4\" t=\"s\"><v>0</v></c><c r=\"E4\" t=\"str\">"
      "<v>040</v></c></row><row r=\"5\"><c r=\"D5\" t=\"str\"><v>Modelo _xD83D__xDE00_ par</v></c>"
      "<c r=\"E5\" t=\"str\"><v>040</v></c></row><row r=\"6\"><c r=\"D6\" t=\"inlineStr\"><is><t>"
      "Modelo _xDE00__xD83D_ trocado</t></is></c><c r=\"E6\" t=\"str\"><v>040</v></c></row>";
  const QByteArray models = projectbook::kModelsSheetHeadings;
  const QString path = dir + "/Escapados.xlsx";
  // The escapes come in the three ways a cell can hold text: a lone high half in a shared string
  // (D4), a proper pair in a direct string (D5), and a pair in reversed order in an inline string
  // (D6). The models sheet has headings only, since the stored model names are all that is looked
  // at.
  ASSERT_TRUE(xlsxfixture::WriteZip(
      path, xlsxfixture::Workbook({{"Projeto", project}, {"Modelos", models}}, "<si><t>Modelo _xD800_ alto</t></si>")));
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  ReadAndImport(form, path);
  const QChar lone = QChar::ReplacementCharacter;
  // The reversed pair gives two replacement characters, one for each half, while the pair in the
  // right order becomes the one character it stands for.
  EXPECT_EQ(Rows("SELECT MOL.Name FROM dbModel MOL JOIN dbGroup GRP ON GRP.GroupID = MOL.GroupID"
                 " WHERE GRP.DatabaseID = ? ORDER BY MOL.Name",
                 {form.Importer().ProjectId()}),
            (QStringList{QStringLiteral("Modelo ") + lone + QStringLiteral(" alto"),
                         QStringLiteral("Modelo ") + lone + lone + QStringLiteral(" trocado"),
                         QString::fromUtf8("Modelo 😀 par")}));
}

TEST_P(ProjectWorkbookDialogRows, AModelOfThousandsOfObjectsStaysInsideTheModelWindowsDrawingArea)
{
  // 2,496 objects in one model: rows of six, down to where the model
  // window's drawing area ends, then a band of rows to the right of the
  // first. The window keeps each where it is stored only inside that area.
  constexpr int kObjects = 2496;
  constexpr int kLow = TfrmModel::kCanvasMarginLow, kHigh = TfrmModel::kCanvasMarginHigh;
  // The heading in row 3 and the objects in rows 4 to 2499 fill the sheet to the last row that is
  // read; a larger number would test the row limit instead.
  QList<QStringList> models{ModelRow("Grande")};
  for (int i = 1; i <= kObjects; ++i)
    models << Obj(1, QStringLiteral("Tarefa%1").arg(i, 4, 10, QLatin1Char('0')), "020");
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  const QList<MsgRequest> boxes = ReadAndImport(
      form, Book("Grande.xlsx", {ProjectSheet("Grande", {{"Grupo"}, {"", "Grande", "040"}}), ModelsSheet(models)}));
  EXPECT_EQ(Texts(boxes), QStringList{QString::fromUtf8("Importação de projeto completada com sucesso")})
      << Joined(Texts(boxes));
  const QStringList rows = Rows("SELECT PositionX, PositionY, SizeX, SizeY FROM dbObjectOcc ORDER BY ZOrder");
  ASSERT_EQ(rows.size(), kObjects);
  QList<QRect> placed;
  for (const QString &r : rows) {
    const QStringList v = r.split(u'|');
    placed << QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt());
  }
  // The first row as the layout always had it; the first of the second band
  // right of the first band's widest row, at the top.
  EXPECT_EQ(placed[0], QRect(96, 96, 160, 96));
  // Sixth in its row: 96 + 5 × 208 = 1136. The seventh object begins the next row, 144 lower.
  EXPECT_EQ(placed[5], QRect(1136, 96, 160, 96));
  EXPECT_EQ(placed[6], QRect(96, 240, 160, 96));
  // How many objects fit in a band, worked out from the window's own limit. One 96 is the top
  // margin and the other the height of the last row, and the division drops a row that would stick
  // out. The number of objects must stay above this value, or the indexing of the second band's
  // first object would run past the list.
  const int perBand = 6 * ((kHigh - 96 - 96) / 144 + 1);
  EXPECT_EQ(placed[perBand - 1], QRect(1136, 96 + 144 * (perBand / 6 - 1), 160, 96));
  // The band's widest row ends at 1136 + 160 = 1296, and the gap of 48 gives 1344.
  EXPECT_EQ(placed[perBand], QRect(1344, 96, 160, 96));
  for (int i = 0; i < placed.size(); ++i) {
    const QRect &a = placed[i];
    // Left plus width is used in place of QRect::right(), which is one less for integer
    // rectangles. Failures stop the test at once, because a wrong layout would otherwise repeat
    // its message for a great many objects.
    ASSERT_TRUE(a.left() >= kLow && a.top() >= kLow && a.left() + a.width() <= kHigh && a.top() + a.height() <= kHigh)
        << i << ": " << a.left() << ',' << a.top();
    // Each pair is compared once, about 3.1 million comparisons for 2,496 objects.
    for (int j = i + 1; j < placed.size(); ++j)
      ASSERT_FALSE(a.intersects(placed[j])) << i << " and " << j;
  }
}

TEST_P(ProjectWorkbookDialogRows, AnObjectForWhichItsModelHasNoRoomLeftIsNamed)
{
  // Objects of 20,000 by 20,000: the first fits, the second neither below
  // it nor in a band to its right.
  ASSERT_EQ(SqlInsertRow(query, QStringLiteral("dbObjectType"),
                         {{QStringLiteral("ObjectType"), 30},
                          {QStringLiteral("Description"), QStringLiteral("T30")},
                          {QStringLiteral("SizeX"), 20000},
                          {QStringLiteral("SizeY"), 20000},
                          {QStringLiteral("Color"), 0x00FFEE},
                          {QStringLiteral("BorderColor"), 0x112233},
                          {QStringLiteral("NameUniqueness"), 0}}),
            1)
      << query.LastError().toStdString();
  // The new type also needs a rule that lets it stand in models of type 40, the type "Vendas" has
  // in the workbook.
  ASSERT_EQ(SqlInsertRow(query, QStringLiteral("dbModelObject"),
                         {{QStringLiteral("ModelType"), 40},
                          {QStringLiteral("ObjectType"), 30},
                          {QStringLiteral("ObjOccType"), 30},
                          {QStringLiteral("SubLevelType1"), 0},
                          {QStringLiteral("ListPosition"), 2}}),
            1)
      << query.LastError().toStdString();
  // The rows were inserted straight into the tables, so the methodology the host holds has to be
  // loaded again before the form uses it.
  ASSERT_EQ(host->methodology.LoadObjectTypes(query), 1);
  ASSERT_EQ(host->methodology.LoadModelObjectRules(query), 1);
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  const QList<MsgRequest> boxes = ReadAndImport(
      form, Book("Enormes.xlsx", {ProjectSheet("Enormes", {{"Grupo"}, {"", "Vendas", "040"}}),
                                  ModelsSheet({ModelRow("Vendas"), Obj(1, "Primeiro", "030"), Obj(1, "Segundo", "030"),
                                               Obj(1, "Pequeno", "020")})}));
  const QString id = form.Importer().ProjectId();
  // "Primeiro" ends at 96 + 20,000 = 20,096, and the gap of 48 puts the small object at 20,144.
  // "Segundo" would reach 40,144 in either direction. Being left out it takes up no room, so the
  // object after it is still placed.
  EXPECT_EQ(Placed(id), (QStringList{"Grupo|Vendas|Primeiro|96|96", "Grupo|Vendas|Pequeno|96|20144"}))
      << Joined(Placed(id));
  // The object is in the repository all the same.
  EXPECT_EQ(Rows("SELECT OBJ.Name FROM dbObject OBJ JOIN dbGroup GRP ON GRP.GroupID = OBJ.GroupID"
                 " WHERE GRP.DatabaseID = ? ORDER BY OBJ.Name",
                 {id}),
            (QStringList{"Pequeno", "Primeiro", "Segundo"}));
  // One box only: the object was stored and lacks just its place, so the importer has no box of
  // its own for it.
  EXPECT_EQ(Texts(boxes), QStringList{QString::fromUtf8("Importação de projeto completada parcialmente\r\n"
                                                        "Planilha Modelos, não colocadas em nenhum modelo: linha 5.")})
      << Joined(Texts(boxes));
  EXPECT_EQ(Named(form.Importer()), QStringList{"Modelos|5|LeftOut|Segundo"}) << Joined(Named(form.Importer()));
}

TEST_P(ProjectWorkbookDialogRows, TheEndShowsWholeLinesAndTheCountOfWhatItLeavesOut)
{
  // Models above the first group, an object before any block, rows below
  // the end of both sheets and 25 names too long for their column.
  QList<QStringList> project{{"", "Sem grupo", "040"}, {"Grupo"}, {"", "Vendas", "040"}};
  // Rows 6 to 20 are empty and end the data, which leaves "Tarde" unread in row 21.
  for (int i = 0; i < 15; ++i)
    project << QStringList{""};
  project << QStringList{"Tarde"};
  QList<QStringList> models{Obj(1, "Perdido", "020"), ModelRow("Vendas")};
  // Names of 258 characters in rows 5 to 29, each cut on storing. The empty rows 30 to 44 follow,
  // then the unread row 45.
  for (int i = 1; i <= 25; ++i)
    models << Obj(1, QStringLiteral("Tarefa%1").arg(i, 2, 10, QLatin1Char('0')) + QString(250, u'x'), "020");
  for (int i = 0; i < 15; ++i)
    models << QStringList{""};
  models << Obj(1, "Tarde demais", "020");
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  const QList<MsgRequest> boxes =
      ReadAndImport(form, Book("Fim.xlsx", {ProjectSheet("Fim", project), ModelsSheet(models)}));
  // One box for the model without group, one for the object without model, and the closing one
  // that is examined here.
  ASSERT_EQ(boxes.size(), 3) << Joined(Texts(boxes));
  // The expected line for one cut name: the eight characters of "Tarefa01" and 32 more make the 40
  // that fit beside a row number of one digit. A row from 10 on would need one character less.
  const auto item = [](int row, int n) -> QString {
    return QStringLiteral("Planilha Modelos, linha %1: \"Tarefa%2").arg(row).arg(n, 2, 10, QLatin1Char('0')) +
           QString(32, u'x') + QString::fromUtf8("…\"");
  };
  // Eleven lines again, as for the long names above. The four lines on rows left out take the
  // place of names, so three names are shown and 25 − 3 = 22 are counted.
  const QStringList told{QString::fromUtf8("Importação de projeto completada parcialmente"),
                         QString::fromUtf8("Planilha Projeto, não lidas abaixo do fim dos dados: linha 21."),
                         QString::fromUtf8("Planilha Modelos, não lidas abaixo do fim dos dados: linha 45."),
                         QString::fromUtf8("Planilha Projeto, modelos sem grupo não importados: linha 3."),
                         QString::fromUtf8("Planilha Modelos, não colocadas em nenhum modelo: linha 3."),
                         QString(),
                         QString::fromUtf8("Nomes ou textos encurtados ou alterados ao gravar:"),
                         item(5, 1),
                         item(6, 2),
                         item(7, 3),
                         QStringLiteral("e mais 22 linhas (em \"Mostrar detalhes\").")};
  EXPECT_EQ(boxes[2].text, told.join("\r\n")) << boxes[2].text.toStdString();
  // The box shows all of it, every line whole, the count last.
  EXPECT_EQ(Shown(boxes[2].text), AllLaidOut(told));
  // A box breaks a long line without blanks between characters, never
  // inside one: a workbook whose path is such a line.
  for (const QString &lead : {QString(), QStringLiteral("a")}) {
    // The added "a" moves the pairs by one UTF-16 unit. A break after a fixed number of units
    // would then fall inside a pair for one of the two paths, whichever number it is. Forty smiles
    // are 160 bytes in UTF-8, short enough for a file name.
    const QString path = dir + u'/' + lead + QString::fromUtf8("😀").repeated(40) + QStringLiteral(".xlsx");
    QFile text(path);
    // A text file under a workbook's name cannot be read, so ReadFile answers with the one box
    // whose layout is checked.
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("apenas texto");
    text.close();
    zorvtest::MessageLog().clear();
    form.ReadFile(path);
    ASSERT_EQ(zorvtest::MessageLog().size(), 1);
    const QStringList lines = Shown(zorvtest::MessageLog()[0].text);
    // Makes sure that the path was really broken; without a break the loop below would prove
    // nothing.
    EXPECT_GT(lines.size(), 3);
    for (const QString &line : lines)
      EXPECT_TRUE(WholeCharacters(line)) << line.toStdString();
  }
}

// One press and one release at the middle of the widget, handed to its
// window as the window system hands them over (an open popup takes them).
void ClickAsTheWindowSystemDoes(QWidget *widget)
{
  // The handle exists once the window has been shown, so the form must be visible first. The
  // assertion leaves this helper alone and not the test that called it.
  QWindow *window = widget->window()->windowHandle();
  ASSERT_TRUE(window);
  // Relative to the window and not to the widget, because the window is the receiver. It therefore
  // serves as both the local and the scene position of the events.
  const QPointF local = widget->mapTo(widget->window(), QPointF(widget->rect().center()));
  const QPointF global = widget->mapToGlobal(QPointF(widget->rect().center()));
  QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QGuiApplication::sendEvent(window, &press);
  // The second button argument is the state after the event: the left button is down after the
  // press, and no button is down after the release.
  QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QGuiApplication::sendEvent(window, &release);
}

TEST_P(ProjectWorkbookDialogRows, TheFirstClickAfterTypingTheWorkbooksNameStartsTheImport)
{
  // The name typed key by key into the open dialog opens its list of
  // completions; Return accepts the dialog while the list shows.
  const QString path =
      Book("Primeiro clique.xlsx", {ProjectSheet("Primeiro clique", {{"Comercial"}, {"", "Vendas", "040"}}),
                                    ModelsSheet({ModelRow("Vendas"), Obj(1, "Receber", "020")})});
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  // Set inside the dialog and asserted after it has closed, so a run in which the list of
  // completions did not open cannot pass unnoticed.
  bool listShown = false;
  {
    zorvtest::ScopedModalRunner typing([&](QDialog &d) {
      auto *files = qobject_cast<QFileDialog *>(&d);
      if (!files)
        return int(QDialog::Rejected);
      // Queued before exec(), which blocks, and carried out by the dialog's own event loop. Tying
      // the timer to the dialog drops the call if the dialog goes away first.
      QTimer::singleShot(0, files, [&, files] {
        // Typed into once the dialog is the active window, its file name box focused.
        zorvtest::WaitUntil(
            [files] { return files->isActiveWindow() && qobject_cast<QLineEdit *>(files->focusWidget()); }, 5000);
        auto *name = qobject_cast<QLineEdit *>(files->focusWidget());
        // The wait may have timed out. Rejecting lets exec() return, so the test fails on the flag
        // below and does not hang.
        if (!name) {
          files->reject();
          return;
        }
        // A press and a release for each key. Characters are sent with key code 0, since the line
        // edit takes what it inserts from the event's text.
        const auto send = [](QWidget *to, int key, const QString &text) {
          QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
          QApplication::sendEvent(to, &press);
          QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
          QApplication::sendEvent(to, &release);
        };
        // The receiver is looked up anew for each character, because the list can open in the
        // middle of the path and an open popup gets the keyboard first.
        for (const QChar c : path)
          send(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : name, 0, QString(c));
        // The list of the folder's names that start so, once the folder is read.
        listShown = zorvtest::WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }, 5000);
        // Sent to the list if it shows, which is the situation under test: the dialog closes while
        // its popup is still open.
        send(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : name, Qt::Key_Return,
             QStringLiteral("\r"));
        // If Return did not close the dialog, it is closed here so that exec() ends.
        if (files->isVisible())
          files->reject();
      });
      return files->exec();
    });
    // The whole dialog runs inside this click, which returns after the dialog has closed. The
    // buttons are found by object name, so the names here must match those in the form.
    ClickAsTheWindowSystemDoes(form.findChild<QToolButton *>("btnReadFile"));
  }
  ASSERT_TRUE(listShown);
  ASSERT_TRUE(form.ImportEnabled()) << form.StatusText().toStdString();
  zorvtest::MessageLog().clear();
  // A single click and no second try. A popup left behind by the file dialog would take this
  // click, and the import would not start.
  ClickAsTheWindowSystemDoes(form.findChild<QToolButton *>("btnImport"));
  EXPECT_EQ(Rows("SELECT Name FROM dbDatabase"), QStringList{"Primeiro clique"});
  EXPECT_EQ(Texts(zorvtest::MessageLog()),
            QStringList{QString::fromUtf8("Importação de projeto completada com sucesso")});
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// Both backends must meet the same expectations, including the order of sorted names and
// characters outside the basic plane, so new queries here need SQL that both accept.
INSTANTIATE_TEST_SUITE_P(Backends, ProjectWorkbookDialogRows, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
