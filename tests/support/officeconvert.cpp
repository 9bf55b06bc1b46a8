/*
 * Runs LibreOffice and Poppler's command line tools as child processes and judges them by what
 * they leave behind, files or printed text, not by exit codes. A conversion clears old outputs,
 * runs soffice once for the whole list, then looks for one output per input. The PDF helpers share
 * one runner whose empty answer stands for a tool that could not run.
 */
#include "officeconvert.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "testsupport.h"

#include <cstdio>

namespace officetest {

QString CsvTarget()
{
  // Field separator ",", text delimiter '"', character set 76 (UTF-8).
  return QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76");
}

ConvertResult ConvertWithSoffice(const QStringList &files, const QString &target, const QString &outDir,
                                 QStringList &outputs, QString &message, int timeoutMs)
{
  outputs.clear();
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) {
    message = QStringLiteral("soffice is not installed: the LibreOffice check was skipped");
    std::printf("[  NOTE    ] %s\n", qPrintable(message));
    return ConvertResult::Skipped;
  }
  // Removed with its contents when the function returns, so it must outlive the process that uses
  // it.
  QTemporaryDir profile;
  if (!profile.isValid()) {
    message = QStringLiteral("no folder for the LibreOffice profile");
    return ConvertResult::Failed;
  }
  // LibreOffice takes the profile as a URL: blanks and other letters of the
  // temporary folder's name percent-encoded.
  QStringList args = {QStringLiteral("-env:UserInstallation=") +
                          QUrl::fromLocalFile(profile.path()).toString(QUrl::FullyEncoded),
                      QStringLiteral("--headless"),     QStringLiteral("--norestore"),
                      QStringLiteral("--convert-to"),   target,
                      QStringLiteral("--outdir"),       outDir};
  args += files;
  // The part before the first colon is the extension of the outputs: "csv:Text - txt - csv
  // (StarCalc):44,34,76" gives "csv", and "pdf" stays "pdf".
  const QString ext = target.section(QLatin1Char(':'), 0, 0);
  // An output left by an earlier run would pass the size check below. Inputs need distinct base
  // names: a.docx and a.xlsx both map to a.pdf.
  for (const QString &f : files)
    QFile::remove(QDir(outDir).filePath(QFileInfo(f).completeBaseName() + QLatin1Char('.') + ext));
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  // soffice is a launcher: soffice.bin, which it starts, would outlive it.
  zorvtest::StartInOwnGroup(p, soffice, args);
  if (!p.waitForFinished(timeoutMs)) {
    zorvtest::KillProcessGroup(p);
    message = QStringLiteral("soffice did not finish in time");
    return ConvertResult::Failed;
  }
  const QString log = QString::fromLocal8Bit(p.readAll());
  for (const QString &f : files) {
    const QString out = QDir(outDir).filePath(QFileInfo(f).completeBaseName() + QLatin1Char('.') + ext);
    // The size is 0 for a missing file too, so one test covers both missing and empty.
    if (QFileInfo(out).size() <= 0) {
      message = QStringLiteral("soffice wrote nothing for ") + f + QStringLiteral(": ") + log;
      return ConvertResult::Failed;
    }
    outputs.append(out);
  }
  return ConvertResult::Converted;
}

namespace {
// Empty when the program does not start or runs past 60 seconds; standard error is left out.
QString Run(const QString &program, const QStringList &args)
{
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000))
    return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

int PdfPageCount(const QString &pdf)
{
  const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
  // A line "Pages:   12" gives 12; empty output has no such line and falls through to -1.
  for (const QString &line : info.split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("Pages:")))
      return line.mid(6).trimmed().toInt();
  return -1;
}

QString PdfText(const QString &pdf)
{
  return Run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
}

bool PdfFirstPageScreenshot(const QString &pdf, const QString &name, int page)
{
  const QString dir = QStringLiteral(ZORV_SCREENSHOT_DIR);
  QDir().mkpath(dir);
  const QString base = QDir(dir).filePath(name);
  // With -singlefile the tool adds no page number to the name, so the picture is exactly base plus
  // ".png".
  Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                   QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                   QString::number(page), QStringLiteral("-singlefile"), pdf, base});
  return QFileInfo(base + QStringLiteral(".png")).size() > 0;
}

}  // namespace officetest
