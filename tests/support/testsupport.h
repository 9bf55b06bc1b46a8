#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <ostream>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

// How a failing check shows a text: quoted, as UTF-8 (gtest finds it by the
// argument's namespace, the global one).
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

class QProcess;

namespace zorvtest {

// Folder private to this test process; the settings, data and cache
// locations all point below it, so tests never touch the user's files.
const QString &SandboxDir();

// A fresh empty folder under the sandbox.
QString MakeTempDir(const QString &prefix = QStringLiteral("t"));

// A fresh empty folder for a path that a list or a shell quote would split:
// PATH and LOCPATH split at ':', the tests' scripts quote their folders in
// '. Under the sandbox where its path holds neither, else made under /tmp
// (mkdtemp) and removed with the object. path() is empty when none could be
// made.
class PlainFolder {
 public:
  explicit PlainFolder(const QString &prefix);
  ~PlainFolder();
  PlainFolder(const PlainFolder &) = delete;
  PlainFolder &operator=(const PlainFolder &) = delete;
  const QString &path() const { return path_; }

 private:
  bool own_ = false;  // outside the sandbox
  QString path_;
};

// Runs this test executable again, offscreen, with TMPDIR at a new folder
// of that name in the sandbox and only the cases the filter names; true when
// every one passed. log receives what it printed.
bool RunTheseCasesWithTemporaryFolder(const QString &name, const QString &filter, std::string *log);

// The id of a process that has ended: a child started and killed. 0 when
// none could be started.
qint64 EndedProcessId();

// Sets an environment variable for the life of the object (unsets it for a
// null value), then gives it back the value it had.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char *name, const QByteArray &value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment &) = delete;
  ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

 private:
  const char *name_;
  bool wasSet_;
  QByteArray before_;
};

// A child process in a process group of its own, so that it is ended
// together with whatever it starts in turn (LibreOffice's launcher starts
// soffice.bin, Chromium its helpers): KillProcessGroup kills that group
// while the child still runs (its id then names no other group) and waits
// for the child.
void StartInOwnGroup(QProcess &process, const QString &program, const QStringList &arguments);
void KillProcessGroup(QProcess &process);

// The ids of the running processes whose command line holds the text: what
// a helper started and should have ended.
QList<qint64> ProcessesNaming(const QString &text);

// A file or folder of the tests in the checkout, named from the tests'
// folder ("reports/golden/x.csv"), whatever folder the test started in.
QString TestsPath(const QString &relative);

// Compares with the golden file at path; with ZORV_UPDATE_GOLDEN set, the
// file is written first. Lines are compared one by one, so a failure shows
// which lines differ.
void ExpectGoldenBytes(const QByteArray &bytes, const QString &path);
void ExpectGoldenLines(const QStringList &lines, const QString &path);

// A picture Qt drew against its reference PNG at path: what another
// processor's rasteriser draws otherwise stays inside the tolerance (the
// share of pixels whose colour differs in any channel by more than the
// channel tolerance). With ZORV_REGENERATE_TEST_IMAGES=1 the reference is
// written instead. On a mismatch the picture is saved as
// "<name>_actual.png" in the test's working folder.
void ExpectMatchesReferencePicture(const QImage &picture, const QString &path, double maxShare,
                                   int channelTolerance);

// The two databases a repository test runs on, one type for every area's
// fixtures, and the parameter's name in the test's name.
enum class Backend { Sqlite, MariaDb };

inline std::string BackendName(const testing::TestParamInfo<Backend> &info)
{
  return info.param == Backend::Sqlite ? "Sqlite" : "MariaDb";
}

}  // namespace zorvtest

#include <QList>
#include <QStringList>
#include <QWidget>
#include "messageseam.h"

namespace zorvtest {

// Every box shown during a test is recorded here; the test main installs an
// answerer that records and answers Yes. ScopedMsgAnswers replaces the
// answers for one test.
QList<MsgRequest> &MessageLog();

class ScopedMsgAnswers {
 public:
  explicit ScopedMsgAnswers(std::function<int(const MsgRequest &)> answer);
  ~ScopedMsgAnswers();
 private:
  MsgAnswerer previous_;
};

// No answerer for one test: boxes go to the real box forms or, before
// they exist, to their start-up fall-backs.
class ScopedNoMsgAnswerer {
 public:
  ScopedNoMsgAnswerer();
  ~ScopedNoMsgAnswerer();
 private:
  MsgAnswerer previous_;
};

// Modal dialogs: the test main installs a runner that records the dialog's
// class name in ModalLog() and rejects it without showing it.
// ScopedModalRunner lets one test drive the dialogs itself, for example
// with ShowForTest and SendKey.
QStringList &ModalLog();

class ScopedModalRunner {
 public:
  explicit ScopedModalRunner(ModalRunner runner);
  ~ScopedModalRunner();
 private:
  ModalRunner previous_;
};

// Shows a window non-modally and makes it the active window, so that it
// gets keys and shortcuts as a shown dialog would.
void ShowForTest(QWidget &window);
// Sends a key press and release to the window's focus widget (or the
// window), as typed: shortcuts and accelerators see it first.
void SendKey(QWidget &window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString &text = QString());
// Runs the event loop until the window is hidden or the time is up;
// true when it was hidden.
bool WaitUntilHidden(QWidget &window, int milliseconds = 2000);
// Runs the event loop until the condition holds or the time is up (a loop
// of bare processEvents calls can end before a pending timer is due).
bool WaitUntil(const std::function<bool()> &condition, int milliseconds = 10000);

// The desktop's opener for one test: an xdg-open of the test's own, first
// in PATH, that waits until Release() and then ends as xdg-open does when
// no program could open the link (status 3). Each run leaves a mark.
class ScopedFailingDesktopOpener {
 public:
  ScopedFailingDesktopOpener();
  ~ScopedFailingDesktopOpener();  // releases runs still waiting, restores PATH
  ScopedFailingDesktopOpener(const ScopedFailingDesktopOpener &) = delete;
  ScopedFailingDesktopOpener &operator=(const ScopedFailingDesktopOpener &) = delete;
  void Release();
  int Runs() const;  // how many times it was started

 private:
  PlainFolder folder_;
  QByteArray oldPath_;
};

// Writes a picture of the window as it shows now to
// build/screenshots/<name>.png, for people to look at; false when it could
// not be written.
bool SaveScreenshot(QWidget &window, const QString &name);
// build/screenshots, made when missing, for pictures taken otherwise.
QString ScreenshotFolder();

// What the widget shows, drawn at one pixel per unit of the program's
// coordinates whatever display scale the user set: the places tests name
// and the reference pictures are in those units, where a grab at the
// screen's ratio has more pixels.
QImage GrabAtRatioOne(QWidget &widget);

// The visible texts of the window (labels, check boxes, buttons, group
// titles) that need more room in their widget's font than the widget
// gives them, each as "name: text (needs W x H, has W x H)". Empty when
// every text fits.
QStringList TextsThatDoNotFit(QWidget &window);

}  // namespace zorvtest

#include <QSqlDatabase>

namespace zorvtest {

// The private MariaDB server that test.sh starts (ZORV_TEST_MYSQL_* variables).
struct MariaDbServer {
  QString host;
  int port = 0;
  QString user;
  QString password;
};
std::optional<MariaDbServer> TestMariaDb();

// A fresh, empty schema on the test server, opened under the connection
// name given (dropped first when it exists). Invalid when there is no server.
QSqlDatabase OpenFreshMariaDbSchema(const QString &connectionName, const QString &schema);

// A fresh SQLite file under the sandbox, opened under the connection name.
QSqlDatabase OpenFreshSqliteFile(const QString &connectionName, QString *path = nullptr);

}  // namespace zorvtest

#include <QImage>

namespace zorvtest {

// How many pixels of two pictures differ; -1 when their sizes do.
int DifferingPixels(const QImage &a, const QImage &b);

}  // namespace zorvtest
