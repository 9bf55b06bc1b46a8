/*
 * Times two project commands against hand-written SQL that does the same work, on SQLite and on
 * MariaDB. Each benchmark function gives RunTool a target and a Run; RunTool takes the repository
 * that Shared builds once per target, and RunOnce passes the call to a form or to a limit
 * function. Before a limit is timed, CheckLimit compares its row counts with the command's, and
 * the verdict is kept. Failures travel upwards as texts, and RunTool turns them into skipped
 * benchmarks. The runs share one fixture per target, so their changes must stay inside the outer
 * transaction that RunTool and CheckLimit roll back.
 */
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <QTemporaryDir>

#include "benchkept.h"
#include "benchrepository.h"
#include "formdefrag.h"
#include "formreorganize.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_projects.h"
#include "kdbmidas_rowsupport.h"

// Reorganising a project of 20,000 objects and 20,000 connectors (a tenth
// of each without occurrences) in a repository of about 500,000 rows, and
// defragmenting a project that shows 20,000 objects of another project,
// each beside the same changes made by plain statements (the limit).
// The limits do, by plain statements through Qt's own query, in the
// cheapest forms found, what the commands must: reorganising recovers the
// repository model, reads the drawings whose ends disagree, deletes the
// connectors without occurrence and the objects without occurrence that no
// drawing keeps, with what is attached to them; defragmenting moves the foreign objects and reads once
// each other kind of fragment. Before a limit is timed, the benchmark checks
// that it leaves the same rows per table (and objects per group) as the
// command. Every run works inside a transaction the benchmark rolls back,
// so the four measures of a target see the same rows.

namespace {

using benchrepo::Target;

// Qt needs a QApplication before a widget is created, and RunOnce creates forms. An instance that
// already exists is kept, so calling this once per benchmark costs nothing.
void EnsureToolsGuiApp()
{
  if (QCoreApplication::instance())
    return;
  // Has to come before the constructor, which reads the variable. A platform chosen by the caller
  // is left alone.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication keeps references to argc and argv for its whole life, so they are static; locals
  // would dangle once this function returns.
  static int argc = 1;
  static char name[] = "zorv_bench";
  static char *argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

// Rows in each of the two projects under test. A tenth of 20,000 leaves numbers 0 to 1,999 of the
// reorganised project without occurrences or drawings.
constexpr int kProjectRows = 20000;
// Four tables of 120,000 make 480,000 background rows. The value must not exceed the 200,000
// numbers held by zbench_n, or fewer rows would be inserted without an error.
constexpr int kBackgroundRows = 120000;  // per table: objects, occurrences, connectors, drawings

// One target's database with its fixture. Rows are tied together by number: object r2500,
// occurrence sr2500, connector cr2500 and drawing xr2500 belong to each other.
struct ToolsRepo {
  benchrepo::Repo repo{QStringLiteral("projecttools")};
  QTemporaryDir dir;
  // Empty while the repository is usable. Otherwise it holds the reason, and RunTool skips each
  // benchmark of that target with it.
  QString error;
  // Set by Build once the repository is open and before the first call of Cat, which depends on
  // it.
  bool mysql = false;

  // Gives an SQL expression, not a value: Cat("r", "n") yields 'r' || n, which is r7 in the row
  // where n is 7. MariaDB reads || as a logical OR by default, hence CONCAT there.
  QString Cat(const QString &prefix, const QString &number) const
  {
    return mysql ? QStringLiteral("CONCAT('%1', %2)").arg(prefix, number)
                 : QStringLiteral("'%1' || %2").arg(prefix, number);
  }
  bool Exec(const QString &sql)
  {
    // A negative result means failure; a statement that touches zero rows still counts as done.
    if (SqlExecute(repo.query, sql) >= 0)
      return true;
    error = repo.query.LastError() + QStringLiteral(" in ") + sql.left(200);
    return false;
  }
  // count rows of the table from the numbers below count, the id made of
  // the prefix and the number.
  bool Objects(const QString &prefix, const QString &group, int count)
  {
    // The two-argument arg fills %1 and %2 together, and the next one then takes %3, the lowest
    // mark left. The id also serves as the name, so names are unique within a prefix.
    return Exec(QStringLiteral("INSERT INTO dbObject (ObjectID, GroupID, ObjectType, Name, FlagOpen)"
                               " SELECT %1, '%2', 10, %1, 0 FROM zbench_n WHERE n < %3")
                    .arg(Cat(prefix, "n"), group)
                    .arg(count));
  }
  // Numbers below from are skipped, which is how objects without occurrence arise: with from 2,000
  // and count 20,000, r0 to r1999 get none and 18,000 rows are written.
  bool Occurrences(const QString &prefix, const QString &objectPrefix, const QString &model, int count, int from = 0)
  {
    return Exec(QStringLiteral("INSERT INTO dbObjectOcc (ObjectOccID, ObjectID, ModelID, PositionX, PositionY, SizeX,"
                               " SizeY, Color, FlagOpen) SELECT %1, %2, '%3', 10, 10, 40, 40, 0, 0 FROM zbench_n"
                               " WHERE n >= %4 AND n < %5")
                    .arg(Cat(prefix, "n"), Cat(objectPrefix, "n"), model)
                    .arg(from)
                    .arg(count));
  }
  // Origin and destination are the same object, so cr7 joins r7 to itself. A search by either end
  // therefore finds the same connector.
  bool Connectors(const QString &prefix, const QString &group, const QString &objectPrefix, int count)
  {
    return Exec(QStringLiteral("INSERT INTO dbConnector (ConnectorID, GroupID, ConnectorType, ObjectIDOrigin,"
                               " ObjectIDDestiny, FlagOpen) SELECT %1, '%2', 1, %3, %3, 0 FROM zbench_n WHERE n < %4")
                    .arg(Cat(prefix, "n"), group, Cat(objectPrefix, "n"))
                    .arg(count));
  }
  // Both ends use the occurrence with the drawing's own number. It shows the object at both ends
  // of the connector, so drawing and connector agree.
  bool Drawings(const QString &prefix, const QString &cxnPrefix, const QString &occPrefix, const QString &model,
                int from, int count)
  {
    return Exec(QStringLiteral("INSERT INTO dbConnectorOcc (ConnectorOccID, ConnectorID, ModelID, ObjectOccIDOrigin,"
                               " ObjectOccIDDestiny, QuantPoints, DockOrigin, DockDestiny, BreakX, BreakY, Point1X,"
                               " Point1Y, Point2X, Point2Y, FlagOpen) SELECT %1, %2, '%3', %4, %4, 2, 0, 0, 0, 0, 0, 0,"
                               " 0, 0, 0 FROM zbench_n WHERE n >= %5 AND n < %6")
                    .arg(Cat(prefix, "n"), Cat(cxnPrefix, "n"), model, Cat(occPrefix, "n"))
                    .arg(from)
                    .arg(count));
  }

  // Runs once on a fresh object. The tables of numbers come first because each bulk insert selects
  // from them.
  bool Build(Target target)
  {
    error = benchrepo::OpenRepo(repo, target, dir.filePath(QStringLiteral("tools.sqlite")), QStringLiteral("projecttools"));
    if (!error.isEmpty())
      return false;
    mysql = target == Target::MariaDb;
    kAdoQuery &q = repo.query;
    // Six copies of the ten digits are crossed, one per decimal place, with the highest limited to
    // 0 and 1: 10^5 * 2 gives the numbers 0 to 199,999, once each. The zbench_ prefix is what
    // makes CountRows pass over both tables.
    bool ok = Exec(QStringLiteral("CREATE TABLE zbench_d (d INTEGER)")) &&
              Exec(QStringLiteral("INSERT INTO zbench_d (d) VALUES (0),(1),(2),(3),(4),(5),(6),(7),(8),(9)")) &&
              Exec(QStringLiteral("CREATE TABLE zbench_n (n INTEGER PRIMARY KEY)")) &&
              Exec(QStringLiteral("INSERT INTO zbench_n (n) SELECT a.d + 10 * b.d + 100 * c.d + 1000 * e.d + 10000 * f.d"
                                  " + 100000 * g.d FROM zbench_d a, zbench_d b, zbench_d c, zbench_d e, zbench_d f,"
                                  " zbench_d g WHERE g.d < 2"));
    // Table creation stays outside this transaction because MariaDB commits implicitly on such
    // statements. Projects, groups and models are created in that order, as each names the one
    // before.
    ok = ok && SqlInTransaction(q, [&] {
      for (const char *p : {"PB", "PR", "PD"})
        if (!DbCreateDatabaseRow(q, QLatin1String(p), QLatin1String(p), QString(), "u", "m"))
          return false;
      // The group name has to equal kRepositoryName: both limits look up repository groups by it.
      for (const auto &[g, p] : std::vector<std::pair<const char *, const char *>>{
               {"GB0", "PB"}, {"GR0", "PR"}, {"GD0", "PD"}})
        if (!DbCreateGroupRow(q, QLatin1String(g), QStringLiteral("ZORV_Objects_Repository"), QLatin1String(p),
                              QString(), "u", "m"))
          return false;
      for (const auto &[m, g] : std::vector<std::pair<const char *, const char *>>{
               {"MB1", "GB0"}, {"MR1", "GR0"}, {"MD1", "GD0"}})
        if (!DbCreateModelRow(q, QLatin1String(m), QLatin1String(g), QStringLiteral("0"), QLatin1String(m), 20, 1,
                              QString(), "u", "m"))
          return false;
      // The rest of the repository.
      return Objects("b", "GB0", kBackgroundRows) && Occurrences("sb", "b", "MB1", kBackgroundRows) &&
             Connectors("cb", "GB0", "b", kBackgroundRows) && Drawings("xb", "cb", "sb", "MB1", 0, kBackgroundRows) &&
             // The project reorganised: a tenth of its rows without occurrences.
             Objects("r", "GR0", kProjectRows) && Occurrences("sr", "r", "MR1", kProjectRows, kProjectRows / 10) &&
             Connectors("cr", "GR0", "r", kProjectRows) &&
             Drawings("xr", "cr", "sr", "MR1", kProjectRows / 10, kProjectRows) &&
             // The project defragmented shows objects that another project owns.
             Objects("f", "GB0", kProjectRows) && Occurrences("sd", "f", "MD1", kProjectRows);
    });
    return ok && error.isEmpty();
  }
};

// Builds on first use and hands back the same object afterwards. A failed build is kept too, so it
// is reported again rather than attempted again.
ToolsRepo *Shared(Target target)
{
  static std::map<Target, std::unique_ptr<ToolsRepo>> repos;
  auto &r = repos[target];
  if (!r) {
    r = std::make_unique<ToolsRepo>();
    // The callback holds a reference to the map entry. std::map does not move its values, so the
    // reference stays valid when the other target is added.
    benchkept::UntilEnd([&r] { r.reset(); });
    // A creation helper that returns false in Build leaves error empty, and RunTool judges by that
    // text alone, so a general one is put in.
    if (!r->Build(target) && r->error.isEmpty())
      r->error = QStringLiteral("the repository could not be built");
  }
  return r.get();
}

// Each command stands beside the limit it is compared with; RunTool picks the command that belongs
// to a limit.
enum class Run { Reorganize, ReorganizeLimit, Defrag, DefragLimit };

// One statement with its values; the first column of its rows into column.
bool Plain(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QString &error,
           QStringList *column = nullptr)
{
  // Rows are read once from first to last, and forward-only mode spares Qt from caching those
  // already passed.
  QSqlQuery q(db);
  q.setForwardOnly(true);
  // A failed prepare is remembered in ok so that exec is skipped and lastError still describes the
  // prepare.
  bool ok = q.prepare(sql);
  for (const QVariant &v : values)
    q.addBindValue(v);
  ok = ok && q.exec();
  if (!ok) {
    error = q.lastError().text() + QStringLiteral(" in ") + sql.left(200);
    return false;
  }
  // Without a column the result is left unread, which suits the statements that change rows.
  while (column && q.next())
    column->append(q.value(0).toString());
  return true;
}

// Marks(3) gives "?,?,?". Marks(0) gives an empty text and so "IN ()", which MariaDB rejects;
// callers make sure that n is above zero.
QString Marks(qsizetype n)
{
  QStringList marks(n, QStringLiteral("?"));
  return marks.join(QLatin1Char(','));
}

// The statement once per slice of the ids, "(?*)" standing for the slice's
// marks and its values bound after the leading ones.
bool PlainPerSlice(const QSqlDatabase &db, const QString &sql, const QVariantList &leading, const QStringList &ids,
                   QString &error, QStringList *column = nullptr)
{
  // Databases limit the number of values bound to one statement, so long lists are split: 2,000
  // ids become four statements of 500.
  constexpr qsizetype kSlice = 500;
  // An empty list runs no statement and succeeds, so callers need no check of their own. A SELECT
  // may return the same value for several slices, and column then holds it more than once.
  for (qsizetype at = 0; at < ids.size(); at += kSlice) {
    const QStringList slice = ids.mid(at, kSlice);
    QVariantList values = leading;
    for (const QString &id : slice)
      values << id;
    const QString marks = QStringLiteral("(") + Marks(slice.size()) + QStringLiteral(")");
    // The replacement works on a copy, since sql must keep its "(?*)" for the next slice.
    if (!Plain(db, QString(sql).replace(QStringLiteral("(?*)"), marks), values, error, column))
      return false;
  }
  return true;
}

// The distinct strings of the list, in their first order.
QStringList Distinct(const QStringList &list)
{
  // The set answers whether a string was seen, while the list keeps the order, which a QSet does
  // not.
  QSet<QString> seen;
  QStringList out;
  for (const QString &s : list)
    if (!seen.contains(s)) {
      seen.insert(s);
      out << s;
    }
  return out;
}

const QString kRepositoryName = QStringLiteral("ZORV_Objects_Repository");

// Returns false with error filled when a statement fails or the fixture is not as expected. On
// this fixture it recovers model MR1, then deletes connectors cr0 to cr1999 and objects r0 to
// r1999.
bool ReorganizeLimit(const QSqlDatabase &db, bool mysql, QString &error)
{
  const QVariant project = QStringLiteral("PR");
  // The fragment starts with a bare column name, so callers end the text before it with an alias
  // such as "so.". It holds one mark, for which project has to be bound at that position.
  const QString groups = QStringLiteral("GroupID IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)");
  // The project's repository models and other projects' ones showing its
  // objects (walked from the objects, in that order: from the occurrences
  // the whole repository would be read); those whose objects are mostly the
  // project's go to its recovered group.
  QStringList shown, candidates;
  // SQLite keeps the written order for CROSS JOIN, and MariaDB for STRAIGHT_JOIN, hence the
  // optional word. DISTINCT reduces the project's 18,000 occurrences to the one model MR1.
  if (!Plain(db,
             QStringLiteral("SELECT DISTINCT %1 s.ModelID FROM dbObject so CROSS JOIN dbObjectOcc s WHERE so.")
                     .arg(mysql ? QStringLiteral("STRAIGHT_JOIN") : QString()) +
                 groups + QStringLiteral(" AND s.ObjectID = so.ObjectID"),
             {project}, error, &shown) ||
      !Plain(db,
             QStringLiteral("SELECT m.ModelID FROM dbModel m, dbGroup g WHERE m.GroupID = g.GroupID AND g.Name = ?"
                            " AND g.DatabaseID = ?"),
             {kRepositoryName, project}, error, &candidates) ||
      !PlainPerSlice(db,
                     QStringLiteral("SELECT m.ModelID FROM dbModel m, dbGroup g WHERE m.GroupID = g.GroupID"
                                    " AND g.Name = ? AND m.ModelID IN (?*)"),
                     {kRepositoryName}, shown, error, &candidates))
    return false;
  // A model of the project that shows the project's own objects arrives from both queries, as MR1
  // does here.
  candidates = Distinct(candidates);
  QStringList recovered;
  if (!candidates.isEmpty()) {
    // Uses its own query because three columns are needed and Plain returns just the first.
    QSqlQuery owners(db);
    owners.setForwardOnly(true);
    owners.prepare(QStringLiteral("SELECT oo.ModelID, og.DatabaseID, COUNT(*) FROM dbObjectOcc oo, dbObject o, dbGroup og"
                                  " WHERE oo.ModelID IN (") +
                   Marks(candidates.size()) +
                   QStringLiteral(") AND oo.ObjectID = o.ObjectID AND o.GroupID = og.GroupID"
                                  " GROUP BY oo.ModelID, og.DatabaseID"));
    for (const QString &c : candidates)
      owners.addBindValue(c);
    if (!owners.exec()) {
      error = owners.lastError().text();
      return false;
    }
    // Keeps the project owning the most occurrences per model. Entries start at zero, so the first
    // row wins; on equal counts the smaller id wins, which makes the result independent of row
    // order: PB 5 and PR 5 give PB. A model without occurrences yields no row and is not
    // recovered.
    std::map<QString, std::pair<int, QString>> best;
    while (owners.next()) {
      auto &b = best[owners.value(0).toString()];
      const int n = owners.value(2).toInt();
      const QString owner = owners.value(1).toString();
      if (n > b.first || (n == b.first && owner < b.second))
        b = {n, owner};
    }
    for (const auto &[model, b] : best)
      if (b.second == project.toString())
        recovered << model;
  }
  if (!recovered.isEmpty()) {
    // A fixed id can be used again in the next run because the rollback removes this group.
    const QString group = QStringLiteral("Glimit-recovered");
    QVariantList models;
    for (const QString &m : recovered)
      models << m;
    const QString stamp = QStringLiteral("2026-12-14 03:00:00");
    // The group is inserted before the models move into it. The moved models become top-level
    // ones, and objects that pointed at them through ModelIDChild or ModelIDAlloc lose that link.
    if (!Plain(db,
               QStringLiteral("INSERT INTO dbGroup (GroupID, DatabaseID, Name, Description, GroupLevel, CreationGUID,"
                              " CreationUser, LastChangeUser, CreationMachine, LastChangeMachine, CreationDate,"
                              " LastChangeDate) VALUES (?, ?, ?, NULL, 1, ?, ?, ?, ?, ?, ?, ?)"),
               {group, project, QStringLiteral("_Recovered"), group, QStringLiteral("System"), QStringLiteral("System"),
                QStringLiteral("System"), QStringLiteral("System"), stamp, stamp},
               error) ||
        !Plain(db,
               QStringLiteral("UPDATE dbModel SET ModelLevel = 1, ModelIDParent = NULL, GroupID = ? WHERE ModelID IN (") +
                   Marks(models.size()) + QStringLiteral(")"),
               QVariantList{group} + models, error) ||
        !Plain(db,
               QStringLiteral("UPDATE dbObject SET ModelIDChild = NULL WHERE ModelIDChild IN (") +
                   Marks(models.size()) + QStringLiteral(")"),
               models, error) ||
        !Plain(db,
               QStringLiteral("UPDATE dbObject SET ModelIDAlloc = NULL WHERE ModelIDAlloc IN (") +
                   Marks(models.size()) + QStringLiteral(")"),
               models, error))
      return false;
  }
  // Drawings whose ends disagree with their connector's (none here).
  for (const char *end : {"Origin", "Destiny"}) {
    // Each end is read by its own statement, with %1 completing both column names. The function
    // has no repair step, so a row found here ends the run instead of giving a time for less work.
    QStringList repairs;
    if (!Plain(db,
               QStringLiteral("SELECT c.ConnectorID, oo.ObjectID FROM dbConnector c, dbConnectorOcc co, dbObjectOcc oo"
                              " WHERE co.ConnectorID = c.ConnectorID AND co.ObjectOccID%1 = oo.ObjectOccID"
                              " AND oo.ObjectID <> c.ObjectID%1 AND c.")
                       .arg(QLatin1String(end)) +
                   groups,
               {project}, error, &repairs))
      return false;
    if (!repairs.isEmpty()) {
      error = QStringLiteral("the fixture has no ends to repair");
      return false;
    }
  }
  // Connectors without drawing, found once and deleted by their ids: a
  // DELETE that judges each row itself scans the table on MariaDB.
  QStringList bare;
  // Finds cr0 to cr1999 here. The ids also serve as ProjectID in dbProject, whose rows are removed
  // before the connectors.
  if (!Plain(db,
             QStringLiteral("SELECT ConnectorID FROM dbConnector WHERE ") + groups +
                 QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM dbConnectorOcc o"
                                " WHERE o.ConnectorID = dbConnector.ConnectorID)"),
             {project}, error, &bare) ||
      !PlainPerSlice(db, QStringLiteral("DELETE FROM dbProject WHERE ProjectID IN (?*)"), {}, bare, error) ||
      !PlainPerSlice(db, QStringLiteral("DELETE FROM dbConnector WHERE ConnectorID IN (?*)"), {}, bare, error))
    return false;
  // The objects without occurrence first, then those of them still drawn,
  // the join order forced so that no statistics make it scan.
  QStringList unseen;
  // The left join leaves ObjectOccID null for an object with no occurrence, so the test for null
  // picks exactly those: r0 to r1999.
  if (!Plain(db,
             QStringLiteral("SELECT o.ObjectID FROM dbObject o LEFT JOIN dbObjectOcc s ON s.ObjectID = o.ObjectID"
                            " WHERE o.") +
                 groups + QStringLiteral(" AND s.ObjectOccID IS NULL"),
             {project}, error, &unseen))
    return false;
  if (unseen.isEmpty())
    return true;
  QStringList drawn;
  // An object is kept when a connector at either of its ends still has a drawing whose two end
  // occurrences both exist. The joins to a and b are there to demand that existence.
  for (const char *end : {"ObjectIDOrigin", "ObjectIDDestiny"})
    if (!PlainPerSlice(db,
                       QStringLiteral("SELECT %1 c.%2 FROM dbConnector c CROSS JOIN dbConnectorOcc co"
                                      " CROSS JOIN dbObjectOcc a CROSS JOIN dbObjectOcc b WHERE c.%2 IN (?*)"
                                      " AND co.ConnectorID = c.ConnectorID AND a.ObjectOccID = co.ObjectOccIDOrigin"
                                      " AND b.ObjectOccID = co.ObjectOccIDDestiny")
                           .arg(mysql ? QStringLiteral("STRAIGHT_JOIN") : QString(), QLatin1String(end)),
                       {}, unseen, error, &drawn))
      return false;
  // Repeats between slices and between the two ends collapse in the set, so drawn needs no call of
  // Distinct.
  const QSet<QString> stillDrawn(drawn.begin(), drawn.end());
  QStringList orphans;
  for (const QString &c : unseen)
    if (!stillDrawn.contains(c))
      orphans << c;
  // What is attached to them, found per end column, then deleted by its
  // ids: a DELETE through a subquery reads every drawing on MariaDB.
  QStringList attached;
  // A connector from an object to itself is found once per end, so the list is made distinct
  // afterwards. On this fixture it is empty, since the bare connectors of these objects have
  // already been deleted.
  for (const char *end : {"ObjectIDOrigin", "ObjectIDDestiny"})
    if (!PlainPerSlice(db,
                       QStringLiteral("SELECT ConnectorID FROM dbConnector WHERE %1 IN (?*)").arg(QLatin1String(end)),
                       {}, orphans, error, &attached))
      return false;
  attached = Distinct(attached);
  // Dependent rows go first: drawings and dbProject rows before their connectors, and connectors
  // before the objects they name.
  return PlainPerSlice(db, QStringLiteral("DELETE FROM dbConnectorOcc WHERE ConnectorID IN (?*)"), {}, attached,
                       error) &&
         PlainPerSlice(db, QStringLiteral("DELETE FROM dbProject WHERE ProjectID IN (?*)"), {}, attached, error) &&
         PlainPerSlice(db, QStringLiteral("DELETE FROM dbConnector WHERE ConnectorID IN (?*)"), {}, attached, error) &&
         PlainPerSlice(db, QStringLiteral("DELETE FROM dbObject WHERE ObjectID IN (?*)"), {}, orphans, error);
}

// Moves the 20,000 objects shown by model MD1 from group GB0 to GD0, then expects six reads to
// find nothing.
bool DefragLimit(const QSqlDatabase &db, QString &error)
{
  const QVariant project = QStringLiteral("PD");
  // Holds one mark, so project is bound once for each place where the fragment is put in.
  const QString p = QStringLiteral("(SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)");
  QStringList repository;
  if (!Plain(db, QStringLiteral("SELECT GroupID FROM dbGroup WHERE DatabaseID = ? AND Name = ?"),
             {project, kRepositoryName}, error, &repository))
    return false;
  // The update below needs one destination: with no group repository[0] would not exist, and with
  // several the choice would be arbitrary.
  if (repository.size() != 1) {
    error = QStringLiteral("the project has no single repository group");
    return false;
  }
  if (!Plain(db,
             QStringLiteral("UPDATE dbObject SET GroupID = ? WHERE GroupID NOT IN ") + p +
                 QStringLiteral(" AND ObjectID IN (SELECT ObjectID FROM dbObjectOcc WHERE ModelID IN"
                                " (SELECT ModelID FROM dbModel WHERE GroupID IN ") +
                 p + QStringLiteral("))"),
             {repository[0], project, project}, error))
    return false;
  // Each other kind of fragment, read once (none here).
  const QStringList reads{
      QStringLiteral("SELECT c.ModelID FROM dbModel c, dbModel m WHERE c.GroupID NOT IN {P}"
                     " AND c.ModelIDParent = m.ModelID AND m.GroupID IN {P}"),
      QStringLiteral("SELECT o.ModelIDChild FROM dbModel m, dbObject o WHERE o.GroupID IN {P}"
                     " AND o.ModelIDChild = m.ModelID AND m.GroupID NOT IN {P}"),
      QStringLiteral("SELECT o.ModelIDAlloc FROM dbModel m, dbObject o WHERE o.GroupID IN {P}"
                     " AND o.ModelIDAlloc = m.ModelID AND m.GroupID NOT IN {P}"),
      QStringLiteral("SELECT o.ObjectID FROM dbModel m, dbObject o, dbObjectOcc s WHERE m.GroupID NOT IN {P}"
                     " AND m.ModelID = s.ModelID AND s.ObjectID = o.ObjectID AND o.GroupID IN {P}"),
      QStringLiteral("SELECT c.ConnectorID FROM dbModel m, dbConnector c, dbConnectorOcc x WHERE m.GroupID IN {P}"
                     " AND m.ModelID = x.ModelID AND x.ConnectorID = c.ConnectorID AND c.GroupID NOT IN {P}"),
      QStringLiteral("SELECT c.ConnectorID FROM dbModel m, dbConnector c, dbConnectorOcc x WHERE m.GroupID NOT IN {P}"
                     " AND m.ModelID = x.ModelID AND x.ConnectorID = c.ConnectorID AND c.GroupID IN {P}")};
  // Taken by value because replace changes the text in place. Each read contains {P} twice, hence
  // the two bound values.
  for (QString sql : reads) {
    QStringList rows;
    if (!Plain(db, sql.replace(QStringLiteral("{P}"), p), {project, project}, error, &rows))
      return false;
    // These fragments are looked for but not moved, so a hit ends the run.
    if (!rows.isEmpty()) {
      error = QStringLiteral("the fixture has other fragments");
      return false;
    }
  }
  return true;
}

// The rows of every table but the benchmark's own, and the objects of each
// group, counted.
std::map<QString, qint64> CountRows(const QSqlDatabase &db)
{
  // Counts per group are needed beside the table totals: defragmenting moves objects without
  // changing the size of dbObject. Here GB0 falls from 140,000 to 120,000 while GD0 gains 20,000.
  std::map<QString, qint64> counts;
  QSqlQuery groups(db);
  groups.exec(QStringLiteral("SELECT GroupID, COUNT(*) FROM dbObject GROUP BY GroupID"));
  while (groups.next())
    counts[QStringLiteral("dbobject in ") + groups.value(0).toString()] = groups.value(1).toLongLong();
  for (const QString &table : db.tables()) {
    if (table.startsWith(QStringLiteral("zbench_"), Qt::CaseInsensitive))
      continue;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    // A table that cannot be counted gets -1, which keeps it apart from an empty one.
    counts[table.toLower()] = q.next() ? q.value(0).toLongLong() : -1;
  }
  return counts;
}

// The limits describe a failure in error, whereas the commands leave it empty and callers fall
// back on the query's LastError.
bool RunOnce(ToolsRepo *tools, kAdoQuery &aux, Run run, QString &error)
{
  kAdoQuery &q = tools->repo.query;
  switch (run) {
    // Creating and destroying the form happens inside the call and so belongs to the time
    // measured.
    case Run::Reorganize: {
      TfrmReorganize form(nullptr);
      form.SetSource(&q, &aux, QStringLiteral("PR"), QStringLiteral("GR0"));
      form.Execute();
      return form.Succeeded();
    }
    case Run::ReorganizeLimit:
      return ReorganizeLimit(tools->repo.connection.Database(), tools->mysql, error);
    case Run::Defrag: {
      TfrmDefrag form(nullptr);
      form.SetSource(&q, QStringLiteral("PD"));
      form.Execute();
      return form.Completed();
    }
    case Run::DefragLimit:
      return DefragLimit(tools->repo.connection.Database(), error);
  }
  return false;
}

// Before a limit is timed: it must leave as many rows in every table as
// the command does, and change some.
QString CheckLimit(ToolsRepo *tools, kAdoQuery &aux, Run command, Run limit)
{
  const QSqlDatabase db = tools->repo.connection.Database();
  // Taken before either run, as the state that both start from.
  const auto before = CountRows(db);
  std::map<QString, qint64> after[2];
  const Run runs[2] = {command, limit};
  for (int i = 0; i < 2; ++i) {
    QString error;
    // One transaction per run: rolling back the command gives the limit the same rows to start
    // from.
    kdbrows::Transaction outer(tools->repo.query);
    if (!RunOnce(tools, aux, runs[i], error))
      return QStringLiteral("the check run failed: ") + (error.isEmpty() ? tools->repo.query.LastError() : error);
    // Must precede the rollback, which would restore the old counts.
    after[i] = CountRows(db);
    outer.Rollback();
  }
  // Without this, a command and a limit that both did nothing would pass as equal.
  if (after[0] == before)
    return QStringLiteral("the command changed no rows");
  // Indexing gives 0 for a group in which the limit left no objects, so a missing entry shows up
  // as a difference. Counts are compared, not the contents of rows.
  for (const auto &[table, n] : after[0])
    if (after[1][table] != n)
      return QStringLiteral("the limit leaves %1 rows in %2, the command %3").arg(after[1][table]).arg(table).arg(n);
  return {};
}

void RunTool(benchmark::State &state, Target target, Run run)
{
  // Static so that the text behind c_str() outlives this call.
  static std::string message;
  EnsureToolsGuiApp();
  // The first call for a target builds the whole fixture here, ahead of the timed loop.
  ToolsRepo *tools = Shared(target);
  if (!tools->error.isEmpty()) {
    message = tools->error.toStdString();
    state.SkipWithError(message.c_str());
    return;
  }
  kAdoQuery &q = tools->repo.query;
  // A second query on the same connection, so its work falls under the same transaction.
  kAdoQuery aux(&tools->repo.connection);
  if (run == Run::ReorganizeLimit || run == Run::DefragLimit) {
    // The library may call a benchmark function more than once; the check, which runs both the
    // command and the limit, is done once per target and limit. An empty text means that it
    // passed, and a failure is kept as well.
    static std::map<std::pair<Target, Run>, QString> checked;
    const auto key = std::make_pair(target, run);
    if (!checked.count(key))
      checked[key] = CheckLimit(tools, aux, run == Run::ReorganizeLimit ? Run::Reorganize : Run::Defrag, run);
    if (!checked[key].isEmpty()) {
      message = checked[key].toStdString();
      state.SkipWithError(message.c_str());
      return;
    }
  }
  QString limitError;
  for (auto _ : state) {
    // Opening and rolling back the transaction are not part of the tool's work, so the clock runs
    // just around RunOnce.
    state.PauseTiming();
    bool ok = true;
    {
      // The inner block destroys the transaction object while the clock is still stopped.
      kdbrows::Transaction outer(q);
      state.ResumeTiming();
      ok = RunOnce(tools, aux, run, limitError);
      state.PauseTiming();
      // Needed between iterations: after a kept reorganisation the next one would find nothing
      // left to delete.
      outer.Rollback();
    }
    // The clock must be running again before the next PauseTiming, including when the run failed.
    state.ResumeTiming();
    if (!ok) {
      // After SkipWithError the library expects the loop to be left, hence the break that follows.
      message = "the run failed: " + (limitError.isEmpty() ? q.LastError() : limitError).toStdString();
      state.SkipWithError(message.c_str());
      break;
    }
  }
}

// The library registers plain functions by name, so each pair of target and Run gets one of its
// own.
void BM_ReorganizeProjectSqlite(benchmark::State &s) { RunTool(s, Target::Sqlite, Run::Reorganize); }
void BM_ReorganizeProjectLimitSqlite(benchmark::State &s) { RunTool(s, Target::Sqlite, Run::ReorganizeLimit); }
void BM_DefragProjectSqlite(benchmark::State &s) { RunTool(s, Target::Sqlite, Run::Defrag); }
void BM_DefragProjectLimitSqlite(benchmark::State &s) { RunTool(s, Target::Sqlite, Run::DefragLimit); }
void BM_ReorganizeProjectMariaDb(benchmark::State &s) { RunTool(s, Target::MariaDb, Run::Reorganize); }
void BM_ReorganizeProjectLimitMariaDb(benchmark::State &s) { RunTool(s, Target::MariaDb, Run::ReorganizeLimit); }
void BM_DefragProjectMariaDb(benchmark::State &s) { RunTool(s, Target::MariaDb, Run::Defrag); }
void BM_DefragProjectLimitMariaDb(benchmark::State &s) { RunTool(s, Target::MariaDb, Run::DefragLimit); }

}  // namespace

// A fixed iteration count stops the library from repeating a long run until its minimum time is
// reached.
BENCHMARK(BM_ReorganizeProjectSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReorganizeProjectLimitSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DefragProjectSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DefragProjectLimitSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
// With one iteration the MariaDB figures are single runs, not averages.
BENCHMARK(BM_ReorganizeProjectMariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReorganizeProjectLimitMariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DefragProjectMariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DefragProjectLimitMariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
