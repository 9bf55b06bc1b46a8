/*
 * Exercises kClassWebLink from the classifying of one link text up to the finished report page. A
 * Checker gives a test its own temporary source and data folders, sets up the class and starts a
 * check; Judge then sends one link through it and reports which counter moved and which table rows
 * were added. Accepted relative links are also copied from the source to the data folder, so
 * several tests compare file trees as well as verdicts. The last test writes a large report and
 * compares it byte for byte with a page built in one piece.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include "testsupport.h"
#include "webescape.h"
#include "websitelinkreport.h"
#include "zodov_functions_text.h"

namespace {

using zorvtext::U;

// Creates the parent folders first and returns false when the file can't be opened or is written
// short, so callers wrap it in ASSERT_TRUE. The file is closed on return, and what follows can
// read all of it.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray ReportBytes(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Lists what lies below the folder, including folders, hidden names and special files such as
// pipes, so a leftover empty folder or temporary file shows up too. Paths are relative, and sorted
// because the iterator promises no order.
QStringList Tree(const QString &folder)
{
  QStringList out;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext())
    out << QDir(folder).relativeFilePath(it.next());
  out.sort();
  return out;
}

// Runs with the process in a folder of its own, where files named like
// Windows paths ("C:x") exist: the drive rules compare the link's text.
class WorkingFolder {
 public:
  // The current directory belongs to the whole process. The old one is read before the change and
  // the destructor puts it back, even when an ASSERT leaves the test early.
  WorkingFolder() : old_(QDir::currentPath()), dir_(zorvtest::MakeTempDir("cwd")) { QDir::setCurrent(dir_); }
  ~WorkingFolder() { QDir::setCurrent(old_); }
  const QString &Path() const { return dir_; }

 private:
  QString old_, dir_;
};

// A checker over a link folder and a site data folder of its own, with
// relative links read from below the link folder and given "Link/..." hrefs.
struct Checker {
  Checker()
  {
    root = zorvtest::MakeTempDir("links");
    source = root + "/source/";
    data = root + "/site/ZORV_Data/";
    QDir().mkpath(source);
    QDir().mkpath(data);
    // The callback keeps only the latest label text and colour. It captures this, as does the
    // first mapping below, so a Checker must stay at the address where it was built and must not
    // be copied.
    check.Configure(nullptr, [this](const QString &t, const QColor &c) { label = t, colour = c; },
                    data + "@Website_Links.html", "../ZORV_Styles/Style_Object.css", source, data);
    // The first function turns a link into the local file to read, the second into the href shown
    // in the page. For .\Link\a#1.pdf, mid(2) drops the leading dot and separator, which gives
    // source + Link/a#1.pdf and the href Link/a%231.pdf.
    check.SetRelativeLinkMapping(
        // QString results, not a builder that would keep the local rest.
        [this](const QString &link) -> QString {
          QString rest = link.trimmed().mid(2);
          rest.replace('\\', '/');
          return source + rest;
        },
        [](const QString &link) -> QString {
          QString rest = link.trimmed().mid(2);
          rest.replace('\\', '/');
          return WebFileNameInHref(rest);
        });
    // Comes after the setup, so the callback is in place when the label is first sent with zero
    // counts. False selects the ANSI page.
    check.BeginCheck(false, "ZORV_Styles", "Style_Icon.png");
  }
  int Judge(const QString &link)
  {
    // Packs the three counters into one number so that a single comparison checks them all. Going
    // from 2 approved and 1 warning to 2 approved and 2 warnings gives 20200 - 20100 = 100; a
    // second counter that moved would alter the result.
    const int before = check.ApprovedCount() * 10000 + check.WarningCount() * 100 + check.NotApprovedCount();
    const qsizetype rows = check.DetailsRows().size();
    check.CheckLink("Objeto", "Atividade", link);
    // Within one check the rows grow at their end, so cutting at the old length leaves just what
    // this link added.
    last = check.DetailsRows().mid(rows);
    const int after = check.ApprovedCount() * 10000 + check.WarningCount() * 100 + check.NotApprovedCount();
    return after - before;  // 10000 approved, 100 warning, 1 not approved
  }
  QString root, source, data, label, last;
  QColor colour;
  // Declared last, so it is destroyed first, while the strings its callbacks use still exist.
  kClassWebLink check;
};

TEST(LinkCheck, ClassifierRulesInTheirOrder)
{
  WorkingFolder cwd;
  ASSERT_TRUE(WriteFile(cwd.Path() + "/a@b.txt", "x"));
  using K = kClassWebLink;
  struct Case {
    QString link;
    int kind;
    QString href;
  };
  const Case cases[] = {
      {"ab", K::KindInvalid, ""},
      {"   ", K::KindInvalid, ""},
      {" http://host/x ", K::KindWeb, "http://host/x"},
      {"HTTP:semBarras", K::KindInvalid, ""},
      // The words around the address make it no address a page can link.
      {"veja em http://host", K::KindInvalid, ""},
      {"www.zorv.com", K::KindWeb, "http://www.zorv.com"},
      {"WWW3.zorv.com", K::KindWeb, "http://WWW3.zorv.com"},
      {"WWWsemponto", K::KindInvalid, ""},
      // The HTTP test comes first: "www. ... HTTP" without a colon after it.
      {"www.site.com/HTTP", K::KindInvalid, ""},
      {"mailto:ana@x.com", K::KindEmail, "mailto:ana@x.com"},
      {"ana@mailto.com", K::KindInvalid, ""},
      {"MAILTO@x:y", K::KindInvalid, ""},
      {".\\Link\\a.pdf", K::KindRelative, ".\\Link\\a.pdf"},
      {"./Link/a.pdf", K::KindRelative, "./Link/a.pdf"},
      // Files: only an absolute path gets an href; others are shown as text.
      {"@xyz", K::KindFile, ""},
      {"C:\\docs\\a.doc", K::KindFile, "FILE:///C:\\docs\\a.doc"},
      {"\\\\servidor\\pasta\\a.doc", K::KindFile, "FILE://\\\\servidor\\pasta\\a.doc"},
      {"/srv/docs/a#1.doc", K::KindFile, "FILE:///srv/docs/a%231.doc"},
      // A name with "@" that is a file here stays a file.
      {"a@b.txt", K::KindFile, ""},
      {"ana@empresa.com", K::KindEmail, "mailto:ana@empresa.com"},
      // An address only when the text looks like one: one "@", a dot after
      // it, no path separator and no blank. Anything else is a file.
      {"/nao/existe/ana@example.com/doc.pdf", K::KindFile, "FILE:///nao/existe/ana@example.com/doc.pdf"},
      {"C:\\Users\\ana@empresa.com\\doc.pdf", K::KindFile, "FILE:///C:\\Users\\ana@empresa.com\\doc.pdf"},
      {"pasta/ana@empresa.com", K::KindFile, ""},
      {"ana@empresa", K::KindFile, ""},
      {"ana@x@empresa.com", K::KindFile, ""},
      {"ana maria@empresa.com", K::KindFile, ""},
      // A scheme the site does not open is no link at all.
      {"javascript:alert(1)", K::KindInvalid, ""},
      {"javascript:ana@empresa.com", K::KindInvalid, ""},
      {"vbscript:msgbox(1)", K::KindInvalid, ""},
      {"data:text/html,<b>x</b>", K::KindInvalid, ""},
      {"file:///etc/passwd", K::KindInvalid, ""},
      {"xhttp://host/x", K::KindInvalid, ""},
      {"xmailto:ana@empresa.com", K::KindInvalid, ""},
  };
  for (const Case &c : cases) {
    int kind = -1;
    EXPECT_EQ(K::MakeLinkHref(c.link, &kind).toStdString(), c.href.toStdString()) << c.link.toStdString();
    EXPECT_EQ(kind, c.kind) << c.link.toStdString();
  }
}

TEST(LinkCheck, NineVerdictsAndTheirCounts)
{
  WorkingFolder cwd;
  // A colon is an ordinary character in file names here, so these files really exist and the drive
  // rows of the table can reach their verdicts without any drive.
  for (const char *name : {"C:local.doc", "D:talvez.doc", "E:talvez.doc", "c:minusculo.doc"})
    ASSERT_TRUE(WriteFile(cwd.Path() + "/" + name, "x"));
  Checker k;
  ASSERT_TRUE(WriteFile(k.source + "Link/a.pdf", "pdf"));
  const QString absolute = cwd.Path() + "/c:minusculo.doc";
  struct Case {
    QString link;
    int verdict;
    int delta;
  };
  // The case of the letter matters: C:local.doc exists and still gets verdict 7, while
  // c:minusculo.doc, also present, gets 5. The D: and E: files exist too and raise a warning
  // instead.
  const Case cases[] = {
      {"ana@empresa.com", 1, 10000},
      {"http://host", 2, 10000},
      {".\\Link\\a.pdf", 3, 10000},
      {"./Link/a.pdf", 3, 10000},
      {"./Link/falta.pdf", 4, 1},
      {absolute, 5, 10000},
      {"c:minusculo.doc", 5, 10000},
      {"D:talvez.doc", 6, 100},
      {"E:talvez.doc", 6, 100},
      {"C:local.doc", 7, 1},
      {"C:\\nao\\existe.doc", 8, 1},
      {"@xyz", 8, 1},
      {"/nao/existe/ana@example.com/doc.pdf", 8, 1},
      {"C:\\Users\\ana@empresa.com\\doc.pdf", 8, 1},
      {"ab", 9, 1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(k.Judge(c.link), c.delta) << c.link.toStdString();
    // Judge returns only the counter change, which several verdicts share; the type and detail
    // texts of the expected number tell those verdicts apart.
    const _Link_Analysis a = kClassWebLink::Analysis(c.verdict);
    EXPECT_TRUE(k.last.contains(a.LinkType)) << c.link.toStdString() << " " << k.last.toStdString();
    EXPECT_TRUE(k.last.contains(a.Details)) << c.link.toStdString();
  }
  EXPECT_EQ(k.check.ApprovedCount(), 6);
  EXPECT_EQ(k.check.WarningCount(), 2);
  EXPECT_EQ(k.check.NotApprovedCount(), 7);
  EXPECT_EQ(kClassWebLink::Status(6), U("VERIFICAR"));
  EXPECT_TRUE(kClassWebLink::IsRed(6));
  EXPECT_FALSE(kClassWebLink::IsRed(5));
  EXPECT_EQ(ReportBytes(k.data + "Link/a.pdf"), QByteArray("pdf"));
}

TEST(LinkCheck, LabelCountsWarningsAsApproved)
{
  WorkingFolder cwd;
  ASSERT_TRUE(WriteFile(cwd.Path() + "/D:x.doc", "x"));
  Checker k;
  EXPECT_EQ(k.label, U("Links aprovados: 0 / 0"));
  EXPECT_EQ(k.colour, QColor(128, 128, 128));
  // Five of these are approved and D:x.doc gives a warning on each of its two calls, so 5 + 2 = 7
  // of 7 and the label stays green.
  for (const char *l : {"http://a", "http://b", "www.c.com", "d@e.com", "mailto:f@g.com", "D:x.doc", "D:x.doc"})
    k.Judge(l);
  EXPECT_EQ(k.label, U("Links aprovados: 7 / 7"));
  EXPECT_EQ(k.colour, QColor(0, 128, 0));
  k.Judge("ab");
  EXPECT_EQ(k.label, U("Links aprovados: 7 / 8"));
  EXPECT_EQ(k.colour, QColor(255, 0, 0));
  // A new check starts from zero.
  k.check.BeginCheck(true, "ZORV_Styles", "Style_Icon.png");
  EXPECT_EQ(k.label, U("Links aprovados: 0 / 0"));
  EXPECT_EQ(k.colour, QColor(128, 128, 128));
  EXPECT_TRUE(k.check.DetailsRows().isEmpty());
}

TEST(LinkCheck, ObjectRowsSkipBlankNamesAndEmptyLinks)
{
  Checker k;
  const QString id = "O{11111111-2222-3333-4444-555555555555}";
  // Each of the next four calls lacks something a row needs: a name that is not blank, a name that
  // is not null, an object type, or a link. The first three carry links that would be approved, so
  // it is the name or type that stops them.
  k.check.CheckObjectLinks(id, QString("   "), 11, "http://a", "http://b", QVariant());
  k.check.CheckObjectLinks(id, QVariant(QMetaType::fromType<QString>()), 11, "http://a", "", "");
  k.check.CheckObjectLinks(id, "Nome", QVariant(QMetaType::fromType<int>()), "http://a", "", "");
  k.check.CheckObjectLinks(id, "Nome", 11, QVariant(), "", QVariant(QMetaType::fromType<QString>()));
  EXPECT_EQ(k.check.ApprovedCount() + k.check.NotApprovedCount() + k.check.WarningCount(), 0);
  EXPECT_TRUE(k.check.DetailsRows().isEmpty());
  // Only Link3: one row; a link of blanks only is judged invalid.
  k.check.CheckObjectLinks(id, "Nome", 11, QVariant(), "", "http://c");
  EXPECT_EQ(k.check.ApprovedCount(), 1);
  k.check.CheckObjectLinks(id, "Nome", 11, "  ", "", "");
  EXPECT_EQ(k.check.NotApprovedCount(), 1);
  EXPECT_EQ(k.check.DetailsRows().count("<tr>"), 2);
}

TEST(LinkCheck, DetailsRowsAndReportPageGolden)
{
  Checker k;
  // The line break and the blanks in the name must shrink to one blank, the braces of the id
  // vanish from the page name, and the empty second link gives no row, which leaves two rows for
  // three links.
  k.check.CheckObjectLinks("O{11111111-2222-3333-4444-555555555555}", "Pedido\r\n  <b>", 11, "www.zorv.com", "",
                           "ab");
  const QString rows =
      U("    <tr> <td>Aprovado</td> <td>Endereço Web</td> <td>Link para endereço de website sempre é "
        "aprovado</td> <td class='tdLink'> <a href='O11111111-2222-3333-4444-555555555555.HTML' title='Clique "
        "para detalhamento do objeto'>Pedido &lt;b&gt;</a></td> <td>11</td> <td class='tdLink'><a "
        "href='http://www.zorv.com' title='Clique para abrir link para endereço web' "
        "target='_blank'>http://www.zorv.com</a></td> </tr>\n"
        "    <tr> <td> <font color='red'>NÃO APROVADO</font></td> <td>Link inválido</td> <td>O link "
        "especificado não é válido</td> <td class='tdLink'> <a "
        "href='O11111111-2222-3333-4444-555555555555.HTML' title='Clique para detalhamento do objeto'>Pedido "
        "&lt;b&gt;</a></td> <td>11</td> <td>ab</td> </tr>\n");
  EXPECT_EQ(k.check.DetailsRows(), rows);
  const QString body =
      U("\n<div class='Titlebar_Links'> Análise de links do website gerado </div>\n\n"
        "<table class=\"TabLink_Summary\">\n"
        "  <caption>Sumário da análise de links</caption>\n"
        "  <thead>\n    <tr> <th>Tipo de avaliação</th> <th>Quantidade de links</th> </tr>\n  </thead>\n"
        "  <tbody>\n"
        "    <tr> <td>Link aprovado</td><td>1</td> </tr>\n"
        "    <tr> <td>Link com alerta</td><td>0</td> </tr>\n"
        "    <tr> <td>Link não aprovado</td><td>1</td> </tr>\n"
        "  </tbody>\n</table>\n<br>\n<br>\n\n"
        "<table class=\"TabLink_Details\">\n"
        "  <caption>Detalhamento da análise de links</caption>\n"
        "  <thead>\n    <tr> <th>Avaliação do link</th> <th>Tipo de link</th> <th>Detalhes da avaliação</th> "
        "<th>Nome do objeto</th> <th>Tipo de objeto</th> <th>Especificação do link</th> </tr>\n  </thead>\n"
        "  <tbody>\n") +
      rows + U("  </tbody>\n</table>\n<br>\n<br>\n");
  EXPECT_EQ(k.check.MakeReportBody(), body);
  ASSERT_TRUE(k.check.WriteReportPage());
  const QByteArray page = ReportBytes(k.data + "@Website_Links.html");
  EXPECT_TRUE(page.contains("<title> An\xE1lise de links do website gerado </title>"));
  EXPECT_TRUE(page.contains("href=\"../ZORV_Styles/Style_Object.css\""));
  EXPECT_TRUE(page.contains("href=\"../ZORV_Styles/Style_Icon.png\""));
  EXPECT_TRUE(page.contains("<td>Link n\xE3o aprovado</td><td>1</td>"));
}

TEST(LinkCheck, NoLinkGivesZerosAndNoDetailsTable)
{
  Checker k;
  k.check.CheckObjectLinks("O{11111111-2222-3333-4444-555555555555}", "Nome", 11, "", "", "");
  EXPECT_EQ(k.label, U("Links aprovados: 0 / 0"));
  EXPECT_TRUE(k.check.MakeDetailsTable().isEmpty());
  ASSERT_TRUE(k.check.WriteReportPage());
  const QString page = QString::fromLatin1(ReportBytes(k.data + "@Website_Links.html"));
  EXPECT_EQ(page.count("<td>0</td>"), 3);
  EXPECT_FALSE(page.contains("TabLink_Details"));
}

TEST(LinkCheck, HostileLinksAndNamesStayText)
{
  Checker k;
  // Each argument tries to leave its place in the markup: the name through a tag, the first link
  // through the quote that ends an attribute, the others through a tag before or after an address.
  k.check.CheckObjectLinks("O{11111111-2222-3333-4444-555555555555}", "<img src=x onerror=alert(1)>", 11,
                           "http://x' onmouseover='alert(1)", "<script>@x.com", "www.a.com\"><script>");
  const QString rows = k.check.DetailsRows();
  EXPECT_FALSE(rows.contains("<script>"));
  EXPECT_FALSE(rows.contains("<img"));
  // The rows put attribute values in single quotes, so a raw quote followed by a blank would end
  // the href and start a new attribute.
  EXPECT_FALSE(rows.contains("' onmouseover"));
  EXPECT_TRUE(rows.contains("&lt;img src=x onerror=alert(1)&gt;"));
}

TEST(LinkCheck, ReportThatCannotBeWrittenFails)
{
  Checker k;
  ASSERT_TRUE(QDir().mkpath(k.data + "@Website_Links.html"));  // a folder where the page goes
  k.Judge("http://a");
  EXPECT_FALSE(k.check.WriteReportPage());
  EXPECT_TRUE(QFileInfo(k.data + "@Website_Links.html").isDir());
  EXPECT_EQ(Tree(k.data), QStringList{"@Website_Links.html"});
}

TEST(LinkCheck, RelativeLinksStayInsideTheirFolders)
{
  Checker k;
  ASSERT_TRUE(WriteFile(k.source + "Link/a.pdf", "pdf"));
  ASSERT_TRUE(WriteFile(k.root + "/segredo.txt", "secret"));
  ASSERT_TRUE(WriteFile(k.source + "Link/sub/b.pdf", "b"));
  ASSERT_TRUE(QDir().mkpath(k.source + "Link/pasta"));
  // Opening a pipe for reading waits for a writer, so a checker that opened it before looking at
  // its type would hang the test.
  ASSERT_EQ(::mkfifo((k.source + "Link/fila").toLocal8Bit().constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(k.root + "/segredo.txt", k.source + "Link/atalho.txt"));
  ASSERT_TRUE(QFile::link(k.source + "Link/sub", k.source + "Link/ponte"));
  const QStringList sourceBefore = Tree(k.source);
  // Going up with .. is refused even where the path would end at an existing file:
  // .\Link\sub\..\a.pdf names Link/a.pdf. Symbolic links are refused both as the target and as a
  // folder on the way, although ponte stays inside the source folder. A folder, an empty path part
  // and an absent file fare the same.
  const QStringList refused = {".\\Link\\..\\..\\segredo.txt",
                               ".\\..\\segredo.txt",
                               ".\\Link\\sub\\..\\a.pdf",
                               "./Link/../../segredo.txt",
                               "./Link/falta.pdf",
                               ".\\Link\\atalho.txt",
                               ".\\Link\\ponte\\b.pdf",
                               ".\\Link\\fila",
                               ".\\Link\\pasta",
                               ".\\Link\\falta.pdf",
                               ".\\Link\\\\a.pdf",
                               ".\\@Website_Links.html"};
  for (const QString &l : refused) {
    EXPECT_EQ(k.Judge(l), 1) << l.toStdString();
    EXPECT_TRUE(k.last.contains(U("Link relativo inválido"))) << l.toStdString();
    // Shown as text: no link to a file the site lacks.
    EXPECT_FALSE(k.last.contains("title='Clique para abrir link para arquivo relativo'")) << l.toStdString();
  }
  EXPECT_TRUE(Tree(k.data).isEmpty()) << Tree(k.data).join(' ').toStdString();
  EXPECT_EQ(Tree(k.source), sourceBefore);
  // The same link twice: copied once, valid both times.
  EXPECT_EQ(k.Judge(".\\Link\\sub\\b.pdf"), 10000);
  // The target exists by now, but it is the copy made by the call before, so the link still counts
  // as valid. A file put there by something else is refused in a later test.
  EXPECT_EQ(k.Judge(".\\Link\\sub\\b.pdf"), 10000);
  EXPECT_EQ(Tree(k.data), (QStringList{"Link", "Link/sub", "Link/sub/b.pdf"}));
  EXPECT_TRUE(k.last.contains("href='Link/sub/b.pdf'"));
  // Written with "/", the same link and the same copy.
  EXPECT_EQ(k.Judge("./Link/sub/b.pdf"), 10000);
  EXPECT_TRUE(k.last.contains("href='Link/sub/b.pdf'"));
  EXPECT_EQ(Tree(k.data), (QStringList{"Link", "Link/sub", "Link/sub/b.pdf"}));
}

// Relative links to files whose names hold "#", "?", "%", blanks and
// characters beyond ASCII: each is copied under its own name, judged valid,
// and its anchor's href, read as a browser reads it, names that copy; a
// link whose href a browser would cut short is never valid.
TEST(LinkCheck, RelativeLinksToAnyNameLeadToTheirOwnCopy)
{
  Checker k;
  struct Case {
    QString link, file, href;
  };
  // The percent sign itself is encoded, so por%20cento.pdf becomes por%2520cento.pdf; a browser
  // decodes once and asks for por%20cento.pdf, the true name. Left as it is, the href would ask
  // for a name with a blank. Letters beyond ASCII stay unencoded in these hrefs.
  const Case cases[] = {
      {".\\Link\\hash#nome.pdf", "Link/hash#nome.pdf", "Link/hash%23nome.pdf"},
      {".\\Link\\pergunta?.pdf", "Link/pergunta?.pdf", "Link/pergunta%3F.pdf"},
      {".\\Link\\por%20cento.pdf", "Link/por%20cento.pdf", "Link/por%2520cento.pdf"},
      {"./Link/cem%25.pdf", "Link/cem%25.pdf", "Link/cem%2525.pdf"},
      {"./Link/cem%.pdf", "Link/cem%.pdf", "Link/cem%25.pdf"},
      {U(".\\Link\\sub dir\\arq #1 50% \xC3\xA7\xF0\x9F\x98\x80.pdf"),
       U("Link/sub dir/arq #1 50% \xC3\xA7\xF0\x9F\x98\x80.pdf"),
       U("Link/sub%20dir/arq%20%231%2050%25%20\xC3\xA7\xF0\x9F\x98\x80.pdf")},
  };
  // Each file holds its own path as content, so reading a copy tells which source it came from.
  for (const Case &c : cases)
    ASSERT_TRUE(WriteFile(k.source + c.file, c.file.toUtf8()));
  for (const Case &c : cases) {
    EXPECT_EQ(k.Judge(c.link), 10000) << c.link.toStdString();
    EXPECT_TRUE(k.last.contains(U("<td>Link relativo válido</td>"))) << k.last.toStdString();
    EXPECT_TRUE(k.last.contains("<a href='" + WebEscapeHtml(c.href) + "'")) << k.last.toStdString();
    // Where that href leads in the site, and what the browser gets there.
    const QString opened = QUrl::fromPercentEncoding(c.href.toUtf8());
    EXPECT_EQ(ReportBytes(k.data + opened).toStdString(), c.file.toStdString()) << c.link.toStdString();
  }
  QStringList copied{"Link", "Link/sub dir"};
  for (const Case &c : cases)
    copied.append(c.file);
  copied.sort();
  EXPECT_EQ(Tree(k.data).join('|').toStdString(), copied.join('|').toStdString());

  // An href with a raw "#" or "?" opens another file: such a link is shown
  // as text and judged invalid, and nothing is copied for it.
  Checker raw;
  // Replaces the mapping set by the constructor with one whose href is not encoded. For
  // Link/a#1.pdf a browser would take #1.pdf as the fragment and ask for Link/a.
  raw.check.SetRelativeLinkMapping([&raw](const QString &link) -> QString { return raw.source + link.trimmed().mid(2); },
                                   [](const QString &link) { return link.trimmed().mid(2); });
  for (const char *name : {"Link/a#1.pdf", "Link/b?.pdf"}) {
    ASSERT_TRUE(WriteFile(raw.source + name, name));
    EXPECT_EQ(raw.Judge(U("./") + name), 1) << name;
    EXPECT_TRUE(raw.last.contains(U("<td>Link relativo inválido</td>"))) << raw.last.toStdString();
    EXPECT_FALSE(raw.last.contains("<a href='Link/")) << raw.last.toStdString();
  }
  EXPECT_EQ(Tree(raw.data).join('|').toStdString(), "");
}

TEST(LinkCheck, CopyNeverReplacesAFileOfTheRunNorLeavesAPart)
{
  Checker k;
  ASSERT_TRUE(WriteFile(k.source + "Link/a.pdf", "pdf"));
  ASSERT_TRUE(WriteFile(k.source + "Link/b.pdf", "bbb"));
  ASSERT_TRUE(WriteFile(k.data + "Link/a.pdf", "written by the run"));
  // The target name is taken by a file the checker did not copy, so the link is rejected and the
  // content stays.
  EXPECT_EQ(k.Judge(".\\Link\\a.pdf"), 1);
  EXPECT_EQ(ReportBytes(k.data + "Link/a.pdf"), QByteArray("written by the run"));
  // The source vanishes just before it is read.
  kClassWebLink::SetCopySeamForTests([](const QString &source) { QFile::remove(source); });
  EXPECT_EQ(k.Judge(".\\Link\\b.pdf"), 1);
  // The target folder does not exist yet in this case, and the final tree shows that Link/novo
  // must not remain after the failed copy.
  ASSERT_TRUE(WriteFile(k.source + "Link/novo/c.pdf", "c"));
  EXPECT_EQ(k.Judge(".\\Link\\novo\\c.pdf"), 1);
  // The hook is static and so shared by every kClassWebLink; left in place it would delete the
  // source files of later tests.
  kClassWebLink::SetCopySeamForTests({});
  EXPECT_EQ(Tree(k.data), (QStringList{"Link", "Link/a.pdf"}));
}

}  // namespace

namespace {
// The page kClassHTML writes with the whole report body in one piece.
QByteArray WholeReportPage(const kClassWebLink &check, const QString &path, bool utf8)
{
  kClassHTML w;
  // 1 gives UTF-8 and 0 gives ANSI. It is set before OpenPage and must match the encoding the
  // check was begun with, or the two pages differ in their bytes.
  w.Encoding = utf8 ? 1 : 0;
  if (!w.OpenPage(path))
    return QByteArray("<not opened>");
  kClassFormatHTML f;
  w.MakeHead(kClassWebLink::TextTitle, QString(), "../ZORV_Styles/Style_Object.css",
             f.MakeIconLink("../ZORV_Styles/Style_Icon.png"));
  w.MakeBody(check.MakeReportBody(), true);
  // The page is read back only after it was written and closed; the markers in angle brackets tell
  // a failed step from differing content.
  const bool ok = w.WritePage() && w.ClosePage();
  return ok ? ReportBytes(path) : QByteArray("<not written>");
}
}  // namespace

// Thousands of rows (several pieces of the rows' spool, characters of two,
// three and four bytes) give the same page as the body written whole.
TEST(LinkCheck, ManyRowsGiveTheSamePageAsTheWholeBody)
{
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ANSI");
    Checker k;
    k.check.BeginCheck(utf8, "ZORV_Styles", "Style_Icon.png");
    // Each object has one web link, and every third one an invalid link too: 3000 + 1000 = 4000
    // rows. The growing number changes the row length, which shifts where the multi-byte
    // characters fall.
    for (int i = 0; i < 3000; ++i)
      k.check.CheckObjectLinks(QStringLiteral("O{11111111-2222-3333-4444-%1}").arg(i, 12, 10, QLatin1Char('0')),
                               U("Ação № %1 \xF0\x9F\x93\x84").arg(i), 11, QStringLiteral("www.a%1.com").arg(i),
                               i % 3 == 0 ? QStringLiteral("ab%1").arg(i) : QString(), QString());
    EXPECT_EQ(k.check.ApprovedCount() + k.check.NotApprovedCount(), 4000);
    // Guards the test itself: with fewer than 262144 bytes (4 << 16) the rows might not fill
    // several pieces.
    EXPECT_GT(k.check.DetailsRows().toUtf8().size(), 4 << 16);
    ASSERT_TRUE(k.check.WriteReportPage());
    const QByteArray page = ReportBytes(k.data + "@Website_Links.html");
    // The comparison page goes to the root folder, so the data folder still holds the report alone
    // in the last check.
    EXPECT_EQ(page, WholeReportPage(k.check, k.root + "/whole.html", utf8));
    // № is not in code page 1252, so the ANSI page carries it as the reference 8470, while ç and ã
    // are single bytes.
    EXPECT_TRUE(page.contains(utf8 ? U("Ação № 2999").toUtf8() : QByteArray("A\xE7\xE3o &#8470; 2999")));
    EXPECT_EQ(Tree(k.data), QStringList{"@Website_Links.html"});
  }
}
