/*
 * Exercises kClassHTML, which builds pages in memory and writes them to files. The usual path is
 * OpenPage, then MakeHead and MakeBody, then WritePage, then ClosePage, which puts the finished
 * page under its name; WriteTextFile and WriteIndexPage go the whole way in one call. The tests
 * compare the exact bytes in both encodings. They also check that a failed write or rename returns
 * false, keeps an earlier page and leaves no partial file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <csignal>
#include <sys/resource.h>

#include "hostiletexts.h"
#include "kclasshtml.h"
#include "ownedtemporaries.h"
#include "webescape.h"
#include "testsupport.h"
#include "textcodec1252.h"
#include "zodov_functions_text.h"

namespace {

using zorvtext::U;

// A missing file gives a text of its own and not an empty result, so that it cannot be taken for
// an empty file.
QByteArray Bytes(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Files in a folder, private ones included: a finished write leaves only
// its target behind.
QStringList Entries(const QString &folder)
{
  // Hidden files are listed because the writer's private files begin with a dot. Folders are
  // listed as well, since one test puts a folder where the page belongs.
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::Dirs);
}

// The head expected from a writer in its ANSI default without a usable title or description. Tests
// that add lines cut the last 8 characters, which are the closing head tag with its line end, and
// put the tag back after their own lines.
const QString kHeadDefault = U(
    "<head>\n"
    "  <meta charset=\"iso-8859-1\"/>\n"
    "  <meta name=\"description\" content=\"Página web gerada pelo Software ZORV\"/>\n"
    "  <meta name=\"viewport\" content=\"width=device-width, user-scalable=no, initial-scale=1, "
    "maximum-scale=1, minimum-scale=1\"/>\n"
    "  <title> ZORV - Website de processos </title>\n"
    "</head>\n");

TEST(PageWriter, HeadRowsDefaultsAndExtraLines)
{
  kClassHTML w;
  struct Case {
    QString title, description, style, extra;
    QString expected;
  };
  const QString meta = U(
      "  <meta name=\"viewport\" content=\"width=device-width, user-scalable=no, initial-scale=1, "
      "maximum-scale=1, minimum-scale=1\"/>\n");
  // A title or description of one character is replaced by the default, while two characters are
  // enough to be used. The style link comes before the extra lines, and an extra text without a
  // line end is given one, or the closing tag would join it.
  const Case cases[] = {
      {U("X"), U("Y"), U(""), U(""), kHeadDefault},
      {U("Ab"), U("Cd"), U(""), U(""),
       U("<head>\n  <meta charset=\"iso-8859-1\"/>\n  <meta name=\"description\" content=\"Cd\"/>\n") +
           meta + U("  <title> Ab </title>\n</head>\n")},
      {U(""), U(""), U("..\\ZORV_Styles\\Style_Object.css"), U("  <x>\n"),
       kHeadDefault.left(kHeadDefault.size() - 8) +
           U("  <link rel=\"stylesheet\" href=\"..\\ZORV_Styles\\Style_Object.css\">\n  <x>\n</head>\n")},
      {U(""), U(""), U(""), U("  <x>"), kHeadDefault.left(kHeadDefault.size() - 8) + U("  <x>\n</head>\n")},
      {U("</title><script>alert(1)</script>"), U("\" onmouseover=\"alert(1)"), U(""), U(""),
       U("<head>\n  <meta charset=\"iso-8859-1\"/>\n  <meta name=\"description\" "
         "content=\"&quot; onmouseover=&quot;alert(1)\"/>\n") +
           meta + U("  <title> &lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt; </title>\n</head>\n")},
  };
  // One writer makes all the heads, so each must be built anew without anything left from the row
  // before. The returned text and the stored one have to agree.
  for (const Case &c : cases) {
    EXPECT_EQ(w.MakeHead(c.title, c.description, c.style, c.extra), c.expected);
    EXPECT_EQ(w.HeadText(), c.expected);
  }
  w.Encoding = 1;
  EXPECT_TRUE(w.MakeHead(U(""), U(""), U(""), U("")).contains(U("<meta charset=\"utf-8\"/>")));
  EXPECT_EQ(w.GetCharset(), U("utf-8"));
  // Encoding 1 means UTF-8. The unknown value 7 falls back to the ANSI charset and is not refused.
  w.Encoding = 7;
  EXPECT_EQ(w.GetCharset(), U("iso-8859-1"));
}

TEST(PageWriter, BodyWrapAndCarryOver)
{
  kClassHTML w;
  // A new writer has no earlier body to keep, so empty content gives empty text, without even the
  // body tags.
  EXPECT_EQ(w.MakeBody(U(""), true), U(""));
  EXPECT_EQ(w.MakeBody(U("a"), true), U("<body>\na\n</body>\n"));
  EXPECT_EQ(w.MakeBody(U("b\n"), true), U("<body>\nb\n</body>\n"));
  // Without wrapping, only the missing line end is added. This text becomes the last body, and the
  // next call returns it unwrapped although it asks for wrapping.
  EXPECT_EQ(w.MakeBody(U("c"), false), U("c\n"));
  // Empty content keeps the last body.
  EXPECT_EQ(w.MakeBody(U(""), true), U("c\n"));
  EXPECT_EQ(w.EnsureLineEnd(U("")), U("\n"));
}

TEST(PageWriter, PageAssemblyAndFileBytesInBothEncodings)
{
  const QString dir = zorvtest::MakeTempDir(QStringLiteral("page"));
  for (int enc : {0, 1}) {
    SCOPED_TRACE(enc);
    kClassHTML w;
    w.Encoding = static_cast<unsigned char>(enc);
    const QString path = dir + QStringLiteral("/p%1.html").arg(enc);
    ASSERT_TRUE(w.OpenPage(path));
    EXPECT_TRUE(w.IsOpen());
    w.MakeHead(U("Página"), U(""), U(""), U(""));
    w.MakeBody(U("<p>Página</p>"), true);
    // Assembles the page from the head and body made before and writes it to the private file, so
    // both must be ready by now.
    ASSERT_TRUE(w.WritePage());
    const QString page = w.PageText();
    EXPECT_TRUE(page.startsWith(U("<!DOCTYPE html>\n<html lang=\"pt-BR\">\n\n<head>\n")));
    EXPECT_TRUE(page.endsWith(U("</head>\n\n<body>\n<p>Página</p>\n</body>\n\n</html>\n")));
    // Before ClosePage only the private file exists.
    EXPECT_FALSE(QFile::exists(path));
    // Closing is what makes the page appear under its own name, so its result has to be checked
    // even when every write succeeded.
    ASSERT_TRUE(w.ClosePage());
    EXPECT_FALSE(w.IsOpen());
    const QByteArray bytes = Bytes(path);
    // The file must hold the same text as PageText, differing only in how the characters are
    // encoded.
    const QByteArray body = enc == 0 ? UnicodeToCp1252(page) : page.toUtf8();
    // UTF-8 files begin with a byte order mark and ANSI files do not. WritePage adds CR LF after
    // the line end the page already has.
    EXPECT_EQ(bytes, (enc == 1 ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + body + "\r\n");
    EXPECT_TRUE(bytes.contains(enc == 0 ? QByteArray("P\xE1gina") : QByteArray("P\xC3\xA1gina")));
    EXPECT_TRUE(bytes.contains(enc == 0 ? QByteArray("charset=\"iso-8859-1\"")
                                        : QByteArray("charset=\"utf-8\"")));
  }
  // Two names and no more: the private files of both runs are gone.
  EXPECT_EQ(Entries(dir), (QStringList{U("p0.html"), U("p1.html")}));
}

// The page written from its body in chunks has the bytes of the page
// MakeBody and WritePage make whole, in both encodings, for bodies with
// and without their last line end, characters outside the code page, a
// surrogate pair and a lone surrogate, and an empty body (the last kept).
TEST(PageWriter, BodyPageInChunksKeepsTheWholePagesBytes)
{
  const QString dir = zorvtest::MakeTempDir(QStringLiteral("bodypage"));
  // The euro sign exists in code page 1252 while the snowman and the emoji do not, so the third
  // body mixes direct and replaced characters. The next two hold half a surrogate pair, one at the
  // start and one at the end of the text.
  const QString bodies[] = {U("<p>Página</p>"), U("a\nb\n"), U("€ ☃ \U0001F600 x"),
                            QString(QChar(0xD800)) + U("y"), U("z") + QChar(0xDC00), U("")};
  // Numbers the files across both loops, so that 2 encodings, 6 bodies and 2 ways give 24 separate
  // names and no run reads the file of another.
  int n = 0;
  for (int enc : {0, 1}) {
    for (const QString &body : bodies) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(enc).arg(body).toStdString());
      QByteArray written[2];
      for (int way = 0; way < 2; ++way) {
        kClassHTML w;
        w.Encoding = static_cast<unsigned char>(enc);
        const QString path = dir + QStringLiteral("/p%1.html").arg(n++);
        ASSERT_TRUE(w.OpenPage(path));
        w.MakeHead(U("Título ☃"), U("Descrição"), U("s.css"), U("  <x>"));
        // Gives both ways an earlier body, so that the empty text in the list has something to
        // fall back on.
        w.MakeBody(U("antes"), true);
        // The first way builds the page whole in memory and then writes it. The second hands the
        // body to WriteBodyPage, which must apply the same rules for wrapping, line ends and
        // encoding.
        if (way == 0) {
          w.MakeBody(body, true);
          EXPECT_TRUE(w.WritePage());
        } else {
          EXPECT_TRUE(w.WriteBodyPage(body));
        }
        ASSERT_TRUE(w.ClosePage());
        written[way] = Bytes(path);
      }
      EXPECT_EQ(written[1], written[0]);
    }
  }
  // Without an open page there is nowhere to write, and the answer is false.
  kClassHTML closed;
  EXPECT_FALSE(closed.WriteBodyPage(U("a")));
}

TEST(PageWriter, EmptyBodyOnNewWriterLeavesAnEmptyLine)
{
  kClassHTML w;
  w.MakeHead(U(""), U(""), U(""), U(""));
  w.MakeBody(U(""), true);
  // MakePage only assembles the text, so it works on a writer that has no page open.
  ASSERT_TRUE(w.MakePage());
  // The three line ends are the blank line after the head, the line end given to the empty body,
  // and the blank line before the closing tag.
  EXPECT_EQ(w.PageText(), U("<!DOCTYPE html>\n<html lang=\"pt-BR\">\n\n") + kHeadDefault +
                              U("\n\n\n</html>\n"));
}

TEST(PageWriter, LineEndsOfWrites)
{
  const QString dir = zorvtest::MakeTempDir(QStringLiteral("lines"));
  kClassHTML w;
  EXPECT_FALSE(w.WriteLine(U("closed")));
  ASSERT_TRUE(w.OpenPage(dir + U("/s.js")));
  // An empty text writes nothing, not even a line end, and answers false although the page is
  // open.
  EXPECT_FALSE(w.WriteLine(U("")));
  EXPECT_TRUE(w.WriteLine(U("a\nb")));
  EXPECT_TRUE(w.WriteLine(U("c\n")));
  ASSERT_TRUE(w.ClosePage());
  // WriteLine adds CR LF to whatever it is given and leaves line ends inside the text alone. So
  // "c" with its own LF is followed by an empty line.
  EXPECT_EQ(Bytes(dir + U("/s.js")), QByteArray("a\nb\r\nc\n\r\n"));
  EXPECT_FALSE(w.WriteLine(U("after close")));
  // Closing again is not an error: callers may close without asking whether a page is open.
  EXPECT_TRUE(w.ClosePage());  // nothing open
}

TEST(PageWriter, ModelPageStartPictureAndMapLines)
{
  const QString dir = zorvtest::MakeTempDir(QStringLiteral("model"));
  kClassHTML w;
  ASSERT_TRUE(w.OpenPage(dir + U("/M1_Z075.HTML")));
  EXPECT_TRUE(w.WriteModelPageStart(U("..\\ZORV_Styles\\Style_Model.css"), U("")));
  EXPECT_TRUE(w.WriteModelImage(U("M1_Z075.JPG")));
  EXPECT_TRUE(w.WriteMapStart(U("ModelMap")));
  EXPECT_TRUE(w.WriteMapArea(U("Aprovar: pedido"), U("O1.HTML"), 10, 20, 110, 60, false));
  // Negative coordinates go through unchanged. The last argument decides on the target attribute,
  // which is why this link has one and the link above does not.
  EXPECT_TRUE(w.WriteMapArea(U("Site"), U("http://x.org"), -5, -7, 3, 4, true));
  EXPECT_TRUE(w.WriteMapArea(U("' onmouseover='alert(1)"), U("http://x' onmouseover='alert(1)"), 0, 0,
                             1, 1, true));
  // The javascript address is emptied but the area is still written, so the map keeps its shape
  // and title.
  EXPECT_TRUE(w.WriteMapArea(U("j"), U("javascript:alert(1)"), 0, 0, 1, 1, false));
  EXPECT_TRUE(w.WriteMapEnd());
  ASSERT_TRUE(w.ClosePage());
  const QString head = kHeadDefault.left(kHeadDefault.size() - 8) +
                       U("  <link rel=\"stylesheet\" href=\"..\\ZORV_Styles\\Style_Model.css\">\n</head>\n");
  // The head, the picture and the end of the map bring their own LF and get CR LF as well, which
  // makes an empty line. The map's start and its areas end in CR LF alone.
  const QString expected =
      U("<!DOCTYPE html>\n<html lang=\"pt-BR\">\n\n") + head + U("\r\n") +
      U("  <img src='M1_Z075.JPG' border='0' usemap='#ModelMap'>\n\r\n") +
      U("  <map id='ModelMap' name='ModelMap'>\r\n") +
      U("   <area shape='rect' coords='10,20,110,60'  title='Aprovar: pedido'  href='O1.HTML'>\r\n") +
      U("   <area shape='rect' coords='-5,-7,3,4'  title='Site'  href='http://x.org' target='_blank'>\r\n") +
      U("   <area shape='rect' coords='0,0,1,1'  title='&#39; onmouseover=&#39;alert(1)'  "
        "href='http://x%27%20onmouseover=%27alert(1)' target='_blank'>\r\n") +
      U("   <area shape='rect' coords='0,0,1,1'  title='j'  href=''>\r\n") + U("  </map>\n\r\n");
  EXPECT_EQ(Bytes(dir + U("/M1_Z075.HTML")), UnicodeToCp1252(expected));
}

// Builds the expected home page. The two blanks before the icon line are written even if there is
// no icon, so the line that follows is then indented by four and not two.
QString IndexPage(const QString &iconLine, bool scriptTree)
{
  QString extra = U("  ") + iconLine;
  if (scriptTree)
    extra += U("  <script> function op() {} </script>\n");
  extra += U("  <style>\n"
             "   .Explorer iframe {position:absolute; left:  0px; top:0px; height:99.2%; width: 340px; border:1;}\n"
             "   .Process  iframe {position:absolute; left:340px; top:0px; height:99.2%; width:2213px; border:1;}\n"
             "   @media only screen and (orientation:portrait) {body {height: 100vw; transform: rotate(90deg);} }\n"
             "  </style>\n");
  // The closing LF is the page's own and the CR LF comes from writing it as a line, as with other
  // pages.
  return U("<!DOCTYPE html>\n<html lang=\"pt-BR\">\n\n") + kHeadDefault.left(kHeadDefault.size() - 8) +
         extra + U("</head>\n\n<body>\n") +
         U("  <div class=\"Explorer\"> <iframe src=\"Explorer.html\" name=\"FRAME_EXPLORER\"> </iframe> </div>\n"
           "  <div class=\"Process\" > <iframe src=\"Welcome.html\"  name=\"FRAME_PROCESS\" > </iframe> </div>\n") +
         U("</body>\n\n</html>\n\r\n");
}

TEST(PageWriter, HomePageFramesScriptTreeAndIconLink)
{
  const QString dir = zorvtest::MakeTempDir(QStringLiteral("index"));
  const struct {
    QString icon;
    bool tree;
    QString iconLine;
  } cases[] = {
      {U(".\\ZORV_Styles\\Style_Icon.png"), true,
       U("<link rel=\"icon\" href=\".\\ZORV_Styles\\Style_Icon.png\">\n")},
      {U("abc"), false, U("<link rel=\"icon\" href=\"abc\">\n")},
      {U("ab"), false, U("")},  // the next line follows the two blanks
  };
  // Every case writes the same Index.html, so from the second one on an earlier page is being
  // replaced.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.icon.toStdString());
    kClassHTML w;
    // Opens, writes and closes in one call, so the writer needs no OpenPage before it and no
    // ClosePage after it.
    ASSERT_TRUE(w.WriteIndexPage(dir + U("/"), U("Index.html"), c.icon, U("Explorer.html"),
                                 U("FRAME_EXPLORER"), U("Welcome.html"), U("FRAME_PROCESS"), c.tree));
    EXPECT_EQ(Bytes(dir + U("/Index.html")), UnicodeToCp1252(IndexPage(c.iconLine, c.tree)));
  }
  EXPECT_EQ(Entries(dir), QStringList{U("Index.html")});
}

TEST(PageWriter, TextFilesAreWrittenAsGiven)
{
  const QString dir = zorvtest::MakeTempDir(QStringLiteral("text"));
  // The bytes are the text and nothing more: no CR LF is added, unlike in WriteLine. In UTF-8 the
  // byte order mark is there even for an empty text.
  const struct {
    int enc;
    QString text;
    QByteArray bytes;
  } cases[] = {
      {0, U(""), QByteArray()},
      {1, U(""), QByteArray("\xEF\xBB\xBF")},
      {0, U("body {a:b;}\n"), QByteArray("body {a:b;}\n")},
      {1, U("body {a:b;}\n"), QByteArray("\xEF\xBB\xBF" "body {a:b;}\n")},
      {0, U("Página"), QByteArray("P\xE1gina")},
      {1, U("Página"), QByteArray("\xEF\xBB\xBFP\xC3\xA1gina")},
  };
  int i = 0;
  for (const auto &c : cases) {
    kClassHTML w;
    w.Encoding = static_cast<unsigned char>(c.enc);
    const QString path = dir + QStringLiteral("/f%1.css").arg(i++);
    ASSERT_TRUE(w.WriteTextFile(path, c.text));
    // The file is closed before the call returns, so a true answer means it already stands under
    // its name.
    EXPECT_FALSE(w.IsOpen());
    EXPECT_EQ(Bytes(path), c.bytes);
  }
  EXPECT_EQ(Entries(dir).size(), 6);
}

// In ANSI a character outside code page 1252 never becomes "?".
TEST(PageWriter, ForeignCharactersInAnsiFiles)
{
  const QString dir = zorvtest::MakeTempDir(QStringLiteral("ansi"));
  const QString emoji = QString::fromUcs4(U"\U0001F600");
  // One character of each kind: a letter outside the code page, a surrogate pair, a line
  // separator, half a pair, and a letter the code page has.
  const QString text = U("Ω") + emoji + QChar(0x2028) + QChar(0xD800) + U("é");
  kClassHTML w;
  ASSERT_TRUE(w.WriteTextFile(dir + U("/a.html"), text));
  // A page gets decimal references: U+03A9 is 937, and the emoji's pair is joined into one
  // character, 128512. The half pair becomes U+FFFD, 65533, and é stays the single byte E9.
  EXPECT_EQ(Bytes(dir + U("/a.html")), QByteArray("&#937;&#128512;&#8232;&#65533;\xE9"));
  ASSERT_TRUE(w.WriteTextFile(dir + U("/a.js"), text));
  // Script files take escapes by UTF-16 unit, as references mean nothing in a script. The emoji is
  // therefore two escapes here and not one. The file's ending decides between the two forms.
  EXPECT_EQ(Bytes(dir + U("/a.js")), QByteArray("\\u03A9\\uD83D\\uDE00\\u2028\\uFFFD\xE9"));
  ASSERT_TRUE(w.OpenPage(dir + U("/b.html")));
  w.MakeHead(emoji + emoji, U(""), U(""), U(""));
  w.MakeBody(U("x"), true);
  ASSERT_TRUE(w.WritePage());
  ASSERT_TRUE(w.ClosePage());
  EXPECT_TRUE(Bytes(dir + U("/b.html")).contains("<title> &#128512;&#128512; </title>"));
  EXPECT_FALSE(Bytes(dir + U("/b.html")).contains('?'));
  // UTF-8 can hold all of these characters except the half pair, so only that one is still
  // replaced.
  w.Encoding = 1;
  ASSERT_TRUE(w.WriteTextFile(dir + U("/u.html"), text));
  EXPECT_EQ(Bytes(dir + U("/u.html")),
            QByteArray("\xEF\xBB\xBF") + (U("Ω") + emoji + QChar(0x2028) + QChar(0xFFFD) + U("é")).toUtf8());
}

TEST(PageWriter, BadInputGivesTheResultOrFalseAndNoPartialFile)
{
  const QString dir = zorvtest::MakeTempDir(QStringLiteral("bad"));
  // The 32 control characters include the zero character, which must not cut the text short or
  // make the write fail.
  QString controls;
  for (int c = 0; c < 32; ++c)
    controls += QChar(c);
  const QString texts[] = {
      QString(100000, QLatin1Char('x')),
      controls + U("\r\n\n\r\r"),
      QString(QChar(0xDC00)) + QChar(0xD800),
  };
  for (const QString &t : texts) {
    kClassHTML w;
    ASSERT_TRUE(w.OpenPage(dir + U("/t.html")));
    w.MakeHead(t, t, U(""), U(""));
    w.MakeBody(t, true);
    EXPECT_TRUE(w.WritePage());
    EXPECT_TRUE(w.ClosePage());
    EXPECT_GT(Bytes(dir + U("/t.html")).size(), 0);
  }
  // Each of these fails at OpenPage already, and the later calls on the same writer must then fail
  // without having a file to work on.
  const QString bad[] = {
      dir + U("/missing/p.html"),
      dir,                         // a folder
      U("/proc/zorv-page.html"),   // a folder no file can be made in
      U(""),
  };
  for (const QString &p : bad) {
    SCOPED_TRACE(p.toStdString());
    kClassHTML w;
    EXPECT_FALSE(w.OpenPage(p));
    EXPECT_FALSE(w.IsOpen());
    EXPECT_FALSE(w.WriteLine(U("x")));
    EXPECT_FALSE(w.WritePage());
    // Nothing was opened, so there is nothing to complete and closing succeeds, even after the
    // failed open.
    EXPECT_TRUE(w.ClosePage());
    EXPECT_FALSE(w.WriteTextFile(p, U("x")));
    EXPECT_FALSE(w.WriteIndexPage(p + U("/x"), U("Index.html"), U(""), U("E.html"), U("E"), U("W.html"),
                                  U("P"), false));
  }
  // The three texts were written one over the other to t.html. None of the failed attempts left
  // anything beside it.
  EXPECT_EQ(Entries(dir), QStringList{U("t.html")});
}

// The target turns into a folder while the page is written: the rename
// fails, ClosePage answers false and no private file stays behind, in a
// shared folder and in one of the caller's own.
TEST(PageWriter, FailedRenameLeavesNoPartialFile)
{
  for (const bool own : {false, true}) {
    SCOPED_TRACE(own);
    const QString dir = zorvtest::MakeTempDir(QStringLiteral("rename"));
    kClassHTML w;
    w.OwnFolder = own;
    // In its own folder the writer writes a new page in place: only one
    // that replaces an earlier page is renamed.
    if (own)
      ASSERT_TRUE(w.WriteTextFile(dir + U("/p.html"), U("earlier")));
    ASSERT_TRUE(w.OpenPage(dir + U("/p.html")));
    // The result is not asked for, because in the shared folder there is no earlier page to
    // remove.
    QFile::remove(dir + U("/p.html"));
    ASSERT_TRUE(QDir(dir).mkdir(U("p.html")));
    // The file keeps the folder from being empty, so it cannot be cleared away to make room for
    // the page.
    QFile(dir + U("/p.html/keep")).open(QIODevice::WriteOnly);
    // The write goes to the private file and succeeds. The blocked name is noticed only on
    // closing, which is why a caller cannot rely on the writes alone.
    EXPECT_TRUE(w.WriteLine(U("x")));
    EXPECT_FALSE(w.ClosePage());
    EXPECT_EQ(Entries(dir), QStringList{U("p.html")});
    EXPECT_TRUE(QFileInfo(dir + U("/p.html")).isDir());
  }
}

// In the caller's own folder a hidden file standing beside a new page, with
// a private file's form of name, is left alone and the page is written.
TEST(PageWriter, OwnFolderLeavesAStrayFileBesideThePage)
{
  const QString dir = zorvtest::MakeTempDir(QStringLiteral("taken"));
  const QString taken = U(".p.html.zorv-page");
  {
    // The inner block closes the file, so its bytes are on disk before the writer starts.
    QFile f(dir + U("/") + taken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("other") == 5);
  }
  kClassHTML w;
  w.OwnFolder = true;
  w.Encoding = 1;
  ASSERT_TRUE(w.WriteTextFile(dir + U("/p.html"), U("página")));
  EXPECT_EQ(Bytes(dir + U("/p.html")), QByteArray("\xEF\xBB\xBF") + U("página").toUtf8());
  // The stray file's content is compared as well as its name, since it could have been overwritten
  // and still be listed.
  EXPECT_EQ(Bytes(dir + U("/") + taken), QByteArray("other"));
  QStringList found = Entries(dir);
  found.sort();
  EXPECT_EQ(found, (QStringList{taken, U("p.html")}));
}

// A write that the system refuses (the process may not grow a file beyond
// a few bytes): the earlier page stays as it was, nothing else is left, in
// a shared folder and in one of the caller's own.
TEST(PageWriter, FailedWriteKeepsTheEarlierPage)
{
  for (const bool own : {false, true}) {
    SCOPED_TRACE(own);
    const QString dir = zorvtest::MakeTempDir(QStringLiteral("full"));
    const QString path = dir + U("/p.html");
    {
      // The earlier page is written before the limit is lowered and by a separate writer, so the
      // failures below have something to keep.
      kClassHTML w;
      ASSERT_TRUE(w.WriteTextFile(path, U("earlier")));
    }
    const QString big(200000, QLatin1Char('y'));
    const QString huge(600000, QLatin1Char('z'));  // beyond what the writer holds before it writes
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a file would pass the limit. Ignored, it makes the
    // write return an error, which is the case wanted here.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard one stays, so the process can raise the limit again
    // without special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The results are kept and checked after the limit is back, because the test program's own
    // output may go to a file and would run into the same limit.
    bool textWritten, pageOpened, lineWritten, pageClosed, hugeWritten, hugeClosed, newWritten, newClosed;
    {
      kClassHTML w;
      w.OwnFolder = own;
      textWritten = w.WriteTextFile(path, big);
      pageOpened = w.OpenPage(path);
      w.MakeHead(U(""), U(""), U(""), U(""));
      w.MakeBody(big, true);
      lineWritten = w.WritePage();
      pageClosed = w.ClosePage();
      w.OpenPage(path);
      // The results of the OpenPage calls around here are not kept. A failed open would also make
      // the write and the file checks come out as expected.
      hugeWritten = w.WriteText(huge);
      hugeClosed = w.ClosePage();
      // A new page that cannot be completed leaves nothing.
      w.OpenPage(dir + U("/new.html"));
      newWritten = w.WriteText(huge);
      newClosed = w.ClosePage();
    }
    // Both settings belong to the whole process and are put back before the first check that could
    // end the test.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(textWritten);
    EXPECT_TRUE(pageOpened);
    // The 200000 characters may still be held in memory when WritePage answers, so the failure may
    // come there or only on closing. What counts is that the two are not both true.
    EXPECT_FALSE(lineWritten && pageClosed);
    EXPECT_FALSE(pageClosed);
    // The 600000 characters are more than the writer holds back, so here the write itself has to
    // report the failure.
    EXPECT_FALSE(hugeWritten);
    EXPECT_FALSE(hugeClosed);
    EXPECT_FALSE(newWritten);
    EXPECT_FALSE(newClosed);
    EXPECT_EQ(Bytes(path), QByteArray("earlier"));
    EXPECT_EQ(Entries(dir), QStringList{U("p.html")});
  }
}

// What an ended writer left beside a page is removed when the page is
// written into a folder shared with others, and left alone (not even looked
// for) in a folder the caller made for itself; the page has the mode of any
// new file.
TEST(PageWriter, LeftoversOfEndedWritersOnlyOutsideTheCallersOwnFolder)
{
  QProcess gone;
  gone.start(U("true"), {});
  ASSERT_TRUE(gone.waitForStarted());
  // Read while the process is known to have started, as QProcess gives 0 once it has ended. After
  // the wait below, the number belongs to a writer that is gone.
  const qint64 pid = gone.processId();
  ASSERT_TRUE(gone.waitForFinished());
  // The name has the form of a private file: a dot, the page's name, the mark with the process id,
  // and a random-looking end.
  const QString leftover = U(".p.html") + OwnedTemporaryMark(pid) + U("a1B2c3");
  // An ordinary new file serves as the measure for the permissions, so the test does not depend on
  // the umask it runs under.
  const QString plain = zorvtest::MakeTempDir(QStringLiteral("plain")) + U("/plain.html");
  {
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // In a shared folder the leftover is removed and the page stands alone. In the caller's own
  // folder both remain, the dotted name first once they are sorted.
  const struct {
    bool ownFolder;
    QStringList after;
  } cases[] = {
      {false, {U("p.html")}},
      {true, {leftover, U("p.html")}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.ownFolder);
    const QString dir = zorvtest::MakeTempDir(QStringLiteral("own"));
    {
      QFile f(dir + U("/") + leftover);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    kClassHTML w;
    w.OwnFolder = c.ownFolder;
    ASSERT_TRUE(w.WriteTextFile(dir + U("/p.html"), U("page")));
    EXPECT_EQ(Bytes(dir + U("/p.html")), QByteArray("page"));
    // Readable as any new file is, not owner-only as the private file was.
    EXPECT_EQ(QFileInfo(dir + U("/p.html")).permissions(), QFileInfo(plain).permissions());
    QStringList found = Entries(dir);
    found.sort();
    EXPECT_EQ(found, c.after);
  }
}

}  // namespace

namespace {

// Hostile texts through the page writer's own builders, with the bytes each
// must give in an ANSI file.
TEST(PageWriter, HostileTextsThroughThePageBuilders)
{
  const QString dir = zorvtest::MakeTempDir(QStringLiteral("hostile"));
  for (const webtest::HostileText &c : webtest::HostileTexts()) {
    SCOPED_TRACE(c.in.toStdString());
    kClassHTML w;
    ASSERT_TRUE(w.OpenPage(dir + U("/h.html")));
    // WriteModelPageStart makes the head itself and takes no title, so the title is set through
    // the field.
    w.PageTitle = c.in;
    ASSERT_TRUE(w.WriteModelPageStart(U(""), U("")));
    ASSERT_TRUE(w.WriteMapStart(c.in));
    ASSERT_TRUE(w.WriteMapArea(c.in, U("a.html"), 1, 2, 3, 4, false));
    ASSERT_TRUE(w.ClosePage());
    const QByteArray bytes = Bytes(dir + U("/h.html"));
    // The expected text is converted like the file, so characters outside ASCII are compared as
    // the bytes they have there.
    const QByteArray html = UnicodeToCp1252(c.html);
    EXPECT_TRUE(bytes.contains(QByteArray("  <title> " + html + " </title>\n")));
    EXPECT_TRUE(bytes.contains(QByteArray("  <map id='" + html + "' name='" + html + "'>\r\n")));
    EXPECT_TRUE(bytes.contains(
        QByteArray("   <area shape='rect' coords='1,2,3,4'  title='" + html + "'  href='a.html'>\r\n")));
    // The page is closed by now, and MakeHead needs none: the description is checked in the text
    // and not in a file, hence without conversion.
    w.MakeHead(U("ok"), c.in, U(""), U(""));
    EXPECT_TRUE(w.HeadText().contains(U("content=\"") + WebEscapeHtml(c.in) + U("\"/>")));
  }
  const struct {
    QString href;
    QByteArray attr;
  } hrefs[] = {
      {U("http://x' onmouseover='alert(1)"), "http://x%27%20onmouseover=%27alert(1)"},
      {U("javascript:alert(1)"), ""},
      {U("M1_Z050.HTML?a=1&b=2"), "M1_Z050.HTML?a=1&amp;b=2"},
  };
  for (const auto &h : hrefs) {
    kClassHTML w;
    ASSERT_TRUE(w.OpenPage(dir + U("/m.html")));
    ASSERT_TRUE(w.WriteModelImage(h.href));
    ASSERT_TRUE(w.WriteMapArea(U("t"), h.href, 0, 0, 1, 1, true));
    ASSERT_TRUE(w.ClosePage());
    const QByteArray bytes = Bytes(dir + U("/m.html"));
    // The picture and the map area take the same address and must treat it alike, here with both
    // lines compared whole.
    EXPECT_EQ(bytes, QByteArray("  <img src='" + h.attr + "' border='0' usemap='#ModelMap'>\n\r\n" +
                                "   <area shape='rect' coords='0,0,1,1'  title='t'  href='" + h.attr +
                                "' target='_blank'>\r\n"));
  }
  // Frame names and pages of the home page are attribute values too.
  kClassHTML w;
  // The folder is given without a closing slash here and with one in the home page test above, so
  // both forms must lead to the same file.
  ASSERT_TRUE(w.WriteIndexPage(dir, U("Index.html"), U(""), U("E\".html"), U("F\"X"), U("W.html"),
                               U("P'"), false));
  const QByteArray index = Bytes(dir + U("/Index.html"));
  // A double quote is percent-encoded in the address but becomes an entity in the frame's name,
  // since the two are different kinds of attribute value.
  EXPECT_TRUE(index.contains("<iframe src=\"E%22.html\" name=\"F&quot;X\">"));
  EXPECT_TRUE(index.contains("name=\"P&#39;\" >"));
}

}  // namespace
