// The spreadsheet-cell import's two runs on SQLite and MariaDB: objects in
// a column or a row, chained or not, new or reused, with their property
// columns bound; a simple process of activities, units and systems; one
// transaction per run, taken back whole on a failure.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>

#include "importexcelfixture.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_lookups.h"
#include "lostclaimsupport.h"

using namespace importexcel;

namespace {

// Drives the spreadsheet import dialog against a model window and checks three results together:
// the objects on the canvas, the rows in the database and the messages logged. A test opens a
// model, shows the dialog, picks an object type, feeds tab-separated text as the sheet's cells and
// runs the import action. The dialog, the window, the repository and the current model's id are
// shared through the fixture, so a second run in one test starts from what the first left behind.
// Object tests mostly go through ImportObjects; process tests read activity, unit and system
// columns and run the other action.
class ImportExcelRun : public ImportExcelTest {
 protected:
  // Reads the rows and imports them as objects of the type.
  bool ImportObjects(const QString &text, int type, QRadioButton *choice = nullptr, bool connected = false,
                     bool horizontal = false)
  {
    if (!ChooseType(std::uint8_t(type)))
      return false;
    // Orientation and chaining are set on each call, so a setting from an earlier run in the same
    // test does not linger. The new-or-reuse choice differs: a null choice leaves the radio
    // buttons as they stand.
    dlg->cboObjectOrientation->setCurrentIndex(horizontal ? 1 : 0);
    if (choice)
      choice->setChecked(true);
    dlg->ckbObjectConnected->setChecked(connected);
    ReadObjects(text);
    // The action is enabled when the read left something to import. A disabled action gives false
    // here, so a test's ASSERT_TRUE stops at the read instead of failing later on an empty canvas.
    if (!dlg->actObjectImport->isEnabled())
      return false;
    // True means that the command was run, not that it succeeded. The tests of a limit or a failed
    // run also get true here and must look at the dialog's result, the messages and the rows.
    dlg->actObjectImportExecute();
    return true;
  }
  // The objects made by the run, in the order of the canvas.
  std::vector<comTObj *> Made(TfrmModel *w, std::size_t before)
  {
    // New objects are added at the end of the list, so those past the old count belong to the run:
    // with 5 objects now and 3 before, the last two come back. The qMin keeps the start inside the
    // list if it shrank, which then gives an empty result.
    std::vector<comTObj *> all = w->Objects();
    return std::vector<comTObj *>(all.begin() + qsizetype(qMin(before, all.size())), all.end());
  }
};

TEST_P(ImportExcelRun, WithoutAnchorTheFirstObjectIsCentredAtTheStartAtEveryZoom)
{
  // Canvas positions scale with the zoom: the start of 250, 150 becomes 125, 75 at 50 percent, and
  // the spacing of 48 becomes 24. Running both catches a coordinate that is scaled twice or not at
  // all.
  for (const int zoom : {100, 50}) {
    TfrmModel *w = Open(233, zoom);
    ASSERT_TRUE(w);
    Show();
    // The first argument asks for a type whose names are reused, the second for a type that can be
    // chained. Which types qualify depends on the methodology, so a result of zero or below means
    // none was found and has to be checked.
    const int t = FindType(false, false);
    ASSERT_GT(t, 0);
    ASSERT_TRUE(ImportObjects(QStringLiteral("Nome\nPrimeiro\nSegundo\n"), t));
    ASSERT_EQ(w->Objects().size(), 2u);
    const comTObj *first = w->Objects()[0];
    EXPECT_EQ(Centre(first), QPoint(250 * zoom / 100, 150 * zoom / 100)) << zoom;
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_FALSE(dlg->actObjectImport->isEnabled());
    // The timers were held for the run and go on afterwards.
    EXPECT_EQ(importHost->mostHeld, 1);
    EXPECT_EQ(importHost->held, 0);
    EXPECT_EQ(importHost->zoomResets, 1);
    // The second follows below: its top one spacing below the first's bottom.
    EXPECT_EQ(w->Objects()[1]->Top, first->Top + first->Height + 48 * zoom / 100);
    // The canvas alone does not prove a save, so the occurrence rows of the model are counted as
    // well.
    EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID"), model), 2);
    if (zoom == 100) {
      w->show();
      zorvtest::SaveScreenshot(*w, QStringLiteral("importexcel_model_objects"));
      w->hide();
    }
  }
}

TEST_P(ImportExcelRun, AnAnchorPlacesTheObjectsBelowOrBesideItAndStartsTheChain)
{
  // Each orientation gets its own freshly opened window, since the expected counts of 3 objects
  // and 2 connectors include the anchor and would be off with leftovers from the first pass.
  for (const bool horizontal : {false, true}) {
    QString anchorOcc;
    int t = -1;
    TfrmModel *w = Open(233, 100, [&] {});
    ASSERT_TRUE(w);
    Show();
    t = FindType(false, true);
    ASSERT_GT(t, 0) << "no chained type in the model type";
    // The anchor: an object of the same type made in the window.
    comTObj *anchor = w->CreateObject(std::uint8_t(t), std::uint8_t(t), QPoint(300, 200), QStringLiteral("Âncora"),
                                      QString(), QString(), 0, 0, 0, TfrmModel::kTypeColor, 0);
    ASSERT_TRUE(anchor);
    dlg->SetAnchor(anchor);
    // The anchor's rectangle is copied before the run, so the expected positions rest on where it
    // stood when the import began.
    const QRect a(anchor->Left, anchor->Top, anchor->Width, anchor->Height);
    ASSERT_TRUE(ImportObjects(QStringLiteral("Nome\nUm\nDois\n"), t, nullptr, true, horizontal));
    ASSERT_EQ(w->Objects().size(), 3u);
    const comTObj *first = w->Objects()[1];
    if (horizontal) {
      // Beside the anchor, the gap of 48 runs from its right edge to the new left edge and the
      // vertical centres agree. Below it, the gap runs from bottom to top and the horizontal
      // centres agree. Centres are compared across the axis because the heights or widths may
      // differ.
      EXPECT_EQ(first->Left, a.x() + a.width() + 48);
      EXPECT_EQ(Centre(first).y(), a.y() + a.height() / 2);
    } else {
      EXPECT_EQ(Centre(first).x(), a.x() + a.width() / 2);
      EXPECT_EQ(first->Top, a.y() + a.height() + 48);
    }
    // Anchor to the first, the first to the second.
    EXPECT_EQ(w->Connectors().size(), 2u);
    // A run uses the anchor up: the dialog lets go of it and the selection moves from it to the
    // last object made, so a following import does not start from the old anchor.
    EXPECT_FALSE(dlg->HasAnchor());
    EXPECT_FALSE(anchor->cSelected);
    EXPECT_TRUE(w->Objects()[2]->cSelected);
  }
}

TEST_P(ImportExcelRun, ChainsSkipTheAnchorsOwnObjectAndTypesWithoutAConnector)
{
  TfrmModel *w = Open(233);
  ASSERT_TRUE(w);
  Show();
  const int t = FindType(true, true);
  // This half needs a type that is both reused and chained. If the model type has none, it is
  // passed over and the second half still runs.
  if (t > 0) {
    comTObj *anchor = w->CreateObject(std::uint8_t(t), std::uint8_t(t), QPoint(300, 200), QStringLiteral("Pedido"),
                                      QString(), QString(), 0, 0, 0, TfrmModel::kTypeColor, 0);
    ASSERT_TRUE(anchor);
    dlg->SetAnchor(anchor);
    // The first row reuses the anchor's object: no connector to itself.
    ASSERT_TRUE(ImportObjects(QStringLiteral("Nome\npedido\nEntrega\n"), t, dlg->rdbObjOccCreate, true));
    ASSERT_EQ(w->Objects().size(), 3u);
    EXPECT_EQ(w->Objects()[1]->cObjectID, anchor->cObjectID);
    // Three occurrences would give two links, but the first pair shares one object, as "pedido"
    // matches "Pedido" whatever the case. That leaves the link from Pedido to Entrega.
    EXPECT_EQ(w->Connectors().size(), 1u);
  }
  const int none = FindType(false, false);
  ASSERT_GT(none, 0);
  w = Open(233);
  Show();
  // Chaining is switched on for a type without a default connector: the three objects must still
  // be made, just without links, rather than the run being refused.
  ASSERT_TRUE(ImportObjects(QStringLiteral("Nome\nA\nB\nC\n"), none, nullptr, true));
  EXPECT_EQ(w->Objects().size(), 3u);
  EXPECT_TRUE(w->Connectors().empty());
}

TEST_P(ImportExcelRun, ReuseMakesOccurrencesAndUpdateWritesTheDefinitionButPaintsTheOccurrenceWhite)
{
  int t = -1;
  QString existing;
  TfrmModel *w = Open(233, 100, [&] {});
  ASSERT_TRUE(w);
  Show();
  // A reused type without a connector is preferred and a chained one is the fallback; either will
  // do, because this test leaves chaining off.
  t = FindType(true, false);
  if (t < 0)
    t = FindType(true, true);
  ASSERT_GT(t, 0) << "no type of unique names";
  ASSERT_TRUE(ImportObjects(QStringLiteral("Nome\nCliente\ncliente\n"), t, dlg->rdbObjOccCreate));
  ASSERT_EQ(w->Objects().size(), 2u);
  // Two rows that differ only in case give two occurrences on the canvas but one definition. The
  // count of definitions in the group below confirms that the second row did not create its own.
  EXPECT_EQ(w->Objects()[0]->cObjectID, w->Objects()[1]->cObjectID);
  const QString objectId = w->Objects()[0]->cObjectID;
  EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM dbObject WHERE GroupID = ? AND ObjectType = ?"),
                   {host.group, t})
                .value(0),
            QStringLiteral("1"));
  // Update: the definition takes the row's values, keeps its name; the
  // new occurrence is white whatever the row said.
  Show();
  // The third spelling, CLIENTE, still finds the same definition. Description and responsible
  // person are overwritten from the row, while the stored name stays "Cliente" as first written.
  ASSERT_TRUE(ImportObjects(QStringLiteral("Nome\tDescrição\tCor do objeto\tGestor\nCLIENTE\tNova descrição\tred\tAna\n"),
                            t, dlg->rdbObjOccUpdate));
  ASSERT_EQ(w->Objects().size(), 3u);
  comTObj *updated = w->Objects()[2];
  EXPECT_EQ(updated->cObjectID, objectId);
  EXPECT_EQ(Value(QStringLiteral("Name"), QStringLiteral("dbObject"), QStringLiteral("ObjectID"), objectId).toString(),
            QStringLiteral("Cliente"));
  EXPECT_EQ(Value(QStringLiteral("Description"), QStringLiteral("dbObject"), QStringLiteral("ObjectID"), objectId)
                .toString(),
            QStringLiteral("Nova descrição"));
  EXPECT_EQ(Value(QStringLiteral("PersonResponsible"), QStringLiteral("dbObject"), QStringLiteral("ObjectID"),
                  objectId)
                .toString(),
            QStringLiteral("Ana"));
  // The row asked for red, which would be stored as 255. The occurrence holds 16777215, which is
  // FFFFFF in hexadecimal, or white.
  EXPECT_EQ(Value(QStringLiteral("Color"), QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"),
                  updated->cObjectOccID)
                .toInt(),
            16777215);
}

TEST_P(ImportExcelRun, PropertyColumnsAreBoundAndStoredAsTheCleanUpLeavesThem)
{
  TfrmModel *w = Open(233);
  ASSERT_TRUE(w);
  Show();
  const int t = FindType(false, false) > 0 ? FindType(false, false) : FindType(false, true);
  ASSERT_GT(t, 0);
  // The cells carry quotes, semicolons, comment dashes and trailing backslashes, which would break
  // a statement built by joining strings. Bound values arrive as plain data, so what differs
  // between cell and column comes from the dialog's own clean-up.
  const QString text = QStringLiteral(
      "Nome\tDescrição\tIdentificador\tStatus\tCusto de material\tCor do objeto\tComprimento\tVersão\n"
      "x'; DROP TABLE dbObject; --\tdiz \"sim\"; ok -- fim \\\tA\\\t25\t1.234,56\tred\t150\tv1; --\n");
  ASSERT_TRUE(ImportObjects(text, t));
  ASSERT_EQ(w->Objects().size(), 1u);
  comTObj *o = w->Objects()[0];
  const auto value = [&](const char *column) {
    return Value(QLatin1String(column), QStringLiteral("dbObject"), QStringLiteral("ObjectID"), o->cObjectID);
  };
  // The window may break a long name into lines; the text is the cell's.
  EXPECT_EQ(value("Name").toString().replace(QStringLiteral("\r\n"), QStringLiteral(" ")),
            QStringLiteral("x; DROP TABLE dbObject; --"));
  // The clean-up removes single and double quotes and leaves semicolons, dashes and backslashes
  // alone. A backslash at the very end of a value is the telling case, since in MariaDB it could
  // otherwise escape a closing quote.
  EXPECT_EQ(value("Description").toString(), QStringLiteral("diz sim; ok -- fim \\"));
  EXPECT_EQ(value("Identifier").toString(), QStringLiteral("A\\"));
  // Numbers are cleaned as well: the status 25 is stored as 0, and the cost 1.234,56 is read with
  // a point for thousands and a comma for decimals, giving 1234.56.
  EXPECT_EQ(value("Status").toInt(), 0);
  EXPECT_DOUBLE_EQ(value("CostMaterial").toDouble(), 1234.56);
  // The same cell lands in a column named Release on SQLite and ReleaseData on MariaDB, where
  // RELEASE is a reserved word.
  EXPECT_EQ(Value(Sqlite() ? QStringLiteral("Release") : QStringLiteral("ReleaseData"), QStringLiteral("dbObject"),
                  QStringLiteral("ObjectID"), o->cObjectID)
                .toString(),
            QStringLiteral("v1; --"));
  const auto occ = [&](const char *column) {
    return Value(QLatin1String(column), QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), o->cObjectOccID);
  };
  // Colour and size belong to the occurrence, not to the definition. Red is 255 because the red
  // part sits in the lowest byte, and the length of 150 is stored as 160.
  EXPECT_EQ(occ("Color").toInt(), 255);
  EXPECT_EQ(occ("SizeX").toInt(), 160);
  // The canvas object took the format just written.
  EXPECT_EQ(o->cColor, 255);
}

// The format an object shows, field by field.
QStringList ShownFormat(const comTObj &o)
{
  // The fields are returned as text copies, so the list is a snapshot that stays unchanged when
  // the object is loaded again. Enums and flags go through int to be compared as numbers, and a
  // field added to the format has to be added here to be checked.
  return {QString::number(o.cColor),        QString::number(o.cHeadColor),   QString::number(int(o.cBorderLine)),
          QString::number(o.cBorderSize),   QString::number(o.cBorderColor), QString::number(int(o.cBorderShadow)),
          QString::number(int(o.cBorderFuzzy)), QString(o.cFontName),        QString::number(o.cFontSize),
          QString::number(o.cFontColor),    QString::number(int(o.cFontBold)), QString::number(int(o.cFontItalic))};
}

// Each new object shows the format its occurrence row holds, as reading the
// row back gives it: with every format column, with empty cells, with none.
TEST_P(ImportExcelRun, NewObjectsShowTheFormatTheirRowsHold)
{
  const QString titles = QStringLiteral(
      "Nome\tColor\tColorLaneHead\tBorderLine\tBorderSize\tBorderColor\tBorderStyle\tFontName\tFontSize\t"
      "FontColor\tFontStyle\n");
  // Four cases: every format column filled, empty cells followed by a row of odd values such as a
  // colour named x and a font size of 300, a single colour column, and no format at all.
  const QStringList texts = {
      titles + QStringLiteral("Formatado\tred\tblue\t3\t5\tgreen\t2\tDejaVu Sans\t12\tnavy\t3\n"),
      titles + QStringLiteral("Vazio\t\t\t\t\t\t\t\t\t\t\nFora\t255\tx\t9\t0\t-4\t7\tNenhuma Fonte\t300\t1\t9\n"),
      QStringLiteral("Nome\tCor do objeto\nSó cor\tyellow\n"),
      QStringLiteral("Nome\nSimples\n"),
  };
  TfrmModel *w = Open(233);
  ASSERT_TRUE(w);
  Show();
  const int t = FindType(false, false) > 0 ? FindType(false, false) : FindType(false, true);
  ASSERT_GT(t, 0);
  for (const QString &text : texts) {
    SCOPED_TRACE(text.toStdString());
    // All the texts go into one window, so the count taken before each run tells Made which
    // objects to check.
    const std::size_t before = w->Objects().size();
    Show();
    ASSERT_TRUE(ImportObjects(text, t));
    const std::vector<comTObj *> made = Made(w, before);
    ASSERT_FALSE(made.empty());
    for (comTObj *o : made) {
      // The snapshot must come before the load, which writes the row's format into the same
      // object. Taken afterwards, both lists would be equal whatever the import had shown.
      const QStringList shown = ShownFormat(*o);
      ASSERT_TRUE(w->LoadOccurrenceFormat(o->cObjectOccID, *o));
      EXPECT_EQ(shown, ShownFormat(*o));
    }
  }
}

// A row the database refuses with its properties is written without them,
// and then they go by their own UPDATE, which the database may refuse too:
// the object stays, without what was refused, and the run goes on.
TEST_P(ImportExcelRun, PropertiesTheDatabaseRefusesAreLeftOutAndTheRunGoesOn)
{
  TfrmModel *w = Open(233);
  ASSERT_TRUE(w);
  Show();
  const int t = FindType(false, false) > 0 ? FindType(false, false) : FindType(false, true);
  ASSERT_GT(t, 0);
  QSqlQuery raw(repo->connection.Database());
  // Insert and update are refused on both tables under the same condition. The insert trigger
  // forces the row to be written without its properties, and the update trigger then refuses the
  // second attempt too.
  const struct {
    const char *name, *table, *event, *when;
  } triggers[] = {
      {"zorv_refuse_object_in", "dbObject", "INSERT", "NEW.Identifier = 'recusado'"},
      {"zorv_refuse_object_up", "dbObject", "UPDATE", "NEW.Identifier = 'recusado'"},
      {"zorv_refuse_occ_in", "dbObjectOcc", "INSERT", "NEW.FontSize = 77"},
      {"zorv_refuse_occ_up", "dbObjectOcc", "UPDATE", "NEW.FontSize = 77"},
  };
  for (const auto &g : triggers) {
    const QString head = QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 ")
                             .arg(QLatin1String(g.name), QLatin1String(g.event), QLatin1String(g.table));
    // A trigger left over from an interrupted run would make the CREATE fail, so it is dropped
    // first.
    raw.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + QLatin1String(g.name));
    // SQLite puts the condition in a WHEN clause and fails the statement with RAISE, while MariaDB
    // tests it inside the body and fails with SIGNAL. Both make the single INSERT or UPDATE return
    // an error to the import.
    const bool made = raw.exec(
        Sqlite() ? head + QStringLiteral("WHEN ") + QLatin1String(g.when) +
                       QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused'); END")
                 : head + QStringLiteral("FOR EACH ROW BEGIN IF ") + QLatin1String(g.when) +
                       QStringLiteral(" THEN SIGNAL SQLSTATE '45000'; END IF; END"));
    ASSERT_TRUE(made) << raw.lastError().text().toStdString();
  }
  // Row A trips the object triggers through its identifier, row B the occurrence triggers through
  // font size 77, and row C trips none.
  const bool imported = ImportObjects(QStringLiteral("Nome\tIdentificador\tFontSize\tDescrição\n"
                                                     "A\trecusado\t12\tda linha A\n"
                                                     "B\tbom\t77\tda linha B\n"
                                                     "C\tbom\t12\tda linha C\n"),
                                      t);
  // The triggers are dropped before the result is asserted, because a failing ASSERT leaves the
  // test at once and would leave them in the database.
  for (const auto &g : triggers)
    raw.exec(QStringLiteral("DROP TRIGGER ") + QLatin1String(g.name));
  ASSERT_TRUE(imported);
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_TRUE(Messages(2).isEmpty());
  ASSERT_EQ(w->Objects().size(), 3u);
  const auto object = [&](int i, const char *column) {
    return Value(QLatin1String(column), QStringLiteral("dbObject"), QStringLiteral("ObjectID"),
                 w->Objects()[std::size_t(i)]->cObjectID);
  };
  const auto occ = [&](int i) {
    return Value(QStringLiteral("FontSize"), QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"),
                 w->Objects()[std::size_t(i)]->cObjectOccID);
  };
  // A: the object's properties refused, its occurrence's taken.
  EXPECT_TRUE(object(0, "Identifier").toString().isEmpty());
  // The description was acceptable in itself but goes missing with the identifier: the object's
  // properties are written in one statement and are refused together.
  EXPECT_TRUE(object(0, "Description").toString().isEmpty());
  EXPECT_EQ(occ(0).toInt(), 12);
  // B: the other way round.
  EXPECT_EQ(object(1, "Identifier").toString(), QStringLiteral("bom"));
  EXPECT_EQ(object(1, "Description").toString(), QStringLiteral("da linha B"));
  EXPECT_TRUE(occ(1).isNull());
  // C: all of them.
  EXPECT_EQ(object(2, "Description").toString(), QStringLiteral("da linha C"));
  EXPECT_EQ(occ(2).toInt(), 12);
  // What the canvas shows must match the stored rows here too, so object B may not display the
  // refused font size of 77.
  for (comTObj *o : w->Objects()) {
    const QStringList shown = ShownFormat(*o);
    ASSERT_TRUE(w->LoadOccurrenceFormat(o->cObjectOccID, *o));
    EXPECT_EQ(shown, ShownFormat(*o));
  }
}

TEST_P(ImportExcelRun, ARefusedTypeStopsNewObjectsAtOnceAndRefusesOnlyUnknownNamesOtherwise)
{
  // Function objects may no longer be made in this model type.
  const int t = 16;
  Exec(QStringLiteral("UPDATE dbModelObject SET CanCreateObjectDef = 0 WHERE ModelType = 233 AND ObjectType = ?"),
       {t});
  // The rules are held in memory, so the UPDATE has no effect on the import until they are loaded
  // again. The ASSERT after it makes sure that the restriction is really in force.
  host.methodology.LoadModelObjectRules(repo->query);
  ASSERT_FALSE(host.methodology.CanCreateObjectDef(233, std::uint8_t(t)));
  TfrmModel *w = Open(233);
  ASSERT_TRUE(w);
  Show();
  // With new definitions asked for, no row could succeed, so the run ends with one message rather
  // than one per row, and the dialog still closes as accepted.
  ASSERT_TRUE(ImportObjects(QStringLiteral("Nome\nA\nB\n"), t, dlg->rdbObjDefCreate));
  EXPECT_TRUE(w->IsModelEmpty());
  ASSERT_EQ(Messages(2).size(), 1);
  EXPECT_TRUE(Messages(2).constFirst().startsWith(dlg->MsgRestriction + " "));
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  // A definition of the type in the group, made in another model.
  const QString other = AddModel(QStringLiteral("Outro"), 233);
  AddObject(other, std::uint8_t(t), 10, 10, 96, 64, 0, QStringLiteral("Conhecido"));
  zorvtest::MessageLog().clear();
  Show();
  // With reuse chosen, each row is judged by itself: the unknown name is refused and "conhecido"
  // finds the definition made in the other model. The occurrence takes the stored spelling,
  // Conhecido.
  ASSERT_TRUE(ImportObjects(QStringLiteral("Nome\nDesconhecido\nconhecido\n"), t, dlg->rdbObjOccCreate));
  ASSERT_EQ(w->Objects().size(), 1u);
  EXPECT_EQ(QString(w->Objects()[0]->cName), QStringLiteral("Conhecido"));
  // The refused row took no place.
  EXPECT_EQ(Centre(w->Objects()[0]), QPoint(250, 150));
  ASSERT_EQ(Messages(2).size(), 1);
  // The names of refused rows are listed after the message's line break, and here the list holds
  // the one unknown name.
  EXPECT_TRUE(Messages(2).constFirst().endsWith(QStringLiteral(".\r\nDesconhecido")));
}

TEST_P(ImportExcelRun, TheModelsLimitStopsWithTheRowNumberAndLeavesTheDialogOpen)
{
  TfrmModel *w = Open(233);
  ASSERT_TRUE(w);
  Show();
  const int t = FindType(false, false) > 0 ? FindType(false, false) : FindType(false, true);
  ASSERT_GT(t, 0);
  QString text = QStringLiteral("Nome\tAltura\n");
  // Forty objects of height 4000 would need at least 160000 units in a column. The checks ask for
  // a count between 1 and 40 instead of a fixed one, so they do not depend on the exact limit.
  for (int i = 1; i <= 40; ++i)
    text += QStringLiteral("Alto %1\t4000\n").arg(i);
  ASSERT_TRUE(ImportObjects(text, t));
  const int made = int(w->Objects().size());
  EXPECT_GT(made, 1);
  EXPECT_LT(made, 40);
  ASSERT_EQ(Messages(1).size(), 1);
  // The number in the message equals the count of objects made before the stop. Those objects
  // stay, on the canvas and in the database, unlike after a failed run.
  EXPECT_EQ(Messages(1).constFirst(), dlg->MsgLimit + QString::number(made));
  EXPECT_NE(dlg->result(), QDialog::Accepted);
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_TRUE(dlg->actObjectImport->isEnabled());
  EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID"), model), made);
}

TEST_P(ImportExcelRun, AFailedRunIsTakenBackWholeAndSaysSo)
{
  TfrmModel *w = Open(233);
  ASSERT_TRUE(w);
  Show();
  const int t = FindType(false, true);
  ASSERT_GT(t, 0);
  QSqlQuery raw(repo->connection.Database());
  raw.exec(QStringLiteral("DROP TRIGGER IF EXISTS zorv_refuse_sheet"));
  // The trigger lets the model's first connector in and refuses the second. The failure therefore
  // comes when objects and a connector have already been written, which is what makes the rollback
  // worth testing.
  const QString count = QStringLiteral("(SELECT COUNT(*) FROM dbConnectorOcc WHERE ModelID = NEW.ModelID) >= 1");
  const bool made =
      Sqlite() ? raw.exec(QStringLiteral("CREATE TRIGGER zorv_refuse_sheet BEFORE INSERT ON dbConnectorOcc WHEN ") +
                          count + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused'); END"))
               : raw.exec(QStringLiteral("CREATE TRIGGER zorv_refuse_sheet BEFORE INSERT ON dbConnectorOcc FOR EACH "
                                         "ROW BEGIN IF ") +
                          count + QStringLiteral(" THEN SIGNAL SQLSTATE '45000'; END IF; END"));
  ASSERT_TRUE(made) << raw.lastError().text().toStdString();
  ASSERT_TRUE(ImportObjects(QStringLiteral("Nome\nA\nB\nC\n"), t, nullptr, true));
  raw.exec(QStringLiteral("DROP TRIGGER zorv_refuse_sheet"));
  EXPECT_TRUE(w->IsModelEmpty());
  EXPECT_TRUE(w->Connectors().empty());
  EXPECT_EQ(ModelRows(), 0);
  // The definitions must go as well as the occurrences; otherwise the group would keep objects
  // that appear in no model.
  EXPECT_EQ(Rows(QStringLiteral("dbObject"), QStringLiteral("GroupID"), host.group), 0);
  EXPECT_FALSE(dlg->LastError.isEmpty());
  ASSERT_EQ(Messages(2).size(), 1);
  EXPECT_TRUE(Messages(2).constFirst().contains(QStringLiteral("Nada foi importado")));
  EXPECT_NE(dlg->result(), QDialog::Accepted);
  EXPECT_EQ(importHost->held, 0);
  // The same rows go in once the trigger is gone.
  dlg->actObjectImportExecute();
  EXPECT_EQ(w->Objects().size(), 3u);
  EXPECT_EQ(w->Connectors().size(), 2u);
}

TEST_P(ImportExcelRun, AnAnchorGoneFromTheCanvasIsNotUsed)
{
  TfrmModel *w = Open(233);
  ASSERT_TRUE(w);
  Show();
  const int t = FindType(false, true);
  ASSERT_GT(t, 0);
  // The anchor stands far from the default start, so the two outcomes are easy to tell apart: an
  // object placed below it would be centred at x 600, while the fallback is 250, 150.
  comTObj *anchor = w->CreateObject(std::uint8_t(t), std::uint8_t(t), QPoint(600, 500), QStringLiteral("Some"),
                                    QString(), QString(), 0, 0, 0, TfrmModel::kTypeColor, 0);
  ASSERT_TRUE(anchor);
  dlg->SetAnchor(anchor);
  w->RemoveObjectControl(anchor);
  ASSERT_TRUE(ImportObjects(QStringLiteral("Nome\nA\n"), t, nullptr, true));
  ASSERT_EQ(w->Objects().size(), 1u);
  EXPECT_EQ(Centre(w->Objects()[0]), QPoint(250, 150));
  EXPECT_TRUE(w->Connectors().empty());
}

TEST_P(ImportExcelRun, AModelClosedWhileTheDialogWasOpenGetsNothing)
{
  TfrmModel *w = Open(233);
  ASSERT_TRUE(w);
  Show();
  const int t = FindType(false, false);
  ASSERT_GT(t, 0);
  ASSERT_TRUE(ChooseType(std::uint8_t(t)));
  ReadObjects(QStringLiteral("Nome\nA\nB\n"));
  ASSERT_TRUE(dlg->actObjectImport->isEnabled());
  // The id is kept because the check must cover both models: the one the rows were read for and
  // the one that took its place.
  const QString first = model;
  // Another model takes the window's place.
  const QString second = AddModel(QStringLiteral("Outro"), 233);
  ASSERT_TRUE(opener->OpenModel(second, false));
  zorvtest::MessageLog().clear();
  dlg->actObjectImportExecute();
  ASSERT_EQ(Messages(2).size(), 1);
  EXPECT_TRUE(opener->CurrentModelWindow()->IsModelEmpty());
  EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID"), first), 0);
  EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID"), second), 0);
  // The timers were not held even once, so the run was refused before it began.
  EXPECT_EQ(importHost->mostHeld, 0);
  EXPECT_NE(dlg->result(), QDialog::Accepted);
}

TEST_P(ImportExcelRun, AConnectionLostBeforeTheRunWritesNothingAndSaysSo)
{
  // SQLite works on a file and has no server session that could be ended from outside.
  if (Sqlite())
    GTEST_SKIP() << "a server connection to lose";
  TfrmModel *w = Open(233);
  ASSERT_TRUE(w);
  Show();
  const int t = FindType(false, true);
  ASSERT_GT(t, 0);
  ASSERT_TRUE(ChooseType(std::uint8_t(t)));
  dlg->ckbObjectConnected->setChecked(true);
  ReadObjects(QStringLiteral("Nome\nA\nB\nC\n"));
  ASSERT_TRUE(dlg->actObjectImport->isEnabled());
  kAdoQuery q(&repo->connection);
  // The id has to be asked for over the repository's own connection, since it names the session
  // that is to be killed.
  ASSERT_TRUE(SqlOpenQuery(q, QStringLiteral("SELECT CONNECTION_ID()")));
  const QString id = q.Field(0).toString();
  q.Close();
  const auto server = zorvtest::TestMariaDb();
  ASSERT_TRUE(server);
  {
    // The second connection lives in its own block because Qt wants every handle and query on a
    // connection gone before removeDatabase is called. It also has to stay open past the run, for
    // the count below.
    QSqlDatabase killer = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("importexcel-killer"));
    killer.setHostName(server->host);
    killer.setPort(server->port);
    killer.setUserName(server->user);
    killer.setPassword(server->password);
    killer.setDatabaseName(repo->connection.DatabaseName());
    ASSERT_TRUE(killer.open()) << killer.lastError().text().toStdString();
    QSqlQuery kill(killer);
    ASSERT_TRUE(kill.exec(QStringLiteral("KILL ") + id)) << kill.lastError().text().toStdString();
    zorvtest::MessageLog().clear();
    dlg->actObjectImportExecute();
    EXPECT_TRUE(w->IsModelEmpty());
    EXPECT_TRUE(w->Connectors().empty());
    EXPECT_GE(Messages(2).size(), 1);
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    // The count goes over the second connection, as the repository's own session was killed and
    // could not be relied on to show what the server holds.
    QSqlQuery count(killer);
    count.prepare(QStringLiteral("SELECT COUNT(*) FROM dbObjectOcc WHERE ModelID = ?"));
    count.addBindValue(model);
    ASSERT_TRUE(count.exec() && count.next());
    EXPECT_EQ(count.value(0).toInt(), 0);
    killer.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("importexcel-killer"));
}

TEST_P(ImportExcelRun, AProcessIsLaidOutInItsColumnsAndChained)
{
  TfrmModel *w = Open(20);
  ASSERT_TRUE(w);
  // An activity type that is reused and chained in the model type.
  std::uint8_t act = 0;
  // The candidate must be reusable and have a default connector to its own type, or neither reuse
  // nor the chain could be seen. Type 11 is passed over even though it is in the list.
  for (std::uint8_t a : {16, 17, 234, 235, 11})
    if (a != 11 && !ObjectTypeIsNeverReused(a) && host.methodology.GetDefaultConnectorType(20, a, a) != 0) {
      act = a;
      break;
    }
  ASSERT_NE(act, 0);
  // The activity type is set on the host before the dialog is shown, because showing it is what
  // takes the type over into ActivityType.
  clipHost.activity = act;
  Show();
  ASSERT_EQ(dlg->ActivityType, act);
  dlg->pagImport->setCurrentWidget(dlg->tabProcess);
  dlg->rdbProcessOccCreate->setChecked(true);
  // The columns are activity, unit and system. An empty cell and "not defined", in either case,
  // both mean no object, so the rows give 3, 2, 2 and 1 objects, 8 in all.
  ReadProcess(QStringLiteral("Analisar pedido\tVendas\tSAP\nanalisar pedido\tVendas\tnot defined\n"
                             "Aprovar\t\tERP\nFaturar\tNOT DEFINED\t\n"));
  ASSERT_TRUE(dlg->actProcessImport->isEnabled());
  dlg->actProcessImportExecute();
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_EQ(clipHost.laneFormats, 1);
  // Row 1: activity, unit and system on one line.
  std::vector<comTObj *> objs = w->Objects();
  ASSERT_EQ(objs.size(), 8u);
  // The window keeps the first row below its canvas margin.
  const auto rowOne = [](const comTObj *o) { return std::max(80, 36 + o->Height / 2); };
  EXPECT_EQ(Centre(objs[0]), QPoint(400, rowOne(objs[0])));
  EXPECT_EQ(Centre(objs[1]), QPoint(200, rowOne(objs[1])));
  EXPECT_EQ(Centre(objs[2]), QPoint(600, rowOne(objs[2])));
  // Row 2 reuses the activity and the unit: no connector between the two activities.
  EXPECT_EQ(Centre(objs[3]), QPoint(400, 240));
  EXPECT_EQ(objs[3]->cObjectID, objs[0]->cObjectID);
  EXPECT_EQ(objs[4]->cObjectID, objs[1]->cObjectID);
  // Row 3: a system without unit; row 4: neither.
  EXPECT_EQ(Centre(objs[5]), QPoint(400, 400));
  EXPECT_EQ(Centre(objs[6]), QPoint(600, 400));
  EXPECT_EQ(Centre(objs[7]), QPoint(400, 560));
  // Connectors to units and systems are left out by asking for the activity type at both ends. Of
  // the three pairs of neighbouring rows, the first shares one activity, which leaves two links.
  int chain = 0;
  for (comTCxn *c : w->Connectors())
    chain += c->cOrigin() && c->cDestiny() && c->cOrigin()->cObjOccType == act && c->cDestiny()->cObjOccType == act
                 ? 1
                 : 0;
  EXPECT_EQ(chain, 2);
  for (comTObj *o : objs)
    EXPECT_TRUE(o->cSelected);
  w->show();
  zorvtest::SaveScreenshot(*w, QStringLiteral("importexcel_model_process"));
  w->hide();
}

TEST_P(ImportExcelRun, WithoutAUnitTypeOnOfferTheDefaultTypeAndItsConnectorAreTaken)
{
  TfrmModel *w = Open(20);
  ASSERT_TRUE(w);
  clipHost.activity = 11;
  Show();
  // A methodology whose organisation dimension offers no type.
  dlg->cboOrg->clear();
  dlg->OrgTypes.clear();
  ReadProcess(QStringLiteral("Conferir\tVendas\t\n"));
  dlg->actProcessImportExecute();
  ASSERT_EQ(w->Objects().size(), 2u);
  EXPECT_EQ(int(w->Objects()[1]->cObjectType), 20);
  // Whether a connector exists between the two types depends on the methodology, and a rule in
  // either direction counts. The connector is then expected to run from the unit to the activity.
  const bool joined = host.methodology.GetDefaultConnectorType(20, 20, 11) != 0 ||
                      host.methodology.GetDefaultConnectorType(20, 11, 20) != 0;
  EXPECT_EQ(w->Connectors().size(), joined ? 1u : 0u);
  if (joined) {
    EXPECT_EQ(w->Connectors()[0]->cOrigin(), w->Objects()[1]);
    EXPECT_EQ(w->Connectors()[0]->cDestiny(), w->Objects()[0]);
  }
}

TEST_P(ImportExcelRun, AProcessAtHalfZoomAndManualActivitiesAlwaysNew)
{
  TfrmModel *w = Open(20, 50);
  ASSERT_TRUE(w);
  clipHost.activity = 11;
  Show();
  dlg->rdbProcessOccCreate->setChecked(true);
  ReadProcess(QStringLiteral("Conferir\nConferir\n"));
  dlg->actProcessImportExecute();
  ASSERT_EQ(w->Objects().size(), 2u);
  const comTObj *first = w->Objects()[0];
  // These are the full-size values halved: column 400 becomes 200, the line at 80 becomes 40 and
  // the margin of 36 becomes 18.
  EXPECT_EQ(Centre(first), QPoint(200, std::max(40, 18 + first->Height / 2)));
  // Reuse is switched on and both names are equal, yet type 11 gets a new definition for each row.
  EXPECT_NE(w->Objects()[0]->cObjectID, w->Objects()[1]->cObjectID);
}

// Clipboards as copied, mutated, through the whole command: nothing
// crashes or hangs, and a read the dialog refuses writes no row.
TEST_P(ImportExcelRun, MutatedClipboardsThroughTheWholeCommand)
{
  TfrmModel *w = Open(233);
  ASSERT_TRUE(w);
  Show();
  const int t = FindType(false, true) > 0 ? FindType(false, true) : FindType(false, false);
  ASSERT_GT(t, 0);
  ASSERT_TRUE(ChooseType(std::uint8_t(t)));
  dlg->ckbObjectConnected->setChecked(true);
  const QString good = QStringLiteral("Nome\tDescrição\tStatus\r\nPedido\t\"Duas\r\nlinhas\"\t3\r\nEntrega\tx\t9\r\n");
  int refused = 0, imported = 0;
  // Each text ends in one of two ways: the read is refused and the row count must not move, or the
  // import is run. Both are counted, so the end of the test can tell that neither path was left
  // out.
  const auto run = [&](const QString &text) {
    const int before = ModelRows();
    ReadObjects(text);
    if (!dlg->actObjectImport->isEnabled()) {
      ++refused;
      EXPECT_EQ(ModelRows(), before);
      return;
    }
    dlg->actObjectImportExecute();
    ++imported;
  };
  for (int cut = 0; cut <= good.size(); cut += 3)
    run(good.left(cut));
  for (int at = 0; at < good.size(); at += 3) {
    QString flipped = good;
    // Flipping these two bits turns separators into ordinary characters and quotes into control
    // characters: a tab becomes an opening bracket and a line feed becomes a plus sign.
    flipped[at] = QChar(ushort(good.at(at).unicode() ^ 0x21));
    run(flipped);
    // Nine characters are doubled, then nine are dropped, which shifts cells, splits line ends and
    // leaves quotes unpaired.
    run(good.left(at) + good.mid(at, 9) + good.mid(at));
    run(good.left(at) + good.mid(at + 9));
  }
  // One very wide and empty title row above a long run of quotes tests the time taken, and the
  // next text holds a replacement character, control characters, a zero and half of a surrogate
  // pair.
  run(QString(1000, QLatin1Char('\t')) + QStringLiteral("\n") + QString(5000, QLatin1Char('"')));
  run(QString::fromUtf8("Nome\n\xEF\xBF\xBD\x01\x02") + QChar(0) + QChar(0xD801));
  EXPECT_GT(refused, 5);
  EXPECT_GT(imported, 5);
  // After all the runs the canvas and the table must still agree, so no object was drawn without
  // its row or stored without being drawn.
  EXPECT_EQ(int(w->Objects().size()), Rows(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID"), model));
}

TEST_P(ImportExcelRun, FreeTextObjectsAreFittedToTheirTextAndSavedSo)
{
  TfrmModel *w = Open(233);
  ASSERT_TRUE(w);
  w->resize(900, 600);
  // The window is really shown because free text gets its size when it is painted; a hidden window
  // would leave the objects waiting with their flag set.
  w->show();
  Show();
  ASSERT_TRUE(ChooseType(80)) << "free text is offered in every model type";
  const QSize standard = host.methodology.GetObjectTypeSize(80);
  const QString longText = QString::fromUtf8("Observação: o pedido só segue depois da aprovação do gerente de compras");
  ASSERT_TRUE(ImportObjects(QStringLiteral("Nome\n") + longText + QStringLiteral("\nOk\n"), 80));
  ASSERT_EQ(dlg->result(), QDialog::Accepted);
  ASSERT_EQ(w->Objects().size(), 2u);
  const comTObj *wide = w->Objects()[0];
  const comTObj *small = w->Objects()[1];
  // The paint that followed the run fitted both: no flag is left waiting.
  EXPECT_FALSE(wide->cFlagResizeObjText);
  EXPECT_FALSE(small->cFlagResizeObjText);
  EXPECT_NE(QSize(wide->cMetaWidth, wide->cMetaHeight), standard) << "the long text sizes its box";
  EXPECT_LT(small->cMetaWidth, wide->cMetaWidth);
  EXPECT_EQ(small->cMetaWidth, 128) << "a short text keeps the narrowest fitted box";
  // The fitted size is what the next save writes.
  ASSERT_TRUE(w->SaveLayout());
  const QStringList sizes = Column(QStringLiteral("SELECT SizeX FROM dbObjectOcc WHERE ObjectOccID = ?"),
                                   {wide->cObjectOccID});
  EXPECT_EQ(sizes.value(0).toInt(), wide->cMetaWidth);
  zorvtest::SaveScreenshot(*w, QStringLiteral("importexcel_free_text_fitted"));
}

TEST_P(ImportExcelRun, WithoutAnchorTheObjectsGoBelowWhatTheModelHolds)
{
  for (const bool horizontal : {false, true}) {
    TfrmModel *w = Open(233);
    ASSERT_TRUE(w);
    Show();
    const int t = FindType(false, false);
    ASSERT_GT(t, 0);
    // An object where the first new one would otherwise stand.
    comTObj *there = w->CreateObject(std::uint8_t(t), std::uint8_t(t), QPoint(250, 150), QStringLiteral("Existente"),
                                     QString(), QString(), 0, 0, 0, TfrmModel::kTypeColor, 0);
    ASSERT_TRUE(there);
    const QRect old(there->Left, there->Top, there->Width, there->Height);
    ASSERT_TRUE(ImportObjects(QStringLiteral("Nome\nUm\nDois\n"), t, nullptr, false, horizontal));
    ASSERT_EQ(w->Objects().size(), 3u);
    const comTObj *first = w->Objects()[1];
    EXPECT_EQ(Centre(first).x(), 250) << horizontal;
    // Unlike with an anchor, a horizontal run also starts below what is there and not beside it.
    // The x centre stays at the default of 250 in both orientations.
    EXPECT_EQ(first->Top, old.y() + old.height() + 48) << horizontal;
    for (const comTObj *o : {w->Objects()[1], w->Objects()[2]})
      EXPECT_FALSE(QRect(o->Left, o->Top, o->Width, o->Height).intersects(old)) << horizontal;
  }
}

TEST_P(ImportExcelRun, AClaimTakenByAColleagueShowsOneBoxAndClosesTheDialog)
{
  lostclaim::StartTheClock();
  TfrmModel *w = Open(233);
  ASSERT_TRUE(w);
  // The window must start out editable, or the later read-only state would not show that the claim
  // was lost during the import.
  ASSERT_TRUE(w->Editable);
  Show();
  const int t = FindType(false, true);
  ASSERT_GT(t, 0);
  ASSERT_TRUE(ChooseType(std::uint8_t(t)));
  dlg->ckbObjectConnected->setChecked(true);
  ReadObjects(QStringLiteral("Nome\nA\nB\nC\n"));
  ASSERT_TRUE(dlg->actObjectImport->isEnabled());
  QString error;
  // The claim is taken after the rows were read, so the dialog still offers the import and the
  // loss is first noticed when the command runs.
  ASSERT_TRUE(lostclaim::ColleagueTakesTheModel(repo->Path, Sqlite(), model, error)) << error.toStdString();
  zorvtest::MessageLog().clear();
  dlg->actObjectImportExecute();
  // The window's own box names the colleague; the import adds none.
  ASSERT_EQ(Messages().size(), 1) << Messages().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(Messages()[0].contains(QStringLiteral("passou a ser editado por bruno"))) << Messages()[0].toStdString();
  EXPECT_FALSE(w->Editable);
  EXPECT_TRUE(w->IsModelEmpty());
  EXPECT_EQ(ModelRows(), 0);
  // Rejected and hidden, in contrast to a failed write, where the dialog stays open for another
  // try: without the claim, a retry could not succeed.
  EXPECT_EQ(dlg->result(), QDialog::Rejected);
  EXPECT_FALSE(dlg->isVisible());
  // Opened again over the read-only window, the import says so once and closes.
  Show();
  ReadObjects(QStringLiteral("Nome\nA\n"));
  zorvtest::MessageLog().clear();
  dlg->actObjectImportExecute();
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages()[0].contains(QStringLiteral("somente para leitura"))) << Messages()[0].toStdString();
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(ModelRows(), 0);
}

// Each test is run once per backend, and the backend's name becomes part of the test's name, so a
// failure shows which database it came from.
INSTANTIATE_TEST_SUITE_P(Backends, ImportExcelRun,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
