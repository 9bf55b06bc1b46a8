#include "reportsqlgate.h"

#include <QAtomicInt>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

#include "kclassadonative.h"

namespace {

const QString kRefused = QStringLiteral(" EXCEÇÃO SQL \r\n \r\n Comando SQL recusado \r\n \r\n ");

// Words that change data or reach outside the database: refused wherever
// they stand as a bare word.
const QSet<QString> &ForbiddenWords()
{
  static const QSet<QString> words{"INTO",      "INSERT",    "UPDATE",         "DELETE",   "MERGE",     "DROP",
                                    "ALTER",     "CREATE",    "TRUNCATE",       "GRANT",    "REVOKE",    "OUTFILE",
                                    "DUMPFILE",  "LOAD_FILE", "LOAD_EXTENSION", "READFILE", "WRITEFILE", "SLEEP",
                                    "BENCHMARK", "GET_LOCK",  "RELEASE_LOCK",   "NEXTVAL",  "SETVAL"};
  return words;
}

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

}  // namespace

bool ReportGateCheck(const QString &statement, QString &single, QString &message)
{
  message.clear();
  single.clear();
  const QString s = statement;
  QStringList words;          // bare words, upper case, in order
  QStringList names;          // every identifier, quoted ones too
  qsizetype end = -1;         // position of the ";" that ends the statement
  bool afterEnd = false;
  for (qsizetype i = 0; i < s.size();) {
    const QChar c = s.at(i);
    const QChar next = i + 1 < s.size() ? s.at(i + 1) : QChar();
    if (c.isSpace()) {
      ++i;
      continue;
    }
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
      while (i < s.size() && s.at(i) != QLatin1Char('\n'))
        ++i;
      continue;
    }
    if (c == QLatin1Char('#')) {  // MariaDB line comment
      while (i < s.size() && s.at(i) != QLatin1Char('\n'))
        ++i;
      continue;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
      // MariaDB runs the text of "/*! ... */" comments: never accepted.
      const QChar third = i + 2 < s.size() ? s.at(i + 2) : QChar();
      if (third == QLatin1Char('!') || third == QLatin1Char('M') || third == QLatin1Char('+')) {
        message = kRefused + QStringLiteral("Comentário executável não é permitido ");
        return false;
      }
      const qsizetype close = s.indexOf(QLatin1String("*/"), i + 2);
      if (close < 0) {
        message = kRefused + QStringLiteral("Comentário sem fim ");
        return false;
      }
      i = close + 2;
      continue;
    }
    if (afterEnd) {
      message = kRefused + QStringLiteral("Somente um comando \r\n \r\n pode ser executado ");
      return false;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
      const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
      QString text;
      qsizetype j = i + 1;
      bool closed = false;
      for (; j < s.size(); ++j) {
        if (s.at(j) == close) {
          if (close != QLatin1Char(']') && j + 1 < s.size() && s.at(j + 1) == close) {
            text += close;
            ++j;
            continue;
          }
          closed = true;
          break;
        }
        text += s.at(j);
      }
      if (!closed) {
        message = kRefused + QStringLiteral("Texto ou nome sem aspas de fechamento ");
        return false;
      }
      if (c != QLatin1Char('\''))
        names.append(text.toUpper());
      i = j + 1;
      continue;
    }
    if (c == QLatin1Char(';')) {
      end = i;
      afterEnd = true;
      ++i;
      continue;
    }
    if (IsWordChar(c)) {
      qsizetype j = i;
      while (j < s.size() && IsWordChar(s.at(j)))
        ++j;
      const QString word = s.mid(i, j - i).toUpper();
      words.append(word);
      names.append(word);
      i = j;
      continue;
    }
    ++i;
  }
  if (words.isEmpty() || (words.first() != QLatin1String("SELECT") && words.first() != QLatin1String("WITH"))) {
    message = kRefused + QStringLiteral("O comando deve começar \r\n \r\n com SELECT ou WITH ");
    return false;
  }
  for (const QString &word : words)
    if (ForbiddenWords().contains(word)) {
      message = kRefused + QStringLiteral("Palavra não permitida: ") + word + QLatin1Char(' ');
      return false;
    }
  for (const QString &name : names)
    if (name.contains(QLatin1String("USERPASSWORD"))) {
      message = kRefused + QStringLiteral("A senha dos usuários \r\n \r\n não pode ser consultada ");
      return false;
    }
  single = (end >= 0 ? s.left(end) : s).trimmed();
  return true;
}

namespace {

// Reading alone; the password column reads as NULL.
int ReadOnlyAuthorizer(void *, int action, const char *a, const char *b, const char *, const char *)
{
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
      return SQLITE_OK;
    case SQLITE_READ:
      if (a && b && QString::fromUtf8(a).compare(QLatin1String("dbUser"), Qt::CaseInsensitive) == 0 &&
          QString::fromUtf8(b).compare(QLatin1String("UserPassword"), Qt::CaseInsensitive) == 0)
        return SQLITE_IGNORE;
      return SQLITE_OK;
    case SQLITE_FUNCTION: {
      const QString name = QString::fromUtf8(b ? b : "").toLower();
      static const QSet<QString> denied{"load_extension", "readfile", "writefile", "edit", "fts3_tokenizer"};
      return denied.contains(name) ? SQLITE_DENY : SQLITE_OK;
    }
    default:
      return SQLITE_DENY;
  }
}

QAtomicInt connectionNumber;

// MariaDB hands texts of a binary collation (the repository's utf8mb4_bin)
// over as bytes; only LONGBLOB columns are real binaries.
std::vector<bool> BinaryCollationTexts(const QSqlDatabase &db, const QSqlRecord &record)
{
  std::vector<bool> texts(std::size_t(record.count()), false);
  if (db.driverName() != QLatin1String("QMYSQL"))
    return texts;
  for (int i = 0; i < record.count(); ++i) {
    const QSqlField field = record.field(i);
    const int type = field.typeID();  // 15 varchar, 252 blob/text, 253 var string, 254 string
    texts[std::size_t(i)] = field.metaType().id() == QMetaType::QByteArray &&
                            (type == 15 || type == 253 || type == 254 ||
                             (type == 252 && field.length() >= 0 && field.length() < 16777215));
  }
  return texts;
}

}  // namespace

kReportConnection::kReportConnection()
    : name_(QStringLiteral("zorv_report_readonly_") + QString::number(connectionNumber.fetchAndAddRelaxed(1)))
{
}

kReportConnection::~kReportConnection() { Close(); }

void kReportConnection::Close()
{
  if (QSqlDatabase::contains(name_)) {
    {
      QSqlDatabase db = QSqlDatabase::database(name_, false);
      if (db.isOpen())
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
  }
  driver_.clear();
}

bool kReportConnection::IsOpen() const
{
  return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

QSqlDatabase kReportConnection::Database() const { return QSqlDatabase::database(name_, false); }

bool kReportConnection::MinerAllowed() const
{
  return IsOpen() && (driver_ == QLatin1String("QSQLITE") || driver_ == QLatin1String("QMYSQL"));
}

bool kReportConnection::OpenFrom(const QSqlDatabase &repository, QString &error)
{
  Close();
  if (!repository.isValid() || !repository.isOpen()) {
    error = QStringLiteral("Repositório não conectado");
    return false;
  }
  const QString driver = repository.driverName();
  if (driver == QLatin1String("QSQLITE") &&
      (repository.databaseName().isEmpty() || repository.databaseName().startsWith(QLatin1Char(':')) ||
       repository.databaseName().startsWith(QLatin1String("file:")))) {
    error = QStringLiteral("Repositório sem arquivo próprio");
    return false;
  }
  QString message;
  {
    QSqlDatabase db = QSqlDatabase::cloneDatabase(repository, name_);
    if (driver == QLatin1String("QSQLITE"))
      db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
      message = db.lastError().text();
    } else {
      QSqlQuery q(db);
      QStringList setup;
      if (driver == QLatin1String("QSQLITE")) {
        setup << QStringLiteral("PRAGMA query_only = ON");
      } else if (driver == QLatin1String("QMYSQL")) {
        setup << MariaDbSessionStatements() << QStringLiteral("SET SESSION TRANSACTION READ ONLY")
              << QStringLiteral("SET SESSION max_statement_time = 120");
      }
      for (const QString &statement : setup)
        if (!q.exec(statement)) {
          message = q.lastError().text();
          break;
        }
      q.finish();
      if (message.isEmpty() && driver == QLatin1String("QSQLITE")) {
        const QVariant handle = db.driver()->handle();
        sqlite3 *raw = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                           ? *static_cast<sqlite3 *const *>(handle.constData())
                           : nullptr;
        if (!raw || sqlite3_set_authorizer(raw, ReadOnlyAuthorizer, nullptr) != SQLITE_OK)
          message = QStringLiteral("Conexão somente leitura indisponível");
      }
      if (!message.isEmpty())
        db.close();
    }
  }
  if (!message.isEmpty()) {
    QSqlDatabase::removeDatabase(name_);
    error = message;
    return false;
  }
  driver_ = driver;
  return true;
}

bool kReportConnection::Run(const QString &statement, kReportResult &result, QString &error)
{
  QString single;
  if (!ReportGateCheck(statement, single, error))
    return false;
  if (!IsOpen()) {
    error = QStringLiteral("Conexão de relatórios fechada");
    return false;
  }
  QSqlDatabase db = QSqlDatabase::database(name_, false);
  const bool mariaDb = driver_ == QLatin1String("QMYSQL");
  const bool sqlite = driver_ == QLatin1String("QSQLITE");
  kReportResult read;
  {
    QSqlQuery control(db);
    if (mariaDb && !control.exec(QStringLiteral("START TRANSACTION READ ONLY"))) {
      error = control.lastError().text();
      return false;
    }
    if (!mariaDb && !sqlite && !db.transaction()) {
      error = QStringLiteral("Transação indisponível");
      return false;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.exec(single);
    if (ok) {
      const QSqlRecord record = q.record();
      const std::vector<bool> texts = BinaryCollationTexts(db, record);
      // The password column never reaches the grid, whatever the select list.
      QList<int> kept;
      for (int i = 0; i < record.count(); ++i)
        if (record.fieldName(i).compare(QLatin1String("UserPassword"), Qt::CaseInsensitive) != 0) {
          kept.append(i);
          read.names.append(record.fieldName(i));
        }
      while (q.next()) {
        if (read.rows.size() >= kRowCap) {
          read.truncated = true;
          break;
        }
        QVariantList row;
        row.reserve(kept.size());
        for (int i : kept) {
          QVariant value = q.value(i);
          if (texts[std::size_t(i)])
            value = value.isNull() ? QVariant(QMetaType(QMetaType::QString))
                                   : QVariant(QString::fromUtf8(value.toByteArray()));
          row.append(std::move(value));
        }
        read.rows.append(std::move(row));
      }
      if (q.lastError().isValid() && !read.truncated) {
        ok = false;
      }
    }
    if (!ok)
      error = q.lastError().text().trimmed();
    q.finish();
    q.clear();
    if (mariaDb)
      control.exec(QStringLiteral("ROLLBACK"));
    else if (!sqlite)
      db.rollback();
    if (!ok) {
      if (error.isEmpty())
        error = QStringLiteral("Erro desconhecido");
      return false;
    }
  }
  read.active = true;
  read.Classify();
  result = std::move(read);
  return true;
}
