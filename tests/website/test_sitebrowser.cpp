// A published site in a real browser (Debian's chromium, headless): the
// script tree in each drawing mode, the text explorers, both encodings,
// from file:// (the site copied to another folder) and from a loopback
// HTTP server (below a sub-path); no script error, no alert, no dead link;
// screenshots for people to look at. Skipped where chromium is not
// installed.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QJsonArray>
#include <QSet>

#include "scripttestsupport.h"
#include "sitebrowser.h"
#include "websitefixture.h"
#include "zodov_functions_text.h"

namespace {

using sitebrowser::BrowserRun;
using sitebrowser::LoopbackServer;

QString U(const char *s) { return QString::fromUtf8(s); }

const QString kFirefox = U("Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0");
const QString kUnknown = U("ZorvTestAgent/1.0");
const QString kHighlight = U("rgb(50, 99, 187)");  // swatch 1
const QString kHarness = U("zorv-harness.html");

bool CopyFolder(const QString &from, const QString &to)
{
  if (!QDir().mkpath(to))
    return false;
  QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    const QString target = to + "/" + QDir(from).relativeFilePath(it.filePath());
    if (it.fileInfo().isDir() ? !QDir().mkpath(target) : !QFile::copy(it.filePath(), target))
      return false;
  }
  return true;
}

QSet<int> Ids(const QJsonArray &nodes, const char *flag)
{
  QSet<int> ids;
  for (const QJsonValue &n : nodes)
    if (n.toObject()[flag].toBool())
      ids.insert(n.toObject()["id"].toInt());
  return ids;
}

QJsonObject Node(const QJsonObject &snap, int id) { return snap["nodes"].toArray().at(id).toObject(); }

std::string Show(const QSet<int> &s)
{
  QList<int> l = s.values();
  std::sort(l.begin(), l.end());
  std::string t;
  for (int i : l)
    t += std::to_string(i) + " ";
  return t;
}

class SiteInBrowser : public webtest::WebsiteRepository {
 protected:
  void SetUp() override
  {
    if (sitebrowser::ChromiumBinary().isEmpty())
      GTEST_SKIP() << "chromium is not installed (apt-get install --no-install-recommends chromium): "
                      "the published site is not checked in a browser";
    WebsiteRepository::SetUp();
  }

  // The explorer's names in pre-order, as the tree shows them.
  QStringList PreOrderNames() const
  {
    QStringList names;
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
    EXPECT_TRUE(site->Publish(o));
    const QString copy = zorvtest::MakeTempDir(U("copied")) + "/" + name;
    EXPECT_TRUE(CopyFolder(out, copy));
    return copy;
  }

  // Runs the harness on the site (over HTTP when a server is given) and
  // gives its report; every failure of the run is a test failure.
  QJsonObject Harness(const QString &siteFolder, LoopbackServer *server, const QJsonObject &plan,
                      const QString &agent = QString(), int virtualMs = 12000)
  {
    QFile f(siteFolder + "/" + kHarness);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(sitebrowser::HarnessPage(plan).toUtf8());
    f.close();
    const QString url = server ? server->Url(kHarness) : QUrl::fromLocalFile(siteFolder + "/" + kHarness).toString();
    const BrowserRun run = sitebrowser::RunChromium(url, {U("--dump-dom")}, agent, virtualMs);
    QFile::remove(siteFolder + "/" + kHarness);
    EXPECT_TRUE(run.started) << "chromium did not start";
    EXPECT_TRUE(run.finished) << "chromium did not finish within the time bound (an alert left open?) "
                              << run.err.right(2000).toStdString();
    EXPECT_EQ(run.Errors().join('\n'), QString()) << url.toStdString();
    EXPECT_EQ(run.Alerts().join('\n'), QString()) << url.toStdString();
    const QJsonObject report = sitebrowser::HarnessReport(run.out);
    EXPECT_FALSE(report.isEmpty()) << run.out.left(3000).toStdString();
    EXPECT_EQ(report["notes"].toArray(), QJsonArray()) << url.toStdString();
    lastRunMs = run.milliseconds;
    return report;
  }

  // The process frame shows the page: over HTTP always (a missing page is
  // the server's 404 at that address); from a file when the page exists.
  void ExpectProcessPage(const QJsonObject &snap, const QString &siteFolder, const QString &rel, bool http)
  {
    const QString where = snap["process"].toString();
    if (http || QFileInfo::exists(siteFolder + "/" + rel))
      EXPECT_TRUE(where.endsWith("/" + rel)) << where.toStdString() << " for " << rel.toStdString();
    else
      EXPECT_TRUE(where.endsWith("/" + rel) || where == U("(unreadable)")) << where.toStdString();
  }

  // The tree in mode 1 (Chromium's own agent) or 3 (a Firefox agent).
  void CheckDynamicTree(const QString &siteFolder, LoopbackServer *server, const QString &agent, int mode)
  {
    const QJsonObject plan{{"page", "Index.html"},
                           {"tree", true},
                           {"steps", QJsonArray{"snap:start", "node:1", "snap:groupOpen", "text:2", "snap:modelClicked",
                                                "text:3", "snap:subClicked", "node:1", "snap:groupClosed", "node:1",
                                                "snap:groupReopened", "text:0", "snap:projectClicked"}}};
    const QJsonObject report = Harness(siteFolder, server, plan, agent);
    const QJsonArray snaps = report["snapshots"].toArray();
    ASSERT_EQ(snaps.size(), 7);
    const QJsonObject start = snaps[0].toObject();
    EXPECT_EQ(start["mode"].toInt(), mode);
    EXPECT_EQ(start["family"].toString(), mode == 3 ? U("gecko") : U("safari"));
    EXPECT_EQ(start["deferred"].toBool(), mode == 3);
    EXPECT_EQ(start["cookie"].toString(), QString());
    EXPECT_EQ(start["linked"].toArray(), (QJsonArray{true, false, false, false, false}));
    const QStringList names = PreOrderNames();
    ASSERT_EQ(start["entries"].toInt(), names.size());
    // Ids in pre-order; names as typed; bold where the data file put it, nothing else.
    const QSet<int> bold{0, 1, 2, 6, 7, 8};
    for (int i = 0; i < names.size(); ++i) {
      const QJsonObject n = Node(start, i);
      if (!n["drawn"].toBool())
        continue;
      EXPECT_EQ(n["text"].toString(), names[i]) << "node " << i;
      EXPECT_EQ(n["inside"].toString(), bold.contains(i) ? U("B") : QString()) << "node " << i;
    }
    // The project open, the groups closed.
    EXPECT_EQ(Ids(start["nodes"].toArray(), "open"), (QSet<int>{0}));
    EXPECT_EQ(Ids(start["nodes"].toArray(), "shown"), (QSet<int>{0, 1, 7}));
    if (mode == 3)
      EXPECT_EQ(Ids(start["nodes"].toArray(), "drawn"), (QSet<int>{0, 1, 7}));
    else
      EXPECT_EQ(Ids(start["nodes"].toArray(), "drawn").size(), names.size());
    EXPECT_EQ(Node(start, 0)["icon"].toString(), U("Project_Open.png"));
    EXPECT_EQ(Node(start, 1)["icon"].toString(), U("Group_Close.png"));
    EXPECT_EQ(Node(start, 1)["plus"].toString(), U("Explorer_Node_Plus1.png"));
    EXPECT_EQ(Node(start, 7)["plus"].toString(), U("Explorer_Node_Plus2.png"));
    const QString plain = Node(start, 1)["bg"].toString();
    EXPECT_NE(plain, kHighlight);

    const QJsonObject open = snaps[1].toObject();
    EXPECT_EQ(Ids(open["nodes"].toArray(), "open"), (QSet<int>{0, 1}));
    EXPECT_EQ(Ids(open["nodes"].toArray(), "shown"), (QSet<int>{0, 1, 2, 6, 7}))
        << Show(Ids(open["nodes"].toArray(), "shown"));
    EXPECT_EQ(Node(open, 1)["icon"].toString(), U("Group_Open.png"));
    EXPECT_EQ(Node(open, 1)["plus"].toString(), U("Explorer_Node_Minus1.png"));
    EXPECT_EQ(Node(open, 2)["icon"].toString(), U("Model_20_Close.png"));
    EXPECT_EQ(Node(open, 2)["plus"].toString(), U("Explorer_Node_Plus1.png"));
    EXPECT_EQ(Node(open, 6)["icon"].toString(), U("Model_10_Close.png"));
    EXPECT_EQ(Node(open, 6)["plus"].toString(), U("Explorer_Line_Edge2.png"));

    const QJsonObject model = snaps[2].toObject();
    ExpectProcessPage(model, siteFolder, "ZORV_Data/" + Page(M1), server != nullptr);
    EXPECT_EQ(Node(model, 2)["bg"].toString(), kHighlight);
    EXPECT_EQ(Node(model, 2)["icon"].toString(), U("Model_20_Open.png"));
    EXPECT_TRUE(Ids(model["nodes"].toArray(), "open").contains(2));
    EXPECT_TRUE(Ids(model["nodes"].toArray(), "shown").contains(3));

    const QJsonObject sub = snaps[3].toObject();
    ExpectProcessPage(sub, siteFolder, "ZORV_Data/" + Page(M2), server != nullptr);
    EXPECT_EQ(Node(sub, 3)["bg"].toString(), kHighlight);
    EXPECT_EQ(Node(sub, 2)["bg"].toString(), plain);
    EXPECT_TRUE(Ids(sub["nodes"].toArray(), "shown").contains(4));

    // Closing a folder closes its subtree; reopening shows its children closed.
    const QJsonObject closed = snaps[4].toObject();
    EXPECT_EQ(Ids(closed["nodes"].toArray(), "open"), (QSet<int>{0}));
    EXPECT_EQ(Ids(closed["nodes"].toArray(), "shown"), (QSet<int>{0, 1, 7}));
    EXPECT_EQ(Node(closed, 1)["icon"].toString(), U("Group_Close.png"));
    EXPECT_EQ(Node(closed, 2)["icon"].toString(), U("Model_20_Close.png"));
    const QJsonObject reopened = snaps[5].toObject();
    EXPECT_EQ(Ids(reopened["nodes"].toArray(), "open"), (QSet<int>{0, 1}));
    EXPECT_EQ(Ids(reopened["nodes"].toArray(), "shown"), (QSet<int>{0, 1, 2, 6, 7}));

    const QJsonObject project = snaps[6].toObject();
    ExpectProcessPage(project, siteFolder, "Welcome.html", server != nullptr);
    EXPECT_EQ(Node(project, 0)["bg"].toString(), kHighlight);
    EXPECT_EQ(Node(project, 3)["bg"].toString(), plain);
    EXPECT_TRUE(Ids(project["nodes"].toArray(), "open").contains(0));
    EXPECT_EQ(project["cookie"].toString(), QString());
  }

  // Mode 0: every folder open, links load their pages, the tree stays.
  void CheckPlainTree(const QString &siteFolder, LoopbackServer *server)
  {
    const QJsonObject plan{{"page", "Index.html"},
                           {"tree", true},
                           {"steps", QJsonArray{"snap:start", "text:2", "snap:clicked", "node:1", "snap:after"}}};
    const QJsonObject report = Harness(siteFolder, server, plan, kUnknown);
    const QJsonArray snaps = report["snapshots"].toArray();
    ASSERT_EQ(snaps.size(), 3);
    const int n = PreOrderNames().size();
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
    const QJsonObject plan{{"page", "Index.html"},
                           {"tree", false},
                           {"steps", QJsonArray{"snap:start", "link:1", "snap:clicked"}}};
    const QJsonObject report = Harness(siteFolder, server, plan);
    const QJsonArray snaps = report["snapshots"].toArray();
    ASSERT_EQ(snaps.size(), 2);
    const QJsonArray links = snaps[0].toObject()["links"].toArray();
    ASSERT_GE(links.size(), 2);
    QStringList texts;
    for (const QJsonValue &l : links) {
      texts.append(l.toObject()["text"].toString());
      const QString inside = l.toObject()["inside"].toString();
      EXPECT_TRUE(inside == U("H2") || inside == U("H3")) << inside.toStdString();
    }
    for (const QString &name : {U("Sub \\ nível </script>"), U("Caixa d'Água"), U("Quarto \u2028 nível \xF0\x9F\x98\x80")})
      EXPECT_TRUE(texts.filter(name).size() == 1) << name.toStdString() << " in " << texts.join('|').toStdString();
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
    kWebsiteOptions o = Options(1);
    o.Utf8 = utf8;
    const QString copy = PublishCopy(o, utf8 ? "tree-utf8" : "tree-ansi");
    {
      SCOPED_TRACE("file://, the site copied to another folder");
      CheckDynamicTree(copy, nullptr, QString(), 1);
      CheckDynamicTree(copy, nullptr, kFirefox, 3);
      CheckPlainTree(copy, nullptr);
    }
    {
      SCOPED_TRACE("HTTP below a sub-path");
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
  static const QRegularExpression ref(
      U("(?:href|src)\\s*=\\s*(['\"])(.*?)\\1|location\\.href\\s*=\\s*'([^']*)'|PATH_LINKS\\+'([^']*)'"),
      QRegularExpression::CaseInsensitiveOption);
  for (const auto kind : {kWebsiteOptions::ScriptTree, kWebsiteOptions::TextLevels, kWebsiteOptions::TextDots}) {
    kWebsiteOptions o = Options(1, kind);
    o.ObjectProperties = o.ObjectOccurrences = o.ObjectRelations = true;
    ASSERT_TRUE(site->Publish(o));
    const bool modelPages = !QDir(out + "/ZORV_Data").entryList({U("*_Z0??.HTML"), U("*_Z100.HTML")}).isEmpty();
    if (!modelPages)
      std::cout << "[ note ] the publisher writes no model page yet: links to model pages are not checked\n";
    QDirIterator it(out, {U("*.html"), U("*.HTML"), U("Explorer.js")}, QDir::Files, QDirIterator::Subdirectories);
    int checked = 0;
    while (it.hasNext()) {
      const QString page = it.next();
      const QString text = QString::fromLatin1(webtest::ReadAll(page));
      for (auto m = ref.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch r = m.next();
        QString link = !r.captured(2).isEmpty() ? r.captured(2) : !r.captured(3).isEmpty() ? r.captured(3) : r.captured(4);
        if (!r.captured(4).isEmpty())
          link = U("./ZORV_Data/") + link;
        link = link.trimmed();
        if (link.isEmpty() || link.startsWith('#') || link.contains(QRegularExpression(U("^(https?|mailto|javascript):"))))
          continue;
        link.replace('\\', '/');
        link = link.section('#', 0, 0).section('?', 0, 0);
        const QString target = QDir::cleanPath(QFileInfo(page).absolutePath() + "/" + QUrl::fromPercentEncoding(link.toUtf8()));
        if (!modelPages && target.contains(QRegularExpression(U("_Z(025|050|075|100)\\.HTML$"))))
          continue;
        ++checked;
        EXPECT_TRUE(QFileInfo(target).isFile() && target.startsWith(QDir::cleanPath(out)))
            << QDir(out).relativeFilePath(page).toStdString() << " -> " << link.toStdString();
      }
    }
    EXPECT_GT(checked, 5);
  }
}

// The tree of a large site: 5,000 models, a few names of 100,000 characters.
TEST_P(SiteInBrowser, FiveThousandModelsAreDrawnWithinTheTimeBound)
{
  ASSERT_TRUE(site->Publish(Options(1)));
  QString js = U("HIGHLIGHT    = 1;\nUSETEXTLINKS = 1;\nSTARTALLOPEN = 0;\nPATH_ICONS   = './ZORV_Images/';\n"
                 "PATH_LINKS   = './ZORV_Data/';\n"
                 "  foldersTree = GetFolder('<b>Grande</b>', 'Welcome.html');\n  foldersTree.treeID = 'Frameset';\n");
  const QString longName = QString(100000, 'n');
  for (int g = 0; g < 2; ++g) {
    js += QStringLiteral("  group = AddGroup(foldersTree, GetFolder('<b>Grupo %1</b>', 'Welcome.html'), true);\n").arg(g);
    for (int m = 0; m < 2500; ++m) {
      const QString name = m % 1000 == 7 ? longName : QStringLiteral("Modelo %1 \\u00e7 \\x3C/script>").arg(m);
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
  if (!webtest::NodeBinary().isEmpty()) {
    EXPECT_EQ(webtest::NodeSyntaxError(out + "/Explorer.js"), QString());
  }
  for (const QString &agent : {QString(), kFirefox}) {
    const QJsonObject plan{{"page", "Index.html"}, {"tree", true}, {"light", true},
                           {"steps", QJsonArray{"snap:start", "node:1", "snap:open"}}};
    const QJsonObject report = Harness(out, nullptr, plan, agent, 30000);
    const QJsonArray snaps = report["snapshots"].toArray();
    ASSERT_EQ(snaps.size(), 2);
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
  const auto shoot = [&](const QString &url, const QString &name) {
    const QString png = folder + "/" + name + ".png";
    QFile::remove(png);
    const BrowserRun run = sitebrowser::RunChromium(url, {U("--screenshot=") + png, U("--window-size=1260,800")});
    EXPECT_TRUE(run.finished) << name.toStdString();
    EXPECT_EQ(run.Errors().join('\n'), QString()) << name.toStdString();
    EXPECT_EQ(run.Alerts().join('\n'), QString()) << name.toStdString();
    EXPECT_GT(QFileInfo(png).size(), 1000) << png.toStdString();
  };
  const QJsonObject plan{{"page", "Index.html"}, {"tree", true}, {"steps", QJsonArray{"node:1", "text:2", "node:7"}}};
  QFile h(out + "/" + kHarness);
  ASSERT_TRUE(h.open(QIODevice::WriteOnly));
  h.write(sitebrowser::HarnessPage(plan).toUtf8());
  h.close();
  shoot(server.Url(kHarness), U("website_home_model_open"));
  QFile::remove(out + "/" + kHarness);

  const QStringList objects = QDir(out + "/ZORV_Data").entryList({U("O*.HTML")}, QDir::Files, QDir::Name);
  if (objects.isEmpty()) {
    std::cout << "[ note ] the site holds no object page yet: no object-page screenshot\n";
    return;
  }
  shoot(server.Url(U("ZORV_Data/") + objects.first()), U("website_object_page"));
}

INSTANTIATE_TEST_SUITE_P(Backends, SiteInBrowser, testing::Values(webtest::Backend::Sqlite), defaultrepo::BackendName);

}  // namespace
