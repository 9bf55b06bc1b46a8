/*
 * Lists, creates and drops database views, and tells the user how each step went. Prepare comes
 * first and fixes the query, the database kind and an optional list widget. CreateView sends the
 * name and the SELECT through their checks, looks the name up in the catalog, runs the statement
 * and refreshes the list; DropView takes the same path without a SELECT. The methods share one
 * query object, so a result must be read and closed before the next statement.
 */
#include "kclassview.h"

#include "sqlreadgate.h"

#include <QListWidget>
#include <QRegularExpression>
#include <QSqlDriver>

#include "adoquery.h"
#include "dialectwords.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_rowsupport.h"
#include "sqlreadgate.h"
#include "zodov_functions_messages.h"

// A dialect other than these two gives KindNone, which SetDatabaseType refuses, so Prepare then
// answers false.
unsigned char kClassView::KindOfQuery(const kAdoQuery &query)
{
  switch (SqlDialectOf(query)) {
    case DialectMySql: return KindMySql;
    case DialectSqlite: return KindLocalFile;
    default: return KindNone;
  }
}

bool kClassView::Prepare(kAdoQuery *query, unsigned char kind, QListWidget *list)
{
  // Reset comes before list_ is replaced, so it is the previously attached list that gets emptied.
  // It also withdraws prepared_, so a null query leaves the object unusable even if an earlier
  // Prepare had succeeded.
  Reset();
  if (!query)
    return false;
  query_ = query;
  list_ = list;
  prepared_ = SetDatabaseType(kind);
  return prepared_;
}

bool kClassView::SetDatabaseType(unsigned char kind)
{
  // catalog_ tells whether the view names may be looked up. Without it ListViews and ViewExists
  // answer false before any statement runs, and CreateView and DropView skip the lookup and the
  // refresh. An unknown kind resets all three fields.
  switch (kind) {
    case KindAccess: kind_ = kind, keepBlanks_ = false, catalog_ = false; return true;
    case KindSqlServer: kind_ = kind, keepBlanks_ = true, catalog_ = true; return true;
    case KindOracle: kind_ = kind, keepBlanks_ = false, catalog_ = true; return true;
    case KindMySql: kind_ = kind, keepBlanks_ = true, catalog_ = true; return true;
    case KindLocalFile: kind_ = kind, keepBlanks_ = false, catalog_ = true; return true;
    default: kind_ = KindNone, keepBlanks_ = false, catalog_ = false; return false;
  }
}

void kClassView::Reset()
{
  // The connection belongs to the repository: it is left as it is.
  prepared_ = false;
  if (list_)
    list_->clear();
}

bool kClassView::EnsureConnected()
{
  // The order matters: prepared_ vouches for query_, which the connection test below dereferences.
  // The kind test lets only MySQL and SQLite through, so for the other kinds this class can build
  // statement texts but does not run them.
  if (!prepared_) {
    ShowError(QString::fromUtf8("kClassView não preparada"));
    return false;
  }
  if (kind_ != KindMySql && kind_ != KindLocalFile) {
    ShowError(QString::fromUtf8("Este tipo de banco de dados não pode ser usado nesta instalação"));
    return false;
  }
  if (!query_->Connection() || !query_->Connection()->Connected()) {
    ShowError(QString::fromUtf8("Sem conexão com o repositório; tente de novo quando ela voltar"));
    return false;
  }
  return true;
}

bool kClassView::BuildCatalogQuery(QString &sql) const
{
  switch (kind_) {
    case KindAccess: sql = QStringLiteral("SELECT Name FROM MSysObjects WHERE Type=5 ORDER BY Name ASC"); return true;
    case KindSqlServer: sql = QStringLiteral("SELECT name FROM sys.views ORDER BY name ASC"); return true;
    case KindOracle: sql = QStringLiteral("SELECT view_name FROM user_views ORDER BY view_name ASC"); return true;
    case KindMySql:
      // information_schema covers the whole server, so the schema test keeps views of other
      // databases out of the list.
      sql = QStringLiteral("SELECT TABLE_NAME FROM information_schema.tables WHERE TABLE_TYPE LIKE 'VIEW'"
                           " AND TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME ASC");
      return true;
    case KindLocalFile:
      sql = QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name ASC");
      return true;
    default: sql = QStringLiteral("NA"); return false;
  }
}

QString kClassView::QuotedName(const QString &name) const
{
  switch (kind_) {
    case KindSqlServer: return QLatin1Char('[') + name + QLatin1Char(']');
    case KindMySql:
    case KindLocalFile:
      // The driver knows its own quoting rules, so it is preferred; the fixed quotes serve only
      // when there is no connection or driver to ask.
      if (query_ && query_->Connection() && query_->Connection()->Database().driver())
        return query_->Connection()->Database().driver()->escapeIdentifier(name, QSqlDriver::TableName);
      return kind_ == KindMySql ? QLatin1Char('`') + name + QLatin1Char('`') : QLatin1Char('"') + name + QLatin1Char('"');
    default: return name;
  }
}

QString kClassView::CreateStatement(const QString &name, const QString &select) const
{
  return QStringLiteral("CREATE VIEW ") + QuotedName(name) + QStringLiteral(" AS ") + select;
}

QString kClassView::DropStatement(const QString &name) const { return QStringLiteral("DROP VIEW ") + QuotedName(name); }

bool kClassView::ListViews()
{
  if (list_)
    list_->clear();
  QString sql;
  // catalog_ is tested first so that a kind without a catalog gives a quiet false instead of an
  // error message.
  if (!catalog_ || !EnsureConnected() || !BuildCatalogQuery(sql))
    return false;
  if (!SqlOpenQuery(*query_, sql)) {
    ReportFailure(QStringLiteral("Erro ao tentar listar views"), query_->LastError());
    return false;
  }
  int rows = 0;
  for (; !query_->Eof(); query_->Next(), ++rows)
    if (list_)
      list_->addItem(query_->Field(0).toString());
  query_->Close();
  // False covers an empty catalog as well as a failure, so a caller cannot tell the two apart from
  // the result.
  return rows > 0;
}

bool kClassView::ViewExists(const QString &name)
{
  QString sql;
  if (!catalog_ || !EnsureConnected() || !CheckViewName(name) || !BuildCatalogQuery(sql))
    return false;
  if (!SqlOpenQuery(*query_, sql)) {
    ReportFailure(QStringLiteral("Erro ao tentar verificar se view existe"), query_->LastError());
    return false;
  }
  bool found = false;
  // Names are compared without regard to case: asking for "vendas" finds "VENDAS". The answer is
  // also false when the lookup could not be made.
  for (; !query_->Eof() && !found; query_->Next())
    found = query_->Field(0).toString().toUpper() == name.toUpper();
  query_->Close();
  return found;
}

bool kClassView::CheckViewName(const QString &name)
{
  if (name.size() < 3) {
    ShowError(QStringLiteral("Nome da view deve ter pelo menos 3 caracteres"));
    return false;
  }
  // After sanitising only letters, digits and "_" may remain.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  // The check works on a cleaned copy and leaves the caller's name alone, so callers must run
  // SanitizeViewName themselves before using it in a statement. "Vendas 2024" passes as
  // "Vendas_2024", while "2024 Vendas" fails because a digit comes first.
  QString clean = name;
  SanitizeViewName(clean);
  if (clean.size() > kMaxNameLength || !plain.match(clean).hasMatch()) {
    ShowError(QString::fromUtf8("Nome da view inválido (use só letras, números e \"_\", até %1 caracteres)")
                  .arg(kMaxNameLength),
              name.left(80));
    return false;
  }
  return true;
}

bool kClassView::SanitizeViewName(QString &name) const
{
  name.replace(QLatin1Char('&'), QLatin1Char('_'));
  // A name keeps no blank: the statements quote only plain names.
  name.replace(QLatin1Char(' '), QLatin1Char('_'));
  return true;
}

bool kClassView::CheckSelectText(const QString &select, QString &statement, QString &message)
{
  message.clear();
  if (select.size() < 7) {
    message = QStringLiteral("Comando SELECT muito curto");
    return false;
  }
  // This test is case-sensitive and wants the keyword in capitals followed by a blank, unlike the
  // test of the first word further down. "select * from t" is therefore refused here.
  if (!select.contains(QLatin1String("SELECT "))) {
    message = QString::fromUtf8("Palavra reservada SELECT não localizada");
    return false;
  }
  if (select.size() > kMaxSelectLength) {
    message = QStringLiteral("Comando SELECT muito longo (mais de %1 caracteres)").arg(kMaxSelectLength);
    return false;
  }
  // One statement: no ";" or comment outside quotes; a final ";" is dropped.
  QChar quote;
  qsizetype end = select.size();
  // A null quote means the scan is outside quotes; otherwise it holds the character that opened
  // them, and only that character closes them. In SELECT 'a;b''c' FROM t; the first semicolon is
  // skipped as quoted text, the doubled quote does not end the string, and the last semicolon sets
  // end.
  for (qsizetype i = 0; i < select.size(); ++i) {
    const QChar c = select[i];
    const QChar next = i + 1 < select.size() ? select[i + 1] : QChar();
    if (!quote.isNull()) {
      if (c == quote) {
        if (next == quote)
          ++i;  // a doubled quote stays inside
        else
          quote = QChar();
      }
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      // Two dashes count as a comment wherever they stand outside quotes, so "5--3" is refused
      // while "5 - -3" passes. The # sign is refused for every database kind.
      quote = c;
    } else if ((c == QLatin1Char('-') && next == QLatin1Char('-')) || (c == QLatin1Char('/') && next == QLatin1Char('*')) ||
               c == QLatin1Char('#')) {
      message = QString::fromUtf8("Comando SELECT inválido: comentários não são aceitos");
      return false;
    } else if (c == QLatin1Char(';')) {
      // Only blanks may follow the semicolon. Anything else would be a second statement.
      if (!select.mid(i + 1).trimmed().isEmpty()) {
        message = QString::fromUtf8("Comando SELECT inválido: só um comando é aceito");
        return false;
      }
      end = i;
      break;
    }
  }
  if (!quote.isNull()) {
    message = QString::fromUtf8("Comando SELECT inválido: texto entre aspas sem fim");
    return false;
  }
  statement = select.left(end).trimmed();
  // WITH is accepted because a query may open with common table expressions. The word boundary
  // keeps out longer words such as SELECTED.
  static const QRegularExpression first(QStringLiteral("^(SELECT|WITH)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
  if (!first.match(statement).hasMatch()) {
    message = QString::fromUtf8("Comando SELECT inválido: o comando deve começar por SELECT");
    return false;
  }
  return true;
}

QString kClassView::TrialText(const QString &statement)
{
  QString trial = statement;
  const qsizetype order = trial.indexOf(QLatin1String("ORDER BY"));
  if (order >= 0)
    trial.truncate(order);
  // The line ending of two characters is replaced first, so it becomes one blank and not two. Only
  // the trial text is flattened; the statement for the view keeps its line breaks.
  for (const char *from : {"\r\n", "\r", "\n", "\t"})
    trial.replace(QLatin1String(from), QStringLiteral(" "));
  trial.replace(QStringLiteral("   "), QStringLiteral(" "));
  trial.replace(QStringLiteral("  "), QStringLiteral(" "));
  return trial;
}

bool kClassView::TrySelectReadOnly(const QString &trial, QString &error)
{
  const bool sqlite = kind_ == KindLocalFile;
  // MySQL applies this setting to the next transaction, so it has to be sent before the
  // transaction below is opened.
  if (!sqlite && SqlExecute(*query_, QStringLiteral("SET TRANSACTION READ ONLY")) < 0) {
    error = query_->LastError();
    return false;
  }
  bool ok = false;
  {
    kdbrows::Transaction tx(*query_);
    if (!tx.Started()) {
      error = QString::fromUtf8("Não foi possível iniciar a transação");
      return false;
    }
    if (sqlite && SqlExecute(*query_, QStringLiteral("PRAGMA query_only = ON")) < 0) {
      error = query_->LastError();
    } else {
      // As a derived table nothing but a query can run, and no row comes back.
      ok = SqlOpenQuery(*query_, QStringLiteral("SELECT * FROM (") + trial + QStringLiteral(") zorv_trial WHERE 1 = 0"));
      if (!ok)
        error = query_->LastError();
      query_->Close();
    }
    // query_only belongs to the SQLite connection and outlives the transaction. Left on, it would
    // make the later CREATE VIEW fail, so it is switched off whether or not the trial succeeded.
    if (sqlite)
      SqlExecute(*query_, QStringLiteral("PRAGMA query_only = OFF"));
    tx.Rollback();
  }
  return ok;
}

// Runs three checks from cheap to costly: the text alone, the read gate, then a trial on the
// database. Each shows its own message on failure. query_ must already be set, which CreateView
// ensures by calling EnsureConnected first.
bool kClassView::CheckSelect(const QString &select, QString *runnable)
{
  QString statement, message, error, allowed;
  if (!CheckSelectText(select, statement, message)) {
    ShowError(message);
    return false;
  }
  // Every name known, the password column out of reach: a view is read by
  // the report viewer, so it passes the viewer's own check first.
  if (!SqlReadGateCheck(statement, SqlReadGateContextFor(query_->Connection() && query_->Connection()->Connected() ? query_->Connection()->Database() : QSqlDatabase()), allowed, message)) {
    ShowError(QString::fromUtf8("Comando SELECT inválido") + QStringLiteral("\r\n\r\n") + statement.left(2000), message);
    return false;
  }
  // Handed out before the trial, so the caller may use it only when the method answers true. It is
  // the gate's text, not the shortened trial text.
  if (runnable)
    *runnable = allowed;
  const QString trial = TrialText(allowed);
  if (!TrySelectReadOnly(trial, error)) {
    ShowError(QString::fromUtf8("Comando SELECT inválido") + QStringLiteral("\r\n\r\n") + trial.left(2000), error);
    return false;
  }
  return true;
}

bool kClassView::CreateView(QString &name, const QString &select)
{
  QString statement;
  if (!EnsureConnected() || !CheckViewName(name) || !CheckSelect(select, &statement))
    return false;
  // CheckViewName judged a cleaned copy, so the name itself is cleaned here. As it is passed by
  // reference, the caller also gets back the name the view really has.
  SanitizeViewName(name);
  if (catalog_ && ViewExists(name)) {
    ShowError(QString::fromUtf8("Uma view com o nome já existe"), name);
    return false;
  }
  // Uses the statement returned by CheckSelect, so what was checked is what becomes the view, not
  // the raw text the user typed.
  const bool made = SqlInTransaction(*query_, [&] { return SqlExecute(*query_, CreateStatement(name, statement)) >= 0; });
  if (!made) {
    ReportFailure(QStringLiteral("Erro ao tentar criar view ") + name, query_->LastError());
    return false;
  }
  if (catalog_)
    ListViews();
  ShowInfo(QStringLiteral("View criada"), name);
  return true;
}

bool kClassView::DropView(QString &name)
{
  if (!EnsureConnected() || !CheckViewName(name))
    return false;
  SanitizeViewName(name);
  // The lookup comes first so that a missing view gets its own message instead of the database's
  // error text.
  if (catalog_ && !ViewExists(name)) {
    ShowError(QString::fromUtf8("Uma view com o nome não existe"), name);
    return false;
  }
  if (SqlExecute(*query_, DropStatement(name)) < 0) {
    ReportFailure(QStringLiteral("Erro ao tentar apagar view ") + name, query_->LastError());
    return false;
  }
  if (catalog_)
    ListViews();
  ShowInfo(QStringLiteral("View apagada"), name);
  return true;
}

void kClassView::ShowInfo(const QString &message, const QString &detail) const
{
  // An empty message shows nothing, even when there is a detail. With both, the text reads "View
  // criada: Vendas_2024".
  if (!message.isEmpty())
    MsgShowInfo(detail.isEmpty() ? message : message + QStringLiteral(": ") + detail);
}

void kClassView::ShowError(const QString &message, const QString &detail) const
{
  if (!message.isEmpty())
    MsgShowError(detail.isEmpty() ? message : message + QStringLiteral(": ") + detail);
}

void kClassView::ReportFailure(const QString &message, const QString &detail) const
{
  // The user is told: a refused statement is not a silent false.
  ShowError(message, detail);
}
