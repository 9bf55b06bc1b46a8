// Which objects get a page, the hrefs of their links, and the relative-link
// folder the program and the site share.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "formmodel.h"
#include "websitemodelfixture.h"
#include "websiteobjects.h"
#include "zodov_functions_text.h"

// Fixtures name only the fields a case needs; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using webtest::ObjectSpec;
using webtest::OccSpec;
using webtest::WebsiteModels;

using zorvtext::U;

class LinkFolder : public testing::Test {
 protected:
  void SetUp() override
  {
    folder = zorvtest::MakeTempDir("links") + "/Link";
    ASSERT_TRUE(QDir().mkpath(folder + "/Link"));
    WebsiteSetLinkFolder(folder);
  }
  void TearDown() override { WebsiteSetLinkFolder(QString()); }
  QString folder;
};

TEST_F(LinkFolder, LinkToHrefFollowsEveryRule)
{
  struct Case {
    const char *link, *href;
  } cases[] = {
      // Too short.
      {"", ""},
      {"ab", ""},
      {"  ab  ", ""},
      // E-mail: the first colon after the word and before the first "@".
      {"mailto:ana@example.com", "mailto:ana@example.com"},
      {" MailTo:ana@example.com ", "MailTo:ana@example.com"},
      {"mailto ana@example.com", ""},
      {"x:mailto:ana@example.com", ""},
      {"mailto:ana", ""},
      // Web: the first colon after the word and before the first "//".
      {"http://example.com/a", "http://example.com/a"},
      {"https://example.com", "https://example.com"},
      {"http//example.com", ""},
      {"c:\\http\\x.doc", ""},
      {"HTTP:example.com", ""},
      // A file path holding the word is judged by the web rule.
      {"/srv/http/x.doc", ""},
      // www: "http://" before "www." and "www3", others unchanged, no dot refused.
      {"www.example.com", "http://www.example.com"},
      {"WWW3.example.com", "http://WWW3.example.com"},
      {"wwwx.example.com", "wwwx.example.com"},
      {"wwwexample", ""},
      // An absolute path is a file; "%", "#" and "?" stay part of its name.
      {"/home/ana/x.pdf", "FILE:///home/ana/x.pdf"},
      {"/x'<y", "FILE:///x'<y"},
      {"/a b#1?%.pdf", "FILE:///a b%231%3F%25.pdf"},
      {"C:\\docs\\x.pdf", "FILE:///C:\\docs\\x.pdf"},
      {"d:/docs/x.pdf", "FILE:///d:/docs/x.pdf"},
      {"\\\\servidor\\pasta\\x.pdf", "FILE://\\\\servidor\\pasta\\x.pdf"},
      // Anything else is no link the site can use: shown as text.
      {"docs\\x.pdf", ""},
      // A bare address is mailed to, as the link report judges it; a text is
      // an address only when it looks like one (one "@", a dot after it, no
      // path separator or blank).
      {"a@b.com", "mailto:a@b.com"},
      {"/nao/existe/ana@example.com/doc.pdf", "FILE:///nao/existe/ana@example.com/doc.pdf"},
      {"C:\\Users\\ana@empresa.com\\doc.pdf", "FILE:///C:\\Users\\ana@empresa.com\\doc.pdf"},
      {"pasta/ana@example.com", ""},
      {"ana@empresa", ""},
      {"ana@x@example.com", ""},
      {"ana silva@example.com", ""},
      {"@example.com", ""},
      {"javascript:a@b.com", ""},
      {"x'<y", ""},
      {"C:docs.pdf", ""},
      {"javascript:alert(1)", ""},
      {" JavaScript:alert(1)", ""},
      {"vbscript:msgbox(1)", ""},
      {"data:text/html,<script>alert(1)</script>", ""},
      {"file:///etc/passwd", ""},
      {"FILE://C:/x.pdf", ""},
      // Relative links: the site's mirror of the link folder.
      {".\\Link\\x.pdf", "Link/Link/x.pdf"},
      {"./Link/x.pdf", "Link/Link/x.pdf"},
      {".\\x.pdf", "Link/x.pdf"},
      {".\\a\\.\\b.pdf", "Link/a/b.pdf"},
      {".\\..\\x.pdf", ""},
      {".\\Link\\..\\..\\x.pdf", ""},
      {"..\\x.pdf", ""},
      {".//etc/passwd", ""},
      {".\\", ""},
      // The copy keeps its file's name: "%", "#" and "?" are percent-encoded
      // in the href, so that the browser opens that very file.
      {".\\hash#nome.pdf", "Link/hash%23nome.pdf"},
      {".\\pergunta?.pdf", "Link/pergunta%3F.pdf"},
      {".\\por%20cento.pdf", "Link/por%2520cento.pdf"},
      {"./cem%25.pdf", "Link/cem%2525.pdf"},
      {"./cem%.pdf", "Link/cem%25.pdf"},
      {".\\sub dir\\arq #1 50% \xC3\xA7\xF0\x9F\x98\x80.pdf", "Link/sub dir/arq %231 50%25 \xC3\xA7\xF0\x9F\x98\x80.pdf"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(kClassWebsite::LinkToHref(U(c.link)).toStdString(), c.href) << c.link;
  // Long texts keep every character.
  const QString longLink = U("http://example.com/") + QString(1981, 'a') + U("'<");
  EXPECT_EQ(kClassWebsite::LinkToHref(longLink), longLink);
}

// The href of an object's link on its object page, its model page's strip
// and in the link report: a relative link names its copied file when the
// site holds it, a bare address its mailto link, a link typed whole itself.
TEST_F(LinkFolder, PageLinkHrefIsOneForTheObjectPageAndTheStrip)
{
  QStringList asked;
  const auto inSite = [&asked](bool answer) {
    return [&asked, answer](const QString &link) {
      asked.append(link);
      return answer;
    };
  };
  struct Case {
    const char *link;
    bool inSite;
    const char *href;
  } cases[] = {
      {".\\nome.pdf", true, "Link/nome.pdf"},
      {"./nome.pdf", true, "Link/nome.pdf"},
      {".\\nome.pdf", false, ""},
      {".\\hash#nome.pdf", true, "Link/hash%23nome.pdf"},
      {"./cem%25.pdf", true, "Link/cem%2525.pdf"},
      {".\\..\\fora.pdf", true, ""},
      {"http://example.com/a", false, "http://example.com/a"},
      {"www.example.com", false, "http://www.example.com"},
      {"/srv/a#1.pdf", false, "FILE:///srv/a%231.pdf"},
      {"ana@example.com", false, "mailto:ana@example.com"},
      {"mailto:ana@example.com", false, "mailto:ana@example.com"},
      {"MAILTO:ana@example.com", false, "MAILTO:ana@example.com"},
      {"/nao/existe/ana@example.com/doc.pdf", false, "FILE:///nao/existe/ana@example.com/doc.pdf"},
      {"ab", true, ""},
      {"javascript:alert(1)", true, ""},
      {"docs\\x.pdf", true, ""},
  };
  for (const Case &c : cases) {
    asked.clear();
    QString shown;
    EXPECT_EQ(kClassWebsite::PageLinkHref(U(c.link), inSite(c.inSite), &shown).toStdString(), c.href) << c.link;
    EXPECT_EQ(shown, kClassWebsite::LinkToHref(U(c.link))) << c.link;
    // Only a relative link the site could hold is asked about.
    const bool relative = U(c.link).startsWith('.') && !U(c.link).contains("..");
    EXPECT_EQ(asked, relative ? QStringList{U(c.link)} : QStringList()) << c.link;
  }
  // Without anyone to ask, no relative link leads anywhere.
  EXPECT_EQ(kClassWebsite::PageLinkHref(U(".\\nome.pdf"), {}), QString());
}

TEST_F(LinkFolder, TheProgramAndTheSiteAgreeOnRelativeLinks)
{
  // What the model window opens, the site shows below its mirror folder.
  for (const char *link : {".\\Link\\x.pdf", "./Link/x.pdf", ".\\x.pdf", ".\\a\\b c.pdf"}) {
    const QString opened = TfrmModel::ResolveObjectLink(folder, U(link));
    const QString path = WebsiteRelativeLinkPath(U(link));
    ASSERT_FALSE(path.isEmpty()) << link;
    EXPECT_EQ(opened, folder + "/" + path) << link;
    EXPECT_EQ(kClassWebsite::LinkToHref(U(link)), U("Link/") + path) << link;
  }
  EXPECT_EQ(WebsiteRelativeLinkPath(U(".\\Link\\x.pdf")), U("Link/x.pdf"));
  // The program opens a bare name in the link folder; the site, which has
  // no copy of it, shows it as text.
  EXPECT_EQ(TfrmModel::ResolveObjectLink(folder, U("docs\\x.pdf")), folder + "/docs/x.pdf");
  EXPECT_EQ(kClassWebsite::LinkToHref(U("docs\\x.pdf")), QString());

  // A file that a symbolic link takes out of the folder is refused.
  const QString outside = zorvtest::MakeTempDir("outside") + "/secret.txt";
  QFile f(outside);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  ASSERT_TRUE(QFile::link(outside, folder + "/Link/escape.txt"));
  EXPECT_EQ(WebsiteRelativeLinkPath(U(".\\Link\\escape.txt")), QString());
  EXPECT_EQ(kClassWebsite::LinkToHref(U(".\\Link\\escape.txt")), QString());
  QFile inside(folder + "/Link/in.txt");
  ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
  inside.close();
  EXPECT_EQ(kClassWebsite::LinkToHref(U(".\\Link\\in.txt")), U("Link/Link/in.txt"));
}

TEST(WebsiteObjectTypes, GraphicTypes)
{
  for (int code : {0, 142, 109, 94, 93, 97, 95, 96, 98, 99, 86, 87, 88, 89, 82, 83, 84, 85, 81})
    EXPECT_TRUE(kClassWebsite::IsGraphicObjectType(std::uint8_t(code))) << code;
  for (int code : {80, 11, 146, 90, 110, 255})
    EXPECT_FALSE(kClassWebsite::IsGraphicObjectType(std::uint8_t(code))) << code;
}

TEST_P(WebsiteModels, HasObjectPageAsATable)
{
  struct Case {
    const char *what;
    ObjectSpec spec;
    bool page;
  } cases[] = {
      {"shape without content", {.type = 93}, false},
      {"title, one-character description", {.type = 81, .description = "x"}, false},
      {"title, two characters", {.type = 81, .description = "xy"}, true},
      {"group, a link", {.type = 142, .link3 = "www.a.b"}, true},
      {"shape, a sub-level model", {.type = 97, .child = M2}, true},
      {"shape, allocation '0'", {.type = 97, .alloc = "0"}, false},
      {"free text without content", {.type = 80}, true},
      {"activity without content", {.type = 11}, true},
  };
  for (const Case &c : cases) {
    const QString id = Object(c.spec);
    EXPECT_EQ(kClassWebsite::HasObjectPage(repo.query, id, std::uint8_t(c.spec.type)), c.page) << c.what;
  }
  // A missing object has no content.
  EXPECT_FALSE(kClassWebsite::ObjectHasContent(repo.query, webtest::NewId("O")));
  EXPECT_TRUE(kClassWebsite::HasObjectPage(repo.query, webtest::NewId("O"), 11));
}

TEST_P(WebsiteModels, ObjectListIsCollectedBeforeThePages)
{
  const QString activity = Object({.type = 11, .name = "Aprovar   pedido"});
  const QString shape = Object({.type = 93});
  const QString note = Object({.type = 80});
  const QString onM5 = Object({.type = 11, .name = "Em M5"});
  const QString unused = Object({.type = 11, .name = "Sem ocorrência"});
  const QString elsewhere = Object({.type = 11, .name = "Outro projeto"}, webtest::NewId("G"));
  Occ(activity, M3, {});
  Occ(activity, M2, {});
  Occ(shape, M3, {});
  Occ(note, M3, {});
  Occ(onM5, M5, {});
  Occ(elsewhere, M3, {});
  Q_UNUSED(unused);

  // Object pages off: no object is published, in any scope.
  kWebsiteOptions o = Options(1);
  ASSERT_TRUE(site->Publish(o));
  EXPECT_TRUE(site->ObjectPageIds.isEmpty());
  EXPECT_FALSE(site->IsObjectPublished(activity));

  // A project: the objects of its groups that occur on one of its models.
  o.ObjectProperties = true;
  ASSERT_TRUE(site->Publish(o));
  QStringList ids = site->ObjectPageIds;
  ids.sort();
  // The fixture's own object on M2 counts too.
  ASSERT_TRUE(SqlOpenQuery(repo.query,
                           QStringLiteral("SELECT O.ObjectID FROM dbObject O, dbObjectOcc C WHERE O.Name = 'liga' AND "
                                          "C.ObjectID = O.ObjectID AND C.ModelID = ?"),
                           {M2}));
  const QString liga = repo.query.Field(0).toString();
  repo.query.Close();
  QStringList expected{activity, note, onM5, liga};
  expected.sort();
  EXPECT_EQ(ids.join(' ').toStdString(), expected.join(' ').toStdString());
  EXPECT_EQ(site->ObjectPageNames.size(), site->ObjectPageIds.size());
  EXPECT_EQ(site->ObjectPageNames.at(site->ObjectPageIds.indexOf(activity)), U("Aprovar pedido"));
  EXPECT_TRUE(site->IsObjectPublished(activity));
  EXPECT_TRUE(site->IsObjectPublished(activity.toLower()));
  EXPECT_FALSE(site->IsObjectPublished(shape));
  EXPECT_FALSE(site->IsObjectPublished(unused));
  EXPECT_FALSE(site->IsObjectPublished(elsewhere));

  // One model with its ancestors: only what occurs on them, once.
  o = Options(3);
  o.ObjectProperties = true;
  ASSERT_TRUE(site->Publish(o));
  EXPECT_EQ(site->ObjectPageIds.count(activity), 1);
  EXPECT_TRUE(site->IsObjectPublished(note));
  EXPECT_TRUE(site->IsObjectPublished(elsewhere));
  EXPECT_FALSE(site->IsObjectPublished(onM5));
}

INSTANTIATE_TEST_SUITE_P(Backends, WebsiteModels,
                         testing::Values(webtest::Backend::Sqlite, webtest::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
