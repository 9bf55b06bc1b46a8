/*
 * Runs SQL through QtSql and copies each result into memory, reusing prepared statements where it
 * may. A kAdoConnection manages one named QtSql connection; a kAdoQuery collects text and values,
 * and Run finds or prepares a statement, binds, executes and reads the rows. Tables kept per
 * thread and keyed by connection name hold the reusable statements and the watches that record
 * what is run. Statements go into a connection's store only after AdoKeepStatements has opened it,
 * and Close empties that store before the session ends.
 */
#include "adoquery.h"

#include <QHash>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QUuid>
#include <memory>
#include <vector>

#include "adostatements.h"
#include "adotextcolumns_p.h"

// MariaDB flags every text of a binary collation (the repository's exact
// utf8mb4_bin) as binary, and QtSql then hands it over as bytes. A CASE or
// UNION over a text reads as MEDIUM_BLOB or LONG_BLOB. A text's length
// counts 4 bytes a character, a binary's is 2^n-1, so a BLOB-kind column
// is text unless its length is a binary's from MEDIUMBLOB up. A length of
// 2^32-1 (LONGTEXT, LONGBLOB, a UNION over a MEDIUMTEXT) does not fit an
// int and tells nothing: those stay bytes, as the repository's only true
// binaries are LONGBLOB columns.
std::vector<bool> AdoTextColumns(const QSqlDatabase &db, const QSqlRecord &record)
{
  std::vector<bool> text(size_t(record.count()), false);
  if (db.driverName() != QLatin1String("QMYSQL"))
    return text;
  constexpr int kVarchar = 15, kTinyBlob = 249, kBlob = 252, kVarString = 253, kString = 254;
  constexpr int kMediumBlobLength = 16777215;
  for (int i = 0; i < record.count(); ++i) {
    const QSqlField f = record.field(i);
    // Columns QtSql already hands over as something other than bytes need no decoding.
    if (f.metaType().id() != QMetaType::QByteArray)
      continue;
    const int type = f.typeID();
    const int length = f.length();
    const bool blobKind = type >= kTinyBlob && type <= kBlob;
    // A length of 65535 is below 16777215, so text. 16777215 itself leaves 3 when divided by 4 and
    // stays bytes, while 67108860 divides evenly and is text. A negative length, from one that did
    // not fit, stays bytes.
    text[size_t(i)] = type == kVarchar || type == kVarString || type == kString ||
                      (blobKind && length >= 0 && (length < kMediumBlobLength || length % 4 == 0));
  }
  return text;
}

namespace {

// Statements kept for one connection during its outer transaction, by text.
struct KeptStatement {
  std::shared_ptr<QSqlQuery> query;
  // Reuse requires the same number of values, as a rerun rebinds by position and must replace
  // every earlier value.
  qsizetype values = 0;
};

struct StatementStore {
  QHash<QString, KeptStatement> byText;
  QStringList order;  // oldest first, for the bound below
};

// Past this bound the statement kept longest goes, whether or not it was used lately.
constexpr qsizetype kMaxKeptStatements = 64;

// Never destroyed: connections held by static objects close after every
// thread-local and static destructor may have run.
QHash<QString, StatementStore> &Stores()
{
  // Each thread has its own stores, so keeping must be switched on in the thread that runs the
  // queries. QtSql ties a connection to one thread as well.
  thread_local auto *stores = new QHash<QString, StatementStore>();
  return *stores;
}

bool StartsWithWord(const QString &text, const char *const *words)
{
  // Blanks and letter case do not matter, but a text that opens with a comment matches no word.
  const QStringView head = QStringView(text).trimmed();
  for (; *words; ++words)
    if (head.startsWith(QLatin1String(*words), Qt::CaseInsensitive))
      return true;
  return false;
}

// On MariaDB a prepared SELECT keeps the column layout it was prepared with,
// so only statements without rows are kept there.
bool Keepable(const QString &driver, const QString &text)
{
  static const char *const writes[] = {"INSERT", "UPDATE", "DELETE", "REPLACE", nullptr};
  return driver == QLatin1String("QSQLITE") || StartsWithWord(text, writes);
}

bool ChangesSchema(const QString &text)
{
  static const char *const words[] = {"CREATE", "ALTER", "DROP", "RENAME", "TRUNCATE", nullptr};
  return StartsWithWord(text, words);
}

}  // namespace

void AdoKeepStatements(const QString &connectionName, bool keep)
{
  // The entry itself is the switch: Run keeps statements only where one exists. Switching on again
  // leaves the statements already kept in place.
  if (keep)
    Stores()[connectionName];
  else
    Stores().remove(connectionName);
}

int AdoKeptStatementCount(const QString &connectionName)
{
  // A lookup through operator[] would create the store and so switch keeping on.
  const auto it = Stores().constFind(connectionName);
  return it == Stores().constEnd() ? 0 : int(it->byText.size());
}

namespace {

// Never destroyed, as the stores above.
QHash<QString, kAdoStatementWatch *> &Watches()
{
  thread_local auto *watches = new QHash<QString, kAdoStatementWatch *>();
  return *watches;
}

}  // namespace

kAdoStatementWatch::kAdoStatementWatch(const QString &connectionName) : connectionName_(connectionName)
{
  // A later watch on the same name replaces the earlier one, which records nothing from then on.
  Watches().insert(connectionName_, this);
}

kAdoStatementWatch::~kAdoStatementWatch()
{
  const auto it = Watches().find(connectionName_);
  // The entry may belong to a newer watch by now, and that one must stay.
  if (it != Watches().end() && it.value() == this)
    Watches().erase(it);
}

void AdoWatchStatement(const QString &connectionName, const QString &text, const QVariantList &values)
{
  // Every Run comes through here, so the usual case of no watch leaves at once.
  if (Watches().isEmpty())
    return;
  if (kAdoStatementWatch *watch = Watches().value(connectionName))
    watch->statements_.push_back({text, values});
}

// An empty name is replaced by a random one, so unnamed connections do not take over each other's
// QtSql entry.
kAdoConnection::kAdoConnection(const QString &name)
    : name_(name.isEmpty() ? QStringLiteral("zorv-") + QUuid::createUuid().toString(QUuid::Id128) : name)
{
}

kAdoConnection::~kAdoConnection()
{
  // Kept statements and the open session must be gone first, as QtSql warns when a connection is
  // removed while still in use.
  Close();
  if (QSqlDatabase::contains(name_))
    QSqlDatabase::removeDatabase(name_);
}

bool kAdoConnection::Open(const kAdoConnectionParams &params, QString *error)
{
  Close();
  if (QSqlDatabase::contains(name_))
    QSqlDatabase::removeDatabase(name_);
  QString message;
  {
    // The handle and the query live in this inner block so that both are gone when removeDatabase
    // runs below it.
    QSqlDatabase db = QSqlDatabase::addDatabase(params.Driver, name_);
    if (!db.isValid()) {
      message = QStringLiteral("Driver not available: ") + params.Driver;
    } else {
      db.setDatabaseName(params.DatabaseName);
      if (!params.HostName.isEmpty())
        db.setHostName(params.HostName);
      if (params.Port > 0)
        db.setPort(params.Port);
      db.setUserName(params.UserName);
      db.setPassword(params.Password);
      db.setConnectOptions(params.ConnectOptions);
      if (!db.open()) {
        message = db.lastError().text();
      } else {
        QSqlQuery q(db);
        for (const QString &statement : params.SessionStatements) {
          if (!q.exec(statement)) {
            message = q.lastError().text();
            break;
          }
          q.finish();
        }
      }
    }
    if (message.isEmpty())
      return true;
    // A session statement may have failed after a good open; closing here leaves no half-prepared
    // session behind.
    if (db.isOpen())
      db.close();
  }
  QSqlDatabase::removeDatabase(name_);
  if (error)
    *error = message.trimmed().isEmpty() ? QStringLiteral("Connection error") : message.trimmed();
  return false;
}

void kAdoConnection::Close()
{
  // Statements kept for the session go before the session does.
  AdoKeepStatements(name_, false);
  if (!QSqlDatabase::contains(name_))
    return;
  // The false argument stops QtSql from opening a closed connection merely because it was asked
  // for; the lookups below pass it for the same reason.
  QSqlDatabase db = QSqlDatabase::database(name_, false);
  if (db.isOpen())
    db.close();
}

bool kAdoConnection::Connected() const
{
  return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

QString kAdoConnection::DriverName() const
{
  return QSqlDatabase::contains(name_) ? QSqlDatabase::database(name_, false).driverName() : QString();
}

QString kAdoConnection::DatabaseName() const
{
  return QSqlDatabase::contains(name_) ? QSqlDatabase::database(name_, false).databaseName() : QString();
}

QSqlDatabase kAdoConnection::Database() const
{
  return QSqlDatabase::contains(name_) ? QSqlDatabase::database(name_, false) : QSqlDatabase();
}

kAdoQuery::kAdoQuery(kAdoConnection *connection) : connection_(connection) {}

void kAdoQuery::SetConnection(kAdoConnection *connection)
{
  // The rows and the own statement belong to the old connection. The text and the bound values
  // stay for the new one.
  Close();
  own_.reset();
  connection_ = connection;
}

void kAdoQuery::KeepOwnStatement(bool keep)
{
  keepOwn_ = keep;
  if (!keep)
    own_.reset();
}

void kAdoQuery::Reset()
{
  // Changing the text goes through here and drops all bound values, so the text has to be set
  // before the values.
  Close();
  positional_.clear();
  named_.clear();
}

void kAdoQuery::SetSql(const QString &text)
{
  Reset();
  sql_ = QStringList{text};
}

void kAdoQuery::ClearSql()
{
  Reset();
  sql_.clear();
}

void kAdoQuery::AddSql(const QString &line)
{
  Reset();
  sql_.append(line);
}

void kAdoQuery::BindValue(const QString &placeholder, const QVariant &value)
{
  Close();
  named_.append({placeholder, value});
}

void kAdoQuery::AddBindValue(const QVariant &value)
{
  Close();
  positional_.append(value);
}

void kAdoQuery::SetBindValues(const QVariantList &values)
{
  // Only the positional list is replaced; named values stay until the text changes.
  Close();
  positional_ = values;
}

void kAdoQuery::Close()
{
  // Drops the result alone: text, values and the last affected count remain, so the query can run
  // again.
  active_ = false;
  columns_ = QSqlRecord();
  rows_.clear();
  current_ = 0;
}

bool kAdoQuery::Run(bool wantRows)
{
  Close();
  rowsAffected_ = -1;
  lastError_.clear();
  if (!connection_ || !connection_->Connected()) {
    lastError_ = QStringLiteral("Connection is closed");
    return false;
  }
  const QString text = SqlText();
  if (text.trimmed().isEmpty()) {
    lastError_ = QStringLiteral("Empty SQL text");
    return false;
  }
  // Recorded before execution, so failing statements appear too, with the text and positional
  // values as the caller gave them.
  AdoWatchStatement(connection_->Name(), text, positional_);
  const QSqlDatabase db = connection_->Database();
  const bool bound = !positional_.isEmpty() || !named_.isEmpty();
  // What runs: the same text and values unless a text needs another form.
  QVariantList positional = positional_;
  QList<QPair<QString, QVariant>> named = named_;
  const QString run = bound ? AdoExactTexts(db.driver(), text, positional, named) : text;
  StatementStore *store = nullptr;
  if (const auto it = Stores().find(connection_->Name()); it != Stores().end())
    store = &*it;
  std::shared_ptr<QSqlQuery> query;
  bool kept = false;
  bool own = false;
  // Reuse rebinds by position, so a query with named values is left out. The key is the text that
  // really runs, which may differ from the caller's.
  if (store && bound && named_.isEmpty() && Keepable(db.driverName(), run)) {
    const auto it = store->byText.constFind(run);
    if (it != store->byText.constEnd() && it->values == positional_.size()) {
      query = it->query;
      kept = true;
    }
  }
  // The query's own statement is the second choice, for when the store has none. Text and value
  // count must both match.
  if (!kept && keepOwn_ && bound && named_.isEmpty() && own_ && ownText_ == run &&
      own_->boundValues().size() == positional_.size()) {
    query = own_;
    kept = own = true;
  }
  bool ran = false;
  if (kept) {
    for (qsizetype i = 0; i < positional_.size(); ++i)
      query->bindValue(int(i), positional.at(i));
    ran = query->exec();
  } else {
    query = std::make_shared<QSqlQuery>(db);
    // Rows are read once from front to back and copied, so QtSql need not cache them.
    query->setForwardOnly(true);
    if (!bound) {
      // Some statements (schema and session ones on MariaDB) cannot be prepared.
      ran = query->exec(text);
      if (store && ChangesSchema(text)) {
        // The kept statements were prepared against the old schema, so all of them go.
        store->byText.clear();
        store->order.clear();
      }
    } else if (query->prepare(run)) {
      for (const QVariant &v : std::as_const(positional))
        query->addBindValue(v);
      for (const auto &nv : std::as_const(named))
        query->bindValue(nv.first, nv.second);
      ran = query->exec();
      // Only a statement that ran is kept. The check for an existing entry keeps the map and the
      // order list on the same texts, each listed once.
      if (ran && store && named_.isEmpty() && Keepable(db.driverName(), run) && !store->byText.contains(run)) {
        // With 64 kept, the next one pushes out the first in the list.
        if (store->order.size() >= kMaxKeptStatements)
          store->byText.remove(store->order.takeFirst());
        store->byText.insert(run, {query, positional.size()});
        store->order.append(run);
        kept = true;
      } else if (ran && keepOwn_ && named_.isEmpty()) {
        own_ = query;
        ownText_ = run;
        kept = own = true;
      }
    }
  }
  QSqlQuery &q = *query;
  // A kept statement is reset after use: it holds no rows or locks between runs.
  struct Finish {
    QSqlQuery &q;
    bool kept;
    ~Finish()
    {
      // Runs on every return below, before the local shared pointer lets go, so the statement is
      // still alive even if it was just dropped from the store.
      if (kept)
        q.finish();
    }
  } finish{q, kept};
  if (!ran) {
    lastError_ = q.lastError().text();
    if (lastError_.trimmed().isEmpty())
      lastError_ = QStringLiteral("Statement failed");
    // A failed statement is not reused: the next run prepares it afresh.
    if (own)
      own_.reset();
    else if (kept && store) {
      store->byText.remove(run);
      store->order.removeOne(run);
    }
    return false;
  }
  if (wantRows) {
    // The statement has already run by this point, so its effects stand although the answer is
    // false.
    if (!q.isSelect()) {
      lastError_ = QStringLiteral("The statement returns no rows");
      return false;
    }
    columns_ = q.record();
    const int n = columns_.count();
    const std::vector<bool> text = AdoTextColumns(db, columns_);
    for (int i = 0; i < n; ++i) {
      if (text[size_t(i)]) {
        QSqlField f = columns_.field(i);
        // The column description must agree with the values, which are turned into texts below.
        f.setMetaType(QMetaType::fromType<QString>());
        columns_.replace(i, f);
      }
    }
    while (q.next()) {
      QVariantList row;
      row.reserve(n);
      for (int i = 0; i < n; ++i) {
        QVariant v = q.value(i);
        // A NULL stays NULL and only takes the text type, so it can still be told from an empty
        // text.
        if (text[size_t(i)])
          v = v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(AdoTextFromUtf8(v.toByteArray()));
        row.append(std::move(v));
      }
      rows_.append(std::move(row));
    }
    // Next also answers false on an error, so the end of the loop alone does not prove a full
    // read. Rows fetched so far are thrown away rather than passed off as the whole result.
    if (q.lastError().isValid()) {
      lastError_ = q.lastError().text();
      Close();
      return false;
    }
    active_ = true;
    current_ = 0;
  } else {
    rowsAffected_ = q.numRowsAffected();
  }
  return true;
}

bool kAdoQuery::Open() { return Run(true); }

bool kAdoQuery::ExecSQL() { return Run(false); }

bool kAdoQuery::First()
{
  if (!active_)
    return false;
  current_ = 0;
  return !rows_.isEmpty();
}

bool kAdoQuery::Next()
{
  // With two rows the first call moves to the second and answers true, the next moves past it and
  // answers false; later calls leave the position there.
  if (Eof())
    return false;
  ++current_;
  return !Eof();
}

QString kAdoQuery::FieldName(int index) const
{
  return active_ ? columns_.fieldName(index) : QString();
}

bool kAdoQuery::HasField(const QString &name) const
{
  return active_ && columns_.indexOf(name) >= 0;
}

QVariant kAdoQuery::Field(int index) const
{
  // An unknown name arrives from FieldByName as index -1 and gives an invalid value, as does
  // reading past the last row.
  if (Eof() || index < 0 || index >= columns_.count())
    return {};
  return rows_.at(current_).at(index);
}

QVariant kAdoQuery::FieldByName(const QString &name) const
{
  return active_ ? Field(columns_.indexOf(name)) : QVariant();
}
