/*
 * Checks website publishing by running it and reading back the folder it leaves. The plain tests
 * call static helpers and folder setters without a database, while the parameterised ones run
 * Publish once per backend and inspect pages, SQL conditions, callbacks, message boxes and the
 * run's result. The site object keeps the outcome of its latest Publish, so questions such as
 * IsModelPublished answer for that run and the order of steps within a test matters. Failure cases
 * snapshot the output with TreeState first, because a failed run must leave it unchanged. The
 * message log, the write seam and the installation template outlive a single run, so tests clear
 * or restore them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "messageseam.h"
#include "ownedtemporaries.h"
#include "websitefixture.h"
#include "zodov_functions_text.h"

namespace {

using webtest::ReadAll;
using webtest::TreeState;
using webtest::WebsiteRepository;

using zorvtext::U;

// node's syntax check of a script; empty when it passes or node is missing.
QString ScriptSyntaxError(const QString &path, bool *skipped = nullptr)
{
  const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
  // An empty result alone cannot tell a passed check from one that never ran, so a caller that
  // cares passes this flag.
  if (skipped)
    *skipped = node.isEmpty();
  if (node.isEmpty())
    return QString();
  QProcess p;
  p.start(node, {QStringLiteral("--check"), path});
  // Returns false after 20 seconds, and also when the process could not be started, so both cases
  // give this same text.
  if (!p.waitForFinished(20000))
    return QStringLiteral("node did not finish");
  // On failure the text is node's own error output, which the comparing EXPECT_EQ then prints in
  // the test log.
  return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAllStandardError());
}

TEST(WebsiteNames, ZoomsPageIdsAndTables)
{
  // One row per choice of published zooms, with the zoom that links should open at.
  struct Zoom {
    bool z25, z50, z75, z100;
    int entry;
  };
  // The rows pin the order of preference 75, 50, 100, 25. With 25, 50 and 100 chosen the entry is
  // 50; with 25 and 100 it is 100. With nothing chosen it falls back to 75.
  for (const Zoom &z : {Zoom{true, true, true, true, 75}, Zoom{true, true, false, true, 50},
                        Zoom{true, false, false, true, 100}, Zoom{true, false, false, false, 25},
                        Zoom{false, false, false, false, 75}})
    EXPECT_EQ(kClassWebsite::GetEntryZoom(z.z25, z.z50, z.z75, z.z100), z.entry);
  EXPECT_EQ(kClassWebsite::GetZoomSuffix(25), U("_Z025"));
  EXPECT_EQ(kClassWebsite::GetZoomSuffix(50), U("_Z050"));
  EXPECT_EQ(kClassWebsite::GetZoomSuffix(100), U("_Z100"));
  // An unknown, zero or negative zoom takes the 75 suffix rather than failing.
  for (int other : {75, 0, 60, -1})
    EXPECT_EQ(kClassWebsite::GetZoomSuffix(other), U("_Z075"));

  // The braces go, while the prefix letter, the hyphens and the letter case stay.
  EXPECT_EQ(kClassWebsite::PageId(U("M{0A1B2C3D-0000-1111-2222-ABCDEFABCDEF}")),
            U("M0A1B2C3D-0000-1111-2222-ABCDEFABCDEF"));
  EXPECT_EQ(kClassWebsite::PageId(U("{0A1B2C3D-0000-1111-2222-ABCDEFABCDEF}")),
            U("0A1B2C3D-0000-1111-2222-ABCDEFABCDEF"));
  // An id that does not have the exact form gives an empty page id, which callers can treat as "no
  // page". The rows cover path characters, trailing text, a doubled prefix, a quote in place of a
  // digit and absent braces.
  for (const char *odd : {"M{../../etc/passwd}", "M{0A1B2C3D-0000-1111-2222-ABCDEFABCDEF}/x", "", "0",
                          "MM{0A1B2C3D-0000-1111-2222-ABCDEFABCDEF}", "M{0A1B2C3D-0000-1111-2222-ABCDEFABCDE'}",
                          "M0A1B2C3D-0000-1111-2222-ABCDEFABCDEF"})
    EXPECT_TRUE(kClassWebsite::PageId(U(odd)).isEmpty()) << odd;
  // The check answers as the pattern of the program's form does, a final
  // line feed (which the pattern's "$" allows) included.
  const QRegularExpression form(QStringLiteral(
      "^[A-Za-z]?\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
  // Mixes lower and upper case, so both halves of the hexadecimal class are exercised.
  const QString g = U("0a1b2c3d-0000-1111-2222-abcdefABCDEF");
  // Only near misses and edge hits: a non-ASCII letter as prefix, a non-ASCII digit, a second line
  // feed. The id ending in "-}" has the right 36 characters and four hyphens but in the wrong
  // places, so a check that merely counted them would accept it.
  const QStringList ids{U("m{") + g + U("}"), U("{") + g + U("}"), U("M{") + g + U("}\n"), U("M{") + g + U("}\n\n"),
        U("\nM{") + g + U("}"), U("M{") + g + U("} "), U("\u00E9{") + g + U("}"), U("1{") + g + U("}"),
        U("M{") + g, U("M") + g + U("}"), U("{0A1B2C3D_0000-1111-2222-ABCDEFABCDEF}"),
        U("{0A1B2C3D-0000-1111-2222-ABCDEFABCDEG}"), U("{0A1B2C3D-00001111-2222-ABCDEFABCDEF-}"),
        U("{0A1B2C3D-0000-1111-2222-ABCDEFABCDE\u0661}"), U("Z{0A1B2C3D-0000-1111-2222-ABCDEFABCDEF}")};
  for (const QString &id : ids) {
    QString expected;
    // The expected value comes from the pattern itself. For the id with one final line feed it is
    // the id without braces but with that line feed still at the end.
    if (form.match(id).hasMatch())
      expected = QString(id).remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    EXPECT_EQ(kClassWebsite::PageId(id), expected) << id.toStdString();
  }

  // Numbers are right-aligned to three characters, so 7 gets two leading blanks and 142 none.
  EXPECT_EQ(kClassWebsite::FormatModelTypeNumber(7), U("  7"));
  EXPECT_EQ(kClassWebsite::FormatModelTypeNumber(42), U(" 42"));
  EXPECT_EQ(kClassWebsite::FormatModelTypeNumber(142), U("142"));
  // A padding width that works out as zero or negative gives an empty string, so callers need not
  // guard a name that is longer than its column.
  EXPECT_EQ(kClassWebsite::MakeBlanks(0), QString());
  EXPECT_EQ(kClassWebsite::MakeBlanks(-3), QString());
  EXPECT_EQ(kClassWebsite::MakeBlanks(7), U("       "));
  // Hyphens go as well as braces, because in a script variable name a hyphen would be read as a
  // minus.
  EXPECT_EQ(kClassWebsite::MakeScriptVarName(U("M{0A-1B}")), U("M0A1B"));

  const QStringList explorer = kClassWebsite::ExplorerImageFileNames();
  ASSERT_EQ(explorer.size(), 95);
  // The position in the list is part of the contract: the open and close pictures of one model
  // type lie 41 entries apart here, at 13 and 54.
  EXPECT_EQ(explorer.at(13), U("Model_10_Open.png"));
  EXPECT_EQ(explorer.at(54), U("Model_10_Close.png"));
  EXPECT_EQ(explorer.last(), U("Model_250_Close.png"));
  QStringList all = explorer + kClassWebsite::ButtonFileNames();
  all.removeDuplicates();
  // The explorer list holds 95 names, so the buttons add five that it lacks. The total of 100 is
  // the number of pictures expected in an image folder by the later tests.
  EXPECT_EQ(all.size(), 100);
}

// Covers the folder setters, which normalise and validate paths, the template counts that decide
// what may be copied, and the filling of an installation template. None of this needs a database,
// so the session is built on a query that is never opened.
TEST(WebsiteFolders, SettersCountsAndInstallTemplate)
{
  kAdoQuery none;
  webtest::Session session(none);
  webtest::ScopeHost scope;
  webtest::Explorer explorer;
  webtest::Support support;
  kClassWebsite site(session, scope, explorer, support);
  const QString t = zorvtest::MakeTempDir("tpl");
  ASSERT_TRUE(site.SetOutputFolder(t + "/out/"));
  // Taken as a copy, so that it still holds the first result after the folder is set again without
  // the final slash.
  const _WebsiteDir slash = site.OutputDir();
  ASSERT_TRUE(site.SetOutputFolder(t + "/out"));
  EXPECT_EQ(site.OutputDir().Root, slash.Root);
  EXPECT_EQ(site.OutputDir().Root, t + "/out/");
  EXPECT_EQ(site.OutputDir().Styles, t + "/out/ZORV_Styles/");
  EXPECT_EQ(site.OutputDir().Images, t + "/out/ZORV_Images/");
  EXPECT_EQ(site.OutputDir().Data, t + "/out/ZORV_Data/");
  // The root folder and a relative name are refused, and a refused call must leave the folder set
  // before it in force, as the check of Root below shows.
  EXPECT_FALSE(site.SetOutputFolder("/"));
  EXPECT_FALSE(site.SetTemplateFolder("x"));
  EXPECT_EQ(site.OutputDir().Root, t + "/out/");

  // A template holding only the text explorer's sheet counts no sheet.
  ASSERT_TRUE(QDir().mkpath(t + "/tpl/ZORV_Styles"));
  // Opening for writing creates an empty file, and the temporary closes it at the end of the
  // statement. The counts need names only, not contents.
  QFile(t + "/tpl/ZORV_Styles/Style_Explorer_Hmtl.css").open(QIODevice::WriteOnly);
  ASSERT_TRUE(site.SetTemplateFolder(t + "/tpl"));
  EXPECT_EQ(site.TemplateCounts().Styles, 0);
  EXPECT_FALSE(site.TemplateCounts().CopyCssEnabled());
  for (const char *f : {"Index.html", "Welcome.html", "ZORV_Styles/Style_Model.css", "ZORV_Styles/Style_Logo.png"})
    QFile(t + "/tpl/" + f).open(QIODevice::WriteOnly);
  // The folder is set again after the files were added, before the counts are read. The expected
  // sums are two pages, one style sheet (the text explorer's sheet still does not count), one logo
  // and no icon.
  ASSERT_TRUE(site.SetTemplateFolder(t + "/tpl/"));
  const kWebsiteTemplateCounts c = site.TemplateCounts();
  EXPECT_EQ(c.Pages, 2);
  EXPECT_EQ(c.Styles, 1);
  EXPECT_EQ(c.Logo, 1);
  EXPECT_EQ(c.Icon, 0);
  EXPECT_TRUE(c.CopyHtmlEnabled() && c.CopyCssEnabled() && c.ShowLogoEnabled());
  // A template folder that does not exist is accepted and simply offers nothing to copy, unlike
  // the malformed paths above.
  ASSERT_TRUE(site.SetTemplateFolder(t + "/missing"));
  EXPECT_EQ(site.TemplateCounts().Pages + site.TemplateCounts().Styles, 0);

  // The installation template is filled where files are missing, and a
  // changed file stays.
  const QString install = t + "/install/";
  ASSERT_TRUE(QDir().mkpath(install + "ZORV_Images"));
  {
    // The inner block closes the file, so its content is on disk before the fill runs and before
    // it is read back.
    QFile own(install + "ZORV_Images/Button_Back.png");
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("mine");
  }
  ASSERT_TRUE(kClassWebsite::FillInstallTemplate(install));
  EXPECT_EQ(ReadAll(install + "ZORV_Images/Button_Back.png"), QByteArray("mine"));
  // The user's own picture is one of the 100, so the fill added the other 99 and wrote none of
  // them twice.
  EXPECT_EQ(QDir(install + "ZORV_Images").entryList(QDir::Files).size(), 100);
  QImage glyph(install + "ZORV_Images/Explorer_Node_Plus1.png");
  EXPECT_EQ(glyph.size(), QSize(16, 22));
  // A null image would mean that the file is absent or cannot be decoded, so this proves more than
  // existence would.
  EXPECT_FALSE(QImage(install + "ZORV_Images/Model_20_Open.png").isNull());
  EXPECT_FALSE(QImage(install + "ZORV_Styles/Style_Icon.png").isNull());
  EXPECT_FALSE(QImage(install + "ZORV_Styles/Style_Logo.png").isNull());
}

// Runs Publish for each scope and compares the remembered id lists, then turns those lists into an
// SQL condition. The condition checks depend on which Publish ran last.
TEST_P(WebsiteRepository, ScopeListsAndConditions)
{
  // The path holds the ancestors and the model itself, scopeIds the other published models. The
  // leaves flag is compared for scope 2 only.
  struct Case {
    int scope;
    QString group, model;
    QStringList path, scopeIds;
    bool leaves;
  };
  // Scope 1 takes the whole project and scope 2 a group plus what its models lead to, which is why
  // group A brings in M6 and M7 of group B and leaves the group. Scope 3 is one model with its
  // ancestors, nearest parent first and the model last, and scope 4 adds its sub-levels.
  const QList<Case> cases{
      {1, QString(), QString(), {}, {M1, M2, M3, M4, M5, M6, M7}, false},
      {2, A, QString(), {}, {M1, M2, M3, M4, M5, M6, M7}, true},
      {2, B, QString(), {}, {M6, M7}, false},
      {3, A, M3, {M2, M1, M3}, {}, false},
      {4, A, M3, {M2, M1, M3}, {M4}, false},
  };
  for (const Case &c : cases) {
    kWebsiteOptions o = Options(c.scope);
    o.GroupID = c.group;
    o.ModelID = c.model;
    ASSERT_TRUE(site->Publish(o)) << c.scope;
    EXPECT_EQ(site->ModelPathIds(), c.path) << c.scope;
    // The path is compared in order, but the scope list is sorted on both sides because its order
    // is not part of what is tested.
    QStringList got = site->ScopeModelIds(), want = c.scopeIds;
    got.sort();
    want.sort();
    EXPECT_EQ(got, want) << c.scope;
    if (c.scope == 2) {
      EXPECT_EQ(site->ScopeLeavesGroup(), c.leaves) << c.group.toStdString();
    }
    // The ids are asked for in lower case to show that membership ignores case. A model counts as
    // published when it is in either list.
    for (const QString &m : {M1, M2, M3, M4, M5, M6, M7})
      EXPECT_EQ(site->IsModelPublished(m.toLower()), c.path.contains(m) || c.scopeIds.contains(m))
          << c.scope << " " << m.toStdString();
  }
  // Conditions: both lists, one id, none.
  QString condition;
  QVariantList values;
  // Answers for the last case of the loop, scope 4 on M3: three path ids followed by one scope id,
  // hence four placeholders bound in that order.
  ASSERT_TRUE(site->MakeModelScopeCondition(condition, values));
  EXPECT_EQ(condition, U("ModelID IN (?,?,?,?)"));
  EXPECT_EQ(values, (QVariantList{M2, M1, M3, M4}));
  kWebsiteOptions o = Options(3);
  // M1 has no parent, so its path is M1 alone and the condition becomes a plain equality.
  o.ModelID = M1;
  ASSERT_TRUE(site->Publish(o));
  ASSERT_TRUE(site->MakeModelScopeCondition(condition, values));
  EXPECT_EQ(condition, U("ModelID = ?"));
  EXPECT_EQ(values, QVariantList{M1});
  // A group without models has nothing to select. The call then returns false and clears both
  // outputs, which still held the values of the previous question, so a caller must test the
  // result before it puts the text after WHERE.
  const QString empty = webtest::NewId("G");
  ASSERT_TRUE(DbCreateGroupRow(repo.query, empty, "Vazio", P, QString(), "u", "m"));
  // The database row and the explorer snapshot are separate, so a group made during a test has to
  // be added to both.
  explorer.snap.Add(empty, "Vazio", 0);
  o = Options(2);
  o.GroupID = empty;
  ASSERT_TRUE(site->Publish(o));
  EXPECT_FALSE(site->MakeModelScopeCondition(condition, values));
  EXPECT_TRUE(condition.isEmpty() && values.isEmpty());
  EXPECT_FALSE(site->ScopeLeavesGroup());
  // The condition binds what it names and is valid SQL on this database.
  o = Options(4);
  ASSERT_TRUE(site->Publish(o));
  ASSERT_TRUE(site->MakeModelScopeCondition(condition, values));
  // Runs the text as real SQL with its values, which catches a mismatch between placeholders and
  // bindings that comparing strings would miss.
  ASSERT_TRUE(SqlOpenQuery(repo.query, "SELECT COUNT(*) FROM dbModel WHERE " + condition, values));
  EXPECT_EQ(repo.query.Field(0).toInt(), 4);
  repo.query.Close();
}

// Publishes the whole project as a script tree and compares files, page markup and the generated
// script almost character by character, since column padding and line endings are part of the
// expected text.
TEST_P(WebsiteRepository, ProjectWithScriptTree)
{
  // Two top models whose names are 57 and 50 characters long.
  const QString m8 = webtest::NewId("M"), m9 = webtest::NewId("M");
  // The lengths are chosen around the 64-column limit: the bold tags add 7 characters, so 57 fills
  // the column exactly and 50 leaves 7 blanks.
  Model(m8, B, QString(57, 'x'), "0", 1, 40);
  Model(m9, B, QString(50, 'y'), "0", 1, 40);
  const int b = explorer.snap.Find(B);
  explorer.snap.Add(m8, QString(57, 'x'), b);
  explorer.snap.Add(m9, QString(50, 'y'), b);
  kWebsiteOptions o = Options(1);
  // With this set, the script starts with a byte order mark and accented letters appear as they
  // are; the ANSI test covers the other setting.
  o.Utf8 = true;
  o.ShowLogo = true;
  QStringList progress;
  int barShown = 0;
  kWebsiteCallbacks cb;
  cb.Progress = [&](const QString &m, int) { progress.append(m); };
  // Counts shows against hides, so a final zero means that the bar was not left visible.
  cb.ShowBar = [&](bool v) { barShown += v ? 1 : -1; };
  ASSERT_TRUE(site->Publish(o, cb));
  EXPECT_EQ(Boxes(MsgKind::Error), 0);
  EXPECT_EQ(progress.first(), U("    Iniciando publicação de website"));
  EXPECT_EQ(progress.last(), U("    Publicação do website concluída"));
  EXPECT_EQ(barShown, 0);

  for (const char *f : {"Index.html", "Welcome.html", "Explorer.html", "Explorer.js", "ZORV_Styles/Style_Model.css",
                        "ZORV_Styles/Style_Object.css", "ZORV_Styles/Style_Explorer.css",
                        "ZORV_Styles/Style_Logo.png", "ZORV_Styles/Style_Icon.png"})
    EXPECT_TRUE(QFileInfo(out + "/" + f).isFile()) << f;
  // This sheet belongs to the text explorers, so a script tree site must not carry it.
  EXPECT_FALSE(QFileInfo::exists(out + "/ZORV_Styles/Style_Explorer_Hmtl.css"));
  EXPECT_EQ(QDir(out + "/ZORV_Images").entryList(QDir::Files).size(), 100);
  EXPECT_TRUE(QDir(out + "/ZORV_Data").exists());
  // Nothing of ours is left in the output.
  EXPECT_EQ(QDir(out).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot).size(), 7);

  const QString index = Text("Index.html");
  EXPECT_TRUE(index.contains(U("<iframe src=\"Explorer.html\" name=\"FRAME_EXPLORER\">")));
  EXPECT_TRUE(index.contains(U("href=\"./ZORV_Styles/Style_Icon.png\"")));

  const QString page = Text("Explorer.html");
  EXPECT_TRUE(page.contains(U("  <a href=\"http://www.zorv.com.br\" title=\"ZORV Website\" target=\"_blank\" "
                              "rel=\"noopener noreferrer\"> <img src=\"./ZORV_Styles/Style_Logo.png\"; "
                              "width=\"auto\"; height=\"36px\"; style=\"position:fixed; top:2px; right:4px; "
                              "border:none; background-color:#FFFFFF; border-radius:4px;\"/></a>\n")));
  EXPECT_TRUE(page.contains(U("  <script src=\"./ZORV_Data/@Explorer_Engine.js\"> </script>\n")));
  EXPECT_TRUE(page.contains(U("  <script> initializeDocument() </script>\n  <noscript> Para utilizar o Process "
                              "Explorer por favor habilite o JavaScript de seu navegador </noscript>\n")));

  const QByteArray bytes = ReadAll(out + "/Explorer.js");
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  // Skips the three bytes of the byte order mark, so that the text comparison starts at the first
  // real character.
  const QString js = QString::fromUtf8(bytes.mid(3));
  const QString star = QString(98, '*');
  // Comment rulers are filled to 100 columns: "//PROJECT" is 9 characters plus 91 stars, "//GROUP"
  // 7 plus 93. "group" is padded by 28 to 33, the width of a variable made of M and 32 hexadecimal
  // digits. The folder name is padded to 64 counting entities but with \x3C as one character: 3 +
  // 16 + 4 is 23, hence 41 blanks.
  EXPECT_TRUE(js.startsWith(U("HIGHLIGHT    = 1;\nUSETEXTLINKS = 1;\nSTARTALLOPEN = 0;\n"
                              "PATH_ICONS   = './ZORV_Images/';\nPATH_LINKS   = './ZORV_Data/';\n\r\n"
                              "//PROJECT") +
                            QString(91, '*') + U("\n  foldersTree = GetFolder('\\x3Cb>Projeto &quot;Exemplo&quot;"
                                                 "\\x3C/b>', 'Welcome.html');\n"
                                                 "  foldersTree.treeID = 'Frameset';\n//") +
                            star + U("\n\r\n\n//GROUP") + QString(93, '*') +
                            U("\n  group   = AddGroup(foldersTree, GetFolder('\\x3Cb>Grupo A\\x3C/b>', "
                              "'Welcome.html'), true);\n//") +
                            star + U("\n  ") + kClassWebsite::MakeScriptVarName(M1) + U(" = \n    AddModel( 20, group") +
                            QString(28, ' ') + U(", GetFolder('\\x3Cb>Caixa d&#39;Água\\x3C/b>'") + QString(41, ' ') +
                            U(", PATH_LINKS+'") + Page(M1) + U("'), true);//LEVEL-ONE-MODEL") + QString(18, '*') +
                            U("\n"))) << js.left(900).toStdString();
  // Below: the parent's variable, the escaped names, no variable line for a leaf.
  EXPECT_TRUE(js.contains(U("    AddModel( 20, ") + kClassWebsite::MakeScriptVarName(M1) +
                          U(", GetFolder('Sub \\\\ nível &lt;/script&gt;'")));
  // The line separator is written as an escape because older script engines treat a raw one inside
  // a string as a line end. The emoji lies beyond 16 bits and so becomes a surrogate pair.
  EXPECT_TRUE(js.contains(U("    AddModel( 21, ") + kClassWebsite::MakeScriptVarName(M3) +
                          U(", GetFolder('Quarto \\u2028 nível \\uD83D\\uDE00'")));
  EXPECT_FALSE(js.contains(kClassWebsite::MakeScriptVarName(M4) + U(" = ")));
  // The last argument says whether the model has sub-models, which is false for M4 and true for M1
  // above.
  EXPECT_TRUE(js.contains(Page(M4) + U("'), false);\n")));
  // 64-column alignment: none after a 57-character name, 7 after a 50-character one.
  EXPECT_TRUE(js.contains(U("GetFolder('\\x3Cb>") + QString(57, 'x') + U("\\x3C/b>', PATH_LINKS+'")));
  EXPECT_TRUE(js.contains(U("GetFolder('\\x3Cb>") + QString(50, 'y') + U("\\x3C/b>'") + QString(7, ' ') +
                          U(", PATH_LINKS+'")));
  // M2's name contains a closing script tag. Its "<" becomes an entity and the markup's own "<" is
  // written as \x3C, so the sequence never appears literally.
  EXPECT_FALSE(js.contains(U("</script")));
  bool skipped = false;
  EXPECT_EQ(ScriptSyntaxError(out + "/Explorer.js", &skipped), QString());
  if (skipped)
    std::cout << "[ skipped ] node is not installed: no syntax check of Explorer.js\n";
}

// Checks that a single-model scope writes each ancestor and nothing beside them, that links follow
// the entry zoom, and that the depth of the tree has no fixed limit.
TEST_P(WebsiteRepository, DeepModelScopesWriteAncestorsAndSubtree)
{
  kWebsiteOptions o = Options(3);
  o.ModelID = M4;  // tree level 5
  ASSERT_TRUE(site->Publish(o));
  QString js = Text("Explorer.js");
  for (const QString &m : {M1, M2, M3, M4})
    EXPECT_TRUE(js.contains(Page(m))) << m.toStdString();
  EXPECT_FALSE(js.contains(Page(M5)));
  EXPECT_FALSE(js.contains(U("Grupo B")));
  // A child's AddModel call names its parent's variable, so the parent's line has to come first
  // when the script runs from top to bottom.
  EXPECT_LT(js.indexOf(Page(M1)), js.indexOf(Page(M2)));
  EXPECT_LT(js.indexOf(Page(M3)), js.indexOf(Page(M4)));

  o = Options(4);  // M3 with its sub-level, opened at 100 %
  o.Zoom75 = false;
  // With 75 off, the preference order makes 100 the entry zoom even though 25 is chosen as well,
  // so no link may still carry the 75 suffix.
  o.Zoom25 = o.Zoom100 = true;
  ASSERT_TRUE(site->Publish(o));
  js = Text("Explorer.js");
  EXPECT_EQ(js.count(U("_Z075.HTML")), 0);
  EXPECT_TRUE(js.contains(kClassWebsite::PageId(M4) + U("_Z100.HTML'), false);")));
  o.Zoom100 = false;
  o.Zoom75 = true;
  ASSERT_TRUE(site->Publish(o));
  js = Text("Explorer.js");
  EXPECT_TRUE(js.contains(Page(M4) + U("'), false);")));
  EXPECT_TRUE(js.contains(Page(M3) + U("'), true);")));
  EXPECT_EQ(ScriptSyntaxError(out + "/Explorer.js"), QString());

  // Ancestors deeper than the old caps of 40 and 50 are all written.
  QString parent = M4;
  int node = explorer.snap.Find(M4);
  QString deepest;
  // Levels 5 to 60 add 56 models in one chain below M1 to M4, which makes 60. The parent id feeds
  // the database and the node index feeds the snapshot, and both must move down together.
  for (int level = 5; level <= 60; ++level) {
    const QString id = webtest::NewId("M");
    Model(id, A, QStringLiteral("Nível %1").arg(level), parent, level, 20);
    node = explorer.snap.Add(id, QStringLiteral("Nível %1").arg(level), node);
    parent = deepest = id;
  }
  o = Options(3, kWebsiteOptions::TextDots);
  o.ModelID = deepest;
  ASSERT_TRUE(site->Publish(o));
  const QString dots = Text("Explorer_Html.html");
  EXPECT_TRUE(dots.contains(Page(M1)));
  // One link per model of the chain, so a path cut short at some depth would show as a smaller
  // number.
  EXPECT_EQ(dots.count(U("<a href='./ZORV_Data/")), 60);
  o.ExplorerKind = kWebsiteOptions::ScriptTree;
  ASSERT_TRUE(site->Publish(o));
  EXPECT_EQ(Text("Explorer.js").count(U("AddModel(")), 60);
}

// Covers the two text explorers, which share one output page: one groups models under level
// headings, the other marks depth with dots.
TEST_P(WebsiteRepository, TextExplorersByLevelsAndDots)
{
  kWebsiteOptions o = Options(2, kWebsiteOptions::TextLevels);
  o.Utf8 = true;
  QList<int> positions;
  kWebsiteCallbacks cb;
  cb.Progress = [&](const QString &m, int p) {
    // Other steps report progress too, so the filter keeps just the positions of the index step.
    if (m.contains(U("Escrevendo índice")))
      positions.append(p);
  };
  ASSERT_TRUE(site->Publish(o, cb));
  // Seven published models: 20 * (i + 1) div 7.
  EXPECT_EQ(positions, (QList<int>{2, 5, 8, 11, 14, 17, 20}));
  const QString levels = Text("Explorer_Html.html");
  EXPECT_TRUE(levels.contains(U("\n<h1>Grupo A</h1>\n\n<h2>Modelos de nível 1</h2>\n  <a href='./ZORV_Data/") +
                              Page(M1) + U("' title='Processo detalhado' target='FRAME_PROCESS'>  "
                                           "<h3>Caixa d&#39;Água</h3> </a>\n")));
  EXPECT_TRUE(levels.contains(U("<h2>Modelos de nível 2</h2>")));
  // Group B (reached through the object) starts again with its own level 1.
  EXPECT_TRUE(levels.contains(U("\n<h1>Grupo B</h1>\n\n<h2>Modelos de nível 1</h2>\n")));
  // HTML text needs no doubled backslash, unlike the script strings, while the angle brackets
  // become entities in both.
  EXPECT_TRUE(levels.contains(U("<h3>Sub \\ nível &lt;/script&gt;</h3>")));
  EXPECT_FALSE(levels.contains(U("href='/")));
  EXPECT_TRUE(QFileInfo(out + "/ZORV_Styles/Style_Explorer_Hmtl.css").isFile());
  EXPECT_FALSE(QFileInfo::exists(out + "/Explorer.js"));

  o = Options(1, kWebsiteOptions::TextDots);
  o.Utf8 = true;
  scope.filter.hidden = {M2};  // a hidden model in the middle
  ASSERT_TRUE(site->Publish(o));
  const QString dots = Text("Explorer_Html.html");
  // Dots show the real tree level minus one, and hiding the parent does not shift it: M3 at level
  // 3 keeps two dots, M4 at level 4 three. M1 gets a second-level heading, while both deeper
  // models share the third-level one.
  EXPECT_TRUE(dots.contains(U("<h1>Grupo A</h1>\n<a href='./ZORV_Data/") + Page(M1) +
                            U("' target='FRAME_PROCESS'> <h2>&nbspCaixa d&#39;Água</h2> </a>\n<a href='./ZORV_Data/") +
                            Page(M3) + U("' target='FRAME_PROCESS'> <h3>&nbsp&bull;&bull;&nbspTerceiro nível</h3> </a>\n")));
  EXPECT_TRUE(dots.contains(U("<h3>&nbsp&bull;&bull;&bull;&nbspQuarto")));
  EXPECT_FALSE(dots.contains(U("Sub \\")));
  EXPECT_FALSE(dots.contains(Page(M2)));
  EXPECT_FALSE(site->IsModelPublished(M2));
  EXPECT_TRUE(site->IsModelPublished(M3));
  EXPECT_TRUE(QFileInfo(out + "/Explorer_Html.html").isFile());
  EXPECT_FALSE(QFileInfo::exists(out + "/Explorer.html"));
  // The hidden model is named nowhere, nor in a script tree.
  o.ExplorerKind = kWebsiteOptions::ScriptTree;
  ASSERT_TRUE(site->Publish(o));
  EXPECT_FALSE(Text("Explorer.js").contains(U("Sub \\\\")));
  // M3 appears in the dotted list but drops out here: its call would need the variable of its
  // parent M2, which is hidden and therefore writes none.
  EXPECT_FALSE(Text("Explorer.js").contains(Page(M3)));
  EXPECT_EQ(ScriptSyntaxError(out + "/Explorer.js"), QString());
}

// Publishes a model with 2,000 sub-levels and checks that the query for the model list does not
// grow with the scope.
TEST_P(WebsiteRepository, LargeScopeListsWithoutAnIdList)
{
  // 2,000 sub-levels under one model.
  QStringList ids;
  const int top = explorer.snap.Find(M5);
  // All inserts share one transaction rather than committing row by row, and a failed insert
  // returns false, which fails the assertion.
  ASSERT_TRUE(SqlInTransaction(repo.query, [&] {
    for (int i = 0; i < 2000; ++i) {
      const QString id = webtest::NewId("M");
      // Padding with zeros to four digits makes name order equal number order; unpadded, "Sub 10"
      // would sort before "Sub 2".
      const QString name = QStringLiteral("Sub %1").arg(i, 4, 10, QLatin1Char('0'));
      if (!DbCreateModelRow(repo.query, id, A, M5, name, 20, 2, QString(), "u", "m"))
        return false;
      explorer.snap.Add(id, name, top);
      ids.append(id);
    }
    return true;
  }));
  kWebsiteOptions o = Options(4, kWebsiteOptions::TextLevels);
  o.ModelID = M5;
  ASSERT_TRUE(site->Publish(o));
  QVariantList values;
  const QString sql = site->MakeModelListSql(values);
  EXPECT_FALSE(sql.contains(U(" IN ")));
  // One bound value serves the whole scope. An id list would need 2,001 placeholders, and
  // databases limit how many a statement may have.
  EXPECT_EQ(values.size(), 1);
  const QString levels = Text("Explorer_Html.html");
  // The 2,000 sub-levels plus M5 itself.
  EXPECT_EQ(levels.count(U("<h3>")), 2001);
  EXPECT_LT(levels.indexOf(U("Modelo solto")), levels.indexOf(U("Sub 0000")));
  EXPECT_LT(levels.indexOf(U("Sub 0000")), levels.indexOf(U("Sub 1999")));
  EXPECT_FALSE(levels.contains(U("Caixa")));
}

// Sets up an output folder full of leftovers and then publishes over it. It pins what a run
// replaces, what it keeps, how links are treated, and which abandoned stage folders it may recover
// and delete.
TEST_P(WebsiteRepository, StagedRunKeepsWhatTheSiteDoesNotWriteAndTakesBackOnlyEndedRunsStages)
{
  // An earlier site with pages, a link folder, a hidden file, a sub-folder
  // of the user, a link pointing outside, and a leftover folder of ours.
  const QString outside = zorvtest::MakeTempDir("outside");
  QFile(outside + "/precious.txt").open(QIODevice::WriteOnly);
  ASSERT_TRUE(QDir().mkpath(out + "/ZORV_Data/Link/docs"));
  ASSERT_TRUE(QDir().mkpath(out + "/ZORV_Data/mine"));
  // The leftover of a run of this machine was killed while it moved what the
  // data folder keeps. A live run's stage, another machine's (a shared
  // folder) and an earlier version's, which named no owner, are not ours to
  // take back.
  const qint64 gone = zorvtest::EndedProcessId();
  ASSERT_NE(gone, 0);
  QProcess alive;
  // A real process supplies an id that is certainly running, so the stage marked with it has a
  // living owner for the whole run.
  alive.start("sleep", {"30"});
  ASSERT_TRUE(alive.waitForStarted());
  const QString dead = "/.zorv-website-stage" + OwnedTemporaryMark(gone) + "dEad01";
  // The second name reuses the ended process id under another machine's mark, so judging by the
  // process id alone would wrongly take that folder.
  const QStringList others = {"/.zorv-website-stage" + OwnedTemporaryMark(alive.processId()) + "live01",
                              "/.zorv-website-stage.zorv-0badc0de-" + QString::number(gone) + "-other1",
                              "/.zorv-website-stage-dead"};
  // All stages get the same content, so only the owner mark in the name can explain why they are
  // treated differently.
  for (const QString &stage : QStringList{dead} + others) {
    ASSERT_TRUE(QDir().mkpath(out + stage + "/ZORV_Data/theirs"));
    QFile(out + stage + "/ZORV_Data/.moved").open(QIODevice::WriteOnly);
    QFile(out + stage + "/ZORV_Data/NEW.HTML").open(QIODevice::WriteOnly);
  }
  // After the run the old page, the link folder and the text explorer page must be gone, since the
  // site is now a script tree. The hidden file, the user's sub-folder and the notes must remain.
  for (const char *f : {"ZORV_Data/OLD.HTML", "ZORV_Data/.hidden", "ZORV_Data/Link/docs/a.pdf",
                        "ZORV_Data/mine/keep.txt", "Explorer_Html.html", "Notes.txt"}) {
    QFile file(out + "/" + f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << f;
    file.write("old");
  }
  // Deleting the link folder must remove this link without following it, or the file outside would
  // be lost.
  ASSERT_TRUE(QFile::link(outside, out + "/ZORV_Data/Link/outside"));
  ASSERT_TRUE(QFile::link(outside + "/precious.txt", out + "/ZORV_Data/linked.txt"));
  {
    QFile w(out + "/Welcome.html");
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
    w.write("my own welcome");
  }
  // A template with its own welcome page, copied on request.
  const QString tpl = zorvtest::MakeTempDir("tpl");
  {
    QFile w(tpl + "/Welcome.html");
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
    w.write("template welcome");
  }
  kWebsiteOptions o = Options(1);
  o.TemplateFolder = tpl;
  o.CopyHtml = true;
  ASSERT_TRUE(site->Publish(o));
  EXPECT_EQ(ReadAll(out + "/Welcome.html"), QByteArray("template welcome"));
  EXPECT_EQ(ReadAll(out + "/Notes.txt"), QByteArray("old"));
  EXPECT_FALSE(QFileInfo::exists(out + "/Explorer_Html.html"));
  EXPECT_FALSE(QFileInfo::exists(out + "/ZORV_Data/OLD.HTML"));
  EXPECT_FALSE(QFileInfo::exists(out + "/ZORV_Data/Link"));
  // Asks about the link itself, because an existence check follows a link to its target and would
  // not tell whether the link was removed.
  EXPECT_FALSE(QFileInfo(out + "/ZORV_Data/linked.txt").isSymLink());
  EXPECT_EQ(ReadAll(out + "/ZORV_Data/.hidden"), QByteArray("old"));
  EXPECT_EQ(ReadAll(out + "/ZORV_Data/mine/keep.txt"), QByteArray("old"));
  EXPECT_TRUE(QFileInfo::exists(outside + "/precious.txt"));
  EXPECT_FALSE(QFileInfo::exists(out + dead));
  // Besides sparing the other owners' folders, the exact list shows that the dead stage and this
  // run's own stage are both gone.
  QStringList wanted;
  for (const QString &stage : others) {
    EXPECT_TRUE(QFileInfo(out + stage + "/ZORV_Data/NEW.HTML").isFile()) << stage.toStdString();
    wanted << stage.mid(1);
  }
  wanted.sort();
  EXPECT_EQ(QDir(out).entryList({".zorv-website-stage*"}, QDir::Dirs | QDir::Hidden, QDir::Name), wanted);
  // Stopped only after the folder checks, because the owner had to be alive while Publish judged
  // its stage.
  alive.kill();
  alive.waitForFinished();
  // The sub-folder and the hidden file are things the data folder keeps, so they return from the
  // dead stage. The page in it was that run's unfinished product and is dropped.
  EXPECT_TRUE(QFileInfo(out + "/ZORV_Data/theirs").isDir());
  EXPECT_TRUE(QFileInfo(out + "/ZORV_Data/.moved").isFile());
  EXPECT_FALSE(QFileInfo::exists(out + "/ZORV_Data/NEW.HTML"));

  // Copies off: an existing welcome page is deleted and written anew; with
  // them on and no template page, it stays byte for byte.
  {
    QFile w(out + "/Welcome.html");
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
    w.write("kept?");
  }
  o.TemplateFolder = zorvtest::MakeTempDir("emptytpl");
  ASSERT_TRUE(site->Publish(o));
  EXPECT_EQ(ReadAll(out + "/Welcome.html"), QByteArray("kept?"));
  o.CopyHtml = false;
  ASSERT_TRUE(site->Publish(o));
  EXPECT_TRUE(Text("Welcome.html").contains(U("Style_Logo.png</b> da subpasta")));
  EXPECT_TRUE(Text("Welcome.html").contains(U("<div class=\"Titlebar_Welcome\" > Website de processos da sua "
                                              "empresa </div>")));
}

// Makes Publish fail at different stages and compares the whole output tree with its earlier state
// each time. The connection is closed last, because nothing after that could use the database.
TEST_P(WebsiteRepository, FailuresLeaveTheOutputAsItWas)
{
  ASSERT_TRUE(site->Publish(Options(1)));
  {
    // Puts a file that the data folder keeps into the baseline, so the comparison also notices one
    // that a failed run moved and did not bring back.
    QFile w(out + "/ZORV_Data/.hidden");
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
  }
  const auto before = TreeState(out);
  ASSERT_FALSE(before.isEmpty());

  // A full disk for one page.
  zorvtest::MessageLog().clear();
  // Returning false makes the write of that one path fail while other files are written normally.
  kClassWebsite::SetWriteSeam([](const QString &path) { return !path.endsWith(U("Explorer_Html.html")); });
  EXPECT_FALSE(site->Publish(Options(1, kWebsiteOptions::TextDots)));
  // The seam is static and would fail later runs too, so it is cleared before any assertion that
  // could end the test.
  kClassWebsite::SetWriteSeam({});
  EXPECT_EQ(TreeState(out), before);
  ASSERT_EQ(Boxes(MsgKind::Error), 1);
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(U("Explorer_Html.html")));
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(U("Falhas encontradas: 1")));
  EXPECT_FALSE(site->LastRun().Ok);

  // A folder where a file goes: the move-in fails half-way and is undone.
  ASSERT_TRUE(QDir().mkpath(out + "/Explorer_Html.html/inside"));
  const auto blocked = TreeState(out);
  zorvtest::MessageLog().clear();
  EXPECT_FALSE(site->Publish(Options(1, kWebsiteOptions::TextLevels)));
  EXPECT_EQ(TreeState(out), blocked);
  EXPECT_EQ(Boxes(MsgKind::Error), 1);
  // Brings the tree back to the first baseline, which the following checks compare with again.
  QDir(out + "/Explorer_Html.html").removeRecursively();

  // Stopped by the user: nothing changes, no box.
  zorvtest::MessageLog().clear();
  kWebsiteCallbacks cb;
  cb.StopRequested = [] { return true; };
  EXPECT_FALSE(site->Publish(Options(1, kWebsiteOptions::TextLevels), cb));
  EXPECT_TRUE(site->LastRun().Stopped);
  EXPECT_EQ(TreeState(out), before);
  EXPECT_EQ(Boxes(MsgKind::Error), 0);

  // The output is a file; the output is the template.
  const QString file = zorvtest::MakeTempDir("file") + "/plain";
  QFile(file).open(QIODevice::WriteOnly);
  kWebsiteOptions o = Options(1);
  o.OutputFolder = file;
  EXPECT_FALSE(site->Publish(o));
  // The folder error has one fixed text, so the whole message is compared rather than a part of
  // it.
  EXPECT_EQ(zorvtest::MessageLog().last().text, kClassWebsite::TextFolderError);
  EXPECT_EQ(ReadAll(file), QByteArray());
  o = Options(1);
  o.OutputFolder = kClassWebsite::InstallTemplateFolder();
  const auto install = TreeState(o.OutputFolder);
  EXPECT_FALSE(site->Publish(o));
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(U("pasta de modelo")));
  EXPECT_EQ(TreeState(o.OutputFolder), install);
  o = Options(1);
  // The final slash spells the output folder differently, and the run must still see that template
  // and output are the same folder.
  o.TemplateFolder = out + "/";
  EXPECT_FALSE(site->Publish(o));
  EXPECT_EQ(TreeState(out), before);

  // A project deleted meanwhile; a lost connection.
  ASSERT_EQ(SqlExecute(repo.query, "DELETE FROM dbModel WHERE GroupID IN (?, ?)", {A, B}), 7);
  ASSERT_EQ(SqlExecute(repo.query, "DELETE FROM dbObjectOcc WHERE ModelID = ?", {M2}), 1);
  ASSERT_GE(SqlExecute(repo.query, "DELETE FROM dbGroup WHERE DatabaseID = ?", {P}), 2);
  ASSERT_EQ(SqlExecute(repo.query, "DELETE FROM dbDatabase WHERE DatabaseID = ?", {P}), 1);
  zorvtest::MessageLog().clear();
  EXPECT_FALSE(site->Publish(Options(1)));
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(U("não existe mais")));
  EXPECT_EQ(TreeState(out), before);
  repo.connection.Close();
  EXPECT_FALSE(site->Publish(Options(1)));
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(U("Sem conexão")));
  EXPECT_EQ(TreeState(out), before);
}

// Pins where each picture comes from: the chosen template first, a file already in the output
// next, and the installation template for the rest.
TEST_P(WebsiteRepository, PicturesComeFromTheTemplateThenTheInstallation)
{
  const QString tpl = zorvtest::MakeTempDir("tpl");
  ASSERT_TRUE(QDir().mkpath(tpl + "/ZORV_Images"));
  {
    QFile t(tpl + "/ZORV_Images/Button_Back.png");
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    // Not a real picture; the bytes are expected unchanged in the output, which shows that files
    // are copied without being decoded.
    t.write("template back");
  }
  ASSERT_TRUE(QDir().mkpath(out + "/ZORV_Images"));
  {
    QFile t(out + "/ZORV_Images/Group_Open.png");
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("user's own");
  }
  kWebsiteOptions o = Options(1);
  o.TemplateFolder = tpl;
  ASSERT_TRUE(site->Publish(o));
  EXPECT_EQ(ReadAll(out + "/ZORV_Images/Button_Back.png"), QByteArray("template back"));
  EXPECT_EQ(ReadAll(out + "/ZORV_Images/Group_Open.png"), QByteArray("user's own"));
  EXPECT_EQ(ReadAll(out + "/ZORV_Images/Button_ZoomIn.png"),
            ReadAll(kClassWebsite::InstallTemplateFolder() + "ZORV_Images/Button_ZoomIn.png"));

  // A picture in no source: the two boxes, nothing written.
  const QString blocker = kClassWebsite::InstallTemplateFolder() + "ZORV_Images/Model_250_Close.png";
  const QByteArray saved = ReadAll(blocker);
  ASSERT_TRUE(QFile::remove(blocker));
  ASSERT_TRUE(QDir().mkpath(blocker));  // a folder: the template cannot be filled there
  // A picture already in the output would satisfy the run, so it has to go as well for the
  // shortage to occur.
  QFile::remove(out + "/ZORV_Images/Model_250_Close.png");
  const auto before = TreeState(out);
  zorvtest::MessageLog().clear();
  EXPECT_FALSE(site->Publish(o));
  // Restored before the assertions on the result, which would otherwise leave the shared folder
  // damaged when they end the test early.
  QDir(blocker).removeRecursively();
  {
    QFile back(blocker);
    ASSERT_TRUE(back.open(QIODevice::WriteOnly));
    back.write(saved);
  }
  // The order matters: first the error that names the shortage, then the information about what
  // the folder needs.
  ASSERT_EQ(zorvtest::MessageLog().size(), 2);
  EXPECT_EQ(zorvtest::MessageLog().at(0).kind, MsgKind::Error);
  EXPECT_TRUE(zorvtest::MessageLog().at(0).text.startsWith(U("PROBLEMA: FALTA DE ARQUIVOS DE IMAGEM\r\n")));
  EXPECT_EQ(zorvtest::MessageLog().at(1).kind, MsgKind::Info);
  EXPECT_TRUE(zorvtest::MessageLog().at(1).text.contains(U("100 arquivos .PNG")));
  EXPECT_EQ(TreeState(out), before);
}

// A model whose id does not have the expected form must not stop the run. It gets no page and no
// link, and is listed in SkippedIds for each explorer kind.
TEST_P(WebsiteRepository, OddIdsGetNoPageAndAreReported)
{
  const QString odd = QStringLiteral("M{../../fora'x}");
  Model(odd, B, "Estranho", "0", 1, 20);
  explorer.snap.Add(odd, "Estranho", explorer.snap.Find(B));
  for (auto kind : {kWebsiteOptions::ScriptTree, kWebsiteOptions::TextLevels, kWebsiteOptions::TextDots}) {
    ASSERT_TRUE(site->Publish(Options(1, kind)));
    EXPECT_EQ(site->LastRun().SkippedIds, QStringList{odd});
  }
  EXPECT_FALSE(Text("Explorer_Html.html").contains(U("Estranho")));
  ASSERT_TRUE(site->Publish(Options(1)));
  const QString js = Text("Explorer.js");
  // In the script a comment line stands where the model would have been, so no part of its id or
  // name reaches the code.
  EXPECT_TRUE(js.contains(U("//NOT FOUND\n")));
  EXPECT_FALSE(js.contains(U("fora")));
  EXPECT_EQ(ScriptSyntaxError(out + "/Explorer.js"), QString());
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(out).absolutePath() + "/fora"));
}

// Checks the questions asked about a finished site. The first three arguments of IsSiteComplete
// choose the explorer kind, and the last one demands the logo.
TEST_P(WebsiteRepository, SiteQuestions)
{
  EXPECT_FALSE(site->IsSiteComplete(false, true, false, false));
  ASSERT_TRUE(site->Publish(Options(1, kWebsiteOptions::TextLevels)));
  QString path;
  EXPECT_TRUE(site->GetIndexPage(path));
  EXPECT_EQ(path, out + "/Index.html");
  // On failure the path is cleared, so the index page found just before cannot be mistaken for the
  // report.
  EXPECT_FALSE(site->GetLinkReportPage(path));
  EXPECT_TRUE(path.isEmpty());
  EXPECT_FALSE(site->LinkReportExists());
  // Both text kinds accept the one text page; the script tree needs its
  // scripts (written later in the run).
  EXPECT_TRUE(site->IsSiteComplete(false, true, false, false));
  EXPECT_TRUE(site->IsSiteComplete(false, false, true, true));
  EXPECT_FALSE(site->IsSiteComplete(true, false, false, false));
  // With the logo gone the answer differs only in the last argument, while a missing welcome page
  // below makes the site incomplete without it.
  QFile::remove(out + "/ZORV_Styles/Style_Logo.png");
  EXPECT_FALSE(site->IsSiteComplete(false, true, false, true));
  EXPECT_TRUE(site->IsSiteComplete(false, true, false, false));
  QFile::remove(out + "/Welcome.html");
  EXPECT_FALSE(site->IsSiteComplete(false, true, false, false));

  // Rights: without the export right nothing is written.
  scope.mayExport = false;
  const auto before = TreeState(out);
  EXPECT_FALSE(site->Publish(Options(1)));
  EXPECT_EQ(TreeState(out), before);
}

// Checks the single-byte output first, then uses it as the baseline for a run that loses its
// database after it has begun.
TEST_P(WebsiteRepository, AnsiPagesAndAConnectionLostMidRun)
{
  // The dialog's default: code page 1252, declared "iso-8859-1".
  ASSERT_TRUE(site->Publish(Options(1, kWebsiteOptions::TextLevels)));
  const QByteArray page = ReadAll(out + "/Explorer_Html.html");
  EXPECT_FALSE(page.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(page.contains("<meta charset=\"iso-8859-1\"/>"));
  // \xC1 is the single byte for the accented capital A. The escape ends at the "g", which is no
  // hexadecimal digit; a letter from a to f there would be swallowed by it.
  EXPECT_TRUE(page.contains("<h3>Caixa d&#39;\xC1gua</h3>"));
  // Characters that the code page lacks become decimal references: U+2028 is 8232 and U+1F600 is
  // 128512.
  EXPECT_TRUE(page.contains("Quarto &#8232; n\xEDvel &#128512;"));
  ASSERT_TRUE(site->Publish(Options(1)));
  EXPECT_TRUE(ReadAll(out + "/Explorer.js").contains("Caixa d&#39;\xC1gua"));
  EXPECT_EQ(ScriptSyntaxError(out + "/Explorer.js"), QString());

  const auto before = TreeState(out);
  kWebsiteCallbacks cb;
  // The first progress message closes the connection, so the run has passed its opening checks and
  // fails later, while reading the model list.
  cb.Progress = [&](const QString &, int) { repo.connection.Close(); };
  zorvtest::MessageLog().clear();
  EXPECT_FALSE(site->Publish(Options(1, kWebsiteOptions::TextLevels), cb));
  EXPECT_EQ(TreeState(out), before);
  ASSERT_EQ(Boxes(MsgKind::Error), 1);
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(U("lista de modelos")));
}

// Builds a chain across groups and publishes it twice, first as a control with everything visible,
// then with the middle model hidden.
TEST_P(WebsiteRepository, ModelsReachedOnlyThroughHiddenOnesAreLeftOut)
{
  // M2 leads to M6 (group B), and M6 to M8; M6 is hidden from the user.
  const QString m8 = webtest::NewId("M");
  Model(m8, B, "Alcançado por M6", "0", 1, 20);
  explorer.snap.Add(m8, "Alcançado por M6", explorer.snap.Find(B));
  const QString o = webtest::NewId("O");
  // The link takes two rows: the object names m8 as its target, and the occurrence below places
  // that object on M6.
  ASSERT_EQ(SqlInsertRow(repo.query, "dbObject",
                         {{"ObjectID", o}, {"GroupID", B}, {"Name", "segue"}, {"ObjectType", 11},
                          {"ModelIDAlloc", m8}, {"FlagOpen", 0}}),
            1);
  ASSERT_EQ(SqlInsertRow(repo.query, "dbObjectOcc",
                         {{"ObjectOccID", webtest::NewId("S")}, {"ObjectID", o}, {"ModelID", M6}, {"PositionX", 10},
                          {"PositionY", 10}, {"SizeX", 128}, {"SizeY", 64}, {"Color", 0}, {"FlagOpen", 0}}),
            1);
  kWebsiteOptions opt = Options(2);
  ASSERT_TRUE(site->Publish(opt));
  // Without this control, the absence checked later could also come from a link that never worked.
  EXPECT_TRUE(site->IsModelPublished(m8));
  EXPECT_TRUE(site->IsModelPublished(M7));

  // M7 lies below M6 and m8 is reached through its object, so hiding M6 must remove all three.
  // Nothing else leads out of group A, and the scope therefore no longer leaves the group.
  scope.filter.hidden = {M6};
  opt.ExplorerKind = kWebsiteOptions::TextLevels;
  ASSERT_TRUE(site->Publish(opt));
  EXPECT_FALSE(site->IsModelPublished(M6));
  EXPECT_FALSE(site->IsModelPublished(M7));
  EXPECT_FALSE(site->IsModelPublished(m8));
  EXPECT_TRUE(site->IsModelPublished(M4));
  EXPECT_FALSE(site->ScopeLeavesGroup());
  const QString levels = Text("Explorer_Html.html");
  // The last name is cut before its first accented letter, so the search does not depend on the
  // page's encoding.
  for (const QString &name : {U("Destino em B"), U("Abaixo do destino"), U("Alcan")})
    EXPECT_FALSE(levels.contains(name)) << name.toStdString();
}

// Runs each parameterised test once per backend, with the backend's name in the test name, so SQL
// that works on one database alone is noticed.
INSTANTIATE_TEST_SUITE_P(Backends, WebsiteRepository, testing::Values(webtest::Backend::Sqlite, webtest::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
