#pragma once
#include <QUrl>
#include <functional>

// Every document and web link the program opens goes through here: the
// desktop's opener (xdg-open, started detached) in the program, a recorder
// in tests. Only a URL is ever handed over; no program is started with
// arguments of ours. False when nothing here can open it.
using LinkOpener = std::function<bool(const QUrl &)>;

// An empty function restores the desktop's opener.
void SetLinkOpener(LinkOpener opener);
bool OpenLinkThroughDesktop(const QUrl &url);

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
