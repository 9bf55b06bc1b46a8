#pragma once
// The site fixture with objects drawn on its models and a picture service
// that writes small JPEGs and answers a chosen origin.
#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include "modelpicturehost.h"
#include "websitefixture.h"

namespace webtest {

// Pictures as the main window gives them to the site: a model without
// occurrences has none; a model or "model@zoom" named in tooLarge fails as
// a picture beyond the memory limit; every call is recorded.
class SitePictures : public kModelPictureHost {
 public:
  explicit SitePictures(kAdoQuery &query) : query_(query) {}
  bool SaveModelImage(const QString &, const QString &, int) override { return false; }
  bool SaveModelImageWithSize(const QString &, const QString &, int, QPoint &origin) override
  {
    origin = QPoint();
    return false;
  }
  bool SaveWebsiteModelImage(const QString &modelId, const QString &fileName, int zoom, QPoint &origin,
                             WebsiteImageFailure &why) override
  {
    calls.append(QStringLiteral("%1@%2").arg(modelId).arg(zoom));
    origin = QPoint(0, 0);
    why = WebsiteImageFailure::None;
    if (!SqlOpenQuery(query_, QStringLiteral("SELECT COUNT(*) FROM dbObjectOcc WHERE ModelID = ?"), {modelId}) ||
        query_.Eof() || query_.Field(0).toInt() == 0) {
      query_.Close();
      why = WebsiteImageFailure::NoOccurrences;
      return false;
    }
    query_.Close();
    if (tooLarge.contains(modelId) || tooLarge.contains(QStringLiteral("%1@%2").arg(modelId).arg(zoom))) {
      why = WebsiteImageFailure::TooLarge;
      return false;
    }
    QImage image(120 * zoom / 100 + 10, 80 * zoom / 100 + 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The encoder's bytes differ between library versions: what was written
    // is kept, for the site's copy to be compared with.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSaveFile file(fileName);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPEG") || !file.open(QIODevice::WriteOnly) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
      why = WebsiteImageFailure::WriteFailed;
      return false;
    }
    written.insert(QFileInfo(fileName).fileName(), bytes);
    origin = this->origin;
    return true;
  }
  QStringList calls, tooLarge;
  QPoint origin{0, 0};
  // The bytes of each picture written, by file name; the latest kept.
  QHash<QString, QByteArray> written;

 private:
  kAdoQuery &query_;
};

struct ObjectSpec {
  int type = 11;
  QString name = QStringLiteral("Atividade");
  QString description, link1, link1Parameter, link2, link3, child, alloc, identifier;
};

struct OccSpec {
  int x = 0, y = 0, w = 100, h = 60, lane = 0, z = 0;
  QVariant occType;  // null when left unset
  int color = 0xF0E0D0;  // light blue, as BGR
};

class WebsiteModels : public WebsiteRepository {
 protected:
  void SetUp() override
  {
    WebsiteRepository::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    pictureQuery = std::make_unique<kAdoQuery>(repo.query.Connection());
    pictures = std::make_unique<SitePictures>(*pictureQuery);
    site = std::make_unique<kClassWebsite>(session, scope, explorer, support, pictures.get());
  }

  QString Object(const ObjectSpec &s, const QString &group = QString())
  {
    const QString id = NewId("O");
    QList<std::pair<QString, QVariant>> cols{{"ObjectID", id},
                                             {"GroupID", group.isEmpty() ? A : group},
                                             {"Name", s.name},
                                             {"ObjectType", s.type},
                                             {"FlagOpen", 0}};
    const auto add = [&](const char *c, const QString &v) {
      if (!v.isEmpty())
        cols.append({QString::fromLatin1(c), v});
    };
    add("Description", s.description);
    add("Link1", s.link1);
    add("Link1Parameter", s.link1Parameter);
    add("Link2", s.link2);
    add("Link3", s.link3);
    add("ModelIDChild", s.child);
    add("ModelIDAlloc", s.alloc);
    add("Identifier", s.identifier);
    EXPECT_EQ(Insert("dbObject", cols), 1);
    return id;
  }
  void Occ(const QString &object, const QString &model, const OccSpec &s)
  {
    QList<std::pair<QString, QVariant>> cols{{"ObjectOccID", NewId("S")}, {"ObjectID", object},
                                             {"ModelID", model},          {"PositionX", s.x},
                                             {"PositionY", s.y},          {"SizeX", s.w},
                                             {"SizeY", s.h},              {"SizeLane", s.lane},
                                             {"ZOrder", s.z},             {"Color", s.color},
                                             {"FlagOpen", 0}};
    if (!s.occType.isNull())
      cols.append({QStringLiteral("ObjectOccType"), s.occType});
    EXPECT_EQ(Insert("dbObjectOcc", cols), 1);
  }
  int Insert(const char *table, const QList<std::pair<QString, QVariant>> &cols)
  {
    QStringList names, marks;
    QVariantList values;
    for (const auto &c : cols) {
      names.append(c.first);
      marks.append(QStringLiteral("?"));
      values.append(c.second);
    }
    const int n = SqlExecute(repo.query,
                             QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(QLatin1String(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                             values);
    if (n != 1)
      ADD_FAILURE() << repo.query.LastError().toStdString();
    return n;
  }
  // Pages are read as the site's ANSI (code page 1252) writes them.
  QString Data(const QString &name) const
  {
    const QByteArray bytes = ReadAll(out + QStringLiteral("/ZORV_Data/") + name);
    if (bytes.startsWith("\xEF\xBB\xBF"))
      return QString::fromUtf8(bytes.mid(3));
    return QString::fromLatin1(bytes);
  }
  static QString Pid(const QString &id) { return kClassWebsite::PageId(id); }

  std::unique_ptr<kAdoQuery> pictureQuery;
  std::unique_ptr<SitePictures> pictures;
};

}  // namespace webtest
