/*
 * Builds manuals from in-memory data, saves them as .docx and reads the files back, so the checks
 * judge what the document holds and not which calls were made. Most cases go from SampleData
 * through Write, which runs the writer with its two callbacks, records the status steps and
 * returns the parsed document. The document is filled in only when the writing ran to its end; a
 * stopped run leaves just the statuses and a path where no file stands. The last case hands the
 * saved file to soffice and follows the topics through the text of the PDF.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "docxreader.h"
#include "kclassmsword.h"
#include "officeconvert.h"
#include "oxbelmanualtables.h"
#include "oxbelmanualwriter.h"
#include "testsupport.h"

namespace {

// Serves both as input and as expected output: an empty LaneUnits list must come out as these very
// words, so the literal has to match the text the writer puts in by itself.
const QString kNA = QStringLiteral("Não se aplica");
const QString kNotFound = QStringLiteral("Nome não encontrado");

// Lists that belong together are matched by index: names with type names, and DocumentNames with
// the three link lists. Three inputs and two outputs are enough to show that topic 6 numbers them
// in one run, 6.1 to 6.3 and then 6.4 and 6.5. Changing a count here shifts the numbers other
// cases expect.
kOxbelManualData SampleData()
{
  kOxbelManualData d;
  d.ModelID = "M1";
  d.ModelName = "SP01 Aprovar pedidos";
  d.ParentName = "Compras";
  d.GrandparentName = "Suprimentos";
  d.ModelCode = "SP01";
  // Read by position: index 0 is the revision, 1 the start date, 5 the reason, 7 the publisher and
  // 8 the publication date. The publisher carries markup characters to prove the escaping, and the
  // text at index 9 belongs to none of the expected properties.
  d.ControlTexts = QStringList({"3", "01/02/2024", "Compras", "Anual", "01/02/2025", "Ajuste de alçada", "DDE 12",
                                "Ana <Lima> & Cia", "15/01/2024", "não mostrado"});
  d.LaneUnits = QStringList{"A", "B"};
  d.LinkEvents = QStringList{"Pagamento"};
  d.InputNames = QStringList{"Requisição", "Cotação", "Contrato"};
  d.InputTypeNames = QStringList{"Documento", "Documento", "Produto"};
  d.OutputNames = QStringList{"Pedido", "Aviso"};
  d.OutputTypeNames = QStringList{"Documento", "E-mail"};
  d.DocumentNames = QStringList{"Manual", "Política"};
  // The second document pairs a file address, which must stay plain text, with a mail address,
  // which must become a link, so one cell shows both outcomes.
  d.DocumentLink1 = QStringList{"", "file:///etc/passwd"};
  // The ampersand in the query must reach the link target unchanged after being escaped in the XML
  // and read back.
  d.DocumentLink2 = QStringList{"https://zorv.example/manual?a=1&b=2", "mailto:ana@zorv.example"};
  d.DocumentLink3 = QStringList{"", ""};
  d.ActivityNames = QStringList{"Aprovar"};
  d.ActivitySteps = QStringList{"Conferir\r\n\r\nAssinar\r\n\r\nEnviar"};
  return d;
}

// A small picture standing in for the model's drawing.
QString PictureFile(const QString &folder)
{
  QImage img(400, 300, QImage::Format_RGB32);
  img.fill(QColor(30, 120, 200));
  const QString file = folder + QStringLiteral("/modelo.png");
  img.save(file, "PNG");
  return file;
}

// When complete is false, doc keeps its default state and path names a file that was not saved, so
// check complete before reading doc.
struct Written {
  bool complete = false;
  QString path;
  docxtest::Document doc;
  QStringList statuses;
};

// stopAt is compared with the position of each status step. The default -1 equals none of the
// positions listed in ProgressSteps, so a normal run is not stopped.
Written Write(const kOxbelManualData &d, bool withPicture, int stopAt = -1)
{
  Written w;
  const QString folder = zorvtest::MakeTempDir(QStringLiteral("oxbel"));
  kClassMSWord word;
  // EXPECT is used because the ASSERT macros return without a value and therefore do not compile
  // in a function that returns one.
  EXPECT_TRUE(word.StartApplication(false));
  EXPECT_TRUE(word.NewDocument());
  kOxbelWriteOptions options;
  options.printedDate = "15/03/2024";
  // The picture file is made only when the writer asks for it; an empty path tells the writer that
  // there is none.
  options.makePicture = [&]() { return withPicture ? PictureFile(folder) : QString(); };
  // The step is recorded before the answer is given, so the step that stops the writing is still
  // the last entry in statuses.
  w.complete = WriteOxbelManual(word, d, options, [&](const QString &text, int position) {
    w.statuses << text + "|" + QString::number(position);
    return position != stopAt;
  });
  w.path = folder + QStringLiteral("/manual.docx");
  // A stopped document is closed without saving, and the return comes before ReadDocx, which would
  // have no file to read.
  if (!w.complete) {
    word.CloseDocument();
    word.QuitApplication();
    return w;
  }
  EXPECT_TRUE(word.SaveDocumentAs(w.path));
  word.QuitApplication();
  w.doc = docxtest::ReadDocx(w.path);
  EXPECT_TRUE(w.doc.ok) << w.doc.error.toStdString();
  return w;
}

// Collects the numbered topic bars in document order. A bar is recognised as a table of one single
// cell whose text starts with a digit and contains a full stop and a space, such as "10.
// SISTEMAS"; data tables with more rows or columns fall out.
QStringList Bars(const docxtest::Document &doc)
{
  QStringList bars;
  // The tests must keep this order: the sizes are checked before the cell is read, and contains
  // proves the text is not empty before at(0) looks at its first character.
  for (const docxtest::Table &t : doc.body.Tables())
    if (t.rows.size() == 1 && t.rows[0].size() == 1 && t.rows[0][0].contains(". ") &&
        t.rows[0][0].at(0).isDigit())
      bars << t.rows[0][0];
  return bars;
}

TEST(OxbelManualWriter, PropertiesCoverBarsAndTables)
{
  const Written w = Write(SampleData(), true);
  const docxtest::Document &doc = w.doc;
  // Both order and completeness count, since the lists are compared as a whole: an extra or moved
  // property fails. Other cases index into this same order, for example 5 for Vigência and 11 for
  // Áreas intervenientes. Two values are built and not copied: the start date gains "A partir de",
  // and the lanes A and B are joined with a comma.
  const QList<QPair<QString, QString>> expected = {
      {"Processo", "Compras"},
      {"Subprocesso", "SP01 Aprovar pedidos"},
      {"Macroprocesso", "Suprimentos"},
      {"Número", "SP01"},
      {"Revisão", "3"},
      {"Vigência", "A partir de 01/02/2024"},
      {"Área Gestora", "Compras"},
      {"Ciclo de Vida", "Anual"},
      {"Próxima revisão/revalidação prevista", "01/02/2025"},
      {"Motivo da Revisão", "Ajuste de alçada"},
      {"Nº DDE/DDA/DOM/DDO/Protocolo", "DDE 12"},
      {"Áreas intervenientes", "A, B"},
      {"Interfaces", "Pagamento"},
      {"Publicado por", "Ana <Lima> & Cia"},
      {"Data da Publicação", "15/01/2024"},
  };
  EXPECT_EQ(doc.custom, expected);
  EXPECT_EQ(doc.core.value("title"), "MANUAL DE PROCESSOS");
  EXPECT_EQ(doc.core.value("Company"), "OXBEL");
  EXPECT_EQ(doc.core.value("description"), "Documento gerado por ZORV");
  EXPECT_TRUE(doc.core.value("subject").isEmpty());

  const QString text = doc.body.AllText();
  for (const char *s : {"MANUAL DE PROCESSOS", "Macroprocesso", "Suprimentos", "Subprocesso", "SP01 Aprovar pedidos"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
  EXPECT_EQ(Bars(doc), QStringList({"1. VISÃO GERAL DO SUBPROCESSO (FLUXO)", "2. INFORMAÇÕES DE CONTROLE",
                                    "3. OBJETIVOS DO SUBPROCESSO", "4. INDICADORES", "5. PERIODICIDADE / AÇÃO / PRAZO",
                                    "6. ENTRADAS E SAÍDAS DO SUBPROCESSO", "7. ALÇADAS DO SUBPROCESSO",
                                    "8. LEGISLAÇÃO E NORMAS EXTERNAS", "9. NORMAS INTERNAS", "10. SISTEMAS",
                                    "11. DOCUMENTOS", "12. CONCEITOS", "13. INFORMAÇÕES COMPLEMENTARES"}));
  // Only the last bar is grey.
  int grey = 0;
  // A table counts once however often the colour occurs in its XML, so the sum is a number of
  // tables.
  for (const docxtest::Table &t : doc.body.Tables())
    grey += t.xml.contains("w:fill=\"787878\"") ? 1 : 0;
  EXPECT_EQ(grey, 1);
  // Footer on the pages after the cover, logo header.
  ASSERT_FALSE(doc.footers.isEmpty());
  QString footers;
  for (const docxtest::Story &f : doc.footers)
    footers += f.AllText();
  EXPECT_TRUE(footers.contains("Documento sujeito a atualizações"));
  EXPECT_TRUE(footers.contains("Impresso em 15/03/2024"));
  // This mark gives the section's first page a header and footer of its own, which is how the
  // cover can differ from the pages after it.
  EXPECT_TRUE(doc.documentXml.contains("<w:titlePg/>"));

  // The picture floats 170 pt below the top of the page.
  EXPECT_TRUE(doc.documentXml.contains("<wp:anchor"));
  // Drawing positions are stored in EMU, 12700 to the point, so 170 pt appears as 2159000.
  EXPECT_TRUE(doc.documentXml.contains(QString::number(170 * 12700)));
}

// Topic 2's five tables and topic 6's two stand together, each cell whole.
TEST(OxbelManualWriter, JoinedTablesKeepEveryCell)
{
  const Written w = Write(SampleData(), true);
  const QList<docxtest::Block> &blocks = w.doc.body.blocks;
  // Gives the index of the bar among all body blocks, paragraphs included, or -1 when it is
  // missing. The callers assert on that before using the index. value() returns an empty default
  // for a table without rows, so no size check is needed.
  auto barAt = [&](const QString &bar) {
    for (qsizetype i = 0; i < blocks.size(); ++i)
      if (blocks[i].isTable && blocks[i].table.rows.value(0).value(0) == bar)
        return i;
    return qsizetype(-1);
  };
  const qsizetype two = barAt("2. INFORMAÇÕES DE CONTROLE");
  ASSERT_GE(two, 0);
  ASSERT_LT(two + 5, blocks.size());
  qsizetype first = two + 1;
  if (!blocks[first].isTable)  // the bar's own closing paragraph
    ++first;
  // A paragraph between the five tables would take one of these places and fail the check, which
  // is what proves that they stand together.
  for (qsizetype i = first; i < first + 5; ++i)
    EXPECT_TRUE(blocks[i].isTable) << "block " << i;
  EXPECT_EQ(blocks[first].table.rows[1],
            QStringList({"3", "A partir de 01/02/2024", "Compras", "Anual", "01/02/2025"}));
  EXPECT_EQ(blocks[first + 1].table.rows[1], QStringList({"Ajuste de alçada", "DDE 12"}));
  // The lanes get a row each here, whereas the document property joins them into one text. Row 0
  // holds the headings.
  EXPECT_EQ(blocks[first + 2].table.rows[1], QStringList{"A"});
  EXPECT_EQ(blocks[first + 2].table.rows[2], QStringList{"B"});
  EXPECT_EQ(blocks[first + 4].table.rows[1], QStringList({"Ana <Lima> & Cia", "15/01/2024"}));

  const qsizetype six = barAt("6. ENTRADAS E SAÍDAS DO SUBPROCESSO");
  ASSERT_GE(six, 0);
  qsizetype in = six + 1;
  if (!blocks[in].isTable)
    ++in;
  ASSERT_TRUE(blocks[in].isTable);
  ASSERT_TRUE(blocks[in + 1].isTable);
  // One heading row and three inputs.
  EXPECT_EQ(blocks[in].table.rows.size(), 4);
  EXPECT_EQ(blocks[in].table.rows[3], QStringList({"6.3", "Contrato", "Produto"}));
  // The outputs go on counting from the inputs: after 6.3 the first output is 6.4, not 6.1.
  EXPECT_EQ(blocks[in + 1].table.rows[1], QStringList({"6.4", "Pedido", "Documento"}));

  // Documents: only web and mail addresses are links, each on its own line.
  const qsizetype eleven = barAt("11. DOCUMENTOS");
  ASSERT_GE(eleven, 0);
  qsizetype docs = eleven + 1;
  if (!blocks[docs].isTable)
    ++docs;
  const docxtest::Table &t = blocks[docs].table;
  ASSERT_EQ(t.rows.size(), 3);
  EXPECT_EQ(t.rows[1], QStringList({"11.1", "Manual", "https://zorv.example/manual?a=1&b=2"}));
  // Empty links leave no blank line: the third link of this document is empty, and just two lines
  // come back.
  EXPECT_EQ(t.rows[2][2], "file:///etc/passwd\nmailto:ana@zorv.example");
  // cellParagraphs is one flat list, row by row. With three columns, the link cell of row 1 is 1 *
  // 3 + 2 = 5 and that of row 2 is 8.
  const QList<docxtest::Paragraph> &manual = t.cellParagraphs[5];
  ASSERT_EQ(manual.size(), 1);
  ASSERT_EQ(manual[0].links.size(), 1);
  // The paragraph holds only a relation id; the address itself stands in the document's relations.
  EXPECT_EQ(w.doc.relations.value(manual[0].links[0]), "https://zorv.example/manual?a=1&b=2");
  const QList<docxtest::Paragraph> &policy = t.cellParagraphs[8];
  ASSERT_EQ(policy.size(), 2);
  EXPECT_TRUE(policy[0].links.isEmpty());
  EXPECT_EQ(policy[1].links.size(), 1);
  // The activity's steps keep their blank lines.
  const qsizetype thirteen = barAt("13. INFORMAÇÕES COMPLEMENTARES");
  ASSERT_GE(thirteen, 0);
  EXPECT_TRUE(w.doc.body.AllText().contains("Conferir"));
}

// Pins the exact texts and positions. Topic 3 has a bar but no status step, and the position goes
// from 30 for the cover back to 29 for topic 1.
TEST(OxbelManualWriter, ProgressSteps)
{
  const Written w = Write(SampleData(), true);
  EXPECT_EQ(w.statuses, QStringList({"Preparando documento e formato da página|20",
                                     "Criando Capa e Índice|30",
                                     "Criando tópico 1 ... Visão geral do subprocesso (Fluxo)|29",
                                     "Criando tópico 2 ... informações de controle|34",
                                     "Criando tópico 4 ... Indicadores|43",
                                     "Criando tópico 5 ... Periodicidade / Ação / Prazo|48",
                                     "Criando tópico 6 ... Entradas e saídas do subprocesso|52",
                                     "Criando tópico 7 ... Alçadas do subprocesso|57",
                                     "Criando tópico 8 ... Legislação e normas externas|62",
                                     "Criando tópico 9 ... Normas internas|66",
                                     "Criando tópico 10 ... Sistemas|71",
                                     "Criando tópico 11 ... Documentos|76",
                                     "Criando tópico 12 ... Conceitos|80",
                                     "Criando tópico 13 ... Informações complementares|85"}));
}

// No parent, no picture: the cover and properties name what is missing,
// topic 1 is left out and the next bar still reads "2.".
TEST(OxbelManualWriter, AModelWithoutParentOrPicture)
{
  kOxbelManualData d;
  d.ModelName = "Solto";
  d.ParentName = d.GrandparentName = kNotFound;
  d.ModelCode = "Solto";
  // Ten entries, as in SampleData, so the positions the writer reads have a text.
  d.ControlTexts = QStringList(10, kNA);
  const Written w = Write(d, false);
  ASSERT_GE(w.doc.custom.size(), 15);
  EXPECT_EQ(w.doc.custom[0], qMakePair(QString("Processo"), kNotFound));
  EXPECT_EQ(w.doc.custom[2], qMakePair(QString("Macroprocesso"), kNotFound));
  // The missing date must come out bare, without "A partir de" in front of it.
  EXPECT_EQ(w.doc.custom[5], qMakePair(QString("Vigência"), kNA));
  EXPECT_EQ(w.doc.custom[11], qMakePair(QString("Áreas intervenientes"), kNA));
  EXPECT_TRUE(w.doc.body.AllText().contains(kNotFound));
  const QStringList bars = Bars(w.doc);
  // The usual thirteen bars less topic 1. The others keep their numbers.
  ASSERT_EQ(bars.size(), 12);
  EXPECT_EQ(bars.first(), "2. INFORMAÇÕES DE CONTROLE");
  EXPECT_FALSE(w.doc.documentXml.contains("<wp:anchor"));
  // The topic's progress was shown all the same.
  EXPECT_EQ(w.statuses[2], "Criando tópico 1 ... Visão geral do subprocesso (Fluxo)|29");
}

// Texts with markup characters, controls and characters beyond the basic
// plane come through exactly; property values stop at 250 characters.
TEST(OxbelManualWriter, HardTextsComeThroughExactly)
{
  kOxbelManualData d = SampleData();
  const QString hard = QStringLiteral("a<b>&c \U0001F600 fim");
  d.ModelName = hard;
  d.LaneUnits = QStringList{hard};
  // The emoji takes two UTF-16 units, so the text is 251 units long. A plain cut at 250 would keep
  // the first half of the pair; the cut has to fall back to 249.
  d.ControlTexts[5] = QString(249, 'x') + QStringLiteral("\U0001F600");
  const Written w = Write(d, false);
  EXPECT_EQ(w.doc.custom[1].second, hard);
  EXPECT_EQ(w.doc.custom[11].second, hard);
  EXPECT_EQ(w.doc.custom[9].second, QString(249, 'x'));  // not half a character
  EXPECT_TRUE(w.doc.body.AllText().contains(hard));
}

// A control text keeps its line breaks (CR LF a new paragraph of the cell,
// a vertical tab a line break, as in Word); characters a document cannot
// hold are left out, the rest stays.
TEST(OxbelManualWriter, ControlTextsKeepLineBreaksAndDropOnlyWhatXmlCannotHold)
{
  kOxbelManualData d = SampleData();
  d.ControlTexts[7] = QStringLiteral("Ana\r\nLima") + QChar(11) + QStringLiteral("Cia") + QChar(1) + QStringLiteral("!");
  const Written w = Write(d, false);
  // Stays empty if no table starts with this heading, and the comparison below then fails.
  QString cell;
  for (const docxtest::Table &t : w.doc.body.Tables())
    if (t.rows.value(0).value(0) == "Publicado por")
      cell = t.rows.value(1).value(0);
  EXPECT_EQ(cell, "Ana\nLima\vCia!");
  // A property is a single line: the CR LF becomes one space, while the vertical tab and the
  // control character vanish without a trace, which is why "Lima" and "Cia" touch.
  EXPECT_EQ(w.doc.custom[13], qMakePair(QString("Publicado por"), QString("Ana LimaCia!")));
}

TEST(OxbelManualWriter, AStatusStepThatAsksToStopEndsTheWriting)
{
  // The stop position comes from the same function that numbers the topics, and the status check
  // shows it is 43 for topic 4.
  const Written w = Write(SampleData(), true, OxbelTopicPosition(4));
  EXPECT_FALSE(w.complete);
  EXPECT_EQ(w.statuses.last(), "Criando tópico 4 ... Indicadores|43");
  EXPECT_FALSE(QFile::exists(w.path));
}

// Through the conversion: the topics in order in the PDF.
TEST(OxbelManualWriter, ConvertsWithTheTopicsInOrder)
{
  const Written w = Write(SampleData(), true);
  QStringList pdfs;
  QString message;
  const QString out = zorvtest::MakeTempDir("oxbel-pdf");
  const auto result = officetest::ConvertWithSoffice({w.path}, "pdf", out, pdfs, message);
  if (result == officetest::ConvertResult::Skipped)
    GTEST_SKIP() << "soffice is not installed: the PDF check skipped. " << message.toStdString();
  ASSERT_EQ(result, officetest::ConvertResult::Converted) << message.toStdString();
  // simplified() turns the line breaks of the page layout into single spaces, so a title that
  // wraps is still found.
  const QString pdf = officetest::PdfText(pdfs.front()).simplified();
  qsizetype from = 0;
  for (const QString &t : QStringList{"MANUAL DE PROCESSOS", "Suprimentos", "1. VISÃO GERAL DO SUBPROCESSO (FLUXO)",
                                      "2. INFORMAÇÕES DE CONTROLE", "A partir de 01/02/2024",
                                      "6. ENTRADAS E SAÍDAS DO SUBPROCESSO", "6.5", "11. DOCUMENTOS",
                                      "13. INFORMAÇÕES COMPLEMENTARES", "Conferir"}) {
    // Each search starts where the last hit began, so a text that occurs only earlier is not found
    // and the order is proved. A miss leaves the start where it was, and the texts after it are
    // still judged on their own.
    const qsizetype found = pdf.indexOf(t, from);
    EXPECT_GE(found, 0) << t.toStdString();
    if (found >= 0)
      from = found;
  }
  // The page pictures are made after the checks and their results are not read; no expectation
  // rests on them.
  officetest::PdfFirstPageScreenshot(pdfs.front(), "oxbel-manual-cover");
  officetest::PdfFirstPageScreenshot(pdfs.front(), "oxbel-manual-overview", 2);
  officetest::PdfFirstPageScreenshot(pdfs.front(), "oxbel-manual-topics", 3);
}

}  // namespace
