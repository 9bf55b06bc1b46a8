#pragma once
#include <QPoint>
#include <QString>

// The main window's picture service as the exporters, manuals and site see
// it: a model drawn from the repository into a file.
class kModelPictureHost {
 public:
  virtual ~kModelPictureHost() = default;
  // The kind follows the extension (".EMF" is written as is, with no box);
  // false for a model without occurrences or a file that cannot be written.
  virtual bool SaveModelImage(const QString &modelId, const QString &fileName, int zoom) = 0;
  // The same for a run's own private temporary folder, which the run reads
  // and removes again: the picture is written as a new file without the
  // sync every file a user keeps gets. By default the synced write.
  virtual bool SaveRunModelImage(const QString &modelId, const QString &fileName, int zoom)
  {
    return SaveModelImage(modelId, fileName, zoom);
  }
  // The same, with the picture's top-left corner in model units.
  virtual bool SaveModelImageWithSize(const QString &modelId, const QString &fileName, int zoom,
                                      QPoint &origin) = 0;
  // Why the site's picture is missing.
  enum class WebsiteImageFailure { None, NoOccurrences, TooLarge, WriteFailed };
  // The site's JPEG: drawn at exactly the zoom asked (its image map is
  // computed at that zoom), never shrunk, no box shown and no other file
  // written in its place; through a temporary file and a rename. True with
  // the picture's top-left corner in model units; false with the reason and
  // the origin (0, 0).
  virtual bool SaveWebsiteModelImage(const QString &modelId, const QString &fileName, int zoom, QPoint &origin,
                                     WebsiteImageFailure &why) = 0;
};
