// Where the import puts each row of the models sheet: into what was created
// for that row whatever the names become, later blocks of a model below what
// it placed, and the rows it cannot place named. Through the dialog's import
// command, on both repositories.
#include <QCheckBox>
#include <QLabel>
#include <QRect>

#include "../model/modeltestsupport.h"
#include "comtobj.h"
#include "formmodel.h"
#include "formzorvimporterexcel.h"
#include "kmodelopener.h"
#include "projectworkbookfixture.h"
#include "zodov_functions_text.h"

using namespace projectbook;
using repotest::Backend;

namespace {

using zorvtext::U;

class ProjectWorkbookPlace : public ImportRepoTest {
 protected:
  QString Tag() const override { return QStringLiteral("bookplace"); }

  // Reads the workbook, ticks the option and presses F2: the boxes' texts.
  QStringList Import(TfrmZorvImporterExcel &form, const QString &path, bool normalize = false)
  {
    form.ReadFile(path);
    EXPECT_TRUE(form.ImportEnabled()) << form.StatusText().toStdString();
    form.ckbNormalizeNames->setChecked(normalize);
    zorvtest::MessageLog().clear();
    zorvtest::SendKey(form, Qt::Key_F2);
    QStringList texts;
    for (const MsgRequest &r : zorvtest::MessageLog())
      texts << r.text;
    return texts;
  }
  // The project's occurrences as "group|model|type|object|x|y", sorted here:
  // the two repositories order names of other case apart.
  QStringList Landed(const QString &project)
  {
    QStringList rows = Rows("SELECT GRP.Name, MOL.Name, MOL.ModelType, OBJ.Name, OCC.PositionX, OCC.PositionY"
                            " FROM dbObjectOcc OCC JOIN dbModel MOL ON MOL.ModelID = OCC.ModelID"
                            " JOIN dbGroup GRP ON GRP.GroupID = MOL.GroupID"
                            " JOIN dbObject OBJ ON OBJ.ObjectID = OCC.ObjectID WHERE GRP.DatabaseID = ?",
                            {project});
    rows.sort();
    return rows;
  }
  // The rows the import named, as "sheet|row|text", sorted.
  static QStringList NamedRows(const kClassZorvImporter &importer)
  {
    QStringList named = NamedRowTexts(importer);
    named.sort();
    return named;
  }
  // A workbook of the two sheets' rows imported through a dialog of its
  // own, with the option or without: where its objects landed, the rows
  // named and the boxes.
  struct Outcome {
    QStringList landed, named, boxes;
  };
  Outcome ImportBook(const QString &name, const QList<QStringList> &project, const QList<QStringList> &models,
                     bool normalize)
  {
    TfrmZorvImporterExcel form(*host, *host, *host);
    zorvtest::ShowForTest(form);
    Outcome out;
    out.boxes = Import(form, Book(name + ".xlsx", {ProjectSheet(name, project), ModelsSheet(models)}), normalize);
    out.landed = Landed(form.Importer().ProjectId());
    out.named = NamedRows(form.Importer());
    return out;
  }
};

TEST_P(ProjectWorkbookPlace, EachRowGoesToWhatWasCreatedForItWhateverNormalisingMakesOfTheNames)
{
  // Two groups and two pairs of models whose names differ only in case,
  // accented letters too; the blocks of "vendas sul" stand in the other
  // order on the models sheet.
  const QList<QStringList> project{{"Grupo norte"},          {"", "Pedidos do norte", "040"},
                                   {"GRUPO NORTE"},          {"", "Entregas", "040"},
                                   {"Grupo Sul"},            {"", "vendas sul", "010"},
                                   {"", "VENDAS SUL", "040"}, {"", U("área comum"), "040"},
                                   {"", U("ÁREA COMUM"), "040"}};
  const QList<QStringList> models{ModelRow("Entregas"),       Obj(1, "Entregar", "020"),
                                  ModelRow("Pedidos do norte"), Obj(1, "Pedir", "020"),
                                  ModelRow("VENDAS SUL"),     Obj(1, "Vender", "020"),
                                  ModelRow("vendas sul"),     Obj(1, "Vendinha", "010"),
                                  ModelRow(U("ÁREA COMUM")),  Obj(1, "Comum2", "020"),
                                  ModelRow(U("área comum")),  Obj(1, "Comum1", "020")};
  struct Case {
    bool normalize;
    QStringList landed, named;
  };
  const QList<Case> cases{
      {false,
       {"GRUPO NORTE #01|Entregas|40|Entregar|96|96", "Grupo Sul|VENDAS SUL|40|Vender|96|96",
        U("Grupo Sul|ÁREA COMUM #01|40|Comum2|96|96"), "Grupo Sul|vendas sul|10|Vendinha|96|96",
        U("Grupo Sul|área comum|40|Comum1|96|96"), "Grupo norte|Pedidos do norte|40|Pedir|96|96"},
       {"Projeto|11|" + U("ÁREA COMUM"), "Projeto|5|GRUPO NORTE"}},
      {true,
       {"Grupo Norte #01|Entregas|40|Entregar|96|96", "Grupo Norte|Pedidos do Norte|40|Pedir|96|96",
        "Grupo sul|Vendas sul|10|Vendinha|96|96", "Grupo sul|Vendas sul|40|Vender|96|96",
        U("Grupo sul|Área Comum #01|40|Comum2|96|96"), U("Grupo sul|Área Comum|40|Comum1|96|96")},
       {"Projeto|11|" + U("ÁREA COMUM"), "Projeto|5|GRUPO NORTE"}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.normalize ? "normalizando" : "sem normalizar");
    const Outcome out = ImportBook(c.normalize ? "Caixas 1" : "Caixas 2", project, models, c.normalize);
    QStringList landed = c.landed;
    landed.sort();
    EXPECT_EQ(out.landed, landed) << Lines(out.landed);
    EXPECT_EQ(out.named, c.named) << Lines(out.named);
    // The groups made apart are named; the end is no plain success.
    ASSERT_EQ(out.boxes.size(), 1) << Lines(out.boxes);
    EXPECT_TRUE(out.boxes[0].startsWith(U("Importação de projeto completada com nomes alterados\r\n")))
        << Lines(out.boxes);
  }
}

TEST_P(ProjectWorkbookPlace, ABlockThatMatchesNoModelAsWrittenTakesTheOneItReadsAsWhenNamesAreNormalised)
{
  // "ORDER TO CASH" names no model as written; normalised it reads as the
  // one model "order to cash". "PEDIDO" reads as two and goes to neither.
  const QList<QStringList> project{{"Grupo"}, {"", "order to cash", "040"}, {"", "pedido", "040"},
                                   {"", "Pedido", "010"}};
  const QList<QStringList> models{ModelRow("ORDER TO CASH"), Obj(1, "Faturar", "020"), ModelRow("PEDIDO"),
                                  Obj(1, "Incerto", "020")};
  struct Case {
    bool normalize;
    QStringList landed, named;
  };
  const QList<Case> cases{
      {false, {}, {"Modelos|3|ORDER TO CASH", "Modelos|4|Faturar", "Modelos|5|PEDIDO", "Modelos|6|Incerto"}},
      {true, {"Grupo|Order to Cash|40|Faturar|96|96"}, {"Modelos|5|PEDIDO", "Modelos|6|Incerto"}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.normalize ? "normalizando" : "sem normalizar");
    const Outcome out = ImportBook(c.normalize ? "Ordem 1" : "Ordem 2", project, models, c.normalize);
    EXPECT_EQ(out.landed, c.landed) << Lines(out.landed);
    EXPECT_EQ(out.named, c.named) << Lines(out.named);
    ASSERT_FALSE(out.boxes.isEmpty());
    EXPECT_TRUE(out.boxes.back().startsWith(U("Importação de projeto completada parcialmente\r\n")))
        << Lines(out.boxes);
  }
}

TEST_P(ProjectWorkbookPlace, ADetailModelTheMethodologyRefusesIsNamedAndTheEndIsNoSuccess)
{
  // Type 20 in a type-40 model may hold a detail model of type 10 only;
  // type 10 in a type-10 model none.
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  const QStringList boxes = Import(
      form, Book("Detalhes.xlsx", {ProjectSheet("Detalhes", {{"Grupo"}, {"", "Vendas", "040"}, {"", "Fluxo", "010"}}),
                                   ModelsSheet({ModelRow("Vendas"), Obj(1, "Aceito", "020", "010"),
                                                Obj(1, "Recusado", "020", "040"), ModelRow("Fluxo"),
                                                Obj(1, "Passo", "010", "010")})}),
      true);
  const QString id = form.Importer().ProjectId();
  EXPECT_EQ(Landed(id), (QStringList{"Grupo|Fluxo|10|Passo|96|96", "Grupo|Vendas|40|Aceito|96|96",
                                     "Grupo|Vendas|40|Recusado|304|96"}))
      << Lines(Landed(id));
  // Only the allowed one has its detail model.
  EXPECT_EQ(Rows("SELECT OBJ.Name, MOL.ModelType, MOL.ModelLevel FROM dbObject OBJ"
                 " JOIN dbModel MOL ON MOL.ModelID = OBJ.ModelIDChild"),
            QStringList{"Aceito|10|2"});
  EXPECT_EQ(NamedRows(form.Importer()), (QStringList{"Modelos|5|Recusado", "Modelos|7|Passo"}))
      << Lines(NamedRows(form.Importer()));
  EXPECT_EQ(boxes, QStringList{U("Importação de projeto completada parcialmente\r\n"
                                 "Planilha Modelos, subníveis não permitidos pela metodologia não criados: "
                                 "linhas 5 e 7.")})
      << Lines(boxes);
}

TEST_P(ProjectWorkbookPlace, ALaterBlockOfAModelGoesOnBelowAllTheModelPlaced)
{
  // "Vendas" in three blocks, "Compras" between them; seven objects fill a
  // row of six and one more.
  QList<QStringList> models{ModelRow("Vendas")};
  for (int i = 1; i <= 7; ++i)
    models << Obj(1, QStringLiteral("Primeiro%1").arg(i), "020");
  models << ModelRow("Compras") << Obj(1, "Comprar", "020") << ModelRow("Vendas") << Obj(1, "Segundo1", "020")
         << Obj(1, "Segundo2", "020") << ModelRow("Compras") << Obj(1, "Pagar", "020") << ModelRow("Vendas")
         << Obj(1, "Terceiro1", "020");
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  const QStringList boxes =
      Import(form, Book("Separados.xlsx",
                        {ProjectSheet("Separados", {{"Grupo"}, {"", "Vendas", "040"}, {"", "Compras", "040"}}),
                         ModelsSheet(models)}));
  EXPECT_EQ(boxes, QStringList{U("Importação de projeto completada com sucesso")}) << Lines(boxes);
  EXPECT_EQ(Landed(form.Importer().ProjectId()),
            (QStringList{"Grupo|Compras|40|Comprar|96|96", "Grupo|Compras|40|Pagar|96|240",
                         "Grupo|Vendas|40|Primeiro1|96|96", "Grupo|Vendas|40|Primeiro2|304|96",
                         "Grupo|Vendas|40|Primeiro3|512|96", "Grupo|Vendas|40|Primeiro4|720|96",
                         "Grupo|Vendas|40|Primeiro5|928|96", "Grupo|Vendas|40|Primeiro6|1136|96",
                         "Grupo|Vendas|40|Primeiro7|96|240", "Grupo|Vendas|40|Segundo1|96|384",
                         "Grupo|Vendas|40|Segundo2|304|384", "Grupo|Vendas|40|Terceiro1|96|528"}))
      << Lines(Landed(form.Importer().ProjectId()));
}

TEST_P(ProjectWorkbookPlace, RowsUnderAModelsSheetNameTooShortForABlockGoIntoNoOtherModel)
{
  // The project sheet makes models of one and two characters; on the models
  // sheet such a name starts no block of its own, and its rows are named,
  // the object on its own row too.
  QStringList sameRow = Obj(1, "MesmaLinha", "020");
  sameRow[0] = U("𝕏a");
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  const QStringList boxes = Import(
      form, Book("Curtos.xlsx",
                 {ProjectSheet("Curtos", {{"Grupo"}, {"", "Vendas", "040"}, {"", U("😀😀"), "040"},
                                          {"", U("𝕏a"), "040"}, {"", "Z", "040"}}),
                  ModelsSheet({ModelRow("Vendas"), Obj(1, "Vender", "020"), ModelRow(U("😀😀")),
                               Obj(1, "Sorrir", "020"), Obj(1, "Rir", "020"), sameRow, Obj(1, "Depois", "020"),
                               ModelRow("Z"), Obj(1, "Zeta", "020"), ModelRow("Vendas"), Obj(1, "Outra", "020")})}));
  const QString id = form.Importer().ProjectId();
  EXPECT_EQ(Landed(id), (QStringList{"Grupo|Vendas|40|Outra|96|240", "Grupo|Vendas|40|Vender|96|96"}))
      << Lines(Landed(id));
  // The models of the project sheet are made, and hold nothing.
  QStringList made = Rows("SELECT MOL.Name FROM dbModel MOL JOIN dbGroup GRP ON GRP.GroupID = MOL.GroupID"
                          " WHERE GRP.DatabaseID = ?",
                          {id});
  made.sort();
  EXPECT_EQ(made, (QStringList{"Vendas", "Z", U("𝕏a"), U("😀😀")})) << Lines(made);
  EXPECT_EQ(NamedRows(form.Importer()),
            (QStringList{"Modelos|10|Z", "Modelos|11|Zeta", "Modelos|5|" + U("😀😀"), "Modelos|6|Sorrir",
                         "Modelos|7|Rir", "Modelos|8|MesmaLinha", "Modelos|8|" + U("𝕏a"), "Modelos|9|Depois"}))
      << Lines(NamedRows(form.Importer()));
  ASSERT_EQ(boxes.size(), 2) << Lines(boxes);
  EXPECT_EQ(boxes[0], U("DADO DE OBJETO NÃO IMPORTADO\r\nSistema não encontrou o repositório para o objeto "
                        "Sorrir.\r\nMais 4 objetos sem repositório."));
  EXPECT_EQ(boxes[1], U("Importação de projeto completada parcialmente\r\n"
                        "Planilha Modelos, não colocadas em nenhum modelo: linhas 5 a 11."));
}

TEST_P(ProjectWorkbookPlace, ALongBlockIsDrawnInTheModelWindowWhereItIsStoredNoneOverAnother)
{
  // 2,496 objects in one block: more rows than the drawing area holds.
  QList<QStringList> models{ModelRow("Longo")};
  for (int i = 1; i <= 2496; ++i)
    models << Obj(1, QStringLiteral("Passo%1").arg(i, 4, 10, QLatin1Char('0')), "020");
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  const QStringList boxes = Import(
      form, Book("Longo.xlsx", {ProjectSheet("Longo", {{"Grupo"}, {"", "Longo", "040"}}), ModelsSheet(models)}));
  EXPECT_EQ(boxes, QStringList{U("Importação de projeto completada com sucesso")}) << Lines(boxes);
  const QString model = Rows("SELECT ModelID FROM dbModel WHERE Name = 'Longo'").value(0);
  QStringList stored = Rows("SELECT OBJ.Name, OCC.PositionX, OCC.PositionY, OCC.SizeX, OCC.SizeY FROM dbObjectOcc OCC"
                            " JOIN dbObject OBJ ON OBJ.ObjectID = OCC.ObjectID WHERE OCC.ModelID = ?",
                            {model});
  stored.sort();
  ASSERT_EQ(stored.size(), 2496);
  // The model window opened on it draws each where the row puts it.
  modeltest::FakeHost windowHost;
  ASSERT_EQ(windowHost.methodology.LoadObjectTypes(query), 1);
  kModelOpener opener(&connection, windowHost);
  ASSERT_TRUE(opener.OpenModel(model, false));
  TfrmModel *window = opener.CurrentModelWindow();
  ASSERT_TRUE(window);
  window->ApplyZoom(100);
  QStringList drawn;
  QList<QRect> places;
  for (comTObj *o : window->Objects()) {
    const QPoint at = window->ObjectModelPosition(*o);
    places << QRect(at, QSize(o->Width, o->Height));
    drawn << QStringLiteral("%1|%2|%3|%4|%5").arg(o->cName).arg(at.x()).arg(at.y()).arg(o->Width).arg(o->Height);
  }
  drawn.sort();
  EXPECT_EQ(drawn, stored) << Lines(drawn.mid(0, 3));
  std::sort(places.begin(), places.end(), [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
  for (qsizetype i = 0; i < places.size(); ++i)
    for (qsizetype j = i + 1; j < places.size() && places[j].top() <= places[i].bottom(); ++j)
      ASSERT_FALSE(places[i].intersects(places[j])) << places[i].x() << ',' << places[i].y();
}

// The same import on a repository that holds the methodology the program
// ships, as the first start writes it.
class ProjectWorkbookShipped : public ProjectWorkbookPlace {
 protected:
  QString Tag() const override { return QStringLiteral("bookshipped"); }
  bool ShippedMethodology() const override { return true; }

  // Imports a project of one group and one model of the type given, whose
  // block holds the rows given: where they landed, as
  // "object|object type|occurrence type|x|y|width|height|lane size|lane head"
  // in sheet order, the objects stored as "name|type", and the boxes.
  struct Placed {
    QStringList landed, objects, boxes;
    QString model;
  };
  Placed ImportModel(const QString &name, int modelType, const QList<QStringList> &rows)
  {
    TfrmZorvImporterExcel form(*host, *host, *host);
    zorvtest::ShowForTest(form);
    const QString type = QStringLiteral("%1").arg(modelType, 3, 10, QLatin1Char('0'));
    Placed out;
    out.boxes = Import(form, Book(name + ".xlsx", {ProjectSheet(name, {{"Grupo"}, {"", "Modelo", type}}),
                                                   ModelsSheet(QList<QStringList>{ModelRow("Modelo")} + rows)}));
    const QString project = form.Importer().ProjectId();
    out.model = Rows("SELECT MOL.ModelID FROM dbModel MOL JOIN dbGroup GRP ON GRP.GroupID = MOL.GroupID"
                     " WHERE GRP.DatabaseID = ?",
                     {project})
                    .value(0);
    out.landed = Rows("SELECT OBJ.Name, OBJ.ObjectType, OCC.ObjectOccType, OCC.PositionX, OCC.PositionY, OCC.SizeX,"
                      " OCC.SizeY, OCC.SizeLane, OCC.ColorLaneHead FROM dbObjectOcc OCC"
                      " JOIN dbObject OBJ ON OBJ.ObjectID = OCC.ObjectID WHERE OCC.ModelID = ? ORDER BY OCC.ZOrder",
                      {out.model})
                     .replaceInStrings(QStringLiteral("\r\n"), QStringLiteral(" "));
    out.objects = Rows("SELECT OBJ.Name, OBJ.ObjectType FROM dbObject OBJ JOIN dbGroup GRP"
                       " ON GRP.GroupID = OBJ.GroupID WHERE GRP.DatabaseID = ?",
                       {project})
                      .replaceInStrings(QStringLiteral("\r\n"), QStringLiteral(" "));
    out.objects.sort();
    return out;
  }
  // The lane-head colour the methodology gives an occurrence type.
  QString LaneHead(int occurrenceType)
  {
    return Rows("SELECT ColorLaneHead FROM dbObjectType WHERE ObjectType = ?", {occurrenceType}).value(0);
  }
  // The model opened in a model window: each occurrence as
  // "object|x|y|width|height" of what the window draws (a lane's body with
  // its head band), sorted; and the first two that lie over one another.
  QStringList Drawn(const QString &model, QString &over, const QString &screenshot = QString())
  {
    modeltest::FakeHost windowHost;
    EXPECT_EQ(windowHost.methodology.LoadObjectTypes(query), 1);
    kModelOpener opener(&connection, windowHost);
    EXPECT_TRUE(opener.OpenModel(model, false));
    TfrmModel *window = opener.CurrentModelWindow();
    if (!window)
      return {};
    window->ApplyZoom(100);
    if (!screenshot.isEmpty()) {
      window->resize(1300, 900);
      window->ApplyZoom(50);
      zorvtest::SaveScreenshot(*window, screenshot);
      window->ApplyZoom(100);
    }
    QStringList drawn;
    QList<QPair<QRect, QString>> places;
    for (comTObj *o : window->Objects()) {
      const QPoint at = window->ObjectModelPosition(*o);
      const QString name = QString(o->cName).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
      places.append({QRect(at, QSize(o->cMetaWidth, o->cMetaHeight)), name});
      drawn << QStringLiteral("%1|%2|%3|%4|%5").arg(name).arg(at.x()).arg(at.y()).arg(o->cMetaWidth).arg(
                   o->cMetaHeight);
    }
    drawn.sort();
    for (qsizetype i = 0; i < places.size() && over.isEmpty(); ++i)
      for (qsizetype j = i + 1; j < places.size() && over.isEmpty(); ++j)
        if (places[i].first.intersects(places[j].first))
          over = places[i].second + QStringLiteral(" / ") + places[j].second;
    return drawn;
  }
  // What the window draws for the rows stored: "object|x|y|width|height", sorted.
  static QStringList AsDrawn(const QStringList &landed)
  {
    QStringList out;
    for (const QString &row : landed) {
      const QStringList f = row.split(u'|');
      out << QStringList{f[0], f[3], f[4], f[5], f[6]}.join(u'|');
    }
    out.sort();
    return out;
  }
};

TEST_P(ProjectWorkbookShipped, PoolAndLaneRowsLandWhereTheMethodologyAllowsLanesAndAreNamedWhereItDoesNot)
{
  // Codes 145 and 146 are a horizontal lane, 147 and 148 a vertical one:
  // object type 20 in occurrence type 146 or 148, as the shipped
  // methodology holds lanes in the BPMN and event-driven models; the
  // process chain and the organisation chart hold none.
  const QList<QStringList> lanes{Obj(1, "Pool horizontal", "145"), Obj(1, "Raia horizontal", "146"),
                                 Obj(1, "Pool vertical", "147"), Obj(1, "Raia vertical", "148")};
  const QString h = LaneHead(146), v = LaneHead(148);
  ASSERT_FALSE(h.isEmpty());
  ASSERT_FALSE(v.isEmpty());
  // Two horizontal lanes in a row; the vertical ones start the next below
  // them, the task after them in the same row.
  const auto placed = [&](const QString &task) {
    return QStringList{"Pool horizontal|20|146|96|96|768|368|112|" + h,
                       "Raia horizontal|20|146|912|96|768|368|112|" + h,
                       "Pool vertical|20|148|96|512|544|608|112|" + v,
                       "Raia vertical|20|148|688|512|544|608|112|" + v, task};
  };
  const QStringList laneObjects{"Pool horizontal|20", "Pool vertical|20", "Raia horizontal|20", "Raia vertical|20"};
  const QString notAllowed = U("Importação de projeto completada parcialmente\r\nPlanilha Modelos, tipos não "
                               "permitidos no modelo pela metodologia, sem ocorrência: linhas 4 a 7.");
  struct Case {
    int modelType;
    QString taskType;
    QStringList landed, objects;
    QString box;
  };
  const QList<Case> cases{
      {150, "190", placed("Tarefa|190|190|1280|512|192|112|0|16777215"), laneObjects + QStringList{"Tarefa|190"},
       U("Importação de projeto completada com sucesso")},
      {20, "011", placed("Tarefa|11|11|1280|512|192|112|0|16777215"), laneObjects + QStringList{"Tarefa|11"},
       U("Importação de projeto completada com sucesso")},
      {233, "011", placed("Tarefa|11|11|1280|512|192|112|0|16777215"), laneObjects + QStringList{"Tarefa|11"},
       U("Importação de projeto completada com sucesso")},
      // Refused: stored in the repository without occurrence, named for it.
      {10, "010", {"Tarefa|10|10|96|96|288|112|0|16777215"}, laneObjects + QStringList{"Tarefa|10"}, notAllowed},
      {40, "020", {"Tarefa|20|20|96|96|192|112|0|16777215"}, laneObjects + QStringList{"Tarefa|20"}, notAllowed}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.modelType);
    const Placed out =
        ImportModel(QStringLiteral("Raias %1").arg(c.modelType), c.modelType,
                    lanes + QList<QStringList>{Obj(1, "Tarefa", c.taskType)});
    EXPECT_EQ(out.landed, c.landed) << Lines(out.landed);
    QStringList objects = c.objects;
    objects.sort();
    EXPECT_EQ(out.objects, objects) << Lines(out.objects);
    EXPECT_EQ(out.boxes, QStringList{c.box}) << Lines(out.boxes);
    QString over;
    EXPECT_EQ(Drawn(out.model, over, QStringLiteral("workbook_lanes_%1").arg(c.modelType)), AsDrawn(out.landed));
    EXPECT_TRUE(over.isEmpty()) << over.toStdString();
  }
}

TEST_P(ProjectWorkbookShipped, ARowStartsBelowTheTallestObjectOfTheRowAboveSoThatNoneLiesOverAnother)
{
  struct Case {
    const char *what;
    int modelType;
    QList<QStringList> rows;
    QStringList landed;
  };
  QList<QStringList> processes{Obj(1, U("Título"), "084")};
  for (int i = 1; i <= 8; ++i)
    processes << Obj(1, QStringLiteral("Processo %1").arg(i), "010");
  const QString h = LaneHead(146);
  const QList<Case> cases{
      // A vertical title (112 by 288) and eight processes (288 by 112): the
      // fifth starts the next row below the title, not inside it.
      {"título", 10, processes,
       {U("Título|84|84|96|96|112|288|0|16777215"), "Processo 1|10|10|256|96|288|112|0|16777215",
        "Processo 2|10|10|592|96|288|112|0|16777215", "Processo 3|10|10|928|96|288|112|0|16777215",
        "Processo 4|10|10|1264|96|288|112|0|16777215", "Processo 5|10|10|96|432|288|112|0|16777215",
        "Processo 6|10|10|432|432|288|112|0|16777215", "Processo 7|10|10|768|432|288|112|0|16777215",
        "Processo 8|10|10|1104|432|288|112|0|16777215"}},
      // A lane (768 by 368) and tasks: the next row starts below the lane.
      {"raia", 150,
       {Obj(1, "Raia", "146"), Obj(1, "Tarefa um", "190"), Obj(1, "Tarefa dois", "190"),
        Obj(1, U("Tarefa três"), "190")},
       {"Raia|20|146|96|96|768|368|112|" + h, "Tarefa um|190|190|912|96|192|112|0|16777215",
        "Tarefa dois|190|190|1152|96|192|112|0|16777215", U("Tarefa três|190|190|96|512|192|112|0|16777215")}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Placed out = ImportModel(QStringLiteral("Alturas %1").arg(c.modelType), c.modelType, c.rows);
    EXPECT_EQ(out.landed, c.landed) << Lines(out.landed);
    EXPECT_EQ(out.boxes, QStringList{U("Importação de projeto completada com sucesso")}) << Lines(out.boxes);
    QString over;
    EXPECT_EQ(Drawn(out.model, over, QStringLiteral("workbook_rows_%1").arg(QString::fromUtf8(c.what))),
              AsDrawn(out.landed));
    EXPECT_TRUE(over.isEmpty()) << over.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ProjectWorkbookShipped, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

INSTANTIATE_TEST_SUITE_P(Backends, ProjectWorkbookPlace, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
