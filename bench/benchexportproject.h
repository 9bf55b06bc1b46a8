#pragma once
// The project both document exports are measured on: N models in two
// groups and two levels, each of 100 objects with descriptions of 1 to 20
// lines, and a picture role that copies one prepared EMF per model, so
// rendering (measured on its own) stays out.
#include <QFile>
#include <QPainter>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <zip.h>

#include "benchbeside.h"
#include "benchkept.h"
#include "benchrepository.h"
#include "emfwriter.h"
#include "kclasscertifyuser.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_projects.h"
#include "maintenancehost.h"
#include "modelpicturehost.h"
#include "reportscopehost.h"
#include "zodov_functions_pictures.h"
#include "zodov_functions_settings.h"

namespace benchexport {

inline constexpr int kObjects = 100;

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

inline double ThreadCpuSeconds()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The picture role writes each model's picture as the real one does, from
// the bytes the drawing leaves in memory, without the drawing: a file the
// user keeps through a temporary name, a sync and a rename (QSaveFile, as
// the real role's metafile writer), a run's own temporary picture as a new
// file without the sync. The time it takes is counted apart.
class CopyPictures : public kModelPictureHost {
 public:
  explicit CopyPictures(const QString &source)
  {
    QFile f(source);
    if (f.open(QIODevice::ReadOnly))
      bytes_ = f.readAll();
  }
  bool SaveModelImage(const QString &, const QString &fileName, int) override
  {
    const double start = ThreadCpuSeconds();
    QSaveFile out(fileName);
    bool saved = out.open(QIODevice::WriteOnly) && out.write(bytes_) == bytes_.size() && out.flush() &&
                 out.size() == bytes_.size();
    saved = saved && out.commit();
    if (!saved)
      out.cancelWriting();
    cpuSeconds += ThreadCpuSeconds() - start;
    return saved;
  }
  bool SaveRunModelImage(const QString &, const QString &fileName, int) override
  {
    const double start = ThreadCpuSeconds();
    const bool saved = SaveNewPrivateFile(fileName, bytes_);
    cpuSeconds += ThreadCpuSeconds() - start;
    return saved;
  }
  double cpuSeconds = 0;
  bool SaveModelImageWithSize(const QString &id, const QString &fileName, int zoom, QPoint &origin) override
  {
    origin = QPoint();
    return SaveModelImage(id, fileName, zoom);
  }
  bool SaveWebsiteModelImage(const QString &, const QString &, int, QPoint &origin,
                             WebsiteImageFailure &why) override
  {
    origin = QPoint();
    why = WebsiteImageFailure::NoOccurrences;
    return false;
  }

 private:
  QByteArray bytes_;
};

inline QString Description(int i)
{
  QStringList lines;
  for (int l = 0; l <= i % 20; ++l)
    lines << QStringLiteral("Linha %1 da descrição do objeto %2, com algum texto a mais").arg(l).arg(i);
  return lines.join(QStringLiteral("\r\n"));
}

inline bool Fill(benchrepo::Repo &repo, int models)
{
  kAdoQuery &q = repo.query;
  q.SetConnection(&repo.connection);
  return SqlInTransaction(q, [&] {
    if (!DbCreateDatabaseRow(q, "P", "Bench", QString(), "u", "m") ||
        !DbCreateGroupRow(q, "G1", "Compras", "P", QString(), "u", "m") ||
        !DbCreateGroupRow(q, "G2", "Vendas", "P", QString(), "u", "m"))
      return false;
    for (int m = 0; m < models; ++m) {
      const QString mid = QStringLiteral("M%1").arg(m);
      const QString group = m % 2 ? QStringLiteral("G2") : QStringLiteral("G1");
      if (!DbCreateModelRow(q, mid, group, "0", QStringLiteral("Modelo %1").arg(m, 4, 10, QLatin1Char('0')), 20,
                            1 + (m % 4 == 0), QString(), "u", "m"))
        return false;
      for (int i = 0; i < kObjects; ++i) {
        const QString id = QStringLiteral("O%1-%2").arg(m).arg(i);
        if (SqlInsertRow(q, "dbObject",
                         {{"ObjectID", id},
                          {"GroupID", group},
                          {"Name", QStringLiteral("Objeto %1").arg(i)},
                          {"ObjectType", 11},
                          {"Description", Description(i)},
                          {"FlagOpen", 0}}) != 1 ||
            SqlInsertRow(q, "dbObjectOcc",
                         {{"ObjectOccID", QStringLiteral("S%1-%2").arg(m).arg(i)},
                          {"ObjectID", id},
                          {"ModelID", mid},
                          {"PositionX", 10},
                          {"PositionY", 10},
                          {"SizeX", 128},
                          {"SizeY", 64},
                          {"Color", 0},
                          {"FlagOpen", 0}}) != 1)
          return false;
      }
    }
    return true;
  });
}

inline QString MakeEmf(const QString &dir)
{
  const QString path = dir + QStringLiteral("/model.emf");
  EmfWriter dev(path, QSize(1600, 1000), 96);
  QPainter p(&dev);
  for (int i = 0; i < 100; ++i) {
    p.drawRect(QRect(20 + (i % 10) * 150, 20 + (i / 10) * 95, 128, 64));
    p.drawText(QRect(20 + (i % 10) * 150, 20 + (i / 10) * 95, 128, 64), Qt::AlignCenter,
               QStringLiteral("Objeto %1").arg(i));
  }
  p.end();
  return path;
}

// An export form takes its target folder from the settings when it is
// built, so the run's own folder is stored before the form: the settings
// file is shared, and a folder stored by an earlier run (removed since) or
// the default folder (which may not exist) would fail the save.
struct LastPathFirst {
  LastPathFirst(const QString &section, const QString &folder) { IniWriteLastPath(section, folder); }
};

// One filled repository per size, kept for both the export and its limit.
struct Project {
  QTemporaryDir dir;
  std::unique_ptr<benchrepo::Repo> repo;
  QString emf;
  QString error;
};

inline Project &Kept(const QString &tag, int models)
{
  static std::map<QString, std::unique_ptr<Project>> *kept = [] {
    auto *m = new std::map<QString, std::unique_ptr<Project>>();
    benchkept::UntilEnd([m] { delete m; });
    return m;
  }();
  const QString key = tag + QString::number(models);
  auto &slot = (*kept)[key];
  if (!slot) {
    slot = std::make_unique<Project>();
    Project &p = *slot;
    p.repo = std::make_unique<benchrepo::Repo>(key);
    p.error = benchrepo::OpenRepo(*p.repo, benchrepo::Target::Sqlite, p.dir.filePath(key + ".sqlite"), key);
    if (p.error.isEmpty() && !Fill(*p.repo, models))
      p.error = QStringLiteral("repository not filled");
    p.emf = MakeEmf(p.dir.path());
  }
  return *slot;
}

// One entry of a written package, read back outside the measured loops.
inline QByteArray ZipEntry(const QString &path, const char *name)
{
  int err = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
  if (!z)
    return QByteArray();
  QByteArray out;
  zip_stat_t st;
  if (zip_stat(z, name, 0, &st) == 0) {
    if (zip_file_t *f = zip_fopen(z, name, 0)) {
      out.resize(qsizetype(st.size));
      if (zip_fread(f, out.data(), st.size) != zip_int64_t(st.size))
        out.clear();
      zip_fclose(f);
    }
  }
  zip_close(z);
  return out;
}

// Adds an entry with the compression every package of ours uses.
inline bool ZipAdd(zip_t *z, const std::string &name, zip_source_t *src)
{
  if (!src)
    return false;
  const zip_int64_t index = zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(src);
    return false;
  }
  return zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) == 0;
}

// An export and its limit in turns (benchbeside), both run once already
// for the check: CPU time of this thread (the file dialogs list their
// folders in threads of their own), "own" the export without its picture
// role, which stands in for the drawing the limit has no part in.
inline void ExportBesideLimit(benchmark::State &state, CopyPictures &pictures, const std::function<void()> &show,
                              const std::function<bool()> &exportOnce, const std::function<void()> &limit)
{
  benchbeside::Options turns;
  turns.threadCpu = true;
  turns.warmUp = false;
  turns.beforePath = [&] {
    show();
    pictures.cpuSeconds = 0;
  };
  turns.pathApartMs = [&pictures] { return pictures.cpuSeconds * 1e3; };
  const benchbeside::Figures f = benchbeside::Turns(
      state, [&] { return exportOnce() ? std::string() : std::string("export failed"); },
      [&] {
        limit();
        return std::string();
      },
      turns);
  if (!f.failed.empty())
    state.SkipWithError("export failed");
  state.counters["export_cpu_ms"] = f.pathCpu;
  state.counters["own_cpu_ms"] = f.ownCpu;
  state.counters["limit_cpu_ms"] = f.limitCpu;
  state.counters["cpu_ratio"] = f.cpuRatio;
  state.counters["own_cpu_ratio"] = f.ownCpuRatio;
}

}  // namespace benchexport
