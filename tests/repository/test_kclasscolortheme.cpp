/*
 * Runs the colour themes against a real repository on SQLite and MariaDB and checks the rows they
 * leave behind. The fixture opens a fresh database, creates the schema, loads the default object
 * types and hands its query to the theme object; a test then adds occurrences with recognisable
 * values, applies a theme or a synchronisation, and reads dbObjectType and dbObjectOcc back
 * through separate queries. Expected results come from literal colour tables or from the entries
 * the theme object exposes. The last test goes further and compares the set-based statements with
 * a plain row-by-row writer, which needs identical starting rows for both runs. A few tests
 * without a database cover the family lookup and the state of an unused theme object.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "adoquery.h"
#include "dialectwords.h"
#include "kclasscolortheme.h"
#include "kclasszorvdatabase.h"
#include "repositoryschema.h"
#include "repotestutil.h"
#include "seeddata.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_geometry.h"

using repotest::Backend;

namespace {

// The 178 listed codes, family after family.
const std::vector<std::uint8_t> kTableOrder = {
    109, 93,  94,  97,  95,  96,  98,  99,  86,  87,  88,  89,  82,  83,  84,  85,  141, 80,
    145, 147, 239, 240, 243, 244, 146, 148, 241, 242, 245, 246, 5,   10,  7,   231, 232, 233,
    190, 191, 192, 193, 194, 195, 196, 197, 130, 131, 132, 133, 134, 135, 234, 235, 150, 151,
    152, 153, 154, 155, 156, 160, 161, 162, 166, 205, 168, 206, 207, 167, 164, 163, 165, 170,
    171, 214, 172, 176, 208, 215, 178, 179, 209, 210, 177, 216, 174, 173, 175, 180, 181, 182,
    186, 211, 188, 212, 213, 187, 184, 183, 185, 189, 140, 143, 144, 142, 11,  16,  17,  13,
    237, 14,  238, 15,  90,  91,  92,  20,  21,  220, 23,  22,  26,  24,  25,  30,  31,  32,
    33,  35,  34,  36,  59,  58,  50,  56,  52,  57,  51,  53,  54,  55,  120, 121, 122, 123,
    124, 100, 102, 103, 104, 101, 27,  28,  29,  227, 40,  41,  200, 201, 202, 203, 46,  47,
    48,  12,  111, 110, 112, 236, 60,  61,  62,  63,  64,  65,  72,  73,  71,  70};

// States the title and free-shape codes independently of FamilyOfObjectType, so the family test
// compares two separate definitions. Codes 90 to 92 lie between the ranges and do not belong: type
// 92 is expected to take the process colours like other ordinary types. Occurrences of the codes
// accepted here must keep their own look under every theme tested.
bool IsTitleOrShape(int code)
{
  return (code >= 81 && code <= 89) || (code >= 93 && code <= 99) || code == 109;
}

// Red sits in the lowest byte, green in the next and blue above it, as the byte checks further
// down confirm. Rgb(200, 160, 250) is 200 + 160 * 256 + 250 * 65536 = 16425160.
int Rgb(int r, int g, int b) { return ColorFromRgb(r, g, b); }

// Fills dbObjectType with the default object types, one bound INSERT per row
// in one transaction. Color holds the seeded RGB; BorderColor and
// ColorLaneHead stay NULL.
bool LoadDefaultObjectTypes(QSqlDatabase db)
{
  if (!db.transaction())
    return false;
  QSqlQuery q(db);
  if (!q.prepare(QStringLiteral(
          "INSERT INTO dbObjectType (ObjectType, Description, SizeX, SizeY, ColorR, ColorG, ColorB, "
          "Color, NameUniqueness, NameAutobreak, DrawShadow, Draw3D, DimensionType, ListPosition, "
          "VisioStencilName, VisioStencilAlternative, TabExecution, TabTimes, TabCosts, TabLinks) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
    db.rollback();
    return false;
  }
  for (const kSeedObjectType &t : SeedObjectTypeRows()) {
    // The values are positional, so their order must follow the column list of the INSERT exactly.
    // After exec() the next addBindValue starts again at the first placeholder, which lets one
    // prepared statement serve the whole loop.
    q.addBindValue(int(t.ObjectType));
    q.addBindValue(QString::fromUtf8(t.Description));
    q.addBindValue(t.SizeX);
    q.addBindValue(t.SizeY);
    q.addBindValue(int(t.ColorR));
    q.addBindValue(int(t.ColorG));
    q.addBindValue(int(t.ColorB));
    q.addBindValue(Rgb(t.ColorR, t.ColorG, t.ColorB));
    q.addBindValue(int(t.NameUniqueness));
    q.addBindValue(int(t.NameAutobreak));
    q.addBindValue(int(t.DrawShadow));
    q.addBindValue(int(t.Draw3D));
    q.addBindValue(int(t.DimensionType));
    q.addBindValue(int(t.ListPosition));
    q.addBindValue(QString::fromUtf8(t.VisioStencilName));
    q.addBindValue(QString::fromUtf8(t.VisioStencilAlternative));
    q.addBindValue(int(t.TabExecution));
    q.addBindValue(int(t.TabTimes));
    q.addBindValue(int(t.TabCosts));
    q.addBindValue(int(t.TabLinks));
    if (!q.exec()) {
      // ADD_FAILURE records the error without returning; the ASSERT macros cannot be used here
      // because the function returns a value. The rollback then drops the rows inserted so far.
      ADD_FAILURE() << q.lastError().text().toStdString();
      db.rollback();
      return false;
    }
  }
  return db.commit();
}

// One dbObjectType row in comparable form. The lane head is the one column where NULL stays
// distinct from a number; a NULL BorderColor, for instance, reads as 0.
struct TypeRow {
  int r, g, b, color, border;
  std::optional<int> laneHead;
  int draw3D, shadow;
  bool operator==(const TypeRow &) const = default;
};

// One dbObjectOcc row in comparable form, again with NULL kept apart for the lane head. The row
// {4242, 4343, 4444, 9} used throughout the tests means an occurrence that was not touched.
struct OccRow {
  int color;
  std::optional<int> laneHead;
  int border, borderStyle;
  bool operator==(const OccRow &) const = default;
};

// Must be declared before the two row printers: argument-dependent lookup searches only namespace
// std for these operand types, so the printers find this overload by ordinary lookup from where
// they stand.
std::ostream &operator<<(std::ostream &os, const std::optional<int> &v)
{
  return v ? os << *v : os << "NULL";
}
// Lets EXPECT_EQ print the fields of a mismatching row as text instead of a dump of its bytes.
std::ostream &operator<<(std::ostream &os, const TypeRow &t)
{
  return os << "RGB " << t.r << "," << t.g << "," << t.b << " Color " << t.color << " Border "
            << t.border << " Head " << t.laneHead << " 3D " << t.draw3D << " Shadow " << t.shadow;
}
std::ostream &operator<<(std::ostream &os, const OccRow &o)
{
  return os << "Color " << o.color << " Head " << o.laneHead << " Border " << o.border << " Style "
            << o.borderStyle;
}

// toInt() turns NULL into 0, which is also the colour black, so NULL has to be caught before the
// conversion.
std::optional<int> IntOrNone(const QVariant &v)
{
  return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

class ColorThemeTest : public testing::TestWithParam<Backend> {
 protected:
  // The order matters: the seed rows need the schema, and the theme needs a query that already has
  // its connection. A skip or a failed ASSERT here keeps the test body from running, so the bodies
  // can rely on a seeded database.
  void SetUp() override
  {
    if (!repotest::OpenFresh(GetParam(), connection, QStringLiteral("colortheme"), &where))
      GTEST_SKIP() << "no MariaDB test server";
    db = connection.Database();
    dialect = GetParam() == Backend::Sqlite ? DialectSqlite : DialectMySql;
    QString failed, error;
    ASSERT_TRUE(CreateRepositorySchema(db, dialect, &failed, &error)) << error.toStdString();
    ASSERT_TRUE(LoadDefaultObjectTypes(db));
    query.SetConnection(&connection);
    ASSERT_TRUE(theme.SetQuery(&query));
  }

  // The ASSERT macros need a void function and leave only this helper when they fail; the failure
  // is recorded, but the calling test goes on with its next statement.
  void Exec(const QString &sql, const QVariantList &values = {})
  {
    QSqlQuery q(db);
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (const QVariant &v : values)
      q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << " " << sql.toStdString();
  }

  // One occurrence of the type with a look no theme gives.
  void AddOccurrence(int type, const QString &id)
  {
    // The fixed values are chosen to be recognisable afterwards: 4242 fill, 4343 lane head, 4444
    // border and border style 9, while the styles expected from a theme run from 1 to 4. A column
    // that still holds its number was not written.
    Exec(QStringLiteral("INSERT INTO dbObjectOcc (ObjectOccID, ObjectID, ModelID, ObjectOccType, "
                        "PositionX, PositionY, SizeX, SizeY, Color, ColorLaneHead, BorderColor, "
                        "BorderStyle, FlagOpen) VALUES (?, 'obj', 'model', ?, 0, 0, 10, 10, ?, ?, ?, ?, 0)"),
         {id, type, 4242, 4343, 4444, 9});
  }

  // Yields no value both when the query fails and when the type has no row. It reads through its
  // own QSqlQuery, so it sees the stored rows and not the state of the theme object.
  std::optional<TypeRow> ReadType(int type)
  {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT ColorR, ColorG, ColorB, Color, BorderColor, ColorLaneHead, "
                             "Draw3D, DrawShadow FROM dbObjectType WHERE ObjectType = ?"));
    q.addBindValue(type);
    if (!q.exec() || !q.next())
      return std::nullopt;
    // The positions follow the SELECT list, and the SELECT list follows the field order of
    // TypeRow; the three have to change together.
    return TypeRow{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                   q.value(3).toInt(), q.value(4).toInt(), IntOrNone(q.value(5)),
                   q.value(6).toInt(), q.value(7).toInt()};
  }

  std::optional<OccRow> ReadOcc(const QString &id)
  {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT Color, ColorLaneHead, BorderColor, BorderStyle FROM dbObjectOcc "
                             "WHERE ObjectOccID = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
      return std::nullopt;
    return OccRow{q.value(0).toInt(), IntOrNone(q.value(1)), q.value(2).toInt(), q.value(3).toInt()};
  }

  // Every colour column of both tables, to show that nothing changed.
  QStringList Snapshot()
  {
    // Type rows come first and occurrences after them, both sorted by their key, so two snapshots
    // can be compared as lists and a caller can cut off the occurrences from the end. NULL becomes
    // an empty string and so differs from 0.
    QStringList out;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT ObjectType, ColorR, ColorG, ColorB, Color, BorderColor, "
                          "ColorLaneHead, Draw3D, DrawShadow FROM dbObjectType ORDER BY ObjectType"));
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < q.record().count(); ++i)
        row << q.value(i).toString();
      out << row.join(QLatin1Char('|'));
    }
    // When dbObjectOcc is not there, as after the rename in the failure test, this query fails and
    // the loop adds nothing; the snapshot then holds just the type rows.
    q.exec(QStringLiteral("SELECT ObjectOccID, Color, ColorLaneHead, BorderColor, BorderStyle "
                          "FROM dbObjectOcc ORDER BY ObjectOccID"));
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < q.record().count(); ++i)
        row << q.value(i).toString();
      out << row.join(QLatin1Char('|'));
    }
    return out;
  }

  // The numbers are the ones ThemeNumber() reports after the matching call. Other numbers give
  // false without touching the database.
  bool Apply(int number, QProgressBar *bar, bool first, bool second)
  {
    switch (number) {
      case 1: return theme.ApplyThemeLegacy(bar, first, second);
      case 2: return theme.ApplyThemeNeo(bar, first, second);
      case 3: return theme.ApplyThemeBizagi(bar, first, second);
      case 4: return theme.ApplyThemeArisExpress(bar, first, second);
    }
    return false;
  }

  // Members are destroyed in reverse order of declaration. The theme was given the address of the
  // query, and the query that of the connection, so the theme goes first and the connection last.
  kAdoConnection connection;
  QSqlDatabase db;
  QString where;
  unsigned char dialect = DialectSqlite;
  kAdoQuery query;
  kClassColorTheme theme;
};

// Runs each TEST_P of the fixture once per backend, with the backend name as the suffix of the
// test name.
INSTANTIATE_TEST_SUITE_P(Backends, ColorThemeTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace

// Fixes the state before the first run: number 2 is set although no theme was applied, index -1
// goes with an empty entry list, and the family list counts as pending until a theme builds it.
TEST(ColorThemeFamilies, StartsOnNeoWithNothingSelected)
{
  kClassColorTheme theme;
  EXPECT_EQ(theme.ThemeNumber(), 2);
  EXPECT_EQ(theme.EntryCount(), 0);
  EXPECT_EQ(theme.CurrentIndex(), -1);
  EXPECT_TRUE(theme.FamilyListPending());
  EXPECT_TRUE(theme.StatementText().isEmpty());
}

// The comparisons are between two booleans, so they fail in both directions: when a title is
// missing from families 1 and 2, and when another type has slipped into them. Pools and lanes are
// held to families 4, 5, 24 and 25 in the same way. Codes that are not listed, such as 1 and 255,
// give family 0.
TEST(ColorThemeFamilies, TitlesShapesPoolsAndLanesFormTheirOwnFamilies)
{
  std::set<int> seen;
  for (std::uint8_t code : kTableOrder) {
    // insert().second is false for a code already present, which catches a duplicate in the list.
    EXPECT_TRUE(seen.insert(code).second) << int(code);
    const int family = kClassColorTheme::FamilyOfObjectType(code);
    EXPECT_EQ(family == 1 || family == 2, IsTitleOrShape(code)) << int(code);
    EXPECT_EQ(family == 4 || family == 5 || family == 24 || family == 25, ObjectTypeIsPoolOrLane(code))
        << int(code);
  }
  EXPECT_EQ(seen.size(), 178u);
  EXPECT_EQ(kClassColorTheme::FamilyOfObjectType(1), 0);
  EXPECT_EQ(kClassColorTheme::FamilyOfObjectType(255), 0);
  // The default methodology holds exactly the listed types.
  std::set<int> seeded;
  for (const kSeedObjectType &t : SeedObjectTypeRows())
    seeded.insert(t.ObjectType);
  EXPECT_EQ(seeded, seen);
}

// SetQuery was not called on this object. Besides the false result, the test requires that the
// early exit leaves no visible bar and no override cursor behind.
TEST(ColorThemeFamilies, WithoutQueryAThemeFailsQuietly)
{
  kClassColorTheme theme;
  QProgressBar bar;
  EXPECT_FALSE(theme.ApplyThemeNeo(&bar, true, true));
  EXPECT_FALSE(theme.SyncOccurrencesWithMethodology(&bar, false));
  EXPECT_FALSE(bar.isVisible());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_P(ColorThemeTest, EveryThemeWritesItsFamilyColoursOntoTypesAndOccurrences)
{
  struct Case {
    int theme, code;
    int fill[3], border[3];
    bool draw3D, shadow;
    int head;  // -1: the type has no lane head
  };
  const Case cases[] = {
      {2, 5, {200, 225, 255}, {110, 125, 140}, true, true, -1},
      {1, 109, {112, 146, 190}, {64, 64, 64}, false, false, -1},
      {1, 141, {210, 227, 211}, {64, 64, 64}, true, false, -1},
      {1, 146, {235, 235, 235}, {64, 64, 64}, true, false, Rgb(255, 255, 102)},
      {1, 201, {255, 255, 255}, {64, 64, 64}, false, false, Rgb(255, 255, 102)},
      {2, 200, {220, 220, 220}, {60, 60, 60}, true, false, Rgb(230, 230, 230)},
      {2, 72, {200, 160, 250}, {150, 120, 170}, true, true, -1},
      {2, 82, {150, 150, 150}, {110, 110, 110}, false, false, -1},
      {3, 201, {255, 255, 255}, {64, 64, 64}, false, false, Rgb(255, 255, 102)},
      {3, 150, {255, 255, 204}, {166, 166, 29}, false, false, -1},
      {3, 245, {245, 245, 245}, {64, 64, 64}, true, false, Rgb(210, 210, 210)},
      {3, 93, {245, 245, 245}, {110, 110, 110}, false, false, -1},
      {4, 13, {255, 140, 7}, {180, 120, 53}, true, true, -1},
      {4, 14, {179, 179, 179}, {135, 135, 135}, true, true, -1},
      {4, 240, {255, 255, 255}, {64, 64, 64}, true, false, Rgb(255, 255, 255)},
      {4, 200, {211, 211, 211}, {64, 64, 64}, true, false, Rgb(255, 255, 102)},
      {4, 189, {255, 0, 0}, {64, 64, 64}, true, true, -1},
  };
  // All occurrences are added before the first run, so each of them lives through every theme in
  // the table; a title must still hold its first values after 17 runs. Codes 200 and 201 occur
  // twice, which is why the ids count cases instead of using the code.
  int n = 0;
  for (const Case &c : cases)
    AddOccurrence(c.code, QStringLiteral("occ%1").arg(++n));

  QProgressBar bar;
  // The counter starts over so that the pre-increment below pairs the first case with occ1 again.
  n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "theme " << c.theme << " type " << c.code);
    const QString occ = QStringLiteral("occ%1").arg(++n);
    ASSERT_TRUE(Apply(c.theme, &bar, true, true)) << theme.LastError().toStdString();
    EXPECT_EQ(theme.ThemeNumber(), c.theme);
    EXPECT_EQ(theme.StatementsRun(), 2);  // one set-based statement per table
    const int fill = Rgb(c.fill[0], c.fill[1], c.fill[2]);
    const int border = Rgb(c.border[0], c.border[1], c.border[2]);
    const auto type = ReadType(c.code);
    ASSERT_TRUE(type);
    // The loader leaves lane heads NULL: only pools and lanes get one.
    const std::optional<int> head = c.head < 0 ? std::nullopt : std::optional<int>(c.head);
    EXPECT_EQ(*type, (TypeRow{c.fill[0], c.fill[1], c.fill[2], fill, border, head, c.draw3D ? 1 : 0,
                              c.shadow ? 1 : 0}));
    // The border style packs both flags into one number: 1 for 3D with shadow, 2 for shadow alone,
    // 3 for 3D alone, 4 for neither. Type 5 under theme 2 has both and gets 1; type 146 under
    // theme 1 has 3D alone and gets 3.
    const int style = c.shadow ? (c.draw3D ? 1 : 2) : (c.draw3D ? 3 : 4);
    const auto o = ReadOcc(occ);
    ASSERT_TRUE(o);
    // Title and shape types do take the new style in dbObjectType, but their occurrences stay as
    // inserted. For other types without a lane head, the occurrence keeps 4343 because that column
    // is not written.
    if (IsTitleOrShape(c.code))
      EXPECT_EQ(*o, (OccRow{4242, 4343, 4444, 9}));
    else
      EXPECT_EQ(*o, (OccRow{fill, c.head < 0 ? 4343 : c.head, border, style}));
  }
}

// The second run uses another theme on the same object. It must yield the 178 codes in the same
// order again, so the entries of the first run have to be replaced and not added to.
TEST_P(ColorThemeTest, EntriesFollowTheFamilyTableInEveryTheme)
{
  ASSERT_TRUE(theme.ApplyThemeLegacy(nullptr, false, false));
  EXPECT_FALSE(theme.FamilyListPending());
  std::vector<std::uint8_t> first;
  for (const kColorThemeEntry &e : theme.Entries())
    first.push_back(e.ObjectType);
  EXPECT_EQ(first, kTableOrder);
  ASSERT_TRUE(theme.ApplyThemeBizagi(nullptr, false, false));
  std::vector<std::uint8_t> second;
  for (const kColorThemeEntry &e : theme.Entries()) {
    second.push_back(e.ObjectType);
    // Compares two booleans: a pool or lane must have a lane head colour, and any other type must
    // have clNone.
    EXPECT_EQ(e.LaneHeadColor != clNone, ObjectTypeIsPoolOrLane(e.ObjectType)) << int(e.ObjectType);
  }
  EXPECT_EQ(second, kTableOrder);
  // The write loop ends on the last entry.
  EXPECT_EQ(theme.CurrentIndex(), 177);
  EXPECT_EQ(theme.CurrentEntry().ObjectType, 70);
}

// The rows a theme leaves, not the statements it runs: every type row of
// the families takes its entry's style; occurrences change only with the
// second flag, and titles and free shapes keep their own look.
TEST_P(ColorThemeTest, WithoutTheSecondFlagOnlyTheTypesChange)
{
  // Type 10 is an ordinary type, 109 a title and 70 the last code of the table, so the end of the
  // list is covered as well.
  AddOccurrence(10, QStringLiteral("occ10"));
  AddOccurrence(109, QStringLiteral("occ109"));
  AddOccurrence(70, QStringLiteral("occ70"));
  const QStringList untouched = Snapshot();
  ASSERT_TRUE(theme.ApplyThemeNeo(nullptr, true, false));
  EXPECT_EQ(theme.StatementsRun(), 1);
  for (const char *occ : {"occ10", "occ109", "occ70"})
    EXPECT_EQ(*ReadOcc(QLatin1String(occ)), (OccRow{4242, 4343, 4444, 9})) << occ;
  ASSERT_EQ(theme.EntryCount(), 178);
  // Holds copies keyed by code, because they are still needed after the second ApplyThemeNeo call,
  // which runs on the same theme object.
  std::map<int, kColorThemeEntry> entries;
  for (const kColorThemeEntry &e : theme.Entries()) {
    SCOPED_TRACE(int(e.ObjectType));
    entries[e.ObjectType] = e;
    const auto type = ReadType(e.ObjectType);
    ASSERT_TRUE(type);
    EXPECT_EQ(type->color, e.FillColor);
    EXPECT_EQ(type->border, e.BorderColor);
    EXPECT_EQ(type->r, e.FillColor & 0xFF);
    EXPECT_EQ(type->g, (e.FillColor >> 8) & 0xFF);
    EXPECT_EQ(type->b, (e.FillColor >> 16) & 0xFF);
    EXPECT_EQ(type->draw3D, e.Draw3D ? 1 : 0);
    EXPECT_EQ(type->shadow, e.DrawShadow ? 1 : 0);
    // An entry with clNone writes no lane head, so there is no value to compare in that case.
    if (e.LaneHeadColor != clNone) {
      EXPECT_EQ(type->laneHead, std::optional<int>(e.LaneHeadColor));
    }
  }
  EXPECT_NE(Snapshot(), untouched);

  // The three occurrences are the last three lines of a snapshot. With 178 type rows the full list
  // has 181 lines, and cutting 3 leaves the types.
  const QStringList typesDone = Snapshot().mid(0, Snapshot().size() - 3);
  ASSERT_TRUE(theme.ApplyThemeNeo(nullptr, false, true));
  EXPECT_EQ(theme.StatementsRun(), 2);
  EXPECT_EQ(Snapshot().mid(0, typesDone.size()), typesDone) << "the types stay as the first run left them";
  EXPECT_EQ(*ReadOcc(QStringLiteral("occ109")), (OccRow{4242, 4343, 4444, 9})) << "a title keeps its look";
  for (int code : {10, 70}) {
    const kColorThemeEntry &e = entries.at(code);
    const int style = e.DrawShadow ? (e.Draw3D ? 1 : 2) : (e.Draw3D ? 3 : 4);
    EXPECT_EQ(*ReadOcc(QStringLiteral("occ%1").arg(code)),
              (OccRow{e.FillColor, e.LaneHeadColor == clNone ? 4343 : e.LaneHeadColor, e.BorderColor, style}))
        << code;
  }
}

// The repository object works through a query of its own on the same connection, so the fixture's
// ReadType sees what it wrote. Both calls pass false for both flags, and the type rows are written
// all the same.
TEST_P(ColorThemeTest, TheRepositoryObjectAppliesThemesOnItsOwnQuery)
{
  kAdoQuery repositoryQuery;
  kClassZorvDatabase repository;
  ASSERT_TRUE(repository.AttachConnection(&connection, &repositoryQuery));
  ASSERT_TRUE(repository.ApplyThemeZorvNeo(nullptr, false, false));
  const auto neo = ReadType(70);
  ASSERT_TRUE(neo);
  // 16425160 is Rgb(200, 160, 250), the fill that the case table above also expects for type 72
  // under theme 2.
  EXPECT_EQ(neo->color, 16425160);
  ASSERT_TRUE(repository.ApplyThemeZorvLegacy(nullptr, false, false));
  EXPECT_NE(ReadType(70)->color, 16425160);
  EXPECT_EQ(repository.ColorTheme.ThemeNumber(), 1);
}

TEST_P(ColorThemeTest, TypesOutsideTheFamiliesAreLeftAlone)
{
  // Code 1 belongs to family 0. The row is added by hand because the default types do not include
  // it; both it and its occurrence must come through a run with both flags set.
  Exec(QStringLiteral("INSERT INTO dbObjectType (ObjectType, Description, Color, BorderColor, Draw3D, "
                      "DrawShadow) VALUES (1, 'Extra', 77, 88, 0, 0)"));
  AddOccurrence(1, QStringLiteral("occ1"));
  ASSERT_TRUE(theme.ApplyThemeArisExpress(nullptr, true, true));
  EXPECT_EQ(ReadType(1)->color, 77);
  EXPECT_EQ(*ReadOcc(QStringLiteral("occ1")), (OccRow{4242, 4343, 4444, 9}));
}

TEST_P(ColorThemeTest, TwoColoursSplitProcessesFromOtherDimensions)
{
  // Both styles carry the lane head Rgb(9, 9, 9), which appears in none of the expected rows.
  // Pools and lanes take fixed grey values instead, with 210, 210, 210 as their lane head.
  const kColorThemeStyle process{Rgb(1, 2, 3), Rgb(4, 5, 6), true, false, Rgb(9, 9, 9)};
  const kColorThemeStyle dimension{Rgb(11, 12, 13), Rgb(14, 15, 16), false, true, Rgb(9, 9, 9)};
  struct Case {
    int code;
    int fill, border, draw3D, shadow;
    int head;  // -1: none
  };
  const Case cases[] = {
      {10, Rgb(1, 2, 3), Rgb(4, 5, 6), 1, 0, -1},          // processes
      {150, Rgb(1, 2, 3), Rgb(4, 5, 6), 1, 0, -1},         // gateways
      {189, Rgb(1, 2, 3), Rgb(4, 5, 6), 1, 0, -1},         // end events
      {92, Rgb(1, 2, 3), Rgb(4, 5, 6), 1, 0, -1},          // decisions
      {140, Rgb(11, 12, 13), Rgb(14, 15, 16), 0, 1, -1},   // data
      {20, Rgb(11, 12, 13), Rgb(14, 15, 16), 0, 1, -1},    // organisation
      {70, Rgb(11, 12, 13), Rgb(14, 15, 16), 0, 1, -1},    // projects
      {200, Rgb(245, 245, 245), Rgb(64, 64, 64), 1, 0, Rgb(210, 210, 210)},
      {201, Rgb(245, 245, 245), Rgb(64, 64, 64), 0, 0, Rgb(210, 210, 210)},
      {146, Rgb(245, 245, 245), Rgb(64, 64, 64), 1, 0, Rgb(210, 210, 210)},
      {109, Rgb(245, 245, 245), Rgb(110, 110, 110), 0, 0, -1},
  };
  int n = 0;
  for (const Case &c : cases)
    AddOccurrence(c.code, QStringLiteral("occ%1").arg(++n));
  // This occurrence stands outside the case table and has its own id, so it does not disturb the
  // numbering of the cases.
  AddOccurrence(82, QStringLiteral("title"));

  ASSERT_TRUE(theme.ApplyThemeTwoColors(nullptr, true, process, dimension, false));
  EXPECT_EQ(theme.ThemeNumber(), 8);
  EXPECT_EQ(theme.StatementsRun(), 1);  // titles and shapes only: no occurrence statement
  EXPECT_EQ(*ReadOcc(QStringLiteral("occ1")), (OccRow{4242, 4343, 4444, 9}));

  // The same styles run again, now with the last flag set and the first one cleared. This time a
  // second statement runs and the ordinary occurrences change.
  ASSERT_TRUE(theme.ApplyThemeTwoColors(nullptr, false, process, dimension, true));
  EXPECT_EQ(theme.StatementsRun(), 2);
  n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    const std::optional<int> head = c.head < 0 ? std::nullopt : std::optional<int>(c.head);
    int r, g, b;
    // The type row stores the colour twice, packed in Color and split in ColorR, ColorG and
    // ColorB, so the expected parts are derived from the packed fill.
    ColorSplitRgb(c.fill, r, g, b);
    EXPECT_EQ(*ReadType(c.code), (TypeRow{r, g, b, c.fill, c.border, head, c.draw3D, c.shadow}));
    const int style = c.shadow ? (c.draw3D ? 1 : 2) : (c.draw3D ? 3 : 4);
    const auto o = ReadOcc(QStringLiteral("occ%1").arg(++n));
    if (IsTitleOrShape(c.code))
      EXPECT_EQ(*o, (OccRow{4242, 4343, 4444, 9}));
    else
      EXPECT_EQ(*o, (OccRow{c.fill, c.head < 0 ? 4343 : c.head, c.border, style}));
  }
  EXPECT_EQ(*ReadOcc(QStringLiteral("title")), (OccRow{4242, 4343, 4444, 9}));
}

TEST_P(ColorThemeTest, SyncWritesEachTypesOwnStyleOntoItsOccurrences)
{
  // Leaves a number other than the initial 2, so the check after the synchronisation can tell that
  // the number was kept.
  ASSERT_TRUE(theme.ApplyThemeBizagi(nullptr, false, false));  // theme number 3
  // A system colour, a 3D flag of 5, a pool with a lane head and one whose
  // lane head is "no colour".
  Exec(QStringLiteral("UPDATE dbObjectType SET Color = ?, BorderColor = ?, Draw3D = 5, DrawShadow = 0 "
                      "WHERE ObjectType = 10"),
       {clBtnFace, Rgb(1, 2, 3)});
  Exec(QStringLiteral("UPDATE dbObjectType SET Color = ?, BorderColor = ?, ColorLaneHead = ?, "
                      "Draw3D = 1, DrawShadow = 1 WHERE ObjectType = 145"),
       {Rgb(10, 20, 30), Rgb(40, 50, 60), Rgb(70, 80, 90)});
  // The pool's type row holds "no colour" as a real value and not NULL. Synchronising must leave
  // that value in the type row and must not pass it on, so the occurrence keeps 4343.
  Exec(QStringLiteral("UPDATE dbObjectType SET ColorLaneHead = ? WHERE ObjectType = 147"), {clNone});
  // Type 11 is neither pool nor lane. Its lane head is filled in here so that the test would
  // notice if it were copied to the occurrence.
  Exec(QStringLiteral("UPDATE dbObjectType SET ColorLaneHead = ? WHERE ObjectType = 11"), {Rgb(1, 1, 1)});
  // ColorR, ColorG and ColorB hold 7, 8 and 9, which do not derive from clNone. If the fill were
  // split and written regardless, these three would change.
  Exec(QStringLiteral("UPDATE dbObjectType SET ColorR = 7, ColorG = 8, ColorB = 9, Color = ?, "
                      "BorderColor = ?, Draw3D = 0, DrawShadow = 0 WHERE ObjectType = 12"),
       {clNone, clNone});
  AddOccurrence(12, QStringLiteral("goal"));
  AddOccurrence(10, QStringLiteral("p"));
  AddOccurrence(145, QStringLiteral("pool"));
  AddOccurrence(147, QStringLiteral("pool2"));
  AddOccurrence(11, QStringLiteral("task"));
  AddOccurrence(84, QStringLiteral("title"));

  QProgressBar bar;
  ASSERT_TRUE(theme.SyncOccurrencesWithMethodology(&bar, false)) << theme.LastError().toStdString();
  EXPECT_EQ(theme.ThemeNumber(), 3);
  EXPECT_EQ(theme.EntryCount(), 178);
  EXPECT_EQ(theme.StatementsRun(), 2);
  // The bar's range is the number of entries, not the number of statements, of which there are 2.
  EXPECT_EQ(bar.maximum(), 178);
  EXPECT_EQ(bar.value(), 178);

  int r, g, b;
  ColorSplitRgb(clBtnFace, r, g, b);
  // The system colour stays in Color as it is, while the three parts get what ColorSplitRgb makes
  // of it. The 3D flag of 5 is written back as 1.
  EXPECT_EQ(*ReadType(10), (TypeRow{r, g, b, clBtnFace, Rgb(1, 2, 3), std::nullopt, 1, 0}));
  EXPECT_EQ(*ReadOcc(QStringLiteral("p")), (OccRow{clBtnFace, 4343, Rgb(1, 2, 3), 3}));
  EXPECT_EQ(*ReadOcc(QStringLiteral("pool")), (OccRow{Rgb(10, 20, 30), Rgb(70, 80, 90), Rgb(40, 50, 60), 1}));
  EXPECT_EQ(ReadType(147)->laneHead, clNone);
  EXPECT_EQ(ReadOcc(QStringLiteral("pool2"))->laneHead, 4343);
  // "No colour" is never written: the columns keep what they held.
  EXPECT_EQ(*ReadType(12), (TypeRow{7, 8, 9, clNone, clNone, std::nullopt, 0, 0}));
  // Border style 4 is the one column that changes here, since both flags are 0 and both colours
  // are "no colour".
  EXPECT_EQ(*ReadOcc(QStringLiteral("goal")), (OccRow{4242, 4343, 4444, 4}));
  // Lane heads belong to pools and lanes only.
  EXPECT_EQ(ReadOcc(QStringLiteral("task"))->laneHead, 4343);
  EXPECT_EQ(*ReadOcc(QStringLiteral("title")), (OccRow{4242, 4343, 4444, 9}));
}

TEST_P(ColorThemeTest, SyncTakesEveryTypeRowWhateverTheirNumber)
{
  std::set<int> used;
  for (const kSeedObjectType &t : SeedObjectTypeRows())
    used.insert(t.ObjectType);
  int added = 0;
  // The 178 seeded codes leave 78 of the 256 free, so the loop reaches 50 before it runs out. The
  // unused codes are taken from 0 upwards.
  for (int code = 0; code < 256 && added < 50; ++code) {
    if (used.count(code))
      continue;
    Exec(QStringLiteral("INSERT INTO dbObjectType (ObjectType, Description, Color, Draw3D, DrawShadow) "
                        "VALUES (?, 'Extra', ?, 0, 2)"),
         {code, Rgb(code, 1, 2)});
    ++added;
  }
  ASSERT_EQ(added, 50);
  ASSERT_TRUE(theme.SyncOccurrencesWithMethodology(nullptr, false));
  EXPECT_EQ(theme.EntryCount(), 228);
  // Code 0 was inserted without ColorR, ColorG and ColorB, so 0, 1, 2 must have been split from
  // Color. The shadow flag of 2 comes back as 1, and the border reads as 0 because the INSERT left
  // it NULL.
  EXPECT_EQ(*ReadType(0), (TypeRow{0, 1, 2, Rgb(0, 1, 2), 0, std::nullopt, 0, 1}));
}

TEST_P(ColorThemeTest, SyncOfAnEmptyTableWritesNothingAndSucceeds)
{
  Exec(QStringLiteral("DELETE FROM dbObjectType"));
  QProgressBar bar;
  // The range starts at 50, so a maximum of 0 afterwards shows that the run set it, even though
  // there was nothing to write.
  bar.setRange(0, 50);
  ASSERT_TRUE(theme.SyncOccurrencesWithMethodology(&bar, false));
  EXPECT_EQ(theme.StatementsRun(), 0);
  EXPECT_EQ(bar.maximum(), 0);
  EXPECT_FALSE(bar.isVisible());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_P(ColorThemeTest, SyncWithoutTypeTableFailsBeforeWriting)
{
  AddOccurrence(10, QStringLiteral("p"));
  Exec(QStringLiteral("DROP TABLE dbObjectType"));
  EXPECT_FALSE(theme.SyncOccurrencesWithMethodology(nullptr, false));
  EXPECT_FALSE(theme.LastError().isEmpty());
  // Reading the type table does not count as a statement run; the counter covers the writes, and
  // none was reached.
  EXPECT_EQ(theme.StatementsRun(), 0);
  EXPECT_EQ(*ReadOcc(QStringLiteral("p")), (OccRow{4242, 4343, 4444, 9}));
}

TEST_P(ColorThemeTest, BarAndWaitCursorShowWhileWritingAndGoAfterwards)
{
  QProgressBar bar;
  int shown = 0, waitCursor = 0, highest = -1;
  // valueChanged fires when the value changes, so the lambda samples the visibility and the cursor
  // in the middle of the run, a moment the test could not observe from outside the call.
  QObject::connect(&bar, &QProgressBar::valueChanged, [&](int v) {
    highest = std::max(highest, v);
    shown += bar.isVisible() ? 1 : 0;
    const QCursor *c = QGuiApplication::overrideCursor();
    waitCursor += (c && c->shape() == Qt::WaitCursor) ? 1 : 0;
  });
  ASSERT_TRUE(theme.ApplyThemeNeo(&bar, true, true));
  EXPECT_EQ(highest, 178);
  EXPECT_EQ(bar.maximum(), 178);
  EXPECT_EQ(shown, 2);  // after the types' statement and at the end (0 is set before showing)
  EXPECT_EQ(waitCursor, 2);
  EXPECT_FALSE(bar.isVisible());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_P(ColorThemeTest, AFailingStatementUndoesTheWholeTheme)
{
  AddOccurrence(10, QStringLiteral("p"));
  // The rename lets the types' statement succeed and makes the occurrences' statement fail, which
  // is the case where the rollback has work to do. The snapshot is taken after the rename, so both
  // snapshots lack the occurrences and compare like with like.
  Exec(QStringLiteral("ALTER TABLE dbObjectOcc RENAME TO dbObjectOccAway"));
  const QStringList before = Snapshot();
  QProgressBar bar;
  // The occurrences' statement fails after every type row was written.
  EXPECT_FALSE(theme.ApplyThemeLegacy(&bar, true, true));
  EXPECT_FALSE(theme.LastError().isEmpty());
  // The failing statement is counted too, so the value is 2 and not 1.
  EXPECT_EQ(theme.StatementsRun(), 2);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(bar.isVisible());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // The failure leaves the object usable.
  Exec(QStringLiteral("ALTER TABLE dbObjectOccAway RENAME TO dbObjectOcc"));
  EXPECT_TRUE(theme.ApplyThemeLegacy(&bar, true, true));
  EXPECT_EQ(ReadOcc(QStringLiteral("p"))->color, Rgb(102, 255, 153));
}

TEST_P(ColorThemeTest, AThemeOnAReadOnlyDatabaseReportsFailure)
{
  const QStringList before = Snapshot();
  // A second connection opens the same database under its own name. The fixture's connection stays
  // writable and is used to compare the rows before and after.
  kAdoConnection readOnly(QStringLiteral("colortheme-readonly"));
  kAdoQuery roQuery(&readOnly);
  if (GetParam() == Backend::Sqlite) {
    kAdoConnectionParams p;
    p.Driver = QStringLiteral("QSQLITE");
    // For both backends the value set by OpenFresh serves as the database name of the second
    // connection.
    p.DatabaseName = where;
    p.ConnectOptions = QStringLiteral("QSQLITE_OPEN_READONLY");
    ASSERT_TRUE(readOnly.Open(p));
  } else {
    // The same server session settings, with every transaction read-only.
    const auto server = zorvtest::TestMariaDb();
    // The pointer can be used here because the fixture skips the test when it could not open a
    // database on the MariaDB server.
    kAdoConnectionParams p;
    p.Driver = QStringLiteral("QMYSQL");
    p.HostName = server->host;
    p.Port = server->port;
    p.UserName = server->user;
    p.Password = server->password;
    p.DatabaseName = where;
    p.ConnectOptions = QLatin1String(kMariaDbConnectOptions);
    p.SessionStatements = MariaDbSessionStatements();
    // Appended to the usual session statements, so the session differs from a normal one just in
    // refusing writes inside its later transactions.
    p.SessionStatements << QStringLiteral("SET SESSION TRANSACTION READ ONLY");
    ASSERT_TRUE(readOnly.Open(p));
  }
  kClassColorTheme roTheme;
  roTheme.SetQuery(&roQuery);
  EXPECT_FALSE(roTheme.ApplyThemeNeo(nullptr, true, true));
  EXPECT_FALSE(roTheme.LastError().isEmpty());
  EXPECT_FALSE(roTheme.SyncOccurrencesWithMethodology(nullptr, false));
  EXPECT_EQ(Snapshot(), before);
}

namespace {

// A varied look on every type and occurrence: "no colour", NULL lane heads,
// odd flags, types outside the families and occurrences without a type.
void ScrambleRows(QSqlDatabase db)
{
  QSqlQuery q(db);
  // The ids inserted below are the same in each call, so the occurrences of an earlier call have
  // to go first.
  ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM dbObjectOcc")));
  // The codes are collected before the UPDATE is prepared, because preparing on the same query
  // object discards its open result.
  q.exec(QStringLiteral("SELECT ObjectType FROM dbObjectType"));
  std::vector<int> codes;
  while (q.next())
    codes.push_back(q.value(0).toInt());
  ASSERT_TRUE(q.prepare(QStringLiteral("UPDATE dbObjectType SET ColorR = ?, ColorG = ?, ColorB = ?, Color = ?, "
                                       "BorderColor = ?, ColorLaneHead = ?, Draw3D = ?, DrawShadow = ? "
                                       "WHERE ObjectType = ?")));
  // The values depend on the code alone, so two calls leave identical rows, which the comparison
  // of the two writers relies on. For code 10 the row gets Color 10010, BorderColor clNone since
  // 10 divides by 5, lane head 10, Draw3D 4 and DrawShadow 1. The flags go above 1 to cover the
  // reduction to 0 or 1.
  for (int code : codes) {
    q.addBindValue(code % 200);
    q.addBindValue((code * 3) % 200);
    q.addBindValue((code * 7) % 200);
    q.addBindValue(code % 7 == 0 ? clNone : code * 1001);
    q.addBindValue(code % 5 == 0 ? clNone : code * 77);
    // A QVariant built from a meta type alone is a typed null and is bound as NULL. Code 12 gives
    // NULL since it divides by 3, code 8 gives clNone, and code 10 gives 10.
    q.addBindValue(code % 3 == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(code % 4 == 0 ? clNone : code));
    q.addBindValue(code % 6);
    q.addBindValue(code % 3);
    q.addBindValue(code);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
  }
  ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO dbObjectOcc (ObjectOccID, ObjectID, ModelID, ObjectOccType, "
                                       "PositionX, PositionY, SizeX, SizeY, Color, ColorLaneHead, BorderColor, "
                                       "BorderStyle, FlagOpen) VALUES (?, 'obj', 'model', ?, 0, 0, 10, 10, ?, ?, ?, 9, 0)")));
  // Gives 768 occurrences, three for each code from 0 to 255, whether or not the code has a type
  // row. The occurrence o10-2 gets Color 102, lane head 12 and border 202; k = 0 leaves the lane
  // head NULL.
  for (int code = 0; code < 256; ++code)
    for (int k = 0; k < 3; ++k) {
      q.addBindValue(QStringLiteral("o%1-%2").arg(code).arg(k));
      q.addBindValue(code);
      q.addBindValue(code * 10 + k);
      q.addBindValue(k == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(code + k));
      q.addBindValue(code * 20 + k);
      ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
}

void Scramble(QSqlDatabase db)
{
  // Groups the several hundred single-row statements into one transaction, so that they are not
  // committed one by one.
  ASSERT_TRUE(db.transaction());
  ScrambleRows(db);
  ASSERT_TRUE(db.commit());
}

// The entries written one statement per type and one per type's occurrences,
// as the theme did before its statements were set-based.
void WriteRowByRow(QSqlDatabase db, const std::vector<kColorThemeEntry> &entries)
{
  QSqlQuery q(db);
  for (const kColorThemeEntry &e : entries) {
    QStringList set;
    QVariantList values;
    // Adds the column and its value in the same step, so the placeholders and the bound values
    // cannot get out of order. It captures both lists by reference and is used again for the
    // second statement once they are cleared.
    auto add = [&](const char *column, int value) {
      set << QStringLiteral("%1 = ?").arg(QLatin1String(column));
      values << value;
    };
    // "No colour" leaves out Color and its three parts together, so the packed and the split form
    // keep matching what was stored before.
    if (e.FillColor != clNone) {
      int r, g, b;
      ColorSplitRgb(e.FillColor, r, g, b);
      add("ColorR", r);
      add("ColorG", g);
      add("ColorB", b);
      add("Color", e.FillColor);
    }
    // Both conditions are needed: a synchronised entry can come from a type row that has a lane
    // head although it is no pool or lane, and a pool can hold clNone.
    const bool head = ObjectTypeIsPoolOrLane(e.ObjectType) && e.LaneHeadColor != clNone;
    if (head)
      add("ColorLaneHead", e.LaneHeadColor);
    if (e.BorderColor != clNone)
      add("BorderColor", e.BorderColor);
    // The two flags are written without a condition, so the SET list has at least these columns
    // and the statement stays valid when all colours are clNone.
    add("Draw3D", e.Draw3D ? 1 : 0);
    add("DrawShadow", e.DrawShadow ? 1 : 0);
    ASSERT_TRUE(q.prepare(QStringLiteral("UPDATE dbObjectType SET ") + set.join(QStringLiteral(", ")) +
                          QStringLiteral(" WHERE ObjectType = ?")));
    for (const QVariant &v : values)
      q.addBindValue(v);
    // The key is bound last because its placeholder stands in the WHERE clause, behind those of
    // the SET list.
    q.addBindValue(int(e.ObjectType));
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    // The entry's own mark tells whether the run was meant to reach occurrences, so this writer
    // needs no flags from the caller.
    if (!e.OccurrenceMark || IsTitleOrShape(e.ObjectType))
      continue;
    set.clear();
    values.clear();
    if (e.FillColor != clNone)
      add("Color", e.FillColor);
    if (head)
      add("ColorLaneHead", e.LaneHeadColor);
    if (e.BorderColor != clNone)
      add("BorderColor", e.BorderColor);
    add("BorderStyle", e.DrawShadow ? (e.Draw3D ? 1 : 2) : (e.Draw3D ? 3 : 4));
    ASSERT_TRUE(q.prepare(QStringLiteral("UPDATE dbObjectOcc SET ") + set.join(QStringLiteral(", ")) +
                          QStringLiteral(" WHERE ObjectOccType = ?")));
    for (const QVariant &v : values)
      q.addBindValue(v);
    q.addBindValue(int(e.ObjectType));
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
  }
}

}  // namespace

TEST_P(ColorThemeTest, SetBasedWritesLeaveTheSameRowsAsOneStatementPerType)
{
  // Types outside the families too, so that synchronising reaches them.
  for (int code : {1, 2, 3, 4, 6, 8, 9, 18, 19, 37, 42, 49, 66, 77, 113, 125, 157, 198, 221, 250, 255})
    Exec(QStringLiteral("INSERT INTO dbObjectType (ObjectType, Description, Color, Draw3D, DrawShadow) "
                        "VALUES (?, 'Extra', 0, 0, 0)"),
         {code});
  const kColorThemeStyle process{Rgb(1, 2, 3), Rgb(4, 5, 6), true, false, Rgb(9, 9, 9)};
  // Border and lane head are clNone here, so the affected types must keep their scrambled border
  // colours; the set-based statement has to leave them out row by row.
  const kColorThemeStyle dimension{Rgb(11, 12, 13), clNone, false, true, clNone};
  struct Case {
    const char *name;
    std::function<bool(kClassColorTheme &)> run;
  };
  const Case cases[] = {
      {"legacy", [](kClassColorTheme &t) { return t.ApplyThemeLegacy(nullptr, true, true); }},
      {"neo, types only", [](kClassColorTheme &t) { return t.ApplyThemeNeo(nullptr, true, false); }},
      {"bizagi", [](kClassColorTheme &t) { return t.ApplyThemeBizagi(nullptr, false, true); }},
      {"aris express", [](kClassColorTheme &t) { return t.ApplyThemeArisExpress(nullptr, true, true); }},
      {"two colours, shapes", [&](kClassColorTheme &t) { return t.ApplyThemeTwoColors(nullptr, true, process, dimension, false); }},
      {"two colours", [&](kClassColorTheme &t) { return t.ApplyThemeTwoColors(nullptr, false, process, dimension, true); }},
      {"synchronise", [](kClassColorTheme &t) { return t.SyncOccurrencesWithMethodology(nullptr, false); }},
  };
  // For each case the rows are scrambled, the theme runs, and its result is recorded. The same
  // scramble is then repeated and the entries of that run are written one type at a time. For the
  // synchronisation the entries were read from the scrambled rows themselves, so the second
  // scramble must match the first exactly.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Scramble(db);
    const QStringList scrambled = Snapshot();
    ASSERT_TRUE(c.run(theme)) << theme.LastError().toStdString();
    const QStringList setBased = Snapshot();
    // Without this check the final comparison would also pass if both ways of writing had changed
    // nothing.
    EXPECT_NE(setBased, scrambled);
    Scramble(db);
    ASSERT_TRUE(db.transaction());
    WriteRowByRow(db, theme.Entries());
    ASSERT_TRUE(db.commit());
    EXPECT_EQ(setBased, Snapshot());
  }
}
