#include "linkopener.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
LinkOpener &OpenerHolder()
{
  static LinkOpener opener;
  return opener;
}

// The desktop's opener, started on its own: the window never waits for the
// program it chooses, nor for its answer; how the opener ended is told
// later, through the event loop. Without it nothing can open the link, and
// the caller says so.
bool StartDesktopOpener(const QUrl &url, LinkOpenFailed failedLater)
{
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty() || !url.isValid())
    return false;
  // No parent: the opener outlives the window that asked, and the program
  // leaving does not end it.
  auto *process = new QProcess;
  process->setProgram(opener);
  process->setArguments({url.toString(QUrl::FullyEncoded)});
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->setStandardInputFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::finished, process,
                   [process, failedLater = std::move(failedLater)](int code, QProcess::ExitStatus status) {
                     process->deleteLater();
                     if ((status != QProcess::NormalExit || code != 0) && failedLater)
                       failedLater();
                   });
  process->start();
  // Only the start itself is awaited: fork and exec, not the opener's work.
  if (!process->waitForStarted(5000)) {
    delete process;
    return false;
  }
  return true;
}
}  // namespace

void SetLinkOpener(LinkOpener opener) { OpenerHolder() = std::move(opener); }

bool OpenLinkThroughDesktop(const QUrl &url, LinkOpenFailed failedLater)
{
  if (const LinkOpener &o = OpenerHolder())
    return o(url);
  return StartDesktopOpener(url, std::move(failedLater));
}

ScopedLinkOpener::ScopedLinkOpener(LinkOpener opener) : previous_(OpenerHolder())
{
  OpenerHolder() = std::move(opener);
}

ScopedLinkOpener::~ScopedLinkOpener() { OpenerHolder() = std::move(previous_); }
