// The report viewer's statement gate, splitter, builder, SQL stack and its
// files, chart driver and export files, without a database.
#include <gtest/gtest.h>

#include <QChartView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRandomGenerator>

#include "charttestsupport.h"
#include "kclassbichart.h"
#include "programlocale.h"
#include <QCategoryAxis>
#include <QChart>
#include <QValueAxis>
#include "kclassbiquery.h"
#include "kclassbistack.h"
#include "kclasssqlquery.h"
#include "reportexports.h"
#include "reportresult.h"
#include "dialectwords.h"
#include "repositoryschema.h"
#include "reportsqlgate.h"
#include "testsupport.h"
#include "textcodec1252.h"
#include "workbookxlsx.h"

namespace {

// Counts the logged requests of the given kind whose text contains the given part. Left at its
// default, the text matches every request, since any string contains the null string, so then the
// kind alone decides. The log is shared by all tests and keeps growing, so a test that expects an
// exact count has to clear it first.
int BoxesShown(MsgKind kind, const QString &text = QString())
{
  int n = 0;
  for (const MsgRequest &r : zorvtest::MessageLog())
    n += r.kind == kind && r.text.contains(text);
  return n;
}

// An unreadable file gives the bytes "<missing>" rather than an empty array, so a comparison with
// expected contents fails with a readable reason and a missing file is not mistaken for an empty
// one.
QByteArray ReadAll(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Replaces the whole file, since opening with WriteOnly truncates it. The function returns void
// because ASSERT_TRUE needs that, and a failed open leaves this helper but not the calling test.
// The file is closed when f goes out of scope, so the bytes are there for the caller's next read.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Reads a cell's number whichever way it was stored, as an integer or as a real, so the checks
// need not know the kind. A missing cell gives -1, a value that none of the expected numbers here
// has. The whole numbers used, up to 5000000000, fit a double exactly.
double NumberOf(const kWorkbookCell *cell)
{
  if (!cell)
    return -1;
  return cell->kind == kCellKind::Integer ? double(cell->integer) : cell->number;
}

// ---------------------------------------------------------------------------
// Gate

TEST(ReportGate, RefusesEveryStatementThatIsNotOneReadingSelect)
{
  // Each entry aims at its own rule: a second statement, a changing verb (also behind a WITH
  // list), INTO in both forms, the password column bare, double-quoted and in lower-case
  // backticks, a comment whose contents MySQL would run, two function calls, an unclosed literal
  // or comment, and a blank text. The last one has two semicolons, while the next test accepts
  // exactly one at the end.
  const char *hostile[] = {
      "SELECT 1 FROM dbModel; DELETE FROM dbModel",
      "UPDATE dbModel SET Name = 'x'",
      "DELETE FROM dbModel",
      "SELECT * FROM dbModel INTO OUTFILE '/tmp/x'",
      "SELECT * INTO t FROM dbUser",
      "WITH x AS (SELECT ModelID FROM dbModel) DELETE FROM dbModel WHERE ModelID IN (SELECT ModelID FROM x)",
      "SELECT UserPassword FROM dbUser",
      "SELECT u.\"UserPassword\" FROM dbUser u",
      "SELECT `userpassword` FROM dbUser",
      "DROP TABLE dbModel",
      "SELECT 1 /*! ; DROP TABLE dbModel */ FROM dbModel",
      "SELECT LOAD_FILE('/etc/passwd') FROM dbModel",
      "SELECT load_extension('x') FROM dbModel",
      "SELECT 'unclosed FROM dbModel",
      "SELECT 1 FROM dbModel /* unclosed",
      "PRAGMA query_only = OFF",
      "  ",
      "SELECT 1 FROM dbModel;;",
  };
  for (const char *statement : hostile) {
    // Both strings are new for each statement, so a message left by an earlier refusal cannot
    // satisfy the check for a reason.
    QString single, message;
    EXPECT_FALSE(ReportGateCheck(QString::fromUtf8(statement), single, message)) << statement;
    EXPECT_FALSE(message.isEmpty()) << statement;
  }
}

TEST(ReportGate, AcceptsOneSelectWithLiteralsCommentsAndOneTrailingSemicolon)
{
  // A null out means that acceptance alone is checked. In the second case the semicolon and the
  // dashes stand inside a literal and must survive, while the trailing " ; " goes with its blanks.
  // In the third, taking out the two comments leaves a single blank between "n" and "FROM".
  const struct {
    const char *in, *out;
  } cases[] = {
      {"SELECT Name FROM dbModel;", "SELECT Name FROM dbModel"},
      {"select 'a;b -- DELETE' AS x FROM dbModel ; ", "select 'a;b -- DELETE' AS x FROM dbModel"},
      // Comments never reach the server: what runs is what was checked.
      {"-- note\nSELECT 1 AS n /* a */ FROM dbModel", "SELECT 1 AS n FROM dbModel"},
      {"WITH m AS (SELECT ModelID FROM dbModel) SELECT COUNT(*) AS Q FROM m",
       "WITH m AS (SELECT ModelID FROM dbModel) SELECT COUNT(*) AS Q FROM m"},
      {"SELECT REPLACE(Name, 'a', 'b') AS \"Update of\" FROM dbModel", nullptr},
      {"SELECT 'It''s' AS x FROM dbModel", nullptr},
  };
  for (const auto &c : cases) {
    QString single, message;
    EXPECT_TRUE(ReportGateCheck(QString::fromUtf8(c.in), single, message)) << c.in << message.toStdString();
    if (c.out) {
      EXPECT_EQ(single, QString::fromUtf8(c.out));
    }
  }
}

TEST(ReportGate, AStarOverDbUserIsReadThroughTheProgramsOwnColumnList)
{
  // The derived table that replaces dbUser under a star lists its columns without UserPassword, so
  // the star cannot bring that column in. The text is compared literally, so the order and spacing
  // of the list matter here too.
  const QString users = "(SELECT UserID, FullName, OptionStrongPassword, OptionDenyWinLogin, Email, "
                        "PasswordChangeRequested FROM dbUser)";
  // The replacement must keep a name the rest of the statement can use: "u" and "AS x" stay behind
  // the derived table, and without an alias the table's own name is put there, so that conditions
  // such as u.UserID still resolve. The star in COUNT(*) selects no columns and leaves the
  // statement as it was.
  const struct {
    const char *in;
    QString out;
  } cases[] = {
      {"SELECT * FROM dbUser", "SELECT * FROM " + users + " dbUser"},
      {"SELECT u.* FROM dbUser u WHERE u.UserID = 'a'", "SELECT u.* FROM " + users + " u WHERE u.UserID = 'a'"},
      {"SELECT m.Name, x.* FROM dbModel m JOIN \"dbUser\" AS x ON x.UserID = m.CreationUser",
       "SELECT m.Name, x.* FROM dbModel m JOIN " + users + " AS x ON x.UserID = m.CreationUser"},
      // Named columns need nothing taken out.
      {"SELECT UserID, FullName FROM dbUser", "SELECT UserID, FullName FROM dbUser"},
      {"SELECT COUNT(*) AS n FROM dbUser", "SELECT COUNT(*) AS n FROM dbUser"},
  };
  for (const auto &c : cases) {
    QString single, message;
    ASSERT_TRUE(ReportGateCheck(QString::fromUtf8(c.in), single, message)) << c.in << message.toStdString();
    EXPECT_EQ(single, c.out) << c.in;
  }
  // Every column of every table is a known name, under either release name.
  for (const QString &table : SchemaTableNames()) {
    // UserPassword is left out of the list because the gate refuses it even when it is named
    // outright. The other columns of each table must pass, so a column added to the schema that
    // collides with a word the gate refuses shows up here.
    QStringList columns;
    for (const kSchemaColumn &column : SchemaColumnsOf(table, DialectMySql))
      if (QString::fromLatin1(column.name) != "UserPassword")
        columns << QString::fromLatin1(column.name);
    QString single, message;
    EXPECT_TRUE(ReportGateCheck("SELECT " + columns.join(", ") + " FROM " + table, single, message))
        << table.toStdString() << message.toStdString();
  }
}

// ---------------------------------------------------------------------------
// Splitter

TEST(ReportSplitter, CutsAndJoinsClausesAsTheKeywordsStand)
{
  // The log is cleared because the check below wants exactly one entry. That count also shows that
  // the first split, which succeeds, reported nothing.
  zorvtest::MessageLog().clear();
  kClassSQLQuery q;
  ASSERT_TRUE(q.SplitStatement("select a from t order by a", false));
  // Clauses are read by index: 0 is the select list, 1 the FROM part and 5 the ORDER BY part. The
  // keywords are matched here in lower case and are not part of the clause.
  EXPECT_EQ(q.Clause(0), "a");
  EXPECT_EQ(q.Clause(1), "t");
  EXPECT_EQ(q.Clause(5), "a");

  // A line break before FROM is not the blank the splitter looks for, so the statement is refused
  // although a server would accept it. The message ends with the keyword it missed, blanks
  // included.
  EXPECT_FALSE(q.SplitStatement("SELECT a\r\nFROM t", true));
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_TRUE(zorvtest::MessageLog().constLast().text.endsWith(" FROM "));
  EXPECT_EQ(q.Clause(1), "t") << "clauses unchanged on failure";

  ASSERT_TRUE(q.SplitStatement("/* note */ SELECT a FROM t", false));
  EXPECT_EQ(q.GetStatement(), "SELECT a FROM t");

  // The double blank after the comma belongs to the clause and must come back untouched. The
  // splitter cuts at keywords and does not tidy what lies between them.
  ASSERT_TRUE(q.SplitStatement("SELECT a,  b FROM t WHERE c = 1", false));
  EXPECT_EQ(q.GetStatement(), "SELECT a,  b FROM t WHERE c = 1");
  // Having both keywords is not enough: here FROM comes before SELECT, and the order is what fails
  // the check.
  EXPECT_FALSE(q.CheckKeywords("x FROM t SELECT y", false));
}

TEST(ReportSplitter, TitleClicksSortAscendingThenDescending)
{
  kClassSQLQuery q;
  ASSERT_TRUE(q.SplitStatement("SELECT a AS A FROM t ORDER BY a ASC", false));
  // Column numbers start at 1. The click finds the expression of column 1, "a", already ascending
  // in the ORDER BY clause and turns it round; each further click turns it again, ASC to DESC and
  // back.
  q.SortByColumn(1);
  EXPECT_EQ(q.Clause(5), "a DESC");
  q.SortByColumn(1);
  EXPECT_EQ(q.Clause(5), "a ASC");
  q.SortByColumn(1);
  EXPECT_EQ(q.Clause(5), "a DESC");

  ASSERT_TRUE(q.SplitStatement("SELECT x.Name AS N, COUNT(*) AS Q FROM x GROUP BY x.Name", false));
  // Without an ORDER BY the first click adds one, ascending. It sorts by the expression COUNT(*)
  // and not by the alias Q, and the clause goes after GROUP BY.
  q.SortByColumn(2);
  EXPECT_EQ(q.GetStatement(), "SELECT x.Name AS N, COUNT(*) AS Q FROM x GROUP BY x.Name ORDER BY COUNT(*) ASC");

  ASSERT_TRUE(q.SplitStatement("SELECT a, b FROM t ORDER BY a", false));
  // The columns have no AS, so the table of expressions has nothing for column 1. The click then
  // clears the order the statement had instead of keeping it.
  q.SortByColumn(1);
  EXPECT_EQ(q.Clause(5), "") << "no expression: no order";

  // A DISTINCT list sorts by the bare expression of its first column.
  ASSERT_TRUE(q.SplitStatement("SELECT  DISTINCT GRP.Name AS G, M.Name AS M FROM t", false));
  // The word DISTINCT and the blanks before it have to come off the first expression, since ORDER
  // BY DISTINCT GRP.Name would not be valid SQL.
  q.SortByColumn(1);
  EXPECT_EQ(q.Clause(5), "GRP.Name ASC");
}

TEST(ReportSplitter, ColumnTableDropsStaleEntriesAndGrowsPastOneHundred)
{
  kClassSQLQuery q;
  QStringList columns;
  // 130 columns take the table beyond one hundred entries. Each expression carries its own number,
  // so sorting by column 125 must give exactly c125; a count starting at 0 would give c126.
  for (int i = 1; i <= 130; ++i)
    columns << QStringLiteral("c%1 AS k%1").arg(i);
  ASSERT_TRUE(q.SplitStatement("SELECT " + columns.join(", ") + " FROM t", false));
  q.SortByColumn(125);
  EXPECT_EQ(q.Clause(5), "c125 ASC");
  ASSERT_TRUE(q.SplitStatement("SELECT a AS x FROM t", false));
  // The new statement has one column, but the earlier one had a second, c2. If the table were
  // overwritten in place without being cut down, this click would sort by c2, which the new
  // statement does not have.
  q.SortByColumn(2);
  EXPECT_EQ(q.Clause(5), "") << "an entry of the earlier statement is not used";
  EXPECT_EQ(q.ColumnExpressions().size(), 1);
}

TEST(ReportSplitter, SetClausesWithoutFromKeepsTheRest)
{
  kClassSQLQuery q;
  q.SetClauses("a", "t", "c", "", "", "a");
  // With an empty FROM the call returns 0 and takes over the select list alone. The other
  // arguments, x, y, z and w, are ignored, and t, c and a remain from the first call.
  EXPECT_EQ(q.SetClauses("b", "", "x", "y", "z", "w"), 0);
  EXPECT_EQ(q.GetStatement(), "SELECT b FROM t WHERE c ORDER BY a");
}

// ---------------------------------------------------------------------------
// Builder

TEST(ReportBuilder, AssemblesItsPartsAndBuildsOnce)
{
  zorvtest::MessageLog().clear();
  kClassBIQuery b;
  // The blanks round the list are trimmed when the statement is put together, so the parts join
  // with exactly one blank.
  b.SetSelect("  list  ");
  b.SetFrom("T");
  EXPECT_EQ(b.GetSql(), "SELECT list FROM T");
  // The conditions are plain fields, so assigning them does not tell the builder that something
  // changed. Condition2 stays empty and is skipped without leaving a stray AND, and each condition
  // used gets its own parentheses, so an OR inside one could not reach into the next.
  b.Condition1 = "c1";
  b.Condition3 = "c3";
  // Clearing Built asks for a new build. Without it GetSql would return the statement it assembled
  // before, without the conditions.
  b.Built = false;
  EXPECT_EQ(b.GetSql(), "SELECT list FROM T WHERE (c1) AND (c3)");
  // Builds counts the assemblies, so an unchanged count after another GetSql proves that the kept
  // text was returned.
  const int builds = b.Builds;
  b.GetSql();
  EXPECT_EQ(b.Builds, builds) << "no second build without a change";

  kClassBIQuery d;
  d.SetSelect("a");
  d.SetFrom("t");
  d.DateColumn = "D";
  // Both bounds are included, written with >= and <=, and the end is midnight at the start of its
  // day: a record of 31 March at 08:00 lies outside this range.
  d.RangeStart = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
  d.RangeEnd = QDateTime(QDate(2026, 3, 31), QTime(0, 0));
  EXPECT_EQ(d.GetSql(), "SELECT a FROM t WHERE (D>='2026-03-01 00:00:00' AND D<='2026-03-31 00:00:00')");
  // Start and end at the same moment make no range. The builder then returns an empty statement
  // and shows one error box, which the cleared log lets the test count exactly.
  d.RangeEnd = d.RangeStart;
  d.Built = false;
  EXPECT_EQ(d.GetSql(), "");
  EXPECT_EQ(BoxesShown(MsgKind::Error, "Erro de construção"), 1);

  // UseAlternative alone changes nothing: with no alternative parts given, the statement still
  // comes from the ordinary select and from.
  kClassBIQuery alt;
  alt.UseAlternative = true;
  alt.SetSelect("a");
  alt.SetFrom("t");
  EXPECT_EQ(alt.GetSql(), "SELECT a FROM t");
}

// ---------------------------------------------------------------------------
// Stack

class StackTest : public testing::Test {
 protected:
  // Runs before each stack test with a fresh stack, editor and counter. The runner given to Attach
  // records what it is asked to run in ran and fails statements that contain "bad", so a test
  // chooses the outcome by the text it pushes. A failed Attach ends SetUp and the test body is not
  // run.
  void SetUp() override
  {
    zorvtest::MessageLog().clear();
    ASSERT_TRUE(stack.Attach([this](const QString &s) {
      ran << s;
      return !s.contains("bad");
    }, &editor, &counter));
    folder = zorvtest::MakeTempDir("ssf");
  }
  // The order of these members matters. The stack works on the editor and the counter by address
  // and its runner writes to ran; members are destroyed in reverse order, so the stack goes before
  // all three.
  QStringList ran;
  QPlainTextEdit editor;
  QLabel counter;
  kClassBIStack stack;
  QString folder;
};

TEST_F(StackTest, KeepsTwentyDistinctStatementsAndWrapsAround)
{
  // The two texts differ in case and outer blanks only, which counts as the same statement, so the
  // second push adds nothing.
  stack.Push("SELECT a FROM t");
  stack.Push("  select A from T  ");
  EXPECT_EQ(stack.GetCount(), 1);
  EXPECT_EQ(counter.text(), "1 / 1");
  // With "SELECT a" this makes 22 distinct statements. The stack holds 20, so the two oldest,
  // "SELECT a" and "SELECT 1", drop out and "SELECT 2" becomes the first. A push also makes its
  // statement the current one and shows it in the editor.
  for (int i = 1; i <= 21; ++i)
    stack.Push(QStringLiteral("SELECT %1 FROM t").arg(i));
  EXPECT_EQ(stack.GetCount(), 20);
  EXPECT_EQ(counter.text(), "20 / 20");
  EXPECT_EQ(editor.toPlainText(), "SELECT 21 FROM t");
  EXPECT_EQ(stack.Statements().constFirst(), "SELECT 2 FROM t");
  // The current statement is the last, so a step forward goes round to the first, and a step back
  // from there returns to the last.
  stack.GoForward();
  EXPECT_EQ(counter.text(), "1 / 20");
  stack.GoBack();
  EXPECT_EQ(counter.text(), "20 / 20");
}

TEST_F(StackTest, DeletingMovesToTheNewLastOrShowsTheLastGoodStatement)
{
  stack.Push("SELECT 1 FROM t");
  stack.Push("SELECT 2 FROM t");
  stack.Push("SELECT 3 FROM t");
  // The statement pushed last is the current one, so this removes "SELECT 3" and the new last one,
  // "SELECT 2", takes its place in both the counter and the editor.
  stack.DeleteCurrent();
  EXPECT_EQ(counter.text(), "2 / 2");
  EXPECT_EQ(editor.toPlainText(), "SELECT 2 FROM t");
  stack.Clear();
  stack.Push("SELECT 9 FROM t");
  // Removing the only statement leaves none to move to. The counter goes to "0 / 0" and the editor
  // falls back on LastGood.
  stack.DeleteCurrent();
  EXPECT_EQ(counter.text(), "0 / 0");
  EXPECT_EQ(editor.toPlainText(), stack.LastGood);
  stack.DeleteCurrent();  // empty: nothing
  EXPECT_EQ(stack.GetCount(), 0);
}

TEST_F(StackTest, ExportWritesTheMarkEachStatementOnOneLineAndAClosingLine)
{
  stack.Push("SELECT a FROM t");
  // The file holds one statement to a line, so the breaks inside a statement have to go: "\r\n"
  // and "\n" each become one blank. Left in, they would be read back as three separate statements.
  stack.Push("SELECT b\r\nFROM t\nWHERE x = 1");
  const QString path = folder + "/two.ssf";
  ASSERT_TRUE(stack.ExportFile(path));
  // The UTF-8 mark comes first, because import tells the encoding by it. The empty line at the end
  // closes the file and is skipped as a blank when it is read.
  EXPECT_EQ(ReadAll(path), QByteArray("\xEF\xBB\xBFSELECT a FROM t\r\nSELECT b FROM t WHERE x = 1\r\n\r\n"));
  // A round trip keeps each statement whole.
  kClassBIStack back;
  QPlainTextEdit e;
  QLabel c;
  back.Attach([](const QString &) { return true; }, &e, &c);
  ASSERT_TRUE(back.ImportFile(path));
  EXPECT_EQ(back.Statements(), QStringList({"SELECT a FROM t", "SELECT b FROM t WHERE x = 1"}));
  // An import makes the first statement current, unlike Push, which moves to the one just added.
  EXPECT_EQ(c.text(), "1 / 2");
}

TEST_F(StackTest, ExportOfAnEmptyStackWritesNothingAndAFailureKeepsTheEarlierFile)
{
  const QString path = folder + "/kept.ssf";
  WriteBytes(path, "earlier");
  // An empty stack is refused with an information box before the file is touched. Had it been
  // opened for writing, "earlier" would be gone when the bytes are read below.
  EXPECT_FALSE(stack.ExportFile(path));
  EXPECT_EQ(BoxesShown(MsgKind::Info, "Não há dados SQL"), 1);
  stack.Push("SELECT 1 FROM t");
  EXPECT_FALSE(stack.ExportFile(folder + "/missing/sub/x.ssf"));
  EXPECT_EQ(ReadAll(path), QByteArray("earlier"));
}

TEST_F(StackTest, ImportReadsByMarkSkipsBlanksStopsAtTheEndMarkAndTakesTwenty)
{
  const QString utf16 = folder + "/u16.ssf";
  QByteArray bytes("\xFF\xFE");
  const QString text = QStringLiteral("SELECT 'é' FROM t\r\n\r\nSELECT 2 FROM t\r\n");
  // The string's own UTF-16 units are copied as they lie in memory, two bytes each and without the
  // terminator. This agrees with the mark FF FE on a little-endian machine, since that mark
  // announces the low byte first.
  bytes += QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
  WriteBytes(utf16, bytes);
  ASSERT_TRUE(stack.ImportFile(utf16));
  EXPECT_EQ(stack.Statements(), QStringList({"SELECT 'é' FROM t", "SELECT 2 FROM t"}));

  const QString ansi = folder + "/ansi.ssf";
  // Without a mark the bytes are read as Windows-1252: E9 is "é" and 80 is "€". The second byte is
  // the telling one, since Latin-1 has a control character at 80, and the pair is not valid UTF-8
  // either.
  WriteBytes(ansi, "SELECT '\xE9\x80' FROM t\r\n");
  ASSERT_TRUE(stack.ImportFile(ansi));
  EXPECT_EQ(stack.Statements().constFirst(), QStringLiteral("SELECT 'é€' FROM t"));

  const QString marked = folder + "/end.ssf";
  // The line of three blanks counts as empty, and reading ends at the mark line, so "SELECT 3" is
  // not taken although it is well formed. That leaves two statements.
  WriteBytes(marked, "\xEF\xBB\xBFSELECT 1 FROM t\r\n   \r\nSELECT 2 FROM t\r\n<<END_OF_FILE>>\r\nSELECT 3 FROM t\r\n");
  ASSERT_TRUE(stack.ImportFile(marked));
  EXPECT_EQ(stack.GetCount(), 2);

  QByteArray many("\xEF\xBB\xBF");
  // Far more statements than the stack can hold. Import keeps the first twenty and leaves the
  // rest, whereas pushing them one by one would keep the last twenty.
  for (int i = 1; i <= 10000; ++i)
    many += "SELECT " + QByteArray::number(i) + " FROM t\r\n";
  const QString big = folder + "/many.ssf";
  WriteBytes(big, many);
  ASSERT_TRUE(stack.ImportFile(big));
  EXPECT_EQ(stack.GetCount(), 20);
  EXPECT_EQ(stack.Statements().constLast(), "SELECT 20 FROM t");

  const QString nul = folder + "/nul.ssf";
  // The length is given because the constructor would otherwise stop at the zero byte: 8 bytes for
  // "SELECT 1", the zero, 7 for " FROM t" and 2 for the line end make 18.
  WriteBytes(nul, QByteArray("SELECT 1\0 FROM t\r\n", 18));
  ASSERT_TRUE(stack.ImportFile(nul));
  EXPECT_FALSE(stack.Statements().constFirst().contains(QChar(0)));

  // The one statement still counted below comes from the import of the file with the zero byte. A
  // file that cannot be opened must be noticed before the old contents are cleared.
  EXPECT_FALSE(stack.ImportFile(folder + "/none.ssf"));
  EXPECT_EQ(stack.GetCount(), 1) << "a failed import leaves the stack";
  EXPECT_FALSE(stack.ImportFile("  "));
}

TEST_F(StackTest, MutatedStackFilesNeverCrashOrHang)
{
  const QByteArray good("\xEF\xBB\xBFSELECT a FROM t\r\nSELECT b FROM u\r\n\r\n<<END_OF_FILE>>\r\n");
  // The literal has 17 UTF-16 units, 15 for the statement and 2 for the line end, hence 34 bytes.
  // The terminator is left out.
  const QByteArray wide = QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(u"SELECT 1 FROM t\r\n"), 34);
  // A fixed seed makes the same 400 damaged files on each run, so a failure can be repeated.
  QRandomGenerator random(62);
  const QString path = folder + "/m.ssf";
  for (const QByteArray &fixture : {good, wide}) {
    for (int i = 0; i < 200; ++i) {
      // Each round starts again from the undamaged bytes, so changes do not add up and the size
      // given to bounded is never zero. The four kinds take turns, 50 rounds each per fixture: cut
      // the end off, change one byte, repeat a tail, take out one to four bytes.
      QByteArray m = fixture;
      switch (i % 4) {
        case 0: m.truncate(random.bounded(m.size())); break;
        case 1: m[random.bounded(m.size())] = char(random.bounded(256)); break;
        case 2: m += m.mid(random.bounded(m.size())); break;
        case 3: m.remove(random.bounded(m.size()), 1 + random.bounded(4)); break;
      }
      WriteBytes(path, m);
      // The result is not checked, because a damaged file may still be readable. What must hold is
      // that the call returns and that the limit of twenty stands.
      stack.ImportFile(path);
      EXPECT_LE(stack.GetCount(), 20);
    }
  }
}

TEST_F(StackTest, ExecuteCurrentRunsTheCurrentStatementAndKeepsItAsLastGood)
{
  stack.Push("SELECT 1 FROM t");
  // Running hands the current statement to the runner and, when that reports success, stores it as
  // LastGood. The later statement with "bad" fails in the runner, so LastGood must still be the
  // first one.
  stack.ExecuteCurrent(false);
  EXPECT_EQ(ran, QStringList({"SELECT 1 FROM t"}));
  EXPECT_EQ(stack.LastGood, "SELECT 1 FROM t");
  stack.Push("SELECT bad FROM t");
  stack.ExecuteCurrent(false);
  EXPECT_EQ(stack.LastGood, "SELECT 1 FROM t");
}

// ---------------------------------------------------------------------------
// Result classification, chart and exports

kReportResult Sample()
{
  kReportResult r;
  r.names = {"Name", "Total", "Obs"};
  // The rows cover the cases the tests below need: a line break inside a text, a typed NULL beside
  // a real zero, a text that starts like a formula and a number kept as text.
  r.rows = {{QVariant("Alfa"), QVariant(qlonglong(3)), QVariant("um\r\ndois")},
            {QVariant("Beta"), QVariant(QMetaType(QMetaType::LongLong)), QVariant("=2+2")},
            {QVariant("Gama"), QVariant(qlonglong(0)), QVariant("-12,5")}};
  r.active = true;
  // Classify works out the kinds from the names and the values, so it has to come after both are
  // filled in.
  r.Classify();
  return r;
}

TEST(ReportResultKinds, ComeFromDeclaredColumnsElseTheFirstValue)
{
  // A declared column name settles the kind before the value is looked at: Description is a memo
  // even with the number 5, and ModelID is a string even with NULL. The names after these two are
  // not declared, so the type of the value decides, and a text of 300 characters counts as a memo.
  EXPECT_EQ(ClassifyReportField("Description", QVariant(5)), ftMemo) << "declared memo wins";
  EXPECT_EQ(ClassifyReportField("ModelID", QVariant()), ftString);
  EXPECT_EQ(ClassifyReportField("Quant", QVariant(qlonglong(2))), ftLargeint);
  EXPECT_EQ(ClassifyReportField("Valor", QVariant(2.5)), ftFloat);
  EXPECT_EQ(ClassifyReportField("Texto", QVariant(QString(300, 'x'))), ftMemo);
  kReportResult r;
  r.names = {"Quant"};
  r.rows = {{QVariant()}, {QVariant(qlonglong(4))}};
  r.active = true;
  r.Classify();
  EXPECT_EQ(r.kinds.at(0), ftLargeint) << "the first NULL does not decide";
}

TEST(ReportChart, FillsFromTheFirstTwoColumnsAndColoursByTheCycle)
{
  zorvtest::MessageLog().clear();
  QChartView view;
  kClassBIChart chart;
  chart.Attach(&view);
  ASSERT_TRUE(chart.Fill(Sample()));
  // Beta is missing because its total is NULL, while Gama stays with its zero: no value is not the
  // same as a value of nothing. Obs, the third column, plays no part.
  EXPECT_EQ(chart.Labels(), QStringList({"Alfa", "Gama"}));
  EXPECT_EQ(chart.BottomAxisTitle(), "Name");
  EXPECT_EQ(chart.LeftAxisTitle(), "Total");
  chart.SelectSeries(kClassBIChart::Bar);
  kReportResult five;
  five.names = {"N", "V"};
  // Five points with the values 1 to 5, more than the three colours set below, so that the colours
  // have to start again.
  for (int i = 0; i < 5; ++i)
    five.rows.append({QVariant(QString::number(i)), QVariant(qlonglong(i + 1))});
  five.active = true;
  five.Classify();
  ASSERT_TRUE(chart.Fill(five));
  chart.SelectSeries(kClassBIChart::Bar);
  // Counts: whole ticks, no decimals, the program's locale.
  ASSERT_TRUE(chart.ValueAxis());
  EXPECT_TRUE(chart.WholeValues());
  // "%i" would draw nothing under localised numbers.
  EXPECT_EQ(chart.ValueAxis()->labelFormat(), QStringLiteral("%.0f"));
  // A tick at each whole number: an interval of 1, and an axis that ends at 6, one above the
  // largest value, 5.
  EXPECT_EQ(chart.ValueAxis()->tickType(), QValueAxis::TicksDynamic);
  EXPECT_EQ(chart.ValueAxis()->tickInterval(), 1.0);
  EXPECT_EQ(chart.ValueAxis()->max(), 6.0);
  EXPECT_EQ(view.chart()->locale().name(), QStringLiteral("pt_BR"));
  EXPECT_TRUE(view.chart()->localizeNumbers());
  EXPECT_EQ(chart.ValueText(1234), QStringLiteral("1.234"));
  // With three colours the point at index i takes cycle[i % 3], so the fourth and fifth points
  // repeat the first two.
  chart.SetColorCount(3);
  const auto &c = chart.PointColors(kClassBIChart::Bar);
  ASSERT_EQ(c.size(), 5u);
  const QColor *cycle = kClassBIChart::CycleColors;
  EXPECT_EQ(std::vector<QColor>(c.begin(), c.end()),
            (std::vector<QColor>{cycle[0], cycle[1], cycle[2], cycle[0], cycle[1]}));
  // Ten is the upper limit, so asking for 12 gives 10 and not an error.
  chart.SetColorCount(12);
  EXPECT_EQ(chart.ColorCount(), 10);

  chart.Set3D(false);
  chart.SelectSeries(kClassBIChart::Line);
  for (const QColor &color : chart.PointColors(kClassBIChart::Line))
    EXPECT_EQ(color, QColor(Qt::black));
  chart.SelectSeries(kClassBIChart::Pie);
  EXPECT_FALSE(chart.Orthogonal());
  // Seven is not a known series. The chart falls back to the line series and says so in one
  // warning instead of drawing nothing.
  chart.SelectSeries(7);
  EXPECT_EQ(chart.ActiveSeries(), kClassBIChart::Line);
  EXPECT_EQ(BoxesShown(MsgKind::Warning, "Utilizando série padrão"), 1);

  // Long names stay readable and distinct; fractions show a decimal comma.
  kReportResult named;
  named.names = {"N", "V"};
  named.rows = {{QVariant(QStringLiteral("Processo de atendimento ao cliente A")), QVariant(2.5)},
                {QVariant(QStringLiteral("Processo de atendimento ao cliente B")), QVariant(0.75)}};
  named.active = true;
  named.Classify();
  ASSERT_TRUE(chart.Fill(named));
  chart.SelectSeries(kClassBIChart::Bar);
  // One fraction among the values is enough to leave whole-number mode. A point's own text then
  // has two decimals, "2,50", while the axis keeps to one.
  EXPECT_FALSE(chart.WholeValues());
  EXPECT_EQ(chart.ValueText(2.5), QStringLiteral("2,50"));
  EXPECT_EQ(chart.ValueAxis()->labelFormat(), QStringLiteral("%.1f"));
  EXPECT_FALSE(chart.CategoryAxis()->truncateLabels());
  // Not laid out, the chart has no reason to shorten them.
  EXPECT_EQ(chart.CategoryAxis()->categoriesLabels(),
            QStringList({"Processo de atendimento ao cliente A", "Processo de atendimento ao cliente B"}));

  kReportResult text;
  text.names = {"A", "B"};
  text.rows = {{QVariant("x"), QVariant("y")}};
  text.active = true;
  text.Classify();
  // The second column holds text, so there is nothing to draw and Fill fails. HasData turns false,
  // yet the two points of the fill before are still in Values, so HasData is what tells whether
  // they are current.
  EXPECT_FALSE(chart.Fill(text));
  EXPECT_FALSE(chart.HasData());
  EXPECT_EQ(chart.Values().size(), 2u) << "points kept";
}

// Six named counts, the largest above a thousand, drawn as the viewer's
// chart would be: the value axis shows its numbers in the program's format
// and every name stands under its point or bar, the first and the last too,
// in each view.
TEST(ReportChart, TheAxesDrawEveryNumberAndEveryName)
{
  const QStringList names = {"Processo customizável 01", "Evento", "Atividade", "Decisão", "Operador geral",
                             "Documento de entrada"};
  kReportResult counts;
  counts.names = {"Tipo", "Quantidade"};
  const qlonglong totals[] = {1200, 5, 7, 3, 9, 2};
  for (int i = 0; i < names.size(); ++i)
    counts.rows.append({QVariant(names[i]), QVariant(totals[i])});
  counts.active = true;
  counts.Classify();
  QChartView view;
  // The view needs a size and has to be shown, since the texts are read from what is drawn and
  // that depends on the layout.
  view.resize(489, 440);
  view.show();
  kClassBIChart chart;
  chart.Attach(&view);
  ASSERT_TRUE(chart.Fill(counts));
  // The same chart goes through all six views in turn, the 3D ones first, so a label left over
  // from the view before would also show up as a difference.
  const struct {
    int series;
    bool threeD;
  } views[] = {{kClassBIChart::Line, true},  {kClassBIChart::Area, true},  {kClassBIChart::Bar, true},
               {kClassBIChart::Line, false}, {kClassBIChart::Area, false}, {kClassBIChart::Bar, false}};
  for (const auto &v : views) {
    SCOPED_TRACE(testing::Message() << "series " << v.series << (v.threeD ? " 3D" : " 2D"));
    chart.Set3D(v.threeD);
    chart.SelectSeries(v.series);
    const charttest::AxisTexts drawn = charttest::DrawnAxisTexts(view);
    // Values are listed from the top of the axis down. The largest count, 1200, fits under 1500
    // with steps of 500, and the dot is the thousands separator.
    EXPECT_EQ(charttest::Joined(drawn.values), "1.500 | 1.000 | 500 | 0");
    EXPECT_EQ(charttest::Joined(drawn.categories), charttest::Joined(names));
  }

  // Fractions: one decimal, with the decimal comma.
  kReportResult shares;
  shares.names = {"Tipo", "Parte"};
  for (int i = 0; i < names.size(); ++i)
    shares.rows.append({QVariant(names[i]), QVariant(0.25 * (i + 1))});
  shares.active = true;
  shares.Classify();
  ASSERT_TRUE(chart.Fill(shares));
  chart.SelectSeries(kClassBIChart::Bar);
  const charttest::AxisTexts drawn = charttest::DrawnAxisTexts(view);
  QStringList expected;
  const QValueAxis *axis = chart.ValueAxis();
  // The expected texts are worked out from the axis itself, from the top tick down to match the
  // drawn order. Tick i lies at min + (max - min) * i / (tickCount - 1): on an axis from 0 to 2
  // with five ticks, tick 1 would be 0.5, written "0,5".
  for (int i = axis->tickCount() - 1; i >= 0; --i)
    expected << ProgramLocale().toString(axis->min() + (axis->max() - axis->min()) * i / (axis->tickCount() - 1), 'f', 1);
  EXPECT_EQ(charttest::Joined(drawn.values), charttest::Joined(expected));
  // Counting the commas guards the comparison above, which would also hold for two lists that are
  // both empty.
  EXPECT_EQ(drawn.values.filter(",").size(), 5) << charttest::Joined(drawn.values);
  EXPECT_EQ(charttest::Joined(drawn.categories), charttest::Joined(names));
}

namespace {

// Counts of processes by name, one to five in turn.
kReportResult ProcessCounts(const QStringList &names)
{
  kReportResult counts;
  counts.names = {"Processo", "Quantidade"};
  // The values repeat as 1, 2, 3, 4, 5, 1 and so on. They stay small whole numbers, so the value
  // axis needs little width and the names are what the layout has to deal with.
  for (int i = 0; i < names.size(); ++i)
    counts.rows.append({QVariant(names[i]), QVariant(qlonglong(i % 5 + 1))});
  counts.active = true;
  counts.Classify();
  return counts;
}

// The chart shown in a view of the given size.
void ShowProcessCounts(QChartView &view, kClassBIChart &chart, QSize size)
{
  // The size is set and the view shown before the chart is attached, so the first fill is already
  // laid out at the size the expected texts belong to. The chart goes on using the view, so
  // callers declare the view first.
  view.resize(size);
  view.show();
  chart.Attach(&view);
}

}  // namespace

// The first and the last category stay named: a first name that would
// start left of the chart is shortened with "…" rather than hidden, and
// two names without room side by side are both shortened alike; none lies
// over another, in 2D and 3D.
TEST(ReportChart, TheFirstAndTheLastCategoryStayNamedAndAFirstNameWithoutRoomIsShortened)
{
  // Thirty categories: the long name at index 0, then T1 to T29. In this list a number after T is
  // also its index.
  QStringList thirty = {"Processo customizável de atendimento"};
  for (int i = 1; i < 30; ++i)
    thirty << QStringLiteral("T%1").arg(i);
  // The expected lists are tied to the view's size. In "thirty" every fourth name is drawn, 0, 4,
  // 8 up to 24; the next would be T28, but the last category must be named, so T29 stands there
  // instead. 2D leaves slightly more room, hence "custom…" against "custo…".
  const struct {
    const char *name;
    QStringList names;
    QSize size;
    QStringList drawn3d, drawn2d;
  } cases[] = {
      // The long first name turned reaches over its neighbours' room.
      {"thirty", thirty, QSize(489, 440), {"Processo custo…", "T4", "T8", "T12", "T16", "T20", "T24", "T29"},
       {"Processo custom…", "T4", "T8", "T12", "T16", "T20", "T24", "T29"}},
      // Two names side by side, neither turned; "<" and "&" are shown as
      // written.
      {"two", {"<Planejamento> & orçamento", "Recrutamento e seleção de pessoal"}, QSize(300, 300),
       {"<Planejame…", "Recrutamen…"}, {"<Planejament…", "Recrutamento…"}},
      {"short", {"<Plano> & orçamento", "Recrutamento"}, QSize(489, 440), {"<Plano> & orçamento", "Recrutamento"},
       {"<Plano> & orçamento", "Recrutamento"}},
      // Two names that would be shortened alike: both drawn, told apart.
      {"alike", {"Processo de compras internas", "Processo de vendas externas"}, QSize(300, 300),
       {"…internas", "…externas"}, {"Processo de c…", "Processo de v…"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new view and chart, while 3D and 2D share them, so switching between the
    // two has to work out the labels again.
    QChartView view;
    kClassBIChart chart;
    ShowProcessCounts(view, chart, c.size);
    ASSERT_TRUE(chart.Fill(ProcessCounts(c.names)));
    for (const bool threeD : {true, false}) {
      SCOPED_TRACE(threeD ? "3D" : "2D");
      chart.Set3D(threeD);
      chart.SelectSeries(kClassBIChart::Bar);
      const std::vector<charttest::DrawnLabel> drawn = charttest::DrawnCategoryLabels(view);
      EXPECT_EQ(charttest::Joined(charttest::TextsOf(drawn)), charttest::Joined(threeD ? c.drawn3d : c.drawn2d));
      EXPECT_EQ(charttest::Joined(charttest::Overlapping(drawn)), "");
      zorvtest::SaveScreenshot(view, QStringLiteral("reportchart-first-named-%1-%2").arg(c.name, threeD ? "3d" : "2d"));
    }
  }
}

// A name is shortened only where the chart has no room for it, between two
// characters a reader sees (never inside an emoji's surrogate pair or
// between a letter and its accent), and names shortened alike are told
// apart by what they do not share; in 3D and 2D.
TEST(ReportChart, ANameIsShortenedOnlyWithoutRoomAndNamesDrawnReadApart)
{
  // Each emoji takes two UTF-16 units, a surrogate pair, so the name has 26 units but 13 visible
  // characters. A cut at an odd position would leave half a pair.
  const QString emoji = QString::fromUtf8("\U0001F600").repeated(13);
  // "Operação" and "preventiva" with their accents as marks of their own.
  const QString marks = QString::fromUtf8("Operac\u0327a\u0303o de manutenc\u0327a\u0303o preventiva do pa\u0301tio");
  QStringList room = {"Processo de aprovação de compras nacionais", emoji, marks,
                      "Cadastro de fornecedores internacionais", "Recebimento de mercadorias importadas"};
  // Letters each with an accent of its own: a cut between two UTF-16 units
  // would fall between a letter and its accent one time in two.
  const QString accents = QString::fromUtf8("a\u0301").repeated(40);
  // Each of these lists puts one difficult name first, where the room to its left runs out, and
  // fills up with T1 to T29 so that the labels are crowded.
  QStringList firstEmoji = {emoji}, firstMarks = {marks}, firstAccents = {accents};
  for (int i = 1; i < 30; ++i)
    for (QStringList *names : {&firstEmoji, &firstMarks, &firstAccents})
      *names << QStringLiteral("T%1").arg(i);
  const QString approval = QStringLiteral("Processo de aprovação de ");
  // Twelve names with the same first 25 characters, so shortening them at the end alone would make
  // many of them look the same.
  QStringList alike;
  for (const char *end : {"compras", "contratos", "despesas de viagem", "férias", "horas extras", "investimentos",
                          "orçamento", "pagamentos", "reembolsos", "viagens nacionais", "viagens internacionais",
                          "vendas"})
    alike << approval + QString::fromUtf8(end);
  // Names that end alike, some ending as another's last word does.
  QStringList ends;
  for (const char *name : {"Processo de aprovação de compras", "Processo de revisão de compras",
                           "Processo de revisão de vendas", "Processo de aprovação de vendas", "Cadastro de compras",
                           "Cadastro de vendas", "Processo de compras", "Processo de aprovação de compras urgentes",
                           "Processo de revisão de compras urgentes"})
    ends << QString::fromUtf8(name);
  // Empty drawn lists mean that the exact texts are left open and the general checks below decide.
  // In "alike" every second name is drawn, and the last one too. In "alike-low" a bare "…o" is
  // enough for "orçamento", since none of the other eleven names ends in "o"; "…nacionais" would
  // not do, because "internacionais" ends that way as well.
  const struct {
    const char *name;
    QStringList names;
    QSize size;
    QStringList drawn3d, drawn2d;
  } cases[] = {
      // With room, long names are drawn whole, the emoji and the marks too.
      {"room", room, QSize(1400, 1000), room, room},
      // A first name without room is shortened after a whole emoji, or
      // after a letter with its accents.
      {"first-emoji", firstEmoji, QSize(489, 440), {}, {}},
      {"first-marks", firstMarks, QSize(489, 440), {}, {}},
      {"first-accents", firstAccents, QSize(489, 440), {}, {}},
      // Names that part only at their ends keep their ends.
      {"alike",
       alike,
       QSize(489, 440),
       {"Processo… compras", "Processo de aprovação de despesa…", "Processo de aprovação de horas ex…",
        "Processo de… orçamento", "Processo de… reembolsos", "Processo de aprovação de viagens i…",
        "Processo de aprovação de vendas"},
       {"Processo… compras", "Processo de aprovação de despesas…", "Processo de aprovação de horas ext…",
        "Processo de aprovação de o…", "Processo de… reembolsos", "Processo de aprovação de viagens i…",
        "Processo de aprovação de vendas"}},
      // Every name drawn, low: a kept end ("…nacionais") may be the end of
      // another name ("…internacionais"), and no text stands for a name
      // another text stands for, drawn or not.
      {"alike-low",
       alike,
       QSize(1206, 260),
       {"…compras", "Processo… viagem", "Processo… extras", "…o", "…reembolsos", "…internacionais",
        "Processo… vendas"},
       {"Processo… compras", "Processo… contratos", "Processo… viagem", "Processo de… férias", "Processo de… extras",
        "…investimentos", "…o", "…pagamentos", "…reembolsos", "…viagens nacionais", "…internacionais",
        "Processo… vendas"}},
      {"ends", ends, QSize(286, 260), {"…ção de compras", "Processo de revisã…"},
       {"…ção de compras", "Processo de revisã…"}},
      {"ends-wider",
       ends,
       QSize(309, 440),
       {"…ção de compras", "Processo de revisão de c…"},
       {"…ção de compras", "Processo de aprovação de vendas", "Processo de compras", "…são de compras urgentes"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    QChartView view;
    kClassBIChart chart;
    ShowProcessCounts(view, chart, c.size);
    ASSERT_TRUE(chart.Fill(ProcessCounts(c.names)));
    for (const bool threeD : {true, false}) {
      SCOPED_TRACE(threeD ? "3D" : "2D");
      chart.Set3D(threeD);
      chart.SelectSeries(kClassBIChart::Bar);
      const std::vector<charttest::DrawnLabel> drawn = charttest::DrawnCategoryLabels(view);
      const QStringList texts = charttest::TextsOf(drawn);
      if (!c.drawn3d.isEmpty()) {
        EXPECT_EQ(charttest::Joined(texts), charttest::Joined(threeD ? c.drawn3d : c.drawn2d));
      }
      // The drawn texts are checked against all names of the case and not just the drawn ones, so
      // a shortened text that could also mean a name without a label is caught.
      EXPECT_EQ(charttest::Joined(charttest::NotToldApart(texts, c.names)), "") << charttest::Joined(texts);
      EXPECT_EQ(charttest::Joined(charttest::Overlapping(drawn)), "");
      // This has to stop the test, because first() and last() below need a list that is not empty.
      ASSERT_GE(texts.size(), 2);
      EXPECT_TRUE(charttest::ReadsAs(texts.first(), c.names.first())) << texts.first().toStdString();
      EXPECT_TRUE(charttest::ReadsAs(texts.last(), c.names.last())) << texts.last().toStdString();
      zorvtest::SaveScreenshot(view, QStringLiteral("reportchart-names-apart-%1-%2").arg(c.name, threeD ? "3d" : "2d"));
    }
  }
}

// The check the chart tests read names by: two drawn texts that a reader
// may take for the same name are named, not only a text drawn twice.
TEST(ReportChart, TextsThatReadAsTheSameNameAreToldByTheChartTests)
{
  // The first two names share their end, the first and the third share their start up to
  // "aprovação de ", and all three start with "Processo de ". Each kind of confusion below can be
  // made from these.
  const QStringList approvals = {"Processo de aprovação de compras", "Processo de revisão de compras",
                                 "Processo de aprovação de vendas"};
  // An empty expected text means that no drawn text is in doubt. In "apart", "Processo de a…
  // compras" fits the first name alone: the second goes on with "r" and the third ends in
  // "vendas". When two texts clash, both are reported, each with the name they share and the other
  // text.
  const struct {
    const char *name;
    QStringList drawn, names;
    QString expected;
  } cases[] = {
      {"apart", {"Processo de a… compras", "Processo de r…", "Processo… vendas"}, approvals, ""},
      {"whole", approvals, approvals, ""},
      {"no name", {"Processo de a… compras", "Tesouraria"}, approvals, "Tesouraria (no name)"},
      {"drawn twice",
       {"Processo de…", "Processo de…"},
       approvals,
       "Processo de… (reads as Processo de aprovação de compras as Processo de… does) | "
       "Processo de… (reads as Processo de aprovação de compras as Processo de… does)"},
      // Shortened alike but for the blanks before "…".
      {"blanks",
       {"Processo de a…", "Processo de a …"},
       approvals,
       "Processo de a… (reads as Processo de aprovação de compras as Processo de a … does) | "
       "Processo de a … (reads as Processo de aprovação de compras as Processo de a… does)"},
      // Alike after their "…": both may be either name that ends so.
      {"same end",
       {"Processo… compras", "Processo de… compras"},
       approvals,
       "Processo… compras (reads as Processo de aprovação de compras as Processo de… compras does) | "
       "Processo de… compras (reads as Processo de aprovação de compras as Processo… compras does)"},
      // A start every name shares, beside a name drawn whole.
      {"start",
       {"Processo de…", "Processo de aprovação de vendas"},
       approvals,
       "Processo de… (reads as Processo de aprovação de vendas as Processo de aprovação de vendas does) | "
       "Processo de aprovação de vendas (reads as Processo de aprovação de vendas as Processo de… does)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(charttest::Joined(charttest::NotToldApart(c.drawn, c.names)), c.expected.toStdString());
  }
}

TEST(ReportExports, CsvHasSevenLinesWithTheExactBytes)
{
  kReportResult r;
  r.names = {"Name", "Total", "Quando"};
  // One value for each rule: "=" at the start of a text becomes a blank so that a spreadsheet does
  // not take it for a formula, a quote inside a text becomes a blank too, real numbers get a
  // decimal comma, a zero is written as 0 and a NULL as an empty pair of quotes.
  r.rows = {{QVariant("=cmd"), QVariant(-12.5), QVariant(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)))},
            {QVariant("a\"b"), QVariant(0.0), QVariant()}};
  r.active = true;
  r.Classify();
  const QDateTime now(QDate(2026, 12, 13), QTime(5, 6, 7));
  const QByteArray titled = ReportCsvBytes(r, "Relatório", now);
  // Each field ends with a semicolon, the last one included, and the names in the header stand
  // without quotes. The seven lines are the header, two records, three lines of one blank and the
  // title with the time.
  EXPECT_EQ(titled, QByteArray("\xEF\xBB\xBFName;Total;Quando;\r\n"
                               "\" cmd\";\"-12,5\";\"02/01/2026 03:04:05\";\r\n"
                               "\"a b\";\"0\";\"\";\r\n"
                               " \r\n \r\n \r\n") +
                        QStringLiteral("Relatório;13/12/2026 05:06:07\r\n").toUtf8());
  EXPECT_EQ(titled.count("\r\n"), 7);
  const QByteArray untitled = ReportCsvBytes(r, QString(), now);
  // The literal is split after \xA4 because a hexadecimal escape takes in all hex digits that
  // follow, and the "13" of the date would become part of it.
  EXPECT_TRUE(untitled.endsWith("No title available;\xC2\xA4" "13/12/2026 05:06:07\r\n"));
}

TEST(ReportExports, CsvIsWrittenWholeOrNotAtAll)
{
  const QString folder = zorvtest::MakeTempDir("csv");
  const QString path = folder + "/r.csv";
  WriteBytes(path, "earlier");
  // The target directory does not exist, so the export must report failure and leave the file in
  // the folder above as it was.
  EXPECT_FALSE(WriteReportCsv(Sample(), "t", QDateTime::currentDateTime(), folder + "/no/such/r.csv"));
  EXPECT_EQ(ReadAll(path), QByteArray("earlier"));
  ASSERT_TRUE(WriteReportCsv(Sample(), "t", QDateTime::currentDateTime(), path));
  EXPECT_TRUE(ReadAll(path).startsWith("\xEF\xBB\xBFName;Total;Obs;\r\n"));
  // The listing has to hold the finished file alone, so anything written beside it on the way must
  // be gone by then.
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files) == QStringList({"r.csv"})) << "no temporary file left";
}

TEST(ReportExports, WorkbookVariantsBreakLinesAsAsked)
{
  kReportResult r;
  r.names = {"Name", "Description", "Total", "Valor"};
  r.rows = {{QVariant("um\r\ndois"), QVariant("tres\r\nquatro"), QVariant(qlonglong(5000000000LL)), QVariant(0.0)},
            {QVariant("=x"), QVariant(), QVariant(qlonglong(0)), QVariant(1234567.891)}};
  r.active = true;
  r.Classify();
  ASSERT_EQ(r.kinds.at(1), ftMemo);
  const QString folder = zorvtest::MakeTempDir("xlsx");
  // The two switches are independent, one for texts and one for memos. When off, "\r\n" becomes
  // one blank; when on, it becomes a single "\n", the line break used inside a cell.
  const struct {
    bool keepText, keepMemo;
    const char *text, *memo;
  } variants[] = {{false, false, "um dois", "tres quatro"},
                  {true, true, "um\ndois", "tres\nquatro"},
                  {false, true, "um dois", "tres\nquatro"}};
  int n = 0;
  for (const auto &v : variants) {
    const QString path = folder + QStringLiteral("/v%1.xlsx").arg(++n);
    QString error;
    // The export returns 1 on success and 0 on failure, with the reason in error.
    ASSERT_EQ(WriteReportWorkbook(r, "ZORV - 20261213 050607", v.keepText, v.keepMemo, path, error), 1)
        << error.toStdString();
    kWorkbook book;
    QString why;
    ASSERT_TRUE(LoadXlsx(path, book, why)) << why.toStdString();
    const kWorkbookSheet &sheet = book.sheets.at(0);
    EXPECT_EQ(sheet.name, "ZORV - 20261213 050607");
    // Rows and columns count from 1 and the names take row 1, so the record at index i stands in
    // row i + 2.
    EXPECT_EQ(sheet.Find(2, 1)->text, v.text);
    EXPECT_EQ(sheet.Find(2, 2)->text, v.memo);
    EXPECT_EQ(sheet.Find(3, 1)->text, " x") << "the formula guard";
    // 5000000000 is more than 32 bits can hold, 4294967295 at most, so a value narrowed on the way
    // would come back as another number.
    EXPECT_EQ(NumberOf(sheet.Find(2, 3)), 5000000000.0) << "no 32-bit narrowing";
    // A zero and a NULL both leave the cell out altogether, for whole and real numbers alike, so
    // Find gives null. The CSV export differs here and writes a zero as 0.
    EXPECT_EQ(sheet.Find(2, 4), nullptr) << "zero left empty";
    EXPECT_EQ(sheet.Find(3, 3), nullptr);
    EXPECT_DOUBLE_EQ(NumberOf(sheet.Find(3, 4)), 1234567.891);
    const kWorkbookStyle &header = book.Style(sheet.Find(1, 1)->style);
    EXPECT_TRUE(header.bold);
    EXPECT_EQ(header.fillRgb, 0x0000FF) << "blue";
    EXPECT_EQ(header.fontRgb, 0xFFFFFF);
  }
  QString error;
  EXPECT_EQ(WriteReportWorkbook(r, "s", false, false, folder + "/none/x.xlsx", error), 0);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_NE(ReportWorkbookPath(folder, QDateTime(QDate(2026, 1, 1), QTime(1, 2, 3))), QString());
}

// Texts with quotes, separators, line breaks and accents, a memo, whole and
// real numbers, NULLs and dates, several rows repeating the same values.
kReportResult ExportFixture()
{
  kReportResult r;
  r.names = {"Nome", "Obs", "Total", "Valor", "Quando"};
  // One part is 41 characters long, so the eight repeats make 328. That is a long text, and Obs
  // counts as a memo because of its first value, which the workbook test below depends on.
  const QString memo = QString("Descrição longa; \"citada\"\r\nsegunda linha ").repeated(8);
  const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
  // The first and fourth rows share the same name and numbers, so that a repeated value can be
  // checked for the same output each time. The last row has NULLs with and without a type.
  r.rows = {{QVariant("Ação \"um\"; dois"), QVariant(memo), QVariant(qlonglong(-7)), QVariant(-12.5), QVariant(when)},
            {QVariant("linha\r\nquebrada"), QVariant("=SOMA(A1)"), QVariant(qlonglong(0)), QVariant(0.0), QVariant()},
            {QVariant("+1"), QVariant(), QVariant(qlonglong(5000000000LL)), QVariant(1234567.891), QVariant(when)},
            {QVariant("Ação \"um\"; dois"), QVariant("Ç"), QVariant(qlonglong(-7)), QVariant(-12.5),
             QVariant(QDateTime(QDate(2026, 3, 4), QTime(0, 0)))},
            {QVariant(), QVariant("x"), QVariant(QMetaType(QMetaType::LongLong)), QVariant(3.0), QVariant()}};
  r.active = true;
  r.Classify();
  return r;
}

// Each kind of field with values of its own type and of others (a text
// column holding a number, a whole-number column holding a text), NULLs,
// guards, breaks, blank runs and over-long texts: the bytes never change.
TEST(ReportExports, CsvOfEveryKindAndValueKeepsItsGoldenBytes)
{
  // The emoji takes the units at index 29999 and 30000, so a cut after 30000 units would fall in
  // the middle of its surrogate pair. The letters after it show whether anything beyond is kept.
  const QString longText = QString(29999, QLatin1Char('a')) + QString::fromUtf16(u"\U0001F600") + "bcd";
  const QVariantList texts{QVariant("plain"), QVariant("a\"b"), QVariant("um\r\ndois\rtres\nquatro"),
                           QVariant("=cmd"), QVariant("-12"), QVariant("-x"), QVariant("  espaço  "),
                           QVariant("a  b    c"), QVariant("t\tab\vv"), QVariant(QString("fim") + QChar(0x00A4)),
                           QVariant(""), QVariant(), QVariant(42), QVariant(1.5), QVariant(true),
                           QVariant(QDate(2026, 5, 6)), QVariant(longText), QVariant("@x"), QVariant("+1"),
                           QVariant(" \r\n"), QVariant("-1,5"), QVariant(qlonglong(-9))};
  const QVariantList wholes{QVariant(5), QVariant(-7), QVariant(0), QVariant(), QVariant(qlonglong(5000000000LL)),
                            QVariant("12"), QVariant(2.5), QVariant("1\"2"), QVariant(uint(4000000000u)),
                            QVariant(short(-3)), QVariant(true), QVariant(QMetaType(QMetaType::Int))};
  const QVariantList reals{QVariant(-12.5), QVariant(0.0), QVariant(1e20), QVariant(1234567.891), QVariant(0.1),
                           QVariant(), QVariant(3), QVariant("x"), QVariant("2.5"), QVariant(-0.0),
                           QVariant(qlonglong(-8)), QVariant(1.0 / 3)};
  const QVariantList dates{QVariant(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))), QVariant("2026-03-04 05:06:07"),
                           QVariant("2026-03-04T08:09:10"), QVariant("ontem"), QVariant(),
                           QVariant(QDateTime(QDate(2026, 3, 4), QTime(0, 0))), QVariant(QDate(2026, 7, 8))};
  const QVariantList others{QVariant(true), QVariant(false), QVariant(QByteArray("\x01\x02")), QVariant(),
                            QVariant(QTime(1, 2, 3)), QVariant("texto")};
  // The kinds are set by hand, so that values meet a kind they do not belong to, such as the text
  // "12" in a whole-number column. The lists are held by reference, so they have to be named
  // variables that outlive this table.
  const struct {
    const char *name;
    TFieldType kind;
    const QVariantList &values;
  } columns[] = {{"Texto", ftString, texts},       {"Memo", ftMemo, texts},        {"Guid", ftGuid, texts},
                 {"Pequeno", ftSmallint, wholes},  {"Inteiro", ftInteger, wholes}, {"Grande", ftLargeint, wholes},
                 {"Real", ftFloat, reals},         {"Dinheiro", ftCurrency, reals}, {"Bcd", ftBCD, reals},
                 {"Quando", ftDateTime, dates},    {"Dia", ftDate, dates},         {"Lógico", ftBoolean, others},
                 {"Blob", ftBlob, others},         {"Outro", ftUnknown, texts}};
  kReportResult r;
  qsizetype rows = 0;
  for (const auto &c : columns) {
    r.names << QString::fromUtf8(c.name);
    // Classify is not called for this result, since it would replace these kinds with ones worked
    // out from the names and values.
    r.kinds.push_back(c.kind);
    rows = std::max(rows, c.values.size());
  }
  for (qsizetype i = 0; i < rows; ++i) {
    QVariantList row;
    // value(i) gives an empty QVariant beyond the end of a list, so the shorter columns are filled
    // up with NULLs and each row has a value for each column.
    for (const auto &c : columns)
      row << c.values.value(i);
    r.rows << row;
  }
  r.active = true;
  const QDateTime now(QDate(2026, 12, 13), QTime(5, 6, 7));
  const QByteArray bytes = ReportCsvBytes(r, "Relatório; final", now);
  const QString folder = zorvtest::MakeTempDir("csvgold");
  ASSERT_TRUE(WriteReportCsv(r, "Relatório; final", now, folder + "/g.csv"));
  EXPECT_EQ(ReadAll(folder + "/g.csv"), bytes);
  // The stored file fixes the whole output. A deliberate change of the format needs this file
  // renewed as well, and the difference should be read column by column before that.
  zorvtest::ExpectGoldenBytes(
      bytes, zorvtest::TestsPath(QStringLiteral("reports/golden/csv-every-kind.csv")));
  // Past a piece of the composer: the pieces join into the same bytes.
  kReportResult big = r;
  // Doubling the rows eight times gives 256 copies of the body, which is the count used for the
  // expected bytes below.
  for (int n = 0; n < 8; ++n)
    big.rows += big.rows;
  const QByteArray bigBytes = ReportCsvBytes(big, "Relatório; final", now);
  // The body runs from after the header line to the three blank lines, and it includes the line
  // end of its last record, so copies of it join without a gap. The search for the blank lines
  // goes from the end, as the closing part comes after all records.
  const qsizetype bodyStart = bytes.indexOf("\r\n") + 2, bodyEnd = bytes.lastIndexOf(" \r\n \r\n \r\n");
  ASSERT_GT(bodyEnd, bodyStart);
  EXPECT_GT(bigBytes.size(), 2 << 20);
  // The comparison is made inside EXPECT_TRUE, so a failure does not print both texts of more than
  // two megabytes.
  EXPECT_TRUE(bigBytes == bytes.left(bodyStart) + bytes.mid(bodyStart, bodyEnd - bodyStart).repeated(256) +
                              bytes.mid(bodyEnd));
}

TEST(ReportExports, CsvOfQuotesBreaksAccentsNumbersAndDatesKeepsItsBytes)
{
  const kReportResult r = ExportFixture();
  const QDateTime now(QDate(2026, 12, 13), QTime(5, 6, 7));
  const QByteArray bytes = ReportCsvBytes(r, "Relatório", now);
  const QString folder = zorvtest::MakeTempDir("csvfix");
  ASSERT_TRUE(WriteReportCsv(r, "Relatório", now, folder + "/f.csv"));
  EXPECT_EQ(ReadAll(folder + "/f.csv"), bytes) << "the file holds what the composer gives";
  // The first three bytes are the UTF-8 mark and would otherwise become part of the first column's
  // name.
  const QString text = QString::fromUtf8(bytes.mid(3));
  const QStringList lines = text.split("\r\n");
  // Ten lines each end in a break, so the split gives eleven pieces with an empty one at the end.
  // Records are at 1 to 5, the blank lines at 6 to 8 and the title at 9.
  ASSERT_EQ(lines.size(), 11) << "header, 5 records, 3 blanks, title, end";
  EXPECT_EQ(lines.at(0), "Nome;Obs;Total;Valor;Quando;");
  EXPECT_TRUE(lines.at(1).endsWith(";\"-7\";\"-12,5\";\"04/03/2026 05:06:07\";")) << lines.at(1).toStdString();
  // Counted from the second field on: the formula guard on Obs, then a whole zero and a real zero,
  // both written as 0, and an empty field for the missing date.
  EXPECT_EQ(lines.at(2).section(';', 1), "\" SOMA(A1)\";\"0\";\"0\";\"\";");
  EXPECT_TRUE(lines.at(3).endsWith(";\"\";\"5000000000\";\"1234567,891\";\"04/03/2026 05:06:07\";"))
      << lines.at(3).toStdString();
  EXPECT_EQ(lines.at(1).section(';', 0, 0), lines.at(4).section(';', 0, 0)) << "the same text, the same field";
  EXPECT_TRUE(lines.at(4).endsWith(";\"Ç\";\"-7\";\"-12,5\";\"04/03/2026 00:00:00\";")) << lines.at(4).toStdString();
  EXPECT_EQ(lines.at(5), "\"\";\"x\";\"\";\"3\";\"\";");
  EXPECT_EQ(lines.at(9), "Relatório;13/12/2026 05:06:07");
}

TEST(ReportExports, WorkbookOfTheFixtureKeepsEveryCell)
{
  const kReportResult r = ExportFixture();
  const QString folder = zorvtest::MakeTempDir("xlsxfix");
  QString error, why;
  ASSERT_EQ(WriteReportWorkbook(r, "ZORV", false, true, folder + "/f.xlsx", error), 1) << error.toStdString();
  kWorkbook book;
  ASSERT_TRUE(LoadXlsx(folder + "/f.xlsx", book, why)) << why.toStdString();
  const kWorkbookSheet &sheet = book.sheets.at(0);
  const auto text = [&](int row, int column) {
    const kWorkbookCell *c = sheet.Find(row, column);
    return c && c->kind == kCellKind::Text ? c->text : QStringLiteral("<none>");
  };
  for (int c = 0; c < r.FieldCount(); ++c)
    EXPECT_EQ(text(1, c + 1), r.names.at(c));
  for (int row = 0; row < r.RecordCount(); ++row) {
    for (const int c : {0, 1}) {
      const QVariant &v = r.Value(row, c);
      // The expected text comes from the export's own conversion, with breaks kept for column 1,
      // the memo, in line with the switches false and true given above. The fixed texts after the
      // loop check the conversion itself.
      const QString expected = ReportWorkbookText(v.toString(), c == 1);
      if (v.isNull())
        EXPECT_EQ(sheet.Find(row + 2, c + 1), nullptr);
      else
        EXPECT_EQ(text(row + 2, c + 1), expected) << row << " " << c;
    }
  }
  EXPECT_EQ(text(3, 1), "linha quebrada");
  EXPECT_EQ(text(3, 2), " SOMA(A1)") << "the formula guard";
  EXPECT_TRUE(text(2, 2).contains("\nsegunda linha")) << "memo lines kept";
  EXPECT_EQ(NumberOf(sheet.Find(2, 3)), -7);
  EXPECT_EQ(NumberOf(sheet.Find(4, 3)), 5000000000.0);
  EXPECT_EQ(sheet.Find(3, 3), nullptr) << "zero left empty";
  EXPECT_EQ(sheet.Find(6, 3), nullptr);
  EXPECT_EQ(NumberOf(sheet.Find(2, 4)), -12.5);
  EXPECT_EQ(NumberOf(sheet.Find(4, 4)), 1234567.891);
  EXPECT_EQ(sheet.Find(3, 4), nullptr);
  EXPECT_EQ(NumberOf(sheet.Find(6, 4)), 3);
  // The date is a text cell in the day-first format, because the lambda accepts no other kind.
  EXPECT_EQ(text(2, 5), "04/03/2026 05:06:07");
  EXPECT_EQ(sheet.Find(3, 5), nullptr);
  // Rows 2 and 5 hold the same whole number and must share a number format, while the real number
  // in the next column needs a different one, so that its decimals are shown.
  EXPECT_EQ(book.Style(sheet.Find(2, 3)->style).numberFormat, book.Style(sheet.Find(5, 3)->style).numberFormat);
  EXPECT_NE(book.Style(sheet.Find(2, 3)->style).numberFormat, book.Style(sheet.Find(2, 4)->style).numberFormat);
  EXPECT_EQ(sheet.widths.size(), 5u);
}

}  // namespace
