/*
 * Describes the repository's tables as static data and turns that data into SQL for a given
 * dialect. BuildTables fills the list once, on the first use of SchemaTables; the lookups read it,
 * and the text builders join a column's role and size with the words from DialectWordsFor.
 * CreateRepositorySchema runs the resulting statements on an open database and tries to undo its
 * own work when one fails. The upgrade lists spell their columns separately, so a column added
 * there must also be entered in BuildTables. An unknown dialect gives nullopt or an empty list
 * from the statement builders.
 */
#include "repositoryschema.h"

#include "schemaindexes.h"
#include "schemaoffpage.h"
#include "schematextrules.h"

#include "dialectwords.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <deque>
#include <string>

namespace {

using R = kColumnRole;

// Generated names (numbered families) live here for the program's lifetime.
const char *PooledName(const std::string &name)
{
  // A deque does not move its elements on push_back, so pointers handed out earlier stay valid; a
  // growing vector would move short strings and leave their c_str() dangling. The pool has no lock
  // of its own: it is filled only while SchemaTables builds its static list.
  static std::deque<std::string> pool;
  pool.push_back(name);
  return pool.back().c_str();
}

// Pads to at least two digits: 7 gives "07", 40 gives "40". The result becomes part of column
// names, so the padding must not change.
QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The three suffix series of the custom property columns.
std::vector<int> Series30()
{
  // Numbers 1 to 10 and 21 to 40, thirty in all. FreeColumnStatements filters by this series too,
  // so a change here alters both the dbObjectType columns and the upgrade statements.
  std::vector<int> s;
  for (int i = 1; i <= 10; ++i) s.push_back(i);
  for (int i = 21; i <= 40; ++i) s.push_back(i);
  return s;
}
// Numbers 1 to 13 and 21 to 40, 33 in all. Used for dbObject, whose numbers 11 to 13 therefore
// have no Label and Combo columns in dbObjectType.
std::vector<int> Series33()
{
  std::vector<int> s;
  for (int i = 1; i <= 13; ++i) s.push_back(i);
  for (int i = 21; i <= 40; ++i) s.push_back(i);
  return s;
}
// The first part of Series33 alone, for dbGroup, dbModel and dbConnector.
std::vector<int> Series13()
{
  std::vector<int> s;
  for (int i = 1; i <= 13; ++i) s.push_back(i);
  return s;
}

// Collects a table's columns in call order, which becomes their order in CREATE TABLE. The adders
// return the object itself so that calls chain, and BuildTables copies v at the end. Names are
// kept as bare pointers, so a name must be a literal or come from PooledName.
class Cols {
 public:
  Cols &c(const char *name, R role, bool notNull = false)
  {
    // Size 0 stands for "no length": ColumnText then writes no parentheses.
    v.push_back({name, role, 0, notNull, false, false});
    return *this;
  }
  Cols &vc(const char *name, int size, bool notNull = false)
  {
    // The size counts characters. On SQLite it also becomes a CHECK, which is written only for
    // sizes above 0.
    v.push_back({name, R::Varchar, size, notNull, false, false});
    return *this;
  }
  Cols &release()
  {
    // The last flag marks the column for NamedForDialect, which swaps the name on MySQL. A column
    // added with vc() would keep its name in every dialect.
    v.push_back({"Release", R::Varchar, 16, false, false, true});
    return *this;
  }
  // prefix + first..last + suffix, e.g. Right01..Right45 or Bench1Value..Bench4Value.
  Cols &run(const char *prefix, int first, int last, const char *suffix, R role, int size,
            bool notNull, bool twoDigits)
  {
    // Both ends are included, and twoDigits decides the spelling: "Option" from 1 to 5 gives
    // Option01 to Option05 with it, "Investments" gives Investments1 to Investments5 without it.
    for (int i = first; i <= last; ++i) {
      const std::string n = std::string(prefix) +
                            (twoDigits ? TwoDigits(i) : QString::number(i)).toStdString() + suffix;
      v.push_back({PooledName(n), role, size, notNull, false, false});
    }
    return *this;
  }
  Cols &freeValues(const std::vector<int> &series)
  {
    // The texts all come before the amounts: Series13 yields FreeText01 to FreeText13, then
    // FreeValue01 to FreeValue13, 26 columns.
    for (int i : series)
      v.push_back({PooledName("FreeText" + TwoDigits(i).toStdString()), R::Varchar, 250, false,
                   false, false});
    for (int i : series)
      v.push_back({PooledName("FreeValue" + TwoDigits(i).toStdString()), R::Money, 0, false,
                   false, false});
    return *this;
  }
  Cols &stamp()
  {
    // Seven columns, all nullable, so a row can be inserted without them.
    return vc("CreationGUID", 40).vc("CreationUser", 60).vc("CreationMachine", 60)
        .c("CreationDate", R::Date).vc("LastChangeUser", 60).vc("LastChangeMachine", 60)
        .c("LastChangeDate", R::Date);
  }
  Cols &links(int count, int linkSize)
  {
    // Grouped by kind, not by link: links(3, 110) gives Link1, Link2, Link3, then three titles,
    // then three parameters. Only the links themselves take linkSize.
    for (int i = 1; i <= count; ++i)
      vc(PooledName("Link" + std::to_string(i)), linkSize);
    for (int i = 1; i <= count; ++i)
      vc(PooledName("Link" + std::to_string(i) + "Title"), 100);
    for (int i = 1; i <= count; ++i)
      vc(PooledName("Link" + std::to_string(i) + "Parameter"), 250);
    return *this;
  }
  Cols &bench()
  {
    // Twelve columns: the four values first, then the four units, then the four descriptions.
    run("Bench", 1, 4, "Value", R::Money, 0, false, false);
    run("Bench", 1, 4, "Unit", R::Varchar, 50, false, false);
    return run("Bench", 1, 4, "Desc", R::Varchar, 250, false, false);
  }
  std::vector<kSchemaColumn> v;
};

std::vector<kSchemaTable> BuildTables()
{
  // Each entry holds the table name, its columns, its primary key columns and its indexes, each
  // index being a list of columns. The order of entries is the order of creation. An index's
  // position becomes its number in IndexName, so inserting one in front renames those after it. No
  // foreign keys are declared, so the database itself does not reject an id that points nowhere.
  std::vector<kSchemaTable> t;
  const bool NN = true;

  t.push_back({"dbProjectStatus",
               Cols().c("Status", R::SmallInt, NN).vc("Description", 60, NN).v,
               {"Status"}, {}});

  t.push_back({"dbDimensionType",
               Cols().c("DimensionType", R::SmallInt, NN).vc("Description", 60, NN)
                   .c("ListPosition", R::SmallInt).v,
               {"DimensionType"}, {}});

  t.push_back({"dbModelType",
               Cols().c("ModelType", R::SmallInt, NN).vc("Description", 60, NN)
                   .c("AvailableSinceLevelOne", R::SmallInt).c("AutoHeader", R::SmallInt)
                   .c("ListPosition", R::SmallInt).v,
               {"ModelType"}, {}});

  {
    Cols c;
    c.c("ObjectType", R::SmallInt, NN).vc("Description", 60, NN).c("SizeX", R::Integer)
        .c("SizeY", R::Integer).c("ColorR", R::SmallInt).c("ColorG", R::SmallInt)
        .c("ColorB", R::SmallInt).c("Color", R::Integer).c("NameUniqueness", R::SmallInt)
        .c("NameAutobreak", R::SmallInt).c("DrawShadow", R::SmallInt).c("Draw3D", R::SmallInt)
        .c("DimensionType", R::SmallInt).c("ListPosition", R::SmallInt)
        .c("TabExecution", R::SmallInt).c("TabTimes", R::SmallInt).c("TabCosts", R::SmallInt)
        .c("TabLinks", R::SmallInt);
    // Two families of thirty numbers with two columns each, 120 columns in all, from
    // FreeText01Label to FreeValue40Combo. They are pushed directly because the labels need the
    // spacedSize flag, which vc() leaves off.
    for (const char *family : {"FreeText", "FreeValue"}) {
      // Compared as std::string, since == on two char pointers would compare addresses. These
      // widths match what FreeColumnStatements uses on MySQL.
      const int listSize = std::string(family) == "FreeText" ? 250 : 150;
      for (int i : Series30()) {
        const std::string base = family + TwoDigits(i).toStdString();
        c.v.push_back({PooledName(base + "Label"), R::Varchar, 40, false, true, false});
        c.v.push_back({PooledName(base + "Combo"), R::Varchar, listSize, false, false, false});
      }
    }
    c.vc("VisioStencilName", 60).vc("VisioStencilAlternative", 60);
    // Added by the 4.90 schema and read with every object type.
    c.c("ColorLaneHead", R::Integer).c("BorderColor", R::Integer);
    t.push_back({"dbObjectType", c.v, {"ObjectType"}, {}});
  }

  t.push_back({"dbConnectorType",
               Cols().c("ConnectorType", R::SmallInt, NN).vc("Description", 60, NN)
                   .c("LineStyle", R::SmallInt).c("ArrowOrigin", R::SmallInt)
                   .c("ArrowDestiny", R::SmallInt).v,
               {"ConnectorType"}, {}});

  // Right01 to Right45 are NOT NULL without a default here, while SchemaColumnsAddedFor480 adds
  // Right31 to Right45 as nullable. Code reading them must expect NULL in an upgraded repository.
  t.push_back({"dbUserProfile",
               Cols().vc("UserProfile", 40, NN).vc("Description", 60, NN)
                   .run("Right", 1, 45, "", R::SmallInt, 0, NN, true).v,
               {"UserProfile"}, {}});

  // The password column holds a password hash, hence 255.
  t.push_back({"dbUser",
               Cols().vc("UserID", 40, NN).vc("UserPassword", 255, NN).vc("FullName", 80, NN)
                   .c("OptionStrongPassword", R::SmallInt).c("OptionDenyWinLogin", R::SmallInt)
                   .vc("Email", 100).c(kPasswordChangeRequestedColumn, R::SmallInt).v,
               {"UserID"}, {}});

  // RightID is the key, so one user can have several rows; the index on UserID serves lookups by
  // user.
  t.push_back({"dbUserDatabase",
               Cols().c("RightID", R::Integer, NN).vc("UserID", 40, NN).vc("UserProfile", 40)
                   .vc("DatabaseID", 40, NN).vc("GroupID", 40).vc("ModelID", 40)
                   .c("DateSince", R::Date, NN).c("DateUntil", R::Date, NN).v,
               {"RightID"}, {{"UserID"}}});

  // The key list is empty, so neither a PRIMARY KEY clause nor an ALTER TABLE statement is written
  // for this table.
  t.push_back({"dbClientLog",
               Cols().c("LogID", R::Integer, NN).vc("ClientHID", 40, NN)
                   .vc("ClientComputer", 80, NN).vc("ClientUser", 80, NN)
                   .c("DateStart", R::Date, NN).c("DateLast", R::Date, NN).c("DateEnd", R::Date).v,
               {}, {}});

  t.push_back({"dbDatabase",
               Cols().vc("DatabaseID", 40, NN).vc("Name", 90, NN).vc("Description", 250)
                   .run("Option", 1, 5, "", R::SmallInt, 0, NN, true).stamp().v,
               {"DatabaseID"}, {}});

  {
    Cols c;
    // GroupIDParent is nullable, so a group can stand without a parent, while DatabaseID must be
    // given. Both are indexed.
    c.vc("GroupID", 40, NN).vc("DatabaseID", 40, NN).c("GroupLevel", R::SmallInt, NN)
        .vc("Name", 90).vc("Identifier", 30).vc("Description", 250)
        .vc("PersonResponsible", 200).links(1, 110).vc("LNCTitle", 80).freeValues(Series13())
        .vc("GroupIDParent", 40).stamp();
    t.push_back({"dbGroup", c.v, {"GroupID"}, {{"DatabaseID"}, {"GroupIDParent"}}});
  }

  {
    Cols c;
    c.vc("ModelID", 40, NN).vc("GroupID", 40, NN).c("ModelType", R::SmallInt, NN)
        .c("ModelLevel", R::SmallInt, NN).c("ModelStatus", R::SmallInt)
        .c("Width", R::SmallInt, NN).c("Height", R::SmallInt, NN).vc("Name", 250)
        .vc("Identifier", 30).vc("FullName", 250).vc("Description", 250).vc("Example", 250)
        .vc("PersonResponsible", 200).vc("Author", 50).links(3, 110).vc("LNCTitle", 80)
        .release().bench().c("FlagOpen", R::SmallInt, NN).freeValues(Series13())
        .vc("ModelIDParent", 40).stamp();
    t.push_back({"dbModel", c.v, {"ModelID"}, {{"GroupID"}, {"ModelIDParent"}}});
  }

  {
    Cols c;
    // The links are 250 wide here, against 110 in dbGroup and dbModel. Description is a LongText
    // without a size, so it gets no length check on SQLite.
    c.vc("ObjectID", 40, NN).vc("GroupID", 40, NN).vc("ModelIDChild", 40).vc("ModelIDAlloc", 40)
        .c("ObjectType", R::SmallInt, NN).c("Status", R::SmallInt).c("Subtype", R::SmallInt)
        .vc("Name", 250).vc("Identifier", 30).vc("FullName", 250).c("Description", R::LongText)
        .vc("Example", 250).vc("PersonResponsible", 200).vc("Author", 50).links(3, 250)
        .vc("ExternSystem", 32).vc("LNCTitle", 80).release().vc("Keyword", 80)
        .c("FrequencyDaily", R::Integer).c("FrequencyWeekly", R::Integer)
        .c("FrequencyMonthly", R::Integer).c("FrequencyAnnually", R::Integer)
        .c("VolumeValue", R::Integer).c("VolumePeriodValue", R::Money)
        .c("VolumePeriodUnit", R::SmallInt).bench().c("TimeWait", R::Money)
        .c("TimeOrientation", R::Money).c("TimeProcessing", R::Money)
        .c("TimeThroughput", R::Money).c("TimeUnit", R::SmallInt);
    // These names come from a loop variable but point to literals, which live as long as the
    // program, so they need no pooling.
    for (const char *cost : {"CostTotal", "CostMaterial", "CostPersonnel", "CostOperating",
                             "CostEnergy", "CostOverhead", "CostMaintenance", "CostFinancial",
                             "CostOthers"})
      c.c(cost, R::Money);
    // Series33 adds 66 columns. BlobImage stays nullable because an object without a picture
    // stores NULL there.
    c.c("CostUnit", R::SmallInt).freeValues(Series33()).c("BlobImage", R::Blob)
        .c("FlagOpen", R::SmallInt, NN).stamp().c("NamePosition", R::SmallInt);
    t.push_back({"dbObject", c.v, {"ObjectID"}, {{"GroupID"}, {"ObjectType"}, {"ModelIDChild"}}});
  }

  // The ten columns that SchemaColumnsAddedFor480 adds, ColorLaneHead to NamePosition, stand here
  // with the same roles and sizes, all nullable. Keep both lists in step, or new and upgraded
  // repositories will differ.
  t.push_back({"dbObjectOcc",
               Cols().vc("ObjectOccID", 40, NN).vc("ObjectID", 40, NN).vc("ModelID", 40, NN)
                   .c("ObjectOccType", R::SmallInt).c("PositionX", R::SmallInt, NN)
                   .c("PositionY", R::SmallInt, NN).c("SizeX", R::SmallInt, NN)
                   .c("SizeY", R::SmallInt, NN).c("SizeLane", R::SmallInt)
                   .c("Color", R::Integer, NN).c("ColorLaneHead", R::Integer)
                   .c("BorderLine", R::SmallInt).c("BorderSize", R::SmallInt)
                   .c("BorderColor", R::Integer).c("BorderStyle", R::SmallInt)
                   .vc("FontName", 250).c("FontSize", R::SmallInt).c("FontColor", R::Integer)
                   .c("FontStyle", R::SmallInt).c("NamePosition", R::SmallInt)
                   .c("ZOrder", R::Integer).c("FlagOpen", R::SmallInt, NN)
                   .c("FlagHideName", R::SmallInt).stamp().v,
               {"ObjectOccID"}, {{"ObjectID"}, {"ModelID"}, {"ObjectOccType"}}});

  t.push_back({"dbConnector",
               Cols().vc("ConnectorID", 40, NN).vc("GroupID", 40, NN)
                   .c("ConnectorType", R::SmallInt, NN).vc("ObjectIDOrigin", 40, NN)
                   .vc("ObjectIDDestiny", 40, NN).vc("Name", 250).vc("Identifier", 30)
                   .vc("Description", 250).vc("Example", 250).c("FlagOpen", R::SmallInt, NN)
                   .freeValues(Series13()).stamp().v,
               {"ConnectorID"}, {{"GroupID"}, {"ObjectIDOrigin"}, {"ObjectIDDestiny"}}});

  {
    Cols c;
    c.vc("ConnectorOccID", 40, NN).vc("ConnectorID", 40, NN).vc("ModelID", 40, NN)
        .vc("ObjectOccIDOrigin", 40, NN).vc("ObjectOccIDDestiny", 40, NN)
        .c("QuantPoints", R::SmallInt, NN).c("DockOrigin", R::SmallInt, NN)
        .c("DockDestiny", R::SmallInt, NN).c("BreakX", R::SmallInt, NN)
        .c("BreakY", R::SmallInt, NN);
    // Gives Point1X, Point1Y up to Point6X, Point6Y. Points 3 to 6 are nullable, so readers must
    // expect NULL there.
    for (int p = 1; p <= 6; ++p) {
      const std::string base = "Point" + std::to_string(p);
      const bool always = p <= 2;  // the first two points are always stored
      c.c(PooledName(base + "X"), R::SmallInt, always).c(PooledName(base + "Y"), R::SmallInt, always);
    }
    c.c("FlagOpen", R::SmallInt, NN);
    t.push_back({"dbConnectorOcc", c.v, {"ConnectorOccID"},
                 {{"ConnectorID"}, {"ModelID"}, {"ObjectOccIDOrigin"}, {"ObjectOccIDDestiny"}}});
  }

  t.push_back({"dbProject",
               Cols().vc("ProjectID", 40, NN).c("Status", R::SmallInt, NN)
                   .vc("DatabaseID", 40, NN).vc("Project", 90).vc("BusinessUnit", 80)
                   .vc("Program", 80).vc("Description", 250).vc("Deliverables", 250)
                   .vc("Benefits", 250).vc("RisksNoExecution", 250).vc("Sponsors", 100)
                   .vc("Employees", 100).vc("Consultants", 100)
                   .c("KPIAlignment", R::SmallInt, NN).c("KPIImportance", R::SmallInt, NN)
                   .c("KPIImpact", R::SmallInt, NN).c("KPIAdherence", R::SmallInt, NN)
                   .c("KPIConsensus", R::SmallInt, NN).c("Duration", R::Float)
                   .c("FteEmployees", R::Float).c("FteConsultants", R::Float)
                   .run("Investments", 1, 5, "", R::Integer, 0, NN, false)
                   .run("Expenses", 1, 5, "", R::Integer, 0, NN, false)
                   .run("Savings", 1, 5, "", R::Integer, 0, NN, false)
                   .vc("Conclusions", 250).c("Priority", R::SmallInt).c("StartDate", R::Date)
                   .c("FlagOpen", R::SmallInt, NN).v,
               {"ProjectID"}, {{"DatabaseID"}}});

  {
    Cols c;
    c.c("ModelType", R::SmallInt, NN).c("ListPosition", R::SmallInt, NN)
        .c("ObjectType", R::SmallInt, NN).c("ObjOccType", R::SmallInt);
    // Each pass adds a pair, so the order is SubLevelType1, SublevelWithOcc1, SubLevelType2 and so
    // on. The two names differ in their capital L, and an exact lookup needs that spelling.
    for (int i = 1; i <= 5; ++i)
      c.c(PooledName("SubLevelType" + std::to_string(i)), R::SmallInt)
          .c(PooledName("SublevelWithOcc" + std::to_string(i)), R::SmallInt);
    c.c("AvailableOnToolbar", R::SmallInt).c("CanCreateObjectDef", R::SmallInt);
    t.push_back({"dbModelObject", c.v, {"ModelType", "ListPosition", "ObjectType"}, {}});
  }

  // All four type columns form the key, so a connector type can appear only once for the same
  // model type, origin and destiny.
  t.push_back({"dbModelConnector",
               Cols().c("ModelType", R::SmallInt, NN).c("ObjectTypeOrigin", R::SmallInt, NN)
                   .c("ObjectTypeDestiny", R::SmallInt, NN).c("ConnectorType", R::SmallInt, NN)
                   .c("ComboPosition", R::SmallInt).v,
               {"ModelType", "ObjectTypeOrigin", "ObjectTypeDestiny", "ConnectorType"}, {}});

  t.push_back({"dbObjectTypeAlternative",
               Cols().c("ObjectType", R::SmallInt, NN).c("ObjectTypeAlternative", R::SmallInt, NN)
                   .c("ListPosition", R::SmallInt).v,
               {"ObjectType", "ObjectTypeAlternative"}, {}});

  t.push_back({"dbUserWorking",
               Cols().vc("UserID", 40, NN).c("DateStart", R::Date, NN).c("DateLast", R::Date, NN)
                   .vc("ClientComputer", 80, NN).vc("ClientHID", 40, NN).v,
               {"UserID"}, {}});

  t.push_back({"dbActionLog",
               Cols().vc("ActionID", 40, NN).c("ActionDate", R::Date, NN)
                   .vc("ActionUser", 40, NN).vc("ActionTitle", 250, NN)
                   .c("Description", R::LongText).v,
               {"ActionID"}, {}});

  t.push_back({"dbSoftware",
               Cols().vc("SoftwareName", 40, NN).c("SoftwareVersion", R::SmallInt)
                   .c("SoftwareRelease", R::SmallInt).c("SoftwareBuild", R::SmallInt).v,
               {"SoftwareName"}, {}});
  return t;
}

QString WordFor(const kDialectWords &w, kColumnRole role)
{
  // There is no default case, so a compiler can warn when a new role is not handled; a value
  // outside the enumeration gives an empty word.
  switch (role) {
  case R::SmallInt: return w.WordSmallInt;
  case R::Integer: return w.WordInteger;
  case R::Date: return w.WordDate;
  case R::Varchar: return w.WordVarchar;
  case R::LongText: return w.WordLongText;
  case R::Money: return w.WordMoney;
  case R::Float: return w.WordFloat;
  case R::Blob: return w.WordBlob;
  }
  return {};
}

QString ColumnText(const kSchemaColumn &c, const kDialectWords &w)
{
  // Name and word are joined without a blank, so the dialect's word has to begin with one.
  QString text = QString::fromLatin1(c.name) + WordFor(w, c.role);
  // A size of 40 is written as "(40)", or as "( 40)" when spacedSize is set.
  if (c.size > 0)
    text += (c.spacedSize ? QStringLiteral("( ") : QStringLiteral("(")) + QString::number(c.size) +
            QLatin1Char(')');
  text += c.notNull ? QStringLiteral(" NOT NULL ") : QStringLiteral(" NULL ");
  return text;
}

bool TableHasAll(const QString &table, const QStringList &columns, unsigned char dialect)
{
  // An empty list counts as present, which lets a table without a primary key through
  // SchemaCreateTableStatement.
  for (const QString &c : columns)
    if (!SchemaHasColumn(table, c, dialect))
      return false;
  return true;
}

// "ALTER TABLE t ADD c <word>[(n)] NULL": the form every upgrade step uses.
QString AddColumnText(const QString &table, const QString &column, kColumnRole role, int size,
                      const kDialectWords &w)
{
  // The column is always nullable: existing rows have no value for it, and SQLite refuses to add a
  // NOT NULL column that has no default.
  QString text = QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ") + column +
                 QLatin1Char(' ') + WordFor(w, role);
  if (size > 0)
    text += QLatin1Char('(') + QString::number(size) + QLatin1Char(')');
  return text + QStringLiteral(" NULL");
}

QList<kSchemaAddedColumn> FreeColumnStatements(const QString &family, int first, int last,
                                               unsigned char dialect)
{
  QList<kSchemaAddedColumn> out;
  const auto w = DialectWordsFor(dialect);
  if (!w)
    return out;
  const std::vector<int> series = Series30();
  // Numbers outside Series30 are skipped: 8 to 22 yields 8, 9, 10, 21 and 22. Each one left gives
  // three entries, Label and Combo for dbObjectType and the value column for dbObject. A range
  // with first above last gives none.
  for (int n = first; n <= last; ++n) {
    if (std::find(series.begin(), series.end(), n) == series.end())
      continue;
    const QString base = family + TwoDigits(n);
    for (const QString &suffix : {QStringLiteral("Label"), QStringLiteral("Combo")}) {
      // On MySQL eighty more varchar(250) columns exceed the 65535-byte row
      // limit in utf8mb4, so there the columns get the sizes new tables have.
      int size = 250;
      // On MySQL a Label gets 40, a FreeValue Combo 150 and a FreeText Combo keeps 250; other
      // dialects use 250 for all of them.
      if (dialect == DialectMySql && suffix == QLatin1String("Label"))
        size = 40;
      else if (dialect == DialectMySql && family == QLatin1String("FreeValue"))
        size = 150;
      // On MySQL the labels take the off-page form, where size becomes a CHECK; the remaining
      // columns take the plain form with size as their declared length.
      const QString type = QStringLiteral("dbObjectType");
      out.append({type, base + suffix,
                  SchemaStoresOffPage(type, base + suffix, dialect)
                      ? QString(QStringLiteral("ALTER TABLE dbObjectType ADD ") + SchemaOffPageColumnText(base + suffix, size, false))
                      : QString(QStringLiteral("ALTER TABLE dbObjectType ADD ") + base + suffix + QLatin1Char(' ') +
                                w->WordVarchar + QLatin1Char('(') + QString::number(size) + QStringLiteral(") NULL"))});
    }
    // Matches freeValues: texts are 250 wide and amounts carry no length. The word again brings
    // its own leading blank, since none is put after the column name below.
    const QString valueType = family == QLatin1String("FreeText")
                                  ? w->WordVarchar + QStringLiteral("(250)")
                                  : w->WordMoney;
    out.append({QStringLiteral("dbObject"), base,
                QStringLiteral("ALTER TABLE dbObject     ADD ") + base + valueType +
                    QStringLiteral(" NULL")});
  }
  return out;
}

}  // namespace

QString ReleaseColumnNameFor(unsigned char dialect)
{
  // Must agree with NamedForDialect, which holds the same pair of names for the column lists.
  // RELEASE is a reserved word in MySQL.
  return dialect == DialectMySql ? QStringLiteral("ReleaseData") : QStringLiteral("Release");
}

const std::vector<kSchemaTable> &SchemaTables()
{
  // Built on the first call and not changed afterwards; C++ runs this initialisation once even
  // when several threads arrive together. Pointers from SchemaTableOf stay valid until the program
  // ends.
  static const std::vector<kSchemaTable> tables = BuildTables();
  return tables;
}

QStringList SchemaTableNames()
{
  QStringList names;
  for (const kSchemaTable &t : SchemaTables())
    names << QString::fromLatin1(t.name);
  return names;
}

const kSchemaTable *SchemaTableOf(const QString &table)
{
  // The comparison is exact, so "dbobject" finds nothing. For a name in another case,
  // SchemaFindTable gives the schema's spelling first.
  for (const kSchemaTable &t : SchemaTables())
    if (table == QLatin1String(t.name))
      return &t;
  return nullptr;
}

// The release column's name depends on the dialect.
static kSchemaColumn NamedForDialect(kSchemaColumn column, unsigned char dialect)
{
  // The parameter is a copy, so the shared list keeps the name "Release" and can serve several
  // dialects in one process.
  if (column.isRelease)
    column.name = dialect == DialectMySql ? "ReleaseData" : "Release";
  return column;
}

std::vector<kSchemaColumn> SchemaColumnsOf(const QString &table, unsigned char dialect)
{
  // An unknown table gives an empty list. The columns returned are copies, already named for the
  // dialect.
  const kSchemaTable *t = SchemaTableOf(table);
  if (!t)
    return {};
  std::vector<kSchemaColumn> cols;
  cols.reserve(t->columns.size());
  for (const kSchemaColumn &c : t->columns)
    cols.push_back(NamedForDialect(c, dialect));
  return cols;
}

std::optional<QString> SchemaFindTable(const QString &table, Qt::CaseSensitivity cs)
{
  // Returns the schema's own spelling, not the caller's: "DBUSER" compared without case gives
  // "dbUser".
  for (const kSchemaTable &t : SchemaTables())
    if (table.compare(QLatin1String(t.name), cs) == 0)
      return QString::fromLatin1(t.name);
  return std::nullopt;
}

std::optional<kSchemaColumn> SchemaFindColumn(const QString &table, const QString &column,
                                              unsigned char dialect, Qt::CaseSensitivity cs)
{
  // The case rule applies to table and column alike. The table takes two steps because
  // SchemaTableOf accepts only the exact spelling.
  const auto name = SchemaFindTable(table, cs);
  const kSchemaTable *t = name ? SchemaTableOf(*name) : nullptr;
  if (!t)
    return std::nullopt;
  // Checked for every column of every statement: the table's own list is
  // read in place, the release column named for the dialect.
  for (const kSchemaColumn &c : t->columns) {
    // Renaming before comparing means that on MySQL "ReleaseData" is found and "Release" is not;
    // in other dialects it is the reverse.
    const kSchemaColumn named = NamedForDialect(c, dialect);
    if (column.compare(QLatin1String(named.name), cs) == 0)
      return named;
  }
  return std::nullopt;
}

bool SchemaHasColumn(const QString &table, const QString &column, unsigned char dialect)
{
  return SchemaFindColumn(table, column, dialect).has_value();
}

std::optional<QString> SchemaColumnText(const kSchemaColumn &column, unsigned char dialect)
{
  // Writes the plain form even for a column that MySQL stores off page; SchemaColumnList makes
  // that choice, because it knows the table. The name is used as given, so the column should come
  // from SchemaColumnsOf or SchemaFindColumn.
  const auto w = DialectWordsFor(dialect);
  if (!w)
    return std::nullopt;
  return ColumnText(column, *w);
}

bool SchemaStoresOffPage(const QString &table, const QString &column, unsigned char dialect)
{
  // True only for the Label columns of dbObjectType on MySQL. SchemaColumnList and
  // FreeColumnStatements both ask here, so new and upgraded tables choose the same form.
  return dialect == DialectMySql && table == QLatin1String("dbObjectType") && column.endsWith(QLatin1String("Label"));
}

QString SchemaOffPageColumnText(const QString &column, int size, bool notNull)
{
  // Declares the column with kSchemaOffPageSize and leaves the real limit to the CHECK: size 40
  // gives CHECK (CHAR_LENGTH(FreeText01Label) <= 40). CHAR_LENGTH counts characters, not bytes, so
  // accented letters do not shorten the limit.
  return column + QStringLiteral(" VARCHAR(") + QString::number(kSchemaOffPageSize) +
         (notNull ? QStringLiteral(") NOT NULL") : QStringLiteral(") NULL")) + QStringLiteral(" CHECK (CHAR_LENGTH(") +
         column + QStringLiteral(") <= ") + QString::number(size) + QStringLiteral(") ");
}

std::optional<QString> SchemaColumnList(const QString &table, unsigned char dialect)
{
  // nullopt tells an unknown dialect or table apart from a usable list, so no caller builds a
  // statement without columns.
  const auto w = DialectWordsFor(dialect);
  if (!w || !SchemaTableOf(table))
    return std::nullopt;
  QStringList texts;
  for (const kSchemaColumn &c : SchemaColumnsOf(table, dialect))
    texts << (c.role == R::Varchar && SchemaStoresOffPage(table, QLatin1String(c.name), dialect)
                  ? SchemaOffPageColumnText(QLatin1String(c.name), c.size, c.notNull)
                  : ColumnText(c, *w));
  return texts.join(QLatin1Char(','));
}

QString SchemaLengthCheck(const kSchemaColumn &column)
{
  // SQLite reports a failed CHECK by its constraint name, so the name doubles as the message:
  // "Email: at most 100 characters". The double quotes allow its blanks and colon. A NULL passes,
  // since a CHECK rejects only a false result.
  return QStringLiteral("CONSTRAINT \"%1: at most %2 characters\" CHECK (length(%1) <= %2)")
      .arg(QLatin1String(column.name))
      .arg(column.size);
}

std::optional<QString> SchemaCreateTableStatement(const QString &table, unsigned char dialect,
                                                  const QStringList &keyColumns)
{
  const auto columns = SchemaColumnList(table, dialect);
  // The key columns are checked under their names for this dialect, so a misspelt key gives
  // nullopt here instead of an error from the database.
  if (!columns || !TableHasAll(table, keyColumns, dialect))
    return std::nullopt;
  QString text = QStringLiteral("CREATE TABLE ") + table + QStringLiteral("( ") + *columns;
  if (dialect == DialectSqlite) {
    // SQLite keeps any length; the sizes hold as on MariaDB, counted as
    // MariaDB counts them (characters, not UTF-16 units: length() does so).
    for (const kSchemaColumn &c : SchemaColumnsOf(table, dialect))
      if (c.role == kColumnRole::Varchar && c.size > 0)
        text += QLatin1Char(',') + SchemaLengthCheck(c);
  }
  // SQLite has no ALTER TABLE that adds a primary key, so the key goes into the table itself. Like
  // the checks above, it is a table constraint and must follow the last column.
  if (dialect == DialectSqlite && !keyColumns.isEmpty())
    text += QStringLiteral(",PRIMARY KEY (") + keyColumns.join(QStringLiteral(", ")) +
            QLatin1Char(')');
  text += QLatin1Char(')');
  // Texts of any plane, keys and lookups compared exactly, as on SQLite.
  if (dialect == DialectMySql)
    text += QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_bin");
  return text;
}

std::optional<QString> SchemaPrimaryKeyStatement(const QString &table, unsigned char dialect,
                                                 const QStringList &keyColumns)
{
  // Three outcomes: nullopt for an unknown dialect, table or key column, an empty text when no
  // statement is needed, otherwise the ALTER TABLE.
  if (!DialectWordsFor(dialect) || !SchemaTableOf(table) ||
      !TableHasAll(table, keyColumns, dialect))
    return std::nullopt;
  // On SQLite the key is already part of CREATE TABLE, so running another statement for it would
  // fail.
  if (dialect == DialectSqlite || keyColumns.isEmpty())
    return QString();
  return QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD  PRIMARY KEY (") +
         keyColumns.join(QStringLiteral(", ")) + QLatin1Char(')');
}

namespace {

QString IndexName(const QString &table, qsizetype n)
{
  // n counts from 0 but the names from 1, so the first index of dbUserDatabase is
  // IX_dbUserDatabase_1.
  return QStringLiteral("IX_%1_%2").arg(table).arg(n + 1);
}

}  // namespace

QStringList SchemaIndexStatements(const QString &table, unsigned char dialect)
{
  QStringList out;
  const kSchemaTable *t = SchemaTableOf(table);
  if (!t || !DialectWordsFor(dialect))
    return out;
  // dbObject, for example, gets IX_dbObject_1 on GroupID, IX_dbObject_2 on ObjectType and
  // IX_dbObject_3 on ModelIDChild.
  for (qsizetype n = 0; n < t->indexes.size(); ++n)
    out << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
               .arg(IndexName(table, n), table, t->indexes.at(n).join(QStringLiteral(", ")));
  return out;
}

QString SchemaIndexName(const QString &table, const QString &column)
{
  const kSchemaTable *t = SchemaTableOf(table);
  if (!t)
    return QString();
  // Only the leading column counts: in dbModelObject, ModelType gives PRIMARY, MySQL's name for a
  // primary key's index, while ListPosition gives an empty text. The primary key wins over a
  // secondary index on the same column.
  if (!t->primaryKey.isEmpty() && t->primaryKey.first() == column)
    return QStringLiteral("PRIMARY");
  for (qsizetype n = 0; n < t->indexes.size(); ++n)
    if (t->indexes.at(n).first() == column)
      return IndexName(table, n);
  return QString();
}

std::optional<QStringList> SchemaCreateRepositoryStatements(unsigned char dialect)
{
  if (!DialectWordsFor(dialect))
    return std::nullopt;
  QStringList out;
  for (const kSchemaTable &t : SchemaTables()) {
    const QString name = QString::fromLatin1(t.name);
    // The optional holds a value because the dialect was checked above and the table comes from
    // the list itself. It also needs each primary key column to exist among the table's columns,
    // so keep the two aligned in BuildTables.
    out << *SchemaCreateTableStatement(name, dialect, t.primaryKey);
    const QString key = *SchemaPrimaryKeyStatement(name, dialect, t.primaryKey);
    // The key and the indexes name the table, so they have to follow its CREATE TABLE.
    if (!key.isEmpty())
      out << key;
    out << SchemaIndexStatements(name, dialect);
  }
  return out;
}

bool CreateRepositorySchema(QSqlDatabase &db, unsigned char dialect, QString *failedStatement,
                            QString *error)
{
  // Both output pointers may be null. An empty failed statement means that the call was refused
  // before any SQL ran.
  auto fail = [&](const QString &statement, const QString &text) {
    if (failedStatement)
      *failedStatement = statement;
    if (error)
      *error = text;
    return false;
  };
  if (dialect != DialectSqlite && dialect != DialectMySql)
    return fail({}, QStringLiteral("Dialeto sem criação de repositório: %1").arg(int(dialect)));
  if (!db.isOpen())
    return fail({}, QStringLiteral("O banco de dados não está aberto"));
  const QString driver = db.driverName();
  const bool sqliteDriver = driver == QLatin1String("QSQLITE");
  const bool mysqlDriver = driver == QLatin1String("QMYSQL") || driver == QLatin1String("QMARIADB");
  // Dialect and driver must agree both ways: SQLite with QMYSQL fails because true differs from
  // false, and MySQL with QSQLITE fails likewise. Otherwise one dialect's statements would reach
  // the other's server.
  if ((dialect == DialectSqlite) != sqliteDriver || (dialect == DialectMySql) != mysqlDriver)
    return fail({}, QStringLiteral("O dialeto %1 não corresponde ao driver %2")
                        .arg(int(dialect))
                        .arg(driver));

  // Both dialects admitted above must be known to DialectWordsFor, as the optional is read
  // unchecked.
  const QStringList statements = *SchemaCreateRepositoryStatements(dialect);
  QSqlQuery q(db);

  if (dialect == DialectSqlite) {
    // A savepoint works whether or not the caller already holds a transaction.
    if (!q.exec(QStringLiteral("SAVEPOINT zorv_schema")))
      return fail(q.lastQuery(), q.lastError().text());
    for (const QString &s : statements) {
      if (!q.exec(s)) {
        // The text is taken before the undo statements run, so the caller learns the original
        // error and not that of the cleanup.
        const QString text = q.lastError().text();
        QSqlQuery undo(db);
        // ROLLBACK TO undoes the changes but leaves the savepoint open; the RELEASE after it
        // removes it, so a transaction held by the caller goes on as before.
        undo.exec(QStringLiteral("ROLLBACK TO zorv_schema"));
        undo.exec(QStringLiteral("RELEASE zorv_schema"));
        return fail(s, text);
      }
    }
    // Without an outer transaction this release is the commit, which can itself fail, so it gets
    // the same undo as a failed statement.
    if (!q.exec(QStringLiteral("RELEASE zorv_schema"))) {
      const QString text = q.lastError().text();
      QSqlQuery undo(db);
      undo.exec(QStringLiteral("ROLLBACK TO zorv_schema"));
      undo.exec(QStringLiteral("RELEASE zorv_schema"));
      return fail(QStringLiteral("RELEASE zorv_schema"), text);
    }
    return true;
  }

  // MariaDB: some tables exceed the strict row size; schema statements commit
  // one by one, so a failure drops again what this call created.
  QString strictBefore;
  if (q.exec(QStringLiteral("SELECT @@SESSION.innodb_strict_mode")) && q.next())
    strictBefore = q.value(0).toString();
  if (!q.exec(QStringLiteral("SET SESSION innodb_strict_mode=OFF")))
    return fail(q.lastQuery(), q.lastError().text());
  // Called on both ways out once strict mode is off. The setting belongs to the session and would
  // otherwise affect later work on the same connection.
  auto restoreStrict = [&] {
    if (!strictBefore.isEmpty()) {
      QSqlQuery r(db);
      // The server answers 0 or 1 here, so "0" goes back to OFF and "1" to ON.
      r.exec(QStringLiteral("SET SESSION innodb_strict_mode=") +
             (strictBefore == QLatin1String("0") ? QStringLiteral("OFF") : QStringLiteral("ON")));
    }
  };
  QStringList created;
  for (const QString &s : statements) {
    if (!q.exec(s)) {
      const QString text = q.lastError().text();
      QSqlQuery drop(db);
      // Newest first, and only tables from this call: one that existed before and made its own
      // CREATE TABLE fail is not in the list and stays. Dropping a table takes its key and indexes
      // with it.
      for (auto it = created.crbegin(); it != created.crend(); ++it)
        drop.exec(QStringLiteral("DROP TABLE ") + *it);
      restoreStrict();
      return fail(s, text);
    }
    // "CREATE TABLE " has 13 characters, so "CREATE TABLE dbUser( ..." yields "dbUser". This
    // relies on SchemaCreateTableStatement putting the parenthesis directly after the name; key
    // and index statements do not match the prefix.
    if (s.startsWith(QLatin1String("CREATE TABLE ")))
      created << s.mid(13, s.indexOf(QLatin1Char('(')) - 13);
  }
  restoreStrict();
  return true;
}

QList<kSchemaAddedColumn> SchemaColumnsAddedFor480(unsigned char dialect)
{
  QList<kSchemaAddedColumn> out;
  const auto w = DialectWordsFor(dialect);
  if (!w)
    return out;
  const QString occ = QStringLiteral("dbObjectOcc");
  // Size 0 means no length is written; FontName is the one text column and needs its 250.
  const struct { const char *name; kColumnRole role; int size; } style[] = {
      {"ColorLaneHead", R::Integer, 0}, {"BorderLine", R::SmallInt, 0},
      {"BorderSize", R::SmallInt, 0},   {"BorderColor", R::Integer, 0},
      {"BorderStyle", R::SmallInt, 0},  {"FontName", R::Varchar, 250},
      {"FontSize", R::SmallInt, 0},     {"FontColor", R::Integer, 0},
      {"FontStyle", R::SmallInt, 0},    {"NamePosition", R::SmallInt, 0},
  };
  for (const auto &s : style) {
    const QString name = QString::fromLatin1(s.name);
    out.append({occ, name, AddColumnText(occ, name, s.role, s.size, *w)});
  }
  const QString profile = QStringLiteral("dbUserProfile");
  // Plain numbers are enough, as 31 to 45 already have two digits and match the names that run()
  // makes in BuildTables.
  for (int i = 31; i <= 45; ++i) {
    const QString name = QStringLiteral("Right") + QString::number(i);
    out.append({profile, name, AddColumnText(profile, name, R::SmallInt, 0, *w)});
  }
  return out;
}

QList<kSchemaAddedColumn> SchemaColumnsAddedFor490(unsigned char dialect)
{
  QList<kSchemaAddedColumn> out;
  const auto w = DialectWordsFor(dialect);
  if (!w)
    return out;
  const QString type = QStringLiteral("dbObjectType");
  // These four also stand in the dbObjectType entry of BuildTables with the same roles, so a
  // change belongs in both places.
  const struct { const char *name; kColumnRole role; } cols[] = {
      {"Color", R::Integer}, {"BorderColor", R::Integer},
      {"ColorLaneHead", R::Integer}, {"Draw3D", R::SmallInt}};
  for (const auto &c : cols) {
    const QString name = QString::fromLatin1(c.name);
    out.append({type, name, AddColumnText(type, name, c.role, 0, *w)});
  }
  return out;
}

QList<kSchemaAddedColumn> SchemaColumnsAddedForPasswordChange(unsigned char dialect)
{
  const auto w = DialectWordsFor(dialect);
  if (!w)
    return {};
  const QString user = QStringLiteral("dbUser");
  const QString name = QString::fromLatin1(kPasswordChangeRequestedColumn);
  // The constant also names the column in BuildTables, so new and upgraded repositories agree. It
  // is nullable, so existing users have NULL until a value is written.
  return {{user, name, AddColumnText(user, name, R::SmallInt, 0, *w)}};
}

QList<kSchemaAddedColumn> FreeTextColumnStatements(int first, int last, unsigned char dialect)
{
  // The family name must be spelt exactly so, because FreeColumnStatements compares it to choose
  // text or money for the dbObject column.
  return FreeColumnStatements(QStringLiteral("FreeText"), first, last, dialect);
}

QList<kSchemaAddedColumn> FreeValueColumnStatements(int first, int last, unsigned char dialect)
{
  // Differs from the text family in two results: money columns in dbObject, and Combo columns of
  // 150 on MySQL.
  return FreeColumnStatements(QStringLiteral("FreeValue"), first, last, dialect);
}
