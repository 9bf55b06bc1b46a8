/*
 * Builds a presentation in memory through calls shaped like PowerPoint's automation objects, and
 * writes it as a .pptx file with the document's own Save. A run starts the application, creates a
 * presentation or loads a master, adds slides, fills the current one with texts and a picture,
 * saves and quits. The handle members carry the state between calls: SlideObject is the slide that
 * the writing methods change, PictureObject the picture that is fitted. Inside, a failed step
 * throws kAutomationError; the methods catch it and mostly turn it into false, some with a message
 * box.
 */
#include "kclassmspowerpoint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

#include "linkopener.h"
#include "messageseam.h"
#include "zodov_functions_system.h"

namespace {

// One probe shared by all instances. It is built on first use, so static objects elsewhere may ask
// for it without depending on the order of initialization.
kPowerPointStartProbe &StartProbe()
{
  static kPowerPointStartProbe probe;
  return probe;
}

const QString kTitle = QStringLiteral(" CRIAR APRESENTAÇÃO MS-POWERPOINT \r\n \r\n ");

// The sizes PowerPoint reports are whole points.
int Whole(double points)
{
  // Rounds to the nearest point and does not cut off: 360.5 becomes 361.
  return qRound(points);
}

}  // namespace

// The current probe is saved in the initializer list, before the body replaces it. Nested scopes
// must end in reverse order, or an outer probe is put back too early.
ScopedPowerPointStartProbe::ScopedPowerPointStartProbe(const kPowerPointStartProbe &probe)
    : previous_(StartProbe())
{
  StartProbe() = probe;
}

ScopedPowerPointStartProbe::~ScopedPowerPointStartProbe()
{
  StartProbe() = previous_;
}

int kPowerPointApplication::OpenCount() const
{
  int n = 0;
  // A saved presentation stays in the list with open set to false, so the size of the list would
  // count too many.
  for (const auto &p : presentations)
    n += p->open ? 1 : 0;
  return n;
}

// Places a picture in the area the margins leave free, centred across the slide. It tries half of
// the picture's own size, then a smaller scale down to 0.4, then a quarter turn, and at last
// whatever scale fits. Example: a 720 x 540 slide with margins of 16 and a top of 100 leaves A =
// 688 and B = 424; a 1000 x 600 picture becomes 500 x 300 at left 110, top 100.
kSlidePictureFit FitSlidePicture(int slideWidth, int slideHeight, int orientation, int left, int top, int right,
                                 int bottom, double ownWidth, double ownHeight, bool rotate)
{
  kSlidePictureFit f;
  const int W = slideWidth, H = slideHeight;
  const int A = W - left - right, B = H - top - bottom;
  const auto scaleTo = [&](double s) {
    f.scale = s;
    f.width = Whole(ownWidth * s);
    f.height = Whole(ownHeight * s);
  };
  scaleTo(0.5);
  int w = f.width, h = f.height;
  f.top = top;
  if (w < A && h < B) {
    f.left = (W - w) / 2;
    return f;
  }
  // w and h are already halved, so the ratio is multiplied by 0.5 to get a scale of the own size.
  // A 1600 x 600 picture measures 800 x 300 here; 688 / 800 is 0.86, so s is 0.43 and the picture
  // becomes 688 x 258 at left 16.
  double s = 0.5 * std::min(double(A) / w, double(B) / h);
  if (s >= 0.4) {
    scaleTo(s);
    f.left = (W - f.width) / 2;
    return f;
  }
  // A turn is worth it only when the picture lies across the slide's orientation: taller than wide
  // for 1, wider than tall for 2. Otherwise the small scale is kept as it is.
  if (rotate && ((orientation == 1 && h > w) || (orientation == 2 && w > h))) {
    f.rotation = 270;
    // After the quarter turn the height runs across the slide, so w and h change places. A 600 x
    // 1600 picture reaches only 0.265 upright in the area above, but 0.43 when turned.
    const double s2 = 0.5 * std::min(double(A) / h, double(B) / w);
    if (s2 > s)
      s = s2;
    scaleTo(s);
    // The position belongs to the frame before the turn, and the turn goes round its centre. At
    // 258 x 688 d is 215, so the frame gets left 231 and top -115; its centre lies at 360, 229,
    // and the turned picture covers 688 x 258 from 16, 100, just below the top margin. The
    // negative top is intended.
    const int d = (f.height - f.width) / 2;
    f.left = (W - f.width) / 2;
    f.top = top - d;
    return f;
  }
  scaleTo(s);
  f.left = (W - f.width) / 2;
  return f;
}

kClassMSPowerPoint::kClassMSPowerPoint()
{
  // Only a name is made here, unique to this object. The caller writes the image to it before
  // AddModelPicture, which removes the file again.
  PictureFileName = QDir::tempPath() + QLatin1Char('/') + GuidCreateText() + QStringLiteral(".JPG");
}

kClassMSPowerPoint::~kClassMSPowerPoint() = default;

// Stands before a step under the name of the automation member it represents, and throws when the
// probe lists that name as failing. With an empty list it does nothing.
void kClassMSPowerPoint::Member(const char *name) const
{
  const QStringList &failing = StartProbe().failingMembers;
  if (!failing.isEmpty() && failing.contains(QLatin1String(name)))
    throw kAutomationError(name);
}

// For steps that need a presentation still being worked on. A successful save closes it, so a
// later AddSlide or a second save throws here.
kPowerPointPresentation &kClassMSPowerPoint::Pres() const
{
  kPowerPointPresentation &p = *PresentationObject;
  if (!p.open)
    throw kAutomationError("closed presentation");
  return p;
}

// Comes before the methods that use AppObject. It also sets the version code that WriteSlideFooter
// tests and the window class that BringToFront requires.
bool kClassMSPowerPoint::StartApplication(bool maximized)
{
  const kPowerPointStartProbe &probe = StartProbe();
  if (!probe.starts) {
    ShowPlainMessage(kTitle + QStringLiteral("Sistema não pôde \r\n \r\n abrir a aplicativo Powerpoint \r\n \r\n "
                                             "Favor verificar se Powerpoint está instalado "));
    return false;
  }
  auto app = std::make_shared<kPowerPointApplication>();
  AppObject = app;
  app->visible = true;
  // The same numbers as in MaximizeWindow and MinimizeWindow: 3 for maximized, 2 for minimized. A
  // start that is not maximized is therefore minimized.
  app->windowState = maximized ? 3 : 2;
  const QString version = probe.version.isEmpty() ? QStringLiteral("16.0") : probe.version;
  app->version = version;
  WindowClassName = GetWindowClassName(version);
  OfficeVersionCode = SysParseOfficeVersion(version);
  WindowsVersionCode = SysGetWindowsVersion();
  return true;
}

QString kClassMSPowerPoint::GetWindowClassName(const QString &version)
{
  static const char *const kClasses[][2] = {{"8.0", "PP97FrameClass"},
                                            {"9.0", "PP9FrameClass"},
                                            {"10.0", "PP10FrameClass"},
                                            {"11.0", "PP11FrameClass"},
                                            {"12.0", "PP12FrameClass"}};
  // The text has to match exactly: "12.0" finds PP12FrameClass, while "16.0", and also a bare
  // "12", get the general name at the end.
  for (const auto &c : kClasses)
    if (version == QLatin1String(c[0]))
      return QString::fromLatin1(c[1]);
  return QStringLiteral("PPTFrameClass");
}

bool kClassMSPowerPoint::BringToFront(std::function<void()> failedLater)
{
  // The window that shows a finished presentation is the desktop's own.
  if (shownFile_.isEmpty() || WindowClassName.isEmpty())
    return false;
  // The path is made absolute first, since a file URL cannot depend on the working directory.
  return OpenLinkThroughDesktop(QUrl::fromLocalFile(QFileInfo(shownFile_).absoluteFilePath()),
                                std::move(failedLater));
}

bool kClassMSPowerPoint::MaximizeWindow()
{
  if (AppObject.IsEmpty())
    return false;
  try {
    Member("WindowState");
    AppObject->windowState = 3;
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

bool kClassMSPowerPoint::MinimizeWindow()
{
  if (AppObject.IsEmpty())
    return false;
  try {
    Member("WindowState");
    AppObject->windowState = 2;
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

bool kClassMSPowerPoint::NewPresentation()
{
  try {
    Member("Presentations");
    // The application object also plays the part of the collection: its presentations list is what
    // OpenCount walks in QuitApplication.
    PresentationsObject = AppObject.Get();
    Member("Presentations.Add");
    auto p = std::make_shared<kPowerPointPresentation>();
    PresentationsObject->presentations.push_back(p);
    PresentationObject = p;
    // Our master has its title layout: "HasTitleMaster" is true.
    WindowObject = AppObject.Get();
    Member("ViewType");
    p->doc.viewType = 7;
    p->doc.zoom = 65;
    return true;
  } catch (const kAutomationError &) {
    ShowPlainMessage(kTitle + QStringLiteral("Powerpoint não pôde \r\n \r\n criar uma nova apresentação "));
    return false;
  }
}

// Only notes the path for BringToFront; the file's slides are not read into doc. The entry counts
// as open, so QuitApplication keeps its handles afterwards.
bool kClassMSPowerPoint::OpenPresentation(const QString &file)
{
  if (!QFileInfo(file).isFile())
    return false;
  try {
    Member("Presentations.Open");
    PresentationsObject = AppObject.Get();
    auto p = std::make_shared<kPowerPointPresentation>();
    p->file = file;
    PresentationsObject->presentations.push_back(p);
    PresentationObject = p;
    shownFile_ = file;
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

// Shows no box on failure, unlike NewPresentation; the reason is left in masterError_, which each
// call clears first.
bool kClassMSPowerPoint::OpenMasterPresentation(const QString &file)
{
  masterError_.clear();
  if (!QFileInfo(file).isFile()) {
    masterError_ = QStringLiteral("O arquivo não existe: ") + file;
    return false;
  }
  try {
    Member("Presentations.Open");
    auto p = std::make_shared<kPowerPointPresentation>();
    // Read before anything is changed: a master we cannot use leaves the
    // application as it was.
    if (!p->doc.LoadMaster(file, masterError_))
      return false;
    p->file = file;
    PresentationsObject = AppObject.Get();
    PresentationsObject->presentations.push_back(p);
    PresentationObject = p;
    SlidesObject = p;  // its slides were never copied
    WindowObject = AppObject.Get();
    Member("ViewType");
    p->doc.viewType = 7;
    p->doc.zoom = 65;
    return true;
  } catch (const kAutomationError &e) {
    masterError_ = QString::fromLatin1(e.what());
    return false;
  }
}

bool kClassMSPowerPoint::AddSlide(int index, int layout)
{
  try {
    Member("Slides");
    kPowerPointPresentation &p = Pres();
    SlidesObject = PresentationObject.Get();
    auto &slides = p.doc.slides;
    // Indexes count from 1, and -1 appends: with three slides it becomes 4. Valid values run from
    // 1 to one past the end, and index 2 puts the new slide before the former second one.
    if (index == -1)
      index = int(slides.size()) + 1;
    Member("Slides.Add");
    if (index < 1 || index > int(slides.size()) + 1 || (layout != kPptxLayoutTitle && layout != kPptxLayoutTitleOnly))
      throw kAutomationError("Slides.Add");
    auto s = std::make_shared<kPptxSlide>();
    s->layout = layout;
    int top = 0, height = 0;
    // Whether there is a title depends on the master's layout. The position is not kept;
    // GetSlideMargins asks for it again.
    s->hasTitle = p.doc.TitleBox(layout, top, height);
    s->hasSubtitle = layout == kPptxLayoutTitle;
    slides.insert(slides.begin() + (index - 1), s);
    // From here on the title, subtitle, footer and picture calls work on this slide, wherever it
    // stands in the order.
    SlideObject = s;
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

bool kClassMSPowerPoint::WriteSlideTitle(const QString &text)
{
  try {
    Member("Shapes.Title");
    kPptxSlide &s = *SlideObject;
    s.hasTitle = true;
    s.title = text;
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

bool kClassMSPowerPoint::WriteSlideSubtitle(const QString &text)
{
  try {
    Member("Placeholders");
    kPptxSlide &s = *SlideObject;
    // Only slides of the title layout have this placeholder, so a picture slide answers false.
    if (!s.hasSubtitle)
      throw kAutomationError("Placeholders.Item");
    s.subtitle = text;
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

bool kClassMSPowerPoint::WriteSlideFooter(const QString &text)
{
  // From code 5 on no footer is stored, yet the step counts as done, so that AddTitleSlide and
  // AddPictureSlide do not report a failure for it.
  if (OfficeVersionCode >= 5)
    return true;
  try {
    Member("HeadersFooters");
    kPptxSlide &s = *SlideObject;
    s.hasFooter = true;
    s.footer = text;
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

bool kClassMSPowerPoint::AddTitleSlide(const QString &title, const QString &subtitle, const QString &footer,
                                       int index)
{
  // The results are collected first and joined at the end. Chained with && directly, a refused
  // subtitle would keep the footer from being written.
  const bool a = AddSlide(index, kPptxLayoutTitle);
  const bool b = WriteSlideTitle(title);
  const bool c = WriteSlideSubtitle(subtitle);
  const bool d = WriteSlideFooter(footer);
  return a && b && c && d;
}

bool kClassMSPowerPoint::AddPictureSlide(const QString &title, const QString &footer, int index)
{
  const bool a = AddSlide(index, kPptxLayoutTitleOnly);
  const bool b = WriteSlideTitle(title);
  const bool c = WriteSlideFooter(footer);
  return a && b && c;
}

// Needs a current slide and an image under PictureFileName. Once found, the file is removed
// whether or not the picture could be added, so each call needs a freshly written image.
bool kClassMSPowerPoint::AddModelPicture(const QString &name, bool rotate)
{
  if (!QFileInfo(PictureFileName).isFile()) {
    ShowPlainMessage(QStringLiteral("Image file not found: ") + PictureFileName);
    return false;
  }
  try {
    ShapesObject = SlideObject.Get();
    Member("AddPicture");
    auto picture = std::make_shared<kPptxPicture>();
    if (!PictureFileSize(PictureFileName, picture->ownWidth, picture->ownHeight, picture->extension, picture->file))
      throw kAutomationError("AddPicture");
    // The own size in whole points is the fallback: the result of FitPictureOnSlide is not looked
    // at, and when it fails the picture keeps this size.
    picture->width = Whole(picture->ownWidth);
    picture->height = Whole(picture->ownHeight);
    ShapesObject->pictures.push_back(picture);
    PictureObject = picture;
  } catch (const kAutomationError &) {
    ShowPlainMessage(QStringLiteral("System could not write image file\r\n\r\n") + PictureFileName);
    QFile::remove(PictureFileName);
    return false;
  }
  QFile::remove(PictureFileName);
  PictureObject->name = name;
  FitPictureOnSlide(rotate);
  return true;
}

void kClassMSPowerPoint::GetSlideMargins(int slideWidth, int slideHeight, int &left, int &top, int &right,
                                         int &bottom)
{
  // Three percent of the shorter side, cut to whole points: 720 x 540 gives 16. A title from 20
  // with a height of 76 then moves the top margin to 20 + 76 + 8 = 104.
  const int m = int(std::min(slideWidth, slideHeight) * 0.03);
  left = top = right = bottom = m;
  try {
    ShapesObject = SlideObject.Get();
    Member("Shapes.HasTitle");
    const kPptxSlide &s = *ShapesObject;
    int titleTop = 0, titleHeight = 0;
    if (s.hasTitle) {
      // WriteSlideTitle sets hasTitle even where the layout has no title box. The throw leads to
      // the plain margin below, so the picture is still placed.
      if (!PresentationObject->doc.TitleBox(s.layout, titleTop, titleHeight))
        throw kAutomationError("Title");
      top = titleTop + titleHeight + m / 2;
    }
  } catch (const kAutomationError &) {
    top = m;
  }
}

bool kClassMSPowerPoint::FitPictureOnSlide(bool rotate)
{
  try {
    Member("PageSetup");
    PageSetupObject = PresentationObject.Get();
    const kPptxPresentation &doc = PageSetupObject->doc;
    int left = 0, top = 0, right = 0, bottom = 0;
    GetSlideMargins(doc.slideWidth, doc.slideHeight, left, top, right, bottom);
    kPptxPicture &p = *PictureObject;
    Member("PictureFormat");
    p.whiteKey = true;  // the writer keeps the key for bitmaps only
    // The own size goes in, not the current one, so fitting again does not shrink the picture
    // further. The geometry is stored only after everything that can throw.
    const kSlidePictureFit f = FitSlidePicture(doc.slideWidth, doc.slideHeight, doc.Orientation(), left, top, right,
                                               bottom, p.ownWidth, p.ownHeight, rotate);
    p.width = f.width;
    p.height = f.height;
    p.left = f.left;
    p.top = f.top;
    p.rotation = f.rotation;
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

// A failure leaves the presentation open, so the caller can try again under another name. Upper
// and lower case do not matter in the ending: "Plano.PPTX" is accepted, "plano.ppt" is refused.
bool kClassMSPowerPoint::SavePresentationAs(const QString &file)
{
  QString why;
  try {
    Member("SaveAs");
    kPowerPointPresentation &p = Pres();
    if (!file.endsWith(QLatin1String(".pptx"), Qt::CaseInsensitive)) {
      why = QStringLiteral("Somente apresentações .pptx são gravadas.");
      throw kAutomationError("SaveAs");
    }
    if (!p.doc.Save(file, why))
      throw kAutomationError("SaveAs");
    // Marks the work as finished: Pres refuses further changes, and QuitApplication no longer
    // counts this presentation.
    p.open = false;
    return true;
  } catch (const kAutomationError &) {
    ShowPlainMessage(kTitle + QStringLiteral("Powerpoint não pôde \r\n \r\n salvar a apresentação \r\n \r\n ") +
                     file + (why.isEmpty() ? QString() : QStringLiteral("\r\n \r\n ") + why));
    return false;
  }
}

bool kClassMSPowerPoint::QuitApplication()
{
  try {
    Member("Quit");
    // The handles are let go only when no presentation is open any more. With an unsaved one they
    // all stay and the call still returns true, so true does not prove that the application is
    // gone. The empty test comes first because no presentation may have been created yet.
    if (PresentationsObject.IsEmpty() || PresentationsObject->OpenCount() <= 0) {
      PresentationsObject = 0;
      SlidesObject = 0;
      ShapesObject = 0;
      AppObject = 0;
      WindowObject = 0;
      PresentationObject = 0;
      SlideObject = 0;
      PictureObject = 0;
      PageSetupObject = 0;
    }
    return true;
  } catch (const kAutomationError &) {
    ShowPlainMessage(kTitle + QStringLiteral("Sistema não pôde \r\n \r\n fechar aplicativo Powerpoint "));
    return false;
  }
}
