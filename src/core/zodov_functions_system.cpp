/*
 * Opens links through the desktop, makes identifiers and answers questions about the machine and
 * its user. Both public open functions go through OpenLink, which sorts the trimmed text by its
 * scheme: local paths and file links are checked on disk first, while web and mail links go
 * straight to the desktop's opener. An empty optional means the link was handed over; otherwise it
 * holds the cause, which the caller turns into an error box. The machine queries wrap calls that
 * can fail and put a fixed text or number in place of an unknown answer.
 */
#include "zodov_functions_system.h"
#include "zodov_functions_text.h"

#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <limits>

#include "linkopener.h"
#include "machineidentity.h"
#include "zodov_functions_messages.h"

namespace {

// Upper case of a-z only.
QString AsciiUpper(QStringView s)
{
  QString out = s.toString();
  for (QChar &c : out)
    if (c >= u'a' && c <= u'z')
      c = QChar(c.unicode() - 32);
  return out;
}

// The causes the program names when a link cannot be opened.
enum class LinkFailure { FileNotFound, FolderNotFound, AccessDenied, NoApplication };

// NoApplication leaves the switch and takes the last text, which therefore also serves as the
// default.
QString CauseText(LinkFailure f)
{
  switch (f) {
    case LinkFailure::FileNotFound:
      return QStringLiteral(" O arquivo especificado não foi encontrado ");
    case LinkFailure::FolderNotFound:
      return QStringLiteral(" O diretório especificado não foi encontrado ");
    case LinkFailure::AccessDenied:
      return QStringLiteral(" O sistema operacional não permitiu acessar o arquivo ");
    case LinkFailure::NoApplication:
      break;
  }
  return QStringLiteral(" Não há aplicação associada à extensão do arquivo ");
}

void ShowLinkFailure(const QString &link, LinkFailure f)
{
  const QString shown = link.size() > 60 ? QStringLiteral("...") + link.mid(60) : link;
  MsgShowError(QStringLiteral(" GERENCIAMENTO DE OBJETO \r\n \r\n Sistema não pôde abrir o link \r\n \r\n ") +
               shown + QStringLiteral("\r\n\r\n (") + CauseText(f) + QStringLiteral(")"));
}

// A scheme of letters, digits, "+", "-" and "." of at least two characters
// (so that "C:\..." is no scheme).
QString SchemeOf(const QString &link)
{
  const qsizetype colon = link.indexOf(u':');
  if (colon < 2)
    return QString();
  for (qsizetype i = 0; i < colon; ++i) {
    const QChar c = link[i];
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                    (i > 0 && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'));
    if (!ok)
      return QString();
  }
  return link.left(colon).toLower();
}

// Files the desktop would run rather than show.
bool IsProgram(const QFileInfo &info)
{
  static const QStringList kRunnable = {
      QStringLiteral("desktop"), QStringLiteral("sh"),  QStringLiteral("bash"),
      QStringLiteral("exe"),     QStringLiteral("bat"), QStringLiteral("cmd"),
      QStringLiteral("com"),     QStringLiteral("msi"), QStringLiteral("jar"),
      QStringLiteral("appimage"), QStringLiteral("run"), QStringLiteral("py"),
      QStringLiteral("pl"),      QStringLiteral("vbs"), QStringLiteral("ps1"),
      QStringLiteral("scr"),     QStringLiteral("lnk")};
  // Either sign is enough: the execute permission or the last suffix, so "a.txt.SH" counts by its
  // "sh". Folders usually carry the execute permission too, so they must be dealt with before this
  // is called.
  return info.isExecutable() || kRunnable.contains(info.suffix().toLower());
}

std::optional<LinkFailure> OpenLocalDocument(const QString &path, const LinkOpenFailed &failedLater)
{
  const QFileInfo info(path);
  // For a missing "/x/y.pdf" the cause depends on "/x": when that folder exists the file is named
  // as missing, otherwise the folder is.
  if (!info.exists())
    return QFileInfo(info.absolutePath()).isDir() ? LinkFailure::FileNotFound
                                                   : LinkFailure::FolderNotFound;
  // Folders return here, ahead of the IsProgram test, which would refuse them for their execute
  // permission.
  if (info.isDir()) {
    if (!OpenLinkThroughDesktop(QUrl::fromLocalFile(info.absoluteFilePath()), failedLater))
      return LinkFailure::NoApplication;
    return std::nullopt;
  }
  if (!info.isReadable() || IsProgram(info))
    return LinkFailure::AccessDenied;
  if (!OpenLinkThroughDesktop(QUrl::fromLocalFile(info.absoluteFilePath()), failedLater))
    return LinkFailure::NoApplication;
  return std::nullopt;
}

// failedLater is told when the desktop's opener, once started, ends with an
// error status.
std::optional<LinkFailure> OpenLink(const QString &link, const LinkOpenFailed &failedLater = {})
{
  const QString target = StrTrim(link);
  if (target.isEmpty())
    return LinkFailure::FileNotFound;
  const QString scheme = SchemeOf(target);
  if (scheme.isEmpty()) {
    // "www.example.com" is a web address, as the desktop of old took it.
    if (AsciiUpper(QStringView(target).left(4)) == u"WWW.")
      return OpenLink(QStringLiteral("http://") + target, failedLater);
    return OpenLocalDocument(target, failedLater);
  }
  if (scheme == u"file") {
    // A file link is turned back into a path so that it meets the same checks as a typed one,
    // including the refusal of programs.
    const QUrl url(target);
    if (!url.isValid() || !url.isLocalFile())
      return LinkFailure::FileNotFound;
    return OpenLocalDocument(url.toLocalFile(), failedLater);
  }
  // A list of what is allowed: any scheme not named here, such as "ftp", is refused before the
  // desktop sees it.
  if (scheme != u"http" && scheme != u"https" && scheme != u"mailto")
    return LinkFailure::AccessDenied;
  // Tolerant parsing accepts what users type, such as a blank inside the address, and encodes it.
  const QUrl url(target, QUrl::TolerantMode);
  if (!url.isValid())
    return LinkFailure::FileNotFound;
  if (!OpenLinkThroughDesktop(url, failedLater))
    return LinkFailure::NoApplication;
  return std::nullopt;
}

}  // namespace

QString GuidCreateText()
{
  const QUuid id = QUuid::createUuid();
  if (id.isNull())
    return QStringLiteral("0");
  // 38 characters with the braces, 36 after GuidStripBraces. The "0" returned above has no braces
  // and passes through that function unchanged.
  return id.toString(QUuid::WithBraces).toUpper();
}

QString GuidStripBraces(const QString &text)
{
  QString out = text;
  out.remove(u'{');
  out.remove(u'}');
  return out;
}

// The callback keeps its own copy of the link, since the caller's text may be gone by the time it
// runs. True therefore means that the desktop's opener took the link, not that a document is on
// the screen.
bool ShellOpenLink(const QString &link, const QString &parameters)
{
  // Stored parameters are never passed on: no program is started with them.
  Q_UNUSED(parameters);
  // The opener may still fail after this returns: the same box then.
  if (const std::optional<LinkFailure> failure =
          OpenLink(link, [link] { ShowLinkFailure(link, LinkFailure::NoApplication); })) {
    ShowLinkFailure(link, *failure);
    return false;
  }
  return true;
}

bool ShellOpenAddress(const QString &link, const QString &title)
{
  // No callback is given, so a failure after the opener has started is not told here, unlike in
  // ShellOpenLink.
  const std::optional<LinkFailure> failure = OpenLink(link);
  if (!failure)
    return true;
  const QUrl url(StrTrim(link), QUrl::TolerantMode);
  // A mail link is shown by its path alone, without "mailto:". When parsing leaves nothing to
  // show, the trimmed text as given is used.
  QString shown = url.scheme() == u"mailto" ? url.path(QUrl::FullyDecoded)
                                             : url.toDisplayString();
  if (shown.isEmpty())
    shown = StrTrim(link);
  const QString cause = *failure == LinkFailure::NoApplication
                            ? QStringLiteral(" Nenhum programa deste sistema abre este endereço ")
                            : CauseText(*failure);
  MsgShowError(u' ' + title + QStringLiteral(" \r\n \r\n Sistema não pôde abrir o endereço \r\n \r\n ") + shown +
               QStringLiteral("\r\n\r\n (") + cause + QStringLiteral(")"));
  return false;
}

QString UrlAddHttpPrefix(const QString &link)
{
  const QString trimmed = StrTrim(link);
  const QString head = AsciiUpper(QStringView(trimmed).left(4));
  if (head == u"WWW." || head == u"WWW3")
    return QStringLiteral("http://") + trimmed;
  return trimmed;
}

bool UrlIsWebAddress(const QString &link)
{
  const QString trimmed = StrTrim(link);
  return AsciiUpper(QStringView(trimmed).left(4)) == u"WWW." ||
         AsciiUpper(QStringView(trimmed).left(7)) == u"HTTP://";
}

// On failure the text is overwritten with a placeholder, as in the two functions below, so callers
// must look at the result to tell a real answer from "ND".
bool SysGetHwProfileGuid(QString &text)
{
  QString guid;
  if (!MachineProfileGuid(&guid)) {
    text = QStringLiteral("ND");
    return false;
  }
  text = guid;
  return true;
}

bool SysGetComputerName(QString &text)
{
  QString name;
  if (!MachineHostName(&name)) {
    text = QStringLiteral("System");
    return false;
  }
  text = name.left(60);
  return true;
}

bool SysGetUserName(QString &text)
{
  QString name;
  if (!MachineUserName(&name)) {
    text = QStringLiteral("System user");
    return false;
  }
  text = name.left(60);
  return true;
}

signed char SysGetWindowsVersion()
{
  // The program's version tests ask for "Vista and later" features; this
  // system has all of them.
  return 9;
}

signed char SysParseOfficeVersion(const QString &version)
{
  // Two characters are compared, so single-digit versions carry their dot: "8.0" gives "8." and
  // code 1, "16.0" gives "16" and code 8, and a bare "8" gives -1. Versions 12 and 13 share code
  // 5.
  const QStringView head = QStringView(version).left(2);
  struct Entry { const char16_t *prefix; signed char code; };
  static constexpr Entry kCodes[] = {{u"8.", 1}, {u"9.", 2}, {u"10", 3}, {u"11", 4},
                                     {u"12", 5}, {u"13", 5}, {u"14", 6}, {u"15", 7},
                                     {u"16", 8}, {u"17", 9}};
  for (const Entry &e : kCodes)
    if (head == QStringView(e.prefix))
      return e.code;
  return -1;
}

int SysGetFreePageFileKb()
{
  const qint64 kb = MachineAvailableCommitKb();
  if (kb < 0)
    return -1;
  // Without the limit, large machines would overflow the int: 2 TiB is 2147483648 KiB, one more
  // than it can hold, and is returned as 2147483647.
  return static_cast<int>(std::min<qint64>(kb, std::numeric_limits<int>::max()));
}
