// A model drawn by the program's own Visio export and imported back through
// the Importar page's "Importar Visio" command with the suggested rules, on
// SQLite and MariaDB: a free text comes back with its text, a task drawn on
// the seam the export leaves between two lanes stays in its lane, and the
// end of the import says nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

#include <string>

#include "formimportvisio.h"
#include "formmodel.h"
#include "kdbmidas_functions_objects.h"
#include "mdiimportdialog.h"
#include "mdivisioimport.h"
#include "newrows.h"
#include "testsupport.h"
#include "vsdxexport.h"

using namespace shelltest;

namespace mdivisioaccount {

std::string Joined(const QStringList &lines) { return lines.join(u'\n').toStdString(); }

// One occurrence of the model drawn, in model pixels.
struct Occurrence {
  QString name, description;
  int type, occ, x, y, w, h;
};

class MdiVisioAccount : public MdiImportDialogTest {
 protected:
  void SetUp() override { StartOn(QStringLiteral("zorv_mdi_visioaccount")); }

  // The rows of a model of the group, its occurrences as given.
  QString ModelOf(const QString &name, const std::vector<Occurrence> &items)
  {
    QString named = name;
    const QString id = CreateModelRow(M().qryMain, project, group, named, QString(), 150,
                                      {QStringLiteral("duruv"), QStringLiteral("pc")});
    int z = 0;
    for (const Occurrence &d : items) {
      const QString obj = QStringLiteral("O") + QUuid::createUuid().toString().toUpper(),
                    occ = QStringLiteral("S") + QUuid::createUuid().toString().toUpper();
      EXPECT_TRUE(DbCreateObjectRow(M().qryMain, obj, group, d.name, static_cast<unsigned char>(d.type), QString(),
                                    d.description, M().ChangeUserName, M().ComputerName, 0));
      const bool lane = kClassMethodology::IsSwimlaneType(static_cast<std::uint8_t>(d.occ));
      EXPECT_TRUE(DbCreateObjectOccRow(M().qryMain, occ, static_cast<unsigned char>(d.occ), obj, id, d.x, d.y, d.w,
                                       d.h, lane ? 112 : 0, -1, -1, -1, M().ChangeUserName, M().ComputerName, ++z,
                                       0));
    }
    return id;
  }

  // The model drawn by the export into a file of the test's folder.
  QString Export(const QString &modelId)
  {
    const QString file = dir.filePath(QStringLiteral("modelo.vsdx"));
    kAdoQuery occurrences(&M().RepositoryConnection), connectors(&M().RepositoryConnection);
    kVisioDrawingExport e(occurrences, connectors, M().Methodology);
    e.scope.kind = kReportScope::ModelSingle;
    e.scope.projectId = project;
    e.scope.groupId = group;
    e.scope.modelId = modelId;
    e.options.targetFile = file;
    EXPECT_TRUE(e.CreateDrawing());
    return file;
  }

  // Runs "Importar Visio" on the open model with the drawing: the dialog
  // reads it, takes the rules it suggests and imports; told: every box.
  void Import(const QString &path)
  {
    QList<MsgRequest> boxes;
    bool ran = false;
    RunVisioImportCommand(M(), path, findings, boxes, ran);
    ASSERT_TRUE(ran);
    told.clear();
    for (const MsgRequest &r : boxes)
      told << r.text + QStringLiteral(" | ") + r.details;
  }

  // The occurrences of the open model by name: type, place, description.
  QStringList Stored(const QStringList &names)
  {
    QStringList out;
    const QMap<QString, StoredPlace> rows = StoredPlaces();
    for (const QString &n : names)
      out << n + (rows.contains(n) ? QStringLiteral(": %1").arg(rows.value(n).occ) : QStringLiteral(": none"));
    return out;
  }

  QTemporaryDir dir;
  QStringList findings, told;
};

INSTANTIATE_TEST_SUITE_P(Backends, MdiVisioAccount, testing::Values(MdiBackend::Sqlite, MdiBackend::MariaDb),
                         MdiBackendName);

// A free text keeps the drawing's text as its text under its type's name:
// the account finds it there, and the import ends without a word.
TEST_P(MdiVisioAccount, AFreeTextOfTheOwnExportComesBackWithItsTextAndTheImportSucceeds)
{
  ASSERT_TRUE(dir.isValid());
  OpenProject(QStringLiteral("Textos do Visio"));
  const QString source =
      ModelOf(QStringLiteral("Origem"), {{QStringLiteral("Registrar"), {}, 190, 190, 288, 208, 160, 96},
                                         {QStringLiteral("Texto"), QStringLiteral("Ver prazos de entrega"), 80, 80,
                                          600, 208, 192, 64},
                                         {QStringLiteral("Lembrete"), QStringLiteral("Conferir a nota"), 80, 80, 600,
                                          400, 192, 64}});
  const QString file = Export(source);
  OpenNewBpmnModel(QStringLiteral("Importado"));
  Import(file);
  EXPECT_EQ(Joined(findings), "");
  EXPECT_EQ(Joined(told), "");
  QStringList texts;
  for (comTObj *o : W().Objects())
    if (o->cObjOccType == 80)
      texts << o->cName + QStringLiteral(": ") + QString(o->cDescription).replace(QStringLiteral("\r\n"), QStringLiteral("|"));
  texts.sort();
  EXPECT_EQ(Joined(texts), "Texto: Lembrete:|Conferir a nota\nTexto: Ver prazos de entrega");
}

// Two lanes the model draws touching, which the export draws a pixel apart
// (their heights scaled and cut), and a task the export draws at that
// seam: its middle on the seam itself, as near to both lanes; or a pixel
// inside the second lane, where the drawing's shapes read back in whole
// pixels put it between the two. It comes back in the lane the drawing
// has it nearest (the first on a tie), in no other, and the import ends
// without a word. Before, the account took the first for drawn outside
// every lane, and the import kept the second out of the lanes.
TEST_P(MdiVisioAccount, ATaskDrawnOnTheSeamBetweenTwoLanesStaysInItsLane)
{
  ASSERT_TRUE(dir.isValid());
  OpenProject(QStringLiteral("Costura do Visio"));
  struct Case {
    const char *what;
    int firstHeight, taskTop;
    const char *lane;
  } const cases[] = {
      // The first lane ends at pixel 228, the second starts at 229; the
      // task spans 199 to 256, its middle 228.5.
      {"its middle on the seam", 321, 369, "Balcão"},
      // The first lane ends at pixel 219, the second starts at 220; the
      // task spans 192 to 249, its middle 220.5.
      {"its middle half a pixel inside the second lane", 306, 355, "Depósito"},
  };
  const float sx = kVisioDrawingExport::ScaleFactor(5), sy = kVisioDrawingExport::ScaleFactor(4);
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const kVisioPixelRect a = kVisioDrawingExport::ScaledRect(48, 96, 1200, c.firstHeight, sx, sy),
                          b = kVisioDrawingExport::ScaledRect(48, 96 + c.firstHeight, 1200, 240, sx, sy),
                          t = kVisioDrawingExport::ScaledRect(400, c.taskTop, 160, 96, sx, sy);
    ASSERT_EQ(b.top - a.bottom, 1);
    ASSERT_TRUE(t.top + t.bottom == a.bottom + b.top || t.top + t.bottom == 2 * b.top + 1);
    const QString source =
        ModelOf(QStringLiteral("Origem %1").arg(++n),
                {{QStringLiteral("Balcão"), {}, 20, 146, 48, 96, 1200, c.firstHeight},
                 {QStringLiteral("Depósito"), {}, 20, 146, 48, 96 + c.firstHeight, 1200, 240},
                 {QStringLiteral("Na costura"), {}, 190, 190, 400, c.taskTop, 160, 96},
                 {QStringLiteral("Atender"), {}, 190, 190, 200, 150, 160, 96},
                 {QStringLiteral("Separar"), {}, 190, 190, 200, 120 + c.firstHeight, 160, 96}});
    const QString file = Export(source);
    OpenNewBpmnModel(QStringLiteral("Importado %1").arg(n));
    Import(file);
    const QMap<QString, StoredPlace> rows = StoredPlaces();
    ASSERT_TRUE(rows.contains(QStringLiteral("Na costura")));
    const QPoint centre = rows.value(QStringLiteral("Na costura")).place.center();
    QStringList in;
    for (const QString &lane : {QStringLiteral("Balcão"), QStringLiteral("Depósito")})
      if (rows.value(lane).place.contains(centre))
        in << lane;
    EXPECT_EQ(Joined(in), c.lane) << PlaceText(rows.value(QStringLiteral("Na costura")).place) << " "
                                  << PlaceText(rows.value(QStringLiteral("Balcão")).place) << " "
                                  << PlaceText(rows.value(QStringLiteral("Depósito")).place);
    EXPECT_EQ(Joined(findings), "");
    EXPECT_EQ(Joined(told), "");
  }
}

}  // namespace mdivisioaccount
