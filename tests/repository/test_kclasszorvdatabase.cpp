/*
 * Tests the repository database object: its dialect words and code tables, its statement runners,
 * and the way it connects. The connection tests follow one path: a connection code selects a kind
 * and a dialect, stored settings are tried first, and the login dialog comes up when they cannot
 * be used. A replaceable dialog runner stands in for the user, and a message log records what
 * would have been shown. Settings, log and data folder are shared by the tests, so they are reset
 * before use. The tests that need MariaDB are skipped when no test server is available.
 */
#include <gtest/gtest.h>

#include "repositorysettings.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <unistd.h>
#include <QLineEdit>
#include <QStandardPaths>

#include "adoquery.h"
#include "dialectwords.h"
#include "formadonative_login.h"
#include "kclasszorvdatabase.h"
#include "kdbmidas_functions.h"
#include "repotestutil.h"

using repotest::Backend;

namespace {

// The order matters: the golden lists further down are compared with this list position by
// position.
QStringList Words(const kClassZorvDatabase &db)
{
  return {db.WordAlter, db.WordSmallInt, db.WordInteger, db.WordDate, db.WordVarchar,
          db.WordLongText, db.WordMoney, db.WordFloat, db.WordBlob};
}

// Counts the dialogs shown and answers them as the test says.
struct DialogProbe {
  int shown = 0;
  std::function<int(TfrmAdoNative_Login &)> answer = [](TfrmAdoNative_Login &) { return int(QDialog::Rejected); };
  DialogProbe()
  {
    // The runner keeps a pointer to this probe, so the probe must outlive each dialog shown. The
    // destructor removes the runner before that pointer goes stale.
    SetLoginDialogRunner([this](TfrmAdoNative_Login &d) {
      ++shown;
      return answer(d);
    });
  }
  ~DialogProbe() { SetLoginDialogRunner({}); }
};

// Builds the settings section that code 11 reads, with the values in clear text. The server entry
// carries the name of the local file.
QByteArray LocalSection(const QString &server, const QString &port = QStringLiteral("1234"))
{
  return "[MS-Access Vuvorezu]\r\n<<<Provider..>>=Microsoft.Jet.OLEDB.4.0\r\n<<<Password..>>=Admin\r\n"
         "<<<Username..>>=q2tzh93b58rn4v\r\n<<<Server....>>=" + server.toUtf8() +
         "\r\n<<<Database..>>=Vask 2022\r\n<<<PortNumber>>=" + port.toUtf8() + "\r\n";
}

}  // namespace

TEST(ZorvDatabaseDialect, DatabaseKindsGiveTheirDialects)
{
  struct Case {
    unsigned char kind, dialect;
  };
  // The local file's kinds give the SQLite dialect: the connection opened is SQLite.
  for (const Case c : {Case{10, 5}, Case{20, 5}, Case{40, 1}, Case{50, 2}, Case{60, 4}}) {
    kClassZorvDatabase db;
    EXPECT_TRUE(db.SetDatabaseKind(c.kind)) << int(c.kind);
    EXPECT_EQ(db.Dialect, c.dialect);
    EXPECT_EQ(db.DatabaseKind, c.kind);
    EXPECT_EQ(Words(db), Words([&] { kClassZorvDatabase d; d.SetDialectWords(c.dialect); return std::ref(d); }().get()));
  }
}

TEST(ZorvDatabaseDialect, UnknownKindFailsQuietly)
{
  zorvtest::MessageLog().clear();
  kClassZorvDatabase db;
  // Gives the object known words first, so that the check below can tell kept words from ones that
  // were reset.
  db.SetDialectWords(DialectMySql);
  EXPECT_FALSE(db.SetDatabaseKind(30));
  // 255 is the mark for "unknown". A refused kind clears both numbers, even though a valid dialect
  // was set just before.
  EXPECT_EQ(db.Dialect, 255);
  EXPECT_EQ(db.DatabaseKind, 255);
  EXPECT_EQ(db.WordBlob, QStringLiteral(" LONGBLOB "));  // the words keep their values
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
}

TEST(ZorvDatabaseDialect, UnknownDialectShowsTheMessage)
{
  zorvtest::MessageLog().clear();
  kClassZorvDatabase db;
  // Unlike an unknown database kind, an unknown dialect number is reported to the user, with
  // exactly one message.
  EXPECT_FALSE(db.SetDialectWords(7));
  EXPECT_EQ(db.Dialect, 255);
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().first().text, QStringLiteral("Tipo de database inválido"));
}

TEST(ZorvDatabaseDialect, GoldenTypeWords)
{
  // The key is the dialect number and the words stand in the order given by Words. The blanks
  // around each word are part of the expected value. Dialects 2 and 3 differ only in the last
  // word, the one for binary data.
  const QMap<int, QStringList> golden = {
      {0, {" ALTER COLUMN ", " Short ", " Integer ", " DateTime ", " Text ", " Memo ", " Currency ", " Double ", " OLEObject "}},
      {1, {" MODIFY ", " NUMBER(5) ", " NUMBER(10) ", " DATE ", " VARCHAR2 ", " VARCHAR2(3900) ", " NUMBER(24,4) ", " FLOAT ", " BLOB "}},
      {2, {" ALTER COLUMN ", " smallint ", " int ", " datetime ", " varchar ", " varchar(7900) ", " numeric(24,4) ", " float ", " varbinary(max) "}},
      {3, {" ALTER COLUMN ", " smallint ", " int ", " datetime ", " varchar ", " varchar(7900) ", " numeric(24,4) ", " float ", " text "}},
      {4, {" ALTER COLUMN ", " SMALLINT ", " INTEGER ", " DATETIME ", " VARCHAR ", " TEXT(3900) ", " NUMERIC(24,4) ", " FLOAT ", " LONGBLOB "}},
      {5, {" ALTER COLUMN ", " INTEGER ", " INTEGER ", " TEXT ", " TEXT ", " TEXT ", " NUMERIC ", " REAL ", " BLOB "}},
  };
  for (auto it = golden.cbegin(); it != golden.cend(); ++it) {
    kClassZorvDatabase db;
    ASSERT_TRUE(db.SetDialectWords(it.key()));
    EXPECT_EQ(db.Dialect, it.key());
    EXPECT_EQ(Words(db), it.value()) << it.key();
  }
}

TEST(ZorvDatabaseCodes, CodeTables)
{
  struct Case {
    unsigned char code, kind, mode;
  };
  // The last digit of the code decides the mode: 1 gives mode 10 and 0 gives mode 20, as in 51 and
  // 50. Code 12 fails, and so does 0 although it ends in 0. The kind does not follow the order of
  // the codes: 31 gives 50 while 41 gives 40. Only the codes ending in 1 have a kind here.
  for (const Case c : {Case{11, 10, 10}, Case{21, 20, 10}, Case{31, 50, 10}, Case{41, 40, 10}, Case{51, 60, 10},
                       Case{10, 255, 20}, Case{50, 255, 20}, Case{12, 255, 255}, Case{0, 255, 255}}) {
    kClassZorvDatabase db;
    EXPECT_EQ(kClassZorvDatabase::DatabaseKindOfCode(c.code), c.kind) << int(c.code);
    db.ConnectionCode = c.code;
    EXPECT_EQ(db.SetConnectionMode(), c.mode != 255);
    EXPECT_EQ(db.ConnectionMode, c.mode);
  }
  // Connection kinds are numbered apart from database kinds, so the two must not be mixed.
  // Connection kind 50 gives dialect 4, while database kind 50 gives dialect 2. Connection kind 20
  // is unknown here, while database kind 20 gives dialect 5.
  EXPECT_EQ(kClassZorvDatabase::DialectOfConnectionKind(10), 5);
  EXPECT_EQ(kClassZorvDatabase::DialectOfConnectionKind(30), 2);
  EXPECT_EQ(kClassZorvDatabase::DialectOfConnectionKind(40), 1);
  EXPECT_EQ(kClassZorvDatabase::DialectOfConnectionKind(50), 4);
  EXPECT_EQ(kClassZorvDatabase::DialectOfConnectionKind(20), 255);
}

// Gives each test a freshly opened database on the backend named by the parameter, with the object
// under test already attached to it.
class ZorvDatabaseRunners : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override
  {
    // A skip in SetUp also keeps the test body from running, so no test works on a connection that
    // did not open.
    if (!repotest::OpenFresh(GetParam(), connection, QStringLiteral("runners")))
      GTEST_SKIP() << "no test MariaDB server (run ./test.sh)";
    ASSERT_TRUE(db.AttachConnection(&connection, &query));
    zorvtest::MessageLog().clear();
  }
  // The object under test is handed pointers to the connection and the query. Declared last, it is
  // destroyed first, while both still exist.
  kAdoConnection connection;
  kAdoQuery query;
  kClassZorvDatabase db;
};

// Runs each test of the fixture once per backend, so the expectations must hold for SQLite and
// MariaDB alike.
INSTANTIATE_TEST_SUITE_P(Backends, ZorvDatabaseRunners, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

TEST_P(ZorvDatabaseRunners, CountRows)
{
  // -1 means the count failed, here because the table does not exist yet. An empty table gives 0.
  // The reason is kept in LastError and no message is shown.
  EXPECT_EQ(db.CountRows(QStringLiteral("dbUser")), -1);
  EXPECT_FALSE(db.LastError.isEmpty());
  ASSERT_TRUE(db.CreateTable(QStringLiteral("dbUser"), QStringLiteral("UserID VARCHAR(40)")));
  EXPECT_EQ(db.CountRows(QStringLiteral("dbUser")), 0);
  ASSERT_TRUE(db.RunStatement(query, QStringLiteral("INSERT INTO dbUser (UserID) VALUES (?)"), false, {QStringLiteral("ana")}));
  EXPECT_EQ(db.CountRows(QStringLiteral("dbUser")), 1);
  // A second statement behind the table name makes the count fail. The row is still there
  // afterwards, so the DELETE was not run.
  EXPECT_EQ(db.CountRows(QStringLiteral("dbUser; DELETE FROM dbUser")), -1);
  EXPECT_EQ(db.CountRows(QStringLiteral("dbUser")), 1);
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
}

TEST_P(ZorvDatabaseRunners, DropTableOfAMissingTableRunsNothing)
{
  EXPECT_FALSE(db.DropTable(QStringLiteral("dbClientLog"), true));
  EXPECT_EQ(query.SqlText(), QStringLiteral("SELECT 'XX' FROM dbClientLog"));  // no DELETE came after the probe
  // Once the table exists and holds a row, the same call succeeds and the table is gone.
  ASSERT_TRUE(db.CreateTable(QStringLiteral("dbClientLog"), QStringLiteral("Id INTEGER")));
  ASSERT_TRUE(db.RunStatement(query, QStringLiteral("INSERT INTO dbClientLog (Id) VALUES (1)"), false));
  EXPECT_TRUE(db.DropTable(QStringLiteral("dbClientLog"), true));
  EXPECT_FALSE(SqlTableExists(query, QStringLiteral("dbClientLog")));
}

TEST_P(ZorvDatabaseRunners, FailedCreateShowsTheTableName)
{
  ASSERT_TRUE(db.CreateTable(QStringLiteral("dbSoftware"), QStringLiteral("SoftwareName VARCHAR(40)")));
  // Clears the log so that the single message expected below can come only from the second,
  // failing creation.
  zorvtest::MessageLog().clear();
  EXPECT_FALSE(db.CreateTable(QStringLiteral("dbSoftware"), QStringLiteral("SoftwareName VARCHAR(40)")));
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().first().text, QStringLiteral("Erro na criação de tabela: Tabela dbSoftware"));
}

TEST_P(ZorvDatabaseRunners, RunnersKeepTheErrorAndShowOnlyWhenAsked)
{
  // The last argument decides whether a failure is shown. With false it is only kept in LastError;
  // with true it is shown as well.
  EXPECT_FALSE(db.RunSelect(query, QStringLiteral("SELECT x FROM sem_tabela"), false));
  EXPECT_FALSE(db.LastError.isEmpty());
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  EXPECT_FALSE(db.RunStatement(query, QStringLiteral("DELETE FROM sem_tabela"), true));
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  // The message is built from a heading, the statement as it was run, and the database's own error
  // text at the end.
  EXPECT_TRUE(zorvtest::MessageLog().first().text.startsWith(
      QStringLiteral("Erro na execução da query\r\n\r\nDELETE FROM sem_tabela\r\n\r\n")));
  EXPECT_TRUE(zorvtest::MessageLog().first().text.endsWith(db.LastError));
  // The same query object still works after two failed statements.
  ASSERT_TRUE(db.RunSelect(query, QStringLiteral("SELECT 1 AS um"), false));
  EXPECT_EQ(query.FieldByName(QStringLiteral("um")).toInt(), 1);
}

TEST(ZorvDatabaseAttach, AttachingAgainRebindsTheQuery)
{
  kAdoConnection connection;
  ASSERT_TRUE(repotest::OpenFresh(Backend::Sqlite, connection, QStringLiteral("attach")));
  kAdoQuery first, second;
  kClassZorvDatabase db;
  ASSERT_TRUE(db.AttachConnection(&connection, &first));
  EXPECT_EQ(db.ColorTheme.Query(), &first);
  ASSERT_TRUE(db.AttachConnection(&connection, &second));
  EXPECT_EQ(db.Query, &second);
  EXPECT_EQ(second.Connection(), &connection);
  // The colour theme works on the same query as the object itself.
  EXPECT_EQ(db.ColorTheme.Query(), &second);
  // A new SQLite file has no schema entries, so 0 shows that the second query really ran. A
  // failure would give -1.
  EXPECT_EQ(db.CountRows(QStringLiteral("sqlite_master")), 0);
}

class ZorvDatabaseConnect : public testing::Test {
 protected:
  void SetUp() override
  {
    repotest::ForgetStoredSettings();
    zorvtest::MessageLog().clear();
    // The connection is not open yet at this point. Connect opens it later through the attached
    // objects.
    db.AttachConnection(&connection, &query);
  }
  kAdoConnection connection;
  kAdoQuery query;
  kClassZorvDatabase db;
};

TEST_F(ZorvDatabaseConnect, UsableStoredSettingsConnectWithoutTheDialog)
{
  DialogProbe dialog;
  repotest::MakeLocalRepositoryFile();
  repotest::WriteSettingsText(LocalSection(QStringLiteral("ZORV-Database-Local.sqlite")));
  // Read after the settings are written and before connecting, so that any rewrite by Connect
  // would show up below.
  const QByteArray before = repotest::ReadFileBytes(SettingsFilePath());
  QString status;
  ASSERT_TRUE(db.Connect(11, status));
  EXPECT_EQ(status, QStringLiteral("Connected using ini file"));
  EXPECT_EQ(dialog.shown, 0);
  // Code 11 leads to database kind 10, and kind 10 to dialect 5. The long text word checked below
  // belongs to that dialect.
  EXPECT_EQ(db.Dialect, 5);
  EXPECT_EQ(db.DatabaseKind, 10);
  EXPECT_EQ(db.ConnectionKind, 10);
  EXPECT_EQ(db.ConnectionMode, 10);
  EXPECT_EQ(db.WordLongText, QStringLiteral(" TEXT "));
  EXPECT_EQ(db.DataSource, QStringLiteral("ZORV-Database-Local.sqlite"));
  EXPECT_EQ(connection.DriverName(), QStringLiteral("QSQLITE"));
  // dbUser is empty: no version check.
  EXPECT_FALSE(db.UsersPresent);
  EXPECT_TRUE(db.DetectedVersion.isEmpty());
  // A connection from the settings file never rewrites it.
  EXPECT_EQ(repotest::ReadFileBytes(SettingsFilePath()), before);

  // One user row is enough to change the path: the second Connect finds a user and goes on to the
  // version check. The object is connected again without being attached anew.
  ASSERT_TRUE(db.RunStatement(query, QStringLiteral("INSERT INTO dbUser (UserID) VALUES ('ana')"), false));
  ASSERT_TRUE(db.Connect(11, status));
  EXPECT_TRUE(db.UsersPresent);
  // The version check ran: a file with dbUser alone is no repository.
  EXPECT_EQ(db.DetectedVersion, QStringLiteral("D:ND"));
  // A schema that is not recognised does not make Connect fail. The result is only noted here, and
  // the upgrade level stays at 255.
  EXPECT_FALSE(db.SchemaRecognised);
  EXPECT_EQ(db.UpgradeLevel, 255);
}

// A stored local file that is no usable repository is named, with why, in
// Portuguese before the dialog comes up; the file stays as it was.
TEST_F(ZorvDatabaseConnect, AnUnusableStoredFileIsNamedBeforeTheDialog)
{
  const QString folder = RepositoryDataFolder();
  const auto write = [](const QString &path, const QByteArray &bytes) {
    // Removing the old file first also drops its permissions, so a read-only file left from an
    // earlier run does not block the new one.
    QFile::remove(path);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
      f.write(bytes);
  };
  const QByteArray repository = repotest::ReadFileBytes(repotest::MakeLocalRepositoryFile(QStringLiteral("modelo.sqlite")));
  // The cuts below keep 5000 and 4096 bytes. A smaller model file might not be cut at all, and
  // those cases would prove nothing.
  ASSERT_GE(repository.size(), 8192);
  QByteArray badPageSize = repository;
  // Bytes 16 and 17 of an SQLite header hold the page size, high byte first. With 0x7F in front
  // the value lies between 32512 and 32767, where there is no power of two, so the size is invalid
  // while the rest of the file is intact.
  badPageSize[16] = char(0x7F);
  struct Case {
    const char *file;
    QByteArray bytes;
    const char *reason;
  };
  // Each case pairs the bytes of a file with a part of the reason the user must be told. The cut
  // files keep their SQLite header, so they count as damaged and not as something other than a
  // database.
  QList<Case> cases = {
      {"aleatorio.sqlite", QByteArray(5000, char(0x5A)), "não é um banco de dados"},
      {"vazio.sqlite", QByteArray(), "está vazio"},
      {"cortado.sqlite", repository.left(5000), "danificado"},
      {"cortado-pagina.sqlite", repository.left(4096), "danificado"},
      {"cabecalho.sqlite", badPageSize, "danificado"},
  };
  {
    const QString path = folder + QStringLiteral("/receitas.sqlite");
    QFile::remove(path);
    {
      // The handle lives in its own block because Qt wants no QSqlDatabase object left when its
      // connection is removed. The result is a healthy SQLite file whose only table is not one of
      // the repository's.
      QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-program"));
      other.setDatabaseName(path);
      ASSERT_TRUE(other.open());
      QSqlQuery(other).exec(QStringLiteral("CREATE TABLE recipes (name TEXT)"));
      other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other-program"));
    cases.append({"receitas.sqlite", repotest::ReadFileBytes(path), "outro programa"});
  }
  // The content is a good repository, so only the missing write permission can be the reason for
  // refusing it.
  if (geteuid() != 0)  // root writes any file
    cases.append({"somente-leitura.sqlite", repository, "somente leitura"});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = folder + QLatin1Char('/') + QLatin1String(c.file);
    write(path, c.bytes);
    if (QLatin1String(c.file).startsWith(QLatin1String("somente")))
      QFile::setPermissions(path, QFileDevice::ReadOwner);
    repotest::WriteSettingsText(LocalSection(QLatin1String(c.file)));
    zorvtest::MessageLog().clear();
    // A new probe for each case starts the count at zero, so one dialog is expected each time.
    DialogProbe dialog;
    // Stays at -1 if the dialog does not come up, which differs from a dialog that came up with no
    // message before it.
    int toldBeforeDialog = -1;
    dialog.answer = [&](TfrmAdoNative_Login &) {
      // The log size is taken while the dialog is being answered. A value of 1 therefore proves
      // that the message came first.
      toldBeforeDialog = int(zorvtest::MessageLog().size());
      return int(QDialog::Rejected);
    };
    QString status;
    EXPECT_FALSE(db.Connect(11, status));
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(toldBeforeDialog, 1);
    ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
    const QString told = zorvtest::MessageLog().first().text;
    EXPECT_EQ(zorvtest::MessageLog().first().kind, MsgKind::Error);
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(path))) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromUtf8(c.reason))) << told.toStdString();
    // A local file problem must not be blamed on the network or a server, and SQLite's English
    // error text must not reach the user.
    for (const char *never : {"rede", "servidor", "network", "file is not a database", "malformed"})
      EXPECT_FALSE(told.contains(QLatin1String(never), Qt::CaseInsensitive)) << told.toStdString();
    // Gives write permission back before the last check, so the file does not stay read-only in
    // the data folder.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(repotest::ReadFileBytes(path), c.bytes);
  }
}

TEST_F(ZorvDatabaseConnect, InvalidCodeIsRefusedWithoutDialog)
{
  DialogProbe dialog;
  QString status;
  EXPECT_FALSE(db.Connect(12, status));
  // The status and the message have different texts: the status goes back to the caller, the
  // message goes to the user.
  EXPECT_EQ(status, QStringLiteral("Invalid connection type"));
  EXPECT_EQ(dialog.shown, 0);
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().first().text, QStringLiteral("Invalid OLE DB Type"));
  // After a refused code nothing is left half set: the numbers are 255 and the data source is the
  // " ND" mark, whose leading blank is part of the value.
  EXPECT_EQ(db.ConnectionKind, 255);
  EXPECT_EQ(db.Dialect, 255);
  EXPECT_EQ(db.DatabaseKind, 255);
  EXPECT_EQ(db.ConnectionMode, 255);
  EXPECT_EQ(db.DataSource, QStringLiteral(" ND"));
}

TEST_F(ZorvDatabaseConnect, ClosedDialogLeavesItNotConnected)
{
  DialogProbe dialog;
  // A section naming a deleted file brings the dialog up.
  repotest::WriteSettingsText(LocalSection(QStringLiteral("sumiu.sqlite")));
  QString status;
  // The probe's default answer is a rejection, as if the user had closed the dialog.
  EXPECT_FALSE(db.Connect(11, status));
  EXPECT_EQ(dialog.shown, 1);
  EXPECT_EQ(status, QStringLiteral("Not connected"));
  EXPECT_EQ(db.DataSource, QStringLiteral(" ND"));
  EXPECT_EQ(db.Dialect, 255);
}

TEST_F(ZorvDatabaseConnect, DialogConnectionIsSavedAndReused)
{
  repotest::MakeLocalRepositoryFile();
  DialogProbe dialog;
  // Connects with the values the dialog was preset with, then returns the dialog's own result, so
  // a failed attempt would not pass as accepted.
  dialog.answer = [](TfrmAdoNative_Login &d) {
    d.actConnectExecute();
    return d.result();
  };
  QString status;
  ASSERT_TRUE(db.Connect(21, status));
  EXPECT_EQ(status, QStringLiteral("Connected using dialog"));
  // Guards the call to last() below, which must not be made on an empty list.
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(zorvtest::MessageLog().last().kind, MsgKind::Info);
  EXPECT_TRUE(zorvtest::MessageLog().last().text.startsWith(QStringLiteral("CONEXÃO COM BANCO DE DADOS CONFIGURADA\r\n")));
  EXPECT_EQ(db.Dialect, 5);
  EXPECT_EQ(db.DatabaseKind, 20);
  EXPECT_EQ(db.DataSource, QStringLiteral("ZORV-Database-Local.sqlite"));
  const QByteArray saved = repotest::ReadFileBytes(SettingsFilePath());
  EXPECT_TRUE(saved.contains("[MS-Access Local]"));
  // Stored enciphered: neither the preset password nor the user ID in clear.
  EXPECT_FALSE(saved.contains("k8m2z9q#415nuv"));
  EXPECT_FALSE(saved.contains("=Admin"));
  kStoredConnection stored;
  // Reading the section back gives the clear values again, so the stored form can be reversed by
  // the program itself.
  ASSERT_TRUE(ReadStoredConnection(QStringLiteral("MS-Access Local"), &stored));
  EXPECT_EQ(stored.Password, QStringLiteral("k8m2z9q#415nuv"));
  EXPECT_EQ(stored.UserId, QStringLiteral("Admin"));
  // Owner-only: nobody else reads the stored credentials.
  EXPECT_EQ(QFileInfo(SettingsFilePath()).permissions() & 0x00FF, 0);
  ASSERT_EQ(dialog.shown, 1);
  // The second call finds the section saved by the first, so the number of dialogs stays at 1.
  ASSERT_TRUE(db.Connect(21, status));
  EXPECT_EQ(status, QStringLiteral("Connected using ini file"));
  EXPECT_EQ(dialog.shown, 1);
}

TEST_F(ZorvDatabaseConnect, MariaDbThroughTheDialogOpensATunedSession)
{
  const auto server = zorvtest::TestMariaDb();
  if (!server)
    GTEST_SKIP() << "no test MariaDB server (run ./test.sh)";
  {
    // Prepares an empty schema over a connection of its own. The block ends the handle's life
    // before the connection is removed by name.
    QSqlDatabase setup = zorvtest::OpenFreshMariaDbSchema(QStringLiteral("setup-connect51"), QStringLiteral("zorv_conn_51"));
    ASSERT_TRUE(setup.isOpen());
    setup.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("setup-connect51"));
  DialogProbe dialog;
  dialog.answer = [&](TfrmAdoNative_Login &d) {
    d.edtUsername->setText(server->user);
    d.edtPassword->setText(server->password);
    d.edtServerAddress->setText(server->host);
    d.edtDatabaseName->setText(QStringLiteral("zorv_conn_51"));
    d.edtPortNumber->setText(QString::number(server->port));
    d.actConnectExecute();
    return d.result();
  };
  QString status;
  // Code 51 leads to database kind 60 and dialect 4. For a server the data source is the host, not
  // a file name.
  ASSERT_TRUE(db.Connect(51, status));
  EXPECT_EQ(status, QStringLiteral("Connected using dialog"));
  EXPECT_EQ(db.Dialect, 4);
  EXPECT_EQ(db.DatabaseKind, 60);
  EXPECT_EQ(db.DataSource, server->host);
  EXPECT_EQ(connection.DriverName(), QStringLiteral("QMYSQL"));
  // The reconnection uses what the dialog connected with.
  EXPECT_EQ(db.AdoNative.Port, server->port);
  EXPECT_EQ(db.AdoNative.Database, QStringLiteral("zorv_conn_51"));
  EXPECT_TRUE(db.AdoNative.ConnectionString.contains(QStringLiteral("Port=") + QString::number(server->port) + ";"));
  // Connects again from the stored values alone, without the dialog's help.
  EXPECT_TRUE(db.AdoNative.Connect(false));

  ASSERT_TRUE(db.RunSelect(query, QStringLiteral("SELECT @@SESSION.sql_mode, @@SESSION.innodb_strict_mode, @@character_set_connection"), false));
  EXPECT_TRUE(query.Field(0).toString().contains(QStringLiteral("NO_BACKSLASH_ESCAPES")));
  // The test server is not strict by default: the session makes it so.
  EXPECT_TRUE(query.Field(0).toString().contains(QStringLiteral("STRICT_TRANS_TABLES")));
  // Strictness comes from sql_mode, while InnoDB's own strict mode is expected to be off in this
  // session.
  EXPECT_EQ(query.Field(1).toInt(), 0);
  EXPECT_EQ(query.Field(2).toString(), QStringLiteral("utf8mb4"));
  ASSERT_TRUE(db.RunStatement(query, QStringLiteral("CREATE TABLE t (id INTEGER, nome VARCHAR(20))"), false));
  // The server receives a single backslash right before the closing quote. Under
  // NO_BACKSLASH_ESCAPES it is an ordinary character. Otherwise it would escape the quote and
  // leave the text open.
  ASSERT_TRUE(db.RunStatement(query, QStringLiteral("INSERT INTO t VALUES (1, 'fim\\')"), false));
  ASSERT_TRUE(db.RunSelect(query, QStringLiteral("SELECT nome FROM t"), false));
  EXPECT_EQ(query.Field(0).toString(), QStringLiteral("fim\\"));
  // The row is set to the value it already has. MariaDB's default count of changed rows would be
  // 0, so 1 shows that the session counts matched rows.
  EXPECT_EQ(SqlExecute(query, QStringLiteral("UPDATE t SET nome = nome WHERE id = 1")), 1);

  // The settings saved after the dialog are enough for a server connection too, and no second
  // dialog appears.
  ASSERT_TRUE(db.Connect(51, status));
  EXPECT_EQ(status, QStringLiteral("Connected using ini file"));
  EXPECT_EQ(dialog.shown, 1);
}

TEST(RepositoryStartType, TypeCodeIsASetting)
{
  repotest::ForgetStoredSettings();
  // Without any settings the start code is 11, the local file.
  EXPECT_EQ(RepositoryStartTypeCode(), 11);
  repotest::WriteSettingsText("[Repository]\r\nTypeCode=51\r\n");
  EXPECT_EQ(RepositoryStartTypeCode(), 51);
  // A value that is no number gives 11 again, the same as having no setting.
  repotest::WriteSettingsText("[repository]\r\ntypecode=abc\r\n");
  EXPECT_EQ(RepositoryStartTypeCode(), 11);
  repotest::ForgetStoredSettings();
}

TEST(RepositoryStartType, PresetPasswordsAreSettingsWithTheBuiltInDefaults)
{
  repotest::ForgetStoredSettings();
  EXPECT_EQ(LocalPresetPassword(10), QStringLiteral("q2tzh93b58rn4v"));
  EXPECT_EQ(LocalPresetPassword(20), QStringLiteral("k8m2z9q#415nuv"));
  // The number at the end of the key is the one passed to the function. Overriding 20 leaves the
  // default for 10 untouched.
  repotest::WriteSettingsText("[Repository]\r\nPresetPassword20=outra\r\n");
  EXPECT_EQ(LocalPresetPassword(20), QStringLiteral("outra"));
  EXPECT_EQ(LocalPresetPassword(10), QStringLiteral("q2tzh93b58rn4v"));
  EXPECT_EQ(QFileInfo(LocalRepositoryFile()).fileName(), QStringLiteral("ZORV-Database-Local.sqlite"));
  EXPECT_EQ(QFileInfo(LocalRepositoryFile()).absolutePath(),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
  // These tests have no fixture to clean up for them, so the override is removed here before other
  // tests run.
  repotest::ForgetStoredSettings();
}
