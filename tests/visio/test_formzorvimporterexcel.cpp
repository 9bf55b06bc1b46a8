#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "formzorvimporterexcel.h"
#include "kclasssysmessage.h"
#include "projectworkbookfixture.h"
#include "zodov_functions_settings.h"

using namespace projectbook;
using repotest::Backend;

namespace {

class ProjectWorkbookDialog : public ImportRepoTest {
 protected:
  QString Tag() const override { return QStringLiteral("bookform"); }
  QString Good()
  {
    return Book("Projeto Vendas.xlsx",
                {ProjectSheet("Projeto Vendas", {{"Comercial"}, {"", "Vendas", "040"}, {"Compras"}}),
                 ModelsSheet({ModelRow("Vendas"), Obj(1, "Receber pedido", "020"), Obj(1, "Faturar", "020"),
                              Obj(1, "Raia", "146")})});
  }
};

TEST_P(ProjectWorkbookDialog, StatesFromActivationThroughReadAndImport)
{
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  EXPECT_EQ(form.StatusText(), QString::fromUtf8("   Favor definir arquivo MS-Excel para importação"));
  EXPECT_TRUE(form.ReadEnabled());
  EXPECT_FALSE(form.ImportEnabled());
  EXPECT_EQ(form.lblFilename->text(), QString::fromUtf8("Arquivo não definido"));
  const QString before = IniReadLastPath("Project.Excel.Import", "MS Excel/");

  // Cancelling the open dialog right away reads nothing.
  {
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
  zorvtest::SendKey(form, Qt::Key_F2);
  EXPECT_EQ(Count("dbDatabase"), 0);
  EXPECT_TRUE(zorvtest::SaveScreenshot(form, "projectexcel_read_failed"));

  // A passed read, chosen in the open dialog.
  const QString good = Good();
  {
    zorvtest::ScopedModalRunner choose([&](QDialog &d) {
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
  EXPECT_EQ(IniReadLastPath("Project.Excel.Import", "MS Excel/"), before);

  // Cancelling now reads the same workbook again.
  {
    zorvtest::ScopedModalRunner cancel([](QDialog &) { return int(QDialog::Rejected); });
    form.actReadFileExecute();
  }
  EXPECT_TRUE(form.ImportEnabled());

  // F2 starts the import.
  zorvtest::MessageLog().clear();
  form.ckbNormalizeNames->setChecked(true);
  zorvtest::SendKey(form, Qt::Key_F2);
  ASSERT_EQ(Count("dbDatabase"), 1);
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog()[0].text, QString::fromUtf8("Importação de projeto completada com sucesso"));
  EXPECT_EQ(form.StatusText(), "");
  EXPECT_FALSE(form.ImportEnabled());
  EXPECT_TRUE(form.ReadEnabled());
  EXPECT_EQ(form.pnlProjectName->text(), "  Nome: Projeto Vendas");
  EXPECT_EQ(form.txtQuantOKGroup->text(), "2");
  EXPECT_EQ(form.txtQuantOKModel->text(), "1");
  EXPECT_EQ(form.txtQuantOKObj->text(), "3");
  EXPECT_EQ(form.txtQuantOKObjOcc->text(), "3");
  EXPECT_EQ(form.txtQuantOKCxn->text(), "0");
  EXPECT_TRUE(zorvtest::SaveScreenshot(form, "projectexcel_imported"));
  EXPECT_NE(IniReadLastPath("Project.Excel.Import", "MS Excel/"), before);
  EXPECT_TRUE(IniReadLastPath("Project.Excel.Import", "MS Excel/").startsWith(QFileInfo(good).absolutePath()));
  // Running it twice on one read is not possible.
  zorvtest::SendKey(form, Qt::Key_F2);
  EXPECT_EQ(Count("dbDatabase"), 1);
  EXPECT_EQ(Rows("SELECT Name FROM dbDatabase"), QStringList{"Projeto Vendas"});
  EXPECT_TRUE(zorvtest::TextsThatDoNotFit(form).isEmpty()) << zorvtest::TextsThatDoNotFit(form).join("\n").toStdString();

  zorvtest::SendKey(form, Qt::Key_F1);
  EXPECT_EQ(host->helpTopic, 131);
  zorvtest::SendKey(form, Qt::Key_Escape);
  EXPECT_TRUE(zorvtest::WaitUntilHidden(form));
}

TEST_P(ProjectWorkbookDialog, AFailedImportSaysWhyAndKeepsTheFolder)
{
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  const QString before = IniReadLastPath("Project.Excel.Import", "MS Excel/");
  form.ReadFile(Good());
  ASSERT_TRUE(form.ImportEnabled());
  Trigger("dbObjectOcc");
  zorvtest::MessageLog().clear();
  zorvtest::SendKey(form, Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog()[0].kind, MsgKind::Error);
  EXPECT_TRUE(zorvtest::MessageLog()[0].text.startsWith(
      QString::fromUtf8("Erro ao tentar importar projeto para o ZORV\r\nNada foi gravado.\r\n")));
  EXPECT_EQ(AllRows(), 0);
  EXPECT_TRUE(host->projectNodes.isEmpty());
  EXPECT_FALSE(form.ImportEnabled());
  EXPECT_EQ(IniReadLastPath("Project.Excel.Import", "MS Excel/"), before);
}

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
  kClassSysMessage layout;
  EXPECT_TRUE(layout.ShowText(text, 1));
  return QStringList(layout.Lines.begin(), layout.Lines.begin() + layout.LineCount);
}

// The lines a box makes of these when it shows them all: long ones broken.
QStringList AllLaidOut(const QStringList &lines)
{
  QStringList out;
  for (const QString &line : lines) {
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
    form.ReadFile(path);
    EXPECT_TRUE(form.ImportEnabled()) << form.StatusText().toStdString();
    zorvtest::MessageLog().clear();
    zorvtest::SendKey(form, Qt::Key_F2);
    EXPECT_FALSE(form.ImportEnabled());
    return zorvtest::MessageLog();
  }
};

TEST_P(ProjectWorkbookDialogRows, GroupsBelowAGroupOfManyModelsAreAllImported)
{
  // Four groups of forty models each, one object per model: a group's model
  // rows are no empty rows, however many they are.
  constexpr int kGroups = 4, kModels = 40;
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
  EXPECT_EQ(Rows("SELECT Name FROM dbGroup WHERE Name <> 'ZORV_Objects_Repository' ORDER BY Name"),
            (QStringList{"Grupo 1", "Grupo 2", "Grupo 3", "Grupo 4"}));
  // Each group holds its own forty models, each model its object.
  EXPECT_EQ(Rows("SELECT GRP.Name, COUNT(*) FROM dbModel MOL JOIN dbGroup GRP ON GRP.GroupID = MOL.GroupID"
                 " GROUP BY GRP.Name ORDER BY GRP.Name"),
            (QStringList{"Grupo 1|40", "Grupo 2|40", "Grupo 3|40", "Grupo 4|40"}));
  EXPECT_EQ(Rows("SELECT COUNT(DISTINCT ModelID) FROM dbObjectOcc"), QStringList{"160"});
  EXPECT_EQ(Rows("SELECT MOL.Name FROM dbObjectOcc OCC JOIN dbModel MOL ON MOL.ModelID = OCC.ModelID"
                 " JOIN dbObject OBJ ON OBJ.ObjectID = OCC.ObjectID WHERE OBJ.Name = 'Tarefa4-40'"),
            QStringList{"Modelo 4-40"});
}

TEST_P(ProjectWorkbookDialogRows, WhatIsLeftOutIsNamedAndTheImportIsNoPlainSuccess)
{
  // A model above the first group row has no group; objects before any
  // model block, or under a model without group, have no model.
  struct Case {
    const char *what;
    QList<QStringList> project, models;
    QStringList boxes;  // the importer's boxes, then the dialog's last one
  };
  const QList<Case> cases{
      {"model without group",
       {{"", "Sem grupo", "040"}, {"Grupo"}, {"", "Com grupo", "040"}},
       {ModelRow("Com grupo"), Obj(1, "Posto", "020")},
       {"DADO DE MODELO NÃO IMPORTADO\r\nFaltando dados do grupo para o modelo Sem grupo.",
        "Importação de projeto completada parcialmente\r\n1 modelo sem grupo não foi importado."}},
      {"objects without model",
       {{"Grupo"}, {"", "Com grupo", "040"}},
       {Obj(1, "Perdido um", "020"), ModelRow("Inexistente"), Obj(1, "Perdido dois", "020"), ModelRow("Com grupo"),
        Obj(1, "Posto", "020")},
       {"DADO DE OBJETO NÃO IMPORTADO\r\nSistema não encontrou o repositório para o objeto Perdido um.\r\n"
        "Mais 1 objeto sem repositório.\r\nModelo não importado da planilha Modelos: Inexistente.",
        "Importação de projeto completada parcialmente\r\n2 objetos sem modelo não foram importados."}},
      {"both",
       {{"", "Sem grupo", "040"}, {"", "Outro sem grupo", "040"}, {"Grupo"}, {"", "Com grupo", "040"}},
       {ModelRow("Sem grupo"), Obj(1, "Perdido", "020"), ModelRow("Com grupo"), Obj(1, "Posto", "020")},
       {"DADO DE MODELO NÃO IMPORTADO\r\nFaltando dados do grupo para o modelo Sem grupo.\r\n"
        "Mais 1 modelo sem grupo.",
        "DADO DE OBJETO NÃO IMPORTADO\r\nSistema não encontrou o repositório para o objeto Perdido.\r\n"
        "Modelo não importado da planilha Modelos: Sem grupo.",
        "Importação de projeto completada parcialmente\r\n2 modelos sem grupo não foram importados.\r\n"
        "1 objeto sem modelo não foi importado."}}};
  int book = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ++book;
    TfrmZorvImporterExcel form(*host, *host, *host);
    zorvtest::ShowForTest(form);
    const Sheet project = ProjectSheet(QStringLiteral("Projeto %1").arg(book), c.project);
    const QList<MsgRequest> boxes =
        ReadAndImport(form, Book(QStringLiteral("b%1.xlsx").arg(book), {project, ModelsSheet(c.models)}));
    const QStringList texts = Texts(boxes);
    EXPECT_EQ(texts.size(), c.boxes.size()) << texts.join("\n").toStdString();
    for (int i = 0; i < c.boxes.size() && i < texts.size(); ++i)
      EXPECT_EQ(texts[i], c.boxes[i]) << texts[i].toStdString();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.back().kind, MsgKind::Warning);
    // What could be placed is in the repository all the same.
    EXPECT_EQ(form.txtQuantOKModel->text(), "1");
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
  for (int i = 0; i < 15; ++i)
    below << QStringList{""};
  below << QStringList{"Tarde"} << QStringList{"", "Abaixo", "040"};
  QList<QStringList> belowModels{ModelRow("Vendas"), Obj(1, "Receber", "020"), ModelRow("Abaixo"),
                                 Obj(1, "Perdido", "020")};
  for (int i = 0; i < 15; ++i)
    belowModels << QStringList{""};
  belowModels << Obj(1, "Tarde demais", "020") << QStringList{""} << ModelRow("Mais um");
  struct Case {
    const char *what;
    QList<QStringList> project, models;
    QStringList placed;  // model|object of every occurrence
    QStringList objects;  // every object written
    QStringList boxes;   // the importer's boxes, then the dialog's last one
  };
  const QList<Case> cases{
      {"model not on the project sheet",
       {{"Comercial"}, {"", "Vendas", "040"}, {"", "Compras", "040"}},
       {ModelRow("Vendas"), Obj(1, "Receber", "020"), ModelRow("Fantasma"), Obj(1, "Perdido", "020"),
        Obj(2, "Subperdido"), ModelRow("Compras"), Obj(1, "Comprar", "020")},
       {"Compras|Comprar", "Vendas|Receber"},
       {"Comprar", "Receber"},
       {"DADO DE OBJETO NÃO IMPORTADO\r\nSistema não encontrou o repositório para o objeto Perdido.\r\n"
        "Mais 1 objeto sem repositório.\r\nModelo não importado da planilha Modelos: Fantasma.",
        "Importação de projeto completada parcialmente\r\n2 objetos sem modelo não foram importados."}},
      {"model below the end of the project sheet's data",
       below,
       belowModels,
       {"Vendas|Receber"},
       {"Receber"},
       {"DADO DE OBJETO NÃO IMPORTADO\r\nSistema não encontrou o repositório para o objeto Perdido.\r\n"
        "Modelo não importado da planilha Modelos: Abaixo.",
        "Importação de projeto completada parcialmente\r\n1 objeto sem modelo não foi importado.\r\n"
        "Planilha Projeto: linhas 20 e 21 abaixo do fim dos dados (15 linhas seguidas sem grupo nem modelo) não "
        "foram lidas.\r\nPlanilha Modelos: linhas 22 e 24 abaixo do fim dos dados (15 linhas seguidas sem objeto) "
        "não foram lidas."}},
      {"two blocks without model, the second starting deeper",
       {{"Comercial"}, {"", "Vendas", "040"}},
       {ModelRow("Vendas"), Obj(1, "Receber", "020"), ModelRow("Sumido"), Obj(1, "Perdido", "020"),
        ModelRow("Outro sumido"), Obj(2, "Mais fundo"), Obj(1, "Perdido dois", "020")},
       {"Vendas|Receber"},
       {"Receber"},
       {"DADO DE OBJETO NÃO IMPORTADO\r\nSistema não encontrou o repositório para o objeto Perdido.\r\n"
        "Mais 2 objetos sem repositório.\r\nModelos não importados da planilha Modelos: Sumido, Outro sumido.",
        "Importação de projeto completada parcialmente\r\n3 objetos sem modelo não foram importados."}}};
  int book = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ++book;
    TfrmZorvImporterExcel form(*host, *host, *host);
    zorvtest::ShowForTest(form);
    const QString name = QStringLiteral("Sem modelo %1").arg(book);
    const QList<MsgRequest> boxes =
        ReadAndImport(form, Book(name + ".xlsx", {ProjectSheet(name, c.project), ModelsSheet(c.models)}));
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
  const QString project = QString(89, u'P') + smile;
  const QString group = QString(89, u'G') + smile;
  const QString model = QString(249, u'M') + smile;
  // A blank: broken into two lines it would need one character more.
  const QString spaced = QStringLiteral("Objeto ") + QString(242, u'o') + smile;
  // Too long for the column: cut by characters.
  const QString longer = QString(255, u'L') + smile;
  // Twice in one group (type 20 names are unique): the second takes " #01".
  const QString twice = QString(249, u'T') + smile;
  const QString path = Book("Nomes.xlsx", {ProjectSheet(project, {{group}, {"", model, "040"}}),
                                           ModelsSheet({ModelRow(model), Obj(1, spaced, "020"),
                                                        Obj(1, longer, "020"), Obj(1, twice, "020"),
                                                        Obj(1, twice, "020"), Obj(1, "Curto demais", "020")})});
  const QString cutLonger = QString(250, u'L');
  const QString cutTwice = QString(246, u'T') + QStringLiteral(" #01");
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
    EXPECT_EQ(Rows("SELECT OBJ.Name FROM dbObjectOcc OCC JOIN dbObject OBJ ON OBJ.ObjectID = OCC.ObjectID"
                   " JOIN dbGroup GRP ON GRP.GroupID = OBJ.GroupID WHERE GRP.DatabaseID = ? ORDER BY OCC.ZOrder",
                   {id}),
              (QStringList{spaced, cutLonger, twice, cutTwice, "Curto\r\ndemais"}));
    QString told = QString::fromUtf8("Importação de projeto completada com nomes encurtados\r\n\r\n"
                                     "Nomes encurtados para caber no tamanho da coluna:\r\n");
    if (run == 2)
      told += QStringLiteral("projeto \"") + stored + QStringLiteral("\"\r\n");
    told += QStringLiteral("objeto \"") + cutLonger + QStringLiteral("\"\r\n");
    // Below the project's name the second cut object would take the box past
    // its lines: it is counted.
    told += run == 1 ? QStringLiteral("objeto \"") + cutTwice + u'"' : QStringLiteral("e mais 1 nome.");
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
  const QStringList told{QString::fromUtf8("Importação de projeto completada com nomes encurtados"), QString(),
                         QStringLiteral("Nomes encurtados para caber no tamanho da coluna:"),
                         QStringLiteral("objeto \"") + cut[0] + u'"', QStringLiteral("e mais 24 nomes.")};
  ASSERT_EQ(Texts(boxes), QStringList{told.join("\r\n")}) << Texts(boxes).join("\n--\n").toStdString();
  // The box shows all of it, the count last.
  EXPECT_EQ(Shown(boxes[0].text), AllLaidOut(told));
}

TEST_P(ProjectWorkbookDialogRows, ManyLongModelBlocksWithoutModelEndWithTheCountOfTheRestInTheBox)
{
  // Six blocks of the models sheet whose long-named models are not on the
  // project sheet, one object each.
  QList<QStringList> models{ModelRow("Vendas"), Obj(1, "Receber", "020")};
  QStringList blocks;
  for (int i = 1; i <= 6; ++i) {
    QString name = QStringLiteral("Fantasma %1 ").arg(i);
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
  const QStringList told{QString::fromUtf8("Sistema não encontrou o repositório para o objeto Perdido 1."),
                         QString::fromUtf8("Mais 5 objetos sem repositório."),
                         QString::fromUtf8("Modelos não importados da planilha Modelos: ") +
                             blocks.mid(0, 3).join(", ") + QStringLiteral(" e mais 3.")};
  ASSERT_EQ(boxes.size(), 2) << Texts(boxes).join("\n--\n").toStdString();
  EXPECT_EQ(boxes[0].text, QString::fromUtf8("DADO DE OBJETO NÃO IMPORTADO\r\n") + told.join("\r\n"))
      << boxes[0].text.toStdString();
  // The box shows all of it, the count last.
  EXPECT_EQ(Shown(boxes[0].text), AllLaidOut(told));
}

// One press and one release at the middle of the widget, handed to its
// window as the window system hands them over (an open popup takes them).
void ClickAsTheWindowSystemDoes(QWidget *widget)
{
  QWindow *window = widget->window()->windowHandle();
  ASSERT_TRUE(window);
  const QPointF local = widget->mapTo(widget->window(), QPointF(widget->rect().center()));
  const QPointF global = widget->mapToGlobal(QPointF(widget->rect().center()));
  QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QGuiApplication::sendEvent(window, &press);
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
  bool listShown = false;
  {
    zorvtest::ScopedModalRunner typing([&](QDialog &d) {
      auto *files = qobject_cast<QFileDialog *>(&d);
      if (!files)
        return int(QDialog::Rejected);
      QTimer::singleShot(0, files, [&, files] {
        // Typed into once the dialog is the active window, its file name box focused.
        zorvtest::WaitUntil(
            [files] { return files->isActiveWindow() && qobject_cast<QLineEdit *>(files->focusWidget()); }, 5000);
        auto *name = qobject_cast<QLineEdit *>(files->focusWidget());
        if (!name) {
          files->reject();
          return;
        }
        const auto send = [](QWidget *to, int key, const QString &text) {
          QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
          QApplication::sendEvent(to, &press);
          QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
          QApplication::sendEvent(to, &release);
        };
        for (const QChar c : path)
          send(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : name, 0, QString(c));
        // The list of the folder's names that start so, once the folder is read.
        listShown = zorvtest::WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }, 5000);
        send(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : name, Qt::Key_Return,
             QStringLiteral("\r"));
        if (files->isVisible())
          files->reject();
      });
      return files->exec();
    });
    ClickAsTheWindowSystemDoes(form.findChild<QToolButton *>("btnReadFile"));
  }
  ASSERT_TRUE(listShown);
  ASSERT_TRUE(form.ImportEnabled()) << form.StatusText().toStdString();
  zorvtest::MessageLog().clear();
  ClickAsTheWindowSystemDoes(form.findChild<QToolButton *>("btnImport"));
  EXPECT_EQ(Rows("SELECT Name FROM dbDatabase"), QStringList{"Primeiro clique"});
  EXPECT_EQ(Texts(zorvtest::MessageLog()),
            QStringList{QString::fromUtf8("Importação de projeto completada com sucesso")});
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Backends, ProjectWorkbookDialogRows, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
