/*
 * Keeps the settings of one repository connection and takes them from a type code to an open
 * connection. The type code decides the kind and the defaults, which the stored settings, the
 * dialog or a caller then replace. Connect turns the current members first into a connection text
 * and then into driver parameters, and opens the connection that the caller supplied. A refusal
 * leaves its reason in Status. The start-up path tries the stored settings first and falls back to
 * the dialog, then judges success by whether the connection is open.
 */
#include "kclassadonative.h"
#include "zodov_functions_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "adoquery.h"
#include "formadonative_login.h"
#include "localrepositoryfile.h"
#include "messageseam.h"
#include "repositorysettings.h"
#include "zodov_functions_messages.h"

// Qt's MySQL driver takes its options as one text split at semicolons. The timeout is in seconds.
const char *const kMariaDbConnectOptions = "CLIENT_FOUND_ROWS=1;MYSQL_OPT_CONNECT_TIMEOUT=10";

// This text is spliced into a single-quoted SQL literal by MariaDbSessionStatements, so it must
// hold no single quote.
const char *const kMariaDbNarrowCharsetMessage =
    "O banco de dados do repositório usa um conjunto de caracteres que não guarda caracteres de "
    "4 bytes (utf8mb3 ou outro). Converta o banco de dados e suas tabelas para utf8mb4.";

// The order matters: SET NAMES comes first so that the accented message in the last statement is
// read as utf8mb4. The CONCAT adds to the server's own SQL modes instead of replacing them.
QStringList MariaDbSessionStatements()
{
  // Rows matched (not only changed) are counted, texts are utf8mb4, a value
  // is stored exactly or refused (never cut), backslashes are plain
  // characters in literals, and the wide repository tables may exceed
  // InnoDB's strict row size. A schema or table whose character set cannot
  // hold every character is refused here, before anything is written.
  return {QStringLiteral("SET NAMES utf8mb4"),
          QStringLiteral("SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES')"),
          QStringLiteral("SET SESSION innodb_strict_mode = OFF"),
          QStringLiteral("BEGIN NOT ATOMIC "
                         "IF DATABASE() IS NOT NULL AND (@@character_set_database <> 'utf8mb4' OR EXISTS (SELECT 1 FROM information_schema.COLUMNS "
                         "WHERE TABLE_SCHEMA = DATABASE() AND CHARACTER_SET_NAME IS NOT NULL "
                         "AND CHARACTER_SET_NAME <> 'utf8mb4')) THEN "
                         "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = '") +
              QString::fromUtf8(kMariaDbNarrowCharsetMessage) + QStringLiteral("'; END IF; END")};
}

// A negative cache_size counts KiB, not pages: -65536 is 65536 times 1024 bytes. SQLite does not
// read the file when it opens it, so without the second statement a foreign file would fail only
// at a later query.
QStringList SqliteSessionStatements()
{
  // A page cache that holds a large repository (64 MiB, taken only as pages
  // are read): the default of 2 MB has long reads fetch the same pages from
  // the system again and again. Reading the catalogue proves the file is a
  // readable database.
  return {QStringLiteral("PRAGMA cache_size = -65536"), QStringLiteral("SELECT COUNT(*) FROM sqlite_master")};
}

namespace {

// Host names and Oracle service names go into a descriptor: only the
// characters they can hold are accepted.
bool IsPlainNetworkName(const QString &text)
{
  if (text.isEmpty())
    return false;
  // The limit of 128 is needed because isLetterOrNumber also accepts accented letters.
  // Parentheses, equals signs and spaces are refused, so "host)(PORT=1" cannot close its clause
  // and start another.
  for (const QChar c : text)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && !QStringLiteral(".-_:$#").contains(c))
      return false;
  return true;
}

}  // namespace

kClassAdoNative::kClassAdoNative() = default;
kClassAdoNative::~kClassAdoNative() = default;

// The type comes first because an unknown code must stop here, before the defaults are set. The
// connection pointer is kept and not owned.
bool kClassAdoNative::SetConnectionType(kAdoConnection *connection, unsigned char typeCode)
{
  Connection = connection;
  TypeCode = typeCode;
  if (!SetTypeProperties())
    return false;
  return SetDefaults();
}

// Codes 11 and 21 share Kind 10 and so connect alike, while their RdbmsName differs and keeps
// their stored settings apart. Timeout is cleared first so that the 20 of SQL Server does not stay
// behind after a change of type.
bool kClassAdoNative::SetTypeProperties()
{
  Timeout = 0;
  switch (TypeCode) {
  case 11:
    RdbmsName = QStringLiteral("MS-Access Vuvorezu");
    Kind = 10;
    Provider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
    return true;
  case 21:
    RdbmsName = QStringLiteral("MS-Access Local");
    Kind = 10;
    Provider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
    return true;
  case 31:
    RdbmsName = QStringLiteral("SQL-Server");
    Kind = 30;
    Provider = QStringLiteral("SQLOLEDB");
    Timeout = 20;
    return true;
  case 41:
    RdbmsName = QStringLiteral("Oracle");
    Kind = 40;
    Provider = QStringLiteral("OraOLEDB.Oracle");
    return true;
  case 51:
    RdbmsName = QStringLiteral("MySQL");
    Kind = 50;
    Provider = QStringLiteral("MSDASQL");
    return true;
  default:
    RdbmsName = QStringLiteral("Unknown RDBMS");
    // No case of BuildConnectionString or BuildConnectionParams matches 255, so both refuse such
    // an object.
    Kind = 255;
    ShowPlainMessage(QStringLiteral("Invalid OLE DB Type"));
    return false;
  }
}

// "MS-Access Local" is shown as "SQLite Local". RdbmsName itself must stay unchanged, since the
// stored settings are found under it.
QString kClassAdoNative::RdbmsDisplayName() const
{
  const QString access = QStringLiteral("MS-Access ");
  if (RdbmsName.startsWith(access))
    return QStringLiteral("SQLite ") + RdbmsName.mid(access.size());
  return RdbmsName;
}

bool kClassAdoNative::SetDefaults()
{
  UserId.clear();
  Password.clear();
  Server.clear();
  Database = QStringLiteral("Qd52#rkT41nYb1986");
  Port = 33687;
  return true;
}

QString kClassAdoNative::QuoteConnectionValue(const QString &value)
{
  // Outer spaces also call for braces, because a reader of the text could trim them. The value
  // "a;b}" becomes "{a;b}}}": the inner brace is doubled, then the pair is put around it.
  const bool plain = !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{')) &&
                     !value.contains(QLatin1Char('}')) && !value.contains(QLatin1Char('=')) &&
                     value == value.trimmed();
  if (plain)
    return value;
  QString v = value;
  v.replace(QLatin1Char('}'), QStringLiteral("}}"));
  return QLatin1Char('{') + v + QLatin1Char('}');
}

// Server and Database go in unescaped; BuildConnectionParams checks both before the text reaches
// the driver. The equals signs make QuoteConnectionValue put the whole descriptor in braces.
QString kClassAdoNative::BuildOracleDescriptor() const
{
  return QStringLiteral("(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=") + Server + QStringLiteral(")(PORT=") +
         QString::number(Port) + QStringLiteral("))(CONNECT_DATA=(SERVICE_NAME=") + Database +
         QStringLiteral(")))");
}

// Needs Kind from SetTypeProperties. BuildConnectionParams hands this text to the driver for kinds
// 30 and 40; kinds 10 and 50 connect from the separate members. The Driver entries are written out
// directly, since quoting "{FreeTDS}" would turn it into "{{FreeTDS}}}".
bool kClassAdoNative::BuildConnectionString()
{
  const auto part = [](const char *name, const QString &value) -> QString {
    return QLatin1String(name) + QLatin1Char('=') + QuoteConnectionValue(value) + QLatin1Char(';');
  };
  QString s;
  switch (Kind) {
  case 10:
    s = part("Provider", Provider) + part("Data Source", Server) + part("User ID", UserId) +
        part("Jet OLEDB:Database Password", Password);
    break;
  case 30:
    // FreeTDS through ODBC stands in for the SQL Server provider.
    s = QStringLiteral("Driver={FreeTDS};") + part("Server", Server) + part("UID", UserId) +
        part("PWD", Password) + part("Database", Database) +
        part("Connect Timeout", QString::number(Timeout)) + QStringLiteral("ClientCharset=UTF-8;");
    break;
  case 40:
    s = QStringLiteral("Driver={Oracle};") + part("DBQ", BuildOracleDescriptor()) + part("UID", UserId) +
        part("PWD", Password) + QStringLiteral("CacheType=File;");
    break;
  case 50:
    s = QStringLiteral("Driver={MySQL ODBC 8.0 Unicode Driver};") + part("Provider", Provider) +
        part("Server", Server) + part("User", UserId) + part("Password", Password) +
        part("Database", Database) + part("Port", QString::number(Port)) + QStringLiteral("Option=3;");
    break;
  default:
    return false;
  }
  ConnectionString = s;
  return true;
}

// An empty name stays empty, so that it does not turn into the data folder itself. With the data
// folder "/data", the stored name "./sub/a.db" gives "/data/sub/a.db".
QString kClassAdoNative::ResolveLocalFile(const QString &server)
{
  if (server.isEmpty())
    return server;
  if (QDir::isAbsolutePath(server))
    return QDir::cleanPath(server);
  return QDir::cleanPath(RepositoryDataFolder() + QLatin1Char('/') + server);
}

// Fills params only on success and reason only on failure. For kinds 30 and 40 ConnectionString
// must already be built from the same members, as Connect does.
bool kClassAdoNative::BuildConnectionParams(kAdoConnectionParams *params, QString *reason) const
{
  kAdoConnectionParams p;
  switch (Kind) {
  case 10: {
    const QString file = ResolveLocalFile(Server);
    // SQLite creates a missing file when it opens it, so a mistyped name would otherwise yield a
    // new, empty database.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
      *reason = QStringLiteral("Arquivo de banco de dados não encontrado: ") + file;
      return false;
    }
    const QString problem = LocalRepositoryFileProblem(file);
    if (!problem.isEmpty()) {
      *reason = problem + QStringLiteral(" ") + file;
      return false;
    }
    p.Driver = QStringLiteral("QSQLITE");
    p.DatabaseName = file;
    p.SessionStatements = SqliteSessionStatements();
    break;
  }
  case 30:
    // Qt's ODBC driver accepts a whole connection text in place of a data source name.
    p.Driver = QStringLiteral("QODBC");
    p.DatabaseName = ConnectionString;
    break;
  case 40:
    if (!IsPlainNetworkName(Server) || !IsPlainNetworkName(Database)) {
      *reason = QStringLiteral("Servidor ou SID Oracle com caracteres inválidos");
      return false;
    }
    // This also stops the 0 that ReadSettings stores for a port too large for an int.
    if (Port < 1 || Port > 65535) {
      *reason = QStringLiteral("Número da porta fora do intervalo de 1 a 65535: ") + QString::number(Port);
      return false;
    }
    p.Driver = QStringLiteral("QODBC");
    p.DatabaseName = ConnectionString;
    // Date literals are written 'yyyy-mm-dd hh:nn:ss'.
    p.SessionStatements = {QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'")};
    break;
  case 50:
    if (Port < 1 || Port > 65535) {
      *reason = QStringLiteral("Número da porta fora do intervalo de 1 a 65535: ") + QString::number(Port);
      return false;
    }
    p.Driver = QStringLiteral("QMYSQL");
    p.HostName = Server;
    p.Port = Port;
    p.UserName = UserId;
    p.Password = Password;
    p.DatabaseName = Database;
    p.ConnectOptions = QLatin1String(kMariaDbConnectOptions);
    p.SessionStatements = MariaDbSessionStatements();
    break;
  default:
    *reason = QStringLiteral("Invalid connection type");
    return false;
  }
  *params = p;
  return true;
}

// The section is RdbmsName, so each type code keeps settings of its own and saving one leaves the
// others as they were.
bool kClassAdoNative::WriteSettings()
{
  return WriteStoredConnection(RdbmsName,
                               kStoredConnection{Provider, UserId, Password, Server, Database, QString::number(Port)});
}

// Every check comes before the first assignment, so a refusal leaves the members with the values
// they had. A stored local file that no longer exists counts as no settings at all.
bool kClassAdoNative::ReadSettings()
{
  kStoredConnection stored;
  if (!ReadStoredConnection(RdbmsName, &stored))
    return false;
  // The port is tested for the local kind too, although opening a file does not use it.
  if (!StrIsNumberNotZero(stored.Port))
    return false;
  if (Kind == 10 && !QFileInfo(ResolveLocalFile(stored.Server)).isFile())
    return false;
  bool ok = false;
  const int port = stored.Port.toInt(&ok);
  Provider = stored.Provider;
  UserId = stored.UserId;
  Password = stored.Password;
  Server = stored.Server;
  Database = stored.Database;
  Port = ok ? port : 0;
  return true;
}

// Returns false with Status unchanged when there is no connection or the kind is unknown; later
// failures put their reason there.
bool kClassAdoNative::Connect(bool save)
{
  if (!Connection)
    return false;
  // Closed before the new settings are checked, so a refused attempt ends with no connection
  // instead of the earlier one.
  if (Connection->Connected())
    Connection->Close();
  if (!BuildConnectionString())
    return false;
  kAdoConnectionParams params;
  QString reason;
  if (!BuildConnectionParams(&params, &reason)) {
    Status = reason;
    return false;
  }
  if (!Connection->Open(params, &reason)) {
    Status = reason.isEmpty() ? QStringLiteral("Database driver message - Connection error") : reason;
    return false;
  }
  Status = QStringLiteral("None");
  // Saving waits for a successful open, so refused entries do not overwrite settings that worked.
  if (save)
    WriteSettings();
  return true;
}

bool kClassAdoNative::ConnectWithSettings(kAdoConnection *connection, unsigned char typeCode,
                                          const QString &provider, const QString &userId,
                                          const QString &password, const QString &server,
                                          const QString &database, int port)
{
  Connection = connection;
  TypeCode = typeCode;
  // Must precede the assignments below: it sets a default Provider, which would otherwise
  // overwrite the caller's.
  SetTypeProperties();
  Provider = provider;
  UserId = userId;
  Password = password;
  Server = server;
  Database = database;
  Port = port;
  return Connect(true);
}

// Needs SetConnectionType beforehand, because ReadSettings looks up RdbmsName and tests Kind.
// Nothing is saved, as the values have just been read from the store.
bool kClassAdoNative::ConnectFromSettingsFile()
{
  return ReadSettings() && Connect(false);
}

bool kClassAdoNative::ConnectByDialog()
{
  TfrmAdoNative_Login dialog;
  if (!dialog.LoadSettings(Connection, TypeCode))
    return false;
  RunLoginDialog(dialog);
  // The state of the shared connection decides, not the dialog's result code, so closing the
  // dialog without connecting ends here.
  if (!Connection || !Connection->Connected())
    return false;
  MsgShowInfo(QStringLiteral("CONEXÃO COM BANCO DE DADOS CONFIGURADA\r\n") +
              QStringLiteral("A configuração foi salva e será reutilizada no futuro.\r\n") +
              QStringLiteral("Esta configuração não será mais apresentada ao usuário."));
  // A later reconnection must use what the dialog connected with.
  const kClassAdoNative &used = dialog.AdoNative();
  Provider = used.Provider;
  UserId = used.UserId;
  Password = used.Password;
  Server = used.Server;
  Database = used.Database;
  Port = used.Port;
  // Brings ConnectionString into line with the members just copied.
  BuildConnectionString();
  return true;
}

bool kClassAdoNative::ConnectFromFileOrDialog(kAdoConnection *connection, unsigned char typeCode, QString &status)
{
  if (!SetConnectionType(connection, typeCode)) {
    status = QStringLiteral("Invalid connection type");
    return false;
  }
  const bool stored = ReadSettings();
  if (stored && Connect(false)) {
    status = QStringLiteral("Connected using ini file");
  } else {
    // A stored local file that cannot be used is named, with the reason,
    // before the dialog asks for another.
    if (stored && Kind == 10) {
      // ReadSettings has already turned away a missing file, so this normally concerns a file that
      // exists but cannot serve as a repository.
      const QString file = ResolveLocalFile(Server);
      const QString problem = LocalRepositoryFileProblem(file);
      if (!problem.isEmpty())
        MsgShowError(LocalRepositoryFileMessage(file, problem));
    }
    if (ConnectByDialog())
      status = QStringLiteral("Connected using dialog");
  }
  // Both ways end in this one test, and a failure replaces whatever status was set above.
  if (Connection && Connection->Connected())
    return true;
  status = QStringLiteral("Not connected");
  return false;
}
