/*
 * Keeps the picture of an object in the BlobImage column of dbObject, as raw bytes or as their hex
 * text. The stream's StoreBlobsAsHex decides which, and it has to be the same for saving and
 * loading. Both save routes turn their input into bytes and meet in StoreBytes, or in StoreNull
 * when there is no picture; loading takes the reverse path. Copying moves the stored content as it
 * is and therefore needs no stream.
 */
#include "objectimages.h"

#include <QBuffer>
#include <QImage>

#include "adoquery.h"
#include "kclassstream.h"

namespace {

// An id that matches no object changes 0 rows and is answered with false, so an update that hit
// nothing is not taken for a success.
bool ExecOneRow(kAdoQuery &query, const QString &sql, const QList<QPair<QString, QVariant>> &values)
{
  query.SetSql(sql);
  for (const auto &v : values)
    query.BindValue(v.first, v.second);
  return query.ExecSQL() && query.RowsAffected() == 1;
}

bool StoreBytes(const kClassStream &stream, kAdoQuery &query, const QString &objectId, QByteArray bytes)
{
  if (stream.StoreBlobsAsHex)
    bytes = kClassStream::BytesToHex(bytes).toLatin1();
  return ExecOneRow(query,
                    QStringLiteral("UPDATE dbObject") + QStringLiteral(" SET BlobImage=:") +
                        QStringLiteral("Vask313Image") + QStringLiteral(" WHERE ObjectID=:ObjectID"),
                    {{QStringLiteral(":Vask313Image"), bytes}, {QStringLiteral(":ObjectID"), objectId}});
}

bool StoreNull(kAdoQuery &query, const QString &objectId)
{
  return ExecOneRow(query,
                    QStringLiteral("UPDATE dbObject") + QStringLiteral(" SET BlobImage=NULL") +
                        QStringLiteral(" WHERE ObjectID=:ObjectID"),
                    {{QStringLiteral(":ObjectID"), objectId}});
}

}  // namespace

bool SaveObjectImageFromHex(const kClassStream &stream, kAdoQuery &query, const QString &objectId,
                            const QString &hex)
{
  if (objectId.size() < 3)
    return false;
  // One byte takes two hex digits, so a shorter text holds no picture and clears the column.
  if (hex.size() < 2)
    return StoreNull(query, objectId);
  bool ok = false;
  const QByteArray bytes = kClassStream::HexToBytes(hex, &ok);
  // Text that cannot be decoded ends here, before the update, and the stored picture stays.
  if (!ok)
    return false;
  return StoreBytes(stream, query, objectId, bytes);
}

bool SaveObjectImage(const kClassStream &stream, kAdoQuery &query, const QString &objectId,
                     const QImage &picture)
{
  if (objectId.size() < 3)
    return false;
  if (picture.isNull())
    return StoreNull(query, objectId);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // The picture is encoded in memory before the database is touched. The format must stay BMP
  // because LoadObjectImage asks for that format by name.
  if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "BMP"))
    return false;
  buffer.close();
  return StoreBytes(stream, query, objectId, bytes);
}

bool LoadObjectImage(const kClassStream &stream, kAdoQuery &query, const QString &objectId, QImage &picture)
{
  if (objectId.size() < 3)
    return false;
  query.Close();
  query.SetSql(QStringLiteral("SELECT ") + QStringLiteral("BlobImage") + QStringLiteral(" FROM dbObject") +
               QStringLiteral(" WHERE ObjectID = :ObjectID"));
  query.BindValue(QStringLiteral(":ObjectID"), objectId);
  if (!query.Open() || query.RecordCount() < 1)
    return false;
  // Up to here a failure leaves the caller's picture alone. From here on it is empty unless
  // decoding succeeds: a NULL or empty column gives true with an empty picture, unreadable content
  // gives false with one.
  picture = QImage();
  const QVariant value = query.Field(0);
  QByteArray bytes = value.isNull() ? QByteArray() : value.toByteArray();
  if (bytes.isEmpty())
    return true;
  if (stream.StoreBlobsAsHex) {
    bool ok = false;
    bytes = kClassStream::HexToBytes(QString::fromLatin1(bytes), &ok);
    if (!ok)
      return false;
  }
  // Decoded into a separate image so that a failed attempt cannot leave anything in the caller's
  // picture.
  QImage loaded;
  if (!loaded.loadFromData(bytes, "BMP"))
    return false;
  picture = loaded;
  return true;
}

bool CopyObjectImage(kAdoQuery &query, const QString &sourceId, const QString &targetId)
{
  // The NOT NULL condition makes a source without a picture return no row, which is handled below
  // by clearing the target.
  query.SetSql(QStringLiteral("SELECT ") + QStringLiteral("BlobImage") +
               QStringLiteral(" FROM dbObject WHERE ObjectID = :ObjectID AND ") + QStringLiteral("BlobImage") +
               QStringLiteral(" IS NOT NULL"));
  query.BindValue(QStringLiteral(":ObjectID"), sourceId);
  if (!query.Open())
    return false;
  // The content is taken out first because the update reuses this query, and setting new SQL gives
  // up the open row.
  const QByteArray bytes = query.Eof() ? QByteArray() : query.Field(0).toByteArray();
  if (bytes.isEmpty())
    return ExecOneRow(query,
                      QStringLiteral("UPDATE dbObject SET ") + QStringLiteral("BlobImage") +
                          QStringLiteral(" = NULL WHERE ObjectID = :ObjectID"),
                      {{QStringLiteral(":ObjectID"), targetId}});
  // The bytes are written in the form they were read, hex or raw, which fits because source and
  // target lie in the same table.
  return ExecOneRow(query,
                    QStringLiteral("UPDATE dbObject SET ") + QStringLiteral("BlobImage") +
                        QStringLiteral(" = :myFieldBlob WHERE ObjectID = :ObjectID"),
                    {{QStringLiteral(":myFieldBlob"), bytes}, {QStringLiteral(":ObjectID"), targetId}});
}
