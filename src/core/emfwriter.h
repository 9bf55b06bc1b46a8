#pragma once
#include <QByteArray>
#include <QPaintDevice>
#include <QSize>
#include <QString>
#include <memory>

class EmfPaintEngine;

// How the finished file is written: through a temporary name, a sync and a
// rename (every file a user keeps), or as a new file of a run's own private
// temporary folder, refused when the name exists and not synced (the run
// reads and removes it).
enum class kEmfFileWrite { Replacing, NewPrivate };

// A paint device that writes an enhanced metafile (EMF): paths and shapes
// become polygon and polyline records with their pens and brushes, text
// stays text (EXTTEXTOUTW with its font), images become DIB records.
// The file is written when the painter ends, through a temporary file, so a
// failed write never leaves a partial file nor replaces an existing one.
class EmfWriter : public QPaintDevice {
 public:
  EmfWriter(const QString &path, const QSize &size, int dpi = 96, kEmfFileWrite how = kEmfFileWrite::Replacing);
  // Writes no file: the finished metafile's bytes go to out (the clipboard's
  // copy), the same bytes a file of the same drawing gets.
  EmfWriter(QByteArray *out, const QSize &size, int dpi = 96);
  ~EmfWriter() override;

  QPaintEngine *paintEngine() const override;
  // After the painter ended: whether the file was written.
  bool IsWritten() const { return written_; }
  QString ErrorText() const { return error_; }

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  friend class EmfPaintEngine;
  QString path_;
  QSize size_;
  int dpi_;
  kEmfFileWrite how_;
  QByteArray *out_ = nullptr;
  bool written_ = false;
  QString error_;
  std::unique_ptr<EmfPaintEngine> engine_;
};
