/*
 * Checks the manual writer by its result: a data record is written through kClassMSWord, saved as
 * .docx, read back from disk and compared by text, style, numbering, tables, header and footer.
 * WriteKvarn carries out that sequence for most of the tests, and Sections and KvarnPart pick out
 * of the document read the part a test looks at. Two tests drive the word object themselves, one
 * to leave the logos out and one to stop the run halfway. The last test starts from repository
 * rows instead of a ready record and, if soffice is there, follows the file on to a PDF. Files go
 * to temporary folders, and the tests share only constants.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include "docxreader.h"
#include "kclassmsword.h"
#include "kvarnmanualwriter.h"
#include "kvarntestrepo.h"
#include "officeconvert.h"
#include "testsupport.h"

namespace {

using namespace kvarntest;

// Headings for the data of KvarnSample, whose names stand in sections 2 and 3. The numbers are
// part of the text read back. The list is compared both with the body's headings and with the
// entries of the contents page, so the two must agree.
const QStringList kKvarnHeadings = {"1. OBJETIVO",
                               "2. MACROPROCESSO Pedidos",
                               "3. PROCESSO Aprovar pedidos",
                               "3.1. Objetivo",
                               "3.2. Departamentos",
                               "3.3. Sistemas",
                               "3.4. Descrição do processo",
                               "4. GLOSSÁRIO",
                               "5. DOCUMENTOS DE REFERÊNCIA",
                               "6. COMPLIANCE ATTESTATION",
                               "7. INFORMAÇÕES DE CONTROLE",
                               "8. ANEXOS"};

const QString kCompliance = QStringLiteral(
    "As definições contidas neste documento estão de acordo com os Standard Procedures (Overseas) e circulares da "
    "Matriz (Kvarn), Políticas, Normas e Procedimentos internos locais e diretrizes da diretoria, bem como com as "
    "exigências regulatórias externas.");

// The two logos, as small JPEG files in a folder of their own.
QString LogoFolder()
{
  const QString dir = zorvtest::MakeTempDir(QStringLiteral("logos"));
  // These are the file names the writer looks for in options.logoFolder. With other names the
  // header pictures that the frame test expects would be absent.
  for (const char *name : {"Word_Header_Logo.jpg", "Word_Frontpage_Logo.jpg"}) {
    QImage img(120, 40, QImage::Format_RGB32);
    img.fill(QColor(200, 30, 30));
    img.save(dir + QLatin1Char('/') + QLatin1String(name), "JPG");
  }
  return dir;
}

// A record with departments and flow but without systems or reference documents, so one document
// shows both filled lists and the sentences that replace empty ones. Changing a value here means
// changing the expected texts and kKvarnHeadings too.
kKvarnManualData KvarnSample()
{
  kKvarnManualData d;
  d.ProcessModelID = "M1";
  d.ProcessName = "Aprovar pedidos";
  d.ProcessDescription = "Aprova os pedidos de compra.";
  d.ProcessLevel = 4;
  d.ParentName = "Pedidos";
  d.ParentDescription = "Trata os pedidos.";
  d.MacroprocessName = "Pedidos";
  d.MacroprocessDescription = "Trata os pedidos.";
  d.DocumentNumber = "N-17";
  d.DocumentVersion = "3.1";
  d.ValidFrom = "01/01/2024";
  d.ValidTo = "31/12/2025";
  d.ResponsibleDepartment = "Compras";
  d.DepartmentNames = QStringList{"Compras", "Financeiro"};
  // Each entry is a label and a description. With a description the two are joined by a colon,
  // giving "Atividade 1: Aprovar (Analista): Aprova o pedido."; with an empty one only the label
  // is written, giving "Evento: Pedido recusado {FIM}."
  d.Flow = {{"Processo externo: Compras {INÍCIO}", ""},
            {"Atividade 1: Aprovar (Analista)", "Aprova o pedido."},
            {"Evento: Pedido recusado {FIM}", ""}};
  return d;
}

// The placeholders for name, description, number, version, department and dates are filled in
// here, as the writer takes them from the record. The macroprocess and the lists are left unset,
// and the test on placeholders shows what is written for them.
kKvarnManualData EmptyData()
{
  kKvarnManualData d;
  d.ProcessName = "Nome não encontrado";
  d.ProcessDescription = "Descrição não encontrada";
  d.DocumentNumber = d.DocumentVersion = d.ResponsibleDepartment = "---";
  d.ValidFrom = d.ValidTo = "__/__/____";
  return d;
}

struct KvarnWritten {
  QString path;
  docxtest::Document doc;
  QStringList statuses;
};

// Writes one record to a file and reads it back. The checks are EXPECT because ASSERT works only
// in functions that return void; after a failed step the function still goes on and returns what
// it has.
KvarnWritten WriteKvarn(const kKvarnManualData &d, const QString &name)
{
  KvarnWritten w;
  kClassMSWord word;
  EXPECT_TRUE(word.StartApplication(false));
  EXPECT_TRUE(word.NewDocument());
  kKvarnWriteOptions options;
  options.logoFolder = LogoFolder();
  // Returning true lets the writer go on to the next step; false would end the run there.
  EXPECT_TRUE(WriteKvarnManual(word, d, options, [&](const QString &text, int position) {
    w.statuses << text + "|" + QString::number(position);
    return true;
  }));
  w.path = zorvtest::MakeTempDir(name) + QLatin1Char('/') + name + QStringLiteral(".docx");
  EXPECT_TRUE(word.SaveDocumentAs(w.path));
  // The word object is closed before the file is read, so the tests see what was saved and not
  // what was held in memory.
  word.QuitApplication();
  w.doc = docxtest::ReadDocx(w.path);
  EXPECT_TRUE(w.doc.ok) << w.doc.error.toStdString();
  return w;
}

// The body's paragraphs after the contents page: their texts, empty ones left out.
QList<docxtest::Paragraph> Sections(const docxtest::Document &doc)
{
  // Both style and text must match to start collecting, because the contents page repeats "1.
  // OBJETIVO" as an entry of style TOC1. Once started, the flag stays set to the end of the body.
  QList<docxtest::Paragraph> out;
  bool started = false;
  for (const docxtest::Paragraph &p : doc.body.Paragraphs()) {
    started = started || (p.style == "Heading1" && p.text == "1. OBJETIVO");
    if (started && !p.text.trimmed().isEmpty())
      out << p;
  }
  return out;
}

QStringList KvarnTexts(const QList<docxtest::Paragraph> &ps)
{
  QStringList t;
  for (const auto &p : ps)
    t << p.text;
  return t;
}

// The story of the header or footer of the given kind ("first", "default").
docxtest::Story KvarnPart(const docxtest::Document &doc, const QString &element, const QString &type)
{
  // Attribute order carries no meaning in XML, so the type may stand before the relation id or
  // after it, and each order has its pattern. [^>]* keeps a match within one tag, and both
  // patterns capture the id.
  const QRegularExpression re(QStringLiteral("<w:%1 [^>]*w:type=\"%2\"[^>]*r:id=\"([^\"]+)\"").arg(element, type));
  const QRegularExpression re2(QStringLiteral("<w:%1 [^>]*r:id=\"([^\"]+)\"[^>]*w:type=\"%2\"").arg(element, type));
  auto m = re.match(doc.documentXml);
  if (!m.hasMatch())
    m = re2.match(doc.documentXml);
  // Without a reference the story comes back empty, so a caller has to check its blocks before it
  // takes the first one.
  if (!m.hasMatch())
    return {};
  // The id leads to a target relative to the word folder, and that path is the key of the part.
  const QString target = doc.relations.value(m.captured(1));
  return docxtest::ReadStory(doc.parts.value(QStringLiteral("word/") + target));
}

TEST(KvarnSteps, StatusStepsFollowTheRunAndNeverMoveBack)
{
  const auto &steps = KvarnRunSteps();
  // Fatal on purpose: the loop below indexes 14 entries without a further check.
  ASSERT_EQ(steps.size(), 14u);
  const QStringList texts = {" Iniciando aplicativo Word ",
                             " Criando novo documento ",
                             "Preparando documento e formato da página",
                             "Criando Capa e Índice",
                             "Criando Tópico 1",
                             "Criando Tópico 2",
                             "Criando Tópico 1",
                             "Criando Tópico 3",
                             "Criando Tópico 4",
                             "Criando Tópico 5",
                             "Criando Tópico 6",
                             "Atualizando índice com os números de página",
                             " Salvando o documento ",
                             " Encerrando aplicativo Word "};
  // Positions may repeat but not fall, as the last two steps at 99 show. The text "Criando Tópico
  // 1" comes twice, at 40 and at 60, so a step cannot be told by its text alone.
  const QList<int> positions = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 95, 97, 99, 99};
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(steps[size_t(i)].text, texts[i]) << i;
    EXPECT_EQ(steps[size_t(i)].position, positions[i]) << i;
  }
}

TEST(KvarnWriter, SectionsCarryTheirHeadingsTextsListsAndTables)
{
  const KvarnWritten w = WriteKvarn(KvarnSample(), "kvarn-sections");
  const auto sections = Sections(w.doc);
  QStringList headings;
  for (const auto &p : sections)
    if (p.style == "Heading1" || p.style == "Heading2")
      headings << p.text;
  EXPECT_EQ(headings, kKvarnHeadings);

  // The whole list is compared, so a paragraph missing, added or out of order fails. Table cells
  // are not among these paragraphs, which is why nothing stands between the headings of sections 4
  // and 5.
  const QStringList expected = {"1. OBJETIVO",
                                "(Manual) Este documento descreve o processo Pedidos.",
                                "2. MACROPROCESSO Pedidos",
                                "Trata os pedidos.",
                                "3. PROCESSO Aprovar pedidos",
                                "3.1. Objetivo",
                                "Aprova os pedidos de compra.",
                                "3.2. Departamentos",
                                "Compras.",
                                "Financeiro.",
                                "3.3. Sistemas",
                                "Nenhum sistema para este processo.",
                                "3.4. Descrição do processo",
                                "Processo externo: Compras {INÍCIO}.",
                                "Atividade 1: Aprovar (Analista): Aprova o pedido.",
                                "Evento: Pedido recusado {FIM}.",
                                "4. GLOSSÁRIO",
                                "5. DOCUMENTOS DE REFERÊNCIA",
                                "Nenhum documento de referência para este processo.",
                                "6. COMPLIANCE ATTESTATION",
                                kCompliance,
                                "7. INFORMAÇÕES DE CONTROLE",
                                "Vigência: De 01/01/2024 a 31/12/2025.",
                                "Departamento responsável pelo documento: Compras.",
                                "Responsáveis pelo documento:",
                                "8. ANEXOS",
                                "Nenhum anexo para este processo."};
  EXPECT_EQ(KvarnTexts(sections), expected);

  // Each list is one numbered list of its own, without typed numbers.
  QList<int> numIds;
  for (const auto &p : sections)
    if (p.numId > 0)
      numIds << p.numId;
  // Two departments and three flow lines make five. The sentences that replace empty lists carry
  // no number. The ids must differ between the second and third entry, or the flow would continue
  // the numbering of the departments.
  ASSERT_EQ(numIds.size(), 5);
  EXPECT_EQ(numIds[0], numIds[1]);
  EXPECT_NE(numIds[1], numIds[2]);
  EXPECT_EQ(numIds[2], numIds[3]);
  EXPECT_EQ(numIds[3], numIds[4]);

  // Empty lists: the hanging indent, except in section 5.
  for (const auto &p : sections) {
    if (p.text == "Nenhum sistema para este processo.") {
      EXPECT_TRUE(p.xml.contains("w:hanging=\"255\"")) << p.xml.toStdString();
    }
    if (p.text == "Nenhum documento de referência para este processo.") {
      EXPECT_FALSE(p.xml.contains("w:hanging")) << p.xml.toStdString();
    }
  }

  const auto tables = w.doc.body.Tables();
  // Fatal, since both tables are indexed next. Only the leading rows are compared below, so
  // further rows would not fail this test.
  ASSERT_EQ(tables.size(), 2);
  EXPECT_EQ(tables[0].rows.mid(0, 3), (QList<QStringList>{{"Termo", "Definição"}, {"-----", "-----"},
                                                          {"-----", "-----"}}));
  EXPECT_EQ(tables[1].rows.mid(0, 4), (QList<QStringList>{{"Responsável", "Nome", "Área"},
                                                          {"Elaboração", "", ""},
                                                          {"Revisão", "", ""},
                                                          {"Aprovação", "", ""}}));
}

TEST(KvarnWriter, CoverContentsHeaderAndFooter)
{
  const KvarnWritten w = WriteKvarn(KvarnSample(), "kvarn-frame");
  const auto body = w.doc.body.Paragraphs();
  QStringList cover;
  for (const auto &p : body) {
    if (p.text.contains("SUMÁRIO"))
      break;
    // Character 12 is the form feed. trimmed() takes it only from the ends, and one left inside a
    // text would break the comparison.
    if (!p.text.trimmed().isEmpty())
      cover << p.text.trimmed().remove(QChar(12));
  }
  EXPECT_EQ(cover, (QStringList{"MANUAL DE PROCEDIMENTOS", "Aprovar pedidos", "31/12/2025"}));

  // The contents field at the bookmark, its entries the headings of levels 1 to 3.
  int at = -1;
  // The index stays -1 if no paragraph carries the bookmark, and the fatal check after the loop
  // then stops the test before body[at] is read.
  for (int i = 0; i < body.size(); ++i)
    if (body[i].bookmarks.contains("TocBookmark"))
      at = i;
  ASSERT_GE(at, 0);
  ASSERT_FALSE(body[at].fields.isEmpty());
  // Only the start of the field is compared, so switches that follow the level range are left
  // open.
  EXPECT_TRUE(body[at].fields.front().startsWith("TOC \\o \"1-3\"")) << body[at].fields.front().toStdString();
  QStringList entries;
  for (const auto &p : body)
    if (p.style == "TOC1" || p.style == "TOC2")
      entries << p.text;
  EXPECT_EQ(entries, kKvarnHeadings);

  // The cover has the logo but no footer; the other pages have both.
  const docxtest::Story firstHeader = KvarnPart(w.doc, "headerReference", "first");
  const docxtest::Story header = KvarnPart(w.doc, "headerReference", "default");
  const docxtest::Story firstFooter = KvarnPart(w.doc, "footerReference", "first");
  const docxtest::Story footer = KvarnPart(w.doc, "footerReference", "default");
  // A header that was not found gives an empty story, and front() on an empty list is not allowed;
  // hence ASSERT here and EXPECT for the picture.
  ASSERT_FALSE(firstHeader.blocks.isEmpty());
  EXPECT_TRUE(firstHeader.Paragraphs().front().xml.contains("<w:drawing"));
  ASSERT_FALSE(header.blocks.isEmpty());
  EXPECT_TRUE(header.Paragraphs().front().xml.contains("<w:drawing"));
  EXPECT_TRUE(firstFooter.AllText().trimmed().isEmpty());
  ASSERT_EQ(footer.Tables().size(), 1);
  const QStringList cells = footer.Tables().front().rows.front();
  ASSERT_EQ(cells.size(), 3);
  EXPECT_EQ(cells[0], "Versão 3.1");
  EXPECT_EQ(cells[1], "Nº N-17");
  // What follows "Página" depends on the page numbering, so only the start of the cell is checked.
  EXPECT_TRUE(cells[2].startsWith("Página"));
}

TEST(KvarnWriter, WithoutAModelEveryPlaceholderIsWritten)
{
  const KvarnWritten w = WriteKvarn(EmptyData(), "kvarn-empty");
  const QStringList texts = KvarnTexts(Sections(w.doc));
  // Each text must be a whole paragraph, in whatever order. The macroprocess, which the record
  // leaves unset, comes out as "---" in the heading and again as its description.
  for (const char *t : {"(Manual) Este documento descreve o processo ---.", "2. MACROPROCESSO ---", "---",
                        "3. PROCESSO Nome não encontrado", "Descrição não encontrada",
                        "Nenhum departamento para este processo.", "Nenhum sistema para este processo.",
                        "Nenhum objeto de fluxo para este processo.",
                        "Nenhum documento de referência para este processo.", "Vigência: De __/__/____ a __/__/____.",
                        "Departamento responsável pelo documento: ---."})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
  const docxtest::Story footer = KvarnPart(w.doc, "footerReference", "default");
  ASSERT_EQ(footer.Tables().size(), 1);
  EXPECT_EQ(footer.Tables().front().rows.front().mid(0, 2), (QStringList{"Versão ---", "Nº ---"}));
  EXPECT_TRUE(w.doc.body.AllText().contains("__/__/____"));
}

// Without the logo files the pages have no picture and everything else is written.
TEST(KvarnWriter, MissingLogosLeaveThePicturesOut)
{
  kClassMSWord word;
  ASSERT_TRUE(word.StartApplication(false));
  ASSERT_TRUE(word.NewDocument());
  kKvarnWriteOptions options;
  // The folder exists but holds no files.
  options.logoFolder = zorvtest::MakeTempDir("no-logos");
  // An empty function is passed for the status callback: the writer must also run to its end with
  // nobody listening.
  ASSERT_TRUE(WriteKvarnManual(word, KvarnSample(), options, {}));
  const QString path = zorvtest::MakeTempDir("kvarn-nologo") + "/nologo.docx";
  ASSERT_TRUE(word.SaveDocumentAs(path));
  const docxtest::Document doc = docxtest::ReadDocx(path);
  ASSERT_TRUE(doc.ok) << doc.error.toStdString();
  EXPECT_FALSE(doc.documentXml.contains("<w:drawing"));
  // The same 27 paragraphs that the section test lists one by one for this record.
  EXPECT_EQ(KvarnTexts(Sections(doc)).size(), 27);
}

// Sections 4, 6 and 8 and section 7's table do not change with the model.
TEST(KvarnWriter, FixedSectionsAreTheSameForEveryModel)
{
  // Collects sections 4, 6 and 8. Only a Heading1 switches the flag, so whatever follows belongs
  // to the last top heading seen.
  auto fixed = [](const KvarnWritten &w) {
    QStringList out;
    bool keep = false;
    for (const auto &p : Sections(w.doc)) {
      if (p.style == "Heading1")
        keep = p.text.startsWith("4.") || p.text.startsWith("6.") || p.text.startsWith("8.");
      if (keep)
        out << p.text;
    }
    return out;
  };
  const KvarnWritten a = WriteKvarn(KvarnSample(), "kvarn-fixed-a");
  const KvarnWritten b = WriteKvarn(EmptyData(), "kvarn-fixed-b");
  EXPECT_EQ(fixed(a), fixed(b));
  // Section 4 gives its heading alone, as its table is not counted; 6 and 8 give a heading and one
  // text each: 1 + 2 + 2 = 5. The number guards against two empty lists passing as equal.
  EXPECT_EQ(fixed(a).size(), 5);
  // Here whole tables are compared, including rows that the section test leaves out.
  EXPECT_EQ(a.doc.body.Tables()[0].rows, b.doc.body.Tables()[0].rows);
  EXPECT_EQ(a.doc.body.Tables()[1].rows, b.doc.body.Tables()[1].rows);
}

// A stop asked at a status step ends the writing there; the caller closes
// the document unsaved and no file appears.
TEST(KvarnWriter, AStopEndsTheRunAtTheNextStep)
{
  kClassMSWord word;
  ASSERT_TRUE(word.StartApplication(false));
  ASSERT_TRUE(word.NewDocument());
  QStringList shown;
  const bool done = WriteKvarnManual(word, KvarnSample(), {}, [&](const QString &text, int position) {
    shown << text + "|" + QString::number(position);
    // True for 20, 30, 40 and 50, false at 60. The text is noted before the answer is given, so
    // the refused step is still the last one in the list.
    return position < 60;
  });
  EXPECT_FALSE(done);
  EXPECT_EQ(shown, (QStringList{"Preparando documento e formato da página|20", "Criando Capa e Índice|30",
                                "Criando Tópico 1|40", "Criando Tópico 2|50", "Criando Tópico 1|60"}));
  // Nothing of section 4 was written.
  for (const auto &p : word.DocumentObject->body->AllParagraphs())
    EXPECT_FALSE(p->Text().contains("GLOSSÁRIO"));
  EXPECT_TRUE(word.CloseDocument());
  const QString path = zorvtest::MakeTempDir("kvarn-stop") + "/stop.docx";
  // With the document closed there is nothing to save, so the call must report failure and leave
  // no file behind.
  EXPECT_FALSE(word.SaveDocumentAs(path));
  EXPECT_FALSE(QFileInfo::exists(path));
}

// From the repository to the file and, through the peer word processor, to
// a PDF holding the section texts in order.
class KvarnDocument : public KvarnRepository {};

TEST_P(KvarnDocument, TheManualOfAModelReadsBackAndConverts)
{
  // L3 is the parent of PM. The manual takes its names from the objects that own the models:
  // "Pedidos" from o3 heads section 2, not the model's own name "Macro".
  AddModel("L3", "Macro", "", 3);
  AddModel("PM", "Processo", "L3", 4);
  Obj("o3", "Pedidos", 10, "Trata os pedidos");
  Owner("o3", "L3");
  Obj("own", "Aprovar pedidos", 10, "Aprova os pedidos de compra");
  Owner("own", "PM");
  // FreeText05 and FreeText06 of the owning object supply the document number and version; the PDF
  // check at the end finds them as "Nº N-17" and "Versão 3.1".
  Set("own", "FreeText05", "N-17");
  Set("own", "FreeText06", "3.1");
  Node("A", "Aprovar", kActivity, "PM", "Aprova o pedido");
  // The identifier is what turns the label into "Atividade 1:".
  Set("A", "Identifier", "1");
  Node("P", "Compras", kExternalProcess, "PM");
  Node("E", "Pedido recusado & <arquivado>", kEvent, "PM");
  Node("R", "Analista", kPosition, "PM");
  // Nothing flows into P, so it gets {INÍCIO}, and nothing flows out of E, so it gets {FIM}. The
  // position R does not get a line among these three but appears in round brackets after the
  // activity it flows into.
  Flow("P", "A");
  Flow("A", "E");
  Flow("R", "A");

  const kKvarnManualData d = Load("PM");
  const KvarnWritten w = WriteKvarn(d, "kvarn-e2e");
  const QStringList texts = KvarnTexts(Sections(w.doc));
  const QStringList flow = {"Processo externo: Compras {INÍCIO}.",
                            "Atividade 1: Aprovar (Analista): Aprova o pedido.",
                            "Evento: Pedido recusado & <arquivado> {FIM}."};
  const qsizetype at = texts.indexOf("3.4. Descrição do processo");
  // If the heading were missing, at would be -1 and mid() would compare the first three paragraphs
  // of the document instead.
  ASSERT_GE(at, 0);
  EXPECT_EQ(texts.mid(at + 1, 3), flow);
  EXPECT_TRUE(texts.contains("2. MACROPROCESSO Pedidos"));
  EXPECT_TRUE(texts.contains("Trata os pedidos."));

  if (GetParam() == Backend::MariaDb)
    return;  // the file is the same whichever database it came from: converted once
  QStringList pdfs;
  QString message;
  const QString out = zorvtest::MakeTempDir("kvarn-pdf");
  const auto result = officetest::ConvertWithSoffice({w.path}, "pdf", out, pdfs, message);
  // The checks on the .docx have already run by this point; only the PDF part is given up.
  if (result == officetest::ConvertResult::Skipped)
    GTEST_SKIP() << "soffice is not installed: the PDF check skipped. " << message.toStdString();
  ASSERT_EQ(result, officetest::ConvertResult::Converted) << message.toStdString();
  // simplified() turns line breaks and runs of spaces into single spaces, so a phrase wrapped
  // across two lines is still found.
  const QString pdf = officetest::PdfText(pdfs.front()).simplified();
  qsizetype from = 0;
  for (const QString &t : QStringList{"MANUAL DE PROCEDIMENTOS", "SUMÁRIO", "1. OBJETIVO", "2. MACROPROCESSO Pedidos",
                                      "3. PROCESSO Aprovar pedidos", "3.4. Descrição do processo",
                                      "Processo externo: Compras {INÍCIO}", "Aprovar (Analista)",
                                      "Pedido recusado & <arquivado> {FIM}", "4. GLOSSÁRIO", "Termo",
                                      "5. DOCUMENTOS DE REFERÊNCIA", "6. COMPLIANCE ATTESTATION",
                                      "7. INFORMAÇÕES DE CONTROLE", "Elaboração", "8. ANEXOS",
                                      "Nenhum anexo para este processo.", "Versão 3.1", "Nº N-17"}) {
    // Each search starts where the previous text was found, which is what proves the order.
    // Headings up to 3.4 may already match on the contents page; "Processo externo: Compras
    // {INÍCIO}" is not a heading, so from there on the matches lie in the body. A text not found
    // leaves the start where it was, and the rest are still checked.
    const qsizetype found = pdf.indexOf(t, from);
    EXPECT_GE(found, 0) << t.toStdString();
    if (found >= 0)
      from = found;
  }
  officetest::PdfFirstPageScreenshot(pdfs.front(), "kvarn-manual-cover");
  officetest::PdfFirstPageScreenshot(pdfs.front(), "kvarn-manual-sections", 3);
}

// Only this fixture needs a repository and runs once for each database; the plain tests above work
// from records built in code and run once.
INSTANTIATE_TEST_SUITE_P(Repositories, KvarnDocument, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
