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
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "testsupport.h"

namespace sitebrowser {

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
// browser.
class LoopbackServer {
 public:
  LoopbackServer(const QString &folder, const QString &prefix)
      : folder_(QDir(folder).absolutePath()), prefix_(prefix.toUtf8())
  {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(listen_, 64) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr *>(&a), &len) != 0 || ::pipe2(stop_, O_CLOEXEC) != 0)
      return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackServer()
  {
    if (thread_.joinable()) {
      const char c = 'x';
      (void)!::write(stop_[1], &c, 1);
      thread_.join();
    }
    for (int fd : {listen_, stop_[0], stop_[1]})
      if (fd >= 0)
        ::close(fd);
  }
  bool Listening() const { return port_ > 0; }
  QString Url(const QString &rel) const
  {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_) + QString::fromUtf8(prefix_) + rel;
  }

 private:
  void Serve()
  {
    std::map<int, QByteArray> open;  // connection -> what it sent so far
    for (;;) {
      std::vector<pollfd> fds{{stop_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
      for (const auto &c : open)
        fds.push_back({c.first, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), 1000) < 0 && errno != EINTR)
        return;
      if (fds[0].revents)
        break;
      if (fds[1].revents & POLLIN) {
        const int c = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0)
          open[c];
      }
      for (size_t i = 2; i < fds.size(); ++i) {
        if (!fds[i].revents)
          continue;
        const int fd = fds[i].fd;
        char buf[8192];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        QByteArray &request = open[fd];
        if (n > 0)
          request.append(buf, n);
        if (n <= 0 || request.size() > 65536) {
          ::close(fd);
          open.erase(fd);
        } else if (request.contains("\r\n\r\n")) {
          const QByteArray answer = Answer(request);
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

  QByteArray Answer(const QByteArray &request) const
  {
    const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
    QByteArray status = "404 Not Found", type = "text/plain", body = "not found";
    if (first.size() >= 2 && (first[0] == "GET" || first[0] == "HEAD")) {
      const QByteArray path = QByteArray::fromPercentEncoding(first[1].split('?').first().split('#').first());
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
            const qsizetype head = body.indexOf("<head>");
            if (head >= 0)
              body.insert(head + 6, "<script>window.alert = function (m) { console.log('ZORV-ALERT ' + m); };</script>");
          }
        }
      }
    }
    QByteArray answer = "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
                        "\r\nCache-Control: no-store\r\nConnection: close\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\n\r\n";
    if (first.value(0) != "HEAD")
      answer += body;
    return answer;
  }

  QString folder_;
  QByteArray prefix_;
  int listen_ = -1, stop_[2] = {-1, -1};
  int port_ = 0;
  std::thread thread_;
};

struct BrowserRun {
  bool started = false, finished = false;
  QString out, err;
  qint64 milliseconds = 0;
  // Console lines of script errors and of alerts.
  QStringList Errors() const
  {
    QStringList e;
    for (const QString &line : err.split(QLatin1Char('\n')))
      if (line.contains(QLatin1String(":CONSOLE")) && line.contains(QLatin1String("Uncaught")))
        e.append(line);
    return e;
  }
  QStringList Alerts() const
  {
    QStringList a;
    for (const QString &line : err.split(QLatin1Char('\n')))
      if (line.contains(QLatin1String("ZORV-ALERT")))
        a.append(line);
    return a;
  }
};

// Runs Chromium headless on a URL with a fresh profile, no network but
// loopback, and a time bound.
inline BrowserRun RunChromium(const QString &url, const QStringList &what, const QString &agent = QString(),
                              int virtualMs = 8000, int timeoutMs = 90000)
{
  BrowserRun r;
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
                   QStringLiteral("--v=0"),
                   QStringLiteral("--virtual-time-budget=%1").arg(virtualMs)};
  if (::geteuid() == 0)
    args << QStringLiteral("--no-sandbox");
  if (!agent.isEmpty())
    args << QStringLiteral("--user-agent=") + agent;
  args << what << url;
  QProcess p;
  p.setProcessChannelMode(QProcess::SeparateChannels);
  QElapsedTimer clock;
  clock.start();
  p.start(ChromiumBinary(), args);
  r.started = p.waitForStarted(20000);
  while (r.started && p.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    p.waitForFinished(10);
    r.out += QString::fromUtf8(p.readAllStandardOutput());
    r.err += QString::fromUtf8(p.readAllStandardError());
  }
  if (p.state() != QProcess::NotRunning) {
    p.kill();
    p.waitForFinished(5000);
  } else {
    r.finished = p.exitStatus() == QProcess::NormalExit;
  }
  r.out += QString::fromUtf8(p.readAllStandardOutput());
  r.err += QString::fromUtf8(p.readAllStandardError());
  r.milliseconds = clock.elapsed();
  QDir(profile).removeRecursively();
  return r;
}

// The harness page: loads the site's page in a frame, waits for its
// explorer, then runs the plan's steps one by one (a click, then a pause)
// and reports what the explorer and the process frame show after each
// "snap" step. The report stands percent-encoded in the element "result".
inline QString HarnessPage(const QJsonObject &plan)
{
  static const char *page = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>harness</title></head>
<body style="margin:0">
<div id="result" style="display:none">pending</div>
<script>
var PLAN = %PLAN%;
var report = { snapshots: [], notes: [] };
var frame = document.createElement("iframe");
frame.src = PLAN.page;
frame.style.cssText = "width:1260px;height:800px;border:0;display:block";
document.body.appendChild(frame);

function siteWindow() { return frame.contentWindow; }
function explorer() { try { return siteWindow().frames["FRAME_EXPLORER"]; } catch (e) { return null; } }
function processLocation() {
  try { var w = siteWindow().frames["FRAME_PROCESS"]; return w ? String(w.location.href) : "(none)"; }
  catch (e) { return "(unreadable)"; }
}
function finish() { document.getElementById("result").textContent = encodeURIComponent(JSON.stringify(report)); }
function fileOf(src) { return src ? String(src).replace(/^.*\//, "") : ""; }
function isShown(el, doc) {
  for (; el && el != doc.body; el = el.parentNode)
    if (el.style && el.style.display == "none") return false;
  return !!el;
}
function ready() {
  var ex = explorer();
  try {
    if (!ex || ex.document.readyState != "complete") return false;
    if (PLAN.tree) return typeof ex.foldersTree != "undefined" && ex.nEntries > 0;
    return true;
  } catch (e) { return false; }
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
function click(step) {
  var ex = explorer(), d = ex.document, parts = step.split(":"), el = null;
  if (parts[0] == "text") el = d.getElementById("itemTextLink" + parts[1]);
  if (parts[0] == "node") { el = d.getElementById("nodeIcon" + parts[1]); el = el && el.parentNode; }
  if (parts[0] == "icon") { el = d.getElementById("folderIcon" + parts[1]); el = el && el.parentNode; }
  if (parts[0] == "link") {
    var anchors = [], all = d.getElementsByTagName("a"), i;
    for (i = 0; i < all.length; i++) if (all[i].target == "FRAME_PROCESS") anchors.push(all[i]);
    el = anchors[parseInt(parts[1], 10)];
  }
  if (el) el.click(); else report.notes.push("no element for " + step);
}
function run(k) {
  if (k >= PLAN.steps.length) { finish(); return; }
  var step = PLAN.steps[k];
  try {
    if (step.indexOf("snap:") == 0) snapshot(step.substring(5)); else click(step);
  } catch (e) { report.notes.push("step " + step + ": " + e); }
  setTimeout(function () { run(k + 1); }, step.indexOf("snap:") == 0 ? 0 : 400);
}
function waitUntilReady(tries) {
  if (ready()) { setTimeout(function () { run(0); }, 300); return; }
  if (tries <= 0) { report.notes.push("the explorer never became ready"); finish(); return; }
  setTimeout(function () { waitUntilReady(tries - 1); }, 50);
}
waitUntilReady(400);
</script>
</body></html>
)HTML";
  return QString::fromUtf8(page).replace(QStringLiteral("%PLAN%"),
                                         QString::fromUtf8(QJsonDocument(plan).toJson(QJsonDocument::Compact)));
}

// The harness's report from the dumped page; empty when there is none.
inline QJsonObject HarnessReport(const QString &dom)
{
  static const QRegularExpression result(QStringLiteral("<div id=\"result\"[^>]*>([^<]*)</div>"));
  const QRegularExpressionMatch m = result.match(dom);
  if (!m.hasMatch())
    return {};
  return QJsonDocument::fromJson(QUrl::fromPercentEncoding(m.captured(1).toUtf8()).toUtf8()).object();
}

}  // namespace sitebrowser
