// The row reader's direct reads give what its Field gives, for every kind
// of column and value each database hands over, NULLs and edges included.
#include <gtest/gtest.h>

#include <QMetaType>

#include "adorowreader.h"
#include "batchtestdb.h"

namespace {

using batchtest::CellText;
using batchtest::Db;

class AdoRowReader : public testing::TestWithParam<Db> {
 protected:
  void SetUp() override
  {
    kAdoConnectionParams p;
    if (!batchtest::FreshParams(GetParam(), QStringLiteral("zorv_rowreader"), p))
      GTEST_SKIP() << "no test MariaDB server (run ./test.sh)";
    ASSERT_TRUE(connection.Open(p, &error)) << error.toStdString();
    query.SetConnection(&connection);
  }
  bool MariaDb() const { return GetParam() == Db::MariaDb; }
  void Run(const QString &sql, const QVariantList &values = {}) { batchtest::Run(query, sql, values); }
  kAdoConnection connection;
  kAdoQuery query;
  QString error;
};

INSTANTIATE_TEST_SUITE_P(Backends, AdoRowReader, testing::Values(Db::Sqlite, Db::MariaDb), batchtest::DbName);

bool PlainInteger(int type)
{
  switch (type) {
  case QMetaType::Int:
  case QMetaType::LongLong:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::UInt:
  case QMetaType::Char:
  case QMetaType::SChar:
  case QMetaType::UChar:
  case QMetaType::ULongLong:
    return true;
  default:
    return false;
  }
}

// What each direct read must give for the value Field gives.
void ExpectSameAsField(const kAdoRowReader &reader, int column)
{
  const QVariant field = reader.Field(column);
  SCOPED_TRACE(testing::Message() << "column " << column << ", " << (field.metaType().name() ? field.metaType().name() : "invalid")
                                  << " " << CellText(field).toStdString());
  EXPECT_EQ(reader.IsNull(column), field.isNull());

  QString text = QStringLiteral("untouched");
  const bool isText = reader.TextAt(column, text);
  EXPECT_EQ(isText, field.metaType().id() == QMetaType::QString);
  if (isText) {
    EXPECT_EQ(text, field.toString());
    EXPECT_EQ(text.isNull(), field.isNull());
  } else {
    EXPECT_EQ(text, QStringLiteral("untouched"));
  }

  qint64 whole = -99;
  const bool isWhole = reader.WholeAt(column, whole);
  const bool wanted = !field.isNull() && PlainInteger(field.metaType().id()) &&
                      (field.metaType().id() != QMetaType::ULongLong ||
                       field.toULongLong() <= qulonglong(std::numeric_limits<qint64>::max()));
  EXPECT_EQ(isWhole, wanted);
  EXPECT_EQ(whole, isWhole ? field.toLongLong() : -99);

  EXPECT_EQ(reader.Text(column), field.toString());
  EXPECT_EQ(reader.Text(column).isNull(), field.toString().isNull());
  EXPECT_EQ(reader.Int(column), field.toInt());
}

// A table of the column kinds the repository holds, and values of each
// kind at their edges; on SQLite also values stored against their
// column's kind, which SQLite keeps as given.
TEST_P(AdoRowReader, DirectReadsGiveWhatFieldGives)
{
  const bool maria = MariaDb();
  const QString exact = maria ? QStringLiteral(" COLLATE utf8mb4_bin") : QStringLiteral(" COLLATE BINARY");
  Run(QStringLiteral("CREATE TABLE mistura (id INTEGER NOT NULL PRIMARY KEY, t VARCHAR(200)") + exact +
      QStringLiteral(", lt ") + (maria ? QStringLiteral("LONGTEXT") : QStringLiteral("TEXT")) + exact +
      QStringLiteral(", i INTEGER, s SMALLINT, b BIGINT, r DOUBLE, d ") +
      (maria ? QStringLiteral("DATETIME") : QStringLiteral("TIMESTAMP")) +
      QStringLiteral(", bl BLOB, ti ") + (maria ? QStringLiteral("TINYINT") : QStringLiteral("INTEGER")) +
      QStringLiteral(", u ") + (maria ? QStringLiteral("INT UNSIGNED") : QStringLiteral("INTEGER")) +
      QStringLiteral(", ub ") + (maria ? QStringLiteral("BIGINT UNSIGNED") : QStringLiteral("INTEGER")) +
      QStringLiteral(", m DECIMAL(19,4))"));
  const QVariant none;
  const struct {
    QVariantList values;  // t, lt, i, s, b, r, d, bl, ti, u, ub, m
  } rows[] = {
      {{none, none, none, none, none, none, none, none, none, none, none, none}},
      {{QString(""), QString(""), 0, 0, 0, 0.0, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), QByteArray(), 0, 0, 0,
        0}},
      {{QStringLiteral("S00012"), QString::fromUtf8("ação \xF0\x9F\x98\x80 <&>"), std::numeric_limits<int>::max(),
        short(32767), qlonglong(1) << 40, 2.5, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)),
        QByteArray("\x00\xFF", 2), 127, uint(4000000000u), qulonglong(1) << 63, QStringLiteral("12.3456")}},
      {{QStringLiteral("branco  "), QStringLiteral("x"), std::numeric_limits<int>::min(), short(-32768),
        std::numeric_limits<qlonglong>::min(), -1e300, none, QByteArray("abc"), -128, uint(2147483647u),
        qulonglong(2147483648u), QStringLiteral("-0.0001")}},
  };
  int id = 0;
  for (const auto &row : rows) {
    QVariantList values{++id};
    values += row.values;
    Run(QStringLiteral("INSERT INTO mistura VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), values);
  }
  if (!maria) {
    // SQLite keeps what it is given where the column's kind cannot take it.
    Run(QStringLiteral("INSERT INTO mistura (id, t, i, s, r, bl, u) VALUES (?, X'00FF', 'doze', 2.5, 'texto', 7, ?)"),
        {++id, 1.0e10});
    Run(QStringLiteral("INSERT INTO mistura (id, t, lt, i, b) VALUES (?, 42, 1.5, 3.75, '9')"), {++id});
  }

  kAdoRowReader reader(&connection);
  const int columns = 13;
  ASSERT_TRUE(reader.Open(QStringLiteral("SELECT * FROM mistura WHERE id > ? ORDER BY id"), {0}))
      << reader.LastError().toStdString();
  // Before the first row: nothing is current.
  EXPECT_TRUE(reader.IsNull(0));
  QString text;
  qint64 whole = 0;
  EXPECT_FALSE(reader.TextAt(1, text));
  EXPECT_FALSE(reader.WholeAt(0, whole));
  int read = 0;
  while (reader.Next()) {
    ++read;
    SCOPED_TRACE(testing::Message() << "row " << read);
    for (int column = -1; column <= columns; ++column)
      ExpectSameAsField(reader, column);
  }
  EXPECT_TRUE(reader.LastError().isEmpty()) << reader.LastError().toStdString();
  EXPECT_EQ(read, id);
  // After the last row, as before the first.
  for (int column = 0; column < columns; ++column) {
    EXPECT_TRUE(reader.IsNull(column));
    EXPECT_FALSE(reader.TextAt(column, text));
    EXPECT_FALSE(reader.WholeAt(column, whole));
  }
}

// A long description read through a CASE and through a UNION ALL comes
// through as the text it is, as the plain column does: MariaDB hands such
// computed columns over as bytes, of a BLOB kind. A binary read the same
// way stays its bytes.
TEST_P(AdoRowReader, ComputedLongTextsArriveExactly)
{
  const bool maria = MariaDb();
  const QString exact = maria ? QStringLiteral(" COLLATE utf8mb4_bin") : QString();
  // Description as the repository makes it; Notes long enough on MariaDB
  // for 70,000 characters.
  Run(QStringLiteral("CREATE TABLE dbObject (ObjectID INTEGER NOT NULL PRIMARY KEY, Name VARCHAR(250)") + exact +
      QStringLiteral(", Description TEXT(3900)") + exact + QStringLiteral(", Notes MEDIUMTEXT") + exact +
      QStringLiteral(", BlobImage ") + (maria ? QStringLiteral("LONGBLOB") : QStringLiteral("BLOB")) +
      QStringLiteral(")"));
  // 70,000 characters, no emoji's pair cut.
  const QString longText = QString::fromUtf8("ação 'é' \\ \"x\" \xF0\x9F\x98\x80 ab").repeated(3500);
  const QByteArray binary("\x00\xFF\xC3(", 4);  // not UTF-8
  const struct {
    QString name;
    QVariant description, notes;
  } rows[] = {
      {QStringLiteral("vazio"), QString(""), QString("")},
      {QStringLiteral("nulo"), QVariant(), QVariant()},
      {QString::fromUtf8("Aprovação d'O \\"), QString::fromUtf8("Descrição com 'aspas' e \\ barra"),
       QString::fromUtf8("Nota: 'ü' \\n")},
      {QStringLiteral("longo"), longText.left(3900), longText},
  };
  int id = 0;
  for (const auto &row : rows)
    Run(QStringLiteral("INSERT INTO dbObject VALUES (?, ?, ?, ?, ?)"),
        {++id, row.name, row.description, row.notes, binary});

  const auto expectText = [](const kAdoRowReader &reader, int column, const QVariant &wanted) {
    SCOPED_TRACE(testing::Message() << "column " << column);
    QString text = QStringLiteral("untouched");
    ASSERT_TRUE(reader.TextAt(column, text));
    EXPECT_EQ(text.isNull(), wanted.isNull());
    EXPECT_TRUE(text == wanted.toString()) << text.size() << " characters, " << wanted.toString().size() << " wanted";
    ExpectSameAsField(reader, column);
  };

  kAdoRowReader reader(&connection);
  ASSERT_TRUE(reader.Open(QStringLiteral("SELECT ObjectID, Description, CASE WHEN ObjectID > ? THEN Description ELSE "
                                         "Name END, CASE WHEN ObjectID > ? THEN Notes END, CASE WHEN ObjectID > ? "
                                         "THEN BlobImage END FROM dbObject ORDER BY ObjectID"),
                          {0, 0, 0}))
      << reader.LastError().toStdString();
  int read = 0;
  while (reader.Next()) {
    ASSERT_LT(read, id);
    const auto &row = rows[read++];
    SCOPED_TRACE(row.name.toStdString());
    expectText(reader, 1, row.description);
    expectText(reader, 2, row.description);
    expectText(reader, 3, row.notes);
    QString text;
    EXPECT_FALSE(reader.TextAt(4, text));
    EXPECT_EQ(reader.Field(4).toByteArray(), binary);
    ExpectSameAsField(reader, 4);
  }
  EXPECT_EQ(read, id);
  EXPECT_TRUE(reader.LastError().isEmpty()) << reader.LastError().toStdString();

  // Descriptions, then names, in one column.
  ASSERT_TRUE(reader.Open(QStringLiteral("SELECT ObjectID, Description FROM dbObject WHERE ObjectID > ? UNION ALL "
                                         "SELECT ObjectID + 100, Name FROM dbObject WHERE ObjectID > ? ORDER BY 1"),
                          {0, 0}))
      << reader.LastError().toStdString();
  read = 0;
  while (reader.Next()) {
    ASSERT_LT(read, 2 * id);
    const auto &row = rows[read % id];
    SCOPED_TRACE(row.name.toStdString());
    expectText(reader, 1, read < id ? row.description : QVariant(row.name));
    ++read;
  }
  EXPECT_EQ(read, 2 * id);
  EXPECT_TRUE(reader.LastError().isEmpty()) << reader.LastError().toStdString();
}

}  // namespace

