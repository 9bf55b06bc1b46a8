/*
 * Exercises the connection class without its dialog: presets per type code, the connection texts
 * built from its fields, and the settings section it reads and writes. SetConnectionType comes
 * first, since it sets the name, kind, provider and timeout that the later calls build on; the
 * test then fills in fields and calls BuildConnectionString, ReadSettings or Connect.
 * ConnectWithSettings takes all values at once and stores them when the connection succeeds. A
 * refusal is judged by the return value, by the reason in Status and by a settings file that stays
 * as it was, which is why the fixture forgets stored settings around each test.
 */
#include <gtest/gtest.h>

#include "kclassencryptation.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "adoquery.h"
#include "kclassadonative.h"
#include "repotestutil.h"

namespace {

class AdoNativeTest : public testing::Test {
 protected:
  void SetUp() override
  {
    repotest::ForgetStoredSettings();
    zorvtest::MessageLog().clear();
  }
  void TearDown() override { repotest::ForgetStoredSettings(); }
  kAdoConnection connection;
};

// Builds a complete section with plain, unenciphered values, of which only server and port vary.
// The user ID stands under "<<<Password..>>" and the password under "<<<Username..>>", which is
// how ReadSettings takes them.
QByteArray Section(const char *name, const QByteArray &server, const QByteArray &port)
{
  return QByteArray("[") + name + "]\r\n<<<Provider..>>=P\r\n<<<Password..>>=user\r\n<<<Username..>>=secret\r\n"
         "<<<Server....>>=" + server + "\r\n<<<Database..>>=db\r\n<<<PortNumber>>=" + port + "\r\n";
}

// A port on 127.0.0.1 on which nothing listens.
int ClosedPort()
{
  // The port in addr stays 0, so bind lets the system pick a free one and getsockname reads back
  // which. listen is never called, and the socket is closed before the number is returned in host
  // byte order.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
  getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace

TEST_F(AdoNativeTest, TypeTable)
{
  struct Case {
    unsigned char code;
    const char *name;
    unsigned char kind;
    const char *provider;
    int timeout;
  };
  // Codes 11 and 21 share kind 10 and differ in name only; for the others the kind is the code
  // less one. SQL-Server alone has a timeout, 20; the rest have 0.
  for (const Case c : {Case{11, "MS-Access Vuvorezu", 10, "Microsoft.Jet.OLEDB.4.0", 0},
                       Case{21, "MS-Access Local", 10, "Microsoft.Jet.OLEDB.4.0", 0},
                       Case{31, "SQL-Server", 30, "SQLOLEDB", 20}, Case{41, "Oracle", 40, "OraOLEDB.Oracle", 0},
                       Case{51, "MySQL", 50, "MSDASQL", 0}}) {
    kClassAdoNative ado;
    ASSERT_TRUE(ado.SetConnectionType(&connection, c.code));
    EXPECT_EQ(ado.RdbmsName, QLatin1String(c.name));
    EXPECT_EQ(ado.Kind, c.kind);
    EXPECT_EQ(ado.Provider, QLatin1String(c.provider));
    EXPECT_EQ(ado.Timeout, c.timeout);
    // The initial port and database are the same for all five codes, while server, user and
    // password start empty.
    EXPECT_EQ(ado.Port, 33687);
    EXPECT_EQ(ado.Database, QStringLiteral("Qd52#rkT41nYb1986"));
    EXPECT_TRUE(ado.Server.isEmpty() && ado.UserId.isEmpty() && ado.Password.isEmpty());
  }
  // Checked before the invalid code is tried, so the single message counted below can only come
  // from that code.
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  kClassAdoNative ado;
  EXPECT_FALSE(ado.SetConnectionType(&connection, 12));
  EXPECT_EQ(ado.RdbmsName, QStringLiteral("Unknown RDBMS"));
  EXPECT_EQ(ado.Kind, 255);
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().first().text, QStringLiteral("Invalid OLE DB Type"));
}

TEST_F(AdoNativeTest, ConnectionTexts)
{
  kClassAdoNative ado;
  ado.SetConnectionType(&connection, 31);
  ado.Server = QStringLiteral("srv01");
  ado.UserId = QStringLiteral("zorv");
  ado.Password = QStringLiteral("pw");
  ado.Database = QStringLiteral("ZORV");
  ASSERT_TRUE(ado.BuildConnectionString());
  EXPECT_EQ(ado.ConnectionString,
            QStringLiteral("Driver={FreeTDS};Server=srv01;UID=zorv;PWD=pw;Database=ZORV;Connect Timeout=20;ClientCharset=UTF-8;"));

  // The same object moves on to another type, so the 20 seconds of SQL-Server must not linger:
  // with timeout 0 the Oracle text has no Timeout attribute at all.
  ado.SetConnectionType(&connection, 41);
  ado.Server = QStringLiteral("ora.example");
  ado.Database = QStringLiteral("ZORVSVC");
  ado.UserId = QStringLiteral("zorv");
  ado.Password = QStringLiteral("pw");
  ado.Port = 1521;
  EXPECT_EQ(ado.BuildOracleDescriptor(),
            QStringLiteral("(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=ora.example)(PORT=1521))(CONNECT_DATA=(SERVICE_NAME=ZORVSVC)))"));
  ASSERT_TRUE(ado.BuildConnectionString());
  // The descriptor is full of equals signs and parentheses, so it stands in braces as one DBQ
  // value.
  EXPECT_EQ(ado.ConnectionString, QStringLiteral("Driver={Oracle};DBQ={") + ado.BuildOracleDescriptor() +
                                      QStringLiteral("};UID=zorv;PWD=pw;CacheType=File;"));
  EXPECT_FALSE(ado.ConnectionString.contains(QStringLiteral("Timeout")));

  ado.SetConnectionType(&connection, 51);
  ado.Server = QStringLiteral("db.local");
  ado.UserId = QStringLiteral("u");
  ado.Password = QStringLiteral("p");
  ado.Database = QStringLiteral("zorv");
  ado.Port = 3306;
  ASSERT_TRUE(ado.BuildConnectionString());
  EXPECT_EQ(ado.ConnectionString, QStringLiteral("Driver={MySQL ODBC 8.0 Unicode Driver};Provider=MSDASQL;Server=db.local;"
                                                 "User=u;Password=p;Database=zorv;Port=3306;Option=3;"));

  kClassAdoNative unknown;
  unknown.Kind = 255;
  unknown.ConnectionString = QStringLiteral("as it was");
  // An unknown kind gives false and leaves the earlier text in place instead of a half-built one.
  EXPECT_FALSE(unknown.BuildConnectionString());
  EXPECT_EQ(unknown.ConnectionString, QStringLiteral("as it was"));
}

TEST_F(AdoNativeTest, TypedValuesCannotAddAttributes)
{
  kClassAdoNative ado;
  ado.SetConnectionType(&connection, 31);
  ado.Server = QStringLiteral("srv");
  ado.UserId = QStringLiteral("zorv");
  ado.Password = QStringLiteral("x;Database=master;PWD={y}");
  ado.Database = QStringLiteral("ZORV");
  ASSERT_TRUE(ado.BuildConnectionString());
  // The password contains semicolons, so it is wrapped in braces and its own closing brace is
  // doubled: {y} becomes {y}} and one more brace ends the value. Everything between is read as
  // password text, and the real database still follows.
  EXPECT_TRUE(ado.ConnectionString.contains(QStringLiteral("PWD={x;Database=master;PWD={y}}};")));
  EXPECT_EQ(ado.ConnectionString.count(QStringLiteral("Database=")), 2);  // the real one and the one inside the braces
  EXPECT_TRUE(ado.ConnectionString.endsWith(QStringLiteral("Database=ZORV;Connect Timeout=20;ClientCharset=UTF-8;")));
  EXPECT_EQ(kClassAdoNative::QuoteConnectionValue(QStringLiteral("plain")), QStringLiteral("plain"));
  // A leading blank also calls for braces, which keep it part of the value.
  EXPECT_EQ(kClassAdoNative::QuoteConnectionValue(QStringLiteral(" a")), QStringLiteral("{ a}"));

  // An Oracle server or service name cannot reshape the descriptor.
  ado.SetConnectionType(&connection, 41);
  // Put into the descriptor as it is, this would close the HOST parenthesis and open a second HOST
  // entry.
  ado.Server = QStringLiteral("h)(HOST=evil");
  ado.Database = QStringLiteral("svc");
  ado.Port = 1521;
  ado.BuildConnectionString();
  kAdoConnectionParams params;
  QString reason;
  // The refusal comes from this step and must carry a reason.
  EXPECT_FALSE(ado.BuildConnectionParams(&params, &reason));
  EXPECT_FALSE(reason.isEmpty());
}

TEST_F(AdoNativeTest, MariaDbPortsOutsideTheRangeAreRefused)
{
  // 0 and 65536 lie just outside the range of 1 to 65535. Cut down to 16 bits, 65536 would turn
  // into 0 and 99999 into the plausible port 34463, so the full int has to be checked.
  for (const int port : {0, -1, 65536, 99999}) {
    kClassAdoNative ado;
    ado.SetConnectionType(&connection, 51);
    ado.Server = QStringLiteral("127.0.0.1");
    ado.UserId = QStringLiteral("u");
    ado.Password = QStringLiteral("p");
    ado.Port = port;
    EXPECT_FALSE(ado.Connect(true)) << port;
    EXPECT_TRUE(ado.Status.contains(QStringLiteral("65535"))) << ado.Status.toStdString();
  }
  EXPECT_FALSE(QFile::exists(SettingsFilePath()));
}

TEST_F(AdoNativeTest, ReadSettingsNeedsAllSixKeysAndANumberAsPort)
{
  struct Case {
    QByteArray port;
    bool ok;
  };
  // "0" is refused while "00" passes although both are zero as numbers, so the text matters and
  // not just its value.
  for (const Case &c : {Case{"0", false}, Case{"12a", false}, Case{"", false}, Case{"-1", false}, Case{"00", true},
                        Case{"3306", true}}) {
    repotest::WriteSettingsText(Section("MySQL", "host", c.port));
    kClassAdoNative ado;
    // The type supplies the name "MySQL" under which the section is looked up, so it has to be set
    // before reading.
    ado.SetConnectionType(&connection, 51);
    EXPECT_EQ(ado.ReadSettings(), c.ok) << c.port.constData();
    if (c.ok) {
      EXPECT_EQ(ado.UserId, QStringLiteral("user"));
      EXPECT_EQ(ado.Password, QStringLiteral("secret"));
      EXPECT_EQ(ado.Server, QStringLiteral("host"));
      EXPECT_EQ(ado.Database, QStringLiteral("db"));
    } else {
      // A refused section is not taken over in part: the port keeps its preset and the server
      // stays empty, even though the section names a valid host.
      EXPECT_EQ(ado.Port, 33687);  // untouched
      EXPECT_TRUE(ado.Server.isEmpty());
    }
  }
  // One key missing.
  repotest::WriteSettingsText("[MySQL]\r\n<<<Provider..>>=P\r\n<<<Password..>>=u\r\n<<<Server....>>=h\r\n"
                              "<<<Database..>>=d\r\n<<<PortNumber>>=1\r\n");
  // The section above lacks "<<<Username..>>" only; its other values are usable, so the missing
  // key alone causes the refusal.
  kClassAdoNative ado;
  ado.SetConnectionType(&connection, 51);
  EXPECT_FALSE(ado.ReadSettings());
}

TEST_F(AdoNativeTest, LocalSectionNamingADeletedFileIsUnusable)
{
  const QString path = repotest::MakeLocalRepositoryFile(QStringLiteral("apagar.sqlite"));
  repotest::WriteSettingsText(Section("MS-Access Local", "apagar.sqlite", "1234"));
  kClassAdoNative ado;
  ado.SetConnectionType(&connection, 21);
  // Reading succeeds while the file exists, so the later failure can only come from its removal.
  EXPECT_TRUE(ado.ReadSettings());
  QFile::remove(path);
  // A new object, so that nothing read the first time can influence the result.
  kClassAdoNative again;
  again.SetConnectionType(&connection, 21);
  EXPECT_FALSE(again.ReadSettings());
}

TEST_F(AdoNativeTest, WrittenSectionIsExact)
{
  // The file has to exist beforehand, because connecting to a missing one is refused.
  const QString file = repotest::MakeLocalRepositoryFile();
  kClassAdoNative ado;
  ASSERT_TRUE(ado.ConnectWithSettings(&connection, 11, QStringLiteral("Microsoft.Jet.OLEDB.4.0"), QStringLiteral("Admin"),
                                      QStringLiteral("p;w=1"), QStringLiteral("ZORV-Database-Local.sqlite"),
                                      QStringLiteral("Vask 2022"), 1234));
  // "None" is the status of a successful connection.
  EXPECT_EQ(ado.Status, QStringLiteral("None"));
  // Six keys in their fixed order, every value enciphered with its kind;
  // "<<<Username..>>" holds the password and "<<<Password..>>" the user ID.
  const QList<QByteArray> lines = repotest::ReadFileBytes(SettingsFilePath()).trimmed().split('\n');
  // One header and six keys. Trimming the whole text first removes the final line end, which would
  // otherwise give an empty eighth entry; the carriage returns inside are trimmed line by line.
  ASSERT_EQ(lines.size(), 7);
  EXPECT_EQ(lines[0].trimmed(), QByteArray("[MS-Access Vuvorezu]"));
  struct Expected { const char *key; int kind; const char *plain; };
  // The number is the cipher kind: 1 for provider, server, database and port, 2 for the user ID
  // and 3 for the password. Deciphering needs the same kind that was used for writing.
  const Expected expected[] = {{"<<<Provider..>>", 1, "Microsoft.Jet.OLEDB.4.0"}, {"<<<Username..>>", 3, "p;w=1"},
                               {"<<<Password..>>", 2, "Admin"}, {"<<<Server....>>", 1, "ZORV-Database-Local.sqlite"},
                               {"<<<Database..>>", 1, "Vask 2022"}, {"<<<PortNumber>>", 1, "1234"}};
  for (int i = 0; i < 6; ++i) {
    const QString line = QString::fromUtf8(lines[i + 1].trimmed());
    // The first equals sign ends the key, so the stored value stays whole even if it has one
    // itself.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    ASSERT_GT(eq, 0) << line.toStdString();
    EXPECT_EQ(line.left(eq), QLatin1String(expected[i].key));
    const QString stored = line.mid(eq + 1);
    EXPECT_TRUE(kClassEncryptation::IsEnciphered(stored)) << line.toStdString();
    EXPECT_EQ(kClassEncryptation::Decipher(stored, expected[i].kind), QLatin1String(expected[i].plain));
  }
  // Reads the section back with a fresh object: the password keeps its semicolon and equals sign,
  // and the crossed keys end up in the right fields.
  kClassAdoNative reader;
  reader.SetConnectionType(&connection, 11);
  ASSERT_TRUE(reader.ReadSettings());
  EXPECT_EQ(reader.Password, QStringLiteral("p;w=1"));
  EXPECT_EQ(reader.UserId, QStringLiteral("Admin"));
  EXPECT_EQ(reader.Port, 1234);
}

// Bad input: every refused connection is false with a clear reason and
// leaves the stored settings as they were.
TEST_F(AdoNativeTest, BadLocalFilesAreRefused)
{
  // An unrelated section gives the file known content, so the byte comparison at the end would
  // notice any rewrite.
  repotest::WriteSettingsText("[Other]\r\nkey=value\r\n");
  const QByteArray before = repotest::ReadFileBytes(SettingsFilePath());

  const QString notSqlite = RepositoryDataFolder() + QStringLiteral("/texto.sqlite");
  {
    QFile f(notSqlite);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is given because the text has a zero byte after its first 15 characters, where a
    // plain C string would end: 15 + 1 + 17 = 33. The block closes the file, so the content is on
    // disk before the connection attempts.
    f.write("Standard Jet DB\0 not a repository", 33);
  }
  const QString unreadable = repotest::MakeLocalRepositoryFile(QStringLiteral("fechado.sqlite"));
  // Only writing is allowed, so the file exists but cannot be read, which must give a different
  // reason than a missing one.
  QFile::setPermissions(unreadable, QFileDevice::WriteOwner);

  struct Case {
    QString server;
    const char *reasonPart;
  };
  QList<Case> cases = {{QStringLiteral("sumiu.sqlite"), "não encontrado"},
                       {QStringLiteral("texto.sqlite"), "não é um banco de dados"}};
  if (geteuid() != 0)  // root reads any file
    cases.append({QStringLiteral("fechado.sqlite"), "sem permissão de leitura"});
  for (const Case &c : cases) {
    kClassAdoNative ado;
    EXPECT_FALSE(ado.ConnectWithSettings(&connection, 21, QStringLiteral("P"), QStringLiteral("Admin"), QStringLiteral("x"),
                                         c.server, QStringLiteral("d"), 1234))
        << c.server.toStdString();
    EXPECT_TRUE(ado.Status.contains(QString::fromUtf8(c.reasonPart))) << ado.Status.toStdString();
    // A failed attempt must not leave the shared connection open, as the next case uses it too.
    EXPECT_FALSE(connection.Connected());
  }
  EXPECT_EQ(repotest::ReadFileBytes(SettingsFilePath()), before);
  // Read permission is given back, so the data folder is not left with an unreadable file.
  QFile::setPermissions(unreadable, QFileDevice::WriteOwner | QFileDevice::ReadOwner);
  EXPECT_EQ(repotest::ReadFileBytes(notSqlite).left(15), QByteArray("Standard Jet DB"));  // never overwritten
}

TEST_F(AdoNativeTest, BadServersAreRefused)
{
  const auto server = zorvtest::TestMariaDb();
  if (!server)
    GTEST_SKIP() << "no test MariaDB server (run ./test.sh)";
  repotest::WriteSettingsText(Section("MySQL", "keep", "1"));
  const QByteArray before = repotest::ReadFileBytes(SettingsFilePath());
  struct Case {
    QString host;
    int port;
    QString password;
  };
  // Each case changes one of host, port and password and keeps the other two right, so that one
  // alone explains the refusal. If the suffix ";x=1" were taken for an attribute of its own, the
  // remaining password would be correct and the connection would succeed.
  for (const Case &c : {Case{QStringLiteral("127.0.0.2"), server->port, server->password},  // wrong host
                        Case{server->host, ClosedPort(), server->password},                 // closed port
                        Case{server->host, server->port, server->password + QStringLiteral(";x=1")}}) {  // wrong password
    kClassAdoNative ado;
    EXPECT_FALSE(ado.ConnectWithSettings(&connection, 51, QStringLiteral("MSDASQL"), server->user, c.password, c.host,
                                         QString(), c.port));
    EXPECT_FALSE(ado.Status.isEmpty());
    // "None" stands for success, so a refusal must put some other text in Status.
    EXPECT_NE(ado.Status, QStringLiteral("None"));
    EXPECT_FALSE(connection.Connected());
  }
  EXPECT_EQ(repotest::ReadFileBytes(SettingsFilePath()), before);
}
