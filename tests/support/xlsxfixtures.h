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

// Gives the zip file's entry of that name the checksum of other bytes, its
// own left as they are: a part changed after it was written. False when
// the entry is not found.
bool GiveStaleChecksum(const QString &path, const QString &name, const QByteArray &original);

// A minimal workbook: the given sheets (name, sheet XML body inside
// <sheetData>) and shared strings (the <si> elements).
Parts Workbook(const QList<QPair<QString, QByteArray>> &sheets, const QByteArray &sharedStrings = QByteArray(),
               const QByteArray &styles = QByteArray());

}  // namespace xlsxfixture
