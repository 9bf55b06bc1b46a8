#pragma once
#include <QString>
#include <functional>
#include <QStringList>

#include <memory>
#include <vector>

#include "pptxdocument.h"
#include "worddocument.h"

// What "starting PowerPoint" finds. The presentation model is ours, so it
// always starts and reports version "16.0"; tests make the start fail,
// report another version, or make named members raise.
struct kPowerPointStartProbe {
  bool starts = true;
  QString version = QStringLiteral("16.0");  // empty: the version cannot be read
  QStringList failingMembers;                // e.g. "SaveAs", "Presentations.Add", "AddPicture"
};

class ScopedPowerPointStartProbe {
 public:
  explicit ScopedPowerPointStartProbe(const kPowerPointStartProbe &probe);
  ~ScopedPowerPointStartProbe();
  ScopedPowerPointStartProbe(const ScopedPowerPointStartProbe &) = delete;
  ScopedPowerPointStartProbe &operator=(const ScopedPowerPointStartProbe &) = delete;

 private:
  kPowerPointStartProbe previous_;
};

// Where a model picture goes on the slide (points): half its own size, or
// scaled to fit below the top margin, turned 270 degrees when that lets it
// grow and turning is allowed; centred across the slide.
struct kSlidePictureFit {
  int width = 0, height = 0;  // unturned
  int left = 0, top = 0;
  int rotation = 0;
  double scale = 0.5;  // of the picture's own size
};
kSlidePictureFit FitSlidePicture(int slideWidth, int slideHeight, int orientation, int left, int top, int right,
                                 int bottom, double ownWidth, double ownHeight, bool rotate);

struct kPowerPointPresentation {
  kPptxPresentation doc;
  bool open = true;
  QString file;  // the file it was opened from
};

struct kPowerPointApplication {
  QString version;
  bool visible = false;
  int windowState = 0;  // 2 minimised, 3 maximised
  std::vector<std::shared_ptr<kPowerPointPresentation>> presentations;
  int OpenCount() const;
};

// The PowerPoint automation class over our own presentation model, written
// as .pptx. Operations keep the results and plain messages of PowerPoint's
// automation; each catches kAutomationError where PowerPoint's would fail.
class kClassMSPowerPoint {
 public:
  kClassMSPowerPoint();
  ~kClassMSPowerPoint();
  kClassMSPowerPoint(const kClassMSPowerPoint &) = delete;
  kClassMSPowerPoint &operator=(const kClassMSPowerPoint &) = delete;

  kAutoRef<kPowerPointApplication> PresentationsObject;
  kAutoRef<kPowerPointPresentation> SlidesObject;
  kAutoRef<kPptxSlide> ShapesObject;
  kAutoRef<kPowerPointApplication> AppObject;
  kAutoRef<kPowerPointApplication> WindowObject;
  kAutoRef<kPowerPointPresentation> PresentationObject;
  kAutoRef<kPptxSlide> SlideObject;
  kAutoRef<kPptxPicture> PictureObject;
  kAutoRef<kPowerPointPresentation> PageSetupObject;
  qint32 WindowsVersionCode = 0;
  qint8 OfficeVersionCode = 0;
  QString PictureFileName;
  QString WindowClassName;

  bool StartApplication(bool maximized);
  static QString GetWindowClassName(const QString &version);
  // failedLater: told when the desktop's opener ends with an error status
  // after this has returned.
  bool BringToFront(std::function<void()> failedLater = {});
  bool MaximizeWindow();
  bool MinimizeWindow();
  bool NewPresentation();
  bool OpenPresentation(const QString &file);
  // Why the last master could not be used (one Portuguese line).
  bool OpenMasterPresentation(const QString &file);
  QString LastMasterError() const { return masterError_; }
  bool AddSlide(int index, int layout);
  bool WriteSlideTitle(const QString &text);
  bool WriteSlideSubtitle(const QString &text);
  bool WriteSlideFooter(const QString &text);
  bool AddTitleSlide(const QString &title, const QString &subtitle, const QString &footer, int index);
  bool AddPictureSlide(const QString &title, const QString &footer, int index);
  bool AddModelPicture(const QString &name, bool rotate);
  void GetSlideMargins(int slideWidth, int slideHeight, int &left, int &top, int &right, int &bottom);
  bool FitPictureOnSlide(bool rotate);
  bool SavePresentationAs(const QString &file);
  bool QuitApplication();

 private:
  void Member(const char *name) const;
  kPowerPointPresentation &Pres() const;
  QString masterError_;
  QString shownFile_;
};
