/*
 * Drives the Word automation class and checks the .docx packages it writes. Most tests take a
 * started object with a new document, call its writers, save, and read the package back to compare
 * texts, tables, links and raw XML. Scoped probes replace the version, make the start fail or make
 * a named member raise while they are in scope, and a scoped opener catches what would go to the
 * desktop. The message log is shared and not cleared here, so tests compare its size before and
 * after a call. A successful save closes the document, so anything needed from it must be read
 * first.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QUrl>

#include <functional>

#include "docxreader.h"
#include "emfwriter.h"
#include "kclassmsword.h"
#include "linkopener.h"
#include "testsupport.h"

namespace {

using docxtest::Document;

// A started object with a new document, as the producers begin.
struct Word {
  kClassMSWord w;
  // The checks are EXPECT because gtest's ASSERT macros return from the function, which a
  // constructor does not allow.
  Word()
  {
    EXPECT_TRUE(w.StartApplication(false));
    EXPECT_TRUE(w.NewDocument());
  }
  // Saves into a temporary folder and parses the result. The save closes the document, so a test
  // that goes on writing must call NewDocument first.
  Document Save(const QString &name = QStringLiteral("doc"))
  {
    const QString path = zorvtest::MakeTempDir(name) + QLatin1Char('/') + name + QStringLiteral(".docx");
    EXPECT_TRUE(w.SaveDocumentAs(path));
    return docxtest::ReadDocx(path);
  }
};

// A picture of w × h points: PNG at 72 pixels per inch, or EMF.
QString MakePicture(const QString &dir, const QString &name, int w, int h, bool emf = false)
{
  const QString path = dir + QLatin1Char('/') + name;
  if (emf) {
    EmfWriter dev(path, QSize(w, h), 72);
    QPainter p(&dev);
    p.fillRect(QRect(0, 0, w, h), Qt::white);
    p.drawRect(QRect(10, 10, w - 20, h - 20));
    p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, QStringLiteral("Processo de compras"));
    // Ends the painting before the function returns the path, so the callers get a finished
    // metafile.
    p.end();
    return path;
  }
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setPen(Qt::blue);
  p.drawRect(5, 5, w - 10, h - 10);
  p.end();
  // PNG stores its resolution per metre: 72 / 0.0254 is about 2835. One pixel then counts as one
  // point, and w and h mean the same for both formats.
  img.setDotsPerMeterX(2835);
  img.setDotsPerMeterY(2835);
  img.save(path, "PNG");
  return path;
}

// Tests take this count before a call and compare it afterwards, since the log may already hold
// messages of earlier tests.
int Messages()
{
  return int(zorvtest::MessageLog().size());
}

}  // namespace

TEST(WordConversions, CentimetersBecomePointsAsWordComputesThem)
{
  // The result is cut, not rounded: 2.54 cm is one inch, nominally 72 points, yet 71 is expected.
  // The cut goes toward zero, so -0.5 cm, about -14.17 points, gives -14 and not -15.
  const struct {
    double cm;
    int points;
  } cases[] = {{2.54, 71}, {1.1, 31}, {0.5, 14}, {-0.5, -14}, {21.0, 595}};
  for (const auto &c : cases)
    EXPECT_EQ(kClassMSWord::CentimetersToWholePoints(c.cm), c.points) << c.cm;
  // Compared exactly and in single precision, so a change in the conversion factor or in the order
  // of the arithmetic can show up in the last digit.
  EXPECT_EQ(float(kClassMSWord::CentimetersToPoints(1.5f)), 42.519684f);
}

TEST(WordApplication, VersionsGiveTheirWindowClassAndTheStartCanFail)
{
  EXPECT_EQ(kClassMSWord::GetWindowClassName("12.0"), "NetUIHWND");
  EXPECT_EQ(kClassMSWord::GetWindowClassName("16.0"), "OpusApp");
  EXPECT_EQ(kClassMSWord::GetWindowClassName("9.0"), "OpusApp");
  {
    // Each probe lives in its own block, so its version ends with it. The window state follows the
    // argument: true gives 1 and false gives 2.
    kWordStartProbe probe;
    probe.version = "12.0";
    ScopedWordStartProbe scope(probe);
    kClassMSWord w;
    ASSERT_TRUE(w.StartApplication(true));
    EXPECT_EQ(w.WindowClassName, "NetUIHWND");
    EXPECT_EQ(w.AppObject->windowState, 1);
  }
  {
    kWordStartProbe probe;
    probe.version.clear();  // unreadable
    ScopedWordStartProbe scope(probe);
    kClassMSWord w;
    ASSERT_TRUE(w.StartApplication(false));
    EXPECT_EQ(w.WindowClassName, "OpusApp");
    EXPECT_EQ(w.AppObject->windowState, 2);
  }
  // A start that fails must return false and add exactly one message, the one about opening Word.
  kWordStartProbe fails;
  fails.starts = false;
  ScopedWordStartProbe scope(fails);
  kClassMSWord w;
  const int before = Messages();
  EXPECT_FALSE(w.StartApplication(false));
  ASSERT_EQ(Messages(), before + 1);
  EXPECT_TRUE(zorvtest::MessageLog().back().text.contains("abrir aplicativo Word"));
}

TEST(WordApplication, FailureRowsAnswerAsWordDoes)
{
  const QString dir = zorvtest::MakeTempDir("wordrows");
  kClassMSWord w;
  ASSERT_TRUE(w.StartApplication(false));
  int before = Messages();
  EXPECT_FALSE(w.QuitApplication());  // before any document: the empty documents reference
  EXPECT_EQ(Messages(), before + 1);

  before = Messages();
  // A missing file is answered with false alone; no message is added, unlike the failures around
  // it.
  EXPECT_FALSE(w.OpenDocument(dir + "/missing.docx"));
  EXPECT_EQ(Messages(), before);

  ASSERT_TRUE(w.NewDocument());
  EXPECT_TRUE(w.QuitApplication());  // a document is open: Word stays
  EXPECT_FALSE(w.AppObject.IsEmpty());
  ASSERT_TRUE(w.SaveDocumentAs(dir + "/a.docx"));
  before = Messages();
  EXPECT_FALSE(w.CloseDocument());  // already closed by the save
  EXPECT_EQ(Messages(), before + 1);
  // With the document closed by the save, quitting now succeeds and empties both objects. The same
  // call failed at the top, before any document had been made.
  EXPECT_TRUE(w.QuitApplication());
  EXPECT_TRUE(w.AppObject.IsEmpty());
  EXPECT_TRUE(w.DocumentObject.IsEmpty());

  // Window placement answers as a running Word does.
  EXPECT_FALSE(w.SetWindowBounds(10, 10, 50, 80));
  // The placement above failed because quitting had emptied the application object, so a new start
  // is needed. Setting bounds then leaves window state 0, and maximizing brings it to 1.
  ASSERT_TRUE(w.StartApplication(true));
  EXPECT_TRUE(w.SetWindowBounds(10, 10, 50, 80));
  EXPECT_EQ(w.AppObject->windowState, 0);
  EXPECT_EQ(w.AppObject->width, w.AppObject->height);
  EXPECT_TRUE(w.MaximizeWindow());
  EXPECT_EQ(w.AppObject->windowState, 1);

  // A chosen member raises: the new document's message.
  kWordStartProbe probe;
  // Members are named as in Word's object model. The probe is set after the start and still takes
  // effect, so it also reaches an application that is already running.
  probe.failingMembers = {"Documents.Add"};
  ScopedWordStartProbe scope(probe);
  before = Messages();
  EXPECT_FALSE(w.NewDocument());
  EXPECT_EQ(Messages(), before + 1);
  EXPECT_TRUE(zorvtest::MessageLog().back().text.contains("criar novo documento"));
}

TEST(WordApplication, AnOpenedFileIsShownThroughTheDesktop)
{
  const QString dir = zorvtest::MakeTempDir("wordshow");
  QList<QUrl> opened;
  ScopedLinkOpener opener([&](const QUrl &u) {
    opened.append(u);
    return true;
  });
  // This object only produces the file. A second one opens it, so the path handed to the desktop
  // can come only from OpenDocument.
  Word a;
  const QString path = dir + "/shown.docx";
  ASSERT_TRUE(a.w.SaveDocumentAs(path));
  kClassMSWord w;
  ASSERT_TRUE(w.StartApplication(false));
  EXPECT_FALSE(w.BringToFront());  // nothing to show yet
  ASSERT_TRUE(w.OpenDocument(path));
  EXPECT_TRUE(w.BringToFront());
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].toLocalFile(), QFileInfo(path).absoluteFilePath());
  // The newer opener takes over while the first is still in scope. When the desktop refuses the
  // address, BringToFront must pass that on as false.
  ScopedLinkOpener none([](const QUrl &) { return false; });
  EXPECT_FALSE(w.BringToFront());
}

TEST(WordPage, PageMembersRoundTheValueSetHalfAwayFromZero)
{
  Word a;
  // Orientation 1 is landscape, so the A4 sides are swapped to 842 x 595; the portrait call below
  // sets them back and changes the margins as well.
  ASSERT_TRUE(a.w.SetPageA4Orientation(1));
  EXPECT_EQ(a.w.Orientation, 1);
  EXPECT_EQ(a.w.PageWidth, 842);
  EXPECT_EQ(a.w.PageHeight, 595);
  for (int m : {a.w.LeftMargin, a.w.RightMargin, a.w.TopMargin, a.w.BottomMargin})
    EXPECT_EQ(m, 43);
  ASSERT_EQ(a.w.SetPageA4Portrait(), 1);
  EXPECT_EQ(a.w.Orientation, 0);
  EXPECT_EQ(a.w.PageWidth, 595);
  EXPECT_EQ(a.w.PageHeight, 842);
  EXPECT_EQ(a.w.LeftMargin, 54);
  EXPECT_EQ(a.w.RightMargin, 54);
  EXPECT_EQ(a.w.TopMargin, 82);
  EXPECT_EQ(a.w.BottomMargin, 72);
  const Document d = a.Save();
  // The file keeps finer values than the whole-point members. In twentieths of a point 11906 is
  // 595.3 and 1077 is 53.85, while PageWidth says 595 and LeftMargin 54. Writing the members
  // instead would give 11900 and 1080.
  EXPECT_TRUE(d.documentXml.contains("w:w=\"11906\" w:h=\"16838\"")) << d.documentXml.right(600).toStdString();
  EXPECT_TRUE(d.documentXml.contains("w:left=\"1077\""));

  kWordStartProbe probe;
  probe.failingMembers = {"PageSetup"};
  ScopedWordStartProbe scope(probe);
  // Starting and making the document still work, because the probe makes only PageSetup raise. The
  // failed call then returns 0, reports once and leaves PageWidth at 0.
  Word b;
  const int before = Messages();
  EXPECT_EQ(b.w.SetPageA4Portrait(), 0);
  EXPECT_EQ(Messages(), before + 1);
  EXPECT_TRUE(zorvtest::MessageLog().back().text.contains("definir formato da página"));
  EXPECT_EQ(b.w.PageWidth, 0);
}

TEST(WordPictures, GeometryFitsTurnsAndCentres)
{
  // The 400 x 300 picture is halved and centred on the page: (595 - 200) / 2 = 197.5, cut to 197.
  // Turned, 1600 x 600 becomes 686 x 257 with its length running down the page. The unturned box
  // keeps the same centre, so left is 297.5 - 343 = -45.5, cut to -45, and top is 104 + 343 -
  // 128.6, cut to 318.
  const struct {
    double w, h;
    bool rotate;
    int width, height, left, top, rotation;
  } cases[] = {
      {400, 300, false, 200, 150, 197, 104, 0},
      {1600, 600, true, 686, 257, -45, 318, 270},
      {1600, 600, false, 510, 191, 42, 104, 0},
  };
  for (const auto &c : cases) {
    const kPictureFit f = FitPictureGeometry(595, 842, 57, 57, 72, 0, c.w, c.h, true, c.rotate, 104);
    EXPECT_EQ(f.width, c.width) << c.w;
    EXPECT_EQ(f.height, c.height) << c.w;
    EXPECT_EQ(f.left, c.left) << c.w;
    EXPECT_EQ(f.top, c.top) << c.w;
    EXPECT_EQ(f.rotation, c.rotation) << c.w;
  }
  // The first flag is false here and true in the table. The top then differs from the 104 passed
  // in and keeps its fraction, so it is compared as a double.
  EXPECT_DOUBLE_EQ(FitPictureGeometry(595, 842, 57, 57, 72, 0, 400, 300, false, false, 104).top, 62.4);
}

TEST(WordPictures, ModelPicturesArePlacedThroughTheClassAndDeletedOnce)
{
  const QString dir = zorvtest::MakeTempDir("wordpic");
  Word a;
  ASSERT_EQ(a.w.SetPageA4PortraitMargins(2.0f, 2.0f, 2.0f, 2.54f, 1.0f, 1.0f), 1);
  // Set by hand to the 57 used in the geometry test, so the picture of the same size must come out
  // with the same 686, -45 and 318.
  a.w.LeftMargin = a.w.RightMargin = 57;  // 2 cm margins of an A4 page, in points
  a.w.PictureFileName = MakePicture(dir, "wide.png", 1600, 600);
  ASSERT_TRUE(a.w.InsertModelPicture(true, true, -5));
  EXPECT_FALSE(QFileInfo::exists(a.w.PictureFileName));
  const kWordPicture &p = *a.w.PictureObject;
  EXPECT_TRUE(p.floating);
  EXPECT_EQ(p.rotation, 270);
  // The stored width keeps its fraction, so it is rounded before it is compared with the whole
  // number of the geometry test.
  EXPECT_EQ(std::lround(p.width), 686);
  EXPECT_EQ(p.left, -45);
  EXPECT_EQ(p.top, 318);
  const int before = Messages();
  EXPECT_FALSE(a.w.InsertModelPicture(true, true, 0));  // already deleted
  EXPECT_EQ(Messages(), before);

  const QString logo = MakePicture(dir, "logo.emf", 400, 300, true);
  ASSERT_TRUE(a.w.InsertPictureFile(logo));
  EXPECT_TRUE(QFileInfo::exists(logo));  // never deleted
  // The size is read from the metafile itself and may be off by a fraction of a point, hence the
  // tolerance.
  EXPECT_NEAR(a.w.PictureObject->ownWidth, 400, 0.5);
  a.w.PictureFileName = MakePicture(dir, "model.emf", 400, 300, true);
  ASSERT_TRUE(a.w.InsertModelPicture(false, false, 100));
  const Document d = a.Save();
  // The keyed white is written for the bitmap, never for the metafile.
  EXPECT_EQ(d.documentXml.count("<a:clrChange>"), 1);
  EXPECT_TRUE(d.documentXml.contains("rot=\"16200000\""));
  // Image parts are numbered in the order of insertion: wide.png, logo.emf, model.emf. The refused
  // second insertion of the deleted file used up no number.
  EXPECT_TRUE(d.parts.contains("word/media/image3.emf"));
}

TEST(WordPictures, BadPicturesAreRefusedWithoutACrash)
{
  const QString dir = zorvtest::MakeTempDir("wordbadpic");
  // Two files that exist but hold no picture, one empty and one with plain text under a .png name.
  // Their content must decide, not the extension.
  QFile empty(dir + "/empty.png");
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  QFile text(dir + "/text.png");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture at all");
  text.close();
  const QString wide = MakePicture(dir, "wide.png", 20000, 2);
  Word a;
  a.w.SetPageA4Portrait();
  EXPECT_FALSE(a.w.InsertPictureFile(dir + "/missing.png"));
  EXPECT_FALSE(a.w.InsertPictureFile(empty.fileName()));
  EXPECT_FALSE(a.w.InsertPictureFile(text.fileName()));
  // Counted only now, so messages from the three refusals above do not enter the comparison.
  int before = Messages();
  a.w.PictureFileName = text.fileName();
  EXPECT_FALSE(a.w.InsertModelPicture(true, false, 100));
  EXPECT_EQ(Messages(), before + 1);
  EXPECT_TRUE(QFileInfo::exists(text.fileName()));  // the failure came before the deletion
  // A picture wider than the text shows at the text width, aspect kept.
  a.w.PictureFileName = wide;
  ASSERT_TRUE(a.w.AppendModelPicture());
  const kWordPageSetup &page = a.w.DocumentObject->page;
  // Worked out from the page setup in points, which keeps fractions, and turned into the 12700
  // units per point of the XML. It must happen before Save, because the save closes the document
  // this page belongs to.
  const qint64 textWidth = std::llround((page.pageWidth - page.leftMargin - page.rightMargin) * 12700);
  const Document d = a.Save();
  EXPECT_TRUE(d.documentXml.contains(QString("cx=\"%1\"").arg(textWidth))) << d.documentXml.toStdString();
}

TEST(WordText, ParagraphBreaksControlsAndAwkwardCharactersSurvive)
{
  Word a;
  // Holds the sequence that ends a CDATA section, characters that need escaping, a valid surrogate
  // pair and a lone high surrogate. XML cannot carry the lone one, so it is dropped while
  // everything around it stays.
  const QString awkward = QStringLiteral("a]]>b<c&d \U0001F600 ") + QChar(0xD800) + QStringLiteral("e");
  QString controls;
  // Picks the control characters below 32 except tab, line feed, character 11 and carriage return.
  // Those picked must vanish from the text; the other four have a meaning of their own.
  for (int c = 1; c < 32; ++c)
    if (c != 9 && c != 10 && c != 11 && c != 13)
      controls += QChar(c);
  // CR LF, a lone CR and a lone LF must each end a paragraph once, giving four paragraphs.
  // Character 11 and the tab stay inside the fourth.
  a.w.InsertParagraphText(QStringLiteral("one\r\ntwo\rthree\nfour") + QChar(11) + QStringLiteral("five\tsix") +
                          controls + QStringLiteral("|") + awkward);
  const QString big(100000, QLatin1Char('x'));
  a.w.WriteBodyTextLevel1(big);
  // The name has 99 + 2 = 101 UTF-16 units and the value 249 + 2 = 251, each ending in a surrogate
  // pair. Both come back without the whole pair, so shortening leaves no half character behind.
  const QString surrogateCut = QString(99, QLatin1Char('n')) + QStringLiteral("\U0001F600");
  ASSERT_EQ(a.w.AddCustomProperty(surrogateCut, QString(249, QLatin1Char('v')) + QStringLiteral("\U0001F600")), 1);
  ASSERT_EQ(a.w.SetBuiltInProperties(awkward, big, "Autor", "0", "Empresa", "Categoria", "k", "c"), 1);
  const Document d = a.Save();
  ASSERT_TRUE(d.ok) << d.error.toStdString();
  QStringList texts;
  for (const auto &p : d.body.Paragraphs())
    texts.append(p.text);
  // The new document's own empty paragraph comes first, as in Word.
  ASSERT_GE(texts.size(), 6);
  EXPECT_EQ(texts[0], "");
  EXPECT_EQ(texts[1], "one");
  EXPECT_EQ(texts[2], "two");
  EXPECT_EQ(texts[3], "three");
  EXPECT_EQ(texts[4], QStringLiteral("four") + QChar(11) + QStringLiteral("five\tsix|a]]>b<c&d \U0001F600 e"));
  EXPECT_EQ(texts[5], big);
  ASSERT_EQ(d.custom.size(), 1);
  EXPECT_EQ(d.custom[0].first, QString(99, QLatin1Char('n')));
  EXPECT_EQ(d.custom[0].second, QString(249, QLatin1Char('v')));
  EXPECT_EQ(d.core.value("title"), QStringLiteral("a]]>b<c&d \U0001F600 e"));
  EXPECT_EQ(d.core.value("Company"), "Empresa");
  EXPECT_FALSE(d.core.contains("Manager"));
}

// Edge cases of the writers (empty texts, limits, odd names), each a
// writer run on a fresh document and a check of the XML written.
TEST(WordXml, EdgeCasesOfTheWritersShowInTheWrittenXml)
{
  // Each case has a label for failure messages, a writer run on an open document and a check of
  // the parsed result. An ASSERT inside a check leaves only that lambda, and the loop goes on with
  // the next case.
  struct Case {
    const char *what;
    std::function<void(kClassMSWord &)> write;
    std::function<void(const Document &)> check;
  };
  const QStringList none;
  const Case cases[] = {
      {"heading Resumo", [](kClassMSWord &w) { w.WriteVerdanaHeading("Resumo"); },
       [](const Document &d) {
         // Index 0 is the empty paragraph a new document starts with, so the first written one is
         // index 1, here and in the cases below.
         const auto p = d.body.Paragraphs()[1];
         EXPECT_EQ(p.text, "Resumo");
         // Font sizes are written in half points, so 30 means 15 points; the 18 of the next case
         // means 9.
         for (const char *s : {"w:ascii=\"Verdana\"", "<w:b/>", "<w:sz w:val=\"30\"/>", "<w:u w:val=\"single\"/>",
                               "<w:jc w:val=\"center\"/>"})
           EXPECT_TRUE(p.xml.contains(s)) << s << p.xml.toStdString();
         EXPECT_EQ(d.body.Paragraphs().size(), 3);  // the closing CR LF leaves an empty paragraph
         EXPECT_TRUE(d.body.Paragraphs()[2].xml.contains("<w:jc w:val=\"center\"/>"));
       }},
      {"text as table", [](kClassMSWord &w) { w.WriteTextAsTable("a\tb\r\nc\td\r\ne\tf\r\n", 35); },
       [](const Document &d) {
         ASSERT_EQ(d.body.Tables().size(), 1);
         const auto t = d.body.Tables()[0];
         // Tabs separate cells and CR LF separates rows. The CR LF at the end must not add a
         // fourth, empty row.
         ASSERT_EQ(t.rows.size(), 3);
         EXPECT_EQ(t.rows[0], QStringList({"a", "b"}));
         EXPECT_EQ(t.rows[2], QStringList({"e", "f"}));
         EXPECT_TRUE(t.xml.contains("w:ascii=\"Verdana\""));
         EXPECT_TRUE(t.xml.contains("<w:sz w:val=\"18\"/>"));
       }},
      {"font of the inserted text only",
       [](kClassMSWord &w) {
         w.InsertParagraphText("first");
         w.InsertParagraphText("second");
         w.SetFont("Courier New", 14, true, false);
       },
       [](const Document &d) {
         EXPECT_FALSE(d.body.Paragraphs()[1].xml.contains("Courier New"));
         EXPECT_TRUE(d.body.Paragraphs()[2].xml.contains("Courier New"));
       }},
      {"footer table 2",
       [](kClassMSWord &w) {
         w.SetPageA4Portrait();
         EXPECT_EQ(w.SetFooterTable2(true, "Esquerda", "Centro", "Verdana", 8), 1);
       },
       [](const Document &d) {
         // The titlePg setting checked below gives the first page a footer of its own, which makes
         // two footer parts.
         ASSERT_EQ(d.footers.size(), 2);
         const auto t = d.footers[0].Tables()[0];
         EXPECT_TRUE(t.xml.contains("<w:gridCol w:w=\"1460\"/><w:gridCol w:w=\"7300\"/><w:gridCol w:w=\"1460\"/>"))
             << t.xml.toStdString();
         ASSERT_EQ(t.rows.size(), 2);
         EXPECT_EQ(t.rows[1][0], "Esquerda");
         EXPECT_EQ(t.rows[1][2], QStringLiteral("Página\n1 de 1"));
         EXPECT_TRUE(t.xml.contains("w:color=\"808080\""));
         EXPECT_TRUE(d.documentXml.contains("<w:titlePg/>"));
         // Cells are counted row by row, so index 5 is row 1, column 2 of three: 1 x 3 + 2. Its
         // second paragraph holds the fields behind the shown "1 de 1".
         EXPECT_TRUE(t.cellParagraphs[5][1].fields.contains("PAGE"));
         EXPECT_TRUE(t.cellParagraphs[5][1].fields.contains("NUMPAGES"));
       }},
      {"percent widths",
       [](kClassMSWord &w) {
         w.SetPageA4Portrait();
         EXPECT_EQ(w.WriteTableTrebuchet({"30", "30", "40"}, {"Center", "Left", "Left"}, {"A", "B", "C"},
                                         {"Center", "Left", "Left"}, {"1", "2", "https://x.org", "4"}, true),
                   1);
       },
       [](const Document &d) {
         const auto t = d.body.Tables()[0];
         // Widths are percentages of the text width, 595 - 54 - 54 = 487 points, rounded to whole
         // points. 30 percent is 146.1, so 146 points or 2920 twentieths; 40 percent is 194.8, so
         // 195 points or 3900.
         EXPECT_TRUE(t.xml.contains("<w:gridCol w:w=\"2920\"/><w:gridCol w:w=\"2920\"/><w:gridCol w:w=\"3900\"/>"));
         ASSERT_EQ(t.rows.size(), 3);
         // Four texts fill one row of three columns and begin another, so the header is followed
         // by two body rows, the last holding only "4".
         EXPECT_EQ(t.rows[1], QStringList({"1", "2", "https://x.org"}));
         EXPECT_EQ(t.cellParagraphs[5][0].links.size(), 1);
         EXPECT_EQ(t.rows[2][0], "4");
       }},
      {"grey title bar", [](kClassMSWord &w) { w.SetPageA4Portrait(); EXPECT_EQ(w.WriteSectionTitleBar(3, "riscos", true), 1); },
       [](const Document &d) {
         const auto t = d.body.Tables()[0];
         // The number, a full stop and the title in capitals are put together by the writer; the
         // caller passes "riscos".
         EXPECT_EQ(t.rows[0][0], "3. RISCOS");
         EXPECT_TRUE(t.xml.contains("w:fill=\"787878\""));
         EXPECT_TRUE(t.xml.contains("<w:gridCol w:w=\"9740\"/>"));
       }},
      {"contents before its page", [](kClassMSWord &w) { EXPECT_EQ(w.InsertTableOfContents(3), 0); },
       [](const Document &d) { EXPECT_FALSE(d.documentXml.contains("TOC")); }},
      {"label and value", [](kClassMSWord &w) {
         w.SetPageA4Portrait();
         EXPECT_EQ(w.WriteLabelValueTable({"35"}, {"L1", "V1", "L2", "V2", "L3"}), 1);
       },
       [](const Document &d) {
         const auto t = d.body.Tables()[0];
         // One percentage is enough for two columns: 35 percent of 487 is 170.45, so 170 points or
         // 3400, and the value column gets the other 317 points or 6340.
         EXPECT_TRUE(t.xml.contains("<w:gridCol w:w=\"3400\"/><w:gridCol w:w=\"6340\"/>"));
         // The texts are taken in pairs, and the fifth, a label without a value, makes no third
         // row.
         EXPECT_EQ(t.rows.size(), 2);
         EXPECT_TRUE(t.xml.contains("w:fill=\"FFD966\""));
       }},
      {"numbered items",
       [](kClassMSWord &w) {
         w.WriteNumberedItem("um\r\ndois", 7);
         w.WriteNumberedItem("outro", 2, true);
       },
       [](const Document &d) {
         const auto ps = d.body.Paragraphs();
         // The line break inside the first text makes two items of the same list. The second call
         // gets a list of its own, and the start override makes its numbering begin at 1 again.
         EXPECT_EQ(ps[1].numId, 1);
         EXPECT_EQ(ps[2].numId, 1);
         EXPECT_EQ(ps[3].numId, 2);
         EXPECT_TRUE(ps[1].xml.contains("w:left=\"794\" w:hanging=\"510\""));
         EXPECT_TRUE(d.parts.value("word/numbering.xml").contains("<w:startOverride w:val=\"1\"/>"));
       }},
      {"links only for web and mail addresses",
       [](kClassMSWord &w) {
         w.WriteHyperlinkParagraph("https://zorv.example/a?b=1&c=2", "Arial", 10, 0, false, false, 0, 0, 0, 0);
         w.WriteHyperlinkParagraph("javascript:alert(1)", "Arial", 10, 0, false, false, 0, 0, 0, 0);
         w.WriteHyperlinkParagraph("ab", "Arial", 10, 0, false, false, 0, 0, 0, 0);
       },
       [](const Document &d) {
         const auto ps = d.body.Paragraphs();
         ASSERT_EQ(ps[1].links.size(), 1);
         // A link in the paragraph holds only a relationship id; the address sits in the
         // relationships part and must come back with its ampersand intact.
         EXPECT_EQ(d.relations.value(ps[1].links[0]), "https://zorv.example/a?b=1&c=2");
         EXPECT_EQ(ps[2].text, "javascript:alert(1)");
         EXPECT_TRUE(ps[2].links.isEmpty());
         // A text of two characters leaves its paragraph empty, unlike the refused address above,
         // which stays as plain text.
         EXPECT_EQ(ps[3].text, "");
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Every case gets its own object and document, so numbering, page setup and tables of one
    // cannot leak into the next.
    Word a;
    c.write(a.w);
    const Document d = a.Save();
    ASSERT_TRUE(d.ok);
    c.check(d);
  }
}

TEST(WordLinks, OnlyWebAndMailAddressesBecomeEscapedLinksInCells)
{
  struct Case {
    QString address;
    QString target;  // "" when the address stays plain text
  };
  const QList<Case> cases = {
      {"https://zorv.example/a?b=1&c=2", "https://zorv.example/a?b=1&c=2"},
      {"HTTP://zorv.example/pasta com espaço/\"x\"<y>", "http://zorv.example/pasta%20com%20espa%C3%A7o/%22x%22%3Cy%3E"},
      {"mailto:ana@zorv.example", "mailto:ana@zorv.example"},
      {"file:///etc/passwd", ""},
      {"\\\\servidor\\partilha\\doc.docx", ""},
      {"javascript:alert(1)", ""},
      {"ftp://zorv.example/f", ""},
      {"https://", ""},
      {"C:\\docs\\a.pdf", ""},
  };
  // All addresses go into a single cell, joined by character 11. In a table cell it starts a new
  // paragraph, whereas in body text it stays inside the paragraph, so each address can be checked
  // as a paragraph of its own.
  QStringList pieces;
  for (const Case &c : cases)
    pieces.append(c.address);
  Word a;
  a.w.SetPageA4Portrait();
  ASSERT_EQ(a.w.WriteTableTrebuchet({"30", "30", "40"}, {"Left", "Left", "Left"}, {"A", "B", "C"},
                                    {"Left", "Left", "Left"}, {"1", "2", pieces.join(QChar(11))}, true),
            1);
  const Document d = a.Save();
  ASSERT_TRUE(d.ok) << d.error.toStdString();
  const auto t = d.body.Tables()[0];
  const QList<docxtest::Paragraph> &cell = t.cellParagraphs[5];
  // Must hold before the loop, which uses one index for both lists.
  ASSERT_EQ(cell.size(), cases.size());
  for (qsizetype i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].address.toStdString());
    EXPECT_EQ(cell[i].text, cases[i].address);  // every address is shown as read
    if (cases[i].target.isEmpty()) {
      EXPECT_TRUE(cell[i].links.isEmpty());
    } else {
      // One link per address: the characters that needed escaping must not split it into several.
      ASSERT_EQ(cell[i].links.size(), 1);
      EXPECT_EQ(d.relations.value(cell[i].links[0]), cases[i].target);
    }
  }
}

TEST(WordTables, BadWidthsAndShortListsStopWhereWordWould)
{
  Word a;
  a.w.SetPageA4Portrait();
  QStringList many;
  for (int i = 0; i < 101; ++i)
    many.append("1");
  EXPECT_EQ(a.w.WriteTableVerdana(many, {}, {}, {}, {}, 0), 0);  // more columns than Word makes
  EXPECT_EQ(a.w.WriteTableArial({"abc", "50"}, {}, {}, {}, {}, 0), 0);
  // Header alignments shorter than the texts: the second text is written, then the writer stops.
  EXPECT_EQ(a.w.WriteTableArial({"50", "50"}, {"Center"}, {"H1", "H2"}, {"Left", "Left"}, {"a", "b"}, 0.5f), 1);
  // Rows count from 1 and the header is row 1, so the body starts at 2.
  EXPECT_EQ(a.w.TableFirstBodyRow, 2);
  const Document d = a.Save();
  const auto tables = d.body.Tables();
  // The call with 101 columns left no table behind. The one with the unreadable width did,
  // although both returned 0.
  ASSERT_EQ(tables.size(), 2);
  EXPECT_EQ(tables[0].rows[0].size(), 2);  // added, then its widths stopped
  EXPECT_EQ(tables[1].rows[0], QStringList({"H1", "H2"}));
  // The stop in the header does not reach the body, whose alignments are complete, so both texts
  // are written.
  EXPECT_EQ(tables[1].rows[1], QStringList({"a", "b"}));
}

TEST(WordParagraphIds, DeletingTheMarkAfterATableJoinsTablesAndEmptiesNoCell)
{
  Word a;
  a.w.SetPageA4Portrait();
  a.w.WriteLabelValueTable({"30"}, {"Revisão", "3", "Próxima revisão", "2025"});
  // Marks the paragraph that follows the first table. It keeps the two tables apart until it is
  // deleted by this id.
  EXPECT_EQ(a.w.SetPrecedingParagraphId("sep"), 1);
  a.w.WriteLabelValueTable({"30"}, {"Dono", "Ana"});
  EXPECT_EQ(a.w.DeleteParagraphById("sep"), 1);
  // An id that no paragraph carries is no failure: the call returns 1 and changes nothing.
  EXPECT_EQ(a.w.DeleteParagraphById("nobody"), 1);
  const Document d = a.Save();
  // The new document's own paragraph, the two tables, and what follows the second one.
  ASSERT_EQ(d.body.blocks.size(), 4u);
  EXPECT_TRUE(d.body.blocks[1].isTable);
  EXPECT_TRUE(d.body.blocks[2].isTable);  // joined: no paragraph between
  // The last cell lies right before the deleted mark, so it would be the first to lose its text if
  // the deletion reached too far.
  EXPECT_EQ(d.body.blocks[1].table.rows[1][1], "2025");
}

TEST(WordDocuments, NewDocumentStartsEveryDocumentStateAfresh)
{
  Word a;
  a.w.SetPageA4Portrait();
  // Sets the bookmark that InsertTableOfContents looks for. After NewDocument it must be gone, so
  // the same request returns 0 there.
  a.w.WriteTocPage("SUMÁRIO");
  a.w.WriteNumberedItem("x", 1);
  EXPECT_TRUE(a.w.TocBookmarkSet);
  const QString firstPicture = a.w.PictureFileName;
  a.Save("first");
  ASSERT_TRUE(a.w.NewDocument());
  EXPECT_FALSE(a.w.TocBookmarkSet);
  EXPECT_EQ(a.w.PageWidth, 0);
  // Each document gets a picture file name of its own, so a picture meant for the earlier document
  // is not picked up by the next.
  EXPECT_NE(a.w.PictureFileName, firstPicture);
  EXPECT_EQ(a.w.InsertTableOfContents(3), 0);
  a.w.WriteNumberedItem("y", 1);
  const Document d = a.Save("second");
  // The list numbering starts over with the document, so the first list is number 1 again and not
  // 2.
  EXPECT_EQ(d.body.Paragraphs()[1].numId, 1);
}

TEST(WordDocuments, AFailedSaveLeavesNoPartialFileKeepsTheEarlierOneAndTheDocumentOpen)
{
  const QString dir = zorvtest::MakeTempDir("wordsave");
  const QString target = dir + "/keep.docx";
  {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("earlier");
  }
  // A folder with a .docx name: the extension is right, but no file can be written in its place.
  QDir(dir).mkdir("folder.docx");
  Word a;
  a.w.WriteBodyTextLevel1("texto");
  // The reasons for refusal are a folder that does not exist, a target that is itself a folder,
  // and two other extensions.
  const QString targets[] = {dir + "/missing/x.docx", dir + "/folder.docx", dir + "/x.doc", dir + "/x.txt"};
  for (const QString &t : targets)
    EXPECT_FALSE(a.w.SaveDocumentAs(t)) << t.toStdString();
  {
    kWordStartProbe probe;
    // Lets the name and folder pass and fails in the save itself, the case in which the earlier
    // file is most at risk.
    probe.failingMembers = {"SaveAs"};
    ScopedWordStartProbe scope(probe);
    EXPECT_FALSE(a.w.SaveDocumentAs(target));
  }
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "earlier");
  f.close();
  // Hidden files count too, so a temporary file would be noticed. The folder made above is not a
  // file and is not counted, which leaves keep.docx alone.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no partial file
  EXPECT_TRUE(a.w.SaveDocumentAs(target));  // the document stayed open
  EXPECT_TRUE(docxtest::ReadDocx(target).ok);
}

TEST(WordDocuments, TheSamePackageGivesTheSameBytes)
{
  // Builds the package in memory from a fresh object each time. Anything that varies between runs,
  // such as a random id, would break the equality below.
  const auto build = []() {
    Word a;
    a.w.SetPageA4Portrait();
    a.w.WriteHeading1Arial("Título");
    a.w.AddCustomProperty("Código", "X-1");
    QString why;
    return a.w.DocumentObject->BuildDocx(why);
  };
  const QByteArray one = build();
  // Two failed builds would both be empty and therefore equal, so the first result must hold
  // something.
  ASSERT_FALSE(one.isEmpty());
  EXPECT_EQ(one, build());
}

// A streamed body writes its settled blocks ahead and keeps the rest: the
// package is the same byte for byte, with pictures, links, lists, tables, a
// contents field over written headings, marked paragraphs deleted later, and
// headers whose pictures and relationships, added last, come before the body's.
TEST(WordDocuments, AStreamedBodyGivesTheSameBytesWhileHoldingLittle)
{
  const QString dir = zorvtest::MakeTempDir("wordstream");
  const QString logo = MakePicture(dir, "logo.png", 80, 40);
  struct Built {
    QByteArray bytes;
    size_t blocks = 0, written = 0;
  };
  // Runs the same script with and without streaming. The two runs may differ only in that one
  // call, or the comparison of bytes proves nothing.
  const auto build = [&](bool stream) {
    Word a;
    if (stream) {
      // Switched on before anything is written, so the whole body passes through the stream.
      EXPECT_TRUE(a.w.StreamDocumentBody());
    }
    a.w.SetPageA4Portrait();
    a.w.WriteTocPage(QStringLiteral("ÍNDICE"));
    for (int s = 0; s < 60; ++s) {
      a.w.WriteHeading1Arial(QStringLiteral("Seção %1").arg(s));
      a.w.WriteHeading2Arial(QStringLiteral("Parte <%1> & mais").arg(s));
      a.w.WriteVerdanaBodyText(QStringLiteral("linha 1\r\nlinha 2\tcom tab\r\nlinha \"3\""));
      // Two of three sections repeat one address and the third brings a new one, so the
      // relationships of both runs have to agree for repeated and for new targets.
      a.w.WriteHyperlinkParagraph(s % 3 ? QStringLiteral("https://example.com/a")
                                        : QStringLiteral("https://example.com/%1").arg(s),
                                  QStringLiteral("Arial"), 10, 0, false, false, 0, 0, 0, 0);
      a.w.WriteNumberedItem(QStringLiteral("item %1").arg(s), 1 + s % 3);
      a.w.WriteTextAsTable(QStringLiteral("A\tB\r\n%1\t2\r\n").arg(s), 37);
      a.w.WriteTableTrebuchet({"30", "30", "40"}, {"Left", "Center", "Left"}, {"X", "Y", "Links"},
                              {"Left", "Center", "Left"},
                              {"a", "b", QStringLiteral("https://example.com/t%1\vmailto:x@example.com").arg(s % 2)},
                              true);
      // Written anew in each pass because inserting a model picture deletes its file. The width
      // grows with s, so the pictures differ from section to section.
      a.w.PictureFileName = MakePicture(dir, "model.png", 200 + s, 100);
      EXPECT_TRUE(a.w.InsertModelPicture(s % 2 == 0, true, 0));
      if (s % 10 == 0) {
        EXPECT_TRUE(a.w.InsertPictureFile(logo));  // inline: sized by the page, kept
      }
      // Sections 0, 7, 14 up to 56 get an id, nine in all. A marked paragraph may still be
      // deleted, so the stream must not lose it among the blocks already written.
      if (s % 7 == 0) {
        a.w.WriteBodyText(QStringLiteral("a apagar %1").arg(s), 0);
        a.w.WriteBodyText(QStringLiteral("fica"), 0);
        EXPECT_EQ(a.w.SetPrecedingParagraphId(QStringLiteral("id%1").arg(s)), 1);
      }
      a.w.WritePageBreak();
    }
    // Deletes the ids 0, 14, 28, 42 and 56 and leaves the other four in place, so the packages
    // contain both outcomes.
    for (int s = 0; s < 60; s += 14)
      EXPECT_EQ(a.w.DeleteParagraphById(QStringLiteral("id%1").arg(s)), 1);
    // Called after all headings exist, though the field belongs on the page written at the start.
    // The stream therefore has to keep that place open.
    EXPECT_EQ(a.w.InsertTableOfContents(2), 1);
    EXPECT_EQ(a.w.SetHeaderPictureAndText(true, logo, "l1", "l2", "l3", QStringLiteral("Arial"), 10), 1);
    EXPECT_EQ(a.w.SetFooterTable(true, QStringLiteral("esq"), QStringLiteral("centro"), QStringLiteral("Arial"), 8), 1);
    Built b;
    // Counted before the package is built, to see how many blocks the body still holds and how
    // many of them stand for content already written out.
    for (const kWordBlock &block : a.w.DocumentObject->body->blocks) {
      ++b.blocks;
      b.written += block.written ? 1 : 0;
    }
    QString why;
    b.bytes = a.w.DocumentObject->BuildDocx(why);
    EXPECT_TRUE(why.isEmpty()) << why.toStdString();
    return b;
  };
  const Built plain = build(false), streamed = build(true);
  ASSERT_FALSE(plain.bytes.isEmpty());
  EXPECT_EQ(plain.written, 0u);
  EXPECT_GE(streamed.written, 2u);
  // The point of streaming: the body must hold less than half as many blocks as the plain one at
  // the same stage.
  EXPECT_LT(streamed.blocks * 2, plain.blocks);
  // Compared inside EXPECT_TRUE, so a mismatch does not print two whole packages into the test
  // log.
  EXPECT_TRUE(streamed.bytes == plain.bytes);
}
