// Texts whose first character is U+FEFF or U+FFFE (text pasted from a file
// with a byte-order mark) stored, read back and found exactly, on both
// databases: bound by position or by name, in a kept statement, many rows
// at a time, and pasted as literals; read by the query and the row reader.
#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "adobatchinsert.h"
#include "adoquery.h"
#include "adorowreader.h"
#include "adotransaction.h"
#include "batchtestdb.h"

namespace {

using batchtest::Db;

const QChar kMark(0xFEFF);
const QChar kSwapped(0xFFFE);

// The texts of the cases and a neighbour each must never be taken for.
const QStringList &MarkedTexts()
{
  static const QStringList texts{QString(kMark) + QStringLiteral("AB"),
                                 QString(kSwapped) + QStringLiteral("AB"),
                                 QString(kMark),
                                 QStringLiteral("A") + kMark,
                                 QString(kMark) + kMark + QStringLiteral("AB"),
                                 QString(kSwapped),
                                 QString(kMark) + QStringLiteral(".AB")};
  return texts;
}

class AdoExactTexts : public testing::TestWithParam<Db> {
 protected:
  void SetUp() override
  {
    kAdoConnectionParams p;
    if (!batchtest::FreshParams(GetParam(), QStringLiteral("zorv_exacttexts"), p))
      GTEST_SKIP() << "no test MariaDB server (run ./test.sh)";
    ASSERT_TRUE(connection.Open(p, &error)) << error.toStdString();
    query.SetConnection(&connection);
    const QString exact = MariaDb() ? QStringLiteral(" COLLATE utf8mb4_bin") : QStringLiteral(" COLLATE BINARY");
    Run(QStringLiteral("CREATE TABLE exato (id VARCHAR(40)") + exact +
        QStringLiteral(" NOT NULL PRIMARY KEY, txt VARCHAR(200)") + exact + QStringLiteral(")"));
  }
  bool MariaDb() const { return GetParam() == Db::MariaDb; }
  void Run(const QString &sql, const QVariantList &values = {}) { batchtest::Run(query, sql, values); }
  // The ids of the rows a SELECT of ids finds, in order.
  QStringList Ids()
  {
    QStringList ids;
    EXPECT_TRUE(query.Open()) << query.SqlText().toStdString() << ": " << query.LastError().toStdString();
    for (; !query.Eof(); query.Next())
      ids << query.Field(0).toString();
    query.Close();
    return ids;
  }
  static QString Literal(const QString &text) { return u'\'' + text + u'\''; }
  static QString Hex(const QString &text) { return QString::fromLatin1(text.toUtf8().toHex().toUpper()); }
  // A list as lines, the characters of texts as their UTF-8 bytes in hex.
  static std::string Lines(const QStringList &list) { return list.join(u'\n').toStdString(); }
  kAdoConnection connection;
  kAdoQuery query;
  QString error;
};

INSTANTIATE_TEST_SUITE_P(Backends, AdoExactTexts, testing::Values(Db::Sqlite, Db::MariaDb), batchtest::DbName);

TEST_P(AdoExactTexts, TextsBeginningWithAByteOrderMarkAreStoredReadAndFoundExactly)
{
  const QStringList &texts = MarkedTexts();
  // Each text stored five ways, its row ids "<case>-<way>"; beside each,
  // in the same kept statement, the text without its marks.
  QMap<QString, QString> stored;
  for (qsizetype k = 0; k < texts.size(); ++k) {
    const QString t = texts[k];
    const QString id = QString::number(k) + u'-';
    Run(QStringLiteral("INSERT INTO exato (id, txt) VALUES (?, ?)"), {QString(id + u'p'), t});
    query.SetSql(QStringLiteral("INSERT INTO exato (txt, id) VALUES (:txt, :id)"));
    query.BindValue(QStringLiteral(":id"), QString(id + u'n'));
    query.BindValue(QStringLiteral(":txt"), t);
    ASSERT_TRUE(query.ExecSQL()) << query.LastError().toStdString();
    Run(QStringLiteral("INSERT INTO exato (id, txt) VALUES (") + Literal(QString(id + u'l')) + QStringLiteral(", ") +
        Literal(t) + u')');
    for (const QString &way : {QStringLiteral("p"), QStringLiteral("n"), QStringLiteral("l")})
      stored.insert(id + way, t);
  }
  {
    kAdoTransaction transaction(connection.Database());
    kAdoBatchInsert batch(query, QStringLiteral("exato"), {QStringLiteral("id"), QStringLiteral("txt")});
    for (qsizetype k = 0; k < texts.size(); ++k) {
      const QString id = QString::number(k) + u'-';
      QString bare = texts[k];
      bare.remove(kMark).remove(kSwapped);
      Run(QStringLiteral("INSERT INTO exato (id, txt) VALUES (?, ?)"), {QString(id + u'x'), bare});
      Run(QStringLiteral("INSERT INTO exato (id, txt) VALUES (?, ?)"), {QString(id + u't'), texts[k]});
      ASSERT_TRUE(batch.Add({QString(id + u'b'), texts[k]}));
      ASSERT_TRUE(batch.Add({QString(id + u'c'), bare}));
      stored.insert(QString(id + u'x'), bare);
      stored.insert(QString(id + u't'), texts[k]);
      stored.insert(QString(id + u'b'), texts[k]);
      stored.insert(QString(id + u'c'), bare);
    }
    ASSERT_TRUE(batch.Flush()) << batch.LastError().toStdString();
    ASSERT_TRUE(transaction.Commit()) << transaction.LastError().toStdString();
  }

  // Read back by the query and the row reader: the same characters, the
  // same bytes, texts. SQLite hands every U+FFFE or U+FFFF it holds over
  // as U+FFFD (its own UTF-16 reading), the bytes it holds being exact.
  QStringList expected;
  for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
    QString read = it.value();
    if (!MariaDb())
      read.replace(kSwapped, QChar::ReplacementCharacter);
    expected << it.key() + u'|' + read + u'|' + Hex(it.value());
  }
  const QString all = QStringLiteral("SELECT id, txt, HEX(txt) FROM exato ORDER BY id");
  QStringList byQuery;
  query.SetSql(all);
  ASSERT_TRUE(query.Open()) << query.LastError().toStdString();
  for (; !query.Eof(); query.Next())
    byQuery << query.Field(0).toString() + u'|' + query.Field(1).toString() + u'|' + query.Field(2).toString();
  query.Close();
  EXPECT_EQ(Lines(byQuery), Lines(expected));
  kAdoRowReader reader(&connection);
  ASSERT_TRUE(reader.Open(all, {})) << reader.LastError().toStdString();
  QStringList byReader;
  while (reader.Next())
    byReader << reader.Text(0) + u'|' + reader.Text(1) + u'|' + reader.Text(2);
  EXPECT_EQ(Lines(byReader), Lines(expected));
  if (!MariaDb()) {
    query.SetSql(QStringLiteral("SELECT id FROM exato WHERE typeof(txt) <> 'text' ORDER BY id"));
    EXPECT_EQ(Lines(Ids()), "");
  }

  // Found by equality with the text bound, by name, as a literal, and
  // through the row reader: each finds its own rows only. A "?" in a
  // literal before the value is no placeholder.
  for (const QString &t : texts) {
    SCOPED_TRACE(Hex(t).toStdString());
    QStringList own;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
      if (it.value() == t)
        own << it.key();
    const QString where = QStringLiteral("SELECT id FROM exato WHERE id <> 'a?b' AND txt = ");
    query.SetSql(where + QStringLiteral("? ORDER BY id"));
    query.AddBindValue(t);
    EXPECT_EQ(Lines(Ids()), Lines(own));
    query.SetSql(where + QStringLiteral(":v AND id <> ':v' ORDER BY id"));
    query.BindValue(QStringLiteral(":v"), t);
    EXPECT_EQ(Lines(Ids()), Lines(own));
    query.SetSql(where + Literal(t) + QStringLiteral(" ORDER BY id"));
    EXPECT_EQ(Lines(Ids()), Lines(own));
    query.SetSql(where + QStringLiteral("? AND txt = ") + Literal(t) + QStringLiteral(" AND txt IN (?, ?) ORDER BY id"));
    query.SetBindValues({t, QStringLiteral("AB"), t});
    EXPECT_EQ(Lines(Ids()), Lines(own));
    kAdoRowReader found(&connection);
    ASSERT_TRUE(found.Open(where + QStringLiteral("? ORDER BY id"), {t})) << found.LastError().toStdString();
    QStringList ids;
    while (found.Next())
      ids << found.Text(0);
    EXPECT_EQ(Lines(ids), Lines(own));
  }
}

}  // namespace

namespace {

// The one decoding of UTF-8 bytes that hold a text: every leading U+FEFF is
// the text's, in the lenient form and in the one that refuses bytes that
// are no UTF-8.
TEST(AdoTextFromUtf8, KeepsEveryLeadingMarkAndRefusesWhatIsNoUtf8)
{
  struct Case {
    QByteArray bytes;
    bool valid;
    QString text;
  };
  const Case cases[] = {
      {QByteArray("\xEF\xBB\xBF" "AB"), true, QString(kMark) + QStringLiteral("AB")},
      {QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "\"Sol\""), true, QString(kMark) + kMark + QStringLiteral("\"Sol\"")},
      {QByteArray("\xEF\xBB\xBF"), true, QString(kMark)},
      {QByteArray("A\xEF\xBB\xBF"), true, QStringLiteral("A") + kMark},
      {QByteArray("\xEF\xBF\xBE" "AB"), true, QString(kSwapped) + QStringLiteral("AB")},
      {QByteArray("\xC3\xA7\xC3\xA3o"), true, QString::fromUtf8("ção")},
      {QByteArray(""), true, QStringLiteral("")},
      {QByteArray("\xEF\xBB"), false, QString()},
      {QByteArray("\xEF\xBB\xBF\xFF"), false, QString()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bytes.toHex().toStdString());
    QString text;
    EXPECT_EQ(AdoTextFromUtf8(c.bytes, text), c.valid);
    if (!c.valid)
      continue;
    EXPECT_EQ(text, c.text);
    EXPECT_FALSE(text.isNull());
    EXPECT_EQ(AdoTextFromUtf8(c.bytes), c.text);
  }
}

}  // namespace
