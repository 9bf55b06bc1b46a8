#pragma once
#include <QString>

class QImage;
class kAdoQuery;
class kClassStream;

// The picture of a repository object: dbObject.BlobImage, keyed by ObjectID.
// The column holds the picture as a Windows bitmap stream (its hexadecimal
// text when the stream's StoreBlobsAsHex is set), or NULL. Ids and bytes are
// bound values, so an id holding a quote stays an id. Every operation runs on
// the caller's query, replacing its text; none shows a message.

// Stores the decoded bytes, or NULL for a text shorter than two digits. False
// for an id shorter than three characters, a text that is not hexadecimal,
// or when not exactly one row changed.
bool SaveObjectImageFromHex(const kClassStream &stream, kAdoQuery &query, const QString &objectId,
                            const QString &hex);
// Stores the picture as a bitmap, or NULL for a null picture.
bool SaveObjectImage(const kClassStream &stream, kAdoQuery &query, const QString &objectId,
                     const QImage &picture);
// Reads the object's picture into *picture: a NULL or empty column clears it
// (true); bytes that are no bitmap clear it and give false; an id without a
// row leaves it as it was and gives false.
bool LoadObjectImage(const kClassStream &stream, kAdoQuery &query, const QString &objectId, QImage &picture);
// Gives the target the source's picture bytes as they are, or NULL when the
// source has none; true when exactly one target row changed.
bool CopyObjectImage(kAdoQuery &query, const QString &sourceId, const QString &targetId);
