// The site's folders: template and output, the pictures, the template
// copies, and the staged run that moves a complete site in at its end.
#include <cstdio>
#include <fcntl.h>
#include <filesystem>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "kclasswebsite.h"
#include "kclasswebsite_run.h"
#include "ownedtemporaries.h"
#include "zodov_functions_messages.h"

using namespace websitefiles;
namespace fs = std::filesystem;

namespace {

// Removes one trailing separator at most. The system follows a final link when a path ends in a
// slash, so paths handed to KindAt to learn about the entry itself are stripped here first.
QString StripOneSeparator(const QString &folder)
{
  QString f = folder;
  if (f.endsWith(QLatin1Char('/')) || f.endsWith(QLatin1Char('\\')))
    f.chop(1);
  return f;
}

// Compares by canonical path, so a link and the folder it leads to count as the same. A path that
// does not exist has no canonical form; it is compared by its cleaned absolute path instead.
bool IsSameFolder(const QString &a, const QString &b)
{
  const auto canon = [](const QString &p) {
    const QFileInfo info(p);
    const QString c = info.canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : c;
  };
  return canon(a) == canon(b);
}

fs::path FsPath(const QString &path) { return fs::path(path.toStdString()); }

// The kind of what stands at a path, without following a final link.
enum class Kind { None, File, Folder, Link, Other };
// An error gives None just as a missing entry does, so None means that nothing could be seen at
// the path.
Kind KindAt(const QString &path)
{
  std::error_code ec;
  const fs::file_status s = fs::symlink_status(FsPath(path), ec);
  if (ec || s.type() == fs::file_type::not_found)
    return Kind::None;
  switch (s.type()) {
    case fs::file_type::regular:
      return Kind::File;
    case fs::file_type::directory:
      return Kind::Folder;
    case fs::file_type::symlink:
      return Kind::Link;
    default:
      return Kind::Other;
  }
}

}  // namespace

// A path under two characters, such as "/", is refused and the former folder stays. The scan
// follows at once, so the counts belong to the folder just set.
bool kClassWebsite::SetTemplateFolder(const QString &folder)
{
  if (folder.size() < 2)
    return false;
  TemplateDir_ = _WebsiteDir::Of(StripOneSeparator(folder));
  ScanTemplateFolder();
  return true;
}

// Nothing is checked or created on disk here; that waits for PrepareOutput.
bool kClassWebsite::SetOutputFolder(const QString &folder)
{
  if (folder.size() < 2)
    return false;
  OutputDir_ = _WebsiteDir::Of(StripOneSeparator(folder));
  return true;
}

// The counts start from zero, so nothing of a former template folder survives. A missing folder
// still returns true with zero counts; one holding only Index.html and Welcome.html gives Pages =
// 2.
bool kClassWebsite::ScanTemplateFolder()
{
  counts_ = kWebsiteTemplateCounts();
  const auto has = [](const QString &folder, const char *name) {
    return QFileInfo(folder + QLatin1String(name)).isFile() ? 1 : 0;
  };
  const _WebsiteDir &t = TemplateDir_;
  if (QFileInfo(t.Root).isDir())
    counts_.Pages = has(t.Root, "Index.html") + has(t.Root, "Explorer.html") + has(t.Root, "Welcome.html");
  if (QFileInfo(t.Styles).isDir()) {
    counts_.Styles =
        has(t.Styles, "Style_Explorer.css") + has(t.Styles, "Style_Model.css") + has(t.Styles, "Style_Object.css");
    counts_.Icon = has(t.Styles, "Style_Icon.png");
    counts_.Logo = has(t.Styles, "Style_Logo.png");
  }
  return true;
}

// Answers for the site as it will stand after Commit, not as it is now: a staged file counts, and
// an old one counts unless it is marked for deletion. The delete sets must therefore be filled
// before the answer is used.
bool kClassWebsite::FileInSite(const Run &run, const QString &folderKind, const QString &name) const
{
  const bool styles = folderKind == QLatin1String("styles");
  const QString stage = (styles ? run.stage.Styles : run.stage.Root) + name;
  if (QFileInfo(stage).isFile())
    return true;
  const QSet<QString> &deleted = styles ? run.deleteStyles : run.deleteRoot;
  return !deleted.contains(name) && QFileInfo((styles ? OutputDir_.Styles : OutputDir_.Root) + name).isFile();
}

// Makes the stage inside the output root, where it normally shares the file system of the site;
// the renames in Commit cannot cross from one file system to another.
bool kClassWebsite::CreateStage(Run &run)
{
  const QString root = OutputDir_.Root;
  // A folder of ours left by a run of this machine that was killed; a live
  // run's, another machine's (a shared folder) or an earlier version's
  // (it named no owner) stays.
  for (const QString &path : OrphanedTemporaries(root, QLatin1String(kStagePrefix))) {
    if (KindAt(path) != Kind::Folder)
      continue;
    // Killed while it moved what the old data folder keeps: those entries
    // go back before the folder is removed.
    const QString staged = path + QLatin1Char('/') + QLatin1String(kData) + QLatin1Char('/');
    // Both must be real folders; when either is a link or missing, nothing is moved back.
    if (KindAt(StripOneSeparator(OutputDir_.Data)) == Kind::Folder && KindAt(StripOneSeparator(staged)) == Kind::Folder) {
      const QStringList entries =
          QDir(staged).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      for (const QString &e : entries) {
        // The same test as in Commit decides what is kept: ".htaccess" or a sub-folder "Old" goes
        // back, while "A1.HTML" or "Link" is removed with the stage.
        const bool kept = e.startsWith(QLatin1Char('.')) || (KindAt(staged + e) == Kind::Folder && e != QLatin1String("Link"));
        // An entry that already stands in the data folder wins, and the staged one goes with its
        // folder.
        if (kept && KindAt(OutputDir_.Data + e) == Kind::None)
          std::rename((staged + e).toLocal8Bit().constData(), (OutputDir_.Data + e).toLocal8Bit().constData());
      }
    }
    // The error code is not looked at: a leftover that resists removal does not keep this run from
    // making its own stage.
    std::error_code ec;
    fs::remove_all(FsPath(path), ec);
  }
  QTemporaryDir made(OwnedTemporaryTemplate(root, QLatin1String(kStagePrefix)));
  if (!made.isValid())
    return false;
  // The stage has to outlive this method; with automatic removal on, the destructor would delete
  // it on return.
  made.setAutoRemove(false);
  // Set before the subfolders are made, so the caller can remove a stage that was only half built.
  run.stageRoot = root + QFileInfo(made.path()).fileName();
  run.stage = _WebsiteDir::Of(run.stageRoot);
  // The trash lies within the stage, so old files can be renamed into it and disappear together
  // with the stage.
  run.trash = run.stageRoot + QStringLiteral("/.trash/");
  const QDir stage(run.stageRoot);
  return stage.mkdir(QLatin1String(kStyles)) && stage.mkdir(QLatin1String(kImages)) &&
         stage.mkdir(QLatin1String(kData)) && stage.mkdir(QStringLiteral(".trash"));
}

// Checks the folders, builds the stage, fills it with pictures and template copies, then settles
// what is to be deleted and which pages will exist. The site's existing files are not changed yet.
// Once the stage is complete, a false return leaves it standing in run.stageRoot.
bool kClassWebsite::PrepareOutput(Run &run)
{
  PageWriter.Encoding = TreeWriter.Encoding = opt_.Utf8 ? 1 : 0;
  // Must be settled before any page is written, since links from one model to another use this
  // suffix.
  EntryZoom = GetEntryZoom(opt_.Zoom25, opt_.Zoom50, opt_.Zoom75, opt_.Zoom100);
  EntryZoomSuffix = GetZoomSuffix(EntryZoom);

  // The output root and, where they stand already, its subfolders must be
  // folders; the subfolders themselves come with the new site.
  bool folders = QDir().mkpath(OutputDir_.Root) && KindAt(StripOneSeparator(OutputDir_.Root)) != Kind::None &&
                 QFileInfo(OutputDir_.Root).isDir();
  for (const QString &sub : {OutputDir_.Images, OutputDir_.Styles, OutputDir_.Data}) {
    // A missing subfolder, a folder or a link to a folder will do; a file or a link that leads
    // nowhere stops the run.
    const Kind k = KindAt(StripOneSeparator(sub));
    folders = folders && (k == Kind::None || k == Kind::Folder || (k == Kind::Link && QFileInfo(sub).isDir()));
  }
  if (!folders || !CreateStage(run)) {
    if (!run.stageRoot.isEmpty()) {
      std::error_code ec;
      fs::remove_all(FsPath(run.stageRoot), ec);
      run.stageRoot.clear();
    }
    MsgShowError(TextFolderError);
    return false;
  }
  // Every page of the run goes into the stage, a folder of its own.
  PageWriter.OwnFolder = TreeWriter.OwnFolder = true;
  if (!LoadModelFacts(run)) {
    Fail(run, QStringLiteral("leitura dos modelos do projeto"));
    return false;
  }

  // Both sets are tried before either result is tested, so one run reports the trouble of both.
  const bool buttons = EnsureImageFiles(run, true);
  const bool explorer = EnsureImageFiles(run, false);
  // A failed copy is already recorded as a failure; the messages below are for pictures that no
  // source folder has.
  if (report_.FailureCount > 0)
    return false;
  if (!buttons || !explorer) {
    MsgShowError(TextMissingImages);
    MsgShowInfo(TextMissingImagesSolution);
    return false;
  }
  CopyTemplateFiles(run);

  // What the clearing deletes unless the run writes it anew. The data
  // folder is replaced as a whole at the end.
  run.deleteRoot = {QStringLiteral("Explorer_Html.html"), QStringLiteral("Explorer.js")};
  if (!opt_.CopyHtml)
    run.deleteRoot += {QStringLiteral("Index.html"), QStringLiteral("Explorer.html"), QStringLiteral("Welcome.html")};
  run.deleteStyles.clear();
  if (!opt_.CopyCss)
    for (const QString &s : StyleFileNames())
      run.deleteStyles.insert(s);

  listed_.clear();
  listedRead_ = false;
  if (!CollectScopeModels(*QryExclusive)) {
    Fail(run, QStringLiteral("leitura dos modelos do escopo"));
    return false;
  }
  // Every page links only to object pages this run writes.
  if (!CollectObjectPages(run)) {
    Fail(run, QStringLiteral("leitura dos objetos do escopo"));
    return false;
  }
  // Also catches failures recorded by steps that return nothing, such as CopyTemplateFiles.
  return report_.FailureCount == 0;
}

// Pictures already in the site are left alone. False means only that some picture was found in no
// source; a failed copy is recorded and still returns true, so the caller tests the failure count
// first.
bool kClassWebsite::EnsureImageFiles(Run &run, bool buttons)
{
  const QStringList names = buttons ? ButtonFileNames() : ExplorerImageFileNames();
  const QString target = OutputDir_.Images;
  QStringList sources;
  const QString install = _WebsiteDir::Of(InstallTemplateFolder()).Images;
  // The template folder comes before the installed one. The target is no source for what it lacks,
  // and the same folder is not searched twice.
  for (const QString &s : {TemplateDir_.Images, install})
    if (!IsSameFolder(s, target) && !(sources.size() == 1 && IsSameFolder(sources.first(), s)))
      sources.append(s);
  bool missing = false;
  for (const QString &name : names) {
    const Kind k = KindAt(target + name);
    if (k == Kind::File || (k == Kind::Link && QFileInfo(target + name).isFile()))
      continue;
    if (k != Kind::None) {
      Fail(run, target + name);  // a folder where the picture should be
      continue;
    }
    bool found = false;
    for (const QString &source : std::as_const(sources)) {
      if (!QFileInfo(source + name).isFile())
        continue;
      found = true;
      // Copied into the stage but reported under the path it will have in the site.
      Written(run, target + name, QFile::copy(source + name, run.stage.Images + name));
      break;
    }
    // The loop goes on after a missing picture, so the others are still staged.
    missing = missing || !found;
  }
  return !missing;
}

void kClassWebsite::CopyTemplateFiles(Run &run)
{
  const auto copy = [&](const QString &from, const QString &stageFolder, const QString &finalFolder,
                        const QString &name) {
    if (!QFileInfo(from + name).isFile())
      return;
    // QFile::copy does not overwrite, so an earlier staged copy has to go first.
    QFile::remove(stageFolder + name);
    Written(run, finalFolder + name, QFile::copy(from + name, stageFolder + name));
  };
  if (opt_.CopyHtml)
    for (const char *n : {"Index.html", "Explorer.html", "Welcome.html"})
      copy(TemplateDir_.Root, run.stage.Root, OutputDir_.Root, QLatin1String(n));
  if (opt_.CopyCss)
    for (const QString &n : StyleFileNames())
      copy(TemplateDir_.Styles, run.stage.Styles, OutputDir_.Styles, n);
  // Logo and icon are copied whatever the options say, when the template has them.
  for (const char *n : {"Style_Logo.png", "Style_Icon.png"})
    copy(TemplateDir_.Styles, run.stage.Styles, OutputDir_.Styles, QLatin1String(n));
}

namespace {

// Renames done so far, undone in reverse order when a later one fails.
class Journal {
 public:
  // The trash path must end in a slash and its folder must exist: entries are named by appending a
  // number, as in ".trash/1".
  explicit Journal(QString trash) : trash_(std::move(trash)) {}
  bool Rename(const QString &from, const QString &to)
  {
    if (std::rename(from.toLocal8Bit().constData(), to.toLocal8Bit().constData()) != 0)
      return false;
    // Recorded only after success, so Undo does not reverse a move that never took place.
    steps_.push_back({Step::Renamed, from, to});
    return true;
  }
  // Moves what stands at the path into the trash (no link followed).
  bool Aside(const QString &path)
  {
    // Numbers instead of names keep files of the same name from different folders apart.
    return Rename(path, trash_ + QString::number(++count_));
  }
  // The staged file over the target in one step; the old one kept (as a
  // second link) for an undo.
  bool Place(const QString &staged, const QString &target)
  {
    const Kind k = KindAt(target);
    if (k == Kind::Folder || k == Kind::Other)
      return false;
    QString kept;
    if (k != Kind::None) {
      kept = trash_ + QString::number(++count_);
      std::error_code ec;
      // The second link keeps the old content reachable while the rename replaces the name, so the
      // target is at no moment absent. Without that link there could be no undo, so the file is
      // refused.
      fs::create_hard_link(FsPath(target), FsPath(kept), ec);
      if (ec)
        return false;
    }
    if (std::rename(staged.toLocal8Bit().constData(), target.toLocal8Bit().constData()) != 0)
      return false;
    // An empty kept path records that nothing stood at the target before; Undo then removes the
    // new file.
    steps_.push_back({Step::Placed, kept, target});
    return true;
  }
  bool MakeFolder(const QString &path)
  {
    if (!QDir().mkdir(path))
      return false;
    steps_.push_back({Step::Made, QString(), path});
    return true;
  }
  // Two folders swapped in one step where the file system can, else in two.
  bool Exchange(const QString &a, const QString &b)
  {
    if (::renameat2(AT_FDCWD, a.toLocal8Bit().constData(), AT_FDCWD, b.toLocal8Bit().constData(),
                    RENAME_EXCHANGE) == 0) {
      steps_.push_back({Step::Exchanged, a, b});
      return true;
    }
    // The fallback parks b in the trash, moves a to b and brings the parked folder to a. Each
    // rename is recorded on its own, so a break halfway can be undone too.
    const QString aside = trash_ + QString::number(++count_);
    return Rename(b, aside) && Rename(a, b) && Rename(aside, a);
  }
  void Undo()
  {
    // Reverse order matters: entries moved into the new data folder before the exchange are found
    // at their recorded paths only once the exchange is undone. Likewise a made folder must be
    // emptied before rmdir can remove it.
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
      switch (it->kind) {
        case Step::Renamed:
          std::rename(it->b.toLocal8Bit().constData(), it->a.toLocal8Bit().constData());
          break;
        case Step::Placed:
          if (it->a.isEmpty())
            QFile::remove(it->b);
          else
            std::rename(it->a.toLocal8Bit().constData(), it->b.toLocal8Bit().constData());
          break;
        case Step::Made:
          QDir().rmdir(it->b);
          break;
        // Swapping the same two paths again restores both.
        case Step::Exchanged:
          ::renameat2(AT_FDCWD, it->a.toLocal8Bit().constData(), AT_FDCWD, it->b.toLocal8Bit().constData(),
                      RENAME_EXCHANGE);
          break;
      }
    }
    steps_.clear();
  }

 private:
  // The paths by kind: from and to for Renamed, kept copy and target for Placed, only b for Made,
  // both folders for Exchanged.
  struct Step {
    enum Kind { Renamed, Placed, Made, Exchanged } kind;
    QString a, b;
  };
  QString trash_;
  std::vector<Step> steps_;
  int count_ = 0;
};

}  // namespace

// Moves the stage into the site, all or nothing: the first step that fails ends the chain, the
// journal undoes what was done, and the failed path is reported.
bool kClassWebsite::Commit(Run &run)
{
  Journal journal(run.trash);
  QString failed;
  // Returns false so that it can close an "or" chain, noting the path on the way.
  const auto fail = [&](const QString &path) {
    failed = path;
    return false;
  };
  const auto placeAll = [&](const QString &stageFolder, const QString &finalFolder) {
    const QStringList files = QDir(stageFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &f : files)
      if (!journal.Place(stageFolder + f, finalFolder + f))
        return fail(finalFolder + f);
    return true;
  };
  const auto removeAll = [&](const QSet<QString> &names, const QString &stageFolder, const QString &finalFolder) {
    for (const QString &n : names) {
      // This test needs the files still in the stage. After placeAll has moved them out, it would
      // take a new page for an old one and put it in the trash.
      if (QFileInfo::exists(stageFolder + n))
        continue;
      const Kind k = KindAt(finalFolder + n);
      // The clearing deletes plain files only; a link goes, never its target.
      if ((k == Kind::File || k == Kind::Link) && !journal.Aside(finalFolder + n))
        return fail(finalFolder + n);
    }
    return true;
  };
  const auto ensureFolder = [&](const QString &folder) {
    return KindAt(StripOneSeparator(folder)) != Kind::None || journal.MakeFolder(StripOneSeparator(folder)) ||
           fail(folder);
  };

  // Deletions first: a file the run writes anew is replaced, not deleted.
  bool ok = ensureFolder(OutputDir_.Styles) && ensureFolder(OutputDir_.Images) &&
            removeAll(run.deleteRoot, run.stage.Root, OutputDir_.Root) &&
            removeAll(run.deleteStyles, run.stage.Styles, OutputDir_.Styles) &&
            placeAll(run.stage.Root, OutputDir_.Root) && placeAll(run.stage.Styles, OutputDir_.Styles) &&
            placeAll(run.stage.Images, OutputDir_.Images);
  if (ok) {
    // The new data folder replaces the old as a whole; what the clearing
    // keeps there (hidden files, sub-folders other than Link) moves across.
    const QString oldData = StripOneSeparator(OutputDir_.Data);
    const QString newData = StripOneSeparator(run.stage.Data);
    const Kind k = KindAt(oldData);
    if (k == Kind::Folder) {
      // Kept entries move into the staged folder before the exchange, so the data folder appears
      // complete in one step.
      const QFileInfoList entries =
          QDir(oldData).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      for (const QFileInfo &e : entries) {
        const QString name = e.fileName();
        const Kind ek = KindAt(e.absoluteFilePath());
        const bool keep = name.startsWith(QLatin1Char('.')) ||
                          (ek == Kind::Folder && name != QLatin1String("Link"));
        if (keep && !journal.Rename(e.absoluteFilePath(), run.stage.Data + name)) {
          ok = fail(e.absoluteFilePath());
          break;
        }
      }
      // Afterwards the old data folder stands in the stage under the new one's former name.
      ok = ok && (journal.Exchange(newData, oldData) || fail(oldData));
    } else if (k == Kind::None) {
      ok = journal.Rename(newData, oldData) || fail(oldData);
    } else {
      // A link in place of the data folder goes to the trash itself; the folder it leads to is not
      // touched.
      ok = (journal.Aside(oldData) && journal.Rename(newData, oldData)) || fail(oldData);
    }
  }
  if (!ok) {
    journal.Undo();
    Fail(run, failed);
  }
  return ok;
}
