// Painting: a small model of each notation family rendered through the
// paint handler, its draw order probed and its picture written for people
// to look at.
#include <QScrollBar>

#include "modeltestsupport.h"

using namespace modeltest;

namespace {

// Each test writes its model as repository rows, opens it through the opener and renders the
// resulting window, so loading is exercised together with painting. The fixture is parameterised
// by the backend, and the instantiation at the end runs the tests once on each of the two.
class ModelPaint : public ModelRepoTest {
 protected:
  struct Family {
    const char *name;
    unsigned char modelType;
  };
  // Builds the family's model; returns its id. selectedOcc/selectedCxn get
  // one object and one connector to select.
  QString Build(const QString &family, QString &selectedOcc, QString &selectedCxn, QStringList &swimlanes)
  {
    if (family == QLatin1String("epc")) {
      const QString m = AddModel(QStringLiteral("EPC - Pedido"), 233);
      const QString e1 = AddObject(m, 13, 80, 60, 192, 112, 0, QStringLiteral("Pedido recebido"));
      const QString f1 = AddObject(m, 11, 80, 240, 192, 112, 0, QStringLiteral("Conferir pedido"));
      // The rule is centred under the function: 144 + 32 = 176, and 80 + 96 = 176.
      const QString x = AddObject(m, 92, 144, 420, 64, 64);
      const QString e2 = AddObject(m, 13, 0, 560, 192, 112, 0, QStringLiteral("Pedido aceito"));
      const QString e3 = AddObject(m, 13, 240, 560, 192, 112, 0, QStringLiteral("Pedido recusado"));
      const QString org = AddObject(m, 20, 400, 240, 192, 112, 0, QStringLiteral("Vendas"));
      AddConnector(m, e1, f1, 51, 4, 3);
      AddConnector(m, f1, x, 51, 4, 3);
      // The last two numbers are the origin and destiny docks, where 5 is the left middle and 6
      // the right middle. The rule sends its left side to e2 and its right side to e3, so the two
      // branches leave it on opposite sides.
      AddConnector(m, x, e2, 51, 5, 3);
      AddConnector(m, x, e3, 51, 6, 3);
      selectedCxn = AddConnector(m, org, f1, 19, 5, 6);
      selectedOcc = f1;
      return m;
    }
    if (family == QLatin1String("vac")) {
      const QString m = AddModel(QStringLiteral("Cadeia de valor"), 10);
      const QString a = AddObject(m, 5, 40, 120, 288, 112, 0, QStringLiteral("Planejar"));
      const QString b = AddObject(m, 10, 360, 120, 288, 112, 0, QStringLiteral("Vender"));
      const QString c = AddObject(m, 10, 680, 120, 288, 112, 0, QStringLiteral("Entregar"));
      const QString d = AddObject(m, 7, 360, 320, 288, 112, 0, QStringLiteral("Transporte terceirizado"));
      AddConnector(m, a, b, 37, 6, 5);
      selectedCxn = AddConnector(m, b, c, 37, 6, 5);
      // This link leaves the right side of the lower step and enters c from below, unlike the
      // straight ones between neighbours in the row.
      AddConnector(m, d, c, 37, 6, 4);
      selectedOcc = b;
      return m;
    }
    if (family == QLatin1String("fad")) {
      const QString m = AddModel(QStringLiteral("FAD - Conferir pedido"), 21);
      const QString f = AddObject(m, 11, 340, 240, 192, 112, 0, QStringLiteral("Conferir pedido"));
      const QString org = AddObject(m, 20, 40, 80, 192, 112, 0, QStringLiteral("Vendas"));
      const QString role = AddObject(m, 23, 40, 400, 192, 112, 0, QStringLiteral("Analista"));
      const QString sys = AddObject(m, 30, 640, 80, 192, 112, 0, QStringLiteral("ERP"));
      const QString doc = AddObject(m, 52, 640, 400, 192, 112, 0, QStringLiteral("Pedido"));
      // The elements left of the function leave at dock 6 and enter it at 5. Those on its right do
      // the reverse, so the links run towards the middle without crossing the function.
      AddConnector(m, org, f, 19, 6, 5);
      AddConnector(m, role, f, 19, 6, 5);
      AddConnector(m, sys, f, 8, 5, 6);
      selectedCxn = AddConnector(m, doc, f, 31, 5, 6);
      selectedOcc = doc;
      return m;
    }
    if (family == QLatin1String("org")) {
      const QString m = AddModel(QStringLiteral("Organograma"), 40);
      const QString top = AddObject(m, 20, 320, 40, 192, 112, 0, QStringLiteral("Diretoria"));
      const QString u1 = AddObject(m, 20, 80, 240, 192, 112, 0, QStringLiteral("Vendas"));
      const QString u2 = AddObject(m, 20, 560, 240, 192, 112, 0, QStringLiteral("Finanças"));
      const QString c1 = AddObject(m, 21, 80, 420, 192, 112, 0, QStringLiteral("Gerente de vendas"));
      const QString p1 = AddObject(m, 22, 560, 420, 192, 112, 0, QStringLiteral("Maria"));
      AddConnector(m, top, u1, 42, 4, 3);
      AddConnector(m, top, u2, 42, 4, 3);
      AddConnector(m, u1, c1, 25, 4, 3);
      // The person's link runs upwards, from dock 3 to dock 4, against the direction of the other
      // links of this chart.
      selectedCxn = AddConnector(m, p1, u2, 58, 3, 4);
      selectedOcc = u2;
      return m;
    }
    // The name is not tested here: whatever matched no family above gets the BPMN model.
    const QString m = AddModel(QStringLiteral("BPMN - Atendimento"), 150);
    const QString pool = AddObject(m, 145, 40, 40, 1100, 480, 0, QStringLiteral("Empresa"), -1, 48);
    // The lanes start 48 inside the pool, 40 + 48 = 88, and fill the rest of its width, 1100 - 48
    // = 1052. Their heights of 240 stack to the pool's 480, so keep these numbers in step when the
    // pool changes.
    const QString lane1 = AddObject(m, 146, 88, 40, 1052, 240, 0, QStringLiteral("Atendimento"), -1, 48);
    const QString lane2 = AddObject(m, 146, 88, 280, 1052, 240, 0, QStringLiteral("Financeiro"), -1, 48);
    // The flow in the first lane shares one middle line at 160, for example 128 + 32 here and 104
    // + 56 for the task. That is also the lane's own middle, 40 + 120.
    const QString s = AddObject(m, 160, 200, 128, 64, 64);
    const QString t1 = AddObject(m, 191, 340, 104, 192, 112, 0, QStringLiteral("Registrar chamado"));
    const QString g = AddObject(m, 154, 620, 120, 80, 80);
    const QString t2 = AddObject(m, 192, 560, 344, 192, 112, 0, QStringLiteral("Cobrar cliente"));
    const QString end = AddObject(m, 180, 900, 128, 64, 64);
    AddConnector(m, s, t1, 51, 6, 5);
    AddConnector(m, t1, g, 51, 6, 5);
    AddConnector(m, g, end, 51, 6, 5, QStringLiteral("Sim"));
    selectedCxn = AddConnector(m, g, t2, 51, 4, 3, QString::fromUtf8("Não"));
    selectedOcc = t1;
    // The order matters, because the test compares this list with the start of the draw log
    // position by position. The other families leave it empty.
    swimlanes << pool << lane1 << lane2;
    return m;
  }
};

TEST_P(ModelPaint, EachNotationFamilyDrawsInLayerOrder)
{
  for (const char *family : {"epc", "vac", "fad", "org", "bpmn"}) {
    QString selOcc, selCxn;
    QStringList lanes;
    const QString m = Build(QLatin1String(family), selOcc, selCxn, lanes);
    ASSERT_TRUE(opener->OpenModel(m, false)) << family;
    TfrmModel *w = opener->CurrentModelWindow();
    // A false return is accepted as long as the zoom is already 100.
    ASSERT_TRUE(w->ApplyZoom(100) || w->Zoom() == 100);
    // Elements outside the view are not drawn, so the check that each object appears in the log
    // needs the view back at the model's corner.
    w->ScrollTo(0, 0);
    w->FindObjectByOccId(selOcc)->FSetcSelected(true);
    w->FindObjectByOccId(selOcc)->cFirstSelected = true;
    w->FindConnectorByOccId(selCxn)->SetcSelected(true);
    std::vector<QString> log;
    // The window keeps a pointer to this local vector and stays open after the loop body ends. It
    // must be detached again before the vector dies, or a later paint would write to freed memory.
    w->SetDrawLog(&log);
    const QImage picture = w->Render();
    w->SetDrawLog(nullptr);
    // The backends would write the same file names, so one of them is enough for the pictures.
    if (Sqlite())
      SaveScreenshot(picture, QStringLiteral("model_") + QLatin1String(family));
    // This must stop the test, because log.back() on an empty vector is undefined.
    ASSERT_FALSE(log.empty()) << family;
    // Every element is drawn; pools, then lanes, lead; the selected object
    // comes after every unselected one; the selected connector ends.
    for (comTObj *o : w->Objects())
      EXPECT_NE(std::find(log.begin(), log.end(), o->cObjectOccID), log.end()) << family;
    for (int i = 0; i < lanes.size(); ++i)
      EXPECT_EQ(log[i], lanes[i]) << family;
    // Positions in the log stand for paint order, so a larger index means drawn later and on top.
    // An object that is missing gets the index log.size(), which also fails the comparison below.
    const auto sel = std::find(log.begin(), log.end(), selOcc) - log.begin();
    for (comTObj *o : w->Objects()) {
      if (o->cObjectOccID == selOcc)
        continue;
      EXPECT_LT(std::find(log.begin(), log.end(), o->cObjectOccID) - log.begin(), sel) << family;
    }
    EXPECT_EQ(log.back(), selCxn) << family;
    // A picture, not a blank page.
    int coloured = 0;
    // One pixel in sixteen is sampled, four apart both ways. More than 200 hits therefore mean
    // roughly 3200 pixels that are not white.
    for (int y = 0; y < picture.height(); y += 4)
      for (int x = 0; x < picture.width(); x += 4)
        coloured += picture.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(coloured, 200) << family;
  }
}

TEST_P(ModelPaint, LanesLoseTheirFrozenHeadersWhileTheThumbIsDragged)
{
  const QString pool = AddObject(modelId, 145, 40, 40, 1100, 480, 0, QStringLiteral("Empresa"), -1, 48);
  ASSERT_TRUE(opener->OpenModel(modelId, true));
  TfrmModel *w = opener->CurrentModelWindow();
  comTObj *p = w->FindObjectByOccId(pool);
  w->Render();
  EXPECT_TRUE(p->cShowVirtualHeaders);
  // This puts the scroll bar in the state of a held thumb without sending mouse events. The flag
  // is read after a fresh Render each time, since painting is what brings it up to date.
  w->horizontalScrollBar()->setSliderDown(true);
  w->Render();
  EXPECT_FALSE(p->cShowVirtualHeaders);
  w->horizontalScrollBar()->setSliderDown(false);
  w->Render();
  EXPECT_TRUE(p->cShowVirtualHeaders);
  // The thumb is up again here, so the host's setting alone has to turn the headers off.
  host.frozenLanes = false;
  w->Render();
  EXPECT_FALSE(p->cShowVirtualHeaders);
}

TEST_P(ModelPaint, ObjectsOutsideTheViewAreNotDrawn)
{
  const QString near = AddObject(modelId, 11, 100, 100, 192, 112);
  const QString far = AddObject(modelId, 11, 20000, 20000, 192, 112);
  const QString farther = AddObject(modelId, 11, 24000, 20000, 192, 112);
  // Both ends lie far outside the view, and so does the whole line between them. A connector with
  // one visible end would not test this.
  const QString link = AddConnector(modelId, far, farther, 51, 6, 5);
  ASSERT_TRUE(opener->OpenModel(modelId, true));
  TfrmModel *w = opener->CurrentModelWindow();
  w->ApplyZoom(100);
  w->ScrollTo(0, 0);
  std::vector<QString> log;
  w->SetDrawLog(&log);
  w->Render();
  EXPECT_NE(std::find(log.begin(), log.end(), near), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), far), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), link), log.end());
  // The point lies inside the far object, which covers 20000 to 20192 across and 20000 to 20112
  // down.
  w->CenterViewOn(20100, 20050);
  // The log is not cleared between the two renders. The expectation that the near object is absent
  // thus also requires each Render to start the log afresh.
  w->Render();
  EXPECT_NE(std::find(log.begin(), log.end(), far), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), near), log.end());
  w->SetDrawLog(nullptr);
}

TEST_P(ModelPaint, PageBreaksAndZoomPictures)
{
  QString selOcc, selCxn;
  QStringList lanes;
  const QString m = Build(QStringLiteral("bpmn"), selOcc, selCxn, lanes);
  ASSERT_TRUE(opener->OpenModel(m, false));
  TfrmModel *w = opener->CurrentModelWindow();
  host.pageBreaks = true;
  w->ApplyZoom(50);
  const QImage half = w->Render();
  host.pageBreaks = false;
  w->ApplyZoom(200);
  const QImage twice = w->Render();
  if (Sqlite()) {
    SaveScreenshot(half, QStringLiteral("model_bpmn_zoom50_pagebreaks"));
    SaveScreenshot(twice, QStringLiteral("model_bpmn_zoom200"));
  }
  const QRect page = w->GetPrintablePageRect();
  ASSERT_FALSE(page.isEmpty());
  std::vector<int> xs, ys;
  // The last zoom was 200. Zoom and scroll must be set before the lines are computed and stay
  // unchanged until the view is grabbed, or the columns in xs would not match the picture.
  w->ApplyZoom(50);
  w->ScrollTo(0, 0);
  w->PageBreakLines(page, xs, ys);
  // The second line is probed below, so two are needed before xs[1] may be read.
  ASSERT_GE(xs.size(), 2u);
  host.pageBreaks = true;
  const QImage grid = ViewAtRatioOne(*w);
  // The value from xs serves directly as a pixel column, which needs a picture with one pixel per
  // view unit.
  EXPECT_EQ(grid.pixel(xs[1], 3), qRgb(0xC0, 0xC0, 0xC0));
  host.pageBreaks = false;
}

INSTANTIATE_TEST_SUITE_P(Repos, ModelPaint,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
