// What a repaint of unchanged elements keeps (identifiers, titles, the
// margins of captions, connector names and connector routes) draws the very
// pixels of a paint that measures, shapes and routes everything afresh, and
// is dropped when what it was made from changes.
#include "comtcxn.h"
#include "comtobj.h"
#include "kepttext.h"
#include "modeltestsupport.h"

using namespace modeltest;

namespace {

void KeepAll(bool kept)
{
  SetCaptionGlyphsKept(kept);
  SetConnectorRoutesKept(kept);
}

class ModelKeptPaintTest : public ModelRepoTest {
 protected:
  void TearDown() override
  {
    KeepAll(true);
    ModelRepoTest::TearDown();
  }

  // A render from what was kept (after a render that keeps it, when warm;
  // else from what the last renders kept, whatever changed since), against
  // a render that keeps nothing; the kept paths must really be taken.
  int DifferingPixels(TfrmModel &w, const QString &where, long minTexts, long minRoutes, bool warm = true)
  {
    KeepAll(true);
    if (warm)
      w.Render();
    const long texts = KeptTextLinesDrawn(), widths = KeptTextWidthsReused(), routes = ConnectorRoutesReused();
    const QImage kept = w.Render();
    EXPECT_GE(KeptTextLinesDrawn() - texts, minTexts) << where.toStdString();
    EXPECT_GE(KeptTextWidthsReused() - widths, 1) << where.toStdString();
    EXPECT_GE(ConnectorRoutesReused() - routes, minRoutes) << where.toStdString();
    KeepAll(false);
    const QImage fresh = w.Render();
    KeepAll(true);
    EXPECT_EQ(kept.size(), fresh.size()) << where.toStdString();
    const int differing = zorvtest::DifferingPixels(kept, fresh);
    if (differing < 0)
      return -1;
    if (differing && Sqlite()) {
      SaveScreenshot(kept, QStringLiteral("keptpaint_kept"));
      SaveScreenshot(fresh, QStringLiteral("keptpaint_fresh"));
    }
    return differing;
  }

  // A connector type of the methodology with the arrows asked for.
  static std::uint8_t TypeWithArrows(comTCxn &c, bool origin, bool destiny)
  {
    const std::uint8_t was = c.cConnectorType;
    for (int t = 1; t < 256; ++t) {
      c.SetcConnectorType(std::uint8_t(t));
      if (c.cOriginArrow() == origin && c.cDestinyArrow() == destiny) {
        c.SetcConnectorType(was);
        return std::uint8_t(t);
      }
    }
    c.SetcConnectorType(was);
    return 0;
  }
};

TEST_P(ModelKeptPaintTest, KeptTextsAndRoutesDrawThePixelsOfAFreshPaint)
{
  const QString t1 = AddObject(modelId, 191, 20, 30, 120, 70, 0, QStringLiteral("Ação de fiscalização"));
  const QString t2 = AddObject(modelId, 191, 200, 30, 120, 70, 0, QStringLiteral("Aprovação\r\nÊxito à vista"));
  const QString t3 = AddObject(modelId, 191, 20, 160, 120, 90, 0,
                               QStringLiteral("Conferir a documentação fiscal recebida do fornecedor antes de "
                                              "lançar a nota"));
  const QString e1 = AddObject(modelId, 160, 220, 170, 40, 40, 0, QStringLiteral("Início às 9h"));
  const QString text = AddObject(modelId, 191, 380, 30, 160, 80, 0,
                                 QStringLiteral("Nota de revisão\r\nsegunda linha çã"), 80);
  const QString title = AddObject(modelId, 191, 380, 200, 200, 80, 0,
                                  QStringLiteral("Título do modelo\r\nSubtítulo ç"), 81);
  // A pool and a lane: their captions are turned.
  AddObject(modelId, 145, 20, 300, 600, 200, 0, QStringLiteral("Empresa çã"), -1, 48);
  AddObject(modelId, 146, 68, 300, 552, 100, 0, QStringLiteral("Atendimento\r\nÁrea"), -1, 48);
  const QString c12 = AddConnector(modelId, t1, t2, 51, 6, 5, QStringLiteral("Envia — “crítico”"));
  const QString c13 = AddConnector(modelId, t1, t3, 51, 4, 3);
  const QString c2e = AddConnector(modelId, t2, e1, 51, 4, 3, QStringLiteral("Sim"));
  const QString c3e = AddConnector(modelId, t3, e1, 51, 6, 0, QStringLiteral("Fim\r\nção"));
  TfrmModel *w = OpenAtOrigin(true);
  ASSERT_TRUE(w);
  w->resize(1600, 1000);
  comTObj *o1 = w->FindObjectByOccId(t1), *o2 = w->FindObjectByOccId(t2), *o3 = w->FindObjectByOccId(t3);
  ASSERT_TRUE(o1 && o2 && o3 && w->FindObjectByOccId(e1) && w->FindObjectByOccId(text) &&
              w->FindObjectByOccId(title));
  o1->cIdentifier = QStringLiteral("A-1");
  o2->cIdentifier = QStringLiteral("Ção-2");
  o2->cFontBold = false;
  o2->cFontItalic = true;
  o2->FSetcFontName(QStringLiteral("Arial"));
  o3->cIdentifier = QStringLiteral("X");
  o3->FSetcFontName(QStringLiteral("Times"));
  comTCxn *x12 = w->FindConnectorByOccId(c12), *x13 = w->FindConnectorByOccId(c13),
          *x2e = w->FindConnectorByOccId(c2e), *x3e = w->FindConnectorByOccId(c3e);
  ASSERT_TRUE(x12 && x13 && x2e && x3e);
  // Each kind of arrow the methodology has.
  const std::uint8_t toDestiny = TypeWithArrows(*x12, false, true);
  ASSERT_TRUE(toDestiny);
  std::uint8_t toOrigin = TypeWithArrows(*x12, true, false), both = TypeWithArrows(*x12, true, true);
  if (!toOrigin)
    toOrigin = both ? both : toDestiny;
  if (!both)
    both = toOrigin;
  x12->SetcConnectorType(toDestiny);
  x13->SetcConnectorType(toOrigin);
  x2e->SetcConnectorType(both);
  x3e->SetcConnectorType(both);
  x12->SetcFontStyle(1);
  x2e->SetcFontStyle(2);  // underlined: drawn by the canvas
  x2e->SetcSelected(true);
  x3e->SetcSelected(true);
  x3e->cHotSpotVisible = true;
  w->FindObjectByOccId(text)->FSetcSelected(true);

  for (int zoom : {75, 100, 150, 500, 700}) {
    w->ApplyZoom(zoom);
    w->ScrollTo(0, 0);
    const bool all = zoom <= 150;
    EXPECT_EQ(DifferingPixels(*w, QStringLiteral("zoom %1").arg(zoom), all ? 8 : 1, all ? 4 : 1), 0) << zoom;
  }
  // Each change after the texts and routes were kept draws what it changed.
  w->ApplyZoom(100);
  w->ScrollTo(0, 0);
  EXPECT_EQ(DifferingPixels(*w, QStringLiteral("zoom 100 again"), 8, 4), 0);
  o1->cIdentifier = QStringLiteral("B-22");
  x12->cName = QStringLiteral("Devolve à área");
  EXPECT_EQ(DifferingPixels(*w, QStringLiteral("changed texts"), 8, 4, false), 0);
  o2->cFontItalic = false;
  x12->SetcFontStyle(0);
  x12->SetcFontName(QStringLiteral("Times"));
  EXPECT_EQ(DifferingPixels(*w, QStringLiteral("changed fonts"), 8, 4, false), 0);
  o2->Left += 40;
  o2->Top += 25;
  EXPECT_EQ(DifferingPixels(*w, QStringLiteral("moved end"), 8, 4, false), 0);
  o3->Height += 30;
  EXPECT_EQ(DifferingPixels(*w, QStringLiteral("resized end"), 8, 4, false), 0);
  x13->cOriginDock = eDockBottomLeft;
  x12->cDestinyDock = eDockTopCenter;
  EXPECT_EQ(DifferingPixels(*w, QStringLiteral("moved docks"), 8, 4, false), 0);
  x12->SetcHotSpotPercent(20);
  x12->SetcNamePosition(10);
  EXPECT_EQ(DifferingPixels(*w, QStringLiteral("moved hot spot and name"), 8, 4, false), 0);
  w->ApplyZoom(200);
  w->ScrollTo(0, 0);
  EXPECT_EQ(DifferingPixels(*w, QStringLiteral("zoom 200 after the changes"), 4, 2), 0);
  if (Sqlite())
    SaveScreenshot(w->Render(), QStringLiteral("keptpaint"));
}

INSTANTIATE_TEST_SUITE_P(Repos, ModelKeptPaintTest,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
