#pragma once
#include <QString>

// Values shared by every unit. Read-only for the life of the program.

// Marks a text attribute that has no value of its own (compared exactly).
inline const QString UnsetText = QStringLiteral("xxZORVxx");

// Date-time patterns in the program's own letters (dd, mm, yyyy, hh 00-23,
// nn minutes, ss); ProgramDateFormatToQt turns them into Qt patterns.
inline const QString FmtDmyHms = QStringLiteral("dd/mm/yyyy hh:nn:ss");
inline const QString FmtDmHmsPadded = QStringLiteral("dd/mm    hh:nn:ss");
inline const QString FmtDmHm = QStringLiteral("dd/mm hh:nn");
inline const QString FmtDmy = QStringLiteral("dd/mm/yyyy");
inline const QString FmtMdyHms = QStringLiteral("mm/dd/yyyy hh:nn:ss");
inline const QString FmtMdHmsPadded = QStringLiteral("mm/dd    hh:nn:ss");
inline const QString FmtMdHm = QStringLiteral("mm/dd hh:nn");
inline const QString FmtMdy = QStringLiteral("mm/dd/yyyy");

// The line break inside captions and texts.
inline const QString LineBreak = QStringLiteral("\r\n");
