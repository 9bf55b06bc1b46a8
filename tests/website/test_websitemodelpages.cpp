// Model pages: pictures per zoom, buttons, image maps, and the lanes'
// responsibilities reports.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <QLabel>

#include "formprintpreview.h"
#include "messageseam.h"
#include "reportshost.h"
#include "testsupport.h"
#include "websitemodelfixture.h"
#include "websiteobjects.h"
#include "zodov_functions_pictures.h"
#include "zodov_functions_text.h"

// Fixtures name only the fields a case needs; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using webtest::ObjectSpec;
using webtest::OccSpec;
using webtest::WebsiteModels;

using zorvtext::U;

// The lines of a page between two markers, CR LF and LF alike.
QStringList TextLines(const QString &text)
{
  // Works on a copy, so the caller's page keeps its line ends. After the replacement an expected
  // line compares equal without a trailing CR, and a text that ends in a line break gives one
  // empty last element.
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t.split(QLatin1Char('\n'));
}

// Keeps the areas in page order. That order carries meaning: where areas overlap, a browser takes
// the first one listed, so tests compare whole lists or index into them rather than only searching
// for a line.
QStringList MapAreas(const QString &page)
{
  QStringList areas;
  // The three leading blanks are part of the match. If the generator's indentation changes, this
  // finds nothing, and a test that expects no areas would then pass for the wrong reason.
  for (const QString &l : TextLines(page))
    if (l.startsWith(QStringLiteral("   <area ")))
      areas.append(l);
  return areas;
}

// Builds the exact line expected for one rectangle, including the two blanks before title and
// href. The coordinates are left, top, right, bottom in picture pixels, and title and href must be
// passed already escaped as the page holds them.
QString Area(int l, int t, int r, int b, const QString &title, const QString &href, bool newWindow = false)
{
  // The numbers go in one by one, but the texts go in through a single arg call. That call fills
  // %5 to %7 in one pass, so a percent sign inside a title or an encoded address is not taken for
  // another placeholder.
  return QStringLiteral("   <area shape='rect' coords='%1,%2,%3,%4'  title='%5'  href='%6'%7>")
      .arg(l)
      .arg(t)
      .arg(r)
      .arg(b)
      .arg(title, href, newWindow ? QStringLiteral(" target='_blank'") : QString());
}

// Disabled buttons carry an empty title and no ONCLICK. These constants hold no line break, so
// they can be compared with single elements of TextLines as well as with a generator's result by
// adding one.
const QString kDisabledIn = U("  <button class='Button_Disabled'; title=''; > <img src='../ZORV_Images/Button_ZoomIn.png'> </button>");
const QString kDisabledOut = U("  <button class='Button_Disabled'; title=''; > <img src='../ZORV_Images/Button_ZoomOut.png'> </button>");
// Unlike the other buttons this one uses double quotes and ends in a blank. Both are part of the
// compared text, so neither may be tidied here alone.
const QString kBack = U("  <button class=\"Button_Enabled\"; title=\"Retornar\" ONCLICK=\"history.back()\"> <img "
                        "src=\"../ZORV_Images/Button_Back.png\"> </button> ");

// Expected line of a working button. The href is the full target including its extension, which
// the Make functions append themselves: MakeZoomOutButton is given MX_Z025 and must lead to
// MX_Z025.HTML.
QString Enabled(const char *picture, const char *title, const QString &href)
{
  return U("  <button class='Button_Enabled'; title='") + U(title) + U("'; ONCLICK=\"window.location.href='") + href +
         U("'\";> <img src='../ZORV_Images/") + U(picture) + U("'> </button>");
}

// Calls the button builders directly, without a repository or a run. An empty target turns a
// button into its disabled form instead of dropping it, so the row of buttons keeps its places.
TEST(WebsiteButtons, LinesAreExact)
{
  EXPECT_EQ(kClassWebsite::MakeBackButton(false), kBack + U("\n"));
  // With true the button is wrapped in its own div, and the line break moves behind the closing
  // tag instead of following the button.
  EXPECT_EQ(kClassWebsite::MakeBackButton(true), U("<div class=\"Button_Object\">") + kBack + U("</div>\n"));
  EXPECT_EQ(kClassWebsite::MakeLevelUpButton(U("MX_Z075")),
            Enabled("Button_LevelUp.png", "Subir de nível", U("MX_Z075.HTML")) + U("\n"));
  EXPECT_EQ(kClassWebsite::MakeLevelUpButton(QString()),
            U("  <button class='Button_Disabled'; title=''; > <img src='../ZORV_Images/Button_LevelUp.png'> "
              "</button>\n"));
  EXPECT_EQ(kClassWebsite::MakeZoomOutButton(U("MX_Z025")),
            Enabled("Button_ZoomOut.png", "reduzir zoom", U("MX_Z025.HTML")) + U("\n"));
  EXPECT_EQ(kClassWebsite::MakeZoomInButton(QString()), kDisabledIn + U("\n"));
  // The id's braces are dropped in the file name: M{0A1B...} becomes M0A1B..._REPT.html. The
  // report's extension is lower case while model pages end in .HTML, which matters wherever file
  // names are case sensitive.
  const QString m = U("M{0A1B2C3D-0000-1111-2222-333344445555}");
  EXPECT_EQ(kClassWebsite::MakeReportButton(m, true),
            Enabled("Button_Report.png", "Relatório do processo", U("M0A1B2C3D-0000-1111-2222-333344445555_REPT.html")) +
                U("\n"));
  // Two separate reasons disable the report button: the model has no report, or there is no model
  // id at all, even when a report is claimed.
  EXPECT_TRUE(kClassWebsite::MakeReportButton(m, false).contains(U("Button_Disabled")));
  EXPECT_TRUE(kClassWebsite::MakeReportButton(QString(), true).contains(U("Button_Disabled")));
}

// The order of this list decides which zoom is the entry page and in which sequence a run writes
// its pictures. Zooms that are switched off leave no gap, and with none chosen the list is empty.
TEST(WebsiteZooms, ListLargestFirst)
{
  kWebsiteOptions o;
  o.Zoom25 = o.Zoom75 = true;
  o.Zoom50 = o.Zoom100 = false;
  EXPECT_EQ(kClassWebsite::ZoomList(o), (QList<int>{75, 25}));
  o.Zoom50 = o.Zoom100 = true;
  EXPECT_EQ(kClassWebsite::ZoomList(o), (QList<int>{100, 75, 50, 25}));
  o.Zoom25 = o.Zoom50 = o.Zoom75 = o.Zoom100 = false;
  EXPECT_TRUE(kClassWebsite::ZoomList(o).isEmpty());
}

// Publishes the same site three times with fewer zooms each time, so it also shows that a run
// replaces the earlier output: a page of a zoom no longer chosen must be gone afterwards.
TEST_P(WebsiteModels, ZoomPagesButtonsAndOrder)
{
  const QString a = Object({});
  Occ(a, M3, {});
  Occ(a, M1, {});
  kWebsiteOptions o = Options(1);
  o.Zoom75 = o.Zoom25 = true;
  QStringList written;
  // The seam is asked before a file is written, and returning true lets the write go on. Here it
  // just records the file names, which gives the order of writing that the finished folder no
  // longer shows.
  kClassWebsite::SetWriteSeam([&](const QString &path) {
    written.append(QFileInfo(path).fileName());
    return true;
  });
  QStringList progress;
  QList<int> positions;
  kWebsiteCallbacks cb;
  cb.Progress = [&](const QString &m, int p) {
    // A run reports other steps through the same callback, so only the model messages are kept.
    // Texts and positions are appended together and stay index for index in step.
    if (m.contains(U("Escrevendo modelo"))) {
      progress.append(m);
      positions.append(p);
    }
  };
  ASSERT_TRUE(site->Publish(o, cb));
  const QString p3 = Pid(M3);
  // Entry zoom 75: the level-up button leads to the parent's 75 % page.
  const QString page75 = Data(p3 + "_Z075.HTML");
  const QString page25 = Data(p3 + "_Z025.HTML");
  const QStringList l75 = TextLines(page75), l25 = TextLines(page25);
  // 75 is the largest chosen zoom, so zooming in is disabled there. Zooming out leads straight to
  // 25, because 50 is not chosen: neighbours are taken from the zooms of the run, not from the
  // full scale.
  EXPECT_TRUE(l75.contains(kDisabledIn)) << page75.toStdString();
  EXPECT_TRUE(l75.contains(Enabled("Button_ZoomOut.png", "reduzir zoom", p3 + "_Z025.HTML")));
  EXPECT_TRUE(l25.contains(Enabled("Button_ZoomIn.png", "Ampliar zoom", p3 + "_Z075.HTML")));
  EXPECT_TRUE(l25.contains(kDisabledOut));
  EXPECT_TRUE(l75.contains(kBack));
  // The level-up link keeps the zoom of the page it stands on, so a reader at 75 % arrives at the
  // 75 % page of the parent M2.
  EXPECT_TRUE(l75.contains(Enabled("Button_LevelUp.png", "Subir de nível", Pid(M2) + "_Z075.HTML")));
  EXPECT_TRUE(l75.contains(U("  <img src='") + p3 + U("_Z075.JPG' border='0' usemap='#ModelMap'>")));
  // A top model has no published parent.
  EXPECT_TRUE(TextLines(Data(Pid(M1) + "_Z075.HTML"))
                  .contains(U("  <button class='Button_Disabled'; title=''; > <img "
                              "src='../ZORV_Images/Button_LevelUp.png'> </button>")));
  // Model names in title bars are escaped.
  EXPECT_TRUE(Data(Pid(M1) + "_Z075.HTML").contains(U("<div class=\"Titlebar_Process\">Caixa d&#39;Água</div>")))
      << Data(Pid(M1) + "_Z075.HTML").toStdString();
  // The name holds a closing script tag and a backslash. In the title bar the angle brackets are
  // escaped and the backslash stays as it is.
  EXPECT_TRUE(Data(Pid(M2) + "_Z075.HTML").contains(U("Sub \\ nível &lt;/script&gt;</div>")));
  // Pictures from the largest zoom down, the page after its picture.
  const qsizetype at = written.indexOf(p3 + "_Z075.JPG");
  ASSERT_GE(at, 0);
  // Four consecutive entries are compared, so nothing of another model may come between a model's
  // zooms. The page follows its picture because what it holds depends on whether the picture came
  // about.
  EXPECT_EQ(written.mid(at, 4),
            (QStringList{p3 + "_Z075.JPG", p3 + "_Z075.HTML", p3 + "_Z025.JPG", p3 + "_Z025.HTML"}));
  // Progress over the seven models.
  ASSERT_EQ(progress.size(), 7);
  EXPECT_EQ(progress.first(), U("    Escrevendo modelo 1 / 7"));
  // Model pages take the range from 10 to 99. With seven models the first step is 10 + 89 / 7 = 10
  // + 12 = 22 in whole numbers, and the last is 10 + 89 = 99.
  EXPECT_EQ(positions.first(), 10 + 89 / 7);
  EXPECT_EQ(progress.last(), U("    Escrevendo modelo 7 / 7"));
  EXPECT_EQ(positions.last(), 99);

  // One zoom: no zoom buttons at all.
  o.Zoom25 = false;
  // The seam and its list are still in place for this run and the next. That does no harm, since
  // the list is not looked at again and the seam refuses nothing.
  ASSERT_TRUE(site->Publish(o));
  EXPECT_FALSE(Data(p3 + "_Z075.HTML").contains(U("Button_Zoom")));
  EXPECT_FALSE(QFileInfo::exists(out + "/ZORV_Data/" + p3 + "_Z025.HTML"));

  // No zoom: no model page or picture.
  o.Zoom75 = false;
  ASSERT_TRUE(site->Publish(o));
  EXPECT_TRUE(QDir(out + "/ZORV_Data").entryList({"*.HTML", "*.JPG"}, QDir::Files).isEmpty());
}

// Adds five models to the fixture's seven, so that the total has two digits and the rounding
// differs from the seven-model case.
TEST_P(WebsiteModels, ProgressOfTwelveModels)
{
  for (int k = 0; k < 5; ++k) {
    const QString m = webtest::NewId("M");
    Model(m, B, QStringLiteral("Extra %1").arg(k), "0", 1, 30);
    // A new model has to be known twice: as a row of the repository and as a node of the
    // explorer's snapshot, here below the node of B.
    explorer.snap.Add(m, QStringLiteral("Extra %1").arg(k), explorer.snap.Find(B));
  }
  QStringList progress;
  QList<int> positions;
  kWebsiteCallbacks cb;
  cb.Progress = [&](const QString &m, int p) {
    if (m.contains(U("Escrevendo modelo"))) {
      progress.append(m);
      positions.append(p);
    }
  };
  ASSERT_TRUE(site->Publish(Options(1), cb));
  ASSERT_EQ(progress.size(), 12);
  EXPECT_EQ(progress.first(), U("    Escrevendo modelo 1 / 12"));
  // 10 + 89 / 12 is 10 + 7 = 17 in whole numbers. The last position must still be 99, so the share
  // has to be computed from the model's number each time; adding 7 twelve times would end at 94.
  EXPECT_EQ(positions.first(), 17);
  EXPECT_EQ(positions.last(), 99);
}

// One occurrence that carries every kind of area, with an origin other than zero, so that shift
// and scaling are both checked against numbers worked out by hand.
TEST_P(WebsiteModels, WorkedImageMap)
{
  const QString activity = Object({.type = 11,
                                   .description = "Etapa:um \"dois\" 'tres'",
                                   .link1 = "www.example.com",
                                   .child = M2,
                                   .alloc = M5});
  // At 75 % with the origin (20,40) the box becomes left (120-20)*0.75 = 75, top (100-40)*0.75 =
  // 45, right (280-20)*0.75 = 195 and bottom (196-40)*0.75 = 117. The origin is taken off before
  // scaling.
  Occ(activity, M3, {.x = 120, .y = 100, .w = 160, .h = 96});
  pictures->origin = QPoint(20, 40);
  kWebsiteOptions o = Options(1);
  o.ObjectProperties = true;
  ASSERT_TRUE(site->Publish(o));
  const QString page = Data(Pid(M3) + "_Z075.HTML");
  // The small areas come before the whole object, which would otherwise cover them. Sub-level and
  // detail are 14 pixel squares in the lower right and lower left corners, and the link is a strip
  // at the upper right. The title loses its quotes and gains a blank after the colon.
  EXPECT_EQ(MapAreas(page),
            (QStringList{Area(181, 103, 195, 117, U("Abrir subnível"), Pid(M2) + "_Z075.HTML"),
                         Area(75, 103, 89, 117, U("Abrir visão detalhada"), Pid(M5) + "_Z075.HTML"),
                         Area(165, 46, 195, 52, U("Abrir link #1: (http://www.example.com)"),
                              U("http://www.example.com"), true),
                         Area(75, 45, 195, 117, U("Etapa: um dois tres"), Pid(activity) + ".HTML")}))
      << page.toStdString();
  EXPECT_TRUE(page.contains(U("  <map id='ModelMap' name='ModelMap'>")));
  EXPECT_TRUE(page.contains(U("  </map>")));

  // Without object pages: no whole-object area, the others stay.
  o.ObjectProperties = false;
  ASSERT_TRUE(site->Publish(o));
  EXPECT_EQ(MapAreas(Data(Pid(M3) + "_Z075.HTML")).size(), 3);
}

// Covers which occurrences get an area and in which order, at 100 % so that the coordinates in the
// page equal the model's own, provided the picture's origin is zero.
TEST_P(WebsiteModels, LanesGraphicObjectsAndOrder)
{
  const QString horizontal = Object({.type = 146, .name = "Raia H"});
  const QString vertical = Object({.type = 148, .name = "Raia V"});
  const QString shape = Object({.type = 93});
  const QString note = Object({.type = 80});
  const QString small = Object({.type = 11, .name = "Pequena"});
  const QString big = Object({.type = 11, .name = "Grande"});
  // The lane value is the depth of the head band. For this horizontal lane the band is the left 30
  // of its width over the full height, 0,0,30,200; for the vertical one it is the top 30 over the
  // full width, 0,300,300,330.
  Occ(horizontal, M3, {.x = 0, .y = 0, .w = 900, .h = 200, .lane = 30, .z = 1, .occType = 146});
  Occ(vertical, M3, {.x = 0, .y = 300, .w = 300, .h = 600, .lane = 30, .z = 1, .occType = 148});
  Occ(shape, M3, {.x = 500, .y = 500, .w = 50, .h = 50, .z = 9});
  Occ(note, M3, {.x = 600, .y = 600, .w = 50, .h = 10, .z = 0});
  // Same corner and same z-order as the small one, and added first. If size did not break the tie,
  // the big area would be listed first and hide the small one completely.
  Occ(big, M3, {.x = 100, .y = 0, .w = 100, .h = 100, .z = 5});
  Occ(small, M3, {.x = 100, .y = 0, .w = 10, .h = 10, .z = 5});
  kWebsiteOptions o = Options(1);
  o.Zoom75 = false;
  o.Zoom100 = true;
  o.ObjectProperties = true;
  ASSERT_TRUE(site->Publish(o));
  const QStringList areas = MapAreas(Data(Pid(M3) + "_Z100.HTML"));
  // The shape has no content: no area at all. Higher z-order first, then
  // the smaller; lanes cover their head bands only.
  ASSERT_EQ(areas.size(), 5) << areas.join('\n').toStdString();
  EXPECT_TRUE(areas[0].contains(U("coords='100,0,110,10'")) && areas[0].contains(Pid(small)));
  EXPECT_TRUE(areas[1].contains(U("coords='100,0,200,100'")) && areas[1].contains(Pid(big)));
  // Both lanes have z-order 1 and the same full size, 900 x 200 and 300 x 600 both being 180000,
  // yet the vertical one is expected first. Take care with this pair when changing how ties are
  // broken.
  EXPECT_TRUE(areas[2].contains(U("coords='0,300,300,330'")) && areas[2].contains(Pid(vertical)));
  EXPECT_TRUE(areas[3].contains(U("coords='0,0,30,200'")) && areas[3].contains(Pid(horizontal)));
  // Unlike the shape of type 93, the note of type 80 gets an area even without a description. It
  // comes last because its z-order is 0.
  EXPECT_TRUE(areas[4].contains(U("title='Objeto'")) || areas[4].contains(Pid(note)));
  EXPECT_FALSE(areas.join(' ').contains(Pid(shape)));
}

// Tells two kinds of emptiness apart: a model without occurrences gets neither picture nor map,
// while a model whose occurrences yield no area keeps its picture and an empty map.
TEST_P(WebsiteModels, ModelsWithoutPicturesAndMaps)
{
  // M5 has no occurrences: no picture, no zoom buttons, no map.
  const QString shape = Object({.type = 93});
  Occ(shape, M1, {});  // every occurrence fails the page test: an empty map
  kWebsiteOptions o = Options(1);
  o.Zoom25 = true;
  ASSERT_TRUE(site->Publish(o));
  const QString p5 = Data(Pid(M5) + "_Z075.HTML");
  EXPECT_FALSE(p5.contains(U("<img src='M")));
  EXPECT_FALSE(p5.contains(U("<map")));
  EXPECT_FALSE(p5.contains(U("Button_Zoom")));
  // Leaving out the picture does not leave out the page. The buttons that do not depend on a
  // picture must still be there, whether enabled or disabled.
  EXPECT_TRUE(p5.contains(U("Button_LevelUp.png")) && p5.contains(U("Button_Report.png")) &&
              p5.contains(U("Button_Back.png")));
  EXPECT_FALSE(QFileInfo::exists(out + "/ZORV_Data/" + Pid(M5) + "_Z075.JPG"));
  const QString p1 = Data(Pid(M1) + "_Z075.HTML");
  EXPECT_TRUE(p1.contains(U("<map id='ModelMap'")));
  EXPECT_TRUE(MapAreas(p1).isEmpty());
}

// A picture beyond the size limit is a gap, not a failure: the run succeeds, the page is written
// without its map, and the user is told which model and zoom are concerned.
TEST_P(WebsiteModels, PictureTooLargeIsLeftOutAndNamed)
{
  const QString a = Object({});
  Occ(a, M3, {});
  // The key joins model id and zoom, so just the 25 % picture is refused. The 75 % page of the
  // same model serves as the counterpart that must keep its map.
  pictures->tooLarge = QStringList{M3 + "@25"};
  kWebsiteOptions o = Options(1);
  o.Zoom25 = true;
  ASSERT_TRUE(site->Publish(o));
  EXPECT_EQ(site->LastRun().MissingPictures, QStringList{U("Terceiro nível (25 %)")});
  bool named = false;
  // Searches all logged messages instead of expecting a certain one, so further messages of the
  // run do not break the test.
  for (const MsgRequest &r : zorvtest::MessageLog())
    named = named || r.text.contains(U("Terceiro nível (25 %)"));
  EXPECT_TRUE(named);
  EXPECT_FALSE(QFileInfo::exists(out + "/ZORV_Data/" + Pid(M3) + "_Z025.JPG"));
  EXPECT_FALSE(Data(Pid(M3) + "_Z025.HTML").contains(U("usemap=")));
  EXPECT_TRUE(Data(Pid(M3) + "_Z075.HTML").contains(U("usemap=")));
}

// A picture that cannot be written is treated differently from one that is too large: it ends the
// run with false, and the site published before must stay exactly as it was.
TEST_P(WebsiteModels, PictureThatCannotBeWrittenFailsTheRun)
{
  const QString a = Object({});
  Occ(a, M3, {});
  ASSERT_TRUE(site->Publish(Options(1)));
  // Needs the successful run above. Without an earlier site the comparison at the end would not
  // show that a failed run leaves existing output alone.
  const auto before = webtest::TreeState(out);
  const QString blocked = Pid(M3) + "_Z075.JPG";
  // Refuses one file by name and lets the others through, so the run fails in the middle of its
  // work, when other files may have been written already.
  kClassWebsite::SetWriteSeam([&](const QString &path) { return !path.endsWith(blocked); });
  EXPECT_FALSE(site->Publish(Options(1)));
  EXPECT_TRUE(site->LastRun().FirstFailure.endsWith(blocked));
  EXPECT_EQ(webtest::TreeState(out), before);
}

// Feeds extreme numbers and hostile texts through a whole run. The run must succeed, each unusable
// part must be skipped on its own, and the usable parts of the same object must still appear.
TEST_P(WebsiteModels, BadOccurrencesAndLinks)
{
  const QString missingModel = webtest::NewId("M");
  const QString odd = Object({.type = 11,
                              .description = QString(1200, 'd'),
                              .link1 = "x",
                              // The longest link the repository holds (250 characters).
                              .link2 = U("http://a.b/") + QString(239, 'q'),
                              .link3 = "http://x' onmouseover='alert(1)<b>",
                              .child = missingModel});
  // The extremes the repository holds (small integers), and a negative size.
  Occ(odd, M3, {.x = -32767, .y = 32767, .w = 32767, .h = -5});
  const QString nullType = Object({.type = 11});
  Occ(nullType, M3, {.x = 10, .y = 10});
  kWebsiteOptions o = Options(1);
  o.ObjectProperties = true;
  o.Zoom100 = true;
  ASSERT_TRUE(site->Publish(o));
  const QStringList areas = MapAreas(Data(Pid(M3) + "_Z100.HTML"));
  const QString all = areas.join('\n');
  // The one-character link and the missing model get no area.
  EXPECT_FALSE(all.contains(U("Abrir link #1")));
  EXPECT_FALSE(all.contains(U("Abrir subnível")));
  EXPECT_TRUE(all.contains(U("Abrir link #2: (http://a.b/") + QString(239, 'q') + U(")")));
  // Quotes and "<" never leave their attribute.
  EXPECT_TRUE(all.contains(U("href='http://x%27%20onmouseover=%27alert(1)%3Cb%3E'")));
  EXPECT_FALSE(all.contains(U("' onmouseover")));
  // The long description is cut at 1000 characters.
  EXPECT_TRUE(all.contains(U("title='") + QString(1000, 'd') + U("...'")));
  // The four are link 2, link 3 and the whole object of the first occurrence, plus the whole
  // object of the second. Link 1 and the sub-level add none.
  EXPECT_EQ(areas.size(), 4) << all.toStdString();
}

// ---- The whole site.

// What a picture of the site was copied from in the same run: a name for
// the list and the bytes.
struct PictureSource {
  // Used in the digest line and in failure texts, so a changed wording changes the golden list.
  QString from;
  QByteArray bytes;
};

// Every file of a site (the pictures of the installation template aside),
// path and content with the fixture's random ids as tokens, and its hash. A
// picture is drawn by Qt and encoded on the machine that runs the test, so
// neither its pixels nor its bytes are pinned: it stands as the source it
// must equal byte for byte, with its size.
QStringList SiteDigests(const QString &root, const QList<std::pair<QString, QString>> &ids,
                        const QHash<QString, PictureSource> &pictures)
{
  // Each id occurs in three spellings: with braces, as a page name, and as a script variable. Each
  // spelling gets its own token, so a page that used the wrong one would still change the digest.
  QList<std::pair<QByteArray, QByteArray>> forms;
  for (const auto &[id, token] : ids) {
    const QString page = kClassWebsite::PageId(id);
    forms.append({id.toLatin1(), ("@" + token + "@").toLatin1()});
    forms.append({page.toLatin1(), ("@" + token + "p@").toLatin1()});
    forms.append({kClassWebsite::MakeScriptVarName(id).toLatin1(), ("@" + token + "v@").toLatin1()});
  }
  // Works on bytes, because pages of either encoding pass through here. The ids are plain ASCII
  // and look the same in both.
  const auto tokens = [&](QByteArray text) {
    for (const auto &[from, to] : forms)
      text.replace(from, to);
    return text;
  };
  QStringList lines;
  QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString rel = QDir(root).relativeFilePath(it.next());
    if (rel.startsWith(U("ZORV_Images/")))
      continue;
    const QByteArray content = webtest::ReadAll(root + U("/") + rel);
    // File names contain ids as well, so they are tokenised too. Otherwise neither the names nor
    // the sorted order would repeat from run to run.
    const QString name = QString::fromLatin1(tokens(rel.toUtf8()));
    if (rel.endsWith(U(".png"), Qt::CaseInsensitive) || rel.endsWith(U(".jpg"), Qt::CaseInsensitive)) {
      // The lookup uses the real relative path, not the tokenised name, because the caller files
      // its sources under the names on disk.
      const auto source = pictures.constFind(rel);
      const QImage image = QImage::fromData(content);
      if (source == pictures.cend())
        lines.append(name + U(" a picture of no known source"));
      else if (content != source->bytes)
        lines.append(name + U(" differs from ") + source->from);
      else
        lines.append(name + U(" as ") + source->from + QStringLiteral(", %1x%2").arg(image.width()).arg(image.height()));
      continue;
    }
    // Tokens go in before hashing. Hashing the raw content would give another digest each run, as
    // the fixture's ids are random.
    lines.append(name + U(" ") +
                 QString::fromLatin1(QCryptographicHash::hash(tokens(content), QCryptographicHash::Sha1).toHex()));
  }
  // A directory iterator promises no order, so the lines are sorted, and sorted after the tokens
  // are in, when the names no longer depend on the random ids.
  lines.sort();
  return lines;
}

// How far a colour may stand from the one drawn, in each channel: a pixel
// well inside a shape is the shape's colour on any rasteriser.
constexpr int kInside = 8;

bool Near(QRgb pixel, const QColor &colour, int tolerance = kInside)
{
  // The pixel must be nearly opaque as well: a transparent pixel can hold any colour values. With
  // the default tolerance of 8, alpha must be at least 247.
  return qAlpha(pixel) >= 255 - tolerance && std::abs(qRed(pixel) - colour.red()) <= tolerance &&
         std::abs(qGreen(pixel) - colour.green()) <= tolerance && std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// The icon and the logo show what the template draws, checked by what no
// rasteriser changes: their sizes, the colours well inside their shapes,
// the clear corners, and the logo's lettering beside the icon.
void ExpectTemplatePicturesShowTheirShapes(const QString &styles)
{
  const QColor blue(50, 99, 187), white(Qt::white);
  // A fixed format makes the alpha checks below work whatever format the reader chose. A missing
  // file gives a null image, which the size assertions catch before a pixel is read. They end this
  // function only; the calling test goes on.
  const QImage icon = QImage(styles + U("Style_Icon.png")).convertToFormat(QImage::Format_ARGB32);
  const QImage logo = QImage(styles + U("Style_Logo.png")).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(icon.size(), QSize(32, 32));
  ASSERT_EQ(logo.size(), QSize(120, 44));
  // The icon's rounded square and its white Z; the logo holds the icon at (4,6).
  const struct {
    QPoint at;
    QColor colour;
  } inside[] = {{{4, 16}, blue},  {{27, 16}, blue}, {{16, 4}, blue},  {{16, 27}, blue},
                {{16, 9}, white}, {{16, 16}, white}, {{12, 23}, white}};
  for (const auto &[at, colour] : inside) {
    EXPECT_TRUE(Near(icon.pixel(at), colour)) << "icon at " << at.x() << "," << at.y();
    // The same probe points serve both pictures: (16,9) in the icon is (20,15) in the logo.
    EXPECT_TRUE(Near(logo.pixel(at + QPoint(4, 6)), colour)) << "logo at " << at.x() + 4 << "," << at.y() + 6;
  }
  for (const QPoint at : {QPoint(0, 0), QPoint(31, 31), QPoint(31, 0)})
    EXPECT_EQ(qAlpha(icon.pixel(at)), 0) << "icon at " << at.x() << "," << at.y();
  for (const QPoint at : {QPoint(1, 1), QPoint(1, 42), QPoint(40, 2)})
    EXPECT_EQ(qAlpha(logo.pixel(at)), 0) << "logo at " << at.x() << "," << at.y();
  // The lettering: ink of the icon's colour right of the icon, several
  // letters wide, neither a block nor touching the top and bottom.
  QRect ink;
  // Counts inked pixels separately from the rectangle around them, because the share of the two
  // tells letters from a solid block.
  int inked = 0;
  for (int y = 0; y < logo.height(); ++y)
    for (int x = 42; x < logo.width(); ++x)
      if (Near(logo.pixel(x, y), blue, 40)) {
        // Uniting with the empty rectangle gives the single pixel, so the first hit needs no
        // special case. The scan starts at column 42, clear of the icon, which ends at 4 + 31 =
        // 35. The wider tolerance of 40 also takes in slightly blended edges.
        ink |= QRect(x, y, 1, 1);
        ++inked;
      }
  EXPECT_GE(ink.width(), 30) << "the logo's lettering";
  EXPECT_GE(ink.height(), 10);
  EXPECT_GT(ink.top(), 0);
  EXPECT_LT(ink.bottom(), logo.height() - 1);
  // Letters leave gaps, so less than 70 % of the surrounding rectangle may be inked. For the
  // smallest allowed rectangle of 30 x 10 that means fewer than 210 pixels.
  EXPECT_LT(inked, ink.width() * ink.height() * 7 / 10);
}

// Draws one pixel of a picture otherwise, as another machine's rasteriser
// may: the picture is written again (by this machine's encoder).
void RedrawOnePixel(const QString &path, QPoint at)
{
  // Converting to a format with alpha lets the half-transparent red below be stored as given. The
  // file must exist already; the assertion reports a path that cannot be read.
  QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(image.isNull()) << path.toStdString();
  image.setPixel(at, qRgba(255, 0, 0, 77));
  ASSERT_TRUE(image.save(path, "PNG"));
}

// A site with lanes both ways, activities in and out of their bands,
// graphic objects with and without content, links of every kind, sub-level
// and allocation areas, a model without occurrences, all four zooms and
// object pages, in both encodings: every file as the golden list holds it,
// the pictures as their sources of the same run, drawn a pixel otherwise.
// With ZORV_REGENERATE_TEST_GOLDENS=1 the list is written instead.
TEST_P(WebsiteModels, WholeSiteByteForByte)
{
  // A folder that does not exist keeps the result independent of the link files on the machine
  // running the test. It is reset at the end so that later tests do not inherit it.
  WebsiteSetLinkFolder(U("/nonexistent/zorv-website-links"));
  // Gives readable, repeatable ids: id('O', 3) ends in 000000000003, the number being padded to
  // twelve digits. Such ids need no token in the digests, and their zeros tell them from random
  // ones below.
  const auto id = [](char kind, int n) {
    return QStringLiteral("%1{00000000-0000-4000-8000-%2}").arg(QLatin1Char(kind)).arg(n, 12, 10, QLatin1Char('0'));
  };
  int occurrences = 0;
  // Writes object and occurrence with chosen ids, which the fixture's own helpers do not allow.
  // Occurrence numbers follow the order of the calls, not the object number, so inserting a call
  // in between renumbers the later ones.
  const auto add = [&](int n, const ObjectSpec &spec, const QString &model, const OccSpec &occ) {
    QList<std::pair<QString, QVariant>> cols{{"ObjectID", id('O', n)}, {"GroupID", A},          {"Name", spec.name},
                                             {"ObjectType", spec.type}, {"FlagOpen", 0}};
    for (const auto &[c, v] : {std::pair{"Description", spec.description}, std::pair{"Link1", spec.link1},
                               std::pair{"Link1Parameter", spec.link1Parameter}, std::pair{"Link2", spec.link2},
                               std::pair{"Link3", spec.link3}, std::pair{"ModelIDChild", spec.child},
                               std::pair{"ModelIDAlloc", spec.alloc}, std::pair{"Identifier", spec.identifier}})
      if (!v.isEmpty())
        cols.append({QString::fromLatin1(c), v});
    ASSERT_EQ(Insert("dbObject", cols), 1);
    QList<std::pair<QString, QVariant>> o{{"ObjectOccID", id('S', ++occurrences)}, {"ObjectID", id('O', n)},
                                          {"ModelID", model}, {"PositionX", occ.x}, {"PositionY", occ.y},
                                          {"SizeX", occ.w}, {"SizeY", occ.h}, {"SizeLane", occ.lane},
                                          {"ZOrder", occ.z}, {"Color", occ.color}, {"FlagOpen", 0}};
    if (!occ.occType.isNull())
      o.append({U("ObjectOccType"), occ.occType});
    ASSERT_EQ(Insert("dbObjectOcc", o), 1);
  };
  add(1, {.type = 146, .name = "Raia  um"}, M1, {.x = 0, .y = 0, .w = 900, .h = 200, .lane = 30, .z = 1, .occType = 146});
  add(2, {.type = 146, .name = "Raia dois"}, M1, {.x = 0, .y = 200, .w = 900, .h = 150, .lane = 30, .z = 1, .occType = 146});
  add(3, {.type = 11, .name = "Receber pedido", .description = "Linha 1\nLinha <2> \"aspas\" 'simples':fim",
          .link1 = "www.example.com/a", .link2 = "mailto:x@example.com", .child = M2, .alloc = M5, .identifier = "A1"},
      M1, {.x = 100, .y = 50, .w = 160, .h = 96, .z = 2});
  // The relative link's file is missing (no link folder): text on the object
  // page, no strip on the model page.
  add(4, {.type = 16, .name = "Aprovar", .link1 = "http://example.com/b?x=1&y='2'", .link1Parameter = "p=1",
          .link3 = ".\\Link\\doc.pdf", .identifier = "A2"},
      M1, {.x = 300, .y = 250, .w = 120, .h = 60});
  add(5, {.type = 82, .name = "Texto", .description = "Com conteúdo"}, M1, {.x = 500, .y = 60, .w = 40, .h = 20});
  add(6, {.type = 82, .name = "Vazio", .description = "x"}, M1, {.x = 600, .y = 60, .w = 40, .h = 22});
  add(7, {.type = 80, .name = "Nota", .description = "y"}, M1, {.x = 700, .y = 300, .w = 50, .h = 10});
  // Placed at 201, just inside the lane that starts at 200. The description of 1500 characters is
  // longer than the 1000 an area title takes.
  add(8, {.type = 11, .name = "Sem identificador", .description = QString(1500, QLatin1Char('d'))}, M1,
      {.x = 50, .y = 201, .w = 100, .h = 50});
  // None of the links is usable: one is too short and the other is a local path. The identifier A0
  // sorts before A1, though the object is added later.
  add(9, {.type = 11, .name = "Links recusados", .link1 = "ab", .link2 = "C:\\docs\\x.pdf", .identifier = "A0"}, M1,
      {.x = 40, .y = 120, .w = 90, .h = 40});
  add(10, {.type = 148, .name = "Coluna A"}, M2, {.x = 0, .y = 0, .w = 300, .h = 600, .lane = 40, .occType = 148});
  add(11, {.type = 148, .name = "Coluna B"}, M2, {.x = 300, .y = 0, .w = 300, .h = 600, .lane = 40, .occType = 148});
  add(12, {.type = 11, .name = "Na coluna", .identifier = "B1"}, M2, {.x = 310, .y = 100, .w = 80, .h = 40});
  add(13, {.type = 11, .name = "Desce", .child = M7}, M6, {.x = 10, .y = 10, .w = 70, .h = 30});
  Occ(id('O', 3), M3, {.x = 10, .y = 10, .w = 160, .h = 96, .z = 3});
  // Collects the occurrences the fixture itself put on M2. S 12 is the test's own one there, and
  // the remaining test ids are skipped in the loop by their zeros. The object ids found get a
  // token, since they are random and reach the pages.
  ASSERT_TRUE(SqlOpenQuery(repo.query, U("SELECT ObjectID, ObjectOccID FROM dbObjectOcc WHERE ModelID = ? AND ObjectOccID <> ?"),
                           {M2, id('S', 12)}));
  QList<std::pair<QString, QString>> ids{{P, "P"}, {A, "A"}, {B, "B"}, {M1, "M1"}, {M2, "M2"}, {M3, "M3"},
                                         {M4, "M4"}, {M5, "M5"}, {M6, "M6"}, {M7, "M7"}};
  for (; !repo.query.Eof(); repo.query.Next())
    if (!repo.query.Field(1).toString().startsWith(U("S{00000000")))
      ids.append({repo.query.Field(0).toString(), "LIGA"});
  repo.query.Close();
  // The third occurrence on M3 is the one of the test, the other random.
  ASSERT_TRUE(SqlOpenQuery(repo.query, U("SELECT ObjectOccID FROM dbObjectOcc WHERE ModelID = ?"), {M3}));
  int k = 0;
  for (; !repo.query.Eof(); repo.query.Next())
    if (!repo.query.Field(0).toString().startsWith(U("S{00000000")))
      ids.append({repo.query.Field(0).toString(), QStringLiteral("S%1").arg(++k)});
  repo.query.Close();

  // The installation template the run draws its icon and logo into, with
  // one pixel of each drawn otherwise, as on another machine: the site
  // copies what the template holds. Drawn again by the next run.
  const QString styles = kClassWebsite::InstallTemplateFolder() + U("ZORV_Styles/");
  // A guard rather than a plain call at the end, because a failed assertion returns early and
  // would otherwise leave the altered pictures in the template for other tests.
  const auto redraw = qScopeGuard([&] {
    QFile::remove(styles + U("Style_Icon.png"));
    QFile::remove(styles + U("Style_Logo.png"));
  });
  // The files have to be in the template before a pixel of them can be changed, so the filling is
  // done here and not left to the run.
  ASSERT_TRUE(kClassWebsite::FillInstallTemplate(kClassWebsite::InstallTemplateFolder()));
  RedrawOnePixel(styles + U("Style_Icon.png"), QPoint(1, 1));
  // This is the icon's pixel (1,1) shifted by the logo's icon position (4,6). Neither pixel is
  // among those probed by ExpectTemplatePicturesShowTheirShapes, so that check holds in spite of
  // the change.
  RedrawOnePixel(styles + U("Style_Logo.png"), QPoint(5, 7));

  QStringList all;
  for (const bool utf8 : {false, true}) {
    kWebsiteOptions o = Options(1);
    o.Zoom25 = o.Zoom50 = o.Zoom75 = o.Zoom100 = true;
    o.ObjectProperties = o.ObjectOccurrences = o.ObjectRelations = true;
    o.Utf8 = utf8;
    // Cleared before each run, so a picture of the second site is compared with what the service
    // wrote for that site and not with a left-over of the first.
    pictures->written.clear();
    ASSERT_TRUE(site->Publish(o));
    QHash<QString, PictureSource> sources;
    for (const char *name : {"Style_Icon.png", "Style_Logo.png"})
      sources.insert(U("ZORV_Styles/") + U(name), {U("the template's file"), webtest::ReadAll(styles + U(name))});
    for (auto p = pictures->written.cbegin(); p != pictures->written.cend(); ++p)
      sources.insert(U("ZORV_Data/") + p.key(), {U("the picture service's file"), p.value()});
    // The encoding is put in front of each line, so one golden file holds both sites without their
    // lines being mixed up.
    for (const QString &line : SiteDigests(out, ids, sources))
      all.append((utf8 ? U("utf8 ") : U("ansi ")) + line);
    ExpectTemplatePicturesShowTheirShapes(out + U("/ZORV_Styles/"));
  }
  WebsiteSetLinkFolder(QString());
  const QString golden =
      zorvtest::TestsPath(QStringLiteral("website/data/modelsite_digests.txt"));
  const QString text = all.join(QLatin1Char('\n')) + QLatin1Char('\n');
  // Each instance of this parameterised test uses the same golden file. Its lines must therefore
  // not depend on the parameter, and when regenerating, the last instance to run leaves its list.
  if (qEnvironmentVariableIntValue("ZORV_REGENERATE_TEST_GOLDENS") == 1) {
    // QSaveFile replaces the list only on commit, so an incomplete write keeps the old one.
    QSaveFile f(golden);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size() && f.commit());
    return;
  }
  const QStringList expected = QString::fromUtf8(webtest::ReadAll(golden)).split(QLatin1Char('\n'));
  const QStringList found = text.split(QLatin1Char('\n'));
  QStringList wrong;
  for (const QString &line : expected)
    if (!found.contains(line))
      wrong.append(U("- ") + line);
  for (const QString &line : found)
    if (!expected.contains(line))
      wrong.append(U("+ ") + line);
  // The comparison includes order and repetition, while the listed differences only show lines
  // missing on one side. A failure with nothing listed therefore means the same lines in another
  // order or number.
  EXPECT_TRUE(found == expected) << "lines of the list (-) and of the site (+):\n" << wrong.join(QLatin1Char('\n')).toStdString();
}

// ---- Reports.

TEST_P(WebsiteModels, ReportDecision)
{
  // One row per decision. The expected orientation is 1 for horizontal, 0 for vertical, and -1
  // where the function must leave the caller's value untouched because there is no report.
  struct Case {
    const char *what;
    int modelType;
    QList<int> lanes;
    bool report;
    int horizontal;
  } cases[] = {
      {"150 vertical only", 150, {148}, true, 0},
      {"20 both kinds", 20, {148, 146}, true, 1},
      {"233 horizontal", 233, {146}, true, 1},
      {"236 vertical", 236, {148}, true, 0},
      {"21 with lanes", 21, {146, 148}, false, -1},
      {"150 without lanes", 150, {}, false, -1},
      {"150 pools only", 150, {145, 147}, false, -1},
  };
  for (const Case &c : cases) {
    const QString m = webtest::NewId("M");
    Model(m, A, QString::fromUtf8(c.what), "0", 1, c.modelType);
    for (int lane : c.lanes)
      Occ(Object({.type = lane}), m, {.occType = lane});
    int horizontal = -1;
    EXPECT_EQ(kClassWebsite::GetReportOrientation(repo.query, m, horizontal), c.report) << c.what;
    EXPECT_EQ(horizontal, c.horizontal) << c.what;
  }
  int h = -1;
  // An id without any row in the repository has to give a plain false, just like a model that does
  // not qualify.
  EXPECT_FALSE(kClassWebsite::GetReportOrientation(repo.query, webtest::NewId("M"), h));
}

// Pins the membership rule of a lane by placing activities exactly on its borders, then the order
// within a lane, and finally that the report does not depend on any zoom.
TEST_P(WebsiteModels, ReportPageLanesBandsAndOrder)
{
  // M1 is of type 20: two horizontal lanes at 0 (200) and 200 (150).
  const QString first = Object({.type = 146, .name = "Área   um"});
  const QString second = Object({.type = 146, .name = "Área dois"});
  const QString empty = Object({.type = 146, .name = "Vazia"});
  Occ(first, M1, {.x = 0, .y = 0, .w = 900, .h = 200, .lane = 30, .occType = 146});
  Occ(second, M1, {.x = 0, .y = 200, .w = 900, .h = 150, .lane = 30, .occType = 146});
  Occ(empty, M1, {.x = 0, .y = 1000, .w = 900, .h = 100, .lane = 30, .occType = 146});
  const QString at200 = Object({.type = 11, .name = "Em 200", .description = "linha 1\nlinha <2>", .identifier = "B"});
  const QString at201 = Object({.type = 11, .name = "Em 201", .identifier = "A"});
  const QString at350 = Object({.type = 16, .name = "Em 350", .identifier = "C"});
  const QString at0 = Object({.type = 11, .name = "Em 0"});
  const QString notActivity = Object({.type = 80, .name = "Nota"});
  // A position equal to a lane's start belongs to the lane before it; one equal to its end still
  // belongs to it. So 200 falls in the first lane (0 to 200), 201 and 350 in the second (200 to
  // 350), and 0 in none.
  Occ(at200, M1, {.x = 50, .y = 200});
  Occ(at201, M1, {.x = 60, .y = 201});
  Occ(at350, M1, {.x = 10, .y = 350});
  Occ(at0, M1, {.x = 10, .y = 0});
  // Lies well inside the first lane, so only its type can keep it out of the table.
  Occ(notActivity, M1, {.x = 10, .y = 100});
  kWebsiteOptions o = Options(1);
  o.ObjectProperties = true;
  ASSERT_TRUE(site->Publish(o));
  const QString name = Pid(M1) + "_REPT.html";
  const QString report = Data(name);
  ASSERT_FALSE(report.isEmpty());
  // The title holds the id with its braces; the bar the escaped name.
  EXPECT_TRUE(report.contains(U("Relatório do processo ") + M1)) << report.left(600).toStdString();
  EXPECT_TRUE(report.contains(U("Relatório sobre responsabilidades do processo Caixa d&#39;Água")));
  EXPECT_TRUE(report.contains(U("../ZORV_Styles/Style_Object.css")));
  EXPECT_TRUE(report.contains(U("<div class=\"Button_Object\">")));
  const qsizetype t1 = report.indexOf(U("Responsabilidades da área Área um"));
  const qsizetype t2 = report.indexOf(U("Responsabilidades da área Área dois"));
  const qsizetype t3 = report.indexOf(U("Responsabilidades da área Vazia"));
  ASSERT_TRUE(t1 >= 0 && t2 > t1 && t3 > t2);
  // Cuts the page at the headings, so each check sees the table of a single lane. Without this an
  // activity listed under the wrong lane would go unnoticed.
  const QString lane1 = report.mid(t1, t2 - t1), lane2 = report.mid(t2, t3 - t2), lane3 = report.mid(t3);
  EXPECT_TRUE(lane1.contains(U("Em 200")));
  EXPECT_TRUE(lane1.contains(U("linha 1<br>linha &lt;2&gt;")));
  EXPECT_FALSE(lane1.contains(U("Em 0")));
  EXPECT_FALSE(lane1.contains(U("Nota")));
  // Ordered by identifier: A (201) before C (350).
  EXPECT_GT(lane2.indexOf(U("Em 350")), lane2.indexOf(U("Em 201")));
  EXPECT_GE(lane2.indexOf(U("Em 201")), 0);
  EXPECT_FALSE(lane3.contains(U("Em ")));
  EXPECT_TRUE(lane3.contains(U("<tbody>\n  </tbody>")));
  // Published activities link to their page.
  EXPECT_TRUE(lane1.contains(Pid(at200) + U(".HTML")));
  // Its position matches no lane, so it is missing from the whole report and not gathered anywhere
  // else.
  EXPECT_FALSE(report.contains(U("Em 0")));
  // The report button leads to the page; M3 (no lanes) has it disabled.
  EXPECT_TRUE(Data(Pid(M1) + "_Z075.HTML").contains(U("window.location.href='") + name + U("'")));
  EXPECT_FALSE(Data(Pid(M3) + "_Z075.HTML").contains(U("_REPT.html")));

  // No zoom: the report is still written.
  o.Zoom75 = false;
  ASSERT_TRUE(site->Publish(o));
  EXPECT_TRUE(QFileInfo::exists(out + "/ZORV_Data/" + name));
  EXPECT_FALSE(QFileInfo::exists(out + "/ZORV_Data/" + Pid(M1) + "_Z075.HTML"));
}

// The run reads several models' reports together; each report must be the
// page the model's own queries give, ties and odd lanes included.
TEST_P(WebsiteModels, ReportsReadTogetherEqualEachModelAlone)
{
  // The position is what places an activity in a lane: y for horizontal lanes, x for vertical
  // ones.
  struct Act {
    int x, y;
    const char *identifier;
  };
  struct Case {
    const char *what;
    int modelType, laneType;
    QList<int> lanes;  // positions, each lane 200 wide
    QList<Act> activities;
    bool orphanHorizontal;  // a horizontal lane occurrence without its object
  } cases[] = {
      {"distinct lanes", 20, 146, {0, 200}, {{10, 50, "B"}, {20, 250, "A"}, {30, 60, "A"}}, false},
      {"tied lanes", 20, 146, {0, 0, 200}, {{10, 50, "A"}, {20, 250, "B"}}, false},
      {"tied activities", 233, 146, {0, 400}, {{10, 50, "A"}, {10, 60, "A"}, {10, 70, "A "}, {5, 80, "A"}}, false},
      {"vertical", 150, 148, {0, 300, 150}, {{50, 10, "C"}, {310, 10, "B"}, {160, 20, "B"}}, false},
      {"vertical tied", 236, 148, {0, 300}, {{50, 10, "C"}, {60, 10, "C"}, {70, 10, "C"}}, false},
      {"horizontal without its object", 20, 148, {0, 300}, {{50, 10, "C"}}, true},
      {"no lanes", 20, 146, {}, {{50, 10, "C"}}, false},
      {"no report type", 21, 146, {0}, {{50, 10, "C"}}, false},
  };
  // Filled in the order of the cases, so the same index finds a model's case later on.
  QStringList models;
  for (const Case &c : cases) {
    const QString m = webtest::NewId("M");
    models.append(m);
    Model(m, A, QString::fromUtf8(c.what), "0", 1, c.modelType);
    // One counter numbers lanes and activities alike, which keeps each name within a model
    // distinct. Where lanes or identifiers tie, the name shows which one came first.
    int k = 0;
    for (int p : c.lanes) {
      const QString lane = Object({.type = c.laneType, .name = QStringLiteral("Raia %1").arg(k++)});
      Occ(lane, m, c.laneType == 146 ? OccSpec{.x = 0, .y = p, .w = 900, .h = 200, .lane = 30, .occType = 146}
                                     : OccSpec{.x = p, .y = 0, .w = 200, .h = 900, .lane = 30, .occType = 148});
    }
    for (const Act &a : c.activities)
      Occ(Object({.type = 11, .name = QStringLiteral("Atividade %1").arg(k++), .identifier = a.identifier}), m,
          {.x = a.x, .y = a.y});
    if (c.orphanHorizontal)
      Occ(webtest::NewId("O"), m, {.x = 0, .y = 0, .w = 900, .h = 200, .lane = 30, .occType = 146});
  }
  kWebsiteOptions o = Options(1);
  o.ObjectProperties = true;
  ASSERT_TRUE(site->Publish(o));
  // The pages made one by one go to a folder of their own, under the same file names, so they
  // cannot overwrite those of the site.
  QTemporaryDir alone;
  for (qsizetype i = 0; i < models.size(); ++i) {
    const QString &m = models.at(i);
    const QString what = QString::fromUtf8(cases[i].what);
    const QString name = Pid(m) + U("_REPT.html");
    int horizontal = -1;
    // The page is written only if the orientation is found, and both steps must succeed. The
    // outcome is then compared with whether the site has the file, so a report too many fails as
    // well as one missing.
    const bool report = kClassWebsite::GetReportOrientation(repo.query, m, horizontal) &&
                        site->WriteModelReportPage(repo.query, m, horizontal, what, alone.filePath(name));
    ASSERT_EQ(QFileInfo::exists(out + U("/ZORV_Data/") + name), report) << cases[i].what;
    if (report)
      EXPECT_EQ(QString::fromLatin1(webtest::ReadAll(out + U("/ZORV_Data/") + name)).toStdString(),
                QString::fromLatin1(webtest::ReadAll(alone.filePath(name))).toStdString())
          << cases[i].what;
  }
  // The cases that give a report do give one.
  EXPECT_TRUE(QFileInfo::exists(out + U("/ZORV_Data/") + Pid(models.at(0)) + U("_REPT.html")));
  EXPECT_TRUE(QFileInfo::exists(out + U("/ZORV_Data/") + Pid(models.at(2)) + U("_REPT.html")));
  EXPECT_TRUE(QFileInfo::exists(out + U("/ZORV_Data/") + Pid(models.at(4)) + U("_REPT.html")));
  // This is the case of the horizontal lane without its object: in spite of two proper vertical
  // lanes the model gets no report.
  EXPECT_FALSE(QFileInfo::exists(out + U("/ZORV_Data/") + Pid(models.at(5)) + U("_REPT.html")));
}

// The exact count also shows that the page holds no table other than those of the lanes. The names
// run from 0 to 100, so the last one proves that the end of the list was reached.
TEST_P(WebsiteModels, EveryLaneGetsItsTable)
{
  // 101 vertical lanes on M2 (type 20): nothing is dropped.
  for (int k = 0; k < 101; ++k)
    Occ(Object({.type = 148, .name = QStringLiteral("Raia %1").arg(k)}), M2,
        {.x = k * 10, .y = 0, .w = 10, .h = 100, .lane = 5, .occType = 148});
  ASSERT_TRUE(site->Publish(Options(1)));
  const QString report = Data(Pid(M2) + "_REPT.html");
  EXPECT_EQ(report.count(U("<table")), 101);
  EXPECT_TRUE(report.contains(U("Raia 100")));
}

// The print preview's picture, as the main window hands it to the site.
class PreviewHost : public kPrintPreviewHost {
 public:
  explicit PreviewHost(const kClassMethodology *m) : m_(m) {}
  const kClassMethodology *Methodology() const override { return m_; }
  QImage TaskIcon(int) const override { return QImage(); }
  int StatusImageCount() const override { return 0; }
  QImage StatusImage(int) const override { return QImage(); }
  bool ShowConnectorValues() const override { return false; }
  QString PrintCommandCaption() const override { return QStringLiteral("Imprimir"); }

 private:
  const kClassMethodology *m_;
};

// Adapter between the site and the real print preview. The form is held by reference and must
// outlive this object; the two methods not needed for a site simply refuse.
class PreviewPictures : public kModelPictureHost {
 public:
  explicit PreviewPictures(TfrmPrintPreview &form) : form_(form) {}
  bool SaveModelImage(const QString &, const QString &, int) override { return false; }
  bool SaveModelImageWithSize(const QString &, const QString &, int, QPoint &) override { return false; }
  bool SaveWebsiteModelImage(const QString &modelId, const QString &fileName, int zoom, QPoint &origin,
                             WebsiteImageFailure &why) override
  {
    // Set first, so a failed call leaves a defined origin and not the caller's old value.
    origin = QPoint(0, 0);
    const int r = form_.SaveModelImageForWebsite(modelId, fileName, zoom);
    // Translates the form's result code: 1 is success, 0 no occurrences, -1 too large, and any
    // other value a failed write. The site needs the reason because a picture that is too large is
    // left out while a failed write ends the run.
    why = r == 1 ? WebsiteImageFailure::None
                 : r == 0 ? WebsiteImageFailure::NoOccurrences
                          : r == -1 ? WebsiteImageFailure::TooLarge : WebsiteImageFailure::WriteFailed;
    if (r == 1)
      origin = QPoint(form_.DrawOrigin.x() * 100 / zoom, form_.DrawOrigin.y() * 100 / zoom);
    return r == 1;
  }

 private:
  TfrmPrintPreview &form_;
};

// Uses the real drawing instead of the fixture's picture service, so it checks that the map's
// coordinates and the drawn picture share one origin and scale.
TEST_P(WebsiteModels, RenderedPictureAndItsMap)
{
  const QString first = Object({.type = 11, .name = "Receber pedido", .description = "Chega o pedido",
                                .link1 = "www.example.com", .child = M2});
  const QString second = Object({.type = 11, .name = "Aprovar", .alloc = M5});
  const QString lane = Object({.type = 146, .name = "Vendas"});
  Occ(lane, M1, {.x = 40, .y = 40, .w = 700, .h = 260, .lane = 30, .occType = 146});
  Occ(first, M1, {.x = 120, .y = 100, .w = 160, .h = 96, .z = 2});
  Occ(second, M1, {.x = 400, .y = 120, .w = 160, .h = 96, .z = 2});
  PreviewHost host(session.Methodology());
  kAdoQuery main(repo.query.Connection()), aux(repo.query.Connection());
  auto form = std::make_unique<TfrmPrintPreview>();
  form->SetQueries(&main, &aux);
  form->SetHost(&host);
  PreviewPictures real(*form);
  // Replaces the fixture's site by one that draws through the form. The form needs its queries and
  // host before the first run.
  site = std::make_unique<kClassWebsite>(session, scope, explorer, support, &real);
  kWebsiteOptions o = Options(1);
  o.ObjectProperties = true;
  ASSERT_TRUE(site->Publish(o));
  const QString base = out + "/ZORV_Data/" + Pid(M1) + "_Z075";
  QImage picture(base + ".JPG");
  ASSERT_FALSE(picture.isNull());
  const QStringList areas = MapAreas(Data(Pid(M1) + "_Z075.HTML"));
  ASSERT_FALSE(areas.isEmpty());
  // Every area lies on the picture; outline them for people to look at.
  QPainter p(&picture);
  p.setPen(QPen(Qt::red, 1));
  static const QRegularExpression coords(QStringLiteral("coords='(-?\\d+),(-?\\d+),(-?\\d+),(-?\\d+)'"));
  for (const QString &a : areas) {
    const auto m = coords.match(a);
    ASSERT_TRUE(m.hasMatch()) << a.toStdString();
    // Built from two corner points, which QRect counts as inside. The check below therefore allows
    // one pixel beyond each edge, as an area may end exactly at the picture's width.
    const QRect r(QPoint(m.captured(1).toInt(), m.captured(2).toInt()),
                  QPoint(m.captured(3).toInt(), m.captured(4).toInt()));
    EXPECT_TRUE(picture.rect().adjusted(-1, -1, 1, 1).contains(r)) << a.toStdString();
    p.drawRect(r);
  }
  // The painter must be finished before the picture is turned into a pixmap and shown.
  p.end();
  QLabel label;
  label.setPixmap(QPixmap::fromImage(picture));
  label.resize(picture.size());
  EXPECT_TRUE(zorvtest::SaveScreenshot(label, QStringLiteral("website_model_map")));

  // Beyond the memory limit (not even one row of the picture fits): never
  // shrunk, nothing in its place, named at the end of a run that still
  // succeeds.
  const qint64 limit = MetafileRenderMemoryLimit();
  MetafileSetRenderMemoryLimit(100);
  // Drops the messages of the first run, so that exactly one can be expected below: all missing
  // pictures are named together, not one message each.
  zorvtest::MessageLog().clear();
  const bool published = site->Publish(o);
  MetafileSetRenderMemoryLimit(limit);
  ASSERT_TRUE(published);
  EXPECT_EQ(site->LastRun().MissingPictures.size(), 2);
  EXPECT_TRUE(site->LastRun().MissingPictures.contains(U("Caixa d'Água (75 %)")));
  EXPECT_TRUE(QDir(out + "/ZORV_Data").entryList({"*.JPG", "*.EMF", "*.jpg", "*.emf"}, QDir::Files).isEmpty());
  EXPECT_FALSE(Data(Pid(M1) + "_Z075.HTML").contains(U("usemap=")));
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_TRUE(zorvtest::MessageLog().first().text.contains(U("Caixa d'Água (75 %)")));
  // The site still refers to the picture adapter, a local of this test, while the fixture's member
  // would outlive it. It is therefore released before the adapter, the form and the queries go.
  site.reset();
}

}  // namespace
