#include <benchmark/benchmark.h>

#include <QDir>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <memory>

#include "benchapp.h"
#include "benchkept.h"
#include "benchrepository.h"
#include "kclasscertifyuser.h"
#include "kclasseditfind.h"
#include "kclassmethodology.h"
#include "formprintpreview.h"
#include "kclasswebsite.h"
#include "kclasswebtheme.h"
#include "reportshost.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_projects.h"
#include "maintenancehost.h"
#include "messageseam.h"
#include "modelpicturehost.h"
#include "reportscopehost.h"

// Publishing a generated project of N models (20 to 200 objects each, two
// horizontal lanes, a sub-level and a link on every fifth object, each
// activity connected to the next) at all four zooms with object pages,
// their occurrences and relationships on. The picture role copies one prepared
// JPEG, timed per zoom ("picture_*"), so rendering and encoding stay out of
// the run; beside it, in the same process, copying the site's files byte for
// byte into another folder ("copy"), and the run without its pictures
// against it ("rest_x_copy"). Peak memory is the run's own high-water mark.

namespace {

using benchrepo::Target;

class Session : public kMaintenanceSession {
 public:
  explicit Session(kAdoQuery &q) : q_(q) {}
  kAdoQuery &MainQuery() override { return q_; }
  kAdoQuery &AuxQuery() override { return q_; }
  kClassMethodology *Methodology() override { return &methodology_; }
  const kClassCertifyUser &User() override { return user_; }
  QString CurrentProjectId() override { return {}; }

 private:
  kAdoQuery &q_;
  kClassMethodology methodology_;
  kClassCertifyUser user_;
};

class ScopeHost : public kReportScopeHost {
 public:
  QStringList GetModelSubtreeIdList(const QString &modelId) override { return {modelId}; }
  const kFindModelFilter *ModelFilter() override { return nullptr; }
  bool HasRight(int) override { return true; }
};

class Support : public kSupportAddressHost {
 public:
  QString WebsiteAddress() override { return QStringLiteral("www.example.com"); }
  QStringList FeedbackAddresses() override { return {QStringLiteral("suporte@example.com")}; }
  QStringList FeedbackCopyAddresses() override { return {}; }
};

class Explorer : public kWebsiteExplorerHost {
 public:
  kWebsiteExplorerSnapshot TakeExplorerSnapshot(const QString &) override { return snap; }
  bool GetParentModelIds(const QString &, QStringList &ids) override
  {
    ids.clear();
    return true;
  }
  bool GetModelHierarchyIds(const QString &, QStringList &p, QStringList &c) override
  {
    p.clear();
    c.clear();
    return true;
  }
  bool CollectLinkedModelIds(kAdoQuery &, QStringList &, bool, bool, const QString &) override { return true; }
  kWebsiteExplorerSnapshot snap;
};

// Stands in for the renderer: each picture is the prepared JPEG copied to
// its place, timed inside the run per zoom, so the rest of the run can be
// set beside the copy on its own.
class CopyPictures : public kModelPictureHost {
 public:
  explicit CopyPictures(QString source) : source_(std::move(source)) {}
  const QString &Source() const { return source_; }
  bool SaveModelImage(const QString &, const QString &, int) override { return false; }
  bool SaveModelImageWithSize(const QString &, const QString &, int, QPoint &origin) override
  {
    origin = QPoint();
    return false;
  }
  bool SaveWebsiteModelImage(const QString &, const QString &fileName, int zoom, QPoint &origin,
                             WebsiteImageFailure &why) override
  {
    QElapsedTimer timer;
    timer.start();
    origin = QPoint(0, 0);
    ++pictures;
    const bool ok = QFile::copy(source_, fileName);
    why = ok ? WebsiteImageFailure::None : WebsiteImageFailure::WriteFailed;
    Zoom &z = zooms[zoom];
    ++z.count;
    z.seconds += timer.nsecsElapsed() / 1e9;
    return ok;
  }
  struct Zoom {
    long count = 0;
    double seconds = 0;
  };
  std::map<int, Zoom> zooms;
  long pictures = 0;

 private:
  QString source_;
};

QString Id(char kind, int a, int b = 0)
{
  return QStringLiteral("%1{%2-0000-4000-8000-%3}")
      .arg(QLatin1Char(kind))
      .arg(a, 8, 16, QLatin1Char('0'))
      .arg(b, 12, 16, QLatin1Char('0'))
      .toUpper();
}

struct SiteFixture {
  QTemporaryDir dir;
  benchrepo::Repo repo;
  QString error, project = Id('P', 1), group = Id('G', 1);
  Session session{repo.query};
  ScopeHost scope;
  Explorer explorer;
  Support support;
  std::unique_ptr<CopyPictures> pictures;
  std::unique_ptr<kClassWebsite> site;
  long objects = 0;

  SiteFixture(Target target, int models)
      : repo(QStringLiteral("website_%1_%2").arg(target == Target::Sqlite ? "s" : "m").arg(models))
  {
    benchapp::EnsureGuiApp();
    const QString tag = QStringLiteral("website_%1_%2").arg(target == Target::Sqlite ? "s" : "m").arg(models);
    error = benchrepo::OpenRepo(repo, target, dir.filePath(tag + QStringLiteral(".sqlite")), tag);
    if (error.isEmpty())
      error = Fill(models);
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.save(dir.filePath(QStringLiteral("picture.jpg")), "JPEG");
    pictures = std::make_unique<CopyPictures>(dir.filePath(QStringLiteral("picture.jpg")));
    site = std::make_unique<kClassWebsite>(session, scope, explorer, support, pictures.get());
  }

  QString Fill(int models)
  {
    kAdoQuery &q = repo.query;
    const bool ok = SqlInTransaction(q, [&] {
      bool good = DbCreateDatabaseRow(q, project, QStringLiteral("Projeto"), QString(), QStringLiteral("u"),
                                      QStringLiteral("m")) &&
                  DbCreateGroupRow(q, group, QStringLiteral("Grupo"), project, QString(), QStringLiteral("u"),
                                   QStringLiteral("m"));
      for (int t : {11, 146})
        good = good && SqlExecute(q, QStringLiteral("INSERT INTO dbObjectType (ObjectType, Description) VALUES (?, ?)"),
                                  {t, t == 11 ? QStringLiteral("Atividade") : QStringLiteral("Raia")}) == 1;
      // A model type and a connector type, so that the object pages have
      // occurrences and relationships to show.
      good = good &&
             SqlExecute(q, QStringLiteral("INSERT INTO dbModelType (ModelType, Description) VALUES (20, ?)"),
                        {QStringLiteral("Cadeia de valor")}) == 1 &&
             SqlExecute(q, QStringLiteral("INSERT INTO dbConnectorType (ConnectorType, Description) VALUES (1, ?)"),
                        {QStringLiteral("Segue")}) == 1;
      const auto connect = [&](const QString &id, const QString &from, const QString &to, const QStringList &drawn,
                               const QString &fromOcc, const QString &toOcc) {
        bool done = SqlExecute(q,
                               QStringLiteral("INSERT INTO dbConnector (ConnectorID, GroupID, ConnectorType, "
                                              "ObjectIDOrigin, ObjectIDDestiny, FlagOpen) VALUES (?, ?, 1, ?, ?, 0)"),
                               {id, group, from, to}) == 1;
        for (qsizetype d = 0; done && d < drawn.size(); ++d)
          done = SqlExecute(q,
                            QStringLiteral("INSERT INTO dbConnectorOcc (ConnectorOccID, ConnectorID, ModelID, "
                                           "ObjectOccIDOrigin, ObjectOccIDDestiny, QuantPoints, DockOrigin, "
                                           "DockDestiny, BreakX, BreakY, Point1X, Point1Y, Point2X, Point2Y, "
                                           "FlagOpen) VALUES (?, ?, ?, ?, ?, 2, 0, 0, 0, 0, 0, 0, 9, 9, 0)"),
                            {QString(id).replace(0, 1, QLatin1Char(d == 0 ? 'D' : 'E')), id, drawn[d], fromOcc,
                             toOcc}) == 1;
        return done;
      };
      const int p = explorer.snap.Add(project, QStringLiteral("Projeto"), -1);
      const int g = explorer.snap.Add(group, QStringLiteral("Grupo"), p);
      for (int m = 0; good && m < models; ++m) {
        const QString model = Id('M', m);
        const QString name = QStringLiteral("Modelo %1").arg(m, 4, 10, QLatin1Char('0'));
        good = DbCreateModelRow(q, model, group, QStringLiteral("0"), name, 20, 1, QString(), QStringLiteral("u"),
                                QStringLiteral("m"));
        explorer.snap.Add(model, name, g);
        const int count = 20 + (m * 37) % 181;
        for (int k = 0; good && k < count; ++k) {
          const bool lane = k < 2;
          const QString object = Id('O', m, k);
          const QString child = !lane && k % 5 == 0 && m + 1 < models ? Id('M', m + 1) : QString();
          const QString link = !lane && k % 5 == 1 ? QStringLiteral("www.example.com/doc%1").arg(k) : QString();
          good = SqlExecute(q,
                            QStringLiteral("INSERT INTO dbObject (ObjectID, GroupID, Name, ObjectType, Identifier, "
                                           "Description, ModelIDChild, Link1, FlagOpen) VALUES (?, ?, ?, ?, ?, ?, ?, "
                                           "?, 0)"),
                            {object, group, QStringLiteral("Objeto %1 do modelo %2").arg(k).arg(m), lane ? 146 : 11,
                             QStringLiteral("A%1").arg(k, 3, 10, QLatin1Char('0')),
                             QStringLiteral("Descrição da atividade %1,\nem duas linhas.").arg(k),
                             child.isEmpty() ? QVariant() : QVariant(child),
                             link.isEmpty() ? QVariant() : QVariant(link)}) == 1;
          const int x = lane ? 0 : 60 + (k % 10) * 180, y = lane ? k * 600 : ((k - 2) / 10) * 120 % 1200;
          good = good && SqlExecute(q,
                                    QStringLiteral("INSERT INTO dbObjectOcc (ObjectOccID, ObjectID, ModelID, "
                                                   "ObjectOccType, PositionX, PositionY, SizeX, SizeY, SizeLane, "
                                                   "ZOrder, Color, FlagOpen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                                   "0, 0)"),
                                    {Id('S', m, k), object, model, lane ? 146 : 11, x, y, lane ? 1900 : 150,
                                     lane ? 600 : 80, lane ? 30 : 0, lane ? 0 : 1}) == 1;
          ++objects;
        }
        // Each activity followed by the next; every tenth connector drawn
        // on the next model too, and the first activity also leads to the
        // next model's first.
        for (int k = 2; good && k + 1 < count; ++k)
          good = connect(Id('C', m, k), Id('O', m, k), Id('O', m, k + 1),
                         k % 10 == 5 && m + 1 < models ? QStringList{model, Id('M', m + 1)} : QStringList{model},
                         Id('S', m, k), Id('S', m, k + 1));
        if (good && m + 1 < models)
          good = connect(Id('C', m, 0xFFF), Id('O', m, 2), Id('O', m + 1, 2), {model}, Id('S', m, 2),
                         Id('S', m + 1, 2));
      }
      return good;
    });
    return ok ? QString() : QStringLiteral("filling the project: ") + q.LastError();
  }

  kWebsiteOptions Options(const QString &out) const
  {
    kWebsiteOptions o;
    o.Scope = 1;
    o.DatabaseID = project;
    o.Zoom25 = o.Zoom50 = o.Zoom75 = o.Zoom100 = true;
    o.ObjectProperties = o.ObjectOccurrences = o.ObjectRelations = true;
    o.OutputFolder = out;
    kClassWebTheme theme;
    theme.FontFamily = QStringLiteral("Arial,Verdana,Times,Helvetica");
    theme.MakeShades(0xED9564);
    theme.MakeElementStyles();
    MakeWebStyleTexts(theme, false, o.Styles);
    return o;
  }
};

SiteFixture &FixtureFor(Target target, int models)
{
  static auto *fixtures = new std::map<std::pair<int, int>, std::unique_ptr<SiteFixture>>();
  auto &slot = (*fixtures)[{int(target), models}];
  if (!slot) {
    slot = std::make_unique<SiteFixture>(target, models);
    benchkept::UntilEnd([&slot] { slot.reset(); });
  }
  return *slot;
}

// Every file of the tree read and written again elsewhere, byte for byte;
// each folder made once.
qint64 CopyTree(const QString &from, const QString &to)
{
  qint64 bytes = 0;
  const QDir root(from);
  QSet<QString> made;
  QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString target = to + QLatin1Char('/') + root.relativeFilePath(path);
    const QString folder = QFileInfo(target).absolutePath();
    if (!made.contains(folder)) {
      QDir().mkpath(folder);
      made.insert(folder);
    }
    QFile in(path), out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
      return -1;
    const QByteArray data = in.readAll();
    if (out.write(data) != data.size())
      return -1;
    bytes += data.size();
  }
  return bytes;
}

// The file a picture of the site was copied from in the same run: the
// template's (the installation template, drawn by Qt on this machine) for
// the pictures of the images and styles folders, the prepared JPEG for the
// model pictures; empty for any other file.
QString PictureSource(const QString &rel, const QString &modelPicture)
{
  if (rel.startsWith(QLatin1String("ZORV_Images/")) ||
      (rel.startsWith(QLatin1String("ZORV_Styles/")) && rel.endsWith(QLatin1String(".png"))))
    return kClassWebsite::InstallTemplateFolder() + rel;
  if (rel.startsWith(QLatin1String("ZORV_Data/")) && rel.endsWith(QLatin1String(".JPG")))
    return modelPicture;
  return QString();
}

// The whole site as one SHA-256: every file's path below the root and its
// bytes, in path order. What Qt draws and its encoders write differ between
// machines, so a picture counts as its size and the name of its source, once
// its bytes are found equal to that source's; a picture that differs gives
// "differs: " and its path instead of a digest.
QByteArray SiteDigest(const QString &root, const QString &modelPicture)
{
  QStringList files;
  QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext())
    files.append(QDir(root).relativeFilePath(it.next()));
  files.sort();
  QCryptographicHash hash(QCryptographicHash::Sha256);
  for (const QString &rel : std::as_const(files)) {
    QFile f(root + QLatin1Char('/') + rel);
    if (!f.open(QIODevice::ReadOnly))
      return QByteArray();
    QByteArray data = f.readAll();
    const QString source = PictureSource(rel, modelPicture);
    if (!source.isEmpty()) {
      QFile from(source);
      if (!from.open(QIODevice::ReadOnly) || from.readAll() != data)
        return "differs: " + rel.toUtf8();
      const QImage image = QImage::fromData(data);
      data = QByteArray("picture ") + QByteArray::number(image.width()) + 'x' + QByteArray::number(image.height()) +
             (source == modelPicture ? " as the prepared one" : " as the template's");
    }
    hash.addData(QByteArray(rel.toUtf8() + '\0' + QByteArray::number(data.size()) + '\0'));
    hash.addData(data);
  }
  return hash.result().toHex();
}

// A site's digest as the number of its first six bytes, for a counter: the
// same site gives the same number, run after run.
double DigestNumber(const QByteArray &hexDigest)
{
  const QByteArray h = QByteArray::fromHex(hexDigest);
  double v = 0;
  for (int i = 0; i < 6 && i < h.size(); ++i)
    v = v * 256 + quint8(h[i]);
  return v;
}

// The sites as the code before the speed work wrote them, with the model
// name in each model page's title: every page and file must stay byte for
// byte, every picture the copy of its source. ZORV_BENCH_PRINT_SITE_DIGEST=1
// prints a run's digest.
QByteArray ExpectedSiteDigest(Target target, int models)
{
  static const struct {
    Target target;
    int models;
    const char *digest;
  } kSites[] = {
      // The same on both databases; written by the object pages that read
      // their occurrences and relationships per object, once the project
      // had a model type and connectors; then each model page's title
      // gained its model's name (that line alone changed); then pictures
      // counted as copies of their sources with their sizes (what Qt draws
      // and encodes differs between machines), digested from a site that
      // still gave the earlier digests.
      {Target::Sqlite, 50, "87ef39ba81b77042a94c8525bb2dacbc9917339165a8d890111a64ad4e8f1796"},
      {Target::Sqlite, 500, "263f44130ca9d265a48fc1e612dbc163e30ec5b35a47085ae905c98f0dc73548"},
      {Target::MariaDb, 50, "87ef39ba81b77042a94c8525bb2dacbc9917339165a8d890111a64ad4e8f1796"},
      {Target::MariaDb, 500, "263f44130ca9d265a48fc1e612dbc163e30ec5b35a47085ae905c98f0dc73548"},
  };
  for (const auto &s : kSites)
    if (s.target == target && s.models == models)
      return QByteArray(s.digest);
  return QByteArray();
}

// The resident high-water mark starts again from the current size, so a
// run's peak is its own and not the fixture's filling.
void ResetPeakMemory()
{
  // What the fixture's filling freed goes back to the system first.
  malloc_trim(0);
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly))
    f.write("5");
}

// Where the run's time goes, from its progress messages: preparation and
// entry pages up to the first model page, the model pages, the object pages
// with the link report.
struct Phases {
  QElapsedTimer clock;
  qint64 modelsAt = -1, objectsAt = -1;
  double peakAtModels = 0, peakAtObjects = 0;
  kWebsiteCallbacks Callbacks()
  {
    kWebsiteCallbacks cb;
    cb.Progress = [this](const QString &message, int) {
      if (modelsAt < 0 && message.contains(kClassWebsite::TextWritingModel)) {
        modelsAt = clock.nsecsElapsed();
        peakAtModels = benchapp::PeakMegabytes();
      } else if (objectsAt < 0 && message.contains(QStringLiteral("Publicando propriedades"))) {
        objectsAt = clock.nsecsElapsed();
        peakAtObjects = benchapp::PeakMegabytes();
      }
    };
    return cb;
  }
};

void BM_PublishWebsite(benchmark::State &state, Target target)
{
  const int models = int(state.range(0));
  SiteFixture &f = FixtureFor(target, models);
  static std::string message;
  if (!f.error.isEmpty()) {
    message = f.error.toStdString();
    state.SkipWithError(message.c_str());
    return;
  }
  double publishS = 0, copyS = 0, prepareS = 0, modelPagesS = 0, objectPagesS = 0, peak = 0, start = 0,
         peakModels = 0, peakObjects = 0;
  qint64 bytes = 0;
  double siteHash = 0;
  int runs = 0;
  f.pictures->zooms.clear();
  f.pictures->pictures = 0;
  // A box would wait for a user: its text becomes the benchmark's error.
  static std::string box;
  box.clear();
  SetMsgAnswerer([](const MsgRequest &r) {
    box = r.text.toStdString();
    return 0;
  });
  for (auto _ : state) {
    QTemporaryDir work;
    const QString out = work.filePath(QStringLiteral("site"));
    const kWebsiteOptions options = f.Options(out);
    Phases phases;
    const kWebsiteCallbacks callbacks = phases.Callbacks();
    ResetPeakMemory();
    start = benchapp::PeakMegabytes();
    QElapsedTimer timer;
    timer.start();
    phases.clock.start();
    const bool ok = f.site->Publish(options, callbacks);
    const qint64 end = timer.nsecsElapsed();
    publishS += end / 1e9;
    peak = std::max(peak, benchapp::PeakMegabytes());
    peakModels = phases.peakAtModels;
    peakObjects = phases.peakAtObjects;
    const qint64 models = phases.modelsAt < 0 ? end : phases.modelsAt;
    const qint64 objects = phases.objectsAt < 0 ? end : phases.objectsAt;
    prepareS += models / 1e9;
    modelPagesS += (objects - models) / 1e9;
    objectPagesS += (end - objects) / 1e9;
    if (!ok || !box.empty()) {
      SetMsgAnswerer({});
      state.SkipWithError(box.empty() ? "the site was not published" : box.c_str());
      return;
    }
    state.PauseTiming();
    timer.restart();
    bytes = CopyTree(out, work.filePath(QStringLiteral("copy")));
    copyS += timer.nsecsElapsed() / 1e9;
    const QByteArray digest = SiteDigest(out, f.pictures->Source());
    siteHash = DigestNumber(digest);
    if (qEnvironmentVariableIntValue("ZORV_BENCH_PRINT_SITE_DIGEST") == 1)
      fprintf(stderr, "site digest %s %d: %s\n", target == Target::Sqlite ? "Sqlite" : "MariaDb",
              int(state.range(0)), digest.constData());
    const QByteArray expected = ExpectedSiteDigest(target, int(state.range(0)));
    if (!expected.isEmpty() && digest != expected) {
      SetMsgAnswerer({});
      state.SkipWithError(QByteArray("the site differs from the one written before the speed work: " + digest).constData());
      return;
    }
    state.ResumeTiming();
    ++runs;
  }
  SetMsgAnswerer({});
  if (runs == 0)
    return;
  double pictureS = 0;
  for (const auto &[zoom, z] : f.pictures->zooms) {
    pictureS += z.seconds;
    state.counters["picture_ms_z" + std::to_string(zoom)] = z.count ? 1000 * z.seconds / z.count : 0;
  }
  pictureS /= runs;
  const double rest = publishS / runs - pictureS;
  state.counters["models"] = models;
  state.counters["objects"] = double(f.objects);
  state.counters["publish_s"] = publishS / runs;
  state.counters["s_per_model"] = publishS / runs / models;
  state.counters["picture_s"] = pictureS;
  state.counters["picture_ms_per_model"] = 1000 * pictureS / models;
  state.counters["pictures"] = double(f.pictures->pictures) / runs;
  // Everything but the pictures, beside the copy of the whole site.
  state.counters["rest_s"] = rest;
  state.counters["copy_s"] = copyS / runs;
  state.counters["x_copy"] = copyS > 0 ? publishS / copyS : 0;
  state.counters["rest_x_copy"] = copyS > 0 ? rest * runs / copyS : 0;
  state.counters["prepare_s"] = prepareS / runs;
  state.counters["model_pages_s"] = modelPagesS / runs;
  state.counters["object_pages_s"] = objectPagesS / runs;
  state.counters["site_MB"] = bytes / 1048576.0;
  state.counters["site_hash48"] = siteHash;
  state.counters["pages_per_model"] = double(f.site->ObjectPageIds.size()) / models;
  // The run's own high-water mark of resident memory, from what the process
  // held at its start, and as it stood when the model and the object pages
  // began.
  state.counters["peak_rss_MB"] = peak;
  state.counters["start_rss_MB"] = start;
  state.counters["peak_at_models_MB"] = peakModels;
  state.counters["peak_at_objects_MB"] = peakObjects;
}

class PreviewHost : public kPrintPreviewHost {
 public:
  const kClassMethodology *Methodology() const override { return &methodology; }
  QImage TaskIcon(int) const override { return QImage(); }
  int StatusImageCount() const override { return 0; }
  QImage StatusImage(int) const override { return QImage(); }
  bool ShowConnectorValues() const override { return false; }
  QString PrintCommandCaption() const override { return QStringLiteral("Imprimir"); }
  kClassMethodology methodology;
};

// The site's picture of the project's largest model (200 objects) drawn and
// encoded by the print preview at each zoom: what "publish" leaves out.
void BM_WebsitePicturePerZoom(benchmark::State &state)
{
  SiteFixture &f = FixtureFor(Target::Sqlite, 50);
  if (!f.error.isEmpty()) {
    state.SkipWithError("no project");
    return;
  }
  const int zoom = int(state.range(0));
  int largest = 0;
  for (int m = 0; m < 50; ++m)
    if ((m * 37) % 181 > (largest * 37) % 181)
      largest = m;
  PreviewHost host;
  kAdoQuery main(&f.repo.connection), aux(&f.repo.connection);
  TfrmPrintPreview form;
  form.SetQueries(&main, &aux);
  form.SetHost(&host);
  QTemporaryDir work;
  qint64 bytes = 0;
  for (auto _ : state) {
    const QString file = work.filePath(QStringLiteral("model.JPG"));
    if (form.SaveModelImageForWebsite(Id('M', largest), file, zoom) != 1) {
      state.SkipWithError("the picture was not written");
      return;
    }
    bytes = QFileInfo(file).size();
  }
  state.counters["objects"] = 20 + (largest * 37) % 181;
  state.counters["jpeg_kB"] = bytes / 1024.0;
}
BENCHMARK(BM_WebsitePicturePerZoom)->Arg(100)->Arg(75)->Arg(50)->Arg(25)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_CAPTURE(BM_PublishWebsite, Sqlite, Target::Sqlite)
    ->Arg(50)
    ->Arg(500)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PublishWebsite, MariaDb, Target::MariaDb)
    ->Arg(50)
    ->Arg(500)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

#include <QSqlError>
#include <QSqlRecord>

#include <functional>

#include "benchbeside.h"
#include "dialectwords.h"
#include "kclasshtml.h"
#include "kclasswebsite_objectpages.h"
#include "kzorv_functions.h"
#include "textcodec1252.h"
#include "webescape.h"

// Object pages with their occurrences and relationships: a project of N
// models of 40 objects and 60 connectors each (500 models: 20,000 objects,
// 30,000 connectors), every tenth object and connector drawn on the next
// model too, every twentieth object with a sub-level and every eighth with a
// link. Published at one zoom; "object_pages_s" is the object-page step
// alone (from its first progress message to the end of the run). Beside it,
// in the same run, "queries_s": what the pages read, batched as they read it,
// through plain QSqlQuery, every row read and dropped. Peak memory
// is the process's high-water mark: run 50 before 500, and this benchmark
// alone (--benchmark_filter=BM_PublishObjectPages).
namespace {

constexpr int kObjectsPerModel = 40;
constexpr int kConnectorsPerModel = 60;

struct ObjectSiteFixture {
  QTemporaryDir dir;
  benchrepo::Repo repo;
  QString error, project = Id('P', 2), group = Id('G', 2);
  Session session{repo.query};
  ScopeHost scope;
  Explorer explorer;
  Support support;
  std::unique_ptr<CopyPictures> pictures;
  std::unique_ptr<kClassWebsite> site;
  long objects = 0, connectors = 0;

  ObjectSiteFixture(Target target, int models)
      : repo(QStringLiteral("webobjects_%1_%2").arg(target == Target::Sqlite ? "s" : "m").arg(models))
  {
    benchapp::EnsureGuiApp();
    const QString tag = QStringLiteral("webobjects_%1_%2").arg(target == Target::Sqlite ? "s" : "m").arg(models);
    error = benchrepo::OpenRepo(repo, target, dir.filePath(tag + QStringLiteral(".sqlite")), tag);
    if (error.isEmpty())
      error = Fill(models);
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.save(dir.filePath(QStringLiteral("picture.jpg")), "JPEG");
    pictures = std::make_unique<CopyPictures>(dir.filePath(QStringLiteral("picture.jpg")));
    site = std::make_unique<kClassWebsite>(session, scope, explorer, support, pictures.get());
  }

  QString Fill(int models)
  {
    kAdoQuery &q = repo.query;
    const bool ok = SqlInTransaction(q, [&] {
      bool good = DbCreateDatabaseRow(q, project, QStringLiteral("Projeto"), QString(), QStringLiteral("u"),
                                      QStringLiteral("m")) &&
                  DbCreateGroupRow(q, group, QStringLiteral("Grupo"), project, QString(), QStringLiteral("u"),
                                   QStringLiteral("m"));
      good = good &&
             SqlExecute(q, QStringLiteral("INSERT INTO dbObjectType (ObjectType, Description) VALUES (11, ?)"),
                        {QStringLiteral("Atividade")}) == 1 &&
             SqlExecute(q, QStringLiteral("INSERT INTO dbModelType (ModelType, Description) VALUES (20, ?)"),
                        {QStringLiteral("Cadeia de valor")}) == 1 &&
             SqlExecute(q, QStringLiteral("INSERT INTO dbConnectorType (ConnectorType, Description) VALUES (1, ?)"),
                        {QStringLiteral("Segue")}) == 1;
      const int p = explorer.snap.Add(project, QStringLiteral("Projeto"), -1);
      const int g = explorer.snap.Add(group, QStringLiteral("Grupo"), p);
      const auto occ = [&](const QString &id, const QString &object, const QString &model, int k) {
        return SqlExecute(q,
                          QStringLiteral("INSERT INTO dbObjectOcc (ObjectOccID, ObjectID, ModelID, ObjectOccType, "
                                         "PositionX, PositionY, SizeX, SizeY, SizeLane, ZOrder, Color, FlagOpen) "
                                         "VALUES (?, ?, ?, 11, ?, ?, 150, 80, 0, 1, 0, 0)"),
                          {id, object, model, 60 + (k % 8) * 200, 40 + (k / 8) * 140}) == 1;
      };
      const auto connectorOcc = [&](const QString &id, const QString &connector, const QString &model) {
        return SqlExecute(q,
                          QStringLiteral("INSERT INTO dbConnectorOcc (ConnectorOccID, ConnectorID, ModelID, "
                                         "ObjectOccIDOrigin, ObjectOccIDDestiny, QuantPoints, DockOrigin, "
                                         "DockDestiny, BreakX, BreakY, Point1X, Point1Y, Point2X, Point2Y, FlagOpen) "
                                         "VALUES (?, ?, ?, 'a', 'b', 2, 0, 0, 0, 0, 0, 0, 9, 9, 0)"),
                          {id, connector, model}) == 1;
      };
      for (int m = 0; good && m < models; ++m) {
        const QString model = Id('M', m);
        const QString next = Id('M', (m + 1) % models);
        const QString name = QStringLiteral("Modelo %1").arg(m, 4, 10, QLatin1Char('0'));
        good = DbCreateModelRow(q, model, group, QStringLiteral("0"), name, 20, 1, QString(), QStringLiteral("u"),
                                QStringLiteral("m"));
        explorer.snap.Add(model, name, g);
        for (int k = 0; good && k < kObjectsPerModel; ++k) {
          const QString object = Id('O', m, k);
          const QString child = k % 20 == 0 ? next : QString();
          const QString link = k % 8 == 1 ? QStringLiteral("www.example.com/doc%1").arg(k) : QString();
          good = SqlExecute(q,
                            QStringLiteral("INSERT INTO dbObject (ObjectID, GroupID, Name, ObjectType, Identifier, "
                                           "Description, ModelIDChild, Link1, FreeText01, VolumeValue, FlagOpen) "
                                           "VALUES (?, ?, ?, 11, ?, ?, ?, ?, ?, ?, 0)"),
                            {object, group, QStringLiteral("Objeto %1 do modelo %2").arg(k).arg(m),
                             QStringLiteral("A%1").arg(k, 3, 10, QLatin1Char('0')),
                             QStringLiteral("Descrição da atividade %1,\nem duas linhas.").arg(k),
                             child.isEmpty() ? QVariant() : QVariant(child),
                             link.isEmpty() ? QVariant() : QVariant(link), QStringLiteral("Texto livre %1").arg(k),
                             k * 10}) == 1;
          good = good && occ(Id('S', m, k), object, model, k);
          if (good && k % 10 == 5 && models > 1)
            good = occ(Id('T', m, k), object, next, k);
          ++objects;
        }
        for (int c = 0; good && c < kConnectorsPerModel; ++c) {
          const int from = c < 39 ? c : c - 39;
          const int to = c < 39 ? c + 1 : c - 37;
          const QString connector = Id('C', m, c);
          good = SqlExecute(q,
                            QStringLiteral("INSERT INTO dbConnector (ConnectorID, GroupID, ConnectorType, "
                                           "ObjectIDOrigin, ObjectIDDestiny, FlagOpen) VALUES (?, ?, 1, ?, ?, 0)"),
                            {connector, group, Id('O', m, from), Id('O', m, to)}) == 1 &&
                 connectorOcc(Id('D', m, c), connector, model);
          if (good && c % 10 == 5 && models > 1)
            good = connectorOcc(Id('E', m, c), connector, next);
          ++connectors;
        }
      }
      return good;
    });
    return ok ? QString() : QStringLiteral("filling the project: ") + q.LastError();
  }

  kWebsiteOptions Options(const QString &out) const
  {
    kWebsiteOptions o;
    o.Scope = 1;
    o.DatabaseID = project;
    o.Zoom75 = true;
    o.ObjectProperties = o.ObjectOccurrences = o.ObjectRelations = true;
    o.OutputFolder = out;
    kClassWebTheme theme;
    theme.FontFamily = QStringLiteral("Arial,Verdana,Times,Helvetica");
    theme.MakeShades(0xED9564);
    theme.MakeElementStyles();
    MakeWebStyleTexts(theme, false, o.Styles);
    return o;
  }
};

ObjectSiteFixture &ObjectFixtureFor(Target target, int models)
{
  static auto *fixtures = new std::map<std::pair<int, int>, std::unique_ptr<ObjectSiteFixture>>();
  auto &slot = (*fixtures)[{int(target), models}];
  if (!slot) {
    slot = std::make_unique<ObjectSiteFixture>(target, models);
    benchkept::UntilEnd([&slot] { slot.reset(); });
  }
  return *slot;
}

// What the object pages read, batched as they read it, through QSqlQuery:
// for every 256 pages the shown columns of their dbObject rows, their
// occurrences and their relationships in and out (one query each, every
// value of every row read and dropped), and the type of each model named
// as sub-level or detail once per run, those of a batch in one query; the
// rows read.
long ObjectPageQueriesAlone(const QSqlDatabase &db, const QStringList &ids, QString &error, bool escape = false)
{
  const bool mariaDb = db.driverName() == QLatin1String("QMYSQL");
  // The columns the pages show, as the table spells them.
  QSet<QString> wanted{QStringLiteral("OBJECTID"), QStringLiteral("NAME"), QStringLiteral("OBJECTTYPE"),
                       QStringLiteral("LINK1"), QStringLiteral("LINK2"), QStringLiteral("LINK3"),
                       QStringLiteral("CREATIONDATE"), QStringLiteral("LASTCHANGEDATE"),
                       GetReleaseColumnName(mariaDb ? DialectMySql : DialectSqlite).toUpper()};
  int count = 0;
  const kClassWebsite::ObjectPages::PropertyRow *shown = kClassWebsite::ObjectPages::PropertyRows(count);
  for (int i = 0; i < count; ++i)
    if (shown[i].column)
      wanted.insert(QString::fromLatin1(shown[i].column).toUpper());
  for (int n = 1; n <= 40; ++n)
    if (n < 11 || n > 20)
      for (const char *prefix : {"FREETEXT", "FREEVALUE"})
        wanted.insert(QLatin1String(prefix) + QString::number(n).rightJustified(2, QLatin1Char('0')));
  QStringList columns;
  int childColumn = -1, allocColumn = -1;
  const QSqlRecord table = db.record(QStringLiteral("dbObject"));
  for (int i = 0; i < table.count(); ++i) {
    const QString upper = table.fieldName(i).toUpper();
    if (!wanted.contains(upper))
      continue;
    if (upper == QLatin1String("MODELIDCHILD"))
      childColumn = int(columns.size());
    if (upper == QLatin1String("MODELIDALLOC"))
      allocColumn = int(columns.size());
    columns.append(table.fieldName(i));
  }
  const QString relations =
      QStringLiteral("SELECT %3dbConnector.%1, dbObject.ObjectID, dbObject.Name, dbObjectType.Description,"
                     " dbConnectorType.Description, dbModel.ModelID, dbModel.Name, dbModelType.Description"
                     " FROM dbConnector, dbObject, dbObjectType, dbConnectorType, dbConnectorOcc, dbModel,"
                     " dbModelType WHERE dbConnector.%1 IN (%4) AND dbConnector.%2 = dbObject.ObjectID"
                     " AND dbObject.ObjectType = dbObjectType.ObjectType"
                     " AND dbConnector.ConnectorType = dbConnectorType.ConnectorType"
                     " AND dbConnector.ConnectorID = dbConnectorOcc.ConnectorID"
                     " AND dbConnectorOcc.ModelID = dbModel.ModelID AND dbModel.ModelType = dbModelType.ModelType"
                     " ORDER BY dbConnector.%1, dbConnectorType.Description, dbObject.Name, dbModel.Name,"
                     " dbObject.ObjectID, dbModel.ModelID, dbConnectorOcc.ConnectorOccID");
  const QString straight = mariaDb ? QStringLiteral("STRAIGHT_JOIN ") : QString();
  long rows = 0;
  QSet<QString> models, typed;
  // The escaped texts go into a page, its room reused as a run's pages
  // reuse theirs: begun again once it holds about a page.
  constexpr qsizetype kPageChars = 1 << 14;
  QString page;
  const auto drain = [&db, &rows, &error, escape, &page](const QString &sql, const QVariantList &values,
                                                         const std::function<void(const QSqlQuery &)> &each) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
      error = q.lastError().text();
      return;
    }
    for (int i = 0; i < values.size(); ++i)
      q.bindValue(i, values[i]);
    if (!q.exec()) {
      error = q.lastError().text();
      return;
    }
    const int n = q.record().count();
    while (q.next()) {
      for (int i = 0; i < n; ++i) {
        const QVariant v = q.value(i);
        // Every text as a page shows it, escaped for markup; MariaDB hands
        // the texts over as their UTF-8 bytes, which a page must decode.
        if (!escape)
          continue;
        const int type = v.metaType().id();
        if (type == QMetaType::QString)
          page += WebEscapeHtml(v.toString());
        else if (type == QMetaType::QByteArray)
          page += WebEscapeHtml(QString::fromUtf8(v.toByteArray()));
      }
      if (escape) {
        benchmark::DoNotOptimize(page.data());
        if (page.size() >= kPageChars)
          page.truncate(0);
      }
      if (each)
        each(q);
      ++rows;
    }
  };
  constexpr qsizetype kBatch = 256;
  for (qsizetype from = 0; from < ids.size() && error.isEmpty(); from += kBatch) {
    const QStringList batch = ids.mid(from, kBatch);
    const QVariantList values(batch.cbegin(), batch.cend());
    QString marks = QStringLiteral("?");
    for (qsizetype i = 1; i < batch.size(); ++i)
      marks += QStringLiteral(",?");
    drain(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
              QStringLiteral(" FROM dbObject WHERE ObjectID IN (") + marks + QLatin1Char(')'),
          values, [&models, childColumn, allocColumn](const QSqlQuery &q) {
            for (int c : {childColumn, allocColumn})
              if (c >= 0 && !q.value(c).toString().trimmed().isEmpty())
                models.insert(q.value(c).toString().trimmed());
          });
    // The types of the models first named in this batch, in one query.
    QStringList named;
    for (const QString &m : std::as_const(models))
      if (!typed.contains(m)) {
        typed.insert(m);
        named.append(m);
      }
    if (!named.isEmpty()) {
      QString modelMarks = QStringLiteral("?");
      for (qsizetype i = 1; i < named.size(); ++i)
        modelMarks += QStringLiteral(",?");
      drain(QStringLiteral("SELECT dbModel.ModelID, dbModelType.Description FROM dbModel, dbModelType"
                           " WHERE dbModel.ModelID IN (") +
                modelMarks + QStringLiteral(") AND dbModel.ModelType = dbModelType.ModelType"),
            QVariantList(named.cbegin(), named.cend()), {});
    }
    drain(QStringLiteral("SELECT ") + straight +
              QStringLiteral("dbObjectOcc.ObjectID, dbModel.ModelID, dbModel.Name, dbModelType.Description"
                         " FROM dbObjectOcc, dbModel, dbModelType WHERE dbObjectOcc.ObjectID IN (") +
              marks +
              QStringLiteral(") AND dbObjectOcc.ModelID = dbModel.ModelID"
                             " AND dbModel.ModelType = dbModelType.ModelType"
                             " ORDER BY dbObjectOcc.ObjectID, dbModelType.Description, dbModel.Name, dbModel.ModelID"),
          values, {});
    drain(relations.arg(QStringLiteral("ObjectIDDestiny"), QStringLiteral("ObjectIDOrigin"), straight, marks), values,
          {});
    drain(relations.arg(QStringLiteral("ObjectIDOrigin"), QStringLiteral("ObjectIDDestiny"), straight, marks), values,
          {});
  }
  return rows;
}

void BM_PublishObjectPages(benchmark::State &state, Target target)
{
  const int models = int(state.range(0));
  ObjectSiteFixture &f = ObjectFixtureFor(target, models);
  static std::string message;
  if (!f.error.isEmpty()) {
    message = f.error.toStdString();
    state.SkipWithError(message.c_str());
    return;
  }
  static std::string box;
  box.clear();
  SetMsgAnswerer([](const MsgRequest &r) {
    box = r.text.toStdString();
    return 0;
  });
  double publishS = 0, pagesS = 0, queriesS = 0, siteHash = 0;
  long rows = 0;
  int runs = 0;
  for (auto _ : state) {
    QTemporaryDir work;
    QElapsedTimer timer;
    qint64 firstPage = -1;
    kWebsiteCallbacks cb;
    cb.Progress = [&timer, &firstPage](const QString &text, int) {
      if (firstPage < 0 && text.contains(QLatin1String("Publicando propriedades do objeto")))
        firstPage = timer.nsecsElapsed();
    };
    timer.start();
    const bool ok = f.site->Publish(f.Options(work.filePath(QStringLiteral("site"))), cb);
    const qint64 end = timer.nsecsElapsed();
    state.PauseTiming();
    siteHash = DigestNumber(SiteDigest(work.filePath(QStringLiteral("site")), f.pictures->Source()));
    state.ResumeTiming();
    if (!ok || !box.empty() || firstPage < 0) {
      SetMsgAnswerer({});
      state.SkipWithError(!box.empty() ? box.c_str() : "the object pages were not published");
      return;
    }
    publishS += end / 1e9;
    pagesS += (end - firstPage) / 1e9;
    state.PauseTiming();
    QString error;
    timer.restart();
    rows = ObjectPageQueriesAlone(f.repo.connection.Database(), f.site->ObjectPageIds, error);
    queriesS += timer.nsecsElapsed() / 1e9;
    if (!error.isEmpty()) {
      SetMsgAnswerer({});
      message = error.toStdString();
      state.SkipWithError(message.c_str());
      return;
    }
    state.ResumeTiming();
    ++runs;
  }
  SetMsgAnswerer({});
  if (runs == 0)
    return;
  const double pages = double(f.site->ObjectPageIds.size());
  state.counters["models"] = models;
  state.counters["objects"] = double(f.objects);
  state.counters["connectors"] = double(f.connectors);
  state.counters["object_pages"] = pages;
  state.counters["publish_s"] = publishS / runs;
  state.counters["object_pages_s"] = pagesS / runs;
  state.counters["queries_s"] = queriesS / runs;
  state.counters["query_rows"] = double(rows);
  state.counters["pages_per_s"] = pagesS > 0 ? pages * runs / pagesS : 0;
  state.counters["x_queries"] = queriesS > 0 ? pagesS / queriesS : 0;
  state.counters["peak_rss_MB"] = benchapp::PeakMegabytes();
  state.counters["site_hash48"] = siteHash;
}

// The object pages' limit: what the pages read, batched as they read it,
// every text escaped and appended to a page as a page shows it, and then
// every page's own bytes
// (as a run before wrote them) written through the pages' writer class
// into a folder of the run's own, as the pages are.
struct ObjectPagesLimit {
  QStringList files;
  QStringList texts;  // each page's text as its writer takes it
  QByteArray digest;  // of the pages as the path wrote them

  // The pages of a published site; false when one cannot be read.
  bool Take(const QString &dataFolder, const QStringList &ids)
  {
    files.clear();
    texts.clear();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &id : ids) {
      const QString file = kClassWebsite::PageId(id) + QStringLiteral(".HTML");
      QFile f(dataFolder + u'/' + file);
      if (!f.open(QIODevice::ReadOnly))
        return false;
      const QByteArray bytes = f.readAll();
      hash.addData(bytes);
      files << file;
      texts << Cp1252ToUnicode(bytes);
    }
    digest = hash.result();
    return true;
  }
  // One run into the folder; the rows read, or -1.
  long Run(const QSqlDatabase &db, const QStringList &ids, const QString &folder, QString &error)
  {
    const long rows = ObjectPageQueriesAlone(db, ids, error, true);
    if (!error.isEmpty() || !QDir().mkpath(folder))
      return -1;
    kClassHTML w;
    w.Encoding = 0;
    w.OwnFolder = true;
    const QString base = folder + u'/';
    for (qsizetype i = 0; i < files.size(); ++i)
      if (!w.WriteTextFile(base + files[i], texts[i])) {
        error = QStringLiteral("a page of the limit could not be written");
        return -1;
      }
    return rows;
  }
  bool WroteThePages(const QString &folder) const
  {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &file : files) {
      QFile f(folder + u'/' + file);
      if (!f.open(QIODevice::ReadOnly))
        return false;
      hash.addData(f.readAll());
    }
    return hash.result() == digest;
  }
};

// The object-page step of a publishing run (from its first progress
// message to the run's end) and its limit in the same iteration, in turns
// first and second, so that load from outside falls on both alike; CPU and
// wall time, the ratios the medians of the iterations'. Checked: the limit
// writes the pages' bytes.
void BM_ObjectPagesBesideLimit(benchmark::State &state, Target target)
{
  const int models = int(state.range(0));
  ObjectSiteFixture &f = ObjectFixtureFor(target, models);
  static std::string message;
  if (!f.error.isEmpty()) {
    message = f.error.toStdString();
    state.SkipWithError(message.c_str());
    return;
  }
  static std::string box;
  box.clear();
  SetMsgAnswerer([](const MsgRequest &r) {
    box = r.text.toStdString();
    return 0;
  });
  ObjectPagesLimit limit;
  QString error;
  {
    QTemporaryDir first;
    const QString out = first.filePath(QStringLiteral("site"));
    if (!f.site->Publish(f.Options(out), kWebsiteCallbacks()) || !box.empty() ||
        !limit.Take(out + QStringLiteral("/ZORV_Data"), f.site->ObjectPageIds))
      error = QStringLiteral("the site could not be published before timing");
  }
  benchbeside::Side pagesSide, limitSide;
  bool pagesFirst = true;
  long rows = 0;
  for (auto _ : state) {
    if (!error.isEmpty())
      break;
    QTemporaryDir work;
    for (int turn = 0; turn < 2 && error.isEmpty(); ++turn) {
      const bool publishing = (turn == 0) == pagesFirst;
      if (publishing) {
        // From the first object page to the run's end.
        double c0 = -1, w0 = -1;
        kWebsiteCallbacks cb;
        cb.Progress = [&](const QString &text, int) {
          if (c0 < 0 && text.contains(QLatin1String("Publicando propriedades do objeto"))) {
            c0 = benchbeside::CpuMs();
            w0 = benchbeside::WallMs();
          }
        };
        const bool ok = f.site->Publish(f.Options(work.filePath(QStringLiteral("site"))), cb);
        pagesSide.cpu.push_back(benchbeside::CpuMs() - c0);
        pagesSide.wall.push_back(benchbeside::WallMs() - w0);
        if (!ok || !box.empty() || c0 < 0)
          error = box.empty() ? QStringLiteral("the object pages were not published") : QString::fromStdString(box);
      } else {
        benchbeside::Take(limitSide, [&] {
          rows = limit.Run(f.repo.connection.Database(), f.site->ObjectPageIds,
                           work.filePath(QStringLiteral("limit")), error);
        });
      }
    }
    if (error.isEmpty() && !limit.WroteThePages(work.filePath(QStringLiteral("limit"))))
      error = QStringLiteral("the limit did not write the pages' bytes");
    pagesFirst = !pagesFirst;
  }
  SetMsgAnswerer({});
  if (!error.isEmpty()) {
    message = error.toStdString();
    state.SkipWithError(message.c_str());
    return;
  }
  state.counters["models"] = models;
  state.counters["object_pages"] = double(f.site->ObjectPageIds.size());
  state.counters["query_rows"] = double(rows);
  using benchbeside::Median;
  using benchbeside::MedianRatio;
  state.counters["pages_cpu_ms"] = Median(pagesSide.cpu);
  state.counters["limit_cpu_ms"] = Median(limitSide.cpu);
  state.counters["pages_wall_ms"] = Median(pagesSide.wall);
  state.counters["limit_wall_ms"] = Median(limitSide.wall);
  state.counters["cpu_ratio"] = MedianRatio(pagesSide.cpu, limitSide.cpu);
  state.counters["wall_ratio"] = MedianRatio(pagesSide.wall, limitSide.wall);
}

BENCHMARK_CAPTURE(BM_ObjectPagesBesideLimit, Sqlite, Target::Sqlite)
    ->Arg(100)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6)  // even: each side goes first as often
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ObjectPagesBesideLimit, MariaDb, Target::MariaDb)
    ->Arg(100)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6)
    ->UseRealTime();

BENCHMARK_CAPTURE(BM_PublishObjectPages, Sqlite, Target::Sqlite)
    ->Arg(50)
    ->Arg(500)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PublishObjectPages, MariaDb, Target::MariaDb)
    ->Arg(50)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
