#pragma once
#include <QString>

class kAdoConnection;
struct kAdoConnectionParams;

// The settings of one repository connection (RDBMS, provider, server or
// local file, user, password, database, port): the connection text, the
// opening of the connection, and their keeping in the settings file so that
// the next start connects without asking.
//
// Type codes: 11 and 21 the local repository file (SQLite), 31 SQL Server
// and 41 Oracle (ODBC), 51 MySQL (MariaDB).
class kClassAdoNative {
 public:
  kClassAdoNative();
  ~kClassAdoNative();

  bool SetConnectionType(kAdoConnection *connection, unsigned char typeCode);
  bool SetTypeProperties();
  bool SetDefaults();
  bool BuildConnectionString();
  QString BuildOracleDescriptor() const;
  bool WriteSettings();
  bool ReadSettings();
  bool Connect(bool save);
  bool ConnectWithSettings(kAdoConnection *connection, unsigned char typeCode, const QString &provider,
                           const QString &userId, const QString &password, const QString &server,
                           const QString &database, int port);
  bool ConnectFromSettingsFile();
  bool ConnectByDialog();
  bool ConnectFromFileOrDialog(kAdoConnection *connection, unsigned char typeCode, QString &status);

  // The driver settings for the current members; false with a reason when
  // they cannot make a connection (missing or foreign local file, bad port,
  // characters that would change an Oracle descriptor).
  bool BuildConnectionParams(kAdoConnectionParams *params, QString *reason) const;
  // A local file name as stored (full, or relative to the data folder) made
  // into a full path.
  static QString ResolveLocalFile(const QString &server);
  // A value for a connection text: in braces (closing braces doubled) when it
  // holds a character that would end or add an attribute.
  static QString QuoteConnectionValue(const QString &value);

  kAdoConnection *Connection = nullptr;
  unsigned char TypeCode = 0;
  unsigned char Kind = 0;
  QString RdbmsName;
  // The kind as users read it here: the local kinds are SQLite files
  // ("SQLite Local"), whatever their stored section is called.
  QString RdbmsDisplayName() const;
  QString Provider;
  QString Server;
  QString UserId;
  QString Password;
  QString Database;
  int Port = 0;
  QString Status;
  QString ConnectionString;
  int Timeout = 0;
};

// The MariaDB session settings every repository connection of the MySQL kind
// opens with.
extern const char *const kMariaDbConnectOptions;
QStringList MariaDbSessionStatements();
// The session settings every local (SQLite) repository connection opens with.
QStringList SqliteSessionStatements();
// Why a MariaDB repository whose character set is not utf8mb4 is refused.
extern const char *const kMariaDbNarrowCharsetMessage;
