#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Small .xlsx packages written part by part, for the reader's tests.
namespace xlsxfixture {

using Parts = QList<QPair<QString, QByteArray>>;

// Writes the parts as a zip file; false when it could not be written.
bool WriteZip(const QString &path, const Parts &parts);
// The parts of a zip file (empty when it cannot be read).
Parts ReadZip(const QString &path);

// A part of one unit repeated between a head and a tail. It is written
// from one block of copies compressed once, so that a part inflating to
// hundreds of MB costs milliseconds and little memory.
struct RepeatedPart {
  QString name;
  QByteArray head, unit, tail;
  qint64 count = 0;  // copies of the unit
};
// Writes the parts and the repeated part as a zip file; false when it
// could not be written.
bool WriteZip(const QString &path, const Parts &parts, const RepeatedPart &repeated);
// The checksum of the repeated part's bytes.
quint32 ChecksumOf(const RepeatedPart &part);

// Gives the zip file's entry of that name the checksum of other bytes, its
// own left as they are: a part changed after it was written. False when
// the entry is not found.
bool GiveStaleChecksum(const QString &path, const QString &name, const QByteArray &original);
// The same with the checksum of the other bytes given.
bool GiveStaleChecksum(const QString &path, const QString &name, quint32 crc);

// A minimal workbook: the given sheets (name, sheet XML body inside
// <sheetData>) and shared strings (the <si> elements).
Parts Workbook(const QList<QPair<QString, QByteArray>> &sheets, const QByteArray &sharedStrings = QByteArray(),
               const QByteArray &styles = QByteArray());

}  // namespace xlsxfixture
