#pragma once
#include <QUrl>
#include <functional>

// Every document and web link the program opens goes through here: the
// desktop's opener (xdg-open, started on its own) in the program, a recorder
// in tests. Only a URL is ever handed over; no program is started with
// arguments of ours. False when nothing here can open it.
using LinkOpener = std::function<bool(const QUrl &)>;

// Told on the program's thread, some time after the call came back, that
// the desktop's opener ended with an error status: it could not open the
// link after all.
using LinkOpenFailed = std::function<void()>;

// An empty function restores the desktop's opener.
void SetLinkOpener(LinkOpener opener);
bool OpenLinkThroughDesktop(const QUrl &url, LinkOpenFailed failedLater = {});

// Replaces the opener for one scope.
class ScopedLinkOpener {
 public:
  explicit ScopedLinkOpener(LinkOpener opener);
  ~ScopedLinkOpener();
  ScopedLinkOpener(const ScopedLinkOpener &) = delete;
  ScopedLinkOpener &operator=(const ScopedLinkOpener &) = delete;

 private:
  LinkOpener previous_;
};
