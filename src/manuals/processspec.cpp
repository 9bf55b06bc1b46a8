/*
 * Reads the models of a process hierarchy from the repository and writes headings, texts, tables
 * and pictures to a Word document in one of two layouts. The reader turns rows into plain records,
 * with "0" or a placeholder standing for missing data; the writer never queries, so the caller
 * carries the data across. The writer looks its styles up in its layout at every call, so a
 * changed layout affects only what is written afterwards. A table gets its columns first, then its
 * rows, and is then handed to the writer.
 */
#include "processspec.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

#include "adorowreader.h"
#include "kclassmsword.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_rowsupport.h"
#include "manualtexts.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_system.h"

using kdbrows::BoundText;

// --- Layout --------------------------------------------------------------------------------------------------------

kSpecStyle kProcessSpecLayout::Style(int index) const
{
  // A negative index is caught before the cast to size_t would turn it into a huge one. The empty
  // style returned has no indent, so the indent rules work even with a shortened style table.
  if (index < 0 || size_t(index) >= Styles.size())
    return kSpecStyle();
  return Styles[size_t(index)];
}

float kProcessSpecLayout::BodyIndent(int level) const
{
  // With the Trevan settings level 2 reads style 1, which is 0.5 cm; level 0 or 7 falls to style
  // 3. The Marivel branch reads the style of the same number, so level 2 gives 1.0 cm.
  if (LevelRule == kSpecLevelRule::Trevan)
    return Style(level >= 1 && level <= 3 ? level - 1 : 3).indentCm;
  // No Marivel style stands for a level outside 1 to 3: no indent.
  return level >= 1 && level <= 3 ? Style(level).indentCm : 0.0f;
}

float kProcessSpecLayout::LinkIndent(int level) const
{
  if (LevelRule == kSpecLevelRule::Trevan)
    return BodyIndent(level);
  // Shifted by one against Marivel body text: a link at level 2 takes style 1 (0.5 cm) where the
  // body text stands at 1.0 cm, and a link at level 0 takes style 3 (1.5 cm).
  return Style(level >= 1 && level <= 3 ? level - 1 : 3).indentCm;
}

float kProcessSpecLayout::TableIndent(int level) const
{
  level = std::min(level, 4);
  if (LevelRule == kSpecLevelRule::Trevan)
    return BodyIndent(level);
  // Level 0 is a valid level here, unlike in BodyIndent, and reads style 0. The range test also
  // keeps a level of 4 from reaching for a style the Marivel table lacks.
  return level >= 0 && level <= 3 ? Style(level).indentCm : 0.0f;
}

kProcessSpecLayout MarivelSpecLayout()
{
  kProcessSpecLayout l;
  const QString arial = QStringLiteral("Arial");
  // The values are positional: font, size, colour index, indent, space before, space after. The
  // second entry is thus 14 points, colour 0, 0.5 cm, 12 before and 6 after; reordering the fields
  // of kSpecStyle would change them without a compile error wherever the types still fit.
  l.Styles = {{arial, 18, 0, 0.0f, 24, 6}, {arial, 14, 0, 0.5f, 12, 6}, {arial, 12, 0, 1.0f, 6, 6},
              {arial, 10, 0, 1.5f, 6, 6}};
  l.EmptyText = QStringLiteral("---");
  l.EmptyRows = 3;
  l.TableFont = kSpecTableFont::Arial;
  l.LevelRule = kSpecLevelRule::Marivel;
  return l;
}

kProcessSpecLayout TrevanSpecLayout()
{
  kProcessSpecLayout l;
  const QString verdana = QStringLiteral("Verdana");
  l.Styles = {{verdana, 18, 0, 0.0f, 24, 6},
              {verdana, 14, 0, 0.5f, 12, 6},
              {verdana, 12, 0, 0.5f, 6, 6},
              {verdana, 10, 0, 0.5f, 6, 6},
              {verdana, 10, 0, 0.5f, 6, 6}};
  l.EmptyText = QStringLiteral("-");
  l.EmptyRows = 3;
  l.TableFont = kSpecTableFont::Verdana;
  l.LevelRule = kSpecLevelRule::Trevan;
  return l;
}

// --- Texts ---------------------------------------------------------------------------------------------------------

QString SpecCleanName(const QString &text) { return CleanText(text, true, false); }

// Only a text without characters is replaced; one made of blanks counts as text and is kept.
QString SpecOrEmpty(const QString &text, const QString &emptyText) { return text.isEmpty() ? emptyText : text; }

bool SpecObjectTextColumn(const QString &column)
{
  // A column name cannot be bound like a value, so it is checked against this list before it
  // becomes part of a statement. The numbers skip 11 to 20: "FreeText21" passes, "FreeText20" and
  // "FreeText1" do not. Case matters. The expression is built once and then shared by all calls.
  static const QRegularExpression allowed(
      QStringLiteral("^(FreeText(0[1-9]|10|2[1-9]|3[0-9]|40)|Link[1-3](Title)?|Name|Description|Identifier)$"));
  return allowed.match(column).hasMatch();
}

bool SpecNameLess(const QString &a, const QString &b)
{
  // The exact comparison decides only when the collator sees no difference, so two names tie only
  // when they are identical. If the collator ranks "a" and "A" equal, "A" comes first by its
  // character code.
  const int c = CollatedCompare(ProgramCollator(), a, b);
  return c != 0 ? c < 0 : QString::compare(a, b) < 0;
}

void SpecSortNames(QStringList &names) { SmallStableSort(names.begin(), names.end(), SpecNameLess); }

// --- Reader --------------------------------------------------------------------------------------------------------

kProcessSpecReader::kProcessSpecReader(kAdoConnection *connection, QString emptyText)
    : emptyText_(std::move(emptyText)), rows_(connection), lookup_(connection), plan_(rows_)
{
}

bool kProcessSpecReader::Open(kAdoQuery &query, const QString &sql, const QVariantList &values)
{
  // Counted before the attempt, so a statement that fails to open counts as well. The other
  // overload adds to the same counter.
  ++statements_;
  return OpenPlanned(query, sql, values);
}

bool kProcessSpecReader::Open(kAdoRowReader &reader, const QString &sql, const QVariantList &values)
{
  ++statements_;
  return OpenPlanned(reader, sql, values);
}

bool kProcessSpecReader::LoadModelData(const QString &modelId, kSpecModelData &data)
{
  // The chain answers the number of levels it loaded, so 1 means that this single level was found.
  return LoadModelChain(modelId, {&data}) == 1;
}

int kProcessSpecReader::LoadModelChain(const QString &modelId, const std::vector<kSpecModelData *> &levels)
{
  // Every level is reset before any exit, so the levels the chain does not reach hold defaults and
  // no data of an earlier load. The pointers must not be null.
  for (kSpecModelData *level : levels)
    *level = kSpecModelData();
  const int count = int(levels.size());
  if (count == 0 || modelId.size() < 2)
    return 0;
  // Each parent joined on the model below it: its row as the look-up of
  // that parent's id would find it.
  QString columns, joins;
  for (int i = 0; i < count; ++i) {
    // Each level adds five columns under its own alias, so field f of level i is read at 5 * i +
    // f: the Name of M2 is field 13. The order here must match the reads below.
    const QString m = QStringLiteral("M%1").arg(i);
    columns += (i ? QStringLiteral(", ") : QString()) + m + QStringLiteral(".ModelID, ") + m +
               QStringLiteral(".ModelType, ") + m + QStringLiteral(".ModelLevel, ") + m + QStringLiteral(".Name, ") +
               m + QStringLiteral(".ModelIDParent");
    // A left join keeps the model's row when a parent is missing; an inner join would lose the
    // whole chain.
    if (i)
      joins += QStringLiteral(" LEFT JOIN dbModel %1 ON %1.ModelID = M%2.ModelIDParent").arg(m).arg(i - 1);
  }
  // The ids asked for, level by level, while the chain can go on; the
  // models found at them.
  QStringList ids;
  std::vector<kSpecModelData> found;
  {
    kAdoRowReader r(Connection());
    if (!Open(r, QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM dbModel M0") + joins +
                     QStringLiteral(" WHERE M0.ModelID = ?"),
              {BoundText(modelId)}) ||
        !r.Next())
      return 0;
    QString id = modelId;
    // Ends at the first id too short to be one, already met, or without a joined row (null
    // ModelID). The test against ids stops a circular hierarchy: for A, B, A it ends with two
    // levels found.
    for (int i = 0; i < count && id.size() >= 2 && !ids.contains(id) && !r.IsNull(5 * i); ++i) {
      kSpecModelData data;
      // The id is kept as it was asked for; the ModelID column only serves the null test.
      data.ModelID = id;
      data.ModelType = quint8(r.Field(5 * i + 1).toInt());
      data.ModelLevel = r.Field(5 * i + 2).toInt();
      data.Name = SpecCleanName(VariantToText(r.Field(5 * i + 3)));
      data.ModelIDParent = VariantToText(r.Field(5 * i + 4));
      ids << id;
      id = data.ModelIDParent;
      found.push_back(std::move(data));
    }
  }
  // The detailing objects of the levels that have a parent, each row with
  // a flag per level telling whether the level's look-up finds it.
  std::vector<size_t> asked;
  QString flags, in;
  QVariantList values;
  for (size_t i = 0; i < found.size(); ++i)
    if (found[i].ModelIDParent.size() > 2) {
      // Holds positions in found, so flag column k belongs to level asked[k] even when some levels
      // were skipped.
      asked.push_back(i);
      flags += QStringLiteral("ModelIDChild = ?, ");
      in += in.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
    }
  // The ids are bound twice, first for the flags in the select list and then for the IN list.
  // Levels a and b give the values a, b, a, b, in the order of the question marks.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i : asked)
      values << BoundText(ids.at(qsizetype(i)));
  std::vector<int> rows(found.size(), 0);
  std::vector<QVariantList> object(found.size());
  if (!asked.empty()) {
    kAdoRowReader r(Connection());
    if (Open(r,
             QStringLiteral("SELECT ") + flags +
                 QStringLiteral("ObjectID, ObjectType, Name, Description, ModelIDAlloc FROM dbObject"
                                " WHERE ModelIDChild IN (") +
                 in + QLatin1Char(')'),
             values)) {
      // The object's own columns follow the n flags: with two levels asked, ObjectID is field 2
      // and ModelIDAlloc field 6. Only a level's first row is stored; later ones just raise its
      // count, which then fails the test for exactly one.
      const int n = int(asked.size());
      while (r.Next())
        for (int k = 0; k < n; ++k)
          if (r.Field(k).toInt() == 1 && ++rows[asked[size_t(k)]] == 1)
            object[asked[size_t(k)]] = {r.Field(n), r.Field(n + 1), r.Field(n + 2), r.Field(n + 3), r.Field(n + 4)};
      // A failed read finds no object.
      if (!r.LastError().isEmpty())
        std::fill(rows.begin(), rows.end(), 0);
    }
  }
  for (size_t i = 0; i < found.size(); ++i) {
    kSpecModelData &data = found[i];
    if (rows[i] == 1) {
      const QVariantList &o = object[i];
      data.HasObject = true;
      data.ObjectID = VariantToText(o[0]);
      data.ObjectType = quint8(o[1].toInt());
      data.ObjectName = SpecCleanName(VariantToText(o[2]));
      data.Description = SpecOrEmpty(StrEnsureFinalPeriod(VariantToText(o[3])), emptyText_);
      data.ModelIDAlloc = VariantToText(o[4]);
    } else {
      // "0" has one character, below the two an id needs, so loading it as a parent finds nothing.
      data.ModelIDParent = data.ObjectID = data.ObjectName = data.Description = data.ModelIDAlloc =
          QStringLiteral("0");
      data.ObjectType = 0;
    }
    data.Found = true;
    *levels[i] = std::move(data);
    // Without its object the level names no parent: the chain ends.
    if (!levels[i]->HasObject)
      return int(i) + 1;
  }
  return int(found.size());
}

QString kProcessSpecReader::ReadObjectText(const QString &objectId, const QString &column, bool finalPeriod)
{
  // Refused before any statement is built, since the name is put into the SQL text itself.
  if (!SpecObjectTextColumn(column))
    return emptyText_;
  QString text;
  if (Open(rows_, QStringLiteral("SELECT ") + column + QStringLiteral(" FROM dbObject WHERE ObjectID = ?"),
           {BoundText(objectId)}) &&
      rows_.RecordCount() == 1) {
    text = VariantToText(rows_.Field(0));
    if (finalPeriod && !text.isEmpty())
      text = StrEnsureFinalPeriod(text);
  }
  // Runs on every path past the column check. The query is the one Rows() hands out, so a caller
  // still reading from Rows() loses its result by calling this.
  rows_.Close();
  return SpecOrEmpty(text, emptyText_);
}

// --- Tables --------------------------------------------------------------------------------------------------------

void kSpecTable::SetColumns(const std::vector<kSpecColumn> &columns, int level)
{
  // The body cells go too, so columns must be set before rows are added.
  ColumnWidths.clear();
  HeaderAlignments.clear();
  HeaderTexts.clear();
  CellAlignments.clear();
  CellTexts.clear();
  for (const kSpecColumn &c : columns) {
    ColumnWidths << QString::number(c.width);
    HeaderAlignments << c.headerAlignment;
    HeaderTexts << c.header;
    CellAlignments << c.cellAlignment;
  }
  Level = level;
}

namespace {

// The count cells cut or padded with "" to the columns (one at least).
void AddCells(QStringList &texts, int columns, const QString *cells, size_t count)
{
  // All rows go into one flat list, so each must have exactly the column count or later cells
  // would shift. With three columns, "A" alone becomes "A", "", "", and a fourth cell is dropped.
  const int n = std::max(columns, 1);
  for (int i = 0; i < n; ++i)
    texts << (size_t(i) < count ? cells[i] : QString());
}

}  // namespace

void kSpecTable::AddRow(const QStringList &cells)
{
  AddCells(CellTexts, ColumnCount(), cells.constData(), size_t(cells.size()));
}

void kSpecTable::AddRow(std::initializer_list<QString> cells)
{
  AddCells(CellTexts, ColumnCount(), cells.begin(), cells.size());
}

int kSpecTable::RowCount() const
{
  // Rounds up, so a partly filled last row counts: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows,
  // and no cells give 0.
  const int n = ColumnCount() > 0 ? ColumnCount() : 3;
  return int((CellTexts.size() + n - 1) / n);
}

void kSpecTable::FillEmptyRows(const QString &firstCell, int rows, const QString &emptyText)
{
  CellTexts.clear();
  const int columns = ColumnWidths.isEmpty() ? 3 : ColumnCount();
  if (rows <= 0)
    rows = 3;
  // For 3 columns, 2 rows and "---" the list becomes firstCell, "---", "---", firstCell, "---",
  // "---".
  for (int r = 0; r < rows; ++r) {
    CellTexts << firstCell;
    for (int c = 1; c < columns; ++c)
      CellTexts << emptyText;
  }
}

// --- Writer --------------------------------------------------------------------------------------------------------

kProcessSpecWriter::kProcessSpecWriter(kClassMSWord &word, kProcessSpecLayout layout)
    : word_(word), layout_(std::move(layout))
{
}

bool kProcessSpecWriter::WriteHeading1(const QString &text)
{
  const kSpecStyle s = layout_.Style(0);
  try {
    return word_.WriteHeading1(text, s.font, s.size, s.colorIndex, s.indentCm, s.spaceBefore, s.spaceAfter) != 0;
  } catch (...) {
    return false;
  }
}

bool kProcessSpecWriter::WriteHeading2(const QString &text)
{
  const kSpecStyle s = layout_.Style(1);
  try {
    return word_.WriteHeading2(text, s.font, s.size, s.colorIndex, s.indentCm, s.spaceBefore, s.spaceAfter) != 0;
  } catch (...) {
    return false;
  }
}

bool kProcessSpecWriter::WriteBodyText(const QString &text, int level, bool bold, bool underline)
{
  // The level moves only the indent. Spacing (6 and 6) and alignment (3, justified) are fixed in
  // the call, so changing the spacing of style 3 does not affect body text.
  const kSpecStyle s = layout_.Style(3);
  try {
    return word_.WriteParagraph(text, s.font, s.size, s.colorIndex, bold, underline, layout_.BodyIndent(level), 6,
                                6, 3) != 0;
  } catch (...) {
    return false;
  }
}

bool kProcessSpecWriter::WriteLinkText(const QString &address, int level, bool bold, bool underline)
{
  const kSpecStyle s = layout_.Style(3);
  try {
    return word_.WriteHyperlinkParagraph(address, s.font, s.size, s.colorIndex, bold, underline,
                                         layout_.LinkIndent(level), 6, 6, 3) != 0;
  } catch (...) {
    return false;
  }
}

bool kProcessSpecWriter::WriteFormattedText(const QString &text, const QString &font, int size, int colorIndex,
                                            bool bold, bool underline, float indentCm, int spaceBefore,
                                            int spaceAfter, int alignment)
{
  // Takes everything from the arguments and nothing from the layout, for text that fits none of
  // its styles.
  try {
    return word_.WriteParagraph(text, font, size, colorIndex, bold, underline, indentCm, spaceBefore, spaceAfter,
                                alignment) != 0;
  } catch (...) {
    return false;
  }
}

bool kProcessSpecWriter::WriteTable(const kSpecTable &t)
{
  // Only the indent and the choice of font come from the layout; widths, alignments and texts pass
  // through as the table holds them.
  const float indent = layout_.TableIndent(t.Level);
  try {
    if (layout_.TableFont == kSpecTableFont::Verdana)
      return word_.WriteTableVerdana(t.ColumnWidths, t.HeaderAlignments, t.HeaderTexts, t.CellAlignments,
                                     t.CellTexts, indent) != 0;
    return word_.WriteTableArial(t.ColumnWidths, t.HeaderAlignments, t.HeaderTexts, t.CellAlignments, t.CellTexts,
                                 indent) != 0;
  } catch (...) {
    return false;
  }
}

void kProcessSpecWriter::SetPictures(kSpecPictureRenderer renderer, const QString &folder)
{
  renderer_ = std::move(renderer);
  pictureFolder_ = folder;
}

bool kProcessSpecWriter::WriteModelPicture(const QString &modelId, const QString &caption, bool ownPage)
{
  try {
    bool written = false;
    if (renderer_ && !pictureFolder_.isEmpty()) {
      // A new GUID for each picture keeps one from overwriting another in the same folder. A file
      // that was drawn stays there, so the folder's owner has to remove it.
      const QString file = QDir(pictureFolder_).filePath(GuidCreateText() + QStringLiteral(".EMF"));
      // Set before the insert calls below, which take no file name.
      word_.PictureFileName = file;
      // The renderer's success is not enough, the file must exist too; otherwise any partial file
      // is removed and the text notice is written.
      written = renderer_(modelId, file) && QFile::exists(file);
      if (!written)
        QFile::remove(file);
    }
    if (written && ownPage) {
      // The break comes before the caption so that both share the new page, and the second break
      // moves the following text off it.
      word_.WritePageBreak();
      WriteHeading2(caption);
      word_.InsertModelPicture(true, false, 100);
      word_.WritePageBreak();
    } else if (written) {
      WriteHeading2(caption);
      word_.AppendModelPicture();
    } else {
      WriteHeading2(caption);
      WriteBodyText(QStringLiteral("Não há imagem disponível"), 2, true, false);
    }
    // Also true when only the notice was written: a missing picture does not count as a failure,
    // an exception does.
    return true;
  } catch (...) {
    return false;
  }
}
