// A published site in a real browser (Debian's chromium, headless): the
// script tree in each drawing mode, the text explorers, both encodings,
// from file:// (the site copied to another folder) and from a loopback
// HTTP server (below a sub-path); no script error, no alert, no dead link;
// screenshots for people to look at. Skipped where chromium is not
// installed.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonArray>
#include <QSet>

#include "../dialogs/dialogstestsupport.h"
#include "formprintpreview.h"
#include "linkedfiles.h"
#include "reportshost.h"
#include "scripttestsupport.h"
#include "sitebrowser.h"
#include "websitemodelfixture.h"
#include "websiteobjects.h"
#include "zodov_functions_text.h"

// Fixtures name only the fields a case needs; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using sitebrowser::BrowserRun;
using sitebrowser::LoopbackServer;

using zorvtext::U;

// The agent string decides which drawing mode the site's script picks: this one is expected to
// give mode 3 with family "gecko", kUnknown gives mode 0, and an empty agent leaves Chromium's
// own, which gives mode 1.
const QString kFirefox = U("Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0");
const QString kUnknown = U("ZorvTestAgent/1.0");
// Compared as text with the background the harness reads, so it has to keep the browser's own form
// of a computed colour, blanks after the commas included.
const QString kHighlight = U("rgb(50, 99, 187)");  // swatch 1
// Harness writes a page of this name into the site folder for one run and deletes it afterwards,
// so the name must not be one the publisher uses.
const QString kHarness = U("zorv-harness.html");

// Stops at the first failure and leaves what was copied so far. Names are taken relative to the
// source, so sub-folders keep their place below the target.
bool CopyFolder(const QString &from, const QString &to)
{
  if (!QDir().mkpath(to))
    return false;
  QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    const QString target = to + "/" + QDir(from).relativeFilePath(it.filePath());
    // A folder is created and a file is copied. QFile::copy refuses to overwrite, so a target
    // folder that already holds one of the files makes the whole copy fail.
    if (it.fileInfo().isDir() ? !QDir().mkpath(target) : !QFile::copy(it.filePath(), target))
      return false;
  }
  return true;
}

// Gives the ids of the nodes whose flag is true; a missing flag counts as false. A set lets the
// callers compare without caring about order.
QSet<int> Ids(const QJsonArray &nodes, const char *flag)
{
  QSet<int> ids;
  for (const QJsonValue &n : nodes)
    if (n.toObject()[flag].toBool())
      ids.insert(n.toObject()["id"].toInt());
  return ids;
}

// Picks by position, not by the "id" field, so it relies on the harness listing nodes in id order.
// An index past the end gives an empty object, whose fields then read as empty text, zero or
// false.
QJsonObject Node(const QJsonObject &snap, int id) { return snap["nodes"].toArray().at(id).toObject(); }

// A QSet has no fixed order, so the ids are sorted to make failure messages read the same from run
// to run.
std::string Show(const QSet<int> &s)
{
  QList<int> l = s.values();
  std::sort(l.begin(), l.end());
  std::string t;
  for (int i : l)
    t += std::to_string(i) + " ";
  return t;
}

// The print preview's pictures, as the main window hands them to the site.
class SitePreviewHost : public kPrintPreviewHost {
 public:
  const kClassMethodology *Methodology() const override { return &dlgtest::DefaultMethodology(); }
  // Null icons and a status count of 0 let the preview draw its models without the main window's
  // image lists.
  QImage TaskIcon(int) const override { return QImage(); }
  int StatusImageCount() const override { return 0; }
  QImage StatusImage(int) const override { return QImage(); }
  bool ShowConnectorValues() const override { return false; }
  QString PrintCommandCaption() const override { return U("Imprimir"); }
};

// Lets the publisher draw real model pictures through a print preview. The two plain save calls
// are refused; the website call is the one that draws.
class BrowserPreviewPictures : public kModelPictureHost {
 public:
  explicit BrowserPreviewPictures(TfrmPrintPreview &preview) : preview_(preview) {}
  bool SaveModelImage(const QString &, const QString &, int) override { return false; }
  bool SaveModelImageWithSize(const QString &, const QString &, int, QPoint &origin) override
  {
    origin = QPoint();
    return false;
  }
  bool SaveWebsiteModelImage(const QString &modelId, const QString &fileName, int zoom, QPoint &origin,
                             WebsiteImageFailure &why) override
  {
    // The preview's result is a code: 1 is success, 0 no occurrences, -1 too large, and other
    // values are reported as a failed write.
    const int r = preview_.SaveModelImageForWebsite(modelId, fileName, zoom);
    // The origin comes back at the picture's zoom and is scaled to 100 %: at zoom 75 an x of 150
    // becomes 150 * 100 / 75 = 200. The clamp also keeps the divisor from being zero. A failed
    // picture gets the origin (0, 0).
    const int z = std::clamp(zoom, 15, 300);
    origin = r == 1 ? QPoint(preview_.DrawOrigin.x() * 100 / z, preview_.DrawOrigin.y() * 100 / z) : QPoint();
    why = r == 1    ? WebsiteImageFailure::None
          : r == 0  ? WebsiteImageFailure::NoOccurrences
          : r == -1 ? WebsiteImageFailure::TooLarge
                    : WebsiteImageFailure::WriteFailed;
    return r == 1;
  }

 private:
  // Held by reference, so the preview must outlive this object; the test that uses both declares
  // the preview first.
  TfrmPrintPreview &preview_;
};

// The checks below share one pattern: publish, run Harness with a plan of steps, then read its
// JSON report. A null server means the site is read from files. The helpers use ASSERT, which
// leaves just the helper, so a test goes on with its next check after one fails.
class SiteInBrowser : public webtest::WebsiteModels {
 protected:
  void SetUp() override
  {
    // Asked before the base class sets anything up, so a machine without the browser does no
    // publishing work. GoogleTest still calls TearDown after a skip, so the clean-up has to bear a
    // fixture that was not set up.
    if (sitebrowser::ChromiumBinary().isEmpty())
      GTEST_SKIP() << "chromium is not installed (apt-get install --no-install-recommends chromium): "
                      "the published site is not checked in a browser";
    WebsiteModels::SetUp();
  }
  void TearDown() override
  {
    // The link folder is set through a free function, not on the site, so it would stay in force
    // for the tests that follow if it were not emptied here.
    WebsiteSetLinkFolder(QString());
    WebsiteModels::TearDown();
  }

  // A screenshot of a page; the run ends when Chromium has taken it.
  void Shoot(const QString &url, const QString &name, const QStringList &extra = {})
  {
    const QString png = zorvtest::ScreenshotFolder() + "/" + name + ".png";
    // An older picture of the same name would satisfy the size check below even if this run drew
    // nothing.
    QFile::remove(png);
    const BrowserRun run =
        sitebrowser::RunChromium(url, QStringList{U("--screenshot=") + png, U("--window-size=1260,800")} + extra);
    EXPECT_TRUE(run.finished) << name.toStdString();
    EXPECT_EQ(run.Errors().join('\n'), QString()) << name.toStdString();
    EXPECT_EQ(run.Alerts().join('\n'), QString()) << name.toStdString();
    // A missing file has size 0, so this checks that the picture exists as well as that it is more
    // than a stub.
    EXPECT_GT(QFileInfo(png).size(), 1000) << png.toStdString();
  }

  // The explorer's names in pre-order, as the tree shows them.
  QStringList PreOrderNames() const
  {
    // The position of a name in this list is the node's id in the browser's tree: a parent comes
    // before its children, and the first child's whole subtree before the second child.
    QStringList names;
    // The lambda calls itself, which needs a named std::function captured by reference.
    const std::function<void(int)> walk = [&](int n) {
      names.append(StrNormalizeBlanks(explorer.snap.nodes[size_t(n)].text));
      for (int c : explorer.snap.nodes[size_t(n)].children)
        walk(c);
    };
    walk(0);
    return names;
  }

  // Publishes, then gives a copy of the site in another folder.
  QString PublishCopy(kWebsiteOptions o, const QString &name)
  {
    // These are EXPECTs because the method returns a value, where ASSERT cannot be used. After a
    // failure the caller still gets the path and its own checks fail in turn.
    EXPECT_TRUE(site->Publish(o));
    // A new temporary folder for each call, so two copies may carry the same name without
    // CopyFolder meeting existing files.
    const QString copy = zorvtest::MakeTempDir(U("copied")) + "/" + name;
    EXPECT_TRUE(CopyFolder(out, copy));
    return copy;
  }

  // Runs the harness on the site (over HTTP when a server is given) and
  // gives its report; every failure of the run is a test failure. The run
  // ends when the harness posts its report (to the site's server, or to one
  // of the test's own for a site read from files), within a time bound.
  QJsonObject Harness(const QString &siteFolder, LoopbackServer *server, QJsonObject plan,
                      const QString &agent = QString())
  {
    // Declared at the top level of the method because server points into it until the report has
    // been read at the end.
    std::unique_ptr<LoopbackServer> own;
    // A page opened from a file has no server of its own to post to. The extra server serves an
    // empty folder and does nothing but take the report.
    if (!server) {
      own = std::make_unique<LoopbackServer>(zorvtest::MakeTempDir(U("results")), U("/"));
      server = own.get();
    }
    EXPECT_TRUE(server->Listening());
    // One server is used for several runs in a row. Without this the previous report would still
    // be there, and the stop condition below would end the new run at once.
    server->ClearResult();
    plan["resultUrl"] = server->ResultUrl();
    plan["bound"] = 60000;
    // The page is put inside the site, so that it and the site's pages share one folder or one
    // server address.
    QFile f(siteFolder + "/" + kHarness);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(sitebrowser::HarnessPage(plan).toUtf8());
    f.close();
    // After the step above server is set in both cases, so own is what still tells a file run from
    // an HTTP run.
    const QString url = own ? sitebrowser::FileUrl(siteFolder + "/" + kHarness) : server->Url(kHarness);
    // The last argument is asked while the browser runs and ends it as soon as a report has
    // arrived. It captures the pointer by value, after own may have replaced it.
    const BrowserRun run = sitebrowser::RunChromium(url, {}, agent, 0, 150000,
                                                    [server] { return !server->Result().isEmpty(); });
    // Removed before any check, so that the site folder holds just the published files again for
    // the next run.
    QFile::remove(siteFolder + "/" + kHarness);
    EXPECT_TRUE(run.started) << "chromium did not start";
    EXPECT_TRUE(run.finished) << "the harness sent no report within the time bound (an alert left open?) "
                              << run.err.right(2000).toStdString();
    EXPECT_EQ(run.Errors().join('\n'), QString()) << url.toStdString();
    EXPECT_EQ(run.Alerts().join('\n'), QString()) << url.toStdString();
    // Text that is not valid JSON gives an empty object. The next check then fails and prints the
    // beginning of the raw text.
    const QJsonObject report = QJsonDocument::fromJson(server->Result()).object();
    EXPECT_FALSE(report.isEmpty()) << server->Result().left(3000).toStdString();
    // A note from the harness counts as a failure, so a step that could not be carried out does
    // not pass unseen.
    EXPECT_EQ(report["notes"].toArray(), QJsonArray()) << url.toStdString();
    // Kept for the tests that print how long the run took.
    lastRunMs = run.milliseconds;
    return report;
  }

  // The process frame shows the page: over HTTP always (a missing page is
  // the server's 404 at that address); from a file when the page exists.
  void ExpectProcessPage(const QJsonObject &snap, const QString &siteFolder, const QString &rel, bool http)
  {
    // The address the harness read from the process frame. For a missing file the browser shows an
    // error page that the harness may be unable to read, which is why "(unreadable)" is accepted
    // in that one case.
    const QString where = snap["process"].toString();
    if (http || QFileInfo::exists(siteFolder + "/" + rel))
      EXPECT_TRUE(where.endsWith("/" + rel)) << where.toStdString() << " for " << rel.toStdString();
    else
      EXPECT_TRUE(where.endsWith("/" + rel) || where == U("(unreadable)")) << where.toStdString();
  }

  // The tree in mode 1 (Chromium's own agent) or 3 (a Firefox agent).
  void CheckDynamicTree(const QString &siteFolder, LoopbackServer *server, const QString &agent, int mode)
  {
    // A "snap:" step records the tree under a label, "node:n" works the fold sign of node n and
    // "text:n" clicks its name. The plan has seven snaps, read below as snaps[0] to snaps[6] in
    // the order of the steps; a snap added in the middle shifts the indexes after it.
    const QJsonObject plan{{"page", "Index.html"},
                           {"tree", true},
                           {"steps", QJsonArray{"snap:start", "node:1", "snap:groupOpen", "text:2", "snap:modelClicked",
                                                "text:3", "snap:subClicked", "node:1", "snap:groupClosed", "node:1",
                                                "snap:groupReopened", "text:0", "snap:projectClicked"}}};
    const QJsonObject report = Harness(siteFolder, server, plan, agent);
    const QJsonArray snaps = report["snapshots"].toArray();
    // The fixed indexes below depend on this count.
    ASSERT_EQ(snaps.size(), 7);
    const QJsonObject start = snaps[0].toObject();
    EXPECT_EQ(start["mode"].toInt(), mode);
    EXPECT_EQ(start["family"].toString(), mode == 3 ? U("gecko") : U("safari"));
    // Deferred drawing means that a node gets its elements when its folder is first opened. Mode 3
    // is expected to do so, mode 1 to build the whole tree at the start.
    EXPECT_EQ(start["deferred"].toBool(), mode == 3);
    // Checked at the start and again after the last click: the tree keeps its open folders and its
    // selection out of cookies.
    EXPECT_EQ(start["cookie"].toString(), QString());
    EXPECT_EQ(start["linked"].toArray(), (QJsonArray{true, false, false, false, false}));
    const QStringList names = PreOrderNames();
    // From here on a position in names is used as a node id, which holds only if both lists have
    // the same length.
    ASSERT_EQ(start["entries"].toInt(), names.size());
    // Ids in pre-order; names as typed; bold where the data file put it, nothing else.
    const QSet<int> bold{0, 1, 2, 6, 7, 8};
    for (int i = 0; i < names.size(); ++i) {
      const QJsonObject n = Node(start, i);
      // In mode 3 the nodes inside closed folders have no elements yet, so there is no text or tag
      // to compare.
      if (!n["drawn"].toBool())
        continue;
      EXPECT_EQ(n["text"].toString(), names[i]) << "node " << i;
      EXPECT_EQ(n["inside"].toString(), bold.contains(i) ? U("B") : QString()) << "node " << i;
    }
    // The project open, the groups closed.
    EXPECT_EQ(Ids(start["nodes"].toArray(), "open"), (QSet<int>{0}));
    // Shown means that the node's ancestors are open. With the groups closed, that leaves the
    // project (0) and its two groups (1 and 7); ids 2 to 6 are the first group's subtree.
    EXPECT_EQ(Ids(start["nodes"].toArray(), "shown"), (QSet<int>{0, 1, 7}));
    // Where the modes differ: the deferred tree holds just the three visible nodes, the other one
    // holds hidden nodes too.
    if (mode == 3)
      EXPECT_EQ(Ids(start["nodes"].toArray(), "drawn"), (QSet<int>{0, 1, 7}));
    else
      EXPECT_EQ(Ids(start["nodes"].toArray(), "drawn").size(), names.size());
    EXPECT_EQ(Node(start, 0)["icon"].toString(), U("Project_Open.png"));
    EXPECT_EQ(Node(start, 1)["icon"].toString(), U("Group_Close.png"));
    // The digit in the sign's file name follows the node's place: 1 where a sibling comes after
    // it, as for group 1, and 2 for the last one, as for group 7. Model 2 below has a sibling
    // after it and gets 1, model 6 is the last and gets 2.
    EXPECT_EQ(Node(start, 1)["plus"].toString(), U("Explorer_Node_Plus1.png"));
    EXPECT_EQ(Node(start, 7)["plus"].toString(), U("Explorer_Node_Plus2.png"));
    // The background before any click, used later to show that the highlight has left a node. The
    // next line makes sure it differs from the highlight, or those comparisons would prove
    // nothing.
    const QString plain = Node(start, 1)["bg"].toString();
    EXPECT_NE(plain, kHighlight);

    const QJsonObject open = snaps[1].toObject();
    EXPECT_EQ(Ids(open["nodes"].toArray(), "open"), (QSet<int>{0, 1}));
    // Opening group 1 reveals its direct children 2 and 6. Ids 3 to 5 lie below model 2, which is
    // still closed, so they stay out of the set.
    EXPECT_EQ(Ids(open["nodes"].toArray(), "shown"), (QSet<int>{0, 1, 2, 6, 7}))
        << Show(Ids(open["nodes"].toArray(), "shown"));
    EXPECT_EQ(Node(open, 1)["icon"].toString(), U("Group_Open.png"));
    EXPECT_EQ(Node(open, 1)["plus"].toString(), U("Explorer_Node_Minus1.png"));
    EXPECT_EQ(Node(open, 2)["icon"].toString(), U("Model_20_Close.png"));
    EXPECT_EQ(Node(open, 2)["plus"].toString(), U("Explorer_Node_Plus1.png"));
    EXPECT_EQ(Node(open, 6)["icon"].toString(), U("Model_10_Close.png"));
    // Node 6 has no children, so it gets a plain line piece in place of a plus or minus sign.
    EXPECT_EQ(Node(open, 6)["plus"].toString(), U("Explorer_Line_Edge2.png"));

    const QJsonObject model = snaps[2].toObject();
    // A click on a name does three things at once, checked in turn: it loads the page, moves the
    // highlight and opens the folder, which brings node 3 into view.
    ExpectProcessPage(model, siteFolder, "ZORV_Data/" + Page(M1), server != nullptr);
    EXPECT_EQ(Node(model, 2)["bg"].toString(), kHighlight);
    EXPECT_EQ(Node(model, 2)["icon"].toString(), U("Model_20_Open.png"));
    EXPECT_TRUE(Ids(model["nodes"].toArray(), "open").contains(2));
    EXPECT_TRUE(Ids(model["nodes"].toArray(), "shown").contains(3));

    const QJsonObject sub = snaps[3].toObject();
    ExpectProcessPage(sub, siteFolder, "ZORV_Data/" + Page(M2), server != nullptr);
    EXPECT_EQ(Node(sub, 3)["bg"].toString(), kHighlight);
    // One node is highlighted at a time: the click on node 3 gives node 2 its plain background
    // back.
    EXPECT_EQ(Node(sub, 2)["bg"].toString(), plain);
    EXPECT_TRUE(Ids(sub["nodes"].toArray(), "shown").contains(4));

    // Closing a folder closes its subtree; reopening shows its children closed.
    const QJsonObject closed = snaps[4].toObject();
    EXPECT_EQ(Ids(closed["nodes"].toArray(), "open"), (QSet<int>{0}));
    EXPECT_EQ(Ids(closed["nodes"].toArray(), "shown"), (QSet<int>{0, 1, 7}));
    EXPECT_EQ(Node(closed, 1)["icon"].toString(), U("Group_Close.png"));
    // Node 2 was opened by its own click, yet closing group 1 resets its icon as well, although
    // the node is no longer visible.
    EXPECT_EQ(Node(closed, 2)["icon"].toString(), U("Model_20_Close.png"));
    const QJsonObject reopened = snaps[5].toObject();
    // Node 2 is missing from the set: reopening the group does not bring back the state that the
    // models below it had before.
    EXPECT_EQ(Ids(reopened["nodes"].toArray(), "open"), (QSet<int>{0, 1}));
    EXPECT_EQ(Ids(reopened["nodes"].toArray(), "shown"), (QSet<int>{0, 1, 2, 6, 7}));

    const QJsonObject project = snaps[6].toObject();
    ExpectProcessPage(project, siteFolder, "Welcome.html", server != nullptr);
    EXPECT_EQ(Node(project, 0)["bg"].toString(), kHighlight);
    EXPECT_EQ(Node(project, 3)["bg"].toString(), plain);
    // The project was open before the click, so this shows that clicking a name opens a folder but
    // does not toggle it shut.
    EXPECT_TRUE(Ids(project["nodes"].toArray(), "open").contains(0));
    EXPECT_EQ(project["cookie"].toString(), QString());
  }

  // Mode 0: every folder open, links load their pages, the tree stays.
  void CheckPlainTree(const QString &siteFolder, LoopbackServer *server)
  {
    // The same kinds of steps as for the dynamic tree, but "node:1" is expected to change nothing
    // here: there is no folding in this mode.
    const QJsonObject plan{{"page", "Index.html"},
                           {"tree", true},
                           {"steps", QJsonArray{"snap:start", "text:2", "snap:clicked", "node:1", "snap:after"}}};
    const QJsonObject report = Harness(siteFolder, server, plan, kUnknown);
    const QJsonArray snaps = report["snapshots"].toArray();
    ASSERT_EQ(snaps.size(), 3);
    const int n = PreOrderNames().size();
    // The three snaps get identical checks, so neither the click on a name nor the one on a fold
    // sign may close, hide or highlight a node.
    for (const QJsonValue &v : snaps) {
      const QJsonObject s = v.toObject();
      EXPECT_EQ(s["mode"].toInt(), 0);
      EXPECT_EQ(Ids(s["nodes"].toArray(), "open").size(), n) << s["label"].toString().toStdString();
      EXPECT_EQ(Ids(s["nodes"].toArray(), "shown").size(), n) << s["label"].toString().toStdString();
      EXPECT_NE(Node(s, 2)["bg"].toString(), kHighlight);
    }
    ExpectProcessPage(snaps[1].toObject(), siteFolder, "ZORV_Data/" + Page(M1), server != nullptr);
  }

  // A text explorer: its links name the models as typed and open their pages.
  void CheckTextExplorer(const QString &siteFolder, LoopbackServer *server)
  {
    // "link:1" follows the second link of the explorer, counted from 0, and the matching entry of
    // the first snap is read again at the end.
    const QJsonObject plan{{"page", "Index.html"},
                           {"tree", false},
                           {"steps", QJsonArray{"snap:start", "link:1", "snap:clicked"}}};
    const QJsonObject report = Harness(siteFolder, server, plan);
    const QJsonArray snaps = report["snapshots"].toArray();
    ASSERT_EQ(snaps.size(), 2);
    const QJsonArray links = snaps[0].toObject()["links"].toArray();
    // Guards links[1] below.
    ASSERT_GE(links.size(), 2);
    QStringList texts;
    for (const QJsonValue &l : links) {
      texts.append(l.toObject()["text"].toString());
      const QString inside = l.toObject()["inside"].toString();
      EXPECT_TRUE(inside == U("H2") || inside == U("H3")) << inside.toStdString();
    }
    // These names hold a backslash, a closing script tag, an apostrophe, a line separator and a
    // character of four bytes in UTF-8: text that breaks a page when it is escaped wrongly. The
    // filter keeps texts that contain the name, and exactly one must remain.
    for (const QString &name : {U("Sub \\ nível </script>"), U("Caixa d'Água"), U("Quarto \u2028 nível \xF0\x9F\x98\x80")})
      EXPECT_TRUE(texts.filter(name).size() == 1) << name.toStdString() << " in " << texts.join('|').toStdString();
    // The expected page is taken from the clicked link itself, so the check does not depend on
    // which model comes second.
    const QString href = links[1].toObject()["href"].toString();
    const QString page = href.mid(href.lastIndexOf('/') + 1);
    ExpectProcessPage(snaps[1].toObject(), siteFolder, "ZORV_Data/" + page, server != nullptr);
  }

  qint64 lastRunMs = 0;
};

TEST_P(SiteInBrowser, TheScriptTreeWorksInEveryDrawingModeFromFilesAndOverHttp)
{
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ANSI");
    // A new set of options for each encoding; Options(1) also fixes the theme whose swatch gives
    // kHighlight.
    kWebsiteOptions o = Options(1);
    o.Utf8 = utf8;
    const QString copy = PublishCopy(o, utf8 ? "tree-utf8" : "tree-ansi");
    {
      SCOPED_TRACE("file://, the site copied to another folder");
      // The same three agents are used again over HTTP: no agent for mode 1, Firefox for mode 3
      // and, inside CheckPlainTree, the unknown one for mode 0.
      CheckDynamicTree(copy, nullptr, QString(), 1);
      CheckDynamicTree(copy, nullptr, kFirefox, 3);
      CheckPlainTree(copy, nullptr);
    }
    {
      SCOPED_TRACE("HTTP below a sub-path");
      // The blank in the sub-path makes the browser percent-encode it, so links that were built
      // from an unencoded address would show up here. The server reads the published folder
      // itself, not the copy.
      LoopbackServer server(out, U("/sites/a b/"));
      ASSERT_TRUE(server.Listening());
      CheckDynamicTree(out, &server, QString(), 1);
      CheckDynamicTree(out, &server, kFirefox, 3);
      CheckPlainTree(out, &server);
    }
  }
}

TEST_P(SiteInBrowser, TheTextExplorersOpenTheirPagesFromFilesAndOverHttp)
{
  for (const auto kind : {kWebsiteOptions::TextLevels, kWebsiteOptions::TextDots})
    for (const bool utf8 : {false, true}) {
      SCOPED_TRACE(std::string(kind == kWebsiteOptions::TextLevels ? "levels" : "dots") + (utf8 ? " UTF-8" : " ANSI"));
      kWebsiteOptions o = Options(1, kind);
      o.Utf8 = utf8;
      // Both explorers and both encodings publish into the same output folder; the copy is taken
      // right after each publishing, before the next one replaces the files.
      const QString copy = PublishCopy(o, "text");
      CheckTextExplorer(copy, nullptr);
      LoopbackServer server(out, U("/x/y/"));
      ASSERT_TRUE(server.Listening());
      CheckTextExplorer(out, &server);
    }
}

// Every href and src of every page, the model links of the tree data file
// and the buttons' addresses name a file of the site (outside links and
// mailto: aside).
TEST_P(SiteInBrowser, NoPageOfTheSiteLinksToAFileItLacks)
{
  // Group 2 is a quoted href or src, closed by the same quote that opened it (\1), group 3 an
  // address set by a button, and group 4 a model link in the tree's data file. It is static so
  // that it is compiled once for the three explorers.
  static const QRegularExpression ref(
      U("(?:href|src)\\s*=\\s*(['\"])(.*?)\\1|location\\.href\\s*=\\s*'([^']*)'|PATH_LINKS\\+'([^']*)'"),
      QRegularExpression::CaseInsensitiveOption);
  for (const auto kind : {kWebsiteOptions::ScriptTree, kWebsiteOptions::TextLevels, kWebsiteOptions::TextDots}) {
    kWebsiteOptions o = Options(1, kind);
    // Object pages are switched on so that their links are checked as well.
    o.ObjectProperties = o.ObjectOccurrences = o.ObjectRelations = true;
    ASSERT_TRUE(site->Publish(o));
    const bool modelPages = !QDir(out + "/ZORV_Data").entryList({U("*_Z0??.HTML"), U("*_Z100.HTML")}).isEmpty();
    if (!modelPages)
      std::cout << "[ note ] the publisher writes no model page yet: links to model pages are not checked\n";
    QDirIterator it(out, {U("*.html"), U("*.HTML"), U("Explorer.js")}, QDir::Files, QDirIterator::Subdirectories);
    int checked = 0;
    while (it.hasNext()) {
      const QString page = it.next();
      // Latin-1 turns each byte into one character and cannot fail, so the pattern, which is plain
      // ASCII, works on pages of either encoding.
      const QString text = QString::fromLatin1(webtest::ReadAll(page));
      for (auto m = ref.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch r = m.next();
        // The first group that holds text wins; an empty href falls through and ends as an empty
        // link, which is skipped.
        QString link = !r.captured(2).isEmpty() ? r.captured(2) : !r.captured(3).isEmpty() ? r.captured(3) : r.captured(4);
        // The data file adds PATH_LINKS in front at run time, so its value is put back here:
        // 'A.HTML' is checked as ./ZORV_Data/A.HTML.
        if (!r.captured(4).isEmpty())
          link = U("./ZORV_Data/") + link;
        link = link.trimmed();
        // Anchors within the page and addresses with a web, mail or script scheme do not name a
        // file of the site.
        if (link.isEmpty() || link.startsWith('#') || link.contains(QRegularExpression(U("^(https?|mailto|javascript):"))))
          continue;
        link.replace('\\', '/');
        // The fragment and the query are cut while the link is still percent-encoded. A "#" that
        // belongs to a file name stands as %23 here and becomes a character of the name only when
        // it is decoded in the next step.
        link = link.section('#', 0, 0).section('?', 0, 0);
        // Links are relative to the page that holds them, not to the site's root; cleanPath then
        // resolves the "." and ".." parts.
        const QString target = QDir::cleanPath(QFileInfo(page).absolutePath() + "/" + QUrl::fromPercentEncoding(link.toUtf8()));
        if (!modelPages && target.contains(QRegularExpression(U("_Z(025|050|075|100)\\.HTML$"))))
          continue;
        ++checked;
        // The file must exist and also lie below the output folder, so a link that climbs out of
        // the site fails even when it hits a real file.
        EXPECT_TRUE(QFileInfo(target).isFile() && target.startsWith(QDir::cleanPath(out)))
            << QDir(out).relativeFilePath(page).toStdString() << " -> " << link.toStdString();
      }
    }
    // If the pattern stopped matching, the loops would pass without having compared anything.
    EXPECT_GT(checked, 5);
  }
}

// The tree of a large site: 5,000 models, a few names of 100,000 characters.
TEST_P(SiteInBrowser, FiveThousandModelsAreDrawnWithinTheTimeBound)
{
  // Publishes an ordinary site first for its pages, scripts and icons; after that its tree data
  // file alone is replaced by the large one.
  ASSERT_TRUE(site->Publish(Options(1)));
  QString js = U("HIGHLIGHT    = 1;\nUSETEXTLINKS = 1;\nSTARTALLOPEN = 0;\nPATH_ICONS   = './ZORV_Images/';\n"
                 "PATH_LINKS   = './ZORV_Data/';\n"
                 "  foldersTree = GetFolder('<b>Grande</b>', 'Welcome.html');\n  foldersTree.treeID = 'Frameset';\n");
  const QString longName = QString(100000, 'n');
  for (int g = 0; g < 2; ++g) {
    // Both groups stand directly below the project, as in a published tree, so node 1 in the plan
    // is the first of them.
    js += QStringLiteral("  group = AddGroup(foldersTree, GetFolder('<b>Grupo %1</b>', 'Welcome.html'), true);\n").arg(g);
    for (int m = 0; m < 2500; ++m) {
      // Long names fall on m = 7, 1007 and 2007 of each group, six in all. The other names carry
      // JavaScript escapes for a letter beyond ASCII and for the "<" of a closing script tag.
      const QString name = m % 1000 == 7 ? longName : QStringLiteral("Modelo %1 \\u00e7 \\x3C/script>").arg(m);
      // Each tenth model becomes the parent of the nine after it: 250 parents and 2250 children in
      // each group. As m = 0 is a parent, parentModel is set before its first use. The name goes
      // in before the number, so it must not hold a percent sign followed by a digit, which the
      // second arg would replace.
      if (m % 10 == 0)
        js += QStringLiteral("  parentModel = AddModel( 20, group, GetFolder('%1', PATH_LINKS+'M%2_Z075.HTML'), true);\n").arg(name).arg(m);
      else
        js += QStringLiteral("    AddModel( 20, parentModel, GetFolder('%1', PATH_LINKS+'M%2_Z075.HTML'), false);\n").arg(name).arg(m);
    }
  }
  QFile f(out + "/Explorer.js");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(js.toUtf8());
  f.close();
  // Where Node is installed, a slip in the generated script is reported as a syntax error here,
  // ahead of the browser runs.
  if (!webtest::NodeBinary().isEmpty()) {
    EXPECT_EQ(webtest::NodeSyntaxError(out + "/Explorer.js"), QString());
  }
  // Both ways of drawing are tried: the whole tree at once with Chromium's own agent, and folder
  // by folder with the Firefox one.
  for (const QString &agent : {QString(), kFirefox}) {
    // The plan opens a group but follows no model link, because the invented M..._Z075.HTML pages
    // do not exist.
    const QJsonObject plan{{"page", "Index.html"}, {"tree", true}, {"light", true},
                           {"steps", QJsonArray{"snap:start", "node:1", "snap:open"}}};
    const QJsonObject report = Harness(out, nullptr, plan, agent);
    const QJsonArray snaps = report["snapshots"].toArray();
    ASSERT_EQ(snaps.size(), 2);
    // The project, two groups and 5000 models. Nodes that are not drawn yet count too, so the
    // number is the same in both modes. The time bound itself is the one in Harness.
    EXPECT_EQ(snaps[0].toObject()["entries"].toInt(), 1 + 2 + 5000);
    std::cout << "[ note ] 5,000 models drawn and opened in " << lastRunMs << " ms (agent "
              << (agent.isEmpty() ? "chromium" : "firefox") << ")\n";
  }
}

// Pictures for people: the home page with a model open, and an object page
// when the site has one.
TEST_P(SiteInBrowser, Screenshots)
{
  kWebsiteOptions o = Options(1);
  o.Utf8 = true;
  o.ObjectProperties = o.ObjectOccurrences = o.ObjectRelations = true;
  ASSERT_TRUE(site->Publish(o));
  LoopbackServer server(out, U("/site/"));
  ASSERT_TRUE(server.Listening());
  const QString folder = zorvtest::ScreenshotFolder();
  // Takes its pictures directly rather than through Harness: the run ends with the screenshot, and
  // no report is awaited.
  const auto shoot = [&](const QString &url, const QString &name) {
    const QString png = folder + "/" + name + ".png";
    QFile::remove(png);
    const BrowserRun run = sitebrowser::RunChromium(url, {U("--screenshot=") + png, U("--window-size=1260,800")});
    EXPECT_TRUE(run.finished) << name.toStdString();
    EXPECT_EQ(run.Errors().join('\n'), QString()) << name.toStdString();
    EXPECT_EQ(run.Alerts().join('\n'), QString()) << name.toStdString();
    EXPECT_GT(QFileInfo(png).size(), 1000) << png.toStdString();
  };
  // Opens the first group, shows its first model and then opens the second group, so the picture
  // has an open tree beside a loaded page. There is no "snap:" step, as nothing is read back.
  const QJsonObject plan{{"page", "Index.html"}, {"tree", true}, {"steps", QJsonArray{"node:1", "text:2", "node:7"}}};
  QFile h(out + "/" + kHarness);
  ASSERT_TRUE(h.open(QIODevice::WriteOnly));
  h.write(sitebrowser::HarnessPage(plan).toUtf8());
  h.close();
  shoot(server.Url(kHarness), U("website_home_model_open"));
  QFile::remove(out + "/" + kHarness);

  // Sorted by name, so the choice of the object page does not depend on the order in which the
  // file system lists them.
  const QStringList objects = QDir(out + "/ZORV_Data").entryList({U("O*.HTML")}, QDir::Files, QDir::Name);
  if (objects.isEmpty()) {
    std::cout << "[ note ] the site holds no object page yet: no object-page screenshot\n";
    return;
  }
  shoot(server.Url(U("ZORV_Data/") + objects.first()), U("website_object_page"));
}

// Link texts a user may type, each through the object pages, the image map
// and the link report: a working link of an allowed kind, or plain text.
// Model and object pages name their model or object in the browser's title.
TEST_P(SiteInBrowser, EveryLinkWorksOrIsTextAndPagesAreNamed)
{
  // There is a Link folder inside the link folder. A relative link such as ./Link/existe.pdf is
  // resolved below the outer one and therefore needs the inner one.
  const QString linkFolder = zorvtest::MakeTempDir(U("links")) + "/Link";
  ASSERT_TRUE(QDir().mkpath(linkFolder + "/Link"));
  {
    // The block closes the file, so its bytes are on disk before the site is published.
    QFile f(linkFolder + "/Link/existe.pdf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("pdf");
  }
  // Must come before Publish, which looks for the linked files there.
  WebsiteSetLinkFolder(linkFolder);
  // The order matters: three cases in a row share one object, so case i stands on the page of
  // object i / 3. Case 7 is also picked by its number at the end of the test, so new cases belong
  // at the end of the table.
  struct Case {
    const char *link;
    bool linked;
  } cases[] = {
      {"javascript:alert(1)", false},
      {" JavaScript:alert(document.domain)", false},
      {"data:text/html,<script>alert(1)</script>", false},
      {"vbscript:msgbox(1)", false},
      {"file:///etc/passwd", false},
      {"FILE://javascript:alert(1)", false},
      {"docs\\manual.pdf", false},
      {".\\Link\\existe.pdf", true},
      {"/srv/docs/manual.pdf", true},
      {"/srv/docs/a b#1.pdf", true},
      {"C:\\docs\\manual.pdf", true},
      {"\\\\servidor\\pasta\\manual.pdf", true},
      {"http://example.com/a?b=1&c='x'", true},
      {"https://example.com/", true},
      {"mailto:ana@example.com", true},
      {"www.example.com", true},
      {"./Link/existe.pdf", true},
      {"ana@example.com", true},
  };
  const int n = int(std::size(cases));
  int linked = 0;
  QStringList objectIds;
  const QString hostile = U("<b>Pedido</b> & \"x\" 'y'");
  // The 18 cases make six objects with three links each. The first one gets the name with markup
  // and quotes, the second is "Atividade 3", and both names are checked as page titles below.
  for (int i = 0; i < n; i += 3) {
    webtest::ObjectSpec spec;
    spec.name = i == 0 ? hostile : QStringLiteral("Atividade %1").arg(i);
    spec.link1 = U(cases[i].link);
    spec.link2 = i + 1 < n ? U(cases[i + 1].link) : QString();
    spec.link3 = i + 2 < n ? U(cases[i + 2].link) : QString();
    const QString id = Object(spec);
    // The shapes stand 220 apart and are 160 wide (x = 40, 260, 480 and so on), so their areas on
    // the map do not overlap.
    Occ(id, M1, {.x = 40 + 220 * (i / 3), .y = 40, .w = 160, .h = 80});
    objectIds.append(id);
  }
  // Counts the usable links, 11 of the 18, for comparison with the link strips on the model's map.
  for (const Case &c : cases)
    linked += c.linked;

  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ANSI");
    kWebsiteOptions o = Options(1);
    o.Utf8 = utf8;
    o.ObjectProperties = true;
    ASSERT_TRUE(site->Publish(o));
    LoopbackServer server(out, U("/site/"));
    ASSERT_TRUE(server.Listening());
    // The order of this list fixes the indexes used below: 0 and 1 are the models, 2 onwards the
    // objects, and the last is the link report.
    QJsonArray pages{QString("ZORV_Data/" + Page(M1)), QString("ZORV_Data/" + Page(M2))};
    for (const QString &id : objectIds)
      pages.append(QString("ZORV_Data/" + Pid(id) + ".HTML"));
    pages.append(U("ZORV_Data/@Website_Links.html"));
    const QJsonObject report = Harness(out, &server, QJsonObject{{"pages", pages}});
    const QJsonArray seen = report["pages"].toArray();
    // The report must have one entry for each requested page, or the indexes would point at the
    // wrong ones.
    ASSERT_EQ(seen.size(), pages.size());

    // Titles, as the browser reads them.
    const QString fixed = U(" - ZORV - Website de processos");
    EXPECT_EQ(seen[0].toObject()["title"].toString(), U("Caixa d'Água") + fixed);
    EXPECT_EQ(seen[1].toObject()["title"].toString(), U("Sub \\ nível </script>") + fixed);
    // The browser decodes the title, so the name must come back exactly as typed. A tag that had
    // been taken for markup, or an escape applied twice, would change it.
    EXPECT_EQ(seen[2].toObject()["title"].toString(), U("Detalhamento do objeto ") + hostile);
    EXPECT_EQ(seen[3].toObject()["title"].toString(), U("Detalhamento do objeto Atividade 3"));

    // Every link and area of every page leads somewhere a browser can go.
    for (const QJsonValue &v : seen) {
      // "unusable" holds the harness's reason against a link, so an empty text means that the link
      // passed.
      const QJsonObject page = v.toObject();
      const std::string where = page["page"].toString().toStdString();
      for (const char *list : {"anchors", "areas"})
        for (const QJsonValue &a : page[list].toArray())
          EXPECT_EQ(a.toObject()["unusable"].toString(), QString())
              << where << ": " << a.toObject()["url"].toString().toStdString();
    }
    // The map: one link strip per usable link, none for the others.
    int strips = 0;
    // Strips are told from the other areas of the map by the beginning of their title; each match
    // adds 1.
    for (const QJsonValue &a : seen[0].toObject()["areas"].toArray())
      strips += a.toObject()["title"].toString().startsWith(U("Abrir link #"));
    EXPECT_EQ(strips, linked);
    // Object pages and the report: each text a link, or plain text.
    const auto anchored = [](const QJsonObject &page, const QString &text) {
      int k = 0;
      for (const QJsonValue &a : page["anchors"].toArray()) {
        const QString t = a.toObject()["text"].toString().trimmed();
        k += t == text || t == U("http://") + text;
      }
      return k;
    };
    for (int i = 0; i < n; ++i) {
      // The second case begins with a blank. The anchors' texts are trimmed as well, so both sides
      // are compared without it.
      const QString text = U(cases[i].link).trimmed();
      // For case 7 these are page 2 + 7 / 3 = 4 and the last page, the report.
      for (const QJsonObject &page : {seen[2 + i / 3].toObject(), seen[seen.size() - 1].toObject()}) {
        const std::string where = page["page"].toString().toStdString() + " " + text.toStdString();
        if (cases[i].linked) {
          // Exactly one: a link that appears twice on a page is as wrong as one that is missing.
          EXPECT_EQ(anchored(page, text), 1) << where;
        } else {
          EXPECT_EQ(anchored(page, text), 0) << where;
          // A refused link must still be readable as typed; leaving it out of the page would pass
          // the check above but not this one.
          EXPECT_TRUE(page["text"].toString().contains(text)) << where;
        }
      }
    }
    // The relative link leads to the copy the site holds.
    bool relative = false;
    // Case 7 is typed with backslashes, .\Link\existe.pdf, and the browser must see it as a proper
    // address below ZORV_Data/Link, on the object page with index 4.
    for (const QJsonValue &a : seen[2 + 7 / 3].toObject()["anchors"].toArray())
      relative = relative || a.toObject()["url"].toString() == server.Url(U("ZORV_Data/Link/Link/existe.pdf"));
    EXPECT_TRUE(relative);
    EXPECT_TRUE(QFileInfo::exists(out + "/ZORV_Data/Link/Link/existe.pdf"));
  }
}

// Every address into the site that its pages give, followed in the browser
// from the home page and the link report, over HTTP and from files, in both
// encodings: none is missing, and each link to a file of the site's Link
// folder opens that very file's bytes, from the object page, the model
// pages' strips (the links carry a parameter) and the report, whatever
// "#", "?", "%", blanks or characters beyond ASCII its name holds, and
// whatever the site's own folder is called. Paths that hold an "@" are file
// links, not mailto.
TEST_P(SiteInBrowser, EveryLinkIntoTheSiteOpensItsOwnFile)
{
  // Published in a folder whose name the browser gives percent-encoded.
  out = zorvtest::MakeTempDir(U("site")) + U("/sítio 1");
  const QString linkFolder = zorvtest::MakeTempDir(U("links")) + "/Link";
  ASSERT_TRUE(webtest::WriteLinkedFiles(linkFolder));
  WebsiteSetLinkFolder(linkFolder);
  // Two ways back from a link to the file it stands for: by the name of the object's page, used
  // for areas on a map, and by the typed text, used for anchors. The pointers lead into the fixed
  // table, not to copies.
  QHash<QString, const webtest::LinkedFile *> fileOfPage, fileOfText;
  // Runs on through both loops, so that no two shapes overlap. Finding the object of a strip by
  // its rectangle depends on that.
  int x = 40;
  for (const webtest::LinkedFile &f : webtest::kLinkedFiles) {
    webtest::ObjectSpec spec;
    spec.name = U("Arquivo ") + U(f.file);
    spec.link1 = U(f.link);
    // The blank in the parameter means that it has to be encoded when it is added to the address.
    spec.link1Parameter = U("p 1");
    const QString id = Object(spec);
    Occ(id, M1, {.x = x, .y = 40, .w = 160, .h = 80});
    x += 200;
    fileOfPage.insert(Pid(id) + ".HTML", &f);
    fileOfText.insert(U(f.link), &f);
  }
  QStringList pathPages;
  // These objects share one name, so they are told apart by their page names. The expected list at
  // the end of the test names two of them, so it has to grow with the table.
  for (const char *path : webtest::kPathsWithAt) {
    webtest::ObjectSpec spec;
    spec.name = U("Caminho");
    spec.link1 = U(path);
    const QString id = Object(spec);
    Occ(id, M1, {.x = x, .y = 40, .w = 160, .h = 80});
    x += 200;
    pathPages.append(Pid(id) + ".HTML");
  }
  // Turns "left,top,right,bottom" into a rectangle; coordinates of another shape give a null one,
  // which contains nothing.
  const auto rect = [](const QString &coords) {
    const QStringList c = coords.split(',');
    return c.size() == 4 ? QRect(QPoint(c[0].toInt(), c[1].toInt()), QPoint(c[2].toInt(), c[3].toInt())) : QRect();
  };

  for (const bool utf8 : {false, true}) {
    kWebsiteOptions o = Options(1, kWebsiteOptions::TextLevels);
    o.Utf8 = utf8;
    o.ObjectProperties = o.ObjectOccurrences = o.ObjectRelations = true;
    ASSERT_TRUE(site->Publish(o));
    for (const bool http : {true, false}) {
      SCOPED_TRACE(std::string(utf8 ? "UTF-8" : "ANSI") + (http ? ", HTTP" : ", files"));
      // Stays null when the site is read from files, which tells Harness to do the same.
      std::unique_ptr<LoopbackServer> server;
      if (http) {
        server = std::make_unique<LoopbackServer>(out, U("/site/"));
        ASSERT_TRUE(server->Listening());
      }
      // Built by the same helpers that Harness uses for its own address, so both spell the
      // folder's encoded name alike.
      const QString root = http ? server->Url(QString()) : sitebrowser::FileUrl(out + "/");
      const QJsonObject report =
          Harness(out, server.get(), QJsonObject{{"crawl", QJsonArray{"Index.html", "ZORV_Data/@Website_Links.html"}}});

      // Nothing the pages lead to is missing.
      QStringList missing;
      // Holds what the browser received, by address. The bytes travel as hexadecimal digits
      // because JSON text cannot carry arbitrary bytes.
      QHash<QString, QByteArray> bytesAt;
      for (const QJsonValue &v : report["fetched"].toArray()) {
        const QJsonObject f = v.toObject();
        if (!f["ok"].toBool())
          missing.append(f["url"].toString() + QStringLiteral(" (%1)").arg(f["status"].toInt()));
        bytesAt.insert(f["url"].toString(), QByteArray::fromHex(f["hex"].toString().toLatin1()));
      }
      EXPECT_EQ(missing.join('\n').toStdString(), "");
      // A crawl that stopped at the first page would report nothing missing, so a minimum number
      // of addresses is asked for.
      EXPECT_GT(report["fetched"].toArray().size(), 20);
      std::cout << "[ note ] " << (utf8 ? "UTF-8" : "ANSI") << (http ? " over HTTP: " : " from files: ")
                << report["fetched"].toArray().size() << " addresses of the site opened, "
                << report["links"].toArray().size() << " addresses read from its pages, in " << lastRunMs << " ms\n";

      // Each link into the Link folder opens its own file. Which file a strip
      // stands for: the object whose whole area holds it.
      const QJsonArray all = report["links"].toArray();
      // Records which file was reached from which kind of page and by which kind of link. Repeats
      // collapse, and the whole set is compared at the end.
      QSet<QString> reached;
      for (const QJsonValue &v : all) {
        const QJsonObject l = v.toObject();
        // The fragment is dropped because the fetched addresses are looked up without it. A "#" in
        // a file name is percent-encoded in an address and is not cut.
        const QString url = l["url"].toString().section('#', 0, 0), from = l["from"].toString();
        // Both sides have to be in one spelling, as the same folder can be written with or without
        // some of its percent signs.
        if (!sitebrowser::SameUrlForm(url).startsWith(root + "ZORV_Data/Link/"))
          continue;
        const webtest::LinkedFile *file = nullptr;
        if (l["kind"].toString() == U("a")) {
          file = fileOfText.value(l["text"].toString());
        } else if (l["kind"].toString() == U("area")) {
          // A strip lies inside its object's area, and that area leads to the object's page. So
          // the test looks on the same page for an area that encloses the strip and leads to a
          // known object page; a strip at 40,100,200,120 belongs to the area 40,40,200,120.
          for (const QJsonValue &w : all) {
            const QJsonObject whole = w.toObject();
            const QString page = whole["url"].toString().section('/', -1);
            if (whole["from"].toString() == from && whole["kind"].toString() == U("area") && fileOfPage.contains(page) &&
                rect(whole["coords"].toString()).contains(rect(l["coords"].toString())))
              file = fileOfPage.value(page);
          }
        }
        const std::string where = from.toStdString() + " " + l["kind"].toString().toStdString() + " " +
                                  l["text"].toString().toStdString() + " -> " + url.toStdString();
        // A link into the Link folder that matches no known file is a failure, and the loop then
        // moves on, as there are no bytes to compare with.
        EXPECT_NE(file, nullptr) << where;
        if (!file)
          continue;
        // The default text stands in for an address that was not fetched, so that case fails with
        // a readable message.
        EXPECT_EQ(bytesAt.value(url, "<not fetched>").toStdString(), webtest::LinkedFileBytes(*file).toStdString())
            << where;
        const QString kind = from.endsWith(U("@Website_Links.html")) ? U("report")
                             : fileOfPage.contains(from.section('/', -1)) ? U("object page")
                                                                          : U("model page");
        reached.insert(U(file->file) + " from the " + kind + " by " + l["kind"].toString());
      }
      // Three ways lead to each file. Comparing both full lists shows a way that is missing as
      // well as one that was not expected.
      QStringList wanted;
      for (const webtest::LinkedFile &f : webtest::kLinkedFiles)
        for (const char *by : {"object page by a", "report by a", "model page by area"})
          wanted.append(U(f.file) + " from the " + U(by));
      QStringList got = reached.values();
      wanted.sort();
      got.sort();
      EXPECT_EQ(got.join('\n').toStdString(), wanted.join('\n').toStdString());

      // A path with an "@" is a file link on its object page and in the report.
      QStringList pathLinks;
      // Collects page and scheme for the links whose text is one of the paths: "file" is what
      // stands before the first colon of the address.
      for (const QJsonValue &v : all) {
        const QJsonObject l = v.toObject();
        for (const char *path : webtest::kPathsWithAt)
          if (l["text"].toString() == U(path))
            pathLinks.append(l["from"].toString().section('/', -1) + " " + l["url"].toString().section(':', 0, 0));
        // Checked for every link of the site, not just for these paths: nothing in this test is an
        // e-mail address.
        EXPECT_FALSE(l["url"].toString().startsWith(U("mailto:"))) << l["url"].toString().toStdString();
      }
      pathLinks.sort();
      // One entry for each object page and two for the report, which lists both paths. Sorting
      // makes the comparison independent of the order of the crawl.
      QStringList wantedPaths{pathPages[0] + " file", pathPages[1] + " file", U("@Website_Links.html file"),
                              U("@Website_Links.html file")};
      wantedPaths.sort();
      EXPECT_EQ(pathLinks.join('\n').toStdString(), wantedPaths.join('\n').toStdString());
    }
  }
}

// An event whose hostile name stands left of its shape: the picture holds
// the whole caption (no ink on the picture's edges beside the event), and
// the page and its map stay as they are.
TEST_P(SiteInBrowser, AnEventsWholeCaptionStandsInsideItsPicture)
{
  // The preview gets two queries of its own on the repository's connection, apart from the
  // fixture's query.
  kAdoQuery printMain(repo.query.Connection()), printAux(repo.query.Connection());
  SitePreviewHost printHost;
  TfrmPrintPreview preview;
  preview.SetQueries(&printMain, &printAux);
  preview.SetHost(&printHost);
  BrowserPreviewPictures real(preview);
  // Replaces the fixture's site with one that draws through the preview. It keeps the address of a
  // local, so this site can publish only while the test body runs.
  site = std::make_unique<kClassWebsite>(session, scope, explorer, support, &real);

  webtest::ObjectSpec event;
  event.type = 13;
  event.name = U("</title><script>alert(\"evento\")</script> & 'Início' do processo de compras de materiais "
                 "de escritório com um nome longo que quebra em várias linhas");
  // The description is also the key by which the harness finds the event's area on the map; it is
  // passed again as inkArea.
  event.description = U("evento-hostil");
  const QString e = Object(event);
  // Writes the caption's position straight into the repository. Exactly one row must change, or
  // the picture would show the default position and the test would check something else.
  ASSERT_EQ(SqlExecute(repo.query, U("UPDATE dbObject SET NamePosition = 0 WHERE ObjectID = ?"), {e}), 1);
  // The event is the leftmost shape, with the activity well to its right at x = 240, so dark
  // pixels left of the event's box can only come from its caption.
  Occ(e, M5, {.x = 100, .y = 100, .w = 36, .h = 36});
  webtest::ObjectSpec activity;
  activity.name = U("Comprar");
  Occ(Object(activity), M5, {.x = 240, .y = 80, .w = 160, .h = 80});

  kWebsiteOptions o = Options(1);
  o.Utf8 = true;
  o.ObjectProperties = true;
  ASSERT_TRUE(site->Publish(o));
  LoopbackServer server(out, U("/site/"));
  ASSERT_TRUE(server.Listening());
  const QJsonObject report =
      Harness(out, &server, QJsonObject{{"pages", QJsonArray{QString("ZORV_Data/" + Page(M5))}}, {"inkArea", "evento-hostil"}});
  const QJsonArray seen = report["pages"].toArray();
  ASSERT_EQ(seen.size(), 1);
  // The page belongs to the model, so the title must be the model's name, untouched by the closing
  // title tag in the event's name.
  EXPECT_EQ(seen[0].toObject()["title"].toString(), U("Modelo solto - ZORV - Website de processos"));
  const QJsonObject ink = seen[0].toObject()["picture"].toObject();
  ASSERT_FALSE(ink.isEmpty()) << "no picture on the model page";
  // The pixel counts are taken relative to the event's box and mean nothing without it.
  ASSERT_TRUE(ink["box"].isArray()) << "no area of the event on the map";
  std::cout << "[ note ] picture " << ink["width"].toInt() << " x " << ink["height"].toInt() << ", event at "
            << QJsonDocument(ink["box"].toArray()).toJson(QJsonDocument::Compact).toStdString() << ", "
            << ink["leftOfBox"].toInt() << " dark pixels left of it\n";
  // Needed for the edge check that follows: a caption that was not drawn would leave the edges
  // free of ink too.
  EXPECT_GT(ink["leftOfBox"].toInt(), 100) << "the caption is not drawn left of the event";
  // The caption's whole: nothing of it touches the picture's left edge, nor
  // its top or bottom row left of the event.
  EXPECT_EQ(ink["leftColumn"].toInt() + ink["topRow"].toInt() + ink["bottomRow"].toInt(), 0)
      << "CAPTION CUT AT THE PICTURE'S EDGE: left " << ink["leftColumn"].toInt() << ", top "
      << ink["topRow"].toInt() << ", bottom " << ink["bottomRow"].toInt() << " dark pixels";
  // Taken while the server is still in scope. Harness has already removed its own page, so the
  // picture shows the site as published.
  Shoot(server.Url(U("ZORV_Data/") + Page(M5)), U("website_model_caption_left"));
}

// The logo on the title bar of every theme's home page, side by side in one
// screenshot, and the default theme's home page whole.
TEST_P(SiteInBrowser, TheLogoStandsOnALightPlateOnEveryTheme)
{
  // The sites and the page that shows them share this folder, so the frames can name them by short
  // relative addresses.
  const QString root = zorvtest::MakeTempDir(U("themes"));
  QString mosaic = U("<!DOCTYPE html><html><head><meta charset='utf-8'><style>"
                     "div{display:inline-block;margin:4px;font:11px sans-serif}"
                     "iframe{width:360px;height:64px;border:1px solid #888;display:block}</style></head><body>");
  // Starts at 1, so swatch 0 gets no site. Each theme goes to its own folder, tema1, tema2 and so
  // on, because the frames must find all of them on disk at the end.
  for (int k = 1; k < kClassWebTheme::kSwatchCount; ++k) {
    kWebsiteOptions o = Options(1);
    o.OutputFolder = root + QStringLiteral("/tema%1").arg(k);
    kClassWebTheme theme;
    theme.FontFamily = U("Arial,Verdana,Times,Helvetica");
    // The order counts: the element styles are built from the shades, and the style texts written
    // into the options from both. The options must be complete before Publish.
    ASSERT_TRUE(theme.MakeShades(kClassWebTheme::SwatchColor(k)));
    ASSERT_TRUE(theme.MakeElementStyles());
    ASSERT_TRUE(MakeWebStyleTexts(theme, false, o.Styles));
    o.ShowLogo = true;
    ASSERT_TRUE(site->Publish(o));
    ASSERT_TRUE(QFileInfo::exists(o.OutputFolder + "/ZORV_Styles/Style_Logo.png"));
    // The logo file existing is not enough; the page with the title bar has to name it as well.
    ASSERT_TRUE(QString::fromUtf8(webtest::ReadAll(o.OutputFolder + "/Explorer.html")).contains(U("Style_Logo.png")));
    // Shows Explorer.html itself, the page that carries the title bar, in a frame just high enough
    // for it.
    mosaic += QStringLiteral("<div>tema %1<iframe src='tema%1/Explorer.html'></iframe></div>").arg(k);
  }
  mosaic += U("</body></html>");
  QFile f(root + "/temas.html");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(mosaic.toUtf8());
  f.close();
  // Taken after the loop, when all the sites that the page refers to have been written and the
  // file has been closed.
  Shoot(sitebrowser::FileUrl(root + "/temas.html"), U("website_logo_every_theme"));
  Shoot(sitebrowser::FileUrl(root + "/tema1/Index.html"), U("website_home_theme1"));
}

// Tests written with TEST_P run only when they are instantiated with values. One backend is listed
// here, and BackendName turns it into the ending of the test names.
INSTANTIATE_TEST_SUITE_P(Backends, SiteInBrowser, testing::Values(webtest::Backend::Sqlite), defaultrepo::BackendName);

}  // namespace
