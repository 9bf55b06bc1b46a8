/*
 * Judges the links of the repository's objects, copies the files of relative links into the site,
 * and writes a report page with counts and one row per link. After Configure and the mapping
 * setters, BeginCheck starts a run; CheckObjectLinks then hands an object's links to CheckLink,
 * which takes an anchor and a kind from MakeLinkAnchor, turns the kind into a verdict, raises a
 * counter and stores a row. The rows wait in a temporary file, or in memory when that fails, until
 * WriteReportPage reads them back. Counters, rows and the sets of copied and refused links last
 * for one run, so BeginCheck comes before the first link and WriteReportPage after the last.
 */
#include "websitelinkreport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>

#include <filesystem>

#include "adoquery.h"
#include "kclassmethodology.h"
#include "kclasswebsite.h"
#include "pendingtarget.h"
#include "webescape.h"
#include "websiteobjects.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_system.h"
#include "zodov_functions_text.h"

namespace fs = std::filesystem;

const QString kClassWebLink::TextTitle = QStringLiteral("Análise de links do website gerado");
// Start of the progress label; ShowLinkCount appends ": " and two numbers.
const QString kClassWebLink::TextLabelStart = QStringLiteral("Links aprovados");

namespace {

// One hook for the whole process, shared by all instances and empty until set. The static sits
// inside the function, so it exists by the first call.
std::function<void(const QString &)> &CopySeam()
{
  static std::function<void(const QString &)> seam;
  return seam;
}

// 1-based position of the first occurrence, 0 when absent.
int Pos(const QString &upper, const char *piece)
{
  return int(upper.indexOf(QLatin1String(piece))) + 1;
}

fs::path FsPathOf(const QString &path) { return fs::path(path.toStdString()); }

// The parts of a relative path: none may be empty, "." or "..".
bool CleanParts(const QString &rel, QStringList &parts)
{
  // Splitting keeps empty parts, so "a//b", "/a" and "a/" each yield one and are refused, as is
  // the empty text.
  parts = rel.split(QRegularExpression(QStringLiteral("[\\\\/]")));
  for (const QString &p : std::as_const(parts))
    if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String(".."))
      return false;
  return !parts.isEmpty();
}

enum class Entry { None, File, Folder, Other };

// symlink_status looks at the entry itself and does not follow a link, so a link to a regular file
// is Other, not File. An error while looking counts as None; the error_code form keeps it from
// being thrown.
Entry EntryAt(const QString &path)
{
  std::error_code ec;
  const fs::file_status s = fs::symlink_status(FsPathOf(path), ec);
  if (ec || s.type() == fs::file_type::not_found)
    return Entry::None;
  if (s.type() == fs::file_type::regular)
    return Entry::File;
  if (s.type() == fs::file_type::directory)
    return Entry::Folder;
  return Entry::Other;  // a symbolic link, a FIFO, a device, a socket
}

// Every folder from base down to the file's folder is a real folder (no
// symbolic link), and the file itself is a plain file.
bool PlainFileBelow(const QString &base, const QStringList &parts)
{
  QString at = base;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    // A base such as "/" already ends in a slash and gets no second one.
    at += (at.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + parts[i];
    const Entry e = EntryAt(at);
    // For the parts "a" and "b.pdf", "a" must be a folder and "b.pdf", being last, a file.
    if (i + 1 < parts.size() ? e != Entry::Folder : e != Entry::File)
      return false;
  }
  return true;
}

}  // namespace

kClassWebLink::kClassWebLink() = default;
kClassWebLink::~kClassWebLink() = default;

// Must run before links are checked, because CheckLink chooses its counter by the status texts
// that SetReportTexts fills in. It also sets configured_, without which WriteReportPage writes
// nothing.
bool kClassWebLink::Configure(kClassMethodology *methodology, LabelSink label, const QString &reportPath,
                              const QString &styleHref, const QString &linkSourceFolder, const QString &dataFolder)
{
  methodology_ = methodology;
  label_ = std::move(label);
  reportPath_ = reportPath;
  styleHref_ = styleHref;
  linkSource_ = linkSourceFolder;
  dataFolder_ = dataFolder;
  configured_ = true;
  return SetReportTexts();
}

// source gives the file on disk for a link, href the address the pages use for it.
// CopyRelativeFile needs both and refuses every link while one is unset.
void kClassWebLink::SetRelativeLinkMapping(LinkMapper source, LinkMapper href)
{
  source_ = std::move(source);
  href_ = std::move(href);
}

// When set, this mapping replaces the href that MakeLinkAnchor worked out for any link it does not
// refuse outright.
void kClassWebLink::SetPageHref(LinkMapper pageHref) { pageHref_ = std::move(pageHref); }

bool kClassWebLink::SetReportTexts()
{
  lineEnd_ = QStringLiteral("\n");
  summaryCaption_ = QStringLiteral("Sumário da análise de links");
  summaryHeads_ = {QStringLiteral("Tipo de avaliação"), QStringLiteral("Quantidade de links")};
  summaryRows_ = {QStringLiteral("Link aprovado"), QStringLiteral("Link com alerta"),
                  QStringLiteral("Link não aprovado")};
  detailsCaption_ = QStringLiteral("Detalhamento da análise de links");
  // The order is that of the cells in MakeDetailsRow; a column moved here must move there too.
  detailsHeads_ = {QStringLiteral("Avaliação do link"), QStringLiteral("Tipo de link"),
                   QStringLiteral("Detalhes da avaliação"), QStringLiteral("Nome do objeto"),
                   QStringLiteral("Tipo de objeto"), QStringLiteral("Especificação do link")};
  // These texts must stay equal to the ones Status returns: CheckLink compares them to choose a
  // counter, and a text that differs would be counted as not approved.
  statusOk_ = QStringLiteral("Aprovado");
  statusCheck_ = QStringLiteral("VERIFICAR");
  statusNot_ = QStringLiteral("NÃO APROVADO");
  objectTitle_ = QStringLiteral("Clique para detalhamento do objeto");
  return true;
}

bool kClassWebLink::BeginCheck(bool utf8, const QString &stylesFolderName, const QString &iconFileName)
{
  utf8_ = utf8;
  stylesFolder_ = stylesFolderName;
  iconFile_ = iconFileName;
  approved_ = warnings_ = notApproved_ = 0;
  details_.clear();
  hasDetails_ = false;
  // Replacing the pointer drops the last run's temporary file together with its rows. If the new
  // one cannot be opened, the pointer is cleared and AddDetailsRow collects the rows in details_.
  spool_ = std::make_unique<QTemporaryFile>();
  if (!spool_->open())
    spool_.reset();
  // Both sets hold for one run. A target file that already lies in the site when the run starts is
  // not in copied_, so CopyRelativeFile refuses to take it for its own copy.
  copied_.clear();
  refused_.clear();
  objectId_.clear();
  if (label_)
    label_(TextLabelStart + QStringLiteral(": 0 / 0"), QColor(128, 128, 128));
  return true;
}

// The texts for the second and third columns of a row. Verdicts without a case of their own,
// VerdictInvalid among them, get the default.
_Link_Analysis kClassWebLink::Analysis(int verdict)
{
  switch (verdict) {
    case VerdictEmail:
      return {QStringLiteral("Endereço de Email"), QStringLiteral("Link para endereço de email sempre é aprovado")};
    case VerdictWeb:
      return {QStringLiteral("Endereço Web"), QStringLiteral("Link para endereço de website sempre é aprovado")};
    case VerdictRelativeValid:
      return {QStringLiteral("Link relativo válido"),
              QStringLiteral("Link relativo para arquivo no subdiretório ZORV_Data\\Link")};
    case VerdictRelativeInvalid:
      return {QStringLiteral("Link relativo inválido"), QStringLiteral("Link relativo para arquivo não encontrado")};
    case VerdictFileValid:
      return {QStringLiteral("Arquivo válido"), QStringLiteral("Arquivo de link foi localizado e validado")};
    case VerdictFileLocalMaybe:
      return {QStringLiteral("Arquivo local?"), QStringLiteral("Link para arquivo em possível drive local (D: ou E:)")};
    case VerdictFileLocal:
      return {QStringLiteral("Arquivo local"), QStringLiteral("Link para arquivo em drive local (C:) não é recomendado")};
    case VerdictFileMissing:
      return {QStringLiteral("Arquivo não encontrado"), QStringLiteral("Arquivo especificado no link não foi encontrado")};
    default:
      return {QStringLiteral("Link inválido"), QStringLiteral("O link especificado não é válido")};
  }
}

// Folds the verdicts into the three groups that are counted. The default is the strict one, so a
// new verdict is not approved until it is listed here.
QString kClassWebLink::Status(int verdict)
{
  switch (verdict) {
    case VerdictEmail:
    case VerdictWeb:
    case VerdictRelativeValid:
    case VerdictFileValid:
      return QStringLiteral("Aprovado");
    case VerdictFileLocalMaybe:
      return QStringLiteral("VERIFICAR");
    default:
      return QStringLiteral("NÃO APROVADO");
  }
}

// Red covers "VERIFICAR" too: a warning is red in the table although ShowLinkCount adds it to the
// approved side.
bool kClassWebLink::IsRed(int verdict)
{
  return Status(verdict) != QLatin1String("Aprovado");
}

// The tests run in a fixed order and the first that matches decides. Matching is done on the
// upper-case copy, while the href is built from the trimmed text so that its letter case survives.
// Texts under three characters are invalid.
QString kClassWebLink::MakeLinkHref(const QString &link, int *kind)
{
  const auto result = [kind](int k, const QString &href) {
    // An address the pages would not link ("xhttp://...") is no valid link.
    const bool refused = (k == KindWeb || k == KindEmail) && WebMakeHref(href).isEmpty();
    if (kind)
      *kind = refused ? int(KindInvalid) : k;
    return refused ? QString() : href;
  };
  const QString t = StrTrim(link);
  const QString u = StrToUpper(t);
  if (t.size() < 3)
    return result(KindInvalid, QString());
  if (const int http = Pos(u, "HTTP")) {
    const int e = http + 3, colon = Pos(u, ":"), slashes = Pos(u, "//");
    return e < colon && colon < slashes ? result(KindWeb, t) : result(KindInvalid, QString());
  }
  if (Pos(u, "WWW") == 1)
    return Pos(u, ".") > 3 ? result(KindWeb, UrlAddHttpPrefix(t)) : result(KindInvalid, QString());
  if (const int mailto = Pos(u, "MAILTO")) {
    // For "mailto:a@b" the positions are 6 < 7 < 9: last letter, colon, at sign.
    const int e = mailto + 5, colon = Pos(u, ":"), at = Pos(u, "@");
    return e < colon && colon < at ? result(KindEmail, t) : result(KindInvalid, QString());
  }
  // A leading dot is enough for the relative kind. The text comes back as typed; MakeLinkAnchor
  // swaps it for the mapped href.
  if (Pos(u, ".") == 1)
    return result(KindRelative, t);
  // A text with a scheme of its own ("javascript:", "data:", "file:") is no
  // file and no address: the site cannot use it.
  if (!WebLinkScheme(t).isEmpty())
    return result(KindInvalid, QString());
  // A bare address, as the pages link it.
  if (const QString mail = WebsiteBareEmailHref(t); !mail.isEmpty())
    return result(KindEmail, mail);
  // Only an absolute path gets a file link; other paths are shown as text.
  return result(KindFile, WebFileHref(t));
}

// Returns finished HTML for the last cell of a row and reports the kind through the parameter. The
// result is either an anchor or, for a link that cannot be opened, its escaped text.
QString kClassWebLink::MakeLinkAnchor(const QString &link, int &kind) const
{
  const QString t = StrTrim(link);
  QString href = MakeLinkHref(t, &kind);
  QString text = t;
  QString title;
  switch (kind) {
    case KindEmail:
      title = StrToUpper(t).contains(QLatin1String("MAILTO")) ? QStringLiteral("Clique para abrir link para abrir email")
                                                               : QStringLiteral("Clique para abrir link para abrir endereço");
      break;
    case KindWeb:
      title = QStringLiteral("Clique para abrir link para endereço web");
      text = href;
      break;
    case KindRelative:
      title = QStringLiteral("Clique para abrir link para arquivo relativo");
      // The same href the object pages give the link.
      href = href_ ? href_(t) : QString();
      break;
    case KindFile:
      title = QStringLiteral("Clique para abrir link para arquivo");
      break;
    default:
      // The reader still sees which link is refused.
      kind = KindInvalid;
      return WebEscapeHtml(t);
  }
  // One href for a link wherever the site shows it.
  if (pageHref_)
    href = pageHref_(t);
  // A link whose href we refuse (a quote breaking out, a scheme we do not
  // open) is shown as text.
  const QString safe = WebMakeHref(href);
  // The kind stays as it was, so CheckLink still judges such a link: a path that gets no href is
  // nevertheless looked up as a file.
  if (safe.isEmpty())
    return WebEscapeHtml(text);
  // The attributes stand between apostrophes, which WebEscapeHtml turns into character references;
  // a link or title containing one therefore cannot end its attribute early.
  return QStringLiteral("<a href='") + WebEscapeHtml(safe) + QStringLiteral("' title='") + WebEscapeHtml(title) +
         QStringLiteral("' target='_blank'>") + WebEscapeHtml(text) + QStringLiteral("</a>");
}

// Gives 0 for a file that was found, 1 for none, 2 for one on C: and 3 for one on D: or E:.
// Existence is tested first, so "C:\a.pdf" gives 2 when the file is there and 1 when it is not.
int kClassWebLink::ClassifyFileLink(const QString &link)
{
  const QString t = StrTrim(link);
  if (!QFileInfo(t).isFile())
    return 1;
  const QString head = t.left(2);
  if (head == QLatin1String("C:"))
    return 2;
  if (head == QLatin1String("D:") || head == QLatin1String("E:"))
    return 3;
  return 0;
}

bool kClassWebLink::CopyRelativeLinkFile(const QString &link)
{
  // The page that shows the link asks first, the check after it: both get
  // the answer of the first try.
  const QString t = StrTrim(link);
  // A refusal holds until the next BeginCheck, even if the file turns up meanwhile; otherwise the
  // page could show text where the report shows a valid link.
  if (refused_.contains(t))
    return false;
  if (CopyRelativeFile(t))
    return true;
  refused_.insert(t);
  return false;
}

// Works in stages: the source must be a plain file below the link folder, the href must name a
// place below "Link/", the folders are made, and the content is written and put in place. True
// means that the target is a copy made in this run.
bool kClassWebLink::CopyRelativeFile(const QString &t)
{
  // Which texts are relative links, and where their files lie, is the
  // mapping's to say (".\x" and "./x" alike).
  if (t.size() <= 1 || !source_ || !href_ || linkSource_.isEmpty() || dataFolder_.isEmpty())
    return false;
  // The file the program opens for the link, which must lie below the link
  // folder through real folders only.
  const QString source = QDir::cleanPath(source_(t));
  // Both paths are normalized before the prefix is compared, so ".." steps are already resolved.
  // The added slash keeps "/links2/a" from passing as a file below "/links".
  const QString base = QDir::cleanPath(linkSource_);
  if (source.isEmpty() || !source.startsWith(base + QLatin1Char('/')))
    return false;
  QStringList sourceParts;
  if (!CleanParts(source.mid(base.size() + 1), sourceParts) || !PlainFileBelow(base, sourceParts))
    return false;
  // Where the pages' href leads, as a browser reads it: percent-decoded (a
  // raw "?" or "#" would end the path there, so such an href leads to no
  // copy). It must name a file below the site's Link folder, and the copy
  // goes there, so a link is valid only when its href opens the copy.
  const QString href = WebMakeHref(href_(t));
  if (href.contains(QLatin1Char('?')) || href.contains(QLatin1Char('#')))
    return false;
  // Decoding comes before the parts are tested, so "Link/%2E%2E/x" is seen to contain ".." and is
  // refused.
  const QString path = QUrl::fromPercentEncoding(href.toUtf8());
  QStringList hrefParts;
  if (!path.startsWith(QLatin1String("Link/")) || !CleanParts(path, hrefParts))
    return false;
  const QString data = QDir::cleanPath(dataFolder_);
  // With the data folder "/site", the href "Link/a%20b.pdf" leads to "/site/Link/a b.pdf".
  const QString dest = data + QLatin1Char('/') + hrefParts.join(QLatin1Char('/'));
  // Copied once per run; never over a file the run wrote otherwise.
  if (EntryAt(dest) != Entry::None)
    return copied_.contains(dest);
  QString at = data;
  QStringList made;
  // Walks the folder parts and leaves out the file name. A missing folder is made and noted; an
  // entry that is no folder empties the path, which the test after the loop takes as failure.
  for (qsizetype i = 0; i + 1 < hrefParts.size(); ++i) {
    at += QLatin1Char('/') + hrefParts[i];
    const Entry e = EntryAt(at);
    if (e == Entry::None) {
      if (!QDir().mkdir(at))
        break;
      // Prepending puts the deepest folder first. For "Link/a/b.pdf" the list becomes "Link/a",
      // "Link", the order in which they can be removed, since rmdir takes empty folders only.
      made.prepend(at);
    } else if (e != Entry::Folder) {
      at.clear();
      break;
    }
  }
  // Removes just the folders this call made, and returns false so that a failing step can end with
  // "return undo()".
  const auto undo = [&made]() {
    for (const QString &f : std::as_const(made))
      QDir().rmdir(f);
    return false;
  };
  // Looking at the target's folder again also catches a mkdir that failed partway.
  if (at.isEmpty() || EntryAt(QFileInfo(dest).path()) != Entry::Folder)
    return undo();

  // The hook runs between the first check of the source and its opening, so a test can change the
  // file at that moment.
  if (CopySeam())
    CopySeam()(source);
  QFile in(source);
  // The source is looked at once more right before it is opened, because it may have changed since
  // PlainFileBelow saw it.
  if (EntryAt(source) != Entry::File || !in.open(QIODevice::ReadOnly))
    return undo();
  {
    // The content goes to pending.Path(), not to dest. ReplaceTarget is called only once writing,
    // flushing and closing have all succeeded.
    kPendingTarget pending(dest);
    QFile out(pending.Path());
    if (pending.Path().isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return undo();
    QByteArray chunk;
    for (;;) {
      // Reads at most 1 MiB at a time, so a large file does not fill memory. An empty chunk means
      // either the end or a read error; the error test after the loop tells them apart.
      chunk = in.read(1 << 20);
      if (chunk.isEmpty())
        break;
      if (out.write(chunk) != chunk.size())
        return undo();
    }
    if (in.error() != QFileDevice::NoError || !out.flush())
      return undo();
    out.close();
    // Closing can still report a write error, so the error is read after close and before the
    // target is replaced.
    if (out.error() != QFileDevice::NoError || !pending.ReplaceTarget())
      return undo();
  }
  // A second link to the same file finds its target here and is valid without another copy.
  copied_.insert(dest);
  return true;
}

void kClassWebLink::SetCopySeamForTests(std::function<void(const QString &)> seam) { CopySeam() = std::move(seam); }

// Each link that passes the first test raises one counter, adds one row and refreshes the label.
// Empty links are left out, so they do not count in the total.
void kClassWebLink::CheckLink(const QString &objectName, const QString &objectTypeName, const QString &link)
{
  if (objectName.trimmed().isEmpty() || objectTypeName.isEmpty() || link.isEmpty())
    return;
  int kind = KindInvalid;
  // This call also fills kind, on which the switch below depends.
  QString anchor = MakeLinkAnchor(link, kind);
  int verdict = VerdictInvalid;
  switch (kind) {
    case KindEmail:
      verdict = VerdictEmail;
      break;
    case KindWeb:
      verdict = VerdictWeb;
      break;
    case KindRelative:
      // The question has an effect: a link not yet copied in this run is copied into the site
      // here.
      verdict = CopyRelativeLinkFile(link) ? VerdictRelativeValid : VerdictRelativeInvalid;
      // No file in the site: the link stays text, as on its object's page.
      if (verdict == VerdictRelativeInvalid)
        anchor = WebEscapeHtml(StrTrim(link));
      break;
    case KindFile:
      switch (ClassifyFileLink(link)) {
        case 0:
          verdict = VerdictFileValid;
          break;
        case 2:
          verdict = VerdictFileLocal;
          break;
        case 3:
          verdict = VerdictFileLocalMaybe;
          break;
        default:
          verdict = VerdictFileMissing;
          break;
      }
      break;
    default:
      break;
  }
  const QString status = Status(verdict);
  if (status == statusOk_)
    ++approved_;
  else if (status == statusCheck_)
    ++warnings_;
  else
    ++notApproved_;
  const _Link_Analysis a = Analysis(verdict);
  // The anchor is already HTML and goes in as it is; the other texts are escaped by
  // MakeDetailsRow.
  AddDetailsRow(MakeDetailsRow(status, a.LinkType, a.Details, objectName, objectTypeName, anchor, IsRed(verdict)));
  ShowLinkCount();
}

void kClassWebLink::AddDetailsRow(const QString &row)
{
  hasDetails_ = hasDetails_ || !row.isEmpty();
  if (spool_) {
    const QByteArray bytes = row.toUtf8();
    // The position before the write lets a half-written row be cut off again if the disk refuses.
    const qint64 at = spool_->pos();
    if (spool_->write(bytes) == bytes.size())
      return;
    // The disk refused: the rows so far come back into memory.
    spool_->resize(at);
    QString rows;
    // Only a complete read is kept; a partial one is discarded instead of passing for the whole
    // list.
    const bool whole = ForEachDetailsPiece([&rows](const QString &p) {
      rows += p;
      return true;
    });
    // With the pointer cleared, this row and all later ones of the run go to details_.
    spool_.reset();
    details_ = whole ? rows : QString();
  }
  details_ += row;
}

// Hands the stored rows to the callback in order, from the temporary file or from memory. False
// means that reading failed or that the callback asked to stop.
bool kClassWebLink::ForEachDetailsPiece(const std::function<bool(const QString &)> &piece) const
{
  if (spool_) {
    if (!spool_->flush() || !spool_->seek(0))
      return false;
    // Whole lines only: a piece never ends inside a character.
    constexpr qint64 kPiece = 1 << 16;
    QByteArray bytes;
    bool ok = true;
    while (ok && !spool_->atEnd()) {
      // A line over 65,536 bytes arrives in several reads. One of 70,000 bytes first gives 65,536
      // without a line break, so it is held back until the remaining 4,464 complete it.
      const QByteArray line = spool_->readLine(kPiece);
      if (line.isEmpty())
        break;
      bytes += line;
      if (bytes.size() >= kPiece && bytes.endsWith('\n')) {
        ok = piece(QString::fromUtf8(bytes));
        bytes.clear();
      }
    }
    if (ok && !bytes.isEmpty())
      ok = piece(QString::fromUtf8(bytes));
    // Returns to the end even when the callback stopped early, because AddDetailsRow writes at the
    // current position and would otherwise overwrite earlier rows.
    return spool_->seek(spool_->size()) && ok;
  }
  return details_.isEmpty() || piece(details_);
}

// Joins all rows into one text in memory; WriteReportPage avoids this by passing the pieces
// straight to the writer.
QString kClassWebLink::DetailsRows() const
{
  QString rows;
  ForEachDetailsPiece([&rows](const QString &p) {
    rows += p;
    return true;
  });
  return rows;
}

QString kClassWebLink::MakeDetailsRow(const QString &status, const QString &linkType, const QString &details,
                                      const QString &objectName, const QString &objectTypeName,
                                      const QString &anchor, bool red) const
{
  const QString shownStatus =
      red ? QStringLiteral(" <font color='red'>") + WebEscapeHtml(status) + QStringLiteral("</font>")
          : WebEscapeHtml(status);
  // objectId_ is the object CheckObjectLinks is working on. Without a page id the name is shown as
  // plain text, not as a link.
  const QString page = kClassWebsite::PageId(objectId_);
  const QString objectCell =
      page.isEmpty()
          ? QString(QStringLiteral(" <td>") + WebEscapeHtml(objectName) + QStringLiteral("</td> "))
          : QStringLiteral(" <td class='tdLink'> <a href='") + WebEscapeHtml(page + QStringLiteral(".HTML")) +
                QStringLiteral("' title='") + WebEscapeHtml(objectTitle_) + QStringLiteral("'>") +
                WebEscapeHtml(objectName) + QStringLiteral("</a>") + QStringLiteral("</td> ");
  // The row must end with the line break, since ForEachDetailsPiece cuts its pieces there.
  return QStringLiteral("    <tr> <td>") + shownStatus + QStringLiteral("</td> <td>") + WebEscapeHtml(linkType) +
         QStringLiteral("</td> <td>") + WebEscapeHtml(details) + QStringLiteral("</td>") + objectCell +
         QStringLiteral("<td>") + WebEscapeHtml(objectTypeName) + QStringLiteral("</td> <td") +
         (red ? QString() : QStringLiteral(" class='tdLink'")) + QStringLiteral(">") + anchor +
         QStringLiteral("</td> </tr>") + lineEnd_;
}

void kClassWebLink::ShowLinkCount()
{
  if (!label_)
    return;
  // With 3 approved, 1 warning and 1 not approved the label ends in "4 / 5" and is red; a single
  // link not approved keeps it red for the rest of the run.
  const int total = approved_ + warnings_ + notApproved_;
  label_(TextLabelStart + QStringLiteral(": ") + QString::number(approved_ + warnings_) + QStringLiteral(" / ") +
             QString::number(total),
         notApproved_ > 0 ? QColor(255, 0, 0) : QColor(0, 128, 0));
}

// The row must carry these six fields; the values go on as variants so that a null name or type
// can still be recognized.
void kClassWebLink::CheckObjectLinks(const kAdoQuery &row)
{
  CheckObjectLinks(row.FieldByName(QStringLiteral("ObjectID")).toString(), row.FieldByName(QStringLiteral("Name")),
                   row.FieldByName(QStringLiteral("ObjectType")), row.FieldByName(QStringLiteral("Link1")),
                   row.FieldByName(QStringLiteral("Link2")), row.FieldByName(QStringLiteral("Link3")));
}

void kClassWebLink::CheckObjectLinks(const QString &objectId, const QVariant &name, const QVariant &objectType,
                                     const QVariant &link1, const QVariant &link2, const QVariant &link3)
{
  if (name.isNull() || objectType.isNull())
    return;
  bool ok = false;
  const int type = objectType.toInt(&ok);
  if (!ok)
    return;
  // Set before any link is checked, because MakeDetailsRow reads it to link the object's name to
  // its page.
  objectId_ = objectId;
  const QString l1 = VariantToText(link1), l2 = VariantToText(link2), l3 = VariantToText(link3);
  if (l1.isEmpty() && l2.isEmpty() && l3.isEmpty())
    return;
  const QString objectName = StrNormalizeBlanks(name.toString());
  // The name lookup takes one byte, so only the low eight bits of the type are used: 257 is looked
  // up as 1. Without a methodology the number itself is shown.
  const QString typeName =
      StrNormalizeBlanks(methodology_ ? methodology_->GetObjectTypeName(std::uint8_t(type & 0xFF), false)
                                      : QString::number(type));
  for (const QString &l : {l1, l2, l3})
    CheckLink(objectName, typeName, l);
}

// Reads the counters as they stand at the call, so it gives the final figures only after the last
// link.
QString kClassWebLink::MakeSummaryTable() const
{
  const QString &e = lineEnd_;
  QString t = format_.MakeTableStart(QStringLiteral("TabLink_Summary   "));
  t += format_.MakeTableCaption(summaryCaption_);
  t += format_.MakeTableHead2(summaryHeads_[0], summaryHeads_[1]);
  t += QStringLiteral("  <tbody>") + e;
  t += format_.MakeTableRow2(summaryRows_[0], QString::number(approved_));
  t += format_.MakeTableRow2(summaryRows_[1], QString::number(warnings_));
  t += format_.MakeTableRow2(summaryRows_[2], QString::number(notApproved_));
  t += QStringLiteral("  </tbody>") + e + QStringLiteral("</table>") + e + QStringLiteral("<br>") + e +
       QStringLiteral("<br>") + e;
  return t;
}

// Start and end are separate so that WriteReportPage can stream the rows between them; they must
// stay a matching pair.
QString kClassWebLink::DetailsTableStart() const
{
  const QString &e = lineEnd_;
  QString t = format_.MakeTableStart(QStringLiteral("TabLink_Details   "));
  t += format_.MakeTableCaption(detailsCaption_);
  t += format_.MakeTableHead6(detailsHeads_[0], detailsHeads_[1], detailsHeads_[2], detailsHeads_[3],
                              detailsHeads_[4], detailsHeads_[5]);
  return t + QStringLiteral("  <tbody>") + e;
}

QString kClassWebLink::DetailsTableEnd() const
{
  const QString &e = lineEnd_;
  return QStringLiteral("  </tbody>") + e + QStringLiteral("</table>") + e + QStringLiteral("<br>") + e +
         QStringLiteral("<br>") + e;
}

// WriteReportPage and MakeDetailsTable both ask this, so a run without links gets the summary but
// no empty table.
bool kClassWebLink::HasDetailsTable() const { return approved_ + warnings_ + notApproved_ > 0 && hasDetails_; }

QString kClassWebLink::MakeDetailsTable() const
{
  if (!HasDetailsTable())
    return QString();
  return DetailsTableStart() + DetailsRows() + DetailsTableEnd();
}

QString kClassWebLink::ReportBodyStart() const
{
  const QString &e = lineEnd_;
  return e + QStringLiteral("<div class='Titlebar_Links'> ") + WebEscapeHtml(TextTitle) + QStringLiteral(" </div>") +
         e + e + MakeSummaryTable() + e;
}

QString kClassWebLink::MakeReportBody() const { return ReportBodyStart() + MakeDetailsTable(); }

// Without Configure there is no report to write, which counts as success. Otherwise the result is
// true only if opening, writing and closing all succeeded.
bool kClassWebLink::WriteReportPage()
{
  if (!configured_)
    return true;
  // The icon's address climbs one folder from the page and then enters the styles folder given to
  // BeginCheck.
  const QString icon = QStringLiteral("../") + stylesFolder_ + QLatin1Char('/') + iconFile_;
  writer_.Encoding = utf8_ ? 1 : 0;
  bool ok = writer_.OpenPage(reportPath_);
  writer_.MakeHead(TextTitle, QString(), styleHref_, format_.MakeIconLink(icon));
  // The detail rows go from their spool into the page piece by piece.
  if (HasDetailsTable())
    ok = writer_.WritePageInParts(
             ReportBodyStart() + DetailsTableStart(),
             [this] { return ForEachDetailsPiece([this](const QString &p) { return writer_.WriteText(p); }); },
             DetailsTableEnd()) &&
         ok;
  else
    ok = writer_.WritePageInParts(ReportBodyStart(), {}, QString()) && ok;
  // ClosePage stands before "&& ok" so that it runs even when an earlier step failed.
  ok = writer_.ClosePage() && ok;
  return ok;
}
