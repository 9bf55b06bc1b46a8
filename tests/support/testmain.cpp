#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLocale>
#include <QDialog>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>

#include "approvedrecords.h"
#include "programlocale.h"
#include "screencursor.h"
#include "testsupport.h"

namespace zorvtest { void SetSandboxDir(const QString &dir); }

namespace {

// Text is measured and drawn with the fonts the set-up installs, and with
// Debian's rules for the families that stand for them (Verdana, Arial ...),
// whatever other fonts the machine holds and however it was configured:
// what a test expects of a text's width or of a drawn picture then holds on
// any machine of that set-up. The tests' own font configuration, set
// before anything reads fonts.
void UseTheSetUpsFonts(const QString &sandbox)
{
  static const char *const kFonts[] = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
      "/usr/share/fonts/truetype/liberation/*",
      "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
      "/usr/share/fonts/truetype/libreoffice/*",
  };
  // Debian's defaults, and the rules of those fonts' packages; not the
  // user's nor the machine's local rules. No hinting: under any display
  // scale but 1 Qt draws text unhinted whatever the rules say, so text is
  // drawn alike at every scale.
  static const char *const kRules[] = {
      "/usr/share/fontconfig/conf.avail/10-hinting-none.conf",
      "/usr/share/fontconfig/conf.avail/10-scale-bitmap-fonts.conf",
      "/usr/share/fontconfig/conf.avail/10-yes-antialias.conf",
      "/usr/share/fontconfig/conf.avail/11-lcdfilter-default.conf",
      "/etc/fonts/conf.avail/20-unhint-small-dejavu-lgc-sans-mono.conf",
      "/etc/fonts/conf.avail/20-unhint-small-dejavu-lgc-sans.conf",
      "/etc/fonts/conf.avail/20-unhint-small-dejavu-lgc-serif.conf",
      "/etc/fonts/conf.avail/20-unhint-small-dejavu-sans-mono.conf",
      "/etc/fonts/conf.avail/20-unhint-small-dejavu-sans.conf",
      "/etc/fonts/conf.avail/20-unhint-small-dejavu-serif.conf",
      "/usr/share/fontconfig/conf.avail/20-unhint-small-vera.conf",
      "/usr/share/fontconfig/conf.avail/30-metric-aliases.conf",
      "/usr/share/fontconfig/conf.avail/30-opensymbol.conf",
      "/usr/share/fontconfig/conf.avail/40-nonlatin.conf",
      "/usr/share/fontconfig/conf.avail/45-generic.conf",
      "/usr/share/fontconfig/conf.avail/45-latin.conf",
      "/usr/share/fontconfig/conf.avail/48-spacing.conf",
      "/usr/share/fontconfig/conf.avail/49-sansserif.conf",
      "/etc/fonts/conf.avail/57-dejavu-sans-mono.conf",
      "/etc/fonts/conf.avail/57-dejavu-sans.conf",
      "/etc/fonts/conf.avail/57-dejavu-serif.conf",
      "/etc/fonts/conf.avail/58-dejavu-lgc-sans-mono.conf",
      "/etc/fonts/conf.avail/58-dejavu-lgc-sans.conf",
      "/etc/fonts/conf.avail/58-dejavu-lgc-serif.conf",
      "/usr/share/fontconfig/conf.avail/60-generic.conf",
      "/usr/share/fontconfig/conf.avail/60-latin.conf",
      "/usr/share/fontconfig/conf.avail/65-fonts-persian.conf",
      "/usr/share/fontconfig/conf.avail/65-nonlatin.conf",
      "/usr/share/fontconfig/conf.avail/69-unifont.conf",
      "/usr/share/fontconfig/conf.avail/70-no-bitmaps.conf",
      "/usr/share/fontconfig/conf.avail/80-delicious.conf",
      "/usr/share/fontconfig/conf.avail/90-synthetic.conf",
  };
  QString conf = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                "<fontconfig>\n");
  QStringList folders;
  for (const char *font : kFonts) {
    const QString folder = QFileInfo(QString::fromLatin1(font)).path();
    if (!folders.contains(folder)) {
      folders << folder;
      conf += QStringLiteral("  <dir>%1</dir>\n").arg(folder);
    }
  }
  conf += QStringLiteral("  <selectfont>\n    <rejectfont>\n");
  for (const QString &folder : std::as_const(folders))
    conf += QStringLiteral("      <glob>%1/*</glob>\n").arg(folder);
  conf += QStringLiteral("    </rejectfont>\n    <acceptfont>\n");
  for (const char *font : kFonts)
    conf += QStringLiteral("      <glob>%1</glob>\n").arg(QString::fromLatin1(font));
  conf += QStringLiteral("    </acceptfont>\n  </selectfont>\n  <cachedir>%1/fontconfig</cachedir>\n"
                         "  <cachedir>/var/cache/fontconfig</cachedir>\n")
              .arg(sandbox.toHtmlEscaped());  // the temporary folder's name may hold any character
  for (const char *rules : kRules)
    conf += QStringLiteral("  <include ignore_missing=\"yes\">%1</include>\n").arg(QString::fromLatin1(rules));
  conf += QStringLiteral("</fontconfig>\n");
  QFile file(sandbox + QStringLiteral("/fonts.conf"));
  if (file.open(QIODevice::WriteOnly) && file.write(conf.toUtf8()) > 0) {
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(file.fileName()));
  }
}

// The tests' screen has the same room in the program's units under any
// display scale a user sets (QT_SCALE_FACTOR, a factor for the screen in
// QT_SCREEN_SCALE_FACTORS, a font DPI in QT_FONT_DPI): the offscreen
// platform's screen is 800 x 800 pixels, so under a scale of 2 the windows
// would have 400 x 400, less than the boxes are designed for, where a real
// screen of that scale has more pixels. The scale itself stays: windows
// still draw at its ratio.
constexpr int kScreenRoom = 800;
// The logical DPI of a screen of factor 1.
constexpr double kBaseDpi = 96;

// QT_SCALE_FACTOR, 1 where it is none.
double ApplicationScale()
{
  bool ok = false;
  const double all = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
  return ok && all > 0 ? all : 1.0;
}

// A font DPI's factor rounded as Qt rounds it (QT_SCALE_FACTOR_ROUNDING_POLICY,
// by default not at all), never below 1.
double RoundedDpiFactor(double factor)
{
  const QByteArray policy = qgetenv("QT_SCALE_FACTOR_ROUNDING_POLICY");
  if (policy == "Round")
    factor = std::round(factor);
  else if (policy == "Ceil")
    factor = std::ceil(factor);
  else if (policy == "Floor")
    factor = std::floor(factor);
  else if (policy == "RoundPreferFloor")
    factor = factor - std::floor(factor) < 0.75 ? std::floor(factor) : std::ceil(factor);
  return std::max(factor, 1.0);
}

// The screen's scale, as the screen file gives it.
struct ScreenScale {
  double room = 1.0;       // QT_SCALE_FACTOR and a factor left to the screen
  double dpi = kBaseDpi;  // its logical DPI
};

// The offscreen platform scales a pointer position past its one screen's
// edge by the screen's own factor twice (under 1.5 a pointer put at x 1000
// comes back at 667), and the tests' main windows are wider than that
// screen, where a real screen of that factor holds them. So the screen's own
// factor a user sets joins QT_SCALE_FACTOR, which Qt applies alike
// everywhere: the first of QT_SCREEN_SCALE_FACTORS, else the font DPI's
// (QT_FONT_DPI, read as Qt reads it, over that of factor 1) as Qt rounds it;
// what of the font DPI the rounding leaves is the screen's logical DPI, as
// Qt makes it. Left to Qt with that scaling off (QT_ENABLE_HIGHDPI_SCALING=0)
// and for named screens.
ScreenScale MakeTheScreensFactorTheApplications()
{
  ScreenScale s;
  bool ok = false;
  double screens = 0;
  const QStringList list = qEnvironmentVariable("QT_SCREEN_SCALE_FACTORS").split(QLatin1Char(';'), Qt::SkipEmptyParts);
  if (!list.isEmpty()) {
    screens = list.first().toDouble(&ok);  // the first screen's, by position
    if (!ok || screens <= 0) {
      s.room = ApplicationScale();
      return s;
    }
  }
  const int scaling = qEnvironmentVariableIntValue("QT_ENABLE_HIGHDPI_SCALING", &ok);
  if (ok && scaling <= 0) {
    s.room = ApplicationScale() * (screens > 0 ? screens : 1.0);
    return s;
  }
  const int fontDpi = qEnvironmentVariableIntValue("QT_FONT_DPI", &ok);
  const double raw = ok && fontDpi > 0 ? fontDpi / kBaseDpi : 1.0;
  const double rounded = RoundedDpiFactor(raw);
  const double factor = screens > 0 ? screens : rounded;
  s.room = ApplicationScale() * factor;
  s.dpi = kBaseDpi * raw / rounded;
  if (screens > 0 || fontDpi > 0) {
    qputenv("QT_SCALE_FACTOR", QByteArray::number(s.room, 'g', 15));
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_FONT_DPI");
  }
  return s;
}

// Qt reads the platform's options as Latin-1 and splits them at every colon,
// so a path holding another letter or a colon (a temporary folder under a
// home "joão") would not reach it: the screen file is named from its own
// folder, which main makes the current one while the application is made.
// True when the platform was given that file.
bool UseAScreenOfTheSameRoom(const QString &sandbox)
{
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform != "offscreen")
    return false;  // another platform, or offscreen with options of the caller's
  const ScreenScale scale = MakeTheScreensFactorTheApplications();
  const int pixels = qRound(kScreenRoom * scale.room);
  const QString config = QStringLiteral(
      "{\"synchronousWindowSystemEvents\": false, \"windowFrameMargins\": true, \"screens\": [{\"name\": \"\", "
      "\"x\": 0, \"y\": 0, \"width\": %1, \"height\": %1, \"logicalDpi\": %2, \"logicalBaseDpi\": %3, "
      "\"dpr\": 1.0}]}\n").arg(pixels).arg(scale.dpi, 0, 'g', 15).arg(kBaseDpi);
  QFile file(sandbox + QStringLiteral("/screen.json"));
  if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) <= 0)
    return false;
  file.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=screen.json");
  return true;
}


// GoogleTest's summary counts failed cases only: a run whose one failure is
// the record check at its end (an environment's tear-down) ended "0 FAILED
// TESTS". The default printer, with that one summary told truly.
class RunEndSummary : public testing::TestEventListener {
 public:
  explicit RunEndSummary(testing::TestEventListener *printer) : printer_(printer) {}

  void OnTestProgramStart(const testing::UnitTest &u) override { printer_->OnTestProgramStart(u); }
  void OnTestIterationStart(const testing::UnitTest &u, int i) override { printer_->OnTestIterationStart(u, i); }
  void OnEnvironmentsSetUpStart(const testing::UnitTest &u) override { printer_->OnEnvironmentsSetUpStart(u); }
  void OnEnvironmentsSetUpEnd(const testing::UnitTest &u) override { printer_->OnEnvironmentsSetUpEnd(u); }
  void OnTestSuiteStart(const testing::TestSuite &s) override { printer_->OnTestSuiteStart(s); }
  void OnTestStart(const testing::TestInfo &t) override { printer_->OnTestStart(t); }
  void OnTestDisabled(const testing::TestInfo &t) override { printer_->OnTestDisabled(t); }
  void OnTestPartResult(const testing::TestPartResult &r) override { printer_->OnTestPartResult(r); }
  void OnTestEnd(const testing::TestInfo &t) override { printer_->OnTestEnd(t); }
  void OnTestSuiteEnd(const testing::TestSuite &s) override { printer_->OnTestSuiteEnd(s); }
  void OnEnvironmentsTearDownStart(const testing::UnitTest &u) override { printer_->OnEnvironmentsTearDownStart(u); }
  void OnEnvironmentsTearDownEnd(const testing::UnitTest &u) override { printer_->OnEnvironmentsTearDownEnd(u); }
  void OnTestProgramEnd(const testing::UnitTest &u) override { printer_->OnTestProgramEnd(u); }

  void OnTestIterationEnd(const testing::UnitTest &u, int i) override
  {
    bool suiteFailed = false;
    for (int s = 0; s < u.total_test_suite_count(); ++s)
      suiteFailed = suiteFailed || u.GetTestSuite(s)->ad_hoc_test_result().Failed();
    if (u.Passed() || u.failed_test_count() > 0 || suiteFailed || !u.ad_hoc_test_result().Failed()) {
      printer_->OnTestIterationEnd(u, i);
      return;
    }
    std::printf("[==========] %d tests from %d test suites ran.\n", u.test_to_run_count(), u.test_suite_to_run_count());
    std::printf("[  PASSED  ] %d tests.\n", u.successful_test_count());
    if (u.skipped_test_count() > 0) {
      std::printf("[  SKIPPED ] %d tests, listed below:\n", u.skipped_test_count());
      for (int s = 0; s < u.total_test_suite_count(); ++s) {
        const testing::TestSuite &suite = *u.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t)
          if (suite.GetTestInfo(t)->should_run() && suite.GetTestInfo(t)->result()->Skipped())
            std::printf("[  SKIPPED ] %s.%s\n", suite.name(), suite.GetTestInfo(t)->name());
      }
    }
    std::printf("[  FAILED  ] the check at the end of the run, after every case (its failure is above)\n\n"
                " 1 FAILED CHECK AT THE END OF THE RUN, NO FAILED TEST\n");
    std::fflush(stdout);
  }

 private:
  std::unique_ptr<testing::TestEventListener> printer_;
};

}  // namespace

int main(int argc, char **argv)
{
  // Before QApplication: keep every test off the user's folders and screen.
  QTemporaryDir sandbox;
  qputenv("XDG_CONFIG_HOME", (sandbox.path() + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (sandbox.path() + "/data").toUtf8());
  qputenv("XDG_CACHE_HOME", (sandbox.path() + "/cache").toUtf8());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  zorvtest::SetSandboxDir(sandbox.path());
  UseTheSetUpsFonts(sandbox.path());
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  const QString current = QDir::currentPath();
  const bool ownScreen = UseAScreenOfTheSameRoom(sandbox.path()) && QDir::setCurrent(sandbox.path());
  if (!ownScreen)
    qputenv("QT_QPA_PLATFORM", platform);

  QApplication app(argc, argv);
  if (ownScreen) {
    // The screen is made: back to the caller's folder; a child run of this
    // executable makes a screen of its own.
    QDir::setCurrent(current);
    qputenv("QT_QPA_PLATFORM", platform);
  }
  if (const QScreen *screen = QGuiApplication::primaryScreen();
      screen && QGuiApplication::platformName() == QLatin1String("offscreen") &&
      screen->geometry().size() != QSize(kScreenRoom, kScreenRoom))
    std::fprintf(stderr, "The tests' screen is %d x %d, not %d x %d: tests of the room a window has may fail.\n",
                 screen->geometry().width(), screen->geometry().height(), kScreenRoom, kScreenRoom);
  QApplication::setOrganizationName(QStringLiteral("ZORV"));
  QApplication::setApplicationName(QStringLiteral("ZORV"));
  // Tests never depend on the machine's locale.
  QLocale::setDefault(QLocale::c());
  SetProgramLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));

  // No test may block on a modal box: record every box and answer Yes.
  SetMsgAnswerer([](const MsgRequest &r) {
    zorvtest::MessageLog().append(r);
    return r.kind == MsgKind::YesNo ? 1 : 0;
  });

  // Nor on a modal dialog: record it and reject it unseen.
  SetModalRunner([](QDialog &dialog) {
    zorvtest::ModalLog().append(QString::fromLatin1(dialog.metaObject()->className()));
    return int(QDialog::Rejected);
  });

  // Nor may the program's own pointer moves reach the windows: offscreen,
  // each sends a move of its own later, to whatever lies under the point.
  SetCursorMover([](const QPoint &) {});

  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(zorvtest::NewRecordSectionsCheck());
  testing::TestEventListeners &listeners = testing::UnitTest::GetInstance()->listeners();
  if (testing::TestEventListener *printer = listeners.default_result_printer())
    listeners.Append(new RunEndSummary(listeners.Release(printer)));
  return RUN_ALL_TESTS();
}
