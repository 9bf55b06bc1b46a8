// The account's own reading of the file, through the Importar page's
// commands: it ends on lanes nested in a cycle, reads past a stray byte as
// the readers do, knows each transition in its own process and each page
// apart, and holds places to what the save stored. SQLite and MariaDB.
#include <gtest/gtest.h>

#include <QAction>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "../interchange/interchangetestutil.h"
#include "../interchange/xpdlpoolsfile.h"
#include "comtobj.h"
#include "formimportmodel.h"
#include "formmodel.h"
#include "kimportinventory.h"
#include "mdiimportdialog.h"
#include "testsupport.h"
#include "zodov_functions_convert.h"

using namespace shelltest;

namespace accountreading {

namespace xp = xpdlpools;

const QString kSuccess = QStringLiteral("   Modelo importado com sucesso");

QByteArray Replaced(QByteArray file, const QByteArray &from, const QByteArray &to)
{
  EXPECT_TRUE(file.contains(from)) << from.toStdString();
  return file.replace(from, to);
}

// The inventory read in a thread of its own: a reading that never ends
// fails the run instead of holding it.
kImportInventory ReadEnding(const QByteArray &bytes)
{
  auto inventory = std::make_shared<kImportInventory>();
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread([inventory, done, bytes] {
    inventory->ReadXpdlBytes(bytes);
    done->store(true);
  }).detach();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done->load() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (!done->load()) {
    ADD_FAILURE() << "the account's reading of the file did not end";
    std::fflush(nullptr);
    std::_Exit(1);
  }
  return *inventory;
}

class MdiImportAccountReading : public MdiImportDialogTest {
 protected:
  void SetUp() override { StartOn(QStringLiteral("zorv_mdi_importaccountreading")); }

  // Imports the XPDL file; the account reads checked (the file itself when
  // empty), in a reading that must end. afterRun runs when the dialog has
  // written the model, before the command arranges and saves it.
  void Import(const QByteArray &imported, const QByteArray &checked = {}, const std::function<void()> &afterRun = {})
  {
    zorvtest::MessageLog().clear();
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Arquivo %1").arg(++models)));
    const QByteArray read = checked.isEmpty() ? imported : checked;
    RunImport(M().actImportXPDL, interchangetest::WriteFixture(imported, QStringLiteral("arquivo.xpdl")), {},
              [&](TfrmImportModel &d) {
                d.Builder.Account.ReadInventory = [read] { return ReadEnding(read); };
                if (afterRun)
                  afterRun();
              });
    told.clear();
    for (const MsgRequest &r : zorvtest::MessageLog())
      told << r.text.split(QStringLiteral("\r\n"));
  }

  // A trigger that stores value in column of the open model's occurrence
  // of the object named name whenever the save writes that row: the save
  // succeeds, and what it stored is not what the window shows.
  void StoreElsewhere(const QString &name, const QString &column, int value)
  {
    const QString sql =
        GetParam() == MdiBackend::MariaDb
            ? QStringLiteral("CREATE TRIGGER stored_elsewhere BEFORE UPDATE ON dbObjectOcc FOR EACH ROW "
                             "SET NEW.%3 = IF(NEW.ModelID = %1 AND NEW.ObjectID IN (SELECT ObjectID FROM dbObject "
                             "WHERE Name = %2), %4, NEW.%3)")
            : QStringLiteral("CREATE TRIGGER stored_elsewhere AFTER UPDATE ON dbObjectOcc WHEN NEW.ModelID = %1 AND "
                             "NEW.ObjectID IN (SELECT ObjectID FROM dbObject WHERE Name = %2) "
                             "BEGIN UPDATE dbObjectOcc SET %3 = %4 WHERE ObjectOccID = NEW.ObjectOccID; END");
    M().qryAux1.SetSql(sql.arg(SqlQuoteTextExact(model), SqlQuoteTextExact(name), column, SqlFormatInteger(value)));
    ASSERT_TRUE(M().qryAux1.ExecSQL()) << M().qryAux1.LastError().toStdString();
  }
  void DropTrigger()
  {
    M().qryAux1.SetSql(QStringLiteral("DROP TRIGGER stored_elsewhere"));
    ASSERT_TRUE(M().qryAux1.ExecSQL()) << M().qryAux1.LastError().toStdString();
  }

  // The window's rectangle of the element named name, in model units: a
  // band's whole band.
  QRect Shown(const QString &name)
  {
    const comTObj *o = ObjectNamed(name);
    return o ? QRect(W().ObjectModelPosition(*o), QSize(o->cMetaWidth, o->cMetaHeight)) : QRect();
  }

  QStringList told;
  int models = 0;
};

INSTANTIATE_TEST_SUITE_P(Backends, MdiImportAccountReading, testing::Values(MdiBackend::Sqlite, MdiBackend::MariaDb),
                         MdiBackendName);

xp::Pool PoolOf(const QString &id, const QString &name, const QString &lane, const QString &laneName,
                const QString &first, const QString &second)
{
  xp::Pool p{id, name, false, {}, true};
  xp::Lane l{lane, laneName, 200, {}};
  l.nodes.push_back({first, QStringLiteral("Receber ") + name, xp::Kind::Task, 100, 60, QSize(100, 60)});
  l.nodes.push_back({second, QStringLiteral("Registrar ") + name, xp::Kind::Task, 300, 60, QSize(100, 60)});
  p.lanes = {l};
  return p;
}

// Two pools of their own processes, placed one below the other.
QByteArray TwoPools()
{
  return xp::File({PoolOf(QStringLiteral("vendas"), QStringLiteral("Vendas"), QStringLiteral("lv"), QStringLiteral("Balcão"),
                          QStringLiteral("v1"), QStringLiteral("v2")),
                   PoolOf(QStringLiteral("compras"), QStringLiteral("Compras"), QStringLiteral("lc"),
                          QStringLiteral("Estoque"), QStringLiteral("c1"), QStringLiteral("c2"))},
                  xp::Form::Placed);
}

TEST_P(MdiImportAccountReading, LanesNestedInACycleAboveALaneEndWithTheEndBox)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Raias em ciclo")));
  xp::Pool p{QStringLiteral("compras"), QStringLiteral("Compras"), false, {}, true};
  for (const char *id : {"A", "B", "C"}) {
    xp::Lane l{QString::fromLatin1(id), QStringLiteral("Raia ") + QString::fromLatin1(id), 150, {}};
    l.nodes.push_back({QStringLiteral("t") + QString::fromLatin1(id), QStringLiteral("Tarefa ") + QString::fromLatin1(id),
                       xp::Kind::Task, 100, 40, QSize(100, 60)});
    p.lanes.push_back(l);
  }
  QByteArray file = xp::File({p}, xp::Form::Placed);
  file = Replaced(file, "<Lane Id=\"B\" Name=\"Raia B\" ParentPool=\"compras\">",
                  "<Lane Id=\"B\" Name=\"Raia B\" ParentPool=\"compras\"><NestedLane LaneId=\"A\"/><NestedLane LaneId=\"C\"/>");
  file = Replaced(file, "<Lane Id=\"C\" Name=\"Raia C\" ParentPool=\"compras\">",
                  "<Lane Id=\"C\" Name=\"Raia C\" ParentPool=\"compras\"><NestedLane LaneId=\"B\"/>");
  Import(file);
  // Ended, with its end told.
  EXPECT_TRUE(afterStatus.contains(QStringLiteral("Modelo importado"))) << told.join(u'\n').toStdString();
}

// A stray 8-bit byte in a description: the account still reads the file,
// and names a change planted in what it reads.
TEST_P(MdiImportAccountReading, AFileWithAStrayByteIsStillChecked)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Byte solto")));
  const QByteArray file = Replaced(TwoPools(), "Name=\"Receber Vendas\">",
                                   "Name=\"Receber Vendas\"><Description>Pre\xE7o de balc\xE3o</Description>");
  Import(file, Replaced(file, "Name=\"Registrar Compras\"", "Name=\"Registrar entrada\""));
  const QString all = told.join(u'\n');
  EXPECT_NE(afterStatus, kSuccess) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("elemento \"Registrar entrada\": gravado com o nome \"Registrar Compras\"")))
      << all.toStdString();
}

// A process copied with its transitions: each transition is judged in its
// own process, and the import, stored right, ends well.
TEST_P(MdiImportAccountReading, TransitionIdsRepeatedInACopiedProcessEndWell)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Processo copiado")));
  const QByteArray file = Replaced(TwoPools(), "<Transition Id=\"f-c2\"", "<Transition Id=\"f-v2\"");
  Import(file);
  EXPECT_EQ(afterStatus, kSuccess) << told.join(u'\n').toStdString();
}

// Two pools drawn each on its own page, both from the page's corner: the
// model lays them on one band, and the account names it.
TEST_P(MdiImportAccountReading, PoolsOnTwoPagesPiledInTheModelAreNamed)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Duas páginas")));
  const auto paged = [](const xp::Pool &p, const QByteArray &page) {
    return xp::File({p}, xp::Form::Placed)
        .replace("<NodeGraphicsInfo ToolId=\"Desenhista\"",
                 QByteArray(QByteArray("<NodeGraphicsInfo ToolId=\"Desenhista\" PageId=\"") + page + "\""));
  };
  const auto between = [](const QByteArray &text, const QByteArray &from, const QByteArray &to) {
    const qsizetype a = text.indexOf(from), b = text.indexOf(to, a);
    return text.mid(a, b + to.size() - a);
  };
  QByteArray file = paged(PoolOf(QStringLiteral("vendas"), QStringLiteral("Vendas"), QStringLiteral("lv"),
                                 QStringLiteral("Balcão"), QStringLiteral("v1"), QStringLiteral("v2")),
                          "pg1");
  const QByteArray second = paged(PoolOf(QStringLiteral("compras"), QStringLiteral("Compras"), QStringLiteral("lc"),
                                         QStringLiteral("Estoque"), QStringLiteral("c1"), QStringLiteral("c2")),
                                  "pg2");
  file = Replaced(file, "</Pools>", QByteArray(between(second, "<Pool ", "</Pool>\n") + "</Pools>"));
  file = Replaced(file, "</WorkflowProcesses>",
                  QByteArray(between(second, "<WorkflowProcess ", "</WorkflowProcess>\n") + "</WorkflowProcesses>"));
  file = Replaced(file, "</PackageHeader>", "</PackageHeader>\n<Pages><Page Id=\"pg1\" Name=\"Um\"/><Page Id=\"pg2\" Name=\"Dois\"/></Pages>");
  Import(file);
  const QString all = told.join(u'\n');
  EXPECT_NE(afterStatus, kSuccess) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral(" sobre "))) << all.toStdString();
}

// One pool of two lanes one below the other, a task in each.
QByteArray TwoLanes()
{
  xp::Pool p{QStringLiteral("compras"), QStringLiteral("Compras"), false, {}, true};
  xp::Lane buyer{QStringLiteral("lb"), QStringLiteral("Comprador"), 200, {}};
  buyer.nodes.push_back(
      {QStringLiteral("t1"), QStringLiteral("Pedir material"), xp::Kind::Task, 100, 60, QSize(100, 60)});
  xp::Lane keeper{QStringLiteral("lk"), QStringLiteral("Almoxarife"), 200, {}};
  keeper.nodes.push_back(
      {QStringLiteral("t2"), QStringLiteral("Separar material"), xp::Kind::Task, 100, 60, QSize(100, 60)});
  p.lanes = {buyer, keeper};
  return xp::File({p}, xp::Form::Placed);
}

// The places are held to what the save stored, not to the window: a
// trigger that stores an element in another lane, or a lane's band
// elsewhere, while the save reports success, leaves the window as the file
// draws it, and the account names what was stored.
TEST_P(MdiImportAccountReading, APlaceStoredOtherThanTheWindowShowsIsNamed)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Lugar gravado")));
  const QByteArray file = TwoLanes();
  // The model as the import stores it, without a trigger.
  Import(file);
  ASSERT_EQ(afterStatus, kSuccess) << told.join(u'\n').toStdString();
  const QMap<QString, StoredPlace> plain = StoredPlaces();
  for (const char *name : {"Compras", "Comprador", "Almoxarife", "Pedir material"})
    ASSERT_TRUE(plain.contains(QString::fromUtf8(name))) << name;
  const QRect pool = plain.value(QStringLiteral("Compras")).place;
  const QRect buyer = plain.value(QStringLiteral("Comprador")).place;
  const QRect keeper = plain.value(QStringLiteral("Almoxarife")).place;
  const QRect task = plain.value(QStringLiteral("Pedir material")).place;
  ASSERT_TRUE(buyer.contains(task.center()) && !keeper.contains(task.center()))
      << PlaceText(buyer) << PlaceText(keeper) << PlaceText(task);

  struct Case {
    const char *what;
    QString row, column;
    int value;
    QStringList named;
  };
  const std::vector<Case> cases{
      {"an element stored in the other lane", QStringLiteral("Pedir material"), QStringLiteral("PositionY"),
       keeper.center().y() - task.height() / 2,
       {QStringLiteral("\"Pedir material\" fora da raia \"Comprador\": na raia \"Almoxarife\"")}},
      {"a lane's band stored below its pool", QStringLiteral("Comprador"), QStringLiteral("PositionY"),
       pool.bottom() + 400,
       {QStringLiteral("raia \"Comprador\" fora do pool \"Compras\""),
        QStringLiteral("\"Pedir material\" fora da raia \"Comprador\": no pool \"Compras\"")}},
      {"a lane's band stored above its element", QStringLiteral("Comprador"), QStringLiteral("SizeY"),
       task.top() - buyer.top() - 16,
       {QStringLiteral("\"Pedir material\" fora da raia \"Comprador\": no pool \"Compras\"")}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Import(file, {}, [&] { StoreElsewhere(c.row, c.column, c.value); });
    ASSERT_NO_FATAL_FAILURE(DropTrigger());
    // The trigger changed the row the save wrote, and only that.
    const QMap<QString, StoredPlace> stored = StoredPlaces();
    const QRect changed = stored.value(c.row).place;
    EXPECT_EQ(c.column == QLatin1String("PositionY") ? changed.y() : changed.height(), c.value) << PlaceText(changed);
    for (auto it = plain.cbegin(); it != plain.cend(); ++it)
      if (it.key() != c.row)
        EXPECT_EQ(stored.value(it.key()).place, it->place) << it.key().toStdString();
    // The window shows the element in its lane, as the file draws it.
    EXPECT_TRUE(Shown(QStringLiteral("Comprador")).contains(Shown(QStringLiteral("Pedir material")).center()));
    const QString all = told.join(u'\n');
    EXPECT_NE(afterStatus, kSuccess) << all.toStdString();
    for (const QString &line : c.named)
      EXPECT_TRUE(all.contains(line)) << line.toStdString() << "\n" << all.toStdString();
  }
}

}  // namespace accountreading
