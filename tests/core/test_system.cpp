/*
 * Exercises the system helpers: GUID texts, web address recognition, opening links, Office version
 * codes, and the names and figures describing the machine. Link tests replace the desktop with a
 * recorder and read errors from the shared message log, so each can check both what was handed
 * over and what the user was told. Machine tests install their own sources through
 * SetMachineFacts, and the fixture withdraws them afterwards. Both replacements act outside the
 * test object and therefore have to be undone before the next test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "linkopener.h"
#include "machineidentity.h"
#include "testsupport.h"
#include "zodov_functions_system.h"

namespace {

const QString kLinkHead =
    QStringLiteral(" GERENCIAMENTO DE OBJETO \r\n \r\n Sistema não pôde abrir o link \r\n \r\n ");

QString LinkMessage(const QString &shown, const QString &cause)
{
  // The causes bring their own leading and trailing blanks, so the brackets are added here without
  // any.
  return kLinkHead + shown + QStringLiteral("\r\n\r\n (") + cause + QStringLiteral(")");
}

// Records the URLs handed to the desktop and answers with `answer`.
struct LinkRecorder {
  QList<QUrl> opened;
  bool answer = true;
  // The lambda keeps a pointer to this object, so a recorder must not be copied or moved. Being
  // declared last, the scope is built after the members it uses and is destroyed before them.
  ScopedLinkOpener scope{[this](const QUrl &u) {
    opened << u;
    return answer;
  }};
};

class Links : public ::testing::Test {
 protected:
  // The log is shared by the whole test program, so entries from an earlier test would spoil the
  // counts.
  void SetUp() override { zorvtest::MessageLog().clear(); }
  QString dir = zorvtest::MakeTempDir(QStringLiteral("links"));
  // The default permissions leave out execution, because ShellOpenLink refuses a file its owner
  // can run.
  QString MakeFile(const QString &name, QFileDevice::Permissions perms = QFileDevice::ReadOwner |
                                                                          QFileDevice::WriteOwner)
  {
    const QString path = dir + u'/' + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // Set after writing and closing, since the requested permissions may lack write access.
    QFile::setPermissions(path, perms);
    return path;
  }
};

}  // namespace

TEST(Guids, CreateTextIsUpperCaseBracedAndNew)
{
  const QRegularExpression form(
      QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"));
  // A set drops duplicates, so a size of 1000 means that no text came twice.
  QSet<QString> seen;
  for (int i = 0; i < 1000; ++i) {
    const QString g = GuidCreateText();
    ASSERT_TRUE(form.match(g).hasMatch()) << g.toStdString();
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 1000);
}

TEST(Guids, StripBracesRemovesEveryBrace)
{
  const QString g = GuidCreateText();
  // The full text has 38 characters: two braces around 32 digits and four hyphens. The 36 after
  // the first brace are the bare form.
  EXPECT_EQ(GuidStripBraces(g), g.mid(1, 36));
  EXPECT_EQ(GuidStripBraces(QStringLiteral("no braces")), QStringLiteral("no braces"));
  EXPECT_EQ(GuidStripBraces(QStringLiteral("a{b}c}{")), QStringLiteral("abc"));
}

TEST(WebAddresses, HttpPrefixIsAddedToWwwLinksOnly)
{
  struct Case { const char *in, *out; };
  // Outer white space goes in every case, with or without a prefix. The letters "www" may be in
  // either case and must be followed by more than a plain letter: "WWW3." gets the prefix, "wwwx."
  // doesn't. The spelling of the address itself is kept.
  const Case cases[] = {{"  www.zorv.com.br ", "http://www.zorv.com.br"},
                        {"\tWwW.x.org", "http://WwW.x.org"},
                        {"WWW3.x.org", "http://WWW3.x.org"},
                        {"http://www.x.org", "http://www.x.org"},
                        {" https://x.org ", "https://x.org"},
                        {"wwwx.org", "wwwx.org"},
                        {"", ""}};
  for (const Case &c : cases)
    EXPECT_EQ(UrlAddHttpPrefix(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(WebAddresses, RecognisesWwwAndHttpButNotTheSecureScheme)
{
  EXPECT_TRUE(UrlIsWebAddress(QStringLiteral(" www.x.org")));
  EXPECT_TRUE(UrlIsWebAddress(QStringLiteral("HtTp://x.org")));
  // An https link is not a web address to this function, yet ShellOpenLink opens one. Callers
  // can't use this answer to decide whether a link will open.
  EXPECT_FALSE(UrlIsWebAddress(QStringLiteral("https://x.org")));
  EXPECT_FALSE(UrlIsWebAddress(QStringLiteral("ftp://x.org")));
  EXPECT_FALSE(UrlIsWebAddress(QString()));
}

TEST_F(Links, WebLinksAndDocumentsOpenThroughTheDesktop)
{
  LinkRecorder rec;
  // The blank and the accented letters show that a path is turned into a file URL as a local name,
  // not parsed as an address.
  const QString doc = MakeFile(QStringLiteral("manual ção.pdf"));
  EXPECT_TRUE(ShellOpenLink(QStringLiteral("https://zorv.example/a?b=1"), QString()));
  EXPECT_TRUE(ShellOpenLink(QStringLiteral("mailto:ana@example.com"), QString()));
  EXPECT_TRUE(ShellOpenLink(QStringLiteral(" www.zorv.example "), QString()));
  // The second argument leaves no trace in the URL that the desktop receives, which is compared
  // below. A folder, as in the next call, is opened like a document.
  EXPECT_TRUE(ShellOpenLink(doc, QStringLiteral("--evil-flag")));
  EXPECT_TRUE(ShellOpenLink(dir, QString()));
  ASSERT_EQ(rec.opened.size(), 5);
  EXPECT_EQ(rec.opened[0], QUrl(QStringLiteral("https://zorv.example/a?b=1")));
  EXPECT_EQ(rec.opened[2], QUrl(QStringLiteral("http://www.zorv.example")));
  EXPECT_EQ(rec.opened[3], QUrl::fromLocalFile(doc));
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
}

TEST_F(Links, AnAddressNothingOpensIsToldForTheCommandInPlainWords)
{
  LinkRecorder rec;
  rec.answer = false;
  struct Case {
    QString link, title, shown;
  };
  // The message shows a readable form of the link: a mail address loses its scheme and everything
  // from the question mark on, and percent codes such as %20 become characters again.
  const Case cases[] = {
      {QStringLiteral("mailto:suporte@zorv.example?Subject=Suporte%20ZORV&Body=1.%20Nome%0D%0A"),
       QStringLiteral("PEDIR SUPORTE"), QStringLiteral("suporte@zorv.example")},
      {QStringLiteral("https://www.zorv.example/download/Material%20de%20treinamento.pdf"),
       QStringLiteral("MATERIAL DE TREINAMENTO"),
       QStringLiteral("https://www.zorv.example/download/Material de treinamento.pdf")}};
  for (const Case &c : cases) {
    zorvtest::MessageLog().clear();
    EXPECT_FALSE(ShellOpenAddress(c.link, c.title));
    ASSERT_EQ(zorvtest::MessageLog().size(), 1);
    EXPECT_EQ(zorvtest::MessageLog()[0].kind, MsgKind::Error);
    EXPECT_EQ(zorvtest::MessageLog()[0].text,
              u' ' + c.title + QStringLiteral(" \r\n \r\n Sistema não pôde abrir o endereço \r\n \r\n ") + c.shown +
                  QStringLiteral("\r\n\r\n ( Nenhum programa deste sistema abre este endereço )"));
  }
  // The recorder isn't cleared between cases, so two entries mean that each link was really
  // offered to the desktop before the error was told.
  EXPECT_EQ(rec.opened.size(), 2);
  // Opened: nothing is said.
  rec.answer = true;
  zorvtest::MessageLog().clear();
  EXPECT_TRUE(ShellOpenAddress(cases[0].link, cases[0].title));
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
}

TEST_F(Links, FailuresAreReportedWithTheirCause)
{
  LinkRecorder rec;
  // Refused for its execute permission; the name has no extension.
  const QString program = MakeFile(QStringLiteral("tool"), QFileDevice::ReadOwner |
                                                               QFileDevice::ExeOwner);
  // This one has no execute permission, so the refusal comes from its name.
  const QString script = MakeFile(QStringLiteral("run.desktop"));
  const QString missing = dir + QStringLiteral("/missing.doc");
  const QString noFolder = dir + QStringLiteral("/nofolder/missing.doc");
  struct Case { QString link; QString cause; };
  const QString notFound = QStringLiteral(" O arquivo especificado não foi encontrado ");
  const QString denied = QStringLiteral(" O sistema operacional não permitiu acessar o arquivo ");
  // A missing file in an existing folder and a missing folder give different causes. An empty link
  // counts as a file not found. Schemes outside the accepted ones are denied, and writing the
  // program's path as a file URL doesn't get round the check on programs.
  const Case cases[] = {
      {missing, notFound},
      {QString(), notFound},
      {noFolder, QStringLiteral(" O diretório especificado não foi encontrado ")},
      {program, denied},
      {script, denied},
      {QStringLiteral("javascript:alert(1)"), denied},
      {QStringLiteral("smb://server/share"), denied},
      {QStringLiteral("file://") + program, denied}};
  for (const Case &c : cases) {
    zorvtest::MessageLog().clear();
    EXPECT_FALSE(ShellOpenLink(c.link, QString())) << c.link.toStdString();
    ASSERT_EQ(zorvtest::MessageLog().size(), 1);
    EXPECT_EQ(zorvtest::MessageLog()[0].kind, MsgKind::Error);
    // Temporary paths differ in length between machines, so the expected form is computed: beyond
    // 60 characters the first 60 are dropped and dots stand in for them.
    const QString shown = c.link.size() > 60 ? "..." + c.link.mid(60) : c.link;
    EXPECT_EQ(zorvtest::MessageLog()[0].text, LinkMessage(shown, c.cause)) << c.link.toStdString();
  }
  // Every case was stopped before the desktop was asked, even though the recorder would have
  // agreed.
  EXPECT_TRUE(rec.opened.isEmpty());
}

TEST_F(Links, DesktopRefusalIsAFailure)
{
  LinkRecorder rec;
  rec.answer = false;
  const QString doc = MakeFile(QStringLiteral("notes.xyz"));
  EXPECT_FALSE(ShellOpenLink(QStringLiteral("http://x.org"), QString()));
  EXPECT_FALSE(ShellOpenLink(doc, QString()));
  ASSERT_EQ(zorvtest::MessageLog().size(), 2);
  // Index 1 is the document; index 0 belongs to the web link refused just before it.
  EXPECT_EQ(zorvtest::MessageLog()[1].text,
            LinkMessage(doc.size() > 60 ? "..." + doc.mid(60) : doc,
                        QStringLiteral(" Não há aplicação associada à extensão do arquivo ")));
}

TEST_F(Links, LongLinksAreShownByTheirTail)
{
  LinkRecorder rec;
  rec.answer = false;
  // 7 + 53 + 10 = 70 characters. Dropping the first 60 leaves exactly the ten digits.
  const QString seventy = QStringLiteral("http://") + QString(53, u'a') + QStringLiteral("0123456789");
  ASSERT_EQ(seventy.size(), 70);
  // 7 + 53 = 60, the longest link that is still shown whole.
  const QString sixty = QStringLiteral("http://") + QString(53, u'b');
  ASSERT_EQ(sixty.size(), 60);
  ShellOpenLink(seventy, QString());
  ShellOpenLink(sixty, QString());
  ASSERT_EQ(zorvtest::MessageLog().size(), 2);
  const QString cause = QStringLiteral(" Não há aplicação associada à extensão do arquivo ");
  EXPECT_EQ(zorvtest::MessageLog()[0].text, LinkMessage(QStringLiteral("...0123456789"), cause));
  EXPECT_EQ(zorvtest::MessageLog()[1].text, LinkMessage(sixty, cause));
}

TEST(OfficeVersions, FirstTwoCharactersGiveTheCode)
{
  struct Case { const char *text; int code; };
  // Two characters are compared, so "9.0" is known by "9." while a lone "9" is too short and gives
  // -1. Nothing is trimmed: " 16.0" begins with a blank and is unknown. Versions 12 and 13 share
  // code 5.
  const Case cases[] = {{"16.0", 8}, {"12.0", 5}, {"13.0", 5}, {"9.0", 2}, {"8.5", 1},
                        {"10.1", 3}, {"11", 4},   {"14.0", 6}, {"15.0", 7}, {"17.0", 9},
                        {"7.0", -1}, {"9", -1},   {"", -1},    {"Office", -1}, {" 16.0", -1}};
  for (const Case &c : cases)
    EXPECT_EQ(SysParseOfficeVersion(QString::fromLatin1(c.text)), c.code) << c.text;
  EXPECT_EQ(SysGetWindowsVersion(), 9);
}

class Machine : public ::testing::Test {
 protected:
  // The facts outlive the test object. An empty set brings back the real system's answers, which
  // SystemAnswersWithoutStandIns relies on.
  void TearDown() override { SetMachineFacts({}); }
};

TEST_F(Machine, NamesAreCutTo60Characters)
{
  MachineFacts facts;
  facts.hostName = [] { return QString(70, u'h'); };
  facts.userName = [] { return QStringLiteral("ana"); };
  SetMachineFacts(facts);
  QString host, user;
  EXPECT_TRUE(SysGetComputerName(host));
  EXPECT_EQ(host, QString(60, u'h'));
  EXPECT_TRUE(SysGetUserName(user));
  EXPECT_EQ(user, QStringLiteral("ana"));
}

TEST_F(Machine, UnknownNamesGiveTheirFallBacks)
{
  // Each getter reports failure and still fills its output with a replacement text, so a caller
  // that ignores the result gets something to show. Memory text without the known entries gives
  // -1.
  MachineFacts facts;
  facts.hostName = [] { return QString(); };
  facts.userName = [] { return QString(); };
  facts.machineId = [] { return QByteArray(); };
  facts.memInfo = [] { return QByteArray("garbage"); };
  SetMachineFacts(facts);
  QString host, user, hw;
  EXPECT_FALSE(SysGetComputerName(host));
  EXPECT_EQ(host, QStringLiteral("System"));
  EXPECT_FALSE(SysGetUserName(user));
  EXPECT_EQ(user, QStringLiteral("System user"));
  EXPECT_FALSE(SysGetHwProfileGuid(hw));
  EXPECT_EQ(hw, QStringLiteral("ND"));
  EXPECT_EQ(SysGetFreePageFileKb(), -1);
}

TEST_F(Machine, HardwareProfileIsAHashOfTheMachineIdNeverTheIdItself)
{
  // The trailing newline imitates the content of /etc/machine-id.
  const QByteArray id("4c4c4544003957108052b4c04f384833\n");
  MachineFacts facts;
  facts.machineId = [id] { return id; };
  SetMachineFacts(facts);
  QString a, b;
  ASSERT_TRUE(SysGetHwProfileGuid(a));
  ASSERT_TRUE(SysGetHwProfileGuid(b));
  EXPECT_EQ(a, b);  // stable for the machine
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"))
                  .match(a)
                  .hasMatch());
  const QString bare = GuidStripBraces(a).remove(u'-');
  // Slides a window of eight digits over the id in steps of four, from 0 to 24, and expects none
  // of the seven pieces in the result. Hyphens and braces were removed first because they could
  // hide a match.
  for (int i = 0; i + 8 <= 32; i += 4)
    EXPECT_FALSE(bare.contains(QString::fromLatin1(id.mid(i, 8)), Qt::CaseInsensitive));

  // Differs from the first id in its last digit, 4 instead of 3, which must be enough to change
  // the result.
  facts.machineId = [] { return QByteArray("4c4c4544003957108052b4c04f384834"); };
  SetMachineFacts(facts);
  ASSERT_TRUE(SysGetHwProfileGuid(b));
  EXPECT_NE(a, b);

  // systemd writes this word before a real id exists. Hashing it would give many machines the same
  // profile, so it counts as having no id.
  facts.machineId = [] { return QByteArray("uninitialized\n"); };
  SetMachineFacts(facts);
  EXPECT_FALSE(SysGetHwProfileGuid(b));
  EXPECT_EQ(b, QStringLiteral("ND"));
}

// The machine's part of temporaries' names: the same for one machine id
// whatever its host name, another for another id; the host name's where there
// is no id; none when there is neither. Never the id itself.
TEST_F(Machine, TemporariesNameTheMachineByItsIdElseByItsHostName)
{
  // The first two rows differ in letter case, newline and host name and must still agree. The
  // third changes one digit of the id. The fourth and fifth have no usable id, so their different
  // host names decide.
  const struct Case {
    const char *id;
    const char *host;
  } cases[] = {{"4c4c4544003957108052b4c04f384833\n", "estacao"}, {"4C4C4544003957108052B4C04F384833", "outra"},
               {"4c4c4544003957108052b4c04f384834", "estacao"}, {"", "estacao"},
               {"uninitialized\n", "outra"},                   {"", ""}};
  QStringList marks;
  for (const Case &c : cases) {
    MachineFacts facts;
    const QByteArray id(c.id);
    const QString host = QString::fromLatin1(c.host);
    // The lambdas hold copies, because the facts stay installed after this pass of the loop has
    // ended.
    facts.machineId = [id] { return id; };
    facts.hostName = [host] { return host; };
    SetMachineFacts(facts);
    // A value the pattern below doesn't accept, so the mark must be overwritten even when the
    // function returns false.
    QString mark = QStringLiteral("?");
    // In this table the row without a host name is also the one without an id, so the host alone
    // predicts the result.
    EXPECT_EQ(MachineTemporaryMark(&mark), !host.isEmpty()) << c.id << c.host;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9a-f]{8})?$")).match(mark).hasMatch()) << mark.toStdString();
    EXPECT_FALSE(id.size() >= 8 && !mark.isEmpty() && id.toLower().contains(mark.toLatin1()));
    marks << mark;
  }
  EXPECT_EQ(marks[0], marks[1]);
  EXPECT_NE(marks[0], marks[2]);
  EXPECT_NE(marks[0], marks[3]);
  EXPECT_NE(marks[3], marks[4]);
  EXPECT_EQ(marks[5], QString());
}

TEST_F(Machine, SystemAnswersWithoutStandIns)
{
  QString host, user, hw;
  EXPECT_TRUE(SysGetComputerName(host));
  EXPECT_FALSE(host.isEmpty());
  EXPECT_TRUE(SysGetUserName(user));
  EXPECT_FALSE(user.isEmpty());
  // A machine may have no readable id, so both outcomes are allowed: a hash that doesn't contain
  // the id, or the replacement text.
  if (SysGetHwProfileGuid(hw)) {
    QFile f(QStringLiteral("/etc/machine-id"));
    if (f.open(QIODevice::ReadOnly)) {
      EXPECT_FALSE(hw.contains(QString::fromLatin1(f.readAll().trimmed()), Qt::CaseInsensitive));
    }
  } else {
    EXPECT_EQ(hw, QStringLiteral("ND"));
  }
  EXPECT_GT(SysGetFreePageFileKb(), 0);
}

TEST_F(Machine, FreePageFileIsAvailableMemoryPlusFreeSwap)
{
  MachineFacts facts;
  facts.memInfo = [] {
    return QByteArray("MemTotal: 1000 kB\nMemFree: 10 kB\nMemAvailable:     500 kB\n"
                      "SwapTotal: 300 kB\nSwapFree:   200 kB\n");
  };
  SetMachineFacts(facts);
  // 500 + 200 = 700. MemFree and the totals are in the text to show that they aren't added.
  EXPECT_EQ(SysGetFreePageFileKb(), 700);
  facts.memInfo = [] { return QByteArray("MemAvailable: 99999999999 kB\n"); };
  SetMachineFacts(facts);
  // The sum is larger than an int holds, so it stops at the maximum instead of wrapping. The
  // absent SwapFree entry doesn't make the answer fail.
  EXPECT_EQ(SysGetFreePageFileKb(), 2147483647);
}
