// The Trevan document's pictures, activity descriptions and impact legend,
// saved and read back.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "docxreader.h"
#include "kclassmsword.h"
#include "processspectestrepo.h"
#include "testsupport.h"
#include "trevanpddwriter.h"

namespace {

using namespace spectest;

// The return value rules out ASSERT macros here, so a failed step is recorded with EXPECT and the
// rest still runs. The callback writes into the open document, and the checks after it work on the
// file read back from disk, which proves that the content survives saving.
docxtest::Document WriteTrevan(const QString &name, const std::function<void(kProcessSpecWriter &)> &write)
{
  kClassMSWord word;
  EXPECT_TRUE(word.StartApplication(false));
  EXPECT_TRUE(word.NewDocument());
  word.SetPageA4Portrait2();
  kProcessSpecWriter writer(word, TrevanSpecLayout());
  write(writer);
  // The name serves as folder and file name, so each test passes its own.
  const QString path = zorvtest::MakeTempDir(name) + QLatin1Char('/') + name + QStringLiteral(".docx");
  EXPECT_TRUE(word.SaveDocumentAs(path));
  word.QuitApplication();
  docxtest::Document doc = docxtest::ReadDocx(path);
  EXPECT_TRUE(doc.ok) << doc.error.toStdString();
  return doc;
}

// A picture paragraph has no text, so it is kept for its drawing element. Without that test the
// picture checks would index the wrong paragraphs. Spacer paragraphs are left out unless withEmpty
// is set.
QList<docxtest::Paragraph> Paragraphs(const docxtest::Document &d, bool withEmpty = false)
{
  QList<docxtest::Paragraph> out;
  for (const auto &p : d.body.Paragraphs())
    if (withEmpty || !p.text.isEmpty() || p.xml.contains(QLatin1String("<w:drawing")))
      out << p;
  return out;
}

// The closing slash or the space after w:b keeps longer element names such as w:bCs from matching.
// One bold run is enough to make the paragraph count as bold.
bool SpecBold(const docxtest::Paragraph &p) { return p.xml.contains("<w:b/>") || p.xml.contains("<w:b "); }
QString Size(const docxtest::Paragraph &p)
{
  // Word stores sizes in half-points, so "20" means 10 pt. The first size in the paragraph is
  // taken, and a paragraph without one gives an empty string.
  const auto m = QRegularExpression(QStringLiteral("<w:sz w:val=\"(\\d+)\"")).match(p.xml);
  return m.hasMatch() ? m.captured(1) : QString();
}

// Both pictures inline and uncaptioned; a model that cannot be drawn gives
// the note alone.
TEST(TrevanPddWriter, PicturesInlineWithoutCaption)
{
  FakeRenderer renderer;
  renderer.failing << "M-none";
  const QString folder = zorvtest::MakeTempDir(QStringLiteral("trevan-pictures"));
  // The lambda holds the renderer by reference, so the calls are recorded in this object and not
  // in a copy kept by the function wrapper.
  const kSpecPictureRenderer render = [&renderer](const QString &m, const QString &f) { return renderer(m, f); };
  const auto d = WriteTrevan("trevan-pictures", [&](kProcessSpecWriter &w) {
    w.WriteHeading2("1.3 Mapa");
    EXPECT_TRUE(TrevanWriteModelPicture(w, render, folder, "M-map", false));
    w.WriteHeading2("2.3 Fluxo");
    EXPECT_TRUE(TrevanWriteModelPicture(w, render, folder, "M-flow", false));
    w.WriteHeading2("3.9 Sem");
    EXPECT_TRUE(TrevanWriteModelPicture(w, render, folder, "M-none", false));
    w.WriteHeading2("4.0 Sem serviço");
    // An empty renderer must still give true and the note. It adds nothing to the recorded calls,
    // which is why three names are expected for four pictures.
    EXPECT_TRUE(TrevanWriteModelPicture(w, kSpecPictureRenderer(), folder, "M-map", false));
  });
  EXPECT_EQ(renderer.calls, QStringList({"M-map", "M-flow", "M-none"}));
  const auto ps = Paragraphs(d);
  // Four headings with one paragraph under each make 8; a caption would raise the count.
  ASSERT_EQ(ps.size(), 8);
  EXPECT_EQ(ps[0].text, "1.3 Mapa");
  EXPECT_TRUE(ps[1].xml.contains("<wp:inline"));
  EXPECT_EQ(ps[2].text, "2.3 Fluxo");
  EXPECT_TRUE(ps[3].xml.contains("<wp:inline"));
  for (int i : {5, 7}) {
    EXPECT_EQ(ps[i].text, "Não há imagem disponível");
    EXPECT_TRUE(SpecBold(ps[i]));
  }
}

TEST(TrevanPddWriter, ActivityDescriptionsNumberedWithEmptyLinesBetween)
{
  kTrevanActivityTexts texts;
  texts.found = true;
  // The first item holds XML markup characters, quotes and a character outside the 16-bit range,
  // so both escaping and surrogate pairs must survive the round trip.
  texts.items = {{"01. Conferir <&> \"x\"", "Linha 2 \xF0\x9F\x98\x80"}, {"02. Aprovar", "Descrição não informada."}};
  const auto d = WriteTrevan("trevan-activities", [&](kProcessSpecWriter &w) {
    EXPECT_TRUE(TrevanWriteActivityTexts(w, texts));
  });
  // Empty paragraphs are needed here because the separator between the items is itself checked.
  // Those at either end are trimmed, leaving 2 + 1 + 2 = 5 lines.
  const auto ps = Paragraphs(d, true);
  QStringList got;
  for (const auto &p : ps)
    got << p.text;
  while (!got.isEmpty() && got.last().isEmpty())
    got.removeLast();
  while (!got.isEmpty() && got.first().isEmpty())
    got.removeFirst();
  ASSERT_EQ(got.size(), 5);
  EXPECT_EQ(got[0], "01. Conferir <&> \"x\"");
  EXPECT_EQ(got[1], QString::fromUtf8("Linha 2 \xF0\x9F\x98\x80"));
  EXPECT_EQ(got[2], "");
  EXPECT_EQ(got[3], "02. Aprovar");
  EXPECT_EQ(got[4], "Descrição não informada.");
  // With the spacers dropped, index 0 is the first title and index 1 its description.
  const auto written = Paragraphs(d);
  EXPECT_TRUE(SpecBold(written[0]));
  EXPECT_FALSE(SpecBold(written[1]));
  EXPECT_EQ(Size(written[0]), "20");
  EXPECT_TRUE(written[0].xml.contains("w:ascii=\"Verdana\""));

  // No activity; only unnamed activities.
  const struct {
    bool found;
    const char *text;
    bool bold;
  } cases[] = {{false, "-", false}, {true, "Não há atividades no processo", true}};
  // The items stay empty in both cases, so found alone decides the result: false gives a plain
  // dash and a false return, true gives the bold sentence and a true return.
  for (const auto &c : cases) {
    kTrevanActivityTexts none;
    none.found = c.found;
    const auto e = WriteTrevan("trevan-noactivities", [&](kProcessSpecWriter &w) {
      EXPECT_EQ(TrevanWriteActivityTexts(w, none), c.found);
    });
    const auto eps = Paragraphs(e);
    ASSERT_EQ(eps.size(), 1);
    EXPECT_EQ(eps[0].text, QString::fromUtf8(c.text));
    EXPECT_EQ(SpecBold(eps[0]), c.bold);
  }
}

TEST(TrevanPddWriter, ImpactLegendElevenParagraphs)
{
  const auto d = WriteTrevan("trevan-legend", [](kProcessSpecWriter &w) { EXPECT_TRUE(TrevanWriteImpactLegend(w)); });
  const auto ps = Paragraphs(d);
  // One title and five pairs of kind and explanation make 11. Kind k stands at 1 + 2k and its
  // explanation at 2 + 2k, so k = 4 uses 9 and 10.
  ASSERT_EQ(ps.size(), 11);
  EXPECT_EQ(ps[0].text, "Tipos de Impacto:");
  EXPECT_EQ(Size(ps[0]), "20");
  EXPECT_TRUE(SpecBold(ps[0]));
  const QStringList kinds = {"Impacto Organizacional", "Impacto Procedimento", "Impacto Externo",
                             "Impacto Infraestrutura", "Impacto Treinamento"};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(ps[1 + 2 * k].text, kinds[k]);
    EXPECT_TRUE(SpecBold(ps[1 + 2 * k]));
    EXPECT_EQ(Size(ps[1 + 2 * k]), "16");
    EXPECT_FALSE(SpecBold(ps[2 + 2 * k]));
    EXPECT_TRUE(ps[2 + 2 * k].xml.contains("w:ascii=\"Verdana\""));
  }
  EXPECT_EQ(ps[2].text, "Impacto na estrutura de pessoas, organograma, aumento ou redução de quadro.");
  EXPECT_EQ(ps[10].text,
            "Impacto no treinamento de colaboradores (conhecimento técnico, conhecimentos complementares).");
}

}  // namespace
