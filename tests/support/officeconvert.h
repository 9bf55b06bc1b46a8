#pragma once
#include <QString>
#include <QStringList>

// LibreOffice as the peer reader of the files the program writes, for the
// tests that check them.
namespace officetest {

enum class ConvertResult { Converted, Skipped, Failed };

// Converts the files in one call of `soffice --headless --convert-to`, with
// a private profile (parallel calls sharing the default one fail) and a
// time bound. The result is judged by the output files, since soffice
// answers 0 also when it could not load a source: Converted only when each
// file gave a non-empty output. Skipped, with a note printed, when soffice
// is not installed. `target` is the --convert-to argument ("pdf"); use
// CsvTarget() for CSV, whose filter's default encoding is not UTF-8.
ConvertResult ConvertWithSoffice(const QStringList &files, const QString &target, const QString &outDir,
                                 QStringList &outputs, QString &message, int timeoutMs = 240000);
QString CsvTarget();

// Poppler's tools on a PDF: page count (-1 when unreadable), text, and a
// page (the first by default) as build/screenshots/<name>.png (false when
// not written).
int PdfPageCount(const QString &pdf);
QString PdfText(const QString &pdf);
bool PdfFirstPageScreenshot(const QString &pdf, const QString &name, int page = 1);

}  // namespace officetest
