/*
 * Publishes a folder over loopback HTTP, runs Chromium on it and brings back what the pages
 * showed. LoopbackServer answers requests on a thread of its own and keeps the last posted report
 * under a mutex, since the test reads it from another thread. A test with a harness can write
 * HarnessPage's text into the site's folder with the server's ResultUrl in the plan, clear any
 * earlier result, and give RunChromium a done test that looks at Result. Without a server,
 * HarnessReport takes the same report from the DOM that Chromium printed, so both ways yield the
 * same JSON.
 */
#pragma once
// A published site in Debian's headless Chromium: a loopback HTTP server
// of the test, the browser run with a fresh profile and a time bound, and a
// harness page that drives the site from inside and reports what it saw.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "testsupport.h"

namespace sitebrowser {

// A local file's address as the browser gives it back: blanks, letters
// beyond ASCII and the like percent-encoded.
inline QString FileUrl(const QString &path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }

// An address the browser reported, in the same form, so that it compares
// with FileUrl's and the test server's.
inline QString SameUrlForm(const QString &url) { return QUrl(url).toString(QUrl::FullyEncoded); }

// Tries the names in order and gives the first one found on the PATH. An empty string means
// neither is installed, which a test has to ask before RunChromium, since that starts whatever
// this returns.
inline QString ChromiumBinary()
{
  for (const char *name : {"chromium", "chromium-browser"}) {
    const QString path = QStandardPaths::findExecutable(QLatin1String(name));
    if (!path.isEmpty())
      return path;
  }
  return QString();
}

// Serves one folder below a sub-path on 127.0.0.1 at a free port, from a
// thread of its own, for the life of the object. Every HTML page gets,
// first in its head, a script that turns alerts into console lines
// ("ZORV-ALERT ..."), so that an alert is counted instead of stopping the
// browser. A POST to "/zorv-result" is the harness's report: kept, and
// answered with 204.
class LoopbackServer {
 public:
  // A prefix has to begin with a slash, because Url puts it right after the port and Answer
  // compares it with the start of the request path. With "/site/" and the relative name "a.html",
  // the address ends in /site/a.html and Answer looks for a.html in the folder.
  LoopbackServer(const QString &folder, const QString &prefix)
      : folder_(QDir(folder).absolutePath()), prefix_(prefix.toUtf8())
  {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free one, so several tests can run side by side; getsockname
    // below tells which it was.
    a.sin_port = 0;
    socklen_t len = sizeof a;
    // The steps run in this order and stop at the first that fails. The constructor then returns
    // with port_ still 0, so Listening() is false and no thread runs; the destructor closes
    // whatever was opened by then.
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(listen_, 64) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr *>(&a), &len) != 0 || ::pipe2(stop_, O_CLOEXEC) != 0)
      return;
    port_ = ntohs(a.sin_port);
    // Started last, when the sockets, the pipe and the members are ready, as Serve uses them from
    // its first pass.
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackServer()
  {
    if (thread_.joinable()) {
      // One byte makes the read end of the pipe readable, which wakes poll at once and makes Serve
      // leave its loop.
      const char c = 'x';
      (void)!::write(stop_[1], &c, 1);
      // Serve still uses the descriptors until it returns, so they are closed only after the join.
      thread_.join();
    }
    for (int fd : {listen_, stop_[0], stop_[1]})
      if (fd >= 0)
        ::close(fd);
  }
  bool Listening() const { return port_ > 0; }
  QString ResultUrl() const { return QStringLiteral("http://127.0.0.1:%1/zorv-result").arg(port_); }
  // The last report posted; empty while none came.
  QByteArray Result() const
  {
    // The copy is made under the lock, as the server thread may be storing a new report at the
    // same moment.
    std::lock_guard<std::mutex> lock(mutex_);
    return result_;
  }
  // To be called before a second run on the same server; otherwise a done test that looks for a
  // report would be met by the previous one at once.
  void ClearResult()
  {
    std::lock_guard<std::mutex> lock(mutex_);
    result_.clear();
  }
  QString Url(const QString &rel) const
  {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_) + QString::fromUtf8(prefix_) + rel;
  }

 private:
  void Serve()
  {
    // Requests can arrive in pieces, so the bytes of each connection are kept until Complete
    // accepts them.
    std::map<int, QByteArray> open;  // connection -> what it sent so far
    for (;;) {
      // Rebuilt on each pass because connections come and go; places 0 and 1 are fixed, so
      // connections start at 2.
      std::vector<pollfd> fds{{stop_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
      for (const auto &c : open)
        fds.push_back({c.first, POLLIN, 0});
      // The timeout only starts another pass. After a signal (EINTR) the revents are still the
      // zeros set above, so the pass does nothing.
      if (::poll(fds.data(), fds.size(), 1000) < 0 && errno != EINTR)
        return;
      if (fds[0].revents)
        break;
      if (fds[1].revents & POLLIN) {
        // The new connection is not in fds yet; it is first read on the next pass.
        const int c = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0)
          open[c];
      }
      for (size_t i = 2; i < fds.size(); ++i) {
        // Any event counts, a hang-up or an error too: once the data is used up, the read below
        // then gives 0 or less and the connection is dropped.
        if (!fds[i].revents)
          continue;
        const int fd = fds[i].fd;
        char buf[8192];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        QByteArray &request = open[fd];
        if (n > 0)
          request.append(buf, n);
        // End of input, a read error, or more than 16 MiB (16 << 20 is 16777216 bytes) ends the
        // connection without an answer.
        if (n <= 0 || request.size() > (16 << 20)) {
          ::close(fd);
          open.erase(fd);
        } else if (Complete(request)) {
          const QByteArray answer = Answer(request);
          // send may take only part of a large answer, so the loop goes on from what was sent.
          // MSG_NOSIGNAL makes a browser that has hung up an error here instead of a SIGPIPE,
          // which would by default end the test program.
          for (qsizetype sent = 0; sent < answer.size();) {
            const ssize_t w = ::send(fd, answer.constData() + sent, size_t(answer.size() - sent), MSG_NOSIGNAL);
            if (w <= 0)
              break;
            sent += w;
          }
          ::close(fd);
          open.erase(fd);
        }
      }
    }
    for (const auto &c : open)
      ::close(c.first);
  }

  // The head, and for a POST its whole body, has come.
  static bool Complete(const QByteArray &request)
  {
    // The blank line ends the head: with it at byte 100 and a Content-Length of 20, a POST is
    // complete from 124 bytes on, since 124 - (100 + 4) is 20.
    const qsizetype end = request.indexOf("\r\n\r\n");
    if (end < 0)
      return false;
    if (!request.startsWith("POST "))
      return true;
    static const QRegularExpression length(QStringLiteral("\r\ncontent-length:\\s*(\\d+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = length.match(QString::fromLatin1(request.left(end + 2)));
    // A POST without a Content-Length never becomes complete; it stays open until the client
    // closes it, it outgrows the limit in Serve, or the server stops.
    return m.hasMatch() && request.size() - (end + 4) >= m.captured(1).toLongLong();
  }

  QByteArray Answer(const QByteArray &request)
  {
    // For "GET /site/a.html HTTP/1.1" the parts are the method, the target and the version; a
    // request line with fewer than two parts falls through to the 404.
    const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
    if (first.size() >= 2 && first[0] == "POST" && first[1] == "/zorv-result") {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        result_ = request.mid(request.indexOf("\r\n\r\n") + 4);
      }
      return "HTTP/1.1 204 No Content\r\nAccess-Control-Allow-Origin: *\r\nConnection: close\r\n\r\n";
    }
    QByteArray status = "404 Not Found", type = "text/plain", body = "not found";
    if (first.size() >= 2 && (first[0] == "GET" || first[0] == "HEAD")) {
      // Query and fragment are cut off before decoding, so that an encoded %3F or %23 stays part
      // of the file name: "/site/a%23b.html?x=1" becomes "/site/a#b.html".
      const QByteArray path = QByteArray::fromPercentEncoding(first[1].split('?').first().split('#').first());
      // A path outside the prefix, or with two dots in a row anywhere, even inside a name, keeps
      // the 404 set above.
      if (path.startsWith(prefix_) && !path.contains("..")) {
        const QFileInfo file(folder_ + QLatin1Char('/') + QString::fromUtf8(path.mid(prefix_.size())));
        QFile f(file.filePath());
        if (file.isFile() && f.open(QIODevice::ReadOnly)) {
          body = f.readAll();
          status = "200 OK";
          const QString ext = file.suffix().toLower();
          type = ext == QLatin1String("html") ? "text/html"
                 : ext == QLatin1String("js") ? "text/javascript"
                 : ext == QLatin1String("css") ? "text/css"
                 : ext == QLatin1String("png") ? "image/png"
                 : ext == QLatin1String("jpg") ? "image/jpeg"
                                               : "application/octet-stream";
          if (type == "text/html") {
            // Looks for the exact lowercase tag; a page without it is served unchanged. The script
            // goes in 6 bytes further, right after the tag, so it runs before the scripts that
            // follow in the page.
            const qsizetype head = body.indexOf("<head>");
            if (head >= 0)
              body.insert(head + 6, "<script>window.alert = function (m) { console.log('ZORV-ALERT ' + m); };</script>");
          }
        }
      }
    }
    // The length is taken after the insertion above, so it matches the bytes sent. With no-store
    // the browser keeps no copy, and a page opened again is read from the folder again.
    QByteArray answer = "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
                        "\r\nCache-Control: no-store\r\nConnection: close\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\n\r\n";
    // HEAD gets the same head as GET, its length included, but no body.
    if (first.value(0) != "HEAD")
      answer += body;
    return answer;
  }

  // Folder and prefix are set before the thread starts and not changed after it, so they need no
  // lock; result_ is written by one thread and read by another, and does.
  QString folder_;
  QByteArray prefix_;
  // -1 marks a descriptor that was never opened, which the destructor leaves alone.
  int listen_ = -1, stop_[2] = {-1, -1};
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  QByteArray result_;
};

// Holds what Chromium printed, not its exit code. The finished flag follows the rule of
// RunChromium, so a timeout leaves it false unless the done test holds by then.
struct BrowserRun {
  bool started = false, finished = false;
  QString out, err;
  qint64 milliseconds = 0;
  // Console lines of script errors and of alerts.
  QStringList Errors() const
  {
    // Chromium logs console messages to stderr with :CONSOLE in the line; Uncaught narrows them to
    // exceptions no script caught, so plain console output does not count.
    QStringList e;
    for (const QString &line : err.split(QLatin1Char('\n')))
      if (line.contains(QLatin1String(":CONSOLE")) && line.contains(QLatin1String("Uncaught")))
        e.append(line);
    return e;
  }
  QStringList Alerts() const
  {
    // The marker comes from the script LoopbackServer inserts; a page opened by its file address
    // does not get it there.
    QStringList a;
    for (const QString &line : err.split(QLatin1Char('\n')))
      if (line.contains(QLatin1String("ZORV-ALERT")))
        a.append(line);
    return a;
  }
};

// Runs Chromium headless on a URL with a fresh profile, no network but
// loopback, and a time bound. With a done test, the run ends as soon as it
// holds (the page's own signal) and counts as finished only then; without
// one, when Chromium ends by itself (a dump or screenshot after virtualMs of
// the page's virtual time).
inline BrowserRun RunChromium(const QString &url, const QStringList &what, const QString &agent = QString(),
                              int virtualMs = 8000, int timeoutMs = 90000,
                              const std::function<bool()> &done = {})
{
  BrowserRun r;
  // A profile of its own keeps cookies and cache of earlier runs out of this one, and lets several
  // browsers run at the same time.
  const QString profile = zorvtest::MakeTempDir(QStringLiteral("chromium-profile"));
  QStringList args{QStringLiteral("--headless"),
                   QStringLiteral("--disable-gpu"),
                   QStringLiteral("--no-first-run"),
                   QStringLiteral("--no-default-browser-check"),
                   QStringLiteral("--disable-background-networking"),
                   QStringLiteral("--disable-component-update"),
                   QStringLiteral("--disable-sync"),
                   QStringLiteral("--disable-extensions"),
                   QStringLiteral("--disable-default-apps"),
                   QStringLiteral("--mute-audio"),
                   QStringLiteral("--hide-scrollbars"),
                   // Frames of file:// pages may read one another, as those of an HTTP site do.
                   QStringLiteral("--allow-file-access-from-files"),
                   // No name resolves: nothing but loopback is reached.
                   QStringLiteral("--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"),
                   QStringLiteral("--user-data-dir=") + profile,
                   QStringLiteral("--enable-logging=stderr"),
                   QStringLiteral("--v=0")};
  // With 0 or less the switch is left out and the page's clock is the real one, which the
  // harness's bounds are written for.
  if (virtualMs > 0)
    args << QStringLiteral("--virtual-time-budget=%1").arg(virtualMs);
  // Chromium refuses to start as root with its sandbox on, so the switch is given for root alone.
  if (::geteuid() == 0)
    args << QStringLiteral("--no-sandbox");
  if (!agent.isEmpty())
    args << QStringLiteral("--user-agent=") + agent;
  args << what << url;
  QProcess p;
  p.setProcessChannelMode(QProcess::SeparateChannels);
  QElapsedTimer clock;
  clock.start();
  // Its helpers (renderers, the GPU process) in its group, to be ended with it.
  zorvtest::StartInOwnGroup(p, ChromiumBinary(), args);
  r.started = p.waitForStarted(20000);
  bool signalled = false;
  while (r.started && p.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs) {
    // Keeps the test's own events going while it waits; together with the short wait below it lets
    // done be asked many times a second.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    p.waitForFinished(10);
    r.out += QString::fromUtf8(p.readAllStandardOutput());
    r.err += QString::fromUtf8(p.readAllStandardError());
    // Asked on the calling thread, after the output so far was taken in; a done test that reads
    // LoopbackServer::Result meets the server thread only through its lock.
    if (done && done()) {
      signalled = true;
      break;
    }
  }
  // Still running means signalled or out of time. Chromium is first asked to end and has 5
  // seconds; only then is its whole group killed, so that helpers do not stay behind.
  if (p.state() != QProcess::NotRunning) {
    p.terminate();
    if (!p.waitForFinished(5000))
      zorvtest::KillProcessGroup(p);
  } else {
    // Without a done test a normal exit is enough, whatever the exit code; with one, the next step
    // decides.
    r.finished = !done && p.exitStatus() == QProcess::NormalExit;
  }
  // Asked once more, because the report may have come after the last pass, for example just before
  // the browser ended or while it was being closed.
  if (done)
    r.finished = signalled || done();
  r.out += QString::fromUtf8(p.readAllStandardOutput());
  r.err += QString::fromUtf8(p.readAllStandardError());
  r.milliseconds = clock.elapsed();
  // Only after the browser was ended, as it writes to its profile while it runs.
  QDir(profile).removeRecursively();
  return r;
}

// The harness page: loads the site's page in a frame and waits for the
// page's own signals, each within PLAN.bound milliseconds of real time:
// the frame's load event (which waits for the page's own frames) with the
// explorer's page, not the frame's empty first document, loaded whole; after
// a click on a link, a new document in the process frame. Then it runs the
// plan's steps one by one and reports what the explorer and the process
// frame show after each "snap" step. A plan of "pages" loads each page in
// turn and reports its title, links, image-map areas and, for the area
// titled PLAN.inkArea, the ink of its picture around that area. A plan of
// "crawl" follows every address into the site from the pages it names
// (see crawlNext below). The report
// goes, as JSON, to PLAN.resultUrl (the test's loopback server) and,
// percent-encoded, into the element "result".
inline QString HarnessPage(const QJsonObject &plan)
{
  // The script moves on by callbacks; a plan's crawl is taken before its pages, and those before
  // its steps. One frame serves all, and frameLoads must have grown since src was set, so that the
  // old document is not taken for the new one. For the steps "text:3" and "snap:after" it marks
  // the process frame's document, clicks itemTextLink3, waits for a complete document without the
  // mark, then records. A step that throws adds a note and the run goes on, but a wait beyond the
  // bound ends it. The harness must be allowed to read the site's frames.
  static const char *page = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>harness</title></head>
<body style="margin:0">
<div id="result" style="display:none">pending</div>
<script>
var PLAN = %PLAN%;
var BOUND = PLAN.bound || 60000;
var report = { snapshots: [], notes: [], pages: [] };
var frame = document.createElement("iframe"), frameLoads = 0;
frame.addEventListener("load", function () { frameLoads++; });
frame.style.cssText = "width:1260px;height:800px;border:0;display:block";
if (PLAN.page) frame.src = PLAN.page;
document.body.appendChild(frame);

function siteWindow() { return frame.contentWindow; }
function explorer() { try { return siteWindow().frames["FRAME_EXPLORER"]; } catch (e) { return null; } }
function processWindow() { try { return siteWindow().frames["FRAME_PROCESS"]; } catch (e) { return null; } }
function processLocation() {
  try { var w = processWindow(); return w ? String(w.location.href) : "(none)"; }
  catch (e) { return "(unreadable)"; }
}
var finished = false;
function finish() {
  if (finished) return;
  finished = true;
  var text = JSON.stringify(report);
  document.getElementById("result").textContent = encodeURIComponent(text);
  if (PLAN.resultUrl) fetch(PLAN.resultUrl, { method: "POST", mode: "no-cors", body: text });
}
// Calls then() once test() holds; a note and the end of the run when it
// does not within the bound.
function waitFor(test, what, then) {
  var since = Date.now();
  (function poll() {
    var ok = false;
    try { ok = test(); } catch (e) { ok = false; }
    if (ok) { then(); return; }
    if (Date.now() - since > BOUND) { report.notes.push("no signal within " + BOUND + " ms: " + what); finish(); return; }
    setTimeout(poll, 20);
  })();
}
function fileOf(src) { return src ? String(src).replace(/^.*\//, "") : ""; }
function isShown(el, doc) {
  for (; el && el != doc.body; el = el.parentNode)
    if (el.style && el.style.display == "none") return false;
  return !!el;
}
// The site's page has loaded with its frames, and its explorer is the
// explorer's own page, parsed to its end (and, as a tree, drawn).
function siteReady() {
  if (frameLoads < 1 || fileOf(siteWindow().location.pathname) != fileOf(PLAN.page)) return false;
  var ex = explorer();
  if (!ex || String(ex.location.href) == "about:blank" || ex.document.readyState != "complete") return false;
  if (PLAN.tree) return typeof ex.foldersTree != "undefined" && ex.nEntries > 0 &&
                        ex.document.getElementById("itemTextLink0") != null;
  return ex.document.body != null;
}
function elementsOf(link) {
  var list = [], all = link.getElementsByTagName("*"), i, j;
  for (i = 0; i < all.length; i++) {
    var names = [];
    for (j = 0; j < all[i].attributes.length; j++) names.push(all[i].attributes[j].name);
    list.push(all[i].tagName + (names.length ? "[" + names.join(",") + "]" : ""));
  }
  return list.join(" ");
}
function snapshot(label) {
  var ex = explorer(), d = ex.document, i;
  var s = { label: label, process: processLocation(), nodes: [], links: [] };
  if (PLAN.tree) {
    s.family = String(ex.navigator.family); s.mode = ex.browserVersion; s.entries = ex.nEntries;
    s.deferred = ex.supportsDeferral;
    s.linked = [ex.isLinked("Welcome.html"), ex.isLinked(""), ex.isLinked(null), ex.isLinked("parent.op"),
                ex.isLinked("x/undefined")];
    s.cookie = d.cookie;
    if (!PLAN.light) {
      for (i = 0; i < ex.nEntries; i++) {
        var n = ex.indexOfEntries[i];
        var link = d.getElementById("itemTextLink" + i), block = d.getElementById("folder" + i);
        var icon = d.getElementById("folderIcon" + i), plus = d.getElementById("nodeIcon" + i);
        s.nodes.push({ id: i, level: n.level, text: link ? link.textContent : null, inside: link ? elementsOf(link) : "",
                       href: String(n.hreference), open: !!n.isOpen, drawn: !!n.isRendered,
                       shown: ex.browserVersion > 0 ? (block ? isShown(block, d) : false) : !!link,
                       icon: icon ? fileOf(icon.src) : "", plus: plus ? fileOf(plus.src) : "",
                       bg: link ? ex.getComputedStyle(link).backgroundColor : "" });
      }
    }
  } else {
    var anchors = d.getElementsByTagName("a");
    for (i = 0; i < anchors.length; i++)
      if (anchors[i].target == "FRAME_PROCESS")
        s.links.push({ text: anchors[i].textContent, href: anchors[i].href, inside: elementsOf(anchors[i]) });
  }
  report.snapshots.push(s);
}
// The element a step clicks, and whether the click loads a page.
function target(step) {
  var ex = explorer(), d = ex.document, parts = step.split(":"), el = null;
  if (parts[0] == "text") el = d.getElementById("itemTextLink" + parts[1]);
  if (parts[0] == "node") { el = d.getElementById("nodeIcon" + parts[1]); el = el && el.parentNode; }
  if (parts[0] == "icon") { el = d.getElementById("folderIcon" + parts[1]); el = el && el.parentNode; }
  if (parts[0] == "link") {
    var anchors = [], all = d.getElementsByTagName("a"), i;
    for (i = 0; i < all.length; i++) if (all[i].target == "FRAME_PROCESS") anchors.push(all[i]);
    el = anchors[parseInt(parts[1], 10)];
  }
  return el;
}
// The process frame's document is marked before a click; a document
// without the mark, loaded whole, is the new page (an error page of no
// readable origin ends the load as well).
function markProcess() { var w = processWindow(); if (w) w.document.zorvOld = true; }
function processLoaded() {
  var w = processWindow(), d;
  try { d = w.document; if (!d) return true; } catch (e) { return true; }
  return !d.zorvOld && d.readyState == "complete" && String(w.location.href) != "about:blank";
}
function run(k) {
  if (k >= PLAN.steps.length) { finish(); return; }
  var step = PLAN.steps[k], next = function () { setTimeout(function () { run(k + 1); }, 0); };
  try {
    if (step.indexOf("snap:") == 0) { snapshot(step.substring(5)); next(); return; }
    var el = target(step), loads = step.indexOf("text:") == 0 || step.indexOf("link:") == 0;
    if (!el) { report.notes.push("no element for " + step); next(); return; }
    if (loads) markProcess();
    el.click();
    if (loads) waitFor(processLoaded, "a page after " + step, next); else next();
  } catch (e) { report.notes.push("step " + step + ": " + e); next(); }
}

// Why a link's address is no link of an allowed kind (empty when it is one).
function unusable(u) {
  var x;
  try { x = new URL(u); } catch (e) { return "no address"; }
  if (x.protocol == "http:" || x.protocol == "https:") return x.hostname ? "" : "no host";
  if (x.protocol == "mailto:") return x.pathname.indexOf("@") > 0 ? "" : "no mailbox";
  if (x.protocol == "file:") return x.host == "" ? "" : "a file on host " + x.host;
  return "scheme " + x.protocol;
}
// Dark pixels of the page's picture: in its border columns and rows left
// of the area, and left of the area (its caption's place).
function inkOf(d, title) {
  var img = d.querySelector("img[usemap]"), areas = d.getElementsByTagName("area"), box = null, i;
  if (!img) return null;
  for (i = 0; i < areas.length; i++)
    if (areas[i].title == title && areas[i].getAttribute("href").indexOf(".HTML") > 0) box = areas[i].coords.split(",").map(Number);
  var c = document.createElement("canvas");
  c.width = img.naturalWidth; c.height = img.naturalHeight;
  var g = c.getContext("2d");
  g.drawImage(img, 0, 0);
  var px = g.getImageData(0, 0, c.width, c.height).data, W = c.width, H = c.height;
  function dark(x, y) { var k = 4 * (y * W + x); return px[k] + px[k + 1] + px[k + 2] < 330; }
  var r = { width: W, height: H, box: box, leftColumn: 0, topRow: 0, bottomRow: 0, leftOfBox: 0 }, x, y;
  if (!box) return r;
  for (y = 0; y < H; y++) if (dark(0, y)) r.leftColumn++;
  for (x = 0; x < box[0] && x < W; x++) { if (dark(x, 0)) r.topRow++; if (dark(x, H - 1)) r.bottomRow++; }
  for (y = 0; y < H; y++) for (x = 0; x < box[0] && x < W; x++) if (dark(x, y)) r.leftOfBox++;
  return r;
}
function collectPage(rel) {
  var w = siteWindow(), d = w.document, i;
  var p = { page: rel, title: d.title, text: d.body ? d.body.innerText : "", anchors: [], areas: [] };
  var a = d.getElementsByTagName("a");
  for (i = 0; i < a.length; i++)
    p.anchors.push({ text: a[i].textContent, title: a[i].title, url: a[i].href, unusable: unusable(a[i].href) });
  var m = d.getElementsByTagName("area");
  for (i = 0; i < m.length; i++)
    p.areas.push({ title: m[i].title, url: m[i].href, unusable: unusable(m[i].href) });
  if (PLAN.inkArea) p.picture = inkOf(d, PLAN.inkArea);
  report.pages.push(p);
}
function visit(k) {
  if (k >= PLAN.pages.length) { finish(); return; }
  var before = frameLoads, rel = PLAN.pages[k];
  frame.src = rel;
  waitFor(function () {
    return frameLoads > before && fileOf(siteWindow().location.pathname) == fileOf(rel) &&
           siteWindow().document.readyState == "complete";
  }, "the page " + rel, function () {
    try { collectPage(rel); } catch (e) { report.notes.push("page " + rel + ": " + e); }
    setTimeout(function () { visit(k + 1); }, 0);
  });
}
// The crawl: from the pages PLAN.crawl names, every address into the site
// (the folder of this harness) that a page gives (links, map areas, frames,
// pictures, style sheets, scripts, buttons) is fetched once, its status and,
// for a file of the site's Link folder, its bytes reported; every page among
// them is opened in the frame, and its addresses read as the browser
// resolves them.
var siteRoot = new URL(".", location.href).href, queued = {}, queue = [];
function hexOf(bytes) {
  var h = "", i;
  for (i = 0; i < bytes.length; i++) h += (bytes[i] < 16 ? "0" : "") + bytes[i].toString(16);
  return h;
}
function crawlAdd(url, from, kind, text, coords) {
  var u = String(url);
  report.links.push({ from: from, kind: kind, text: text, url: u, coords: coords || "" });
  var bare = u.split("#")[0];
  if (bare.indexOf(siteRoot) != 0 || queued[bare]) return;
  queued[bare] = true;
  queue.push(bare);
}
function crawlPage(u) {
  var d = siteWindow().document, all, i, m;
  all = d.querySelectorAll("a[href]");
  for (i = 0; i < all.length; i++) crawlAdd(all[i].href, u, "a", all[i].textContent.trim());
  all = d.querySelectorAll("area[href]");
  for (i = 0; i < all.length; i++) crawlAdd(all[i].href, u, "area", all[i].title, all[i].coords);
  all = d.querySelectorAll("iframe[src], frame[src], img[src], script[src]");
  for (i = 0; i < all.length; i++) crawlAdd(all[i].src, u, all[i].tagName.toLowerCase(), "");
  all = d.querySelectorAll("link[href]");
  for (i = 0; i < all.length; i++) crawlAdd(all[i].href, u, "link", "");
  all = d.querySelectorAll("[onclick]");
  for (i = 0; i < all.length; i++) {
    m = /location\.href\s*=\s*'([^']*)'/.exec(all[i].getAttribute("onclick"));
    if (m) crawlAdd(new URL(m[1], d.URL).href, u, "button", all[i].title);
  }
}
function crawlNext() {
  if (!queue.length) { finish(); return; }
  var u = queue.shift(), x = new XMLHttpRequest(), answered = false;
  var next = function () { setTimeout(crawlNext, 0); };
  var done = function (status, bytes) {
    if (answered) return;
    answered = true;
    var ok = bytes != null && (status == 200 || (status == 0 && u.indexOf("file:") == 0));
    var entry = { url: u, status: status, ok: ok };
    if (ok && u.indexOf(siteRoot + "ZORV_Data/Link/") == 0) entry.hex = hexOf(bytes);
    report.fetched.push(entry);
    if (!ok || !/\.html?$/i.test(new URL(u).pathname)) { next(); return; }
    var before = frameLoads;
    frame.src = u;
    waitFor(function () {
      return frameLoads > before && String(siteWindow().location.href) == u &&
             siteWindow().document.readyState == "complete";
    }, "the page " + u, function () {
      try { crawlPage(u); } catch (e) { report.notes.push("page " + u + ": " + e); }
      next();
    });
  };
  x.open("GET", u, true);
  x.responseType = "arraybuffer";
  x.timeout = BOUND;
  x.onload = function () { done(x.status, new Uint8Array(x.response || new ArrayBuffer(0))); };
  x.onerror = function () { done(-1, null); };
  x.ontimeout = function () { report.notes.push("no answer within " + BOUND + " ms: " + u); done(-2, null); };
  x.send();
}
if (PLAN.crawl) {
  report.links = []; report.fetched = [];
  for (var c = 0; c < PLAN.crawl.length; c++) crawlAdd(new URL(PLAN.crawl[c], siteRoot).href, "", "start", "");
  crawlNext();
} else if (PLAN.pages) visit(0);
else waitFor(siteReady, "the explorer of " + PLAN.page, function () { run(0); });
</script>
</body></html>
)HTML";
  // Compact JSON is a JavaScript expression as it stands, so a plan of {"bound":5000} makes the
  // line read var PLAN = {"bound":5000}; and the script needs no parsing step.
  return QString::fromUtf8(page).replace(QStringLiteral("%PLAN%"),
                                         QString::fromUtf8(QJsonDocument(plan).toJson(QJsonDocument::Compact)));
}

// The harness's report from the dumped page; empty when there is none.
inline QJsonObject HarnessReport(const QString &dom)
{
  // The capture can stop at the first angle bracket because encodeURIComponent has turned each one
  // in the report into %3C.
  static const QRegularExpression result(QStringLiteral("<div id=\"result\"[^>]*>([^<]*)</div>"));
  const QRegularExpressionMatch m = result.match(dom);
  if (!m.hasMatch())
    return {};
  // Undoes the encoding and parses: %7B%22pages%22%3A%5B%5D%7D becomes {"pages":[]}. An element
  // that still says "pending", as when the dump came too early, is no JSON and gives an empty
  // object.
  return QJsonDocument::fromJson(QUrl::fromPercentEncoding(m.captured(1).toUtf8()).toUtf8()).object();
}

}  // namespace sitebrowser
