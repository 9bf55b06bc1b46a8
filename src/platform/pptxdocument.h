#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

#include "officepackage.h"

// A presentation of our own, written as .pptx: the slide size, one master
// with its theme and two layouts (a title slide and a title-only slide),
// slides with title, subtitle, footer and pictures, and the view settings.
// Lengths are whole points. A user's presentation can stand in for our
// design: its masters, layouts, theme and media are kept part for part;
// its slides, notes slides and their relationships are never copied.

// The layouts by PowerPoint's numbers.
inline constexpr int kPptxLayoutTitle = 1;
inline constexpr int kPptxLayoutTitleOnly = 11;

struct kPptxPicture {
  QString name;
  std::shared_ptr<const kSpooledFile> file;  // the picture's bytes, until the presentation is saved
  QString extension;  // "emf", "png" or "jpeg"
  double ownWidth = 0, ownHeight = 0;  // the file's own size, points
  int left = 10, top = 10, width = 100, height = 100;
  int rotation = 0;        // degrees, clockwise
  bool whiteKey = false;   // white shown transparent (bitmaps only)
};

struct kPptxSlide {
  int layout = kPptxLayoutTitle;
  bool hasTitle = true;
  QString title, subtitle, footer;
  bool hasSubtitle = false, hasFooter = false;
  std::vector<std::shared_ptr<kPptxPicture>> pictures;
};

// Bounds of a master read from outside.
// How deep the elements of a master's XML parts may nest. A slide master
// or layout nests a shape's text runs and their fills about a dozen levels
// under its shape tree, and each group one more; tables, SmartArt drawings
// and extension wrappers add a few: 128 holds a hundred nested groups and
// still costs the XML reader nothing.
inline constexpr int kPptxMaxXmlDepth = 128;

struct kPptxMasterBounds {
  qint64 maxEntries = 4000;
  qint64 maxPartBytes = 16 * 1024 * 1024;
  qint64 maxTotalBytes = 64 * 1024 * 1024;
  int maxParts = 1500;
  int maxDepth = 8;
};

class kPptxPresentation {
 public:
  int slideWidth = 720, slideHeight = 540;
  int viewType = 1;  // 1 normal, 7 slide sorter
  int zoom = 100;
  std::vector<std::shared_ptr<kPptxSlide>> slides;

  // Our design, no slides.
  void Reset();
  // A user's presentation as master: its design, none of its slides.
  // False (nothing changed) with one Portuguese line in why when the file
  // cannot be read within the bounds, or is no presentation we may use.
  bool LoadMaster(const QString &path, QString &why, const kPptxMasterBounds &bounds = {});
  bool FromMaster() const { return !kept_.isEmpty(); }
  int MasterSlideCount() const { return masterSlides_; }

  // The title placeholder of a layout as the slide inherits it (layout,
  // then master); false when the layout has none.
  bool TitleBox(int layout, int &top, int &height) const;
  // 1 landscape, 2 portrait.
  int Orientation() const { return slideHeight > slideWidth ? 2 : 1; }

  QByteArray Build(QString &why) const;
  // Through a temporary name renamed over the target.
  bool Save(const QString &path, QString &why) const;

 private:
  bool Fill(kPackageWriter &pk, QString &why) const;
  struct KeptPart {
    QString name, contentType;
    QByteArray data;
  };
  struct LayoutInfo {
    QString part;  // part name
    bool hasTitle = false;
    QString titleType;
    int titleTop = 0, titleHeight = 0;
  };
  QList<KeptPart> kept_;            // parts of the master, raw
  QList<KeptPart> keptRelations_;   // their relationship parts, raw
  QByteArray presentationXml_;      // the master's presentation part
  QString presentationPart_;
  QList<kPackageRelation> presentationRelations_;  // without slides
  QHash<int, LayoutInfo> layouts_;  // by our layout numbers
  int masterSlides_ = 0;
};

// The size of a picture file in points: an EMF's frame, a bitmap's pixels
// at its resolution (96 dpi when it has none). False when unreadable.
bool PictureFileSize(const QString &path, double &width, double &height, QString &extension,
                     std::shared_ptr<const kSpooledFile> &file, qint64 maxBytes = 64 * 1024 * 1024);
