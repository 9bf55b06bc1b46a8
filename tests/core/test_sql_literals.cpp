/*
 * Checks the text that the convert functions put into SQL: literals for dates, texts, integers and
 * amounts, and the SET list built by SqlAppendChangedField. The first tests compare the produced
 * strings character by character, switching the program locale where a decimal comma or native
 * digits could leak in. The SET list tests follow one string through successive calls, including
 * calls that throw and must leave it as it was. The round trip fixture then writes such literals
 * into a real table, once on SQLite and once on MariaDB, and reads the values back.
 */
#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include "scoped_locale_clock.h"
#include "testsupport.h"
#include "zodov_constants.h"
#include "zodov_functions_convert.h"

namespace {

// One character long and holding U+0000, so it is neither null nor empty. It is built from a QChar
// so that the length doesn't depend on a terminator.
QString Nul() { return QString(QChar(u'\0')); }

}  // namespace

TEST(SqlDateLiterals, FixedFormsWhateverTheLocale)
{
  const QDateTime t(QDate(2024, 3, 15), QTime(14, 5, 9));
  // Brazil brings a decimal comma and day-first dates, and Egyptian Arabic its own digits. A
  // formatter that followed the program locale would fail on at least one of them.
  for (const QLocale &l : {BrazilLocale(), QLocale::c(), QLocale(QLocale::Arabic, QLocale::Egypt)}) {
    ScopedProgramLocale locale(l);
    EXPECT_EQ(SqlFormatDateTime(t), QStringLiteral("'2024-03-15 14:05:09'"));
    // The time of day is dropped but the field keeps its full width, so 14:05:09 becomes 00:00:00.
    EXPECT_EQ(SqlFormatDate(t), QStringLiteral("'2024-03-15 00:00:00'"));
    EXPECT_EQ(SqlFormatAccessDate(t), QStringLiteral("CVDATE('2024-03-15 00:00:00')"));
  }
  // An invalid date gives the bare word NULL, without quotes and without the CVDATE wrapper.
  EXPECT_EQ(SqlFormatDateTime(QDateTime()), QStringLiteral("NULL"));
  EXPECT_EQ(SqlFormatDate(QDateTime()), QStringLiteral("NULL"));
  EXPECT_EQ(SqlFormatAccessDate(QDateTime()), QStringLiteral("NULL"));
}

TEST(SqlTextLiterals, CleanedQuotedOrNull)
{
  struct Case { QString text; QString literal; };
  // Quotes are removed, not doubled, and runs of blanks or tabs shrink to one blank, while line
  // breaks and backslashes stay. Trimming comes before the quotes go: in ' "' the outer characters
  // are quotes, so nothing is trimmed, and the blank between them survives as ' '. A null text
  // gives NULL, but a text that cleaning empties gives ''. One U+0000 anywhere turns the whole
  // result into NULL.
  const Case cases[] = {
      {QString(), QStringLiteral("NULL")},
      {QStringLiteral("Main process"), QStringLiteral("'Main process'")},
      {QStringLiteral("Rock'n roll"), QStringLiteral("'Rockn roll'")},
      {QStringLiteral("say \"hi\""), QStringLiteral("'say hi'")},
      {QStringLiteral("'''"), QStringLiteral("''")},
      {QStringLiteral("   "), QStringLiteral("''")},
      {QStringLiteral("' \"'"), QStringLiteral("' '")},
      {QStringLiteral("  a    b  "), QStringLiteral("'a b'")},
      {QStringLiteral("a\tb"), QStringLiteral("'a b'")},
      {QStringLiteral("C:\\dir\\"), QStringLiteral("'C:\\dir\\'")},
      {QStringLiteral("x\\"), QStringLiteral("'x\\'")},
      {QStringLiteral("one\r\ntwo\nthree"), QStringLiteral("'one\r\ntwo\nthree'")},
      {QStringLiteral("50% off; -- gone"), QStringLiteral("'50% off; -- gone'")},
      {UnsetText, QStringLiteral("'xxZORVxx'")},
      {QStringLiteral("a") + Nul() + QStringLiteral("b"), QStringLiteral("NULL")},
      {Nul(), QStringLiteral("NULL")},
      {QStringLiteral("x"), QStringLiteral("'x'")},
      {QString(QChar(0xD800)), QStringLiteral("'") + QChar(0xD800) + QStringLiteral("'")},
  };
  for (const Case &c : cases)
    EXPECT_EQ(SqlQuoteTextOrNull(c.text), c.literal) << c.text.toStdString();
}

TEST(SqlTextLiterals, LongTextsStayWhole)
{
  // 1 << 20 is 1,048,576 characters. The two added to the expected size are the enclosing quotes.
  const QString big(1 << 20, u'a');
  EXPECT_EQ(SqlQuoteTextOrNull(big).size(), (1 << 20) + 2);
}

TEST(SqlNumberLiterals, IntegersAndAmounts)
{
  EXPECT_EQ(SqlFormatInteger(-17), QStringLiteral("-17"));
  EXPECT_EQ(SqlFormatInteger(0), QStringLiteral("0"));
  EXPECT_EQ(SqlFormatInteger(std::numeric_limits<int>::min()), QStringLiteral("-2147483648"));
  for (const QLocale &l : {BrazilLocale(), QLocale::c()}) {
    ScopedProgramLocale locale(l);
    // The raw value counts ten-thousandths: 12345000 / 10000 is 1234.5. Trailing zeros are
    // dropped, and so is the point when no fraction remains, as in 70000 giving 7.
    EXPECT_EQ(SqlFormatCurrency(Currency::FromRaw(12345000)), QStringLiteral("1234.5"));
    EXPECT_EQ(SqlFormatCurrency(Currency::FromRaw(-2500)), QStringLiteral("-0.25"));
    EXPECT_EQ(SqlFormatCurrency(Currency::FromRaw(70000)), QStringLiteral("7"));
    EXPECT_EQ(SqlFormatCurrency(Currency::FromRaw(1)), QStringLiteral("0.0001"));
    EXPECT_EQ(SqlFormatCurrency(Currency::FromRaw(12345678912345678)), QStringLiteral("1234567891234.5678"));
    // The smallest 64-bit value has no positive counterpart in that type, so a formatter that
    // simply negates it before taking the digits would overflow.
    EXPECT_EQ(SqlFormatCurrency(Currency::FromRaw(std::numeric_limits<std::int64_t>::min())),
              QStringLiteral("-922337203685477.5808"));
  }
}

TEST(SqlChangedFields, BuildsTheSetListOfAnUpdate)
{
  ScopedProgramLocale locale(BrazilLocale());
  QString set;
  // The old text comes before the typed one, then the numeric flag and the flag that makes an
  // empty entry a value instead of NULL. The result tells whether anything was appended.
  EXPECT_TRUE(SqlAppendChangedField(set, QStringLiteral("Identifier"), QStringLiteral("A"), QStringLiteral("B"), false, false));
  EXPECT_EQ(set, QStringLiteral("Identifier='B'"));
  // The list is no longer empty, so a comma and a blank go in front. A numeric field is written
  // without quotes.
  EXPECT_TRUE(SqlAppendChangedField(set, QStringLiteral("FreeValue01"), QStringLiteral("1"), QStringLiteral("2"), true, false));
  EXPECT_EQ(set, QStringLiteral("Identifier='B', FreeValue01=2"));
}

TEST(SqlChangedFields, CasesOfChangeAndEmptiness)
{
  struct Case {
    const char *old; const char *typed; bool numeric; bool emptyAsValue;
    bool appended; const char *set;
  };
  // Both sides are compared after conversion, so "1.50" equals "1,5", and "Rock'n roll" equals the
  // stored "Rockn roll" once its quote is gone. With emptyAsValue an emptied field becomes 0 or
  // '', otherwise NULL; an old "0" emptied that way is no change. This test sets no locale itself,
  // so the comma cases count on the program locale already in force.
  const Case cases[] = {
      {"1.50", "1,5", true, false, false, ""},           // same amount
      {"3", "", true, true, true, "F=0"},
      {"0", "", true, true, false, ""},                  // already 0
      {"3", "", true, false, true, "F=NULL"},
      {"", "", true, true, false, ""},
      {"", "2,5", true, false, true, "F=2.5"},           // written from the amount, never pasted
      {"", "2.5", true, false, true, "F=2.5"},
      {"1", "-0,25", true, false, true, "F=-0.25"},
      {"x", "", false, true, true, "F=''"},
      {"x", "", false, false, true, "F=NULL"},
      {"", "", false, false, false, ""},
      {"a", "A", false, false, true, "F='A'"},           // letter case counts
      {"Rockn roll", "Rock'n roll", false, false, false, ""},
      {"old", " O'Brien\\ ", false, false, true, "F='OBrien\\'"},
      {"old", "''", false, true, true, "F=''"},          // only quotes: an empty text literal
  };
  for (const Case &c : cases) {
    QString set;
    const bool appended = SqlAppendChangedField(set, QStringLiteral("F"), QString::fromUtf8(c.old),
                                                QString::fromUtf8(c.typed), c.numeric, c.emptyAsValue);
    EXPECT_EQ(appended, c.appended) << c.old << " -> " << c.typed;
    EXPECT_EQ(set, QString::fromUtf8(c.set)) << c.old << " -> " << c.typed;
  }
}

TEST(SqlChangedFields, RefusesWhatCannotBeWrittenSafely)
{
  ScopedProgramLocale locale(BrazilLocale());
  // The list starts filled so that the last check can show that none of the throwing calls touched
  // it.
  QString set = QStringLiteral("A=1");
  // Typed text that is not a number never reaches the SET list.
  EXPECT_THROW(SqlAppendChangedField(set, QStringLiteral("F"), QString(), QStringLiteral("1, (SELECT 1)"), true, false), ConversionError);
  EXPECT_THROW(SqlAppendChangedField(set, QStringLiteral("F"), QStringLiteral("1"), QStringLiteral("abc"), true, false), ConversionError);
  // The old value is parsed too, so a bad stored text throws even when the typed one is a number.
  EXPECT_THROW(SqlAppendChangedField(set, QStringLiteral("F"), QStringLiteral("abc"), QStringLiteral("1"), true, false), ConversionError);
  // A thousands separator is refused, not skipped, although Brazilian numbers are commonly written
  // that way.
  EXPECT_THROW(SqlAppendChangedField(set, QStringLiteral("F"), QString(), QStringLiteral("1.234,5"), true, false), ConversionError);
  // Here U+0000 raises an error, whereas SqlQuoteTextOrNull answers NULL for it. Silently storing
  // NULL would lose what was typed.
  EXPECT_THROW(SqlAppendChangedField(set, QStringLiteral("F"), QString(), QStringLiteral("a") + Nul(), false, false), ConversionError);
  // The field name goes into the statement unquoted, so a name carrying an assignment of its own
  // is rejected, with a different exception type from bad values.
  EXPECT_THROW(SqlAppendChangedField(set, QStringLiteral("F=1, G"), QString(), QStringLiteral("a"), false, false), std::invalid_argument);
  EXPECT_EQ(set, QStringLiteral("A=1"));
}

TEST(SqlChangedFields, DecimalPointLocaleReadsPointsOnly)
{
  ScopedProgramLocale locale(QLocale::c());
  QString set;
  EXPECT_FALSE(SqlAppendChangedField(set, QStringLiteral("F"), QStringLiteral("1.50"), QStringLiteral("1.5"), true, false));
  // With a decimal point locale the comma throws; it is not taken as a separator that would turn
  // 1,5 into 15.
  EXPECT_THROW(SqlAppendChangedField(set, QStringLiteral("F"), QStringLiteral("1.50"), QStringLiteral("1,5"), true, false), ConversionError);
  EXPECT_TRUE(set.isEmpty());
}

// What the literals store comes back exactly (after the cleaning of typed names).
class SqlLiteralRoundTrip : public ::testing::Test {
 protected:
  void RoundTrip(QSqlDatabase db)
  {
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE lit (id INTEGER, txt VARCHAR(200), amount DECIMAL(19,4), stamp VARCHAR(19))")))
        << q.lastError().text().toStdString();
    // A literal such as 'x\' keeps its backslash single. On MariaDB this needs a session where a
    // backslash doesn't escape, or the closing quote would be swallowed and the INSERT would fail.
    const QString texts[] = {QStringLiteral("x\\"), QStringLiteral("a\\'b"), QStringLiteral("line\r\nbreak"),
                             QStringLiteral("50% -- ; drop"), UnsetText, QStringLiteral("Ação é ça")};
    int id = 0;
    for (const QString &t : texts) {
      ++id;
      const QString sql = QStringLiteral("INSERT INTO lit (id, txt, amount, stamp) VALUES (") + SqlFormatInteger(id) +
                          u',' + SqlQuoteTextOrNull(t) + u',' + SqlFormatCurrency(Currency::FromRaw(-12345)) +
                          u',' + SqlFormatDateTime(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9))) + u')';
      ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << " " << q.lastError().text().toStdString();
    }
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT id, txt, amount, stamp FROM lit ORDER BY id")));
    id = 0;
    while (q.next()) {
      // Removing apostrophes is the one cleaning step that changes these texts. The index is used
      // before the increment, so row id 1 is compared with texts[0].
      const QString expected = QString(texts[id]).remove(u'\'');
      ++id;
      EXPECT_EQ(q.value(1).toString(), expected);
      EXPECT_DOUBLE_EQ(q.value(2).toDouble(), -1.2345);
      EXPECT_EQ(q.value(3).toString(), QStringLiteral("2024-03-15 14:05:09"));
    }
    // Proves that all six rows came back. The counter then carries on, so the exact texts get ids
    // from 7 and don't collide.
    EXPECT_EQ(id, 6);

    // The exact literal keeps quotes, backslashes and blank runs as given.
    const QString exact[] = {QStringLiteral("O'Hara"), QStringLiteral("a\\'b\\"), QStringLiteral("  two  blanks "),
                             QStringLiteral("''"), QStringLiteral("it's -- ; %")};
    for (const QString &t : exact) {
      ++id;
      const QString sql = QStringLiteral("INSERT INTO lit (id, txt) VALUES (") + SqlFormatInteger(id) + u',' +
                          SqlQuoteTextExact(t) + u')';
      ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << " " << q.lastError().text().toStdString();
      ASSERT_TRUE(q.exec(QStringLiteral("SELECT txt FROM lit WHERE id = ") + SqlFormatInteger(id)));
      ASSERT_TRUE(q.next());
      EXPECT_EQ(q.value(0).toString(), t);
    }
  }
};

TEST(SqlTextLiterals, ExactLiteralDoublesQuotesOnly)
{
  struct Case { QString text; QString literal; };
  // Unlike SqlQuoteTextOrNull, this form keeps blanks as they are, doubles the apostrophe and
  // writes a null text as ''. U+0000 still gives NULL.
  const Case cases[] = {
      {QStringLiteral("O'Hara"), QStringLiteral("'O''Hara'")},
      {QStringLiteral("a\\b"), QStringLiteral("'a\\b'")},
      {QString(), QStringLiteral("''")},
      {QStringLiteral(" x  y "), QStringLiteral("' x  y '")},
      {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), QStringLiteral("NULL")},
  };
  for (const Case &c : cases)
    EXPECT_EQ(SqlQuoteTextExact(c.text), c.literal) << c.text.toStdString();
}

TEST_F(SqlLiteralRoundTrip, OnSqlite)
{
  QSqlDatabase db = zorvtest::OpenFreshSqliteFile(QStringLiteral("convert_literals_sqlite"));
  ASSERT_TRUE(db.isOpen());
  RoundTrip(db);
}

TEST_F(SqlLiteralRoundTrip, OnMariaDb)
{
  // The skip leaves the test before any connection is tried, so a machine without the server
  // doesn't report a failure.
  if (!zorvtest::TestMariaDb())
    GTEST_SKIP() << "no MariaDB test server";
  QSqlDatabase db = zorvtest::OpenFreshMariaDbSchema(QStringLiteral("convert_literals_maria"), QStringLiteral("zorv_convert_literals"));
  ASSERT_TRUE(db.isOpen());
  RoundTrip(db);
}
