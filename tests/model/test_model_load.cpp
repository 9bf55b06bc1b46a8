// Opening a model: header fall-backs, object and connector rows, the
// loader's z-order counters, missing ends and failed reads.
#include <functional>

#include "formexecuting.h"
#include "modeltestsupport.h"
#include "zprinter.h"

using namespace modeltest;

namespace {

// The base fixture supplies repo, host, opener and modelId. Tests put rows straight into the
// tables, load them and look at the resulting window. A window from LoadModelWindow belongs to the
// test, which deletes it; one from OpenModel stays with the opener and is read through
// CurrentModelWindow.
class ModelLoad : public ModelRepoTest {};

TEST_P(ModelLoad, HeaderValuesFallBackAsStored)
{
  // Stored values first, then what the window must show. A scale of 10 falls back to 75 while 11
  // is kept, a zoom of 0 or NULL becomes 75 without a message, and of the orientations tried only
  // 1 gives portrait: 0, 2 and NULL all give landscape.
  struct Case {
    QVariant zoom, scale, orientation;
    int wantZoom, wantScale;
    bool wantLandscape, zoomMessage;
  };
  const Case cases[] = {
      {0, 10, 1, 75, 75, false, false},
      {80, 11, 0, 80, 11, true, true},
      {QVariant(), QVariant(), QVariant(), 75, 75, true, false},
      {125, 75, 2, 125, 75, true, false},
  };
  for (const Case &c : cases) {
    // The host outlives each round, so a zoom message left from the second case would make the
    // later ones, which expect none, fail.
    host.statuses.clear();
    const QString id = AddModel(QStringLiteral("Cabeçalho"), 233);
    AddObject(id, 13, 200, 200, 64, 48);
    // Bench1Value holds the zoom, FreeValue01 the print scale and FreeValue02 the orientation.
    Exec(QStringLiteral("UPDATE dbModel SET Bench1Value = ?, FreeValue01 = ?, FreeValue02 = ? WHERE ModelID = ?"),
         {c.zoom, c.scale, c.orientation, id});
    TfrmModel *w = opener->LoadModelWindow(id, true);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Zoom(), c.wantZoom);
    EXPECT_EQ(w->ZoomTag(), w->Zoom());
    EXPECT_EQ(w->PrintScale, c.wantScale);
    EXPECT_EQ(w->PrintLandscape, c.wantLandscape);
    // The printer takes the model's orientation by its first use.
    EXPECT_EQ(Printer().Device()->pageLayout().orientation(),
              c.wantLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    EXPECT_EQ(host.Said(QString::fromUtf8("Fator de zoom não disponível: 80")), c.zoomMessage);
    delete w;
  }
}

TEST_P(ModelLoad, ObjectRowsBecomeElementsWithSnappedSizesAndLoaderCounters)
{
  // Rows come in stored z-order 1, 5, 7: the task first, then the pools.
  const QString task = AddObject(modelId, 131, 400, 300, 100, 101, 1);
  const QString pool1 = AddObject(modelId, 145, 100, 100, 1024, 256, 5);
  const QString pool2 = AddObject(modelId, 145, 100, 500, 1024, 256, 7);
  // Both sizes and the occurrence type are stored as 0, so the loader has to take them from the
  // object's own type, 13.
  const QString untyped = AddObject(modelId, 13, 50, 50, 0, 0, 9, QString(), 0);
  TfrmModel *w = opener->LoadModelWindow(modelId, true);
  ASSERT_TRUE(w);
  comTObj *t = w->FindObjectByOccId(task);
  ASSERT_TRUE(t);
  // Both sizes land on multiples of 16, but not simply on the nearest: the width 100 goes down to
  // 96, while the height 101 goes up to 112 although 96 is closer.
  EXPECT_EQ(t->cMetaWidth, 96);
  EXPECT_EQ(t->cMetaHeight, 112);
  // Stored z-orders only decide the reading order. Pools are numbered from 101 and the task from
  // 3001, so 5 and 7 become 101 and 102, and the task's 1 becomes 3001, above both.
  EXPECT_EQ(w->FindObjectByOccId(pool1)->cZOrder, 101);
  EXPECT_EQ(w->FindObjectByOccId(pool2)->cZOrder, 102);
  EXPECT_EQ(t->cZOrder, 3001);
  comTObj *u = w->FindObjectByOccId(untyped);
  EXPECT_EQ(u->cObjOccType, 13);
  EXPECT_GT(u->cMetaWidth, 0);  // the type's size
  // The restack puts pools first, in their order.
  EXPECT_EQ(w->Objects().front()->cObjectOccID, pool1);
  // The counters changed stored z-orders: those objects are saved next time.
  EXPECT_TRUE(t->cPositionChanged);
  // Renumbering marks the elements but not the window, so merely opening a model does not count as
  // an edit by the user.
  EXPECT_FALSE(w->Modified);
  EXPECT_TRUE(host.Said(QStringLiteral("4 objetos neste modelo")));
  delete w;
}

TEST_P(ModelLoad, PositionsComeFromModelUnitsAndBadCoordinatesAreClamped)
{
  const QString a = AddObject(modelId, 13, 240, 100, 64, 48);
  const QString b = AddObject(modelId, 13, -500, 0, 64, 48);
  const QString c = AddObject(modelId, 13, 32500, 31990, 64, 48);
  // Bench2Value and Bench3Value are the stored scroll positions. The negative one must come back
  // as 0.
  Exec(QStringLiteral("UPDATE dbModel SET Bench1Value = 75, Bench2Value = 30, Bench3Value = -4 WHERE ModelID = ?"),
       {modelId});
  TfrmModel *w = opener->LoadModelWindow(modelId, true);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->HorzPosition(), 30);
  EXPECT_EQ(w->VertPosition(), 0);
  // Model units are scaled by the zoom and then shifted by the scroll: 240 * 75 / 100 - 30 = 150
  // across, and 100 * 75 / 100 - 0 = 75 down.
  EXPECT_EQ(QPoint(w->FindObjectByOccId(a)->Left, w->FindObjectByOccId(a)->Top), QPoint(150, 75));
  ASSERT_TRUE(w->FindObjectByOccId(b) && w->FindObjectByOccId(c));
  // The low limit is 36 on both axes, so even the stored 0, which is not negative, is moved.
  EXPECT_EQ(w->ObjectModelPosition(*w->FindObjectByOccId(b)), QPoint(36, 36));
  const QPoint far = w->ObjectModelPosition(*w->FindObjectByOccId(c));
  // The high limit of 31964 holds for the far edge, not the corner: a 64 by 48 object ends up at
  // 31900, 31916.
  EXPECT_EQ(far, QPoint(31964 - 64, 31964 - 48));
  delete w;
}

TEST_P(ModelLoad, UnknownTypesAndNullColumnsStillLoadAndDraw)
{
  const QString odd = AddObject(modelId, 222, 300, 200, 128, 80);
  const QString bare = AddObject(modelId, 11, 600, 200, 128, 80);
  // AddObject fills these columns, so the NULLs have to be written afterwards. The sizes are set
  // to 0 here, and the type must supply them.
  Exec(QStringLiteral("UPDATE dbObjectOcc SET SizeX = 0, SizeY = 0, SizeLane = NULL, ObjectOccType = NULL, "
                      "ZOrder = NULL, FlagHideName = NULL, NamePosition = NULL, BorderLine = NULL, FontName = NULL, "
                      "FontSize = NULL WHERE ObjectOccID = ?"),
       {bare});
  Exec(QStringLiteral("UPDATE dbObject SET Name = NULL, NamePosition = NULL WHERE ObjectID = ?"), {ObjectIdOf(bare)});
  TfrmModel *w = opener->LoadModelWindow(modelId, true);
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->FindObjectByOccId(odd));
  comTObj *b = w->FindObjectByOccId(bare);
  ASSERT_TRUE(b);
  EXPECT_GT(b->cMetaWidth, 0);
  // A NULL hide flag counts as not hidden, even though the name itself is empty.
  EXPECT_TRUE(b->cDisplayName);
  EXPECT_TRUE(b->cName.isEmpty());
  std::vector<QString> log;
  // The log collects the occurrence ids of what is drawn, which shows that both odd rows get
  // through drawing and not just loading. The window keeps a pointer to this local vector, hence
  // the detach right after Render.
  w->SetDrawLog(&log);
  w->Render();
  w->SetDrawLog(nullptr);
  EXPECT_NE(std::find(log.begin(), log.end(), odd), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), bare), log.end());
  delete w;
}

TEST_P(ModelLoad, ConnectorWithMissingEndIsSkippedReportedAndNeverSaved)
{
  const QString a = AddObject(modelId, 13, 100, 100, 64, 48);
  const QString b = AddObject(modelId, 11, 300, 100, 128, 80);
  const QString good = AddConnector(modelId, a, b, 51);
  const QString ghost = AddConnector(modelId, a, b, 51);
  // The row is created with a valid end and broken afterwards, so it differs from the good
  // connector in nothing but the destiny.
  Exec(QStringLiteral("UPDATE dbConnectorOcc SET ObjectOccIDDestiny = 'S-gone' WHERE ConnectorOccID = ?"), {ghost});
  TfrmModel *w = opener->LoadModelWindow(modelId, true);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->FindConnectorByOccId(good));
  EXPECT_FALSE(w->FindConnectorByOccId(ghost));
  EXPECT_EQ(opener->SkippedConnectors, 1);
  EXPECT_TRUE(host.Said(QString::fromUtf8(" Ocorrência de objeto não encontrada S-gone")));
  // Nothing of it is written back.
  w->Modified = true;
  // With the window and every object marked as changed, the save has work to do around the skipped
  // connector, and its row must still come through untouched.
  for (comTObj *o : w->Objects())
    o->cPositionChanged = true;
  ASSERT_TRUE(w->SaveLayout());
  EXPECT_EQ(Value(QStringLiteral("ObjectOccIDDestiny"), QStringLiteral("dbConnectorOcc"),
                  QStringLiteral("ConnectorOccID"), ghost)
                .toString(),
            QStringLiteral("S-gone"));
  delete w;
}

// Look-ups by occurrence id answer as a walk of the list in control order
// would: the first of repeated ids, never an element that left.
TEST_P(ModelLoad, OccurrenceLookupsFollowTheListAsItChanges)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString b = AddObject(modelId, 11, 300, 100, 128, 80);
  const QString c = AddObject(modelId, 11, 500, 100, 128, 80);
  TfrmModel *w = opener->LoadModelWindow(modelId, true);
  ASSERT_TRUE(w);
  comTObj *first = w->FindObjectByOccId(a);
  comTObj *second = w->FindObjectByOccId(b);
  comTObj *third = w->FindObjectByOccId(c);
  ASSERT_TRUE(first && second && third);
  EXPECT_FALSE(w->FindObjectByOccId(QStringLiteral("S-none")));
  // A repeated id: the first in control order.
  third->cObjectOccID = b;
  // The id was assigned straight to the field, with no call that could tell the window. The
  // look-up must notice this by itself, both for the new id and for the old one, which now finds
  // nothing.
  EXPECT_EQ(w->FindObjectByOccId(b), second);
  EXPECT_FALSE(w->FindObjectByOccId(c));
  w->RemoveObjectControl(second);
  // Removing the first holder of an id must not drop the id: the next element that carries it
  // takes over.
  EXPECT_EQ(w->FindObjectByOccId(b), third);
  // A new element is found at once.
  comTObj *made = w->CreateObject(11, 11, QPoint(300, 400), QString(), QString(), QString(), 0, 0, 0,
                                  TfrmModel::kTypeColor, 0);
  ASSERT_TRUE(made);
  EXPECT_EQ(w->FindObjectByOccId(made->cObjectOccID), made);
  delete w;
}

// A caption of thousands of characters keeps its lines bounded and draws.
TEST_P(ModelLoad, AVeryLongCaptionIsCutToItsLineCapacity)
{
  // The text comes to 13290 characters. The row's name takes just the first 250, the description
  // takes all of it, and the element's name is set to the full text after loading.
  QString name;
  for (int i = 0; i < 1200; ++i)
    name += QStringLiteral("palavra%1 ").arg(i);
  const QString occ = AddObject(modelId, 11, 100, 100, 128, 80, 0, name.left(250));
  Exec(QStringLiteral("UPDATE dbObject SET Description = ? WHERE ObjectID = ?"), {name, ObjectIdOf(occ)});
  TfrmModel *w = opener->LoadModelWindow(modelId, true);
  ASSERT_TRUE(w);
  comTObj *o = w->FindObjectByOccId(occ);
  ASSERT_TRUE(o);
  o->cName = name;
  // The name changed after the load, so the caption is drawn again before its lines are counted.
  o->cDraw();
  EXPECT_GT(o->CaptionLineCount(), 1);
  EXPECT_LE(o->CaptionLineCount(), comTObj::kCaptionLineCapacity);
  for (int i = 0; i < o->CaptionLineCount(); ++i)
    EXPECT_FALSE(o->CaptionLine(i).isEmpty()) << i;
  delete w;
}

// Rows a model should not hold open as they always did: a repeated
// occurrence id (a row named as the title element), connectors whose ends
// are missing, captions of thousands of characters.
TEST_P(ModelLoad, BadRowsOpenWithoutHarm)
{
  // For each case, fill writes the rows before the load and check looks at the window after it. An
  // ASSERT inside either one ends that lambda alone, not the test.
  struct Case {
    const char *what;
    std::function<void(const QString &model)> fill;
    std::function<void(TfrmModel &w)> check;
  };
  // About 41000 characters: 1500 short lines with CR LF breaks, then 1000 words without a break,
  // so both the line splitting and the word wrapping are put to work.
  QString longText;
  for (int i = 0; i < 1500; ++i)
    longText += QStringLiteral("Linha %1 do texto\r\n").arg(i);
  for (int i = 0; i < 1000; ++i)
    longText += QStringLiteral("palavra%1 ").arg(i);
  // The lambdas capture these by reference: fill stores the ids it created and check reads them
  // once the model is open.
  QString a, b, big;
  const Case cases[] = {
      {"repeated id",
       [&](const QString &model) {
         // AutoHeader makes the loader add a title element. The opener works from the host's
         // methodology, so the types must be read again before the flag has an effect.
         Exec(QStringLiteral("UPDATE dbModelType SET AutoHeader = 1 WHERE ModelType = 233"));
         ASSERT_EQ(host.methodology.LoadModelTypes(repo->query), 1);
         a = AddObject(model, 11, 100, 100, 128, 80);
         b = AddObject(model, 11, 400, 100, 128, 80);
         // The title carries the id 0, so this row now repeats it.
         Exec(QStringLiteral("UPDATE dbObjectOcc SET ObjectOccID = '0' WHERE ObjectOccID = ?"), {a});
         AddConnector(model, QStringLiteral("0"), b, 51);
         AddConnector(model, b, QStringLiteral("0"), 51);
       },
       [&](TfrmModel &w) {
         // The title and the two stored rows: a repeated id does not drop an element.
         ASSERT_EQ(w.CountObjects(), 3);
         EXPECT_EQ(opener->LoadedConnectors, 2);
         // The first element of the id in control order: the title, made first.
         for (comTCxn *c : w.Connectors()) {
           ASSERT_TRUE(c->cOrigin() && c->cDestiny());
           // The connectors run in opposite directions, so the end with id 0 is the origin of one
           // and the destiny of the other. Either way it must be the title, type 81, and not the
           // stored object of type 11.
           EXPECT_EQ((c->cOrigin()->cObjectOccID == QLatin1String("0") ? c->cOrigin() : c->cDestiny())->cObjOccType,
                     81);
         }
         // The flag belongs to the model type that all cases share. Left on, it would add a title
         // to the next case, which expects exactly two objects.
         Exec(QStringLiteral("UPDATE dbModelType SET AutoHeader = 0 WHERE ModelType = 233"));
         host.methodology.LoadModelTypes(repo->query);
       }},
      {"missing ends",
       [&](const QString &model) {
         a = AddObject(model, 13, 100, 100, 64, 48);
         b = AddObject(model, 11, 300, 100, 128, 80);
         AddConnector(model, a, b, 51);
         // Origin missing, destiny missing, then both missing. The last still counts as one
         // skipped connector, which gives 3 and not 4.
         AddConnector(model, QStringLiteral("S-gone"), b, 51);
         AddConnector(model, a, QStringLiteral("S-gone"), 51);
         AddConnector(model, QStringLiteral("S-x"), QStringLiteral("S-y"), 51);
       },
       [&](TfrmModel &w) {
         EXPECT_EQ(w.CountObjects(), 2);
         // The same opener loaded two connectors in the case before, so the counters must start
         // afresh with each load.
         EXPECT_EQ(opener->LoadedConnectors, 1);
         EXPECT_EQ(opener->SkippedConnectors, 3);
         ASSERT_EQ(w.Connectors().size(), 1u);
         EXPECT_EQ(w.Connectors()[0]->cOrigin(), w.FindObjectByOccId(a));
       }},
      {"long captions",
       [&](const QString &model) {
         big = AddObject(model, 80, 100, 100, 256, 160, 0, QStringLiteral("Texto"));
         Exec(QStringLiteral("UPDATE dbObject SET Description = ? WHERE ObjectID = ?"), {longText, ObjectIdOf(big)});
       },
       [&](TfrmModel &w) {
         comTObj *o = w.FindObjectByOccId(big);
         ASSERT_TRUE(o);
         // Compared inside EXPECT_TRUE so that a failure prints the length instead of the whole
         // text.
         EXPECT_TRUE(o->cDescription == longText) << o->cDescription.size();
         w.Render();
         // The name is a single word, so reaching the capacity shows that this type's caption is
         // made from its description.
         EXPECT_EQ(o->CaptionLineCount(), comTObj::kCaptionLineCapacity);
         // An index equal to the count is one past the last line and must answer with an empty
         // string.
         EXPECT_TRUE(o->CaptionLine(o->CaptionLineCount()).isEmpty());
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A model of its own for each case keeps the rows of one out of the counts of the next.
    const QString model = AddModel(QString::fromLatin1(c.what), 233);
    c.fill(model);
    TfrmModel *w = opener->LoadModelWindow(model, true);
    ASSERT_TRUE(w);
    c.check(*w);
    delete w;
  }
}

TEST_P(ModelLoad, ConnectorValuesFollowTheTypeFlags)
{
  const QString a = AddObject(modelId, 13, 100, 100, 64, 48);
  const QString b = AddObject(modelId, 11, 300, 100, 128, 80);
  const QString d = AddConnector(modelId, a, b, 51);
  TfrmModel *w = opener->LoadModelWindow(modelId, true);
  ASSERT_TRUE(w);
  comTCxn *c = w->FindConnectorByOccId(d);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->cOrigin(), w->FindObjectByOccId(a));
  EXPECT_EQ(c->cDestiny(), w->FindObjectByOccId(b));
  // The first object ends at x 164 and the second starts at 300, so the docks are the two sides
  // that face each other.
  EXPECT_EQ(c->cOriginDock, eDockRightMiddle);
  EXPECT_EQ(c->cDestinyDock, eDockLeftMiddle);
  EXPECT_FALSE(c->cShowIT);
  EXPECT_EQ(c->cValueIT, int(eProjAdherNotDefined));
  // Unlike objects whose z-order was renumbered, a connector read as stored is not marked for
  // saving.
  EXPECT_FALSE(c->cPositionChanged);
  delete w;
}

TEST_P(ModelLoad, UnknownModelOpensNothing)
{
  EXPECT_FALSE(opener->OpenModel(QStringLiteral("M-none"), true));
  EXPECT_FALSE(opener->CurrentModelWindow());
  EXPECT_TRUE(host.Said(QString::fromUtf8("ID de Modelo inválido: M-none")));
  // An empty id is refused in the same way as an unknown one.
  EXPECT_FALSE(opener->OpenModel(QString(), true));
}

TEST_P(ModelLoad, OpeningTheOpenModelKeepsOrReloadsIt)
{
  AddObject(modelId, 13, 100, 100, 64, 48);
  ASSERT_TRUE(opener->OpenModel(modelId, true));
  TfrmModel *first = opener->CurrentModelWindow();
  // A new window could be given the old one's address, so comparing pointers would not prove a
  // reload. QPointer turns null when its object is destroyed.
  QPointer<TfrmModel> guard(first);
  EXPECT_TRUE(opener->OpenModel(modelId, true));
  EXPECT_EQ(opener->CurrentModelWindow(), first);
  // The first open cleared the undo list once. Asking for the open model with true keeps the
  // window and its undo steps, while false below replaces the window and clears them again.
  EXPECT_EQ(host.undoClears, 1);
  EXPECT_TRUE(opener->OpenModel(modelId, false));
  EXPECT_TRUE(guard.isNull());
  EXPECT_EQ(host.undoClears, 2);
}

TEST_P(ModelLoad, TitleOfAModelOwnedByNoObjectIsItsGroup)
{
  Exec(QStringLiteral("UPDATE dbModelType SET AutoHeader = 1 WHERE ModelType = 233"));
  ASSERT_EQ(host.methodology.LoadModelTypes(repo->query), 1);
  TfrmModel *w = opener->LoadModelWindow(modelId, true);
  ASSERT_TRUE(w);
  // The model has no object rows, so the single element is the title the loader made, named and
  // described from the group.
  ASSERT_EQ(w->CountObjects(), 1);
  EXPECT_EQ(w->Objects()[0]->cObjOccType, 81);
  EXPECT_EQ(w->Objects()[0]->cName, QStringLiteral("Grupo"));
  EXPECT_EQ(w->Objects()[0]->cDescription, QStringLiteral("Desc"));
  // The title has no rows: a save passes it by.
  w->Modified = true;
  EXPECT_TRUE(w->SaveLayout());
  delete w;
  Exec(QStringLiteral("UPDATE dbModelType SET AutoHeader = 0 WHERE ModelType = 233"));
}

TEST_P(ModelLoad, CaptionNamesModelTypeAndLevel)
{
  TfrmModel *w = opener->LoadModelWindow(modelId, true);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), QString::fromUtf8("  Modelo de teste   |   Atividades EPC   |   Nível 1   |"));
  w->ModelType = 0;
  // Assigning ModelType does not touch the title bar; the caption has to be rebuilt. With type 0
  // its segment is left out rather than shown empty.
  w->UpdateCaption();
  EXPECT_EQ(w->windowTitle(), QString::fromUtf8("  Modelo de teste   |   Nível 1   |"));
  delete w;
}

TEST_P(ModelLoad, LargeModelsShowThePleaseWaitForm)
{
  // The two sides of the limit: 90 objects load without the form, 91 bring it up.
  for (int objects : {90, 91}) {
    const QString id = AddModel(QStringLiteral("Grande"), 233);
    for (int i = 0; i < objects; ++i)
      AddObject(id, 13, 100 + (i % 10) * 100, 100 + (i / 10) * 100, 64, 48);
    TfrmExecuting &form = opener->ProgressForm();
    // Puts the shared form at maximum 1 and position 0, so values found after the load were set by
    // that load and not by an earlier one.
    form.Start(1, QString());
    form.SetProgress(0);
    TfrmModel *w = opener->LoadModelWindow(id, true);
    ASSERT_TRUE(w);
    // The form counts two steps for each object, so 91 objects give 182. For 90 the comparison
    // must be false, since the form was never started for them.
    EXPECT_EQ(form.Maximum() == 2 * objects, objects == 91);
    EXPECT_EQ(form.Position() == 2 * objects, objects == 91);
    EXPECT_FALSE(form.isVisible());
    delete w;
  }
}

// Runs every TEST_P above once on SQLite and once on MariaDB, so the SQL in these tests has to be
// valid for both.
INSTANTIATE_TEST_SUITE_P(Repos, ModelLoad,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

// A read that fails opens nothing, rather than an empty model a user could
// import into.
TEST(ModelLoadFailure, FailedObjectOrConnectorQueryOpensNothing)
{
  for (const char *table : {"dbObjectOcc", "dbConnectorOcc"}) {
    // Each round renames a table, so each needs a repository of its own; otherwise the second
    // would fail on the first one's damage.
    defaultrepo::DefaultRepository repo(QStringLiteral("modelfail"));
    ASSERT_TRUE(repo.Open(defaultrepo::Backend::Sqlite)) << repo.Error.toStdString();
    FakeHost host;
    host.methodology.LoadModelTypes(repo.query);
    host.methodology.LoadObjectTypes(repo.query);
    const QString model = NewId("M");
    ASSERT_TRUE(DbCreateModelRow(repo.query, model, QStringLiteral("G"), QStringLiteral("0"), QStringLiteral("m"),
                                 233, 1, QString(), host.user, host.machine));
    // The count still works; the join does not.
    ASSERT_GE(SqlExecute(repo.query, table == QLatin1String("dbObjectOcc")
                                         ? QStringLiteral("ALTER TABLE dbObject RENAME TO dbObjectGone")
                                         : QStringLiteral("ALTER TABLE dbConnector RENAME TO dbConnectorGone")),
              0);
    kModelOpener opener(&repo.connection, host);
    // The log is shared by the whole test program. Clearing it ties the last message to this open.
    zorvtest::MessageLog().clear();
    EXPECT_FALSE(opener.OpenModel(model, true));
    EXPECT_FALSE(opener.CurrentModelWindow());
    // Must be fatal, because last() may not be called on an empty list.
    ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
    EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QStringLiteral("ERRO DE LEITURA")));
  }
}

TEST(PleaseWaitForm, StartsWithTheDefaultTitleWhenNoneIsGiven)
{
  TfrmExecuting form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("P L E A S E   W A I T"));
  form.Start(10, QString());
  EXPECT_TRUE(form.Title().startsWith(QStringLiteral("   P O R   F A V O R")));
  form.Start(7, QStringLiteral("Lendo dados"));
  // The text is put in capitals with a space between characters, after three leading spaces. The
  // original space gets one on either side, so the words stand three apart.
  EXPECT_EQ(form.Title(), QStringLiteral("   L E N D O   D A D O S"));
  // A second Start replaces the maximum of 10 and puts the position back to 0, so one form can
  // serve several runs.
  EXPECT_EQ(form.Maximum(), 7);
  EXPECT_EQ(form.Position(), 0);
}

}  // namespace
