#pragma once
#include <QString>
#include <QtGlobal>

// What the drawing writer and the drawing-as-master reader share: the
// package's names and the bounds of a read.
namespace vsdxpkg {

inline constexpr qint64 kMaxEntries = 4000;
inline constexpr qint64 kMaxPartBytes = 32 * 1024 * 1024;
inline constexpr qint64 kMaxTotalBytes = 256 * 1024 * 1024;

inline const QString kVisioNs = QStringLiteral("http://schemas.microsoft.com/office/visio/2012/main");
inline const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
inline const QString kVisioRel = QStringLiteral("http://schemas.microsoft.com/visio/2010/relationships/");
inline const QString kTypeBase = QStringLiteral("application/vnd.ms-visio.");

}  // namespace vsdxpkg
