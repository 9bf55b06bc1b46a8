/*
 * Applies colour themes to the repository by rewriting the style columns of the object types and
 * of their occurrences. A theme gives one style to each of 29 families of type codes; these are
 * marked, expanded into one entry per code and written. The synchronising path instead loads its
 * entries from the type table and pushes those styles out to the occurrences. Both paths end in
 * the same writer, which runs two set-based UPDATE statements in one transaction, so a failure in
 * either undoes both. Reads and writes share one query object, and entries must therefore be
 * complete before writing starts.
 */
#include "kclasscolortheme.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QVariant>
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "adoquery.h"
#include "adotransaction.h"
#include "repaintpump.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_geometry.h"

namespace {

// The members of the 29 families, one family after another. A code's family
// decides its style in every theme.
const std::initializer_list<std::uint8_t> kFamilies[kClassColorTheme::kFamilyCount] = {
    {109, 93, 94, 97, 95, 96, 98, 99, 86, 87, 88, 89},
    {82, 83, 84, 85},
    {141, 80},
    {145, 147, 239, 240, 243, 244},
    {146, 148, 241, 242, 245, 246},
    {5, 10, 7, 231, 232, 233},
    {190, 191, 192, 193, 194, 195, 196, 197, 130, 131, 132, 133, 134, 135, 234, 235},
    {150, 151, 152, 153, 154, 155, 156},
    {160, 161, 162, 166, 205, 168, 206, 207, 167, 164, 163, 165},
    {170, 171, 214, 172, 176, 208, 215, 178, 179, 209, 210, 177, 216, 174, 173, 175},
    {180, 181, 182, 186, 211, 188, 212, 213, 187, 184, 183, 185, 189},
    {140, 143, 144, 142},
    {11, 16, 17},
    {13, 237},
    {14, 238},
    {15, 90, 91, 92},
    {20, 21, 220, 23, 22, 26, 24, 25},
    {30, 31, 32, 33, 35, 34, 36},
    {59, 58, 50, 56, 52, 57, 51, 53, 54, 55},
    {120, 121, 122, 123, 124},
    {100, 102, 103, 104, 101},
    {27, 28, 29, 227},
    {40, 41},
    {200},
    {201},
    {202, 203, 46, 47, 48},
    {12, 111, 110, 112, 236},
    {60, 61, 62, 63, 64, 65},
    {72, 73, 71, 70},
};

// The values build on one another: Shadow3D includes the 3D look, and there is no value for a
// shadow alone.
enum Effects : std::uint8_t { Flat, Only3D, Shadow3D };

// One family style as red,green,blue triplets; a head red of -1 means no
// lane-head colour.
struct PaletteRow {
  // Fill colour first, then border colour.
  std::uint8_t fr, fg, fb;
  std::uint8_t br, bg, bb;
  Effects effects;
  // The defaults let a row stop after its effects when it has no lane-head colour.
  int hr = -1, hg = 0, hb = 0;
};

// Families 1 to 5 of themes 2, 3, 4 and 8.
constexpr PaletteRow kSharedBase[5] = {
    {245, 245, 245, 110, 110, 110, Flat},
    {150, 150, 150, 110, 110, 110, Flat},
    {240, 240, 240, 64, 64, 64, Only3D},
    {255, 255, 255, 64, 64, 64, Only3D, 255, 255, 255},
    {245, 245, 245, 64, 64, 64, Only3D, 210, 210, 210},
};

// Row n holds family n + 1. Themes 3 and 4 also take their families 24 and 25 from here, so a
// change to those two rows reaches three themes.
constexpr PaletteRow kLegacy[29] = {
    {112, 146, 190, 64, 64, 64, Flat},
    {70, 100, 150, 64, 64, 64, Flat},
    {210, 227, 211, 64, 64, 64, Only3D},
    {255, 255, 255, 64, 64, 64, Only3D, 255, 255, 255},
    {235, 235, 235, 64, 64, 64, Only3D, 255, 255, 102},
    {102, 255, 153, 64, 64, 64, Shadow3D},
    {102, 255, 153, 64, 64, 64, Shadow3D},
    {255, 255, 255, 64, 64, 64, Shadow3D},
    {248, 226, 254, 64, 64, 64, Shadow3D},
    {231, 167, 252, 64, 64, 64, Shadow3D},
    {211, 95, 250, 64, 64, 64, Shadow3D},
    {170, 255, 255, 64, 64, 64, Shadow3D},
    {102, 255, 153, 64, 64, 64, Shadow3D},
    {231, 167, 252, 64, 64, 64, Shadow3D},
    {222, 222, 222, 64, 64, 64, Shadow3D},
    {222, 222, 222, 64, 64, 64, Shadow3D},
    {255, 255, 102, 64, 64, 64, Shadow3D},
    {160, 190, 255, 64, 64, 64, Shadow3D},
    {170, 255, 255, 64, 64, 64, Shadow3D},
    {90, 140, 200, 64, 64, 64, Shadow3D},
    {0, 162, 158, 64, 64, 64, Shadow3D},
    {244, 191, 104, 64, 64, 64, Shadow3D},
    {200, 199, 142, 64, 64, 64, Shadow3D},
    {211, 211, 211, 64, 64, 64, Only3D, 255, 255, 102},
    {255, 255, 255, 64, 64, 64, Flat, 255, 255, 102},
    {249, 243, 181, 64, 64, 64, Shadow3D},
    {255, 176, 137, 64, 64, 64, Shadow3D},
    {255, 53, 53, 64, 64, 64, Shadow3D},
    {255, 0, 255, 64, 64, 64, Shadow3D},
};

// Families 6 to 29 of theme 2 (1 to 5 are the shared base).
constexpr PaletteRow kNeo[24] = {
    {200, 225, 255, 110, 125, 140, Shadow3D},
    {200, 225, 255, 110, 125, 140, Shadow3D},
    {220, 220, 220, 110, 110, 110, Shadow3D},
    {215, 255, 235, 105, 190, 100, Shadow3D},
    {255, 255, 170, 190, 160, 65, Shadow3D},
    {255, 195, 195, 180, 100, 100, Shadow3D},
    {170, 255, 255, 80, 120, 140, Shadow3D},
    {170, 250, 210, 60, 130, 60, Shadow3D},
    {225, 210, 250, 120, 90, 190, Shadow3D},
    {200, 225, 255, 110, 125, 140, Shadow3D},
    {220, 220, 220, 110, 110, 110, Shadow3D},
    {250, 240, 110, 200, 155, 10, Shadow3D},
    {80, 200, 255, 70, 115, 150, Shadow3D},
    {170, 255, 255, 80, 120, 140, Shadow3D},
    {130, 165, 210, 70, 115, 150, Shadow3D},
    {0, 215, 210, 60, 150, 160, Shadow3D},
    {245, 188, 95, 200, 130, 60, Shadow3D},
    {210, 210, 180, 130, 135, 110, Shadow3D},
    {220, 220, 220, 60, 60, 60, Only3D, 230, 230, 230},
    {245, 245, 245, 120, 120, 120, Only3D, 210, 210, 210},
    {110, 245, 140, 20, 185, 120, Shadow3D},
    {255, 164, 120, 200, 120, 80, Shadow3D},
    {250, 100, 100, 210, 10, 70, Shadow3D},
    {200, 160, 250, 150, 120, 170, Shadow3D},
};

// Families 6 to 23 and 26 to 29 of themes 3 and 4 (1 to 5 are the shared
// base, 24 and 25 those of theme 1).
constexpr PaletteRow kBizagi[22] = {
    {236, 239, 255, 3, 104, 154, Flat},
    {236, 239, 255, 3, 104, 154, Flat},
    {255, 255, 204, 166, 166, 29, Flat},
    {230, 255, 151, 98, 167, 22, Flat},
    {254, 250, 239, 150, 145, 73, Flat},
    {238, 170, 170, 153, 0, 0, Flat},
    {240, 240, 240, 64, 64, 64, Flat},
    {236, 239, 255, 3, 104, 154, Flat},
    {230, 255, 151, 98, 167, 22, Flat},
    {255, 255, 204, 166, 166, 29, Flat},
    {255, 255, 204, 166, 166, 29, Flat},
    {255, 255, 102, 64, 64, 64, Flat},
    {160, 190, 255, 64, 64, 64, Flat},
    {240, 240, 240, 64, 64, 64, Flat},
    {90, 140, 200, 64, 64, 64, Flat},
    {0, 162, 158, 64, 64, 64, Flat},
    {244, 191, 104, 64, 64, 64, Flat},
    {200, 199, 142, 64, 64, 64, Flat},
    {249, 243, 181, 64, 64, 64, Flat},
    {255, 176, 137, 64, 64, 64, Flat},
    {255, 53, 53, 64, 64, 64, Flat},
    {255, 0, 255, 64, 64, 64, Flat},
};

// Laid out as kBizagi, because BuildPaletteFixed walks either table with the same loop: rows 0 to
// 17 are families 6 to 23, rows 18 to 21 are families 26 to 29.
constexpr PaletteRow kArisExpress[22] = {
    {51, 204, 0, 100, 150, 33, Shadow3D},
    {136, 187, 255, 95, 131, 179, Shadow3D},
    {204, 204, 0, 64, 64, 64, Shadow3D},
    {102, 255, 0, 64, 64, 64, Shadow3D},
    {255, 140, 7, 64, 64, 64, Shadow3D},
    {255, 0, 0, 64, 64, 64, Shadow3D},
    {133, 148, 138, 64, 64, 64, Shadow3D},
    {102, 255, 0, 100, 150, 33, Shadow3D},
    {255, 140, 7, 180, 120, 53, Shadow3D},
    {179, 179, 179, 135, 135, 135, Shadow3D},
    {180, 180, 180, 64, 64, 64, Shadow3D},
    {255, 204, 0, 64, 64, 64, Shadow3D},
    {136, 187, 255, 64, 64, 64, Shadow3D},
    {133, 148, 138, 64, 64, 64, Shadow3D},
    {129, 153, 153, 64, 64, 64, Shadow3D},
    {0, 162, 158, 64, 64, 64, Shadow3D},
    {244, 191, 104, 64, 64, 64, Shadow3D},
    {200, 199, 142, 64, 64, 64, Shadow3D},
    {249, 243, 181, 64, 64, 64, Shadow3D},
    {247, 246, 198, 64, 64, 64, Shadow3D},
    {255, 102, 102, 64, 64, 64, Shadow3D},
    {255, 0, 255, 64, 64, 64, Shadow3D},
};

// Families 24 and 25 of the two-colour theme: the lanes' base style without
// shadow, and without 3D either.
constexpr PaletteRow kTwoColorsLanes[2] = {
    {245, 245, 245, 64, 64, 64, Only3D, 210, 210, 210},
    {245, 245, 245, 64, 64, 64, Flat, 210, 210, 210},
};

// The object type and the occurrence mark are not set here; BuildEntriesFromFamilies and
// MarkFamilies supply them later.
kColorThemeEntry StyleOf(const PaletteRow &row)
{
  kColorThemeEntry e;
  e.FillColor = ColorFromRgb(row.fr, row.fg, row.fb);
  e.BorderColor = ColorFromRgb(row.br, row.bg, row.bb);
  e.Draw3D = row.effects != Flat;
  e.DrawShadow = row.effects == Shadow3D;
  // Only a negative red means no colour, since 0 is a valid red, as in black. The writers skip
  // clNone, so the stored lane-head colour survives.
  e.LaneHeadColor = row.hr < 0 ? clNone : ColorFromRgb(row.hr, row.hg, row.hb);
  return e;
}

// Titles, subtitles and free shapes: their occurrences keep their own look.
bool IsTitleOrShapeType(std::uint8_t type)
{
  // These ranges cover all codes of families 1 and 2. Code 81 belongs to no family but can still
  // arrive from dbObjectType through LoadEntriesFromObjectTypes.
  return (type >= 81 && type <= 89) || (type >= 93 && type <= 99) || type == 109;
}

// Border-style code of an occurrence: 1 shadow and 3D, 2 shadow only,
// 3 3D only, 4 neither.
int BorderStyleCode(bool shadow, bool draw3D)
{
  if (shadow)
    return draw3D ? 1 : 2;
  return draw3D ? 3 : 4;
}

QString Num(int value) { return SqlFormatInteger(value); }

// Shows the bar and the wait cursor while a theme writes, and puts both back
// however the write ends.
class WriteFeedback {
 public:
  // A null bar is allowed; the cursor is then the only sign of the running write.
  WriteFeedback(QProgressBar *bar, int count) : bar_(bar)
  {
    if (bar_) {
      bar_->setMinimum(0);
      bar_->setMaximum(count);
      bar_->setValue(0);
      bar_->show();
    }
    // Override cursors need a GUI application, so a program or test running on a plain
    // QCoreApplication skips this step.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      cursorSet_ = true;
    }
  }
  ~WriteFeedback()
  {
    if (bar_)
      bar_->hide();
    // Override cursors form a stack. Restoring only when one was pushed here leaves a cursor set
    // by the caller in place.
    if (cursorSet_)
      QGuiApplication::restoreOverrideCursor();
  }
  // A copy would restore the cursor a second time and take one that belongs to somebody else.
  WriteFeedback(const WriteFeedback &) = delete;
  WriteFeedback &operator=(const WriteFeedback &) = delete;

 private:
  QProgressBar *bar_;
  bool cursorSet_ = false;
};

}  // namespace

kClassColorTheme::kClassColorTheme() = default;

// Families count from 1, and 0 means that the code is in none. Code 141 is found in the third
// list, at index 2, and gives 3.
int kClassColorTheme::FamilyOfObjectType(std::uint8_t objectType)
{
  for (int f = 0; f < kFamilyCount; ++f)
    for (std::uint8_t code : kFamilies[f])
      if (code == objectType)
        return f + 1;
  return 0;
}

// The pointer is kept, not owned. The query must stay alive while themes are applied, and whatever
// it had open is replaced by the statements run here.
bool kClassColorTheme::SetQuery(kAdoQuery *query)
{
  query_ = query;
  return true;
}

void kClassColorTheme::ClearEntries()
{
  entries_.clear();
  // -1 stands for no selected entry, because an old index would point into a list that is gone.
  currentIndex_ = -1;
}

// Flattens the families into one list of codes plus the offset at which each family starts. Family
// 1 has 12 codes and family 2 has 4, so the offsets begin 0, 12, 16.
void kClassColorTheme::FillFamilyTypeList()
{
  // The families are constants, so one filling serves the whole life of the object.
  if (!familyListPending_)
    return;
  familyTypes_.clear();
  familyFirst_.clear();
  for (const auto &family : kFamilies) {
    familyFirst_.push_back(int(familyTypes_.size()));
    familyTypes_.insert(familyTypes_.end(), family.begin(), family.end());
  }
  // The closing offset, one past the last code, gives the last family an end just like the others.
  familyFirst_.push_back(int(familyTypes_.size()));
  familyListPending_ = false;
}

void kClassColorTheme::SetSharedBaseStyles()
{
  for (int f = 0; f < 5; ++f)
    familyStyles_[f] = StyleOf(kSharedBase[f]);
}

// Returns false for a theme other than 1 to 4. By then families 1 to 5 may already hold the shared
// styles, so the caller must not write after a refusal.
bool kClassColorTheme::BuildPaletteFixed(unsigned char theme)
{
  if (theme == 1) {
    for (int f = 0; f < kFamilyCount; ++f)
      familyStyles_[f] = StyleOf(kLegacy[f]);
    return true;
  }
  SetSharedBaseStyles();
  if (theme == 2) {
    // The table starts at family 6, which has index 5, hence the shift.
    for (int f = 5; f < kFamilyCount; ++f)
      familyStyles_[f] = StyleOf(kNeo[f - 5]);
    return true;
  }
  if (theme != 3 && theme != 4)
    return false;
  const PaletteRow *rows = theme == 3 ? kBizagi : kArisExpress;
  // The row counter is separate from f because families 24 and 25 use no row: f = 22 reads row 17,
  // f = 25 reads row 18 and f = 28 reads row 21, the last.
  int r = 0;
  for (int f = 5; f < kFamilyCount; ++f) {
    if (f == 23 || f == 24)
      familyStyles_[f] = StyleOf(kLegacy[f]);
    else
      familyStyles_[f] = StyleOf(rows[r++]);
  }
  return true;
}

// Families 6 to 11 and 13 to 16 take the process style; 12, 17 to 23 and 26 to 29 take the
// dimension style. Families 1 to 5 keep the shared base, and 24 and 25 have fixed lane styles.
bool kClassColorTheme::BuildPaletteTwoColors(const kColorThemeStyle &processStyle,
                                             const kColorThemeStyle &dimensionStyle)
{
  SetSharedBaseStyles();
  auto take = [](const kColorThemeStyle &s) {
    kColorThemeEntry e;
    e.FillColor = s.FillColor;
    e.BorderColor = s.BorderColor;
    e.Draw3D = s.Draw3D;
    e.DrawShadow = s.DrawShadow;
    e.LaneHeadColor = clNone;  // the callers' lane-head colours play no part
    return e;
  };
  for (int family = 6; family <= kFamilyCount; ++family) {
    kColorThemeEntry &slot = familyStyles_[family - 1];
    if (family == 24 || family == 25)
      slot = StyleOf(kTwoColorsLanes[family - 24]);
    else if ((family >= 6 && family <= 11) || (family >= 13 && family <= 16))
      slot = take(processStyle);
    else
      slot = take(dimensionStyle);
  }
  return true;
}

// Both bounds count from 1 and are included. Call it after the palette is built, because building
// assigns whole slots and would wipe the marks.
void kClassColorTheme::MarkFamilies(int first, int last, bool mark)
{
  for (int family = first; family <= last; ++family)
    familyStyles_[family - 1].OccurrenceMark = mark;
}

// Copies each family's style, mark included, to all of its codes. Later changes to the family
// styles do not reach entries already built.
bool kClassColorTheme::BuildEntriesFromFamilies()
{
  ClearEntries();
  FillFamilyTypeList();
  entries_.reserve(familyTypes_.size());
  for (int f = 0; f < kFamilyCount; ++f) {
    // The next family's offset is the end of this one; for the last family that is the extra
    // offset at the end of the list.
    for (int i = familyFirst_[f]; i < familyFirst_[f + 1]; ++i) {
      kColorThemeEntry e = familyStyles_[f];
      e.ObjectType = familyTypes_[i];
      entries_.push_back(e);
    }
  }
  return true;
}

// Keeps the error text at once, before the shared query is used again. Reads are not counted in
// statementsRun_.
bool kClassColorTheme::OpenSelect()
{
  query_->SetSql(statementText_);
  if (!query_->Open()) {
    lastError_ = query_->LastError();
    return false;
  }
  return true;
}

bool kClassColorTheme::ExecuteStatement()
{
  // Counted before the run, so a statement that fails is included.
  ++statementsRun_;
  query_->SetSql(statementText_);
  if (!query_->ExecSQL()) {
    lastError_ = query_->LastError();
    return false;
  }
  return true;
}

// Appends to the list, so the caller clears it first. The mark is the same for all rows, as the
// table has no such column.
bool kClassColorTheme::LoadEntriesFromObjectTypes(bool mark)
{
  statementText_ = QStringLiteral("SELECT ObjectType, ") + QStringLiteral("Color") +
                   QStringLiteral(", ") + QStringLiteral("ColorLaneHead") + QStringLiteral(", ") +
                   QStringLiteral("BorderColor") + QStringLiteral(", ") +
                   QStringLiteral("  Draw3D, DrawShadow") + QStringLiteral(" FROM dbObjectType") +
                   QStringLiteral(" ORDER BY ObjectType ASC");
  if (!OpenSelect())
    return false;
  // Every row is read before anything is written: the writes share the query.
  auto asInt = [](const QVariant &v) { return v.isNull() ? 0 : v.toInt(); };
  // A negative record count must not reach reserve, where it would turn into an enormous size.
  entries_.reserve(query_->RecordCount() > 0 ? query_->RecordCount() : 0);
  for (; !query_->Eof(); query_->Next()) {
    bool ok = false;
    // A code of 300, for example, would shrink to 44 in a byte and restyle that type.
    const int code = query_->FieldByName(QStringLiteral("ObjectType")).toInt(&ok);
    // A code that does not fit a byte would be written onto another type.
    if (!ok || code < 0 || code > 255)
      continue;
    kColorThemeEntry e;
    e.ObjectType = std::uint8_t(code);
    e.FillColor = asInt(query_->FieldByName(QStringLiteral("Color")));
    e.LaneHeadColor = asInt(query_->FieldByName(QStringLiteral("ColorLaneHead")));
    e.BorderColor = asInt(query_->FieldByName(QStringLiteral("BorderColor")));
    e.Draw3D = asInt(query_->FieldByName(QStringLiteral("Draw3D"))) != 0;
    e.DrawShadow = asInt(query_->FieldByName(QStringLiteral("DrawShadow"))) != 0;
    e.OccurrenceMark = mark;
    entries_.push_back(e);
  }
  return true;
}

// Copies the entry into current_, so later changes to the list do not show there. An index out of
// range deselects but leaves the old copy in place.
bool kClassColorTheme::SelectEntry(int index)
{
  if (index < 0 || index >= EntryCount()) {
    currentIndex_ = -1;
    return false;
  }
  current_ = entries_[std::size_t(index)];
  currentIndex_ = index;
  return true;
}

namespace {

// One column of a set-based UPDATE: a CASE over the key column, keeping
// the stored value for every code the theme does not set.
class CaseColumn {
 public:
  explicit CaseColumn(QString column) : column_(std::move(column)) {}
  void Add(std::uint8_t code, int value)
  {
    whens_ += QStringLiteral(" WHEN ") + Num(code) + QStringLiteral(" THEN ") + Num(value);
  }
  // Appends "column = CASE ... END" to the SET list; nothing when no code sets it.
  void AppendTo(QString &set, const QString &key) const
  {
    // A CASE without any WHEN is not valid SQL, so a column that no code sets is left out of the
    // statement.
    if (whens_.isEmpty())
      return;
    if (!set.isEmpty())
      set += QStringLiteral(", ");
    // With code 5 set to 1 and code 10 set to 0 this gives "Draw3D = CASE ObjectType WHEN 5 THEN 1
    // WHEN 10 THEN 0 ELSE Draw3D END".
    set += column_ + QStringLiteral(" = CASE ") + key + whens_ + QStringLiteral(" ELSE ") + column_ +
           QStringLiteral(" END");
  }

 private:
  QString column_;
  QString whens_;
};

// An empty input would produce "IN ()", which many servers refuse; both callers make sure that
// there is at least one code.
QString CodeList(const std::vector<std::uint8_t> &codes)
{
  QString list;
  for (std::uint8_t code : codes)
    list += (list.isEmpty() ? QString() : QStringLiteral(",")) + Num(code);
  return list;
}

}  // namespace

// Every type row in one statement; clNone never reaches a column.
bool kClassColorTheme::WriteObjectTypeRows(const std::vector<int> &order)
{
  // Needs a non-empty order with one index per code, as WriteEntries prepares it: a CASE takes its
  // first matching WHEN, so a repeated code would get its earliest style.
  CaseColumn red(QStringLiteral("ColorR")), green(QStringLiteral("ColorG")), blue(QStringLiteral("ColorB")),
      fill(QStringLiteral("Color")), head(QStringLiteral("ColorLaneHead")),
      border(QStringLiteral("BorderColor")), draw3D(QStringLiteral("Draw3D")),
      shadow(QStringLiteral("DrawShadow"));
  std::vector<std::uint8_t> codes;
  for (int index : order) {
    const kColorThemeEntry &e = entries_[std::size_t(index)];
    codes.push_back(e.ObjectType);
    // The three parts and the combined colour are set or skipped together, which keeps the four
    // columns in agreement.
    if (e.FillColor != clNone) {
      int r = 0, g = 0, b = 0;
      ColorSplitRgb(e.FillColor, r, g, b);
      red.Add(e.ObjectType, r);
      green.Add(e.ObjectType, g);
      blue.Add(e.ObjectType, b);
      fill.Add(e.ObjectType, e.FillColor);
    }
    // Other types keep whatever lane-head colour is stored, even when the entry has one.
    if (ObjectTypeIsPoolOrLane(e.ObjectType) && e.LaneHeadColor != clNone)
      head.Add(e.ObjectType, e.LaneHeadColor);
    if (e.BorderColor != clNone)
      border.Add(e.ObjectType, e.BorderColor);
    // The two flags are written for every code, so the SET list cannot come out empty.
    draw3D.Add(e.ObjectType, e.Draw3D ? 1 : 0);
    shadow.Add(e.ObjectType, e.DrawShadow ? 1 : 0);
  }
  const QString key = QStringLiteral("ObjectType");
  QString set;
  for (const CaseColumn *c : {&red, &green, &blue, &fill, &head, &border, &draw3D, &shadow})
    c->AppendTo(set, key);
  statementText_ = QStringLiteral("UPDATE dbObjectType SET ") + set + QStringLiteral(" WHERE ObjectType IN (") +
                   CodeList(codes) + QStringLiteral(")");
  return ExecuteStatement();
}

// The occurrences of every marked type in one statement; titles and free
// shapes keep their own look.
bool kClassColorTheme::WriteOccurrenceRows(const std::vector<int> &order)
{
  CaseColumn fill(QStringLiteral("Color")), head(QStringLiteral("ColorLaneHead")),
      border(QStringLiteral("BorderColor")), style(QStringLiteral("BorderStyle"));
  std::vector<std::uint8_t> codes;
  for (int index : order) {
    const kColorThemeEntry &e = entries_[std::size_t(index)];
    // Skipped codes stay out of the WHERE list as well, so their rows are not touched at all.
    if (!e.OccurrenceMark || IsTitleOrShapeType(e.ObjectType))
      continue;
    codes.push_back(e.ObjectType);
    if (e.FillColor != clNone)
      fill.Add(e.ObjectType, e.FillColor);
    if (ObjectTypeIsPoolOrLane(e.ObjectType) && e.LaneHeadColor != clNone)
      head.Add(e.ObjectType, e.LaneHeadColor);
    if (e.BorderColor != clNone)
      border.Add(e.ObjectType, e.BorderColor);
    // Set for each listed code, so SET has at least this column. An entry with 3D but no shadow,
    // for instance, stores 3.
    style.Add(e.ObjectType, BorderStyleCode(e.DrawShadow, e.Draw3D));
  }
  // With nothing marked there is nothing to do, and that counts as success: the type rows are
  // still committed.
  if (codes.empty())
    return true;
  const QString key = QStringLiteral("ObjectOccType");
  QString set;
  for (const CaseColumn *c : {&fill, &head, &border, &style})
    c->AppendTo(set, key);
  // The list names nearly every type: one pass over the table beats
  // reaching each row through the type index ("+" keeps the index out).
  statementText_ = QStringLiteral("UPDATE dbObjectOcc SET ") + set + QStringLiteral(" WHERE +ObjectOccType IN (") +
                   CodeList(codes) + QStringLiteral(")");
  return ExecuteStatement();
}

bool kClassColorTheme::WriteEntries()
{
  const int count = EntryCount();
  // Created before the early returns below, so its destructor hides the bar and restores the
  // cursor on all of them.
  WriteFeedback feedback(progressBar_, count);
  if (count == 0)
    return true;
  // Checked here because the transaction below needs the open database of this connection.
  if (!query_ || !query_->Connection() || !query_->Connection()->Connected()) {
    lastError_ = QStringLiteral("Connection is closed");
    return false;
  }
  // A code listed twice takes its last style, as row-by-row writes would.
  std::vector<int> order;
  {
    // One slot for each value a byte can hold, so the type code is a valid index without a check.
    // For codes 5, 7, 5 the slots end as 2 for code 5 and 1 for code 7, and the order becomes 1,
    // 2: the first entry is dropped.
    int last[256];
    std::fill(std::begin(last), std::end(last), -1);
    for (int i = 0; i < count; ++i)
      last[entries_[std::size_t(i)].ObjectType] = i;
    for (int i = 0; i < count; ++i)
      if (last[entries_[std::size_t(i)].ObjectType] == i)
        order.push_back(i);
  }
  // Inside a transaction the caller holds, this is a savepoint of it.
  kAdoTransaction tx(query_->Connection()->Database());
  // Without a transaction nothing is written, since a failure between the two statements could not
  // be undone.
  if (!tx.Started()) {
    lastError_ = QStringLiteral("Could not start a transaction: ") + tx.LastError();
    return false;
  }
  // The types go first; if they fail, the occurrences are not attempted and the error of that
  // statement is the one kept.
  bool ok = WriteObjectTypeRows(order);
  if (ok && progressBar_)
    progressBar_->setValue(count / 2);
  PumpRepaints();
  if (ok)
    ok = WriteOccurrenceRows(order);
  PumpRepaints();
  // Leaves the last entry selected, whether or not the statements succeeded.
  SelectEntry(count - 1);
  // Closed before the transaction ends, because a statement still active can keep a database from
  // committing or rolling back.
  query_->Close();
  // A failed commit takes the same way out as a failed statement, through the rollback below.
  if (ok && !tx.Commit()) {
    lastError_ = tx.LastError();
    ok = false;
  }
  if (!ok) {
    tx.Rollback();
    return false;
  }
  if (progressBar_)
    progressBar_->setValue(count);
  return true;
}

// Writes the loaded styles back to the type rows too. Their values stay the same there, except
// that ColorR, ColorG and ColorB are worked out afresh from Color.
bool kClassColorTheme::SyncOccurrencesWithMethodology(QProgressBar *progressBar, bool flag)
{
  progressBar_ = progressBar;
  firstFlag_ = flag;
  statementsRun_ = 0;
  lastError_.clear();
  ClearEntries();
  if (!query_) {
    lastError_ = QStringLiteral("No query");
    return false;
  }
  if (!LoadEntriesFromObjectTypes(true))
    return false;
  return WriteEntries();
}

// The palette and the entries are built before the query is checked, so the entry list is filled
// even when there is no query to write with. An unknown theme number returns before that, with the
// database untouched.
bool kClassColorTheme::ApplyFixedTheme(QProgressBar *progressBar, bool firstFlag, bool secondFlag,
                                       unsigned char theme)
{
  progressBar_ = progressBar;
  firstFlag_ = firstFlag;
  secondFlag_ = secondFlag;
  themeNumber_ = theme;
  statementsRun_ = 0;
  lastError_.clear();
  if (!BuildPaletteFixed(theme))
    return false;
  // One flag decides for all families here whether existing occurrences are restyled or only the
  // type rows.
  MarkFamilies(1, kFamilyCount, secondFlag);
  if (!BuildEntriesFromFamilies())
    return false;
  if (!query_) {
    lastError_ = QStringLiteral("No query");
    return false;
  }
  return WriteEntries();
}

bool kClassColorTheme::ApplyThemeLegacy(QProgressBar *progressBar, bool firstFlag, bool secondFlag)
{
  return ApplyFixedTheme(progressBar, firstFlag, secondFlag, 1);
}

bool kClassColorTheme::ApplyThemeNeo(QProgressBar *progressBar, bool firstFlag, bool secondFlag)
{
  return ApplyFixedTheme(progressBar, firstFlag, secondFlag, 2);
}

bool kClassColorTheme::ApplyThemeBizagi(QProgressBar *progressBar, bool firstFlag, bool secondFlag)
{
  return ApplyFixedTheme(progressBar, firstFlag, secondFlag, 3);
}

bool kClassColorTheme::ApplyThemeArisExpress(QProgressBar *progressBar, bool firstFlag, bool secondFlag)
{
  return ApplyFixedTheme(progressBar, firstFlag, secondFlag, 4);
}

// The two styles cover the process and dimension families; lane-head colours inside them are
// ignored. The steps follow ApplyFixedTheme, with the marks set in two ranges.
bool kClassColorTheme::ApplyThemeTwoColors(QProgressBar *progressBar, bool firstFlag,
                                           kColorThemeStyle processStyle,
                                           kColorThemeStyle dimensionStyle, bool secondFlag)
{
  progressBar_ = progressBar;
  firstFlag_ = firstFlag;
  secondFlag_ = secondFlag;
  themeNumber_ = 8;
  statementsRun_ = 0;
  lastError_.clear();
  if (!BuildPaletteTwoColors(processStyle, dimensionStyle))
    return false;
  MarkFamilies(1, 2, firstFlag);
  MarkFamilies(3, kFamilyCount, secondFlag);
  if (!BuildEntriesFromFamilies())
    return false;
  if (!query_) {
    lastError_ = QStringLiteral("No query");
    return false;
  }
  return WriteEntries();
}
