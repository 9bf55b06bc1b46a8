/*
 * Writes one report result either as CSV or as a spreadsheet, choosing the form of a value by the
 * kind of its field. The CSV is composed once, in ComposeReportCsv, and handed piece by piece to a
 * sink, which collects it in memory or writes it to a file. The workbook is filled cell by cell
 * through kClassMSExcel and saved at the end. The two treat empty values differently: the CSV
 * writes a NULL as an empty quoted field and a zero as "0", while the workbook leaves both cells
 * blank.
 */
#include "reportexports.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <vector>

#include "kclassmsexcel.h"
#include "programlocale.h"
#include "reportresult.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_messages.h"

namespace {

bool IsWholeKind(TFieldType kind)
{
  return kind == ftSmallint || kind == ftInteger || kind == ftWord || kind == ftLargeint;
}
bool IsRealKind(TFieldType kind) { return kind == ftFloat; }
bool IsMoneyKind(TFieldType kind) { return kind == ftCurrency || kind == ftBCD || kind == ftFMTBcd; }

// Reals and money get up to 15 significant digits, as many as a double holds reliably, so a sum
// such as 0.1 + 0.2 reads as 0.3 with the locale's decimal sign. A value that does not convert to
// a number falls through to the general text.
QString NumberText(const QVariant &value, TFieldType kind, const QLocale &locale)
{
  if (value.isNull())
    return QString();
  if (IsRealKind(kind) || IsMoneyKind(kind)) {
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (ok)
      return locale.toString(d, 'g', 15);
  }
  return ReportValueText(value, kind);
}

// Leaves out the thousands separator, so 1234.5 has no mark between the 1 and the 2.
QLocale UngroupedLocale()
{
  QLocale locale = ProgramLocale();
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale;
}

// The CSV in pieces of about 1 MB, so a large result is never held twice.
template <typename Sink>
bool ComposeReportCsv(const kReportResult &result, const QString &title, const QDateTime &now, Sink &&sink)
{
  // Counted in characters of text, before the conversion to UTF-8. The reserve adds 4096 because a
  // piece is cut only after a whole record and so runs a little over.
  constexpr qsizetype kPiece = 1 << 20;
  const QLocale locale = UngroupedLocale();
  const QString crlf = QStringLiteral("\r\n");
  QString text;
  text.reserve(kPiece + (1 << 12));
  // The UTF-8 mark waits here and leaves with the first piece, so it appears once, at the very
  // start.
  QByteArray bytes("\xEF\xBB\xBF");
  for (const QString &name : result.names)
    text += name + QLatin1Char(';');
  text += crlf;
  const int fields = result.FieldCount();
  QString number;
  // What each field's kind asks, found once for all the rows.
  const auto count = static_cast<std::size_t>(std::max(fields, 0));
  std::vector<char> textual(count), wholeDigits(count);
  for (int c = 0; c < fields; ++c) {
    const TFieldType kind = result.kinds.at(std::size_t(c));
    textual[std::size_t(c)] = ReportFieldIsText(kind) || ReportFieldIsMemo(kind);
    // Whole numbers of any kind but reals, money and date-times (which
    // read them their own way) are written as their digits.
    wholeDigits[std::size_t(c)] = !IsRealKind(kind) && !IsMoneyKind(kind) && kind != ftDateTime;
  }
  static const QVariant none;
  for (int r = 0; r < result.RecordCount(); ++r) {
    const QVariantList &row = result.rows.at(r);
    const auto valueAt = [&](int c) -> const QVariant & { return c < row.size() ? row.at(c) : none; };
    for (int c = 0; c < fields; ++c) {
      const QVariant &value = valueAt(c);
      const int type = value.metaType().id();
      if (textual[std::size_t(c)]) {
        // A text value is its own text (a NULL one empty, as its text is):
        // quoted straight into the piece.
        if (type == QMetaType::QString)
          StrAppendQuotedExportField(text, *static_cast<const QString *>(value.constData()), false);
        else
          StrAppendQuotedExportField(text, ReportValueText(value, result.kinds[std::size_t(c)]), false);
      } else if (wholeDigits[std::size_t(c)] && (type == QMetaType::Int || type == QMetaType::LongLong) &&
                 !value.isNull()) {
        // Digits and a sign: nothing to remove between the quotes.
        char digits[24];
        const qlonglong n = type == QMetaType::Int ? qlonglong(*static_cast<const int *>(value.constData()))
                                                   : *static_cast<const qlonglong *>(value.constData());
        // The longest value, -9223372036854775808, has 20 characters, so the buffer is large
        // enough for any 64-bit number. No terminating zero is written, hence the view with an
        // explicit length.
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        text += QLatin1Char('"');
        text += QLatin1StringView(digits, end - digits);
        text += QLatin1Char('"');
      } else {
        number = NumberText(value, result.kinds[std::size_t(c)], locale);
        text += QLatin1Char('"');
        // A quote inside the text would end the field early, so quotes are taken out before the
        // outer pair is closed.
        text += number.remove(QLatin1Char('"'));
        text += QLatin1Char('"');
      }
      text += QLatin1Char(';');
    }
    text += crlf;
    if (text.size() >= kPiece) {
      bytes += text.toUtf8();
      text.resize(0);  // keeps its room for the next piece (clear() would free it)
      // A sink that returns false ends the export at once, and the remaining records are not
      // composed.
      if (!sink(bytes))
        return false;
      bytes.clear();
    }
  }
  for (int i = 0; i < 3; ++i)
    text += QStringLiteral(" ") + crlf;
  const QString stamp = now.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
  if (title.isEmpty())
    text += QStringLiteral("No title available;") + QChar(0x00A4) + stamp + crlf;
  else
    text += title + QLatin1Char(';') + stamp + crlf;
  bytes += text.toUtf8();
  // Reached even with no records, so a small or empty result still arrives as one piece with mark,
  // names and title line.
  return sink(bytes);
}

}  // namespace

QByteArray ReportCsvBytes(const kReportResult &result, const QString &title, const QDateTime &now)
{
  QByteArray all;
  // This sink accepts every piece, so the outcome needs no check.
  ComposeReportCsv(result, title, now, [&](const QByteArray &piece) {
    all += piece;
    return true;
  });
  return all;
}

bool WriteReportCsv(const kReportResult &result, const QString &title, const QDateTime &now, const QString &path)
{
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  const bool written = ComposeReportCsv(result, title, now, [&](const QByteArray &piece) {
    // A short write counts as a failure and stops the composing.
    return file.write(piece) == piece.size();
  });
  // commit runs only after a complete write. Otherwise the QSaveFile is destroyed uncommitted,
  // which discards the temporary file and leaves the target as it was.
  return written && file.commit();
}

QString ReportWorkbookText(const QString &text, bool keepLineBreaks)
{
  if (text.isEmpty())
    return text;
  QString cell = StrQuoteExportField(text, true);
  // Removes the quotes the field rule puts around the text and also those within it, as a cell
  // needs no delimiters.
  cell.remove(QLatin1Char('"'));
  if (!keepLineBreaks)
    cell.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return cell;
}

QString ReportWorkbookPath(const QString &folder, const QDateTime &now)
{
  const QString base = QStringLiteral("ZORV - ") + now.toString(QStringLiteral("yyyyMMdd hhmmss"));
  QString path = QDir(folder).filePath(base + QStringLiteral(".xlsx"));
  // Tries " (2)", " (3)" and so on until no file has the name. The file itself is not created
  // here.
  for (int n = 2; QFileInfo::exists(path); ++n)
    path = QDir(folder).filePath(base + QStringLiteral(" (") + QString::number(n) + QStringLiteral(").xlsx"));
  return path;
}

int WriteReportWorkbook(const kReportResult &result, const QString &sheetName, bool keepInText, bool keepInMemo,
                        const QString &path, QString &error, const std::function<void(int)> &progress)
{
  kClassMSExcel excel;
  if (!excel.StartApplication(true)) {
    MsgShowInfo(QStringLiteral(" CRIAR DOCUMENTAÇÃO MS-EXCEL \r\n \r\n Sistema não pôde \r\n \r\n abrir aplicativo "
                               "Excel \r\n \r\n Favor verificar se Excel está instalado "));
    // Both failures return 0. An empty error tells the caller that the user has already seen a
    // box; a failed save fills it instead. On success error is left as it was.
    error.clear();
    return 0;
  }
  excel.NewWorkbook();
  excel.SetWorksheetName(1, sheetName);
  QString address;
  const int fields = result.FieldCount();
  for (int c = 0; c < fields; ++c)
    excel.SetCellText(kClassMSExcel::GetCellAddress(c + 1, 1, address), result.names.at(c));
  // Without fields the header range would run from column 1 to column 0.
  if (fields > 0) {
    const QString header = kClassMSExcel::GetRangeAddress(1, 1, fields, 1, address);
    excel.SetCellFont(header, QStringLiteral("Arial"), 10, 16777215, true, false);
    // Colours are 0xBBGGRR, so 16711680, or 0xFF0000, is blue.
    excel.SetCellFillColor(header, 16711680);
  }
  excel.AutoFitColumns();
  for (int r = 0; r < result.RecordCount(); ++r) {
    for (int c = 0; c < fields; ++c) {
      const TFieldType kind = result.kinds.at(std::size_t(c));
      const QVariant &value = result.Value(r, c);
      // Cells count from 1 and row 1 holds the names, so record 0, field 2 goes to column 3, row
      // 2.
      const QString cell = kClassMSExcel::GetCellAddress(c + 1, r + 2, address);
      // Skips just this cell; the record still counts for progress.
      if (value.isNull())
        continue;
      if (ReportFieldIsText(kind) || ReportFieldIsMemo(kind)) {
        // Memo and text fields follow separate line-break flags.
        const QString text = ReportWorkbookText(ReportValueText(value, kind),
                                                ReportFieldIsMemo(kind) ? keepInMemo : keepInText);
        if (!text.isEmpty())
          excel.SetCellText(cell, text);
      } else if (IsWholeKind(kind)) {
        const qint64 number = value.toLongLong();
        if (number != 0)
          excel.SetCellInteger(cell, number);
      } else if (IsRealKind(kind) || IsMoneyKind(kind)) {
        const double number = value.toDouble();
        if (number != 0.0) {
          if (IsRealKind(kind))
            excel.SetCellFloat(cell, number);
          else
            excel.SetCellCurrency(cell, number);
        }
      } else {
        const QString text = ReportValueText(value, kind);
        if (!text.isEmpty())
          excel.SetCellText(cell, text);
      }
    }
    // Gets the number of records finished, from 1, and is optional. An empty result makes no call.
    if (progress)
      progress(r + 1);
  }
  // Fits the widths again now that the data is in; the earlier call saw the header alone.
  excel.AutoFitColumns();
  if (!excel.SaveWorkbookAs(path)) {
    error = excel.LastError();
    return 0;
  }
  return 1;
}
