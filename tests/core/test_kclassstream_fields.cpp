/*
 * Checks how blobs and pictures move between a database, streams, byte texts and a label. The
 * fixture creates one table in a fresh SQLite file; Insert adds a row and OpenRow selects it,
 * leaving Picture as field 0 and Name as field 1 of the shared query. The tests then read the
 * fields through kClassStream, or bind a stream as a parameter and read the stored row back. NULL,
 * empty and damaged blobs are kept apart, because the functions treat them differently.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "adoquery.h"
#include "kclassstream.h"
#include "testsupport.h"

namespace {

QByteArray BitmapBytes()
{
  // Width and height differ, so the size checks would notice if they were exchanged.
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  image.save(&out, "BMP");
  return bytes;
}

// A table of pictures in a fresh SQLite file: (Id, Picture BLOB, Name TEXT).
class StreamFieldsTest : public testing::Test {
 protected:
  void SetUp() override
  {
    QString path;
    {
      // The setup connection lives only in this scope, because its handle must be gone before
      // removeDatabase is called.
      QSqlDatabase db = zorvtest::OpenFreshSqliteFile(QStringLiteral("stream-setup"), &path);
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("stream-setup"));
    kAdoConnectionParams p;
    p.Driver = QStringLiteral("QSQLITE");
    p.DatabaseName = path;
    ASSERT_TRUE(connection.Open(p));
    query.SetConnection(&connection);
    query.SetSql(QStringLiteral("CREATE TABLE Pictures (Id INTEGER, Picture BLOB, Name TEXT)"));
    ASSERT_TRUE(query.ExecSQL());
  }

  // The ASSERT leaves only this helper, so the calling test goes on after a failed insert.
  void Insert(int id, const QVariant &picture, const QString &name = QStringLiteral("n"))
  {
    query.SetSql(QStringLiteral("INSERT INTO Pictures (Id, Picture, Name) VALUES (?, ?, ?)"));
    query.SetBindValues({id, picture, name});
    ASSERT_TRUE(query.ExecSQL()) << query.LastError().toStdString();
  }

  void OpenRow(int id)
  {
    // Replaces the SQL and the result of the shared query, so fields of an earlier row cannot be
    // read after this call.
    query.SetSql(QStringLiteral("SELECT Picture, Name FROM Pictures WHERE Id = ?"));
    query.SetBindValues({id});
    ASSERT_TRUE(query.Open());
    ASSERT_FALSE(query.Eof());
  }

  // Declared before the query, so it outlives the query that points to it.
  kAdoConnection connection;
  kAdoQuery query;
  kClassStream stream;
};

TEST_F(StreamFieldsTest, BlobFieldsIntoStreamsAndTexts)
{
  const QByteArray bytes("\x00\x01\xFFzz\x00", 6);
  Insert(1, bytes);
  Insert(2, QByteArray("", 0));
  // A null variant that still has the byte array type, which is stored as NULL and not as an empty
  // blob.
  Insert(3, QVariant(QMetaType::fromType<QByteArray>()));
  OpenRow(1);
  QBuffer buffer;
  ASSERT_TRUE(stream.FieldToStream(query, 0, buffer));
  EXPECT_EQ(buffer.data(), bytes);
  QByteArray text("old");
  ASSERT_TRUE(stream.FieldToText(query, 0, text));
  EXPECT_EQ(text, bytes);
  // A text field is no blob.
  text = "old";
  // A refusal leaves the old text in place. Index 7 below is past the two selected fields.
  EXPECT_FALSE(stream.FieldToText(query, 1, text));
  EXPECT_EQ(text, QByteArray("old"));
  EXPECT_FALSE(stream.FieldToText(query, 7, text));

  for (int id : {2, 3}) {
    SCOPED_TRACE(id);
    OpenRow(id);
    QBuffer untouched;
    // For an empty or NULL blob FieldToStream succeeds without touching the stream, while
    // FieldToText succeeds and clears its target. A caller that reuses a stream must empty it
    // first.
    untouched.setData("keep");
    EXPECT_TRUE(stream.FieldToStream(query, 0, untouched));
    EXPECT_EQ(untouched.data(), QByteArray("keep"));
    text = "old";
    EXPECT_TRUE(stream.FieldToText(query, 0, text));
    EXPECT_TRUE(text.isEmpty());
  }
}

TEST_F(StreamFieldsTest, BlobsStoredAsHexAreDecoded)
{
  Insert(1, QByteArray("616263"));
  // G is no hexadecimal digit, so this row can be stored but not decoded.
  Insert(2, QByteArray("61G2"));
  kClassStream hex;
  hex.StoreBlobsAsHex = true;
  QByteArray text;
  OpenRow(1);
  ASSERT_TRUE(hex.FieldToText(query, 0, text));
  EXPECT_EQ(text, QByteArray("abc"));
  OpenRow(2);
  EXPECT_FALSE(hex.FieldToText(query, 0, text));
}

TEST_F(StreamFieldsTest, PicturesFromFields)
{
  Insert(1, BitmapBytes());
  Insert(2, QByteArray("not a bitmap"));
  Insert(3, QVariant(QMetaType::fromType<QByteArray>()));
  Insert(4, QByteArray("", 0));
  // A QLabel needs a running QApplication, which the test program must create before this point.
  QLabel picture;

  OpenRow(1);
  ASSERT_TRUE(stream.LoadImageFromField(query, QStringLiteral("Picture"), &picture));
  EXPECT_EQ(picture.pixmap().size(), QSize(3, 2));
  // An unknown column name is refused and the label keeps the picture loaded before.
  EXPECT_FALSE(stream.LoadImageFromField(query, QStringLiteral("Nothing"), &picture));
  EXPECT_EQ(picture.pixmap().size(), QSize(3, 2));

  // NULL: the control keeps its picture.
  OpenRow(3);
  EXPECT_FALSE(stream.LoadImageFromField(query, QStringLiteral("Picture"), &picture));
  EXPECT_FALSE(picture.pixmap().isNull());
  // Null or empty blob through FieldToImage: cleared, true.
  EXPECT_TRUE(stream.FieldToImage(query, 0, &picture));
  EXPECT_TRUE(picture.pixmap().isNull());

  OpenRow(1);
  // The picture is loaded again each time, since the clearing that follows could not be seen on an
  // empty label.
  ASSERT_TRUE(stream.FieldToImage(query, 0, &picture));
  OpenRow(4);
  EXPECT_TRUE(stream.FieldToImage(query, 0, &picture));
  EXPECT_TRUE(picture.pixmap().isNull());

  OpenRow(1);
  ASSERT_TRUE(stream.FieldToImage(query, 0, &picture));
  OpenRow(2);
  // Data that is no picture clears the label as an empty blob does, and only the result false
  // tells them apart.
  EXPECT_FALSE(stream.FieldToImage(query, 0, &picture));
  EXPECT_TRUE(picture.pixmap().isNull());
}

TEST_F(StreamFieldsTest, StreamsIntoBlobParameters)
{
  Insert(1, QVariant(QMetaType::fromType<QByteArray>()));
  const QByteArray bytes("\x00\x80\xFF", 3);
  QBuffer buffer;
  ASSERT_TRUE(kClassStream::TextToStream(buffer, bytes));
  query.SetSql(QStringLiteral("UPDATE Pictures SET Picture=:Vask313Image WHERE Id = 1"));
  EXPECT_FALSE(stream.SetBlobParameter(query, QStringLiteral("Other"), buffer));
  // The whole name must match: Vask313 is only the beginning of the parameter in the statement.
  EXPECT_FALSE(stream.SetBlobParameter(query, QStringLiteral("Vask313"), buffer));
  // TextToStream left the position at the end, so binding must take the complete contents; the row
  // read back below would otherwise lack the three bytes.
  ASSERT_TRUE(stream.SetBlobParameter(query, QStringLiteral("Vask313Image"), buffer));
  ASSERT_TRUE(query.ExecSQL()) << query.LastError().toStdString();
  EXPECT_EQ(query.RowsAffected(), 1);
  OpenRow(1);
  QByteArray text;
  ASSERT_TRUE(stream.FieldToText(query, 0, text));
  EXPECT_EQ(text, bytes);

  // An empty stream stores an empty blob, not NULL.
  QBuffer empty;
  query.SetSql(QStringLiteral("UPDATE Pictures SET Picture = :myFieldBlob WHERE Id = 1"));
  // The name is accepted with its colon as well as without it.
  ASSERT_TRUE(stream.SetBlobParameter(query, QStringLiteral(":myFieldBlob"), empty));
  ASSERT_TRUE(query.ExecSQL());
  // The row held three bytes before, so a count of 1 shows both that the update took place and
  // that it stored an empty value other than NULL.
  query.SetSql(QStringLiteral("SELECT COUNT(*) FROM Pictures WHERE Picture IS NOT NULL AND length(Picture) = 0"));
  ASSERT_TRUE(query.Open());
  EXPECT_EQ(query.Field(0).toInt(), 1);
}

}  // namespace
