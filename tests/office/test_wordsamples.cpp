/*
 * Two sample documents are written through kClassMSWord, converted to PDF in one LibreOffice call,
 * and compared with what was put into them. Each writer creates its pictures as files in the
 * test's folder first, because the document takes them by path, and returns the number of page
 * breaks it expects. The test turns that number into a page count, so a page added to a writer
 * must also be added to its return value. The manual is also read back as a docx before the
 * conversion, so those checks still run where the conversion is skipped.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include "docxreader.h"
#include "emfwriter.h"
#include "kclassmsword.h"
#include "officeconvert.h"
#include "testsupport.h"

namespace {

// Draws a two-box flow chart as a 640 by 360 metafile and returns its path, ready for
// PictureFileName.
QString ModelPicture(const QString &dir, const QString &name)
{
  const QString path = dir + QLatin1Char('/') + name;
  EmfWriter dev(path, QSize(640, 360), 96);
  QPainter p(&dev);
  p.fillRect(QRect(0, 0, 640, 360), Qt::white);
  p.setPen(QPen(Qt::darkBlue, 2));
  p.drawRoundedRect(QRect(40, 60, 200, 90), 10, 10);
  p.drawRoundedRect(QRect(400, 60, 200, 90), 10, 10);
  // Joins the boxes: from the left one's right edge, 40 + 200 = 240, to the right one's left edge
  // at 400, at half height, 60 + 90 / 2 = 105.
  p.drawLine(240, 105, 400, 105);
  p.drawText(QRect(40, 60, 200, 90), Qt::AlignCenter, QStringLiteral("Receber pedido"));
  p.drawText(QRect(400, 60, 200, 90), Qt::AlignCenter, QStringLiteral("Aprovar compra"));
  // The painter is ended while its device still exists and before the caller gets the path to
  // read.
  p.end();
  return path;
}

QString Logo(const QString &dir)
{
  QImage img(240, 80, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, so the background must be filled before drawing.
  img.fill(Qt::white);
  QPainter p(&img);
  p.fillRect(QRect(10, 10, 60, 60), QColor(23, 54, 93));
  p.setPen(Qt::black);
  p.drawText(QRect(80, 10, 150, 60), Qt::AlignVCenter, QStringLiteral("ZORV"));
  // Painting ends before the image is saved, so the PNG holds the finished drawing.
  p.end();
  const QString path = dir + QStringLiteral("/logo.png");
  img.save(path, "PNG");
  return path;
}

// The Word export's kind of content: title page, headings, body text,
// text tables and one model picture per page.
int WriteExportSample(const QString &dir, const QString &path)
{
  kClassMSWord w;
  EXPECT_TRUE(w.StartApplication(false));
  EXPECT_TRUE(w.NewDocument());
  EXPECT_TRUE(w.SetPageA4Orientation(0));
  w.WriteTitlePage(QStringLiteral("Projeto Compras"), QStringLiteral("Documentação de processos"));
  w.WritePageBreak();
  w.WriteVerdanaHeading(QStringLiteral("Resumo"));
  w.WriteVerdanaBodyText(QStringLiteral("Este documento descreve os processos do projeto."));
  // Tabs part the cells and \r\n ends a row: this text is three rows of two cells, the first being
  // the headings.
  w.WriteTextAsTable(QStringLiteral("Modelo\tResponsável\r\nPedido de compra\tAna\r\nAprovação\tBruno\r\n"), 37);
  w.WritePageBreak();
  w.WriteVerdanaSubheading(QStringLiteral("Modelo Pedido de compra"));
  // InsertModelPicture takes no path: the picture file must exist and be set here before the call.
  w.PictureFileName = ModelPicture(dir, "model1.emf");
  EXPECT_TRUE(w.InsertModelPicture(false, true, 0));
  w.WritePageBreak();
  w.WriteVerdanaSubheading(QStringLiteral("Descrição dos objetos"));
  w.WriteTextAsTable(QStringLiteral("Objeto\tDescrição\r\nReceber pedido\tO pedido chega por e-mail.\r\n"), 35);
  EXPECT_TRUE(w.SaveDocumentAs(path));
  EXPECT_TRUE(w.QuitApplication());
  // Three breaks make four pages: title, summary, picture and objects. The picture is therefore on
  // page 3, which the test relies on for its screenshot.
  return 3;  // page breaks written
}

// A manual's kind of content: page, header logo, footer table, caption cover,
// contents, headings, numbered items, percent tables with links.
int WriteManualSample(const QString &dir, const QString &path)
{
  kClassMSWord w;
  EXPECT_TRUE(w.StartApplication(false));
  EXPECT_TRUE(w.NewDocument());
  EXPECT_EQ(w.SetPageA4Portrait(), 1);
  const QString logo = Logo(dir);
  EXPECT_EQ(w.SetHeaderPicture(true, logo), 1);
  EXPECT_EQ(w.SetFooterTable(false, QStringLiteral("Manual de procedimentos"), QStringLiteral("Uso interno"),
                             QStringLiteral("Arial"), 9),
            1);
  EXPECT_EQ(w.SetBuiltInProperties("Manual de Compras", "Compras", "ZORV", "Gestor", "Empresa", "Manual", "compras",
                                   "Gerado"),
            1);
  EXPECT_EQ(w.AddCustomProperty("Revisão", "3"), 1);
  w.WriteCaptionCoverPage(QStringLiteral("MANUAL DE PROCEDIMENTOS"), QStringLiteral("Processo"),
                          QStringLiteral("Compras"), QStringLiteral("Versão"), QStringLiteral("3"),
                          QStringLiteral("Válido até"), QStringLiteral("31/12/2026"));
  w.WriteTocPage(QStringLiteral("SUMÁRIO"));
  EXPECT_EQ(w.WriteHeading1Arial(QStringLiteral("1. OBJETIVO")), 1);
  EXPECT_EQ(w.WriteBodyTextLevel1(QStringLiteral("Definir como as compras são pedidas e aprovadas.")), 1);
  EXPECT_EQ(w.WriteHeading2Arial(QStringLiteral("1.1 Etapas")), 1);
  EXPECT_EQ(w.WriteNumberedItem(QStringLiteral("Registrar o pedido."), 1), 1);
  EXPECT_EQ(w.WriteNumberedItem(QStringLiteral("Aprovar o pedido."), 1), 1);
  // The title goes in lower case and without its number; the test looks for "2. RESPONSABILIDADES"
  // in the PDF.
  EXPECT_EQ(w.WriteSectionTitleBar(2, QStringLiteral("responsabilidades"), false), 1);
  // Three columns of 30, 30 and 40 percent, with one alignment, heading and value for each. The
  // last cell holds two links parted by character 11, Word's line break within a paragraph, and
  // the test expects both in the PDF.
  EXPECT_EQ(w.WriteTableTrebuchet({"30", "30", "40"}, {"Left", "Left", "Left"},
                                  {QStringLiteral("Papel"), QStringLiteral("Área"), QStringLiteral("Documentos")},
                                  {"Left", "Center", "Left"},
                                  {QStringLiteral("Comprador"), QStringLiteral("Suprimentos"),
                                   QStringLiteral("https://zorv.example/compras") + QChar(11) +
                                       QStringLiteral("mailto:compras@zorv.example")},
                                  true),
            1);
  w.WritePageBreak();
  EXPECT_EQ(w.WriteHeading1Arial(QStringLiteral("2. GLOSSÁRIO")), 1);
  w.WriteTwoColumnTable(QStringLiteral("Termo\tSignificado\r\nPedido\tSolicitação de compra\r\n"));
  EXPECT_EQ(w.WriteLabelValueTable({"35"}, {QStringLiteral("Dono"), QStringLiteral("Ana Souza")}), 1);
  // The 2 is the deepest heading level listed: the test expects the field text TOC \o "1-2" in the
  // document.
  EXPECT_EQ(w.InsertTableOfContents(2), 1);
  EXPECT_TRUE(w.SaveDocumentAs(path));
  EXPECT_TRUE(w.QuitApplication());
  // Only one break is written by a direct call here; the cover and the contents page count for the
  // other two. The tables of the first chapter are thus on page 3.
  return 3;  // cover, contents and one more
}

}  // namespace

TEST(WordSamples, LibreOfficeOpensBothSamplesWithTheirPagesTextsAndLinks)
{
  const QString dir = zorvtest::MakeTempDir("wordsamples");
  const QString exportPath = dir + "/amostra-exportacao.docx";
  const QString manualPath = dir + "/amostra-manual.docx";
  const int exportBreaks = WriteExportSample(dir, exportPath);
  const int manualBreaks = WriteManualSample(dir, manualPath);
  const docxtest::Document manual = docxtest::ReadDocx(manualPath);
  // The checks below read the parts of this document, so they mean nothing if it could not be
  // read.
  ASSERT_TRUE(manual.ok);
  EXPECT_EQ(manual.core.value("title"), "Manual de Compras");
  EXPECT_EQ(manual.core.value("Manager"), "Gestor");
  // The raw XML is searched, where the quotes of the field code are stored escaped.
  EXPECT_TRUE(manual.documentXml.contains("TOC \\o &quot;1-2&quot;"));
  EXPECT_TRUE(manual.parts.value("word/settings.xml").contains("updateFields"));

  QStringList pdfs;
  QString message;
  const auto result =
      officetest::ConvertWithSoffice({exportPath, manualPath}, QStringLiteral("pdf"), dir, pdfs, message);
  // A skipped conversion skips the rest of the test, while a conversion that was tried and failed
  // is an error.
  if (result == officetest::ConvertResult::Skipped)
    GTEST_SKIP() << message.toStdString();
  ASSERT_EQ(result, officetest::ConvertResult::Converted) << message.toStdString();
  // Both entries are indexed below, in the order the documents were passed: the export first, the
  // manual second.
  ASSERT_EQ(pdfs.size(), 2);

  // Content that spills over onto another page, or a break that gets lost, changes this count.
  EXPECT_EQ(officetest::PdfPageCount(pdfs[0]), exportBreaks + 1);
  // Long lines wrap: words are compared with blanks normalised.
  const QString exportText = officetest::PdfText(pdfs[0]).simplified();
  for (const char *s : {"Projeto Compras", "Resumo", "Pedido de compra", "Responsável", "Descrição dos objetos",
                        "Receber pedido"})
    EXPECT_TRUE(exportText.contains(QString::fromUtf8(s))) << s;

  EXPECT_EQ(officetest::PdfPageCount(pdfs[1]), manualBreaks + 1);
  const QString manualText = officetest::PdfText(pdfs[1]).simplified();
  // The search minds letter case, so the capitals of the cover cannot stand in for the footer's
  // "Manual de procedimentos". "Página" is not among the texts the sample passes in; kClassMSWord
  // must write it itself.
  for (const char *s : {"MANUAL DE PROCEDIMENTOS", "SUMÁRIO", "1. OBJETIVO", "1.1 Etapas", "2. RESPONSABILIDADES",
                        "Comprador", "https://zorv.example/compras", "mailto:compras@zorv.example",
                        "Solicitação de compra", "Ana Souza", "Manual de procedimentos", "Página"})
    EXPECT_TRUE(manualText.contains(QString::fromUtf8(s))) << s;

  // Without a number the first page is taken; the later calls ask for pages 2 and 3 by number.
  EXPECT_TRUE(officetest::PdfFirstPageScreenshot(pdfs[0], "word-sample-export"));
  EXPECT_TRUE(officetest::PdfFirstPageScreenshot(pdfs[1], "word-sample-manual"));
  EXPECT_TRUE(officetest::PdfFirstPageScreenshot(pdfs[0], "word-sample-export-picture", 3));
  EXPECT_TRUE(officetest::PdfFirstPageScreenshot(pdfs[1], "word-sample-manual-contents", 2));
  EXPECT_TRUE(officetest::PdfFirstPageScreenshot(pdfs[1], "word-sample-manual-tables", 3));
}
