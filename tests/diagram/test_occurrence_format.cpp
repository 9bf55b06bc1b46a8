/*
 * Tests how the style of one object occurrence travels between a comTObj and ten database columns.
 * Saving turns the object into the text of an SQL SET list; loading reads a row into a
 * kZorvObjOccFormat, completes missing values from the type's style and applies the result to an
 * object, in that order. The first tests check the texts, the style codes and the completion rules
 * without a database. The OccurrenceFormatDb tests run the same functions against a freshly
 * created schema, once per backend.
 */
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "../repository/repotestutil.h"
#include "adoquery.h"
#include "comtobj.h"
#include "kdbmidas_functions.h"
#include "kzorvobjoccformat.h"
#include "objtestsupport.h"
#include "repositoryschema.h"
#include "zodov_functions_forms.h"

// The occurrence style: column list, SET text, reading, completing and
// applying, on SQLite and (when a test server runs) MariaDB.

TEST(OccurrenceFormat, ColumnList)
{
  // The prefix goes in front of each name, so the list can be used in a query that joins tables
  // under an alias. The second check counts commas: nine of them separate ten columns, with none
  // left over at the end.
  EXPECT_EQ(NotationOccFormatColumns(QStringLiteral("OCC.")),
            QStringLiteral("OCC.Color,OCC.ColorLaneHead,OCC.BorderLine,OCC.BorderSize,OCC.BorderColor,"
                           "OCC.BorderStyle,OCC.FontName,OCC.FontSize,OCC.FontColor,OCC.FontStyle"));
  EXPECT_EQ(NotationOccFormatColumns(QString()).count(QLatin1Char(',')), 9);
  EXPECT_FALSE(NotationOccFormatColumns(QString()).contains(QLatin1Char(' ')));
}

// Pairs of flags are stored as one code. Shadow and fuzzy both set give BorderStyle 1, fuzzy alone
// gives 3; bold alone gives FontStyle 1, bold with italic gives 2. The text must follow the order
// of the column list.
TEST(OccurrenceFormat, SetListText)
{
  comTObj o;
  o.cColor = 32768;
  o.cHeadColor = 0;
  o.cBorderLine = psSolid;
  o.cBorderSize = 2;
  o.cBorderColor = 0;
  o.cBorderShadow = o.cBorderFuzzy = true;
  o.cFontName = QStringLiteral("Verdana");
  o.cFontSize = 11;
  o.cFontColor = 0;
  o.cFontBold = true;
  o.cFontItalic = false;
  EXPECT_EQ(NotationOccFormatUpdateSet(o),
            QStringLiteral("Color=32768,ColorLaneHead=0,BorderLine=0,BorderSize=2,BorderColor=0,BorderStyle=1,"
                           "FontName='Verdana',FontSize=11,FontColor=0,FontStyle=1"));
  // The line style is written as a signed byte, so 200 becomes 200 - 256 = -56. The negative
  // colour goes out unchanged, and the quote in the font name is doubled because the name stands
  // inside an SQL literal.
  o.cBorderLine = 200;
  o.cColor = -16777201;
  o.cFontName = QStringLiteral("O'Hara Sans");
  o.cBorderShadow = false;
  o.cFontItalic = true;
  const QString set = NotationOccFormatUpdateSet(o);
  EXPECT_TRUE(set.startsWith(QStringLiteral("Color=-16777201,ColorLaneHead=0,BorderLine=-56,")));
  EXPECT_TRUE(set.contains(QStringLiteral("BorderStyle=3,FontName='O''Hara Sans',")));
  EXPECT_TRUE(set.endsWith(QStringLiteral("FontStyle=2")));
}

// Codes 1 to 4 cover the four combinations of two flags, and encoding the decoded flags must give
// the same code back. Any other code tested returns false but still sets both flags to a default:
// shadow and fuzzy on for borders, bold without italic for fonts. The starting values differ from
// these defaults, so the test sees that they were written.
TEST(OccurrenceFormat, StyleCodes)
{
  struct Case {
    int code;
    bool ok, a, b;
  };
  for (const Case k : {Case{1, true, true, true}, Case{2, true, true, false}, Case{3, true, false, true},
                       Case{4, true, false, false}, Case{0, false, true, true}, Case{7, false, true, true}}) {
    bool a = false, b = false;
    EXPECT_EQ(DecodeBorderStyle(k.code, a, b), k.ok);
    EXPECT_EQ(a, k.a);
    EXPECT_EQ(b, k.b);
    if (k.ok) {
      EXPECT_EQ(EncodeBorderStyle(a, b), k.code);
    }
  }
  for (const Case k : {Case{1, true, true, false}, Case{2, true, true, true}, Case{3, true, false, false},
                       Case{4, true, false, true}, Case{0, false, true, false}, Case{-1, false, true, false}}) {
    bool a = false, b = true;
    EXPECT_EQ(DecodeFontStyle(k.code, a, b), k.ok);
    EXPECT_EQ(a, k.a);
    EXPECT_EQ(b, k.b);
    if (k.ok) {
      EXPECT_EQ(EncodeFontStyle(a, b), k.code);
    }
  }
}

// A default kZorvObjOccFormat counts as wholly missing, so each value checked here comes from the
// type's style or a fixed rule. The lane head colour is the exception to using the type's own row:
// it comes from the fill of type 20, even for an object of type 10.
TEST(OccurrenceFormat, CompletionRules)
{
  FakeTypeStyles m;
  // All missing: type 10 shown as 10.
  kZorvObjOccFormat f;
  ASSERT_TRUE(NotationCompleteOccFormat(f, m, 10, 10));
  EXPECT_EQ(f.Color, 0x00FF00);
  EXPECT_EQ(f.ColorLaneHead, 0x99FFFF);  // fill colour of type 20
  EXPECT_EQ(f.BorderLine, 0);
  EXPECT_EQ(f.BorderSize, 2);
  EXPECT_EQ(f.BorderColor, 0x000000);
  EXPECT_TRUE(f.Shadow);
  EXPECT_TRUE(f.Fuzzy);
  EXPECT_EQ(f.FontName, FontPickInstalled());
  EXPECT_EQ(f.FontSize, 11);
  EXPECT_EQ(f.FontColor, 0);
  EXPECT_TRUE(f.Bold);
  EXPECT_FALSE(f.Italic);

  struct Case {
    const char *what;
    kZorvObjOccFormat in;
    std::uint8_t obj, occ;
    std::function<bool(const kZorvObjOccFormat &)> check;
  };
  // Builds a format in which only the fields set by the given function are present, so each case
  // below shows the effect of one stored value.
  auto with = [](auto set) {
    kZorvObjOccFormat f;
    set(f);
    return f;
  };
  // What counts as missing differs per field. A fill of 0 is real black and stays, because a
  // missing fill is -1, but a lane head colour of 0 is replaced. An unknown border style takes the
  // flags of the type: 7 on type 20 ends as shadow without fuzzy, although DecodeBorderStyle alone
  // would answer true for both. An unknown font style falls back to bold.
  const Case cases[] = {
      {"black fill stays", with([](auto &f) { f.Color = 0; }), 10, 10, [](auto &f) { return f.Color == 0; }},
      {"head 0 is missing", with([](auto &f) { f.ColorLaneHead = 0; }), 10, 10,
       [](auto &f) { return f.ColorLaneHead == 0x99FFFF; }},
      {"clear line stays", with([](auto &f) { f.BorderLine = 5; }), 10, 10, [](auto &f) { return f.BorderLine == 5; }},
      {"stored 200 is solid", with([](auto &f) { f.BorderLine = 200; }), 10, 10,
       [](auto &f) { return f.BorderLine == 0; }},
      {"style 7 takes the type's flags", with([](auto &f) { f.BorderStyle = 7; }), 20, 20,
       [](auto &f) { return f.Shadow && !f.Fuzzy; }},
      {"style 4 draws neither", with([](auto &f) { f.BorderStyle = 4; }), 10, 10,
       [](auto &f) { return !f.Shadow && !f.Fuzzy; }},
      {"font style 3 regular", with([](auto &f) { f.FontStyle = 3; }), 10, 10, [](auto &f) { return !f.Bold && !f.Italic; }},
      {"font style 0 bold", with([](auto &f) { f.FontStyle = 0; }), 10, 10, [](auto &f) { return f.Bold && !f.Italic; }},
      {"horizontal title", kZorvObjOccFormat{}, 82, 82,
       [](auto &f) { return f.FontSize == 19 && f.FontColor == 0xFFFFFF; }},
      {"stored face kept", with([](auto &f) { f.FontName = QStringLiteral("Calibri"); }), 10, 10,
       [](auto &f) { return f.FontName == QStringLiteral("Calibri"); }},
      {"colours follow the object type, fonts the shown type", kZorvObjOccFormat{}, 20, 82,
       [](auto &f) { return f.Color == 0x99FFFF && f.FontSize == 19; }},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    // Works on a copy, since completion fills the format in place and the cases are const.
    kZorvObjOccFormat f = k.in;
    ASSERT_TRUE(NotationCompleteOccFormat(f, m, k.obj, k.occ));
    EXPECT_TRUE(k.check(f));
  }
}

// Each test gets a fresh database with the repository schema in the dialect of its backend: 5 for
// SQLite and 4 for MariaDB. If no connection can be opened, SetUp skips the test, so its body
// never runs without a schema.
class OccurrenceFormatDb : public testing::TestWithParam<repotest::Backend> {
 protected:
  void SetUp() override
  {
    if (!repotest::OpenFresh(GetParam(), connection, QStringLiteral("diagram_occfmt")))
      GTEST_SKIP() << "no test server";
    dialect = GetParam() == repotest::Backend::Sqlite ? 5 : 4;
    QSqlDatabase db = connection.Database();
    QString failed, error;
    ASSERT_TRUE(CreateRepositorySchema(db, dialect, &failed, &error)) << error.toStdString();
  }
  // A row with the table's required columns only.
  void InsertRequired(const QString &table, const QString &keyColumn, const QString &key)
  {
    // names, marks and values grow together, so the n-th question mark belongs to the n-th column.
    // The key column is tested first, or a text key would get the filler 'x' instead of the wanted
    // key. A failed ASSERT leaves only this helper and does not end the calling test.
    QStringList names, marks;
    QVariantList values;
    for (const kSchemaColumn &c : SchemaColumnsOf(table, dialect)) {
      if (!c.notNull)
        continue;
      const QString name = QString::fromLatin1(c.name);
      names << name;
      marks << QStringLiteral("?");
      if (name == keyColumn)
        values << key;
      else if (c.role == kColumnRole::Varchar || c.role == kColumnRole::LongText)
        values << QStringLiteral("x");
      else if (c.role == kColumnRole::Date)
        values << QStringLiteral("2024-01-01 00:00:00");
      else
        values << 0;
    }
    kAdoQuery q(&connection);
    ASSERT_TRUE(SqlOpenQuery(q, QStringLiteral("SELECT 1"))) << q.LastError().toStdString();
    q.Close();
    // Table and column names cannot be bound as parameters and are put into the text; the values
    // are bound.
    q.SetSql(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QLatin1Char(',')) +
             QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QStringLiteral(")"));
    q.SetBindValues(values);
    ASSERT_TRUE(q.ExecSQL()) << q.LastError().toStdString();
  }
  kAdoConnection connection{QStringLiteral("diagram_occfmt")};
  unsigned char dialect = 5;
};

// Follows a style through the whole path: object, SET text, row, format, completed format, second
// object. The font name holds a quote, a semicolon and two dashes, so it comes back intact only if
// the literal is quoted properly in the UPDATE.
TEST_P(OccurrenceFormatDb, SaveAndLoadRoundTrip)
{
  InsertRequired(QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), QStringLiteral("OCC-1"));
  FakeTypeStyles m;
  comTObj saved;
  saved.cSetMethodology(&m);
  saved.FSetcObjectType(10);
  saved.cColor = 0x123456;
  saved.cBorderLine = psDash;
  saved.cBorderSize = 3;
  saved.cBorderFuzzy = false;
  saved.cFontName = QStringLiteral("O'Hara Sans; --");
  saved.cFontSize = 13;
  saved.cFontItalic = true;
  kAdoQuery q(&connection);
  q.SetSql(QStringLiteral("UPDATE dbObjectOcc SET ") + NotationOccFormatUpdateSet(saved) +
           QStringLiteral(" WHERE ObjectOccID = ?"));
  q.SetBindValues({QStringLiteral("OCC-1")});
  ASSERT_TRUE(q.ExecSQL()) << q.LastError().toStdString();

  ASSERT_TRUE(SqlOpenQuery(q,
                           QStringLiteral("SELECT ") + NotationOccFormatColumns(QString()) +
                               QStringLiteral(" FROM dbObjectOcc WHERE ObjectOccID = ?"),
                           {QStringLiteral("OCC-1")}));
  kZorvObjOccFormat f;
  ASSERT_TRUE(NotationReadOccFormat(f, q));
  ASSERT_TRUE(NotationCompleteOccFormat(f, m, 10, 10));
  comTObj loaded;
  loaded.cSetMethodology(&m);
  loaded.FSetcObjectType(10);
  ASSERT_TRUE(NotationApplyOccFormat(f, loaded));
  EXPECT_EQ(loaded.cFontName, QStringLiteral("O'Hara Sans; --"));
  // Comparing the two SET texts compares all ten columns at once, in the form in which they are
  // stored.
  EXPECT_EQ(NotationOccFormatUpdateSet(loaded), NotationOccFormatUpdateSet(saved));
}

// A NULL has to overwrite what the format held before, which is why Color starts at 5. Each field
// has its own mark for missing: -1 for the colour, 255 for the line, 0 for the border size and an
// empty font name. These are the values that completion later fills in.
TEST_P(OccurrenceFormatDb, NullsReadAsMissing)
{
  kAdoQuery q(&connection);
  ASSERT_TRUE(SqlOpenQuery(q, QStringLiteral("SELECT NULL AS Color, NULL AS ColorLaneHead, NULL AS BorderLine, "
                                             "NULL AS BorderSize, NULL AS BorderColor, NULL AS BorderStyle, "
                                             "NULL AS FontName, NULL AS FontSize, NULL AS FontColor, "
                                             "NULL AS FontStyle")));
  kZorvObjOccFormat f;
  f.Color = 5;
  ASSERT_TRUE(NotationReadOccFormat(f, q));
  EXPECT_EQ(f.Color, -1);
  EXPECT_EQ(f.BorderLine, 255);
  EXPECT_EQ(f.BorderSize, 0);
  EXPECT_EQ(f.FontName, QString());
  // A row without the columns fails but keeps what it read.
  ASSERT_TRUE(SqlOpenQuery(q, QStringLiteral("SELECT 7 AS Color")));
  EXPECT_FALSE(NotationReadOccFormat(f, q));
  EXPECT_EQ(f.Color, 7);
}

// The key contains a quote, so the lookup works only if the ID is passed on correctly. Raw()
// counts ten-thousandths, so 12.5 reads as 125000. An unknown object gives 0, which a caller
// cannot tell from a stored zero.
TEST_P(OccurrenceFormatDb, ObjectCurrency)
{
  InsertRequired(QStringLiteral("dbObject"), QStringLiteral("ObjectID"), QStringLiteral("O'1"));
  kAdoQuery q(&connection);
  q.SetSql(QStringLiteral("UPDATE dbObject SET CostTotal = 12.5 WHERE ObjectID = ?"));
  q.SetBindValues({QStringLiteral("O'1")});
  ASSERT_TRUE(q.ExecSQL()) << q.LastError().toStdString();
  EXPECT_EQ(ReadObjectCurrency(q, QStringLiteral("O'1"), QStringLiteral("CostTotal")).Raw(), 125000);
  EXPECT_EQ(ReadObjectCurrency(q, QStringLiteral("nobody"), QStringLiteral("CostTotal")).Raw(), 0);
  // Names outside the table's columns never reach SQL.
  EXPECT_EQ(ReadObjectCurrency(q, QStringLiteral("O'1"), QStringLiteral("CostTotal FROM dbUser --")).Raw(), 0);
  EXPECT_EQ(ReadObjectCurrency(q, QStringLiteral("O'1"), QStringLiteral("UserPassword")).Raw(), 0);
}

// Runs each TEST_P above once per backend and uses BackendName to form the test names, so a
// failure tells which database it came from.
INSTANTIATE_TEST_SUITE_P(Backends, OccurrenceFormatDb,
                         testing::Values(repotest::Backend::Sqlite, repotest::Backend::MariaDb),
                         repotest::BackendName);
