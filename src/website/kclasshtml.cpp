#include "kclasshtml.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include <cstdio>

#include "pendingtarget.h"
#include "textcodec1252.h"
#include "webescape.h"

namespace {
mode_t NewFileMode()
{
  static const mode_t mode = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mode_t(0666 & ~mask);
  }();
  return mode;
}

const QString kDefaultTitle = QStringLiteral("ZORV - Website de processos");
const QString kDefaultDescription = QStringLiteral("Página web gerada pelo Software ZORV");
}  // namespace

kClassHTML::kClassHTML() : sep_(QStringLiteral("\n")) { SetDefaultTexts(); }

kClassHTML::~kClassHTML() { DiscardPending(); }

void kClassHTML::SetDefaultTexts() { PageTitle = kDefaultTitle; }

void kClassHTML::DiscardPending()
{
  file_.close();
  pending_.reset();  // removes the private file
  if (!ownPath_.isEmpty())
    QFile::remove(ownPath_);
  ownPath_.clear();
  ownTarget_.clear();
  opened_ = false;
}

bool kClassHTML::OpenOwnPrivateFile(const QString &path)
{
  // In the caller's own folder no other writer can hold the private name,
  // so it needs no search for a free one: opened once, created new (no
  // truncation), with the mode of any new file.
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const QString name = path.mid(slash + 1);
  if (name.isEmpty())
    return false;
  ownPath_ = path.left(slash + 1) + QLatin1Char('.') + name + QStringLiteral(".zorv-page");
  file_.setFileName(ownPath_);
  if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    ownPath_.clear();
    return false;
  }
  ownTarget_ = path;
  if (Encoding == 1 && file_.write("\xEF\xBB\xBF", 3) != 3) {
    DiscardPending();
    return false;
  }
  return true;
}

bool kClassHTML::OpenPage(const QString &path)
{
  if (pending_ || !ownPath_.isEmpty())
    ClosePage();
  failed_ = false;
  script_ = path.endsWith(QLatin1String(".js"), Qt::CaseInsensitive);
  if (path.isEmpty())
    return opened_ = false;
  if (OwnFolder && OpenOwnPrivateFile(path))
    return opened_ = true;
  if (QFileInfo(path).isDir())
    return opened_ = false;
  pending_ = std::make_unique<kPendingTarget>(path, !OwnFolder);
  if (pending_->Path().isEmpty()) {
    DiscardPending();
    return false;
  }
  file_.setFileName(pending_->Path());
  // The private file is made owner-only; the page gets the mode of any new
  // file (readable by a web server that serves the folder). It is new and
  // empty, so it is not truncated: on ext4 a truncated file is flushed to
  // disk when closed, a wait for every page.
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Append) || ::fchmod(file_.handle(), NewFileMode()) != 0 ||
      (Encoding == 1 && file_.write("\xEF\xBB\xBF", 3) != 3)) {
    DiscardPending();
    return false;
  }
  opened_ = true;
  return opened_;
}

bool kClassHTML::ClosePage()
{
  if (!ownPath_.isEmpty()) {
    const bool flushed = file_.flush();
    file_.close();
    const bool ok = flushed && file_.error() == QFileDevice::NoError && !failed_ &&
                    std::rename(QFile::encodeName(ownPath_).constData(), QFile::encodeName(ownTarget_).constData()) == 0;
    if (ok)
      ownPath_.clear();
    DiscardPending();
    return ok;
  }
  if (!pending_) {
    file_.close();
    opened_ = false;
    return true;
  }
  const bool flushed = file_.flush();
  file_.close();
  const bool ok = flushed && file_.error() == QFileDevice::NoError && !failed_ && pending_->ReplaceTarget();
  DiscardPending();
  return ok;
}

bool kClassHTML::WriteBytes(const QString &text)
{
  const QString t = ForFile(text);
  const QByteArray bytes = Encoding == 1 ? t.toUtf8() : UnicodeToCp1252(t);
  return file_.write(bytes) == bytes.size();
}

QString kClassHTML::ForFile(const QString &text) const
{
  return Encoding == 1 ? WebMendSurrogates(text) : WebAnsiSafe(text, script_);
}

bool kClassHTML::WriteLine(const QString &text)
{
  buffered_ = text;
  return WriteBufferedLine();
}

bool kClassHTML::WriteBufferedLine()
{
  if (!opened_ || buffered_.isEmpty())
    return false;
  if (!WriteBytes(buffered_ + QStringLiteral("\r\n"))) {
    failed_ = true;
    return false;
  }
  return true;
}

bool kClassHTML::WriteTextFile(const QString &path, const QString &text)
{
  if (!OpenPage(path)) {
    ClosePage();
    return false;
  }
  if (!text.isEmpty() && !WriteBytes(text))
    failed_ = true;
  return ClosePage();
}

QString kClassHTML::GetCharset() const
{
  return Encoding == 1 ? QStringLiteral("utf-8") : QStringLiteral("iso-8859-1");
}

QString kClassHTML::EnsureLineEnd(const QString &text) const
{
  return text.endsWith(sep_) ? text : text + sep_;
}

QString kClassHTML::MakePageStart()
{
  pageStart_ = QStringLiteral("<!DOCTYPE html>") + sep_ + QStringLiteral("<html lang=") +
               WebDoubleQuote(QStringLiteral("pt-BR")) + QLatin1Char('>') + sep_;
  return pageStart_;
}

QString kClassHTML::MakeHead(const QString &title, const QString &description,
                             const QString &stylePath, const QString &extraHead)
{
  const QString t = title.size() >= 2 ? title : kDefaultTitle;
  const QString d = description.size() >= 2 ? description : kDefaultDescription;
  QString h = QStringLiteral("<head>") + sep_;
  h += QStringLiteral("  <meta charset=") + WebDoubleQuote(GetCharset()) + QStringLiteral("/>") + sep_;
  h += QStringLiteral("  <meta name=") + WebDoubleQuote(QStringLiteral("description")) +
       QStringLiteral(" content=") + WebDoubleQuote(d) + QStringLiteral("/>") + sep_;
  h += QStringLiteral("  <meta name=") + WebDoubleQuote(QStringLiteral("viewport")) +
       QStringLiteral(" content=") +
       WebDoubleQuote(QStringLiteral(
           "width=device-width, user-scalable=no, initial-scale=1, maximum-scale=1, minimum-scale=1")) +
       QStringLiteral("/>") + sep_;
  h += QStringLiteral("  <title> ") + WebEscapeHtml(t) + QStringLiteral(" </title>") + sep_;
  if (!stylePath.isEmpty())
    h += QStringLiteral("  <link rel=") + WebDoubleQuote(QStringLiteral("stylesheet")) +
         QStringLiteral(" href=") + WebDoubleQuote(WebMakeHref(stylePath)) + QLatin1Char('>') + sep_;
  if (!extraHead.isEmpty())
    h += EnsureLineEnd(extraHead);
  h += QStringLiteral("</head>") + sep_;
  head_ = h;
  return head_;
}

QString kClassHTML::MakeBody(const QString &content, bool wrap)
{
  if (content.isEmpty())
    return body_;
  const QString c = EnsureLineEnd(content);
  body_ = wrap ? QStringLiteral("<body>") + sep_ + c + QStringLiteral("</body>") + sep_ : c;
  return body_;
}

bool kClassHTML::MakePage()
{
  MakePageStart();
  page_ = pageStart_ + sep_ + EnsureLineEnd(head_) + sep_ + EnsureLineEnd(body_) + sep_ +
          QStringLiteral("</html>") + sep_;
  return true;
}

bool kClassHTML::WritePage()
{
  if (!MakePage())
    return false;
  buffered_ = page_;
  return WriteBufferedLine();
}

bool kClassHTML::WriteText(const QString &text)
{
  if (!opened_)
    return false;
  if (!text.isEmpty() && !WriteBytes(text))
    failed_ = true;
  return !failed_;
}

bool kClassHTML::WritePageInPieces(const QString &before, const std::function<bool()> &middle, const QString &after)
{
  if (!opened_)
    return false;
  MakePageStart();
  const QString last = after.isEmpty() ? QString() : EnsureLineEnd(after);
  const QString first = after.isEmpty() ? EnsureLineEnd(before) : before;
  bool ok = WriteText(pageStart_ + sep_ + EnsureLineEnd(head_) + sep_ + QStringLiteral("<body>") + sep_ + first);
  ok = ok && (!middle || middle());
  ok = ok && WriteText(last + QStringLiteral("</body>") + sep_ + sep_ + QStringLiteral("</html>") + sep_ +
                       QStringLiteral("\r\n"));
  return ok && !failed_;
}

bool kClassHTML::WriteModelPageStart(const QString &stylePath, const QString &extraHead)
{
  MakePageStart();
  MakeHead(PageTitle, QString(), stylePath, extraHead);
  buffered_ = pageStart_ + sep_ + head_;
  return WriteBufferedLine();
}

bool kClassHTML::WriteModelImage(const QString &picturePath)
{
  buffered_ = QStringLiteral("  <img src='") + WebEscapeHtml(WebMakeHref(picturePath)) +
              QStringLiteral("' border='0'") + QStringLiteral(" usemap='#") +
              QStringLiteral("ModelMap") + QStringLiteral("'>") + sep_;
  return WriteBufferedLine();
}

QString kClassHTML::MapStartLine(const QString &mapName)
{
  const QString name = WebEscapeHtml(mapName);
  return QStringLiteral("  <map id='") + name + QStringLiteral("' name='") + name + QStringLiteral("'>");
}

QString kClassHTML::MapAreaLine(const QString &escapedTitle, const QString &escapedHref, int left, int top, int right,
                                int bottom, bool newWindow)
{
  return QStringLiteral("   <area shape='rect' coords='") + QString::number(left) + QLatin1Char(',') +
         QString::number(top) + QLatin1Char(',') + QString::number(right) + QLatin1Char(',') +
         QString::number(bottom) + QStringLiteral("'  title='") + escapedTitle + QStringLiteral("'  href='") +
         escapedHref + QLatin1Char('\'') + (newWindow ? QStringLiteral(" target='_blank'") : QString()) +
         QLatin1Char('>');
}

QString kClassHTML::MapAreaHref(const QString &href) { return WebEscapeHtml(WebMakeHref(href)); }

QString kClassHTML::MapEndLine() { return QStringLiteral("  </map>\n"); }

bool kClassHTML::WriteMapStart(const QString &mapName)
{
  buffered_ = MapStartLine(mapName);
  return WriteBufferedLine();
}

bool kClassHTML::WriteMapArea(const QString &title, const QString &href, int left, int top,
                              int right, int bottom, bool newWindow)
{
  buffered_ = MapAreaLine(WebEscapeHtml(title), MapAreaHref(href), left, top, right, bottom, newWindow);
  return WriteBufferedLine();
}

bool kClassHTML::WriteMapEnd()
{
  buffered_ = MapEndLine();
  return WriteBufferedLine();
}

bool kClassHTML::WriteIndexPage(const QString &folder, const QString &fileName,
                                const QString &iconPath, const QString &explorerPage,
                                const QString &explorerFrame, const QString &startPage,
                                const QString &processFrame, bool scriptTree)
{
  const QString width = QStringLiteral("340");
  QString extra = QStringLiteral("  ") + format_.MakeIconLink(iconPath);
  if (scriptTree)
    extra += QStringLiteral("  <script> function op() {} </script>") + sep_;
  extra += QStringLiteral("  <style>") + sep_;
  extra += QStringLiteral("   .") + QStringLiteral("Explorer") +
           QStringLiteral(" iframe {position:absolute; left:  0px; top:0px; height:99.2%; width: ") +
           width + QStringLiteral("px; border:1;}") + sep_;
  extra += QStringLiteral("   .") + QStringLiteral("Process ") +
           QStringLiteral(" iframe {position:absolute; left:") + width +
           QStringLiteral("px; top:0px; height:99.2%; width:") + QString::number(2560 - 340 - 7) +
           QStringLiteral("px; border:1;}") + sep_;
  extra += QStringLiteral(
               "   @media only screen and (orientation:portrait) {body {height: 100vw; transform: "
               "rotate(90deg);} }") +
           sep_;
  extra += QStringLiteral("  </style>") + sep_;

  QString content = QStringLiteral("  <div class=") + WebDoubleQuote(QStringLiteral("Explorer")) +
                    QStringLiteral("> <iframe src=") + WebDoubleQuote(WebMakeHref(explorerPage)) +
                    QStringLiteral(" name=") + WebDoubleQuote(explorerFrame) +
                    QStringLiteral("> </iframe> </div>") + sep_;
  content += QStringLiteral("  <div class=") + WebDoubleQuote(QStringLiteral("Process")) +
             QStringLiteral(" > <iframe src=") + WebDoubleQuote(WebMakeHref(startPage)) +
             QStringLiteral("  name=") + WebDoubleQuote(processFrame) +
             QStringLiteral(" > </iframe> </div>") + sep_;

  const QString path = folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
  OpenPage(path);
  MakeHead(QString(), QString(), QString(), extra);
  MakeBody(content, true);
  const bool written = WritePage();
  return ClosePage() && written;
}
