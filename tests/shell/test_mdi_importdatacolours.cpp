// XPDL files of other tools through the Importar page's command on SQLite
// and MariaDB: data objects written as XPDL 2.1 artifacts arrive as data
// objects of their names in the lanes they name, and colours written
// "R,G,B" are stored as the colours they name.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMap>
#include <QRect>
#include <string>
#include <utility>
#include <vector>

#include "../interchange/interchangetestutil.h"
#include "comtobj.h"
#include "formimportmodel.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "mdiimportdialog.h"
#include "newrows.h"
#include "testsupport.h"
#include "zodov_functions_colors.h"

using namespace shelltest;

namespace importdatacolours {

// How a file gives its pool and lanes.
enum class Drawn {
  Placed,       // the pool and its lanes with places, each element where its tool draws it
  Heights,      // the pool colours only, the lanes a height only, nested without naming their pool
  ColoursOnly,  // the pool and lanes colours only, naming their pool
};

const char *DrawnName(Drawn d)
{
  switch (d) {
    case Drawn::Placed: return "com lugar";
    case Drawn::Heights: return "alturas";
    case Drawn::ColoursOnly: return "cores";
  }
  return "";
}

QString Block(const QString &attributes, const QString &coordinates = QString())
{
  return QStringLiteral("<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"Desenhista\" %1>%2</NodeGraphicsInfo>"
                        "</NodeGraphicsInfos>")
      .arg(attributes, coordinates);
}

QString At(int x, int y, int width, int height, const QString &extra)
{
  return Block(QStringLiteral("Width=\"%1\" Height=\"%2\"%3").arg(width).arg(height).arg(extra),
               QStringLiteral("<Coordinates XCoordinate=\"%1\" YCoordinate=\"%2\"/>").arg(x).arg(y));
}

// An element of a lane, placed from the lane's corner.
struct Element {
  QString xml;  // its element with "%1" where its graphics go
  QString name;
  int x, y, width, height;
};

struct LaneOf {
  QString id, name, fill;  // fill as the file writes it
  std::vector<Element> elements;
};

constexpr int kLaneHeight = 200, kPoolWidth = 1000;

// One pool "Loja" of the lanes given, one below the other, and below it a
// pool "Compras" without lanes holding the task "Cotar", drawn as the form
// says; the pools' and lanes' colours as given, the tasks' as taskFill.
// Data objects go in artifacts, tasks in activities.
QByteArray FileOf(const std::vector<LaneOf> &lanes, Drawn drawn, const QString &poolFill, const QString &taskFill)
{
  const auto colour = [](const QString &fill) {
    return QStringLiteral(" FillColor=\"%1\" BorderColor=\"0,0,0\"").arg(fill);
  };
  const bool placed = drawn == Drawn::Placed;
  QString laneText, activities, artifacts;
  int top = 0;
  for (const LaneOf &l : lanes) {
    QString graphics;
    switch (drawn) {
      case Drawn::Placed: graphics = At(30, top, kPoolWidth - 30, kLaneHeight, colour(l.fill)); break;
      case Drawn::Heights: graphics = Block(QStringLiteral("Height=\"%1\"").arg(kLaneHeight) + colour(l.fill)); break;
      case Drawn::ColoursOnly: graphics = Block(colour(l.fill)); break;
    }
    laneText += QStringLiteral("<Lane Id=\"%1\" Name=\"%2\"%3>%4</Lane>\n")
                    .arg(l.id, l.name,
                         drawn == Drawn::Heights ? QString() : QStringLiteral(" ParentPool=\"p-loja\""), graphics);
    for (const Element &e : l.elements) {
      const bool activity = e.xml.startsWith(QLatin1String("<Activity"));
      const QString g = At(e.x, placed ? top + e.y : e.y, e.width, e.height,
                           QStringLiteral(" LaneId=\"%1\"").arg(l.id) + (activity ? colour(taskFill) : QString()));
      (activity ? activities : artifacts) += e.xml.arg(g) + u'\n';
    }
    top += kLaneHeight;
  }
  const QString lojaGraphics = placed ? At(0, 0, kPoolWidth, top, colour(poolFill)) : Block(colour(poolFill));
  const QString comprasGraphics =
      placed ? At(0, top, kPoolWidth, kLaneHeight, colour(poolFill)) : Block(colour(poolFill));
  const QString cotar =
      QStringLiteral("<Activity Id=\"c1\" Name=\"Cotar\"><Implementation><Task/></Implementation>%1</Activity>\n")
          .arg(At(150, (placed ? top : 0) + 60, 90, 60, colour(taskFill)));
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<Package xmlns=\"http://www.wfmc.org/2008/XPDL2.1\" Id=\"pk\" Name=\"Dados\">\n<Pools>\n"
                         "<Pool Id=\"p-loja\" Name=\"Loja\" Process=\"w-loja\" BoundaryVisible=\"true\">\n<Lanes>\n") +
          laneText + QStringLiteral("</Lanes>\n") + lojaGraphics +
          QStringLiteral("</Pool>\n<Pool Id=\"p-compras\" Name=\"Compras\" Process=\"w-compras\" "
                         "BoundaryVisible=\"true\">") +
          comprasGraphics + QStringLiteral("</Pool>\n</Pools>\n<Artifacts>\n") + artifacts +
          QStringLiteral("</Artifacts>\n<WorkflowProcesses>\n<WorkflowProcess Id=\"w-loja\" Name=\"Loja\">\n"
                         "<Activities>\n") +
          activities +
          QStringLiteral("</Activities>\n</WorkflowProcess>\n<WorkflowProcess Id=\"w-compras\" Name=\"Compras\">\n"
                         "<Activities>\n") +
          cotar + QStringLiteral("</Activities>\n</WorkflowProcess>\n</WorkflowProcesses>\n</Package>\n"))
      .toUtf8();
}

struct StoredOcc {
  int type = 0, occ = 0, colour = 0;
  QRect place;
};

class MdiImportDataAndColours : public MdiImportDialogTest {
 protected:
  void SetUp() override
  {
    RecordEveryImport(QStringLiteral("shell/records/import-datacolours.txt"));
    StartOn(QStringLiteral("zorv_mdi_importdatacolours"));
  }

  void OpenBpmnModel()
  {
    ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Dados")));
    OpenNewBpmnModel();
  }
  void OpenNewBpmnModel() { MdiImportDialogTest::OpenNewBpmnModel(QStringLiteral("Importado %1").arg(++models)); }

  // The open model's occurrences as stored, by their objects' names.
  QMap<QString, StoredOcc> Stored()
  {
    QMap<QString, StoredOcc> out;
    kAdoQuery &q = M().qryAux2;
    q.SetSql(QStringLiteral("SELECT O.Name, O.ObjectType, OC.ObjectOccType, OC.Color, OC.PositionX, OC.PositionY, "
                            "OC.SizeX, OC.SizeY FROM dbObjectOcc OC, dbObject O WHERE OC.ModelID = ? AND "
                            "O.ObjectID = OC.ObjectID"));
    q.SetBindValues({model});
    EXPECT_TRUE(q.Open());
    for (bool row = q.First(); row && !q.Eof(); row = q.Next()) {
      const QString name = q.Field(0).toString().replace(QStringLiteral("\r\n"), QStringLiteral(" "));
      EXPECT_FALSE(out.contains(name)) << name.toStdString();
      out.insert(name, {q.Field(1).toInt(), q.Field(2).toInt(), q.Field(3).toInt(),
                        QRect(q.Field(4).toInt(), q.Field(5).toInt(), q.Field(6).toInt(), q.Field(7).toInt())});
    }
    q.Close();
    return out;
  }

  // Runs the command with the colour conversion as given; what the run
  // stored before the command's lane arrangement goes to beforeArranging.
  void Import(const QString &path, bool convertColours)
  {
    RunImport(
        M().actImportXPDL, path, [&](TfrmImportModel &form) { form.ckbRuleColors->setChecked(convertColours); },
        [&](TfrmImportModel &) { beforeArranging = Stored(); });
  }

  QMap<QString, StoredOcc> beforeArranging;
  int models = 0;
};

INSTANTIATE_TEST_SUITE_P(Backends, MdiImportDataAndColours,
                         testing::Values(MdiBackend::Sqlite, MdiBackend::MariaDb), MdiBackendName);

// A data object written as an XPDL 2.1 artifact (named by the artifact, or
// by the data object inside it) arrives as a data object of its name, in
// the band of the lane it names, with the lanes placed or not, as the run
// stores it and as the lane arrangement leaves it; the import ends in
// success, no text box "Texto" made.
TEST_P(MdiImportDataAndColours, DataObjectArtifactsArriveAsDataObjectsOfTheirNamesInTheirLanes)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  const auto task = [](const char *id, const char *name, int x, int y) {
    return Element{QStringLiteral("<Activity Id=\"%1\" Name=\"%2\"><Implementation><Task/></Implementation>%3</Activity>")
                       .arg(QLatin1String(id), QString::fromUtf8(name), QStringLiteral("%1")),
                   QString::fromUtf8(name), x, y, 90, 60};
  };
  const auto data = [](const char *id, const char *name, bool inside, int x, int y) {
    const QString n = QString::fromUtf8(name);
    return Element{inside ? QStringLiteral("<Artifact Id=\"%1\" ArtifactType=\"DataObject\"><DataObject Id=\"o-%1\" "
                                           "Name=\"%2\" State=\"\"/>%3</Artifact>")
                                .arg(QLatin1String(id), n, QStringLiteral("%1"))
                          : QStringLiteral("<Artifact Id=\"%1\" ArtifactType=\"DataObject\" Name=\"%2\">%3</Artifact>")
                                .arg(QLatin1String(id), n, QStringLiteral("%1")),
                   n, x, y, 40, 50};
  };
  const std::vector<LaneOf> lanes = {
      {QStringLiteral("l1"), QStringLiteral("Vendas"), QStringLiteral("-1"),
       {task("t1", "Vender", 150, 70), data("d1", "Pedido", false, 360, 75), data("d2", "Nota fiscal", true, 560, 75)}},
      {QStringLiteral("l2"), QStringLiteral("Caixa"), QStringLiteral("-1"),
       {task("t2", "Receber", 150, 70), data("d3", "Recibo", true, 360, 75), data("d4", "Boleto", false, 560, 75)}},
  };
  for (const Drawn drawn : {Drawn::Placed, Drawn::Heights, Drawn::ColoursOnly}) {
    SCOPED_TRACE(DrawnName(drawn));
    if (drawn != Drawn::Placed)
      ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel());
    zorvtest::MessageLog().clear();
    Import(interchangetest::WriteFixture(FileOf(lanes, drawn, QStringLiteral("-1"), QStringLiteral("-1")),
                                         QStringLiteral("dados.xpdl")),
           true);
    ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
    EXPECT_EQ(afterStatus, QStringLiteral("   Modelo importado com sucesso"));
    EXPECT_TRUE(zorvtest::MessageLog().isEmpty()) << zorvtest::MessageLog().back().text.toStdString();
    const QMap<QString, StoredOcc> arranged = Stored();
    for (const auto &[when, stored] : {std::pair{"as the run stores it", beforeArranging},
                                      std::pair{"as the lane arrangement leaves it", arranged}}) {
      SCOPED_TRACE(when);
      EXPECT_FALSE(stored.contains(QStringLiteral("Texto")));
      for (const LaneOf &l : lanes) {
        ASSERT_TRUE(stored.contains(l.name)) << l.name.toStdString();
        const QRect band = stored.value(l.name).place;
        for (const Element &e : l.elements) {
          ASSERT_TRUE(stored.contains(e.name)) << e.name.toStdString();
          const StoredOcc &o = stored.value(e.name);
          if (e.width == 40) {
            EXPECT_EQ(o.type, 140) << e.name.toStdString();
            EXPECT_EQ(o.occ, 140) << e.name.toStdString();
          }
          EXPECT_TRUE(band.contains(o.place)) << e.name.toStdString() << " " << PlaceText(o.place) << " out of lane "
                                              << l.name.toStdString() << " " << PlaceText(band);
          for (const LaneOf &other : lanes)
            if (&other != &l)
              EXPECT_FALSE(stored.value(other.name).place.contains(o.place.center()))
                  << e.name.toStdString() << " in lane " << other.name.toStdString();
        }
      }
    }
  }
}

// Colours written "R,G,B" (blanks allowed), as one tool writes every pool
// and lane colour: with the colour conversion ticked the pools and lanes
// are stored in the colours they name (the conversion applies to the other
// elements only); without it the tasks too. The pools and lanes placed or
// not.
TEST_P(MdiImportDataAndColours, ColoursWrittenRedGreenBlueAreStoredAsTheColoursTheyName)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  const auto task = [](const char *id, const char *name) {
    return Element{QStringLiteral("<Activity Id=\"%1\" Name=\"%2\"><Implementation><Task/></Implementation>%3</Activity>")
                       .arg(QLatin1String(id), QString::fromUtf8(name), QStringLiteral("%1")),
                   QString::fromUtf8(name), 150, 60, 90, 60};
  };
  const std::vector<LaneOf> lanes = {
      {QStringLiteral("l1"), QStringLiteral("Vendas"), QStringLiteral("255,255,215"), {task("t1", "Vender")}},
      {QStringLiteral("l2"), QStringLiteral("Caixa"), QStringLiteral(" 200 , 230 ,\t255 "), {task("t2", "Receber")}},
  };
  const int lightYellow = ColorFromRgb(255, 255, 215), paleBlue = ColorFromRgb(200, 230, 255),
            green = ColorFromRgb(0, 128, 64), orange = ColorFromRgb(255, 128, 0);
  const QMap<QString, int> named{{QStringLiteral("Vendas"), lightYellow},
                                 {QStringLiteral("Caixa"), paleBlue},
                                 {QStringLiteral("Compras"), green}};
  const QStringList tasks{QStringLiteral("Vender"), QStringLiteral("Receber"), QStringLiteral("Cotar")};
  bool first = true;
  for (const Drawn drawn : {Drawn::Placed, Drawn::Heights, Drawn::ColoursOnly})
    for (const bool convert : {true, false}) {
      SCOPED_TRACE(std::string(DrawnName(drawn)) + (convert ? ", cores convertidas" : ", cores do arquivo"));
      if (!first)
        ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel());
      first = false;
      zorvtest::MessageLog().clear();
      Import(interchangetest::WriteFixture(
                 FileOf(lanes, drawn, QStringLiteral("0,128,64"), QStringLiteral("255,128,0")),
                 QStringLiteral("cores.xpdl")),
             convert);
      ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
      EXPECT_EQ(afterStatus, QStringLiteral("   Modelo importado com sucesso"));
      const QMap<QString, StoredOcc> arranged = Stored();
      for (const auto &[when, stored] : {std::pair{"as the run stores it", beforeArranging},
                                        std::pair{"as the lane arrangement leaves it", arranged}}) {
        SCOPED_TRACE(when);
        for (auto it = named.cbegin(); it != named.cend(); ++it) {
          ASSERT_TRUE(stored.contains(it.key())) << it.key().toStdString();
          EXPECT_EQ(stored.value(it.key()).colour, it.value()) << it.key().toStdString();
        }
        for (const QString &t : tasks) {
          ASSERT_TRUE(stored.contains(t)) << t.toStdString();
          if (convert)
            EXPECT_NE(stored.value(t).colour, orange) << t.toStdString();
          else
            EXPECT_EQ(stored.value(t).colour, orange) << t.toStdString();
        }
      }
    }
}

}  // namespace importdatacolours
