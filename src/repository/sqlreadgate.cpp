/*
 * Decides whether a typed SQL statement may run as a read of the application's own tables and
 * views, and builds the text to run. Tokenize cuts the statement into tokens, and Gate makes three
 * passes over them: CollectDefinitions gathers the names the statement defines, ResolveViews
 * checks the views it may read, and Walk accepts or refuses the tokens in order. The passes share
 * the Gate's name sets, so their order matters. A view's stored SELECT goes through a nested Gate
 * of its own. Check then rebuilds the text from the original characters, leaving out comments and
 * replacing recorded uses of dbUser.
 */
#include "sqlreadgate.h"

#include <QHash>
#include <algorithm>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <memory>
#include <vector>

#include "adoquery.h"
#include "dialectwords.h"
#include "repositoryschema.h"

namespace {

// Lengths are counted in UTF-16 units, as QString::size() does. The depth limit includes the
// outermost level, so 63 open parentheses pass and the 64th is refused. The view limit lets a
// chain of eight views be checked, at depths 0 to 7.
constexpr int kMaxLength = 65535;
constexpr int kMaxTokens = 20000;
constexpr int kMaxDepth = 64;
constexpr int kMaxViewDepth = 8;

// Both names are compared with token text that is already upper case, so they must be written in
// upper case here.
const QString kPasswordColumn = QStringLiteral("USERPASSWORD");
const QString kUserTable = QStringLiteral("DBUSER");

enum class Kind : unsigned char { Word, Quoted, String, Number, Punct };

struct Token {
  Kind kind;
  QString text;   // words: upper case; quoted names: their content, upper case
  // Offsets into the original statement, with end one past the last character. The rebuilt text is
  // copied from them, which keeps the typed case and quotes that text has lost.
  qsizetype begin;
  qsizetype end;
  // Tells Check to put a blank where a comment was, so that two words parted by nothing else do
  // not merge.
  bool commentBefore;
};

// The keywords a reading statement needs; any other word is a name.
const QSet<QString> &Keywords()
{
  static const QSet<QString> words{
      "SELECT", "DISTINCT", "ALL",    "FROM",   "WHERE",   "AND",       "OR",           "NOT",
      "AS",     "ON",       "USING",  "JOIN",   "INNER",   "LEFT",      "RIGHT",        "FULL",
      "OUTER",  "CROSS",    "GROUP",  "BY",     "HAVING",  "ORDER",     "ASC",          "DESC",
      "LIMIT",  "OFFSET",   "UNION",  "INTERSECT", "EXCEPT", "WITH",    "RECURSIVE",    "CASE",
      "WHEN",   "THEN",     "ELSE",   "END",    "IN",      "EXISTS",    "BETWEEN",      "LIKE",
      "IS",     "NULL",     "TRUE",   "FALSE",  "ESCAPE",  "NULLS",     "FIRST",        "LAST",
      "OVER",   "PARTITION", "DIV",   "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP"};
  return words;
}

// Words either server reads as a keyword: never a bare name, so that no
// clause the gate does not know (INTO, FOR UPDATE, PROCEDURE, INDEXED BY,
// PARTITION, ...) can pass as an alias. Quoted, they are plain names.
const QSet<QString> &Reserved()
{
  static const QSet<QString> words{
      "ACCESSIBLE", "ACTION", "ADD", "AFTER", "ALTER", "ANALYZE", "ATTACH", "AUTOINCREMENT", "BEFORE", "BEGIN",
      "BIGINT", "BINARY", "BLOB", "BOTH", "CALL", "CASCADE", "CHANGE", "CHAR", "CHARACTER", "CHECK", "COLLATE",
      "COLUMN", "COMMIT", "CONDITION", "CONFLICT", "CONSTRAINT", "CONTINUE", "CONVERT", "CREATE",
      "CURRENT", "CURRENT_ROLE", "CURRENT_USER", "CURSOR", "DATABASE", "DATABASES", "DAY_HOUR",
      "DAY_MICROSECOND", "DAY_MINUTE", "DAY_SECOND", "DEC", "DECIMAL", "DECLARE", "DEFAULT", "DEFERRABLE",
      "DEFERRED", "DELAYED", "DELETE", "DELETE_DOMAIN_ID", "DESCRIBE", "DETACH", "DETERMINISTIC", "DISTINCTROW",
      "DO", "DO_DOMAIN_IDS", "DOUBLE", "DROP", "DUAL", "DUMPFILE", "EACH", "ELSEIF", "ENCLOSED", "ESCAPED",
      "EXCLUDE", "EXCLUSIVE", "EXIT", "EXPLAIN", "FAIL", "FETCH", "FILTER", "FLOAT", "FLOAT4", "FLOAT8",
      "FOLLOWING", "FOR", "FORCE", "FOREIGN", "FULLTEXT", "GENERAL", "GENERATED", "GLOB", "GRANT", "GROUPS",
      "HANDLER", "HIGH_PRIORITY", "HOUR_MICROSECOND", "HOUR_MINUTE", "HOUR_SECOND", "IGNORE",
      "IGNORE_DOMAIN_IDS", "IGNORE_SERVER_IDS", "IMMEDIATE", "INDEX", "INDEXED", "INFILE", "INITIALLY", "INOUT",
      "INSENSITIVE", "INSERT", "INSTEAD", "INT", "INT1", "INT2", "INT3", "INT4", "INT8", "INTEGER", "INTERVAL",
      "INTO", "ISNULL", "ITERATE", "KEY", "KEYS", "KILL", "LATERAL", "LEADING", "LEAVE", "LINEAR", "LINES",
      "LOAD", "LOCALTIME", "LOCALTIMESTAMP", "LOCK", "LONG", "LONGBLOB", "LONGTEXT", "LOOP", "LOW_PRIORITY",
      "MASTER_HEARTBEAT_PERIOD", "MASTER_SSL_VERIFY_SERVER_CERT", "MATCH", "MATERIALIZED", "MAXVALUE",
      "MEDIUMBLOB", "MEDIUMINT", "MEDIUMTEXT", "MIDDLEINT", "MINUTE_MICROSECOND", "MINUTE_SECOND", "MODIFIES",
      "NATURAL", "NO", "NOTHING", "NOTNULL", "NO_WRITE_TO_BINLOG", "NUMERIC", "OF", "OPTIMIZE", "OPTION",
      "OPTIONALLY", "OTHERS", "OUT", "OUTFILE", "PAGE_CHECKSUM", "PARSE_VCOL_EXPR", "PLAN", "POSITION",
      "PRAGMA", "PRECEDING", "PRECISION", "PRIMARY", "PROCEDURE", "PURGE", "QUERY", "RAISE", "RANGE", "READ",
      "READS", "READ_WRITE", "REAL", "REFERENCES", "REGEXP", "REINDEX", "RELEASE", "RENAME", "REPEAT",
      "REQUIRE", "RESIGNAL", "RESTRICT", "RETURN", "RETURNING", "REVOKE", "RLIKE", "ROLLBACK", "ROW",
      "ROWNUM", "ROWS", "ROW_NUMBER", "SAVEPOINT", "SCHEMA", "SCHEMAS", "SECOND_MICROSECOND", "SENSITIVE",
      "SEPARATOR", "SET", "SHOW", "SIGNAL", "SLOW", "SMALLINT", "SPATIAL", "SPECIFIC", "SQL",
      "SQLEXCEPTION", "SQLSTATE", "SQLWARNING", "SQL_BIG_RESULT", "SQL_CALC_FOUND_ROWS", "SQL_SMALL_RESULT",
      "SSL", "STARTING", "STATS_AUTO_RECALC", "STATS_PERSISTENT", "STATS_SAMPLE_PAGES", "STRAIGHT_JOIN",
      "SYSTEM_TIME", "TABLE", "TEMP", "TEMPORARY", "TERMINATED", "TIES", "TINYBLOB", "TINYINT", "TINYTEXT",
      "TO", "TRAILING", "TRANSACTION", "TRIGGER", "UNBOUNDED", "UNDO", "UNIQUE", "UNLOCK", "UNSIGNED", "UPDATE",
      "USAGE", "USE", "UTC_DATE", "UTC_TIME", "UTC_TIMESTAMP", "VACUUM", "VALUES", "VARBINARY", "VARCHAR",
      "VARCHARACTER", "VARYING", "VIEW", "VIRTUAL", "WHILE", "WINDOW", "WITHOUT", "WRITE", "XOR",
      "YEAR_MONTH", "ZEROFILL", "ELSIF", "GOTO", "HISTORY", "MINUS", "PACKAGE", "PERIOD", "RAW", "ROWTYPE",
      "SYSDATE", "SYSTEM", "SYSTEM_USER", "SESSION_USER", "USER", "ANY", "SOME", "BINLOG", "FILE", "FLUSH",
      "SHUTDOWN", "HELP", "EXECUTE", "PREPARE", "DEALLOCATE"};
  return words;
}

// Plain SQL functions: text, number, date and aggregate ones, none of which
// reaches outside the rows it is given.
const QSet<QString> &Functions()
{
  // LEFT and RIGHT are also in Keywords(). Walk tests for a call first, so "LEFT(name, 3)" is a
  // function and "LEFT JOIN" a keyword.
  static const QSet<QString> names{
      "COUNT",   "SUM",       "AVG",         "MIN",       "MAX",      "TOTAL",     "GROUP_CONCAT",
      "UPPER",   "LOWER",     "UCASE",       "LCASE",     "LENGTH",   "CHAR_LENGTH", "CHARACTER_LENGTH",
      "SUBSTR",  "SUBSTRING", "TRIM",        "LTRIM",     "RTRIM",    "REPLACE",   "INSTR",
      "LOCATE",  "LEFT",      "RIGHT",       "LPAD",      "RPAD",     "CONCAT",    "CONCAT_WS",
      "COALESCE", "IFNULL",   "NULLIF",      "IIF",       "IF",       "ROUND",     "ABS",
      "FLOOR",   "CEIL",      "CEILING",     "MOD",       "SIGN",     "CAST",      "DATE",
      "YEAR",    "MONTH",     "DAY",         "STRFTIME",  "DATE_FORMAT", "ROW_NUMBER", "RANK",
      "DENSE_RANK"};
  return names;
}

// Types that take a size inside CAST(... AS type(n)).
const QSet<QString> &SizedTypes()
{
  static const QSet<QString> names{"CHAR", "VARCHAR", "DECIMAL", "NUMERIC"};
  return names;
}

// Types CAST(... AS type) names; some are reserved words elsewhere.
const QSet<QString> &CastTypes()
{
  static const QSet<QString> names{"CHAR",  "VARCHAR", "DECIMAL", "NUMERIC",  "INTEGER", "INT",  "SIGNED",
                                   "UNSIGNED", "REAL", "DOUBLE",  "FLOAT", "TEXT", "DATE", "DATETIME", "TIME"};
  return names;
}

// Character set introducers MariaDB writes before literals of a stored view.
const QSet<QString> &Introducers()
{
  static const QSet<QString> names{"_UTF8MB4", "_UTF8MB3", "_UTF8", "_LATIN1", "_BINARY"};
  return names;
}

struct SchemaNames {
  QSet<QString> tables;
  // Columns of all tables in one set: a name found here exists somewhere in the schema, not
  // necessarily in the table it is read from.
  QSet<QString> columns;
};

const SchemaNames &Schema()
{
  // Built on first use and kept for the life of the process, in upper case to match the tokens.
  static const SchemaNames names = [] {
    SchemaNames n;
    for (const kSchemaTable &t : SchemaTables()) {
      n.tables.insert(QString::fromLatin1(t.name).toUpper());
      // Both dialects go into the same sets, so a column that one server alone has is a known name
      // on the other too.
      for (unsigned char dialect : {DialectSqlite, DialectMySql})
        for (const kSchemaColumn &c : SchemaColumnsOf(QString::fromLatin1(t.name), dialect))
          n.columns.insert(QString::fromLatin1(c.name).toUpper());
    }
    return n;
  }();
  return names;
}

// dbUser read through a derived table without its password column.
QString UserWithoutPassword()
{
  QStringList columns;
  for (const kSchemaColumn &c : SchemaColumnsOf(QStringLiteral("dbUser"), DialectSqlite))
    if (QString::fromLatin1(c.name).toUpper() != kPasswordColumn)
      columns << QString::fromLatin1(c.name);
  // The parentheses let the text stand where the table name stood; the alias is added by Check.
  return QStringLiteral("(SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM dbUser)");
}

// Letters are Unicode ones, so accented names form a single word. "$" may continue a word but not
// start one.
bool IsWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Splits the text into tokens; comments are left out (executable ones
// refused), a ";" may only end the text.
bool Tokenize(const QString &s, std::vector<Token> &tokens, qsizetype &end, QString &message)
{
  // Takes 12, 12., .5, 1e-3 and 0x1F. The match covers the whole run of characters, so "12abc" is
  // refused instead of being read as a number and an alias.
  static const QRegularExpression number(
      QStringLiteral("^(?:(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?|0[xX][0-9A-Fa-f]+)$"));
  // Stays set until the next token is made, however many comments come in between.
  bool comment = false;
  bool ended = false;
  end = s.size();
  for (qsizetype i = 0; i < s.size();) {
    const QChar c = s.at(i);
    const QChar next = i + 1 < s.size() ? s.at(i + 1) : QChar();
    // Blanks both servers take as blanks; any other is refused below.
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
        c == QLatin1Char('\f')) {
      ++i;
      continue;
    }
    // MariaDB needs a blank after "--" and SQLite knows no "#" comment, but the difference does
    // not reach the server, because the rebuilt statement leaves the comment out.
    if ((c == QLatin1Char('-') && next == QLatin1Char('-')) || c == QLatin1Char('#')) {
      while (i < s.size() && s.at(i) != QLatin1Char('\n'))
        ++i;
      comment = true;
      continue;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
      const QChar third = i + 2 < s.size() ? s.at(i + 2) : QChar();
      if (third == QLatin1Char('!') || third == QLatin1Char('M') || third == QLatin1Char('m') ||
          third == QLatin1Char('+')) {
        message = QString::fromUtf8("Comentário executável não é permitido");
        return false;
      }
      const qsizetype close = s.indexOf(QLatin1String("*/"), i + 2);
      if (close < 0) {
        message = QString::fromUtf8("Comentário sem fim");
        return false;
      }
      i = close + 2;
      comment = true;
      continue;
    }
    // Blanks and comments were handled above, so after the ";" they still pass, while a further
    // token or a second ";" ends here.
    if (ended) {
      message = QString::fromUtf8("Somente um comando pode ser executado");
      return false;
    }
    if (int(tokens.size()) >= kMaxTokens) {
      message = QString::fromUtf8("Comando longo demais");
      return false;
    }
    // Starts as a one-character punctuation token; the branches below overwrite kind, text and end
    // for longer ones.
    Token t{Kind::Punct, QString(c), i, i + 1, comment};
    comment = false;
    // The ";" makes no token, which is why it is missing from the rebuilt text.
    if (c == QLatin1Char(';')) {
      end = i;
      ended = true;
      ++i;
      continue;
    }
    // Double quotes, backticks and brackets all give a name, so a double-quoted text has to pass
    // the name checks in Walk; single quotes alone give a string.
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
      const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
      QString text;
      qsizetype j = i + 1;
      bool closed = false;
      for (; j < s.size(); ++j) {
        const QChar d = s.at(j);
        // A backslash before a quote ends the text on one server setting and
        // not on the other: never read two ways.
        if (d == QLatin1Char('\\') && close != QLatin1Char(']') && j + 1 < s.size() && s.at(j + 1) == close) {
          message = QString::fromUtf8("Barra invertida antes de aspas não é permitida");
          return false;
        }
        if (d == close) {
          // A doubled quote stands for one quote and does not close: 'it''s' is a single token
          // with the text it's. Brackets have no such form.
          if (close != QLatin1Char(']') && j + 1 < s.size() && s.at(j + 1) == close) {
            text += close;
            ++j;
            continue;
          }
          closed = true;
          break;
        }
        text += d;
      }
      if (!closed) {
        message = QString::fromUtf8("Texto ou nome sem aspas de fechamento");
        return false;
      }
      t.kind = c == QLatin1Char('\'') ? Kind::String : Kind::Quoted;
      // A string keeps its case; a name goes to upper case so that it can be looked up in the
      // sets.
      t.text = c == QLatin1Char('\'') ? text : text.toUpper();
      t.end = j + 1;
      tokens.push_back(t);
      i = j + 1;
      continue;
    }
    if (c.isDigit() || (c == QLatin1Char('.') && next.isDigit())) {
      qsizetype j = i;
      while (j < s.size() && (IsWordChar(s.at(j)) || s.at(j) == QLatin1Char('.'))) {
        // Keeps the sign of an exponent in the number. In "1e-5" j jumps from the "e" to the "5"
        // and then past it; without this the token would stop at "1e" and fail the pattern.
        if ((s.at(j) == QLatin1Char('e') || s.at(j) == QLatin1Char('E')) && j + 2 < s.size() &&
            (s.at(j + 1) == QLatin1Char('+') || s.at(j + 1) == QLatin1Char('-')) && s.at(j + 2).isDigit())
          j += 2;
        ++j;
      }
      t.text = s.mid(i, j - i);
      if (!number.match(t.text).hasMatch()) {
        message = QString::fromUtf8("Nome desconhecido: ") + t.text;
        return false;
      }
      t.kind = Kind::Number;
      t.end = j;
      tokens.push_back(t);
      i = j;
      continue;
    }
    if (IsWordStart(c)) {
      qsizetype j = i;
      while (j < s.size() && IsWordChar(s.at(j)))
        ++j;
      t.kind = Kind::Word;
      t.text = s.mid(i, j - i).toUpper();
      t.end = j;
      tokens.push_back(t);
      i = j;
      continue;
    }
    // A list of what is allowed: "@", ":" and "?" are not in it, so user variables and bound
    // parameters are refused.
    static const QString punctuation = QStringLiteral("(),.*+-/%=<>!|&^~");
    if (!punctuation.contains(c)) {
      message = QString::fromUtf8("Caractere não permitido: ") + c;
      return false;
    }
    tokens.push_back(t);
    ++i;
  }
  return true;
}

// The kind is tested first because an empty quoted name has no character 0; punctuation tokens
// have one.
bool IsPunct(const Token &t, char c) { return t.kind == Kind::Punct && t.text.at(0) == QLatin1Char(c); }
bool IsKeyword(const Token &t) { return t.kind == Kind::Word && Keywords().contains(t.text); }
bool IsKeyword(const Token &t, const char *word) { return t.kind == Kind::Word && t.text == QLatin1String(word); }
// A quoted word is a name even if it spells a keyword. Reserved words count as names here too, and
// Walk sorts them out later.
bool IsName(const Token &t) { return t.kind == Kind::Quoted || (t.kind == Kind::Word && !Keywords().contains(t.text)); }

struct Outcome {
  QString runnable;
  QSet<QString> defined;  // names the statement gives its columns and sources
  // Set when dbUser was replaced in the runnable text. CheckView refuses such a view, since the
  // server would run the stored text and not the changed one.
  bool rewrote = false;
};

class Gate {
 public:
  Gate(const kSqlReadGateContext &context, QSet<QString> &visiting, int viewDepth)
      : context_(context), visiting_(visiting), viewDepth_(viewDepth)
  {
  }

  // Good for one call per Gate, since the tokens and name sets are filled but not cleared. out is
  // written on success alone.
  bool Check(const QString &statement, Outcome &out, QString &message);

 private:
  // Returns false so that a check can store its message and leave in one statement.
  bool Fail(const QString &text)
  {
    message_ = text;
    return false;
  }
  const Token &At(qsizetype i) const
  {
    // Stands in for positions outside the token list. Its blank matches no punctuation test, so
    // the passes can look at i - 1 or i + 2 without checking bounds.
    static const Token none{Kind::Punct, QStringLiteral(" "), 0, 0, false};
    return i >= 0 && i < qsizetype(tokens_.size()) ? tokens_[std::size_t(i)] : none;
  }
  bool CollectDefinitions();
  bool ResolveViews();
  bool CheckView(const QString &name);
  bool Walk();
  bool OwnSchema(const Token &t) const
  {
    // An empty schema name matches nothing, so without one no prefix is ever dropped from a name.
    return !context_.OwnSchema.isEmpty() && t.kind != Kind::String && t.kind != Kind::Number &&
           t.kind != Kind::Punct && t.text == context_.OwnSchema.toUpper();
  }
  bool Known(const QString &name) const
  {
    return Schema().columns.contains(name) || defined_.contains(name) || viewNames_.contains(name);
  }
  bool Source(const QString &name) const
  {
    // Aliases are left out on purpose: defining a name does not make it readable in FROM, so
    // "SELECT 1 AS t FROM t" fails unless t is a table, CTE or view.
    return Schema().tables.contains(name) || ctes_.contains(name) || views_.contains(name);
  }

  const kSqlReadGateContext &context_;
  // Shared with the nested gates; holds the views now being checked, from the outermost inwards,
  // which is how a cycle is noticed.
  QSet<QString> &visiting_;
  int viewDepth_;
  std::vector<Token> tokens_;
  QSet<qsizetype> definitions_;  // token positions that define a name
  // One flat set without scopes: an alias from a subquery is known in the whole statement.
  QSet<QString> defined_;
  QSet<QString> ctes_;
  QSet<QString> views_;
  QSet<QString> viewNames_;  // the names views give their columns
  struct Rewrite {
    // Token positions, both inclusive; they differ when the table was written with its schema in
    // front.
    qsizetype first, last;
    bool aliased;
  };
  std::vector<Rewrite> rewrites_;
  QString message_;
};

// Runs before the other passes because a name is often used ahead of its definition: in "SELECT
// u.id FROM dbUser u" the first u comes before the alias that explains it.
bool Gate::CollectDefinitions()
{
  const qsizetype n = qsizetype(tokens_.size());
  for (qsizetype i = 0; i < n; ++i) {
    const Token &t = At(i);
    if (!IsName(t))
      continue;
    const Token &p = At(i - 1);
    // A CTE: WITH|RECURSIVE|, name [ ( columns ) ] AS (
    if (IsKeyword(p, "WITH") || IsKeyword(p, "RECURSIVE") || IsPunct(p, ',')) {
      // Looks ahead without moving i, as a comma also parts ordinary columns. Nothing is recorded
      // until "AS (" proves this to be a CTE.
      qsizetype j = i + 1;
      QList<qsizetype> columns;
      if (IsPunct(At(j), '(')) {
        ++j;
        while (j < n && IsName(At(j))) {
          columns << j;
          if (IsPunct(At(j + 1), ',')) {
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        // A list that does not close properly is no column list. The -1 turns off the test below,
        // and the name is then tried as an alias.
        if (!IsPunct(At(j), ')'))
          columns.clear(), j = -1;
        else
          ++j;
      }
      if (j > 0 && IsKeyword(At(j), "AS") && IsPunct(At(j + 1), '(')) {
        ctes_.insert(t.text);
        defined_.insert(t.text);
        definitions_.insert(i);
        for (qsizetype c : columns) {
          definitions_.insert(c);
          defined_.insert(At(c).text);
        }
        continue;
      }
    }
    // Also catches the type in "CAST(x AS TEXT)": TEXT is recorded as a definition, so Walk does
    // not look for a column of that name.
    const bool afterAs = IsKeyword(p, "AS");
    // An alias without AS directly follows a name, a literal, ")" or END, as in "dbUser u" or
    // "COUNT(*) n". A "." or "(" behind it means a qualified name or a call instead.
    const bool implicit = !IsPunct(At(i + 1), '.') && !IsPunct(At(i + 1), '(') &&
                          (IsName(p) || p.kind == Kind::String || p.kind == Kind::Number || IsPunct(p, ')') ||
                           IsKeyword(p, "END"));
    if (afterAs || implicit) {
      definitions_.insert(i);
      defined_.insert(t.text);
    }
  }
  return true;
}

// Has two ways to return false: with message_ set the view is refused, with message_ empty there
// is no such view. ResolveViews depends on the difference.
bool Gate::CheckView(const QString &name)
{
  // A view already being checked reads itself through others; stopping here keeps the recursion
  // from going round.
  if (viewDepth_ >= kMaxViewDepth || visiting_.contains(name))
    return Fail(QString::fromUtf8("View não permitida: ") + name);
  const std::optional<QString> text = context_.ViewText ? context_.ViewText(name) : std::nullopt;
  if (!text)
    return false;
  // The view's own SELECT: after "CREATE ... VIEW name [(columns)] AS".
  std::vector<Token> head;
  qsizetype end = 0;
  QString ignored;
  QString body = *text;
  // Column names given in the view's header; readers of the view use these, and they do not appear
  // in its SELECT.
  QSet<QString> columns;
  if (Tokenize(*text, head, end, ignored) && !head.empty() && head.front().kind == Kind::Word &&
      head.front().text == QLatin1String("CREATE")) {
    std::size_t k = 0;
    // Matches unquoted words only, so a view named "AS" in quotes does not end the header early,
    // and is false past the last token.
    auto word = [&](const char *w) { return k < head.size() && head[k].kind == Kind::Word && head[k].text == QLatin1String(w); };
    while (k < head.size() && !word("VIEW"))
      ++k;
    ++k;
    while (word("IF") || word("NOT") || word("EXISTS"))
      ++k;
    // The view's name, perhaps qualified.
    while (k < head.size() && (head[k].kind == Kind::Word || head[k].kind == Kind::Quoted || IsPunct(head[k], '.')) &&
           !word("AS"))
      ++k;
    if (k < head.size() && IsPunct(head[k], '(')) {
      for (++k; k < head.size() && !IsPunct(head[k], ')'); ++k)
        if (head[k].kind == Kind::Word || head[k].kind == Kind::Quoted)
          columns.insert(head[k].text);
      ++k;
    }
    if (!word("AS"))
      return Fail(QString::fromUtf8("View não permitida: ") + name);
    // Text that does not start with CREATE skips this block and is checked whole, which is the
    // form MariaDB gives. Text that Tokenize refuses also stays whole, and the nested gate then
    // reports the reason.
    body = text->mid(head[k].end);
  }
  visiting_.insert(name);
  Gate inner(context_, visiting_, viewDepth_ + 1);
  Outcome outcome;
  QString why;
  const bool ok = inner.Check(body, outcome, why);
  // Taken out again, so the set holds the current chain and two sibling views may both read a
  // third.
  visiting_.remove(name);
  // A view must need nothing taken out: its stored text is what runs.
  if (!ok || outcome.rewrote)
    return Fail(QString::fromUtf8("View não permitida: ") + name + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')')));
  views_.insert(name);
  // These include the view's inner aliases as well as its result columns.
  viewNames_ += outcome.defined;
  viewNames_ += columns;
  return true;
}

bool Gate::ResolveViews()
{
  // Tries each name not yet explained as a view. A misspelt column ends up here too: the lookup
  // finds nothing, and Walk later reports it as unknown.
  for (qsizetype i = 0; i < qsizetype(tokens_.size()); ++i) {
    const Token &t = At(i);
    // Names with the password column are passed over so that Walk gives its own message for them.
    if (!IsName(t) || definitions_.contains(i) || IsPunct(At(i + 1), '(') || t.text.contains(kPasswordColumn))
      continue;
    if (Schema().tables.contains(t.text) || Schema().columns.contains(t.text) || defined_.contains(t.text) ||
        views_.contains(t.text) || OwnSchema(t) || Introducers().contains(t.text))
      continue;
    if (!CheckView(t.text) && !message_.isEmpty())
      return false;
  }
  return true;
}

// Reads the tokens once from left to right, with one Frame per open parenthesis, so that a
// subquery's clauses do not disturb those around it.
bool Gate::Walk()
{
  struct Frame {
    // While set, a comma at this level announces another table instead of another column.
    bool inFrom = false;
    // The next token must be a table name or "("; most others are refused while it is set.
    bool expectSource = false;
    bool star = false;
    // Uses of dbUser in this SELECT, held back until its end shows whether they must be replaced.
    std::vector<Rewrite> users;
  };
  std::vector<Frame> frames(1);
  auto finish = [this](Frame &f) {
    // Without a star the uses are dropped: "SELECT id FROM dbUser" runs as typed, because naming
    // the password column is refused elsewhere.
    if (f.star)
      rewrites_.insert(rewrites_.end(), f.users.begin(), f.users.end());
    f = Frame{};
  };
  const qsizetype n = qsizetype(tokens_.size());
  if (n == 0 || !(IsKeyword(At(0), "SELECT") || IsKeyword(At(0), "WITH")))
    return Fail(QString::fromUtf8("O comando deve começar com SELECT ou WITH"));
  for (qsizetype i = 0; i < n; ++i) {
    const Token &t = At(i);
    Frame &f = frames.back();
    if (t.kind == Kind::String || t.kind == Kind::Number) {
      // SQLite reads a text where a table stands as the table's name.
      if (f.expectSource || IsPunct(At(i + 1), '.'))
        return Fail(QString::fromUtf8("Tabela esperada após FROM ou JOIN"));
      continue;
    }
    if (t.kind == Kind::Punct) {
      if (IsPunct(t, '(')) {
        if (frames.size() >= std::size_t(kMaxDepth))
          return Fail(QString::fromUtf8("Comando aninhado demais"));
        Frame inner;
        if (f.expectSource) {
          // A derived table, or joins in parentheses.
          f.expectSource = false;
          // The new level starts as if behind FROM, which suits "(a JOIN b)". If SELECT or WITH
          // comes first, the keyword branch clears both flags.
          inner.inFrom = inner.expectSource = true;
        }
        // Growing the vector can move the frames, so f must not be used after this point.
        frames.push_back(std::move(inner));
      } else if (IsPunct(t, ')')) {
        // The outermost frame must stay, since f always refers to the last one.
        if (frames.size() < 2)
          return Fail(QString::fromUtf8("Parênteses desequilibrados"));
        finish(frames.back());
        frames.pop_back();
      } else if (IsPunct(t, ',')) {
        // Commas in a call or in USING (...) lie in a frame of their own, where inFrom is false,
        // and so do not ask for a table.
        if (f.inFrom)
          f.expectSource = true;
      } else if (IsPunct(t, '*')) {
        // The token before tells a column star from a product: "SELECT *" and "a, *" count, while
        // "price * 2" and "COUNT(*)" do not.
        const Token &p = At(i - 1);
        if (IsKeyword(p, "SELECT") || IsKeyword(p, "DISTINCT") || IsKeyword(p, "ALL") || IsPunct(p, ',') ||
            IsPunct(p, '.'))
          f.star = true;
      } else if (f.expectSource) {
        return Fail(QString::fromUtf8("Tabela esperada após FROM ou JOIN"));
      }
      continue;
    }
    if (t.text.contains(kPasswordColumn))
      return Fail(QString::fromUtf8("A senha dos usuários não pode ser consultada"));
    // A schema's own column ("Release") stays a name.
    if (t.kind == Kind::Word && !IsKeyword(t) && Reserved().contains(t.text) && !Schema().columns.contains(t.text) &&
        !(Functions().contains(t.text) && IsPunct(At(i + 1), '(')) &&
        !(CastTypes().contains(t.text) && IsKeyword(At(i - 1), "AS")))
      return Fail(QString::fromUtf8("Palavra não permitida: ") + t.text);
    const bool call = IsPunct(At(i + 1), '(');
    // After AS the word is an alias or a type, not a call, so it is left to the branches below.
    if (t.kind == Kind::Word && call && Functions().contains(t.text) && !IsKeyword(At(i - 1), "AS")) {
      if (f.expectSource)
        return Fail(QString::fromUtf8("Tabela esperada após FROM ou JOIN"));
      if (IsPunct(At(i - 1), '.'))
        return Fail(QString::fromUtf8("Função não permitida: ") + t.text);
      continue;
    }
    if (IsKeyword(t)) {
      const QString &w = t.text;
      // "FROM (SELECT ...": a derived table's own statement.
      if (f.expectSource && (w == QLatin1String("SELECT") || w == QLatin1String("WITH")) && IsPunct(At(i - 1), '('))
        f.expectSource = f.inFrom = false;
      if (f.expectSource)
        return Fail(QString::fromUtf8("Tabela esperada após FROM ou JOIN"));
      if (w == QLatin1String("SELECT")) {
        f.inFrom = false;
      } else if (w == QLatin1String("FROM")) {
        f.inFrom = f.expectSource = true;
      } else if (w == QLatin1String("JOIN")) {
        if (!f.inFrom)
          return Fail(QString::fromUtf8("JOIN fora da cláusula FROM"));
        f.expectSource = true;
      } else if (w == QLatin1String("WHERE") || w == QLatin1String("GROUP") || w == QLatin1String("HAVING") ||
                 w == QLatin1String("ORDER") || w == QLatin1String("LIMIT") || w == QLatin1String("OFFSET")) {
        // From here on commas part expressions, as in "ORDER BY a, b". ON is not in this list,
        // because a further table may follow its condition.
        f.inFrom = false;
      } else if (w == QLatin1String("UNION") || w == QLatin1String("INTERSECT") || w == QLatin1String("EXCEPT")) {
        // Each side of a UNION decides about its own star, so the frame starts afresh.
        finish(f);
      }
      continue;
    }
    // A name, perhaps the first part of a qualified one.
    qsizetype last = i;
    // Positions of the names without their dots: "a.b.c" at i gives i, i + 2 and i + 4. After a
    // dot a keyword counts as a name too.
    QList<qsizetype> parts{i};
    while (IsPunct(At(last + 1), '.') && (IsName(At(last + 2)) || IsPunct(At(last + 2), '*') ||
                                          (At(last + 2).kind == Kind::Word && IsKeyword(At(last + 2))))) {
      last += 2;
      parts << last;
    }
    // The test above saw the first part only, and i jumps over the others.
    for (qsizetype p : parts)
      if (At(p).text.contains(kPasswordColumn))
        return Fail(QString::fromUtf8("A senha dos usuários não pode ser consultada"));
    if (IsPunct(At(last + 1), '.'))
      return Fail(QString::fromUtf8("Nome incompleto: ") + At(last).text);
    // The server's own schema qualifies names in a stored view's text.
    if (parts.size() > 1 && OwnSchema(At(parts.front())) && !(parts.size() == 2 && !f.expectSource))
      parts.removeFirst();
    const bool callAfter = IsPunct(At(last + 1), '(');
    if (f.expectSource) {
      // An own-schema prefix has been dropped by now, so a part left over names another schema.
      if (parts.size() != 1)
        return Fail(QString::fromUtf8("Outros esquemas não podem ser consultados: ") + At(parts.front()).text);
      const QString &name = At(parts.front()).text;
      if (callAfter || !Source(name))
        return Fail(QString::fromUtf8("Tabela desconhecida: ") + name);
      f.expectSource = false;
      if (name == kUserTable) {
        const Token &after = At(last + 1);
        // Starts at i and not at the table's token, so that a schema prefix is replaced with it.
        // The flag tells Check whether an alias already follows.
        f.users.push_back({i, last, IsKeyword(after, "AS") || IsName(after)});
      }
      i = last;
      continue;
    }
    // A name being defined need not be known. "(" may follow it only for a sized type after AS or
    // for a CTE with a column list.
    if (definitions_.contains(i) && parts.size() == 1) {
      // "CAST(x AS DECIMAL(10, 2))": a sized type, never a call.
      if (callAfter && !(IsKeyword(At(i - 1), "AS") && t.kind == Kind::Word && SizedTypes().contains(t.text)) &&
          !ctes_.contains(t.text))
        return Fail(QString::fromUtf8("Função não permitida: ") + t.text);
      continue;
    }
    // Functions on the list were handled earlier, so a name that reaches this point with "("
    // behind it, such as LOAD_FILE or a schema's own routine, is refused.
    if (callAfter) {
      if (parts.size() == 1 && t.kind == Kind::Word && IsKeyword(At(i - 1), "AS") && SizedTypes().contains(t.text))
        continue;
      return Fail(QString::fromUtf8("Função não permitida: ") + At(last).text);
    }
    // An introducer is accepted directly before a string; anywhere else it must be a known name.
    if (parts.size() == 1 && Introducers().contains(t.text) && At(i + 1).kind == Kind::String)
      continue;
    if (parts.size() > 2)
      return Fail(QString::fromUtf8("Outros esquemas não podem ser consultados: ") + At(parts.front()).text);
    if (parts.size() == 2) {
      const QString &owner = At(parts.front()).text;
      // Here aliases do count, since "u.id" refers to a source through the name it was given.
      if (!Source(owner) && !defined_.contains(owner))
        return Fail(QString::fromUtf8("Outros esquemas não podem ser consultados: ") + owner);
      const Token &column = At(parts.back());
      if (!IsPunct(column, '*') && !Known(column.text))
        return Fail(QString::fromUtf8("Nome desconhecido: ") + column.text);
      // The jump to last skips the star token, so the punctuation branch would not see the one in
      // "u.*".
      if (IsPunct(column, '*'))
        f.star = true;
      i = last;
      continue;
    }
    if (!Known(t.text))
      return Fail(QString::fromUtf8("Nome desconhecido: ") + t.text);
  }
  if (frames.size() != 1)
    return Fail(QString::fromUtf8("Parênteses desequilibrados"));
  // The outermost SELECT has no ")" to close it, so its uses of dbUser are handed over here.
  finish(frames.back());
  return true;
}

bool Gate::Check(const QString &statement, Outcome &out, QString &message)
{
  message.clear();
  message_.clear();
  if (statement.size() > kMaxLength) {
    message = QString::fromUtf8("Comando longo demais");
    return false;
  }
  qsizetype end = 0;
  if (!Tokenize(statement, tokens_, end, message))
    return false;
  // Views are looked up after the definitions, so that an alias is not taken for a view, and
  // before Walk, which needs the views and their columns to know its names.
  if (!CollectDefinitions() || !ResolveViews() || !Walk()) {
    message = message_;
    return false;
  }
  // The text that runs: as typed, without comments and the final ";", and
  // dbUser under "*" read without its password column.
  std::sort(rewrites_.begin(), rewrites_.end(), [](const Rewrite &a, const Rewrite &b) { return a.first < b.first; });
  QString text;
  qsizetype previous = 0;
  std::size_t r = 0;
  for (qsizetype i = 0; i < qsizetype(tokens_.size()); ++i) {
    const Token &t = At(i);
    text += t.commentBefore ? QStringLiteral(" ") : statement.mid(previous, t.begin - previous);
    if (r < rewrites_.size() && rewrites_[r].first == i) {
      const Rewrite &w = rewrites_[r++];
      const Token &table = At(w.last);
      text += UserWithoutPassword();
      // Without an alias the table's typed name becomes one, so that "dbUser.id" elsewhere still
      // finds the derived table. An alias that exists is copied with the tokens that follow.
      if (!w.aliased)
        text += QLatin1Char(' ') + statement.mid(table.begin, table.end - table.begin);
      // The next gap is measured from the end of the replaced name, and i moves to its last token,
      // so the old name is not copied again.
      previous = table.end;
      i = w.last;
      continue;
    }
    text += statement.mid(t.begin, t.end - t.begin);
    previous = t.end;
  }
  out.runnable = text.trimmed();
  out.defined = defined_;
  out.rewrote = !rewrites_.empty();
  return true;
}

}  // namespace

kSqlReadGateContext SqlReadGateContextFor(const QSqlDatabase &db)
{
  kSqlReadGateContext context;
  // The callback keeps the connection's name and not the connection, so it holds no QSqlDatabase
  // open. Qt ties a connection to its thread, so the callback belongs there as well.
  const QString connection = db.connectionName();
  const bool mariaDb = db.driverName() == QLatin1String("QMYSQL");
  if (mariaDb) {
    QSqlQuery q(db);
    // If this fails, OwnSchema stays empty and names written with the schema in front are refused
    // as foreign.
    if (q.exec(QStringLiteral("SELECT DATABASE()")) && q.next())
      context.OwnSchema = q.value(0).toString();
  }
  context.ViewText = [connection, mariaDb](const QString &name) -> std::optional<QString> {
    // The false keeps Qt from opening a closed connection just for this lookup.
    QSqlDatabase database = QSqlDatabase::database(connection, false);
    if (!database.isOpen())
      return std::nullopt;
    QSqlQuery q(database);
    if (!AdoPrepareExact(q,
                         mariaDb ? QStringLiteral("SELECT VIEW_DEFINITION FROM information_schema.VIEWS "
                                                  "WHERE TABLE_SCHEMA = DATABASE() AND UPPER(TABLE_NAME) = ?")
                                 : QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND UPPER(name) = ?"),
                         {name.toUpper()}) ||
        !q.exec() || !q.next())
      return std::nullopt;
    // An empty definition is returned as a text, not as "no view"; CheckView then refuses it, as
    // it does not begin with SELECT or WITH.
    return q.value(0).toString();
  };
  return context;
}

// On success the caller must run runnable and not statement, since the removed comments and the
// replaced dbUser exist only there. On failure runnable is left as it was and message holds the
// reason.
bool SqlReadGateCheck(const QString &statement, const kSqlReadGateContext &context, QString &runnable,
                      QString &message)
{
  QSet<QString> visiting;
  Gate gate(context, visiting, 0);
  Outcome outcome;
  if (!gate.Check(statement, outcome, message))
    return false;
  runnable = outcome.runnable;
  return true;
}
