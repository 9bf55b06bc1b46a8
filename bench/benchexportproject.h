#pragma once
// The project both document exports are measured on: N models in two
// groups and two levels, each of 100 objects with descriptions of 1 to 20
// lines, and a picture role that copies one prepared EMF per model, so
// rendering (measured on its own) stays out.
#include <QFile>
#include <QPainter>
#include <QStringList>

#include "benchrepository.h"
#include "emfwriter.h"
#include "kclasscertifyuser.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_projects.h"
#include "maintenancehost.h"
#include "modelpicturehost.h"
#include "reportscopehost.h"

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

class CopyPictures : public kModelPictureHost {
 public:
  explicit CopyPictures(QString source) : source_(std::move(source)) {}
  bool SaveModelImage(const QString &, const QString &fileName, int) override
  {
    return QFile::copy(source_, fileName);
  }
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
  QString source_;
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

}  // namespace benchexport
