// The entry pages: home, welcome, and the explorer of the chosen kind.
// Names are escaped where they enter markup or script; links are relative
// to the site ("./ZORV_Data/" + page), so the site works wherever it is
// copied or served.
#include "kclassmethodology.h"
#include "kclasswebsite.h"
#include "kclasswebsite_run.h"
#include "kdbmidas_functions.h"
#include "webescape.h"
#include "zodov_functions_system.h"
#include "zodov_functions_text.h"

namespace {
// Builds the site's entry pages as text, writes them under the run's stage root and reports each
// result to Written under the final output path. The explorer takes one of three shapes: a script
// tree (Explorer.html plus the calls in Explorer.js), a list by group and level, or a bulleted
// outline. The tree and the outline walk run.snap by node index, starting from the run's project,
// group or model node as the scope asks; the list reads PublishedModels instead. Links to model
// pages come from ModelHref, and its empty result means the model gets no entry.
const QString kIconPath = QStringLiteral("./ZORV_Styles/Style_Icon.png");
const QString kNotFound = QStringLiteral("NOT FOUND");

QString Stars(int n) { return QString(n, QLatin1Char('*')); }
}  // namespace

// Gives the bare file name of a model's page, without a folder, so callers put "./ZORV_Data/" or
// the script's PATH_LINKS in front. An empty result means no page can be named, and callers must
// test for it before they build a link.
QString kClassWebsite::ModelHref(Run &, const QString &modelId)
{
  // Only an id of the program's form names a file: nothing else reaches a
  // path, and the run's report names what was left out.
  const QString page = PageId(modelId);
  if (page.isEmpty()) {
    // One run can ask for the same id several times, so the list is searched first and names a
    // refused id once.
    if (!report_.SkippedIds.contains(modelId))
      report_.SkippedIds.append(modelId);
    return QString();
  }
  return page + EntryZoomSuffix + QStringLiteral(".HTML");
}

void kClassWebsite::WriteHomePage(Run &run)
{
  kClassHTML writer;
  writer.Encoding = opt_.Utf8 ? 1 : 0;
  const bool scriptTree = opt_.ExplorerKind == kWebsiteOptions::ScriptTree;
  // These names must match the ones the explorer writers open: WriteTreeExplorerPage writes
  // Explorer.html, while the list and the outline both write Explorer_Html.html. With another name
  // here the explorer frame would load a page that does not exist.
  const QString explorer = scriptTree ? QStringLiteral("Explorer.html") : QStringLiteral("Explorer_Html.html");
  const bool ok = writer.WriteIndexPage(run.stage.Root, QStringLiteral("Index.html"), kIconPath, explorer,
                                        QStringLiteral("FRAME_EXPLORER"), QStringLiteral("Welcome.html"),
                                        QStringLiteral("FRAME_PROCESS"), scriptTree);
  // The page was written into the stage, but Written gets the path it has in the finished site.
  // The other writers here do the same.
  Written(run, OutputDir_.Root + QStringLiteral("Index.html"), ok);
}

void kClassWebsite::WriteWelcomePage(Run &run)
{
  // A welcome page the site holds (copied from the template, or kept from
  // an earlier run) stays byte for byte.
  if (FileInSite(run, QStringLiteral("root"), QStringLiteral("Welcome.html")))
    return;
  kClassHTML writer;
  // The text below holds accented letters, so the encoding choice matters even though the page
  // shows no model names. It is set before the page is opened.
  writer.Encoding = opt_.Utf8 ? 1 : 0;
  const QString &le = LineEnd;
  const QString title = QStringLiteral("Website de processos da sua empresa");
  QString c;
  c += QStringLiteral("  <div class=\"Titlebar_Welcome\" > ") + title + QStringLiteral(" </div>") + le;
  c += QStringLiteral("  <h1>Página inicial do website dos seus processos gerado pelo ZORV. </h1>") + le;
  c += QStringLiteral("  <h2> a) Para customizar a mensagem de boas-vindas do website, por favor edite o código "
                      "HTML desta página.</h2>") +
       le;
  c += QStringLiteral("  <h2> b) Para customizar o estilo das páginas do website, por favor edite os arquivos "
                      "<b>.CSS</b> da subpasta <b>ZORV_Styles</b>.</h2>") +
       le;
  c += QStringLiteral("  <h2> c) Para customizar o logotipo do website, por favor edite o arquivo "
                      "<b>Style_Logo.png</b> da subpasta <b>ZORV_Styles</b>.</h2>") +
       le;
  c += QStringLiteral("  <h2> d) Para navegar pela hierarquia dos modelos, por favor utilize o Process Explorer "
                      "localizado do lado esquerdo da tela.</h2>") +
       le;
  bool ok = writer.OpenPage(run.stage.Root + QStringLiteral("Welcome.html"));
  writer.MakeHead(title, QString(), QStringLiteral("./ZORV_Styles/Style_Model.css"), Format.MakeIconLink(kIconPath));
  writer.MakeBody(c, true);
  // The call stands to the left of && so that the page is still written and closed after an
  // earlier step failed, while ok keeps that failure. The other writers use the same pattern.
  ok = writer.WritePage() && ok;
  ok = writer.ClosePage() && ok;
  Written(run, OutputDir_.Root + QStringLiteral("Welcome.html"), ok);
}

// Makes the top of the explorer's body for all three shapes. The title bar is fixed; the logo is
// added if the option is on, the site address gives a usable link and the picture is in the site.
// If one of these is missing, the page simply has no logo.
QString kClassWebsite::MakeTitleAndLogo(Run &run, bool scriptTree)
{
  const QString &le = LineEnd;
  QString c = QStringLiteral("  <div class=\"Titlebar_Explorer\">ZORV Process Explorer</div>") + le;
  const QString href = WebMakeHref(UrlAddHttpPrefix(support_.WebsiteAddress()));
  if (opt_.ShowLogo && !href.isEmpty() && FileInSite(run, QStringLiteral("styles"), QStringLiteral("Style_Logo.png"))) {
    // The fixed position keeps the logo in its corner while the tree scrolls below it. The script
    // tree gets a 36 pixel logo, the other two explorers 44 pixels. With noopener, the page opened
    // in the new tab gets no handle on this one.
    c += QStringLiteral("  <a href=") + WebDoubleQuote(href) +
         QStringLiteral(" title=\"ZORV Website\" target=\"_blank\" rel=\"noopener noreferrer\"> "
                        "<img src=\"./ZORV_Styles/Style_Logo.png\"; width=\"auto\"; height=") +
         // A light plate under the logo: its letters stay readable on every
         // theme's title bar, a user's own logo's too.
         (scriptTree ? QStringLiteral("\"36px\"; style=\"position:fixed; top:2px; right:4px; border:none; "
                                      "background-color:#FFFFFF; border-radius:4px;\"/>")
                     : QStringLiteral("\"44px\"; style=\"position:fixed; top:4px; right:6px; border:none; "
                                      "background-color:#FFFFFF; border-radius:4px;\"/>")) +
         QStringLiteral("</a>") + le;
  }
  return c + le;
}

// The page names no model itself. Its nodes come from Explorer.js, which WriteTreeDataScript
// writes beside it, so the two files belong together and a browser without scripts sees just the
// noscript text.
void kClassWebsite::WriteTreeExplorerPage(Run &run)
{
  ShowProgress(run, TextStarting, 0);
  const QString &le = LineEnd;
  bool ok = PageWriter.OpenPage(run.stage.Root + QStringLiteral("Explorer.html"));
  QString extra = Format.MakeIconLink(kIconPath);
  // Browsers run plain script tags in document order. Explorer.js calls GetFolder, AddGroup and
  // AddModel without defining them, so it has to come last, and the body's initializeDocument()
  // runs after all three.
  for (const char *script : {"./ZORV_Data/@Explorer_Browser.js", "./ZORV_Data/@Explorer_Engine.js", "Explorer.js"})
    extra += QStringLiteral("  <script src=") + WebDoubleQuote(QLatin1String(script)) +
             QStringLiteral("> </script>") + le;
  PageWriter.MakeHead(QStringLiteral("ZORV Process Explorer"), QStringLiteral("Graphical process breakdown"),
                      QStringLiteral("./ZORV_Styles/Style_Explorer.css"), extra);
  QString body = MakeTitleAndLogo(run, true);
  body += QStringLiteral("  <script> initializeDocument() </script>") + le;
  body += QStringLiteral("  <noscript> ") + TextNeedJavaScript + QStringLiteral(" </noscript>") + le;
  PageWriter.MakeBody(body, true);
  ok = PageWriter.WritePage() && ok;
  ok = PageWriter.ClosePage() && ok;
  Written(run, OutputDir_.Root + QStringLiteral("Explorer.html"), ok);
}

// Returns the script lines for one node and, with recurse, for the nodes below it, parents before
// children. The order matters because a child's line names a variable its parent's line has set:
// foldersTree for groups, group for level 2 models, and a variable made from the parent's id
// further down.
QString kClassWebsite::MakeTreeNodeScript(Run &run, int index, bool recurse)
{
  const kWebsiteExplorerNode &node = run.snap.nodes[size_t(index)];
  const QString &le = LineEnd;
  const QString child = node.children.empty() ? QStringLiteral("false") : QStringLiteral("true");
  // Names are escaped twice, in this order: first for markup, here, then the finished markup for
  // the quoted script string. For example, A&B becomes <b>A&amp;B</b>, and that whole text then
  // goes through WebEscapeScriptString.
  const auto bold = [](const QString &name) -> QString {
    return QStringLiteral("<b>") + WebEscapeHtml(name) + QStringLiteral("</b>");
  };
  QString t;
  if (node.level == 0) {
    t = QStringLiteral("//PROJECT") + Stars(91) + le;

    t += QStringLiteral("  foldersTree = GetFolder('") + WebEscapeScriptString(bold(run.projectName)) +
         QStringLiteral("', 'Welcome.html');") + le;
    t += QStringLiteral("  foldersTree.treeID = 'Frameset';") + le;
    t += QStringLiteral("//") + Stars(98) + le;
  } else if (node.level == 1) {
    const QString name = StrNormalizeBlanks(node.text);
    t = le + QStringLiteral("//GROUP") + Stars(93) + le;
    // The script has one variable named group, and each group's line overwrites it. A group's
    // models must therefore be written before the next group's line, or they would hang under the
    // wrong group.
    t += QStringLiteral("  group   = AddGroup(foldersTree, GetFolder('") + WebEscapeScriptString(bold(name)) +
         QStringLiteral("', 'Welcome.html'), ") + child + QStringLiteral(");") + le;
    t += QStringLiteral("//") + Stars(98) + le;
  } else {
    // A model the user's views hide is not named, nor anything below it.
    if (!ModelVisible(node.id))
      return QString();
    // Without a link the node becomes a //NOT FOUND comment line, and the return skips its
    // children too, since they would name a parent variable that was never set.
    const QString link = ModelHref(run, node.id);
    if (link.isEmpty())
      return QStringLiteral("//") + kNotFound + le;
    const QString name = StrNormalizeBlanks(node.text);
    const QString folder = node.level == 2 ? bold(name) : WebEscapeHtml(name);
    const QString type = FormatModelTypeNumber(ModelType(run, node.id));
    // A model with children is assigned to a variable so that their lines can refer to it. The
    // assignment ends its line here and the AddModel call follows on the next one, forming a
    // single statement.
    if (!node.children.empty() && node.id.size() > 3)
      t = QStringLiteral("  ") + MakeScriptVarName(node.id) + QStringLiteral(" = ") + le;
    QString parentVar;
    if (node.level == 2) {
      parentVar = QStringLiteral("group") + MakeBlanks(28);
    } else {
      // From level 3 down the parent is a model, so node.parent has to be a valid index. The
      // variable name is made by the same function that named it in the parent's own line, which
      // is what joins the two.
      const QString &parentId = run.snap.nodes[size_t(node.parent)].id;
      if (PageId(parentId).isEmpty())
        return QStringLiteral("//") + kNotFound + le;
      parentVar = MakeScriptVarName(parentId);
    }
    // The blanks align the second argument of GetFolder and do not change what the script does. A
    // level 2 model named Sales gives the 12 characters <b>Sales</b>, so 52 blanks are asked for.
    // PATH_LINKS is set at the head of Explorer.js.
    t += QStringLiteral("    AddModel(") + type + QStringLiteral(", ") + parentVar + QStringLiteral(", GetFolder('") +
         WebEscapeScriptString(folder) + QLatin1Char('\'') + MakeBlanks(64 - int(folder.size())) +
         QStringLiteral(", PATH_LINKS+'") + link + QStringLiteral("'), ") + child + QStringLiteral(");");
    if (node.level == 2)
      t += QStringLiteral("//LEVEL-ONE-MODEL") + Stars(18);
    t += le;
  }
  if (recurse)
    for (int c : node.children)
      t += MakeTreeNodeScript(run, c, true);
  return t;
}

namespace {
// The model's ancestors from the top model (level 2) down to its parent.
std::vector<int> ModelAncestors(const kWebsiteExplorerSnapshot &snap, int model)
{
  // The walk up collects the nearest parent first, so the result is returned in reverse. For a
  // level 4 model, up holds its level 3 and then its level 2 ancestor, and the caller gets level 2
  // first. The model itself is not included.
  std::vector<int> up;
  for (int p = snap.nodes[size_t(model)].parent; p >= 0 && snap.nodes[size_t(p)].level >= 2;
       p = snap.nodes[size_t(p)].parent)
    up.push_back(p);
  return {up.rbegin(), up.rend()};
}

// Climbs from a node to the group above it; a group gives itself. The result is -1 for a negative
// index, for the project node, and for a chain that ends without meeting level 1, so callers test
// it before use.
int GroupOf(const kWebsiteExplorerSnapshot &snap, int node)
{
  while (node >= 0 && snap.nodes[size_t(node)].level > 1)
    node = snap.nodes[size_t(node)].parent;
  return node >= 0 && snap.nodes[size_t(node)].level == 1 ? node : -1;
}
}  // namespace

void kClassWebsite::WriteTreeDataScript(Run &run)
{
  ShowProgress(run, TextStarting, 0);
  const QString &le = LineEnd;
  bool ok = TreeWriter.OpenPage(run.stage.Root + QStringLiteral("Explorer.js"));
  // The settings come first because the AddModel lines below read PATH_LINKS while the script
  // loads.
  ok = TreeWriter.WriteLine(QStringLiteral("HIGHLIGHT    = 1;") + le + QStringLiteral("USETEXTLINKS = 1;") + le +
                            QStringLiteral("STARTALLOPEN = 0;") + le +
                            QStringLiteral("PATH_ICONS   = './ZORV_Images/';") + le +
                            QStringLiteral("PATH_LINKS   = './ZORV_Data/';") + le) &&
       ok;
  // MakeTreeNodeScript returns an empty text for a model the user may not see, and then not even a
  // blank line is written.
  const auto write = [&](int node, bool recurse) {
    const QString text = MakeTreeNodeScript(run, node, recurse);
    if (!text.isEmpty())
      ok = TreeWriter.WriteLine(text) && ok;
  };
  const auto &nodes = run.snap.nodes;
  // Scope 1 writes the whole project, scope 2 one group with the models below it, and the rest one
  // model with the path leading to it. If the start node is -1, the script holds just its
  // settings.
  switch (opt_.Scope) {
    case 1:
      if (run.projectNode >= 0) {
        write(run.projectNode, false);
        for (int g : nodes[size_t(run.projectNode)].children)
          write(g, true);
      }
      break;
    case 2:
      if (run.groupNode >= 0) {
        write(run.projectNode, false);
        write(run.groupNode, false);
        for (int m : nodes[size_t(run.groupNode)].children)
          write(m, true);
      }
      break;
    default:
      if (run.modelNode >= 0) {
        // Project, group, ancestors and model follow in this order because each line refers to the
        // variable set by the one before.
        write(run.projectNode, false);
        const int group = GroupOf(run.snap, run.modelNode);
        if (group >= 0)
          write(group, false);
        // Every ancestor, however deep the model lies.
        for (int a : ModelAncestors(run.snap, run.modelNode))
          write(a, false);
        // Scope 4 adds the models below the chosen one; scope 3 stops at the model itself.
        write(run.modelNode, opt_.Scope == 4);
      }
      break;
  }
  ok = TreeWriter.ClosePage() && ok;
  Written(run, OutputDir_.Root + QStringLiteral("Explorer.js"), ok);
}

QString kClassWebsite::MakeExplorerHead(kClassHTML &writer, const QString &styleName)
{
  return writer.MakeHead(QStringLiteral("ZORV Process Explorer"), QStringLiteral("Graphical process breakdown"),
                         QStringLiteral("./ZORV_Styles/") + styleName, Format.MakeIconLink(kIconPath));
}

// Lists the published models under group and level headings. It has no grouping step of its own: a
// heading is written when the group or level differs from the row before, so the rows must arrive
// sorted by group, then level, as MakeModelListSql orders them.
void kClassWebsite::WriteLevelsExplorerPage(Run &run)
{
  ShowProgress(run, TextStarting, 0);
  const QString &le = LineEnd;
  bool ok = PageWriter.OpenPage(run.stage.Root + QStringLiteral("Explorer_Html.html"));
  MakeExplorerHead(PageWriter, QStringLiteral("Style_Explorer_Hmtl.css"));
  QString body = MakeTitleAndLogo(run, false);

  const std::vector<ListedModel> *listed = PublishedModels();
  // A null pointer means the listing could not be read, unlike an empty list, which gives a page
  // without entries. The failure goes to Fail, and the page is closed without a body and without a
  // call to Written.
  if (!listed) {
    Fail(run, QStringLiteral("lista de modelos do explorador"));
    PageWriter.ClosePage();
    return;
  }
  const std::vector<ListedModel> &rows = *listed;
  const int n = int(rows.size());
  bool firstGroup = true;
  QString lastGroup;
  int lastLevel = -100;
  for (int i = 0; i < n && !run.stopped; ++i) {
    // The listing takes the progress up to 20: with 50 rows, the 25th reports 20 * 25 / 50 = 10.
    // An empty list never enters the loop, so there is no division by zero.
    ShowProgress(run, TextWritingIndex, (20 * (i + 1)) / n);
    const ListedModel &r = rows[size_t(i)];
    const QString link = ModelHref(run, r.id);
    // firstGroup is needed because lastGroup starts empty: a first group with an empty name would
    // otherwise look unchanged and get no heading.
    if (firstGroup || r.group != lastGroup) {
      body += le + QStringLiteral("<h1>") + WebEscapeHtml(r.group) + QStringLiteral("</h1>") + le;
      lastGroup = r.group;
      firstGroup = false;
      // Forgetting the level makes the new group start with its own level heading. If one group
      // ends at level 2 and the next begins at level 2, the heading is written again.
      lastLevel = -100;
    }
    if (r.level != lastLevel) {
      body += le + QStringLiteral("<h2>") + TextLevelModels + QLatin1Char(' ') + QString::number(r.level) +
              QStringLiteral("</h2>") + le;
      lastLevel = r.level;
    }
    // The test comes after the headings, so a model without a link loses its entry but still opens
    // its group and level.
    if (link.isEmpty())
      continue;
    const QString typeName = run.methodology ? run.methodology->GetModelTypeName(std::uint8_t(r.type)) : QString();
    body += QStringLiteral("  <a href='./ZORV_Data/") + WebEscapeHtml(link) + QStringLiteral("' title='") +
            WebEscapeHtml(typeName) + QStringLiteral("' target='FRAME_PROCESS'>  <h3>") + WebEscapeHtml(r.name) +
            QStringLiteral("</h3> </a>") + le;
  }
  PageWriter.MakeBody(body, true);
  ok = PageWriter.WritePage() && ok;
  ok = PageWriter.ClosePage() && ok;
  Written(run, OutputDir_.Root + QStringLiteral("Explorer_Html.html"), ok);
}

// Gives the markup for one node of the outline: a heading for a group, a link for a published
// model, and no text for the project node, an unpublished model or a model without a link.
QString kClassWebsite::MakeDotsNodeHtml(Run &run, int index, bool recurse)
{
  const kWebsiteExplorerNode &node = run.snap.nodes[size_t(index)];
  const QString &le = LineEnd;
  QString t;
  if (node.level == 1) {
    t = QStringLiteral("<h1>") + WebEscapeHtml(node.text) + QStringLiteral("</h1>") + le;
  } else if (node.level >= 2 && IsModelPublished(node.id)) {
    const QString link = ModelHref(run, node.id);
    if (!link.isEmpty()) {
      const QString tag = node.level == 2 ? QStringLiteral("h2") : QStringLiteral("h3");
      QString lead = QStringLiteral("&nbsp");
      // The bullets show the depth: level 2 has none, level 3 has one and level 4 has two, between
      // two blanks.
      if (node.level >= 3) {
        for (int i = 0; i < node.level - 2; ++i)
          lead += QStringLiteral("&bull;");
        lead += QStringLiteral("&nbsp");
      }
      t = QStringLiteral("<a href='./ZORV_Data/") + WebEscapeHtml(link) + QStringLiteral("' target='FRAME_PROCESS'> <") +
          tag + QLatin1Char('>') + lead + WebEscapeHtml(node.text) + QStringLiteral("</") + tag +
          QStringLiteral("> </a>") + le;
    }
  }
  // The children are visited even if the node itself gave no text, so a published model below an
  // unpublished one is still listed. MakeTreeNodeScript differs here: it drops the whole branch.
  if (recurse)
    for (int c : node.children)
      t += MakeDotsNodeHtml(run, c, true);
  return t;
}

// Gives the path above a model, top model first, without the siblings along the way. A missing
// node, the project or a group has no such path and gives an empty text.
QString kClassWebsite::MakeDotsAncestorsHtml(Run &run, int index)
{
  if (index < 0 || run.snap.nodes[size_t(index)].level <= 1)
    return QString();
  QString t;
  for (int a : ModelAncestors(run.snap, index))
    t += MakeDotsNodeHtml(run, a, false);
  return t;
}

// Writes the same file as WriteLevelsExplorerPage, so a run needs one of the two, not both. The
// scopes choose their nodes as in WriteTreeDataScript, except that the project itself gets no
// line.
void kClassWebsite::WriteDotsExplorerPage(Run &run)
{
  ShowProgress(run, TextStarting, 0);
  bool ok = PageWriter.OpenPage(run.stage.Root + QStringLiteral("Explorer_Html.html"));
  MakeExplorerHead(PageWriter, QStringLiteral("Style_Explorer_Hmtl.css"));
  QString body = MakeTitleAndLogo(run, false);
  const auto &nodes = run.snap.nodes;
  switch (opt_.Scope) {
    case 1:
      for (int g : nodes[size_t(run.projectNode)].children)
        body += MakeDotsNodeHtml(run, g, true);
      break;
    case 2:
      if (run.groupNode >= 0) {
        body += MakeDotsNodeHtml(run, run.groupNode, false);
        for (int m : nodes[size_t(run.groupNode)].children)
          body += MakeDotsNodeHtml(run, m, true);
      }
      break;
    default:
      if (run.modelNode >= 0) {
        // The outline has no nested elements; a reader sees the hierarchy from the order and the
        // bullets alone, so the group comes first, then the ancestors from the top, then the
        // model.
        const int group = GroupOf(run.snap, run.modelNode);
        if (group >= 0)
          body += MakeDotsNodeHtml(run, group, false);
        body += MakeDotsAncestorsHtml(run, run.modelNode);
        body += MakeDotsNodeHtml(run, run.modelNode, opt_.Scope == 4);
      }
      break;
  }
  PageWriter.MakeBody(body, true);
  ok = PageWriter.WritePage() && ok;
  ok = PageWriter.ClosePage() && ok;
  Written(run, OutputDir_.Root + QStringLiteral("Explorer_Html.html"), ok);
}
