// The run the Trevan documents share: company block, chapter and section
// headings, items, front matter and the stop on an abort.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "clock.h"
#include "trevanfixture.h"
#include "trevanrun.h"

namespace {

using namespace trevantest;

// A document kind with the run's layout and sections the test gives.
class PlainTrevan : public kTrevanDocumentBuilder {
 public:
  // The mode goes straight to the base class, which selects the header texts by it. The using
  // declarations below make the write calls public here, so the lambdas of the tests can reach
  // them.
  explicit PlainTrevan(int mode) : kTrevanDocumentBuilder(mode) {}
  std::function<void(PlainTrevan &)> layout;
  // Its result becomes that of WriteSections. Left unset, it counts as success, which suits tests
  // that look at the front matter alone.
  std::function<bool(PlainTrevan &)> sections;

  using kTrevanDocumentBuilder::WriteItem;
  using kTrevanDocumentBuilder::WriteNextChapter;
  using kTrevanDocumentBuilder::WriteNextSection;

 protected:
  // The styles, title and company block are set before the test's layout runs, so a test can
  // override them as well as fill in the plan.
  bool PrepareLayout() override
  {
    SetDocumentStyles();
    DocumentTitle = QStringLiteral("Definição de processo");
    SetCompanyBlock(SelectCompanyRow());
    if (layout)
      layout(*this);
    return true;
  }
  bool LoadData(kManualRun &) override { return true; }
  bool WriteCover() override { return true; }
  bool WriteSections() override { return sections ? sections(*this) : true; }
};

// Check built before using doc: after a failed build doc keeps its default value, and path names a
// file that was not saved.
struct TrevanWritten {
  bool built = false;
  docxtest::Document doc;
  QString path;
};

// Prepare must come before Build, as the layout and plan have to be in place when writing starts.
// Both get the same run, so its statuses cover the whole document.
TrevanWritten WriteDocument(PlainTrevan &b, FakeRun &run, const QString &name)
{
  TrevanWritten w;
  kClassMSWord word;
  EXPECT_TRUE(word.StartApplication(false));
  EXPECT_TRUE(word.NewDocument());
  EXPECT_TRUE(b.Prepare(run));
  w.built = b.Build(word, run);
  w.path = zorvtest::MakeTempDir(name) + QLatin1Char('/') + name + QStringLiteral(".docx");
  // A stopped build is closed without saving, and the caller decides whether that is an error.
  if (!w.built) {
    word.CloseDocument();
    return w;
  }
  EXPECT_TRUE(word.SaveDocumentAs(w.path));
  word.QuitApplication();
  w.doc = docxtest::ReadDocx(w.path);
  EXPECT_TRUE(w.doc.ok) << w.doc.error.toStdString();
  return w;
}

class TrevanRun : public testing::Test {
 protected:
  // The footer prints the current date, so the clock is fixed to make 15/03/2024 predictable.
  // TearDown passes an empty source so that the fixed time does not carry over to later tests.
  void SetUp() override { SetClockSource([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); }); }
  void TearDown() override { SetClockSource({}); }
};

TEST(TrevanCompany, TheSelectionTextChoosesTheRow)
{
  // Matching ignores case and accepts the key inside a longer word, as in "xtrvnx". With two keys
  // the lower row wins, whatever their order in the text: "PLMR TRVN" gives 1. A key broken by a
  // space does not match, and no match gives row 0.
  const struct {
    const char *selection;
    int row;
  } cases[] = {{"-", 0}, {"", 0}, {"xtrvnx", 1}, {"TRVN", 1}, {"SLVR PLMR", 2}, {"plmr", 3}, {"PLMR TRVN", 1},
               {"trvn slvr", 1}, {"SLV R", 0}};
  for (const auto &c : cases)
    EXPECT_EQ(TrevanSelectCompanyRow(QString::fromUtf8(c.selection)), c.row) << c.selection;
  EXPECT_EQ(kTrevanCompanySelection, QStringLiteral("-"));
  // Row 0 is the program's maker; every row has its three texts.
  EXPECT_TRUE(TrevanCompanyTable()[0].Name.startsWith(QStringLiteral("ZORV")));
  for (const kTrevanCompany &c : TrevanCompanyTable())
    EXPECT_FALSE(c.Name.isEmpty() || c.Address.isEmpty() || c.Site.isEmpty());

  PlainTrevan b(TrevanModeGap);
  // An index outside the table is accepted and falls back to row 0 instead of failing. The values
  // test below the range, the first row itself, and just past and far past the end.
  for (int row : {-1, 0, 4, 200}) {
    ASSERT_TRUE(b.SetCompanyBlock(row));
    EXPECT_EQ(b.CompanyName, TrevanCompanyTable()[0].Name) << row;
  }
  // A valid row after the fallbacks shows that the block is replaced on each call.
  ASSERT_TRUE(b.SetCompanyBlock(3));
  EXPECT_EQ(b.CompanySite, TrevanCompanyTable()[3].Site);
  // The run takes the row of its selection text.
  FakeRun run;
  // The selection text must be set before Prepare, which turns it into a row.
  b.CompanySelection = QStringLiteral("slvr");
  ASSERT_TRUE(b.Prepare(run));
  EXPECT_EQ(b.CompanyAddress, TrevanCompanyTable()[2].Address);
}

TEST_F(TrevanRun, ChaptersSectionsAndItemsFollowThePlan)
{
  PlainTrevan b(TrevanModePdd);
  // The titles are indexed by chapter number, so "Capa" at index 0 is the cover and the first
  // numbered chapter takes index 1. The empty titles mark chapters that are to be counted but not
  // written.
  b.layout = [](PlainTrevan &p) {
    const char *titles[] = {"Capa", "Objetivo", "", "Detalhamento do GAP", "", "", "", "", "", "Nono"};
    const int progress[] = {25, 30, 40, 50, 55, 60, 65, 70, 75, 85};
    for (int c = 0; c < 10; ++c) {
      p.Plan.ChapterTitles[size_t(c)] = QString::fromUtf8(titles[c]);
      p.Plan.ChapterProgress[size_t(c)] = progress[c];
    }
    // Section titles are indexed by chapter and then by section, both as printed. Section 2 is
    // left blank on purpose, to show that the number still advances past it.
    p.Plan.SectionTitles[3][1] = QStringLiteral("Escopo");
    p.Plan.SectionTitles[3][3] = QStringLiteral("Fluxo do Processo");
    p.Plan.SectionTitles[3][4] = QStringLiteral("Quarta");
  };
  QList<bool> sectionResults;
  QList<int> numbers;
  b.sections = [&](PlainTrevan &p) {
    // WriteNextChapter raises the number before it looks up the title, so starting at 0 makes the
    // first call write chapter 1.
    p.ChapterNumber = 0;
    EXPECT_TRUE(p.WriteNextChapter(true));   // 1. Objetivo
    EXPECT_TRUE(p.WriteNextChapter(true));   // 2: no title, nothing written
    EXPECT_TRUE(p.WriteNextChapter(false));  // 3. Detalhamento do GAP
    // The blank section 2 returns false yet uses up its number, so the next heading is 3.3 and not
    // 3.2.
    for (int s = 0; s < 5; ++s) {
      sectionResults << p.WriteNextSection();
      numbers << p.SectionNumber;
    }
    p.WriteItem(QStringLiteral("Item"), QStringLiteral("Texto do item."));
    // Seven calls start from chapter 3. Chapters 4 to 8 have no title and write nothing, the sixth
    // call writes chapter 9, and the seventh stays at 9, the last index of the plan, and writes it
    // again.
    for (int c = 4; c <= 10; ++c)
      EXPECT_TRUE(p.WriteNextChapter(false));
    numbers << p.ChapterNumber;
    return true;
  };
  FakeRun run;
  const TrevanWritten w = WriteDocument(b, run, "trevan-headings");
  ASSERT_TRUE(w.built);
  // The fifth section call stays at 4 and writes section 4 again.
  EXPECT_EQ(sectionResults, (QList<bool>{true, false, true, true, true}));
  EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 4, 4, 9}));

  QStringList headings;
  // Style and text are joined so that one list comparison checks level, number, title and order
  // together.
  for (const auto &p : w.doc.body.Paragraphs())
    if (p.style == "Heading1" || p.style == "Heading2")
      headings << p.style + ":" + p.text;
  EXPECT_EQ(headings, (QStringList{"Heading1:1. Objetivo", "Heading1:3. Detalhamento do GAP", "Heading2:3.1 Escopo",
                                   "Heading2:3.3 Fluxo do Processo", "Heading2:3.4 Quarta", "Heading2:3.4 Quarta",
                                   "Heading1:9. Nono", "Heading1:9. Nono"}));
  // The statuses: the front matter, then each titled chapter at its progress.
  EXPECT_EQ(run.statuses, (QStringList{"Preparando documento e formato da página|20",
                                       "Escrevendo item 1. Objetivo|30",
                                       "Escrevendo item 3. Detalhamento do GAP|50", "Escrevendo item 9. Nono|85",
                                       "Escrevendo item 9. Nono|85"}));
  // One page break: before chapter 1 (chapter 2 has no title, so none).
  EXPECT_EQ(w.doc.documentXml.count("w:type=\"page\""), 1);

  // Heading 1 in style 0 (Verdana 18), heading 2 in style 1 (Verdana 14,
  // 0.5 cm); the item: a bold style-2 title and a justified level-2 body.
  const auto ps = w.doc.body.Paragraphs();
  for (const auto &p : ps) {
    if (p.text == "1. Objetivo") {
      EXPECT_TRUE(p.xml.contains("w:ascii=\"Verdana\"")) << p.xml.toStdString();
      // Sizes are in half-points: 36 is 18 pt, and 28 below is 14 pt.
      EXPECT_TRUE(p.xml.contains("<w:sz w:val=\"36\"/>")) << p.xml.toStdString();
    }
    if (p.text == "3.1 Escopo") {
      EXPECT_TRUE(p.xml.contains("<w:sz w:val=\"28\"/>")) << p.xml.toStdString();
      // Indents are in twentieths of a point, 1440 to the inch: 0.5 / 2.54 * 1440 = 283.46, stored
      // as 283.
      EXPECT_TRUE(p.xml.contains("w:left=\"283\"")) << p.xml.toStdString();
    }
  }
  // The value -1 marks a missing item. The two assertions after the search protect the indexing of
  // the title and of the body paragraph that must follow it.
  qsizetype item = -1;
  for (qsizetype i = 0; i < ps.size(); ++i)
    if (ps[i].text == "Item")
      item = i;
  ASSERT_GE(item, 0);
  ASSERT_LT(item + 1, ps.size());
  EXPECT_TRUE(ps[item].xml.contains("<w:b/>")) << ps[item].xml.toStdString();
  EXPECT_TRUE(ps[item].xml.contains("<w:sz w:val=\"24\"/>")) << ps[item].xml.toStdString();
  EXPECT_TRUE(ps[item].xml.contains("w:left=\"283\""));
  EXPECT_EQ(ps[item + 1].text, "Texto do item.");
  // WordprocessingML writes justified alignment as "both".
  EXPECT_TRUE(ps[item + 1].xml.contains("w:val=\"both\"")) << ps[item + 1].xml.toStdString();
  EXPECT_TRUE(ps[item + 1].xml.contains("<w:sz w:val=\"20\"/>"));
  EXPECT_TRUE(ps[item + 1].xml.contains("w:left=\"283\""));
  EXPECT_FALSE(ps[item + 1].xml.contains("<w:b/>"));
}

// The page, both headers, both footers and the properties of each mode.
TEST_F(TrevanRun, FrontMatterOfEachMode)
{
  const QString logo = MakeLogo();
  // The first two lines depend on the mode and the project, and the third changes its source: the
  // process name in upper case, a single space, or a fixed text. The space still counts as a line,
  // so each header has three.
  const struct {
    int mode;
    QStringList lines;
  } cases[] = {
      {TrevanModePdd, {"DOCUMENTO DE DEFINIÇÃO DE PROCESSO", "PROJETO: TRANSFORMAÇÃO DIGITAL", "PROCESSO: APROVAÇÃO"}},
      {TrevanModeGap, {"DOCUMENTO DE GAP FUNCIONAL", "PROJETO: TRANSFORMAÇÃO DIGITAL", " "}},
      {TrevanModeSimulation,
       {"SIMULAÇÃO DE DOCUMENTO WORD GERADO PELO ZORV", "PROJETO: TRANSFORMAÇÃO DIGITAL",
        "DETALHE: DETALHE DEFINIDO PELO USUÁRIO"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode);
    PlainTrevan b(c.mode);
    // Process name and properties are set in every mode, so differences in the result come from
    // the mode alone.
    b.layout = [](PlainTrevan &p) {
      p.ProcessName = QStringLiteral("Aprovação");
      p.CustomProperties = {{"Macroprocesso", "Compras"}, {"Cenário", "Pedidos"}, {"Processo", "Aprovação"}};
    };
    FakeRun run;
    // The logo must be registered under this key before the build, or the header would hold text
    // only.
    run.files.insert(kTrevanHeaderLogo, logo);
    const TrevanWritten w = WriteDocument(b, run, QStringLiteral("trevan-front-%1").arg(c.mode));
    ASSERT_TRUE(w.built);
    // Margins 2.5 / 2.0 / 3.0 / 2.0 cm, header 0.1 cm, footer 0.3 cm.
    EXPECT_TRUE(w.doc.documentXml.contains("w:left=\"1417\"") && w.doc.documentXml.contains("w:right=\"1134\"") &&
                w.doc.documentXml.contains("w:top=\"1701\"") && w.doc.documentXml.contains("w:bottom=\"1134\"") &&
                w.doc.documentXml.contains("w:header=\"57\"") && w.doc.documentXml.contains("w:footer=\"170\""))
        << w.doc.documentXml.toStdString();
    // Without this setting Word would not use the separate first-page header and footer on page
    // one.
    EXPECT_TRUE(w.doc.documentXml.contains("<w:titlePg"));
    // The first page and the following pages have separate parts, and both must carry the same
    // content.
    for (const char *type : {"first", "default"}) {
      SCOPED_TRACE(type);
      const docxtest::Story header = Part(w.doc, "headerReference", type);
      EXPECT_EQ(Lines(header), c.lines);
      const QByteArray xml = PartXml(w.doc, "headerReference", type);
      // The logo floats at the top right, behind the text, from the header's own relations.
      EXPECT_TRUE(xml.contains("behindDoc=\"1\"")) << xml.toStdString();
      EXPECT_TRUE(xml.contains("w:ascii=\"Verdana\""));
      EXPECT_TRUE(xml.contains("<w:sz w:val=\"20\"/>"));
      const docxtest::Story footer = Part(w.doc, "footerReference", type);
      // The footer is laid out as a table with an empty row above three cells: date, company and
      // page number. The size assertions come before the rows and cells are indexed.
      ASSERT_EQ(footer.Tables().size(), 1);
      const auto rows = footer.Tables().front().rows;
      ASSERT_EQ(rows.size(), 2);
      EXPECT_EQ(rows[0], (QStringList{"", "", ""}));
      ASSERT_EQ(rows[1].size(), 3);
      EXPECT_EQ(rows[1][0], "Documento\ngerado em\n15/03/2024");
      // No selection text is set in this test, so row 0 is expected.
      const kTrevanCompany &maker = TrevanCompanyTable()[0];
      EXPECT_EQ(rows[1][1], maker.Name + "\n" + maker.Address + "\n" + maker.Site);
      // The page numbers are fields that Word fills in, so the label is compared as text and the
      // page total by its field name in the XML.
      EXPECT_TRUE(rows[1][2].startsWith("Página\n")) << rows[1][2].toStdString();
      const QByteArray fxml = PartXml(w.doc, "footerReference", type);
      EXPECT_TRUE(fxml.contains("NUMPAGES"));
      EXPECT_TRUE(fxml.contains("<w:sz w:val=\"16\"/>"));
    }
    EXPECT_EQ(w.doc.core.value("title"), "Definição de processo");
    EXPECT_EQ(w.doc.core.value("description"), "Documento gerado por ZORV");
    EXPECT_TRUE(w.doc.core.value("subject").isEmpty());
    EXPECT_TRUE(w.doc.core.value("creator").isEmpty());
    // The same three properties were given in all modes, but only this mode stores them in the
    // file.
    if (c.mode == TrevanModePdd)
      EXPECT_EQ(w.doc.custom.size(), 3);
    else
      EXPECT_TRUE(w.doc.custom.isEmpty());
  }
}

TEST_F(TrevanRun, WithoutTheLogoTheHeaderHasItsLinesOnly)
{
  PlainTrevan b(TrevanModeGap);
  FakeRun run;  // DataFile gives "" for the missing logo
  const TrevanWritten w = WriteDocument(b, run, "trevan-nologo");
  ASSERT_TRUE(w.built);
  for (const char *type : {"first", "default"}) {
    // The blank third line stays, so the text layout does not depend on the picture.
    EXPECT_EQ(Lines(Part(w.doc, "headerReference", type)),
              (QStringList{"DOCUMENTO DE GAP FUNCIONAL", "PROJETO: TRANSFORMAÇÃO DIGITAL", " "}));
    EXPECT_FALSE(PartXml(w.doc, "headerReference", type).contains("<w:drawing"));
  }
}

// An abort asked for while a chapter is written: the next chapter start
// stops the run with nothing more written.
TEST_F(TrevanRun, AnAbortStopsAtTheNextChapterStart)
{
  PlainTrevan b(TrevanModeGap);
  // Chapter 2 and its section both have titles, so a false result cannot be put down to an empty
  // plan entry.
  b.layout = [](PlainTrevan &p) {
    p.Plan.ChapterTitles[1] = QStringLiteral("Um");
    p.Plan.ChapterTitles[2] = QStringLiteral("Dois");
    p.Plan.SectionTitles[2][1] = QStringLiteral("Seção");
  };
  QList<bool> results;
  b.sections = [&](PlainTrevan &p) {
    p.ChapterNumber = 0;
    results << p.WriteNextChapter(true);
    results << p.WriteNextChapter(true);
    // Sections and items also return false once the abort is set, so a caller that goes on
    // regardless adds nothing. The last result is passed back to make the build fail.
    results << p.WriteNextSection() << p.WriteItem(QStringLiteral("x"), QStringLiteral("y"));
    return results.back();
  };
  FakeRun run;
  // The status for chapter 1 is reported while that chapter is being written. The abort set here
  // does not undo it: the call still returns true, and the next one returns false.
  run.onStatus = [&](const QString &text) {
    if (text.contains(QStringLiteral("1. Um")))
      run.abort = true;
  };
  // The document is built by hand because WriteDocument closes it after a failed build, and here
  // the open document has to be searched.
  kClassMSWord word;
  ASSERT_TRUE(word.StartApplication(false));
  ASSERT_TRUE(word.NewDocument());
  ASSERT_TRUE(b.Prepare(run));
  EXPECT_FALSE(b.Build(word, run));
  EXPECT_EQ(results, (QList<bool>{true, false, false, false}));
  // The stop comes before the number is raised, so it still names the last chapter written.
  EXPECT_EQ(b.ChapterNumber, 1);
  for (const auto &p : word.DocumentObject->body->AllParagraphs())
    EXPECT_FALSE(p->Text().contains(QStringLiteral("Dois")) || p->Text().contains(QStringLiteral("Seção")));
}

}  // namespace
