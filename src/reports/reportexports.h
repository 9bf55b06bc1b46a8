#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

struct kReportResult;

// The report CSV: UTF-8 with its mark, CR LF, the header of names each
// followed by ";", one line per record, three lines of one blank and the
// title line. Text fields pass the export field rule (formula guard
// included); other fields are written as their text in double quotes, so a
// negative number keeps its sign.
QByteArray ReportCsvBytes(const kReportResult &result, const QString &title, const QDateTime &now);
// Written under a temporary name in the target folder and renamed when
// complete; false (an earlier file kept) when anything fails.
bool WriteReportCsv(const kReportResult &result, const QString &title, const QDateTime &now, const QString &path);

// The spreadsheet export: header row of names (Arial 10 bold white on blue),
// typed values from row 2 (zeros left empty, whole numbers and reals exact),
// texts cleaned by the variant's line-break flags, saved to path.
// 1 when written; 0 when the spreadsheet layer does not start (its box
// shown) or the save failed (why in error). progress gets each record done.
int WriteReportWorkbook(const kReportResult &result, const QString &sheetName, bool keepInText, bool keepInMemo,
                        const QString &path, QString &error, const std::function<void(int)> &progress = {});
// The text a spreadsheet cell of a text or memo field gets.
QString ReportWorkbookText(const QString &text, bool keepLineBreaks);
// A free "ZORV - yyyymmdd hhnnss.xlsx" (then " (2)", ...) in the folder.
QString ReportWorkbookPath(const QString &folder, const QDateTime &now);
