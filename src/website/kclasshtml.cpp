/*
 * Builds pages and image maps and writes them to disk, one file at a time. OpenPage creates the
 * file, the write calls convert text to the chosen encoding and collect the bytes in out_, and
 * ClosePage writes the rest and puts the page in its place. A long page is flushed in chunks, and
 * a chunk that fails sets failed_, which makes ClosePage discard the page. MakeHead and MakeBody
 * leave their texts in head_ and body_, where WritePage finds them, so they are called before it
 * and their texts stay for the next page. Encoding must stay the same from OpenPage to ClosePage.
 */
#include "kclasshtml.h"

#include <QDir>
#include <QFileInfo>

#include <QCoreApplication>
#include <QFile>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ownedtemporaries.h"
#include "pendingtarget.h"
#include "textcodec1252.h"
#include "webescape.h"

namespace {
// The umask can only be read by setting it, so it is set to 0 and put back at once. The result is
// kept from the first call on: a mask of 022 gives 0644, and a later change of the mask is not
// noticed.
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

// A page still open here is dropped, not completed; only ClosePage puts a page in place.
kClassHTML::~kClassHTML() { DiscardPending(); }

void kClassHTML::SetDefaultTexts() { PageTitle = kDefaultTitle; }

// Brings the object back to having no page open, whatever state it was in. A filled ownPath_ means
// a file that still has to be removed, which is why ClosePage empties it once the page is
// complete. failed_ is left as it is; OpenPage resets it.
void kClassHTML::DiscardPending()
{
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
  out_.clear();
  pending_.reset();  // removes the private file
  if (!ownPath_.isEmpty())
    ::unlink(ownPath_.constData());
  ownPath_.clear();
  ownTarget_.clear();
  inPlace_ = false;
  opened_ = false;
}

namespace {
// A name for a private file in a folder of the caller's own: the owner's
// form of every temporary file, a number of this process in place of the
// random letters; false when none could be made.
int CreateOwnPrivateFile(const QString &path, QByteArray &privatePath)
{
  // Shared by all objects of the process and counted atomically, so writers in different threads
  // do not draw the same number.
  static std::atomic<quint64> next{0};
  static const char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const QFileInfo info(path);
  const QByteArray start = QFile::encodeName(info.path() + QStringLiteral("/.") + info.fileName() +
                                             OwnedTemporaryMark(QCoreApplication::applicationPid()));
  for (int attempt = 0; attempt < 64; ++attempt) {
    quint64 n = next.fetch_add(1);
    char letters[7];
    // Writes n in base 62, last digit first, always six digits long: 63 becomes "000011".
    for (int i = 5; i >= 0; --i, n /= 62)
      letters[i] = kLetters[n % 62];
    letters[6] = '\0';
    privatePath = start + letters;
    // Mode 0666 less the umask: the page's mode from the start.
    const int fd = ::open(privatePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken is worth another number. Any other error, such as a missing
    // folder, would come back each time, so it ends the search with -1.
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  return -1;
}
}  // namespace

bool kClassHTML::OpenPage(const QString &path)
{
  // A page still open is completed first. Its result is not reported here: a caller who needs it
  // calls ClosePage before opening the next page.
  if (fd_ >= 0 || pending_ || !ownPath_.isEmpty())
    ClosePage();
  failed_ = false;
  // Kept for the whole page, since ForFile needs it to choose the form for characters outside the
  // code page.
  script_ = path.endsWith(QLatin1String(".js"), Qt::CaseInsensitive);
  if (path.isEmpty())
    return opened_ = false;
  if (OwnFolder) {
    // The folder is the caller's own and is moved in whole when the run is
    // complete: a page that is new there is written in place, and removed
    // again when it cannot be completed. No other writer can be in the
    // folder, so nothing is searched for or reserved beside it.
    ownTarget_ = QFile::encodeName(path);
    // O_EXCL lets the system itself tell a new page from an existing one, with no gap between a
    // test and the creation. The branch below reads errno before it asks QFileInfo, whose own
    // system calls could change it.
    fd_ = ::open(ownTarget_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      ownPath_ = ownTarget_;
      inPlace_ = true;
    } else if (errno == EEXIST && !QFileInfo(path).isDir()) {
      // An earlier page stays as it was until this one is complete.
      fd_ = CreateOwnPrivateFile(path, ownPath_);
    }
    if (fd_ < 0) {
      // After a failed search ownPath_ still holds the last name tried, which may be a file made
      // by someone else. Emptied, it gives DiscardPending nothing to remove.
      ownPath_.clear();
      DiscardPending();
      return false;
    }
  } else if (QFileInfo(path).isDir()) {
    return opened_ = false;
  } else {
    pending_ = std::make_unique<kPendingTarget>(path, true);
    if (pending_->Path().isEmpty()) {
      DiscardPending();
      return false;
    }
    // The private file is made owner-only; the page gets the mode of any new
    // file (readable by a web server that serves the folder). It is new and
    // empty, so it is not truncated: on ext4 a truncated file is flushed to
    // disk when closed, a wait for every page.
    fd_ = ::open(QFile::encodeName(pending_->Path()).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    // The umask acts only when a file is created, and this one exists already, so the mode has to
    // be set outright.
    if (fd_ < 0 || ::fchmod(fd_, NewFileMode()) != 0) {
      DiscardPending();
      return false;
    }
  }
  // The mark goes straight into the bytes, ahead of any text. A UTF-8 file written with an empty
  // text is therefore 3 bytes long, an ANSI one 0.
  if (Encoding == 1)
    out_.append("\xEF\xBB\xBF", 3);
  opened_ = true;
  return opened_;
}

// Needs an open fd_. out_ is empty afterwards in either case, so after a failure the unwritten
// rest is gone and the page cannot be continued; the callers have to remember the failure.
bool kClassHTML::FlushOut()
{
  const char *at = out_.constData();
  qsizetype left = out_.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, at, size_t(left));
    if (n < 0 && errno == EINTR)
      continue;
    // A result of 0 counts as a failure too, or the loop could run forever without progress.
    if (n <= 0) {
      out_.clear();
      return false;
    }
    // write() may take only part of the bytes; the loop goes on with the rest.
    at += n;
    left -= n;
  }
  out_.clear();
  return true;
}

bool kClassHTML::ClosePage()
{
  // Also the case after a failed OpenPage, so true here does not mean that a page was written.
  if (fd_ < 0 && !pending_ && ownPath_.isEmpty()) {
    opened_ = false;
    return true;
  }
  // A page already marked as failed is not flushed any further; it is going to be discarded.
  bool ok = !failed_ && fd_ >= 0 && FlushOut();
  // A write error may be reported only on closing, so this result counts as well. fd_ is set to -1
  // either way, which keeps DiscardPending from closing the same number again, when it might
  // already belong to another file.
  if (fd_ >= 0 && ::close(fd_) != 0)
    ok = false;
  fd_ = -1;
  if (ok) {
    if (pending_) {
      ok = pending_->ReplaceTarget();
    } else {
      // rename() replaces the target in one step.
      ok = inPlace_ || ::rename(ownPath_.constData(), ownTarget_.constData()) == 0;
      // Without this DiscardPending would delete the finished page when it was written in place,
      // as ownPath_ is then the target itself. After a failed rename the name stays, and the
      // private file is removed.
      if (ok)
        ownPath_.clear();
    }
  }
  DiscardPending();
  return ok;
}

void kClassHTML::AppendText(const QString &text)
{
  // In ANSI the quick way is tried first and appends nothing when it fails, so the text can then
  // be converted as a whole. "ç" (U+00E7) goes in directly as byte E7; "€" (U+20AC) takes the
  // slower way.
  if (Encoding == 1)
    out_ += ForFile(text).toUtf8();
  else if (!AppendLatin1Plain(text))
    out_ += UnicodeToCp1252(ForFile(text));
}

bool kClassHTML::WriteBytes(const QString &text)
{
  AppendText(text);
  return FlushWhenLong();
}

// The size is tested after a text was appended, so a chunk can be larger than the 262144 bytes of
// kChunk. True speaks only for this call: an earlier failure is kept in failed_.
bool kClassHTML::FlushWhenLong()
{
  // A long page leaves memory in chunks; a chunk not written fails the page.
  constexpr qsizetype kChunk = 1 << 18;
  if (out_.size() < kChunk || FlushOut())
    return true;
  failed_ = true;
  return false;
}

bool kClassHTML::AppendLatin1Plain(const QString &text)
{
  // Most text is Latin-1 outside 0x80-0x9F, where the code page byte is the
  // character itself: one pass straight into the page, no temporaries.
  const qsizetype start = out_.size();
  out_.resize(start + text.size());
  // Taken after the resize, which may move the buffer.
  char *dst = out_.data() + start;
  const char16_t *src = reinterpret_cast<const char16_t *>(text.constData());
  for (qsizetype i = 0, n = text.size(); i < n; ++i) {
    const char16_t u = src[i];
    if (u >= 0x100 || (u >= 0x80 && u < 0xA0)) {
      // Takes back the characters already copied, so that out_ is as it was before the call.
      out_.truncate(start);
      return false;
    }
    dst[i] = static_cast<char>(u);
  }
  return true;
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

// An empty buffer answers false and writes nothing, not even a line end, but does not mark the
// page as failed. The buffer is kept after the write, so a second call would write the same line
// again.
bool kClassHTML::WriteBufferedLine()
{
  if (!opened_ || buffered_.isEmpty())
    return false;
  // The line end is the same byte pair in either encoding.
  AppendText(buffered_);
  out_.append("\r\n", 2);
  return FlushWhenLong();
}

bool kClassHTML::WriteTextFile(const QString &path, const QString &text)
{
  if (!OpenPage(path)) {
    // The answer of ClosePage is not passed on, because with no file open it would be true.
    ClosePage();
    return false;
  }
  if (!text.isEmpty())
    WriteBytes(text);  // a failed write marks the page failed
  return ClosePage();
}

QString kClassHTML::GetCharset() const
{
  // Browsers read the label iso-8859-1 as code page 1252, so the bytes 0x80 to 0x9F show as that
  // page's characters.
  return Encoding == 1 ? QStringLiteral("utf-8") : QStringLiteral("iso-8859-1");
}

// An empty text does not end with the line end either, so it becomes a single one.
QString kClassHTML::EnsureLineEnd(const QString &text) const
{
  return text.endsWith(sep_) ? text : text + sep_;
}

QString kClassHTML::MakePageStart()
{
  // The same for every page: made once.
  if (pageStart_.isEmpty())
    pageStart_ = QStringLiteral("<!DOCTYPE html>") + sep_ + QStringLiteral("<html lang=") +
                 WebDoubleQuote(QStringLiteral("pt-BR")) + QLatin1Char('>') + sep_;
  return pageStart_;
}

// Leaves the result in head_, which the page calls use. extraHead is markup from the caller and
// goes in unescaped, unlike the title and description.
QString kClassHTML::MakeHead(const QString &title, const QString &description,
                             const QString &stylePath, const QString &extraHead)
{
  // A title of 0 or 1 characters gives way to the default; the description below is treated the
  // same way.
  const QString t = title.size() >= 2 ? title : kDefaultTitle;
  // The lines around the title repeat from page to page of a run: made
  // again only when what they show changes.
  const QString charset = GetCharset();
  // The title is not compared, as it stands between the two kept parts and is put in on every
  // call. The charset is, because Encoding can change from one page to the next. A new input to
  // these lines must be compared here too, or an old head would be reused.
  if (headLead_.isEmpty() || headDescription_ != description || headCharset_ != charset ||
      headStyle_ != stylePath || headExtra_ != extraHead) {
    headDescription_ = description;
    headCharset_ = charset;
    headStyle_ = stylePath;
    headExtra_ = extraHead;
    const QString d = description.size() >= 2 ? description : kDefaultDescription;
    QString h = QStringLiteral("<head>") + sep_;
    h += QStringLiteral("  <meta charset=") + WebDoubleQuote(charset) + QStringLiteral("/>") + sep_;
    h += QStringLiteral("  <meta name=") + WebDoubleQuote(QStringLiteral("description")) +
         QStringLiteral(" content=") + WebDoubleQuote(d) + QStringLiteral("/>") + sep_;
    h += QStringLiteral("  <meta name=") + WebDoubleQuote(QStringLiteral("viewport")) +
         QStringLiteral(" content=") +
         WebDoubleQuote(QStringLiteral(
             "width=device-width, user-scalable=no, initial-scale=1, maximum-scale=1, minimum-scale=1")) +
         QStringLiteral("/>") + sep_;
    headLead_ = h;
    h.clear();
    if (!stylePath.isEmpty())
      h += QStringLiteral("  <link rel=") + WebDoubleQuote(QStringLiteral("stylesheet")) +
           QStringLiteral(" href=") + WebDoubleQuote(WebMakeHref(stylePath)) + QLatin1Char('>') + sep_;
    if (!extraHead.isEmpty())
      h += EnsureLineEnd(extraHead);
    h += QStringLiteral("</head>") + sep_;
    headTail_ = h;
  }
  head_ = headLead_ + QStringLiteral("  <title> ") + WebEscapeHtml(t) + QStringLiteral(" </title>") + sep_ + headTail_;
  return head_;
}

QString kClassHTML::MakeBody(const QString &content, bool wrap)
{
  // Empty content does not clear the body: the text of the last call stays and is returned.
  if (content.isEmpty())
    return body_;
  const QString c = EnsureLineEnd(content);
  body_ = wrap ? QStringLiteral("<body>") + sep_ + c + QStringLiteral("</body>") + sep_ : c;
  return body_;
}

// Puts together whatever MakeHead and MakeBody left last, with a blank line between the parts.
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

// Together with AppendEndingLine and AppendPageTail this must give the same bytes as MakePage and
// WriteBufferedLine; a change to the layout there has to be made here as well.
void kClassHTML::AppendPageHead()
{
  MakePageStart();
  AppendText(pageStart_);
  AppendText(sep_);
  AppendText(head_);
  // Does what EnsureLineEnd does in MakePage, without a copy of the head.
  if (!head_.endsWith(sep_))
    AppendText(sep_);
  AppendText(sep_);
  AppendText(QStringLiteral("<body>"));
  AppendText(sep_);
}

void kClassHTML::AppendEndingLine(const QString &text)
{
  AppendText(text);
  if (!text.endsWith(sep_))
    AppendText(sep_);
}

void kClassHTML::AppendPageTail()
{
  AppendText(QStringLiteral("</body>"));
  AppendText(sep_);
  AppendText(sep_);
  AppendText(QStringLiteral("</html>"));
  AppendText(sep_);
  // Stands for the line end that WriteBufferedLine adds after a page.
  out_.append("\r\n", 2);
}

bool kClassHTML::WriteBodyPage(const QString &content)
{
  // Goes the long way so that the body kept from an earlier MakeBody is written, as WritePage
  // would do.
  if (content.isEmpty()) {
    MakeBody(content, true);
    return WritePage();
  }
  if (!opened_)
    return false;
  AppendPageHead();
  AppendEndingLine(content);
  AppendPageTail();
  return FlushWhenLong();
}

bool kClassHTML::WriteText(const QString &text)
{
  if (!opened_)
    return false;
  if (!text.isEmpty())
    WriteBytes(text);
  // Reports a failure of any earlier chunk too, so a long middle part can stop early.
  return !failed_;
}

bool kClassHTML::WritePageInParts(const QString &before, const std::function<bool()> &middle, const QString &after)
{
  if (!opened_)
    return false;
  AppendPageHead();
  // With no text to follow, the line end is made sure of here, before middle runs; what middle
  // writes is not given one.
  if (after.isEmpty())
    AppendEndingLine(before);
  else
    AppendText(before);
  // The result can be ignored, since a failure is kept in failed_ and tested next.
  FlushWhenLong();
  if (failed_ || (middle && !middle()))
    return false;
  if (!after.isEmpty())
    AppendEndingLine(after);
  AppendPageTail();
  return FlushWhenLong() && !failed_;
}

// Writes only the start and the head; the body and the end tags are left to the caller. The empty
// description makes MakeHead use its default.
bool kClassHTML::WriteModelPageStart(const QString &stylePath, const QString &extraHead)
{
  MakePageStart();
  MakeHead(PageTitle, QString(), stylePath, extraHead);
  buffered_ = pageStart_ + sep_ + head_;
  return WriteBufferedLine();
}

// The picture refers to a map named ModelMap, so WriteMapStart has to be given that name for the
// areas to work.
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

// Escapes nothing itself, so both texts must come in escaped. The corners 10, 20, 110 and 60 give
// coords='10,20,110,60'.
QString kClassHTML::MapAreaLine(const QString &escapedTitle, const QString &escapedHref, int left, int top, int right,
                                int bottom, bool newWindow)
{
  return QStringLiteral("   <area shape='rect' coords='") + QString::number(left) + QLatin1Char(',') +
         QString::number(top) + QLatin1Char(',') + QString::number(right) + QLatin1Char(',') +
         QString::number(bottom) + QStringLiteral("'  title='") + escapedTitle + QStringLiteral("'  href='") +
         escapedHref + QLatin1Char('\'') + (newWindow ? QStringLiteral(" target='_blank'") : QString()) +
         QLatin1Char('>');
}

// Escaping comes last, so that it covers the finished href.
QString kClassHTML::MapAreaHref(const QString &href) { return WebEscapeHtml(WebMakeHref(href)); }

// Brings its own line feed, unlike the start and area lines.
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
  // The left frame's width, also used as the left edge of the right frame. The number 340 in the
  // sum below must change with it: 2560 - 340 - 7 gives the right frame 2213 pixels.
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
  // The result needs no test: if the page did not open, WritePage answers false and so does this
  // method.
  OpenPage(path);
  // With an empty title the page gets the default one, whatever PageTitle holds.
  MakeHead(QString(), QString(), QString(), extra);
  MakeBody(content, true);
  const bool written = WritePage();
  // ClosePage stands first so that it runs even when the write failed.
  return ClosePage() && written;
}
