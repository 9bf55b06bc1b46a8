// The kept element index: paints culled through it show the very pixels of a
// full paint, its answers match a fresh scan after every kind of edit, and
// hit tests through it pick what a scan of every element picks.
#include <functional>
#include <random>

#include "modelelementindex.h"
#include "modeltestsupport.h"

using namespace modeltest;

namespace {

// The tests share one random but repeatable model and two checks: one compares pixels painted with
// the element index on and off, the other has the window compare the index's answers with a scan.
// Model building only stores rows, so each test calls BuildBusyModel before it opens the window
// and looks elements up by the ids kept here.
class ModelElementIndexTest : public ModelRepoTest {
 protected:
  // A busy model: a pool with two lanes, a field of overlapping tasks and
  // events, a start event far right whose long caption spills left, and
  // connectors, one of them between two objects far apart on either side.
  void BuildBusyModel()
  {
    pool = AddObject(modelId, 145, 40, 40, 1800, 700, 0, QStringLiteral("Empresa"), -1, 48);
    // The lanes fit inside the pool: they start at 88 = 40 + 48, are 1752 = 1800 - 48 wide, and
    // two heights of 350 fill its 700, the second from 390 = 40 + 350.
    AddObject(modelId, 146, 88, 40, 1752, 350, 0, QStringLiteral("Atendimento"), -1, 48);
    AddObject(modelId, 146, 88, 390, 1752, 350, 0, QStringLiteral("Financeiro"), -1, 48);
    // The fixed seed repeats the same number sequence on each run, so a view that fails can be
    // painted again.
    std::mt19937 random(45);
    for (int i = 0; i < 60; ++i) {
      // The test for 5 comes before the one for 7, so i = 35 gives type 160, not 154. The tests
      // below pick elements by this index: occs[3], occs[8] and occs[11] are type 191, while
      // occs[0], occs[5], occs[10] and occs[20] are type 160.
      const int type = i % 5 == 0 ? 160 : i % 7 == 0 ? 154 : 191;
      const int w = type == 191 ? 192 : 64, h = type == 191 ? 112 : 64;
      occs << AddObject(modelId, type, 150 + int(random() % 2600), 100 + int(random() % 2000), w, h, int(i % 4),
                        QStringLiteral("Tarefa %1").arg(i));
    }
    // Both ends are drawn from the same list, so a connector may start and end on one object; a
    // test that needs two different ends must look for them. The docks run from 3 to 6, and each
    // third connector, from i = 0, has a name.
    for (int i = 0; i < 40; ++i)
      AddConnector(modelId, occs[int(random() % occs.size())], occs[int(random() % occs.size())], 51,
                   3 + int(random() % 4), 3 + int(random() % 4), i % 3 ? QString() : QStringLiteral("Sim"));
    wide = AddObject(modelId, 160, 1500, 300, 64, 64, 0, QString(70, QLatin1Char('W')));
    // The gap between the two runs from 60 + 192 = 252 to 3600, so a view can lie between them
    // with neither object in it and only the line passing through.
    const QString west = AddObject(modelId, 191, 60, 2600, 192, 112, 0, QStringLiteral("Oeste"));
    const QString east = AddObject(modelId, 191, 3600, 2600, 192, 112, 0, QStringLiteral("Leste"));
    across = AddConnector(modelId, west, east, 51, 6, 5, QStringLiteral("De ponta a ponta"));
  }

  // The same view painted through the index and fully, without culling.
  void ExpectSamePixels(TfrmModel &w, const QString &where)
  {
    // Both paints are of the same state, with only the switch changed between them. The index is
    // turned on again before the checks, as a failed ASSERT leaves this helper at once and the
    // caller goes on painting.
    w.SetElementIndexUsed(true);
    const QImage culled = w.Render();
    w.SetElementIndexUsed(false);
    const QImage full = w.Render();
    w.SetElementIndexUsed(true);
    // The pixels are compared only once the sizes agree. The ASSERT ends this helper alone, not
    // the test that called it.
    ASSERT_EQ(culled.size(), full.size()) << where.toStdString();
    const int differing = zorvtest::DifferingPixels(culled, full);
    EXPECT_EQ(differing, 0) << where.toStdString();
    if (differing && Sqlite()) {
      SaveScreenshot(culled, QStringLiteral("elementindex_culled"));
      SaveScreenshot(full, QStringLiteral("elementindex_full"));
    }
  }

  void ExpectIndexAsScan(TfrmModel &w, const QString &after)
  {
    const QSize client = w.viewport()->size();
    // The areas are the whole view, one wholly above and left of it, a single pixel, one from
    // -5000 to 14999 each way that takes in far more than the view, and a strip across the right
    // edge with 10 of its 40 columns inside.
    for (const QRect &r : {QRect(QPoint(0, 0), client), QRect(-400, -300, 300, 200), QRect(200, 150, 1, 1),
                           QRect(-5000, -5000, 20000, 20000), QRect(client.width() - 10, 20, 40, 600)})
      EXPECT_EQ(w.CheckElementIndex(r), QString()) << after.toStdString();
  }

  // Occurrence ids filled in by BuildBusyModel, to be looked up in the open window; they hold no
  // pointers, so they do not depend on an element's lifetime.
  QString pool, wide, across;
  // In the order of the loop that made them, so occs[i] is the object named "Tarefa i" and its
  // type follows from i.
  QStringList occs;
};

// Fifteen views, three zooms by five scroll places, are each painted twice. The draw log then
// shows that two elements whose boxes lie outside the view are still drawn, which equal pixels
// alone would not tell.
TEST_P(ModelElementIndexTest, CulledPaintsShowThePixelsOfAFullPaint)
{
  BuildBusyModel();
  TfrmModel *w = OpenAtOrigin(true);
  ASSERT_TRUE(w);
  w->resize(900, 600);
  // Selection handles and marks stick out of their boxes.
  w->FindObjectByOccId(occs[3])->FSetcSelected(true);
  w->FindObjectByOccId(occs[3])->cFirstSelected = true;
  w->FindObjectByOccId(occs[8])->FSetcSelected(true);
  w->FindConnectorByOccId(across)->SetcSelected(true);
  for (int zoom : {100, 50, 200}) {
    w->ApplyZoom(zoom);
    for (QPoint scroll : {QPoint(0, 0), QPoint(700, 200), QPoint(1000, 2300), QPoint(250, 2100),
                          QPoint(1800, 900)}) {
      // The scroll places are given for zoom 100 and scaled, so each zoom looks at the same part
      // of the model: 700,200 becomes 350,100 at zoom 50 and 1400,400 at zoom 200.
      const QPoint at = scroll * zoom / 100;
      w->ScrollTo(at.x(), at.y());
      ExpectSamePixels(*w, QStringLiteral("zoom %1 at %2,%3").arg(zoom).arg(at.x()).arg(at.y()));
    }
  }
  // The caption of the start event beyond the right edge reaches into view,
  // and so does the line between two objects on either side of it.
  w->ApplyZoom(100);
  comTObj *caption = w->FindObjectByOccId(wide);
  // Left and Top are client positions, so adding the scroll position gives a place that does not
  // depend on the scroll. Less 1000 and 200, the object's corner lands at client 1000,200, right
  // of a window 900 wide.
  w->ScrollTo(caption->Left + w->HorzPosition() - 1000, caption->Top + w->VertPosition() - 200);
  // If the scroll had stopped short, the object would be in view and the log check below would
  // prove nothing about its caption.
  ASSERT_GT(caption->Left, w->viewport()->width());
  std::vector<QString> log;
  w->SetDrawLog(&log);
  w->Render();
  EXPECT_NE(std::find(log.begin(), log.end(), wide), log.end());
  comTCxn *line = w->FindConnectorByOccId(across);
  // This puts the origin's left edge at client x -1200 and its top at 300. The two asserts then
  // make sure that one end lies wholly left of the view and the other wholly right, so that only
  // the line can bring the connector into it.
  w->ScrollTo(line->cOrigin()->Left + w->HorzPosition() + 1200, line->cOrigin()->Top + w->VertPosition() - 300);
  ASSERT_LT(line->cOrigin()->Left + line->cOrigin()->Width, 0);
  ASSERT_GT(line->cDestiny()->Left, w->viewport()->width());
  w->Render();
  // The log is a local vector that the window reaches through a pointer, so it is taken away
  // before the vector goes and before the paints of the last comparison.
  w->SetDrawLog(nullptr);
  EXPECT_NE(std::find(log.begin(), log.end(), across), log.end());
  ExpectSamePixels(*w, QStringLiteral("line across the view"));
}

// Each step makes one kind of edit, checks the index against a scan, then paints so that the next
// edit starts from an index brought up to date. Some edits go through the window's methods, others
// write the fields directly, where no call tells the window of the change.
TEST_P(ModelElementIndexTest, TheKeptIndexAnswersAsAFreshScanAfterEachEdit)
{
  BuildBusyModel();
  TfrmModel *w = OpenAtOrigin(true);
  ASSERT_TRUE(w);
  // The first paint brings the index up to date, so the edits that follow have kept answers to
  // make stale.
  w->Render();
  ExpectIndexAsScan(*w, QStringLiteral("open"));
  comTObj *a = w->FindObjectByOccId(occs[0]);
  a->Left += 530;
  a->Top += 410;
  // An object hit test first brings only the objects up to date; the
  // connectors of the moved object must still follow it afterwards.
  w->FindObjectAt(nullptr, a->Left + 5, a->Top + 5);
  ExpectIndexAsScan(*w, QStringLiteral("move"));
  w->Render();
  a->cResize(400, 300, 0);
  ExpectIndexAsScan(*w, QStringLiteral("resize"));
  w->Render();
  comTObj *made = w->CreateObject(191, 191, QPoint(300, 200), QStringLiteral("Nova"), QString(), QString(), 0, 0,
                                  0, TfrmModel::kTypeColor, 0);
  ASSERT_TRUE(made);
  ExpectIndexAsScan(*w, QStringLiteral("add"));
  w->Render();
  comTObj *gone = w->FindObjectByOccId(occs[5]);
  // Copied while the object still exists, since the restore needs them after the deletion.
  const QString goneId = gone->cObjectID, goneOcc = gone->cObjectOccID, goneName = gone->cName;
  const QPoint goneAt(gone->Left, gone->Top);
  ASSERT_TRUE(w->DeleteObjectOccurrence(gone));
  ExpectIndexAsScan(*w, QStringLiteral("delete"));
  w->Render();
  // The saved place is a client position, so the scroll and zoom it was taken under are passed
  // with it.
  ASSERT_TRUE(w->RestoreObjectOccurrence(goneId, goneOcc, goneName, 191, 191, goneAt.x(), goneAt.y(), 192, 112, 0,
                                         TfrmModel::kTypeColor, w->HorzPosition(), w->VertPosition(), w->Zoom()));
  ExpectIndexAsScan(*w, QStringLiteral("undo"));
  w->Render();
  comTCxn *c = w->FindConnectorByOccId(across);
  ASSERT_TRUE(w->ChangeConnectorEnd(c, 2, made, eDockNotDefined, false));
  ExpectIndexAsScan(*w, QStringLiteral("connector end"));
  w->Render();
  ASSERT_TRUE(w->BringObjectToFront(w->FindObjectByOccId(occs[9]), true));
  ExpectIndexAsScan(*w, QStringLiteral("restack"));
  w->Render();
  // This object is of type 160, like the start event whose caption spills out of its box, so a
  // longer name can widen its reach while Left, Top, Width and Height stay as they are.
  w->FindObjectByOccId(occs[10])->cName = QString(300, QLatin1Char('x'));
  ExpectIndexAsScan(*w, QStringLiteral("caption"));
  w->Render();
  // Every field a reach is made of, set directly as other parts of the
  // program do, one at a time and several before one check.
  comTObj *b = w->FindObjectByOccId(occs[11]);
  // The edits hold references to b, c and w and run twice, first one by one and then all together.
  // On the second run the relative ones add up, so the width grows by 140 in all, while the
  // absolute ones write their value again. Their order matters: each change of type that is undone
  // must come before the edit that undoes it.
  const std::vector<std::pair<QString, std::function<void()>>> edits{
      {QStringLiteral("width"), [&] { b->Width += 70; }},
      {QStringLiteral("height"), [&] { b->Height += 45; }},
      {QStringLiteral("left"), [&] { b->Left -= 333; }},
      {QStringLiteral("top"), [&] { b->Top -= 1; }},
      {QStringLiteral("font size"), [&] { w->FindObjectByOccId(occs[12])->cFontSize = 40; }},
      {QStringLiteral("identifier"), [&] { w->FindObjectByOccId(occs[13])->cIdentifier = QString(90, QLatin1Char('9')); }},
      {QStringLiteral("description of a joined type"),
       [&] {
         b->cObjOccType = 80;
         b->cDescription = QString(150, QLatin1Char('d'));
       }},
      {QStringLiteral("type back"), [&] { b->cObjOccType = 191; }},
      {QStringLiteral("became a lane"), [&] { w->FindObjectByOccId(occs[14])->cObjOccType = 146; }},
      {QStringLiteral("lane back"), [&] { w->FindObjectByOccId(occs[14])->cObjOccType = 191; }},
      {QStringLiteral("connector name position"), [&] { c->SetcNamePosition(10); }},
      {QStringLiteral("connector hot spot"), [&] { c->SetcHotSpotPercent(90); }},
      {QStringLiteral("connector docks"),
       [&] {
         c->cOriginDock = eDock(MiddleDock(4));
         c->cDestinyDock = eDock(MiddleDock(3));
       }},
      {QStringLiteral("connector name"), [&] { c->cName = QString(200, QLatin1Char('n')); }},
      {QStringLiteral("connector flags"), [&] { c->cFlagQuantity = true; }},
      {QStringLiteral("end moved by another"),
       [&] {
         // Nothing in the connector itself is written; its line must follow the object at its end.
         c->cOrigin()->Left += 900;
         c->cOrigin()->Top += 40;
       }},
  };
  // A check after each edit names the one field that was missed; the paint clears the way for the
  // next.
  for (const auto &[what, edit] : edits) {
    edit();
    ExpectIndexAsScan(*w, what);
    w->Render();
  }
  // No paint comes between these edits, so a single update has to take in all of them.
  for (const auto &[what, edit] : edits)
    edit();
  // This hit test updates the objects only. The check after it fails if that made the index forget
  // that the connectors were still to be compared.
  w->FindObjectAt(nullptr, 10, 10);
  ExpectIndexAsScan(*w, QStringLiteral("all edits at once"));
  w->Render();
  w->ApplyZoom(200);
  // Checked before and after the paint, as the answers must hold at the new zoom whether or not a
  // paint has come first.
  ExpectIndexAsScan(*w, QStringLiteral("zoom"));
  w->Render();
  ExpectIndexAsScan(*w, QStringLiteral("zoom, painted"));
  w->ScrollTo(900, 700);
  ExpectIndexAsScan(*w, QStringLiteral("scroll"));
  ExpectSamePixels(*w, QStringLiteral("after the edits"));
}

// A paint after a paint that changed nothing compares no element's fields;
// each field a reach is made of, written in each way the program writes it
// between two paints, makes the next sync compare them again and see it.
TEST_P(ModelElementIndexTest, EveryWriteOfAReachFieldIsSeenBetweenTwoPaints)
{
  // The test counts passes over the elements' fields. A sync makes one pass for the objects and
  // one for the connectors, so a paint after a write adds 2 to FieldPasses, and a paint after no
  // change adds 2 to FieldPassesSkipped.
  BuildBusyModel();
  TfrmModel *w = OpenAtOrigin(true);
  ASSERT_TRUE(w);
  w->Render();
  // The pointer is read again after each write below, so the window must keep this same index
  // through all the paints of the test.
  const ModelElementIndex *index = w->KeptElementIndex();
  ASSERT_TRUE(index);
  const int passes = index->FieldPasses(), skipped = index->FieldPassesSkipped();
  w->Render();
  w->FindObjectAt(nullptr, 10, 10);
  EXPECT_EQ(index->FieldPasses(), passes);
  // The paint skips two passes, objects and connectors, and the object hit test skips one: 2 + 1 =
  // 3.
  EXPECT_EQ(index->FieldPassesSkipped(), skipped + 3);
  // A scroll moves every object's client position.
  w->ScrollTo(40, 30);
  w->Render();
  EXPECT_EQ(index->FieldPasses(), passes + 2);
  ExpectIndexAsScan(*w, QStringLiteral("scrolled"));

  comTObj *b = w->FindObjectByOccId(occs[11]);
  comTObj *other = w->FindObjectByOccId(occs[20]);
  comTCxn *c = nullptr;
  // The loop does not stop at a match, so the last one that fits is taken. It has no name, so the
  // name writes start from empty; its ends differ from each other and from other, so giving it
  // other as its origin is a real change.
  for (const auto &each : w->ConnectorList())
    if (each->cName.isEmpty() && each->cOrigin() && each->cDestiny() && each->cOrigin() != each->cDestiny() &&
        each->cOrigin() != other && each->cDestiny() != other)
      c = each.get();
  ASSERT_TRUE(c);
  // Taken before the writes, because the last of them gives the connector a new origin.
  comTObj *end = c->cOrigin();
  // The order matters. The name grows to 120 + 60 = 180 characters before it is cleared, and the
  // description is written while the type is 80, before the type moves on to 146 and 191. Where
  // the current value is not known, the write picks another one, so that it is a true change: a
  // font size of 44 becomes 45, and any other becomes 44.
  const std::vector<std::pair<const char *, std::function<void()>>> writes{
      {"left =", [&] { b->Left = b->Left + 70; }},
      {"left +=", [&] { b->Left += 11; }},
      {"left -=", [&] { b->Left -= 23; }},
      {"left ++", [&] { ++b->Left; }},
      {"left --", [&] { b->Left--; }},
      {"top =", [&] { b->Top = b->Top - 40; }},
      {"top +=", [&] { b->Top += 9; }},
      {"top ++", [&] { b->Top++; }},
      {"top --", [&] { --b->Top; }},
      {"right (setter)", [&] { b->FSetcRight(b->FGetcRight() + 13); }},
      {"bottom (setter)", [&] { b->FSetcBottom(b->FGetcBottom() - 7); }},
      {"width =", [&] { b->Width = b->Width + 30; }},
      {"width -=", [&] { b->Width -= 12; }},
      {"height +=", [&] { b->Height += 8; }},
      {"height --", [&] { b->Height--; }},
      {"size (setter)", [&] { b->cResize(260, 150, 0); }},
      {"end moved", [&] { end->Left += 140; }},
      {"font size =", [&] { other->cFontSize = other->cFontSize == 44 ? 45 : 44; }},
      {"font size +=", [&] { other->cFontSize += 10; }},
      {"name =", [&] { other->cName = QString(120, QLatin1Char('n')); }},
      {"name +=", [&] { other->cName += QString(60, QLatin1Char('m')); }},
      {"name cleared", [&] { other->cName.clear(); }},
      {"identifier =", [&] { other->cIdentifier = QString(90, QLatin1Char('9')); }},
      {"identifier +=", [&] { other->cIdentifier += QStringLiteral("-12345678901234567890"); }},
      {"identifier cleared", [&] { other->cIdentifier.clear(); }},
      {"type =", [&] { other->cObjOccType = 80; }},
      {"description =", [&] { other->cDescription = QString(150, QLatin1Char('d')); }},
      {"description +=", [&] { other->cDescription += QString(90, QLatin1Char('e')); }},
      {"description cleared", [&] { other->cDescription.clear(); }},
      {"became a lane", [&] { other->cObjOccType = 146; }},
      {"type back", [&] { other->cObjOccType = 191; }},
      {"origin dock =", [&] { c->cOriginDock = eDock(MiddleDock(c->cOriginDock == MiddleDock(3) ? 4 : 3)); }},
      {"destiny dock =", [&] { c->cDestinyDock = eDock(MiddleDock(c->cDestinyDock == MiddleDock(4) ? 5 : 4)); }},
      {"hot spot (setter)", [&] { c->SetcHotSpotPercent(c->cHotSpotPercent() > 50 ? 20 : 80); }},
      {"name position (setter)", [&] { c->SetcNamePosition(c->cNamePosition() == 15 ? 30 : 15); }},
      {"path name position =", [&] { c->Path().NamePosition = c->Path().NamePosition == 85 ? 70 : 85; }},
      {"path type =", [&] { c->Path().PathType = c->Path().PathType == ePathTypeNormal ? ePathTypeSpecial : ePathTypeNormal; }},
      {"path type (setter)", [&] { c->Path().SetPathType(c->Path().PathType == ePathTypeNormal ? ePathTypeSimple : ePathTypeNormal); }},
      {"connector name =", [&] { c->cName = QString(200, QLatin1Char('c')); }},
      {"connector name cleared", [&] { c->cName.clear(); }},
      {"connector name +=", [&] { c->cName += QStringLiteral("Sim"); }},
      // The flags follow the ends' types: each is turned over.
      {"flag IT", [&] { c->cFlagIT = !c->cFlagIT; }},
      {"flag FTE", [&] { c->cFlagFTE = !c->cFlagFTE; }},
      {"flag quantity", [&] { c->cFlagQuantity = !c->cFlagQuantity; }},
      {"flag probability", [&] { c->cFlagProbability = !c->cFlagProbability; }},
      {"flags chained", [&] { c->cFlagIT = c->cFlagFTE = c->cFlagQuantity = c->cFlagProbability = !c->cFlagIT; }},
      {"ends (setter)", [&] { c->cSetConnector(other, eDock(MiddleDock(6)), c->cDestiny(), c->cDestinyDock); }},
  };
  for (const auto &[what, write] : writes) {
    // This paint settles what the last write and its check left over, so the count taken next
    // moves only for the write under test.
    w->Render();
    const int before = index->FieldPasses();
    write();
    w->Render();
    // Two passes are expected even when a single field of one connector was written, as the
    // objects and the connectors are both compared again.
    EXPECT_EQ(index->FieldPasses(), before + 2) << what;
    ExpectIndexAsScan(*w, QString::fromLatin1(what));
  }
  ExpectSamePixels(*w, QStringLiteral("after the writes"));
}

// Known answers come first, on a pile of three tasks. Then a grid of points asks six hit tests
// with the index on and off and expects the same elements.
TEST_P(ModelElementIndexTest, HitTestsPickWhatAScanOfEveryElementPicks)
{
  // Three tasks stacked on one spot and a fourth overlapping them.
  const QString low = AddObject(modelId, 191, 100, 100, 192, 112, 1, QStringLiteral("Baixo"));
  const QString mid = AddObject(modelId, 191, 120, 110, 192, 112, 2, QStringLiteral("Meio"));
  const QString top = AddObject(modelId, 191, 140, 120, 192, 112, 3, QStringLiteral("Topo"));
  const QString side = AddObject(modelId, 191, 300, 160, 192, 112, 0, QStringLiteral("Lado"));
  const QString far = AddObject(modelId, 191, 1400, 900, 192, 112, 0, QStringLiteral("Longe"));
  AddConnector(modelId, low, far, 51, 6, 5);
  AddConnector(modelId, side, far, 51, 4, 3);
  TfrmModel *w = OpenAtOrigin(true);
  ASSERT_TRUE(w);
  w->Render();
  // The corner of top lies 40 right of and 20 below that of low, so 10 further in the point is
  // inside low, mid and top but still left of side: three candidates, of which the topmost must
  // win.
  const QPoint spot(w->FindObjectByOccId(top)->Left + 10, w->FindObjectByOccId(top)->Top + 10);
  EXPECT_EQ(w->FindObjectAt(nullptr, spot.x(), spot.y())->cObjectOccID, top);
  EXPECT_EQ(w->TopmostObjectAt(spot.x(), spot.y())->cObjectOccID, top);
  // The selected task lies under two others, so the search has to pass over both. It stays
  // selected for the grid below, where the selected search then has something to find.
  w->FindObjectByOccId(low)->FSetcSelected(true);
  EXPECT_EQ(w->FindSelectedObjectAt(nullptr, spot.x(), spot.y())->cObjectOccID, low);
  // Steps of 7 give 129 columns by 86 rows, 11094 points at each zoom, over the pile, its edges,
  // the canvas and the connectors.
  for (int zoom : {100, 50}) {
    w->ApplyZoom(zoom);
    w->ScrollTo(0, 0);
    w->Render();
    for (int y = 0; y < 600; y += 7)
      for (int x = 0; x < 900; x += 7) {
        // Plain addresses let objects and the connector share one array, and comparing them asks
        // for the very same element, not one that looks alike.
        std::array<const void *, 6> indexed{}, scanned{};
        for (bool used : {true, false}) {
          // Each point ends with the index off, so it is also off for the paint at zoom 50; the
          // next point turns it on again.
          w->SetElementIndexUsed(used);
          auto &got = used ? indexed : scanned;
          got = {w->FindObjectAt(nullptr, x, y), w->FindSelectedObjectAt(nullptr, x, y),
                 w->FindNonShapeObjectAt(w->FindObjectByOccId(mid), x, y), w->FindObjectOfTypeAt(191, x, y),
                 w->TopmostObjectAt(x, y), w->FindConnectorAt(x, y)};
        }
        // The first difference ends the test, and its message gives the zoom and point to try
        // again.
        ASSERT_EQ(indexed, scanned) << "zoom " << zoom << " at " << x << "," << y;
      }
  }
}

// A new object made where a freed one lay, at its place in the list, is
// compared afresh though it set none of its fields.
TEST(ModelElementIndexUnit, ANewcomerAtAFreedElementsAddressIsComparedAfresh)
{
  // No window or repository is needed: the test owns the lists and calls Sync itself.
  ModelElementIndex::ObjectList objects;
  for (int i = 0; i < 3; ++i) {
    objects.push_back(std::make_unique<comTObj>());
    objects.back()->Left = 900 * (i + 1);
    objects.back()->Top = 700;
  }
  // The list stays empty, yet its pass still counts in the 2 expected at the end.
  const ModelElementIndex::ConnectorList connectors;
  ModelElementIndex index;
  index.Sync(objects, connectors, 100, {});
  index.Sync(objects, connectors, 100, {});
  // The first Sync files the elements without counting a pass and the second finds nothing
  // written, so the count starts from zero.
  ASSERT_EQ(index.FieldPasses(), 0);
  // Giving up ownership and calling the destructor by hand ends the object but keeps its memory,
  // so the new one is built at the same address. Neither the pointer nor its place in the list
  // then tells that the object changed. The reset hands the newcomer back to the list, which frees
  // it as usual.
  comTObj *place = objects[1].release();
  place->~comTObj();
  objects[1].reset(new (place) comTObj);
  index.Sync(objects, connectors, 100, {});
  EXPECT_EQ(index.FieldPasses(), 2);
  // The reach on file must be that of the new object, worked out with the same 100 given to Sync,
  // and not the one left by the old object at 1800,700.
  EXPECT_EQ(index.FiledObjectReach(1), ModelElementIndex::ObjectReach(*objects[1], 100));
}

// The four tests of the fixture run once for each backend, eight runs in all; the unit test above
// is not part of the fixture and runs once.
INSTANTIATE_TEST_SUITE_P(Repos, ModelElementIndexTest,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
