#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <gtest/gtest.h>
#include <QUuid>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace zorvtest {

// Only the path is kept here: main's QTemporaryDir owns the folder and removes it when main
// returns.
static QString g_sandbox;

void SetSandboxDir(const QString &dir) { g_sandbox = dir; }

const QString &SandboxDir() { return g_sandbox; }

QString MakeTempDir(const QString &prefix)
{
  // Twelve hex digits of a random UUID keep calls with one prefix apart: "db" gives something like
  // db-3f2a9c01d4e7.
  const QString dir = g_sandbox + QLatin1Char('/') + prefix + QLatin1Char('-') +
                      QUuid::createUuid().toString(QUuid::Id128).left(12);
  QDir().mkpath(dir);
  return dir;
}

PlainFolder::PlainFolder(const QString &prefix)
{
  // Decides both where the folder is made and whether the destructor removes it; one in the
  // sandbox goes with the sandbox.
  own_ = g_sandbox.contains(QLatin1Char(':')) || g_sandbox.contains(QLatin1Char('\''));
  if (!own_) {
    path_ = MakeTempDir(prefix);
    return;
  }
  // mkdtemp writes the name it chose over the six X's in this buffer, so name holds the real path
  // afterwards.
  QByteArray name = "/tmp/zorv-" + prefix.toLatin1() + "-XXXXXX";
  if (mkdtemp(name.data()))
    path_ = QFile::decodeName(name);
}

PlainFolder::~PlainFolder()
{
  // The empty check matters: QDir of an empty path is the current folder, and that would be
  // removed.
  if (own_ && !path_.isEmpty())
    QDir(path_).removeRecursively();
}

bool RunTheseCasesWithTemporaryFolder(const QString &name, const QString &filter, std::string *log)
{
  // The child's main makes its own sandbox under TMPDIR, so the given name becomes part of every
  // sandbox path there. The new parent folder lets one name be used repeatedly.
  const QString temp = MakeTempDir(QStringLiteral("rerun")) + QLatin1Char('/') + name;
  QDir().mkpath(temp);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TMPDIR"), temp);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.remove(QStringLiteral("GTEST_OUTPUT"));  // the run's own results are not this one's
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
  // Ten minutes, since waitForFinished by default gives up after 30 seconds.
  const bool finished = child.waitForFinished(600000);
  if (!finished)
    child.kill();
  *log = QString::fromUtf8(child.readAll()).toStdString();
  // Skipped cases leave the exit code at 0, so the printed text is searched too: one skipped case
  // makes the result false.
  return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
         log->find("[  PASSED  ]") != std::string::npos && log->find("[  SKIPPED ]") == std::string::npos;
}

qint64 EndedProcessId()
{
  // The child sleeps long enough to be still running when it is killed.
  QProcess child;
  child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
  if (!child.waitForStarted())
    return 0;
  const qint64 pid = child.processId();
  child.kill();
  // Waiting also reaps the child; until then its id would still name a zombie process.
  return child.waitForFinished() ? pid : 0;
}

// wasSet_ tells a variable set to an empty text from one not set, which before_ alone does not
// show. Only the pointer to the name is kept, so the name must outlive the object; a literal does.
ScopedEnvironment::ScopedEnvironment(const char *name, const QByteArray &value)
    : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), before_(qgetenv(name))
{
  // Null and empty differ here: QByteArray() unsets the variable, QByteArray("") sets it to an
  // empty text.
  if (value.isNull())
    qunsetenv(name);
  else
    qputenv(name, value);
}

ScopedEnvironment::~ScopedEnvironment()
{
  if (wasSet_)
    qputenv(name_, before_);
  else
    qunsetenv(name_);
}

void StartInOwnGroup(QProcess &process, const QString &program, const QStringList &arguments)
{
  // Runs in the child between fork and exec, so it must be set before start. The child becomes
  // leader of a group whose id is its own process id, which KillProcessGroup relies on.
  process.setChildProcessModifier([] { ::setpgid(0, 0); });
  process.start(program, arguments);
}

void KillProcessGroup(QProcess &process)
{
  if (process.state() == QProcess::NotRunning)
    return;
  // A negative id addresses the whole group. An id of 0 has to be kept out, because kill(0)
  // signals the caller's own group.
  if (const qint64 pid = process.processId(); pid > 0)
    ::kill(-pid_t(pid), SIGKILL);
  // Reaps the child, waiting ten seconds at most.
  process.waitForFinished(10000);
}

QList<qint64> ProcessesNaming(const QString &text)
{
  const QByteArray wanted = text.toUtf8();
  QList<qint64> found;
  // Processes are the folders of /proc with a number for a name; the others are passed over below.
  const QStringList ids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString &id : ids) {
    bool number = false;
    const qint64 pid = id.toLongLong(&number);
    if (!number)
      continue;
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(id));
    // The kernel separates arguments with NUL bytes; as spaces, they let the text span several
    // arguments. A process that ended since the listing fails to open and is left out. The calling
    // process is listed too if its own command line holds the text.
    if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().replace('\0', ' ').contains(wanted))
      found.append(pid);
  }
  return found;
}

QString TestsPath(const QString &relative)
{
  // The folder is fixed when the tests are compiled; an absolute argument comes back unchanged.
  return QDir(QStringLiteral(ZORV_TESTS_SOURCE_DIR)).absoluteFilePath(relative);
}

void ExpectGoldenBytes(const QByteArray &bytes, const QString &path)
{
  // Any value turns this on, even an empty one. The file is then read back and compared like any
  // other, so the block must end first: that closes and flushes it.
  if (qEnvironmentVariableIsSet("ZORV_UPDATE_GOLDEN")) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
      ADD_FAILURE() << "cannot write " << path.toStdString();
      return;
    }
  }
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot read " << path.toStdString();
    return;
  }
  EXPECT_EQ(bytes, in.readAll()) << path.toStdString();
}

namespace {

// Share of pixels whose colour differs in any channel by more than the tolerance.
double DifferingShare(const QImage &a, const QImage &b, int channelTolerance)
{
  // Both pictures must have the same size and at least one pixel. The tolerance itself still
  // passes: with 8, channels of 100 and 108 agree and 100 and 109 differ. Three such pixels in a
  // 10 x 10 picture give 0.03. Alpha is not compared.
  long long differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
      if (std::abs(qRed(pa) - qRed(pb)) > channelTolerance || std::abs(qGreen(pa) - qGreen(pb)) > channelTolerance ||
          std::abs(qBlue(pa) - qBlue(pb)) > channelTolerance)
        ++differing;
    }
  return static_cast<double>(differing) / (static_cast<double>(a.width()) * a.height());
}

}  // namespace

void ExpectMatchesReferencePicture(const QImage &picture, const QString &path, double maxShare, int channelTolerance)
{
  if (qEnvironmentVariableIntValue("ZORV_REGENERATE_TEST_IMAGES") == 1) {
    ASSERT_TRUE(picture.save(path, "PNG")) << qPrintable(path);
    // Like the ASSERT macros here, this returns from this function only; the calling test is
    // marked skipped but runs on.
    GTEST_SKIP() << "reference image written";
  }
  // One format on both sides makes the pixels comparable. A file that cannot be read stays a null
  // image, caught by the next check.
  const QImage expected = QImage(path).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(expected.isNull()) << "missing reference " << qPrintable(path);
  // Has to come before DifferingShare, which reads both pictures at the first one's coordinates.
  ASSERT_EQ(expected.size(), picture.size());
  const QImage actual = picture.convertToFormat(QImage::Format_RGB32);
  const double share = DifferingShare(actual, expected, channelTolerance);
  const QString saved = QFileInfo(path).completeBaseName() + QStringLiteral("_actual.png");
  if (share > maxShare)
    actual.save(saved, "PNG");
  EXPECT_LE(share, maxShare) << "see " << qPrintable(saved) << " in the test's working folder";
}

void ExpectGoldenLines(const QStringList &lines, const QString &path)
{
  const QByteArray text = lines.join(QLatin1Char('\n')).toUtf8() + '\n';
  if (qEnvironmentVariableIsSet("ZORV_UPDATE_GOLDEN"))
    ExpectGoldenBytes(text, path);
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot read " << path.toStdString();
    return;
  }
  // Skipping empty parts drops the one after the final line break, but blank lines too: the lines
  // passed in must be neither empty nor hold a line break.
  EXPECT_EQ(lines, QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) << path.toStdString();
}

}  // namespace zorvtest

namespace zorvtest {

QList<MsgRequest> &MessageLog()
{
  // One list for the whole run: entries of earlier tests stay until a test clears them.
  static QList<MsgRequest> log;
  return log;
}

ScopedMsgAnswers::ScopedMsgAnswers(std::function<int(const MsgRequest &)> answer)
    : previous_(CurrentMsgAnswerer())
{
  // The answer is captured by copy, as the answerer outlives this constructor. The box is logged
  // first, so the answer function already finds it in MessageLog().
  SetMsgAnswerer([answer](const MsgRequest &r) {
    MessageLog().append(r);
    return answer(r);
  });
}

ScopedMsgAnswers::~ScopedMsgAnswers() { SetMsgAnswerer(previous_); }

// While this object lives, main's recording answerer is out of place too, so it adds nothing to
// MessageLog().
ScopedNoMsgAnswerer::ScopedNoMsgAnswerer() : previous_(CurrentMsgAnswerer()) { SetMsgAnswerer({}); }

ScopedNoMsgAnswerer::~ScopedNoMsgAnswerer() { SetMsgAnswerer(previous_); }

QStringList &ModalLog()
{
  static QStringList log;
  return log;
}

ScopedModalRunner::ScopedModalRunner(ModalRunner runner) : previous_(CurrentModalRunner())
{
  // The runner replaces main's recording one, so ModalLog() gets an entry only if the new runner
  // adds it.
  SetModalRunner(std::move(runner));
}

ScopedModalRunner::~ScopedModalRunner() { SetModalRunner(previous_); }

void ShowForTest(QWidget &window)
{
  window.show();
  QApplication::setActiveWindow(&window);
  QCoreApplication::processEvents();
  // Set again because the events just handled may have changed the active window.
  QApplication::setActiveWindow(&window);
}

void SendKey(QWidget &window, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
  // Chosen once, so the release goes to the same widget even when the press moves the focus; that
  // widget must survive the press. Both events are handled before this function returns.
  QWidget *target = window.focusWidget() ? window.focusWidget() : &window;
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

bool WaitUntil(const std::function<bool()> &condition, int milliseconds)
{
  QElapsedTimer timer;
  timer.start();
  // A condition that already holds returns without running the event loop.
  while (!condition() && timer.elapsed() < milliseconds)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  // Asked once more, so a change in the last pass still counts. The condition is therefore called
  // at least twice and must bear repeating.
  return condition();
}

ScopedFailingDesktopOpener::ScopedFailingDesktopOpener()
    : folder_(QStringLiteral("opener")), oldPath_(qgetenv("PATH"))
{
  if (folder_.path().isEmpty()) {
    ADD_FAILURE() << "no folder for the desktop's opener";
    // PATH is left as it was; Release() and Runs() check for the empty path themselves.
    return;
  }
  const QByteArray f = QFile::encodeName(folder_.path());
  QFile script(folder_.path() + QStringLiteral("/xdg-open"));
  if (script.open(QIODevice::WriteOnly)) {
    // Each run leaves an empty file named after its shell's process id, then waits for the gate
    // file. It gives up when the folder is gone or after 1200 rounds of 0.05 seconds, about a
    // minute, so no run is left behind for good.
    script.write("#!/bin/sh\n"
                 ": > '" + f + "/run.'$$\n"
                 "i=0\n"
                 "while [ -d '" + f + "' ] && [ ! -e '" + f + "/gate' ] && [ $i -lt 1200 ]; do /bin/sleep 0.05; i=$((i+1)); done\n"
                 "exit 3\n");
    script.close();
    // Without the execute permission the search through PATH would pass the script over.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  qputenv("PATH", f + ':' + oldPath_);
}

ScopedFailingDesktopOpener::~ScopedFailingDesktopOpener()
{
  // Opens the gate while the folder still exists; folder_ is destroyed only after this body.
  Release();
  qputenv("PATH", oldPath_);
}

void ScopedFailingDesktopOpener::Release()
{
  // Opening for writing creates the gate; its content does not matter. It stays, so later runs do
  // not wait either.
  if (!folder_.path().isEmpty())
    QFile(folder_.path() + QStringLiteral("/gate")).open(QIODevice::WriteOnly);
}

int ScopedFailingDesktopOpener::Runs() const
{
  if (folder_.path().isEmpty())
    return 0;
  return int(QDir(folder_.path()).entryList({QStringLiteral("run.*")}, QDir::Files).size());
}

bool WaitUntilHidden(QWidget &window, int milliseconds)
{
  QElapsedTimer timer;
  timer.start();
  while (window.isVisible() && timer.elapsed() < milliseconds)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return !window.isVisible();
}

}  // namespace zorvtest

#include <QSqlError>
#include <QSqlQuery>

namespace zorvtest {

std::optional<MariaDbServer> TestMariaDb()
{
  const QString host = qEnvironmentVariable("ZORV_TEST_MYSQL_HOST");
  // The host alone decides whether there is a server; an unset port comes out as 0.
  if (host.isEmpty())
    return std::nullopt;
  return MariaDbServer{host, qEnvironmentVariableIntValue("ZORV_TEST_MYSQL_PORT"),
                       qEnvironmentVariable("ZORV_TEST_MYSQL_USER"),
                       qEnvironmentVariable("ZORV_TEST_MYSQL_PASSWORD")};
}

QSqlDatabase OpenFreshMariaDbSchema(const QString &connectionName, const QString &schema)
{
  const auto server = TestMariaDb();
  if (!server)
    return {};
  // The caller must hold no database object or query of the old connection by now.
  QSqlDatabase::removeDatabase(connectionName);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName);
  db.setHostName(server->host);
  db.setPort(server->port);
  db.setUserName(server->user);
  db.setPassword(server->password);
  // Makes an UPDATE count the rows it matched, not those it changed: writing a value a row already
  // has gives 1, not 0. Connect options take effect only when set before open.
  db.setConnectOptions(QStringLiteral("CLIENT_FOUND_ROWS=1"));
  // A failed connection comes back valid but closed, with its error, unlike the invalid one for no
  // server.
  if (!db.open())
    return db;
  QSqlQuery q(db);
  // The first session opens without a schema, since it may not exist yet. The name goes in as it
  // stands, so it must hold no backtick, and whatever that schema held is lost.
  q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(schema));
  q.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(schema));
  db.close();
  // A database name takes effect at the next open, hence the close before and the second open.
  db.setDatabaseName(schema);
  if (db.open()) {
    // Session settings end with their session, so they belong to this second one.
    QSqlQuery s(db);
    s.exec(QStringLiteral("SET NAMES utf8mb4"));
    // As the program's sessions: strict, so a fixture's bad row fails at once.
    s.exec(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES')"));
  }
  return db;
}

QSqlDatabase OpenFreshSqliteFile(const QString &connectionName, QString *path)
{
  const QString file = MakeTempDir(QStringLiteral("db")) + QStringLiteral("/repo.sqlite");
  if (path)
    *path = file;
  QSqlDatabase::removeDatabase(connectionName);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
  db.setDatabaseName(file);
  // SQLite creates the file here. The result is not returned apart: the caller asks isOpen() on
  // the connection.
  db.open();
  return db;
}

}  // namespace zorvtest

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace zorvtest {

QString ScreenshotFolder()
{
  const QString folder = QStringLiteral(ZORV_SCREENSHOT_DIR);
  QDir().mkpath(folder);
  return folder;
}

QImage GrabAtRatioOne(QWidget &widget)
{
  // The size is in the program's units and a new QImage has ratio 1: a 100 x 50 widget gives 100 x
  // 50 pixels, where grab() under a scale of 2 gives 200 x 100.
  QImage image(widget.size(), QImage::Format_RGB32);
  // A new QImage holds undefined pixels; what the widget leaves unpainted must be the same each
  // time.
  image.fill(Qt::white);
  widget.render(&image);
  return image;
}

bool SaveScreenshot(QWidget &window, const QString &name)
{
  const QString folder = QStringLiteral(ZORV_SCREENSHOT_DIR);
  if (!QDir().mkpath(folder))
    return false;
  // Lets pending layouts and repaints happen before the picture is taken.
  QCoreApplication::processEvents();
  return window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

namespace {

QString Describe(const QWidget *w, const QString &text, const QSize &need, const QSize &has)
{
  const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
  return QStringLiteral("%1: \"%2\" (needs %3 x %4, has %5 x %6)")
      .arg(name, text)
      .arg(need.width())
      .arg(need.height())
      .arg(has.width())
      .arg(has.height());
}

QString WithoutMnemonic(QString text)
{
  // A doubled ampersand is drawn as one, a single one only marks the accelerator. The control
  // character carries the pairs past the removal: "&Save && e&xit" becomes "Save & exit".
  text.replace(QStringLiteral("&&"), QStringLiteral("\x1"));
  text.remove(QLatin1Char('&'));
  text.replace(QStringLiteral("\x1"), QStringLiteral("&"));
  return text;
}

}  // namespace

QStringList TextsThatDoNotFit(QWidget &window)
{
  QStringList out;
  for (QWidget *w : window.findChildren<QWidget *>()) {
    // True for what would show if the window were shown, so hidden pages are left out without the
    // window having to be on screen.
    if (!w->isVisibleTo(&window))
      continue;
    const QFontMetrics fm(w->font());
    if (auto *label = qobject_cast<QLabel *>(w)) {
      if (label->text().isEmpty())
        continue;
      // The margin comes off every side: contents of 100 x 20 with a margin of 3 leave 94 x 14.
      const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                        -label->margin());
      const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
      // Wrapped text is laid out in the real width with ample height, so too many lines show as
      // height, and a word too long for a line as width.
      const QSize need = label->wordWrap()
                             ? fm.boundingRect(QRect(0, 0, room.width(), 100000), flags, label->text()).size()
                             : fm.size(0, label->text());
      if (need.width() > room.width() || need.height() > room.height())
        out << Describe(label, label->text(), need, room.size());
    } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
      auto *b = static_cast<QAbstractButton *>(w);
      // The hint's width includes the indicator beside the text. For the height only the font
      // counts.
      const QSize need = b->sizeHint();
      if (need.width() > b->width() || fm.height() > b->height())
        out << Describe(b, b->text(), need, b->size());
    } else if (auto *tb = qobject_cast<QToolButton *>(w)) {
      const QString text = WithoutMnemonic(tb->text());
      if (text.isEmpty())
        continue;
      QSize need(fm.horizontalAdvance(text) + 2, fm.height());
      // Under an icon the heights add up and the wider part counts: text of 40 x 15 with a 24 x 24
      // icon needs 42 x 39. Other styles are measured by their text alone.
      if (tb->toolButtonStyle() == Qt::ToolButtonTextUnderIcon && !tb->icon().isNull())
        need = QSize(qMax(need.width(), tb->iconSize().width()), need.height() + tb->iconSize().height());
      if (need.width() > tb->width() || need.height() > tb->height())
        out << Describe(tb, text, need, tb->size());
    } else if (auto *pb = qobject_cast<QPushButton *>(w)) {
      const QString text = WithoutMnemonic(pb->text());
      if (text.isEmpty())
        continue;
      QSize need(fm.horizontalAdvance(text) + 4, fm.height());
      // Here the icon stands beside the text, so the widths add up: text of 50 x 15 with a 16 x 16
      // icon needs 74 x 16.
      if (!pb->icon().isNull())
        need = QSize(need.width() + pb->iconSize().width() + 4, qMax(need.height(), pb->iconSize().height()));
      if (need.width() > pb->width() || need.height() > pb->height())
        out << Describe(pb, text, need, pb->size());
    } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
      if (g->title().isEmpty())
        continue;
      // Only the width is compared; the height just completes the message.
      const QSize need(fm.horizontalAdvance(g->title()) + 16, fm.height());
      if (need.width() > g->width())
        out << Describe(g, g->title(), need, g->size());
    }
  }
  return out;
}

}  // namespace zorvtest

int zorvtest::DifferingPixels(const QImage &a, const QImage &b)
{
  // Must come first, as the loops read both pictures at the same coordinates.
  if (a.size() != b.size())
    return -1;
  // Unlike DifferingShare there is no tolerance, and alpha counts as well.
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      differing += a.pixel(x, y) != b.pixel(x, y);
  return differing;
}
