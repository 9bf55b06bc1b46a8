#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSqlDriver;
class QSqlQuery;

// Settings of one database session. Values go to the driver through its own
// fields, never pasted into a connection text, so a password holding ";" or
// "=" stays a password.
struct kAdoConnectionParams {
  QString Driver;        // QSQLITE, QMYSQL, QODBC
  QString DatabaseName;  // file, schema, or the ODBC connection text
  QString HostName;
  int Port = -1;
  QString UserName;
  QString Password;
  QString ConnectOptions;
  QStringList SessionStatements;  // run once right after opening
};

// The repository connection: one named QtSql connection that can be
// reopened with another driver. Queries refer to it by name, so they follow
// a reopening.
class kAdoConnection {
 public:
  explicit kAdoConnection(const QString &name = QString());
  ~kAdoConnection();
  kAdoConnection(const kAdoConnection &) = delete;
  kAdoConnection &operator=(const kAdoConnection &) = delete;

  const QString &Name() const { return name_; }
  // Closes what was open, then opens with the given settings. On failure the
  // connection stays closed and *error holds the driver's message.
  bool Open(const kAdoConnectionParams &params, QString *error = nullptr);
  void Close();
  bool Connected() const;
  QString DriverName() const;
  QString DatabaseName() const;
  QSqlDatabase Database() const;

 private:
  QString name_;
};

// A query as the repository code expects it: an SQL text list, open (rows
// buffered, first row current), execute (rows affected), end-of-rows, next,
// fields by name or position, record count, close. Values can be bound to
// "?" or ":name" placeholders. Nothing throws: failures show in the results.
class kAdoQuery {
 public:
  explicit kAdoQuery(kAdoConnection *connection = nullptr);

  void SetConnection(kAdoConnection *connection);
  kAdoConnection *Connection() const { return connection_; }

  // The SQL text. Replacing or changing it closes the result and drops the
  // bound values, even when the new text equals the old one.
  const QStringList &SQL() const { return sql_; }
  QString SqlText() const { return sql_.join(QLatin1Char('\n')); }
  void SetSql(const QString &text);
  void ClearSql();
  void AddSql(const QString &line);

  void BindValue(const QString &placeholder, const QVariant &value);
  void AddBindValue(const QVariant &value);
  void SetBindValues(const QVariantList &values);
  const QVariantList &PositionalValues() const { return positional_; }

  // Runs the text as a row-returning statement; true when it opened. The
  // rows are buffered and the first row (if any) is current. On failure the
  // query is closed and LastError() tells why.
  bool Open();
  // Runs the text as a statement without rows; true when it ran.
  bool ExecSQL();
  void Close();

  bool Active() const { return active_; }
  // Rows of the open result; -1 when nothing is open.
  int RecordCount() const { return active_ ? int(rows_.size()) : -1; }
  // Rows the last ExecSQL changed (matched rows on MariaDB); -1 after a failure
  // or when nothing was executed.
  int RowsAffected() const { return rowsAffected_; }
  // True when no row is current (also when closed).
  bool Eof() const { return !active_ || current_ >= rows_.size(); }
  bool First();
  bool Next();
  int RecNo() const { return Eof() ? -1 : int(current_); }

  int FieldCount() const { return active_ ? columns_.count() : 0; }
  QString FieldName(int index) const;
  bool HasField(const QString &name) const;
  // The value of the current row; an invalid QVariant when closed, at the
  // end of the rows, or when the field does not exist. NULL reads as a null
  // QVariant of the column's type.
  QVariant Field(int index) const;
  QVariant FieldByName(const QString &name) const;

  const QString &LastError() const { return lastError_; }

  // Keeps this query's own last prepared statement, rows or not, and runs it
  // again while the text stays the same: for a caller repeating one SELECT
  // many times while the schema cannot change (MariaDB's connection store
  // keeps no SELECT).
  void KeepOwnStatement(bool keep);

 private:
  bool Run(bool wantRows);
  void Reset();

  kAdoConnection *connection_ = nullptr;
  QStringList sql_;
  QVariantList positional_;
  QList<QPair<QString, QVariant>> named_;
  bool active_ = false;
  QSqlRecord columns_;
  QList<QVariantList> rows_;
  qsizetype current_ = 0;
  int rowsAffected_ = -1;
  QString lastError_;
  bool keepOwn_ = false;
  std::shared_ptr<QSqlQuery> own_;
  QString ownText_;
};

// Texts exact whatever their first character.
// A text handed over as UTF-8 bytes (MariaDB's binary-collated texts, the
// exact texts a dump carries after its end line) with a leading U+FEFF
// kept: QString::fromUtf8 and a default QStringDecoder take it for a
// byte-order mark and drop it. Every decoding of such bytes goes through
// here.
QString AdoTextFromUtf8(QByteArrayView bytes);
// The same for bytes that must be UTF-8: false when they are not. An empty
// text is empty, never null.
bool AdoTextFromUtf8(QByteArrayView bytes, QString &text);
// QtSql binds every text to SQLite as UTF-16, and SQLite takes a leading
// U+FEFF or U+FFFE of such a text for a byte-order mark: it drops the first,
// and reads the rest byte-swapped after the second. On SQLite, the statement
// to prepare instead of text for these values, each such text among them
// bound behind a character the statement takes off again, so that it is
// stored and compared exactly as given; elsewhere, or when no value starts
// so, text and the values as they are. Positional values answer the "?" of
// the text in order, named ones every place their name stands.
QString AdoExactTexts(const QSqlDriver *driver, const QString &text, QVariantList &positional,
                      QList<QPair<QString, QVariant>> &named);
// For a QSqlQuery of its own: prepares text for values as AdoExactTexts
// gives it and binds them in order; false when it cannot be prepared. With
// prepared (the text the query holds prepared, empty when none) the same
// text is not prepared again.
bool AdoPrepareExact(QSqlQuery &query, const QString &text, const QVariantList &values, QString *prepared = nullptr);
