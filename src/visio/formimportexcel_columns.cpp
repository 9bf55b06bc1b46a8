// The column dictionary of the spreadsheet-cell import: which titles the
// first row may hold, where each leads in the repository, and how each
// cell is made a value of its column.
#include <QComboBox>
#include <QLocale>

#include "adoquery.h"
#include "formeditobject.h"
#include "formimportexcel.h"
#include "formmodel.h"
#include "interchangehost.h"
#include "kclassmethodology.h"
#include "kclassimportbuilder.h"
#include "kdbmidas_functions.h"
#include "kzorv_methodology_fonts.h"
#include "messageseam.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_geometry.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_text.h"

namespace {

// Turns the first row of pasted cells into column descriptions, and later cells into the text
// values those columns take. ParseTitleRow asks RecognizeColumn about each title and fills Columns
// only when the row as a whole is acceptable; FindColumnOfField then searches that list. For a
// data cell, NormalizeCell tidies the number text by the column's Kind and hands it to
// ConvertCellValue, which applies the range and default rules of the field. Both halves read the
// current entry of cboObject, for free-field labels as well as for defaults, so the type should be
// chosen before titles are parsed and stay the same while cells are converted.
struct FieldEntry {
  QString field;
  std::uint8_t kind;
  QString control;  // the object dialog's control whose text is the title
  bool hint;        // the control's hint, else its caption
};

// Pads to two digits, as the free field names need: 3 gives "03", 21 gives "21".
QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Groups in the order they are tried; the free fields are apart.
const std::vector<std::vector<FieldEntry>> &FieldGroups()
{
  // Built once, on the first call. RecognizeColumn takes the first match, so if two entries share
  // a caption, the earlier one wins.
  static const std::vector<std::vector<FieldEntry>> groups = [] {
    std::vector<std::vector<FieldEntry>> g;
    g.push_back({{"Name", 1, "lblName", false},
                 {"Identifier", 1, "lblIdentifier", false},
                 {"Description", 1, "lblDescription", false},
                 {"PersonResponsible", 1, "lblResponsible", false},
                 {"Status", 3, "lblObjStatus", false}});
    // SizeX must stay the first entry here: RecognizeColumn knows this group by its front field
    // and sends its columns to dbObjectOcc. With another field in front, they would go to
    // dbObject.
    g.push_back({{"SizeX", 3, "edtWidth", true},
                 {"SizeY", 3, "edtHeight", true},
                 {"Color", 3, "shpColorObject", true},
                 {"ColorLaneHead", 3, "shpColorHead", true},
                 {"BorderLine", 3, "cboBorderLine", true},
                 {"BorderSize", 3, "cboBorderWidth", true},
                 {"BorderColor", 3, "shpColorBorder", true},
                 {"BorderStyle", 3, "ckbBorderShadow", true},
                 {"FontName", 1, "cboFontName", true},
                 {"FontSize", 3, "cboFontSize", true},
                 {"FontColor", 3, "shpColorFont", true},
                 {"FontStyle", 3, "ckbFontBold", true}});
    std::vector<FieldEntry> exec{{"FrequencyMonthly", 3, "lblFrequency", false},
                                 {"VolumeValue", 3, "lblVolume", false}};
    // Runs for i = 1 to 4, giving Bench1Value to Bench4Value as decimals; the next two loops add
    // the matching units and descriptions as text.
    for (int i = 1; i <= 4; ++i)
      exec.push_back({QStringLiteral("Bench%1Value").arg(i), 7, QStringLiteral("edtBench%1Value").arg(i), true});
    for (int i = 1; i <= 4; ++i)
      exec.push_back({QStringLiteral("Bench%1Unit").arg(i), 1, QStringLiteral("edtBench%1Unit").arg(i), true});
    for (int i = 1; i <= 4; ++i)
      exec.push_back({QStringLiteral("Bench%1Desc").arg(i), 1, QStringLiteral("edtBench%1Desc").arg(i), true});
    g.push_back(exec);
    g.push_back({{"TimeWait", 7, "lblTimeWait", false},
                 {"TimeOrientation", 7, "lblTimeOrientation", false},
                 {"TimeProcessing", 7, "lblTimeProcessing", false}});
    g.push_back({{"CostMaterial", 7, "lblCostMaterial", false},
                 {"CostPersonnel", 7, "lblCostPersonnel", false},
                 {"CostOperating", 7, "lblCostOperational", false},
                 {"CostEnergy", 7, "lblCostEnergy", false},
                 {"CostOverhead", 7, "lblCostOverhead", false},
                 {"CostMaintenance", 7, "lblCostMro", false},
                 {"CostFinancial", 7, "lblCostFinancial", false},
                 {"CostOthers", 7, "lblCostOther", false}});
    std::vector<FieldEntry> links;
    for (int i = 1; i <= 3; ++i) {
      links.push_back({QStringLiteral("Link%1").arg(i), 1, QStringLiteral("edtLink%1String").arg(i), true});
      links.push_back({QStringLiteral("Link%1Title").arg(i), 1, QStringLiteral("edtLink%1Title").arg(i), true});
      links.push_back(
          {QStringLiteral("Link%1Parameter").arg(i), 1, QStringLiteral("edtLink%1Parameter").arg(i), true});
    }
    // The release column keeps its portable name here; the write names it
    // for the connection's dialect.
    links.push_back({"ExternSystem", 1, "lblSystemName", false});
    links.push_back({"LNCTitle", 1, "lblSystemTitle", false});
    links.push_back({"Release", 1, "lblSystemRelease", false});
    links.push_back({"Keyword", 1, "lblKeywords", false});
    g.push_back(links);
    return g;
  }();
  return groups;
}

const QList<int> &FreeNumbers()
{
  // Thirty numbers with a gap: positions 0 to 9 hold 1 to 10, positions 10 to 29 hold 21 to 40.
  // FindFreeFieldByLabel maps a result column back through this list, so position and number must
  // not be confused.
  static const QList<int> numbers = [] {
    QList<int> n;
    for (int i = 1; i <= 10; ++i)
      n << i;
    for (int i = 21; i <= 40; ++i)
      n << i;
    return n;
  }();
  return numbers;
}

// These fields have kind 3 because a number is stored, yet their cells hold colour names.
// NormalizeCell uses this test to keep such names away from the whole-number clean-up.
bool IsColorField(const QString &field)
{
  return field == QLatin1String("Color") || field == QLatin1String("ColorLaneHead") ||
         field == QLatin1String("BorderColor") || field == QLatin1String("FontColor");
}

// A strict whole number, as the value rules read one.
bool StrictInt(const QString &text, long long &value)
{
  // The entire text must be a number that fits: an empty text, "12.5" or an overflow gives false
  // and leaves value at 0.
  bool ok = false;
  value = text.toLongLong(&ok);
  return ok;
}

}  // namespace

QString TfrmImportExcel::ObjectDialogText(const QString &control, bool hint) const
{
  if (!objectDialog_)
    return QString();
  return hint ? objectDialog_->ControlHint(control) : objectDialog_->ControlCaption(control);
}

// Reads all label columns of one object type in a single row and compares each with the title by
// compare key. The first match wins; on failure field is left empty.
bool TfrmImportExcel::FindFreeFieldByLabel(kAdoQuery &query, std::uint8_t objectType, const QString &title,
                                           const QString &prefix, QString &field)
{
  field.clear();
  if (title.isEmpty())
    return false;
  QStringList columns;
  for (int n : FreeNumbers())
    columns << prefix + Two(n) + QStringLiteral("Label");
  try {
    // Anything but exactly one row for the type counts as no match.
    if (!SqlOpenQuery(query,
                      QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) +
                          QStringLiteral(" FROM dbObjectType WHERE ObjectType = ?"),
                      {int(objectType)}) ||
        query.RecordCount() != 1)
      return false;
    const QString key = StrMakeCompareKey(title);
    for (int i = 0; i < columns.size(); ++i) {
      const QString label = query.Field(i).toString();
      // Labels shorter than two characters are passed over, which also covers unset ones.
      if (label.size() >= 2 && StrMakeCompareKey(label) == key) {
        // The select list follows FreeNumbers, so index i leads back to the number: with prefix
        // FreeText, i = 10 gives FreeText21.
        field = prefix + Two(FreeNumbers()[i]);
        return true;
      }
    }
  } catch (...) {
  }
  // Reached when no label fits and also after an exception, so the caller sees a failed query as
  // an unknown title.
  field.clear();
  return false;
}

// Tries the fixed groups first, then every FreeText route, then every FreeValue route, so a fixed
// field wins over a free field with the same label. The three output arguments are written only on
// success.
bool TfrmImportExcel::RecognizeColumn(const QString &title, QString &table, std::uint8_t &kind, QString &field)
{
  const QString key = StrMakeCompareKey(title);
  // Without this check, a title with an empty key could match an entry whose dialog text also
  // gives an empty key.
  if (key.isEmpty())
    return false;
  for (const std::vector<FieldEntry> &group : FieldGroups()) {
    // The format group leads to the occurrence, every other to the object.
    const bool format = group.front().field == QLatin1String("SizeX");
    for (const FieldEntry &f : group) {
      if (key == StrMakeCompareKey(f.field) || key == StrMakeCompareKey(ObjectDialogText(f.control, f.hint))) {
        table = format ? QStringLiteral("dbObjectOcc") : QStringLiteral("dbObject");
        kind = f.kind;
        field = f.field;
        return true;
      }
    }
  }
  for (const QString &prefix : {QStringLiteral("FreeText"), QStringLiteral("FreeValue")}) {
    const std::uint8_t k = prefix == QLatin1String("FreeText") ? 1 : 7;
    const auto found = [&](const QString &f) {
      table = QStringLiteral("dbObject");
      kind = k;
      field = f;
      return true;
    };
    for (int n : FreeNumbers())
      if (key == StrMakeCompareKey(prefix + Two(n)))
        return found(prefix + Two(n));
    // Labels in the database belong to an object type, so this step needs a selected entry and the
    // host's query; otherwise the search goes on with the dialog captions.
    if (cboObject && cboObject->currentIndex() >= 0 && host_ && host_->AuxQuery2()) {
      QString f;
      if (FindFreeFieldByLabel(*host_->AuxQuery2(), GetObjectTypeAt(cboObject->currentIndex()), title, prefix, f))
        return found(f);
    }
    // Last resort for this prefix: the caption of the dialog's own label, such as lblFreeText01.
    // Empty captions are skipped.
    for (int n : FreeNumbers()) {
      const QString label = ObjectDialogText(QStringLiteral("lbl") + prefix + Two(n), false);
      if (!label.isEmpty() && key == StrMakeCompareKey(label))
        return found(prefix + Two(n));
    }
  }
  return false;
}

// Returns the index of the first column leading to the field, or -1 when the name is empty or no
// column does.
int TfrmImportExcel::FindColumnOfField(const QString &field) const
{
  if (field.isEmpty())
    return -1;
  const QString key = StrMakeCompareKey(field);
  for (int i = 0; i < int(Columns.size()); ++i)
    if (StrMakeCompareKey(Columns[std::size_t(i)].Field) == key)
      return i;
  return -1;
}

// Returns true with Columns filled, or false with Columns empty. An empty row has no blank or
// unknown title and ends with the missing-name warning.
bool TfrmImportExcel::ParseTitleRow(const QStringList &cells)
{
  Columns.clear();
  FirstLineIsData = false;
  try {
    // Titles up to 50; a last title of one character, or what follows the
    // 50th, is not taken.
    QStringList titles;
    for (int i = 0; i < cells.size() && titles.size() < kMaxColumns; ++i) {
      titles << cells[i];
      // Counts the characters still to come as if the remaining cells were joined by one separator
      // each. After "Name", two empty cells give 2 - 1 = 1, which is below 2, so reading stops and
      // they do not count as blanks.
      qsizetype rest = 0;
      for (int j = i + 1; j < cells.size(); ++j)
        rest += cells[j].size() + 1;
      if (rest > 0)
        --rest;
      if (rest < 2)
        break;
    }
    int blanks = 0;
    for (const QString &t : std::as_const(titles))
      blanks += t.isEmpty() ? 1 : 0;
    if (blanks > 0) {
      MsgShowWarning(blanks == 1 ? MsgOneBlank : MsgSeveralBlanks);
      return false;
    }
    // Collected locally so that the member stays empty if a later check rejects the row.
    std::vector<Column> columns;
    QStringList unknown;
    for (const QString &t : std::as_const(titles)) {
      Column c;
      c.Title = t;
      if (!RecognizeColumn(t, c.Table, c.Kind, c.Field))
        unknown << t;
      columns.push_back(c);
    }
    // A single unknown title is taken as a list without a heading: for cells "Pump" and "Valve"
    // below each other, "Pump" is already the first name. FirstLineIsData tells the import to keep
    // that row as data.
    if (titles.size() == 1 && unknown.size() == 1) {
      Columns = {{TitleName, QStringLiteral("dbObject"), QStringLiteral("Name"), 1}};
      FirstLineIsData = true;
      return true;
    }
    if (!unknown.isEmpty()) {
      QString text = (unknown.size() == 1 ? MsgOneInvalid : MsgSeveralInvalid) + QStringLiteral(":\r\n\r\n");
      // The title is appended after arg() has run, so a "%1" inside it is shown as it stands.
      for (int i = 0; i < unknown.size(); ++i)
        text += QStringLiteral(" %1. ").arg(i + 1) + unknown[i] + QStringLiteral("\r\n\r\n");
      ShowPlainMessage(text);
      return false;
    }
    // Compares the fields and not the titles, because a field name and its dialog caption are
    // different titles that lead to the same column. The first pair found is reported.
    for (std::size_t i = 0; i < columns.size(); ++i)
      for (std::size_t j = i + 1; j < columns.size(); ++j)
        if (columns[i].Field == columns[j].Field) {
          MsgShowError(MsgDuplicate + QStringLiteral(" (") + columns[i].Field + QStringLiteral(")"));
          return false;
        }
    // Must come before the check for Name, since FindColumnOfField searches the member; a failure
    // therefore has to clear it again.
    Columns = std::move(columns);
    if (FindColumnOfField(QStringLiteral("Name")) < 0) {
      Columns.clear();
      MsgShowWarning(MsgMissingName);
      return false;
    }
    return true;
  } catch (...) {
    Columns.clear();
    return false;
  }
}

// Both bounds are allowed, and a valid text is returned as it came. With 1 to 20 and default 2,
// "20" stays "20" while "25" and "abc" become "2".
QString TfrmImportExcel::CheckIntegerValue(const QString &value, int minimum, int maximum, int defaultValue)
{
  long long v = 0;
  if (!StrictInt(value, v) || v < minimum || v > maximum)
    return QString::number(defaultValue);
  return value;
}

QString TfrmImportExcel::CheckTimeValue(const QString &value, long long minimum, long long maximum,
                                        const QString &defaultText)
{
  // Only the part before the point is checked against the range; the fraction is kept in the
  // returned text. "12.5" is judged as 12, and ".5" as 0 because its whole part is empty.
  const QString whole = value.section(QLatin1Char('.'), 0, 0);
  long long v = 0;
  if (whole.isEmpty() || whole == QLatin1String("-"))
    v = 0;
  else if (!StrictInt(whole, v))
    return defaultText;
  if (v < minimum || v > maximum)
    return defaultText;
  return value;
}

QString TfrmImportExcel::ConvertColorName(const QString &value, std::int32_t defaultColor)
{
  const int rgb = ColorFromHtmlName(value.trimmed());
  // A negative result marks an unknown name. The default is returned without the swap below, so
  // callers must pass it in the stored byte order already.
  if (rgb < 0)
    return QString::number(defaultColor);
  // The swap exchanges the outer bytes: 0xFF0000 becomes 0x0000FF and is written as "255".
  return QString::number(ColorSwapRedBlue(rgb));
}

// Number clean-up comes first because the checks in ConvertCellValue parse the text strictly. Text
// and colour cells go there unchanged.
QString TfrmImportExcel::NormalizeCell(const Column &column, const QString &cell) const
{
  QString v = cell;
  if (!IsColorField(column.Field)) {
    if (column.Kind == 3) {
      if (column.Field == QLatin1String("SizeX") || column.Field == QLatin1String("SizeY")) {
        // Not a whole number: the type's default size (its own default rule).
        long long n = 0;
        const std::uint8_t o = cboObject ? GetOccurrenceTypeAt(cboObject->currentIndex()) : 0;
        // Zero and kCanvasUnits themselves are accepted; a negative or larger size is replaced
        // like a text that is no number.
        if (!StrictInt(v.trimmed(), n) || n < 0 || n > TfrmModel::kCanvasUnits) {
          const QSize size = importHost_ ? importHost_->Methodology().GetObjectTypeSize(o) : QSize();
          n = column.Field == QLatin1String("SizeX") ? size.width() : size.height();
        }
        // The default size is snapped to the step of 16 too, not just a size from the cell.
        v = QString::number(MathSnapToStep(int(n), 16));
      }
      v = StrNormalizeWholeNumberText(v);
    } else if (column.Kind == 7) {
      v = StrNormalizeDecimalText(v);
    }
  }
  return ConvertCellValue(column.Field, v);
}

// Picks the rule by field name; fields without a rule keep their text. Colour defaults follow the
// object type, font defaults the occurrence type.
QString TfrmImportExcel::ConvertCellValue(const QString &field, const QString &cell) const
{
  try {
    const int index = cboObject ? cboObject->currentIndex() : -1;
    const std::uint8_t t = GetObjectTypeAt(index);
    const std::uint8_t o = GetOccurrenceTypeAt(index);
    const kClassMethodology *m = importHost_ ? &importHost_->Methodology() : nullptr;
    if (field == QLatin1String("TimeWait") || field == QLatin1String("TimeOrientation") ||
        field == QLatin1String("TimeProcessing"))
      return CheckTimeValue(cell, 0, 9999999, QStringLiteral("0.00"));
    if (field == QLatin1String("FontName"))
      return FontIsInstalled(cell) ? cell : FontPickInstalled();
    if (field == QLatin1String("Status"))
      return CheckIntegerValue(cell, 0, 18, 0);
    if (field == QLatin1String("BorderLine"))
      return CheckIntegerValue(cell, 0, 5, 0);
    // The default differs from the minimum here: "0" becomes "2", not "1".
    if (field == QLatin1String("BorderSize"))
      return CheckIntegerValue(cell, 1, 20, 2);
    if (field == QLatin1String("BorderStyle"))
      return CheckIntegerValue(cell, 1, 4, 1);
    if (field == QLatin1String("FontSize"))
      return CheckIntegerValue(cell, 7, 200, NotationDefaultFontSize(o));
    if (field == QLatin1String("FontStyle"))
      return CheckIntegerValue(cell, 1, 4, 1);
    if (field == QLatin1String("Color"))
      return ConvertColorName(cell, m ? m->GetObjectTypeColor(t) : 0xFFFFFF);
    // The lane head takes its default from type 20, whatever type is selected in cboObject.
    if (field == QLatin1String("ColorLaneHead"))
      return ConvertColorName(cell, m ? m->GetObjectTypeColor(20) : 0xFFFFFF);
    if (field == QLatin1String("BorderColor"))
      return ConvertColorName(cell, m ? m->GetObjectLineColor(t) : 0);
    if (field == QLatin1String("FontColor"))
      return ConvertColorName(cell, NotationDefaultFontColor(o));
  } catch (...) {
  }
  // Also reached when a rule throws, in which case the cell's text is passed on unconverted.
  return cell;
}
