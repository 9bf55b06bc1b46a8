// The Marivel process document: the document from its reading, and
// the form running it over a repository.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStatusBar>

#include "clock.h"
#include "docxreader.h"
#include "formexportmanualmarivel.h"
#include "kclassmsword.h"
#include "manualformfixture.h"
#include "marivelspecbuilder.h"
#include "marivelspecwriter.h"
#include "modelpicturehost.h"
#include "officeconvert.h"
#include "processspectestrepo.h"
#include "testsupport.h"

// Readable texts in the failures of this file.

namespace {

using namespace spectest;

// The text expected in cells that have no value of their own, both in the sample data and in the
// tables read back from the document.
const QString kMarivelDash = QStringLiteral("---");

// The headings expected for MarivelSample(), in document order. The numbers are part of the
// paragraph text, so they are compared too. 4.1 and 4.2 come from the two master data pairs, and a
// document without master data must be compared without them.
const QStringList kHeadings = {"1. Cenário E2E (Nível 1)",
                               "1.1 Descrição do cenário",
                               "1.2 Benefícios do cenário",
                               "1.3 Mapa do cenário",
                               "1.4 Indicadores de performance",
                               "2. Processo (Nível 2)",
                               "2.1 Descrição do processo",
                               "2.2 Fluxo do processo",
                               "3. Passos do processo (Nível 3)",
                               "4. Requerimentos de dados mestres",
                               "4.1 Cliente",
                               "4.2 Fornecedor",
                               "5. Pontos de integração",
                               "6. Considerações de configuração",
                               "7. Perfis de acesso e autorização",
                               "8. Levantamento de impactos",
                               "9. Anexos",
                               "10. Homologação",
                               "10.1 Key User",
                               "10.2 Líder de Frente",
                               "10.3 Validador",
                               "10.4 Dono do Processo"};

// A model that was found and has its object, with the object's id made from the model's: "M-l3"
// gives "O-M-l3".
kSpecModelData Model(const QString &id, const QString &name, const QString &description)
{
  kSpecModelData m;
  m.Found = true;
  m.ModelID = id;
  m.Name = name;
  m.HasObject = true;
  m.ObjectID = "O-" + id;
  m.Description = description;
  return m;
}

kMarivelData MarivelSample()
{
  // Fills the data by hand as a reading would, so the writer's tests need no repository. The
  // values cover the odd cases: characters special to XML, line breaks, tables with nothing to
  // show, a master data entry without a description and a link without a title.
  kMarivelData d;
  // The description holds markup characters, a character that takes two QString units, and two
  // control characters that XML 1.0 does not allow. The writer is expected to keep the first two
  // kinds and to drop the control characters, leaving the full stop directly after the emoji.
  d.BpmnModel = Model("M-bpmn", "Aprovar pedido", QStringLiteral("Aprova <o> pedido & \U0001F600\u0001\u001B."));
  d.VacLevel3Model = Model("M-l3", "Pedido a entrega", "Cenário dos pedidos.");
  d.VacLevel2Model = Model("M-l2", "Vendas", "Macro.");
  d.VacLevel1Model = Model("M-l1", "Cadeia de valor", "0");
  d.ScenarioBenefits = "Reduz\r\ncustos.";
  d.Configuration = kMarivelDash;
  d.Impacts = "Impacto?";
  d.Indicators.SetColumns(MarivelIndicatorColumns(), 2);
  // Nothing was added to this table, so it gets three rows with the dash in each of the three
  // columns, which is how the document is expected to show an empty table.
  d.Indicators.FillEmptyRows(kMarivelDash, 3, kMarivelDash);
  d.Steps.SetColumns(MarivelStepColumns(), 1);
  d.Steps.AddRow({"Conferir", "Confere o pedido", "A, B", "ME21N"});
  d.Steps.AddRow({"Aprovar", kMarivelDash, kMarivelDash, kMarivelDash});
  d.Integration.SetColumns(MarivelIntegrationColumns(), 1);
  d.Integration.AddRow({"Compras", "Entrega"});
  d.Profiles.SetColumns(MarivelProfileColumns(), 1);
  d.Profiles.FillEmptyRows(kMarivelDash, 3, kMarivelDash);
  d.MasterData = {{"Cliente", kMarivelDash}, {"Fornecedor", "Cadastro de fornecedores"}};
  d.Links = {{"Norma", "https://exemplo.org/norma"}, {"", "mailto:processos@exemplo.org"}};
  return d;
}

// What one run of the writer left behind. path and doc are filled only when result is true;
// statuses and abortChecks are filled for an aborted run as well.
struct MarivelWritten {
  bool result = false;
  docxtest::Document doc;
  QStringList statuses;
  int abortChecks = 0;
  QString path;
};

// Writes the data, saves the document and reads the file back, so the tests examine what was
// stored rather than what the writer was asked for. abortAtCheck counts from 1; the default of -1
// never matches, so such a run is not aborted. Without a renderer no picture service is set and
// the document carries its "not available" texts.
MarivelWritten WriteMarivel(const kMarivelData &d, const QString &name, int abortAtCheck = -1, FakeRenderer *renderer = nullptr,
              const QString &logo = QString())
{
  MarivelWritten w;
  kClassMSWord word;
  // Expectations instead of assertions here, because a fatal assertion cannot be used in a
  // function that returns a value.
  EXPECT_TRUE(word.StartApplication(false));
  EXPECT_TRUE(word.NewDocument());
  kMarivelWriteOptions options;
  options.headerLogo = logo;
  // The lambda copies the pointer, not the renderer, so the calls are recorded in the caller's
  // object, which has to outlive the writing.
  if (renderer) {
    options.pictures = [renderer](const QString &m, const QString &f) { return (*renderer)(m, f); };
    options.pictureFolder = zorvtest::MakeTempDir(name + "-pictures");
  }
  // Each status is kept as "text|position", so one list comparison covers wording, progress and
  // order. The abort callback counts its calls and answers true at the chosen one only.
  w.result = WriteMarivelDocument(
      word, d, options, [&](const QString &text, int position) { w.statuses << text + "|" + QString::number(position); },
      [&]() { return ++w.abortChecks == abortAtCheck; });
  // An aborted document is closed without being saved, and the application is ended here too,
  // since the caller never sees it.
  if (!w.result) {
    word.CloseDocument();
    word.QuitApplication();
    return w;
  }
  // A new folder for each run, so a file from an earlier test cannot be read by mistake.
  w.path = zorvtest::MakeTempDir(name) + QLatin1Char('/') + name + QStringLiteral(".docx");
  EXPECT_TRUE(word.SaveDocumentAs(w.path));
  word.QuitApplication();
  w.doc = docxtest::ReadDocx(w.path);
  EXPECT_TRUE(w.doc.ok) << w.doc.error.toStdString();
  return w;
}

QStringList Headings(const docxtest::Document &doc)
{
  // A page break comes through as a form feed in the paragraph's text. It is removed before
  // comparing, and a paragraph in a heading style that holds nothing but a break is left out.
  // remove() changes the string in place, hence the copies.
  QStringList out;
  for (const auto &p : doc.body.Paragraphs())
    if ((p.style == "Heading1" || p.style == "Heading2") && !QString(p.text).remove(QChar('\f')).isEmpty())
      out << QString(p.text).remove(QChar('\f'));
  return out;
}

// The non-empty paragraphs after the heading, up to the next Heading 1.
QList<docxtest::Paragraph> Under(const docxtest::Document &doc, const QString &heading)
{
  // in is raised after the paragraph was looked at, so the heading itself is not returned.
  // Headings of level 2 do not stop the search: asking for "4. Requerimentos de dados mestres"
  // also gives 4.1 and 4.2. Empty paragraphs are kept and count in the indexes. A heading that is
  // not there gives an empty list.
  QList<docxtest::Paragraph> out;
  bool in = false;
  for (const auto &p : doc.body.Paragraphs()) {
    const QString text = QString(p.text).remove(QChar('\f'));
    if (in && p.style == "Heading1")
      break;
    if (in)
      out << p;
    in = in || text == heading;
  }
  return out;
}

// Looks for the bold element both bare and with attributes. The space after "w:b" matters: without
// it, elements such as w:br or w:bCs would match as well. One bold run is enough for the whole
// paragraph.
bool Bold(const docxtest::Paragraph &p) { return p.xml.contains("<w:b/>") || p.xml.contains("<w:b "); }

TEST(MarivelWriter, ChaptersSectionsAndStatusFollowTheDocumentsOrder)
{
  const MarivelWritten w = WriteMarivel(MarivelSample(), "marivel-chapters");
  ASSERT_TRUE(w.result);
  EXPECT_EQ(Headings(w.doc), kHeadings);
  // The number after the bar is the progress position. The form's test expects the same positions
  // between those of its own steps, so a change here has to be made there too.
  const QStringList statuses = {"Preparando documento e formato da página|20",
                                "Criando Capa e Índice|25",
                                "Escrevendo item 1. Cenário E2E (Nível 1)|35",
                                "Escrevendo item 2. Processo (Nível 2)|45",
                                "Escrevendo item 3. Passos do processo (Nível 3)|50",
                                "Escrevendo item 4. Requerimentos de dados mestres|55",
                                "Escrevendo item 5. Pontos de integração|65",
                                "Escrevendo item 6. Considerações de configuração|70",
                                "Escrevendo item 7. Perfis de acesso e autorização|75",
                                "Escrevendo item 8. Levantamento de impactos|80",
                                "Escrevendo item 9. Anexos|85",
                                "Escrevendo item 10. Homologação|90"};
  EXPECT_EQ(w.statuses, statuses);
  // Twelve statuses but eleven checks. The abort test shows the seventh check following the
  // seventh status, that of chapter 5.
  EXPECT_EQ(w.abortChecks, 11);

  // Properties.
  EXPECT_EQ(w.doc.core.value("title"), "Especificação de processo");
  EXPECT_EQ(w.doc.core.value("description"), "Documento gerado por ZORV");
  EXPECT_FALSE(w.doc.core.contains("subject"));
  // Compared as a list of pairs, so the order of the properties counts as well. The level 1 model,
  // "Cadeia de valor", is not among them.
  EXPECT_EQ(w.doc.custom, (QList<QPair<QString, QString>>{{"Macroprocesso", "Vendas"},
                                                          {"Cenário E2E (Nível 1)", "Pedido a entrega"},
                                                          {"Processo (Nível 2)", "Aprovar pedido"}}));

  // Texts keep their characters and line breaks.
  const QString all = w.doc.body.AllText();
  EXPECT_TRUE(all.contains("Aprova <o> pedido & \U0001F600.")) << all.toStdString();
  const auto scenario = Under(w.doc, "1.1 Descrição do cenário");
  // Fatal, because the lines below index into the list; the same goes for the other size checks in
  // this test.
  ASSERT_GE(scenario.size(), 2);
  EXPECT_EQ(scenario[0].text, "Pedido a entrega");
  EXPECT_TRUE(Bold(scenario[0]));
  EXPECT_EQ(scenario[1].text, "Cenário dos pedidos.");
  const auto benefits = Under(w.doc, "1.2 Benefícios do cenário");
  ASSERT_FALSE(benefits.isEmpty());
  EXPECT_TRUE(benefits[0].text.startsWith("Reduz")) << benefits[0].text.toStdString();
  EXPECT_TRUE(all.contains("custos."));

  // Master data: its own numbers, a blank paragraph between the pairs.
  const auto master = Under(w.doc, "4. Requerimentos de dados mestres");
  // The paragraph between two pairs is expected to hold a single space rather than to be empty,
  // and none follows the last pair.
  QStringList masterTexts;
  for (const auto &p : master)
    masterTexts << p.text;
  EXPECT_EQ(masterTexts, QStringList({"4.1 Cliente", kMarivelDash, " ", "4.2 Fornecedor", "Cadastro de fornecedores"}));

  // Links 1 and 3: title, link, an empty paragraph, link.
  const auto annex = Under(w.doc, "9. Anexos");
  ASSERT_GE(annex.size(), 4);
  EXPECT_EQ(annex[0].text, "Norma");
  EXPECT_TRUE(Bold(annex[0]));
  // A paragraph holds only the relation ids of its links. The address is kept in the document's
  // relations and is looked up there.
  ASSERT_EQ(annex[1].links.size(), 1);
  EXPECT_EQ(w.doc.relations.value(annex[1].links[0]), "https://exemplo.org/norma");
  EXPECT_EQ(annex[2].text, "");
  ASSERT_EQ(annex[3].links.size(), 1);
  EXPECT_EQ(w.doc.relations.value(annex[3].links[0]), "mailto:processos@exemplo.org");

  // Tables: indicators, steps, integration, profiles, then four sign-off tables.
  const auto tables = w.doc.body.Tables();
  // Four tables of content and one for each of the four sign-off sections, which is why the loop
  // below starts at index 4.
  ASSERT_EQ(tables.size(), 8);
  EXPECT_EQ(tables[0].rows[0], QStringList({"Indicador", "Descrição", "Fórmula de cálculo"}));
  // mid(1) leaves out the header row; what remains must be exactly the three rows of dashes from
  // the sample.
  EXPECT_EQ(tables[0].rows.mid(1), QList<QStringList>(3, QStringList(3, kMarivelDash)));
  EXPECT_EQ(tables[1].rows[0], QStringList({"Passo", "Descrição", "Sistema", "Tela"}));
  EXPECT_EQ(tables[1].rows[1], QStringList({"Conferir", "Confere o pedido", "A, B", "ME21N"}));
  EXPECT_EQ(tables[2].rows[0], QStringList({"Processo com entradas de", "Processo com saídas para"}));
  EXPECT_EQ(tables[3].rows[0], QStringList({"Passo", "Função SAP", "Descrição da função"}));
  // The empty rows expected under the header in 10.1 to 10.4, in that order; only the second
  // table, 10.2, has three.
  const int signOffRows[] = {6, 3, 6, 6};
  for (int i = 0; i < 4; ++i) {
    const auto &t = tables[4 + i];
    EXPECT_EQ(t.rows[0], QStringList({"Nome", "Data", "Assinatura"}));
    EXPECT_EQ(t.rows.mid(1), QList<QStringList>(signOffRows[i], QStringList(3, ""))) << i;
  }
  // Without a picture service both pictures are "not available".
  EXPECT_EQ(all.count("Não há imagem disponível"), 2);
}

TEST(MarivelWriter, TheCoverHasFourArialParagraphs)
{
  const MarivelWritten w = WriteMarivel(MarivelSample(), "marivel-cover");
  QList<docxtest::Paragraph> cover;
  // The cover ends at the first page break or level 1 heading. Empty paragraphs are skipped only
  // until the first text; after it they belong to the cover's spacing and are part of the
  // comparison.
  for (const auto &p : w.doc.body.Paragraphs()) {
    if (p.text.contains('\f') || p.style == "Heading1")
      break;
    // The new document's own empty paragraph stands before the cover.
    if (!cover.isEmpty() || !p.text.isEmpty())
      cover << p;
  }
  // The lambda is called on the spot so that the joined text can be const. The comparison then
  // covers the texts and the number of blank lines between them.
  const QString all = [&] {
    QStringList t;
    for (const auto &p : cover)
      t << p.text;
    return t.join("\n");
  }();
  EXPECT_EQ(all.toStdString(),
            "ESPECIFICAÇÃO DE PROCESSO\n\n\nMacroprocesso:\nVendas\n\n\nCenário E2E (Nível 1):\nPedido a entrega\n\n\n"
            "Processo (Nível 2):\nAprovar pedido\n")  // the last break holds the page break
      << QString(all).replace("\n", "|").toStdString();
  ASSERT_FALSE(cover.isEmpty());
  // Word stores font sizes in half points, so 48 stands for 24 pt; the 38 looked for below is 19
  // pt.
  EXPECT_TRUE(cover[0].xml.contains("w:sz w:val=\"48\""));
  EXPECT_TRUE(cover[0].xml.contains("<w:u "));
  EXPECT_TRUE(cover[0].xml.contains("w:jc w:val=\"center\""));
  int grey = 0, size19 = 0;
  for (const auto &p : cover) {
    // Empty paragraphs need not name a font, so they are let through here and left out of both
    // counts below.
    EXPECT_TRUE(p.xml.contains("w:ascii=\"Arial\"") || p.text.isEmpty());
    grey += p.xml.contains("808080") && !p.text.isEmpty();
    size19 += p.xml.contains("w:sz w:val=\"38\"") && !p.text.isEmpty();
  }
  // Macroprocess and scenario lines in grey, the process line not.
  EXPECT_EQ(grey, 4);
  // Three labels and three names at 19 pt make six. The first two labels and their names are the
  // four grey ones, which leaves the process line in its own colour.
  EXPECT_EQ(size19, 6);
}

// Annex addresses: web and mail addresses become links with escaped
// targets; any other address is shown as text.
TEST(MarivelWriter, OnlyWebAndMailAddressesBecomeLinks)
{
  kMarivelData d = MarivelSample();
  // One address that needs escaping, one network folder and one script address, all without a
  // title, so the address itself has to be the visible text.
  d.Links = {{"", "https://exemplo.org/a b?x=<1>"}, {"", "\\\\servidor\\pasta"}, {"", "javascript:alert(1)"}};
  const MarivelWritten w = WriteMarivel(d, "marivel-links");
  const auto annex = Under(w.doc, "9. Anexos");
  QStringList texts, targets;
  for (const auto &p : annex) {
    // The page break that ends the chapter stands in its last paragraph.
    if (!QString(p.text).remove(QChar('\f')).isEmpty())
      texts << QString(p.text).remove(QChar('\f'));
    for (const QString &l : p.links)
      targets << w.doc.relations.value(l);
  }
  // Only the target is escaped: the space becomes %20 and the angle brackets %3C and %3E. The text
  // shown keeps the address as it was entered.
  EXPECT_EQ(targets, QStringList({"https://exemplo.org/a%20b?x=%3C1%3E"}));
  EXPECT_EQ(texts, QStringList({"https://exemplo.org/a b?x=<1>", "\\\\servidor\\pasta", "javascript:alert(1)"}));
}

// The story of the header or footer of the given kind ("first", "default").
docxtest::Story SpecPart(const docxtest::Document &doc, const QString &element, const QString &type)
{
  // The order of attributes means nothing in XML, so one pattern expects the type before the
  // relation id and the other after it. [^>]* keeps a match inside a single tag, and the id is the
  // first capture in both.
  const QRegularExpression re(QStringLiteral("<w:%1 [^>]*w:type=\"%2\"[^>]*r:id=\"([^\"]+)\"").arg(element, type));
  const QRegularExpression re2(QStringLiteral("<w:%1 [^>]*r:id=\"([^\"]+)\"[^>]*w:type=\"%2\"").arg(element, type));
  auto m = re.match(doc.documentXml);
  if (!m.hasMatch())
    m = re2.match(doc.documentXml);
  // No reference of that kind gives an empty story, so a test for "nothing there" holds whether
  // the part is missing or empty.
  if (!m.hasMatch())
    return {};
  // The relation gives the part's name relative to the word folder, so the folder is put in front
  // to find it among the document's parts.
  return docxtest::ReadStory(doc.parts.value(QStringLiteral("word/") + doc.relations.value(m.captured(1))));
}

// The logo on every page, the cover included; the footer on the pages
// after the cover only.
TEST(MarivelWriter, HeaderLogoOnEveryPageFooterAfterTheCover)
{
  // The footer prints the day of writing, so the clock is fixed to have "15/03/2024" to compare
  // with. Only the writing needs it, and the source is given back before the checks begin.
  SetClockSource([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
  const QString logo = zorvtest::MakeTempDir("marivel-logo") + QStringLiteral("/Word_Header_Logo.jpg");
  QImage img(120, 40, QImage::Format_RGB32);
  img.fill(QColor(30, 60, 200));
  ASSERT_TRUE(img.save(logo, "JPG"));
  const MarivelWritten w = WriteMarivel(MarivelSample(), "marivel-frame", -1, nullptr, logo);
  SetClockSource({});
  // Word keeps a separate header for the first page when that page differs, so the logo has to be
  // present in both parts.
  for (const char *type : {"first", "default"}) {
    SCOPED_TRACE(type);
    const docxtest::Story header = SpecPart(w.doc, "headerReference", type);
    bool picture = false;
    for (const auto &p : header.Paragraphs())
      picture = picture || p.xml.contains("<w:drawing");
    EXPECT_TRUE(picture);
  }
  const docxtest::Story footer = SpecPart(w.doc, "footerReference", "default");
  ASSERT_EQ(footer.Tables().size(), 1);
  // value(0) gives an empty list when the table has no rows, so the size check below fails instead
  // of the test crashing.
  const QStringList cells = footer.Tables().first().rows.value(0);
  ASSERT_EQ(cells.size(), 3);
  EXPECT_EQ(cells[0], "Documento sujeito a atualizações");
  EXPECT_EQ(cells[1], "Gerado em 15/03/2024");
  EXPECT_TRUE(cells[2].startsWith("Página"));
  EXPECT_TRUE(SpecPart(w.doc, "footerReference", "first").Tables().isEmpty());
  EXPECT_TRUE(SpecPart(w.doc, "footerReference", "first").AllText().trimmed().isEmpty());
}

// An abort at a checked place stops the document there.
TEST(MarivelWriter, AnAbortStopsAtTheNextCheck)
{
  // 1 and 11 are the first and the last check of a full run, as counted in the chapters test. The
  // count must stop at the chosen number: after an abort the writer may not ask again.
  for (int check : {1, 2, 7, 11}) {
    SCOPED_TRACE(check);
    const MarivelWritten w = WriteMarivel(MarivelSample(), "marivel-abort", check);
    EXPECT_FALSE(w.result);
    EXPECT_EQ(w.abortChecks, check);
  }
  // Aborted during chapter 5 (the check after it is the seventh): chapter 5
  // was written, chapter 6 not.
  const MarivelWritten w = WriteMarivel(MarivelSample(), "marivel-abort5", 7);
  EXPECT_TRUE(w.statuses.last().startsWith("Escrevendo item 5. Pontos de integração"));
}

TEST(MarivelWriter, PicturesSitInlineAndOnAPageOfTheirOwn)
{
  // The renderer notes each model it is asked for. The level 3 model is expected first, for the
  // scenario map, and the BPMN model second, for the process flow.
  FakeRenderer renderer;
  const MarivelWritten w = WriteMarivel(MarivelSample(), "marivel-pictures", -1, &renderer);
  EXPECT_EQ(renderer.calls, QStringList({"M-l3", "M-bpmn"}));
  const auto ps = w.doc.body.Paragraphs();
  int map = -1, flow = -1;
  for (int i = 0; i < ps.size(); ++i) {
    const QString t = QString(ps[i].text).remove(QChar('\f'));
    if (t == "1.3 Mapa do cenário")
      map = i;
    if (t == "2.2 Fluxo do processo")
      flow = i;
  }
  ASSERT_GE(map, 0);
  // With map at 0 or more, this proves both that the second heading was found and that a paragraph
  // follows the first, so ps[map + 1] below exists.
  ASSERT_GT(flow, map);
  EXPECT_TRUE(ps[map + 1].xml.contains("<wp:inline"));
  bool anchored = false;
  // The picture on its own page is anchored rather than inline, and may hang on the heading or on
  // either of the two paragraphs after it. The bound on size() covers a heading near the end.
  for (int i = flow; i < ps.size() && i < flow + 3; ++i)
    anchored = anchored || (ps[i].xml.contains("<wp:anchor") && ps[i].xml.contains("1270000"));
  EXPECT_TRUE(anchored);
  EXPECT_FALSE(w.doc.body.AllText().contains("Não há imagem disponível"));
}

// --- The form over a repository ------------------------------------------------------------------------------------

class PicturesOf : public kModelPictureHost {
 public:
  bool SaveModelImage(const QString &modelId, const QString &fileName, int zoom) override
  {
    // Any other zoom counts as a failed picture, so a form that asked for one would lose its
    // pictures and the test would notice.
    return zoom == 100 && renderer(modelId, fileName);
  }
  bool SaveModelImageWithSize(const QString &modelId, const QString &fileName, int zoom, QPoint &origin) override
  {
    origin = QPoint();
    return SaveModelImage(modelId, fileName, zoom);
  }
  bool SaveWebsiteModelImage(const QString &, const QString &, int, QPoint &origin,
                             WebsiteImageFailure &why) override
  {
    // The website's kind of picture is refused with a reason, so a document that used this call
    // would stay without pictures.
    origin = QPoint();
    why = WebsiteImageFailure::NoOccurrences;
    return false;
  }
  FakeRenderer renderer;
};

// Runs the real form against a repository in each database, with a fake session, fake commands and
// a fake picture renderer around it. SetUp() leaves the form with its target file chosen and an
// empty message log. A test then fills the repository, calls SetSource() and triggers actPublish,
// and reads the result from the form, the log and the file.
class MarivelForm : public SpecRepository {
 protected:
  void SetUp() override
  {
    SpecRepository::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    SetClockSource([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
    session = std::make_unique<manualtest::FakeSession>(repo.query);
    commands = std::make_unique<manualtest::FakeCommands>(repo.connection);
    // The form is given plain pointers to the session, the commands and the pictures, so all three
    // must outlive it. TearDown() destroys the form first, and the members are declared in an
    // order that would do the same.
    form = std::make_unique<TfrmExportManualMarivel>(session.get(), commands.get(), &pictures, nullptr);
    form->SetBuilder(std::make_shared<kMarivelSpecBuilder>());
    folder = zorvtest::MakeTempDir(QStringLiteral("marivelform")) + u'/';
    // Answers the file dialog that actDefineTargetExecute() opens. The cast is not checked, so no
    // other kind of dialog may open while the runner is in scope, which lasts until the end of
    // SetUp().
    zorvtest::ScopedModalRunner runner([&](QDialog &d) {
      static_cast<QFileDialog &>(d).selectFile(folder + QStringLiteral("x.docx"));
      return int(QDialog::Accepted);
    });
    form->actDefineTargetExecute();
    // The tests count messages, so whatever was logged while the form was set up must not be among
    // them.
    zorvtest::MessageLog().clear();
  }
  void TearDown() override
  {
    // The form goes before the base class takes down the repository it works on. Resetting the
    // clock keeps the fixed date out of later tests.
    form.reset();
    SetClockSource({});
    SpecRepository::TearDown();
  }
  void Chain()
  {
    // Four models, each the parent of the next, with objects only for levels 2 and 3 and for the
    // process. The process description carries a line break, markup characters and an emoji
    // through the database, and its two links are one web address without a title and one file
    // address with a title.
    AddTypedModel("l1", "Cadeia de valor", "", 1, 20);
    AddTypedModel("l2", "Vendas", "l1", 2, 20);
    AddTypedModel("l3", "Pedido a entrega", "l2", 3, 20);
    AddTypedModel("bpmn", "Aprovar pedido", "l3", 4, 150);
    Detail("o2", "Vendas", "l2", "Macro");
    Detail("o3", "Pedido a entrega", "l3", "Cenário dos pedidos");
    Detail("ob", "Aprovar pedido", "bpmn", QStringLiteral("Linha 1\r\nLinha <2> & \U0001F600"));
    Node("s1", "Conferir", 11, "bpmn", "Confere");
    Set("ob", "Link1", "https://exemplo.org/norma");
    Set("ob", "Link2", "file:///etc/passwd");
    Set("ob", "Link2Title", "Arquivo local");
  }
  QString Target() const { return folder + QStringLiteral("x.docx"); }

  PicturesOf pictures;
  std::unique_ptr<manualtest::FakeSession> session;
  std::unique_ptr<manualtest::FakeCommands> commands;
  std::unique_ptr<TfrmExportManualMarivel> form;
  QString folder;
};

TEST_P(MarivelForm, WritesTheDocumentOfTheChosenModel)
{
  Chain();
  ASSERT_TRUE(form->SetSource(P, G, M("bpmn"), 4));
  // Screenshots are taken on one database only, as the form looks the same with either.
  const bool shots = GetParam() == Backend::Sqlite;
  if (shots) {
    zorvtest::ShowForTest(*form);
    EXPECT_TRUE(zorvtest::SaveScreenshot(*form, QStringLiteral("manuals_marivel_before_run")));
  }
  // Showing proposes the model's name in the chosen folder.
  const QString target = form->DialogFileName();
  EXPECT_TRUE(target.startsWith(folder));
  // Starts with the bar's present value and adds only real changes, so a value reported twice in a
  // row is kept once.
  QList<int> positions{form->barExecution->value()};
  QObject::connect(form->barExecution, &QProgressBar::valueChanged, form.get(), [&](int v) {
    if (positions.last() != v)
      positions << v;
  });
  form->actPublish->trigger();
  // Drops the starting value, leaving what the run itself reported. A bar that already stood at 0
  // sends no signal for 0, so that step is put back by hand. When 0 was reported, or nothing at
  // all, value(0) is 0 and the list stays as it is.
  positions.removeFirst();
  if (positions.value(0) != 0)
    positions.prepend(0);  // the bar stood at 0 already
  // 20 to 90 are the positions the writer reports with its statuses. 0 and 10 come before the
  // writing, and 95, 99 and 100 after it.
  EXPECT_EQ(positions, QList<int>({0, 10, 20, 25, 35, 45, 50, 55, 65, 70, 75, 80, 85, 90, 95, 99, 100}));
  ASSERT_EQ(form->LastOutcome(), kManualOutcome::Created);
  EXPECT_EQ(form->StatusText(), QStringLiteral("  Especificação de processo criada com sucesso"));
  if (shots) {
    EXPECT_TRUE(zorvtest::SaveScreenshot(*form, QStringLiteral("manuals_marivel_after_run")));
  }
  EXPECT_EQ(form->LastResultPath(), target);
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  // The pictures are asked for by the models' ids in the repository, the map before the flow, as
  // in the writer's own test.
  EXPECT_EQ(pictures.renderer.calls, QStringList({M("l3"), M("bpmn")}));

  const docxtest::Document doc = docxtest::ReadDocx(target);
  ASSERT_TRUE(doc.ok) << doc.error.toStdString();
  EXPECT_EQ(doc.custom, (QList<QPair<QString, QString>>{{"Macroprocesso", "Vendas"},
                                                        {"Cenário E2E (Nível 1)", "Pedido a entrega"},
                                                        {"Processo (Nível 2)", "Aprovar pedido"}}));
  // No master data: no numbered master data headings.
  QStringList expected = kHeadings;
  expected.removeAll("4.1 Cliente");
  expected.removeAll("4.2 Fornecedor");
  EXPECT_EQ(Headings(doc), expected);
  const QString all = doc.body.AllText();
  EXPECT_TRUE(all.contains(QStringLiteral("Linha <2> & \U0001F600."))) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("Linha 1")));
  const auto tables = doc.body.Tables();
  ASSERT_EQ(tables.size(), 8);
  // The second table holds the steps. Conferir has no allocation model here, so its system and
  // screen are dashes.
  EXPECT_EQ(tables[1].rows[1], QStringList({"Conferir", "Confere", kMarivelDash, kMarivelDash}));
  int drawings = 0;
  // Only the body is counted, so pictures in headers would not disturb the number: one map and one
  // flow.
  for (const auto &p : doc.body.Paragraphs())
    drawings += p.xml.count("<w:drawing");
  EXPECT_EQ(drawings, 2);
  QStringList targets;
  for (const auto &p : Under(doc, "9. Anexos"))
    for (const QString &l : p.links)
      targets << doc.relations.value(l);
  // Only web and mail addresses become links: the file address stays text.
  EXPECT_EQ(targets, QStringList({"https://exemplo.org/norma"}));
  EXPECT_TRUE(all.contains(QStringLiteral("file:///etc/passwd")));
  EXPECT_TRUE(all.contains(QStringLiteral("Arquivo local")));

  if (GetParam() == Backend::MariaDb)
    return;  // the file is the same whichever database it came from: converted once
  QStringList pdfs;
  QString message;
  const QString out = zorvtest::MakeTempDir("marivel-pdf");
  // A missing converter skips the rest of the check, while a conversion that was tried and failed
  // is an error.
  const auto result = officetest::ConvertWithSoffice({target}, "pdf", out, pdfs, message);
  if (result == officetest::ConvertResult::Skipped)
    GTEST_SKIP() << "soffice is not installed: the PDF check skipped. " << message.toStdString();
  ASSERT_EQ(result, officetest::ConvertResult::Converted) << message.toStdString();
  // simplified() turns line ends and runs of spaces into single spaces, so a heading that wraps in
  // the PDF is still found as one text.
  const QString pdf = officetest::PdfText(pdfs.front()).simplified();
  qsizetype from = 0;
  QStringList order = {"ESPECIFICAÇÃO DE PROCESSO"};
  for (const QString &h : kHeadings)
    if (h != "4.1 Cliente" && h != "4.2 Fornecedor")
      order << h;
  // Each search starts where the last text was found, so the texts have to appear in document
  // order. One that is missing fails by itself and leaves the starting point alone, so those after
  // it are still checked properly.
  for (const QString &t : order) {
    const qsizetype found = pdf.indexOf(t, from);
    EXPECT_GE(found, 0) << t.toStdString();
    if (found >= 0)
      from = found;
  }
  officetest::PdfFirstPageScreenshot(pdfs.front(), "marivel-spec-cover");
  officetest::PdfFirstPageScreenshot(pdfs.front(), "marivel-spec-chapter1", 2);
}

// A missing level stops the run before Word: its message in the plain box,
// no file.
TEST_P(MarivelForm, AMissingLevelStopsTheRunWithItsMessage)
{
  // Three models in a row, one too few for a full hierarchy. ctop has no parent, so level 3 is
  // already missing. cp has cl3 and then ctop above it, which serve as levels 3 and 2, and the
  // search ends at level 1.
  AddTypedModel("ctop", "Topo", "", 1, 150);
  AddTypedModel("cl3", "Cenário", "ctop", 2, 20);
  AddTypedModel("cp", "Processo", "cl3", 3, 150);
  Detail("ocp", "Processo", "cp");
  Detail("ocl3", "Cenário", "cl3");
  const struct {
    const char *model;
    const char *message;
  } cases[] = {
      {"ctop", "Data for the VAC model Level 3 not found"},
      {"cp", "Data for the VAC model Level 1 not found"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.model);
    // Emptied for each case, so that the single message expected below belongs to this run.
    zorvtest::MessageLog().clear();
    ASSERT_TRUE(form->SetSource(P, G, M(c.model), 3));
    form->actPublish->trigger();
    EXPECT_EQ(form->LastOutcome(), kManualOutcome::NotSaved);
    ASSERT_EQ(zorvtest::MessageLog().size(), 1);
    EXPECT_EQ(zorvtest::MessageLog().constFirst().kind, MsgKind::Plain);
    EXPECT_EQ(zorvtest::MessageLog().constFirst().text, QString::fromLatin1(c.message));
    EXPECT_FALSE(QFile::exists(Target()));
  }
  // A process deleted by another user after the form was opened.
  Chain();
  ASSERT_TRUE(form->SetSource(P, G, M("bpmn"), 4));
  // The source was accepted while the model still existed. Deleting the row directly means that
  // only a fresh read during publishing can notice it, and the result of 1 proves that the row was
  // there.
  ASSERT_EQ(SqlDeleteRows(repo.query, QStringLiteral("dbModel"), {QStringLiteral("ModelID = ?"), {M("bpmn")}}), 1);
  zorvtest::MessageLog().clear();
  form->actPublish->trigger();
  EXPECT_EQ(form->LastOutcome(), kManualOutcome::NotSaved);
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().constFirst().text, QStringLiteral("Data for the BPMN model not found"));
  EXPECT_FALSE(QFile::exists(Target()));
}

// An abort during chapter 5: the document is closed unsaved, an earlier
// file stays as it was and the form shows its abort text.
TEST_P(MarivelForm, AnAbortDuringAChapterLeavesTheEarlierFile)
{
  Chain();
  ASSERT_TRUE(form->SetSource(P, G, M("bpmn"), 4));
  {
    // The inner block destroys the QFile, which closes it and writes its buffer out before the
    // form runs.
    QFile earlier(Target());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("anterior");
  }
  QStringList shown;
  // The abort is requested from inside the run, when the status of chapter 5 appears. The writer
  // notices it at its next check, so chapter 5 may finish but the status of chapter 6 must never
  // be shown.
  QObject::connect(form->staMessage, &QStatusBar::messageChanged, form.get(), [&](const QString &text) {
    shown << text;
    if (text.contains(QStringLiteral("5. Pontos de integração")))
      form->actAbortExecute();
  });
  form->actPublish->trigger();
  EXPECT_EQ(form->LastOutcome(), kManualOutcome::Aborted);
  QFile earlier(Target());
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  // The old content proves that the target was not touched: an aborted run may neither save over
  // an earlier file nor delete it.
  EXPECT_EQ(earlier.readAll(), QByteArray("anterior"));
  EXPECT_EQ(form->StatusText(), QStringLiteral("  Criação de especificação de processo abortada pelo usuário"));
  EXPECT_FALSE(shown.join('\n').contains(QStringLiteral("6. Considerações")));
  // There is no new document to open, so the view action has to stay disabled even though a file
  // exists at the target.
  EXPECT_FALSE(form->actView->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Repositories, MarivelForm, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
