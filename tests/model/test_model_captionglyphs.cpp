// Captions drawn from the glyphs kept with their prepared lines show the very
// pixels of captions shaped afresh on every paint.
#include "comtobj.h"
#include "modeltestsupport.h"

using namespace modeltest;

namespace {

// Renders the same window with kept glyphs and then with fresh shaping, and compares the two
// images pixel by pixel. The switch and the counter of lines drawn from kept glyphs live outside
// the fixture, so DifferingPixels turns the switch back on after its fresh render, and TearDown
// does it again in case a test stops early. The test sets fonts on the opened objects, compares at
// three zooms, and then alters a caption and a font to show that stale glyphs are not drawn.
class ModelCaptionGlyphsTest : public ModelRepoTest {
 protected:
  void TearDown() override
  {
    SetCaptionGlyphsKept(true);
    ModelRepoTest::TearDown();
  }

  int DifferingPixels(TfrmModel &w, const QString &where)
  {
    SetCaptionGlyphsKept(true);
    w.Render();  // shapes and keeps
    // Read after the filling render, so the difference counts the lines of the second render
    // alone.
    const long before = CaptionLinesDrawnFromKeptGlyphs();
    const QImage kept = w.Render();
    // Every caption line but the one with a tab comes from kept glyphs.
    EXPECT_GE(CaptionLinesDrawnFromKeptGlyphs() - before, 15) << where.toStdString();
    SetCaptionGlyphsKept(false);
    const QImage fresh = w.Render();
    SetCaptionGlyphsKept(true);
    EXPECT_EQ(kept.size(), fresh.size()) << where.toStdString();
    const int differing = zorvtest::DifferingPixels(kept, fresh);
    // A negative result goes back as -1, so the caller's comparison with 0 fails instead of
    // passing for equal images.
    if (differing < 0)
      return -1;
    // One backend saves the pair, so the MariaDB run does not write the same file names.
    if (differing && Sqlite()) {
      SaveScreenshot(kept, QStringLiteral("captionglyphs_kept"));
      SaveScreenshot(fresh, QStringLiteral("captionglyphs_fresh"));
    }
    return differing;
  }
};

TEST_P(ModelCaptionGlyphsTest, KeptGlyphsDrawThePixelsOfFreshlyShapedText)
{
  struct Case {
    int type, x, y, w, h;
    QString name;
    bool bold, italic;
    QString font;
  };
  const QString longText = QStringLiteral("Conferir a documentação fiscal recebida do fornecedor antes de "
                                          "lançar a nota no sistema e avisar o responsável pela área de "
                                          "compras quando houver divergência de valores ou de prazos");
  const std::vector<Case> cases = {
      {191, 40, 40, 192, 112, QStringLiteral("Ação de fiscalização"), true, false, QStringLiteral("Verdana")},
      {191, 260, 40, 192, 112, QStringLiteral("Aprovação\r\nÊxito à vista\r\nçÇãõéü"), false, true,
       QStringLiteral("Arial")},
      {191, 480, 40, 240, 160, longText, false, false, QStringLiteral("Verdana")},
      {191, 40, 220, 192, 112, QStringLiteral("Análise Ágil — “crítica”"), true, true, QStringLiteral("Times")},
      {160, 300, 260, 64, 64, QStringLiteral("Início do pedido às 9h"), false, false, QStringLiteral("Verdana")},
      {154, 520, 260, 64, 64, QStringLiteral("Fim\r\nconcluído"), true, false, QStringLiteral("Arial")},
      {191, 40, 400, 192, 112, QString(90, QLatin1Char('W')), false, false, QStringLiteral("Verdana")},
      {191, 300, 400, 192, 112, QStringLiteral("Tarefa\tcom tabulação"), false, false, QStringLiteral("Verdana")},
  };
  QStringList occs;
  for (const Case &c : cases)
    occs << AddObject(modelId, c.type, c.x, c.y, c.w, c.h, 0, c.name);
  TfrmModel *w = OpenAtOrigin(true);
  ASSERT_TRUE(w);
  w->resize(1000, 700);
  // The fonts are set on the loaded objects and before the first render, since AddObject is given
  // just place, size and name here.
  for (int i = 0; i < int(cases.size()); ++i) {
    comTObj *o = w->FindObjectByOccId(occs[i]);
    ASSERT_TRUE(o);
    o->cFontBold = cases[i].bold;
    o->cFontItalic = cases[i].italic;
    o->FSetcFontName(cases[i].font);
  }
  w->FindObjectByOccId(occs[1])->FSetcSelected(true);
  for (int zoom : {75, 100, 150}) {
    w->ApplyZoom(zoom);
    EXPECT_EQ(DifferingPixels(*w, QStringLiteral("zoom %1").arg(zoom)), 0) << zoom;
  }
  // A caption changed after its glyphs were kept draws its new text.
  w->ApplyZoom(100);
  // The name is assigned directly, with no call that announces the change, so the next render has
  // to notice it by itself.
  w->FindObjectByOccId(occs[0])->cName = QStringLiteral("Revisão final");
  EXPECT_EQ(DifferingPixels(*w, QStringLiteral("changed caption")), 0);
  w->FindObjectByOccId(occs[0])->cFontItalic = true;
  EXPECT_EQ(DifferingPixels(*w, QStringLiteral("changed font")), 0);
  if (Sqlite())
    SaveScreenshot(w->Render(), QStringLiteral("captionglyphs"));
}

INSTANTIATE_TEST_SUITE_P(Repos, ModelCaptionGlyphsTest,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
