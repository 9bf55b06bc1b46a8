// The client scripts of the script-tree explorer: their fixed texts, the
// one value each takes, browser detection and the feedback message run in
// node, and how a publishing run and a new theme write them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRadioButton>
#include <QRegularExpression>
#include <iostream>

#include "explorerscripts.h"
#include "formexportwebsite.h"
#include "kcolorpanel.h"
#include "messageseam.h"
#include "scripttestsupport.h"
#include "websitefixture.h"
#include "zodov_functions_text.h"

namespace {

using webtest::ReadAll;
using webtest::TreeState;

using zorvtext::U;

// The expression carries its own semicolon, and the engine's line adds another, so the written
// line ends in ";;". JavaScript reads the second one as an empty statement.
const QString kSwatch1 = U("'rgb(' + 50 + ',' + 99 + ',' + 187 + ')';");

// GTEST_SKIP returns from the function it stands in, so this macro has to be used directly in a
// test body. Called from a helper it would leave only the helper, and the test would go on without
// node.
#define SKIP_WITHOUT_NODE()                                                        \
  if (webtest::NodeBinary().isEmpty())                                             \
  GTEST_SKIP() << "node is not installed (Debian package nodejs): scripts not run"

// Needs no node: the engine is checked as plain text, first the one line that takes a value, then
// the names and texts that have to stay in it.
TEST(ExplorerScripts, TheEngineTakesOneLineAndKeepsItsFixedNames)
{
  const QString engine = MakeExplorerEngineScript(kSwatch1);
  // The line breaks at both ends pin the whole line, so extra text before "var" or after the
  // semicolon fails the match.
  EXPECT_TRUE(engine.contains(U("\nvar HIGHLIGHT_BG    = ") + kSwatch1 + U(";\n")));
  EXPECT_TRUE(engine.contains(U("'rgb(' + 50 + ',' + 99 + ',' + 187 + ')';;")));
  EXPECT_FALSE(engine.contains(U("%HIGHLIGHT_BG%")));
  // The four spaces before "=" belong to the searched text. It finds the declaration and not other
  // uses of the name, so one hit means the value is set in a single place.
  EXPECT_EQ(engine.count(U("HIGHLIGHT_BG    =")), 1);
  // Only that line differs between two colours.
  const QString other = MakeExplorerEngineScript(U("'red'"));
  // The equal sizes are asserted, not just expected, because the loop below reads b at a's indexes
  // and would run past its end if b were shorter.
  QStringList a = engine.split(QLatin1Char('\n')), b = other.split(QLatin1Char('\n'));
  ASSERT_EQ(a.size(), b.size());
  int differing = 0;
  for (int i = 0; i < a.size(); ++i)
    differing += a[i] != b[i];
  EXPECT_EQ(differing, 1);
  // An empty value must not leave "HIGHLIGHT_BG = ;", which would be a syntax error. The engine
  // falls back to a built-in colour instead, and the searched text stops at its last number,
  // before the closing part.
  EXPECT_TRUE(MakeExplorerEngineScript(QString()).contains(U("HIGHLIGHT_BG    = 'rgb(' + 100 + ',' + 95 + ',' + 237")));
  // The text is plain ASCII, so the encoding decides only the byte-order mark.
  for (QChar c : engine)
    ASSERT_LT(c.unicode(), 128) << "non-ASCII character in the engine";

  // Each entry must occur letter for letter, including the aligned spaces in the "var" lines and
  // both spellings, PERSERVESTATE and PRESERVESTATE. Realigning or renaming anything listed here
  // fails the test. "\\n" stands for a backslash and an n in the script's source, not for a real
  // line break. EXPECT is used so that one run reports all the missing names.
  for (const char *name :
       {"function Folder(folderDescription, hreference)", "function Item(itemDescription)", "function GetFolder(",
        "function AddGroup(parentFolder, childFolder, hasChild)", "function AddModel(pModelType, parentFolder, childFolder, hasChild)",
        "function AddFolder(", "function AddDocument(", "function GetLink(optionFlags, description, linkData)",
        "function setItemLink(item, optionFlags, linkData)", "function initializeDocument()", "function clickOnFolder(folderId)",
        "function clickOnNode(folderId)", "function clickOnNodeObj(folderObj)", "function clickOnLink(clickedId, target, windowName)",
        "function escondeFolder()", "function escondeBlock()", "function folderMstr(domObj)", "function highlightObjLink(nodeObj)",
        "function PersistentFolderOpening()", "function storeAllNodesInClickCookie(treeNodeObj)", "function CookieBranding(name)",
        "function GetCookie(name)", "function getCookieVal(offset)", "function SetCookie(name, value)", "function ExpireCookie(name)",
        "function renderAllTree(nodeObj, parent)", "function hideWholeTree(nodeObj, hideThisOne, nodeObjMove)",
        "function preLoadIcons()", "function setInitialLayout()", "function findObj(id)", "function getElById(idVal)",
        "function isLinked(hrefText)", "function forceOpeningOfAncestorFolders()", "function finalizeCreationOfChildDocs(folderObj)",
        "function finalizeCreationOfItem(itemArray)", "function leftSideHTML(leftSideCoded)", "function totalHeight()",
        "function folderSubEntries()",
        "var PERSERVESTATE   = 0;", "var PRESERVESTATE   = 0;", "var USETEXTLINKS    = 0;", "var STARTALLOPEN    = 0;",
        "var USEFRAMES       = 1;", "var USEICONS        = 1;", "var WRAPTEXT        = 0;", "var PATH_ICONS      = \"\";",
        "var HIGHLIGHT       = 0;", "var HIGHLIGHT_COLOR = \"white\";", "var BUILDALL        = 0;",
        "var GLOBALTARGET    = \"R\";", "var cookieCutter = \"^\";",
        "\"clickedFolder\"", "\"highlightedTreeviewLink\"", "\"itemTextLink\"", "'nodeIcon", "'folderIcon", "'itemIcon",
        "\"itemIconLink\"", "<div id=domRoot></div>", "\"FRAME_PROCESS\"",
        "System was not able to find the node object corresponding to ID=",
        ". If the configuration file sets a.xID values, it must set them for ALL nodes, including the foldersTree root.",
        ". If the configuration file sets a.xID, it must set foldersTree.xID as well.",
        "Change your System configuration file to use the new style of target argument in GetLink",
        "Problem getting element by id",
        "Internal id is not pointing to a folder anymore.\\nConsider giving an ID to the tree and external IDs to the individual nodes.",
        "Explorer_Line_Vertical.png", "Explorer_Node_Minus2.png", "Explorer_Node_Minus1.png", "Explorer_Node_Plus2.png",
        "Explorer_Node_Plus1.png", "Explorer_Temp_Empty.png", "Explorer_Line_Edge2.png", "Explorer_Line_Edge1.png",
        "Project_Close.png", "Project_Open.png", "Explorer_Temp_Dummy.png", "Group_Open.png", "Group_Close.png",
        "item incorrectly defined"})
    EXPECT_TRUE(engine.contains(QString::fromUtf8(name))) << name;
}

TEST(ExplorerScripts, EveryScriptPassesNodesSyntaxCheck)
{
  SKIP_WITHOUT_NODE();
  const QString dir = zorvtest::MakeTempDir(U("syntax"));
  // The last entry gathers the characters that matter inside a quoted JavaScript text: a double
  // quote closes it, a final backslash would escape the closing quote, and a line feed may not
  // stand in it unescaped, nor could U+2028 in older language versions. "%FEEDBACK_TO%" has the
  // form of a placeholder, so an address that looks like one must also leave a script that parses.
  const std::pair<const char *, QString> scripts[] = {
      {"engine.js", MakeExplorerEngineScript(kSwatch1)},
      {"engine-fallback.js", MakeExplorerEngineScript(QString())},
      {"browser.js", MakeExplorerBrowserScript()},
      {"email.js", MakeExplorerFeedbackScript({U("a@example.com"), U("b@example.com")}, {U("c@example.com")})},
      // Addresses that would end the string or the script.
      {"email-hostile.js", MakeExplorerFeedbackScript({U("x\"); alert(1); (\"@example.com</script>\\")},
                                                      {U("'\n\u2028%FEEDBACK_TO%")})}};
  for (const auto &[name, text] : scripts) {
    QFile f(dir + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    f.close();
    // NodeSyntaxError gives an empty text when node accepts the file. The scripts are only parsed
    // here; what they do is tested further down.
    EXPECT_EQ(webtest::NodeSyntaxError(f.fileName()), QString()) << name;
  }
}

// Browser detection on stand-in agent texts.
TEST(ExplorerScripts, BrowserDetectionFollowsTheAgentTable)
{
  SKIP_WITHOUT_NODE();
  // The first three fields are what the script reads from navigator, the rest is what it should
  // set there.
  struct Case {
    const char *agent, *appVersion, *platform, *family, *org, *os;
    double version;
  };
  // The "rv:" rows show how a dotted version becomes one number: each later part counts a
  // hundredth of the one before. "1.9.2" gives 1 + 9/100 + 2/10000 = 1.0902, and "7.0.1" gives
  // 7.0001. Without "rv:" the number ends at the second dot, so "1.1.2" is 1.1. The system follows
  // the platform and not the agent: the AOL row names Windows, but its empty platform gives an
  // empty system. In the last row no family matches, and the version comes from appVersion, 3.5,
  // not from the agent's 1.0.
  const Case cases[] = {
      {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0.0.0 Safari/537.36",
       "5.0 (X11; Linux x86_64)", "Linux x86_64", "safari", "safari", "nix", 537.36},
      // "safari" is tested first, whatever else the text holds.
      {"Opera/9.80 MSIE 6.0 Gecko Safari/1.2", "5.0", "Win32", "safari", "safari", "win", 1.2},
      {"Mozilla/5.0 (X11; U; Linux i686; rv:1.9.2) Gecko/20100115 Firefox/3.6", "5.0 (X11)", "Linux i686", "gecko",
       "mozilla", "nix", 1.0902},
      {"Mozilla/5.0 (Windows; rv:7.0.1) Gecko/2002 Netscape/7.0", "5.0", "Win32", "gecko", "netscape", "win", 7.0001},
      {"Mozilla/2.0 (compatible; MSIE 3.02; Windows 95)", "2.0 (compatible; MSIE 3.02; Windows 95)", "Win32", "ie3",
       "microsoft", "win", 3.02},
      {"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)", "4.0 (compatible; MSIE 6.0)", "Win32", "ie4", "microsoft",
       "win", 6.0},
      {"Opera/9.80 (Macintosh; Intel Mac OS X)", "9.80", "MacIntel", "opera", "opera", "mac", 9.8},
      {"Mozilla/4.7 [en] (WinNT; I)", "4.7 [en] (WinNT; I)", "SunOS sun4u", "nn4", "netscape", "nix", 4.7},
      {"AOL 9.0; Windows", "9.0", "", "aol", "aol", "", 9.0},
      {"HotJava/1.1.2 FCS", "1.1.2 FCS", "", "hotjava", "sun", "", 1.1},
      {"ZorvTestAgent/1.0", "3.5 (test)", "Linux x86_64", "", "", "nix", 3.5}};
  const QString script = MakeExplorerBrowserScript();
  for (const Case &c : cases) {
    // QJsonDocument does the quoting, and its output is also a valid JavaScript object literal, so
    // it can be pasted straight after "var navigator =".
    const QJsonObject nav{{"userAgent", U(c.agent)}, {"appVersion", U(c.appVersion)}, {"platform", U(c.platform)}};
    const QString run = U("var navigator = ") + QString::fromUtf8(QJsonDocument(nav).toJson(QJsonDocument::Compact)) +
                        U(";\nvar window = { onerror: 'kept' };\n") + script +
                        U("\nconsole.log(JSON.stringify({family: navigator.family, org: navigator.org, "
                          "version: navigator.version, os: navigator.OS, onerror: window.onerror}));\n");
    const QString printed = webtest::RunInNode(run);
    // Output that is no JSON, such as an error text, parses to an empty object; the assertion
    // below then prints what node really wrote. JSON.stringify drops undefined properties, and
    // these read back as empty texts, so a row expecting "" accepts both.
    const QJsonObject r = QJsonDocument::fromJson(printed.toUtf8()).object();
    SCOPED_TRACE(c.agent);
    ASSERT_FALSE(r.isEmpty()) << printed.toStdString();
    EXPECT_EQ(r["family"].toString(), U(c.family));
    EXPECT_EQ(r["org"].toString(), U(c.org));
    EXPECT_EQ(r["os"].toString(), U(c.os));
    // The version is a sum of decimal fractions, which a double holds only approximately, so it is
    // compared with a small tolerance.
    EXPECT_NEAR(r["version"].toDouble(), c.version, 1e-9);
    EXPECT_EQ(r["onerror"].toString(), U("kept"));
  }
}

// The message and the address the feedback script hands to the mail program.
TEST(ExplorerScripts, FeedbackMessageAndAddress)
{
  SKIP_WITHOUT_NODE();
  const QString script = MakeExplorerFeedbackScript({U("suporte@example.com"), U("processos@example.com")},
                                                    {U("contato@example.com"), U("copia@example.com")});
  // Every placeholder of the template must have been replaced, for the main recipients and for the
  // copies alike.
  EXPECT_FALSE(script.contains(U("%FEEDBACK")));
  // The arguments are the model's name, its type and ten levels of the path. The name holds &, #,
  // ?, = and +, which have a meaning in an address. Left unencoded, the & would break the pattern,
  // whose groups stop at "&", and the raw address would be printed instead. The subject and body
  // are decoded before the comparison, the recipients are compared as they stand.
  const QString call =
      U("var window = { location: { href: 'unchanged' } };\n") + script +
      U("\njsEmail_SendFeedback_Model('Compras & Vendas #1?a=b+c', 'Fluxo', 'Grupo A', 'Nível um', '', 'Nível três', "
        "'', '', '', '', '', 'Nível nove');\n"
        "var href = window.location.href;\n"
        "var m = /^mailto:([^?]*)\\?subject=([^&]*)&cc=([^&]*)&body=([^&]*)$/.exec(href);\n"
        "console.log(JSON.stringify(m ? {to: m[1], subject: decodeURIComponent(m[2]), cc: m[3], "
        "body: decodeURIComponent(m[4])} : {raw: href}));\n");
  const QJsonObject r = QJsonDocument::fromJson(webtest::RunInNode(call).toUtf8()).object();
  ASSERT_TRUE(r.contains("body")) << QJsonDocument(r).toJson().toStdString();
  EXPECT_EQ(r["to"].toString(), U("suporte@example.com;processos@example.com"));
  EXPECT_EQ(r["cc"].toString(), U("contato@example.com;copia@example.com"));
  EXPECT_EQ(r["subject"].toString(), U("Observações sobre website de processos"));
  // Empty levels are left out but keep their number. The third level is empty, so the list goes
  // from "Nível 2" to "Nível 4", and the tenth argument still appears as "Nível 10" although the
  // five before it are empty.
  const QString body = U("Prezada Equipe de Processos:\n\n"
                         "Gostaria de comunicar minhas observações sobre o seguinte modelo:\n"
                         "  # Nome do modelo: Compras & Vendas #1?a=b+c.\n"
                         "  # Tipo de modelo   : Fluxo.\n"
                         "\n"
                         "Para acessar o modelo utilizei o seguinte caminho no Process Explorer:\n"
                         "  + Nível 1: Grupo A.\n"
                         "  + Nível 2: Nível um.\n"
                         "  + Nível 4: Nível três.\n"
                         "  + Nível 10: Nível nove.\n"
                         "\n"
                         "Minhas observações sobre o modelo são as seguintes:\n"
                         "  1. [Observação do usuário].\n"
                         "  2. [Observação do usuário].\n"
                         "  3. [Observação do usuário].\n"
                         "  4. [Observação do usuário].\n"
                         "  5. [Observação do usuário].\n"
                         "\n"
                         "Agradeço antecipadamente a atenção dispensada a esta comunicação\n"
                         "e aguardo comentários e feedback referentes às minhas observações.\n\n"
                         "Atenciosamente,\n\n"
                         "[Nome do usuário]");
  EXPECT_EQ(r["body"].toString(), body);

  // Recipients shorter than three characters: nothing happens.
  const QString none = MakeExplorerFeedbackScript({U("ab")}, {});
  EXPECT_EQ(webtest::RunInNode(U("var window = { location: { href: 'unchanged' } };\n") + none +
                               U("\njsEmail_SendFeedback_Model('m', 't', '', '', '', '', '', '', '', '', '', '');\n"
                                 "console.log(window.location.href);\n")),
            U("unchanged"));
  // An address holding quotes and a closing tag arrives as typed.
  const QString odd = U("x\"'</script>\\@example.com");
  // Running the script and reading the address back shows that the escaping is undone by
  // JavaScript itself. No window object is needed, since only the function that returns the
  // recipients is called.
  EXPECT_EQ(webtest::RunInNode(MakeExplorerFeedbackScript({odd}, {}) + U("\nconsole.log(jsEmail_GetMailTo());\n")), odd);
}

// A publishing run writes the scripts beside the pages; a failure to write
// one fails the run and leaves the site as it was.
class ExplorerScriptsRun : public webtest::WebsiteRepository {};

TEST_P(ExplorerScriptsRun, TheScriptTreeGetsItsScriptsAndNoLogin)
{
  // Both runs publish into the same folder, so the UTF-8 run also has to replace the files of the
  // ANSI run, byte-order mark included.
  for (const bool utf8 : {false, true}) {
    kWebsiteOptions o = Options(1);
    o.Utf8 = utf8;
    ASSERT_TRUE(site->Publish(o));
    SCOPED_TRACE(utf8 ? "UTF-8" : "ANSI");
    const QByteArray engine = ReadAll(out + "/ZORV_Data/@Explorer_Engine.js");
    // The file is the optional byte-order mark, the script's text and one closing CR LF. toUtf8
    // suits the ANSI run too, because the engine is pure ASCII.
    const QByteArray expected = (utf8 ? QByteArray("\xEF\xBB\xBF") : QByteArray()) +
                                MakeExplorerEngineScript(o.Styles.HighlightBgScript).toUtf8() + "\r\n";
    EXPECT_EQ(engine, expected);
    EXPECT_TRUE(engine.contains("var HIGHLIGHT_BG    = 'rgb(' + 50 + ',' + 99 + ',' + 187 + ')';;\n"));
    const QByteArray browser = ReadAll(out + "/ZORV_Data/@Explorer_Browser.js");
    // The script's own last line feed is followed by the CR LF added on writing, hence "\n\r\n".
    EXPECT_TRUE(browser.endsWith("xbDetectBrowser();\n\r\n"));
    const QByteArray email = ReadAll(out + "/ZORV_Data/@Explorer_Email.js");
    // In the byte texts compared below, "\x65" is just the letter e. A hex escape takes in all hex
    // digits that follow, so "\xB5es" would be read as the single escape "\xB5e".
    EXPECT_EQ(email.startsWith("\xEF\xBB\xBF"), utf8);
    // "ç" is one byte in code page 1252, two in UTF-8.
    EXPECT_TRUE(email.contains(utf8 ? QByteArray("Observa\xC3\xA7\xC3\xB5\x65s") : QByteArray("Observa\xE7\xF5\x65s")));
    EXPECT_TRUE(email.contains("return \"suporte@example.com\";"));
    EXPECT_FALSE(QFileInfo::exists(out + "/ZORV_Data/@Explorer_Login.js"));
    // No page loads the feedback script.
    for (const char *page : {"Index.html", "Explorer.html", "Welcome.html"})
      EXPECT_FALSE(Text(page).contains(U("@Explorer_Email.js"))) << page;
    // GTEST_SKIP would mark the whole test as skipped and leave before the text explorer's check
    // below, so a missing node is only noted here.
    if (webtest::NodeBinary().isEmpty()) {
      std::cout << "[ skipped ] node is not installed: no syntax check of the written scripts\n";
    } else {
      for (const char *js : {"ZORV_Data/@Explorer_Engine.js", "ZORV_Data/@Explorer_Browser.js",
                             "ZORV_Data/@Explorer_Email.js", "Explorer.js"})
        EXPECT_EQ(webtest::NodeSyntaxError(out + "/" + js), QString()) << js;
    }
  }
  // A text explorer's site holds none of them.
  ASSERT_TRUE(site->Publish(Options(1, kWebsiteOptions::TextDots)));
  // The site is published over the script tree's, so this also shows that the earlier run's
  // scripts are gone from the folder.
  EXPECT_EQ(QDir(out + "/ZORV_Data").entryList({U("*.js")}, QDir::Files), QStringList());
}

TEST_P(ExplorerScriptsRun, AScriptThatCannotBeWrittenFailsTheRun)
{
  ASSERT_TRUE(site->Publish(Options(1)));
  // Taken after a good run, so there is an existing site that the failing runs could damage.
  const auto before = TreeState(out);
  for (const char *script : {"@Explorer_Engine.js", "@Explorer_Browser.js", "@Explorer_Email.js"}) {
    SCOPED_TRACE(script);
    zorvtest::MessageLog().clear();
    const QString name = U(script);
    // The seam is asked for each path and answers false for the chosen script only, which makes
    // that one write fail. The name is captured by value, so the stored function does not depend
    // on the loop's variable.
    kClassWebsite::SetWriteSeam([name](const QString &path) { return !path.endsWith(name); });
    kWebsiteOptions o = Options(1);
    // With another colour the new engine would differ from the published one. Using the same
    // options, a half-replaced site could look just like the old one and the comparison below
    // would miss it.
    o.Styles.HighlightBgScript = U("'red';");
    EXPECT_FALSE(site->Publish(o));
    // The seam is static and outlives this run, so it is cleared before the checks; left set, it
    // would make later runs and tests fail too.
    kClassWebsite::SetWriteSeam({});
    EXPECT_EQ(TreeState(out), before);
    // The log is emptied at the start of each pass, so the count covers this run's messages only.
    ASSERT_EQ(Boxes(MsgKind::Error), 1);
    EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(name));
  }
}

// "Aplicar novo tema" rewrites the engine with the new highlight colour.
class ExplorerScriptsTheme : public webtest::WebsiteRepository {};

TEST_P(ExplorerScriptsTheme, ANewThemeRewritesTheEngineWholeOrNotAtAll)
{
  // The theme is applied to a site that this same dialog has published, so the output folder, the
  // scope and the explorer type are set first and a full run is made before the theme is touched.
  TfrmExportWebsite dialog(session, scope, explorer, support, nullptr);
  ASSERT_TRUE(dialog.Publisher().SetOutputFolder(out));
  ASSERT_TRUE(dialog.SetScope(P, A, M3, 2));
  zorvtest::ShowForTest(dialog);
  dialog.rdbJavaTree->click();
  dialog.ckbExportObjProp->setChecked(false);
  dialog.actSaveExecute();
  ASSERT_TRUE(dialog.Publisher().LastRun().Ok);
  const QString engine = out + "/ZORV_Data/@Explorer_Engine.js";
  const QByteArray first = ReadAll(engine);
  ASSERT_TRUE(first.contains("var HIGHLIGHT_BG    = 'rgb('"));
  ASSERT_TRUE(dialog.actApplyTheme->isEnabled());

  // Calls the panel's clicked directly with the panel as its argument, which selects the theme
  // without a simulated mouse event.
  dialog.pnlTheme[2]->clicked(dialog.pnlTheme[2]);
  kWebStyleTexts texts;
  // The expected colour is worked out from the dialog's theme after the click, so the test holds
  // no colour numbers of its own.
  ASSERT_TRUE(MakeWebStyleTexts(dialog.Theme(), false, texts));
  dialog.actApplyTheme->trigger();
  const QByteArray second = ReadAll(engine);
  EXPECT_NE(second, first);
  EXPECT_TRUE(second.contains((U("var HIGHLIGHT_BG    = ") + texts.HighlightBgScript + U(";\n")).toUtf8()));
  // The exact match also rules out a byte-order mark and remains of the old text after the new
  // end.
  EXPECT_EQ(second, MakeExplorerEngineScript(texts.HighlightBgScript).toUtf8() + "\r\n");
  // Nothing of ours is left beside it.
  EXPECT_EQ(QDir(out + "/ZORV_Data").entryList(QDir::Files | QDir::Hidden).filter(U("Engine")).size(), 1);

  // An engine that cannot be written: an error box naming it, the sheets
  // written before it, the engine's place as it was.
  ASSERT_TRUE(QFile::remove(engine));
  // A folder with something in it now stands at the engine's path, so no file can be written there
  // or simply moved over it. This makes a real failure of the file system, without the write seam.
  ASSERT_TRUE(QDir().mkpath(engine + "/inside"));
  zorvtest::MessageLog().clear();
  dialog.pnlTheme[6]->clicked(dialog.pnlTheme[6]);
  // Called directly and not through the action, because trigger() hands back no result to check.
  EXPECT_FALSE(dialog.ApplyTheme());
  ASSERT_EQ(Boxes(MsgKind::Error), 1);
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(U("@Explorer_Engine.js")));
  // The inner folder is still there, so the failed attempt did not clear the path to make room.
  EXPECT_TRUE(QFileInfo(engine + "/inside").isDir());
  dialog.hide();
}

// The publishing tests run once for each database backend, the theme test with SQLite only.
// BackendName supplies the readable ending of each test's name.
INSTANTIATE_TEST_SUITE_P(Backends, ExplorerScriptsRun, testing::Values(webtest::Backend::Sqlite, webtest::Backend::MariaDb),
                         defaultrepo::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, ExplorerScriptsTheme, testing::Values(webtest::Backend::Sqlite),
                         defaultrepo::BackendName);

}  // namespace
