/*
 * Publishes part of a repository as a static website and supplies the fixed file names and id
 * forms its pages share. Publish checks folders, rights and connection, then lets the page writers
 * fill a stage folder inside one read transaction, and calls Commit only when nothing failed and
 * no stop was asked. The steps share a Run plus opt_, report_ and snapshot_: Written and Fail
 * gather failures, ShowProgress notes a stop, and later steps test those two. The lookups of
 * finished pages read OutputDir_, so they answer for the folder set last.
 */
#include "kclasswebsite.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cctype>
#include <filesystem>

#include "adotransaction.h"
#include "kdbmidas_functions.h"
#include "kclasswebsite_objectpages.h"
#include "kclasswebsite_run.h"
#include "maintenancehost.h"
#include "repaintpump.h"
#include "reportscopehost.h"
#include "zodov_functions_messages.h"

using namespace websitefiles;

namespace {
std::function<bool(const QString &)> &WriteSeam()
{
  // Being static, the seam is shared by all publishers in the process and stays set until
  // SetWriteSeam replaces it. An empty function means that writes are judged by their own result
  // alone.
  static std::function<bool(const QString &)> seam;
  return seam;
}
}  // namespace

const QString kClassWebsite::TextStarting = QStringLiteral("Iniciando publicação de website");
const QString kClassWebsite::TextWritingIndex = QStringLiteral("Escrevendo índice do website");
const QString kClassWebsite::TextFinished = QStringLiteral("Publicação do website concluída");
const QString kClassWebsite::TextFolderError = QStringLiteral("Sistema não pôde criar subdiretórios do website");
const QString kClassWebsite::TextNeedJavaScript =
    QStringLiteral("Para utilizar o Process Explorer por favor habilite o JavaScript de seu navegador");
const QString kClassWebsite::TextLevelModels = QStringLiteral("Modelos de nível");
const QString kClassWebsite::TextMissingImages =
    QStringLiteral("PROBLEMA: FALTA DE ARQUIVOS DE IMAGEM\r\n"
                   "Por favor verifique o conteúdo da subpasta\r\n"
                   "./Website/ZORV_Images\r\n"
                   "no diretório de instalação do ZORV em sua máquina.\r\n");
// The 100 files named here are the 5 of ButtonFileNames plus the 95 of ExplorerImageFileNames. A
// change to either list, or to ModelTypeCodes, makes this number stale.
const QString kClassWebsite::TextMissingImagesSolution =
    QStringLiteral("SOLUÇÃO: COPIAR ARQUIVOS DE IMAGEM ORIGINAIS\r\n"
                   "A subpasta ./Website/ZORV_Images\r\n"
                   "na instalação do ZORV deve possuir 100 arquivos .PNG.\r\n"
                   "Copie o conteúdo original para a subpasta e tente novamente.\r\n");

// Adds the closing slash only when it is lacking, so "/home/a/site" and "/home/a/site/" give the
// same four folders. The other code joins file names straight onto these folders and relies on
// that slash.
_WebsiteDir _WebsiteDir::Of(const QString &root)
{
  _WebsiteDir d;
  d.Root = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
  d.Styles = d.Root + QLatin1String(kStyles) + QLatin1Char('/');
  d.Images = d.Root + QLatin1String(kImages) + QLatin1Char('/');
  d.Data = d.Root + QLatin1String(kData) + QLatin1Char('/');
  return d;
}

// Scans linearly and compares ids exactly, case included, unlike ListContains. With duplicate ids
// the first node added wins; -1 means that the id is not in the snapshot.
int kWebsiteExplorerSnapshot::Find(const QString &id) const
{
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].id == id)
      return int(i);
  return -1;
}

// The parent must already be in the snapshot, or be negative for a root, so parents always stand
// before their children. Links are indexes rather than pointers because push_back may move the
// nodes.
int kWebsiteExplorerSnapshot::Add(const QString &id, const QString &text, int parent)
{
  kWebsiteExplorerNode n;
  n.id = id;
  n.text = text;
  n.parent = parent;
  // A root gets level 0, its child 1, a grandchild 2. Publish relies on this depth to tell a
  // project (0), a group (1) and a model (2 or more) apart.
  n.level = parent < 0 ? 0 : nodes[size_t(parent)].level + 1;
  nodes.push_back(n);
  const int index = int(nodes.size()) - 1;
  if (parent >= 0)
    nodes[size_t(parent)].children.push_back(index);
  return index;
}

kClassWebsite::kClassWebsite(kMaintenanceSession &session, kReportScopeHost &scopeHost,
                             kWebsiteExplorerHost &explorer, kSupportAddressHost &support,
                             kModelPictureHost *pictures)
    : session_(session), scopeHost_(scopeHost), explorer_(explorer), support_(support), pictures_(pictures)
{
  // The connection is not tested here; Publish refuses to run on a null or closed one.
  kAdoConnection *connection = session_.MainQuery().Connection();
  QryExclusive = std::make_unique<kAdoQuery>(connection);
  QryAux2 = std::make_unique<kAdoQuery>(connection);
  QryMethod = std::make_unique<kAdoQuery>(connection);
}

kClassWebsite::~kClassWebsite() = default;

void kClassWebsite::SetWriteSeam(std::function<bool(const QString &)> seam) { WriteSeam() = std::move(seam); }

QString kClassWebsite::InstallTemplateFolder()
{
  QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (!data.endsWith(QLatin1Char('/')))
    data += QLatin1Char('/');
  return data + QStringLiteral("Website/");
}

QString kClassWebsite::DefaultOutputFolder()
{
  return QDir::homePath() + QStringLiteral("/ZORV Website/");
}

QStringList kClassWebsite::StyleFileNames()
{
  // The spelling "Style_Explorer_Hmtl.css" is also written out in IsSiteComplete and Publish. All
  // three have to agree, or a finished site would be reported as incomplete.
  return {QStringLiteral("Style_Explorer_Hmtl.css"), QStringLiteral("Style_Explorer.css"),
          QStringLiteral("Style_Model.css"), QStringLiteral("Style_Object.css")};
}

QStringList kClassWebsite::ButtonFileNames()
{
  return {QStringLiteral("Button_Back.png"), QStringLiteral("Button_LevelUp.png"),
          QStringLiteral("Button_Report.png"), QStringLiteral("Button_ZoomIn.png"),
          QStringLiteral("Button_ZoomOut.png")};
}

// Gives 41 codes: 21 listed ones and the 20 from 231 to 250. Each code stands for two explorer
// pictures, one open and one closed.
QList<int> kClassWebsite::ModelTypeCodes()
{
  QList<int> codes{10, 20, 21, 30, 40, 41, 42, 50, 60, 70, 80, 81, 90, 100, 110, 111, 112, 120, 150, 160, 170};
  for (int c = 231; c <= 250; ++c)
    codes.append(c);
  return codes;
}

// Gives 95 names: 13 fixed ones, then 41 open and 41 closed model pictures. Code 10, for instance,
// yields "Model_10_Open.png" and "Model_10_Close.png".
QStringList kClassWebsite::ExplorerImageFileNames()
{
  QStringList names{QStringLiteral("Explorer_Temp_Empty.png"),   QStringLiteral("Explorer_Temp_Dummy.png"),
                    QStringLiteral("Explorer_Line_Edge2.png"),   QStringLiteral("Explorer_Node_Minus2.png"),
                    QStringLiteral("Explorer_Node_Minus1.png"),  QStringLiteral("Explorer_Line_Edge1.png"),
                    QStringLiteral("Explorer_Node_Plus2.png"),   QStringLiteral("Explorer_Node_Plus1.png"),
                    QStringLiteral("Explorer_Line_Vertical.png"), QStringLiteral("Project_Open.png"),
                    QStringLiteral("Project_Close.png"),         QStringLiteral("Group_Open.png"),
                    QStringLiteral("Group_Close.png")};
  const QList<int> codes = ModelTypeCodes();
  for (int c : codes)
    names.append(QStringLiteral("Model_%1_Open.png").arg(c));
  for (int c : codes)
    names.append(QStringLiteral("Model_%1_Close.png").arg(c));
  return names;
}

// Picks one zoom when several are chosen, in the order 75, 50, 100, 25, which is not by size. With
// 25 and 100 chosen the result is 100; with none chosen it is 75.
int kClassWebsite::GetEntryZoom(bool z25, bool z50, bool z75, bool z100)
{
  if (z75)
    return 75;
  if (z50)
    return 50;
  if (z100)
    return 100;
  if (z25)
    return 25;
  return 75;
}

// The number is padded to three digits, as in "_Z050". Any value other than 25, 50 or 100 falls to
// "_Z075", the same fallback as in GetEntryZoom.
QString kClassWebsite::GetZoomSuffix(int zoom)
{
  switch (zoom) {
    case 25:
      return QStringLiteral("_Z025");
    case 50:
      return QStringLiteral("_Z050");
    case 100:
      return QStringLiteral("_Z100");
    default:
      return QStringLiteral("_Z075");
  }
}

namespace {
bool IsHex(QChar c)
{
  // Only ASCII digits and letters pass; a Unicode digit test would also let digits of other
  // scripts into page names.
  const char16_t u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
}
}  // namespace

QString kClassWebsite::PageId(const QString &id)
{
  // An optional ASCII letter, then "{8-4-4-4-12}" in hex digits; like the
  // pattern's "$", a single line feed may follow.
  qsizetype n = id.size();
  if (n > 0 && id.at(n - 1) == QLatin1Char('\n'))
    --n;
  qsizetype i = 0;
  if (n > 0 && ((id.at(0) >= QLatin1Char('A') && id.at(0) <= QLatin1Char('Z')) ||
                (id.at(0) >= QLatin1Char('a') && id.at(0) <= QLatin1Char('z'))))
    i = 1;
  // The braced part is 38 characters: two braces, 32 hex digits and 4 hyphens. The length is
  // tested first, so the index reads here and in the loop stay inside the text, also for an empty
  // id.
  if (n - i != 38 || id.at(i) != QLatin1Char('{') || id.at(n - 1) != QLatin1Char('}'))
    return QString();
  // Position k counts from the opening brace at 0. The groups of 8, 4, 4, 4 and 12 digits put the
  // hyphens at 9, 14, 19 and 24, and the closing brace at 37.
  for (qsizetype k = 1; k < 37; ++k) {
    const QChar c = id.at(i + k);
    if (k == 9 || k == 14 || k == 19 || k == 24 ? c != QLatin1Char('-') : !IsHex(c))
      return QString();
  }
  QString p = id;
  p.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
  return p;
}

// Pads with blanks on the left to three places: 10 becomes " 10" and 110 stays "110". A longer
// number is not cut.
QString kClassWebsite::FormatModelTypeNumber(int modelType)
{
  return QStringLiteral("%1").arg(modelType, 3, 10, QLatin1Char(' '));
}

// Drops the braces and hyphens, since a hyphen would read as a minus sign in a script. Unlike
// PageId it does not check the form of the id.
QString kClassWebsite::MakeScriptVarName(const QString &id)
{
  QString v = id;
  v.remove(QLatin1Char('{')).remove(QLatin1Char('}')).remove(QLatin1Char('-'));
  return v;
}

// Zero and negative counts give an empty text, so callers may pass a computed indent without
// testing it.
QString kClassWebsite::MakeBlanks(int count) { return count > 0 ? QString(count, QLatin1Char(' ')) : QString(); }

// Compares whole entries without regard to case, so an id matches whether its hex digits are in
// upper or lower case. The scan is linear in the length of the list.
bool kClassWebsite::ListContains(const QStringList &list, const QString &id)
{
  return list.contains(id, Qt::CaseInsensitive);
}

// Output questions.

bool kClassWebsite::IsSiteComplete(bool scriptTree, bool textLevels, bool objectProperties, bool logo) const
{
  Q_UNUSED(textLevels);  // both text kinds write the same page
  // Without this test an unset folder would make the names relative, and files in the working
  // directory could count as the site.
  if (OutputDir_.Root.isEmpty())
    return false;
  // Only the presence of a regular file is tested, not its content or age; a folder of the same
  // name does not count.
  const auto has = [](const QString &folder, const char *name) {
    return QFileInfo(folder + QLatin1String(name)).isFile();
  };
  const _WebsiteDir &o = OutputDir_;
  if (!has(o.Root, "Index.html") || !has(o.Root, "Welcome.html"))
    return false;
  // Each kind of explorer has its own set of files. A site published as a script tree is therefore
  // incomplete when asked about as text, unless an earlier run left those files too.
  if (scriptTree) {
    if (!has(o.Root, "Explorer.html") || !has(o.Root, "Explorer.js") || !has(o.Data, "@Explorer_Browser.js") ||
        !has(o.Data, "@Explorer_Engine.js"))
      return false;
  } else if (!has(o.Root, "Explorer_Html.html")) {
    return false;
  }
  if (!has(o.Styles, "Style_Model.css"))
    return false;
  if (objectProperties && !has(o.Styles, "Style_Object.css"))
    return false;
  if (!has(o.Styles, scriptTree ? "Style_Explorer.css" : "Style_Explorer_Hmtl.css"))
    return false;
  if (logo && (!has(o.Styles, "Style_Logo.png") || !has(o.Styles, "Style_Icon.png")))
    return false;
  return true;
}

bool kClassWebsite::GetIndexPage(QString &path) const
{
  // Cleared first, so that a caller who ignores the result does not go on with an old path.
  path.clear();
  const QString p = OutputDir_.Root + QStringLiteral("Index.html");
  if (OutputDir_.Root.isEmpty() || !QFileInfo(p).isFile())
    return false;
  path = p;
  return true;
}

bool kClassWebsite::GetLinkReportPage(QString &path) const
{
  path.clear();
  const QString p = OutputDir_.Data + QStringLiteral("@Website_Links.html");
  if (OutputDir_.Root.isEmpty() || !QFileInfo(p).isFile())
    return false;
  path = p;
  return true;
}

bool kClassWebsite::LinkReportExists() const
{
  return !OutputDir_.Root.isEmpty() && QFileInfo(OutputDir_.Data + QStringLiteral("@Website_Links.html")).isFile();
}

// The run.

void kClassWebsite::ShowProgress(Run &run, const QString &message, int position)
{
  // The four blanks belong to the message format that the Progress callback is promised. The
  // position is passed on unchanged, negative values included.
  if (run.cb.Progress)
    run.cb.Progress(QStringLiteral("    ") + message, position);
  PumpRepaints();
  // A stop is sticky: once noted, the callback is not asked again and a later false cannot revive
  // the run. Nothing is interrupted here; the steps notice run.stopped themselves.
  if (!run.stopped && run.cb.StopRequested && run.cb.StopRequested())
    run.stopped = true;
}

void kClassWebsite::Fail(Run &, const QString &what)
{
  // Only the first failure keeps its name, as later ones often follow from it; the count still
  // covers them all.
  if (report_.FailureCount++ == 0)
    report_.FirstFailure = what;
}

// Takes the file's final place in the output rather than its place in the stage, so the error box
// names a path the user knows. The seam can turn a success into a failure, but not the reverse.
bool kClassWebsite::Written(Run &run, const QString &finalPath, bool ok)
{
  if (ok && WriteSeam() && !WriteSeam()(finalPath))
    ok = false;
  if (!ok)
    Fail(run, finalPath);
  return ok;
}

namespace {
// Removes a folder tree without following a symbolic link anywhere in it.
void RemoveTree(const QString &path)
{
  // With an error code the removal reports trouble there instead of throwing. The code is not
  // looked at, so what cannot be deleted stays on disk without failing the run.
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(path.toStdString()), ec);
}

// Canonical paths resolve symbolic links, so a link to the template folder counts as the template
// itself. A folder that does not exist yet has no canonical path and is compared by its cleaned
// absolute path.
bool SameFolder(const QString &a, const QString &b)
{
  const auto canon = [](const QString &p) {
    const QFileInfo info(p);
    const QString c = info.canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : c;
  };
  return canon(a) == canon(b);
}
}  // namespace

bool kClassWebsite::Publish(const kWebsiteOptions &options, const kWebsiteCallbacks &callbacks)
{
  // Reset before any check, so a refused run leaves a report with Ok false and no failures, not
  // the one of the run before.
  report_ = kWebsiteRunReport();
  opt_ = options;
  Run run(callbacks);
  run.methodology = session_.Methodology();
  // snapshot_ points into the local run. This guard clears it on every way out, early returns
  // included, and being declared after run it is destroyed first.
  struct ForgetSnapshot {
    const kWebsiteExplorerSnapshot *&snapshot;
    ~ForgetSnapshot() { snapshot = nullptr; }
  } forget{snapshot_};

  const QString templateFolder = opt_.TemplateFolder.isEmpty() ? InstallTemplateFolder() : opt_.TemplateFolder;
  const QString outputFolder = opt_.OutputFolder.isEmpty() ? DefaultOutputFolder() : opt_.OutputFolder;
  if (!SetTemplateFolder(templateFolder) || !SetOutputFolder(outputFolder)) {
    MsgShowError(QStringLiteral("A pasta do website não é válida."));
    return false;
  }
  if (!scopeHost_.HasRight(17)) {
    MsgShowError(QStringLiteral("Seu perfil não permite exportar para Website."));
    return false;
  }
  // The template is never the output: the clearing would delete its pages.
  if (SameFolder(OutputDir_.Root, TemplateDir_.Root) || SameFolder(OutputDir_.Root, InstallTemplateFolder())) {
    MsgShowError(QStringLiteral("O website não pode ser gerado na pasta de modelo do website.\r\n"
                                "Por favor escolha outra pasta de saída."));
    return false;
  }
  kAdoConnection *connection = QryExclusive->Connection();
  if (!connection || !connection->Connected()) {
    MsgShowError(QStringLiteral("Sem conexão com o repositório: o website não foi publicado."));
    return false;
  }

  bool ok = false;
  {
    // One read transaction: every page sees the same repository.
    kAdoTransaction read(connection->Database());
    if (!read.Started()) {
      MsgShowError(QStringLiteral("Sem conexão com o repositório: o website não foi publicado."));
      return false;
    }
    // Taken inside the transaction, so that the tree and the pages describe the same state of the
    // repository.
    run.snap = explorer_.TakeExplorerSnapshot(opt_.DatabaseID);
    snapshot_ = &run.snap;
    run.projectNode = run.snap.Find(opt_.DatabaseID);
    QryExclusive->Close();
    const bool projectRead = SqlOpenQuery(*QryExclusive, QStringLiteral("SELECT Name FROM dbDatabase WHERE DatabaseID = ?"),
                                               {opt_.DatabaseID});
    if (!projectRead) {
      MsgShowError(QStringLiteral("O repositório não respondeu: o website não foi publicado."));
      return false;
    }
    // The project must be in the snapshot, at its root level, and still have its row in the
    // database. A failed query was told apart above, because Eof alone could not separate it from
    // a deleted project.
    if (run.projectNode < 0 || QryExclusive->Eof() ||
        run.snap.nodes[size_t(run.projectNode)].level != 0) {
      QryExclusive->Close();
      MsgShowError(QStringLiteral("O projeto não existe mais no repositório: o website não foi publicado."));
      return false;
    }
    QryExclusive->Close();
    run.projectName = run.snap.nodes[size_t(run.projectNode)].text;
    // The scopes nest: scope 3 or 4 looks up the group as well as the model. An id found at the
    // wrong level is treated as not found, so a model's id given as GroupID yields -1.
    if (opt_.Scope >= 2) {
      run.groupNode = run.snap.Find(opt_.GroupID);
      if (run.groupNode >= 0 && run.snap.nodes[size_t(run.groupNode)].level != 1)
        run.groupNode = -1;
    }
    if (opt_.Scope >= 3) {
      run.modelNode = run.snap.Find(opt_.ModelID);
      if (run.modelNode >= 0 && run.snap.nodes[size_t(run.modelNode)].level < 2)
        run.modelNode = -1;
    }

    FillInstallTemplate(InstallTemplateFolder());
    // When the preparation refuses, ok stays false and control runs on to the common ending, which
    // removes any stage and hides the bar.
    if (PrepareOutput(run)) {
      ShowProgress(run, TextStarting, 0);
      if (run.cb.ShowBar)
        run.cb.ShowBar(true);
      const bool scriptTree = opt_.ExplorerKind == kWebsiteOptions::ScriptTree;
      // One result covers the whole set of sheets and is booked for three files. If the sheets
      // fail as the first trouble of the run, FailureCount becomes 3 and FirstFailure names
      // Style_Model.css.
      const bool sheets = WriteWebStyleSheets(opt_.Styles, run.stage.Styles, opt_.Utf8, scriptTree);
      Written(run, OutputDir_.Styles + QStringLiteral("Style_Model.css"), sheets);
      Written(run, OutputDir_.Styles + QStringLiteral("Style_Object.css"), sheets);
      Written(run,
              OutputDir_.Styles + (scriptTree ? QStringLiteral("Style_Explorer.css")
                                              : QStringLiteral("Style_Explorer_Hmtl.css")),
              sheets);
      if (sheets) {
        // A sheet the run writes is no longer deleted.
        run.deleteStyles.remove(QStringLiteral("Style_Model.css"));
        run.deleteStyles.remove(QStringLiteral("Style_Object.css"));
      }
      WriteHomePage(run);
      WriteWelcomePage(run);
      switch (opt_.ExplorerKind) {
        case kWebsiteOptions::ScriptTree:
          WriteTreeExplorerPage(run);
          WriteTreeDataScript(run);
          WriteBrowserScript(run);
          WriteEngineScript(run);
          WriteFeedbackScript(run);
          break;
        case kWebsiteOptions::TextLevels:
          WriteLevelsExplorerPage(run);
          break;
        case kWebsiteOptions::TextDots:
          WriteDotsExplorerPage(run);
          break;
      }
      // The object pages' link check copies relative links' files; it is
      // begun first, so the model pages' maps lead only to files it copied.
      std::unique_ptr<ObjectPages> objectPages;
      if (opt_.ObjectProperties && !run.stopped && report_.FailureCount == 0) {
        objectPages = ObjectPages::Begin(*this, run);
        run.relativeLinkInSite = [&objectPages](const QString &link) {
          return objectPages->links.CopyRelativeLinkFile(link);
        };
      }
      if (!run.stopped && report_.FailureCount == 0)
        WriteModelPages(run);
      // The function holds a reference to the local objectPages, which is gone at the end of this
      // block while run lives on, so it is dropped here.
      run.relativeLinkInSite = nullptr;
      // The object pages, their links' check and the link report.
      if (objectPages && !run.stopped && report_.FailureCount == 0)
        objectPages->WriteAll(ObjectPageIds, ObjectPageNames);
      ok = report_.FailureCount == 0 && !run.stopped;
    }
    // The pages only read, so there is nothing to keep. The transaction ends before Commit, and
    // moving files does not hold it open.
    read.Rollback();
  }
  snapshot_ = nullptr;
  // The model list belongs to this run's scope. Were the flag left set, the next run could publish
  // from the old list.
  listed_ = {};
  listedRead_ = false;
  // Commit is the step that touches the published files, so a stopped or failed run does not reach
  // it.
  if (ok && !Commit(run))
    ok = false;
  // Runs after success and failure alike. The root is empty when no stage was made, and then there
  // is nothing to remove.
  if (!run.stageRoot.isEmpty())
    RemoveTree(run.stageRoot);
  // Stored before the last ShowProgress, which asks StopRequested once more; a stop answered that
  // late no longer changes the report or the result.
  report_.Stopped = run.stopped;
  report_.Ok = ok;
  if (ok) {
    ShowProgress(run, TextFinished, 100);
    // Pictures left out do not count as failures: the site is in place and the user is only told
    // which are lacking.
    if (!report_.MissingPictures.isEmpty())
      MsgShowInfo(TextPicturesMissing + report_.MissingPictures.join(QStringLiteral("\r\n")));
  } else if (report_.FailureCount > 0) {
    // Calls Progress directly instead of through ShowProgress, so the bar reaches its end without
    // another question about stopping.
    if (run.cb.Progress)
      run.cb.Progress(QStringLiteral("    "), 100);
    MsgShowError(QStringLiteral("PUBLICAÇÃO DO WEBSITE NÃO CONCLUÍDA\r\n") +
                 QStringLiteral("Falha em: ") + report_.FirstFailure + QStringLiteral("\r\n") +
                 QStringLiteral("Falhas encontradas: %1\r\n").arg(report_.FailureCount) +
                 QStringLiteral("A pasta de saída ficou como estava."));
  } else if (run.cb.Progress) {
    run.cb.Progress(QStringLiteral("    "), 100);
  }
  // Also called when the bar was never shown, as after a refused preparation, so the callback must
  // accept hiding a hidden bar.
  if (run.cb.ShowBar)
    run.cb.ShowBar(false);
  return ok;
}
