#include "linkopener.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
LinkOpener &Holder()
{
  static LinkOpener opener;
  return opener;
}

// The desktop's opener, started on its own: the window never waits for the
// program it chooses, nor for its answer. Without it nothing can open the
// link, and the caller says so.
bool StartDesktopOpener(const QUrl &url)
{
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty() || !url.isValid())
    return false;
  return QProcess::startDetached(opener, {url.toString(QUrl::FullyEncoded)});
}
}  // namespace

void SetLinkOpener(LinkOpener opener) { Holder() = std::move(opener); }

bool OpenLinkThroughDesktop(const QUrl &url)
{
  if (const LinkOpener &o = Holder())
    return o(url);
  return StartDesktopOpener(url);
}

ScopedLinkOpener::ScopedLinkOpener(LinkOpener opener) : previous_(Holder())
{
  Holder() = std::move(opener);
}

ScopedLinkOpener::~ScopedLinkOpener() { Holder() = std::move(previous_); }
