/*
 * Stands in for the parts of the main window that a document export calls, so that exports run in
 * tests without it. An export gets its queries, methodology and user from the session and asks a
 * picture host for model images. That host is either a fake that draws a tiny EMF and records the
 * requests, or a wrapper that passes them to a real print preview. The clock is replaced for the
 * whole process while a FixedClock lives.
 */
#pragma once
// What the document export tests fake of the main window: the session, the
// picture service and a fixed clock, and a count of the boxes shown.
#include <QDateTime>
#include <QFileInfo>
#include <QPainter>

#include "../dialogs/findtestdb.h"
#include "clock.h"
#include "emfwriter.h"
#include "formprintpreview.h"
#include "kclasscertifyuser.h"
#include "maintenancehost.h"
#include "modelpicturehost.h"
#include "reportshost.h"
#include "testsupport.h"

namespace exporttest {

// The queries are held by reference, so they must outlive the session.
class FakeSession : public kMaintenanceSession {
 public:
  FakeSession(kAdoQuery &main, kAdoQuery &aux) : main_(main), aux_(aux) {}
  kAdoQuery &MainQuery() override { return main_; }
  kAdoQuery &AuxQuery() override { return aux_; }
  kClassMethodology *Methodology() override
  {
    // The interface wants a mutable pointer, but the methodology is a shared constant: changing it
    // through this pointer would affect the other users of it.
    return const_cast<kClassMethodology *>(&dlgtest::DefaultMethodology());
  }
  const kClassCertifyUser &User() override { return user_; }
  QString CurrentProjectId() override { return {}; }

 private:
  kAdoQuery &main_;
  kAdoQuery &aux_;
  kClassCertifyUser user_;
};

// A small EMF naming the model, or no picture for the models listed.
class FakePictures : public kModelPictureHost {
 public:
  bool SaveModelImage(const QString &modelId, const QString &fileName, int zoom) override
  {
    // The request is recorded before it can fail, so calls also lists the models that got no
    // picture.
    calls.append(modelId);
    files.append(fileName);
    if (none || failing.contains(modelId))
      return false;
    EmfWriter dev(fileName, QSize(400, 200), 72);
    QPainter p(&dev);
    p.drawRect(QRect(10, 10, 380, 180));
    p.drawText(QRect(0, 0, 400, 200), Qt::AlignCenter, QStringLiteral("figura"));
    // Painting must end before the file is looked for, since the device is still in use until
    // then.
    p.end();
    // At a zoom other than 100 the file is written, yet the call reports failure, which exposes an
    // export asking for the wrong zoom.
    return QFileInfo(fileName).isFile() && zoom == 100;
  }
  bool SaveModelImageWithSize(const QString &modelId, const QString &fileName, int zoom, QPoint &origin) override
  {
    origin = QPoint();
    return SaveModelImage(modelId, fileName, zoom);
  }
  bool SaveWebsiteModelImage(const QString &, const QString &, int, QPoint &origin,
                             WebsiteImageFailure &why) override
  {
    origin = QPoint();
    why = WebsiteImageFailure::NoOccurrences;
    return false;
  }
  QStringList calls, files, failing;
  bool none = false;
};

// Keep one alive at a time: the destructor removes the source altogether and does not put back an
// earlier one.
class FixedClock {
 public:
  FixedClock() { SetClockSource([] { return QDateTime(QDate(2026, 12, 11), QTime(10, 0)); }); }
  ~FixedClock() { SetClockSource({}); }
};

// The print preview's view of the main window, for the real picture service.
class PrintHost : public kPrintPreviewHost {
 public:
  const kClassMethodology *Methodology() const override { return &dlgtest::DefaultMethodology(); }
  QImage TaskIcon(int) const override { return QImage(); }
  int StatusImageCount() const override { return 0; }
  QImage StatusImage(int) const override { return QImage(); }
  bool ShowConnectorValues() const override { return false; }
  QString PrintCommandCaption() const override { return QStringLiteral("Imprimir"); }
};

// The preview's picture service as the main window offers it.
class PreviewPictures : public kModelPictureHost {
 public:
  explicit PreviewPictures(TfrmPrintPreview &preview) : preview_(preview) {}
  bool SaveModelImage(const QString &modelId, const QString &fileName, int zoom) override
  {
    return preview_.SaveModelImage(modelId, fileName, zoom);
  }
  bool SaveRunModelImage(const QString &modelId, const QString &fileName, int zoom) override
  {
    return preview_.SaveModelImageForRun(modelId, fileName, zoom);
  }
  bool SaveModelImageWithSize(const QString &modelId, const QString &fileName, int zoom, QPoint &origin) override
  {
    origin = QPoint();
    return SaveModelImage(modelId, fileName, zoom);
  }
  bool SaveWebsiteModelImage(const QString &modelId, const QString &fileName, int zoom, QPoint &origin,
                             WebsiteImageFailure &why) override
  {
    origin = QPoint();
    const int r = preview_.SaveModelImageForWebsite(modelId, fileName, zoom);
    // Results other than 1, 0 and -1 count as a failed write, so -2 gives WriteFailed.
    why = r == 1 ? WebsiteImageFailure::None
                 : r == 0 ? WebsiteImageFailure::NoOccurrences
                          : r == -1 ? WebsiteImageFailure::TooLarge : WebsiteImageFailure::WriteFailed;
    return r == 1;
  }

 private:
  TfrmPrintPreview &preview_;
};

// Counts over the whole message log, so clear it first if earlier boxes should not count. An empty
// text matches each message of the kind.
inline int Boxes(MsgKind kind, const QString &text)
{
  int n = 0;
  for (const MsgRequest &r : zorvtest::MessageLog())
    n += r.kind == kind && r.text.contains(text);
  return n;
}

}  // namespace exporttest
