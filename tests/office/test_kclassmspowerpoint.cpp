// The PowerPoint automation class over our own presentation model: the
// picture fit, slides, masters read from outside and the written package.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include "emfwriter.h"
#include "kclassmspowerpoint.h"
#include "linkopener.h"
#include "messageseam.h"
#include "pptxread.h"
#include "testsupport.h"

namespace {

// English Metric Units in one point: 914400 to the inch, divided by 72 points, gives 12700. The
// written package holds positions and sizes in these units, so expected values in points are
// multiplied by it.
constexpr qint64 kEmu = 12700;

// An EMF of the given size in points, with a word inside.
void WritePicture(const QString &path, int width, int height, const QString &word = QStringLiteral("figura"))
{
  // At 72 units per inch one drawing unit is one point, so the size passed in is the picture's
  // size in points. The painter is declared after the device and so destroyed first, which ends
  // the painting while the device still exists.
  EmfWriter dev(path, QSize(width, height), 72);
  QPainter p(&dev);
  p.drawRect(QRect(2, 2, width - 4, height - 4));
  p.drawText(QRect(0, 0, width, height), Qt::AlignCenter, word);
}

// Raw bytes let a test show that a refused save left the earlier package exactly as it was, which
// a comparison of parsed slides could miss.
QByteArray PptBytes(const QString &path)
{
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

TEST(SlidePictureFit, PlacesScalesAndTurnsOn720By540)
{
  // Pictures start at half size: 600 x 400 gives 300 x 200, centred at (720 - 300) / 2 = 210. The
  // 2000 x 1000 one is held to the 688 points between the side margins. Turned, the 600 x 2400 one
  // has its 688 points of height running across the slide and a width of 600 x 688 / 2400 = 172.
  // Its box is given unturned around the same centre, so y is 16 + 172 / 2 - 688 / 2 = -242.
  const struct {
    double w, h;
    bool rotate;
    int top;
    int width, height, left, y, rotation;
  } cases[] = {
      {600, 400, true, 16, 300, 200, 210, 16, 0},
      {2000, 1000, true, 16, 688, 344, 16, 16, 0},
      {600, 2400, true, 16, 172, 688, 274, -242, 270},
      // Not turned: scaled by 0.5 x 508 / 1200.
      {600, 2400, false, 16, 127, 508, 296, 16, 0},
      // A fitting scale of exactly 0.4 is scaled, not turned (508 / 1270 x 2 = 0.8).
      {200, 1270, true, 16, 80, 508, 320, 16, 0},
      // Below a title at 20 + 80 the picture starts at 108.
      {600, 400, true, 108, 300, 200, 210, 108, 0},
  };
  for (const auto &c : cases) {
    const kSlidePictureFit f = FitSlidePicture(720, 540, 1, 16, c.top, 16, 16, c.w, c.h, c.rotate);
    EXPECT_EQ(f.width, c.width) << c.w << "x" << c.h;
    EXPECT_EQ(f.height, c.height) << c.w << "x" << c.h;
    EXPECT_EQ(f.left, c.left) << c.w << "x" << c.h;
    EXPECT_EQ(f.top, c.y) << c.w << "x" << c.h;
    EXPECT_EQ(f.rotation, c.rotation) << c.w << "x" << c.h;
  }
  // The scale refers to the picture's full size: 1270 x 0.4 = 508, the height left between the two
  // margins of 16. This case sits on the limit between scaling and turning, so the value is
  // checked as a double and not only through its rounded size.
  const kSlidePictureFit exact = FitSlidePicture(720, 540, 1, 16, 16, 16, 16, 200, 1270, true);
  EXPECT_DOUBLE_EQ(exact.scale, 0.4);
}

// Gives each test a started application, a temporary folder and an emptied message log. The log is
// shared between tests, so it must be cleared before messages are counted. PictureFileName names a
// file that does not exist yet; a test that needs a picture writes it there first.
class PowerPointClass : public testing::Test {
 protected:
  void SetUp() override
  {
    folder = zorvtest::MakeTempDir(QStringLiteral("pptclass")) + QLatin1Char('/');
    zorvtest::MessageLog().clear();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an application
    // that did not start.
    ASSERT_TRUE(ppt.StartApplication(false));
    ppt.PictureFileName = folder + QStringLiteral("pic.emf");
  }
  QString folder;
  kClassMSPowerPoint ppt;
};

TEST(PowerPointStart, WindowClassesAndVersions)
{
  EXPECT_EQ(kClassMSPowerPoint::GetWindowClassName(QStringLiteral("12.0")), QStringLiteral("PP12FrameClass"));
  EXPECT_EQ(kClassMSPowerPoint::GetWindowClassName(QStringLiteral("16.0")), QStringLiteral("PPTFrameClass"));
  EXPECT_EQ(kClassMSPowerPoint::GetWindowClassName(QStringLiteral("8.0")), QStringLiteral("PP97FrameClass"));
  kClassMSPowerPoint ppt;
  // With no probe in force the window class is the one of version 16.0. The argument decides the
  // window state: false gives 2 here, true gives 3 further down.
  ASSERT_TRUE(ppt.StartApplication(false));
  EXPECT_EQ(ppt.WindowClassName, QStringLiteral("PPTFrameClass"));
  EXPECT_EQ(ppt.OfficeVersionCode, 8);
  EXPECT_EQ(ppt.AppObject->windowState, 2);
  {
    // The probe's values are whether the start succeeds, the version reported and the members that
    // raise. An empty version still starts and falls back to the class of 16.0. The block ends
    // this probe before the next one is set.
    ScopedPowerPointStartProbe probe({true, QString(), {}});
    ASSERT_TRUE(ppt.StartApplication(true));
    EXPECT_EQ(ppt.WindowClassName, QStringLiteral("PPTFrameClass"));
    EXPECT_EQ(ppt.AppObject->windowState, 3);
  }
  zorvtest::MessageLog().clear();
  // A refused start must return false and report once. The log was emptied just above, so the
  // single message can only come from this call.
  ScopedPowerPointStartProbe probe({false, QStringLiteral("16.0"), {}});
  EXPECT_FALSE(ppt.StartApplication(false));
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_TRUE(zorvtest::MessageLog().first().text.contains("abrir a aplicativo Powerpoint"));
}

TEST_F(PowerPointClass, SlidesTitlesFootersAndMargins)
{
  ASSERT_TRUE(ppt.NewPresentation());
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(ppt.AddTitleSlide(QStringLiteral("T%1").arg(i), QStringLiteral("S"), QStringLiteral("F"), -1));
  // Position -1 adds the slide at the end and makes it the current one: after three title slides
  // it is index 3 of 4, and SlideObject points to the same slide.
  ASSERT_TRUE(ppt.AddSlide(-1, kPptxLayoutTitleOnly));
  ASSERT_EQ(ppt.PresentationObject->doc.slides.size(), 4u);
  EXPECT_EQ(ppt.PresentationObject->doc.slides[3].get(), ppt.SlideObject.Get().get());
  // 16.0: the footer is not written, and that is a success.
  EXPECT_TRUE(ppt.WriteSlideFooter(QStringLiteral("rodapé")));
  EXPECT_FALSE(ppt.SlideObject->hasFooter);
  // The title-only slide has no second placeholder.
  EXPECT_FALSE(ppt.WriteSlideSubtitle(QStringLiteral("x")));
  int l, t, r, b;
  ppt.GetSlideMargins(720, 540, l, t, r, b);
  EXPECT_EQ(l, 16);
  EXPECT_EQ(r, 16);
  EXPECT_EQ(b, 16);
  EXPECT_EQ(t, 108);  // the title at 20 + 80, and 16 / 2
  // Without a title its 20 + 80 and the gap of 8 fall out of the sum, and the top margin drops
  // from 108 to the plain 16.
  ppt.SlideObject->hasTitle = false;
  ppt.GetSlideMargins(720, 540, l, t, r, b);
  EXPECT_EQ(t, 16);
  // An injected 11.0 reaches the footers.
  ScopedPowerPointStartProbe probe({true, QStringLiteral("11.0"), {}});
  // The same object is started again under the probe, and its window class follows the injected
  // version. The second text of AddPictureSlide now lands in the footer, which 16.0 leaves
  // unwritten.
  ASSERT_TRUE(ppt.StartApplication(false));
  EXPECT_EQ(ppt.WindowClassName, QStringLiteral("PP11FrameClass"));
  ASSERT_TRUE(ppt.NewPresentation());
  ASSERT_TRUE(ppt.AddPictureSlide(QStringLiteral("Modelo"), QStringLiteral("Detalhamento de X"), -1));
  EXPECT_TRUE(ppt.SlideObject->hasFooter);
  EXPECT_EQ(ppt.SlideObject->footer, QStringLiteral("Detalhamento de X"));
  // View type 7 and zoom 65.
  EXPECT_EQ(ppt.PresentationObject->doc.viewType, 7);
  EXPECT_EQ(ppt.PresentationObject->doc.zoom, 65);
}

TEST_F(PowerPointClass, PicturesAreTakenDeletedNamedAndFitted)
{
  ASSERT_TRUE(ppt.NewPresentation());
  ASSERT_TRUE(ppt.AddPictureSlide(QStringLiteral("A"), QStringLiteral(" "), -1));
  // Missing file: the plain message with the name, nothing inserted.
  EXPECT_FALSE(ppt.AddModelPicture(QStringLiteral("Slide 0"), true));
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().first().text, QStringLiteral("Image file not found: ") + ppt.PictureFileName);
  EXPECT_TRUE(ppt.SlideObject->pictures.empty());
  // The same numbers as the last row of the fit table: the title puts the top at 108, and 600 x
  // 400 is shown at 300 x 200 from 210. AddModelPicture takes the file over, so it is gone
  // afterwards.
  WritePicture(ppt.PictureFileName, 600, 400);
  ASSERT_TRUE(ppt.AddModelPicture(QStringLiteral("Slide 1"), true));
  EXPECT_FALSE(QFileInfo::exists(ppt.PictureFileName));
  const kPptxPicture &p = *ppt.PictureObject;
  EXPECT_EQ(p.name, QStringLiteral("Slide 1"));
  EXPECT_EQ(p.width, 300);
  EXPECT_EQ(p.height, 200);
  EXPECT_EQ(p.left, 210);
  EXPECT_EQ(p.top, 108);
  // A file that is no picture: the second message, the file deleted.
  QFile junk(ppt.PictureFileName);
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a picture");
  junk.close();
  // Emptied so that first() is the message of the junk file and not the earlier one about the
  // missing file.
  zorvtest::MessageLog().clear();
  EXPECT_FALSE(ppt.AddModelPicture(QStringLiteral("Slide 2"), true));
  EXPECT_TRUE(zorvtest::MessageLog().first().text.startsWith("System could not write image file"));
  EXPECT_FALSE(QFileInfo::exists(ppt.PictureFileName));
  // Turned picture as written: its box and rotation.
  ASSERT_TRUE(ppt.AddSlide(-1, kPptxLayoutTitleOnly));
  // Taking the title away brings the top margin back to 16, on which the expected y of -242
  // depends.
  ppt.SlideObject->hasTitle = false;
  WritePicture(ppt.PictureFileName, 600, 2400);
  ASSERT_TRUE(ppt.AddModelPicture(QStringLiteral("Slide 3"), true));
  const QString file = folder + QStringLiteral("deck.pptx");
  ASSERT_TRUE(ppt.SavePresentationAs(file));
  const pptxtest::Deck d = pptxtest::Read(file);
  ASSERT_TRUE(d.ok) << d.why.toStdString();
  ASSERT_EQ(d.slides.size(), 2);
  EXPECT_EQ(d.cx, 720 * kEmu);
  EXPECT_EQ(d.cy, 540 * kEmu);
  EXPECT_EQ(d.lastView, QStringLiteral("sldSorterView"));
  ASSERT_EQ(d.slides[1].pictures.size(), 1);
  const pptxtest::Picture &turned = d.slides[1].pictures.first();
  EXPECT_EQ(turned.name, QStringLiteral("Slide 3"));
  // DrawingML counts angles in 60000ths of a degree, so 270 degrees is written as 16200000. The
  // box beside it stays unturned, which is why its y is negative and its height exceeds the
  // slide's 540 points.
  EXPECT_EQ(turned.rot, 270 * 60000);
  EXPECT_EQ(turned.x, 274 * kEmu);
  EXPECT_EQ(turned.y, -242 * kEmu);
  EXPECT_EQ(turned.cx, 172 * kEmu);
  EXPECT_EQ(turned.cy, 688 * kEmu);
  // EMF goes in as a vector: no colour key on it.
  EXPECT_FALSE(turned.keyed);
  EXPECT_TRUE(turned.target.endsWith(".emf"));
}

TEST_F(PowerPointClass, SavingRefusesOtherNamesAndKeepsAnEarlierFile)
{
  const QString file = folder + QStringLiteral("deck.pptx");
  ASSERT_TRUE(ppt.NewPresentation());
  ASSERT_TRUE(ppt.AddTitleSlide(QStringLiteral("Primeira"), QStringLiteral("s"), QString(), 1));
  ASSERT_TRUE(ppt.SavePresentationAs(file));
  const QByteArray earlier = PptBytes(file);
  // A different presentation is built for the refused saves, so that an unwanted overwrite of
  // deck.pptx would change its bytes.
  ASSERT_TRUE(ppt.NewPresentation());
  ASSERT_TRUE(ppt.AddTitleSlide(QStringLiteral("Segunda"), QStringLiteral("s"), QString(), 1));
  zorvtest::MessageLog().clear();
  EXPECT_FALSE(ppt.SavePresentationAs(folder + QStringLiteral("deck.ppt")));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("deck.ppt")));
  {
    // Makes the SaveAs member raise although the name is acceptable, which tests the failure after
    // the name check. With the refused .ppt name this gives the two messages counted below.
    ScopedPowerPointStartProbe probe({true, QStringLiteral("16.0"), {QStringLiteral("SaveAs")}});
    EXPECT_FALSE(ppt.SavePresentationAs(file));
  }
  EXPECT_EQ(zorvtest::MessageLog().size(), 2);
  EXPECT_EQ(PptBytes(file), earlier);
  // Hidden files are listed too, so a temporary file left behind by a failed save would show up
  // here.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"deck.pptx"});
  // A presentation left open keeps the application running.
  EXPECT_TRUE(ppt.QuitApplication());
  EXPECT_FALSE(ppt.AppObject.IsEmpty());
  // The two failed saves left the presentation open and complete, so it can still be saved. The
  // successful save then lets go of it, and the next quit really ends the application.
  ASSERT_TRUE(ppt.SavePresentationAs(file));
  EXPECT_TRUE(ppt.QuitApplication());
  EXPECT_TRUE(ppt.AppObject.IsEmpty());
}

TEST_F(PowerPointClass, MastersKeepTheirDesignAndNoSlide)
{
  // A master of our own with three slides, written by the writer.
  const QString master = folder + QStringLiteral("master.pptx");
  ASSERT_TRUE(ppt.NewPresentation());
  for (int i = 0; i < 3; ++i)
    ppt.AddTitleSlide(QStringLiteral("Velho %1").arg(i), QStringLiteral("x"), QString(), -1);
  ASSERT_TRUE(ppt.SavePresentationAs(master));
  // Missing: false, nothing changed.
  kClassMSPowerPoint other;
  // A second object reads the master, so nothing can come from the state of the one that wrote it.
  // After the missing file it must hold no presentation at all, neither current nor in the
  // application's list.
  ASSERT_TRUE(other.StartApplication(false));
  EXPECT_FALSE(other.OpenMasterPresentation(folder + QStringLiteral("nao-existe.pptx")));
  EXPECT_TRUE(other.PresentationObject.IsEmpty());
  EXPECT_TRUE(other.AppObject->presentations.empty());
  ASSERT_TRUE(other.OpenMasterPresentation(master));
  EXPECT_TRUE(other.PresentationObject->doc.FromMaster());
  // The three old slides are counted but not taken into the new presentation, whose own list
  // starts empty.
  EXPECT_EQ(other.PresentationObject->doc.MasterSlideCount(), 3);
  EXPECT_TRUE(other.PresentationObject->doc.slides.empty());
  other.AddTitleSlide(QStringLiteral("Nova"), QStringLiteral("sub"), QString(), 1);
  other.AddPictureSlide(QStringLiteral("Modelo"), QString(), -1);
  int l, t, r, b;
  other.GetSlideMargins(720, 540, l, t, r, b);
  EXPECT_EQ(t, 108);  // resolved through the master's layout
  const QString out = folder + QStringLiteral("from-master.pptx");
  ASSERT_TRUE(other.SavePresentationAs(out));
  const pptxtest::Deck d = pptxtest::Read(out);
  ASSERT_TRUE(d.ok) << d.why.toStdString();
  ASSERT_EQ(d.slides.size(), 2);
  EXPECT_EQ(d.slides[0].AllText(), QStringLiteral("Nova|sub"));
  EXPECT_FALSE(d.slides[0].layout.isEmpty());
  // The title slide and the picture slide must each find their own layout in the master, not share
  // one.
  EXPECT_NE(d.slides[0].layout, d.slides[1].layout);
  // Counts the theme relationships of the main part. More than one would mean that a second design
  // was written beside the master's.
  int themes = 0;
  for (auto it = d.mainRelTypes.cbegin(); it != d.mainRelTypes.cend(); ++it)
    themes += it.value().endsWith("/theme");
  EXPECT_EQ(themes, 1);
  // The old slides were not copied.
  kPackageReader reader;
  QString why;
  ASSERT_TRUE(reader.Open(out, 1000, why));
  // The new deck has two slides and the master had three, so a third slide part would be a
  // leftover of the master.
  EXPECT_FALSE(reader.Has(QStringLiteral("ppt/slides/zorvSlide3.xml")));
}

TEST_F(PowerPointClass, TextsReachTheSlidesExactly)
{
  ASSERT_TRUE(ppt.NewPresentation());
  // Quotes, angle brackets and the ampersand need escaping in XML, and the emoji takes two UTF-16
  // units. The title must come back unchanged, while the CR LF in the subtitle must split it into
  // two paragraphs.
  const QString title = QStringLiteral("Aspas \" e ' < & > \U0001F600 fim");
  ASSERT_TRUE(ppt.AddTitleSlide(title, QStringLiteral("linha 1\r\nlinha 2"), QString(), 1));
  const QString file = folder + QStringLiteral("texts.pptx");
  ASSERT_TRUE(ppt.SavePresentationAs(file));
  const pptxtest::Deck d = pptxtest::Read(file);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.slides.size(), 1);
  ASSERT_GE(d.slides[0].shapes.size(), 2);
  EXPECT_EQ(d.slides[0].shapes[0], QStringList{title});
  EXPECT_EQ(d.slides[0].shapes[1], (QStringList{"linha 1", "linha 2"}));
}

TEST_F(PowerPointClass, TheViewHandsTheFileToTheDesktop)
{
  // A presentation without a single slide can be saved too.
  ASSERT_TRUE(ppt.NewPresentation());
  const QString file = folder + QStringLiteral("view.pptx");
  ASSERT_TRUE(ppt.SavePresentationAs(file));
  QList<QUrl> opened;
  // Stands in for the desktop and records the address instead of opening it. The list is declared
  // first because the opener holds a reference to it.
  ScopedLinkOpener opener([&opened](const QUrl &u) {
    opened.append(u);
    return true;
  });
  kClassMSPowerPoint view;
  EXPECT_FALSE(view.BringToFront());
  ASSERT_TRUE(view.StartApplication(true));
  ASSERT_TRUE(view.OpenPresentation(file));
  EXPECT_TRUE(view.MaximizeWindow());
  EXPECT_TRUE(view.BringToFront());
  // One entry after starting, opening, maximizing and bringing to front: the file is handed over
  // once for the whole sequence.
  EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(file)});
}

}  // namespace
