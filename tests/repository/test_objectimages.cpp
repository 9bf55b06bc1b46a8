/*
 * Checks saving, loading and copying an object's picture in the BlobImage column, on SQLite and
 * MariaDB. The fixture opens a fresh database for each test, creates dbObject from the repository
 * schema and inserts four objects. The tests then call the image functions with the shared stream
 * and query and read the stored bytes back through a separate query. The stream decides whether a
 * picture is stored as raw bytes or as hexadecimal text.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "adoquery.h"
#include "dialectwords.h"
#include "kclassstream.h"
#include "objectimages.h"
#include "repositoryschema.h"
#include "repotestutil.h"

using repotest::Backend;

namespace {

// Used both as a row inserted by SetUp and as source and target id, to show that a quote in an id
// is plain data.
const QString kQuoted = QStringLiteral("{O'1-x}");

class ObjectImages : public testing::TestWithParam<Backend> {
 protected:
  // The order matters: the connection must be open before the table is created, and the table must
  // exist before rows go in. A MariaDB that cannot be opened skips the test, while a SQLite file
  // that cannot be opened is a failure.
  void SetUp() override
  {
    if (!repotest::OpenFresh(GetParam(), connection, QStringLiteral("objimg_") + QString::number(++counter))) {
      if (GetParam() == Backend::MariaDb)
        GTEST_SKIP() << "no test MariaDB server (run ./test.sh)";
      FAIL() << "SQLite file not opened";
    }
    const unsigned char dialect = GetParam() == Backend::Sqlite ? DialectSqlite : DialectMySql;
    Exec(*SchemaCreateTableStatement(QStringLiteral("dbObject"), dialect, {QStringLiteral("ObjectID")}), {});
    // BlobImage is not in the insert, so the objects start without a picture; {C} is later used as
    // a source that has none.
    for (const QString &id : {QStringLiteral("{A}"), QStringLiteral("{B}"), QStringLiteral("{C}"), kQuoted})
      Exec(QStringLiteral("INSERT INTO dbObject (ObjectID, GroupID, ObjectType, FlagOpen) VALUES (?, 'G', 5, 0)"), {id});
    query.SetConnection(&connection);
  }
  // Works on its own query object, so preparing data does not disturb the state of the query under
  // test.
  void Exec(const QString &sql, const QVariantList &values)
  {
    kAdoQuery q(&connection);
    q.SetSql(sql);
    q.SetBindValues(values);
    ASSERT_TRUE(q.ExecSQL()) << sql.toStdString() << q.LastError().toStdString();
  }
  // A missing row or failed read gives a non-null text, so it can't be mistaken for a NULL picture
  // in the isNull checks.
  QVariant Blob(const QString &id)
  {
    kAdoQuery q(&connection);
    q.SetSql(QStringLiteral("SELECT BlobImage FROM dbObject WHERE ObjectID = ?"));
    q.SetBindValues({id});
    return q.Open() && !q.Eof() ? q.Field(0) : QVariant(QStringLiteral("<no row>"));
  }
  // Red grows with x and green with y, up to 200 for each at pixel (4,2), so a mirrored image or
  // swapped channels would not compare equal.
  static QImage Picture()
  {
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        image.setPixel(x, y, qRgb(x * 50, y * 100, 7));
    return image;
  }
  // Static because a new fixture object is built for each test; a plain member would start at zero
  // every time and give all tests the same database name.
  static inline int counter = 0;
  kAdoConnection connection;
  kAdoQuery query;
  kClassStream stream;
};

TEST_P(ObjectImages, HexBytesAreStoredExactly)
{
  // All 256 byte values, zero included, so that a text conversion or a stop at the first zero byte
  // would show.
  QByteArray all;
  for (int i = 0; i < 256; ++i)
    all.append(char(i));
  ASSERT_TRUE(SaveObjectImageFromHex(stream, query, QStringLiteral("{A}"), kClassStream::BytesToHex(all)));
  EXPECT_EQ(Blob(QStringLiteral("{A}")).toByteArray(), all);
  // One digit or none clears the picture.
  ASSERT_TRUE(SaveObjectImageFromHex(stream, query, QStringLiteral("{A}"), QStringLiteral("7")));
  EXPECT_TRUE(Blob(QStringLiteral("{A}")).isNull());
  // Refusals: short id, no row, text that is not hexadecimal.
  EXPECT_FALSE(SaveObjectImageFromHex(stream, query, QStringLiteral("ab"), QStringLiteral("0102")));
  EXPECT_FALSE(SaveObjectImageFromHex(stream, query, QStringLiteral("{Z}"), QStringLiteral("0102")));
  EXPECT_FALSE(SaveObjectImageFromHex(stream, query, QStringLiteral("{B}"), QStringLiteral("ZZ")));
  // The refused text must not leave partial bytes behind.
  EXPECT_TRUE(Blob(QStringLiteral("{B}")).isNull());
}

TEST_P(ObjectImages, PictureSavedLoadedAndCopied)
{
  const QImage picture = Picture();
  ASSERT_TRUE(SaveObjectImage(stream, query, QStringLiteral("{A}"), picture));
  const QByteArray stored = Blob(QStringLiteral("{A}")).toByteArray();
  EXPECT_TRUE(stored.startsWith("BM"));

  // The starting image is 1 by 1, so loading has to replace its size as well as its pixels.
  QImage loaded(1, 1, QImage::Format_RGB32);
  ASSERT_TRUE(LoadObjectImage(stream, query, QStringLiteral("{A}"), loaded));
  // Image comparison also looks at the pixel format, which decoding may change, so both sides are
  // brought to RGB32 first.
  EXPECT_EQ(loaded.convertToFormat(QImage::Format_RGB32), picture);

  ASSERT_TRUE(CopyObjectImage(query, QStringLiteral("{A}"), QStringLiteral("{B}")));
  // The copy must hold the same bytes as the source, not a picture encoded again.
  EXPECT_EQ(Blob(QStringLiteral("{B}")).toByteArray(), stored);
  // From an object without a picture: the target's becomes NULL.
  ASSERT_TRUE(CopyObjectImage(query, QStringLiteral("{C}"), QStringLiteral("{B}")));
  EXPECT_TRUE(Blob(QStringLiteral("{B}")).isNull());
  EXPECT_FALSE(CopyObjectImage(query, QStringLiteral("{A}"), QStringLiteral("{Z}")));

  // A NULL picture clears the control; no row leaves it as it was.
  QImage target = picture;
  ASSERT_TRUE(LoadObjectImage(stream, query, QStringLiteral("{C}"), target));
  EXPECT_TRUE(target.isNull());
  target = picture;
  EXPECT_FALSE(LoadObjectImage(stream, query, QStringLiteral("{Z}"), target));
  EXPECT_EQ(target, picture);
  EXPECT_FALSE(LoadObjectImage(stream, query, QStringLiteral("ab"), target));
  // Bytes that are no bitmap: false, control cleared.
  ASSERT_TRUE(SaveObjectImageFromHex(stream, query, QStringLiteral("{C}"), QStringLiteral("0102030405")));
  EXPECT_FALSE(LoadObjectImage(stream, query, QStringLiteral("{C}"), target));
  EXPECT_TRUE(target.isNull());
  // Saving a null picture stores NULL.
  ASSERT_TRUE(SaveObjectImage(stream, query, QStringLiteral("{A}"), QImage()));
  EXPECT_TRUE(Blob(QStringLiteral("{A}")).isNull());
}

TEST_P(ObjectImages, HexStorageKeepsTextAndDecodesOnLoad)
{
  // A separate stream keeps the setting away from the shared one. Saving and loading use the same
  // stream, so the hexadecimal text written is also decoded.
  kClassStream hexStream;
  hexStream.StoreBlobsAsHex = true;
  ASSERT_TRUE(SaveObjectImage(hexStream, query, QStringLiteral("{A}"), Picture()));
  const QByteArray stored = Blob(QStringLiteral("{A}")).toByteArray();
  EXPECT_TRUE(stored.startsWith("424D"));  // "BM" as hexadecimal text
  QImage loaded;
  ASSERT_TRUE(LoadObjectImage(hexStream, query, QStringLiteral("{A}"), loaded));
  EXPECT_EQ(loaded.convertToFormat(QImage::Format_RGB32), Picture());
}

TEST_P(ObjectImages, IdWithAQuoteCannotChangeTheStatement)
{
  // The two rows get different bytes so that a statement reaching too many rows would show: the
  // save would leave CC in both, and the copy would put AA into {B}.
  ASSERT_TRUE(SaveObjectImageFromHex(stream, query, QStringLiteral("{A}"), QStringLiteral("AA")));
  ASSERT_TRUE(SaveObjectImageFromHex(stream, query, QStringLiteral("{B}"), QStringLiteral("BB")));
  // Would match every row if pasted into the statement.
  EXPECT_FALSE(SaveObjectImageFromHex(stream, query, QStringLiteral("x' OR '1'='1"), QStringLiteral("CC")));
  EXPECT_FALSE(CopyObjectImage(query, QStringLiteral("{A}"), QStringLiteral("x' OR 'a'='a")));
  EXPECT_EQ(Blob(QStringLiteral("{A}")).toByteArray(), QByteArray("\xAA"));
  EXPECT_EQ(Blob(QStringLiteral("{B}")).toByteArray(), QByteArray("\xBB"));
  // An id holding a quote is just an id.
  ASSERT_TRUE(SaveObjectImageFromHex(stream, query, kQuoted, QStringLiteral("0D0A00FF")));
  // The length 4 is needed: without it the array would end at the zero byte and hold only the
  // first two.
  EXPECT_EQ(Blob(kQuoted).toByteArray(), QByteArray("\r\n\0\xFF", 4));
  // Here the quoted id is the source of the copy; the save above used it as the target.
  ASSERT_TRUE(CopyObjectImage(query, kQuoted, QStringLiteral("{C}")));
  EXPECT_EQ(Blob(QStringLiteral("{C}")).toByteArray(), QByteArray("\r\n\0\xFF", 4));
}

INSTANTIATE_TEST_SUITE_P(Backends, ObjectImages, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
