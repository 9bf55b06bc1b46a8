#include "linkopener.h"

#include <QDesktopServices>

namespace {
LinkOpener &Holder()
{
  static LinkOpener opener;
  return opener;
}
}  // namespace

void SetLinkOpener(LinkOpener opener) { Holder() = std::move(opener); }

bool OpenLinkThroughDesktop(const QUrl &url)
{
  if (const LinkOpener &o = Holder())
    return o(url);
  return QDesktopServices::openUrl(url);
}

ScopedLinkOpener::ScopedLinkOpener(LinkOpener opener) : previous_(Holder())
{
  Holder() = std::move(opener);
}

ScopedLinkOpener::~ScopedLinkOpener() { Holder() = std::move(previous_); }
