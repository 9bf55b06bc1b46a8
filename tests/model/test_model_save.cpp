// Saving: layout columns in model units, connector points with the unused
// ones NULL, the header, one transaction that keeps the marks on failure,
// rows deleted by another user, and zoom without drift.
#include <QSqlError>
#include <QSqlQuery>

#include "modeltestsupport.h"

using namespace modeltest;

namespace {

// The tests change the open window, call its save methods and then read the columns back with SQL,
// so they compare the stored rows and not the window's memory. The helpers below shorten those
// reads.
class ModelSave : public ModelRepoTest {
 protected:
  // Open at zoom 100, scrolled to the canvas' origin.
  TfrmModel *Open() { return OpenAtOrigin(); }
  // A NULL column comes back as 0 here, so an expected 0 does not tell the two apart. Use IsNull
  // where the difference matters.
  int Int(const QString &column, const QString &table, const QString &idColumn, const QString &id)
  {
    return Value(column, table, idColumn, id).toInt();
  }
  int Count(const QString &occ)
  {
    return SqlCountRows(repo->query, QStringLiteral("dbObjectOcc"), {QStringLiteral("ObjectOccID = ?"), {occ}});
  }
  bool IsNull(const QString &column, const QString &id)
  {
    return Value(column, QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"), id).isNull();
  }
};

// Follows one moved object from view pixels to stored columns, with a zoom and a scroll offset
// that both have to be undone.
TEST_P(ModelSave, ObjectLayoutIsStoredInModelUnits)
{
  const QString occ = AddObject(modelId, 13, 100, 100, 64, 48);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  w->ApplyZoom(75);
  w->ScrollTo(30, 0);
  comTObj *o = w->FindObjectByOccId(occ);
  // The view position is turned back into model units by adding the scroll and dividing by the
  // zoom: (150 + 30) / 0.75 = 240 across and (75 + 0) / 0.75 = 100 down.
  o->Left = 150;
  o->Top = 75;
  // The column holds the opposite sense, so false here is stored as 1.
  o->cDisplayName = false;
  w->MarkObjectMoved(*o);
  // SaveLayout leaves a window alone when this is false, whatever marks its objects carry.
  w->Modified = true;
  ASSERT_TRUE(w->SaveLayout());
  const QString t = QStringLiteral("dbObjectOcc"), k = QStringLiteral("ObjectOccID");
  EXPECT_EQ(Int(QStringLiteral("PositionX"), t, k, occ), 240);
  EXPECT_EQ(Int(QStringLiteral("PositionY"), t, k, occ), 100);
  EXPECT_EQ(Int(QStringLiteral("FlagHideName"), t, k, occ), 1);
  // The size must be stored unscaled: 64 units are 48 pixels at zoom 75, and 48 must not reach the
  // row.
  EXPECT_EQ(Int(QStringLiteral("SizeX"), t, k, occ), 64);
  // A successful save clears both the object's mark and the window's, so a second save would have
  // nothing to write.
  EXPECT_FALSE(o->cPositionChanged);
  EXPECT_FALSE(w->Modified);
  EXPECT_TRUE(host.Said(QStringLiteral("Modelo alterado: Modelo de teste")));
}

TEST_P(ModelSave, ConnectorPointsBeyondTheRouteAreNull)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString b = AddObject(modelId, 11, 500, 400, 128, 80);
  const QString c = AddObject(modelId, 11, 500, 100, 128, 80);
  const QString bent = AddConnector(modelId, a, b, 51, 6, 3);
  const QString straight = AddConnector(modelId, a, c, 51, 6, 5);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  w->Render();  // routes are made while drawing
  // Nothing was moved, so the connectors are marked by hand to bring them into the save.
  for (const QString &id : {bent, straight})
    w->FindConnectorByOccId(id)->cPositionChanged = true;
  w->Modified = true;
  ASSERT_TRUE(w->SaveLayout());
  for (const QString &id : {bent, straight}) {
    comTCxn *cx = w->FindConnectorByOccId(id);
    int n = 0;
    std::array<QPoint, comTCxn::kRoutePoints> pts{};
    cx->cReadPoints(n, pts);
    EXPECT_EQ(Int(QStringLiteral("QuantPoints"), QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"), id),
              n);
    for (int k = 1; k <= 6; ++k) {
      // Points 1 and 2 are stored for each connector, the later ones up to the route's count. With
      // n = 4, points 1 to 4 have values while 5 and 6 are NULL; with n = 2, points 3 to 6 are
      // NULL.
      const bool used = k <= 2 || (n >= 3 && k <= n);
      EXPECT_EQ(IsNull(QStringLiteral("Point%1X").arg(k), id), !used) << k << " of " << n;
      if (used) {
        // Route points are in view pixels and the columns in model units, so the expected value
        // goes through the window's own conversion. The array counts from 0 and the columns from
        // 1.
        EXPECT_EQ(Int(QStringLiteral("Point%1X").arg(k), QStringLiteral("dbConnectorOcc"),
                      QStringLiteral("ConnectorOccID"), id),
                  w->ClientToModel(pts[k - 1].x(), pts[k - 1].y()).x());
      }
    }
    EXPECT_EQ(Int(QStringLiteral("DockOrigin"), QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"), id),
              int(eDockRightMiddle));
  }
}

// Sets zoom, scroll and print options, checks the columns they land in, and then reopens the model
// to check that loading reverses the writing.
TEST_P(ModelSave, HeaderIsWrittenAsTheWindowShowsIt)
{
  AddObject(modelId, 11, 100, 100, 128, 80);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  w->ApplyZoom(125);
  w->ScrollTo(400, 0);
  w->PrintScale = 75;
  w->PrintLandscape = false;
  ASSERT_TRUE(w->SaveModelHeader());
  const QString t = QStringLiteral("dbModel"), k = QStringLiteral("ModelID");
  EXPECT_EQ(Int(QStringLiteral("Bench1Value"), t, k, modelId), 125);
  EXPECT_EQ(Int(QStringLiteral("Bench2Value"), t, k, modelId), 400);
  EXPECT_EQ(Int(QStringLiteral("Bench3Value"), t, k, modelId), 0);
  EXPECT_EQ(Int(QStringLiteral("FreeValue01"), t, k, modelId), 75);
  // PrintLandscape was set to false, and the column for that is 1, not 0.
  EXPECT_EQ(Int(QStringLiteral("FreeValue02"), t, k, modelId), 1);
  EXPECT_EQ(Int(QStringLiteral("FlagOpen"), t, k, modelId), 0);
  // Read back as it was written.
  ASSERT_TRUE(opener->SaveAndCloseModel(w, true));
  ASSERT_TRUE(opener->OpenModel(modelId, false));
  TfrmModel *again = opener->CurrentModelWindow();
  EXPECT_EQ(again->Zoom(), 125);
  EXPECT_EQ(again->HorzPosition(), 400);
  EXPECT_FALSE(again->PrintLandscape);
}

// An object is moved and marked, but Modified stays false. SaveLayout must then report success
// without touching the row, which keeps 100 instead of 140.
TEST_P(ModelSave, UnmodifiedWindowWritesNothing)
{
  const QString occ = AddObject(modelId, 11, 100, 100, 128, 80);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  w->FindObjectByOccId(occ)->Left += 40;
  w->FindObjectByOccId(occ)->cPositionChanged = true;
  // Opening the model may already have reported something, so the list is emptied to leave just
  // what the save says.
  host.statuses.clear();
  ASSERT_TRUE(w->SaveLayout());
  EXPECT_TRUE(host.statuses.isEmpty());
  EXPECT_EQ(Int(QStringLiteral("PositionX"), QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), occ), 100);
}

// One of two updates is refused by the database itself, which makes the failure real on both
// backends. The test then follows the marks through the failure, a refused change of model and a
// successful retry.
TEST_P(ModelSave, FailedStatementRollsBackAndKeepsTheMarks)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString b = AddObject(modelId, 11, 400, 100, 128, 80);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  QSqlQuery raw(repo->connection.Database());
  // A trigger left behind by an interrupted run would make the creation below fail.
  raw.exec(QStringLiteral("DROP TRIGGER IF EXISTS zorv_refuse"));
  // SQLite refuses with RAISE and MariaDB with SIGNAL, hence two texts. The id is pasted into them
  // because a trigger body cannot hold a bound parameter. The condition names b, so the update of
  // a is accepted.
  const bool made = Sqlite() ? raw.exec(QStringLiteral("CREATE TRIGGER zorv_refuse BEFORE UPDATE ON dbObjectOcc WHEN "
                                                       "NEW.ObjectOccID = '") +
                                        b + QStringLiteral("' BEGIN SELECT RAISE(ABORT, 'refused'); END"))
                             : raw.exec(QStringLiteral("CREATE TRIGGER zorv_refuse BEFORE UPDATE ON dbObjectOcc FOR "
                                                       "EACH ROW BEGIN IF NEW.ObjectOccID = '") +
                                        b + QStringLiteral("' THEN SIGNAL SQLSTATE '45000'; END IF; END"));
  ASSERT_TRUE(made) << raw.lastError().text().toStdString();
  for (const QString &id : {a, b}) {
    comTObj *o = w->FindObjectByOccId(id);
    o->Left += 64;
    w->MarkObjectMoved(*o);
  }
  w->Modified = true;
  EXPECT_FALSE(w->SaveLayout());
  EXPECT_TRUE(w->Modified);
  EXPECT_TRUE(w->FindObjectByOccId(a)->cPositionChanged);
  EXPECT_TRUE(w->FindObjectByOccId(b)->cPositionChanged);
  // The update of a is allowed by the trigger, yet its row must still hold 100, because both
  // updates belong to one transaction.
  EXPECT_EQ(Int(QStringLiteral("PositionX"), QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), a), 100);
  EXPECT_TRUE(host.Said(QStringLiteral("Falha ao salvar o modelo")));
  // Opening another model keeps this one open and shows the failure.
  const QString other = AddModel(QStringLiteral("Outro"), 233);
  // Emptied so that last() below can be trusted to be the message of this attempt.
  zorvtest::MessageLog().clear();
  const int clears = host.undoClears;
  // Opening saves the current model first. When that fails the call gives up: the same window
  // stays current and the undo list is not cleared.
  EXPECT_FALSE(opener->OpenModel(other, true));
  EXPECT_EQ(opener->CurrentModelWindow(), w);
  EXPECT_EQ(host.undoClears, clears);
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QStringLiteral("ERRO AO SALVAR")));
  EXPECT_TRUE(repo->connection.Connected());
  raw.exec(QStringLiteral("DROP TRIGGER zorv_refuse"));
  // Nothing is marked again before this retry. It can write 100 + 64 = 164 just because the failed
  // save kept the marks.
  EXPECT_TRUE(w->SaveLayout());
  EXPECT_EQ(Int(QStringLiteral("PositionX"), QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), a), 164);
  EXPECT_TRUE(opener->OpenModel(other, true));
}

// An update that finds no row is not a failure: the save succeeds, the other object is stored and
// the user is told. The mark on the lost object is cleared too, so that it is not tried again at
// each save.
TEST_P(ModelSave, RowDeletedByAnotherUserIsReportedAndUnmarked)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString b = AddObject(modelId, 11, 400, 100, 128, 80);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  // Deleted after opening, so the window still holds an object whose row is gone.
  Exec(QStringLiteral("DELETE FROM dbObjectOcc WHERE ObjectOccID = ?"), {b});
  for (const QString &id : {a, b}) {
    comTObj *o = w->FindObjectByOccId(id);
    o->Left += 64;
    w->MarkObjectMoved(*o);
  }
  w->Modified = true;
  EXPECT_TRUE(w->SaveLayout());
  EXPECT_FALSE(w->FindObjectByOccId(b)->cPositionChanged);
  EXPECT_TRUE(host.Said(QString::fromUtf8("apagados por outro usuário")));
  EXPECT_EQ(Int(QStringLiteral("PositionX"), QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), a), 164);
}

TEST_P(ModelSave, RowsDeletedByAnotherUserAreToldAmongManySaved)
{
  // Many rows to a statement on a server: the missing ones are still found one by one.
  std::vector<QString> occs, cxns;
  for (int i = 0; i < 12; ++i)
    occs.push_back(AddObject(modelId, 11, 100 + 200 * i, 100, 128, 80, i + 1));
  // Twelve objects in a row give eleven connectors, with cxns[i] joining occs[i] and occs[i + 1].
  for (int i = 0; i + 1 < 12; ++i)
    cxns.push_back(AddConnector(modelId, occs[std::size_t(i)], occs[std::size_t(i) + 1], 51));
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  w->Render();
  Exec(QStringLiteral("DELETE FROM dbObjectOcc WHERE ObjectOccID = ?"), {occs[5]});
  // This connector joins objects 8 and 9, so its loss is separate from that of object 5. The
  // message must count both, giving 2.
  Exec(QStringLiteral("DELETE FROM dbConnectorOcc WHERE ConnectorOccID = ?"), {cxns[8]});
  for (const QString &id : occs) {
    comTObj *o = w->FindObjectByOccId(id);
    o->Top += 64;
    // No connector is marked by hand, yet the lost one is counted and the others are compared
    // below. Moving the ends must therefore bring their connectors into the save.
    w->MarkObjectMoved(*o);
  }
  w->Modified = true;
  EXPECT_TRUE(w->SaveLayout());
  EXPECT_TRUE(host.Said(QString::fromUtf8("Elementos apagados por outro usuário não foram salvos: 2")));
  for (const QString &id : occs) {
    EXPECT_FALSE(w->FindObjectByOccId(id)->cPositionChanged);
    if (id != occs[5]) {
      EXPECT_EQ(Int(QStringLiteral("PositionY"), QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), id), 164);
    }
  }
  // The save must not bring the deleted row back.
  EXPECT_EQ(Count(occs[5]), 0);
  for (const QString &id : cxns) {
    EXPECT_FALSE(w->FindConnectorByOccId(id)->cPositionChanged);
    if (id == cxns[8])
      continue;
    // The route between the moved ends, as the window routes it when it
    // next draws the connector.
    int n = 0;
    std::array<QPoint, comTCxn::kRoutePoints> pts{};
    comTCxn *c = w->FindConnectorByOccId(id);
    // Recomputes the route from the moved ends before the points are read, otherwise the
    // comparison would use the route from the earlier Render.
    c->FCalcFrame(QPoint(0, 0), false);
    c->cReadPoints(n, pts);
    EXPECT_EQ(Int(QStringLiteral("Point2Y"), QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"), id),
              w->ClientToModel(pts[1].x(), pts[1].y()).y());
  }
  EXPECT_EQ(SqlCountRows(repo->query, QStringLiteral("dbConnectorOcc"), {QStringLiteral("ConnectorOccID = ?"), {cxns[8]}}),
            0);
  EXPECT_FALSE(w->Modified);
}

// Positions must come from the model units at each zoom and not from the previous pixels. The
// first object shows why: 101 at zoom 25 is 25.25, rounded to 25, and scaling that back would give
// 100.
TEST_P(ModelSave, ZoomNeverDrifts)
{
  std::vector<QString> occs;
  for (int i = 0; i < 12; ++i)
    occs.push_back(AddObject(modelId, 11, 101 + i * 173, 37 + i * 97, 128, 80));
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  ASSERT_EQ(w->Zoom(), 100);
  w->ScrollTo(40, 24);
  std::vector<QPoint> before;
  for (const QString &id : occs)
    before.push_back(QPoint(w->FindObjectByOccId(id)->Left, w->FindObjectByOccId(id)->Top));
  // The list ends at 100, the zoom at which the positions were noted, so the pixels can be
  // compared directly.
  for (int zoom : {25, 200, 75, 150, 100})
    ASSERT_TRUE(w->ApplyZoom(zoom));
  // Left and Top depend on the scroll offset, so the view must be back where the first positions
  // were read.
  w->ScrollTo(40, 24);
  for (std::size_t i = 0; i < occs.size(); ++i) {
    comTObj *o = w->FindObjectByOccId(occs[i]);
    EXPECT_EQ(QPoint(o->Left, o->Top), before[i]) << i;
    EXPECT_EQ(o->Width, 128);
  }
}

// Rows are read right after each creation, before any SaveLayout, to show that creating writes to
// the repository by itself.
TEST_P(ModelSave, CreatedElementsAreRowsAtOnce)
{
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  // The quote, backslash and percent sign have special meaning in SQL text, so the name must come
  // back unchanged.
  comTObj *a = w->CreateObject(11, 11, QPoint(10, 10), QStringLiteral("O'Brien \\ 100%"), QString(), QString(), 0, 0,
                               0, TfrmModel::kTypeColor, 0);
  ASSERT_TRUE(a);
  EXPECT_EQ(w->ObjectModelPosition(*a), QPoint(36, 36));
  EXPECT_EQ(Value(QStringLiteral("Name"), QStringLiteral("dbObject"), QStringLiteral("ObjectID"), a->cObjectID)
                .toString(),
            QStringLiteral("O'Brien \\ 100%"));
  EXPECT_EQ(a->cZOrder, 3001);
  // A second occurrence of the same object takes its name from it. An object id that does not
  // exist gives a null pointer instead, as checked below.
  comTObj *b = w->CreateOccurrence(a->cObjectID, 11, QPoint(400, 300), 0, 0, 0, TfrmModel::kTypeColor, 0);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->cName, a->cName);
  EXPECT_FALSE(w->CreateOccurrence(QStringLiteral("O-none"), 11, QPoint(400, 300), 0, 0, 0, 0, 0));
  comTCxn *c = w->CreateConnector(a, eDockCenter, b, eDockCenter, 51, QString(), -1, ePathTypeSimple, false, 0);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->cHotSpotPercent(), 50);
  EXPECT_EQ(Int(QStringLiteral("DockOrigin"), QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"),
                c->cConnectorOccID),
            13);
  // The dock column is read twice, once as creation wrote it and once after the save, which must
  // leave the value of eDockCenter.
  ASSERT_TRUE(w->SaveLayout());
  EXPECT_EQ(Int(QStringLiteral("DockOrigin"), QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"),
                c->cConnectorOccID),
            int(eDockCenter));
  comTCxn *d = w->CreateConnector(a, eDockCenter, b, eDock(3), 51, QString(), -1, ePathTypeSimple, false, 0);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->cHotSpotPercent(), 5);
}

// The dropped occurrence takes over the target's place and its connector, and the target's row
// disappears. Two refused calls come first and must leave the pair usable for the accepted one.
TEST_P(ModelSave, DroppedOccurrenceReplacesTheTargetKeepingItsConnectors)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString target = AddObject(modelId, 11, 400, 100, 128, 80);
  const QString dropped = AddObject(modelId, 11, 700, 300, 128, 80);
  const QString other = AddObject(modelId, 13, 700, 100, 128, 80);
  const QString cx = AddConnector(modelId, a, target, 51, 6, 5);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  comTObj *t = w->FindObjectByOccId(target), *d = w->FindObjectByOccId(dropped);
  // Here the types differ, 11 against 13. The next call has matching types but passes 1 instead of
  // 2, and is refused as well.
  EXPECT_FALSE(w->ReplaceByDroppedOccurrence(d, w->FindObjectByOccId(other), 2));
  EXPECT_FALSE(w->ReplaceByDroppedOccurrence(d, t, 1));
  // Noted beforehand, because t no longer belongs to the window after the replacement and must not
  // be used then.
  const QPoint place = w->ObjectModelPosition(*t);
  ASSERT_TRUE(w->ReplaceByDroppedOccurrence(d, t, 2));
  EXPECT_FALSE(w->FindObjectByOccId(target));
  EXPECT_EQ(w->ObjectModelPosition(*d), place);
  comTCxn *c = w->FindConnectorByOccId(cx);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->cDestiny(), d);
  // The connector keeps the dock it had on the target, 5, although its end is now another object.
  EXPECT_EQ(c->cDestinyDock, eDockLeftMiddle);
  EXPECT_EQ(Value(QStringLiteral("ObjectOccIDDestiny"), QStringLiteral("dbConnectorOcc"),
                  QStringLiteral("ConnectorOccID"), cx)
                .toString(),
            dropped);
  EXPECT_EQ(Count(target), 0);
  EXPECT_TRUE(w->GetDisplayNameOfOtherOccurrences(d->cObjectID, d->cObjectOccID));
}

INSTANTIATE_TEST_SUITE_P(Repos, ModelSave,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
