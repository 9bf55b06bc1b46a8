/*
 * Writes a workbook model out as an .xlsx file through libxlsxwriter. The output is built under a
 * temporary name in the target's folder and renamed over the target at the end, so a failed save
 * leaves an earlier file as it was. Model styles become library formats on first use and are
 * shared by all sheets through their index. A failure while filling sheets ends the loops, yet the
 * workbook is still closed before the temporary file is removed and the reason is handed back.
 */
#include "workbookxlsx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cmath>
#include <cstdio>

#include <locale.h>
#include <xlsxwriter.h>

#include "ownedtemporaries.h"

namespace {

// libxlsxwriter prints numbers and widths with the C library's number
// format, which Qt takes from the machine at start: under pt_BR a width
// of 12.5 would be written "12,5", which no reader takes. The writer runs
// on this thread under the plain C format, whatever the machine's.
class kCNumbersOnThisThread {
 public:
  kCNumbersOnThisThread() : c_(newlocale(LC_ALL_MASK, "C", locale_t(0)))
  {
    // If newlocale() failed, the thread keeps its locale and the destructor has nothing to undo.
    if (c_)
      old_ = uselocale(c_);
  }
  ~kCNumbersOnThisThread()
  {
    // The old locale goes back first: freeing one that a thread still uses is undefined.
    if (c_) {
      uselocale(old_);
      freelocale(c_);
    }
  }
  // A copy would free the same locale twice.
  kCNumbersOnThisThread(const kCNumbersOnThisThread &) = delete;
  kCNumbersOnThisThread &operator=(const kCNumbersOnThisThread &) = delete;

 private:
  locale_t c_;
  locale_t old_ = nullptr;
};

// Expects a color of zero or more; bits above the low 24 are dropped, so 0x1336699 gives 0x336699.
lxw_color_t LxwColor(int rgb)
{
  // libxlsxwriter takes 0 as "unset": black has a code of its own.
  return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(rgb & 0xFFFFFF);
}

// Weight 2 and unlisted weights give a thin line. The caller leaves out weights of zero or less,
// which mean no border.
std::uint8_t LxwBorder(int weight)
{
  switch (weight) {
    case 1: return LXW_BORDER_HAIR;
    case 3: return LXW_BORDER_MEDIUM;
    case 4: return LXW_BORDER_THICK;
    default: return LXW_BORDER_THIN;
  }
}

// Sets only the properties the style gives, leaving the rest at the library's defaults. The
// workbook owns the format, so callers must not free it or use it after workbook_close().
lxw_format *MakeFormat(lxw_workbook *wb, const kWorkbookStyle &s)
{
  lxw_format *f = workbook_add_format(wb);
  if (!f)
    return nullptr;
  if (!s.fontName.isEmpty())
    format_set_font_name(f, s.fontName.toUtf8().constData());
  if (s.fontSize > 0)
    format_set_font_size(f, s.fontSize);
  // Zero is a real color here, black; a negative value means none was given.
  if (s.fontRgb >= 0)
    format_set_font_color(f, LxwColor(s.fontRgb));
  if (s.bold)
    format_set_bold(f);
  if (s.italic)
    format_set_italic(f);
  if (s.fillRgb >= 0) {
    format_set_pattern(f, LXW_PATTERN_SOLID);
    format_set_bg_color(f, LxwColor(s.fillRgb));
  }
  if (s.centerHorizontally)
    format_set_align(f, LXW_ALIGN_CENTER);
  if (s.centerVertically)
    format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
  if (s.wrap)
    format_set_text_wrap(f);
  if (s.borderWeight > 0) {
    format_set_border(f, LxwBorder(s.borderWeight));
    if (s.borderRgb >= 0)
      format_set_border_color(f, LxwColor(s.borderRgb));
  }
  if (!s.numberFormat.isEmpty())
    format_set_num_format(f, s.numberFormat.toUtf8().constData());
  return f;
}

// The file format reads "_xHHHH_" as an escaped character: a text that
// holds one literally gets its underscore escaped.
QByteArray CellUtf8(const QString &text)
{
  // "_x0041_" goes out as "_x005F_x0041_": a reader turns "_x005F_" back into the underscore and
  // leaves the rest as text.
  static const QRegularExpression escapeLike(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
  if (!text.contains(QLatin1String("_x"), Qt::CaseInsensitive))
    return text.toUtf8();
  QString t = text;
  t.replace(escapeLike, QStringLiteral("_x005F_\\1"));
  return t.toUtf8();
}

// Whole numbers beyond 2^53 have no exact double: they are kept as text.
constexpr qint64 kExactDoubleLimit = qint64(1) << 53;

}  // namespace

// On false, why holds the reason; on true it is left untouched.
bool SaveXlsx(const kWorkbook &book, const QString &path, QString &why)
{
  const QFileInfo target(path);
  const QString folder = target.absolutePath();
  if (!QFileInfo(folder).isDir()) {
    why = QStringLiteral("A pasta não existe: ") + folder;
    return false;
  }
  if (book.sheets.empty()) {
    why = QStringLiteral("A pasta de trabalho não tem planilha.");
    return false;
  }
  QString tempPath;
  {
    const QString prefix = QStringLiteral(".") + target.completeBaseName();
    PrepareDocumentTemporaryFolder(folder);
    QTemporaryFile temp(OwnedTemporaryTemplate(folder, prefix, QStringLiteral(".xlsx")));
    // The file must outlive this block, which closes it so that the writer can open it again by
    // name. Being in the target's folder keeps the later rename on one file system.
    temp.setAutoRemove(false);
    if (!temp.open()) {
      why = QStringLiteral("A pasta não pode ser gravada: ") + folder;
      return false;
    }
    tempPath = temp.fileName();
  }
  // Once the workbook exists, call this only after workbook_close(), which would otherwise write
  // to the path just removed.
  const auto fail = [&](const QString &reason) {
    QFile::remove(tempPath);
    why = reason;
    return false;
  };

  // Must live past workbook_close(), which still formats numbers as it writes the file's parts.
  const kCNumbersOnThisThread plainNumbers;
  lxw_workbook_options options = {};
  options.constant_memory = LXW_TRUE;  // rows stream to a temporary file: memory stays with the model
  const QByteArray tempName = QFile::encodeName(tempPath);
  lxw_workbook *wb = workbook_new_opt(tempName.constData(), &options);
  if (!wb)
    return fail(QStringLiteral("A pasta de trabalho não pode ser criada."));

  std::vector<lxw_format *> formats(book.StyleCount(), nullptr);
  const auto format = [&](std::uint32_t index) -> lxw_format * {
    // Index 0 is the default style and needs no format. Other indexes must be below StyleCount().
    if (index == 0)
      return nullptr;
    if (!formats[index])
      formats[index] = MakeFormat(wb, book.Style(index));
    return formats[index];
  };

  QString failure;
  for (const kWorkbookSheet &sheet : book.sheets) {
    lxw_worksheet *ws = workbook_add_worksheet(wb, sheet.name.toUtf8().constData());
    // The library gives null for a name it refuses, such as one longer than 31 characters or
    // already used.
    if (!ws) {
      failure = QStringLiteral("Nome de planilha inválido: ") + sheet.name;
      break;
    }
    // The model counts rows and columns from 1, the library from 0: column 3 is passed as 2.
    for (const auto &[column, width] : sheet.widths)
      worksheet_set_column(ws, lxw_col_t(column - 1), lxw_col_t(column - 1), width, nullptr);
    // Rows must come in ascending order: with constant_memory a row is flushed once a later one
    // begins and can't be written again.
    for (const auto &[row, cells] : sheet.rows) {
      for (const kWorkbookCell &c : cells) {
        const auto r = lxw_row_t(row - 1);
        const auto col = lxw_col_t(c.column - 1);
        lxw_format *f = format(c.style);
        lxw_error e = LXW_NO_ERROR;
        switch (c.kind) {
          case kCellKind::Text:
            // An empty text is stored only to carry its style; without one the cell is left out.
            e = c.text.isEmpty() ? (f ? worksheet_write_blank(ws, r, col, f) : LXW_NO_ERROR)
                                 : worksheet_write_string(ws, r, col, CellUtf8(c.text).constData(), f);
            break;
          case kCellKind::Number:
            e = worksheet_write_number(ws, r, col, c.number, f);
            break;
          case kCellKind::Integer:
            // 9007199254740992 is still written as a number, 9007199254740993 as text, digit for
            // digit.
            e = std::llabs(c.integer) <= kExactDoubleLimit
                    ? worksheet_write_number(ws, r, col, double(c.integer), f)
                    : worksheet_write_string(ws, r, col, QByteArray::number(c.integer).constData(), f);
            break;
          case kCellKind::Boolean:
            e = worksheet_write_boolean(ws, r, col, c.number != 0, f);
            break;
          case kCellKind::Error:
            e = worksheet_write_string(ws, r, col, CellUtf8(c.text).constData(), f);
            break;
          case kCellKind::Empty:
            if (f)
              e = worksheet_write_blank(ws, r, col, f);
            break;
        }
        // This break leaves only the cell loop; the checks on failure below end the row and sheet
        // loops.
        if (e != LXW_NO_ERROR) {
          failure = QString::fromUtf8(lxw_strerror(e));
          break;
        }
      }
      if (!failure.isEmpty())
        break;
    }
    if (!failure.isEmpty())
      break;
  }
  // Runs after a failure too, to release the workbook. The earlier failure is reported ahead of
  // any from closing.
  const lxw_error closed = workbook_close(wb);  // also frees the workbook
  if (!failure.isEmpty())
    return fail(failure);
  if (closed != LXW_NO_ERROR)
    return fail(QString::fromUtf8(lxw_strerror(closed)));
  // QTemporaryFile creates its file for the owner alone; this lets others read the result, before
  // it takes the target's name.
  QFile::setPermissions(tempPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                     QFileDevice::ReadOther);
  // rename() replaces the target in one step: an earlier file stays until then.
  if (std::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
    return fail(QStringLiteral("O arquivo não pode ser substituído: ") + path);
  return true;
}
